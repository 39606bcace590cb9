import QtQuick
import QtQuick.Controls
import TnStyle 1.0

// The window menu: the open windows of modelWinList and the closing entry.
Menu {
    id: menuWindow
    objectName: "menuWindow"

    // Highlights this window's row and scrolls it to the middle.
    function showCurrent() {
        const idx = tndata.winCtrlIdxByObjName(win.objectName)
        list.currentIndex = idx
        if (idx >= 0)
            list.positionViewAtIndex(idx, ListView.Center)
    }

    implicitWidth: list.widest
    padding: 0
    margins: 0
    onClosed: {
        btnWinList.isChecked = false
        Qt.callLater(function () { loaderMenuWindow.active = false })
    }

    background: Rectangle { color: TnStyle.colorMenuBack }

    contentItem: ListView {
        id: list
        objectName: "winList"

        property real widest: 0

        implicitHeight: contentHeight
        clip: true
        highlightMoveDuration: 0
        boundsBehavior: Flickable.StopAtBounds
        currentIndex: -1
        model: modelWinList
        ScrollIndicator.vertical: ScrollIndicator {}

        delegate: Item {
            id: row

            required property int index
            required property string viewNameRole
            required property string objectNameRole
            required property string shortcutRole
            required property bool alert_role
            readonly property bool isLast: index === modelWinList.rowCount - 1

            width: list.width
            height: rowText.implicitHeight
            Component.onCompleted: list.widest = Math.max(list.widest, rowText.implicitWidth)

            Rectangle {
                anchors.fill: parent
                color: row.index === list.currentIndex ? TnStyle.menuSelectedColor
                                                       : (rowArea.containsMouse ? TnStyle.menuHoverColor
                                                                                : "transparent")
            }

            Rectangle {
                objectName: "alertFrame"
                anchors.fill: parent
                anchors.margins: 1
                color: "transparent"
                border.width: 1
                border.color: "red"
                visible: row.alert_role
            }

            Text {
                id: rowText
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 5 * scale_factor
                rightPadding: 20 * scale_factor
                text: row.viewNameRole + (row.shortcutRole !== "" ? "  " + row.shortcutRole : "")
                font.pixelSize: Math.trunc(16 * scale_factor)
                color: "white"
            }

            Canvas {
                id: cross
                width: 10 * scale_factor
                height: width
                anchors.right: parent.right
                anchors.rightMargin: 5 * scale_factor
                anchors.verticalCenter: parent.verticalCenter
                visible: rowArea.containsMouse && !row.isLast
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.strokeStyle = "red"
                    ctx.lineWidth = 2
                    ctx.beginPath()
                    ctx.moveTo(0, 0); ctx.lineTo(width, height)
                    ctx.moveTo(width, 0); ctx.lineTo(0, height)
                    ctx.stroke()
                }
            }

            Rectangle {
                visible: !row.isLast
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: row.index === modelWinList.rowCount - 2 ? "white" : "black"
            }

            MouseArea {
                id: rowArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: function (mouse) {
                    if (row.objectNameRole === "tnclose")
                        tndata.closeRequest(null)
                    else if (mouse.x >= row.width - 20 * scale_factor)
                        tndata.closeRequestByName(row.objectNameRole)
                    else
                        tndata.requestActivateWin(row.objectNameRole)
                    menuWindow.close()
                }
            }
        }
    }
}
