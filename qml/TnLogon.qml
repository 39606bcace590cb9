import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import TnStyle 1.0

Window {
    id: logon
    objectName: "TnLogon"
    width: 360
    height: 300
    visible: true
    title: qsTr("Tarnex Logon")
    color: TnStyle.colorBackground

    property int forceLogon: 0
    property bool busy: false

    function setUserPwd(username, pwd, savepwd, autorun) {
        loginField.text = username
        pwdField.text = pwd
        savePwdBox.checked = savepwd
        autoRunBox.checked = autorun
        if (autorun && loginField.text.trim().length > 0 && pwdField.text.trim().length > 0)
            logIn()
    }

    function stopBusy() {
        busy = false
    }

    function logIn() {
        var login = loginField.text.trim()
        var pwd = pwdField.text.trim()
        if (login.length === 0 || pwd.length === 0)
            return
        busy = true
        tndata.clickLogin(login, pwd, savePwdBox.checked, autoRunBox.checked, forceLogon)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 8

        TextField {
            id: loginField
            objectName: "loginField"
            Layout.fillWidth: true
            placeholderText: qsTr("Login")
            font.family: TnStyle.fontFamily
        }
        TextField {
            id: pwdField
            objectName: "pwdField"
            Layout.fillWidth: true
            placeholderText: qsTr("Password")
            echoMode: TextInput.Password
            font.family: TnStyle.fontFamily
            onAccepted: logon.logIn()
        }
        CheckBox {
            id: savePwdBox
            objectName: "savePwdBox"
            text: qsTr("Save password")
        }
        CheckBox {
            id: autoRunBox
            objectName: "autoRunBox"
            text: qsTr("Auto run")
        }
        Button {
            objectName: "loginButton"
            Layout.fillWidth: true
            text: qsTr("Login")
            enabled: !logon.busy
            onClicked: logon.logIn()
        }
        BusyIndicator {
            objectName: "busyIndicator"
            Layout.alignment: Qt.AlignHCenter
            running: logon.busy
            visible: logon.busy
        }
    }

    Component.onCompleted: tndata.loadLogonCompl()
}
