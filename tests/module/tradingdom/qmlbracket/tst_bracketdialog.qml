import QtQuick
import QtTest
import "qrc:/qml/win"

// The bracket dialog over a host window whose controller records the Apply call: the
// record read at opening and written on Apply, the unit bounds, the share boxes, the
// checks before Apply, the reward-to-risk row and the named templates.
TestCase {
    id: testCase
    name: "BracketDialog"
    when: windowShown

    property var host: null
    property var dlg: null

    Component {
        id: hostComp
        TnBaseWin {
            property var winCtrl: fakeCtrl
            width: 800
            height: 700
        }
    }

    function init() {
        failOnWarning(/TypeError|ReferenceError|Cannot load|Cannot create/)
        fakeCtrl.reset()
        tndata.clearTemplates()
        host = hostComp.createObject(null)
        host.show()
        waitForRendering(host.contentItem)
    }

    function cleanup() {
        if (host)
            host.destroy()
        host = null
        dlg = null
    }

    function open(kind, rec) {
        if (rec)
            fakeCtrl.setBracket(kind, rec)
        dlg = host.createChildWin("../dialog/BracketDialog.qml", { win_parent: host, bracketType: kind })
        verify(dlg)
        waitForRendering(dlg.contentItem)
        return dlg
    }

    function item(name, parentObj) {
        const found = findChild(parentObj || dlg, name)
        verify(found, name)
        return found
    }

    // A field changed as the user does it.
    function enter(name, value) {
        const f = item(name)
        f.value = value
        f.valueModified()
    }

    function infoText() {
        const info = findChild(dlg, "InfoDialog")
        return info ? item("message", info).text : ""
    }

    function test_opensWithTheRecordAndApplies() {
        open(1, { state: 1, unit: 2, tp: 250, sl: 149, cancel: 3, tsOn: 1, tsTarget: -300 })
        compare(dlg.title, "Bracket Orders")
        compare(host.dialogRunCount, 1)
        compare(item("cbUnit").currentText, "Price,%")
        compare(item("cbCancel").currentText, "S/L or T/P reached")
        compare(item("chkEnabled").isEnabled, true)
        compare(item("spTP1").value, 3)
        compare(item("spSL1").value, 1)
        compare(item("spTarget").value, -3)
        compare(item("chkTarget").isEnabled, true)
        // Nothing is rated until the user changes something.
        compare(item("rowRatio").visible, false)
        item("btnApply").clicked()
        compare(fakeCtrl.calls, ["onBracketSetup(1)"])
        const p = fakeCtrl.p_orderBracket.p_param
        compare(p.p_take_profit, 300)
        compare(p.p_stop_loss, 100)
        compare(p.p_tr_stop_target, -300)
        compare(p.p_cancel_out, 3)
        compare(p.p_unit, 2)
        compare(dlg.visible, false)
        tryCompare(host, "dialogRunCount", 0)
    }

    function test_addBracketKind() {
        fakeCtrl.setBracket(1, { state: 1, tp: 40 })
        open(2, { state: 0, tp: 12, sl: 6 })
        compare(item("spTP1").value, 12)
        item("chkEnabled").isEnabled = true
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        compare(fakeCtrl.calls, ["onBracketSetup(2)"])
        compare(fakeCtrl.p_addBracket.p_param.p_state, 1)
        compare(fakeCtrl.p_addBracket.p_param.p_take_profit, 12)
        compare(fakeCtrl.p_orderBracket.p_param.p_take_profit, 40)
    }

    function test_closeDiscards() {
        open(1, { state: 1, tp: 20, sl: 10 })
        enter("spTP1", 55)
        item("btnClose").clicked()
        compare(fakeCtrl.calls, [])
        compare(fakeCtrl.p_orderBracket.p_param.p_take_profit, 20)
        tryCompare(host, "dialogRunCount", 0)
    }

    function test_unitBounds() {
        open(1, { tp: 500, ts: 90000 })
        const tp = item("spTP1")
        const target = item("spTarget")
        compare(tp.to, 100000)
        item("cbUnit").setVal(2)
        compare(tp.value, 100)
        compare(tp.to, 100)
        compare(item("spTS").value, 100)
        compare(target.from, -100)
        item("cbUnit").setVal(3)
        for (const n of ["spTP1", "spTP2", "spTP3", "spSL1", "spSL2", "spTS", "spTarget", "spTSStart"]) {
            compare(item(n).stepSize, 100, n)
            compare(item(n).to, 10000000, n)
        }
        compare(target.from, -10000000)
        // The numbers are not converted.
        compare(tp.value, 100)
        compare(item("spTPSize2").to, 99)
    }

    function test_shareBoxes_data() {
        return [
            { tag: "30 and 20", s2: 30, s3: 20, sls2: 0, tp1: "50", sl1: "100" },
            { tag: "70 and 40", s2: 70, s3: 40, sls2: 25, tp1: "0", sl1: "75" },
        ]
    }
    function test_shareBoxes(data) {
        open(1, {})
        enter("spTPSize2", data.s2)
        enter("spTPSize3", data.s3)
        enter("spSLSize2", data.sls2)
        compare(item("shareTP1").text, data.tp1)
        compare(item("shareSL1").text, data.sl1)
    }

    function test_checks_data() {
        return [
            { tag: "take profit 2 without 1", rec: { tp2: 20, s2: 10 },
              msg: "Set Take Profit 1", marked: ["spTP1"], width: 2 },
            { tag: "take profit 2 without size", rec: { tp: 10, tp2: 20 },
              msg: "Set Take Profit Size 2", marked: ["spTPSize2"], width: 2 },
            { tag: "take profit 3 without size", rec: { tp: 10, tp3: 30 },
              msg: "Set Take Profit Size 3", marked: ["spTPSize3"], width: 3 },
            { tag: "take profit 2 equals 1", rec: { tp: 10, tp2: 10, s2: 10 },
              msg: "Take Profit 2 and 1 must be different", marked: ["spTP1", "spTP2"], width: 2 },
            { tag: "take profit 3 equals 1", rec: { tp: 10, tp3: 10, s3: 10 },
              msg: "Take Profit 3 and 1 must be different", marked: ["spTP1", "spTP3"], width: 2 },
            { tag: "take profits 2 and 3 equal", rec: { tp: 10, tp2: 20, tp3: 20, s2: 10, s3: 10 },
              msg: "Take Profit 2 and 3 must be different", marked: ["spTP2", "spTP3"], width: 2 },
            { tag: "sizes 70 and 40", rec: { tp: 10, tp2: 20, tp3: 30, s2: 70, s3: 40 },
              msg: "Take Profit Size2 + Size3 must be less than 100",
              marked: ["spTPSize2", "spTPSize3"], width: 2 },
            { tag: "stop 2 without 1", rec: { sl2: 15, sls2: 50 },
              msg: "Set Stop Loss 1", marked: ["spSL1"], width: 2 },
            { tag: "stop 2 without size", rec: { sl: 10, sl2: 15 },
              msg: "Set Stop Loss Size 2", marked: ["spSLSize2"], width: 2 },
            { tag: "sizes unchecked without take profits 2 and 3",
              rec: { tp: 10, s2: 70, s3: 40, sls2: 30 }, msg: "", marked: [], width: 0 },
        ]
    }
    function test_checks(data) {
        open(1, data.rec)
        item("btnApply").clicked()
        const all = ["spTP1", "spTP2", "spTP3", "spTPSize2", "spTPSize3", "spSL1", "spSL2", "spSLSize2"]
        if (data.msg === "") {
            compare(fakeCtrl.calls, ["onBracketSetup(1)"])
            return
        }
        compare(infoText(), data.msg)
        const info = findChild(dlg, "InfoDialog")
        compare(info.captionText, "WARNING")
        compare(info.autoCloseTime, 5)
        compare(fakeCtrl.calls, [])
        compare(dlg.visible, true)
        for (const n of all)
            compare(item(n).borderWidth, data.marked.indexOf(n) >= 0 ? data.width : 0, n)
        // Mended, the marks go at the next check.
        info.hide()
        for (const n of ["spTP2", "spTP3", "spSL2"])
            item(n).value = 0
        item("btnApply").clicked()
        compare(fakeCtrl.calls, ["onBracketSetup(1)"])
        for (const n of all)
            compare(item(n).borderWidth, 0, n)
    }

    function test_ratio_data() {
        return [
            { tag: "20 over 10", unit: 1, f: { spTP1: 20, spSL1: 10 }, text: "2" },
            { tag: "second target", unit: 1, f: { spTP1: 10, spTP2: 30, spTPSize2: 50, spSL1: 10 }, text: "2" },
            { tag: "second stop", unit: 1, f: { spTP1: 30, spSL1: 10, spSL2: 20, spSLSize2: 50 }, text: "2" },
            { tag: "10 over 3", unit: 1, f: { spTP1: 10, spSL1: 3 }, text: "3.33" },
            { tag: "23 over 40", unit: 1, f: { spTP1: 23, spSL1: 40 }, text: "0.58" },
            { tag: "10 over 3 in per cent", unit: 2, f: { spTP1: 10, spSL1: 3 }, text: "3.33" },
            { tag: "no take profit", unit: 1, f: { spTP1: 0, spSL1: 10 }, text: "" },
        ]
    }
    function test_ratio(data) {
        open(1, { unit: data.unit })
        for (const n in data.f)
            enter(n, data.f[n])
        compare(item("rowRatio").visible, data.text !== "")
        compare(item("txtRatio").text, data.text)
        const p = tntrading.p_calcBracketRatio.p_param
        compare(p.p_unit, data.unit)
        compare(p.p_take_profit, (data.f.spTP1 || 0) * (data.unit === 2 ? 100 : 1))
    }

    function saveAs(name) {
        tryVerify(function () { return !findChild(dlg, "InputDialog") })
        item("btnSave").clicked()
        const input = findChild(dlg, "InputDialog")
        verify(input)
        compare(input.captionText, "Enter Template Name")
        const field = item("inputField", input)
        const initial = field.text
        field.text = name
        item("btnEnter", input).clicked()
        return initial
    }

    function test_templates() {
        open(1, { state: 1, tp: 20, sl: 10 })
        compare(item("cbTemplate").currentIndex, -1)
        compare(saveAs("A"), "")
        compare(tndata.templateNames(), ["A"])
        compare(item("cbTemplate").currentText, "A")
        compare(item("rowRatio").visible, true)
        enter("spTP1", 40)
        compare(saveAs("B"), "A")
        // Saving under an existing name keeps its place and takes the new values.
        item("cbTemplate").setValStr("A")
        item("chkEnabled").isEnabled = false
        enter("spTP1", 60)
        compare(saveAs("A"), "A")
        compare(tndata.templateNames(), ["A", "B"])
        compare(tntrading.p_BracketTemplate.get("A").p_take_profit, 60)
        compare(tntrading.p_BracketTemplate.get("A").p_state, 0)
        // An empty name saves nothing.
        saveAs("")
        compare(tndata.templateNames(), ["A", "B"])
        // Load fills every field; the window's record waits for Apply.
        item("cbTemplate").setValStr("B")
        item("btnLoad").clicked()
        compare(item("spTP1").value, 40)
        compare(item("chkEnabled").isEnabled, true)
        item("cbTemplate").setValStr("A")
        item("btnLoad").clicked()
        compare(item("chkEnabled").isEnabled, false)
        compare(fakeCtrl.p_orderBracket.p_param.p_take_profit, 20)
        item("btnApply").clicked()
        compare(fakeCtrl.p_orderBracket.p_param.p_state, 0)
        compare(fakeCtrl.p_orderBracket.p_param.p_take_profit, 60)
    }

    function test_escAfterLoadKeepsTheRecord() {
        tntrading.p_BracketTemplate.add("T", fakeCtrl.p_addBracket.p_param)
        open(1, { state: 1, tp: 20, sl: 10 })
        item("cbTemplate").setValStr("T")
        item("btnLoad").clicked()
        compare(item("chkEnabled").isEnabled, false)
        keyClick(Qt.Key_Escape)
        compare(dlg.visible, false)
        compare(fakeCtrl.calls, [])
        compare(fakeCtrl.p_orderBracket.p_param.p_state, 1)
    }

    function test_deleteAsks() {
        tntrading.p_BracketTemplate.add("X", fakeCtrl.p_addBracket.p_param)
        tntrading.p_BracketTemplate.add("Y", fakeCtrl.p_addBracket.p_param)
        open(1, {})
        item("btnDelete").clicked()
        verify(!findChild(dlg, "QuestionDialog"))
        item("cbTemplate").setValStr("X")
        item("btnDelete").clicked()
        let q = findChild(dlg, "QuestionDialog")
        verify(q)
        compare(item("message", q).text, "Are you sure you want to Delete template X?")
        compare(q.captionText, "confirmation")
        compare(q.defaultChoise, false)
        item("btnNo", q).clicked()
        compare(tndata.templateNames(), ["X", "Y"])
        tryVerify(function () { return !findChild(dlg, "QuestionDialog") })
        item("btnDelete").clicked()
        q = findChild(dlg, "QuestionDialog")
        item("btnYes", q).clicked()
        compare(tndata.templateNames(), ["Y"])
        compare(item("cbTemplate").currentIndex, -1)
        compare(item("cbTemplate").currentText, "")
    }

    function test_limitOfTemplates() {
        for (let i = 0; i < 100; ++i)
            tntrading.p_BracketTemplate.add("t" + i, fakeCtrl.p_addBracket.p_param)
        open(1, { tp: 10, sl: 5 })
        item("btnSave").clicked()
        compare(infoText(), "Limit 100 templates")
        compare(findChild(dlg, "InfoDialog").autoCloseTime, 0)
        verify(!findChild(dlg, "InputDialog"))
        compare(tntrading.p_BracketTemplate.rowCount(), 100)
    }
}
