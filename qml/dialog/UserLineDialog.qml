import QtQuick
import QtQuick.Window
import TnStyle 1.0
import TnQmlType 1.0
import "../win"
import "../ctrl"

// Edits one user line of the opening window (price line, time line or alert) on a copy
// of the controller's p_lineSetup.p_line; only Apply writes it back. The arrows step to
// other lines of the window, Copy puts the loaded line on the line clipboard.
TnBaseDialogWin {
    id: win

    // Working copy of the loaded line; the editors go into it only on Apply.
    property var line: null
    property int chartType: -1
    property real baseHeight: 410
    property bool priceChanged: false
    property var itemContentObj: null
    readonly property bool isDom: chartType === TnQmlType.TradingDoM
    readonly property bool isMarketWatch: chartType === TnQmlType.MarketWatch

    function ctrlObj() {
        return win_parent ? win_parent.winCtrl : null
    }

    function setupObj() {
        const c = ctrlObj()
        return c ? c.p_lineSetup : null
    }

    function loadLine() {
        if (itemContentObj)
            itemContentObj.loadLine()
    }

    function applyClick() {
        if (itemContentObj)
            itemContentObj.applyLine()
        win.bntCloseClick()
    }

    objectName: "UserLineDialog"
    title: qsTr("User Line")
    captionText: qsTr("Line")
    captionSize: 19
    captionSeparatorVisible: false
    closeBntVisible: true
    closeBntOnTop: true
    width: Math.trunc(310 * scale_factor)
    height: Math.round(baseHeight * scale_factor)

    onBntCloseClick: win.hide()

    Shortcut {
        sequence: "Ctrl+Return"
        onActivated: win.applyClick()
    }

    contentRect: Item {
        id: content

        readonly property real sf: win.scale_factor
        readonly property real widthCtrl: 160 * sf
        readonly property real rowHeight: cbStyle.contentHeight
        readonly property int editFont: 16
        readonly property real btnSize: TnStyle.winCtrlBtnSize * sf

        function rowStep() {
            return cbStyle.contentHeight + 1
        }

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

        function loadDate(de, te, valid, day, time) {
            if (valid) {
                de.selectedDate = day
                te.text = time
            } else {
                de.selectedDate = invalidDate
                te.text = "00:00"
            }
        }

        function hasDate(de) {
            return !isNaN(de.selectedDate.getTime())
        }

        function loadLine() {
            const s = win.setupObj()
            if (!s)
                return
            const step = rowStep()
            let h = Math.round(410 * sf)
            const l = s.p_line
            win.line = l
            const alert = l.p_lineType === TnQmlType.LtAlert
            const timeLine = l.p_linePos === 1
            win.captionText = (alert ? qsTr("Alert ") : qsTr("Line ")) + l.p_labelText

            txtNote.text = l.p_text
            spNoteMargin.value = l.p_noteMargin
            select(cbPosition, l.p_textPos)
            select(cbStyle, l.p_penType)
            csFont.color = l.p_textColor
            csLine.color = l.p_labelColor
            beHide.isEnabled = l.p_hide
            beLock.isEnabled = l.p_lock
            select(cbAreaSide, l.p_areaSide)
            spAreaSize.value = l.p_areaSize
            spAreaTransp.value = l.p_areaTransp

            loadDate(deBegin, timeBegin, !isNaN(l.p_beginDate.getTime()), s.getBeginDate(),
                     s.getBeginTime())
            loadDate(deEnd, timeEnd, !isNaN(l.p_endDate.getTime()), s.getEndDate(),
                     s.getEndTime())

            const vis = win.isDom ? [TnQmlType.VtOwner, TnQmlType.VtAllWin]
                                  : [TnQmlType.VtOwner, TnQmlType.VtLessTf, TnQmlType.VtAllTf,
                                     TnQmlType.VtAllWin]
            fillList(visModel, vis.map(function (v) { return [s.visTypeToStr(v), v] }))
            select(cbVis, l.p_visType)
            const domRows = !win.isDom
            rowStyle.visible = domRows
            rowPosition.visible = domRows
            rowHide.visible = domRows
            rowMargin.visible = domRows
            if (win.isDom)
                h -= 4 * step

            if (alert) {
                rowVis.visible = false
                select(cbAlertType, l.p_isServerAlert ? 1 : 0)
                beAlertRepeat.isEnabled = l.p_alertRepeat
                beAlertSend.isEnabled = l.p_alertSend
                beAlertMsg.isEnabled = l.p_alertMsg
                beAlertFocus.isEnabled = l.p_alertFocus
                alertRows.visible = true
                h += 4 * step + 8 * sf
            } else {
                alertRows.visible = false
                rowVis.visible = true
            }

            if (alert || win.isDom || timeLine) {
                rowArea.visible = false
                rowPrice.visible = false
                h -= 2 * step
            } else {
                rowArea.visible = true
                rowPrice.visible = true
                spPrice.realStep = win.ctrlObj().p_min_data
                spPrice.realValue = l.p_price
                showPrice()
            }

            const dates = !(win.isDom || timeLine)
            rowBegin.visible = dates
            rowEnd.visible = dates
            if (!dates)
                h -= 2 * step

            h = Math.round(h)
            if (h !== win.height) {
                win.baseHeight = h / sf
                const p = win.win_parent
                if (p)
                    win.y = Math.max(p.y, Math.trunc(p.y + p.height / 2 - h / 2))
            }
            win.priceChanged = false
        }

        function showPrice() {
            const c = win.ctrlObj()
            if (c && typeof c.getPriceString === "function")
                spPrice.text = c.getPriceString(spPrice.realValue)
        }

        function applyLine() {
            const s = win.setupObj()
            const c = win.ctrlObj()
            if (!s || !win.line)
                return
            const l = win.line
            l.p_penType = chosen(cbStyle, l.p_penType)
            l.p_textPos = chosen(cbPosition, l.p_textPos)
            l.p_visType = chosen(cbVis, l.p_visType)
            l.p_text = txtNote.text
            l.p_noteMargin = spNoteMargin.value
            l.p_textColor = csFont.color
            l.p_labelColor = csLine.color
            l.p_areaSide = chosen(cbAreaSide, l.p_areaSide)
            l.p_areaSize = spAreaSize.value
            l.p_areaTransp = spAreaTransp.value
            l.p_hide = beHide.isEnabled
            l.p_lock = beLock.isEnabled
            if (l.p_lineType === TnQmlType.LtAlert) {
                l.p_isServerAlert = cbAlertType.currentId === 1
                l.p_alertRepeat = beAlertRepeat.isEnabled
                l.p_alertSend = beAlertSend.isEnabled
                l.p_alertMsg = beAlertMsg.isEnabled
                l.p_alertFocus = beAlertFocus.isEnabled
            }
            if (rowPrice.visible && win.priceChanged)
                l.p_price = spPrice.realValue
            s.p_line = l
            if (hasDate(deBegin))
                s.setBeginDate(deBegin.selectedDate, timeBegin.text)
            else
                s.clearBeginDate()
            if (hasDate(deEnd))
                s.setEndDate(deEnd.selectedDate, timeEnd.text)
            else
                s.clearEndDate()
            if (c)
                c.onSetupLine()
        }

        function stepped(ok) {
            if (ok)
                loadLine()
        }

        Component.onCompleted: {
            const c = win.ctrlObj()
            win.chartType = c ? c.getChartType() : -1
            const s = win.setupObj()
            btnPrevLine.visible = s ? s.p_haveNext : false
            btnFrontLine.visible = btnPrevLine.visible && !win.isDom && !win.isMarketWatch
            const l = s ? s.p_line : null
            btnUpPrice.visible = l !== null && l.p_linePos === 0 && !win.isDom
            const styles = []
            for (let v = 1; v <= 5; ++v)
                styles.push([tndata.penStyleToStr(v), v])
            fillList(styleModel, styles)
            win.itemContentObj = content
            loadLine()
            txtNote.forceActiveFocus()
        }
        Component.onDestruction: win.itemContentObj = null

        ListModel { id: styleModel }
        ListModel { id: visModel }
        ListModel {
            id: positionModel
            ListElement { rname: qsTr("Left/Bottom"); rid: 0 }
            ListElement { rname: qsTr("Right/Top"); rid: 1 }
            ListElement { rname: qsTr("Center"); rid: 2 }
            ListElement { rname: qsTr("Left/Top"); rid: 3 }
            ListElement { rname: qsTr("Right/Bottom"); rid: 4 }
        }
        ListModel {
            id: areaSideModel
            ListElement { rname: qsTr("Mid"); rid: 0 }
            ListElement { rname: qsTr("Up"); rid: 1 }
            ListElement { rname: qsTr("Down"); rid: -1 }
        }
        ListModel {
            id: alertTypeModel
            ListElement { rname: qsTr("Local"); rid: 0 }
            ListElement { rname: qsTr("Server"); rid: 1 }
        }

        component Caption: CptText {
            baseFontSize: 14
            ctrlScaleFactor: content.sf
            rightPadding: 5 * content.sf
            height: content.rowHeight
        }

        component LineRow: Row {
            anchors.right: parent.right
            anchors.rightMargin: 10 * content.sf
            height: content.rowHeight
        }

        component Switch: TnBoolEdit {
            baseWidth: content.widthCtrl / scale_factor
            baseFontSize: content.editFont
            height: content.rowHeight
        }

        component List: TnComboBox {
            isQmlModel: true
            width: content.widthCtrl - 1
            height: content.rowHeight
            baseFontSize: content.editFont
            ctrlScaleFactor: content.sf
            fontListSize: content.editFont
            // Twelve rows fit the dialog's height.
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
                y: 5 * content.sf
                width: parent.width
                spacing: 1

                LineRow {
                    objectName: "rowColor"
                    Caption { text: qsTr("Color") }
                    TnColorSelector {
                        id: csFont
                        objectName: "csFont"
                        parent_win: win
                        width: content.widthCtrl / 2 - 1
                        height: content.rowHeight
                        toolTipText: qsTr("Font Color")
                    }
                    Item { width: 2; height: 1 }
                    TnColorSelector {
                        id: csLine
                        objectName: "csLine"
                        parent_win: win
                        width: content.widthCtrl / 2 - 1
                        height: content.rowHeight
                        toolTipText: qsTr("Line Color")
                    }
                }
                LineRow {
                    id: rowPrice
                    objectName: "rowPrice"
                    Caption { text: qsTr("Price") }
                    TnSpinBox {
                        id: spPrice
                        objectName: "spPrice"
                        isReal: true
                        editable: false
                        indicatorVisible: true
                        width: content.widthCtrl
                        height: content.rowHeight
                        pixelSize: content.editFont * content.sf
                        onRealValueChanged: {
                            content.showPrice()
                            win.priceChanged = true
                        }
                    }
                }
                LineRow {
                    id: rowStyle
                    objectName: "rowStyle"
                    Caption { text: qsTr("Style") }
                    List {
                        id: cbStyle
                        objectName: "cbStyle"
                        model: styleModel
                    }
                }
                LineRow {
                    id: rowBegin
                    objectName: "rowBegin"
                    Caption { text: qsTr("Begin") }
                    TnBtnBlue {
                        id: bClearBegin
                        objectName: "bClearBegin"
                        width: 15 * content.sf
                        height: width
                        anchors.verticalCenter: parent.verticalCenter
                        back1Color: "transparent"
                        back2Color: "transparent"
                        toolTipText: qsTr("Clear")
                        contentItem: Image {
                            source: "qrc:/img/BtnClose.svg"
                            sourceSize.width: bClearBegin.width
                            sourceSize.height: bClearBegin.height
                        }
                        onClicked: deBegin.selectedDate = invalidDate
                    }
                    TimeEdit {
                        id: timeBegin
                        objectName: "timeBegin"
                        width: 0.35 * content.widthCtrl - 2
                        height: content.rowHeight
                        baseFontSize: content.editFont
                        ctrlScaleFactor: content.sf
                    }
                    Item { width: 2; height: 1 }
                    DateEdit {
                        id: deBegin
                        objectName: "deBegin"
                        autoMaxDate: false
                        autoToday: false
                        width: 0.65 * content.widthCtrl - bClearBegin.width
                        height: content.rowHeight
                        baseFontSize: content.editFont
                        ctrlScaleFactor: content.sf
                    }
                }
                LineRow {
                    id: rowEnd
                    objectName: "rowEnd"
                    Caption { text: qsTr("End") }
                    TnBtnBlue {
                        id: bClearEnd
                        objectName: "bClearEnd"
                        width: 15 * content.sf
                        height: width
                        anchors.verticalCenter: parent.verticalCenter
                        back1Color: "transparent"
                        back2Color: "transparent"
                        toolTipText: qsTr("Clear")
                        contentItem: Image {
                            source: "qrc:/img/BtnClose.svg"
                            sourceSize.width: bClearEnd.width
                            sourceSize.height: bClearEnd.height
                        }
                        onClicked: deEnd.selectedDate = invalidDate
                    }
                    TimeEdit {
                        id: timeEnd
                        objectName: "timeEnd"
                        width: 0.35 * content.widthCtrl - 2
                        height: content.rowHeight
                        baseFontSize: content.editFont
                        ctrlScaleFactor: content.sf
                    }
                    Item { width: 2; height: 1 }
                    DateEdit {
                        id: deEnd
                        objectName: "deEnd"
                        autoMaxDate: false
                        autoToday: false
                        width: 0.65 * content.widthCtrl - bClearEnd.width
                        height: content.rowHeight
                        baseFontSize: content.editFont
                        ctrlScaleFactor: content.sf
                    }
                }
                LineRow {
                    id: rowVis
                    objectName: "rowVis"
                    Caption { text: qsTr("Visibility") }
                    List {
                        id: cbVis
                        objectName: "cbVis"
                        model: visModel
                    }
                }
                LineRow {
                    objectName: "rowNote"
                    Caption { text: qsTr("Note") }
                    TnTextField {
                        id: txtNote
                        objectName: "txtNote"
                        width: content.widthCtrl
                        height: content.rowHeight
                        maximumLength: 1000
                        clip: true
                        font.pixelSize: content.editFont * content.sf
                        padding: 0
                        leftPadding: 2 * content.sf
                    }
                }
                LineRow {
                    id: rowMargin
                    objectName: "rowMargin"
                    Caption { text: qsTr("Margin") }
                    TnSpinBox {
                        id: spNoteMargin
                        objectName: "spNoteMargin"
                        from: 0
                        to: 100
                        indicatorVisible: true
                        width: content.widthCtrl
                        height: content.rowHeight
                        pixelSize: content.editFont * content.sf
                        toolTipText: qsTr("Note Margin, chars")
                    }
                }
                LineRow {
                    id: rowPosition
                    objectName: "rowPosition"
                    Caption { text: qsTr("Position") }
                    List {
                        id: cbPosition
                        objectName: "cbPosition"
                        model: positionModel
                    }
                }
                LineRow {
                    id: rowArea
                    objectName: "rowArea"
                    Caption { text: qsTr("Area") }
                    List {
                        id: cbAreaSide
                        objectName: "cbAreaSide"
                        width: 0.4 * content.widthCtrl
                        model: areaSideModel
                    }
                    Item { width: 1; height: 1 }
                    TnSpinBox {
                        id: spAreaSize
                        objectName: "spAreaSize"
                        from: 1
                        to: 100000
                        indicatorSmallVisible: true
                        width: 0.4 * content.widthCtrl
                        height: content.rowHeight
                        pixelSize: content.editFont * content.sf
                        toolTipText: qsTr("Size, pips")
                    }
                    Item { width: 2; height: 1 }
                    TnSpinBox {
                        id: spAreaTransp
                        objectName: "spAreaTransp"
                        from: 0
                        to: 99
                        width: 0.2 * content.widthCtrl - 3
                        height: content.rowHeight
                        pixelSize: content.editFont * content.sf
                        toolTipText: qsTr("Transparency,%")
                    }
                }
                LineRow {
                    id: rowHide
                    objectName: "rowHide"
                    Caption { text: qsTr("Hide Line") }
                    Switch {
                        id: beHide
                        objectName: "beHide"
                    }
                }
                LineRow {
                    objectName: "rowLock"
                    Caption { text: qsTr("Lock") }
                    Switch {
                        id: beLock
                        objectName: "beLock"
                    }
                }
                Column {
                    id: alertRows
                    objectName: "alertRows"
                    width: parent.width
                    spacing: 1
                    topPadding: 8 * content.sf - 1

                    LineRow {
                        Caption { text: qsTr("Type") }
                        List {
                            id: cbAlertType
                            objectName: "cbAlertType"
                            model: alertTypeModel
                            toolTipText: qsTr("Alert Type")
                            // On the id, not on the selection signal: the list's own
                            // completion repeats that after the load.
                            onCurrentIdChanged: {
                                if (currentId < 0)
                                    return
                                // A server alert always reaches the phone.
                                if (currentId === 1)
                                    beAlertSend.isEnabled = true
                                beAlertSend.enabled = currentId !== 1
                            }
                        }
                    }
                    LineRow {
                        Caption { text: qsTr("Message") }
                        Switch {
                            id: beAlertMsg
                            objectName: "beAlertMsg"
                            toolTipText: qsTr("Show Alert Message")
                        }
                    }
                    LineRow {
                        Caption { text: qsTr("Send") }
                        Switch {
                            id: beAlertSend
                            objectName: "beAlertSend"
                            toolTipText: qsTr("Send to Mobile Devices")
                        }
                    }
                    LineRow {
                        Caption { text: qsTr("Repeat") }
                        Switch {
                            id: beAlertRepeat
                            objectName: "beAlertRepeat"
                            toolTipText: qsTr("Repeat Sound")
                        }
                    }
                    LineRow {
                        Caption { text: qsTr("Focus") }
                        Switch {
                            id: beAlertFocus
                            objectName: "beAlertFocus"
                            toolTipText: qsTr("Focus Alert Window")
                        }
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

        component BarButton: TnBtnBlue {
            width: content.btnSize
            height: content.btnSize
            back1Color: "transparent"
            back2Color: "transparent"
            textColor: "white"
            baseFontSize: 24
        }

        // Over the content: the price steps top left, copy bottom right, the line steps
        // and the drawing order bottom left.
        Item {
            parent: win.contentItem
            anchors.fill: parent
            z: 2

            BarButton {
                id: btnUpPrice
                objectName: "btnUpPrice"
                x: 5 * content.sf
                y: 5 * content.sf
                text: "˄"
                toolTipText: qsTr("Up Price")
                onClicked: {
                    const c = win.ctrlObj()
                    if (c && c.goNearPriceLine(1)) {
                        btnPrevLine.visible = win.setupObj().p_haveNext
                        content.loadLine()
                    }
                }
            }
            BarButton {
                id: btnDownPrice
                objectName: "btnDownPrice"
                visible: btnUpPrice.visible
                x: btnUpPrice.x
                y: btnUpPrice.y + btnUpPrice.height + 5 * content.sf
                text: "˅"
                toolTipText: qsTr("Down Price")
                onClicked: {
                    const c = win.ctrlObj()
                    if (c && c.goNearPriceLine(-1)) {
                        btnPrevLine.visible = win.setupObj().p_haveNext
                        content.loadLine()
                    }
                }
            }
            TnButtonCursor {
                id: btnCopy
                objectName: "btnCopy"
                width: content.btnSize
                height: content.btnSize
                padding: 0
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 5 * content.sf
                focusPolicy: Qt.NoFocus
                toolTipText: qsTr("Copy Line")
                background: Item {}
                contentItem: Image {
                    source: "qrc:/img/copy.svg"
                    sourceSize.width: btnCopy.width
                    sourceSize.height: btnCopy.height
                }
                onClicked: {
                    const c = win.ctrlObj()
                    if (c)
                        c.copyLine()
                }
            }
            BarButton {
                id: btnPrevLine
                objectName: "btnPrevLine"
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: 5 * content.sf
                baseFontSize: 28
                text: "<"
                toolTipText: qsTr("Previous Line")
                onClicked: {
                    const c = win.ctrlObj()
                    content.stepped(c && c.goNextUserLine(-1))
                }
            }
            BarButton {
                id: btnNextLine
                objectName: "btnNextLine"
                visible: btnPrevLine.visible
                anchors.left: btnPrevLine.right
                anchors.bottom: btnPrevLine.bottom
                baseFontSize: 28
                text: ">"
                toolTipText: qsTr("Next Line")
                onClicked: {
                    const c = win.ctrlObj()
                    content.stepped(c && c.goNextUserLine(1))
                }
            }
            BarButton {
                id: btnFrontLine
                objectName: "btnFrontLine"
                anchors.left: btnNextLine.right
                anchors.leftMargin: 10 * content.sf
                anchors.bottom: btnPrevLine.bottom
                text: "˄"
                toolTipText: qsTr("Bring to Front")
                onClicked: {
                    const c = win.ctrlObj()
                    if (c)
                        c.deepUserLine(1)
                }
            }
            BarButton {
                id: btnBackLine
                objectName: "btnBackLine"
                visible: btnFrontLine.visible
                anchors.left: btnFrontLine.right
                anchors.bottom: btnPrevLine.bottom
                text: "˅"
                toolTipText: qsTr("Send to Back")
                onClicked: {
                    const c = win.ctrlObj()
                    if (c)
                        c.deepUserLine(-1)
                }
            }
        }
    }
}
