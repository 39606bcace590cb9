import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TnStyle 1.0
import LimitTypes 1.0
import "../win"
import "../ctrl"

// The highlight-and-alert rules of one kind of value of a window's limit set. Every change
// goes straight into the list, which tells the window; closing undoes nothing. The whole
// list is kept as named templates of the window's class, and lists that have one carry
// their new-POC alert in the bottom panel.
TnBaseDialogWin {
    id: win

    property string propType: ""
    property var model: null
    property var limitList: null
    property int baseWidth: 1070
    property int baseHeight: 480
    property var listView: null
    property var templateList: null
    readonly property bool viewAddRow: !!model && model.p_visualSize

    function ctrlObj() {
        return win_parent ? win_parent.winCtrl : null
    }

    function rowCount() {
        return model ? model.rowCount() : 0
    }

    function currentRowValid() {
        return !!listView && listView.currentIndex >= 0 && listView.currentIndex < rowCount()
    }

    // Rule texts and template names are the user's: the questions never read them as markup.
    function ask(code, text) {
        const dlg = questionDialogShow(code, text, qsTr("confirmation"), false)
        if (dlg)
            dlg.plainTextOnly = true
        return dlg
    }

    function selectedTemplate() {
        return templateList && templateList.currentIndex >= 0 ? templateList.currentText : ""
    }

    // The design size in units from the list's flags: [width, height].
    function unitSize() {
        const m = model
        let w = baseWidth
        if (!m.p_maxVal)
            w -= 90
        if (!m.p_barSide && !m.p_tradeType)
            w -= 110
        if (!m.p_addVal)
            w -= 50
        if (!m.p_side)
            w -= 50
        if (!m.p_time)
            w -= 100
        if (!m.p_colorFont)
            w -= 50
        if (!m.p_colorBack)
            w -= 50
        if (!m.p_colorBorder)
            w -= 50
        let alertWidth = 0
        if (m.p_alert) {
            alertWidth = 940
            if (!m.p_alertLog)
                alertWidth -= 80
            if (!m.p_alertFocus)
                alertWidth -= 100
            if (!m.p_alertMsg)
                alertWidth -= 130
            if (!m.p_alertSend)
                alertWidth -= 90
        }
        if (m.p_alertNewPOC)
            alertWidth = Math.max(alertWidth, 500)
        w = Math.max(alertWidth, w, 700)
        let h = baseHeight
        if (viewAddRow)
            h += 30
        if (m.p_alertNewPOC)
            h += 70
        return [w, h]
    }

    function moveClick(side) {
        const row = listView.currentIndex
        if (side < 0 ? !(row > 0 && row < rowCount()) : !(row >= 0 && row < rowCount() - 1))
            return
        model.moveRow(row, side)
        listView.currentIndex = row + side
        // The order decides the colours: the window repaints and saves the new order.
        model.emitChanged()
    }

    function deleteClick() {
        if (currentRowValid())
            ask("delLimitRow", qsTr("Are you sure you want to delete current row?"))
    }

    function loadTemplateClick() {
        if (!templateList || templateList.currentIndex < 0)
            return
        listView.currentIndex = -1
        ask("loadLimitTemplate",
            qsTr("Are you sure you want to Load template ") + selectedTemplate() + "?")
    }

    function deleteTemplateClick() {
        if (!templateList || templateList.currentIndex < 0)
            return
        ask("delLimitTemplate",
            qsTr("Are you sure you want to Delete template ") + selectedTemplate() + "?")
    }

    function saveTemplateClick() {
        const c = ctrlObj()
        if (!c || rowCount() === 0)
            return
        if (c.p_LimitTemplateList.rowCount() >= 1000) {
            infoDialogShow(qsTr("Limit 1000 templates"))
            return
        }
        inputDialogShow("newTemplateName", selectedTemplate(), qsTr("Enter Template Name"))
    }

    title: captionText.toLowerCase()
    captionSize: 29
    captionSeparatorVisible: false
    closeBntVisible: true
    closeBntOnTop: true
    modality: isOSX ? Qt.NonModal : Qt.WindowModal
    // The start-up size from the first frame, so the content is laid out once.
    width: Math.trunc((model ? unitSize()[0] : baseWidth) * scale_factor)
    height: Math.trunc((model ? unitSize()[1] : baseHeight) * scale_factor)
    objectName: "LimitDialog"

    onBntCloseClick: win.hide()

    onQuestionDialogResult: function (dialog_code, res) {
        if (!res)
            return
        const c = ctrlObj()
        if (dialog_code === "delLimitRow") {
            if (!currentRowValid())
                return
            // The list tells the window of the removal itself.
            model.delRow(listView.currentIndex)
            listView.currentIndex = -1
        } else if (dialog_code === "delLimitTemplate") {
            if (!c || !templateList || templateList.currentIndex < 0)
                return
            c.deleteLimitTemplate(templateList.currentText, propType)
            templateList.resetSelect()
        } else if (dialog_code === "loadLimitTemplate") {
            if (!c || !templateList || templateList.currentIndex < 0)
                return
            c.loadLimitTemplate(templateList.currentText, propType, limitList)
        }
    }

    onInputDialogResult: function (dialog_code, res, txt) {
        const c = ctrlObj()
        if (dialog_code !== "newTemplateName" || !res || txt === "" || !c)
            return
        c.saveLimitTemplate(txt, propType, limitList)
        templateList.setValStr(txt)
    }

    Component.onCompleted: {
        if (!model)
            return
        const size = unitSize()
        beginWidth = size[0]
        beginHeight = size[1]
        beginSizeProc()
        if (win_parent) {
            if (win.x < win_parent.x)
                win.x = win_parent.x
            if (win.y < win_parent.y)
                win.y = win_parent.y
        }
    }

    contentRect: Item {
        id: itemContent
        objectName: "itemContent"

        readonly property real sf: win.scale_factor
        readonly property var m: win.model
        // What the list header cells read.
        readonly property real fontListSize: Math.trunc(16 * sf)
        readonly property real txtPadding: 2 * sf
        readonly property color headerFont: "white"
        readonly property real colState: 50 * sf
        readonly property real colValue: 60 * sf
        readonly property real colAddValue: 70 * sf
        readonly property real colSide: 50 * sf
        readonly property real colMaxVal: 80 * sf
        readonly property real colBarSide: 90 * sf
        readonly property real colTradeType: 90 * sf
        readonly property real colColor: 65 * sf
        readonly property real colDrawSize: 45 * sf
        readonly property real colDrawStyle: 45 * sf
        readonly property real colTime: 105 * sf
        readonly property real colAlert: 70 * sf
        // The Value column takes the width the other shown columns leave.
        readonly property real colValueWide: {
            if (!m)
                return colValue
            let used = colState
            let n = 1
            const add = function (shown, width, count) {
                if (shown) {
                    used += width
                    n += count
                }
            }
            add(m.p_addVal, colAddValue, 1)
            add(m.p_side, colSide, 1)
            add(m.p_maxVal, colMaxVal, 1)
            add(m.p_barSide, colBarSide, 1)
            add(m.p_tradeType, colTradeType, 1)
            add(m.p_colorFont, colColor, 1)
            add(m.p_colorBack, colColor, 1)
            add(m.p_colorBorder, colColor, 1)
            add(m.p_visualSize, colDrawSize + colDrawStyle, 2)
            add(m.p_time, colTime, 1)
            add(m.p_alert, colAlert, 1)
            // Room at the right for the move arrows over the list.
            return Math.max(colValue, list.width - used - n - 2 - arrowRoom)
        }
        readonly property real arrowRoom: 2 * upText.implicitWidth + 3 * sf
        readonly property real rowHeight: cbSide.contentHeight
        readonly property int spinPixelSize: Math.trunc(21 * sf)
        readonly property bool withAddVal: !!m && m.p_addValName !== ""
        property bool opening: false

        function onOff(v) {
            return v ? qsTr("On") : qsTr("Off")
        }

        function sideText(v) {
            return v === 0 ? qsTr("both") : (v === 1 ? qsTr("buy") : qsTr("sell"))
        }

        function styleText(v) {
            return v === 0 ? "s" : (v === 1 ? "c" : "t")
        }

        function timeText(from, to) {
            return from === "00:00" && to === "23:59" ? "-" : from + " " + to
        }

        function rowData(row, role) {
            return m.data(m.index(row, 0), role)
        }

        function showRow(row) {
            if (opening || !m || row < 0 || row >= m.rowCount())
                return
            sbVal.value = rowData(row, LimitTypes.ValueRole)
            beState.isEnabled = rowData(row, LimitTypes.StateRole)
            if (withAddVal)
                sbAddVal.value = rowData(row, LimitTypes.AddValueRole)
            if (m.p_side)
                cbSide.setVal(rowData(row, LimitTypes.SideRole))
            if (m.p_maxVal)
                beMaxVal.isEnabled = rowData(row, LimitTypes.MaxValRole)
            if (m.p_barSide)
                cbBarSide.setVal(rowData(row, LimitTypes.BarSideRole))
            if (m.p_tradeType)
                cbTradeType.setVal(rowData(row, LimitTypes.TradeTypeRole))
            if (m.p_visualSize) {
                sbDrawSize.value = rowData(row, LimitTypes.DrawSizeRole)
                cbDrawStyle.setVal(rowData(row, LimitTypes.DrawStyleRole))
            }
            if (m.p_colorFont)
                colorFont.color = rowData(row, LimitTypes.FontRole)
            if (m.p_colorBack)
                colorBackground.color = rowData(row, LimitTypes.BackRole)
            if (m.p_colorBorder)
                colorBorder.color = rowData(row, LimitTypes.BorderRole)
            if (m.p_time) {
                timeFrom.text = rowData(row, LimitTypes.TimeFromRole)
                timeTo.text = rowData(row, LimitTypes.TimeToRole)
            }
            if (m.p_alert) {
                alertState.isEnabled = rowData(row, LimitTypes.AlertRole)
                alertRepeat.isEnabled = rowData(row, LimitTypes.AlertRepeatRole)
                alertSound.sound = rowData(row, LimitTypes.AlertSoundRole)
                if (m.p_alertLog)
                    alertLog.isEnabled = rowData(row, LimitTypes.AlertLogRole)
                if (m.p_alertMsg)
                    alertMessage.isEnabled = rowData(row, LimitTypes.AlertMsgRole)
                if (m.p_alertFocus)
                    alertFocus.isEnabled = rowData(row, LimitTypes.AlertFocusRole)
                if (m.p_alertSend)
                    alertSend.isEnabled = rowData(row, LimitTypes.AlertSendRole)
            }
        }

        // Only the fields the list shows; a new rule keeps the list's defaults for the rest.
        function setRowData(row) {
            m.set(row, sbVal.value, LimitTypes.ValueRole)
            m.set(row, beState.isEnabled, LimitTypes.StateRole)
            if (withAddVal)
                m.set(row, sbAddVal.value, LimitTypes.AddValueRole)
            if (m.p_side)
                m.set(row, cbSide.currentId, LimitTypes.SideRole)
            if (m.p_maxVal)
                m.set(row, beMaxVal.isEnabled, LimitTypes.MaxValRole)
            if (m.p_barSide)
                m.set(row, cbBarSide.currentId, LimitTypes.BarSideRole)
            if (m.p_tradeType)
                m.set(row, cbTradeType.currentId, LimitTypes.TradeTypeRole)
            if (m.p_visualSize) {
                m.set(row, sbDrawSize.value, LimitTypes.DrawSizeRole)
                m.set(row, cbDrawStyle.currentId, LimitTypes.DrawStyleRole)
            }
            if (m.p_colorFont)
                m.set(row, colorFont.color, LimitTypes.FontRole)
            if (m.p_colorBack)
                m.set(row, colorBackground.color, LimitTypes.BackRole)
            if (m.p_colorBorder)
                m.set(row, colorBorder.color, LimitTypes.BorderRole)
            if (m.p_time) {
                m.set(row, timeFrom.text, LimitTypes.TimeFromRole)
                m.set(row, timeTo.text, LimitTypes.TimeToRole)
            }
            if (m.p_alert) {
                m.set(row, alertState.isEnabled, LimitTypes.AlertRole)
                m.set(row, alertRepeat.isEnabled, LimitTypes.AlertRepeatRole)
                m.set(row, alertSound.sound, LimitTypes.AlertSoundRole)
                if (m.p_alertLog)
                    m.set(row, alertLog.isEnabled, LimitTypes.AlertLogRole)
                if (m.p_alertMsg)
                    m.set(row, alertMessage.isEnabled, LimitTypes.AlertMsgRole)
                if (m.p_alertFocus)
                    m.set(row, alertFocus.isEnabled, LimitTypes.AlertFocusRole)
                if (m.p_alertSend)
                    m.set(row, alertSend.isEnabled, LimitTypes.AlertSendRole)
            }
            m.emitChanged()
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
            if (!m || !valueSet())
                return
            if (m.rowCount() >= 100) {
                win.infoDialogShow(qsTr("Limit 100 rows"))
                return
            }
            const row = m.addRow()
            setRowData(row)
            list.currentIndex = row
        }

        function editClick() {
            if (!win.currentRowValid() || !valueSet())
                return
            setRowData(list.currentIndex)
        }

        function openBarHelp() {
            Qt.openUrlExternally("https://" + Qt.application.domain
                                 + "/hc/articles/Limit-Bar-Side-High-Low")
        }

        Component.onCompleted: {
            const c = win.ctrlObj()
            if (c)
                c.createLimitTemplateList(win.propType)
            // A view given rows selects the first one by itself: no rule is current at opening.
            opening = true
            list.currentIndex = -1
            opening = false
            win.listView = list
            win.templateList = cbTemplate
            if (win.propType === "imbalanceBuySell") {
                sbVal.value = 150
                sbVal.from = 100
                sbVal.to = 10000
            } else if (win.propType === "maxTrade" && win.viewAddRow) {
                sbDrawSize.value = 10
            }
        }

        ListModel {
            id: modelSide
            ListElement { rname: qsTr("both"); rid: 0 }
            ListElement { rname: qsTr("buy"); rid: 1 }
            ListElement { rname: qsTr("sell"); rid: -1 }
        }
        ListModel { id: modelBarSide }
        ListModel { id: modelTradeType }
        ListModel {
            id: modelDrawStyle
            ListElement { rname: qsTr("square"); rid: 0 }
            ListElement { rname: qsTr("circle"); rid: 1 }
            ListElement { rname: qsTr("triangle"); rid: 2 }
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

        component Switch: TnBoolEdit {
            height: itemContent.rowHeight
        }

        component EditRow: Row {
            x: 6 * itemContent.sf
            width: parent.width - 12 * itemContent.sf
            height: itemContent.rowHeight
            spacing: 2 * itemContent.sf
        }

        // A new-POC switch: shows the list's value, writes a user's change and announces it.
        component PocSwitch: TnBoolEdit {
            id: pocSwitch
            required property string prop
            height: itemContent.rowHeight
            isEnabled: !!win.model && win.model[prop]
            onSelected: {
                const on = isEnabled
                isEnabled = Qt.binding(function () { return !!win.model && win.model[pocSwitch.prop] })
                win.model[prop] = on
                win.model.emitAlertPocChanged()
            }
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
            height: parent.height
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
            height: parent.height
            Rectangle {
                anchors.fill: parent
                anchors.bottomMargin: 1
                color: colorCell.colorText === "invalid" ? "transparent" : colorCell.colorText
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
            anchors.fill: parent
            anchors.leftMargin: win.contentTop
            anchors.rightMargin: win.contentTop
            anchors.bottomMargin: win.contentTop
            spacing: 6 * itemContent.sf

            Frame {
                id: rectTemplate
                objectName: "rectTemplate"
                height: cbTemplate.contentHeight + 4 * itemContent.sf

                Row {
                    anchors.fill: parent
                    anchors.leftMargin: 6 * itemContent.sf
                    anchors.rightMargin: 1
                    spacing: 2 * itemContent.sf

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
                        model: win.ctrlObj() ? win.ctrlObj().p_LimitTemplateList : null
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
                height: column.height - rectTemplate.height - rectEdit.height
                        - (rectAlertPOC.visible ? rectAlertPOC.height + column.spacing : 0)
                        - 2 * column.spacing

                Row {
                    id: header
                    objectName: "listHeader"
                    x: 1
                    y: 1
                    spacing: 1
                    LimitDialogListHeader { width: itemContent.colState; text: qsTr("State") }
                    LimitDialogListHeader { width: itemContent.colValueWide; text: qsTr("Value") }
                    LimitDialogListHeader {
                        visible: !!itemContent.m && itemContent.m.p_addVal
                        width: itemContent.colAddValue
                        text: itemContent.m ? itemContent.m.p_addValName : ""
                    }
                    LimitDialogListHeader {
                        visible: !!itemContent.m && itemContent.m.p_side
                        width: itemContent.colSide
                        text: qsTr("Side")
                    }
                    LimitDialogListHeader {
                        visible: !!itemContent.m && itemContent.m.p_maxVal
                        width: itemContent.colMaxVal
                        text: qsTr("Max Only")
                    }
                    LimitDialogListHeader {
                        visible: !!itemContent.m && itemContent.m.p_barSide
                        width: itemContent.colBarSide
                        text: qsTr("Bar Side")
                    }
                    LimitDialogListHeader {
                        visible: !!itemContent.m && itemContent.m.p_tradeType
                        width: itemContent.colTradeType
                        text: qsTr("Trade")
                    }
                    LimitDialogListHeader {
                        visible: !!itemContent.m && itemContent.m.p_colorFont
                        width: itemContent.colColor
                        text: qsTr("Font")
                    }
                    LimitDialogListHeader {
                        visible: !!itemContent.m && itemContent.m.p_colorBack
                        width: itemContent.colColor
                        text: qsTr("Back")
                    }
                    LimitDialogListHeader {
                        visible: !!itemContent.m && itemContent.m.p_colorBorder
                        width: itemContent.colColor
                        text: qsTr("Border")
                    }
                    LimitDialogListHeader {
                        visible: !!itemContent.m && itemContent.m.p_visualSize
                        width: itemContent.colDrawSize
                        text: qsTr("Draw")
                    }
                    LimitDialogListHeader {
                        visible: !!itemContent.m && itemContent.m.p_visualSize
                        width: itemContent.colDrawStyle
                        text: qsTr("Style")
                    }
                    LimitDialogListHeader {
                        visible: !!itemContent.m && itemContent.m.p_time
                        width: itemContent.colTime
                        text: qsTr("Time")
                    }
                    LimitDialogListHeader {
                        visible: !!itemContent.m && itemContent.m.p_alert
                        width: itemContent.colAlert
                        text: qsTr("Alert")
                    }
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
                    // The view places its bar itself; anchors as well would fight it
                    // while the panels settle their heights.
                    ScrollBar.vertical: TnScrollBar {
                        anchors.top: undefined
                        anchors.bottom: undefined
                    }

                    onCurrentIndexChanged: itemContent.showRow(currentIndex)

                    delegate: Rectangle {
                        id: row

                        required property int index
                        required property bool state_role
                        required property int value_role
                        required property int add_value_role
                        required property int side_role
                        required property bool max_val_role
                        required property int bar_side_role
                        required property int trade_type_role
                        required property string font_role
                        required property string back_role
                        required property string border_role
                        required property int draw_size_role
                        required property int draw_style_role
                        required property string time_from_role
                        required property string time_to_role
                        required property bool alert_role
                        readonly property var lm: itemContent.m

                        objectName: "limitRow" + index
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
                                id: valueCell
                                objectName: "valueCell"
                                height: implicitHeight
                                cellWidth: itemContent.colValueWide
                                text: row.value_role
                            }
                            ListCell {
                                objectName: "addValueCell"
                                visible: row.lm.p_addVal
                                cellWidth: itemContent.colAddValue
                                text: row.add_value_role
                            }
                            ListCell {
                                objectName: "sideCell"
                                visible: row.lm.p_side
                                cellWidth: itemContent.colSide
                                text: itemContent.sideText(row.side_role)
                            }
                            ListCell {
                                objectName: "maxCell"
                                visible: row.lm.p_maxVal
                                cellWidth: itemContent.colMaxVal
                                text: itemContent.onOff(row.max_val_role)
                            }
                            ListCell {
                                objectName: "barSideCell"
                                visible: row.lm.p_barSide
                                cellWidth: itemContent.colBarSide
                                text: row.lm.barSideToHumanStr(row.bar_side_role)
                            }
                            ListCell {
                                objectName: "tradeCell"
                                visible: row.lm.p_tradeType
                                cellWidth: itemContent.colTradeType
                                text: row.lm.tradeTypeToHumanStr(row.trade_type_role)
                            }
                            ColorCell {
                                objectName: "fontCell"
                                visible: row.lm.p_colorFont
                                cellWidth: itemContent.colColor
                                colorText: row.font_role
                            }
                            ColorCell {
                                objectName: "backCell"
                                visible: row.lm.p_colorBack
                                cellWidth: itemContent.colColor
                                colorText: row.back_role
                            }
                            ColorCell {
                                objectName: "borderCell"
                                visible: row.lm.p_colorBorder
                                cellWidth: itemContent.colColor
                                colorText: row.border_role
                                wordSize: 10
                            }
                            ListCell {
                                objectName: "drawCell"
                                visible: row.lm.p_visualSize
                                cellWidth: itemContent.colDrawSize
                                text: row.draw_size_role
                            }
                            ListCell {
                                objectName: "styleCell"
                                visible: row.lm.p_visualSize
                                cellWidth: itemContent.colDrawStyle
                                text: itemContent.styleText(row.draw_style_role)
                            }
                            ListCell {
                                objectName: "timeCell"
                                visible: row.lm.p_time
                                cellWidth: itemContent.colTime
                                text: itemContent.timeText(row.time_from_role, row.time_to_role)
                            }
                            ListCell {
                                objectName: "alertCell"
                                visible: row.lm.p_alert
                                cellWidth: itemContent.colAlert
                                text: itemContent.onOff(row.alert_role)
                            }
                        }

                        // A handler, not a mouse area: the click goes on to the view.
                        TapHandler {
                            onTapped: {
                                if (list.currentIndex !== row.index)
                                    list.currentIndex = row.index
                                list.forceActiveFocus()
                            }
                        }
                    }
                }

                TnButtonCursor {
                    id: btnUp
                    objectName: "btnUp"
                    z: 2
                    anchors.right: parent.right
                    anchors.rightMargin: 3 * itemContent.sf
                    anchors.bottom: parent.verticalCenter
                    anchors.bottomMargin: 3 * itemContent.sf
                    width: 2 * upText.implicitWidth
                    height: upText.implicitHeight
                    padding: 0
                    focusPolicy: Qt.NoFocus
                    background: Item {}
                    contentItem: Text {
                        id: upText
                        textFormat: Text.PlainText
                        text: "↑"
                        color: TnStyle.colorTextOrange
                        font.pixelSize: Math.trunc(21 * itemContent.sf)
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: win.moveClick(-1)
                }
                TnButtonCursor {
                    objectName: "btnDown"
                    z: 2
                    anchors.right: parent.right
                    anchors.rightMargin: 3 * itemContent.sf
                    anchors.top: parent.verticalCenter
                    anchors.topMargin: 3 * itemContent.sf
                    width: 2 * downText.implicitWidth
                    height: downText.implicitHeight
                    padding: 0
                    focusPolicy: Qt.NoFocus
                    background: Item {}
                    contentItem: Text {
                        id: downText
                        textFormat: Text.PlainText
                        text: "↓"
                        color: TnStyle.colorTextOrange
                        font.pixelSize: Math.trunc(21 * itemContent.sf)
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: win.moveClick(1)
                }
            }

            Frame {
                id: rectEdit
                objectName: "rectEdit"
                height: (1 + (alertRow.visible ? 1 : 0) + (win.viewAddRow ? 1 : 0))
                        * (itemContent.rowHeight + 1) + bNew.height + 18 * itemContent.sf

                Column {
                    anchors.fill: parent
                    anchors.topMargin: 2 * itemContent.sf
                    anchors.bottomMargin: 1
                    spacing: 1

                    EditRow {
                        Switch {
                            id: beState
                            objectName: "beState"
                            isEnabled: true
                            toolTipText: qsTr("State")
                        }
                        Caption { id: cptValue; text: qsTr("Value") }
                        TnSpinBox {
                            id: sbVal
                            objectName: "sbVal"
                            width: (sbAddVal.visible ? 50 : 80) * itemContent.sf
                            height: itemContent.rowHeight
                            from: 0
                            to: win.propType === "deltaPers" ? 100 : 2000000000
                            value: 0
                            pixelSize: itemContent.spinPixelSize
                        }
                        TnSpinBox {
                            id: sbAddVal
                            objectName: "sbAddVal"
                            visible: !!itemContent.m && itemContent.m.p_addVal
                            width: 80 * itemContent.sf
                            height: itemContent.rowHeight
                            from: 0
                            to: 2000000000
                            value: 0
                            pixelSize: itemContent.spinPixelSize
                            toolTipText: itemContent.m ? itemContent.m.p_addValName : ""
                        }
                        TnComboBox {
                            id: cbSide
                            objectName: "cbSide"
                            visible: !!itemContent.m && itemContent.m.p_side
                            width: 80 * itemContent.sf
                            isQmlModel: true
                            autoScale: true
                            model: modelSide
                            toolTipText: qsTr("Delta Side")
                            Component.onCompleted: setVal(0)
                        }
                        Caption {
                            visible: beMaxVal.visible
                            text: qsTr("Max")
                        }
                        Switch {
                            id: beMaxVal
                            objectName: "beMaxVal"
                            visible: !!itemContent.m && itemContent.m.p_maxVal
                            isEnabled: false
                            toolTipText: qsTr("Max Value Only")
                        }
                        Caption {
                            objectName: "cptBar"
                            visible: cbBarSide.visible
                            text: qsTr("Bar")
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.WhatsThisCursor
                                onClicked: itemContent.openBarHelp()
                            }
                        }
                        TnComboBox {
                            id: cbBarSide
                            objectName: "cbBarSide"
                            visible: !!itemContent.m && itemContent.m.p_barSide
                            width: 110 * itemContent.sf
                            isQmlModel: true
                            autoScale: true
                            model: modelBarSide
                            toolTipText: qsTr("Bar Side")
                            Component.onCompleted: {
                                if (!itemContent.m)
                                    return
                                // any, H/L down, H/L up, O/C down, O/C up
                                for (const v of [0, -1, 1, -2, 2])
                                    modelBarSide.append({ rname: itemContent.m.barSideToHumanStr(v),
                                                          rid: v })
                                setVal(0)
                            }
                        }
                        Caption {
                            visible: cbTradeType.visible
                            text: qsTr("Trade")
                        }
                        TnComboBox {
                            id: cbTradeType
                            objectName: "cbTradeType"
                            visible: !!itemContent.m && itemContent.m.p_tradeType
                            width: 110 * itemContent.sf
                            isQmlModel: true
                            autoScale: true
                            model: modelTradeType
                            toolTipText: qsTr("Trade Type")
                            Component.onCompleted: {
                                if (!itemContent.m)
                                    return
                                // any, normal, hidden
                                for (const v of [0, 1, -1])
                                    modelTradeType.append({
                                        rname: itemContent.m.tradeTypeToHumanStr(v), rid: v })
                                setVal(0)
                            }
                        }
                        Caption { text: qsTr("Color") }
                        TnColorSelector {
                            id: colorFont
                            objectName: "colorFont"
                            parent_win: win
                            visible: !!itemContent.m && itemContent.m.p_colorFont
                            width: 50 * itemContent.sf
                            height: itemContent.rowHeight
                            color: "white"
                            toolTipText: qsTr("Font Color")
                        }
                        TnColorSelector {
                            id: colorBackground
                            objectName: "colorBackground"
                            parent_win: win
                            visible: !!itemContent.m && itemContent.m.p_colorBack
                            width: 50 * itemContent.sf
                            height: itemContent.rowHeight
                            color: "blue"
                            toolTipText: qsTr("Background Color")
                        }
                        TnColorSelector {
                            id: colorBorder
                            objectName: "colorBorder"
                            parent_win: win
                            visible: !!itemContent.m && itemContent.m.p_colorBorder
                            width: 50 * itemContent.sf
                            height: itemContent.rowHeight
                            color: "transparent"
                            toolTipText: qsTr("Border Color")
                        }
                        Caption {
                            visible: timeFrom.visible
                            text: qsTr("Time")
                        }
                        TimeEdit {
                            id: timeFrom
                            objectName: "timeFrom"
                            visible: !!itemContent.m && itemContent.m.p_time
                            height: itemContent.rowHeight
                            ctrlScaleFactor: itemContent.sf
                            text: "00:00"
                            toolTipText: qsTr("Working Time From")
                        }
                        TimeEdit {
                            id: timeTo
                            objectName: "timeTo"
                            visible: timeFrom.visible
                            height: itemContent.rowHeight
                            ctrlScaleFactor: itemContent.sf
                            text: "23:59"
                            toolTipText: qsTr("Working Time To")
                        }
                    }

                    EditRow {
                        objectName: "drawRow"
                        visible: win.viewAddRow
                        Caption { text: qsTr("Draw Size") }
                        TnSpinBox {
                            id: sbDrawSize
                            objectName: "sbDrawSize"
                            width: 80 * itemContent.sf
                            height: itemContent.rowHeight
                            from: 0
                            to: 90
                            value: 0
                            indicatorVisible: true
                            pixelSize: itemContent.spinPixelSize
                            toolTipText: qsTr("Minimal Draw Size")
                        }
                        TnComboBox {
                            id: cbDrawStyle
                            objectName: "cbDrawStyle"
                            width: 105 * itemContent.sf
                            isQmlModel: true
                            autoScale: true
                            model: modelDrawStyle
                            toolTipText: qsTr("Draw Style")
                            Component.onCompleted: setVal(0)
                        }
                    }

                    EditRow {
                        id: alertRow
                        objectName: "alertRow"
                        visible: !!itemContent.m && itemContent.m.p_alert
                        Caption { text: qsTr("Alert") }
                        Switch { id: alertState; objectName: "alertState" }
                        Caption { text: qsTr("Repeat") }
                        Switch {
                            id: alertRepeat
                            objectName: "alertRepeat"
                            toolTipText: qsTr("Repeat Sound")
                        }
                        Caption {
                            visible: alertLog.visible
                            text: qsTr("Log")
                        }
                        Switch {
                            id: alertLog
                            objectName: "alertLog"
                            visible: !!itemContent.m && itemContent.m.p_alertLog
                            isEnabled: true
                            toolTipText: qsTr("Show on Alert Log")
                        }
                        Caption {
                            visible: alertMessage.visible
                            text: qsTr("Message")
                        }
                        Switch {
                            id: alertMessage
                            objectName: "alertMessage"
                            visible: !!itemContent.m && itemContent.m.p_alertMsg
                            toolTipText: qsTr("Show Alert Message")
                        }
                        Caption {
                            visible: alertFocus.visible
                            text: qsTr("Focus")
                        }
                        Switch {
                            id: alertFocus
                            objectName: "alertFocus"
                            visible: !!itemContent.m && itemContent.m.p_alertFocus
                            toolTipText: qsTr("Focus Alert Window")
                        }
                        Caption {
                            visible: alertSend.visible
                            text: qsTr("Send")
                        }
                        Switch {
                            id: alertSend
                            objectName: "alertSend"
                            visible: !!itemContent.m && itemContent.m.p_alertSend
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
                    anchors.leftMargin: 1
                    anchors.rightMargin: 1
                    anchors.bottomMargin: 1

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
                        onClicked: win.deleteClick()
                    }
                }
            }

            Frame {
                id: rectAlertPOC
                objectName: "rectAlertPOC"
                visible: !!itemContent.m && itemContent.m.p_alertNewPOC
                height: 2 * itemContent.rowHeight + 4 * itemContent.sf + 1

                Column {
                    anchors.fill: parent
                    anchors.topMargin: 2 * itemContent.sf
                    anchors.bottomMargin: 2 * itemContent.sf
                    spacing: 1

                    EditRow {
                        Caption { text: qsTr("New POC Alert") }
                        PocSwitch { objectName: "pocAlert"; prop: "p_pocAlert" }
                        Caption { text: qsTr("Delta, pips") }
                        TnSpinBox {
                            id: sbAlertPOCVal
                            objectName: "sbAlertPOCVal"
                            width: 80 * itemContent.sf
                            height: itemContent.rowHeight
                            from: 0
                            to: 10000
                            pixelSize: itemContent.spinPixelSize
                            value: itemContent.m ? itemContent.m.p_pocAlertPips : 0
                            onValueModified: {
                                const v = value
                                value = Qt.binding(function () {
                                    return itemContent.m ? itemContent.m.p_pocAlertPips : 0
                                })
                                itemContent.m.p_pocAlertPips = v
                                itemContent.m.emitAlertPocChanged()
                            }
                        }
                        Caption { text: qsTr("Repeat") }
                        PocSwitch {
                            objectName: "pocAlertRepeat"
                            prop: "p_pocAlertRepeat"
                            toolTipText: qsTr("Repeat Sound")
                        }
                        Caption { text: qsTr("Log") }
                        PocSwitch {
                            objectName: "pocAlertLog"
                            prop: "p_pocAlertLog"
                            toolTipText: qsTr("Show on Alert Log")
                        }
                    }
                    EditRow {
                        Caption { text: qsTr("Message") }
                        PocSwitch {
                            objectName: "pocAlertMsg"
                            prop: "p_pocAlertMsg"
                            toolTipText: qsTr("Show Alert Message")
                        }
                        Caption { text: qsTr("Focus") }
                        PocSwitch {
                            objectName: "pocAlertFocus"
                            prop: "p_pocAlertFocus"
                            toolTipText: qsTr("Focus Alert Window")
                        }
                        Caption { text: qsTr("Send") }
                        PocSwitch {
                            objectName: "pocAlertSend"
                            prop: "p_pocAlertSend"
                            toolTipText: qsTr("Send to Mobile Devices")
                        }
                        Caption { text: qsTr("Sound") }
                        TnSoundEdit {
                            id: pocSound
                            objectName: "pocAlertSound"
                            height: itemContent.rowHeight
                            sound: itemContent.m ? itemContent.m.p_pocAlertSound : ""
                            onSelected: function (new_sound) {
                                sound = Qt.binding(function () {
                                    return itemContent.m ? itemContent.m.p_pocAlertSound : ""
                                })
                                itemContent.m.p_pocAlertSound = new_sound
                                itemContent.m.emitAlertPocChanged()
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
