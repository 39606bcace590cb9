import QtQuick
import QtQuick.Controls
import TnStyle 1.0

// Month calendar of the date field's pop-up. Days are dates at 00:00 UTC; the owner
// decides what a chosen day does, the calendar only reports it.
Rectangle {
    id: control

    property date selectedDate
    property date minDate
    property date maxDate
    property real ctrlScaleFactor: 1
    property real fontPixelSize: 19 * ctrlScaleFactor
    property date nowDate
    property string nowDateStr: ""
    readonly property string selectedDateStr: TnStyle.tnDateToStr(selectedDate)
    property date headerDate
    readonly property alias headerText: title.text

    signal selectDate(date pdate)

    function setHeaderTxt() {
        const valid = !isNaN(headerDate.getTime())
        title.text = valid ? TnStyle.sysLocale.monthName(headerDate.getUTCMonth(), Locale.ShortFormat)
                             + " " + headerDate.getUTCFullYear()
                           : ""
        if (valid) {
            grid.year = headerDate.getUTCFullYear()
            grid.month = headerDate.getUTCMonth()
        }
    }

    function incHeaderMonth(val) {
        const d = new Date(headerDate.getTime())
        d.setUTCMonth(d.getUTCMonth() + val)
        headerDate = d
        setHeaderTxt()
    }

    function incHeaderYear(val) {
        const d = new Date(headerDate.getTime())
        d.setUTCFullYear(d.getUTCFullYear() + val)
        headerDate = d
        setHeaderTxt()
    }

    function allowed(d) {
        const t = d.getTime()
        return (isNaN(minDate.getTime()) || t >= minDate.getTime())
                && (isNaN(maxDate.getTime()) || t <= maxDate.getTime())
    }

    function repaint() {
        btnPrevMonth.paint()
        btnNextMonth.paint()
        btnNextYear.paint()
        btnPrevYear.paint()
    }

    onSelectedDateChanged: {
        const d = new Date(selectedDate.getTime())
        if (!isNaN(d.getTime()))
            d.setUTCDate(1)
        headerDate = d
        setHeaderTxt()
    }

    Component.onCompleted: {
        nowDate = tndata.localDate()
        nowDateStr = TnStyle.tnDateToStr(nowDate)
        if (isNaN(selectedDate.getTime()))
            selectedDate = nowDate
        else
            selectedDateChanged()
    }

    implicitWidth: 270 * ctrlScaleFactor
    implicitHeight: 250 * ctrlScaleFactor
    color: "black"
    border.width: 1
    border.color: TnStyle.colorSeparator

    // Square button drawn as a triangle pointing to one side.
    component ArrowButton: TnButtonCursor {
        id: arrow

        property string direction: "left"
        property real inset: height / 4

        function paint() { canvas.requestPaint() }

        padding: 0
        background: Canvas {
            id: canvas
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                const i = arrow.inset
                const w = width
                const h = height
                ctx.fillStyle = TnStyle.colorTextOrange
                ctx.beginPath()
                if (arrow.direction === "left") {
                    ctx.moveTo(w - i, i); ctx.lineTo(w - i, h - i); ctx.lineTo(i, h / 2)
                } else if (arrow.direction === "right") {
                    ctx.moveTo(i, i); ctx.lineTo(i, h - i); ctx.lineTo(w - i, h / 2)
                } else if (arrow.direction === "up") {
                    ctx.moveTo(i, h - i); ctx.lineTo(w - i, h - i); ctx.lineTo(w / 2, i)
                } else {
                    ctx.moveTo(i, i); ctx.lineTo(w - i, i); ctx.lineTo(w / 2, h - i)
                }
                ctx.closePath()
                ctx.fill()
            }
        }
    }

    Column {
        anchors.fill: parent
        anchors.margins: 1
        spacing: 0

        Rectangle {
            id: titleRow
            width: parent.width
            height: 28 * control.ctrlScaleFactor
            gradient: Gradient {
                GradientStop { position: 0; color: "black" }
                GradientStop { position: 1; color: "#2a2a2a" }
            }

            ArrowButton {
                id: btnPrevMonth
                objectName: "calPrevMonth"
                width: height
                height: parent.height
                direction: "left"
                onClicked: control.incHeaderMonth(-1)
            }

            Text {
                id: title
                objectName: "calTitle"
                textFormat: Text.PlainText
                anchors.centerIn: parent
                color: "white"
                font.pixelSize: control.fontPixelSize
            }

            Column {
                x: title.x + title.width + 5 * control.ctrlScaleFactor
                width: titleRow.height / 2
                height: titleRow.height

                ArrowButton {
                    id: btnNextYear
                    objectName: "calNextYear"
                    width: parent.width
                    height: parent.height / 2
                    direction: "up"
                    inset: height / 8
                    onClicked: control.incHeaderYear(1)
                }
                ArrowButton {
                    id: btnPrevYear
                    objectName: "calPrevYear"
                    width: parent.width
                    height: parent.height / 2
                    direction: "down"
                    inset: height / 8
                    onClicked: control.incHeaderYear(-1)
                }
            }

            ArrowButton {
                id: btnNextMonth
                objectName: "calNextMonth"
                anchors.right: parent.right
                width: height
                height: parent.height
                direction: "right"
                onClicked: control.incHeaderMonth(1)
            }
        }

        Rectangle {
            width: parent.width
            height: 22 * control.ctrlScaleFactor
            gradient: Gradient {
                GradientStop { position: 0; color: "#e0303d" }
                GradientStop { position: 1; color: "#5f0006" }
            }

            DayOfWeekRow {
                anchors.fill: parent
                padding: 0
                spacing: 0
                locale: TnStyle.sysLocale
                delegate: Text {
                    required property string shortName
                    textFormat: Text.PlainText
                    text: shortName
                    color: "white"
                    font.pixelSize: 14 * control.ctrlScaleFactor
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }

        Item {
            width: parent.width
            height: parent.height - titleRow.height - 22 * control.ctrlScaleFactor
                    - todayBand.height - 2 * control.ctrlScaleFactor

            MonthGrid {
                id: grid
                objectName: "calGrid"
                anchors.fill: parent
                anchors.topMargin: 3 * control.ctrlScaleFactor
                padding: 0
                spacing: 0
                locale: TnStyle.sysLocale

                delegate: Rectangle {
                    id: cell

                    required property var model
                    readonly property date day: model.date
                    readonly property string dayStr: TnStyle.tnDateToStr(day)
                    readonly property bool allowed: control.allowed(day)
                    readonly property bool selected: dayStr === control.selectedDateStr
                    readonly property bool today: dayStr === control.nowDateStr
                    readonly property bool hovered: allowed && cellArea.containsMouse

                    objectName: "calDay_" + day.toISOString().substring(0, 10)
                    color: selected ? "#4a4a4a" : (today ? "blue" : (allowed ? "transparent" : "#202020"))
                    border.width: hovered ? 2 * control.ctrlScaleFactor : 1
                    border.color: selected ? TnStyle.colorTextOrange : (hovered ? "#808080" : "#404040")

                    Text {
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: cell.model.day
                        color: cell.model.month === grid.month ? "white" : "gray"
                        font.pixelSize: control.fontPixelSize
                    }

                    MouseArea {
                        id: cellArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: if (cell.allowed) control.selectDate(cell.day)
                    }
                }
            }
        }

        Item {
            width: parent.width
            height: 2 * control.ctrlScaleFactor
        }

        Rectangle {
            id: todayBand
            objectName: "calToday"
            width: parent.width
            height: 28 * control.ctrlScaleFactor
            color: "blue"

            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: control.nowDateStr
                color: "white"
                font.pixelSize: control.fontPixelSize
            }

            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: control.selectDate(control.nowDate)
            }
        }
    }
}
