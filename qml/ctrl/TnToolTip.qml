import QtQuick
import QtQuick.Controls
import TnStyle 1.0

ToolTip {
    id: control
    delay: 500
    timeout: 3000

    contentItem: Text {
        textFormat: Text.PlainText
        text: control.text
        font.pixelSize: Math.trunc(14 * scale_factor)
        color: TnStyle.colorTextOrange
        wrapMode: Text.WordWrap
    }
    background: Rectangle {
        color: TnStyle.colorWinBack
        border.width: 1
        border.color: "silver"
        radius: control.height / 4
    }
}
