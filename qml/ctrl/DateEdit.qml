import QtQuick
import QtQuick.Controls
import TnStyle 1.0

// Day field: shows one day and picks it from a calendar pop-up. A first and a last
// field point at each other through highDate and lowDate and keep their days in order.
Rectangle {
    id: control

    property int baseWidth: 130
    property int baseFontSize: 21
    property real ctrlScaleFactor: 1
    property date selectedDate
    property date minDate
    property date maxDate
    property bool autoMaxDate: true
    property bool autoToday: true
    property var lowDate
    property var highDate
    property alias fontPixelSize: dateText.font.pixelSize
    property alias contentHeight: dateText.contentHeight
    property alias toolTipText: toolTip.text
    property alias toolTipDelay: toolTip.delay
    readonly property bool calendarOpen: loaderPopup.item !== null && loaderPopup.item.visible
    readonly property var calendar: loaderPopup.item ? loaderPopup.item.contentItem : null
    property bool completed: false

    signal selectDate(date pdate)

    function openCalendar() {
        if (calendarOpen)
            return
        // A new calendar each time: today and the selected day's month again.
        loaderPopup.active = false
        loaderPopup.active = true
        // The pop-up takes no focus, so its Escape comes to the field.
        control.forceActiveFocus()
        loaderPopup.item.open()
    }

    function closeCalendar() {
        loaderPopup.active = false
    }

    onSelectedDateChanged: {
        if (!completed)
            return
        dateText.text = TnStyle.tnDateToStr(selectedDate)
        const t = selectedDate.getTime()
        if (lowDate && lowDate.selectedDate.getTime() > t)
            lowDate.selectedDate = selectedDate
        if (highDate && highDate.selectedDate.getTime() < t)
            highDate.selectedDate = selectedDate
    }

    Component.onCompleted: {
        completed = true
        if (autoToday && isNaN(selectedDate.getTime()))
            selectedDate = tndata.utcDate()
        dateText.text = TnStyle.tnDateToStr(selectedDate)
        if (autoMaxDate) {
            // 31 January plus a month is 3 March (2 March in a leap year), as Date counts.
            const d = tndata.utcDate()
            d.setUTCMonth(d.getUTCMonth() + 1)
            maxDate = d
        }
    }

    Keys.onShortcutOverride: function (event) {
        event.accepted = event.key === Qt.Key_Escape && calendarOpen
    }
    Keys.onEscapePressed: function (event) {
        event.accepted = calendarOpen
        closeCalendar()
    }

    implicitWidth: baseWidth * ctrlScaleFactor
    implicitHeight: dateText.implicitHeight
    color: TnStyle.colorInputBack

    TnTextCursor {
        id: dateText
        objectName: "dateText"
        anchors.fill: parent
        text: "-"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: control.baseFontSize * control.ctrlScaleFactor
        color: control.enabled ? TnStyle.colorCtrlText : TnStyle.colorCtrlTextDisable
        onClicked: control.openCalendar()
    }

    TnToolTip {
        id: toolTip
        objectName: "ctrlToolTip"
        visible: dateText.containsMouse && text !== ""
    }

    Loader {
        id: loaderPopup
        y: dateText.height
        active: false
        sourceComponent: popupComponent
    }

    Component {
        id: popupComponent

        Popup {
            id: popup
            objectName: "calendarPopup"

            parent: loaderPopup
            padding: 0
            margins: 0
            focus: false
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

            onAboutToShow: calendar.repaint()
            onOpened: {
                // Cut by the window: move so that the whole calendar shows.
                const missingW = calendar.implicitWidth - calendar.width
                if (missingW > 0)
                    x -= missingW
                const missingH = calendar.implicitHeight - calendar.height
                if (missingH > 0)
                    y -= missingH
            }
            // Only this pop-up: a new one may be open by the time this runs.
            onClosed: Qt.callLater(function () {
                if (loaderPopup.item === popup)
                    control.closeCalendar()
            })

            contentItem: TnCalendar {
                id: calendar
                objectName: "calendar"
                selectedDate: control.selectedDate
                minDate: control.minDate
                maxDate: control.maxDate
                ctrlScaleFactor: control.ctrlScaleFactor
                onSelectDate: function (pdate) {
                    control.selectedDate = pdate
                    control.closeCalendar()
                    control.selectDate(control.selectedDate)
                }
            }
        }
    }
}
