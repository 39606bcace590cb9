import QtQuick
import QtTest
import VwapTypes 1.0

// The VWAP dialog over the chart's real line list and its band copy: loading writes nothing,
// every edit writes its line or band, bands are added and deleted, and a changed dialog asks
// the chart once to save and recompute.
StudyCase {
    name: "VWapDialog"
    dialogName: "VWapDialog"

    function lines() { return fakeCtrl.p_vwap }
    function bands() { return fakeCtrl.p_vwap.p_dev }
    function list() { return item("list") }
    function listDev() { return item("listDev") }
    function lineValue(row, role) { return lines().data(lines().index(row, 0), role) }
    function bandValue(row, role) { return bands().data(bands().index(row, 0), role) }
    // The locale's own decimal point.
    function dec(text) { return text.replace(".", Qt.locale().decimalPoint) }

    function band(size, type, color) {
        return { devSize: size, devType: type || 0, color: color || "#808080", lineWidth: 1 }
    }

    function line(fields) {
        const r = { state: false, tf: 86460, color: "#808080", lineWidth: 1, timeStart: "00:00",
                    dev: [band(10), band(-10)] }
        for (const k in fields)
            r[k] = fields[k]
        return r
    }

    function setLines(rows) {
        verify(fakeCtrl.setVwap(JSON.stringify(rows)))
        fakeCtrl.clearLog()
    }

    function selectLine(row) {
        mouseClick(item("lineRow" + row, list()))
        compare(list().currentIndex, row)
    }

    function selectBand(row) {
        mouseClick(item("bandRow" + row, listDev()))
        compare(listDev().currentIndex, row)
    }

    function typeSize(text) {
        const field = item("dfDevVal")
        field.forceActiveFocus()
        field.selectAll()
        for (let k = 0; k < text.length; ++k)
            keyClick(text[k])
        return field
    }

    function test_opening() {
        open()
        compare(dlg.title, "vwap")
        compare(item("caption").text, "VWAP")
        compare(dlg.width, Math.trunc(520 * dlg.scale_factor))
        compare(dlg.height, Math.trunc(450 * dlg.scale_factor))
        compare(dlg.maximumHeight, dlg.height)
        compare(dlg.modality, Qt.WindowModal)
        const close = item("btnCloseBottom")
        compare(close.x + close.width, item("itemContent").width - 1)
        compare(list().count, 4)
        compare(list().currentIndex, 0)
        compare(item("cbTf").currentText, "Day")
        compare(item("cbTf").model.count, 7)
        compare(item("cbTf").model.get(2).rname, "Custom Day")
        compare(item("cbTf").model.get(6).rname, "All")
        compare(item("timeStart").visible, false)
        compare(item("tfCell", item("lineRow1", list())).text, "Week")
        compare(item("stateCell", item("lineRow0", list())).text, "Off")
        compare(listDev().count, 2)
        compare(listDev().currentIndex, 0)
        compare(item("cbDevType").currentText, "Deviation")
        compare(item("dfDevVal").text, "1")
        compare(item("sizeCell", item("bandRow1", listDev())).text, "-1")
        compare(item("typeCell", item("bandRow1", listDev())).text, "Deviation")
        compare(fakeCtrl.log, [], "opening writes nothing")
        closeDialog()
        compare(fakeCtrl.log, [], "an unchanged dialog calls nothing")
    }

    function test_listsClearOfEditors_data() {
        return [
            { tag: "lines", list: "list", row: "lineRow0", editor: "beState" },
            { tag: "bands", list: "listDev", row: "bandRow0", editor: "cbDevType" },
        ]
    }

    // At the dialog's own size each list shows its colour column whole, left of the editors
    // beside it.
    function test_listsClearOfEditors(data) {
        open()
        const content = item("itemContent")
        const list = item(data.list)
        const cell = item("colorCell", item(data.row, list))
        const editor = item(data.editor)
        const cellRight = cell.mapToItem(content, cell.width, 0).x
        const listRight = list.mapToItem(content, list.width, 0).x
        const editorLeft = editor.mapToItem(content, 0, 0).x
        verify(cell.width > 0)
        verify(cellRight <= listRight + 0.5, cellRight + " past the list's " + listRight)
        verify(listRight < editorLeft, listRight + " under the editors at " + editorLeft)
    }

    function test_lineChoiceLoadsItsBands() {
        setLines([line({}), line({ tf: 604800, lineWidth: 3, color: "#00ff00",
                                   dev: [band(25, 1, "#ff0000"), band(-5)] })])
        open()
        selectBand(1)
        selectLine(1)
        compare(item("cbTf").currentText, "Week")
        compare(item("sbLineWidth").value, 3)
        verify(Qt.colorEqual(item("colorVol").color, "#00ff00"))
        compare(listDev().currentIndex, 0)
        compare(item("cbDevType").currentText, "Fixed, pips")
        compare(item("sbFixVal").value, 25)
        compare(item("sbFixVal").visible, true)
        compare(item("dfDevVal").visible, false)
        verify(Qt.colorEqual(item("colorDev").color, "#ff0000"))
        compare(fakeCtrl.log, [])
        // An edit changes that band only, in the line's own list too.
        item("sbLineWidthDev").increase()
        compare(bandValue(0, VwapTypes.LineWidthDevRole), 2)
        compare(fakeCtrl.bandSize(1, 0), 25)
        compare(fakeCtrl.bandSize(1, 1), -5)
        compare(fakeCtrl.bandSize(0, 0), 10)
    }

    function test_lineWriteOrder() {
        open()
        mouseClick(item("beState"))
        compare(fakeCtrl.log, ["set vwap 0 257", "set vwap 0 258", "set vwap 0 259",
                               "set vwap 0 260", "set vwap 0 261", "changed vwap"])
        compare(lineValue(0, VwapTypes.StateRole), true)
        compare(item("stateCell", item("lineRow0", list())).text, "On")
    }

    function test_bandSizeText_data() {
        return [
            { tag: "one and a half", typed: "1.5", stored: 15, shown: "1.5" },
            { tag: "two point nought", typed: "2.0", stored: 20, shown: "2" },
            { tag: "negative", typed: "-0.5", stored: -5, shown: "-0.5" },
        ]
    }
    function test_bandSizeText(data) {
        open()
        typeSize(dec(data.typed))
        keyClick(Qt.Key_Return)
        compare(fakeCtrl.bandSize(0, 0), data.stored)
        compare(bandValue(0, VwapTypes.SizeDevRole), dec(data.shown))
        compare(item("sizeCell", item("bandRow0", listDev())).text, dec(data.shown))
        selectBand(1)
        selectBand(0)
        compare(item("dfDevVal").text, dec(data.shown))
    }

    function test_typedSizeCommittedOnClose_data() {
        return [ { tag: "Close", esc: false }, { tag: "Esc", esc: true } ]
    }
    function test_typedSizeCommittedOnClose(data) {
        open()
        typeSize(dec("2.5"))
        compare(fakeCtrl.bandSize(0, 0), 10)
        if (data.esc)
            keyClick(Qt.Key_Escape)
        else
            closeDialog()
        compare(dlg.visible, false)
        compare(fakeCtrl.bandSize(0, 0), 25)
        compare(logOf("vwapChanged"), ["vwapChanged"])
    }

    function test_addUpToForty_data() {
        return [ { tag: "39", count: 39, after: 40, info: "" },
                 { tag: "40", count: 40, after: 40, info: "Limit 40 lines" } ]
    }
    function test_addUpToForty(data) {
        const dev = []
        for (let k = 0; k < data.count; ++k)
            dev.push(band(k + 1))
        setLines([line({ dev: dev })])
        open()
        click("btnAdd")
        compare(listDev().count, data.after)
        compare(fakeCtrl.bandCount(0), data.after)
        compare(infoText(), data.info)
    }

    function test_addCopiesTheEditors() {
        open()
        selectBand(1)
        item("cbDevType").setVal(VwapTypes.DtPips)
        item("sbFixVal").value = 12
        item("sbFixVal").valueModified()
        click("btnAdd")
        compare(listDev().count, 3)
        compare(listDev().currentIndex, 2)
        compare(bandValue(2, VwapTypes.TypeDevRole), VwapTypes.DtPips)
        compare(bandValue(2, VwapTypes.SizeDevRole), 12)
        compare(fakeCtrl.bandCount(0), 3)
        closeDialog()
        compare(logOf("vwapChanged"), ["vwapChanged"])
    }

    function test_deleteFirstBandThenAdd() {
        setLines([line({ dev: [band(35, 0, "#ff00ff"), band(-10)] })])
        open()
        click("btnDelete")
        compare(listDev().count, 1)
        compare(listDev().currentIndex, -1)
        compare(fakeCtrl.bandCount(0), 1)
        compare(item("dfDevVal").text, "3.5".replace(".", Qt.locale().decimalPoint))
        // Nothing current: Delete does nothing more.
        click("btnDelete")
        compare(listDev().count, 1)
        click("btnAdd")
        compare(listDev().count, 2)
        compare(fakeCtrl.bandSize(0, 1), 35)
        compare(bandValue(1, VwapTypes.ColorDevRole), "#ff00ff")
    }

    function test_deleteMovesUp() {
        setLines([line({ dev: [band(10), band(20, 1), band(30)] })])
        open()
        selectBand(2)
        click("btnDelete")
        compare(listDev().currentIndex, 1)
        compare(item("cbDevType").currentText, "Fixed, pips")
        compare(item("sbFixVal").value, 20)
        compare(fakeCtrl.bandCount(0), 2)
    }

    function test_customDayStartTime() {
        setLines([line({ tf: 604800, timeStart: "12:45" })])
        open()
        compare(item("timeStart").visible, false)
        item("cbTf").setVal(-1)
        compare(lineValue(0, VwapTypes.TfRole), -1)
        compare(item("timeStart").visible, true)
        compare(item("tfCell", item("lineRow0", list())).text, "Custom Day")
        const edit = item("timeStart")
        edit.forceActiveFocus()
        edit.cursorPosition = 0
        // Each keystroke writes the line.
        const after = { "0": "02:45", "9": "09:45", "3": "09:35" }
        for (const ch of ["0", "9", "3"]) {
            keyClick(ch)
            compare(lineValue(0, VwapTypes.TimeRole), after[ch])
        }
        keyClick("0")
        compare(lineValue(0, VwapTypes.TimeRole), "09:30")
        item("cbTf").setVal(604800)
        compare(item("timeStart").visible, false)
        compare(lineValue(0, VwapTypes.TfRole), 604800)
        compare(lineValue(0, VwapTypes.TimeRole), "09:30")
    }

    function test_deviationToFixedStoresTheSpinBox() {
        setLines([line({ dev: [band(15), band(40, 1)] })])
        open()
        selectBand(1)
        compare(item("sbFixVal").value, 40)
        selectBand(0)
        compare(item("dfDevVal").text, dec("1.5"))
        item("cbDevType").setVal(VwapTypes.DtPips)
        compare(bandValue(0, VwapTypes.TypeDevRole), VwapTypes.DtPips)
        compare(bandValue(0, VwapTypes.SizeDevRole), 40)
        compare(item("typeCell", item("bandRow0", listDev())).text, "Fixed, pips")
    }

    // A stored value the combos do not offer is kept by the next edit.
    function test_unofferedValuesStay() {
        setLines([line({ tf: 604800 }), line({ tf: 86400, dev: [band(10, 7)] })])
        open()
        selectLine(1)
        compare(item("cbTf").currentIndex, -1)
        compare(item("cbDevType").currentIndex, -1)
        item("colorVol").color = "#102030"
        item("colorVol").selected(item("colorVol").color)
        compare(lineValue(1, VwapTypes.TfRole), 86400)
        compare(lineValue(1, VwapTypes.ColorRole), "#102030")
        item("colorDev").color = "#405060"
        item("colorDev").selected(item("colorDev").color)
        compare(bandValue(0, VwapTypes.TypeDevRole), 7)
        compare(bandValue(0, VwapTypes.ColorDevRole), "#405060")
    }
}
