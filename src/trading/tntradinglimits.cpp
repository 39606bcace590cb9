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

Q_DECLARE_LOGGING_CATEGORY(lcTrading)

namespace {

void sendText(TradingHooks &hooks, int type, const QByteArray &json)
{
    TnMessage m;
    m.setType(type);
    m.addString(TnMessage::ocfText, QString::fromUtf8(json));
    if (hooks.sendRequest)
        hooks.sendRequest(m);
    else
        qCWarning(lcTrading) << "No backend to send message type" << type << "to";
}

} // namespace

void TnTrading::setupRms(int idAcc, int risk_ctrl, int rc_day_lm, int rc_day_tr_st,
                         int rc_day_tr, int rc_cash_instr_st, int rc_cash_instr,
                         int rc_unlock_time, int rc_auto_close, int rc_fee, int rc_up_limit,
                         int rc_all_trade_st, int rc_all_trade)
{
    const auto text = [](int v) { return QJsonValue(QString::number(v)); };
    QJsonObject o;
    o[QStringLiteral("aid")] = text(idAcc);
    o[QStringLiteral("risk_ctrl")] = text(risk_ctrl);
    o[QStringLiteral("rc_day_lm")] = text(rc_day_lm);
    o[QStringLiteral("rc_day_tr_st")] = text(rc_day_tr_st);
    o[QStringLiteral("rc_day_tr")] = text(rc_day_tr);
    o[QStringLiteral("rc_cash_instr_st")] = text(rc_cash_instr_st);
    o[QStringLiteral("rc_cash_instr")] = text(rc_cash_instr);
    o[QStringLiteral("rc_unlock_time")] = text(rc_unlock_time);
    o[QStringLiteral("rc_auto_close")] = text(rc_auto_close);
    o[QStringLiteral("rc_fee")] = text(rc_fee);
    o[QStringLiteral("rc_up_limit")] = text(rc_up_limit);
    o[QStringLiteral("rc_all_trade_st")] = text(rc_all_trade_st);
    o[QStringLiteral("rc_all_trade")] = text(rc_all_trade);
    sendText(hooks, TnMessage::ocaRmsSetup, TnUtils::ObjectToJson(o));

    AccountItem *acc = hooks.account ? hooks.account(idAcc) : nullptr;
    if (!acc)
        return;
    acc->riskCtrl = risk_ctrl;
    acc->rcDayLm = rc_day_lm;
    acc->rcDayTrSt = rc_day_tr_st;
    acc->rcDayTr = rc_day_tr;
    acc->rcCashInstrSt = rc_cash_instr_st;
    acc->rcCashInstr = rc_cash_instr;
    acc->rcUnlockTime = rc_unlock_time;
    acc->rcAutoClose = rc_auto_close;
    acc->rcFee = rc_fee;
    acc->rcUpLimit = rc_up_limit;
    acc->rcAllTradeSt = rc_all_trade_st;
    acc->rcAllTrade = rc_all_trade;
    if (hooks.accountChanged)
        hooks.accountChanged(idAcc);

    TradeConnItem *link = getAccConnection(idAcc, false, QString());
    if (!link)
        return;
    const bool anyOn = risk_ctrl != 0 || rc_day_tr_st != 0 || rc_cash_instr_st != 0
                       || rc_all_trade_st != 0;
    TnMessage m;
    m.setType(TnMessage::odaReloadAccData);
    m.addInt(TnMessage::odfIdAcc, idAcc);
    m.addInt(TnMessage::odfRMStatus, anyOn ? 1 : 0);
    m.addInt(TnMessage::odfRMAutoClose, rc_auto_close);
    m.addInt(TnMessage::odfRMIncFee, rc_fee);
    m.addInt(TnMessage::odfRMUpLimit, rc_up_limit);
    m.addInt(TnMessage::odfRMAccLimit, risk_ctrl != 0 ? rc_day_lm : 0);
    m.addInt(TnMessage::odfRMTickerLimit, rc_cash_instr_st != 0 ? rc_cash_instr : 0);
    if (link->SendData(&m) == 0)
        qCWarning(lcTrading) << "Risk limits of account" << idAcc << "not sent to link"
                             << link->id;
}

QString TnTrading::rmsPwdHash(const QString &pwd)
{
    const QString trimmed = pwd.trimmed();
    if (trimmed.isEmpty())
        return QString();
    return QString::fromLatin1(
            QCryptographicHash::hash(trimmed.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
}

void TnTrading::setRmsPwd(int idAcc, const QString &pwd)
{
    const QString hash = rmsPwdHash(pwd);
    QJsonObject o;
    o[QStringLiteral("aid")] = QString::number(idAcc);
    o[QStringLiteral("pwd")] = hash;
    sendText(hooks, TnMessage::ocaRmsSetPwd, TnUtils::ObjectToJson(o));
    AccountItem *acc = hooks.account ? hooks.account(idAcc) : nullptr;
    if (!acc)
        return;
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
    return rmsPwdHash(enter_pwd) == acc->rcPwd;
}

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
            symbolFee.removeRows(row, 1);
            saveSymbolFees();
            return;
        }
    }
}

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
