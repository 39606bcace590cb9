import QtQuick
import QtTest
import TnStyle 1.0

// The alert pop-up of module windows (two Market Watch documents with recording
// controllers): one dialog per window, its texts, the copy button and its shortcut, "Show",
// the window's "Stop Local Alerts", Escape and the blink.
TestCase {
    id: testCase
    name: "AlertDialog"
    when: windowShown

    property var wins: []

    function open(objName) {
        const component = Qt.createComponent("qrc:/qml/module/MarketWatch.qml")
        verify(component.status === Component.Ready, component.errorString())
        const w = component.createObject(null, { objectName: objName })
        verify(w)
        waitForRendering(w.contentItem)
        wins.push(w)
        return w
    }

    function init() {
        tndata.resetCalls()
        tndata.mainCtrl.reset()
    }

    function cleanup() {
        for (let i = 0; i < wins.length; ++i)
            wins[i].destroy()
        wins = []
        TnStyle.colorTextOrange = TnStyle.classicColorTextOrange
        wait(0)
    }

    function dialogOf(w) {
        tryVerify(function () { return w.winAlertDialog !== null })
        const dlg = w.winAlertDialog
        tryVerify(function () { return dlg.visible && dlg.active })
        return dlg
    }

    function test_secondAlertReplacesTexts() {
        const w = open("MarketWatch_1")
        w.alertDialogShow("ES", "Price Above 5012.25", true)
        const first = dialogOf(w)
        compare(first.title, "Alert")
        compare(findChild(first, "txtSymbol").text, "ES")
        verify(findChild(first, "btnCopy").visible)
        w.alertDialogShow("NQ", "Volume Above 60", false)
        compare(w.winAlertDialog, first)
        compare(findChild(first, "txtSymbol").text, "NQ")
        compare(findChild(first, "txtMsg").text, "Volume Above 60")
        // An alert without a price after one with a price: no copy button.
        verify(!findChild(first, "btnCopy").visible)
        verify(first.flags & Qt.WindowStaysOnTopHint)
        verify(!findChild(first, "btnClose").visible)
        compare(first.width, Math.trunc(520 * first.scale_factor))
        compare(first.height, Math.trunc(220 * first.scale_factor))
    }

    function test_twoWindowsTwoDialogs() {
        const a = open("MarketWatch_1")
        const b = open("MarketWatch_2")
        a.alertDialogShow("ES", "Price Above 1", false)
        const da = dialogOf(a)
        b.alertDialogShow("NQ", "Price Below 2", false)
        const db = dialogOf(b)
        verify(da !== db)
        verify(da.visible && db.visible)
        compare(da.win_parent, a)
        compare(db.win_parent, b)
        compare(findChild(db, "txtMsg").text, "Price Below 2")
    }

    function test_copyLine_data() {
        return [
            { tag: "no price", copyLine: false, calls: [] },
            { tag: "with price", copyLine: true, calls: ["copyPocLine()"] },
        ]
    }

    function test_copyLine(data) {
        const w = open("MarketWatch_1")
        w.alertDialogShow("ES", "Price Above 5012.25", data.copyLine)
        const dlg = dialogOf(w)
        compare(findChild(dlg, "btnCopy").visible, data.copyLine)
        tndata.mainCtrl.reset()
        keyClick(Qt.Key_C, Qt.ControlModifier)
        compare(tndata.mainCtrl.calls, data.calls)
        verify(dlg.visible)
    }

    function test_noPopupOverAnotherDialog() {
        const w = open("MarketWatch_1")
        w.infoDialogShow("Something else", "WARNING", "Close", 0)
        tryVerify(function () { return w.isDialogRun })
        w.alertDialogShow("ES", "Price Above 1", false)
        wait(50)
        compare(w.winAlertDialog, null)
    }

    function test_showActivatesOwner() {
        const w = open("MarketWatch_1")
        w.alertDialogShow("BTC-USD", "Price Above 95000.02", false)
        const dlg = dialogOf(w)
        // Return on the focused "Show", as a user answers the pop-up.
        tryVerify(function () { return findChild(dlg, "bShow").activeFocus }, 1000)
        keyClick(Qt.Key_Return)
        compare(tndata.calls, ["requestActivateWin(MarketWatch_1)"])
        tryVerify(function () { return w.winAlertDialog === null })
        // The next alert makes a new dialog.
        w.alertDialogShow("BTC-USD", "Price Above 95000.04", false)
        verify(dialogOf(w) !== null)
    }

    function test_stopLocalAlertsHides() {
        const w = open("MarketWatch_1")
        // The controller sets the named action's key from the global hotkeys.
        findChild(w, "actStopLocalAlerts").shortcut = "Ctrl+E"
        w.alertDialogShow("ES", "Price Above 1", false)
        dialogOf(w)
        w.requestActivate()
        tryVerify(function () { return w.active })
        keyClick(Qt.Key_E, Qt.ControlModifier)
        verify(tndata.mainCtrl.calls.indexOf("setupMenuProc(stop_local_alerts,)") >= 0)
        tryVerify(function () { return w.winAlertDialog === null })
    }

    function test_escapeDoesNotClose() {
        const w = open("MarketWatch_1")
        w.alertDialogShow("ES", "Price Above 1", false)
        const dlg = dialogOf(w)
        keyClick(Qt.Key_Escape)
        wait(50)
        verify(dlg.visible)
        compare(w.winAlertDialog, dlg)
    }

    function test_blink_data() {
        return [
            { tag: "classic", dark: false, colors: ["#c0c0c0", "#ff8040", "#c0c0c0"] },
            { tag: "dark", dark: true, colors: ["#c0c0c0", "#c0c0c0", "#c0c0c0"] },
        ]
    }

    function test_blink(data) {
        if (data.dark)
            TnStyle.colorTextOrange = TnStyle.colorSilver
        const w = open("MarketWatch_1")
        w.alertDialogShow("ES", "Price Above 1", false)
        const dlg = dialogOf(w)
        const timer = findChild(dlg, "blinkTimer")
        compare(timer.interval, 800)
        verify(timer.running && timer.repeat)
        const msg = findChild(dlg, "txtMsg")
        compare(msg.color.toString(), data.dark ? "#c0c0c0" : "#ff8040")
        for (let i = 0; i < data.colors.length; ++i) {
            timer.triggered()
            compare(msg.color.toString(), data.colors[i])
        }
    }
}
