import QtQuick
import QtQuick.Controls
import TnStyle 1.0

// Palette pop-up: the hub's 80 colours, an optional "transparent" choice and a strip
// comparing the current colour with the one under the mouse. Its owner unloads it.
Popup {
    id: control

    property color now_color
    // Not an alias of the row's visible: that reads false until the pop-up shows.
    property bool visibleTransparent: true
    required property var parent_win
    property real cellSize: 20 * scale_factor
    property real cellMargin: 5 * scale_factor
    property color hoverColor: "transparent"
    readonly property real textHeight: transparentText.implicitHeight
    readonly property real frameWidth: 205 * scale_factor
    readonly property real frameHeight: 255 * scale_factor

    signal accepted(color new_color)
    signal rejected()

    function isTransparent(c) {
        return Qt.colorEqual(c, "#00000000")
    }

    modal: false
    focus: true
    clip: false
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: cellMargin
    x: parent ? parent.width - width : 0
    y: parent ? parent.height : 0
    width: frameWidth + 2 * cellMargin
    height: frameHeight + textHeight * (visibleTransparent ? 2 : 1) + 4 * cellMargin

    onAboutToShow: {
        if (!parent_win || !parent)
            return
        const p = parent.mapFromGlobal(parent_win.x + parent_win.width / 2 - width / 2,
                                       parent_win.y + parent_win.height / 2 - height / 2)
        x = p.x
        y = p.y
    }
    onClosed: rejected()

    background: Rectangle {
        color: "#1B005C"
        border.width: 1
        border.color: "white"
    }

    contentItem: Column {
        spacing: 0

        Rectangle {
            id: transparentRow
            objectName: "transparentRow"
            visible: control.visibleTransparent
            width: control.frameWidth
            height: transparentText.implicitHeight
            color: "transparent"
            border.width: 1
            border.color: "gray"

            Text {
                id: transparentText
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: qsTr("transparent")
                color: "#C0C0C0"
                font.pixelSize: Math.trunc(16 * scale_factor)
            }

            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onEntered: control.hoverColor = "transparent"
                onClicked: control.accepted("transparent")
            }
        }

        Item { width: 1; height: control.cellMargin }

        Rectangle {
            objectName: "paletteFrame"
            width: control.frameWidth
            height: control.frameHeight
            color: "transparent"
            border.width: 1
            border.color: "gray"

            Grid {
                x: control.cellMargin
                y: control.cellMargin
                columns: 8
                spacing: control.cellMargin

                Repeater {
                    model: colorDialogModel

                    // A custom colour never set has no text: an empty cell that takes no click.
                    delegate: Rectangle {
                        id: cell

                        required property int index
                        required property string rname
                        readonly property bool unset: rname === ""

                        objectName: "colorCell" + index
                        width: control.cellSize
                        height: control.cellSize
                        color: unset ? "transparent" : rname
                        border.width: 1
                        border.color: "gray"

                        MouseArea {
                            anchors.fill: parent
                            enabled: !cell.unset
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onEntered: control.hoverColor = cell.rname
                            onClicked: control.accepted(cell.rname)
                        }
                    }
                }
            }
        }

        Item { width: 1; height: control.cellMargin }

        Row {
            spacing: control.cellMargin

            StripBox {
                objectName: "stripNow"
                color: control.now_color
            }
            StripBox {
                objectName: "stripHover"
                color: control.hoverColor
            }
        }
    }

    component StripBox: Rectangle {
        readonly property bool transparentShown: control.isTransparent(color)

        width: (control.frameWidth - control.cellMargin) / 2
        height: control.textHeight
        border.width: 1
        border.color: "gray"

        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            visible: parent.transparentShown
            text: "transparent"
            color: "#C0C0C0"
            font.pixelSize: Math.trunc(16 * scale_factor)
        }
    }
}
