// The chart in market replay: the apply against the replay engine, the ticks played so far
// as today's data, and the end of a replay.
#include "module/chart/chart.h"

#include "replay/marketreplay.h"
#include "hub/tndata.h"
#include "stream/todaychart.h"
#include "stream/tradeinfo.h"

#include <algorithm>
#include <memory>

bool Chart::replayRunning() const
{
    return hub && hub->replay && hub->replay->isStart();
}

QDate Chart::replayCappedDay(const QDate &day) const
{
    // The replay's date is the instrument's date on the replay clock.
    const QDate cap = TnData::prevTradingDay(symbolDate().addDays(-1), symbol);
    return cap.isValid() && cap < day ? cap : day;
}

bool Chart::replayHasLastTrade() const
{
    if (!hub)
        return false;
    const std::unique_ptr<TradeInfo> last(hub->getLastTrade(doc.idSymbol, nullptr, true));
    return last != nullptr;
}

const QList<Tick1secItem> *Chart::todayTicks(int id, qsizetype *count) const
{
    *count = 0;
    if (!hub)
        return nullptr;
    if (simulator) {
        const QList<Tick1secItem> *played =
                hub->replay ? hub->replay->getPlayedTicks(id, count) : nullptr;
        if (!played || *count <= 0) {
            *count = 0;
            return nullptr;
        }
        *count = std::min(*count, played->size());
        return played;
    }
    const TodayChartItem *item = hub->todayChart ? hub->todayChart->items.value(id) : nullptr;
    if (!item || !item->ready)
        return nullptr;
    *count = item->data.size();
    return &item->data;
}

void Chart::slot_SimilatorStop()
{
    clearData();
}
