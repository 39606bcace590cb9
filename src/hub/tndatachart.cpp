// Chart-data requests of the windows: joining requests in flight, the SQLite cache of past
// days, the in-memory cache of parsed tick days and its trimming.
#include "hub/tndata.h"
#include "app/tnhandover.h"

#include "chart/data/tick1secitem.h"
#include "market/fastjson.h"
#include "market/symbolinfoitem.h"
#include "cache/tncache.h"
#include "tnmessage.h"
#include "app/tnutils.h"
#include "stream/todaychart.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QThreadPool>

#include <algorithm>
#include <optional>

// Serves a window's request for one day of chart data from the cheapest source that has it: a
// request in flight, the parsed tick days in memory, the stored cache, and last the backend. Tick
// text is parsed in a background job into a ChartCacheEntry, and receivers are told by
// sig_ChartDataReady with the request id. The entries are shared between the GUI thread and the
// jobs, so they are touched only under chartCacheMutex. An entry is freed when its last window
// leaves, when its parse fails, by the periodic trimming, or at shutdown.
Q_LOGGING_CATEGORY(lcChartReq, "tarnex.chartreq")

struct TnData::ChartCacheEntry
{
    int sid = 0;
    int reqId = 0;
    QDate day;
    QList<Tick1secItem> ticks;
    // Renewed by findChartDataCache and compared with the age limit in applyOptimizeTag.
    QDateTime lastUse;
    // Owner names of the windows using the day; releaseChartDataCache frees the entry when the
    // last one is removed.
    QSet<QString> users;
    bool ready = false;
};

namespace {

constexpr int FutureSecType = 3;
constexpr int ProfileKind = 1;
constexpr int TickKind = 4;

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kDateTimeFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");

QString stepText(double ts)
{
    return TnBaseUtils::doubleToString(12, ts);
}

} // namespace

// The result always comes by signal. For cached data the signal can be emitted before this method
// returns, so the id is written through reqId first. The id handed back may belong to an earlier
// request that this one joins.
void TnData::requestChartData(const SymbolInfoItem *symbol, int sid, const QDate &day,
                              int dataKind, int tf, double ts, int contMode, int *reqId,
                              const QString &mod, const QString &owner)
{
    int ownId = 0;
    if (!reqId)
        reqId = &ownId;
    int cont = 0;
    // Continuous mode applies to futures only: the data is then asked for and cached under the
    // instrument's own id instead of the given contract.
    if (contMode == 1 && symbol && symbol->idSecType == FutureSecType) {
        sid = symbol->id;
        cont = 1;
    }
    const double tick = symbol ? symbol->md : 0;
    // A step counts only for profiles and only when coarser than the instrument's tick. With a
    // tick of 0.25, a ts of 1 stays 1, while a ts of 0.25 becomes 0 and is left out of the
    // request.
    const double step = dataKind == ProfileKind && ts > 0 && ts > tick && !priceEqual(ts, tick)
                                ? ts
                                : 0;

    for (const ChartRequest &r : std::as_const(chartRequests)) {
        // Profile requests (no session day) are answered by 381, not by the chart reply.
        if (!r.sessionDay.isValid())
            continue;
        // A request in flight with step 0 is joined whatever step is asked for; one with a step of
        // its own needs an equal step.
        if (r.sid == sid && r.tf == tf && r.dataKind == dataKind && r.day == day
            && (r.ts == 0 || priceEqual(r.ts, step))) {
            *reqId = r.reqId;
            if (dataKind == TickKind && !owner.isEmpty())
                addChartCacheUser(r.reqId, owner);
            return;
        }
    }

    *reqId = ++nextReqId;
    // utcOffset is in minutes: 180 becomes 10800 seconds, which moves the clock three hours ahead
    // before the session day is taken.
    const QDateTime symbolNow = utcDateTime().addSecs(qint64(symbol ? symbol->utcOffset : 0) * 60);
    const QDate currentDay = sessionDay(symbolNow, symbol).date();

    // Only days before the current session day are looked up in the caches; the current day goes
    // to the backend.
    if (day < currentDay) {
        if (dataKind == TickKind) {
            bool found = false;
            // This call has three outcomes. A ready day is announced at once. A day still being
            // loaded replaces *reqId with the id of that load, whose own signal will answer this
            // window too. An unknown day gets a placeholder under the new id, and the search goes
            // on below.
            if (findChartDataCache(sid, day, nullptr, &found, owner, reqId)) {
                emit sig_ChartDataReady(*reqId, QString(), 1);
                return;
            }
            if (found)
                return;
        }
        bool cached = false;
        const QString data =
                cache ? cache->LoadChartData(sid, day, dataKind, tf, cached, step) : QString();
        if (cached) {
            if (dataKind == TickKind) {
                // No store argument is passed, as the text has just come from the cache and need
                // not be written back.
                startTickParse(data, symbol, sid, day, *reqId);
                return;
            }
            emit sig_ChartDataReady(*reqId, data, 1);
            return;
        }
    }

    // Recorded so that the same request, made again before the reply, joins this one.
    ChartRequest request;
    request.sid = sid;
    request.baseId = symbol ? symbol->id : sid;
    request.tf = tf;
    request.reqId = *reqId;
    request.dataKind = dataKind;
    request.day = day;
    request.sessionDay = currentDay;
    request.ts = step;
    chartRequests.append(request);

    QJsonObject json;
    json.insert(QStringLiteral("bid"), symbol ? symbol->id : 0);
    json.insert(QStringLiteral("sid"), sid);
    json.insert(QStringLiteral("eid"), symbol ? symbol->idExch : 0);
    json.insert(QStringLiteral("tf"), tf);
    json.insert(QStringLiteral("date"), day.toString(kDateFormat));
    json.insert(QStringLiteral("cont"), cont);
    json.insert(QStringLiteral("mod"), mod);
    json.insert(QStringLiteral("ldt"), nowUtc().toString(kDateTimeFormat));
    if (step > 0)
        json.insert(QStringLiteral("ts"), stepText(step));

    TnMessage message;
    message.setType(TnMessage::ocaChartDataReq);
    message.addInt(TnMessage::ocfReqId, *reqId);
    message.addInt(TnMessage::ocfChartDataType, dataKind);
    message.addString(TnMessage::ocfText, QString::fromUtf8(TnUtils::ObjectToJson(json)));
    SocketSendData(backendSocket, message, true, true);
}

// Both a lookup and a registration: a hit adds the owner and renews the last use, even if the day
// is not ready yet. The return value is true only for parsed data, while foundOut also reports a
// day still loading.
bool TnData::findChartDataCache(int sid, const QDate &day, QList<Tick1secItem> *ticksOut,
                                bool *foundOut, const QString &owner, int *reqId)
{
    QMutexLocker lock(&chartCacheMutex);
    if (foundOut)
        *foundOut = false;
    // Searched from the end, so the entry added last for a day is met first.
    for (auto it = chartDataCache.rbegin(); it != chartDataCache.rend(); ++it) {
        ChartCacheEntry *entry = *it;
        if (entry->sid != sid || entry->day != day)
            continue;
        if (foundOut)
            *foundOut = true;
        entry->lastUse = nowUtc();
        if (reqId && !entry->ready)
            *reqId = entry->reqId;
        if (!owner.isEmpty())
            entry->users.insert(owner);
        if (!entry->ready)
            return false;
        // QList shares its data on assignment, so this is cheap under the lock, and the caller's
        // list stays intact if the entry is deleted later.
        if (ticksOut)
            *ticksOut = entry->ticks;
        return true;
    }
    // A placeholder needs a request id and an owner. Without an owner name, no window's release
    // could ever free it.
    if (reqId && !owner.isEmpty()) {
        auto *entry = new ChartCacheEntry;
        entry->sid = sid;
        entry->reqId = *reqId;
        entry->day = day;
        entry->lastUse = nowUtc();
        entry->users.insert(owner);
        chartDataCache.append(entry);
    }
    return false;
}

// A plain query: it neither renews the last use nor registers a user.
bool TnData::isChartDataCacheReady(int sid, const QDate &day)
{
    QMutexLocker lock(&chartCacheMutex);
    for (auto it = chartDataCache.rbegin(); it != chartDataCache.rend(); ++it) {
        if ((*it)->sid == sid && (*it)->day == day)
            return (*it)->ready;
    }
    return false;
}

void TnData::releaseChartDataCache(const QString &owner)
{
    // During shutdown the entries are left to finishChartData, which deletes them all.
    if (appClosing)
        return;
    QMutexLocker lock(&chartCacheMutex);
    for (qsizetype i = chartDataCache.size() - 1; i >= 0; --i) {
        ChartCacheEntry *entry = chartDataCache.at(i);
        // remove returns false for entries this owner never used, so they are skipped. With users
        // A and B, releasing A keeps the entry and releasing B then deletes it.
        if (!entry->users.remove(owner) || !entry->users.isEmpty())
            continue;
        delete entry;
        chartDataCache.removeAt(i);
    }
}

// A window joining a request in flight uses its entry too: the first window's close must
// not free the day the second one waits for.
void TnData::addChartCacheUser(int reqId, const QString &owner)
{
    QMutexLocker lock(&chartCacheMutex);
    for (ChartCacheEntry *entry : std::as_const(chartDataCache)) {
        if (entry->reqId == reqId)
            entry->users.insert(owner);
    }
}

void TnData::dropChartCacheEntry(int reqId)
{
    QMutexLocker lock(&chartCacheMutex);
    for (qsizetype i = chartDataCache.size() - 1; i >= 0; --i) {
        ChartCacheEntry *entry = chartDataCache.at(i);
        // A ready entry is kept even if its id matches; only the placeholder of a failed load
        // goes.
        if (entry->reqId == reqId && !entry->ready) {
            delete entry;
            chartDataCache.removeAt(i);
        }
    }
}

void TnData::startTickParse(const QString &json, const SymbolInfoItem *symbol, int sid,
                            const QDate &day, int reqId, const ChartRequest *store)
{
    // The job gets its own copy because MsgTickerInfoProc may rewrite the shared item, splits
    // included, while the parse is running. A null symbol stays null.
    std::shared_ptr<const SymbolInfoItem> copy;
    if (symbol)
        copy = std::make_shared<const SymbolInfoItem>(*symbol);
    // Copied by value, since the caller's request need not outlive this call. Without a store the
    // text is parsed but not saved.
    std::optional<ChartRequest> save;
    if (store)
        save = *store;
    chartParseJobs.start([=] {
        if (!parseTickDataJob(this, json, copy, sid, day, reqId) || !save)
            return;
        // The cache is used on the GUI thread only.
        TnHandover::post(this, [this, json, save] {
            if (cache)
                cache->SaveChartDataLater(save->sid, save->day, save->dataKind, save->tf, json,
                                          save->ts, save->sessionDay);
        });
    });
}

// Returns whether the text could be read, not whether an entry was filled. startTickParse uses
// this to decide about saving.
bool TnData::parseTickDataJob(TnData *hub, const QString &json,
                              std::shared_ptr<const SymbolInfoItem> symbol, int sid,
                              const QDate &day, int reqId)
{
    // Receivers get the result on the GUI thread, as every other pool result.
    const auto ready = [hub, reqId](int code) {
        TnHandover::post(hub, [hub, reqId, code] {
            emit hub->sig_ChartDataReady(reqId, QString(), code);
        });
    };
    const QByteArray bytes = json.toUtf8();
    QList<Tick1secItem> fast;
    // The fast reader is tried first; the general JSON parser runs only when it declines the text.
    const bool isFast = FastJson::readTickSeconds(bytes, fast);
    QJsonArray array;
    if (!isFast && !TnUtils::JsonToArray(bytes, &array)) {
        qCWarning(lcChartReq) << "Tick data of" << sid << day.toString(Qt::ISODate)
                              << "does not parse; request" << reqId;
        // Dropped, so that the next ask goes to the backend instead of joining this id.
        hub->dropChartCacheEntry(reqId);
        ready(0);
        return false;
    }
    bool hasSplit = false;
    int splitKind = 0;
    const double coeff = TodayChart::getSplitCoeff(day, symbol.get(), hasSplit, splitKind);

    // Taken after the slow parsing and held while the ticks are filled in, so a reader sees either
    // an unready entry or a complete one.
    QMutexLocker lock(&hub->chartCacheMutex);
    ChartCacheEntry *entry = nullptr;
    for (auto it = hub->chartDataCache.rbegin(); it != hub->chartDataCache.rend(); ++it) {
        if ((*it)->sid == sid && (*it)->day == day) {
            entry = *it;
            break;
        }
    }
    // The entry can be gone if its windows closed or it was trimmed during the parse. Receivers
    // get code 0, but the result is true because the text is good and can still be saved.
    if (!entry) {
        lock.unlock();
        ready(0);
        return true;
    }
    entry->ticks.clear();
    if (isFast) {
        if (hasSplit) {
            for (Tick1secItem &tick : fast)
                TodayChart::applySplitCoeff(tick, splitKind, coeff);
        }
        entry->ticks = fast;
    } else {
        entry->ticks.reserve(array.size());
        qint64 prevOi = -1;
        qint64 prevTv = -1;
        for (int i = 0; i < array.size(); ++i) {
            Tick1secItem tick;
            TodayChart::parseTradesJson(array, i, tick, prevOi, prevTv);
            if (hasSplit)
                TodayChart::applySplitCoeff(tick, splitKind, coeff);
            entry->ticks.append(tick);
        }
    }
    // Set after all ticks are in place, as findChartDataCache hands out the list as soon as this
    // is true.
    entry->ready = true;
    ready(1);
    return true;
}

void TnData::requestSnapshot(const SymbolInfoItem *symbol, int sid, const QDate &from,
                             const QDate &to, int tf, double ts, bool save, int *reqId,
                             int contMode)
{
    int ownId = 0;
    if (!reqId)
        reqId = &ownId;
    *reqId = ++nextReqId;
    int cont = 0;
    if (contMode == 1 && symbol && symbol->idSecType == FutureSecType) {
        sid = symbol->id;
        cont = 1;
    }
    // Only profiles to be saved are looked up in the cache and recorded in chartRequests; others
    // go straight to the backend.
    if (save) {
        bool cached = false;
        const QString data =
                cache ? cache->LoadChartData(sid, from, ProfileKind, tf, cached, ts) : QString();
        if (cached) {
            emit sig_UserDataRep(*reqId, data, TnMessage::ocaCustomProfileRep, 1);
            return;
        }
        ChartRequest request;
        request.sid = sid;
        request.baseId = symbol ? symbol->id : sid;
        request.tf = tf;
        request.reqId = *reqId;
        request.dataKind = ProfileKind;
        request.day = from;
        request.ts = ts;
        chartRequests.append(request);
    }

    QJsonObject json;
    json.insert(QStringLiteral("base_id"), symbol ? symbol->id : 0);
    json.insert(QStringLiteral("sid"), sid);
    json.insert(QStringLiteral("eid"), symbol ? symbol->idExch : 0);
    json.insert(QStringLiteral("ts"), stepText(ts));
    json.insert(QStringLiteral("from"), from.toString(kDateFormat));
    json.insert(QStringLiteral("to"), to.toString(kDateFormat));
    json.insert(QStringLiteral("save"), save);
    json.insert(QStringLiteral("cont"), cont);

    TnMessage message;
    message.setType(TnMessage::ocaCustomProfileReq);
    message.addInt(TnMessage::ocfReqId, *reqId);
    message.addString(TnMessage::ocfText, QString::fromUtf8(TnUtils::ObjectToJson(json)));
    SocketSendData(backendSocket, message, true, true);
}

void TnData::applyOptimizeTag()
{
    const QDateTime now = nowUtc();
    // Limits the work to one pass in about 12 seconds, however often this is called.
    if (lastCacheOptimize.isValid() && lastCacheOptimize.secsTo(now) <= 11)
        return;
    lastCacheOptimize = now;
    const bool keepLong = globalProp.getString(QStringLiteral("OptimizeTag")) == QLatin1String("p");
    // The age limit is 30 minutes with the "p" setting, otherwise 3. At 12:00 without it, a day
    // last used at 11:56 goes and one used at 11:58 stays.
    const QDateTime keep = now.addSecs(keepLong ? -1800 : -180);
    const auto bytes = [this](const ChartCacheEntry *e) {
        return cacheEntryOverhead + cacheItemSize * qint64(e->ticks.size());
    };

    QMutexLocker lock(&chartCacheMutex);
    qint64 total = 0;
    for (qsizetype i = chartDataCache.size() - 1; i >= 0; --i) {
        ChartCacheEntry *entry = chartDataCache.at(i);
        // Age alone decides here; having users does not hold an entry back. Those that stay are
        // summed for the size limit below.
        if (entry->lastUse > keep) {
            total += bytes(entry);
            continue;
        }
        delete entry;
        chartDataCache.removeAt(i);
    }
    // The second pass drops from the front, meaning the entries added earliest, not those unused
    // longest. With a limit of 100 and sizes 50, 40 and 40, the first goes and the remaining 80
    // fit.
    while (total > chartCacheLimit && !chartDataCache.isEmpty()) {
        ChartCacheEntry *oldest = chartDataCache.takeFirst();
        total -= bytes(oldest);
        delete oldest;
    }
}

void TnData::finishChartData()
{
    // The wait must come before the lock: a running job needs the same mutex to finish, so holding
    // it here would block both. Afterwards no job is left that could touch the deleted entries.
    chartParseJobs.wait();
    QMutexLocker lock(&chartCacheMutex);
    qDeleteAll(chartDataCache);
    chartDataCache.clear();
}
