import QtQuick
import TnStyle 1.0

// On/off value of a settings row, toggled by a click.
Rectangle {
    id: control

    property bool isEnabled: false
    property bool readOnly: false
    property real baseWidth: 50
    property real baseFontSize: 19
    property alias toolTipText: toolTip.text
    property alias toolTipDelay: toolTip.delay

    signal selected()

    width: baseWidth * scale_factor
    implicitHeight: valueText.implicitHeight
    color: TnStyle.colorInputBack

    Text {
        id: valueText
        objectName: "boolText"
        textFormat: Text.PlainText
        anchors.fill: parent
        text: control.isEnabled ? qsTr("On") : qsTr("Off")
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: Math.trunc(control.baseFontSize * scale_factor)
        color: control.readOnly ? TnStyle.colorCtrlTextDisable : TnStyle.colorCtrlText
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: containsMouse && !control.readOnly ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: {
            if (control.readOnly)
                return
            control.isEnabled = !control.isEnabled
            control.selected()
        }
    }

    TnToolTip {
        id: toolTip
        visible: area.containsMouse && text !== ""
    }
}
