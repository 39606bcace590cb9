import QtQuick
import QtQuick.Window
import QtTest
import TnStyle 1.0

// The desktop dialog over a real desktop list: selection, "New", "Apply", "Delete", the
// arrows, and one dialog per main window.
TestCase {
    id: testCase
    name: "DesktopDialog"
    when: windowShown

    property var mainWin: null
    property var opener: null
    property var dlg: null

    function init() {
        tndata.reset()
        let component = Qt.createComponent("qrc:/qml/TnMain.qml")
        verify(component.status === Component.Ready, component.errorString())
        mainWin = component.createObject(null)
        component = Qt.createComponent("qrc:/qml/win/TnBaseWin.qml")
        verify(component.status === Component.Ready, component.errorString())
        opener = component.createObject(null, { x: 100, y: 80, width: 800, height: 600 })
        verify(mainWin && opener)
    }

    function cleanup() {
        if (opener)
            opener.destroy()
        mainWin.destroy()
        mainWin = null
        opener = null
        dlg = null
    }

    function open(names) {
        tndata.setDesktops(names)
        mainWin.desktopShow(opener)
        dlg = mainWin.winDesktop
        verify(dlg, "desktop dialog opened")
        waitForRendering(dlg.contentItem)
        return dlg
    }

    function child(parent, name) {
        const c = findChild(parent, name)
        verify(c, name)
        return c
    }

    function clickOn(item) {
        verify(item.visible && item.enabled)
        mouseClick(item)
    }

    function message(name) {
        const d = child(dlg, name)
        waitForRendering(d.contentItem)
        return d
    }

    // Delegates are reached through the item tree only.
    function findItem(item, name) {
        if (item.objectName === name)
            return item
        for (let k = 0; k < item.children.length; ++k) {
            const found = findItem(item.children[k], name)
            if (found)
                return found
        }
        return null
    }

    function row(k) {
        const r = findItem(dlg.contentItem, "desktopRow" + k)
        verify(r, "row " + k)
        return r
    }

    function highlighted() {
        const rows = []
        for (let k = 0; k < desktopModel.rowCount(); ++k) {
            if (Qt.colorEqual(row(k).color, TnStyle.listSelect))
                rows.push(k)
        }
        return rows
    }

    function names() {
        const out = []
        for (let k = 0; k < desktopModel.rowCount(); ++k)
            out.push(desktopModel.data(desktopModel.index(k, 0), 0))
        return out
    }

    function test_look() {
        open(["Trading", "Charts", "News"])
        compare(dlg.title, "Desktop")
        compare(dlg.captionText, "desktop")
        compare(dlg.modality, Qt.NonModal)
        verify(dlg.flags & Qt.WindowStaysOnTopHint)
        compare(dlg.width, Math.trunc(250 * dlg.scale_factor))
        compare(dlg.height, Math.trunc(200 * dlg.scale_factor))
        compare(findItem(row(0), "rowText").text, "Trading")
        verify(Qt.colorEqual(row(0).color, "transparent"))
        verify(Qt.colorEqual(row(1).color, TnStyle.listBack2))
        compare(highlighted(), [])
        compare(child(dlg, "desktopList").count, 3)
    }

    function test_emptyListWarns_data() {
        return [ { tag: "Apply", button: "btnApply" }, { tag: "Delete", button: "btnDelete" } ]
    }

    function test_emptyListWarns(data) {
        open([])
        compare(child(dlg, "desktopList").count, 0)
        clickOn(child(dlg, "btnUp"))
        clickOn(child(dlg, "btnDown"))
        clickOn(child(dlg, data.button))
        const info = message("InfoDialog")
        compare(child(info, "message").text, "The desktop is not selected.")
        compare(info.captionText, "WARNING")
        compare(tndata.calls, [])
        compare(desktopModel.rowCount(), 0)
    }

    function test_new_data() {
        return [
            { tag: "new name", typed: "Evening", accept: true,
              names: ["Trading", "Charts", "Evening"], row: 2, calls: ["saveDesktop()"] },
            { tag: "existing name", typed: "Charts", accept: true,
              names: ["Trading", "Charts"], row: 1, calls: ["saveDesktop()"] },
            { tag: "name differing in case", typed: "charts", accept: true,
              names: ["Trading", "Charts", "charts"], row: 2, calls: ["saveDesktop()"] },
            { tag: "empty name", typed: "   ", accept: true,
              names: ["Trading", "Charts"], row: -1, calls: [] },
            { tag: "cancelled", typed: "Evening", accept: false,
              names: ["Trading", "Charts"], row: -1, calls: [] },
        ]
    }

    function test_new(data) {
        open(["Trading", "Charts"])
        clickOn(child(dlg, "btnNew"))
        const input = message("InputDialog")
        compare(input.captionText, "Enter Desktop Name")
        const field = child(input, "inputField")
        compare(field.text, "")
        field.text = data.typed
        clickOn(child(input, data.accept ? "btnEnter" : "btnClose"))
        compare(names(), data.names)
        compare(desktopModel.currentRow, data.row)
        compare(tndata.calls, data.calls)
        compare(highlighted(), data.row < 0 ? [] : [data.row])
    }

    function test_rowClickLoadsOnce() {
        open(["Trading", "Charts", "News"])
        clickOn(row(1))
        compare(desktopModel.currentRow, 1)
        compare(tndata.calls, ["loadDesktop()"])
        compare(highlighted(), [1])
        verify(child(dlg, "desktopList").activeFocus)
        clickOn(row(1))
        compare(tndata.calls, ["loadDesktop()"])
        clickOn(row(2))
        compare(desktopModel.currentRow, 2)
        compare(tndata.calls, ["loadDesktop()", "loadDesktop()"])
    }

    function test_apply() {
        open(["Trading", "Charts"])
        desktopModel.currentRow = 0
        clickOn(child(dlg, "btnApply"))
        compare(tndata.calls, ["saveDesktop()"])
        const info = message("InfoDialog")
        compare(child(info, "message").text, "Completed.")
        compare(info.captionText, "INFO")
    }

    function test_delete_data() {
        return [
            { tag: "yes", answer: "btnYes", names: ["Trading", "News"], row: -1 },
            { tag: "no", answer: "btnNo", names: ["Trading", "Charts", "News"], row: 1 },
        ]
    }

    function test_delete(data) {
        open(["Trading", "Charts", "News"])
        clickOn(row(1))
        clickOn(child(dlg, "btnDelete"))
        const question = message("QuestionDialog")
        compare(child(question, "message").text, "Are you sure you want to delete desktop Charts?")
        compare(question.captionText, "confirmation")
        compare(question.defaultChoise, false)
        clickOn(child(question, data.answer))
        compare(names(), data.names)
        compare(desktopModel.currentRow, data.row)
        compare(highlighted(), data.row < 0 ? [] : [data.row])
        tryVerify(function () { return findChild(dlg, "QuestionDialog") === null }, 1000)
        if (data.row >= 0)
            return
        // Nothing left selected: "Apply" refuses.
        clickOn(child(dlg, "btnApply"))
        compare(child(message("InfoDialog"), "message").text, "The desktop is not selected.")
        compare(tndata.calls, ["loadDesktop()"])
    }

    function test_deleteQuestionShowsNameAsWritten() {
        const name = "<a href=\"https://example.com/\">x</a>"
        open([name])
        desktopModel.currentRow = 0
        clickOn(child(dlg, "btnDelete"))
        const text = child(message("QuestionDialog"), "message")
        compare(text.text, "Are you sure you want to delete desktop " + name + "?")
        compare(text.textFormat, Text.PlainText)
    }

    function test_arrows_data() {
        return [
            { tag: "up from the middle", row: 1, button: "btnUp",
              names: ["Charts", "Trading", "News"], after: 0 },
            { tag: "down from the middle", row: 1, button: "btnDown",
              names: ["Trading", "News", "Charts"], after: 2 },
            { tag: "up from the first", row: 0, button: "btnUp",
              names: ["Trading", "Charts", "News"], after: 0 },
            { tag: "down from the last", row: 2, button: "btnDown",
              names: ["Trading", "Charts", "News"], after: 2 },
            { tag: "no selection", row: -1, button: "btnDown",
              names: ["Trading", "Charts", "News"], after: -1 },
        ]
    }

    function test_arrows(data) {
        open(["Trading", "Charts", "News"])
        desktopModel.currentRow = data.row
        clickOn(child(dlg, data.button))
        compare(names(), data.names)
        compare(desktopModel.currentRow, data.after)
        compare(highlighted(), data.after < 0 ? [] : [data.after])
        compare(tndata.calls, [])
    }

    function test_highlightFollowsOutsideSelection() {
        open(["Trading", "Charts", "News"])
        desktopModel.currentRow = 2
        compare(highlighted(), [2])
        compare(child(dlg, "desktopList").currentIndex, 2)
        desktopModel.currentRow = 0
        compare(highlighted(), [0])
        compare(child(dlg, "desktopList").currentIndex, 0)
    }

    function test_oneDialogRaisedAgain() {
        open(["Trading"])
        const first = dlg
        const other = Qt.createComponent("qrc:/qml/win/TnBaseWin.qml").createObject(null)
        mainWin.desktopShow(other)
        compare(mainWin.winDesktop, first)
        compare(first.win_parent, opener)
        compare(findChild(mainWin, "DesktopDialog"), first)
        other.destroy()
    }

    function test_closedAndOpenedAgain() {
        open(["Trading"])
        verify(opener.isDialogRun)
        clickOn(child(dlg, "btnClose"))
        verify(!dlg.visible)
        tryCompare(opener, "isDialogRun", false)
        tryCompare(mainWin, "winDesktop", null)
        mainWin.desktopShow(opener)
        verify(mainWin.winDesktop)
        verify(mainWin.winDesktop.visible)
    }

    // The window that opened the dialog is gone, or there was none: the hidden dialog
    // still goes, and the next command opens a fresh one.
    function test_hiddenWithoutOpener_data() {
        return [ { tag: "opener closed first", opener: true }, { tag: "no opener", opener: false } ]
    }

    function test_hiddenWithoutOpener(data) {
        tndata.setDesktops(["Trading"])
        mainWin.desktopShow(data.opener ? opener : null)
        dlg = mainWin.winDesktop
        verify(dlg)
        waitForRendering(dlg.contentItem)
        if (data.opener) {
            opener.destroy()
            opener = null
            // A deleted object reads as one without properties.
            tryVerify(function () { return !dlg.win_parent || dlg.win_parent.dialogRunCount === undefined },
                      1000, "the opener is gone")
        }
        clickOn(child(dlg, "btnClose"))
        tryCompare(mainWin, "winDesktop", null)
        mainWin.desktopShow(null)
        verify(mainWin.winDesktop)
        verify(mainWin.winDesktop.visible)
    }
}
