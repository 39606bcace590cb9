import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TnStyle 1.0
import TnQmlType 1.0
import AllPricesModelTypes 1.0
import "../win"
import "../ctrl"
import "../ctrl/rows.js" as Rows

// The All Prices window: one row per price with its volume, cash, trades and both deltas,
// over a range of days with a time-of-day window or over a future's whole contract.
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
    property color lRowNum: "gray"
    readonly property bool fullContract: btnFullContract.isChecked
    // The window never gets narrower than its control row shown whole.
    readonly property int leastWidth: Math.ceil(Math.max(200 * scale_factor,
                                                         row1.implicitWidth + 2 * sizeMargin))

    function applyLeastWidth() {
        minimumWidth = leastWidth
        if (width < minimumWidth)
            width = minimumWidth
    }

    // Set after the change, not bound: the new least width lays the row out again.
    onLeastWidthChanged: Qt.callLater(win.applyLeastWidth)
    // A size set from outside the resize edges (a layout, the window manager) stops there too.
    onWidthChanged: if (width < minimumWidth) width = minimumWidth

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
            exportCSVfile("csv_all_prices", qsTr("Save All Prices"))
    }

    onFileDialogResult: function (dialog_code, fileName) {
        if (dialog_code === "csv_all_prices" && winCtrl)
            winCtrl.exportCSV(win, fileName)
    }

    width: 800
    height: 600
    pCtrlPanelItem: ctrlPanelItem
    pCtrlSymContract: symContract
    btnApplyVisible: true
    allowAndOfDay: false
    allowIndex: false
    busyIndAllowMinimize: true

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
                id: btnFullContract
                objectName: "btnFullContract"
                Layout.fillHeight: true
                btnText: qsTr("Whole Contract")
                baseWidth: 150
                typeChecked: true
                rightBorder: true
                onClicked: if (winCtrl) winCtrl.setFullContract(isChecked)
            }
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
            Layout.preferredHeight: rowHeight + 4 * scf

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
                    // One row holds every control at the window's design width.
                    Layout.preferredWidth: 140 * ctrlPanelItem.scf
                    Layout.minimumWidth: 140 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    fontTxtSize: baseFontSize * ctrlPanelItem.scf
                    accIdFilter: 0
                    onSymbolSelected: function (pid) { tndata.onSelectSymbol(pid, 0, win.objectName) }
                }
                TnComboBox {
                    id: symContract
                    objectName: "symContract"
                    Layout.preferredWidth: baseContrWidth * ctrlPanelItem.scf
                    Layout.minimumWidth: baseContrWidth * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    visible: false
                    toolTipText: qsTr("Select Contract")
                    onSelected: function (pid, pname) { if (winCtrl) winCtrl.onSelectContract(pid) }
                }
                CptText {
                    objectName: "cptTick"
                    Layout.fillHeight: true
                    Layout.minimumWidth: implicitWidth
                    text: qsTr("Tick")
                    ctrlScaleFactor: ctrlPanelItem.scf
                }
                TickSizeEdit {
                    id: tickSize
                    objectName: "tickSize"
                    Layout.fillHeight: true
                    Layout.minimumWidth: implicitWidth
                    ctrlScaleFactor: ctrlPanelItem.scf
                    onValueModified: if (winCtrl) tickSize.sizeTxt = winCtrl.setTickSize(tickSize.tickSize)
                }
                Item {
                    Layout.fillWidth: true
                }
                DateEdit {
                    id: deFrom
                    objectName: "deFrom"
                    visible: !win.fullContract
                    baseFontSize: 18
                    Layout.preferredWidth: 108 * ctrlPanelItem.scf
                    Layout.minimumWidth: 108 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    highDate: deTo
                    toolTipText: qsTr("Date From")
                    onSelectDate: function (pdate) { if (winCtrl) winCtrl.clearData() }
                }
                DateEdit {
                    id: deTo
                    objectName: "deTo"
                    visible: !win.fullContract
                    baseFontSize: 18
                    Layout.preferredWidth: 108 * ctrlPanelItem.scf
                    Layout.minimumWidth: 108 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    lowDate: deFrom
                    toolTipText: qsTr("Date To")
                    onSelectDate: function (pdate) { if (winCtrl) winCtrl.clearData() }
                }
                TimeEdit {
                    id: timeFrom
                    objectName: "timeFrom"
                    visible: !win.fullContract
                    baseFontSize: 18
                    Layout.preferredWidth: 62 * ctrlPanelItem.scf
                    Layout.minimumWidth: 62 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    text: "00:00"
                    toolTipText: qsTr("Time From")
                    onTextEdited: if (winCtrl) winCtrl.clearData()
                }
                TimeEdit {
                    id: timeTo
                    objectName: "timeTo"
                    visible: !win.fullContract
                    baseFontSize: 18
                    Layout.preferredWidth: 62 * ctrlPanelItem.scf
                    Layout.minimumWidth: 62 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    text: "23:59"
                    toolTipText: qsTr("Time To")
                    onTextEdited: if (winCtrl) winCtrl.clearData()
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
                    contentHeight: tvHeader.height * rows
                    rowHeightProvider: function (row) { return tvHeader.height }

                    delegate: Rectangle {
                        id: cell

                        required property int row
                        required property int column
                        required property var display
                        required property var role_data_color
                        readonly property string cellText: display === undefined ? "" : display
                        readonly property bool rowNum: column === AllPricesModelTypes.RowNumRole
                        readonly property bool limitOn: !rowNum && !!role_data_color
                                                        && role_data_color.p_isApply === true
                        readonly property int align: column === AllPricesModelTypes.PriceRole
                                                     ? Text.AlignLeft : Text.AlignRight

                        function limitColor(c) {
                            return limitOn && c !== undefined && c.a > 0 ? c : null
                        }

                        function getTextColor() {
                            if (rowNum)
                                return win.lRowNum
                            const lc = limitColor(role_data_color ? role_data_color.p_font : undefined)
                            if (lc)
                                return lc
                            if (column === AllPricesModelTypes.DeltaTickDirectRole
                                    || column === AllPricesModelTypes.DeltaAggressorRole) {
                                if (cellText === "" || cellText === "0")
                                    return win.lTextColor
                                return cellText.indexOf("-") >= 0 ? win.lDeltaSellColor : win.lDeltaBuyColor
                            }
                            return win.lTextColor
                        }

                        function getBackColor() {
                            const lc = limitColor(role_data_color ? role_data_color.p_back : undefined)
                            if (lc)
                                return lc
                            if (row === tv.currentUserRow)
                                return win.lSelectionColor
                            // Even rows paint the table colour: the software renderer's partial
                            // repaints leave old pixels under a see-through cell.
                            return row % 2 === 1 ? win.lBackground2 : win.lBackground1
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
                            font.pixelSize: win.lFontSize
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: cell.align
                            leftPadding: cell.align === Text.AlignLeft ? 5 * scale_factor : 0
                            rightPadding: cell.align !== Text.AlignRight ? 0
                                          : cell.column === tv.lastVisCol ? 15 * scale_factor
                                                                          : 5 * scale_factor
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
        width = 800 * scale_factor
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
