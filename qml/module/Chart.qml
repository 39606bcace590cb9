import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import TnStyle 1.0
import TnQmlType 1.0
import QlLinePlotItem 1.0
import "../win"
import "../ctrl"

// The chart window: chart buttons in the top panel, the two-row control panel, the chart
// item with the panels laid over and beside it, and the footer texts.
TnBaseModuleWin {
    id: win

    property bool waitApplyClick: false
    property int oldWidth: 0
    property int oldHeight: 0
    property bool trading: false
    property bool hideTradingPanel: false
    property alias posSizeCoeff: spLots.posSizeCoeff
    property bool tradingViewOk: false
    property bool tradingAutoCloseFail: false
    property int autoOrderMode: 1
    property var posModel: tntrading.p_PosModel
    property bool bracketState: false
    property bool lHideBalance: false
    property bool lHideClosePL: false
    property bool lHideOpenPL: false
    property bool lHideTriggerButtons: false
    property int lPosFontSize: 20
    property color lChartBorderColor
    // The plot's background runs from the first colour to the second.
    property color lChartBack1: "black"
    property color lChartBack2: "black"
    property color lPositionBuy
    property color lPositionSell
    property color lPositionFlat
    property color lPositivePL
    property color lNegativePL
    property color lOrderBuy
    property color lOrderSell
    // Set once the start rows of the control panel are in place.
    property bool ctrlPanelReady: false

    readonly property real lSizeAllBtn: ((btnViewDoM.visible ? 100 : 0)
                                         + (btnUserLines.visible ? 60 : 0)
                                         + (btnHiddenTicks.visible ? 125 : 0)
                                         + (btnLineTime.visible ? 100 : 0)
                                         + (btn2ndChart.visible ? 100 : 0)
                                         + (btnCombo.visible ? 110 : 0)
                                         + (btnComboMergePrice.visible ? 120 : 0)
                                         + (btnAddBracket.visible ? 120 : 0))
                                        * btnViewDoM.realScaleFactor

    // Setters that start work go out only while the controller is bound and idle.
    function ctrlGuard() {
        return !!winCtrl && !busyIndState
    }

    function setTrading(val) {
        trading = val
        allowAndOfDay = !trading
        allowIndex = !trading
        simulatorChanged()
        if (winCtrl)
            winCtrl.setTrading(trading)
        setMinWinSize(false)
    }

    function setContr2Visible(pVisible, pSelectId, pCurrentContract) {
        sym2Contract.resetSelect()
        sym2Contract.contrVisible = pVisible
        if (pVisible) {
            sym2Contract.idCurrentContract = pCurrentContract
            sym2Contract.setVal(pSelectId)
        }
    }

    function updateTradingProperty() {
        if (!winCtrl)
            return
        const t = winCtrl.p_TradingSettings
        if (t) {
            tradingViewOk = t.getBool("ViewOk")
            tradingAutoCloseFail = t.getBool("AutoCloseFail")
            lHideBalance = t.getBool("HideBalance")
            lHideClosePL = t.getBool("HideClosePL")
            lHideOpenPL = t.getBool("HideOpenPL")
            lHideTriggerButtons = t.getBool("HideTriggerButtons")
            lPosFontSize = t.getInt("PosFontSize")
            lPositionBuy = t.getColorStr("PositionBuy")
            lPositionSell = t.getColorStr("PositionSell")
            lPositionFlat = t.getColorStr("PositionFlat")
            lPositivePL = t.getColorStr("PositivePL")
            lNegativePL = t.getColorStr("NegativePL")
            lOrderBuy = t.getColorStr("OrderBuy")
            lOrderSell = t.getColorStr("OrderSell")
        }
        if (winCtrl.p_Settings) {
            lChartBorderColor = winCtrl.p_Settings.getColorStr("ChartBorderColor")
            lChartBack1 = winCtrl.p_Settings.getColorStr("Background1Color")
            lChartBack2 = winCtrl.p_Settings.getColorStr("Background2Color")
        }
    }

    // ---- trading rows ----

    // A loss is a text with a minus sign, ASCII or the locale's own (U+2212 in Swedish).
    function isLossText(t) {
        const txt = String(t)
        return txt.indexOf("-") >= 0 || txt.indexOf(Qt.locale().negativeSign) >= 0
    }

    function setAccData(pLive, pBalance, pBlocked, pFee, pIsProp) {
        txtIsLiveAcc.text = pLive ? (pIsProp ? "Pro" : "Live") : "Sim"
        txtIsLiveAcc.color = pLive ? TnStyle.colorTextOrange : "#4A4AFF"
        txtAccBalance.text = pBalance
        txtAccBalance.color = isLossText(pBalance) ? lNegativePL : lPositivePL
        txtAccBlocked.text = pBlocked
        txtAccBlocked.color = pBlocked === "0" ? "gray" : "red"
        txtAccFee.text = pFee
    }

    function setPosData(pClosePL) {
        txtClosePL.text = pClosePL
        txtClosePL.color = isLossText(pClosePL) ? lNegativePL : lPositivePL
        spLots.setPosRealLotsCpt()
    }

    function clearAccData() {
        txtIsLiveAcc.text = ""
        txtAccBalance.text = ""
        txtAccBlocked.text = ""
        txtAccFee.text = ""
        clearPosData()
    }

    function clearPosData() {
        posSizeCoeff = 1
        txtClosePL.text = ""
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

    // Shortcuts of the actions and of the order size from the chart hotkey set.
    function updateHotkey() {
        const hk = typeof tndata !== "undefined" && tndata ? tndata.p_hotkey_chart : null
        if (!hk)
            return
        const keys = [[actTradingMode, "TradingMode"], [actContrSpec, "ContrSpec"],
                      [actHidePOC, "HidePOC"], [actVWAP, "VWAP"], [actBizEdoru, "BizEdoru"],
                      [actHeatmap, "Heatmap"], [actTradingPanelsSH, "TradingPanelAllSH"],
                      [actAutoBuy, "AutoBuy"], [actAutoSell, "AutoSell"],
                      [actTriggerBuy, "BuyTrigger"], [actTriggerSell, "SellTrigger"],
                      [actMktBuy, "BuyMarket"], [actMktSell, "SellMarket"],
                      [actBuyBestBid, "BuyBestBid"], [actSellBestAsk, "SellBestAsk"],
                      [actCancelAll, "CancelAll"], [actTradeOut, "TradeOut"],
                      [actTradeOutAll, "TradeOutAll"], [actBreakeven, "MoveStopBreakeven"],
                      [actBracketOn, "BracketsOn"], [actBracketOff, "BracketsOff"],
                      [actIncTick2, "IncTick2"], [actDecTick2, "DecTick2"],
                      [actIncTick10, "IncTick10"], [actDecTick10, "DecTick10"]]
        for (const k of keys)
            k[0].shortcut = hk.getString(k[1])
        spLots.incShortcut = hk.getString("IncSize")
        spLots.decShortcut = hk.getString("DecSize")
    }

    function setMinWinSize(pIsCtrlPanel) {
        const sf = scale_factor
        const panelShown = !hideCtrlPanel
        const panelH = ctrlPanelItem.panelHeight
        let minW = 500 * sf
        let minH
        if (trading) {
            minH = topPanelBottom + itemAccData.Layout.preferredHeight
                    + accPanelItem.Layout.preferredHeight + 50 * sf
            if (panelShown)
                minH += panelH
            else
                minW -= 200 * sf
            // The change handler of hideTradingPanel may run before the loader follows it;
            // a panel that loads later runs this again.
            const tradePanel = hideTradingPanel ? null : loaderTradePanel.item
            if (tradePanel) {
                minH += tradePanel.realHeight
                minW += loaderTradePanel.panelWidth
            } else {
                minH += 100 * sf
            }
        } else {
            minH = 300 * sf
            if (panelShown) {
                minW = 500 * sf
            } else {
                minW = 300 * sf
                minH -= panelH
            }
        }
        const maximised = userVisibility === Window.Maximized
        if (pIsCtrlPanel && panelShown && !maximised) {
            oldWidth = width
            oldHeight = height
        }
        minW = Math.ceil(minW)
        minH = Math.ceil(minH)
        minimumWidth = minW
        minimumHeight = minH
        if (width < minW)
            width = minW
        if (height < minH)
            height = minH
        if (pIsCtrlPanel && !panelShown && !maximised) {
            if (oldWidth > 0 && oldWidth < width)
                width = oldWidth
            if (oldHeight > 0 && oldHeight < height)
                height = oldHeight
        }
    }

    // Account selector or replay box, account filter, and the positions of the replay or
    // the live engine; without a replay engine a replay shows no positions.
    function replayModeProc() {
        const replayTrading = simulator && trading
        rectReplayAcc.visible = replayTrading
        cbAccount.visible = !replayTrading
        accIdFilter = trading && !simulator ? cbAccount.currentId : 0
        if (simulator)
            posModel = typeof tnreplay !== "undefined" && tnreplay ? tnreplay.p_PosModel : null
        else
            posModel = tntrading.p_PosModel
    }

    // ---- control panel ----

    function setupTFmodel() {
        const old = cbTF.currentId
        const ids = [1, 5, 10, 15, 20, 30, 60, 120, 180, 240, 300, 360, 600]
        const longIds = [720, 900, 1440, 1800, 3600, 5400, 6000, 7200, 10800, 14400, 21600,
                         28800, 43200, TnQmlType.TfSession, TnQmlType.TfWeek, TnQmlType.TfMonth]
        const isBox = cbChartKind.currentId === TnQmlType.CkBox
        tfModel.clear()
        for (const id of ids)
            tfModel.append({ rname: tndata.timeFrameToStr(id), rid: id })
        if (!isBox) {
            for (const id of longIds)
                tfModel.append({ rname: tndata.timeFrameToStr(id), rid: id })
        }
        if (old < 0)
            return
        cbTF.setVal(old > 600 && isBox ? 15 : old)
    }

    function fillClusterTypes(model, withClassic) {
        model.clear()
        const rows = [[qsTr("Volume"), TnQmlType.CctVol], [qsTr("Delta"), TnQmlType.CctDelta],
                      [qsTr("Delta,%"), TnQmlType.CctDeltaPers], [qsTr("Sell"), TnQmlType.CctSell],
                      [qsTr("Buy"), TnQmlType.CctBuy], [qsTr("Trades"), TnQmlType.CctTrades],
                      [qsTr("Max Tick"), TnQmlType.CctMaxTick], [qsTr("Ticks"), TnQmlType.CctTickNum]]
        for (const r of rows)
            model.append({ rname: r[0], rid: r[1] })
        if (withClassic)
            model.append({ rname: qsTr("Classic"), rid: TnQmlType.CctClassic })
    }

    function reselectClusterType(cb, old, withClassic, start) {
        let id = old >= 0 ? old : start
        if (id === TnQmlType.CctClassic && !withClassic)
            id = TnQmlType.CctVol
        // The rows were rebuilt: a kept id stays on its row and sends nothing.
        if (id === cb.currentId && cb.currentIndex >= 0 && cb.currentIndex < cb.rowCount()
                && cb.rowIntId(cb.currentIndex) === id)
            return
        cb.currentIndex = -1
        cb.setVal(id)
    }

    function setupClusterTypeModel() {
        const old1 = cbClusterType1.currentId
        const old2 = cbClusterType2.currentId
        const tf = cbTF.currentId
        const base = (tf === TnQmlType.TfSession || tf === TnQmlType.TfWeek)
                && cbType.currentId === TnQmlType.TimeFrame
        const classic1 = base && cbChartKind.currentId === TnQmlType.CkSingleCluster
        const classic2 = base && cbChartKind.currentId === TnQmlType.CkDoubleCluster
        fillClusterTypes(clusterModel1, classic1)
        fillClusterTypes(clusterModel2, classic2)
        reselectClusterType(cbClusterType1, old1, classic1, TnQmlType.CctVol)
        reselectClusterType(cbClusterType2, old2, classic2, TnQmlType.CctDelta)
    }

    function chartTypeRules(pid) {
        setupClusterTypeModel()
        rangeValue.visible = false
        rangeCaption.visible = false
        volFilter.visible = false
        cbTF.visible = false
        reverseVolat.visible = false
        reverseModel.visible = false
        btnLineTime.visible = false
        cbChartKind.visible = true
        switch (pid) {
        case TnQmlType.TimeFrame:
            cbTF.visible = true
            if (cbTF.currentId >= 0)
                cbTF.selected(cbTF.currentId, cbTF.currentText)
            break
        case TnQmlType.TickChart:
            btnLineTime.visible = true
            volFilter.visible = true
            cbChartKind.visible = false
            cbBarType.visible = false
            cbClusterType1.visible = false
            cbClusterType2.visible = false
            cbBox1.visible = false
            cbBox2.visible = false
            break
        case TnQmlType.ReverseChart:
            reverseVolat.visible = true
            reverseModel.visible = true
            break
        default:
            rangeValue.visible = true
            if (pid !== TnQmlType.RangeTrades) {
                rangeCaption.text = (pid === TnQmlType.RangeBarSize || pid === TnQmlType.RangeRenko)
                        ? qsTr("pips") : qsTr("lots")
                rangeCaption.visible = true
            }
            break
        }
        if (cbChartKind.visible && cbChartKind.currentId >= 0)
            cbChartKind.selected(cbChartKind.currentId, cbChartKind.currentText)
    }

    function chartKindRules(pid) {
        setupTFmodel()
        setupClusterTypeModel()
        cbBarType.visible = pid === TnQmlType.CkBar
        cbClusterType1.visible = (pid === TnQmlType.CkBox || pid === TnQmlType.CkSingleCluster
                                  || pid === TnQmlType.CkDoubleCluster)
                && cbType.currentId !== TnQmlType.TickChart
        cbBox1.visible = pid === TnQmlType.CkBox
        cbBox2.visible = pid === TnQmlType.CkBox
        const isDouble = pid === TnQmlType.CkDoubleCluster
        cbClusterType1.toolTipText = isDouble ? qsTr("Left Cluster Type") : qsTr("Cluster Type")
        cbClusterType2.visible = isDouble
        if (ctrlGuard())
            winCtrl.setChartKind(pid)
    }

    // Start rows of the panel, in an order that lets each rule find the lists it reads.
    function initCtrlPanel() {
        if (ctrlPanelReady)
            return
        ctrlPanelReady = true
        cbChartKind.setIndex(0)
        cbTF.setVal(60)
        cbType.setVal(TnQmlType.TimeFrame)
        cbTF2.setVal(0)
        cbBarType.setIndex(0)
        cbBox1.setVal(60)
        cbBox2.setVal(0)
        cbComboTf.setIndex(0)
        cbClassicTf.setIndex(1)
        cbLine.setIndex(0)
    }

    objectName: "Chart"
    width: 900
    height: 700
    minimumWidth: 500 * scale_factor
    minimumHeight: 300 * scale_factor
    pCtrlPanelItem: ctrlPanelItem
    pCtrlSymContract: symContract
    btnApplyVisible: true
    busyIndAllowMinimize: true
    accIdFilter: 0
    allowAndOfDay: true
    allowIndex: true
    lBtnFull: lSizeAllBtn < win.width - 220 * btnViewDoM.realScaleFactor - 2

    onSimulatorChanged: replayModeProc()
    onHideTradingPanelChanged: setMinWinSize(false)
    onHideCtrlPanelChanged: setMinWinSize(true)
    // A restored state is loaded once the controls have been drawn with it.
    onFrameSwapped: {
        if (!waitApplyClick)
            return
        waitApplyClick = false
        if (winCtrl)
            winCtrl.onApplyClick()
    }

    // Chart and trading hotkeys. The controller writes the shortcuts of actDrawTool,
    // actCopyLine and actUserLineAlert; updateHotkey those of the others.
    Action { id: actDrawTool; objectName: "actDrawTool"; onTriggered: if (winCtrl) winCtrl.p_view_draw_tool = !winCtrl.p_view_draw_tool }
    Action { id: actCopyLine; objectName: "actCopyLine"; onTriggered: if (winCtrl) winCtrl.setupMenuProc("copy", "user_line") }
    Action {
        id: actUserLineAlert
        objectName: "actUserLineAlert"
        onTriggered: cbLine.setVal(cbLine.currentId === TnQmlType.LtLine ? TnQmlType.LtAlert : TnQmlType.LtLine)
    }
    Action { id: actMktBuy; objectName: "actMktBuy"; onTriggered: if (winCtrl) winCtrl.marketOrder(1, spLots.value) }
    Action { id: actMktSell; objectName: "actMktSell"; onTriggered: if (winCtrl) winCtrl.marketOrder(-1, spLots.value) }
    Action { id: actAutoBuy; objectName: "actAutoBuy"; onTriggered: win.autoOrderMode = 1 }
    Action { id: actAutoSell; objectName: "actAutoSell"; onTriggered: win.autoOrderMode = -1 }
    Action { id: actTriggerBuy; objectName: "actTriggerBuy"; onTriggered: win.autoOrderMode = 2 }
    Action { id: actTriggerSell; objectName: "actTriggerSell"; onTriggered: win.autoOrderMode = -2 }
    Action { id: actCancelAll; objectName: "actCancelAll"; onTriggered: if (winCtrl) winCtrl.cancelAll() }
    Action { id: actTradeOut; objectName: "actTradeOut"; onTriggered: if (winCtrl) winCtrl.tradeOut() }
    Action { id: actTradeOutAll; objectName: "actTradeOutAll"; onTriggered: if (winCtrl) winCtrl.tradeOutAll() }
    Action { id: actContrSpec; objectName: "actContrSpec"; onTriggered: if (winCtrl) winCtrl.setupMenuProc("contr_spec", "") }
    Action { id: actTradingMode; objectName: "actTradingMode"; onTriggered: win.setTrading(!win.trading) }
    Action { id: actHidePOC; objectName: "actHidePOC"; onTriggered: if (winCtrl) winCtrl.setupMenuProc("hide_poc", "hide_menu") }
    Action { id: actVWAP; objectName: "actVWAP"; onTriggered: if (winCtrl) winCtrl.setupMenuProc("module_vwap", "studies") }
    Action { id: actBizEdoru; objectName: "actBizEdoru"; onTriggered: if (winCtrl) winCtrl.setupMenuProc("maxTrade", "limit_cluster") }
    Action { id: actHeatmap; objectName: "actHeatmap"; onTriggered: if (winCtrl) winCtrl.heatmapSwich() }
    Action { id: actTradingPanelsSH; objectName: "actTradingPanelsSH"; onTriggered: if (winCtrl) winCtrl.setupMenuProc("sh_all", "trading_panels") }
    Action { id: actBuyBestBid; objectName: "actBuyBestBid"; onTriggered: if (winCtrl) winCtrl.contextMenuProc("buy_best_bid", "") }
    Action { id: actSellBestAsk; objectName: "actSellBestAsk"; onTriggered: if (winCtrl) winCtrl.contextMenuProc("sell_best_ask", "") }
    Action { id: actBreakeven; objectName: "actBreakeven"; onTriggered: if (winCtrl) winCtrl.contextMenuProc("breakeven", "") }
    Action { id: actBracketOn; objectName: "actBracketOn"; onTriggered: if (winCtrl) winCtrl.setBracketState(1) }
    Action { id: actBracketOff; objectName: "actBracketOff"; onTriggered: if (winCtrl) winCtrl.setBracketState(0) }
    Action { id: actIncTick2; objectName: "actIncTick2"; onTriggered: if (winCtrl) winCtrl.setTickSizeX(2) }
    Action { id: actDecTick2; objectName: "actDecTick2"; onTriggered: if (winCtrl) winCtrl.setTickSizeX(-2) }
    Action { id: actIncTick10; objectName: "actIncTick10"; onTriggered: if (winCtrl) winCtrl.setTickSizeX(10) }
    Action { id: actDecTick10; objectName: "actDecTick10"; onTriggered: if (winCtrl) winCtrl.setTickSizeX(-10) }

    // Runs before the base window binds the controller, so restored values replace these.
    Item {
        objectName: "ctrlPanelInit"
        Component.onCompleted: win.initCtrlPanel()
    }

    TnButtonCursor {
        id: btnTrading
        objectName: "btnTrading"
        readonly property real gap: 5 * win.scale_factor_soft
        x: win.isOSX ? 1 + win.txtCaptionLeft + win.txtCaptionWidth + gap
                     : 1 + win.txtCaptionLeft - gap - width
        y: 1 + 3 * win.scale_factor_soft
        height: win.rectCptHeight - 6 * win.scale_factor_soft
        width: txtTrading.implicitWidth + 12 * win.scale_factor_soft
        padding: 0
        contentItem: Text {
            id: txtTrading
            objectName: "txtTrading"
            textFormat: Text.PlainText
            text: win.width >= 450 * win.scale_factor ? qsTr("trading") : "t"
            font.pixelSize: Math.trunc(22 * win.scale_factor_soft)
            color: win.trading ? TnStyle.colorTextOrange : "gray"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: "black"
            border.width: 1
            border.color: "gray"
            radius: 4 * win.scale_factor
        }
        onClicked: win.setTrading(!win.trading)
    }

    Item {
        id: btnPanelItem
        objectName: "btnPanelItem"
        x: 1
        y: win.topPanelTop
        width: win.btnSetupLeft - 1
        height: win.topPanelHeight

        RowLayout {
            anchors.fill: parent
            spacing: 0

            TnBtnRed {
                id: btnViewDoM
                objectName: "btnViewDoM"
                visible: false
                Layout.fillHeight: true
                Layout.preferredWidth: baseWidth * realScaleFactor
                btnText: win.lBtnFull ? qsTr("View DoM") : qsTr("VD")
                baseWidth: win.lBtnFull ? 100 : 40
                typeChecked: true
                rightBorder: true
                onClicked: if (winCtrl) winCtrl.setViewDoM(isChecked)
            }
            TnBtnRed {
                id: btnUserLines
                objectName: "btnUserLines"
                visible: win.trading
                Layout.fillHeight: true
                Layout.preferredWidth: baseWidth * realScaleFactor
                btnText: qsTr("Lines")
                toolTipText: qsTr("Show User Lines")
                baseWidth: 60
                typeChecked: true
                isChecked: true
                rightBorder: true
                onClicked: if (winCtrl) winCtrl.setUserLines(isChecked)
            }
            TnBtnRed {
                id: btnHiddenTicks
                objectName: "btnHiddenTicks"
                visible: false
                Layout.fillHeight: true
                Layout.preferredWidth: baseWidth * realScaleFactor
                btnText: win.lBtnFull ? qsTr("Hidden Ticks") : qsTr("HT")
                baseWidth: win.lBtnFull ? 125 : 40
                typeChecked: true
                rightBorder: true
                onClicked: if (winCtrl) winCtrl.setHiddenTicks(isChecked)
            }
            TnBtnRed {
                id: btnLineTime
                objectName: "btnLineTime"
                visible: false
                Layout.fillHeight: true
                Layout.preferredWidth: baseWidth * realScaleFactor
                btnText: win.lBtnFull ? qsTr("Line Time") : qsTr("LT")
                baseWidth: win.lBtnFull ? 100 : 40
                typeChecked: true
                rightBorder: true
                onClicked: {
                    cursorWait = true
                    if (winCtrl)
                        winCtrl.setLineTime(isChecked)
                    cursorWait = false
                }
            }
            TnBtnRed {
                id: btn2ndChart
                objectName: "btn2ndChart"
                visible: !win.trading && cbType.currentId === TnQmlType.TimeFrame
                         && (cbChartKind.currentId === TnQmlType.CkBar
                             || cbChartKind.currentId === TnQmlType.CkLine)
                         && cbTF.currentId <= TnQmlType.TfSession
                Layout.fillHeight: true
                Layout.preferredWidth: baseWidth * realScaleFactor
                btnText: win.lBtnFull ? qsTr("2nd Chart") : qsTr("2nd")
                baseWidth: win.lBtnFull ? 100 : 40
                typeChecked: true
                rightBorder: true
                onClicked: if (winCtrl) winCtrl.set2ndChart(isChecked)
            }
            TnBtnRed {
                id: btnCombo
                objectName: "btnCombo"
                visible: !win.trading && cbType.currentId === TnQmlType.TimeFrame
                         && (cbChartKind.currentId === TnQmlType.CkBar
                             || cbChartKind.currentId === TnQmlType.CkLine)
                         && cbTF.currentId >= 60 && cbTF.currentId <= TnQmlType.TfHour
                Layout.fillHeight: true
                Layout.preferredWidth: baseWidth * realScaleFactor
                btnText: win.lBtnFull ? qsTr("Multi Chart") : qsTr("MC")
                baseWidth: win.lBtnFull ? 110 : 40
                typeChecked: true
                rightBorder: true
                onClicked: if (winCtrl) winCtrl.setComboChart(isChecked)
            }
            TnBtnRed {
                id: btnComboMergePrice
                objectName: "btnComboMergePrice"
                visible: btnCombo.visible && btnCombo.isChecked
                Layout.fillHeight: true
                Layout.preferredWidth: baseWidth * realScaleFactor
                btnText: win.lBtnFull ? qsTr("Merge Price") : qsTr("MP")
                baseWidth: win.lBtnFull ? 120 : 40
                typeChecked: true
                rightBorder: true
                onClicked: if (winCtrl) winCtrl.setComboMergePrice(isChecked)
            }
            TnBtnRed {
                id: btnAddBracket
                objectName: "btnAddBracket"
                visible: win.trading
                Layout.fillHeight: true
                Layout.preferredWidth: baseWidth * realScaleFactor
                btnText: win.lBtnFull ? qsTr("Add Bracket") : qsTr("AB")
                baseWidth: win.lBtnFull ? 120 : 40
                rightBorder: true
                onClicked: if (winCtrl) winCtrl.addBrackets()
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }

    ColumnLayout {
        id: colLayoutContent
        objectName: "colLayoutContent"
        x: win.sizeMargin
        y: win.topPanelBottom
        width: win.width - 2 * win.sizeMargin
        height: win.height - 1 - y
        spacing: 0

        Item {
            id: ctrlPanelItem
            objectName: "ctrlPanelItem"
            readonly property real scf: win.scale_factor_ctrl_panel
            readonly property real rowHeight: symSelect.contentHeight
            readonly property real panelHeight: 2 * rowHeight + 4 * scf + 1
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Layout.preferredHeight: panelHeight

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.RightButton
                onClicked: function (mouse) {
                    const g = mapToGlobal(mouse.x, mouse.y)
                    win.openSetupMenu(g.x, g.y)
                }
            }

            ListModel { id: tfModel }
            ListModel { id: clusterModel1 }
            ListModel { id: clusterModel2 }

            RowLayout {
                id: row1
                x: 0
                y: 2 * ctrlPanelItem.scf
                width: parent.width
                height: ctrlPanelItem.rowHeight
                spacing: 2 * ctrlPanelItem.scf

                TnSymSelect {
                    id: symSelect
                    objectName: "symSelect"
                    Layout.preferredWidth: baseWidth * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    fontTxtSize: baseFontSize * ctrlPanelItem.scf
                    allowAndOfDay: win.allowAndOfDay
                    allowIndex: win.allowIndex
                    accIdFilter: win.accIdFilter
                    onSymbolSelected: function (pid) { tndata.onSelectSymbol(pid, win.accIdFilter, win.objectName) }
                }
                TnComboBox {
                    id: symContract
                    objectName: "symContract"
                    visible: false
                    Layout.preferredWidth: 115 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    toolTipText: qsTr("Select Contract")
                    // Bound with the controller, before it first fills or shows the list.
                    model: winCtrl ? winCtrl.p_Contracts : null
                    onSelected: function (pid, pname) { if (winCtrl) winCtrl.onSelectContract(pid) }
                }
                TickSizeEdit {
                    id: tickSize
                    objectName: "tickSize"
                    Layout.preferredWidth: implicitWidth
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    onValueModified: if (winCtrl) tickSize.sizeTxt = winCtrl.setTickSize(tickSize.tickSize)
                }
                TnComboBox {
                    id: cbType
                    objectName: "cbType"
                    Layout.preferredWidth: 170 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    toolTipText: qsTr("Chart Calculation Type")
                    isQmlModel: true
                    model: ListModel {
                        ListElement { rname: "Time Frame"; rid: 0 }
                        ListElement { rname: "Tick Chart"; rid: 7 }
                        ListElement { rname: "Reverse Chart"; rid: 8 }
                        ListElement { rname: "Range Volume"; rid: 1 }
                        ListElement { rname: "Range Bar Size"; rid: 2 }
                        ListElement { rname: "Range Trades"; rid: 5 }
                        ListElement { rname: "Renko"; rid: 6 }
                        ListElement { rname: "Range Delta T/D"; rid: 3 }
                        ListElement { rname: "Range Delta Aggressor"; rid: 4 }
                    }
                    onSelected: function (pid, pname) {
                        if (win.ctrlGuard())
                            winCtrl.setChartType(pid)
                        win.chartTypeRules(pid)
                    }
                }
                TnComboBox {
                    id: cbTF
                    objectName: "cbTF"
                    visible: false
                    Layout.preferredWidth: 100 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    toolTipText: qsTr("Time Frame")
                    isQmlModel: true
                    model: tfModel
                    onSelected: function (pid, pname) {
                        win.setupClusterTypeModel()
                        if (!winCtrl)
                            return
                        winCtrl.setTF(pid, pname)
                        cbTF.forceActiveFocus()
                    }
                }
                TnSpinBox {
                    id: rangeValue
                    objectName: "rangeValue"
                    visible: false
                    Layout.preferredWidth: 100 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    pixelSize: Math.trunc(baseFontSize * ctrlPanelItem.scf)
                    from: 0
                    to: 2000000000
                    value: 0
                    toolTipText: qsTr("Range Value")
                    onValueModified: if (win.ctrlGuard()) winCtrl.setRange(value)
                }
                CptText {
                    id: rangeCaption
                    objectName: "rangeCaption"
                    visible: false
                    Layout.fillHeight: true
                    color: TnStyle.colorSilver
                    ctrlScaleFactor: ctrlPanelItem.scf
                }
                TnSpinBox {
                    id: volFilter
                    objectName: "volFilter"
                    visible: false
                    Layout.preferredWidth: 80 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    pixelSize: Math.trunc(baseFontSize * ctrlPanelItem.scf)
                    from: 0
                    to: 2000000000
                    value: 0
                    toolTipText: qsTr("Volume Filter")
                    onValueModified: if (win.ctrlGuard()) winCtrl.clearData()
                }
                TnSpinBox {
                    id: reverseVolat
                    objectName: "reverseVolat"
                    visible: false
                    Layout.preferredWidth: 90 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    pixelSize: Math.trunc(baseFontSize * ctrlPanelItem.scf)
                    indicatorSmallVisible: true
                    from: 2
                    to: 999
                    value: 2
                    toolTipText: qsTr("Volatility")
                    onValueModified: if (win.ctrlGuard()) winCtrl.setReverseVolat(value)
                }
                TnSpinBox {
                    id: reverseModel
                    objectName: "reverseModel"
                    visible: false
                    Layout.preferredWidth: 90 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    pixelSize: Math.trunc(baseFontSize * ctrlPanelItem.scf)
                    indicatorSmallVisible: true
                    from: 2
                    to: 999
                    value: 2
                    toolTipText: qsTr("Model")
                    onValueModified: if (win.ctrlGuard()) winCtrl.setReverseModel(value)
                }
                TnComboBox {
                    id: cbTF2
                    objectName: "cbTF2"
                    Layout.preferredWidth: 90 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    toolTipText: qsTr("Time Frame 2")
                    isQmlModel: true
                    model: ListModel { id: tf2Model }
                    onSelected: function (pid, pname) { if (winCtrl) winCtrl.setTF2(pid) }
                    Component.onCompleted: {
                        tf2Model.append({ rname: "-", rid: 0 })
                        // The session-split row carries -2, as the controller reads it.
                        const ids = [60, 120, 180, 240, 300, 360, 600, 720, 900, 1800, 3600, 5400,
                                     6000, 7200, 10800, 14400, 21600, 28800, 43200,
                                     TnQmlType.TfSession, -2, TnQmlType.TfWeek, TnQmlType.TfMonth,
                                     TnQmlType.TfQuarter]
                        for (const id of ids)
                            tf2Model.append({ rname: tndata.timeFrameToStr(id), rid: id })
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
            }

            RowLayout {
                id: row2
                x: 0
                y: row1.y + ctrlPanelItem.rowHeight + 1
                width: parent.width
                height: ctrlPanelItem.rowHeight
                spacing: 2 * ctrlPanelItem.scf

                TnSymSelect {
                    id: sym2Select
                    objectName: "sym2Select"
                    visible: btn2ndChart.visible && btn2ndChart.isChecked
                    Layout.preferredWidth: baseWidth * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    fontTxtSize: baseFontSize * ctrlPanelItem.scf
                    placeholderText: qsTr("2nd Symbol")
                    allowAndOfDay: win.allowAndOfDay
                    allowIndex: win.allowIndex
                    accIdFilter: 0
                    onSymbolSelected: function (pid) { tndata.onSelectSymbol(pid, 0, win.objectName, 1) }
                }
                TnComboBox {
                    id: sym2Contract
                    objectName: "sym2Contract"
                    property bool contrVisible: false
                    visible: btn2ndChart.visible && btn2ndChart.isChecked && contrVisible
                    Layout.preferredWidth: 115 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    toolTipText: qsTr("2nd Contract")
                    model: winCtrl ? winCtrl.p_2Contracts : null
                    onSelected: function (pid, pname) { if (winCtrl) winCtrl.onSelect2Contract(pid) }
                }
                TickSizeEdit {
                    id: tick2Size
                    objectName: "tick2Size"
                    visible: sym2Select.visible
                    Layout.preferredWidth: implicitWidth
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    onValueModified: if (winCtrl) tick2Size.sizeTxt = winCtrl.setTick2Size(tick2Size.tickSize)
                }
                DateEdit {
                    id: deFrom
                    objectName: "deFrom"
                    Layout.preferredWidth: baseWidth * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    highDate: deTo
                    toolTipText: qsTr("Chart From Date")
                    onSelectDate: function (pdate) { if (winCtrl) winCtrl.clearData() }
                }
                DateEdit {
                    id: deTo
                    objectName: "deTo"
                    visible: !win.trading && !(btnCombo.visible && btnCombo.isChecked)
                    Layout.preferredWidth: baseWidth * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    lowDate: deFrom
                    toolTipText: qsTr("Chart To Date")
                    onSelectDate: function (pdate) { if (winCtrl) winCtrl.clearData() }
                }
                TnComboBox {
                    id: cbChartKind
                    objectName: "cbChartKind"
                    // Every kind's name whole: "Double Cluster" is the longest.
                    Layout.preferredWidth: Math.max(110 * ctrlPanelItem.scf,
                                                    Math.ceil(widestNeededWidth()))
                    // The width that shows the longest kind's name whole beside the arrow.
                    function widestNeededWidth() {
                        // Read here, so that a binding on the result follows the font.
                        const size = kindMetrics.font.pixelSize
                        let widest = 0
                        const n = rowCount()
                        for (let k = 0; k < n; ++k)
                            widest = Math.max(widest, kindMetrics.advanceWidth(rowName(k)))
                        return widthFor(widest) + 1
                    }
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    toolTipText: qsTr("Chart Type")
                    isQmlModel: true
                    model: ListModel {
                        ListElement { rname: qsTr("Bar"); rid: 0 }
                        ListElement { rname: qsTr("Cluster"); rid: 1 }
                        ListElement { rname: qsTr("Double Cluster"); rid: 2 }
                        ListElement { rname: qsTr("Line"); rid: 4 }
                        ListElement { rname: qsTr("Box"); rid: 3 }
                    }
                    onSelected: function (pid, pname) { win.chartKindRules(pid) }
                }
                // One measure for the kind names, in the kind field's font.
                FontMetrics {
                    id: kindMetrics
                    font.pixelSize: cbChartKind.fontTxtSize
                }
                TnComboBox {
                    id: cbBarType
                    objectName: "cbBarType"
                    readonly property var longNames: [qsTr("Open-High-Low-Close"), qsTr("High-Low-Max Vol"),
                        qsTr("High-Low"), qsTr("Open-Close-Max Vol"), qsTr("Heikin-Ashi"), qsTr("Candle")]
                    Layout.preferredWidth: 105 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    toolTipText: qsTr("Bar Type")
                    isQmlModel: true
                    model: ListModel {
                        ListElement { rname: "OHLC"; rid: 0 }
                        ListElement { rname: "HLMV"; rid: 1 }
                        ListElement { rname: "HL"; rid: 2 }
                        ListElement { rname: "OC-MV"; rid: 3 }
                        ListElement { rname: "HeikinAshi"; rid: 4 }
                        ListElement { rname: "Candle"; rid: 5 }
                    }
                    onSelected: function (pid, pname) {
                        if (pid >= 0 && pid < longNames.length)
                            toolTipText = longNames[pid]
                        if (win.ctrlGuard())
                            winCtrl.setBarType(pid)
                    }
                }
                TnComboBox {
                    id: cbClusterType1
                    objectName: "cbClusterType1"
                    visible: false
                    Layout.preferredWidth: 125 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    toolTipText: qsTr("Cluster Type")
                    isQmlModel: true
                    model: clusterModel1
                    onSelected: function (pid, pname) { if (win.ctrlGuard()) winCtrl.setClusterType1(pid) }
                }
                TnComboBox {
                    id: cbClusterType2
                    objectName: "cbClusterType2"
                    visible: false
                    Layout.preferredWidth: 125 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    toolTipText: qsTr("Right Cluster Type")
                    isQmlModel: true
                    model: clusterModel2
                    onSelected: function (pid, pname) { if (win.ctrlGuard()) winCtrl.setClusterType2(pid) }
                }
                TnComboBox {
                    id: cbBox1
                    objectName: "cbBox1"
                    visible: false
                    Layout.preferredWidth: 80 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    toolTipText: qsTr("Box1 TF")
                    isQmlModel: true
                    model: ListModel { id: box1Model }
                    onSelected: function (pid, pname) { if (winCtrl) winCtrl.setBox1(pid) }
                    Component.onCompleted: {
                        const ids = [15, 20, 30, 60, 120, 180, 240, 300, 360, 600, 720, 900, 1800, 3600]
                        for (const id of ids)
                            box1Model.append({ rname: tndata.timeFrameToStr(id), rid: id })
                    }
                }
                TnComboBox {
                    id: cbBox2
                    objectName: "cbBox2"
                    visible: false
                    Layout.preferredWidth: 80 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    toolTipText: qsTr("Box2 TF")
                    isQmlModel: true
                    model: ListModel { id: box2Model }
                    onSelected: function (pid, pname) { if (winCtrl) winCtrl.setBox2(pid) }
                    Component.onCompleted: {
                        box2Model.append({ rname: "-", rid: 0 })
                        const ids = [60, 120, 180, 240, 300, 360, 600, 720, 900, 1800, 3600]
                        for (const id of ids)
                            box2Model.append({ rname: tndata.timeFrameToStr(id), rid: id })
                    }
                }
                TnComboBox {
                    id: cbComboTf
                    objectName: "cbComboTf"
                    visible: btnCombo.visible && btnCombo.isChecked
                    Layout.preferredWidth: 105 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    toolTipText: qsTr("Multi Chart Period")
                    isQmlModel: true
                    model: ListModel {
                        ListElement { rname: qsTr("Day"); rid: 86460 }
                        ListElement { rname: qsTr("Week"); rid: 604800 }
                        ListElement { rname: qsTr("Month"); rid: 2592000 }
                    }
                    onSelected: function (pid, pname) { if (win.ctrlGuard()) winCtrl.setComboTf(pid) }
                }
                TnComboBox {
                    id: cbClassicTf
                    objectName: "cbClassicTf"
                    visible: cbType.currentId === TnQmlType.TimeFrame
                             && ((cbChartKind.currentId === TnQmlType.CkSingleCluster
                                  && cbClusterType1.currentId === TnQmlType.CctClassic)
                                 || (cbChartKind.currentId === TnQmlType.CkDoubleCluster
                                     && cbClusterType2.currentId === TnQmlType.CctClassic))
                    Layout.preferredWidth: 80 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    toolTipText: qsTr("Classic Profile Time Frame")
                    isQmlModel: true
                    model: ListModel {
                        ListElement { rname: qsTr("M30"); rid: 1800 }
                        ListElement { rname: qsTr("H1"); rid: 3600 }
                    }
                    onSelected: function (pid, pname) { if (win.ctrlGuard()) winCtrl.setClassicTf(pid) }
                }
                TimeEdit {
                    id: timeFrom
                    objectName: "timeFrom"
                    visible: cbClassicTf.visible && !win.trading
                    Layout.preferredWidth: baseWidth * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    highTime: timeTo
                    text: "00:00"
                    toolTipText: qsTr("Time From")
                    onTextEdited: if (winCtrl) winCtrl.clearData()
                }
                TimeEdit {
                    id: timeTo
                    objectName: "timeTo"
                    visible: timeFrom.visible
                    Layout.preferredWidth: baseWidth * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    lowTime: timeFrom
                    text: "23:59"
                    toolTipText: qsTr("Time To")
                    onTextEdited: if (winCtrl) winCtrl.clearData()
                }
                Item {
                    Layout.fillWidth: true
                }
                TnComboBox {
                    id: cbLine
                    objectName: "cbLine"
                    Layout.preferredWidth: 80 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    toolTipText: qsTr("New Line Type")
                    isQmlModel: true
                    model: ListModel {
                        ListElement { rname: qsTr("Line"); rid: 0 }
                        ListElement { rname: qsTr("Alert"); rid: 1 }
                    }
                    onSelected: function (pid, pname) { if (winCtrl) winCtrl.setLineType(pid) }
                }
            }
        }

        // ---- trading rows: account and order, account figures ----

        Rectangle {
            objectName: "accPanelSeparator"
            visible: win.trading
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            Layout.leftMargin: -win.sizeMargin
            Layout.rightMargin: -win.sizeMargin
            color: TnStyle.colorSeparator
        }

        Item {
            id: accPanelItem
            objectName: "accPanelItem"
            readonly property real s: win.scale_factor_ctrl_panel
            visible: win.trading
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Layout.preferredHeight: symSelect.contentHeight + 4 * s

            RowLayout {
                anchors.fill: parent
                anchors.topMargin: 2 * accPanelItem.s
                anchors.bottomMargin: 2 * accPanelItem.s
                spacing: 2 * accPanelItem.s

                TnComboBox {
                    id: cbAccount
                    objectName: "cbAccount"
                    Layout.alignment: Qt.AlignLeft | Qt.AlignTop
                    // Wide enough for the chosen account's whole name beside the arrow.
                    Layout.preferredWidth: Math.max(200 * accPanelItem.s, Math.ceil(neededWidth))
                    ctrlScaleFactor: accPanelItem.s
                    placeholderText: qsTr("Account")
                    model: typeof modelAccList !== "undefined" ? modelAccList : null
                    onSelected: function (pid, pname) {
                        if (win.trading)
                            win.accIdFilter = pid
                        if (winCtrl)
                            winCtrl.onSelectAccount(pid)
                    }
                }
                TnReplayAcc {
                    id: rectReplayAcc
                    objectName: "rectReplayAcc"
                    visible: false
                    Layout.alignment: Qt.AlignLeft | Qt.AlignTop
                    Layout.preferredWidth: cbAccount.Layout.preferredWidth
                    Layout.fillHeight: true
                    fontTxtSize: cbAccount.fontTxtSize
                }
                TnOrderSize {
                    id: spLots
                    objectName: "spLots"
                    Layout.alignment: Qt.AlignLeft
                    Layout.leftMargin: 2 * accPanelItem.s
                    Layout.preferredWidth: implicitWidth
                    Layout.fillHeight: true
                    ctrlScaleFactor: accPanelItem.s
                }
                Item {
                    Layout.fillWidth: true
                }
                TnOrderTif {
                    id: cbTIF
                    objectName: "cbTIF"
                    Layout.alignment: Qt.AlignRight | Qt.AlignTop
                    Layout.preferredWidth: 80 * accPanelItem.s
                    ctrlScaleFactor: accPanelItem.s
                }
            }
        }

        Rectangle {
            objectName: "accDataSeparator"
            visible: win.trading
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            Layout.leftMargin: -win.sizeMargin
            Layout.rightMargin: -win.sizeMargin
            color: TnStyle.colorSeparator
        }

        Item {
            id: itemAccData
            objectName: "itemAccData"
            readonly property real s: win.scale_factor_ctrl_panel
            visible: win.trading
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Layout.preferredHeight: 24 * s

            RowLayout {
                id: accDataRow
                anchors.fill: parent
                spacing: 4 * itemAccData.s

                Text {
                    id: txtIsLiveAcc
                    objectName: "txtIsLiveAcc"
                    visible: text !== ""
                    Layout.fillHeight: true
                    font.family: TnStyle.ocrFont
                    font.pixelSize: Math.trunc(16 * itemAccData.s)
                    color: "gray"
                    textFormat: Text.PlainText
                    verticalAlignment: Text.AlignVCenter
                }
                Text {
                    id: txtAccBalance
                    objectName: "txtAccBalance"
                    visible: !win.lHideBalance && text !== ""
                    Layout.fillHeight: true
                    font: txtIsLiveAcc.font
                    color: "gray"
                    textFormat: Text.PlainText
                    verticalAlignment: Text.AlignVCenter
                }
                Text {
                    objectName: "cptAccBlocked"
                    textFormat: Text.PlainText
                    visible: txtAccBlocked.visible
                    Layout.fillHeight: true
                    text: qsTr("Blocked:")
                    font: txtIsLiveAcc.font
                    color: "gray"
                    verticalAlignment: Text.AlignVCenter
                }
                Text {
                    id: txtAccBlocked
                    objectName: "txtAccBlocked"
                    visible: !win.lHideBalance && text !== ""
                    Layout.fillHeight: true
                    font: txtIsLiveAcc.font
                    color: "gray"
                    textFormat: Text.PlainText
                    verticalAlignment: Text.AlignVCenter
                }
                Text {
                    objectName: "cptAccFee"
                    textFormat: Text.PlainText
                    visible: txtAccFee.visible
                    Layout.fillHeight: true
                    text: qsTr("Fee:")
                    font: txtIsLiveAcc.font
                    color: "gray"
                    verticalAlignment: Text.AlignVCenter
                }
                Text {
                    id: txtAccFee
                    objectName: "txtAccFee"
                    visible: !win.lHideClosePL && text !== ""
                    Layout.fillHeight: true
                    font: txtIsLiveAcc.font
                    color: TnStyle.colorSilver
                    textFormat: Text.PlainText
                    verticalAlignment: Text.AlignVCenter
                }
                Item {
                    Layout.fillWidth: true
                }
                Text {
                    objectName: "cptClosePL"
                    textFormat: Text.PlainText
                    visible: txtClosePL.visible
                    Layout.fillHeight: true
                    text: qsTr("Close P&L")
                    font: txtIsLiveAcc.font
                    color: "white"
                    verticalAlignment: Text.AlignVCenter
                }
                Text {
                    id: txtClosePL
                    objectName: "txtClosePL"
                    visible: !win.lHideClosePL && text !== ""
                    Layout.fillHeight: true
                    font: txtIsLiveAcc.font
                    color: "gray"
                    textFormat: Text.PlainText
                    verticalAlignment: Text.AlignVCenter
                }
                // Puts the bracket label and switch over the trade panel's column.
                Item {
                    objectName: "bracketGap"
                    Layout.preferredWidth: Math.max(0, loaderTradePanel.width
                                                    - (txtBracket.width + bntBracketState.width
                                                       + 3 * accDataRow.spacing))
                }
                Text {
                    id: txtBracket
                    objectName: "txtBracket"
                    textFormat: Text.PlainText
                    Layout.fillHeight: true
                    text: "Bracket"
                    font.pixelSize: Math.trunc(14 * itemAccData.s)
                    color: "gray"
                    verticalAlignment: Text.AlignVCenter
                }
                TnButtonCursor {
                    id: bntBracketState
                    objectName: "bntBracketState"
                    Layout.alignment: Qt.AlignRight
                    Layout.fillHeight: true
                    Layout.preferredWidth: implicitWidth
                    text: win.bracketState ? qsTr("On") : qsTr("Off")
                    padding: 0
                    contentItem: Text {
                        textFormat: Text.PlainText
                        text: bntBracketState.text
                        font.pixelSize: Math.trunc(15 * itemAccData.s)
                        color: win.bracketState ? TnStyle.colorLime : "red"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        color: "transparent"
                    }
                    // The text follows only the controller's answer (updateBracket).
                    onClicked: if (winCtrl) winCtrl.setBracketState(win.bracketState ? 0 : 1)
                }
            }
        }

        Rectangle {
            objectName: "plotSeparator"
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            Layout.leftMargin: -win.sizeMargin
            Layout.rightMargin: -win.sizeMargin
            color: TnStyle.colorSeparator
        }

        RowLayout {
            id: plotRow
            objectName: "plotRow"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop | Qt.AlignLeft
            spacing: 0

            QlLinePlotItem {
                id: plot
                objectName: "plot"

                readonly property real s: win.scale_factor_soft
                // The marks and texts of the plot keep out of the day list.
                listRect: loaderComboList.status === Loader.Ready
                          ? Qt.rect(loaderComboList.x, loaderComboList.y,
                                    loaderComboList.width, loaderComboList.height)
                          : Qt.rect(0, 0, 0, 0)
                // The trading lists over the plot show the plot's background under them.
                panelRects: {
                    const out = []
                    for (const l of [loaderOrdersList, loaderTradesList, loaderPosList, loaderSlaveList]) {
                        if (l.status === Loader.Ready && l.width > 0 && l.height > 0)
                            out.push(Qt.rect(l.x, l.y, l.width, l.height))
                    }
                    return out
                }
                readonly property real plotW: width - chartLeft - chartRight
                readonly property real plotH: height - chartBottom - win.lPosFontSize
                readonly property bool lIsAllowOrderTrade: plotH >= 200 * s && plotW >= 300 * s
                readonly property bool lIsAllowTopDoubleWidth: plotW >= 550 * s
                readonly property bool lIsAllowBottomDoubleWidth: plotW >= 620 * s
                readonly property bool lIsPosVisible: win.trading && !!winCtrl && winCtrl.p_view_open_pos
                                                      && lIsAllowOrderTrade
                                                      && !!win.posModel && win.posModel.rowCount !== 0
                readonly property bool lIsSlaveVisible: win.trading && !!winCtrl && winCtrl.p_view_slave_acc
                                                        && lIsAllowOrderTrade
                                                        && !!winCtrl.p_MasterSlaveModel
                                                        && winCtrl.p_MasterSlaveModel.rowCount !== 0
                readonly property bool lIsOrdersVisible: win.trading && !!winCtrl && winCtrl.p_view_orders
                                                         && !!winCtrl.p_OrderModel
                                                         && winCtrl.p_OrderModel.rowCount !== 0
                                                         && ((lIsAllowOrderTrade && !lIsSlaveVisible)
                                                             || lIsAllowTopDoubleWidth)
                readonly property bool lIsTradesVisible: win.trading && !!winCtrl && winCtrl.p_view_trades
                                                         && !!winCtrl.p_DealModel
                                                         && winCtrl.p_DealModel.rowCount !== 0
                                                         && ((lIsAllowOrderTrade && !lIsPosVisible)
                                                             || lIsAllowBottomDoubleWidth)
                readonly property int lMaxHeight: Math.trunc(0.49 * (height - chartBottom - win.lPosFontSize
                                                                      - 20 * s))
                readonly property real lFontSize: 11 * s
                readonly property real lTxtPadding: 2 * s

                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                focus: true

                Loader {
                    id: loaderOrdersList
                    objectName: "loaderOrdersList"
                    active: plot.lIsOrdersVisible
                    source: "qrc:/qml/loader/ChartOrdersList.qml"
                    x: plot.chartLeft + 5 * plot.s
                    y: win.lPosFontSize + 10 * plot.s
                }
                Loader {
                    id: loaderTradesList
                    objectName: "loaderTradesList"
                    active: plot.lIsTradesVisible
                    source: "qrc:/qml/loader/ChartTradesList.qml"
                    x: plot.chartLeft + 5 * plot.s
                    y: plot.height - plot.chartBottom - 10 * plot.s - height
                }
                Loader {
                    id: loaderPosList
                    objectName: "loaderPosList"
                    active: plot.lIsPosVisible
                    source: "qrc:/qml/loader/ChartPosList.qml"
                    x: plot.chartLeft + 5 * plot.s
                       + (plot.lIsTradesVisible ? 5 * plot.s + loaderTradesList.width : 0)
                    y: plot.height - plot.chartBottom - 10 * plot.s - height
                }
                Loader {
                    id: loaderSlaveList
                    objectName: "loaderSlaveList"
                    active: plot.lIsSlaveVisible
                    source: "qrc:/qml/loader/ChartSlaveList.qml"
                    x: plot.chartLeft + 5 * plot.s
                       + (plot.lIsOrdersVisible ? 5 * plot.s + loaderOrdersList.width : 0)
                    y: win.lPosFontSize + 10 * plot.s
                }
                Loader {
                    id: loaderDrawTool
                    objectName: "loaderDrawTool"
                    active: !!winCtrl && !!winCtrl.p_view_draw_tool
                    source: "qrc:/qml/loader/ChartDrawTool.qml"
                    x: plot.width - plot.chartRight - width
                    y: 0
                }
                Loader {
                    id: loaderComboList
                    objectName: "loaderComboList"
                    active: btnCombo.visible && btnCombo.isChecked
                    source: "qrc:/qml/loader/ChartComboList.qml"
                    x: plot.width - plot.chartRight - 10 * plot.s - width
                       - (loaderDrawTool.active ? loaderDrawTool.width : 0)
                    y: 10 * plot.s
                }
            }

            Rectangle {
                objectName: "tradePanelSeparator"
                visible: win.trading && !win.hideTradingPanel
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                color: TnStyle.colorSeparator
            }

            Loader {
                id: loaderTradePanel
                objectName: "loaderTradePanel"
                property real btnBaseSize: 60
                active: win.trading && !win.hideTradingPanel
                source: "qrc:/qml/loader/ChartTradePanel.qml"
                onLoaded: win.setMinWinSize(false)
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignTop | Qt.AlignRight
                readonly property real panelWidth: active ? 2 * btnBaseSize * win.scale_factor_ctrl_panel
                                                            + 8 * win.scale_factor_ctrl_panel
                                                          : 0
                Layout.preferredWidth: panelWidth
            }
        }

        Item {
            id: itemFooter
            objectName: "itemFooter"
            Layout.fillWidth: true
            Layout.preferredHeight: win.sizeGripTop
            Layout.rightMargin: win.sizeGripLeft + 1
            Layout.alignment: Qt.AlignBottom

            Text {
                id: txtSnapshot
                objectName: "txtSnapshot"
                textFormat: Text.PlainText
                x: 0
                y: 1
                height: parent.height - 1
                visible: text !== ""
                font.pixelSize: Math.trunc(15 * win.scale_factor_footer_panel)
                color: "gray"
                verticalAlignment: Text.AlignVCenter
            }
            Text {
                id: txtSymbol
                objectName: "txtSymbol"
                textFormat: Text.PlainText
                x: txtSnapshot.visible ? txtSnapshot.width + 10 * win.scale_factor_footer_panel : 0
                y: 1
                height: parent.height - 1
                font.pixelSize: Math.trunc(15 * win.scale_factor_footer_panel)
                color: TnStyle.colorFooterSymbol
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    Component.onCompleted: {
        // A window restored from a saved record keeps the place the record gave it.
        if (!geometryRestored) {
            width = 900 * scale_factor
            height = 700 * scale_factor
            setWinCenter()
        }
        setupClusterTypeModel()
    }
}
