import QtQuick
import QtTest

// The module documents closed and opened again within one test case, with the engine
// collecting between the rounds; closing logs no script error. The chart document has
// its own runner with the hub calls it makes.
TestCase {
    name: "ModuleReopen"
    when: windowShown

    function init() {
        failOnWarning(/TypeError|ReferenceError/)
    }

    function open(doc) {
        const component = Qt.createComponent("qrc:/qml/module/" + doc + ".qml")
        verify(component.status === Component.Ready, component.errorString())
        const w = component.createObject(null, { objectName: doc + "_1" })
        verify(w)
        waitForRendering(w.contentItem)
        return w
    }

    function test_reopen_data() {
        return [
            { tag: "Simulator" }, { tag: "MarketWatch" }, { tag: "PositionControl" },
            { tag: "TimeSales" }, { tag: "TradingDoM" }, { tag: "ZemReport" },
        ]
    }

    function test_reopen(data) {
        for (let i = 0; i < 3; ++i) {
            const w = open(data.tag)
            compare(w.objectName, data.tag + "_1")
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
    }
}
