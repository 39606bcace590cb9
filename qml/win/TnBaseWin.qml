import QtQuick
import QtQuick.Window
import TnStyle 1.0

// Root of every top-level window but the hidden main window.
Window {
    id: win

    // Logical dots per inch over 96, never below 1.
    property real scale_factor: Math.max(1.0, Screen.pixelDensity * 25.4 / 96)
    property real scale_factor_soft: (Math.trunc(width) >= 600 && Math.trunc(height) >= 400)
                                     ? scale_factor : 1
    readonly property bool isOSX: Qt.platform.os === "osx" || Qt.platform.os === "macos"
    readonly property bool isLinux: Qt.platform.os === "linux"
    readonly property bool isWin: Qt.platform.os === "windows"
    // Dialogs open on this window; each dialog adds itself once and removes itself when hidden.
    property int dialogRunCount: 0
    readonly property bool isDialogRun: dialogRunCount > 0

    signal inputDialogClosed()
    signal questionDialogResult(string dialog_code, bool res)
    signal inputDialogResult(string dialog_code, bool res, string txt)
    signal fileDialogResult(string dialog_code, string fileName)

    visible: true
    visibility: Window.Windowed
    color: TnStyle.colorWinBack

    function createChildWin(url, props) {
        const component = Qt.createComponent(url)
        if (component.status !== Component.Ready) {
            console.warn("Cannot load", url, component.errorString())
            return null
        }
        const obj = component.createObject(win, props)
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
        createChildWin("../dialog/InfoDialog.qml", {
            msgText: msgText,
            captionText: cptText === undefined ? qsTr("WARNING") : cptText,
            closeBtnText: bntText === undefined ? qsTr("Close") : bntText,
            autoCloseTime: autoCloseTime === undefined ? 0 : autoCloseTime,
            modality: winModality === undefined ? Qt.WindowModal : winModality,
            win_parent: win,
            closeApp: closeApp === undefined ? false : closeApp,
            hardClose: hardClose === undefined ? false : hardClose,
            ownLinks: ownLinks
        })
    }

    function inputDialogShow(dialogCode, msgText, cptText, winModality, pIsPwd) {
        createChildWin("../dialog/InputDialog.qml", {
            msgText: msgText,
            captionText: cptText,
            modality: winModality === undefined ? Qt.WindowModal : winModality,
            win_parent: win,
            dialog_code: dialogCode,
            isPwd: pIsPwd === undefined ? false : pIsPwd
        })
    }

    function questionDialogShow(dialogCode, msgText, cptText, defChoise, bntYesText, bntNoText,
                                autoCloseTime, staysOnTopWin, winModality, pReqId) {
        return createChildWin("../dialog/QuestionDialog.qml", {
            msgText: msgText,
            captionText: cptText,
            defaultChoise: defChoise,
            yesBtnText: bntYesText === undefined ? qsTr("Yes") : bntYesText,
            noBtnText: bntNoText === undefined ? qsTr("No") : bntNoText,
            autoCloseTime: autoCloseTime === undefined ? 0 : autoCloseTime,
            staysOnTop: staysOnTopWin === undefined ? false : staysOnTopWin,
            win_parent: win,
            dialog_code: dialogCode,
            modality: winModality === undefined ? Qt.WindowModal : winModality,
            reqId: pReqId === undefined ? 0 : pReqId,
            // A trading request's question names instruments and accounts: never markup.
            plainTextOnly: pReqId !== undefined && pReqId !== 0
        })
    }

    function runDialog(qml) {
        createChildWin(qml, { win_parent: win })
    }

    function tnWinActivate() {
        win.raise()
        win.requestActivate()
    }

    function exportCSVfile(dialogCode, cptText) {
        saveDialog(dialogCode, cptText, "csv", "CSV files (*.csv)")
    }

    function saveDialog(dialogCode, cptText, defaultSuffix, nameFilters) {
        loaderDialog.active = true
        const dlg = loaderDialog.item
        if (!dlg)
            return
        dlg.title = cptText
        dlg.defaultSuffix = defaultSuffix
        dlg.nameFilters = [nameFilters]
        dlg.dialogCode = dialogCode
        dlg.open()
    }

    // Centre on the window's own screen, offset of that screen included.
    function setWinCenter() {
        win.x = Screen.virtualX + Math.trunc(Screen.width / 2 - win.width / 2)
        win.y = Screen.virtualY + Math.trunc(Screen.height / 2 - win.height / 2)
    }

    Loader {
        id: loaderDialog
        objectName: "loaderDialog"
        active: false
        source: "qrc:/qml/loader/BaseWinFileDialog.qml"
    }
}
