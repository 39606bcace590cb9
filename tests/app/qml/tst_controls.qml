import QtQuick
import QtTest
import "qrc:/qml/ctrl"

// Spin box, buttons, switch and busy overlay of the control library.
TestCase {
    id: testCase
    name: "Controls"
    when: windowShown
    width: 600
    height: 400
    visible: true

    // Names the controls read from the window that holds them.
    property real scale_factor: 1
    property real scale_factor_soft: 1
    property real scale_factor_ctrl_panel: 1
    property int minimized: 0

    QtObject {
        id: win
        function minimizeWin() { testCase.minimized++ }
        function startSystemMove() { return false }
    }

    SignalSpy { id: modSpy; signalName: "valueModified" }

    function spin(props) {
        const s = createTemporaryQmlObject(
            'import QtQuick; import "qrc:/qml/ctrl"; TnSpinBox { width: 120; height: 30 }', testCase)
        for (const k in props)
            s[k] = props[k]
        modSpy.target = s
        modSpy.clear()
        return s
    }

    // ---- spin box, integer mode

    function test_spinStep_data() {
        return [
            { tag: "up to the default top", value: 1999999999, step: 1, to: 2000000000, up: true,
              result: 2000000000, mods: 1 },
            { tag: "at the top", value: 2000000000, step: 1, to: 2000000000, up: true,
              result: 2000000000, mods: 0 },
            { tag: "no partial step", value: 9, step: 5, to: 12, up: true, result: 9, mods: 0 },
            { tag: "down to from", value: 5, step: 5, to: 12, up: false, result: 0, mods: 1 },
            { tag: "below from refused", value: 4, step: 5, to: 12, up: false, result: 4, mods: 0 },
        ]
    }

    function test_spinStep(data) {
        const s = spin({ to: data.to, value: data.value, stepSize: data.step })
        data.up ? s.increase() : s.decrease()
        compare(s.value, data.result)
        compare(modSpy.count, data.mods)
        compare(s.text, String(data.result))
    }

    function test_spinOutsideWriteNotClamped() {
        const s = spin({ from: 1, value: 3 })
        s.value = 0
        compare(s.value, 0)
        compare(s.text, "0")
        compare(modSpy.count, 0)
        s.decrease()
        compare(s.value, 0)
        compare(modSpy.count, 0)
        s.increase()
        compare(s.value, 1)
        compare(modSpy.count, 1)
    }

    function test_spinBoundChangeClamps_data() {
        return [
            { tag: "to lowered", value: 80, set: "to", bound: 50, result: 50, mods: 1 },
            { tag: "from raised", value: 80, set: "from", bound: 90, result: 90, mods: 1 },
            { tag: "to lowered above value", value: 40, set: "to", bound: 50, result: 40, mods: 0 },
        ]
    }

    function test_spinBoundChangeClamps(data) {
        const s = spin({ to: 100, value: data.value })
        s[data.set] = data.bound
        compare(s.value, data.result)
        compare(modSpy.count, data.mods)
    }

    function test_spinCreationClamp() {
        const holder = createTemporaryQmlObject(
            'import QtQuick; import "qrc:/qml/ctrl"; Item { property int mods: 0; property alias s: s; '
            + 'TnSpinBox { id: s; from: 10; to: 100; value: 500; onValueModified: mods++ } }', testCase)
        compare(holder.s.value, 100)
        compare(holder.s.text, "100")
        compare(holder.mods, 0)
    }

    function typeInto(s, text) {
        const input = findChild(s, "spinInput")
        input.forceActiveFocus()
        input.selectAll()
        for (const ch of text)
            keyClick(ch)
        return input
    }

    function test_spinEdit_data() {
        return [
            { tag: "unchanged value, text kept", value: 7, typed: "007", finish: "return", result: 7, text: "007", mods: 1 },
            { tag: "left the field", value: 12, typed: "45", finish: "leave", result: 45, text: "45", mods: 1 },
            { tag: "minus refused", value: 12, typed: "-3", finish: "return", result: 3, text: "3", mods: 1 },
            { tag: "above the top refused", value: 12, typed: "1234", finish: "return", result: 123, text: "123", mods: 1 },
        ]
    }

    function test_spinEdit(data) {
        const s = spin({ to: 999, value: data.value })
        const input = typeInto(s, data.typed)
        if (data.finish === "return")
            keyClick(Qt.Key_Return)
        else
            testCase.forceActiveFocus()
        compare(s.value, data.result)
        compare(input.text, data.text)
        compare(modSpy.count, data.mods)
    }

    function test_spinEmptyTextDoesNotFinish() {
        const s = spin({ to: 999, value: 12 })
        const input = findChild(s, "spinInput")
        input.forceActiveFocus()
        input.selectAll()
        keyClick(Qt.Key_Delete)
        keyClick(Qt.Key_Return)
        compare(s.value, 12)
        compare(input.text, "")
        compare(modSpy.count, 0)
    }

    function test_spinButtons() {
        const s = spin({ to: 10, value: 5, indicatorVisible: true })
        mouseClick(findChild(s, "btnPlus"))
        compare(s.value, 6)
        mouseClick(findChild(s, "btnMinus"))
        mouseClick(findChild(s, "btnMinus"))
        compare(s.value, 4)
        compare(modSpy.count, 3)
        verify(!findChild(s, "btnUp").visible)
    }

    function test_spinRealMode() {
        const s = spin({ isReal: true, realValue: 1.1, realStep: 0.1, text: "1.1" })
        s.increase(); s.increase(); s.increase()
        compare(s.realValue, 1.4000000000000004)
        compare(modSpy.count, 3)
        compare(s.text, "1.1")
    }

    function test_spinShortcut() {
        const s = spin({ to: 10, value: 5 })
        s.incShortcut = "Ctrl+Up"
        s.decShortcut = "Ctrl+Down"
        testCase.forceActiveFocus()
        keyClick(Qt.Key_Up, Qt.ControlModifier)
        keyClick(Qt.Key_Up, Qt.ControlModifier)
        keyClick(Qt.Key_Down, Qt.ControlModifier)
        compare(s.value, 6)
        compare(modSpy.count, 3)
    }

    function test_tickSizeEdit() {
        const t = createTemporaryQmlObject(
            'import QtQuick; import "qrc:/qml/ctrl"; TickSizeEdit { height: 30 }', testCase)
        modSpy.target = t
        modSpy.clear()
        const inner = findChild(t, "spinInput").parent
        inner.decrease()
        compare(t.tickSize, 1)
        t.tickSize = 10000
        inner.increase()
        compare(t.tickSize, 10000)
        compare(modSpy.count, 0)
        inner.decrease()
        compare(t.tickSize, 9999)
        compare(modSpy.count, 1)
    }

    // ---- buttons

    function test_btnRedChecked() {
        const holder = createTemporaryQmlObject(
            'import QtQuick; import "qrc:/qml/ctrl"; Item { property var seen: []; property alias b: b; '
            + 'TnBtnRed { id: b; baseWidth: 80; height: 30; typeChecked: true; btnText: "Pause"; '
            + 'onClicked: seen.push(isChecked) } }', testCase)
        const b = holder.b
        verify(Qt.colorEqual(b.contentItem.color, "#A8A8A8"))
        mouseClick(b)
        compare(holder.seen, [true])
        verify(Qt.colorEqual(b.contentItem.color, "black"))
        verify(b.background.gradient !== null)
        // A write from outside clicks nothing.
        b.isChecked = false
        compare(holder.seen, [true])
    }

    function test_btnRedNotCheckable() {
        const b = createTemporaryQmlObject(
            'import QtQuick; import "qrc:/qml/ctrl"; TnBtnRed { baseWidth: 80; height: 30; btnText: "Menu" }', testCase)
        mouseClick(b)
        verify(!b.isChecked)
        b.isChecked = true
        verify(Qt.colorEqual(b.contentItem.color, "black"))
    }

    function test_btnRedScale_data() {
        return [
            { tag: "always, no panel setting", panel: "", always: true, factor: 1.5, px: 30 },
            { tag: "panel setting off", panel: "property bool scaleButtonPanel: false;", always: false, factor: 1, px: 20 },
            { tag: "panel setting on", panel: "property bool scaleButtonPanel: true;", always: false, factor: 1.25, px: 25 },
            { tag: "no panel setting", panel: "", always: false, factor: 1, px: 20 },
        ]
    }

    function test_btnRedScale(data) {
        const holder = createTemporaryQmlObject(
            'import QtQuick; import "qrc:/qml/ctrl"; Item { property real scale_factor: 1.5; '
            + 'property real scale_factor_soft: 1.25; ' + data.panel + ' property alias b: b; '
            + 'TnBtnRed { id: b; baseWidth: 100; alwaysScale: ' + data.always + ' } }', testCase)
        compare(holder.b.realScaleFactor, data.factor)
        compare(holder.b.width, 100 * data.factor)
        compare(holder.b.contentItem.font.pixelSize, data.px)
    }

    function test_btnTradeSize() {
        const holder = createTemporaryQmlObject(
            'import QtQuick; import "qrc:/qml/ctrl"; Item { property real scale_factor_ctrl_panel: 1.25; '
            + 'property alias b: b; BtnTrade { id: b; baseSize: 50; text: "Buy" } }', testCase)
        compare(holder.b.width, 62.5)
        compare(holder.b.height, 62.5)
        compare(holder.b.contentItem.font.pixelSize, 15)
    }

    function test_returnClicks_data() {
        return [
            { tag: "consumed", allow: false, parentKeys: 0 },
            { tag: "passed on", allow: true, parentKeys: 1 },
        ]
    }

    function test_returnClicks(data) {
        const holder = createTemporaryQmlObject(
            'import QtQuick; import "qrc:/qml/ctrl"; Item { property int keys: 0; property int clicks: 0; '
            + 'property alias b: b; Keys.onReturnPressed: keys++; '
            + 'TnButtonCursor { id: b; text: "Go"; allowReturn: ' + data.allow + '; onClicked: clicks++ } }', testCase)
        holder.b.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(holder.clicks, 1)
        compare(holder.keys, data.parentKeys)
    }

    function test_switchKnob() {
        const s = createTemporaryQmlObject(
            'import QtQuick; import "qrc:/qml/ctrl"; TnSwitch { ctrlHeight: 20 }', testCase)
        const knob = findChild(s, "knob")
        compare(knob.x, 0)
        compare(knob.width, 16)
        s.checked = true
        tryCompare(knob, "x", 40 - 16 - 2)
        verify(Qt.colorEqual(s.indicator.color, "#FFA800"))
    }

    // ---- busy overlay

    function busyHolder() {
        return createTemporaryQmlObject(
            'import QtQuick; import "qrc:/qml/ctrl"; Item { width: 600; height: 400; '
            + 'property int clicks: 0; property int keys: 0; property alias busy: busy; property alias below: below; '
            + 'MouseArea { id: below; anchors.fill: parent; focus: true; onClicked: clicks++; '
            + 'Keys.onPressed: keys++ } TnBusyInd { id: busy; anchors.fill: parent } }', testCase)
    }

    function test_busyViews() {
        const h = busyHolder()
        const busy = h.busy
        const cancel = findChild(busy, "busyCancel")
        const text = findChild(busy, "busyProgress")
        verify(!busy.visible)
        busy.startView()
        verify(busy.visible && busy.running)
        verify(!cancel.visible)
        verify(!text.visible)
        busy.startView(true, 0)
        verify(cancel.visible)
        verify(text.visible)
        compare(text.text, "0%")
        busy.setPropress(37)
        compare(text.text, "37%")
        busy.stopView()
        verify(!busy.visible && !busy.running)
        busy.startView()
        verify(!cancel.visible)
        busy.startView(false, 100)
        busy.setPropress(50)
        verify(!text.visible)
        busy.startView(false, 99)
        verify(text.visible)
        compare(text.text, "99%")
    }

    function test_busyCancel() {
        const h = busyHolder()
        const spy = createTemporaryQmlObject('import QtTest; SignalSpy { signalName: "cancelClick" }', testCase)
        spy.target = h.busy
        h.busy.startView(true, 100)
        mouseClick(findChild(h.busy, "busyCancel"))
        compare(spy.count, 1)
        verify(h.busy.visible)
        h.busy.disableCancel()
        verify(!findChild(h.busy, "busyCancel").visible)
        h.busy.enableCancel()
        verify(findChild(h.busy, "busyCancel").visible)
    }

    function test_busyBlocksInput() {
        const h = busyHolder()
        h.below.forceActiveFocus()
        mouseClick(h, 20, 20)
        keyClick(Qt.Key_A)
        compare(h.clicks, 1)
        compare(h.keys, 1)
        h.busy.startView()
        mouseClick(h, 20, 20)
        mouseClick(h, 300, 200)
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_Return)
        compare(h.clicks, 1)
        compare(h.keys, 1)
        h.busy.stopView()
        h.below.forceActiveFocus()
        mouseClick(h, 20, 20)
        compare(h.clicks, 2)
    }

    function test_busyMinimize() {
        const h = busyHolder()
        minimized = 0
        h.busy.allowMinimize = true
        h.busy.startView()
        mouseClick(findChild(h.busy, "busyMinimize"))
        compare(minimized, 1)
    }

    function test_textFieldCursorSteadyWithoutBlink() {
        const f = createTemporaryQmlObject(
            'import QtQuick; import "qrc:/qml/ctrl"; TnTextField { width: 200; text: "abc" }', testCase)
        f.forceActiveFocus()
        const cursor = findChild(f, "textCursor")
        verify(cursor)
        tryVerify(function () { return cursor.visible }, 1000)
        compare(cursor.width, 1)
    }

    function test_doubleField() {
        const f = createTemporaryQmlObject(
            'import QtQuick; import "qrc:/qml/ctrl"; TnDoubleField { width: 200; fontTxtSize: 14; '
            + 'from: 0; to: 1000000000; decimals: 1 }', testCase)
        f.forceActiveFocus()
        f.selectAll()
        for (const ch of "12.34")
            keyClick(ch)
        compare(f.text, "12.3")
        f.selectAll()
        for (const ch of "123456789012")
            keyClick(ch)
        verify(f.text.length <= 10)
    }
}
