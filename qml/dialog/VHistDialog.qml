import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TnStyle 1.0
import VertHistTypes 1.0
import "../win"
import "../ctrl"

// The chart's vertical histogram rows, edited in place: every editor change writes the
// chosen row and the chart applies it at once.
TnBaseDialogWin {
    id: win

    property var model: null
    property var listView: null

    function ctrlObj() {
        return win_parent ? win_parent.winCtrl : null
    }

    function selectFirstRow() {
        if (listView && listView.currentIndex < 0 && model && model.rowCount() > 0)
            listView.currentIndex = 0
    }

    objectName: "VHistDialog"
    captionText: qsTr("VERTICAL HISTOGRAM")
    title: captionText.toLowerCase()
    captionSize: 29
    captionSeparatorVisible: false
    closeBntVisible: true
    closeBntOnTop: true
    beginWidth: 780
    beginHeight: 380
    width: beginWidth * scale_factor
    height: beginHeight * scale_factor
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    modality: isOSX ? Qt.NonModal : Qt.WindowModal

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
        const c = ctrlObj()
        if (c)
            c.vHistChanged()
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
        readonly property real colLine: 70 * sf
        readonly property real colColor: 65 * sf
        readonly property real colSize: 100 * sf
        readonly property real colScale: 105 * sf
        // The Type column takes the width the others leave.
        readonly property real colType: Math.max(140 * sf, list.width - 6
            - (colState + colLine + 2 * colColor + colSize + colScale))
        // Kinds drawn with a buy and a sell colour.
        readonly property var twoColors: [
            VertHistTypes.VtDelta, VertHistTypes.VtDeltaPers, VertHistTypes.VtMaxTrade,
            VertHistTypes.VtMaxTick, VertHistTypes.VtDayCumDelta, VertHistTypes.VtAllCumDelta,
            VertHistTypes.TnWeisWave, VertHistTypes.TnOIDelta, VertHistTypes.VtOI,
            VertHistTypes.TnChart2Delta, VertHistTypes.VtMaxDelta, VertHistTypes.VtMinDelta]
        readonly property bool shownPair: twoColors.indexOf(cbType.currentId) >= 0
        property bool lock: false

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

        function loadRow(row) {
            if (!rowValid(row))
                return
            lock = true
            beState.isEnabled = rowData(row, VertHistTypes.StateRole)
            cbType.setVal(rowData(row, VertHistTypes.TypeRole))
            cbSizeType.setVal(rowData(row, VertHistTypes.SizeTypeRole))
            sbSize.value = rowData(row, VertHistTypes.SizeRole)
            beVisibleScale.isEnabled = rowData(row, VertHistTypes.ScaleAreaRole)
            beIsLine.isEnabled = rowData(row, VertHistTypes.IsLineRole)
            cbLineStyle.setVal(rowData(row, VertHistTypes.PenStyleRole))
            sbLineWidth.value = rowData(row, VertHistTypes.LineWidthRole)
            colorVol.color = rowData(row, VertHistTypes.ColorRole)
            colorBuy.color = rowData(row, VertHistTypes.ColorBuyRole)
            colorSell.color = rowData(row, VertHistTypes.ColorSellRole)
            colorText.color = rowData(row, VertHistTypes.ColorTextRole)
            lock = false
        }

        // Every writable field, hidden ones too; the line flag is the row's own.
        function setRowData() {
            if (lock || !win.listView || !rowValid(win.listView.currentIndex))
                return
            const m = win.model
            const row = win.listView.currentIndex
            m.set(row, beState.isEnabled, VertHistTypes.StateRole)
            m.set(row, cbType.currentId, VertHistTypes.TypeRole)
            m.set(row, cbLineStyle.currentId, VertHistTypes.PenStyleRole)
            m.set(row, sbLineWidth.value, VertHistTypes.LineWidthRole)
            m.set(row, sbSize.value, VertHistTypes.SizeRole)
            m.set(row, cbSizeType.currentId, VertHistTypes.SizeTypeRole)
            m.set(row, beVisibleScale.isEnabled, VertHistTypes.ScaleAreaRole)
            m.set(row, colorVol.color, VertHistTypes.ColorRole)
            m.set(row, colorBuy.color, VertHistTypes.ColorBuyRole)
            m.set(row, colorSell.color, VertHistTypes.ColorSellRole)
            m.set(row, colorText.color, VertHistTypes.ColorTextRole)
            m.emitChanged()
            const c = win.ctrlObj()
            if (c)
                c.vHistChanged()
        }

        Component.onCompleted: {
            const c = win.ctrlObj()
            win.model = c ? c.p_vhist : null
            const kinds = [VertHistTypes.VtVol, VertHistTypes.VtDelta, VertHistTypes.VtDeltaPers,
                           VertHistTypes.VtTrades, VertHistTypes.VtMaxTrade,
                           VertHistTypes.VtMaxTick, VertHistTypes.VtTickNum,
                           VertHistTypes.VtDayCumDelta, VertHistTypes.VtAllCumDelta,
                           VertHistTypes.TnAvgVol, VertHistTypes.TnWeisWave, VertHistTypes.TnCash,
                           VertHistTypes.TnOIDelta, VertHistTypes.VtOI,
                           VertHistTypes.TnRevInitVol, VertHistTypes.TnClusterSize,
                           VertHistTypes.TnRelativeVolume, VertHistTypes.TnChart2Delta,
                           VertHistTypes.VtMaxDelta, VertHistTypes.VtMinDelta]
            for (const k of kinds)
                modelType.append({ rname: win.model ? win.model.hTypeToStr(k) : "", rid: k })
            for (let style = Qt.SolidLine; style <= Qt.DashDotDotLine; ++style)
                modelLineStyle.append({ rname: tndata.penStyleToStr(style), rid: style })
            cbType.setVal(VertHistTypes.VtVol)
            cbSizeType.setVal(VertHistTypes.StPers)
            cbLineStyle.setVal(Qt.SolidLine)
            list.currentIndex = -1
            win.listView = list
            if (win.visible)
                win.selectFirstRow()
        }

        ListModel { id: modelType }
        ListModel { id: modelLineStyle }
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

        component ColorBox: TnColorSelector {
            parent_win: win
            width: 50 * itemContent.sf
            height: itemContent.rowHeight
            visibleTransparent: false
            onSelected: itemContent.setRowData()
        }

        component EditorRow: Row {
            x: 6 * itemContent.sf
            width: parent.width - 12 * itemContent.sf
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
                height: 2 * itemContent.rowHeight + 4 * itemContent.sf + 1

                Column {
                    anchors.fill: parent
                    anchors.topMargin: 2 * itemContent.sf
                    anchors.bottomMargin: 2 * itemContent.sf
                    spacing: 2

                    EditorRow {
                        Caption { text: qsTr("State") }
                        TnBoolEdit {
                            id: beState
                            objectName: "beState"
                            height: itemContent.rowHeight
                            isEnabled: true
                            onSelected: itemContent.setRowData()
                        }
                        Caption { text: qsTr("Type") }
                        TnComboBox {
                            id: cbType
                            objectName: "cbType"
                            width: 140 * itemContent.sf
                            isQmlModel: true
                            autoScale: true
                            model: modelType
                            onSelected: itemContent.setRowData()
                        }
                        Caption { text: qsTr("Size") }
                        TnSpinBox {
                            id: sbSize
                            objectName: "sbSize"
                            width: 70 * itemContent.sf
                            height: itemContent.rowHeight
                            pixelSize: itemContent.numberPixelSize
                            from: 5
                            to: cbSizeType.currentId === VertHistTypes.StPx ? 1000 : 80
                            value: 20
                            onValueModified: itemContent.setRowData()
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
                        TnBoolEdit {
                            id: beVisibleScale
                            objectName: "beVisibleScale"
                            height: itemContent.rowHeight
                            isEnabled: true
                            toolTipText: qsTr("Scale by Visible Area")
                            onSelected: itemContent.setRowData()
                        }
                    }

                    EditorRow {
                        Caption { text: qsTr("Line") }
                        TnBoolEdit {
                            id: beIsLine
                            objectName: "beIsLine"
                            height: itemContent.rowHeight
                            readOnly: true
                        }
                        TnSpinBox {
                            id: sbLineWidth
                            objectName: "sbLineWidth"
                            width: 80 * itemContent.sf
                            height: itemContent.rowHeight
                            pixelSize: itemContent.numberPixelSize
                            from: 1
                            to: 10
                            value: 1
                            indicatorVisible: true
                            toolTipText: qsTr("Line Width")
                            visible: beIsLine.isEnabled
                            onValueModified: itemContent.setRowData()
                        }
                        TnComboBox {
                            id: cbLineStyle
                            objectName: "cbLineStyle"
                            width: 130 * itemContent.sf
                            isQmlModel: true
                            autoScale: true
                            model: modelLineStyle
                            toolTipText: qsTr("Line Style")
                            visible: beIsLine.isEnabled
                            onSelected: itemContent.setRowData()
                        }
                        Caption { text: qsTr("Color") }
                        ColorBox {
                            id: colorVol
                            objectName: "colorVol"
                            color: "blue"
                            visible: !itemContent.shownPair
                        }
                        ColorBox {
                            id: colorBuy
                            objectName: "colorBuy"
                            color: "green"
                            toolTipText: qsTr("Buy Color")
                            visible: itemContent.shownPair
                        }
                        ColorBox {
                            id: colorSell
                            objectName: "colorSell"
                            color: TnStyle.colorMaroon
                            toolTipText: qsTr("Sell Color")
                            visible: itemContent.shownPair
                        }
                        Caption {
                            objectName: "textCpt"
                            text: qsTr("Text")
                            visible: !beIsLine.isEnabled
                        }
                        ColorBox {
                            id: colorText
                            objectName: "colorText"
                            color: "white"
                            visible: !beIsLine.isEnabled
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
                    LimitDialogListHeader { width: itemContent.colLine; text: qsTr("Line") }
                    LimitDialogListHeader { width: 2 * itemContent.colColor; text: qsTr("Color") }
                    LimitDialogListHeader { width: itemContent.colSize; text: qsTr("Size") }
                    LimitDialogListHeader { width: itemContent.colScale; text: qsTr("Visible Scale") }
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
                        required property bool is_line_role
                        required property string color_role
                        required property string color_buy_role
                        required property string color_sell_role
                        required property int size_role
                        required property int size_type_role
                        required property bool scale_area_role
                        readonly property bool pair: itemContent.twoColors.indexOf(type_role) >= 0

                        objectName: "vhistRow" + index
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
                                text: win.model ? win.model.hTypeToStr(row.type_role) : ""
                            }
                            ListCell {
                                objectName: "lineCell"
                                cellWidth: itemContent.colLine
                                text: itemContent.onOff(row.is_line_role)
                            }
                            Row {
                                width: 2 * itemContent.colColor
                                height: parent.height
                                ColorCell {
                                    objectName: "colorCell"
                                    height: parent.height
                                    visible: !row.pair
                                    cellWidth: 2 * itemContent.colColor
                                    colorText: row.color_role
                                }
                                ColorCell {
                                    objectName: "buyCell"
                                    height: parent.height
                                    visible: row.pair
                                    cellWidth: itemContent.colColor
                                    colorText: row.color_buy_role
                                }
                                ColorCell {
                                    objectName: "sellCell"
                                    height: parent.height
                                    visible: row.pair
                                    cellWidth: itemContent.colColor
                                    colorText: row.color_sell_role
                                }
                            }
                            ListCell {
                                objectName: "sizeCell"
                                cellWidth: itemContent.colSize
                                text: row.size_role + " "
                                      + (row.size_type_role === VertHistTypes.StPers ? "%" : "px")
                            }
                            ListCell {
                                objectName: "scaleCell"
                                cellWidth: itemContent.colScale
                                text: itemContent.onOff(row.scale_area_role)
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
