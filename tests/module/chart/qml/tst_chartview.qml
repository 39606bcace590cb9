import QtQuick
import QtQuick.Window
import QtTest
import TnQmlType 1.0
import TnStyle 1.0

// The chart window document with a recording controller: what the control panel shows and
// sends, the chart buttons, the panel's minimum size, where the panels over the chart stand.
TestCase {
    id: testCase
    name: "ChartView"
    when: windowShown

    property var win: null

    function open() {
        const component = Qt.createComponent("qrc:/qml/module/Chart.qml")
        verify(component.status === Component.Ready, component.errorString())
        const w = component.createObject(null, { objectName: "Chart_1" })
        verify(w)
        waitForRendering(w.contentItem)
        return w
    }

    function ctl(name) {
        const c = findChild(win, name)
        verify(c, name)
        return c
    }

    function calls(prefix) {
        return tndata.chart.calls.filter(function (c) { return c.startsWith(prefix) })
    }

    // The chart button without an object name, found by its text.
    function addBracketButton() {
        const row = ctl("btnPanelItem").children[0]
        for (let i = 0; i < row.children.length; ++i) {
            const b = row.children[i]
            if (b.btnText === "Add Bracket" || b.btnText === "AB")
                return b
        }
        return null
    }

    function rowNames(cb) {
        const names = []
        for (let k = 0; k < cb.rowCount(); ++k)
            names.push(cb.rowName(k))
        return names
    }

    function init() {
        tndata.reset()
        tntrading.setPosRows(0)
        failOnWarning(/TypeError/)
    }

    function cleanup() {
        if (win)
            win.destroy()
        win = null
        tndata.setDefaultLocale("C")
        wait(0)
    }

    function test_startRows() {
        win = open()
        // The start rows pass the handlers before the controller is bound: nothing reaches it.
        compare(tndata.chart.calls, ["qmlCompleated()"])
        compare(win.objectName, "Chart_1")
        compare(win.captionText, "chart")
        compare(ctl("cbType").currentId, TnQmlType.TimeFrame)
        compare(ctl("cbTF").currentText, "M1")
        compare(ctl("cbTF").rowCount(), 29)
        compare(ctl("cbChartKind").currentText, "Bar")
        compare(ctl("cbBarType").currentText, "OHLC")
        compare(ctl("cbBarType").toolTipText, "Open-High-Low-Close")
        compare(ctl("cbClusterType1").currentText, "Volume")
        compare(ctl("cbClusterType2").currentText, "Delta")
        compare(ctl("cbBox1").currentText, "M1")
        compare(ctl("cbBox2").currentText, "-")
        compare(ctl("cbTF2").currentText, "-")
        compare(ctl("cbComboTf").currentText, "Day")
        compare(ctl("cbClassicTf").currentText, "H1")
        compare(ctl("cbLine").currentText, "Line")
        compare(ctl("timeFrom").text, "00:00")
        compare(ctl("timeTo").text, "23:59")
        compare(ctl("tickSize").tickSize, 1)
        compare(ctl("deFrom").selectedDate.getTime(), ctl("deTo").selectedDate.getTime())
        verify(ctl("cbTF").visible)
        verify(ctl("cbBarType").visible)
        verify(!ctl("cbClusterType1").visible)
        verify(!ctl("symContract").visible)
        verify(!ctl("btnViewDoM").visible)
        verify(!ctl("btnHiddenTicks").visible)
        compare(ctl("symContract").model, tndata.chart.p_Contracts)
        compare(ctl("sym2Contract").model, tndata.chart.p_2Contracts)
    }

    function test_chartType_data() {
        return [
            { tag: "Time Frame", id: 0, tf: true, range: false, cpt: "", vol: false, rev: false, kind: true, lt: false },
            { tag: "Tick Chart", id: 7, tf: false, range: false, cpt: "", vol: true, rev: false, kind: false, lt: true },
            { tag: "Reverse Chart", id: 8, tf: false, range: false, cpt: "", vol: false, rev: true, kind: true, lt: false },
            { tag: "Range Volume", id: 1, tf: false, range: true, cpt: "lots", vol: false, rev: false, kind: true, lt: false },
            { tag: "Range Bar Size", id: 2, tf: false, range: true, cpt: "pips", vol: false, rev: false, kind: true, lt: false },
            { tag: "Range Delta T/D", id: 3, tf: false, range: true, cpt: "lots", vol: false, rev: false, kind: true, lt: false },
            { tag: "Range Delta Aggressor", id: 4, tf: false, range: true, cpt: "lots", vol: false, rev: false, kind: true, lt: false },
            { tag: "Range Trades", id: 5, tf: false, range: true, cpt: "", vol: false, rev: false, kind: true, lt: false },
            { tag: "Renko", id: 6, tf: false, range: true, cpt: "pips", vol: false, rev: false, kind: true, lt: false },
        ]
    }

    function test_chartType(data) {
        win = open()
        const cbType = ctl("cbType")
        // Start elsewhere, so that every row is a change.
        cbType.setVal(data.id === 7 ? 8 : 7)
        tndata.chart.clearCalls()
        cbType.setVal(data.id)
        compare(cbType.currentText, data.tag)
        compare(calls("setChartType"), ["setChartType(" + data.id + ")"])
        compare(ctl("cbTF").visible, data.tf)
        compare(ctl("rangeValue").visible, data.range)
        compare(ctl("rangeCaption").visible, data.cpt !== "")
        if (data.cpt !== "")
            compare(ctl("rangeCaption").text, data.cpt)
        compare(ctl("volFilter").visible, data.vol)
        compare(ctl("reverseVolat").visible, data.rev)
        compare(ctl("reverseModel").visible, data.rev)
        compare(ctl("cbChartKind").visible, data.kind)
        compare(ctl("btnLineTime").visible, data.lt)
        // The kind rules ran again for every type that shows the kind (Bar: the bar type).
        compare(ctl("cbBarType").visible, data.kind)
        compare(calls("setChartKind"), data.kind ? ["setChartKind(0)"] : [])
        compare(calls("setTF("), data.tf ? ["setTF(60,M1)"] : [])
    }

    function test_tickChartAndBack() {
        win = open()
        ctl("cbChartKind").setVal(TnQmlType.CkDoubleCluster)
        verify(ctl("cbClusterType1").visible)
        verify(ctl("cbClusterType2").visible)
        compare(ctl("cbClusterType1").toolTipText, "Left Cluster Type")
        ctl("cbType").setVal(TnQmlType.TickChart)
        for (const name of ["cbChartKind", "cbBarType", "cbClusterType1", "cbClusterType2", "cbBox1", "cbBox2"])
            verify(!ctl(name).visible, name)
        ctl("cbType").setVal(TnQmlType.TimeFrame)
        verify(ctl("cbChartKind").visible)
        verify(ctl("cbClusterType1").visible)
        verify(ctl("cbClusterType2").visible)
        verify(!ctl("cbBarType").visible)
        ctl("cbChartKind").setVal(TnQmlType.CkBox)
        compare(ctl("cbClusterType1").toolTipText, "Cluster Type")
        verify(!ctl("cbClusterType2").visible)
        verify(ctl("cbBox1").visible)
        verify(ctl("cbBox2").visible)
    }

    function test_boxTimeFrames() {
        win = open()
        const cbTF = ctl("cbTF")
        cbTF.setVal(900)
        compare(cbTF.currentText, "M15")
        tndata.chart.clearCalls()
        ctl("cbChartKind").setVal(TnQmlType.CkBox)
        compare(cbTF.rowCount(), 13)
        compare(rowNames(cbTF)[12], "M10")
        compare(cbTF.currentId, 15)
        compare(cbTF.currentText, "S15")
        compare(calls("setTF("), ["setTF(15,S15)"])
        compare(calls("setChartKind"), ["setChartKind(3)"])
        tndata.chart.clearCalls()
        ctl("cbChartKind").setVal(TnQmlType.CkBar)
        compare(cbTF.rowCount(), 29)
        compare(rowNames(cbTF).slice(26), ["Day", "Week", "Month"])
        compare(cbTF.currentText, "S15")
        compare(calls("setTF("), [])
    }

    function test_classic_data() {
        return [
            { tag: "single, Day", kind: TnQmlType.CkSingleCluster, tf: TnQmlType.TfSession, cb: "cbClusterType1", back: 0 },
            { tag: "single, Week", kind: TnQmlType.CkSingleCluster, tf: TnQmlType.TfWeek, cb: "cbClusterType1", back: 0 },
            { tag: "double, Day", kind: TnQmlType.CkDoubleCluster, tf: TnQmlType.TfSession, cb: "cbClusterType2", back: 0 },
        ]
    }

    function test_classic(data) {
        win = open()
        const other = data.cb === "cbClusterType1" ? "cbClusterType2" : "cbClusterType1"
        ctl("cbTF").setVal(data.tf)
        ctl("cbChartKind").setVal(data.kind)
        const cb = ctl(data.cb)
        compare(cb.rowCount(), 9)
        compare(rowNames(cb)[8], "Classic")
        compare(ctl(other).rowCount(), 8)
        verify(!ctl("cbClassicTf").visible)
        tndata.chart.clearCalls()
        cb.setVal(TnQmlType.CctClassic)
        compare(calls("setClusterType"), [(data.cb === "cbClusterType1" ? "setClusterType1(" : "setClusterType2(") + "8)"])
        verify(ctl("cbClassicTf").visible)
        verify(ctl("timeFrom").visible)
        verify(ctl("timeTo").visible)
        // Trading hides the time-of-day range, not the classic time frame.
        win.setTrading(true)
        verify(ctl("cbClassicTf").visible)
        verify(!ctl("timeFrom").visible)
        win.setTrading(false)
        tndata.chart.clearCalls()
        ctl("cbTF").setVal(3600)
        compare(calls("setClusterType"), [(data.cb === "cbClusterType1" ? "setClusterType1(" : "setClusterType2(") + "0)"])
        compare(calls("setTF("), ["setTF(3600,H1)"])
        compare(cb.rowCount(), 8)
        compare(cb.currentText, "Volume")
        verify(!ctl("cbClassicTf").visible)
    }

    function test_guards() {
        win = open()
        win.busyIndState = true
        tndata.chart.clearCalls()
        ctl("cbType").setVal(TnQmlType.TickChart)
        ctl("rangeValue").valueModified()
        ctl("cbBarType").setVal(TnQmlType.CbtCandle)
        compare(tndata.chart.calls, [])
        // The control shows the change; its rules ran.
        compare(ctl("cbType").currentText, "Tick Chart")
        verify(ctl("volFilter").visible)
        compare(ctl("cbBarType").toolTipText, "Candle")
        // Bound-only handlers still send while busy.
        ctl("cbLine").setVal(TnQmlType.LtAlert)
        compare(tndata.chart.calls, ["setLineType(1)"])
        win.busyIndState = false
        tndata.chart.clearCalls()
        ctl("cbType").setVal(TnQmlType.RangeVolume)
        compare(calls("setChartType"), ["setChartType(1)"])
        // The id already selected sends nothing.
        tndata.chart.clearCalls()
        ctl("cbType").setVal(TnQmlType.RangeVolume)
        compare(tndata.chart.calls, [])
    }

    function test_secondTimeFrame() {
        win = open()
        const cbTF2 = ctl("cbTF2")
        compare(rowNames(cbTF2), ["-", "M1", "M2", "M3", "M4", "M5", "M6", "M10", "M12", "M15",
                                  "M30", "H1", "M90", "M100", "H2", "H3", "H4", "H6", "H8", "H12",
                                  "Day", "ASIA-EU-US", "Week", "Month", "Quarter"])
        cbTF2.setVal(-2)
        compare(cbTF2.currentText, "ASIA-EU-US")
        compare(calls("setTF2"), ["setTF2(-2)"])
    }

    function test_deferredApply() {
        win = open()
        tndata.chart.clearCalls()
        win.waitApplyClick = true
        win.update()
        tryVerify(function () { return calls("onApplyClick").length > 0 })
        verify(!win.waitApplyClick)
        win.update()
        waitForRendering(win.contentItem)
        compare(calls("onApplyClick"), ["onApplyClick()"])
    }

    function test_controlsSend() {
        win = open()
        tndata.chart.clearCalls()
        ctl("tickSize").tickSize = 4
        ctl("tickSize").valueModified()
        compare(ctl("tickSize").sizeTxt, "1.00")
        ctl("deFrom").selectDate(ctl("deFrom").selectedDate)
        ctl("cbBox2").setVal(300)
        ctl("symSelect").symbolSelected(12)
        compare(tndata.chart.calls, ["setTickSize(4)", "clearData()", "setBox2(300)"])
        compare(tndata.calls, ["onSelectSymbol(12,0,Chart_1)"])
        // The dates stay in order: a first day after the last moves the last.
        const later = new Date(Date.UTC(2024, 2, 20))
        ctl("deFrom").selectedDate = later
        compare(ctl("deTo").selectedDate.getTime(), later.getTime())
    }

    function test_secondContract() {
        win = open()
        const c2 = ctl("sym2Contract")
        win.setContr2Visible(true, 602, 601)
        verify(c2.contrVisible)
        compare(c2.idCurrentContract, 601)
        compare(c2.currentText, "NQU4")
        compare(calls("onSelect2Contract"), ["onSelect2Contract(602)"])
        // Shown only with the second chart on.
        verify(!c2.visible)
        mouseClick(ctl("btn2ndChart"))
        compare(calls("set2ndChart"), ["set2ndChart(true)"])
        verify(c2.visible)
        verify(ctl("sym2Select").visible)
        verify(ctl("tick2Size").visible)
        win.setContr2Visible(false, 602, 601)
        verify(!c2.contrVisible)
        verify(!c2.visible)
        compare(c2.currentIndex, -1)
        compare(c2.currentText, "")
    }

    function test_chartButtons_data() {
        return [
            { tag: "bar M1", trading: false, type: 0, kind: 0, tf: 60, second: true, combo: true, lines: false },
            { tag: "bar M1 trading", trading: true, type: 0, kind: 0, tf: 60, second: false, combo: false, lines: true },
            { tag: "line H1", trading: false, type: 0, kind: 4, tf: 3600, second: true, combo: true, lines: false },
            { tag: "bar S15", trading: false, type: 0, kind: 0, tf: 15, second: true, combo: false, lines: false },
            { tag: "bar H2", trading: false, type: 0, kind: 0, tf: 7200, second: true, combo: false, lines: false },
            { tag: "bar Day", trading: false, type: 0, kind: 0, tf: TnQmlType.TfSession, second: true, combo: false, lines: false },
            { tag: "bar Week", trading: false, type: 0, kind: 0, tf: TnQmlType.TfWeek, second: false, combo: false, lines: false },
            { tag: "cluster M1", trading: false, type: 0, kind: 1, tf: 60, second: false, combo: false, lines: false },
            { tag: "range volume", trading: false, type: 1, kind: 0, tf: 60, second: false, combo: false, lines: false },
        ]
    }

    function test_chartButtons(data) {
        win = open()
        ctl("cbTF").setVal(data.tf)
        ctl("cbChartKind").setVal(data.kind)
        ctl("cbType").setVal(data.type)
        if (data.trading)
            win.setTrading(true)
        ctl("btnCombo").isChecked = true
        compare(ctl("btn2ndChart").visible, data.second)
        compare(ctl("btnCombo").visible, data.combo)
        compare(ctl("btnComboMergePrice").visible, data.combo)
        compare(ctl("cbComboTf").visible, data.combo)
        compare(ctl("deTo").visible, !data.trading && !data.combo)
        compare(ctl("btnUserLines").visible, data.lines)
        compare(addBracketButton().visible, data.trading)
        ctl("btnCombo").isChecked = false
        verify(!ctl("btnComboMergePrice").visible)
        verify(!ctl("cbComboTf").visible)
        compare(ctl("deTo").visible, !data.trading)
    }

    function test_chartKindWhole_data() {
        return [
            { tag: "Bar", id: 0 },
            { tag: "Cluster", id: 1 },
            { tag: "Double Cluster", id: 2 },
            { tag: "Line", id: 4 },
            { tag: "Box", id: 3 },
        ]
    }

    // At the window's first width every chart kind's name shows whole in its combo, and the
    // second row's controls still stand side by side within the row.
    function test_chartKindWhole(data) {
        win = open()
        const cb = ctl("cbChartKind")
        cb.setVal(data.id === 0 ? 1 : 0)
        cb.setVal(data.id)
        compare(cb.currentText, data.tag)
        waitForRendering(win.contentItem)
        const shown = findChild(cb, "comboShown")
        verify(shown)
        verify(shown.width >= shown.implicitWidth, shown.width + " < " + shown.implicitWidth)
        verify(!shown.truncated)
        const row = cb.parent
        const items = []
        for (let i = 0; i < row.children.length; ++i) {
            const c = row.children[i]
            if (c.visible && c.width > 0)
                items.push(c)
        }
        items.sort(function (a, b) { return a.x - b.x })
        for (let i = 1; i < items.length; ++i)
            verify(items[i - 1].x + items[i - 1].width <= items[i].x + 0.5,
                   items[i - 1].objectName + " runs into " + items[i].objectName)
        const last = items[items.length - 1]
        compare(last.objectName, "cbLine")
        verify(last.x + last.width <= row.width + 0.5)
        // The cluster types beside it keep their names whole too.
        for (const name of ["cbClusterType1", "cbClusterType2"]) {
            if (ctl(name).visible)
                verify(!findChild(ctl(name), "comboShown").truncated, name)
        }
    }

    function test_buttonClicks() {
        win = open()
        ctl("btnViewDoM").visible = true
        ctl("btnHiddenTicks").visible = true
        waitForRendering(win.contentItem)
        mouseClick(ctl("btnViewDoM"))
        mouseClick(ctl("btnHiddenTicks"))
        mouseClick(ctl("btnCombo"))
        waitForRendering(win.contentItem)
        mouseClick(ctl("btnComboMergePrice"))
        mouseClick(ctl("btnCombo"))
        compare(calls("set").filter(function (c) { return !c.startsWith("setTF") }),
                ["setViewDoM(true)", "setHiddenTicks(true)", "setComboChart(true)",
                 "setComboMergePrice(true)", "setComboChart(false)"])
        ctl("cbType").setVal(TnQmlType.TickChart)
        waitForRendering(win.contentItem)
        tndata.chart.clearCalls()
        mouseClick(ctl("btnLineTime"))
        compare(tndata.chart.calls, ["setLineTime(true)"])
        verify(!ctl("btnLineTime").cursorWait)
        win.setTrading(true)
        waitForRendering(win.contentItem)
        tndata.chart.clearCalls()
        mouseClick(ctl("btnUserLines"))
        mouseClick(addBracketButton())
        compare(tndata.chart.calls, ["setUserLines(false)", "addBrackets()"])
    }

    function test_shortTexts() {
        win = open()
        ctl("btnViewDoM").visible = true
        ctl("btnHiddenTicks").visible = true
        ctl("btnCombo").isChecked = true
        const k = ctl("btnViewDoM").realScaleFactor
        // View DoM, Hidden Ticks, 2nd Chart, Multi Chart, Merge Price.
        fuzzyCompare(win.lSizeAllBtn, 555 * k, 0.01)
        const edge = win.lSizeAllBtn + 220 * k + 2
        win.width = Math.floor(edge) + 1
        tryVerify(function () { return win.lBtnFull })
        compare(ctl("btn2ndChart").btnText, "2nd Chart")
        compare(ctl("btnSetup").btnText, "setup")
        win.width = Math.ceil(edge)
        tryVerify(function () { return !win.lBtnFull })
        const shortTexts = { btnViewDoM: "VD", btnHiddenTicks: "HT", btn2ndChart: "2nd", btnCombo: "MC",
                        btnComboMergePrice: "MP", btnSetup: "s", btnApply: "A" }
        for (const name in shortTexts)
            compare(ctl(name).btnText, shortTexts[name], name)
        waitForRendering(win.contentItem)
        fuzzyCompare(ctl("btn2ndChart").width, 40 * k, 0.01)
    }

    function test_tradingSwitch() {
        win = open()
        const btn = ctl("btnTrading")
        const caption = ctl("txtCaption")
        // Left of the caption text on this system, 5 px apart.
        const gap = 5 * win.scale_factor_soft
        fuzzyCompare(btn.x + btn.width + gap, caption.mapToItem(win.contentItem, 0, 0).x, 0.5)
        compare(ctl("txtTrading").text, "trading")
        verify(Qt.colorEqual(ctl("txtTrading").color, "gray"))
        mouseClick(btn)
        verify(win.trading)
        compare(calls("setTrading"), ["setTrading(true)"])
        verify(!win.allowAndOfDay)
        verify(!win.allowIndex)
        verify(!ctl("symSelect").allowIndex)
        verify(Qt.colorEqual(ctl("txtTrading").color, TnStyle.colorTextOrange))
        mouseClick(btn)
        verify(!win.trading)
        verify(win.allowIndex)
        // Narrower than 450: a bare "t" (the hidden panel lets the window go that narrow).
        win.hideCtrlPanel = true
        win.width = Math.ceil(450 * win.scale_factor) - 1
        tryCompare(ctl("txtTrading"), "text", "t")
        win.width = Math.ceil(450 * win.scale_factor)
        tryCompare(ctl("txtTrading"), "text", "trading")
    }

    function test_ctrlPanelSize_data() {
        return [
            { tag: "windowed", maximised: false },
            { tag: "maximised", maximised: true },
        ]
    }

    function test_ctrlPanelSize(data) {
        win = open()
        const sf = win.scale_factor
        const panelH = ctl("ctrlPanelItem").panelHeight
        win.width = 900
        win.height = 700
        win.hideCtrlPanel = true
        verify(!ctl("ctrlPanelItem").visible)
        compare(win.minimumWidth, Math.ceil(300 * sf))
        compare(win.minimumHeight, Math.ceil(300 * sf - panelH))
        win.width = 400 * sf
        win.height = 280 * sf
        const oldW = win.width
        const oldH = win.height
        if (data.maximised)
            win.userVisibility = Window.Maximized
        win.hideCtrlPanel = false
        verify(ctl("ctrlPanelItem").visible)
        compare(win.minimumWidth, Math.ceil(500 * sf))
        compare(win.minimumHeight, Math.ceil(300 * sf))
        compare(win.width, Math.ceil(500 * sf))
        compare(win.height, Math.ceil(300 * sf))
        win.hideCtrlPanel = true
        compare(win.width, data.maximised ? Math.ceil(500 * sf) : oldW)
        compare(win.height, data.maximised ? Math.ceil(300 * sf) : oldH)
    }

    function test_placement_data() {
        // want: orders, trades, positions, slaves; seen: the same four loaders.
        return [
            { tag: "top 549", h: 250, w: 549, want: [1, 0, 0, 1], seen: [0, 0, 0, 1] },
            { tag: "top 550", h: 250, w: 550, want: [1, 0, 0, 1], seen: [1, 0, 0, 1] },
            { tag: "bottom 600", h: 250, w: 600, want: [0, 1, 1, 0], seen: [0, 0, 1, 0] },
            { tag: "bottom 620", h: 250, w: 620, want: [0, 1, 1, 0], seen: [0, 1, 1, 0] },
            { tag: "low 620", h: 199, w: 620, want: [1, 1, 1, 1], seen: [1, 1, 0, 0] },
            { tag: "all 700", h: 250, w: 700, want: [1, 1, 1, 1], seen: [1, 1, 1, 1] },
            { tag: "narrow 299", h: 250, w: 299, want: [1, 1, 1, 1], seen: [0, 0, 0, 0] },
            { tag: "flags off", h: 250, w: 700, want: [0, 0, 0, 0], seen: [0, 0, 0, 0] },
            { tag: "empty lists", h: 250, w: 700, want: [1, 1, 1, 1], rows: 0, seen: [0, 0, 0, 0] },
            { tag: "not trading", h: 250, w: 700, want: [1, 1, 1, 1], trading: false, seen: [0, 0, 0, 0] },
        ]
    }

    function test_placement(data) {
        win = open()
        win.width = 1100
        win.height = 800
        const rows = data.rows === undefined ? 1 : data.rows
        tndata.chart.setRows("orders", rows)
        tndata.chart.setRows("trades", rows)
        tndata.chart.setRows("slaves", rows)
        tntrading.setPosRows(rows)
        tndata.chart.setViewPanels(!!data.want[0], !!data.want[1], !!data.want[2], !!data.want[3])
        if (data.trading !== false)
            win.setTrading(true)
        const plot = ctl("plot")
        const s = win.scale_factor_soft
        plot.chartLeft = 40
        tryVerify(function () { return plot.width > 700 * s && plot.height > 300 * s })
        waitForRendering(win.contentItem)
        plot.chartRight = plot.width - 40 - data.w * s
        plot.chartBottom = plot.height - win.lPosFontSize - data.h * s
        const loaders = ["loaderOrdersList", "loaderTradesList", "loaderPosList", "loaderSlaveList"]
        for (let i = 0; i < 4; ++i) {
            const l = ctl(loaders[i])
            compare(l.active, !!data.seen[i], loaders[i])
            compare(l.item !== null, !!data.seen[i], loaders[i])
        }
        const left = 40 + 5 * s
        const top = win.lPosFontSize + 10 * s
        const bottom = plot.height - plot.chartBottom - 10 * s
        const orders = ctl("loaderOrdersList")
        const trades = ctl("loaderTradesList")
        if (data.seen[0]) {
            compare(orders.x, left)
            compare(orders.y, top)
        }
        if (data.seen[1]) {
            compare(trades.x, left)
            compare(trades.y + trades.height, bottom)
        }
        if (data.seen[2]) {
            const pos = ctl("loaderPosList")
            compare(pos.x, data.seen[1] ? trades.x + trades.width + 5 * s : left)
            compare(pos.y + pos.height, bottom)
        }
        if (data.seen[3]) {
            const slaves = ctl("loaderSlaveList")
            compare(slaves.x, data.seen[0] ? orders.x + orders.width + 5 * s : left)
            compare(slaves.y, top)
        }
        compare(plot.lMaxHeight, Math.trunc(0.49 * (plot.height - plot.chartBottom - win.lPosFontSize - 20 * s)))
    }

    function test_placementFollowsRows() {
        win = open()
        win.width = 1100
        win.height = 800
        win.setTrading(true)
        const plot = ctl("plot")
        tryVerify(function () { return plot.width > 700 })
        verify(!ctl("loaderOrdersList").active)
        tndata.chart.setRows("orders", 2)
        verify(ctl("loaderOrdersList").item !== null)
        tndata.chart.setViewPanels(false, true, true, true)
        verify(!ctl("loaderOrdersList").active)
        tndata.chart.setViewPanels(true, true, true, true)
        tndata.chart.setRows("orders", 0)
        verify(!ctl("loaderOrdersList").active)
    }

    function test_tradePanel() {
        win = open()
        win.width = 1100
        win.height = 800
        const plot = ctl("plot")
        const panel = ctl("loaderTradePanel")
        const sep = ctl("tradePanelSeparator")
        tryVerify(function () { return plot.width > 700 })
        waitForRendering(win.contentItem)
        const full = plot.width
        verify(!panel.active)
        verify(!sep.visible)
        win.setTrading(true)
        verify(panel.item !== null)
        compare(panel.btnBaseSize, 60)
        tryCompare(panel, "width", 128 * win.scale_factor_ctrl_panel)
        verify(sep.visible)
        tryCompare(plot, "width", full - 128 * win.scale_factor_ctrl_panel - 1)
        compare(panel.x, plot.width + 1)
        win.hideTradingPanel = true
        verify(!panel.active)
        verify(!sep.visible)
        tryCompare(plot, "width", full)
    }

    function test_comboBesideDrawTool() {
        win = open()
        win.width = 1100
        win.height = 800
        const plot = ctl("plot")
        const s = win.scale_factor_soft
        tryVerify(function () { return plot.width > 700 })
        plot.chartRight = 70
        mouseClick(ctl("btnCombo"))
        const combo = ctl("loaderComboList")
        const draw = ctl("loaderDrawTool")
        verify(combo.item !== null)
        verify(!draw.active)
        compare(combo.x + combo.width, plot.width - 70 - 10 * s)
        compare(combo.y, 10 * s)
        tndata.chart.p_view_draw_tool = true
        verify(draw.item !== null)
        compare(draw.x + draw.width, plot.width - 70)
        compare(draw.y, 0)
        compare(combo.x + combo.width, draw.x - 10 * s)
        // Trading hides the multi chart and with it the list.
        win.setTrading(true)
        verify(!combo.active)
    }

    function drawPanel() {
        win = open()
        win.width = 1100
        win.height = 800
        win.requestActivate()
        tryVerify(function () { return win.active })
        tndata.chart.p_view_draw_tool = true
        const panel = ctl("loaderDrawTool").item
        verify(panel, "draw tool panel")
        tndata.chart.clearCalls()
        return panel
    }

    function panelCtl(panel, name) {
        const c = findChild(panel, name)
        verify(c, name)
        return c
    }

    function test_drawPanelNewChart() {
        const panel = drawPanel()
        const s = win.scale_factor_soft
        compare(panel.width, 5 * (16 * s + 4) + 5 * 4 * s)
        compare(panel.height, 4 * (16 * s + 4) + 4 * 4 * s)
        verify(Qt.colorEqual(panelCtl(panel, "btnDtLine").border.color, "green"))
        verify(!Qt.colorEqual(panelCtl(panel, "btnDtFibo").border.color, "green"))
        verify(Qt.colorEqual(panelCtl(panel, "btnDtcColor").color, "#FF8040"))
        mouseClick(panelCtl(panel, "btnDtRect"))
        compare(tndata.chart.p_DrawType, TnQmlType.DtRect)
        verify(Qt.colorEqual(panelCtl(panel, "btnDtRect").border.color, "green"))
        verify(!Qt.colorEqual(panelCtl(panel, "btnDtLine").border.color, "green"))
    }

    function test_drawPanelKeys_data() {
        return [
            { tag: "F: Fibonacci", key: Qt.Key_F, type: TnQmlType.DtFibo, call: "" },
            { tag: "T: text", key: Qt.Key_T, type: TnQmlType.DtText, call: "" },
            { tag: "O: property", key: Qt.Key_O, type: 0, call: "drawToolSetup(0)" },
            { tag: "Ins: duplicate", key: Qt.Key_Insert, type: 0, call: "drawToolSetup(3)" },
            { tag: "Del: delete one", key: Qt.Key_Delete, type: 0, call: "drawToolSetup(4)" }
        ]
    }

    function test_drawPanelKeys(data) {
        drawPanel()
        keyClick(data.key)
        compare(tndata.chart.p_DrawType, data.type)
        compare(calls("drawToolSetup"), data.call === "" ? [] : [data.call])
        // Hidden, the panel's letters do nothing.
        tndata.chart.p_view_draw_tool = false
        tndata.chart.p_DrawType = 0
        keyClick(data.key)
        compare(tndata.chart.p_DrawType, 0)
        compare(calls("drawToolSetup").length, data.call === "" ? 0 : 1)
    }

    function test_drawPanelLetterIntoField() {
        drawPanel()
        const field = ctl("symSelectField")
        field.forceActiveFocus()
        field.text = ""
        keyClick(Qt.Key_F)
        compare(field.text.toUpperCase(), "F")
        compare(tndata.chart.p_DrawType, 0)
    }

    function test_drawPanelCommands() {
        const panel = drawPanel()
        mouseClick(panelCtl(panel, "btnDtcDeleteAll"))
        mouseClick(panelCtl(panel, "btnDtcPenStyle"))
        mouseClick(panelCtl(panel, "btnDtcDuplicate"))
        compare(calls("drawToolSetup"), ["drawToolSetup(5)", "drawToolSetup(2)", "drawToolSetup(3)"])
        // The palette writes a chosen colour once and goes; Esc writes nothing.
        const palette = panelCtl(panel, "drawColorPalette")
        mouseClick(panelCtl(panel, "btnDtcColor"))
        verify(palette.active)
        tryVerify(function () { return palette.item && palette.item.opened })
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return !palette.active })
        compare(calls("p_DrawColor"), [])
        mouseClick(panelCtl(panel, "btnDtcColor"))
        tryVerify(function () { return palette.item && palette.item.opened })
        palette.item.accepted("#336699")
        tryVerify(function () { return !palette.active })
        compare(calls("p_DrawColor"), ["p_DrawColor(#336699)"])
        verify(Qt.colorEqual(panelCtl(panel, "btnDtcColor").color, "#336699"))
        compare(calls("drawToolSetup").length, 3)
        // The close image ends drawing mode and unloads the panel.
        mouseClick(panelCtl(panel, "imgDrawToolClose"))
        verify(!tndata.chart.p_view_draw_tool)
        verify(!ctl("loaderDrawTool").active)
    }

    function test_footer() {
        win = open()
        const snap = ctl("txtSnapshot")
        const sym = ctl("txtSymbol")
        sym.text = "E-mini S&P 500"
        verify(!snap.visible)
        compare(sym.x, 0)
        snap.text = "S: morning"
        verify(snap.visible)
        compare(sym.x, snap.width + 10 * win.scale_factor_footer_panel)
        verify(Qt.colorEqual(snap.color, "gray"))
        verify(sym.mapToItem(win.contentItem, 0, 0).y > ctl("plot").mapToItem(win.contentItem, 0, 0).y
               + ctl("plot").height - 1)
    }

    function test_tradingProperties() {
        win = open()
        win.updateTradingProperty()
        verify(win.tradingViewOk)
        verify(!win.tradingAutoCloseFail)
        verify(win.lHideBalance)
        verify(win.lHideOpenPL)
        compare(win.lPosFontSize, 20)
        verify(Qt.colorEqual(win.lPositionBuy, "#00ff00"))
        verify(Qt.colorEqual(win.lOrderSell, "#ff00ff"))
        verify(Qt.colorEqual(win.lChartBorderColor, "#505050"))
    }

    function test_placeOfWindow_data() {
        return [
            { tag: "new window", restored: false },
            { tag: "restored window", restored: true },
        ]
    }

    function test_placeOfWindow(data) {
        if (data.restored)
            tndata.chart.restoredGeometry = Qt.rect(37, 41, 1000, 650)
        win = open()
        if (data.restored) {
            compare(win.x, 37)
            compare(win.y, 41)
            compare(win.width, 1000)
            compare(win.height, 650)
        } else {
            compare(win.width, Math.trunc(900 * win.scale_factor))
            compare(win.height, Math.trunc(700 * win.scale_factor))
            compare(win.x, win.screen.virtualX + Math.trunc(win.screen.width / 2 - win.width / 2))
        }
    }

    // ---- The lists over the chart ----

    function openTradingLists(orders, trades, pos, slaves) {
        win = open()
        win.width = 1100
        win.height = 800
        win.updateTradingProperty()
        tndata.chart.setViewPanels(orders, trades, pos, slaves)
        win.setTrading(true)
        const plot = ctl("plot")
        tryVerify(function () { return plot.width > 700 && plot.lIsAllowOrderTrade })
        return plot
    }

    function listItem(loader) {
        tryVerify(function () { return ctl(loader).item !== null }, 2000, loader)
        return ctl(loader).item
    }

    function row(doc, list, i) {
        const view = findChild(doc, list)
        verify(view, list)
        tryVerify(function () { return view.itemAtIndex(i) !== null }, 2000, list + " row " + i)
        waitForRendering(win.contentItem)
        return view.itemAtIndex(i)
    }

    function cell(r, name) {
        const c = findChild(r, name)
        verify(c, name)
        return c
    }

    function test_ordersListRows() {
        const plot = openTradingLists(true, false, false, false)
        tndata.chart.addOrderRow(1, 3, "LIMIT", "99.50", "2L")
        tndata.chart.addOrderRow(0, 2, "STOP", "98.75", "1L")
        tndata.chart.addOrderRow(-1, 7, "TRADEOUT", "at 15.03.24 10:00", "")
        const doc = listItem("loaderOrdersList")
        compare(findChild(doc, "txtTitle").text, "Working Orders (3)")
        const s = win.scale_factor_soft
        compare(doc.width, 280 * s)
        const buy = row(doc, "listOrders", 0)
        compare(cell(buy, "cellType").text, "LIMIT")
        compare(cell(buy, "cellPrice").text, "99.50")
        compare(cell(buy, "cellSize").text, "2L")
        compare(cell(buy, "cellDate").text, "10:00:00")
        verify(Qt.colorEqual(cell(buy, "cellPrice").color, win.lOrderBuy))
        verify(Qt.colorEqual(cell(row(doc, "listOrders", 1), "cellType").color, "white"))
        // A timed trade-out: no size cell, its time across price and size.
        const out = row(doc, "listOrders", 2)
        compare(cell(out, "cellType").text, "TRADEOUT")
        verify(Qt.colorEqual(cell(out, "cellType").color, win.lOrderSell))
        verify(!cell(out, "cellSize").visible)
        compare(cell(out, "cellPrice").width, 77 * s + 55 * s)
        compare(cell(out, "cellPrice").text, "at 15.03.24 10:00")
        // Three rows that fit: three row heights, 2 and the title.
        compare(doc.height, 3 * buy.height + 2 + findChild(doc, "txtTitle").contentHeight)
        compare(buy.height, cell(buy, "cellType").implicitHeight)
        compare(cell(buy, "cellType").font.pixelSize, Math.trunc(plot.lFontSize))
        // A click cancels the row's order.
        tndata.chart.clearCalls()
        mouseClick(out)
        compare(calls("orderCancel"), ["orderCancel(2)"])
    }

    function test_ordersListStopsAtMaxHeight() {
        const plot = openTradingLists(true, false, false, false)
        for (let i = 0; i < 40; ++i)
            tndata.chart.addOrderRow(1, 3, "LIMIT", String(100 + i), "1L")
        const doc = listItem("loaderOrdersList")
        compare(findChild(doc, "txtTitle").text, "Working Orders (40)")
        tryVerify(function () { return doc.height === plot.lMaxHeight && doc.height > 200 })
        const view = findChild(doc, "listOrders")
        verify(view.contentHeight > view.height)
        compare(view.boundsBehavior, Flickable.StopAtBounds)
    }

    // A list the plot cannot hold whole shows whole rows: none is cut at the frame's bottom.
    function test_listsShowWholeRows_data() {
        return [
            { tag: "trades", loader: "loaderTradesList", list: "listTrades", flags: [false, true, false, false] },
            { tag: "positions", loader: "loaderPosList", list: "listPos", flags: [false, false, true, false] },
        ]
    }

    function test_listsShowWholeRows(data) {
        const plot = openTradingLists(data.flags[0], data.flags[1], data.flags[2], data.flags[3])
        tndata.chart.setRows("trades", 40)
        tntrading.setPosRows(40, "DEMO1001 PAPER")
        const doc = listItem(data.loader)
        const view = findChild(doc, data.list)
        tryVerify(function () { return view.count === 40 })
        const rowH = row(doc, data.list, 0).height
        const title = findChild(doc, "txtTitle").contentHeight
        verify(view.contentHeight > plot.lMaxHeight)
        verify(doc.height <= plot.lMaxHeight && doc.height > plot.lMaxHeight - rowH,
               doc.height + " of " + plot.lMaxHeight)
        const rows = (doc.height - title - 2) / rowH
        fuzzyCompare(rows, Math.round(rows), 0.001)
        verify(rows >= 3)
    }

    // An account name keeps the list's font size: elided where it is longer than its column.
    function test_posAccountFontSize_data() {
        return [
            { tag: "short name", name: "SIM7", cut: false },
            { tag: "demo account", name: "DEMO1001 PAPER", cut: true },
            { tag: "long name", name: "MASTER1002 PAPER PUB", cut: true },
        ]
    }

    function test_posAccountFontSize(data) {
        const plot = openTradingLists(false, false, true, false)
        tntrading.setPosRows(1, data.name)
        const r = row(listItem("loaderPosList"), "listPos", 0)
        const acc = cell(r, "cellAcc")
        compare(acc.text, data.name)
        compare(acc.fontInfo.pixelSize, Math.round(plot.lFontSize))
        compare(acc.fontInfo.pixelSize, cell(r, "cellSym").fontInfo.pixelSize)
        compare(acc.truncated, data.cut)
        verify(acc.contentWidth <= acc.width)
    }

    function test_posListHidesOpenPL() {
        openTradingLists(false, false, true, false)
        tntrading.setPosRows(2)
        const doc = listItem("loaderPosList")
        compare(findChild(doc, "txtTitle").text, "Open Positions (2)")
        compare(doc.width, 300 * win.scale_factor_soft)
        // The test's trading settings hide the open P/L.
        verify(win.lHideOpenPL)
        compare(cell(row(doc, "listPos", 0), "cellOpenPL").text, " ")
        compare(cell(row(doc, "listPos", 0), "cellOpenPL").width, 80 * win.scale_factor_soft)
        tndata.chart.clearCalls()
        mouseClick(row(doc, "listPos", 1))
        compare(calls("setAccSym").length, 1)
    }

    function test_tradesListClick() {
        openTradingLists(false, true, false, false)
        tndata.chart.setRows("trades", 2)
        const doc = listItem("loaderTradesList")
        compare(findChild(doc, "txtTitle").text, "Trades")
        tndata.chart.clearCalls()
        mouseClick(row(doc, "listTrades", 0))
        compare(calls("moveToTrade"), ["moveToTrade(0)"])
    }

    function test_slaveListRows() {
        openTradingLists(false, false, false, true)
        tndata.chart.setSlaveRows()
        const doc = listItem("loaderSlaveList")
        compare(findChild(doc, "txtTitle").text, "Slave Accounts")
        compare(doc.width, 250 * win.scale_factor_soft)
        // Copying, no position: "-" in white and the multiplier with "x".
        const a = row(doc, "listSlave", 0)
        compare(cell(a, "cellState").text, "On")
        verify(Qt.colorEqual(cell(a, "cellState").color, TnStyle.colorLime))
        compare(cell(a, "cellAcc").text, "Slave A")
        compare(cell(a, "cellOpenPL").text, "-")
        verify(Qt.colorEqual(cell(a, "cellOpenPL").color, "white"))
        compare(cell(a, "cellOpenPos").text, "0.5x")
        verify(Qt.colorEqual(cell(a, "cellOpenPos").color, "white"))
        // Off and short: the size in the short colour, the loss in red.
        const b = row(doc, "listSlave", 1)
        compare(cell(b, "cellState").text, "Off")
        verify(Qt.colorEqual(cell(b, "cellState").color, "red"))
        compare(cell(b, "cellOpenPos").text, "3")
        verify(Qt.colorEqual(cell(b, "cellOpenPos").color, win.lPositionSell))
        compare(cell(b, "cellOpenPL").text, "-$12.50")
        verify(Qt.colorEqual(cell(b, "cellOpenPL").color, "red"))
        // The state cell switches the copying; the rest of the row selects the account.
        tndata.chart.clearCalls()
        mouseClick(cell(a, "cellState"))
        compare(calls("setSlaveState"), ["setSlaveState(10,0,0.5)"])
        mouseClick(cell(b, "cellState"))
        compare(calls("setSlaveState"), ["setSlaveState(10,0,0.5)", "setSlaveState(11,1,2)"])
    }

    // A loss in red whichever minus sign the locale writes.
    function test_slaveLossColour_data() {
        return [
            { tag: "hyphen-minus", locale: "C", pos: -2, text: "-12.50", color: "red" },
            { tag: "minus sign under sv_SE", locale: "sv_SE", pos: -2, text: "\u221212.50", color: "red" },
            { tag: "profit", locale: "sv_SE", pos: 2, text: "12.50", color: TnStyle.colorLime },
            { tag: "no position", locale: "C", pos: 0, text: "", color: "white" },
        ]
    }

    function test_slaveLossColour(data) {
        tndata.setDefaultLocale(data.locale)
        openTradingLists(false, false, false, true)
        tndata.chart.setSlaveRow(data.pos, data.text)
        const r = row(listItem("loaderSlaveList"), "listSlave", 0)
        compare(cell(r, "cellOpenPL").text, data.pos === 0 ? "-" : data.text)
        verify(Qt.colorEqual(cell(r, "cellOpenPL").color, data.color),
               String(cell(r, "cellOpenPL").color))
    }
}
