import QtQuick
import QtQuick.Window
import QtTest
import TnBaseProp 1.0

// The property dialog over real settings sets and small test sets, opened by a module
// window's propertyDialogShow2; the controller's answers and the set's values.
TestCase {
    id: testCase
    name: "PropertyDialog"
    when: windowShown

    property var opener: null
    property var prop: null

    SignalSpy { id: changedSpy; signalName: "dataChanged" }

    FontMetrics { id: captionMetrics; font.pixelSize: 16 }

    function init() {
        tndata.reset()
        const component = Qt.createComponent("PropertyOpener.qml")
        verify(component.status === Component.Ready, component.errorString())
        opener = component.createObject(null)
        verify(opener)
        opener.winCtrl = opener.ctrl
        waitForRendering(opener.contentItem)
    }

    function cleanup() {
        const d = findChild(opener, "PropertyDialog")
        if (d)
            d.destroy()
        opener.destroy()
        opener = null
        prop = null
    }

    function open(schema, caption, isHotkey, withDef) {
        prop = tndata.makeProp(schema)
        verify(prop, schema)
        opener.propertyDialogShow2(schema, caption, prop, isHotkey === true, withDef === true)
        const d = findChild(opener, "PropertyDialog")
        verify(d, "dialog opened")
        waitForRendering(d.contentItem)
        d.requestActivate()
        tryVerify(function () { return d.active }, 2000, "dialog active")
        return d
    }

    function list(d) {
        return findChild(d, "propList")
    }

    // Row r, scrolled into view.
    function row(d, r) {
        const l = list(d)
        l.positionViewAtIndex(r, ListView.Contain)
        const item = findChild(l, "propRow" + r)
        verify(item, "row " + r)
        return item
    }

    function editor(d, r) {
        return findChild(row(d, r), "editor").item
    }

    // The set's stored values of the "five" set, in row order.
    function five() {
        return [prop.getBool("Beep"), prop.getInt("Count"), prop.getString("Name"),
                prop.getString("Style"), prop.getString("Apply")]
    }

    function waitClosed(d) {
        tryVerify(function () { return findChild(opener, "PropertyDialog") === null }, 2000,
                  "dialog destroyed")
        compare(opener.isDialogRun, false)
    }

    // Every row over the real sets: its kind's editor showing the row's value.
    function test_realSchemas_data() {
        return [
            { tag: "application settings", schema: "globalProp", caption: "GLOBAL SETTINGS", wider: true },
            { tag: "global hotkeys", schema: "globalHotkey", caption: "GLOBAL HOTKEY", hotkey: true },
            { tag: "alert settings", schema: "alertProp", caption: "ALERT SETTINGS" },
            { tag: "custom colours", schema: "customColorProp", caption: "CUSTOM COLORS" },
            { tag: "DoM settings", schema: "TradingDoM_options", caption: "SETTINGS" },
        ]
    }

    function test_realSchemas(data) {
        const d = open(data.schema, data.caption, data.hotkey)
        compare(d.title, data.caption.toLowerCase())
        compare(findChild(d, "caption").text, data.caption)
        compare(d.isHotkey, data.hotkey === true)
        verify(prop.rowCount() >= 10)
        // The base width, wider only where a caption beside its value needs it.
        compare(d.beginWidth === 450, data.wider !== true)
        verify(d.beginWidth >= 450)
        compare(d.width, Math.trunc(d.beginWidth * d.scale_factor))
        compare(d.height, Math.trunc(600 * d.scale_factor))
        changedSpy.target = prop
        changedSpy.clear()
        const names = {}
        names[TnBaseProp.BoolType] = "boolEdit"
        names[TnBaseProp.IntType] = "intEdit"
        names[TnBaseProp.DoubleType] = "doubleEdit"
        names[TnBaseProp.HotkeyType] = "hotkeyEdit"
        names[TnBaseProp.EnumType] = "enumEdit"
        names[TnBaseProp.StringType] = "stringEdit"
        names[TnBaseProp.ColorType] = "colorEdit"
        names[TnBaseProp.SoundType] = "soundEdit"
        const lineHeight = row(d, 0).height
        verify(lineHeight > 0)
        for (let r = 0; r < prop.rowCount(); ++r) {
            const it = row(d, r)
            const ed = findChild(it, "editor").item
            if (it.type_role === TnBaseProp.SeparatorType) {
                compare(ed, null, "row " + r)
                verify(it.height < lineHeight / 2, "separator row " + r)
                continue
            }
            verify(ed, "editor of row " + r)
            compare(ed.objectName, names[it.type_role], "row " + r + " " + it.caption_role)
            compare(it.height, lineHeight, "row " + r)
            compare(findChild(it, "caption").text, it.caption_role)
            const value = it.value_role
            switch (it.type_role) {
            case TnBaseProp.BoolType:
                compare(findChild(ed, "boolText").text, value ? "On" : "Off")
                break
            case TnBaseProp.IntType:
                compare(ed.value, value)
                compare(ed.from, it.int_min_role)
                compare(ed.to, it.int_max_role)
                compare(ed.indicatorSmallVisible, it.int_spin_role)
                break
            case TnBaseProp.HotkeyType:
                compare(ed.text, tndata.getHotkeyString(value))
                break
            case TnBaseProp.EnumType:
                compare(ed.currentIdStr, value)
                compare(ed.currentText, it.enum_cpt_role[it.enum_name_role.indexOf(value)])
                break
            case TnBaseProp.StringType:
                compare(ed.text, value)
                compare(ed.readOnly, it.readonly_role)
                break
            case TnBaseProp.ColorType:
                verify(Qt.colorEqual(ed.color, value), "colour of row " + r)
                compare(ed.sys_dialog, it.color_sys_dialog_role)
                break
            case TnBaseProp.SoundType:
                compare(ed.sound, value)
                break
            }
        }
        // Showing the rows wrote nothing.
        compare(changedSpy.count, 0)
        mouseClick(findChild(d, "btnClose"))
        waitClosed(d)
        compare(opener.ctrl.results, [data.schema + ":" + TnBaseProp.CloseRes])
    }

    // Every shown row of the real sets, filled as the hub fills them: its caption on one line
    // in the caption font left of its value, every choice of a choice row and a read-only
    // text whole in its field, the value inside the list.
    function test_textsWhole_data() {
        return [
            { tag: "application settings", schema: "globalProp", caption: "GLOBAL SETTINGS" },
            { tag: "global hotkeys", schema: "globalHotkey", caption: "GLOBAL HOTKEY", hotkey: true },
            { tag: "alert settings", schema: "alertProp", caption: "ALERT SETTINGS" },
            { tag: "custom colours", schema: "customColorProp", caption: "CUSTOM COLORS" },
            { tag: "DoM settings", schema: "TradingDoM_options", caption: "SETTINGS" },
            { tag: "profile", schema: "userProfileProp", caption: "PROFILE", withDef: true },
        ]
    }

    function test_textsWhole(data) {
        prop = tndata.makeProp(data.schema)
        verify(prop, data.schema)
        tndata.setPropValue(prop, "Username", "demo")
        tndata.setPropValue(prop, "TarnexVer", tndata.appVersion() + " M")
        tndata.setPropValue(prop, "BackendSrv", "127.0.0.1")
        tndata.setPropValue(prop, "RefTK", "TK-20417")
        opener.propertyDialogShow2(data.schema, data.caption, prop, data.hotkey === true,
                                   data.withDef === true)
        const d = findChild(opener, "PropertyDialog")
        verify(d, "dialog opened")
        waitForRendering(d.contentItem)
        const l = list(d)
        let shownRows = 0
        for (let r = 0; r < prop.rowCount(); ++r) {
            const it = row(d, r)
            if (!it.visible || it.type_role === TnBaseProp.SeparatorType)
                continue
            const where = "row " + r + " " + it.caption_role
            ++shownRows
            const cap = findChild(it, "caption")
            const box = findChild(it, "valueBox")
            compare(cap.font.pixelSize, Math.trunc(16 * d.scale_factor), where)
            compare(cap.lineCount, 1, where)
            verify(cap.implicitWidth <= cap.width + 0.5,
                   where + ": caption " + cap.implicitWidth + " in " + cap.width)
            verify(cap.x + cap.width <= box.x + 0.5, where + ": caption over its value")
            verify(box.x + box.width <= l.width + 0.5, where + ": value past the list")
            const ed = findChild(it, "editor").item
            if (it.type_role === TnBaseProp.EnumType) {
                const shown = findChild(ed, "comboShown")
                verify(!shown.truncated, where + ": " + shown.text + " elided")
                valueText.font = shown.font
                const room = shown.width - shown.leftPadding - shown.rightPadding
                for (const c of it.enum_cpt_role) {
                    valueText.text = c
                    verify(valueText.implicitWidth <= room + 0.5,
                           where + ": choice " + c + " " + valueText.implicitWidth + " in " + room)
                }
            } else if (it.type_role === TnBaseProp.StringType && it.readonly_role) {
                verify(ed.contentWidth <= ed.width - ed.leftPadding - ed.rightPadding + 0.5,
                       where + ": " + ed.text + " " + ed.contentWidth + " in " + ed.width)
            }
        }
        verify(shownRows >= 10)
    }

    // A choice's width at a combo box's font.
    Text {
        id: valueText
        visible: false
        textFormat: Text.PlainText
    }

    // The set's rows decide the height; hidden rows and separators count.
    function test_sizeByRows_data() {
        return [
            { tag: "9 rows", rows: 9, height: 500 },
            { tag: "10 rows", rows: 10, height: 600 },
        ]
    }

    function test_sizeByRows(data) {
        const d = open("rows:" + data.rows, "SETTINGS")
        compare(d.width, Math.trunc(450 * d.scale_factor))
        compare(d.height, Math.trunc(data.height * d.scale_factor))
        compare(d.minimumHeight, d.height)
        compare(d.maximumHeight, d.height)
        // Row 1 is hidden, row 2 a separator.
        const r0 = row(d, 0), r1 = row(d, 1), r2 = row(d, 2), r3 = row(d, 3)
        compare(r1.visible, false)
        compare(r1.height, 0)
        compare(r2.y, r0.y + r0.height)
        fuzzyCompare(r3.y - r2.y, captionMetrics.height * d.scale_factor / 3, 1)
        compare(r3.height, r0.height)
    }

    // Every row the list shows lies whole inside it; the rows shown are counted.
    function verifyWholeRows(l) {
        let shown = 0
        for (let i = 0; i < l.count; ++i) {
            const r = l.itemAtIndex(i)
            if (!r || r.height === 0)
                continue
            const top = r.y - l.contentY
            const bottom = top + r.height
            if (bottom <= 0.5 || top >= l.height - 0.5)
                continue
            ++shown
            verify(top >= -0.5 && bottom <= l.height + 0.5,
                   "row " + i + " from " + top + " to " + bottom + " in " + l.height)
        }
        verify(shown > 0)
    }

    function test_wholeRows_data() {
        return [
            { tag: "profile", schema: "userProfileProp", caption: "PROFILE", withDef: true },
            { tag: "30 rows", schema: "rows:30", caption: "SETTINGS", withDef: false },
        ]
    }

    // At rest and scrolled to the end, no row shows cut by the list's edge or the buttons.
    function test_wholeRows(data) {
        const d = open(data.schema, data.caption, false, data.withDef)
        const l = list(d)
        verify(l.contentHeight > l.height, "the list scrolls")
        const buttons = findChild(d, "btnApply")
        verify(l.mapToItem(d.contentItem, 0, l.height).y
               <= buttons.mapToItem(d.contentItem, 0, 0).y + 0.5)
        verifyWholeRows(l)
        l.positionViewAtEnd()
        tryVerify(function () {
            const last = l.itemAtIndex(l.count - 1)
            return last !== null && last.y + last.height - l.contentY <= l.height + 0.5
        }, 2000, "the last row whole at the end")
    }

    function test_nothingOutsideTheList_data() {
        return [
            { tag: "TF2 settings", schema: "tf2Settings", caption: "TF2 SETTINGS" },
            { tag: "DoM settings", schema: "TradingDoM_options", caption: "SETTINGS" },
            { tag: "30 rows", schema: "rows:30", caption: "SETTINGS" },
        ]
    }

    // The rows kept made outside the list's view draw nothing (a spin field's arrows would
    // show under the buttons): every shown row lies within the list, at rest and scrolled to
    // the end; between the list and the buttons lies the frame's own back.
    function test_nothingOutsideTheList(data) {
        const d = open(data.schema, data.caption)
        const l = list(d)
        verify(l.contentHeight > l.height, "the list scrolls")
        tryVerify(function () { return l.rowsMade }, 5000, "every row made")
        const check = function (where) {
            let shown = 0
            for (let i = 0; i < l.count; ++i) {
                const r = l.itemAtIndex(i)
                verify(r, "row " + i + " made")
                if (!r.visible)
                    continue
                ++shown
                const top = r.y - l.contentY
                verify(top + r.height > 0 && top < l.height,
                       where + ": row " + i + " shown from " + top + " outside the list of "
                       + l.height)
            }
            verify(shown > 0)
        }
        check("at rest")
        l.positionViewAtEnd()
        tryVerify(function () { return l.contentY > 0 }, 2000, "scrolled")
        check("at the end")
        l.positionViewAtBeginning()
        const frame = findChild(d, "frame")
        const buttons = findChild(d, "btnApply")
        waitForRendering(d.contentItem)
        const image = grabImage(d.contentItem)
        const origin = frame.mapToItem(d.contentItem, 0, 0)
        const left = Math.ceil(origin.x)
        const right = Math.floor(origin.x + frame.width) - 1
        const listBottom = Math.ceil(l.mapToItem(d.contentItem, 0, l.height).y) + 1
        const buttonsTop = Math.floor(buttons.mapToItem(d.contentItem, 0, 0).y) - 1
        verify(buttonsTop > listBottom)
        const back = image.pixel(left + 2, listBottom)
        for (let y = listBottom; y <= buttonsTop; ++y) {
            for (let x = left + 2; x < right - 1; ++x)
                verify(Qt.colorEqual(image.pixel(x, y), back),
                       "a row's pixel at " + x + "," + y + " under the list: " + image.pixel(x, y))
        }
    }

    // Sent to the end as soon as the dialog shows its first frame, before the window had
    // any idle time: the last row ends whole at the list's bottom.
    function test_endFromTheFirstFrame_data() {
        return test_wholeRows_data()
    }

    function test_endFromTheFirstFrame(data) {
        prop = tndata.makeProp(data.schema)
        verify(prop, data.schema)
        opener.propertyDialogShow2(data.schema, data.caption, prop, false, data.withDef)
        const d = findChild(opener, "PropertyDialog")
        verify(d, "dialog opened")
        const l = list(d)
        let moved = false
        const toEnd = function () {
            if (moved || l.height <= 0)
                return
            moved = true
            l.positionViewAtEnd()
        }
        d.frameSwapped.connect(toEnd)
        tryVerify(function () { return moved }, 2000, "a frame shown")
        d.frameSwapped.disconnect(toEnd)
        waitForRendering(d.contentItem)
        const last = l.itemAtIndex(l.count - 1)
        verify(last !== null, "the last row made")
        const bottom = last.y + last.height - l.contentY
        verify(Math.abs(bottom - l.height) <= 0.5,
               "the last row ends at " + bottom + " in a list " + l.height + " high")
    }

    // Edits on the five kinds, in an order that leaves the focus on the enum row.
    function editFive(d) {
        mouseClick(editor(d, 4))
        keyClick(Qt.Key_F7)
        mouseClick(editor(d, 0))
        mouseClick(findChild(editor(d, 1), "btnUp"))
        const name = editor(d, 2)
        mouseClick(name)
        name.cursorPosition = name.length
        for (const c of " Jr")
            keyClick(c)
        const combo = editor(d, 3)
        mouseClick(findChild(combo, "comboArrow"))
        const choices = findChild(combo, "comboList")
        tryVerify(function () { return choices && choices.itemAtIndex(1) !== null })
        mouseClick(choices.itemAtIndex(1))
        // Pending in the set, shown by the rows, not yet the set's values.
        compare([row(d, 0).value_role, row(d, 1).value_role, row(d, 2).value_role,
                 row(d, 3).value_role, row(d, 4).value_role], [false, 11, "Trader Jr", "d", "F7"])
        compare(five(), [true, 10, "Trader", "c", "Ctrl+Return"])
    }

    function endDialog(d, how) {
        switch (how) {
        case "esc": keyClick(Qt.Key_Escape); break
        case "close": mouseClick(findChild(d, "btnClose")); break
        case "apply": mouseClick(findChild(d, "btnApply")); break
        case "ctrlReturn": keyClick(Qt.Key_Return, Qt.ControlModifier); break
        case "restore": mouseClick(findChild(d, "btnRestore")); break
        case "saveDef": mouseClick(findChild(d, "btnSaveDef")); break
        case "windowClose": d.close(); break
        }
    }

    function test_ending_data() {
        const defaults = [true, 10, "Trader", "c", "Ctrl+Return"]
        const edited = [false, 11, "Trader Jr", "d", "F7"]
        return [
            { tag: "Esc", how: "esc", res: TnBaseProp.CloseRes, after: defaults },
            { tag: "close button", how: "close", res: TnBaseProp.CloseRes, after: defaults },
            { tag: "window closed", how: "windowClose", res: TnBaseProp.CloseRes, after: defaults },
            { tag: "Apply", how: "apply", res: TnBaseProp.ApplyRes, after: edited },
            { tag: "Ctrl+Return", how: "ctrlReturn", res: TnBaseProp.ApplyRes, after: edited },
            { tag: "Apply without edits", how: "apply", noEdits: true, res: TnBaseProp.ApplyRes,
              after: defaults },
            { tag: "Ctrl+Return without edits", how: "ctrlReturn", noEdits: true,
              res: TnBaseProp.ApplyRes, after: defaults },
            { tag: "Restore Default", how: "restore", res: TnBaseProp.RestoreDefaultRes,
              after: defaults },
            { tag: "Save as Default", how: "saveDef", withDef: true, res: TnBaseProp.SetAsDefault,
              after: edited },
        ]
    }

    function test_ending(data) {
        const d = open("five", "SETTINGS", false, data.withDef)
        compare(d.height, Math.trunc(500 * d.scale_factor))
        compare(findChild(d, "btnSaveDef").visible, data.withDef === true)
        opener.ctrl.probe = function () { return five() }
        if (!data.noEdits)
            editFive(d)
        endDialog(d, data.how)
        compare(d.visible, false)
        compare(opener.ctrl.results, ["five:" + data.res])
        // The controller saw the set already updated.
        compare(opener.ctrl.snapshots, [data.after])
        waitClosed(d)
        wait(20)
        compare(opener.ctrl.results.length, 1)
        compare(five(), data.after)
    }

    // Rows the user never touched go back to their defaults too.
    function test_restoreResetsUntouchedRows() {
        let d = open("five", "SETTINGS")
        editFive(d)
        endDialog(d, "apply")
        waitClosed(d)
        compare(five(), [false, 11, "Trader Jr", "d", "F7"])
        const edited = prop
        opener.propertyDialogShow2("five", "SETTINGS", edited, false, false)
        d = findChild(opener, "PropertyDialog")
        verify(d)
        waitForRendering(d.contentItem)
        mouseClick(editor(d, 0))
        opener.ctrl.probe = function () { return five() }
        endDialog(d, "restore")
        compare(opener.ctrl.results, ["five:" + TnBaseProp.ApplyRes, "five:" + TnBaseProp.RestoreDefaultRes])
        compare(opener.ctrl.snapshots, [[true, 10, "Trader", "c", "Ctrl+Return"]])
        waitClosed(d)
    }

    function test_saveAsDefaultOnlyWithRestoreDef() {
        const d = open("five", "PROFILE", false, false)
        const apply = findChild(d, "btnApply")
        const restore = findChild(d, "btnRestore")
        compare(findChild(d, "btnSaveDef").visible, false)
        compare(restore.x, apply.x + apply.width)
        compare(restore.x + restore.width, findChild(d, "frame").width - 2)
        verify(apply.width > restore.width)
        endDialog(d, "close")
        waitClosed(d)
        const d2 = open("five", "PROFILE", false, true)
        const save = findChild(d2, "btnSaveDef")
        verify(save.visible)
        compare(save.text, "Save as Default")
        compare(save.x, findChild(d2, "btnApply").x + findChild(d2, "btnApply").width)
        compare(findChild(d2, "btnRestore").x, save.x + save.width)
    }

    // Key presses in the hotkey row (row 4 of "five", "Ctrl+Return" before each).
    function test_hotkeyCapture_data() {
        const all = Qt.ControlModifier | Qt.AltModifier | Qt.ShiftModifier | Qt.MetaModifier
        return [
            { tag: "Shift+A ignored", key: Qt.Key_A, mods: Qt.ShiftModifier, value: "Ctrl+Return" },
            { tag: "A alone ignored", key: Qt.Key_A, mods: 0, value: "Ctrl+Return" },
            { tag: "F5", key: Qt.Key_F5, mods: 0, value: "F5" },
            { tag: "Shift+F5", key: Qt.Key_F5, mods: Qt.ShiftModifier, value: "Shift+F5" },
            { tag: "Delete alone clears", key: Qt.Key_Delete, mods: 0, value: "" },
            { tag: "Ctrl+Delete", key: Qt.Key_Delete, mods: Qt.ControlModifier, value: "Ctrl+DELETE" },
            { tag: "Ctrl alone", key: Qt.Key_Control, mods: Qt.ControlModifier, value: "Ctrl+Return" },
            { tag: "Alt alone", key: Qt.Key_Alt, mods: Qt.AltModifier, value: "Ctrl+Return" },
            { tag: "all four modifiers", key: Qt.Key_K, mods: all, value: "Ctrl+Alt+Shift+Meta+K" },
            { tag: "Ctrl+Shift+Z", key: Qt.Key_Z, mods: Qt.ShiftModifier | Qt.ControlModifier,
              value: "Ctrl+Shift+Z" },
            { tag: "Esc alone", key: Qt.Key_Escape, mods: 0, value: "Ctrl+Return", closes: true },
        ]
    }

    function test_hotkeyCapture(data) {
        const d = open("five", "GLOBAL HOTKEY", true)
        const field = editor(d, 4)
        mouseClick(field)
        verify(field.activeFocus)
        const expected = data.value === "Ctrl+DELETE" ? "Ctrl+" + prop.getKeyStr(Qt.Key_Delete)
                                                      : data.value
        tndata.pressKey(d, data.key, data.mods)
        compare(data.closes === true, !d.visible)
        if (data.closes)
            return
        compare(row(d, 4).value_role, expected)
        compare(field.text, tndata.getHotkeyString(expected))
        compare(opener.ctrl.results, [])
    }

    function test_hotkeyAutoRepeatCapturesOnce() {
        const d = open("five", "GLOBAL HOTKEY", true)
        mouseClick(editor(d, 4))
        changedSpy.target = prop
        changedSpy.clear()
        tndata.pressKey(d, Qt.Key_F6, 0, 4)
        compare(row(d, 4).value_role, "F6")
        compare(changedSpy.count, 1)
    }

    // The dialog's own Ctrl+Return fills the focused hotkey row and does not apply.
    function test_hotkeyRowTakesApplyShortcut() {
        const d = open("five", "GLOBAL HOTKEY", true)
        mouseClick(editor(d, 4))
        tndata.pressKey(d, Qt.Key_F5, 0)
        tndata.pressKey(d, Qt.Key_Return, Qt.ControlModifier)
        verify(d.visible)
        compare(row(d, 4).value_role, "Ctrl+Return")
        compare(opener.ctrl.results, [])
        // Elsewhere it applies.
        mouseClick(editor(d, 2))
        tndata.pressKey(d, Qt.Key_Return, Qt.ControlModifier)
        compare(opener.ctrl.results, ["five:" + TnBaseProp.ApplyRes])
    }

    function test_readOnlyHotkeyCapturesNothing() {
        const d = open("edit", "SETTINGS")
        const r = row(d, 6)
        const field = findChild(r, "editor").item
        compare(field.text, "Alt+Click")
        compare(field.font.pixelSize, Math.trunc(16 * d.scale_factor))
        mouseClick(field)
        verify(!field.activeFocus)
        field.forceActiveFocus()
        tndata.pressKey(d, Qt.Key_F5, 0)
        tndata.pressKey(d, Qt.Key_Delete, 0)
        compare(r.value_role, "Alt+Click")
    }

    // The column widths: hotkey sets, plain sets, editable strings.
    function test_valueWidths() {
        let d = open("five", "SETTINGS")
        const sf = d.scale_factor
        compare(findChild(row(d, 0), "valueBox").width, 110 * sf)
        compare(findChild(row(d, 2), "valueBox").width, 180 * sf)
        compare(findChild(row(d, 4), "valueBox").width, 110 * sf)
        endDialog(d, "close")
        waitClosed(d)
        d = open("globalHotkey", "GLOBAL HOTKEY", true)
        compare(findChild(row(d, 0), "valueBox").width, 160 * sf)
    }

    function typeInto(field, keys) {
        mouseClick(field)
        field.cursorPosition = field.length
        for (const c of keys)
            keyClick(c)
    }

    function paste(d, field, text) {
        tndata.setClipboardText(text)
        mouseClick(field)
        field.selectAll()
        tndata.pressKey(d, Qt.Key_V, Qt.ControlModifier)
    }

    function test_strings() {
        const d = open("edit", "SETTINGS")
        const r = row(d, 0)
        const field = findChild(r, "editor").item
        compare(field.maximumLength, 2000)
        typeInto(field, "  John Smith  ")
        compare(field.text, "  John Smith  ")
        compare(r.value_role, "John Smith")
        paste(d, field, "Jo\u0001hn\u0002")
        compare(r.value_role, "John")
        paste(d, field, "x".repeat(2500))
        compare(r.value_role.length, 2000)
        paste(d, field, " Ann ")
        endDialog(d, "apply")
        compare(prop.getString("Name"), "Ann")
    }

    function test_emailRefusesImpossibleKeystroke() {
        const d = open("edit", "SETTINGS")
        const r = row(d, 1)
        const field = findChild(r, "editor").item
        typeInto(field, "@")
        compare(field.text, "")
        typeInto(field, "jo@ex@")
        compare(field.text, "jo@ex")
        typeInto(field, ".com")
        compare(field.text, "jo@ex.com")
        compare(r.value_role, "jo@ex.com")
    }

    function test_readOnlyString() {
        const d = open("edit", "SETTINGS")
        const r = row(d, 2)
        const field = findChild(r, "editor").item
        verify(field.readOnly)
        compare(findChild(r, "valueBox").width, 110 * d.scale_factor)
        typeInto(field, "9")
        compare(r.value_role, "1.4.2")
    }

    // Ratio: bounds 1 to 50, one decimal, 2.5 stored.
    function test_doubleBounds_data() {
        return [
            { tag: "within", keys: "12.5", shown: "12.5", value: "12.5" },
            { tag: "above the top", keys: "60", shown: "60", value: "2.5" },
            { tag: "below the bottom", keys: "0.5", shown: "0.5", value: "2.5" },
            { tag: "second decimal refused", keys: "12.55", shown: "12.5", value: "12.5" },
            { tag: "third integer digit refused", keys: "123", shown: "12", value: "12" },
        ]
    }

    function test_doubleBounds(data) {
        const d = open("edit", "SETTINGS")
        const r = row(d, 3)
        const field = findChild(r, "editor").item
        compare(field.text, "2.5")
        mouseClick(field)
        field.selectAll()
        for (const c of data.keys)
            keyClick(c)
        compare(field.text, data.shown)
        keyClick(Qt.Key_Return)
        compare(r.value_role, data.value)
        endDialog(d, "apply")
        compare(prop.getInt("Ratio"), Math.round(Number(data.value) * 10))
    }

    // A number typed into the DoM settings, still focused when the dialog is ended.
    function test_typedNumberApplied_data() {
        return [
            { tag: "Apply", how: "apply", res: TnBaseProp.ApplyRes },
            { tag: "Ctrl+Return", how: "ctrlReturn", res: TnBaseProp.ApplyRes },
            { tag: "Save as Default", how: "saveDef", withDef: true, res: TnBaseProp.SetAsDefault },
        ]
    }

    function test_typedNumberApplied(data) {
        const d = open("TradingDoM_options", "SETTINGS", false, data.withDef)
        const r = row(d, 1)
        compare(r.caption_role, "Clear Last Trade, msec")
        verify(prop.getInt("ClearTrade") !== 42)
        const input = findChild(findChild(r, "editor").item, "spinInput")
        mouseClick(input)
        verify(input.activeFocus)
        input.selectAll()
        for (const c of "42")
            keyClick(c)
        compare(input.text, "42")
        opener.ctrl.probe = function () { return prop.getInt("ClearTrade") }
        endDialog(d, data.how)
        compare(opener.ctrl.results, ["TradingDoM_options:" + data.res])
        compare(opener.ctrl.snapshots, [42])
        waitClosed(d)
        compare(prop.getInt("ClearTrade"), 42)
        compare(tndata.propIsDefault(prop), false)
    }

    // Focusing a number field and leaving it unchanged is no edit.
    function test_clickIsNoEdit_data() {
        return [
            { tag: "DoM int field, Apply", schema: "TradingDoM_options", row: 1, how: "apply" },
            { tag: "DoM int field, Ctrl+Return", schema: "TradingDoM_options", row: 1,
              how: "ctrlReturn" },
            { tag: "DoM spin field, Apply", schema: "TradingDoM_options", row: 0, how: "apply" },
            { tag: "double field, Apply", schema: "edit", row: 3, how: "apply" },
        ]
    }

    function test_clickIsNoEdit(data) {
        const d = open(data.schema, "SETTINGS")
        verify(tndata.propIsDefault(prop))
        const r = row(d, data.row)
        const ed = findChild(r, "editor").item
        const field = ed.objectName === "intEdit" ? findChild(ed, "spinInput") : ed
        changedSpy.target = prop
        changedSpy.clear()
        mouseClick(field, 5, field.height / 2)
        verify(field.activeFocus)
        endDialog(d, data.how)
        compare(opener.ctrl.results, [data.schema + ":" + TnBaseProp.ApplyRes])
        waitClosed(d)
        compare(changedSpy.count, 0)
        verify(tndata.propIsDefault(prop))
    }

    function test_enumCreationKeepsValue() {
        const d = open("five", "SETTINGS")
        changedSpy.target = prop
        changedSpy.clear()
        const combo = editor(d, 3)
        compare(combo.currentText, "Classic")
        compare(combo.currentIdStr, "c")
        compare(changedSpy.count, 0)
        endDialog(d, "apply")
        compare(prop.getString("Style"), "c")
    }

    // Help links open http(s) addresses only.
    function test_captionLinks_data() {
        return [
            { tag: "https", schema: "five", row: 0, opened: ["https://example.org/help/beep"] },
            { tag: "file", schema: "edit", row: 7, opened: [] },
            { tag: "mailto", schema: "edit", row: 8, opened: [] },
            { tag: "no address", schema: "five", row: 1, opened: [] },
        ]
    }

    function test_captionLinks(data) {
        const d = open(data.schema, "SETTINGS")
        const caption = findChild(row(d, data.row), "caption")
        const area = caption.children[0]
        compare(area.cursorShape, row(d, data.row).url_role !== "" ? Qt.WhatsThisCursor : Qt.ArrowCursor)
        mouseClick(caption, caption.width - 5, caption.height / 2)
        compare(tndata.openedUrls, data.opened)
        verify(d.visible)
    }

    // A drawn profile's settings: "Save as Default" as the third button, and every
    // button's text shown whole.
    function test_profileSettingsButtons() {
        const d = open("userProfileProp", "PROFILE", false, true)
        compare(d.withRestoreDef, true)
        compare(d.width, Math.trunc(540 * d.scale_factor))
        compare(row(d, 0).caption_role, "Type")
        for (const name of ["btnApply", "btnSaveDef", "btnRestore"]) {
            const b = findChild(d, name)
            verify(b.visible, name)
            verify(!b.contentItem.truncated, name + " text elided")
        }
        mouseClick(findChild(d, "btnSaveDef"))
        compare(opener.ctrl.results, ["userProfileProp:" + TnBaseProp.SetAsDefault])
    }

    // Until the Market Watch has its "GLOBAL SETTINGS" entry: the call it makes.
    function test_globalSettingsCall() {
        const d = open("globalProp", "GLOBAL SETTINGS")
        compare(d.propType, "globalProp")
        compare(d.withRestoreDef, false)
        // "Auto Run" is on by default.
        const r = row(d, 7)
        compare(r.caption_role, "Auto Run")
        mouseClick(findChild(r, "editor").item)
        opener.ctrl.probe = function () { return prop.getBool("AutoRun") }
        endDialog(d, "ctrlReturn")
        compare(opener.ctrl.results, ["globalProp:" + TnBaseProp.ApplyRes])
        compare(opener.ctrl.snapshots, [false])
    }
}
