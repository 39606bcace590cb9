import QtQml
import TnQmlType 1.0
import TnSetupModel 1.0
import TnBaseProp 1.0
import MWModelTypes 1.0
import AlertLogModelTypes 1.0
import TimeSalesModelTypes 1.0
import VolJournalModelTypes 1.0
import AllPricesModelTypes 1.0
import ClusterSearchModelTypes 1.0
import TradingDoMModelTypes 1.0
import LimitTypes 1.0
import LineTypes 1.0

QtObject {
    property int ckDoubleCluster: TnQmlType.CkDoubleCluster
    property int tfEuUsAsia: TnQmlType.TfEuUsAsia
    property int rmsAllowFee: TnQmlType.RmsRole_allow_rc_fee
    property int dtRayBottom: TnQmlType.DtRayBottom
    property int subMenuType: TnSetupModel.SubMenuType
    property int mwTime: MWModelTypes.TimeRole
    property int alertText: AlertLogModelTypes.TextRole
    property int tsBalance: TimeSalesModelTypes.BalanceRole
    property int vjNowDeltaAggressor: VolJournalModelTypes.NowDeltaAggressorRole
    property int apDeltaAggressor: AllPricesModelTypes.DeltaAggressorRole
    property int csMaxDeltaAggressor: ClusterSearchModelTypes.MaxDeltaAggressorRole
    property int domLabel: TradingDoMModelTypes.LabelRole
    property int limitSound: LimitTypes.AlertSoundRole
    property int limitDomDelta: LimitTypes.DoMdelta
    property int limitOcDown: LimitTypes.BarSide.ocDown
    property int limitHide: LimitTypes.TradeType.hide
    // LpPrice is 0, the value an unknown name would leave in an int property.
    property bool lpPriceKnown: LineTypes.LpPrice === 0
    property int lpTime: LineTypes.LpTime
    property int tpRightBottom: LineTypes.TpRightBottom
}
