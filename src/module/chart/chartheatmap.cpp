// The chart window's DoM heat map: when it is on, the DoM stream it needs, and each bar's
// levels from the book that stood when the bar ended.
#include "module/chart/chart.h"

#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "stream/symbolstream.h"
#include "stream/tradestream.h"

namespace {

constexpr int kTfHour = 3600;

// Levels of one snapshot side into a bar's list: rounded to the chart's step, neighbours
// of one price merged.
void takeLevels(const QList<QPair<double, qint64>> &side, int depth, double step,
                QList<HeatmapLevel> &out, qint64 &maxSize)
{
    const qsizetype k = qMin<qsizetype>(qMax(depth, 0), side.size());
    for (qsizetype i = 0; i < k; ++i) {
        const double price = roundToTick(side.at(i).first, step);
        if (!out.isEmpty() && priceEqual(out.constLast().price, price)) {
            out.last().size += side.at(i).second;
        } else {
            HeatmapLevel h;
            h.price = price;
            h.size = side.at(i).second;
            out.append(h);
        }
        maxSize = qMax(maxSize, out.constLast().size);
    }
}

} // namespace

void Chart::updateHeatmapState()
{
    const int chartTf = doc.chartType == TnQmlType::TimeFrame ? doc.timeFrame : 0;
    doc.heatmapOn = doc.chartType != TnQmlType::TickChart
                    && doc.chartType != TnQmlType::ReverseChart && symbol && chartTf < kTfHour
                    && symbol->withDom && doc.stHeatmap.getBool(QStringLiteral("Show"));
    if (!applied || !live || simulator || !hub || doc.idSymbol == 0)
        return;
    if (domShown || doc.heatmapOn)
        hub->RegDoMStream(doc.idSymbol, objName);
    else
        hub->UnRegDoMStream(doc.idSymbol, objName);
    if (doc.heatmapOn) {
        hub->enableDoMHistory(doc.idSymbol);
        buildHeatmap();
    }
}

void Chart::buildHeatmap()
{
    if (doc.bars.isEmpty() || !hub || !hub->tradeStream)
        return;
    const SymbolStream *rec = hub->tradeStream->symbols.value(doc.idSymbol, nullptr);
    if (!rec)
        return;
    requestDomHistory();
    const QList<DoMHistoryEntry> &history = rec->domHistory;
    const int depth = doc.stHeatmap.getInt(QStringLiteral("DoMSize"));
    QDateTime until;
    qsizetype s = history.size() - 1;
    for (qsizetype b = doc.bars.size() - 1; b >= 0; --b) {
        while (until.isValid() && s >= 0 && !(history.at(s).time < until))
            --s;
        if (s < 0)
            return;
        const DoMHistoryEntry &snap = history.at(s);
        ClusterChartItem *bar = barAt(doc.bars, b);
        bar->heatLevelsA.clear();
        bar->heatLevelsB.clear();
        bar->heatMaxSize = 0;
        bar->heatColored = 0;
        takeLevels(snap.bids, depth, doc.priceStep, bar->heatLevelsA, bar->heatMaxSize);
        takeLevels(snap.asks, depth, doc.priceStep, bar->heatLevelsB, bar->heatMaxSize);
        // Bars before the one that took the oldest snapshot keep what they had.
        if (s == 0)
            return;
        until = bar->time;
    }
}
