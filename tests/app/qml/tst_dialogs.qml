import QtQuick
import QtQuick.Window
import QtTest

// Info, question and input dialogs: placement, answers to the opener and to the core.
TestCase {
    id: testCase
    name: "Dialogs"
    when: windowShown

    property var parentWin: null

    SignalSpy { id: closedSpy; signalName: "inputDialogClosed" }
    SignalSpy { id: questionSpy; signalName: "questionDialogResult" }
    SignalSpy { id: inputSpy; signalName: "inputDialogResult" }

    function init() {
        tndata.reset()
        tntrading.reset()
        const component = Qt.createComponent("qrc:/qml/win/TnBaseWin.qml")
        verify(component.status === Component.Ready, component.errorString())
        parentWin = component.createObject(null, { x: 100, y: 80, width: 800, height: 600 })
        verify(parentWin)
        for (const spy of [closedSpy, questionSpy, inputSpy]) {
            spy.target = parentWin
            spy.clear()
        }
    }

    function cleanup() {
        parentWin.destroy()
        parentWin = null
    }

    function dialog(name) {
        const d = findChild(parentWin, name)
        verify(d, name + " opened")
        waitForRendering(d.contentItem)
        return d
    }

    function clickOn(item) {
        verify(item.visible && item.enabled)
        mouseClick(item)
    }

    function waitGone(name) {
        tryVerify(function () { return findChild(parentWin, name) === null }, 1000, name + " destroyed")
    }

    function test_infoOpensCentredAndFixed() {
        parentWin.infoDialogShow("Saved")
        const d = dialog("InfoDialog")
        verify(d.visible)
        const w = Math.trunc(520 * d.scale_factor)
        const h = Math.trunc(220 * d.scale_factor)
        compare(d.width, w)
        compare(d.height, h)
        compare(d.minimumWidth, w)
        compare(d.maximumWidth, w)
        compare(d.minimumHeight, h)
        compare(d.maximumHeight, h)
        compare(d.x, Math.trunc(100 + 400 - w / 2))
        compare(d.y, Math.trunc(80 + 300 - h / 2))
        compare(d.modality, Qt.WindowModal)
        compare(d.captionText, "WARNING")
        compare(d.closeBtnText, "Close")
        verify(parentWin.isDialogRun)
        compare(findChild(d, "message").text, "Saved")
    }

    function test_infoButtonAnswersOnce() {
        parentWin.infoDialogShow("Saved", "INFO", "OK")
        const d = dialog("InfoDialog")
        const button = findChild(d, "closeButton")
        compare(button.text, "OK")
        clickOn(button)
        compare(closedSpy.count, 1)
        verify(!d.visible)
        tryCompare(parentWin, "isDialogRun", false)
        waitGone("InfoDialog")
        compare(closedSpy.count, 1)
        compare(tndata.calls, [])
    }

    function test_infoAutoClose() {
        parentWin.infoDialogShow("Bye", "INFO", "Close", 5)
        const d = dialog("InfoDialog")
        const timer = findChild(d, "autoCloseTimer")
        compare(timer.interval, 5000)
        verify(timer.running)
        timer.interval = 3600000        // the test drives the clock
        timer.triggered()
        compare(closedSpy.count, 1)
        verify(!d.visible)
        verify(!timer.running)
        waitGone("InfoDialog")
    }

    function test_infoCaptionColour_data() {
        return [
            { tag: "WARNING", caption: "WARNING", colour: "red" },
            { tag: "FATAL", caption: "FATAL", colour: "red" },
            { tag: "INFO", caption: "INFO", colour: "white" },
        ]
    }

    function test_infoCaptionColour(data) {
        parentWin.infoDialogShow("x", data.caption)
        verify(Qt.colorEqual(findChild(dialog("InfoDialog"), "caption").color, data.colour))
    }

    function test_infoClosesApplication_data() {
        return [
            { tag: "orderly", hard: false, calls: ["closeProc(false)"] },
            { tag: "hard", hard: true, calls: ["closeProc(true)"] },
        ]
    }

    function test_infoClosesApplication(data) {
        parentWin.infoDialogShow("Too often login attempt", "FATAL", "CLOSE", 10, Qt.WindowModal,
                                 true, data.hard)
        clickOn(findChild(dialog("InfoDialog"), "closeButton"))
        tryCompare(tndata, "calls", data.calls)
    }

    function test_infoNonModalStaysOnTop() {
        parentWin.infoDialogShow("x", "INFO", "Close", 0, Qt.NonModal)
        verify(dialog("InfoDialog").flags & Qt.WindowStaysOnTopHint)
    }

    // Names of users or files stay plain text; only a web link in the program's own text
    // makes the message rich.
    function test_messageFormat_data() {
        return [
            { tag: "plain", msg: "Layout saved", own: false, format: Text.PlainText },
            { tag: "markup in a file name", msg: "Saved <b>x</b>.csv", own: false,
              format: Text.PlainText },
            { tag: "file link", msg: "<a href=\"file:///etc/passwd\">open</a>", own: true,
              format: Text.PlainText },
            { tag: "own web link", msg: "New version: <a href=\"https://example.org/dl\">download</a>",
              own: true, format: Text.RichText },
            { tag: "web link of another", msg: "Fail <a href=\"https://example.org/dl\">here</a>",
              own: false, format: Text.PlainText },
        ]
    }

    function test_messageFormat(data) {
        if (data.own)
            parentWin.linkDialogShow(data.msg)
        else
            parentWin.infoDialogShow(data.msg)
        const message = findChild(dialog("InfoDialog"), "message")
        compare(message.textFormat, data.format)
        compare(message.text, data.msg)
    }

    // A server's reason, as the trading engine and the modules pass it on (a refusal, a
    // risk-limit or position-control reply, "Fail <reason>"): shown as written, nothing
    // fetched; a question opened without a flag is the same.
    function test_serverTextShowsNoMarkup_data() {
        const img = "<img src=\"" + httpProbe.url + "reason.png\">"
        const reason = "Fail <a href=\"https://x.example/\">limits</a>" + img
        return [
            { tag: "info", dialog: "InfoDialog", msg: reason },
            { tag: "question", dialog: "QuestionDialog", msg: "Delete " + reason + "?" },
        ]
    }

    function test_serverTextShowsNoMarkup(data) {
        httpProbe.reset()
        if (data.dialog === "InfoDialog")
            parentWin.infoDialogShow(data.msg, "FATAL", "Close", 0, Qt.WindowModal, false, false)
        else
            parentWin.questionDialogShow("delDesktop", data.msg, "confirmation", false)
        const message = findChild(dialog(data.dialog), "message")
        compare(message.textFormat, Text.PlainText)
        compare(message.text, data.msg)
        noFetchBut("sentinel-server-" + data.tag + ".png")
    }

    function test_twoDialogsCounted() {
        parentWin.infoDialogShow("first")
        parentWin.questionDialogShow("q", "second?", "confirmation", true)
        verify(parentWin.isDialogRun)
        compare(parentWin.dialogRunCount, 2)
        dialog("InfoDialog").hide()
        tryCompare(parentWin, "dialogRunCount", 1)
        verify(parentWin.isDialogRun, "the question is still open")
        clickOn(findChild(dialog("QuestionDialog"), "btnNo"))
        tryCompare(parentWin, "isDialogRun", false)
        waitGone("QuestionDialog")
        waitGone("InfoDialog")
    }

    function test_question_data() {
        return [
            { tag: "yes", button: "btnYes", answer: true },
            { tag: "no", button: "btnNo", answer: false },
        ]
    }

    function test_question(data) {
        parentWin.questionDialogShow("close", "Are you sure?", "confirmation", false)
        const d = dialog("QuestionDialog")
        compare(d.title, "Confirm")
        const yes = findChild(d, "btnYes")
        const no = findChild(d, "btnNo")
        compare(yes.text, "Yes")
        compare(no.text, "No")
        verify(Qt.colorEqual(yes.textColor, "red"))
        clickOn(findChild(d, data.button))
        compare(questionSpy.count, 1)
        compare(questionSpy.signalArguments[0][0], "close")
        compare(questionSpy.signalArguments[0][1], data.answer)
        verify(!yes.enabled && !no.enabled)
        verify(!d.visible)
        // A second press answers nothing more.
        d.answer(!data.answer)
        compare(questionSpy.count, 1)
        waitGone("QuestionDialog")
    }

    function test_questionTimerAnswersDefault_data() {
        return [
            { tag: "default No", def: false },
            { tag: "default Yes", def: true },
        ]
    }

    function test_questionTimerAnswersDefault(data) {
        parentWin.questionDialogShow("auto", "Go on?", "confirmation", data.def, "Yes", "No", 10000)
        const timer = findChild(dialog("QuestionDialog"), "autoAnswerTimer")
        compare(timer.interval, 10000)
        verify(timer.running)
        timer.interval = 3600000
        timer.triggered()
        compare(questionSpy.count, 1)
        compare(questionSpy.signalArguments[0][1], data.def)
    }

    function test_questionWithoutTimerWaits() {
        parentWin.questionDialogShow("wait", "Go on?", "confirmation", true)
        verify(!findChild(dialog("QuestionDialog"), "autoAnswerTimer").running)
    }

    function test_questionForTradingRequest() {
        parentWin.questionDialogShow("TradingQuestion", "Send order?", "confirmation", false, "Yes",
                                     "No", 0, false, Qt.WindowModal, 7)
        clickOn(findChild(dialog("QuestionDialog"), "btnYes"))
        compare(tntrading.calls, ["questionDialogRes(true,7)"])
        compare(questionSpy.count, 0)
    }

    // Waits until the probe has seen a request made after the view was drawn, so a fetch the
    // view started before it has arrived too; then only that request is there.
    function noFetchBut(sentinelName) {
        const sentinel = Qt.createQmlObject("import QtQuick; Image { cache: false }", testCase)
        sentinel.source = httpProbe.url + sentinelName
        tryVerify(function () { return httpProbe.paths.indexOf("/" + sentinelName) >= 0 }, 5000,
                  "the probe answers")
        compare(httpProbe.paths, ["/" + sentinelName])
        sentinel.destroy()
    }

    // A trading question as the engine asks it: the names in it are shown as written, the
    // order line stays readable at the message's size and no image is fetched.
    function test_tradingQuestionShowsNamesAsWritten_data() {
        const img = "<img src=\"" + httpProbe.url + "track.png\">"
        return [
            { tag: "link and tiny span", name: "ES <a href=\"https://x.example/\">.</a>"
                                               + "<span style=\"font-size:1px\">" },
            { tag: "link and image", name: "ES <a href=\"https://x.example/\">.</a>" + img },
            { tag: "bold", name: "<b>ES</b>" + img },
        ]
    }

    function test_tradingQuestionShowsNamesAsWritten(data) {
        httpProbe.reset()
        const msg = data.name + "\n1 lot Buy Limit at 4500.25?"
        // The arguments of TnTrading::askConfirmation.
        parentWin.questionDialogShow("TradingQuestion", msg, "Cancel Order", false, "Yes", "No",
                                     0, false, Qt.WindowModal, 7)
        const d = dialog("QuestionDialog")
        const message = findChild(d, "message")
        compare(message.textFormat, Text.PlainText)
        compare(message.text, msg)
        compare(message.font.pixelSize, Math.trunc(24 * d.scale_factor))
        verify(message.lineCount >= 2)
        verify(message.contentHeight <= message.height, "the whole question is shown")
        noFetchBut("sentinel-question-" + data.tag.replace(/ /g, "_") + ".png")
    }

    function test_questionStaysOnTop() {
        parentWin.questionDialogShow("top", "?", "c", true, "Yes", "No", 0, true)
        verify(dialog("QuestionDialog").flags & Qt.WindowStaysOnTopHint)
    }

    function test_input_data() {
        return [
            { tag: "word between blanks", typed: "  word  ", answer: "word" },
            { tag: "separators removed", typed: " a\u0001b\u0002c ", answer: "abc" },
            { tag: "empty", typed: "", answer: "" },
        ]
    }

    function test_input(data) {
        parentWin.inputDialogShow("name", data.typed, "Layout name")
        const d = dialog("InputDialog")
        compare(d.captionText, "Layout name")
        verify(d.closeBntVisible)
        const field = findChild(d, "inputField")
        compare(field.text, data.typed)
        compare(field.maximumLength, 90)
        compare(field.echoMode, TextInput.Normal)
        tryVerify(function () { return field.activeFocus }, 1000, "the field takes the focus")
        clickOn(findChild(d, "btnEnter"))
        compare(inputSpy.count, 1)
        compare(inputSpy.signalArguments[0][0], "name")
        compare(inputSpy.signalArguments[0][1], true)
        compare(inputSpy.signalArguments[0][2], data.answer)
        waitGone("InputDialog")
    }

    // The initial text comes selected: what is typed replaces it, as a name proposed for
    // saving a layout is replaced by the new one.
    function test_inputTypingReplacesInitialText_data() {
        return [
            { tag: "layout name", initial: "day6", typed: "eod6" },
            { tag: "empty start", initial: "", typed: "eod6" },
            { tag: "import name", initial: "imp Five days", typed: "Week" },
        ]
    }

    function test_inputTypingReplacesInitialText(data) {
        parentWin.inputDialogShow("save_layout", data.initial, "LAYOUT NAME")
        const d = dialog("InputDialog")
        d.requestActivate()
        tryVerify(function () { return d.active }, 1000)
        const field = findChild(d, "inputField")
        tryVerify(function () { return field.activeFocus }, 1000, "the field takes the focus")
        compare(field.selectedText, data.initial)
        for (let k = 0; k < data.typed.length; ++k)
            keyClick(data.typed[k])
        compare(field.text, data.typed)
        keyClick(Qt.Key_Return)
        compare(inputSpy.count, 1)
        compare(inputSpy.signalArguments[0][0], "save_layout")
        compare(inputSpy.signalArguments[0][2], data.typed)
    }

    function test_inputPassword() {
        parentWin.inputDialogShow("pwd", "", "Password", Qt.WindowModal, true)
        const d = dialog("InputDialog")
        const field = findChild(d, "inputField")
        compare(field.echoMode, TextInput.Password)
        field.text = "s3cret"
        clickOn(findChild(d, "btnEnter"))
        compare(inputSpy.signalArguments[0][2], "s3cret")
    }

    function test_inputClosed() {
        parentWin.inputDialogShow("name", "typed text", "Layout name")
        const d = dialog("InputDialog")
        const btnClose = findChild(d, "btnClose")
        verify(btnClose.visible)
        clickOn(btnClose)
        compare(inputSpy.count, 1)
        compare(inputSpy.signalArguments[0][1], false)
        compare(inputSpy.signalArguments[0][2], "")
        waitGone("InputDialog")
    }

    function test_inputEscCloses() {
        parentWin.inputDialogShow("name", "typed text", "Layout name")
        const d = dialog("InputDialog")
        d.requestActivate()
        tryVerify(function () { return d.active }, 1000)
        keyClick(Qt.Key_Escape)
        compare(inputSpy.count, 1)
        compare(inputSpy.signalArguments[0][1], false)
        compare(inputSpy.signalArguments[0][2], "")
    }

    function test_escIgnoredWithoutCloseButton() {
        parentWin.infoDialogShow("x")
        const d = dialog("InfoDialog")
        d.requestActivate()
        tryVerify(function () { return d.active }, 1000)
        keyClick(Qt.Key_Escape)
        verify(d.visible)
        compare(closedSpy.count, 0)
    }

    function test_returnPressesInfoButton() {
        parentWin.infoDialogShow("x")
        const d = dialog("InfoDialog")
        d.requestActivate()
        tryVerify(function () { return d.active }, 1000)
        tryVerify(function () { return findChild(d, "closeButton").activeFocus }, 1000)
        keyClick(Qt.Key_Return)
        compare(closedSpy.count, 1)
    }

    function test_runDialog() {
        parentWin.runDialog("qrc:/qml/dialog/InfoDialog.qml")
        const d = dialog("InfoDialog")
        compare(d.win_parent, parentWin)
        compare(d.msgText, "")
    }

    // Centring within the parent's screen, at several screen offsets and sizes.
    function test_centredPos_data() {
        const screen = Qt.rect(0, 0, 1920, 1080)
        const right = Qt.rect(1920, 0, 1280, 1024)
        const above = Qt.rect(0, -900, 1600, 900)
        return [
            { tag: "centred", p: Qt.rect(100, 80, 800, 600), w: 520, h: 220, s: screen, x: 240, y: 270 },
            { tag: "parent smaller than dialog", p: Qt.rect(300, 300, 200, 100), w: 520, h: 220, s: screen, x: 300, y: 300 },
            { tag: "parent off the left edge", p: Qt.rect(-400, 100, 500, 400), w: 520, h: 220, s: screen, x: 0, y: 190 },
            { tag: "parent at the bottom", p: Qt.rect(100, 1000, 800, 600), w: 520, h: 220, s: screen, x: 240, y: 860 },
            { tag: "parent off the right edge", p: Qt.rect(1700, 100, 800, 400), w: 520, h: 220, s: screen, x: 1400, y: 190 },
            { tag: "second screen to the right", p: Qt.rect(2000, 100, 800, 600), w: 780, h: 330, s: right, x: 2010, y: 235 },
            { tag: "second screen, off its left edge", p: Qt.rect(1800, 100, 300, 300), w: 520, h: 220, s: right, x: 1920, y: 140 },
            { tag: "screen above", p: Qt.rect(100, -800, 800, 600), w: 520, h: 220, s: above, x: 240, y: -610 },
            { tag: "screen above, bottom edge", p: Qt.rect(100, -300, 800, 600), w: 520, h: 330, s: above, x: 240, y: -330 },
        ]
    }

    function test_centredPos(data) {
        parentWin.infoDialogShow("x")
        const pos = dialog("InfoDialog").centredPos(data.p, data.w, data.h, data.s)
        compare(pos.x, data.x)
        compare(pos.y, data.y)
    }

    function test_setWinCenter() {
        parentWin.width = 700
        parentWin.height = 500
        parentWin.setWinCenter()
        compare(parentWin.x, parentWin.screen.virtualX + Math.trunc(parentWin.screen.width / 2 - 350))
        compare(parentWin.y, parentWin.screen.virtualY + Math.trunc(parentWin.screen.height / 2 - 250))
    }

    function test_scaleFactorSoft() {
        compare(parentWin.scale_factor, Math.max(1, Screen.pixelDensity * 25.4 / 96))
        parentWin.scale_factor = 1.5
        compare(parentWin.scale_factor_soft, 1.5)
        parentWin.width = 599
        tryCompare(parentWin, "scale_factor_soft", 1)
        parentWin.width = 600
        tryCompare(parentWin, "scale_factor_soft", 1.5)
        parentWin.height = 399
        tryCompare(parentWin, "scale_factor_soft", 1)
    }
}
