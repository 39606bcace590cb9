import QtQuick
import QtQuick.Controls

// Rows of a list laid over the chart: fills its frame but a pixel at top and bottom,
// flicks vertically without overshoot, no current-row highlight.
ListView {
    id: list

    property real scrollBarWidth: 6

    anchors.fill: parent
    anchors.topMargin: 1
    anchors.bottomMargin: 1
    clip: true
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    highlightFollowsCurrentItem: false
    currentIndex: -1
    ScrollBar.vertical: TnScrollBar { width: list.scrollBarWidth }
}
