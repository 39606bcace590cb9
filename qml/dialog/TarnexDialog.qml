import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TnStyle 1.0
import TnQmlType 1.0
import TarnexList 1.0
import "../win"
import "../ctrl"

// The chart's Tarnex level rules: listed, added, edited and deleted in place on the chart's
// list, and kept as named templates of the hub. The chart applies the list when the dialog
// hides after a change.
TnBaseDialogWin {
    id: win

    property var modelVar: null
    property bool changed: false
    property var listView: null
    property var templateList: null

    function ctrlObj() {
        return win_parent ? win_parent.winCtrl : null
    }

    function rowCount() {
        return modelVar ? modelVar.rowCount() : 0
    }

    function currentRowValid() {
        return !!listView && listView.currentIndex >= 0 && listView.currentIndex < rowCount()
    }

    // The template name goes into the question: it is the user's text, never markup.
    function ask(code, text) {
        const dlg = questionDialogShow(code, text, qsTr("confirmation"), false)
        if (dlg)
            dlg.plainTextOnly = true
        return dlg
    }

    function selectedTemplate() {
        return templateList ? templateList.currentIdStr : ""
    }

    function loadTemplateClick() {
        if (!templateList || templateList.currentIndex < 0)
            return
        listView.currentIndex = -1
        ask("loadTarnexTemplate",
            qsTr("Are you sure you want to Load template ") + selectedTemplate() + "?")
    }

    function deleteTemplateClick() {
        if (!templateList || templateList.currentIndex < 0)
            return
        ask("delTarnexTemplate",
            qsTr("Are you sure you want to Delete template ") + selectedTemplate() + "?")
    }

    function saveTemplateClick() {
        if (rowCount() === 0)
            return
        if (tndata.p_TarnexTemplate.rowCount() >= 1000) {
            infoDialogShow(qsTr("Limit 1000 templates"))
            return
        }
        inputDialogShow("newTemplateName",
                        templateList && templateList.currentIndex >= 0 ? selectedTemplate() : "",
                        qsTr("Enter Template Name"))
    }

    objectName: "TarnexDialog"
    captionText: qsTr("TARNEXING")
    title: captionText.toLowerCase()
    captionSize: 29
    captionSeparatorVisible: false
    closeBntVisible: true
    closeBntOnTop: true
    beginWidth: 940
    beginHeight: 500
    width: beginWidth * scale_factor
    height: beginHeight * scale_factor
    modality: isOSX ? Qt.NonModal : Qt.WindowModal

    onBntCloseClick: win.hide()

    onVisibleChanged: {
        if (visible || !changed)
            return
        changed = false
        const c = ctrlObj()
        if (c)
            c.tarnexChanged()
    }

    onQuestionDialogResult: function (dialog_code, res) {
        if (!res)
            return
        if (dialog_code === "delTarnexRow") {
            if (!currentRowValid())
                return
            const row = listView.currentIndex
            // Cleared first: the editors keep the deleted row's values.
            listView.currentIndex = -1
            changed = true
            modelVar.delRow(row)
        } else if (dialog_code === "delTarnexTemplate") {
            if (!templateList || templateList.currentIndex < 0)
                return
            tndata.p_TarnexTemplate.remove(selectedTemplate())
            templateList.resetSelect()
        } else if (dialog_code === "loadTarnexTemplate") {
            const c = ctrlObj()
            if (!c || !templateList || templateList.currentIndex < 0)
                return
            // The loaded rows replace the chart's: closing must apply them.
            changed = true
            c.loadTarnexTemplate(selectedTemplate())
        }
    }

    onInputDialogResult: function (dialog_code, res, txt) {
        if (dialog_code !== "newTemplateName" || !res || txt === "")
            return
        const c = ctrlObj()
        if (!c)
            return
        c.saveTarnexTemplate(txt)
        templateList.setValStr(txt)
    }

    contentRect: Item {
        id: itemContent
        objectName: "itemContent"

        readonly property real sf: win.scale_factor
        // What the list header cells read.
        readonly property real fontListSize: Math.trunc(16 * sf)
        readonly property real txtPadding: 2 * sf
        readonly property color headerFont: "white"
        readonly property real colState: 60 * sf
        readonly property real colType: 80 * sf
        readonly property real colTf: 110 * sf
        readonly property real colTick: 70 * sf
        readonly property real colValue: 70 * sf
        readonly property real colMaxVal: 90 * sf
        readonly property real colColor: 65 * sf
        readonly property real colTime: 110 * sf
        readonly property real colAlert: 60 * sf
        // The Value column takes the width the others leave.
        readonly property real colValueWide: Math.max(colValue, list.width - 9
            - (colState + colType + colTf + colTick + colMaxVal + 2 * colColor + colTime + colAlert))
        readonly property real rowHeight: cbType.height
        property bool opening: false

        function typeText(t) {
            if (t === TnQmlType.CctVol)
                return qsTr("Volume")
            if (t === TnQmlType.CctDelta)
                return qsTr("Delta")
            return qsTr("Trades")
        }

        function timeText(from, to) {
            return from === "00:00" && to === "23:59" ? "-" : from + " " + to
        }

        function onOff(v) {
            return v ? qsTr("On") : qsTr("Off")
        }

        function rowData(row, role) {
            const m = win.modelVar
            return m.data(m.index(row, 0), role)
        }

        function showRow(row) {
            if (opening || row < 0 || row >= win.rowCount())
                return
            beState.isEnabled = rowData(row, TarnexList.StateRole)
            cbType.setVal(rowData(row, TarnexList.TypeRole))
            cbSide.setVal(rowData(row, TarnexList.SideRole))
            cbTf.setVal(rowData(row, TarnexList.TfRole))
            sbTick.value = rowData(row, TarnexList.TickSizeRole)
            sbVal.value = rowData(row, TarnexList.ValueRole)
            beMaxVal.isEnabled = rowData(row, TarnexList.MaxValRole)
            colorBackground.color = rowData(row, TarnexList.BackRole)
            colorBorder.color = rowData(row, TarnexList.BorderRole)
            timeFrom.text = rowData(row, TarnexList.TimeFromRole)
            timeTo.text = rowData(row, TarnexList.TimeToRole)
            cbStyle.setVal(rowData(row, TarnexList.PenStyleRole))
            alertState.isEnabled = rowData(row, TarnexList.AlertRole)
            alertRepeat.isEnabled = rowData(row, TarnexList.AlertRepeatRole)
            alertSound.sound = rowData(row, TarnexList.AlertSoundRole)
            alertLog.isEnabled = rowData(row, TarnexList.AlertLogRole)
            alertMessage.isEnabled = rowData(row, TarnexList.AlertMsgRole)
            alertFocus.isEnabled = rowData(row, TarnexList.AlertFocusRole)
            alertSend.isEnabled = rowData(row, TarnexList.AlertSendRole)
        }

        // Every role, every time; Side too while its box is hidden.
        function setRowData(row) {
            win.changed = true
            const m = win.modelVar
            m.set(row, beState.isEnabled, TarnexList.StateRole)
            m.set(row, cbType.currentId, TarnexList.TypeRole)
            m.set(row, cbSide.currentId, TarnexList.SideRole)
            m.set(row, cbTf.currentId, TarnexList.TfRole)
            m.set(row, sbTick.value, TarnexList.TickSizeRole)
            m.set(row, sbVal.value, TarnexList.ValueRole)
            m.set(row, beMaxVal.isEnabled, TarnexList.MaxValRole)
            m.set(row, colorBackground.color, TarnexList.BackRole)
            m.set(row, colorBorder.color, TarnexList.BorderRole)
            m.set(row, timeFrom.text, TarnexList.TimeFromRole)
            m.set(row, timeTo.text, TarnexList.TimeToRole)
            m.set(row, cbStyle.currentId, TarnexList.PenStyleRole)
            m.set(row, alertState.isEnabled, TarnexList.AlertRole)
            m.set(row, alertRepeat.isEnabled, TarnexList.AlertRepeatRole)
            m.set(row, alertSound.sound, TarnexList.AlertSoundRole)
            m.set(row, alertLog.isEnabled, TarnexList.AlertLogRole)
            m.set(row, alertMessage.isEnabled, TarnexList.AlertMsgRole)
            m.set(row, alertFocus.isEnabled, TarnexList.AlertFocusRole)
            m.set(row, alertSend.isEnabled, TarnexList.AlertSendRole)
        }

        function valueSet() {
            if (sbVal.value !== 0)
                return true
            win.infoDialogShow(qsTr("Value is not set"))
            const parts = sbVal.children
            for (let k = 0; k < parts.length; ++k) {
                if (parts[k].objectName === "spinInput")
                    parts[k].forceActiveFocus()
            }
            return false
        }

        function newClick() {
            if (!win.modelVar || !valueSet())
                return
            if (win.rowCount() >= 30) {
                win.infoDialogShow(qsTr("Limit 30 rows"))
                return
            }
            const row = win.modelVar.addRow()
            setRowData(row)
            list.currentIndex = row
        }

        function editClick() {
            if (!win.currentRowValid() || !valueSet())
                return
            setRowData(list.currentIndex)
        }

        function deleteClick() {
            if (!win.currentRowValid())
                return
            win.questionDialogShow("delTarnexRow",
                                   qsTr("Are you sure you want to delete current row?"),
                                   qsTr("confirmation"), false)
        }

        Component.onCompleted: {
            const tfs = [60, 120, 180, 240, 300, 360, 600, 720, 900, 1800, TnQmlType.TfHour]
            for (const tf of tfs)
                modelTf.append({ rname: tndata.timeFrameToStr(tf), rid: tf })
            for (let style = Qt.SolidLine; style <= Qt.DashDotDotLine; ++style)
                modelLineStyle.append({ rname: tndata.penStyleToStr(style), rid: style })
            cbTf.setVal(300)
            cbType.setVal(TnQmlType.CctVol)
            cbSide.setVal(0)
            cbStyle.setVal(Qt.SolidLine)
            const c = win.ctrlObj()
            // A view given rows selects the first one by itself: no row is current at opening.
            opening = true
            win.modelVar = c ? c.p_tarnex : null
            list.currentIndex = -1
            opening = false
            win.listView = list
            win.templateList = cbTemplate
        }

        ListModel {
            id: modelType
            ListElement { rname: qsTr("Volume"); rid: 0 }
            ListElement { rname: qsTr("Delta"); rid: 1 }
            ListElement { rname: qsTr("Trades"); rid: 5 }
        }
        ListModel {
            id: modelSide
            ListElement { rname: qsTr("both"); rid: 0 }
            ListElement { rname: qsTr("buy"); rid: 1 }
            ListElement { rname: qsTr("sell"); rid: -1 }
        }
        ListModel { id: modelTf }
        ListModel { id: modelLineStyle }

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

        component Switch: TnBoolEdit {
            height: itemContent.rowHeight
        }

        component TemplateButton: TnBtnBlue {
            width: 80 * itemContent.sf
            height: rectTemplate.height - 2
            anchors.verticalCenter: parent.verticalCenter
            back1Color: "transparent"
            back2Color: "transparent"
            borderColor: "gray"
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
            property real wordSize: 11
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
                    font.pixelSize: Math.trunc(colorCell.wordSize * itemContent.sf)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
            }
        }

        Column {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            // The bottom keeps the room of the Close button; the sides stay narrow, since the
            // first editor row needs nearly the dialog's whole width.
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            anchors.bottomMargin: win.contentTop
            spacing: 6

            Frame {
                id: rectTemplate
                objectName: "rectTemplate"
                height: cbTemplate.height + 4

                Row {
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    anchors.rightMargin: 1
                    spacing: 2

                    CptText {
                        id: cptTemplate
                        ctrlScaleFactor: itemContent.sf
                        height: parent.height
                        text: qsTr("Template")
                    }
                    TnComboBox {
                        id: cbTemplate
                        objectName: "cbTemplate"
                        anchors.verticalCenter: parent.verticalCenter
                        width: rectTemplate.width / 3
                        isStringId: true
                        autoScale: true
                        model: tndata.p_TarnexTemplate
                        currentIndex: -1
                    }
                    TemplateButton {
                        id: btnLoadTemplate
                        objectName: "btnLoadTemplate"
                        textColor: "#00FFFF"
                        rightBorder: true
                        text: qsTr("Load")
                        onClicked: win.loadTemplateClick()
                    }
                    TemplateButton {
                        objectName: "btnDeleteTemplate"
                        textColor: "red"
                        rightBorder: true
                        text: qsTr("Delete")
                        onClicked: win.deleteTemplateClick()
                    }
                    Item {
                        width: Math.max(0, parent.width - cptTemplate.width - cbTemplate.width
                                        - 3 * btnLoadTemplate.width - 5 * parent.spacing)
                        height: 1
                    }
                    TemplateButton {
                        objectName: "btnSaveTemplate"
                        textColor: "#00FF00"
                        leftBorder: true
                        text: qsTr("Save")
                        onClicked: win.saveTemplateClick()
                    }
                }
            }

            Frame {
                id: rectList
                objectName: "rectList"
                height: column.height - rectTemplate.height - rectEdit.height - 2 * column.spacing

                Row {
                    id: header
                    objectName: "listHeader"
                    x: 1
                    y: 1
                    spacing: 1
                    LimitDialogListHeader { width: itemContent.colState; text: qsTr("State") }
                    LimitDialogListHeader { width: itemContent.colType; text: qsTr("Type") }
                    LimitDialogListHeader { width: itemContent.colTf; text: qsTr("Time Frame") }
                    LimitDialogListHeader { width: itemContent.colTick; text: qsTr("Tick") }
                    LimitDialogListHeader { width: itemContent.colValueWide; text: qsTr("Value") }
                    LimitDialogListHeader { width: itemContent.colMaxVal; text: qsTr("Max Only") }
                    LimitDialogListHeader { width: itemContent.colColor; text: qsTr("Back") }
                    LimitDialogListHeader { width: itemContent.colColor; text: qsTr("Border") }
                    LimitDialogListHeader { width: itemContent.colTime; text: qsTr("Time") }
                    LimitDialogListHeader { width: itemContent.colAlert; text: qsTr("Alert") }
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
                    model: win.modelVar
                    ScrollBar.vertical: TnScrollBar {}

                    onCurrentIndexChanged: itemContent.showRow(currentIndex)

                    delegate: Rectangle {
                        id: row

                        required property int index
                        required property bool state_role
                        required property int type_role
                        required property int tf_role
                        required property int tick_size_role
                        required property int value_role
                        required property bool max_val_role
                        required property string back_role
                        required property string border_role
                        required property string time_from_role
                        required property string time_to_role
                        required property bool alert_role

                        objectName: "tarnexRow" + index
                        width: ListView.view.width
                        height: valueCell.implicitHeight
                        color: index === list.currentIndex ? TnStyle.listSelect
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
                                text: itemContent.typeText(row.type_role)
                            }
                            ListCell {
                                objectName: "tfCell"
                                cellWidth: itemContent.colTf
                                text: tndata.timeFrameToStr(row.tf_role)
                            }
                            ListCell {
                                objectName: "tickCell"
                                cellWidth: itemContent.colTick
                                text: row.tick_size_role
                            }
                            ListCell {
                                id: valueCell
                                objectName: "valueCell"
                                cellWidth: itemContent.colValueWide
                                text: row.value_role
                            }
                            ListCell {
                                objectName: "maxCell"
                                cellWidth: itemContent.colMaxVal
                                text: itemContent.onOff(row.max_val_role)
                            }
                            ColorCell {
                                objectName: "backCell"
                                height: parent.height
                                cellWidth: itemContent.colColor
                                colorText: row.back_role
                            }
                            ColorCell {
                                objectName: "borderCell"
                                height: parent.height
                                cellWidth: itemContent.colColor
                                colorText: row.border_role
                                wordSize: 10
                            }
                            ListCell {
                                objectName: "timeCell"
                                cellWidth: itemContent.colTime
                                text: itemContent.timeText(row.time_from_role, row.time_to_role)
                            }
                            ListCell {
                                objectName: "alertCell"
                                cellWidth: itemContent.colAlert
                                text: itemContent.onOff(row.alert_role)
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

            Frame {
                id: rectEdit
                objectName: "rectEdit"
                height: 3 * (itemContent.rowHeight + 1) + bNew.height + 14

                Column {
                    anchors.fill: parent
                    anchors.topMargin: 4
                    anchors.bottomMargin: 1
                    spacing: 1

                    Row {
                        x: 6
                        width: parent.width - 12
                        height: itemContent.rowHeight
                        spacing: 2

                        Switch {
                            id: beState
                            objectName: "beState"
                            isEnabled: true
                            toolTipText: qsTr("State")
                        }
                        Caption { text: qsTr("Type") }
                        TnComboBox {
                            id: cbType
                            objectName: "cbType"
                            width: 110 * itemContent.sf
                            isQmlModel: true
                            autoScale: true
                            model: modelType
                        }
                        TnComboBox {
                            id: cbSide
                            objectName: "cbSide"
                            width: 80 * itemContent.sf
                            isQmlModel: true
                            autoScale: true
                            model: modelSide
                            visible: cbType.currentId === TnQmlType.CctDelta
                            toolTipText: qsTr("Delta Side")
                        }
                        TnComboBox {
                            id: cbTf
                            objectName: "cbTf"
                            width: 80 * itemContent.sf
                            isQmlModel: true
                            autoScale: true
                            model: modelTf
                            toolTipText: qsTr("Time Frame")
                        }
                        Caption { text: qsTr("Tick") }
                        TnSpinBox {
                            id: sbTick
                            objectName: "sbTick"
                            width: 60 * itemContent.sf
                            height: itemContent.rowHeight
                            from: 1
                            to: 10000
                            value: 1
                            indicatorSmallVisible: true
                            pixelSize: Math.trunc(21 * itemContent.sf)
                            toolTipText: qsTr("Price Tick Size")
                        }
                        Caption { text: qsTr("Value") }
                        TnSpinBox {
                            id: sbVal
                            objectName: "sbVal"
                            width: 80 * itemContent.sf
                            height: itemContent.rowHeight
                            from: 0
                            to: 2000000000
                            value: 0
                            pixelSize: Math.trunc(21 * itemContent.sf)
                        }
                        Caption { text: qsTr("Max") }
                        Switch {
                            id: beMaxVal
                            objectName: "beMaxVal"
                            isEnabled: true
                            toolTipText: qsTr("Max Value Only")
                        }
                        Caption { text: qsTr("Color") }
                        TnColorSelector {
                            id: colorBackground
                            objectName: "colorBackground"
                            parent_win: win
                            width: 50 * itemContent.sf
                            height: itemContent.rowHeight
                            color: "blue"
                            toolTipText: qsTr("Background Color")
                        }
                        TnColorSelector {
                            id: colorBorder
                            objectName: "colorBorder"
                            parent_win: win
                            width: 50 * itemContent.sf
                            height: itemContent.rowHeight
                            color: "transparent"
                            toolTipText: qsTr("Border Color")
                        }
                    }

                    Row {
                        x: 6
                        width: parent.width - 12
                        height: itemContent.rowHeight
                        spacing: 2

                        Caption { text: qsTr("Time") }
                        TimeEdit {
                            id: timeFrom
                            objectName: "timeFrom"
                            height: itemContent.rowHeight
                            ctrlScaleFactor: itemContent.sf
                            text: "00:00"
                            toolTipText: qsTr("Working Time From")
                        }
                        TimeEdit {
                            id: timeTo
                            objectName: "timeTo"
                            height: itemContent.rowHeight
                            ctrlScaleFactor: itemContent.sf
                            text: "23:59"
                            toolTipText: qsTr("Working Time To")
                        }
                        Caption { text: qsTr("Style") }
                        TnComboBox {
                            id: cbStyle
                            objectName: "cbStyle"
                            width: 130 * itemContent.sf
                            isQmlModel: true
                            autoScale: true
                            model: modelLineStyle
                        }
                    }

                    Row {
                        x: 6
                        width: parent.width - 12
                        height: itemContent.rowHeight
                        spacing: 2

                        Caption { text: qsTr("Alert") }
                        Switch { id: alertState; objectName: "alertState" }
                        Caption { text: qsTr("Repeat") }
                        Switch {
                            id: alertRepeat
                            objectName: "alertRepeat"
                            toolTipText: qsTr("Repeat Sound")
                        }
                        Caption { text: qsTr("Log") }
                        Switch {
                            id: alertLog
                            objectName: "alertLog"
                            isEnabled: true
                            toolTipText: qsTr("Show on Alert Log")
                        }
                        Caption { text: qsTr("Message") }
                        Switch {
                            id: alertMessage
                            objectName: "alertMessage"
                            toolTipText: qsTr("Show Alert Message")
                        }
                        Caption { text: qsTr("Focus") }
                        Switch {
                            id: alertFocus
                            objectName: "alertFocus"
                            toolTipText: qsTr("Focus Alert Window")
                        }
                        Caption { text: qsTr("Send") }
                        Switch {
                            id: alertSend
                            objectName: "alertSend"
                            toolTipText: qsTr("Send to Mobile Devices")
                        }
                        Caption { text: qsTr("Sound") }
                        TnSoundEdit {
                            id: alertSound
                            objectName: "alertSound"
                            height: itemContent.rowHeight
                        }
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
