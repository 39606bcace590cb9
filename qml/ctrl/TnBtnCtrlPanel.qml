import QtQuick
import TnStyle 1.0

// Framed button of a module window's control panel.
TnButtonCursor {
    id: control

    property real baseWidth: 0
    property real baseFontSize: 20
    property color textColor: "white"
    property color back1Color: TnStyle.listHearderBack1
    property color back2Color: TnStyle.listHearderBack2
    property color borderColor: "gray"
    property real realScaleFactor: scale_factor_ctrl_panel

    width: baseWidth * realScaleFactor
    padding: 0

    contentItem: Text {
        textFormat: Text.PlainText
        text: control.text
        color: control.textColor
        font.pixelSize: Math.trunc(control.baseFontSize * control.realScaleFactor)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        gradient: Gradient {
            GradientStop { position: 0.0; color: control.back1Color }
            GradientStop { position: 1.0; color: control.back2Color }
        }
        Rectangle { width: 1; height: parent.height; color: control.borderColor }
        Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: control.borderColor }
        Rectangle { width: parent.width; height: 1; color: control.borderColor }
        Rectangle { y: parent.height; width: parent.width; height: 1; color: control.borderColor }
    }
}
