import QtQuick
import QtQuick.Controls

// Base of every button: hand or wait cursor, tooltip, Return clicks the focused button.
Button {
    id: control

    property bool cursorWait: false
    property bool allowReturn: false
    property alias toolTipText: toolTip.text
    property alias toolTipDelay: toolTip.delay
    readonly property alias containsMouse: hoverArea.containsMouse

    hoverEnabled: false

    // Runs before the holder's handlers, which are connected later.
    onClicked: control.forceActiveFocus()

    Keys.onReturnPressed: function (event) {
        control.clicked()
        event.accepted = !control.allowReturn
    }

    MouseArea {
        id: hoverArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        cursorShape: control.cursorWait ? Qt.WaitCursor
                                        : (containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor)
    }

    TnToolTip {
        id: toolTip
        visible: hoverArea.containsMouse && text !== ""
    }
}
