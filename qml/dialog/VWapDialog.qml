import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TnStyle 1.0
import TnQmlType 1.0
import VwapTypes 1.0
import "../win"
import "../ctrl"

// The chart's VWAP lines and the deviation bands of each, edited in place: the lines on the
// chart's list, the bands on its working copy of the chosen line. The chart saves and
// recomputes the lines when the dialog hides after an edit.
TnBaseDialogWin {
    id: win

    property bool isChanged: false
    property var modelList: null
    property var modelDev: null
    property var listView: null
    property var listDevView: null

    function ctrlObj() {
        return win_parent ? win_parent.winCtrl : null
    }

    function selectFirstRow() {
        if (listView && listView.currentIndex < 0 && modelList && modelList.rowCount() > 0)
            listView.currentIndex = 0
    }

    objectName: "VWapDialog"
    captionText: qsTr("VWAP")
    title: captionText.toLowerCase()
    captionSize: 29
    captionSeparatorVisible: false
    closeBntVisible: true
    closeBntOnTop: true
    // The lists' columns, a gap and the editors beside them.
    beginWidth: 520
    beginHeight: 450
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
            c.vwapChanged()
    }

    contentRect: Item {
        id: itemContent
        objectName: "itemContent"

        readonly property real sf: win.scale_factor
        readonly property real fontListSize: Math.trunc(16 * sf)
        readonly property real txtPadding: 2 * sf
        readonly property real rowHeight: cbTf.contentHeight
        readonly property int numberPixelSize: Math.trunc(cbTf.baseFontSize * sf)
        readonly property real colState: 70 * sf
        readonly property real colTf: 120 * sf
        readonly property real colColor: 70 * sf
        readonly property real listWidth: colState + colTf + colColor + 2
        readonly property real editorWidth: 140 * sf
        property bool lock: false
        property bool lockDev: false

        function onOff(v) {
            return v ? qsTr("On") : qsTr("Off")
        }

        function tfText(tf) {
            return tf === -1 ? qsTr("Custom Day") : tndata.timeFrameToStr(tf)
        }

        function lineValid() {
            return !!win.modelList && list.currentIndex >= 0
                    && list.currentIndex < win.modelList.rowCount()
        }

        function bandValid() {
            return !!win.modelDev && listDev.currentIndex >= 0
                    && listDev.currentIndex < win.modelDev.rowCount()
        }

        function lineData(row, role) {
            const m = win.modelList
            return m.data(m.index(row, 0), role)
        }

        function bandData(row, role) {
            const m = win.modelDev
            return m.data(m.index(row, 0), role)
        }

        // A stored value the combo does not offer leaves it without a selection.
        function setCombo(cb, val) {
            cb.setVal(val)
            if (cb.currentIndex < 0 || cb.currentId !== val)
                cb.resetSelect()
        }

        function loadLine(row) {
            if (!win.modelList || row < 0 || row >= win.modelList.rowCount())
                return
            lock = true
            beState.isEnabled = lineData(row, VwapTypes.StateRole)
            setCombo(cbTf, lineData(row, VwapTypes.TfRole))
            sbLineWidth.value = lineData(row, VwapTypes.LineWidthRole)
            colorVol.color = lineData(row, VwapTypes.ColorRole)
            timeStart.text = lineData(row, VwapTypes.TimeRole)
            win.modelList.setupDev(row)
            if (win.modelDev.rowCount() > 0) {
                listDev.currentIndex = 0
                loadBand(0)
            } else {
                listDev.currentIndex = -1
            }
            lock = false
        }

        function loadBand(row) {
            if (lockDev || !win.modelDev || row < 0 || row >= win.modelDev.rowCount())
                return
            lockDev = true
            setCombo(cbDevType, bandData(row, VwapTypes.TypeDevRole))
            colorDev.color = bandData(row, VwapTypes.ColorDevRole)
            sbLineWidthDev.value = bandData(row, VwapTypes.LineWidthDevRole)
            if (cbDevType.currentId === VwapTypes.DtPips)
                sbFixVal.value = bandData(row, VwapTypes.SizeDevRole)
            else
                dfDevVal.text = bandData(row, VwapTypes.SizeDevRole)
            lockDev = false
        }

        function setRowData() {
            if (lock || !lineValid())
                return
            const m = win.modelList
            const row = list.currentIndex
            m.set(row, beState.isEnabled, VwapTypes.StateRole)
            // A combo without a selection keeps the row's stored value.
            m.set(row, cbTf.currentIndex >= 0 ? cbTf.currentId : lineData(row, VwapTypes.TfRole),
                  VwapTypes.TfRole)
            m.set(row, colorVol.color, VwapTypes.ColorRole)
            m.set(row, sbLineWidth.value, VwapTypes.LineWidthRole)
            m.set(row, timeStart.text, VwapTypes.TimeRole)
            m.emitChanged()
            win.isChanged = true
        }

        function setDevRowData() {
            if (lockDev || !bandValid() || !lineValid())
                return
            const m = win.modelDev
            const row = listDev.currentIndex
            const type = cbDevType.currentIndex >= 0 ? cbDevType.currentId
                                                     : bandData(row, VwapTypes.TypeDevRole)
            // The type first: the list reads the size in the band's unit.
            m.set(row, type, VwapTypes.TypeDevRole)
            m.set(row, colorDev.color, VwapTypes.ColorDevRole)
            m.set(row, sbLineWidthDev.value, VwapTypes.LineWidthDevRole)
            m.set(row, type === VwapTypes.DtPips ? sbFixVal.value : dfDevVal.text,
                  VwapTypes.SizeDevRole)
            m.emitChanged()
            win.modelList.syncDev(list.currentIndex)
            win.isChanged = true
        }

        function addClick() {
            if (!win.modelDev || !lineValid())
                return
            if (win.modelDev.rowCount() >= 40) {
                win.infoDialogShow(qsTr("Limit 40 lines"))
                return
            }
            lockDev = true
            const row = win.modelDev.addRow()
            listDev.currentIndex = row
            lockDev = false
            setDevRowData()
        }

        function deleteClick() {
            if (!bandValid() || !lineValid())
                return
            const row = listDev.currentIndex
            win.modelDev.removeRow(row)
            listDev.currentIndex = row - 1
            if (row - 1 >= 0)
                loadBand(row - 1)
            win.modelList.syncDev(list.currentIndex)
            win.isChanged = true
        }

        Component.onCompleted: {
            const tfs = [TnQmlType.TfHour, TnQmlType.TfSession, -1, TnQmlType.TfWeek,
                         TnQmlType.TfMonth, TnQmlType.TfYear, 0]
            for (const tf of tfs)
                modelTf.append({ rname: tfText(tf), rid: tf })
            cbTf.setVal(TnQmlType.TfSession)
            const c = win.ctrlObj()
            const m = c ? c.p_vwap : null
            for (const t of [VwapTypes.DtPers, VwapTypes.DtPips])
                modelDevType.append({ rname: m ? m.devTypeToStr(t) : "", rid: t })
            cbDevType.setVal(VwapTypes.DtPers)
            win.modelDev = m ? m.p_dev : null
            win.modelList = m
            list.currentIndex = -1
            win.listView = list
            win.listDevView = listDev
            if (win.visible)
                win.selectFirstRow()
        }

        ListModel { id: modelTf }
        ListModel { id: modelDevType }

        component Frame: Rectangle {
            width: parent.width
            color: "transparent"
            border.width: 1
            border.color: "gray"
        }

        component EditorColumn: Column {
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: 2 * itemContent.sf
            anchors.rightMargin: 6 * itemContent.sf
            width: itemContent.editorWidth
            spacing: 1
        }

        component Number: TnSpinBox {
            width: itemContent.editorWidth
            height: itemContent.rowHeight
            pixelSize: itemContent.numberPixelSize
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

        component RowBack: Rectangle {
            required property int index
            required property var view
            width: view.width
            color: index === view.currentIndex
                   ? TnStyle.listSelect
                   : (index % 2 === 0 ? "transparent" : TnStyle.listBack2)
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    parent.view.forceActiveFocus()
                    if (parent.view.currentIndex !== parent.index)
                        parent.view.currentIndex = parent.index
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
                id: rectLines
                objectName: "rectLines"
                height: 5 * itemContent.rowHeight + 11 * itemContent.sf

                ListView {
                    id: list
                    objectName: "list"
                    x: 1
                    y: 1
                    width: itemContent.listWidth
                    height: parent.height - 2
                    clip: true
                    focus: true
                    flickableDirection: Flickable.VerticalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    highlightMoveDuration: 0
                    currentIndex: -1
                    model: win.modelList

                    onCurrentIndexChanged: itemContent.loadLine(currentIndex)

                    delegate: RowBack {
                        id: lineRow
                        required property bool state_role
                        required property int tf_role
                        required property string color_role
                        objectName: "lineRow" + index
                        view: list
                        height: tfCell.implicitHeight
                        Row {
                            height: parent.height
                            ListCell {
                                objectName: "stateCell"
                                cellWidth: itemContent.colState
                                text: itemContent.onOff(lineRow.state_role)
                            }
                            ListCell {
                                id: tfCell
                                objectName: "tfCell"
                                cellWidth: itemContent.colTf
                                text: itemContent.tfText(lineRow.tf_role)
                            }
                            ColorCell {
                                objectName: "colorCell"
                                height: parent.height
                                cellWidth: itemContent.colColor
                                colorText: lineRow.color_role
                            }
                        }
                    }
                }

                EditorColumn {
                    TnBoolEdit {
                        id: beState
                        objectName: "beState"
                        width: itemContent.editorWidth
                        height: itemContent.rowHeight
                        isEnabled: true
                        toolTipText: qsTr("State")
                        onSelected: itemContent.setRowData()
                    }
                    TnComboBox {
                        id: cbTf
                        objectName: "cbTf"
                        width: itemContent.editorWidth
                        isQmlModel: true
                        autoScale: true
                        model: modelTf
                        toolTipText: qsTr("Time Frame")
                        onSelected: itemContent.setRowData()
                    }
                    TimeEdit {
                        id: timeStart
                        objectName: "timeStart"
                        width: itemContent.editorWidth
                        height: itemContent.rowHeight
                        ctrlScaleFactor: itemContent.sf
                        visible: cbTf.currentId === -1
                        text: "00:00"
                        toolTipText: qsTr("Start Time")
                        onTextEdited: itemContent.setRowData()
                    }
                    TnColorSelector {
                        id: colorVol
                        objectName: "colorVol"
                        parent_win: win
                        width: itemContent.editorWidth
                        height: itemContent.rowHeight
                        visibleTransparent: false
                        color: "blue"
                        onSelected: itemContent.setRowData()
                    }
                    Number {
                        id: sbLineWidth
                        objectName: "sbLineWidth"
                        from: 1
                        to: 10
                        value: 1
                        indicatorVisible: true
                        toolTipText: qsTr("Line Width")
                        onValueModified: itemContent.setRowData()
                    }
                }
            }

            Frame {
                id: rectBands
                objectName: "rectBands"
                height: column.height - rectLines.height - column.spacing

                ListView {
                    id: listDev
                    objectName: "listDev"
                    x: 1
                    y: 1
                    width: itemContent.listWidth
                    height: parent.height - 2
                    clip: true
                    flickableDirection: Flickable.VerticalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    highlightMoveDuration: 0
                    currentIndex: -1
                    model: win.modelDev
                    ScrollBar.vertical: TnScrollBar {}

                    onCurrentIndexChanged: itemContent.loadBand(currentIndex)

                    delegate: RowBack {
                        id: bandRow
                        required property string size_role
                        required property int type_role
                        required property string color_role
                        objectName: "bandRow" + index
                        view: listDev
                        height: typeCell.implicitHeight
                        Row {
                            height: parent.height
                            ListCell {
                                id: typeCell
                                objectName: "typeCell"
                                cellWidth: itemContent.colTf
                                text: win.modelList ? win.modelList.devTypeToStr(bandRow.type_role)
                                                    : ""
                            }
                            ListCell {
                                objectName: "sizeCell"
                                cellWidth: itemContent.colState
                                text: bandRow.size_role
                            }
                            ColorCell {
                                objectName: "colorCell"
                                height: parent.height
                                cellWidth: itemContent.colColor
                                colorText: bandRow.color_role
                            }
                        }
                    }
                }

                EditorColumn {
                    TnComboBox {
                        id: cbDevType
                        objectName: "cbDevType"
                        width: itemContent.editorWidth
                        isQmlModel: true
                        autoScale: true
                        model: modelDevType
                        toolTipText: qsTr("Type")
                        onSelected: itemContent.setDevRowData()
                    }
                    TnDoubleField {
                        id: dfDevVal
                        objectName: "dfDevVal"
                        width: itemContent.editorWidth
                        height: itemContent.rowHeight
                        fontTxtSize: itemContent.numberPixelSize
                        from: -100
                        to: 100
                        decimals: 1
                        horizontalAlignment: TextInput.AlignHCenter
                        visible: cbDevType.currentId !== VwapTypes.DtPips
                        toolTipText: qsTr("Size")
                        onEditingFinished: itemContent.setDevRowData()
                    }
                    Number {
                        id: sbFixVal
                        objectName: "sbFixVal"
                        from: -100000
                        to: 100000
                        value: 0
                        visible: cbDevType.currentId === VwapTypes.DtPips
                        toolTipText: qsTr("Size")
                        onValueModified: itemContent.setDevRowData()
                    }
                    TnColorSelector {
                        id: colorDev
                        objectName: "colorDev"
                        parent_win: win
                        width: itemContent.editorWidth
                        height: itemContent.rowHeight
                        visibleTransparent: false
                        color: "blue"
                        onSelected: itemContent.setDevRowData()
                    }
                    Number {
                        id: sbLineWidthDev
                        objectName: "sbLineWidthDev"
                        from: 1
                        to: 10
                        value: 1
                        indicatorVisible: true
                        toolTipText: qsTr("Line Width")
                        onValueModified: itemContent.setDevRowData()
                    }
                    Item {
                        width: 1
                        height: 4 * itemContent.sf
                    }
                    // Side by side: one under the other they would not fit the frame.
                    Row {
                        spacing: 2
                        TnBtnBlue {
                            objectName: "btnAdd"
                            width: (itemContent.editorWidth - 2) / 2
                            borderColor: "gray"
                            leftBorder: true
                            rightBorder: true
                            topBorder: true
                            bottomBorder: true
                            text: qsTr("Add")
                            onClicked: itemContent.addClick()
                        }
                        TnBtnBlue {
                            objectName: "btnDelete"
                            width: (itemContent.editorWidth - 2) / 2
                            borderColor: "gray"
                            leftBorder: true
                            rightBorder: true
                            topBorder: true
                            bottomBorder: true
                            text: qsTr("Delete")
                            onClicked: itemContent.deleteClick()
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
