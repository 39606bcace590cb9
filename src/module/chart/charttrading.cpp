// The chart window's trading mode: the account it is bound to, the position in its
// contract, its working orders and trades, all mirrored from the trading engine (or the
// replay engine for the replay account).
#include "module/chart/chart.h"

#include "chart/plot/priceaxis.h"
#include "replay/marketreplay.h"
#include "models/statementmodels.h"
#include "market/symbolhistmodel.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "settings/tnpropsaver.h"

#include <QLoggingCategory>
#include <QMutexLocker>
#include <QQuickWindow>
#include <QScopeGuard>

#include <cmath>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcChart)

namespace {

const QString kType = QStringLiteral("Chart");
const QString kMode = QStringLiteral("C");
constexpr int kFutureType = 3;
constexpr int kReplayAccount = 1;
constexpr int kDataOnlyAccount = 38;
constexpr int kCancelPending = 3;

bool isFuture(const SymbolInfoItem *sym)
{
    return sym && sym->idSecType == kFutureType;
}

bool relEqual(double a, double b)
{
    // The exact comparison covers two zeros. The tolerance scales with the larger value, so next
    // to zero only an exact match passes, and NaN equals nothing, itself included.
    return a == b || std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b));
}

// Halves away from zero, with the chart's relative tolerance at the half.
double roundToStep(double price, double step)
{
    if (step == 0 || std::isnan(price))
        return price;
    // A quotient that should end in .5 can land slightly below it and std::round would then go the
    // wrong way, so anything near a half is pushed outwards explicitly. For price 100.125 and step
    // 0.25, n is 400.5, r becomes 401 and the result is 100.25; for -100.125 it is -100.25. A zero
    // step or NaN price comes back unchanged.
    const double n = price / step;
    double r = std::round(n);
    const double frac = std::abs(n - std::trunc(n));
    if (relEqual(frac, 0.5) || std::abs(frac - 0.5) <= 1e-12)
        r = n < 0 ? std::floor(n) : std::ceil(n);
    return r * step;
}

} // namespace

// ---- Texts ----

QString Chart::pipsText(double openPL, double md, double ls, int size)
{
    // Both divisors are checked first: a flat position or a zero md or ls gives an empty text.
    if (size == 0 || md * ls == 0)
        return QString();
    // Dividing by the absolute size keeps the sign of the profit for short positions too. An
    // openPL of 300 with md 0.25, ls 50 and size -2 gives 300 / 0.25 / 50 / 2 = 12, shown as
    // "+12pips". The bound of 1e15 keeps the conversion to qint64 within range, and a result that
    // rounds to zero shows nothing.
    const double q = openPL / md / ls / std::abs(size);
    if (!std::isfinite(q) || std::abs(q) > 1e15)
        return QString();
    const qint64 pips = qint64(std::round(q));
    if (pips == 0)
        return QString();
    return (pips > 0 ? QStringLiteral("+") : QString()) + QString::number(pips)
           + QStringLiteral("pips");
}

QString Chart::positionSizeText(int size, double coeff)
{
    // The sign of size selects the side and the number is printed without it: positive is bought,
    // negative is sold.
    if (size == 0)
        return QString();
    return TnTrading::getRealOrderSizeAbs(std::abs(size), coeff) + tr(" L ")
           + (size > 0 ? tr("Bought") : tr("Sold"));
}

bool Chart::accountAllows(const AccountItem &acc, const SymbolInfoItem *sym)
{
    if (!sym)
        return false;
    // An empty exchange list means no restriction. With a list present, an instrument whose
    // exchange is 0 is refused even if the list were to contain 0.
    return acc.exchList.isEmpty() || (sym->idExch != 0 && acc.exchList.contains(sym->idExch));
}

bool Chart::dependsOnConnections(const SymbolInfoItem *sym)
{
    // The feed of a user's connection, or end-of-day data while that feed is missing.
    return sym && (sym->connFeed || (sym->endOfDay && !sym->delayed));
}

// ---- Mode and account ----

void Chart::updateTradingMenu()
{
    for (const char *item : {"module_trading_settings", "hide_trading_panel", "sep_trading",
                             "trading_panels", "tradeout_by_time", "sep_tradeout_time"})
        setupMenu.setVisible(QLatin1String(item), doc.trading);
    // These entries concern a real trading account, so the replay account and replay mode both
    // hide them. The slave accounts entry also depends on the account's rights, which is why the
    // menu is updated again after each account change.
    const bool own = doc.trading && doc.idAcc != kReplayAccount && !simulator;
    setupMenu.setVisible(QStringLiteral("rms_setup"), own);
    setupMenu.setVisible(QStringLiteral("slave_accounts"), own && account.depRights == 1);
    setupMenu.refresh();
}

void Chart::setTrading(bool val)
{
    // The flag is set before anything else because the menu, account and contract updates called
    // below all read it.
    doc.trading = val ? 1 : 0;
    // The left axis shows the user lines' prices only while trading.
    updateLeftAxis();
    updateTradingMenu();
    if (val && doc.idAcc != kReplayAccount) {
        if (doc.idAcc <= 0) {
            callQml("clearAccData");
            resetInstrument();
        } else {
            onSelectAccount(doc.idAcc);
        }
    } else if (val) {
        // Replay mode entered while not trading left the texts of the account traded before.
        updateAccData();
        updatePosData();
    }
    // Trading changes which contracts may be chosen, so the selector is refilled after the account
    // step, which may itself have replaced or dropped the instrument.
    if (symbol && doc.idSymbol != 0) {
        updateContractSelector();
        // A trading chart always runs to today.
        if (applied && !doc.isTodayTo)
            clearData();
    }
    updateChartTitle();
    fillSlaveModel();
}

void Chart::onSelectAccount(int id)
{
    // The box's own selection while it is made to follow: the outer call does the work.
    if (accountBoxFollowing)
        return;
    // The slave list follows the account, whichever way this ends.
    const auto refill = qScopeGuard([this] { fillSlaveModel(); });
    doc.idAcc = id;
    const AccountItem *rec = hub ? hub->getAccount(id) : nullptr;
    // An id without a record ends with no account selected. The instrument is dropped too while
    // trading, but a chart that is not trading keeps it and goes on showing data.
    if (!rec) {
        if (doc.trading) {
            clearData();
            resetInstrument();
        }
        doc.idAcc = 0;
        account = AccountItem();
        if (qmlWin) {
            resetCtrlSelect(QStringLiteral("cbAccount"));
            callQml("clearAccData");
        }
        updateTradingMenu();
        return;
    }
    // The record is copied into the member before the display calls, and accountAllows further
    // down tests this copy.
    account = *rec;
    showAccountInBox();
    updateAccData();
    updateTradingMenu();

    // While a layout is being restored, the present instrument is kept even if the account's
    // exchange list would refuse it, and no substitute is searched for.
    const bool restoring = restorePending || (hub && hub->layoutLoading);
    const bool keep = symbol && (restoring || accountAllows(account, symbol));
    if (!keep) {
        if (restoring || !doc.trading)
            return;
        clearData();
        // The first recent instrument of this account that is allowed and not end-of-day data is
        // taken. Setting it ends the method here, so the position, order and bracket steps below
        // are not run for the instrument being replaced.
        for (const SymbolHistItem &row : std::as_const(hub->symbolHistModel.rows)) {
            if (row.accId == id && row.isAllow && !row.endOfDay) {
                qCInfo(lcChart) << objName << "account" << id << "takes its recent instrument"
                                << row.symbolId;
                setSymbolId(row.symbolId);
                return;
            }
        }
        resetInstrument();
        return;
    }

    updatePosData();
    // Marks and orders in edit belong to the account selected before, so they go before the new
    // account's orders are listed.
    dropTradingMarks();
    if (doc.trading) {
        // The position sides on the items come from the previous account's trades; they are
        // cleared before the new trades are loaded.
        for (qint64 i = 0; i < doc.count(); ++i)
            doc.item(i)->positionSide = 0;
        fillOrderModel();
        loadAccountTrades();
    }
    // Bracket and order size are stored per base instrument and account, so each account gets back
    // its own values. The size is kept as text and is applied only if it parses to a positive
    // integer; otherwise the control keeps what it shows.
    if (hub->propSaver) {
        if (hub->propSaver->load(&orderBracket, QStringLiteral("orderBracket"), kType,
                                 doc.idBaseSymbol, doc.idAcc, QString()))
            callQml("updateBracket");
        QString size;
        if (hub->propSaver->getData(size, QStringLiteral("orderSize"), QString(), doc.idBaseSymbol,
                                    doc.idAcc, QString())) {
            bool ok = false;
            const int lots = size.toInt(&ok);
            if (ok && lots > 0)
                setCtrlValue(QStringLiteral("spLots"), lots);
        }
    }
    if (qmlWin && applied)
        updateDomShown();
}

void Chart::resetInstrument()
{
    // Leaves the chart with no instrument: the ids, both instrument pointers, the position, the
    // orders and the deals are cleared together, so nothing of the old contract remains visible.
    // The account stays selected.
    clearData();
    doc.idBaseSymbol = 0;
    doc.idSymbol = 0;
    symbol = nullptr;
    doc.instrument = nullptr;
    clearPositionData();
    if (qmlWin) {
        setCtrlVisible(QStringLiteral("btnViewDoM"), false);
        setSymSelectVal(QStringLiteral("symSelect"), 0);
        callQml("setContractVisible", {false, 0, 0});
        updateChartTitle();
        callQml("clearPosData");
    }
    clearOrderRows();
    doc.deals.clear();
}

void Chart::updateContractSelector()
{
    if (!isFuture(symbol))
        return;
    // An id of 0 means that no listed contract is selected. While trading outside replay, a
    // contract that is no longer active is not offered as the selection.
    int selected = doc.idSymbol;
    if (doc.trading && !simulator && !symbol->isContrActive(doc.idSymbol))
        selected = 0;
    // The "-" row exists only in a live chart that is not trading, since an order needs a definite
    // contract. The flag goes to the model and also decides whether 0 may stand for the continuous
    // contract below.
    const bool dash = !doc.trading && !simulator;
    symbol->fillContrModel(&contracts, nullptr, doc.trading && !simulator, dash, 0, QString());
    // Continuous: the "-" row stands for the current contract.
    if (dash && doc.continuousContr == 1)
        selected = 0;
    callQml("setContractVisible", {true, selected, symbol->currInstr});
}

// ---- Account and position display ----

void Chart::updateAccData()
{
    if (!doc.trading)
        return;
    // Replay and live accounts get their record and money figures from different engines but share
    // the display code below. If the live trading engine is absent, the record is still shown with
    // zero margin and fee.
    const AccountItem *rec = nullptr;
    double blocked = 0;
    double fee = 0;
    if (doc.idAcc == kReplayAccount) {
        if (hub && hub->replay) {
            rec = &hub->replay->account();
            blocked = hub->replay->blockedMargin();
            fee = hub->replay->feeSum();
        }
    } else if (hub) {
        rec = hub->getAccount(doc.idAcc);
        if (rec && hub->trading) {
            const AccountMoney money = hub->trading->accountMoney.value(doc.idAcc);
            blocked = money.lockAcc;
            fee = money.feeBroker;
        }
    }
    // Without a record the position display is cleared as well, since its figures would belong to
    // an account that cannot be shown.
    if (!rec) {
        callQml("clearAccData");
        clearPositionData();
        return;
    }
    account = *rec;
    const auto money = [this](double v) {
        return TnData::moneyToStr(account.currFrm, account.currName, false, v);
    };
    // A demo (paper) account is simulated; the replay account too.
    const bool isLive = account.isDemo == 0 && doc.idAcc != kReplayAccount;
    callQml("setAccData", {isLive, money(account.cash),
                           blocked == 0 ? QStringLiteral("0") : money(blocked), money(fee),
                           account.isProp});
}

void Chart::updatePosData()
{
    if (!symbol || !doc.trading)
        return;
    // The position is looked up afresh on each call by account and contract. When none is found,
    // the default item runs through the same code below and replaces the texts left from an
    // earlier position.
    TradePosItem pos;
    bool found = false;
    if (doc.idAcc == kReplayAccount) {
        if (hub && hub->replay) {
            if (const TradePosItem *p = hub->replay->accPosition(doc.idSymbol)) {
                pos = *p;
                found = true;
            }
        }
    } else {
        if (!hub || !hub->getAccount(doc.idAcc)) {
            callQml("clearAccData");
            clearPositionData();
            return;
        }
        if (hub->trading) {
            for (const TradePosItem &p : std::as_const(hub->trading->positions)) {
                if (p.accId == doc.idAcc && p.symId == doc.idSymbol) {
                    pos = p;
                    found = true;
                    break;
                }
            }
        }
    }
    if (!found)
        pos = TradePosItem();
    const int size = pos.size;
    PositionMarks &m = doc.positionMarks;
    // The text is cleared first, so a flat position or an instrument other than a future ends up
    // without pips.
    m.pipsText.clear();
    if (size != 0 && isFuture(symbol))
        m.pipsText = pipsText(pos.openPL, symbol->md, symbol->ls, size);
    m.positionText = positionSizeText(size, posSizeCoeff);
    const double closed = pos.tradeBalance;
    callQml("setPosData", {closed == 0 ? QString() : hub->cashToStr(symbol, false, closed)});

    // The comparison has to come before qty is overwritten. A changed size requests new position
    // marks and an immediate repaint, while a change in profit alone can wait for the pending
    // repaint.
    const bool sizeChanged = m.qty != size;
    m.qty = size;
    position = size;
    if (sizeChanged)
        posMarksPending = true;
    bool repaintNow = sizeChanged;
    if (size != 0) {
        const double avg = roundToStep(pos.avgPrice, doc.priceStep);
        // With an open P/L of 120 and closed trades of -20, the first text shows 120 and the
        // second 100.
        m.openPLText = hub->cashToStr(symbol, false, pos.openPL);
        // The total only when the closed trades add to it: else it repeats the open P/L.
        m.openPLText2 = closed == 0 ? QString()
                                    : hub->cashToStr(symbol, false, pos.openPL + closed);
        // NaN never compares equal, so it is handled apart: going to or from NaN counts as a
        // change, while two NaN averages do not and cause no needless repaint.
        if (std::isnan(avg) != std::isnan(m.avgPrice)
            || (!std::isnan(avg) && !relEqual(avg, m.avgPrice)))
            repaintNow = true;
        m.avgPrice = avg;
    } else {
        m.openPLText.clear();
        m.openPLText2.clear();
        m.avgPrice = NaN;
    }
    if (repaintNow && hasPlot()) {
        if (qmlWin && qmlWin->visibility() != QWindow::Minimized)
            plotItem->update();
    } else {
        repaintPending = true;
    }
}

void Chart::clearPositionData()
{
    doc.positionMarks = PositionMarks();
    position = 0;
}

// ---- Working orders ----

void Chart::dropTradingMarks()
{
    // Besides the document's marks, the plot and the right axis each hold their own pointer to the
    // order in edit, so both must be cleared too.
    doc.clearTradingMarks();
    if (hasPlot())
        plot->orderInEdit = nullptr;
    if (rightAxis)
        rightAxis->orderInEdit = nullptr;
}

// Returns -1 when the order is not listed. The row is also valid in doc.orders, because both lists
// are changed row for row.
int Chart::orderRow(qint64 orderId) const
{
    for (int i = 0; i < chartOrders.size(); ++i) {
        if (chartOrders.at(i).order.id == orderId)
            return i;
    }
    return -1;
}

OrderItem Chart::listRow(const TradeOrderItem &order) const
{
    // The list's texts need the instrument; the engine knows it once its details came.
    OrderItem row = order;
    if (!row.symbol)
        row.symbol = symbol;
    return row;
}

// The pointers in the plot and the axis may point into the storage of chartOrders, and adding or
// removing an entry can move that storage. The order ids are therefore read before the change, and
// the pointers are looked up again by id afterwards. Any change to the number of rows should go
// through here, or clear these pointers first as clearOrderRows does.
void Chart::changeOrderRows(const std::function<void()> &change)
{
    // An order in edit that is an entry of the list follows its entry, or goes with it.
    const auto inList = [this](const ChartOrder *p) {
        // std::less is used because the built-in < gives no guaranteed order for pointers into
        // different objects, and an order in edit may lie outside this list. Such an outside order
        // is left alone.
        const std::less<const ChartOrder *> before;
        return p && !chartOrders.isEmpty() && !before(p, chartOrders.constData())
               && before(p, chartOrders.constData() + chartOrders.size());
    };
    const ChartOrder *plotEdit = hasPlot() && inList(plot->orderInEdit) ? plot->orderInEdit : nullptr;
    const ChartOrder *axisEdit = rightAxis && inList(rightAxis->orderInEdit)
                                         ? rightAxis->orderInEdit
                                         : nullptr;
    const qint64 plotId = plotEdit ? plotEdit->order.id : 0;
    const qint64 axisId = axisEdit ? axisEdit->order.id : 0;
    change();
    // An entry that the change removed yields null, which ends its editing.
    const auto entryOf = [this](qint64 id) {
        const int row = orderRow(id);
        return row < 0 ? nullptr : &chartOrders.at(row);
    };
    if (plotEdit)
        plot->orderInEdit = entryOf(plotId);
    if (axisEdit)
        rightAxis->orderInEdit = entryOf(axisId);
}

void Chart::appendOrderRow(const TradeOrderItem &order)
{
    ChartOrder entry;
    entry.order = order;
    // The entry is added to chartOrders and to doc.orders at the end of each, which keeps the row
    // numbers of the two lists equal.
    changeOrderRows([&] { chartOrders.append(entry); });
    doc.orders.addRow(listRow(order));
}

void Chart::removeOrderRow(int row)
{
    // A row of -1 from orderRow is accepted and does nothing, so onUpdateOrder can pass its lookup
    // result on without a test.
    if (row < 0 || row >= chartOrders.size())
        return;
    changeOrderRows([&] { chartOrders.removeAt(row); });
    doc.orders.removeRows(row, 1);
}

void Chart::clearOrderRows()
{
    // The check reads the id through the pointer, so it must run before the list is cleared and
    // the entry is gone. An order in edit with a negative id stays in edit.
    if (hasPlot() && plot->orderInEdit && plot->orderInEdit->order.id >= 0)
        plot->orderInEdit = nullptr;
    if (rightAxis && rightAxis->orderInEdit && rightAxis->orderInEdit->order.id >= 0)
        rightAxis->orderInEdit = nullptr;
    chartOrders.clear();
    doc.orders.clear();
}

void Chart::fillOrderModel()
{
    // The old rows go before any early return, so leaving trading mode or losing the instrument
    // results in an empty list.
    clearOrderRows();
    if (hasPlot())
        plot->orders = &chartOrders;
    if (rightAxis)
        rightAxis->orders = &chartOrders;
    if (!symbol || !doc.trading)
        return;
    const QList<TradeOrderItem> *list = orderList();
    if (!list)
        return;
    // The engine's list is walked from its end, so its last entry becomes the first row. Orders
    // with a cancel pending are left out, matching what onUpdateOrder does when an order reaches
    // that state.
    for (qsizetype i = list->size() - 1; i >= 0; --i) {
        const TradeOrderItem &o = list->at(i);
        if (o.accId == doc.idAcc && o.symId == doc.idSymbol && o.pendingMark != kCancelPending)
            appendOrderRow(o);
    }
}

// ---- Engine notifications ----

void Chart::onUpdateOrder(qint64 order_id, int acc_id, int ticker_id, TnTrading::UpdateKind kind,
                          int otype)
{
    Q_UNUSED(otype)
    if (!doc.trading || !symbol || acc_id != doc.idAcc || ticker_id != doc.idSymbol)
        return;
    // Editing ends as soon as the engine reports a change to the same order, because the values
    // being edited may no longer match it. The plot and the axis are both checked, since either
    // may hold the order.
    const bool inEdit = (hasPlot() && plot->orderInEdit && plot->orderInEdit->order.id == order_id)
                        || (rightAxis && rightAxis->orderInEdit
                            && rightAxis->orderInEdit->order.id == order_id);
    if (inEdit)
        dropTradingMarks();
    if (hasPlot())
        plot->orders = &chartOrders;
    if (rightAxis)
        rightAxis->orders = &chartOrders;
    const int row = orderRow(order_id);
    if (kind == TnTrading::Deleted) {
        removeOrderRow(row);
    } else if (const QList<TradeOrderItem> *list = orderList()) {
        const TradeOrderItem *order = nullptr;
        // The notification carries only the id, so the current state is read from the engine's
        // list. An order that is missing there is treated like a deleted one, and one not yet
        // listed here is appended whatever the update kind says.
        for (const TradeOrderItem &o : *list) {
            if (o.id == order_id) {
                order = &o;
                break;
            }
        }
        if (!order) {
            removeOrderRow(row);
        } else if (order->pendingMark == kCancelPending) {
            removeOrderRow(row);
        } else if (row < 0) {
            appendOrderRow(*order);
        } else {
            // Both lists are updated in the same row; no entry moves, so the pointers to an order
            // in edit stay valid without changeOrderRows.
            chartOrders[row].order = *order;
            doc.orders.items[row] = listRow(*order);
            doc.orders.updateRow(row);
        }
    }
    if (hasPlot())
        plotItem->update();
}

void Chart::onUpdateAccPos(int acc_id, int ticker_id, TnTrading::UpdateKind kind)
{
    Q_UNUSED(kind)
    if (!doc.trading)
        return;
    if (acc_id == doc.idAcc) {
        // The account figures are refreshed for a position in any contract of this account, since
        // they cover the whole account; the position display follows only for the chart's own
        // contract.
        updateAccData();
        if (ticker_id == doc.idSymbol)
            updatePosData();
    }
    else
        updateSlaveRow(acc_id, ticker_id);
}

void Chart::onUpdateAccState(int acc_id)
{
    if (doc.trading && acc_id == doc.idAcc)
        updateAccData();
}

void Chart::onNewDeal(int is_new, const DealItem &deal)
{
    if (!doc.trading || !applied || deal.accId != doc.idAcc || deal.symId != doc.idSymbol)
        return;
    repaintPending = true;
    posMarksPending = true;
    DealItem d = deal;
    // The price is rounded to the chart's step before the comparison with listed deals below.
    d.price = roundToStep(d.price, doc.priceStep);
    d.chartX = -1;
    const QDate current = symbolDate();

    const QList<DealItem> &list = doc.deals.list();
    // A deal already listed, matched by date and id, is replaced in place, so receiving it twice
    // does not count it twice. The position side worked out earlier is carried over because the
    // incoming copy lacks it.
    const int same = DealModel::indexOfDeal(list, d.date, d.id);
    if (same >= 0) {
        DealItem::updateText(d, symbol, current);
        d.posSide = list.at(same).posSide;
        doc.deals.dealAt(same) = d;
        doc.deals.updateRow(same);
        fillDealPosSides(!is_new);
        return;
    }
    // Fills of one order at one price within the same minute are joined into the newest row: fills
    // of 2 and 3 show as one deal of 5. Only new deals are joined; a deal delivered later from
    // history gets a row of its own, since it need not follow the newest one.
    if (is_new && !list.isEmpty()) {
        const int last = int(list.size()) - 1;
        const DealItem &newest = list.at(last);
        if (newest.orderId == d.orderId && relEqual(newest.price, d.price)
            && TnData::barBeginTime(newest.date, 60, symbol)
                       == TnData::barBeginTime(d.date, 60, symbol)) {
            DealItem &merged = doc.deals.dealAt(last);
            merged.size += d.size;
            merged.count += d.count;
            DealItem::updateText(merged, symbol, current);
            doc.deals.updateRow(last);
            fillDealPosSides(!is_new);
            return;
        }
    }
    tradeListRefresh = tradeListRefresh2 = dealsChanged = true;
    DealItem::updateText(d, symbol, current);
    // The side is worked out before the insertion, while the list still ends with the deal that
    // preceded this one.
    d.posSide = newestDealPosSide(d);
    doc.deals.insertDeal(d);
    fillDealPosSides(!is_new);
}

void Chart::slot_TradeLinkConnected(int id)
{
    if (!doc.trading || !applied || simulator || !symbol || !doc.isTodayTo || !hub
        || !hub->trading || doc.idAcc == kReplayAccount || account.idType == kDataOnlyAccount)
        return;
    // The signal arrives for every connection, so the id is compared with the connection of the
    // chart's account before trades are requested.
    const AccountItem *rec = hub->getAccount(doc.idAcc);
    if (!rec || rec->idClientConn != id)
        return;
    // The answer comes as deals, merged into the list by date and trade id.
    hub->trading->requestSessionTrades(doc.idAcc, doc.idSymbol, symbol, nullptr);
}

void Chart::slot_AccountListChanged()
{
    if (doc.idAcc <= 0 || simulator)
        return;
    if (const AccountItem *rec = hub ? hub->getAccount(doc.idAcc) : nullptr) {
        account = *rec;
        showAccountInBox();
    } else {
        // The account has left the list. Selecting the same id again takes the branch for a
        // missing record, which resets the account and, while trading, the instrument.
        onSelectAccount(doc.idAcc);
    }
    fillSlaveModel();
}

void Chart::slot_ExchConnChanged()
{
    if (!applied || simulator || !live)
        return;
    // The second instrument matters only while it is in use; a chart whose data does not depend on
    // a user's connection is not reloaded.
    if (dependsOnConnections(symbol)
        || (secondInUse && dependsOnConnections(doc.instrument2))) {
        qCInfo(lcChart) << objName << "a connection changed; the chart reloads";
        clearData();
    }
}

// ---- Account trades ----

void Chart::loadAccountTrades()
{
    if (!symbol)
        return;
    // In replay the trades come complete from the replay engine's statement, so the list is built
    // locally, set in one step, and no request is sent.
    if (simulator) {
        QList<DealItem> played;
        if (hub && hub->replay) {
            const QDate current = symbolDate();
            for (const AccTradeRecord &t : std::as_const(hub->replay->statementTrade()->items)) {
                if (t.contractId != doc.idSymbol)
                    continue;
                DealItem d;
                makeDealItem(d, t, kReplayAccount);
                DealItem::updateText(d, symbol, current);
                DealModel::addDeal(played, d);
            }
        }
        doc.deals.resetDeals(played);
        fillDealPosSides(true);
        if (!played.isEmpty())
            tradeListRefresh = tradeListRefresh2 = dealsChanged = true;
        return;
    }
    doc.deals.clear();
    fillDealPosSides(true);
    if (!doc.isTodayTo || account.idType == kDataOnlyAccount || !hub)
        return;
    if (hub->trading) {
        // Trades the engine already has are returned in this list and shown at once. They get the
        // same rounding and text update as live deals, so that later ones can be matched against
        // them.
        QList<DealItem> known;
        hub->trading->requestSessionTrades(doc.idAcc, doc.idSymbol, symbol, &known);
        const QDate current = symbolDate();
        for (DealItem &d : known) {
            d.price = roundToStep(d.price, doc.priceStep);
            d.chartX = -1;
            DealItem::updateText(d, symbol, current);
            doc.deals.insertDeal(d);
        }
        fillDealPosSides(true);
    }
    repaintPending = true;
    tradeListRefresh = tradeListRefresh2 = dealsChanged = true;
    QDateTime end;
    TnData::sessionBounds(symbolDate(), symbol, accTradesSessionStart, end);
    // If the chart starts today, the session trades cover it and no earlier days are requested.
    if (doc.isTodayFrom || !firstDay.isValid() || !lastDay.isValid() || lastDay < firstDay)
        return;
    // The history goes back no further than the start of the week that holds the day seven days
    // ago, and never before the chart's first day. The session start is then recomputed for this
    // earlier day, replacing the value for today.
    accTradesDay = std::max(firstDay, TnData::weekStart(symbolDate().addDays(-7)));
    TnData::sessionBounds(accTradesDay, symbol, accTradesSessionStart, end);
    requestAccountTrades();
}

// Requests one day. accountTradesReply asks for the next one, so a single request of this chain is
// open at a time and its id is kept in accTradesReqId.
void Chart::requestAccountTrades()
{
    hub->requestChartData(symbol, doc.idSymbol, accTradesDay, 6, doc.idAcc, 0, 0,
                          &accTradesReqId, kMode, objName);
}

void Chart::accountTradesReply(const QString &data)
{
    accTradesReqId = 0;
    if (!symbol)
        return;
    if (doc.deals.mergeDeals(data, symbol, symbolDate())) {
        fillDealPosSides(true);
        repaintPending = true;
        tradeListRefresh = tradeListRefresh2 = dealsChanged = true;
    }
    // The next trading day is requested whether or not this reply brought deals, as a day without
    // trades must not end the chain. It ends after lastDay or when no valid next day is found.
    accTradesDay = TnData::nextTradingDay(accTradesDay.addDays(1), symbol);
    if (accTradesDay.isValid() && accTradesDay <= lastDay)
        requestAccountTrades();
}

// ---- Replay mode ----

void Chart::simulatorModeChanged()
{
    clearData();
    doc.replayMode = simulator;
    MarketReplay *engine = hub ? hub->replay : nullptr;
    if (simulator) {
        if (engine) {
            // Depth of market must come from one source at a time, so the hub is disconnected
            // before the replay engine is connected, and the other way round on leaving. The
            // unique connection keeps the slot from running twice per signal if the mode is set
            // again.
            disconnect(hub, &TnData::sig_NewDoM, this, &Chart::slot_NewDoM);
            connect(engine, &MarketReplay::sig_NewDoM, this, &Chart::slot_NewDoM,
                    Qt::UniqueConnection);
            account = engine->account();
        }
        doc.idAcc = kReplayAccount;
        updateAccData();
        updatePosData();
    } else {
        if (engine)
            disconnect(engine, &MarketReplay::sig_NewDoM, this, &Chart::slot_NewDoM);
        if (hub)
            connect(hub, &TnData::sig_NewDoM, this, &Chart::slot_NewDoM, Qt::UniqueConnection);
        // The account box still holds the account used before replay, so its selection is applied
        // again in full, including orders and trades.
        if (qmlWin)
            onSelectAccount(getCtrlCurrentId(QStringLiteral("cbAccount")));
    }
    updateTradingMenu();
    if (symbol && doc.idSymbol != 0)
        updateContractSelector();
    // The second instrument's contract list has a "-" row outside replay as well, so it has to be
    // refilled when the mode changes.
    const SymbolInfoItem *second = doc.instrument2;
    if (doc.chart2nd && isFuture(second) && doc.idSym2 > 0) {
        second->fillContrModel(&contracts2, nullptr, false, !simulator, 0, QString());
        callQml("setContr2Visible", {true, doc.idSym2, second->currInstr});
    }
}

void Chart::slot_SimilatorStart()
{
    if (!simulator)
        return;
    // The account and position displays are refreshed from the replay engine before the chart is
    // applied again.
    updateAccData();
    updatePosData();
    onApplyClick();
}
