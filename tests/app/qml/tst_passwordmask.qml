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
}
