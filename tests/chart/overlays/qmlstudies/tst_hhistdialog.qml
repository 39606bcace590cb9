import QtQuick
import QtTest
import HorzHistTypes 1.0

// The horizontal histogram dialog over the chart's real list: loading rows writes nothing,
// every edit writes the whole row at once, the chart rebuilds once after a changed dialog.
StudyCase {
    name: "HHistDialog"
    dialogName: "HHistDialog"

    // The roles in the order one row is written.
    readonly property var writeOrder: [
        HorzHistTypes.StateRole, HorzHistTypes.TypeRole, HorzHistTypes.TfRole,
        HorzHistTypes.TfLastMinRole, HorzHistTypes.SizeRole, HorzHistTypes.SizeTypeRole,
        HorzHistTypes.SelfAreaRole, HorzHistTypes.HighLowLineRole, HorzHistTypes.ColorRole,
        HorzHistTypes.ColorBuyRole, HorzHistTypes.ColorSellRole, HorzHistTypes.ColorTextRole,
        HorzHistTypes.MaxVolRayRole, HorzHistTypes.MaxVolOnlyRole, HorzHistTypes.MaxVolColorRole,
        HorzHistTypes.MaxVolLabel, HorzHistTypes.MaxVolWidth, HorzHistTypes.PocLevel,
        HorzHistTypes.TpoSizeRole, HorzHistTypes.TpoColorRole, HorzHistTypes.TpoOutColorRole,
        HorzHistTypes.TpoRayRole, HorzHistTypes.Tpo2SizeRole, HorzHistTypes.Tpo2ColorRole
    ]

    function model() { return fakeCtrl.p_hhist }
    function list() { return item("list") }
    function value(row, role) { return model().data(model().index(row, 0), role) }

    // Rows as the settings hold them; the rest of the ten are the list's padding.
    function setRows(rows) {
        const full = rows.map(function (fields) {
            const r = { state: true, vType: 0, tf: 0, tfLastMin: 10, selfArea: false, hSize: 20,
                        sizeType: 0, hlLine: false, color: "#0000ff", colorBuy: "#008000",
                        colorSell: "#800000", colorText: "#ffffff", mvRay: false, mvOnly: false,
                        colorMV: "#ff0000", mvLabel: false, mvWidth: 1, pocLevel: 1,
                        tpoSize: 0, tpoRay: false, colorTPO: "#808080", colorOutTPO: "#0000ff",
                        tpo2Size: 0, colorTPO2: "#ffff00" }
            for (const k in fields)
                r[k] = fields[k]
            return r
        })
        verify(fakeCtrl.setHHist(JSON.stringify(full)))
        fakeCtrl.clearLog()
    }

    function cell(row, name) {
        return item(name, item("hhistRow" + row, list()))
    }

    function selectRow(row) {
        mouseClick(item("hhistRow" + row, list()))
        compare(list().currentIndex, row)
    }

    function test_opening() {
        setRows([{ vType: 0, tf: 3, hSize: 35, selfArea: true, mvOnly: true, tpoSize: 70 }])
        open()
        compare(dlg.title, "horizontal histogram")
        compare(item("caption").text, "HORIZONTAL HISTOGRAM")
        compare(dlg.width, Math.trunc(890 * dlg.scale_factor))
        compare(dlg.height, Math.trunc(440 * dlg.scale_factor))
        compare(dlg.maximumWidth, dlg.width)
        compare(dlg.minimumHeight, dlg.height)
        compare(dlg.modality, Qt.WindowModal)
        compare(host.dialogRunCount, 1)
        const close = item("btnCloseBottom")
        compare(close.x + close.width, item("itemContent").width - 1)
        compare(close.leftBorder, true)
        compare(list().count, 10)
        compare(list().currentIndex, 0)
        compare(item("cbType").currentText, "Volume")
        compare(item("cbTf").currentText, "Week")
        compare(item("sbSize").value, 35)
        compare(item("beArea").isEnabled, true)
        compare(item("beMVonly").isEnabled, true)
        compare(item("sbTPO").value, 70)
        compare(item("cbType").model.count, 7)
        compare(item("cbTf").model.count, 11)
        compare(item("cbTf").model.get(5).rname, "Last Last Week")
        compare(item("cbTf").model.get(10).rname, "Last, min")
        compare(fakeCtrl.log, [], "loading row 0 writes nothing")
        closeDialog()
        compare(fakeCtrl.log, [])
    }

    function test_selectingRowsWritesNothing() {
        setRows([{ vType: 0 }, { vType: 1, tf: 4, colorBuy: "#00ff00" }, { vType: 6, tf: 3 }])
        open()
        selectRow(1)
        compare(item("cbType").currentText, "Delta")
        compare(item("cbTf").currentText, "Last Week")
        verify(Qt.colorEqual(item("colorBuy").color, "#00ff00"))
        compare(item("colorBuy").visible, true)
        compare(item("colorVol").visible, false)
        // A stored Classic row over Week: the period shows as stored, disabled.
        selectRow(2)
        compare(item("cbType").currentText, "Classic")
        compare(item("cbTf").currentText, "Week")
        compare(item("cbTf").enabled, false)
        keyClick(Qt.Key_Up)
        compare(list().currentIndex, 1)
        compare(fakeCtrl.log, [])
        compare(value(2, HorzHistTypes.TfRole), HorzHistTypes.VtfWeek)
        closeDialog()
        compare(fakeCtrl.log, [])
    }

    function test_oneEditWritesTheWholeRow() {
        setRows([{ vType: 0 }, { vType: 0, hSize: 44 }])
        open()
        selectRow(1)
        mouseClick(item("beState"))
        const want = writeOrder.map(function (r) { return "set hhist 1 " + r })
        want.push("changed hhist")
        compare(fakeCtrl.log, want)
        compare(value(1, HorzHistTypes.StateRole), false)
        compare(value(1, HorzHistTypes.SizeRole), 44)
        compare(cell(1, "stateCell").text, "Off")
    }

    function test_threeEditsOneRebuild() {
        setRows([{ vType: 0, tf: 0, state: false }])
        open()
        mouseClick(item("beState"))
        item("cbTf").setVal(HorzHistTypes.VtfWeek)
        item("colorMV").color = "#123456"
        item("colorMV").selected(item("colorMV").color)
        compare(value(0, HorzHistTypes.StateRole), true)
        compare(value(0, HorzHistTypes.TfRole), HorzHistTypes.VtfWeek)
        compare(value(0, HorzHistTypes.MaxVolColorRole), "#123456")
        compare(cell(0, "tfCell").text, "Week")
        compare(logOf("changed").length, 3)
        compare(logOf("hHistChanged"), [], "no rebuild while the dialog is open")
        closeDialog()
        compare(logOf("hHistChanged"), ["hHistChanged"])
        compare(fakeCtrl.log[fakeCtrl.log.length - 1], "hHistChanged")
    }

    function test_typeWithoutPeriod_data() {
        return [
            { tag: "Option OI", type: HorzHistTypes.VtOptOI },
            { tag: "Hidden Ticks", type: HorzHistTypes.VtHiddenTicks },
            { tag: "Classic", type: HorzHistTypes.TnClassic },
        ]
    }
    function test_typeWithoutPeriod(data) {
        setRows([{ vType: 0, tf: 3 }])
        open()
        item("cbType").setVal(data.type)
        compare(item("cbTf").enabled, false)
        compare(item("cbTf").currentText, "All")
        compare(value(0, HorzHistTypes.TypeRole), data.type)
        compare(value(0, HorzHistTypes.TfRole), 0)
        item("cbType").setVal(HorzHistTypes.VtVol)
        compare(item("cbTf").enabled, true)
        compare(item("cbTf").currentText, "All")
        compare(value(0, HorzHistTypes.TfRole), 0)
    }

    function test_editorsByType_data() {
        return [
            { tag: "Volume", type: 0, shown: ["colorVol", "colorText", "beMVonly", "colorMV",
              "beMVray", "beMVlabel", "sbRayWidth", "sbPocLevel", "beHighLowLine", "sbTPO",
              "colorTPO", "colorOutTPO", "beTpoRay", "sbTPO2", "colorTPO2"] },
            { tag: "Delta", type: 1, shown: ["colorBuy", "colorSell", "colorText"] },
            { tag: "Trades", type: 2, shown: ["colorVol", "colorText", "colorMV"] },
            { tag: "Option OI", type: 4, shown: ["colorBuy", "colorSell", "colorText"] },
            { tag: "Classic", type: 6, shown: ["sbTPO", "colorTPO", "sbTPO2", "colorTPO2"] },
        ]
    }
    function test_editorsByType(data) {
        setRows([{ vType: data.type }])
        open()
        const all = ["colorVol", "colorBuy", "colorSell", "colorText", "beMVonly", "colorMV",
                     "beMVray", "beMVlabel", "sbRayWidth", "sbPocLevel", "beHighLowLine",
                     "sbTPO", "colorTPO", "colorOutTPO", "beTpoRay", "sbTPO2", "colorTPO2"]
        for (const name of all)
            compare(item(name).visible, data.shown.indexOf(name) >= 0, name)
        for (const name of ["beState", "cbType", "cbTf", "sbSize", "cbSizeType", "beArea"])
            compare(item(name).visible, true, name)
    }

    function test_minutesOnlyForLastMin() {
        setRows([{ tf: 8, tfLastMin: 90 }, { tf: 1, tfLastMin: 45 }])
        open()
        compare(item("sbTfLastMin").visible, true)
        compare(item("sbTfLastMin").value, 90)
        selectRow(1)
        compare(item("sbTfLastMin").visible, false)
        compare(item("sbTfLastMin").value, 45)
        mouseClick(item("beArea"))
        compare(value(1, HorzHistTypes.TfLastMinRole), 45)
    }

    function test_unitSwitchClampsTheSize() {
        setRows([{ hSize: 300, sizeType: 1 }])
        open()
        compare(item("sbSize").value, 300)
        compare(item("sbSize").to, 1000)
        compare(fakeCtrl.log, [])
        item("cbSizeType").setVal(HorzHistTypes.StPers)
        compare(item("sbSize").to, 80)
        compare(value(0, HorzHistTypes.SizeRole), 80)
        compare(value(0, HorzHistTypes.SizeTypeRole), HorzHistTypes.StPers)
        compare(cell(0, "sizeCell").text, "80 %")
    }

    function test_sizeBounds_data() {
        return [
            { tag: "below 5", unit: 0, typed: "3", want: 20 },
            { tag: "above 80 in %", unit: 0, typed: "95", want: 20 },
            { tag: "80 in %", unit: 0, typed: "80", want: 80 },
            { tag: "above 1000 in px", unit: 1, typed: "1500", want: 20 },
            { tag: "1000 in px", unit: 1, typed: "1000", want: 1000 },
        ]
    }
    function test_sizeBounds(data) {
        setRows([{ hSize: 20, sizeType: data.unit }])
        open()
        compare(item("sbSize").from, 5)
        compare(item("sbSize").to, data.unit === 0 ? 80 : 1000)
        typeInto("sbSize", data.typed)
        keyClick(Qt.Key_Return)
        compare(value(0, HorzHistTypes.SizeRole), data.want)
        const v = value(0, HorzHistTypes.SizeRole)
        verify(v >= 5 && v <= (data.unit === 0 ? 80 : 1000))
    }

    // A number typed and not confirmed is written before the change test.
    function test_typedSizeCommittedOnClose_data() {
        return [ { tag: "Close", esc: false }, { tag: "Esc", esc: true } ]
    }
    function test_typedSizeCommittedOnClose(data) {
        setRows([{ hSize: 20 }])
        open()
        typeInto("sbSize", "33")
        compare(value(0, HorzHistTypes.SizeRole), 20)
        if (data.esc) {
            keyClick(Qt.Key_Escape)
            compare(dlg.visible, false)
        } else {
            closeDialog()
        }
        compare(value(0, HorzHistTypes.SizeRole), 33)
        compare(logOf("hHistChanged"), ["hHistChanged"])
    }

    function test_listCells() {
        setRows([{ vType: 0, hSize: 25, mvOnly: true, mvRay: false, selfArea: true },
                 { vType: 1, hSize: 300, sizeType: 1, mvOnly: true, mvRay: true },
                 { vType: 4 }, { vType: 6, color: "#654321" }, { vType: 2 }])
        open()
        compare(cell(0, "typeCell").text, "Volume")
        compare(cell(0, "tfCell").text, "All")
        compare(cell(0, "sizeCell").text, "25 %")
        compare(cell(0, "areaCell").text, "On")
        compare(cell(0, "mvOnlyCell").text, "On")
        compare(cell(0, "mvRayCell").text, "Off")
        compare(cell(1, "sizeCell").text, "300 px")
        compare(cell(1, "mvOnlyCell").text, "-")
        compare(cell(1, "mvRayCell").text, "-")
        compare(cell(4, "mvRayCell").text, "-")
        for (const row of [1, 2]) {
            compare(cell(row, "colorCell").visible, false)
            compare(cell(row, "buyCell").visible, true)
            compare(cell(row, "sellCell").visible, true)
            compare(cell(row, "buyCell").width, cell(row, "colorCell").width / 2)
        }
        for (const row of [0, 3, 4]) {
            compare(cell(row, "colorCell").visible, true)
            compare(cell(row, "buyCell").visible, false)
        }
    }

    function test_transparentTextColor() {
        setRows([{ colorText: "transparent", color: "transparent" }])
        open()
        verify(Qt.colorEqual(item("colorText").color, "transparent"))
        compare(item("colorText").visibleTransparent, true)
        compare(item("colorVol").visibleTransparent, false)
        compare(item("transparentWord", cell(0, "colorCell")).visible, true)
        // Written back, the text colour stays transparent.
        mouseClick(item("beArea"))
        compare(value(0, HorzHistTypes.ColorTextRole), "transparent")
    }

    // A stored value the combos do not offer is kept by the next edit, not replaced by the
    // previous row's choice.
    function test_unofferedValuesStay_data() {
        return [
            { tag: "type", fields: { vType: 9 }, role: HorzHistTypes.TypeRole, combo: "cbType", want: 9 },
            { tag: "period", fields: { tf: 14 }, role: HorzHistTypes.TfRole, combo: "cbTf", want: 14 },
            { tag: "unit", fields: { sizeType: 5, hSize: 50 }, role: HorzHistTypes.SizeTypeRole,
              combo: "cbSizeType", want: 5 },
        ]
    }
    function test_unofferedValuesStay(data) {
        setRows([{ vType: 0, tf: 3, sizeType: 1 }, data.fields])
        open()
        selectRow(1)
        compare(item(data.combo).currentIndex, -1)
        compare(item(data.combo).currentText, "")
        item("colorText").color = "#abcdef"
        item("colorText").selected(item("colorText").color)
        compare(value(1, HorzHistTypes.ColorTextRole), "#abcdef")
        compare(value(1, data.role), data.want)
    }

    function test_reopenStartsOnRowZero() {
        setRows([{ vType: 0 }, { vType: 1 }, { vType: 2 }])
        open()
        selectRow(2)
        closeDialog()
        open()
        compare(list().currentIndex, 0)
        compare(item("cbType").currentText, "Volume")
    }
}
