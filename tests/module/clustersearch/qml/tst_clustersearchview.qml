import QtQuick
import QtTest

// The Cluster Search document with a recording controller: the controls of each search
// type, the time-frame list, the bar-size coupling, the colour rules of the cells and the
// header clicks before and after a search.
TestCase {
    id: testCase
    name: "ClusterSearchView"
    when: windowShown

    property var win: null

    Connections {
        target: tndata.csCtrl
        function onSortMark(col, dir) { if (testCase.win) testCase.win.setSort(col, dir) }
    }

    function open() {
        const component = Qt.createComponent("qrc:/qml/module/ClusterSearch.qml")
        verify(component.status === Component.Ready, component.errorString())
        const w = component.createObject(null, { objectName: "ClusterSearch_1" })
        verify(w)
        waitForRendering(w.contentItem)
        return w
    }

    function cleanup() {
        if (win)
            win.destroy()
        win = null
        tndata.csCtrl.reset()
    }

    function ctrl(name) {
        const c = findChild(win, name)
        verify(c, name)
        return c
    }

    function table() {
        return ctrl("tvHeader").grid
    }

    function cellAt(row, col) {
        const item = table().itemAtCell(Qt.point(col, row))
        verify(item, "cell " + row + "," + col)
        return item
    }

    function txt(row, col) {
        return findChild(cellAt(row, col), "txtData")
    }

    function unitText() {
        // The unit caption follows the range value in the first row.
        const row = ctrl("rangeValue").parent
        for (let i = 0; i < row.children.length; ++i) {
            if (row.children[i] === ctrl("rangeValue"))
                return row.children[i + 1]
        }
        return null
    }

    // Columns wider than the window: the table scrolls across, and at its right end the
    // last column shows whole inside the window.
    function test_lastColumnReachable() {
        tndata.csCtrl.setColWidth(80)
        tndata.csCtrl.fillRows()
        win = open()
        const tv = table()
        tv.forceLayout()
        const last = tv.columns - 1
        verify(tv.contentWidth > tv.width, "columns wider than the table")
        const bar = findChild(win, "tableHScrollBar")
        verify(bar, "a bar across")
        verify(bar.size < 1)
        // The columns the scroll brings in widen to their texts: the end moves until all
        // of them are measured.
        tryVerify(function () {
            bar.position = 1 - bar.size
            return tv.itemAtCell(Qt.point(last, 0)) !== null && tv.atXEnd
        })
        const cell = tv.itemAtCell(Qt.point(last, 0))
        const right = cell.mapToItem(win.contentItem, cell.width, 0).x
        const edge = tv.mapToItem(win.contentItem, tv.width, 0).x
        verify(right <= edge + 0.5, "last column ends at " + right + ", table at " + edge)
        verify(edge <= win.width, "table ends at " + edge + " in " + win.width)
    }

    // Scrolled across and back, the cells of one column are reused for others: each column
    // is as wide as its own widest text (title or cell) or its stored width, no wider.
    function test_scrolledColumnsFitTheirOwnTexts() {
        tndata.csCtrl.setColWidth(30)
        tndata.csCtrl.fillRows()
        win = open()
        const tv = table()
        const header = ctrl("tvHeader")
        const bar = findChild(win, "tableHScrollBar")
        verify(bar.size < 1)
        for (let k = 0; k <= 20; ++k) {
            bar.position = (1 - bar.size) * k / 20
            wait(10)
        }
        for (let k = 20; k >= 0; --k) {
            bar.position = (1 - bar.size) * k / 20
            wait(10)
        }
        tv.forceLayout()
        waitForRendering(tv)
        for (let c = tv.leftColumn; c < tv.rightColumn; ++c) {
            let widest = 30
            const title = header.itemAtCell(Qt.point(c, 0))
            if (title)
                widest = Math.max(widest, Math.ceil(findChild(title, "caption").implicitWidth))
            for (let r = 0; r < tv.rows; ++r) {
                const cell = tv.itemAtCell(Qt.point(c, r))
                const t = cell ? findChild(cell, "txtData") : null
                if (t && t.text !== "")
                    widest = Math.max(widest, Math.ceil(t.implicitWidth))
            }
            verify(tv.columnWidth(c) <= widest + 0.5,
                   "column " + c + " " + tv.columnWidth(c) + " for texts of " + widest)
        }
    }

    // Columns wider than the window at its default size: each view shows only whole
    // columns, the one cut by the right edge covered in the table's colour to the edge;
    // at the right end nothing is covered.
    function test_wholeColumnsAtDefaultSize_data() {
        return [
            { tag: "header", view: "header" },
            { tag: "rows", view: "table" },
        ]
    }

    function test_wholeColumnsAtDefaultSize(data) {
        tndata.csCtrl.setColWidth(80)
        tndata.csCtrl.fillRows()
        win = open()
        compare(win.width, Math.trunc(900 * win.scale_factor))
        const tv = table()
        tv.forceLayout()
        const view = data.view === "header" ? ctrl("tvHeader") : tv
        verify(view.contentWidth > view.width, "columns wider than the window")
        const cover = findChild(view, "cutCover")
        verify(cover, "a cover")
        tryVerify(function () { return view.wholeRight < view.width - 0.5 }, 2000, "a column cut")
        const edge = view.wholeRight
        verify(view.width - edge < 81, "covered " + (view.width - edge) + " of " + view.width)
        verify(cover.visible)
        compare(cover.x - view.contentX, edge)
        compare(cover.width, view.width - edge)
        compare(cover.height, view.height)
        verify(Qt.colorEqual(cover.color, win.lBackground1))
        let whole = 0
        for (let c = view.leftColumn; c <= view.rightColumn; ++c) {
            const cell = view.itemAtCell(Qt.point(c, 0))
            if (!cell)
                continue
            const left = cell.x - view.contentX
            const right = left + cell.width
            verify(right <= edge + 0.5 || left >= edge - 0.5,
                   "column " + c + " from " + left + " to " + right + " shown to " + edge)
            if (right <= edge + 0.5) {
                ++whole
                verify(view.mapToItem(win.contentItem, right, 0).x <= win.width)
            }
        }
        verify(whole >= 10)
        // What a user sees there: the table's colour, not the cut column's title or text.
        const image = grabImage(win.contentItem)
        // On the header's gradient or the second row's zebra colour.
        const y = data.view === "header" ? view.height / 2 : 1.5 * ctrl("tvHeader").height
        const p = view.mapToItem(win.contentItem, (edge + view.width) / 2, y)
        verify(Qt.colorEqual(image.pixel(Math.floor(p.x), Math.floor(p.y)), win.lBackground1),
               "covered pixel " + image.pixel(Math.floor(p.x), Math.floor(p.y)))
        // Scrolled to the right end, the last column shows whole and nothing is covered.
        tv.contentX = tv.contentWidth - tv.width
        tryVerify(function () { return !cover.visible }, 2000, "no cover at the end")
        compare(view.wholeRight, view.width)
    }

    // Rows of the header's height fill the table's room whole: none shows cut at the bottom.
    function test_wholeRows() {
        tndata.csCtrl.fillRows()
        win = open()
        const tv = table()
        const h = ctrl("tvHeader").height
        verify(h > 0)
        const room = ctrl("rectTable").height - h - 1
        tryVerify(function () { return Math.abs(tv.height - Math.floor(room / h) * h) < 0.5 }, 2000,
                  "table " + tv.height + " for rows of " + h + " in " + room)
        verify(tv.height > room - h)
    }

    function test_startState() {
        win = open()
        compare(ctrl("cbType").currentId, 0)
        compare(ctrl("cbTF").currentId, 3600)
        compare(ctrl("cbTF").currentText, "H1")
        verify(ctrl("cbTF").visible)
        verify(ctrl("timeFrom").visible && ctrl("timeTo").visible)
        compare(ctrl("timeFrom").text, "00:00")
        compare(ctrl("timeTo").text, "23:59")
        verify(!ctrl("rangeValue").visible)
        verify(!ctrl("reverseVolat").visible)
        verify(!ctrl("symContract").visible)
        compare(ctrl("barSizeFrom").value, 0)
        compare(ctrl("barSizeTo").value, 0)
        compare(ctrl("reverseVolat").value, 2)
        compare(ctrl("reverseVolat").from, 2)
        compare(ctrl("reverseVolat").to, 999)
    }

    function test_timeFrameList() {
        win = open()
        const cb = ctrl("cbTF")
        const m = cb.model
        compare(m.count, 29)
        const texts = []
        for (let i = 0; i < m.count; ++i)
            texts.push(m.get(i).rname)
        compare(texts.slice(26), ["Day", "Week", "Month"])
        compare(m.get(15).rid, 1440)
        compare(m.get(15).rname, "M24")
        compare(m.get(26).rid, 86460)
        compare(texts.slice(0, 7), ["S1", "S5", "S10", "S15", "S20", "S30", "M1"])
    }

    function test_typeSwitch_data() {
        return [
            { tag: "Time Frame", type: 0, tf: true, range: false, unit: "", volat: false, times: true },
            { tag: "Reverse Chart", type: 8, tf: false, range: false, unit: "", volat: true, times: true },
            { tag: "Range Volume", type: 1, tf: false, range: true, unit: "lots", volat: false, times: true },
            { tag: "Range Bar Size", type: 2, tf: false, range: true, unit: "pips", volat: false, times: true },
            { tag: "Range Trades", type: 5, tf: false, range: true, unit: "", volat: false, times: true },
            { tag: "Renko", type: 6, tf: false, range: true, unit: "pips", volat: false, times: true },
            { tag: "Range Delta T/D", type: 3, tf: false, range: true, unit: "lots", volat: false, times: true },
            { tag: "Range Delta Aggressor", type: 4, tf: false, range: true, unit: "lots", volat: false, times: true },
        ]
    }

    function test_typeSwitch(data) {
        win = open()
        // From another type, so that each row is a real switch.
        ctrl("cbType").setVal(data.type === 1 ? 8 : 1)
        tndata.csCtrl.reset()
        ctrl("cbType").setVal(data.type)
        compare(ctrl("cbType").currentId, data.type)
        compare(ctrl("cbTF").visible, data.tf)
        compare(ctrl("rangeValue").visible, data.range)
        compare(ctrl("reverseVolat").visible, data.volat)
        compare(ctrl("timeFrom").visible, data.times)
        compare(ctrl("timeTo").visible, data.times)
        const unit = unitText()
        verify(unit)
        compare(unit.visible, data.unit !== "")
        if (data.unit !== "")
            compare(unit.text, data.unit)
        verify(tndata.csCtrl.calls.indexOf("clearData()") >= 0)
        compare(ctrl("cbType").toolTipText, data.tag)
    }

    function test_weekHidesTimes_data() {
        return [
            { tag: "Day", tf: 86460, times: true },
            { tag: "Week", tf: 604800, times: false },
            { tag: "Month", tf: 2592000, times: false },
            { tag: "H1", tf: 3600, times: true },
        ]
    }

    function test_weekHidesTimes(data) {
        win = open()
        ctrl("cbTF").setVal(data.tf)
        compare(ctrl("timeFrom").visible, data.times)
        compare(ctrl("timeTo").visible, data.times)
    }

    function test_barSizeCoupling_data() {
        return [
            { tag: "from above to", from: 10, to: 20, set: "from", value: 50, wantFrom: 50, wantTo: 50 },
            { tag: "to below from", from: 10, to: 20, set: "to", value: 5, wantFrom: 5, wantTo: 5 },
            { tag: "from with no upper bound", from: 0, to: 0, set: "from", value: 5, wantFrom: 5, wantTo: 0 },
            { tag: "to set to none", from: 10, to: 20, set: "to", value: 0, wantFrom: 10, wantTo: 0 },
        ]
    }

    function test_barSizeCoupling(data) {
        win = open()
        ctrl("barSizeFrom").value = data.from
        ctrl("barSizeTo").value = data.to
        tndata.csCtrl.reset()
        const box = ctrl(data.set === "from" ? "barSizeFrom" : "barSizeTo")
        box.value = data.value
        box.valueModified()
        compare(ctrl("barSizeFrom").value, data.wantFrom)
        compare(ctrl("barSizeTo").value, data.wantTo)
        compare(tndata.csCtrl.calls, ["clearData()"])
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
        tndata.csCtrl.fillRows()
        win = open()
        win.width = 2400
        tryVerify(function () { return table().itemAtCell(Qt.point(13, 2)) !== null })
        compare(txt(1, 0).text, "2")
    }

    function test_cellColours() {
        tndata.csCtrl.fillRows()
        win = open()
        // Room for the columns, widened to their titles, up to the side columns.
        win.width = 2400
        tryVerify(function () { return table().itemAtCell(Qt.point(13, 2)) !== null })
        // Sign rule.
        verify(Qt.colorEqual(txt(0, 10).color, win.lDeltaSellColor))
        verify(Qt.colorEqual(txt(0, 11).color, win.lDeltaBuyColor))
        verify(Qt.colorEqual(txt(1, 10).color, win.lTextColor), "0 is plain")
        verify(Qt.colorEqual(txt(2, 10).color, win.lTextColor), "empty is plain")
        // Side rule by the side codes.
        verify(Qt.colorEqual(txt(0, 13).color, win.lBarUpColor))
        verify(Qt.colorEqual(txt(1, 13).color, win.lBarDownColor))
        verify(Qt.colorEqual(txt(2, 12).color, win.lBarFlatColor))
        verify(Qt.colorEqual(txt(2, 13).color, win.lTextColor), "side 2")
        // A limit with a see-through back keeps the zebra, shows its border and font.
        verify(Qt.colorEqual(txt(1, 2).color, "#ff00ff"))
        verify(Qt.colorEqual(cellAt(1, 2).color, win.lBackground2))
        compare(cellAt(1, 2).border.width, 1)
        // "#": never a limit, always the row-number colour.
        compare(txt(1, 0).text, "2")
        verify(Qt.colorEqual(txt(1, 0).color, win.lRowNum))
        compare(cellAt(1, 0).border.width, 0)
        // Alignment and padding.
        compare(txt(0, 6).horizontalAlignment, Text.AlignLeft)
        compare(txt(0, 1).horizontalAlignment, Text.AlignHCenter)
        compare(txt(0, 12).horizontalAlignment, Text.AlignHCenter)
        compare(txt(0, 2).horizontalAlignment, Text.AlignRight)
        compare(txt(0, 5).rightPadding, 15 * win.scale_factor)
        compare(txt(0, 2).rightPadding, 5 * win.scale_factor)
    }

    function test_headerClickBeforeSearch() {
        tndata.csCtrl.fillRows()
        win = open()
        const header = ctrl("tvHeader")
        header.sortClick(2)
        compare(tndata.csCtrl.calls.slice(-1), ["setSort(2)"])
        compare(header.sortCol, 0)
        compare(header.sortDir, 0)
        // After a search: a new column descending, again ascending.
        tndata.csCtrl.markApplied()
        header.sortClick(2)
        compare(header.sortCol, 2)
        compare(header.sortDir, -1)
        header.sortClick(2)
        compare(header.sortDir, 1)
    }

    // The title's left end and the sort arrow's right corner, as the cell draws them.
    function titleLeft(caption) {
        const inner = caption.width - caption.leftPadding - caption.rightPadding
        return caption.x + caption.leftPadding + Math.max(0, (inner - caption.contentWidth) / 2)
    }

    function arrowRight(header, arrow) {
        // A header without a kept room draws the arrow a fifth of its height wide per side.
        const side = header.arrowRoom === undefined ? arrow.height / 5
                                                    : Math.min(arrow.height / 5, (header.arrowRoom - 3) / 2)
        return arrow.x + 2 * side + 1
    }

    // In columns as tight as their titles, sorted either way, the arrow stays left of the
    // title, which keeps its place and width whether sorted or not.
    function test_sortArrowClearOfTitle_data() {
        return [
            { tag: "Volume descending", col: 2, dir: -1 },
            { tag: "Volume ascending", col: 2, dir: 1 },
            { tag: "Trades ascending", col: 4, dir: 1 },
            { tag: "Cash descending", col: 3, dir: -1 },
            { tag: "H/L Side descending", col: 12, dir: -1 },
            { tag: "O/C Side ascending", col: 13, dir: 1 },
        ]
    }

    function test_sortArrowClearOfTitle(data) {
        failOnWarning(/TypeError|ReferenceError|Binding loop|Error:/)
        win = open()
        win.width = 1600
        const header = ctrl("tvHeader")
        tryVerify(function () { return header.itemAtCell(Qt.point(data.col, 0)) !== null },
                  3000, "title " + data.col)
        const cell = header.itemAtCell(Qt.point(data.col, 0))
        const caption = findChild(cell, "caption")
        const arrow = findChild(cell, "sortArrow")
        // Tight: the column is as wide as its title needs.
        tryVerify(function () { return cell.width <= caption.implicitWidth + 1 }, 3000,
                  caption.text + " needs " + caption.implicitWidth + " in " + cell.width)
        waitForRendering(header)
        const left = titleLeft(caption)
        const width = cell.width
        win.setSort(data.col, data.dir)
        verify(arrow.visible)
        waitForRendering(header)
        compare(cell.width, width)
        compare(titleLeft(caption), left)
        verify(arrowRight(header, arrow) + 1 <= left,
               caption.text + " at " + left + ", arrow to " + arrowRight(header, arrow))
        verify(!caption.truncated, caption.text)
        compare(caption.fontInfo.pixelSize, header.fontSize)
        // The other way round: the same place.
        win.setSort(data.col, -data.dir)
        waitForRendering(header)
        compare(titleLeft(caption), left)
        compare(cell.width, width)
    }

    // Sorting column after column while the table scrolls across, its header cells reused
    // and the window closed at once: no script error, the arrow on the sorted title only.
    function test_sortWhileCellsReused() {
        failOnWarning(/TypeError|ReferenceError|Binding loop|Error:/)
        tndata.csCtrl.setColWidth(90)
        tndata.csCtrl.fillRows()
        win = open()
        win.width = 500
        const header = ctrl("tvHeader")
        const tv = table()
        tv.forceLayout()
        verify(tv.contentWidth > tv.width, "columns wider than the table")
        const last = tv.columns - 1
        for (let round = 0; round < 3; ++round) {
            for (let col = 1; col <= last; ++col) {
                win.setSort(col, (col + round) % 2 === 0 ? 1 : -1)
                tv.contentX = Math.min(tv.contentWidth - tv.width,
                                       Math.max(0, (col - 2) * 91))
                tv.forceLayout()
                header.forceLayout()
                const cell = header.itemAtCell(Qt.point(col, 0))
                // Hidden columns draw no arrow.
                if (!cell || cell.width <= 1)
                    continue
                const arrow = findChild(cell, "sortArrow")
                const caption = findChild(cell, "caption")
                // A reused cell shows once the header has swept the cells of old layouts.
                tryVerify(function () { return arrow.visible }, 3000, "arrow of " + col)
                verify(arrowRight(header, arrow) + 1 <= titleLeft(caption), caption.text)
            }
            tv.contentX = 0
            wait(0)
        }
        // No other cell shows an arrow.
        for (let col = header.leftColumn; col <= header.rightColumn; ++col) {
            const cell = header.itemAtCell(Qt.point(col, 0))
            if (cell && col !== header.sortCol)
                verify(!findChild(cell, "sortArrow").visible, "arrow on " + col)
        }
        win.setSort(2, -1)
        win.destroy()
        win = null
        wait(20)
    }

    function test_copyLineAndCsv() {
        win = open()
        tndata.csCtrl.reset()
        ctrl("actCopyLine").trigger()
        compare(tndata.csCtrl.calls, ["contextMenuProc(copy_line,)"])
        // An empty table opens no save dialog.
        tndata.csCtrl.reset()
        mouseClick(ctrl("btnExportCSV"))
        compare(tndata.csCtrl.calls, [])
    }
}
