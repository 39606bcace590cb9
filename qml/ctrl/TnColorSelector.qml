import QtQuick
import QtQuick.Controls
import TnStyle 1.0

// Colour box: a click opens the palette, or the system colour dialog with sys_dialog.
Rectangle {
    id: colorSelector

    required property var parent_win
    property bool sys_dialog: false
    property bool visibleTransparent: true
    property alias toolTipText: toolTip.text
    property alias toolTipDelay: toolTip.delay
    readonly property alias dialog: dialogLoader.item

    signal selected(color new_color)

    function openDialog() {
        if (dialogLoader.item)
            return
        if (sys_dialog) {
            dialogLoader.source = "qrc:/qml/ctrl/TnSysColorDialog.qml"
        } else {
            dialogLoader.sourceComponent = paletteComponent
        }
        if (dialogLoader.item)
            dialogLoader.item.open()
    }

    function closeDialog() {
        dialogLoader.source = ""
        dialogLoader.sourceComponent = undefined
    }

    border.width: 1
    border.color: "gray"

    TextMetrics {
        id: wordMetrics
        font.pixelSize: Math.trunc(14 * scale_factor)
        text: "transparent"
    }

    Text {
        objectName: "transparentWord"
        textFormat: Text.PlainText
        anchors.fill: parent
        anchors.margins: 1
        visible: Qt.colorEqual(colorSelector.color, "#00000000")
        text: wordMetrics.text
        color: "#C0C0C0"
        // A box narrower than the word at 14 px shows it smaller, down to 60 %, before cutting it.
        font.pixelSize: {
            const full = wordMetrics.font.pixelSize
            const room = width - leftPadding - rightPadding
            if (wordMetrics.advanceWidth <= room)
                return full
            return Math.max(Math.round(full * 0.6), Math.floor(full * room / wordMetrics.advanceWidth))
        }
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        elide: Text.ElideRight
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: colorSelector.openDialog()
    }

    TnToolTip {
        id: toolTip
        visible: area.containsMouse && text !== ""
    }

    // The system dialog refers to colorSelector and dialogLoader by these ids.
    Loader {
        id: dialogLoader
        anchors.fill: parent
    }

    Component {
        id: paletteComponent

        TnColorDialog {
            parent: dialogLoader
            now_color: colorSelector.color
            parent_win: colorSelector.parent_win
            visibleTransparent: colorSelector.visibleTransparent
            onAccepted: function (new_color) {
                colorSelector.color = new_color
                colorSelector.selected(new_color)
                colorSelector.closeDialog()
            }
            onRejected: colorSelector.closeDialog()
        }
    }
}
