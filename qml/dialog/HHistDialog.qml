import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TnStyle 1.0
import HorzHistTypes 1.0
import "../win"
import "../ctrl"

// The chart's ten horizontal histograms, edited in place on the chart's list. Every edit is
// written at once; the chart rebuilds the histograms once, when the dialog hides after one.
TnBaseDialogWin {
    id: win

    property var model: null
    property var listView: null
    property bool isChanged: false

    function ctrlObj() {
        return win_parent ? win_parent.winCtrl : null
    }

    function selectFirstRow() {
        if (listView && listView.currentIndex < 0 && model && model.rowCount() > 0)
            listView.currentIndex = 0
    }

    objectName: "HHistDialog"
    captionText: qsTr("HORIZONTAL HISTOGRAM")
    title: captionText.toLowerCase()
    captionSize: 29
    captionSeparatorVisible: false
    closeBntVisible: true
    closeBntOnTop: true
    beginWidth: 890
    beginHeight: 440
    width: beginWidth * scale_factor
    height: beginHeight * scale_factor
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    modality: isOSX ? Qt.NonModal : Qt.WindowModal

    // The caption's button takes no focus: a number still being typed ends its edit here.
    onBntCloseClick: {
        if (listView)
            listView.forceActiveFocus()
        win.hide()
    }

    onVisibleChanged: {
        if (visible) {
            selectFirstRow()
            return
        }
        if (!isChanged)
            return
        isChanged = false
        const c = ctrlObj()
        if (c)
            c.hHistChanged()
    }

    contentRect: Item {
        id: itemContent
        objectName: "itemContent"

        readonly property real sf: win.scale_factor
        readonly property real fontListSize: Math.trunc(16 * sf)
        readonly property real txtPadding: 2 * sf
        readonly property color headerFont: "white"
        readonly property real rowHeight: cbType.contentHeight
        readonly property int numberPixelSize: Math.trunc(cbType.baseFontSize * sf)
        readonly property real colState: 70 * sf
        readonly property real colTf: 120 * sf
        readonly property real colColor: 130 * sf
        readonly property real colArea: 70 * sf
        readonly property real colSize: 100 * sf
        readonly property real colMv: 70 * sf
        // The Type column takes the width the others leave.
        readonly property real colType: Math.max(120 * sf, list.width - 7
            - (colState + colTf + colColor + colArea + colSize + 2 * colMv))
        property bool lock: false
        // The type the editors are laid out for; set by the type selection only.
        property int shownType: HorzHistTypes.VtVol

        function onOff(v) {
            return v ? qsTr("On") : qsTr("Off")
        }

        function rowValid(row) {
            return !!win.model && row >= 0 && row < win.model.rowCount()
        }

        function rowData(row, role) {
            const m = win.model
            return m.data(m.index(row, 0), role)
        }

        // A stored value the combo does not offer leaves it without a selection.
        function setCombo(cb, val) {
            cb.setVal(val)
            if (cb.currentIndex < 0 || cb.currentId !== val)
                cb.resetSelect()
        }

        // A combo without a selection keeps the row's stored value.
        function comboValue(cb, row, role) {
            return cb.currentIndex >= 0 ? cb.currentId : rowData(row, role)
        }

        function isType(t, list) {
            return list.indexOf(t) >= 0
        }

        function loadRow(row) {
            if (!rowValid(row))
                return
            lock = true
            beState.isEnabled = rowData(row, HorzHistTypes.StateRole)
            setCombo(cbType, rowData(row, HorzHistTypes.TypeRole))
            setCombo(cbTf, rowData(row, HorzHistTypes.TfRole))
            sbTfLastMin.value = rowData(row, HorzHistTypes.TfLastMinRole)
            setCombo(cbSizeType, rowData(row, HorzHistTypes.SizeTypeRole))
            sbSize.value = rowData(row, HorzHistTypes.SizeRole)
            beArea.isEnabled = rowData(row, HorzHistTypes.SelfAreaRole)
            beHighLowLine.isEnabled = rowData(row, HorzHistTypes.HighLowLineRole)
            colorVol.color = rowData(row, HorzHistTypes.ColorRole)
            colorBuy.color = rowData(row, HorzHistTypes.ColorBuyRole)
            colorSell.color = rowData(row, HorzHistTypes.ColorSellRole)
            colorText.color = rowData(row, HorzHistTypes.ColorTextRole)
            beMVray.isEnabled = rowData(row, HorzHistTypes.MaxVolRayRole)
            beMVonly.isEnabled = rowData(row, HorzHistTypes.MaxVolOnlyRole)
            colorMV.color = rowData(row, HorzHistTypes.MaxVolColorRole)
            beMVlabel.isEnabled = rowData(row, HorzHistTypes.MaxVolLabel)
            sbRayWidth.value = rowData(row, HorzHistTypes.MaxVolWidth)
            sbPocLevel.value = rowData(row, HorzHistTypes.PocLevel)
            sbTPO.value = rowData(row, HorzHistTypes.TpoSizeRole)
            colorTPO.color = rowData(row, HorzHistTypes.TpoColorRole)
            colorOutTPO.color = rowData(row, HorzHistTypes.TpoOutColorRole)
            beTpoRay.isEnabled = rowData(row, HorzHistTypes.TpoRayRole)
            sbTPO2.value = rowData(row, HorzHistTypes.Tpo2SizeRole)
            colorTPO2.color = rowData(row, HorzHistTypes.Tpo2ColorRole)
            lock = false
        }

        // The whole row from the editors, hidden ones too.
        function setRowData() {
            if (lock || !win.listView || !rowValid(win.listView.currentIndex))
                return
            const m = win.model
            const row = win.listView.currentIndex
            m.set(row, beState.isEnabled, HorzHistTypes.StateRole)
            m.set(row, comboValue(cbType, row, HorzHistTypes.TypeRole), HorzHistTypes.TypeRole)
            m.set(row, comboValue(cbTf, row, HorzHistTypes.TfRole), HorzHistTypes.TfRole)
            m.set(row, sbTfLastMin.value, HorzHistTypes.TfLastMinRole)
            m.set(row, sbSize.value, HorzHistTypes.SizeRole)
            m.set(row, comboValue(cbSizeType, row, HorzHistTypes.SizeTypeRole),
                  HorzHistTypes.SizeTypeRole)
            m.set(row, beArea.isEnabled, HorzHistTypes.SelfAreaRole)
            m.set(row, beHighLowLine.isEnabled, HorzHistTypes.HighLowLineRole)
            m.set(row, colorVol.color, HorzHistTypes.ColorRole)
            m.set(row, colorBuy.color, HorzHistTypes.ColorBuyRole)
            m.set(row, colorSell.color, HorzHistTypes.ColorSellRole)
            m.set(row, colorText.color, HorzHistTypes.ColorTextRole)
            m.set(row, beMVray.isEnabled, HorzHistTypes.MaxVolRayRole)
            m.set(row, beMVonly.isEnabled, HorzHistTypes.MaxVolOnlyRole)
            m.set(row, colorMV.color, HorzHistTypes.MaxVolColorRole)
            m.set(row, beMVlabel.isEnabled, HorzHistTypes.MaxVolLabel)
            m.set(row, sbRayWidth.value, HorzHistTypes.MaxVolWidth)
            m.set(row, sbPocLevel.value, HorzHistTypes.PocLevel)
            m.set(row, sbTPO.value, HorzHistTypes.TpoSizeRole)
            m.set(row, colorTPO.color, HorzHistTypes.TpoColorRole)
            m.set(row, colorOutTPO.color, HorzHistTypes.TpoOutColorRole)
            m.set(row, beTpoRay.isEnabled, HorzHistTypes.TpoRayRole)
            m.set(row, sbTPO2.value, HorzHistTypes.Tpo2SizeRole)
            m.set(row, colorTPO2.color, HorzHistTypes.Tpo2ColorRole)
            m.emitChanged()
            win.isChanged = true
        }

        function typeSelected() {
            const t = cbType.currentId
            const noPeriod = isType(t, [HorzHistTypes.VtOptOI, HorzHistTypes.VtHiddenTicks,
                                        HorzHistTypes.TnClassic])
            cbTf.enabled = !noPeriod
            if (noPeriod && cbTf.currentId !== HorzHistTypes.VtfAll) {
                const was = lock
                lock = true
                cbTf.setVal(HorzHistTypes.VtfAll)
                lock = was
            }
            setRowData()
            shownType = t
        }

        Component.onCompleted: {
            const m = win.ctrlObj() ? win.ctrlObj().p_hhist : null
            for (let t = HorzHistTypes.VtVol; t <= HorzHistTypes.TnClassic; ++t)
                modelType.append({ rname: m ? m.typeToStr(t) : "", rid: t })
            const tfs = [HorzHistTypes.VtfAll, HorzHistTypes.VtfToday, HorzHistTypes.VtfLastDay,
                         HorzHistTypes.VtfWeek, HorzHistTypes.VtfLastWeek,
                         HorzHistTypes.VtfLastLastWeek, HorzHistTypes.VtfMonth,
                         HorzHistTypes.VtfLastMonth, HorzHistTypes.VtfContract,
                         HorzHistTypes.VtfLastContract, HorzHistTypes.VtfLastMin]
            for (const tf of tfs)
                modelTf.append({ rname: m ? m.tfToStr(tf) : "", rid: tf })
            cbType.setVal(HorzHistTypes.VtVol)
            cbTf.setVal(HorzHistTypes.VtfAll)
            cbSizeType.setVal(HorzHistTypes.StPers)
            win.model = m
            list.currentIndex = -1
            win.listView = list
            if (win.visible)
                win.selectFirstRow()
        }

        ListModel { id: modelType }
        ListModel { id: modelTf }
        ListModel {
            id: modelSizeType
            ListElement { rname: "%"; rid: 0 }
            ListElement { rname: "px"; rid: 1 }
        }

        component Frame: Rectangle {
            width: parent.width
            color: "transparent"
            border.width: 1
            border.color: "gray"
        }

        component Caption: CptText {
            ctrlScaleFactor: itemContent.sf
            height: itemContent.rowHeight
        }

        component Switch: TnBoolEdit {
            height: itemContent.rowHeight
            onSelected: itemContent.setRowData()
        }

        component ColorBox: TnColorSelector {
            parent_win: win
            width: 50 * itemContent.sf
            height: itemContent.rowHeight
            visibleTransparent: false
            onSelected: itemContent.setRowData()
        }

        component Number: TnSpinBox {
            height: itemContent.rowHeight
            pixelSize: itemContent.numberPixelSize
            onValueModified: itemContent.setRowData()
        }

        component EditorRow: Row {
            x: 6
            width: parent.width - 12
            height: itemContent.rowHeight
            spacing: 2
        }

        component ListCell: TnCellText {
            required property real cellWidth
            width: cellWidth
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            font.pixelSize: itemContent.fontListSize
            padding: itemContent.txtPadding
            color: TnStyle.colorTextOrange
        }

        component ColorCell: Item {
            id: colorCell
            required property real cellWidth
            required property string colorText
            width: cellWidth
            Rectangle {
                anchors.fill: parent
                anchors.bottomMargin: 1
                color: colorCell.colorText
                Text {
                    objectName: "transparentWord"
                    anchors.fill: parent
                    visible: colorCell.colorText === "transparent"
                    textFormat: Text.PlainText
                    text: "transparent"
                    color: "#C0C0C0"
                    font.pixelSize: Math.trunc(11 * itemContent.sf)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
            }
        }

        Column {
            id: column
            anchors.fill: parent
            anchors.leftMargin: win.contentTop
            anchors.rightMargin: win.contentTop
            anchors.bottomMargin: win.contentTop
            spacing: 6 * itemContent.sf

            Frame {
                id: rectEdit
                objectName: "rectEdit"
                height: 3 * itemContent.rowHeight + 4 * itemContent.sf + 2

                Column {
                    anchors.fill: parent
                    anchors.topMargin: 2 * itemContent.sf
                    anchors.bottomMargin: 2 * itemContent.sf
                    spacing: 1

                    EditorRow {
                        Caption { text: qsTr("State") }
                        Switch {
                            id: beState
                            objectName: "beState"
                            isEnabled: true
                        }
                        Caption { text: qsTr("Type") }
                        TnComboBox {
                            id: cbType
                            objectName: "cbType"
                            width: 120 * itemContent.sf
                            isQmlModel: true
                            autoScale: true
                            model: modelType
                            onSelected: itemContent.typeSelected()
                        }
                        Caption { text: qsTr("TF") }
                        TnComboBox {
                            id: cbTf
                            objectName: "cbTf"
                            width: 140 * itemContent.sf
                            isQmlModel: true
                            autoScale: true
                            model: modelTf
                            readOnly: !enabled
                            toolTipText: qsTr("Time Frame")
                            onSelected: itemContent.setRowData()
                        }
                        Number {
                            id: sbTfLastMin
                            objectName: "sbTfLastMin"
                            width: 80 * itemContent.sf
                            visible: cbTf.currentId === HorzHistTypes.VtfLastMin
                            from: 1
                            to: 720
                            value: 10
                            toolTipText: qsTr("minutes")
                        }
                        Caption { text: qsTr("Size") }
                        Number {
                            id: sbSize
                            objectName: "sbSize"
                            width: 70 * itemContent.sf
                            from: 5
                            to: cbSizeType.currentId === HorzHistTypes.StPers ? 80 : 1000
                            value: 20
                        }
                        TnComboBox {
                            id: cbSizeType
                            objectName: "cbSizeType"
                            width: 55 * itemContent.sf
                            isQmlModel: true
                            autoScale: true
                            model: modelSizeType
                            onSelected: itemContent.setRowData()
                        }
                        Caption { text: qsTr("Area") }
                        Switch {
                            id: beArea
                            objectName: "beArea"
                            toolTipText: qsTr("Self Area")
                        }
                    }

                    EditorRow {
                        readonly property int t: itemContent.shownType
                        readonly property bool vol: t === HorzHistTypes.VtVol
                        readonly property bool single: itemContent.isType(t,
                            [HorzHistTypes.VtVol, HorzHistTypes.VtTrades, HorzHistTypes.VtTickNum,
                             HorzHistTypes.VtHiddenTicks])
                        readonly property bool pair: t === HorzHistTypes.VtDelta
                                                     || t === HorzHistTypes.VtOptOI
                        readonly property bool notClassic: t !== HorzHistTypes.TnClassic
                        id: row2

                        Caption { text: qsTr("Color"); visible: row2.notClassic }
                        ColorBox {
                            id: colorVol
                            objectName: "colorVol"
                            color: "blue"
                            visible: row2.single
                        }
                        ColorBox {
                            id: colorBuy
                            objectName: "colorBuy"
                            color: "green"
                            visible: row2.pair
                            toolTipText: qsTr("Buy Color")
                        }
                        ColorBox {
                            id: colorSell
                            objectName: "colorSell"
                            color: TnStyle.colorMaroon
                            visible: row2.pair
                            toolTipText: qsTr("Sell Color")
                        }
                        ColorBox {
                            id: colorText
                            objectName: "colorText"
                            color: "white"
                            visibleTransparent: true
                            visible: row2.notClassic
                            toolTipText: qsTr("Text Color")
                        }
                        Caption { text: qsTr("MV Only"); visible: row2.vol }
                        Switch {
                            id: beMVonly
                            objectName: "beMVonly"
                            visible: row2.vol
                            toolTipText: qsTr("Show Max Volume Only")
                        }
                        ColorBox {
                            id: colorMV
                            objectName: "colorMV"
                            color: "red"
                            visible: row2.single
                            toolTipText: qsTr("Max Value Color")
                        }
                        Caption { text: qsTr("Ray"); visible: row2.vol }
                        Switch {
                            id: beMVray
                            objectName: "beMVray"
                            visible: row2.vol
                            toolTipText: qsTr("Show Max Volume Ray")
                        }
                        Switch {
                            id: beMVlabel
                            objectName: "beMVlabel"
                            visible: row2.vol
                            toolTipText: qsTr("Show Ray Label")
                        }
                        Number {
                            id: sbRayWidth
                            objectName: "sbRayWidth"
                            width: 50 * itemContent.sf
                            visible: row2.vol
                            from: 1
                            to: 10
                            value: 1
                            indicatorSmallVisible: true
                            toolTipText: qsTr("Ray Line Width")
                        }
                        Caption { text: qsTr("Levels"); visible: row2.vol }
                        Number {
                            id: sbPocLevel
                            objectName: "sbPocLevel"
                            width: 50 * itemContent.sf
                            visible: row2.vol
                            from: 1
                            to: 5
                            value: 1
                            indicatorSmallVisible: true
                            toolTipText: qsTr("Number of POC Levels")
                        }
                    }

                    EditorRow {
                        readonly property bool vol: itemContent.shownType === HorzHistTypes.VtVol
                        readonly property bool tpo: vol
                            || itemContent.shownType === HorzHistTypes.TnClassic
                        id: row3

                        Caption { text: qsTr("H/L Ray"); visible: row3.vol }
                        Switch {
                            id: beHighLowLine
                            objectName: "beHighLowLine"
                            visible: row3.vol
                            toolTipText: qsTr("Show High/Low Ray")
                        }
                        Caption { text: qsTr("TPO"); visible: row3.tpo }
                        Number {
                            id: sbTPO
                            objectName: "sbTPO"
                            width: 50 * itemContent.sf
                            visible: row3.tpo
                            from: 0
                            to: 99
                            value: 0
                        }
                        ColorBox {
                            id: colorTPO
                            objectName: "colorTPO"
                            color: "gray"
                            visible: row3.tpo
                            toolTipText: qsTr("TPO Line Color")
                        }
                        ColorBox {
                            id: colorOutTPO
                            objectName: "colorOutTPO"
                            color: "blue"
                            visible: row3.vol
                            toolTipText: qsTr("Out of TPO Color")
                        }
                        Caption { text: qsTr("Ray"); visible: row3.vol }
                        Switch {
                            id: beTpoRay
                            objectName: "beTpoRay"
                            visible: row3.vol
                            toolTipText: qsTr("Show TPO Ray")
                        }
                        Caption { text: qsTr("TPO2"); visible: row3.tpo }
                        Number {
                            id: sbTPO2
                            objectName: "sbTPO2"
                            width: 50 * itemContent.sf
                            visible: row3.tpo
                            from: 0
                            to: 99
                            value: 0
                        }
                        ColorBox {
                            id: colorTPO2
                            objectName: "colorTPO2"
                            color: "yellow"
                            visible: row3.tpo
                            toolTipText: qsTr("TPO2 Line Color")
                        }
                    }
                }
            }

            Frame {
                id: rectList
                objectName: "rectList"
                height: column.height - rectEdit.height - column.spacing

                Row {
                    id: header
                    objectName: "listHeader"
                    x: 1
                    y: 1
                    spacing: 1
                    LimitDialogListHeader { width: itemContent.colState; text: qsTr("State") }
                    LimitDialogListHeader { width: itemContent.colType; text: qsTr("Type") }
                    LimitDialogListHeader { width: itemContent.colTf; text: qsTr("Time Frame") }
                    LimitDialogListHeader { width: itemContent.colColor; text: qsTr("Color") }
                    LimitDialogListHeader { width: itemContent.colArea; text: qsTr("Area") }
                    LimitDialogListHeader { width: itemContent.colSize; text: qsTr("Size") }
                    LimitDialogListHeader { width: itemContent.colMv; text: qsTr("MV Only") }
                    LimitDialogListHeader { width: itemContent.colMv; text: qsTr("MV Ray") }
                }

                ListView {
                    id: list
                    objectName: "list"
                    anchors.top: header.bottom
                    anchors.topMargin: 1
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 1
                    clip: true
                    focus: true
                    flickableDirection: Flickable.VerticalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    highlightMoveDuration: 0
                    currentIndex: -1
                    model: win.model
                    ScrollBar.vertical: TnScrollBar { alwaysShown: true }

                    onCurrentIndexChanged: itemContent.loadRow(currentIndex)

                    delegate: Rectangle {
                        id: row

                        required property int index
                        required property bool state_role
                        required property int type_role
                        required property int tf_role
                        required property string color_role
                        required property string color_buy_role
                        required property string color_sell_role
                        required property bool mv_ray_role
                        required property bool mv_only_role
                        required property int size_role
                        required property int size_type_role
                        required property bool self_area_role
                        readonly property bool pair: type_role === HorzHistTypes.VtDelta
                                                     || type_role === HorzHistTypes.VtOptOI
                        readonly property bool vol: type_role === HorzHistTypes.VtVol

                        objectName: "hhistRow" + index
                        width: ListView.view.width
                        height: typeCell.implicitHeight
                        color: index === list.currentIndex
                               ? TnStyle.listSelect
                               : (index % 2 === 0 ? "transparent" : TnStyle.listBack2)

                        Row {
                            height: parent.height
                            spacing: 1
                            ListCell {
                                objectName: "stateCell"
                                cellWidth: itemContent.colState
                                text: itemContent.onOff(row.state_role)
                            }
                            ListCell {
                                id: typeCell
                                objectName: "typeCell"
                                cellWidth: itemContent.colType
                                text: win.model ? win.model.typeToStr(row.type_role) : ""
                            }
                            ListCell {
                                objectName: "tfCell"
                                cellWidth: itemContent.colTf
                                text: win.model ? win.model.tfToStr(row.tf_role) : ""
                            }
                            Row {
                                objectName: "colorCells"
                                width: itemContent.colColor
                                height: parent.height
                                ColorCell {
                                    objectName: "colorCell"
                                    height: parent.height
                                    visible: !row.pair
                                    cellWidth: itemContent.colColor
                                    colorText: row.color_role
                                }
                                ColorCell {
                                    objectName: "buyCell"
                                    height: parent.height
                                    visible: row.pair
                                    cellWidth: itemContent.colColor / 2
                                    colorText: row.color_buy_role
                                }
                                ColorCell {
                                    objectName: "sellCell"
                                    height: parent.height
                                    visible: row.pair
                                    cellWidth: itemContent.colColor / 2
                                    colorText: row.color_sell_role
                                }
                            }
                            ListCell {
                                objectName: "areaCell"
                                cellWidth: itemContent.colArea
                                text: itemContent.onOff(row.self_area_role)
                            }
                            ListCell {
                                objectName: "sizeCell"
                                cellWidth: itemContent.colSize
                                text: row.size_role + " "
                                      + (row.size_type_role === HorzHistTypes.StPers ? "%" : "px")
                            }
                            ListCell {
                                objectName: "mvOnlyCell"
                                cellWidth: itemContent.colMv
                                text: row.vol ? itemContent.onOff(row.mv_only_role) : "-"
                            }
                            ListCell {
                                objectName: "mvRayCell"
                                cellWidth: itemContent.colMv
                                text: row.vol ? itemContent.onOff(row.mv_ray_role) : "-"
                            }
                        }

                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                if (list.currentIndex !== row.index)
                                    list.currentIndex = row.index
                                list.forceActiveFocus()
                            }
                        }
                    }
                }
            }
        }

        TnBtnBlue {
            id: btnClose
            objectName: "btnCloseBottom"
            width: 120 * itemContent.sf
            anchors.bottom: parent.bottom
            anchors.margins: 1
            anchors.left: win.isOSX ? parent.left : undefined
            anchors.right: win.isOSX ? undefined : parent.right
            borderColor: "gray"
            topBorder: true
            rightBorder: win.isOSX
            leftBorder: !win.isOSX
            text: qsTr("Close")
            onClicked: win.bntCloseClick()
        }
    }
}
