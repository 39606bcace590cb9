// Engine core of TnTrading: account links and checks, pacing, money and name upkeep,
// session trades and the order words.
#include "trading/tntrading.h"

#include "tradingmodels/accountitem.h"
#include "stream/dombook.h"
#include "trading/orderlog.h"
#include "trading/orderwords.h"
#include "market/symbolinfoitem.h"
#include "settings/tnbaseprop.h"
#include "hub/tndata.h"
#include "tnmessage.h"
#include "market/tnsymbolitem.h"
#include "trading/tradeconnitem.h"
#include "stream/tradestream.h"
#include "trading/tradetexts.h"

#include <QLoggingCategory>

#include <cmath>
#include <limits>

// Holds the shared groundwork of the trading engine: finding a usable link for an account,
// limiting the order rate, keeping profit and names current and turning orders into text.
// Accounts, prices and windows are reached through hooks, most of which are tested before use
// because they may be unset. A new trade updates the positions first, then the account totals,
// then the position table. Names are copied into orders, positions and table rows, so a rename has
// to visit all three. The order word methods mostly pass their arguments on to OrderWords.
Q_DECLARE_LOGGING_CATEGORY(lcTrading)

void TnTrading::showInfo(const QString &windowName, const QString &caption, const QString &text,
                         int autoClose)
{
    // Callers without a page pass an empty window name, which makes their messages silent.
    if (windowName.isEmpty() || !hooks.window)
        return;
    if (QObject *win = hooks.window(windowName))
        emit sig_InfoDialog(win, caption, text, autoClose);
}

QDateTime TnTrading::exchangeNow(const SymbolInfoItem *symbol) const
{
    // The offset is how far the local clock runs ahead of the server: with 2000 ms, two seconds
    // are taken off.
    const qint64 offset = hooks.serverTimeOffsetMs ? hooks.serverTimeOffsetMs() : 0;
    QDateTime t = now().addMSecs(-offset);
    // utcOffset is in minutes, so -300 moves the time back by 18000 seconds. The time value itself
    // is shifted and its time zone setting stays as it was, so the result should be compared only
    // with times on the same exchange clock.
    if (symbol)
        t = t.addSecs(qint64(symbol->utcOffset) * 60);
    return t;
}

// Returns true when an order may be sent now and then records its time. A refused attempt leaves
// lastOrderTime alone, so repeated tries do not prolong the wait.
bool TnTrading::checkOrderRate(QObject *window, bool counted)
{
    const QDateTime t = now();
    qint64 gap = lastOrderTime.msecsTo(t);
    // A clock set back must not hold every order until it catches up again.
    if (gap < 0)
        gap = std::numeric_limits<qint64>::max();
    if (counted) {
        // A counted order needs 300 ms since the last accepted order of either kind, an uncounted
        // one only 150 ms.
        if (gap < 300)
            return false;
        // The count belongs to the minute of the last counted order: an uncounted order
        // in between must not carry it into the next minute.
        const QDateTime a = t.toUTC(), b = lastCountedOrderTime.toUTC();
        // Minutes are compared in UTC, so the local hour that repeats when summer time ends is not
        // mistaken for the same one.
        const bool sameMinute = a.date() == b.date() && a.time().hour() == b.time().hour()
                                && a.time().minute() == b.time().minute();
        if (sameMinute) {
            // The limit follows the calendar minute: after 60 counted orders within 10:15 the next
            // is refused at 10:15:50, while one at 10:16:00 starts again at 1.
            if (minuteOrderCount >= 60) {
                emit sig_InfoDialog(window, tr("FATAL"),
                                    tr("Order send Fail. Limit is 60 orders per minute."), 5);
                return false;
            }
            ++minuteOrderCount;
        } else {
            minuteOrderCount = 1;
        }
        lastCountedOrderTime = t;
    } else if (gap < 150) {
        return false;
    }
    lastOrderTime = t;
    return true;
}

// True means the account must not trade and the user has been told. An unknown account gives
// false; getAccConnection is the one that reports it.
bool TnTrading::checkDataOnlyAcc(int accountId, const QString &windowName)
{
    const AccountItem *acc = hooks.account ? hooks.account(accountId) : nullptr;
    if (!acc || acc->idType != 38)
        return false;
    showInfo(windowName, tr("WARNING"), tr("Trading is not available. Market data account only."));
    return true;
}

// A returned link has passed every check here and is authenticated; otherwise the result is null.
// With showMessages false the failure is silent, which suits background requests.
TradeConnItem *TnTrading::getAccConnection(int accountId, bool showMessages,
                                           const QString &windowName)
{
    const auto fatal = [&](const QString &text) {
        if (showMessages)
            showInfo(windowName, tr("FATAL"), text);
    };
    const AccountItem *acc = hooks.account ? hooks.account(accountId) : nullptr;
    if (!acc) {
        fatal(tr("Account not found"));
        return nullptr;
    }
    // The exchange connection matters only when all three flags are 0; other accounts need just
    // the client link checked below.
    if (acc->isDemo == 0 && acc->isProp == 0 && acc->realAcc == 0) {
        const ExchConnState conn = hooks.exchConn ? hooks.exchConn(acc->idExchConn) : ExchConnState();
        bool found = conn.found;
        // An offline connection is reported with its code and then handled like a missing one.
        if (found && !conn.online) {
            fatal(conn.code + QLatin1Char(' ') + tr("Offline"));
            found = false;
        }
        if (!found) {
            fatal(tr("Connection not found(ex)"));
            return nullptr;
        }
    }
    TradeConnItem *link = findLink(acc->idClientConn);
    if (!link) {
        fatal(tr("Connection not found(cc)"));
        return nullptr;
    }
    if (!link->authenticated) {
        fatal(tr("Server Connection Offline"));
        return nullptr;
    }
    return link;
}

// Recomputes the totals from all positions of the account instead of adding differences, so it can
// be called at any time. Each amount is weighted with the currCoeff of its position.
void TnTrading::calcAccOpenPL(int accountId)
{
    double p = 0, b = 0;
    for (const TradePosItem &pos : std::as_const(positions)) {
        if (pos.accId != accountId)
            continue;
        p += pos.currCoeff * pos.openPL;
        b += pos.currCoeff * pos.tradeBalance;
    }
    AccountItem *acc = hooks.account ? hooks.account(accountId) : nullptr;
    if (!acc)
        return;
    acc->openPL = p;
    acc->openPL2 = b;
    // With open profit 50, cash 1000, trade balance 200 and a broker fee of 5 the balance is 1245.
    // An account without an entry in accountMoney gets a default one from value(), and nothing is
    // inserted.
    acc->balance = p + acc->cash + b - accountMoney.value(accountId).feeBroker;
    if (hooks.accountChanged)
        hooks.accountChanged(accountId);
    emit updateAccState(accountId);
}

void TnTrading::requestAccPositions(int accountId)
{
    const AccountItem *acc = hooks.account ? hooks.account(accountId) : nullptr;
    if (acc && acc->idType == 38)
        return;
    TradeConnItem *link = getAccConnection(accountId, false, QString());
    if (!link)
        return;
    TnMessage m;
    m.setType(TnMessage::odaReqData);
    m.addString(TnMessage::odfReqType, QStringLiteral("pos"));
    link->SendData(&m);
    // The request names no account, so the clearing goes by the link's id as well.
    clearLinkPositions(link->id);
}

// The first call for an account and instrument asks the gateway and leaves a mark; it adds nothing
// to out. Later calls find the mark and serve the trades from deals without a new request.
void TnTrading::requestSessionTrades(int accountId, int instrument, const SymbolInfoItem *symbol,
                                     QList<DealItem> *out)
{
    const AccountItem *acc = hooks.account ? hooks.account(accountId) : nullptr;
    if (acc && acc->idType == 38)
        return;
    const QDateTime exch = exchangeNow(symbol);
    const QDate day = TnData::sessionDay(exch, symbol).date();
    QDateTime begin, end;
    TnData::sessionBounds(day, symbol, begin, end);
    for (SessionTradesMark &mark : sessionMarks) {
        if (mark.account != accountId || mark.instrument != instrument)
            continue;
        // A new session day moves the mark on and drops this instrument's trades from before the
        // session began.
        if (mark.sessionDay < day) {
            mark.sessionDay = day;
            // Going backwards keeps the indexes still to be visited valid. dealLinks runs parallel
            // to deals, so both lose the same index.
            for (qsizetype i = deals.size() - 1; i >= 0; --i) {
                const DealItem &d = deals.at(i);
                if (d.accId == accountId && d.symId == instrument && d.date < begin) {
                    deals.removeAt(i);
                    dealLinks.removeAt(i);
                }
            }
        }
        if (out) {
            for (const DealItem &d : std::as_const(deals)) {
                if (d.accId == accountId && d.symId == instrument)
                    out->append(d);
            }
        }
        return;
    }
    TradeConnItem *link = getAccConnection(accountId, false, QString());
    if (!link)
        return;
    // The mark is set only once a link is found, so a call made while offline can be repeated
    // later.
    sessionMarks.append(SessionTradesMark {accountId, link->id, instrument, day});
    TnMessage m;
    m.setType(TnMessage::odaReqData);
    m.addInt(TnMessage::odfIdAcc, accountId);
    m.addInt(TnMessage::odfIdInstr, instrument);
    // The session is on the instrument's clock, the gateway's trade times in UTC.
    const qint64 toUtc = -qint64(symbol ? symbol->utcOffset : 0) * 60;
    // With utcOffset -300 toUtc is +18000 seconds, which turns a session start at 17:00 into 22:00
    // UTC.
    m.addDateTime(TnMessage::odfDate, begin.addSecs(toUtc));
    m.addDateTime(TnMessage::odfExpDate, end.addSecs(toUtc));
    m.addString(TnMessage::odfReqType, QStringLiteral("trade2"));
    link->SendData(&m);
}

void TnTrading::fillSlaveAccounts()
{
    QList<IdNameItem> rows;
    if (hooks.accounts) {
        for (const AccountItem *acc : hooks.accounts()) {
            if (acc && acc->depRights == -1)
                rows.append(IdNameItem {acc->id, acc->displayName});
        }
    }
    // Without the accounts hook the rows are empty, and setting them clears the list.
    slaveAccounts.setRows(rows);
}

// The index holds only until orders is changed, so look it up again after a call that may add or
// remove orders. -1 means not found.
int TnTrading::orderIndex(qint64 orderId) const
{
    for (qsizetype i = 0; i < orders.size(); ++i) {
        if (orders.at(i).id == orderId)
            return int(i);
    }
    return -1;
}

int TnTrading::positionIndex(int accountId, int instrument) const
{
    for (qsizetype i = 0; i < positions.size(); ++i) {
        if (positions.at(i).accId == accountId && positions.at(i).symId == instrument)
            return int(i);
    }
    return -1;
}

// An instrument stays subscribed while any account has an open position or an order in it. A
// position of size 0 does not count.
void TnTrading::unsubscribeIfUnused(int instrument)
{
    for (const TradePosItem &p : std::as_const(positions)) {
        if (p.symId == instrument && p.size != 0)
            return;
    }
    for (const TradeOrderItem &o : std::as_const(orders)) {
        if (o.symId == instrument)
            return;
    }
    if (hooks.unsubscribe)
        hooks.unsubscribe(instrument);
}

void TnTrading::on_NewTrade(const TradeInfo &trade)
{
    if (trade.hidden != 0)
        return;
    double longPrice = trade.price, shortPrice = trade.price;
    // With the setting "ba" and both quotes present, a long position is valued at the bid and a
    // short one at the ask, the prices at which they could be closed. Otherwise both use the trade
    // price.
    if (!std::isnan(trade.bid) && !std::isnan(trade.ask) && appSettings
        && appSettings->getString(QStringLiteral("CalcOpenPL")) == QLatin1String("ba")) {
        longPrice = trade.bid;
        shortPrice = trade.ask;
    }
    for (TradePosItem &p : positions) {
        if (p.symId != trade.id || p.size == 0 || !p.symbol || std::isnan(p.avgPrice))
            continue;
        // A trade at an unchanged price ends here, which spares the totals, signals and table
        // updates below.
        if (!std::isnan(p.lastPrice) && OrderWords::fuzzyEqual(p.lastPrice, trade.price))
            continue;
        p.lastPrice = trade.price;
        const double v = p.size > 0 ? longPrice : shortPrice;
        // The sign of size covers both directions. With avgPrice 99 and ls 50, a size of 2 at bid
        // 99.75 gives 75, and a size of -2 at ask 100.25 gives -125.
        p.openPL = (v - p.avgPrice) * p.size * p.symbol->ls;
        // openPL must be stored before this call, which sums it from positions. Handlers run while
        // p still refers into that list, so they must not add or remove positions.
        calcAccOpenPL(p.accId);
        emit updateAccPos(p.accId, p.symId, Changed);
        // The table keeps its own copy of each position, so the new profit has to be written there
        // too.
        for (qsizetype r = 0; r < posModel.items.size(); ++r) {
            AccPosItem &row = posModel.items[r];
            if (row.accId == p.accId && row.symId == p.symId) {
                row.openPL = p.openPL;
                posModel.updateRow(int(r));
                break;
            }
        }
    }
    for (TradeOrderItem &o : orders) {
        if (o.symId == trade.id)
            o.lastPrice = trade.price;
    }
}

// Matching goes by symBaseId, so one update reaches every instrument that shares the base. The
// displayed name is built again from each item's own symId.
void TnTrading::on_SymbolInfoUpdated(int pSymbolId)
{
    for (TradeOrderItem &o : orders) {
        if (o.symBaseId != pSymbolId)
            continue;
        if (o.symbol)
            o.symName = o.symbol->getName(o.symId, false);
        emit updateOrder(o.id, o.accId, o.symId, Changed, o.type);
    }
    for (TradePosItem &p : positions) {
        if (p.symBaseId != pSymbolId)
            continue;
        if (p.symbol)
            p.symName = p.symbol->getName(p.symId, false);
        emit updateAccPos(p.accId, p.symId, Changed);
    }
    // Every row of that base instrument gets its new name.
    for (qsizetype r = 0; r < posModel.items.size(); ++r) {
        AccPosItem &row = posModel.items[r];
        if (row.symBaseId == pSymbolId && row.symbol) {
            row.symName = row.symbol->getName(row.symId, false);
            posModel.updateRow(int(r));
        }
    }
}

// Items that already carry the name are skipped, so a repeated call sends no signals.
void TnTrading::accountNameChanged(int accountId)
{
    const AccountItem *acc = hooks.account ? hooks.account(accountId) : nullptr;
    if (!acc)
        return;
    const QString name = acc->displayName;
    for (TradeOrderItem &o : orders) {
        if (o.accId != accountId || o.accName == name)
            continue;
        o.accName = name;
        emit updateOrder(o.id, o.accId, o.symId, Changed, o.type);
    }
    for (TradePosItem &p : positions) {
        if (p.accId != accountId || p.accName == name)
            continue;
        p.accName = name;
        emit updateAccPos(p.accId, p.symId, Changed);
    }
    for (qsizetype r = 0; r < posModel.items.size(); ++r) {
        AccPosItem &row = posModel.items[r];
        if (row.accId == accountId && row.accName != name) {
            row.accName = name;
            posModel.updateRow(int(r));
        }
    }
}

// ---- order words ----

QString TnTrading::SideToStr(int side) { return OrderWords::sideToStr(side); }
QString TnTrading::PosSideToStr(int size) { return OrderWords::posSideToStr(size); }
QString TnTrading::OrderTypeToStr(int type) { return OrderWords::orderTypeToStr(type); }
QString TnTrading::TifToStr(int tif) { return OrderWords::tifToStr(tif); }

// Unit 3 is an amount of money and unit 2 a percentage in hundredths, so 150 stands for 1.5%. Any
// other unit is shown as a plain whole number.
QString TnTrading::bracketValueText(int value, int unit, const SymbolInfoItem *symbol)
{
    if (unit == 3) {
        const TnData *hub = TnData::instance();
        // Without a hub the amount is still formatted, but with nothing taken from the symbol.
        return hub ? hub->cashToStr(symbol, false, value)
                   : TnData::moneyToStr(0, QString(), false, value);
    }
    if (unit == 2)
        return TnData::doubleToStr(value / 100.0) + QLatin1Char('%');
    return TnData::intToStr(value);
}

// Builds the text used in the order log. A stop of 20 and 30, a target of 40 and cancel_out 3 in
// plain units give "S/L 20/30; T/P 40; C/A S/L+T/P". Second and third values appear only when the
// first one of their group is set.
QString TnTrading::bracketText(const OrderParam &p, const SymbolInfoItem *symbol)
{
    if (p.state == 0 || (p.stop_loss < 1 && p.take_profit < 1 && p.tralling_stop < 1))
        return QStringLiteral("OFF");
    const auto v = [&](int value) { return bracketValueText(value, p.unit, symbol); };
    QString s;
    if (p.stop_loss > 0) {
        s += QStringLiteral("S/L ") + v(p.stop_loss);
        if (p.stop_loss2 > 0)
            s += QLatin1Char('/') + v(p.stop_loss2);
        s += QStringLiteral("; ");
    }
    if (p.take_profit > 0) {
        s += QStringLiteral("T/P ") + v(p.take_profit);
        if (p.take_profit2 > 0)
            s += QLatin1Char('/') + v(p.take_profit2);
        if (p.take_profit3 > 0)
            s += QLatin1Char('/') + v(p.take_profit3);
        s += QStringLiteral("; ");
    }
    if (p.tralling_stop > 0) {
        s += QStringLiteral("T/S ") + v(p.tralling_stop);
        // The state field decides here, not the value, so a target of 0 is shown when it is
        // switched on.
        if (p.tr_stop_target_state > 0)
            s += QLatin1Char('/') + v(p.tr_stop_target);
        s += QStringLiteral("; ");
    }
    if (p.cancel_out > 0) {
        s += QStringLiteral("C/A ");
        s += p.cancel_out == 1 ? QStringLiteral("S/L")
                               : p.cancel_out == 2 ? QStringLiteral("T/P") : QStringLiteral("S/L+T/P");
    }
    // Each part ends in "; ", so without a C/A part the text would end in a separator: "S/L 20; "
    // becomes "S/L 20".
    s = s.trimmed();
    if (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    return s;
}

QString TnTrading::getRealOrderSize(int vol, double pSizeCoeff) const
{
    return OrderWords::realOrderSize(vol, pSizeCoeff);
}

QString TnTrading::getRealOrderSizeAbs(int size, double coeff)
{
    return OrderWords::realOrderSizeAbs(size, coeff);
}

QString TnTrading::getRealOrderSizeBySymbol(int size, const SymbolInfoItem *symbol)
{
    return OrderWords::realOrderSizeBySymbol(size, symbol);
}

int TnTrading::OrderTypeByPrice(int side, double price, double reference)
{
    return OrderWords::orderTypeByPrice(side, price, reference);
}

int TnTrading::orderTypeForMove(int side, int currentType, int instrument, bool &output,
                                const QString &comment, double newPrice, double tickSize) const
{
    TradeInfo last;
    bool online = false;
    const bool has = hooks.lastTrade && hooks.lastTrade(instrument, last, online);
    // output tells whether a live price exists. It is passed on with last.price, which must not be
    // relied on when output is false.
    output = has && online;
    return OrderWords::orderTypeForMove(side, currentType, output, last.price, comment, newPrice,
                                        tickSize);
}

// The return value says whether trade was filled, and online whether its source is up. For the
// replay account online is true even when there is no trade yet.
bool TnTrading::lastTradeFor(int account, int instrument, TradeInfo &trade, bool &online) const
{
    if (account == 1) {
        // The replay's clock and prices: its link is always up.
        online = true;
        return hooks.replayLastTrade && hooks.replayLastTrade(instrument, trade);
    }
    return hooks.lastTrade && hooks.lastTrade(instrument, trade, online);
}

// Returns the size resting at that price: bids for side -1, asks for any other side. 0 can mean an
// empty level as well as no stream, no book or a tick size of 0.
qint64 TnTrading::getQueueSize(int instrument, int side, double price, double tickSize) const
{
    if (tickSize == 0 || !stream)
        return 0;
    QDateTime domTime;
    const DoMBook *book = stream->getDoMLevel(instrument, domTime, tickSize);
    if (!book)
        return 0;
    if (side == -1) {
        const int i = book->indexOfBid(price);
        return i >= 0 ? book->bids.at(i).size : 0;
    }
    const int i = book->indexOfAsk(price);
    return i >= 0 ? book->asks.at(i).size : 0;
}

void TnTrading::addSizeHist(int size)
{
    TnData *hub = TnData::instance();
    OrderWords::addSizeHist(sizeHist, size, hub ? hub->intToStrCached(size) : TnData::intToStr(size));
}

// Weighs the targets by their share in percent and divides by the equally weighted stop. Targets
// 40 and 80 with a size2 of 50 give 60; against a stop of 20 the ratio is 3. The text is empty
// unless both a first target and a first stop are set.
QString TnTrading::getBracketRatio() const
{
    const OrderParam &p = bracketRatioParams.param;
    if (p.take_profit < 1 || p.stop_loss < 1)
        return QString();
    // A target that is off gets share 0, which removes its term from the sum and leaves its part
    // with the first target.
    const int s2 = p.take_profit2 > 0 && p.take_profit_size2 > 0 ? p.take_profit_size2 : 0;
    const int s3 = p.take_profit3 > 0 && p.take_profit_size3 >= 0 ? p.take_profit_size3 : 0;
    const double r = p.take_profit * (100 - s2 - s3) / 100.0 + p.take_profit2 * s2 / 100.0
                     + p.take_profit3 * s3 / 100.0;
    double k = p.stop_loss;
    // Stops of 20 and 30 with a size2 of 50 weigh 25, so a reward of 60 gives 2.4.
    if (p.stop_loss2 > 0 && p.stop_loss_size2 > 0)
        k = p.stop_loss * (100 - p.stop_loss_size2) / 100.0 + p.stop_loss2 * p.stop_loss_size2 / 100.0;
    const double ratio = r / k;
    if (std::isnan(ratio))
        return TnData::doubleToStr(ratio);
    // Scaling by 100 around the rounding leaves two decimals: 1.3333 becomes 133 and then 1.33.
    return TnData::doubleToStr(fuzzyRoundWide(ratio * 100) / 100.0);
}

void TnTrading::writeOrderLog(const QString &text)
{
    // An empty path means the default log; both branches stamp the line with the engine's own
    // clock.
    if (orderLogPath.isEmpty())
        OrderLog::write(text, now());
    else
        OrderLog::writeTo(orderLogPath, text, now());
}

void TnTrading::updateSymbolFeeNames()
{
    const TnData *hub = TnData::instance();
    if (!hub)
        return;
    QList<SymbolFeeItem> &rows = symbolFee.rows;
    for (int i = 0; i < rows.size(); ++i) {
        SymbolFeeItem &row = rows[i];
        // Only rows without a name are looked up. One whose symbol is not known yet stays empty
        // and is tried again on the next call.
        if (!row.name.isEmpty())
            continue;
        if (const TnSymbolItem *item = hub->getSymbolItem(row.id)) {
            row.name = QStringLiteral("%1 (%2)").arg(item->symbol, item->exchName);
            symbolFee.rowChanged(i, {Qt::DisplayRole});
        }
    }
}
