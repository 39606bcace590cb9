import QtQuick
import QtQuick.Controls
import TnStyle 1.0

// Single-line text field in the program's colours, with its own cursor.
TextField {
    id: field

    color: TnStyle.colorCtrlText
    selectByMouse: true
    selectedTextColor: TnStyle.colorTextSelection
    selectionColor: TnStyle.colorTextSelectionBack
    placeholderTextColor: TnStyle.placeholderTextColor
    padding: 2 * scale_factor
    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhSensitiveData
    passwordCharacter: TnStyle.passwordMask

    background: Rectangle {
        color: TnStyle.colorInputBack
    }

    cursorDelegate: Rectangle {
        id: cursorItem
        // Blink phase; on whenever the blink timer stops.
        property bool blinkPhase: true

        objectName: "textCursor"
        width: 1
        color: "black"
        visible: field.cursorVisible && blinkPhase

        Timer {
            interval: Qt.styleHints.cursorFlashTime / 2
            repeat: true
            running: field.cursorVisible && Qt.styleHints.cursorFlashTime >= 2
            onTriggered: cursorItem.blinkPhase = !cursorItem.blinkPhase
            onRunningChanged: if (!running) cursorItem.blinkPhase = true
        }
    }
}
