import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TnStyle 1.0
import "../win"
import "../ctrl"

// The copy-trading slaves of the opening chart's account on the chart's symbol: the list
// is the chart's slave model; Add/Edit and Delete go through the chart controller.
TnBaseDialogWin {
    id: win

    property var listView: null
    property var accountBox: null
    property var stateEdit: null
    property var sizeField: null

    objectName: "SlaveAccountsDialog"
    title: qsTr("Slave Accounts")
    captionText: qsTr("slave accounts")
    closeBntVisible: true
    captionSeparatorVisible: false
    beginWidth: 380
    beginHeight: 500
    width: beginWidth
    height: beginHeight

    onBntCloseClick: win.hide()

    function ctrl() {
        return win_parent ? win_parent.winCtrl : null
    }

    // The multiplier as the system's number format reads it; NaN when it is no number.
    function multiplier(text) {
        if (text.trim() === "")
            return NaN
        try {
            return Number.fromLocaleString(Qt.locale(), text)
        } catch (e) {
            return NaN
        }
    }

    function rowOfAccount(accId) {
        const m = listView ? listView.model : null
        if (!m)
            return -1
        for (let r = 0; r < m.rowCount; ++r) {
            if (m.data(m.index(r, 0), 0) === accId)
                return r
        }
        return -1
    }

    function rowClick(row, accId, state, coeffText) {
        if (!listView || row < 0 || row === listView.currentIndex)
            return
        listView.currentIndex = row
        listView.update()
        accountBox.setVal(accId)
        stateEdit.isEnabled = state !== 0
        sizeField.text = coeffText
    }

    function applyClick() {
        const c = ctrl()
        if (!c || !accountBox || accountBox.currentIndex < 0)
            return
        const text = sizeField.text
        if (multiplier(text) <= 0) {
            infoDialogShow(qsTr("Size Multiplier must be greater than 0"))
            return
        }
        const accId = accountBox.currentId
        // The controller reads the text itself and rebuilds the list before it returns.
        c.setSlaveState(accId, stateEdit.isEnabled ? 1 : 0, text)
        const row = rowOfAccount(accId)
        if (row >= 0)
            listView.currentIndex = row
    }

    function deleteClick() {
        const c = ctrl()
        if (!c || !accountBox || accountBox.currentIndex < 0)
            return
        c.delSlaveAcc(accountBox.currentId)
        listView.currentIndex = -1
    }

    contentRect: Column {
        id: itemContent

        readonly property real baseMargin: 5 * win.scale_factor
        readonly property real fontListSize: Math.trunc(16 * win.scale_factor)
        readonly property real txtPadding: 2 * win.scale_factor
        readonly property color headerFont: "white"
        readonly property real colState: 50 * win.scale_factor
        readonly property real colSize: 70 * win.scale_factor

        spacing: 1

        Component.onCompleted: {
            win.listView = list
            win.accountBox = cbAccount
            win.stateEdit = beState
            win.sizeField = fieldSize
            const c = win.ctrl()
            list.model = c ? c.p_MasterSlaveModel : null
            list.currentIndex = -1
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
            height: cbAccount.contentHeight + 4 * win.scale_factor

            Row {
                anchors.fill: parent
                anchors.topMargin: 2 * win.scale_factor
                anchors.bottomMargin: 2 * win.scale_factor
                spacing: itemContent.baseMargin

                TnComboBox {
                    id: cbAccount
                    objectName: "cbAccount"
                    width: 240 * win.scale_factor
                    height: parent.height
                    autoScale: true
                    isStringId: false
                    toolTipText: qsTr("Slave Account")
                    model: tntrading.p_SlaveAccount
                }

                TnBoolEdit {
                    id: beState
                    objectName: "beState"
                    height: parent.height
                    toolTipText: qsTr("State")
                    isEnabled: true
                }

                TnDoubleField {
                    id: fieldSize
                    objectName: "fieldSize"
                    width: parent.width - cbAccount.width - beState.width - 2 * parent.spacing
                    height: parent.height
                    fontTxtSize: Math.trunc(21 * win.scale_factor)
                    horizontalAlignment: TextInput.AlignRight
                    toolTipText: qsTr("Size Multiplier")
                    from: 0
                    to: 10000
                    decimals: 6
                    maximumLength: 10
                    text: "1"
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
                    id: hdrAccount
                    width: parent.width - itemContent.colState - itemContent.colSize
                           - 2 * parent.spacing
                    text: qsTr("Account")
                }
                LimitDialogListHeader {
                    width: itemContent.colState
                    height: hdrAccount.height
                    text: qsTr("State")
                }
                LimitDialogListHeader {
                    width: itemContent.colSize
                    height: hdrAccount.height
                    text: qsTr("Size")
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
                ScrollBar.vertical: TnScrollBar {}

                delegate: Rectangle {
                    id: row

                    required property int index
                    required property int acc_id_role
                    required property string acc_name_role
                    required property int state_role
                    required property string coeff_str_role

                    objectName: "slaveRow" + index
                    width: ListView.view.width - 2
                    height: txtAccount.implicitHeight
                    color: index === list.currentIndex ? TnStyle.listSelect
                                                       : (index % 2 === 0 ? "transparent" : TnStyle.listBack2)

                    MouseArea {
                        anchors.fill: parent
                        onClicked: win.rowClick(row.index, row.acc_id_role, row.state_role,
                                                row.coeff_str_role)
                    }

                    Row {
                        spacing: 1

                        TnCellText {
                            id: txtAccount
                            objectName: "txtAccount"
                            width: row.width - itemContent.colState - itemContent.colSize - 2
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            font.pixelSize: itemContent.fontListSize
                            padding: itemContent.txtPadding
                            color: TnStyle.colorTextOrange
                            text: row.acc_name_role
                        }
                        TnCellText {
                            objectName: "txtState"
                            width: itemContent.colState
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            font.pixelSize: itemContent.fontListSize
                            padding: itemContent.txtPadding
                            color: TnStyle.colorTextOrange
                            text: row.state_role === 1 ? qsTr("On") : qsTr("Off")
                        }
                        TnCellText {
                            objectName: "txtSize"
                            width: itemContent.colSize
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: itemContent.fontListSize
                            padding: itemContent.txtPadding
                            color: TnStyle.colorTextOrange
                            text: row.coeff_str_role + "x"
                        }
                    }
                }
            }
        }
    }
}
