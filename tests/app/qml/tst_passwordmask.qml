import QtQuick
import QtQuick.Window
import QtTest

// Every password field masks with the narrow dot, so that a usual password shows whole.
TestCase {
    id: testCase
    name: "PasswordMask"
    when: windowShown

    property var win: null

    function cleanup() {
        if (win)
            win.destroy()
        win = null
    }

    function test_mask_data() {
        return [
            { tag: "logon", url: "qrc:/qml/TnLogon.qml", field: "textPwd", props: {} },
            { tag: "change password", url: "qrc:/qml/dialog/ChangePwdDialog.qml", field: "txtCurr",
              props: {} },
            { tag: "new connection", url: "qrc:/qml/dialog/NewConnectionDialog.qml", field: "txtPwd",
              props: { dialog_code: "CQG" } },
            { tag: "input dialog", url: "qrc:/qml/dialog/InputDialog.qml", field: "inputField",
              props: { isPwd: true } },
        ]
    }

    function test_mask(data) {
        const component = Qt.createComponent(data.url)
        verify(component.status === Component.Ready, component.errorString())
        win = component.createObject(null, data.props)
        verify(win)
        win.show()
        waitForRendering(win.contentItem)
        const field = findChild(win, data.field)
        verify(field, data.field)
        compare(field.echoMode, TextInput.Password)
        compare(field.passwordCharacter, "\u2022")
        // Twelve characters, as long as a usual password, fit the field.
        field.text = "abcdefghijkl"
        verify(field.contentWidth <= field.width - field.leftPadding - field.rightPadding,
               "12 dots " + field.contentWidth + " wide in " + field.width)
    }

    // Widths of the dark runs across the dots' middle row: one per dot shown.
    function dotRuns(field) {
        const img = grabImage(win.contentItem)
        const at = field.mapToItem(win.contentItem, 0, 0)
        const y = Math.round(at.y + field.height / 2)
        // The top padding holds no text: the field's background.
        const back = img.pixel(Math.round(at.x + field.width / 2), Math.round(at.y + 1))
        const inked = function (c) {
            return Math.abs(c.r - back.r) + Math.abs(c.g - back.g) + Math.abs(c.b - back.b) > 0.6
        }
        const runs = []
        let run = 0
        for (let x = Math.round(at.x); x < Math.round(at.x + field.width); ++x) {
            if (inked(img.pixel(x, y))) {
                ++run
            } else if (run > 0) {
                runs.push(run)
                run = 0
            }
        }
        if (run > 0)
            runs.push(run)
        return runs
    }

    // A password longer than the field scrolls across it, at the program's own size; at
    // either edge only whole dots show, none cut to a sliver. Rows: dots over the field's
    // width, and where the cursor moved.
    function test_scrolledDotsWhole_data() {
        const rows = []
        const fields = [
            { name: "change password", url: "qrc:/qml/dialog/ChangePwdDialog.qml", field: "txtCurr",
              props: {} },
            { name: "logon", url: "qrc:/qml/TnLogon.qml", field: "textPwd", props: {} },
        ]
        const moves = [
            { name: "typed", keys: [] },
            { name: "home", keys: [Qt.Key_Home] },
            { name: "back to the end", keys: [Qt.Key_Home, Qt.Key_End] },
            { name: "three left", keys: [Qt.Key_Left, Qt.Key_Left, Qt.Key_Left] },
            { name: "home and eight right", keys: [Qt.Key_Home].concat(Array(8).fill(Qt.Key_Right)) },
        ]
        for (const f of fields) {
            for (const n of [1, 2, 4, 15, 36]) {
                for (const m of moves)
                    rows.push({ tag: f.name + " " + n + " over " + m.name, url: f.url, field: f.field,
                                props: f.props, over: n, keys: m.keys })
            }
        }
        return rows
    }

    function test_scrolledDotsWhole(data) {
        const component = Qt.createComponent(data.url)
        verify(component.status === Component.Ready, component.errorString())
        const props = Object.assign({ scale_factor: 1 }, data.props)
        win = component.createObject(null, props)
        verify(win)
        win.show()
        waitForRendering(win.contentItem)
        const field = findChild(win, data.field)
        verify(field, data.field)
        field.forceActiveFocus()
        // Dots enough to fill the field, and some over, the cursor after the last as typed;
        // then the cursor moves as the keys move it. Set on the field itself: a key event
        // would need the window active first.
        field.text = "a"
        const length = Math.ceil(field.width / field.contentWidth) + data.over
        field.text = "a".repeat(length)
        field.cursorPosition = length
        for (let k = 0; k < data.keys.length; ++k) {
            const key = data.keys[k]
            const at = field.cursorPosition
            field.cursorPosition = key === Qt.Key_Home ? 0
                                 : key === Qt.Key_End ? length
                                 : key === Qt.Key_Left ? Math.max(0, at - 1)
                                 : Math.min(length, at + 1)
        }
        compare(field.length, length)
        verify(field.contentWidth > field.width, "scrolled: " + field.contentWidth + " in " + field.width)
        // The blinking cursor is a dark line of its own.
        findChild(field, "textCursor").visible = false
        waitForRendering(field)
        const runs = dotRuns(field)
        const widest = Math.max.apply(null, runs)
        verify(runs.length > 10, runs)
        for (let i = 0; i < runs.length; ++i)
            verify(runs[i] >= widest - 1, "dot " + i + " of " + runs.length + ": " + runs)
    }
}
