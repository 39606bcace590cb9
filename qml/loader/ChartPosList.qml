import QtQuick
import TnStyle 1.0
import "../ctrl"

// Open positions of every trading account, over the chart; a click on a row switches the
// chart to that account and instrument.
ChartListFrame {
    id: root

    s: win.scale_factor_soft
    width: 300 * s
    maxHeight: plot.lMaxHeight
    listHeight: listPos.contentHeight
    rowHeight: rowProbe.implicitHeight
    borderColor: win.lChartBorderColor
    title: qsTr("Open Positions") + " (" + (listPos.model ? listPos.model.rowCount : 0) + ")"

    component Cell: TnCellText {
        textFormat: Text.PlainText
        font.pixelSize: plot.lFontSize
        padding: plot.lTxtPadding
        // The list's size for every cell: a long name is elided, never written smaller.
        fontSizeMode: Text.FixedSize
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        clip: true
    }

    // As high as a row: a row is as high as its first cell.
    Cell {
        id: rowProbe
        visible: false
        text: " "
    }

    ChartListView {
        id: listPos
        objectName: "listPos"

        property real colAcc: 85 * root.s
        property real colSym: 85 * root.s
        property real colSize: 50 * root.s
        property real colOpenPL: 80 * root.s

        scrollBarWidth: 6 * win.scale_factor
        model: win.posModel

        delegate: Item {
            id: rowPos

            required property int index
            required property var model

            width: ListView.view.width
            height: cellAcc.implicitHeight

            Row {
                Cell {
                    id: cellAcc
                    objectName: "cellAcc"
                    width: listPos.colAcc
                    text: rowPos.model.acc_name_role
                    color: TnStyle.colorTextOrange
                }
                Cell {
                    objectName: "cellSym"
                    width: listPos.colSym
                    text: rowPos.model.sym_name_role
                    color: TnStyle.colorTextOrange
                }
                Cell {
                    objectName: "cellSize"
                    width: listPos.colSize
                    text: rowPos.model.size_role
                    color: !win ? "white" : rowPos.model.side_role === 1 ? win.lPositionBuy : win.lPositionSell
                }
                Cell {
                    objectName: "cellOpenPL"
                    width: listPos.colOpenPL
                    text: win && win.lHideOpenPL ? " " : rowPos.model.open_pl_role
                    color: rowPos.model.side_pl_role === 1 ? TnStyle.colorLime
                           : rowPos.model.side_pl_role === -1 ? "red" : TnStyle.colorSilver
                }
            }
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: if (win.winCtrl) win.winCtrl.setAccSym(rowPos.model.acc_id_role,
                                                                  rowPos.model.sym_base_id_role,
                                                                  rowPos.model.sym_id_role)
            }
        }
    }
}
