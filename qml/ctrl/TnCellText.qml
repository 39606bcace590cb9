import QtQuick

// A data text in a table cell. In a TnTableView it keeps the table's font and tells the
// table its width, which widens the column to it. In a list of fixed columns a text wider
// than its column shrinks to fit before it is cut; elide is left for a column too narrow
// even for the smallest size. A cell without elide may run past its column and keeps its
// size. Row heights follow implicitHeight, which stays at the full font size.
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
    fontSizeMode: table || elide === Text.ElideNone ? Text.FixedSize : Text.HorizontalFit
    minimumPixelSize: Math.max(1, Math.round(font.pixelSize * 0.6))
    minimumPointSize: Math.max(1, Math.round(font.pointSize * 0.6))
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
