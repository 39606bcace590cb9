import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TnStyle 1.0
import TnQmlType 1.0
import GridTypes 1.0
import "../win"
import "../ctrl"

// The chart's grid rows: a form above the list, New and Edit write the form into a new or
// the chosen row, Delete removes the chosen row after a question. The chart sorts the rows
// and repaints when the dialog hides.
TnBaseDialogWin {
    id: win

    property var model: null
    property var listView: null

    function ctrlObj() {
        return win_parent ? win_parent.winCtrl : null
    }

    objectName: "GridDialog"
    captionText: qsTr("GRID")
    title: captionText.toLowerCase()
    captionSize: 29
    captionSeparatorVisible: false
    closeBntVisible: true
    closeBntOnTop: true
    beginWidth: 850
    beginHeight: 400
    width: beginWidth * scale_factor
    height: beginHeight * scale_factor
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    modality: isOSX ? Qt.NonModal : Qt.WindowModal

    onBntCloseClick: win.hide()

    onVisibleChanged: {
        if (visible)
            return
        const c = ctrlObj()
        if (c)
            c.sortGrid()
    }

    onQuestionDialogResult: function (dialog_code, res) {
        if (dialog_code !== "delGridRow" || !res || !listView || !model)
            return
        const row = listView.currentIndex
        if (row < 0 || row >= model.rowCount())
            return
        model.delRow(row)
        listView.currentIndex = -1
        listView.forceLayout()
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
        readonly property real colType: 130 * sf
        readonly property real colLine: 70 * sf
        readonly property real colColor: 65 * sf
        // The Value column takes the width the others leave.
        readonly property real colValue: Math.max(270 * sf, list.width - 5
            - (colState + colType + colLine + 2 * colColor))
        property int shownType: GridTypes.GtTime
        property bool opening: false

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

        function typeSelected() {
            shownType = cbType.currentId
        }

        function showRow(row) {
            if (opening || !rowValid(row))
                return
            beState.isEnabled = rowData(row, GridTypes.StateRole)
            cbType.setVal(rowData(row, GridTypes.TypeRole))
            const t = rowData(row, GridTypes.TypeRole)
            if (t === GridTypes.GtTime) {
                cbTF.setVal(rowData(row, GridTypes.ValueRole))
            } else if (t === GridTypes.GtZoneTime) {
                timeFrom.text = rowData(row, GridTypes.TimeFromRole)
                timeTo.text = rowData(row, GridTypes.TimeToRole)
            } else if (t === GridTypes.GtPrice) {
                sbVal.value = rowData(row, GridTypes.ValueRole)
                dfStartPrice.text = rowData(row, GridTypes.PriceStartRole)
            }
            beIsLine.isEnabled = rowData(row, GridTypes.IsLineRole)
            cbLineStyle.setVal(rowData(row, GridTypes.PenStyleRole))
            color1.color = rowData(row, GridTypes.Color1Role)
            color2.color = rowData(row, GridTypes.Color2Role)
        }

        // Only the fields of the chosen type; the others keep the row's values.
        function setRowData(row) {
            const m = win.model
            m.set(row, beState.isEnabled, GridTypes.StateRole)
            m.set(row, cbType.currentId, GridTypes.TypeRole)
            if (cbType.currentId === GridTypes.GtTime) {
                m.set(row, cbTF.currentId, GridTypes.ValueRole)
            } else if (cbType.currentId === GridTypes.GtZoneTime) {
                m.set(row, timeFrom.text, GridTypes.TimeFromRole)
                m.set(row, timeTo.text, GridTypes.TimeToRole)
            } else if (cbType.currentId === GridTypes.GtPrice) {
                m.set(row, sbVal.value, GridTypes.ValueRole)
                m.set(row, dfStartPrice.text, GridTypes.PriceStartRole)
            }
            m.set(row, beIsLine.isEnabled, GridTypes.IsLineRole)
            m.set(row, cbLineStyle.currentId, GridTypes.PenStyleRole)
            m.set(row, color1.color, GridTypes.Color1Role)
            m.set(row, color2.color, GridTypes.Color2Role)
            m.emitChanged()
        }

        function newClick() {
            if (!win.model)
                return
            if (win.model.rowCount() >= 20) {
                win.infoDialogShow(qsTr("Limit 20 rows"))
                return
            }
            const row = win.model.addRow()
            setRowData(row)
            list.currentIndex = row
        }

        function editClick() {
            if (rowValid(list.currentIndex))
                setRowData(list.currentIndex)
        }

        function deleteClick() {
            if (!rowValid(list.currentIndex))
                return
            win.questionDialogShow("delGridRow",
                                   qsTr("Are you sure you want to delete current row?"),
                                   qsTr("confirmation"), false)
        }

        Component.onCompleted: {
            const tfs = [5, 10, 15, 20, 30, 60, 120, 180, 240, 300, 360, 600, 720, 900, 1800,
                         TnQmlType.TfHour, 5400, 6000, 7200, 10800, 14400, 21600, 28800, 43200,
                         TnQmlType.TfDay, TnQmlType.TfSession, -2, TnQmlType.TfWeek,
                         TnQmlType.TfMonth, TnQmlType.TfQuarter, TnQmlType.TfYear]
            for (const tf of tfs)
                modelTf.append({ rname: tndata.timeFrameToStr(tf, tf === TnQmlType.TfSession),
                                 rid: tf })
            for (let style = Qt.SolidLine; style <= Qt.DashDotDotLine; ++style)
                modelLineStyle.append({ rname: tndata.penStyleToStr(style), rid: style })
            cbLineStyle.setVal(Qt.DashLine)
            cbTF.setVal(TnQmlType.TfSession)
            const c = win.ctrlObj()
            // A view given rows selects the first one by itself: no row is current at opening.
            opening = true
            win.model = c ? c.p_grid : null
            list.currentIndex = -1
            opening = false
            win.listView = list
        }

        ListModel { id: modelTf }
        ListModel { id: modelLineStyle }
        ListModel {
            id: modelType
            Component.onCompleted: {
                for (let t = GridTypes.GtTime; t <= GridTypes.GtPrice; ++t) {
                    const m = win.ctrlObj() ? win.ctrlObj().p_grid : null
                    append({ rname: m ? m.gridTypeToStr(t) : "", rid: t })
                }
                cbType.setVal(GridTypes.GtTime)
            }
        }

        Shortcut {
            sequence: "Ctrl+Q"
            onActivated: itemContent.editClick()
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
                height: itemContent.rowHeight + bNew.height + 6 * itemContent.sf

                Row {
                    id: editorRow
                    x: 6 * itemContent.sf
                    y: 2 * itemContent.sf
                    width: parent.width - 12 * itemContent.sf
                    height: itemContent.rowHeight
                    spacing: 2

                    TnBoolEdit {
                        id: beState
                        objectName: "beState"
                        baseWidth: 40
                        height: itemContent.rowHeight
                        isEnabled: true
                        toolTipText: qsTr("State")
                    }
                    Caption { text: qsTr("Type") }
                    TnComboBox {
                        id: cbType
                        objectName: "cbType"
                        width: 130 * itemContent.sf
                        isQmlModel: true
                        autoScale: true
                        model: modelType
                        toolTipText: qsTr("Grid Type")
                        onSelected: itemContent.typeSelected()
                    }
                    Caption {
                        id: cbTFCpt
                        objectName: "cbTFCpt"
                        text: qsTr("TF")
                        visible: itemContent.shownType === GridTypes.GtTime
                    }
                    TnComboBox {
                        id: cbTF
                        objectName: "cbTF"
                        width: 130 * itemContent.sf
                        isQmlModel: true
                        autoScale: true
                        model: modelTf
                        visible: itemContent.shownType === GridTypes.GtTime
                    }
                    Caption {
                        id: sbValCpt
                        objectName: "sbValCpt"
                        text: qsTr("Size")
                        visible: itemContent.shownType === GridTypes.GtPrice
                    }
                    TnSpinBox {
                        id: sbVal
                        objectName: "sbVal"
                        width: 110 * itemContent.sf
                        height: itemContent.rowHeight
                        pixelSize: itemContent.numberPixelSize
                        from: 2
                        value: 2
                        indicatorVisible: true
                        toolTipText: qsTr("Size, pips")
                        visible: itemContent.shownType === GridTypes.GtPrice
                    }
                    TnDoubleField {
                        id: dfStartPrice
                        objectName: "dfStartPrice"
                        width: 90 * itemContent.sf
                        height: itemContent.rowHeight
                        fontTxtSize: itemContent.numberPixelSize
                        from: 0
                        to: 1000000000
                        horizontalAlignment: TextInput.AlignHCenter
                        toolTipText: qsTr("Start Price")
                        visible: itemContent.shownType === GridTypes.GtPrice
                    }
                    Caption {
                        id: timeCpt
                        objectName: "timeCpt"
                        text: qsTr("Time")
                        visible: itemContent.shownType === GridTypes.GtZoneTime
                    }
                    TimeEdit {
                        id: timeFrom
                        objectName: "timeFrom"
                        height: itemContent.rowHeight
                        ctrlScaleFactor: itemContent.sf
                        toolTipText: qsTr("Time From")
                        visible: itemContent.shownType === GridTypes.GtZoneTime
                    }
                    TimeEdit {
                        id: timeTo
                        objectName: "timeTo"
                        height: itemContent.rowHeight
                        ctrlScaleFactor: itemContent.sf
                        toolTipText: qsTr("Time To")
                        visible: itemContent.shownType === GridTypes.GtZoneTime
                    }
                    Caption { text: qsTr("Line") }
                    TnBoolEdit {
                        id: beIsLine
                        objectName: "beIsLine"
                        baseWidth: 40
                        height: itemContent.rowHeight
                        isEnabled: true
                    }
                    TnComboBox {
                        id: cbLineStyle
                        objectName: "cbLineStyle"
                        width: 120 * itemContent.sf
                        isQmlModel: true
                        autoScale: true
                        model: modelLineStyle
                        toolTipText: qsTr("Line Style")
                        visible: beIsLine.isEnabled
                    }
                    Caption { text: qsTr("Color") }
                    TnColorSelector {
                        id: color1
                        objectName: "color1"
                        parent_win: win
                        width: 50 * itemContent.sf
                        height: itemContent.rowHeight
                        visibleTransparent: false
                        color: "blue"
                    }
                    TnColorSelector {
                        id: color2
                        objectName: "color2"
                        parent_win: win
                        width: 50 * itemContent.sf
                        height: itemContent.rowHeight
                        visibleTransparent: false
                        color: "black"
                        toolTipText: qsTr("Gradient Color")
                        visible: !beIsLine.isEnabled
                    }
                }

                Row {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 1

                    TnBtnBlue {
                        id: bNew
                        objectName: "bNew"
                        width: rectEdit.width / 3
                        borderColor: "gray"
                        rightBorder: true
                        topBorder: true
                        text: qsTr("New")
                        onClicked: itemContent.newClick()
                    }
                    TnBtnBlue {
                        objectName: "bEdit"
                        width: parent.width - bNew.width - bDelete.width
                        borderColor: "gray"
                        rightBorder: true
                        topBorder: true
                        toolTipText: "Ctrl+Q"
                        text: qsTr("Edit")
                        onClicked: itemContent.editClick()
                    }
                    TnBtnBlue {
                        id: bDelete
                        objectName: "bDelete"
                        width: rectEdit.width / 3
                        borderColor: "gray"
                        topBorder: true
                        textColor: "red"
                        text: qsTr("Delete")
                        onClicked: itemContent.deleteClick()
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
                    LimitDialogListHeader { width: itemContent.colValue; text: qsTr("Value") }
                    LimitDialogListHeader { width: itemContent.colLine; text: qsTr("Line") }
                    LimitDialogListHeader { width: 2 * itemContent.colColor; text: qsTr("Color") }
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
                    ScrollBar.vertical: TnScrollBar {}

                    onCurrentIndexChanged: itemContent.showRow(currentIndex)

                    delegate: Rectangle {
                        id: row

                        required property int index
                        required property bool state_role
                        required property int type_role
                        required property bool is_line_role
                        required property int pen_style_role
                        required property string color1_role
                        required property string color2_role
                        required property string text_value_role

                        objectName: "gridRow" + index
                        width: ListView.view.width
                        height: valueCell.implicitHeight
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
                                objectName: "typeCell"
                                cellWidth: itemContent.colType
                                text: win.model ? win.model.gridTypeToStr(row.type_role) : ""
                            }
                            ListCell {
                                id: valueCell
                                objectName: "valueCell"
                                cellWidth: itemContent.colValue
                                text: row.text_value_role
                            }
                            ListCell {
                                objectName: "lineCell"
                                cellWidth: itemContent.colLine
                                text: itemContent.onOff(row.is_line_role)
                            }
                            ListCell {
                                objectName: "styleCell"
                                visible: row.is_line_role
                                cellWidth: itemContent.colColor
                                text: tndata.penStyleToShortStr(row.pen_style_role)
                            }
                            ColorCell {
                                objectName: "color1Cell"
                                height: parent.height
                                cellWidth: itemContent.colColor
                                colorText: row.color1_role
                            }
                            ColorCell {
                                objectName: "color2Cell"
                                visible: !row.is_line_role
                                height: parent.height
                                cellWidth: itemContent.colColor
                                colorText: row.color2_role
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
