import QtQuick
import QtQuick.Window
import QtTest
import TnQmlType 1.0

// The market-watch chart document with a recording controller: the start rows, the pushes
// of a restored state and the line-kind action.
TestCase {
    id: testCase
    name: "MWChartView"
    when: windowShown

    property var win: null

    function open() {
        const component = Qt.createComponent("qrc:/qml/module/MWChart.qml")
        verify(component.status === Component.Ready, component.errorString())
        const w = component.createObject(null, { objectName: "MWChart_1" })
        verify(w)
        waitForRendering(w.contentItem)
        return w
    }

    function ctl(name) {
        const c = findChild(win, name)
        verify(c, name)
        return c
    }

    function init() {
        tndata.bind = true
        tndata.chart.clearCalls()
        failOnWarning(/TypeError/)
    }

    function cleanup() {
        if (win)
            win.destroy()
        win = null
        wait(0)
    }

    function test_startRows() {
        win = open()
        // The start rows pass the handlers before the controller is bound: nothing reaches it.
        compare(tndata.chart.calls, ["qmlCompleated()"])
        compare(win.captionText, "m/w chart")
        compare(ctl("cbPeriod").currentText, "Day")
        compare(ctl("cbTF").currentText, "M1")
        compare(ctl("cbVHist").currentText, "Vol")
        compare(ctl("cbLine").currentText, "Line")
        compare(ctl("cbTF").rowCount(), 3)
        compare(ctl("cbTF").rowIntId(2), TnQmlType.TfHour)
        compare(ctl("cbVHist").toolTipText, "Vertical Histogram")
        verify(findChild(win, "plot"))
        compare(win.width, Math.round(600 * win.scale_factor))
        compare(win.height, Math.round(500 * win.scale_factor))
    }

    function test_unboundSendsNothing() {
        tndata.bind = false
        win = open()
        ctl("cbPeriod").setValStr("M")
        ctl("cbTF").setVal(600)
        compare(ctl("cbPeriod").currentText, "Month")
        compare(tndata.chart.calls, [])
    }

    function test_pushes_data() {
        return [
            { tag: "period W", list: "cbPeriod", str: true, value: "W", calls: ["setPeriod(W)"], text: "Week" },
            { tag: "period D (current)", list: "cbPeriod", str: true, value: "D", calls: [], text: "Day" },
            { tag: "period unknown", list: "cbPeriod", str: true, value: "Y", calls: [], text: "Day" },
            { tag: "tf H1", list: "cbTF", str: false, value: 3600, calls: ["setTF(3600)"], text: "H1" },
            { tag: "tf M1 (current)", list: "cbTF", str: false, value: 60, calls: [], text: "M1" },
            { tag: "tf unknown", list: "cbTF", str: false, value: 300, calls: [], text: "M1" },
            { tag: "hist none", list: "cbVHist", str: true, value: "-", calls: ["setVHist(-)"], text: "None" },
            { tag: "hist VD", list: "cbVHist", str: true, value: "VD", calls: ["setVHist(VD)"], text: "Vol-Delta" },
            { tag: "line alert", list: "cbLine", str: false, value: 1, calls: ["setLineType(1)"], text: "Alert" },
        ]
    }

    function test_pushes(data) {
        win = open()
        tndata.chart.clearCalls()
        const cb = ctl(data.list)
        if (data.str)
            cb.setValStr(data.value)
        else
            cb.setVal(data.value)
        compare(tndata.chart.calls, data.calls)
        compare(cb.currentText, data.text)
        // The same value again sends nothing.
        if (data.str)
            cb.setValStr(data.value)
        else
            cb.setVal(data.value)
        compare(tndata.chart.calls, data.calls)
    }

    function test_lineAlertAction() {
        win = open()
        tndata.chart.clearCalls()
        const act = findChild(win, "actUserLineAlert")
        verify(act)
        act.trigger()
        compare(ctl("cbLine").currentText, "Alert")
        act.trigger()
        compare(ctl("cbLine").currentText, "Line")
        compare(tndata.chart.calls, ["setLineType(1)", "setLineType(0)"])
    }
}
