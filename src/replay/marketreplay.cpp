// The replay engine's control and loading: start, stop, pause, the day requests and the
// load steps that fill the rows.
#include "replay/marketreplay.h"
#include "app/tnhandover.h"

#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "app/tnutils.h"
#include "stream/todaychart.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QThreadPool>

#include <cmath>
#include <limits>

// Loads a replay as a chain of one-day requests: start fixes the date range of the rows and the
// clock, requestNextDay asks the hub for a day, slot_ChartDataReady takes the reply and
// slot_LoadJob picks the next day, row or phase. The trades of all rows come first, then the DoM
// of the rows that want it, and the clock starts to run after both. The flags started, loading and
// loaded decide which control calls are accepted, and stop is the common way out, for failed loads
// too.
Q_LOGGING_CATEGORY(lcReplay, "tarnex.replay")

namespace {

constexpr int TradesKind = 4;
constexpr int DoMKind = 5;
constexpr int FutureSecType = 3;
const QString kCacheUser = QStringLiteral("MarketReplay");

// The replay of these exchanges starts at a fixed time of the first day.
QTime fixedStartTime(int exchId)
{
    switch (exchId) {
    case 1:
    case 24:
        return QTime(9, 59);
    case 2:
        return QTime(4, 0);
    case 15:
        return QTime(9, 0);
    case 16:
        return QTime(2, 15);
    default:
        // An invalid time tells start to keep the session's own opening time.
        return QTime();
    }
}

} // namespace

MarketReplay::MarketReplay(TnData *hub) : QObject(hub), hub(hub)
{
    // Holds until start computes the real clock; the hub's clock, where one is set, takes
    // precedence over the system's.
    clock = QDateTime::currentDateTimeUtc().addDays(-1);
    if (hub && hub->clock)
        clock = hub->clock().addDays(-1);
    reset();
    if (hub)
        connect(hub, &TnData::sig_ChartDataReady, this, &MarketReplay::slot_ChartDataReady);
    // Queued, so the next request is made from the event loop and not inside the hub's ready
    // signal; a long range of days does not nest calls.
    connect(this, &MarketReplay::sig_LoadJob, this, &MarketReplay::slot_LoadJob,
            Qt::QueuedConnection);
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(100);
    connect(&timer, &QTimer::timeout, this, &MarketReplay::onTimer);
}

MarketReplay::~MarketReplay()
{
    // The job posts its result to this object; it must not outlive it.
    domJob.finish();
}

void MarketReplay::setSpeed(int val)
{
    prop.speed = val;
}

void MarketReplay::runTimer(bool run)
{
    if (tickControl)
        tickControl(run);
    else if (run)
        timer.start();
    else
        timer.stop();
}

ReplaySymbolItem *MarketReplay::findRow(int symbolId)
{
    for (ReplaySymbolItem &row : symList.items) {
        if (row.symbolId == symbolId)
            return &row;
    }
    return nullptr;
}

const ReplaySymbolItem *MarketReplay::findRow(int symbolId) const
{
    return const_cast<MarketReplay *>(this)->findRow(symbolId);
}

void MarketReplay::clearRows()
{
    for (ReplaySymbolItem &row : symList.items)
        row.clearReplayData();
    symList.refreshAll();
}

// ---- Start, pause, forward, stop ----

void MarketReplay::start(QObject *win)
{
    if (started || symList.items.isEmpty() || !hub)
        return;
    // Set before the rows are checked, so each refusal below has to take it back and emit
    // isStartChanged again.
    started = true;
    loaded = false;
    emit isStartChanged();
    domWanted = false;
    reset();
    // Starting again with an unchanged randomSeed repeats the same sequence of draws.
    random.seed(randomSeed);
    const QDateTime serverNow = hub->utcDateTime();
    for (qsizetype i = 0; i < symList.items.size(); ++i) {
        ReplaySymbolItem &row = symList.items[i];
        row.clearReplayData();
        const SymbolInfoItem *sym = row.symbol;
        if (!sym) {
            // A row read back from its saved form before the window linked it.
            qCWarning(lcReplay) << "Replay start refused: symbol" << row.id
                                << "has no instrument record";
            started = false;
            emit isStartChanged();
            emit loadFinish();
            return;
        }
        // Today is taken in the instrument's own time: with utcOffset 180, 22:30 UTC counts as
        // 01:30 of the following day before sessionDay maps it to a session.
        const QDate today =
                TnData::sessionDay(serverNow.addSecs(qint64(sym->utcOffset) * 60), sym).date();
        row.startDay = TnData::nextTradingDay(prop.date, sym);
        if (!(row.startDay < today)) {
            started = false;
            emit isStartChanged();
            emit loadFinish();
            hub->infoDialogShow(win, tr("Start date must be earlier than today (%1)").arg(row.name),
                                tr("WARNING"), tr("Close"), 5, int(Qt::WindowModal), false,
                                false);
            return;
        }
        // prop.days counts calendar days with the start included: 3 days from a Thursday point at
        // Saturday, which prevTradingDay then settles on a trading day. Zero or less counts as 1.
        QDate end = TnData::prevTradingDay(row.startDay.addDays(qMax(prop.days, 1) - 1), sym);
        if (!(end < today))
            end = TnData::prevTradingDay(today.addDays(-1), sym);
        row.endDay = end;
        // The first row alone sets the clock, the end and the offset of the whole replay; the
        // other rows get just their own date range, so the order of the rows matters.
        if (i == 0) {
            offsetMin = sym->utcOffset;
            QDateTime firstStart, firstEnd, lastStart, lastEnd;
            TnData::sessionBounds(row.startDay, sym, firstStart, firstEnd);
            TnData::sessionBounds(row.endDay, sym, lastStart, lastEnd);
            const QTime fixed = fixedStartTime(sym->idExch);
            if (fixed.isValid())
                firstStart.setTime(fixed);
            // Session times are in exchange time and the clock is in UTC: a fixed start of 09:59
            // with utcOffset 180 gives 06:59, and newDate below reports 09:59 again.
            clock = firstStart.addSecs(-qint64(offsetMin) * 60);
            endTime = lastEnd.addSecs(-qint64(offsetMin) * 60);
            emit newDate(clock.addSecs(qint64(offsetMin) * 60));
            loadDate = row.startDay;
        }
        // A start day equal to earliestDoMDate still qualifies. One such row is enough to set
        // domWanted, which adds the DoM phase after the trades.
        if (prop.replayDoM && sym->idSecType == FutureSecType && !(earliestDoMDate > row.startDay)) {
            row.replayDoM = true;
            domWanted = true;
        }
    }
    symList.refreshAll();
    domPhase = false;
    loadIndex = 0;
    requestId = 0;
    emit sig_started();
    requestNextDay();
}

void MarketReplay::pause()
{
    // Until the days are loaded nothing plays: the end of loading starts the clock.
    if (loading || !started || !loaded)
        return;
    // During a step the clock halts (or runs) from now; the step plays on to its end.
    paused = !paused;
    emit isPauseChanged();
    runTimer(!paused);
}

void MarketReplay::forward(int seconds)
{
    if (loading || !started || !loaded)
        return;
    // Calls add up: 30 and then 60 seconds given during one step leave 90 pending, and a sum below
    // zero becomes 0.
    if (stepping) {
        // Jumped from where the step in progress ends.
        pendingForward = qBound(qint64(0), pendingForward + seconds,
                                qint64(std::numeric_limits<int>::max()));
        return;
    }
    clock = clock.addSecs(seconds);
    onTimer();
}

void MarketReplay::stop()
{
    // Refused while a delivered day is being processed, which is why endLoading and slot_LoadJob
    // clear loading before they call this.
    if (loading || !started)
        return;
    if (inSlice) {
        // Asked by a handler of a played trade: the tick is played to its end first.
        stopWanted = true;
        return;
    }
    // A step in progress ends here; its queued slice belongs to an older serial.
    stepping = false;
    stopWanted = false;
    ++stepSerial;
    pendingForward = 0;
    runTimer(false);
    started = false;
    loaded = false;
    emit isStartChanged();
    paused = false;
    emit isPauseChanged();
    if (hub) {
        hub->cancelRequest(requestId);
        hub->releaseChartDataCache(kCacheUser);
    }
    // With no request outstanding, a late reply no longer matches in slot_ChartDataReady.
    requestId = 0;
    reset();
    emit loadFinish();
    emit sig_stop();
    // The rows are emptied last, so handlers connected directly to sig_stop still find the
    // replay's data in them.
    clearRows();
}

// ---- Loading ----

void MarketReplay::requestNextDay()
{
    if (loadIndex < 0 || loadIndex >= symList.items.size()) {
        stop();
        return;
    }
    ReplaySymbolItem &row = symList.items[loadIndex];
    hub->requestChartData(row.symbol, row.symbolId, loadDate, domPhase ? DoMKind : TradesKind, 0,
                          0, 0, &requestId, QStringLiteral("MR"), kCacheUser);
}

void MarketReplay::endLoading(const char *why, int resultCode)
{
    const ReplaySymbolItem *row =
            loadIndex >= 0 && loadIndex < symList.items.size() ? &symList.items[loadIndex] : nullptr;
    qCWarning(lcReplay).noquote() << QStringLiteral("Replay stopped: %1; symbol %2 (%3), day %4, %5, result %6")
                                             .arg(QLatin1String(why))
                                             .arg(row ? row->symbolId : 0)
                                             .arg(row ? row->name : QString())
                                             .arg(loadDate.toString(Qt::ISODate))
                                             .arg(domPhase ? QStringLiteral("DoM")
                                                           : QStringLiteral("trades"))
                                             .arg(resultCode);
    // Must be cleared first, or stop would return at once and leave the replay started.
    loading = false;
    stop();
}

void MarketReplay::slot_ChartDataReady(int pReqId, const QString &data, int resultCode)
{
    // Id 0 means that no request is outstanding, so a reply numbered 0 must not match an idle
    // requestId.
    if (pReqId == 0 || pReqId != requestId)
        return;
    requestId = 0;
    if (resultCode != 1) {
        endLoading("the day was not delivered", resultCode);
        return;
    }
    // Stays set until slot_LoadJob runs: a stop in between would clear the row that the day is
    // meant for.
    loading = true;
    ReplaySymbolItem &row = symList.items[loadIndex];
    if (!domPhase) {
        QList<Tick1secItem> day;
        // Trades are read from the hub's cache; the data argument is used for the DoM alone.
        if (!hub->findChartDataCache(row.symbolId, loadDate, &day, nullptr, QString(), nullptr)) {
            endLoading("the day is not in the chart-data cache", resultCode);
            return;
        }
        row.ticks.append(day);
        day.clear();
        // The row holds the day now; the hub keeps it only for windows that show it.
        hub->releaseChartDataCache(kCacheUser);
        emit sig_LoadJob();
        return;
    }
    // The job outlives this call, so it holds its own copy of the text. A DoM text that does not
    // parse gives no chunks and loading goes on, whereas a day of trades missing from the cache
    // ends the replay.
    domJob.start([this, data] {
        QList<ReplayDoMChunk> chunks;
        QJsonArray arr;
        if (TnUtils::JsonToArray(data.toUtf8(), &arr)) {
            chunks.resize(arr.size());
            for (qsizetype i = 0; i < arr.size(); ++i)
                TodayChart::parseReplayChunkJson(arr.at(i), chunks[i]);
        } else {
            qCWarning(lcReplay) << "Recorded DoM of a day is not a JSON array; left out";
        }
        // The row is written on the GUI thread only.
        TnHandover::post(this, [this, chunks = std::move(chunks)]() mutable {
            parsedChunks = std::move(chunks);
            emit sig_LoadJob();
        });
    });
}

void MarketReplay::slot_LoadJob()
{
    if (!loading)
        return;
    loading = false;
    const qsizetype rows = symList.items.size();
    // Only DoM chunks are handed over here; slot_ChartDataReady has already appended the trades.
    if (domPhase && loadIndex < rows) {
        symList.items[loadIndex].domChunks.append(parsedChunks);
        parsedChunks.clear();
    }
    if (loadIndex >= rows) {
        stop();
        return;
    }
    const ReplaySymbolItem &current = symList.items[loadIndex];
    // The search starts a day later, or the same day would be requested again. A result past
    // endDay means that this row is complete for the phase.
    loadDate = TnData::nextTradingDay(loadDate.addDays(1), current.symbol);
    if (!(loadDate > current.endDay)) {
        requestNextDay();
        return;
    }
    ++loadIndex;
    if (domPhase) {
        while (loadIndex < rows && !symList.items[loadIndex].replayDoM)
            ++loadIndex;
    }
    if (loadIndex < rows) {
        // A DoM row weighs half a trades row. With 4 rows and DoM wanted the total is 6: loadIndex
        // 2 gives 2/6, shown as 33, in the trades phase and (1 + 4)/6, shown as 83, in the DoM
        // phase.
        const double w = domPhase ? 0.5 : 1.0;
        const double b = domPhase ? double(rows) : 0.0;
        const double k = domWanted ? 1.5 : 1.0;
        const double p = 100.0 * double(qint64(loadIndex * w + b)) / double(qint64(k * rows));
        emit loadingPropress(int(std::round(p)));
        loadDate = symList.items[loadIndex].startDay;
        requestNextDay();
        return;
    }
    if (domWanted && !domPhase) {
        domPhase = true;
        loadIndex = 0;
        // Relies on start having set domWanted together with the replayDoM of some row, so that
        // the search ends on a row.
        while (loadIndex < rows && !symList.items[loadIndex].replayDoM)
            ++loadIndex;
        loadDate = symList.items[loadIndex].startDay;
        requestNextDay();
        return;
    }
    // The minute expiry runs from the first minute boundary after the start.
    expiryMinuteMs = clock.toMSecsSinceEpoch() - ((clock.toMSecsSinceEpoch() % 60000) + 60000) % 60000;
    marketTime = clock;
    // Set before loadFinish is emitted, because pause and forward refuse to act without it and a
    // handler may call them.
    loaded = true;
    emit loadFinish();
    // A handler of loadFinish may have paused or stopped the replay already.
    runTimer(started && !paused);
}
