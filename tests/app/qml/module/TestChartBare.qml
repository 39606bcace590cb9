import QtQuick
import "../win"

// Fixture chart window without a plot item.
TnBaseModuleWin {
    id: win

    property var calls: []

    function record(name) { calls = calls.concat([name]) }
    function updateTradingProperty() { record("updateTradingProperty") }
    function updateHotkey() { record("updateHotkey") }

    width: 600
    height: 400
}
