import QtQuick
import QtTest
import TnQmlType 1.0
import "qrc:/qml/win"

// The text drawing dialog over a host window whose recording controller holds a real
// drawing setup: the editors from the drawing, what every close hands to the chart, and
// which links the "Url" caption opens.
TestCase {
    id: testCase
    name: "DtText"
    when: windowShown

    property var host: null
    property var dlg: null

    Component {
        id: hostComp
        TnBaseWin {
            property var winCtrl: fakeCtrl
            width: 900
            height: 700
        }
    }

    function init() {
        failOnWarning(/TypeError|ReferenceError|Cannot load|Cannot create|Unable to assign/)
        fakeCtrl.reset()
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

    function open(fields) {
        const d = { type: TnQmlType.DtText, text: "Note", fontSize: 22, color: "#ff0000",
                    vis: TnQmlType.VtAllTf, url: "" }
        for (const k in fields)
            d[k] = fields[k]
        fakeCtrl.load(d)
        dlg = host.createChildWin("../dialog/DtText.qml", { win_parent: host })
        verify(dlg)
        waitForRendering(dlg.contentItem)
        return dlg
    }

    function typeKeys(text) {
        for (let k = 0; k < text.length; ++k)
            keyClick(text[k])
    }

    function item(name) {
        const found = findChild(dlg, name)
        verify(found, name)
        return found
    }

    function test_opening() {
        open({ url: "https://example.org/es" })
        compare(dlg.title, "Draw Text")
        compare(item("caption").text, "DRAW TEXT")
        compare(dlg.width, Math.trunc(400 * dlg.scale_factor))
        compare(dlg.height, Math.trunc(280 * dlg.scale_factor))
        compare(item("txtNote").text, "Note")
        compare(item("sbSize").value, 22)
        verify(Qt.colorEqual(item("csFont").color, "#ff0000"))
        compare(item("cbVis").currentText, "All TF")
        compare(item("txtUrl").text, "https://example.org/es")
        tryCompare(item("txtNote"), "activeFocus", true)
        const cb = item("cbVis")
        const names = []
        for (let k = 0; k < cb.rowCount(); ++k)
            names.push(cb.rowName(k))
        compare(names, ["Current Only", "Less TF", "All TF", "All Windows"])
        // Editors stand in one column: each starts at its left edge.
        const left = item("txtNote").mapToItem(null, 0, 0).x
        for (const n of ["sbSize", "csFont", "cbVis", "txtUrl"])
            compare(item(n).mapToItem(null, 0, 0).x, left, n)
    }

    function test_escOnNewTextRemovesIt() {
        open({ text: "" })
        typeKeys("ignored")
        keyClick(Qt.Key_Escape)
        compare(dlg.visible, false)
        compare(fakeCtrl.calls, ["dtSetupDraw()"])
        compare(fakeCtrl.draw("applied").text, "")
    }

    function test_ctrlReturnKeepsTyped() {
        open({ text: "" })
        tryCompare(item("txtNote"), "activeFocus", true)
        typeKeys("Support")
        mouseClick(findChild(item("sbSize"), "btnPlus"))
        item("csFont").color = "#00ff00"
        item("cbVis").setVal(TnQmlType.VtAllWin)
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        compare(dlg.visible, false)
        compare(fakeCtrl.calls, ["dtSetupDraw()"])
        const d = fakeCtrl.draw("applied")
        compare(d.text, "Support")
        compare(d.fontSize, 23)
        compare(d.color, "#ff00ff00")
        compare(d.vis, TnQmlType.VtAllWin)
        compare(d.type, TnQmlType.DtText)
        // The anchors pass through the copy.
        compare(d.price1, 4500.25)
    }

    function test_closeKeepsDrawing() {
        open()
        typeKeys(" changed")
        mouseClick(item("btnClose"))
        compare(dlg.visible, false)
        compare(fakeCtrl.calls, ["dtSetupDraw()"])
        compare(fakeCtrl.draw("applied").text, "Note")
        compare(fakeCtrl.draw("applied").fontSize, 22)
    }

    function test_emptiedTextApplied() {
        open()
        item("txtNote").text = ""
        mouseClick(item("bApply"))
        compare(fakeCtrl.calls, ["dtSetupDraw()"])
        compare(fakeCtrl.draw("applied").text, "")
    }

    function test_sizeBounds_data() {
        return [ { tag: "4 down", start: 4, btn: "btnMinus", after: 4 },
                 { tag: "96 up", start: 96, btn: "btnPlus", after: 96 } ]
    }
    function test_sizeBounds(data) {
        open({ fontSize: data.start })
        mouseClick(findChild(item("sbSize"), data.btn))
        compare(item("sbSize").value, data.after)
    }

    // Only web links with a host reach the system; every other scheme stays unopened.
    function test_urlCaption_data() {
        return [
            { tag: "https", url: "https://example.org", opened: ["https://example.org"] },
            { tag: "http", url: "http://x", opened: ["http://x"] },
            { tag: "file", url: "file:///etc/passwd", opened: [] },
            { tag: "javascript", url: "javascript:alert(1)", opened: [] },
            { tag: "mailto", url: "mailto:x", opened: [] },
            { tag: "no host", url: "https:///path", opened: [] },
        ]
    }
    function test_urlCaption(data) {
        open({ url: data.url })
        const cpt = item("cptUrl")
        compare(cpt.font.underline, true)
        mouseClick(cpt)
        compare(urlSink.opened, data.opened)
    }

    function test_emptyUrlInert() {
        open()
        const cpt = item("cptUrl")
        compare(cpt.font.underline, false)
        mouseClick(cpt)
        compare(urlSink.opened, [])
        item("txtUrl").text = "https://example.org"
        compare(cpt.font.underline, true)
    }
}
