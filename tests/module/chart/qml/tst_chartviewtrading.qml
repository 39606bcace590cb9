import QtQuick
import QtTest
import TnStyle 1.0

// Trading from the chart window with a recording controller: the account and order row, the
// account figures, the bracket switch, the hotkey actions, the trade panel and its bracket
// summary, and the window's trading minimum size.
TestCase {
    id: testCase
    name: "ChartViewTrading"
    when: windowShown

    property var win: null
    readonly property var ctrl: tndata.chart

    function open() {
        const component = Qt.createComponent("qrc:/qml/module/Chart.qml")
        verify(component.status === Component.Ready, component.errorString())
        const w = component.createObject(null, { objectName: "Chart_1" })
        verify(w)
        waitForRendering(w.contentItem)
        w.updateTradingProperty()
        w.updateHotkey()
        return w
    }

    function ctl(name) {
        const c = findChild(win, name)
        verify(c, name)
        return c
    }

    function activate() {
        win.requestActivate()
        tryVerify(function () { return win.active })
    }

    function panelItem(name) {
        const p = ctl("loaderTradePanel").item
        verify(p, "trade panel")
        const c = findChild(p, name)
        verify(c, name)
        return c
    }

    function tradingWin() {
        win = open()
        win.width = 1100
        win.height = 800
        win.setTrading(true)
        waitForRendering(win.contentItem)
        ctrl.clearCalls()
    }

    function init() {
        tndata.reset()
        tndata.resetHotkeys()
        ctrl.resetTrading()
        failOnWarning(/TypeError/)
    }

    function cleanup() {
        if (win)
            win.destroy()
        win = null
        tndata.resetHotkeys()
        wait(0)
    }

    // ---- account figures ----

    function test_accData_data() {
        return [
            { tag: "prop", live: true, prop: true, kind: "Pro", kindColor: TnStyle.colorTextOrange, balance: "1,000.00", loss: false, blocked: "0", blockedColor: "gray" },
            { tag: "live", live: true, prop: false, kind: "Live", kindColor: TnStyle.colorTextOrange, balance: "-5", loss: true, blocked: "0.00", blockedColor: "red" },
            { tag: "paper", live: false, prop: true, kind: "Sim", kindColor: "#4A4AFF", balance: "100000", loss: false, blocked: "15", blockedColor: "red" },
            { tag: "swedish minus", live: false, prop: false, kind: "Sim", kindColor: "#4A4AFF", balance: "\u22125", loss: true, blocked: "0", blockedColor: "gray", locale: "sv_SE" },
            { tag: "swedish profit", live: false, prop: false, kind: "Sim", kindColor: "#4A4AFF", balance: "5", loss: false, blocked: "0", blockedColor: "gray", locale: "sv_SE" },
        ]
    }

    function test_accData(data) {
        if (data.locale)
            tndata.setDefaultLocale(data.locale)
        ctrl.setTradingBool("HideBalance", false)
        tradingWin()
        win.updateTradingProperty()
        win.setAccData(data.live, data.balance, data.blocked, "2.50", data.prop)
        compare(ctl("txtIsLiveAcc").text, data.kind)
        verify(Qt.colorEqual(ctl("txtIsLiveAcc").color, data.kindColor))
        compare(ctl("txtAccBalance").text, data.balance)
        verify(Qt.colorEqual(ctl("txtAccBalance").color, data.loss ? win.lNegativePL : win.lPositivePL))
        compare(ctl("txtAccBlocked").text, data.blocked)
        verify(Qt.colorEqual(ctl("txtAccBlocked").color, data.blockedColor))
        compare(ctl("txtAccFee").text, "2.50")
        verify(Qt.colorEqual(ctl("txtAccFee").color, TnStyle.colorSilver))
        win.setPosData(data.balance)
        verify(Qt.colorEqual(ctl("txtClosePL").color, data.loss ? win.lNegativePL : win.lPositivePL))
    }

    function test_hideFigures_data() {
        // shown: kind, balance, blocked, fee, close P&L
        return [
            { tag: "none hidden", balance: false, closePL: false, shown: [1, 1, 1, 1, 1] },
            { tag: "balance hidden", balance: true, closePL: false, shown: [1, 0, 0, 1, 1] },
            { tag: "close P&L hidden", balance: false, closePL: true, shown: [1, 1, 1, 0, 0] },
            { tag: "both hidden", balance: true, closePL: true, shown: [1, 0, 0, 0, 0] },
        ]
    }

    function test_hideFigures(data) {
        ctrl.setTradingBool("HideBalance", data.balance)
        ctrl.setTradingBool("HideClosePL", data.closePL)
        tradingWin()
        win.updateTradingProperty()
        win.setAccData(false, "100.00", "0", "1.25", false)
        win.setPosData("-3.50")
        const figures = ["txtIsLiveAcc", "txtAccBalance", "txtAccBlocked", "txtAccFee", "txtClosePL"]
        const labels = { txtAccBlocked: ["cptAccBlocked", "Blocked:"], txtAccFee: ["cptAccFee", "Fee:"],
                         txtClosePL: ["cptClosePL", "Close P&L"] }
        for (let i = 0; i < figures.length; ++i) {
            compare(ctl(figures[i]).visible, !!data.shown[i], figures[i])
            const label = labels[figures[i]]
            if (label) {
                compare(ctl(label[0]).text, label[1])
                compare(ctl(label[0]).visible, !!data.shown[i], label[0])
            }
        }
        verify(ctl("txtBracket").visible)
        verify(ctl("bntBracketState").visible)
        // An empty figure hides itself and its label.
        win.setPosData("")
        verify(!ctl("txtClosePL").visible)
        verify(!ctl("cptClosePL").visible)
        win.clearAccData()
        for (const f of figures)
            verify(!ctl(f).visible, f)
        compare(ctl("txtIsLiveAcc").text, "")
        compare(ctl("txtClosePL").text, "")
    }

    function test_rowsFollowTrading() {
        win = open()
        const names = ["accPanelSeparator", "accPanelItem", "accDataSeparator", "itemAccData"]
        for (const n of names)
            verify(!ctl(n).visible, n)
        win.setTrading(true)
        for (const n of names)
            verify(ctl(n).visible, n)
        const s = win.scale_factor_ctrl_panel
        tryCompare(ctl("accPanelItem"), "height", ctl("symSelect").contentHeight + 4 * s)
        tryCompare(ctl("itemAccData"), "height", 24 * s)
        compare(ctl("cbAccount").placeholderText, "Account")
        compare(ctl("cbAccount").currentIndex, -1)
        compare(ctl("spLots").value, 1)
        compare(ctl("cbTIF").currentText, "Day")
        compare(ctl("cbTIF").currentId, 1)
        compare(ctl("bntBracketState").text, "Off")
        verify(Qt.colorEqual(ctl("bntBracketState").contentItem.color, "red"))
        // The controls keep their values while trading is off.
        ctl("spLots").value = 7
        ctl("cbTIF").setVal(2)
        win.setTrading(false)
        verify(!ctl("accPanelItem").visible)
        win.setTrading(true)
        compare(ctl("spLots").value, 7)
        compare(ctl("cbTIF").currentText, "GTC")
    }

    function test_closePLEndsAtThePanel() {
        tradingWin()
        win.setPosData("12.00")
        const row = ctl("txtClosePL").parent
        const panel = ctl("loaderTradePanel")
        tryVerify(function () { return panel.width > 0 })
        waitForRendering(win.contentItem)
        const pl = ctl("txtClosePL")
        fuzzyCompare(pl.x + pl.width, row.width - panel.width, 1.5)
        const btn = ctl("bntBracketState")
        fuzzyCompare(btn.x + btn.width, row.width, 1)
        // Without the panel the label and the switch stand at the right end.
        win.hideTradingPanel = true
        waitForRendering(win.contentItem)
        fuzzyCompare(btn.x + btn.width, row.width, 1)
        compare(ctl("bracketGap").width, 0)
    }

    // ---- account choice, replay ----

    function test_accountChoice() {
        win = open()
        ctrl.clearCalls()
        const cb = ctl("cbAccount")
        cb.setVal(1002)
        compare(ctrl.calls, ["onSelectAccount(1002)"])
        compare(win.accIdFilter, 0)
        ctrl.clearCalls()
        cb.setVal(1002)
        compare(ctrl.calls, [])
        win.setTrading(true)
        compare(win.accIdFilter, 1002)
        ctrl.clearCalls()
        cb.setVal(1001)
        compare(win.accIdFilter, 1001)
        compare(ctrl.calls, ["onSelectAccount(1001)"])
    }

    function test_replaySwitch() {
        win = open()
        ctl("cbAccount").setVal(1001)
        win.setTrading(true)
        const rect = ctl("rectReplayAcc")
        verify(!rect.visible)
        verify(ctl("cbAccount").visible)
        compare(win.posModel, tntrading.p_PosModel)
        win.simulator = true
        verify(rect.visible)
        verify(!ctl("cbAccount").visible)
        compare(win.accIdFilter, 0)
        compare(ctl("txtReplayAcc").text, "Replay")
        tryCompare(rect, "width", 200 * win.scale_factor_ctrl_panel)
        // No replay engine: no positions at all, never the live ones.
        compare(win.posModel, null)
        win.simulator = false
        verify(!rect.visible)
        verify(ctl("cbAccount").visible)
        compare(win.accIdFilter, 1001)
        compare(win.posModel, tntrading.p_PosModel)
        // Replay without trading keeps the selector.
        win.setTrading(false)
        win.simulator = true
        verify(!rect.visible)
        compare(win.accIdFilter, 0)
    }

    // ---- bracket switch ----

    function test_bracketSwitch() {
        tradingWin()
        const btn = ctl("bntBracketState")
        ctrl.setBracket({ state: 1 })
        win.updateBracket()
        compare(btn.text, "On")
        verify(Qt.colorEqual(btn.contentItem.color, TnStyle.colorLime))
        mouseClick(btn)
        compare(ctrl.calls, ["setBracketState(0)"])
        // Only the controller's answer changes it.
        compare(btn.text, "On")
        ctrl.setBracket({ state: 0 })
        win.updateBracket()
        compare(btn.text, "Off")
        mouseClick(btn)
        compare(ctrl.calls, ["setBracketState(0)", "setBracketState(1)"])
        compare(btn.text, "Off")
    }

    // ---- hotkeys and actions ----

    function test_actions_data() {
        return [
            { tag: "buy market", act: "actMktBuy", calls: ["marketOrder(1,4)"] },
            { tag: "sell market", act: "actMktSell", calls: ["marketOrder(-1,4)"] },
            { tag: "cancel all", act: "actCancelAll", calls: ["cancelAll()"] },
            { tag: "trade out", act: "actTradeOut", calls: ["tradeOut()"] },
            { tag: "trade out all", act: "actTradeOutAll", calls: ["tradeOutAll()"] },
            { tag: "contract spec", act: "actContrSpec", calls: ["setupMenuProc(contr_spec,)"] },
            { tag: "hide POC", act: "actHidePOC", calls: ["setupMenuProc(hide_poc,hide_menu)"] },
            { tag: "VWAP", act: "actVWAP", calls: ["setupMenuProc(module_vwap,studies)"] },
            { tag: "big trade", act: "actBizEdoru", calls: ["setupMenuProc(maxTrade,limit_cluster)"] },
            { tag: "heatmap", act: "actHeatmap", calls: ["heatmapSwich()"] },
            { tag: "trading panels", act: "actTradingPanelsSH", calls: ["setupMenuProc(sh_all,trading_panels)"] },
            { tag: "copy line", act: "actCopyLine", calls: ["setupMenuProc(copy,user_line)"] },
            { tag: "best bid", act: "actBuyBestBid", calls: ["contextMenuProc(buy_best_bid,)"] },
            { tag: "best ask", act: "actSellBestAsk", calls: ["contextMenuProc(sell_best_ask,)"] },
            { tag: "breakeven", act: "actBreakeven", calls: ["contextMenuProc(breakeven,)"] },
            { tag: "brackets on", act: "actBracketOn", calls: ["setBracketState(1)"] },
            { tag: "brackets off", act: "actBracketOff", calls: ["setBracketState(0)"] },
            { tag: "tick x2", act: "actIncTick2", calls: ["setTickSizeX(2)"] },
            { tag: "tick /2", act: "actDecTick2", calls: ["setTickSizeX(-2)"] },
            { tag: "tick x10", act: "actIncTick10", calls: ["setTickSizeX(10)"] },
            { tag: "tick /10", act: "actDecTick10", calls: ["setTickSizeX(-10)"] },
            { tag: "trading mode", act: "actTradingMode", calls: ["setTrading(false)"] },
            { tag: "auto sell", act: "actAutoSell", calls: [], mode: -1 },
            { tag: "buy trigger", act: "actTriggerBuy", calls: [], mode: 2 },
            { tag: "sell trigger", act: "actTriggerSell", calls: [], mode: -2 },
        ]
    }

    function test_actions(data) {
        tradingWin()
        ctl("spLots").value = 4
        ctl(data.act).trigger()
        compare(ctrl.calls, data.calls)
        if (data.mode !== undefined)
            compare(win.autoOrderMode, data.mode)
    }

    function test_userLineAlertAndDrawTool() {
        win = open()
        ctrl.clearCalls()
        ctl("actUserLineAlert").trigger()
        compare(ctl("cbLine").currentText, "Alert")
        ctl("actUserLineAlert").trigger()
        compare(ctl("cbLine").currentText, "Line")
        compare(ctrl.calls, ["setLineType(1)", "setLineType(0)"])
        verify(!ctrl.p_view_draw_tool)
        ctl("actDrawTool").trigger()
        verify(ctrl.p_view_draw_tool)
        ctl("actDrawTool").trigger()
        verify(!ctrl.p_view_draw_tool)
    }

    function test_updateHotkey() {
        tndata.setHotkey("AutoSell", "Alt+S")
        tndata.setHotkey("BuyMarket", "")
        tndata.setHotkey("IncTick10", "Ctrl+Shift+U")
        win = open()
        compare(ctl("actMktBuy").shortcut, "")
        compare(ctl("actMktSell").shortcut, "Ctrl+S")
        compare(ctl("actTradingMode").shortcut, "Ctrl+T")
        compare(ctl("actHidePOC").shortcut, "")
        compare(ctl("spLots").incShortcut, "+")
        compare(ctl("spLots").decShortcut, "-")
        verify(!ctl("loaderTradePanel").active)
        // The mode changes with the panel unloaded; the panel shows it once loaded.
        activate()
        keyClick(Qt.Key_S, Qt.AltModifier)
        compare(win.autoOrderMode, -1)
        keyClick(Qt.Key_U, Qt.ControlModifier | Qt.ShiftModifier)
        compare(ctrl.calls.filter(function (c) { return c.startsWith("setTickSizeX") }), ["setTickSizeX(10)"])
        win.setTrading(true)
        verify(Qt.colorEqual(panelItem("btnAutoSell").backColor, "red"))
        verify(Qt.colorEqual(panelItem("btnAutoBuy").backColor, "white"))
        compare(panelItem("btnMktBuy").toolTipText, "")
        compare(panelItem("btnAutoSell").toolTipText, "Alt+S")
        // A hotkey change reaches the tooltip at the next updateHotkey.
        tndata.setHotkey("BuyMarket", "Ctrl+M")
        win.updateHotkey()
        compare(panelItem("btnMktBuy").toolTipText, "Ctrl+M")
    }

    function test_orderSizeKeys() {
        tradingWin()
        activate()
        const lots = ctl("spLots")
        lots.value = 99999998
        keyClick(Qt.Key_Plus)
        keyClick(Qt.Key_Plus)
        compare(lots.value, 99999999)
        lots.value = 2
        keyClick(Qt.Key_Minus)
        keyClick(Qt.Key_Minus)
        compare(lots.value, 1)
        lots.value = 3
        keyClick(Qt.Key_B, Qt.ControlModifier)
        compare(ctrl.calls, ["marketOrder(1,3)"])
    }

    // ---- trade panel ----

    function test_panelButtons() {
        tradingWin()
        ctl("spLots").value = 2
        const s = win.scale_factor_ctrl_panel
        const names = ["btnMktBuy", "btnMktSell", "btnCancelAll", "btnTradeOut", "btnTradeOutAll"]
        for (const n of names)
            mouseClick(panelItem(n))
        compare(ctrl.calls.filter(function (c) { return !c.startsWith("setPreviewOrderParam") }),
                ["marketOrder(1,2)", "marketOrder(-1,2)", "cancelAll()", "tradeOut()", "tradeOutAll()"])
        const tips = ["Ctrl+B", "Ctrl+S", "Alt+C", "Alt+T", "Alt+A"]
        for (let i = 0; i < names.length; ++i)
            compare(panelItem(names[i]).toolTipText, tips[i], names[i])
        compare(panelItem("btnMktBuy").text, "BUY\nMARKET")
        compare(panelItem("btnTradeOutAll").width, 60 * s)
        compare(panelItem("btnTradeOutAll").height, 60 * s)
    }

    function test_panelModes_data() {
        // backgrounds of auto buy, auto sell, buy trigger, sell trigger
        return [
            { tag: "auto buy", btn: "btnAutoBuy", mode: 1, back: [TnStyle.colorLime, "white", "#4A4AFF", "#4A4AFF"] },
            { tag: "auto sell", btn: "btnAutoSell", mode: -1, back: ["white", "red", "#4A4AFF", "#4A4AFF"] },
            { tag: "buy trigger", btn: "btnTriggerBuy", mode: 2, back: ["white", "white", TnStyle.colorLime, "#4A4AFF"] },
            { tag: "sell trigger", btn: "btnTriggerSell", mode: -2, back: ["white", "white", "#4A4AFF", "red"] },
        ]
    }

    function test_panelModes(data) {
        tradingWin()
        compare(win.autoOrderMode, 1)
        if (data.mode !== 1)
            mouseClick(panelItem(data.btn))
        compare(win.autoOrderMode, data.mode)
        compare(ctrl.calls.filter(function (c) { return !c.startsWith("setPreviewOrderParam") }), [])
        const btns = ["btnAutoBuy", "btnAutoSell", "btnTriggerBuy", "btnTriggerSell"]
        for (let i = 0; i < 4; ++i) {
            const b = panelItem(btns[i])
            verify(Qt.colorEqual(b.backColor, data.back[i]), btns[i])
            verify(Qt.colorEqual(b.borderColor, data.back[i]), btns[i])
        }
        verify(Qt.colorEqual(panelItem("btnTriggerBuy").textColor, data.mode === 2 ? "black" : "white"))
        verify(Qt.colorEqual(panelItem("btnTriggerSell").textColor, data.mode === -2 ? "black" : "white"))
    }

    function test_previewOnHover() {
        tradingWin()
        const buy = panelItem("btnMktBuy")
        const sell = panelItem("btnMktSell")
        const plot = ctl("plot")
        mouseMove(buy, buy.width / 2, buy.height / 2)
        tryCompare(buy, "containsMouse", true)
        mouseMove(plot, 10, 10)
        tryCompare(buy, "containsMouse", false)
        mouseMove(sell, sell.width / 2, sell.height / 2)
        tryCompare(sell, "containsMouse", true)
        mouseMove(plot, 10, 10)
        tryCompare(sell, "containsMouse", false)
        compare(ctrl.calls, ["setPreviewOrderParam(1,true)", "setPreviewOrderParam(1,false)",
                             "setPreviewOrderParam(-1,true)", "setPreviewOrderParam(-1,false)"])
    }

    function test_bracketSummary_data() {
        // values: T/P, S/L, T/S, T/S Target, Cancel
        return [
            { tag: "percent", b: { unit: 2, tp: 150 }, texts: ["2", "-", "-", "-", "-"] },
            { tag: "take profits", b: { tp: 20, tp2: 0, tp3: 40 }, texts: ["20/40", "-", "-", "-", "-"] },
            { tag: "no trailing stop", b: { ts: 0, tsOn: 1, tsTarget: 30 }, texts: ["-", "-", "-", "-", "-"] },
            { tag: "trailing target", b: { ts: 8, tsOn: 1, tsTarget: -4, sl: 10, sl2: 15 }, texts: ["-", "10/15", "8", "-4", "-"] },
            { tag: "target off", b: { ts: 8, tsOn: 0, tsTarget: 30, cancel: 1 }, texts: ["-", "-", "8", "-", "S/L"] },
            { tag: "cancel tp", b: { cancel: 2 }, texts: ["-", "-", "-", "-", "T/P"] },
            { tag: "cancel either", b: { cancel: 3 }, texts: ["-", "-", "-", "-", "S/L+T/P"] },
        ]
    }

    function test_bracketSummary(data) {
        ctrl.setBracket(data.b)
        tradingWin()
        // Off: the numbers shown, all gray.
        verify(!win.bracketState)
        for (let i = 0; i < 5; ++i) {
            compare(panelItem("valBracket" + i).text, data.texts[i], "value " + i)
            verify(Qt.colorEqual(panelItem("valBracket" + i).color, "gray"), "value " + i)
            verify(Qt.colorEqual(panelItem("cptBracket" + i).color, "gray"), "caption " + i)
        }
        ctrl.setBracket(Object.assign({ state: 1 }, data.b))
        win.updateBracket()
        verify(win.bracketState)
        const on = [TnStyle.colorLime, "red", TnStyle.colorLime, TnStyle.colorLime, "white"]
        for (let i = 0; i < 5; ++i) {
            compare(panelItem("valBracket" + i).text, data.texts[i], "value " + i)
            verify(Qt.colorEqual(panelItem("valBracket" + i).color, on[i]), "value " + i)
            verify(Qt.colorEqual(panelItem("cptBracket" + i).color, "white"), "caption " + i)
        }
        const captions = ["T/P", "S/L", "T/S", "T/S Target", "Cancel"]
        for (let i = 0; i < 5; ++i)
            compare(panelItem("cptBracket" + i).text, captions[i])
        mouseClick(panelItem("itemBracket"))
        compare(ctrl.calls, ["setupBrackets()"])
    }

    function test_panelStartsWithTheBracket() {
        ctrl.setBracket({ state: 1, tp: 12 })
        win = open()
        win.updateBracket()
        verify(win.bracketState)
        win.setTrading(true)
        compare(panelItem("valBracket0").text, "12")
        verify(Qt.colorEqual(panelItem("valBracket0").color, TnStyle.colorLime))
    }

    // ---- heights ----

    function test_triggerRowAndHeights() {
        tradingWin()
        const sf = win.scale_factor
        const s = win.scale_factor_ctrl_panel
        const p = ctl("loaderTradePanel").item
        const height = p.realHeight
        compare(height, 5 * 60 * s + 80 * s + 6 * 6 * s)
        const summaryY = panelItem("itemBracket").y
        verify(panelItem("rowTrigger").visible)
        ctrl.setTradingBool("HideTriggerButtons", true)
        win.updateTradingProperty()
        verify(!panelItem("rowTrigger").visible)
        tryVerify(function () { return panelItem("itemBracket").y < summaryY })
        compare(p.realHeight, height)

        const rows = 24 * s + ctl("symSelect").contentHeight + 4 * s
        const base = win.topPanelBottom + rows + 50 * sf + ctl("ctrlPanelItem").panelHeight
        win.setMinWinSize(false)
        compare(win.minimumHeight, Math.ceil(base + height))
        compare(win.minimumWidth, Math.ceil(500 * sf + ctl("loaderTradePanel").panelWidth))
        win.hideTradingPanel = true
        compare(win.minimumHeight, Math.ceil(base + 100 * sf))
        compare(win.minimumWidth, Math.ceil(500 * sf))
        // Shown again: the loaded panel counts again.
        win.hideTradingPanel = false
        compare(win.minimumHeight, Math.ceil(base + height))
    }

    function test_smallWindowKeepsTheTradeOuts_data() {
        return [
            { tag: "1100 by 800", w: 1100, h: 800, hideTrigger: false, trigger: true, summary: true },
            { tag: "800 by 600", w: 800, h: 600, hideTrigger: false, trigger: false, summary: true },
            { tag: "800 by 600, no trigger row", w: 800, h: 600, hideTrigger: true, trigger: false, summary: true },
            { tag: "800 by 450", w: 800, h: 450, hideTrigger: false, trigger: false, summary: false }
        ]
    }

    // Whatever height the window gets, the trade-out buttons stay whole inside the panel and
    // nothing in the panel lies over anything else: parts that do not fit give way.
    function test_smallWindowKeepsTheTradeOuts(data) {
        tradingWin()
        ctrl.setTradingBool("HideTriggerButtons", data.hideTrigger)
        win.updateTradingProperty()
        win.width = data.w
        win.height = data.h
        waitForRendering(win.contentItem)
        const p = ctl("loaderTradePanel").item
        compare(panelItem("rowTrigger").visible, data.trigger)
        compare(panelItem("itemBracket").visible, data.summary)
        const box = function (name) {
            const it = panelItem(name)
            return it.mapToItem(p, 0, 0, it.width, it.height)
        }
        const shown = ["btnAutoBuy", "btnMktBuy", "btnTriggerBuy", "itemBracket", "btnCancelAll",
                       "btnTradeOutAll"].filter(function (n) {
            const it = panelItem(n)
            return it.visible && (!it.parent || it.parent.visible)
        })
        for (const name of ["btnMktBuy", "btnCancelAll", "btnTradeOut", "btnTradeOutAll"]) {
            const r = box(name)
            verify(r.y >= 0 && r.y + r.height <= p.height + 0.5, name + " at " + r.y + " of " + p.height)
        }
        // Top to bottom without overlaps; the bracket's last line inside its box.
        for (let i = 1; i < shown.length; ++i) {
            const above = box(shown[i - 1])
            verify(above.y + above.height <= box(shown[i]).y + 0.5, shown[i - 1] + " over " + shown[i])
        }
        if (data.summary) {
            const last = box("cptBracket4")
            const b = box("itemBracket")
            verify(last.y + last.height <= b.y + b.height + 0.5, "Cancel line at " + (last.y + last.height)
                   + " below " + (b.y + b.height))
        }
    }

    // ---- position data ----

    function test_posDataAndSizeCoeff() {
        tradingWin()
        const lots = ctl("spLots")
        win.posSizeCoeff = 0.01
        compare(lots.posSizeCoeff, 0.01)
        lots.value = 3
        win.setPosData("7.00")
        verify(lots.captionText !== "")
        verify(Qt.colorEqual(ctl("txtClosePL").color, win.lPositivePL))
        win.clearPosData()
        compare(win.posSizeCoeff, 1)
        compare(ctl("txtClosePL").text, "")
    }

    // ---- bracket dialog ----

    function test_bracketDialogOverTheChart() {
        tradingWin()
        ctrl.setBracket({ state: 1, unit: 2, tp: 250 })
        win.bracketDialogShow(1)
        const dlg = findChild(win, "BracketDialog")
        verify(dlg)
        compare(win.dialogRunCount, 1)
        compare(findChild(dlg, "cbUnit").currentText, "Price,%")
        compare(findChild(dlg, "spTP1").value, 3)
        findChild(dlg, "btnClose").clicked()
        tryCompare(win, "dialogRunCount", 0)
    }
}
