import QtQuick
import QtQuick.Controls
import TnStyle 1.0
import "../ctrl"

// The main window's component menu: every entry opens a module window by class name.
TnMenuAutoWidth {
    id: menuComponent
    objectName: "menuComponent"

    // Entry texts and the window classes they open, in menu order.
    readonly property var classNames: ["Chart", "AlertLog", "ServerPriceAlert", "AllPrices",
        "ClusterSearch", "MarketWatch", "TimeSales", "VolJournal", "Simulator",
        "PositionControl", "Statement", "TradingDoM", "ZemReport", "TradersRating",
        "SystemNews"]

    function run(className) {
        menuComponent.close()
        tndata.runComponent(className)
    }

    delegate: TnMenuItem {}
    background: Rectangle {
        implicitWidth: 150 * scale_factor
        color: TnStyle.colorMenuBack
    }
    onClosed: {
        btnComponent.isChecked = false
        Qt.callLater(function () { loaderMenuComponent.active = false })
    }

    component Separator: MenuSeparator {
        padding: 0
        topPadding: 0
        bottomPadding: 0
        contentItem: Rectangle {
            implicitHeight: 1
            color: TnStyle.menuSeparatorColor
        }
    }

    Action { text: "Chart"; onTriggered: menuComponent.run("Chart") }
    Separator {}
    TnMenuAutoWidth {
        objectName: "menuAlerts"
        title: "Alerts"
        delegate: TnMenuItem {}
        background: Rectangle { color: TnStyle.colorMenuBack }
        Action { text: "Alert Log"; onTriggered: menuComponent.run("AlertLog") }
        Action { text: "Server Alert"; onTriggered: menuComponent.run("ServerPriceAlert") }
    }
    TnMenuAutoWidth {
        objectName: "menuStatistics"
        title: "Statistics"
        delegate: TnMenuItem {}
        background: Rectangle { color: TnStyle.colorMenuBack }
        Action { text: "All Prices"; onTriggered: menuComponent.run("AllPrices") }
        Action { text: "Cluster Search"; onTriggered: menuComponent.run("ClusterSearch") }
        Action { text: "Market Watch"; onTriggered: menuComponent.run("MarketWatch") }
        Action { text: "Time Sales"; onTriggered: menuComponent.run("TimeSales") }
        Action { text: "Volume Journal"; onTriggered: menuComponent.run("VolJournal") }
    }
    Action { text: "Market Replay"; onTriggered: menuComponent.run("Simulator") }
    Separator {}
    Action { text: "Position Control"; onTriggered: menuComponent.run("PositionControl") }
    Action { text: "Statement"; onTriggered: menuComponent.run("Statement") }
    Action { text: "Trading DoM"; onTriggered: menuComponent.run("TradingDoM") }
    Separator {}
    Action { text: "Zem Report"; onTriggered: menuComponent.run("ZemReport") }
    Action { text: "Traders Rating"; onTriggered: menuComponent.run("TradersRating") }
    Action { text: "System News"; onTriggered: menuComponent.run("SystemNews") }
}
