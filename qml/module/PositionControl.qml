import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TnStyle 1.0
import TnQmlType 1.0
import PosCtrlModelTypes 1.0
import "../win"
import "../ctrl"

// The Position Control window: positions, working orders and accounts on three pages,
// with the actions on the selected row.
TnBaseModuleWin {
    id: win

    property real posSizeCoeff: 1
    property bool tradingViewOk: false
    property bool tradingAutoCloseFail: false
    property int lFontSize: 0
    property color lTextColor: "#FF8040"
    property color lBackground1: "#000000"
    property color lBackground2: "#202020"
    property color lSelectionColor: "blue"
    property color lHeaderTextColor: "white"
    property color lHeaderBack1Color: "#505050"
    property color lHeaderBack2Color: "#202020"
    readonly property real sCtrl: win.scale_factor_ctrl_panel

    // Cell colour rules; "" keeps the text colour.
    function posCellColor(column, size, open, close, fee) {
        switch (column) {
        case PosCtrlModelTypes.PosSideRole:
            return size < 0 ? "red" : size > 0 ? TnStyle.colorLime : TnStyle.colorSilver
        case PosCtrlModelTypes.PosSizeRole:
            return size === 0 ? TnStyle.colorSilver : ""
        case PosCtrlModelTypes.PosOpenPLRole:
            return signColor(open)
        case PosCtrlModelTypes.PosClosePLRole:
            return signColor(close)
        case PosCtrlModelTypes.PosFeeRole:
            return fee > 0 ? "red" : TnStyle.colorSilver
        }
        return ""
    }

    function orderCellColor(column, side) {
        if (column === PosCtrlModelTypes.OrderSideRole)
            return side > 0 ? TnStyle.colorLime : side < 0 ? "red" : ""
        return ""
    }

    function accCellColor(column, text, live, pub, lock, open, close, fee) {
        switch (column) {
        case PosCtrlModelTypes.AccLiveRole:
            return live === true ? "red" : ""
        case PosCtrlModelTypes.AccPublicRole:
            return pub !== 0 && pub !== "" ? "red" : ""
        case PosCtrlModelTypes.AccAmountRole:
        case PosCtrlModelTypes.AccBeginAmountRole:
            return text.indexOf("-") >= 0 ? "red" : ""
        case PosCtrlModelTypes.AccBlockedRole:
            return lock > 0 ? "red" : TnStyle.colorSilver
        case PosCtrlModelTypes.AccOpenPLRole:
            return signColor(open)
        case PosCtrlModelTypes.AccClosePLRole:
            return signColor(close)
        case PosCtrlModelTypes.AccFeeRole:
            return fee > 0 ? "red" : TnStyle.colorSilver
        }
        return ""
    }

    function signColor(v) {
        return v > 0 ? TnStyle.colorLime : v < 0 ? "red" : ""
    }

    function posAlign(column) {
        return column === PosCtrlModelTypes.PosSideRole ? Text.AlignHCenter
                                                        : column === PosCtrlModelTypes.PosSizeRole
                                                          ? Text.AlignRight : Text.AlignLeft
    }

    function orderAlign(column) {
        switch (column) {
        case PosCtrlModelTypes.OrderSideRole:
        case PosCtrlModelTypes.OrderTypeRole:
        case PosCtrlModelTypes.OrderTifRole:
            return Text.AlignHCenter
        case PosCtrlModelTypes.OrderSizeRole:
            return Text.AlignRight
        }
        return Text.AlignLeft
    }

    function accAlign(column) {
        switch (column) {
        case PosCtrlModelTypes.AccTypeRole:
        case PosCtrlModelTypes.AccLiveRole:
        case PosCtrlModelTypes.AccPublicRole:
        case PosCtrlModelTypes.AccRightsRole:
            return Text.AlignHCenter
        }
        return Text.AlignLeft
    }

    function rowValue(table, row, role) {
        const m = table.model
        return m.data(m.index(row, 0), role)
    }

    function validRow(table) {
        const r = table.currentUserRow
        return table.model && r >= 0 && r < table.model.rowCount() ? r : -1
    }

    function selectAcc(pIdx) {
        const valid = tvAcc.model && pIdx >= 0 && pIdx < tvAcc.model.rowCount()
        const trading = valid && rowValue(tvAcc, pIdx, PosCtrlModelTypes.RoleAccPropRithmic) !== true
        btnAccEdit.visible = trading
        btnTradeOutAll.visible = trading
        btnRms.visible = trading
        btnAccSize.visible = trading && rowValue(tvAcc, pIdx, PosCtrlModelTypes.RoleAccEditSize) === true
    }

    function selectPos(pIdx) {
        const valid = tvPos.model && pIdx >= 0 && pIdx < tvPos.model.rowCount()
        let size = 0
        if (valid) {
            const c = rowValue(tvPos, pIdx, PosCtrlModelTypes.RolePosSizeCoeff)
            posSizeCoeff = typeof c === "number" ? c : 1
            const s = rowValue(tvPos, pIdx, PosCtrlModelTypes.RolePosSize)
            size = typeof s === "number" ? s : 0
        }
        btnTradeOut.visible = size !== 0
        itemClosePos.visible = size !== 0
        if (size !== 0) {
            spLots.to = Math.abs(size)
            spLots.value = Math.abs(size)
            setPosRealLotsCpt()
        }
    }

    function selectOrder(pIdx) {
        const valid = tvOrder.model && pIdx >= 0 && pIdx < tvOrder.model.rowCount()
        btnCancelOrder.visible = valid
        const move = valid && rowValue(tvOrder, pIdx, PosCtrlModelTypes.RoleOrderAllowMove) === true
        itemMoveOrder.visible = move
        if (move && winCtrl)
            winCtrl.setupOrderPriceList(rowValue(tvOrder, pIdx, PosCtrlModelTypes.RoleOrderId))
    }

    function setPosRealLotsCpt() {
        cptRealLots.text = typeof tntrading !== "undefined" && tntrading
                ? tntrading.getRealOrderSize(spLots.value, posSizeCoeff) : ""
    }

    function clearSelectionPos() {
        tvPos.currentUserRow = -1
        selectPos(-1)
    }

    function clearSelectionOrder() {
        tvOrder.currentUserRow = -1
        selectOrder(-1)
    }

    function clearSelectionAcc() {
        tvAcc.currentUserRow = -1
        selectAcc(-1)
    }

    function updateSelectionPos() {
        if (cbPage.currentIdStr === "pos")
            selectPos(tvPos.currentUserRow)
    }

    function updateSelectionOrder() {
        if (cbPage.currentIdStr === "order")
            selectOrder(tvOrder.currentUserRow)
    }

    function updateListProperty() {
        if (!winCtrl)
            return
        const p = winCtrl.p_PropertyList
        lFontSize = p.getInt("FontSize")
        tradingViewOk = p.getBool("ViewOk")
        lTextColor = p.getColorStr("TextColor")
        lBackground1 = p.getColorStr("Background1Color")
        lBackground2 = p.getColorStr("Background2Color")
        lSelectionColor = p.getColorStr("SelectionColor")
        lHeaderTextColor = p.getColorStr("HeaderTextColor")
        lHeaderBack1Color = p.getColorStr("HeaderBack1Color")
        lHeaderBack2Color = p.getColorStr("HeaderBack2Color")
        tableForceLayout("tvPos")
        tableForceLayout("tvAcc")
        tableForceLayout("tvOrder")
    }

    function tableForceLayout(pObj) {
        const pair = pObj === "tvPos" ? [tvPosHeader, tvPos]
                   : pObj === "tvAcc" ? [tvAccHeader, tvAcc]
                   : pObj === "tvOrder" ? [tvOrderHeader, tvOrder] : null
        if (!pair)
            return
        pair[0].forceLayout()
        pair[1].forceLayout()
    }

    function switchPage(pid) {
        cbAccount.visible = pid !== "acc"
        btnPosFlat.visible = pid === "pos"
        if (pid === "acc") {
            selectAcc(tvAcc.currentUserRow)
        } else {
            btnAccEdit.visible = false
            btnTradeOutAll.visible = false
            btnRms.visible = false
            btnAccSize.visible = false
        }
        if (pid === "pos") {
            selectPos(tvPos.currentUserRow)
        } else {
            btnTradeOut.visible = false
            itemClosePos.visible = false
        }
        if (pid === "order") {
            selectOrder(tvOrder.currentUserRow)
        } else {
            btnCancelOrder.visible = false
            itemMoveOrder.visible = false
        }
        rectPosition.visible = pid === "pos"
        rectOrder.visible = pid === "order"
        rectAcc.visible = pid === "acc"
        if (winCtrl)
            winCtrl.onSelectType(pid)
    }

    function accountDialog(qml) {
        const r = validRow(tvAcc)
        if (r < 0 || rowValue(tvAcc, r, PosCtrlModelTypes.RoleAccPropRithmic) === true)
            return
        accIdFilter = rowValue(tvAcc, r, PosCtrlModelTypes.RoleAccId)
        runDialog(qml)
    }

    function tradeOutAll() {
        const r = validRow(tvAcc)
        if (r < 0 || rowValue(tvAcc, r, PosCtrlModelTypes.RoleAccPropRithmic) === true)
            return
        tntrading.tradeOutAll(winCtrl, rowValue(tvAcc, r, PosCtrlModelTypes.RoleAccId),
                              rowValue(tvAcc, r, PosCtrlModelTypes.RoleAccDisplayName), true)
    }

    function accountSize() {
        const r = validRow(tvAcc)
        if (r < 0 || rowValue(tvAcc, r, PosCtrlModelTypes.RoleAccEditSize) !== true)
            return
        accountDialog("../dialog/AccountSizeDialog.qml")
    }

    function tradeOutPos() {
        const r = validRow(tvPos)
        if (r < 0 || rowValue(tvPos, r, PosCtrlModelTypes.RolePosSize) === 0)
            return
        winCtrl.tradeOutPos(r)
    }

    function closePos() {
        const r = validRow(tvPos)
        if (r < 0) {
            tvPos.currentUserRow = -1
            return
        }
        const size = Math.abs(rowValue(tvPos, r, PosCtrlModelTypes.RolePosSize))
        if (spLots.value < 1 || spLots.value > size) {
            selectPos(r)
            return
        }
        winCtrl.closePosition(rowValue(tvPos, r, PosCtrlModelTypes.RoleAccId),
                              rowValue(tvPos, r, PosCtrlModelTypes.RoleSymbolId), spLots.value)
    }

    function cancelOrder() {
        const r = validRow(tvOrder)
        if (r < 0)
            return
        tntrading.cancelOrder(winCtrl, rowValue(tvOrder, r, PosCtrlModelTypes.RoleAccId),
                              rowValue(tvOrder, r, PosCtrlModelTypes.RoleOrderId), true)
    }

    function moveOrder() {
        const r = validRow(tvOrder)
        if (r < 0) {
            tvOrder.currentUserRow = -1
            return
        }
        if (cbOrderPrice.currentIndex < 0) {
            selectOrder(r)
            return
        }
        const pl = cbOrderPrice.model
        const price = pl.data(pl.index(cbOrderPrice.currentIndex, 0), TnQmlType.IdRole + 1)
        tntrading.moveOrder(winCtrl, rowValue(tvOrder, r, PosCtrlModelTypes.RoleAccId),
                            rowValue(tvOrder, r, PosCtrlModelTypes.RoleOrderId), price, true, false)
    }

    // One table cell: background by row, text by the page's rules.
    component Cell: Rectangle {
        id: cell

        property TableView table
        property int cellRow: 0
        property string cellText: ""
        property string ruleColor: ""
        property int align: Text.AlignLeft

        signal rowPressed(int row)

        implicitHeight: txt.implicitHeight + 4 * scale_factor
        color: cellRow === table.currentUserRow ? win.lSelectionColor
                                                : cellRow % 2 === 1 ? win.lBackground2 : "transparent"

        TnCellText {
            id: txt
            objectName: "txtData"
            textFormat: Text.PlainText
            anchors.fill: parent
            text: cell.cellText
            color: cell.cellText !== "" && cell.ruleColor !== "" ? cell.ruleColor : win.lTextColor
            font.pixelSize: win.lFontSize > 0 ? win.lFontSize : 16
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: cell.align
            leftPadding: cell.align === Text.AlignLeft ? 5 * scale_factor : 0
            rightPadding: cell.align === Text.AlignRight ? 5 * scale_factor : 0
        }

        MouseArea {
            anchors.fill: parent
            onPressed: {
                if (cell.cellRow !== cell.table.currentUserRow) {
                    cell.table.forceActiveFocus()
                    cell.table.currentUserRow = cell.cellRow
                    cell.table.forceLayout()
                }
            }
            onDoubleClicked: cell.rowPressed(cell.cellRow)
        }
    }

    width: 800
    height: 600
    btnApplyVisible: false
    timeVisible: false
    pCtrlPanelItem: ctrlPanelItem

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
                id: btnAccEdit
                objectName: "btnAccEdit"
                Layout.preferredWidth: baseWidth * realScaleFactor
                visible: false
                Layout.fillHeight: true
                btnText: qsTr("Edit Account")
                baseWidth: 130
                rightBorder: true
                onClicked: win.accountDialog("../dialog/AccountEditDialog.qml")
            }
            TnBtnRed {
                id: btnTradeOutAll
                objectName: "btnTradeOutAll"
                Layout.preferredWidth: baseWidth * realScaleFactor
                visible: false
                Layout.fillHeight: true
                btnText: qsTr("Trade Out All")
                baseWidth: 140
                rightBorder: true
                onClicked: win.tradeOutAll()
            }
            TnBtnRed {
                id: btnRms
                objectName: "btnRms"
                Layout.preferredWidth: baseWidth * realScaleFactor
                visible: false
                Layout.fillHeight: true
                btnText: qsTr("Risk Management")
                baseWidth: 175
                rightBorder: true
                onClicked: win.accountDialog("../dialog/RmsSetupDialog.qml")
            }
            TnBtnRed {
                id: btnAccSize
                objectName: "btnAccSize"
                Layout.preferredWidth: baseWidth * realScaleFactor
                visible: false
                Layout.fillHeight: true
                btnText: qsTr("Account Size")
                toolTipText: qsTr("Change Account Size")
                baseWidth: 130
                rightBorder: true
                onClicked: win.accountSize()
            }
            TnBtnRed {
                id: btnTradeOut
                objectName: "btnTradeOut"
                Layout.preferredWidth: baseWidth * realScaleFactor
                visible: false
                Layout.fillHeight: true
                btnText: qsTr("Trade Out")
                baseWidth: 120
                rightBorder: true
                onClicked: win.tradeOutPos()
            }
            TnBtnRed {
                id: btnCancelOrder
                objectName: "btnCancelOrder"
                Layout.preferredWidth: baseWidth * realScaleFactor
                visible: false
                Layout.fillHeight: true
                btnText: qsTr("Cancel Order")
                baseWidth: 140
                rightBorder: true
                onClicked: win.cancelOrder()
            }
            Item {
                Layout.fillWidth: true
            }
            TnBtnRed {
                id: btnPosFlat
                objectName: "btnPosFlat"
                Layout.preferredWidth: baseWidth * realScaleFactor
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignRight
                btnText: qsTr("Flat Positions")
                toolTipText: qsTr("Show Flat Positions")
                baseWidth: 150
                leftBorder: true
                typeChecked: true
                isChecked: true
                onClicked: if (winCtrl) winCtrl.setShowPositionFlat(isChecked)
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
            Layout.preferredHeight: cbAccount.contentHeight + 4 * win.sCtrl

            RowLayout {
                anchors.fill: parent
                anchors.topMargin: 2 * win.sCtrl
                anchors.bottomMargin: 2 * win.sCtrl
                spacing: 2 * win.sCtrl

                TnComboBox {
                    id: cbPage
                    objectName: "cbPage"
                    Layout.preferredWidth: 140 * win.sCtrl
                    ctrlScaleFactor: win.sCtrl
                    toolTipText: qsTr("Page")
                    isQmlModel: true
                    isStringId: true
                    model: ListModel {
                        ListElement { rname: qsTr("Positions"); rid: "pos" }
                        ListElement { rname: qsTr("Orders"); rid: "order" }
                        ListElement { rname: qsTr("Accounts"); rid: "acc" }
                    }
                    onSelectedString: function (pid, pname) { win.switchPage(pid) }
                    Component.onCompleted: setValStr("pos")
                }

                TnComboBox {
                    id: cbAccount
                    objectName: "cbAccount"
                    Layout.leftMargin: 5 * win.sCtrl
                    Layout.preferredWidth: 220 * win.sCtrl
                    ctrlScaleFactor: win.sCtrl
                    placeholderText: qsTr("Account")
                    model: typeof modelAccListWithAll !== "undefined" ? modelAccListWithAll : null
                    onSelected: function (pid, pname) {
                        if (winCtrl)
                            winCtrl.onSelectAccount(pid)
                    }
                    Component.onCompleted: setIndex(0)
                }

                RowLayout {
                    id: itemClosePos
                    objectName: "itemClosePos"
                    visible: false
                    Layout.leftMargin: 5 * win.sCtrl
                    spacing: 0

                    CptText {
                        text: qsTr("Lots")
                        ctrlScaleFactor: win.sCtrl
                        rightPadding: 2 * win.sCtrl
                    }
                    TnSpinBox {
                        id: spLots
                        objectName: "spLots"
                        Layout.preferredWidth: 130 * win.sCtrl
                        Layout.preferredHeight: cbAccount.contentHeight
                        from: 1
                        indicatorVisible: true
                        pixelSize: 21 * win.sCtrl
                        onValueChanged: win.setPosRealLotsCpt()
                    }
                    CptText {
                        id: cptRealLots
                        objectName: "cptRealLots"
                        visible: text !== ""
                        ctrlScaleFactor: win.sCtrl
                    }
                    TnBtnCtrlPanel {
                        id: btnClosePos
                        objectName: "btnClosePos"
                        Layout.leftMargin: 5 * win.sCtrl
                        Layout.preferredHeight: cbAccount.contentHeight
                        text: qsTr("Close")
                        baseWidth: 90
                        Layout.preferredWidth: baseWidth * realScaleFactor
                        onClicked: win.closePos()
                    }
                }

                RowLayout {
                    id: itemMoveOrder
                    objectName: "itemMoveOrder"
                    visible: false
                    Layout.leftMargin: 5 * win.sCtrl
                    spacing: 0

                    CptText {
                        text: qsTr("Price")
                        ctrlScaleFactor: win.sCtrl
                        rightPadding: 2 * win.sCtrl
                    }
                    TnComboBox {
                        id: cbOrderPrice
                        objectName: "cbOrderPrice"
                        Layout.preferredWidth: 140 * win.sCtrl
                        ctrlScaleFactor: win.sCtrl
                        toolTipText: qsTr("New Price")
                    }
                    TnBtnCtrlPanel {
                        id: btnMoveOrder
                        objectName: "btnMoveOrder"
                        Layout.leftMargin: 5 * win.sCtrl
                        Layout.preferredHeight: cbAccount.contentHeight
                        text: qsTr("Move")
                        baseWidth: 90
                        Layout.preferredWidth: baseWidth * realScaleFactor
                        onClicked: win.moveOrder()
                    }
                }

                Item {
                    Layout.fillWidth: true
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
                id: rectPosition
                objectName: "rectPosition"
                anchors.fill: parent
                spacing: 0

                TnHorizontalHeaderView {
                    id: tvPosHeader
                    objectName: "tvPosHeader"
                    Layout.fillWidth: true
                    grid: tvPos
                    back1Color: win.lHeaderBack1Color
                    back2Color: win.lHeaderBack2Color
                    textColor: win.lHeaderTextColor
                    fontSize: win.lFontSize > 0 ? win.lFontSize : 16
                }
                TnTableView {
                    id: tvPos
                    objectName: "tvPos"
                    // A column cut by the right edge is covered until scrolled to.
                    wholeColumns: true
                    coverColor: win.lBackground1
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.topMargin: 1
                    contentHeight: tvPosHeader.height * rows
                    rowHeightProvider: function (row) { return tvPosHeader.height }
                    onCurrentUserRowChanged: win.selectPos(currentUserRow)

                    delegate: Cell {
                        required property int row
                        required property int column
                        required property var display
                        required property var role_open
                        required property var role_close
                        required property var role_fee
                        required property var role_pos_size

                        table: tvPos
                        cellRow: row
                        cellText: display === undefined ? "" : display
                        align: win.posAlign(column)
                        ruleColor: win.posCellColor(column, role_pos_size, role_open, role_close,
                                                    role_fee)
                    }
                }
            }

            ColumnLayout {
                id: rectOrder
                objectName: "rectOrder"
                anchors.fill: parent
                spacing: 0
                visible: false

                TnHorizontalHeaderView {
                    id: tvOrderHeader
                    objectName: "tvOrderHeader"
                    Layout.fillWidth: true
                    grid: tvOrder
                    back1Color: win.lHeaderBack1Color
                    back2Color: win.lHeaderBack2Color
                    textColor: win.lHeaderTextColor
                    fontSize: win.lFontSize > 0 ? win.lFontSize : 16
                }
                TnTableView {
                    id: tvOrder
                    objectName: "tvOrder"
                    // A column cut by the right edge is covered until scrolled to.
                    wholeColumns: true
                    coverColor: win.lBackground1
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.topMargin: 1
                    contentHeight: tvOrderHeader.height * rows
                    rowHeightProvider: function (row) { return tvOrderHeader.height }
                    onCurrentUserRowChanged: win.selectOrder(currentUserRow)

                    delegate: Cell {
                        required property int row
                        required property int column
                        required property var display
                        required property var role_order_side

                        table: tvOrder
                        cellRow: row
                        cellText: display === undefined ? "" : display
                        align: win.orderAlign(column)
                        ruleColor: win.orderCellColor(column, role_order_side)
                    }
                }
            }

            ColumnLayout {
                id: rectAcc
                objectName: "rectAcc"
                anchors.fill: parent
                spacing: 0
                visible: false

                TnHorizontalHeaderView {
                    id: tvAccHeader
                    objectName: "tvAccHeader"
                    Layout.fillWidth: true
                    grid: tvAcc
                    back1Color: win.lHeaderBack1Color
                    back2Color: win.lHeaderBack2Color
                    textColor: win.lHeaderTextColor
                    fontSize: win.lFontSize > 0 ? win.lFontSize : 16
                }
                TnTableView {
                    id: tvAcc
                    objectName: "tvAcc"
                    // A column cut by the right edge is covered until scrolled to.
                    wholeColumns: true
                    coverColor: win.lBackground1
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.topMargin: 1
                    contentHeight: tvAccHeader.height * rows
                    rowHeightProvider: function (row) { return tvAccHeader.height }
                    onCurrentUserRowChanged: win.selectAcc(currentUserRow)

                    delegate: Cell {
                        required property int row
                        required property int column
                        required property var display
                        required property var role_acc_lock
                        required property var role_acc_open
                        required property var role_acc_close
                        required property var role_acc_fee
                        required property var role_acc_live
                        required property var role_acc_pub

                        table: tvAcc
                        cellRow: row
                        cellText: display === undefined ? "" : display
                        align: win.accAlign(column)
                        ruleColor: win.accCellColor(column, cellText, role_acc_live, role_acc_pub,
                                                    role_acc_lock, role_acc_open, role_acc_close,
                                                    role_acc_fee)
                        onRowPressed: win.accountDialog("../dialog/AccountEditDialog.qml")
                    }
                }
            }
        }
    }

    Component.onCompleted: {
        width = 800 * scale_factor
        height = 600 * scale_factor
        setWinCenter()
        if (winCtrl) {
            tvPosHeader.model = winCtrl.p_HeaderPos
            tvPos.headerModel = winCtrl.p_HeaderPos
            tvPos.model = winCtrl.p_DataPos
            tvAccHeader.model = winCtrl.p_HeaderAcc
            tvAcc.headerModel = winCtrl.p_HeaderAcc
            tvAcc.model = winCtrl.p_DataAcc
            tvOrderHeader.model = winCtrl.p_HeaderOrder
            tvOrder.headerModel = winCtrl.p_HeaderOrder
            tvOrder.model = winCtrl.p_DataOrder
            cbOrderPrice.model = winCtrl.p_PriceList
        }
        updateListProperty()
    }
}
