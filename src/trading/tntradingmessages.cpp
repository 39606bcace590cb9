// Gateway messages of TnTrading: command results, orders, deals, positions, account state.
#include "trading/tntrading.h"

#include "tradingmodels/accountitem.h"
#include "tradingmodels/dealmodel.h"
#include "trading/orderwords.h"
#include "market/symbolinfoitem.h"
#include "settings/tnbaseprop.h"
#include "hub/tndata.h"
#include "tnmessage.h"
#include "app/tnutils.h"

#include <QLoggingCategory>
#include <QVariant>

#include <cmath>

// Turns gateway messages into the lists of orders, deals and positions and into account money, and
// reports each change by signal. A message without its required fields is logged and dropped
// before any list is touched. Orders and positions follow one path: read the fields, find the
// existing row, then add, replace or remove it, adjust the price subscription and emit the kind of
// change. Command results settle the placeholders that wait in orders under a send id, and an
// accepted new order may be copied to slave accounts.
Q_DECLARE_LOGGING_CATEGORY(lcTrading)

namespace {

// Reads every required int field; false names the first one missing.
bool readRequired(const TnMessage &m, std::initializer_list<std::pair<int, int *>> fields,
                  int &missing)
{
    // Fields ahead of the missing one are already written when this returns false, so the caller
    // has to discard the half-filled item. On success missing is left as it was.
    for (const auto &f : fields) {
        if (!m.getInt(f.first, *f.second)) {
            missing = f.first;
            return false;
        }
    }
    return true;
}

bool isZero(double v)
{
    // The exact test settles a plain 0 whatever the tolerance of fuzzyEqual makes of it.
    return OrderWords::fuzzyEqual(v, 0.0) || v == 0.0;
}

// The gateway stamps in UTC; the windows show the instrument's clock, as the engine's own
// stamps of new orders do.
QDateTime onExchangeClock(const QDateTime &utc, const SymbolInfoItem *symbol)
{
    // utcOffset counts minutes: 180 adds 10800 seconds, so 10:00 becomes 13:00. Only the clock
    // reading moves; the result keeps the time spec of its input, so converting it to another zone
    // later would shift it again. Without a symbol the time stays in UTC.
    return utc.isValid() && symbol ? utc.addSecs(qint64(symbol->utcOffset) * 60) : utc;
}

} // namespace

void TnTrading::readBracketBlock(const TnMessage &m, OrderParam &p)
{
    // The unit field decides whether the message has a bracket block at all; without it p stays as
    // the caller made it.
    if (!m.getInt(TnMessage::odfOrderParamUnit, p.unit))
        return;
    m.getInt(TnMessage::odfOPCancelOut, p.cancel_out);
    m.getInt(TnMessage::odfStopLoss, p.stop_loss);
    m.getInt(TnMessage::odfStopLoss2, p.stop_loss2);
    m.getInt(TnMessage::odfStopLossSize2, p.stop_loss_size2);
    m.getInt(TnMessage::odfTakeProfit, p.take_profit);
    m.getInt(TnMessage::odfTakeProfit2, p.take_profit2);
    m.getInt(TnMessage::odfTakeProfit3, p.take_profit3);
    m.getInt(TnMessage::odfTakeProfitSize2, p.take_profit_size2);
    m.getInt(TnMessage::odfTakeProfitSize3, p.take_profit_size3);
    m.getInt(TnMessage::odfTrallingStop, p.tralling_stop);
    m.getInt(TnMessage::odfOPTrStopStart, p.tralling_stop_start);
    m.getInt(TnMessage::odfTrallingStopTraget, p.tr_stop_target);
    m.getInt(TnMessage::odfTrallingStopTragetState, p.tr_stop_target_state);
    // Only the first stop, the first target and the trailing stop switch the brackets on. A
    // take_profit of 50 gives state 1, but a take_profit2 of 50 alone leaves the state unchanged.
    if (p.stop_loss != 0 || p.take_profit != 0 || p.tralling_stop != 0)
        p.state = 1;
}

// Keeps orders in step with the gateway, one row per order id. A completed or inactive order
// leaves the list, any other is added or replaces its row. An unknown instrument is only logged:
// the order is still listed, but without its display name and subscription.
void TnTrading::MsgOrderInfoProc(TnMessage *message, int linkId)
{
    const TnMessage &m = *message;
    TradeOrderItem o;
    o.linkId = linkId;
    m.getInt64(TnMessage::odfIdOrder, o.id);
    int missing = 0;
    if (!readRequired(m, {{TnMessage::odfIdAcc, &o.accId}, {TnMessage::odfIdInstr, &o.symId},
                          {TnMessage::odfIdBaseInstr, &o.symBaseId}, {TnMessage::odfOType, &o.type},
                          {TnMessage::odfODirect, &o.side}, {TnMessage::odfSize, &o.size},
                          {TnMessage::odfExpType, &o.tif}, {TnMessage::odfSizeRest, &o.rest}},
                      missing)) {
        qCWarning(lcTrading) << "Order message without field" << missing << "dropped, order"
                             << o.id << "connId=" << linkId;
        return;
    }
    m.getString(TnMessage::odfSymbol, o.symbolText);
    m.getInt(TnMessage::odfFlag, o.flag);
    m.getInt(TnMessage::odfIsActive, o.active);
    m.getInt(TnMessage::odfIsCompleated, o.completed);
    m.getDouble(TnMessage::odfPrice, o.price);
    m.getDouble(TnMessage::odfAlertPrice, o.alertPrice);
    m.getDateTime(TnMessage::odfCDate, o.date);
    m.getDateTime(TnMessage::odfWDate, o.workDate);
    m.getDateTime(TnMessage::odfExpDate, o.tradeOutTime);
    m.getString(TnMessage::odfIdExt, o.extId);
    m.getString(TnMessage::odfInId, o.inId);
    m.getString(TnMessage::odfComment, o.comment);
    m.getInt64(TnMessage::odfCmdOrder, o.cmdOrderId);
    readBracketBlock(m, o.brackets);

    // Looked up before the branch, as both the removal and the update need it; -1 means the order
    // is not listed yet.
    const int idx = orderIndex(o.id);
    // Deleted is emitted even if the order was never listed. The row goes before
    // unsubscribeIfUnused runs, so that the finished order no longer counts as a user of the
    // stream.
    if (o.completed != 0 || o.active != 1) {
        if (idx >= 0)
            orders.removeAt(idx);
        unsubscribeIfUnused(o.symId);
        emit updateOrder(o.id, o.accId, o.symId, Deleted, o.type);
        return;
    }
    o.sideText = SideToStr(o.side);
    o.typeText = OrderTypeToStr(o.type);
    o.tifText = TifToStr(o.tif);
    if (const AccountItem *acc = hooks.account ? hooks.account(o.accId) : nullptr)
        o.accName = acc->displayName;
    o.symbol = hooks.symbolInfo ? hooks.symbolInfo(o.symBaseId) : nullptr;
    if (o.symbol)
        o.symName = o.symbol->getName(o.symId, false);
    else
        qCWarning(lcTrading).noquote() << QStringLiteral("Don't found symbol id=%1").arg(o.symBaseId);
    // The trade-out time (expiry) was sent on the instrument's clock and comes back as sent.
    o.date = onExchangeClock(o.date, o.symbol);
    o.workDate = onExchangeClock(o.workDate, o.symbol);
    UpdateKind kind = Added;
    if (idx < 0) {
        orders.append(o);
    } else {
        // The row is replaced as a whole, and the message brings no last price, so the known one
        // is carried over; otherwise it would be lost with every order update.
        o.lastPrice = orders.at(idx).lastPrice;
        orders[idx] = o;
        kind = Changed;
    }
    if (o.symbol && o.symbol->isAllow && hooks.subscribe)
        hooks.subscribe(o.symId, o.symbol);
    emit updateOrder(o.id, o.accId, o.symId, kind, o.type);
}

// Stores a deal and announces it, then plays a sound if the deal is new. newDeal goes out for old
// deals too, with isNew for the receiver to tell them apart.
void TnTrading::MszEdoruInfoProc(TnMessage *message, int linkId)
{
    const TnMessage &m = *message;
    int isNew = 0;
    DealItem d;
    int missing = 0;
    bool ok = readRequired(m, {{TnMessage::odfIsNew, &isNew}, {TnMessage::odfIdAcc, &d.accId},
                               {TnMessage::odfIdBaseInstr, &d.symBaseId},
                               {TnMessage::odfIdInstr, &d.symId}, {TnMessage::odfOType, &d.type},
                               {TnMessage::odfSize, &d.size}, {TnMessage::odfODirect, &d.side}},
                           missing);
    // These three are required as well, but readRequired takes int targets only. The ok test in
    // front of each keeps the name of the first missing field for the log.
    if (ok && !m.getInt64(TnMessage::odfIdTrade, d.id))
        ok = false, missing = TnMessage::odfIdTrade;
    if (ok && !m.getInt64(TnMessage::odfIdOrder, d.orderId))
        ok = false, missing = TnMessage::odfIdOrder;
    if (ok && !m.getDouble(TnMessage::odfPrice, d.price))
        ok = false, missing = TnMessage::odfPrice;
    if (!ok) {
        qCWarning(lcTrading) << "Deal message without field" << missing << "dropped, connId=" << linkId;
        return;
    }
    m.getDateTime(TnMessage::odfDate, d.date);
    d.date = onExchangeClock(d.date, hooks.symbolInfo ? hooks.symbolInfo(d.symBaseId) : nullptr);
    // Set before the optional read, as the count for a message that brings none.
    d.count = 1;
    m.getInt(TnMessage::odfTradeCount, d.count);
    bool replaced = false;
    // dealLinks runs parallel to deals: the entry at pos is the connection that delivered the deal
    // at pos. A replaced deal therefore overwrites its link, while a new one must insert at the
    // same position, or all later links would belong to the wrong deals.
    const int pos = DealModel::addDeal(deals, d, &replaced);
    if (replaced)
        dealLinks[pos] = linkId;
    else
        dealLinks.insert(pos, linkId);
    emit newDeal(isNew, d);

    // Deals with isNew 0 end here, so they neither play a sound nor stop one that is playing.
    if (!soundAvailable || isNew == 0)
        return;
    // An empty address stops what the player plays.
    emit sig_PlaySound(QUrl());
    if (!soundSettings || !soundSettings->getBool(QStringLiteral("NewTradeBeep")))
        return;
    QString file;
    if (d.type == 1)
        file = soundSettings->getString(QStringLiteral("MarketTradeSound"));
    else if (d.type == 2)
        file = soundSettings->getString(QStringLiteral("StopTradeSound"));
    else if (d.type == 3)
        file = soundSettings->getString(QStringLiteral("LimitTradeSound"));
    emit sig_PlaySound(TnUtils::getSoundUrl(file, QString()));
}

// Updates two lists with different rules. positions also keeps a flat position that still has a
// trade balance; posModel holds open ones only. With size 0 and a balance of 250 the entry stays
// in positions and the row leaves posModel; with size 0 and balance 0 both lose it.
void TnTrading::MsgAccPosProc(TnMessage *message, int linkId)
{
    const TnMessage &m = *message;
    TradePosItem p;
    p.linkId = linkId;
    int missing = 0;
    if (!readRequired(m, {{TnMessage::odfIdAcc, &p.accId}, {TnMessage::odfIdInstr, &p.symId},
                          {TnMessage::odfIdBaseInstr, &p.symBaseId}},
                      missing)) {
        qCWarning(lcTrading) << "Position message without field" << missing << "dropped, connId="
                             << linkId;
        return;
    }
    m.getString(TnMessage::odfSymbol, p.symbolText);
    m.getString(TnMessage::odfAccName, p.accText);
    m.getString(TnMessage::odfCurrency, p.currName);
    m.getInt(TnMessage::odfCurrFrm, p.currFrm);
    m.getDouble(TnMessage::odfCurrCoeff, p.currCoeff);
    m.getInt(TnMessage::odfSize, p.size);
    m.getDouble(TnMessage::odfPrice, p.avgPrice);
    m.getDouble(TnMessage::odfLockAcc, p.lockAcc);
    m.getDouble(TnMessage::odfAvlAcc, p.avlAcc);
    m.getDouble(TnMessage::odfCash, p.openPL);
    m.getDouble(TnMessage::odfTradeBalance, p.tradeBalance);
    m.getDouble(TnMessage::odfFeeBroker, p.feeBroker);
    p.symName = p.symbolText;
    p.accName = p.accText;

    int idx = positionIndex(p.accId, p.symId);
    UpdateKind kind = idx < 0 ? Added : Changed;
    bool stays = true;
    if (p.size != 0) {
        p.sideText = PosSideToStr(p.size);
    } else if (!isZero(p.tradeBalance)) {
        p.sideText = PosSideToStr(0);
    } else {
        stays = false;
        if (idx >= 0)
            positions.removeAt(idx);
        // Reported as Deleted even when the position was never listed.
        kind = Deleted;
    }
    if (stays) {
        if (AccountItem *acc = hooks.account ? hooks.account(p.accId) : nullptr) {
            p.accName = acc->displayName;
            // The same record that MsgAccStateProc fills, so whichever message came last
            // determines the locked and available money.
            AccountMoney &money = accountMoney[p.accId];
            money.lockAcc = p.lockAcc;
            money.avlAcc = p.avlAcc;
        }
        p.symbol = hooks.symbolInfo ? hooks.symbolInfo(p.symBaseId) : nullptr;
        if (p.symbol)
            p.symName = p.symbol->getName(p.symId, false);
        else
            qCWarning(lcTrading).noquote() << QStringLiteral("Don't found symbol id=%1").arg(p.symBaseId);
        // Without the gateway's open result, the last known price gives it at once, also for
        // an instrument that trades no more today.
        TradeInfo last;
        bool online = false;
        // Runs only if the gateway sent no open result, as its own figure takes precedence. NaN
        // marks a price that is not known, and one such value would spoil the whole product.
        if (p.size != 0 && p.symbol && !std::isnan(p.avgPrice) && !m.hasField(TnMessage::odfCash)
            && hooks.lastTrade && hooks.lastTrade(p.symId, last, online) && !std::isnan(last.price)) {
            const bool bidAsk = !std::isnan(last.bid) && !std::isnan(last.ask) && appSettings
                                && appSettings->getString(QStringLiteral("CalcOpenPL"))
                                           == QLatin1String("ba");
            // With "ba" the position is valued at the side it would be closed on: a long one at
            // the bid, a short one at the ask. If either quote is missing, the last price is used.
            const double v = !bidAsk ? last.price : p.size > 0 ? last.bid : last.ask;
            p.lastPrice = last.price;
            // The size is signed, so one formula serves both directions. With an average of 100, a
            // price of 101.5 and ls 10, a size of 2 gives 30 and a size of -2 gives -30.
            p.openPL = (v - p.avgPrice) * p.size * p.symbol->ls;
        }
        if (idx < 0)
            positions.append(p);
        else
            positions[idx] = p;
        if (p.size != 0 && p.symbol && p.symbol->isAllow && hooks.subscribe)
            hooks.subscribe(p.symId, p.symbol);
    }
    // Checked after the update, so that closing the last position frees its stream.
    if (p.size == 0)
        unsubscribeIfUnused(p.symId);

    int row = -1;
    // idx cannot be reused: flat positions are missing from posModel, so the two lists number
    // their rows differently. The pair of account and instrument identifies the row.
    for (qsizetype r = 0; r < posModel.items.size(); ++r) {
        if (posModel.items.at(r).accId == p.accId && posModel.items.at(r).symId == p.symId) {
            row = int(r);
            break;
        }
    }
    if (p.size != 0) {
        if (row >= 0) {
            posModel.items[row] = p;
            posModel.updateRow(row);
        } else {
            posModel.addRow(p);
        }
    } else if (row >= 0) {
        posModel.removeRows(row, 1);
    }
    // Runs after both lists are up to date and before updateAccPos, so that receivers of the
    // signal find the account's new total.
    calcAccOpenPL(p.accId);
    emit updateAccPos(p.accId, p.symId, kind);
}

void TnTrading::MsgAccStateProc(TnMessage *message)
{
    const TnMessage &m = *message;
    int accountId = 0;
    if (!m.getInt(TnMessage::odfIdAcc, accountId)) {
        qCWarning(lcTrading) << "Account state without account dropped";
        return;
    }
    // The figures are split: locked money, available money and broker fee go to accountMoney,
    // while cash, coefficient and rights go to the account itself. For an unknown account nothing
    // is stored, so accountMoney gets no entry from here.
    if (AccountItem *acc = hooks.account ? hooks.account(accountId) : nullptr) {
        AccountMoney &money = accountMoney[accountId];
        m.getDouble(TnMessage::odfLockAcc, money.lockAcc);
        m.getDouble(TnMessage::odfFeeBroker, money.feeBroker);
        m.getDouble(TnMessage::odfAvlAcc, money.avlAcc);
        m.getDouble(TnMessage::odfCash, acc->cash);
        m.getDouble(TnMessage::odfCurrCoeff, acc->convCoeff);
        m.getInt(TnMessage::odfDepRights, acc->depRights);
    }
    calcAccOpenPL(accountId);
}

// Matches an answer to its request by send id, settles the placeholder order, informs the window
// that asked and finally forgets the request. Result 0 is a refusal, any other value an
// acceptance. An id found in neither request list is ignored.
void TnTrading::MsgCmdResponseProc(TnMessage *message)
{
    const TnMessage &m = *message;
    int result = 0;
    if (!m.getInt(TnMessage::odfCmdResult, result)) {
        qCWarning(lcTrading) << "Command result without result field dropped";
        return;
    }
    QString reason;
    if (result == 0)
        m.getString(TnMessage::odfComment, reason);
    int sendId = 0;
    m.getInt(TnMessage::odfSendId, sendId);

    qsizetype reqIdx = -1;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        if (requests.at(i).sendId == sendId) {
            reqIdx = i;
            break;
        }
    }
    if (reqIdx < 0) {
        // Brackets keep no request of their own; only their refusal is shown.
        for (qsizetype i = 0; i < bracketRequests.size(); ++i) {
            if (bracketRequests.at(i).sendId != sendId)
                continue;
            // Taken out of the list whether accepted or refused, so each bracket request is
            // answered once. Removing inside the loop is fine because the loop ends right after
            // it.
            const TradeRequest b = bracketRequests.takeAt(i);
            if (result == 0)
                showInfo(b.windowName, tr("FATAL"),
                         tr("Fail") + QLatin1Char(' ') + b.title + QLatin1Char('\n') + reason);
            break;
        }
        return;
    }
    // A copy, not a reference: the calls and signals below may change requests while the request
    // is still in use.
    const TradeRequest req = requests.at(reqIdx);
    bool accepted = result != 0;

    if (!accepted) {
        revertPendingOrder(req, reason);
    } else if (req.kind == NewOrder || req.kind == MoveOrder) {
        qint64 answeredId = 0;
        m.getInt64(TnMessage::odfIdOrder, answeredId);
        // From here on the answer counts as a refusal, so the window further down shows the
        // failure with this reason.
        if (answeredId <= 0 && req.kind == NewOrder) {
            // Without the new id the placeholder would stay for ever.
            qCWarning(lcTrading) << "Accepted order without order id, sendId=" << sendId;
            accepted = false;
            reason = tr("The gateway gave no order id.");
            revertPendingOrder(req, reason);
        } else if (answeredId > 0 && !orders.isEmpty()) {
            // Looks for two rows: the one waiting under this send id, and one that already carries
            // the answered id because its order message came first. The scan stops when both are
            // found.
            qsizetype marked = -1, answered = -1;
            for (qsizetype i = 0; i < orders.size() && (marked < 0 || answered < 0); ++i) {
                TradeOrderItem &o = orders[i];
                if (marked < 0 && o.pendingSendId == sendId) {
                    o.pendingSendId = 0;
                    o.pendingMark = 0;
                    marked = i;
                }
                if (answered < 0 && o.id == answeredId)
                    answered = i;
            }
            if (marked >= 0) {
                // The real order is already listed, so the placeholder would be a duplicate and is
                // dropped.
                if (answered >= 0 && answered != marked) {
                    const TradeOrderItem gone = orders.takeAt(marked);
                    emit updateOrder(gone.id, gone.accId, gone.symId, Deleted, gone.type);
                } else {
                    // The waiting row becomes the real order. Deleted must go out with the old id
                    // before it is overwritten: a row shown as 70 and answered as 90 gives Deleted
                    // 70, then Added 90. If the id did not change, the same pair is sent for the
                    // one id.
                    TradeOrderItem o = orders.takeAt(marked);
                    emit updateOrder(o.id, o.accId, o.symId, Deleted, o.type);
                    o.id = answeredId;
                    orders.append(o);
                    emit updateOrder(o.id, o.accId, o.symId, Added, o.type);
                    // A copy carries its master's id in cmdOrderId, so the test for 0 keeps copies
                    // from being copied again. The call comes after the id change, since the
                    // copies must refer to the real id.
                    if (req.kind == NewOrder && o.cmdOrderId == 0)
                        copyNewOrder(req, o);
                }
            }
        }
    }

    // The window is looked up by name only now, as it may have closed since the request; then no
    // dialog appears.
    if (QObject *win = hooks.window && !req.windowName.isEmpty() ? hooks.window(req.windowName)
                                                                 : nullptr) {
        if (accepted) {
            // Success is shown only by windows that ask for it: a property that is not set reads
            // as false. A refusal is shown in any case.
            if (win->property("tradingViewOk").toBool())
                emit sig_InfoDialog(win, tr("Successful"), req.title, 2);
        } else {
            QString text = tr("Fail") + QLatin1Char(' ') + req.title + QLatin1Char('\n') + reason;
            if (!req.summary.isEmpty())
                text += QLatin1Char('\n') + req.summary;
            // This advice depends on a marker in the reason text, not on the result code.
            if (reason.contains(QLatin1String("[34]")))
                text += QLatin1Char('\n')
                        + QStringLiteral("Измените пароль Transaq Connector в Market Watch -> "
                                         "setup -> Connections");
            emit sig_InfoDialog(win, tr("FATAL"), text,
                                win->property("tradingAutoCloseFail").toBool() ? 3 : 0);
        }
    }
    // Searched anew by send id, because reqIdx may no longer fit after the calls above.
    for (qsizetype i = 0; i < requests.size(); ++i) {
        if (requests.at(i).sendId == sendId) {
            requests.removeAt(i);
            break;
        }
    }
}

// Sends the accepted order once more for each slave account of this master and instrument, with
// the size scaled per pair. An account that is not known here is passed over without a message.
void TnTrading::copyNewOrder(const TradeRequest &req, const TradeOrderItem &master)
{
    const QSet<int> slaves = getSlaveAccounts(master.symBaseId, master.accId);
    for (int slave : slaves) {
        const AccountItem *acc = hooks.account ? hooks.account(slave) : nullptr;
        if (!acc)
            continue;
        const CopyTradingPair *pair = copyPairFor(master.accId, slave, master.symBaseId);
        // A missing pair counts as 0 lots, which means no copying to this slave.
        const double lots = pair ? pair->lots : 0;
        if (isZero(lots))
            continue;
        TradeAction copy = req.action;
        copy.account = slave;
        copy.accountName = acc->displayName;
        copy.cmdOrderId = master.id;
        // lots is a factor on the master's size: 4 with 0.5 gives 2, and 4 with 2 gives 8. A
        // result of 0 or less is not sent, except for type 7, which goes out whatever its size.
        copy.size = fuzzyRound(req.action.size * lots);
        if (copy.size > 0 || req.action.type == 7)
            doSendOrder(copy);
    }
}
