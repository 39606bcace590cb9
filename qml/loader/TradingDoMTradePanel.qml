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
    // The bracket's four lines share the panel's height: their font shrinks to a line's
    // height rather than the lines running into each other and out of the panel. A pixel
    // spare, as a font's height does not shrink exactly with its size.
    readonly property real bracketPixelSize:
        13 * f * Math.min(1, (itemBracket.height / 4 - 1) / bracketMetrics.height)

    FontMetrics {
        id: bracketMetrics
        font.family: TnStyle.ocrFont
        font.pixelSize: Math.trunc(13 * panel.f)
    }

    function updateBracket() {
        if (!win.winCtrl || !win.winCtrl.p_orderBracket)
            return
        bracket.update(win.winCtrl.p_orderBracket.p_param)
    }

    BracketTexts { id: bracket }

    Component.onCompleted: updateBracket()

    // The width that shows the buttons, the position and the bracket whole.
    readonly property real leastWidth: tradeRow.implicitWidth

    RowLayout {
        id: tradeRow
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
            tradeAction: actMktBuy
        }
        BtnTrade {
            id: btnMktSell
            objectName: "btnMktSell"
            Layout.alignment: Qt.AlignVCenter
            baseSize: 50
            text: "SELL\nMKT"
            textColor: "red"
            borderColor: "red"
            tradeAction: actMktSell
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
            tradeAction: actCancelAll
        }
        BtnTrade {
            id: btnTradeOut
            objectName: "btnTradeOut"
            Layout.alignment: Qt.AlignVCenter
            baseSize: 50
            text: "TRADE\nOUT"
            textColor: "red"
            borderColor: "gray"
            tradeAction: actTradeOut
        }
        BtnTrade {
            id: btnTradeOutAll
            objectName: "btnTradeOutAll"
            Layout.alignment: Qt.AlignVCenter
            baseSize: 50
            text: "TRADE\nOUT\nALL"
            textColor: "red"
            borderColor: "gray"
            tradeAction: actTradeOutAll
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

                BracketLine {
                    width: parent.width
                    height: parent.height / 4
                    index: 0
                    caption: "T/P"
                    stateOn: win.bracketState
                    pixelSize: panel.bracketPixelSize
                    value: bracket.takeProfit
                    onColor: TnStyle.colorLime
                }
                BracketLine {
                    width: parent.width
                    height: parent.height / 4
                    index: 1
                    caption: "S/L"
                    stateOn: win.bracketState
                    pixelSize: panel.bracketPixelSize
                    value: bracket.stopLoss
                    onColor: "red"
                }
                BracketLine {
                    width: parent.width
                    height: parent.height / 4
                    index: 2
                    caption: "T/S"
                    stateOn: win.bracketState
                    pixelSize: panel.bracketPixelSize
                    value: bracket.trailingStop !== "-" && bracket.trailingTarget !== "-"
                           ? bracket.trailingStop + "/" + bracket.trailingTarget : bracket.trailingStop
                    onColor: TnStyle.colorLime
                }
                BracketLine {
                    width: parent.width
                    height: parent.height / 4
                    index: 3
                    caption: "Cancel"
                    stateOn: win.bracketState
                    pixelSize: panel.bracketPixelSize
                    value: bracket.cancelOut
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
