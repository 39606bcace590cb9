import QtQuick

// Titled frame of a list laid over the chart: the title across the top, the framed list
// below it; as high as the title and the list's rows, at most maxHeight. With rowHeight
// given, a list taller than that shows whole rows only: no row is cut at the frame's bottom.
Item {
    id: frame

    property real s: 1
    property alias title: txtTitle.text
    property int maxHeight: 0
    property real listHeight: 0
    property real rowHeight: 0
    property color borderColor: "#505050"
    default property alias content: rectList.data

    readonly property real fullHeight: listHeight + 2 + txtTitle.contentHeight
    height: fullHeight <= maxHeight || rowHeight <= 0
            ? Math.min(maxHeight, fullHeight)
            : txtTitle.contentHeight + 2
              + Math.max(0, Math.floor((maxHeight - txtTitle.contentHeight - 2) / rowHeight)) * rowHeight

    Text {
        id: txtTitle
        objectName: "txtTitle"
        textFormat: Text.PlainText
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 14 * frame.s
        color: "white"
    }
    Rectangle {
        id: rectList
        y: txtTitle.contentHeight
        width: parent.width
        height: parent.height - y
        color: "transparent"
        border.width: 1
        border.color: frame.borderColor
    }
}
