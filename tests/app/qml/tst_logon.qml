import QtQuick
import QtQuick.Window
import QtTest

// The logon window: validation, auto run, force logon, password reset.
TestCase {
    id: testCase
    name: "Logon"
    when: windowShown

    property var logon: null

    function init() {
        tndata.reset()
        const component = Qt.createComponent("qrc:/qml/TnLogon.qml")
        verify(component.status === Component.Ready, component.errorString())
        logon = component.createObject(null)
        verify(logon)
        waitForRendering(logon.contentItem)
    }

    function cleanup() {
        logon.destroy()
        logon = null
    }

    function child(name) {
        const c = findChild(logon, name)
        verify(c, name)
        return c
    }

    function busy() {
        return child("busyInd").visible
    }

    function logonCalls() {
        return tndata.calls.filter(function (c) { return c.startsWith("clickLogin") })
    }

    function test_opensWaitingForSavedLogin() {
        compare(logon.objectName, "TnLogon")
        compare(logon.width, Math.trunc(700 * logon.scale_factor))
        compare(logon.height, Math.trunc(500 * logon.scale_factor))
        compare(logon.ctrlWidth, Math.trunc(logon.width / 2))
        compare(tndata.calls, ["loadLogonCompl()"])
        verify(busy())
        compare(child("textLogin").maximumLength, 100)
        compare(child("textPwd").maximumLength, 2000)
        compare(child("textPwd").echoMode, TextInput.Password)
    }

    // setUserPwd with the saved login, then what the form does on its own.
    function test_savedLogin_data() {
        return [
            { tag: "auto run, both filled, trimmed", user: " trader ", pwd: "secret ", save: true, auto: true,
              calls: ["clickLogin(trader,secret,true,true,0)"], busy: true, focus: "" },
            { tag: "auto run off", user: "trader", pwd: "secret", save: true, auto: false,
              calls: [], busy: false, focus: "bLogIn" },
            { tag: "auto run, no password", user: "trader", pwd: "", save: false, auto: true,
              calls: [], busy: false, focus: "textPwd" },
            { tag: "nothing saved", user: "", pwd: "", save: false, auto: false,
              calls: [], busy: false, focus: "textLogin" },
            { tag: "auto run, blank user", user: "   ", pwd: "secret", save: true, auto: true,
              calls: [], busy: false, focus: "bLogIn", hint: "hintLogin" },
        ]
    }

    function test_savedLogin(data) {
        logon.requestActivate()
        logon.setUserPwd(data.user, data.pwd, data.save, data.auto)
        compare(logonCalls(), data.calls)
        compare(busy(), data.busy)
        compare(child("textLogin").text, data.user)
        compare(child("bSavePwd").checked, data.save)
        compare(child("bAutoRun").checked, data.auto)
        if (data.focus !== "")
            tryVerify(function () { return child(data.focus).activeFocus }, 1000, data.focus + " has the focus")
        if (data.hint)
            verify(child(data.hint).visible)
    }

    // Log In pressed on the form.
    function test_validation_data() {
        return [
            { tag: "blank user", user: "   ", pwd: "secret", calls: [], hintUser: true, hintPwd: false },
            { tag: "both empty", user: "", pwd: "", calls: [], hintUser: true, hintPwd: false },
            { tag: "empty password", user: "trader", pwd: "", calls: [], hintUser: false, hintPwd: true },
            { tag: "blank password", user: "trader", pwd: "  ", calls: [], hintUser: false, hintPwd: true },
            { tag: "trimmed", user: "  trader\t", pwd: " pw ", calls: ["clickLogin(trader,pw,false,false,0)"],
              hintUser: false, hintPwd: false },
        ]
    }

    function test_validation(data) {
        logon.setUserPwd("", "", false, false)
        verify(!busy())
        child("textLogin").text = data.user
        child("textPwd").text = data.pwd
        mouseClick(child("bLogIn"))
        compare(logonCalls(), data.calls)
        compare(child("hintLogin").visible, data.hintUser)
        compare(child("hintPwd").visible, data.hintPwd)
        compare(busy(), data.calls.length > 0)
    }

    function test_hintsOneAfterTheOther() {
        logon.setUserPwd("", "", false, false)
        mouseClick(child("bLogIn"))
        verify(child("hintLogin").visible)
        verify(!child("hintPwd").visible)
        child("textLogin").text = "trader"
        mouseClick(child("bLogIn"))
        verify(!child("hintLogin").visible)
        verify(child("hintPwd").visible)
    }

    function test_switchesToggle() {
        logon.setUserPwd("trader", "pw", false, false)
        mouseClick(child("bAutoRun"))
        mouseClick(child("bSavePwd"))
        mouseClick(child("bLogIn"))
        compare(logonCalls(), ["clickLogin(trader,pw,true,true,0)"])
    }

    function test_forceLogonAnswer_data() {
        return [
            { tag: "yes", answer: true, calls: ["clickLogin(trader,pw,false,false,0)", "clickLogin(trader,pw,false,false,1)",
                                                "clickLogin(trader,pw,false,false,1)"] },
            { tag: "other code ignored", answer: true, code: "other",
              calls: ["clickLogin(trader,pw,false,false,0)"] },
        ]
    }

    function test_forceLogonAnswer(data) {
        logon.setUserPwd("trader", "pw", false, false)
        mouseClick(child("bLogIn"))
        logon.questionDialogResult(data.code ? data.code : "forceLogon", data.answer)
        if (!data.code) {
            verify(busy())
            compare(logon.forceLogon, 1)
            // Every later logon of this window carries the flag.
            logon.stopBusy()
            mouseClick(child("bLogIn"))
        }
        compare(logonCalls(), data.calls)
    }

    // A press of Ctrl+Return while a logon runs must not send a second logon.
    function test_shortcutIgnoredWhileLoggingOn() {
        logon.setUserPwd("trader", "pw", false, false)
        logon.requestActivate()
        tryVerify(function () { return logon.active }, 1000)
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        compare(logonCalls().length, 1)
        verify(busy())
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        compare(logonCalls().length, 1)
        logon.stopBusy()
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        compare(logonCalls().length, 2)
    }

    function test_overlayBlocksInput() {
        logon.setUserPwd("trader", "pw", false, false)
        mouseClick(child("bLogIn"))
        verify(busy())
        const field = child("textLogin")
        mouseClick(child("bAutoRun"))
        verify(!child("bAutoRun").checked)
        mouseClick(field)
        verify(!field.activeFocus)
        mouseClick(child("bLogIn"))
        mouseClick(child("btnClose"))
        compare(logonCalls().length, 1)
        verify(logon.visible)
    }

    function test_restorePassword_data() {
        return [
            { tag: "sent", typed: " trader ", result: true, calls: ["clickRestorePwd(trader)"],
              info: "We sent email instructions on how to reset your password.", caption: "INFO" },
            { tag: "failed", typed: "trader", result: false, calls: ["clickRestorePwd(trader)"],
              info: "Request error. Please try again.", caption: "WARNING" },
            { tag: "empty", typed: "  ", result: true, calls: [], info: "" },
        ]
    }

    function test_restorePassword(data) {
        logon.setUserPwd("", "", false, false)
        tndata.restoreResult = data.result
        mouseClick(child("btnForgot"))
        const input = findChild(logon, "InputDialog")
        verify(input)
        compare(input.dialog_code, "restorePwd")
        compare(input.captionText, "Enter Username")
        compare(input.msgText, "")
        compare(input.isPwd, false)
        waitForRendering(input.contentItem)
        findChild(input, "inputField").text = data.typed
        mouseClick(findChild(input, "btnEnter"))
        compare(tndata.calls.filter(function (c) { return c.startsWith("clickRestorePwd") }), data.calls)
        const info = findChild(logon, "InfoDialog")
        if (data.info === "") {
            verify(!info)
            return
        }
        verify(info)
        compare(info.msgText, data.info)
        compare(info.captionText, data.caption)
    }

    function test_restoreCancelled() {
        logon.inputDialogResult("restorePwd", false, "")
        logon.inputDialogResult("other", true, "trader")
        compare(tndata.calls, ["loadLogonCompl()"])
    }

    function test_secretStoreNote() {
        const note = child("noSecretStoreNote")
        verify(!note.visible)
        tndata.p_SecretStoreAvailable = false
        verify(note.visible)
        verify(note.text.length > 0)
        tndata.p_SecretStoreAvailable = true
        verify(!note.visible)
    }
}
