import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TnStyle 1.0
import "../win"
import "../ctrl"

// The user's payments to one of two firms over a date range: the list is the hub's
// p_Invoice, filled after Apply and emptied on every change of firm or dates.
TnBaseDialogWin {
    id: win

    property var varType: null
    property var listView: null

    objectName: "InvoiceDialog"
    title: qsTr("Invoice")
    captionText: qsTr("invoice")
    closeBntVisible: true
    captionSeparatorVisible: false
    beginWidth: 400
    beginHeight: 500
    width: beginWidth
    height: beginHeight

    onBntCloseClick: win.hide()

    function clearList() {
        tndata.clearInvoice()
        if (listView)
            listView.currentIndex = -1
    }

    function exportClick() {
        if (listView && listView.count > 0)
            exportCSVfile("csv_invoice", qsTr("Save Invoice"))
    }

    // A row keeps the firm of the request that brought it; the combo's firm only stands in
    // for rows without one. The hub opens https addresses only.
    function openLink(row) {
        tndata.openInvoice(row, varType ? varType.currentIdStr : "")
    }

    onFileDialogResult: function (dialog_code, fileName) {
        if (dialog_code === "csv_invoice")
            tndata.invoiceExportCSV(win, fileName, varType ? varType.currentIdStr : "")
    }

    ListModel {
        id: modelType
        ListElement { rname: "Tarnex"; rid: "TK" }
        ListElement { rname: "Zem"; rid: "Zem" }
    }

    contentRect: Column {
        id: itemContent

        readonly property real baseMargin: 5 * win.scale_factor
        readonly property real fontListSize: Math.trunc(16 * win.scale_factor)
        readonly property real txtPadding: 2 * win.scale_factor
        readonly property color headerFont: "white"
        readonly property real colDate: 120 * win.scale_factor
        readonly property real colPrice: 160 * win.scale_factor
        readonly property real colLink: 120 * win.scale_factor

        spacing: 1

        Component.onCompleted: {
            win.varType = cbType
            win.listView = list
        }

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
                id: btnExport
                objectName: "btnExport"
                anchors.left: parent.left
                height: parent.height
                baseWidth: 120
                alwaysScale: true
                rightBorder: true
                btnText: qsTr("Export CSV")
                onClicked: win.exportClick()
            }

            TnBtnRed {
                id: btnApply
                objectName: "btnApply"
                anchors.right: parent.right
                height: parent.height
                baseWidth: 70
                alwaysScale: true
                leftBorder: true
                btnText: qsTr("Apply")
                onClicked: tndata.loadInvoice(cbType.currentIdStr, deFrom.selectedDate,
                                              deTo.selectedDate)
            }
        }

        Item {
            id: ctrlPanelItem
            objectName: "ctrlPanelItem"
            x: itemContent.baseMargin
            width: parent.width - 2 * itemContent.baseMargin
            height: cbType.contentHeight + 4 * win.scale_factor

            Row {
                anchors.fill: parent
                anchors.topMargin: 2 * win.scale_factor
                anchors.bottomMargin: 2 * win.scale_factor
                spacing: itemContent.baseMargin

                TnComboBox {
                    id: cbType
                    objectName: "cbType"
                    width: 100 * win.scale_factor
                    height: parent.height
                    autoScale: true
                    isStringId: true
                    isQmlModel: true
                    model: modelType
                    currentIndex: 0
                    toolTipText: qsTr("Company")
                    onSelectedString: win.clearList()
                }

                DateEdit {
                    id: deFrom
                    objectName: "deFrom"
                    height: parent.height
                    ctrlScaleFactor: win.scale_factor
                    highDate: deTo
                    onSelectedDateChanged: if (completed) win.clearList()
                }

                DateEdit {
                    id: deTo
                    objectName: "deTo"
                    height: parent.height
                    ctrlScaleFactor: win.scale_factor
                    lowDate: deFrom
                    onSelectedDateChanged: if (completed) win.clearList()
                }

                Item {
                    width: 1
                    height: parent.height
                }
            }
        }

        Column {
            id: listArea
            width: parent.width
            height: itemContent.height - rectTopPanel.height - ctrlPanelItem.height
                    - 2 * itemContent.spacing

            Row {
                id: tvHeader
                objectName: "tvHeader"
                width: parent.width - 2
                spacing: 1

                LimitDialogListHeader {
                    id: rectDate
                    width: itemContent.colDate
                    text: qsTr("Date")
                }
                LimitDialogListHeader {
                    width: Math.max(0, parent.width - itemContent.colDate - itemContent.colLink
                                       - 2 * parent.spacing)
                    height: rectDate.height
                    text: qsTr("Amount")
                }
                LimitDialogListHeader {
                    width: itemContent.colLink
                    height: rectDate.height
                    text: qsTr("Invoice")
                }
            }

            ListView {
                id: list
                objectName: "list"
                width: parent.width
                height: parent.height - tvHeader.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                flickableDirection: Flickable.VerticalFlick
                highlightMoveDuration: 0
                currentIndex: -1
                model: tndata.p_Invoice
                ScrollBar.vertical: TnScrollBar {}

                delegate: Rectangle {
                    id: row

                    required property int index
                    required property string date_role
                    required property string price_role
                    required property string link_role

                    objectName: "invoiceRow" + index
                    width: win.width - 2
                    height: txtDateRow.implicitHeight
                    color: index === list.currentIndex ? TnStyle.listSelect
                                                       : (index % 2 === 0 ? "transparent" : TnStyle.listBack2)

                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            if (list.currentIndex !== row.index)
                                list.currentIndex = row.index
                        }
                    }

                    Row {
                        spacing: 1

                        TnCellText {
                            id: txtDateRow
                            objectName: "txtDateRow"
                            width: itemContent.colDate
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: itemContent.fontListSize
                            padding: itemContent.txtPadding
                            color: TnStyle.colorTextOrange
                            text: row.date_role
                        }
                        TnCellText {
                            objectName: "txtPriceRow"
                            width: Math.max(0, row.width - itemContent.colDate - itemContent.colLink - 2)
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            font.pixelSize: itemContent.fontListSize
                            padding: itemContent.txtPadding
                            color: TnStyle.colorTextOrange
                            text: row.price_role
                        }
                        Text {
                            id: txtLinkRow
                            objectName: "txtLinkRow"
                            // The address a click opens.
                            readonly property string link_val: tndata.invoiceUrl(row.index,
                                                                                 cbType.currentIdStr)
                            width: itemContent.colLink
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: itemContent.fontListSize
                            font.underline: true
                            padding: itemContent.txtPadding
                            color: TnStyle.colorTextOrange
                            text: qsTr("link")

                            MouseArea {
                                objectName: "linkArea"
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: win.openLink(row.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
