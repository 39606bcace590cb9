import QtQuick
import QtTest

// The All Prices document with a recording controller: the colours of the cells (sign
// rule, limits, "#", selection), the Whole Contract switch and what the view reports.
TestCase {
    id: testCase
    name: "AllPricesView"
    when: windowShown

    property var win: null

    function open() {
        const component = Qt.createComponent("qrc:/qml/module/AllPrices.qml")
        verify(component.status === Component.Ready, component.errorString())
        const w = component.createObject(null, { objectName: "AllPrices_1" })
        verify(w)
        waitForRendering(w.contentItem)
        return w
    }

    function cleanup() {
        if (win)
            win.destroy()
        win = null
    }

    function table() {
        return findChild(win, "tvHeader").grid
    }

    function cellAt(row, col) {
        const item = table().itemAtCell(Qt.point(col, row))
        verify(item, "cell " + row + "," + col)
        return item
    }

    function txt(row, col) {
        return findChild(cellAt(row, col), "txtData")
    }

    function test_signAndLimitColours() {
        tndata.allPricesCtrl.fillRows()
        win = open()
        tryVerify(function () { return table().itemAtCell(Qt.point(6, 2)) !== null })
        // Sign rule of both deltas.
        verify(Qt.colorEqual(txt(0, 5).color, win.lDeltaSellColor))
        verify(Qt.colorEqual(txt(0, 6).color, win.lDeltaBuyColor))
        verify(Qt.colorEqual(txt(1, 5).color, win.lTextColor), "0 is plain")
        verify(Qt.colorEqual(txt(2, 5).color, win.lTextColor), "empty is plain")
        // A limit font colour beats the sign rule.
        verify(Qt.colorEqual(txt(1, 6).color, "#00ffff"))
        // The volume limit: font, back and border.
        verify(Qt.colorEqual(txt(1, 2).color, "#ff00ff"))
        verify(Qt.colorEqual(cellAt(1, 2).color, "#804000"))
        compare(cellAt(1, 2).border.width, 1)
        // "#": the row colour and the row-number colour, never a limit.
        compare(txt(1, 0).text, "2")
        verify(Qt.colorEqual(txt(1, 0).color, win.lRowNum))
        verify(Qt.colorEqual(cellAt(1, 0).color, win.lBackground2))
        compare(cellAt(1, 0).border.width, 0)
        // Alignment: Price left, the others right, "#" too.
        compare(txt(0, 1).horizontalAlignment, Text.AlignLeft)
        compare(txt(0, 0).horizontalAlignment, Text.AlignRight)
        compare(txt(0, 4).horizontalAlignment, Text.AlignRight)
    }

    function test_selectionUnderLimits() {
        tndata.allPricesCtrl.fillRows()
        win = open()
        tndata.allPricesCtrl.reset()
        tryVerify(function () { return table().itemAtCell(Qt.point(6, 2)) !== null })
        mouseClick(cellAt(1, 1))
        compare(tndata.allPricesCtrl.calls, ["setCurrentRow(1)"])
        compare(table().currentUserRow, 1)
        // A limit background beats the selection colour; a plain cell shows the selection.
        tryVerify(function () { return Qt.colorEqual(cellAt(1, 1).color, win.lSelectionColor) })
        verify(Qt.colorEqual(cellAt(1, 2).color, "#804000"))
        // The controller clears the selection.
        win.clearSelection()
        compare(table().currentUserRow, -1)
    }

    function test_wholeContractHidesPeriod() {
        win = open()
        tndata.allPricesCtrl.reset()
        const names = ["deFrom", "deTo", "timeFrom", "timeTo"]
        for (const n of names)
            verify(findChild(win, n).visible, n)
        mouseClick(findChild(win, "btnFullContract"))
        compare(tndata.allPricesCtrl.calls, ["setFullContract(true)"])
        for (const n of names)
            verify(!findChild(win, n).visible, n)
        verify(findChild(win, "tickSize").visible)
        // Refused by the controller: the button off again, the controls back.
        findChild(win, "btnFullContract").isChecked = false
        for (const n of names)
            verify(findChild(win, n).visible, n)
    }

    function test_headerAndCopyLine() {
        tndata.allPricesCtrl.fillRows()
        win = open()
        tndata.allPricesCtrl.reset()
        win.setSort(2, -1)
        compare(findChild(win, "tvHeader").sortCol, 2)
        compare(findChild(win, "tvHeader").sortDir, -1)
        findChild(win, "actCopyLine").trigger()
        compare(tndata.allPricesCtrl.calls, ["contextMenuProc(copy_line,)"])
    }
}
