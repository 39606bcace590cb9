#include "app/tnqmltype.h"

namespace {

// Key texts of the ClusterType values, by value.
const char *const TfKeys[] = {"tf",      "r_vol",   "r_bsize",      "r_dtd",
                              "r_da",    "r_trade", "r_renko",      "tick",
                              "reverse", "market_watch", "trading_dom"};
constexpr int TfKeyCount = int(sizeof(TfKeys) / sizeof(TfKeys[0]));

} // namespace

QString TnQmlType::tfConstToStr(int val)
{
    if (val < 0 || val >= TfKeyCount)
        return QString();
    return QString::fromLatin1(TfKeys[val]);
}

int TnQmlType::strToTfConst(const QString &val)
{
    for (int i = 0; i < TfKeyCount; ++i) {
        if (val == QLatin1String(TfKeys[i]))
            return i;
    }
    return TimeFrame;
}

bool TnQmlType::isRangeTf(int val)
{
    return val >= RangeVolume && val <= RangeRenko;
}

QString TnQmlType::rangeTfShortName(int val)
{
    switch (val) {
    case RangeVolume:
        return QStringLiteral("RV");
    case RangeBarSize:
        return QStringLiteral("RS");
    case RangeDeltaTD:
    case RangeDeltaAggressor:
        return QStringLiteral("RD");
    case RangeTrades:
        return QStringLiteral("RT");
    case RangeRenko:
        return QStringLiteral("RR");
    default:
        return QString();
    }
}

QString TnQmlType::clusterTypeShortName(int val)
{
    static const char *const names[] = {"V", "D", "D%", "S", "B", "Tr", "MT", "TN", "Cl"};
    if (val < 0 || val >= int(sizeof(names) / sizeof(names[0])))
        return QString();
    return QString::fromLatin1(names[val]);
}

// ---- QML type registration ----

#include "chart/draw/drawitem.h"
#include "chart/overlays/gridtypes.h"
#include "chart/overlays/horzhisttypes.h"
#include "chart/overlays/lineitem.h"
#include "chart/overlays/tarnexlist.h"
#include "chart/overlays/verthisttypes.h"
#include "chart/overlays/vwaptypes.h"
#include "tradingmodels/dealitem.h"
#include "tradingmodels/exchconnmodel.h"
#include "limits/limittypes.h"
#include "replay/marketreplaymodeltypes.h"
#include "module/alertlog/alertlogmodeltypes.h"
#include "module/allprices/allpricesmodeltypes.h"
#include "module/clustersearch/clustersearchmodeltypes.h"
#include "module/marketwatch/mwmodeltypes.h"
#include "module/positioncontrol/posctrlmodeltypes.h"
#include "module/timesales/timesalesmodeltypes.h"
#include "module/timesales/timesalestape.h"
#include "module/tradingdom/tradingdomladder.h"
#include "module/tradingdom/tradingdommodeltypes.h"
#include "module/voljournal/voljournalmodeltypes.h"
#include "module/zemreport/zemreportmodeltypes.h"
#include "module/tradersrating/tradersratingmodeltypes.h"
#include "trading/orderparamsave.h"
#include "models/statementmodeltypes.h"
#include "qcustomplot/qllineplotitem.h"
#include "settings/tnbaseprop.h"
#include "models/invoicemodel.h"
#include "settings/tnsetupmodel.h"
#include "market/tnsymbolitem.h"

#include "market/symbollookupmodel.h"

#include <QAbstractSocket>
#include <QUrl>
#include <QtQml/qqml.h>

namespace {

// A creatable type under its own name as module, version 1.0.
template <typename T>
void registerOwnModule(const char *name)
{
    if (qmlRegisterType<T>(name, 1, 0, name) < 0)
        qWarning() << "QML type not registered:" << name;
}

} // namespace

void TnQmlType::registerStyleSingleton()
{
    // The style document's address must be absolute.
    qmlRegisterSingletonType(QUrl(QStringLiteral("qrc:/qml/TnStyle.qml")), "TnStyle", 1, 0,
                             "TnStyle");
}

void TnQmlType::registerQmlTypes()
{
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    // Chart element and control meta types, and the chart item itself.
    QlLinePlotItem::registerQmlType();
    qRegisterMetaType<DealItem>("DealItem");
    registerStyleSingleton();
    registerOwnModule<TnSymbolItem>("TnSymbolItem");
    registerOwnModule<SymbolLookupModel>("SymbolLookupModel");
    qRegisterMetaType<TnBaseProp::DataTypes>("TnBaseProp::DataTypes");
    qRegisterMetaType<TnBaseProp::DialogRes>("TnBaseProp::DialogRes");
    registerOwnModule<TnBaseProp>("TnBaseProp");
    qRegisterMetaType<TnSetupModel::ItemTypes>("TnSetupModel::ItemTypes");
    registerOwnModule<TnSetupModel>("TnSetupModel");
    qRegisterMetaType<MWModelTypes::ColDataRoles>("MWModelTypes::ColDataRoles");
    registerOwnModule<MWModelTypes>("MWModelTypes");
    qRegisterMetaType<PosCtrlModelTypes::ColRoles>("PosCtrlModelTypes::ColRoles");
    registerOwnModule<PosCtrlModelTypes>("PosCtrlModelTypes");
    qRegisterMetaType<ZemReportModelTypes::ColDataRoles>("ZemReportModelTypes::ColDataRoles");
    registerOwnModule<ZemReportModelTypes>("ZemReportModelTypes");
    qRegisterMetaType<TradersRatingModelTypes::ColDataRoles>(
            "TradersRatingModelTypes::ColDataRoles");
    registerOwnModule<TradersRatingModelTypes>("TradersRatingModelTypes");
    qRegisterMetaType<AlertLogModelTypes::ColDataRoles>("AlertLogModelTypes::ColDataRoles");
    registerOwnModule<AlertLogModelTypes>("AlertLogModelTypes");
    qRegisterMetaType<TimeSalesModelTypes::ColDataRoles>("TimeSalesModelTypes::ColDataRoles");
    registerOwnModule<TimeSalesModelTypes>("TimeSalesModelTypes");
    registerOwnModule<TimeSalesTape>("TimeSalesTape");
    qRegisterMetaType<VolJournalModelTypes::ColDataRoles>("VolJournalModelTypes::ColDataRoles");
    registerOwnModule<VolJournalModelTypes>("VolJournalModelTypes");
    qRegisterMetaType<AllPricesModelTypes::ColDataRoles>("AllPricesModelTypes::ColDataRoles");
    registerOwnModule<AllPricesModelTypes>("AllPricesModelTypes");
    qRegisterMetaType<ClusterSearchModelTypes::ColDataRoles>(
        "ClusterSearchModelTypes::ColDataRoles");
    registerOwnModule<ClusterSearchModelTypes>("ClusterSearchModelTypes");
    qRegisterMetaType<TnQmlType::TimeFrameConst>("TnQmlType::TimeFrameConst");
    qRegisterMetaType<TnQmlType::ClusterType>("TnQmlType::ClusterType");
    qRegisterMetaType<TnQmlType::IdNameColRoles>("TnQmlType::IdNameColRoles");
    qRegisterMetaType<TnQmlType::DeltaType>("TnQmlType::DeltaType");
    qRegisterMetaType<TnQmlType::RmsColRoles>("TnQmlType::RmsColRoles");
    qRegisterMetaType<TnQmlType::LineType>("TnQmlType::LineType");
    qRegisterMetaType<TnQmlType::ChartKind>("TnQmlType::ChartKind");
    qRegisterMetaType<TnQmlType::ChartBarType>("TnQmlType::ChartBarType");
    qRegisterMetaType<TnQmlType::ChartClusterType>("TnQmlType::ChartClusterType");
    qRegisterMetaType<TnQmlType::DrawToolType>("TnQmlType::DrawToolType");
    qRegisterMetaType<TnQmlType::DrawToolCtrl>("TnQmlType::DrawToolCtrl");
    qRegisterMetaType<TnQmlType::DrawToolRay>("TnQmlType::DrawToolRay");
    qRegisterMetaType<TnQmlType::VisType>("TnQmlType::VisType");
    registerOwnModule<TnQmlType>("TnQmlType");
    qRegisterMetaType<TradingDoMModelTypes::ColDataRoles>("TradingDoMModelTypes::ColDataRoles");
    registerOwnModule<TradingDoMModelTypes>("TradingDoMModelTypes");
    registerOwnModule<TradingDoMLadder>("TradingDoMLadder");
    qRegisterMetaType<MarketReplayModelTypes::SymbolDataRoles>(
        "MarketReplayModelTypes::SymbolDataRoles");
    qRegisterMetaType<MarketReplayModelTypes::ColRoles>("MarketReplayModelTypes::ColRoles");
    registerOwnModule<MarketReplayModelTypes>("MarketReplayModelTypes");
    qRegisterMetaType<StatementModelTypes::PosDataRoles>("StatementModelTypes::PosDataRoles");
    qRegisterMetaType<StatementModelTypes::TradeDataRoles>("StatementModelTypes::TradeDataRoles");
    qRegisterMetaType<StatementModelTypes::OrderDataRoles>("StatementModelTypes::OrderDataRoles");
    qRegisterMetaType<StatementModelTypes::EquityDataRoles>("StatementModelTypes::EquityDataRoles");
    qRegisterMetaType<StatementModelTypes::CFlowDataRoles>("StatementModelTypes::CFlowDataRoles");
    qRegisterMetaType<StatementModelTypes::StatDataRoles>("StatementModelTypes::StatDataRoles");
    registerOwnModule<StatementModelTypes>("StatementModelTypes");
    qmlRegisterUncreatableType<InvoiceModel>("InvoiceModel", 1, 0, "InvoiceModel",
                                             QStringLiteral("The hub owns the invoice list"));
    qRegisterMetaType<OrderParam>("OrderParam");
    registerOwnModule<OrderParamSave>("OrderParamSave");
    qRegisterMetaType<LimitTypes::ColRoles>("LimitTypes::ColRoles");
    qRegisterMetaType<LimitTypes::DataType>("LimitTypes::DataType");
    qRegisterMetaType<LimitTypes::BarSide>("LimitTypes::BarSide");
    qRegisterMetaType<LimitTypes::TradeType>("LimitTypes::TradeType");
    registerOwnModule<LimitTypes>("LimitTypes");
    // Chart overlay lists.
    GridTypes::registerQmlType();
    VertHistTypes::registerQmlType();
    HorzHistTypes::registerQmlType();
    VwapTypes::registerQmlType();
    qRegisterMetaType<LineTypes::LinePos>("LineTypes::LinePos");
    qRegisterMetaType<LineTypes::TextPos>("LineTypes::TextPos");
    registerOwnModule<LineTypes>("LineTypes");
    // User line records cross queued connections.
    qRegisterMetaType<LineItem>("LineItem");
    qRegisterMetaType<DrawItem>("DrawItem");
    TarnexList::registerQmlType();
    qRegisterMetaType<ExchConnModel::ColRoles>("ExchConnModel::ColRoles");
    qmlRegisterUncreatableType<ExchConnModel>("ExchConnModel", 1, 0, "ExchConnModel",
                                              QStringLiteral("The hub owns the connection list"));
}
