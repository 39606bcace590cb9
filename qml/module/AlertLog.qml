import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TnStyle 1.0
import TnQmlType 1.0
import AlertLogModelTypes 1.0
import "../win"
import "../ctrl"
import "../ctrl/rows.js" as Rows

// The Alert Log window: the logged alerts of the run, newest first, filtered by instrument
// and type; "Show" and a double click bring the window that raised the alert forward.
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
        tableForceLayout()
    }

    function tableForceLayout(pObj) {
        tvHeader.forceLayout()
        tv.forceLayout()
    }

    function clearSelection() {
        tv.currentUserRow = -1
    }

    // A new alert went in as row 0: the same alert stays current.
    function addRow() {
        tv.contentY = 0
        if (tv.currentUserRow >= 0)
            tv.currentUserRow += 1
    }

    objectName: "AlertLog"
    width: 820
    height: 650
    timeVisible: false
    pCtrlPanelItem: ctrlPanelItem

    onFileDialogResult: function (dialog_code, fileName) {
        if (dialog_code === "csv_alert_log" && winCtrl)
            winCtrl.exportCSV(win, fileName)
    }

    ListModel {
        id: modelAlertType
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
                id: btnPause
                objectName: "btnPause"
                Layout.fillHeight: true
                btnText: qsTr("Pause")
                baseWidth: 100
                typeChecked: true
                isChecked: false
                rightBorder: true
                onClicked: if (winCtrl) winCtrl.setPause(isChecked)
            }
            TnBtnRed {
                id: btnExportCSV
                objectName: "btnExportCSV"
                Layout.fillHeight: true
                btnText: qsTr("Export CSV")
                baseWidth: 160
                rightBorder: true
                onClicked: {
                    if (tv.model && tv.model.rowCount() > 0)
                        win.exportCSVfile("csv_alert_log", qsTr("Save Alert Log"))
                }
            }
            TnBtnRed {
                id: btnShow
                objectName: "btnShow"
                visible: false
                Layout.fillHeight: true
                btnText: qsTr("Show")
                baseWidth: 80
                rightBorder: true
                onClicked: {
                    if (winCtrl && tv.currentUserRow >= 0 && tv.model
                            && tv.currentUserRow < tv.model.rowCount())
                        winCtrl.activeWinByUuid(tv.currentUserRow)
                }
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
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Layout.preferredHeight: symSelect.contentHeight + 4 * scf

            RowLayout {
                anchors.fill: parent
                anchors.topMargin: 2 * ctrlPanelItem.scf
                anchors.bottomMargin: 2 * ctrlPanelItem.scf
                spacing: 2 * ctrlPanelItem.scf

                CptText {
                    objectName: "cptSymbol"
                    Layout.fillHeight: true
                    text: qsTr("Symbol")
                    ctrlScaleFactor: ctrlPanelItem.scf
                }
                TnSymSelect {
                    id: symSelect
                    objectName: "symSelect"
                    Layout.fillHeight: true
                    Layout.preferredWidth: baseWidth * ctrlPanelItem.scf
                    fontTxtSize: baseFontSize * ctrlPanelItem.scf
                    accIdFilter: 0
                    addAll: true
                    onSymbolSelected: function (pid) { tndata.onSelectSymbol(pid, accIdFilter, win.objectName) }
                }
                CptText {
                    objectName: "cptType"
                    Layout.fillHeight: true
                    text: qsTr("Type")
                    ctrlScaleFactor: ctrlPanelItem.scf
                }
                TnComboBox {
                    id: cbType
                    objectName: "cbType"
                    Layout.fillHeight: true
                    Layout.preferredWidth: 160 * ctrlPanelItem.scf
                    ctrlScaleFactor: ctrlPanelItem.scf
                    isQmlModel: true
                    model: modelAlertType
                    onSelected: function (pid, pname) { if (winCtrl) winCtrl.onSelectType(pid) }
                    Component.onCompleted: {
                        // all, price, vol, buy, sell, delta, OIdelta, trades, maxTrade,
                        // avzEdoru, spread, totalVol, barSize, ticks, maxTick
                        const types = [0, 28, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13]
                        for (let i = 0; i < types.length; ++i)
                            modelAlertType.append({ rname: tndata.limitTypeToHumanStr(types[i]),
                                                    rid: types[i] })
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
                    onCurrentUserRowChanged: btnShow.visible = tv.currentUserRow >= 0

                    delegate: Rectangle {
                        id: cell

                        required property int row
                        required property int column
                        required property var display

                        implicitHeight: txtData.contentHeight + 4 * scale_factor
                        color: row === tv.currentUserRow ? win.lSelectionColor
                                                         : row % 2 === 1 ? win.lBackground2
                                                                         : win.lBackground1

                        Text {
                            id: txtData
                            objectName: "txtData"
                            // Alert, symbol and window texts come from rules, lines and the
                            // server: never markup.
                            textFormat: Text.PlainText
                            anchors.fill: parent
                            text: cell.display === undefined ? "" : cell.display
                            color: win.lTextColor
                            font.pixelSize: win.lFontSize
                            // The time of day stays in sight when the column is narrow.
                            elide: cell.column === AlertLogModelTypes.TimeRole ? Text.ElideLeft
                                                                               : Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: Text.AlignLeft
                            leftPadding: 5 * scale_factor
                            rightPadding: 0
                        }

                        MouseArea {
                            anchors.fill: parent
                            acceptedButtons: Qt.LeftButton
                            onPressed: function (mouse) {
                                if (cell.row !== tv.currentUserRow) {
                                    tv.forceActiveFocus()
                                    tv.currentUserRow = cell.row
                                }
                            }
                            onDoubleClicked: btnShow.clicked()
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
                textFormat: Text.PlainText
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.topMargin: 1
                anchors.bottom: parent.bottom
                anchors.leftMargin: 4 * win.scale_factor_footer_panel
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: Math.trunc(15 * win.scale_factor_footer_panel)
                color: TnStyle.colorFooterSymbol
            }
        }
    }

    Component.onCompleted: {
        // Room for the fixed columns and a chart alert's text in the last one.
        width = 820 * scale_factor
        height = 650 * scale_factor
        setWinCenter()
        if (winCtrl) {
            tv.headerModel = winCtrl.p_HeaderModel
            tv.model = winCtrl.p_DataModel
            tvHeader.model = winCtrl.p_HeaderModel
        }
        updateListProperty()
    }
}
