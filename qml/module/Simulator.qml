import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TnStyle 1.0
import MarketReplayModelTypes 1.0
import StatementModelTypes 1.0
import "../win"
import "../ctrl"

// The market replay window: up to five instruments, the start day, days and DoM choice,
// the replay clock with its controls, and the simulated account's positions and trades.
// The tables and the replay state come from the hub's replay engine (tnreplay).
TnBaseModuleWin {
    id: win

    readonly property var replay: typeof tnreplay !== "undefined" ? tnreplay : null
    property bool isStart: replay ? replay.p_IsStart : false
    readonly property bool isPause: replay ? replay.p_IsPause : false
    property int lFontSize: 0
    property color lTextColor
    property color lBackground1
    property color lBackground2
    property color lSelectionColor
    property color lHeaderTextColor
    property color lHeaderBack1Color
    property color lHeaderBack2Color
    readonly property real sCtrl: win.scale_factor_ctrl_panel
    readonly property real sSoft: win.scale_factor_soft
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
        tableForceLayout("tvSym")
        tableForceLayout("tvPos")
        tableForceLayout("tvTrade")
    }

    function tableForceLayout(pObj) {
        const pair = pObj === "tvSym" ? [tvSymHeader, tvSym]
                   : pObj === "tvPos" ? [tvPosHeader, tvPos]
                   : pObj === "tvTrade" ? [tvTradeHeader, tvTrade] : null
        if (!pair)
            return
        pair[0].forceLayout()
        pair[1].forceLayout()
    }

    function setSymCurrentRow(val) {
        tvSym.currentUserRow = val
        tvSym.forceLayout()
    }

    // Text colour of a position cell; "" keeps the text colour.
    function posColor(column, text) {
        if (text === "")
            return ""
        if (column === StatementModelTypes.PosSideRole)
            return text === "SELL" ? "red" : TnStyle.colorLime
        if (column === StatementModelTypes.PosPLRole || column === StatementModelTypes.PosPipsPLRole) {
            // A zero amount ("0", "USD0") keeps the text colour.
            if (!/[1-9]/.test(text))
                return ""
            return text.indexOf("-") >= 0 ? "red" : TnStyle.colorLime
        }
        return ""
    }

    function tradeColor(column, text) {
        if (text === "")
            return ""
        if (column === StatementModelTypes.TradeSideRole)
            return text === "SELL" ? "red" : TnStyle.colorLime
        if (column === StatementModelTypes.TradePLRole)
            return text.indexOf("-") >= 0 ? "red" : TnStyle.colorLime
        return ""
    }

    function posAlign(column) {
        switch (column) {
        case StatementModelTypes.PosSizeRole:
        case StatementModelTypes.PosPipsPLRole:
            return Text.AlignRight
        case StatementModelTypes.PosSideRole:
            return Text.AlignHCenter
        }
        return Text.AlignLeft
    }

    function tradeAlign(column) {
        switch (column) {
        case StatementModelTypes.TradeSideRole:
        case StatementModelTypes.TradeSizeRole:
        case StatementModelTypes.TradeOrderTypeRole:
        case StatementModelTypes.TradeFeeRole:
            return Text.AlignHCenter
        }
        return Text.AlignLeft
    }

    function switchPage(pid) {
        rectPosition.visible = false
        rectTrade.visible = false
        if (pid === "p") {
            rectPosition.visible = true
            btnExportCSV.btnText = qsTr("Positions to CSV")
        } else if (pid === "t") {
            rectTrade.visible = true
            btnExportCSV.btnText = qsTr("Trades to CSV")
        }
    }

    function exportShownPage() {
        const page = cbTradePage.currentIdStr
        if (page === "p" && tvPos.model && tvPos.model.rowCount() > 0)
            exportCSVfile("csv_replay_pos", qsTr("Save Positions"))
        else if (page === "t" && tvTrade.model && tvTrade.model.rowCount() > 0)
            exportCSVfile("csv_replay_trade", qsTr("Save Trades"))
    }

    // A click on a symbol row selects it; a right click outside a replay opens the menu.
    function symbolRowPressed(row, right, globalX, globalY) {
        if (row !== tvSym.currentUserRow) {
            tvSym.forceActiveFocus()
            setSymCurrentRow(row)
            if (winCtrl)
                winCtrl.setCurrentRow(row)
        }
        if (right && !win.isStart && tvSym.currentUserRow >= 0)
            openContextMenu(globalX, globalY)
    }

    // One table cell: background by row, text by the table's rules.
    component Cell: Rectangle {
        id: cell

        property TableView table
        property int cellRow: 0
        property string cellText: ""
        property string ruleColor: ""
        property int align: Text.AlignLeft
        property int elideMode: Text.ElideRight
        property bool rightClick: false

        signal rowPressed(int row, bool right, real gx, real gy)

        implicitHeight: txt.implicitHeight + 4 * scale_factor
        // The table goes before its cells while the window closes, and the window's id reads
        // null while its cells still live: the cells' bindings check both.
        color: !win ? "transparent"
                    : table && cellRow === table.currentUserRow ? win.lSelectionColor
                    : cellRow % 2 === 1 ? win.lBackground2 : "transparent"

        TnCellText {
            id: txt
            objectName: "txtData"
            textFormat: Text.PlainText
            anchors.fill: parent
            text: cell.cellText
            color: cell.ruleColor !== "" ? cell.ruleColor : win ? win.lTextColor : "transparent"
            font.pixelSize: win ? win.cellFontSize : 1
            elide: cell.elideMode
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: cell.align
            leftPadding: cell.align === Text.AlignLeft ? 5 * scale_factor : 0
            rightPadding: cell.align === Text.AlignRight ? 5 * scale_factor : 0
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: cell.rightClick ? Qt.LeftButton | Qt.RightButton : Qt.LeftButton
            onPressed: function (mouse) {
                const g = mapToGlobal(mouse.x, mouse.y)
                cell.rowPressed(cell.cellRow, mouse.button === Qt.RightButton, g.x, g.y)
            }
        }
    }

    objectName: "Simulator"
    width: 820
    height: 600
    timeVisible: false
    pCtrlPanelItem: ctrlPanelItem
    pCtrlSymContract: symContract
    allowAndOfDay: false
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
                id: btnDoM
                objectName: "btnDoM"
                Layout.preferredWidth: baseWidth * realScaleFactor
                Layout.fillHeight: true
                btnText: qsTr("Replay DoM")
                toolTipText: qsTr("Available beginning 29 Mar 2021.\nAvailable only for Futures.")
                baseWidth: 140
                rightBorder: true
                typeChecked: true
                isChecked: false
                enabled: !win.isStart
            }
            TnBtnRed {
                id: btnExportCSV
                objectName: "btnExportCSV"
                Layout.preferredWidth: baseWidth * realScaleFactor
                Layout.fillHeight: true
                btnText: qsTr("Export CSV")
                baseWidth: 160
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
            Layout.preferredHeight: symSelect.contentHeight + 4 * win.sCtrl

            RowLayout {
                anchors.fill: parent
                anchors.topMargin: 2 * win.sCtrl
                anchors.bottomMargin: 2 * win.sCtrl
                spacing: 2 * win.sCtrl

                CptText {
                    text: qsTr("Start")
                    ctrlScaleFactor: win.sCtrl
                }
                DateEdit {
                    id: dateStart
                    objectName: "dateStart"
                    Layout.preferredWidth: baseWidth * win.sCtrl
                    Layout.preferredHeight: symSelect.contentHeight
                    ctrlScaleFactor: win.sCtrl
                    enabled: !win.isStart
                    onSelectedDateChanged: if (completed && !win.isStart) txtDate.text = TnStyle.tnDateToStr(selectedDate)
                }
                CptText {
                    text: qsTr("Days")
                    ctrlScaleFactor: win.sCtrl
                    leftPadding: 4 * win.sCtrl
                }
                TnSpinBox {
                    id: spDays
                    objectName: "spDays"
                    Layout.preferredWidth: 100 * win.sCtrl
                    Layout.preferredHeight: symSelect.contentHeight
                    value: 1
                    from: 1
                    to: 7
                    indicatorVisible: true
                    pixelSize: baseFontSize * win.sCtrl
                    toolTipText: qsTr("Replay Days")
                    enabled: !win.isStart
                }
                TnSymSelect {
                    id: symSelect
                    objectName: "symSelect"
                    Layout.leftMargin: 4 * win.sCtrl
                    Layout.preferredWidth: baseWidth * win.sCtrl
                    fontTxtSize: baseFontSize * win.sCtrl
                    accIdFilter: 0
                    allowAndOfDay: win.allowAndOfDay
                    allowIndex: win.allowIndex
                    enabled: !win.isStart
                    onSymbolSelected: function (pid) { tndata.onSelectSymbol(pid, 0, win.objectName) }
                }
                TnComboBox {
                    id: symContract
                    objectName: "symContract"
                    Layout.preferredWidth: baseContrWidth * win.sCtrl
                    ctrlScaleFactor: win.sCtrl
                    visible: false
                    toolTipText: qsTr("Select Contract")
                    enabled: !win.isStart
                    onSelected: function (pid, pname) { if (winCtrl) winCtrl.onSelectContract(pid) }
                }
                Item {
                    Layout.fillWidth: true
                }
                TnComboBox {
                    id: cbTradePage
                    objectName: "cbTradePage"
                    Layout.preferredWidth: 140 * win.sCtrl
                    Layout.alignment: Qt.AlignRight
                    ctrlScaleFactor: win.sCtrl
                    toolTipText: qsTr("Trading Page")
                    isQmlModel: true
                    isStringId: true
                    model: ListModel {
                        id: modelTradePage
                        ListElement { rname: qsTr("Positions"); rid: "p" }
                        ListElement { rname: qsTr("Trades"); rid: "t" }
                    }
                    onSelectedString: function (pid, pname) { win.switchPage(pid) }
                    Component.onCompleted: setValStr("p")
                }
            }
        }

        Rectangle {
            id: rectSymbols
            objectName: "rectSymbols"
            Layout.fillWidth: true
            Layout.preferredHeight: 280 * scale_factor
            color: win.lBackground1

            RowLayout {
                anchors.fill: parent
                spacing: 0

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 0

                    TnHorizontalHeaderView {
                        id: tvSymHeader
                        objectName: "tvSymHeader"
                        Layout.fillWidth: true
                        grid: tvSym
                        back1Color: win.lHeaderBack1Color
                        back2Color: win.lHeaderBack2Color
                        textColor: win.lHeaderTextColor
                        fontSize: win.cellFontSize
                    }
                    TnTableView {
                        id: tvSym
                        objectName: "tvSym"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.topMargin: 1
                        contentHeight: tvSymHeader.height * rows
                        rowHeightProvider: function (row) { return tvSymHeader.height }

                        delegate: Cell {
                            required property int row
                            required property int column
                            required property var display

                            table: tvSym
                            cellRow: row
                            cellText: display === undefined ? "" : display
                            rightClick: true
                            // The end of a cut time text stays: the time of day.
                            elideMode: column === MarketReplayModelTypes.SymDateRole ? Text.ElideLeft
                                                                                     : Text.ElideRight
                            onRowPressed: function (r, right, gx, gy) { win.symbolRowPressed(r, right, gx, gy) }
                        }
                    }
                }

                Rectangle {
                    Layout.preferredWidth: 1
                    Layout.fillHeight: true
                    color: TnStyle.colorSeparator
                }

                Rectangle {
                    id: itemReplayCtrl
                    objectName: "itemReplayCtrl"
                    Layout.preferredWidth: 260 * scale_factor
                    Layout.fillHeight: true
                    color: "transparent"

                    Rectangle {
                        width: parent.width
                        height: 1
                        color: TnStyle.colorSeparator
                    }

                    ColumnLayout {
                        anchors.fill: parent
                        anchors.topMargin: 1
                        spacing: 4 * win.sSoft

                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: txtTime.implicitHeight + 4 * win.sSoft
                            color: "blue"

                            Text {
                                id: txtTime
                                objectName: "txtTime"
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                text: "00:00:00"
                                color: "white"
                                font.family: TnStyle.ocrFont
                                font.pixelSize: 32 * win.sSoft
                            }
                        }
                        Text {
                            id: txtDate
                            objectName: "txtDate"
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: "-"
                            color: TnStyle.colorTextOrange
                            font.family: TnStyle.ocrFont
                            font.pixelSize: 26 * win.sSoft
                        }
                        TnComboBox {
                            id: cbSpeed
                            objectName: "cbSpeed"
                            Layout.preferredWidth: 100 * win.sCtrl
                            Layout.alignment: Qt.AlignHCenter
                            ctrlScaleFactor: win.sCtrl
                            toolTipText: qsTr("Replay Speed")
                            isQmlModel: true
                            model: ListModel {
                                id: modelSpeed
                                ListElement { rname: "1x"; rid: 1 }
                                ListElement { rname: "2x"; rid: 2 }
                                ListElement { rname: "4x"; rid: 4 }
                                ListElement { rname: "5x"; rid: 5 }
                                ListElement { rname: "10x"; rid: 10 }
                                ListElement { rname: "20x"; rid: 20 }
                                ListElement { rname: "60x"; rid: 60 }
                                ListElement { rname: "100x"; rid: 100 }
                                ListElement { rname: "200x"; rid: 200 }
                                ListElement { rname: "500x"; rid: 500 }
                            }
                            onSelected: function (pid, pname) { if (win.replay) win.replay.setSpeed(pid) }
                        }
                        TnBtnBlue {
                            id: bStart
                            objectName: "bStart"
                            Layout.fillWidth: true
                            Layout.topMargin: 6 * win.sSoft
                            text: qsTr("Start")
                            baseFontSize: 26
                            leftBorder: true
                            rightBorder: true
                            topBorder: true
                            bottomBorder: true
                            visible: !win.isStart
                            onClicked: if (winCtrl) winCtrl.start()
                        }
                        TnBtnBlue {
                            id: bPause
                            objectName: "bPause"
                            Layout.fillWidth: true
                            Layout.topMargin: 6 * win.sSoft
                            text: win.isPause ? qsTr("Continue") : qsTr("Pause")
                            baseFontSize: 26
                            leftBorder: true
                            rightBorder: true
                            topBorder: true
                            bottomBorder: true
                            visible: win.isStart
                            onClicked: if (win.replay) win.replay.pause()
                        }
                        RowLayout {
                            id: rowForward
                            objectName: "rowForward"
                            Layout.alignment: Qt.AlignHCenter
                            Layout.topMargin: 10 * win.sSoft
                            spacing: 10 * win.sSoft
                            visible: win.isStart

                            TnComboBox {
                                id: cbForward
                                objectName: "cbForward"
                                Layout.preferredWidth: 90 * win.sCtrl
                                ctrlScaleFactor: win.sCtrl
                                toolTipText: qsTr("Jump Forward")
                                isQmlModel: true
                                model: ListModel {
                                    id: modelForward
                                    ListElement { rname: "M1"; rid: 60 }
                                    ListElement { rname: "M5"; rid: 300 }
                                    ListElement { rname: "M10"; rid: 600 }
                                    ListElement { rname: "M30"; rid: 1800 }
                                    ListElement { rname: "H1"; rid: 3600 }
                                    ListElement { rname: "H2"; rid: 7200 }
                                    ListElement { rname: "H4"; rid: 14400 }
                                    ListElement { rname: "H6"; rid: 21600 }
                                    ListElement { rname: "H12"; rid: 43200 }
                                }
                                Component.onCompleted: setIndex(0)
                            }
                            TnBtnCtrlPanel {
                                id: btnForward
                                objectName: "btnForward"
                                Layout.preferredWidth: baseWidth * realScaleFactor
                                Layout.preferredHeight: cbForward.contentHeight
                                text: qsTr("Forward")
                                baseWidth: 100
                                onClicked: if (winCtrl) winCtrl.forward(cbForward.currentId)
                            }
                        }
                        Item {
                            Layout.fillHeight: true
                        }
                        TnBtnBlue {
                            id: bStop
                            objectName: "bStop"
                            Layout.fillWidth: true
                            Layout.bottomMargin: 6 * win.sSoft
                            text: qsTr("Stop")
                            baseFontSize: 28
                            textColor: "red"
                            leftBorder: true
                            rightBorder: true
                            topBorder: true
                            bottomBorder: true
                            visible: win.isStart
                            onClicked: if (winCtrl) winCtrl.stop()
                        }
                    }
                }
            }
        }

        Rectangle {
            id: rectTradingResult
            objectName: "rectTradingResult"
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: win.lBackground1

            ColumnLayout {
                id: rectPosition
                objectName: "rectPosition"
                anchors.fill: parent
                spacing: 0
                visible: false

                TnHorizontalHeaderView {
                    id: tvPosHeader
                    objectName: "tvPosHeader"
                    Layout.fillWidth: true
                    grid: tvPos
                    back1Color: win.lHeaderBack1Color
                    back2Color: win.lHeaderBack2Color
                    textColor: win.lHeaderTextColor
                    fontSize: win.cellFontSize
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

                    delegate: Cell {
                        required property int row
                        required property int column
                        required property var display

                        table: tvPos
                        cellRow: row
                        cellText: display === undefined ? "" : display
                        align: win ? win.posAlign(column) : Text.AlignLeft
                        ruleColor: win ? win.posColor(column, cellText) : ""
                        onRowPressed: function (r) {
                            if (r !== tvPos.currentUserRow) {
                                tvPos.forceActiveFocus()
                                tvPos.currentUserRow = r
                                tvPos.forceLayout()
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                id: rectTrade
                objectName: "rectTrade"
                anchors.fill: parent
                spacing: 0
                visible: false

                TnHorizontalHeaderView {
                    id: tvTradeHeader
                    objectName: "tvTradeHeader"
                    Layout.fillWidth: true
                    grid: tvTrade
                    back1Color: win.lHeaderBack1Color
                    back2Color: win.lHeaderBack2Color
                    textColor: win.lHeaderTextColor
                    fontSize: win.cellFontSize
                }
                TnTableView {
                    id: tvTrade
                    objectName: "tvTrade"
                    // A column cut by the right edge is covered until scrolled to.
                    wholeColumns: true
                    coverColor: win.lBackground1
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.topMargin: 1
                    contentHeight: tvTradeHeader.height * rows
                    rowHeightProvider: function (row) { return tvTradeHeader.height }

                    delegate: Cell {
                        required property int row
                        required property int column
                        required property var display

                        table: tvTrade
                        cellRow: row
                        cellText: display === undefined ? "" : display
                        align: win ? win.tradeAlign(column) : Text.AlignLeft
                        ruleColor: win ? win.tradeColor(column, cellText) : ""
                        onRowPressed: function (r) {
                            if (r !== tvTrade.currentUserRow) {
                                tvTrade.forceActiveFocus()
                                tvTrade.currentUserRow = r
                                tvTrade.forceLayout()
                            }
                        }
                    }
                }
            }
        }
    }

    onFileDialogResult: function (dialog_code, fileName) {
        if (!winCtrl)
            return
        if (dialog_code === "csv_replay_pos")
            winCtrl.exportPosCSV(win, fileName)
        else if (dialog_code === "csv_replay_trade")
            winCtrl.exportTradeCSV(win, fileName)
    }

    Component.onCompleted: {
        width = 820 * scale_factor
        height = 600 * scale_factor
        setWinCenter()
        if (winCtrl)
            symContract.model = winCtrl.p_Contracts
        if (winCtrl && replay) {
            tvSym.headerModel = winCtrl.p_HeaderSym
            tvSym.model = replay.p_SymbolList
            tvSymHeader.model = winCtrl.p_HeaderSym
            tvPos.headerModel = winCtrl.p_HeaderPos
            tvPos.model = replay.p_Position
            tvPosHeader.model = winCtrl.p_HeaderPos
            tvTrade.headerModel = winCtrl.p_HeaderTrade
            tvTrade.model = replay.p_Trade
            tvTradeHeader.model = winCtrl.p_HeaderTrade
        }
        updateListProperty()
    }
}
