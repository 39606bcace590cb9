import QtQuick
import QtQuick.Window
import QtTest

// The trading viewer document with a recording controller: the time frame the hand-over
// pushes, the deal list's visibility and height, and the single-mode switch.
TestCase {
    id: testCase
    name: "TradingViewerView"
    when: windowShown

    property var win: null

    function open() {
        const component = Qt.createComponent("qrc:/qml/module/TradingViewer.qml")
        verify(component.status === Component.Ready, component.errorString())
        const w = component.createObject(null, { objectName: "TradingViewer_1" })
        verify(w)
        w.show()
        waitForRendering(w.contentItem)
        return w
    }

    function ctl(name) {
        const c = findChild(win, name)
        verify(c, name)
        return c
    }

    function init() {
        tndata.viewer.setDeals(0)
        tndata.viewer.setTradesList(true)
        tndata.viewer.clearCalls()
        failOnWarning(/TypeError/)
    }

    function cleanup() {
        if (win)
            win.destroy()
        win = null
        wait(0)
    }

    function test_startRows() {
        win = open()
        compare(tndata.viewer.calls, ["qmlCompleated()"])
        compare(win.captionText, "trading viewer")
        compare(ctl("cbTF").currentText, "M1")
        compare(ctl("cbTF").rowCount(), 2)
        compare(ctl("cbSymbol").rowCount(), 2)
        verify(ctl("btnSingleMode").visible)
        verify(ctl("btnSingleMode").isChecked)
    }

    // The hand-over pushes the period's time frame into the list (45 days: M10, 10 days:
    // M1); the list asks the controller only when the value changes.
    function test_timeFramePushes() {
        win = open()
        const cb = ctl("cbTF")
        tndata.viewer.clearCalls()
        cb.setVal(600)
        compare(tndata.viewer.calls, ["setTF(600)"])
        compare(cb.currentText, "M10")
        cb.setVal(60)
        compare(tndata.viewer.calls, ["setTF(600)", "setTF(60)"])
        compare(cb.currentText, "M1")
        cb.setVal(60)
        compare(tndata.viewer.calls, ["setTF(600)", "setTF(60)"])
        cb.setVal(300)
        compare(tndata.viewer.calls, ["setTF(600)", "setTF(60)"])
        compare(cb.currentText, "M1")
    }

    // Free plot height above the time axis and width left of the price axis, in units of
    // the soft scale factor, against the list's minimum 200 x 300.
    function test_dealListVisibility_data() {
        return [
            { tag: "room", above: 1, left: 1, list: true, shown: true },
            { tag: "exactly the minimum", above: 0, left: 0, list: true, shown: true },
            { tag: "low above the axis", above: -1, left: 1, list: true, shown: false },
            { tag: "narrow left of the axis", above: 1, left: -1, list: true, shown: false },
            { tag: "TradesList off", above: 1, left: 1, list: false, shown: false },
        ]
    }

    function test_dealListVisibility(data) {
        tndata.viewer.setDeals(3)
        win = open()
        const plot = ctl("plot")
        const rect = ctl("rectDeals")
        const s = rect.s
        verify(plot.height > 250 * s && plot.width > 350 * s)
        // Whole pixels: the axes' sizes are integers.
        const bottom = Math.floor(plot.height - 200 * s) - (data.above > 0 ? 1 : data.above < 0 ? -1 : 0)
        const right = Math.floor(plot.width - 300 * s) - (data.left > 0 ? 1 : data.left < 0 ? -1 : 0)
        plot.chartBottom = Math.max(0, bottom)
        plot.chartRight = Math.max(0, right)
        if (data.above === 0 && plot.height - plot.chartBottom < 200 * s)
            skip("the plot height has a fraction")
        tndata.viewer.setTradesList(data.list)
        win.updateListProperty()
        waitForRendering(win.contentItem)
        compare(rect.visible, data.shown)
        // The painter keeps its bars out of the shown list, and only of that.
        if (data.shown)
            compare(plot.listRect, Qt.rect(rect.x, rect.y, rect.width, rect.height))
        else
            compare(plot.listRect, Qt.rect(0, 0, 0, 0))
    }

    function test_threeDealsRows() {
        tndata.viewer.setDeals(3)
        win = open()
        const rect = ctl("rectDeals")
        const lv = ctl("lvDeals")
        verify(rect.visible)
        compare(lv.count, 3)
        waitForRendering(win.contentItem)
        verify(lv.contentHeight > 0)
        compare(rect.height, lv.contentHeight + 2)
        // Newest first.
        compare(lv.itemAtIndex(0).date_role, "14:00:02")
        compare(lv.itemAtIndex(2).date_role, "14:00:00")
        compare(lv.itemAtIndex(0).side_str_role, "B")
        compare(lv.itemAtIndex(1).side_str_role, "S")
        // Side texts in the side's colour, the rest in the position's after the deal.
        const cells = function (row) { return lv.itemAtIndex(row).children[0].children }
        compare(cells(0)[0].text, "B")
        compare(cells(0)[0].color, win.lBuyColor)
        compare(cells(0)[2].color, win.lBuyColor)
        compare(cells(1)[0].color, win.lSellColor)
        compare(cells(1)[2].color, win.lFlatColor)
        compare(cells(2)[4].color, win.lSellColor)
        verify(!Qt.colorEqual(win.lBuyColor, win.lSellColor) && !Qt.colorEqual(win.lSellColor, win.lFlatColor))
        // A click centres the deal of that row.
        tndata.viewer.clearCalls()
        mouseClick(lv.itemAtIndex(1))
        compare(tndata.viewer.calls, ["moveToTrade(1)"])
    }

    function test_manyDealsScroll() {
        win = open()
        const plot = ctl("plot")
        plot.chartBottom = 20
        plot.chartRight = 60
        tndata.viewer.setDeals(500)
        const rect = ctl("rectDeals")
        const lv = ctl("lvDeals")
        waitForRendering(win.contentItem)
        compare(lv.count, 500)
        verify(rect.visible)
        wholeRowsUnderCap(rect, lv, plot)
        verify(lv.contentHeight > lv.height)
        compare(lv.contentY, 0)
        mouseWheel(lv, lv.width / 2, lv.height / 2, 0, -120)
        tryVerify(function () { return lv.contentY > 0 })
        // A new list starts at the newest deal again with the same cap.
        tndata.viewer.setDeals(2000)
        compare(lv.count, 2000)
        wholeRowsUnderCap(rect, lv, plot)
    }

    // Capped at six tenths of the plot's height, the list shows only whole rows: the rows
    // at rest fill it to its bottom border, and one more would pass the cap.
    function wholeRowsUnderCap(rect, lv, plot) {
        const cap = 0.6 * (plot.height - plot.chartBottom)
        const row = lv.itemAtIndex(0).height
        verify(row > 0)
        verify(rect.height <= cap + 0.5, rect.height + " under " + cap)
        verify(rect.height + row > cap, rect.height + " + " + row + " over " + cap)
        const rows = (rect.height - 2) / row
        fuzzyCompare(rows, Math.round(rows), 0.01)
        // The last row at rest ends at the list's bottom, not cut by it.
        const last = lv.itemAtIndex(Math.round(rows) - 1)
        verify(last)
        fuzzyCompare(last.y + last.height - lv.contentY, lv.height, 0.5)
    }

    function test_singleMode() {
        win = open()
        const btn = ctl("btnSingleMode")
        tndata.viewer.clearCalls()
        mouseClick(btn)
        compare(tndata.viewer.calls, ["disableSingleMode()"])
        verify(!btn.visible)
        verify(!btn.isChecked)
        mouseClick(btn)
        win.width = win.width + 50
        waitForRendering(win.contentItem)
        verify(!btn.visible)
        compare(tndata.viewer.calls, ["disableSingleMode()"])
    }
}
