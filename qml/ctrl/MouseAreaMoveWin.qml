import QtQuick

// Drags the frameless window that holds it.
MouseArea {
    property bool winMoving: false

    acceptedButtons: Qt.LeftButton
    onPressed: {
        winMoving = true
        win.startSystemMove()
    }
    onReleased: winMoving = false
    onCanceled: winMoving = false
}
