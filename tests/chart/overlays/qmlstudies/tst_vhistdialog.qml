import QtQuick
import QtTest
import VertHistTypes 1.0

// The vertical histogram dialog over the chart's real list: every editor change writes the
// whole row and reaches the chart at once; choosing rows writes nothing.
StudyCase {
    name: "VHistDialog"
    dialogName: "VHistDialog"

    readonly property var writeOrder: [
        VertHistTypes.StateRole, VertHistTypes.TypeRole, VertHistTypes.PenStyleRole,
        VertHistTypes.LineWidthRole, VertHistTypes.SizeRole, VertHistTypes.SizeTypeRole,
        VertHistTypes.ScaleAreaRole, VertHistTypes.ColorRole, VertHistTypes.ColorBuyRole,
        VertHistTypes.ColorSellRole, VertHistTypes.ColorTextRole
    ]

    function model() { return fakeCtrl.p_vhist }
    function list() { return item("list") }
    function value(row, role) { return model().data(model().index(row, 0), role) }

    function hist(fields) {
        const r = { state: true, hType: 0, isLine: false, penStyle: 1, lineWidth: 1,
                    scaleArea: true, hSize: 20, sizeType: 0, color: "#0000ff",
                    colorBuy: "#008000", colorSell: "#800000", colorText: "#ffffff" }
        for (const k in fields)
            r[k] = fields[k]
        return r
    }

    function setRows(rows) {
        verify(fakeCtrl.setVHist(JSON.stringify(rows.map(hist))))
        fakeCtrl.clearLog()
    }

    function selectRow(row) {
        mouseClick(item("vhistRow" + row, list()))
        compare(list().currentIndex, row)
    }

    function cell(row, name) {
        return item(name, item("vhistRow" + row, list()))
    }

    function test_openingOnTheDefaultRows() {
        open()
        compare(dlg.title, "vertical histogram")
        compare(item("caption").text, "VERTICAL HISTOGRAM")
        compare(dlg.width, Math.trunc(780 * dlg.scale_factor))
        compare(dlg.height, Math.trunc(380 * dlg.scale_factor))
        compare(dlg.modality, Qt.WindowModal)
        compare(list().count, 8)
        compare(list().currentIndex, 0)
        const types = ["Volume", "Delta", "Day Cumulative Delta", "Average Volume", "Weis Wave",
                       "Trades", "Max Trade", "Relative Volume,%"]
        for (let k = 0; k < 8; ++k)
            compare(cell(k, "typeCell").text, types[k])
        compare(cell(0, "lineCell").text, "Off")
        compare(cell(2, "lineCell").text, "On")
        compare(cell(2, "stateCell").text, "Off")
        compare(item("cbType").model.count, 20)
        compare(item("cbType").model.get(11).rname, "Cash")
        compare(item("cbType").model.get(13).rid, VertHistTypes.VtOI)
        compare(item("cbType").currentText, "Volume")
        compare(fakeCtrl.log, [], "opening writes nothing")
    }

    function test_oneChangeWritesTheRowThenTellsTheChart() {
        open()
        selectRow(1)
        compare(fakeCtrl.log, [], "choosing a row writes nothing")
        mouseClick(item("beVisibleScale"))
        const want = writeOrder.map(function (r) { return "set vhist 1 " + r })
        want.push("changed vhist")
        want.push("vHistChanged")
        compare(fakeCtrl.log, want)
        compare(value(1, VertHistTypes.ScaleAreaRole), false)
        compare(cell(1, "scaleCell").text, "Off")
        verify(logOf("set vhist 1 " + VertHistTypes.IsLineRole).length === 0)
    }

    function test_unitSwitch() {
        setRows([{ hSize: 500, sizeType: 1 }])
        open()
        compare(item("sbSize").value, 500)
        compare(fakeCtrl.log, [])
        item("cbSizeType").setVal(VertHistTypes.StPers)
        compare(value(0, VertHistTypes.SizeRole), 80)
        compare(value(0, VertHistTypes.SizeTypeRole), VertHistTypes.StPers)
        compare(cell(0, "sizeCell").text, "80 %")
        item("cbSizeType").setVal(VertHistTypes.StPx)
        compare(value(0, VertHistTypes.SizeRole), 80)
        compare(cell(0, "sizeCell").text, "80 px")
    }

    function test_colorsFollowTheType() {
        setRows([{ hType: 0 }])
        open()
        compare(item("colorVol").visible, true)
        compare(item("colorBuy").visible, false)
        compare(item("colorSell").visible, false)
        compare(cell(0, "colorCell").visible, true)
        item("cbType").setVal(VertHistTypes.VtDelta)
        compare(item("colorVol").visible, false)
        compare(item("colorBuy").visible, true)
        compare(item("colorSell").visible, true)
        compare(cell(0, "colorCell").visible, false)
        compare(cell(0, "buyCell").visible, true)
        compare(cell(0, "sellCell").visible, true)
        compare(value(0, VertHistTypes.ColorRole), "#0000ff")
    }

    function test_lineAndHistogramEditors_data() {
        return [ { tag: "line", line: true }, { tag: "histogram", line: false } ]
    }
    function test_lineAndHistogramEditors(data) {
        setRows([{ isLine: data.line }])
        open()
        compare(item("beIsLine").isEnabled, data.line)
        compare(item("sbLineWidth").visible, data.line)
        compare(item("cbLineStyle").visible, data.line)
        compare(item("colorText").visible, !data.line)
        compare(item("textCpt").visible, !data.line)
        // The line box is read only.
        mouseClick(item("beIsLine"))
        compare(item("beIsLine").isEnabled, data.line)
        compare(fakeCtrl.log, [])
    }

    function test_unknownPenStyleKeepsTheBox() {
        setRows([{ isLine: true, penStyle: 3 }, { isLine: true, penStyle: 9 }])
        open()
        compare(item("cbLineStyle").currentText, "Dot")
        selectRow(1)
        compare(item("cbLineStyle").currentText, "Dot")
        item("sbLineWidth").increase()
        compare(value(1, VertHistTypes.PenStyleRole), 3)
        compare(value(1, VertHistTypes.LineWidthRole), 2)
    }

    function test_hidingTellsTheChart_data() {
        return [ { tag: "unchanged", edit: false, calls: 1 }, { tag: "edited", edit: true, calls: 2 } ]
    }
    function test_hidingTellsTheChart(data) {
        open()
        if (data.edit)
            mouseClick(item("beState"))
        closeDialog()
        compare(logOf("vHistChanged").length, data.calls)
        compare(fakeCtrl.log[fakeCtrl.log.length - 1], "vHistChanged")
    }
}
