import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TnStyle 1.0
import "../win"
import "../ctrl"

// The pop-up of a window's alert: on top of every window, the message blinking, "Show"
// brings the owning window forward; alerts with a price can copy it as a line.
TnBaseDialogWin {
    id: win

    property string msgText: ""
    property string symbolText: ""
    property bool copyLine: false

    function showClick() {
        const owner = win.win_parent
        win.hide()
        if (owner && typeof tndata !== "undefined" && tndata)
            tndata.requestActivateWin(owner.objectName)
    }

    function copyClick() {
        if (win.copyLine && win.win_parent && win.win_parent.winCtrl)
            win.win_parent.winCtrl.copyPocLine()
    }

    objectName: "AlertDialog"
    title: qsTr("Alert")
    captionText: "alert"
    closeBntVisible: false
    modality: Qt.NonModal
    beginWidth: 520
    beginHeight: 220
    width: beginWidth
    height: beginHeight

    onBntCloseClick: win.hide()

    Component.onCompleted: flags = flags | Qt.WindowStaysOnTopHint

    contentRect: FocusScope {
        id: contentRect
        focus: true

        // The classic look alternates orange and silver; in the dark one both are silver.
        Timer {
            objectName: "blinkTimer"
            interval: 800
            running: true
            repeat: true
            onTriggered: txtMsg.color = Qt.colorEqual(txtMsg.color, TnStyle.colorTextOrange)
                         ? TnStyle.colorSilver : TnStyle.colorTextOrange
        }

        Text {
            id: txtSymbol
            objectName: "txtSymbol"
            textFormat: Text.PlainText
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: 5 * win.scale_factor
            font.family: TnStyle.ocrFont
            font.pixelSize: Math.trunc(18 * win.scale_factor)
            color: "white"
            horizontalAlignment: Text.AlignLeft
            text: win.symbolText
        }

        Text {
            id: txtMsg
            objectName: "txtMsg"
            textFormat: Text.PlainText
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: bShow.top
            anchors.leftMargin: 10 * win.scale_factor
            anchors.rightMargin: 10 * win.scale_factor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            font.pixelSize: Math.trunc(24 * win.scale_factor)
            color: TnStyle.colorTextOrange
            text: win.msgText
        }

        TnButtonCursor {
            id: btnCopy
            objectName: "btnCopy"
            visible: win.copyLine
            enabled: win.copyLine
            width: TnStyle.winCtrlBtnSize * win.scale_factor
            height: width
            padding: 0
            anchors.right: parent.right
            anchors.rightMargin: 10 * win.scale_factor
            anchors.bottom: bShow.top
            anchors.bottomMargin: 10 * win.scale_factor
            focusPolicy: Qt.NoFocus
            toolTipText: qsTr("Copy Line") + " " + (win.isOSX ? "\u2318" : "Ctrl") + "+C"
            action: Action {
                objectName: "actCopy"
                enabled: win.copyLine
                shortcut: StandardKey.Copy
                onTriggered: win.copyClick()
            }
            contentItem: Item {}
            background: Image {
                source: "qrc:/img/copy.svg"
                sourceSize.width: btnCopy.width
                sourceSize.height: btnCopy.height
            }
        }

        TnBtnBlue {
            id: bShow
            objectName: "bShow"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 1
            topBorder: true
            focus: true
            text: qsTr("Show")
            onClicked: win.showClick()
        }
    }
}
