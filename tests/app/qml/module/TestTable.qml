import QtQuick
import TnStyle 1.0
import "../win"
import "../ctrl"

// Fixture table window of the shared table-window tests: a header of a set width, and
// the view functions the controller calls, each counted.
TnBaseModuleWin {
    id: win

    property int updateListCount: 0
    property int forceLayoutCount: 0
    property var sortCalls: []

    function updateListProperty() { updateListCount += 1 }
    function tableForceLayout(pObj) { forceLayoutCount += 1 }
    function setSort(sCol, sDir) { sortCalls = sortCalls.concat([sCol + ":" + sDir]) }

    width: 700
    height: 400

    Item {
        id: tvHeader
        objectName: "tvHeader"
        x: win.sizeMargin
        y: win.topPanelBottom
        width: 500
        height: 20
    }
}
