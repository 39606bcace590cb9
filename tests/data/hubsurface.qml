import QtQml

// Reads the hub's QML entries through the context object "tndata".
QtObject {
    readonly property var securities: tndata.p_SecurityList
    readonly property int securityRows: securities.rowCount()
    readonly property string firstSecurity: securities.data(securities.index(0, 0), Qt.UserRole + 1)
    readonly property string lastSecurity: securities.data(securities.index(4, 0), Qt.UserRole + 1)
    readonly property int lastSecurityId: securities.data(securities.index(4, 0), Qt.UserRole + 2)
    readonly property bool propAcc: tndata.havePropAcc()
    readonly property string deltaText: tndata.limitTypeToHumanStr(4)
    readonly property date serverTime: tndata.utcDateTime()
    property int domHotkeyChanges: 0

    readonly property Connections domHotkeys: Connections {
        target: tndata
        function onSig_hotkey_dom() { domHotkeyChanges++ }
    }
}
