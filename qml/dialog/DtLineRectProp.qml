import QtQuick
import QtQuick.Window
import TnStyle 1.0
import TnQmlType 1.0
import "../win"
import "../ctrl"

// Properties of one line, arrow, rectangle or ellipse drawing of the opening chart, edited on
// a copy of the controller's p_drawSetup.p_draw; only Apply writes it back.
TnBaseDialogWin {
    id: win

    // Working copy of the drawing; the editors go into it only on Apply.
    property var draw: null
    property bool allowTransp: false
    property bool allowMidLine: false
    property bool allowRay: false
    property var itemContentObj: null

    // A link only for http and https with a host: stored drawings come from the backend,
    // and any other scheme would reach a local handler.
    function isWebLink(text) {
        return /^https?:\/\/(?:[^\s\/?#@]*@)?[^\s\/?#@:\[\]]+(?::\d*)?(?:[\/?#]\S*)?$/i.test(text)
    }

    function ctrlObj() {
        return win_parent ? win_parent.winCtrl : null
    }

    function applyClick() {
        if (itemContentObj)
            itemContentObj.applyDraw()
        win.hide()
    }

    objectName: "DtLineRectProp"
    title: qsTr("Draw Property")
    captionText: qsTr("LINE")
    captionSize: 29
    captionSeparatorVisible: false
    closeBntVisible: true
    closeBntOnTop: true
    beginWidth: 330
    beginHeight: 340

    onBntCloseClick: win.hide()

    Shortcut {
        sequence: "Ctrl+Return"
        onActivated: win.applyClick()
    }

    contentRect: Item {
        id: content

        readonly property real sf: win.scale_factor
        readonly property real widthCtrl: 120 * sf
        readonly property real rowHeight: cbVis.contentHeight
        readonly property int editFont: 16
        readonly property bool urlIsLink: win.isWebLink(txtUrl.text)

        // Selects the entry of the stored value; none when the list does not offer it.
        function select(cb, value) {
            cb.resetSelect()
            cb.setVal(value)
        }

        // The chosen id, or the stored value when the list shows no selection.
        function chosen(cb, stored) {
            return cb.currentIndex >= 0 ? cb.currentId : stored
        }

        function fillList(model, entries) {
            model.clear()
            for (const e of entries)
                model.append({ rname: e[0], rid: e[1] })
        }

        function loadDraw() {
            const c = win.ctrlObj()
            if (!c || !c.p_drawSetup)
                return
            const vis = [TnQmlType.VtOwner, TnQmlType.VtLessTf, TnQmlType.VtAllTf, TnQmlType.VtAllWin]
            const names = c.p_lineSetup ? c.p_lineSetup : c.p_drawSetup
            fillList(visModel, vis.map(function (v) { return [names.visTypeToStr(v), v] }))
            const styles = []
            for (let v = 1; v <= 5; ++v)
                styles.push([tndata.penStyleToStr(v), v])
            fillList(styleModel, styles)

            const d = c.p_drawSetup.p_draw
            win.draw = d
            const type = d.p_drawType
            win.allowTransp = type === TnQmlType.DtRect || type === TnQmlType.DtEllipse
            win.allowMidLine = type === TnQmlType.DtRect
            win.allowRay = type !== TnQmlType.DtArrow && type !== TnQmlType.DtEllipse
            if (!win.allowRay)
                rayModel.clear()
            else if (type === TnQmlType.DtRect)
                fillList(rayModel, [[qsTr("None"), TnQmlType.DtRayNone],
                                    [qsTr("Left"), TnQmlType.DtRayBeginLeft],
                                    [qsTr("Right"), TnQmlType.DtRayEndRight],
                                    [qsTr("Top"), TnQmlType.DtRayTop],
                                    [qsTr("Bottom"), TnQmlType.DtRayBottom]])
            else
                fillList(rayModel, [[qsTr("None"), TnQmlType.DtRayNone],
                                    [qsTr("Begin"), TnQmlType.DtRayBeginLeft],
                                    [qsTr("End"), TnQmlType.DtRayEndRight]])

            if (type === TnQmlType.DtRect)
                win.captionText = qsTr("RECTANGLE")
            else if (type === TnQmlType.DtEllipse)
                win.captionText = qsTr("ELLIPSE")
            else if (type === TnQmlType.DtArrow)
                win.captionText = qsTr("ARROW")

            csPen.color = d.p_color
            select(cbVis, d.p_visType)
            sbWidth.value = d.p_penWidth
            select(cbStyle, d.p_penStyle)
            txtUrl.text = d.p_url
            txtUrl.cursorPosition = 0
            if (win.allowTransp)
                sbTransp.value = d.p_transp
            if (win.allowMidLine)
                beMidLine.isEnabled = d.p_mid_line
            if (win.allowRay)
                select(cbRay, d.p_ray)
        }

        function applyDraw() {
            const c = win.ctrlObj()
            if (!c || !c.p_drawSetup || !win.draw)
                return
            const d = win.draw
            d.p_visType = chosen(cbVis, d.p_visType)
            d.p_color = csPen.color
            d.p_penWidth = sbWidth.value
            d.p_penStyle = chosen(cbStyle, d.p_penStyle)
            d.p_url = txtUrl.text
            if (win.allowTransp)
                d.p_transp = sbTransp.value
            if (win.allowRay)
                d.p_ray = chosen(cbRay, d.p_ray)
            if (win.allowMidLine)
                d.p_mid_line = beMidLine.isEnabled
            c.p_drawSetup.p_draw = d
            c.dtSetupDraw()
        }

        Component.onCompleted: {
            win.itemContentObj = content
            loadDraw()
        }
        Component.onDestruction: win.itemContentObj = null

        ListModel { id: visModel }
        ListModel { id: styleModel }
        ListModel { id: rayModel }

        component Caption: CptText {
            baseFontSize: 16
            ctrlScaleFactor: content.sf
            rightPadding: 5 * content.sf
            height: content.rowHeight
        }

        component PropRow: Row {
            anchors.right: parent.right
            anchors.rightMargin: 10 * content.sf
            height: content.rowHeight
        }

        component List: TnComboBox {
            isQmlModel: true
            width: content.widthCtrl - 1
            height: content.rowHeight
            baseFontSize: content.editFont
            ctrlScaleFactor: content.sf
            fontListSize: content.editFont
            // Eight rows fit the fixed height.
            fieldPadding: 0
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
                y: 10 * content.sf
                width: parent.width
                spacing: 1

                PropRow {
                    objectName: "rowVis"
                    Caption { text: qsTr("Visibility") }
                    List {
                        id: cbVis
                        objectName: "cbVis"
                        width: content.widthCtrl
                        model: visModel
                    }
                }
                PropRow {
                    objectName: "rowColor"
                    Caption { text: qsTr("Color") }
                    TnColorSelector {
                        id: csPen
                        objectName: "csPen"
                        parent_win: win
                        width: content.widthCtrl
                        height: content.rowHeight
                    }
                }
                PropRow {
                    objectName: "rowWidth"
                    Caption { text: qsTr("Pen Width") }
                    TnSpinBox {
                        id: sbWidth
                        objectName: "sbWidth"
                        from: 1
                        to: 10
                        value: 1
                        indicatorVisible: true
                        width: content.widthCtrl
                        height: content.rowHeight
                        pixelSize: content.editFont * content.sf
                    }
                }
                PropRow {
                    objectName: "rowStyle"
                    Caption { text: qsTr("Pen Style") }
                    List {
                        id: cbStyle
                        objectName: "cbStyle"
                        model: styleModel
                    }
                }
                PropRow {
                    objectName: "rowTransp"
                    visible: win.allowTransp
                    Caption { text: qsTr("Transparency") }
                    TnSpinBox {
                        id: sbTransp
                        objectName: "sbTransp"
                        from: 0
                        to: 100
                        value: 0
                        indicatorVisible: true
                        width: content.widthCtrl
                        height: content.rowHeight
                        pixelSize: content.editFont * content.sf
                    }
                }
                PropRow {
                    objectName: "rowRay"
                    visible: win.allowRay
                    Caption { text: qsTr("Ray") }
                    List {
                        id: cbRay
                        objectName: "cbRay"
                        model: rayModel
                    }
                }
                PropRow {
                    objectName: "rowMidLine"
                    visible: win.allowMidLine
                    Caption { text: qsTr("Middle Line") }
                    TnBoolEdit {
                        id: beMidLine
                        objectName: "beMidLine"
                        isEnabled: false
                        baseWidth: content.widthCtrl / scale_factor
                        baseFontSize: content.editFont
                        height: content.rowHeight
                    }
                }
                PropRow {
                    objectName: "rowUrl"
                    Caption {
                        id: cptUrl
                        objectName: "cptUrl"
                        text: qsTr("Url")
                        font.underline: content.urlIsLink
                        MouseArea {
                            id: urlArea
                            objectName: "urlArea"
                            anchors.fill: parent
                            enabled: content.urlIsLink
                            hoverEnabled: true
                            acceptedButtons: Qt.LeftButton
                            cursorShape: content.urlIsLink ? Qt.PointingHandCursor : Qt.ArrowCursor
                            onClicked: {
                                if (content.urlIsLink)
                                    Qt.openUrlExternally(txtUrl.text)
                            }
                        }
                        TnToolTip {
                            objectName: "urlToolTip"
                            visible: urlArea.containsMouse && content.urlIsLink
                            text: txtUrl.text
                        }
                    }
                    TnTextField {
                        id: txtUrl
                        objectName: "txtUrl"
                        width: content.widthCtrl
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
