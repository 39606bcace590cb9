import QtQuick
import QtQuick.Window
import TnStyle 1.0
import ExchConnModel 1.0
import "../win"
import "../ctrl"

// The form of one trading connection, new (conn_id 0) or edited. Apply sends it to the
// backend and leaves the waiting to the Connections dialog. An edited connection's
// password and key are never read back: empty fields leave them as the backend keeps them.
TnBaseDialogWin {
    id: win

    property int conn_id: 0
    // The edited connection has a key stored (crypto): it cannot be changed.
    property bool hasStoredKey: false
    readonly property bool isEdit: conn_id !== 0
    readonly property bool isCrypto: dialog_code === "CRYPTO"
    readonly property bool isQuik: dialog_code === "QUIK"

    objectName: "NewConnectionDialog"
    title: qsTr("New Connection")
    captionText: qsTr("Setup")
    captionSize: 29
    captionSeparatorVisible: false
    closeBntVisible: true
    closeBntOnTop: true
    beginWidth: 400
    beginHeight: 320

    onBntCloseClick: win.hide()

    Component.onCompleted: captionText = tndata.connectionToString(dialog_code) + " " + qsTr("Setup")

    // Systems per kind: offered to everyone, then those of the test login.
    function systemsOf(kind) {
        switch (kind) {
        case "CRYPTO":
            return [[["Binance Spot", "BINS"], ["Binance USD Fut", "BINF"]],
                    [["Binance Test", "BINT"], ["Bybit", "BB"], ["Bybit Test", "BBT"]]]
        case "RT":
            return [[["Rithmic 01", "RT01"], ["Paper Trading", "PT"], ["Topstep", "TT"],
                     ["APEX", "APEX"], ["OneUp Trader", "MES"], ["TheTradingPit", "TTPC"]], []]
        case "TQ":
            return [[["Bank", "FB"], ["Broker", "ST"]], [["Test", "TEST"]]]
        case "IB":
            return [[["Live", "LV"]], [["Paper", "PT"]]]
        case "CQG":
            return [[["Live", "LV"]], [["Test", "TEST"]]]
        case "DCQG":
            return [[["AMP", "AMP"]], []]
        case "QUIK":
            return [[["Live", "LV"]], []]
        }
        return [[], []]
    }

    ListModel {
        id: modelSystem
    }

    ListModel {
        id: modelState
        ListElement { rname: "On"; rid: 1 }
        ListElement { rname: "Off"; rid: 0 }
    }

    contentRect: FocusScope {
        id: page
        focus: true

        readonly property real labelGap: Math.trunc(5 * win.scale_factor)
        readonly property real fieldFont: Math.trunc(21 * win.scale_factor)
        readonly property real labelFont: Math.trunc(16 * win.scale_factor)
        readonly property real rightGap: Math.trunc(10 * win.scale_factor)

        function rowOf(id) {
            const m = tndata.p_ExchConnList
            for (let r = 0; r < m.rowCount; ++r) {
                if (m.data(m.index(r, 0), ExchConnModel.IdRole) === id)
                    return r
            }
            return -1
        }

        function applyClick() {
            txtError.visible = false
            const login = txtLogin.text.trim()
            const pwd = txtPwd.text.trim()
            const key = win.isCrypto ? txtKey.text.trim() : ""
            if (!win.isQuik) {
                // An edit keeps the stored password and key when their fields stay empty.
                const needPwd = !win.isEdit
                const needKey = win.isCrypto && !(win.isEdit && win.hasStoredKey)
                if ((needPwd && pwd === "") || login === "" || cbSystem.currentIndex === -1
                        || (needKey && key === "")) {
                    txtError.visible = true
                    return
                }
            }
            const parentWin = win.win_parent
            const state = cbState.currentId
            tndata.connectionSetup(win.conn_id, win.dialog_code, cbSystem.currentIdStr,
                                   win.isQuik ? "" : login, win.isQuik ? "" : pwd, key, state)
            win.bntCloseClick()
            if (parentWin && typeof parentWin.dialogNewConn === "function")
                parentWin.dialogNewConn(state, win.dialog_code)
        }

        Component.onCompleted: {
            const systems = win.systemsOf(win.dialog_code)
            let list = systems[0]
            if (tndata.isTestLogin())
                list = list.concat(systems[1])
            for (let i = 0; i < list.length; ++i)
                modelSystem.append({ rname: list[i][0], rid: list[i][1] })

            const rowH = cbSystem.contentHeight
            if (win.isCrypto) {
                cptUsername.text = qsTr("Name")
                cptPwd.text = qsTr("Secret Key")
                txtLogin.maximumLength = 40
            } else {
                itemKey.visible = false
                win.beginHeight = win.beginHeight - rowH / win.scale_factor
            }
            if (win.isQuik) {
                itemLogin.visible = false
                itemPwd.visible = false
                win.beginHeight = win.beginHeight - 2 * rowH / win.scale_factor
                cbSystem.setValStr("LV")
            }
            if (!win.isEdit) {
                cbState.setVal(1)
                if (win.dialog_code === "CQG" || win.dialog_code === "IB")
                    cbSystem.setValStr("LV")
                else if (win.dialog_code === "DCQG")
                    cbSystem.setValStr("AMP")
            } else {
                const r = rowOf(win.conn_id)
                if (r < 0) {
                    Qt.callLater(win.bntCloseClick)
                    return
                }
                const m = tndata.p_ExchConnList
                const at = function (role) { return m.data(m.index(r, 0), role) }
                cbSystem.setValStr(at(ExchConnModel.TypeRole))
                cbSystem.readOnly = true
                cbState.setVal(at(ExchConnModel.ActiveRole) ? 1 : 0)
                txtLogin.text = tndata.connectionLoginName(win.dialog_code, at(ExchConnModel.LoginRole))
                txtLogin.readOnly = true
                txtPwd.placeholderText = qsTr("unchanged")
                if (win.isCrypto && at(ExchConnModel.Key1Role)) {
                    win.hasStoredKey = true
                    txtKey.readOnly = true
                    txtKey.placeholderText = qsTr("stored")
                }
            }
            win.beginSizeProc()
            cbSystem.forceActiveFocus()
        }

        Shortcut {
            sequence: "Ctrl+Return"
            onActivated: page.applyClick()
        }

        Rectangle {
            id: frame
            anchors.fill: parent
            anchors.leftMargin: win.contentTop
            anchors.rightMargin: win.contentTop
            anchors.bottomMargin: win.contentTop
            color: "transparent"
            border.width: 1
            border.color: "gray"

            Column {
                id: rows
                y: Math.trunc(10 * win.scale_factor)
                width: parent.width
                spacing: 1

                Item {
                    width: rows.width
                    height: cbSystem.contentHeight
                    Text {
                        textFormat: Text.PlainText
                        text: qsTr("System")
                        anchors.right: cbSystem.left
                        anchors.rightMargin: page.labelGap
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        color: TnStyle.colorTextOrange
                        font.pixelSize: page.labelFont
                    }
                    TnComboBox {
                        id: cbSystem
                        objectName: "cbSystem"
                        anchors.right: parent.right
                        anchors.rightMargin: page.rightGap
                        width: Math.trunc(210 * win.scale_factor)
                        focus: true
                        isStringId: true
                        isQmlModel: true
                        autoScale: true
                        fontListSize: 21
                        model: modelSystem
                    }
                }
                Item {
                    id: itemLogin
                    width: rows.width
                    height: cbSystem.contentHeight
                    Text {
                        id: cptUsername
                        objectName: "cptUsername"
                        textFormat: Text.PlainText
                        text: qsTr("Username")
                        anchors.right: txtLogin.left
                        anchors.rightMargin: page.labelGap
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        color: TnStyle.colorTextOrange
                        font.pixelSize: page.labelFont
                    }
                    TnTextField {
                        id: txtLogin
                        objectName: "txtLogin"
                        anchors.right: parent.right
                        anchors.rightMargin: page.rightGap
                        anchors.verticalCenter: parent.verticalCenter
                        width: cbSystem.width
                        height: parent.height
                        font.pixelSize: page.fieldFont
                        maximumLength: 1000
                    }
                }
                Item {
                    id: itemKey
                    width: rows.width
                    height: cbSystem.contentHeight
                    Text {
                        textFormat: Text.PlainText
                        text: qsTr("Key")
                        anchors.right: txtKey.left
                        anchors.rightMargin: page.labelGap
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        color: TnStyle.colorTextOrange
                        font.pixelSize: page.labelFont
                    }
                    TnTextField {
                        id: txtKey
                        objectName: "txtKey"
                        anchors.right: parent.right
                        anchors.rightMargin: page.rightGap
                        anchors.verticalCenter: parent.verticalCenter
                        width: cbSystem.width
                        height: parent.height
                        font.pixelSize: page.fieldFont
                        maximumLength: 1000
                        clip: true
                    }
                }
                Item {
                    id: itemPwd
                    width: rows.width
                    height: cbSystem.contentHeight
                    Text {
                        id: cptPwd
                        objectName: "cptPwd"
                        textFormat: Text.PlainText
                        text: qsTr("Password")
                        anchors.right: txtPwd.left
                        anchors.rightMargin: page.labelGap
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        color: TnStyle.colorTextOrange
                        font.pixelSize: page.labelFont
                    }
                    TnTextField {
                        id: txtPwd
                        objectName: "txtPwd"
                        anchors.right: parent.right
                        anchors.rightMargin: page.rightGap
                        anchors.verticalCenter: parent.verticalCenter
                        width: cbSystem.width
                        height: parent.height
                        font.pixelSize: page.fieldFont
                        maximumLength: 1000
                        clip: true
                        echoMode: TextInput.Password
                    }
                }
                Item {
                    width: rows.width
                    height: cbSystem.contentHeight
                    Text {
                        textFormat: Text.PlainText
                        text: qsTr("State")
                        anchors.right: cbState.left
                        anchors.rightMargin: page.labelGap
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        color: TnStyle.colorTextOrange
                        font.pixelSize: page.labelFont
                    }
                    TnComboBox {
                        id: cbState
                        objectName: "cbState"
                        x: cbSystem.x
                        width: Math.trunc(90 * win.scale_factor)
                        isQmlModel: true
                        autoScale: true
                        fontListSize: 21
                        model: modelState
                    }
                }
                Item {
                    width: rows.width
                    height: txtError.implicitHeight
                    Text {
                        id: txtError
                        objectName: "txtError"
                        textFormat: Text.PlainText
                        x: cbSystem.x
                        visible: false
                        text: qsTr("Please enter all fields")
                        color: "red"
                        font.pixelSize: Math.trunc(14 * win.scale_factor)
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
                onClicked: page.applyClick()
            }
        }
    }
}
