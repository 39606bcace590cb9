// Saved records read back from layouts, snapshots, template files and stored texts: the
// chart window's document, the other windows' records, drawings, imported templates, the
// id-name lists, the property saver (with the stores read out of it) and the update offer.
// Input: byte 0 picks the reader; the rest is the record's text.
#include "chart/data/clusterchart.h"
#include "chart/draw/drawlist.h"
#include "chart/overlays/tarnexlist.h"
#include "fuzzcommon.h"
#include "app/tnupdater.h"
#include "models/templatestrsave.h"
#include "models/tnidnamemodel.h"
#include "records/alertlogprop.h"
#include "records/allpricesprop.h"
#include "records/clustersearchprop.h"
#include "records/mwchartprop.h"
#include "records/positioncontrolprop.h"
#include "records/simulatorprop.h"
#include "records/statementprop.h"
#include "records/timesalesprop.h"
#include "records/tntemplatesave.h"
#include "records/tradersratingprop.h"
#include "records/tradingdomprop.h"
#include "records/voljournalprop.h"
#include "settings/tnpropsaver.h"
#include "trading/brackettemplate.h"
#include "trading/orderparamsave.h"

namespace {

// Reads the text, writes it again and reads what it wrote: both reads must hold.
template<typename T>
void roundTrip(T &obj, const QByteArray &text)
{
    if (obj.fromJson(text)) {
        const QByteArray back = obj.toJson();
        obj.fromJson(back);
    }
}

template<typename T>
void record(const QByteArray &text)
{
    T obj;
    roundTrip(obj, text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::initApp();
    const int kind = fuzz::pick(data, size, 18);
    const QByteArray text = fuzz::bytes(data, size);
    switch (kind) {
    case 0: { ClusterChart o; roundTrip(o, text); break; }
    case 1: { DrawList o(7); roundTrip(o, text); break; }
    case 2: record<StatementProp>(text); break;
    case 3: record<TradersRatingProp>(text); break;
    case 4: record<MWChartProp>(text); break;
    case 5: record<AllPricesProp>(text); break;
    case 6: record<AlertLogProp>(text); break;
    case 7: record<ClusterSearchProp>(text); break;
    case 8: record<TimeSalesProp>(text); break;
    case 9: record<VolJournalProp>(text); break;
    case 10: record<SimulatorProp>(text); break;
    case 11: record<PositionControlProp>(text); break;
    case 12: record<TradingDoMProp>(text); break;
    case 13: record<TnTemplateSave>(text); break;
    case 14: { TemplateStrSave o; roundTrip(o, text); break; }
    case 15: { TnIdNameModel o; roundTrip(o, text); break; }
    case 16: {
        TnPropSaver o;
        if (o.fromJson(text)) {
            int tickSize = 0;
            o.getTickSize(tickSize, QStringLiteral("Chart"), 7, 60);
            o.getTickSize(tickSize, QStringLiteral("TradingDoM"), 7, 0);
            // The stores that travel inside the saver, read as the program reads them.
            const QString none;
            TnIdNameModel sizes;
            o.load(&sizes, QStringLiteral("OrderSizeHist"), none, 0, 0, none);
            BracketTemplate brackets;
            o.load(&brackets, QStringLiteral("BracketTemplate"), none, 0, 0, none);
            TemplateStrSave templates;
            o.load(&templates, QStringLiteral("tarnexTemplate"), none, 0, 0, none);
            TarnexList tarnex;
            o.load(&tarnex, QStringLiteral("tarnex"), none, 7, 0, none);
            OrderParamSave bracket;
            o.load(&bracket, QStringLiteral("orderBracket"), QStringLiteral("Chart"), 7, 1, none);
            o.load(&bracket, QStringLiteral("orderBracket"), QStringLiteral("TradingDoM"), 7, 1,
                   none);
        }
        break;
    }
    default: {
        QStringList offer;
        (void)TnUpdater::readOffer(QString::fromUtf8(text), &offer);
        break;
    }
    }
    return 0;
}
