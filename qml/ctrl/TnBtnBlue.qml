import QtQuick
import TnStyle 1.0

// Answer button of the dialogs.
TnButtonCursor {
    id: control

    property int contentHeight: caption.implicitHeight + 6 * scale_factor
    property int baseFontSize: 20
    property color textColor: "white"
    property color back1Color: TnStyle.colorBtnBlue1
    property color back2Color: TnStyle.colorBtnBlue2
    property color borderColor: "white"
    property bool leftBorder: false
    property bool rightBorder: false
    property bool topBorder: false
    property bool bottomBorder: false
    property bool focusRect: false

    height: contentHeight
    padding: 0

    contentItem: Text {
        id: caption
        textFormat: Text.PlainText
        text: control.text
        color: control.textColor
        font.pixelSize: Math.trunc(control.baseFontSize * scale_factor)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        gradient: Gradient {
            GradientStop { position: 0.0; color: control.back1Color }
            GradientStop { position: 1.0; color: control.back2Color }
        }
        Rectangle {
            visible: control.leftBorder
            width: 1; height: parent.height
            color: control.borderColor
        }
        Rectangle {
            visible: control.rightBorder
            anchors.right: parent.right
            width: 1; height: parent.height
            color: control.borderColor
        }
        Rectangle {
            visible: control.topBorder
            width: parent.width; height: 1
            color: control.borderColor
        }
        Rectangle {
            visible: control.bottomBorder
            y: parent.height
            width: parent.width; height: 1
            color: control.borderColor
        }
        TnRectBtnFocus {
            visible: control.focusRect && control.activeFocus
        }
    }
}
