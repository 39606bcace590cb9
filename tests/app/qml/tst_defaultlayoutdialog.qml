import QtQuick
import QtQuick.Window
import QtTest

// The default layout dialog over an opener whose controller holds the saved layouts.
TestCase {
    id: testCase
    name: "DefaultLayoutDialog"
    when: windowShown

    property var opener: null
    property var dlg: null

    function init() {
        tndata.reset()
    }

    function cleanup() {
        if (opener)
            opener.destroy()
        opener = null
        dlg = null
    }

    function open(defaultNow) {
        const component = Qt.createComponent("DefaultLayoutOpener.qml")
        verify(component.status === Component.Ready, component.errorString())
        opener = component.createObject(null)
        opener.winCtrl.p_DefaulLayout = defaultNow
        opener.runDialog("qrc:/qml/dialog/DefaultLayoutDialog.qml")
        dlg = findChild(opener, "DefaultLayoutDialog")
        verify(dlg, "dialog opened")
        waitForRendering(dlg.contentItem)
        return dlg
    }

    function child(name) {
        const c = findChild(dlg, name)
        verify(c, name)
        return c
    }

    function choose(k) {
        const combo = child("cbLayout")
        mouseClick(findChild(combo, "comboArrow"))
        const list = findChild(combo, "comboList")
        verify(list)
        tryVerify(function () { return list.itemAtIndex(k) !== null }, 1000)
        mouseClick(list.itemAtIndex(k))
        compare(combo.currentIndex, k)
        verify(!combo.listOpen)
    }

    function test_look() {
        open("Morning")
        compare(dlg.title, "Default Layout")
        compare(dlg.captionText, "DEFAULT LAYOUT")
        compare(dlg.modality, Qt.WindowModal)
        compare(dlg.width, Math.trunc(480 * dlg.scale_factor))
        compare(dlg.height, Math.trunc(210 * dlg.scale_factor))
        verify(opener.isDialogRun)
        compare(child("txtNow").text, "Morning")
        const combo = child("cbLayout")
        compare(combo.currentIndex, -1)
        compare(combo.rowCount(), 3)
        tryVerify(function () { return combo.activeFocus }, 1000, "the list takes the focus")
    }

    function test_noDefaultShowsEmpty() {
        open("")
        compare(child("txtNow").text, "")
    }

    // Read once: a later change of the controller's value is not shown.
    function test_defaultReadOnce() {
        open("Morning")
        opener.winCtrl.p_DefaulLayout = "Evening"
        compare(child("txtNow").text, "Morning")
    }

    function test_apply_data() {
        return [
            { tag: "no default", row: 0, stored: "-" },
            { tag: "a layout", row: 2, stored: "Evening" },
        ]
    }

    function test_apply(data) {
        open("Morning")
        choose(data.row)
        mouseClick(child("bApply"))
        compare(opener.winCtrl.defaultCalls, [data.stored])
        verify(!dlg.visible)
        tryVerify(function () { return findChild(opener, "DefaultLayoutDialog") === null }, 1000)
        verify(!opener.isDialogRun)
    }

    function test_ctrlReturn_data() {
        return [
            { tag: "nothing chosen", row: -1, calls: [], open: true },
            { tag: "a layout chosen", row: 1, calls: ["Morning"], open: false },
        ]
    }

    function test_ctrlReturn(data) {
        open("")
        if (data.row >= 0)
            choose(data.row)
        dlg.requestActivate()
        tryVerify(function () { return dlg.active }, 1000)
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        compare(opener.winCtrl.defaultCalls, data.calls)
        compare(dlg.visible, data.open)
    }
}
