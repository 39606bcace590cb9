import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TnStyle 1.0
import ExchConnModel 1.0
import "../win"
import "../ctrl"

// The user's trading connections. Every change is a request to the backend through the
// hub; the list itself is the hub's, and the dialog waits under its overlay for the answer.
TnBaseDialogWin {
    id: win

    // The connection Reconnect, Delete or Change Password acts on.
    property int connId: 0
    // What the wait is for: "-" password, "del", "reconn", "off", "on".
    property string lastAction: "-"
    property var listView: null
    property alias waitTimer: timerWait
    property alias busy: busyInd

    readonly property string noAnswerText: qsTr("No answer from the server. Please check the connection list later.")

    objectName: "ConnectionDialog"
    title: qsTr("Connections")
    captionText: qsTr("CONNECTIONS")
    captionSize: 29
    captionSeparatorVisible: false
    closeBntVisible: true
    closeBntOnTop: true
    beginWidth: 750
    beginHeight: 350

    onBntCloseClick: win.hide()

    function model() {
        return tndata.p_ExchConnList
    }

    function validRow(row) {
        return row >= 0 && row < model().rowCount
    }

    function selectedRow() {
        return listView ? listView.currentIndex : -1
    }

    function rowValue(row, role) {
        return model().data(model().index(row, 0), role)
    }

    function startWait(ms) {
        timerWait.interval = ms
        timerWait.restart()
        busyInd.startView()
    }

    function endWait() {
        timerWait.stop()
        busyInd.stopView()
    }

    // A message from the backend or the hub: never markup.
    function showInfo(text, caption) {
        createChildWin("../dialog/InfoDialog.qml", {
            msgText: text,
            captionText: caption,
            win_parent: win,
            plainTextOnly: true
        })
    }

    function newConnDialogShow(conn_type, conn_id) {
        if (conn_id === undefined)
            conn_id = 0
        if (conn_id === 0) {
            const limit = tndata.isAllowNewConn(conn_type)
            if (limit > 0) {
                infoDialogShow(qsTr("Number of connections limit is") + " " + limit)
                return null
            }
        }
        return createChildWin("qrc:/qml/dialog/NewConnectionDialog.qml", {
            win_parent: win,
            dialog_code: conn_type,
            conn_id: conn_id
        })
    }

    function dialogChangePassword(pConnId) {
        return createChildWin("../dialog/ChangePwdDialog.qml", { win_parent: win, connId: pConnId })
    }

    function dialogChangePwdResult(pRes) {
        if (!pRes)
            return
        lastAction = "-"
        startWait(3000)
    }

    function dialogNewConn(pState, pType) {
        let ms = 15000
        if (pState === 0) {
            lastAction = "off"
        } else {
            lastAction = "on"
            if (pType === "IB")
                ms = 30000
        }
        startWait(ms)
    }

    function editClick() {
        const row = selectedRow()
        if (!validRow(row))
            return
        newConnDialogShow(rowValue(row, ExchConnModel.CodeRole), rowValue(row, ExchConnModel.IdRole))
    }

    function rowText(row) {
        const code = rowValue(row, ExchConnModel.CodeRole)
        return code + " " + tndata.connectionLoginName(code, rowValue(row, ExchConnModel.LoginRole))
    }

    function askAbout(dialogCode, text) {
        const dlg = questionDialogShow(dialogCode, text, qsTr("confirmation"), false)
        // The login is the user's own text: never markup.
        if (dlg)
            dlg.plainTextOnly = true
    }

    function reconnectClick() {
        const row = selectedRow()
        if (!validRow(row))
            return
        connId = rowValue(row, ExchConnModel.IdRole)
        askAbout("Reconnect", qsTr("Are you sure you want to reconnect") + " " + rowText(row) + "? "
                 + qsTr("This may take a minute."))
    }

    function deleteClick() {
        const row = selectedRow()
        if (!validRow(row))
            return
        connId = rowValue(row, ExchConnModel.IdRole)
        askAbout("delConnection", qsTr("Are you sure you want to delete connection") + " "
                 + rowText(row) + "?")
    }

    function changePasswordClick() {
        const row = selectedRow()
        if (!validRow(row))
            return
        connId = rowValue(row, ExchConnModel.IdRole)
        dialogChangePassword(connId)
    }

    onQuestionDialogResult: function (dialog_code, res) {
        if (!res)
            return
        if (dialog_code === "delConnection") {
            lastAction = "del"
            tndata.deleteGate(connId)
        } else if (dialog_code === "Reconnect") {
            lastAction = "reconn"
            tndata.reconnectGate(connId)
        } else {
            return
        }
        startWait(10000)
    }

    Timer {
        id: timerWait
        objectName: "timerWait"
        interval: 3000
        repeat: false
        running: false
        // Unanswered: the request may still be worked on, so say so rather than look done.
        onTriggered: {
            timerWait.stop()
            busyInd.stopView()
            win.showInfo(win.noAnswerText, qsTr("WARNING"))
        }
    }

    Connections {
        target: tndata.p_qmlType
        function onSetupGateRep(res) {
            if (res !== 1 || win.lastAction === "-")
                win.endWait()
            if (res === -1)
                win.showInfo(qsTr("Username already in use."), qsTr("FATAL"))
            else if (res !== 1)
                win.showInfo(qsTr("Unknown error. Please try again."), qsTr("FATAL"))
        }
        function onRithmicAlert(msg) {
            win.endWait()
            if (msg !== "ok")
                win.showInfo(msg, qsTr("FATAL"))
        }
    }

    Connections {
        target: tndata.p_ExchConnList
        function onRowCountChanged() {
            if (win.listView)
                win.listView.currentIndex = -1
            if (win.lastAction !== "on")
                win.endWait()
        }
    }

    TnBusyInd {
        id: busyInd
        objectName: "busyInd"
        anchors.fill: parent
        z: 1000
    }

    contentRect: FocusScope {
        id: page
        focus: true

        readonly property real fontSize: Math.trunc(16 * win.scale_factor)
        readonly property real txtPadding: 2 * win.scale_factor
        readonly property var cellWidths: [140, -1, 210, 70, 100]

        Component.onCompleted: win.listView = list

        // Row buttons by the selected row's kind and link state.
        function selectionRule() {
            const row = list.currentIndex
            if (!win.validRow(row)) {
                btnEdit.visible = false
                btnReconnect.visible = false
                btnChangePassword.visible = false
                btnRemove.visible = false
                return
            }
            btnEdit.visible = true
            btnRemove.visible = true
            const code = win.rowValue(row, ExchConnModel.CodeRole)
            const connected = !!win.rowValue(row, ExchConnModel.StateRole)
            btnReconnect.visible = connected && ["CQG", "RT", "TQ", "CRYPTO"].indexOf(code) >= 0
            btnChangePassword.visible = connected && ["QUIK", "CRYPTO", "IB"].indexOf(code) < 0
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

                Row {
                    anchors.fill: parent
                    spacing: 0

                    TnBtnRed {
                        id: btnNew
                        objectName: "btnNew"
                        height: parent.height
                        baseWidth: 85
                        alwaysScale: true
                        rightBorder: true
                        btnText: qsTr("New")
                        txtCheckedColor: TnStyle.menuBtnTxtCheckedColor
                        backCheckedColor: TnStyle.menuBtnBackCheckedColor
                        backCheckedColorTo: TnStyle.menuBtnBackCheckedColorTo
                        onClicked: {
                            isChecked = true
                            menuConn.popup(btnNew, 0, btnNew.height)
                        }
                    }
                    TnBtnRed {
                        id: btnEdit
                        objectName: "btnEdit"
                        height: parent.height
                        baseWidth: 90
                        alwaysScale: true
                        rightBorder: true
                        visible: false
                        btnText: qsTr("Edit")
                        onClicked: win.editClick()
                    }
                    TnBtnRed {
                        id: btnReconnect
                        objectName: "btnReconnect"
                        height: parent.height
                        baseWidth: 110
                        alwaysScale: true
                        rightBorder: true
                        visible: false
                        btnText: qsTr("Reconnect")
                        onClicked: win.reconnectClick()
                    }
                    TnBtnRed {
                        id: btnChangePassword
                        objectName: "btnChangePassword"
                        height: parent.height
                        baseWidth: 175
                        alwaysScale: true
                        rightBorder: true
                        visible: false
                        btnText: qsTr("Change Password")
                        onClicked: win.changePasswordClick()
                    }
                    Item {
                        height: parent.height
                        width: rectTopPanel.width - btnNew.width
                               - (btnEdit.visible ? btnEdit.width : 0)
                               - (btnReconnect.visible ? btnReconnect.width : 0)
                               - (btnChangePassword.visible ? btnChangePassword.width : 0)
                               - (btnRemove.visible ? btnRemove.width : 0)
                    }
                    TnBtnRed {
                        id: btnRemove
                        objectName: "btnRemove"
                        height: parent.height
                        baseWidth: 90
                        alwaysScale: true
                        leftBorder: true
                        visible: false
                        btnText: qsTr("Delete")
                        onClicked: win.deleteClick()
                    }
                }

                TnMenuAutoWidth {
                    id: menuConn
                    objectName: "menuConn"
                    onClosed: btnNew.isChecked = false
                    background: Rectangle { color: TnStyle.colorMenuBack }

                    TnMenuItem {
                        objectName: "menuCQG"
                        action: Action {
                            text: tndata.connectionToString("CQG")
                            enabled: tndata.p_connCQG
                            onTriggered: win.newConnDialogShow("CQG")
                        }
                    }
                    TnMenuItem {
                        objectName: "menuRT"
                        action: Action {
                            text: tndata.connectionToString("RT")
                            enabled: tndata.p_connCQG
                            onTriggered: win.newConnDialogShow("RT")
                        }
                    }
                    TnMenuItem {
                        objectName: "menuIB"
                        action: Action {
                            text: tndata.connectionToString("IB")
                            enabled: tndata.p_connIB
                            onTriggered: win.newConnDialogShow("IB")
                        }
                    }
                    TnMenuItem {
                        objectName: "menuCRYPTO"
                        action: Action {
                            text: tndata.connectionToString("CRYPTO")
                            enabled: tndata.p_connCrypto
                            onTriggered: win.newConnDialogShow("CRYPTO")
                        }
                    }
                    TnMenuItem {
                        objectName: "menuTQ"
                        action: Action {
                            text: tndata.connectionToString("TQ")
                            enabled: tndata.p_connMOEX
                            onTriggered: win.newConnDialogShow("TQ")
                        }
                    }
                    TnMenuItem {
                        objectName: "menuQUIK"
                        action: Action {
                            text: tndata.connectionToString("QUIK")
                            enabled: tndata.p_connMOEX && win.isWin
                            onTriggered: win.newConnDialogShow("QUIK")
                        }
                    }
                    TnMenuItem {
                        objectName: "menuDCQG"
                        action: Action {
                            text: tndata.connectionToString("DCQG")
                            enabled: tndata.p_connCQG
                            onTriggered: win.newConnDialogShow("DCQG")
                        }
                    }
                }
            }

            ListView {
                id: list
                objectName: "list"
                width: parent.width
                height: parent.height - rectTopPanel.height - 1
                clip: true
                model: tndata.p_ExchConnList
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds
                currentIndex: -1
                highlightFollowsCurrentItem: false
                headerPositioning: ListView.OverlayHeader
                onCurrentIndexChanged: page.selectionRule()

                ScrollBar.vertical: TnScrollBar {}

                header: Row {
                    id: header
                    objectName: "listHeader"
                    z: 2
                    width: list.width
                    spacing: 1
                    Repeater {
                        model: [qsTr("Type"), qsTr("Login"), qsTr("System"), qsTr("State"), qsTr("Connected")]
                        Rectangle {
                            required property int index
                            required property string modelData
                            width: page.cellWidths[index] > 0
                                   ? Math.trunc(page.cellWidths[index] * win.scale_factor)
                                   : list.width - 4 - Math.trunc((140 + 210 + 70 + 100) * win.scale_factor)
                            height: headText.height
                            gradient: Gradient {
                                GradientStop { position: 0.0; color: TnStyle.listHearderBack1 }
                                GradientStop { position: 1.0; color: TnStyle.listHearderBack2 }
                            }
                            Text {
                                id: headText
                                textFormat: Text.PlainText
                                width: parent.width
                                padding: page.txtPadding
                                horizontalAlignment: Text.AlignHCenter
                                font.pixelSize: page.fontSize
                                color: TnStyle.listHearderFont
                                text: modelData
                            }
                        }
                    }
                }

                delegate: Rectangle {
                    id: rowItem
                    required property int index
                    required property int id_role
                    required property string login_role
                    required property string code_role
                    required property string type_role
                    required property int active_role
                    required property int state_role

                    objectName: "connRow" + index
                    width: list.width
                    height: cellType.height
                    color: list.currentIndex === index ? TnStyle.listSelect
                                                       : (index % 2 === 0 ? "transparent" : TnStyle.listBack2)

                    Row {
                        spacing: 1
                        Text {
                            id: cellType
                            objectName: "cellType"
                            textFormat: Text.PlainText
                            width: Math.trunc(140 * win.scale_factor)
                            padding: page.txtPadding
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: page.fontSize
                            color: TnStyle.colorTextOrange
                            text: tndata.connectionToString(rowItem.code_role)
                        }
                        Text {
                            objectName: "cellLogin"
                            textFormat: Text.PlainText
                            width: list.width - 4 - Math.trunc((140 + 210 + 70 + 100) * win.scale_factor)
                            height: cellType.height
                            clip: true
                            padding: page.txtPadding
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: page.fontSize
                            color: TnStyle.colorTextOrange
                            text: tndata.connectionLoginName(rowItem.code_role, rowItem.login_role)
                        }
                        Text {
                            objectName: "cellSystem"
                            textFormat: Text.PlainText
                            width: Math.trunc(210 * win.scale_factor)
                            height: cellType.height
                            clip: true
                            padding: page.txtPadding
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: page.fontSize
                            color: TnStyle.colorTextOrange
                            text: tndata.connectionSystemName(rowItem.code_role, rowItem.type_role)
                        }
                        Text {
                            objectName: "cellState"
                            textFormat: Text.PlainText
                            width: Math.trunc(70 * win.scale_factor)
                            height: cellType.height
                            padding: page.txtPadding
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: page.fontSize
                            color: rowItem.active_role ? TnStyle.colorLime : "red"
                            text: rowItem.active_role ? qsTr("On") : qsTr("Off")
                        }
                        Text {
                            objectName: "cellConnected"
                            textFormat: Text.PlainText
                            width: Math.trunc(100 * win.scale_factor)
                            height: cellType.height
                            padding: page.txtPadding
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: page.fontSize
                            color: rowItem.state_role ? TnStyle.colorLime : "red"
                            text: rowItem.state_role ? qsTr("Yes") : qsTr("No")
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            list.currentIndex = rowItem.index
                            list.forceActiveFocus()
                        }
                        onDoubleClicked: {
                            list.currentIndex = rowItem.index
                            win.editClick()
                        }
                    }
                }
            }
        }
    }
}
