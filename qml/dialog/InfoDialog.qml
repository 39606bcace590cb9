import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import TnStyle 1.0

Window {
    id: dialog
    objectName: "InfoDialog"
    width: 380
    height: 170
    visible: true
    title: cptText
    color: TnStyle.colorBackground
    flags: Qt.Dialog | Qt.WindowStaysOnTopHint

    property string msgText: ""
    property string cptText: "WARNING"
    property string bntText: "Close"
    property int autoCloseTime: 0
    property bool closeApp: false
    property bool hardClose: false

    onClosing: {
        if (closeApp)
            tndata.closeProc(hardClose)
    }

    Timer {
        objectName: "autoCloseTimer"
        interval: dialog.autoCloseTime * 1000
        running: dialog.autoCloseTime > 0 && dialog.visible
        onTriggered: dialog.close()
    }

    Column {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 14

        Text {
            objectName: "caption"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: dialog.cptText
            color: dialog.cptText === "WARNING" || dialog.cptText === "FATAL"
                   ? TnStyle.colorWarning : TnStyle.colorText
            font.family: TnStyle.ocrFont
            font.pixelSize: 20
        }
        Text {
            objectName: "message"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: dialog.msgText
            color: TnStyle.colorText
            font.family: TnStyle.fontFamily
        }
        Button {
            objectName: "closeButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: dialog.bntText
            onClicked: dialog.close()
        }
    }
}
