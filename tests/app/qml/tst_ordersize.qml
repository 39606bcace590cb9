import QtQuick
import QtQuick.Controls
import QtTest
import "qrc:/qml/ctrl"

// Order size box of the trade panels: steps, the size history and the real-units caption.
TestCase {
    id: testCase
    name: "OrderSize"
    when: windowShown
    width: 600
    height: 400
    visible: true

    property real scale_factor: 1
    property real scale_factor_ctrl_panel: 1

    SignalSpy { id: modSpy; signalName: "valueModified" }

    function init() {
        tntrading.reset()
    }

    function orderSize(props) {
        const o = createTemporaryQmlObject(
            'import QtQuick; import "qrc:/qml/ctrl"; TnOrderSize { x: 20; y: 20; height: 30; '
            + 'incShortcut: "Ctrl+Up"; decShortcut: "Ctrl+Down" }', testCase)
        for (const k in props)
            o[k] = props[k]
        modSpy.target = o
        modSpy.clear()
        return o
    }

    function test_startsAtOneLot() {
        const o = orderSize({})
        compare(o.value, 1)
        compare(findChild(o, "spinInput").text, "1")
    }

    function test_stepsWithButtonsAndShortcuts() {
        const o = orderSize({ value: 5 })
        modSpy.clear()
        mouseClick(findChild(o, "btnPlus"))
        compare(o.value, 6)
        mouseClick(findChild(o, "btnMinus"))
        compare(o.value, 5)
        compare(modSpy.count, 2)
        findChild(o, "spinInput").forceActiveFocus()
        keyClick(Qt.Key_Up, Qt.ControlModifier)
        compare(o.value, 6)
        keyClick(Qt.Key_Down, Qt.ControlModifier)
        keyClick(Qt.Key_Down, Qt.ControlModifier)
        compare(o.value, 4)
        compare(modSpy.count, 5)
    }

    function test_caption_data() {
        return [
            { tag: "no coefficient", coeff: 1, size: 5, text: "", visible: false },
            { tag: "coefficient 0", coeff: 0, size: 5, text: "", visible: false },
            { tag: "0.01 x 5", coeff: 0.01, size: 5, text: "0.05", visible: true },
            { tag: "2.5 x 3", coeff: 2.5, size: 3, text: "7.5", visible: true },
        ]
    }

    function test_caption(data) {
        const o = orderSize({ posSizeCoeff: data.coeff })
        o.value = data.size
        const caption = findChild(o, "orderSizeCaption")
        compare(caption.text, data.text)
        compare(caption.visible, data.visible)
        const spinAndButton = findChild(o, "orderSizeSpin").width + findChild(o, "orderSizeHistBtn").width
        if (data.visible)
            verify(o.implicitWidth > spinAndButton)
        else
            compare(o.implicitWidth, spinAndButton)
    }

    function test_captionFollowsPlus() {
        const o = orderSize({ posSizeCoeff: 0.01 })
        o.value = 5
        mouseClick(findChild(o, "btnPlus"))
        compare(o.captionText, "0.06")
    }

    function test_captionKeptUntilTheSizeChanges() {
        const o = orderSize({ posSizeCoeff: 2.5 })
        o.value = 3
        o.posSizeCoeff = 1
        compare(o.captionText, "7.5")
        o.value = 4
        compare(o.captionText, "")
        verify(!findChild(o, "orderSizeCaption").visible)
    }

    function test_controllerWritesZero() {
        const o = orderSize({ value: 3 })
        modSpy.clear()
        o.value = 0
        compare(o.value, 0)
        compare(modSpy.count, 1)
        mouseClick(findChild(o, "btnMinus"))
        compare(o.value, 0)
        compare(modSpy.count, 1)
        mouseClick(findChild(o, "btnPlus"))
        compare(o.value, 1)
        compare(modSpy.count, 2)
    }

    function test_atTheTop() {
        const o = orderSize({ value: 99999999 })
        modSpy.clear()
        mouseClick(findChild(o, "btnPlus"))
        findChild(o, "spinInput").forceActiveFocus()
        keyClick(Qt.Key_Up, Qt.ControlModifier)
        compare(o.value, 99999999)
        compare(modSpy.count, 0)
    }

    function test_emptyHistoryOpensNothing() {
        const o = orderSize({})
        mouseClick(findChild(o, "orderSizeHistBtn"))
        wait(20)
        verify(!o.historyOpen)
    }

    function openHistory(o) {
        mouseClick(findChild(o, "orderSizeHistBtn"))
        tryVerify(function () { return o.historyOpen })
        waitForRendering(o)
    }

    function historyRow(o, k) {
        let found = null
        tryVerify(function () {
            found = findChild(testCase.Overlay.overlay, "orderSizeRow" + k)
            return found !== null
        })
        return found
    }

    function test_historyPick() {
        tntrading.setSizeHist([5, 2, 10])
        const o = orderSize({ value: 2 })
        modSpy.clear()
        openHistory(o)
        const row = historyRow(o, 2)
        compare(row.rname, "10")
        // Below the spin box, at its left edge; every row shown.
        const p = row.parent.mapToItem(o, 0, 0)
        compare(Math.round(p.x), 0)
        verify(p.y >= o.height)
        mouseClick(row)
        compare(o.value, 10)
        compare(modSpy.count, 1)
        tryVerify(function () { return !o.historyOpen })
    }

    function test_historyPickOfTheCurrentSize() {
        tntrading.setSizeHist([5, 2])
        const o = orderSize({ value: 5 })
        modSpy.clear()
        openHistory(o)
        mouseClick(historyRow(o, 0))
        tryVerify(function () { return !o.historyOpen })
        compare(o.value, 5)
        compare(modSpy.count, 0)
    }

    function test_historyClosedWithoutChange() {
        tntrading.setSizeHist([5, 2])
        const o = orderSize({ value: 3 })
        modSpy.clear()
        openHistory(o)
        mouseClick(testCase, testCase.width - 5, testCase.height - 5)
        tryVerify(function () { return !o.historyOpen })
        compare(o.value, 3)
        compare(modSpy.count, 0)
    }
}
