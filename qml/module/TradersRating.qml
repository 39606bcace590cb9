import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TnStyle 1.0
import TnQmlType 1.0
import TradersRatingModelTypes 1.0
import "../win"
import "../ctrl"
import "../ctrl/rows.js" as Rows

// The Traders Rating window: traders ranked by their results over a period, for a group of
// accounts and an exchange or one symbol. The user registers his nickname, opens a trader's
// deals in the Trading Viewer and copies a trader's nickname.
TnBaseModuleWin {
    id: win

    property int lFontSize: 16
    property color lTextColor: "#FF8040"
    property color lBackground1: "#000000"
    property color lBackground2: "#202020"
    property color lSelectionColor: "blue"
    property color lHeaderTextColor: "white"
    property color lHeaderBack1Color: "#505050"
    property color lHeaderBack2Color: "#202020"
    property color lRowNum: "gray"

    readonly property real btnScale: scaleButtonPanel ? scale_factor_soft : 1
    readonly property real panelScale: scaleControlPanel ? scale_factor_soft : 1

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
        lRowNum = p.getColorStr("RowNum")
        tableForceLayout()
    }

    function tableForceLayout(pObj) {
        tvHeader.forceLayout()
        tv.forceLayout()
        tv.calcLastVisCol()
    }

    function clearSelection() {
        tv.currentUserRow = -1
    }

    function setSort(sCol, sDir) {
        tvHeader.sortCol = sCol
        tvHeader.sortDir = sDir
    }

    function openChart() {
        if (tv.currentUserRow >= 0 && winCtrl)
            winCtrl.chart(tv.currentUserRow)
    }

    // The nickname the user typed: 5 to 20 characters reach the controller.
    function checkNick(res, txt) {
        if (!res || txt === "")
            return
        if (txt.length < 5 || txt.length > 20) {
            infoDialogShow(qsTr("Nickname is too short or too long. Please enter between 5 and 20 characters."))
            return
        }
        if (winCtrl)
            winCtrl.setupNick(txt)
    }

    onInputDialogResult: function (dialog_code, res, txt) {
        if (dialog_code === "nickname")
            checkNick(res, txt)
    }

    onFileDialogResult: function (dialog_code, fileName) {
        if (dialog_code === "csv_trades_rating" && winCtrl)
            winCtrl.exportCSV(win, fileName)
    }

    width: 900
    height: 600
    pCtrlPanelItem: ctrlPanelItem
    btnApplyVisible: true
    allowIndex: false

    Item {
        id: btnPanelItem
        objectName: "btnPanelItem"
        x: 0
        y: win.topPanelTop
        width: win.btnSetupLeft - 1
        height: win.topPanelHeight

        RowLayout {
            anchors.fill: parent
            spacing: 0

            Label {
                id: lblNick
                objectName: "lblNick"
                visible: text !== ""
                Layout.fillHeight: true
                Layout.preferredWidth: contentWidth + 10 * win.btnScale
                textFormat: Text.PlainText
                color: "black"
                font.pixelSize: 20 * win.btnScale
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                background: Rectangle { color: "white" }
            }
            TnBtnRed {
                id: btnRegistration
                objectName: "btnRegistration"
                visible: lblNick.text === ""
                Layout.fillHeight: true
                btnText: qsTr("Registration")
                baseWidth: 130
                rightBorder: true
                onClicked: win.inputDialogShow("nickname", "", qsTr("Choose Your Nickname"))
                TnToolTip {
                    visible: btnRegistration.hovered
                    text: qsTr("Choose Nickname")
                }
            }
            Item {
                Layout.fillWidth: true
            }
            TnBtnRed {
                id: btnChart
                objectName: "btnChart"
                visible: tv.currentUserRow >= 0
                Layout.fillHeight: true
                btnText: qsTr("chart")
                baseWidth: 70
                leftBorder: true
                onClicked: win.openChart()
                TnToolTip {
                    visible: btnChart.hovered
                    text: qsTr("Trading Viewer")
                }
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
            readonly property real scf: win.panelScale
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Layout.preferredHeight: cbGroup.contentHeight + 4 * scf

            RowLayout {
                x: 0
                y: 2 * ctrlPanelItem.scf
                width: parent.width
                height: ctrlPanelItem.height - 4 * ctrlPanelItem.scf
                spacing: 2 * ctrlPanelItem.scf

                TnComboBox {
                    id: cbGroup
                    objectName: "cbGroup"
                    // Bound at creation: the controller's set-up may choose a row first.
                    model: win.winCtrl ? win.winCtrl.p_Group : null
                    toolTipText: qsTr("Accounts Group")
                    Layout.preferredWidth: 160 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    onSelected: function (pid, pname) { if (winCtrl) winCtrl.onSelectGroup(pid, pname) }
                }
                TnComboBox {
                    id: cbExch
                    objectName: "cbExch"
                    model: win.winCtrl ? win.winCtrl.p_Exch : null
                    toolTipText: qsTr("Exchange")
                    Layout.preferredWidth: 160 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    onSelected: function (pid, pname) {
                        symSelect.visible = pid === 0
                        if (winCtrl)
                            winCtrl.onSelectExch(pid, pname)
                    }
                }
                TnSymSelect {
                    id: symSelect
                    objectName: "symSelect"
                    visible: false
                    Layout.preferredWidth: baseWidth * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    fontTxtSize: baseFontSize * ctrlPanelItem.scf
                    allowAndOfDay: win.allowAndOfDay
                    allowIndex: win.allowIndex
                    accIdFilter: 0
                    onSymbolSelected: function (pid) { tndata.onSelectSymbol(pid, 0, win.objectName) }
                }
                DateEdit {
                    id: deFrom
                    objectName: "deFrom"
                    Layout.fillHeight: true
                    Layout.preferredWidth: baseWidth * ctrlPanelItem.scf
                    ctrlScaleFactor: ctrlPanelItem.scf
                    highDate: deTo
                    toolTipText: qsTr("From")
                    onSelectDate: function (pdate) { if (winCtrl) winCtrl.clearData() }
                }
                DateEdit {
                    id: deTo
                    objectName: "deTo"
                    Layout.fillHeight: true
                    Layout.preferredWidth: baseWidth * ctrlPanelItem.scf
                    ctrlScaleFactor: ctrlPanelItem.scf
                    lowDate: deFrom
                    toolTipText: qsTr("To")
                    onSelectDate: function (pdate) { if (winCtrl) winCtrl.clearData() }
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
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    // Whole rows under the header: none shows cut at the bottom.
                    Layout.maximumHeight: Rows.fitUniform(tvHeader.height, parent.height - tvHeader.height - 1)
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 1
                    // Its default columns are wider than the window: none shows cut at the right.
                    wholeColumns: true
                    coverColor: win.lBackground1
                    contentHeight: tvHeader.height * rows
                    rowHeightProvider: function (row) { return tvHeader.height }

                    delegate: Rectangle {
                        id: cell

                        required property int row
                        required property int column
                        required property var display
                        readonly property string cellText: display === undefined ? "" : display
                        readonly property bool leftAligned: column === TradersRatingModelTypes.RowNumRole
                                                            || column === TradersRatingModelTypes.NickRole
                                                            || column === TradersRatingModelTypes.AccountRole

                        // The window's id reads null while the window is torn down and its
                        // cells still live: the cells' bindings check it.
                        function getTextColor() {
                            // Read once: a window torn down reads null at any later look.
                            const w = win
                            if (!w)
                                return "transparent"
                            if (cellText === "")
                                return w.lTextColor
                            switch (column) {
                            case TradersRatingModelTypes.RowNumRole:
                                return w.lRowNum
                            case TradersRatingModelTypes.AccountRole:
                                if (cellText.endsWith(" lost"))
                                    return "red"
                                if (cellText.endsWith(" win"))
                                    return TnStyle.colorLime
                                return w.lTextColor
                            case TradersRatingModelTypes.ClosedPLRole:
                            case TradersRatingModelTypes.OpenPLRole:
                            case TradersRatingModelTypes.TotalPLRole:
                            case TradersRatingModelTypes.PLpersRole:
                                return cellText.indexOf("-") >= 0 ? "red" : w.lTextColor
                            }
                            return w.lTextColor
                        }

                        implicitHeight: txtData.implicitHeight + 4 * scale_factor
                        // Even rows paint the table colour: the software renderer's partial
                        // repaints leave old pixels under a see-through cell.
                        color: !win ? "transparent"
                                    : row === tv.currentUserRow ? win.lSelectionColor
                                    : row % 2 === 1 ? win.lBackground2 : win.lBackground1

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
                            horizontalAlignment: cell.leftAligned ? Text.AlignLeft : Text.AlignRight
                            leftPadding: cell.leftAligned ? 5 * scale_factor : 0
                            rightPadding: cell.leftAligned ? 0
                                                           : cell.column === tv.lastVisCol ? 15 * scale_factor
                                                                                           : 5 * scale_factor
                        }

                        MouseArea {
                            anchors.fill: parent
                            propagateComposedEvents: true
                            onPressed: function (mouse) {
                                if (cell.row !== tv.currentUserRow) {
                                    tv.forceActiveFocus()
                                    tv.currentUserRow = cell.row
                                }
                            }
                            onDoubleClicked: function (mouse) {
                                tv.currentUserRow = cell.row
                                win.openChart()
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

            Text {
                id: txtSymbol
                objectName: "txtSymbol"
                y: 1
                height: parent.height - 1
                width: contentWidth
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 15 * win.scale_factor_footer_panel
                color: TnStyle.colorFooterSymbol
            }
        }
    }

    Action {
        objectName: "actCopy"
        shortcut: StandardKey.Copy
        onTriggered: if (tv.currentUserRow >= 0 && winCtrl) winCtrl.copyLogin(tv.currentUserRow)
    }

    Component.onCompleted: {
        width = 900 * scale_factor
        height = 600 * scale_factor
        setWinCenter()
        if (winCtrl) {
            tv.model = winCtrl.p_DataModel
            tv.headerModel = winCtrl.p_HeaderModel
            tvHeader.model = winCtrl.p_HeaderModel
        }
        // A restored window may have chosen its rows already.
        if (cbGroup.currentIndex < 0)
            cbGroup.setVal(0)
        if (cbExch.currentIndex < 0)
            cbExch.setVal(-1)
        updateListProperty()
    }
}
