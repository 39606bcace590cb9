import QtQuick
import QtTest
import GridTypes 1.0

// The grid dialog over the chart's real grid list: the form fills from the chosen row, New
// and Edit write the fields of the chosen type, Delete asks first, and hiding the dialog
// always asks the chart to sort and repaint.
StudyCase {
    name: "GridDialog"
    dialogName: "GridDialog"

    function model() { return fakeCtrl.p_grid }
    function list() { return item("list") }
    function value(row, role) { return model().data(model().index(row, 0), role) }

    function grid(fields) {
        const r = { state: true, gridType: 0, val: 3600, priceStart: "0", isLine: true,
                    penStyle: 2, color1: "#0000ff", color2: "#000000", tFrom: "00:00",
                    tTo: "00:00" }
        for (const k in fields)
            r[k] = fields[k]
        return r
    }

    function setRows(rows) {
        verify(fakeCtrl.setGrid(JSON.stringify(rows.map(grid))))
        fakeCtrl.clearLog()
    }

    function selectRow(row) {
        mouseClick(item("gridRow" + row, list()))
        compare(list().currentIndex, row)
    }

    function cell(row, name) {
        return item(name, item("gridRow" + row, list()))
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

    function test_opening() {
        setRows([{}])
        open()
        compare(dlg.title, "grid")
        compare(item("caption").text, "GRID")
        compare(dlg.width, Math.trunc(850 * dlg.scale_factor))
        compare(dlg.height, Math.trunc(400 * dlg.scale_factor))
        compare(dlg.modality, Qt.WindowModal)
        const close = item("btnCloseBottom")
        compare(close.x + close.width, item("itemContent").width - 1)
        compare(list().currentIndex, -1)
        compare(item("beState").isEnabled, true)
        compare(item("cbType").currentText, "Time")
        compare(item("cbTF").currentText, "Session")
        compare(item("cbTF").visible, true)
        compare(item("sbVal").visible, false)
        compare(item("timeFrom").visible, false)
        compare(item("sbVal").value, 2)
        compare(item("dfStartPrice").text, "0")
        compare(item("beIsLine").isEnabled, true)
        compare(item("cbLineStyle").currentText, "Dash")
        verify(Qt.colorEqual(item("color1").color, "blue"))
        verify(Qt.colorEqual(item("color2").color, "black"))
        compare(item("color2").visible, false)
        compare(fakeCtrl.log, [])
    }

    function test_timeFrames() {
        open()
        const m = item("cbTF").model
        compare(m.count, 31)
        const texts = []
        for (let k = 0; k < m.count; ++k)
            texts.push(m.get(k).rname)
        for (const t of ["S5", "M90", "M100", "H2", "Session", "ASIA-EU-US", "Day", "Quarter"])
            verify(texts.indexOf(t) >= 0, t)
        compare(texts[0], "S5")
        compare(texts[30], "Year")
        compare(m.get(26).rid, -2)
        compare(item("cbLineStyle").model.count, 5)
    }

    function test_newAtTheLimit_data() {
        return [ { tag: "19 rows", count: 19, after: 20, info: "" },
                 { tag: "20 rows", count: 20, after: 20, info: "Limit 20 rows" } ]
    }
    function test_newAtTheLimit(data) {
        const rows = []
        for (let k = 0; k < data.count; ++k)
            rows.push({ val: 60 * (k + 1) })
        setRows(rows)
        open()
        item("cbTF").setVal(7200)
        click("bNew")
        compare(model().rowCount(), data.after)
        compare(infoText(), data.info)
        if (data.info === "") {
            compare(list().currentIndex, 0)
            compare(value(0, GridTypes.ValueRole), 7200)
            compare(cell(0, "valueCell").text, "H2")
        }
    }

    // A Time row stores its time frame; the price and the zone keep the new row's defaults.
    function test_newTimeRow() {
        open()
        click("bNew")
        // The list also announces the Value column's text with each write.
        const wrote = logOf("set grid 0 ").map(function (e) { return Number(e.split(" ")[3]) })
                .filter(function (r) { return r !== GridTypes.TextValueRole })
        compare(wrote, [GridTypes.StateRole, GridTypes.TypeRole, GridTypes.ValueRole,
                        GridTypes.IsLineRole, GridTypes.PenStyleRole, GridTypes.Color1Role,
                        GridTypes.Color2Role])
        compare(value(0, GridTypes.ValueRole), 86460)
        compare(value(0, GridTypes.PriceStartRole), "0")
        compare(value(0, GridTypes.TimeFromRole), "00:00")
        compare(value(0, GridTypes.TimeToRole), "00:00")
        compare(cell(0, "valueCell").text, "Session")
    }

    function test_newPriceRow() {
        open()
        item("cbType").setVal(GridTypes.GtPrice)
        item("sbVal").value = 250
        item("dfStartPrice").text = "4500.25"
        click("bNew")
        compare(value(0, GridTypes.TypeRole), GridTypes.GtPrice)
        compare(value(0, GridTypes.ValueRole), 250)
        compare(value(0, GridTypes.PriceStartRole), Number(4500.25).toLocaleString(Qt.locale(), 'f', 2))
        compare(cell(0, "valueCell").text, "250 pips")
        verify(logOf("set grid 0 " + GridTypes.TimeFromRole).length === 0)
    }

    function test_formWritesOnlyOnNewOrEdit() {
        setRows([{ val: 3600 }])
        open()
        selectRow(0)
        item("cbTF").setVal(900)
        mouseClick(item("beState"))
        item("cbType").setVal(GridTypes.GtZoneTime)
        item("cbType").setVal(GridTypes.GtTime)
        compare(fakeCtrl.log, [])
        compare(value(0, GridTypes.ValueRole), 3600)
        keyClick(Qt.Key_Q, Qt.ControlModifier)
        compare(value(0, GridTypes.ValueRole), 900)
        compare(value(0, GridTypes.StateRole), false)
        compare(logOf("changed grid"), ["changed grid"])
        compare(cell(0, "stateCell").text, "Off")
    }

    function test_editNeedsACurrentRow() {
        setRows([{ val: 3600 }])
        open()
        click("bEdit")
        click("bDelete")
        verify(!question())
        compare(fakeCtrl.log, [])
    }

    function test_deleteAsks_data() {
        return [ { tag: "yes", yes: true, rows: 1 }, { tag: "no", yes: false, rows: 2 } ]
    }
    function test_deleteAsks(data) {
        setRows([{ gridType: 2, val: 40, priceStart: "100" }, { val: 60 }])
        open()
        selectRow(0)
        selectRow(1)
        click("bDelete")
        const q = question()
        compare(item("message", q).text, "Are you sure you want to delete current row?")
        compare(q.captionText, "confirmation")
        compare(q.defaultChoise, false)
        compare(item("btnNo", q).focus, true)
        answer(data.yes)
        compare(model().rowCount(), data.rows)
        compare(list().currentIndex, data.yes ? -1 : 1)
        // The form keeps the deleted row's values.
        compare(item("cbType").currentText, "Price")
        compare(item("sbVal").value, 40)
        compare(item("dfStartPrice").text, "100")
    }

    function test_typeSwitchOnRowChoice() {
        setRows([{ gridType: 0, val: 300 }, { gridType: 2, val: 8, priceStart: "12.5" },
                 { gridType: 1, tFrom: "09:30", tTo: "16:15" }])
        open()
        // Rows come sorted: Time, Time Zone, then Price.
        compare(cell(2, "typeCell").text, "Price")
        selectRow(0)
        compare(item("cbTF").visible, true)
        compare(item("cbTF").currentText, "M5")
        selectRow(2)
        compare(item("cbTF").visible, false)
        compare(item("cbTFCpt").visible, false)
        compare(item("sbVal").visible, true)
        compare(item("sbValCpt").visible, true)
        compare(item("dfStartPrice").visible, true)
        compare(item("sbVal").value, 8)
        compare(item("dfStartPrice").text, "12.5")
        selectRow(1)
        compare(item("timeFrom").visible, true)
        compare(item("timeCpt").visible, true)
        compare(item("sbVal").visible, false)
        compare(item("timeFrom").text, "09:30")
        compare(item("timeTo").text, "16:15")
        compare(cell(1, "valueCell").text, "09:30 - 16:15")
        compare(fakeCtrl.log, [])
    }

    function test_colorCells() {
        setRows([{ isLine: true, penStyle: 2, color1: "#ff0000" },
                 { isLine: false, color1: "#00ff00", color2: "transparent", val: 7200 }])
        open()
        // Area rows sort before line rows.
        compare(cell(0, "lineCell").text, "Off")
        compare(cell(0, "styleCell").visible, false)
        compare(cell(0, "color1Cell").visible, true)
        compare(cell(0, "color2Cell").visible, true)
        compare(item("transparentWord", cell(0, "color2Cell")).visible, true)
        compare(cell(1, "lineCell").text, "On")
        compare(cell(1, "styleCell").visible, true)
        compare(cell(1, "styleCell").text, "dash")
        compare(cell(1, "color2Cell").visible, false)
        selectRow(0)
        compare(item("cbLineStyle").visible, false)
        compare(item("color2").visible, true)
    }

    function test_hidingSorts_data() {
        return [ { tag: "unchanged", act: false }, { tag: "after New", act: true } ]
    }
    function test_hidingSorts(data) {
        setRows([{ gridType: 2, val: 10 }])
        open()
        if (data.act) {
            click("bNew")
            compare(cell(0, "typeCell").text, "Time")
        }
        closeDialog()
        compare(logOf("sortGrid"), ["sortGrid"])
        compare(fakeCtrl.log[fakeCtrl.log.length - 1], "sortGrid")
    }

    // New puts the row on top; the next opening shows the rows in the list's order.
    function test_newRowSortedWhenHidden() {
        setRows([{ gridType: 0, val: 300 }])
        open()
        item("cbType").setVal(GridTypes.GtPrice)
        item("sbVal").value = 20
        click("bNew")
        compare(cell(0, "typeCell").text, "Price")
        closeDialog()
        open()
        compare(cell(0, "typeCell").text, "Time")
        compare(cell(1, "typeCell").text, "Price")
    }
}
