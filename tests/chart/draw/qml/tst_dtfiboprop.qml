import QtQuick
import QtTest
import TnQmlType 1.0
import "qrc:/qml/win"

// The Fibonacci dialog over a host window whose recording controller holds a real drawing
// setup and keeps templates in the hub's real store: the editors and levels from the
// drawing, level editing, templates and what each way of closing hands to the chart.
TestCase {
    id: testCase
    name: "DtFiboProp"
    when: windowShown

    property var host: null
    property var dlg: null

    Component {
        id: hostComp
        TnBaseWin {
            property var winCtrl: fakeCtrl
            width: 900
            height: 800
        }
    }

    function init() {
        failOnWarning(/TypeError|ReferenceError|Cannot load|Cannot create|Unable to assign/)
        fakeCtrl.reset()
        tndata.clearTemplates()
        urlSink.clear()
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

    function dec(text) { return text.replace(".", Qt.locale().decimalPoint) }

    function open(fields) {
        const d = { type: TnQmlType.DtFibo, levels: [23.6, 38.2, 50, 61.8], ray: 1, mid: true,
                    color: "#ff8040", fiboColor: "#00ff00", penWidth: 2, penStyle: 2,
                    fontSize: 14, vis: TnQmlType.VtLessTf, url: "" }
        for (const k in fields)
            d[k] = fields[k]
        fakeCtrl.load(d)
        dlg = host.createChildWin("../dialog/DtFiboProp.qml", { win_parent: host })
        verify(dlg)
        waitForRendering(dlg.contentItem)
        return dlg
    }

    function typeKeys(text) {
        for (let k = 0; k < text.length; ++k)
            keyClick(text[k])
    }

    function item(name, parentObj) {
        const found = findChild(parentObj || dlg, name)
        verify(found, name)
        return found
    }

    function levels() {
        const list = item("listVal")
        const out = []
        for (let k = 0; k < list.model.count; ++k)
            out.push(list.model.get(k).val)
        return out
    }

    function chooseLevel(row) {
        const list = item("listVal")
        list.positionViewAtIndex(row, ListView.Contain)
        waitForRendering(list)
        mouseClick(item("level" + row, list))
        compare(list.currentIndex, row)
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

    function typeValue(text) {
        const field = item("dfVal")
        field.forceActiveFocus()
        field.selectAll()
        typeKeys(text)
        return field
    }

    function test_opening() {
        open({ url: "https://example.org" })
        compare(dlg.title, "Fibonacci")
        compare(item("caption").text, "FIBONACCI")
        compare(dlg.width, Math.trunc(340 * dlg.scale_factor))
        compare(dlg.height, Math.trunc(640 * dlg.scale_factor))
        compare(item("beFan").isEnabled, true)
        compare(item("cbVis").currentText, "Less TF")
        verify(Qt.colorEqual(item("csPen").color, "#ff8040"))
        verify(Qt.colorEqual(item("csFibo").color, "#00ff00"))
        compare(item("sbWidth").value, 2)
        compare(item("cbStyle").currentText, "Dash")
        compare(item("sbTextSize").value, 14)
        compare(item("beShowValue").isEnabled, true)
        compare(item("txtUrl").text, "https://example.org")
        compare(item("cbTemplate").currentIndex, -1)
        compare(item("listVal").currentIndex, -1)
        compare(item("dfVal").text, "50")
        compare(levels(), [dec("23.60"), dec("38.20"), dec("50.00"), dec("61.80")])
        compare(item("levelText", item("level1", item("listVal"))).text, dec("38.20"))
        // Every part of the dialog lies inside it.
        for (const n of ["btnAdd", "bSave", "bApply", "txtUrl", "dfVal"]) {
            const p = item(n).mapToItem(dlg.contentItem, item(n).width, item(n).height)
            verify(p.x <= dlg.width && p.y <= dlg.height, n)
        }
    }

    function test_levelTexts_data() {
        return [
            { tag: "three levels", levels: [23.6, 38.2, 61.8],
              shown: ["23.60", "38.20", "61.80"], back: [23.6, 38.2, 61.8] },
            { tag: "three decimals", levels: [23.606, -100], shown: ["23.61", "-100.00"],
              back: [23.61, -100] },
        ]
    }
    function test_levelTexts(data) {
        open({ levels: data.levels })
        compare(levels(), data.shown.map(dec))
        mouseClick(item("bApply"))
        compare(dlg.visible, false)
        compare(fakeCtrl.calls, ["dtSetupDraw()"])
        compare(fakeCtrl.draw("applied").levels, data.back)
    }

    function test_showValue_data() {
        return [
            { tag: "begin left", ray: TnQmlType.DtRayBeginLeft, on: true, back: 1 },
            { tag: "end right", ray: TnQmlType.DtRayEndRight, on: false, back: 0 },
            { tag: "none", ray: TnQmlType.DtRayNone, on: false, back: 0 },
        ]
    }
    function test_showValue(data) {
        open({ ray: data.ray })
        compare(item("beShowValue").isEnabled, data.on)
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        compare(fakeCtrl.calls, ["dtSetupDraw()"])
        compare(fakeCtrl.draw("applied").ray, data.back)
    }

    function test_applyWritesEditors() {
        open()
        item("beFan").isEnabled = false
        item("cbVis").setVal(TnQmlType.VtAllWin)
        item("csFibo").color = "#0000ff"
        mouseClick(findChild(item("sbWidth"), "btnPlus"))
        item("cbStyle").setVal(5)
        mouseClick(findChild(item("sbTextSize"), "btnMinus"))
        item("txtUrl").text = "https://example.org/fib"
        mouseClick(item("bApply"))
        const d = fakeCtrl.draw("applied")
        compare(d.mid, false)
        compare(d.vis, TnQmlType.VtAllWin)
        compare(d.fiboColor, "#ff0000ff")
        compare(d.color, "#ffff8040")
        compare(d.penWidth, 3)
        compare(d.penStyle, 5)
        compare(d.fontSize, 13)
        compare(d.url, "https://example.org/fib")
        compare(d.type, TnQmlType.DtFibo)
        compare(d.price1, 4500.25)
    }

    function test_addLimit_data() {
        return [ { tag: "99 levels", count: 99, after: 100, info: "" },
                 { tag: "100 levels", count: 100, after: 100, info: "Limit 100 lines" } ]
    }
    function test_addLimit(data) {
        const start = []
        for (let k = 0; k < data.count; ++k)
            start.push(k - 50)
        open({ levels: start })
        mouseClick(item("btnAdd"))
        compare(levels().length, data.after)
        compare(infoText(), data.info)
        closeInfo()
        if (data.info === "")
            compare(levels()[99], "50")
    }

    function test_addAppendsAtEnd() {
        open({ levels: [61.8, 23.6] })
        chooseLevel(0)
        compare(item("dfVal").text, dec("61.80"))
        mouseClick(item("btnAdd"))
        compare(levels(), [dec("61.80"), dec("23.60"), dec("61.80")])
        compare(item("listVal").currentIndex, 0)
        mouseClick(item("bApply"))
        compare(fakeCtrl.draw("applied").levels, [61.8, 23.6, 61.8])
    }

    // Only a text the field accepts becomes a level: an empty one would be lost on Apply.
    function test_addRefusesUnreadable_data() {
        return [ { tag: "empty", text: "" }, { tag: "above 99", text: "150" },
                 { tag: "below -1000", text: "-2000" }, { tag: "minus alone", text: "-" } ]
    }
    function test_addRefusesUnreadable(data) {
        open({ levels: [23.6] })
        item("dfVal").text = data.text
        mouseClick(item("btnAdd"))
        compare(levels(), [dec("23.60")])
        compare(infoText(), "")
        mouseClick(item("bApply"))
        compare(fakeCtrl.draw("applied").levels, [23.6])
    }

    function test_editChosenLevel() {
        open()
        chooseLevel(2)
        typeValue(dec("44.5"))
        keyClick(Qt.Key_Return)
        compare(levels()[2], dec("44.5"))
        // Choosing another level only copies its text.
        chooseLevel(0)
        compare(item("dfVal").text, dec("23.60"))
        compare(levels()[0], dec("23.60"))
        mouseClick(item("bApply"))
        compare(fakeCtrl.draw("applied").levels, [23.6, 38.2, 44.5, 61.8])
    }

    function test_deleteLevel() {
        open()
        mouseClick(item("btnDelLevel"))
        compare(levels().length, 4)
        chooseLevel(1)
        mouseClick(item("btnDelLevel"))
        compare(levels(), [dec("23.60"), dec("50.00"), dec("61.80")])
        compare(question(), null)
        compare(fakeCtrl.calls, [])
    }

    function test_saveTemplateLimit() {
        tndata.fillTemplates(100)
        open()
        tndata.addTemplate("t5", "{}")
        item("cbTemplate").setValStr("t5")
        mouseClick(item("btnSaveTemplate"))
        compare(infoText(), "Limit 100 templates")
        verify(!findChild(dlg, "InputDialog"))
        closeInfo()
        compare(fakeCtrl.calls, [])
    }

    function test_saveTemplate() {
        tndata.fillTemplates(2)
        open()
        mouseClick(findChild(item("sbWidth"), "btnPlus"))
        chooseLevel(3)
        mouseClick(item("btnDelLevel"))
        mouseClick(item("btnSaveTemplate"))
        const input = item("InputDialog")
        compare(item("inputField", input).text, "")
        input.enterClick("  Wide\u0001 ")
        compare(fakeCtrl.calls, ["dtFiboTemplateProc(Wide,true)"])
        compare(dlg.visible, true)
        compare(tndata.templateNames(), ["t0", "t1", "Wide"])
        compare(item("cbTemplate").currentIdStr, "Wide")
        const saved = JSON.parse(tndata.templateText("Wide"))
        compare(saved.penWidth, 3)
        compare(saved.fiboList, ["23.6", "38.2", "50"])
        // The chart has the look already; closing keeps it.
        compare(fakeCtrl.draw("applied").penWidth, 3)
        keyClick(Qt.Key_Escape)
        compare(fakeCtrl.calls, ["dtFiboTemplateProc(Wide,true)"])
    }

    function test_saveTemplateStartsFromChosen() {
        tndata.addTemplate("Golden", "{\"drawType\":7}")
        open()
        item("cbTemplate").setValStr("Golden")
        mouseClick(item("btnSaveTemplate"))
        const input = item("InputDialog")
        compare(item("inputField", input).text, "Golden")
        input.enterClick("")
        compare(fakeCtrl.calls, [])
    }

    function narrowLook() {
        return JSON.stringify({ drawType: TnQmlType.DtFibo, visType: 2, color: "#ffffff",
                                penStyle: 3, penWidth: 4, ray: 0, fontSize: 20,
                                mid_line: false, fiboList: ["10", "20.5"], fiboColor: "#ff00ff" })
    }

    function test_loadTemplate() {
        tndata.addTemplate("Narrow", narrowLook())
        open({ url: "https://example.org" })
        item("cbTemplate").setValStr("Narrow")
        mouseClick(item("btnLoadTemplate"))
        compare(item("message", question()).text, "Are you sure you want to Load template Narrow?")
        answer(true)
        compare(fakeCtrl.calls, ["dtFiboTemplateProc(Narrow,false)"])
        compare(levels(), [dec("10.00"), dec("20.50")])
        compare(item("sbWidth").value, 4)
        compare(item("cbStyle").currentText, "Dot")
        compare(item("sbTextSize").value, 20)
        compare(item("beShowValue").isEnabled, false)
        compare(item("beFan").isEnabled, false)
        compare(item("cbVis").currentText, "All TF")
        // A template without a link keeps the drawing's.
        compare(item("txtUrl").text, "https://example.org")
        // Loading again does not grow the choice lists.
        item("cbTemplate").setValStr("Narrow")
        mouseClick(item("btnLoadTemplate"))
        answer(true)
        compare(item("cbVis").rowCount(), 4)
        compare(item("cbStyle").rowCount(), 5)
        // Esc once the dialog has the keyboard again.
        dlg.requestActivate()
        tryCompare(dlg, "active", true)
        keyClick(Qt.Key_Escape)
        compare(dlg.visible, false)
        compare(fakeCtrl.calls, ["dtFiboTemplateProc(Narrow,false)",
                                 "dtFiboTemplateProc(Narrow,false)"])
    }

    function test_loadRefused_data() {
        return [ { tag: "no", choose: true, res: false }, { tag: "none chosen", choose: false } ]
    }
    function test_loadRefused(data) {
        tndata.addTemplate("Narrow", narrowLook())
        open()
        if (data.choose)
            item("cbTemplate").setValStr("Narrow")
        mouseClick(item("btnLoadTemplate"))
        if (data.choose)
            answer(data.res)
        else
            compare(question(), null)
        compare(fakeCtrl.calls, [])
        compare(item("sbWidth").value, 2)
    }

    // A damaged or foreign template leaves the editors as they were.
    function test_loadBadTemplate_data() {
        return [ { tag: "not JSON", text: "{\"drawType\": 7, " },
                 { tag: "array", text: "[1, 2]" },
                 { tag: "a line's look", text: "{\"drawType\":0,\"penWidth\":9}" } ]
    }
    function test_loadBadTemplate(data) {
        tndata.addTemplate("Bad", data.text)
        open()
        item("cbTemplate").setValStr("Bad")
        mouseClick(item("btnLoadTemplate"))
        answer(true)
        compare(fakeCtrl.calls, ["dtFiboTemplateProc(Bad,false)"])
        compare(levels(), [dec("23.60"), dec("38.20"), dec("50.00"), dec("61.80")])
        compare(item("sbWidth").value, 2)
        mouseClick(item("bApply"))
        compare(fakeCtrl.draw("applied").type, TnQmlType.DtFibo)
        compare(fakeCtrl.draw("applied").penWidth, 2)
    }

    function test_deleteTemplate_data() {
        return [ { tag: "yes", res: true, names: ["Keep"] },
                 { tag: "no", res: false, names: ["Keep", "Drop"] } ]
    }
    function test_deleteTemplate(data) {
        tndata.addTemplate("Keep", narrowLook())
        tndata.addTemplate("Drop", narrowLook())
        open()
        item("cbTemplate").setValStr("Drop")
        mouseClick(item("btnDeleteTemplate"))
        compare(item("message", question()).text, "Are you sure you want to Delete template Drop?")
        answer(data.res)
        compare(tndata.templateNames(), data.names)
        compare(item("cbTemplate").currentIndex, data.res ? -1 : 1)
        compare(fakeCtrl.calls, [])
    }

    function test_saveAsDefault() {
        open()
        mouseClick(findChild(item("sbTextSize"), "btnPlus"))
        mouseClick(item("bSave"))
        compare(dlg.visible, false)
        compare(fakeCtrl.calls, ["dtSetupDraw(true)"])
        compare(fakeCtrl.draw("applied").fontSize, 15)
    }

    function test_escAppliesNothing() {
        open()
        mouseClick(findChild(item("sbWidth"), "btnPlus"))
        chooseLevel(0)
        mouseClick(item("btnDelLevel"))
        keyClick(Qt.Key_Escape)
        compare(dlg.visible, false)
        compare(fakeCtrl.calls, [])
        compare(fakeCtrl.draw("setup").penWidth, 2)
        compare(fakeCtrl.draw("setup").levels, [23.6, 38.2, 50, 61.8])
    }

    function test_urlCaption_data() {
        return [ { tag: "https", url: "https://example.org", opened: ["https://example.org"] },
                 { tag: "file", url: "file:///etc/passwd", opened: [] } ]
    }
    function test_urlCaption(data) {
        open({ url: data.url })
        compare(item("cptUrl").font.underline, true)
        mouseClick(item("cptUrl"))
        compare(urlSink.opened, data.opened)
        item("txtUrl").text = ""
        compare(item("cptUrl").font.underline, false)
        mouseClick(item("cptUrl"))
        compare(urlSink.opened, data.opened)
    }
}
