import QtQuick
import QtQuick.Controls
import TnStyle 1.0

// Time of day "hh:mm" typed over a mask. A first and a last field point at each other
// through highTime and lowTime and keep their times in order.
TnTextField {
    id: control

    property int baseWidth: 70
    property int baseFontSize: 21
    property real ctrlScaleFactor: 1
    property var lowTime
    property var highTime
    property alias toolTipText: toolTip.text
    property alias toolTipDelay: toolTip.delay

    implicitWidth: baseWidth * ctrlScaleFactor
    font.pixelSize: baseFontSize * ctrlScaleFactor
    horizontalAlignment: TextInput.AlignHCenter
    verticalAlignment: TextInput.AlignVCenter
    padding: 0
    hoverEnabled: true
    inputMethodHints: Qt.ImhDigitsOnly
    mouseSelectionMode: TextInput.SelectWords
    overwriteMode: true
    inputMask: "99:99"
    text: "00:00"
    // A blank stands for a digit not typed yet.
    validator: RegularExpressionValidator {
        regularExpression: /^([01 ][0-9 ]|2[0-3 ]):[0-5 ][0-9 ]$/
    }

    // Partner writes are no user edits, so they go no further.
    onTextEdited: {
        const minute = tndata.timeStrToMinId(text)
        if (minute < 0)
            return
        if (lowTime && tndata.timeStrToMinId(lowTime.text) > minute)
            lowTime.text = text
        if (highTime && tndata.timeStrToMinId(highTime.text) < minute)
            highTime.text = text
    }

    TnToolTip {
        id: toolTip
        visible: control.hovered && text !== ""
    }
}
