import QtQuick
import QtQuick.Layouts
import TnStyle 1.0
import "../ctrl"

// Trade panel of the DoM window: the five trade buttons (the window's actions), the open
// position and its points, and the order bracket, which opens the bracket dialog.
Item {
    id: panel
    objectName: "tradePanel"

    readonly property real f: win.scale_factor_ctrl_panel
    property string bracketTP: "-"
    property string bracketSL: "-"
    property string bracketTS: "-"
    property string bracketCancel: "-"

    function updateBracket() {
        if (!win.winCtrl || !win.winCtrl.p_orderBracket)
            return
        bracketTP = "-"
        bracketSL = "-"
        bracketTS = "-"
        bracketCancel = "-"
        const p = win.winCtrl.p_orderBracket.p_param
        // Percent values are kept in hundredths; shown rounded, halves up.
        const num = function (v) {
            return String(Math.floor((p.p_unit === 2 ? v / 100 : v) + 0.5))
        }
        if (p.p_take_profit > 0) {
            let t = num(p.p_take_profit)
            if (p.p_take_profit2 > 0)
                t += "/" + num(p.p_take_profit2)
            if (p.p_take_profit3 > 0)
                t += "/" + num(p.p_take_profit3)
            bracketTP = t
        }
        if (p.p_stop_loss > 0)
            bracketSL = num(p.p_stop_loss) + (p.p_stop_loss2 > 0 ? "/" + num(p.p_stop_loss2) : "")
        if (p.p_tralling_stop > 0)
            bracketTS = num(p.p_tralling_stop)
                    + (p.p_tr_stop_target_state ? "/" + num(p.p_tr_stop_target) : "")
        if (p.p_cancel_out > 0)
            bracketCancel = p.p_cancel_out === 1 ? "S/L" : (p.p_cancel_out === 2 ? "T/P" : "S/L+T/P")
    }

    // One row of the bracket block: caption left, value right.
    component BracketRow: Item {
        id: bracketRow
        property int index: 0
        property string caption: ""
        property string value: "-"
        property color onColor: "white"
        property bool stateOn: false
        property real f: 1

        width: parent.width
        height: parent.height / 4

        Text {
            objectName: "cptBracket" + bracketRow.index
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: bracketRow.caption
            color: bracketRow.stateOn ? "white" : "gray"
            font.family: TnStyle.ocrFont
            font.pixelSize: Math.trunc(13 * bracketRow.f)
        }
        Text {
            objectName: "valBracket" + bracketRow.index
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: bracketRow.value
            color: bracketRow.stateOn ? bracketRow.onColor : "gray"
            font.family: TnStyle.ocrFont
            font.pixelSize: Math.trunc(13 * bracketRow.f)
        }
    }

    Component.onCompleted: updateBracket()

    RowLayout {
        anchors.fill: parent
        spacing: 6 * panel.f

        BtnTrade {
            id: btnMktBuy
            objectName: "btnMktBuy"
            Layout.alignment: Qt.AlignVCenter
            baseSize: 50
            text: "BUY\nMKT"
            textColor: TnStyle.colorLime
            borderColor: TnStyle.colorLime
            toolTipText: win.hotkeyText(actMktBuy)
            onClicked: actMktBuy.trigger()
        }
        BtnTrade {
            id: btnMktSell
            objectName: "btnMktSell"
            Layout.alignment: Qt.AlignVCenter
            baseSize: 50
            text: "SELL\nMKT"
            textColor: "red"
            borderColor: "red"
            toolTipText: win.hotkeyText(actMktSell)
            onClicked: actMktSell.trigger()
        }
        BtnTrade {
            id: btnCancelAll
            objectName: "btnCancelAll"
            Layout.alignment: Qt.AlignVCenter
            Layout.leftMargin: 6 * panel.f
            baseSize: 50
            text: "CANCEL\nALL"
            textColor: "white"
            borderColor: "gray"
            toolTipText: win.hotkeyText(actCancelAll)
            onClicked: actCancelAll.trigger()
        }
        BtnTrade {
            id: btnTradeOut
            objectName: "btnTradeOut"
            Layout.alignment: Qt.AlignVCenter
            baseSize: 50
            text: "TRADE\nOUT"
            textColor: "red"
            borderColor: "gray"
            toolTipText: win.hotkeyText(actTradeOut)
            onClicked: actTradeOut.trigger()
        }
        BtnTrade {
            id: btnTradeOutAll
            objectName: "btnTradeOutAll"
            Layout.alignment: Qt.AlignVCenter
            baseSize: 50
            text: "TRADE\nOUT\nALL"
            textColor: "red"
            borderColor: "gray"
            toolTipText: win.hotkeyText(actTradeOutAll)
            onClicked: actTradeOutAll.trigger()
        }
        Text {
            id: txtPos
            objectName: "txtPos"
            Layout.fillHeight: true
            visible: text !== ""
            text: txtPosFooter.text
            color: txtPosFooter.color
            textFormat: Text.PlainText
            font.family: TnStyle.ocrFont
            font.pixelSize: Math.trunc(30 * panel.f)
            verticalAlignment: Text.AlignVCenter
        }
        Text {
            id: txtPips
            objectName: "txtPips"
            Layout.alignment: Qt.AlignVCenter
            visible: !win.lHidePipsPL && text !== ""
            text: win.pipsText
            color: win.isNegText(text) ? win.lNegativePL : win.lPositivePL
            textFormat: Text.PlainText
            font.family: TnStyle.ocrFont
            font.pixelSize: Math.trunc(28 * panel.f)
        }
        Item {
            Layout.fillWidth: true
        }
        Item {
            id: itemBracket
            objectName: "itemBracket"
            Layout.preferredWidth: 120 * panel.f
            Layout.fillHeight: true

            Column {
                anchors.fill: parent

                BracketRow {
                    index: 0
                    caption: "T/P"
                    stateOn: win.bracketState
                    f: panel.f
                    value: panel.bracketTP
                    onColor: TnStyle.colorLime
                }
                BracketRow {
                    index: 1
                    caption: "S/L"
                    stateOn: win.bracketState
                    f: panel.f
                    value: panel.bracketSL
                    onColor: "red"
                }
                BracketRow {
                    index: 2
                    caption: "T/S"
                    stateOn: win.bracketState
                    f: panel.f
                    value: panel.bracketTS
                    onColor: TnStyle.colorLime
                }
                BracketRow {
                    index: 3
                    caption: "Cancel"
                    stateOn: win.bracketState
                    f: panel.f
                    value: panel.bracketCancel
                    onColor: "white"
                }
            }

            MouseArea {
                objectName: "bracketArea"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: if (win.winCtrl) win.winCtrl.setupBrackets()
            }
        }
    }
}
