import QtQuick

// Stand-in of a panel loaded into the chart window: a plain box of a fixed size.
Rectangle {
    objectName: "ChartTradesList"
    width: 150
    height: 60
    color: "#303030"
}
