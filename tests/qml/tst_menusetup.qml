import QtQuick
import QtTest
import TnStyle 1.0
import "../../qml/ctrl"

// The setup menu over a core menu model: rows, separators, switches, sub-menus.
Item {
    id: root

    property real scale_factor: 1
    property real scale_factor_soft: 1

    width: 600
    height: 500

    TnMenuSetup {
        id: menu
        model: tndata.menuModel
    }

    SignalSpy { id: spy; target: menu; signalName: "selected" }

    TestCase {
        name: "MenuSetup"
        when: windowShown

        function init() {
            spy.clear()
            menu.open()
            tryCompare(menu, "opened", true)
        }

        function cleanup() {
            menu.close()
            tryCompare(menu, "visible", false)
        }

        function rows() {
            return findChild(menu.contentItem, "menuList") || menu.contentItem
        }

        function test_rowsAndSeparator() {
            const list = rows()
            compare(list.count, 6)
            const sep = list.itemAtIndex(3)
            compare(sep.height, 1)
            compare(sep.isSeparator, true)
            mouseClick(sep, 5, 0)
            compare(spy.count, 0)
        }

        function test_captionColours() {
            const list = rows()
            compare(findChild(list.itemAtIndex(0), "caption").color, TnStyle.colorMenuText)
            compare(findChild(list.itemAtIndex(2), "caption").color, Qt.color("#00FF00"))
        }

        function test_switchRowsKeepTheCheckColumn() {
            const list = rows()
            const off = list.itemAtIndex(4)
            const on = list.itemAtIndex(5)
            compare(findChild(off, "checkMark").shown, false)
            compare(findChild(on, "checkMark").shown, true)
            compare(findChild(off, "caption").x, findChild(on, "caption").x)
        }

        function test_commandRowEmits() {
            const row = rows().itemAtIndex(2)
            mouseClick(row, 20, row.height / 2)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "module_settings")
            compare(spy.signalArguments[0][1], "")
            compare(spy.signalArguments[0][2], "Settings")
            compare(spy.signalArguments[0][3], 7)
        }

        function test_subMenuRowReportsOnTheTopMenu() {
            const row = rows().itemAtIndex(1)
            mouseMove(row, 20, row.height / 2)
            const sub = row.children[row.children.length - 1].item
            verify(sub)
            tryCompare(sub, "opened", true)
            compare(sub.base_action, "user_line")
            const subList = sub.contentItem
            tryVerify(function () { return subList.itemAtIndex(1) !== null })
            const del = subList.itemAtIndex(1)
            mouseClick(del, 20, del.height / 2)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "del_all")
            compare(spy.signalArguments[0][1], "user_line")
            compare(spy.signalArguments[0][2], "Delete All")
            compare(spy.signalArguments[0][3], 0)
            // Hovering another row closes the sub-menu.
            const other = rows().itemAtIndex(0)
            mouseMove(other, 20, other.height / 2)
            tryCompare(sub, "visible", false)
        }
    }
}
