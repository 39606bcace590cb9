import QtQuick
import QtQuick.Controls
import TnStyle 1.0
import TnQmlType 1.0
import "../ctrl"

// The drawing tool palette over the chart's plot: the kind of the next drawing, its colour
// and pen, and the commands on the selected drawing or on all of them.
Rectangle {
    id: panel
    objectName: "ChartDrawTool"

    readonly property var ctrl: win.winCtrl
    readonly property real s: win.scale_factor_soft
    readonly property real imgSize: 16 * s
    readonly property real btnSize: imgSize + 4
    readonly property real btnSpace: 4 * s
    // The panel's letters work only while the chart window is the active one.
    readonly property bool keysOn: visible && win.active

    width: 5 * btnSize + 5 * btnSpace
    height: 4 * btnSize + 4 * btnSpace
    color: "black"
    border.width: 1
    border.color: TnStyle.colorWinBorder

    function setType(kind) {
        if (ctrl)
            ctrl.p_DrawType = kind
    }
    function command(cmd) {
        if (!ctrl)
            return
        if (cmd === TnQmlType.DtcColor)
            paletteLoader.active = true
        else
            ctrl.drawToolSetup(cmd)
    }

    Rectangle {
        id: caption
        objectName: "drawToolCaption"
        x: 1
        y: 1
        width: parent.width - 2
        height: panel.btnSize
        gradient: Gradient {
            GradientStop { position: 0.0; color: "gray" }
            GradientStop { position: 1.0; color: "black" }
        }
        Text {
            anchors.centerIn: parent
            text: qsTr("Draw Tool")
            color: "white"
            font.pixelSize: Math.trunc(12 * panel.s)
        }
        Image {
            id: imgClose
            objectName: "imgDrawToolClose"
            anchors.right: parent.right
            anchors.rightMargin: 2 * panel.s
            y: 2 * panel.s
            height: parent.height - 4 * panel.s
            width: height
            source: "qrc:/img/DTclose.svg"
            sourceSize: Qt.size(width, height)
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: if (panel.ctrl) panel.ctrl.p_view_draw_tool = false
            }
        }
    }

    Grid {
        id: grid
        x: panel.btnSpace / 2
        y: caption.y + caption.height + panel.btnSpace / 2
        columns: 5
        spacing: panel.btnSpace

        Repeater {
            model: [
                { name: "btnDtLine", kind: TnQmlType.DtLine, tip: qsTr("Line(L)"), key: "L", img: "DTline" },
                { name: "btnDtHLine", kind: TnQmlType.DtHLine, tip: qsTr("Horizontal Line(H)"), key: "H", img: "DThLine" },
                { name: "btnDtVLine", kind: TnQmlType.DtVLine, tip: qsTr("Vertical Line(V)"), key: "V", img: "DTvLine" },
                { name: "btnDtArrow", kind: TnQmlType.DtArrow, tip: qsTr("Arrow(A)"), key: "A", img: "DTarrow" },
                { name: "btnDtText", kind: TnQmlType.DtText, tip: qsTr("Text(T)"), key: "T", img: "DTtext" },
                { name: "btnDtRect", kind: TnQmlType.DtRect, tip: qsTr("Rectangle(R)"), key: "R", img: "DTrect" },
                { name: "btnDtEllipse", kind: TnQmlType.DtEllipse, tip: qsTr("Ellipse(E)"), key: "E", img: "DTelipse" },
                { name: "btnDtFibo", kind: TnQmlType.DtFibo, tip: qsTr("Fibonacci(F)"), key: "F", img: "DTfibo" },
                { name: "btnDtProfile", kind: TnQmlType.DtProfile, tip: qsTr("Profile(P)"), key: "P", img: "DTprofile" },
                { name: "btnDtcProperty", cmd: TnQmlType.DtcProperty, tip: qsTr("Object Property(O)"), key: "O", img: "DTsettings" },
                { name: "btnDtcColor", cmd: TnQmlType.DtcColor, tip: qsTr("Color(C)"), key: "C", img: "" },
                { name: "btnDtcPenStyle", cmd: TnQmlType.DtcPenStyle, tip: qsTr("Pen Style"), key: "", img: "DTpenType" },
                { name: "btnDtcDuplicate", cmd: TnQmlType.DtcDuplicate, tip: qsTr("Duplicate Selected(Ins)"), key: "Ins", img: "DTclone" },
                { name: "btnDtcDeleteOne", cmd: TnQmlType.DtcDeleteOne, tip: qsTr("Delete Selected(Del)"), key: "Del", img: "DTdelOne" },
                { name: "btnDtcDeleteAll", cmd: TnQmlType.DtcDeleteAll, tip: qsTr("Delete All"), key: "", img: "BtnClose" }
            ]

            delegate: Rectangle {
                id: btn
                required property var modelData
                readonly property bool isTool: modelData.kind !== undefined
                readonly property bool current: isTool && !!panel.ctrl
                                                && panel.ctrl.p_DrawType === modelData.kind
                objectName: modelData.name
                width: panel.btnSize
                height: panel.btnSize
                color: modelData.cmd === TnQmlType.DtcColor && panel.ctrl ? panel.ctrl.p_DrawColor
                                                                          : "transparent"
                border.width: 1
                border.color: isTool ? (current ? "green" : area.containsMouse ? "red"
                                                                               : TnStyle.colorWinBorder)
                                     : (area.containsMouse ? TnStyle.colorSilver : TnStyle.colorWinBorder)

                function run() {
                    if (isTool)
                        panel.setType(modelData.kind)
                    else
                        panel.command(modelData.cmd)
                }

                Image {
                    anchors.fill: parent
                    anchors.margins: 2
                    visible: btn.modelData.img !== ""
                    source: btn.modelData.img !== "" ? "qrc:/img/" + btn.modelData.img + ".svg" : ""
                    sourceSize: Qt.size(width, height)
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: btn.run()
                }
                TnToolTip {
                    visible: area.containsMouse
                    text: btn.modelData.tip
                }
                Shortcut {
                    enabled: panel.keysOn && btn.modelData.key !== ""
                    sequence: btn.modelData.key
                    context: Qt.WindowShortcut
                    onActivated: btn.run()
                }
            }
        }
    }

    Loader {
        id: paletteLoader
        objectName: "drawColorPalette"
        active: false
        sourceComponent: TnColorDialog {
            parent: panel
            parent_win: win
            now_color: panel.ctrl ? panel.ctrl.p_DrawColor : "#FF8040"
            visibleTransparent: false
            onAccepted: function (new_color) {
                if (panel.ctrl)
                    panel.ctrl.p_DrawColor = new_color
                paletteLoader.active = false
            }
            onRejected: paletteLoader.active = false
        }
        onLoaded: item.open()
    }
}
