import QtQuick
import QtQuick.Window
import QtTest

// Saves pictures of the start windows when a folder is named (scripts/screenshots.sh).
TestCase {
    id: testCase
    name: "Screenshots"
    when: windowShown

    function init() {
        if (screenshotDir === "")
            skip("no screenshot folder named")
        tndata.reset()
    }

    function open(url) {
        const component = Qt.createComponent(url)
        verify(component.status === Component.Ready, component.errorString())
        const w = component.createObject(null)
        verify(w)
        waitForRendering(w.contentItem)
        return w
    }

    function save(w, name) {
        wait(700)
        waitForRendering(w.contentItem)
        const image = grabImage(w.contentItem)
        image.save(screenshotDir + "/" + name + ".png")
    }

    function test_splash() {
        const w = open("qrc:/qml/SplashScreen.qml")
        save(w, "splash")
        w.startUpdate(false)
        w.setProgress(0.4)
        save(w, "splash_update")
        w.destroy()
    }

    function test_logon() {
        const w = open("qrc:/qml/TnLogon.qml")
        w.setUserPwd("trader", "", true, false)
        save(w, "logon")
        mouseClick(findChild(w, "bLogIn"))
        tndata.p_SecretStoreAvailable = false
        save(w, "logon_hint")
        findChild(w, "textPwd").text = "secret"
        mouseClick(findChild(w, "bLogIn"))
        save(w, "logon_busy")
        w.destroy()
    }

    function test_desktopDialog() {
        const main = open("qrc:/qml/TnMain.qml")
        const opener = open("qrc:/qml/win/TnBaseWin.qml")
        tndata.setDesktops(["Trading", "Charts and DoM", "Evening review"])
        desktopModel.currentRow = 1
        main.desktopShow(opener)
        const d = main.winDesktop
        verify(d)
        waitForRendering(d.contentItem)
        save(d, "desktop_dialog")
        d.destroy()
        opener.destroy()
        main.destroy()
    }

    function test_defaultLayoutDialog() {
        const opener = open("DefaultLayoutOpener.qml")
        opener.winCtrl.p_DefaulLayout = "Morning"
        opener.runDialog("qrc:/qml/dialog/DefaultLayoutDialog.qml")
        const d = findChild(opener, "DefaultLayoutDialog")
        verify(d)
        findChild(d, "cbLayout").setIndex(2)
        save(d, "default_layout_dialog")
        d.destroy()
        opener.destroy()
    }
}
