import QtQuick
import QtQuick.Controls
import TnStyle 1.0
import "../win"
import "../ctrl"

// The System News window: the backend's news items, each its date in white over its text;
// a link in a text opens in the browser (the controller lets only web links through).
TnBaseModuleWin {
    id: win

    objectName: "SystemNews"
    width: 700
    height: 600
    timeVisible: false
    topCtrlPanelVisible: false

    Rectangle {
        id: sepTop
        objectName: "sepTop"
        x: 1
        y: win.topPanelTop
        width: win.width - 2
        height: 1
        color: TnStyle.colorSeparator
    }

    ListView {
        id: list
        objectName: "list"
        anchors.top: sepTop.bottom
        anchors.left: parent.left
        anchors.leftMargin: win.sizeMargin
        anchors.right: parent.right
        anchors.rightMargin: win.sizeMargin
        anchors.bottom: parent.bottom
        anchors.bottomMargin: win.sizeGripTop + 1
        clip: true
        spacing: 10 * win.scale_factor
        boundsBehavior: Flickable.StopAtBounds
        highlightMoveDuration: 0

        ScrollBar.vertical: TnScrollBar {
            width: 8 * win.scale_factor
        }

        delegate: Text {
            id: txtNews
            required property int index
            required property string rname

            objectName: "news" + index
            width: list.width - 10 * win.scale_factor
            height: contentHeight
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            text: rname
            font.pixelSize: 19 * win.scale_factor
            color: TnStyle.colorTextOrange
            linkColor: TnStyle.colorUrlLink
            onLinkActivated: function (link) {
                if (win.winCtrl)
                    win.winCtrl.openLink(link)
            }

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                cursorShape: txtNews.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
        }
    }

    Component.onCompleted: {
        width = 700 * scale_factor
        height = 600 * scale_factor
        setWinCenter()
        if (winCtrl)
            list.model = winCtrl.p_News
    }
}
