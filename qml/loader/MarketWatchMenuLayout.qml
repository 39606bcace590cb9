import QtQuick
import "../ctrl"

// The main window's layout menu over the controller's p_layoutMenu.
TnMenuSetup {
    id: menuLayout
    objectName: "menuLayout"

    model: win.winCtrl ? win.winCtrl.p_layoutMenu : null
    onSelected: function (paction, pbase_action, pname, param_int) {
        menuLayout.close()
        win.winCtrl.layoutMenuProc(paction, pname)
    }
    onClosed: {
        btnLayout.isChecked = false
        Qt.callLater(function () { loaderLayout.active = false })
    }
}
