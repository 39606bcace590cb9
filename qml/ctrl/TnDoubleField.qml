import QtQuick
import QtQuick.Controls

// A decimal number between two bounds; the owner reads text when editing finishes.
TnTextField {
    id: field

    required property int fontTxtSize
    required property real from
    required property real to
    property int decimals: 10
    property int baseFontSize: 21
    property alias toolTipText: toolTip.text
    property alias toolTipDelay: toolTip.delay

    font.pixelSize: fontTxtSize
    inputMethodHints: Qt.ImhFormattedNumbersOnly
    hoverEnabled: true
    text: "0"
    maximumLength: 10
    padding: 0

    validator: DoubleValidator {
        bottom: field.from
        top: field.to
        decimals: field.decimals
        notation: DoubleValidator.StandardNotation
    }

    TnToolTip {
        id: toolTip
        visible: field.hovered && text !== ""
    }
}
