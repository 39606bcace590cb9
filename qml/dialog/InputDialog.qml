import QtQuick
import QtQuick.Window
import TnStyle 1.0
import "../win"
import "../ctrl"

// One line of text, optionally a password, for the opening window.
TnBaseDialogWin {
    id: win

    property string msgText: ""
    property bool isPwd: false
    property bool answered: false

    function answer(res, txt) {
        if (answered)
            return
        answered = true
        if (win_parent)
            win_parent.inputDialogResult(dialog_code, res, txt)
        win.hide()
    }

    function enterClick(fieldText) {
        answer(true, tndata.safeString(fieldText.trim()))
    }

    objectName: "InputDialog"
    title: qsTr("Input Dialog")
    captionText: "-"
    closeBntVisible: true
    beginWidth: 520
    beginHeight: 220
    width: beginWidth * scale_factor
    height: beginHeight * scale_factor

    onBntCloseClick: answer(false, "")

    contentRect: FocusScope {
        focus: true
        Timer {
            interval: 10
            running: true
            // The initial text selected: typing replaces it.
            onTriggered: {
                field.forceActiveFocus()
                field.selectAll()
            }
        }

        TnBtnBlue {
            id: btnEnter
            objectName: "btnEnter"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            topBorder: true
            enabled: !win.answered
            text: qsTr("Enter")
            onClicked: win.enterClick(field.text)
        }

        TnTextField {
            id: field
            objectName: "inputField"
            anchors.horizontalCenter: parent.horizontalCenter
            y: (btnEnter.y - height) / 2
            width: parent.width * 0.8
            font.pixelSize: Math.trunc(26 * win.scale_factor)
            maximumLength: 90
            echoMode: win.isPwd ? TextInput.Password : TextInput.Normal
            text: win.msgText
            onAccepted: if (btnEnter.enabled) btnEnter.clicked()
        }
    }
}
