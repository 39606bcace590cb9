import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import TnStyle 1.0
import TnQmlType 1.0
import QlLinePlotItem 1.0
import "../win"
import "../ctrl"

// The market-watch chart: period, time frame, histogram and new-line lists over the chart
// item, the instrument in the footer. The controller draws, loads and fills the footer.
TnBaseModuleWin {
    id: win

    objectName: "MWChart"
    width: 600
    height: 500
    pCtrlPanelItem: ctrlPanelItem

    // Switches the kind of the next user line; goes through the list like a mouse choice.
    Action {
        id: actUserLineAlert
        objectName: "actUserLineAlert"
        onTriggered: cbLine.setVal(cbLine.currentId === TnQmlType.LtLine ? TnQmlType.LtAlert
                                                                         : TnQmlType.LtLine)
    }

    ColumnLayout {
        id: colLayoutContent
        objectName: "colLayoutContent"
        x: 0
        y: win.topPanelBottom
        width: win.width
        height: win.height - 1 - y
        spacing: 0

        Item {
            id: ctrlPanelItem
            objectName: "ctrlPanelItem"
            readonly property real scf: win.scale_factor_ctrl_panel
            Layout.fillWidth: true
            Layout.leftMargin: win.sizeMargin
            Layout.rightMargin: win.sizeMargin
            Layout.alignment: Qt.AlignTop | Qt.AlignLeft
            Layout.preferredHeight: cbTF.contentHeight + 4 * scf

            RowLayout {
                anchors.fill: parent
                anchors.topMargin: 2 * ctrlPanelItem.scf
                anchors.bottomMargin: 2 * ctrlPanelItem.scf
                spacing: 2 * ctrlPanelItem.scf

                TnComboBox {
                    id: cbPeriod
                    objectName: "cbPeriod"
                    Layout.preferredWidth: 120 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    toolTipText: qsTr("Period")
                    isQmlModel: true
                    isStringId: true
                    currentIndex: 0
                    model: ListModel {
                        ListElement { rname: "Day"; rid: "D" }
                        ListElement { rname: "Week"; rid: "W" }
                        ListElement { rname: "Month"; rid: "M" }
                    }
                    onSelectedString: function (pid, pname) { if (winCtrl) winCtrl.setPeriod(pid) }
                }
                TnComboBox {
                    id: cbTF
                    objectName: "cbTF"
                    Layout.preferredWidth: 90 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    toolTipText: qsTr("Time Frame")
                    isQmlModel: true
                    currentIndex: 0
                    model: ListModel {
                        ListElement { rname: "M1"; rid: 60 }
                        ListElement { rname: "M10"; rid: 600 }
                        ListElement { rname: "H1"; rid: 3600 }
                    }
                    onSelected: function (pid, pname) { if (winCtrl) winCtrl.setTF(pid) }
                }
                TnComboBox {
                    id: cbVHist
                    objectName: "cbVHist"
                    Layout.preferredWidth: 130 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    ctrlScaleFactor: ctrlPanelItem.scf
                    toolTipText: qsTr("Vertical Histogram")
                    isQmlModel: true
                    isStringId: true
                    currentIndex: 1
                    model: ListModel {
                        ListElement { rname: "None"; rid: "-" }
                        ListElement { rname: "Vol"; rid: "V" }
                        ListElement { rname: "Delta"; rid: "D" }
                        ListElement { rname: "Vol-Delta"; rid: "VD" }
                    }
                    onSelectedString: function (pid, pname) { if (winCtrl) winCtrl.setVHist(pid) }
                }
                Item {
                    Layout.fillWidth: true
                }
                TnComboBox {
                    id: cbLine
                    objectName: "cbLine"
                    Layout.preferredWidth: 80 * ctrlPanelItem.scf
                    Layout.fillHeight: true
                    Layout.alignment: Qt.AlignRight
                    ctrlScaleFactor: ctrlPanelItem.scf
                    toolTipText: qsTr("New Line Type")
                    isQmlModel: true
                    currentIndex: 0
                    model: ListModel {
                        ListElement { rname: "Line"; rid: 0 }
                        ListElement { rname: "Alert"; rid: 1 }
                    }
                    onSelected: function (pid, pname) { if (winCtrl) winCtrl.setLineType(pid) }
                }
            }
        }

        Rectangle {
            objectName: "ctrlPanelSeparator"
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: TnStyle.colorSeparator
        }

        QlLinePlotItem {
            id: plot
            objectName: "plot"
            focus: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: win.sizeMargin
            Layout.rightMargin: win.sizeMargin
            Layout.alignment: Qt.AlignTop | Qt.AlignLeft
        }

        Item {
            id: itemFooter
            objectName: "itemFooter"
            Layout.fillWidth: true
            Layout.preferredHeight: win.sizeGripTop
            Layout.leftMargin: win.sizeMargin
            Layout.rightMargin: win.sizeGripLeft + 1
            Layout.alignment: Qt.AlignBottom

            Text {
                id: txtSymbol
                objectName: "txtSymbol"
                textFormat: Text.PlainText
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.topMargin: 1
                anchors.bottom: parent.bottom
                font.pixelSize: 15 * win.scale_factor_footer_panel
                color: TnStyle.colorFooterSymbol
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    Component.onCompleted: {
        // A window restored from a saved record keeps the place the record gave it.
        if (!geometryRestored) {
            width = Math.round(600 * scale_factor)
            height = Math.round(500 * scale_factor)
            setWinCenter()
        }
    }
}
