import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TnStyle 1.0
import ZemReportModelTypes 1.0
import "../win"
import "../ctrl"

// The partner firm's delayed orders: start the chosen one now or move its begin date.
TnBaseDialogWin {
    id: win

    readonly property var ctrl: win_parent ? win_parent.winCtrl : null
    property var listView: null

    // A day as the controller reads it, whatever the local time zone.
    function dayArg(d) {
        return new Date(d.getUTCFullYear(), d.getUTCMonth(), d.getUTCDate(), 12)
    }

    // A model date as the date field keeps it: midnight UTC of that day (a QDate arrives
    // as midnight UTC).
    function utcDay(d) {
        return new Date(Date.UTC(d.getUTCFullYear(), d.getUTCMonth(), d.getUTCDate()))
    }

    function roleOf(row, role) {
        const m = ctrl.p_DelayOrderModel
        return m.data(m.index(row, 0), role)
    }

    function hasCurrent() {
        return ctrl !== null && listView !== null && listView.count > 0 && listView.currentIndex >= 0
    }

    function startNow() {
        if (!hasCurrent())
            return
        questionDialogShow("StartNow", qsTr("Are you sure you want to start ")
                           + roleOf(listView.currentIndex, ZemReportModelTypes.NameDoRole)
                           + qsTr(" now?"), qsTr("confirmation"), false)
    }

    function setDate(deDate) {
        if (!hasCurrent())
            return
        ctrl.delayOrderSetDate(roleOf(listView.currentIndex, ZemReportModelTypes.IdDoRole),
                               dayArg(deDate.selectedDate))
    }

    title: qsTr("Delayed Orders")
    captionText: qsTr("delayed orders")
    closeBntVisible: true
    captionSeparatorVisible: false
    beginWidth: 300
    beginHeight: 400
    width: beginWidth
    height: beginHeight

    onBntCloseClick: win.hide()
    onQuestionDialogResult: function (dialog_code, res) {
        if (dialog_code !== "StartNow" || !res || !hasCurrent())
            return
        ctrl.delayOrderSetDate(roleOf(listView.currentIndex, ZemReportModelTypes.IdDoRole))
        listView.currentIndex = -1
    }

    contentRect: Column {
        id: itemContent
        objectName: "itemContent"

        readonly property real baseMargin: 5 * win.scale_factor
        readonly property real fontListSize: 16 * win.scale_factor
        readonly property real txtPadding: 2 * win.scale_factor
        readonly property color headerFont: "white"
        readonly property real colDate: 140 * win.scale_factor
        readonly property real colName: 160 * win.scale_factor

        spacing: 1

        Component.onCompleted: win.listView = list

        Rectangle {
            id: rectTopPanel
            objectName: "rectTopPanel"
            width: itemContent.width
            height: 26 * win.scale_factor
            gradient: Gradient {
                GradientStop { position: 0.0; color: TnStyle.colorRedPanel1 }
                GradientStop { position: 1.0; color: TnStyle.colorRedPanel2 }
            }
            TnBtnRed {
                id: btnStartNow
                objectName: "btnStartNow"
                anchors.left: parent.left
                height: parent.height
                alwaysScale: true
                baseWidth: 120
                rightBorder: true
                btnText: qsTr("Start Now")
                onClicked: win.startNow()
            }
            TnBtnRed {
                id: btnSetDate
                objectName: "btnSetDate"
                anchors.right: parent.right
                height: parent.height
                alwaysScale: true
                baseWidth: 110
                leftBorder: true
                btnText: qsTr("Set Date")
                onClicked: win.setDate(deDate)
            }
        }

        Item {
            id: ctrlPanelItem
            objectName: "ctrlPanelItem"
            x: itemContent.baseMargin
            width: itemContent.width - 2 * itemContent.baseMargin
            height: deDate.contentHeight + 4
            DateEdit {
                id: deDate
                objectName: "deDate"
                y: 2
                height: contentHeight
                ctrlScaleFactor: win.scale_factor
                autoMaxDate: false
                autoToday: false
                Component.onCompleted: {
                    const today = tndata.utcDate()
                    minDate = new Date(today.getTime() + 86400000)
                }
            }
        }

        Item {
            id: table
            width: itemContent.width
            height: itemContent.height - y

            Row {
                id: tvHeader
                objectName: "tvHeader"
                width: parent.width - 2
                spacing: 1
                LimitDialogListHeader {
                    id: rectDate
                    width: itemContent.colDate
                    text: qsTr("Begin Date")
                }
                LimitDialogListHeader {
                    width: tvHeader.width - rectDate.width - tvHeader.spacing
                    text: qsTr("Name")
                }
            }

            ListView {
                id: list
                objectName: "list"
                anchors.top: tvHeader.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                highlightMoveDuration: 0
                currentIndex: -1
                model: win.ctrl ? win.ctrl.p_DelayOrderModel : null
                ScrollBar.vertical: TnScrollBar {}

                onCurrentIndexChanged: {
                    if (currentIndex < 0 || !win.ctrl)
                        return
                    const begin = win.roleOf(currentIndex, ZemReportModelTypes.BeginDateRole)
                    const placed = win.roleOf(currentIndex, ZemReportModelTypes.OrderDateRole)
                    deDate.selectedDate = win.utcDay(begin)
                    deDate.maxDate = new Date(win.utcDay(placed).getTime() + 30 * 86400000)
                }

                delegate: Rectangle {
                    id: row
                    required property int index
                    required property string begin_date_str_role
                    required property string name_role

                    width: list.width
                    height: txtBegin.implicitHeight
                    color: index === list.currentIndex ? TnStyle.listSelect
                                                       : index % 2 === 0 ? "transparent"
                                                                         : TnStyle.listBack2
                    Row {
                        anchors.fill: parent
                        spacing: 1
                        TnCellText {
                            id: txtBegin
                            textFormat: Text.PlainText
                            width: itemContent.colDate
                            horizontalAlignment: Text.AlignHCenter
                            padding: itemContent.txtPadding
                            font.pixelSize: itemContent.fontListSize
                            color: TnStyle.colorTextOrange
                            text: row.begin_date_str_role
                        }
                        TnCellText {
                            textFormat: Text.PlainText
                            width: row.width - txtBegin.width - 1
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            padding: itemContent.txtPadding
                            font.pixelSize: itemContent.fontListSize
                            color: TnStyle.colorTextOrange
                            text: row.name_role
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: if (list.currentIndex !== row.index) list.currentIndex = row.index
                    }
                }
            }
        }
    }
}
