import QtQuick
import "qrc:/qml/win"

// A module window; the tests hand it `ctrl`, a controller that records how each property
// dialog ended and, through `probe`, what the set held at that moment.
TnBaseModuleWin {
    id: win

    property QtObject ctrl: QtObject {
        property var results: []
        property var snapshots: []
        property var probe: null
        function propDialogRes(type, res) {
            results = results.concat([type + ":" + res])
            if (probe)
                snapshots = snapshots.concat([probe()])
        }
        function setScaleFactor(v) {}
        function winActivate() {}
        function qmlDestroyed() {}
    }

    objectName: "PropertyOpener"
    x: 100
    y: 60
    width: 800
    height: 700
}
