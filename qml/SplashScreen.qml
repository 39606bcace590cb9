import QtQuick
import QtQuick.Window
import TnStyle 1.0
import "win"

// First window: a blinking loading text, and the download progress during an update.
TnBaseWin {
    id: win

    // Right inset of the progress bar as a share of the window width.
    property real progressMargin: 0.98
    // The download does not tell its size (no or a negative total): show motion only.
    property bool progressIndeterminate: false

    function startUpdate(isFull) {
        loadingText.text = isFull ? qsTr("Reinstall required. Downloading distributive...")
                                  : qsTr("Updating...")
        progress.visible = true
    }

    function setProgress(val) {
        const v = Number(val)
        if (!isFinite(v) || v < 0 || v > 1) {
            progressIndeterminate = true
            return
        }
        progressIndeterminate = false
        progressMargin = v
    }

    objectName: "SplashWin"
    title: "Tarnex"
    flags: Qt.Window | Qt.FramelessWindowHint | Qt.NoDropShadowWindowHint
    color: "transparent"
    width: 640 * scale_factor
    height: 480 * scale_factor

    Component.onCompleted: {
        setWinCenter()
        win.width = 640 * scale_factor
        win.height = 480 * scale_factor
        setWinCenter()
        tndata.loadSplashCompl()
    }

    Rectangle {
        anchors.fill: parent
        color: "black"

        Image {
            anchors.fill: parent
            source: "qrc:/img/splash.svg"
            sourceSize.width: width
            sourceSize.height: height
        }
    }

    Image {
        id: banner
        objectName: "splashBanner"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 5 * win.scale_factor
        anchors.bottomMargin: 10 * win.scale_factor
        width: 187 * win.scale_factor
        height: 35 * win.scale_factor
        sourceSize.width: width
        sourceSize.height: height
        source: "qrc:/img/splash_banner.svg"
    }

    Text {
        id: loadingText
        objectName: "loadingText"
        textFormat: Text.PlainText
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: 10 * win.scale_factor
        anchors.bottomMargin: 10 * win.scale_factor
        text: qsTr("Loading...")
        color: "white"
        font.pixelSize: Math.trunc(15 * win.scale_factor)

        SequentialAnimation on opacity {
            loops: Animation.Infinite
            NumberAnimation { from: 1; to: 0; duration: 600 }
            NumberAnimation { from: 0; to: 1; duration: 600 }
        }
    }

    Item {
        id: progress
        objectName: "splashProgress"
        visible: false
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: banner.top
        anchors.bottomMargin: 10 * win.scale_factor
        height: 2 * win.scale_factor

        Rectangle {
            id: progressFill
            objectName: "splashProgressFill"
            visible: !win.progressIndeterminate
            height: parent.height
            width: parent.width - win.progressMargin * win.width
            color: "white"
        }

        Rectangle {
            id: runner
            objectName: "splashProgressRunner"
            visible: win.progressIndeterminate
            height: parent.height
            width: parent.width / 5
            color: "white"

            SequentialAnimation on x {
                running: runner.visible
                loops: Animation.Infinite
                NumberAnimation { from: 0; to: progress.width - runner.width; duration: 900 }
                NumberAnimation { from: progress.width - runner.width; to: 0; duration: 900 }
            }
        }
    }
}
