import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TnStyle 1.0
import "../win"
import "../ctrl"
import "../ctrl/rows.js" as Rows

// The Server Price Alert window: the price alerts the backend watches for the user (the
// hub's shared list) and the deletion of one after a confirmation.
TnBaseModuleWin {
    id: win

    property int lFontSize: 16
    property color lTextColor: "white"
    property color lBackground1: "black"
    property color lBackground2: "#202020"
    property color lSelectionColor: "blue"
    property color lPriceAboveColor: "#00FF00"
    property color lPriceBelowColor: "red"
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
        lPriceAboveColor = p.getColorStr("PriceAboveColor")
        lPriceBelowColor = p.getColorStr("PriceBelowColor")
        lHeaderTextColor = p.getColorStr("HeaderTextColor")
        lHeaderBack1Color = p.getColorStr("HeaderBack1Color")
        lHeaderBack2Color = p.getColorStr("HeaderBack2Color")
        tableForceLayout()
    }

    function tableForceLayout(pObj) {
        tvHeader.forceLayout()
        tv.forceLayout()
    }

    function cellText(row, column) {
        const v = tv.model.data(tv.model.index(row, column), 0)
        return v === undefined ? "" : v
    }

    // Asks about the current row's alert; the controller keeps which alert was named.
    function deleteCurrent() {
        const row = tv.currentUserRow
        if (!winCtrl || !tv.model || row < 0 || row >= tv.model.rowCount())
            return
        if (!winCtrl.keepDeleteRow(row))
            return
        const message = qsTr("Are you sure you want to delete alert ") + cellText(row, 0) + " "
                + cellText(row, 1) + " " + cellText(row, 2) + "?"
        const dlg = questionDialogShow("delAlert", message, qsTr("confirmation"), false)
        // Symbol and price texts come from the server: never markup.
        if (dlg)
            dlg.plainTextOnly = true
    }

    objectName: "ServerPriceAlert"
    width: 700
    height: 650
    timeVisible: false

    onQuestionDialogResult: function (dialog_code, res) {
        if (dialog_code !== "delAlert" || !winCtrl)
            return
        if (res)
            winCtrl.onDeleteRow(tv.currentUserRow)
        else
            winCtrl.keepDeleteRow(-1)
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
                id: btnDelete
                objectName: "btnDelete"
                Layout.fillHeight: true
                btnText: qsTr("Delete")
                baseWidth: 120
                rightBorder: true
                onClicked: win.deleteCurrent()
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }

    Rectangle {
        id: rectTable
        objectName: "rectTable"
        anchors.top: parent.top
        anchors.topMargin: win.topPanelBottom
        anchors.left: parent.left
        anchors.leftMargin: win.sizeMargin
        anchors.right: parent.right
        anchors.rightMargin: win.sizeMargin
        anchors.bottom: parent.bottom
        anchors.bottomMargin: win.sizeGripTop + 1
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
                // A row that went (deleted here or elsewhere) leaves no current row behind.
                onRowsChanged: if (currentUserRow >= rows) currentUserRow = -1

                // The shared list changes under the view: the current row follows its alert.
                Connections {
                    target: tv.model
                    ignoreUnknownSignals: true
                    function onRowsAboutToBeRemoved(parent, first, last) {
                        if (tv.currentUserRow > last)
                            tv.currentUserRow -= last - first + 1
                        else if (tv.currentUserRow >= first)
                            tv.currentUserRow = -1
                    }
                    function onRowsInserted(parent, first, last) {
                        if (tv.currentUserRow >= first)
                            tv.currentUserRow += last - first + 1
                    }
                    function onModelReset() {
                        tv.currentUserRow = -1
                    }
                }

                delegate: Rectangle {
                    id: cell

                    required property int row
                    required property int column
                    required property var display
                    required property var side_role

                    implicitHeight: txtData.contentHeight + 4 * scale_factor
                    color: row === tv.currentUserRow ? win.lSelectionColor
                                                     : row % 2 === 1 ? win.lBackground2
                                                                     : win.lBackground1

                    Text {
                        id: txtData
                        objectName: "txtData"
                        // Alert texts come from the server: never markup.
                        textFormat: Text.PlainText
                        anchors.fill: parent
                        text: cell.display === undefined ? "" : cell.display
                        color: cell.column !== 1 ? win.lTextColor
                                                 : cell.side_role === 1 ? win.lPriceAboveColor
                                                                        : win.lPriceBelowColor
                        font.pixelSize: win.lFontSize
                        // The end of a time frame text stays in sight when the column is narrow.
                        elide: cell.column === 4 ? Text.ElideLeft : Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                        horizontalAlignment: Text.AlignHCenter
                        leftPadding: 0
                        rightPadding: 0
                    }

                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton
                        propagateComposedEvents: true
                        onPressed: function (mouse) {
                            if (cell.row !== tv.currentUserRow) {
                                tv.forceActiveFocus()
                                tv.currentUserRow = cell.row
                            }
                        }
                    }
                }
            }
        }
    }

    Component.onCompleted: {
        width = 700 * scale_factor
        height = 650 * scale_factor
        setWinCenter()
        if (winCtrl) {
            tv.headerModel = winCtrl.p_HeaderModel
            tv.model = tndata.p_PriceServeAlert
            tvHeader.model = winCtrl.p_HeaderModel
        }
        updateListProperty()
    }
}
