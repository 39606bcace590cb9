// Copy trading on a master account's chart: the slave accounts that copy it in the chart's
// instrument, with their positions, switched, edited and deleted through the backend.
#include "module/chart/chart.h"

#include "hub/tndata.h"
#include "trading/tradetexts.h"
#include "tnmessage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>

#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcChart)

namespace {

// The depRights values of the two sides of a copy pair. Accounts with other values neither show
// slaves nor appear as one.
constexpr int kMasterRights = 1;
constexpr int kSlaveRights = -1;
// The replay engine's account.
constexpr int kReplayAccount = 1;

// Twelve decimals, trailing zeros and a bare point cut: 1.5 "1.5", 2 "2".
QString lotsText(double lots)
{
    // With twelve decimals there is a point in the text, which stops the loop: 10 becomes
    // "10.000000000000", then "10." and at last "10", keeping its own zero. Fixed notation also
    // avoids exponents.
    QString text = QString::number(lots, 'f', 12);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

} // namespace

bool Chart::chartIsMaster() const
{
    if (!hub || doc.idAcc <= 0)
        return false;
    const AccountItem *acc = hub->getAccount(doc.idAcc);
    return acc && acc->depRights == kMasterRights;
}

// Fills the position fields of a row whose accId is already set. They are cleared first, so a
// slave without a position in the chart's contract reads 0 with empty texts. The first matching
// position is taken.
void Chart::slavePosition(MasterSlaveItem &row) const
{
    row.openPos = 0;
    row.openPL = 0;
    row.openPosText.clear();
    row.openPLText.clear();
    if (!hub || !hub->trading)
        return;
    for (const TradePosItem &p : std::as_const(hub->trading->positions)) {
        if (p.accId != row.accId || p.symId != doc.idSymbol)
            continue;
        row.openPos = p.size;
        row.openPL = p.openPL;
        row.openPosText = TradeTexts::sizeText(p.size, symbol, false);
        const AccountItem *acc = hub->getAccount(row.accId);
        // Without the account its currency is unknown, and the result is shown as a bare number
        // with two decimals.
        row.openPLText = acc ? TradeTexts::moneyText(acc->currFrm, acc->currName, p.openPL)
                             : QString::number(p.openPL, 'f', 2);
        return;
    }
}

// Builds the list anew from the copy pairs. If the chart is no trading chart, or its account no
// master, the list becomes empty, so this may be called after any change of account, instrument or
// contract.
void Chart::fillSlaveModel()
{
    QList<MasterSlaveItem> rows;
    if (doc.trading && doc.idAcc > 0 && symbol && hub && hub->trading && chartIsMaster()) {
        for (const CopyTradingPair &pair : std::as_const(hub->trading->copyPairs)) {
            // Pairs are kept per base instrument, while slavePosition looks for the contract. A
            // roll therefore changes the positions shown but not the slaves listed.
            if (pair.id_master_acc != doc.idAcc || pair.id_instr != doc.idBaseSymbol)
                continue;
            const AccountItem *slave = hub->getAccount(pair.id_slave_acc);
            if (!slave || slave->depRights != kSlaveRights)
                continue;
            MasterSlaveItem row;
            row.accId = pair.id_slave_acc;
            row.accName = slave->nick.isEmpty() ? slave->name : slave->nick;
            row.state = pair.state;
            row.coeff = pair.lots;
            slavePosition(row);
            rows.append(row);
        }
    }
    slaveList.reset(rows);
}

void Chart::slot_MasterSlave()
{
    fillSlaveModel();
}

// Refreshes a single row after a position change without rebuilding the list. Other contracts and
// accounts that are not listed are ignored.
void Chart::updateSlaveRow(int accId, int contractId)
{
    if (contractId != doc.idSymbol || !chartIsMaster())
        return;
    for (int i = 0; i < slaveList.items.size(); ++i) {
        if (slaveList.items.at(i).accId == accId) {
            slavePosition(slaveList.items[i]);
            slaveList.updateRow(i);
            return;
        }
    }
}

// The common gate of setSlaveState and delSlaveAcc. It also establishes that hub and hub->trading
// exist, which both use afterwards without a test.
bool Chart::slaveChangeAllowed(int slaveAccId) const
{
    if (!symbol || !hub || !hub->trading || simulator || doc.idAcc == kReplayAccount)
        return false;
    // The backend decides as well; a change it refuses is undone by its next list.
    const AccountItem *slave = hub->getAccount(slaveAccId);
    if (!chartIsMaster() || !slave || slave->depRights != kSlaveRights) {
        qCWarning(lcChart) << objName << "copy pair of account" << doc.idAcc << "and"
                           << slaveAccId << "not sent: no master and slave rights";
        return false;
    }
    return true;
}

// Updates the pair in the local list or adds it, then sends it and announces the change. Text that
// does not read as a finite number changes nothing.
void Chart::setSlaveState(int pSlaveAccId, int pState, QString pCoeffStr)
{
    if (!slaveChangeAllowed(pSlaveAccId))
        return;
    bool ok = false;
    // The default locale: the system one unless the program sets another.
    const double lots = QLocale().toDouble(pCoeffStr.trimmed(), &ok);
    if (!ok || !std::isfinite(lots))
        return;
    QList<CopyTradingPair> &pairs = hub->trading->copyPairs;
    CopyTradingPair *found = nullptr;
    for (CopyTradingPair &p : pairs) {
        if (p.id_master_acc == doc.idAcc && p.id_slave_acc == pSlaveAccId
            && p.id_instr == doc.idBaseSymbol) {
            found = &p;
            break;
        }
    }
    if (found) {
        // The tolerance grows with the lots: at 100 a difference up to 1e-10 counts as equal. With
        // both at 0 it is 0 and the test still holds. An unchanged pair sends no request.
        const double scale = qMax(std::fabs(found->lots), std::fabs(lots));
        if (found->state == pState && std::fabs(found->lots - lots) <= 1e-12 * scale)
            return;
        found->state = pState;
        found->lots = lots;
    } else {
        CopyTradingPair p;
        p.id_master_acc = doc.idAcc;
        p.id_slave_acc = pSlaveAccId;
        p.id_instr = doc.idBaseSymbol;
        p.state = pState;
        p.lots = lots;
        pairs.append(p);
    }
    // The lots travel as plain decimal text, so 0.00001 is sent in that form and not with an
    // exponent.
    const QJsonObject o{{QStringLiteral("idi"), doc.idBaseSymbol},
                        {QStringLiteral("idm"), doc.idAcc},
                        {QStringLiteral("ids"), pSlaveAccId},
                        {QStringLiteral("lots"), lotsText(lots)},
                        {QStringLiteral("state"), pState}};
    TnMessage message;
    message.setType(TnMessage::ocaSetSlaveAcc);
    message.addString(TnMessage::ocfText,
                      QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    hub->sendRequest(&message, false);
    // Emitted after the list has changed, because fillSlaveModel reads copyPairs to rebuild the
    // rows.
    emit hub->trading->sig_MasterSlave();
}

// Sends a request only for a pair that is in the local list; for any other account it does
// nothing.
void Chart::delSlaveAcc(int pSlaveAccId)
{
    if (!slaveChangeAllowed(pSlaveAccId))
        return;
    QList<CopyTradingPair> &pairs = hub->trading->copyPairs;
    for (int i = 0; i < pairs.size(); ++i) {
        const CopyTradingPair &p = pairs.at(i);
        if (p.id_master_acc != doc.idAcc || p.id_slave_acc != pSlaveAccId
            || p.id_instr != doc.idBaseSymbol)
            continue;
        // p refers into the list and is not used after this line; the request takes its ids from
        // the document and the argument.
        pairs.removeAt(i);
        const QJsonObject o{{QStringLiteral("idi"), doc.idBaseSymbol},
                            {QStringLiteral("idm"), doc.idAcc},
                            {QStringLiteral("ids"), pSlaveAccId}};
        TnMessage message;
        message.setType(TnMessage::ocaDelSlaveAcc);
        message.addString(TnMessage::ocfText,
                          QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
        hub->sendRequest(&message, false);
        emit hub->trading->sig_MasterSlave();
        // Leaving here also keeps the loop from going on with an index that the removal has
        // shifted.
        return;
    }
}
