import QtQuick
import TnStyle 1.0
import "../ctrl"

// Working orders of the chart's account in its instrument, over the chart; a click on a
// row cancels that order.
ChartListFrame {
    id: root

    s: win.scale_factor_soft
    width: 280 * s
    maxHeight: plot.lMaxHeight
    listHeight: listOrders.contentHeight
    borderColor: win.lChartBorderColor
    title: qsTr("Working Orders") + " (" + (listOrders.model ? listOrders.model.rowCount : 0) + ")"

    component Cell: TnCellText {
        textFormat: Text.PlainText
        font.pixelSize: plot.lFontSize
        padding: plot.lTxtPadding
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        clip: true
    }

    ChartListView {
        id: listOrders
        objectName: "listOrders"

        property real colType: 65 * root.s
        property real colPrice: 77 * root.s
        property real colSize: 55 * root.s
        property real colDate: 73 * root.s

        scrollBarWidth: 6 * win.scale_factor
        model: win.winCtrl ? win.winCtrl.p_OrderModel : null

        delegate: Item {
            id: rowOrder

            required property int index
            required property var model
            readonly property bool tradeout: !!model.is_tradeout_role
            // The window goes first when the chart closes.
            readonly property color rowColor: model.side_role === 0 || !win ? "white"
                                              : model.side_role === 1 ? win.lOrderBuy
                                                                      : win.lOrderSell

            width: ListView.view.width
            height: cellType.implicitHeight

            Row {
                Cell {
                    id: cellType
                    objectName: "cellType"
                    width: listOrders.colType
                    text: rowOrder.model.type_role
                    color: rowOrder.rowColor
                }
                Cell {
                    objectName: "cellPrice"
                    width: listOrders.colPrice + (rowOrder.tradeout ? listOrders.colSize : 0)
                    text: rowOrder.model.price_role
                    color: rowOrder.rowColor
                }
                Cell {
                    objectName: "cellSize"
                    visible: !rowOrder.tradeout
                    width: rowOrder.tradeout ? 0 : listOrders.colSize
                    text: rowOrder.model.size_role
                    color: rowOrder.rowColor
                }
                Cell {
                    objectName: "cellDate"
                    width: listOrders.colDate
                    text: rowOrder.model.date_role
                    color: rowOrder.rowColor
                    elide: Text.ElideNone
                    clip: false
                }
            }
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: if (win.winCtrl) win.winCtrl.orderCancel(rowOrder.index)
            }
        }
    }
}
