import QtQuick

// A data text in a table cell. A text wider than its column shrinks to fit before it is
// cut; elide is left for a column too narrow even for the smallest size. A cell without
// elide may run past its column and keeps its size. Row heights follow implicitHeight,
// which stays at the full font size.
Text {
    textFormat: Text.PlainText
    fontSizeMode: elide === Text.ElideNone ? Text.FixedSize : Text.HorizontalFit
    minimumPixelSize: Math.max(1, Math.round(font.pixelSize * 0.6))
    minimumPointSize: Math.max(1, Math.round(font.pointSize * 0.6))
    elide: Text.ElideRight
}
