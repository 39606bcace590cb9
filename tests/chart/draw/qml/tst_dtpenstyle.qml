import QtQuick
import QtTest
import "qrc:/qml/win"

// The pen dialog over a host window whose recording controller holds the tool's pen: what
// it shows, what Apply hands to the chart, and that Esc hands nothing.
TestCase {
    id: testCase
    name: "DtPenStyle"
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

    function open() {
        dlg = host.createChildWin("../dialog/DtPenStyle.qml", { win_parent: host })
        verify(dlg)
        waitForRendering(dlg.contentItem)
        return dlg
    }

    function item(name) {
        const found = findChild(dlg, name)
        verify(found, name)
        return found
    }

    function test_opening_data() {
        return [
            { tag: "fresh chart", width: 1, style: 1, text: "Solid" },
            { tag: "dash dot, 4", width: 4, style: 4, text: "Dash Dot" },
            { tag: "dash dot dot, 10", width: 10, style: 5, text: "Dash Dot Dot" },
        ]
    }
    function test_opening(data) {
        fakeCtrl.setPen(data.width, data.style)
        open()
        compare(dlg.title, "Pen Style")
        compare(item("caption").text, "PEN STYLE")
        compare(dlg.width, Math.trunc(280 * dlg.scale_factor))
        compare(dlg.height, Math.trunc(220 * dlg.scale_factor))
        compare(item("cbStyle").currentText, data.text)
        compare(item("sbWidth").value, data.width)
        const names = []
        for (let k = 0; k < item("cbStyle").rowCount(); ++k)
            names.push(item("cbStyle").rowName(k))
        compare(names, ["Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot"])
    }

    function test_applyByKeys() {
        open()
        item("cbStyle").setIndex(2)
        mouseClick(findChild(item("sbWidth"), "btnPlus"))
        mouseClick(findChild(item("sbWidth"), "btnPlus"))
        compare(item("sbWidth").value, 3)
        compare(fakeCtrl.calls, [])
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        compare(fakeCtrl.calls, ["dtSetPen(3,3)"])
        compare(dlg.visible, false)
        tryCompare(host, "dialogRunCount", 0)
    }

    function test_applyButton() {
        fakeCtrl.setPen(2, 2)
        open()
        mouseClick(item("bApply"))
        compare(fakeCtrl.calls, ["dtSetPen(2,2)"])
        compare(dlg.visible, false)
    }

    function test_escAppliesNothing() {
        open()
        item("cbStyle").setIndex(4)
        item("sbWidth").increase()
        keyClick(Qt.Key_Escape)
        compare(dlg.visible, false)
        compare(fakeCtrl.calls, [])
    }

    function test_widthBounds_data() {
        return [
            { tag: "at 1 down", start: 1, up: false, after: 1 },
            { tag: "at 10 up", start: 10, up: true, after: 10 },
            { tag: "at 9 up", start: 9, up: true, after: 10 },
        ]
    }
    function test_widthBounds(data) {
        fakeCtrl.setPen(data.start, 1)
        open()
        const sb = item("sbWidth")
        mouseClick(findChild(sb, data.up ? "btnPlus" : "btnMinus"))
        mouseClick(findChild(sb, data.up ? "btnPlus" : "btnMinus"))
        compare(sb.value, data.after)
        mouseClick(item("bApply"))
        compare(fakeCtrl.calls, ["dtSetPen(" + data.after + ",1)"])
    }

    // Opened by another dialog of the chart, it still reaches the chart's controller.
    function test_openedFromDialog() {
        fakeCtrl.setPen(5, 3)
        const other = host.createChildWin("../dialog/DtPenStyle.qml", { win_parent: host })
        verify(other)
        dlg = other.createChildWin("../dialog/DtPenStyle.qml", { win_parent: other })
        verify(dlg)
        waitForRendering(dlg.contentItem)
        compare(item("sbWidth").value, 5)
        compare(item("cbStyle").currentText, "Dot")
        mouseClick(item("bApply"))
        compare(fakeCtrl.calls, ["dtSetPen(5,3)"])
        other.hide()
    }
}
