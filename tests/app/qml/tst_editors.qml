import QtQuick
import QtTest
import Qt.labs.platform as Platform
import TnStyle 1.0
import "qrc:/qml/ctrl"

// Time field, colour palette and selector, system colour dialog, sound and on/off editors.
TestCase {
    id: testCase
    name: "Editors"
    when: windowShown
    width: 800
    height: 600
    visible: true

    property real scale_factor: 1

    SignalSpy { id: selSpy; signalName: "selected" }
    SignalSpy { id: editSpy; signalName: "textEdited" }

    function init() {
        tndata.reset()
    }

    function make(text, props) {
        const o = createTemporaryQmlObject('import QtQuick; import "qrc:/qml/ctrl"; ' + text, testCase)
        for (const k in props)
            o[k] = props[k]
        return o
    }

    // ---- time field

    function timeEdit(x) {
        return make("TimeEdit { y: 20; height: 30 }", { x: x === undefined ? 20 : x })
    }

    function typeAt(field, pos, keys) {
        field.forceActiveFocus()
        field.cursorPosition = pos
        for (const k of keys)
            keyClick(k)
    }

    // Typed over the mask. A refused digit leaves its place blank (the field types over),
    // so the next digit can go there.
    function test_timeInput_data() {
        return [
            { tag: "2 then 5", pos: 0, keys: "25", shown: "2 :00", cursor: 1 },
            { tag: "2, 5, then 3", pos: 0, keys: "253", shown: "23:00", cursor: 3 },
            { tag: "first minute digit 6", pos: 3, keys: "6", shown: "00: 0", cursor: 3 },
            { tag: "first minute digit 9", pos: 3, keys: "9", shown: "00: 0", cursor: 3 },
            { tag: "first minute digit 5", pos: 3, keys: "5", shown: "00:50", cursor: 4 },
            { tag: "23:59", pos: 0, keys: "2359", shown: "23:59", cursor: 5 },
            { tag: "19:45", pos: 0, keys: "1945", shown: "19:45", cursor: 5 },
            { tag: "3 as first hour digit", pos: 0, keys: "3", shown: " 0:00", cursor: 0 },
        ]
    }

    function test_timeInput(data) {
        const t = timeEdit()
        compare(t.text, "00:00")
        typeAt(t, data.pos, data.keys)
        compare(t.displayText, data.shown)
        compare(t.cursorPosition, data.cursor)
        compare(t.acceptableInput, data.shown.indexOf(" ") < 0)
        compare(tndata.timeStrToMinId(t.text) >= 0, data.shown.indexOf(" ") < 0)
    }

    function timePair() {
        const first = timeEdit(20)
        const last = timeEdit(200)
        first.highTime = last
        last.lowTime = first
        first.text = "08:00"
        last.text = "10:00"
        return { first: first, last: last }
    }

    function test_timePartners() {
        const p = timePair()
        editSpy.target = p.last
        editSpy.clear()
        // A first time after the last one moves the last time.
        typeAt(p.first, 0, "1")
        compare(p.first.text, "18:00")
        compare(p.last.text, "18:00")
        compare(editSpy.count, 0)
        // A last time before the first one moves the first time.
        editSpy.target = p.first
        editSpy.clear()
        typeAt(p.last, 0, "07")
        compare(p.last.text, "07:00")
        compare(p.first.text, "07:00")
        compare(editSpy.count, 0)
        // In order: nothing moves.
        typeAt(p.last, 0, "09")
        compare(p.last.text, "09:00")
        compare(p.first.text, "07:00")
        typeAt(p.first, 3, "3")
        compare(p.first.text, "07:30")
        compare(p.last.text, "09:00")
    }

    function test_timeInvalidPartner() {
        const p = timePair()
        // As the last time: replaced at the next valid edit.
        p.last.text = ""
        typeAt(p.first, 1, "9")
        compare(p.first.text, "09:00")
        compare(p.last.text, "09:00")
        // As the first time: left alone.
        p.first.text = ""
        const before = p.first.displayText
        typeAt(p.last, 0, "06")
        compare(p.last.text, "06:00")
        compare(p.first.displayText, before)
    }

    // ---- colour palette

    function palette(props) {
        const d = make("TnColorDialog { parent_win: null }", props)
        d.parent = testCase
        d.open()
        tryVerify(function () { return d.opened })
        return d
    }

    function test_paletteSize() {
        const withRow = palette({})
        const without = palette({ visibleTransparent: false })
        const text = withRow.textHeight
        verify(text > 0)
        compare(withRow.width, 205 + 2 * 5)
        compare(withRow.height, 255 + 2 * text + 4 * 5)
        compare(without.height, withRow.height - text)
        verify(!findChild(without, "transparentRow").visible)
        const frame = findChild(without.contentItem, "paletteFrame")
        tryCompare(frame, "y", 5)
    }

    function test_paletteCellsFromTheModel() {
        const d = palette({})
        const cells = [[0, "#000000"], [9, "#FF6600"], [47, "#8080FF"], [48, "#000000"], [79, "#000000"]]
        for (const c of cells)
            verify(Qt.colorEqual(findChild(d.contentItem, "colorCell" + c[0]).color, c[1]), "cell " + c[0])
        verify(!findChild(d.contentItem, "colorCell80"))
    }

    function test_paletteHoverStrip() {
        const d = palette({ now_color: "transparent" })
        const now = findChild(d.contentItem, "stripNow")
        const hover = findChild(d.contentItem, "stripHover")
        verify(now.transparentShown)
        verify(hover.transparentShown)
        mouseMove(findChild(d.contentItem, "colorCell17"))
        verify(Qt.colorEqual(hover.color, "#FF9900"))
        verify(!hover.transparentShown)
        verify(now.transparentShown)
        // Leaving keeps the last colour.
        mouseMove(testCase, testCase.width - 5, testCase.height - 5)
        verify(Qt.colorEqual(hover.color, "#FF9900"))
    }

    function selector(props) {
        const s = make("TnColorSelector { parent_win: null; x: 300; y: 20; width: 60; height: 25 }", props)
        selSpy.target = s
        selSpy.clear()
        return s
    }

    function openPalette(s) {
        mouseClick(s)
        tryVerify(function () { return s.dialog !== null && s.dialog.opened })
        return s.dialog
    }

    function test_selectorCellClick_data() {
        return [
            { tag: "fixed colour", cell: "colorCell20", color: "#33CCCC" },
            { tag: "transparent row", cell: "transparentRow", color: "#00000000" },
        ]
    }

    function test_selectorCellClick(data) {
        const s = selector({ color: "#FF0000" })
        const d = openPalette(s)
        verify(Qt.colorEqual(findChild(d.contentItem, "stripNow").color, "#FF0000"))
        mouseClick(findChild(d.contentItem, data.cell))
        compare(selSpy.count, 1)
        verify(Qt.colorEqual(selSpy.signalArguments[0][0], data.color))
        verify(Qt.colorEqual(s.color, data.color))
        tryVerify(function () { return s.dialog === null })
        compare(selSpy.count, 1)
    }

    function test_selectorWithoutTransparent() {
        const s = selector({ color: "#FF0000", visibleTransparent: false })
        const d = openPalette(s)
        verify(!findChild(d.contentItem, "transparentRow").visible)
    }

    function test_selectorShowsTransparent() {
        const s = selector({ color: "transparent" })
        verify(s.children[0].visible)
        s.color = "#123456"
        verify(!s.children[0].visible)
    }

    function test_paletteClosedWithoutChoice_data() {
        return [
            { tag: "Escape", escape: true },
            { tag: "press outside", escape: false },
        ]
    }

    function test_paletteClosedWithoutChoice(data) {
        const s = selector({ color: "#FF0000" })
        openPalette(s)
        if (data.escape)
            keyClick(Qt.Key_Escape)
        else
            mouseClick(testCase, testCase.width - 5, testCase.height - 5)
        tryVerify(function () { return s.dialog === null })
        compare(selSpy.count, 0)
        verify(Qt.colorEqual(s.color, "#FF0000"))
    }

    function test_customColourAtNextOpening() {
        const s = selector({ color: "#FF0000" })
        let d = openPalette(s)
        verify(Qt.colorEqual(findChild(d.contentItem, "colorCell48").color, "#000000"))
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return s.dialog === null })
        tndata.setCustomColor(1, "#123456")
        tndata.defaultColorPalette()
        d = openPalette(s)
        verify(Qt.colorEqual(findChild(d.contentItem, "colorCell48").color, "#123456"))
        mouseClick(findChild(d.contentItem, "colorCell48"))
        verify(Qt.colorEqual(s.color, "#123456"))
    }

    // A custom colour never set is an empty cell that takes no click.
    function test_unsetCustomCell() {
        tndata.setCustomColor(2, "")
        tndata.defaultColorPalette()
        const s = selector({ color: "#FF0000" })
        const d = openPalette(s)
        const c = findChild(d.contentItem, "colorCell49")
        verify(Qt.colorEqual(c.color, "transparent"))
        compare(c.border.width, 1)
        mouseMove(c)
        verify(Qt.colorEqual(findChild(d.contentItem, "stripHover").color, "transparent"))
        mouseClick(c)
        compare(selSpy.count, 0)
        verify(s.dialog !== null && s.dialog.opened)
        verify(Qt.colorEqual(s.color, "#FF0000"))
    }

    function test_paletteCentredOnParentWin() {
        const w = testCase.Window.window
        const s = selector({ color: "#FF0000", parent_win: w })
        const d = openPalette(s)
        const p = d.contentItem.parent.mapToGlobal(0, 0)
        compare(Math.round(p.x), Math.round(w.x + w.width / 2 - d.width / 2))
        compare(Math.round(p.y), Math.round(w.y + w.height / 2 - d.height / 2))
    }

    // ---- system colour dialog: its UI is never driven, only its result.

    function sysDialog(s) {
        mouseClick(s)
        tryVerify(function () { return s.dialog !== null })
        return s.dialog
    }

    function test_sysDialogOnBlack() {
        const s = selector({ color: "#000000", sys_dialog: true })
        let d = sysDialog(s)
        verify(Qt.colorEqual(d.selectedColor, "white"))
        compare(d.title, "Please choose a color")
        d.reject()
        tryVerify(function () { return s.dialog === null })
        verify(Qt.colorEqual(s.color, "#000000"))
        compare(selSpy.count, 0)

        d = sysDialog(s)
        d.selectedColor = "#336699"
        d.accept()
        tryVerify(function () { return s.dialog === null })
        verify(Qt.colorEqual(s.color, "#336699"))
        compare(selSpy.count, 1)
        verify(Qt.colorEqual(selSpy.signalArguments[0][0], "#336699"))
    }

    function test_sysDialogStartsAtTheBoxColour() {
        const s = selector({ color: "#808000", sys_dialog: true })
        const d = sysDialog(s)
        verify(Qt.colorEqual(d.selectedColor, "#808000"))
        d.reject()
        tryVerify(function () { return s.dialog === null })
    }

    // ---- sound editor

    function soundEdit(props) {
        const e = make("TnSoundEdit { x: 20; y: 100; height: 26 }", props)
        selSpy.target = e
        selSpy.clear()
        return e
    }

    // Qt's file dialog needs the folder list module (the package qml6-module-qt-labs-folderlistmodel).
    function needFileDialog() {
        try {
            Qt.createQmlObject("import Qt.labs.folderlistmodel; FolderListModel {}", testCase).destroy()
        } catch (e) {
            skip("Qt.labs.folderlistmodel is not installed")
        }
    }

    function documents() {
        return Platform.StandardPaths.writableLocation(Platform.StandardPaths.DocumentsLocation)
    }

    function test_soundDefault() {
        const e = soundEdit({ toolTipText: "Beep" })
        compare(findChild(e, "soundText").text, "default")
        compare(findChild(e, "soundToolTip").text, "Beep")
        mouseClick(findChild(e, "soundDefault"))
        compare(selSpy.count, 1)
        compare(selSpy.signalArguments[0][0], "")
        compare(e.sound, "")
    }

    function test_soundDefaultButtonClears() {
        const e = soundEdit({ sound: Qt.resolvedUrl("tst_editors.qml").toString() })
        mouseClick(findChild(e, "soundDefault"))
        compare(e.sound, "")
        compare(selSpy.count, 1)
        compare(findChild(e, "soundText").text, "default")
    }

    function test_soundCancelChangesNothing() {
        needFileDialog()
        const url = Qt.resolvedUrl("tst_editors.qml").toString()
        const e = soundEdit({ sound: url })
        mouseClick(findChild(e, "soundText"))
        verify(e.dialog)
        compare(e.dialog.title, "Choose a sound file")
        compare(e.dialog.currentFolder.toString(), Qt.resolvedUrl(".").toString().replace(/\/$/, ""))
        e.dialog.reject()
        tryVerify(function () { return e.dialog === null })
        compare(e.sound, url)
        compare(selSpy.count, 0)
    }

    // Qt's dialog takes the file from its own UI, which the test does not drive: the
    // choice goes in where the dialog's accepted handler hands it on.
    function test_soundChosenFile() {
        const e = soundEdit({})
        mouseClick(findChild(e, "soundText"))
        verify(e.dialog)
        compare(e.dialog.currentFolder.toString(), documents().toString())
        e.dialog.close()
        const url = Qt.resolvedUrl("tst_calendar.qml")
        selSpy.clear()
        e.fileChosen(url)
        tryVerify(function () { return e.dialog === null })
        compare(e.sound, url.toString())
        compare(selSpy.count, 1)
        compare(selSpy.signalArguments[0][0], url.toString())
        compare(findChild(e, "soundToolTip").text, tndata.getUrlLocalFile(url))
        verify(findChild(e, "soundToolTip").text.endsWith("/tst_calendar.qml"))
    }

    function test_soundVanishedFile() {
        needFileDialog()
        const url = "file:///nonexistent/folder/gone.wav"
        const e = soundEdit({ sound: url, toolTipText: "Beep" })
        compare(findChild(e, "soundText").text, url)
        compare(findChild(e, "soundToolTip").text, "")
        mouseClick(findChild(e, "soundText"))
        compare(e.dialog.currentFolder.toString(), documents().toString())
        e.dialog.reject()
    }

    // ---- on/off editor

    function test_boolEdit_data() {
        return [
            { tag: "toggles", readOnly: false, start: false, after: true, emits: 1, text: "On" },
            { tag: "toggles back", readOnly: false, start: true, after: false, emits: 1, text: "Off" },
            { tag: "read-only", readOnly: true, start: false, after: false, emits: 0, text: "Off" },
            { tag: "read-only on", readOnly: true, start: true, after: true, emits: 0, text: "On" },
        ]
    }

    function test_boolEdit(data) {
        const b = make("TnBoolEdit { x: 20; y: 150; height: 26 }", { readOnly: data.readOnly, isEnabled: data.start })
        selSpy.target = b
        selSpy.clear()
        mouseClick(b)
        compare(b.isEnabled, data.after)
        compare(selSpy.count, data.emits)
        const text = findChild(b, "boolText")
        compare(text.text, data.text)
        verify(Qt.colorEqual(text.color, data.readOnly ? TnStyle.colorCtrlTextDisable : TnStyle.colorCtrlText))
    }
}
