import QtQuick
import QtTest

// The market replay document closed and opened again within one test case, in an engine
// of its own, with the engine collecting between the rounds: what the closed windows left
// is swept while the next one is built.
TestCase {
    name: "SimulatorReopen"
    when: windowShown

    function open() {
        const component = Qt.createComponent("qrc:/qml/module/Simulator.qml")
        verify(component.status === Component.Ready, component.errorString())
        const w = component.createObject(null, { objectName: "Simulator_1" })
        verify(w)
        waitForRendering(w.contentItem)
        return w
    }

    // Closing logs no script error of the window's controls.
    function init() {
        failOnWarning(/TypeError|ReferenceError/)
    }

    function test_reopen_data() {
        return [
            { tag: "empty tables", rows: false },
            { tag: "with rows", rows: true },
        ]
    }

    function test_reopen(data) {
        if (data.rows) {
            tnreplay.addSymbol("ES (MAR27)", "6012.25", "12/10/26 09:31:07")
            tnreplay.addTrade("BUY", "0")
        }
        for (let i = 0; i < 3; ++i) {
            const w = open()
            w.destroy()
            if (i === 1) {
                wait(10)
                gc()
                wait(10)
            }
        }
        wait(10)
        gc()
        wait(10)
        // The replay state survives the closed windows.
        const w = open()
        compare(findChild(w, "tvSym").rows, data.rows ? 1 : 0)
        compare(findChild(w, "tvTrade").rows, data.rows ? 1 : 0)
        w.destroy()
        tnreplay.clearAll()
    }
}
