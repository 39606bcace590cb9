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

    // A password longer than the field scrolls; the dots cut by either edge are covered,
    // so only whole dots show. Every dot has one advance, which places them all.
    Item {
        id: dotEdges

        readonly property bool on: field.echoMode === TextInput.Password && field.length > 0
                                   && field.contentWidth > field.width - field.leftPadding - field.rightPadding
        readonly property real advance: on ? field.contentWidth / field.length : 0
        // Where the first dot starts, scrolled.
        readonly property real origin: on ? field.cursorRectangle.x - field.cursorPosition * advance : 0
        readonly property real leftEdge: on ? origin + Math.ceil((field.leftPadding - origin) / advance - 0.01) * advance
                                            : 0
        readonly property int rightDots: on ? Math.floor((field.width - field.rightPadding - origin) / advance + 0.01) : 0
        readonly property real rightEdge: on && rightDots < field.length ? origin + rightDots * advance : field.width

        // The field's own background, also where a user of the field sets another.
        readonly property color backColor: field.background && field.background.color !== undefined
                                           ? field.background.color : TnStyle.colorInputBack

        anchors.fill: parent
        visible: on

        Rectangle {
            objectName: "dotCoverLeft"
            width: Math.max(0, dotEdges.leftEdge)
            height: parent.height
            color: dotEdges.backColor
            visible: dotEdges.leftEdge > field.leftPadding + 0.5
        }
        Rectangle {
            objectName: "dotCoverRight"
            // Clear of the cursor standing on the last whole dot's right.
            x: Math.min(field.width, dotEdges.rightEdge + 1)
            width: field.width - x
            height: parent.height
            color: dotEdges.backColor
            visible: width > 0.5
        }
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
