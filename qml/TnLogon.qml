import QtQuick
import QtQuick.Window
import TnStyle 1.0
import "win"
import "ctrl"

// The logon window: username, password, "Auto run" and "Save password".
TnBaseWin {
    id: win

    property int ctrlWidth: Math.trunc(width / 2)
    property int forceLogon: 0
    readonly property string dialogRestorePwd: "restorePwd"
    readonly property string dialogForceLogon: "forceLogon"
    // Set by the hub when no secret store answers: a password cannot be kept.
    readonly property bool secretStoreMissing: typeof tndata.p_SecretStoreAvailable !== "undefined"
                                               && !tndata.p_SecretStoreAvailable

    function setUserPwd(username, pwd, savepwd, autorun) {
        textLogin.text = username
        textPwd.text = pwd
        bSavePwd.checked = savepwd
        bAutoRun.checked = autorun
        if (bAutoRun.checked && textLogin.text !== "" && textPwd.text !== "") {
            // Blanks only fail the check; then the form must not stay blocked.
            if (clickLogin())
                return
        }
        busyInd.stopView()
        if (textLogin.text === "")
            textLogin.forceActiveFocus()
        else if (textPwd.text === "")
            textPwd.forceActiveFocus()
        else
            bLogIn.forceActiveFocus()
    }

    function stopBusy() {
        busyInd.stopView()
    }

    // Returns whether the logon was handed to the hub.
    function clickLogin() {
        hintLogin.visible = false
        hintPwd.visible = false
        const login = textLogin.text.trim()
        const pwd = textPwd.text.trim()
        if (login === "") {
            hintLogin.visible = true
            return false
        }
        if (pwd === "") {
            hintPwd.visible = true
            return false
        }
        busyInd.startView()
        tndata.clickLogin(login, pwd, bSavePwd.checked, bAutoRun.checked, forceLogon)
        return true
    }

    // "Auto run" and "Save password": a click toggles, the text colour shows the state.
    component LogonSwitch: TnButtonCursor {
        id: switchBtn
        property string label
        width: win.ctrlWidth
        checkable: true
        leftPadding: 15
        topPadding: 4 * win.scale_factor
        bottomPadding: 4 * win.scale_factor
        contentItem: Text {
            textFormat: Text.PlainText
            text: switchBtn.label
            font.pixelSize: Math.trunc(30 * win.scale_factor)
            color: switchBtn.checked ? TnStyle.colorTextOrange : "#a0a0a0"
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: "#505050"
            // On/off mark at the right end.
            Rectangle {
                anchors.right: parent.right
                anchors.rightMargin: 15
                anchors.verticalCenter: parent.verticalCenter
                width: parent.height * 0.45
                height: width
                radius: width / 2
                color: switchBtn.checked ? TnStyle.colorTextOrange : "transparent"
                border.width: 1
                border.color: switchBtn.checked ? TnStyle.colorTextOrange : "#a0a0a0"
            }
        }
    }

    objectName: "TnLogon"
    title: "Tarnex"
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.NoDropShadowWindowHint
    width: 700 * scale_factor
    height: 500 * scale_factor

    Component.onCompleted: {
        setWinCenter()
        win.width = 700 * scale_factor
        win.height = 500 * scale_factor
        setWinCenter()
        busyInd.startView()
        tndata.loadLogonCompl()
    }

    onInputDialogResult: function (dialog_code, res, txt) {
        if (dialog_code !== dialogRestorePwd || !res)
            return
        const login = txt.trim()
        if (login === "")
            return
        if (tndata.clickRestorePwd(login))
            win.infoDialogShow(qsTr("We sent email instructions on how to reset your password."), qsTr("INFO"))
        else
            win.infoDialogShow(qsTr("Request error. Please try again."))
    }

    onQuestionDialogResult: function (dialog_code, res) {
        if (dialog_code !== dialogForceLogon)
            return
        if (res) {
            forceLogon = 1
            clickLogin()
        } else {
            Qt.quit()
        }
    }

    // Ignored while a logon runs (the overlay is up): a second press would log on twice.
    Shortcut {
        objectName: "logInShortcut"
        sequence: "Ctrl+Return"
        enabled: !busyInd.visible
        onActivated: bLogIn.clicked()
    }

    MouseAreaMoveWin {
        anchors.fill: parent
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: "white"
    }

    TnButtonCursor {
        id: btnClose
        objectName: "btnClose"
        width: TnStyle.winCtrlBtnSize * win.scale_factor
        height: width
        padding: 0
        y: 5 * win.scale_factor
        x: win.isOSX ? 5 * win.scale_factor : win.width - width - 5 * win.scale_factor
        focusPolicy: Qt.NoFocus
        onClicked: Qt.quit()
        contentItem: Item {}
        background: Image {
            source: "qrc:/img/BtnClose.svg"
            sourceSize.width: btnClose.width
            sourceSize.height: btnClose.height
        }
    }

    Column {
        id: column
        y: 5
        x: (win.width - win.ctrlWidth) / 2
        width: win.ctrlWidth
        spacing: 1

        Image {
            objectName: "logo"
            width: win.ctrlWidth
            height: win.ctrlWidth * 123 / 710
            sourceSize.width: width
            sourceSize.height: height
            source: "qrc:/img/logon_logo.svg"
        }

        Text {
            textFormat: Text.PlainText
            width: win.ctrlWidth
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Order flow trading terminal")
            font.pixelSize: Math.trunc(28 * win.scale_factor)
            color: TnStyle.colorTextOrange
            bottomPadding: 10 * win.scale_factor
        }

        TnTextField {
            id: textLogin
            objectName: "textLogin"
            width: win.ctrlWidth
            placeholderText: qsTr("Username")
            font.pixelSize: Math.trunc(30 * win.scale_factor)
            maximumLength: 100
            onAccepted: textPwd.forceActiveFocus()
        }

        Text {
            id: hintLogin
            objectName: "hintLogin"
            textFormat: Text.PlainText
            visible: false
            text: qsTr("Enter Username")
            font.pixelSize: Math.trunc(14 * win.scale_factor)
            color: "red"
        }

        TnTextField {
            id: textPwd
            objectName: "textPwd"
            width: win.ctrlWidth
            echoMode: TextInput.Password
            placeholderText: qsTr("Password")
            font.pixelSize: Math.trunc(30 * win.scale_factor)
            maximumLength: 2000
            onAccepted: bLogIn.clicked()
        }

        Text {
            id: hintPwd
            objectName: "hintPwd"
            textFormat: Text.PlainText
            visible: false
            text: qsTr("Enter Password")
            font.pixelSize: Math.trunc(14 * win.scale_factor)
            color: "red"
        }

        Item { width: 1; height: 8 * win.scale_factor }

        LogonSwitch {
            id: bAutoRun
            objectName: "bAutoRun"
            label: qsTr("Auto run")
        }

        LogonSwitch {
            id: bSavePwd
            objectName: "bSavePwd"
            label: qsTr("Save password")
        }

        Text {
            objectName: "noSecretStoreNote"
            textFormat: Text.PlainText
            visible: win.secretStoreMissing
            width: win.ctrlWidth
            wrapMode: Text.WordWrap
            text: qsTr("No secret store answers: the password cannot be saved.")
            font.pixelSize: Math.trunc(14 * win.scale_factor)
            color: "#a0a0a0"
        }

        Item { width: 1; height: 8 * win.scale_factor }

        TnButtonCursor {
            id: bLogIn
            objectName: "bLogIn"
            width: win.ctrlWidth
            onClicked: win.clickLogin()
            contentItem: Text {
                textFormat: Text.PlainText
                text: "Log In"
                color: "white"
                font.pixelSize: Math.trunc(40 * win.scale_factor)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                gradient: Gradient {
                    GradientStop { position: 0.0; color: TnStyle.colorRedPanel1 }
                    GradientStop { position: 1.0; color: TnStyle.colorRedPanel2 }
                }
                TnRectBtnFocus {
                    visible: bLogIn.activeFocus
                }
            }
        }
    }

    Text {
        id: registerLabel
        objectName: "registerLabel"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 10 * win.scale_factor
        font.pixelSize: Math.trunc(15 * win.scale_factor)
        color: "white"
        linkColor: "white"
        textFormat: Text.StyledText
        text: qsTr("No account yet?") + " <a href=\"https://" + Qt.application.domain + "/register\">"
              + qsTr("Register") + "</a>"
        onLinkActivated: function (link) { Qt.openUrlExternally(link) }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }

    TnButtonCursor {
        id: btnForgot
        objectName: "btnForgot"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 10 * win.scale_factor
        height: registerLabel.height
        padding: 0
        onClicked: win.inputDialogShow(win.dialogRestorePwd, textLogin.text, qsTr("Enter Username"),
                                       Qt.WindowModal, false)
        contentItem: Text {
            textFormat: Text.PlainText
            text: qsTr("Forgot Password?")
            color: "#c0c0c0"
            font.pixelSize: Math.trunc(17 * win.scale_factor)
            font.underline: true
            verticalAlignment: Text.AlignVCenter
        }
        background: Item {}
    }

    TnBusyInd {
        id: busyInd
        objectName: "busyInd"
        anchors.fill: parent
    }
}
