import QtQuick
import QtQuick.Window
import QtTest

// The splash window: loading text, update states and the progress bar.
TestCase {
    id: testCase
    name: "Splash"
    when: windowShown

    property var splash: null

    function init() {
        tndata.reset()
        const component = Qt.createComponent("qrc:/qml/SplashScreen.qml")
        verify(component.status === Component.Ready, component.errorString())
        splash = component.createObject(null)
        verify(splash)
        waitForRendering(splash.contentItem)
    }

    function cleanup() {
        splash.destroy()
        splash = null
    }

    function child(name) { return findChild(splash, name) }
    function fillShare() { return child("splashProgressFill").width / splash.width }

    function test_opens() {
        compare(splash.objectName, "SplashWin")
        compare(splash.title, "Tarnex")
        compare(tndata.calls, ["loadSplashCompl()"])
        compare(splash.width, Math.trunc(640 * splash.scale_factor))
        compare(splash.height, Math.trunc(480 * splash.scale_factor))
        compare(splash.x, splash.screen.virtualX + Math.trunc(splash.screen.width / 2 - splash.width / 2))
        compare(child("loadingText").text, "Loading...")
        verify(!child("splashProgress").visible)
    }

    function test_update_data() {
        return [
            { tag: "ordinary", full: false, text: "Updating..." },
            { tag: "full", full: true, text: "Reinstall required. Downloading distributive..." },
        ]
    }

    function test_update(data) {
        splash.startUpdate(!data.full)
        splash.startUpdate(data.full)
        compare(child("loadingText").text, data.text)
        verify(child("splashProgress").visible)
        // Before any report the bar covers 2% of the width.
        fuzzyCompare(fillShare(), 0.02, 1e-9)
    }

    function test_progress_data() {
        return [
            { tag: "nothing yet", val: 1, share: 0, indeterminate: false },
            { tag: "a quarter left", val: 0.25, share: 0.75, indeterminate: false },
            { tag: "done", val: 0, share: 1, indeterminate: false },
            { tag: "total 0, bytes received", val: -Infinity, indeterminate: true },
            { tag: "total 0, nothing received", val: NaN, indeterminate: true },
            { tag: "total -1", val: 1 + 4096, indeterminate: true },
        ]
    }

    function test_progress(data) {
        splash.startUpdate(false)
        splash.setProgress(data.val)
        compare(splash.progressIndeterminate, data.indeterminate)
        compare(child("splashProgressRunner").visible, data.indeterminate)
        compare(child("splashProgressFill").visible, !data.indeterminate)
        if (!data.indeterminate)
            fuzzyCompare(fillShare(), data.share, 1e-9)
        // A size known again shows the bar again.
        splash.setProgress(0.5)
        verify(!splash.progressIndeterminate)
        fuzzyCompare(fillShare(), 0.5, 1e-9)
    }

    function test_progressBeforeUpdateStaysHidden() {
        splash.setProgress(0.25)
        verify(!child("splashProgress").visible)
        splash.startUpdate(false)
        fuzzyCompare(fillShare(), 0.75, 1e-9)
    }
}
