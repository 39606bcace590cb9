import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TnStyle 1.0
import QlLinePlotItem 1.0
import "../win"
import "../ctrl"
import "../ctrl/rows.js" as Rows

// One trader's instrument: the bars with the trader's deals, the deal list over the
// chart's lower left, the instrument and time-frame lists and the single-mode switch.
// The controller loads, paints and handles the chart item's input.
TnBaseModuleWin {
    id: win

    property bool lTradesList: true
    property color lBuyColor
    property color lSellColor
    property color lFlatColor
    property color lChartBorderColor

    function updateListProperty() {
        if (!winCtrl)
            return
        const p = winCtrl.p_PropertyList
        lTradesList = p.getBool("TradesList")
        lBuyColor = p.getColorStr("BuyColor")
        lSellColor = p.getColorStr("SellColor")
        lFlatColor = p.getColorStr("FlatColor")
        lChartBorderColor = p.getColorStr("ChartBorderColor")
    }

    function posColor(pos) {
        return pos === 1 ? lBuyColor : pos === -1 ? lSellColor : lFlatColor
    }

    objectName: "TradingViewer"
    width: 800
    height: 500
    pCtrlPanelItem: ctrlPanelItem
    busyIndAllowMinimize: true

    Item {
        id: btnPanelItem
        objectName: "btnPanelItem"
        x: 0
        y: win.topPanelTop
        width: win.btnSetupLeft
        height: win.topPanelHeight

        RowLayout {
            anchors.fill: parent
            spacing: 0

            TnBtnRed {
                id: btnSingleMode
                objectName: "btnSingleMode"
                Layout.fillHeight: true
                Layout.preferredWidth: baseWidth * realScaleFactor
                btnText: qsTr("Single Mode")
                toolTipText: qsTr("Use this viewer all the time")
                baseWidth: 130
                typeChecked: true
                isChecked: true
                rightBorder: true
                // Only switched off, once: the opener forgets this viewer.
                onClicked: {
                    if (isChecked)
                        return
                    if (winCtrl)
                        winCtrl.disableSingleMode()
                    visible = false
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }

    ColumnLayout {
        id: colLayoutContent
        objectName: "colLayoutContent"
        x: 0
        y: win.topPanelBottom
        width: win.width
        height: win.height - 1 - y
        spacing: 0

        Item {
            id: ctrlPanelItem
            objectName: "ctrlPanelItem"
            readonly property real scf: win.scale_factor_ctrl_panel
            Layout.fillWidth: true
            Layout.leftMargin: win.sizeMargin
            Layout.rightMargin: win.sizeMargin
            Layout.alignment: Qt.AlignTop | Qt.AlignLeft
            Layout.preferredHeight: cbSymbol.contentHeight + 4 * scf

            RowLayout {
                anchors.fill: parent
                anchors.topMargin: 2 * ctrlPanelItem.scf
                anchors.bottomMargin: 2 * ctrlPanelItem.scf
                spacing: 2 * ctrlPanelItem.scf

                TnComboBox {
                    id: cbSymbol
                    objectName: "cbSymbol"
                    ctrlScaleFactor: ctrlPanelItem.scf
                    Layout.preferredWidth: 200 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    onSelected: function (pid, pname) { if (winCtrl) winCtrl.setSymbol(pid) }
                }
                TnComboBox {
                    id: cbTF
                    objectName: "cbTF"
                    ctrlScaleFactor: ctrlPanelItem.scf
                    toolTipText: qsTr("Time Frame")
                    Layout.preferredWidth: 90 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    isQmlModel: true
                    model: ListModel {
                        ListElement { rname: "M1"; rid: 60 }
                        ListElement { rname: "M10"; rid: 600 }
                    }
                    onSelected: function (pid, pname) { if (winCtrl) winCtrl.setTF(pid) }
                    Component.onCompleted: setIndex(0)
                }
                Item {
                    Layout.fillWidth: true
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: TnStyle.colorSeparator
        }

        QlLinePlotItem {
            id: plot
            objectName: "plot"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: win.sizeMargin
            Layout.rightMargin: win.sizeMargin
            Layout.alignment: Qt.AlignTop | Qt.AlignLeft
            focus: true
            // The bars and deals keep out of the deal list.
            listRect: rectDeals.visible ? Qt.rect(rectDeals.x, rectDeals.y, rectDeals.width,
                                                  rectDeals.height)
                                        : Qt.rect(0, 0, 0, 0)

            Rectangle {
                id: rectDeals
                objectName: "rectDeals"
                readonly property real s: win.scale_factor_soft
                visible: win.lTradesList && plot.height - plot.chartBottom >= 200 * s
                         && plot.width - plot.chartRight >= 300 * s
                anchors.left: parent.left
                anchors.leftMargin: 10 * s
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 10 * s + plot.chartBottom
                width: 280 * s
                // Whole rows within six tenths of the plot's height: none cut at the bottom.
                height: Rows.fitHeight(lvDeals, 0.6 * (plot.height - plot.chartBottom) - 2) + 2
                color: "transparent"
                border.width: 1
                border.color: win.lChartBorderColor

                ListView {
                    id: lvDeals
                    objectName: "lvDeals"
                    anchors.fill: parent
                    anchors.topMargin: 1
                    anchors.bottomMargin: 1
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    flickableDirection: Flickable.VerticalFlick
                    highlightMoveDuration: 0
                    ScrollBar.vertical: TnScrollBar {}

                    delegate: Item {
                        id: dealRow
                        required property int index
                        required property int side_role
                        required property string side_str_role
                        required property string type_role
                        required property string price_role
                        required property string size_role
                        required property string date_role
                        required property int pos_size_role
                        readonly property real s: win.scale_factor_soft
                        readonly property color sideColor: side_role === 1 ? win.lBuyColor : win.lSellColor
                        readonly property color positionColor: win.posColor(pos_size_role)
                        width: ListView.view.width
                        height: cellSide.implicitHeight

                        Row {
                            anchors.fill: parent
                            TnCellText {
                                id: cellSide
                                width: 30 * dealRow.s
                                text: dealRow.side_str_role
                                color: dealRow.sideColor
                                font.pixelSize: 11 * dealRow.s
                                padding: 2 * dealRow.s
                                horizontalAlignment: Text.AlignHCenter
                                textFormat: Text.PlainText
                            }
                            TnCellText {
                                width: 50 * dealRow.s
                                text: dealRow.type_role
                                color: dealRow.sideColor
                                font.pixelSize: 11 * dealRow.s
                                padding: 2 * dealRow.s
                                horizontalAlignment: Text.AlignHCenter
                                elide: Text.ElideRight
                                clip: true
                                textFormat: Text.PlainText
                            }
                            TnCellText {
                                width: 65 * dealRow.s
                                text: dealRow.price_role
                                color: dealRow.positionColor
                                font.pixelSize: 11 * dealRow.s
                                padding: 2 * dealRow.s
                                horizontalAlignment: Text.AlignHCenter
                                elide: Text.ElideRight
                                clip: true
                                textFormat: Text.PlainText
                            }
                            TnCellText {
                                width: 52 * dealRow.s
                                text: dealRow.size_role
                                color: dealRow.positionColor
                                font.pixelSize: 11 * dealRow.s
                                padding: 2 * dealRow.s
                                horizontalAlignment: Text.AlignHCenter
                                elide: Text.ElideRight
                                clip: true
                                textFormat: Text.PlainText
                            }
                            TnCellText {
                                width: 73 * dealRow.s
                                text: dealRow.date_role
                                color: dealRow.positionColor
                                font.pixelSize: 11 * dealRow.s
                                padding: 2 * dealRow.s
                                horizontalAlignment: Text.AlignHCenter
                                textFormat: Text.PlainText
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
                            onClicked: if (winCtrl) winCtrl.moveToTrade(dealRow.index)
                        }
                    }
                }
            }
        }

        Item {
            id: itemFooter
            objectName: "itemFooter"
            Layout.fillWidth: true
            Layout.preferredHeight: win.sizeGripTop
            Layout.leftMargin: win.sizeMargin
            Layout.rightMargin: win.sizeGripLeft + 1
            Layout.alignment: Qt.AlignBottom

            Text {
                id: txtSymbol
                objectName: "txtSymbol"
                textFormat: Text.PlainText
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.topMargin: 1
                anchors.bottom: parent.bottom
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 15 * win.scale_factor_footer_panel
                color: TnStyle.colorFooterSymbol
            }
        }
    }

    Component.onCompleted: {
        // A window restored from a saved record keeps the place the record gave it.
        if (!geometryRestored) {
            width = Math.round(800 * scale_factor)
            height = Math.round(500 * scale_factor)
            setWinCenter()
        }
        if (winCtrl) {
            cbSymbol.model = winCtrl.p_TradeSym
            lvDeals.model = winCtrl.p_DealModel
        }
        updateListProperty()
    }
}
