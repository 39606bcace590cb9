import QtQuick
import QtQml.Models
import QtTest

// The connections the hub lists in p_ExchConnList as the backend peer answers the calls
// the connections dialog makes.
TestCase {
    id: testCase
    name: "GateConnections"
    // Run once the document is made: binding errors then reach the test they come in.
    when: windowShown

    Instantiator {
        id: rows
        model: tndata.p_ExchConnList
        delegate: QtObject {
            readonly property int connId: model.id_role
            readonly property string login: model.login_role
            readonly property string code: model.code_role
            readonly property string system: model.type_role
            readonly property int connState: model.state_role
        }
    }

    SignalSpy {
        id: results
        target: tndata.p_qmlType
        signalName: "setupGateRep"
    }

    SignalSpy {
        id: changed
        target: tndata
        signalName: "sig_ExchConnChanged"
    }

    function rowWhere(test) {
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.objectAt(i)
            if (row && test(row))
                return row
        }
        return null
    }

    function rowByLogin(login) {
        return rowWhere(function (row) { return row.login === login })
    }

    function rowById(id) {
        return rowWhere(function (row) { return row.connId === id })
    }

    // A set-up and the result the backend answers with.
    function setup(id, type, system, login, pwd, key, state) {
        results.clear()
        tndata.connectionSetup(id, type, system, login, pwd, key, state)
        results.wait(5000)
        return results.signalArguments[0][0]
    }

    function test_newConnectionIsListed() {
        compare(setup(0, "CQG", "LV", "qml-new", "pw", "", 1), 1)
        tryVerify(function () { return rowByLogin("qml-new") !== null }, 5000)
        const row = rowByLogin("qml-new")
        compare(row.code, "CQG")
        compare(tndata.connectionToString(row.code), "CQG")
        compare(tndata.connectionSystemName(row.code, row.system), "Live")
        compare(row.connState, 0)
        verify(row.connId > 501)
    }

    function test_usedLoginIsRefused() {
        compare(setup(0, "CQG", "LV", "qml-used", "pw", "", 1), 1)
        tryVerify(function () { return rowByLogin("qml-used") !== null }, 5000)
        const count = rows.count
        compare(setup(0, "CQG", "LV", "qml-used", "pw", "", 1), -1)
        // The list the next answer brings is unchanged.
        changed.clear()
        tndata.reconnectGate(501)
        changed.wait(5000)
        compare(rows.count, count)
        compare(rowByLogin("qml-used").code, "CQG")
    }

    function test_reconnectAndDeleteChangeTheList() {
        compare(setup(0, "RT", "APEX", "qml-rd", "pw", "", 1), 1)
        tryVerify(function () { return rowByLogin("qml-rd") !== null }, 5000)
        const id = rowByLogin("qml-rd").connId
        compare(rowById(id).connState, 0)
        tndata.reconnectGate(id)
        tryVerify(function () { return rowById(id) !== null && rowById(id).connState === 1 }, 5000)
        const count = rows.count
        tndata.deleteGate(id)
        tryVerify(function () { return rowById(id) === null }, 5000)
        compare(rows.count, count - 1)
        verify(rowById(501) !== null)
    }

    function test_ibLimit() {
        compare(tndata.isAllowNewConn("IB"), 0)
        for (let i = 1; i <= 3; ++i)
            compare(setup(0, "IB", "PT", "qml-ib" + i, "pw", "", 1), 1)
        tryVerify(function () { return rowByLogin("qml-ib3") !== null }, 5000)
        compare(tndata.isAllowNewConn("IB"), 3)
        compare(tndata.isAllowNewConn("CQG"), 0)
    }

    function test_cryptoLoginIsShownWithoutTheUser() {
        compare(setup(0, "CRYPTO", "BINS", "qml-x", "pw", "key-1", 1), 1)
        tryVerify(function () { return rowByLogin("demo_qml-x") !== null }, 5000)
        const row = rowByLogin("demo_qml-x")
        const shown = tndata.connectionLoginName(row.code, row.login)
        compare(shown, "qml-x")
        compare(tndata.connectionSystemName(row.code, row.system), "Binance Spot")

        // Edited as shown, sent back with the user's login in front.
        compare(setup(row.connId, "CRYPTO", "BINF", shown, "pw-2", "key-2", 0), 1)
        verify(peerGates.lastSetupText().indexOf('"l":"demo_qml-x"') >= 0)
        tryVerify(function () {
            const r = rowByLogin("demo_qml-x")
            return r !== null && r.system === "BINF"
        }, 5000)
        compare(tndata.connectionLoginName("CRYPTO", rowByLogin("demo_qml-x").login), "qml-x")
    }
}
