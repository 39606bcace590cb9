import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TnStyle 1.0
import TnQmlType 1.0
import "../win"
import "../ctrl"

// One Fibonacci drawing of the chart, edited on a copy of the controller's
// p_drawSetup.p_draw: its levels and look, kept as named templates or as the defaults of
// new Fibonacci drawings. Only Apply, Save as Default and a template save reach the chart.
TnBaseDialogWin {
    id: win

    // The edited copy of the drawing.
    property var draw: null
    property var objContent: null
    property var templateList: null

    function ctrlObj() {
        return win_parent ? win_parent.winCtrl : null
    }

    // The template name goes into the question: it is the user's text, never markup.
    function ask(code, text) {
        const dlg = questionDialogShow(code, text, qsTr("confirmation"), false)
        if (dlg)
            dlg.plainTextOnly = true
        return dlg
    }

    function templateChosen() {
        return !!templateList && templateList.currentIndex >= 0
    }

    function selectedTemplate() {
        return templateChosen() ? templateList.currentIdStr : ""
    }

    function loadTemplateClick() {
        if (!templateChosen())
            return
        ask("loadFiboTemplate",
            qsTr("Are you sure you want to Load template ") + selectedTemplate() + "?")
    }

    function deleteTemplateClick() {
        if (!templateChosen())
            return
        ask("delFiboTemplate",
            qsTr("Are you sure you want to Delete template ") + selectedTemplate() + "?")
    }

    function saveTemplateClick() {
        if (tndata.p_FiboTemplate.rowCount() >= 100) {
            infoDialogShow(qsTr("Limit 100 templates"))
            return
        }
        inputDialogShow("newTemplateName", selectedTemplate(), qsTr("Enter Template Name"))
    }

    function closeWith(asDefault) {
        const c = ctrlObj()
        if (objContent)
            objContent.applyProc()
        if (c) {
            if (asDefault)
                c.dtSetupDraw(true)
            else
                c.dtSetupDraw()
        }
        win.hide()
    }

    objectName: "DtFiboProp"
    title: qsTr("Fibonacci")
    captionText: qsTr("FIBONACCI")
    captionSize: 29
    captionSeparatorVisible: false
    closeBntVisible: true
    closeBntOnTop: true
    beginWidth: 340
    beginHeight: 640

    onBntCloseClick: win.hide()

    onQuestionDialogResult: function (dialog_code, res) {
        if (!res || !templateChosen())
            return
        if (dialog_code === "loadFiboTemplate") {
            const c = ctrlObj()
            if (!c)
                return
            c.dtFiboTemplateProc(selectedTemplate(), false)
            if (objContent)
                objContent.loadProc()
        } else if (dialog_code === "delFiboTemplate") {
            tndata.p_FiboTemplate.remove(selectedTemplate())
            templateList.resetSelect()
        }
    }

    onInputDialogResult: function (dialog_code, res, txt) {
        if (dialog_code !== "newTemplateName" || !res || txt === "")
            return
        const c = ctrlObj()
        if (!c || !objContent)
            return
        objContent.applyProc()
        c.dtFiboTemplateProc(txt, true)
        templateList.setValStr(txt)
    }

    Shortcut {
        sequence: "Ctrl+Return"
        onActivated: win.closeWith(false)
    }

    contentRect: Item {
        id: content
        objectName: "fiboContent"

        readonly property real sf: win.scale_factor
        readonly property real widthCtrl: 120 * sf
        readonly property real rowHeight: cbVis.contentHeight
        readonly property int editFont: 16
        property bool lockVals: false

        // A level as the user's locale writes it, with two decimals.
        function levelText(v) {
            return Number(v).toLocaleString(Qt.locale(), "f", 2)
        }

        function levelValue(t) {
            try {
                return Number.fromLocaleString(Qt.locale(), t)
            } catch (e) {
                return NaN
            }
        }

        function loadProc() {
            const c = win.ctrlObj()
            if (!c)
                return
            if (modelVis.count === 0) {
                for (const v of [TnQmlType.VtOwner, TnQmlType.VtLessTf, TnQmlType.VtAllTf,
                                 TnQmlType.VtAllWin])
                    modelVis.append({ rname: c.p_lineSetup.visTypeToStr(v), rid: v })
            }
            if (modelLineStyle.count === 0) {
                for (let v = 1; v <= 5; ++v)
                    modelLineStyle.append({ rname: tndata.penStyleToStr(v), rid: v })
            }
            const d = c.p_drawSetup.p_draw
            win.draw = d
            beFan.isEnabled = d.p_mid_line
            csPen.color = d.p_color
            csFibo.color = d.p_fiboColor
            cbVis.setVal(d.p_visType)
            sbWidth.value = d.p_penWidth
            cbStyle.setVal(d.p_penStyle)
            sbTextSize.value = d.p_fontSize
            txtUrl.text = d.p_url
            beShowValue.isEnabled = d.p_ray === TnQmlType.DtRayBeginLeft
            listVal.currentIndex = -1
            modelFibo.clear()
            const levels = d.p_fiboList
            for (let k = 0; k < levels.length; ++k)
                modelFibo.append({ val: levelText(levels[k]) })
            listVal.currentIndex = -1
        }

        function applyProc() {
            const c = win.ctrlObj()
            if (!c || !win.draw)
                return
            const d = win.draw
            d.p_mid_line = beFan.isEnabled
            if (cbVis.currentIndex >= 0)
                d.p_visType = cbVis.currentId
            d.p_color = csPen.color
            d.p_fiboColor = csFibo.color
            d.p_penWidth = sbWidth.value
            if (cbStyle.currentIndex >= 0)
                d.p_penStyle = cbStyle.currentId
            d.p_url = txtUrl.text
            d.p_fontSize = sbTextSize.value
            d.p_ray = beShowValue.isEnabled ? TnQmlType.DtRayBeginLeft : TnQmlType.DtRayNone
            const levels = []
            for (let k = 0; k < modelFibo.count; ++k) {
                const v = levelValue(modelFibo.get(k).val)
                if (isFinite(v))
                    levels.push(v)
            }
            d.p_fiboList = levels
            win.draw = d
            c.p_drawSetup.p_draw = d
        }

        function chooseLevel(row) {
            listVal.forceActiveFocus()
            if (listVal.currentIndex !== row)
                listVal.currentIndex = row
        }

        function valueEdited() {
            const row = listVal.currentIndex
            if (lockVals || row < 0 || row >= modelFibo.count || !dfVal.acceptableInput)
                return
            modelFibo.setProperty(row, "val", dfVal.text)
        }

        // Only a number the field accepts becomes a level: an empty or unreadable text
        // would be lost on Apply.
        function addClick() {
            if (modelFibo.count >= 100) {
                win.infoDialogShow(qsTr("Limit 100 lines"))
                return
            }
            if (!dfVal.acceptableInput)
                return
            modelFibo.append({ val: dfVal.text })
        }

        function deleteLevelClick() {
            const row = listVal.currentIndex
            if (row < 0 || row >= modelFibo.count)
                return
            listVal.currentIndex = -1
            modelFibo.remove(row)
        }

        Component.onCompleted: {
            win.objContent = content
            win.templateList = cbTemplate
            loadProc()
        }
        Component.onDestruction: {
            win.objContent = null
            win.templateList = null
        }

        ListModel { id: modelVis }
        ListModel { id: modelLineStyle }
        ListModel { id: modelFibo }

        component Frame: Rectangle {
            color: "transparent"
            border.width: 1
            border.color: "gray"
        }

        component Caption: CptText {
            baseFontSize: 16
            ctrlScaleFactor: content.sf
            rightPadding: 5 * content.sf
            height: content.rowHeight
        }

        // A filler, a caption and an editor widthCtrl wide at the right.
        component PropRow: Row {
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
            width: content.widthCtrl
            height: content.rowHeight
            baseFontSize: content.editFont
            fontListSize: content.editFont
            ctrlScaleFactor: content.sf
        }

        component TemplateButton: TnBtnBlue {
            height: cbTemplate.contentHeight
            back1Color: "transparent"
            back2Color: "transparent"
            borderColor: "gray"
            baseFontSize: 18
        }

        component LevelButton: TnBtnBlue {
            width: 140 * content.sf
            leftBorder: true
            rightBorder: true
            topBorder: true
            bottomBorder: true
            borderColor: "gray"
            baseFontSize: 18
        }

        Column {
            id: column
            anchors.fill: parent
            // The sides stay narrow: the level area needs nearly the whole width.
            anchors.leftMargin: 6 * content.sf
            anchors.rightMargin: 6 * content.sf
            anchors.bottomMargin: 6 * content.sf
            spacing: 6

            Frame {
                id: rectTemplate
                objectName: "rectTemplate"
                width: parent.width
                height: 2 * cbTemplate.contentHeight + 4 * content.sf + 1

                Column {
                    anchors.fill: parent
                    anchors.margins: 1
                    anchors.topMargin: 2 * content.sf

                    Row {
                        width: parent.width
                        height: cbTemplate.contentHeight
                        leftPadding: 6 * content.sf
                        rightPadding: 6 * content.sf
                        spacing: 2

                        CptText {
                            id: cptTemplate
                            baseFontSize: 16
                            ctrlScaleFactor: content.sf
                            height: parent.height
                            text: qsTr("Template")
                        }
                        TnComboBox {
                            id: cbTemplate
                            objectName: "cbTemplate"
                            width: parent.width - cptTemplate.width - parent.spacing
                                   - parent.leftPadding - parent.rightPadding
                            isStringId: true
                            autoScale: true
                            baseFontSize: 16
                            fontListSize: 16
                            model: tndata.p_FiboTemplate
                            currentIndex: -1
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: "gray"
                    }
                    Row {
                        width: parent.width
                        height: cbTemplate.contentHeight

                        TemplateButton {
                            objectName: "btnLoadTemplate"
                            width: parent.width / 3
                            textColor: "#00FFFF"
                            rightBorder: true
                            text: qsTr("Load")
                            onClicked: win.loadTemplateClick()
                        }
                        TemplateButton {
                            objectName: "btnDeleteTemplate"
                            width: parent.width - 2 * Math.trunc(parent.width / 3)
                            textColor: "red"
                            rightBorder: true
                            text: qsTr("Delete")
                            onClicked: win.deleteTemplateClick()
                        }
                        TemplateButton {
                            objectName: "btnSaveTemplate"
                            width: Math.trunc(parent.width / 3)
                            textColor: "#00FF00"
                            text: qsTr("Save")
                            onClicked: win.saveTemplateClick()
                        }
                    }
                }
            }

            Frame {
                id: rectProps
                objectName: "rectProps"
                width: parent.width
                height: column.height - rectTemplate.height - column.spacing

                Column {
                    id: rows
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.topMargin: 10 * content.sf
                    spacing: 1

                    PropRow {
                        Caption { text: qsTr("Fan") }
                        Switch { id: beFan; objectName: "beFan" }
                    }
                    PropRow {
                        Caption { text: qsTr("Visibility") }
                        List { id: cbVis; objectName: "cbVis"; model: modelVis }
                    }
                    PropRow {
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
                        Caption { text: qsTr("Fibo Color") }
                        TnColorSelector {
                            id: csFibo
                            objectName: "csFibo"
                            parent_win: win
                            width: content.widthCtrl
                            height: content.rowHeight
                        }
                    }
                    PropRow {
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
                        Caption { text: qsTr("Pen Style") }
                        List { id: cbStyle; objectName: "cbStyle"; model: modelLineStyle }
                    }
                    PropRow {
                        Caption { text: qsTr("Text Size") }
                        TnSpinBox {
                            id: sbTextSize
                            objectName: "sbTextSize"
                            from: 4
                            to: 96
                            value: 18
                            indicatorVisible: true
                            width: content.widthCtrl
                            height: content.rowHeight
                            pixelSize: content.editFont * content.sf
                        }
                    }
                    PropRow {
                        Caption { text: qsTr("Show Value") }
                        Switch { id: beShowValue; objectName: "beShowValue" }
                    }
                    PropRow {
                        Caption {
                            id: cptUrl
                            objectName: "cptUrl"
                            text: qsTr("Url")
                            font.underline: txtUrl.text !== ""
                            MouseArea {
                                anchors.fill: parent
                                enabled: txtUrl.text !== ""
                                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                                onClicked: {
                                    const c = win.ctrlObj()
                                    if (c)
                                        c.p_drawSetup.openUrl(txtUrl.text)
                                }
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
                    Item { width: 1; height: 10 * content.sf - 1 }
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: "gray"
                    }
                }

                Item {
                    id: levelArea
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: rows.bottom
                    anchors.bottom: bSave.top
                    anchors.topMargin: 10 * content.sf
                    anchors.leftMargin: 1
                    anchors.rightMargin: 10 * content.sf
                    anchors.bottomMargin: 4 * content.sf

                    ListView {
                        id: listVal
                        objectName: "listVal"
                        width: 100 * content.sf
                        height: parent.height
                        clip: true
                        flickableDirection: Flickable.VerticalFlick
                        boundsBehavior: Flickable.StopAtBounds
                        highlightFollowsCurrentItem: false
                        currentIndex: -1
                        model: modelFibo
                        ScrollBar.vertical: TnScrollBar {}

                        onCurrentIndexChanged: {
                            if (currentIndex < 0 || currentIndex >= modelFibo.count)
                                return
                            content.lockVals = true
                            dfVal.text = modelFibo.get(currentIndex).val
                            content.lockVals = false
                        }

                        delegate: Rectangle {
                            id: levelRow
                            required property int index
                            required property string val
                            objectName: "level" + index
                            width: listVal.width
                            height: levelText.implicitHeight + 4 * content.sf
                            color: index === listVal.currentIndex ? TnStyle.listSelect
                                   : index % 2 === 0 ? "transparent" : TnStyle.listBack2
                            Text {
                                id: levelText
                                objectName: "levelText"
                                anchors.fill: parent
                                textFormat: Text.PlainText
                                text: levelRow.val
                                color: TnStyle.colorTextOrange
                                font.pixelSize: Math.trunc(16 * content.sf)
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            MouseArea {
                                anchors.fill: parent
                                propagateComposedEvents: true
                                onPressed: function (mouse) {
                                    content.chooseLevel(levelRow.index)
                                    mouse.accepted = false
                                }
                            }
                        }
                    }

                    Column {
                        anchors.left: listVal.right
                        anchors.leftMargin: 6 * content.sf
                        anchors.top: parent.top
                        anchors.topMargin: 2 * content.sf
                        spacing: 4 * content.sf

                        TnDoubleField {
                            id: dfVal
                            objectName: "dfVal"
                            width: 140 * content.sf
                            height: content.rowHeight
                            fontTxtSize: content.editFont * content.sf
                            from: -1000
                            to: 99
                            decimals: 2
                            text: "50"
                            horizontalAlignment: TextInput.AlignHCenter
                            onEditingFinished: content.valueEdited()
                        }
                        LevelButton {
                            id: btnAdd
                            objectName: "btnAdd"
                            text: qsTr("Add")
                            onClicked: content.addClick()
                        }
                        LevelButton {
                            objectName: "btnDelLevel"
                            text: qsTr("Delete")
                            onClicked: content.deleteLevelClick()
                        }
                    }
                }

                TnBtnBlue {
                    id: bSave
                    objectName: "bSave"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: bApply.top
                    anchors.leftMargin: 1
                    anchors.rightMargin: 1
                    text: qsTr("Save as Default")
                    baseFontSize: 18
                    topBorder: true
                    borderColor: "gray"
                    onClicked: win.closeWith(true)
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
                    onClicked: win.closeWith(false)
                }
            }
        }
    }
}
