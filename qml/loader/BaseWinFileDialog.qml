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

    // The name the field shows, as the user typed or picked it.
    property string typedName: ""
    property bool feeding: false
    property Item nameField: null

    // The file of the name shown: the name taken as it stands ("%41", "#" and "?" are part
    // of it) in the folder shown, with the default suffix when the name has none.
    function typedFileUrl() {
        if (typedName === "")
            return ""
        let folder = fileDialog.currentFolder.toString()
        if (!folder.endsWith("/"))
            folder += "/"
        let file = folder + encodeURIComponent(typedName)
        if (fileDialog.defaultSuffix !== "" && typedName.indexOf(".") < 0)
            file += "." + fileDialog.defaultSuffix
        return file
    }

    // Text changed in place, so the field keeps its binding to the dialog's file name.
    function showName(field, text) {
        if (field.text === text)
            return
        const at = field.cursorPosition
        field.remove(0, field.length)
        field.insert(0, text)
        field.cursorPosition = Math.min(at, field.length)
    }

    // Qt 6.4 takes a typed name only when its field finishes editing, so "Save" stayed off
    // while the user typed: each edit finishes it. The dialog reads the field as a URL,
    // decoding "%41" and dropping what follows "#" or "?", and writes what it read back into
    // the field: it is handed the name with those signs escaped, which reads back as typed.
    function feedTypedName(field) {
        if (feeding)
            return
        feeding = true
        typedName = field.text
        showName(field, typedName.replace(/[%#?\[\]]/g, function (c) {
            return "%" + c.charCodeAt(0).toString(16).toUpperCase()
        }))
        field.editingFinished()
        // In a folder whose own path reads wrong as a URL the reading differs still.
        showName(field, typedName)
        feeding = false
    }

    // After the field's own end of editing (Tab, a click elsewhere), which reads it again.
    function keepTypedName(field) {
        if (feeding)
            return
        feeding = true
        showName(field, typedName)
        feeding = false
    }

    function adoptShownName() {
        if (nameField)
            typedName = nameField.text
    }

    function followTypedName(item) {
        if (item.objectName === "fileNameTextField") {
            item.textEdited.connect(function () { host.feedTypedName(item) })
            item.editingFinished.connect(function () { host.keepTypedName(item) })
            // A file picked in the list names itself in the field; read once any end of
            // editing has put the typed name back.
            item.textChanged.connect(function () {
                if (!host.feeding)
                    Qt.callLater(host.adoptShownName)
            })
            nameField = item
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
            const file = host.typedFileUrl()
            // A folder (the name cleared) is no file to write.
            if (file !== "" && !file.endsWith("/"))
                win.fileDialogResult(host.dialogCode, file)
            loaderDialog.active = false
        }
        onRejected: loaderDialog.active = false
    }
}
