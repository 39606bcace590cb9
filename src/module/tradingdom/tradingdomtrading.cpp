// The DoM window's trading side: order actions through the trading engine, the Orders,
// Profit/Loss and Label columns, the account and position panels and the contract list.
#include "module/tradingdom/tradingdom.h"

#include "replay/marketreplay.h"

#include "chart/data/chartdataitem.h"
#include "chart/overlays/linelist.h"
#include "module/tradingdom/tradingdommodeltypes.h"
#include "models/pricelevellist.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "settings/tnpropsaver.h"
#include "app/tnutils.h"

#include <QLoggingCategory>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcDoM)

namespace {

const QString kType = QStringLiteral("TradingDoM");

// Matches these marks anywhere in the comment text. placeOrders uses the answer only to choose
// between the bracket colours and the plain order colours.
bool isBracketOrder(const QString &comment)
{
    return comment.contains(QLatin1String("T/S=")) || comment.contains(QLatin1String("S/L="))
           || comment.contains(QLatin1String("T/P="));
}

} // namespace

// Falls back to 1 without a symbol, for an idExch other than 12 and for an ls of 0 or 1, so
// callers can pass the result on as a divisor or factor without a check of their own for a missing
// symbol.
double TradingDoM::lotCoefficient() const
{
    if (!symbol || symbol->idExch != 12 || symbol->ls == 0 || isPriceEqual(symbol->ls, 1))
        return 1;
    return symbol->ls;
}

// Callers test this last in their opening condition, so a refusal is logged only for an action
// that had passed the checks before it.
bool TradingDoM::tradingAllowed(const char *action) const
{
    if (!prop.lockTrade)
        return true;
    qCInfo(lcDoM) << objName << action << "refused: Lock Trade is on";
    return false;
}

// Asked directly before sendOrder, after the lock and size checks, so an order turned down earlier
// never reaches the rate check. Cancels, moves and trade-outs do not ask. Without a trading engine
// the answer is false.
bool TradingDoM::orderRateOk()
{
    const bool counted = account.isDemo != 0 || account.isProp != 0;
    return hub->trading && hub->trading->checkOrderRate(this, counted);
}

// Takes account and instrument from the window, and the brackets from p_orderBracket as they stand
// at this moment, so a market order and a working order carry the same bracket setup. Side is
// expected as 1 or -1; both callers reduce it to that first.
OrderTicket TradingDoM::ticket(int type, int side, int size, int tif, double price) const
{
    OrderTicket t;
    t.account = prop.idAcc;
    t.instrument = symbolId;
    t.type = type;
    t.side = side;
    t.size = size;
    t.tif = tif;
    t.price = price;
    t.brackets = p_orderBracket.getParam();
    return t;
}

// ---- Order actions ----

void TradingDoM::marketOrder(int pSide, int pSize)
{
    if (!applied || prop.idAcc <= 0 || !symbol || !hub->trading || !tradingAllowed("market order"))
        return;
    // A size below 1 is logged and dropped before the rate check and before a ticket is made.
    if (pSize < 1) {
        qCWarning(lcDoM) << objName << "market order of size" << pSize << "not sent";
        return;
    }
    if (!orderRateOk())
        return;
    // Type 1 goes out with NaN, because this order has no price of its own. A pSide above 0
    // becomes 1, while 0 or less becomes -1.
    hub->trading->sendOrder(this, ticket(1, pSide > 0 ? 1 : -1, pSize, 1, NaN), symbol,
                            account.displayName,
                            p_TradingSettings.getBool(QStringLiteral("ConfirmSend")));
}

// Turns a clicked ladder row into a price. Without a last price there is nothing to compare that
// price with, so no order type can be chosen and the click does nothing.
void TradingDoM::workingOrder(int odirect, int row)
{
    if (row < 0 || !applied || row >= p_DataModel.rowCount() || std::isnan(lastPrice))
        return;
    const double price = p_DataModel.rows.at(row).price;
    placeWorkingOrder(odirect, TnTrading::OrderTypeByPrice(odirect, price, lastPrice), price);
}

// Reads size and tif from the window's controls at the moment of the call, so a change made there
// counts from the next order on. The price is passed on as given, without rounding it here.
void TradingDoM::placeWorkingOrder(int side, int orderType, double price)
{
    if (prop.idAcc <= 0 || !symbol || !hub->trading || !tradingAllowed("order"))
        return;
    const int size = getCtrlValue(QStringLiteral("spLots"));
    if (size < 1) {
        qCWarning(lcDoM) << objName << "order of size" << size << "not sent";
        return;
    }
    if (!orderRateOk())
        return;
    const int tif = getCtrlCurrentId(QStringLiteral("cbTIF"));
    hub->trading->sendOrder(this, ticket(orderType, side > 0 ? 1 : -1, size, tif, price), symbol,
                            account.displayName,
                            p_TradingSettings.getBool(QStringLiteral("ConfirmSend")));
}

void TradingDoM::cancelAll()
{
    if (prop.idAcc <= 0 || !symbol || !hub->trading || !tradingAllowed("cancel all"))
        return;
    hub->trading->cancelAll(this, prop.idAcc, symbolId, symbol, account.displayName,
                            symbol->getName(symbolId, false),
                            p_TradingSettings.getBool(QStringLiteral("ConfirmCancel")));
}

void TradingDoM::tradeOut()
{
    if (prop.idAcc <= 0 || !symbol || !hub->trading || !tradingAllowed("trade out"))
        return;
    hub->trading->tradeOut(this, prop.idAcc, symbolId, symbol, account.displayName,
                           symbol->getName(symbolId, false),
                           p_TradingSettings.getBool(QStringLiteral("ConfirmCancel")));
}

void TradingDoM::tradeOutAll()
{
    // Unlike tradeOut this covers the account as a whole, so it asks for an account but works
    // without a symbol.
    if (prop.idAcc <= 0 || !hub->trading || !tradingAllowed("trade out all"))
        return;
    hub->trading->tradeOutAll(this, prop.idAcc, account.displayName,
                              p_TradingSettings.getBool(QStringLiteral("ConfirmCancel")));
}

// Cancels one order per click: the first in the row whose pendingMark is 0. With a marked order
// followed by two unmarked ones, the first click takes the second order and leaves the third for
// another click.
void TradingDoM::onOrderRightClick(int row)
{
    if (row < 0 || row >= p_DataModel.rowCount() || !hub->trading || !tradingAllowed("cancel"))
        return;
    for (const TradeOrderItem &order : std::as_const(p_DataModel.rows.at(row).orders)) {
        if (order.pendingMark != 0)
            continue;
        hub->trading->cancelOrder(this, prop.idAcc, order.id,
                                  p_TradingSettings.getBool(QStringLiteral("ConfirmCancel")));
        return;
    }
}

// Moving an order takes two clicks. The first picks an order and shows it in the window as the one
// being moved; the second sends the move to the price of the row clicked then. moveOrderId tells
// the two apart, with 0 meaning that nothing is picked.
void TradingDoM::onOrderLeftClick(int row)
{
    if (row < 0 || row >= p_DataModel.rowCount() || !tradingAllowed("order move"))
        return;
    if (moveOrderId == 0) {
        for (const TradeOrderItem &order : std::as_const(p_DataModel.rows.at(row).orders)) {
            // An order with a pendingMark cannot be picked. If the row holds no other, moveOrderId
            // stays 0 and the next click is a first click again.
            if (order.pendingMark != 0)
                continue;
            moveOrderId = order.id;
            const bool buy = order.side == 1;
            const QString colour = TnUtils::ColorToStr(p_TradingSettings.getColor(
                    buy ? QStringLiteral("MovingOrderBuy") : QStringLiteral("MovingOrderSell")));
            QString text = TnTrading::getRealOrderSizeAbs(order.size, lotCoefficient())
                           + QLatin1String(buy ? "B" : "S");
            // Types 5 and 6 get the same T suffix here as in the Orders column, so the moving text
            // matches the cell it came from.
            if (order.type == 5 || order.type == 6)
                text += QStringLiteral(" T");
            if (qmlWin) {
                qmlWin->setProperty("moveOrderColor", colour);
                qmlWin->setProperty("moveOrderTxt", text);
                qmlWin->setProperty("moveOrderRow", row);
            }
            return;
        }
        return;
    }
    // The id is copied first, so the request does not depend on what dropMoves leaves in
    // moveOrderId. The move ends on this side even if no engine is there to send it to.
    const qint64 id = moveOrderId;
    dropMoves();
    if (hub->trading)
        hub->trading->moveOrder(this, prop.idAcc, id, p_DataModel.rows.at(row).price,
                                p_TradingSettings.getBool(QStringLiteral("ConfirmMove")), false);
}

void TradingDoM::moveOrderCancel()
{
    if (moveOrderId != 0)
        dropMoves();
}

// ---- Brackets ----

void TradingDoM::setupBrackets()
{
    if (prop.idAcc <= 0 || !symbol)
        return;
    callQml("bracketDialogShow", {1});
}

void TradingDoM::addBrackets()
{
    if (!applied || !tradingAllowed("add bracket"))
        return;
    // positionSize is the value last stored by showPositionData, so the check is as fresh as the
    // last position update.
    if (positionSize == 0) {
        hub->infoDialogShow(qmlWin, tr("No open position"), tr("WARNING"), tr("Close"), 3,
                            int(Qt::WindowModal), false, false);
        return;
    }
    // Each opening starts from cleared values with state 1. They must be set in p_addBracket
    // before the dialog is shown, since onBracketSetup later reads the result from that same
    // object.
    OrderParam p = p_addBracket.getParam();
    OrderParam::clearValues(p);
    p.state = 1;
    p_addBracket.setParam(p);
    callQml("bracketDialogShow", {2});
}

// Takes the result of either bracket dialog. For 2, the number addBrackets passes on, the brackets
// go to the trading engine. For other values nothing is sent: the setup is stored and the window
// updated, and ticket() attaches it to later orders.
void TradingDoM::onBracketSetup(int btype)
{
    if (btype == 2) {
        if (prop.idAcc <= 0 || !symbol || !hub->trading || !tradingAllowed("add bracket"))
            return;
        hub->trading->addBrackets(this, prop.idAcc, symbolId, account.displayName, symbol,
                                  p_addBracket.getParam());
        return;
    }
    if (!qmlWin || prop.idAcc <= 0 || !symbol)
        return;
    // Stored under base symbol and account, so each such pair keeps a bracket setup of its own.
    if (hub->propSaver)
        hub->propSaver->save(&p_orderBracket, QStringLiteral("orderBracket"), kType,
                             prop.idBaseSymbol, prop.idAcc, QString());
    callQml("updateBracket");
}

// Changes only the state: the other bracket values are read, kept in the copy and written back
// with it. Nothing is saved here, unlike in onBracketSetup.
void TradingDoM::setBracketState(int val)
{
    if (!qmlWin || prop.idAcc <= 0 || !symbol)
        return;
    OrderParam p = p_orderBracket.getParam();
    p.state = val;
    p_orderBracket.setParam(p);
    callQml("updateBracket");
}

// ---- Orders column ----

void TradingDoM::updateOrderLabels()
{
    if (!ladderReady)
        return;
    QList<DoMRow> &rows = p_DataModel.rows;
    // All rows are emptied first, because an order that moved or went away leaves no trace of the
    // row it used to be in.
    for (DoMRow &row : rows) {
        if (!row.orders.isEmpty())
            row.orders.clear();
        if (!row.ordersText.isEmpty())
            row.ordersText.clear();
    }
    placeOrders(0, int(rows.size()));
    // With an empty ladder the last row would be -1, so no signal is sent. None is sent during a
    // fullRefresh either.
    if (!fullRefresh && !rows.isEmpty())
        p_DataModel.emitColumnChanged(TradingDoMModelTypes::OrdersRole, 0, int(rows.size()) - 1);
}

// Puts the window's orders into rows first to end - 1 and makes their texts. It only adds, so the
// rows must come in with empty orders: otherwise orders would be doubled, and a row that already
// held some would not get its text made again.
void TradingDoM::placeOrders(int first, int end)
{
    QList<DoMRow> &rows = p_DataModel.rows;
    first = std::max(first, 0);
    end = std::min(end, int(rows.size()));
    const QList<TradeOrderItem> *list = orderList();
    if (!list || first >= end)
        return;
    const double coeff = lotCoefficient();
    const QColor buyColour = p_TradingSettings.getColor(QStringLiteral("OrderBuy"));
    const QColor sellColour = p_TradingSettings.getColor(QStringLiteral("OrderSell"));
    const QColor buyBracket = p_TradingSettings.getColor(QStringLiteral("TpSlOrderBuy"));
    const QColor sellBracket = p_TradingSettings.getColor(QStringLiteral("TpSlOrderSell"));
    // Rows that took an order: their texts are made once, after all orders are placed.
    QList<int> touched;
    for (const TradeOrderItem &order : *list) {
        // Types 1 and 7 never appear in the column, which is why onUpdateOrder ignores them too.
        // Orders of another account or instrument are in the same list and are dropped here.
        if (order.pendingMark == 3 || order.type == 1 || order.type == 7
            || order.accId != prop.idAcc || order.symId != symbolId)
            continue;
        // The row is looked up by the price after onStep, not by the raw order price. An order
        // whose row is outside the asked range is skipped.
        const int r = p_DataModel.rowOfPrice(onStep(order.price));
        if (r < first || r >= end)
            continue;
        // Tested before the append below, so a row enters touched once however many orders it
        // takes.
        if (rows[r].orders.isEmpty())
            touched.append(r);
        rows[r].orders.append(order);
    }
    for (int r : std::as_const(touched)) {
        DoMRow &row = rows[r];
        qint64 buys = 0, sells = 0;
        QColor buy, sell;
        bool trigger = false;
        // Sizes add up per side, but the colour is that of the last order on the side. After a
        // bracket buy followed by a plain buy the side shows the plain colour. A side other than 1
        // counts as a sell.
        for (const TradeOrderItem &order : std::as_const(row.orders)) {
            const bool bracket = isBracketOrder(order.comment);
            if (order.side == 1) {
                buys += order.size;
                buy = bracket ? buyBracket : buyColour;
            } else {
                sells += order.size;
                sell = bracket ? sellBracket : sellColour;
            }
            trigger = trigger || order.type == 5 || order.type == 6;
        }
        const QString b = TnTrading::getRealOrderSizeAbs(int(buys), coeff);
        const QString s = TnTrading::getRealOrderSizeAbs(int(sells), coeff);
        if (buys > 0 && sells > 0) {
            row.ordersText = QStringLiteral("%1B - %2S").arg(b, s);
            // The larger side gives the first colour, and a tie goes to the buys: with buys of 2
            // and 3 against a sell of 1 the sums are 5 and 1, so buy comes first. The ladder fills
            // the cell with the first colour and uses the second for its border.
            row.orderColor1 = buys >= sells ? buy : sell;
            row.orderColor2 = buys >= sells ? sell : buy;
        } else if (buys > 0) {
            row.ordersText = b + QLatin1Char('B');
            row.orderColor1 = row.orderColor2 = buy;
        } else {
            row.ordersText = s + QLatin1Char('S');
            row.orderColor1 = row.orderColor2 = sell;
        }
        if (trigger)
            row.ordersText += QStringLiteral(" T");
    }
}

// Redraws the whole Orders column for a change in this account and instrument. A change to the
// order being moved first ends that move, whatever its account, because the picked text and row
// may no longer fit the order.
void TradingDoM::onUpdateOrder(qint64 order_id, int acc_id, int ticker_id,
                               TnTrading::UpdateKind kind, int otype)
{
    Q_UNUSED(kind)
    if (otype == 1 || otype == 7)
        return;
    if (order_id == moveOrderId && moveOrderId != 0)
        dropMoves();
    if (acc_id == prop.idAcc && ticker_id == symbolId)
        updateOrderLabels();
}

// ---- Account and position ----

void TradingDoM::showAccountData()
{
    // Account 1 is taken from the replay while one exists; showPositionData applies the same test,
    // so money and position come from the same source.
    const bool replayed = prop.idAcc == 1 && hub->replay;
    const AccountItem *rec = replayed ? &hub->replay->account() : hub->getAccount(prop.idAcc);
    if (!rec) {
        callQml("clearAccData");
        // NaN and 0 are the values that refreshTotalPL reads as no open position.
        openPosPrice = NaN;
        openPosPriceRow = -1;
        positionSize = 0;
        return;
    }
    // The same account under a new name (an alias): the footer shows it too.
    const bool renamed = account.id == rec->id && account.displayName != rec->displayName;
    // The names have to be compared before this copy, which makes them equal. The title is
    // refreshed after it, when account holds the new name.
    account = *rec;
    if (renamed)
        refreshTitle();
    AccountMoney money = hub->trading ? hub->trading->accountMoney.value(prop.idAcc)
                                      : AccountMoney();
    // The engine's figures for this account are replaced by those of the replay, so both come from
    // the replayed trades.
    if (replayed) {
        money.lockAcc = hub->replay->blockedMargin();
        money.feeBroker = hub->replay->feeSum();
    }
    const auto text = [this](double v) {
        return TnData::moneyToStr(account.currFrm, account.currName, false, v);
    };
    const QString blocked = money.lockAcc == 0 ? QStringLiteral("0") : text(money.lockAcc);
    callQml("setAccData", {accountLive, text(account.cash), blocked, text(money.feeBroker),
                           account.isProp});
}

// Stores the open price and size that the Profit/Loss column and the bracket check work from, and
// sends the panel its texts. When nothing is open for the instrument, pos keeps its default values
// and the panel is still updated.
void TradingDoM::showPositionData()
{
    if (!symbol)
        return;
    const bool replayed = prop.idAcc == 1 && hub->replay;
    if (!replayed && !hub->getAccount(prop.idAcc)) {
        callQml("clearAccData");
        openPosPrice = NaN;
        openPosPriceRow = -1;
        positionSize = 0;
        return;
    }
    TradePosItem pos;
    if (replayed) {
        if (const TradePosItem *p = hub->replay->accPosition(symbolId))
            pos = *p;
    } else if (hub->trading) {
        for (const TradePosItem &p : std::as_const(hub->trading->positions)) {
            if (p.accId == prop.idAcc && p.symId == symbolId) {
                pos = p;
                break;
            }
        }
    }
    const int size = pos.size;
    const bool future = symbol->idSecType == 3;
    QString pips;
    if (future && size != 0 && symbol->md > 0) {
        // In ticks: the money per tick of the whole position is tick x point value x size.
        const double pointValue = std::isnan(symbol->ls) || symbol->ls == 0 ? 1 : symbol->ls;
        // With openPL 250, md 0.25, ls 50 and size 2 this gives 250 / 0.25 / 50 / 2 = 10, shown as
        // +10pips. Dividing by the absolute size leaves the sign to openPL, so a short position in
        // profit also shows a plus.
        const double n = pos.openPL / symbol->md / pointValue / std::abs(size);
        const qint64 ticks = fuzzyRoundWide(n);
        pips = (ticks >= 0 ? QStringLiteral("+") : QString()) + QString::number(ticks)
               + QStringLiteral("pips");
    }
    QString posText;
    if (size != 0) {
        posText = TnTrading::getRealOrderSizeAbs(std::abs(size), lotCoefficient());
        if (future)
            posText += QLatin1Char('L');
    }
    callQml("setPosData", {size, pips, hub->cashToStr(symbol, false, pos.openPL),
                           hub->cashToStr(symbol, false, pos.tradeBalance), posText});
    const double p = onStep(pos.avgPrice);
    // NaN equals nothing, so it is tested before the price comparison; an unknown price on either
    // side counts as a change.
    const bool changed = std::isnan(p) || std::isnan(openPosPrice) || !isPriceEqual(p, openPosPrice)
                         || size != positionSize;
    openPosPrice = p;
    positionSize = size;
    if (!std::isnan(p) && size != 0) {
        const int r = p_DataModel.rowOfPrice(p);
        if (r != openPosPriceRow) {
            openPosPriceRow = r;
            if (qmlWin)
                qmlWin->setProperty("openPosPriceRow", r);
        }
    }
    // Runs after both fields are stored, because refreshTotalPL reads them. The column is
    // rewritten row by row, so an update that only moved openPL skips it.
    if (changed)
        refreshTotalPL();
}

// The fields are reset before the window is told, so QML calls already find no symbol. From then
// on the actions that test symbol return at once.
void TradingDoM::clearSymbol()
{
    symbolId = 0;
    prop.idBaseSymbol = 0;
    symbol = nullptr;
    openPosPrice = NaN;
    openPosPriceRow = -1;
    positionSize = 0;
    if (qmlWin) {
        setSymSelectVal(QStringLiteral("symSelect"), 0);
        callQml("setContractVisible", {false, 0, 0});
        refreshTitle();
        callQml("clearPosData");
    }
}

void TradingDoM::slot_ExchConnChanged()
{
    if (symbol && applied && !simulator && symbol->endOfDay)
        clearData();
}

// ---- Profit/Loss, labels and contracts ----

void TradingDoM::refreshTotalPL()
{
    QList<DoMRow> &rows = p_DataModel.rows;
    // The column has three forms: empty without a position, ticks per contract when PipsPL is on
    // for a future, and money for the whole position otherwise.
    if (std::isnan(openPosPrice) || positionSize == 0 || !symbol) {
        for (DoMRow &row : rows) {
            if (!row.totalPLText.isEmpty())
                row.totalPLText.clear();
        }
    } else if (p_TradingSettings.getBool(QStringLiteral("PipsPL")) && symbol->idSecType == 3
               && symbol->md > 0) {
        // Size plays no part here, only direction. With an open price of 100 and md 0.25, the row
        // at 101 shows 4 for a long position and -4 for a short one.
        const int sign = positionSize > 0 ? 1 : -1;
        for (DoMRow &row : rows)
            row.totalPLText = TnData::intToStr(
                    fuzzyRoundWide((row.price - openPosPrice) * sign / symbol->md));
    } else {
        // positionSize keeps its sign, so a short needs no separate case: size -2 and ls 50 give
        // -100 per point, and a row one point above the open price shows -100. The fraction is cut
        // towards zero, so -0.6 becomes 0.
        const double perPoint = double(positionSize) * symbol->ls;
        for (DoMRow &row : rows)
            row.totalPLText =
                    TnData::intToStr(qint64(std::trunc((row.price - openPosPrice) * perPoint)));
    }
    if (!fullRefresh && !rows.isEmpty())
        p_DataModel.emitColumnChanged(TradingDoMModelTypes::TotalPLRole, 0, int(rows.size()) - 1);
}

// Accepts only lines tied to a price. Lines made for this window type count whatever
// hideGlobalLines says; the setting affects only those meant for all windows.
bool TradingDoM::isDoMLine(const LineItem &line) const
{
    if (line.lineType != TnQmlType::LtLine || line.linePos != LineTypes::LpPrice)
        return false;
    return line.chartType == TnQmlType::TradingDoM
           || (line.visType == TnQmlType::VtAllWin && !hideGlobalLines);
}

void TradingDoM::refreshLabels()
{
    QList<DoMRow> &rows = p_DataModel.rows;
    for (DoMRow &row : rows) {
        if (!row.labelText.isEmpty())
            row.labelText.clear();
    }
    placeLabels(0, int(rows.size()));
    if (!rows.isEmpty())
        p_DataModel.emitColumnChanged(TradingDoMModelTypes::LabelRole, 0, int(rows.size()) - 1);
}

// Fills rows first to end - 1 and clears nothing, which is left to the caller. If two lines fall
// on the same row, the later one in the list replaces the label and both colours.
void TradingDoM::placeLabels(int first, int end)
{
    if (!lineList || !symbol)
        return;
    QList<DoMRow> &rows = p_DataModel.rows;
    for (const LineItem &line : std::as_const(lineList->lines)) {
        if (!isDoMLine(line))
            continue;
        const double p = onStep(line.price);
        const int r = p_DataModel.rowOfPrice(p);
        if (r < std::max(first, 0) || r >= end)
            continue;
        DoMRow &row = rows[r];
        row.labelBackColor = line.labelColor;
        row.labelTextColor = line.textColor;
        // A line without text is labelled with p, the price after onStep, so the label agrees with
        // the row it stands in.
        row.labelText =
                line.text.isEmpty() ? TnData::priceToStr(symbol, p, symbol->md) : line.text;
    }
}

void TradingDoM::showContracts()
{
    if (!symbol || symbol->idSecType != 3)
        return;
    int s = symbolId;
    // Outside the simulator a contract that is no longer active is not preselected: s becomes 0
    // and the list falls back to the symbol's currInstr.
    if (!simulator && !symbol->isContrActive(s))
        s = 0;
    symbol->fillContrModel(&p_Contracts, qmlWin, !simulator, false, s > 0 ? s : symbol->currInstr,
                           QStringLiteral("setContractVisible"));
}
