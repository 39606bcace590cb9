import QtQuick
import QtQuick.Controls
import TnStyle 1.0
import TnSetupModel 1.0
import "rows.js" as Rows

// Menu over a TnSetupModel: commands, switches, separators and sub-menus. A choice is
// reported by `selected` on the top menu; the menu does not act on it.
Menu {
    id: menu

    property var model
    property string base_action: ""
    property var base_menu: undefined

    signal selected(string paction, string pbase_action, string pname, int param_int)

    function closeAllSubMenus(except) {
        for (let i = 0; i < list.count; ++i) {
            const row = list.itemAtIndex(i)
            if (row && row !== except)
                row.closeSubMenu()
        }
    }

    implicitWidth: list.implicitWidth
    readonly property real room: Overlay.overlay ? Overlay.overlay.height : 0
    readonly property bool cut: room > 0 && list.contentHeight > room

    // Cut to the window at a row's bottom, never through a row; a cut menu keeps to the
    // window's top, where one of the window's height would be.
    implicitHeight: cut ? Rows.fitHeight(list, room) : list.implicitHeight
    padding: 0
    margins: 0
    bottomMargin: cut ? room - implicitHeight : 0
    onClosed: closeAllSubMenus(null)

    background: Rectangle {
        color: TnStyle.colorMenuBack
        Rectangle {
            visible: menu.base_menu !== undefined
            width: 1
            height: parent.height
            color: "black"
        }
    }

    contentItem: ListView {
        id: list
        objectName: "menuList"

        property real widest: 0

        implicitHeight: contentHeight
        implicitWidth: widest
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        highlightMoveDuration: 0
        model: menu.model
        onModelChanged: widest = 0
        // A menu taller than its window is cut to it; the bar reaches the rest.
        ScrollBar.vertical: TnScrollBar {
            objectName: "menuScrollBar"
            alwaysShown: true
        }

        delegate: Item {
            id: row

            required property int index
            required property string name_role
            required property string action_role
            required property string shortcut_role
            required property int type_role
            required property bool checked_role
            required property string color_role
            required property var submenu_role
            required property int param_int_role

            readonly property real margin: 4 * scale_factor
            readonly property bool isSeparator: type_role === TnSetupModel.SeparatorType
            readonly property bool isSubMenu: type_role === TnSetupModel.SubMenuType
            readonly property real textHeight: caption.implicitHeight
            readonly property real rowWidth: caption.implicitWidth + shortcut.implicitWidth
                                             + checkMark.width + arrow.width

            function closeSubMenu() {
                if (subLoader.item)
                    subLoader.item.close()
            }

            function openSubMenu() {
                if (!subLoader.item)
                    return
                subLoader.x = menu.implicitWidth
                subLoader.item.open()
            }

            width: list.width
            height: isSeparator ? 1 : textHeight + 2 * margin
            onRowWidthChanged: list.widest = Math.max(list.widest, rowWidth)

            Rectangle {
                anchors.fill: parent
                color: row.isSeparator ? TnStyle.menuSeparatorColor
                                       : (rowArea.containsMouse ? TnStyle.menuHoverColor : "transparent")
            }

            Canvas {
                id: checkMark
                objectName: "checkMark"
                y: row.margin
                height: row.textHeight
                width: row.textHeight / 1.5
                visible: !row.isSeparator
                property bool shown: row.type_role === TnSetupModel.SwitchType && row.checked_role
                onShownChanged: requestPaint()
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    if (!shown)
                        return
                    ctx.strokeStyle = "white"
                    ctx.lineWidth = 2
                    ctx.beginPath()
                    ctx.moveTo(width / 4, height / 3)
                    ctx.lineTo(width / 2, 2 * height / 3)
                    ctx.lineTo(3 * width / 4, height / 3)
                    ctx.stroke()
                }
            }

            Text {
                id: caption
                objectName: "caption"
                textFormat: Text.PlainText
                x: checkMark.width
                anchors.verticalCenter: parent.verticalCenter
                visible: !row.isSeparator
                text: row.name_role
                font.pixelSize: Math.trunc(16 * scale_factor)
                color: row.color_role === "invalid" || row.color_role === ""
                       ? TnStyle.colorMenuText : row.color_role
            }

            Text {
                id: shortcut
                textFormat: Text.PlainText
                anchors.right: arrow.left
                anchors.verticalCenter: parent.verticalCenter
                visible: !row.isSeparator
                text: row.shortcut_role === "" ? "" : "  " + row.shortcut_role
                font.pixelSize: Math.trunc(16 * scale_factor)
                color: TnStyle.colorMenuText
            }

            Canvas {
                id: arrow
                x: list.width - width
                y: row.margin
                height: row.textHeight
                width: row.isSubMenu ? height : row.textHeight / 1.5
                visible: !row.isSeparator
                property bool hot: rowArea.containsMouse
                onHotChanged: requestPaint()
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    if (!row.isSubMenu)
                        return
                    const m = height / 4
                    ctx.fillStyle = hot ? TnStyle.menuArrowColor1 : TnStyle.menuArrowColor2
                    ctx.beginPath()
                    ctx.moveTo(m, m)
                    ctx.lineTo(width - m, height / 2)
                    ctx.lineTo(m, height - m)
                    ctx.closePath()
                    ctx.fill()
                }
            }

            MouseArea {
                id: rowArea
                width: list.width
                height: row.height
                enabled: !row.isSeparator
                hoverEnabled: true
                onEntered: {
                    row.openSubMenu()
                    menu.closeAllSubMenus(row)
                }
                onClicked: {
                    if (row.isSubMenu) {
                        row.openSubMenu()
                        menu.closeAllSubMenus(row)
                        return
                    }
                    const top = menu.base_menu !== undefined ? menu.base_menu : menu
                    top.selected(row.action_role, menu.base_action, row.name_role, row.param_int_role)
                }
            }

            Loader {
                id: subLoader
                active: row.isSubMenu
                source: row.isSubMenu ? "TnMenuSetup.qml" : ""
                onLoaded: {
                    item.base_action = row.action_role
                    item.base_menu = menu
                    item.model = row.submenu_role
                }
            }
        }
    }
}
