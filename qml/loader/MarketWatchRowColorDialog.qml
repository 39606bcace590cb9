import QtQuick
import "../ctrl"

// Colour of the current row; "transparent" takes the row's colour away.
TnColorDialog {
    id: rowColor
    objectName: "rowColorDialog"

    parent_win: win
    visibleTransparent: true
    onAccepted: function (new_color) {
        winCtrl.selectedRowColor(isTransparent(new_color) ? "transparent" : new_color.toString())
        Qt.callLater(function () { loaderRowColor.active = false })
    }
    onRejected: Qt.callLater(function () { loaderRowColor.active = false })
}
