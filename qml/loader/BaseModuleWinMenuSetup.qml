import QtQuick
import "../ctrl"

// Setup menu of a module window over the controller's p_setupMenu.
TnMenuSetup {
    id: menuSetup
    objectName: "menuSetup"

    model: win.winCtrl ? win.winCtrl.p_setupMenu : null
    onSelected: function (paction, pbase_action, pname, param_int) {
        menuSetup.close()
        win.winCtrl.setupMenuProc(paction, pbase_action, param_int)
    }
    onClosed: {
        btnSetup.isChecked = false
        Qt.callLater(function () { loaderMenuSetup.active = false })
    }
}
