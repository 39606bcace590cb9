import QtQuick
import TnStyle 1.0
import "../ctrl"

// Trades of the chart's account in its instrument, newest first, over the chart; a click on
// a row centres the chart on that trade.
ChartListFrame {
    id: root

    s: win.scale_factor_soft
    width: 280 * s
    maxHeight: plot.lMaxHeight
    listHeight: listTrades.contentHeight
    rowHeight: rowProbe.implicitHeight
    borderColor: win.lChartBorderColor
    title: qsTr("Trades")

    component Cell: TnCellText {
        textFormat: Text.PlainText
        font.pixelSize: plot.lFontSize
        padding: plot.lTxtPadding
        // The list's size for every cell: a long name is elided, never written smaller.
        fontSizeMode: Text.FixedSize
        horizontalAlignment: Text.AlignHCenter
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
        id: listTrades
        objectName: "listTrades"

        property real colSide: 30 * root.s
        property real colType: 50 * root.s
        property real colPrice: 65 * root.s
        property real colSize: 52 * root.s
        property real colDate: 73 * root.s

        scrollBarWidth: 6 * win.scale_factor
        model: win.winCtrl ? win.winCtrl.p_DealModel : null

        delegate: Item {
            id: rowTrade

            required property int index
            required property var model
            // The window goes first when the chart closes.
            readonly property color sideColor: !win ? "white" : model.side_role === 1 ? win.lOrderBuy : win.lOrderSell
            readonly property color posColor: !win ? "white" : model.pos_size_role === 1 ? win.lPositionBuy
                                              : model.pos_size_role === -1 ? win.lPositionSell
                                                                           : win.lPositionFlat

            width: ListView.view.width
            height: cellSide.implicitHeight

            Row {
                Cell {
                    id: cellSide
                    objectName: "cellSide"
                    width: listTrades.colSide
                    text: rowTrade.model.side_str_role
                    color: rowTrade.sideColor
                    elide: Text.ElideNone
                    clip: false
                }
                Cell {
                    objectName: "cellType"
                    width: listTrades.colType
                    text: rowTrade.model.type_role
                    color: rowTrade.sideColor
                }
                Cell {
                    objectName: "cellPrice"
                    width: listTrades.colPrice
                    text: rowTrade.model.price_role
                    color: rowTrade.posColor
                }
                Cell {
                    objectName: "cellSize"
                    width: listTrades.colSize
                    text: rowTrade.model.size_role
                    color: rowTrade.posColor
                }
                Cell {
                    objectName: "cellDate"
                    width: listTrades.colDate
                    text: rowTrade.model.date_role
                    color: rowTrade.posColor
                    elide: Text.ElideNone
                    clip: false
                }
            }
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: if (win.winCtrl) win.winCtrl.moveToTrade(rowTrade.index)
            }
        }
    }
}
