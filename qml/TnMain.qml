import QtQuick 2.15
import QtQuick.Window 2.15

// The hidden main window; module windows are created from it.
Window {
    id: mainWin
    objectName: "MainWin"
    width: 120
    height: 120
    visible: false
    flags: Qt.FramelessWindowHint

    function runComponent(qml, objectName, baseClass) {
    }

    function setStyle(styleName) {
    }

    function runReconectDialog() {
    }
}
