// The trading viewer's deals, results and position: the deals and results requests, their
// replies, own deals and positions from the trading engine, and the five-second
// bookkeeping that turns them into deal and bar colours and polls other traders.
#include "module/tradingviewer/tradingviewer.h"

#include "app/tnutils.h"
#include "qcustomplot/qcaxis.h"
#include "chart/plot/tradingviewerplot.h"
#include "hub/tndata.h"
#include "market/symbolinfoitem.h"
#include "stream/tradeinfo.h"
#include "trading/tradepositem.h"
#include "trading/tradetexts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <cmath>
#include <limits>
#include <memory>

// Builds the deals and results requests as compact JSON, matches replies by request id, and folds
// them and the trading engine's callbacks into the deal model and the plot's position fields. The
// handlers mostly set dealsDirty, barsDirty and repaint; slot_5secTimer does the colouring later,
// once no deals, results or poll request is outstanding. The colouring walks from the newest deal
// to the oldest, starting at plot->positionLots, so it needs the list in time order and a current
// position. An id of 0 means that kind of request is not pending.
Q_DECLARE_LOGGING_CATEGORY(lcViewer)

namespace {

constexpr int kPointValueExchange = 12;
const QString kMomentFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");

// Effect of a deal on the position. A deal with side 0 counts as nothing, so the backward walks
// pass over it without changing the running position.
int signedSize(const DealItem &d)
{
    if (d.side == 0)
        return 0;
    return d.side == 1 ? d.size : -d.size;
}

int signOf(qint64 v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// Relative comparison, within one part in 10^12 of the smaller magnitude. If either price is 0 the
// right side is 0, so 0 matches nothing but an exact 0.
bool samePrice(double a, double b)
{
    return std::fabs(a - b) * 1e12 <= std::min(std::fabs(a), std::fabs(b));
}

// Snaps to the nearest multiple of the tick: with tick 0.25, 100.30 / 0.25 = 401.2 rounds to 401
// and gives 100.25. A missing instrument, a zero tick or a NaN price returns the price unchanged,
// which also keeps the division away from zero.
double tickRound(double price, const SymbolInfoItem *sym)
{
    const double tick = sym ? sym->md : 0;
    if (tick == 0 || std::isnan(price))
        return price;
    return std::round(price / tick) * tick;
}

// Expects the number as a JSON string. A missing key, or a value stored as a JSON number, turns
// into an empty string and reads as 0.
double numberOf(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString().toDouble();
}

} // namespace

// The sign of lots carries the direction: quote 98, average 100, -3 lots and factor 10 give (98 -
// 100) * -3 * 10 = 60, a gain on a falling price.
double TradingViewer::openResult(double quote, double avgPrice, int lots, const SymbolInfoItem *sym)
{
    // Exchange 12 carries the point value as its size coefficient; elsewhere the size
    // coefficient is 1 and the point value is the instrument's.
    const double factor = sym && sym->idExch == kPointValueExchange ? TradeTexts::sizeCoeff(sym)
                                                                   : (sym ? sym->ls : 1.0);
    return (quote - avgPrice) * lots * factor;
}

// ---- Requests ----

void TradingViewer::sendDeals(const QDateTime &from, const QDateTime &to)
{
    TnMessage m;
    m.setType(TnMessage::ocaAlienTradesReq);
    QJsonObject o;
    o.insert(QStringLiteral("sid"), symbolId);
    o.insert(QStringLiteral("aid"), accId);
    o.insert(QStringLiteral("df"), from.toString(kMomentFormat));
    o.insert(QStringLiteral("dt"), to.toString(kMomentFormat));
    m.addString(TnMessage::ocfText, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    dealsReqId = hub->sendRequest(&m);
    dealsSent = now();
}

// Invalid times leave the period out of the request. The poll flag picks which id and send time
// are recorded, so slot_UserDataRep can tell a poll from a history request and each expires by its
// own clock.
void TradingViewer::sendResults(const QDateTime &from, const QDateTime &to, bool poll)
{
    TnMessage m;
    m.setType(TnMessage::ocaAccSymbolTradeResReq);
    QJsonObject o;
    o.insert(QStringLiteral("sid"), symbolId);
    o.insert(QStringLiteral("aid"), accId);
    if (from.isValid() && to.isValid()) {
        o.insert(QStringLiteral("df"), from.toString(kMomentFormat));
        o.insert(QStringLiteral("dt"), to.toString(kMomentFormat));
    }
    m.addString(TnMessage::ocfText, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    const int id = hub->sendRequest(&m);
    if (poll) {
        pollReqId = id;
        pollSent = now();
    } else {
        resultsReqId = id;
        resultsSent = now();
    }
}

void TradingViewer::reqHistory()
{
    // Emptied before the guard, so deals of the previous selection do not stay listed when nothing
    // can be requested.
    deals.clear();
    if (!symbol || symbolId == 0 || accId == 0 || !hub)
        return;
    if (live && isSelf && hub->trading) {
        QList<DealItem> known;
        hub->trading->requestSessionTrades(accId, symbolId, symbol, &known);
        if (!known.isEmpty()) {
            const QDate today = symbolDate();
            for (DealItem &d : known) {
                d.price = tickRound(d.price, symbol);
                d.chartX = -1;
                DealItem::updateText(d, symbol, today);
            }
            deals.resetDeals(known);
        }
        repaint = dealsDirty = true;
    }
    const QDate today = symbolDate();
    QDateTime resFrom, resTo;
    // A single past day of own trading goes through a chart data request. It is handed
    // &dealsReqId, so it is tracked like a deals request and needs dealsSent stamped as well.
    if (isSelf && chartStart == chartEnd && chartEnd < today) {
        hub->requestChartData(symbol, symbolId, chartStart, 6, accId, 0, 0, &dealsReqId,
                              shortName, objName);
        dealsSent = now();
        barsDirty = true;
        TnData::sessionBounds(chartStart, symbol, resFrom, resTo);
    } else if (isSelf && chartStart >= today) {
        // Today's deals come from the trading engine.
    } else {
        QDateTime from, unused, to;
        TnData::sessionBounds(chartStart, symbol, from, unused);
        const QDate lastDay = !isSelf && live ? toDate : chartEnd;
        TnData::sessionBounds(lastDay, symbol, unused, to);
        historyDeals = true;
        sendDeals(from, to);
        resFrom = from;
        resTo = to;
        // Deals run to the end of lastDay, but when that reaches today the results period stops at
        // the end of an earlier trading session.
        if (lastDay >= today)
            TnData::sessionBounds(TnData::prevTradingDay(today.addDays(-1), symbol), symbol,
                                  unused, resTo);
    }
    // A chart that starts today has no closed period to ask about. For another trader the request
    // then goes out without dates; for own trading it is skipped and the position comes from the
    // engine.
    if (!isSelf || chartStart < today) {
        if (chartStart < today)
            sendResults(resFrom, resTo, false);
        else
            sendResults(QDateTime(), QDateTime(), false);
    }
    if (live) {
        if (isSelf) {
            onUpdateAccPos(accId, symbolId, TnTrading::Changed);
        } else {
            pollOn = true;
            // Counting from now puts the first poll a full kPollSeconds after the request just
            // sent.
            lastPoll = now().toSecsSinceEpoch();
        }
    }
}

// ---- Replies ----

void TradingViewer::slot_UserDataRep(int reqId, QString text, int, int)
{
    // Idle ids are 0, so a reply numbered 0 would otherwise match a request that is not pending.
    if (reqId == 0)
        return;
    if (reqId == dealsReqId) {
        dealsReqId = 0;
        if (loadDealList(text)) {
            repaint = dealsDirty = true;
            if (historyDeals) {
                barsDirty = true;
                historyDeals = false;
            }
        }
        BusyCheckStop();
        return;
    }
    const bool results = reqId == resultsReqId;
    const bool poll = reqId == pollReqId;
    if (!results && !poll)
        return;
    readResults(text, poll);
    if (results) {
        resultsReqId = 0;
        barsDirty = true;
        BusyCheckStop();
    } else {
        pollReqId = 0;
    }
}

// Takes over figures from a reply that is an array with exactly one object; other text is logged
// and leaves the old figures standing. A poll does not touch the closed result. Balance, fee and
// position are read here just for another trader's live view, since own ones arrive through
// onUpdateAccPos.
void TradingViewer::readResults(const QString &text, bool poll)
{
    QJsonArray arr;
    if (!plot || !TnUtils::JsonToArray(text.toUtf8(), &arr) || arr.size() != 1
        || !arr.at(0).isObject()) {
        qCWarning(lcViewer) << "Results reply of" << accId << "not read";
        return;
    }
    const QJsonObject o = arr.at(0).toObject();
    if (!poll && o.contains(QLatin1String("close_pl")))
        plot->closedPL = numberOf(o, "close_pl");
    if (!isSelf && live) {
        const double balance = numberOf(o, "balance");
        const double fee = numberOf(o, "fee");
        bool ok = false;
        int lots = o.value(QLatin1String("curr_lots")).toString().toInt(&ok, 10);
        if (!ok)
            lots = 0;
        if (lots != 0) {
            if (o.contains(QLatin1String("curr_price"))) {
                plot->positionPrice = numberOf(o, "curr_price");
                bool linkReady = false;
                std::unique_ptr<TradeInfo> last(hub->getLastTrade(symbolId, &linkReady, false));
                if (last)
                    plot->openPL = openResult(last->price, plot->positionPrice, lots, symbol);
            } else {
                plot->openPL = 0;
            }
        } else {
            plot->openPL = 0;
        }
        // A changed balance, fee or lot count in a poll points to new deals, so they are fetched
        // from the last listed deal on. The comparison must come before the plot's fields are
        // overwritten below.
        if (poll
            && (!samePrice(balance, plot->balance) || !samePrice(fee, plot->fee)
                || lots != plot->positionLots)) {
            QDateTime from, to;
            TnData::sessionBounds(symbolDate(), symbol, from, to);
            if (deals.count() > 0 && deals.list().last().date > from)
                from = deals.list().last().date;
            if (dealsReqId == 0)
                sendDeals(from, to);
        }
        // Every bar's colour runs back from the current position.
        if (lots != plot->positionLots)
            barsDirty = true;
        plot->balance = balance;
        plot->fee = fee;
        plot->positionLots = lots;
    }
    repaint = true;
}

// ---- Own deals and position ----

bool TradingViewer::mergeDeal(DealItem &listed, const DealItem &deal, const SymbolInfoItem *sym)
{
    // Deals join when they share a nonzero order id, or have the same side and price, and
    // barBeginTime puts both in the same bar.
    const bool candidate = (listed.orderId != 0 && listed.orderId == deal.orderId)
            || (listed.side == deal.side && samePrice(listed.price, deal.price));
    if (!candidate
        || TnData::barBeginTime(listed.date, 60, sym) != TnData::barBeginTime(deal.date, 60, sym))
        return false;
    const int size = listed.size + deal.size;
    // Size-weighted average, snapped to the tick: 2 at 100 and 1 at 100.25 give 300.25 / 3 =
    // 100.083, so 100 with tick 0.25. It needs the old listed.size, which is replaced just after.
    if (size > 0)
        listed.price = tickRound((listed.size * listed.price + deal.size * deal.price) / size, sym);
    listed.size = size;
    listed.count += deal.count;
    return true;
}

void TradingViewer::onNewDeal(int is_new, const DealItem &pDeal)
{
    if (!applied || !live || pDeal.symId != symbolId || pDeal.accId != accId || !symbol)
        return;
    const QDate today = symbolDate();
    repaint = true;
    DealItem deal = pDeal;
    deal.price = tickRound(deal.price, symbol);
    deal.chartX = -1;
    const int at = DealModel::indexOfDeal(deals.list(), deal.date, deal.id);
    if (at >= 0) {
        DealItem &listed = deals.dealAt(at);
        // An incoming deal does not carry the side worked out by walkDealSigns, so the listed one
        // is kept when the row is replaced.
        deal.posSide = listed.posSide;
        listed = deal;
        DealItem::updateText(listed, symbol, today);
        deals.updateRow(at);
        return;
    }
    if (is_new) {
        if (deals.count() > 0) {
            const int last = deals.count() - 1;
            DealItem &newest = deals.dealAt(last);
            if (mergeDeal(newest, deal, symbol)) {
                DealItem::updateText(newest, symbol, today);
                deals.updateRow(last);
                return;
            }
        }
        dealsDirty = true;
    } else {
        dealsDirty = barsDirty = true;
    }
    DealItem::updateText(deal, symbol, today);
    deals.insertDeal(deal);
}

void TradingViewer::onUpdateAccPos(int acc_id, int ticker_id, TnTrading::UpdateKind)
{
    if (!applied || !live || !plot || ticker_id != symbolId || acc_id != accId || !hub)
        return;
    // If no position matches, this default item is what reaches the plot, replacing the figures of
    // a position that has gone.
    TradePosItem pos;
    if (hub->trading) {
        for (const TradePosItem &p : std::as_const(hub->trading->positions)) {
            if (p.accId == accId && p.symId == symbolId) {
                pos = p;
                break;
            }
        }
    }
    // Both walks start from positionLots, so a new size puts the colours out of date. The test has
    // to precede the assignment below.
    if (pos.size != plot->positionLots)
        dealsDirty = barsDirty = true;
    plot->balance = pos.tradeBalance;
    plot->fee = pos.feeBroker;
    plot->positionLots = pos.size;
    plot->positionPrice = pos.avgPrice;
    plot->openPL = pos.openPL;
    repaint = true;
}

// ---- Five-second bookkeeping ----

void TradingViewer::walkDealSigns(QList<DealItem> &list, int position, const QDate &today,
                                  const SymbolInfoItem *sym)
{
    // Each deal gets the sign of the position right after it; undoing the deal gives the position
    // after the next older one. With position -2 and deals buy 1, sell 3, the sell gets -1,
    // running becomes 1, the buy gets +1 and running ends at 0.
    qint64 running = position;
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        DealItem &d = list[i];
        if (d.sideText.isEmpty())
            DealItem::updateText(d, sym, today);
        // Stops at the first deal from an earlier day that already has a side. Today's deals are
        // worked out again on each walk.
        if (d.posSide != 0 && d.date.date() < today)
            break;
        d.posSide = signOf(running);
        running -= signedSize(d);
    }
}

// Gives each bar the sign of the earliest nonzero position it saw, counting the one it opened
// with. If a buy 1 and a sell 1 fall in one bar and the position is 0, undoing the sell gives 1
// and undoing the buy gives 0, so the bar keeps +1. One cursor serves all bars, so both lists must
// be in time order.
void TradingViewer::walkBarSigns(QList<TradingDataItem> &bars, const QList<DealItem> &list,
                                 int position)
{
    qint64 running = position;
    qsizetype cursor = list.size() - 1;
    for (qsizetype b = bars.size() - 1; b >= 0; --b) {
        TradingDataItem &bar = bars[b];
        qint64 candidate = running;
        // A deal dated exactly at the bar's start belongs to that bar, and deals after the last
        // bar's start count to the last bar.
        while (cursor >= 0 && !(list.at(cursor).date < bar.time)) {
            running -= signedSize(list.at(cursor));
            if (running != 0)
                candidate = running;
            --cursor;
        }
        bar.positionSide = signOf(candidate);
    }
}

void TradingViewer::expireRequests()
{
    const int limit = hub ? hub->requestTimeoutSec : 60;
    const QDateTime t = now();
    bool dropped = false;
    const auto expire = [&](int &id, const QDateTime &sent, const char *what) {
        if (id == 0 || !sent.isValid() || sent.secsTo(t) < limit)
            return;
        qCWarning(lcViewer) << "No" << what << "reply for request" << id << "within" << limit
                            << "s; dropped";
        hub->cancelRequest(id);
        id = 0;
        dropped = true;
    };
    expire(dealsReqId, dealsSent, "deals");
    expire(resultsReqId, resultsSent, "results");
    expire(pollReqId, pollSent, "poll");
    // The busy state ends here just when something was dropped and no chart, deals, results or
    // settings reply is awaited; a pending poll does not hold it.
    if (dropped && chartReqId == 0 && dealsReqId == 0 && resultsReqId == 0
        && pendingRequests.isEmpty()) {
        historyDeals = false;
        data.loading = 0;
        barsDirty = true;
        StopBusy();
    }
}

void TradingViewer::slot_5secTimer()
{
    if (!qmlWin || !applied || !plot)
        return;
    // Runs before the pending check, so a request that gets no reply cannot hold up the colouring
    // for ever.
    expireRequests();
    if (dealsReqId != 0 || resultsReqId != 0 || pollReqId != 0)
        return;
    if (dealsDirty) {
        dealsDirty = false;
        QList<DealItem> list = deals.list();
        walkDealSigns(list, plot->positionLots, symbolDate(), symbol);
        deals.resetDeals(list);
        repaint = true;
    }
    // While a chart request is pending barsDirty stays set, so the walk runs later on the bars
    // that have arrived by then.
    if (chartReqId == 0 && barsDirty) {
        barsDirty = false;
        walkBarSigns(data.bars, deals.list(), plot->positionLots);
        repaint = true;
    }
    if (pollOn && now().toSecsSinceEpoch() - lastPoll >= kPollSeconds) {
        lastPoll = now().toSecsSinceEpoch();
        sendResults(QDateTime(), QDateTime(), true);
    }
}
