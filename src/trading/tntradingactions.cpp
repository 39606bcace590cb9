// Order actions of TnTrading: the asking halves with their texts and questions, and the
// sending halves that build, send, record, mark and log.
#include "trading/tntrading.h"

#include "tradingmodels/accountitem.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "tnmessage.h"
#include "trading/tradeconnitem.h"
#include "trading/tradetexts.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcTrading)

namespace {

const QString DateTimeFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");

// Actions carry the window's name instead of a pointer, and hooks.window looks the window up when
// a question is to be shown. A null page gives an empty name.
QString pageName(const QObject *page)
{
    return page ? page->objectName() : QString();
}

QString shortDateTime(const QDateTime &t)
{
    return t.toString(TradeTexts::shortDateFormat() + QStringLiteral(" hh:mm"));
}

// "1 lot", "2 lots"; the log's form says "lots" whatever the size.
QString sizeWords(const QString &size, bool logForm)
{
    // The size is compared as text because it can arrive already converted for the instrument;
    // only exactly "1" takes the singular.
    return size + (!logForm && size == QLatin1String("1") ? QStringLiteral(" lot") : QStringLiteral(" lots"));
}

} // namespace

// Limits trade out, trade out all and cancel all together to one per 300 ms: after one of them,
// another is refused at 299 ms and accepted at 300 ms. A refused call does not move the stored
// time, so repeated clicks do not lengthen the wait.
bool TnTrading::massActionGap()
{
    const QDateTime t = now();
    const qint64 gap = lastMassActionTime.msecsTo(t);
    if (gap >= 0 && gap < 300)   // a clock set back does not hold the action
        return false;
    lastMassActionTime = t;
    return true;
}

void TnTrading::askConfirmation(QObject *window, int requestId, const QString &title,
                                const QString &question)
{
    if (!window)
        return;
    // The window's function is found by name at run time, so its name and the number and order of
    // these arguments must match the QML side; a mismatch shows up only as a failed call. The
    // request id comes back through questionDialogRes.
    QMetaObject::invokeMethod(
        window, "questionDialogShow", Q_ARG(QVariant, QStringLiteral("TradingQuestion")),
        Q_ARG(QVariant, question), Q_ARG(QVariant, title), Q_ARG(QVariant, false),
        Q_ARG(QVariant, tr("Yes")), Q_ARG(QVariant, tr("No")), Q_ARG(QVariant, 0),
        Q_ARG(QVariant, false), Q_ARG(QVariant, 1), Q_ARG(QVariant, requestId));
}

namespace {

// The sending operation of an action's kind.
void runAction(TnTrading *t, const TradeAction &a)
{
    switch (a.kind) {
    case TradeOutAll:
        t->doTradeOutAll(a);
        break;
    case TradeOut:
        t->doTradeOut(a);
        break;
    case CancelOrder:
        t->doCancelOrder(a);
        break;
    case NewOrder:
        t->doSendOrder(a);
        break;
    case MoveOrder:
    case MoveAlert:
        t->doMoveOrder(a);
        break;
    case CancelAll:
        t->doCancelAll(a);
        break;
    default:
        break;
    }
}

} // namespace

// An action on an account's orders or position in one instrument, with its texts.
static TradeAction instrumentAction(int kind, const QString &title, const QString &windowName,
                                    int account, int instrument, const SymbolInfoItem *symbol,
                                    const QString &accountName, const QString &instrumentName)
{
    // Builds two texts from the same parts. For account A1, instrument ES and title "Cancel All",
    // the log text is "acc=A1; symbol=ES; Cancel All" and the summary "Cancel All ES on A1".
    TradeAction a;
    a.kind = kind;
    a.windowName = windowName;
    a.account = account;
    a.instrument = instrument;
    a.symbol = symbol;
    a.accountName = accountName;
    a.title = title;
    a.logText = QStringLiteral("acc=") + accountName + QStringLiteral("; symbol=") + instrumentName
                + QStringLiteral("; ") + a.title;
    // A free function has no tr(), so the class context is named to find the same translation that
    // tradeOutAll gets from tr().
    a.summary = a.title + QLatin1Char(' ') + instrumentName
                + QCoreApplication::translate("TnTrading", " on ") + accountName;
    return a;
}

// Asks on the page's window when asked to, else sends at once.
static void askOrSend(TnTrading *t, bool ask, TradeAction &a)
{
    if (!ask) {
        runAction(t, a);
        return;
    }
    static int localRequestId = 0;
    // The local counter is used only when the hook is unset. Ids must differ among the parked
    // actions, because the answer brings back nothing but the id.
    a.requestId = t->hooks.nextRequestId ? t->hooks.nextRequestId() : ++localRequestId;
    // Parked before the window is asked, so that an answer given during the call already finds the
    // action.
    t->actions.append(a);
    QObject *window = t->hooks.window ? t->hooks.window(a.windowName) : nullptr;
    t->askConfirmation(window, a.requestId, a.title, a.summary + QLatin1Char('?'));
}

void TnTrading::questionDialogRes(bool pRes, int pReqId)
{
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (actions.at(i).requestId != pReqId)
            continue;
        // Taken out before it runs, whatever the answer, so a second answer with the same id finds
        // nothing and cannot send the action twice. The copy stays valid while the sending code
        // changes the lists.
        const TradeAction a = actions.takeAt(i);
        if (pRes)
            runAction(this, a);
        return;
    }
}

void TnTrading::tradeOutAll(QObject *page, int acc_id, const QString &acc_name, bool confirm)
{
    const QString wn = pageName(page);
    // The account check comes first, so a data-only account does not use up the 300 ms gap. The
    // gap is tested here and not in the sending half, which lets the repeats for slave accounts
    // follow without a wait.
    if (checkDataOnlyAcc(acc_id, wn) || !massActionGap())
        return;
    TradeAction a;
    a.kind = TradeOutAll;
    a.windowName = wn;
    a.account = acc_id;
    a.accountName = acc_name;
    a.title = tr("Trade Out All");
    a.logText = QStringLiteral("acc=") + acc_name + QStringLiteral("; ") + a.title;
    a.summary = a.title + tr(" on ") + acc_name;
    askOrSend(this, page && confirm, a);
}

void TnTrading::tradeOut(QObject *page, int account, int instrument, const SymbolInfoItem *symbol,
                         const QString &accountName, const QString &instrumentName, bool confirm)
{
    const QString wn = pageName(page);
    if (checkDataOnlyAcc(account, wn) || !massActionGap())
        return;
    TradeAction a = instrumentAction(TradeOut, tr("Trade Out"), wn, account, instrument, symbol,
                                     accountName, instrumentName);
    // Without a page there is no window to ask on, so the action is sent at once even when confirm
    // is set.
    askOrSend(this, page && confirm, a);
}

void TnTrading::cancelAll(QObject *page, int account, int instrument, const SymbolInfoItem *symbol,
                          const QString &accountName, const QString &instrumentName, bool confirm)
{
    const QString wn = pageName(page);
    if (checkDataOnlyAcc(account, wn) || !massActionGap())
        return;
    TradeAction a = instrumentAction(CancelAll, tr("Cancel All"), wn, account, instrument, symbol,
                                     accountName, instrumentName);
    askOrSend(this, page && confirm, a);
}

void TnTrading::cancelOrder(QObject *page, int acc_id, qint64 order_id, bool confirm)
{
    const QString wn = pageName(page);
    QObject *window = hooks.window && page ? hooks.window(wn) : nullptr;
    // The account only selects between the replay book and the live orders; a live order is found
    // by its id alone. The action below therefore takes account, instrument and names from the
    // order itself.
    const TradeOrderItem *found = orderForAction(acc_id, order_id, wn);
    if (!found)
        return;
    // A copy, because the pointer leads into the order list and sending can change that list.
    const TradeOrderItem o = *found;
    TradeAction a;
    a.kind = CancelOrder;
    a.windowName = wn;
    a.orderId = o.id;
    a.account = o.accId;
    a.instrument = o.symId;
    a.symbol = o.symbol;
    a.accountName = o.accName;
    a.title = tr("Cancel Order");
    a.logText = QStringLiteral("acc=") + o.accName + QStringLiteral("; symbol=") + o.symName
                + QStringLiteral("; Order Id=") + QString::number(o.id) + QStringLiteral("; ")
                + a.title;
    QString line;
    // Type 7 is the timed trade-out, which has a time in place of size, side and price. Type 1
    // carries no price, so its line ends after the type.
    if (o.type == 7) {
        line = OrderTypeToStr(o.type) + QStringLiteral(" at ") + shortDateTime(o.tradeOutTime);
    } else {
        line = sizeWords(QString::number(o.size), false) + QLatin1Char(' ') + SideToStr(o.side)
               + QLatin1Char(' ') + OrderTypeToStr(o.type);
        if (o.type != 1)
            line += QStringLiteral(" at ") + TnData::priceToStr(o.symbol, o.price, 0);
    }
    a.summary = o.symName + QLatin1Char('\n') + line;
    // Here the question depends on the window being found, not just on the page: without it the
    // cancel goes out unasked.
    askOrSend(this, window && confirm, a);
}

void TnTrading::moveOrder(QObject *page, int acc_id, qint64 order_id, double pNewPrice,
                          bool confirm, bool isAlert)
{
    const QString wn = pageName(page);
    QObject *window = hooks.window && page ? hooks.window(wn) : nullptr;
    const TradeOrderItem *found = orderForAction(acc_id, order_id, wn);
    if (!found)
        return;
    const TradeOrderItem o = *found;
    TradeAction a;
    a.kind = isAlert ? MoveAlert : MoveOrder;
    a.windowName = wn;
    a.orderId = o.id;
    a.account = o.accId;
    a.instrument = o.symId;
    a.symbol = o.symbol;
    a.accountName = o.accName;
    a.price = pNewPrice;
    a.tickSize = o.symbol ? o.symbol->md : 0;
    // An alert move is measured against the trigger price, any other against the order price.
    // doMoveOrder changes the same field, and revertPendingOrder puts this old value back.
    a.oldPrice = isAlert ? o.alertPrice : o.price;
    a.title = tr("Move Order");
    // Stops without a message when both prices are equal within a relative 1e-12. From 4500.25 to
    // 4500.25 the right side is 0, so nothing is sent; to 4500.50 it is 2.5e11, far above 4500.25,
    // and the move goes on. Two zero prices count as equal too.
    if (std::min(std::fabs(a.oldPrice), std::fabs(pNewPrice)) >= std::fabs(a.oldPrice - pNewPrice) * 1e12)
        return;
    a.logText = QStringLiteral("acc=") + o.accName + QStringLiteral("; symbol=") + o.symName
                + QStringLiteral("; Order Id=") + QString::number(o.id) + QStringLiteral("; ")
                + QStringLiteral("; New Price=") + TnData::priceToStr(o.symbol, pNewPrice, 0)
                + QStringLiteral("; Old Price=") + TnData::priceToStr(o.symbol, a.oldPrice, 0)
                + QStringLiteral("; ") + a.title;
    // Only for the log: the last trade is written even when online is false. Whether market data
    // is live is decided in the sending half.
    TradeInfo last;
    bool online = false;
    if (lastTradeFor(acc_id, o.symId, last, online))
        a.logText += QStringLiteral("; Last Trade=") + TnData::priceToStr(o.symbol, last.price, 0)
                     + QStringLiteral(" at ") + last.time.toUTC().toString(DateTimeFormat);
    a.summary = o.symName + QLatin1Char('\n')
                + QStringLiteral("%1 %2 to %3").arg(SideToStr(o.side), OrderTypeToStr(o.type),
                                                    TnData::priceToStr(o.symbol, pNewPrice, 0));
    askOrSend(this, window && confirm, a);
}

void TnTrading::sendOrder(QObject *page, const OrderTicket &order, const SymbolInfoItem *symbol,
                          const QString &accountName, bool confirm)
{
    const QString wn = pageName(page);
    // Checks come before any text is built, and a refused order is neither parked nor sent. Unlike
    // the mass actions, this path does not go through massActionGap.
    if (checkDataOnlyAcc(order.account, wn))
        return;
    // A size box may hold 0 (a controller's write is not clamped); the timed trade-out has no size.
    if (order.type != 7 && order.size < 1) {
        qCWarning(lcTrading) << "New order refused, size" << order.size << "account" << order.account;
        showInfo(wn, tr("WARNING"),
                 tr("Sending the order is not available. The order size must be at least 1 lot."));
        return;
    }
    TradeAction a;
    a.kind = NewOrder;
    a.windowName = wn;
    a.account = order.account;
    a.instrument = order.instrument;
    a.type = order.type;
    a.side = order.side;
    a.size = order.size;
    a.tif = order.tif;
    a.price = order.price;
    a.alertPrice = order.alertPrice;
    a.cmdOrderId = order.cmdOrderId;
    a.tifTime = order.tifTime;
    a.brackets = order.brackets;
    // Without a symbol the tick size is 0 and the name empty; the order can still be sent.
    a.tickSize = symbol ? symbol->md : 0;
    a.symbol = symbol;
    a.title = tr("Send Order");
    a.accountName = accountName;
    const QString name = symbol ? symbol->getName(order.instrument, false) : QString();
    // The order log keeps "lots" for every size; the question reads "1 lot".
    QString line;
    QString logLine;
    if (order.type == 7) {
        line = OrderTypeToStr(7) + QStringLiteral(" at ") + shortDateTime(order.tifTime);
        logLine = line;
    } else {
        // The size in both texts is converted for the instrument, while the action keeps the plain
        // lot count that goes to the gateway.
        const QString size = getRealOrderSizeBySymbol(order.size, symbol);
        const QString rest = QLatin1Char(' ') + SideToStr(order.side) + QLatin1Char(' ')
                             + OrderTypeToStr(order.type)
                             + (order.type != 1 ? QStringLiteral(" at ") + TnData::priceToStr(symbol, order.price, 0)
                                                : QString());
        line = sizeWords(size, false) + rest;
        logLine = sizeWords(size, true) + rest;
    }
    a.logText = QStringLiteral("acc=") + accountName + QStringLiteral("; symbol=") + name
                + QStringLiteral("; ") + logLine;
    // Only types 5 and 6 have their alert price logged as a trigger.
    if (order.type == 5 || order.type == 6)
        a.logText += QStringLiteral("; trigger price=") + TnData::priceToStr(symbol, order.alertPrice, 0);
    a.logText += QStringLiteral("; TIF=") + TifToStr(order.tif) + QStringLiteral("; bracket=")
                 + bracketText(order.brackets, symbol) + QStringLiteral("; ") + a.title;
    TradeInfo last;
    bool online = false;
    if (lastTradeFor(order.account, order.instrument, last, online))
        a.logText += QStringLiteral("; Last Trade=") + TnData::priceToStr(symbol, last.price, 0)
                     + QStringLiteral(" at ") + last.time.toUTC().toString(DateTimeFormat);
    a.summary = name + QLatin1Char(' ') + line;
    askOrSend(this, page && confirm, a);
}

// ---- sending ----

bool TnTrading::sendAndRecord(TradeConnItem *link, TnMessage &message, const TradeAction &action,
                              int *sendId, int oldType, QList<TradeRequest> *into)
{
    // The returned id ties everything together: the request stores it, the caller puts it on the
    // order as pendingSendId, and revertPendingOrder finds the order by it. Zero means the send
    // failed, and the callers stop on false before marking or logging.
    const int id = link->SendData(&message);
    if (id == 0) {
        // Nothing reached the gateway: nothing is recorded, marked or logged.
        qCWarning(lcTrading) << "Order action not sent, connId=" << link->id << action.title;
        showInfo(action.windowName, tr("FATAL"),
                 tr("Fail") + QLatin1Char(' ') + action.title + QLatin1Char('\n')
                     + tr("The request could not be sent: the server connection is down."));
        return false;
    }
    TradeRequest r;
    r.assign(action, now());
    r.sendId = id;
    // Only a move passes the old type, which is needed to restore the order if the move fails.
    r.oldType = oldType;
    (into ? *into : requests).append(r);
    // Callers that mark no order pass null, as the mass actions do.
    if (sendId)
        *sendId = id;
    return true;
}

// Runs the sending half op once per slave account with only account and name replaced, so no new
// question is asked. Accounts unknown to the hook are skipped, and without the hook nothing is
// repeated.
void TnTrading::repeatForSlaves(const TradeAction &action, int instrumentFilter,
                                void (TnTrading::*op)(const TradeAction &))
{
    const QSet<int> slaves = getSlaveAccounts(instrumentFilter, action.account);
    for (int slave : slaves) {
        const AccountItem *acc = hooks.account ? hooks.account(slave) : nullptr;
        if (!acc)
            continue;
        TradeAction copy = action;
        copy.account = slave;
        copy.accountName = acc->displayName;
        (this->*op)(copy);
    }
}

// Gives a pointer into the live or the replay order list, valid only until that list changes, so
// callers copy the order at once. On null the user has already been told why.
const TradeOrderItem *TnTrading::orderForAction(int account, qint64 orderId,
                                                const QString &windowName)
{
    if (account == 1) {
        if (!replayBook) {
            showInfo(windowName, tr("WARNING"), tr("Trading on the replay account is not available."));
            return nullptr;
        }
        const int idx = replayBook->findOrder(orderId);
        // Tested against the list's size as well, so an index outside the working orders is
        // reported as not found.
        if (idx < 0 || idx >= replayBook->workingOrders().size()) {
            showInfo(windowName, tr("WARNING"), tr("Order not found"));
            return nullptr;
        }
        return &replayBook->workingOrders().at(idx);
    }
    const int idx = orderIndex(orderId);
    if (idx < 0) {
        showInfo(windowName, tr("WARNING"), tr("Order not found"));
        return nullptr;
    }
    return &orders.at(idx);
}

// True means the action is dealt with, even when it was refused for want of a replay book, and the
// caller must return. Each sending half calls this first, so a replay action reaches neither a
// gateway link nor the slave accounts.
bool TnTrading::routeToReplay(const TradeAction &a)
{
    if (a.account != 1)
        return false;
    if (!replayBook) {
        showInfo(a.windowName, tr("WARNING"), tr("Trading on the replay account is not available."));
        return true;
    }
    switch (a.kind) {
    case TradeOutAll:
        replayBook->tradeOutAll();
        break;
    case TradeOut:
        replayBook->tradeOut(a);
        break;
    case CancelOrder:
        replayBook->cancelOrder(a);
        break;
    case NewOrder:
        replayBook->sendOrder(a);
        break;
    case MoveOrder:
    case MoveAlert:
        replayBook->moveOrder(a);
        break;
    case CancelAll:
        replayBook->cancelAll(a);
        break;
    default:
        // An unhandled kind also counts as dealt with, but skips the log line that the other kinds
        // get.
        return true;
    }
    writeOrderLog(a.logText);
    return true;
}

void TnTrading::sendMassAction(const TradeAction &a, int type, bool perInstrument,
                               void (TnTrading::*op)(const TradeAction &))
{
    if (routeToReplay(a))
        return;
    TradeConnItem *link = getAccConnection(a.account, true, a.windowName);
    if (!link)
        return;
    TnMessage m;
    m.setType(type);
    m.addInt(TnMessage::odfIdAcc, a.account);
    if (perInstrument)
        m.addInt(TnMessage::odfIdInstr, a.instrument);
    // No order is marked for a mass action, so there is no send id to keep; the orders change when
    // the gateway reports them. A failed send ends here, before the log and the slave accounts.
    if (!sendAndRecord(link, m, a, nullptr))
        return;
    writeOrderLog(a.logText);
    // Zero stands for a whole-account action. Otherwise the symbol's own id is used when there is
    // one: instrument 812 of a symbol with id 12 gives 12, and without a symbol it stays 812.
    const int filter = !perInstrument ? 0 : (a.symbol ? a.symbol->id : a.instrument);
    repeatForSlaves(a, filter, op);
}

void TnTrading::doTradeOutAll(const TradeAction &a)
{
    sendMassAction(a, TnMessage::odaTradeOutAll, false, &TnTrading::doTradeOutAll);
}

void TnTrading::doTradeOut(const TradeAction &a)
{
    sendMassAction(a, TnMessage::odaTradeOut, true, &TnTrading::doTradeOut);
}

void TnTrading::doCancelAll(const TradeAction &a)
{
    sendMassAction(a, TnMessage::odaCancelAll, true, &TnTrading::doCancelAll);
}

bool TnTrading::refuseUnnamedOrder(const TradeAction &a)
{
    // A missing order gives false here, because the caller reports "Order not found" itself after
    // the slave check.
    const int idx = orderIndex(a.orderId);
    // Until the gateway names a new order, a cancel or move would take over its pending
    // mark and the answer with its number would find no order.
    if (idx < 0 || orders.at(idx).pendingMark != 1)
        return false;
    showInfo(a.windowName, tr("WARNING"),
             tr("The order has not been accepted yet. Please try again in a moment."));
    return true;
}

// The order stays in the list, marked as being cancelled; its removal is left to the gateway's
// report. If the request is refused or times out, revertPendingOrder clears the mark.
void TnTrading::doCancelOrder(const TradeAction &a)
{
    if (routeToReplay(a))
        return;
    TradeConnItem *link = getAccConnection(a.account, true, a.windowName);
    if (!link)
        return;
    if (refuseUnnamedOrder(a))
        return;
    // checkSlaveOrders fills the list of copied orders that mirrorToSlaveOrders uses after the
    // master's cancel has gone out. When it returns false, nothing is sent now.
    QList<qint64> copies;
    if (!checkSlaveOrders(a, copies))
        return;
    // Looked up only after the slave check, so the index is not carried across that call.
    const int idx = orderIndex(a.orderId);
    if (idx < 0) {
        showInfo(a.windowName, tr("WARNING"), tr("Order not found"));
        return;
    }
    TnMessage m;
    m.setType(TnMessage::odaCancelSingle);
    m.addInt(TnMessage::odfIdAcc, a.account);
    m.addInt(TnMessage::odfIdInstr, a.instrument);
    m.addInt64(TnMessage::odfIdOrder, a.orderId);
    int sendId = 0;
    if (!sendAndRecord(link, m, a, &sendId))
        return;
    TradeOrderItem &o = orders[idx];
    // Mark and send id are set together, since a later refusal is matched to the order by that id.
    o.pendingMark = 3;
    o.pendingSendId = sendId;
    emit updateOrder(o.id, o.accId, o.symId, Changed, o.type);
    writeOrderLog(a.logText);
    mirrorToSlaveOrders(a, copies);
}

// Sends the new price and shows it on the order at once, without waiting for the answer. The old
// price in the action and the old type in the request are what revertPendingOrder needs to undo
// it.
void TnTrading::doMoveOrder(const TradeAction &a)
{
    if (routeToReplay(a))
        return;
    TradeConnItem *link = getAccConnection(a.account, true, a.windowName);
    if (!link)
        return;
    if (refuseUnnamedOrder(a))
        return;
    QList<qint64> copies;
    if (!checkSlaveOrders(a, copies))
        return;
    const int idx = orderIndex(a.orderId);
    if (idx < 0) {
        showInfo(a.windowName, tr("WARNING"), tr("Order not found"));
        return;
    }
    const TradeOrderItem &o = orders.at(idx);
    const int oldType = o.type;
    int newType = oldType;
    // Types 2 and 3 depend on where the price stands against the market, so a move can turn one
    // into the other and needs live data. Types 5 and 6 are worked out again only when their order
    // price moves, not their trigger.
    if (oldType == 2 || oldType == 3 || (a.kind == MoveOrder && (oldType == 5 || oldType == 6))) {
        bool online = false;
        const int t = orderTypeForMove(o.side, oldType, o.symId, online, o.comment, a.price,
                                       a.tickSize);
        if (!online) {
            showInfo(a.windowName, tr("WARNING"),
                     tr("Moving the order is not available. Market data offline."));
            return;
        }
        newType = t;
        // Maps the plain result onto the trigger types: 2 becomes 5 and anything else 6. A type 5
        // order whose new price yields 3 is thus sent as type 6.
        if (oldType == 5 || oldType == 6)
            newType = t == 2 ? 5 : 6;
    }
    TnMessage m;
    m.setType(a.kind == MoveAlert ? TnMessage::odaMoveAlert : TnMessage::odaMove);
    m.addInt(TnMessage::odfIdAcc, a.account);
    m.addInt(TnMessage::odfIdInstr, a.instrument);
    m.addInt64(TnMessage::odfIdOrder, a.orderId);
    m.addInt(TnMessage::odfOType, newType);
    m.addDouble(TnMessage::odfPrice, a.price);
    if (a.cmdOrderId > 0)
        m.addInt64(TnMessage::odfCmdOrder, a.cmdOrderId);
    if (newType == 3) {
        // The queue is taken at the new price, as the order leaves its old level. A result of zero
        // or less is left out of the message.
        const qint64 queue = getQueueSize(o.symId, o.side, a.price, a.tickSize);
        if (queue > 0)
            m.addInt64(TnMessage::odfQueueSize, queue);
    }
    int sendId = 0;
    if (!sendAndRecord(link, m, a, &sendId, oldType))
        return;
    // Changed only after a successful send; a failed one leaves the order as it was.
    TradeOrderItem &mo = orders[idx];
    mo.pendingMark = 2;
    mo.pendingSendId = sendId;
    mo.type = newType;
    if (a.kind == MoveOrder)
        mo.price = a.price;
    else
        mo.alertPrice = a.price;
    // Receivers get the type from before the move, while the list already holds the new one.
    emit updateOrder(mo.id, mo.accId, mo.symId, Changed, oldType);
    writeOrderLog(a.logText);
    mirrorToSlaveOrders(a, copies);
}

// Writes unit and cancel-out in every case, the rest only where set. Further levels need the first
// level and their own value and size above zero: stop_loss 20 with stop_loss2 30 and
// stop_loss_size2 0 sends the 20 alone.
void TnTrading::addBracketBlock(TnMessage &m, const OrderParam &p)
{
    m.addInt(TnMessage::odfOrderParamUnit, p.unit);
    m.addInt(TnMessage::odfOPCancelOut, p.cancel_out);
    if (p.stop_loss > 0) {
        m.addInt(TnMessage::odfStopLoss, p.stop_loss);
        if (p.stop_loss2 > 0 && p.stop_loss_size2 > 0) {
            m.addInt(TnMessage::odfStopLoss2, p.stop_loss2);
            m.addInt(TnMessage::odfStopLossSize2, p.stop_loss_size2);
        }
    }
    if (p.take_profit > 0) {
        m.addInt(TnMessage::odfTakeProfit, p.take_profit);
        if (p.take_profit2 > 0 && p.take_profit_size2 > 0) {
            m.addInt(TnMessage::odfTakeProfit2, p.take_profit2);
            m.addInt(TnMessage::odfTakeProfitSize2, p.take_profit_size2);
        }
        // Depends on the first take profit but not on the second, so levels 1 and 3 can go out
        // without level 2.
        if (p.take_profit3 > 0 && p.take_profit_size3 > 0) {
            m.addInt(TnMessage::odfTakeProfit3, p.take_profit3);
            m.addInt(TnMessage::odfTakeProfitSize3, p.take_profit_size3);
        }
    }
    if (p.tralling_stop > 0) {
        m.addInt(TnMessage::odfTrallingStop, p.tralling_stop);
        m.addInt(TnMessage::odfOPTrStopStart, p.tralling_stop_start);
        m.addInt(TnMessage::odfTrallingStopTragetState, p.tr_stop_target_state);
        // With target state 0 the target value is left out, and the state field itself tells the
        // gateway there is none.
        if (p.tr_stop_target_state != 0)
            m.addInt(TnMessage::odfTrallingStopTraget, p.tr_stop_target);
    }
}

// Sends a new order and lists it locally before the gateway answers. Nothing is repeated for slave
// accounts here, in contrast to the mass actions.
void TnTrading::doSendOrder(const TradeAction &a)
{
    if (routeToReplay(a))
        return;
    TradeConnItem *link = getAccConnection(a.account, true, a.windowName);
    if (!link)
        return;
    int type = a.type;
    // Types 2 and 3 are settled against the last trade at the moment of sending, as the market can
    // move while the question is open. Without live data the choice cannot be made and the order
    // is refused; other types go as given.
    if (type == 2 || type == 3) {
        TradeInfo last;
        bool online = false;
        const bool has = hooks.lastTrade && hooks.lastTrade(a.instrument, last, online);
        if (!has || !online) {
            showInfo(a.windowName, tr("WARNING"),
                     tr("Sending the order is not available. Market data offline."));
            return;
        }
        type = OrderTypeByPrice(a.side, a.price, last.price);
    }
    TnMessage m;
    m.addInt(TnMessage::odfIdAcc, a.account);
    m.addInt(TnMessage::odfIdInstr, a.instrument);
    // The timed trade-out has its own message type and carries a time, but no side, size, expiry
    // or price.
    if (a.type == 7) {
        m.addInt(TnMessage::odfOType, 7);
        m.setType(TnMessage::odaTradeOutByTime);
        m.addDateTime(TnMessage::odfTIFTime, a.tifTime);
    } else {
        m.addInt(TnMessage::odfOType, type);
        m.setType(TnMessage::odaNewOrder);
        m.addInt(TnMessage::odfODirect, a.side);
        m.addInt(TnMessage::odfSize, a.size);
        m.addInt(TnMessage::odfExpType, a.tif);
        if (type != 1)
            m.addDouble(TnMessage::odfPrice, a.price);
    }
    if (a.cmdOrderId > 0)
        m.addInt64(TnMessage::odfCmdOrder, a.cmdOrderId);
    // NaN stands for no trigger price. Zero and negative values are real prices and are sent.
    if (!std::isnan(a.alertPrice))
        m.addDouble(TnMessage::odfAlertPrice, a.alertPrice);
    if (type == 3) {
        const qint64 queue = getQueueSize(a.instrument, a.side, a.price, a.tickSize);
        if (queue > 0)
            m.addInt64(TnMessage::odfQueueSize, queue);
    }
    if (a.brackets.state != 0)
        addBracketBlock(m, a.brackets);
    int sendId = 0;
    if (!sendAndRecord(link, m, a, &sendId))
        return;

    TradeOrderItem o;
    // The gateway's number is not known yet, so the order is listed under the negated send id:
    // send id 57 gives order -57. Mark 1 below makes refuseUnnamedOrder hold back cancels and
    // moves for that time.
    o.id = -sendId;
    o.accId = a.account;
    o.linkId = link->id;
    o.symId = a.instrument;
    o.side = a.side;
    o.size = a.size;
    // Nothing is filled yet, so the rest equals the full size.
    o.rest = a.size;
    o.tif = a.tif;
    o.price = a.price;
    o.brackets = a.brackets;
    o.type = a.type;
    o.cmdOrderId = a.cmdOrderId;
    o.symbol = a.symbol;
    if (a.symbol) {
        o.symBaseId = a.symbol->id;
        o.symbolText = a.symbol->symbol;
        o.symName = a.symbol->getName(a.instrument, false);
    }
    o.accName = a.accountName;
    o.sideText = SideToStr(a.side);
    o.typeText = OrderTypeToStr(a.type);
    o.tifText = TifToStr(a.tif);
    o.tradeOutTime = a.tifTime;
    o.date = exchangeNow(a.symbol);
    o.pendingMark = 1;
    o.pendingSendId = sendId;
    // Appended before the signal, so receivers can already find the order by its id.
    orders.append(o);
    emit updateOrder(o.id, o.accId, o.symId, Added, a.type);
    writeOrderLog(a.logText);
    // Sizes are remembered only for orders that were really sent, and a timed trade-out has none.
    // The size is saved under the symbol's own id when there is a symbol, else under the
    // instrument.
    if (a.type != 7 && a.size > 0) {
        addSizeHist(a.size);
        if (hooks.saveOrderSize)
            hooks.saveOrderSize(a.symbol ? a.symbol->id : a.instrument, a.account, a.size);
    }
}
