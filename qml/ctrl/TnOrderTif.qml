import QtQuick

// Time in force of new orders: "Day" or "GTC", "Day" at the start.
TnComboBox {
    toolTipText: qsTr("New Order TIF")
    isQmlModel: true
    model: ListModel {
        // The ids of TnQmlType.OrderTif, otifDay and otifGtc (lower-case names, out of
        // reach of QML).
        ListElement { rname: "Day"; rid: 1 }
        ListElement { rname: "GTC"; rid: 2 }
    }
    Component.onCompleted: setVal(1)
}
