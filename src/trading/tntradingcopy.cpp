// Copy trading of TnTrading: slave accounts of a master and the copies of its orders.
#include "trading/tntrading.h"

#include "tradingmodels/accountitem.h"
#include "trading/orderwords.h"
#include "market/symbolinfoitem.h"
#include "tnmessage.h"
#include "app/tnutils.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

// Keeps the list of copy pairs and carries a cancel or move of a master order over to its copies
// on slave accounts. checkSlaveOrders collects the copies found in the local order list and, when
// there are fewer than slave accounts, asks the backend for the rest. That answer arrives in
// slot_UserDataRep, which finds the stored query by request id and hands the newly learned ids to
// mirrorToSlaveOrders.
Q_DECLARE_LOGGING_CATEGORY(lcTrading)

void TnTrading::setCopyPairs(const QJsonArray &rows)
{
    // The rows replace the whole list, so a pointer obtained from copyPairFor must not be kept
    // across this call.
    copyPairs.clear();
    for (const QJsonValue &v : rows) {
        const QJsonObject o = v.toObject();
        CopyTradingPair p;
        p.id_master_acc = o.value(QLatin1String("id_master_acc")).toInt();
        p.id_slave_acc = o.value(QLatin1String("id_slave_acc")).toInt();
        // toInt() yields 0 for a missing or non-numeric field, and copyPairFor reads instrument 0
        // as every instrument.
        p.id_instr = o.value(QLatin1String("id_instr")).toInt();
        p.state = o.value(QLatin1String("state")).toInt();
        // The backend sends lots as text; a pair with unreadable lots copies nothing.
        p.lots = TnUtils::JsonToDouble(o.value(QLatin1String("lots")));
        if (std::isnan(p.lots)) {
            qCWarning(lcTrading) << "Copy pair with unreadable lots" << o.value(QLatin1String("lots"));
            p.lots = 0;
        }
        copyPairs.append(p);
    }
    emit sig_MasterSlave();
}

// A pair for the exact instrument wins over one for instrument 0, whatever their order in the
// list. With active pairs for 0 and 5, instrument 5 gets its own pair, instrument 7 gets the
// general one, and so does a query for 0. The result is null when no active pair with positive
// lots fits.
const CopyTradingPair *TnTrading::copyPairFor(int masterAccount, int slaveAccount,
                                              int instrument) const
{
    const CopyTradingPair *everyInstrument = nullptr;
    for (const CopyTradingPair &p : copyPairs) {
        if (p.id_master_acc != masterAccount || p.id_slave_acc != slaveAccount || p.state != 1
            || !(p.lots > 0))
            continue;
        if (instrument != 0 && p.id_instr == instrument)
            return &p;
        if (p.id_instr == 0 && !everyInstrument)
            everyInstrument = &p;
    }
    return everyInstrument;
}

QSet<int> TnTrading::getSlaveAccounts(int instrumentFilter, int masterAccount) const
{
    QSet<int> result;
    const AccountItem *master = hooks.account ? hooks.account(masterAccount) : nullptr;
    if (!master || master->depRights != 1)
        return result;
    for (const CopyTradingPair &p : copyPairs) {
        if (p.id_master_acc != masterAccount || p.state != 1 || !(p.lots > 0))
            continue;
        // The slave counts when a copy of that instrument would be placed.
        if (instrumentFilter != 0 && !copyPairFor(masterAccount, p.id_slave_acc, instrumentFilter))
            continue;
        // The hook needs no second test: without it master is null and the method has already
        // returned.
        const AccountItem *slave = hooks.account(p.id_slave_acc);
        if (slave && slave->depRights == -1)
            result.insert(p.id_slave_acc);
    }
    return result;
}

// Returns false when the action has to wait or its order is unknown. True means it may go on, with
// the locally known copies appended to the list, even if the backend is still being asked for
// others.
bool TnTrading::checkSlaveOrders(const TradeAction &action, QList<qint64> &copies)
{
    // mirrorToSlaveOrders sets cmdOrderId on its actions, so a copy is not searched for copies of
    // its own.
    if (action.cmdOrderId != 0)
        return true;
    const QSet<int> slaves =
        getSlaveAccounts(action.symbol ? action.symbol->id : action.instrument, action.account);
    if (slaves.isEmpty())
        return true;
    for (const TradeOrderItem &o : std::as_const(orders)) {
        if (o.cmdOrderId == action.orderId)
            copies.append(o.id);
    }
    if (copies.size() >= slaves.size())
        return true;
    const int idx = orderIndex(action.orderId);
    if (idx < 0)
        return false;
    // An order without a creation date counts as old: the backend knows its copies.
    const QDateTime created = orders.at(idx).date;
    const qint64 d = created.isValid() ? created.secsTo(exchangeNow(action.symbol)) : 10;
    // An order 4 seconds old shows "6 seconds"; from 10 seconds on the backend is asked.
    if (d <= 9) {
        showInfo(action.windowName, tr("WARNING"),
                 tr("Will be available in %1 seconds").arg(10 - d));
        return false;
    }
    TnMessage m;
    m.setType(TnMessage::ocaGetSlaveOrder);
    m.addInt64(TnMessage::orfOrderId, action.orderId);
    const int reqId = hooks.sendRequest ? hooks.sendRequest(m) : 0;
    // The copies known now are stored with the query, so that the answer mirrors only the others.
    slaveQueries.append(SlaveOrderQuery {reqId, action, copies});
    return true;
}

void TnTrading::mirrorToSlaveOrders(const TradeAction &action, const QList<qint64> &copies)
{
    for (qint64 id : copies) {
        const int idx = orderIndex(id);
        if (idx < 0)
            continue;
        const TradeOrderItem &o = orders.at(idx);
        TradeAction copy = action;
        copy.orderId = o.id;
        copy.account = o.accId;
        copy.cmdOrderId = action.orderId;
        if (action.kind == CancelOrder) {
            doCancelOrder(copy);
        } else if (action.kind == MoveOrder || action.kind == MoveAlert) {
            // A copy can rest at another price than the master order, so its own price replaces
            // the one in the action.
            copy.oldPrice = action.kind == MoveOrder ? o.price : o.alertPrice;
            doMoveOrder(copy);
        }
    }
}

void TnTrading::slot_UserDataRep(int reqId, const QString &data, int msgType, int resCode)
{
    if (msgType == TnMessage::ocaCustomReplay && rmsAnswer(reqId, data, resCode))
        return;
    for (qsizetype i = 0; i < slaveQueries.size(); ++i) {
        if (slaveQueries.at(i).requestId != reqId)
            continue;
        // The query is taken out before the answer is parsed, so an unreadable answer uses it up
        // too.
        const SlaveOrderQuery q = slaveQueries.takeAt(i);
        QJsonArray rows;
        if (!TnUtils::JsonToArray(data.toUtf8(), &rows)) {
            qCWarning(lcTrading) << "Slave order answer is not a JSON array, reqId=" << reqId;
            return;
        }
        QList<qint64> found;
        for (const QJsonValue &v : std::as_const(rows)) {
            const QJsonValue idValue = v.toObject().value(QLatin1String("id"));
            bool ok = idValue.isDouble();
            // Ids come as numbers or as text. A JSON number read as double is exact only up to
            // 2^53, while text keeps all 64 bits.
            const qint64 id = ok ? qint64(idValue.toDouble()) : idValue.toString().toLongLong(&ok);
            if (ok && !q.knownCopies.contains(id) && !found.contains(id))
                found.append(id);
        }
        mirrorToSlaveOrders(q.action, found);
        return;
    }
}
