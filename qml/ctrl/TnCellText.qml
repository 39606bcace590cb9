import QtQuick

// A data text in a table cell, always at the table's font. In a TnTableView the text
// tells the table its width, which widens the column to it; elsewhere a text wider than
// its column is elided. A cell without elide may run past its column.
Text {
    id: cellText

    // The TnTableView the cell lies in (its delegate's view), found once made.
    property Item table: null
    readonly property int cellColumn: parent && parent.column !== undefined ? parent.column : -1

    function noteWidth() {
        if (table && elide !== Text.ElideNone && text !== "")
            table.noteTextWidth(cellColumn, implicitWidth)
    }
    // A reused delegate takes its new column and its new text one after the other: the
    // width is read once both are in.
    function noteLater() {
        if (table)
            Qt.callLater(noteWidth)
    }

    textFormat: Text.PlainText
    elide: Text.ElideRight

    Component.onCompleted: {
        for (let p = parent; p; p = p.parent) {
            if (p.noteTextWidth !== undefined) {
                table = p
                break
            }
        }
        noteLater()
    }
    onImplicitWidthChanged: noteLater()
    onCellColumnChanged: noteLater()
}
