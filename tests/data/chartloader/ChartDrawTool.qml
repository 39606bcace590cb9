import QtQuick

// Stand-in of a panel loaded into the chart window: a plain box of a fixed size.
Rectangle {
    objectName: "ChartDrawTool"
    width: 40
    height: 200
    color: "#303030"
}
