import QtQuick
import TnStyle 1.0

// Square button of the trade panels. With an action, a click triggers it and the tooltip
// shows the action's hotkey.
TnButtonCursor {
    id: control

    property var tradeAction: null
    property real baseSize: 0
    property real baseFontSize: 12
    property color textColor: "white"
    property color backColor: "transparent"
    property color borderColor: "gray"
    property real realScaleFactor: scale_factor_ctrl_panel

    implicitWidth: baseSize * realScaleFactor
    implicitHeight: baseSize * realScaleFactor
    width: implicitWidth
    height: implicitHeight
    padding: 0
    toolTipText: tradeAction && tradeAction.shortcut ? tndata.getHotkeyString(String(tradeAction.shortcut)) : ""
    onClicked: if (tradeAction) tradeAction.trigger()

    contentItem: Text {
        textFormat: Text.PlainText
        text: control.text
        color: control.textColor
        font.pixelSize: Math.trunc(control.baseFontSize * control.realScaleFactor)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        color: control.backColor
        radius: 10 * control.realScaleFactor
        border.width: 1
        border.color: control.borderColor
    }
}
