/*
 * Keeps trade and depth subscriptions in step with the windows that use them. The backend's source
 * list links exchanges to ports and ports to hosts, so it must be in before a registration can
 * find its port. Registering adds a window's name to the instrument's record in
 * tradeStream->symbols; when the last name leaves, the record only gets a deadline, and the check
 * on the 5-second timer signal unsubscribes once that has passed. The query methods read the same
 * stream data, or turn to the replay when simulation is set.
 */
#include "hub/tndata.h"

#include "stream/dombook.h"
#include "tradingmodels/feesymbolmodel.h"
#include "replay/marketreplay.h"
#include "stream/pricestattable.h"
#include "market/symbolinfoitem.h"
#include "stream/symbolstream.h"
#include "tnmessage.h"
#include "settings/tnsettings.h"
#include "app/tnutils.h"
#include "stream/todaychart.h"
#include "stream/tradeinfo.h"
#include "stream/tradestream.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutexLocker>

#include <chrono>
#include <cmath>
#include <random>

Q_LOGGING_CATEGORY(lcStreamReg, "tarnex.streams")

namespace {

// Seconds an unused stream stays subscribed, so that a window opened again soon finds it still
// running. The longer time applies while today's chart holds the instrument.
constexpr int TradeKeepSec = 300;
constexpr int TradeKeepTodaySec = 1800;
constexpr int DomKeepSec = 60;
constexpr quint16 SplitHostPort = 6094;

QList<QString> hostsFromBuild(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

} // namespace

// ---- Data sources and fees ----

void TnData::initStreams()
{
    // Windows connect to the trade signal queued as well.
    qRegisterMetaType<TradeInfo>();
    // Set ahead of the tradeStream test, because MsgSourceListProc reads these hosts whether or
    // not there is a stream.
    dataHostMain = QString::fromUtf8(TN_DATA_HOST_MAIN);
    dataHostsMain = hostsFromBuild(TN_DATA_HOSTS_MAIN);
    dataHostsOther = hostsFromBuild(TN_DATA_HOSTS_OTHER);
    if (!tradeStream)
        return;
    tradeStream->setClock([this] { return nowUtc(); });
    if (settings) {
        tradeStream->setCaFile(settings->caFile);
        tradeStream->setLogin(settings->login);
    }
    // The hooks capture this, so the hub has to outlive their use. They read its state at the time
    // of the call: hostsForPort, for one, sees a source list that arrived after this setup.
    TradeStream::Hooks hooks;
    hooks.hostsForPort = [this](quint16 port) { return QStringList(getSourceById(port)); };
    hooks.closing = [this] { return appClosing || closing; };
    hooks.loggedOn = [this] { return isAuth; };
    hooks.suspended = [this] { return suspended; };
    hooks.newTrade = [this](const TradeInfo &trade) { emit sig_NewTradeData(trade); };
    hooks.newDoM = [this](int id) { emit sig_NewDoM(id); };
    hooks.connectState = [this] { emit sig_TradeStreamConnectState(); };
    hooks.reloadMarketData = [this](int id) { reloadMarketData(id); };
    tradeStream->setHooks(hooks);
    // UniqueConnection keeps a repeated initStreams from running the check twice per tick.
    connect(this, &TnData::signal_5secTimer, this, &TnData::on_streamCheck,
            Qt::UniqueConnection);
}

void TnData::on_streamCheck()
{
    if (appClosing || !tradeStream)
        return;
    tradeStream->CheckConnections();
    releaseIdleStreams();
}

void TnData::MsgSourceListProc(const TnMessage &message)
{
    QString text;
    message.getString(TnMessage::ocfText, text);
    QJsonArray list;
    if (!TnUtils::JsonToArray(text.toUtf8(), &list)) {
        qCWarning(lcStreamReg) << "Data source list does not parse; the start keeps waiting";
        return;
    }
    // An unreadable list has returned by now, leaving the earlier sources and this flag untouched.
    // An empty array passes and counts as ready.
    logonProcState.sourcesReady = true;
    sourceList.clear();
    std::mt19937 random(quint32(std::chrono::steady_clock::now().time_since_epoch().count()));

    QString backendHost;
    if (utils) {
        // The lock covers just the copy of one host name out of the shared server list.
        QMutexLocker lock(&utils->serverMutex);
        if (hostIndex >= 0 && hostIndex < utils->serverStateList.size())
            backendHost = utils->serverStateList.at(hostIndex).host;
    }
    // The test for an empty build value matters: an unknown backend leaves backendHost empty too,
    // and the two would otherwise compare as equal.
    const bool onMainHost = !dataHostMain.isEmpty() && backendHost == dataHostMain;

    for (const QJsonValue &value : std::as_const(list)) {
        const QJsonObject obj = value.toObject();
        const int port = obj.value(QStringLiteral("port")).toInt();
        if (port < 1 || port > 65535) {
            qCWarning(lcStreamReg) << "Data source with port" << port << "skipped";
            continue;
        }
        DataSourceItem item;
        item.port = quint16(port);
        const QJsonArray hosts = obj.value(QStringLiteral("host")).toArray();
        // The hosts of this port depend on the backend in use. Of four hosts the first two serve
        // the main host and the last two the others; with any other count the lists from the build
        // are used.
        if (item.port == SplitHostPort) {
            if (hosts.size() == 4) {
                const int first = onMainHost ? 0 : 2;
                item.hosts = {hosts.at(first).toString(), hosts.at(first + 1).toString()};
            } else {
                item.hosts = onMainHost ? dataHostsMain : dataHostsOther;
            }
        } else {
            for (const QJsonValue &host : hosts)
                item.hosts.append(host.toString());
        }
        // Spreads the program's links over the hosts of a port.
        for (int i = 0; i + 1 < item.hosts.size(); ++i) {
            // A Fisher-Yates shuffle. With three hosts, i = 0 draws j from 0 to 2 and i = 1 draws
            // from 0 to 1, which makes every order equally likely; the last place needs no draw.
            std::uniform_int_distribution<int> draw(0, int(item.hosts.size()) - 1 - i);
            const int j = draw(random);
            if (j != 0)
                item.hosts.swapItemsAt(i, i + j);
        }
        QJsonArray ids;
        const QString idText = obj.value(QStringLiteral("id")).toString();
        // The ids come as bare text such as "3,7", and the added brackets make it the array [3,7].
        // Entries that are not numbers are left out.
        if (TnUtils::JsonToArray(QByteArray("[") + idText.toUtf8() + ']', &ids)) {
            for (const QJsonValue &id : std::as_const(ids)) {
                if (id.isDouble())
                    item.sourceIds.insert(id.toInt());
            }
        }
        sourceList.append(item);
    }
    if (settings && tradeStream)
        tradeStream->setLogin(settings->login);
    startAfterLogon();
}

QList<QString> TnData::getSourceById(int port) const
{
    const quint16 key = quint16(port);
    for (const DataSourceItem &item : sourceList) {
        if (item.port == key)
            return item.hosts;
    }
    return {};
}

void TnData::MsgSymbolFeeListProc(const TnMessage &message)
{
    QString text;
    message.getString(TnMessage::ocfText, text);
    QJsonArray list;
    if (!TnUtils::JsonToArray(text.toUtf8(), &list)) {
        qCWarning(lcStreamReg) << "Fee list does not parse; the fees are kept";
        return;
    }
    if (symbolFeeModel)
        symbolFeeModel->resetFromJson(list);
}

// ---- Stream registration ----

quint16 TnData::streamPortOfExchange(int exchId) const
{
    // Goes from the exchange to its idSource and on to the first source that lists it. 0 can stand
    // for "no port" because MsgSourceListProc skips ports below 1.
    const auto exch = exchangeHash.constFind(exchId);
    if (exch == exchangeHash.constEnd())
        return 0;
    for (const DataSourceItem &item : sourceList) {
        if (item.sourceIds.contains(exch->idSource))
            return item.port;
    }
    return 0;
}

// Makes a window a user of an instrument's trade stream and subscribes on first use. Names are
// kept as a set, so registering twice counts once. An old deadline on the record may stay, since
// it has no effect while there are users.
void TnData::RezEdoruStream(int id, const QString &winName, bool withTodayChart,
                            const SymbolInfoItem *symbol, bool withDoM)
{
    if (id < 1 || appClosing || !tradeStream || !symbol)
        return;
    if (SymbolStream *rec = tradeStream->symbols.value(id, nullptr)) {
        rec->users.insert(winName);
    } else {
        const quint16 port = streamPortOfExchange(symbol->idExch);
        if (port == 0) {
            qCWarning(lcStreamReg).noquote()
                    << QStringLiteral("Source port=0. id=%1, exch=%2").arg(id).arg(symbol->idExch);
            return;
        }
        QDateTime historyStart;
        // The present time in the instrument's offset, less 20 seconds: an offset of -300 minutes
        // gives -18020 seconds, so 15:00:00 becomes 09:59:40. Without today's chart the start
        // stays invalid.
        if (withTodayChart)
            historyStart = utcDateTime().addSecs(qint64(symbol->utcOffset) * 60 - 20);
        rec = new SymbolStream(symbol->withDom, port, symbol->idExch, symbol->md);
        rec->users.insert(winName);
        // The map holds a raw pointer that releaseIdleStreams deletes. The record goes in before
        // SubsTrade, so a lookup during that call finds it, as does RegDoMStream below.
        tradeStream->symbols.insert(id, rec);
        tradeStream->SubsTrade(id, port, historyStart);
    }
    if (withDoM && symbol->withDom)
        RegDoMStream(id, winName);
    if (todayChart) {
        // A window that registers again without today's chart thereby gives up its earlier hold on
        // it.
        if (withTodayChart)
            todayChart->RegChart(id, winName, symbol);
        else
            todayChart->UnRegChart(id, winName, false);
    }
}

void TnData::RegDoMStream(int id, const QString &winName)
{
    if (id < 1 || appClosing || !tradeStream)
        return;
    SymbolStream *rec = tradeStream->symbols.value(id, nullptr);
    if (!rec || !rec->withDom)
        return;
    // The limit counts instruments, not windows. The flag stays set during the keep time, so a
    // window that returns within 60 seconds joins without a new subscription or limit test.
    if (!rec->domSubscribed) {
        if (tradeStream->domSubsCount >= DomSubsLimit) {
            const QString text = QStringLiteral("DoM subscription false. Limit is ")
                    + QString::number(DomSubsLimit);
            qCInfo(lcStreamReg).noquote() << text << "id" << id << "window" << winName;
            if (QObject *win = streamWinQml(winName))
                infoDialogShow(win, text, QStringLiteral("WARNING"), QStringLiteral("Close"), 5,
                               false);
            return;
        }
        // Flag and counter change together here and in releaseIdleStreams; if they drift apart,
        // the limit no longer matches the real subscriptions.
        rec->domSubscribed = true;
        ++tradeStream->domSubsCount;
        tradeStream->SubsDoM(id, rec->port);
    }
    rec->domUsers.insert(winName);
}

void TnData::UnRezEdoruStream(int id, const QString &winName)
{
    if (id < 1 || appClosing || !tradeStream)
        return;
    if (SymbolStream *rec = tradeStream->symbols.value(id, nullptr)) {
        UnRegDoMStream(id, winName);
        // remove() is false for a window that was not registered, so a repeated call does not push
        // the deadline back. todayChartHolds is asked before the UnRegChart below, so this
        // window's own hold still earns the longer time.
        if (rec->users.remove(winName) && rec->users.isEmpty())
            rec->unsubscribeAfter = nowUtc().addSecs(todayChartHolds(id) ? TradeKeepTodaySec
                                                                         : TradeKeepSec);
    }
    if (todayChart)
        todayChart->UnRegChart(id, winName, false);
}

void TnData::UnRegDoMStream(int id, const QString &winName)
{
    if (id < 1 || appClosing || !tradeStream)
        return;
    SymbolStream *rec = tradeStream->symbols.value(id, nullptr);
    if (rec && rec->domUsers.remove(winName) && rec->domUsers.isEmpty())
        rec->domUnsubscribeAfter = nowUtc().addSecs(DomKeepSec);
}

// Ends subscriptions whose deadline has passed. The user sets are tested as well, because a window
// that came back leaves the old deadline in place.
void TnData::releaseIdleStreams()
{
    if (appClosing || !tradeStream)
        return;
    const QDateTime now = nowUtc();
    for (auto it = tradeStream->symbols.begin(); it != tradeStream->symbols.end();) {
        SymbolStream *rec = it.value();
        // Depth is handled first, as it needs rec, which the trade branch may delete.
        if (rec->domSubscribed && rec->domUsers.isEmpty() && rec->domUnsubscribeAfter < now) {
            rec->domSubscribed = false;
            --tradeStream->domSubsCount;
            tradeStream->UnSubsDoM(it.key(), rec->port);
        }
        if (rec->users.isEmpty() && rec->unsubscribeAfter < now) {
            tradeStream->UnSubsTrade(it.key(), rec->port);
            delete rec;
            // erase returns the next element, so the iterator is advanced only in the other
            // branch.
            it = tradeStream->symbols.erase(it);
        } else {
            ++it;
        }
    }
    if (todayChart)
        todayChart->ClearUnused();
}

// ---- Stream queries ----

void TnData::enableDoMHistory(int symbolId)
{
    if (symbolId <= 0 || appClosing || !tradeStream)
        return;
    // The flag lives on the record: it has no effect for an instrument that is not registered and
    // is gone once the stream is released.
    if (SymbolStream *rec = tradeStream->symbols.value(symbolId, nullptr))
        rec->keepDomHistory = true;
}

bool TnData::isStreamConnected(int symbolId) const
{
    const SymbolStream *rec = tradeStream ? tradeStream->symbols.value(symbolId, nullptr) : nullptr;
    return rec && tradeStream->isLinkReady(rec->port);
}

TradeInfo *TnData::getLastTrade(int symbolId, bool *linkReady, bool simulation) const
{
    if (simulation) {
        // The replay's link is always ready.
        if (linkReady)
            *linkReady = true;
        return replay ? replay->getLastTrade(symbolId) : nullptr;
    }
    if (linkReady)
        *linkReady = false;
    const SymbolStream *rec = tradeStream ? tradeStream->symbols.value(symbolId, nullptr) : nullptr;
    // A NaN price means that no trade has come yet. linkReady then stays false, whatever the state
    // of the link.
    if (!rec || std::isnan(rec->lastPrice))
        return nullptr;
    // A new object on each call, a snapshot of the record that the caller has to delete.
    auto *trade = new TradeInfo;
    trade->time = rec->lastTime;
    trade->price = rec->lastPrice;
    trade->bid = rec->lastBid;
    trade->ask = rec->lastAsk;
    trade->bidSize = rec->lastBidSize;
    trade->askSize = rec->lastAskSize;
    if (linkReady)
        *linkReady = tradeStream->isLinkReady(rec->port);
    return trade;
}

void TnData::initStreamOpen(int symbolId, const QDateTime &time, double price)
{
    SymbolStream *rec = tradeStream ? tradeStream->symbols.value(symbolId, nullptr) : nullptr;
    // Seeds the price only while there is none, so a real trade is not overwritten. From then on
    // getLastTrade returns an object.
    if (rec && std::isnan(rec->lastPrice)) {
        rec->lastPrice = price;
        rec->lastTime = time;
    }
}

DoMBook *TnData::getDoMLevel(int symbolId, QDateTime *time, bool simulation, double step)
{
    if (simulation)
        return replay ? replay->getDoMLevel(symbolId, time, step) : nullptr;
    if (!tradeStream)
        return nullptr;
    QDateTime domTime;
    DoMBook *book = tradeStream->getDoMLevel(symbolId, domTime, step);
    // Written even when the book is null; the time is then invalid unless the stream has set it.
    if (time)
        *time = domTime;
    return book;
}

PriceStatTable *TnData::getPriceStat(int symbolId, bool simulation, double step)
{
    if (simulation)
        return replay ? replay->getPriceStat(symbolId, step) : nullptr;
    if (!tradeStream)
        return nullptr;
    return tradeStream->getPriceStat(symbolId, step);
}

void TnData::getPriceStatValues(int symbolId, qint64 *first, qint64 *second, qint64 *total,
                                bool simulation, double step, double price)
{
    // Without a table all three results are 0, so the caller does not read old values. Each
    // pointer may be null.
    qint64 a = 0, b = 0, t = 0;
    if (const PriceStatTable *table = getPriceStat(symbolId, simulation, step))
        volumeAtPrice(*table, price, a, b, t);
    if (first)
        *first = a;
    if (second)
        *second = b;
    if (total)
        *total = t;
}

void TnData::reloadMarketData(int id)
{
    // Today's chart of the instrument is rebuilt from scratch with the windows' reload.
    if (todayChart)
        todayChart->UnRegChart(id, QString(), true);
    // Sent after the chart is dropped, so that a window which registers again on this signal does
    // not lose its new chart.
    emit sig_ReloadMarketData(id);
}

QObject *TnData::streamWinQml(const QString &winName) const
{
    return winQmlByObjName(winName);
}

bool TnData::todayChartHolds(int id) const
{
    return todayChart && todayChart->items.contains(id);
}
