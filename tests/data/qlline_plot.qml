import QtQuick
import QlLinePlotItem 1.0

Item {
    width: 400
    height: 300

    QlLinePlotItem {
        objectName: "plot"
        anchors.fill: parent
        focus: true
    }
}
