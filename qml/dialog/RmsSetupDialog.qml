import QtQuick
import QtQuick.Window
import TnStyle 1.0
import TnQmlType 1.0
import "../win"
import "../ctrl"

// Risk-control limits of the opening window's account, behind its optional lock password.
// The dialog never sees the password's hash: the trading engine checks a typed text.
TnBaseDialogWin {
    id: win

    readonly property string dialogCheckPwd: "check_pwd"
    readonly property string dialogSetPwd: "set_pwd"
    property int accId: 0
    property bool isLock: true
    property var itemContentObj: null

    function ctrlObj() {
        return win_parent ? win_parent.winCtrl : null
    }

    function setPwdClick() {
        if (isLock)
            return
        inputDialogShow(dialogSetPwd, "", qsTr("ENTER PASSWORD"), Qt.WindowModal, true)
    }

    function applyClick() {
        const c = itemContentObj
        if (!isLock && c && typeof tntrading !== "undefined") {
            const on = (sw) => sw.isEnabled ? 1 : 0
            tntrading.setupRms(accId, on(c.risk_ctrl), c.rc_day_lm.value, on(c.rc_day_tr_st),
                               c.rc_day_tr.value, on(c.rc_cash_instr_st), c.rc_cash_instr.value,
                               c.rc_unlock_time.value, on(c.rc_auto_close),
                               c.allowFee ? on(c.rc_fee) : 0, on(c.rc_up_limit),
                               on(c.rc_all_trade_st), c.rc_all_trade.value, ctrlObj())
        }
        win.hide()
    }

    title: qsTr("Risk Management")
    captionText: qsTr("RISK MANAGEMENT")
    captionSize: 29
    closeBntVisible: true
    closeBntOnTop: true
    captionSeparatorVisible: false
    beginWidth: 450
    beginHeight: 530
    width: beginWidth * scale_factor
    height: beginHeight * scale_factor

    onBntCloseClick: win.hide()

    onInputDialogResult: function (dialog_code, res, txt) {
        if (dialog_code === dialogCheckPwd) {
            if (res && txt !== "") {
                if (tntrading.checkRmsPwd(accId, txt))
                    isLock = false
                else
                    infoDialogShow(qsTr("Wrong password"), qsTr("WARNING"), qsTr("Close"), 5)
            } else {
                timerClose.start()
            }
        } else if (dialog_code === dialogSetPwd && res) {
            tntrading.setRmsPwd(accId, txt, ctrlObj())
        }
    }
    onInputDialogClosed: timerClose.start()

    Timer {
        id: timerCheckPwd
        interval: 10
        onTriggered: win.inputDialogShow(win.dialogCheckPwd, "", qsTr("ENTER PASSWORD"),
                                         Qt.WindowModal, true)
    }
    Timer {
        id: timerClose
        interval: 10
        onTriggered: win.hide()
    }

    Shortcut {
        sequence: "Ctrl+Return"
        onActivated: win.applyClick()
    }

    // Caption, on/off switch and limit field, laid out from the right edge.
    component LimitRow: Item {
        id: limitRow
        property real sf: 1
        property bool locked: true
        property real fieldWidth: 130
        property alias caption: cap.text
        property alias switchItem: sw
        property alias fieldItem: field
        property alias maxValue: field.to
        property string namePrefix: ""

        TnSpinBox {
            id: field
            objectName: limitRow.namePrefix + "Field"
            anchors.right: parent.right
            anchors.rightMargin: 10 * limitRow.sf
            width: limitRow.fieldWidth
            height: parent.height
            from: 0
            pixelSize: Math.trunc(21 * limitRow.sf)
            editable: !limitRow.locked
        }
        TnBoolEdit {
            id: sw
            objectName: limitRow.namePrefix + "Switch"
            anchors.right: field.left
            anchors.rightMargin: 1
            height: parent.height
            readOnly: limitRow.locked
        }
        CaptionText {
            id: cap
            sf: limitRow.sf
            anchors.left: parent.left
            anchors.right: sw.left
            height: parent.height
        }
    }

    component CaptionText: Text {
        property real sf: 1
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        rightPadding: 5
        color: TnStyle.colorTextOrange
        font.pixelSize: Math.trunc(16 * sf)
    }

    contentRect: FocusScope {
        id: content

        readonly property real sf: win.scale_factor
        readonly property real rowHeight: btnPwd.height
        readonly property real fieldWidth: Math.trunc(130 * sf)
        readonly property real wideWidth: fieldWidth + switchWidth + 1
        readonly property real switchWidth: Math.trunc(50 * sf)
        property alias risk_ctrl: row1.switchItem
        property alias rc_day_lm: row1.fieldItem
        property alias rc_all_trade_st: row2.switchItem
        property alias rc_all_trade: row2.fieldItem
        property alias rc_cash_instr_st: row3.switchItem
        property alias rc_cash_instr: row3.fieldItem
        property alias rc_day_tr_st: row4.switchItem
        property alias rc_day_tr: row4.fieldItem
        property alias rc_up_limit: swUpLimit
        property alias rc_unlock_time: spUnlockTime
        property alias rc_auto_close: swAutoClose
        property alias rc_fee: swFee
        // The backend lets fees count towards the limits.
        property bool allowFee: true

        focus: true

        // A stored value outside a field's range opens at the nearest bound.
        function setField(field, v) {
            const n = Number(v)
            field.value = isNaN(n) ? field.from : Math.min(field.to, Math.max(field.from, Math.round(n)))
        }

        Component.onCompleted: {
            win.itemContentObj = content
            if (!win.ctrlObj())
                return
            win.accId = win.win_parent.accIdFilter
            if (typeof modelAccList === "undefined" || !modelAccList)
                return
            const m = modelAccList
            const n = m.rowCount()
            for (let r = 0; r < n; ++r) {
                const idx = m.index(r, 0)
                if (m.data(idx, TnQmlType.IdRole) !== win.accId)
                    continue
                txtAcc.text = m.data(idx, TnQmlType.NameRole)
                // The list tells only whether a password is set.
                win.isLock = m.data(idx, TnQmlType.RmsRole_rc_pwd) === true
                const flag = (role) => m.data(idx, role) !== 0 && m.data(idx, role) !== false
                row1.switchItem.isEnabled = flag(TnQmlType.RmsRole_risk_ctrl)
                setField(row1.fieldItem, m.data(idx, TnQmlType.RmsRole_rc_day_lm))
                row2.switchItem.isEnabled = flag(TnQmlType.RmsRole_rc_all_trade_st)
                setField(row2.fieldItem, m.data(idx, TnQmlType.RmsRole_rc_all_trade))
                row3.switchItem.isEnabled = flag(TnQmlType.RmsRole_rc_cash_instr_st)
                setField(row3.fieldItem, m.data(idx, TnQmlType.RmsRole_rc_cash_instr))
                row4.switchItem.isEnabled = flag(TnQmlType.RmsRole_rc_day_tr_st)
                setField(row4.fieldItem, m.data(idx, TnQmlType.RmsRole_rc_day_tr))
                swUpLimit.isEnabled = flag(TnQmlType.RmsRole_rc_up_limit)
                setField(spUnlockTime, m.data(idx, TnQmlType.RmsRole_rc_unlock_time))
                swAutoClose.isEnabled = flag(TnQmlType.RmsRole_rc_auto_close)
                if (m.data(idx, TnQmlType.RmsRole_allow_rc_fee) === true) {
                    swFee.isEnabled = flag(TnQmlType.RmsRole_rc_fee)
                } else {
                    swFee.isEnabled = false
                    allowFee = false
                }
                if (win.isLock)
                    timerCheckPwd.start()
                break
            }
        }
        Component.onDestruction: win.itemContentObj = null

        Rectangle {
            id: rectList
            anchors.fill: parent
            anchors.leftMargin: win.contentTop
            anchors.rightMargin: win.contentTop
            // Eight rows, the header and the button need more than the caption's height
            // leaves below them.
            anchors.bottomMargin: Math.trunc(10 * content.sf)
            color: "transparent"
            border.width: 1
            border.color: "gray"

            Column {
                id: rows
                anchors.fill: parent
                spacing: 10 * content.sf

                Item {
                    width: rows.width
                    height: 2 * btnPwd.height
                    Rectangle {
                        x: 1
                        y: 1
                        width: parent.width - 2
                        height: btnPwd.height
                        gradient: Gradient {
                            GradientStop { position: 0.0; color: TnStyle.listHearderBack1 }
                            GradientStop { position: 1.0; color: TnStyle.listHearderBack2 }
                        }
                        Text {
                            id: txtAcc
                            objectName: "txtAcc"
                            textFormat: Text.PlainText
                            anchors.fill: parent
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            color: "white"
                            font.pixelSize: Math.trunc(22 * content.sf)
                        }
                    }
                    TnBtnBlue {
                        id: btnPwd
                        objectName: "btnPwd"
                        x: 1
                        y: height + 1
                        width: parent.width - 2
                        back1Color: TnStyle.colorRedPanel1
                        back2Color: TnStyle.colorRedPanel2
                        text: qsTr("Set Password")
                        onClicked: win.setPwdClick()
                    }
                }

                LimitRow {
                    id: row1
                    width: rows.width
                    height: content.rowHeight
                    sf: content.sf
                    locked: win.isLock
                    fieldWidth: content.fieldWidth
                    namePrefix: "rc_day_lm"
                    caption: qsTr("Daily loss limit")
                    maxValue: 10000000
                }
                LimitRow {
                    id: row2
                    width: rows.width
                    height: content.rowHeight
                    sf: content.sf
                    locked: win.isLock
                    fieldWidth: content.fieldWidth
                    namePrefix: "rc_all_trade"
                    caption: qsTr("Daily loss trades")
                    maxValue: 100000
                }
                LimitRow {
                    id: row3
                    width: rows.width
                    height: content.rowHeight
                    sf: content.sf
                    locked: win.isLock
                    fieldWidth: content.fieldWidth
                    namePrefix: "rc_cash_instr"
                    caption: qsTr("Daily loss limit\nper symbol")
                    maxValue: 10000000
                }
                LimitRow {
                    id: row4
                    width: rows.width
                    height: content.rowHeight
                    sf: content.sf
                    locked: win.isLock
                    fieldWidth: content.fieldWidth
                    namePrefix: "rc_day_tr"
                    caption: qsTr("Daily loss trades\nper symbol")
                    maxValue: 100000
                }

                Item {
                    width: rows.width
                    height: content.rowHeight
                    TnBoolEdit {
                        id: swUpLimit
                        objectName: "rc_up_limit"
                        anchors.right: parent.right
                        anchors.rightMargin: 10 * content.sf
                        width: content.wideWidth
                        height: parent.height
                        readOnly: win.isLock
                    }
                    CaptionText {
                        sf: content.sf
                        anchors.left: parent.left
                        anchors.right: swUpLimit.left
                        height: parent.height
                        text: qsTr("Trailing Profit\nper symbol")
                    }
                }
                Item {
                    width: rows.width
                    height: content.rowHeight
                    TnSpinBox {
                        id: spUnlockTime
                        objectName: "rc_unlock_time"
                        anchors.right: parent.right
                        anchors.rightMargin: 10 * content.sf
                        width: content.wideWidth
                        height: parent.height
                        from: 0
                        to: 720
                        pixelSize: Math.trunc(21 * content.sf)
                        editable: !win.isLock
                    }
                    CaptionText {
                        sf: content.sf
                        anchors.left: parent.left
                        anchors.right: spUnlockTime.left
                        height: parent.height
                        text: qsTr("RM Lock Time\nminutes")
                    }
                }
                Item {
                    width: rows.width
                    height: content.rowHeight
                    TnBoolEdit {
                        id: swAutoClose
                        objectName: "rc_auto_close"
                        anchors.right: parent.right
                        anchors.rightMargin: 10 * content.sf
                        width: content.wideWidth
                        height: parent.height
                        readOnly: win.isLock
                    }
                    CaptionText {
                        sf: content.sf
                        anchors.left: parent.left
                        anchors.right: swAutoClose.left
                        height: parent.height
                        text: qsTr("Auto Close")
                    }
                }
                Item {
                    id: rowFee
                    objectName: "rowFee"
                    visible: content.allowFee
                    width: rows.width
                    height: content.rowHeight
                    TnBoolEdit {
                        id: swFee
                        objectName: "rc_fee"
                        anchors.right: parent.right
                        anchors.rightMargin: 10 * content.sf
                        width: content.wideWidth
                        height: parent.height
                        readOnly: win.isLock
                    }
                    CaptionText {
                        sf: content.sf
                        anchors.left: parent.left
                        anchors.right: swFee.left
                        height: parent.height
                        text: qsTr("Include Fees")
                    }
                }
                Text {
                    objectName: "txtNoFee"
                    width: rows.width
                    visible: !content.allowFee
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("Exchange/Broker Fees NOT included")
                    color: "red"
                    font.pixelSize: Math.trunc(16 * content.sf)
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
