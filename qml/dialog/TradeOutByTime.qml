import QtQuick
import QtQuick.Window
import TnStyle 1.0
import "../win"
import "../ctrl"

// Schedules the timed trade-out of the chart window's account and instrument: a day from
// the instrument's today to three days later and a time "hh:mm" on its clock.
TnBaseDialogWin {
    id: win

    property var itemContentObj: null

    function ctrlObj() {
        return win_parent ? win_parent.winCtrl : null
    }

    function applyClick() {
        const c = ctrlObj()
        if (c && itemContentObj)
            c.tradeoutByTime(itemContentObj.dateField.selectedDate, itemContentObj.timeField.text)
        win.bntCloseClick()
    }

    objectName: "TradeOutByTime"
    title: qsTr("TradeOut by Time")
    captionText: qsTr("TRADEOUT TIME")
    captionSize: 29
    captionSeparatorVisible: false
    closeBntVisible: true
    closeBntOnTop: true
    beginWidth: 330
    beginHeight: 330
    width: beginWidth * scale_factor
    height: beginHeight * scale_factor

    onBntCloseClick: win.hide()

    Shortcut {
        sequence: "Ctrl+Return"
        onActivated: win.applyClick()
    }

    contentRect: Item {
        id: content

        readonly property real sf: win.scale_factor
        property alias dateField: deDate
        property alias timeField: timeTime

        Component.onCompleted: win.itemContentObj = content
        Component.onDestruction: win.itemContentObj = null

        Rectangle {
            anchors.fill: parent
            anchors.leftMargin: win.contentTop
            anchors.rightMargin: win.contentTop
            anchors.bottomMargin: win.contentTop
            color: "transparent"
            border.width: 1
            border.color: "gray"

            Column {
                anchors.fill: parent
                spacing: 10 * content.sf

                Item {
                    id: fields
                    width: parent.width
                    height: parent.height - bApply.height - parent.spacing - 1

                    DateEdit {
                        id: deDate
                        objectName: "deDate"
                        anchors.left: parent.left
                        anchors.leftMargin: 10 * content.sf
                        anchors.top: parent.top
                        anchors.topMargin: 10 * content.sf
                        anchors.right: timeTime.left
                        anchors.rightMargin: 1
                        height: timeTime.height
                        ctrlScaleFactor: content.sf
                        autoMaxDate: false
                        autoToday: false
                        Component.onCompleted: {
                            const c = win.ctrlObj()
                            if (!c)
                                return
                            // The instrument's day as a date at 00:00 UTC, as the calendar
                            // keeps its days.
                            const d = c.getSymbolDate()
                            const day = new Date(Date.UTC(d.getUTCFullYear(), d.getUTCMonth(),
                                                          d.getUTCDate()))
                            minDate = day
                            selectedDate = day
                            const last = new Date(day.getTime())
                            last.setUTCDate(last.getUTCDate() + 3)
                            maxDate = last
                        }
                    }
                    TimeEdit {
                        id: timeTime
                        objectName: "timeTime"
                        anchors.right: parent.right
                        anchors.rightMargin: 10 * content.sf
                        anchors.top: parent.top
                        anchors.topMargin: 10 * content.sf
                        ctrlScaleFactor: content.sf
                        text: "00:00"
                    }
                }
                TnBtnBlue {
                    id: bApply
                    objectName: "bApply"
                    x: 1
                    width: parent.width - 2
                    text: qsTr("Apply")
                    topBorder: true
                    borderColor: "gray"
                    onClicked: win.applyClick()
                }
            }
        }
    }
}
