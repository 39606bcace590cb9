import QtQuick
import QtTest
import TnQmlType 1.0
import TnStyle 1.0
import "qrc:/qml/win"

// The user line dialog over a host window whose controller holds a real LineItemSetup:
// the rows and height by window and line, the steps, the alert type rule, what Apply and
// Copy hand back, and the dates under other machine zones.
TestCase {
    id: testCase
    name: "UserLineDialog"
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
        failOnWarning(/TypeError|ReferenceError|Cannot load|Cannot create/)
        tndata.setZone("")
        Date.timeZoneUpdated()
        fakeCtrl.reset()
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
        tndata.setZone("")
        Date.timeZoneUpdated()
    }

    function open(chartType, line, haveNext) {
        fakeCtrl.setChartType(chartType)
        const i = fakeCtrl.addLine(line)
        fakeCtrl.load(i, haveNext)
        dlg = host.createChildWin("../dialog/UserLineDialog.qml", { win_parent: host })
        verify(dlg)
        waitForRendering(dlg.contentItem)
        return dlg
    }

    function close() {
        dlg.destroy()
        dlg = null
        wait(0)
    }

    function item(name) {
        const found = findChild(dlg, name)
        verify(found, name)
        return found
    }

    function shown(name) {
        return item(name).visible
    }

    function step() {
        return item("cbStyle").contentHeight + 1
    }

    function visNames() {
        const cb = item("cbVis")
        const names = []
        for (let k = 0; k < cb.rowCount(); ++k)
            names.push(cb.rowName(k))
        return names
    }

    function test_layout_data() {
        return [
            { tag: "chart price line", type: TnQmlType.TimeFrame, line: { price: 5012.25 },
              next: true, caption: "Line 5012.25", steps: 0, gaps: 0,
              rows: ["rowColor", "rowPrice", "rowStyle", "rowBegin", "rowEnd", "rowVis", "rowNote",
                     "rowMargin", "rowPosition", "rowArea", "rowHide", "rowLock"],
              buttons: ["btnUpPrice", "btnDownPrice", "btnCopy", "btnPrevLine", "btnNextLine",
                        "btnFrontLine", "btnBackLine"],
              vis: ["Current Only", "Less TF", "All TF", "All Windows"] },
            { tag: "chart time line", type: TnQmlType.TimeFrame, line: { time: "10:30" },
              next: false, caption: "Line 10:30", steps: -4, gaps: 0,
              rows: ["rowColor", "rowStyle", "rowVis", "rowNote", "rowMargin", "rowPosition",
                     "rowHide", "rowLock"],
              buttons: ["btnCopy"],
              vis: ["Current Only", "Less TF", "All TF", "All Windows"] },
            { tag: "chart alert", type: TnQmlType.TimeFrame, line: { alert: true, price: 5012.25 },
              next: true, caption: "Alert 5012.25", steps: 2, gaps: 1,
              rows: ["rowColor", "rowStyle", "rowBegin", "rowEnd", "rowNote", "rowMargin",
                     "rowPosition", "rowHide", "rowLock", "alertRows"],
              buttons: ["btnUpPrice", "btnDownPrice", "btnCopy", "btnPrevLine", "btnNextLine",
                        "btnFrontLine", "btnBackLine"],
              vis: ["Current Only", "Less TF", "All TF", "All Windows"] },
            { tag: "DoM line", type: TnQmlType.TradingDoM, line: { price: 5012.25 },
              next: false, caption: "Line 5012.25", steps: -8, gaps: 0,
              rows: ["rowColor", "rowVis", "rowNote", "rowLock"],
              buttons: ["btnCopy"],
              vis: ["Current Only", "All Windows"] },
            { tag: "DoM alert", type: TnQmlType.TradingDoM, line: { alert: true, price: 5012.25 },
              next: false, caption: "Alert 5012.25", steps: -4, gaps: 1,
              rows: ["rowColor", "rowNote", "rowLock", "alertRows"],
              buttons: ["btnCopy"],
              vis: ["Current Only", "All Windows"] },
            { tag: "market-watch line", type: TnQmlType.MarketWatch, line: { price: 5012.25 },
              next: true, caption: "Line 5012.25", steps: 0, gaps: 0,
              rows: ["rowColor", "rowPrice", "rowStyle", "rowBegin", "rowEnd", "rowVis", "rowNote",
                     "rowMargin", "rowPosition", "rowArea", "rowHide", "rowLock"],
              buttons: ["btnUpPrice", "btnDownPrice", "btnCopy", "btnPrevLine", "btnNextLine"],
              vis: ["Current Only", "Less TF", "All TF", "All Windows"] },
        ]
    }

    function test_layout(data) {
        open(data.type, data.line, data.next)
        const sf = dlg.scale_factor
        compare(dlg.title, "User Line")
        compare(item("caption").text, data.caption)
        compare(dlg.width, Math.trunc(310 * sf))
        compare(dlg.height, Math.round(Math.round(410 * sf) + data.steps * step() + data.gaps * 8 * sf))
        const allRows = ["rowColor", "rowPrice", "rowStyle", "rowBegin", "rowEnd", "rowVis",
                         "rowNote", "rowMargin", "rowPosition", "rowArea", "rowHide", "rowLock",
                         "alertRows"]
        for (const r of allRows)
            compare(shown(r), data.rows.indexOf(r) >= 0, r)
        const allButtons = ["btnUpPrice", "btnDownPrice", "btnCopy", "btnPrevLine", "btnNextLine",
                            "btnFrontLine", "btnBackLine"]
        for (const b of allButtons)
            compare(shown(b), data.buttons.indexOf(b) >= 0, b)
        compare(visNames(), data.vis)
        verify(item("txtNote").activeFocus)
        const bottom = item("rowLock").mapToItem(dlg.contentItem, 0, item("rowLock").height).y
        verify(bottom < item("bApply").mapToItem(dlg.contentItem, 0, 0).y, "rows above Apply")
    }

    // Whatever the earlier line held, a step shows the next line as if opened on it alone.
    function test_stepsLoadTheLineAlone() {
        const lines = [{ price: 5012.25, text: "first", begin: "2026-12-15T09:30:00Z" },
                       { alert: true, price: 5012.25, server: true },
                       { time: "11:45" },
                       { price: 5013.5, vis: 3 }]
        const alone = []
        for (const l of lines) {
            fakeCtrl.reset()
            open(TnQmlType.TimeFrame, l, true)
            alone.push({ height: dlg.height, vis: visNames(), caption: item("caption").text,
                         price: shown("rowPrice"), begin: item("deBegin").selectedDate.getTime(),
                         time: item("timeBegin").text, visId: item("cbVis").currentId })
            close()
        }
        fakeCtrl.reset()
        for (const l of lines)
            fakeCtrl.addLine(l)
        fakeCtrl.load(0, true)
        dlg = host.createChildWin("../dialog/UserLineDialog.qml", { win_parent: host })
        waitForRendering(dlg.contentItem)
        item("txtNote").text = "unapplied"
        for (let i = 0; i < lines.length; ++i) {
            if (i > 0) {
                item("btnNextLine").clicked()
                waitForRendering(dlg.contentItem)
            }
            const a = alone[i]
            compare(dlg.height, a.height, "height " + i)
            compare(visNames(), a.vis, "visibility " + i)
            compare(item("caption").text, a.caption)
            compare(shown("rowPrice"), a.price)
            compare(isNaN(item("deBegin").selectedDate.getTime()), isNaN(a.begin))
            compare(item("timeBegin").text, a.time)
            if (!shown("alertRows"))
                compare(item("cbVis").currentId, a.visId)
        }
        // Past the last line nothing changes.
        item("btnNextLine").clicked()
        compare(item("caption").text, alone[alone.length - 1].caption)
        compare(fakeCtrl.calls.filter(function (c) { return c === "onSetupLine" }), [])
    }

    function test_upPriceRefreshesTheLineSteps() {
        fakeCtrl.setChartType(TnQmlType.TimeFrame)
        for (const p of [5011, 5012, 5013])
            fakeCtrl.addLine({ price: p })
        fakeCtrl.load(0, false)
        dlg = host.createChildWin("../dialog/UserLineDialog.qml", { win_parent: host })
        waitForRendering(dlg.contentItem)
        compare(shown("btnPrevLine"), false)
        // The fake's near step tells whether a line follows the one it reached.
        item("btnUpPrice").clicked()
        compare(item("caption").text, "Line 5012.00")
        compare(shown("btnPrevLine"), true)
        compare(shown("btnNextLine"), true)
        // Decided at opening.
        compare(shown("btnFrontLine"), false)
        item("btnUpPrice").clicked()
        compare(item("caption").text, "Line 5013.00")
        compare(shown("btnPrevLine"), false)
        item("btnUpPrice").clicked()
        compare(item("caption").text, "Line 5013.00")
        item("btnDownPrice").clicked()
        compare(item("caption").text, "Line 5012.00")
        compare(fakeCtrl.calls, ["goNearPriceLine(1)", "goNearPriceLine(1)", "goNearPriceLine(1)",
                                 "goNearPriceLine(-1)"])
    }

    function test_orderButtons() {
        open(TnQmlType.TimeFrame, { price: 5012.25 }, true)
        item("btnFrontLine").clicked()
        item("btnBackLine").clicked()
        compare(fakeCtrl.calls, ["deepUserLine(1)", "deepUserLine(-1)"])
        compare(dlg.visible, true)
    }

    function test_alertTypeRule() {
        open(TnQmlType.TimeFrame, { alert: true, price: 5012.25, send: false }, false)
        const type = item("cbAlertType")
        const send = item("beAlertSend")
        compare(type.currentText, "Local")
        compare(send.isEnabled, false)
        compare(send.enabled, true)
        type.setIndex(1)
        compare(send.isEnabled, true)
        compare(send.enabled, false)
        mouseClick(send)
        compare(send.isEnabled, true)
        type.setIndex(0)
        compare(send.isEnabled, true)
        compare(send.enabled, true)
        mouseClick(send)
        compare(send.isEnabled, false)
        type.setIndex(1)
        item("bApply").clicked()
        const l = fakeCtrl.line("applied")
        compare(l.server, true)
        compare(l.send, true)
    }

    function test_loadedServerAlertKeepsItsSendState() {
        open(TnQmlType.TimeFrame, { alert: true, price: 5012.25, server: true, send: false }, false)
        compare(item("cbAlertType").currentText, "Server")
        compare(item("beAlertSend").isEnabled, false)
        compare(item("beAlertSend").enabled, false)
    }

    function test_applyLeavesTheStoredPrice() {
        open(TnQmlType.TimeFrame, { price: 5012.3, text: "n" }, false)
        compare(item("spPrice").text, "5012.25")
        item("txtNote").text = "edited"
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        compare(fakeCtrl.calls, ["onSetupLine"])
        compare(fakeCtrl.line("applied").price, 5012.3)
        compare(fakeCtrl.line("applied").text, "edited")
        compare(dlg.visible, false)
    }

    function test_priceButtonsMoveByTheStep() {
        open(TnQmlType.TimeFrame, { price: 5012.25 }, false)
        mouseClick(findChild(item("spPrice"), "btnPlus"))
        mouseClick(findChild(item("spPrice"), "btnPlus"))
        compare(item("spPrice").text, "5012.75")
        item("bApply").clicked()
        compare(fakeCtrl.line("applied").price, 5012.75)
    }

    function test_copyHoldsTheLineAsLoaded() {
        open(TnQmlType.TimeFrame, { price: 5012.25, text: "as loaded" }, false)
        item("txtNote").text = "edited"
        mouseClick(item("btnCopy"))
        compare(dlg.visible, true)
        item("bApply").clicked()
        compare(fakeCtrl.calls, ["copyLine", "onSetupLine"])
        compare(fakeCtrl.line("clipboard").text, "as loaded")
        compare(fakeCtrl.line("applied").text, "edited")
        compare(fakeCtrl.line("clipboard").uuid, fakeCtrl.line("applied").uuid)
    }

    // A stored value the list does not offer stays as stored.
    function test_unofferedValueKept_data() {
        return [
            { tag: "DoM line Less TF", type: TnQmlType.TradingDoM, line: { vis: 1 }, key: "vis", value: 1 },
            { tag: "DoM line All TF", type: TnQmlType.TradingDoM, line: { vis: 2 }, key: "vis", value: 2 },
            { tag: "pen style 0", type: TnQmlType.TimeFrame, line: { pen: 0 }, key: "pen", value: 0 },
            { tag: "text position 9", type: TnQmlType.TimeFrame, line: { textPos: 9 }, key: "textPos", value: 9 },
            { tag: "area side 2", type: TnQmlType.TimeFrame, line: { areaSide: 2 }, key: "areaSide", value: 2 },
            { tag: "offered value", type: TnQmlType.TradingDoM, line: { vis: 3 }, key: "vis", value: 3 },
        ]
    }

    function test_unofferedValueKept(data) {
        open(data.type, data.line, false)
        item("bApply").clicked()
        compare(fakeCtrl.line("applied")[data.key], data.value)
    }

    function test_closeWritesNothing() {
        open(TnQmlType.TimeFrame, { price: 5012.25 }, false)
        item("txtNote").text = "edited"
        keyClick(Qt.Key_Escape)
        compare(dlg.visible, false)
        compare(fakeCtrl.calls, [])
    }

    function test_dates_data() {
        return [
            { tag: "UTC", zone: "" },
            { tag: "UTC-8", zone: "PST8" },
            { tag: "UTC+9", zone: "JST-9" },
        ]
    }

    function test_dates(data) {
        tndata.setZone(data.zone)
        Date.timeZoneUpdated()
        open(TnQmlType.TimeFrame, { price: 5012.25, end: "2026-12-20T15:45:00Z" }, false)
        compare(item("deBegin").selectedDate.getTime(), NaN)
        compare(item("timeBegin").text, "00:00")
        compare(item("timeEnd").text, "15:45")
        // The calendar's days are dates at 00:00 UTC.
        item("deBegin").selectedDate = new Date(Date.UTC(2026, 11, 18))
        item("bApply").clicked()
        compare(fakeCtrl.line("applied").begin, "2026-12-18 00:00")
        compare(fakeCtrl.line("applied").end, "2026-12-20 15:45")
        close()

        // Reopened on the applied line: the same days, and Clear empties the end.
        fakeCtrl.reset()
        fakeCtrl.addLine({ price: 5012.25, begin: "2026-12-18T00:00:00Z", end: "2026-12-20T15:45:00Z" })
        fakeCtrl.load(0, false)
        dlg = host.createChildWin("../dialog/UserLineDialog.qml", { win_parent: host })
        waitForRendering(dlg.contentItem)
        const begin = item("deBegin").selectedDate
        compare([begin.getUTCFullYear(), begin.getUTCMonth(), begin.getUTCDate()], [2026, 11, 18])
        const end = item("deEnd").selectedDate
        compare([end.getUTCFullYear(), end.getUTCMonth(), end.getUTCDate()], [2026, 11, 20])
        compare(findChild(item("deBegin"), "dateText").text,
                TnStyle.tnDateToStr(new Date(Date.UTC(2026, 11, 18))))
        mouseClick(item("bClearEnd"))
        item("bApply").clicked()
        compare(fakeCtrl.line("applied").begin, "2026-12-18 00:00")
        compare(fakeCtrl.line("applied").end, "")
    }
}
