import QtQuick
import QtQuick.Window
import TnStyle 1.0
import PosCtrlModelTypes 1.0
import "../win"
import "../ctrl"

// Public flags, alias and copy-trading role of the Position Control window's chosen account.
TnBaseDialogWin {
    id: win

    property var itemContentObj: null

    function ctrlObj() {
        return win_parent ? win_parent.winCtrl : null
    }

    // The list's id; a list showing no choice keeps the stored value.
    function listValue(combo, stored) {
        return combo.currentIndex >= 0 ? combo.currentId : stored
    }

    function applyClick() {
        const c = itemContentObj
        if (!c)
            return
        // The field shows a long stored alias cut: left alone, the stored one stays.
        const shown = c.accAlias.substring(0, c.aliasField.maximumLength)
        const alias = c.aliasField.text === shown ? c.accAlias : c.aliasField.text.trim()
        const pub = listValue(c.publicCombo, c.is_public)
        const pubTrades = listValue(c.publicTradesCombo, c.is_public_trades)
        const rights = listValue(c.rightsCombo, c.rights)
        const aliasChanged = alias !== c.accAlias
        if (!aliasChanged && pub === c.is_public && pubTrades === c.is_public_trades
                && rights === c.rights) {
            win.bntCloseClick()
            return
        }
        if (aliasChanged && alias.length > 0 && (alias.length < 3 || alias.length > 15)) {
            infoDialogShow(qsTr("The Alias is too short. Please enter between 3 and 15 characters."))
            return
        }
        const ctrl = ctrlObj()
        if (ctrl)
            ctrl.accountEdit(c.accId, pub, pubTrades, rights, alias)
        win.bntCloseClick()
    }

    title: qsTr("Edit Account")
    captionText: qsTr("EDIT ACCOUNT")
    captionSize: 29
    closeBntVisible: true
    closeBntOnTop: true
    captionSeparatorVisible: false
    beginWidth: 350
    beginHeight: 340
    width: beginWidth * scale_factor
    height: beginHeight * scale_factor

    onBntCloseClick: win.hide()

    Shortcut {
        sequence: "Ctrl+Return"
        onActivated: win.applyClick()
    }

    contentRect: FocusScope {
        id: itemContent

        readonly property real sf: win.scale_factor
        property int accId: 0
        property int is_public: 0
        property int is_public_trades: 0
        property string accAlias: ""
        property int rights: 0
        property alias aliasField: txtAlias
        property alias publicCombo: cbPublic
        property alias publicTradesCombo: cbPublicTrades
        property alias rightsCombo: cbRights

        focus: true

        Component.onCompleted: {
            win.itemContentObj = itemContent
            const c = win.ctrlObj()
            if (!c)
                return
            accId = win.win_parent.accIdFilter
            const m = c.p_DataAcc
            const n = m.rowCount()
            const text = (r, col) => m.data(m.index(r, col), PosCtrlModelTypes.RoleDisplay)
            const value = (r, role) => m.data(m.index(r, 0), role)
            for (let r = 0; r < n; ++r) {
                if (value(r, PosCtrlModelTypes.RoleAccId) !== accId)
                    continue
                txtAcc.text = text(r, PosCtrlModelTypes.AccNameRole) + " "
                        + text(r, PosCtrlModelTypes.AccTypeRole)
                is_public = value(r, PosCtrlModelTypes.RoleAccPublic)
                cbPublic.setVal(is_public)
                is_public_trades = value(r, PosCtrlModelTypes.RoleAccPubTrades)
                cbPublicTrades.setVal(is_public_trades)
                accAlias = text(r, PosCtrlModelTypes.AccAliasRole)
                txtAlias.text = accAlias
                rights = value(r, PosCtrlModelTypes.RoleAccRights)
                cbRights.setVal(rights)
                break
            }
            txtAlias.forceActiveFocus()
        }
        Component.onDestruction: win.itemContentObj = null

        ListModel {
            id: modelRights
            ListElement { rname: "-"; rid: 0 }
            ListElement { rname: qsTr("Master"); rid: 1 }
            ListElement { rname: qsTr("Slave"); rid: -1 }
        }
        ListModel {
            id: modelState
            ListElement { rname: qsTr("Yes"); rid: 1 }
            ListElement { rname: qsTr("No"); rid: 0 }
        }

        Rectangle {
            id: rectList
            anchors.fill: parent
            anchors.leftMargin: win.contentTop
            anchors.rightMargin: win.contentTop
            anchors.bottomMargin: win.contentTop
            color: "transparent"
            border.width: 1
            border.color: "gray"

            Column {
                id: rows
                anchors.fill: parent
                spacing: 10 * itemContent.sf

                Rectangle {
                    x: 1
                    width: parent.width - 2
                    height: txtAcc.implicitHeight
                    gradient: Gradient {
                        GradientStop { position: 0.0; color: TnStyle.listHearderBack1 }
                        GradientStop { position: 1.0; color: TnStyle.listHearderBack2 }
                    }
                    Text {
                        id: txtAcc
                        objectName: "txtAcc"
                        textFormat: Text.PlainText
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        color: "white"
                        font.pixelSize: Math.trunc(22 * itemContent.sf)
                    }
                }

                Item {
                    width: rows.width
                    height: cbPublic.contentHeight
                    Text {
                        anchors.right: cbPublic.left
                        anchors.rightMargin: 5 * itemContent.sf
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        text: qsTr("Public")
                        color: TnStyle.colorTextOrange
                        font.pixelSize: Math.trunc(16 * itemContent.sf)
                    }
                    TnComboBox {
                        id: cbPublic
                        objectName: "cbPublic"
                        anchors.right: parent.right
                        anchors.rightMargin: 10 * itemContent.sf
                        width: 140 * itemContent.sf
                        model: modelState
                        isQmlModel: true
                        autoScale: true
                        fontListSize: 21
                    }
                }

                Item {
                    width: rows.width
                    height: cbPublicTrades.contentHeight
                    Text {
                        anchors.right: cbPublicTrades.left
                        anchors.rightMargin: 5 * itemContent.sf
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        text: qsTr("Public Trades")
                        color: TnStyle.colorTextOrange
                        font.pixelSize: Math.trunc(16 * itemContent.sf)
                    }
                    TnComboBox {
                        id: cbPublicTrades
                        objectName: "cbPublicTrades"
                        anchors.right: parent.right
                        anchors.rightMargin: 10 * itemContent.sf
                        width: cbPublic.width
                        model: modelState
                        isQmlModel: true
                        autoScale: true
                        fontListSize: 21
                    }
                }

                Item {
                    width: rows.width
                    height: cbPublic.contentHeight
                    Text {
                        anchors.right: txtAlias.left
                        anchors.rightMargin: 5 * itemContent.sf
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        text: qsTr("Alias")
                        color: TnStyle.colorTextOrange
                        font.pixelSize: Math.trunc(16 * itemContent.sf)
                    }
                    TnTextField {
                        id: txtAlias
                        objectName: "txtAlias"
                        anchors.right: parent.right
                        anchors.rightMargin: 10 * itemContent.sf
                        width: cbPublic.width
                        height: parent.height
                        clip: true
                        maximumLength: 15
                        font.pixelSize: Math.trunc(21 * itemContent.sf)
                    }
                }

                Item {
                    width: rows.width
                    height: cbPublic.contentHeight
                    Text {
                        anchors.right: cbRights.left
                        anchors.rightMargin: 5 * itemContent.sf
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        text: qsTr("Role")
                        color: TnStyle.colorTextOrange
                        font.pixelSize: Math.trunc(16 * itemContent.sf)
                    }
                    TnComboBox {
                        id: cbRights
                        objectName: "cbRights"
                        anchors.right: parent.right
                        anchors.rightMargin: 10 * itemContent.sf
                        width: cbPublic.width
                        model: modelRights
                        isQmlModel: true
                        autoScale: true
                        fontListSize: 21
                    }
                }
            }

            TnBtnBlue {
                id: bApply
                objectName: "bApply"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 1
                topBorder: true
                borderColor: "gray"
                text: qsTr("Apply")
                onClicked: win.applyClick()
            }
        }
    }
}
