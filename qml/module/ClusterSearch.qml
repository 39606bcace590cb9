import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TnStyle 1.0
import TnQmlType 1.0
import ClusterSearchModelTypes 1.0
import "../win"
import "../ctrl"
import "../ctrl/rows.js" as Rows

// The Cluster Search window: the bars of one instrument over a range of days, built by a
// time frame or a range construction, that pass the bar-size and time filters; one row of
// 33 statistics per bar.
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
    property color lDeltaBuyColor: "#00FF00"
    property color lDeltaSellColor: "red"
    property color lBarUpColor: "#00FF00"
    property color lBarDownColor: "red"
    property color lBarFlatColor: "gray"
    property color lRowNum: "gray"

    // Columns whose text takes the delta colours by its sign.
    readonly property var signColumns: [
        ClusterSearchModelTypes.DeltaTickDirectRole, ClusterSearchModelTypes.DeltaAggressorRole,
        ClusterSearchModelTypes.MVDeltaTDRole, ClusterSearchModelTypes.MVDeltaAggressorRole,
        ClusterSearchModelTypes.MaxTradeRole, ClusterSearchModelTypes.MaxTickRole,
        ClusterSearchModelTypes.OIDeltaRole, ClusterSearchModelTypes.COTHighRole,
        ClusterSearchModelTypes.COTLowRole, ClusterSearchModelTypes.MaxDeltaTDRole,
        ClusterSearchModelTypes.MaxDeltaAggressorRole]
    readonly property var leftColumns: [
        ClusterSearchModelTypes.HighRole, ClusterSearchModelTypes.LowRole,
        ClusterSearchModelTypes.OpenRole, ClusterSearchModelTypes.CloseRole,
        ClusterSearchModelTypes.MaxVolumePriceRole, ClusterSearchModelTypes.TPOHighRole,
        ClusterSearchModelTypes.TPOLowRole]
    readonly property var centreColumns: [
        ClusterSearchModelTypes.DateRole, ClusterSearchModelTypes.HLSideRole,
        ClusterSearchModelTypes.OCSideRole, ClusterSearchModelTypes.ReverseSideRole]

    function columnAlign(col) {
        if (leftColumns.indexOf(col) >= 0)
            return Text.AlignLeft
        if (centreColumns.indexOf(col) >= 0)
            return Text.AlignHCenter
        return Text.AlignRight
    }

    function rightPadding(col, align, lastCol) {
        if (align !== Text.AlignRight)
            return 0
        if (col === lastCol || col === ClusterSearchModelTypes.BarSizeRole
                || col === ClusterSearchModelTypes.MaxVolumeRole)
            return 15 * scale_factor
        return 5 * scale_factor
    }

    function sideColor(side) {
        if (side === 1)
            return lBarUpColor
        if (side === -1)
            return lBarDownColor
        if (side === 0)
            return lBarFlatColor
        return lTextColor
    }

    // The text colour of a cell without a limit font.
    function ruleColor(col, text, hlSide, ocSide, revSide) {
        if (col === ClusterSearchModelTypes.HLSideRole)
            return sideColor(hlSide)
        if (col === ClusterSearchModelTypes.OCSideRole)
            return sideColor(ocSide)
        if (col === ClusterSearchModelTypes.ReverseSideRole)
            return sideColor(revSide)
        if (signColumns.indexOf(col) >= 0) {
            if (text === "" || text === "0")
                return lTextColor
            return text.indexOf("-") >= 0 ? lDeltaSellColor : lDeltaBuyColor
        }
        return lTextColor
    }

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
        lDeltaBuyColor = p.getColorStr("DeltaBuyColor")
        lDeltaSellColor = p.getColorStr("DeltaSellColor")
        lBarUpColor = p.getColorStr("BarUpColor")
        lBarDownColor = p.getColorStr("BarDownColor")
        lBarFlatColor = p.getColorStr("BarFlatColor")
        lRowNum = p.getColorStr("RowNum")
        tableForceLayout()
    }

    function tableForceLayout(pObj) {
        tvHeader.forceLayout()
        tv.forceLayout()
        tv.calcLastVisCol()
    }

    function setSort(sCol, sDir) {
        tvHeader.sortCol = sCol
        tvHeader.sortDir = sDir
    }

    function clearSelection() {
        tv.currentUserRow = -1
    }

    function exportTable() {
        if (tv.model && tv.model.rowCount() > 0)
            exportCSVfile("csv_cluster_search", qsTr("Save Cluster Search"))
    }

    // The controls each search type shows.
    function typeRules(pid) {
        if (pid === TnQmlType.TimeFrame) {
            rangeValueCpt.visible = false
            rangeValue.visible = false
            reverseVolat.visible = false
            cbTF.visible = true
            cbTF.selected(cbTF.currentId, cbTF.currentText)
            return
        }
        cbTF.visible = false
        timeFrom.visible = true
        timeTo.visible = true
        if (pid === TnQmlType.ReverseChart) {
            rangeValue.visible = false
            rangeValueCpt.visible = false
            reverseVolat.visible = true
            return
        }
        reverseVolat.visible = false
        rangeValue.visible = true
        if (pid === TnQmlType.RangeTrades) {
            rangeValueCpt.visible = false
            return
        }
        rangeValueCpt.text = pid === TnQmlType.RangeBarSize || pid === TnQmlType.RangeRenko
                ? "pips" : "lots"
        rangeValueCpt.visible = true
    }

    // A lower bound of 0 means none for the controller; an upper one above it follows.
    function barSizeFromModified() {
        if (barSizeTo.value > 0 && barSizeFrom.value > barSizeTo.value)
            barSizeTo.value = barSizeFrom.value
        if (winCtrl)
            winCtrl.clearData()
    }

    function barSizeToModified() {
        if (barSizeTo.value > 0 && barSizeTo.value < barSizeFrom.value)
            barSizeFrom.value = barSizeTo.value
        if (winCtrl)
            winCtrl.clearData()
    }

    onFileDialogResult: function (dialog_code, fileName) {
        if (dialog_code === "csv_cluster_search" && winCtrl)
            winCtrl.exportCSV(win, fileName)
    }

    width: 900
    height: 600
    pCtrlPanelItem: ctrlPanelItem
    pCtrlSymContract: symContract
    btnApplyVisible: true
    allowAndOfDay: false
    allowIndex: false
    busyIndAllowMinimize: true

    ListModel {
        id: modelTF
    }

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
                Layout.fillHeight: true
                btnText: qsTr("Export CSV")
                baseWidth: 120
                rightBorder: true
                onClicked: win.exportTable()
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
            Layout.preferredHeight: 2 * rowHeight + 6 * scf

            RowLayout {
                id: row1
                x: 0
                y: 2 * ctrlPanelItem.scf
                width: parent.width
                height: ctrlPanelItem.rowHeight
                spacing: 4 * ctrlPanelItem.scf

                TnSymSelect {
                    id: symSelect
                    objectName: "symSelect"
                    Layout.preferredWidth: 140 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    fontTxtSize: baseFontSize * ctrlPanelItem.scf
                    accIdFilter: 0
                    onSymbolSelected: function (pid) { tndata.onSelectSymbol(pid, 0, win.objectName) }
                }
                TnComboBox {
                    id: symContract
                    objectName: "symContract"
                    Layout.preferredWidth: baseContrWidth * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    visible: false
                    toolTipText: qsTr("Select Contract")
                    onSelected: function (pid, pname) { if (winCtrl) winCtrl.onSelectContract(pid) }
                }
                CptText {
                    Layout.fillHeight: true
                    text: qsTr("Type")
                    ctrlScaleFactor: ctrlPanelItem.scf
                }
                TnComboBox {
                    id: cbType
                    objectName: "cbType"
                    Layout.preferredWidth: 180 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    isQmlModel: true
                    model: ListModel {
                        id: modelType
                        ListElement { rname: "Time Frame"; rid: 0 }
                        ListElement { rname: "Reverse Chart"; rid: 8 }
                        ListElement { rname: "Range Volume"; rid: 1 }
                        ListElement { rname: "Range Bar Size"; rid: 2 }
                        ListElement { rname: "Range Trades"; rid: 5 }
                        ListElement { rname: "Renko"; rid: 6 }
                        ListElement { rname: "Range Delta T/D"; rid: 3 }
                        ListElement { rname: "Range Delta Aggressor"; rid: 4 }
                    }
                    onSelected: function (pid, pname) {
                        cbType.toolTipText = pname
                        if (winCtrl)
                            winCtrl.clearData()
                        win.typeRules(pid)
                    }
                    Component.onCompleted: setVal(TnQmlType.TimeFrame)
                }
                TnComboBox {
                    id: cbTF
                    objectName: "cbTF"
                    visible: false
                    Layout.preferredWidth: 140 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    toolTipText: qsTr("Time Frame")
                    isQmlModel: true
                    model: modelTF
                    onSelected: function (pid, pname) {
                        const shown = pid <= TnQmlType.TfSession
                        timeFrom.visible = shown
                        timeTo.visible = shown
                        if (winCtrl)
                            winCtrl.clearData()
                    }
                    Component.onCompleted: {
                        const ids = [1, 5, 10, 15, 20, 30, 60, 120, 180, 240, 300, 360, 600, 720, 900,
                                     1440, 1800, TnQmlType.TfHour, 5400, 6000, 7200, 10800, 14400,
                                     21600, 28800, 43200, TnQmlType.TfSession, TnQmlType.TfWeek,
                                     TnQmlType.TfMonth]
                        modelTF.clear()
                        for (const id of ids)
                            modelTF.append({ rname: tndata.timeFrameToStr(id), rid: id })
                        setVal(TnQmlType.TfHour)
                    }
                }
                TnSpinBox {
                    id: rangeValue
                    objectName: "rangeValue"
                    visible: false
                    Layout.preferredWidth: 140 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    pixelSize: Math.trunc(baseFontSize * ctrlPanelItem.scf)
                    from: 0
                    to: 2000000000
                    value: 0
                    toolTipText: qsTr("Range Value")
                    onValueModified: if (winCtrl) winCtrl.clearData()
                }
                CptText {
                    id: rangeValueCpt
                    visible: false
                    Layout.fillHeight: true
                    color: TnStyle.colorSilver
                    ctrlScaleFactor: ctrlPanelItem.scf
                }
                TnSpinBox {
                    id: reverseVolat
                    objectName: "reverseVolat"
                    visible: false
                    Layout.preferredWidth: 90 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    pixelSize: Math.trunc(baseFontSize * ctrlPanelItem.scf)
                    indicatorVisible: true
                    from: 2
                    to: 999
                    value: 2
                    toolTipText: qsTr("Volatility")
                    onValueModified: if (winCtrl) winCtrl.clearData()
                }
                Item {
                    Layout.fillWidth: true
                }
            }

            RowLayout {
                id: row2
                x: 0
                y: row1.y + ctrlPanelItem.rowHeight + 2 * ctrlPanelItem.scf
                width: parent.width
                height: ctrlPanelItem.rowHeight
                spacing: 4 * ctrlPanelItem.scf

                DateEdit {
                    id: deFrom
                    objectName: "deFrom"
                    baseFontSize: 18
                    Layout.preferredWidth: 108 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    highDate: deTo
                    toolTipText: qsTr("Date From")
                    onSelectDate: function (pdate) { if (winCtrl) winCtrl.clearData() }
                }
                DateEdit {
                    id: deTo
                    objectName: "deTo"
                    baseFontSize: 18
                    Layout.preferredWidth: 108 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    lowDate: deFrom
                    toolTipText: qsTr("Date To")
                    onSelectDate: function (pdate) { if (winCtrl) winCtrl.clearData() }
                }
                TimeEdit {
                    id: timeFrom
                    objectName: "timeFrom"
                    baseFontSize: 18
                    Layout.preferredWidth: 62 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    text: "00:00"
                    toolTipText: qsTr("Time From")
                    onTextEdited: if (winCtrl) winCtrl.clearData()
                }
                TimeEdit {
                    id: timeTo
                    objectName: "timeTo"
                    baseFontSize: 18
                    Layout.preferredWidth: 62 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    text: "23:59"
                    toolTipText: qsTr("Time To")
                    onTextEdited: if (winCtrl) winCtrl.clearData()
                }
                CptText {
                    Layout.fillHeight: true
                    text: qsTr("Bar Size")
                    ctrlScaleFactor: ctrlPanelItem.scf
                }
                TnSpinBox {
                    id: barSizeFrom
                    objectName: "barSizeFrom"
                    Layout.preferredWidth: 50 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    pixelSize: Math.trunc(baseFontSize * ctrlPanelItem.scf)
                    from: 0
                    to: 999
                    value: 0
                    toolTipText: qsTr("From Filter")
                    onValueModified: win.barSizeFromModified()
                }
                TnSpinBox {
                    id: barSizeTo
                    objectName: "barSizeTo"
                    Layout.preferredWidth: 50 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    pixelSize: Math.trunc(baseFontSize * ctrlPanelItem.scf)
                    from: 0
                    to: 999
                    value: 0
                    toolTipText: qsTr("To Filter")
                    onValueModified: win.barSizeToModified()
                }
                CptText {
                    objectName: "cptTick"
                    Layout.fillHeight: true
                    text: qsTr("Tick")
                    ctrlScaleFactor: ctrlPanelItem.scf
                }
                TickSizeEdit {
                    id: tickSize
                    objectName: "tickSize"
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    onValueModified: if (winCtrl) tickSize.sizeTxt = winCtrl.setTickSize(tickSize.tickSize)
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
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    // Whole rows under the header: the rest of the frame below the last one.
                    Layout.bottomMargin: Rows.uniformRest(tvHeader.height, rectTable.height - tvHeader.height - 1)
                    Layout.topMargin: 1
                    // Far more columns than a window holds: none shows cut at the right.
                    wholeColumns: true
                    coverColor: win.lBackground1
                    contentHeight: tvHeader.height * rows
                    rowHeightProvider: function (row) { return tvHeader.height }

                    delegate: Rectangle {
                        id: cell

                        required property int row
                        required property int column
                        required property var display
                        required property var role_data_color
                        required property int role_hl_side
                        required property int role_oc_side
                        required property int role_rev_side
                        readonly property string cellText: display === undefined ? "" : display
                        readonly property bool rowNum: column === ClusterSearchModelTypes.RowNumRole
                        readonly property bool limitOn: !rowNum && cellText !== "" && !!role_data_color
                                                        && role_data_color.p_isApply === true
                        // The window's id reads null while the window is torn down and its
                        // cells still live: the cells' bindings check it.
                        readonly property int align: win ? win.columnAlign(column) : Text.AlignLeft

                        function limitColor(c) {
                            return limitOn && c !== undefined && c.a > 0 ? c : null
                        }

                        function getTextColor() {
                            // Read once: a window torn down reads null at any later look.
                            const w = win
                            if (!w)
                                return "transparent"
                            if (rowNum)
                                return w.lRowNum
                            const lc = limitColor(role_data_color ? role_data_color.p_font : undefined)
                            if (lc)
                                return lc
                            return w.ruleColor(column, cellText, role_hl_side, role_oc_side, role_rev_side)
                        }

                        function getBackColor() {
                            // Read once: a window torn down reads null at any later look.
                            const w = win
                            if (!w)
                                return "transparent"
                            const lc = limitColor(role_data_color ? role_data_color.p_back : undefined)
                            if (lc)
                                return lc
                            if (row === tv.currentUserRow)
                                return w.lSelectionColor
                            // Even rows paint the table colour: the software renderer's partial
                            // repaints leave old pixels under a see-through cell.
                            return row % 2 === 1 ? w.lBackground2 : w.lBackground1
                        }

                        implicitHeight: txtData.implicitHeight + 4 * scale_factor
                        color: getBackColor()
                        border.width: limitColor(role_data_color ? role_data_color.p_border : undefined) ? 1 : 0
                        border.color: limitOn ? role_data_color.p_border : "transparent"

                        TnCellText {
                            id: txtData
                            objectName: "txtData"
                            textFormat: Text.PlainText
                            anchors.fill: parent
                            text: cell.cellText
                            color: cell.getTextColor()
                            font.pixelSize: win ? win.lFontSize : 1
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: cell.align
                            leftPadding: cell.align === Text.AlignLeft ? 5 * scale_factor : 0
                            rightPadding: win ? win.rightPadding(cell.column, cell.align, tv.lastVisCol) : 0
                        }

                        MouseArea {
                            anchors.fill: parent
                            acceptedButtons: Qt.LeftButton | Qt.RightButton
                            propagateComposedEvents: true
                            onPressed: function (mouse) {
                                if (cell.row !== tv.currentUserRow) {
                                    tv.forceActiveFocus()
                                    tv.currentUserRow = cell.row
                                    if (winCtrl)
                                        winCtrl.setCurrentRow(cell.row)
                                }
                                if (mouse.button === Qt.RightButton && tv.currentUserRow >= 0) {
                                    const p = mapToGlobal(mouse.x, mouse.y)
                                    win.openContextMenu(p.x, p.y)
                                }
                            }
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

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 4 * win.scale_factor_footer_panel
                spacing: 8 * win.scale_factor_footer_panel

                CptText {
                    id: txtSymbol
                    objectName: "txtSymbol"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    color: TnStyle.colorSilver
                    ctrlScaleFactor: win.scale_factor_footer_panel
                }
                CptText {
                    id: txtCut
                    objectName: "txtCut"
                    visible: text !== ""
                    Layout.fillHeight: true
                    verticalAlignment: Text.AlignVCenter
                    color: TnStyle.colorSilver
                    ctrlScaleFactor: win.scale_factor_footer_panel
                }
            }
        }
    }

    Action {
        objectName: "actCopyLine"
        onTriggered: if (winCtrl) winCtrl.contextMenuProc("copy_line", "")
    }

    Component.onCompleted: {
        width = 900 * scale_factor
        height = 600 * scale_factor
        setWinCenter()
        if (winCtrl) {
            symContract.model = winCtrl.p_Contracts
            tv.headerModel = winCtrl.p_HeaderModel
            tv.model = winCtrl.p_DataModel
            tvHeader.model = winCtrl.p_HeaderModel
        }
        updateListProperty()
    }
}
