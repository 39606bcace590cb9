import QtQuick
import TnStyle 1.0

// Caption beside an edit field.
Text {
    property int baseFontSize: 19
    property real ctrlScaleFactor: 1

    textFormat: Text.PlainText
    color: TnStyle.colorTextOrange
    font.pixelSize: Math.trunc(baseFontSize * ctrlScaleFactor)
    leftPadding: 2
    rightPadding: leftPadding
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
