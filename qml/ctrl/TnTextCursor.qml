import QtQuick

// A text clicked like a link.
Text {
    id: control
    signal clicked()
    readonly property alias containsMouse: area.containsMouse

    textFormat: Text.PlainText

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: control.clicked()
    }
}
