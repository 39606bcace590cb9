import QtQuick
import QtQuick.Dialogs
import Qt.labs.platform as Platform
import TnStyle 1.0

// Sound file of a settings row: the file's URL, or "default" for the empty text. A click
// on the value picks a file; the small button returns to the default sound.
Item {
    id: control

    property string sound: ""
    property real baseWidth: 140
    property real baseFontSize: 19
    property string toolTipText: ""
    property alias toolTipDelay: toolTip.delay
    readonly property alias dialog: dialogLoader.item

    signal selected(string new_sound)

    function openDialog() {
        dialogLoader.active = true
        // Set here: the dialog does not take a folder bound at its creation.
        const folder = sound !== "" ? tndata.getUrlLocalPath(sound) : ""
        dialogLoader.item.currentFolder = folder !== "" ? folder : documentsFolder()
        if (dialogUsable())
            dialogLoader.item.open()
    }

    function documentsFolder() {
        return Platform.StandardPaths.writableLocation(Platform.StandardPaths.DocumentsLocation)
    }

    // Qt's own file dialog needs the folder list module and crashes on open without it.
    function dialogUsable() {
        try {
            Qt.createQmlObject("import Qt.labs.folderlistmodel; FolderListModel {}", control).destroy()
            return true
        } catch (e) {
            console.warn("TnSoundEdit: no file dialog:", e.message)
            return false
        }
    }

    // The dialog's choice: the value, then the signal, then the dialog goes.
    function fileChosen(url) {
        sound = url.toString()
        selected(sound)
        dialogLoader.active = false
    }

    function setDefault() {
        sound = ""
        selected("")
    }

    width: baseWidth * scale_factor

    Rectangle {
        anchors.left: parent.left
        anchors.right: defaultBtn.left
        anchors.rightMargin: 3 * scale_factor
        height: parent.height
        color: TnStyle.colorInputBack

        TnTextCursor {
            id: valueText
            objectName: "soundText"
            anchors.fill: parent
            anchors.leftMargin: 3 * scale_factor
            anchors.rightMargin: 3 * scale_factor
            text: control.sound === "" ? qsTr("default") : control.sound
            color: "black"
            font.pixelSize: Math.trunc(control.baseFontSize * scale_factor)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideLeft
            onClicked: control.openDialog()
        }
    }

    TnButtonCursor {
        id: defaultBtn
        objectName: "soundDefault"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 15 * scale_factor
        height: width
        padding: 0
        toolTipText: qsTr("Set to default")
        background: Image {
            source: "qrc:/img/BtnClose.svg"
            sourceSize.width: defaultBtn.width
            sourceSize.height: defaultBtn.height
        }
        onClicked: control.setDefault()
    }

    TnToolTip {
        id: toolTip
        objectName: "soundToolTip"
        text: control.sound === "" ? control.toolTipText : tndata.getUrlLocalFile(control.sound)
        visible: valueText.containsMouse && text !== ""
    }

    Loader {
        id: dialogLoader
        active: false
        sourceComponent: FileDialog {
            visible: false
            fileMode: FileDialog.OpenFile
            defaultSuffix: "wav"
            nameFilters: ["Sound files (*.wav *.mp3)"]
            title: qsTr("Choose a sound file")
            onAccepted: control.fileChosen(selectedFile)
            onRejected: dialogLoader.active = false
        }
    }
}
