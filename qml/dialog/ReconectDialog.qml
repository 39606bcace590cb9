import QtQuick
import QtQuick.Window
import TnStyle 1.0
import "../win"
import "../ctrl"

// Shown while the backend link is lost: counts down, then asks the hub to reconnect.
TnBaseWin {
    id: win

    property int time: 3
    property bool reconnecting: false

    function viewWaitStr() {
        statusText.text = qsTr("Trying to Reconnect in ") + time + qsTr(" seconds")
    }

    function startReconnect() {
        time = 0
        countdown.stop()
        statusText.text = qsTr("Connecting...")
        reconnecting = true
        blink.start()
        tndata.startReconnect()
    }

    function restart() {
        blink.stop()
        time = 4
        statusText.text = qsTr("Connecting False")
        statusText.visible = true
        reconnecting = false
        countdown.start()
    }

    objectName: "ReconectDialog"
    title: qsTr("Reconnect")
    flags: Qt.FramelessWindowHint | Qt.NoDropShadowWindowHint | Qt.Tool
    modality: Qt.ApplicationModal
    color: "red"

    Component.onCompleted: {
        tndata.setReconnectWin(win)
        win.width = 520 * scale_factor
        win.height = 180 * scale_factor
        setWinCenter()
        viewWaitStr()
    }

    onClosing: tndata.setReconnectWin(null)
    onVisibleChanged: if (!visible) destroyTimer.start()

    Timer {
        id: destroyTimer
        interval: 1
        onTriggered: win.destroy()
    }

    Timer {
        id: countdown
        objectName: "countdownTimer"
        interval: 1000
        repeat: true
        running: true
        onTriggered: {
            if (win.time > 1) {
                win.time = win.time - 1
                win.viewWaitStr()
            } else {
                win.startReconnect()
            }
        }
    }

    Timer {
        id: blink
        objectName: "blinkTimer"
        interval: 300
        repeat: true
        running: false
        onTriggered: statusText.visible = !statusText.visible
    }

    MouseAreaMoveWin {
        anchors.fill: parent
    }

    Rectangle {
        id: panel
        anchors.fill: parent
        anchors.margins: 20 * win.scale_factor
        color: "black"
        border.width: 1
        border.color: "#FF9700"

        Item {
            id: upper
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: btnReconnect.top

            Column {
                anchors.centerIn: parent
                width: parent.width

                Text {
                    objectName: "heading"
                    textFormat: Text.PlainText
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("Connection Lost")
                    color: "#FFC800"
                    font.pixelSize: Math.trunc(20 * win.scale_factor)
                }
                Text {
                    id: statusText
                    objectName: "statusText"
                    textFormat: Text.PlainText
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    color: "#FA4B00"
                    font.pixelSize: Math.trunc(20 * win.scale_factor)
                }
            }
        }

        TnBtnBlue {
            id: btnReconnect
            objectName: "btnReconnect"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: 1
            width: (parent.width - 2) / 2
            borderColor: "#FF9700"
            topBorder: true
            rightBorder: true
            enabled: !win.reconnecting
            text: qsTr("Reconnect")
            onClicked: win.startReconnect()
        }

        TnBtnBlue {
            id: btnExit
            objectName: "btnExit"
            anchors.left: btnReconnect.right
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 1
            anchors.leftMargin: 0
            borderColor: "#FF9700"
            topBorder: true
            textColor: "red"
            text: qsTr("Exit")
            onClicked: {
                win.hide()
                tndata.closeProc(true)
            }
        }
    }
}
