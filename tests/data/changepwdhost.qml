import QtQuick
import "qrc:/qml/win"

// Stands in for the connections dialog: opens the change password dialog over itself and
// records the results the dialog reports.
TnBaseWin {
    id: win

    property var results: []

    function dialogChangePwdResult(pRes) {
        results = results.concat([pRes])
    }
    function openDialog(pConnId) {
        return createChildWin("qrc:/qml/dialog/ChangePwdDialog.qml", { win_parent: win, connId: pConnId })
    }

    objectName: "ChangePwdHost"
    width: 600
    height: 400
}
