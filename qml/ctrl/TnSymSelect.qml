import QtQuick
import QtQuick.Controls
import TnStyle 1.0

// Chooses one instrument: type-ahead search over the instrument list, or the recent list
// from the arrow button; reports the choice with symbolSelected.
Item {
    id: control

    property int currentId: 0
    property string currentText: ""
    property int accIdFilter: 0
    property bool allowIndex: true
    property bool allowAndOfDay: true
    property bool onlyFut: false
    property bool addAll: false
    property string placeholderText: qsTr("Symbol")
    property int baseWidth: 160
    property int baseFontSize: 21
    property real fontTxtSize: baseFontSize
    property real fontListSize: baseFontSize
    property alias contentHeight: field.height
    property color backgroundColor: TnStyle.colorInputBack
    property color textColor: TnStyle.colorCtrlText
    property color searchTextColor: TnStyle.colorSelectSearchText
    // Typed search text shows in searchTextColor; both colours follow a style switch.
    property bool searching: false
    // The hub goes before the windows at exit.
    property var symbols_hist: typeof tndata !== "undefined" && tndata ? tndata.p_symbolsHist : null
    property var accExchList: ({})
    property int currentUserRow: -1
    property bool isHistList: false
    // Set while the control writes the field, so that no search starts.
    property bool selfChange: false
    // Set while the field shows a chosen instrument: typing then starts a new search
    // instead of adding to its name.
    property bool showsChoice: false
    property var selectPopup: null

    signal symbolSelected(int pid)

    implicitWidth: baseWidth
    implicitHeight: field.height

    onAccIdFilterChanged: fillAccExch()
    // Follows the list one turn of the event loop late, so that the Return which opens
    // the recent list is not also taken as the choice of its first row.
    onSelectPopupChanged: Qt.callLater(syncArrowReturn)
    Component.onCompleted: fillAccExch()

    function fillAccExch() {
        var set = {}
        if (accIdFilter > 0) {
            var ids = tndata.getAccountExch(accIdFilter)
            for (var i = 0; i < ids.length; ++i)
                set[ids[i]] = true
        }
        accExchList = set
    }

    function syncArrowReturn() {
        arrowBtn.allowReturn = selectPopup !== null
    }

    function setFieldText(text) {
        selfChange = true
        field.text = text
        selfChange = false
        searching = false
        showsChoice = text !== ""
    }

    function closeList() {
        if (selectPopup) {
            selectPopup.destroy()
            selectPopup = null
        }
    }

    function openList(hist) {
        if (offer.count === 0)
            return
        closeList()
        isHistList = hist
        currentUserRow = hist ? 0 : -1
        selectPopup = popupComponent.createObject(control)
        selectPopup.open()
    }

    function closeSelectList(pname, pid) {
        setFieldText(pname)
        currentId = pid
        currentText = pname
        closeList()
        symbolSelected(pid)
    }

    // The instruments offered for an upper-case key, under the control's filters. The pass
    // over tndata.symbols runs in the hub: a keystroke over tens of thousands of instruments
    // stays within a frame.
    function offeredFor(key) {
        var exch = accIdFilter > 0 ? Object.keys(accExchList).map(Number) : []
        return tndata.searchSymbols(key, exch, allowIndex, allowAndOfDay, onlyFut)
    }

    function search(text) {
        searching = true
        closeList()
        var key = text.trim().toUpperCase()
        if (key === "" || accIdFilter < 0)
            return
        offer.clear()
        var rows = offeredFor(key)
        if (rows.length > 0)
            offer.append(rows)
        openList(false)
    }

    function showHist() {
        if (selectPopup && isHistList)
            return
        offer.clear()
        if (addAll)
            offer.append({"symbolName": qsTr("All"), "symbolId": -1, "exchName": ""})
        var m = symbols_hist
        if (!m)
            return
        var roles = {}
        var names = ["accId", "symbolName", "symbolId", "exchName", "isAllow", "endOfDay",
                     "isIndex", "isFut"]
        for (var n = 0; n < names.length; ++n)
            roles[names[n]] = m.getRoleByName(names[n])
        for (var r = 0; r < m.rowCount(); ++r) {
            var idx = m.index(r, 0)
            var get = function (name) { return m.data(idx, roles[name]) }
            if (!get("isAllow") || get("accId") !== accIdFilter
                    || (!allowAndOfDay && get("endOfDay")) || (!allowIndex && get("isIndex"))
                    || (onlyFut && !get("isFut")))
                continue
            offer.append({"symbolName": get("symbolName"), "symbolId": get("symbolId"),
                          "exchName": get("exchName")})
        }
        openList(true)
    }

    function setVal(val) {
        if (val === currentId) {
            setFieldText(currentText)
            return
        }
        if (val === 0) {
            setFieldText("")
            currentId = 0
            currentText = ""
            return
        }
        if (val === -1) {
            closeSelectList(qsTr("All"), -1)
            return
        }
        var name = tndata.symbolText(val)
        if (name !== "")
            closeSelectList(name, val)
    }

    // The typed text when no entry was chosen for it: the offered instrument whose symbol it
    // is, or the only one offered for it, chosen as a pick would. 1: chosen; 0: nothing typed
    // to take; -1: the text names no instrument this control offers.
    function takeTyped() {
        if (selfChange || showsChoice)
            return 0
        var key = field.text.trim().toUpperCase()
        if (key === "")
            return 0
        if (currentId !== 0 && key === currentText.toUpperCase()) {
            setFieldText(currentText)
            return 0
        }
        if (accIdFilter < 0)
            return -1
        var rows = offeredFor(key)
        for (var i = 0; i < rows.length; ++i) {
            if (String(rows[i].symbolName).toUpperCase() === key) {
                closeSelectList(rows[i].symbolName, rows[i].symbolId)
                return 1
            }
        }
        if (rows.length === 1) {
            closeSelectList(rows[0].symbolName, rows[0].symbolId)
            return 1
        }
        return -1
    }

    function typedText() {
        return field.text.trim()
    }

    function keyProc(event) {
        if (!selectPopup || !isHistList || offer.count <= 1 || currentUserRow < 0)
            return
        if (event.key === Qt.Key_Up)
            currentUserRow = currentUserRow === 0 ? offer.count - 1 : currentUserRow - 1
        else if (event.key === Qt.Key_Down)
            currentUserRow = currentUserRow === offer.count - 1 ? 0 : currentUserRow + 1
        else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
            closeSelectList(offer.get(currentUserRow).symbolName,
                            offer.get(currentUserRow).symbolId)
        event.accepted = false
    }

    // One handler for the field, the arrow button and the control: keys reach it by
    // propagation, since neither child accepts them.
    Keys.onPressed: function (event) { keyProc(event) }

    ListModel { id: offer }

    TextField {
        id: field
        objectName: "symSelectField"
        x: 0
        y: 0
        width: control.width - 0.7 * height
        selectByMouse: true
        selectedTextColor: TnStyle.colorTextSelection
        selectionColor: TnStyle.colorTextSelectionBack
        inputMethodHints: Qt.ImhPreferUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
        horizontalAlignment: TextInput.AlignLeft
        verticalAlignment: TextInput.AlignVCenter
        autoScroll: false
        padding: 2 * scale_factor_ctrl_panel
        font.pixelSize: control.fontTxtSize
        placeholderText: control.placeholderText
        placeholderTextColor: TnStyle.placeholderTextColor
        color: control.searching ? control.searchTextColor : control.textColor
        background: Rectangle { color: control.backgroundColor }
        // Before the field takes the key: a printable one replaces the chosen name.
        Keys.onPressed: function (event) {
            // Return on a typed symbol takes the instrument of that name from the offer.
            if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                    && !(event.modifiers & (Qt.ControlModifier | Qt.MetaModifier))
                    && control.selectPopup && !control.isHistList && control.takeTyped() > 0) {
                event.accepted = true
                return
            }
            if (control.showsChoice && event.text.length > 0 && event.text.charCodeAt(0) >= 32
                    && !(event.modifiers & (Qt.ControlModifier | Qt.MetaModifier)))
                field.selectAll()
            event.accepted = false
        }
        onTextChanged: {
            if (!control.selfChange) {
                control.showsChoice = false
                control.search(text)
            }
            if (text.trim() === "")
                control.searching = false
        }
    }

    TnButtonCursor {
        id: arrowBtn
        objectName: "symSelectArrow"
        anchors.left: field.right
        anchors.right: control.right
        height: field.height
        enabled: control.enabled
        background: Rectangle {
            color: control.backgroundColor
            Rectangle { width: 1; height: parent.height; color: "black" }
        }
        contentItem: Canvas {
            id: arrow
            onPaint: {
                var ctx = getContext("2d")
                ctx.reset()
                ctx.fillStyle = !arrowBtn.enabled ? TnStyle.colorCtrlTextDisable
                              : (arrowBtn.pressed ? TnStyle.colorSelectArrowPress
                                                  : TnStyle.colorSelectArrow)
                ctx.beginPath()
                ctx.moveTo(width / 4, height / 3)
                ctx.lineTo(3 * width / 4, height / 3)
                ctx.lineTo(width / 2, 2 * height / 3)
                ctx.closePath()
                ctx.fill()
            }
        }
        onPressedChanged: arrow.requestPaint()
        onEnabledChanged: arrow.requestPaint()
        onClicked: control.showHist()
    }

    Component {
        id: popupComponent
        Popup {
            id: popup
            objectName: "symSelectPopup"
            x: 0
            y: field.height
            padding: 0
            focus: false
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            width: Math.max(control.width, listView.needWidth)
            // Down to the window's bottom edge at most; the scroll bar takes the rest.
            height: Math.min(listView.contentHeight, Math.max(roomBelow, 100 * scale_factor))
            readonly property real roomBelow: control.Window.window
                    ? control.Window.window.height - control.mapToItem(null, 0, field.height).y
                    : listView.contentHeight
            onClosed: if (control.selectPopup === popup) control.closeList()
            background: Rectangle {
                color: control.backgroundColor
                Rectangle { width: parent.width; height: 1; color: "black" }
            }
            contentItem: ListView {
                id: listView
                objectName: "symSelectList"
                property real needWidth: 0
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                highlightMoveDuration: 0
                model: offer
                currentIndex: control.currentUserRow
                ScrollBar.vertical: TnScrollBar {}
                delegate: Rectangle {
                    id: row
                    required property int index
                    required property string symbolName
                    required property int symbolId
                    required property string exchName
                    readonly property bool current: index === control.currentUserRow
                    width: ListView.view.width
                    height: symText.implicitHeight
                    color: current ? TnStyle.colorTextSelectionBack : "transparent"
                    Component.onCompleted: listView.needWidth = Math.max(listView.needWidth,
                            symText.implicitWidth + exchText.implicitWidth + 30 * scale_factor)
                    Text {
                        id: symText
                        textFormat: Text.PlainText
                        anchors.left: parent.left
                        anchors.leftMargin: 5 * scale_factor
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.symbolName
                        font.pixelSize: control.fontListSize * scale_factor
                        color: row.current ? TnStyle.colorTextSelection : control.textColor
                    }
                    Text {
                        id: exchText
                        textFormat: Text.PlainText
                        anchors.right: parent.right
                        anchors.rightMargin: 15 * scale_factor
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.exchName
                        font.pixelSize: 0.7 * control.fontListSize * scale_factor
                        color: row.current ? TnStyle.colorSelectExchTextSelection
                                           : TnStyle.colorSelectExchText
                    }
                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        onEntered: control.currentUserRow = row.index
                        onClicked: control.closeSelectList(row.symbolName, row.symbolId)
                    }
                }
            }
        }
    }
}
