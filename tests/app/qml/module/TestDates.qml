import QtQuick
import "../win"
import "../ctrl"

// Module window of the day-field tests: a first and a last day that keep their order.
TnBaseModuleWin {
    id: win

    width: 600
    height: 400

    Row {
        x: win.sizeMargin
        y: win.topPanelBottom
        spacing: 10

        DateEdit {
            id: dateFrom
            objectName: "dateFrom"
            height: 30
            highDate: dateTo
        }
        DateEdit {
            id: dateTo
            objectName: "dateTo"
            height: 30
            lowDate: dateFrom
        }
    }
}
