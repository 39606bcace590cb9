import QtQuick
import QtQuick.Window
import TnStyle 1.0
import "../win"
import "../ctrl"

// Chooses the layout the main Market Watch loads at start; "-" stands for none.
// Reads and writes through the opener's controller.
TnBaseDialogWin {
    id: win

    readonly property var ctrl: win_parent ? win_parent.winCtrl : null

    function applyClick(combo) {
        if (combo.currentIndex < 0 || !ctrl)
            return
        ctrl.setDefaultLayout(combo.currentText)
        win.bntCloseClick()
    }

    objectName: "DefaultLayoutDialog"
    title: qsTr("Default Layout")
    captionText: qsTr("DEFAULT LAYOUT")
    captionSize: 29
    beginWidth: 480
    beginHeight: 210
    width: beginWidth * scale_factor
    height: beginHeight * scale_factor
    closeBntVisible: true
    closeBntOnTop: true
    captionSeparatorVisible: false

    onBntCloseClick: win.hide()

    contentRect: FocusScope {
        id: content
        focus: true

        Rectangle {
            id: frame
            objectName: "frame"
            anchors.fill: parent
            anchors.leftMargin: win.contentTop
            anchors.rightMargin: win.contentTop
            anchors.bottomMargin: win.contentTop
            color: "transparent"
            border.width: 1
            border.color: "gray"

            Column {
                y: 10 * win.scale_factor
                width: parent.width
                spacing: 1

                Item {
                    width: parent.width
                    height: cbLayout.height

                    Text {
                        textFormat: Text.PlainText
                        anchors.right: cbLayout.left
                        anchors.rightMargin: 5 * win.scale_factor
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        color: TnStyle.colorTextOrange
                        font.pixelSize: Math.trunc(16 * win.scale_factor)
                        text: qsTr("Layouts")
                    }

                    TnComboBox {
                        id: cbLayout
                        objectName: "cbLayout"
                        anchors.right: parent.right
                        anchors.rightMargin: 10 * win.scale_factor
                        width: 280 * win.scale_factor
                        autoScale: true
                        fontListSize: 21
                        focus: true
                        model: win.ctrl ? win.ctrl.p_layoutList : null
                    }
                }

                Item {
                    width: parent.width
                    height: cbLayout.height

                    Text {
                        textFormat: Text.PlainText
                        anchors.right: txtNow.left
                        anchors.rightMargin: 5 * win.scale_factor
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        color: TnStyle.colorTextOrange
                        font.pixelSize: Math.trunc(16 * win.scale_factor)
                        text: qsTr("Default Now")
                    }

                    Rectangle {
                        id: txtNowBack
                        anchors.fill: txtNow
                        color: TnStyle.colorInputBack
                    }

                    Text {
                        id: txtNow
                        objectName: "txtNow"
                        anchors.right: parent.right
                        anchors.rightMargin: 10 * win.scale_factor
                        width: cbLayout.width
                        height: parent.height
                        leftPadding: 2 * cbLayout.ctrlScaleFactor
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        font.pixelSize: cbLayout.fontTxtSize
                        color: "black"
                        // Read once: the default changes only through this dialog.
                        Component.onCompleted: text = win.ctrl ? win.ctrl.p_DefaulLayout : ""
                    }
                }
            }

            TnBtnBlue {
                objectName: "bApply"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 1
                topBorder: true
                borderColor: "gray"
                text: qsTr("Apply")
                onClicked: win.applyClick(cbLayout)
            }

            Shortcut {
                sequence: "Ctrl+Return"
                onActivated: win.applyClick(cbLayout)
            }
        }
    }
}
