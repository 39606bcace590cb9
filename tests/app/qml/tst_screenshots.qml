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

    // A plain dark window that holds controls, as a module window or dialog would.
    function host(w, h, body) {
        const w0 = Qt.createQmlObject(
            'import QtQuick; import QtQuick.Window; import TnStyle 1.0; import "qrc:/qml/ctrl"; '
            + 'Window { id: win; property real scale_factor: 1; color: "black"; visible: true; '
            + 'width: ' + w + '; height: ' + h + '; '
            + 'Rectangle { anchors.fill: parent; color: "transparent"; border.color: "#454545" } '
            + body + ' }', testCase)
        waitForRendering(w0.contentItem)
        return w0
    }

    function test_calendarPopup() {
        tndata.setToday(2024, 3, 15)
        const w = host(420, 330,
            'Text { x: 20; y: 24; text: "From"; color: TnStyle.colorTextOrange; font.pixelSize: 18 } '
            + 'DateEdit { id: d1; objectName: "dateFrom"; x: 80; y: 20; height: 30; highDate: d2; '
            + '  selectedDate: new Date(Date.UTC(2024, 2, 11)) } '
            + 'Text { x: 225; y: 24; text: "To"; color: TnStyle.colorTextOrange; font.pixelSize: 18 } '
            + 'DateEdit { id: d2; x: 260; y: 20; height: 30; lowDate: d1; '
            + '  selectedDate: new Date(Date.UTC(2024, 2, 15)) }')
        const field = findChild(w.contentItem, "dateFrom")
        mouseClick(findChild(field, "dateText"))
        tryVerify(function () { return field.calendarOpen })
        waitForRendering(field.calendar)
        mouseMove(findChild(field.calendar, "calDay_2024-03-07"))
        save(w, "calendar_popup")
        w.destroy()
    }

    function test_colorPalette() {
        const custom = ["#1E90FF", "#FF4500", "#2E8B57", "#DAA520", "#8A2BE2", "#DC143C", "#00CED1",
                        "#F5DEB3", "#708090", "#FF1493", "#7FFF00", "#4682B4"]
        for (let n = 0; n < custom.length; ++n)
            tndata.setCustomColor(n + 1, custom[n])
        // Colours never set stay empty cells.
        for (let n = custom.length + 1; n <= 32; ++n)
            tndata.setCustomColor(n, "")
        tndata.defaultColorPalette()
        const w = host(300, 420,
            'Text { x: 20; y: 14; text: "Line color"; color: TnStyle.colorTextOrange; font.pixelSize: 18 } '
            + 'TnColorSelector { objectName: "sel"; parent_win: win; x: 200; y: 10; width: 80; height: 26; '
            + '  color: "#FF4500" }')
        const sel = findChild(w.contentItem, "sel")
        mouseClick(sel)
        tryVerify(function () { return sel.dialog !== null && sel.dialog.opened })
        waitForRendering(sel.dialog.contentItem)
        mouseMove(findChild(sel.dialog.contentItem, "colorCell52"))
        save(w, "color_palette")
        w.destroy()
    }

    function test_soundBoolRows() {
        const row = function (y, caption, editor) {
            return 'Text { x: 10; y: ' + y + '; width: 220; height: 28; text: "' + caption + '"; '
                + 'color: TnStyle.colorTextOrange; font.pixelSize: 16; horizontalAlignment: Text.AlignRight; '
                + 'verticalAlignment: Text.AlignVCenter } '
                + editor.replace("ROWY", y)
        }
        const w = host(450, 200,
            row(14, "Price Alert Beep", 'TnBoolEdit { x: 245; y: ROWY; height: 28; isEnabled: true }')
            + row(50, "Price Alert Sound", 'TnSoundEdit { x: 245; y: ROWY; height: 28; baseWidth: 180 }')
            + row(86, "Alert Sound", 'TnSoundEdit { x: 245; y: ROWY; height: 28; baseWidth: 180; '
                  + 'sound: "file:///home/trader/Sounds/bell.wav" }')
            + row(122, "Alert Beep", 'TnBoolEdit { x: 245; y: ROWY; height: 28 }')
            + row(158, "Mobile Alerts", 'TnBoolEdit { x: 245; y: ROWY; height: 28; readOnly: true }'))
        save(w, "sound_bool_rows")
        w.destroy()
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

    // The property dialog on a module window, as the Market Watch opens it.
    function propertyDialog(schema, caption, isHotkey, fill) {
        const opener = open("PropertyOpener.qml")
        opener.winCtrl = opener.ctrl
        const prop = tndata.makeProp(schema)
        fill(prop)
        opener.propertyDialogShow2(schema, caption, prop, isHotkey, false)
        const d = findChild(opener, "PropertyDialog")
        verify(d)
        waitForRendering(d.contentItem)
        return { opener: opener, dialog: d, prop: prop }
    }

    function fillGlobalProp(prop) {
        tndata.setPropValue(prop, "Username", "demo")
        tndata.setPropValue(prop, "TarnexVer", tndata.appVersion() + " M")
        tndata.setPropValue(prop, "BackendSrv", "127.0.0.1")
        tndata.setPropValue(prop, "RefTK", "TK-20417")
        tndata.hidePropRow(prop, "RefZem")
    }

    function test_propertyDialog_data() {
        return [
            { tag: "classic", style: "c", name: "property_dialog_settings" },
            { tag: "dark", style: "d", name: "property_dialog_settings_dark" },
        ]
    }

    function test_propertyDialog(data) {
        const main = open("qrc:/qml/TnMain.qml")
        main.setStyle(data.style)
        const p = propertyDialog("globalProp", "GLOBAL SETTINGS", false, fillGlobalProp)
        save(p.dialog, data.name)
        p.dialog.destroy()
        p.opener.destroy()
        main.setStyle("c")
        main.destroy()
    }

    function test_propertyDialogHotkeys() {
        const p = propertyDialog("globalHotkey", "GLOBAL HOTKEY", true, function (prop) {})
        // The pointer rests on a row: its hint shows, as a user sees it.
        const row = findChild(findChild(p.dialog, "propList"), "propRow2")
        verify(row)
        const field = findChild(row, "editor").item
        mouseClick(field)
        mouseMove(field)
        save(p.dialog, "property_dialog_hotkeys")
        p.dialog.destroy()
        p.opener.destroy()
    }
}
