import QtQuick
import QtQuick.Controls
import TnStyle 1.0

// Waiting overlay: dims the window and takes every press and key under it.
Rectangle {
    id: overlay

    property alias running: indicator.running
    property alias allowMinimize: btnMin.visible
    property real busySize: 40 * scale_factor

    signal cancelClick()

    function startView(pAllowCancel, pPropress) {
        if (pAllowCancel === undefined)
            pAllowCancel = false
        if (pPropress === undefined)
            pPropress = 100
        btnCancel.visible = pAllowCancel
        overlay.visible = true
        indicator.running = true
        overlay.forceActiveFocus()
        if (pPropress < 100) {
            progressText.text = pPropress + "%"
            progressText.visible = true
        } else {
            progressText.visible = false
        }
    }

    function stopView() {
        indicator.running = false
        progressText.visible = false
        overlay.visible = false
    }

    function disableCancel() {
        btnCancel.visible = false
    }

    function enableCancel() {
        btnCancel.visible = true
    }

    function setPropress(pPropress) {
        progressText.text = pPropress + "%"
    }

    color: TnStyle.colorWinBack
    opacity: 0.5
    z: 255
    visible: false

    Keys.onPressed: function (event) { event.accepted = true }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: function (wheel) { wheel.accepted = true }
    }

    BusyIndicator {
        id: indicator
        objectName: "busyIndicator"
        anchors.centerIn: parent
        running: false
        padding: 0

        contentItem: Item {
            id: dots
            implicitWidth: overlay.busySize * 2
            implicitHeight: overlay.busySize * 2

            Repeater {
                model: 6
                Rectangle {
                    required property int index
                    readonly property real angle: index * Math.PI / 3
                    readonly property real ring: overlay.busySize - 5 * scale_factor
                    width: 10 * scale_factor
                    height: width
                    radius: width / 2
                    color: "gray"
                    x: dots.width / 2 + ring * Math.sin(angle) - width / 2
                    y: dots.height / 2 - ring * Math.cos(angle) - height / 2
                }
            }

            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 1500
                loops: Animation.Infinite
                running: indicator.visible && indicator.running
            }
        }
    }

    Text {
        id: progressText
        objectName: "busyProgress"
        textFormat: Text.PlainText
        anchors.centerIn: indicator
        font.pointSize: 12 * scale_factor
        color: "#C0C0C0"
        visible: false
    }

    TnButtonCursor {
        id: btnCancel
        objectName: "busyCancel"
        visible: false
        anchors.top: indicator.bottom
        anchors.topMargin: overlay.busySize
        anchors.horizontalCenter: indicator.horizontalCenter
        width: overlay.busySize * 2
        text: qsTr("cancel")
        onClicked: overlay.cancelClick()
        contentItem: Text {
            textFormat: Text.PlainText
            text: btnCancel.text
            font.pixelSize: Math.trunc(16 * scale_factor)
            color: TnStyle.colorTextOrange
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: "transparent"
            border.width: 1
            border.color: "silver"
            radius: btnCancel.height / 4
        }
    }

    TnButtonCursor {
        id: btnMin
        objectName: "busyMinimize"
        visible: false
        width: TnStyle.winCtrlBtnSize * scale_factor
        height: width
        anchors.right: indicator.right
        anchors.rightMargin: -overlay.busySize
        anchors.bottom: indicator.top
        anchors.bottomMargin: overlay.busySize
        padding: 0
        onClicked: win.minimizeWin()
        contentItem: Item {}
        background: Image {
            source: "qrc:/img/BtnMin.svg"
            sourceSize.width: btnMin.width
            sourceSize.height: btnMin.height
        }
    }
}
