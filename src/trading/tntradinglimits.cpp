// Risk-control limits and lock password of an account, and the user's instrument fees.
#include "trading/tntrading.h"

#include "tradingmodels/accountitem.h"
#include "tnbaseutils.h"
#include "tnmessage.h"
#include "trading/tradeconnitem.h"
#include "app/tnutils.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>

// Sends an account's risk limits, its risk password and the user's instrument fees to the backend
// as JSON text. Limits and password are put into the local account at once, without waiting for
// the answer; the old values stay in rmsRequests under the request id, so that rmsAnswer can put
// them back after a refusal. Limits also go straight to the account's trade gateway when it is
// connected. Fee edits change symbolFee first and then send the whole list.
Q_DECLARE_LOGGING_CATEGORY(lcTrading)

namespace {

// The request id, 0 when nothing was sent.
int sendText(TradingHooks &hooks, int type, const QByteArray &json)
{
    TnMessage m;
    m.setType(type);
    m.addString(TnMessage::ocfText, QString::fromUtf8(json));
    // Callers take 0 as "no answer will come" and then store no rollback entry.
    if (hooks.sendRequest)
        return hooks.sendRequest(m);
    qCWarning(lcTrading) << "No backend to send message type" << type << "to";
    return 0;
}

} // namespace

namespace {

// The twelve limits in the argument order of setupRms.
QList<int> limitsOf(const AccountItem &a)
{
    // setLimits and sendRmsToGateway address these values by position, so a change of order here
    // must be made in both, and in the two arrays of setupRms.
    return {a.riskCtrl,   a.rcDayLm,      a.rcDayTrSt,   a.rcDayTr,
            a.rcCashInstrSt, a.rcCashInstr, a.rcUnlockTime, a.rcAutoClose,
            a.rcFee,      a.rcUpLimit,    a.rcAllTradeSt, a.rcAllTrade};
}

// The inverse of limitsOf. The list must hold all twelve values, because at() does no recovery
// from a short one; password requests store an empty list and must not get here.
void setLimits(AccountItem &a, const QList<int> &l)
{
    a.riskCtrl = l.at(0);
    a.rcDayLm = l.at(1);
    a.rcDayTrSt = l.at(2);
    a.rcDayTr = l.at(3);
    a.rcCashInstrSt = l.at(4);
    a.rcCashInstr = l.at(5);
    a.rcUnlockTime = l.at(6);
    a.rcAutoClose = l.at(7);
    a.rcFee = l.at(8);
    a.rcUpLimit = l.at(9);
    a.rcAllTradeSt = l.at(10);
    a.rcAllTrade = l.at(11);
}

} // namespace

// Sends the limits, remembers the old ones, applies the new ones and passes them to the gateway,
// in that order. For an unknown account the request still goes out, but nothing is remembered, so
// rmsAnswer will not recognise its answer.
void TnTrading::setupRms(int idAcc, int risk_ctrl, int rc_day_lm, int rc_day_tr_st,
                         int rc_day_tr, int rc_cash_instr_st, int rc_cash_instr,
                         int rc_unlock_time, int rc_auto_close, int rc_fee, int rc_up_limit,
                         int rc_all_trade_st, int rc_all_trade, QObject *page)
{
    const QList<int> limits{risk_ctrl,        rc_day_lm,      rc_day_tr_st,  rc_day_tr,
                            rc_cash_instr_st, rc_cash_instr,  rc_unlock_time, rc_auto_close,
                            rc_fee,           rc_up_limit,    rc_all_trade_st, rc_all_trade};
    // Runs parallel to limits: the key at index i names the value at index i, and the loop below
    // pairs them by that index alone.
    static const char *const keys[] = {"risk_ctrl",      "rc_day_lm",       "rc_day_tr_st",
                                       "rc_day_tr",      "rc_cash_instr_st", "rc_cash_instr",
                                       "rc_unlock_time", "rc_auto_close",   "rc_fee",
                                       "rc_up_limit",    "rc_all_trade_st", "rc_all_trade"};
    QJsonObject o;
    o[QStringLiteral("aid")] = QString::number(idAcc);
    for (int i = 0; i < limits.size(); ++i)
        o[QLatin1String(keys[i])] = QString::number(limits.at(i));
    const int reqId = sendText(hooks, TnMessage::ocaRmsSetup, TnUtils::ObjectToJson(o));
    const QString windowName = page ? page->objectName() : QString();

    AccountItem *acc = hooks.account ? hooks.account(idAcc) : nullptr;
    if (!acc)
        return;
    // Must run before setLimits, or the snapshot would hold the new limits and a refusal would
    // restore nothing. The page is kept by name, so an answer arriving after it has closed meets
    // no dangling pointer.
    if (reqId > 0)
        rmsRequests.insert(reqId, {idAcc, false, windowName, acc->rcPwd, limitsOf(*acc)});
    setLimits(*acc, limits);
    if (hooks.accountChanged)
        hooks.accountChanged(idAcc);
    if (!sendRmsToGateway(idAcc, limits))
        showInfo(windowName, tr("WARNING"),
                 tr("The risk limits reached the backend only: the account's trade gateway "
                    "is not connected."));
}

// Returns false both without a connection and when SendData reports 0. The values at 3, 6 and 11
// (rc_day_tr, rc_unlock_time, rc_all_trade) are not part of this message; they go to the backend
// only.
bool TnTrading::sendRmsToGateway(int idAcc, const QList<int> &l)
{
    TradeConnItem *link = getAccConnection(idAcc, false, QString());
    if (!link)
        return false;
    // One status flag covers the four switches at 0, 2, 4 and 10, so a single one that is on sets
    // it to 1.
    const bool anyOn = l.at(0) != 0 || l.at(2) != 0 || l.at(4) != 0 || l.at(10) != 0;
    TnMessage m;
    m.setType(TnMessage::odaReloadAccData);
    m.addInt(TnMessage::odfIdAcc, idAcc);
    m.addInt(TnMessage::odfRMStatus, anyOn ? 1 : 0);
    m.addInt(TnMessage::odfRMAutoClose, l.at(7));
    m.addInt(TnMessage::odfRMIncFee, l.at(8));
    m.addInt(TnMessage::odfRMUpLimit, l.at(9));
    // A limit whose switch is off goes out as 0, while the account keeps the number. With a switch
    // of 1 and a limit of 5000 the gateway gets 5000; with a switch of 0 it gets 0.
    m.addInt(TnMessage::odfRMAccLimit, l.at(0) != 0 ? l.at(1) : 0);
    m.addInt(TnMessage::odfRMTickerLimit, l.at(4) != 0 ? l.at(5) : 0);
    if (link->SendData(&m) == 0) {
        qCWarning(lcTrading) << "Risk limits of account" << idAcc << "not sent to link"
                             << link->id;
        return false;
    }
    return true;
}

// False means that the id belongs to no risk request, so the answer is someone else's. True means
// it was handled here, whether accepted or refused.
bool TnTrading::rmsAnswer(int reqId, const QString &data, int resCode)
{
    const auto it = rmsRequests.constFind(reqId);
    if (it == rmsRequests.cend())
        return false;
    // Copied because erase invalidates the iterator, while the old values are still needed below.
    const RmsRequest req = *it;
    rmsRequests.erase(it);
    // Only 1 is success. Nothing is left to do then, as the new values were applied when the
    // request was sent.
    if (resCode == 1)
        return true;
    qCWarning(lcTrading).noquote() << (req.password ? "Risk password" : "Risk limits")
                                   << "of account" << req.account << "refused, result"
                                   << resCode << data.trimmed();
    // The account may be gone by now; the rollback is then skipped, but the user still sees the
    // failure.
    if (AccountItem *acc = hooks.account ? hooks.account(req.account) : nullptr) {
        if (req.password) {
            acc->rcPwd = req.rcPwd;
        } else {
            setLimits(*acc, req.limits);
            // The gateway keeps what the backend keeps.
            sendRmsToGateway(req.account, req.limits);
        }
        if (hooks.accountChanged)
            hooks.accountChanged(req.account);
    }
    QString text = tr("Fail");
    if (!data.trimmed().isEmpty())
        text += QLatin1Char(' ') + data.trimmed();
    showInfo(req.windowName, tr("FATAL"), text);
    return true;
}

// Outer blanks do not count: " 1234 " and "1234" give the same hash. A blank password gives an
// empty string instead of the hash of nothing, which checkRmsPwd relies on.
QString TnTrading::rmsPwdHash(const QString &pwd)
{
    const QString trimmed = pwd.trimmed();
    if (trimmed.isEmpty())
        return QString();
    return QString::fromLatin1(
            QCryptographicHash::hash(trimmed.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
}

// Follows the pattern of setupRms, but tells the gateway nothing. A blank password is sent and
// stored as an empty hash.
void TnTrading::setRmsPwd(int idAcc, const QString &pwd, QObject *page)
{
    const QString hash = rmsPwdHash(pwd);
    QJsonObject o;
    o[QStringLiteral("aid")] = QString::number(idAcc);
    o[QStringLiteral("pwd")] = hash;
    const int reqId = sendText(hooks, TnMessage::ocaRmsSetPwd, TnUtils::ObjectToJson(o));
    AccountItem *acc = hooks.account ? hooks.account(idAcc) : nullptr;
    if (!acc)
        return;
    // Keeps the old hash before it is overwritten below. The limits stay empty, since the password
    // flag makes rmsAnswer restore only rcPwd.
    if (reqId > 0)
        rmsRequests.insert(reqId, {idAcc, true, page ? page->objectName() : QString(), acc->rcPwd, {}});
    acc->rcPwd = hash;
    if (hooks.accountChanged)
        hooks.accountChanged(idAcc);
}

bool TnTrading::checkRmsPwd(int idAcc, const QString &enter_pwd) const
{
    const AccountItem *acc = hooks.account ? hooks.account(idAcc) : nullptr;
    // A stored hash has 40 digits: an empty one never matches.
    if (!acc || acc->rcPwd.isEmpty())
        return false;
    // The comparison is case-sensitive, so a stored hash has to be in the upper-case hex that
    // rmsPwdHash produces.
    return rmsPwdHash(enter_pwd) == acc->rcPwd;
}

// Returns the row that now holds the fee, or -1 when the id or the number is not usable; in that
// case neither the list nor the backend is touched. With a German locale "0,25" is read as 0.25.
int TnTrading::symbolFeeEdit(int id, int fee_type, const QString &feeStr)
{
    if (id <= 0)
        return -1;
    bool ok = false;
    // The user's locale, as every number text of the program.
    const double fee = QLocale().toDouble(feeStr, &ok);
    if (!ok)
        return -1;
    QList<SymbolFeeItem> &rows = symbolFee.rows;
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row).id != id)
            continue;
        // A known id is changed in place, so editing adds no second row for it.
        rows[row].type = fee_type;
        rows[row].fee = fee;
        symbolFee.rowChanged(row);
        saveSymbolFees();
        return row;
    }
    SymbolFeeItem item;
    item.id = id;
    item.type = fee_type;
    item.fee = fee;
    // New entries go to the top, hence the returned row 0. The names are updated after the insert,
    // when the row is already in the list.
    symbolFee.insertItem(0, item);
    updateSymbolFeeNames();
    saveSymbolFees();
    return 0;
}

void TnTrading::symbolFeeDel(int id)
{
    if (id <= 0)
        return;
    const QList<SymbolFeeItem> &rows = symbolFee.rows;
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row).id == id) {
            // rows refers to the very list that shrinks here, so the loop has to end right after
            // the removal.
            symbolFee.removeRows(row, 1);
            saveSymbolFees();
            return;
        }
    }
}

// Sends the complete list each time, so a deleted fee is conveyed by its absence and an empty list
// goes out as an empty array. The request id is dropped: a refusal changes nothing here.
void TnTrading::saveSymbolFees()
{
    QJsonArray list;
    for (const SymbolFeeItem &row : std::as_const(symbolFee.rows)) {
        QJsonObject o;
        o[QStringLiteral("id")] = row.id;
        o[QStringLiteral("type")] = row.type;
        o[QStringLiteral("fee")] = TnBaseUtils::doubleToString(12, row.fee);
        list.append(o);
    }
    sendText(hooks, TnMessage::ocaSaveSymbolFee, TnUtils::ArrayToJson(list));
}
