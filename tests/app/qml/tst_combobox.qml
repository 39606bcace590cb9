import QtQuick
import QtTest
import TnStyle 1.0
import "../../../qml/ctrl"

// The drop-down selector over a core id/name model and over a QML list.
Item {
    id: root

    property real scale_factor: 1
    property real scale_factor_soft: 1

    width: 400
    height: 300

    ListModel {
        id: qmlList
        ListElement { rname: "Classic"; rid: "c" }
        ListElement { rname: "Dark"; rid: "d" }
    }

    TnComboBox {
        id: combo
        width: 200
        height: 30
        model: tndata.idNameModel
    }

    TnComboBox {
        id: strCombo
        y: 100
        width: 200
        height: 30
        isQmlModel: true
        isStringId: true
        model: qmlList
    }

    ListModel {
        id: accList
        ListElement { rname: "DEMO1001 PAPER"; rid: 1001 }
        ListElement { rname: "LIVE1003 RT"; rid: 1003 }
    }

    TnComboBox {
        id: accCombo
        y: 200
        width: 200
        height: 30
        isQmlModel: true
        model: accList
    }

    SignalSpy { id: selectedSpy; target: combo; signalName: "selected" }
    SignalSpy { id: accSpy; target: accCombo; signalName: "selected" }
    SignalSpy { id: stringSpy; target: strCombo; signalName: "selectedString" }

    TestCase {
        name: "ComboBox"
        when: windowShown

        function init() {
            mouseMove(root, root.width - 5, root.height - 5)
            combo.resetSelect()
            combo.closeList()
            strCombo.resetSelect()
            strCombo.currentIdStr = ""
            selectedSpy.clear()
            stringSpy.clear()
        }

        function test_setValEmitsOnChangeOnly() {
            combo.setVal(5)
            compare(selectedSpy.count, 1)
            compare(selectedSpy.signalArguments[0][0], 5)
            compare(selectedSpy.signalArguments[0][1], "NQ")
            compare(combo.currentText, "NQ")
            compare(combo.currentIndex, 2)
            combo.setVal(5)
            compare(selectedSpy.count, 1)
            combo.resetSelect()
            compare(combo.currentIndex, -1)
            compare(combo.currentId, -1)
            compare(combo.currentText, "")
            compare(selectedSpy.count, 1)
            combo.setVal(5)
            compare(selectedSpy.count, 2)
        }

        function test_idsCompareStrictly() {
            combo.setVal("5")
            compare(selectedSpy.count, 0)
            combo.setVal(42)
            compare(selectedSpy.count, 0)
            combo.setIndex(7)
            compare(selectedSpy.count, 0)
        }

        function test_stringIds() {
            strCombo.setValStr("d")
            compare(stringSpy.count, 1)
            compare(stringSpy.signalArguments[0][0], "d")
            compare(stringSpy.signalArguments[0][1], "Dark")
            compare(strCombo.currentIdStr, "d")
            strCombo.resetSelect()
            compare(strCombo.currentIdStr, "d")
            strCombo.setValStr("d")
            compare(stringSpy.count, 2)
        }

        function test_keysOnClosedList() {
            combo.setVal(3)
            selectedSpy.clear()
            combo.forceActiveFocus()
            keyClick(Qt.Key_Up)
            compare(selectedSpy.count, 0)
            keyClick(Qt.Key_Down)
            compare(selectedSpy.count, 1)
            compare(combo.currentId, 0)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(combo.currentId, 5)
            compare(selectedSpy.count, 2)
        }

        function test_clickInTheOpenList() {
            mouseClick(combo, 20, 15)
            tryCompare(combo, "listOpen", true)
            const list = findChild(combo, "comboList")
            verify(list)
            compare(list.count, 3)
            compare(combo.currentUserRow, -1)
            // Keys do nothing until the pointer entered a row.
            combo.forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(combo.currentUserRow, -1)
            const row = list.itemAtIndex(1)
            mouseMove(row, 10, row.height / 2)
            compare(combo.currentUserRow, 1)
            mouseClick(row, 10, row.height / 2)
            compare(selectedSpy.count, 1)
            compare(selectedSpy.signalArguments[0][0], 0)
            compare(combo.currentText, "CL")
            tryCompare(combo, "listOpen", false)
        }

        function test_openListWrapsAndReturnChooses() {
            combo.setVal(3)
            selectedSpy.clear()
            combo.openList()
            tryCompare(combo, "listOpen", true)
            compare(combo.currentUserRow, 0)
            combo.forceActiveFocus()
            keyClick(Qt.Key_Up)
            compare(combo.currentUserRow, 2)
            keyClick(Qt.Key_Down)
            compare(combo.currentUserRow, 0)
            keyClick(Qt.Key_Return)
            compare(selectedSpy.count, 1)
            compare(combo.currentId, 3)
            tryCompare(combo, "listOpen", false)
        }

        function test_escapeCloses() {
            combo.openList()
            tryCompare(combo, "listOpen", true)
            combo.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            tryCompare(combo, "listOpen", false)
            compare(selectedSpy.count, 0)
        }

        function test_longTextEndsInAnEllipsis() {
            strCombo.width = 60
            strCombo.setValStr("c")
            const shown = findChild(strCombo, "comboShown")
            verify(shown)
            compare(shown.text, "Classic")
            waitForRendering(shown)
            verify(shown.truncated, "the whole text in " + shown.width + " px")
            verify(shown.contentWidth <= shown.width - shown.leftPadding - shown.rightPadding + 0.5)
            strCombo.width = 200
            tryVerify(function () { return !shown.truncated })
        }

        function test_neededWidthShowsTheWholeName() {
            strCombo.width = 60
            strCombo.setValStr("c")
            const shown = findChild(strCombo, "comboShown")
            verify(shown.truncated)
            strCombo.width = strCombo.neededWidth
            waitForRendering(shown)
            tryVerify(function () { return !shown.truncated })
            compare(shown.text, "Classic")
            strCombo.width = 200
        }

        function test_renamedEntry_data() {
            return [
                { tag: "the chosen entry", row: 0, name: "abScalp PAPER", shown: "abScalp PAPER" },
                { tag: "another entry", row: 1, name: "xyz RT", shown: "DEMO1001 PAPER" }
            ]
        }

        // An entry renamed in the model: the field shows the chosen one's new name, the
        // choice stays and nothing is announced.
        function test_renamedEntry(data) {
            accList.setProperty(0, "rname", "DEMO1001 PAPER")
            accList.setProperty(1, "rname", "LIVE1003 RT")
            accCombo.resetSelect()
            accCombo.setVal(1001)
            accSpy.clear()
            accList.setProperty(data.row, "rname", data.name)
            compare(accCombo.currentText, data.shown)
            compare(findChild(accCombo, "comboShown").text, data.shown)
            compare(accCombo.currentId, 1001)
            compare(accCombo.currentIndex, 0)
            compare(accSpy.count, 0)
        }

        function test_renamedEntryUnchosenOrStringId() {
            accList.setProperty(0, "rname", "DEMO1001 PAPER")
            accCombo.resetSelect()
            accList.setProperty(0, "rname", "abScalp PAPER")
            compare(accCombo.currentText, "")
            accList.setProperty(0, "rname", "DEMO1001 PAPER")
            // A name that is the id: the choice is the old text until the holder sets it.
            strCombo.setValStr("d")
            qmlList.setProperty(1, "rname", "Night")
            compare(strCombo.currentText, "Dark")
            qmlList.setProperty(1, "rname", "Dark")
        }

        // Rows drawn in the pointer's highlight colour.
        function highlightedRows(list) {
            const rows = []
            for (let k = 0; k < list.count; ++k) {
                if (Qt.colorEqual(list.itemAtIndex(k).color, TnStyle.colorTextSelectionBack))
                    rows.push(k)
            }
            return rows
        }

        // Only the row under the pointer is highlighted: none once the pointer has left the
        // list, and the keys start again from the current choice.
        function test_highlightFollowsThePointer_data() {
            return [
                { tag: "nothing chosen, pointer left", chosen: -1, path: [1], left: true, shown: [], keyRow: -1 },
                { tag: "a row chosen, pointer left", chosen: 0, path: [2], left: true, shown: [], keyRow: 0 },
                { tag: "row to row", chosen: -1, path: [0, 2], left: false, shown: [2], keyRow: 2 },
                { tag: "row to row and out", chosen: 1, path: [0, 2, 1, 0], left: true, shown: [], keyRow: 1 },
                { tag: "over the chosen row", chosen: 1, path: [1], left: false, shown: [], keyRow: 1 },
            ]
        }

        function test_highlightFollowsThePointer(data) {
            if (data.chosen >= 0)
                combo.setIndex(data.chosen)
            mouseClick(combo, 20, 15)
            tryCompare(combo, "listOpen", true)
            const list = findChild(combo, "comboList")
            compare(highlightedRows(list), [])
            for (const k of data.path) {
                const row = list.itemAtIndex(k)
                mouseMove(row, 10, row.height / 2)
                compare(combo.currentUserRow, k)
            }
            if (data.left)
                mouseMove(root, root.width - 5, root.height - 5)
            compare(highlightedRows(list), data.shown)
            compare(combo.currentUserRow, data.keyRow)
            combo.closeList()
            tryCompare(combo, "listOpen", false)
        }

        function test_readOnlyDoesNotOpen() {
            combo.readOnly = true
            combo.openList()
            compare(combo.listOpen, false)
            combo.readOnly = false
        }
    }
}
