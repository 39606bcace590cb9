import QtQuick
import QtQuick.Controls
import QtTest

// The pop-ups of the main Market Watch: component, layout and linked-window menus and the
// row colour pop-up, each made by its button and gone when it closes.
TestCase {
    id: testCase
    name: "MarketWatchMenus"
    when: windowShown

    property var win: null

    function open(objName) {
        const component = Qt.createComponent("qrc:/qml/module/MarketWatch.qml")
        verify(component.status === Component.Ready, component.errorString())
        const w = component.createObject(null, { objectName: objName })
        verify(w)
        w.show()
        waitForRendering(w.contentItem)
        return w
    }

    function cleanup() {
        if (win)
            win.destroy()
        win = null
        tndata.resetCalls()
        tndata.mainCtrl.reset()
    }

    function loaderOf(name) { return findChild(win, name) }

    function test_componentMenu() {
        win = open("MarketWatch_1")
        const btn = findChild(win, "btnComponent")
        const names = ["Chart", "AlertLog", "ServerPriceAlert", "AllPrices", "ClusterSearch",
                       "MarketWatch", "TimeSales", "VolJournal", "Simulator", "PositionControl",
                       "Statement", "TradingDoM", "ZemReport", "TradersRating", "SystemNews"]
        const loader = loaderOf("loaderMenuComponent")
        mouseClick(btn)
        tryVerify(function () { return loader.item && loader.item.opened })
        verify(btn.isChecked)
        const menu = loader.item
        compare(menu.itemAt(0).text, "Chart")
        compare(menu.itemAt(2).text, "Alerts")
        compare(menu.itemAt(3).text, "Statistics")
        // Every entry runs its class, in menu order.
        const alerts = menu.menuAt(2)
        const stats = menu.menuAt(3)
        const actions = [menu.actionAt(0), alerts.actionAt(0), alerts.actionAt(1),
                         stats.actionAt(0), stats.actionAt(1), stats.actionAt(2),
                         stats.actionAt(3), stats.actionAt(4), menu.actionAt(4),
                         menu.actionAt(6), menu.actionAt(7), menu.actionAt(8),
                         menu.actionAt(10), menu.actionAt(11), menu.actionAt(12)]
        for (const a of actions)
            a.trigger()
        compare(tndata.calls, names.map(function (n) { return "runComponent(" + n + ")" }))
        // Closing unchecks the button and unloads the menu.
        menu.close()
        tryVerify(function () { return !loader.active })
        verify(!btn.isChecked)
    }

    function test_layoutMenu() {
        tndata.mainCtrl.fillLayouts()
        win = open("MarketWatch_1")
        const btn = findChild(win, "btnLayout")
        const loader = loaderOf("loaderLayout")
        mouseClick(btn)
        tryVerify(function () { return loader.item && loader.item.opened })
        const menu = loader.item
        menu.selected("load", "", "Morning session", 0)
        compare(tndata.mainCtrl.calls[tndata.mainCtrl.calls.length - 1],
                "layoutMenuProc(load,Morning session)")
        tryVerify(function () { return !loader.active })
        verify(!btn.isChecked)
    }

    function test_linkedWindows() {
        win = open("MarketWatch_1")
        const linkBtn = findChild(win, "btnLinkMode")
        mouseClick(linkBtn)
        const loader = loaderOf("loaderLinkedWin")
        // Switching link mode on opens the menu.
        tryVerify(function () { return loader.item && loader.item.opened })
        const lv = findChild(loader.item, "lvLinkedWin")
        tryVerify(function () { return lv.count === 3 })
        const rows = []
        for (let i = 0; i < 3; ++i)
            rows.push(lv.itemAtIndex(i))
        verify(rows[0].visible && rows[2].visible)
        // A window that cannot be linked takes no room.
        verify(!rows[1].visible)
        verify(rows[1].height < 1)
        const back = findChild(rows[0], "linkedBack")
        verify(!Qt.colorEqual(back.color, "#00a0a0"))
        mouseClick(findChild(rows[0], "rowMouse"))
        tryVerify(function () { return Qt.colorEqual(back.color, "#00a0a0") })
        // The menu stays open; a second click unlinks.
        verify(loader.item.opened)
        mouseClick(findChild(rows[0], "rowMouse"))
        tryVerify(function () { return !Qt.colorEqual(back.color, "#00a0a0") })
        loader.item.close()
        tryVerify(function () { return !loader.active })
        verify(!findChild(win, "btnLinkWin").isChecked)
    }

    function test_rowColour() {
        win = open("MarketWatch_1")
        win.selectRowColor("#ff8000")
        const loader = loaderOf("loaderRowColor")
        tryVerify(function () { return loader.item && loader.item.opened })
        verify(Qt.colorEqual(loader.item.now_color, "#ff8000"))
        loader.item.accepted("transparent")
        compare(tndata.mainCtrl.calls[tndata.mainCtrl.calls.length - 1],
                "selectedRowColor(transparent)")
        tryVerify(function () { return !loader.active })
        // Closed without a choice: nothing reaches the controller.
        tndata.mainCtrl.reset()
        win.selectRowColor("#ff8000")
        tryVerify(function () { return loader.item && loader.item.opened })
        loader.item.close()
        tryVerify(function () { return !loader.active })
        compare(tndata.mainCtrl.calls.filter(function (c) {
            return c.indexOf("selectedRowColor") === 0 }).length, 0)
    }
}
