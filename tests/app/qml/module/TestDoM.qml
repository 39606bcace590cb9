import QtQuick
import TnStyle 1.0
import "../win"
import "../ctrl"

// Fixture DoM window: the named controls its controller reaches and the view functions it
// calls, each call recorded by name.
TnBaseModuleWin {
    id: win

    property var calls: []
    property bool hideTradingPanel: false
    property int lFontSize: 16
    property int moveOrderRow: -1
    property string moveOrderTxt: ""
    property string moveOrderColor: ""
    property double posSizeCoeff: 1
    property int priceTxtMaxLen: 0
    property int lastPriceRow: -1
    property int openPosPriceRow: -1
    property string lastTradeSizeVal: ""
    property int todayHighRow: -1
    property int todayLowRow: -1
    property int bestBidRow: -1
    property int bestAskRow: -1
    property int openPrice: -1
    property int todayMaxRow: -1
    property int tradesMaxRow: -1
    property int contractMaxRow: -1
    property int lastDayMaxRow: -1
    property int weekMaxRow: -1
    property int lastWeekMaxRow: -1
    property int monthMaxRow: -1
    property int lastMonthMaxRow: -1

    function record(name) { calls = calls.concat([name]) }
    function clearSelection() { record("clearSelection") }
    function clearRows() { record("clearRows") }
    function centerDoM() { record("centerDoM") }
    function autoCenterDoM() { record("autoCenterDoM") }
    function updateListProperty() { record("updateListProperty") }
    function updateTradingProperty() { record("updateTradingProperty") }
    function updateBracket() { record("updateBracket") }
    function clearAccData() { record("clearAccData") }
    function setAccData(live, balance, blocked, fee, pro) {
        record("setAccData:" + [live, balance, blocked, fee, pro].join("|"))
    }
    function setPosData(size, pips, openPL, closedPL, text) {
        record("setPosData:" + [size, pips, openPL, closedPL, text].join("|"))
    }
    function clearPosData() { record("clearPosData") }
    function bracketDialogShow(type) { record("bracketDialogShow:" + type) }
    function setContractVisible(visible, choice, current) {
        record("setContractVisible:" + [visible, choice, current].join("|"))
    }
    function tableForceLayout(table) { record("tableForceLayout") }
    function updateHotkey() { record("updateHotkey") }

    width: 900
    height: 500
    pCtrlSymContract: symContract

    Item {
        id: symSelect
        objectName: "symSelect"
        property int value: 0
        function setVal(v) { value = v; win.record("symSelect:" + v) }
        function resetSelect() { value = 0; win.record("symSelect:reset") }
    }

    Item {
        id: symContract
        objectName: "symContract"
        property int value: 0
        property int idCurrentContract: 0
        visible: false
        function setVal(v) { value = v }
        function resetSelect() { value = 0 }
    }

    Item {
        objectName: "cbAccount"
        property int currentId: 0
        function setVal(v) { currentId = v }
        function resetSelect() { currentId = 0 }
    }

    Item {
        objectName: "cbTIF"
        property int currentId: 1
        function setVal(v) { currentId = v }
    }

    Item {
        objectName: "spLots"
        property int value: 1
    }

    Item {
        objectName: "btnLockTrade"
        property bool isChecked: false
    }

    Item {
        objectName: "btnAutoCenter"
        property bool isChecked: true
    }

    TickSizeEdit {
        id: tickSize
        objectName: "tickSize"
        x: win.sizeMargin
        y: win.topPanelBottom
        height: 24
        onValueModified: if (win.winCtrl) sizeTxt = win.winCtrl.setTickSize(tickSize.tickSize)
    }

    Item {
        id: tvHeader
        objectName: "tvHeader"
        x: win.sizeMargin
        y: tickSize.y + tickSize.height
        width: 600
        height: 20
    }

    Text {
        objectName: "txtLoading"
        visible: false
        text: qsTr("Loading...")
        color: "white"
    }

    Text {
        objectName: "txtSymbol"
        y: win.height - 20
        color: "white"
    }
}
