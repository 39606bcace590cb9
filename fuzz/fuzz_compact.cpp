// The compact market-data parsers of history days, today's chart and replay chunks, fed
// with the reply payload as the backend sends it, over a table of frames and chart kinds.
#include "chart/data/clusterchart.h"
#include "fuzzcommon.h"
#include "market/symbolinfoitem.h"
#include "stream/todaychart.h"
#include "chart/data/tick1secitem.h"
#include "stream/tradeinfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::initApp();
    if (size < 3)
        return 0;
    const int parser = data[0] % 5;
    static const int frames[] = {60, 300, 86460, 1, 0, -60, 3600, 2147483647};
    const int frame = frames[data[1] % 8];
    const int clusterType = data[2] % 4;
    static const double ticks[] = {0.25, 0.01, 1.0, 1e-9};
    const double tick = ticks[(data[2] >> 2) % 4];
    const QByteArray payload = fuzz::bytes(data + 3, size - 3);

    SymbolInfoItem sym;
    sym.id = 7;
    sym.idSecType = 3;
    sym.idExch = 5;
    sym.md = tick;
    // One chart for the run: building one (its settings records and models) costs more than
    // most parses. Each input starts from its emptied data, as a chart's reload does.
    static ClusterChart chart;
    chart.reset();
    chart.timeFrame = frame;
    const QDate day(2026, 3, 2);
    const QTime start = (data[1] & 0x80) ? QTime(17, 0) : QTime(0, 0);
    const QTime end = (data[1] & 0x80) ? QTime(16, 0) : QTime(23, 59);

    switch (parser) {
    case 0:
        TodayChart::parseTickChartJson(payload, frame, day, clusterType, 300, tick, &chart, &sym,
                                       start, end);
        break;
    case 1:
        TodayChart::parseBarChartJson(payload, frame, day, clusterType, 300, tick, &chart, &sym,
                                      start, end);
        break;
    case 2:
        TodayChart::parseClusterJson(payload, frame, day, clusterType, 300, tick, &chart, &sym,
                                     start, end);
        break;
    case 3: {
        const QJsonArray arr = QJsonDocument::fromJson(payload).array();
        qint64 prevOi = -1;
        qint64 prevTv = -1;
        for (int i = 0; i < arr.size() && i < 4096; ++i) {
            Tick1secItem rec;
            TodayChart::parseTradesJson(arr, i, rec, prevOi, prevTv);
            (void)TodayChart::tick1secToJson(rec);
            TradeInfo trade;
            TodayChart::parseTradeListJson(arr.at(i).toObject(), 7, trade);
        }
        break;
    }
    default: {
        const QJsonDocument doc = QJsonDocument::fromJson(payload);
        const QJsonArray arr = doc.isArray() ? doc.array() : QJsonArray{doc.object()};
        for (const QJsonValue &v : arr) {
            ReplayChunk chunk;
            TodayChart::parseReplayChunkJson(v, chunk);
        }
        break;
    }
    }
    return 0;
}
