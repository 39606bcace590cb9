import QtQuick
import QtQuick.Controls
import TnStyle 1.0

// The application's scroll bar, along the right edge of its view.
ScrollBar {
    id: bar

    property color backgroundColor: "transparent"
    // Shown at rest too, so a list cut by its window shows that it goes on.
    property bool alwaysShown: false

    minimumSize: 0.15
    width: 6 * scale_factor
    anchors.top: parent ? parent.top : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.right: parent ? parent.right : undefined
    policy: ScrollBar.AsNeeded
    padding: 0

    contentItem: Rectangle {
        implicitWidth: bar.width
        radius: width / 2
        color: bar.pressed ? TnStyle.colorSelectScrollPress : TnStyle.colorSelectScroll
        visible: (bar.active || bar.alwaysShown) && bar.size < 1.0
    }
    background: Rectangle {
        color: bar.backgroundColor
    }
}
