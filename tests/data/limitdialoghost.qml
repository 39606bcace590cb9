import QtQuick
import "qrc:/qml/win"

// A module window's view for the limit dialog: the controller comes from the test, and
// limitDialogShow opens the real dialog as the module window does.
TnBaseWin {
    id: host

    property var winCtrl: null

    width: 1200
    height: 800

    function limitDialogShow(pType, pCptText, pModel, pLimitList) {
        createChildWin("../dialog/LimitDialog.qml", {
            win_parent: host, propType: pType, captionText: pCptText, model: pModel,
            limitList: pLimitList
        })
    }
}
