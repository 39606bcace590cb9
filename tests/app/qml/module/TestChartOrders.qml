import QtQuick
import QlLinePlotItem 1.0
import "../win"

// Fixture chart window for order entry: the plot, the trade panel's controls the controller
// reads, and the view functions it calls, each call recorded with its arguments.
TnBaseModuleWin {
    id: win

    property var calls: []
    property int autoOrderMode: 1

    function record(name) { calls = calls.concat([name]) }
    function updateTradingProperty() { record("updateTradingProperty") }
    function updateHotkey() { record("updateHotkey") }
    function updateBracket() { record("updateBracket") }
    function bracketDialogShow(pType) { record("bracketDialogShow:" + pType) }
    function openContextMenu(x, y) { record("openContextMenu:" + x + "," + y) }
    function openSetupMenu(x, y) { record("openSetupMenu:" + x + "," + y) }

    width: 900
    height: 600

    Item { objectName: "spLots"; property int value: 1 }
    Item {
        objectName: "cbTIF"
        property int currentId: 1
        function setVal(v) { currentId = v }
    }
    Item {
        objectName: "cbAccount"
        property int currentId: 0
        function setVal(v) { currentId = v; win.record("set:cbAccount:" + v) }
    }
    Item {
        objectName: "symSelect"
        property int value: 0
        function setVal(v) { value = v; win.record("set:symSelect:" + v) }
        function resetSelect() { value = 0 }
    }
    Item {
        objectName: "symContract"
        property int currentId: 0
        function setVal(v) { currentId = v; win.record("set:symContract:" + v) }
        function resetSelect() { currentId = 0 }
    }

    QlLinePlotItem {
        objectName: "plot"
        x: win.sizeMargin
        y: win.topPanelBottom
        width: win.width - 2 * win.sizeMargin
        height: win.height - y - 24
    }
}
