// The chart window's order entry: the trade panel and its hotkeys, the context menu, the
// bracket dialog, the lists over the plot and the mouse on the price axis. Sending, pacing,
// questions and the order log are the trading engine's.
#include "module/chart/chart.h"

#include "chart/data/chartdataitem.h"
#include "chart/plot/dateaxis.h"
#include "chart/plot/priceaxis.h"
#include "stream/dombook.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "settings/tnpropsaver.h"

#include <QHoverEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QTimeZone>

#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcChart)

namespace {

const QString kType = QStringLiteral("Chart");
constexpr int kSecTypeFuture = 3;

// Types 5 and 6 are the stop and limit forms of a trigger order, which carries an alertPrice
// besides its order price.
bool isTrigger(int type)
{
    return type == 5 || type == 6;
}

// The tolerance scales with the price: at 5000 it is 5e-9, far below a price step, so only
// rounding noise counts as equal. A NaN on either side compares as different, so callers must test
// for NaN themselves.
bool samePrice(double a, double b)
{
    return a == b || std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b));
}

// A trigger order stays one: its order is a limit (6) or a stop (5).
int pendingType(int type, int side, double price, double last)
{
    // OrderTypeByPrice answers 3 when the price makes a limit for that side. A trigger order
    // dragged across the last price therefore flips between 6 and 5 and never turns into a plain
    // order.
    const int byPrice = TnTrading::OrderTypeByPrice(side, price, last);
    if (isTrigger(type))
        return byPrice == 3 ? 6 : 5;
    return byPrice;
}

} // namespace

// ---- Preconditions and the order record ----

bool Chart::tradingReady() const
{
    // Callers use symbol and hub->trading without further null tests once this returns true, so a
    // pointer test dropped here would have to come back in each of them.
    return doc.trading && doc.idAcc > 0 && symbol && hub && hub->trading;
}

// Dereferences hub->trading unchecked, so tradingReady() or an equal test has to come first.
// Callers ask only after their own input checks, so an order refused for its size never reaches
// the rate check.
bool Chart::orderRateOk()
{
    // Demo and prop accounts are the ones handed to the engine as counted.
    const bool counted = account.isDemo != 0 || account.isProp != 0;
    return hub->trading->checkOrderRate(this, counted);
}

// Fills what the order kinds share, with the panel's current bracket. The price, alertPrice and
// tifTime keep the defaults of OrderTicket until the caller sets the ones its type needs.
OrderTicket Chart::orderTicket(int type, int side, int size, int tif) const
{
    OrderTicket t;
    t.account = doc.idAcc;
    t.instrument = doc.idSymbol;
    t.type = type;
    t.side = side;
    t.size = size;
    t.tif = tif;
    t.brackets = orderBracket.getParam();
    return t;
}

// A key missing from the settings yields byDefault, not false. Sends and cancels pass true, so
// they ask until the user turns that off; moves pass false.
bool Chart::tradingFlag(const char *key, bool byDefault) const
{
    const QString name = QLatin1String(key);
    return p_TradingSettings.indexOfKey(name) >= 0 ? p_TradingSettings.getBool(name) : byDefault;
}

// ---- Trade panel and hotkeys ----

void Chart::marketOrder(int pSide, int pSize)
{
    // The order of the tests matters: tradingReady() guards the pointers that orderRateOk() uses.
    if (!applied || !tradingReady() || pSize <= 0 || !orderRateOk())
        return;
    // Always DAY, whatever the panel's time in force shows.
    const OrderTicket t = orderTicket(1, pSide > 0 ? 1 : -1, pSize, 1);
    hub->trading->sendOrder(this, t, symbol, account.displayName, tradingFlag("ConfirmSend", true));
}

void Chart::sendLimitOrder(int side, int type, double price)
{
    if (!tradingReady())
        return;
    const int size = getCtrlValue(QStringLiteral("spLots"));
    if (size <= 0) {
        qCInfo(lcChart) << objName << "order of size" << size << "not sent";
        return;
    }
    if (!orderRateOk())
        return;
    // Choice 2 is the one other value passed on; whatever else the combo reports falls back to 1,
    // which is DAY.
    const int tif = getCtrlCurrentId(QStringLiteral("cbTIF")) == 2 ? 2 : 1;
    OrderTicket t = orderTicket(type, side, size, tif);
    t.price = price;
    hub->trading->sendOrder(this, t, symbol, account.displayName, tradingFlag("ConfirmSend", true));
}

// Closing goes to the engine without orderRateOk(), and its question follows the ConfirmCancel
// setting, not ConfirmSend.
void Chart::tradeOut()
{
    if (!tradingReady())
        return;
    hub->trading->tradeOut(this, doc.idAcc, doc.idSymbol, symbol, account.displayName,
                           symbol->getName(doc.idSymbol, false),
                           tradingFlag("ConfirmCancel", true));
}

void Chart::cancelAll()
{
    if (!tradingReady())
        return;
    hub->trading->cancelAll(this, doc.idAcc, doc.idSymbol, symbol, account.displayName,
                            symbol->getName(doc.idSymbol, false),
                            tradingFlag("ConfirmCancel", true));
}

void Chart::tradeOutAll()
{
    // The whole account is closed, so no symbol is needed; that is why the tests are written out
    // instead of calling tradingReady().
    if (!doc.trading || doc.idAcc <= 0 || !hub || !hub->trading)
        return;
    hub->trading->tradeOutAll(this, doc.idAcc, account.displayName,
                              tradingFlag("ConfirmCancel", true));
}

void Chart::tradeoutByTime(QDateTime date, QString time)
{
    if (!applied || !tradingReady())
        return;
    const QTime at = QTime::fromString(time, QStringLiteral("hh:mm"));
    if (!date.isValid() || !at.isValid()) {
        qCWarning(lcChart) << objName << "trade-out time not understood:" << date << time;
        return;
    }
    // The dialog's date and time are the instrument's clock, kept as UTC; its day is a
    // date at 00:00 UTC, which a local reading would move to the day before west of UTC.
    const QDateTime target(date.toUTC().date(), at, QTimeZone::utc());
    // At least two minutes must remain on the instrument's clock: at 14:00:00 a target of 14:01 is
    // refused and 14:02 is accepted.
    if (target < symbolDateTime().addSecs(120)) {
        hub->infoDialogShow(qmlWin, tr("The date is too early"), tr("WARNING"), tr("Close"), 0,
                            int(Qt::WindowModal), false, false);
        return;
    }
    // Paced like every other new order.
    if (!orderRateOk())
        return;
    // Side and size stay 0 in this ticket; the moment to act travels in tifTime.
    OrderTicket t = orderTicket(7, 0, 0, 3);
    t.tifTime = target;
    // orderTicket() has copied the panel's bracket, which must not go out with a timed exit, so it
    // is replaced by an empty one.
    t.brackets = OrderParam();
    hub->trading->sendOrder(this, t, symbol, account.displayName, tradingFlag("ConfirmSend", true));
}

// ---- Context menu ----

void Chart::fillTradingMenu()
{
    // The action strings are the ones contextMenuProc() compares against, so both places have to
    // change together. A shortcut text appears only for a hotkey that the hub's chart set
    // contains.
    const auto entry = [this](const QString &name, const QString &action, const char *hotkey,
                              const QColor &color) {
        SetupItem it;
        it.name = name;
        it.action = action;
        it.type = TnSetupModel::ActionType;
        it.color = color;
        const QString key = QLatin1String(hotkey);
        if (hub && hub->hotkeyChart.indexOfKey(key) >= 0)
            it.shortcut = hub->hotkeyChart.getHotkeyString(key);
        contextMenu.addItem(it);
    };
    // The menu is rebuilt at each opening, so a changed hotkey shows up the next time.
    contextMenu.clear();
    entry(tr("Buy Best Bid"), QStringLiteral("buy_best_bid"), "BuyBestBid", QColor(0, 255, 0));
    entry(tr("Sell Best Ask"), QStringLiteral("sell_best_ask"), "SellBestAsk", QColor(Qt::red));
    entry(tr("Trade Out"), QStringLiteral("trade_out"), "TradeOut", QColor());
    entry(tr("S/L Breakeven"), QStringLiteral("breakeven"), "MoveStopBreakeven", QColor());
}

// Reads the near side of the book, bids for a buy and asks for a sell, so the resulting limit
// order joins the queue. NaN stands for no hub, symbol or book, or an empty side. The first level
// of each list is taken as the best one.
double Chart::bestBookPrice(int side) const
{
    if (!hub || !symbol || doc.idSymbol == 0)
        return NaN;
    const DoMBook *book = hub->getDoMLevel(doc.idSymbol, nullptr, simulator, symbol->md);
    if (!book)
        return NaN;
    const QList<DoMLevel> &levels = side > 0 ? book->bids : book->asks;
    return levels.isEmpty() ? NaN : levels.first().price;
}

void Chart::contextMenuProc(QString pAction, QString pBaseAction)
{
    Q_UNUSED(pBaseAction)
    if (pAction == QLatin1String("trade_out")) {
        tradeOut();
    } else if (pAction == QLatin1String("buy_best_bid") || pAction == QLatin1String("sell_best_ask")) {
        const int side = pAction == QLatin1String("buy_best_bid") ? 1 : -1;
        const double price = bestBookPrice(side);
        // With no price known the click does nothing. Type 3 is a limit order.
        if (!std::isnan(price))
            sendLimitOrder(side, 3, price);
    } else if (pAction == QLatin1String("breakeven")) {
        if (!tradingReady())
            return;
        const QString key = QStringLiteral("BreakevenSize");
        // Without a BreakevenSize setting the stop goes to breakeven with an offset of 0 ticks.
        const int ticks = p_TradingSettings.indexOfKey(key) >= 0 ? p_TradingSettings.getInt(key) : 0;
        hub->trading->moveStopToBreakeven(this, doc.idAcc, doc.idSymbol, ticks);
    }
}

// ---- Brackets ----

void Chart::saveOrderBracket()
{
    // The bracket is stored per base symbol and account, so the contracts of one future share it.
    if (hub && hub->propSaver)
        hub->propSaver->save(&orderBracket, QStringLiteral("orderBracket"), kType,
                             doc.idBaseSymbol, doc.idAcc, QString());
}

// The dialog number comes back as btype in onBracketSetup(): 1 edits the bracket for new orders, 2
// the one for an open position.
void Chart::setupBrackets()
{
    if (doc.idAcc > 0 && symbol && doc.trading)
        callQml("bracketDialogShow", {1});
}

void Chart::addBrackets()
{
    if (!applied || !doc.trading)
        return;
    if (doc.positionMarks.qty == 0) {
        if (hub)
            hub->infoDialogShow(qmlWin, tr("No open position"), tr("WARNING"), tr("Close"), 3,
                                int(Qt::WindowModal), false, false);
        return;
    }
    // The dialog starts from emptied values with the bracket switched on, so numbers from an
    // earlier position are not carried over. Work is done on a copy that setParam() writes back.
    OrderParam p = addBracket.getParam();
    OrderParam::clearValues(p);
    p.state = 1;
    addBracket.setParam(p);
    callQml("bracketDialogShow", {2});
}

void Chart::onBracketSetup(int btype)
{
    // Brackets for an open position go straight to the engine and are not saved. The other dialog
    // edits the lasting bracket, which is stored and shown again in the panel.
    if (btype == 2) {
        if (doc.idAcc > 0 && symbol && hub && hub->trading)
            hub->trading->addBrackets(this, doc.idAcc, doc.idSymbol, account.displayName, symbol,
                                      addBracket.getParam());
        return;
    }
    if (!qmlWin || doc.idAcc <= 0 || !symbol)
        return;
    saveOrderBracket();
    callQml("updateBracket");
}

void Chart::setBracketState(int val)
{
    if (!qmlWin || doc.idAcc <= 0 || !symbol)
        return;
    OrderParam p = orderBracket.getParam();
    p.state = val;
    orderBracket.setParam(p);
    saveOrderBracket();
    callQml("updateBracket");
}

// Shows where the bracket would lie for an order at the last price, until called again with pState
// false. The second branch also runs for a true pState with the bracket switched off, which
// removes a preview still on screen. A bracketSide of 0 means no preview.
void Chart::setPreviewOrderParam(int pSide, bool pState)
{
    if (!applied || !doc.trading || !hasPlot())
        return;
    if (pState && orderBracket.param.state != 0) {
        doc.bracketSide = pSide;
        doc.bracketFromLastPrice = 1;
        doc.bracket = orderBracket.getParam();
        repaintOrderMarks();
    } else if (doc.bracketSide != 0) {
        doc.bracketSide = 0;
        repaintOrderMarks();
    }
}

// ---- Mouse on the price axis ----

bool Chart::requestPending(const TradeOrderItem &order) const
{
    if (order.pendingMark != 0)
        return true;
    // The engine's record may already carry a request the list's copy has not seen.
    const TnTrading *engine = hub ? hub->trading : nullptr;
    // In the simulator only the mark on the order itself counts; the engine's records are not
    // consulted.
    if (!engine || simulator)
        return false;
    const int i = engine->orderIndex(order.id);
    return i >= 0 && engine->orders.at(i).pendingMark != 0;
}

// The right axis' list comes first because its label rectangles are what the mouse is tested
// against; the plot's list is the fallback. The result can be null.
QList<ChartOrder> *Chart::axisOrders() const
{
    if (rightAxis && rightAxis->orders)
        return rightAxis->orders;
    return plot ? plot->orders : nullptr;
}

// The first match in list order wins, and within one order the label beats the trigger mark.
// *trigger is written only on a hit, so callers preset it. The pointer refers into the live list:
// copy the entry before anything can rebuild that list.
const ChartOrder *Chart::orderLabelAt(const QPoint &pos, bool *trigger) const
{
    const QList<ChartOrder> *list = axisOrders();
    if (!list)
        return nullptr;
    for (const ChartOrder &entry : *list) {
        // An order with a request under way can be neither picked up nor cancelled until that
        // request is settled.
        if (requestPending(entry.order))
            continue;
        const bool onLabel = entry.labelRect.contains(pos);
        const bool onTrigger = !onLabel && isTrigger(entry.order.type)
                               && entry.triggerRect.contains(pos);
        if (onLabel || onTrigger) {
            *trigger = onTrigger;
            return &entry;
        }
    }
    return nullptr;
}

void Chart::repaintOrderMarks()
{
    if (!hasPlot())
        return;
    // The pending id tells the state: 0 is no edit, -1 a new order not sent yet, above 0 an
    // existing order being moved.
    const bool editing = doc.pendingOrder.order.id != 0;
    const ChartOrder *edit = editing ? &doc.pendingOrder : nullptr;
    // The pointer aims at doc.pendingOrder itself, so later price changes are seen without setting
    // it again. After clearTradingMarks() this method has to run, or plot and axis would go on
    // drawing an edit that has ended.
    plot->orderInEdit = edit;
    plot->movingTrigger = editing && doc.pendingTrigger;
    if (rightAxis) {
        rightAxis->orderInEdit = edit;
        rightAxis->movingTrigger = plot->movingTrigger;
    }
    ++orderMarkRepaints;
    plotItem->update();
}

// Each click advances the edit held in doc.pendingOrder. An existing order takes two clicks, pick
// up and drop. A new plain order also takes two, place and send. A new trigger order takes three:
// place, fix the order price, then fix the trigger and send. Moves between clicks come from
// on_plotHoverMoveEvent().
void Chart::slot_MousePlotClick(ChartElementType elType, QPoint pPos)
{
    if (!doc.trading || !symbol || !applied || elType != CeRightAxis || doc.loading != 0
        || loadRunning() || !hasPlot() || !hub || !hub->trading)
        return;
    ChartOrder &pending = doc.pendingOrder;
    TradeOrderItem &o = pending.order;

    if (o.id > 0) {
        // An existing order dropped at the pointer's price.
        const bool trigger = doc.pendingTrigger;
        // Price and id are copied first because o refers into doc.pendingOrder, which
        // clearTradingMarks() resets.
        const double price = trigger ? o.alertPrice : o.price;
        const qint64 id = o.id;
        doc.clearTradingMarks();
        repaintOrderMarks();
        hub->trading->moveOrder(this, doc.idAcc, id, price, tradingFlag("ConfirmMove", false),
                                trigger);
        return;
    }
    if (o.id == -1 && !doc.pendingTrigger && isTrigger(o.type) && std::isnan(o.alertPrice)) {
        // The order price of a new trigger order is fixed; the trigger starts there.
        o.alertPrice = o.price;
        doc.pendingTrigger = true;
        repaintOrderMarks();
        return;
    }
    if (o.id == -1) {
        // When the rate check refuses, the edit stays on screen and the next click can try again.
        if (!orderRateOk())
            return;
        OrderTicket t = orderTicket(o.type, o.side, o.size, o.tif);
        t.price = o.price;
        // The type is worked out anew because the last price may have crossed the order price
        // since the mouse last moved.
        if (isTrigger(o.type)) {
            t.alertPrice = o.alertPrice;
            t.type = TnTrading::OrderTypeByPrice(o.side, o.price, doc.lastPrice) == 3 ? 6 : 5;
        } else {
            t.type = TnTrading::OrderTypeByPrice(o.side, o.price, doc.lastPrice);
        }
        doc.clearTradingMarks();
        repaintOrderMarks();
        hub->trading->sendOrder(this, t, symbol, account.displayName,
                                tradingFlag("ConfirmSend", true));
        return;
    }

    // With no edit under way the click first looks for an existing order; only a miss starts a new
    // one.
    bool onTrigger = false;
    if (const ChartOrder *hit = orderLabelAt(pPos, &onTrigger)) {
        // The copy keeps the positive id, so the next click drops the order as a move.
        pending = *hit;
        doc.pendingTrigger = onTrigger;
        const int type = hit->order.type;
        if (onTrigger || type == 2 || type == 3) {
            doc.bracketSide = hit->order.side;
            doc.bracketFromLastPrice = 0;
            doc.bracket = hit->order.brackets;
        }
        repaintOrderMarks();
        return;
    }
    // Without a last price it cannot be told whether the new order is a limit or a stop.
    if (std::isnan(doc.lastPrice))
        return;
    const double price = roundToTick(rightAxis->pixelToCoord(pPos.y()), doc.priceStep);
    if (std::isnan(price))
        return;
    const int size = getCtrlValue(QStringLiteral("spLots"));
    if (size < 1)
        return;
    // The sign of autoOrderMode gives the side and the magnitude 2 asks for a trigger order: -2 is
    // a sell trigger order, 1 a plain buy. A mode of 0 also buys.
    const int mode = qmlWin ? qmlWin->property("autoOrderMode").toInt() : 1;
    const int side = mode < 0 ? -1 : 1;
    TradeOrderItem n;
    n.id = -1;
    n.side = side;
    n.size = size;
    n.rest = size;
    n.tif = getCtrlCurrentId(QStringLiteral("cbTIF")) == 2 ? 2 : 1;
    n.price = price;
    n.type = TnTrading::OrderTypeByPrice(side, price, doc.lastPrice);
    if (std::abs(mode) == 2)
        n.type = n.type == 3 ? 6 : 5;
    n.symbol = symbol;
    n.symId = doc.idSymbol;
    n.accId = doc.idAcc;
    pending = ChartOrder();
    pending.order = n;
    doc.pendingTrigger = false;
    if (orderBracket.param.state != 0) {
        doc.bracketSide = side;
        doc.bracketFromLastPrice = 0;
        doc.bracket = orderBracket.getParam();
    }
    repaintOrderMarks();
}

void Chart::slot_MousePlotRightUp(ChartElementType elType, QMouseEvent *event)
{
    if (!symbol || !applied || doc.loading != 0 || loadRunning() || !event)
        return;
    if (doc.trading && elType == CeRightAxis) {
        // A right click during an edit only abandons it, and nothing is sent. Cancelling an order
        // takes a right click on its mark with no edit open.
        if (doc.pendingOrder.order.id != 0) {
            doc.clearTradingMarks();
            repaintOrderMarks();
            return;
        }
        if (!plotItem || !hub || !hub->trading)
            return;
        // The event is in item coordinates while the label rectangles are in plot coordinates,
        // hence the conversion.
        const QPointF at = event->position();
        const QPoint pos = plotItem->toPlotPos(QPoint(qRound(at.x()), qRound(at.y())));
        bool onTrigger = false;
        if (const ChartOrder *hit = orderLabelAt(pos, &onTrigger))
            hub->trading->cancelOrder(this, doc.idAcc, hit->order.id,
                                      tradingFlag("ConfirmCancel", true));
        return;
    }
    // An active drawing tool keeps the right click for itself, so no menu opens.
    if (elType != CePlot || viewDrawTool())
        return;
    const QPointF g = event->globalPosition();
    const int x = qRound(g.x());
    const int y = qRound(g.y());
    if (doc.trading) {
        fillTradingMenu();
        callQml("openContextMenu", {x, y});
    } else {
        callQml("openSetupMenu", {x, y});
    }
}

void Chart::on_plotHoverLeaveEvent()
{
    if (!hasPlot())
        return;
    if (plot->hideCrosshair(false))
        plotItem->update();
    // Leaving the plot drops an unfinished edit, so a later click cannot send or move it by
    // surprise.
    if (doc.pendingOrder.order.id != 0) {
        doc.clearTradingMarks();
        repaintOrderMarks();
    }
}

void Chart::on_plotHoverMoveEvent(QHoverEvent *event, QPoint localPos, ChartElementType element)
{
    Q_UNUSED(event)
    Q_UNUSED(element)
    if (!hasPlot() || doc.pendingOrder.order.id == 0)
        return;
    const double price = roundToTick(rightAxis->pixelToCoord(localPos.y()), doc.priceStep);
    if (std::isnan(price))
        return;
    TradeOrderItem &o = doc.pendingOrder.order;
    // A reference picks the price being dragged, the trigger's or the order's, and the assignment
    // below writes into the pending order.
    double &moved = doc.pendingTrigger ? o.alertPrice : o.price;
    // Many mouse moves round to the same tick; these are skipped to spare a repaint. A price that
    // is still NaN is always filled.
    if (!std::isnan(moved) && samePrice(moved, price))
        return;
    moved = price;
    o.type = pendingType(o.type, o.side, price, doc.lastPrice);
    repaintOrderMarks();
}

// ---- Lists over the plot ----

void Chart::orderCancel(int index)
{
    if (index < 0 || index >= doc.orders.count() || !hub || !hub->trading)
        return;
    // The index must fit both the shown list and the axis' list, which can differ in length.
    const QList<ChartOrder> *list = axisOrders();
    if (!list || index >= list->size())
        return;
    const TradeOrderItem &o = list->at(index).order;
    if (requestPending(o))
        return;
    // A click on the list always asks.
    hub->trading->cancelOrder(this, doc.idAcc, o.id, true);
}

void Chart::moveToTrade(int idx)
{
    if (!applied || !doc.trading || idx < 0 || idx >= doc.deals.count() || !hasPlot())
        return;
    // The list shows the newest deal first.
    const DealItem &deal = doc.deals.list().at(doc.deals.count() - 1 - idx);
    if (deal.chartX < 0)
        return;
    // Following has to end first, or the view would be drawn back to the last bar.
    plotItem->followLastBar = false;
    const QCPRange values = rightAxis->range();
    // Both axes keep their span and only shift: a range 20 wide around a deal at 100 becomes 90 to
    // 110.
    rightAxis->setRange(QCPRange(deal.price - values.size() / 2, deal.price + values.size() / 2));
    const QCPRange keys = timeAxis->range();
    timeAxis->setRange(QCPRange(deal.chartX - keys.size() / 2, deal.chartX + keys.size() / 2));
    plotItem->replot();
}

void Chart::setAccSym(int pAcc, int pBaseSym, int pSym)
{
    if (!doc.trading)
        return;
    if (pAcc > 1 && pAcc != doc.idAcc)
        setCtrlVal(QStringLiteral("cbAccount"), pAcc);
    const bool newInstrument = pBaseSym != doc.idBaseSymbol;
    if (newInstrument)
        setSymSelectVal(QStringLiteral("symSelect"), pBaseSym);
    // A futures contract is chosen through its own control and applied at once, also when the base
    // instrument stays the same.
    if (symbol && symbol->idSecType == kSecTypeFuture && pSym != doc.idSymbol) {
        setCtrlVal(QStringLiteral("symContract"), pSym);
        onApplyClick();
        return;
    }
    // The window already shows this instrument, so a reload would gain nothing.
    if (!newInstrument && applied)
        return;
    onApplyClick();
}
