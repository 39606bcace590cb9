import QtQuick
import QlLinePlotItem 1.0
import TnSymbolItem 1.0
import TnBaseProp 1.0
import TnSetupModel 1.0
import TnQmlType 1.0
import MWModelTypes 1.0
import OrderParamSave 1.0

Item {
    property QtObject plot: QlLinePlotItem { width: 50; height: 40 }
    property QtObject symbol: TnSymbolItem {}
    property QtObject prop: TnBaseProp {}
    property QtObject menu: TnSetupModel {}
    property QtObject types: TnQmlType {}
    property QtObject mwTypes: MWModelTypes {}
    property QtObject bracket: OrderParamSave {}
    property bool bracketMade: bracket !== null
    property int symbolId: symbol.p_id
    property string secTypeName: symbol.p_nameSecType
    property int menuRows: menu.rowCount
    property real plotWidth: plot.width
    property bool typesMade: types !== null && mwTypes !== null && prop !== null
}
