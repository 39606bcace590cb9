import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TnStyle 1.0
import SymbolLookupModel 1.0
import "../win"
import "../ctrl"
import "../ctrl/rows.js" as Rows

// Finds instruments by description, symbol, exchange and type, or browses them by exchange,
// and hands a picked one to the window that opened it. The search itself is the hub's pass
// over its instrument list; the rows arrive in one assignment.
TnBaseDialogWin {
    id: win

    property int accIdFilter: 0
    property bool allowIndex: true
    property bool allowAndOfDay: true
    property var accExchList: []

    readonly property real baseMargin: 5 * scale_factor
    readonly property real cptFont: 19 * scale_factor

    objectName: "SymbolLookup"
    title: qsTr("Symbol Lookup")
    captionText: qsTr("symbol lookup")
    beginWidth: 660
    beginHeight: 520
    width: beginWidth * scale_factor
    height: beginHeight * scale_factor
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    modality: Qt.NonModal
    closeBntVisible: true
    captionSeparatorVisible: false

    onBntCloseClick: win.hide()

    // The content's items, known once it is built.
    property var page: null

    function clearResults() {
        if (page)
            page.clearResults()
    }

    function search() {
        if (page)
            page.search()
    }

    function pick(sid) {
        if (win_parent && win_parent.winCtrl)
            win_parent.winCtrl.setSymbolId(sid)
    }

    onFileDialogResult: function (dialog_code, fileName) {
        if (dialog_code === "csv_symbol" && page)
            tndata.symbolExportCSV(win, fileName, page.exportRows())
    }

    contentRect: FocusScope {
        id: page
        focus: true

        readonly property real fontSize: Math.trunc(16 * win.scale_factor)
        // A tree row: the taller of its arrow and its label.
        readonly property real treeRowHeight: Math.max(arrowLine.implicitHeight, labelLine.implicitHeight)

        Text {
            id: arrowLine
            visible: false
            text: "\u25B6"
            font.pixelSize: 22 * win.scale_factor
        }
        Text {
            id: labelLine
            visible: false
            font.pixelSize: page.fontSize
        }
        readonly property real txtPadding: 2 * win.scale_factor
        readonly property real colSymbol: 120 * win.scale_factor
        readonly property real colExch: 160 * win.scale_factor
        readonly property real colSec: 80 * win.scale_factor
        readonly property real colAvl: 50 * win.scale_factor

        SymbolLookupModel {
            id: modelIn
            objectName: "modelIn"
        }

        // Set by a search that found nothing, until the filters change: the list then says so.
        property bool foundNothing: false

        // The results shown always belong to the filters on screen.
        function clearResults() {
            modelIn.clear()
            foundNothing = false
        }

        function search() {
            busyInd.startView(false)
            modelIn.search(tndata, win.accIdFilter, txtDescription.text, txtSymbol.text,
                           cbExchange.currentId, cbSecurity.currentId, btnOnlyAvailable.isChecked,
                           win.allowIndex, win.allowAndOfDay)
            list.currentIndex = modelIn.count > 0 ? 0 : -1
            foundNothing = modelIn.count === 0
            busyInd.stopView()
        }

        function exportClick() {
            if (modelIn.count > 0)
                win.exportCSVfile("csv_symbol", qsTr("Save Symbols"))
        }

        function exportRows() {
            return modelIn.exportRows()
        }

        Component.onCompleted: {
            win.page = page
            if (win.accIdFilter > 0)
                win.accExchList = tndata.getAccountExch(win.accIdFilter)
            if (win.win_parent && win.win_parent.winCtrl) {
                win.win_parent.winCtrl.createSymbolTree(win.accIdFilter, win.allowIndex,
                                                        win.allowAndOfDay)
                trView.model = win.win_parent.winCtrl.p_SymbolTree
            }
            txtDescription.forceActiveFocus()
        }

        Column {
            anchors.fill: parent
            spacing: 1

            Rectangle {
                id: rectTopPanel
                objectName: "rectTopPanel"
                width: parent.width
                height: Math.trunc(26 * win.scale_factor)
                gradient: Gradient {
                    GradientStop { position: 0.0; color: TnStyle.colorRedPanel1 }
                    GradientStop { position: 1.0; color: TnStyle.colorRedPanel2 }
                }

                TnBtnRed {
                    id: btnOnlyAvailable
                    objectName: "btnOnlyAvailable"
                    anchors.left: parent.left
                    height: parent.height
                    baseWidth: 150
                    alwaysScale: true
                    rightBorder: true
                    typeChecked: true
                    isChecked: true
                    btnText: qsTr("Only Available")
                    onClicked: win.clearResults()
                }

                TnBtnRed {
                    id: btnExportCSV
                    objectName: "btnExportCSV"
                    anchors.left: btnOnlyAvailable.right
                    anchors.leftMargin: 1
                    height: parent.height
                    baseWidth: 120
                    alwaysScale: true
                    rightBorder: true
                    btnText: qsTr("Export CSV")
                    onClicked: page.exportClick()
                }

                TnBtnRed {
                    id: btnSearch
                    objectName: "btnSearch"
                    anchors.right: parent.right
                    height: parent.height
                    baseWidth: 110
                    alwaysScale: true
                    leftBorder: true
                    btnText: qsTr("Search")
                    action: Action {
                        shortcut: "Ctrl+Return"
                        onTriggered: win.search()
                    }
                }
            }

            Item {
                id: ctrlPanelItem
                objectName: "ctrlPanelItem"
                x: win.baseMargin
                width: parent.width - 2 * win.baseMargin
                height: 2 * cbExchange.contentHeight + 4 * win.scale_factor + 1

                Row {
                    anchors.fill: parent
                    spacing: win.baseMargin

                    Item {
                        id: leftBlock
                        width: parent.width - rightBlock.width - parent.spacing
                        height: parent.height

                        Text {
                            anchors.right: txtDescription.left
                            anchors.rightMargin: win.baseMargin
                            y: txtDescription.y
                            height: cbExchange.contentHeight
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: Text.AlignRight
                            color: TnStyle.colorTextOrange
                            font.pixelSize: win.cptFont
                            text: qsTr("Description")
                        }

                        TnTextField {
                            id: txtDescription
                            objectName: "txtDescription"
                            anchors.right: parent.right
                            y: 2 * win.scale_factor
                            width: cbExchange.width
                            height: cbExchange.contentHeight
                            maximumLength: 1000
                            font.pixelSize: cbExchange.fontTxtSize
                            onTextChanged: win.clearResults()
                        }

                        Text {
                            anchors.right: cbExchange.left
                            anchors.rightMargin: win.baseMargin
                            y: cbExchange.y
                            height: cbExchange.contentHeight
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: Text.AlignRight
                            color: TnStyle.colorTextOrange
                            font.pixelSize: win.cptFont
                            text: qsTr("Exchange")
                        }

                        TnComboBox {
                            id: cbExchange
                            objectName: "cbExchange"
                            anchors.right: parent.right
                            y: txtDescription.y + txtDescription.height + 1
                            width: 250 * win.scale_factor
                            autoScale: true
                            model: tndata.p_ExchList
                            currentIndex: 0
                            onSelected: win.clearResults()
                        }
                    }

                    Item {
                        id: rightBlock
                        width: txtSymbol.width + cptSecurity.implicitWidth + win.baseMargin
                        height: parent.height

                        Text {
                            anchors.right: txtSymbol.left
                            anchors.rightMargin: win.baseMargin
                            y: txtSymbol.y
                            height: cbExchange.contentHeight
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: Text.AlignRight
                            color: TnStyle.colorTextOrange
                            font.pixelSize: win.cptFont
                            text: qsTr("Symbol")
                        }

                        TnTextField {
                            id: txtSymbol
                            objectName: "txtSymbol"
                            anchors.right: parent.right
                            y: 2 * win.scale_factor
                            width: 170 * win.scale_factor
                            height: cbExchange.contentHeight
                            maximumLength: 100
                            font.pixelSize: cbExchange.fontTxtSize
                            onTextChanged: win.clearResults()
                        }

                        Text {
                            id: cptSecurity
                            anchors.right: cbSecurity.left
                            anchors.rightMargin: win.baseMargin
                            y: cbSecurity.y
                            height: cbExchange.contentHeight
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: Text.AlignRight
                            color: TnStyle.colorTextOrange
                            font.pixelSize: win.cptFont
                            text: qsTr("Security Type")
                        }

                        TnComboBox {
                            id: cbSecurity
                            objectName: "cbSecurity"
                            anchors.right: parent.right
                            y: txtSymbol.y + txtSymbol.height + 1
                            width: txtSymbol.width
                            autoScale: true
                            model: tndata.p_SecurityList
                            currentIndex: 0
                            onSelected: win.clearResults()
                        }
                    }
                }
            }

            Column {
                id: dataItem
                objectName: "dataItem"
                width: parent.width
                height: parent.height - rectTopPanel.height - ctrlPanelItem.height - 2
                spacing: 0

                // Measures the header's text; takes no room in the column.
                Text {
                    id: hdrSymbol
                    visible: false
                    font.pixelSize: page.fontSize
                    padding: page.txtPadding
                    text: qsTr("Symbol")
                }

                Row {
                    id: tvHeader
                    objectName: "tvHeader"
                    width: parent.width - 2
                    height: hdrSymbol.implicitHeight
                    spacing: 1

                    component HeaderCell: Rectangle {
                        property alias text: cellText.text
                        height: tvHeader.height
                        gradient: Gradient {
                            GradientStop { position: 0.0; color: TnStyle.listHearderBack1 }
                            GradientStop { position: 1.0; color: TnStyle.listHearderBack2 }
                        }
                        Text {
                            id: cellText
                            anchors.fill: parent
                            anchors.margins: page.txtPadding
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: TnStyle.listHearderFont
                            font.pixelSize: page.fontSize
                            elide: Text.ElideRight
                        }
                    }

                    HeaderCell { width: page.colSymbol; text: qsTr("Symbol") }
                    HeaderCell { width: page.colExch; text: qsTr("Exchange") }
                    HeaderCell { width: page.colSec; text: qsTr("Security") }
                    HeaderCell {
                        width: tvHeader.width - page.colSymbol - page.colExch - page.colSec
                               - page.colAvl - 4 * tvHeader.spacing
                        text: qsTr("Description")
                    }
                    HeaderCell { width: page.colAvl; text: qsTr("Avl") }
                }

                ListView {
                    id: list
                    objectName: "list"
                    width: parent.width
                    height: parent.height - tvHeader.height - 1 - trView.height
                    clip: true
                    flickableDirection: Flickable.VerticalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    highlightMoveDuration: 0
                    currentIndex: -1
                    model: modelIn
                    ScrollBar.vertical: TnScrollBar { width: 8 * win.scale_factor }

                    Text {
                        objectName: "foundNothing"
                        visible: page.foundNothing
                        anchors.fill: parent
                        anchors.margins: win.baseMargin
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                        color: TnStyle.colorTextOrange
                        font.pixelSize: page.fontSize
                        text: {
                            var t = qsTr("No instrument matches the filters.")
                            if (win.accIdFilter > 0 && win.accExchList.length > 0)
                                t += " " + qsTr("Only the exchanges of the window's account are searched.")
                            if (btnOnlyAvailable.isChecked)
                                t += " " + qsTr("Only Available is on.")
                            return t
                        }
                    }

                    delegate: Rectangle {
                        id: row

                        required property int index
                        required property int sid
                        required property string sname
                        required property string exch
                        required property string sectype
                        required property string desc
                        required property bool avl

                        objectName: "lookupRow" + index
                        width: list.width - 2
                        height: cellSymbol.implicitHeight
                        color: index === list.currentIndex ? TnStyle.listSelect
                                                           : (index % 2 === 0 ? "transparent" : TnStyle.listBack2)

                        component Cell: TnCellText {
                            textFormat: Text.PlainText
                            color: TnStyle.colorTextOrange
                            font.pixelSize: page.fontSize
                            padding: page.txtPadding
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            height: row.height
                        }

                        Row {
                            spacing: 1
                            Cell { id: cellSymbol; width: page.colSymbol; text: row.sname; elide: Text.ElideRight }
                            Cell { width: page.colExch; text: row.exch; elide: Text.ElideRight }
                            Cell { width: page.colSec; text: row.sectype }
                            Cell {
                                width: row.width - page.colSymbol - page.colExch - page.colSec
                                       - page.colAvl - 4
                                text: row.desc
                                elide: Text.ElideRight
                            }
                            Cell { width: page.colAvl; text: row.avl ? "Y" : "N" }
                        }

                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                list.currentIndex = row.index
                                list.forceActiveFocus()
                            }
                            onDoubleClicked: {
                                list.currentIndex = row.index
                                win.pick(row.sid)
                            }
                        }
                    }
                }

                Rectangle {
                    width: parent.width
                    height: 1
                    color: TnStyle.colorSeparator
                }

                TreeView {
                    id: trView
                    objectName: "trView"

                    property int currentUserRow: -1
                    readonly property real indent: 18 * win.scale_factor

                    x: 10 * win.scale_factor
                    width: parent.width - x
                    // Whole rows: the list above takes the rest.
                    height: Rows.fitUniform(page.treeRowHeight, Math.trunc(dataItem.height / 2))
                    clip: true
                    flickableDirection: Flickable.VerticalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    keyNavigationEnabled: false
                    pointerNavigationEnabled: true
                    selectionBehavior: TableView.SelectionDisabled
                    ScrollBar.vertical: TnScrollBar { width: 8 * win.scale_factor }

                    delegate: Item {
                        id: treeNode

                        required property TreeView treeView
                        required property bool isTreeNode
                        required property bool expanded
                        required property bool hasChildren
                        required property int depth
                        required property int row
                        required property string display
                        required property var id_role
                        required property var allow_role
                        required property var count_role

                        objectName: "treeNode" + row
                        implicitWidth: treeNodeRect.x + treeNodeRect.width + 10 * win.scale_factor
                        implicitHeight: Math.max(indicator.implicitHeight, treeNodeRect.height)

                        function toggle() {
                            trView.currentUserRow = row
                            trView.toggleExpanded(row)
                        }

                        Text {
                            id: indicator
                            objectName: "indicator"
                            x: treeNode.depth * trView.indent
                            anchors.verticalCenter: parent.verticalCenter
                            visible: treeNode.hasChildren
                            text: "\u25B6"
                            color: TnStyle.colorTextOrange
                            font.pixelSize: 22 * win.scale_factor
                            rotation: treeNode.expanded ? 90 : 0
                            TapHandler {
                                acceptedButtons: Qt.LeftButton
                                onTapped: treeNode.toggle()
                            }
                        }

                        Rectangle {
                            id: treeNodeRect
                            objectName: "treeNodeRect"
                            x: indicator.x + Math.max(trView.indent, 1.5 * indicator.implicitWidth)
                            anchors.verticalCenter: parent.verticalCenter
                            width: treeNodeLabel.implicitWidth + 4
                            height: treeNodeLabel.implicitHeight
                            color: "transparent"
                            border.width: trView.currentUserRow === treeNode.row && !treeNode.hasChildren ? 1 : 0
                            border.color: "blue"

                            Text {
                                id: treeNodeLabel
                                objectName: "treeNodeLabel"
                                x: 2
                                clip: true
                                textFormat: Text.PlainText
                                font.pixelSize: page.fontSize
                                color: treeNode.depth > 0 && treeNode.hasChildren ? "yellow"
                                                                                 : (treeNode.allow_role ? "#008000" : "red")
                                text: treeNode.depth === 0 && treeNode.hasChildren
                                      ? treeNode.display + " (" + treeNode.count_role + ")"
                                      : treeNode.display
                            }

                            TapHandler {
                                acceptedButtons: Qt.LeftButton
                                onTapped: function (eventPoint, button) {
                                    if (treeNode.hasChildren) {
                                        treeNode.toggle()
                                        return
                                    }
                                    trView.currentUserRow = treeNode.row
                                    if (tapCount === 2 && treeNode.allow_role)
                                        win.pick(treeNode.id_role)
                                }
                            }
                        }
                    }
                }
            }
        }

        TnBusyInd {
            id: busyInd
            objectName: "busyInd"
            anchors.fill: parent
        }
    }
}
