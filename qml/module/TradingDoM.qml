import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TnStyle 1.0
import TradingDoMModelTypes 1.0
import TradingDoMLadder 1.0
import "../win"
import "../ctrl"

// The DoM trading window: the price ladder of one instrument with its button row, control
// panel, trade panel, account line and footer. The controller writes the row markers and
// the account and position texts; every trading gesture goes back to it.
TnBaseModuleWin {
    id: win

    // Row markers of the ladder (-1: none).
    property int bestBidRow: -1
    property int bestAskRow: -1
    property int lastPriceRow: -1
    property int todayHighRow: -1
    property int todayLowRow: -1
    property int openPrice: -1
    property int todayMaxRow: -1
    property int tradesMaxRow: -1
    property int contractMaxRow: -1
    property int lastDayMaxRow: -1
    property int weekMaxRow: -1
    property int lastWeekMaxRow: -1
    property int monthMaxRow: -1
    property int lastMonthMaxRow: -1
    property int openPosPriceRow: -1
    property int openPos: 0
    property int moveOrderRow: -1
    property string moveOrderTxt: ""
    property color moveOrderColor
    property string lastTradeSizeVal: ""
    property int priceTxtMaxLen: 0
    property bool hideTradingPanel: false
    property real posSizeCoeff: 1
    property bool tradingViewOk: false
    property bool tradingAutoCloseFail: false
    property bool bracketState: false
    property string pipsText: ""
    readonly property bool locked: btnLockTrade.isChecked
    // The header width that shows every shown column whole (the controller's widths).
    property int ladderLeast: 0
    // The window never gets narrower than what shows its columns, panels and footer whole.
    readonly property int leastWidth: Math.ceil(Math.max(
        200 * scale_factor,
        ladderLeast + 2 * sizeMargin,
        (hideCtrlPanel ? 0 : ctrlRow.implicitWidth) + 2 * sizeMargin,
        (loaderTradePanel.item ? loaderTradePanel.item.leastWidth : 0) + 2 * sizeMargin,
        accRow.implicitWidth + 2 * sizeMargin,
        footerRow.implicitWidth + itemFooter.Layout.rightMargin + 2 * sizeMargin))

    // Window settings (updateListProperty).
    property bool lBidAskOnPrice: true
    property bool lAllowSelection: true
    property bool lLastTradeSize: false
    property int lFontSize: 16
    property bool lIsSelfDelta: true
    property color lBackground1: "black"
    property color lBackground2: "#202020"
    property color lSelectionColor: "#303030"
    property color lPriceText: "white"
    property color lOutTodayPriceBack: "#404040"
    property color lLastPriceText: "black"
    property color lLastPriceBack: "#FF6600"
    property bool lLastPriceLine: true
    property color lBidAskHover: "#909000"
    property color lBidText: "white"
    property color lBidHist: "green"
    property color lBidBack: "#003000"
    property color lAskText: "white"
    property color lAskHist: "#800000"
    property color lAskBack: "#300000"
    property bool lVisVolText: true
    property bool lVisVolHist: true
    property bool lVisDeltaText: true
    property bool lVisDeltaHist: true
    property bool lVisDoMDeltaText: true
    property bool lVisDoMDeltaHist: true
    property bool lVisBidAskText: true
    property bool lVisBidAskHist: true
    property bool lVisFlowText: true
    property bool lVisFlowHist: true
    property color lMaxVolText: "white"
    property color lMaxVolHist: "red"
    property color lTodayText: "white"
    property color lTodayHist: "blue"
    property color lDeltaBuyText: "#00FF00"
    property color lDeltaBuyHist: "#006000"
    property color lDeltaSellText: "red"
    property color lDeltaSellHist: "#600000"
    property color lFlowBuyText: "white"
    property color lFlowBuyHist: "#008000"
    property color lFlowSellText: "white"
    property color lFlowSellHist: "red"
    property bool lTodaySide: true
    property color lTodaySideUp: "#00FF00"
    property color lTodaySideDown: "red"
    property color lHeaderTextColor: "white"
    property color lHeaderBack1Color: "#505050"
    property color lHeaderBack2Color: "#202020"

    // Trading settings (updateTradingProperty).
    property bool lHideBalance: false
    property bool lHideOpenPL: false
    property bool lHidePipsPL: false
    property bool lHideClosePL: false
    property color lPositionPriceBuy: "#008000"
    property color lPositionPriceSell: "#800000"
    property color lPositivePL: "#00FF00"
    property color lNegativePL: "red"
    property color lOrderSizeText: "black"

    readonly property real btnScale: btnAddBracket.realScaleFactor
    readonly property real scf: scale_factor_ctrl_panel

    function isNegText(t) {
        return t.indexOf("-") >= 0 || t.indexOf("\u2212") >= 0
    }

    function hotkeyText(action) {
        return action.shortcut ? tndata.getHotkeyString(String(action.shortcut)) : ""
    }

    function updateListProperty() {
        if (!winCtrl)
            return
        const p = winCtrl.p_PropertyList
        lBidAskOnPrice = p.getBool("BidAskOnPrice")
        lAllowSelection = p.getBool("AllowSelection")
        lLastTradeSize = p.getBool("LastTradeSize")
        lFontSize = p.getInt("FontSize")
        lIsSelfDelta = p.getString("DoMDelta") === "s"
        lBackground1 = p.getColorStr("Background1Color")
        lBackground2 = p.getColorStr("Background2Color")
        lSelectionColor = p.getColorStr("SelectionColor")
        lPriceText = p.getColorStr("PriceText")
        lOutTodayPriceBack = p.getColorStr("OutTodayPriceBack")
        lLastPriceText = p.getColorStr("LastPriceText")
        lLastPriceBack = p.getColorStr("LastPriceBack")
        lLastPriceLine = p.getBool("LastPriceLine")
        lBidAskHover = p.getColorStr("BidAskHover")
        lBidText = p.getColorStr("BidText")
        lBidHist = p.getColorStr("BidHist")
        lBidBack = p.getColorStr("BidBack")
        lAskText = p.getColorStr("AskText")
        lAskHist = p.getColorStr("AskHist")
        lAskBack = p.getColorStr("AskBack")
        lVisVolText = p.getBool("VisVolText")
        lVisVolHist = p.getBool("VisVolHist")
        lVisDeltaText = p.getBool("VisDeltaText")
        lVisDeltaHist = p.getBool("VisDeltaHist")
        lVisDoMDeltaText = p.getBool("VisDoMDeltaText")
        lVisDoMDeltaHist = p.getBool("VisDoMDeltaHist")
        lVisBidAskText = p.getBool("VisBidAskText")
        lVisBidAskHist = p.getBool("VisBidAskHist")
        lVisFlowText = p.getBool("VisFlowText")
        lVisFlowHist = p.getBool("VisFlowHist")
        lMaxVolText = p.getColorStr("MaxVolText")
        lMaxVolHist = p.getColorStr("MaxVolHist")
        lTodayText = p.getColorStr("TodayText")
        lTodayHist = p.getColorStr("TodayHist")
        lDeltaBuyText = p.getColorStr("DeltaBuyText")
        lDeltaBuyHist = p.getColorStr("DeltaBuyHist")
        lDeltaSellText = p.getColorStr("DeltaSellText")
        lDeltaSellHist = p.getColorStr("DeltaSellHist")
        lFlowBuyText = p.getColorStr("FlowBuyText")
        lFlowBuyHist = p.getColorStr("FlowBuyHist")
        lFlowSellText = p.getColorStr("FlowSellText")
        lFlowSellHist = p.getColorStr("FlowSellHist")
        lTodaySide = p.getBool("TodaySide")
        lTodaySideUp = p.getColorStr("TodaySideUp")
        lTodaySideDown = p.getColorStr("TodaySideDown")
        lHeaderTextColor = p.getColorStr("HeaderTextColor")
        lHeaderBack1Color = p.getColorStr("HeaderBack1Color")
        lHeaderBack2Color = p.getColorStr("HeaderBack2Color")
        if (!lAllowSelection)
            tv.currentUserRow = -1
        tableForceLayout()
    }

    function updateTradingProperty() {
        if (!winCtrl)
            return
        const p = winCtrl.p_TradingSettings
        tradingViewOk = p.getBool("ViewOk")
        tradingAutoCloseFail = p.getBool("AutoCloseFail")
        lHideBalance = p.getBool("HideBalance")
        lHideOpenPL = p.getBool("HideOpenPL")
        lHidePipsPL = p.getBool("HidePipsPL")
        lHideClosePL = p.getBool("HideClosePL")
        lPositionPriceBuy = p.getColorStr("PositionPriceBuy")
        lPositionPriceSell = p.getColorStr("PositionPriceSell")
        lPositivePL = p.getColorStr("PositivePL")
        lNegativePL = p.getColorStr("NegativePL")
        lOrderSizeText = p.getColorStr("OrderSizeText")
    }

    function updateBracket() {
        if (!winCtrl || !winCtrl.p_orderBracket)
            return
        bracketState = winCtrl.p_orderBracket.p_param.p_state !== 0
        if (loaderTradePanel.item)
            loaderTradePanel.item.updateBracket()
    }

    function bracketDialogShow(pType) {
        createChildWin("../dialog/BracketDialog.qml", { win_parent: win, bracketType: pType })
    }

    function updateHotkey() {
        const hk = tndata.p_hotkey_dom
        if (!hk)
            return
        const key = function (name) { return hk.getString(name) }
        actContrSpec.shortcut = key("ContrSpec")
        actBuyBestBid.shortcut = key("BuyBestBid")
        actSellBestAsk.shortcut = key("SellBestAsk")
        actBreakeven.shortcut = key("MoveStopBreakeven")
        actBracketOn.shortcut = key("BracketsOn")
        actBracketOff.shortcut = key("BracketsOff")
        btnCenterAct.shortcut = key("Center")
        btnLockTradeAct.shortcut = key("LockTrade")
        actMktBuy.shortcut = key("BuyMarket")
        actMktSell.shortcut = key("SellMarket")
        actCancelAll.shortcut = key("CancelAll")
        actTradeOut.shortcut = key("TradeOut")
        actTradeOutAll.shortcut = key("TradeOutAll")
        spLots.incShortcut = key("IncSize")
        spLots.decShortcut = key("DecSize")
        actIncTick2.shortcut = key("IncTick2")
        actDecTick2.shortcut = key("DecTick2")
        actIncTick10.shortcut = key("IncTick10")
        actDecTick10.shortcut = key("DecTick10")
    }

    function setAccData(pIsLive, pBalance, pBlocked, pFee, pIsPartner) {
        txtIsLiveAcc.text = pIsLive ? (pIsPartner ? "Pro" : "Live") : "Sim"
        txtIsLiveAcc.color = pIsLive ? TnStyle.colorTextOrange : "#4A4AFF"
        txtAccBalance.text = pBalance
        txtAccBalance.color = isNegText(pBalance) ? lNegativePL : lPositivePL
        txtAccBlocked.text = pBlocked
        txtAccBlocked.color = pBlocked === "0" ? "gray" : "red"
        txtAccFee.text = pFee
    }

    function clearAccData() {
        txtIsLiveAcc.text = ""
        txtAccBalance.text = ""
        txtAccBlocked.text = ""
        txtAccFee.text = ""
        clearPosData()
    }

    function setPosData(pPos, pPips, pOpenPL, pClosePL, pPosSize) {
        openPos = pPos
        if (pPos === 0) {
            txtPosFooter.text = ""
        } else {
            txtPosFooter.text = (pPos > 0 ? "+" : "-") + pPosSize
            txtPosFooter.color = pPos > 0 ? lPositionPriceBuy : lPositionPriceSell
        }
        txtClosePL.text = pClosePL
        txtClosePL.color = isNegText(pClosePL) ? lNegativePL : lPositivePL
        if (pPos === 0) {
            txtOpenPL.text = ""
            pipsText = ""
        } else {
            txtOpenPL.text = pOpenPL
            txtOpenPL.color = isNegText(pOpenPL) ? lNegativePL : lPositivePL
            pipsText = pPips
        }
        spLots.setPosRealLotsCpt()
    }

    function clearPosData() {
        openPosPriceRow = -1
        openPos = 0
        posSizeCoeff = 1
        txtPosFooter.text = ""
        pipsText = ""
        txtOpenPL.text = ""
        txtClosePL.text = ""
    }

    function clearRows() {
        bestBidRow = -1
        bestAskRow = -1
        lastPriceRow = -1
        todayHighRow = -1
        todayLowRow = -1
        todayMaxRow = -1
        tradesMaxRow = -1
        contractMaxRow = -1
        openPrice = -1
        lastDayMaxRow = -1
        weekMaxRow = -1
        lastWeekMaxRow = -1
        monthMaxRow = -1
        lastMonthMaxRow = -1
    }

    function clearSelection() {
        tv.currentUserRow = -1
    }

    function applyLeastWidth() {
        minimumWidth = leastWidth
        if (width < minimumWidth)
            width = minimumWidth
    }

    function tableForceLayout(pName) {
        if (winCtrl)
            ladderLeast = winCtrl.ladderLeastWidth()
        tvHeader.forceLayout()
        tv.forceLayout()
        tv.calcLastVisCol()
        ladder.relayout()
    }

    // Rows were put in or taken out above the markers: each marker keeps its price, and a
    // marker whose row is gone becomes -1.
    function shiftRowMarkers(pDelta, pCount) {
        const shifted = function (r) {
            if (r < 0)
                return -1
            const n = r + pDelta
            return n >= 0 && n < pCount ? n : -1
        }
        bestBidRow = shifted(bestBidRow)
        bestAskRow = shifted(bestAskRow)
        lastPriceRow = shifted(lastPriceRow)
        todayHighRow = shifted(todayHighRow)
        todayLowRow = shifted(todayLowRow)
        openPrice = shifted(openPrice)
        todayMaxRow = shifted(todayMaxRow)
        tradesMaxRow = shifted(tradesMaxRow)
        contractMaxRow = shifted(contractMaxRow)
        lastDayMaxRow = shifted(lastDayMaxRow)
        weekMaxRow = shifted(weekMaxRow)
        lastWeekMaxRow = shifted(lastWeekMaxRow)
        monthMaxRow = shifted(monthMaxRow)
        lastMonthMaxRow = shifted(lastMonthMaxRow)
        openPosPriceRow = shifted(openPosPriceRow)
        moveOrderRow = shifted(moveOrderRow)
        tv.currentUserRow = shifted(tv.currentUserRow)
        if (pDelta !== 0 && ladder.rows > 0)
            tv.contentY = Math.max(0, tv.contentY + pDelta * rowStep())
    }

    function rowStep() {
        return ladder.rows > 0 ? tv.contentHeight / ladder.rows : 0
    }

    // Whole pixels: the view's fix-ups round a fractional position, which would move every row.
    function centerDoM() {
        if (ladder.rows <= 0 || lastPriceRow <= 0 || lastPriceRow >= ladder.rows)
            return
        tv.contentY = Math.max(0, Math.round(lastPriceRow * rowStep() - tv.height / 2))
    }

    function autoCenterDoM() {
        if (ladder.rows <= 0 || lastPriceRow <= 0 || lastPriceRow >= ladder.rows)
            return
        const wanted = lastPriceRow * rowStep()
        const current = tv.contentY + tv.height / 2
        if (Math.abs(current - wanted) > 0.3 * tv.height)
            centerDoM()
    }

    objectName: "TradingDoM"
    width: 880
    height: 700
    // Set after the change, not bound: the new least width lays the rows out again.
    onLeastWidthChanged: Qt.callLater(win.applyLeastWidth)
    // A size set from outside the resize edges (a layout, the window manager) stops there too.
    onWidthChanged: if (width < minimumWidth) width = minimumWidth
    pCtrlPanelItem: ctrlPanelItem
    pCtrlSymContract: symContract
    btnApplyVisible: true
    busyIndAllowMinimize: true
    accIdFilter: -1
    allowAndOfDay: false
    allowIndex: false
    lBtnFull: (130 + 80 + 110 + 120) * btnScale < win.width - (70 + 80 + 70) * btnScale - 2

    onSimulatorChanged: accIdFilter = simulator ? 0 : cbAccount.currentId

    // Hotkey actions; the order actions refuse while trading is locked.
    Action { id: actContrSpec; objectName: "actContrSpec"; onTriggered: if (winCtrl) winCtrl.setupMenuProc("contr_spec", "") }
    Action { id: actBuyBestBid; objectName: "actBuyBestBid"; onTriggered: if (winCtrl && !win.locked) winCtrl.contextMenuProc("buy_best_bid", "") }
    Action { id: actSellBestAsk; objectName: "actSellBestAsk"; onTriggered: if (winCtrl && !win.locked) winCtrl.contextMenuProc("sell_best_ask", "") }
    Action { id: actBreakeven; objectName: "actBreakeven"; onTriggered: if (winCtrl && !win.locked) winCtrl.contextMenuProc("breakeven", "") }
    Action { id: actBracketOn; objectName: "actBracketOn"; onTriggered: if (winCtrl) winCtrl.setBracketState(1) }
    Action { id: actBracketOff; objectName: "actBracketOff"; onTriggered: if (winCtrl) winCtrl.setBracketState(0) }
    Action { id: btnCenterAct; objectName: "btnCenterAct"; onTriggered: btnCenter.clicked() }
    Action { id: btnLockTradeAct; objectName: "btnLockTradeAct"; onTriggered: btnLockTrade.clicked() }
    Action { id: actMktBuy; objectName: "actMktBuy"; onTriggered: if (winCtrl && !win.locked) winCtrl.marketOrder(1, spLots.value) }
    Action { id: actMktSell; objectName: "actMktSell"; onTriggered: if (winCtrl && !win.locked) winCtrl.marketOrder(-1, spLots.value) }
    Action { id: actCancelAll; objectName: "actCancelAll"; onTriggered: if (winCtrl && !win.locked) winCtrl.cancelAll() }
    Action { id: actTradeOut; objectName: "actTradeOut"; onTriggered: if (winCtrl && !win.locked) winCtrl.tradeOut() }
    Action { id: actTradeOutAll; objectName: "actTradeOutAll"; onTriggered: if (winCtrl && !win.locked) winCtrl.tradeOutAll() }
    Action { id: actIncTick2; objectName: "actIncTick2"; onTriggered: if (winCtrl) winCtrl.setTickSizeX(2) }
    Action { id: actDecTick2; objectName: "actDecTick2"; onTriggered: if (winCtrl) winCtrl.setTickSizeX(-2) }
    Action { id: actIncTick10; objectName: "actIncTick10"; onTriggered: if (winCtrl) winCtrl.setTickSizeX(10) }
    Action { id: actDecTick10; objectName: "actDecTick10"; onTriggered: if (winCtrl) winCtrl.setTickSizeX(-10) }

    Item {
        id: btnPanelItem
        objectName: "btnPanelItem"
        x: 1
        y: win.topPanelTop
        width: win.btnSetupLeft - 2
        height: win.topPanelHeight

        RowLayout {
            anchors.fill: parent
            spacing: 0

            TnBtnRed {
                id: btnAddBracket
                objectName: "btnAddBracket"
                Layout.fillHeight: true
                Layout.preferredWidth: baseWidth * realScaleFactor
                btnText: win.lBtnFull ? qsTr("Add Bracket") : qsTr("AB")
                baseWidth: win.lBtnFull ? 130 : 40
                rightBorder: true
                onClicked: if (winCtrl) winCtrl.addBrackets()
            }
            TnBtnRed {
                id: btnCenter
                objectName: "btnCenter"
                Layout.fillHeight: true
                Layout.preferredWidth: baseWidth * realScaleFactor
                btnText: win.lBtnFull ? qsTr("Center") : qsTr("C")
                baseWidth: win.lBtnFull ? 80 : 30
                rightBorder: true
                toolTipText: win.hotkeyText(btnCenterAct)
                onClicked: win.centerDoM()
            }
            TnBtnRed {
                id: btnLockTrade
                objectName: "btnLockTrade"
                Layout.fillHeight: true
                Layout.preferredWidth: baseWidth * realScaleFactor
                btnText: win.lBtnFull ? qsTr("Lock Trade") : qsTr("LT")
                baseWidth: win.lBtnFull ? 110 : 40
                typeChecked: true
                rightBorder: true
                toolTipText: win.hotkeyText(btnLockTradeAct)
                onClicked: if (winCtrl) winCtrl.setLockTrade(isChecked)
            }
            TnBtnRed {
                id: btnAutoCenter
                objectName: "btnAutoCenter"
                Layout.fillHeight: true
                Layout.preferredWidth: baseWidth * realScaleFactor
                btnText: win.lBtnFull ? qsTr("Auto Center") : qsTr("AC")
                baseWidth: win.lBtnFull ? 120 : 40
                typeChecked: true
                isChecked: true
                rightBorder: true
                onClicked: if (winCtrl) winCtrl.setAutoCenter(isChecked)
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }

    ColumnLayout {
        id: colLayoutContent
        x: win.sizeMargin
        y: win.topPanelBottom
        width: win.width - 2 * win.sizeMargin
        height: win.height - 1 - y
        spacing: 0

        Item {
            id: ctrlPanelItem
            objectName: "ctrlPanelItem"
            Layout.fillWidth: true
            Layout.preferredHeight: symSelect.implicitHeight + 4 * win.scf

            RowLayout {
                id: ctrlRow
                x: 0
                y: 2 * win.scf
                width: parent.width
                height: symSelect.implicitHeight
                spacing: 2 * win.scf

                TnComboBox {
                    id: cbAccount
                    objectName: "cbAccount"
                    visible: !win.simulator
                    // Takes the row's spare room first, up to what the chosen name needs; the
                    // controls right of it keep their widths.
                    Layout.fillWidth: true
                    Layout.preferredWidth: 200 * win.scf
                    Layout.minimumWidth: 200 * win.scf
                    Layout.maximumWidth: Math.max(200 * win.scf, Math.ceil(neededWidth))
                    Layout.alignment: Qt.AlignTop
                    ctrlScaleFactor: win.scf
                    placeholderText: qsTr("Account")
                    model: typeof modelAccList !== "undefined" ? modelAccList : null
                    onSelected: function (pid, pname) {
                        if (!win.simulator)
                            win.accIdFilter = pid
                        if (winCtrl)
                            winCtrl.onSelectAccount(pid)
                    }
                }
                TnReplayAcc {
                    id: rectReplayAcc
                    objectName: "rectReplayAcc"
                    visible: win.simulator
                    Layout.preferredWidth: cbAccount.width > 0 ? cbAccount.width : 200 * win.scf
                    Layout.fillHeight: true
                    fontTxtSize: cbAccount.fontTxtSize
                }
                TnSymSelect {
                    id: symSelect
                    objectName: "symSelect"
                    Layout.preferredWidth: 160 * win.scf
                    Layout.minimumWidth: 160 * win.scf
                    Layout.leftMargin: 5 * win.scf
                    Layout.alignment: Qt.AlignTop
                    fontTxtSize: 21 * win.scf
                    accIdFilter: win.accIdFilter
                    allowIndex: win.allowIndex
                    allowAndOfDay: win.allowAndOfDay
                    onSymbolSelected: function (pid) { tndata.onSelectSymbol(pid, win.accIdFilter, win.objectName) }
                }
                TnComboBox {
                    id: symContract
                    objectName: "symContract"
                    visible: false
                    Layout.preferredWidth: 115 * win.scf
                    Layout.minimumWidth: 115 * win.scf
                    Layout.alignment: Qt.AlignTop
                    ctrlScaleFactor: win.scf
                    toolTipText: qsTr("Select Contract")
                    onSelected: function (pid, pname) { if (winCtrl) winCtrl.onSelectContract(pid) }
                }
                TickSizeEdit {
                    id: tickSize
                    objectName: "tickSize"
                    Layout.fillHeight: true
                    Layout.preferredWidth: implicitWidth
                    Layout.minimumWidth: implicitWidth
                    ctrlScaleFactor: win.scf
                    onValueModified: if (winCtrl) tickSize.sizeTxt = winCtrl.setTickSize(tickSize.tickSize)
                }
                Item {
                    Layout.fillWidth: true
                }
                TnOrderSize {
                    id: spLots
                    objectName: "spLots"
                    Layout.fillHeight: true
                    Layout.preferredWidth: implicitWidth
                    Layout.minimumWidth: implicitWidth
                    Layout.rightMargin: 2 * win.scf
                    ctrlScaleFactor: win.scf
                    posSizeCoeff: win.posSizeCoeff
                }
                TnOrderTif {
                    id: cbTIF
                    objectName: "cbTIF"
                    Layout.preferredWidth: 90 * win.scf
                    Layout.minimumWidth: 90 * win.scf
                    Layout.alignment: Qt.AlignTop
                    ctrlScaleFactor: win.scf
                }
            }
        }

        Rectangle {
            objectName: "separatorCtrl"
            Layout.fillWidth: true
            Layout.leftMargin: -win.sizeMargin
            Layout.rightMargin: -win.sizeMargin
            Layout.preferredHeight: 1
            color: TnStyle.colorSeparator
        }

        Loader {
            id: loaderTradePanel
            objectName: "loaderTradePanel"
            Layout.fillWidth: true
            Layout.preferredHeight: active ? 56 * win.scf : 0
            active: !win.hideTradingPanel
            source: "qrc:/qml/loader/TradingDoMTradePanel.qml"
        }

        Rectangle {
            objectName: "separatorTrade"
            visible: loaderTradePanel.active
            Layout.fillWidth: true
            Layout.leftMargin: -win.sizeMargin
            Layout.rightMargin: -win.sizeMargin
            Layout.preferredHeight: 1
            color: TnStyle.colorSeparator
        }

        Item {
            id: itemAccData
            objectName: "itemAccData"
            Layout.fillWidth: true
            Layout.preferredHeight: 24 * win.scf

            RowLayout {
                id: accRow
                anchors.fill: parent
                spacing: 4 * win.scf

                Text {
                    id: txtIsLiveAcc
                    objectName: "txtIsLiveAcc"
                    font.family: TnStyle.ocrFont
                    font.pixelSize: Math.trunc(16 * win.scf)
                    textFormat: Text.PlainText
                    color: "gray"
                    Layout.alignment: Qt.AlignVCenter
                    visible: text !== ""
                }
                Text {
                    id: txtAccBalance
                    objectName: "txtAccBalance"
                    font.family: TnStyle.ocrFont
                    font.pixelSize: Math.trunc(16 * win.scf)
                    textFormat: Text.PlainText
                    color: "gray"
                    Layout.alignment: Qt.AlignVCenter
                    visible: text !== "" && !win.lHideBalance
                }
                Text {
                    objectName: "cptAccBlocked"
                    font.family: TnStyle.ocrFont
                    font.pixelSize: Math.trunc(16 * win.scf)
                    textFormat: Text.PlainText
                    color: "gray"
                    Layout.alignment: Qt.AlignVCenter
                    visible: txtAccBlocked.visible
                    text: qsTr("Blocked:")
                }
                Text {
                    id: txtAccBlocked
                    objectName: "txtAccBlocked"
                    font.family: TnStyle.ocrFont
                    font.pixelSize: Math.trunc(16 * win.scf)
                    textFormat: Text.PlainText
                    color: "gray"
                    Layout.alignment: Qt.AlignVCenter
                    visible: text !== ""
                }
                Text {
                    objectName: "cptAccFee"
                    font.family: TnStyle.ocrFont
                    font.pixelSize: Math.trunc(16 * win.scf)
                    textFormat: Text.PlainText
                    color: "gray"
                    Layout.alignment: Qt.AlignVCenter
                    visible: txtAccFee.visible
                    text: qsTr("Fee:")
                }
                Text {
                    id: txtAccFee
                    objectName: "txtAccFee"
                    font.family: TnStyle.ocrFont
                    font.pixelSize: Math.trunc(16 * win.scf)
                    textFormat: Text.PlainText
                    Layout.alignment: Qt.AlignVCenter
                    visible: text !== ""
                    color: TnStyle.colorSilver
                }
                Item {
                    Layout.fillWidth: true
                }
                Text {
                    id: txtOpenPL
                    objectName: "txtOpenPL"
                    font.family: TnStyle.ocrFont
                    font.pixelSize: Math.trunc(16 * win.scf)
                    textFormat: Text.PlainText
                    color: "gray"
                    Layout.alignment: Qt.AlignVCenter
                    visible: text !== "" && !win.lHideOpenPL
                }
                Text {
                    objectName: "cptOpenPL"
                    font.family: TnStyle.ocrFont
                    font.pixelSize: Math.trunc(16 * win.scf)
                    textFormat: Text.PlainText
                    Layout.alignment: Qt.AlignVCenter
                    visible: txtOpenPL.visible
                    text: qsTr("P&L")
                    color: "white"
                }
                Text {
                    objectName: "cptLots"
                    font.pixelSize: Math.trunc(14 * win.scf)
                    textFormat: Text.PlainText
                    color: TnStyle.colorTextOrange
                    Layout.alignment: Qt.AlignVCenter
                    visible: win.hideCtrlPanel
                    text: qsTr("Lots")
                }
                Text {
                    id: txtLots
                    objectName: "txtLots"
                    font.family: TnStyle.ocrFont
                    font.pixelSize: Math.trunc(16 * win.scf)
                    textFormat: Text.PlainText
                    Layout.alignment: Qt.AlignVCenter
                    visible: win.hideCtrlPanel
                    text: String(spLots.value)
                    color: TnStyle.colorSilver
                }
                Text {
                    objectName: "cptBracket"
                    font.pixelSize: Math.trunc(14 * win.scf)
                    textFormat: Text.PlainText
                    color: TnStyle.colorTextOrange
                    Layout.alignment: Qt.AlignVCenter
                    visible: !loaderTradePanel.active
                    text: qsTr("Bracket")
                }
                Text {
                    id: txtBracketState
                    objectName: "txtBracketState"
                    font.pixelSize: Math.trunc(14 * win.scf)
                    textFormat: Text.PlainText
                    Layout.alignment: Qt.AlignVCenter
                    visible: !loaderTradePanel.active
                    text: win.bracketState ? qsTr("On") : qsTr("Off")
                    color: win.bracketState ? TnStyle.colorLime : "red"
                }
            }
        }

        Rectangle {
            id: rectTable
            objectName: "rectTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: win.lBackground1

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                TnHorizontalHeaderView {
                    id: tvHeader
                    objectName: "tvHeader"
                    Layout.fillWidth: true
                    grid: tv
                    // The table's column widths without following its layouts: rows put in or
                    // taken out lay out the table again, never the titles.
                    syncView: null
                    columnWidthProvider: function (column) { return tv.colWidth(column) }
                    back1Color: win.lHeaderBack1Color
                    back2Color: win.lHeaderBack2Color
                    textColor: win.lHeaderTextColor
                    fontSize: win.lFontSize
                    onDoubleClick: function (col) { if (winCtrl) winCtrl.tvDoubleHeaderClick(col) }
                }

                TnTableView {
                    id: tv
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.topMargin: 1
                    // The ladder's columns stay where the trader set them.
                    fitTexts: false
                    allowScroll: win.lAllowSelection
                    // The ladder's count, not the table's: the new height is there before the
                    // table lays out rows put in, which places its rows by it.
                    rowTotal: ladder.rows
                    contentHeight: tvHeader.height * ladder.rows
                    rowHeightProvider: function (row) { return tvHeader.height }
                    // Centred when the rows are first laid out or change height; rows added
                    // at an end keep the view where it is.
                    property real laidRowHeight: 0
                    onContentHeightChanged: {
                        if (contentHeight <= 0 || ladder.rows <= 0 || laidRowHeight === tvHeader.height)
                            return
                        laidRowHeight = tvHeader.height
                        win.centerDoM()
                    }

                    // The table lays out and scrolls one column of the ladder's rows; the ladder
                    // itself is painted by one item that covers the viewport.
                    delegate: Item {}

                    TradingDoMLadder {
                        id: ladder
                        objectName: "ladder"
                        x: tv.contentX
                        y: tv.contentY
                        width: tv.width
                        height: tv.height
                        dom: win
                        table: tv
                        rowHeight: tvHeader.height
                        scaleFactor: scale_factor
                        font.pixelSize: win.lFontSize
                        font.preferShaping: false

                        MouseArea {
                            id: mouseArea
                            objectName: "ladderMouse"
                            anchors.fill: parent
                            acceptedButtons: Qt.LeftButton | Qt.RightButton
                            hoverEnabled: true

                            function hoverColumn(column) {
                                switch (column) {
                                case TradingDoMModelTypes.BidRole:
                                case TradingDoMModelTypes.AskRole:
                                case TradingDoMModelTypes.OrdersRole:
                                case TradingDoMModelTypes.PriceRole:
                                case TradingDoMModelTypes.TodayVolRole:
                                case TradingDoMModelTypes.LastTradeRole:
                                case TradingDoMModelTypes.TotalPLRole:
                                case TradingDoMModelTypes.LabelRole:
                                    return true
                                }
                                return false
                            }

                            // The pointer came into a cell of a column that follows it.
                            function entered(row, column) {
                                if (!winCtrl)
                                    return
                                const C = TradingDoMModelTypes
                                if (column === C.LabelRole) {
                                    // Label gestures reach a controller that handles them.
                                    if (typeof winCtrl.onLabelMove === "function")
                                        winCtrl.onLabelMove(row)
                                    return
                                }
                                if (win.locked || win.moveOrderRow === -1)
                                    return
                                if (column === C.OrdersRole)
                                    win.moveOrderRow = row
                                else
                                    winCtrl.moveOrderCancel()
                            }

                            function follow() {
                                const at = containsMouse ? ladder.cellAt(mouseX, mouseY) : Qt.point(-1, -1)
                                const on = at.x >= 0 && hoverColumn(at.x)
                                const row = on ? at.y : -1
                                const column = on ? at.x : -1
                                if (row === ladder.hoverRow && column === ladder.hoverColumn)
                                    return
                                ladder.setHover(row, column)
                                if (on)
                                    entered(row, column)
                            }

                            onPositionChanged: follow()
                            onContainsMouseChanged: follow()

                            onClicked: function (mouse) {
                                const at = ladder.cellAt(mouse.x, mouse.y)
                                if (at.x < 0)
                                    return
                                const row = at.y
                                const column = at.x
                                tv.forceActiveFocus()
                                if (win.lAllowSelection && row !== tv.currentUserRow)
                                    tv.currentUserRow = row
                                if (!winCtrl)
                                    return
                                const C = TradingDoMModelTypes
                                const right = mouse.button === Qt.RightButton
                                if (column === C.LabelRole) {
                                    if (row >= 0 && typeof winCtrl.onLabelClick === "function")
                                        winCtrl.onLabelClick(row, right ? 2 : 1)
                                    return
                                }
                                if (win.locked)
                                    return
                                if (right) {
                                    if (column === C.OrdersRole) {
                                        if (win.moveOrderRow === -1)
                                            winCtrl.onOrderRightClick(row)
                                        else
                                            winCtrl.moveOrderCancel()
                                    } else if (column !== C.BidRole && column !== C.AskRole) {
                                        const g = mouseArea.mapToGlobal(mouse.x, mouse.y)
                                        win.openContextMenu(g.x, g.y)
                                    }
                                    return
                                }
                                if (column !== C.OrdersRole && win.moveOrderRow >= 0)
                                    winCtrl.moveOrderCancel()
                                if (column === C.BidRole)
                                    winCtrl.workingOrder(1, row)
                                else if (column === C.AskRole)
                                    winCtrl.workingOrder(-1, row)
                                else if (column === C.OrdersRole)
                                    winCtrl.onOrderLeftClick(row)
                            }
                        }
                    }
                }
            }
        }

        Item {
            id: itemFooter
            objectName: "itemFooter"
            readonly property real sff: win.scale_factor_footer_panel
            Layout.fillWidth: true
            Layout.preferredHeight: win.sizeGripTop
            Layout.rightMargin: win.sizeGripLeft + 6 * sff
            Layout.alignment: Qt.AlignBottom

            RowLayout {
                id: footerRow
                anchors.fill: parent
                anchors.topMargin: 1
                spacing: 1

                Text {
                    id: txtLoading
                    objectName: "txtLoading"
                    textFormat: Text.PlainText
                    visible: false
                    text: qsTr("Loading...")
                    color: "red"
                    font.pixelSize: Math.trunc(15 * itemFooter.sff)
                    Layout.rightMargin: 10 * itemFooter.sff
                    Layout.alignment: Qt.AlignVCenter

                    SequentialAnimation on opacity {
                        running: txtLoading.visible
                        loops: Animation.Infinite
                        NumberAnimation { from: 1; to: 0; duration: 600 }
                        NumberAnimation { from: 0; to: 1; duration: 600 }
                    }
                }
                Text {
                    id: txtSymbol
                    objectName: "txtSymbol"
                    color: TnStyle.colorFooterSymbol
                    font.pixelSize: Math.trunc(15 * itemFooter.sff)
                    textFormat: Text.PlainText
                    Layout.alignment: Qt.AlignVCenter
                }
                Text {
                    id: txtPosFooter
                    objectName: "txtPosFooter"
                    visible: text !== "" && !loaderTradePanel.active
                    font.family: TnStyle.ocrFont
                    font.pixelSize: Math.trunc(15 * itemFooter.sff)
                    textFormat: Text.PlainText
                    color: "gray"
                    Layout.leftMargin: 16 * itemFooter.sff
                    Layout.alignment: Qt.AlignVCenter
                }
                Item {
                    Layout.fillWidth: true
                }
                Text {
                    objectName: "cptClosePL"
                    textFormat: Text.PlainText
                    visible: txtClosePL.visible
                    text: qsTr("Closed P&L:")
                    color: "white"
                    font.family: TnStyle.ocrFont
                    font.pixelSize: Math.trunc(15 * itemFooter.sff)
                    horizontalAlignment: Text.AlignRight
                    Layout.alignment: Qt.AlignVCenter
                }
                Text {
                    id: txtClosePL
                    objectName: "txtClosePL"
                    visible: text !== "" && !win.lHideClosePL
                    color: "gray"
                    font.family: TnStyle.ocrFont
                    font.pixelSize: Math.trunc(15 * itemFooter.sff)
                    textFormat: Text.PlainText
                    Layout.alignment: Qt.AlignVCenter
                }
            }
        }
    }

    Component.onCompleted: {
        width = 880 * scale_factor
        height = 700 * scale_factor
        setWinCenter()
        if (winCtrl) {
            symContract.model = winCtrl.p_Contracts
            tv.headerModel = winCtrl.p_HeaderModel
            ladder.model = winCtrl.p_DataModel
            tv.model = ladder.rowModel
            tvHeader.model = winCtrl.p_HeaderModel
        }
        updateListProperty()
    }
}
