import QtQuick
import QtQuick.Window
import TnStyle 1.0
import "../win"
import "../ctrl"

// A message with one button; may close itself and may end the application.
TnBaseDialogWin {
    id: win

    property string msgText: ""
    property string closeBtnText: qsTr("Close")
    property int autoCloseTime: 0
    property bool closeApp: false
    property bool hardClose: false
    property bool answered: false
    // Set for texts that come from outside: shown as they stand, links or not.
    property bool plainTextOnly: false
    // Set only for the program's own texts that carry a web link on purpose.
    property bool ownLinks: false

    // Rich text only for the program's own messages with a web link; anything else, the
    // server's reasons and names of users or files included, is shown as it stands.
    readonly property bool hasWebLink: ownLinks && !plainTextOnly
                                       && /<a\s+href\s*=\s*["']https?:\/\//i.test(msgText)

    function closeClick() {
        if (answered)
            return
        answered = true
        if (win_parent) {
            win_parent.inputDialogClosed()
            win.hide()
        } else {
            win.close()
        }
    }

    objectName: "InfoDialog"
    title: qsTr("Info")
    captionText: qsTr("WARNING")
    captionColor: (captionText === qsTr("WARNING") || captionText === qsTr("FATAL")) ? "red" : "white"
    beginWidth: 520
    beginHeight: 220
    width: beginWidth * scale_factor
    height: beginHeight * scale_factor

    Component.onCompleted: {
        if (modality === Qt.NonModal)
            flags = flags | Qt.WindowStaysOnTopHint
    }

    onVisibleChanged: {
        if (!visible && closeApp && typeof tndata !== "undefined")
            tndata.closeProc(hardClose)
    }

    Timer {
        objectName: "autoCloseTimer"
        interval: win.autoCloseTime * 1000
        running: win.autoCloseTime > 0 && win.visible && !win.answered
        onTriggered: win.closeClick()
    }

    contentRect: FocusScope {
        focus: true
        TnBtnBlue {
            id: button
            objectName: "closeButton"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            topBorder: true
            focus: true
            text: win.closeBtnText
            onClicked: win.closeClick()
        }

        Text {
            objectName: "message"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: button.top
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
            // A message longer than the room makes the dialog taller, up to its screen.
            function fitText() {
                // Only once laid out at the dialog's width.
                if (height <= 0 || width < win.width - 25 * win.scale_factor)
                    return
                const missing = Math.ceil(contentHeight - height)
                if (missing <= 0)
                    return
                const most = win.screen ? win.screen.desktopAvailableHeight : win.height + missing
                const h = Math.min(win.height + missing + Math.trunc(10 * win.scale_factor), most)
                win.maximumHeight = Math.max(win.maximumHeight, h)
                win.minimumHeight = h
                win.height = h
                win.maximumHeight = h
                win.moveParentCentre()
            }
            onContentHeightChanged: Qt.callLater(fitText)
            onHeightChanged: Qt.callLater(fitText)
            onWidthChanged: Qt.callLater(fitText)
            onLinkActivated: function (link) {
                if (/^https?:\/\//i.test(link))
                    Qt.openUrlExternally(link)
            }

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
        }
    }
}
