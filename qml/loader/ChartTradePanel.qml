import QtQuick
import QtQuick.Layouts
import TnStyle 1.0
import "../ctrl"

// Trade panel of the chart window: the click-to-trade modes, market orders, the order
// bracket (a click opens its dialog), cancels and trade-outs. Every button triggers one of
// the window's actions, so the hotkeys work the same with the panel hidden.
Item {
    id: panel

    readonly property real s: win.scale_factor_ctrl_panel
    readonly property real colSpacing: 6 * s
    readonly property real hSpacing: 4 * s
    // Five button rows, also while the trigger row is hidden.
    readonly property real realHeight: 5 * btnTradeOutAll.height + 80 * s + 6 * colSpacing

    // The height the column takes with these parts shown: the button rows, the bracket
    // summary with its top margin, the spacer, and the spacing between and below them.
    function needed(auto, trigger, summary) {
        const rows = 3 + (auto ? 1 : 0) + (trigger ? 1 : 0)
        const items = rows + (summary ? 1 : 0) + 1
        return rows * btnTradeOutAll.height + (summary ? 84 * s : 0) + items * colSpacing
    }
    // What does not fit gives way, trigger row first, then the bracket summary, then the
    // auto row: the market, cancel and trade-out buttons always stay whole.
    readonly property bool triggerFits: !win.lHideTriggerButtons && height >= needed(true, true, true)
    readonly property bool summaryFits: height >= needed(true, triggerFits, true)
    readonly property bool autoFits: height >= needed(true, triggerFits, summaryFits)

    function updateBracket() {
        if (!win.winCtrl || !win.winCtrl.p_orderBracket)
            return
        bracket.update(win.winCtrl.p_orderBracket.p_param)
    }

    BracketTexts { id: bracket }

    Component.onCompleted: updateBracket()

    component PanelButton: BtnTrade {
        baseSize: loaderTradePanel.btnBaseSize
        baseFontSize: 14
        realScaleFactor: panel.s
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.bottomMargin: spacing
        spacing: panel.colSpacing

        Row {
            objectName: "rowAuto"
            visible: panel.autoFits
            Layout.leftMargin: panel.hSpacing
            spacing: panel.hSpacing

            PanelButton {
                id: btnAutoBuy
                objectName: "btnAutoBuy"
                text: "AUTO\nBUY"
                textColor: "black"
                backColor: win.autoOrderMode === 1 ? TnStyle.colorLime : "white"
                borderColor: backColor
                tradeAction: actAutoBuy
            }
            PanelButton {
                id: btnAutoSell
                objectName: "btnAutoSell"
                text: "AUTO\nSELL"
                textColor: "black"
                backColor: win.autoOrderMode === -1 ? "red" : "white"
                borderColor: backColor
                tradeAction: actAutoSell
            }
        }
        Row {
            Layout.leftMargin: panel.hSpacing
            spacing: panel.hSpacing

            // Hovering a market button with the bracket on previews the bracket's levels.
            PanelButton {
                id: btnMktBuy
                objectName: "btnMktBuy"
                text: "BUY\nMARKET"
                textColor: TnStyle.colorLime
                borderColor: textColor
                tradeAction: actMktBuy
                onContainsMouseChanged: if (win.winCtrl) win.winCtrl.setPreviewOrderParam(1, containsMouse)
            }
            PanelButton {
                id: btnMktSell
                objectName: "btnMktSell"
                text: "SELL\nMARKET"
                textColor: "red"
                borderColor: textColor
                tradeAction: actMktSell
                onContainsMouseChanged: if (win.winCtrl) win.winCtrl.setPreviewOrderParam(-1, containsMouse)
            }
        }
        Row {
            objectName: "rowTrigger"
            visible: panel.triggerFits
            Layout.leftMargin: panel.hSpacing
            spacing: panel.hSpacing

            PanelButton {
                id: btnTriggerBuy
                objectName: "btnTriggerBuy"
                text: "BUY\nTRIGGER"
                textColor: win.autoOrderMode === 2 ? "black" : "white"
                backColor: win.autoOrderMode === 2 ? TnStyle.colorLime : "#4A4AFF"
                borderColor: backColor
                tradeAction: actTriggerBuy
            }
            PanelButton {
                id: btnTriggerSell
                objectName: "btnTriggerSell"
                text: "SELL\nTRIGGER"
                textColor: win.autoOrderMode === -2 ? "black" : "white"
                backColor: win.autoOrderMode === -2 ? "red" : "#4A4AFF"
                borderColor: backColor
                tradeAction: actTriggerSell
            }
        }
        Item {
            id: itemBracket
            objectName: "itemBracket"
            visible: panel.summaryFits
            Layout.fillWidth: true
            Layout.preferredHeight: 80 * panel.s
            Layout.topMargin: 4 * panel.s
            Layout.leftMargin: 4 * panel.s
            // The values end inside the panel, clear of the window's edge.
            Layout.rightMargin: 4 * panel.s

            Column {
                anchors.fill: parent
                spacing: 2 * panel.s
                // The five lines share the box's height: their font shrinks rather than the
                // last line running out under the buttons below.
                readonly property real linePixelSize:
                    14 * panel.s * Math.min(1, ((height - 4 * spacing) / 5 - 1) / lineMetrics.height)

                FontMetrics {
                    id: lineMetrics
                    font.family: TnStyle.ocrFont
                    font.pixelSize: Math.trunc(14 * panel.s)
                }

                BracketLine {
                    width: parent.width
                    index: 0
                    caption: "T/P"
                    value: bracket.takeProfit
                    onColor: TnStyle.colorLime
                    stateOn: win.bracketState
                    pixelSize: parent.linePixelSize
                }
                BracketLine {
                    width: parent.width
                    index: 1
                    caption: "S/L"
                    value: bracket.stopLoss
                    onColor: "red"
                    stateOn: win.bracketState
                    pixelSize: parent.linePixelSize
                }
                BracketLine {
                    width: parent.width
                    index: 2
                    caption: "T/S"
                    value: bracket.trailingStop
                    onColor: TnStyle.colorLime
                    stateOn: win.bracketState
                    pixelSize: parent.linePixelSize
                }
                BracketLine {
                    width: parent.width
                    index: 3
                    caption: "T/S Target"
                    value: bracket.trailingTarget
                    onColor: TnStyle.colorLime
                    stateOn: win.bracketState
                    pixelSize: parent.linePixelSize
                }
                BracketLine {
                    width: parent.width
                    index: 4
                    caption: "Cancel"
                    value: bracket.cancelOut
                    onColor: "white"
                    stateOn: win.bracketState
                    pixelSize: parent.linePixelSize
                }
            }

            MouseArea {
                objectName: "bracketArea"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: if (win.winCtrl) win.winCtrl.setupBrackets()
            }
        }
        Item {
            Layout.fillHeight: true
        }
        Row {
            Layout.leftMargin: panel.hSpacing
            spacing: panel.hSpacing

            PanelButton {
                id: btnCancelAll
                objectName: "btnCancelAll"
                text: "CANCEL\nALL"
                textColor: "white"
                tradeAction: actCancelAll
            }
            PanelButton {
                id: btnTradeOut
                objectName: "btnTradeOut"
                text: "TRADE\nOUT"
                textColor: "red"
                tradeAction: actTradeOut
            }
        }
        PanelButton {
            id: btnTradeOutAll
            objectName: "btnTradeOutAll"
            Layout.alignment: Qt.AlignHCenter
            text: "TRADE\nOUT\nALL"
            textColor: "red"
            tradeAction: actTradeOutAll
        }
    }
}
