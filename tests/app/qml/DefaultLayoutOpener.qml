import QtQuick
import "qrc:/qml/win"

// Stands for the main Market Watch window: a controller with the saved layouts, the
// current default and the call that stores a new one.
TnBaseWin {
    id: win

    property QtObject winCtrl: QtObject {
        property var p_layoutList: tndata.layoutListModel
        property string p_DefaulLayout: ""
        property var defaultCalls: []
        function setDefaultLayout(name) {
            defaultCalls = defaultCalls.concat([name])
        }
    }

    x: 100
    y: 80
    width: 800
    height: 600
}
