import QtQuick
import QtQuick.Window
import TnStyle 1.0
import "../win"
import "../ctrl"

// Edits one bracket of the opening trading window on a copy: kind 1 its order bracket,
// kind 2 the bracket added to the open position. Only Apply writes the copy back.
TnBaseDialogWin {
    id: win

    property int bracketType: 1
    property var bracket: null
    property var templateList: null
    property var itemContentObj: null
    readonly property real widthEnabled: 162 * scale_factor

    function ctrlObj() {
        return win_parent ? win_parent.winCtrl : null
    }

    function holder() {
        const c = ctrlObj()
        if (!c)
            return null
        return bracketType === 2 ? c.p_addBracket : c.p_orderBracket
    }

    function getBracket() { itemContentObj.getBracket() }
    function setBracket() { itemContentObj.setBracket() }
    function calcBracketRatio() { itemContentObj.calcBracketRatio() }
    function validateData() { return itemContentObj.validateData() }

    function warning(text, autoClose) {
        win.infoDialogShow(text, qsTr("WARNING"), qsTr("Close"), autoClose)
    }

    function applyClick() {
        if (!itemContentObj || !validateData())
            return
        setBracket()
        const h = holder()
        if (h)
            h.p_param = bracket
        const c = ctrlObj()
        if (c && typeof c.onBracketSetup === "function")
            c.onBracketSetup(bracketType)
        win.bntCloseClick()
    }

    function loadClick() {
        if (!templateList || templateList.currentIndex < 0)
            return
        bracket = tntrading.p_BracketTemplate.get(templateList.currentIdStr)
        getBracket()
        calcBracketRatio()
    }

    function saveClick() {
        if (tntrading.p_BracketTemplate.rowCount() >= 100) {
            warning(qsTr("Limit 100 templates"), 0)
            return
        }
        if (!validateData())
            return
        setBracket()
        win.inputDialogShow("newTemplateName",
                            templateList.currentIndex >= 0 ? templateList.currentIdStr : "",
                            qsTr("Enter Template Name"))
    }

    function deleteClick() {
        if (!templateList || templateList.currentIndex < 0)
            return
        win.questionDialogShow("delLimitTemplate",
                               qsTr("Are you sure you want to Delete template ")
                               + templateList.currentIdStr + "?",
                               qsTr("confirmation"), false)
    }

    objectName: "BracketDialog"
    title: qsTr("Bracket Orders")
    captionText: qsTr("BRACKET ORDERS")
    captionSize: 29
    closeBntVisible: true
    closeBntOnTop: true
    captionSeparatorVisible: false
    beginWidth: 410
    beginHeight: 590
    width: beginWidth * scale_factor
    height: beginHeight * scale_factor

    onBntCloseClick: win.hide()

    onInputDialogResult: function (dialog_code, res, txt) {
        if (dialog_code !== "newTemplateName" || !res || txt === "")
            return
        tntrading.p_BracketTemplate.add(txt, bracket)
        templateList.setValStr(txt)
    }

    onQuestionDialogResult: function (dialog_code, res) {
        if (dialog_code !== "delLimitTemplate" || !res || !templateList)
            return
        tntrading.p_BracketTemplate.remove(templateList.currentIdStr)
        templateList.resetSelect()
    }

    Shortcut {
        sequence: "Ctrl+Return"
        onActivated: win.applyClick()
    }

    contentRect: Item {
        id: content

        readonly property real sf: win.scale_factor
        readonly property var distanceFields: [spTP1, spTP2, spTP3, spSL1, spSL2, spTS, spTarget,
                                               spTSStart]
        // The unit the fields are bound for; a combo box completing late repeats its row.
        property int appliedUnit: 0
        property bool opening: true

        // Shown = stored / 100 for "Price,%", rounded half up.
        function shown(v, unit) {
            return unit === 2 ? Math.floor(v / 100 + 0.5) : v
        }

        function unitChanged(unit) {
            appliedUnit = unit
            let max = 100000
            let step = 1
            if (unit === 2) {
                max = 100
            } else if (unit === 3) {
                max = 10000000
                step = 100
            }
            for (const f of distanceFields) {
                f.stepSize = step
                f.to = max
            }
            spTarget.from = -max
            calcBracketRatio()
        }

        function getBracket() {
            const b = win.bracket
            if (!b)
                return
            chkEnabled.isEnabled = b.p_state !== 0
            cbUnit.setVal(b.p_unit)
            cbCancel.setVal(b.p_cancel_out)
            spTP1.value = shown(b.p_take_profit, b.p_unit)
            spTP2.value = shown(b.p_take_profit2, b.p_unit)
            spTP3.value = shown(b.p_take_profit3, b.p_unit)
            spSL1.value = shown(b.p_stop_loss, b.p_unit)
            spSL2.value = shown(b.p_stop_loss2, b.p_unit)
            spTS.value = shown(b.p_tralling_stop, b.p_unit)
            spTSStart.value = shown(b.p_tralling_stop_start, b.p_unit)
            spTarget.value = shown(b.p_tr_stop_target, b.p_unit)
            spTPSize2.value = b.p_take_profit_size2
            spTPSize3.value = b.p_take_profit_size3
            spSLSize2.value = b.p_stop_loss_size2
            chkTarget.isEnabled = b.p_tr_stop_target_state !== 0
        }

        function setBracket() {
            const b = win.bracket
            if (!b)
                return
            const unit = cbUnit.currentId
            const k = unit === 2 ? 100 : 1
            b.p_state = chkEnabled.isEnabled ? 1 : 0
            b.p_unit = unit
            b.p_cancel_out = cbCancel.currentId
            b.p_take_profit = spTP1.value * k
            b.p_take_profit2 = spTP2.value * k
            b.p_take_profit3 = spTP3.value * k
            b.p_stop_loss = spSL1.value * k
            b.p_stop_loss2 = spSL2.value * k
            b.p_tralling_stop = spTS.value * k
            b.p_tralling_stop_start = spTSStart.value * k
            b.p_tr_stop_target = spTarget.value * k
            b.p_take_profit_size2 = spTPSize2.value
            b.p_take_profit_size3 = spTPSize3.value
            b.p_stop_loss_size2 = spSLSize2.value
            b.p_tr_stop_target_state = chkTarget.isEnabled ? 1 : 0
            win.bracket = b
            calcBracketRatio()
        }

        function calcBracketRatio() {
            const calc = tntrading.p_calcBracketRatio
            const p = calc.p_param
            const unit = cbUnit.currentId
            const k = unit === 2 ? 100 : 1
            p.p_unit = unit
            p.p_take_profit = spTP1.value * k
            p.p_take_profit2 = spTP2.value * k
            p.p_take_profit3 = spTP3.value * k
            p.p_stop_loss = spSL1.value * k
            p.p_stop_loss2 = spSL2.value * k
            p.p_take_profit_size2 = spTPSize2.value
            p.p_take_profit_size3 = spTPSize3.value
            p.p_stop_loss_size2 = spSLSize2.value
            calc.p_param = p
            const ratio = tntrading.getBracketRatio()
            txtRatio.text = ratio
            rowRatio.visible = ratio !== ""
        }

        function mark(fields, width) {
            for (const f of fields)
                f.borderWidth = width === undefined ? 2 : width
        }

        function refuse(fields, text, width) {
            mark(fields, width)
            win.warning(text, 5)
            return false
        }

        function validateData() {
            mark([spTP1, spTP2, spTP3, spTPSize2, spTPSize3, spSL1, spSL2, spSLSize2], 0)
            const tp1 = spTP1.value
            const tp2 = spTP2.value
            const tp3 = spTP3.value
            const s2 = spTPSize2.value
            const s3 = spTPSize3.value
            if (spSL2.value > 0) {
                if (spSL1.value === 0)
                    return refuse([spSL1], qsTr("Set Stop Loss 1"))
                if (spSLSize2.value === 0)
                    return refuse([spSLSize2], qsTr("Set Stop Loss Size 2"))
            }
            if (tp2 > 0 || tp3 > 0) {
                if (tp1 === 0)
                    return refuse([spTP1], qsTr("Set Take Profit 1"))
                if (tp2 > 0 && s2 === 0)
                    return refuse([spTPSize2], qsTr("Set Take Profit Size 2"))
                if (tp3 > 0 && s3 === 0)
                    return refuse([spTPSize3], qsTr("Set Take Profit Size 3"), 3)
                if (tp2 > 0 && tp2 === tp1)
                    return refuse([spTP2, spTP1], qsTr("Take Profit 2 and 1 must be different"))
                if (tp3 > 0 && tp3 === tp1)
                    return refuse([spTP3, spTP1], qsTr("Take Profit 3 and 1 must be different"))
                if (tp2 === tp3)
                    return refuse([spTP2, spTP3], qsTr("Take Profit 2 and 3 must be different"))
                if (s2 + s3 > 99)
                    return refuse([spTPSize2, spTPSize3],
                                  qsTr("Take Profit Size2 + Size3 must be less than 100"))
            }
            return true
        }

        Component.onCompleted: {
            for (const f of distanceFields.concat([spTPSize2, spTPSize3, spSLSize2]))
                f.valueModified.connect(calcBracketRatio)
            // The combo boxes may complete after this item: their first rows come first.
            cbUnit.setIndex(0)
            cbCancel.setIndex(0)
            win.templateList = cbTemplate
            win.itemContentObj = content
            const h = win.holder()
            win.bracket = h ? h.copyParam() : null
            getBracket()
        }

        Timer {
            interval: 0
            running: true
            onTriggered: content.opening = false
        }

        component ValueField: TnSpinBox {
            width: 95 * scale_factor
            height: Math.trunc(28 * scale_factor)
            from: 0
            to: 100000
            stepSize: 1
            indicatorVisible: true
            pixelSize: Math.trunc(21 * scale_factor)
            borderColor: "red"
            borderWidth: 0
        }

        component SizeField: TnSpinBox {
            width: 50 * scale_factor
            height: Math.trunc(28 * scale_factor)
            from: 0
            to: 99
            indicatorSmallVisible: true
            pixelSize: Math.trunc(19 * scale_factor)
            borderColor: "red"
            borderWidth: 0
            toolTipText: qsTr("Size,%")
        }

        component ShareBox: Rectangle {
            property alias text: shareText.text
            width: 50 * scale_factor
            height: Math.trunc(28 * scale_factor)
            color: "#333333"
            border.width: 1
            border.color: "white"
            Text {
                id: shareText
                textFormat: Text.PlainText
                anchors.fill: parent
                color: "white"
                font.pixelSize: Math.trunc(19 * scale_factor)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }

        component Caption: CptText {
            ctrlScaleFactor: scale_factor
            height: Math.trunc(28 * scale_factor)
        }

        component Percent: CptText {
            ctrlScaleFactor: scale_factor
            height: Math.trunc(28 * scale_factor)
            text: "%"
        }

        component Gap: Item {
            width: 1
            height: 5 * scale_factor
        }

        ListModel {
            id: unitModel
            ListElement { rname: qsTr("Pips"); rid: 1 }
            ListElement { rname: qsTr("Price,%"); rid: 2 }
            ListElement { rname: qsTr("Cash"); rid: 3 }
        }

        ListModel {
            id: cancelModel
            ListElement { rname: "-"; rid: 0 }
            ListElement { rname: qsTr("S/L reached"); rid: 1 }
            ListElement { rname: qsTr("T/P reached"); rid: 2 }
            ListElement { rname: qsTr("S/L or T/P reached"); rid: 3 }
        }

        Rectangle {
            id: frameTemplate
            objectName: "frameTemplate"
            x: 6 * content.sf
            y: 6 * content.sf
            width: parent.width - 2 * x
            height: 2 * cbTemplate.height + 4 + 1
            color: "transparent"
            border.width: 1
            border.color: "gray"

            Row {
                id: rowTemplate
                x: 1
                y: 1
                width: parent.width - 2
                height: cbTemplate.height + 2
                spacing: 1
                Caption {
                    id: cptTemplate
                    height: parent.height
                    text: qsTr("Template")
                }
                TnComboBox {
                    id: cbTemplate
                    objectName: "cbTemplate"
                    anchors.verticalCenter: parent.verticalCenter
                    width: rowTemplate.width - cptTemplate.width - 1
                    isStringId: true
                    autoScale: true
                    model: tntrading.p_BracketTemplate
                    currentIndex: -1
                }
            }

            Rectangle {
                id: lineTemplate
                y: rowTemplate.y + rowTemplate.height
                x: 1
                width: parent.width - 2
                height: 1
                color: "gray"
            }

            Row {
                y: lineTemplate.y + 1
                x: 1
                width: parent.width - 2
                height: parent.height - y - 1
                TnBtnBlue {
                    objectName: "btnLoad"
                    width: 80 * content.sf
                    height: parent.height
                    back1Color: "transparent"
                    back2Color: "transparent"
                    borderColor: "gray"
                    textColor: "#00FFFF"
                    rightBorder: true
                    text: qsTr("Load")
                    onClicked: win.loadClick()
                }
                TnBtnBlue {
                    objectName: "btnDelete"
                    width: 80 * content.sf
                    height: parent.height
                    back1Color: "transparent"
                    back2Color: "transparent"
                    borderColor: "gray"
                    textColor: "red"
                    rightBorder: true
                    text: qsTr("Delete")
                    onClicked: win.deleteClick()
                }
                Item {
                    width: parent.width - 3 * 80 * content.sf
                    height: 1
                }
                TnBtnBlue {
                    objectName: "btnSave"
                    width: 80 * content.sf
                    height: parent.height
                    back1Color: "transparent"
                    back2Color: "transparent"
                    borderColor: "gray"
                    textColor: "#00FF00"
                    leftBorder: true
                    text: qsTr("Save")
                    onClicked: win.saveClick()
                }
            }
        }

        Rectangle {
            id: frameBracket
            objectName: "frameBracket"
            x: frameTemplate.x
            y: frameTemplate.y + frameTemplate.height + 6 * content.sf
            width: frameTemplate.width
            height: rows.height + 10 * content.sf
            color: "transparent"
            border.width: 1
            border.color: "gray"

            Column {
                id: rows
                anchors.right: parent.right
                anchors.rightMargin: 10 * content.sf
                y: 5 * content.sf
                spacing: 1

                Row {
                    anchors.right: parent.right
                    spacing: 1
                    Caption { text: qsTr("Enabled") }
                    TnBoolEdit {
                        id: chkEnabled
                        objectName: "chkEnabled"
                        baseWidth: 162
                        height: Math.trunc(28 * content.sf)
                    }
                }
                Row {
                    anchors.right: parent.right
                    spacing: 1
                    Caption { text: qsTr("Unit") }
                    TnComboBox {
                        id: cbUnit
                        objectName: "cbUnit"
                        width: win.widthEnabled
                        isQmlModel: true
                        autoScale: true
                        model: unitModel
                        currentIndex: 0
                        onSelected: function (pid) {
                            if (!content.opening || pid !== content.appliedUnit)
                                content.unitChanged(pid)
                        }
                    }
                }
                Gap {}
                Row {
                    anchors.right: parent.right
                    spacing: 1
                    Caption { text: qsTr("Take Profit 1") }
                    ValueField { id: spTP1; objectName: "spTP1" }
                    Percent {}
                    ShareBox {
                        objectName: "shareTP1"
                        text: Math.max(0, 100 - spTPSize2.value - spTPSize3.value)
                    }
                }
                Row {
                    anchors.right: parent.right
                    spacing: 1
                    Caption { text: qsTr("Take Profit 2") }
                    ValueField { id: spTP2; objectName: "spTP2" }
                    Percent {}
                    SizeField { id: spTPSize2; objectName: "spTPSize2" }
                }
                Row {
                    anchors.right: parent.right
                    spacing: 1
                    Caption { text: qsTr("Take Profit 3") }
                    ValueField { id: spTP3; objectName: "spTP3" }
                    Percent {}
                    SizeField { id: spTPSize3; objectName: "spTPSize3" }
                }
                Gap {}
                Row {
                    anchors.right: parent.right
                    spacing: 1
                    Caption { text: qsTr("Stop Loss 1") }
                    ValueField { id: spSL1; objectName: "spSL1" }
                    Percent {}
                    ShareBox {
                        objectName: "shareSL1"
                        text: 100 - spSLSize2.value
                    }
                }
                Row {
                    anchors.right: parent.right
                    spacing: 1
                    Caption { text: qsTr("Stop Loss 2") }
                    ValueField { id: spSL2; objectName: "spSL2" }
                    Percent {}
                    SizeField { id: spSLSize2; objectName: "spSLSize2" }
                }
                Gap {}
                Row {
                    anchors.right: parent.right
                    spacing: 1
                    Caption { text: qsTr("Trailing Stop") }
                    ValueField { id: spTS; objectName: "spTS"; width: win.widthEnabled }
                }
                Row {
                    anchors.right: parent.right
                    spacing: 1
                    Caption { text: qsTr("T/S Target") }
                    TnBoolEdit {
                        id: chkTarget
                        objectName: "chkTarget"
                        baseWidth: 45
                        height: Math.trunc(28 * content.sf)
                    }
                    ValueField {
                        id: spTarget
                        objectName: "spTarget"
                        width: win.widthEnabled - 45 * content.sf - 1
                        from: -100000
                        toolTipText: qsTr("Trailing Stop Target")
                    }
                }
                Row {
                    anchors.right: parent.right
                    spacing: 1
                    Caption { text: qsTr("T/S Start") }
                    ValueField {
                        id: spTSStart
                        objectName: "spTSStart"
                        width: win.widthEnabled
                        toolTipText: qsTr("Trailing Stop Start")
                    }
                }
                Gap {}
                Row {
                    anchors.right: parent.right
                    spacing: 1
                    Caption { text: qsTr("Cancel All when") }
                    TnComboBox {
                        id: cbCancel
                        objectName: "cbCancel"
                        width: win.widthEnabled
                        // The longest rule fits the column.
                        baseFontSize: 16
                        isQmlModel: true
                        autoScale: true
                        model: cancelModel
                        currentIndex: 0
                    }
                }
                Row {
                    id: rowRatio
                    objectName: "rowRatio"
                    anchors.right: parent.right
                    spacing: 1
                    visible: false
                    Caption { text: qsTr("Risk/Reward") }
                    Text {
                        id: txtRatio
                        objectName: "txtRatio"
                        textFormat: Text.PlainText
                        width: win.widthEnabled
                        height: Math.trunc(28 * content.sf)
                        color: "white"
                        font.pixelSize: Math.trunc(21 * content.sf)
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }

        TnBtnBlue {
            id: btnApply
            objectName: "btnApply"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            topBorder: true
            borderColor: "gray"
            text: qsTr("Apply")
            onClicked: win.applyClick()
        }
    }
}
