import QtQuick
import QtTest
import TnStyle 1.0
import "qrc:/qml/ctrl"

// Day fields and their calendar pop-up. Runs under several time zones: the days shown
// and chosen must not shift by one.
TestCase {
    id: testCase
    name: "Calendar"
    when: windowShown
    width: 800
    height: 600
    visible: true

    property real scale_factor: 1

    SignalSpy { id: chooseSpy; signalName: "selectDate" }

    function utc(y, m, d) {
        return new Date(Date.UTC(y, m - 1, d))
    }

    function dayOf(d) {
        return d.toISOString().substring(0, 10)
    }

    function init() {
        tndata.reset()
        tndata.setToday(2024, 3, 15)
    }

    function dateEdit(props, x, y) {
        const e = createTemporaryQmlObject(
            'import QtQuick; import "qrc:/qml/ctrl"; DateEdit { height: 30 }', testCase)
        e.x = x === undefined ? 20 : x
        e.y = y === undefined ? 20 : y
        for (const k in props)
            e[k] = props[k]
        chooseSpy.target = e
        chooseSpy.clear()
        return e
    }

    function openCalendar(e) {
        mouseClick(findChild(e, "dateText"))
        tryVerify(function () { return e.calendarOpen })
        const cal = e.calendar
        verify(cal)
        waitForRendering(cal)
        return cal
    }

    function cell(cal, y, m, d) {
        const c = findChild(cal, "calDay_" + dayOf(utc(y, m, d)))
        verify(c, "no cell for " + dayOf(utc(y, m, d)))
        return c
    }

    function test_autoMaxDate_data() {
        return [
            { tag: "15 Dec", today: [2023, 12, 15], max: [2024, 1, 15] },
            { tag: "31 Jan", today: [2023, 1, 31], max: [2023, 3, 3] },
            { tag: "31 Jan, leap year", today: [2024, 1, 31], max: [2024, 3, 2] },
        ]
    }

    function test_autoMaxDate(data) {
        tndata.setToday(data.today[0], data.today[1], data.today[2])
        const e = dateEdit({})
        compare(dayOf(e.maxDate), dayOf(utc(data.max[0], data.max[1], data.max[2])))
        compare(dayOf(e.selectedDate), dayOf(utc(data.today[0], data.today[1], data.today[2])))
    }

    function test_noAutoMaxDate() {
        const e = createTemporaryQmlObject(
            'import QtQuick; import "qrc:/qml/ctrl"; DateEdit { autoMaxDate: false }', testCase)
        verify(isNaN(e.maxDate.getTime()))
    }

    function test_opensBelowItself() {
        const e = dateEdit({}, 40, 60)
        const cal = openCalendar(e)
        const p = cal.mapToItem(e, 0, 0)
        compare(p.x, 0)
        compare(p.y, e.height)
        compare(cal.width, cal.implicitWidth)
        compare(cal.headerText, "Mar 2024")
        // Monday first in this locale; the first row always starts in the month before.
        compare(cell(cal, 2024, 2, 26).objectName, "calDay_2024-02-26")
    }

    function test_cutByTheWindowMovesUp() {
        const e = dateEdit({}, testCase.width - 60, testCase.height - 40)
        const cal = openCalendar(e)
        const p = cal.mapToItem(testCase, 0, 0)
        verify(p.x + cal.width <= testCase.width)
        verify(p.y + cal.height <= testCase.height)
        compare(cal.height, cal.implicitHeight)
    }

    function test_dayOutsideLimits() {
        const e = dateEdit({ minDate: utc(2024, 3, 10), maxDate: utc(2024, 3, 20) })
        const cal = openCalendar(e)
        const out = cell(cal, 2024, 3, 21)
        verify(Qt.colorEqual(out.color, "#202020"))
        mouseMove(out)
        compare(out.border.width, 1)
        verify(Qt.colorEqual(out.border.color, "#404040"))
        mouseClick(out)
        compare(chooseSpy.count, 0)
        verify(e.calendarOpen)
        compare(dayOf(e.selectedDate), "2024-03-15")

        const inside = cell(cal, 2024, 3, 20)
        verify(Qt.colorEqual(inside.color, "transparent"))
        mouseMove(inside)
        compare(inside.border.width, 2)
        verify(Qt.colorEqual(inside.border.color, "#808080"))
        const selected = cell(cal, 2024, 3, 15)
        verify(Qt.colorEqual(selected.color, "#4a4a4a"))
        mouseClick(inside)
        compare(chooseSpy.count, 1)
        compare(dayOf(chooseSpy.signalArguments[0][0]), "2024-03-20")
        compare(dayOf(e.selectedDate), "2024-03-20")
        verify(!e.calendarOpen)
    }

    function test_todayBandIgnoresLimits() {
        const e = dateEdit({ selectedDate: utc(2024, 4, 10), minDate: utc(2024, 4, 1) })
        const cal = openCalendar(e)
        verify(Qt.colorEqual(cell(cal, 2024, 3, 31).color, "#202020"))
        mouseClick(findChild(cal, "calToday"))
        compare(chooseSpy.count, 1)
        compare(dayOf(e.selectedDate), "2024-03-15")
    }

    function test_todayDrawnBlue() {
        const e = dateEdit({ selectedDate: utc(2024, 3, 5) })
        const cal = openCalendar(e)
        verify(Qt.colorEqual(cell(cal, 2024, 3, 15).color, "blue"))
        const selected = cell(cal, 2024, 3, 5)
        verify(Qt.colorEqual(selected.color, "#4a4a4a"))
        verify(Qt.colorEqual(selected.border.color, TnStyle.colorTextOrange))
    }

    function test_greyDaysOfNeighbourMonths_data() {
        return [
            { tag: "previous month", day: [2024, 2, 26] },
            { tag: "next month", day: [2024, 4, 2] },
        ]
    }

    function test_greyDaysOfNeighbourMonths(data) {
        const e = dateEdit({})
        const cal = openCalendar(e)
        const c = cell(cal, data.day[0], data.day[1], data.day[2])
        const label = c.children[0]
        compare(label.text, String(data.day[2]))
        verify(Qt.colorEqual(label.color, "gray"))
        mouseClick(c)
        compare(dayOf(e.selectedDate), dayOf(utc(data.day[0], data.day[1], data.day[2])))
    }

    function test_pagingThenPressOutside_data() {
        return [
            { tag: "months", button: "calNextMonth", clicks: 2, header: "May 2024" },
            { tag: "months back", button: "calPrevMonth", clicks: 3, header: "Dec 2023" },
            { tag: "years", button: "calNextYear", clicks: 1, header: "Mar 2025" },
            { tag: "years back", button: "calPrevYear", clicks: 2, header: "Mar 2022" },
        ]
    }

    function test_pagingThenPressOutside(data) {
        const e = dateEdit({})
        let cal = openCalendar(e)
        for (let n = 0; n < data.clicks; ++n)
            mouseClick(findChild(cal, data.button))
        compare(cal.headerText, data.header)
        compare(dayOf(e.selectedDate), "2024-03-15")
        mouseClick(testCase, testCase.width - 5, testCase.height - 5)
        tryVerify(function () { return !e.calendarOpen })
        compare(chooseSpy.count, 0)
        compare(dayOf(e.selectedDate), "2024-03-15")
        cal = openCalendar(e)
        compare(cal.headerText, "Mar 2024")
    }

    function test_escapeCloses() {
        const e = dateEdit({})
        openCalendar(e)
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return !e.calendarOpen })
        compare(chooseSpy.count, 0)
    }

    function pair() {
        const first = dateEdit({ selectedDate: utc(2024, 3, 10) }, 20, 20)
        const last = dateEdit({ selectedDate: utc(2024, 3, 20) }, 300, 20)
        first.highDate = last
        last.lowDate = first
        return { first: first, last: last }
    }

    function test_pairKeepsOrderOnChoice() {
        const p = pair()
        chooseSpy.target = p.last
        mouseClick(cell(openCalendar(p.last), 2024, 3, 5))
        compare(dayOf(p.last.selectedDate), "2024-03-05")
        compare(dayOf(p.first.selectedDate), "2024-03-05")
        compare(chooseSpy.count, 1)

        chooseSpy.target = p.first
        chooseSpy.clear()
        mouseClick(cell(openCalendar(p.first), 2024, 3, 25))
        compare(dayOf(p.first.selectedDate), "2024-03-25")
        compare(dayOf(p.last.selectedDate), "2024-03-25")
        compare(chooseSpy.count, 1)
    }

    function test_pairKeepsOrderOnWrite() {
        const p = pair()
        chooseSpy.target = p.first
        p.last.selectedDate = utc(2024, 2, 1)
        compare(dayOf(p.first.selectedDate), "2024-02-01")
        p.first.selectedDate = utc(2024, 4, 1)
        compare(dayOf(p.last.selectedDate), "2024-04-01")
        // In order: the partner stays.
        p.first.selectedDate = utc(2024, 3, 1)
        compare(dayOf(p.last.selectedDate), "2024-04-01")
        compare(chooseSpy.count, 0)
    }

    function test_noAutoToday() {
        const e = createTemporaryQmlObject(
            'import QtQuick; import "qrc:/qml/ctrl"; DateEdit { autoToday: false; height: 30 }',
            testCase)
        const text = findChild(e, "dateText")
        compare(text.text, "-")
        const cal = openCalendar(e)
        compare(cal.headerText, "Mar 2024")
        verify(Qt.colorEqual(cell(cal, 2024, 3, 15).color, "#4a4a4a"))
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return !e.calendarOpen })
        verify(isNaN(e.selectedDate.getTime()))
        compare(text.text, "-")
    }

    // The day under a cell is the day chosen and shown, whatever the time zone.
    function test_chosenDayShowsUnchanged_data() {
        return [
            { tag: "mid month", day: [2024, 3, 20], text: "20 Mar 2024" },
            { tag: "first of month", day: [2024, 3, 1], text: "1 Mar 2024" },
            { tag: "last of month", day: [2024, 3, 31], text: "31 Mar 2024" },
        ]
    }

    function test_chosenDayShowsUnchanged(data) {
        const e = dateEdit({})
        const c = cell(openCalendar(e), data.day[0], data.day[1], data.day[2])
        compare(c.children[0].text, String(data.day[2]))
        mouseClick(c)
        compare(e.selectedDate.toISOString(), dayOf(utc(data.day[0], data.day[1], data.day[2]))
                + "T00:00:00.000Z")
        compare(findChild(e, "dateText").text, data.text)
    }

    function test_disabledOpensNothing() {
        const e = dateEdit({ enabled: false })
        mouseClick(findChild(e, "dateText"))
        wait(50)
        verify(!e.calendarOpen)
    }
}
