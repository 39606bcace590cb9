import QtQuick
import TnStyle 1.0

// One line of an order bracket's summary: the caption at the left, the value right-aligned
// in the rest of the width; gray while the bracket is off.
Item {
    id: line

    property int index: 0
    property string caption: ""
    property string value: "-"
    property color onColor: "white"
    property bool stateOn: false
    property real pixelSize: 13

    implicitHeight: valText.implicitHeight

    Text {
        id: cptText
        objectName: "cptBracket" + line.index
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: line.caption
        textFormat: Text.PlainText
        color: line.stateOn ? "white" : "gray"
        font.family: TnStyle.ocrFont
        font.pixelSize: Math.trunc(line.pixelSize)
    }
    Text {
        id: valText
        objectName: "valBracket" + line.index
        anchors.left: cptText.right
        anchors.leftMargin: Math.trunc(line.pixelSize / 3)
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        // A long value shrinks rather than running into its caption.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Math.max(1, Math.trunc(line.pixelSize / 2))
        text: line.value
        textFormat: Text.PlainText
        color: line.stateOn ? line.onColor : "gray"
        font.family: TnStyle.ocrFont
        font.pixelSize: Math.trunc(line.pixelSize)
    }
}
