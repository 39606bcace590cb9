import QtQuick
import QtQuick.Dialogs

// System colour dialog of TnColorSelector: loaded only by it, it refers to the
// selector's colorSelector and dialogLoader.
ColorDialog {
    visible: false
    parentWindow: colorSelector.parent_win ? colorSelector.parent_win : null
    title: qsTr("Please choose a color")
    // Opaque black would open on a black field: start white instead.
    Component.onCompleted: selectedColor = Qt.colorEqual(colorSelector.color, "#000000")
                           ? "white" : colorSelector.color

    onAccepted: {
        colorSelector.color = selectedColor
        colorSelector.selected(selectedColor)
        dialogLoader.source = ""
    }
    onRejected: dialogLoader.source = ""
}
