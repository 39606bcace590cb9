import QtQuick
import TnStyle 1.0
import "../ctrl"

// The multi-chart rows over the plot: a click on the state switches a row on or off,
// a click on its date opens the rows' dialog.
Item {
    id: root
    objectName: "ChartComboList"

    readonly property real s: win.scale_factor_soft
    readonly property var comboModel: win.winCtrl ? win.winCtrl.p_comboList : null
    // Wider than its 70 points where a locale's date text needs it: dates are never cut.
    property real dateWidth: 70 * s
    // The chart lists' text colour: a row without a colour of its own takes it.
    readonly property color textColor: TnStyle.colorTextOrange

    width: 28 * s + dateWidth + 2
    height: listCombo.contentHeight + 2

    // Relative luminance of an opaque colour.
    function luminance(c) {
        function lin(v) { return v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4) }
        return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b)
    }
    function contrast(a, b) {
        const la = luminance(a)
        const lb = luminance(b)
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
    }
    // The plot's two background colours; a see-through one shows black under the list.
    readonly property var backs: [win.lChartBack1, win.lChartBack2].map(function (b) {
        return b.a === 0 ? Qt.color("black") : b
    })
    function backContrast(c) {
        return Math.min(contrast(c, backs[0]), contrast(c, backs[1]))
    }
    // A row's colour where it stands out from the background (3:1), else the same hue made
    // lighter (on a light background darker) until it does. An unset colour ("invalid" from
    // the model) is no colour.
    function readableColor(name) {
        const c = name === "" || name === "invalid" ? textColor : Qt.color(name)
        if (backContrast(c) >= 3)
            return c
        const step = luminance(backs[0]) + luminance(backs[1]) > 0.36 ? -0.05 : 0.05
        const h = Math.max(0, c.hslHue)
        let l = c.hslLightness
        let out = c
        while (l > 0 && l < 1 && backContrast(out) < 3) {
            l = Math.max(0, Math.min(1, l + step))
            out = Qt.hsla(h, c.hslSaturation, l, 1)
        }
        return out
    }

    component Cell: TnCellText {
        textFormat: Text.PlainText
        font.pixelSize: plot.lFontSize
        padding: plot.lTxtPadding
        elide: Text.ElideRight
        clip: true
    }

    Rectangle {
        objectName: "comboFrame"
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: win.lChartBorderColor
    }

    ChartListView {
        id: listCombo
        objectName: "listCombo"
        interactive: contentHeight > height
        highlightMoveDuration: 0
        model: root.comboModel

        delegate: Item {
            id: rowCombo

            required property int index
            required property int state_role
            required property string date_str_role
            required property string color_role
            readonly property bool on: state_role === 1

            width: ListView.view.width - 2
            height: cellState.implicitHeight

            Row {
                Cell {
                    id: cellState
                    objectName: "cellState"
                    width: 20 * root.s
                    horizontalAlignment: Text.AlignHCenter
                    text: rowCombo.on ? qsTr("On") : qsTr("Off")
                    color: rowCombo.on ? TnStyle.colorLime : "red"

                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: if (win.winCtrl)
                                       win.winCtrl.changeComboState(rowCombo.index)
                    }
                }
                Cell {
                    objectName: "cellDate"
                    width: root.dateWidth
                    horizontalAlignment: Text.AlignLeft
                    text: rowCombo.date_str_role
                    function fit() {
                        if (implicitWidth > root.dateWidth)
                            root.dateWidth = implicitWidth
                    }
                    onImplicitWidthChanged: fit()
                    Component.onCompleted: fit()
                    color: rowCombo.on ? root.readableColor(rowCombo.color_role) : "gray"

                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: if (win.winCtrl)
                                       win.winCtrl.editComboList()
                    }
                }
            }
        }
    }
}
