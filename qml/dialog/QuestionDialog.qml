import QtQuick
import QtQuick.Window
import TnStyle 1.0
import "../win"
import "../ctrl"

// A question with two answers, for the opening window or a waiting trading request.
TnBaseDialogWin {
    id: win

    property string msgText: ""
    property string yesBtnText: qsTr("Yes")
    property string noBtnText: qsTr("No")
    property bool defaultChoise: true
    property int autoCloseTime: 0
    property bool staysOnTop: false
    property int reqId: 0
    property bool answered: false

    readonly property bool hasWebLink: ownLinks && !plainTextOnly
                                       && /<a\s+href\s*=\s*["']https?:\/\//i.test(msgText)
    // Set for a message that carries the user's own text (a name), which is never markup.
    property bool plainTextOnly: false
    // Set only for the program's own questions that carry a web link on purpose.
    property bool ownLinks: false

    function answer(res) {
        if (answered)
            return
        answered = true
        if (reqId !== 0) {
            if (typeof tntrading !== "undefined")
                tntrading.questionDialogRes(res, reqId)
        } else if (win_parent) {
            win_parent.questionDialogResult(dialog_code, res)
        }
        win.hide()
    }

    objectName: "QuestionDialog"
    title: qsTr("Confirm")
    captionText: qsTr("confirmation")
    beginWidth: 520
    beginHeight: 220
    width: beginWidth * scale_factor
    height: beginHeight * scale_factor

    Component.onCompleted: {
        if (staysOnTop)
            flags = flags | Qt.WindowStaysOnTopHint
    }

    Timer {
        objectName: "autoAnswerTimer"
        interval: win.autoCloseTime
        running: win.autoCloseTime > 0 && !win.answered
        onTriggered: win.answer(win.defaultChoise)
    }

    contentRect: FocusScope {
        focus: true
        TnBtnBlue {
            id: btnYes
            objectName: "btnYes"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            width: parent.width / 2
            topBorder: true
            rightBorder: true
            focusRect: true
            textColor: "red"
            enabled: !win.answered
            focus: win.defaultChoise
            text: win.yesBtnText
            onClicked: win.answer(true)
        }

        TnBtnBlue {
            id: btnNo
            objectName: "btnNo"
            anchors.left: btnYes.right
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            topBorder: true
            focusRect: true
            enabled: !win.answered
            focus: !win.defaultChoise
            text: win.noBtnText
            onClicked: win.answer(false)
        }

        Text {
            objectName: "message"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: btnYes.top
            anchors.leftMargin: 10 * win.scale_factor
            anchors.rightMargin: 10 * win.scale_factor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            font.pixelSize: Math.trunc(24 * win.scale_factor)
            color: TnStyle.colorTextOrange
            linkColor: color
            textFormat: win.hasWebLink ? Text.RichText : Text.PlainText
            text: win.msgText
            onLinkActivated: function (link) {
                if (/^https?:\/\//i.test(link))
                    Qt.openUrlExternally(link)
            }
        }
    }
}
