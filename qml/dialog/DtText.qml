import QtQuick
import QtQuick.Window
import TnStyle 1.0
import TnQmlType 1.0
import "../win"
import "../ctrl"

// One text drawing of the chart, edited on a copy of the controller's p_drawSetup.p_draw.
// Every close hands the copy to the chart (dtSetupDraw): an empty text removes the drawing.
TnBaseDialogWin {
    id: win

    // The edited copy of the drawing.
    property var draw: null
    property var contentObj: null

    function ctrlObj() {
        return win_parent ? win_parent.winCtrl : null
    }

    function applyClick() {
        if (contentObj)
            contentObj.applyProc()
        win.bntCloseClick()
    }

    objectName: "DtText"
    title: qsTr("Draw Text")
    captionText: qsTr("DRAW TEXT")
    captionSize: 29
    captionSeparatorVisible: false
    closeBntVisible: true
    closeBntOnTop: true
    beginWidth: 400
    beginHeight: 280

    onBntCloseClick: {
        const c = ctrlObj()
        if (c)
            c.dtSetupDraw()
        win.hide()
    }

    Shortcut {
        sequence: "Ctrl+Return"
        onActivated: win.applyClick()
    }

    contentRect: Item {
        id: content

        readonly property real sf: win.scale_factor
        readonly property real columnWidth: 230 * sf
        readonly property real rowHeight: cbVis.contentHeight
        readonly property int editFont: 16

        function loadProc() {
            const c = win.ctrlObj()
            if (!c)
                return
            const d = c.p_drawSetup.p_draw
            win.draw = d
            txtNote.text = d.p_text
            sbSize.value = d.p_fontSize
            csFont.color = d.p_color
            cbVis.setVal(d.p_visType)
            txtUrl.text = d.p_url
        }

        function applyProc() {
            const c = win.ctrlObj()
            if (!c || !win.draw)
                return
            const d = win.draw
            d.p_text = txtNote.text
            d.p_fontSize = sbSize.value
            d.p_color = csFont.color
            if (cbVis.currentIndex >= 0)
                d.p_visType = cbVis.currentId
            d.p_url = txtUrl.text
            c.p_drawSetup.p_draw = d
        }

        Component.onCompleted: {
            const c = win.ctrlObj()
            for (const v of [TnQmlType.VtOwner, TnQmlType.VtLessTf, TnQmlType.VtAllTf,
                             TnQmlType.VtAllWin])
                modelVis.append({ rname: c ? c.p_lineSetup.visTypeToStr(v) : "", rid: v })
            loadProc()
            win.contentObj = content
            txtNote.forceActiveFocus()
        }
        Component.onDestruction: win.contentObj = null

        ListModel { id: modelVis }

        // A caption ending where the editor column begins, the editor at the column's left.
        // A caption ending where the editor column begins, the editor at the column's left.
        // A link row underlines its caption and answers a click on it.
        component TextRow: Item {
            id: row
            property alias caption: cpt.text
            property alias captionName: cpt.objectName
            property bool linkOn: false
            default property alias editor: holder.data
            signal captionClicked()
            width: parent.width
            height: content.rowHeight
            CptText {
                id: cpt
                anchors.right: holder.left
                height: parent.height
                baseFontSize: 16
                ctrlScaleFactor: content.sf
                rightPadding: 5 * content.sf
                font.underline: row.linkOn
                MouseArea {
                    anchors.fill: parent
                    enabled: row.linkOn
                    cursorShape: row.linkOn ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: row.captionClicked()
                }
            }
            Item {
                id: holder
                x: parent.width - 10 * content.sf - content.columnWidth
                width: content.columnWidth
                height: parent.height
            }
        }

        Rectangle {
            id: box
            anchors.fill: parent
            color: "transparent"
            border.width: 1
            border.color: "gray"

            Column {
                y: 10 * content.sf
                width: parent.width
                spacing: 1

                TextRow {
                    caption: qsTr("Text")
                    TnTextField {
                        id: txtNote
                        objectName: "txtNote"
                        width: content.columnWidth
                        height: content.rowHeight
                        maximumLength: 1000
                        clip: true
                        font.pixelSize: content.editFont * content.sf
                        padding: 0
                        leftPadding: 2 * content.sf
                    }
                }
                TextRow {
                    caption: qsTr("Size")
                    TnSpinBox {
                        id: sbSize
                        objectName: "sbSize"
                        from: 4
                        to: 96
                        value: 18
                        indicatorVisible: true
                        width: 100 * content.sf
                        height: content.rowHeight
                        pixelSize: content.editFont * content.sf
                    }
                }
                TextRow {
                    caption: qsTr("Color")
                    TnColorSelector {
                        id: csFont
                        objectName: "csFont"
                        parent_win: win
                        width: 100 * content.sf
                        height: content.rowHeight
                    }
                }
                TextRow {
                    caption: qsTr("Visibility")
                    TnComboBox {
                        id: cbVis
                        objectName: "cbVis"
                        isQmlModel: true
                        model: modelVis
                        width: 140 * content.sf
                        baseFontSize: content.editFont
                        fontListSize: content.editFont
                        ctrlScaleFactor: content.sf
                    }
                }
                TextRow {
                    caption: qsTr("Url")
                    captionName: "cptUrl"
                    linkOn: txtUrl.text !== ""
                    onCaptionClicked: {
                        const c = win.ctrlObj()
                        if (c)
                            c.p_drawSetup.openUrl(txtUrl.text)
                    }
                    TnTextField {
                        id: txtUrl
                        objectName: "txtUrl"
                        width: content.columnWidth
                        height: content.rowHeight
                        maximumLength: 1000
                        clip: true
                        font.pixelSize: content.editFont * content.sf
                        padding: 0
                        leftPadding: 2 * content.sf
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
