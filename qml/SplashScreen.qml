import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import TnStyle 1.0

Window {
    id: splash
    objectName: "SplashWin"
    width: 420
    height: 240
    visible: true
    flags: Qt.SplashScreen | Qt.FramelessWindowHint
    color: TnStyle.colorBackground
    title: "Tarnex"

    property bool updating: false
    property bool fullUpdate: false

    // The updater reports a download: a full distributive or an update.
    function startUpdate(isFull) {
        fullUpdate = isFull
        updating = true
        progress.value = 0
    }

    function setProgress(val) {
        progress.value = Math.max(0, Math.min(1, val))
    }

    Column {
        anchors.centerIn: parent
        spacing: 12

        Text {
            objectName: "splashTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Tarnex"
            color: TnStyle.colorText
            font.family: TnStyle.ocrFont
            font.pixelSize: 48
        }
        Text {
            objectName: "splashVersion"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Version ") + Qt.application.version
            color: TnStyle.colorTextDim
            font.family: TnStyle.fontFamily
            font.pixelSize: 16
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: splash.updating
            text: splash.fullUpdate ? qsTr("Downloading Tarnex...") : qsTr("Updating...")
            color: TnStyle.colorText
            font.family: TnStyle.fontFamily
        }
        ProgressBar {
            id: progress
            objectName: "splashProgress"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 300
            visible: splash.updating
            from: 0
            to: 1
        }
    }

    Component.onCompleted: tndata.loadSplashCompl()
}
