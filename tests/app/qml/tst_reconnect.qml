import QtQuick
import QtQuick.Window
import QtTest

// The reconnect dialog: countdown, attempts, failed cycles, exit. The test drives the timers.
TestCase {
    id: testCase
    name: "Reconnect"
    when: windowShown

    property var mainWin: null
    property var dlg: null

    function init() {
        tndata.reset()
        const component = Qt.createComponent("qrc:/qml/TnMain.qml")
        verify(component.status === Component.Ready, component.errorString())
        mainWin = component.createObject(null)
        mainWin.runReconectDialog()
        dlg = findChild(mainWin, "ReconectDialog")
        verify(dlg)
        waitForRendering(dlg.contentItem)
        // The countdown and blink timers are stepped by hand.
        timer("countdownTimer").interval = 3600000
        timer("blinkTimer").interval = 3600000
    }

    function cleanup() {
        mainWin.destroy()
        mainWin = null
        dlg = null
    }

    function timer(name) { return findChild(dlg, name) }
    function status() { return findChild(dlg, "statusText") }
    function tick() { timer("countdownTimer").triggered() }
    function waitText(n) { return "Trying to Reconnect in " + n + " seconds" }

    function test_opens() {
        compare(tndata.calls, ["setReconnectWin(ReconectDialog)"])
        compare(tndata.reconnectWin, dlg)
        compare(dlg.title, "Reconnect")
        compare(dlg.modality, Qt.ApplicationModal)
        compare(dlg.width, Math.trunc(520 * dlg.scale_factor))
        compare(dlg.height, Math.trunc(180 * dlg.scale_factor))
        compare(status().text, waitText(3))
        verify(timer("countdownTimer").running)
        verify(!timer("blinkTimer").running)
        compare(findChild(dlg, "heading").text, "Connection Lost")
    }

    function test_countdownReconnects() {
        tick()
        compare(status().text, waitText(2))
        tick()
        compare(status().text, waitText(1))
        compare(tndata.calls, ["setReconnectWin(ReconectDialog)"])
        tick()
        compare(status().text, "Connecting...")
        compare(tndata.calls, ["setReconnectWin(ReconectDialog)", "startReconnect()"])
        verify(!timer("countdownTimer").running)
        verify(timer("blinkTimer").running)
        verify(!findChild(dlg, "btnReconnect").enabled)
        verify(findChild(dlg, "btnExit").enabled)
        // The status blinks while connecting.
        timer("blinkTimer").triggered()
        verify(!status().visible)
        timer("blinkTimer").triggered()
        verify(status().visible)
    }

    function test_failedCycleCountsDownAgain() {
        findChild(dlg, "btnReconnect").clicked()
        timer("blinkTimer").triggered()
        verify(!status().visible)
        dlg.restart()
        compare(status().text, "Connecting False")
        verify(status().visible, "shown again although blinked off")
        verify(!timer("blinkTimer").running)
        verify(timer("countdownTimer").running)
        verify(findChild(dlg, "btnReconnect").enabled)
        const expected = [waitText(3), waitText(2), waitText(1), "Connecting..."]
        for (const text of expected) {
            tick()
            compare(status().text, text)
        }
        compare(tndata.calls.filter(function (c) { return c === "startReconnect()" }).length, 2)
    }

    function test_reconnectClickDuringCountdown() {
        tick()
        mouseClick(findChild(dlg, "btnReconnect"))
        compare(dlg.time, 0)
        compare(status().text, "Connecting...")
        verify(!timer("countdownTimer").running)
        compare(tndata.calls, ["setReconnectWin(ReconectDialog)", "startReconnect()"])
        // Disabled while the attempt runs.
        mouseClick(findChild(dlg, "btnReconnect"))
        compare(tndata.calls.length, 2)
    }

    function test_exitEndsAtOnce() {
        mouseClick(findChild(dlg, "btnExit"))
        verify(!dlg.visible)
        compare(tndata.calls, ["setReconnectWin(ReconectDialog)", "closeProc(true)"])
        tryVerify(function () { return findChild(mainWin, "ReconectDialog") === null })
    }

    function test_hubClosesIt() {
        dlg.close()
        compare(tndata.calls, ["setReconnectWin(ReconectDialog)", "setReconnectWin(null)"])
        tryVerify(function () { return findChild(mainWin, "ReconectDialog") === null })
    }
}
