import QtQuick
import QtTest
import TnStyle 1.0
import "../../../qml/ctrl"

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

    // Opened, then moved under its button, as a window opens its setup menu.
    Item {
        id: tallHolder
        TnMenuSetup {
            id: tallMenu
            model: tndata.tallMenuModel
        }
    }

    SignalSpy { id: tallSpy; target: tallMenu; signalName: "selected" }

    // A long drop-down list, as the chart's time frames.
    ListModel { id: longList }

    TnComboBox {
        id: longCombo
        x: 300
        width: 150
        height: 30
        isQmlModel: true
        model: longList
        Component.onCompleted: {
            for (let i = 1; i <= 29; ++i)
                longList.append({ rname: "TF " + i, rid: i })
        }
    }

    SignalSpy { id: comboSpy; target: longCombo; signalName: "selected" }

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

    TestCase {
        name: "TallMenu"
        when: windowShown

        function cleanup() {
            tallMenu.close()
            tryCompare(tallMenu, "visible", false)
            tallHolder.y = 0
        }

        // A list cut by the window shows its scroll bar at rest; dragging the bar's handle
        // to the bottom brings the last rows in.
        function scrollToEnd(list, barName) {
            const bar = findChild(list, barName)
            verify(bar, barName)
            verify(bar.size < 1, "the list is cut")
            verify(bar.visible && bar.contentItem.visible, "the bar shows at rest")
            verify(bar.interactive)
            const handleY = bar.height * bar.position + bar.height * bar.size / 2
            mouseDrag(bar, bar.width / 2, handleY, 0, bar.height)
            tryVerify(function () { return list.atYEnd }, 2000, "the list is at its end")
        }

        // Every row the list shows at rest lies whole inside it.
        function verifyWholeRows(list) {
            let shown = 0
            for (let i = 0; i < list.count; ++i) {
                const r = list.itemAtIndex(i)
                if (!r)
                    continue
                const top = r.y - list.contentY
                const bottom = top + r.height
                if (bottom <= 0 || top >= list.height)
                    continue
                ++shown
                verify(top >= -0.5 && bottom <= list.height + 0.5,
                       "row " + i + " from " + top + " to " + bottom + " in " + list.height)
            }
            verify(shown > 0)
        }

        function test_longListReachable_data() {
            return [
                { tag: "at the top", y: 0 },
                { tag: "half way down", y: 250 },
            ]
        }

        function test_longListReachable(data) {
            comboSpy.clear()
            longCombo.y = data.y
            mouseClick(longCombo, 20, 15)
            tryCompare(longCombo, "listOpen", true)
            const list = findChild(longCombo, "comboList")
            compare(list.count, 29)
            const box = list.mapToItem(root, 0, 0)
            verify(box.y >= 0, "top " + box.y)
            verify(box.y + list.height <= root.height, "bottom " + (box.y + list.height))
            scrollToEnd(list, "comboScrollBar")
            tryVerify(function () { return list.itemAtIndex(28) !== null })
            const last = list.itemAtIndex(28)
            const at = last.mapToItem(root, 0, 0)
            verify(at.y >= box.y && at.y + last.height <= box.y + list.height + 0.5,
                   "last row at " + at.y)
            mouseClick(last, 10, last.height / 2)
            compare(comboSpy.count, 1)
            compare(comboSpy.signalArguments[0][0], 29)
            tryCompare(longCombo, "listOpen", false)
        }

        function test_everyEntryReachable_data() {
            return [
                { tag: "at the top", y: 0 },
                { tag: "under a button", y: 30 },
                { tag: "low in the window", y: 400 },
            ]
        }

        function test_everyEntryReachable(data) {
            tallSpy.clear()
            tallMenu.open()
            tallHolder.y = data.y
            tryCompare(tallMenu, "opened", true)
            const list = tallMenu.contentItem
            compare(list.count, 32)
            // The menu stays inside the window.
            const box = tallMenu.contentItem.mapToItem(root, 0, 0)
            verify(box.y >= 0, "top " + box.y)
            verify(box.y + list.height <= root.height + 0.5, "bottom " + (box.y + list.height))
            verifyWholeRows(list)
            // Cut to the window, it keeps to the window's top.
            compare(box.y, 0)
            scrollToEnd(list, "menuScrollBar")
            tryVerify(function () { return list.itemAtIndex(31) !== null })
            const last = list.itemAtIndex(31)
            const at = last.mapToItem(root, 0, 0)
            verify(at.y >= 0 && at.y + last.height <= root.height + 0.5, "last row at " + at.y)
            compare(last.name_role, "Stay on Top")
            mouseClick(last, 20, last.height / 2)
            compare(tallSpy.count, 1)
            compare(tallSpy.signalArguments[0][0], "stay_on_top")
        }
    }
}
