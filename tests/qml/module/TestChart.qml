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
    function waitApplyClick() { record("waitApplyClick") }

    width: 900
    height: 600

    Item {
        objectName: "symSelect"
        property int value: 0
        function setVal(v) { value = v }
        function resetSelect() { value = 0 }
    }
    Item {
        objectName: "cbType"
        property int currentId: 0
        function setVal(v) { currentId = v }
    }
    Item {
        objectName: "cbTF"
        property int currentId: 60
        property string currentText: "M1"
        function setVal(v) { currentId = v }
    }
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
    Text { objectName: "txtSymbol"; y: win.height - 20; color: "white" }

    QlLinePlotItem {
        objectName: "plot"
        x: win.sizeMargin
        y: win.topPanelBottom
        width: win.width - 2 * win.sizeMargin
        height: win.height - y - 24
    }
}
