import QtQuick
import QtQuick.Window
import TnStyle 1.0
import "../win"
import "../ctrl"

// The pen of the chart's drawing tool: style and width of new drawings, also given to the
// selected drawing. Shows the current pen and changes it only on Apply.
TnBaseDialogWin {
    id: win

    property var contentObj: null

    // The controller of the nearest window up the chain that has one, so the dialog also
    // works when another dialog of the chart opens it.
    function ctrlObj() {
        let p = win_parent
        while (p && p.winCtrl === undefined)
            p = p.win_parent
        return p ? p.winCtrl : null
    }

    function applyClick() {
        const c = ctrlObj()
        const style = styleObj()
        if (c && contentObj)
            c.dtSetPen(sbWidthObj().value, style.currentIndex >= 0 ? style.currentId
                                                                   : c.p_DrawPenStyle)
        win.bntCloseClick()
    }

    function sbWidthObj() { return contentObj ? contentObj.widthEditor : null }
    function styleObj() { return contentObj ? contentObj.styleEditor : null }

    objectName: "DtPenStyle"
    title: qsTr("Pen Style")
    captionText: qsTr("PEN STYLE")
    captionSize: 29
    captionSeparatorVisible: false
    closeBntVisible: true
    closeBntOnTop: true
    beginWidth: 280
    beginHeight: 220

    onBntCloseClick: win.hide()

    Shortcut {
        sequence: "Ctrl+Return"
        onActivated: win.applyClick()
    }

    contentRect: Item {
        id: content

        readonly property real sf: win.scale_factor
        readonly property real widthCtrl: 120 * sf
        readonly property real rowHeight: cbStyle.contentHeight
        readonly property alias widthEditor: sbWidth
        readonly property alias styleEditor: cbStyle

        Component.onCompleted: {
            for (let v = 1; v <= 5; ++v)
                modelLineStyle.append({ rname: tndata.penStyleToStr(v), rid: v })
            const c = win.ctrlObj()
            if (c) {
                sbWidth.value = c.p_DrawPenWidth
                cbStyle.setVal(c.p_DrawPenStyle)
            }
            win.contentObj = content
        }
        Component.onDestruction: win.contentObj = null

        ListModel { id: modelLineStyle }

        component Caption: CptText {
            baseFontSize: 16
            ctrlScaleFactor: content.sf
            rightPadding: 5 * content.sf
            height: content.rowHeight
        }

        component PenRow: Row {
            anchors.right: parent.right
            anchors.rightMargin: 10 * content.sf
            height: content.rowHeight
        }

        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.width: 1
            border.color: "gray"

            Column {
                y: 10 * content.sf
                width: parent.width
                spacing: 10 * content.sf

                PenRow {
                    Caption { text: qsTr("Style") }
                    Item { width: 1; height: 1 }
                    TnComboBox {
                        id: cbStyle
                        objectName: "cbStyle"
                        isQmlModel: true
                        model: modelLineStyle
                        width: content.widthCtrl - 1
                        baseFontSize: 16
                        fontListSize: 16
                        ctrlScaleFactor: content.sf
                    }
                }
                PenRow {
                    Caption { text: qsTr("Width") }
                    TnSpinBox {
                        id: sbWidth
                        objectName: "sbWidth"
                        from: 1
                        to: 10
                        value: 1
                        indicatorVisible: true
                        width: content.widthCtrl
                        height: content.rowHeight
                        pixelSize: 16 * content.sf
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
                text: qsTr("Apply")
                baseFontSize: 18
                topBorder: true
                borderColor: "gray"
                onClicked: win.applyClick()
            }
        }
    }
}
