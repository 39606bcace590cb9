/*
 * Runs the Position Control window, whose three table models hold copies of the hub's accounts and
 * the trading engine's positions and orders, narrowed by the filters in state. Events such as a
 * filter change or a restored layout reload whole tables; in between, engine signals add, replace
 * or drop single rows. User actions go out as orders or account requests, and account changes are
 * applied locally first and undone if the reply refuses them. Settings come from the hub's
 * asynchronous reply or from a saved layout, and pendingRequests decides which replies still
 * count.
 */
#include "module/positioncontrol/positioncontrol.h"

#include "tradingmodels/accountlistmodel.h"
#include "models/pricelevellist.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "tnmessage.h"
#include "app/tnutils.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QQuickWindow>

#include <cmath>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcPosCtrl, "tarnex.positioncontrol")

namespace {

// Orders whose pendingMark has this value are kept out of the table by both loadOrders() and
// onUpdateOrder().
constexpr int kCancelSent = 3;

// The three table names are what callers pass to the column width methods. They select the width
// store and the key list, and also name the QML tables, so they must match on both sides.
const QString &tvAcc()
{
    static const QString s = QStringLiteral("tvAcc");
    return s;
}
const QString &tvPos()
{
    static const QString s = QStringLiteral("tvPos");
    return s;
}
const QString &tvOrder()
{
    static const QString s = QStringLiteral("tvOrder");
    return s;
}

// Maps a column number to its key in the width store. The lists must keep the order of the column
// enums in PosCtrlModelTypes, or widths would land on the wrong columns. An unknown table or a
// column out of range gives an empty key, which getColSize() answers with 0 and setColSize()
// ignores.
QString columnKey(const QString &table, int col)
{
    static const QStringList acc = {"Name",   "Alias",   "Type",   "Live",
                                    "Public", "Rights",  "Amount", "Blocked",
                                    "OpenPL", "ClosedPL", "Fee",   "BeginAmount"};
    static const QStringList pos = {"Symbol",   "Side", "Size",   "OpenPL",
                                    "ClosedPL", "Fee",  "Account"};
    static const QStringList order = {"Symbol",  "Side", "Size", "Type", "Price",
                                      "Account", "Sent", "TIF",  "Now"};
    if (table == tvAcc())
        return acc.value(col);
    if (table == tvPos())
        return pos.value(col);
    if (table == tvOrder())
        return order.value(col);
    return QString();
}

} // namespace

PositionControl::PositionControl(TnData *hub, const QString &objName, bool isLayout)
    : TnBaseWin(hub, objName, QStringLiteral("Position Control"),
                QStringLiteral("Position Control"), isLayout)
{
    className = QStringLiteral("PositionControl");
    menuHideCtrlPanel = false;
    menuSymbolLookup = false;
    menuStopLocalAlerts = false;
    prop.scaleFactor = 1.0;
    if (hub) {
        connect(hub, &TnData::sig_AccountListChanged, this,
                &PositionControl::slot_AccountListChanged);
        if (TnTrading *t = hub->trading) {
            connect(t, &TnTrading::updateOrder, this, &PositionControl::onUpdateOrder);
            connect(t, &TnTrading::updateAccPos, this, &PositionControl::onUpdateAccPos);
            connect(t, &TnTrading::updateAccState, this, &PositionControl::onUpdateAccState);
        }
    }
    prop.createPositionControlProp();
    colAcc.setDefaultPosCtrlAcc();
    colPos.setDefaultPosCtrlPos();
    colOrder.setDefaultPosCtrlOrder();
    // Must come before loadAccounts(), which compares the accounts with state.idAcc.
    state.setDefault();
    loadAccounts();
    // A window opened from a layout gets its settings in applyProperties(). Any other window asks
    // the hub for the user's stored ones; an id other than 0 is remembered until
    // slot_UserSelfParamReady() receives the reply.
    if (!isLayout && hub) {
        int reqId = 0;
        hub->loadUserSelfParam(settingsName(), &reqId, &prop);
        if (reqId != 0)
            pendingRequests.insert(reqId);
        if (!pendingRequests.isEmpty())
            StartBusy(false, 100);
    }
}

QString PositionControl::settingsName() const
{
    return className + QStringLiteral("_options");
}

double PositionControl::toTickGrid(double p, double t)
{
    // Without a tick there is no grid, and the division below would fail; a NaN price is passed
    // through as well.
    if (t == 0 || std::isnan(p))
        return p;
    const double q = p / t;
    double n = std::round(q);
    // Lifts a half that floating point left slightly too low. If q should be 2.5 but is
    // 2.4999999999, round() gives 2; q + 0.5 then equals 3 within the price tolerance, so n
    // becomes 3. An exact 2.5 is already rounded to 3 and stays there.
    if (q > 0 && isPriceEqual(n + 1, q + 0.5))
        n += 1;
    return n * t;
}

// ---- Reloads ----

PosCtrlAccRow PositionControl::accountRow(const AccountItem &a) const
{
    PosCtrlAccRow row;
    row.acc = a;
    // value() gives a default AccountMoney for an account the engine has no entry for, and adds
    // none to its map.
    if (hub && hub->trading)
        row.money = hub->trading->accountMoney.value(a.id);
    return row;
}

void PositionControl::loadAccounts()
{
    QList<PosCtrlAccRow> rows;
    bool found = false;
    if (hub && hub->accountModel) {
        for (const AccountItem &a : std::as_const(hub->accountModel->items)) {
            rows.append(accountRow(a));
            found = found || a.id == state.idAcc;
        }
    }
    dataAcc.setRows(rows);
    // The filter must not keep an account that has left the list. It is reset before the combo box
    // is set, so both show the same account.
    if (state.idAcc > 0 && !found)
        state.idAcc = 0;
    if (qmlWin)
        setCtrlVal(QStringLiteral("cbAccount"), state.idAcc);
}

void PositionControl::loadPositions()
{
    QList<TradePosItem> rows;
    if (hub && hub->trading) {
        for (const TradePosItem &p : std::as_const(hub->trading->positions)) {
            // onUpdateAccPos() applies the same two conditions to single changes. They must stay
            // alike, or a reload would show other rows than the updates do.
            if (passesAccount(p.accId) && (p.size != 0 || state.showFlatPos))
                rows.append(p);
        }
    }
    dataPos.setRows(rows);
    // The reset has made the old row numbers meaningless, so the selection is cleared after the
    // new rows are in place.
    callQml("clearSelectionPos");
}

void PositionControl::loadOrders()
{
    QList<TradeOrderItem> rows;
    if (hub && hub->trading) {
        for (const TradeOrderItem &o : std::as_const(hub->trading->orders)) {
            if (passesAccount(o.accId) && o.pendingMark != kCancelSent)
                rows.append(o);
        }
    }
    dataOrder.setRows(rows);
    callQml("clearSelectionOrder");
}

void PositionControl::slot_AccountListChanged()
{
    loadAccounts();
    callQml("clearSelectionAcc");
}

void PositionControl::BusyCheckStop()
{
    if (pendingRequests.isEmpty())
        StopBusy();
}

// ---- Trading engine changes ----

void PositionControl::onUpdateOrder(qint64 order_id, int acc_id, int ticker_id,
                                    TnTrading::UpdateKind kind, int otype)
{
    Q_UNUSED(ticker_id)
    Q_UNUSED(otype)
    if (!passesAccount(acc_id))
        return;
    // -1 means that the table does not show the order; removeRow then does nothing, and the
    // selection is kept.
    const int row = dataOrder.rowOf(order_id);
    const auto removeRow = [this, row] {
        if (row < 0)
            return;
        dataOrder.removeRows(row, 1);
        callQml("clearSelectionOrder");
    };
    // Handled before the engine lookup, because a deleted order may no longer be in the engine's
    // list.
    if (kind == TnTrading::Deleted) {
        removeRow();
        return;
    }
    const int idx = hub->trading->orderIndex(order_id);
    if (idx < 0)
        return;
    const TradeOrderItem &o = hub->trading->orders.at(idx);
    // The order leaves the table as soon as it carries this mark. If a later update brings another
    // mark, its row is no longer found and the order is appended again at the end.
    if (o.pendingMark == kCancelSent) {
        removeRow();
        return;
    }
    if (row < 0) {
        dataOrder.addRow(o);
        return;
    }
    // Writing into rows does not notify the view; updateRow() must follow.
    dataOrder.rows[row] = o;
    dataOrder.updateRow(row);
    callQml("updateSelectionOrder");
}

void PositionControl::onUpdateAccPos(int acc_id, int ticker_id, TnTrading::UpdateKind kind)
{
    if (!passesAccount(acc_id))
        return;
    const int row = dataPos.rowOf(acc_id, ticker_id);
    const auto removeRow = [this, row] {
        if (row < 0)
            return;
        dataPos.removeRows(row, 1);
        callQml("clearSelectionPos");
    };
    if (kind == TnTrading::Deleted) {
        removeRow();
        return;
    }
    const int idx = hub->trading->positionIndex(acc_id, ticker_id);
    if (idx < 0)
        return;
    // The engine's record is read afresh, as the signal carries just the two ids and the kind of
    // change.
    const TradePosItem &p = hub->trading->positions.at(idx);
    if (p.size == 0 && !state.showFlatPos) {
        // A position that went flat leaves the table while flat positions are hidden.
        removeRow();
        return;
    }
    if (row < 0) {
        dataPos.addRow(p);
        return;
    }
    // Taken before the row is overwritten. The selection is told about size changes alone, so an
    // update that moves nothing but the P&L does not disturb it.
    const int oldSize = dataPos.rows.at(row).size;
    dataPos.rows[row] = p;
    dataPos.updateRow(row);
    if (oldSize != p.size)
        callQml("updateSelectionPos");
}

void PositionControl::onUpdateAccState(int acc_id)
{
    const AccountItem *a = hub ? hub->getAccount(acc_id) : nullptr;
    const int row = dataAcc.rowOfAccount(acc_id);
    if (!a || row < 0)
        return;
    // Rebuilds the row from the hub's record and the engine's money together, so the two halves
    // are refreshed at the same moment. The row keeps its place.
    dataAcc.rows[row] = accountRow(*a);
    dataAcc.updateRow(row);
}

void PositionControl::slot_NewTrade(TradeInfo trade)
{
    if (trade.hidden != 0)
        return;
    // Several orders can wait on the same instrument, so the loop goes through the whole table.
    // The price is written into the table's copies, not into the engine's orders.
    for (int i = 0; i < dataOrder.rows.size(); ++i) {
        TradeOrderItem &o = dataOrder.rows[i];
        if (o.symId != trade.id)
            continue;
        // An unchanged price needs no repaint. NaN is tested first, so the first trade is stored
        // whatever its price.
        if (!std::isnan(o.lastPrice) && isPriceEqual(o.lastPrice, trade.price))
            continue;
        o.lastPrice = trade.price;
        // Without the instrument record data() returns an empty text for the cell, so there is
        // nothing to repaint.
        if (o.symbol)
            dataOrder.updateNowPrice(i);
    }
}

// ---- Filter, page, flat positions ----

void PositionControl::onSelectAccount(int id)
{
    // Set before the reloads, which filter by it. The accounts table is not filtered and needs no
    // reload.
    state.idAcc = id;
    loadPositions();
    loadOrders();
}

void PositionControl::setPageTitle()
{
    QString page;
    if (state.page == QLatin1String("pos"))
        page = tr("Positions");
    else if (state.page == QLatin1String("order"))
        page = tr("Orders");
    else if (state.page == QLatin1String("acc"))
        page = tr("Accounts");
    // A page name other than the three above leaves the suffix empty.
    updateTitle(QString(), page.isEmpty() ? QString() : QStringLiteral(" - ") + page, 0);
}

void PositionControl::onSelectType(QString val)
{
    state.page = val;
    setPageTitle();
}

void PositionControl::setShowPositionFlat(bool val)
{
    state.showFlatPos = val;
    loadPositions();
}

// ---- Positions ----

void PositionControl::tradeOutPos(int idx)
{
    // idx is a row of the table, not of the engine's list, so it holds only until rows are removed
    // or reloaded.
    if (idx < 0 || idx >= dataPos.rows.size() || !hub || !hub->trading)
        return;
    const TradePosItem &p = dataPos.rows.at(idx);
    hub->trading->tradeOut(this, p.accId, p.symId, p.symbol, p.accName, p.symName, true);
}

void PositionControl::closePosition(int acc_id, int symbol_id, int lots)
{
    if (!hub || !hub->trading)
        return;
    // Looks in the engine's list, not in the table, so the check below uses the engine's size even
    // if the table hides the position.
    const int idx = hub->trading->positionIndex(acc_id, symbol_id);
    if (idx < 0)
        return;
    const TradePosItem &p = hub->trading->positions.at(idx);
    // lots must lie between 1 and the absolute size, so the order can reduce or close the position
    // as recorded here but not turn it round. With size -5, lots 2 passes and lots 6 is refused.
    if (!p.symbol || p.size == 0 || lots < 1 || std::abs(p.size) < lots)
        return;
    OrderTicket t;
    t.account = acc_id;
    t.instrument = symbol_id;
    t.type = 1;
    // The side is opposite to the position: size -5 with lots 2 gives side 1 and size 2, which
    // leaves -3 once filled.
    t.side = p.size < 0 ? 1 : -1;
    t.size = lots;
    t.tif = 1;
    hub->trading->sendOrder(this, t, p.symbol, p.accName, true);
}

// ---- Moving an order ----

void PositionControl::setupOrderPriceList(qint64 order_id)
{
    // Emptied before the checks, so an unknown order or one without its instrument does not leave
    // the prices of the previous order on offer.
    priceList.clear();
    resetCtrlSelect(QStringLiteral("cbOrderPrice"));
    const int row = dataOrder.rowOf(order_id);
    if (row < 0)
        return;
    const TradeOrderItem &o = dataOrder.rows.at(row);
    if (!o.symbol)
        return;
    const double t = o.symbol->md;
    // The list runs downwards from kPriceSelected ticks above the order price, so the row with
    // index kPriceSelected holds the order's own price, rounded to the grid.
    double p = toTickGrid(o.price + kPriceSelected * t, t);
    if (p < t)
        p = t;
    QList<PriceListItem> rows;
    rows.reserve(kPriceRows);
    for (int i = 0; i < kPriceRows; ++i) {
        rows.append({TnData::priceToStr(o.symbol, p, 0), p});
        // Rounding after each step keeps small floating point errors from adding up over the list.
        p = toTickGrid(p - t, t);
    }
    priceList.setRows(rows);
    // Follows setRows(), as the row to select must exist first.
    setCtrlVal(QStringLiteral("cbOrderPrice"), kPriceSelected);
}

// ---- Account requests ----

void PositionControl::accountChanged(int accId)
{
    // Called after the account's fields have been written. It passes them on to the account list
    // and the engine, and the signal at the end refreshes this window's own row through
    // onUpdateAccState().
    const int idx = hub->accountIndex(accId);
    if (idx >= 0)
        hub->accountModel->updateRow(idx);
    hub->updateAccListWithAll();
    if (hub->trading) {
        hub->trading->accountNameChanged(accId);
        emit hub->trading->updateAccState(accId);
    }
}

void PositionControl::accountEdit(int pAccId, int pIsPub, int pIsPubTrade, int pRights,
                                  QString pAlias)
{
    if (!hub)
        return;
    QJsonObject o;
    o.insert(QStringLiteral("aid"), QString::number(pAccId));
    o.insert(QStringLiteral("is_pub"), pIsPub != 0 ? 1 : 0);
    o.insert(QStringLiteral("is_pub_trade"), pIsPubTrade != 0 ? 1 : 0);
    o.insert(QStringLiteral("rights"), pRights);
    o.insert(QStringLiteral("alias"), pAlias);
    TnMessage m;
    m.setType(TnMessage::ocaAccountEdit);
    m.addString(TnMessage::ocfText, QString::fromUtf8(TnUtils::ObjectToJson(o)));
    // The request is sent even if the hub does not know the account. In that case nothing changes
    // locally and no old record is kept, so slot_UserDataRep() ignores the reply.
    const int reqId = hub->sendRequest(&m);
    AccountItem *a = hub->getAccount(pAccId);
    if (!a)
        return;
    // Applied at once; a refusal puts the old values back.
    accountReqs.insert(reqId, *a);
    a->isPublic = pIsPub;
    a->pubTrades = pIsPubTrade;
    a->depRights = pRights;
    a->nick = pAlias;
    // Comes after the new alias is stored in the record and before accountChanged() passes the
    // record on.
    AccountListModel::updateAccDisplayName(*a);
    accountChanged(pAccId);
}

void PositionControl::setAccountSize(int pAccId, int pAmount, int pClear)
{
    if (!hub)
        return;
    QJsonObject o;
    o.insert(QStringLiteral("aid"), QString::number(pAccId));
    o.insert(QStringLiteral("amount"), QString::number(pAmount));
    o.insert(QStringLiteral("clear"), pClear != 0 ? 1 : 0);
    TnMessage m;
    m.setType(TnMessage::ocaAccountSetSize);
    m.addString(TnMessage::ocfText, QString::fromUtf8(TnUtils::ObjectToJson(o)));
    const int reqId = hub->sendRequest(&m);
    AccountItem *a = hub->getAccount(pAccId);
    if (!a || !hub->trading)
        return;
    accountReqs.insert(reqId, *a);
    // A reference into the engine's map, which gains a default entry if the account had none. The
    // copy for a possible undo is taken on the next line, before avlAcc changes.
    AccountMoney &money = hub->trading->accountMoney[pAccId];
    accountMoneyReqs.insert(reqId, money);
    a->startBal = pAmount;
    a->cash = pAmount;
    // With amount 50000, broker fee 20, blocked 1000 and closed P&L 300, the result is 49280. The
    // engine recalculates only after all three values are set.
    money.avlAcc = pAmount - money.feeBroker - money.lockAcc + a->openPL2;
    hub->trading->calcAccOpenPL(pAccId);
}

void PositionControl::slot_UserDataRep(int reqId, QString data, int msgType, int resCode)
{
    // Replies to requests that this window did not record are left alone.
    if (msgType != TnMessage::ocaCustomReplay || !accountReqs.contains(reqId))
        return;
    const AccountItem old = accountReqs.take(reqId);
    // Must be read before take() removes the entry. It tells a size request from an edit, as both
    // keep their old record in accountReqs.
    const bool sizeReq = accountMoneyReqs.contains(reqId);
    const AccountMoney oldMoney = accountMoneyReqs.take(reqId);
    // Result 1 means accepted: the values applied at once stay, and take() has already dropped the
    // saved ones.
    if (resCode == 1)
        return;
    qCWarning(lcPosCtrl).noquote() << "Account change refused for" << old.id << "result"
                                   << resCode << data;
    AccountItem *a = hub->getAccount(old.id);
    if (a) {
        // Puts back just the fields that the refused request had changed, so other values that
        // moved in the meantime, such as the P&L, are not set back.
        if (sizeReq) {
            a->startBal = old.startBal;
            a->cash = old.cash;
            if (hub->trading)
                hub->trading->accountMoney[old.id].avlAcc = oldMoney.avlAcc;
            if (hub->trading)
                hub->trading->calcAccOpenPL(old.id);
        } else {
            a->isPublic = old.isPublic;
            a->pubTrades = old.pubTrades;
            a->depRights = old.depRights;
            a->nick = old.nick;
            AccountListModel::updateAccDisplayName(*a);
            accountChanged(old.id);
        }
    }
    if (qmlWin) {
        const QString reason = data.trimmed();
        QString text = tr("Fail");
        // An empty or blank reason leaves the plain text "Fail".
        if (!reason.isEmpty())
            text += QLatin1Char(' ') + reason;
        hub->infoDialogShow(qmlWin, text, tr("FATAL"), tr("Close"), 0, int(Qt::WindowModal), false,
                            false);
    }
}

// ---- Settings ----

void PositionControl::fillSetupMenu()
{
    SetupItem settings;
    settings.name = tr("Settings");
    settings.action = QStringLiteral("module_settings");
    settings.type = TnSetupModel::ActionType;
    setupMenu.addItem(settings);
}

void PositionControl::onSetupMenu(const QString &action, const QString &, const int)
{
    if (!qmlWin || action != QLatin1String("module_settings"))
        return;
    // The dialog gets a pointer to this window's own prop, not a copy, and propDialogRes() later
    // saves that same object.
    callQml("propertyDialogShow", {action, tr("SETTINGS"), QVariant::fromValue<QObject *>(&prop), false});
}

void PositionControl::propDialogRes(QString pDialog, TnBaseProp::DialogRes pRes)
{
    if (pRes == TnBaseProp::CloseRes || pDialog != QLatin1String("module_settings") || !hub)
        return;
    // Restore Default stores an empty parameter, so later loads keep the schema defaults.
    hub->saveUserSelfParam(settingsName(), pRes == TnBaseProp::RestoreDefaultRes ? nullptr : &prop,
                           true);
    callQml("updateListProperty");
}

void PositionControl::slot_UserSelfParamReady(QString name, int reqId, QString data)
{
    // An id missing from the set is an answer this window no longer waits for.
    if (!qmlWin || !pendingRequests.contains(reqId))
        return;
    pendingRequests.remove(reqId);
    if (name == settingsName()) {
        TnBaseJSON::unpack(prop, data.toLatin1());
        callQml("updateListProperty");
    }
    BusyCheckStop();
}

void PositionControl::scaleFactorChanged()
{
    if (!qmlWin)
        return;
    prop.scaleFactor = scaleFactor;
    // Settings still at their defaults are set again under the new scale; values the user has
    // changed are kept.
    if (prop.isDefault) {
        prop.restoreDefault();
        callQml("updateListProperty");
    }
    colAcc.setScale(scaleFactor);
    colPos.setScale(scaleFactor);
    colOrder.setScale(scaleFactor);
    hub->tableForceLayout(qmlWin, tvPos());
    hub->tableForceLayout(qmlWin, tvAcc());
    hub->tableForceLayout(qmlWin, tvOrder());
}

// ---- Window ----

void PositionControl::qmlInit()
{
    setPageTitle();
    // A layout window does not load here, because its saved filter arrives with applyProperties(),
    // which then loads both tables.
    if (!isLayout) {
        loadPositions();
        loadOrders();
    }
    if (!pendingRequests.isEmpty())
        StartBusy(false, 100);
}

void PositionControl::saveLayout(TnLayoutData *rec)
{
    rec->prop = QString::fromUtf8(state.toJson());
    // The state is written in every case, but settings and widths only if they differ from the
    // defaults. applyProperties() skips the empty fields and so leaves those defaults in place.
    if (!prop.isDefault)
        rec->obj1 = QString::fromUtf8(prop.toJson());
    if (!colAcc.allDefaults)
        rec->obj2 = QString::fromUtf8(colAcc.toJson());
    if (!colPos.allDefaults)
        rec->obj3 = QString::fromUtf8(colPos.toJson());
    if (!colOrder.allDefaults)
        rec->obj4 = QString::fromUtf8(colOrder.toJson());
}

void PositionControl::applyProperties()
{
    // Forgets the outstanding requests, so a late reply with the user's stored settings cannot
    // overwrite those of the layout.
    pendingRequests.clear();
    TnLayoutData &rec = layoutData;
    if (!rec.obj1.isEmpty())
        prop.fromJson(rec.obj1.toUtf8());
    if (!rec.obj2.isEmpty())
        colAcc.fromJson(rec.obj2.toUtf8());
    if (!rec.obj3.isEmpty())
        colPos.fromJson(rec.obj3.toUtf8());
    if (!rec.obj4.isEmpty())
        colOrder.fromJson(rec.obj4.toUtf8());
    if (!rec.prop.isEmpty()) {
        state.fromJson(rec.prop.toUtf8());
        if (state.idAcc > 0) {
            // A saved account may no longer exist. The filter is corrected before the tables are
            // loaded below, which would otherwise filter by a missing account.
            if (hub->hasAccount(state.idAcc))
                setCtrlVal(QStringLiteral("cbAccount"), state.idAcc);
            else
                state.idAcc = 0;
        }
        setCtrlChecked(QStringLiteral("btnPosFlat"), state.showFlatPos);
        setCtrlValStr(QStringLiteral("cbPage"), state.page);
        loadPositions();
        loadOrders();
    }
    rec.clearObjects();
    callQml("updateListProperty");
}

// ---- Column widths ----

TnColSize *PositionControl::colSizeOf(const QString &table)
{
    // The result points to a member of this window, so the caller must not delete it. An unknown
    // table gives nullptr, which the three callers check.
    if (table == tvAcc())
        return &colAcc;
    if (table == tvPos())
        return &colPos;
    if (table == tvOrder())
        return &colOrder;
    return nullptr;
}

int PositionControl::getColSize(int col, QString pName)
{
    const TnColSize *sizes = colSizeOf(pName);
    const QString key = columnKey(pName, col);
    return sizes && !key.isEmpty() ? sizes->getSize(key) : 0;
}

void PositionControl::setColSize(int col, int size, QString pName)
{
    TnColSize *sizes = colSizeOf(pName);
    const QString key = columnKey(pName, col);
    if (sizes && !key.isEmpty())
        sizes->setSize(key, size);
}

void PositionControl::adjustColSize(QString pName)
{
    if (!qmlWin || !hub)
        return;
    // An empty name stands for all three tables; each call below takes the path for a single one.
    if (pName.isEmpty()) {
        adjustColSize(tvAcc());
        adjustColSize(tvPos());
        adjustColSize(tvOrder());
        return;
    }
    TnColSize *sizes = colSizeOf(pName);
    if (!sizes)
        return;
    // Names the column handed over as the fill column. Positions and orders both have an "Account"
    // key; the accounts table does not, so it uses its last column.
    const QString fill = pName == tvAcc() ? QStringLiteral("BeginAmount") : QStringLiteral("Account");
    hub->adjustColumnWidth(sizes, fill, qmlWin, nullptr, pName + QStringLiteral("Header"), pName);
}
