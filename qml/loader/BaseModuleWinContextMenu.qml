import QtQuick
import "../ctrl"

// Context menu of a module window over the controller's p_contextMenu.
TnMenuSetup {
    id: menuContext
    objectName: "menuContext"

    model: win.winCtrl ? win.winCtrl.p_contextMenu : null
    onSelected: function (paction, pbase_action, pname, param_int) {
        menuContext.close()
        win.winCtrl.contextMenuProc(paction, pbase_action)
    }
    onClosed: Qt.callLater(function () { loaderContextMenu.active = false })
}
