import QtQuick
import QtTest

// The Market Watch document with a recording controller: which buttons the main and a
// secondary window show, the colours of the cells, and what the table reports.
TestCase {
    id: testCase
    name: "MarketWatchView"
    when: windowShown

    property var win: null

    function open(objName) {
        const component = Qt.createComponent("qrc:/qml/module/MarketWatch.qml")
        verify(component.status === Component.Ready, component.errorString())
        const w = component.createObject(null, { objectName: objName })
        verify(w)
        waitForRendering(w.contentItem)
        return w
    }

    function cleanup() {
        if (win)
            win.destroy()
        win = null
    }

    function table() {
        return findChild(win, "tvHeader").grid
    }

    function test_mainAndSecondary_data() {
        return [
            { tag: "main", name: "MarketWatch_1", main: true },
            { tag: "secondary", name: "MarketWatch_2", main: false },
        ]
    }

    function test_mainAndSecondary(data) {
        win = open(data.name)
        compare(win.isMain, data.main)
        compare(findChild(win, "btnComponent").visible, data.main)
        compare(findChild(win, "btnLayout").visible, data.main)
        compare(findChild(win, "imgLogo").visible, data.main)
        // Never on Linux.
        compare(findChild(win, "btnMinApp").visible, false)
        verify(findChild(win, "btnLinkMode").visible)
        verify(findChild(win, "btnChart").visible)
        verify(!findChild(win, "btnLinkWin").visible)
        // Full labels while the buttons fit: 120 + 70 + 70 + 70 (main) or 70 + 70.
        const k = findChild(win, "btnComponent").realScaleFactor
        fuzzyCompare(win.lSizeAllBtn, (data.main ? 330 : 140) * k, 0.01)
        verify(win.lBtnFull)
        mouseClick(findChild(win, "btnLinkMode"))
        verify(findChild(win, "btnLinkWin").visible)
        fuzzyCompare(win.lSizeAllBtn, (data.main ? 380 : 190) * k, 0.01)
        // Too narrow for the full labels (the buttons keep scale 1 below 600 wide).
        win.width = data.main ? 531 : 341
        tryVerify(function () { return !win.lBtnFull })
        compare(findChild(win, "btnChart").btnText, "c")
        win.width = data.main ? 533 : 343
        tryVerify(function () { return win.lBtnFull })
        compare(findChild(win, "btnChart").btnText, "chart")
    }

    function test_cellColours() {
        tndata.mainCtrl.fillRows()
        win = open("MarketWatch_1")
        const tv = table()
        tryVerify(function () { return tv.itemAtCell(Qt.point(0, 2)) !== null })
        function txt(row, col) {
            const item = tv.itemAtCell(Qt.point(col, row))
            verify(item, "cell " + row + "," + col)
            return findChild(item, "txtData")
        }
        // The caption row: its caption in the separator colour, every other cell blank.
        compare(txt(0, 0).text, "EUREX")
        verify(Qt.colorEqual(txt(0, 0).color, win.lSeparatorRowColor))
        for (let c = 1; c < 9; ++c)
            verify(!txt(0, c).visible, "caption row cell " + c)
        // Own colour of the symbol, sides and flags of the values.
        verify(Qt.colorEqual(txt(1, 0).color, "#123456"))
        verify(Qt.colorEqual(txt(1, 1).color, win.lPriceUpColor))
        verify(Qt.colorEqual(txt(1, 2).color, win.lVolumeColor))
        verify(Qt.colorEqual(txt(1, 3).color, win.lCashColor))
        verify(Qt.colorEqual(txt(1, 4).color, win.lPriceDownColor))
        verify(Qt.colorEqual(txt(1, 5).color, win.lPriceDownColor))
        verify(Qt.colorEqual(txt(1, 6).color, win.lPriceDownColor))
        verify(Qt.colorEqual(txt(1, 7).color, win.lHighLow))
        verify(Qt.colorEqual(txt(1, 8).color, win.lPriceFlatColor))
        verify(Qt.colorEqual(txt(2, 0).color, win.lTextColor))
        verify(Qt.colorEqual(txt(2, 1).color, win.lPriceFlatColor))
        verify(Qt.colorEqual(txt(2, 4).color, win.lPriceUpColor))
        verify(Qt.colorEqual(txt(2, 6).color, win.lHighLow))
        verify(Qt.colorEqual(txt(2, 7).color, win.lPriceUpColor))
        verify(Qt.colorEqual(txt(2, 8).color, win.lTimeColor))
        // Alignment: Volume and Cash right, Time centred, the rest left.
        compare(txt(1, 2).horizontalAlignment, Text.AlignRight)
        compare(txt(1, 8).horizontalAlignment, Text.AlignHCenter)
        compare(txt(1, 1).horizontalAlignment, Text.AlignLeft)
    }

    // A number or a dated time wider than its column widens the column and shows whole at
    // the table's font, as every other cell; the row keeps its height, through live texts.
    function test_wideTextWidensItsColumn_data() {
        return [
            { tag: "net change", col: 4, netChg: "0.00000125", time: "10:11:12", wide: "0.00000125" },
            { tag: "date with seconds", col: 8, netChg: "3", time: "18 Dec 2026 05:12:33",
              wide: "18 Dec 2026 05:12:33" },
        ]
    }

    function test_wideTextWidensItsColumn(data) {
        // The width the Statement gives its dates.
        tndata.mainCtrl.fillWithTimeWidth(140)
        tndata.mainCtrl.setRowTexts(data.netChg, data.time)
        win = open("MarketWatch_1")
        win.width = 1600
        const tv = table()
        tryVerify(function () { return tv.itemAtCell(Qt.point(8, 2)) !== null })
        const full = win.lFontSize
        const stored = tndata.mainCtrl.getColSize(data.col, "")
        function txt(row, col) {
            return findChild(tv.itemAtCell(Qt.point(col, row)), "txtData")
        }
        function shownWhole(t) {
            return !t.truncated && t.implicitWidth <= t.width + 0.5
        }
        function checkRow(wideText) {
            const wide = txt(1, data.col)
            compare(wide.text, wideText)
            compare(wide.font.pixelSize, full)
            compare(wide.fontInfo.pixelSize, full)
            for (let c = 1; c < 9; ++c) {
                verify(shownWhole(txt(1, c)), "cell " + c + " " + txt(1, c).text)
                compare(txt(1, c).fontInfo.pixelSize, full)
            }
            compare(txt(2, data.col).fontInfo.pixelSize, full)
            compare(tv.itemAtCell(Qt.point(data.col, 1)).height,
                    tv.itemAtCell(Qt.point(data.col, 2)).height)
            compare(tv.itemAtCell(Qt.point(data.col, 1)).implicitHeight,
                    tv.itemAtCell(Qt.point(data.col, 2)).implicitHeight)
        }
        tryVerify(function () { return txt(1, data.col).text === data.wide })
        tryVerify(function () { return shownWhole(txt(1, data.col)) }, 3000, "widened")
        verify(tv.columnWidth(data.col) > stored, "wider than its stored " + stored)
        checkRow(data.wide)
        // A text that fits keeps the column; a wide one shows whole again.
        tndata.mainCtrl.setRowTexts("3", "10:11:12")
        tryVerify(function () { return txt(1, data.col).text !== data.wide })
        checkRow(data.col === 4 ? "3" : "10:11:12")
        tndata.mainCtrl.setRowTexts(data.netChg, data.time)
        tryVerify(function () { return txt(1, data.col).text === data.wide })
        checkRow(data.wide)
    }

    // Row and caption names come from the server and the saved layout: drawn as written,
    // no image fetched.
    function test_namesDrawnAsWritten_data() {
        return [
            { tag: "caption row", row: 0, caption: true },
            { tag: "symbol row", row: 1, caption: false },
        ]
    }

    function test_namesDrawnAsWritten(data) {
        httpProbe.reset()
        const hostile = function (what) {
            return "<b>" + what + "</b><img src=\"" + httpProbe.url + what + ".png\">"
        }
        tndata.mainCtrl.fillNamed(hostile("caption"), hostile("symbol"))
        win = open("MarketWatch_1")
        const tv = table()
        tryVerify(function () { return tv.itemAtCell(Qt.point(0, data.row)) !== null })
        const txt = findChild(tv.itemAtCell(Qt.point(0, data.row)), "txtData")
        compare(txt.text, hostile(data.caption ? "caption" : "symbol"))
        compare(txt.textFormat, Text.PlainText)
        waitForRendering(txt)
        const name = "sentinel-mw-" + data.row + ".png"
        const sentinel = createTemporaryQmlObject("import QtQuick; Image { cache: false }", testCase)
        sentinel.source = httpProbe.url + name
        tryVerify(function () { return httpProbe.paths.indexOf("/" + name) >= 0 }, 5000,
                  "the probe answers")
        compare(httpProbe.paths, ["/" + name])
    }

    function test_rowReports() {
        tndata.mainCtrl.fillRows()
        win = open("MarketWatch_1")
        tndata.mainCtrl.reset()
        const tv = table()
        tryVerify(function () { return tv.itemAtCell(Qt.point(1, 1)) !== null })
        mouseClick(tv.itemAtCell(Qt.point(1, 1)))
        compare(tndata.mainCtrl.calls, ["setCurrentRow(1)"])
        compare(tv.currentUserRow, 1)
        // The current row again: nothing reported.
        mouseClick(tv.itemAtCell(Qt.point(3, 1)))
        compare(tndata.mainCtrl.calls, ["setCurrentRow(1)"])
        // Arrow keys move the view's row only.
        keyClick(Qt.Key_Down)
        compare(tv.currentUserRow, 2)
        compare(tndata.mainCtrl.calls, ["setCurrentRow(1)"])
        // The row commands act on the controller's row.
        keyClick(Qt.Key_R, Qt.AltModifier)
        keyClick(Qt.Key_Up, Qt.ControlModifier)
        compare(tndata.mainCtrl.calls, ["setCurrentRow(1)", "contextMenuProc(delete_row,)",
                                        "contextMenuProc(move_up,)"])
        // The controller sets the view's row.
        win.setCurrentRow(-1)
        compare(tv.currentUserRow, -1)
    }
}
