import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TnStyle 1.0
import StatementModelTypes 1.0
import QlLinePlotItem 1.0
import "../win"
import "../ctrl"
import "../ctrl/rows.js" as Rows

// The account statement: for one account, one or all instruments and a period, the
// orders, trades, closed positions, daily equity (with statistics and curve) and cash
// flow, page by page. The controller fills the tables and draws the curve.
TnBaseModuleWin {
    id: win

    property int lFontSize: 0
    property color lTextColor
    property color lBackground1
    property color lBackground2
    property color lSelectionColor
    property color lHeaderTextColor
    property color lHeaderBack1Color
    property color lHeaderBack2Color
    readonly property real sCtrl: win.scale_factor_ctrl_panel
    readonly property int cellFontSize: lFontSize > 0 ? lFontSize : 16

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
        tableForceLayout("tvOrder")
        tableForceLayout("tvTrade")
        tableForceLayout("tvPos")
        tableForceLayout("tvEquity")
        tableForceLayout("tvStat")
        tableForceLayout("tvCashFlow")
    }

    function tablePair(pObj) {
        switch (pObj) {
        case "tvOrder": return [tvOrderHeader, tvOrder]
        case "tvTrade": return [tvTradeHeader, tvTrade]
        case "tvPos": return [tvPosHeader, tvPos]
        case "tvEquity": return [tvEquityHeader, tvEquity]
        case "tvStat": return [tvStatHeader, tvStat]
        case "tvCashFlow": return [tvCashFlowHeader, tvCashFlow]
        }
        return null
    }

    function tableForceLayout(pObj) {
        const pair = tablePair(pObj)
        if (!pair)
            return
        pair[0].forceLayout()
        pair[1].forceLayout()
    }

    function clearSelection() {
        for (const t of [tvOrder, tvTrade, tvPos, tvEquity, tvStat, tvCashFlow])
            t.currentUserRow = -1
    }

    function sideColor(text) {
        return text === "BUY" ? TnStyle.colorLime : text === "SELL" ? "red" : ""
    }

    function signColor(text) {
        return text === "" ? "" : text.indexOf("-") >= 0 ? "red" : TnStyle.colorLime
    }

    // A zero value keeps the text colour whatever its money or decimal form ("USD0", "0.00").
    function nonZeroSignColor(text) {
        return text === "" || !/[1-9]/.test(text) ? "" : signColor(text)
    }

    // Text colour of a cell; "" keeps the text colour.
    function cellColor(table, column, text) {
        if (text === "")
            return ""
        switch (table) {
        case "tvOrder":
            return column === StatementModelTypes.OrderSideRole ? sideColor(text) : ""
        case "tvTrade":
            if (column === StatementModelTypes.TradeSideRole)
                return sideColor(text)
            return column === StatementModelTypes.TradePLRole ? signColor(text) : ""
        case "tvPos":
            if (column === StatementModelTypes.PosSideRole)
                return sideColor(text)
            if (column === StatementModelTypes.PosPLRole || column === StatementModelTypes.PosPipsPLRole)
                return nonZeroSignColor(text)
            return ""
        case "tvCashFlow":
            return column === StatementModelTypes.CFlowAmountRole ? signColor(text) : ""
        }
        return ""
    }

    function cellAlign(table, column) {
        switch (table) {
        case "tvOrder":
            switch (column) {
            case StatementModelTypes.OrderSideRole:
            case StatementModelTypes.OrderTypeRole:
            case StatementModelTypes.OrderStateRole:
            case StatementModelTypes.OrderTifRole:
                return Text.AlignHCenter
            case StatementModelTypes.OrderSizeRole:
            case StatementModelTypes.OrderFilledSizeRole:
                return Text.AlignRight
            }
            return Text.AlignLeft
        case "tvTrade":
            switch (column) {
            case StatementModelTypes.TradeSideRole:
            case StatementModelTypes.TradeOrderTypeRole:
                return Text.AlignHCenter
            case StatementModelTypes.TradeSizeRole:
                return Text.AlignRight
            }
            return Text.AlignLeft
        case "tvPos":
            switch (column) {
            case StatementModelTypes.PosSideRole:
                return Text.AlignHCenter
            case StatementModelTypes.PosPipsPLRole:
            case StatementModelTypes.PosSizeRole:
                return Text.AlignRight
            }
            return Text.AlignLeft
        case "tvEquity":
            return column === StatementModelTypes.EquityDateRole ? Text.AlignHCenter : Text.AlignLeft
        case "tvCashFlow":
            return column === StatementModelTypes.CFlowDateRole ? Text.AlignHCenter : Text.AlignLeft
        }
        return Text.AlignLeft
    }

    function pageItem(pid) {
        switch (pid) {
        case "order": return rectOrder
        case "trade": return rectTrade
        case "pos": return rectPos
        case "equity": return rectEquity
        case "cash_flow": return rectCashFlow
        }
        return null
    }

    function switchPage(pid) {
        cbOrders.visible = pid === "order"
        for (const p of [rectOrder, rectTrade, rectPos, rectEquity, rectCashFlow])
            p.visible = false
        const item = pageItem(pid)
        if (item)
            item.visible = true
        if (winCtrl)
            winCtrl.onSelectType(pid)
    }

    // The table the "Export CSV" button writes: on the equity page the equity table.
    function exportTable() {
        switch (cbPage.currentIdStr) {
        case "order": return tvOrder
        case "trade": return tvTrade
        case "pos": return tvPos
        case "equity": return tvEquity
        case "cash_flow": return tvCashFlow
        }
        return null
    }

    function exportShownPage() {
        const t = exportTable()
        if (t && t.model && t.model.rowCount() > 0)
            exportCSVfile("csv_statement", qsTr("Save Statement"))
    }

    // One table cell: background by row, text by the table's rules.
    component Cell: Rectangle {
        id: cell

        property TableView table
        property int cellRow: 0
        property string cellText: ""
        property string ruleColor: ""
        property int align: Text.AlignLeft

        implicitHeight: txt.implicitHeight + 4 * scale_factor
        color: table && cellRow === table.currentUserRow ? win.lSelectionColor
                                                : cellRow % 2 === 1 ? win.lBackground2 : "transparent"

        TnCellText {
            id: txt
            objectName: "txtData"
            textFormat: Text.PlainText
            anchors.fill: parent
            text: cell.cellText
            color: cell.ruleColor !== "" ? cell.ruleColor : win.lTextColor
            font.pixelSize: win.cellFontSize
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: cell.align
            leftPadding: cell.align === Text.AlignLeft ? 5 * scale_factor : 0
            rightPadding: cell.align === Text.AlignRight ? 5 * scale_factor : 0
        }

        MouseArea {
            anchors.fill: parent
            onPressed: {
                if (cell.table && cell.cellRow !== cell.table.currentUserRow) {
                    cell.table.forceActiveFocus()
                    cell.table.currentUserRow = cell.cellRow
                    cell.table.forceLayout()
                }
            }
        }
    }

    // A header view over its table.
    component Header: TnHorizontalHeaderView {
        Layout.fillWidth: true
        back1Color: win.lHeaderBack1Color
        back2Color: win.lHeaderBack2Color
        textColor: win.lHeaderTextColor
        fontSize: win.cellFontSize
    }

    // A statement table; its name picks the alignment and colour rules.
    component Table: TnTableView {
        id: tableView

        property Item header

        Layout.fillWidth: true
        Layout.fillHeight: true
        // Whole rows under the header: the rest of the pages' frame below the last one. Read
        // from the frame, not the page: an equity column's height follows its tables' sizes.
        Layout.bottomMargin: header ? Rows.uniformRest(header.height, rectPages.height - header.height - 1) : 0
        Layout.topMargin: 1
        clip: true
        // A column cut by the right edge is covered until scrolled to: no title shows cut.
        wholeColumns: true
        coverColor: win.lBackground1
        contentHeight: header ? header.height * rows : 0
        rowHeightProvider: function (row) { return header ? header.height : 20 }

        delegate: Component {
            Cell {
                required property int row
                required property int column
                required property var display

                table: tableView
                cellRow: row
                cellText: display === undefined ? "" : display
                align: win.cellAlign(tableView.objectName, column)
                ruleColor: win.cellColor(tableView.objectName, column, cellText)
            }
        }
    }

    objectName: "Statement"
    width: 1000
    height: 500
    timeVisible: false
    btnApplyVisible: true
    pCtrlPanelItem: ctrlPanelItem
    accIdFilter: -1
    allowAndOfDay: true
    allowIndex: false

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
                id: btnExportCSV
                objectName: "btnExportCSV"
                Layout.preferredWidth: baseWidth * realScaleFactor
                Layout.fillHeight: true
                btnText: qsTr("Export CSV")
                baseWidth: 120
                rightBorder: true
                onClicked: win.exportShownPage()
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
        height: win.height - win.sizeGripTop - 1 - y
        spacing: 0

        Item {
            id: ctrlPanelItem
            objectName: "ctrlPanelItem"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Layout.preferredHeight: cbPage.contentHeight + 4 * win.sCtrl

            RowLayout {
                anchors.fill: parent
                anchors.topMargin: 2 * win.sCtrl
                anchors.bottomMargin: 2 * win.sCtrl
                spacing: 2 * win.sCtrl

                TnComboBox {
                    id: cbPage
                    objectName: "cbPage"
                    Layout.preferredWidth: 150 * win.sCtrl
                    ctrlScaleFactor: win.sCtrl
                    toolTipText: qsTr("Page")
                    isQmlModel: true
                    isStringId: true
                    model: ListModel {
                        ListElement { rname: qsTr("Orders"); rid: "order" }
                        ListElement { rname: qsTr("Trades"); rid: "trade" }
                        ListElement { rname: qsTr("Positions"); rid: "pos" }
                        ListElement { rname: qsTr("Equity"); rid: "equity" }
                        ListElement { rname: qsTr("Cash Flow"); rid: "cash_flow" }
                    }
                    onSelectedString: function (pid, pname) { win.switchPage(pid) }
                    Component.onCompleted: setValStr("order")
                }
                TnComboBox {
                    id: cbAccount
                    objectName: "cbAccount"
                    Layout.preferredWidth: 220 * win.sCtrl
                    ctrlScaleFactor: win.sCtrl
                    placeholderText: qsTr("Account")
                    model: typeof modelAccList !== "undefined" ? modelAccList : null
                    onSelected: function (pid, pname) {
                        if (!winCtrl)
                            return
                        win.accIdFilter = pid
                        winCtrl.onSelectAccount(pid)
                    }
                }
                TnSymSelect {
                    id: symSelect
                    objectName: "symSelect"
                    Layout.preferredWidth: baseWidth * win.sCtrl
                    fontTxtSize: baseFontSize * win.sCtrl
                    addAll: true
                    accIdFilter: win.accIdFilter
                    allowAndOfDay: win.allowAndOfDay
                    allowIndex: win.allowIndex
                    onSymbolSelected: function (pid) { tndata.onSelectSymbol(pid, win.accIdFilter, win.objectName) }
                }
                DateEdit {
                    id: deFrom
                    objectName: "deFrom"
                    Layout.preferredWidth: 130 * win.sCtrl
                    Layout.fillHeight: true
                    ctrlScaleFactor: win.sCtrl
                    highDate: deTo
                    onSelectDate: function (pdate) { if (winCtrl) winCtrl.clearData() }
                }
                DateEdit {
                    id: deTo
                    objectName: "deTo"
                    Layout.preferredWidth: 130 * win.sCtrl
                    Layout.fillHeight: true
                    ctrlScaleFactor: win.sCtrl
                    lowDate: deFrom
                    onSelectDate: function (pdate) { if (winCtrl) winCtrl.clearData() }
                }
                CptText {
                    text: qsTr("Orders")
                    ctrlScaleFactor: win.sCtrl
                    leftPadding: 4 * win.sCtrl
                    visible: cbOrders.visible
                }
                TnComboBox {
                    id: cbOrders
                    objectName: "cbOrders"
                    Layout.preferredWidth: 100 * win.sCtrl
                    ctrlScaleFactor: win.sCtrl
                    isQmlModel: true
                    currentIndex: 0
                    model: ListModel {
                        ListElement { rname: qsTr("All"); rid: 1 }
                        ListElement { rname: qsTr("Active"); rid: 0 }
                    }
                    onSelected: function (pid, pname) { if (winCtrl) winCtrl.clearOrders() }
                    Component.onCompleted: setIndex(0)
                }
                Item {
                    Layout.fillWidth: true
                }
            }
        }

        Rectangle {
            id: rectPages
            objectName: "rectPages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: win.lBackground1

            ColumnLayout {
                id: rectOrder
                objectName: "rectOrder"
                anchors.fill: parent
                spacing: 0

                Header { id: tvOrderHeader; objectName: "tvOrderHeader"; grid: tvOrder }
                Table { id: tvOrder; objectName: "tvOrder"; header: tvOrderHeader }
            }
            ColumnLayout {
                id: rectTrade
                objectName: "rectTrade"
                anchors.fill: parent
                spacing: 0
                visible: false

                Header { id: tvTradeHeader; objectName: "tvTradeHeader"; grid: tvTrade }
                Table { id: tvTrade; objectName: "tvTrade"; header: tvTradeHeader }
            }
            ColumnLayout {
                id: rectPos
                objectName: "rectPos"
                anchors.fill: parent
                spacing: 0
                visible: false

                Header { id: tvPosHeader; objectName: "tvPosHeader"; grid: tvPos }
                Table { id: tvPos; objectName: "tvPos"; header: tvPosHeader }
            }
            RowLayout {
                id: rectEquity
                objectName: "rectEquity"
                anchors.fill: parent
                spacing: 0
                visible: false

                ColumnLayout {
                    Layout.preferredWidth: 250 * scale_factor
                    Layout.maximumWidth: 250 * scale_factor
                    Layout.fillWidth: false
                    Layout.fillHeight: true
                    spacing: 0

                    Header { id: tvEquityHeader; objectName: "tvEquityHeader"; grid: tvEquity }
                    Table { id: tvEquity; objectName: "tvEquity"; header: tvEquityHeader }
                }
                ColumnLayout {
                    Layout.preferredWidth: 350 * scale_factor
                    Layout.maximumWidth: 350 * scale_factor
                    Layout.fillWidth: false
                    Layout.fillHeight: true
                    Layout.leftMargin: 5 * scale_factor
                    Layout.rightMargin: 5 * scale_factor
                    spacing: 0

                    Header { id: tvStatHeader; objectName: "tvStatHeader"; grid: tvStat }
                    Table { id: tvStat; objectName: "tvStat"; header: tvStatHeader }
                }
                Rectangle {
                    Layout.preferredWidth: 1
                    Layout.fillHeight: true
                    color: TnStyle.colorSeparator
                }
                QlLinePlotItem {
                    id: plotEquity
                    objectName: "plotEquity"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.topMargin: 1

                    Rectangle {
                        x: 0
                        y: -1
                        width: parent.width + win.sizeMargin
                        height: 1
                        color: TnStyle.colorSeparator
                    }
                }
            }
            ColumnLayout {
                id: rectCashFlow
                objectName: "rectCashFlow"
                anchors.fill: parent
                spacing: 0
                visible: false

                Header { id: tvCashFlowHeader; objectName: "tvCashFlowHeader"; grid: tvCashFlow }
                Table { id: tvCashFlow; objectName: "tvCashFlow"; header: tvCashFlowHeader }
            }
        }

        Item {
            id: itemFooter
            objectName: "itemFooter"
            Layout.fillWidth: true
            Layout.preferredHeight: win.sizeGripTop
            Layout.rightMargin: win.sizeGripLeft + 1

            Text {
                id: txtSymbol
                objectName: "txtSymbol"
                textFormat: Text.PlainText
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                font.pixelSize: 15 * win.scale_factor_footer_panel
                color: TnStyle.colorFooterSymbol
            }
        }
    }

    onFileDialogResult: function (dialog_code, fileName) {
        if (winCtrl && dialog_code === "csv_statement")
            winCtrl.exportCSV(win, fileName)
    }

    Component.onCompleted: {
        width = 1000 * scale_factor
        height = 500 * scale_factor
        setWinCenter()
        if (winCtrl) {
            tvOrder.headerModel = winCtrl.p_HeaderOrder
            tvOrder.model = winCtrl.p_DataOrder
            tvOrderHeader.model = winCtrl.p_HeaderOrder
            tvTrade.headerModel = winCtrl.p_HeaderTrade
            tvTrade.model = winCtrl.p_DataTrade
            tvTradeHeader.model = winCtrl.p_HeaderTrade
            tvPos.headerModel = winCtrl.p_HeaderPos
            tvPos.model = winCtrl.p_DataPos
            tvPosHeader.model = winCtrl.p_HeaderPos
            tvEquity.headerModel = winCtrl.p_HeaderEquity
            tvEquity.model = winCtrl.p_DataEquity
            tvEquityHeader.model = winCtrl.p_HeaderEquity
            tvStat.headerModel = winCtrl.p_HeaderStat
            tvStat.model = winCtrl.p_DataStat
            tvStatHeader.model = winCtrl.p_HeaderStat
            tvCashFlow.headerModel = winCtrl.p_HeaderCFlow
            tvCashFlow.model = winCtrl.p_DataCFlow
            tvCashFlowHeader.model = winCtrl.p_HeaderCFlow
        }
        updateListProperty()
    }
}
