import QtQuick
import QtQuick.Window
import QtTest

// Two screens side by side, the right one offset: windows centre on their own screen and
// dialogs on their parent's, at the scales given.
TestCase {
    id: testCase
    name: "Screens"
    when: windowShown

    property var parentWin: null

    function screenNamed(name) {
        const screens = Qt.application.screens
        for (let i = 0; i < screens.length; ++i) {
            if (screens[i].name === name)
                return screens[i]
        }
        return null
    }

    function init() {
        if (Qt.application.screens.length < 2)
            skip("needs the two-screen offscreen set-up")
        tndata.reset()
    }

    function cleanup() {
        if (parentWin)
            parentWin.destroy()
        parentWin = null
    }

    function openParent(screenName, rect) {
        const component = Qt.createComponent("qrc:/qml/win/TnBaseWin.qml")
        verify(component.status === Component.Ready, component.errorString())
        parentWin = component.createObject(null, { screen: screenNamed(screenName),
                                                   x: rect.x, y: rect.y,
                                                   width: rect.width, height: rect.height })
        verify(parentWin)
        waitForRendering(parentWin.contentItem)
        compare(parentWin.screen.name, screenName)
        return parentWin
    }

    function test_setWinCenterOnOwnScreen_data() {
        return [
            { tag: "left screen", screen: "Left" },
            { tag: "offset screen", screen: "Right" },
        ]
    }

    function test_setWinCenterOnOwnScreen(data) {
        const s = screenNamed(data.screen)
        const p = openParent(data.screen, Qt.rect(s.virtualX + 10, s.virtualY + 10, 700, 500))
        p.setWinCenter()
        tryCompare(p, "x", s.virtualX + Math.trunc(s.width / 2 - 350))
        tryCompare(p, "y", s.virtualY + Math.trunc(s.height / 2 - 250))
    }

    function test_dialogOnParentScreen_data() {
        return [
            { tag: "left, scale 1", screen: "Left", rect: Qt.rect(100, 80, 800, 600), scale: 1,
              w: 520, h: 220, x: 240, y: 270 },
            { tag: "left, scale 1.5", screen: "Left", rect: Qt.rect(100, 80, 800, 600), scale: 1.5,
              w: 780, h: 330, x: 110, y: 215 },
            { tag: "left, parent off the left edge", screen: "Left", rect: Qt.rect(-300, 80, 400, 300), scale: 1,
              w: 520, h: 220, x: 0, y: 120 },
            { tag: "right, scale 1.5, centred", screen: "Right", rect: Qt.rect(2100, 300, 1000, 700), scale: 1.5,
              w: 780, h: 330, x: 2210, y: 485 },
            { tag: "right, parent near its left edge", screen: "Right", rect: Qt.rect(1930, 300, 300, 300), scale: 1.5,
              w: 780, h: 330, x: 1930, y: 300 },
            { tag: "right, parent at its bottom", screen: "Right", rect: Qt.rect(2100, 900, 800, 400), scale: 1.25,
              w: 650, h: 275, x: 2175, y: 825 },
            { tag: "right, parent past its right edge", screen: "Right", rect: Qt.rect(3300, 400, 400, 300), scale: 1,
              w: 520, h: 220, x: 3000, y: 440 },
        ]
    }

    function test_dialogOnParentScreen(data) {
        const p = openParent(data.screen, data.rect)
        const component = Qt.createComponent("qrc:/qml/dialog/InfoDialog.qml")
        const d = component.createObject(p, { win_parent: p, msgText: "Centred", scale_factor: data.scale })
        verify(d)
        waitForRendering(d.contentItem)
        compare(d.screen.name, data.screen)
        compare(d.width, data.w)
        compare(d.height, data.h)
        tryCompare(d, "x", data.x)
        tryCompare(d, "y", data.y)
    }
}
