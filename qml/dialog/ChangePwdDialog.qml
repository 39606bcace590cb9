import QtQuick
import QtQuick.Window
import TnStyle 1.0
import "../win"
import "../ctrl"

// Changes the user's own password (connId -1) or a trading connection's. The old password
// is checked by the hub: no stored password ever reaches this document.
TnBaseDialogWin {
    id: win

    property int connId: -1

    objectName: "ChangePwdDialog"
    title: qsTr("Change Password")
    captionText: qsTr("CHANGE PASSWORD")
    captionSize: 29
    beginWidth: 420
    beginHeight: 270
    closeBntVisible: true
    closeBntOnTop: true
    captionSeparatorVisible: false

    onBntCloseClick: win.hide()

    contentRect: FocusScope {
        id: page
        focus: true

        readonly property int labelGap: Math.trunc(5 * win.scale_factor)
        readonly property int fieldWidth: Math.trunc(180 * win.scale_factor)
        readonly property int fieldFont: Math.trunc(21 * win.scale_factor)

        function applyClick() {
            txtWrongPwd.visible = false
            txtBadPwd.visible = false
            if (!tndata.isCurrentPwd(win.connId, txtCurr.text)) {
                txtWrongPwd.visible = true
                txtCurr.text = ""
                return
            }
            const pwd = txtNew.text.trim()
            let fault = ""
            if (pwd !== txtRep.text.trim())
                fault = qsTr("password mismatch")
            else if (pwd.length < 6)
                fault = qsTr("password is too short")
            if (fault !== "") {
                txtBadPwd.text = fault
                txtBadPwd.visible = true
                txtNew.text = ""
                txtRep.text = ""
                return
            }
            tndata.changePwd(win.connId, pwd)
            win.bntCloseClick()
            if (win.connId !== -1 && win.win_parent
                    && typeof win.win_parent.dialogChangePwdResult === "function")
                win.win_parent.dialogChangePwdResult(1)
        }

        Timer {
            interval: 10
            running: true
            onTriggered: txtCurr.forceActiveFocus()
        }

        Rectangle {
            id: frame
            anchors.fill: parent
            anchors.leftMargin: win.contentTop
            anchors.rightMargin: win.contentTop
            // The rows and the button need more than the caption's height leaves here.
            anchors.bottomMargin: Math.trunc(10 * win.scale_factor)
            color: "transparent"
            border.width: 1
            border.color: "gray"

            Column {
                id: rows
                y: Math.trunc(10 * win.scale_factor)
                width: parent.width
                spacing: 1

                Item {
                    width: rows.width
                    height: txtCurr.height
                    Text {
                        text: qsTr("Old password")
                        anchors.right: txtCurr.left
                        anchors.rightMargin: page.labelGap
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        color: TnStyle.colorTextOrange
                        font.pixelSize: Math.trunc(16 * win.scale_factor)
                    }
                    TnTextField {
                        id: txtCurr
                        objectName: "txtCurr"
                        anchors.right: parent.right
                        anchors.rightMargin: Math.trunc(10 * win.scale_factor)
                        width: page.fieldWidth
                        font.pixelSize: page.fieldFont
                        maximumLength: 100
                        echoMode: TextInput.Password
                        focus: true
                    }
                }
                Item {
                    width: rows.width
                    height: txtWrongPwd.implicitHeight
                    Text {
                        id: txtWrongPwd
                        objectName: "txtWrongPwd"
                        x: txtCurr.x
                        visible: false
                        text: qsTr("incorrect password")
                        color: "red"
                        font.pixelSize: Math.trunc(14 * win.scale_factor)
                    }
                }
                Item {
                    width: rows.width
                    height: txtNew.height + Math.trunc(10 * win.scale_factor)
                    Text {
                        text: qsTr("New password")
                        anchors.right: txtNew.left
                        anchors.rightMargin: page.labelGap
                        anchors.verticalCenter: txtNew.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        color: TnStyle.colorTextOrange
                        font.pixelSize: Math.trunc(16 * win.scale_factor)
                    }
                    TnTextField {
                        id: txtNew
                        objectName: "txtNew"
                        anchors.right: parent.right
                        anchors.rightMargin: Math.trunc(10 * win.scale_factor)
                        anchors.bottom: parent.bottom
                        width: page.fieldWidth
                        font.pixelSize: page.fieldFont
                        maximumLength: 100
                        echoMode: TextInput.Password
                    }
                }
                Item {
                    width: rows.width
                    height: txtRep.height
                    Text {
                        text: qsTr("Retype password")
                        anchors.right: txtRep.left
                        anchors.rightMargin: page.labelGap
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        color: TnStyle.colorTextOrange
                        font.pixelSize: Math.trunc(16 * win.scale_factor)
                    }
                    TnTextField {
                        id: txtRep
                        objectName: "txtRep"
                        anchors.right: parent.right
                        anchors.rightMargin: Math.trunc(10 * win.scale_factor)
                        width: page.fieldWidth
                        font.pixelSize: page.fieldFont
                        maximumLength: 100
                        echoMode: TextInput.Password
                    }
                }
                Item {
                    width: rows.width
                    height: txtBadPwd.implicitHeight
                    Text {
                        id: txtBadPwd
                        objectName: "txtBadPwd"
                        x: txtRep.x
                        visible: false
                        text: ""
                        color: "red"
                        font.pixelSize: Math.trunc(14 * win.scale_factor)
                    }
                }
            }

            TnBtnBlue {
                id: bApply
                objectName: "bApply"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 1
                topBorder: true
                borderColor: "gray"
                text: qsTr("Change Password")
                onClicked: page.applyClick()
            }
        }
    }
}
