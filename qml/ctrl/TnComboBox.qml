import QtQuick
import QtQuick.Controls
import TnStyle 1.0
import TnQmlType 1.0

// Drop-down selector: read-only field with the chosen name, arrow button, pop-up list.
Item {
    id: control

    property var model
    property bool isQmlModel: false
    property bool isStringId: false
    property int currentIndex: -1
    property int currentId: -1
    property string currentIdStr: ""
    property string currentText: ""
    property bool readOnly: false
    property string placeholderText: ""
    property int idCurrentContract: 0
    property bool autoScale: false
    property real ctrlScaleFactor: autoScale ? scale_factor : 1
    property int baseFontSize: 21
    property real fontTxtSize: baseFontSize * ctrlScaleFactor
    property real fontListSize: baseFontSize
    // Space around the chosen name inside the field.
    property real fieldPadding: 2 * ctrlScaleFactor
    property int baseContrWidth: 115
    property alias contentHeight: field.height
    property color backgroundColor: TnStyle.colorInputBack
    property color textColor: TnStyle.colorCtrlText
    property alias toolTipText: toolTip.text
    property alias toolTipDelay: toolTip.delay
    property int currentUserRow: -1
    readonly property bool listOpen: loaderPopup.item !== null && loaderPopup.item.visible
    // The width the chosen name needs beside the arrow, not cut.
    readonly property real neededWidth: shown.implicitWidth + 0.7 * field.height + 1

    signal selected(int pid, string pname)
    signal selectedString(string pid, string pname)

    function rowCount() {
        if (!model)
            return 0
        return isQmlModel ? model.count : model.rowCount()
    }

    function rowName(k) {
        return isQmlModel ? model.get(k).rname : model.data(model.index(k, 0), TnQmlType.NameRole)
    }

    function rowIntId(k) {
        return isQmlModel ? model.get(k).rid : model.data(model.index(k, 0), TnQmlType.IdRole)
    }

    function rowStrId(k) {
        return isQmlModel ? model.get(k).rid : rowName(k)
    }

    function rowId(k) {
        return isStringId ? rowStrId(k) : rowIntId(k)
    }

    function resetSelect() {
        currentIndex = -1
        currentId = -1
        currentText = ""
        field.text = ""
    }

    function setVal(val) {
        if (val === currentId && currentIndex >= 0)
            return
        const n = rowCount()
        for (let k = 0; k < n; ++k) {
            if (rowIntId(k) === val) {
                setIndex(k)
                return
            }
        }
    }

    function setValStr(val) {
        if (val === currentIdStr && currentIndex >= 0)
            return
        const n = rowCount()
        for (let k = 0; k < n; ++k) {
            if (rowStrId(k) === val) {
                setIndex(k)
                return
            }
        }
    }

    // The chosen entry renamed in the model (an account's alias): the field shows the new
    // name; the choice and its id stay, and nothing is announced.
    function followRename(first, last) {
        if (isStringId || currentIndex < 0 || currentId < 0)
            return
        const n = rowCount()
        for (let k = Math.max(0, first); k <= last && k < n; ++k) {
            if (rowIntId(k) !== currentId)
                continue
            const name = rowName(k)
            if (name !== undefined && name !== null && String(name) !== currentText) {
                field.text = String(name)
                currentText = field.text
            }
            return
        }
    }

    function setIndex(pIdx) {
        if (pIdx < 0 || pIdx >= rowCount())
            return
        field.closeSelectList(rowName(pIdx), rowId(pIdx))
        currentIndex = pIdx
    }

    // The control's width that shows a name this wide whole beside the arrow.
    function widthFor(textWidth) {
        return textWidth + field.leftPadding + field.rightPadding + 0.7 * field.height
    }

    function openList() {
        if (readOnly || listOpen || rowCount() === 0)
            return
        currentUserRow = currentIndex
        loaderPopup.active = true
        loaderPopup.item.open()
    }

    function closeList() {
        if (loaderPopup.item)
            loaderPopup.item.close()
    }

    implicitWidth: baseContrWidth * scale_factor
    implicitHeight: field.height

    Component.onCompleted: {
        if (currentIndex >= 0 && model && rowCount() > currentIndex)
            field.closeSelectList(rowName(currentIndex), rowId(currentIndex))
    }

    // Never marked handled: the keys also reach the control's parents.
    Keys.onPressed: function (event) {
        event.accepted = false
        // The list takes no focus, so its Escape comes here.
        if (event.key === Qt.Key_Escape && listOpen) {
            closeList()
            return
        }
        const n = rowCount()
        if (n <= 1)
            return
        if (listOpen) {
            if (currentUserRow < 0)
                return
            if (event.key === Qt.Key_Up)
                currentUserRow = currentUserRow > 0 ? currentUserRow - 1 : n - 1
            else if (event.key === Qt.Key_Down)
                currentUserRow = currentUserRow < n - 1 ? currentUserRow + 1 : 0
            else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                setIndex(currentUserRow)
        } else if (currentIndex >= 0) {
            if (event.key === Qt.Key_Up && currentIndex > 0)
                setIndex(currentIndex - 1)
            else if (event.key === Qt.Key_Down && currentIndex < n - 1)
                setIndex(currentIndex + 1)
        }
    }

    Connections {
        target: control.model && typeof control.model.dataChanged === "function"
                ? control.model : null
        function onDataChanged(topLeft, bottomRight) {
            control.followRename(topLeft.row, bottomRight.row)
        }
    }

    TextField {
        id: field
        objectName: "comboField"

        function closeSelectList(pname, pid) {
            field.text = pname
            control.currentText = pname
            if (control.isStringId)
                control.currentIdStr = pid
            else
                control.currentId = pid
            control.closeList()
            if (control.isStringId)
                control.selectedString(pid, pname)
            else
                control.selected(pid, pname)
        }

        width: control.width - 0.7 * height
        readOnly: true
        autoScroll: false
        padding: control.fieldPadding
        font.pixelSize: control.fontTxtSize
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        // The text is shown by comboShown, which ends a long one in an ellipsis.
        color: "transparent"
        placeholderText: control.placeholderText
        placeholderTextColor: TnStyle.placeholderTextColor
        background: Rectangle { color: control.backgroundColor }

        Text {
            id: shown
            objectName: "comboShown"
            anchors.fill: parent
            leftPadding: field.leftPadding
            rightPadding: field.rightPadding
            topPadding: field.topPadding
            bottomPadding: field.bottomPadding
            textFormat: Text.PlainText
            text: field.text
            font: field.font
            color: control.readOnly ? TnStyle.colorCtrlTextDisable : control.textColor
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
        }

        MouseArea {
            id: fieldArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: control.readOnly ? Qt.ArrowCursor : Qt.PointingHandCursor
            onClicked: {
                field.forceActiveFocus()
                arrowBtn.clicked()
            }
        }
    }

    TnButtonCursor {
        id: arrowBtn
        objectName: "comboArrow"
        anchors.left: field.right
        anchors.right: control.right
        height: field.height
        padding: 0
        enabled: !control.readOnly
        allowReturn: control.listOpen
        onClicked: control.openList()
        onPressedChanged: arrowCanvas.requestPaint()
        contentItem: Canvas {
            id: arrowCanvas
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.fillStyle = arrowBtn.pressed ? TnStyle.colorSelectArrowPress : TnStyle.colorSelectArrow
                ctx.beginPath()
                ctx.moveTo(width / 4, height / 3)
                ctx.lineTo(3 * width / 4, height / 3)
                ctx.lineTo(width / 2, 2 * height / 3)
                ctx.closePath()
                ctx.fill()
            }
        }
        background: Rectangle {
            color: control.backgroundColor
            Rectangle { width: 1; height: parent.height; color: "black" }
        }
    }

    TnToolTip {
        id: toolTip
        objectName: "ctrlToolTip"
        visible: (fieldArea.containsMouse || arrowBtn.containsMouse) && text !== ""
    }

    Loader {
        id: loaderPopup
        active: false
        sourceComponent: popupComponent
    }

    Component {
        id: popupComponent

        Popup {
            id: popup
            objectName: "comboPopup"

            // The room below the field inside the window; the list scrolls the rest.
            readonly property real room: control.Window.height
                                         - control.mapToItem(null, 0, field.height).y

            parent: control
            x: 0
            y: field.height
            padding: 0
            margins: 0
            focus: false
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            width: Math.max(control.width, list.widest + 30 * scale_factor)
            height: Math.max(0, Math.min(list.contentHeight + 1, room))
            onAboutToShow: {
                if (control.currentIndex >= 0) {
                    list.currentIndex = control.currentIndex
                    list.positionViewAtIndex(control.currentIndex, ListView.Contain)
                }
            }
            onClosed: Qt.callLater(function () { loaderPopup.active = false })

            background: Rectangle {
                color: control.backgroundColor
                Rectangle { width: parent.width; height: 1; color: "black" }
            }

            contentItem: ListView {
                id: list
                objectName: "comboList"

                property real widest: 0

                clip: true
                boundsBehavior: Flickable.StopAtBounds
                highlightMoveDuration: 0
                currentIndex: -1
                model: control.model
                ScrollBar.vertical: TnScrollBar {
                    objectName: "comboScrollBar"
                    alwaysShown: true
                }

                delegate: Rectangle {
                    id: row

                    required property int index
                    required property var rname
                    required property var rid
                    readonly property bool highlighted: index === control.currentUserRow

                    width: popup.width
                    height: rowText.implicitHeight
                    color: index === control.currentIndex ? TnStyle.colorSelectListCurrBack
                                                          : (highlighted ? TnStyle.colorTextSelectionBack
                                                                         : "transparent")
                    Component.onCompleted: list.widest = Math.max(list.widest, rowText.implicitWidth)

                    Rectangle {
                        width: 3 * scale_factor
                        height: parent.height
                        color: TnStyle.colorCurrentContract
                        visible: control.idCurrentContract > 0 && row.rid === control.idCurrentContract
                    }

                    Text {
                        id: rowText
                        objectName: "rowText"
                        textFormat: Text.PlainText
                        x: 5 * scale_factor
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.rname
                        font.pixelSize: control.fontListSize * scale_factor
                        color: row.highlighted ? TnStyle.colorTextSelection : control.textColor
                    }

                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        onEntered: control.currentUserRow = row.index
                        // No highlight left where the pointer no longer is: the keys start
                        // again from the current choice.
                        onExited: {
                            if (control.currentUserRow === row.index)
                                control.currentUserRow = control.currentIndex
                        }
                        onClicked: {
                            list.currentIndex = row.index
                            control.currentIndex = row.index
                            field.closeSelectList(control.rowName(row.index), control.rowId(row.index))
                        }
                    }
                }
            }
        }
    }
}
