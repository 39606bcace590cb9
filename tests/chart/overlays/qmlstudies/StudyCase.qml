import QtQuick
import QtTest
import "qrc:/qml/win"

// What the study dialog tests share: a host window whose controller is the recording one,
// the dialog opened as the chart opens it, items by name and the recorded log.
TestCase {
    id: testCase
    when: windowShown

    property string dialogName: ""
    property var host: null
    property var dlg: null

    Component {
        id: hostComp
        TnBaseWin {
            property var winCtrl: fakeCtrl
            width: 1100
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
        dlg = host.createChildWin("../dialog/" + dialogName + ".qml", { win_parent: host })
        verify(dlg)
        waitForRendering(dlg.contentItem)
        return dlg
    }

    function item(name, parentObj) {
        const found = findChild(parentObj || dlg, name)
        verify(found, name)
        return found
    }

    function click(name) {
        item(name).clicked()
    }

    // Only the entries that start with the prefix.
    function logOf(prefix) {
        return fakeCtrl.log.filter(function (e) { return e.startsWith(prefix) })
    }

    function closeDialog() {
        click("btnCloseBottom")
        compare(dlg.visible, false)
        tryCompare(host, "dialogRunCount", 0)
    }

    function infoText() {
        const info = findChild(dlg, "InfoDialog")
        return info && info.visible ? item("message", info).text : ""
    }

    // Types a number into a spin box, leaves it unconfirmed.
    function typeInto(spinName, text) {
        const input = item("spinInput", item(spinName))
        input.forceActiveFocus()
        input.selectAll()
        for (let k = 0; k < text.length; ++k)
            keyClick(text[k])
        return input
    }
}
