import QtQuick

// Stand-in of a panel loaded into the chart window: a plain box of a fixed size.
Rectangle {
    objectName: "ChartTradePanel"
    width: 120
    height: 300
    color: "#303030"
    property real realHeight: 300
}
