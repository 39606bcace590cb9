import QtQuick
import QtTest
import TradingDoMModelTypes 1.0

// The DoM window document with a recording controller over a real ladder model: the
// hotkey actions and the lock, the button row's widths, the account and position texts,
// the settings, the ladder's mouse table, centring and cell look, and the trade panel.
TestCase {
    id: testCase
    name: "DoMView"
    when: windowShown

    property var win: null
    readonly property var ctrl: tndata.ctrl

    function open(props) {
        const component = Qt.createComponent("qrc:/qml/module/TradingDoM.qml")
        verify(component.status === Component.Ready, component.errorString())
        const p = props || {}
        p.objectName = "TradingDoM_1"
        const w = component.createObject(null, p)
        verify(w)
        w.show()
        waitForRendering(w.contentItem)
        return w
    }

    function init() {
        tndata.resetCalls()
        ctrl.fillRows(60)
        ctrl.setBracket({})
        ctrl.reset()
    }

    function cleanup() {
        if (win)
            win.destroy()
        win = null
    }

    function item(name) {
        const found = findChild(win, name)
        verify(found, name)
        return found
    }

    function table() {
        return item("tvHeader").grid
    }

    function ladder() {
        return item("ladder")
    }

    // A cell of the painted ladder once it is in view: its place in the ladder and its look,
    // read from the ladder each time a property is asked for.
    function cellAt(row, col) {
        const lad = ladder()
        tryVerify(function () { return lad.cellRect(row, col).width > 0 },
                  3000, "cell " + row + "," + col)
        const look = function () { return lad.cellLook(row, col) }
        return {
            item: lad,
            get x() { return lad.cellRect(row, col).x },
            get y() { return lad.cellRect(row, col).y },
            get width() { return lad.cellRect(row, col).width },
            get height() { return lad.cellRect(row, col).height },
            get color() { return look().back },
            get border() {
                const l = look()
                return { width: l.borderWidth, color: l.border }
            }
        }
    }

    function textAt(row, col) {
        cellAt(row, col)
        const look = function () { return ladder().cellLook(row, col) }
        return {
            get text() { return look().text },
            get color() { return look().textColor },
            get horizontalAlignment() { return look().horizontalAlignment },
            get textFormat() { return look().textFormat }
        }
    }

    function barAt(row, col) {
        cellAt(row, col)
        const look = function () { return ladder().cellLook(row, col) }
        return {
            get visible() { return look().bar },
            get color() { return look().barColor },
            get width() { return look().barWidth },
            get anchors() { return { topMargin: look().barY } }
        }
    }

    function markerAt(row, col) {
        cellAt(row, col)
        const look = function () { return ladder().cellLook(row, col) }
        return {
            get visible() { return look().marker },
            get color() { return look().markerColor },
            get width() { return look().markerWidth },
            get height() { return look().markerHeight }
        }
    }

    function hoverCell(cell) {
        mouseMove(cell.item, cell.x + cell.width / 2, cell.y + cell.height / 2)
    }

    function clickCell(cell, button) {
        mouseClick(cell.item, cell.x + cell.width / 2, cell.y + cell.height / 2,
                   button === undefined ? Qt.LeftButton : button)
    }

    function openReady(props) {
        win = open(props)
        win.updateHotkey()
        ctrl.reset()
    }

    function activate() {
        win.requestActivate()
        tryVerify(function () { return win.active })
    }

    // ---- hotkey actions ----

    function test_marketBuyHotkeyAndLock() {
        openReady()
        activate()
        item("spLots").value = 3
        keyClick(Qt.Key_B, Qt.ControlModifier)
        compare(ctrl.calls, ["marketOrder(1,3)"])
        keyClick(Qt.Key_K, Qt.ControlModifier)
        verify(win.locked)
        compare(ctrl.calls, ["marketOrder(1,3)", "setLockTrade(true)"])
        keyClick(Qt.Key_B, Qt.ControlModifier)
        keyClick(Qt.Key_S, Qt.ControlModifier)
        compare(ctrl.calls, ["marketOrder(1,3)", "setLockTrade(true)"])
    }

    function test_actions_data() {
        return [
            { tag: "sell", act: "actMktSell", locked: false, calls: ["marketOrder(-1,1)"] },
            { tag: "sell locked", act: "actMktSell", locked: true, calls: [] },
            { tag: "cancel all", act: "actCancelAll", locked: false, calls: ["cancelAll()"] },
            { tag: "cancel all locked", act: "actCancelAll", locked: true, calls: [] },
            { tag: "trade out", act: "actTradeOut", locked: false, calls: ["tradeOut()"] },
            { tag: "trade out locked", act: "actTradeOut", locked: true, calls: [] },
            { tag: "trade out all", act: "actTradeOutAll", locked: false, calls: ["tradeOutAll()"] },
            { tag: "trade out all locked", act: "actTradeOutAll", locked: true, calls: [] },
            { tag: "best bid", act: "actBuyBestBid", locked: false, calls: ["contextMenuProc(buy_best_bid,)"] },
            { tag: "best bid locked", act: "actBuyBestBid", locked: true, calls: [] },
            { tag: "best ask", act: "actSellBestAsk", locked: false, calls: ["contextMenuProc(sell_best_ask,)"] },
            { tag: "best ask locked", act: "actSellBestAsk", locked: true, calls: [] },
            { tag: "breakeven", act: "actBreakeven", locked: false, calls: ["contextMenuProc(breakeven,)"] },
            { tag: "breakeven locked", act: "actBreakeven", locked: true, calls: [] },
            { tag: "contract spec locked", act: "actContrSpec", locked: true, calls: ["setupMenuProc(contr_spec,)"] },
            { tag: "bracket on locked", act: "actBracketOn", locked: true, calls: ["setBracketState(1)"] },
            { tag: "bracket off", act: "actBracketOff", locked: false, calls: ["setBracketState(0)"] },
            { tag: "tick x2", act: "actIncTick2", locked: false, calls: ["setTickSizeX(2)"] },
            { tag: "tick /2 locked", act: "actDecTick2", locked: true, calls: ["setTickSizeX(-2)"] },
            { tag: "tick x10", act: "actIncTick10", locked: false, calls: ["setTickSizeX(10)"] },
            { tag: "tick /10", act: "actDecTick10", locked: false, calls: ["setTickSizeX(-10)"] },
        ]
    }

    function test_actions(data) {
        openReady()
        item("btnLockTrade").isChecked = data.locked
        item(data.act).trigger()
        compare(ctrl.calls, data.calls)
    }

    function test_orderSizeKeysStopAtTheLimits() {
        openReady()
        activate()
        const lots = item("spLots")
        lots.value = 99999998
        keyClick(Qt.Key_Plus)
        keyClick(Qt.Key_Plus)
        compare(lots.value, 99999999)
        lots.value = 2
        keyClick(Qt.Key_Minus)
        keyClick(Qt.Key_Minus)
        compare(lots.value, 1)
        compare(item("txtLots").text, "1")
    }

    function test_hotkeysAndTooltips() {
        tndata.setHotkey("IncTick2", "Ctrl+Shift+U")
        openReady()
        activate()
        keyClick(Qt.Key_U, Qt.ControlModifier | Qt.ShiftModifier)
        compare(ctrl.calls, ["setTickSizeX(2)"])
        compare(item("btnCenter").toolTipText, "Alt+R")
        compare(item("btnLockTrade").toolTipText, "Ctrl+K")
        // No default key: no shortcut at all.
        compare(item("actSellBestAsk").shortcut, "")
    }

    function test_buttonRow() {
        openReady()
        mouseClick(item("btnAddBracket"))
        mouseClick(item("btnAutoCenter"))
        compare(ctrl.calls, ["addBrackets()", "setAutoCenter(false)"])
        verify(!item("btnAutoCenter").isChecked)
        verify(!item("btnLockTrade").isChecked)
    }

    // ---- button widths ----

    // At most 660 f + 2 px wide the short texts, one pixel more the full ones.
    function test_buttonTexts() {
        openReady()
        // The control panel and the 21 columns are wider than that: the window stops at
        // their width. Without them it can be made as narrow.
        win.hideCtrlPanel = true
        for (let c = 8; c < 21; ++c)
            ctrl.setColWidth(c, 0)
        win.tableForceLayout()
        const f = item("btnAddBracket").realScaleFactor
        const names = ["btnAddBracket", "btnCenter", "btnLockTrade", "btnAutoCenter", "btnSetup", "btnApply"]
        const steps = [
            { extra: 0, full: false, texts: ["AB", "C", "LT", "AC", "s", "A"] },
            { extra: 1, full: true, texts: ["Add Bracket", "Center", "Lock Trade", "Auto Center", "setup", "Apply"] },
        ]
        for (const step of steps) {
            win.width = Math.floor(660 * f + 2) + step.extra
            tryCompare(win, "lBtnFull", step.full)
            compare(item("btnAddBracket").realScaleFactor, f)
            for (let i = 0; i < names.length; ++i)
                compare(item(names[i]).btnText, step.texts[i], names[i])
        }
    }

    // ---- account line and position ----

    // At the default width, with a futures contract box and the tick size's step shown, the
    // account box takes the row's spare room up to its name's width; the controls right of
    // it keep their widths and stay within the row.
    function test_accountName_data() {
        return [
            { tag: "short name", id: 1001, name: "Paper 1001", cut: false },
            { tag: "paper account's name", id: 1003, name: "DEMO1001 PAPER", cut: false },
            { tag: "name longer than the spare room", id: 1004,
              name: "DEMO1001 PAPER TRADING ACCOUNT OF THE FIRST DESK", cut: true },
        ]
    }

    function test_accountName(data) {
        openReady()
        const account = item("cbAccount")
        item("symContract").visible = true
        item("tickSize").sizeTxt = "0.25"
        account.setVal(data.id)
        const shown = findChild(account, "comboShown")
        compare(shown.text, data.name)
        waitForRendering(shown)
        tryCompare(shown, "truncated", data.cut)
        // Laid out to whole pixels.
        verify(account.width >= Math.floor(200 * win.scf), "account box " + account.width)
        const row = item("ctrlPanelItem")
        const tif = item("cbTIF")
        compare(tif.width, 90 * win.scf)
        verify(tif.x + tif.width <= row.width + 0.01, "TIF box ends at " + (tif.x + tif.width))
        compare(item("symSelect").width, 160 * win.scf)
        compare(item("symContract").width, 115 * win.scf)
        for (const name of ["tickSize", "spLots"])
            compare(item(name).width, item(name).implicitWidth, name)
    }

    function test_accData_data() {
        return [
            { tag: "partner", live: true, partner: true, kind: "Pro", balance: "1,000.00", neg: false, blocked: "0", blockedGray: true },
            { tag: "live", live: true, partner: false, kind: "Live", balance: "-20.00", neg: true, blocked: "0.00", blockedGray: false },
            { tag: "paper", live: false, partner: true, kind: "Sim", balance: "100000", neg: false, blocked: "15", blockedGray: false },
        ]
    }

    function test_accData(data) {
        openReady()
        win.setAccData(data.live, data.balance, data.blocked, "2.50", data.partner)
        compare(item("txtIsLiveAcc").text, data.kind)
        compare(item("txtAccBalance").text, data.balance)
        verify(Qt.colorEqual(item("txtAccBalance").color, data.neg ? win.lNegativePL : win.lPositivePL))
        verify(Qt.colorEqual(item("txtAccBlocked").color, data.blockedGray ? "gray" : "red"))
        compare(item("txtAccFee").text, "2.50")
        verify(item("cptAccBlocked").visible)
        compare(item("cptAccBlocked").text, "Blocked:")
        compare(item("cptAccFee").text, "Fee:")
        win.clearAccData()
        verify(!item("txtIsLiveAcc").visible)
        verify(!item("cptAccBlocked").visible)
    }

    function test_posData_data() {
        return [
            { tag: "flat", pos: 0, text: "", open: "", pips: "" },
            { tag: "long", pos: 2, text: "+2", open: "12.50", pips: "5" },
            { tag: "short", pos: -1, text: "-1", open: "-3.00", pips: "-2" },
        ]
    }

    function test_posData(data) {
        openReady({ hideTradingPanel: true })
        win.setPosData(data.pos, data.pips, data.pos === 0 ? "9.99" : data.open, "-7.00",
                       String(Math.abs(data.pos)))
        compare(win.openPos, data.pos)
        const pos = item("txtPosFooter")
        compare(pos.text, data.text)
        compare(pos.visible, data.text !== "")
        if (data.pos !== 0)
            verify(Qt.colorEqual(pos.color, data.pos > 0 ? win.lPositionPriceBuy : win.lPositionPriceSell))
        compare(item("txtOpenPL").text, data.open)
        compare(win.pipsText, data.pips)
        compare(item("txtClosePL").text, "-7.00")
        verify(item("txtClosePL").visible)
        verify(Qt.colorEqual(item("txtClosePL").color, win.lNegativePL))
        win.clearPosData()
        compare(item("txtClosePL").text, "")
        compare(win.openPos, 0)
    }

    function test_withoutTradePanel() {
        ctrl.setBracket({ state: 1 })
        openReady({ hideTradingPanel: true })
        win.updateBracket()
        verify(!item("loaderTradePanel").item)
        verify(!findChild(win, "tradePanel"))
        compare(item("txtBracketState").text, "On")
        verify(Qt.colorEqual(item("txtBracketState").color, "#00FF00"))
        verify(item("cptBracket").visible)
        verify(!item("cptLots").visible)
        win.hideCtrlPanel = true
        verify(!item("ctrlPanelItem").visible)
        verify(item("cptLots").visible)
        compare(item("txtLots").text, "1")
        win.setPosData(3, "4", "1.00", "0.00", "3")
        verify(item("txtPosFooter").visible)
        compare(item("txtPosFooter").text, "+3")
        // Shown again: the panel takes the position.
        win.hideTradingPanel = false
        tryVerify(function () { return findChild(win, "tradePanel") !== null })
        verify(!item("txtPosFooter").visible)
        verify(!item("cptBracket").visible)
        compare(item("txtPos").text, "+3")
    }

    // ---- replay, settings, markers ----

    function test_replaySwitch() {
        openReady()
        compare(win.accIdFilter, -1)
        win.simulator = true
        compare(win.accIdFilter, 0)
        verify(!item("cbAccount").visible)
        verify(item("rectReplayAcc").visible)
        compare(item("txtReplayAcc").text, "Replay")
        win.simulator = false
        compare(win.accIdFilter, -1)
        verify(item("cbAccount").visible)
        item("cbAccount").setVal(1002)
        compare(win.accIdFilter, 1002)
        compare(ctrl.calls, ["onSelectAccount(1002)"])
        win.simulator = true
        compare(win.accIdFilter, 0)
        win.simulator = false
        compare(win.accIdFilter, 1002)
    }

    // The chosen account's whole name shows beside the arrow; a short one keeps the
    // box's usual width.
    function test_accountNameWhole_data() {
        return [
            { tag: "short", id: 1001, name: "Paper 1001", grows: false },
            { tag: "paper account", id: 1003, name: "DEMO1001 PAPER", grows: true },
            { tag: "public master", id: 1005, name: "MASTER1002 PAPER PUB", grows: true },
        ]
    }

    function test_accountNameWhole(data) {
        openReady()
        const box = item("cbAccount")
        box.setVal(data.id)
        const shown = findChild(box, "comboShown")
        compare(shown.text, data.name)
        waitForRendering(shown)
        tryVerify(function () { return !shown.truncated }, 3000,
                  data.name + " in " + shown.width + " needs " + shown.implicitWidth)
        if (data.grows)
            verify(box.width > 200 * win.scf, box.width)
        else
            fuzzyCompare(box.width, 200 * win.scf, 0.5)
        // The symbol box beside it keeps its width.
        fuzzyCompare(item("symSelect").width, 160 * win.scf, 0.5)
    }

    function test_settings_data() {
        const rows = []
        const list = function (key, value, prop, expect) {
            rows.push({ tag: key, set: "list", key: key, value: value, prop: prop,
                        expect: expect === undefined ? value : expect })
        }
        const trading = function (key, value, prop) {
            rows.push({ tag: key, set: "trading", key: key, value: value, prop: prop, expect: value })
        }
        list("BidAskOnPrice", false, "lBidAskOnPrice")
        list("AllowSelection", false, "lAllowSelection")
        list("LastTradeSize", true, "lLastTradeSize")
        list("FontSize", 23, "lFontSize")
        list("DoMDelta", "l", "lIsSelfDelta", false)
        const colours = [
            ["Background1Color", "lBackground1"], ["Background2Color", "lBackground2"],
            ["SelectionColor", "lSelectionColor"], ["PriceText", "lPriceText"],
            ["OutTodayPriceBack", "lOutTodayPriceBack"], ["LastPriceText", "lLastPriceText"],
            ["LastPriceBack", "lLastPriceBack"], ["BidAskHover", "lBidAskHover"],
            ["BidText", "lBidText"], ["BidHist", "lBidHist"], ["BidBack", "lBidBack"],
            ["AskText", "lAskText"], ["AskHist", "lAskHist"], ["AskBack", "lAskBack"],
            ["MaxVolText", "lMaxVolText"], ["MaxVolHist", "lMaxVolHist"],
            ["TodayText", "lTodayText"], ["TodayHist", "lTodayHist"],
            ["DeltaBuyText", "lDeltaBuyText"], ["DeltaBuyHist", "lDeltaBuyHist"],
            ["DeltaSellText", "lDeltaSellText"], ["DeltaSellHist", "lDeltaSellHist"],
            ["FlowBuyText", "lFlowBuyText"], ["FlowBuyHist", "lFlowBuyHist"],
            ["FlowSellText", "lFlowSellText"], ["FlowSellHist", "lFlowSellHist"],
            ["TodaySideUp", "lTodaySideUp"], ["TodaySideDown", "lTodaySideDown"],
            ["HeaderTextColor", "lHeaderTextColor"], ["HeaderBack1Color", "lHeaderBack1Color"],
            ["HeaderBack2Color", "lHeaderBack2Color"],
        ]
        for (const c of colours)
            list(c[0], "#123457", c[1])
        list("LastPriceLine", false, "lLastPriceLine")
        for (const k of ["VisVolText", "VisVolHist", "VisDeltaText", "VisDeltaHist", "VisDoMDeltaText",
                         "VisDoMDeltaHist", "VisBidAskText", "VisBidAskHist", "VisFlowText", "VisFlowHist"])
            list(k, false, "l" + k)
        list("TodaySide", false, "lTodaySide")
        trading("ViewOk", true, "tradingViewOk")
        trading("AutoCloseFail", true, "tradingAutoCloseFail")
        for (const k of ["HideBalance", "HideOpenPL", "HidePipsPL", "HideClosePL"])
            trading(k, true, "l" + k)
        for (const k of ["PositionPriceBuy", "PositionPriceSell", "PositivePL", "NegativePL", "OrderSizeText"])
            trading(k, "#654321", "l" + k)
        return rows
    }

    function test_settings(data) {
        openReady()
        const set = data.set === "list" ? ctrl.p_PropertyList : ctrl.p_TradingSettings
        ctrl.setPropValue(set, data.key, data.value)
        if (data.set === "list")
            win.updateListProperty()
        else
            win.updateTradingProperty()
        const got = win[data.prop]
        if (typeof data.expect === "string" && data.expect.startsWith("#"))
            verify(Qt.colorEqual(got, data.expect), data.prop + " = " + got)
        else
            compare(got, data.expect)
    }

    function test_selectionOffClearsTheRow() {
        openReady()
        clickCell(cellAt(4, TradingDoMModelTypes.PriceRole))
        compare(table().currentUserRow, 4)
        ctrl.setPropValue(ctrl.p_PropertyList, "AllowSelection", false)
        win.updateListProperty()
        compare(table().currentUserRow, -1)
    }

    function test_clearRows() {
        openReady()
        const names = ["bestBidRow", "bestAskRow", "lastPriceRow", "todayHighRow", "todayLowRow",
                       "todayMaxRow", "tradesMaxRow", "contractMaxRow", "openPrice", "lastDayMaxRow",
                       "weekMaxRow", "lastWeekMaxRow", "monthMaxRow", "lastMonthMaxRow"]
        for (const n of names)
            win[n] = 7
        win.openPosPriceRow = 5
        win.moveOrderRow = 6
        win.clearRows()
        for (const n of names)
            compare(win[n], -1, n)
        compare(win.openPosPriceRow, 5)
        compare(win.moveOrderRow, 6)
    }

    function test_bracketDialogOverTheWindow() {
        openReady()
        ctrl.setBracket({ state: 1, tp: 12, sl: 4 })
        win.bracketDialogShow(1)
        const dlg = findChild(win, "BracketDialog")
        verify(dlg)
        compare(win.dialogRunCount, 1)
        compare(dlg.bracketType, 1)
        compare(findChild(dlg, "spTP1").value, 12)
        compare(findChild(dlg, "spSL1").value, 4)
        findChild(dlg, "btnClose").clicked()
        tryCompare(win, "dialogRunCount", 0)
    }

    function test_controlPanel() {
        openReady()
        const tick = item("tickSize")
        tick.tickSize = 4
        tick.valueModified()
        compare(ctrl.calls, ["setTickSize(4)"])
        compare(tick.sizeTxt, "1")
        item("symSelect").symbolSelected(100)
        compare(tndata.calls, ["onSelectSymbol(100,-1,TradingDoM_1)"])
        compare(item("cbTIF").currentId, 1)
        compare(item("cbTIF").currentText, "Day")
        item("cbTIF").setVal(2)
        compare(item("cbTIF").currentText, "GTC")
        compare(item("cbAccount").placeholderText, "Account")
        item("txtLoading").visible = true
        verify(item("txtLoading").visible)
        compare(item("txtLoading").text, "Loading...")
    }

    // ---- ladder: mouse ----

    function test_mouse_data() {
        const C = TradingDoMModelTypes
        const L = Qt.LeftButton
        const R = Qt.RightButton
        return [
            { tag: "left bid", col: C.BidRole, btn: L, calls: ["workingOrder(1,5)"] },
            { tag: "left ask", col: C.AskRole, btn: L, calls: ["workingOrder(-1,5)"] },
            { tag: "right bid", col: C.BidRole, btn: R, calls: [] },
            { tag: "right ask", col: C.AskRole, btn: R, calls: [] },
            { tag: "left orders", col: C.OrdersRole, btn: L, calls: ["onOrderLeftClick(5)"] },
            { tag: "right orders", col: C.OrdersRole, btn: R, calls: ["onOrderRightClick(5)"] },
            { tag: "right orders moving", col: C.OrdersRole, btn: R, moving: true, calls: ["moveOrderCancel()"] },
            { tag: "left bid moving", col: C.BidRole, btn: L, moving: true, calls: ["moveOrderCancel()", "workingOrder(1,5)"] },
            { tag: "left orders moving", col: C.OrdersRole, btn: L, moving: true, calls: ["onOrderLeftClick(5)"] },
            { tag: "left label", col: C.LabelRole, btn: L, calls: ["onLabelClick(5,1)"] },
            { tag: "right label", col: C.LabelRole, btn: R, calls: ["onLabelClick(5,2)"] },
            { tag: "right price", col: C.PriceRole, btn: R, calls: [], menu: true },
            { tag: "right today", col: C.TodayVolRole, btn: R, calls: [], menu: true },
            { tag: "left bid locked", col: C.BidRole, btn: L, locked: true, calls: [] },
            { tag: "left orders locked", col: C.OrdersRole, btn: L, locked: true, calls: [] },
            { tag: "right orders locked", col: C.OrdersRole, btn: R, locked: true, calls: [] },
            { tag: "right price locked", col: C.PriceRole, btn: R, locked: true, calls: [] },
            { tag: "left label locked", col: C.LabelRole, btn: L, locked: true, calls: ["onLabelClick(5,1)"] },
        ]
    }

    function test_mouse(data) {
        openReady()
        item("btnLockTrade").isChecked = !!data.locked
        // The move starts on another row; hovering Orders then follows the pointer.
        const cell = cellAt(5, data.col)
        hoverCell(cell)
        if (data.moving)
            win.moveOrderRow = 9
        ctrl.reset()
        clickCell(cell, data.btn)
        const calls = ctrl.calls.filter(function (c) { return !c.startsWith("onLabelMove") })
        compare(calls, data.calls)
        // Clicks select the row, locked or not.
        compare(table().currentUserRow, 5)
        const menu = findChild(win, "menuContext")
        compare(!!menu && menu.visible, !!data.menu)
        if (menu)
            menu.close()
    }

    function test_hoverDuringAMove() {
        const C = TradingDoMModelTypes
        openReady()
        const label = cellAt(6, C.LabelRole)
        const orders = cellAt(7, C.OrdersRole)
        const bid = cellAt(8, C.BidRole)
        win.moveOrderTxt = "2B"
        win.moveOrderColor = "#00FF00"
        win.moveOrderRow = 5
        hoverCell(orders)
        compare(win.moveOrderRow, 7)
        compare(textAt(7, C.OrdersRole).text, "2B")
        verify(Qt.colorEqual(orders.color, "#00FF00"))
        hoverCell(label)
        compare(ctrl.calls, ["onLabelMove(6)"])
        compare(win.moveOrderRow, 7)
        hoverCell(bid)
        compare(ctrl.calls, ["onLabelMove(6)", "moveOrderCancel()"])
    }

    // ---- ladder: centring ----

    function test_centerDoM() {
        openReady()
        const tv = table()
        const h = tv.contentHeight / tv.rows
        win.lastPriceRow = 40
        win.centerDoM()
        fuzzyCompare(tv.contentY, Math.max(0, 40 * h - tv.height / 2), 0.5)
        // Row 0 is never centred; a row near the top scrolls to 0.
        win.lastPriceRow = 0
        win.centerDoM()
        fuzzyCompare(tv.contentY, Math.max(0, 40 * h - tv.height / 2), 0.5)
        win.lastPriceRow = 1
        win.centerDoM()
        compare(tv.contentY, 0)
        // Inside the middle band nothing moves; past 0.3 of the view it re-centres.
        win.lastPriceRow = 40
        win.centerDoM()
        const centred = tv.contentY
        tv.contentY = centred + 0.25 * tv.height
        win.autoCenterDoM()
        fuzzyCompare(tv.contentY, centred + 0.25 * tv.height, 0.5)
        tv.contentY = centred + 0.35 * tv.height
        win.autoCenterDoM()
        fuzzyCompare(tv.contentY, centred, 0.5)
    }

    // ---- ladder: look ----

    function test_look_data() {
        const C = TradingDoMModelTypes
        return [
            { tag: "delta sell", col: C.TodayDeltaRole, text: "-5", color: "lDeltaSellText", bar: "lDeltaSellHist" },
            { tag: "delta buy", col: C.TodayDeltaRole, text: "5", color: "lDeltaBuyText", bar: "lDeltaBuyHist" },
            { tag: "delta zero", col: C.TodayDeltaRole, text: "0", color: "lTodayText", bar: "lTodayHist" },
            { tag: "dom delta self", col: C.SelfDeltaRole, text: "-3", color: "lDeltaSellText", bar: "lDeltaSellHist" },
            { tag: "dom delta mirror", col: C.SelfDeltaRole, text: "-3", mirror: true, color: "lTodayText", bar: "lTodayHist" },
            { tag: "bid", col: C.BidRole, text: "12", color: "lBidText", bar: "lBidHist", back: "lBidBack" },
            { tag: "ask", col: C.AskRole, text: "12", color: "lAskText", bar: "lAskHist", back: "lAskBack" },
            { tag: "flow sell", col: C.SellFlowRole, text: "4", color: "lFlowSellText", bar: "lFlowSellHist" },
            { tag: "last buy", col: C.LastBuyRole, text: "4", color: "lFlowBuyText", bar: "lFlowBuyHist" },
            { tag: "last trade", col: C.LastTradeRole, text: "4", color: "lTodayText", bar: "lTodayHist" },
            { tag: "today max", col: C.TodayVolRole, text: "90", max: "todayMaxRow", color: "lMaxVolText", bar: "lMaxVolHist", border: "lMaxVolHist" },
            { tag: "week max", col: C.WeekRole, text: "90", max: "weekMaxRow", color: "lMaxVolText", bar: "lMaxVolHist", border: "lMaxVolHist" },
            { tag: "today", col: C.TodayVolRole, text: "9", color: "lTodayText", bar: "lTodayHist" },
            // The trading settings' P/L colours, readable on the dark rows in both styles.
            { tag: "loss", col: C.TotalPLRole, text: "-12.50", color: "lNegativePL" },
            { tag: "profit", col: C.TotalPLRole, text: "12.50", color: "lPositivePL" },
        ]
    }

    function test_look(data) {
        const row = 5
        ctrl.setCell(row, data.col, data.text, 0.5)
        if (data.mirror)
            ctrl.setPropValue(ctrl.p_PropertyList, "DoMDelta", "l")
        openReady()
        if (data.max)
            win[data.max] = row
        const cell = cellAt(row, data.col)
        const txt = textAt(row, data.col)
        const bar = barAt(row, data.col)
        compare(txt.text, data.text)
        const want = data.color.startsWith("l") ? win[data.color] : data.color
        verify(Qt.colorEqual(txt.color, want), "text colour " + txt.color)
        compare(bar.visible, !!data.bar)
        if (data.bar) {
            verify(Qt.colorEqual(bar.color, win[data.bar]), "bar colour " + bar.color)
            fuzzyCompare(bar.width, cell.width * 0.5, 0.01)
        }
        if (data.back)
            verify(Qt.colorEqual(cell.color, win[data.back]), "back " + cell.color)
        compare(cell.border.width, data.border ? 1 : 0)
        if (data.border)
            verify(Qt.colorEqual(cell.border.color, win[data.border]))
    }

    // The last price's text against the back its row's marks give the Price cell.
    function test_lastPriceReadable_data() {
        return [
            { tag: "on its own back: its colour", openPos: 0, askRow: -1, back: "lLastPriceBack", text: "lLastPriceText" },
            { tag: "on a short position's dark red: white", openPos: -2, askRow: -1, back: "lPositionPriceSell", text: "white" },
            { tag: "on a long position's green: its colour", openPos: 2, askRow: -1, back: "lPositionPriceBuy", text: "lLastPriceText" },
            { tag: "on the best ask's dark red: white", openPos: 0, askRow: 5, back: "lAskHist", text: "white" },
        ]
    }

    function test_lastPriceReadable(data) {
        const C = TradingDoMModelTypes
        ctrl.setCell(5, C.PriceRole, "6,070")
        openReady()
        win.lastPriceRow = 5
        win.bestBidRow = 6
        win.bestAskRow = data.askRow
        win.openPosPriceRow = 5
        win.openPos = data.openPos
        verify(Qt.colorEqual(cellAt(5, C.PriceRole).color, win[data.back]), "back")
        const want = data.text.startsWith("l") ? win[data.text] : data.text
        const txt = textAt(5, C.PriceRole)
        compare(txt.text, "6,070")
        verify(Qt.colorEqual(txt.color, want), "text colour " + txt.color)
    }

    function test_lookOfEmptyAndPriceCells() {
        const C = TradingDoMModelTypes
        ctrl.setCell(5, C.PriceRole, "")
        ctrl.setCell(5, C.TodayVolRole, "", 0.5)
        openReady()
        win.lastPriceRow = 5
        win.bestBidRow = 6
        win.bestAskRow = 4
        win.openPosPriceRow = 7
        win.openPos = -2
        // An empty cell: no bar, none of the Price backgrounds.
        verify(!barAt(5, C.TodayVolRole).visible)
        verify(Qt.colorEqual(cellAt(5, C.PriceRole).color, win.lBackground2))
        // Odd rows in Background2; the markers of the Price column.
        verify(Qt.colorEqual(cellAt(6, C.PriceRole).color, win.lBidHist))
        verify(Qt.colorEqual(cellAt(4, C.PriceRole).color, win.lAskHist))
        verify(Qt.colorEqual(cellAt(7, C.PriceRole).color, win.lPositionPriceSell))
        win.lastPriceRow = 8
        verify(Qt.colorEqual(cellAt(8, C.PriceRole).color, win.lLastPriceBack))
        verify(Qt.colorEqual(textAt(8, C.PriceRole).color, win.lLastPriceText))
        // The last-price line through the Orders cell.
        const line = markerAt(8, C.OrdersRole)
        verify(line.visible)
        compare(line.height, 1)
        verify(Qt.colorEqual(line.color, win.lLastPriceBack))
        // Outside today's range.
        win.todayHighRow = 3
        win.todayLowRow = 12
        verify(Qt.colorEqual(cellAt(2, C.PriceRole).color, win.lOutTodayPriceBack))
        verify(Qt.colorEqual(cellAt(13, C.PriceRole).color, win.lOutTodayPriceBack))
        verify(!Qt.colorEqual(cellAt(10, C.PriceRole).color, win.lOutTodayPriceBack))
        // Today's side mark from the open down to the last price.
        win.openPrice = 6
        const side = markerAt(7, C.PriceRole)
        verify(side.visible)
        compare(side.width, 2)
        verify(Qt.colorEqual(side.color, win.lTodaySideDown))
        verify(!markerAt(9, C.PriceRole).visible)
        win.openPrice = -1
        verify(!side.visible)
    }

    function test_limitColours_data() {
        return [
            { tag: "back only", back: "#123456", border: "#00000000", font: "#00000000", inset: false },
            { tag: "border", back: "#123456", border: "#abcdef", font: "#fedcba", inset: true },
        ]
    }

    function test_limitColours(data) {
        const C = TradingDoMModelTypes
        ctrl.setCell(5, C.TodayVolRole, "7", 0.5)
        ctrl.setLimit(5, C.TodayVolRole, data.font, data.back, data.border)
        openReady()
        const cell = cellAt(5, C.TodayVolRole)
        const bar = barAt(5, C.TodayVolRole)
        verify(bar.visible)
        verify(Qt.colorEqual(bar.color, data.back))
        compare(cell.border.width, data.inset ? 1 : 0)
        fuzzyCompare(bar.width, (data.inset ? cell.width - 2 : cell.width) * 0.5, 0.01)
        compare(bar.anchors.topMargin, data.inset ? 1 : 0)
        const txt = textAt(5, C.TodayVolRole)
        verify(Qt.colorEqual(txt.color, data.inset ? data.font : win.lTodayText))
    }

    function test_textRules() {
        const C = TradingDoMModelTypes
        ctrl.setCell(5, C.PriceRole, "98.75")
        ctrl.setCell(5, C.BidRole, "33", 0.2)
        ctrl.setOrders(6, "1B", "#00FF00", "#00FF00")
        ctrl.setOrders(7, "2S", "#FF0000", "#800000")
        ctrl.setLabel(8, "<b>x</b>", "#FF6600", "#000000")
        ctrl.setPropValue(ctrl.p_PropertyList, "LastTradeSize", true)
        openReady()
        win.priceTxtMaxLen = 7
        win.lastTradeSizeVal = "12"
        win.lastPriceRow = 5
        compare(textAt(5, C.PriceRole).text, "98.75\u2000\u2000\u2000\u200012")
        // Orders: centred, border in the second colour only when the colours differ.
        const o1 = cellAt(6, C.OrdersRole)
        verify(Qt.colorEqual(o1.color, "#00FF00"))
        verify(Qt.colorEqual(o1.border.color, win.lBackground1))
        verify(Qt.colorEqual(cellAt(7, C.OrdersRole).border.color, "#800000"))
        verify(Qt.colorEqual(textAt(6, C.OrdersRole).color, win.lOrderSizeText))
        compare(textAt(6, C.OrdersRole).horizontalAlignment, Text.AlignHCenter)
        // Labels are plain text in their own colours.
        const label = textAt(8, C.LabelRole)
        compare(label.text, "<b>x</b>")
        compare(label.textFormat, Text.PlainText)
        verify(Qt.colorEqual(label.color, "#000000"))
        verify(Qt.colorEqual(cellAt(8, C.LabelRole).color, "#FF6600"))
        // A group without texts keeps its bar.
        ctrl.setPropValue(ctrl.p_PropertyList, "VisBidAskText", false)
        win.updateListProperty()
        compare(textAt(5, C.BidRole).text, "")
        verify(barAt(5, C.BidRole).visible)
    }

    // Points worked out from the column widths (40 each, 1 apart, a hidden column takes no
    // room) and the row height, not from the ladder's own cell lookup.
    function test_paintedCellClicks_data() {
        const C = TradingDoMModelTypes
        const L = Qt.LeftButton
        const R = Qt.RightButton
        return [
            { tag: "left bid", col: C.BidRole, btn: L, calls: ["workingOrder(1,5)"] },
            { tag: "left ask", col: C.AskRole, btn: L, calls: ["workingOrder(-1,5)"] },
            { tag: "right orders", col: C.OrdersRole, btn: R, calls: ["onOrderRightClick(5)"] },
            { tag: "left orders", col: C.OrdersRole, btn: L, calls: ["onOrderLeftClick(5)"] },
            { tag: "right label", col: C.LabelRole, btn: R, calls: ["onLabelClick(5,2)"] },
            { tag: "left ask, today hidden", col: C.AskRole, btn: L, hide: C.TodayVolRole, calls: ["workingOrder(-1,5)"] },
            { tag: "left bid, row 12", col: C.BidRole, btn: L, row: 12, calls: ["workingOrder(1,12)"] },
            { tag: "column gap", col: C.BidRole, btn: L, gap: true, calls: [] },
        ]
    }

    function test_paintedCellClicks(data) {
        if (data.hide !== undefined)
            ctrl.setColWidth(data.hide, 0)
        openReady()
        const lad = ladder()
        const row = data.row === undefined ? 5 : data.row
        let x = 0
        for (let c = 0; c < data.col; ++c) {
            if (c !== data.hide)
                x += 41
        }
        const h = table().contentHeight / table().rows
        const y = row * h + h / 2 - table().contentY
        ctrl.reset()
        mouseClick(lad, data.gap ? x - 0.5 : x + 20, y, data.btn)
        const calls = ctrl.calls.filter(function (c) { return !c.startsWith("onLabelMove") })
        compare(calls, data.calls)
        if (!data.gap)
            compare(table().currentUserRow, row)
    }

    function test_rowChangeRepaints() {
        const C = TradingDoMModelTypes
        ctrl.setCell(5, C.BidRole, "33", 0.2)
        ctrl.setColWidth(C.PriceRole, 90)
        openReady()
        const lad = ladder()
        cellAt(5, C.BidRole)
        tryCompare(lad, "rowHeight", table().contentHeight / table().rows)
        waitForRendering(win.contentItem)
        compare(lad.paintedText(5, C.BidRole), "33")
        ctrl.setCell(5, C.BidRole, "47", 0.4)
        waitForRendering(win.contentItem)
        compare(lad.paintedText(5, C.BidRole), "47")
        compare(lad.cellLook(5, C.BidRole).text, "47")
        // The rest of the row is painted again with it, other rows keep their texts.
        compare(lad.paintedText(5, C.PriceRole), "98.75")
        compare(lad.paintedText(6, C.PriceRole), "98.50")
        // A label put on a row in view is painted with it.
        ctrl.setLabel(9, "x", "#FF6600", "#000000")
        waitForRendering(win.contentItem)
        compare(lad.paintedText(9, C.LabelRole), "x")
        // A row out of view is not painted.
        ctrl.setCell(55, C.BidRole, "9", 0.1)
        ctrl.setCell(6, C.BidRole, "8", 0.1)
        waitForRendering(win.contentItem)
        compare(lad.paintedText(6, C.BidRole), "8")
        compare(lad.paintedText(55, C.BidRole), "")
    }

    // A reset that keeps the rows' count paints the cells that changed, as a paint of all.
    function test_resetOfTheSameRowsRepaints() {
        const C = TradingDoMModelTypes
        ctrl.setCell(5, C.BidRole, "33", 0.2)
        ctrl.setColWidth(C.PriceRole, 90)
        openReady()
        const lad = ladder()
        cellAt(5, C.PriceRole)
        tryCompare(lad, "rowHeight", table().contentHeight / table().rows)
        waitForRendering(win.contentItem)
        compare(lad.paintedText(5, C.PriceRole), "98.75")
        const before = grabImage(lad)
        ctrl.shiftPrices(10)
        waitForRendering(win.contentItem)
        compare(lad.paintedText(5, C.PriceRole), "108.75")
        compare(lad.paintedText(6, C.PriceRole), "108.50")
        compare(lad.paintedText(5, C.BidRole), "33")
        const shown = grabImage(lad)
        verify(!shown.equals(before))
        lad.relayout()
        waitForRendering(win.contentItem)
        verify(grabImage(lad).equals(shown))
        // Back again: the first picture.
        ctrl.shiftPrices(-10)
        waitForRendering(win.contentItem)
        verify(grabImage(lad).equals(before))
    }

    // Each title stands over its column of the painted ladder, also after a width changes and
    // after rows are put in.
    function test_titlesOverTheirColumns() {
        const C = TradingDoMModelTypes
        openReady()
        const header = item("tvHeader")
        const lad = ladder()
        cellAt(5, C.PriceRole)
        const over = function () {
            for (const col of [C.TotalPLRole, C.BidRole, C.PriceRole, C.AskRole, C.TodayVolRole]) {
                tryVerify(function () { return header.itemAtCell(Qt.point(col, 0)) !== null },
                          3000, "title " + col)
                const title = header.itemAtCell(Qt.point(col, 0))
                const cell = lad.cellRect(5, col)
                tryCompare(title, "x", cell.x, 3000, "title " + col)
                compare(title.width, cell.width, "title " + col)
            }
        }
        over()
        ctrl.setColWidth(C.BidRole, 131)
        win.tableForceLayout()
        waitForRendering(win.contentItem)
        compare(lad.cellRect(5, C.BidRole).width, 131)
        over()
        ctrl.fillRows(900)
        waitForRendering(win.contentItem)
        over()
    }

    function test_headerDoubleClick() {
        openReady()
        const header = item("tvHeader")
        tryVerify(function () { return header.itemAtCell(Qt.point(3, 0)) !== null })
        const title = header.itemAtCell(Qt.point(3, 0))
        mouseDoubleClickSequence(title, title.width / 2, title.height / 2)
        verify(ctrl.calls.indexOf("tvDoubleHeaderClick(3)") >= 0, ctrl.calls.join(" "))
        compare(header.sortDir, 0)
    }

    // ---- trade panel ----

    function test_bracketLinesFit_data() {
        return [
            { tag: "T/P", i: 0 },
            { tag: "S/L", i: 1 },
            { tag: "T/S", i: 2 },
            { tag: "Cancel", i: 3 },
        ]
    }

    // Each bracket line's caption fits its line, one under the other, inside the panel.
    function test_bracketLinesFit(data) {
        openReady()
        const box = item("itemBracket")
        const cpt = item("cptBracket" + data.i)
        const line = cpt.parent
        verify(cpt.implicitHeight <= line.height + 0.5,
               "caption " + cpt.implicitHeight + " in a line of " + line.height)
        const top = cpt.mapToItem(box, 0, 0).y
        const bottom = top + cpt.implicitHeight
        verify(top >= -0.5 && bottom <= box.height + 0.5,
               "caption from " + top + " to " + bottom + " in " + box.height)
        verify(cpt.implicitWidth <= line.width, cpt.text + " wider than its line")
    }

    function test_bracketTexts_data() {
        return [
            { tag: "take profits", b: { unit: 1, tp: 20, tp2: 0, tp3: 40 }, texts: ["20/40", "-", "-", "-"] },
            { tag: "percent", b: { unit: 2, tp: 150, sl: 49 }, texts: ["2", "0", "-", "-"] },
            { tag: "stops", b: { unit: 1, sl: 10, sl2: 15, ts: 8, tsOn: 1, tsTarget: 30, cancel: 3 }, texts: ["-", "10/15", "8/30", "S/L+T/P"] },
            { tag: "cancel sl", b: { unit: 3, ts: 8, tsTarget: 30, cancel: 1 }, texts: ["-", "-", "8", "S/L"] },
            { tag: "cancel tp", b: { cancel: 2 }, texts: ["-", "-", "-", "T/P"] },
        ]
    }

    function test_bracketTexts(data) {
        ctrl.setBracket(data.b)
        openReady()
        win.updateBracket()
        for (let i = 0; i < 4; ++i)
            compare(item("valBracket" + i).text, data.texts[i], "row " + i)
        verify(Qt.colorEqual(item("valBracket0").color, "gray"))
        ctrl.setBracket(Object.assign({ state: 1 }, data.b))
        win.updateBracket()
        verify(win.bracketState)
        verify(Qt.colorEqual(item("valBracket1").color, "red"))
        verify(Qt.colorEqual(item("cptBracket0").color, "white"))
        mouseClick(item("itemBracket"))
        compare(ctrl.calls, ["setupBrackets()"])
    }

    function test_tradePanel() {
        openReady()
        win.setPosData(-2, "-12", "-30.00", "5.00", "2")
        compare(item("txtPos").text, "-2")
        verify(Qt.colorEqual(item("txtPos").color, win.lPositionPriceSell))
        compare(item("txtPips").text, "-12")
        verify(Qt.colorEqual(item("txtPips").color, win.lNegativePL))
        win.setPosData(1, "7", "3.00", "5.00", "1")
        verify(Qt.colorEqual(item("txtPips").color, win.lPositivePL))
        ctrl.setPropValue(ctrl.p_TradingSettings, "HidePipsPL", true)
        win.updateTradingProperty()
        verify(!item("txtPips").visible)
        verify(item("txtPos").visible)
        ctrl.reset()
        const names = ["btnMktBuy", "btnMktSell", "btnCancelAll", "btnTradeOut", "btnTradeOutAll"]
        for (const n of names)
            mouseClick(item(n))
        compare(ctrl.calls, ["marketOrder(1,1)", "marketOrder(-1,1)", "cancelAll()", "tradeOut()",
                             "tradeOutAll()"])
        item("btnLockTrade").isChecked = true
        ctrl.reset()
        for (const n of names)
            mouseClick(item(n))
        compare(ctrl.calls, [])
        const tips = ["Ctrl+B", "Ctrl+S", "Alt+C", "Alt+T", "Alt+A"]
        for (let i = 0; i < names.length; ++i)
            compare(item(names[i]).toolTipText, tips[i], names[i])
    }
}
