import QtQuick
import TnStyle 1.0

// Panel button with an optional checked mode.
TnButtonCursor {
    id: control

    property string btnText: ""
    property real baseWidth: 0
    property bool typeChecked: false
    property bool isChecked: false
    property color txtColor: typeChecked ? "#A8A8A8" : TnStyle.colorRedBntText
    property color txtCheckedColor: "black"
    property color backColor: "transparent"
    property color backCheckedColor: TnStyle.colorRedBntBackChecked1
    property color backCheckedColorTo: TnStyle.colorRedBntBackChecked2
    property bool alwaysScale: false
    // A window without scaleButtonPanel counts as false.
    property bool isScale: alwaysScale
                           || (typeof scaleButtonPanel !== "undefined" && !!scaleButtonPanel)
    property real realScaleFactor: !isScale ? 1 : (alwaysScale ? scale_factor : scale_factor_soft)
    property bool leftBorder: false
    property bool rightBorder: false

    width: baseWidth * realScaleFactor
    padding: 0

    // Connected before the holder's handlers, so they see the new state.
    onClicked: if (typeChecked) isChecked = !isChecked

    contentItem: Text {
        textFormat: Text.PlainText
        text: control.btnText
        color: control.isChecked ? control.txtCheckedColor : control.txtColor
        font.pixelSize: Math.trunc(20 * control.realScaleFactor)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        color: control.backColor
        gradient: control.isChecked ? checkedGradient : null
        Gradient {
            id: checkedGradient
            GradientStop { position: 0.0; color: control.backCheckedColor }
            GradientStop { position: 1.0; color: control.backCheckedColorTo }
        }
        Rectangle {
            visible: control.leftBorder
            width: 1; height: parent.height
            color: "black"
        }
        Rectangle {
            visible: control.rightBorder
            anchors.right: parent.right
            width: 1; height: parent.height
            color: "black"
        }
    }
}
