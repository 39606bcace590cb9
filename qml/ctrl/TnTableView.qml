import QtQuick
import QtQuick.Controls
import TnStyle 1.0
import "rows.js" as Rows

// Table of a table window: column widths come from the window's controller.
TableView {
    id: table

    property int currentUserRow: -1
    property bool allowScroll: true
    property alias scrollPolicy: vbar.policy
    property var headerModel
    property int lastVisCol: -1
    // The rows keys move over; a table whose rows are painted by another item sets it.
    property int rowTotal: rows
    // Shows only whole columns: one cut by the right edge is covered in coverColor (the
    // table's background) until scrolled to. The header over the table follows.
    property bool wholeColumns: false
    property color coverColor: "transparent"
    // Measured by the header over the table after each layout; a table without one
    // measures itself.
    property real headerRight: -1
    readonly property real wholeRight: !wholeColumns ? width
                                       : headerRight >= 0 ? headerRight : Rows.wholeColumnsRight(table)

    function hasCtrl() {
        return typeof winCtrl !== "undefined" && !!winCtrl
    }

    function storedWidth(column) {
        return hasCtrl() ? winCtrl.getColSize(column, table.objectName) : 100
    }

    // Widest text seen per column (header title or cell, paddings included). A shown column
    // is never narrower than its texts, so none is cut at the table's font; the last shown
    // column gives back what the others grew by, down to its own texts.
    property var textNeeds: []
    // Whether columns widen to their texts; a painted ladder of fixed columns keeps the
    // stored widths, its titles shrinking to fit as before.
    property bool fitTexts: true
    // The column that gives back the growth: -1 for the last shown one.
    property int fillColumn: -1

    // After columns grew; a window whose painter reads the widths follows it.
    signal textNeedsGrown()

    function noteTextWidth(column, w) {
        const need = Math.ceil(w)
        if (!fitTexts || column < 0 || !(need > (textNeeds[column] || 0)))
            return
        textNeeds[column] = need
        Qt.callLater(table.relayoutForTexts)
    }

    function relayoutForTexts() {
        forceLayout()
        textNeedsGrown()
    }

    // Forgets the measured texts, for a new font.
    function clearTextNeeds() {
        textNeeds = []
        Qt.callLater(table.relayoutForTexts)
    }

    function colWidth(column) {
        const stored = storedWidth(column)
        // Hidden columns and slivers keep their width.
        if (stored <= 1)
            return stored
        const need = textNeeds[column] || 0
        if (column !== (fillColumn >= 0 ? fillColumn : lastStoredCol()))
            return Math.max(stored, need)
        let grown = 0
        for (let c = 0; c < textNeeds.length; ++c) {
            if (c === column || !textNeeds[c])
                continue
            const w = storedWidth(c)
            if (w > 1 && textNeeds[c] > w)
                grown += textNeeds[c] - w
        }
        // Never gone: a column of no width is never made, so its texts never measured.
        return Math.max(need, stored - grown, Math.min(stored, Math.round(10 * scale_factor)))
    }

    function lastStoredCol() {
        for (let c = columns - 1; c >= 0; --c) {
            if (storedWidth(c) > 0)
                return c
        }
        return -1
    }

    function calcLastVisCol() {
        lastVisCol = -1
        if (!hasCtrl() || !headerModel)
            return
        for (let i = headerModel.columnCount() - 1; i >= 0; --i) {
            if (winCtrl.getColSize(i, table.objectName) > 0) {
                lastVisCol = i
                return
            }
        }
    }

    function moveSelection(event) {
        if (!allowScroll || currentUserRow < 0 || rowTotal <= 0 || (event.modifiers & Qt.ControlModifier))
            return
        const page = Math.floor(visibleArea.heightRatio * rowTotal)
        const up = event.key === Qt.Key_Up || event.key === Qt.Key_PageUp
        const down = event.key === Qt.Key_Down || event.key === Qt.Key_PageDown
        if (!up && !down)
            return
        const step = (event.key === Qt.Key_Up || event.key === Qt.Key_Down) ? 1 : page
        if (up && currentUserRow > 0) {
            currentUserRow = Math.max(0, currentUserRow - step)
            forceLayout()
            contentY = Math.max(0, contentY - step * contentHeight / rowTotal)
        } else if (down && currentUserRow < rowTotal - 1) {
            currentUserRow = Math.min(rowTotal - 1, currentUserRow + step)
            forceLayout()
            if (contentHeight > height)
                contentY = Math.min(contentHeight - height, contentY + step * contentHeight / rowTotal)
        }
    }

    columnSpacing: 1
    rowSpacing: 0
    clip: true
    // Across too when the columns are wider than the window, so the last ones stay in reach.
    flickableDirection: Flickable.AutoFlickDirection
    boundsBehavior: Flickable.StopAtBounds
    keyNavigationEnabled: false
    pointerNavigationEnabled: false
    selectionBehavior: TableView.SelectionDisabled
    columnWidthProvider: function (column) { return table.colWidth(column) }

    ScrollBar.vertical: TnScrollBar {
        id: vbar
        width: 8 * scale_factor
    }

    ScrollBar.horizontal: ScrollBar {
        id: hbar
        objectName: "tableHScrollBar"
        height: 8 * scale_factor
        minimumSize: 0.15
        padding: 0
        policy: ScrollBar.AsNeeded
        contentItem: Rectangle {
            implicitHeight: hbar.height
            radius: height / 2
            color: hbar.pressed ? TnStyle.colorSelectScrollPress : TnStyle.colorSelectScroll
            visible: hbar.active && hbar.size < 1.0
        }
        background: Item {}
    }

    // In the content, so placed by the scroll position to stay over the view's right end.
    Rectangle {
        objectName: "cutCover"
        x: table.contentX + table.wholeRight
        y: table.contentY
        // Over the cells, which the view raises to 1.
        z: 2
        width: table.width - table.wholeRight
        height: table.height
        color: table.coverColor
        visible: table.wholeColumns && width > 0.5
    }

    // Never marked handled: the keys also reach the table's parents.
    Keys.onPressed: function (event) {
        table.moveSelection(event)
        event.accepted = false
    }
}
