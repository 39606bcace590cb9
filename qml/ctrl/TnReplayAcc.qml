import QtQuick
import TnStyle 1.0

// Stands in the place of the account selector while a window trades in market replay.
Rectangle {
    property real fontTxtSize: 21

    color: TnStyle.colorInputBack

    Text {
        objectName: "txtReplayAcc"
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: "Replay"
        color: TnStyle.colorCtrlText
        font.pixelSize: parent.fontTxtSize
    }
}
