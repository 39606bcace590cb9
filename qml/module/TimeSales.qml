import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TnStyle 1.0
import TnQmlType 1.0
import TimeSalesModelTypes 1.0
import TimeSalesTape 1.0
import "../win"
import "../ctrl"

// The Time & Sales window: the trade tape of one instrument, newest on top, single trades
// or trades merged by price, with the buy/sell balance strip at the right of the table.
TnBaseModuleWin {
    id: win

    property int lFontSize: 16
    property color lTextColor: "white"
    property color lBackground1: "black"
    property color lBackground2: "#202020"
    property color lSelectionColor: "blue"
    property color lHeaderTextColor: "white"
    property color lHeaderBack1Color: "#505050"
    property color lHeaderBack2Color: "#202020"
    property color lHiddenTicks: "#00FFFF"
    property color lPriceUpColor: "#00FF00"
    property color lPriceDownColor: "red"
    property color lSideBuyColor: "#00FF00"
    property color lSideSellColor: "red"
    property color lOIUpColor: "#00FF00"
    property color lOIDownColor: "red"
    property color lOIFlatColor: "gray"
    property string lRowColor: "none"
    readonly property bool aggregate: btnAggregate.isChecked
    readonly property real lSizeAllBtn: ((btnAggregate.visible ? 110 : 0)
                                         + (btnHiddenTicks.visible ? 125 : 0)
                                         + (btnPause.visible ? 80 : 0))
                                        * btnAggregate.realScaleFactor

    function updateListProperty() {
        if (!winCtrl)
            return
        const p = winCtrl.p_PropertyList
        lFontSize = p.getInt("FontSize")
        lTextColor = p.getColorStr("TextColor")
        lBackground1 = p.getColorStr("Background1Color")
        lBackground2 = p.getColorStr("Background2Color")
        lSelectionColor = p.getColorStr("SelectionColor")
        lHeaderTextColor = p.getColorStr("HeaderTextColor")
        lHeaderBack1Color = p.getColorStr("HeaderBack1Color")
        lHeaderBack2Color = p.getColorStr("HeaderBack2Color")
        lHiddenTicks = p.getColorStr("HiddenTicks")
        lPriceUpColor = p.getColorStr("PriceUpColor")
        lPriceDownColor = p.getColorStr("PriceDownColor")
        lSideBuyColor = p.getColorStr("SideBuyColor")
        lSideSellColor = p.getColorStr("SideSellColor")
        lOIUpColor = p.getColorStr("OIUpColor")
        lOIDownColor = p.getColorStr("OIDownColor")
        lOIFlatColor = p.getColorStr("OIFlatColor")
        lRowColor = p.getString("RowColor")
        tableForceLayout()
    }

    function tableForceLayout(pObj) {
        tvHeader.forceLayout()
        const widths = []
        if (winCtrl) {
            const cols = winCtrl.p_DataModel.columnCount()
            // The fill column of the controller's fit: the last shown before the bars.
            let fill = TimeSalesModelTypes.PriceRole
            for (let c = 0; c < cols; ++c) {
                if (c !== TimeSalesModelTypes.SpeedRole && c !== TimeSalesModelTypes.BalanceRole
                        && winCtrl.getColSize(c) > 0)
                    fill = c
            }
            tv.fillColumn = fill
            // The widths the table lays out, titles measured, so the tape lies under them.
            for (let c = 0; c < cols; ++c)
                widths.push(tv.colWidth(c))
        }
        tape.columnWidths = widths
        const w = winCtrl ? winCtrl.getColSize(TimeSalesModelTypes.BalanceRole) : 0
        itemBalance.width = w
        if (w > 0) {
            tv.rightMargin = w + tv.columnSpacing
            let x = 0
            const n = winCtrl.p_DataModel.columnCount()
            for (let c = 0; c < n; ++c) {
                const cw = tv.colWidth(c)
                if (cw > 0)
                    x += cw + tv.columnSpacing
            }
            itemBalance.x = x
        } else {
            tv.rightMargin = 0
        }
        tv.forceLayout()
        tv.calcLastVisCol()
    }

    function setAllowScroll(pVal) {
        tv.allowScroll = pVal
        tv.currentUserRow = -1
        tv.interactive = pVal
        tv.scrollPolicy = pVal ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        if (!pVal)
            tv.contentY = 0
    }

    function setSort(sCol, sDir) {
        tvHeader.sortCol = sCol
        tvHeader.sortDir = sDir
    }

    width: 800
    height: 600
    pCtrlPanelItem: ctrlPanelItem
    pCtrlSymContract: symContract
    btnApplyVisible: true
    allowAndOfDay: false
    allowIndex: false
    busyIndAllowMinimize: true
    lBtnFull: lSizeAllBtn < win.width - 220 * btnAggregate.realScaleFactor - 2

    Item {
        id: btnPanelItem
        objectName: "btnPanelItem"
        x: 1
        y: win.topPanelTop
        width: win.btnSetupLeft - 1
        height: win.topPanelHeight

        RowLayout {
            anchors.fill: parent
            spacing: 0

            TnBtnRed {
                id: btnAggregate
                objectName: "btnAggregate"
                Layout.fillHeight: true
                btnText: win.lBtnFull ? qsTr("Aggregate") : qsTr("Agg")
                baseWidth: win.lBtnFull ? 110 : 50
                typeChecked: true
                rightBorder: true
                onClicked: if (winCtrl) winCtrl.setAgregate(isChecked)
            }
            TnBtnRed {
                id: btnHiddenTicks
                objectName: "btnHiddenTicks"
                visible: false
                Layout.fillHeight: true
                btnText: win.lBtnFull ? qsTr("Hidden Ticks") : qsTr("HT")
                baseWidth: win.lBtnFull ? 125 : 40
                typeChecked: true
                isChecked: true
                rightBorder: true
                onClicked: if (winCtrl) winCtrl.setHiddenTicks(isChecked)
            }
            TnBtnRed {
                id: btnPause
                objectName: "btnPause"
                Layout.fillHeight: true
                btnText: win.lBtnFull ? qsTr("Pause") : qsTr("P")
                baseWidth: win.lBtnFull ? 80 : 30
                typeChecked: true
                rightBorder: true
                onClicked: if (winCtrl) winCtrl.setPause(isChecked)
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }

    ColumnLayout {
        id: colLayoutContent
        x: win.sizeMargin
        y: win.topPanelBottom
        width: win.width - 2 * win.sizeMargin
        height: win.height - 1 - y
        spacing: 0

        Item {
            id: ctrlPanelItem
            objectName: "ctrlPanelItem"
            readonly property real scf: win.scale_factor_ctrl_panel
            readonly property real rowHeight: symSelect.contentHeight + 4 * scf
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Layout.preferredHeight: 2 * rowHeight

            Flow {
                id: row1
                x: 0
                y: 2 * ctrlPanelItem.scf
                width: parent.width
                height: ctrlPanelItem.rowHeight
                spacing: 4 * ctrlPanelItem.scf

                TnSymSelect {
                    id: symSelect
                    objectName: "symSelect"
                    width: baseWidth * ctrlPanelItem.scf
                    fontTxtSize: baseFontSize * ctrlPanelItem.scf
                    accIdFilter: 0
                    onSymbolSelected: function (pid) { tndata.onSelectSymbol(pid, 0, win.objectName) }
                }
                TnComboBox {
                    id: symContract
                    objectName: "symContract"
                    width: baseContrWidth * ctrlPanelItem.scf
                    ctrlScaleFactor: ctrlPanelItem.scf
                    visible: false
                    toolTipText: qsTr("Select Contract")
                    onSelected: function (pid, pname) { if (winCtrl) winCtrl.onSelectContract(pid) }
                }
                CptText {
                    objectName: "cptVolFilter"
                    height: symSelect.height
                    text: qsTr("Volume Filter")
                    ctrlScaleFactor: ctrlPanelItem.scf
                }
                TnSpinBox {
                    id: volFilter
                    objectName: "volFilter"
                    height: symSelect.height
                    width: 80 * ctrlPanelItem.scf
                    pixelSize: baseFontSize * ctrlPanelItem.scf
                    value: 0
                    onValueModified: if (winCtrl) winCtrl.clearData()
                }
                CptText {
                    objectName: "cptMergeBy"
                    visible: win.aggregate
                    height: symSelect.height
                    text: qsTr("Merge by")
                    ctrlScaleFactor: ctrlPanelItem.scf
                }
                TnComboBox {
                    id: cbMergeBy
                    objectName: "cbMergeBy"
                    visible: win.aggregate
                    width: 100 * ctrlPanelItem.scf
                    ctrlScaleFactor: ctrlPanelItem.scf
                    toolTipText: qsTr("Merge Trades by")
                    isQmlModel: true
                    model: ListModel {
                        ListElement { rname: "price"; rid: 0 }
                        ListElement { rname: "order"; rid: 1 }
                    }
                    onSelected: function (pid, pname) { if (winCtrl) winCtrl.clearData() }
                    Component.onCompleted: setVal(TnQmlType.TmPrice)
                }
            }

            Flow {
                id: row2
                x: 0
                y: row1.y + ctrlPanelItem.rowHeight
                width: parent.width
                height: ctrlPanelItem.rowHeight
                spacing: 4 * ctrlPanelItem.scf

                CptText {
                    objectName: "cptLessVolFilter"
                    visible: !win.aggregate
                    height: symSelect.height
                    text: qsTr("Less Vol Filter")
                    ctrlScaleFactor: ctrlPanelItem.scf
                }
                TnSpinBox {
                    id: lessVolFilter
                    objectName: "lessVolFilter"
                    visible: !win.aggregate
                    height: symSelect.height
                    width: 80 * ctrlPanelItem.scf
                    pixelSize: baseFontSize * ctrlPanelItem.scf
                    toolTipText: qsTr("Less Volume Filter")
                    value: 0
                }
                CptText {
                    objectName: "cptSpreadFilter"
                    visible: !win.aggregate
                    height: symSelect.height
                    text: qsTr("Spread Filter")
                    ctrlScaleFactor: ctrlPanelItem.scf
                }
                TnSpinBox {
                    id: spreadFilter
                    objectName: "spreadFilter"
                    visible: !win.aggregate
                    height: symSelect.height
                    width: 80 * ctrlPanelItem.scf
                    pixelSize: baseFontSize * ctrlPanelItem.scf
                    toolTipText: qsTr("Bid-Ask Spread Filter")
                    value: 0
                }
                DateEdit {
                    id: dateFrom
                    objectName: "dateFrom"
                    visible: win.aggregate
                    enabled: !win.simulator
                    height: symSelect.height
                    width: baseWidth * ctrlPanelItem.scf
                    ctrlScaleFactor: ctrlPanelItem.scf
                    onSelectDate: function (pdate) { if (winCtrl) winCtrl.clearData() }
                }
                TimeEdit {
                    id: timeFrom
                    objectName: "timeFrom"
                    visible: win.aggregate
                    height: symSelect.height
                    width: baseWidth * ctrlPanelItem.scf
                    ctrlScaleFactor: ctrlPanelItem.scf
                    text: "00:00"
                    toolTipText: qsTr("Time From")
                    onTextEdited: if (winCtrl) winCtrl.clearData()
                }
                TimeEdit {
                    id: timeTo
                    objectName: "timeTo"
                    visible: win.aggregate
                    height: symSelect.height
                    width: baseWidth * ctrlPanelItem.scf
                    ctrlScaleFactor: ctrlPanelItem.scf
                    text: "23:59"
                    toolTipText: qsTr("Time To")
                    onTextEdited: if (winCtrl) winCtrl.clearData()
                }
                CptText {
                    objectName: "cptTick"
                    visible: win.aggregate
                    height: symSelect.height
                    text: qsTr("Tick")
                    ctrlScaleFactor: ctrlPanelItem.scf
                }
                TickSizeEdit {
                    id: tickSize
                    objectName: "tickSize"
                    visible: win.aggregate
                    height: symSelect.height
                    ctrlScaleFactor: ctrlPanelItem.scf
                    onValueModified: if (winCtrl) tickSize.sizeTxt = winCtrl.setTickSize(tickSize.tickSize)
                }
            }
        }

        Rectangle {
            id: rectTable
            objectName: "rectTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: win.lBackground1

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                TnHorizontalHeaderView {
                    id: tvHeader
                    objectName: "tvHeader"
                    Layout.fillWidth: true
                    grid: tv
                    back1Color: win.lHeaderBack1Color
                    back2Color: win.lHeaderBack2Color
                    textColor: win.lHeaderTextColor
                    fontSize: win.lFontSize
                    sortable: true
                    onSortClick: function (col) { if (winCtrl) winCtrl.setSort(col) }
                }

                TnTableView {
                    id: tv
                    objectName: "tv"

                    // Grown with the tape so the viewport never leaves the one laid-out row.
                    property real rowSpan: 100000

                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.topMargin: 1
                    allowScroll: false
                    // The table only lays out the columns (the header follows them) and
                    // scrolls: its one row of empty cells spans the tape, and the tape item
                    // paints the rows.
                    rowTotal: tape.rows
                    contentHeight: tvHeader.height * tape.rows
                    rowHeightProvider: function (row) { return tv.rowSpan }
                    onContentHeightChanged: {
                        if (contentHeight + height > rowSpan) {
                            rowSpan = 2 * (contentHeight + height)
                            forceLayout()
                        }
                    }

                    delegate: Item {}
                    onTextNeedsGrown: win.tableForceLayout()

                    TimeSalesTape {
                        id: tape
                        objectName: "tape"
                        parent: tv.contentItem
                        x: tv.contentX
                        y: tv.contentY
                        width: tv.width
                        height: tv.height
                        viewY: tv.contentY
                        rowHeight: tvHeader.height
                        columnSpacing: tv.columnSpacing
                        currentRow: tv.currentUserRow
                        selectionOn: tv.allowScroll
                        lastVisCol: tv.lastVisCol
                        look: ({
                            text: win.lTextColor,
                            background1: win.lBackground1,
                            background2: win.lBackground2,
                            selection: win.lSelectionColor,
                            hiddenTicks: win.lHiddenTicks,
                            priceUp: win.lPriceUpColor,
                            priceDown: win.lPriceDownColor,
                            sideBuy: win.lSideBuyColor,
                            sideSell: win.lSideSellColor,
                            oiUp: win.lOIUpColor,
                            oiDown: win.lOIDownColor,
                            oiFlat: win.lOIFlatColor,
                            rowColor: win.lRowColor,
                            fontSize: win.lFontSize,
                            scale: win.scale_factor
                        })

                        MouseArea {
                            objectName: "tapeArea"
                            anchors.fill: parent
                            acceptedButtons: Qt.LeftButton
                            propagateComposedEvents: true
                            onPressed: function (mouse) {
                                const row = tape.cellAt(mouse.x, mouse.y).y
                                if (row >= 0 && tv.allowScroll && row !== tv.currentUserRow) {
                                    tv.forceActiveFocus()
                                    tv.currentUserRow = row
                                }
                                mouse.accepted = false
                            }
                        }
                    }

                    Item {
                        id: itemBalance
                        objectName: "itemBalance"
                        parent: tv.contentItem
                        y: tv.contentY
                        height: tv.height
                        width: 0
                        visible: width > 0

                        Rectangle {
                            id: rectBuy
                            objectName: "rectBuy"
                            anchors.top: parent.top
                            width: parent.width
                            height: parent.height * (winCtrl ? winCtrl.p_BalanceBuy : 0)
                            color: win.lSideBuyColor
                        }
                        Rectangle {
                            id: rectSell
                            objectName: "rectSell"
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: parent.height * (winCtrl ? winCtrl.p_BalanceSell : 0)
                            color: win.lSideSellColor
                        }
                        Rectangle {
                            objectName: "lineBalance"
                            width: parent.width
                            height: 1
                            y: Math.round(parent.height / 2)
                            color: "black"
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
            Layout.rightMargin: win.sizeGripLeft + 1
            Layout.alignment: Qt.AlignBottom

            CptText {
                id: txtSymbol
                objectName: "txtSymbol"
                anchors.fill: parent
                anchors.leftMargin: 4 * win.scale_factor_footer_panel
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                color: TnStyle.colorSilver
                ctrlScaleFactor: win.scale_factor_footer_panel
            }
        }
    }

    Component.onCompleted: {
        width = 800 * scale_factor
        height = 600 * scale_factor
        setWinCenter()
        if (winCtrl) {
            symContract.model = winCtrl.p_Contracts
            tv.headerModel = winCtrl.p_HeaderModel
            tv.model = winCtrl.p_HeaderModel
            tape.model = winCtrl.p_DataModel
            tvHeader.model = winCtrl.p_HeaderModel
        }
        updateListProperty()
    }
}
