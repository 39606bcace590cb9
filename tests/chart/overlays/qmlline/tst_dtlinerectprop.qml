import QtQuick
import QtTest
import TnQmlType 1.0
import TnStyle 1.0
import "qrc:/qml/win"

// The line and shape drawing dialog over a host window whose controller holds a real
// DrawItemSetup: rows, caption and Ray entries by drawing type, what Apply writes and keeps,
// closing without Apply, and which Url texts are links that reach the system's handler.
TestCase {
    id: testCase
    name: "DtLineRectProp"
    when: windowShown

    property var host: null
    property var dlg: null

    readonly property var allRows: ["rowVis", "rowColor", "rowWidth", "rowStyle", "rowTransp",
                                    "rowRay", "rowMidLine", "rowUrl"]

    Component {
        id: hostComp
        TnBaseWin {
            property var winCtrl: fakeCtrl
            width: 900
            height: 800
        }
    }

    function init() {
        failOnWarning(/TypeError|ReferenceError|Cannot load|Cannot create|binding loop/)
        fakeCtrl.reset()
        urlLog.clear()
        host = hostComp.createObject(null)
        host.show()
        waitForRendering(host.contentItem)
    }

    function cleanup() {
        if (dlg)
            dlg.destroy()
        if (host)
            host.destroy()
        host = null
        dlg = null
        wait(0)
    }

    function open(draw) {
        fakeCtrl.setDraw(draw)
        dlg = host.createChildWin("../dialog/DtLineRectProp.qml", { win_parent: host })
        verify(dlg)
        waitForRendering(dlg.contentItem)
        return dlg
    }

    function item(name) {
        const found = findChild(dlg, name)
        verify(found, name)
        return found
    }

    function names(cb) {
        const out = []
        for (let k = 0; k < cb.rowCount(); ++k)
            out.push(cb.rowName(k))
        return out
    }

    function calls(name) {
        return fakeCtrl.calls.filter(function (c) { return c === name })
    }

    function test_rowsByType_data() {
        const lineRays = ["None", "Begin", "End"]
        return [
            { tag: "rectangle", type: TnQmlType.DtRect, caption: "RECTANGLE", rows: allRows,
              rays: ["None", "Left", "Right", "Top", "Bottom"] },
            { tag: "ellipse", type: TnQmlType.DtEllipse, caption: "ELLIPSE",
              rows: ["rowVis", "rowColor", "rowWidth", "rowStyle", "rowTransp", "rowUrl"], rays: [] },
            { tag: "arrow", type: TnQmlType.DtArrow, caption: "ARROW",
              rows: ["rowVis", "rowColor", "rowWidth", "rowStyle", "rowUrl"], rays: [] },
            { tag: "line", type: TnQmlType.DtLine, caption: "LINE",
              rows: ["rowVis", "rowColor", "rowWidth", "rowStyle", "rowRay", "rowUrl"], rays: lineRays },
            { tag: "horizontal line", type: TnQmlType.DtHLine, caption: "LINE",
              rows: ["rowVis", "rowColor", "rowWidth", "rowStyle", "rowRay", "rowUrl"], rays: lineRays },
            { tag: "vertical line", type: TnQmlType.DtVLine, caption: "LINE",
              rows: ["rowVis", "rowColor", "rowWidth", "rowStyle", "rowRay", "rowUrl"], rays: lineRays },
        ]
    }

    function test_rowsByType(data) {
        open({ type: data.type, vis: TnQmlType.VtAllTf, color: "#20a0f0", width: 4, style: 3,
               transp: 25, ray: TnQmlType.DtRayEndRight, mid: true, url: "https://example.org/x" })
        const sf = dlg.scale_factor
        compare(dlg.title, "Draw Property")
        compare(item("caption").text, data.caption)
        compare(item("caption").font.pixelSize, Math.trunc(29 * sf))
        compare(dlg.width, Math.trunc(330 * sf))
        compare(dlg.height, Math.trunc(340 * sf))
        compare(dlg.minimumHeight, dlg.height)
        compare(dlg.maximumWidth, dlg.width)
        verify(item("btnClose").visible)
        for (const r of allRows)
            compare(item(r).visible, data.rows.indexOf(r) >= 0, r)
        compare(names(item("cbVis")), ["Current Only", "Less TF", "All TF", "All Windows"])
        compare(names(item("cbStyle")), ["Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot"])
        compare(names(item("cbRay")), data.rays)
        // The editors show the stored drawing.
        compare(item("cbVis").currentText, "All TF")
        verify(Qt.colorEqual(item("csPen").color, "#20a0f0"))
        compare(item("sbWidth").value, 4)
        compare(item("cbStyle").currentText, "Dot")
        compare(item("txtUrl").text, "https://example.org/x")
        if (data.rows.indexOf("rowTransp") >= 0)
            compare(item("sbTransp").value, 25)
        if (data.rows.indexOf("rowRay") >= 0)
            compare(item("cbRay").currentText, data.rays[2])
        if (data.rows.indexOf("rowMidLine") >= 0)
            verify(item("beMidLine").isEnabled)
        // Rows sit above the Apply button, controls right-aligned.
        const url = item("rowUrl")
        verify(url.mapToItem(dlg.contentItem, 0, url.height).y
               <= item("bApply").mapToItem(dlg.contentItem, 0, 0).y)
        compare(item("cbVis").width, 120 * sf)
        compare(item("cbStyle").width, 120 * sf - 1)
        compare(item("bApply").text, "Apply")
    }

    // Apply writes the rows the type shows and keeps the stored values of the others.
    function test_apply_data() {
        return [
            { tag: "rectangle", type: TnQmlType.DtRect,
              stored: { transp: 0, ray: 0, mid: false },
              edit: { transp: 30, ray: TnQmlType.DtRayTop, mid: true },
              out: { transp: 30, ray: TnQmlType.DtRayTop, mid: true } },
            { tag: "ellipse keeps ray and middle line", type: TnQmlType.DtEllipse,
              stored: { transp: 10, ray: TnQmlType.DtRayEndRight, mid: true },
              edit: { transp: 60 },
              out: { transp: 60, ray: TnQmlType.DtRayEndRight, mid: true } },
            { tag: "line keeps transparency", type: TnQmlType.DtLine,
              stored: { transp: 40, ray: 0, mid: true },
              edit: { ray: TnQmlType.DtRayEndRight },
              out: { transp: 40, ray: TnQmlType.DtRayEndRight, mid: true } },
            { tag: "arrow keeps all three", type: TnQmlType.DtArrow,
              stored: { transp: 50, ray: TnQmlType.DtRayBeginLeft, mid: true },
              edit: {},
              out: { transp: 50, ray: TnQmlType.DtRayBeginLeft, mid: true } },
        ]
    }

    function test_apply(data) {
        const stored = Object.assign({ type: data.type, vis: 0, color: "#ff8040", width: 1, style: 1,
                                       url: "" }, data.stored)
        open(stored)
        item("cbVis").setVal(TnQmlType.VtAllWin)
        item("csPen").color = "#336699"
        item("sbWidth").value = 5
        item("cbStyle").setVal(4)
        item("txtUrl").text = "https://example.org/chart"
        if (data.edit.transp !== undefined)
            item("sbTransp").value = data.edit.transp
        if (data.edit.ray !== undefined)
            item("cbRay").setVal(data.edit.ray)
        if (data.edit.mid !== undefined)
            mouseClick(item("beMidLine"))
        mouseClick(item("bApply"))
        compare(calls("dtSetupDraw").length, 1)
        const d = fakeCtrl.drawOut()
        compare(d.type, data.type)
        compare(d.vis, TnQmlType.VtAllWin)
        compare(d.color, "#ff336699")
        compare(d.width, 5)
        compare(d.style, 4)
        compare(d.url, "https://example.org/chart")
        compare(d.transp, data.out.transp)
        compare(d.ray, data.out.ray)
        compare(d.mid, data.out.mid)
        verify(d.same, "identity, anchors and text pass through")
        tryVerify(function () { return !dlg || !dlg.visible })
    }

    // A stored value the list does not offer stays as stored.
    function test_valuesNotOffered_data() {
        return [
            { tag: "pen style 7", type: TnQmlType.DtLine, stored: { style: 7 }, list: "cbStyle",
              field: "style", value: 7 },
            { tag: "rectangle ray on a line", type: TnQmlType.DtLine, stored: { ray: TnQmlType.DtRayTop },
              list: "cbRay", field: "ray", value: TnQmlType.DtRayTop },
            { tag: "unknown visibility", type: TnQmlType.DtRect, stored: { vis: 9 }, list: "cbVis",
              field: "vis", value: 9 },
        ]
    }

    function test_valuesNotOffered(data) {
        open(Object.assign({ type: data.type }, data.stored))
        compare(item(data.list).currentIndex, -1)
        keySequence("Ctrl+Return")
        compare(calls("dtSetupDraw").length, 1)
        compare(fakeCtrl.drawOut()[data.field], data.value)
    }

    // Closing any other way than Apply writes nothing.
    function test_closeWithoutApply_data() {
        return [
            { tag: "Esc", esc: true },
            { tag: "close button", esc: false },
        ]
    }

    function test_closeWithoutApply(data) {
        open({ type: TnQmlType.DtRect, color: "#ff8040", transp: 20 })
        item("csPen").color = "#00ff00"
        item("sbTransp").value = 70
        if (data.esc)
            keyClick(Qt.Key_Escape)
        else
            mouseClick(item("btnClose"))
        tryVerify(function () { return !dlg || !dlg.visible })
        compare(calls("dtSetupDraw"), [])
        const d = fakeCtrl.drawOut()
        compare(d.color, "#ffff8040")
        compare(d.transp, 20)
    }

    // Only an http or https URL with a host is a link; a click on it hands it to the system.
    function test_url_data() {
        return [
            { tag: "https", url: "https://example.org/a", link: true },
            { tag: "http with port and query", url: "http://example.org:8080/p?q=1", link: true },
            { tag: "file", url: "file:///etc/passwd", link: false },
            { tag: "javascript", url: "javascript:x", link: false },
            { tag: "other scheme", url: "foo://x", link: false },
            { tag: "http without host", url: "http://", link: false },
            { tag: "host hidden behind a space", url: "https:// file:///etc/passwd", link: false },
            { tag: "empty", url: "", link: false },
        ]
    }

    function test_url(data) {
        open({ type: TnQmlType.DtLine, url: data.url })
        const cpt = item("cptUrl")
        compare(cpt.text, "Url")
        compare(cpt.font.underline, data.link)
        compare(item("urlArea").cursorShape, data.link ? Qt.PointingHandCursor : Qt.ArrowCursor)
        mouseMove(cpt)
        compare(item("urlArea").containsMouse, data.link)
        tryCompare(item("urlToolTip"), "visible", data.link)
        if (data.link)
            compare(item("urlToolTip").text, data.url)
        mouseClick(cpt)
        compare(urlLog.urls, data.link ? [data.url] : [])
        compare(calls("dtSetupDraw"), [])
    }

    // Typed into the field, a URL turns the caption into a link at once.
    function test_typedUrlUnderlines() {
        open({ type: TnQmlType.DtRect, url: "" })
        const field = item("txtUrl")
        verify(!item("cptUrl").font.underline)
        mouseClick(field)
        verify(field.activeFocus)
        for (const ch of "https://a.io")
            keyClick(ch)
        compare(field.text, "https://a.io")
        verify(item("cptUrl").font.underline)
        mouseClick(item("cptUrl"))
        compare(urlLog.urls, ["https://a.io"])
    }
}
