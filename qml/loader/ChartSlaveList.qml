import QtQuick
import TnStyle 1.0
import "../ctrl"

// Slave accounts copying the chart's account, over the chart; a click on the state turns
// the copying on or off, a click elsewhere on the row selects the account for the chart.
ChartListFrame {
    id: root

    s: win.scale_factor_soft
    width: 250 * s
    maxHeight: plot.lMaxHeight
    listHeight: listSlave.contentHeight
    borderColor: win.lChartBorderColor
    title: qsTr("Slave Accounts")

    component Cell: TnCellText {
        textFormat: Text.PlainText
        font.pixelSize: plot.lFontSize
        padding: plot.lTxtPadding
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        clip: true
    }

    ChartListView {
        id: listSlave
        objectName: "listSlave"

        property real colState: 30 * root.s
        property real colAcc: 85 * root.s
        property real colOpenPL: 80 * root.s
        property real colOpenPos: 50 * root.s

        scrollBarWidth: 6 * win.scale_factor
        model: win.winCtrl ? win.winCtrl.p_MasterSlaveModel : null

        delegate: Item {
            id: rowSlave

            required property int index
            required property var model
            readonly property bool copying: model.state_role === 1
            readonly property int openPos: model.open_pos_role
            readonly property string plText: openPos === 0 ? "-" : model.open_pl_str_role

            width: ListView.view.width
            height: cellAcc.implicitHeight

            Row {
                Cell {
                    objectName: "cellState"
                    width: listSlave.colState
                    horizontalAlignment: Text.AlignHCenter
                    text: rowSlave.copying ? qsTr("On") : qsTr("Off")
                    color: rowSlave.copying ? TnStyle.colorLime : "red"

                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: if (win.winCtrl && typeof win.winCtrl.setSlaveState === "function")
                                       win.winCtrl.setSlaveState(rowSlave.model.acc_id_role,
                                                                 rowSlave.copying ? 0 : 1,
                                                                 rowSlave.model.coeff_str_role)
                    }
                }
                Cell {
                    id: cellAcc
                    objectName: "cellAcc"
                    width: listSlave.colAcc
                    text: rowSlave.model.acc_name_role
                    color: TnStyle.colorTextOrange
                }
                Cell {
                    objectName: "cellOpenPL"
                    width: listSlave.colOpenPL
                    text: rowSlave.plText
                    color: rowSlave.openPos === 0 || !win ? "white"
                           : win.isLossText(rowSlave.plText) ? "red" : TnStyle.colorLime
                }
                Cell {
                    objectName: "cellOpenPos"
                    width: listSlave.colOpenPos
                    horizontalAlignment: Text.AlignHCenter
                    text: rowSlave.openPos === 0 ? rowSlave.model.coeff_str_role + "x"
                                                 : rowSlave.model.open_pos_str_role
                    color: rowSlave.openPos === 0 || !win ? "white"
                           : rowSlave.openPos > 0 ? win.lPositionBuy : win.lPositionSell
                }
            }
            MouseArea {
                anchors.fill: parent
                anchors.leftMargin: listSlave.colState
                hoverEnabled: true
                cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: cbAccount.setVal(rowSlave.model.acc_id_role)
            }
        }
    }
}
