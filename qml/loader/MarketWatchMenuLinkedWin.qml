import QtQuick
import QtQuick.Controls
import TnStyle 1.0

// The open windows that can follow this Market Watch; a click links or unlinks one and
// leaves the menu open.
Menu {
    id: menuLinked
    objectName: "menuLinkedWin"

    // Counts the clicks, so the marks are read again after each.
    property int revision: 0

    implicitWidth: contentItem ? contentItem.implicitWidth : 0
    margins: 0
    background: Rectangle {
        color: TnStyle.colorMenuBack
    }
    onClosed: {
        btnLinkWin.isChecked = false
        Qt.callLater(function () { loaderLinkedWin.active = false })
    }

    contentItem: ListView {
        id: lv
        objectName: "lvLinkedWin"
        clip: true
        highlightMoveDuration: 0
        implicitHeight: contentHeight
        implicitWidth: contentItem.childrenRect.width
        model: modelWinList
        ScrollIndicator.vertical: ScrollIndicator {}

        delegate: MenuItem {
            id: row
            required property string viewNameRole
            required property bool allow_linked_win_role
            required property string win_uuid_role
            readonly property bool linked: menuLinked.revision >= 0 && allow_linked_win_role
                                           && winCtrl && winCtrl.isSelectedLinkedWin(win_uuid_role)

            visible: allow_linked_win_role
            height: visible ? implicitHeight : 0.1
            text: viewNameRole
            font.pixelSize: 16 * scale_factor
            leftPadding: 5 * scale_factor
            rightPadding: 5 * scale_factor
            contentItem: Text {
                textFormat: Text.PlainText
                text: row.text
                font: row.font
                color: "white"
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                objectName: "linkedBack"
                // Explicit, so it spans the list and not only this row's text.
                width: lv.width
                height: row.height
                color: row.linked ? "#00a0a0" : (rowMouse.containsMouse ? TnStyle.menuHoverColor
                                                                         : "transparent")
            }
            MouseArea {
                id: rowMouse
                objectName: "rowMouse"
                width: lv.width
                height: row.height
                hoverEnabled: true
                onClicked: {
                    winCtrl.selectLinkedWin(row.win_uuid_role)
                    menuLinked.revision++
                }
            }
        }
    }
}
