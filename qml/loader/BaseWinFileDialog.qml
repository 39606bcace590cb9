import QtQuick
import QtQuick.Dialogs
import Qt.labs.platform as Platform

// Save-file dialog of the window base, loaded on demand.
FileDialog {
    property string dialogCode: ""

    visible: false
    fileMode: FileDialog.SaveFile
    currentFolder: Platform.StandardPaths.writableLocation(Platform.StandardPaths.DocumentsLocation)

    onAccepted: {
        win.fileDialogResult(dialogCode, selectedFile.toString())
        loaderDialog.active = false
    }
    onRejected: loaderDialog.active = false
}
