// The replay engine as the exchange of the replay account: working orders filled against
// the played ticks, positions, fills and round trips, fees, blocked margin, brackets,
// trailing stops and the minute expiry.
#include "replay/marketreplay.h"

#include "tradingmodels/dealitem.h"
#include "tradingmodels/feesymbolmodel.h"
#include "trading/orderwords.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "trading/tntrading.h"

#include <QLocale>
#include <QLoggingCategory>

#include <cmath>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcReplay)

namespace {

constexpr int kAccountId = 1;
constexpr int kMarket = 1;
constexpr int kStop = 2;
constexpr int kLimit = 3;
constexpr int kTradeOut = 7;
constexpr int kDay = 1;
constexpr int kGtc = 2;
constexpr int kTrailingKind = 30;
constexpr int kFutureSecType = 3;
constexpr int kPointValueExchange = 12;
// Stands for "no price": marginOf falls back to the last price on it, processOrders reads it as
// "not filled", and a flat position has it as its average.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Kinds 21 to 23 are the flags that placeBrackets puts on the three targets of one fill.
bool isTakeProfitKind(int kind)
{
    return kind >= 21 && kind <= 23;
}

// Kind 30, the trailing stop, counts as a stop too, so it is resized along with the fixed stops 31
// and 32 and keeps addBrackets from placing another stop.
bool isStopKind(int kind)
{
    return kind >= 30 && kind <= 32;
}

// Anything but 1 counts as a sell, so the result is a usable sign even for a side that was never
// set.
int sideSign(int side)
{
    return side == 1 ? 1 : -1;
}

int signOf(int v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// Prices here come from tick rounding and division, so equality goes through this tolerant
// comparison and not through ==.
bool same(double a, double b)
{
    return OrderWords::fuzzyEqual(a, b);
}

double pointValue(const SymbolInfoItem *sym)
{
    return sym ? sym->ls : 1.0;
}

// Rounds to the nearest multiple of the tick: 100.13 with a tick of 0.25 gives 401 ticks, so
// 100.25. A zero tick or a NaN price comes back unchanged, which also avoids the division by zero.
double roundToTick(double price, const SymbolInfoItem *sym)
{
    const double tick = sym ? sym->md : 0;
    if (tick == 0 || std::isnan(price))
        return price;
    return std::round(price / tick) * tick;
}

// A bracket level a away from base; d 1 below, -1 above.
double bracketPrice(double base, int a, int d, int unit, int q, const SymbolInfoItem *sym)
{
    double p;
    if (unit == 3) {
        const double pv = pointValue(sym);
        // The level is an amount of money for the whole quantity: 100 with a point value of 50 and
        // 2 lots is 1 point from base. With a zero point value or quantity the level falls on base
        // itself.
        p = pv == 0 || q == 0 ? base : base - d * (double(a) / pv / double(q));
    } else if (unit == 2) {
        // The level is in hundredths of a percent: 50 on a base of 2000 is 10 points.
        p = base - d * base * double(a) / 10000.0;
    } else {
        // The level is a number of ticks: 8 ticks of 0.25 are 2 points. Without a symbol the
        // distance is zero.
        p = base - d * (sym ? sym->md : 0) * double(a);
    }
    return roundToTick(p, sym);
}

QString timeText(const QDateTime &t)
{
    return t.toString(QLocale::system().dateFormat(QLocale::ShortFormat)
                      + QStringLiteral(" hh:mm:ss"));
}

} // namespace

// Null without a hub, which is why each caller tests the result before it emits a signal.
TnTrading *MarketReplay::trading() const
{
    return hub ? hub->trading : nullptr;
}

// ---- Account ----

double MarketReplay::currencyRate(int currencyId, QString *name, int *format) const
{
    // Both out parameters are optional; they are written on either path, so a caller never reads a
    // leftover value.
    if (hub) {
        const auto it = hub->currencyHash.constFind(currencyId);
        if (it != hub->currencyHash.constEnd()) {
            if (name)
                *name = it->name;
            if (format)
                *format = it->format;
            return it->coeff;
        }
    }
    // An unknown currency yields rate 1 and an empty name, and reset() takes the empty name as "no
    // account currency".
    if (name)
        name->clear();
    if (format)
        *format = 0;
    return 1.0;
}

double MarketReplay::currencyFactor(const SymbolInfoItem *sym) const
{
    QString name;
    const double rate = currencyRate(sym ? sym->cid : 0, &name, nullptr);
    if (name == accCurrencyName || accCurrencyRate == 0)
        return 1.0;
    return rate / accCurrencyRate;
}

// The lists are emptied first and the signals go out last, so a listener that reads the account on
// a signal already finds the new state, with the start balance and no orders.
void MarketReplay::reset()
{
    // The windows that show them hear of the dropped orders and positions, as from a gateway.
    const QList<TradeOrderItem> droppedOrders = std::exchange(orders, {});
    const QList<TradePosItem> droppedPositions = std::exchange(accPositions, {});
    changedPositions.clear();
    links.clear();
    // These are numbers of rows in tradeTable, so the two have to be cleared together; a number
    // left over would point at a row that is gone.
    openFills.clear();
    bookTime = QDateTime();
    positions.reset({});
    posTable.reset();
    tradeTable.reset();

    acc = AccountItem();
    acc.id = kAccountId;
    acc.isDemo = 1;
    acc.idType = 4;
    acc.accType = QStringLiteral("TEST");
    acc.name = QStringLiteral("Replay");
    acc.displayName = acc.name;
    int format = 0;
    accCurrencyRate = currencyRate(prop.accCurrId, &accCurrencyName, &format);
    if (accCurrencyName.isEmpty())
        accCurrencyRate = 1.0;
    acc.currFrm = format;
    acc.currName = accCurrencyName;
    acc.convCoeff = accCurrencyRate;
    acc.startBal = prop.accSize;
    acc.cash = prop.accSize;
    acc.balance = prop.accSize;
    available = prop.accSize;
    blocked = 0;
    fees = 0;
    closedTotal = 0;
    openTotal = 0;
    if (TnTrading *t = trading()) {
        for (const TradeOrderItem &o : droppedOrders)
            emit t->updateOrder(o.id, kAccountId, o.symId, TnTrading::Deleted, o.type);
        for (const TradePosItem &p : droppedPositions)
            emit t->updateAccPos(kAccountId, p.symId, TnTrading::Deleted);
        emit t->updateAccState(kAccountId);
    }
}

// Works from accPositions, where flat positions stay listed because their tradeBalance holds the
// closed result. Dropping a flat entry would take its profit out of the balance.
void MarketReplay::refreshTotals()
{
    double closed = 0, open = 0;
    for (const TradePosItem &p : std::as_const(accPositions)) {
        closed += p.currCoeff * p.tradeBalance;
        open += p.currCoeff * p.openPL;
    }
    closedTotal = closed;
    openTotal = open;
    acc.openPL = open;
    acc.openPL2 = closed;
    // Cash itself is not changed by fills. With cash 10000, closed 200, open -50 and fees 4 the
    // balance is 10146, and 1000 blocked leaves 9146 available.
    acc.balance = open + acc.cash + closed - fees;
    available = acc.balance - blocked;
}

// Null until the first fill in the symbol, but a closed position is still found with size 0, so
// callers test the size as well. The pointer holds only until the list next grows.
const TradePosItem *MarketReplay::accPosition(int symbolId) const
{
    for (const TradePosItem &p : accPositions) {
        if (p.symId == symbolId)
            return &p;
    }
    return nullptr;
}

TradePosItem *MarketReplay::findPosition(int symbolId)
{
    return const_cast<TradePosItem *>(accPosition(symbolId));
}

QString MarketReplay::moneyText(const SymbolInfoItem *sym, double value) const
{
    // NaN means there is no amount to show, so the text stays empty.
    if (std::isnan(value))
        return QString();
    return hub ? hub->cashToStr(sym, false, value) : TnData::moneyToStr(2, QString(), false, value);
}

// ---- Margin ----

double MarketReplay::marginOf(const ReplaySymbolItem &row, double lots, double price) const
{
    const SymbolInfoItem *sym = row.symbol;
    double perLot;
    // A non-zero value here is charged per lot whatever the price. Otherwise the full value of the
    // lot is charged: a price of 50 with a point value of 10 makes 500 per lot, 1000 for two lots.
    if (sym && sym->im != 0) {
        perLot = sym->im;
    } else {
        // NaN asks for the last price. Before the first price of the symbol there is nothing to
        // multiply, and the margin is 0.
        const double p = std::isnan(price) ? row.lastPrice : price;
        if (std::isnan(p))
            return 0;
        perLot = p * pointValue(sym);
    }
    return perLot * lots * currencyFactor(sym);
}

bool MarketReplay::marginCheck(const ReplaySymbolItem &row, double price, int size, int side,
                               int type) const
{
    if (size == 0)
        return true;
    const double perLot = marginOf(row, 1, price);
    // Open profit is left out on purpose of the sum: new lots are covered by cash and closed
    // results less fees, not by gains that are still open.
    double funds = acc.cash + closedTotal - fees;
    const TradePosItem *pos = accPosition(row.symbolId);
    const int p = pos ? pos->size : 0;
    if (type == kMarket || type == kLimit) {
        // Market and limit orders have to fit beside what working orders and positions already
        // block.
        funds -= blocked;
        if (funds >= size * perLot)
            return true;
        // The order goes against the position, so the margin of the position is released and only
        // what remains afterwards must be covered. Long 3 and selling 5 leaves short 2: funds plus
        // the margin of 3 lots must reach the margin of 2. An exact close passes whatever the
        // funds.
        if (p != 0 && signOf(p) != sideSign(side)) {
            const int after = p + sideSign(side) * size;
            if (after == 0)
                return true;
            return funds + marginOf(row, std::abs(p), pos->avgPrice) >= std::abs(after) * perLot;
        }
        return false;
    }
    // Other types are measured without the blocked margin, and pass at once if the position has at
    // least as many lots as the order. Stops go through this test again in processOrders when
    // their level is reached.
    return funds >= size * perLot || std::abs(p) >= size;
}

// Sums, for each symbol, the larger of the buy and the sell margin, then adds the margin of the
// open positions. Buys worth 200 against sells worth 300 block 300. Returns whether the total
// moved, so that callers can hand it to blockedChanged.
bool MarketReplay::recalcBlocked()
{
    double total = 0;
    for (const ReplaySymbolItem &row : std::as_const(symList.items)) {
        int buySize = 0, sellSize = 0;
        double buyMargin = 0, sellMargin = 0;
        for (const TradeOrderItem &o : std::as_const(orders)) {
            if (o.symId != row.symbolId)
                continue;
            if (o.side == 1) {
                buySize += o.size;
                buyMargin += marginOf(row, o.size, o.price);
            } else {
                sellSize += o.size;
                sellMargin += marginOf(row, o.size, o.price);
            }
        }
        const TradePosItem *pos = accPosition(row.symbolId);
        const int p = pos ? pos->size : 0;
        // Orders that only close the position block nothing beyond it.
        if (p >= 1 && sellSize > 0) {
            // The first p lots close the position and the next p rebuild it on the other side,
            // which the margin of the position already covers. Long 2 with sells of 5 leaves 1 lot
            // to block; sells of 4 or fewer leave none.
            const int n = sellSize - 2 * p;
            sellMargin = 2 * p <= sellSize && n != 0 ? marginOf(row, n, kNaN) : 0;
        } else if (p < 0 && buySize > 0) {
            // The same for a short, where p is negative: short 2 with buys of 5 gives 5 - 4 = 1
            // lot. The excess belongs to no single order, so it is priced at the last price.
            const int n = buySize + 2 * p;
            buyMargin = -2 * p <= buySize && n != 0 ? marginOf(row, n, kNaN) : 0;
        }
        total += std::max(buyMargin, sellMargin);
    }
    for (const TradePosItem &pos : std::as_const(accPositions)) {
        if (pos.size == 0)
            continue;
        if (const ReplaySymbolItem *row = findRow(pos.symId))
            total += marginOf(*row, std::abs(pos.size), pos.avgPrice);
    }
    // Rounded to hundredths before the comparison, so that noise in the sum does not pass for a
    // change.
    total = std::round(total * 100) / 100;
    const bool changed = !same(total, blocked);
    blocked = total;
    // Uses the balance of the last refreshTotals, so after a fill refreshTotals has to run as
    // well.
    available = acc.balance - blocked;
    return changed;
}

// Meant to wrap recalcBlocked(): listeners are told about the account only if the blocked total
// really moved.
void MarketReplay::blockedChanged(bool changed)
{
    if (!changed)
        return;
    if (TnTrading *t = trading())
        emit t->updateAccState(kAccountId);
}

// ---- Orders ----

void MarketReplay::rejectOrder(const TradeAction &a, const QString &reason)
{
    qCInfo(lcReplay).noquote() << QStringLiteral("Replay order refused: %1").arg(reason);
    // The refusal is logged in any case; the dialog needs the window that sent the order, and
    // without it the method ends here.
    QObject *view = hub ? hub->winQmlByObjName(a.windowName) : nullptr;
    if (!view)
        return;
    QString text = tr("Fail") + QLatin1Char(' ') + a.title + QLatin1Char('\n') + reason;
    if (!a.summary.isEmpty())
        text += QLatin1Char('\n') + a.summary;
    const int autoClose = view->property("tradingAutoCloseFail").toBool() ? 3 : 0;
    hub->infoDialogShow(view, text, tr("FATAL"), tr("Close"), autoClose, int(Qt::WindowModal),
                        false, false);
}

// Takes the order by value and completes it with the account, texts, time and id before it joins
// the list. It does not recalculate the blocked margin, which is left to the caller, so several
// orders can be added with one recalculation.
void MarketReplay::addOrder(TradeOrderItem o)
{
    const SymbolInfoItem *sym = o.symbol;
    o.accId = kAccountId;
    o.symBaseId = sym ? sym->id : 0;
    o.symbolText = sym ? sym->symbol : QString();
    o.symName = sym ? sym->getName(o.symId, false) : QString();
    // The order date is in the symbol's local time; the offset is in minutes, so 120 adds 7200
    // seconds.
    o.date = bookNow().addSecs(qint64(sym ? sym->utcOffset : 0) * 60);
    o.accName = acc.displayName;
    o.sideText = TnTrading::SideToStr(o.side);
    o.typeText = TnTrading::OrderTypeToStr(o.type);
    o.tifText = TnTrading::TifToStr(o.tif);
    o.rest = o.size;
    // Orders and trades draw from one counter, so an order id never equals a trade number.
    o.id = ++idCounter;
    // A day order expires at the end of its session. A trade-out order keeps the time its sender
    // gave, and expireOrders reads the same field for both.
    if (o.tif == kDay && o.type != kTradeOut)
        o.tradeOutTime = TnData::sessionEnd(TnData::sessionDay(o.date, sym), sym);
    // Appending can move the list, so a reference into orders must not be used after this call.
    orders.append(o);
    if (TnTrading *t = trading())
        emit t->updateOrder(o.id, kAccountId, o.symId, TnTrading::Added, o.type);
}

// Each removal goes through here, for fills, cancels and expiry alike, so the deletion signal and
// the state of the trailing stop's parent cannot be missed. The margin is left to the caller.
void MarketReplay::removeOrderAt(qsizetype index)
{
    const TradeOrderItem o = orders.takeAt(index);
    // The parent fill is marked -1, so trailingStops does not put up another stop for it after
    // this one was filled or cancelled. Only addBrackets sets it back to 0.
    if (o.flag == kTrailingKind && o.cmdOrderId != 0) {
        // The parent is most often open; a fill the trailing stop itself closed is not.
        qsizetype row = -1;
        for (qsizetype number : std::as_const(openFills)) {
            if (tradeTable.items.at(fillRow(number)).orderId == o.cmdOrderId)
                row = fillRow(number);
        }
        for (qsizetype r = 0; row < 0 && r < tradeTable.items.size(); ++r) {
            if (tradeTable.items.at(r).orderId == o.cmdOrderId)
                row = r;
        }
        if (row >= 0)
            tradeTable.items[row].trailingId = -1;
    }
    if (TnTrading *t = trading())
        emit t->updateOrder(o.id, kAccountId, o.symId, TnTrading::Deleted, o.type);
}

// Returns -1 for an id that is no longer working, which is a normal case for an order filled or
// removed in the meantime.
int MarketReplay::findOrder(qint64 orderId) const
{
    for (qsizetype i = orders.size() - 1; i >= 0; --i) {
        if (orders.at(i).id == orderId)
            return int(i);
    }
    return -1;
}

void MarketReplay::sendOrder(const TradeAction &a)
{
    if (!started)
        return;
    const ReplaySymbolItem *row = findRow(a.instrument);
    if (!row)
        return;
    // A trade-out order needs no size: when it is due it closes whatever position there is, so a
    // size of 0 is accepted for it alone.
    if (a.size < 1 && a.type != kTradeOut) {
        rejectOrder(a, tr("Wrong size."));
        return;
    }
    if (!marginCheck(*row, a.price, a.size, a.side, a.type)) {
        rejectOrder(a, tr("Insufficient margin."));
        return;
    }
    TradeOrderItem o;
    o.symId = a.instrument;
    o.price = a.price;
    o.alertPrice = a.alertPrice;
    o.type = a.type;
    o.side = a.side;
    o.size = qMax(a.size, 0);
    o.tif = a.tif;
    o.tradeOutTime = a.tifTime;
    o.brackets = a.brackets;
    o.symbol = row->symbol;
    addOrder(o);
    // The order is not filled here; it waits for the next tick of its symbol in processOrders. The
    // result is ignored because the account signal follows in any case.
    recalcBlocked();
    if (TnTrading *t = trading())
        emit t->updateAccState(kAccountId);
}

void MarketReplay::moveOrder(const TradeAction &a)
{
    if (!started)
        return;
    const int idx = findOrder(a.orderId);
    if (idx < 0)
        return;
    TradeOrderItem &o = orders[idx];
    // Kept from before the change, because the signal carries the type under which listeners knew
    // the order.
    const int oldType = o.type;
    // Only the second price of a two-step order moves here, so its type and its current level
    // stay.
    if (a.kind == MoveAlert) {
        o.alertPrice = a.price;
    } else {
        o.price = a.price;
        const ReplaySymbolItem *row = findRow(o.symId);
        // A level dragged across the last price can turn a stop into a limit or the reverse. Types
        // 5 and 6 are the two-step counterparts, so the answer is mapped back to that pair.
        // Without a last price the type stays.
        const bool retype = o.type == kStop || o.type == kLimit || o.type == 5 || o.type == 6;
        if (retype && row && !std::isnan(row->lastPrice)) {
            const int t = TnTrading::OrderTypeByPrice(o.side, o.price, row->lastPrice);
            o.type = oldType == 5 || oldType == 6 ? (t == kStop ? 5 : 6) : t;
            o.typeText = TnTrading::OrderTypeToStr(o.type);
        }
    }
    if (TnTrading *t = trading())
        emit t->updateOrder(o.id, kAccountId, o.symId, TnTrading::Changed, oldType);
    // A moved order blocks the margin of its new price.
    blockedChanged(recalcBlocked());
}

void MarketReplay::cancelOrder(const TradeAction &a)
{
    if (!started)
        return;
    const int idx = findOrder(a.orderId);
    if (idx < 0)
        return;
    removeOrderAt(idx);
    blockedChanged(recalcBlocked());
}

// Removes the orders of one symbol and leaves its position open. Walking from the end keeps the
// indexes still to be visited valid.
void MarketReplay::cancelAll(const TradeAction &a)
{
    if (!started)
        return;
    bool removed = false;
    for (qsizetype i = orders.size() - 1; i >= 0; --i) {
        if (orders.at(i).symId == a.instrument) {
            removeOrderAt(i);
            removed = true;
        }
    }
    if (removed)
        blockedChanged(recalcBlocked());
}

// Closes with a market order of the opposite side for the full size: a position of -3 gives a buy
// of 3. The size must not be 0, and the fill comes with the next tick of the symbol.
void MarketReplay::closePosition(const TradePosItem &pos)
{
    const ReplaySymbolItem *row = findRow(pos.symId);
    TradeOrderItem o;
    o.symId = pos.symId;
    o.type = kMarket;
    o.side = pos.size > 0 ? -1 : 1;
    o.size = std::abs(pos.size);
    o.tif = kDay;
    // Exempts the order from expiry, since it is a day order that may be created at the very end
    // of its session and must still wait for a tick.
    o.closing = true;
    o.symbol = row ? row->symbol : pos.symbol;
    addOrder(o);
}

// Working orders go first, so that no bracket can close the lots that the market order is about to
// close. An earlier closing order is removed as well, so a repeated call does not close twice.
// Returns whether there was anything to do.
bool MarketReplay::tradeOutSymbol(int symbolId)
{
    bool done = false;
    for (qsizetype i = orders.size() - 1; i >= 0; --i) {
        if (orders.at(i).symId == symbolId) {
            removeOrderAt(i);
            done = true;
        }
    }
    if (const TradePosItem *pos = accPosition(symbolId); pos && pos->size != 0) {
        closePosition(*pos);
        done = true;
    }
    if (done)
        blockedChanged(recalcBlocked());
    return done;
}

void MarketReplay::tradeOut(const TradeAction &a)
{
    if (!started)
        return;
    tradeOutSymbol(a.instrument);
}

void MarketReplay::tradeOutAll()
{
    if (!started)
        return;
    bool done = !orders.isEmpty();
    while (!orders.isEmpty())
        removeOrderAt(orders.size() - 1);
    // The loop walks a copy, so changes to the positions while the closing orders are announced do
    // not disturb it.
    const QList<TradePosItem> open = accPositions;
    for (const TradePosItem &pos : open) {
        if (pos.size != 0) {
            closePosition(pos);
            done = true;
        }
    }
    if (done)
        blockedChanged(recalcBlocked());
}

// ---- Brackets ----

QList<int> MarketReplay::takeProfitSizes(int q, const OrderParam &p)
{
    // With no second or third level the first target takes the whole quantity.
    if (p.take_profit2 < 1 && p.take_profit3 < 1)
        return {q, 0, 0};
    const int s2 = p.take_profit2 < 1 ? 0 : p.take_profit_size2;
    const int s3 = p.take_profit3 < 1 ? 0 : p.take_profit_size3;
    // The shares are percentages and the first target gets what the others leave. For 5 lots with
    // 30 and 20 percent, a is 3 (from 2.5), b is 2 (from 1.5) and c is 1; after 3 and 2 nothing is
    // left, so the result is 3, 2, 0.
    const int a = int(std::round(double(100 - s2 - s3) * q / 100.0));
    const int b = int(std::round(double(s2) * q / 100.0));
    const int c = int(std::round(double(s3) * q / 100.0));
    // The first target gets at least one lot, so a single lot is never split away to nothing.
    const int q1 = std::max(a, 1);
    const int rest = q - q1;
    if (rest <= 0)
        return {q, 0, 0};
    const int q2 = std::max(std::min(b, rest), 0);
    // Each share is cut to what is left, so that the targets never exceed the fill.
    const int q3 = b <= 0 || c <= 0 ? std::max(std::min(c, rest - q2), 0) : rest - q2;
    return {q1, q2, q3};
}

// Splits the quantity over one or two stops that together cover all of it. For 5 lots and 30
// percent, a is 4 (from 3.5), so the result is 4 and 1. The rounded b only decides whether there
// is a second stop.
QList<int> MarketReplay::stopLossSizes(int q, const OrderParam &p)
{
    if (p.stop_loss2 < 1)
        return {q, 0};
    const int s = p.stop_loss_size2;
    const int a = int(std::round(double(100 - s) * q / 100.0));
    const int b = int(std::round(double(s) * q / 100.0));
    const int q1 = std::max(a, 1);
    if (q1 >= q || b < 1)
        return {q, 0};
    return {q1, q - q1};
}

void MarketReplay::placeBrackets(qsizetype tradeRow, const OrderParam &p)
{
    if (p.take_profit < 1 && p.stop_loss < 1)
        return;
    const AccTradeRecord fill = tradeTable.items.at(tradeRow);
    // Brackets cover what the fill left open, not what was traded: a sell of 5 against a long of 3
    // gets brackets for 2 lots. With nothing open every size is 0 and nothing is placed.
    const int q = fill.openQty();
    const ReplaySymbolItem *row = findRow(fill.contractId);
    const SymbolInfoItem *sym = row ? row->symbol : nullptr;
    const QString fillPrice = TnData::priceToStr(sym, fill.price, 0);
    const auto place = [&](int kind, int type, int size, int level, const QString &comment,
                           int ca, int direction) {
        if (size <= 0)
            return;
        TradeOrderItem o;
        o.symId = fill.contractId;
        o.symbol = sym;
        // Ties the bracket to the order that opened the fill; resizeBrackets, addBrackets and
        // trailingStops find the siblings through this id.
        o.cmdOrderId = fill.orderId;
        o.tif = kGtc;
        o.side = -fill.side;
        o.flag = kind;
        o.type = type;
        o.size = size;
        o.brackets = OrderParam();
        // In a bracket this is a plain 0 or 1, unlike in the parent, where 1 means the stops, 2
        // the targets and 3 both. processOrders tests for 1 together with cmdOrderId.
        o.brackets.cancel_out = ca;
        o.comment = comment;
        // A money level is divided by the whole open quantity q, not by the size of this one leg.
        o.price = bracketPrice(fill.price, level, direction, p.unit, q, sym);
        addOrder(o);
    };
    if (p.take_profit > 0) {
        const bool ca = p.cancel_out == 2 || p.cancel_out == 3;
        const QString comment = QStringLiteral("T/P=") + fillPrice
                                + (ca ? QStringLiteral(" C/A") : QString());
        const QList<int> sizes = takeProfitSizes(q, p);
        // Targets lie on the winning side: a long has side 1, so d is -1 and the price is above
        // the fill. The stops below get fill.side and land on the other side.
        const int d = -fill.side;
        place(21, kLimit, sizes.at(0), p.take_profit, comment, ca, d);
        place(22, kLimit, sizes.at(1), p.take_profit2, comment, ca, d);
        place(23, kLimit, sizes.at(2), p.take_profit3, comment, ca, d);
    }
    if (p.stop_loss > 0) {
        const bool ca = p.cancel_out == 1 || p.cancel_out == 3;
        const QString comment = QStringLiteral("S/L=") + fillPrice
                                + (ca ? QStringLiteral(" C/A") : QString());
        const QList<int> sizes = stopLossSizes(q, p);
        place(31, kStop, sizes.at(0), p.stop_loss, comment, ca, fill.side);
        place(32, kStop, sizes.at(1), p.stop_loss2, comment, ca, fill.side);
    }
    recalcBlocked();
    if (TnTrading *t = trading())
        emit t->updateAccState(kAccountId);
}

// Walks the open fills of the position from the oldest on and gives each its own brackets at its
// own price, until the lots of the position are covered.
void MarketReplay::addBrackets(int symbolId, const OrderParam &p)
{
    const TradePosItem *pos = accPosition(symbolId);
    if (!pos || pos->size == 0)
        return;
    const int posSide = pos->size > 0 ? 1 : -1;
    int remaining = std::abs(pos->size);
    const QList<qsizetype> open = openFills;
    for (qsizetype i = 0; i < open.size() && remaining > 0; ++i) {
        const qsizetype r = fillRow(open.at(i));
        AccTradeRecord &fill = tradeTable.items[r];
        if (fill.contractId != symbolId || fill.side != posSide || fill.openQty() <= 0)
            continue;
        bool takeProfit = p.take_profit > 0;
        bool stop = p.stop_loss > 0;
        bool trailing = p.tralling_stop > 0;
        // A fill keeps the brackets it has: an existing target rules out new targets, an existing
        // stop new stops, and a working trailing stop a new trailing setup.
        for (const TradeOrderItem &o : std::as_const(orders)) {
            if (o.cmdOrderId != fill.orderId)
                continue;
            if (isTakeProfitKind(o.flag))
                takeProfit = false;
            if (isStopKind(o.flag))
                stop = false;
            if (o.flag == kTrailingKind)
                trailing = false;
        }
        if (trailing) {
            // Zero arms the trailing stop. The fill needs the parameters too, because
            // trailingStops reads its distances from the fill and not from any order.
            fill.trailingId = 0;
            fill.brackets = p;
        }
        const int lots = fill.openQty();
        if (takeProfit || stop) {
            // The kinds that already exist are zeroed in a copy, as placeBrackets places whatever
            // has a positive level.
            OrderParam q = p;
            if (!takeProfit)
                q.take_profit = 0;
            if (!stop)
                q.stop_loss = 0;
            placeBrackets(r, q);
        }
        remaining -= lots;
    }
}

// Puts up a trailing stop once a fill has earned its activation distance, then pulls it behind the
// price. Long from 100 with ticks of 0.25, activation 8 and start 2: at 102 the stop appears at
// 100.50, and at 103 it moves to 101.
void MarketReplay::trailingStops(const ReplaySymbolItem &row, double price)
{
    const SymbolInfoItem *sym = row.symbol;
    const QList<qsizetype> open = openFills;
    for (qsizetype i = open.size() - 1; i >= 0; --i) {
        const qsizetype r = fillRow(open.at(i));
        const AccTradeRecord &fill = tradeTable.items.at(r);
        const OrderParam &p = fill.brackets;
        // A trailingId of 0 means armed without an order, a positive value is the id of the
        // working stop, and -1 means finished.
        if (fill.contractId != row.symbolId || fill.trailingId == -1 || p.state != 1
            || p.tralling_stop <= 0 || fill.openQty() <= 0)
            continue;
        const int q = fill.openQty();
        const int d = -fill.side;
        const bool buy = fill.side == 1;
        const double activation = bracketPrice(fill.price, p.tralling_stop, d, p.unit, q, sym);
        if (!(same(price, activation) || (buy ? price > activation : price < activation)))
            continue;
        // With tr_stop_target_state 1 this is the furthest the stop may go: a long's stop is held
        // at or below it, a short's at or above it.
        const double target = bracketPrice(fill.price, p.tr_stop_target, d, p.unit, q, sym);
        const bool held = p.tr_stop_target_state == 1;
        if (fill.trailingId == 0) {
            const qint64 parent = fill.orderId;
            // The trailing stop replaces the fixed stops of this fill; if they stayed, two stops
            // would try to close the same lots.
            for (qsizetype i = orders.size() - 1; i >= 0; --i) {
                if (orders.at(i).cmdOrderId == parent && isStopKind(orders.at(i).flag))
                    removeOrderAt(i);
            }
            double s = bracketPrice(fill.price, p.tralling_stop_start, d, p.unit, q, sym);
            if (held && (buy ? s > target : s < target))
                s = target;
            const bool ca = p.cancel_out == 1 || p.cancel_out == 3;
            TradeOrderItem o;
            o.symId = fill.contractId;
            o.symbol = sym;
            o.cmdOrderId = parent;
            o.tif = kGtc;
            o.side = -fill.side;
            o.flag = kTrailingKind;
            o.type = kStop;
            o.size = q;
            o.price = s;
            o.brackets.cancel_out = ca;
            o.comment = QStringLiteral("T/S=") + TnData::priceToStr(sym, fill.price, 0)
                        + (ca ? QStringLiteral(" C/A") : QString());
            addOrder(o);
            // Has to follow the removals above, which may have set the field to -1. The id lets
            // later ticks find the stop, which first moves with the next tick.
            tradeTable.items[r].trailingId = orders.last().id;
            blockedChanged(recalcBlocked());
            continue;
        }
        const int idx = findOrder(fill.trailingId);
        if (idx < 0)
            continue;
        // The stop trails by the activation distance, so at the activation price itself the
        // candidate equals the fill price.
        double candidate = roundToTick(price - (activation - fill.price), sym);
        if (held && (buy ? candidate > target : candidate < target))
            candidate = target;
        TradeOrderItem &o = orders[idx];
        // The stop only tightens, up for a long and down for a short; a pullback leaves it where
        // it is.
        if (buy ? candidate > o.price && !same(candidate, o.price)
                : candidate < o.price && !same(candidate, o.price)) {
            o.price = candidate;
            if (TnTrading *t = trading())
                emit t->updateOrder(o.id, kAccountId, o.symId, TnTrading::Changed, o.type);
        }
    }
}

// Works off the links that fillOrder left, one per fill that lost lots. If a target closed lots,
// the other targets keep their sizes and the stops shrink to the rest; a filled stop does the
// reverse. Any other closing order resizes both groups.
void MarketReplay::resizeBrackets()
{
    for (const BracketLink &link : std::as_const(links)) {
        bool takeProfitMet = false, stopMet = false;
        for (qsizetype i = orders.size() - 1; i >= 0; --i) {
            TradeOrderItem &o = orders[i];
            if (o.cmdOrderId != link.parent)
                continue;
            int size = link.remaining;
            if (isTakeProfitKind(o.flag)) {
                if (isTakeProfitKind(link.closingKind))
                    continue;
                size = takeProfitMet ? 0 : link.remaining;
                takeProfitMet = true;
            } else if (isStopKind(o.flag)) {
                if (isStopKind(link.closingKind))
                    continue;
                // The first stop met, the newest, takes all remaining lots; further ones get size
                // 0 and are removed, so the stops together never exceed what is open.
                size = stopMet ? 0 : link.remaining;
                stopMet = true;
            }
            if (size < 1) {
                removeOrderAt(i);
            } else if (size != o.size) {
                o.size = size;
                o.rest = size;
                if (TnTrading *t = trading())
                    emit t->updateOrder(o.id, kAccountId, o.symId, TnTrading::Changed, o.type);
            }
        }
    }
}

// ---- Fills ----

int MarketReplay::touchDraw(QRandomGenerator64 &generator, int trades)
{
    // The draw runs from 0 to 3 * trades - 2, and a count below 1 is taken as 1. Each call uses up
    // one value of the generator, so an added call would shift the later draws of a seeded run.
    const quint64 span = quint64(3 * std::max(trades, 1) - 1);
    // One 32-bit value scaled by multiplication.
    return int((quint64(quint32(generator.generate())) * span) >> 32);
}

// Takes one tick through the book of one symbol: first the fills and resizing, then the brackets
// for what was filled, then the trailing stops. Brackets placed here are not in the list of ids
// and are first tried on the next tick.
void MarketReplay::processOrders(ReplaySymbolItem &row, const Tick1secItem &tick)
{
    const int symbolId = row.symbolId;
    const double price = tick.price;
    bool open = false;
    for (qsizetype number : std::as_const(openFills)) {
        AccTradeRecord &fill = tradeTable.items[fillRow(number)];
        if (fill.contractId != symbolId)
            continue;
        open = true;
        // Keeps the largest move against the fill, as a positive distance: a long from 100 that
        // saw 98 has 2. It becomes the drawdown of the round trip.
        const double d = fill.side == 1 ? fill.price - price : price - fill.price;
        if (d > fill.adverse)
            fill.adverse = d;
    }
    bool working = false;
    for (const TradeOrderItem &o : std::as_const(orders))
        working = working || o.symId == symbolId;
    if (!working && !open)
        return;

    // Tick times are local to the symbol, so the offset is taken off for the book time. addOrder
    // adds it again when it dates orders created during this tick.
    bookTime = tick.time.addSecs(-qint64(row.symbol ? row.symbol->utcOffset : 0) * 60);
    // Buys pay the ask and sells get the bid; a tick without that quote falls back to the traded
    // price.
    const double buyPrice = std::isnan(tick.ask) ? price : tick.ask;
    const double sellPrice = std::isnan(tick.bid) ? price : tick.bid;
    // Fills and bracket resizing remove orders anywhere in the list: walk a copy of the ids.
    QList<qint64> ids;
    for (qsizetype i = orders.size() - 1; i >= 0; --i) {
        if (orders.at(i).symId == symbolId)
            ids.append(orders.at(i).id);
    }
    QList<TradeOrderItem> filled;
    bool linked = false;
    for (const qint64 id : std::as_const(ids)) {
        // An earlier fill of this tick may have removed the order, for example as a sibling
        // bracket that is no longer needed.
        const int i = findOrder(id);
        if (i < 0)
            continue;
        TradeOrderItem &o = orders[i];
        const bool buy = o.side == 1;
        const double market = buy ? buyPrice : sellPrice;
        double at = kNaN;
        switch (o.type) {
        case kMarket:
            at = market;
            break;
        case kStop: {
            // Read before the flag is set, so a stop that is reached on one tick fills on the
            // next, at that tick's market price. A buy stop at 100 reached at 101 fills at 102.25
            // if that is the next ask, and it stays triggered if the price falls back.
            const bool before = o.triggered;
            const bool reached = same(price, o.price) || (buy ? price > o.price : price < o.price);
            if (reached) {
                // The funds may have changed since the order was sent. If they no longer suffice,
                // the stop is deleted and not filled.
                if (!marginCheck(row, o.price, o.size, o.side, kStop)) {
                    removeOrderAt(i);
                    continue;
                }
                o.triggered = true;
            }
            if (before)
                at = market;
            break;
        }
        case 5:
        case 6: {
            const bool beyond = o.type == 5 ? (buy ? price > o.price : price < o.price)
                                            : (buy ? price < o.price : price > o.price);
            if (same(price, o.price) || beyond) {
                const int oldType = o.type;
                // The first level is reached, so the order becomes a plain stop or limit at its
                // second price. It stays unfilled on this tick and is tried under its new type on
                // the next.
                o.price = o.alertPrice;
                o.type = TnTrading::OrderTypeByPrice(o.side, o.alertPrice, price);
                o.typeText = TnTrading::OrderTypeToStr(o.type);
                if (TnTrading *t = trading())
                    emit t->updateOrder(o.id, kAccountId, o.symId, TnTrading::Changed, oldType);
            }
            break;
        }
        case kLimit:
            // A limit that was traded through fills at its own price, not at the better one.
            if (buy ? price < o.price : price > o.price) {
                at = o.price;
            } else if (same(price, o.price)) {
                const int t = std::max(tick.trades, 1);
                // At the exact limit price the fill is a matter of chance, and more trades in the
                // tick make it likelier: the odds are (3t - 2) / (3t - 1), so 1 in 2 for one trade
                // and 28 in 29 for ten.
                if (touchDraw(random, t) <= 3 * t - 3)
                    at = o.price;
            }
            break;
        default:
            break;
        }
        if (std::isnan(at))
            continue;
        // Copied before fillOrder removes the order, since its brackets and its cancel flag are
        // needed after the loop.
        filled.append(o);
        fillOrder(i, at, tick.time);
        // The siblings shrink to what the fill left open before the next order of this
        // tick is tried, so that two brackets never both close one lot.
        linked = linked || !links.isEmpty();
        resizeBrackets();
        links.clear();
    }

    for (const TradeOrderItem &o : std::as_const(filled)) {
        if (o.brackets.state != 0) {
            // Only open fills are searched: an order that merely closed lots has no entry there
            // and so gets no brackets.
            for (qsizetype i = openFills.size() - 1; i >= 0; --i) {
                const qsizetype r = fillRow(openFills.at(i));
                if (tradeTable.items.at(r).orderId == o.id) {
                    placeBrackets(r, o.brackets);
                    break;
                }
            }
        }
        // A filled bracket with the cancel flag clears the symbol's orders that have no parent.
        // Brackets of other fills have one and stay.
        if (o.cmdOrderId != 0 && o.brackets.cancel_out == 1) {
            for (qsizetype i = orders.size() - 1; i >= 0; --i) {
                if (orders.at(i).symId == symbolId && orders.at(i).cmdOrderId == 0)
                    removeOrderAt(i);
            }
        }
    }
    if (linked || !filled.isEmpty()) {
        recalcBlocked();
        refreshTotals();
        if (TnTrading *t = trading())
            emit t->updateAccState(kAccountId);
    }
    // Runs after the fills, so it works with the lots that are still open after this tick.
    trailingStops(row, price);
    bookTime = QDateTime();
}

// Turns one order into a trade: fee, closing of opposite fills, trade row, position, then removal
// of the order. The index is used again for the removal at the end, so nothing in between may add
// or remove orders.
void MarketReplay::fillOrder(qsizetype index, double price, const QDateTime &time)
{
    const TradeOrderItem o = orders.at(index);
    const SymbolInfoItem *sym = o.symbol;
    const int side = sideSign(o.side);

    double fee = 0;
    if (TnTrading *t = trading()) {
        for (const SymbolFeeItem &f : std::as_const(t->symbolFee.rows)) {
            if (f.id != o.symBaseId)
                continue;
            // Type 1 is a fixed fee per lot, anything else a percentage of the price: 0.05 at a
            // price of 2000 is 1 per lot, so 3 for three lots.
            const double perLot = f.type == 1 ? f.fee : f.fee * price / 100.0;
            fee = perLot * o.size;
            if (sym && sym->idExch == kPointValueExchange)
                fee *= pointValue(sym);
            break;
        }
    }

    AccTradeRecord fill;
    fill.contractId = o.symId;
    fill.instrId = o.symBaseId;
    fill.symbol = o.symName;
    fill.time = time;
    fill.timeText = timeText(time);
    fill.side = o.side;
    fill.sideText = TnTrading::SideToStr(o.side);
    fill.price = price;
    fill.priceText = TnData::priceToStr(sym, price, 0);
    fill.lots = o.size;
    fill.sizeText = TnData::intToStr(o.size);
    fill.orderType = o.type;
    fill.orderTypeText = TnTrading::OrderTypeToStr(o.type);
    fill.fee = fee;
    fill.feeText = moneyText(sym, fee);
    fill.tradeNumber = ++idCounter;
    fill.tradeIdText = QString::number(fill.tradeNumber);
    fill.orderId = o.id;
    fill.orderIdText = QString::number(o.id);
    fill.comment = o.comment;
    fill.brackets = o.brackets;

    // The account total is in account currency, while the fill and the position keep the fee in
    // the symbol's currency.
    fees += fee * currencyFactor(sym);

    TradePosItem *pos = findPosition(o.symId);
    const int before = pos ? pos->size : 0;
    double result = 0;
    if (before != 0 && signOf(before) != side) {
        // No more can be closed than is open: a sell of 5 against a long of 3 closes 3, and the
        // other 2 stay open as a new short fill.
        int k = std::min(std::abs(before), o.size);
        fill.closedQty = k;
        const double pv = pointValue(sym);
        // Closes the oldest fills first. The index advances only when the entry stays in the list,
        // because removing one brings the next to the same place.
        for (qsizetype i = 0; i < openFills.size() && k > 0;) {
            AccTradeRecord &open = tradeTable.items[fillRow(openFills.at(i))];
            if (open.contractId != o.symId || open.side == o.side) {
                ++i;
                continue;
            }
            const int m = std::min(k, open.openQty());
            // The side is that of the closing order: a long from 100 sold at 103 gives (100 - 103)
            // * -1 = 3 points per lot.
            const double res = (open.price - price) * side * m * pv;
            open.closedQty += m;
            // Needs closedQty already raised, as it records what is left. The kind is passed on
            // only if this order is a bracket of this very fill; a bracket that closes lots of
            // another fill counts as 0 there.
            links.append({open.orderId, open.openQty(), o.cmdOrderId == open.orderId ? o.flag : 0});

            StatementPosItem trip;
            trip.contractId = o.symId;
            trip.instrId = o.symBaseId;
            trip.symbol = open.symbol;
            trip.lots = m;
            trip.sizeText = TnData::intToStr(m);
            trip.side = open.side;
            trip.sideText = open.sideText;
            trip.openPrice = open.price;
            trip.closePrice = price;
            trip.openPriceText = open.priceText;
            trip.closePriceText = fill.priceText;
            trip.pl = res;
            trip.plText = moneyText(sym, res);
            if (sym && sym->idSecType == kFutureSecType && sym->md != 0) {
                trip.pips = std::round((price - open.price) / sym->md) * open.side;
                trip.pipsText = TnData::intToStr(qint64(trip.pips));
            }
            // Each round trip bears its share of both fees: 1 lot out of an opening fill of 4 lots
            // with a fee of 4 carries 1, plus its part of the closing fee.
            trip.fee = (open.lots ? open.fee / open.lots * m : 0) + (o.size ? fee / o.size * m : 0);
            trip.feeText = moneyText(sym, trip.fee);
            trip.drawdown = open.adverse;
            trip.drawdownText = TnData::priceToStr(sym, open.adverse, 0);
            // A percentage of the opening price with two decimals: 1.5 against 120 gives 1.25.
            trip.drawdownPers = open.price != 0
                                        ? std::round(open.adverse * 100 / open.price * 100) / 100
                                        : 0;
            trip.drawdownPersText = QString::number(trip.drawdownPers, 'f', 2);
            trip.openTime = open.time;
            trip.openTimeText = open.timeText;
            trip.closeTime = time;
            trip.closeTimeText = fill.timeText;
            trip.openOrderId = open.tradeNumber;
            trip.closeOrderId = fill.tradeNumber;
            trip.openOrderText = open.tradeIdText;
            trip.closeOrderText = fill.tradeIdText;
            posTable.insertRow(0, trip);

            result += res;
            k -= m;
            if (open.openQty() <= 0)
                openFills.removeAt(i);
            else
                ++i;
        }
        fill.pl = result;
        fill.plText = moneyText(sym, result);
    }
    // New trades go in at row 0 and push the others down, so a fill is known by the table size
    // before its insertion, which never changes. fillRow turns this number into the current row.
    const qsizetype number = tradeTable.items.size();
    tradeTable.insertRow(0, fill);
    if (fill.openQty() > 0)
        openFills.append(number);
    if (TnTrading *t = trading()) {
        DealItem deal;
        makeDealItem(deal, fill, kAccountId);
        emit t->newDeal(1, deal);
    }

    const int after = before + side * o.size;
    // The average covers only lots still open. Lots of 2 at 100 and 1 at 103 average 101; after a
    // sale of 2 the oldest are gone and the average is 103.
    double average = kNaN;
    if (after != 0) {
        double sum = 0;
        int lots = 0;
        for (qsizetype n : std::as_const(openFills)) {
            const AccTradeRecord &t = tradeTable.items.at(fillRow(n));
            if (t.contractId == o.symId) {
                sum += t.price * t.openQty();
                lots += t.openQty();
            }
        }
        if (lots > 0)
            average = sum / lots;
    }
    if (!pos) {
        TradePosItem p;
        p.accId = kAccountId;
        p.accName = acc.displayName;
        p.accText = acc.displayName;
        p.symId = o.symId;
        p.symBaseId = o.symBaseId;
        p.symbolText = o.symbolText;
        p.symName = fill.symbol;
        p.symbol = sym;
        p.currCoeff = currencyFactor(sym);
        currencyRate(sym ? sym->cid : 0, &p.currName, &p.currFrm);
        accPositions.append(p);
        // Taken anew from the list, since pos was null until now. No further position may be
        // appended while it is in use.
        pos = &accPositions.last();
    }
    pos->tradeBalance += result;
    pos->size = after;
    pos->feeBroker += fee;
    pos->avgPrice = average;
    // markPositions skips flat positions, so an old open profit would otherwise stay in the
    // totals.
    if (after == 0)
        pos->openPL = 0;
    pos->sideText = OrderWords::posSideToStr(after);

    qsizetype modelRow = -1;
    for (qsizetype r = 0; r < positions.items.size(); ++r) {
        if (positions.items.at(r).symId == o.symId)
            modelRow = r;
    }
    // The displayed model holds only open positions, so a flat one is taken out of it while its
    // entry in accPositions remains.
    if (modelRow >= 0 && after != 0) {
        positions.items[modelRow] = *pos;
        positions.updateRow(int(modelRow));
    } else if (modelRow >= 0) {
        positions.removeRows(int(modelRow), 1);
    } else if (after != 0) {
        positions.addRow(*pos);
    }
    // Makes the next markPositions value the position again even if the price has not moved.
    changedPositions.insert(o.symId);
    removeOrderAt(index);
    recalcBlocked();
    // The next check of this step sees the account as it is after this fill.
    refreshTotals();
    if (TnTrading *t = trading())
        emit t->updateAccPos(kAccountId, o.symId, TnTrading::Changed);
}

// ---- Expiry, marking ----

void MarketReplay::expireUpTo(qint64 msecs)
{
    // Rounds down to the full minute, for times before the epoch too: 125000 gives 120000 and -1
    // gives -60000.
    const qint64 minute = msecs - ((msecs % 60000) + 60000) % 60000;
    // Each minute is handled once, and a time at or before the last one does nothing.
    if (minute <= expiryMinuteMs)
        return;
    expiryMinuteMs = minute;
    if (!orders.isEmpty())
        expireOrders(QDateTime::fromMSecsSinceEpoch(minute, Qt::UTC));
}

void MarketReplay::expireOrders(const QDateTime &boundary)
{
    // Orders created while this runs belong to the boundary and not to a tick; the time is cleared
    // again at the end.
    bookTime = boundary;
    QList<int> tradeOuts;
    bool removed = false;
    for (qsizetype i = orders.size() - 1; i >= 0; --i) {
        const TradeOrderItem &o = orders.at(i);
        if ((o.tif != kDay && o.type != kTradeOut) || o.closing)
            continue;
        const QDateTime now = boundary.addSecs(qint64(o.symbol ? o.symbol->utcOffset : 0) * 60);
        // Expiry is compared in the symbol's local time, and an order without a valid time is due
        // at once.
        if (o.tradeOutTime.isValid() && o.tradeOutTime > now)
            continue;
        // Only noted here, because tradeOutSymbol adds and removes orders and would upset the
        // indexes of this loop. The symbol is read before the removal, after which o is no longer
        // valid.
        if (o.type == kTradeOut && !tradeOuts.contains(o.symId))
            tradeOuts.append(o.symId);
        removeOrderAt(i);
        removed = true;
    }
    for (int symbolId : std::as_const(tradeOuts))
        tradeOutSymbol(symbolId);
    if (removed)
        blockedChanged(recalcBlocked());
    bookTime = QDateTime();
}

// Values the open positions at current quotes and reports only those that changed. The account is
// refreshed also when there were fills but no position changed in value.
void MarketReplay::markPositions()
{
    bool any = !changedPositions.isEmpty();
    for (qsizetype i = 0; i < accPositions.size(); ++i) {
        TradePosItem &p = accPositions[i];
        const ReplaySymbolItem *row = findRow(p.symId);
        if (p.size == 0 || !row || std::isnan(row->lastPrice) || std::isnan(p.avgPrice))
            continue;
        // A long closes at the bid, a short at the ask.
        const double quote = p.size > 0 ? row->lastBid : row->lastAsk;
        const double exit = std::isnan(quote) ? row->lastPrice : quote;
        // The signed size makes one formula serve both sides: short 2 from 50 with the ask at 48
        // gives (48 - 50) * -2 = 4, times the point value.
        const double openPL = (exit - p.avgPrice) * p.size * pointValue(p.symbol);
        // A quote that moved under an unchanged last price re-marks the position too.
        if (!std::isnan(p.lastPrice) && same(p.lastPrice, row->lastPrice) && same(p.openPL, openPL)
            && !changedPositions.contains(p.symId))
            continue;
        p.lastPrice = row->lastPrice;
        p.openPL = openPL;
        for (qsizetype r = 0; r < positions.items.size(); ++r) {
            if (positions.items.at(r).symId == p.symId) {
                positions.items[r].openPL = p.openPL;
                positions.updateRow(int(r));
            }
        }
        if (TnTrading *t = trading())
            emit t->updateAccPos(kAccountId, p.symId, TnTrading::Changed);
        any = true;
    }
    // Cleared only after the loop, which still consults it to decide which positions to value
    // again.
    changedPositions.clear();
    if (!any)
        return;
    refreshTotals();
    if (TnTrading *t = trading())
        emit t->updateAccState(kAccountId);
}
