import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TnStyle 1.0
import "../win"
import "../ctrl"

// The user's trading fees per symbol: the list is the trading engine's p_SymbolFee; the
// editors are copied from a clicked row and stored for the chosen symbol by Add/Edit.
TnBaseDialogWin {
    id: win

    property var listView: null
    property var symbolBox: null
    property var typeBox: null
    property var feeField: null
    // The symbol selector sizes its field by this, as in the module windows.
    readonly property real scale_factor_ctrl_panel: scale_factor

    objectName: "SymbolFeeDialog"
    title: qsTr("Trading Fee")
    captionText: qsTr("trading fee")
    closeBntVisible: true
    captionSeparatorVisible: false
    beginWidth: 420
    beginHeight: 500
    width: beginWidth
    height: beginHeight

    onBntCloseClick: win.hide()

    function typeLetter(feeType) {
        return feeType === 1 ? "F" : "%"
    }

    function rowClick(row, symId, feeType, feeText) {
        if (!listView || row < 0 || row === listView.currentIndex)
            return
        listView.currentIndex = row
        listView.update()
        symbolBox.setVal(symId)
        // A symbol the program does not know has no name to show; the selector holds its
        // id all the same, so Add/Edit and Delete act on this row, not the symbol before.
        if (symbolBox.currentId !== symId) {
            symbolBox.setVal(0)
            symbolBox.currentId = symId
        }
        typeBox.setVal(feeType)
        feeField.text = feeText
    }

    function applyClick() {
        if (!listView)
            return
        listView.currentIndex = tntrading.symbolFeeEdit(symbolBox.currentId, typeBox.currentId,
                                                        feeField.text)
    }

    function deleteClick() {
        if (!listView)
            return
        tntrading.symbolFeeDel(symbolBox.currentId)
        listView.currentIndex = -1
    }

    ListModel {
        id: modelType
        ListElement { rname: "Fixed"; rid: 1 }
        ListElement { rname: "%"; rid: 2 }
    }

    contentRect: Column {
        id: itemContent

        readonly property real baseMargin: 5 * win.scale_factor
        readonly property real fontListSize: Math.trunc(16 * win.scale_factor)
        readonly property real txtPadding: 2 * win.scale_factor
        readonly property color headerFont: "white"
        readonly property real colFee: 110 * win.scale_factor
        readonly property real colType: 70 * win.scale_factor

        spacing: 1

        Component.onCompleted: {
            win.listView = list
            win.symbolBox = symSelect
            win.typeBox = cbType
            win.feeField = fieldFee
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
                id: btnDelete
                objectName: "btnDelete"
                anchors.left: parent.left
                height: parent.height
                baseWidth: 100
                alwaysScale: true
                rightBorder: true
                btnText: qsTr("Delete")
                visible: list.currentIndex >= 0
                onClicked: win.deleteClick()
            }

            TnBtnRed {
                id: btnApply
                objectName: "btnApply"
                anchors.right: parent.right
                height: parent.height
                baseWidth: 110
                alwaysScale: true
                leftBorder: true
                btnText: qsTr("Add/Edit")
                onClicked: win.applyClick()
            }
        }

        Item {
            id: ctrlPanelItem
            objectName: "ctrlPanelItem"
            x: itemContent.baseMargin
            width: parent.width - 2 * itemContent.baseMargin
            height: symSelect.contentHeight + 4 * win.scale_factor

            Row {
                anchors.fill: parent
                anchors.topMargin: 2 * win.scale_factor
                anchors.bottomMargin: 2 * win.scale_factor
                spacing: itemContent.baseMargin

                TnSymSelect {
                    id: symSelect
                    objectName: "symSelect"
                    width: baseWidth * win.scale_factor
                    height: parent.height
                    fontTxtSize: baseFontSize * win.scale_factor
                    allowIndex: false
                    accIdFilter: 0
                }

                TnComboBox {
                    id: cbType
                    objectName: "cbType"
                    width: 100 * win.scale_factor
                    height: parent.height
                    autoScale: true
                    isStringId: false
                    isQmlModel: true
                    model: modelType
                    currentIndex: 0
                    toolTipText: qsTr("Fee Type")
                }

                TnDoubleField {
                    id: fieldFee
                    objectName: "fieldFee"
                    width: parent.width - symSelect.width - cbType.width - 2 * parent.spacing
                    height: parent.height
                    fontTxtSize: Math.trunc(baseFontSize * win.scale_factor)
                    toolTipText: qsTr("Fee per Side")
                    from: 0
                    to: 1000000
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
                    id: hdrSymbol
                    width: parent.width - itemContent.colFee - itemContent.colType
                           - 2 * parent.spacing
                    text: qsTr("Symbol")
                }
                LimitDialogListHeader {
                    width: itemContent.colFee
                    height: hdrSymbol.height
                    text: qsTr("Fee")
                }
                LimitDialogListHeader {
                    width: itemContent.colType
                    height: hdrSymbol.height
                    text: qsTr("Type")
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
                model: tntrading.p_SymbolFee
                ScrollBar.vertical: TnScrollBar {}

                delegate: Rectangle {
                    id: row

                    required property int index
                    required property string display
                    required property int id_role
                    required property int fee_type_role
                    required property string fee_str_role

                    objectName: "feeRow" + index
                    width: win.width - 2
                    height: txtSymRow.implicitHeight
                    color: index === list.currentIndex ? TnStyle.listSelect
                                                       : (index % 2 === 0 ? "transparent" : TnStyle.listBack2)

                    MouseArea {
                        anchors.fill: parent
                        onClicked: win.rowClick(row.index, row.id_role, row.fee_type_role,
                                                row.fee_str_role)
                    }

                    Row {
                        spacing: 1

                        TnCellText {
                            id: txtSymRow
                            objectName: "txtSymRow"
                            width: row.width - itemContent.colFee - itemContent.colType - 2
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            font.pixelSize: itemContent.fontListSize
                            padding: itemContent.txtPadding
                            color: TnStyle.colorTextOrange
                            // An instrument the list does not know yet still names its row.
                            text: row.display !== "" ? row.display : qsTr("Unknown (id %1)").arg(row.id_role)
                        }
                        TnCellText {
                            objectName: "txtFeeRow"
                            width: itemContent.colFee
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            font.pixelSize: itemContent.fontListSize
                            padding: itemContent.txtPadding
                            color: TnStyle.colorTextOrange
                            text: row.fee_str_role
                        }
                        TnCellText {
                            objectName: "txtTypeRow"
                            width: itemContent.colType
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: itemContent.fontListSize
                            padding: itemContent.txtPadding
                            color: TnStyle.colorTextOrange
                            text: win.typeLetter(row.fee_type_role)
                        }
                    }
                }
            }
        }
    }
}
