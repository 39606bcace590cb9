import QtQuick
import QtTest

// The market replay document with a recording controller and engine: what shows in each
// replay state, which calls the controls make, the export caption, the cell colours and
// the cut of a narrow Time cell.
TestCase {
    id: testCase
    name: "SimulatorView"
    when: windowShown

    property var win: null

    function open() {
        const component = Qt.createComponent("qrc:/qml/module/Simulator.qml")
        verify(component.status === Component.Ready, component.errorString())
        const w = component.createObject(null, { objectName: "Simulator_1" })
        verify(w)
        waitForRendering(w.contentItem)
        return w
    }

    function init() {
        tnreplay.clearAll()
        tnreplay.reset()
        tndata.ctrl.reset()
        tndata.ctrl.timeWidth = 180
        win = open()
    }

    function cleanup() {
        if (win)
            win.destroy()
        win = null
    }

    function ctrl(name) {
        const item = findChild(win, name)
        verify(item, name)
        return item
    }

    function clockText(name) {
        const item = findChild(ctrl("itemReplayCtrl"), name)
        verify(item, name)
        return item
    }

    function cell(table, column, row) {
        const tv = ctrl(table)
        tv.forceLayout()
        let item = null
        tryVerify(function () {
            item = tv.itemAtCell(Qt.point(column, row))
            return item !== null
        })
        return item
    }

    function cellText(table, column, row) {
        const item = findChild(cell(table, column, row), "txtData")
        verify(item)
        return item
    }

    function setState(start, pause) {
        tnreplay.p_IsStart = start
        tnreplay.p_IsPause = pause
        waitForRendering(win.contentItem)
    }

    function test_states_data() {
        return [
            { tag: "idle", start: false, pause: false, busy: false, pauseText: "Pause" },
            { tag: "loading", start: true, pause: false, busy: true, pauseText: "Pause" },
            { tag: "playing", start: true, pause: false, busy: false, pauseText: "Pause" },
            { tag: "paused", start: true, pause: true, busy: false, pauseText: "Continue" },
        ]
    }

    function test_states(data) {
        setState(data.start, data.pause)
        if (data.busy)
            win.startBusy(true, 0)
        compare(ctrl("bStart").visible, !data.start)
        compare(ctrl("bPause").visible, data.start)
        compare(ctrl("rowForward").visible, data.start)
        compare(ctrl("bStop").visible, data.start)
        for (const name of ["btnDoM", "dateStart", "spDays", "symSelect", "symContract"])
            compare(ctrl(name).enabled, !data.start, name)
        compare(ctrl("bPause").text, data.pauseText)
        compare(ctrl("busyInd").visible, data.busy)
        if (data.busy) {
            verify(ctrl("busyCancel").visible)
            win.setBusyPropress(40)
            compare(ctrl("busyProgress").text.indexOf("40") >= 0, true, ctrl("busyProgress").text)
            mouseClick(ctrl("busyCancel"))
            compare(tndata.ctrl.calls[tndata.ctrl.calls.length - 1], "loadingCancel()")
        }
    }

    function test_buttonsCallTheController() {
        // The jump list starts at M1.
        compare(ctrl("cbForward").currentText, "M1")
        compare(ctrl("cbForward").currentId, 60)
        tndata.ctrl.reset()
        mouseClick(ctrl("bStart"))
        compare(tndata.ctrl.calls, ["start()"])
        setState(true, false)
        ctrl("cbForward").setIndex(4)
        mouseClick(ctrl("btnForward"))
        mouseClick(ctrl("bStop"))
        compare(tndata.ctrl.calls, ["start()", "forward(3600)", "stop()"])
    }

    function test_continueAtPeriodEndPausesAgain() {
        setState(true, true)
        tnreplay.atEnd = true
        compare(ctrl("bPause").text, "Continue")
        mouseClick(ctrl("bPause"))
        compare(tnreplay.calls, ["pause()"])
        compare(ctrl("bPause").text, "Continue")
        verify(ctrl("bStop").visible)
        // Away from the end the button toggles.
        tnreplay.atEnd = false
        mouseClick(ctrl("bPause"))
        compare(ctrl("bPause").text, "Pause")
    }

    function test_speedReachesTheEngine() {
        compare(ctrl("cbSpeed").currentIndex, -1)
        ctrl("cbSpeed").setVal(60)
        compare(tnreplay.calls, ["setSpeed(60)"])
        compare(ctrl("cbSpeed").currentText, "60x")
        ctrl("cbSpeed").setVal(500)
        compare(tnreplay.calls, ["setSpeed(60)", "setSpeed(500)"])
    }

    function test_rightClickDuringReplayOnlySelects_data() {
        return [
            { tag: "idle", start: false, menu: true },
            { tag: "replay", start: true, menu: false },
        ]
    }

    function test_rightClickDuringReplayOnlySelects(data) {
        tnreplay.addSymbol("ES (MAR27)", "", "")
        tnreplay.addSymbol("AAPL", "", "")
        setState(data.start, false)
        tndata.ctrl.reset()
        mouseClick(cell("tvSym", 0, 1), 5, 5, Qt.RightButton)
        compare(tndata.ctrl.calls, ["setCurrentRow(1)"])
        compare(ctrl("tvSym").currentUserRow, 1)
        if (data.menu) {
            tryVerify(function () {
                const m = findChild(win, "menuContext")
                return m !== null && m.visible
            })
            findChild(win, "menuContext").close()
        } else {
            wait(50)
            const m = findChild(win, "menuContext")
            verify(m === null || !m.visible)
        }
        // The controller clears the highlighted row.
        win.setSymCurrentRow(-1)
        compare(ctrl("tvSym").currentUserRow, -1)
    }

    function test_exportCaptionFollowsThePage() {
        compare(ctrl("btnExportCSV").btnText, "Positions to CSV")
        verify(ctrl("rectPosition").visible)
        verify(!ctrl("rectTrade").visible)
        ctrl("cbTradePage").setValStr("t")
        compare(ctrl("btnExportCSV").btnText, "Trades to CSV")
        verify(!ctrl("rectPosition").visible)
        verify(ctrl("rectTrade").visible)
        ctrl("cbTradePage").setValStr("p")
        compare(ctrl("btnExportCSV").btnText, "Positions to CSV")
    }

    function test_exportAsksOnlyWithRows() {
        const loader = ctrl("loaderDialog")
        mouseClick(ctrl("btnExportCSV"))
        verify(!loader.active, "an empty positions table asks for no file")
        tnreplay.addTrade("BUY", "0")
        ctrl("cbTradePage").setValStr("t")
        mouseClick(ctrl("btnExportCSV"))
        tryVerify(function () { return loader.active && loader.item !== null })
        compare(loader.item.title, "Save Trades")
        compare(loader.item.dialogCode, "csv_replay_trade")
        compare(loader.item.defaultSuffix, "csv")
        loader.item.reject()
    }

    function test_fileChoiceReachesTheController() {
        win.fileDialogResult("csv_replay_pos", "file:///tmp/pos.csv")
        win.fileDialogResult("csv_replay_trade", "file:///tmp/trades.csv")
        win.fileDialogResult("other", "file:///tmp/x.csv")
        compare(tndata.ctrl.calls.slice(-2),
                ["exportPosCSV(file:///tmp/pos.csv)", "exportTradeCSV(file:///tmp/trades.csv)"])
    }

    // Windows closed with rows on screen: no cell binding throws while the cells are torn
    // down after the window (the guard fails the test that prints one). Not every closing
    // re-reads the cells' bindings, so the window is closed sixteen times.
    function test_closedWithRows_data() {
        const rows = []
        for (let i = 0; i < 16; ++i)
            rows.push({ tag: "closing " + i })
        return rows
    }

    function test_closedWithRows() {
        tnreplay.addPosition("BUY", "$120.50", "0")
        tnreplay.addTrade("SELL", "-$12.50")
        compare(cellText("tvPos", 2, 0).text, "$120.50")
        ctrl("cbTradePage").setValStr("t")
        compare(cellText("tvTrade", 5, 0).text, "-$12.50")
    }

    function test_cellColours() {
        tnreplay.addPosition("SELL", "0", "-3")
        tnreplay.addPosition("BUY", "$120.50", "0")
        tnreplay.addPosition("BUY", "-$40.00", "12")
        tnreplay.addPosition("BUY", "USD0", "0")
        tnreplay.addTrade("BUY", "0")
        tnreplay.addTrade("SELL", "-$12.50")
        const text = win.lTextColor
        const lime = "#00ff00"
        // Side, P&L and Pips of the positions.
        verify(Qt.colorEqual(cellText("tvPos", 1, 0).color, "red"))
        verify(Qt.colorEqual(cellText("tvPos", 1, 1).color, lime))
        verify(Qt.colorEqual(cellText("tvPos", 2, 0).color, text), "P&L 0 keeps the text colour")
        verify(Qt.colorEqual(cellText("tvPos", 2, 1).color, lime))
        verify(Qt.colorEqual(cellText("tvPos", 2, 2).color, "red"))
        verify(Qt.colorEqual(cellText("tvPos", 3, 0).color, "red"))
        verify(Qt.colorEqual(cellText("tvPos", 3, 1).color, text))
        verify(Qt.colorEqual(cellText("tvPos", 0, 0).color, text))
        verify(Qt.colorEqual(cellText("tvPos", 2, 3).color, text), "a zero amount with its currency")
        verify(Qt.colorEqual(cellText("tvPos", 3, 3).color, text))
        compare(cellText("tvPos", 4, 0).horizontalAlignment, Text.AlignRight)
        compare(cellText("tvPos", 1, 0).horizontalAlignment, Text.AlignHCenter)
        compare(cellText("tvPos", 0, 0).horizontalAlignment, Text.AlignLeft)
        // A trade P&L of 0 is lime.
        ctrl("cbTradePage").setValStr("t")
        verify(Qt.colorEqual(cellText("tvTrade", 5, 0).color, lime), "trade P&L 0 is lime")
        verify(Qt.colorEqual(cellText("tvTrade", 5, 1).color, "red"))
        verify(Qt.colorEqual(cellText("tvTrade", 2, 0).color, lime))
        verify(Qt.colorEqual(cellText("tvTrade", 2, 1).color, "red"))
        compare(cellText("tvTrade", 4, 0).horizontalAlignment, Text.AlignHCenter)
    }

    function test_narrowTimeCellShowsTheTimeOfDay() {
        tnreplay.addSymbol("ES (MAR27)", "6012.25", "12/10/26 09:31:07")
        tndata.ctrl.timeWidth = 70
        win.tableForceLayout("tvSym")
        const time = cellText("tvSym", 2, 0)
        tryVerify(function () { return time.truncated })
        compare(time.elide, Text.ElideLeft)
        compare(cellText("tvSym", 0, 0).elide, Text.ElideRight)
        compare(cellText("tvSym", 1, 0).text, "6012.25")
    }

    // A time a little wider than its stored width widens its column and shows whole at the
    // table's font, as the price beside it; a wide stored width stays as it is.
    function test_timeCellWidensItsColumn() {
        tnreplay.addSymbol("ES (MAR27)", "6012.25", "12/10/26 09:31:07")
        tryVerify(function () { return cellText("tvSym", 2, 0).text !== "" })
        const fullWidth = cellText("tvSym", 2, 0).implicitWidth
        tndata.ctrl.timeWidth = Math.ceil(fullWidth * 0.8)
        win.tableForceLayout("tvSym")
        tryVerify(function () { return cellText("tvSym", 2, 0).width >= fullWidth - 0.5 })
        let time = cellText("tvSym", 2, 0)
        verify(!time.truncated, time.text + " cut at " + time.width + " px")
        compare(time.font.pixelSize, win.cellFontSize)
        compare(time.fontInfo.pixelSize, win.cellFontSize)
        compare(cellText("tvSym", 1, 0).fontInfo.pixelSize, win.cellFontSize)
        compare(cell("tvSym", 2, 0).implicitHeight, cell("tvSym", 1, 0).implicitHeight)
        tndata.ctrl.timeWidth = 400
        win.tableForceLayout("tvSym")
        tryVerify(function () { return cellText("tvSym", 2, 0).width >= 399 })
        time = cellText("tvSym", 2, 0)
        verify(!time.truncated)
        compare(time.fontInfo.pixelSize, win.cellFontSize)
    }

    function test_clockAndDate() {
        compare(clockText("txtTime").text, "00:00:00")
        // A chosen start date shows in the date text while idle.
        ctrl("dateStart").selectedDate = new Date(2026, 11, 10)
        verify(clockText("txtDate").text !== "-")
        const shown = clockText("txtDate").text
        setState(true, false)
        ctrl("dateStart").selectedDate = new Date(2026, 11, 9)
        compare(clockText("txtDate").text, shown)
    }

    function test_symbolChoiceGoesToTheHub() {
        tndata.reset()
        ctrl("symSelect").symbolSelected(100)
        compare(tndata.calls, ["onSelectSymbol(100,0,Simulator_1)"])
        win.setContractVisible(true, 1002, 1001)
        verify(ctrl("symContract").visible)
        compare(tndata.ctrl.calls[tndata.ctrl.calls.length - 1], "onSelectContract(1002)")
    }
}
