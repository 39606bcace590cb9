import QtQuick
import TnStyle 1.0

// Tick size multiplier with the resulting price step beside it.
Item {
    id: control

    property int baseWidth: 70
    property int baseFontSize: 21
    property real ctrlScaleFactor: 1
    property alias tickSize: spin.value
    property alias sizeTxt: caption.text

    signal valueModified()

    implicitWidth: spin.width + caption.implicitWidth

    TnSpinBox {
        id: spin
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: control.baseWidth * control.ctrlScaleFactor
        indicatorSmallVisible: true
        from: 1
        to: 10000
        value: 1
        stepSize: 1
        pixelSize: Math.trunc(control.baseFontSize * control.ctrlScaleFactor)
        toolTipText: qsTr("Price Tick Size")
        onValueModified: control.valueModified()
    }

    CptText {
        id: caption
        anchors.left: spin.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        color: TnStyle.colorSilver
        ctrlScaleFactor: control.ctrlScaleFactor
    }
}
