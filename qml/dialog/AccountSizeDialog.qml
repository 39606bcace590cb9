import QtQuick
import QtQuick.Window
import TnStyle 1.0
import PosCtrlModelTypes 1.0
import "../win"
import "../ctrl"

// Changes the start balance of the Position Control window's chosen account, asked first.
TnBaseDialogWin {
    id: win

    property int accId: 0
    property int amount: 0
    property int isClear: 0
    property var itemContentObj: null

    function ctrlObj() {
        return win_parent ? win_parent.winCtrl : null
    }

    function applyClick() {
        const c = itemContentObj
        if (!c)
            return
        c.amountField.finishEdit()
        amount = c.amountField.value
        isClear = c.clearCombo.currentId === 1 ? 1 : 0
        questionDialogShow("accSize",
                           qsTr("Are you sure you want to change size of account") + " "
                           + c.titleText + "?",
                           qsTr("confirmation"), false)
    }

    title: qsTr("Account Size")
    captionText: qsTr("ACCOUNT SIZE")
    captionSize: 29
    closeBntVisible: true
    closeBntOnTop: true
    captionSeparatorVisible: false
    beginWidth: 335
    beginHeight: 260
    width: beginWidth * scale_factor
    height: beginHeight * scale_factor

    onBntCloseClick: win.hide()

    onQuestionDialogResult: function (dialog_code, res) {
        if (dialog_code !== "accSize")
            return
        const c = ctrlObj()
        if (res && c)
            c.setAccountSize(win.accId, win.amount, win.isClear)
        timerClose.start()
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

    contentRect: FocusScope {
        id: content

        readonly property real sf: win.scale_factor
        property alias amountField: spAmount
        property alias clearCombo: cbClear
        property alias titleText: txtAcc.text

        focus: true

        Component.onCompleted: {
            win.itemContentObj = content
            const c = win.ctrlObj()
            if (c) {
                win.accId = win.win_parent.accIdFilter
                const m = c.p_DataAcc
                const n = m.rowCount()
                for (let r = 0; r < n; ++r) {
                    if (m.data(m.index(r, 0), PosCtrlModelTypes.RoleAccId) !== win.accId)
                        continue
                    txtAcc.text = m.data(m.index(r, PosCtrlModelTypes.AccNameRole),
                                         PosCtrlModelTypes.RoleDisplay) + " "
                            + m.data(m.index(r, PosCtrlModelTypes.AccTypeRole),
                                     PosCtrlModelTypes.RoleDisplay)
                    // A balance outside the field's range opens at the nearest bound.
                    const bal = Math.round(Number(m.data(m.index(r, 0),
                                                         PosCtrlModelTypes.RoleAccStartBalance)))
                    spAmount.value = isNaN(bal) ? spAmount.from
                                                : Math.min(spAmount.to, Math.max(spAmount.from, bal))
                    break
                }
            }
            cbClear.forceActiveFocus()
        }
        Component.onDestruction: win.itemContentObj = null

        ListModel {
            id: modelState
            ListElement { rname: qsTr("No"); rid: 0 }
            ListElement { rname: qsTr("Yes"); rid: 1 }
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
                anchors.fill: parent
                spacing: 10 * content.sf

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
                        font.pixelSize: Math.trunc(22 * content.sf)
                    }
                }

                Item {
                    width: parent.width
                    height: cbClear.contentHeight
                    Text {
                        anchors.right: spAmount.left
                        anchors.rightMargin: 5 * content.sf
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        text: qsTr("Amount")
                        color: TnStyle.colorTextOrange
                        font.pixelSize: Math.trunc(16 * content.sf)
                    }
                    TnSpinBox {
                        id: spAmount
                        objectName: "spAmount"
                        anchors.right: parent.right
                        anchors.rightMargin: 10 * content.sf
                        width: cbClear.width
                        height: parent.height
                        from: 100
                        to: 1000000
                        pixelSize: Math.trunc(21 * content.sf)
                    }
                }

                Item {
                    width: parent.width
                    height: cbClear.contentHeight
                    Text {
                        anchors.right: cbClear.left
                        anchors.rightMargin: 5 * content.sf
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignRight
                        text: qsTr("Clear Equity")
                        color: TnStyle.colorTextOrange
                        font.pixelSize: Math.trunc(16 * content.sf)
                    }
                    TnComboBox {
                        id: cbClear
                        objectName: "cbClear"
                        anchors.right: parent.right
                        anchors.rightMargin: 10 * content.sf
                        width: 140 * content.sf
                        model: modelState
                        isQmlModel: true
                        autoScale: true
                        fontListSize: 21
                        currentIndex: 0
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
