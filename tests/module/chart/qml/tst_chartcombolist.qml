import QtQuick
import QtQuick.Window
import QtTest
import TnStyle 1.0

// The multi-chart rows over the plot and their dialog, on the real row model of a
// recording controller.
TestCase {
    id: testCase
    name: "ChartComboList"
    when: windowShown

    property var win: null
    property var dlg: null

    readonly property string rowsJson: JSON.stringify([
        { date: "10/12/2026", state: 1, color: "#ff8000" },
        { date: "09/12/2026", state: 0, color: "#00ffff" },
        { state: 1, color: "#ff00ff" }
    ])
    readonly property var rowTexts: ["10/12/26 Thu", "09/12/26 Wed", ""]

    function open() {
        const component = Qt.createComponent("qrc:/qml/module/Chart.qml")
        verify(component.status === Component.Ready, component.errorString())
        const w = component.createObject(null, { objectName: "Chart_1" })
        verify(w)
        w.width = 1100
        w.height = 800
        waitForRendering(w.contentItem)
        return w
    }

    function ctl(name) {
        const c = findChild(win, name)
        verify(c, name)
        return c
    }

    function calls(prefix) {
        return tndata.chart.calls.filter(function (c) { return c.startsWith(prefix) })
    }

    function model() {
        return tndata.chart.p_comboList
    }

    function roleValue(row, roleName) {
        const roles = { state_role: 257, date_role: 258, date_str_role: 259, color_role: 260 }
        return model().data(model().index(row, 0), roles[roleName])
    }

    function comboList() {
        const loader = ctl("loaderComboList")
        tryVerify(function () { return loader.item !== null }, 2000, "combo list")
        return loader.item
    }

    function listRow(view, i) {
        verify(view)
        tryVerify(function () { return view.itemAtIndex(i) !== null }, 2000, "row " + i)
        return view.itemAtIndex(i)
    }

    function cell(r, name) {
        const c = findChild(r, name)
        verify(c, name)
        return c
    }

    // Opened as the controller opens it, through the window.
    function openDialog() {
        win.runDialog("qrc:/qml/dialog/ComboListDialog.qml")
        const d = findChild(win, "ComboListDialog")
        verify(d, "dialog opened")
        waitForRendering(d.contentItem)
        return d
    }

    // Hides the dialog one way and waits until its hiding has run.
    function closeDialog(how) {
        let hidden = false
        dlg.visibleChanged.connect(function () { hidden = !dlg.visible })
        if (how === "button") {
            mouseClick(findChild(dlg, "btnClose"))
        } else if (how === "list") {
            mouseClick(findChild(dlg, "btnCloseList"))
        } else {
            dlg.requestActivate()
            tryVerify(function () { return dlg.active }, 1000)
            if (how === "esc")
                keyClick(Qt.Key_Escape)
            else
                keyClick(Qt.Key_Return, Qt.ControlModifier)
        }
        tryVerify(function () { return hidden }, 2000, "dialog hidden")
    }

    function init() {
        tndata.reset()
        tndata.chart.setComboRows(rowsJson, rowTexts)
        win = open()
        tndata.chart.clearCalls()
    }

    function cleanup() {
        dlg = null
        if (win)
            win.destroy()
        win = null
        wait(0)
    }

    function test_listRows() {
        mouseClick(ctl("btnCombo"))
        const doc = comboList()
        const s = win.scale_factor_soft
        const view = findChild(doc, "listCombo")
        const on = listRow(view, 0)
        const off = listRow(view, 1)
        const unset = listRow(view, 2)
        // 98 points wide, or as wide as the longest date needs.
        const widest = Math.max(cell(on, "cellDate").implicitWidth, cell(off, "cellDate").implicitWidth,
                                cell(unset, "cellDate").implicitWidth)
        compare(doc.width, 28 * s + Math.max(70 * s, widest) + 2)
        // As high as the rows and a pixel above and below.
        compare(doc.height, 3 * on.height + 2)
        compare(on.height, cell(on, "cellState").implicitHeight)
        compare(cell(on, "cellState").text, "On")
        verify(Qt.colorEqual(cell(on, "cellState").color, TnStyle.colorLime))
        compare(cell(on, "cellDate").text, "10/12/26 Thu")
        verify(Qt.colorEqual(cell(on, "cellDate").color, "#ff8000"))
        compare(cell(off, "cellState").text, "Off")
        verify(Qt.colorEqual(cell(off, "cellState").color, "red"))
        verify(Qt.colorEqual(cell(off, "cellDate").color, "gray"))
        compare(cell(unset, "cellDate").text, "not set")
        compare(cell(on, "cellDate").truncated, false)
        verify(Qt.colorEqual(cell(unset, "cellDate").color, "#ff00ff"))
        // The rows follow the model at once.
        verify(model().setData(model().index(1, 0), true, 257))
        compare(cell(off, "cellState").text, "On")
        verify(Qt.colorEqual(cell(off, "cellDate").color, "#00ffff"))
    }

    function test_listClicks() {
        mouseClick(ctl("btnCombo"))
        const view = findChild(comboList(), "listCombo")
        tndata.chart.clearCalls()
        mouseClick(cell(listRow(view, 1), "cellState"))
        compare(calls("changeComboState"), ["changeComboState(1)"])
        mouseClick(cell(listRow(view, 0), "cellDate"))
        compare(calls("editComboList"), ["editComboList()"])
        compare(calls("changeComboState"), ["changeComboState(1)"])
    }

    function luminance(c) {
        function lin(v) { return v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4) }
        return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b)
    }
    function contrast(a, b) {
        const la = luminance(a)
        const lb = luminance(b)
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
    }

    // A day's date in its own colour where it stands out from the plot's background, the
    // same hue lightened where it would not.
    function test_dateReadsOnTheBackground_data() {
        return [
            { tag: "orange stays", color: "#ff8000", kept: true },
            { tag: "light gray stays", color: "#c0c0c0", kept: true },
            { tag: "dark red lifted", color: "#800000", kept: false },
            { tag: "dark green lifted", color: "#004000", kept: false },
            { tag: "dark gray lifted", color: "#303030", kept: false },
            { tag: "navy lifted", color: "#000060", kept: false }
        ]
    }
    function test_dateReadsOnTheBackground(data) {
        tndata.chart.setComboRows(JSON.stringify([{ date: "10/12/2026", state: 1, color: data.color },
                                                  { date: "09/12/2026", state: 0, color: data.color }]),
                                  ["10/12/26 Thu", "09/12/26 Wed"])
        win.updateTradingProperty()
        // The plot's background as the settings give it.
        const settings = tndata.chart.p_Settings
        const backs = [Qt.color(settings.getColorStr("Background1Color")),
                       Qt.color(settings.getColorStr("Background2Color"))]
        verify(Qt.colorEqual(backs[1], "#000084"))
        mouseClick(ctl("btnCombo"))
        const view = findChild(comboList(), "listCombo")
        const date = cell(listRow(view, 0), "cellDate")
        const shown = date.color
        const own = Qt.color(data.color)
        compare(Qt.colorEqual(shown, own), data.kept)
        for (const back of backs)
            verify(contrast(shown, back) >= 3, "contrast " + contrast(shown, back))
        // Still the day's hue.
        if (!data.kept && own.hslSaturation > 0)
            verify(Math.abs(shown.hslHue - own.hslHue) < 0.02, shown + " from " + own)
        // A row switched off stays gray.
        verify(Qt.colorEqual(cell(listRow(view, 1), "cellDate").color, "gray"))
    }

    // A long date text widens the list instead of being cut.
    function test_longDateWidens() {
        tndata.chart.setComboRows(JSON.stringify([{ date: "10/12/2026", state: 1 }]),
                                  ["Wednesday 10 December 2026"])
        mouseClick(ctl("btnCombo"))
        const doc = comboList()
        const date = cell(listRow(findChild(doc, "listCombo"), 0), "cellDate")
        verify(doc.width > 98 * win.scale_factor_soft + 2)
        compare(date.truncated, false)
    }

    // A row without a colour of its own (saved without one, or past the controller's colour
    // list) takes the lists' text colour, readable on the plot like any row's.
    function test_rowWithoutColour_data() {
        return [
            { tag: "no colour, dark plot", row: { date: "10/12/2026", state: 1 }, back: "black" },
            { tag: "empty colour, dark plot", row: { date: "10/12/2026", state: 1, color: "" },
              back: "black" },
            { tag: "no colour, light plot", row: { date: "10/12/2026", state: 1 }, back: "white" }
        ]
    }

    function test_rowWithoutColour(data) {
        win.lChartBack1 = data.back
        win.lChartBack2 = data.back
        tndata.chart.setComboRows(JSON.stringify([data.row]), ["10/12/26 Thu"])
        compare(roleValue(0, "color_role"), "invalid")
        mouseClick(ctl("btnCombo"))
        const doc = comboList()
        const date = cell(listRow(findChild(doc, "listCombo"), 0), "cellDate")
        verify(Qt.colorEqual(doc.textColor, TnStyle.colorTextOrange))
        verify(doc.backContrast(date.color) >= 3, date.color)
        compare(Math.round(date.color.hslHue * 360), Math.round(doc.textColor.hslHue * 360))
        if (data.back === "black")
            verify(Qt.colorEqual(date.color, doc.textColor), date.color)
    }

    function test_listGrowsWithTheRows() {
        mouseClick(ctl("btnCombo"))
        const doc = comboList()
        const view = findChild(doc, "listCombo")
        const h = listRow(view, 0).height
        tndata.chart.setComboRows(JSON.stringify([{ state: 1 }]), [""])
        compare(model().rowCount, 1)
        tryCompare(doc, "height", h + 2)
    }

    // Twelve dates in the dialog: every row shown is whole above the buttons, at rest and
    // scrolled to the end.
    function test_dialogRowsWhole() {
        const rows = []
        const texts = []
        for (let i = 0; i < 12; ++i) {
            rows.push({ date: (10 + i) + "/11/2026", state: 1, color: "#ff8000" })
            texts.push("")
        }
        tndata.chart.setComboRows(JSON.stringify(rows), texts)
        dlg = openDialog()
        const view = findChild(dlg, "listCombo")
        listRow(view, 0)
        verify(view.contentHeight > view.height, "the list scrolls")
        // As many rows as fit: less than a row's room is left under the list.
        const rowHeight = view.itemAtIndex(0).height
        verify(view.parent.height - view.height < rowHeight,
               view.height + " of " + view.parent.height + " in rows of " + rowHeight)
        const auto = findChild(dlg, "btnAutoRange")
        verify(view.mapToItem(dlg.contentItem, 0, view.height).y
               <= auto.mapToItem(dlg.contentItem, 0, 0).y + 0.5, "the list ends above the buttons")
        for (const end of [false, true]) {
            if (end) {
                view.positionViewAtEnd()
                tryVerify(function () { return view.atYEnd })
            }
            let shown = 0
            for (let i = 0; i < view.count; ++i) {
                const r = view.itemAtIndex(i)
                if (!r)
                    continue
                const top = r.y - view.contentY
                const bottom = top + r.height
                if (bottom <= 0.5 || top >= view.height - 0.5)
                    continue
                ++shown
                if (end && i < view.count - 1)
                    continue
                verify(top >= -0.5 && bottom <= view.height + 0.5,
                       "row " + i + " from " + top + " to " + bottom + " in " + view.height)
            }
            verify(shown > 0)
        }
    }

    function test_dialogCloses_data() {
        return [
            { tag: "no edit", edit: "", close: "button", calls: [] },
            { tag: "Auto Range only", edit: "auto", close: "button", calls: [] },
            { tag: "colour only", edit: "color", close: "button", calls: ["comboChangeDate(false,true)"] },
            { tag: "date chosen", edit: "date", close: "button", calls: ["comboChangeDate(true,false)"] },
            { tag: "date cleared", edit: "clear", close: "button", calls: ["comboChangeDate(true,false)"] },
            { tag: "edit then Auto Range", edit: "color,auto", close: "button", calls: [] },
            { tag: "Esc after edits", edit: "color,date", close: "esc", calls: ["comboChangeDate(true,true)"] },
            { tag: "Ctrl+Return", edit: "date", close: "ctrlreturn", calls: ["comboChangeDate(true,false)"] },
            { tag: "Esc after a cleared date", edit: "clear", close: "esc", calls: ["comboChangeDate(true,false)"] },
            { tag: "Close button of the list", edit: "color", close: "list", calls: ["comboChangeDate(false,true)"] },
        ]
    }

    function test_dialogCloses(data) {
        dlg = openDialog()
        compare(dlg.title, "Chart List")
        compare(findChild(dlg, "caption").text, "CHART LIST")
        const view = findChild(dlg, "listCombo")
        const first = listRow(view, 0)
        const edits = data.edit === "" ? [] : data.edit.split(",")
        for (const e of edits) {
            if (e === "auto") {
                mouseClick(findChild(dlg, "btnAutoRange"))
                compare(calls("comboAutoRange"), ["comboAutoRange()"])
            } else if (e === "color") {
                const swatch = cell(first, "colorSwatch")
                verify(Qt.colorEqual(swatch.color, "#ff8000"))
                mouseClick(swatch)
                tryVerify(function () { return swatch.dialog !== null && swatch.dialog.opened })
                mouseClick(findChild(swatch.dialog.contentItem, "colorCell1"))
                tryVerify(function () { return swatch.dialog === null })
                // The closed palette goes at the next turn of the event loop.
                wait(0)
                compare(roleValue(0, "color_role"), "#00ff00")
            } else if (e === "date") {
                const field = cell(first, "dateField")
                compare(field.selectedDate.getTime(), new Date(2026, 11, 10).getTime())
                field.openCalendar()
                tryVerify(function () { return field.calendar !== null })
                field.calendar.selectDate(new Date(2026, 11, 3))
                verify(!field.calendarOpen)
                // The closed calendar goes at the next turn of the event loop.
                wait(0)
                const d = roleValue(0, "date_role")
                compare([d.getFullYear(), d.getMonth(), d.getDate()], [2026, 11, 3])
            } else if (e === "clear") {
                const field = cell(listRow(view, 1), "dateField")
                mouseClick(field, field.width / 2, field.height / 2, Qt.RightButton)
                verify(isNaN(roleValue(1, "date_role").getTime()))
                compare(roleValue(1, "date_str_role"), "not set")
            }
        }
        compare(calls("comboChangeDate"), [])
        closeDialog(data.close)
        compare(calls("comboChangeDate"), data.calls)
    }

    // A cleared date in the dialog reads "not set" in the list over the plot.
    function test_clearedDateInTheList() {
        mouseClick(ctl("btnCombo"))
        const row = listRow(findChild(comboList(), "listCombo"), 0)
        compare(cell(row, "cellDate").text, "10/12/26 Thu")
        dlg = openDialog()
        const field = cell(listRow(findChild(dlg, "listCombo"), 0), "dateField")
        mouseClick(field, field.width / 2, field.height / 2, Qt.RightButton)
        compare(cell(row, "cellDate").text, "not set")
    }
}
