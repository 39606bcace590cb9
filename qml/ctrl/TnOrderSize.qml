import QtQuick
import QtQuick.Controls
import TnStyle 1.0

// Order size of a trade panel in lots: spin box, the list of recently sent sizes, and the
// size in real units when the instrument has a position size coefficient.
Item {
    id: control

    property real ctrlScaleFactor: scale_factor_ctrl_panel
    property real posSizeCoeff: 1
    property int baseWidth: 120
    property alias value: spin.value
    property alias baseFontSize: spin.baseFontSize
    property alias incShortcut: spin.incShortcut
    property alias decShortcut: spin.decShortcut
    readonly property bool historyOpen: historyLoader.item !== null && historyLoader.item.visible
    readonly property alias captionText: caption.text

    signal valueModified()

    function setPosRealLotsCpt() {
        if (posSizeCoeff !== 0 && posSizeCoeff !== 1) {
            caption.text = tntrading.getRealOrderSize(value, posSizeCoeff)
            caption.visible = true
        } else {
            caption.text = ""
            caption.visible = false
        }
    }

    function openHistory() {
        if (historyOpen || !tntrading.p_SizeHist || tntrading.p_SizeHist.rowCount() <= 0)
            return
        historyLoader.active = false
        historyLoader.active = true
        historyLoader.item.open()
    }

    implicitWidth: spin.width + dropBtn.width + (caption.visible ? caption.contentWidth + caption.anchors.leftMargin : 0)
    implicitHeight: 30 * ctrlScaleFactor

    TnSpinBox {
        id: spin
        objectName: "orderSizeSpin"
        width: control.baseWidth * control.ctrlScaleFactor
        height: control.height
        indicatorVisible: true
        from: 1
        to: 99999999
        stepSize: 1
        pixelSize: Math.trunc(baseFontSize * control.ctrlScaleFactor)
        toolTipText: qsTr("Order Size, Lots")
        // Every change of the size, whatever its source, reaches the owner; the spin box's
        // own report of a finished edit does not.
        onValueChanged: {
            control.setPosRealLotsCpt()
            control.valueModified()
        }
    }

    TnButtonCursor {
        id: dropBtn
        objectName: "orderSizeHistBtn"
        anchors.left: spin.right
        width: 0.6 * control.height
        height: control.height
        padding: 0
        focusPolicy: Qt.NoFocus
        onClicked: control.openHistory()
        onPressedChanged: arrowCanvas.requestPaint()
        contentItem: Canvas {
            id: arrowCanvas
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.fillStyle = dropBtn.pressed ? TnStyle.colorSelectArrowPress : TnStyle.colorSelectArrow
                ctx.beginPath()
                ctx.moveTo(width / 4, height / 3)
                ctx.lineTo(width - width / 4, height / 3)
                ctx.lineTo(width / 2, 2 * height / 3)
                ctx.closePath()
                ctx.fill()
            }
        }
        background: Rectangle {
            color: TnStyle.colorInputBack
            Rectangle { width: 1; height: parent.height; color: "black" }
        }
    }

    CptText {
        id: caption
        objectName: "orderSizeCaption"
        anchors.left: dropBtn.right
        anchors.leftMargin: 2 * control.ctrlScaleFactor
        height: control.height
        ctrlScaleFactor: control.ctrlScaleFactor
        visible: false
    }

    Loader {
        id: historyLoader
        active: false
        sourceComponent: historyComponent
    }

    Component {
        id: historyComponent

        Popup {
            id: popup
            objectName: "orderSizeHistory"

            parent: spin
            x: 0
            y: spin.height
            padding: 0
            focus: false
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            width: Math.max(list.widest + 10 * scale_factor, control.width)
            height: list.contentHeight + 1
            onClosed: Qt.callLater(function () {
                if (historyLoader.item === popup)
                    historyLoader.active = false
            })

            background: Rectangle {
                color: TnStyle.colorInputBack
                Rectangle { width: parent.width; height: 1; color: "black" }
            }

            contentItem: ListView {
                id: list

                property real widest: 0

                y: 1
                interactive: false
                boundsBehavior: Flickable.StopAtBounds
                model: tntrading.p_SizeHist

                delegate: Rectangle {
                    id: row

                    required property int index
                    required property var rid
                    required property var rname

                    objectName: "orderSizeRow" + index
                    width: popup.width
                    height: rowText.implicitHeight
                    color: rowArea.containsMouse ? TnStyle.colorTextSelectionBack : "transparent"
                    Component.onCompleted: list.widest = Math.max(list.widest, rowText.implicitWidth)

                    Text {
                        id: rowText
                        textFormat: Text.PlainText
                        x: 5 * scale_factor
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.rname
                        font.pixelSize: Math.trunc(control.baseFontSize * scale_factor)
                        color: rowArea.containsMouse ? TnStyle.colorTextSelection : TnStyle.colorCtrlText
                    }

                    MouseArea {
                        id: rowArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: {
                            spin.value = row.rid
                            popup.close()
                        }
                    }
                }
            }
        }
    }
}
