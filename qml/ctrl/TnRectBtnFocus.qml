import QtQuick

Rectangle {
    anchors.fill: parent
    anchors.margins: 4
    color: "transparent"
    border.width: 1
    border.color: "gray"
}
