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

    width: 28 * s + dateWidth + 2
    height: listCombo.contentHeight + 2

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
                    color: rowCombo.on ? rowCombo.color_role : "gray"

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
