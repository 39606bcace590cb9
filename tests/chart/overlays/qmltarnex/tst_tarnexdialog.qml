import QtQuick
import QtTest
import TarnexList 1.0
import "qrc:/qml/win"

// The Tarnex levels dialog over a host window whose controller holds a real Tarnex list and
// records the dialog's calls: the rows and their texts, the editors, New, Edit and Delete,
// the named templates and what closing tells the chart.
TestCase {
    id: testCase
    name: "TarnexDialog"
    when: windowShown

    property var host: null
    property var dlg: null

    // The roles in the order one row is written.
    readonly property var writeOrder: [
        TarnexList.StateRole, TarnexList.TypeRole, TarnexList.SideRole, TarnexList.TfRole,
        TarnexList.TickSizeRole, TarnexList.ValueRole, TarnexList.MaxValRole,
        TarnexList.BackRole, TarnexList.BorderRole, TarnexList.TimeFromRole,
        TarnexList.TimeToRole, TarnexList.PenStyleRole, TarnexList.AlertRole,
        TarnexList.AlertRepeatRole, TarnexList.AlertSoundRole, TarnexList.AlertLogRole,
        TarnexList.AlertMsgRole, TarnexList.AlertFocusRole, TarnexList.AlertSendRole
    ]

    Component {
        id: hostComp
        TnBaseWin {
            property var winCtrl: fakeCtrl
            width: 1100
            height: 700
        }
    }

    function init() {
        failOnWarning(/TypeError|ReferenceError|Cannot load|Cannot create|Unable to assign/)
        fakeCtrl.reset()
        tndata.clearTemplates()
        host = hostComp.createObject(null)
        host.show()
        waitForRendering(host.contentItem)
    }

    function cleanup() {
        if (dlg && dlg.visible)
            dlg.hide()
        if (host)
            host.destroy()
        host = null
        dlg = null
    }

    // One rule as the list's JSON holds it; fields given override the defaults.
    function rule(fields) {
        const r = { uuid: "", state: true, val: 100, maxVal: false, type: 0, tf: 300,
                    tickSize: 1, side: 0, back: "#0000ff", border: "transparent", pen: 1,
                    tFrom: "00:00", tTo: "23:59", alert: false, a_repeat: false, a_log: true,
                    a_send: false, a_focus: false, a_msg: false, a_sound: "" }
        for (const k in fields)
            r[k] = fields[k]
        return r
    }

    function setRows(rules) {
        verify(fakeCtrl.setRows(JSON.stringify({ list: rules })))
    }

    function open() {
        dlg = host.createChildWin("../dialog/TarnexDialog.qml", { win_parent: host })
        verify(dlg)
        waitForRendering(dlg.contentItem)
        return dlg
    }

    function item(name, parentObj) {
        const found = findChild(parentObj || dlg, name)
        verify(found, name)
        return found
    }

    function list() { return item("list") }
    function model() { return fakeCtrl.p_tarnex }
    function rowValue(row, role) { return model().data(model().index(row, 0), role) }

    function click(name) {
        item(name).clicked()
    }

    function infoText() {
        const info = findChild(dlg, "InfoDialog")
        return info && info.visible ? item("message", info).text : ""
    }

    function closeInfo() {
        const info = findChild(dlg, "InfoDialog")
        if (info)
            info.closeClick()
        tryVerify(function () { return !findChild(dlg, "InfoDialog") })
    }

    function question() {
        const q = findChild(dlg, "QuestionDialog")
        return q && !q.answered ? q : null
    }

    function answer(res) {
        const q = question()
        verify(q, "a question is open")
        q.answer(res)
        tryVerify(function () { return !findChild(dlg, "QuestionDialog") })
    }

    function cellText(row, cell) {
        const r = item("tarnexRow" + row, list())
        return item(cell, r).text
    }

    function closeDialog() {
        click("btnCloseBottom")
        compare(dlg.visible, false)
        tryCompare(host, "dialogRunCount", 0)
    }

    function test_opening() {
        open()
        compare(dlg.title, "tarnexing")
        compare(item("caption").text, "TARNEXING")
        compare(dlg.width, Math.trunc(940 * dlg.scale_factor))
        compare(dlg.height, Math.trunc(500 * dlg.scale_factor))
        compare(host.dialogRunCount, 1)
        compare(list().currentIndex, -1)
        compare(item("cbTemplate").currentIndex, -1)
        compare(item("beState").isEnabled, true)
        compare(item("cbType").currentText, "Volume")
        compare(item("cbSide").currentText, "both")
        compare(item("cbSide").visible, false)
        compare(item("cbTf").currentText, "M5")
        compare(item("cbTf").model.count, 11)
        compare(item("cbTf").model.get(10).rid, 3600)
        compare(item("cbTf").model.get(10).rname, "H1")
        compare(item("cbStyle").currentText, "Solid")
        compare(item("cbStyle").model.count, 5)
        compare(item("sbTick").value, 1)
        compare(item("sbVal").value, 0)
        compare(item("beMaxVal").isEnabled, true)
        verify(Qt.colorEqual(item("colorBackground").color, "blue"))
        verify(Qt.colorEqual(item("colorBorder").color, "transparent"))
        compare(item("timeFrom").text, "00:00")
        compare(item("timeTo").text, "23:59")
        compare(item("alertState").isEnabled, false)
        compare(item("alertLog").isEnabled, true)
        compare(item("alertSound").sound, "")
        closeDialog()
        compare(fakeCtrl.calls, [])
    }

    // Linux takes the non-macOS branch: window-modal, Close at the bottom right.
    function test_linuxModalityAndClose() {
        open()
        verify(!dlg.isOSX)
        compare(dlg.modality, Qt.WindowModal)
        const close = item("btnCloseBottom")
        const content = item("itemContent")
        compare(close.x + close.width, content.width - 1)
        compare(close.leftBorder, true)
        compare(close.rightBorder, false)
        compare(close.width, 120 * dlg.scale_factor)
    }

    function test_rows() {
        setRows([rule({ val: 500, tf: 900 }), rule({ val: 20, tf: 60, type: 1, alert: true })])
        open()
        compare(list().count, 2)
        compare(list().currentIndex, -1)
        compare(item("sbVal").value, 0)
        compare(cellText(0, "valueCell"), "500")
        compare(cellText(0, "tfCell"), "M15")
        compare(cellText(1, "typeCell"), "Delta")
        compare(cellText(1, "alertCell"), "On")
        compare(cellText(0, "alertCell"), "Off")
        compare(cellText(0, "stateCell"), "On")
        // A click selects the row and shows it in the editors.
        mouseClick(item("tarnexRow1", list()))
        compare(list().currentIndex, 1)
        compare(item("sbVal").value, 20)
        compare(item("cbType").currentText, "Delta")
        compare(item("cbSide").visible, true)
        compare(item("cbTf").currentText, "M1")
        compare(item("alertState").isEnabled, true)
    }

    function test_listTexts_data() {
        return [
            { tag: "type 0", fields: { type: 0 }, cell: "typeCell", text: "Volume" },
            { tag: "type 1", fields: { type: 1 }, cell: "typeCell", text: "Delta" },
            { tag: "type 5", fields: { type: 5 }, cell: "typeCell", text: "Trades" },
            { tag: "type 7", fields: { type: 7 }, cell: "typeCell", text: "Trades" },
            { tag: "whole day", fields: {}, cell: "timeCell", text: "-" },
            { tag: "session", fields: { tFrom: "09:30", tTo: "16:00" }, cell: "timeCell",
              text: "09:30 16:00" },
            { tag: "start after end", fields: { tFrom: "18:00", tTo: "06:00" },
              cell: "timeCell", text: "18:00 06:00" },
            { tag: "max on", fields: { maxVal: true }, cell: "maxCell", text: "On" },
            { tag: "state off", fields: { state: false }, cell: "stateCell", text: "Off" },
            { tag: "tick", fields: { tickSize: 4 }, cell: "tickCell", text: "4" },
        ]
    }
    function test_listTexts(data) {
        setRows([rule(data.fields)])
        open()
        compare(cellText(0, data.cell), data.text)
        compare(item(data.cell, item("tarnexRow0", list())).textFormat, Text.PlainText)
    }

    function test_transparentWord_data() {
        return [
            { tag: "transparent back", back: "transparent", border: "#ff0000", backWord: true, borderWord: false },
            { tag: "transparent border", back: "#00ff00", border: "transparent", backWord: false, borderWord: true },
        ]
    }
    function test_transparentWord(data) {
        setRows([rule({ back: data.back, border: data.border })])
        open()
        const r = item("tarnexRow0", list())
        compare(item("transparentWord", item("backCell", r)).visible, data.backWord)
        compare(item("transparentWord", item("borderCell", r)).visible, data.borderWord)
        compare(item("transparentWord", item("backCell", r)).text, "transparent")
    }

    function test_newWithoutValue() {
        open()
        click("bNew")
        compare(infoText(), "Value is not set")
        compare(model().rowCount(), 0)
        verify(item("spinInput", item("sbVal")).focus)
        compare(dlg.activeFocusItem, item("spinInput", item("sbVal")))
    }

    function test_newGoesOnTopAndBecomesCurrent() {
        setRows([rule({ val: 7, tf: 3600 }), rule({ val: 8, tf: 60 })])
        open()
        mouseClick(item("tarnexRow0", list()))
        compare(list().currentIndex, 0)
        item("sbVal").value = 250
        item("cbTf").setVal(1800)
        click("bNew")
        compare(model().rowCount(), 3)
        compare(list().currentIndex, 0)
        compare(rowValue(0, TarnexList.ValueRole), 250)
        compare(rowValue(0, TarnexList.TfRole), 1800)
        compare(rowValue(1, TarnexList.ValueRole), 7)
        compare(item("sbVal").value, 250)
    }

    function test_rowLimit() {
        const rules = []
        for (let i = 0; i < 29; ++i)
            rules.push(rule({ val: i + 1 }))
        setRows(rules)
        open()
        item("sbVal").value = 90
        click("bNew")
        compare(model().rowCount(), 30)
        compare(infoText(), "")
        click("bNew")
        compare(infoText(), "Limit 30 rows")
        compare(model().rowCount(), 30)
    }

    // Every role in its order, Side too while its box is hidden.
    function test_setRowDataWritesAllRoles() {
        open()
        item("beState").isEnabled = false
        item("cbType").setVal(1)
        item("cbSide").setVal(-1)
        item("cbType").setVal(5)
        compare(item("cbSide").visible, false)
        item("cbTf").setVal(600)
        item("sbTick").value = 3
        item("sbVal").value = 1234
        item("beMaxVal").isEnabled = false
        item("colorBackground").color = "#112233"
        item("colorBorder").color = "transparent"
        item("timeFrom").text = "09:30"
        item("timeTo").text = "16:00"
        item("cbStyle").setVal(3)
        item("alertState").isEnabled = true
        item("alertRepeat").isEnabled = true
        item("alertSound").sound = "file:///tmp/ding.wav"
        item("alertLog").isEnabled = false
        item("alertMessage").isEnabled = true
        item("alertFocus").isEnabled = true
        item("alertSend").isEnabled = true
        click("bNew")
        compare(fakeCtrl.roles, writeOrder)
        const want = {}
        want[TarnexList.StateRole] = false
        want[TarnexList.ValueRole] = 1234
        want[TarnexList.MaxValRole] = false
        want[TarnexList.TypeRole] = 5
        want[TarnexList.TfRole] = 600
        want[TarnexList.TickSizeRole] = 3
        want[TarnexList.SideRole] = -1
        want[TarnexList.BackRole] = "#112233"
        want[TarnexList.BorderRole] = "transparent"
        want[TarnexList.PenStyleRole] = 3
        want[TarnexList.TimeFromRole] = "09:30"
        want[TarnexList.TimeToRole] = "16:00"
        want[TarnexList.AlertRole] = true
        want[TarnexList.AlertRepeatRole] = true
        want[TarnexList.AlertLogRole] = false
        want[TarnexList.AlertSendRole] = true
        want[TarnexList.AlertFocusRole] = true
        want[TarnexList.AlertMsgRole] = true
        want[TarnexList.AlertSoundRole] = "file:///tmp/ding.wav"
        for (const role of writeOrder)
            compare(rowValue(0, role), want[role], "role " + role)
        // Edit writes them again, all of them.
        fakeCtrl.clearRoles()
        item("sbVal").value = 99
        keyClick(Qt.Key_Q, Qt.ControlModifier)
        compare(fakeCtrl.roles, writeOrder)
        compare(rowValue(0, TarnexList.ValueRole), 99)
    }

    // A choice a box does not offer leaves the box as it was; Edit then writes that choice.
    function test_unknownChoicesKeepTheBox() {
        setRows([rule({ type: 7, tf: 86400, pen: 9, val: 40 })])
        open()
        item("cbType").setVal(1)
        item("cbTf").setVal(120)
        mouseClick(item("tarnexRow0", list()))
        compare(item("sbVal").value, 40)
        compare(item("cbType").currentText, "Delta")
        compare(item("cbTf").currentText, "M2")
        compare(item("cbStyle").currentText, "Solid")
        click("bEdit")
        compare(rowValue(0, TarnexList.TypeRole), 1)
        compare(rowValue(0, TarnexList.TfRole), 120)
        compare(rowValue(0, TarnexList.PenStyleRole), 1)
    }

    function test_editAndDeleteNeedACurrentRow() {
        setRows([rule({ val: 5 })])
        open()
        item("sbVal").value = 6
        click("bEdit")
        click("bDelete")
        verify(!question())
        compare(rowValue(0, TarnexList.ValueRole), 5)
        mouseClick(item("tarnexRow0", list()))
        item("sbVal").value = 0
        click("bEdit")
        compare(infoText(), "Value is not set")
        compare(rowValue(0, TarnexList.ValueRole), 5)
    }

    function test_deleteRowKeepsTheEditors() {
        setRows([rule({ val: 300, tf: 3600 }), rule({ val: 11, tf: 60 })])
        open()
        mouseClick(item("tarnexRow0", list()))
        click("bDelete")
        compare(item("message", question()).text, "Are you sure you want to delete current row?")
        compare(question().captionText, "confirmation")
        compare(question().defaultChoise, false)
        answer(true)
        compare(model().rowCount(), 1)
        compare(list().currentIndex, -1)
        compare(item("sbVal").value, 300)
        compare(item("cbTf").currentText, "H1")
        // A following New adds a row with those values.
        click("bNew")
        compare(rowValue(0, TarnexList.ValueRole), 300)
    }

    // What closing tells the chart, by what happened before.
    function test_closeCalls_data() {
        return [
            { tag: "editors only", act: "touch", calls: [] },
            { tag: "new", act: "new", calls: ["tarnexChanged"] },
            { tag: "edit", act: "edit", calls: ["tarnexChanged"] },
            { tag: "delete confirmed", act: "delete", yes: true, calls: ["tarnexChanged"] },
            { tag: "delete refused", act: "delete", yes: false, calls: [] },
            { tag: "load confirmed", act: "load", yes: true,
              calls: ["loadTarnexTemplate(Morning)", "tarnexChanged"] },
            { tag: "load refused", act: "load", yes: false, calls: [] },
            { tag: "template saved", act: "save", calls: ["saveTarnexTemplate(Evening)"] },
        ]
    }
    function test_closeCalls(data) {
        setRows([rule({ val: 70 })])
        tndata.addTemplate("Morning", JSON.stringify({ list: [rule({ val: 1 }), rule({ val: 2 })] }))
        open()
        if (data.act === "touch") {
            mouseClick(item("tarnexRow0", list()))
            item("sbVal").value = 12
            item("beState").isEnabled = false
            item("cbType").setVal(5)
        } else if (data.act === "new") {
            item("sbVal").value = 12
            click("bNew")
        } else if (data.act === "edit") {
            mouseClick(item("tarnexRow0", list()))
            click("bEdit")
        } else if (data.act === "delete") {
            mouseClick(item("tarnexRow0", list()))
            click("bDelete")
            answer(data.yes)
        } else if (data.act === "load") {
            item("cbTemplate").setValStr("Morning")
            click("btnLoadTemplate")
            answer(data.yes)
        } else if (data.act === "save") {
            click("btnSaveTemplate")
            item("InputDialog").enterClick("Evening")
        }
        closeDialog()
        compare(fakeCtrl.calls, data.calls)
    }

    function test_loadClearsTheCurrentRow_data() {
        return [ { tag: "yes", yes: true, rows: 2 }, { tag: "no", yes: false, rows: 1 } ]
    }
    function test_loadClearsTheCurrentRow(data) {
        setRows([rule({ val: 70 })])
        tndata.addTemplate("Morning", JSON.stringify({ list: [rule({ val: 1 }), rule({ val: 2 })] }))
        open()
        mouseClick(item("tarnexRow0", list()))
        click("btnLoadTemplate")
        verify(!question(), "nothing selected: no question")
        compare(list().currentIndex, 0)
        item("cbTemplate").setValStr("Morning")
        click("btnLoadTemplate")
        compare(list().currentIndex, -1)
        compare(item("message", question()).text, "Are you sure you want to Load template Morning?")
        answer(data.yes)
        compare(list().currentIndex, -1)
        compare(list().count, data.rows)
        compare(item("sbVal").value, 70)
    }

    function test_saveWithEmptyListDoesNothing() {
        open()
        click("btnSaveTemplate")
        verify(!findChild(dlg, "InputDialog"))
        compare(infoText(), "")
        compare(tndata.templateNames(), [])
    }

    function test_saveUnderAnExistingNameReplacesIt() {
        tndata.addTemplate("A", "{\"list\":[]}")
        tndata.addTemplate("B", "{\"list\":[]}")
        setRows([rule({ val: 44 })])
        open()
        const cb = item("cbTemplate")
        cb.setValStr("A")
        click("btnSaveTemplate")
        const input = item("InputDialog")
        compare(input.captionText, "Enter Template Name")
        compare(input.msgText, "A")
        input.enterClick("A")
        compare(tndata.templateNames(), ["A", "B"])
        compare(JSON.parse(tndata.templateText("A")).list[0].val, 44)
        compare(cb.currentIndex, 0)
        compare(cb.currentText, "A")
    }

    function test_saveNewNameSelectsIt() {
        setRows([rule({ val: 44 })])
        open()
        click("btnSaveTemplate")
        const input = item("InputDialog")
        compare(input.msgText, "")
        input.enterClick("  Night  ")
        compare(tndata.templateNames(), ["Night"])
        compare(item("cbTemplate").currentText, "Night")
    }

    function test_saveCancelledOrEmptyName_data() {
        return [ { tag: "closed", enter: false }, { tag: "empty", enter: true } ]
    }
    function test_saveCancelledOrEmptyName(data) {
        setRows([rule({ val: 44 })])
        open()
        click("btnSaveTemplate")
        const input = item("InputDialog")
        if (data.enter)
            input.enterClick("   ")
        else
            input.bntCloseClick()
        compare(tndata.templateNames(), [])
        compare(fakeCtrl.calls, [])
    }

    function test_templateLimit() {
        tndata.fillTemplates(1000)
        setRows([rule({ val: 44 })])
        open()
        click("btnSaveTemplate")
        compare(infoText(), "Limit 1000 templates")
        verify(!findChild(dlg, "InputDialog"))
    }

    function test_deleteTemplateClearsTheBoxNotTheList() {
        tndata.addTemplate("A", "{\"list\":[]}")
        tndata.addTemplate("B", "{\"list\":[]}")
        setRows([rule({ val: 44 }), rule({ val: 45 })])
        open()
        click("btnDeleteTemplate")
        verify(!question(), "nothing selected: no question")
        const cb = item("cbTemplate")
        cb.setValStr("B")
        click("btnDeleteTemplate")
        compare(item("message", question()).text, "Are you sure you want to Delete template B?")
        answer(true)
        compare(tndata.templateNames(), ["A"])
        compare(cb.currentIndex, -1)
        compare(cb.currentText, "")
        compare(model().rowCount(), 2)
        closeDialog()
        compare(fakeCtrl.calls, [])
    }

    // Template names are the user's text: a name that looks like a link stays plain text.
    function test_templateNameIsPlainText() {
        const name = "<a href=\"https://example.com\">x</a>"
        tndata.addTemplate(name, "{\"list\":[]}")
        open()
        item("cbTemplate").setValStr(name)
        click("btnDeleteTemplate")
        const msg = item("message", question())
        compare(msg.textFormat, Text.PlainText)
        compare(msg.text, "Are you sure you want to Delete template " + name + "?")
        answer(false)
        item("cbTemplate").setValStr(name)
        click("btnLoadTemplate")
        compare(item("message", question()).textFormat, Text.PlainText)
    }
}
