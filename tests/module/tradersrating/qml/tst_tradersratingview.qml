import QtQuick
import QtTest

// The traders rating document with a recording controller: what the table and the panel
// show, and which calls the user's actions make.
TestCase {
    id: testCase
    name: "TradersRatingView"
    when: windowShown

    property var win: null

    function open() {
        const component = Qt.createComponent("qrc:/qml/module/TradersRating.qml")
        verify(component.status === Component.Ready, component.errorString())
        const w = component.createObject(null, { objectName: "TradersRating_1" })
        verify(w)
        w.show()
        waitForRendering(w.contentItem)
        return w
    }

    function init() {
        tndata.ctrl.reset()
        win = open()
    }

    function cleanup() {
        if (win)
            win.destroy()
        win = null
    }

    function ctrl(name, parent) {
        const item = findChild(parent === undefined ? win : parent, name)
        verify(item, name)
        return item
    }

    function calls() {
        return tndata.ctrl.calls
    }

    function textAt(row, col) {
        const tv = ctrl("tvHeader").grid
        tryVerify(function () { return tv.itemAtCell(Qt.point(col, row)) !== null },
                  3000, "cell " + row + "," + col)
        return findChild(tv.itemAtCell(Qt.point(col, row)), "txtData")
    }

    function test_startChoosesAllAndAll() {
        verify(calls().indexOf("onSelectGroup(0,All)") >= 0, calls())
        verify(calls().indexOf("onSelectExch(-1,All)") >= 0, calls())
        verify(!ctrl("symSelect").visible)
        verify(!ctrl("btnChart").visible)
        verify(ctrl("btnRegistration").visible)
        verify(!ctrl("lblNick").visible)
    }

    function test_symbolChoiceShowsTheSelector_data() {
        return [
            { tag: "Symbol", id: 0, shown: true },
            { tag: "an exchange", id: 3, shown: false },
            { tag: "All", id: -1, shown: false },
        ]
    }

    function test_symbolChoiceShowsTheSelector(data) {
        ctrl("cbExch").setVal(0)
        verify(ctrl("symSelect").visible)
        ctrl("cbExch").setVal(data.id)
        compare(ctrl("symSelect").visible, data.shown)
    }

    function test_cellColours_data() {
        return [
            { tag: "win", row: 0, col: 2, colour: "#00ff00" },
            { tag: "lost", row: 1, col: 2, colour: "#ff0000" },
            { tag: "plain account", row: 2, col: 2, colour: "#ff8040" },
            { tag: "open P&L minus", row: 0, col: 7, colour: "#ff0000" },
            { tag: "closed P&L plus", row: 0, col: 6, colour: "#ff8040" },
            { tag: "closed P&L minus", row: 1, col: 6, colour: "#ff0000" },
            { tag: "total minus", row: 1, col: 8, colour: "#ff0000" },
            { tag: "percent minus", row: 1, col: 9, colour: "#ff0000" },
            { tag: "rank", row: 1, col: 0, colour: "#808080" },
        ]
    }

    function test_cellColours(data) {
        tndata.ctrl.fillTable()
        const t = textAt(data.row, data.col)
        verify(Qt.colorEqual(t.color, data.colour), t.text + " " + t.color)
    }

    // Windows closed with rows on screen: no cell binding throws while the cells are torn
    // down after the window (the guard fails the test that prints one). Not every closing
    // re-reads the cells' bindings, so the window is closed sixteen times.
    function test_closedWithRows_data() {
        const rows = []
        for (let i = 0; i < 16; ++i)
            rows.push({ tag: "closing " + i })
        return rows
    }

    function test_closedWithRows() {
        tndata.ctrl.fillTable()
        verify(textAt(1, 2).text !== "")
    }

    // Header titles wider than the stored 70 px ("Winning Trades") widen their column and
    // keep the table's font, like the titles that fit.
    function test_headerTitlesWhole_data() {
        const rows = []
        for (let c = 0; c < 11; ++c)
            rows.push({ tag: "column " + c, col: c })
        return rows
    }

    function test_headerTitlesWhole(data) {
        win.width = 1600
        const header = ctrl("tvHeader")
        tryVerify(function () { return header.itemAtCell(Qt.point(data.col, 0)) !== null },
                  3000, "title " + data.col)
        const cell = header.itemAtCell(Qt.point(data.col, 0))
        const caption = findChild(cell, "caption")
        verify(caption.text !== "")
        compare(caption.font.pixelSize, header.fontSize)
        compare(caption.fontInfo.pixelSize, header.fontSize)
        tryVerify(function () { return caption.implicitWidth <= cell.width + 0.5 }, 3000,
                  caption.text + " " + caption.implicitWidth + " in " + cell.width)
        verify(!caption.truncated, caption.text)
        compare(header.grid.columnWidth(data.col), cell.width)
    }

    // A smaller font gives the widened columns back: each is as wide as its title again.
    function test_smallerFontNarrowsTheColumns() {
        win.width = 1600
        const header = ctrl("tvHeader")
        const tv = header.grid
        tryVerify(function () { return tv.columnWidth(4) > 70 }, 3000, "Winning Trades widened")
        const wide = tv.columnWidth(4)
        win.lFontSize = 10
        tryVerify(function () { return tv.columnWidth(4) < wide }, 3000, "narrower at 10 px")
        const caption = findChild(header.itemAtCell(Qt.point(4, 0)), "caption")
        tryVerify(function () { return !caption.truncated && caption.implicitWidth <= tv.columnWidth(4) + 0.5 })
    }

    // Names and accounts of every length at the table's font, each whole.
    function test_cellsAtTableFont_data() {
        return [
            { tag: "Nick", col: 1 },
            { tag: "Account", col: 2 },
        ]
    }

    function test_cellsAtTableFont(data) {
        win.width = 1600
        tndata.ctrl.fillTable()
        for (let r = 0; r < 3; ++r) {
            const t = textAt(r, data.col)
            compare(t.font.pixelSize, win.lFontSize)
            compare(t.fontInfo.pixelSize, win.lFontSize)
            tryVerify(function () { return !t.truncated && t.implicitWidth <= t.width + 0.5 }, 3000,
                      t.text + " " + t.implicitWidth + " in " + t.width)
        }
    }

    // At the window's default size its default columns are wider than it: the header and
    // the rows show only whole columns, the one cut by the right edge covered in the
    // table's colour; scrolled to the right end, nothing is covered.
    function test_wholeColumnsAtDefaultSize_data() {
        return [
            { tag: "header", view: "header" },
            { tag: "rows", view: "table" },
        ]
    }

    function test_wholeColumnsAtDefaultSize(data) {
        tndata.ctrl.setDefaultWidths(true)
        win.destroy()
        win = open()
        tndata.ctrl.fillTable()
        const header = ctrl("tvHeader")
        const tv = header.grid
        tv.forceLayout()
        const view = data.view === "header" ? header : tv
        tryVerify(function () { return view.contentWidth > view.width }, 2000,
                  "columns wider than the window: " + view.contentWidth + " in " + view.width)
        const cover = findChild(view, "cutCover")
        verify(cover, "a cover")
        tryVerify(function () { return view.wholeRight < view.width - 0.5 }, 2000, "a column cut")
        const edge = view.wholeRight
        verify(cover.visible)
        compare(cover.x - view.contentX, edge)
        compare(cover.width, view.width - edge)
        verify(Qt.colorEqual(cover.color, win.lBackground1))
        for (let c = view.leftColumn; c <= view.rightColumn; ++c) {
            const cell = view.itemAtCell(Qt.point(c, 0))
            if (!cell)
                continue
            const left = cell.x - view.contentX
            const right = left + cell.width
            verify(right <= edge + 0.5 || left >= edge - 0.5,
                   "column " + c + " from " + left + " to " + right + " shown to " + edge)
        }
        // What a user sees there: the table's colour, not the cut column's title or text.
        waitForRendering(win.contentItem)
        const image = grabImage(win.contentItem)
        const y = data.view === "header" ? view.height / 2 : 1.5 * header.height
        const p = view.mapToItem(win.contentItem, (edge + view.width) / 2, y)
        verify(Qt.colorEqual(image.pixel(Math.floor(p.x), Math.floor(p.y)), win.lBackground1),
               "covered pixel " + image.pixel(Math.floor(p.x), Math.floor(p.y)))
        tv.contentX = tv.contentWidth - tv.width
        tryVerify(function () { return !cover.visible }, 2000, "no cover at the end")
        compare(view.wholeRight, view.width)
    }

    function test_wholeRows_data() {
        return [
            { tag: "at rest", end: false },
            { tag: "at the end", end: true },
        ]
    }

    // Forty traders: every row shown lies whole inside the table, at rest and at the end.
    function test_wholeRows(data) {
        tndata.ctrl.fillMany(40)
        const tv = ctrl("tvHeader").grid
        tryVerify(function () { return tv.rows === 40 })
        verify(tv.contentHeight > tv.height, "the table scrolls")
        if (data.end) {
            tv.contentY = tv.contentHeight - tv.height
            tryVerify(function () { return tv.itemAtCell(Qt.point(1, 39)) !== null })
        }
        waitForRendering(tv)
        let shown = 0
        for (let r = 0; r < 40; ++r) {
            const c = tv.itemAtCell(Qt.point(1, r))
            if (!c)
                continue
            const top = c.y - tv.contentY
            const bottom = top + c.height
            if (bottom <= 0.5 || top >= tv.height - 0.5)
                continue
            ++shown
            if (data.end && r < 39)
                continue
            verify(top >= -0.5 && bottom <= tv.height + 0.5,
                   "row " + r + " from " + top + " to " + bottom + " in " + tv.height)
        }
        verify(shown > 0)
    }

    function test_nicknameLength_data() {
        return [
            { tag: "4 characters", text: "abcd", sent: false },
            { tag: "5 characters", text: "abcde", sent: true },
            { tag: "20 characters", text: "abcdefghijklmnopqrst", sent: true },
            { tag: "21 characters", text: "abcdefghijklmnopqrstu", sent: false },
            { tag: "empty", text: "", sent: false },
        ]
    }

    function test_nicknameLength(data) {
        ctrl("btnRegistration").clicked()
        const input = findChild(win, "InputDialog")
        verify(input)
        compare(input.captionText, "Choose Your Nickname")
        tndata.ctrl.reset()
        win.inputDialogResult("nickname", true, data.text)
        compare(calls().indexOf("setupNick(" + data.text + ")") >= 0, data.sent)
        const info = findChild(win, "InfoDialog")
        if (data.sent || data.text === "") {
            verify(!info)
        } else {
            verify(info)
            compare(info.msgText,
                    "Nickname is too short or too long. Please enter between 5 and 20 characters.")
        }
        win.inputDialogResult("nickname", false, "abcdefg")
        verify(calls().indexOf("setupNick(abcdefg)") < 0)
        input.destroy()
        if (info)
            info.destroy()
    }

    function test_rowActions() {
        tndata.ctrl.fillTable()
        const t = textAt(1, 1)
        compare(t.text, "GapFiller")
        mouseDoubleClickSequence(t)
        compare(ctrl("tvHeader").grid.currentUserRow, 1)
        verify(ctrl("btnChart").visible)
        verify(calls().indexOf("chart(1)") >= 0, calls())
        tndata.ctrl.reset()
        ctrl("btnChart").clicked()
        compare(calls(), ["chart(1)"])
        ctrl("actCopy").trigger()
        compare(calls(), ["chart(1)", "copyLogin(1)"])
        win.clearSelection()
        verify(!ctrl("btnChart").visible)
    }

    function test_labelHidesRegistration() {
        ctrl("lblNick").text = "AlphaWolf"
        verify(ctrl("lblNick").visible)
        verify(!ctrl("btnRegistration").visible)
    }

    function test_sortMarkAndHeaderClick() {
        win.setSort(8, -1)
        compare(ctrl("tvHeader").sortCol, 8)
        compare(ctrl("tvHeader").sortDir, -1)
        tndata.ctrl.reset()
        ctrl("tvHeader").sortClick(3)
        compare(calls(), ["setSort(3)"])
    }
}
