import QtQuick
import QtTest
import TnStyle 1.0

// The classic and the dark look, switched live by the main window.
TestCase {
    id: testCase
    name: "Style"
    when: windowShown

    property var mainWin: null

    readonly property var switched: [
        "colorWinCptText", "colorRedPanel1", "colorRedPanel2", "colorRedBntText",
        "colorRedBntBackChecked1", "colorRedBntBackChecked2", "colorCtrlText", "colorInputBack",
        "colorCtrlTextDisable", "colorSelectArrow", "colorTextOrange", "placeholderTextColor",
        "colorSelectListCurrBack", "colorBtnBlue1", "colorBtnBlue2", "menuBtnTxtCheckedColor",
        "menuBtnBackCheckedColor", "menuBtnBackCheckedColorTo", "menuArrowColor1",
        "menuArrowColor2", "colorMenuBack", "colorMenuText", "menuHoverColor",
        "menuSelectedColor", "menuSeparatorColor", "colorSelectSearchText",
        "colorSelectExchText", "colorSelectExchTextSelection"
    ]

    function counterpart(prefix, name) {
        return TnStyle[prefix + name.charAt(0).toUpperCase() + name.slice(1)]
    }

    function verifyLook(prefix) {
        for (const name of switched)
            verify(Qt.colorEqual(TnStyle[name], counterpart(prefix, name)), prefix + " " + name)
    }

    function initTestCase() {
        tndata.reset()
        const component = Qt.createComponent("qrc:/qml/TnMain.qml")
        verify(component.status === Component.Ready, component.errorString())
        mainWin = component.createObject(null)
        verify(mainWin)
    }

    function test_1_classicBeforeAnySwitch() {
        verifyLook("classic")
        compare(switched.length, 28)
    }

    function test_switch_data() {
        return [
            { tag: "dark", style: "d", look: "dark" },
            { tag: "classic after dark", style: "c", look: "classic" },
            { tag: "empty name", style: "", look: "dark" },
            { tag: "other text", style: "classic", look: "dark" },
            { tag: "upper-case C", style: "C", look: "dark" },
            { tag: "classic twice", style: "c", look: "classic" },
        ]
    }

    function test_switch(data) {
        mainWin.setStyle(data.style)
        verifyLook(data.look)
        // Same in both looks although switched.
        verify(Qt.colorEqual(TnStyle.menuHoverColor, "#0000CC"))
        verify(Qt.colorEqual(TnStyle.colorSelectExchTextSelection, "#dddddd"))
        // Fixed colours never change.
        verify(Qt.colorEqual(TnStyle.colorSilver, "#C0C0C0"))
        verify(Qt.colorEqual(TnStyle.colorWinBack, "black"))
        compare(TnStyle.winCtrlBtnSize, 18)
    }

    function test_liveControlsFollow() {
        mainWin.setStyle("c")
        const holder = createTemporaryQmlObject(
            'import QtQuick; import "qrc:/qml/ctrl"; Item { property real scale_factor: 1; '
            + 'property alias field: f; property alias button: b; '
            + 'TnTextField { id: f; text: "abc" } TnBtnBlue { id: b; y: 40; width: 100; text: "OK" } }',
            testCase)
        verify(Qt.colorEqual(holder.field.color, "black"))
        verify(Qt.colorEqual(holder.field.background.color, "#FFA800"))
        verify(Qt.colorEqual(holder.button.back1Color, "#3737ff"))
        mainWin.setStyle("d")
        verify(Qt.colorEqual(holder.field.color, "#C0C0C0"))
        verify(Qt.colorEqual(holder.field.background.color, "#303030"))
        verify(Qt.colorEqual(holder.button.back1Color, "#505050"))
        mainWin.setStyle("c")
        verify(Qt.colorEqual(holder.field.background.color, "#FFA800"))
    }

    // A chosen symbol's text follows the switch both ways, as the box behind it does.
    function test_symbolBoxFollows() {
        mainWin.setStyle("c")
        const holder = createTemporaryQmlObject(
            'import QtQuick; import "qrc:/qml/ctrl"; Item { property real scale_factor: 1; '
            + 'property real scale_factor_ctrl_panel: 1; property alias sym: s; '
            + 'TnSymSelect { id: s; width: 160; height: 30 } }',
            testCase)
        holder.sym.setFieldText("ES")
        const field = findChild(holder.sym, "symSelectField")
        verify(field)
        compare(field.text, "ES")
        verify(Qt.colorEqual(field.color, "black"), "classic " + field.color)
        mainWin.setStyle("d")
        verify(Qt.colorEqual(field.color, "#C0C0C0"), "dark " + field.color)
        verify(Qt.colorEqual(field.background.color, "#303030"))
        mainWin.setStyle("c")
        verify(Qt.colorEqual(field.color, "black"), "classic again " + field.color)
    }

    function test_mainWindow() {
        compare(mainWin.objectName, "MainWin")
        compare(mainWin.width, 120)
        compare(mainWin.height, 120)
        compare(mainWin.opacity, 0)
        verify(mainWin.visible)
        // A close request never closes it; it only asks the hub.
        tndata.reset()
        mainWin.close()
        verify(mainWin.visible)
        compare(tndata.calls, ["closeRequest(null)"])
    }

    function test_dateText() {
        compare(TnStyle.tnDateToStr(new Date(NaN)), "-")
        verify(TnStyle.tnDateToStr(new Date(Date.UTC(2024, 0, 31))) !== "-")
        verify(TnStyle.checkNull(null))
        verify(TnStyle.checkNull(undefined))
        verify(!TnStyle.checkNull(0))
    }

    function cleanupTestCase() {
        mainWin.setStyle("c")
        mainWin.destroy()
    }
}
