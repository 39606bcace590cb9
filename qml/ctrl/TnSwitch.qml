import QtQuick
import QtQuick.Controls
import TnStyle 1.0

Switch {
    id: control

    property real ctrlHeight: 30
    property color onColor: TnStyle.colorInputBack
    property color offColor: TnStyle.colorCtrlTextDisable
    property bool slide: false

    Component.onCompleted: slide = true

    indicator: Rectangle {
        id: track
        implicitHeight: control.ctrlHeight
        implicitWidth: control.ctrlHeight * 2
        x: control.leftPadding
        y: (control.height - height) / 2
        radius: height / 2
        color: control.checked ? control.onColor : control.offColor
        border.width: 1
        border.color: control.checked ? control.onColor : TnStyle.colorSilver

        Rectangle {
            objectName: "knob"
            width: track.implicitHeight - 4
            height: width
            radius: width / 2
            y: (track.height - height) / 2
            x: control.checked ? track.width - width - 2 : 0
            color: "white"
            Behavior on x {
                enabled: control.slide
                NumberAnimation { duration: 100; easing.type: Easing.Linear }
            }
        }
    }
}
