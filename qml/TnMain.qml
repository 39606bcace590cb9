import QtQuick
import QtQuick.Window
import TnStyle 1.0

// The hidden main window: opens module windows and dialogs, switches the style.
// Closing it stands for closing the application.
Window {
    id: mainWin

    property var winDesktop: null
    // Dialogs open on this window once the logon window is gone (a repeated logon).
    property int dialogRunCount: 0

    signal inputDialogClosed()
    signal questionDialogResult(string dialog_code, bool res)
    signal inputDialogResult(string dialog_code, bool res, string txt)
    readonly property bool isOSX: Qt.platform.os === "osx" || Qt.platform.os === "macos"
    readonly property bool isLinux: Qt.platform.os === "linux"
    readonly property bool isWin: Qt.platform.os === "windows"

    // The switched colours of TnStyle, in the order they are copied.
    readonly property var switchedColors: [
        "colorWinCptText", "colorRedPanel1", "colorRedPanel2", "colorRedBntText",
        "colorRedBntBackChecked1", "colorRedBntBackChecked2",
        "colorCtrlText", "colorInputBack", "colorCtrlTextDisable", "colorSelectArrow",
        "colorTextOrange", "placeholderTextColor", "colorSelectListCurrBack",
        "colorBtnBlue1", "colorBtnBlue2",
        "menuBtnTxtCheckedColor", "menuBtnBackCheckedColor", "menuBtnBackCheckedColorTo",
        "menuArrowColor1", "menuArrowColor2", "colorMenuBack", "colorMenuText",
        "menuHoverColor", "menuSelectedColor", "menuSeparatorColor",
        "colorSelectSearchText", "colorSelectExchText", "colorSelectExchTextSelection"
    ]

    function createChild(url, props) {
        const component = Qt.createComponent(url)
        if (component.status !== Component.Ready) {
            console.warn("Cannot load", url, component.errorString())
            return null
        }
        const obj = component.createObject(mainWin, props)
        if (!obj)
            console.warn("Cannot create", url, component.errorString())
        return obj
    }

    function infoDialogShow(msgText, cptText, bntText, autoCloseTime, winModality, closeApp, hardClose) {
        openInfoDialog(msgText, cptText, bntText, autoCloseTime, winModality, closeApp, hardClose, false)
    }

    // The program's own message: its web links are shown as links.
    function linkDialogShow(msgText, cptText, bntText, autoCloseTime, winModality, closeApp, hardClose) {
        openInfoDialog(msgText, cptText, bntText, autoCloseTime, winModality, closeApp, hardClose, true)
    }

    function openInfoDialog(msgText, cptText, bntText, autoCloseTime, winModality, closeApp, hardClose,
                            ownLinks) {
        createChild("qrc:/qml/dialog/InfoDialog.qml", {
            msgText: msgText,
            captionText: cptText === undefined ? qsTr("WARNING") : cptText,
            closeBtnText: bntText === undefined ? qsTr("Close") : bntText,
            autoCloseTime: autoCloseTime === undefined ? 0 : autoCloseTime,
            modality: winModality === undefined ? Qt.WindowModal : winModality,
            win_parent: mainWin,
            closeApp: closeApp === undefined ? false : closeApp,
            hardClose: hardClose === undefined ? false : hardClose,
            ownLinks: ownLinks
        })
    }

    function questionDialogShow(dialogCode, msgText, cptText, defChoise, bntYesText, bntNoText,
                                autoCloseTime, staysOnTopWin, winModality, pReqId) {
        createChild("qrc:/qml/dialog/QuestionDialog.qml", {
            msgText: msgText,
            captionText: cptText,
            defaultChoise: defChoise,
            yesBtnText: bntYesText === undefined ? qsTr("Yes") : bntYesText,
            noBtnText: bntNoText === undefined ? qsTr("No") : bntNoText,
            autoCloseTime: autoCloseTime === undefined ? 0 : autoCloseTime,
            staysOnTop: staysOnTopWin === undefined ? false : staysOnTopWin,
            win_parent: mainWin,
            dialog_code: dialogCode,
            modality: winModality === undefined ? Qt.WindowModal : winModality,
            reqId: pReqId === undefined ? 0 : pReqId,
            // A trading request's question names instruments and accounts: never markup.
            plainTextOnly: pReqId !== undefined && pReqId !== 0
        })
    }

    function inputDialogShow(dialogCode, msgText, cptText, winModality, pIsPwd) {
        createChild("qrc:/qml/dialog/InputDialog.qml", {
            msgText: msgText,
            captionText: cptText,
            modality: winModality === undefined ? Qt.WindowModal : winModality,
            win_parent: mainWin,
            dialog_code: dialogCode,
            isPwd: pIsPwd === undefined ? false : pIsPwd
        })
    }

    // The force-logon question of a repeated logon: "Yes" logs on again, "No" quits.
    onQuestionDialogResult: function (dialog_code, res) {
        if (dialog_code !== "forceLogon")
            return
        if (res)
            tndata.forceRelogon()
        else
            Qt.quit()
    }

    function runComponent(qml, objectName, baseClass) {
        createChild(qml, { objectName: objectName, baseClass: baseClass })
    }

    function runReconectDialog() {
        createChild("qrc:/qml/dialog/ReconectDialog.qml", {})
    }

    function desktopShow(pParent) {
        if (winDesktop) {
            winDesktop.tnWinActivate()
            return
        }
        winDesktop = createChild("qrc:/qml/dialog/DesktopDialog.qml", { win_parent: pParent })
        if (winDesktop)
            winDesktop.dialogDestroyed.connect(desktopDestruction)
    }

    function desktopDestruction() {
        winDesktop = null
    }

    function setStyle(styleName) {
        const prefix = styleName === "c" ? "classic" : "dark"
        for (const name of switchedColors)
            TnStyle[name] = TnStyle[prefix + name.charAt(0).toUpperCase() + name.slice(1)]
    }

    objectName: "MainWin"
    visible: true
    visibility: Window.Windowed
    color: TnStyle.colorWinBack
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.WindowMinimizeButtonHint | Qt.NoDropShadowWindowHint
    width: 120
    height: 120
    maximumWidth: 120
    maximumHeight: 120
    opacity: 0

    Component.onCompleted: {
        mainWin.x = Screen.virtualX + Math.trunc(Screen.width / 2) - 60
        mainWin.y = Screen.virtualY + Math.trunc(Screen.height / 2) - 60
        mainWin.lower()
    }

    onClosing: function (close) {
        close.accepted = false
        tndata.closeRequest(null)
    }

    Image {
        anchors.fill: parent
        source: "qrc:/img/tarnex_logo.svg"
        sourceSize.width: 120
        sourceSize.height: 120
    }
}
