import QtQuick
import QtTest
import TnQmlType 1.0
import "qrc:/qml/win"

// The delta type and trade-out-by-time dialogs over a host window with a recording
// controller: what they open on, what Apply writes or sends, what closing leaves.
TestCase {
    id: testCase
    name: "DeltaAndTradeOut"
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

    function open(doc) {
        dlg = host.createChildWin("../dialog/" + doc + ".qml", { win_parent: host })
        verify(dlg)
        waitForRendering(dlg.contentItem)
        return dlg
    }

    function item(name) {
        const found = findChild(dlg, name)
        verify(found, name)
        return found
    }

    function utcDay(d) {
        return [d.getUTCFullYear(), d.getUTCMonth() + 1, d.getUTCDate()]
    }

    function test_deltaOpensOnTheRuleAndWritesItAgain() {
        open("DeltaTypeDialog")
        compare(dlg.title, "Delta Type")
        compare(findChild(dlg, "caption").text, "DELTA TYPE")
        compare(dlg.width, Math.trunc(300 * dlg.scale_factor))
        compare(dlg.height, Math.trunc(180 * dlg.scale_factor))
        compare(item("cbDeltaType").currentText, "Aggressor")
        compare(item("cbDeltaType").rowCount(), 2)
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        compare(fakeCtrl.calls, ["p_DeltaType=2"])
        compare(dlg.visible, false)
    }

    function test_deltaChoiceApplied() {
        open("DeltaTypeDialog")
        item("cbDeltaType").setIndex(0)
        compare(item("cbDeltaType").currentText, "Tick Direct")
        mouseClick(item("bApply"))
        compare(fakeCtrl.calls, ["p_DeltaType=1"])
        compare(dlg.visible, false)
    }

    function test_deltaUnknownValueWaitsForAChoice() {
        fakeCtrl.setDelta(0)
        open("DeltaTypeDialog")
        compare(item("cbDeltaType").currentIndex, -1)
        mouseClick(item("bApply"))
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        compare(fakeCtrl.calls, [])
        compare(dlg.visible, true)
        item("cbDeltaType").setIndex(1)
        mouseClick(item("bApply"))
        compare(fakeCtrl.calls, ["p_DeltaType=2"])
    }

    function test_deltaCloseWritesNothing_data() {
        return [{ tag: "Esc", esc: true }, { tag: "close button", esc: false }]
    }

    function test_deltaCloseWritesNothing(data) {
        open("DeltaTypeDialog")
        item("cbDeltaType").setIndex(0)
        if (data.esc)
            keyClick(Qt.Key_Escape)
        else
            mouseClick(findChild(dlg, "btnClose"))
        compare(dlg.visible, false)
        compare(fakeCtrl.calls, [])
    }

    function test_tradeOutOffersThreeDays_data() {
        return [
            { tag: "UTC", zone: "" },
            { tag: "UTC-8", zone: "PST8" },
            { tag: "UTC+9", zone: "JST-9" },
        ]
    }

    function test_tradeOutOffersThreeDays(data) {
        tndata.setZone(data.zone)
        Date.timeZoneUpdated()
        fakeCtrl.setSymbolDate("2026-12-30")
        open("TradeOutByTime")
        compare(dlg.title, "TradeOut by Time")
        compare(findChild(dlg, "caption").text, "TRADEOUT TIME")
        compare(dlg.width, Math.trunc(330 * dlg.scale_factor))
        const de = item("deDate")
        compare(utcDay(de.selectedDate), [2026, 12, 30])
        compare(utcDay(de.minDate), [2026, 12, 30])
        compare(utcDay(de.maxDate), [2027, 1, 2])
        compare(item("timeTime").text, "00:00")
        item("timeTime").text = "10:03"
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        compare(fakeCtrl.calls, ["tradeoutByTime(2026-12-30,10:03)"])
        compare(dlg.visible, false)
    }

    function test_tradeOutChosenDay() {
        tndata.setZone("PST8")
        Date.timeZoneUpdated()
        open("TradeOutByTime")
        item("deDate").selectedDate = new Date(Date.UTC(2026, 11, 18))
        item("timeTime").text = "09:15"
        mouseClick(item("bApply"))
        compare(fakeCtrl.calls, ["tradeoutByTime(2026-12-18,09:15)"])
    }

    function test_tradeOutEscSendsNothing() {
        open("TradeOutByTime")
        item("timeTime").text = "10:03"
        keyClick(Qt.Key_Escape)
        compare(dlg.visible, false)
        compare(fakeCtrl.calls, [])
    }
}
