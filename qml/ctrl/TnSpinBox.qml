import QtQuick
import QtQuick.Shapes
import TnStyle 1.0

// Numeric field: an integer between from and to, or in real mode an unbounded real.
Rectangle {
    id: control

    property int value: 0
    property int from: 0
    property int to: 2000000000
    property int stepSize: 1
    property bool editable: true
    property bool indicatorVisible: false
    property bool indicatorSmallVisible: false
    property int baseFontSize: 21
    property int pixelSize: baseFontSize
    property real realValue: 0
    property real realStep: 1
    property bool isReal: false
    property alias text: input.text
    property alias incShortcut: incShortcutItem.sequence
    property alias decShortcut: decShortcutItem.sequence
    property color borderColor
    property int borderWidth: 0
    property alias toolTipText: toolTip.text
    property alias toolTipDelay: toolTip.delay

    signal valueModified()

    property bool completed: false
    readonly property real bigBtnWidth: height * 0.8
    readonly property real smallColumnWidth: height * 0.6

    function increase() {
        if (isReal) {
            realValue = realValue + realStep
            valueModified()
        } else if (value + stepSize <= to) {
            value = value + stepSize
            valueModified()
        }
    }

    function decrease() {
        if (isReal) {
            realValue = realValue - realStep
            valueModified()
        } else if (value - stepSize >= from) {
            value = value - stepSize
            valueModified()
        }
    }

    function finishEdit() {
        const m = /^[+-]?\d+/.exec(input.text.trim())
        let v = m ? parseInt(m[0], 10) : from
        if (v < Math.min(from, to))
            v = from
        else if (v > Math.max(from, to))
            v = to
        value = v
        valueModified()
    }

    color: TnStyle.colorInputBack
    border.color: borderColor
    border.width: borderWidth

    onValueChanged: if (!isReal) input.text = value.toString()
    onFromChanged: {
        if (completed && !isReal && value < from) {
            value = from
            valueModified()
        }
    }
    onToChanged: {
        if (completed && !isReal && value > to) {
            value = to
            valueModified()
        }
    }
    Component.onCompleted: {
        if (!isReal) {
            if (value < from)
                value = from
            else if (value > to)
                value = to
            input.text = value.toString()
        }
        completed = true
    }

    TextInput {
        id: input
        objectName: "spinInput"
        x: control.indicatorVisible ? control.bigBtnWidth : 0
        width: control.width
               - (control.indicatorVisible ? 2 * control.bigBtnWidth - 2 : 0)
               - (control.indicatorSmallVisible ? control.smallColumnWidth : 0)
        height: control.height
        horizontalAlignment: TextInput.AlignHCenter
        verticalAlignment: TextInput.AlignVCenter
        color: TnStyle.colorCtrlText
        selectedTextColor: TnStyle.colorTextSelection
        selectionColor: TnStyle.colorTextSelectionBack
        selectByMouse: true
        clip: true
        padding: 0
        inputMethodHints: Qt.ImhDigitsOnly
        readOnly: !control.editable
        font.pixelSize: control.pixelSize
        text: "0"
        validator: IntValidator {
            bottom: Math.min(control.from, control.to)
            top: Math.max(control.from, control.to)
        }
        onEditingFinished: control.finishEdit()
    }

    TnButtonCursor {
        id: btnMinus
        objectName: "btnMinus"
        visible: control.indicatorVisible
        anchors.right: input.left
        width: control.bigBtnWidth
        height: input.height
        padding: 0
        focusPolicy: Qt.NoFocus
        onClicked: control.decrease()
        contentItem: Text {
            text: "-"
            color: control.enabled ? TnStyle.colorCtrlText : TnStyle.colorCtrlTextDisable
            font.pixelSize: control.pixelSize
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: "transparent"
            Rectangle {
                anchors.right: parent.right
                width: 1; height: parent.height
                color: TnStyle.colorCtrlText
            }
        }
    }

    TnButtonCursor {
        id: btnPlus
        objectName: "btnPlus"
        visible: control.indicatorVisible
        anchors.left: input.right
        width: control.bigBtnWidth
        height: input.height
        padding: 0
        focusPolicy: Qt.NoFocus
        onClicked: control.increase()
        contentItem: Text {
            text: "+"
            color: control.enabled ? TnStyle.colorCtrlText : TnStyle.colorCtrlTextDisable
            font.pixelSize: control.pixelSize
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: "transparent"
            Rectangle {
                width: 1; height: parent.height
                color: TnStyle.colorCtrlText
            }
        }
    }

    Column {
        visible: control.indicatorSmallVisible
        anchors.left: input.right
        width: control.smallColumnWidth
        height: input.height

        Repeater {
            model: [true, false]
            TnButtonCursor {
                id: arrowBtn
                required property bool modelData
                objectName: modelData ? "btnUp" : "btnDown"
                // Sized from the control: the column is gone first while the window closes.
                width: control.smallColumnWidth
                height: control.height / 2
                padding: 0
                focusPolicy: Qt.NoFocus
                onClicked: modelData ? control.increase() : control.decrease()
                background: Item {}
                contentItem: Shape {
                    id: arrow
                    readonly property real m: arrowBtn.height / 4
                    readonly property real w: arrowBtn.width
                    readonly property real h: arrowBtn.height
                    ShapePath {
                        strokeWidth: -1
                        fillColor: TnStyle.colorSelectArrow
                        startX: arrow.m; startY: arrowBtn.modelData ? arrow.h - arrow.m : arrow.m
                        PathLine { x: arrow.w / 2; y: arrowBtn.modelData ? arrow.m : arrow.h - arrow.m }
                        PathLine { x: arrow.w - arrow.m; y: arrowBtn.modelData ? arrow.h - arrow.m : arrow.m }
                        PathLine { x: arrow.m; y: arrowBtn.modelData ? arrow.h - arrow.m : arrow.m }
                    }
                }
            }
        }
    }

    MouseArea {
        id: hoverArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    TnToolTip {
        id: toolTip
        visible: hoverArea.containsMouse && text !== ""
    }

    Shortcut {
        id: incShortcutItem
        context: Qt.WindowShortcut
        onActivated: control.increase()
    }
    Shortcut {
        id: decShortcutItem
        context: Qt.WindowShortcut
        onActivated: control.decrease()
    }
}
