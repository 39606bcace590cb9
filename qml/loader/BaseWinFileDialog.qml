import QtQuick
import QtQuick.Window
import QtQuick.Dialogs
import Qt.labs.platform as Platform
import TnStyle 1.0

// Save-file dialog of the window base, loaded on demand. Qt's own file dialog is drawn
// inside the window it opens on, so it gets a window of its own: a small opener (a 500 wide
// dialog) would squeeze its rows and its filter text.
Window {
    id: host

    property string dialogCode: ""
    property alias defaultSuffix: fileDialog.defaultSuffix
    property alias nameFilters: fileDialog.nameFilters

    objectName: "saveFileWindow"
    visible: false
    width: 680 * win.scale_factor
    height: 480 * win.scale_factor
    minimumWidth: width
    minimumHeight: height
    color: TnStyle.colorWinBack
    flags: Qt.Dialog
    modality: Qt.WindowModal
    transientParent: win

    // Qt 6.4 gives a typed file name as a bare path; the windows take file URLs.
    function fileUrlText(url) {
        const text = url.toString()
        if (text === "" || /^[A-Za-z][A-Za-z0-9+.-]*:/.test(text))
            return text
        return "file://" + text.split("/").map(function (part) {
            return encodeURIComponent(decodeURIComponent(part))
        }).join("/")
    }

    // Qt 6.4 takes a typed name only when its field finishes editing, so "Save" stayed off
    // while the user typed: each edit finishes it.
    function followTypedName(item) {
        if (item.objectName === "fileNameTextField") {
            item.textEdited.connect(item.editingFinished)
            return true
        }
        for (let i = 0; i < item.children.length; ++i) {
            if (followTypedName(item.children[i]))
                return true
        }
        return false
    }

    function open() {
        x = win.x + Math.trunc((win.width - width) / 2)
        y = win.y + Math.trunc((win.height - height) / 2)
        show()
        fileDialog.open()
        followTypedName(host.contentItem)
    }

    function reject() {
        fileDialog.reject()
    }

    onClosing: loaderDialog.active = false

    FileDialog {
        id: fileDialog
        objectName: "saveFileDialog"
        title: host.title
        parentWindow: host
        fileMode: FileDialog.SaveFile
        // The same dialog everywhere, so that its window above always fits it.
        options: FileDialog.DontUseNativeDialog
        acceptLabel: qsTr("Save")
        currentFolder: Platform.StandardPaths.writableLocation(Platform.StandardPaths.DocumentsLocation)

        onAccepted: {
            const file = host.fileUrlText(selectedFile)
            // A folder (the name cleared) is no file to write.
            if (file !== "" && !file.endsWith("/"))
                win.fileDialogResult(host.dialogCode, file)
            loaderDialog.active = false
        }
        onRejected: loaderDialog.active = false
    }
}
