import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TnStyle 1.0
import TnBaseProp 1.0
import "../win"
import "../ctrl"
import "../ctrl/rows.js" as Rows

// Editor of a settings set: one row per item, each edit pending in the set until a button
// commits or drops the edits; then the opener's controller hears which button ended it.
TnBaseDialogWin {
    id: win

    property string propType: ""
    property bool isHotkey: false
    property var model: null
    property bool withRestoreDef: false
    readonly property int editBaseFontSize: 18
    readonly property real editFontSize: editBaseFontSize * scale_factor
    // The value column: wide enough for the widest choice and read-only text, so that
    // none is elided.
    readonly property real valueWidth: Math.max((isHotkey ? 160 : 110) * scale_factor,
                                                widest("valueNeed"))
    readonly property real wideValueWidth: 180 * scale_factor
    // The list's width every shown row needs: its caption on one line beside its value.
    readonly property real listNeed: widest("rowNeed")
    // The controller has been told; a dialog reports once.
    property bool finished: false

    // The largest of that property over the measured rows.
    function widest(name) {
        let w = 0
        for (let i = 0; i < textNeeds.count; ++i) {
            const r = textNeeds.itemAt(i)
            if (r)
                w = Math.max(w, r[name])
        }
        return w
    }

    function result(res) {
        if (finished)
            return
        // A number field writes when its edit finishes: a shortcut leaves it focused, so
        // the focus moves first and what the row shows is what the button acts on.
        editEnd.forceActiveFocus()
        finished = true
        win.hide()
        if (model) {
            if (res === TnBaseProp.ApplyRes || res === TnBaseProp.SetAsDefault)
                model.applyChange()
            else if (res === TnBaseProp.RestoreDefaultRes)
                model.restoreDefault()
            else
                model.clearChange()
        }
        if (win_parent && win_parent.winCtrl)
            win_parent.winCtrl.propDialogRes(propType, res)
    }

    // The hotkey text of a key press: "" clears the row, undefined leaves it as it is.
    function hotkeyText(key, modifiers) {
        const mods = modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.ShiftModifier
                                  | Qt.MetaModifier)
        if (key === Qt.Key_Delete && mods === 0)
            return ""
        const fnKey = key >= Qt.Key_F1 && key <= Qt.Key_F35
        if (!fnKey && (mods === 0 || mods === Qt.ShiftModifier))
            return undefined
        // Super is the Meta key of X11 keyboards.
        const alone = [Qt.Key_Control, Qt.Key_Shift, Qt.Key_Meta, Qt.Key_CapsLock, Qt.Key_NumLock,
                       Qt.Key_ScrollLock, Qt.Key_Menu, Qt.Key_AltGr, Qt.Key_Alt, Qt.Key_Super_L,
                       Qt.Key_Super_R]
        if (alone.indexOf(key) >= 0 || !model)
            return undefined
        const keyText = model.getKeyStr(key)
        if (keyText === "")
            return undefined
        let text = ""
        if (mods & Qt.ControlModifier)
            text += "Ctrl+"
        if (mods & Qt.AltModifier)
            text += "Alt+"
        if (mods & Qt.ShiftModifier)
            text += "Shift+"
        if (mods & Qt.MetaModifier)
            text += "Meta+"
        return text + keyText
    }

    // Help pages only: an address of any other scheme is not handed to the system.
    function openHelp(url) {
        if (/^https?:\/\//i.test(url))
            Qt.openUrlExternally(url)
    }

    objectName: "PropertyDialog"
    title: captionText.toLowerCase()
    captionSize: 29
    closeBntVisible: true
    closeBntOnTop: true
    captionSeparatorVisible: false
    // Wider with the third button, so that none of the three is elided; wider still where
    // a caption and its value need it (the list lies inside the frame's margins, the
    // content's border and its own right margin).
    beginWidth: Math.max(withRestoreDef ? 540 : 450,
                         Math.ceil((listNeed + 2 * contentTop + 3) / scale_factor))
    // Hidden rows and separators count.
    beginHeight: model && model.rowCount() < 10 ? 500 : 600
    width: beginWidth * scale_factor
    height: beginHeight * scale_factor

    onBntCloseClick: result(TnBaseProp.CloseRes)
    onBeginWidthChanged: if (beginHeight > 0) beginSizeProc()
    onClosing: function (close) {
        close.accepted = false
        result(TnBaseProp.CloseRes)
    }
    // Destroyed with its opener: edits never linger in the set.
    Component.onDestruction: {
        if (!finished && model)
            model.clearChange()
    }

    FontMetrics {
        id: captionMetrics
        font.pixelSize: Math.trunc(16 * win.scale_factor)
    }
    FontMetrics {
        id: valueMetrics
        font.pixelSize: win.editFontSize
    }
    // A choice field and a text field at the editors' font, for their padding and arrow.
    TnComboBox {
        id: enumMeasure
        visible: false
        fontTxtSize: win.editFontSize
    }
    TnTextField {
        id: textMeasure
        visible: false
        font.pixelSize: win.editFontSize
    }

    // What each row's texts need, every row measured (the list makes only those it shows).
    Item {
        visible: false
        Repeater {
            id: textNeeds
            model: win.model
            delegate: Item {
                required property string caption_role
                required property int type_role
                required property var value_role
                required property bool readonly_role
                required property var enum_name_role
                required property var enum_cpt_role
                required property bool hide_row_role

                readonly property bool shown: !hide_row_role && type_role !== TnBaseProp.SeparatorType
                readonly property bool wide: !readonly_role && (type_role === TnBaseProp.StringType
                                                                || type_role === TnBaseProp.SoundType)
                readonly property real valueNeed: {
                    if (!shown)
                        return 0
                    if (type_role === TnBaseProp.EnumType) {
                        let w = 0
                        const names = enum_name_role || []
                        const captions = enum_cpt_role || []
                        for (let k = 0; k < names.length; ++k)
                            w = Math.max(w, valueMetrics.advanceWidth(k < captions.length ? captions[k] : names[k]))
                        return Math.ceil(enumMeasure.widthFor(w)) + 1
                    }
                    if (type_role === TnBaseProp.StringType && readonly_role)
                        return Math.ceil(valueMetrics.advanceWidth(String(value_role))
                                         + textMeasure.leftPadding + textMeasure.rightPadding) + 1
                    return 0
                }
                readonly property real rowNeed: shown ? Math.ceil(captionMetrics.advanceWidth(caption_role))
                                                        + (wide ? win.wideValueWidth : win.valueWidth)
                                                        + 30 * win.scale_factor
                                                      : 0
            }
        }
    }

    // Takes the focus from an editor when a button ends the dialog.
    Item {
        id: editEnd
        objectName: "editEnd"
    }

    contentRect: FocusScope {
        id: content
        focus: true

        function rowHeight(type, hidden) {
            if (hidden)
                return 0
            return type === TnBaseProp.SeparatorType ? captionLine.implicitHeight / 3
                                                     : measure.contentHeight + 1
        }

        // The height of an edit line.
        TnComboBox {
            id: measure
            visible: false
            fontTxtSize: win.editFontSize
        }

        // A caption line: a separator is a third of it.
        Text {
            id: captionLine
            visible: false
            font.pixelSize: Math.trunc(16 * win.scale_factor)
        }

        // Every row's height, all made at once (the list makes only the rows it shows), so
        // that the list can end at a row's bottom without a loop through its own height.
        Column {
            id: rowHeights
            visible: false
            Repeater {
                id: rowRepeater
                model: win.model
                delegate: Item {
                    required property int type_role
                    required property bool hide_row_role
                    width: 1
                    height: content.rowHeight(type_role, hide_row_role)
                }
            }
        }

        Rectangle {
            id: frame
            objectName: "frame"
            anchors.fill: parent
            anchors.leftMargin: win.contentTop
            anchors.rightMargin: win.contentTop
            anchors.bottomMargin: win.contentTop
            color: "transparent"
            border.width: 1
            border.color: "gray"

            ListView {
                id: list
                objectName: "propList"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.topMargin: 10 * win.scale_factor
                anchors.rightMargin: 1
                // Ends at a row's bottom above the buttons: no row shows cut.
                height: Rows.fitRepeater(rowRepeater, buttons.y - 20 * win.scale_factor)
                // Every row made with the first layout: over rows of mixed heights the view
                // places rows it has not made by an estimate, which stops the end a few
                // pixels into the last row. Rows within the display margins are made with
                // the layout, rows in the cache buffer only when the window finds idle
                // time. Once made, the rows stay in the buffer, where the view does not
                // draw them. No row is taller than an edit line.
                readonly property real rowsBound: count * (measure.contentHeight + 1)
                property bool rowsMade: false
                function keepRows() {
                    for (let i = 0; i < count; ++i) {
                        if (!itemAtIndex(i))
                            return
                    }
                    rowsMade = true
                }
                cacheBuffer: rowsBound
                displayMarginBeginning: rowsMade ? 0 : rowsBound
                displayMarginEnd: displayMarginBeginning
                spacing: 0
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                currentIndex: -1
                model: win.model
                ScrollBar.vertical: TnScrollBar { width: 8 * win.scale_factor }
                delegate: rowDelegate
            }

            Item {
                id: buttons
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 1
                height: btnApply.height

                TnBtnBlue {
                    id: btnApply
                    objectName: "btnApply"
                    width: buttons.width
                           - (btnSaveDef.visible ? btnSaveDef.width : 0)
                           - btnRestore.contentItem.implicitWidth - 20 * win.scale_factor
                    text: qsTr("Apply")
                    textColor: TnStyle.colorLime
                    borderColor: "gray"
                    topBorder: true
                    rightBorder: true
                    focusRect: true
                    onClicked: win.result(TnBaseProp.ApplyRes)
                }
                TnBtnBlue {
                    id: btnSaveDef
                    objectName: "btnSaveDef"
                    visible: win.withRestoreDef
                    anchors.left: btnApply.right
                    // A margin beside the text, so it is never elided.
                    width: Math.ceil(contentItem.implicitWidth) + 12 * win.scale_factor
                    text: qsTr("Save as Default")
                    borderColor: "gray"
                    topBorder: true
                    rightBorder: true
                    focusRect: true
                    onClicked: win.result(TnBaseProp.SetAsDefault)
                }
                TnBtnBlue {
                    id: btnRestore
                    objectName: "btnRestore"
                    anchors.left: btnSaveDef.visible ? btnSaveDef.right : btnApply.right
                    anchors.right: parent.right
                    text: qsTr("Restore Default")
                    borderColor: "gray"
                    topBorder: true
                    focusRect: true
                    onClicked: win.result(TnBaseProp.RestoreDefaultRes)
                }
            }

            Shortcut {
                sequence: "Ctrl+Return"
                onActivated: win.result(TnBaseProp.ApplyRes)
            }
        }

        Component {
            id: rowDelegate

            Item {
                id: row

                required property var model
                required property int index
                required property string caption_role
                required property int type_role
                required property var value_role
                required property bool readonly_role
                required property int int_min_role
                required property int int_max_role
                required property var enum_name_role
                required property var enum_cpt_role
                required property bool hide_row_role
                required property bool int_spin_role
                required property bool str_email_role
                required property bool color_sys_dialog_role
                required property string url_role

                readonly property bool isSeparator: type_role === TnBaseProp.SeparatorType
                readonly property bool isSound: type_role === TnBaseProp.SoundType
                readonly property bool wide: !readonly_role
                                             && (type_role === TnBaseProp.StringType || isSound)
                readonly property real valueWidth: wide ? win.wideValueWidth : win.valueWidth
                readonly property bool plainBox: type_role !== TnBaseProp.EnumType && !isSeparator
                                                 && !isSound && type_role !== TnBaseProp.ColorType

                function write(v) {
                    row.model.value_role = v
                }

                // Within the list's view: the rows kept in its buffer draw nothing, not even
                // past its clip.
                readonly property bool inView: y + height > list.contentY
                                               && y < list.contentY + list.height

                objectName: "propRow" + index
                Component.onCompleted: if (!list.rowsMade) Qt.callLater(list.keepRows)
                width: list.width
                visible: !hide_row_role && inView
                height: content.rowHeight(type_role, hide_row_role)

                Text {
                    id: caption
                    objectName: "caption"
                    x: 10 * win.scale_factor
                    width: list.width - row.valueWidth - 30 * win.scale_factor
                           + (row.isSound ? 15 * win.scale_factor : 0)
                    height: parent.height
                    visible: !row.isSeparator
                    text: row.caption_role
                    color: TnStyle.colorTextOrange
                    font.pixelSize: Math.trunc(16 * win.scale_factor)
                    horizontalAlignment: Text.AlignRight
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText

                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: row.url_role !== ""
                        acceptedButtons: row.url_role !== "" ? Qt.LeftButton : Qt.NoButton
                        cursorShape: row.url_role !== "" ? Qt.WhatsThisCursor : Qt.ArrowCursor
                        onClicked: win.openHelp(row.url_role)
                    }
                }

                Rectangle {
                    id: valueBox
                    objectName: "valueBox"
                    visible: !row.isSeparator
                    anchors.right: parent.right
                    anchors.rightMargin: row.isSound ? 0 : 15 * win.scale_factor
                    width: row.valueWidth
                    height: parent.height
                    color: row.plainBox ? TnStyle.colorInputBack : "transparent"

                    Loader {
                        id: editor
                        objectName: "editor"
                        anchors.fill: parent
                        anchors.bottomMargin: 1
                        sourceComponent: {
                            switch (row.type_role) {
                            case TnBaseProp.BoolType: return boolEditor
                            case TnBaseProp.IntType: return intEditor
                            case TnBaseProp.DoubleType: return doubleEditor
                            case TnBaseProp.HotkeyType: return hotkeyEditor
                            case TnBaseProp.EnumType: return enumEditor
                            case TnBaseProp.StringType: return stringEditor
                            case TnBaseProp.ColorType: return colorEditor
                            case TnBaseProp.SoundType: return soundEditor
                            }
                            return null
                        }
                    }

                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: "black"
                    }
                }

                Component {
                    id: boolEditor
                    TnBoolEdit {
                        objectName: "boolEdit"
                        color: "transparent"
                        baseFontSize: win.editBaseFontSize
                        isEnabled: row.value_role
                        onSelected: row.write(isEnabled)
                    }
                }

                Component {
                    id: intEditor
                    TnSpinBox {
                        objectName: "intEdit"
                        color: "transparent"
                        from: row.int_min_role
                        to: row.int_max_role
                        indicatorSmallVisible: row.int_spin_role
                        baseFontSize: win.editBaseFontSize
                        pixelSize: win.editFontSize
                        value: row.value_role
                        // Leaving the field unchanged is no edit.
                        onValueModified: if (value !== row.value_role) row.write(value)
                    }
                }

                Component {
                    id: doubleEditor
                    TnDoubleField {
                        objectName: "doubleEdit"
                        fontTxtSize: win.editFontSize
                        baseFontSize: win.editBaseFontSize
                        from: row.int_min_role
                        to: row.int_max_role
                        decimals: 1
                        horizontalAlignment: TextInput.AlignHCenter
                        verticalAlignment: TextInput.AlignVCenter
                        background: Item {}
                        // Set once: a binding would retype the field under the user.
                        Component.onCompleted: text = row.value_role
                        onEditingFinished: if (text !== row.value_role) row.write(text)
                    }
                }

                Component {
                    id: hotkeyEditor
                    // Read-only text; a text input would not let its key presses pass the
                    // shortcuts first.
                    Item {
                        id: hotkeyField
                        objectName: "hotkeyEdit"
                        property alias text: hotkeyText.text
                        property alias font: hotkeyText.font

                        activeFocusOnTab: !row.readonly_role

                        Text {
                            id: hotkeyText
                            anchors.fill: parent
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: tndata.getHotkeyString(row.value_role)
                            color: row.readonly_role ? TnStyle.colorCtrlTextDisable : TnStyle.colorCtrlText
                            font.pixelSize: row.readonly_role ? Math.trunc(16 * win.scale_factor)
                                                              : win.editFontSize
                        }

                        Rectangle {
                            anchors.fill: parent
                            color: "transparent"
                            border.width: 2
                            border.color: TnStyle.colorTextSelectionBack
                            visible: hotkeyField.activeFocus && !row.readonly_role
                        }

                        MouseArea {
                            id: hotkeyArea
                            anchors.fill: parent
                            hoverEnabled: !row.readonly_role
                            onClicked: if (!row.readonly_role) hotkeyField.forceActiveFocus()
                        }

                        // Taken from the shortcuts, so that a captured press never acts.
                        Keys.onShortcutOverride: function (event) {
                            event.accepted = !row.readonly_role
                                    && win.hotkeyText(event.key, event.modifiers) !== undefined
                        }
                        Keys.onPressed: function (event) {
                            if (row.readonly_role)
                                return
                            const text = win.hotkeyText(event.key, event.modifiers)
                            if (text === undefined)
                                return
                            event.accepted = true
                            if (!event.isAutoRepeat)
                                row.write(text)
                        }

                        TnToolTip {
                            text: qsTr("Press Del to clear")
                            visible: hotkeyArea.containsMouse && !row.readonly_role
                        }
                    }
                }

                Component {
                    id: enumEditor
                    TnComboBox {
                        id: combo
                        objectName: "enumEdit"
                        // Filled and set before the choices count as the user's.
                        property bool ready: false
                        isQmlModel: true
                        isStringId: true
                        fontTxtSize: win.editFontSize
                        fontListSize: win.editBaseFontSize
                        model: ListModel { id: choices }
                        onSelectedString: function (pid, pname) {
                            if (ready && pid !== row.value_role)
                                row.write(pid)
                        }
                        Component.onCompleted: {
                            const names = row.enum_name_role
                            const captions = row.enum_cpt_role
                            for (let k = 0; k < names.length; ++k)
                                choices.append({ rid: names[k], rname: k < captions.length ? captions[k] : names[k] })
                            setValStr(row.value_role)
                            ready = true
                        }
                    }
                }

                Component {
                    id: stringEditor
                    TnTextField {
                        id: stringField
                        objectName: "stringEdit"
                        readOnly: row.readonly_role
                        maximumLength: 2000
                        horizontalAlignment: TextInput.AlignLeft
                        verticalAlignment: TextInput.AlignVCenter
                        color: row.readonly_role ? TnStyle.colorCtrlTextDisable : TnStyle.colorCtrlText
                        font.pixelSize: win.editFontSize
                        validator: row.str_email_role ? emailValidator : null
                        background: Rectangle {
                            color: "transparent"
                            border.width: 2
                            border.color: TnStyle.colorTextSelectionBack
                            visible: stringField.activeFocus && !row.readonly_role
                        }

                        RegularExpressionValidator {
                            id: emailValidator
                            regularExpression: /\w+([-+.']\w+)*@\w+([-.]\w+)*\.\w+([-.]\w+)*/
                        }

                        // Set once: the stored text is trimmed, the field keeps what is typed.
                        Component.onCompleted: {
                            text = row.value_role
                            cursorPosition = 0
                        }
                        onTextEdited: row.write(tndata.safeString(text.trim()))
                    }
                }

                Component {
                    id: colorEditor
                    TnColorSelector {
                        objectName: "colorEdit"
                        parent_win: win
                        sys_dialog: row.color_sys_dialog_role
                        color: row.value_role
                        onSelected: function (new_color) { row.write(new_color.toString()) }
                    }
                }

                Component {
                    id: soundEditor
                    TnSoundEdit {
                        objectName: "soundEdit"
                        baseWidth: 180
                        baseFontSize: win.editBaseFontSize
                        sound: row.value_role
                        onSelected: function (new_sound) { row.write(new_sound) }
                    }
                }
            }
        }
    }
}
