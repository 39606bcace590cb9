import QtQuick
import QlLinePlotItem 1.0
import "../win"
import "../ctrl"

// Fixture chart window: the plot and the named controls its controller reaches, and the
// view functions it calls, each call recorded by name.
TnBaseModuleWin {
    id: win

    property var calls: []

    function record(name) { calls = calls.concat([name]) }
    function updateTradingProperty() { record("updateTradingProperty") }
    function updateHotkey() { record("updateHotkey") }
    function updateBracket() { record("updateBracket") }
    // Set by the controller when an Apply waits for the next frame.
    property bool waitApplyClick: false
    // Contract selector rows: (is a future, selected id, current contract) per call.
    property var contr2Calls: []

    function setContr2Visible(pVisible, pSelectId, pCurrentContract) {
        contr2Calls = contr2Calls.concat([[pVisible, pSelectId, pCurrentContract]])
        sym2Contract.resetSelect()
        sym2Contract.visible = pVisible
        if (pVisible)
            sym2Contract.setVal(pSelectId)
    }

    pCtrlSymContract: symContract

    width: 900
    height: 600

    Item {
        objectName: "symSelect"
        property int value: 0
        function setVal(v) { value = v }
        function resetSelect() { value = 0 }
    }
    Item {
        objectName: "sym2Select"
        property int value: 0
        function setVal(v) { value = v }
    }
    TnComboBox {
        id: symContract
        objectName: "symContract"
        width: 120
        visible: false
        model: win.winCtrl ? win.winCtrl.p_Contracts : null
        onSelected: function (pid, pname) { if (win.winCtrl) win.winCtrl.onSelectContract(pid) }
    }
    TnComboBox {
        id: sym2Contract
        objectName: "sym2Contract"
        width: 120
        visible: false
        model: win.winCtrl ? win.winCtrl.p_2Contracts : null
        onSelected: function (pid, pname) { if (win.winCtrl) win.winCtrl.onSelect2Contract(pid) }
    }
    Item {
        objectName: "cbType"
        property int currentId: 0
        function setVal(v) { currentId = v; win.record("set:cbType") }
    }
    Item {
        objectName: "cbTF"
        property int currentId: 60
        property string currentText: "M1"
        function setVal(v) { currentId = v; win.record("set:cbTF") }
    }
    // Combo controls of the panel: each records that it was set.
    Item { objectName: "cbLine"; property int currentId: -1; function setVal(v) { currentId = v; win.record("set:cbLine") } }
    Item { objectName: "cbChartKind"; property int currentId: -1; function setVal(v) { currentId = v; win.record("set:cbChartKind") } }
    Item { objectName: "cbBarType"; property int currentId: -1; function setVal(v) { currentId = v; win.record("set:cbBarType") } }
    Item { objectName: "cbClusterType1"; property int currentId: -1; function setVal(v) { currentId = v; win.record("set:cbClusterType1") } }
    Item { objectName: "cbClusterType2"; property int currentId: -1; function setVal(v) { currentId = v; win.record("set:cbClusterType2") } }
    Item { objectName: "cbBox1"; property int currentId: -1; function setVal(v) { currentId = v; win.record("set:cbBox1") } }
    Item { objectName: "cbBox2"; property int currentId: -1; function setVal(v) { currentId = v; win.record("set:cbBox2") } }
    Item { objectName: "cbTF2"; property int currentId: -1; function setVal(v) { currentId = v; win.record("set:cbTF2") } }
    Item { objectName: "cbClassicTf"; property int currentId: -1; function setVal(v) { currentId = v; win.record("set:cbClassicTf") } }
    Item { objectName: "cbComboTf"; property int currentId: -1; function setVal(v) { currentId = v; win.record("set:cbComboTf") } }
    Item { objectName: "btnLineTime"; property bool isChecked: false }
    Item { objectName: "btnHiddenTicks"; property bool isChecked: false }
    Item { objectName: "btnViewDoM"; property bool isChecked: false }
    Item { objectName: "btnUserLines"; property bool isChecked: false }
    Item { objectName: "btn2ndChart"; property bool isChecked: false }
    Item { objectName: "btnCombo"; property bool isChecked: false }
    Item { objectName: "btnComboMergePrice"; property bool isChecked: false }
    Item { objectName: "deFrom"; property var selectedDate }
    Item { objectName: "deTo"; property var selectedDate }
    Item { objectName: "volFilter"; property int value: 0 }
    Item { objectName: "reverseVolat"; property int value: 2 }
    Item { objectName: "reverseModel"; property int value: 2 }
    Item { objectName: "rangeValue"; property int value: 10 }
    Item { objectName: "timeFrom"; property string text: "00:00" }
    Item { objectName: "timeTo"; property string text: "23:59" }
    Item { objectName: "spLots"; property int value: 1 }
    Item { objectName: "tickSize"; property int tickSize: 1; function valueModified() {} }
    Item { objectName: "tick2Size"; property int tickSize: 1; function valueModified() {} }
    Text { objectName: "txtSymbol"; y: win.height - 20; color: "white" }

    QlLinePlotItem {
        objectName: "plot"
        x: win.sizeMargin
        y: win.topPanelBottom
        width: win.width - 2 * win.sizeMargin
        height: win.height - y - 24
    }
}
