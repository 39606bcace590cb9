// The user's accounts (327), trading connections (314) and copy-trading pairs (405) from
// the backend, and the names of the exchange groups.
#include "hub/tndata.h"

#include "tradingmodels/accountlistmodel.h"
#include "tradingmodels/exchconnmodel.h"
#include "tnmessage.h"
#include "trading/tntrading.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QQmlContext>

#include <limits>

Q_LOGGING_CATEGORY(lcAccounts, "tarnex.accounts")

namespace {

// Field 500 as a JSON array; false (with a log line) when it does not read.
bool listOf(const TnMessage &message, const char *what, QJsonArray &arr)
{
    QString text;
    message.getString(TnMessage::ocfText, text);
    if (TnUtils::JsonToArray(text.toUtf8(), &arr))
        return true;
    qCWarning(lcAccounts) << "Unreadable" << what << "list (type" << message.type() << "),"
                          << text.size() << "characters; nothing changed";
    return false;
}

int intOf(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toInt();
}

QString textOf(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

// A whole number sent as a text; 0 when it is not one or does not fit 32 bits.
int int32Text(const QJsonObject &o, const char *key)
{
    bool ok = false;
    const qint64 v = textOf(o, key).trimmed().toLongLong(&ok);
    if (!ok || v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return 0;
    return int(v);
}

QSet<int> exchangeSet(const QString &text, int accountId)
{
    QSet<int> out;
    QJsonArray arr;
    if (!TnUtils::JsonToArray(text.toUtf8(), &arr)) {
        qCWarning(lcAccounts) << "Account" << accountId << "has an unreadable exchange list";
        return out;
    }
    for (const QJsonValue &v : std::as_const(arr))
        out.insert(v.toInt());
    return out;
}

AccountItem accountFromJson(const QJsonObject &o)
{
    AccountItem a;
    a.seen = true;
    a.id = intOf(o, "id");
    a.depRights = intOf(o, "dep_rights");
    a.isDemo = intOf(o, "is_demo");
    a.idType = intOf(o, "id_type");
    a.isPublic = intOf(o, "is_public");
    a.pubTrades = intOf(o, "pub_trades");
    a.idClientConn = intOf(o, "id_client_conn");
    a.idExchConn = intOf(o, "id_exch_conn");
    a.isProp = intOf(o, "is_prop");
    a.startBal = textOf(o, "start_bal").toDouble();
    a.name = textOf(o, "name");
    a.accType = textOf(o, "acc_type");
    a.currFrm = intOf(o, "curr_frm");
    a.currName = textOf(o, "curr_name");
    if (o.contains(QLatin1String("real_acc")))
        a.realAcc = intOf(o, "real_acc");
    if (o.contains(QLatin1String("nick")))
        a.nick = textOf(o, "nick");
    if (o.contains(QLatin1String("conn_type")))
        a.connType = textOf(o, "conn_type");
    if (o.contains(QLatin1String("exch_list")))
        a.exchList = exchangeSet(textOf(o, "exch_list"), a.id);
    a.rcPwd = textOf(o, "rc_pwd");
    a.riskCtrl = intOf(o, "risk_ctrl");
    a.rcDayLm = int32Text(o, "rc_day_lm");
    a.rcDayTrSt = intOf(o, "rc_day_tr_st");
    a.rcDayTr = intOf(o, "rc_day_tr");
    a.rcCashInstrSt = intOf(o, "rc_cash_instr_st");
    a.rcCashInstr = int32Text(o, "rc_cash_instr");
    a.rcUnlockTime = intOf(o, "rc_unlock_time");
    a.rcAutoClose = intOf(o, "rc_auto_close");
    a.rcFee = intOf(o, "rc_fee");
    a.rcUpLimit = intOf(o, "rc_up_limit");
    a.rcAllTradeSt = intOf(o, "rc_all_trade_st");
    a.rcAllTrade = intOf(o, "rc_all_trade");
    AccountListModel::updateAccDisplayName(a);
    if (a.isDemo != 0)
        a.accFlag = a.isProp != 0 && a.name.startsWith(QLatin1Char('F'));
    else
        a.accFlag = !(a.accType == QLatin1String("RT") && a.connType == QLatin1String("PT"));
    return a;
}

// "dd/MM/yyyy hh:mm:ss" in UTC; invalid when the text does not match.
QDateTime utcTime(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 2)
        return QDateTime();
    const QDate d = QDate::fromString(parts.at(0), QStringLiteral("dd/MM/yyyy"));
    const QTime t = QTime::fromString(parts.at(1), QStringLiteral("hh:mm:ss"));
    if (!d.isValid() || !t.isValid())
        return QDateTime();
    return QDateTime(d, t, Qt::UTC);
}

ExchConnItem connectionFromJson(const QJsonObject &o)
{
    ExchConnItem c;
    c.id = intOf(o, "id");
    c.login = textOf(o, "elogin");
    c.pwd = textOf(o, "pwd");
    c.key1 = textOf(o, "key1");
    c.code = textOf(o, "code");
    c.ctype = textOf(o, "ctype");
    c.active = intOf(o, "active");
    c.state = intOf(o, "state");
    c.lastConn = utcTime(textOf(o, "last_conn"));
    c.avlExch = textOf(o, "avl_exch");
    return c;
}

} // namespace

void TnData::initAccounts()
{
    if (accountModel)
        return;
    accountModel = new AccountListModel(this);
    accountModelWithAll = new TnIdNameModel(this);
    exchConnModel = new ExchConnModel(this);
    updateAccListWithAll();
    if (trading) {
        // Pointers into the account rows are good until the next account list.
        trading->hooks.account = [this](int id) -> AccountItem * {
            for (AccountItem &a : accountModel->items) {
                if (a.id == id)
                    return &a;
            }
            return nullptr;
        };
        trading->hooks.accounts = [this] {
            QList<AccountItem *> out;
            for (AccountItem &a : accountModel->items)
                out.append(&a);
            return out;
        };
        trading->hooks.accountChanged = [this](int id) {
            for (int row = 0; row < accountModel->items.size(); ++row) {
                if (accountModel->items.at(row).id == id)
                    accountModel->updateRow(row);
            }
        };
        trading->hooks.exchConn = [this](int connId) {
            ExchConnState state;
            for (const ExchConnItem &c : exchConnModel->list()) {
                if (c.id == connId) {
                    state.found = true;
                    state.online = c.active != 0 && c.state != 0;
                    state.code = c.code;
                    break;
                }
            }
            return state;
        };
    }
    if (rootContext) {
        rootContext->setContextProperty(QStringLiteral("modelAccList"), accountModel);
        rootContext->setContextProperty(QStringLiteral("modelAccListWithAll"),
                                        accountModelWithAll);
    }
}

QString TnData::exchGroupName(int id)
{
    switch (id) {
    case 1:
    case 15:
    case 24:
        return QStringLiteral("MOEX");
    case 2:
        return QStringLiteral("US STOCK");
    case 3:
        return QStringLiteral("CME");
    case 5:
        return QStringLiteral("NYMEX");
    case 6:
        return QStringLiteral("COMEX");
    case 9:
        return QStringLiteral("CBOT");
    case 12:
        return QStringLiteral("CRYPTO");
    case 16:
        return QStringLiteral("EUREX");
    case 22:
        return QStringLiteral("ICE");
    case 36:
        return QStringLiteral("CBOE");
    default:
        return QStringLiteral("-");
    }
}

void TnData::MsgExchConnListProc(const TnMessage &message)
{
    QJsonArray arr;
    // An unreadable list keeps the rows but still counts as received.
    if (listOf(message, "trading connection", arr)) {
        exchConnModel->clear();
        for (const QJsonValue &v : std::as_const(arr))
            exchConnModel->addRow(connectionFromJson(v.toObject()));
        qCInfo(lcAccounts) << "Trading connections:" << exchConnModel->count();
    }
    if (logonProcState.completed) {
        buildTickerList();
        emit sig_ExchConnChanged();
    } else {
        logonProcState.exchConnReady = true;
        startAfterLogon();
    }
}

void TnData::MsgAccountListProc(const TnMessage &message)
{
    QJsonArray arr;
    if (!listOf(message, "account", arr))
        return;
    QList<AccountItem> &rows = accountModel->items;
    for (AccountItem &a : rows)
        a.seen = false;
    propAccount = propAccountFunded = accType38Present = false;
    QSet<int> reload;

    for (const QJsonValue &v : std::as_const(arr)) {
        if (!v.isObject()) {
            qCWarning(lcAccounts) << "Account list element is not an object, skipped";
            continue;
        }
        AccountItem a = accountFromJson(v.toObject());
        if (a.idType == 38)
            accType38Present = true;
        if (a.isProp != 0) {
            if (a.name.startsWith(QLatin1Char('T')))
                propAccount = true;
            else if (a.name.startsWith(QLatin1Char('F')))
                propAccountFunded = true;
        }
        int row = -1;
        for (int i = 0; i < rows.size() && row < 0; ++i) {
            if (rows.at(i).id == a.id)
                row = i;
        }
        if (row >= 0) {
            const AccountItem &old = rows.at(row);
            a.balance = old.balance;
            a.cash = old.cash;
            a.openPL = old.openPL;
            a.openPL2 = old.openPL2;
            a.convCoeff = old.convCoeff;
            if (old.idClientConn != a.idClientConn)
                reload.insert(a.idClientConn);
            const bool renamed = old.displayName != a.displayName;
            rows[row] = a;
            accountModel->updateRow(row);
            if (renamed && trading)
                trading->accountNameChanged(a.id);
        } else {
            reload.insert(a.idClientConn);
            accountModel->addRow(a);
        }
    }
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        if (!rows.at(i).seen)
            accountModel->removeRows(i, 1);
    }
    qCInfo(lcAccounts) << "Accounts:" << rows.size();
    updateAccListWithAll();
    for (int id : std::as_const(reload))
        trading->reloadConnection(id);

    if (logonProcState.completed) {
        buildTickerList();
        emit sig_AccountListChanged();
        emit sig_ExchConnChanged();
    } else {
        logonProcState.accountsReady = true;
        startAfterLogon();
    }
}

void TnData::updateAccListWithAll()
{
    QList<IdNameItem> list;
    list.reserve(accountModel->items.size() + 1);
    list.append({0, QStringLiteral("All")});
    for (const AccountItem &a : std::as_const(accountModel->items))
        list.append({a.id, a.displayName});
    accountModelWithAll->setRows(list);
}

void TnData::MsgMasterSlaveListProc(const TnMessage &message)
{
    QJsonArray arr;
    if (!listOf(message, "copy-trading", arr))
        return;
    trading->setCopyPairs(arr);
}

int TnData::accountIndex(int id) const
{
    if (!accountModel)
        return -1;
    const QList<AccountItem> &items = accountModel->items;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).id == id)
            return int(i);
    }
    return -1;
}

AccountItem *TnData::getAccount(int id)
{
    const int index = accountIndex(id);
    // Non-const access detaches the list, so writes reach the model's own rows.
    return index < 0 ? nullptr : &accountModel->items[index];
}

bool TnData::hasAccount(int id) const
{
    return id == 1 || accountIndex(id) >= 0;
}
