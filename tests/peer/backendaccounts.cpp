/*
 * Plays the account side of a test peer: it sends account, connection and copy-pair lists after
 * logon and answers requests that change them. Account handlers parse the JSON text of a request,
 * check it against a fixed account list built in code, reply, and record accepted changes in an
 * AccountStore, a child of the peer found by name. The fixed list is never altered; changes are
 * laid over it when a logon sends it. Copy pairs live apart, shared by their two handlers and the
 * logon hook. keepAccountChanges and setRiskRefusal need the store to exist already, while
 * onAccountSized creates it if needed.
 */
#include "backendaccounts.h"

#include "backendchart.h"
#include "backendgates.h"
#include "backendpeer.h"
#include "peerlink.h"
#include "tnmessage.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>

#include <functional>
#include <memory>

Q_LOGGING_CATEGORY(lcPeerCopy, "tarnex.peer.copy")
Q_LOGGING_CATEGORY(lcPeerAccounts, "tarnex.peer.accounts")

namespace {

QString compact(const QJsonArray &arr)
{
    return QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact));
}

// The list travels as JSON text in one string field, so the message type alone tells the receiver
// which list it holds.
void sendList(PeerLink *link, int type, const QString &json)
{
    TnMessage m;
    m.setType(type);
    m.addString(TnMessage::ocfText, json);
    link->send(m);
}

} // namespace

namespace {

// Also the template for the other accounts, so a field changed here changes in each account that
// does not override it. Flags are numbers but money amounts are texts, and stored changes have to
// keep those types.
QJsonObject demoAccount()
{
    QJsonObject a;
    a[QStringLiteral("id")] = 1001;
    a[QStringLiteral("dep_rights")] = 0;
    a[QStringLiteral("is_demo")] = 1;
    a[QStringLiteral("id_type")] = 1;
    a[QStringLiteral("is_public")] = 0;
    a[QStringLiteral("pub_trades")] = 0;
    a[QStringLiteral("id_client_conn")] = 1;
    a[QStringLiteral("id_exch_conn")] = 501;
    a[QStringLiteral("is_prop")] = 0;
    a[QStringLiteral("start_bal")] = QStringLiteral("100000");
    a[QStringLiteral("name")] = QStringLiteral("DEMO1001");
    a[QStringLiteral("acc_type")] = QStringLiteral("PAPER");
    a[QStringLiteral("curr_frm")] = 0;
    a[QStringLiteral("curr_name")] = QStringLiteral("$");
    a[QStringLiteral("conn_type")] = QStringLiteral("PT");
    a[QStringLiteral("exch_list")] = QStringLiteral("[2,3,5,6,9,12,16]");
    a[QStringLiteral("rc_pwd")] = QString();
    a[QStringLiteral("risk_ctrl")] = 0;
    a[QStringLiteral("rc_day_lm")] = QStringLiteral("0");
    a[QStringLiteral("rc_cash_instr")] = QStringLiteral("0");
    return a;
}

// Another account of the user on the same link, from the demo account's fields.
QJsonObject account(int id, const char *name, int isDemo, int realAcc, int idType,
                    int rights, int isPublic, const char *type, const char *startBal)
{
    // Fields not set below are inherited, such as "is_prop" 0 and "id_exch_conn" 501, the
    // connection id in peerConnectionsJson.
    QJsonObject a = demoAccount();
    a[QStringLiteral("id")] = id;
    a[QStringLiteral("name")] = QString::fromLatin1(name);
    a[QStringLiteral("is_demo")] = isDemo;
    a[QStringLiteral("real_acc")] = realAcc;
    a[QStringLiteral("id_type")] = idType;
    a[QStringLiteral("dep_rights")] = rights;
    a[QStringLiteral("is_public")] = isPublic;
    a[QStringLiteral("acc_type")] = QString::fromLatin1(type);
    a[QStringLiteral("start_bal")] = QString::fromLatin1(startBal);
    return a;
}

// accountOf looks ids up here, whichever list the logon sent: a request for 1002 is accepted even
// when the client was shown only the demo account.
QJsonArray allAccounts()
{
    return {demoAccount(),
            account(1002, "MASTER1002", 1, 0, 1, 1, 1, "PAPER", "50000"),
            account(1003, "LIVE1003", 0, 1, 1, 0, 0, "RT", "0"),
            account(1004, "DATA1004", 0, 1, 38, 0, 0, "RT", "0"),
            account(1005, "SLAVE1005", 1, 0, 1, -1, 0, "PAPER", "50000")};
}

// 389 with the request id, the result and, for a refusal, the reason.
void sendResult(PeerLink *link, const TnMessage &request, bool ok, const QString &reason)
{
    // The request's id is echoed in the reply, which is what ties a result to its request.
    int reqId = 0;
    request.getInt(TnMessage::ocfReqId, reqId);
    TnMessage m;
    m.setType(TnMessage::ocaCustomReplay);
    m.addInt(TnMessage::ocfReqId, reqId);
    m.addInt(TnMessage::ocfResultCode, ok ? 1 : 0);
    if (!ok)
        m.addString(TnMessage::ocfText, reason);
    link->send(m);
}

// Text that is not a JSON object gives an empty object. Its fields then read as empty or 0, so an
// account request ends as "Account not found".
QJsonObject requestObject(const TnMessage &request)
{
    QString text;
    request.getString(TnMessage::ocfText, text);
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// "aid" must be a decimal text: "1002" finds MASTER1002, while a JSON number 1002 reads as an
// empty text, then as 0, and finds nothing. The result holds the fixed fields, without the changes
// kept in AccountStore; it is empty for an unknown id.
QJsonObject accountOf(const QJsonObject &request)
{
    const int id = request.value(QLatin1String("aid")).toString().toInt();
    for (const QJsonValue &v : allAccounts()) {
        if (v.toObject().value(QLatin1String("id")).toInt() == id)
            return v.toObject();
    }
    return QJsonObject();
}

// What the user changed on the accounts (edit, size, risk limits, lock password), by
// account id: laid over the account list of every later logon.
class AccountStore : public QObject
{
public:
    explicit AccountStore(QObject *parent) : QObject(parent)
    {
        // accountStore finds the object by this name, so the two strings must stay equal.
        setObjectName(QStringLiteral("AccountStore"));
    }

    // Holds only the fields that were changed, not whole accounts.
    QHash<int, QJsonObject> changes;
    QString riskRefusal;
    // Run by the size responder in installAccounts once an accepted size has been answered and
    // kept.
    std::function<void(int account, double amount, bool clear)> sized;
    // Called after every accepted change.
    std::function<void()> changed;

    // The callback is unset until keepAccountChanges installs it; before that, changes live in
    // memory only.
    void noteChange() const
    {
        if (changed)
            changed();
    }

    // The changes as the store file keeps them: the changed fields by account id text.
    QJsonObject toJson() const
    {
        // JSON keys must be texts, so id 1002 with a new size becomes
        // {"1002":{"start_bal":"75000"}}.
        QJsonObject o;
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            o.insert(QString::number(it.key()), it.value());
        return o;
    }

    // All or nothing: one key that is not an integer, or one value that is not an object, rejects
    // the whole section.
    bool fromJson(const QJsonValue &value)
    {
        if (!value.isObject())
            return false;
        // Filled apart from the member so that a failure halfway leaves the current changes
        // untouched.
        QHash<int, QJsonObject> read;
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool ok = false;
            const int id = it.key().toInt(&ok);
            if (!ok || !it.value().isObject())
                return false;
            read.insert(id, it.value().toObject());
        }
        // Replaces rather than merges: changes held before the call are gone.
        changes = read;
        return true;
    }

    // Lays the changes over a list field by field. With {"start_bal":"75000"} kept for 1002, that
    // account goes out with 75000 and its other fields as they were; an account without changes
    // passes through unaltered.
    QString apply(const QString &listJson) const
    {
        QJsonArray list = QJsonDocument::fromJson(listJson.toUtf8()).array();
        for (int i = 0; i < list.size(); ++i) {
            QJsonObject a = list.at(i).toObject();
            const QJsonObject c = changes.value(a.value(QLatin1String("id")).toInt());
            for (auto it = c.begin(); it != c.end(); ++it)
                a.insert(it.key(), it.value());
            // The object taken from the array is a copy, so it has to be put back for the change
            // to show.
            list.replace(i, a);
        }
        return compact(list);
    }
};

// Null until installAccounts or onAccountSized has made the store. The class has no Q_OBJECT
// macro, so it is searched for as a plain QObject by name and then cast.
AccountStore *accountStore(BackendPeer &peer)
{
    return dynamic_cast<AccountStore *>(peer.findChild<QObject *>(
            QStringLiteral("AccountStore"), Qt::FindDirectChildrenOnly));
}

// Reads the id just as accountOf does, so after accountOf has found an account this is its key in
// the changes.
int accountIdOf(const QJsonObject &request)
{
    return request.value(QLatin1String("aid")).toString().toInt();
}

// 384: the twelve limits as decimal texts. Kept as the account list sends them: the two
// money limits as texts, the rest as numbers.
bool answerRiskSetup(AccountStore &store, PeerLink *link, const TnMessage &request)
{
    const QJsonObject req = requestObject(request);
    if (accountOf(req).isEmpty()) {
        sendResult(link, request, false, QStringLiteral("Account not found"));
        return true;
    }
    if (!store.riskRefusal.isEmpty()) {
        sendResult(link, request, false, store.riskRefusal);
        return true;
    }
    static const char *const keys[] = {"risk_ctrl",      "rc_day_lm",       "rc_day_tr_st",
                                       "rc_day_tr",      "rc_cash_instr_st", "rc_cash_instr",
                                       "rc_unlock_time", "rc_auto_close",   "rc_fee",
                                       "rc_up_limit",    "rc_all_trade_st", "rc_all_trade"};
    // Gathered first and stored only when all twelve values are good, so a refused request leaves
    // no half-applied limits.
    QJsonObject kept;
    for (const char *key : keys) {
        bool ok = false;
        // A missing key or a JSON number reads as an empty text, which fails the conversion just
        // as "12.5" does. Each request must therefore carry all the limits as whole-number texts.
        const int v = req.value(QLatin1String(key)).toString().toInt(&ok);
        if (!ok) {
            sendResult(link, request, false, QStringLiteral("Wrong value of ") + QLatin1String(key));
            return true;
        }
        const bool text = qstrcmp(key, "rc_day_lm") == 0 || qstrcmp(key, "rc_cash_instr") == 0;
        // The stored type must match the account list: "0500" for "rc_day_lm" is kept as the text
        // "500", while "1" for "risk_ctrl" becomes the number 1.
        kept.insert(QLatin1String(key), text ? QJsonValue(QString::number(v)) : QJsonValue(v));
    }
    // Creates the entry on the first change. Merging field by field keeps earlier edits, sizes and
    // the password of the same account.
    QJsonObject &c = store.changes[accountIdOf(req)];
    for (auto it = kept.begin(); it != kept.end(); ++it)
        c.insert(it.key(), it.value());
    // Runs before the reply, so the change has been handed to the store file by the time the
    // client hears of success.
    store.noteChange();
    sendResult(link, request, true, QString());
    return true;
}

// 385: the lock password's hash, empty to remove it.
bool answerRiskPassword(AccountStore &store, PeerLink *link, const TnMessage &request)
{
    const QJsonObject req = requestObject(request);
    const QString hash = req.value(QLatin1String("pwd")).toString();
    if (accountOf(req).isEmpty()) {
        sendResult(link, request, false, QStringLiteral("Account not found"));
    } else if (!store.riskRefusal.isEmpty()) {
        sendResult(link, request, false, store.riskRefusal);
    } else if (!hash.isEmpty() && hash.size() != 40) {
        sendResult(link, request, false, QStringLiteral("Wrong password hash"));
    } else {
        // An empty hash is stored like any other value, since the overlay must replace a hash set
        // earlier.
        store.changes[accountIdOf(req)].insert(QStringLiteral("rc_pwd"), hash);
        store.noteChange();
        sendResult(link, request, true, QString());
    }
    return true;
}

} // namespace

// Does nothing while the peer has no store, so call it after installAccounts. The reason is read
// at each request, and an empty one lifts the refusal.
void setRiskRefusal(BackendPeer &peer, const QString &reason)
{
    if (AccountStore *store = accountStore(peer))
        store->riskRefusal = reason;
}

void keepAccountChanges(BackendPeer &peer, BackendChart &file)
{
    const QLatin1String key("accounts");
    AccountStore *store = accountStore(peer);
    if (!store || file.storeFile().isEmpty())
        return;
    const QJsonValue stored = file.storedSection(key);
    // A section that was never written also fails to load; the isUndefined test below tells that
    // first run apart from an entry that is there but unreadable, which alone is set aside and
    // warned about.
    if (store->fromJson(stored)) {
        qCInfo(lcPeerAccounts).noquote()
                << QStringLiteral("Account changes read from %1").arg(file.storeFile());
    } else if (!stored.isUndefined()) {
        // Kept beside for a look.
        file.keepSection(QStringLiteral("accountsUnreadable"), stored);
        qCWarning(lcPeerAccounts).noquote()
                << QStringLiteral("Account changes in %1 unreadable: the accounts start as the "
                                  "demo has them, the old changes kept as \"accountsUnreadable\"")
                           .arg(file.storeFile());
    }
    // Written at once, so the section is well formed even before the first change: an empty object
    // on a first run or after an unreadable entry.
    file.keepSection(key, store->toJson());
    // The chart object may be destroyed before the peer; the pointer then turns null and later
    // changes are no longer written. The store can be captured as a plain pointer because it owns
    // the callback.
    QPointer<BackendChart> keeper(&file);
    store->changed = [store, keeper, key] {
        if (keeper)
            keeper->keepSection(key, store->toJson());
    };
}

// May be called before or after installAccounts, which reuses a store it finds. A second call
// replaces the earlier callback.
void onAccountSized(BackendPeer &peer, std::function<void(int, double, bool)> sized)
{
    AccountStore *store = accountStore(peer);
    if (!store)
        store = new AccountStore(&peer);
    store->sized = std::move(sized);
}

QString peerAccountsJson()
{
    return compact({demoAccount()});
}

QString peerAllAccountsJson()
{
    return compact(allAccounts());
}

QString peerAccountsWithPropJson()
{
    QJsonArray list = allAccounts();
    QJsonObject prop = account(1006, "PROP1006", 1, 0, 1, 0, 0, "PAPER", "150000");
    // Set after account() has run, because the template it copies has 0 here.
    prop[QStringLiteral("is_prop")] = 1;
    list.append(prop);
    return compact(list);
}

// Only answers and keeps nothing; the responder set by installAccounts does the keeping. The
// reason is passed each time, but sendResult adds it only to a refusal.
bool answerAccountEdit(PeerLink *link, const TnMessage &request)
{
    const QJsonObject acc = accountOf(requestObject(request));
    sendResult(link, request, !acc.isEmpty(), QStringLiteral("Account not found"));
    return true;
}

namespace {

// Accepted edits and sizes are kept for the next logon's account list.
void keepAccountChange(AccountStore &store, const TnMessage &request, bool size)
{
    const QJsonObject req = requestObject(request);
    // The edit responder calls this after refusals too, so unknown accounts are dropped here.
    if (accountOf(req).isEmpty())
        return;
    QJsonObject &c = store.changes[accountIdOf(req)];
    if (size) {
        c.insert(QStringLiteral("start_bal"), req.value(QLatin1String("amount")).toString());
    } else {
        // An edit writes all four fields, under the list's names rather than the request's. A
        // field the request lacks is stored as 0 or empty, not left as it was.
        c.insert(QStringLiteral("is_public"), req.value(QLatin1String("is_pub")).toInt());
        c.insert(QStringLiteral("pub_trades"), req.value(QLatin1String("is_pub_trade")).toInt());
        c.insert(QStringLiteral("dep_rights"), req.value(QLatin1String("rights")).toInt());
        c.insert(QStringLiteral("nick"), req.value(QLatin1String("alias")).toString());
    }
    store.noteChange();
}

} // namespace

namespace {

// Why a size change is refused; empty when it is accepted.
QString sizeRefusal(const QJsonObject &req)
{
    // Judged on the fixed account fields, so earlier edits and sizes have no influence.
    const QJsonObject acc = accountOf(req);
    bool amountOk = false;
    const int amount = req.value(QLatin1String("amount")).toString().toInt(&amountOk);
    if (acc.isEmpty())
        return QStringLiteral("Account not found");
    if (acc.value(QLatin1String("is_demo")).toInt() != 1
        || acc.value(QLatin1String("is_prop")).toInt() != 0)
        return QStringLiteral("Only a demo account can be resized");
    // Both bounds are included: "100" and "1000000" pass, while "99" and "100.5" are refused.
    if (!amountOk || amount < 100 || amount > 1000000)
        return QStringLiteral("Wrong amount");
    return QString();
}

} // namespace

// Only answers; the responder in installAccounts repeats the check to decide whether to keep the
// size.
bool answerAccountSize(PeerLink *link, const TnMessage &request)
{
    const QString refusal = sizeRefusal(requestObject(request));
    sendResult(link, request, refusal.isEmpty(), refusal);
    return true;
}

QString peerConnectionsJson()
{
    QJsonObject c;
    c[QStringLiteral("id")] = 501;
    c[QStringLiteral("elogin")] = QStringLiteral("demo");
    c[QStringLiteral("pwd")] = QString();
    c[QStringLiteral("key1")] = QString();
    c[QStringLiteral("code")] = QStringLiteral("CQG");
    c[QStringLiteral("ctype")] = QStringLiteral("LV");
    c[QStringLiteral("active")] = 1;
    c[QStringLiteral("state")] = 1;
    // Taken at each call, in UTC with the day first, so the text differs from one call to the
    // next.
    c[QStringLiteral("last_conn")] = QDateTime::currentDateTimeUtc().toString(
        QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    c[QStringLiteral("avl_exch")] =
        QStringLiteral("CME:NYMEX:COMEX:CBOT:DOM_CME:DOM_NYMEX:DOM_COMEX:DOM_CBOT:");
    return compact({c});
}

QString peerCopyTradingJson()
{
    // Joins MASTER1002 and SLAVE1005 of allAccounts; "lots" is a text, as in the rows that
    // answerSetSlave builds.
    const QJsonObject pair{{QStringLiteral("id_master_acc"), 1002},
                           {QStringLiteral("id_slave_acc"), 1005},
                           {QStringLiteral("id_instr"), 100},
                           {QStringLiteral("state"), 1},
                           {QStringLiteral("lots"), QStringLiteral("1")}};
    return compact({pair});
}

namespace {

// The copy pairs of the user: changed by 408 and 407, each change sent again as 405.
struct CopyPairs
{
    QJsonArray rows = QJsonDocument::fromJson(peerCopyTradingJson().toUtf8()).array();

    // Master, slave and instrument together identify a row; state and lots play no part. Returns
    // -1 when there is no such row.
    int find(int master, int slave, int instr) const
    {
        for (int i = 0; i < rows.size(); ++i) {
            const QJsonObject o = rows.at(i).toObject();
            if (o.value(QLatin1String("id_master_acc")).toInt() == master
                && o.value(QLatin1String("id_slave_acc")).toInt() == slave
                && o.value(QLatin1String("id_instr")).toInt() == instr)
                return i;
        }
        return -1;
    }
};

// Updates or adds: a request for 1002, 1005 and 100 replaces the starting row, while the same
// accounts with instrument 101 add a second. The ids are read as JSON numbers here, unlike the
// text "aid" of account requests.
bool answerSetSlave(CopyPairs &pairs, PeerLink *link, const TnMessage &request)
{
    const QJsonObject req = requestObject(request);
    const int instr = req.value(QLatin1String("idi")).toInt();
    const int master = req.value(QLatin1String("idm")).toInt();
    const int slave = req.value(QLatin1String("ids")).toInt();
    const int state = req.value(QLatin1String("state")).toInt();
    const QString lots = req.value(QLatin1String("lots")).toString();
    qCInfo(lcPeerCopy).noquote() << QStringLiteral("408 master %1 slave %2 instrument %3 state %4 lots %5")
                                            .arg(master).arg(slave).arg(instr).arg(state).arg(lots);
    const QJsonObject row{{QStringLiteral("id_master_acc"), master},
                          {QStringLiteral("id_slave_acc"), slave},
                          {QStringLiteral("id_instr"), instr},
                          {QStringLiteral("state"), state},
                          {QStringLiteral("lots"), lots}};
    const int at = pairs.find(master, slave, instr);
    if (at >= 0)
        pairs.rows.replace(at, row);
    else
        pairs.rows.append(row);
    sendList(link, TnMessage::ocaMasterSlaveList, compact(pairs.rows));
    return true;
}

bool answerDelSlave(CopyPairs &pairs, PeerLink *link, const TnMessage &request)
{
    const QJsonObject req = requestObject(request);
    const int instr = req.value(QLatin1String("idi")).toInt();
    const int master = req.value(QLatin1String("idm")).toInt();
    const int slave = req.value(QLatin1String("ids")).toInt();
    qCInfo(lcPeerCopy).noquote() << QStringLiteral("407 master %1 slave %2 instrument %3")
                                            .arg(master).arg(slave).arg(instr);
    const int at = pairs.find(master, slave, instr);
    if (at >= 0)
        pairs.rows.removeAt(at);
    // Sent even when no row matched, so the client still gets an answer, with the list unchanged.
    sendList(link, TnMessage::ocaMasterSlaveList, compact(pairs.rows));
    return true;
}

} // namespace

void installAccounts(BackendPeer &peer, bool allKinds, bool withProp)
{
    // onAccountSized may have made the store already; reusing it keeps its callback.
    AccountStore *store = accountStore(peer);
    if (!store)
        store = new AccountStore(&peer);
    peer.setResponder(TnMessage::ocaAccountEdit, [store](PeerLink *link, const TnMessage &m) {
        const QJsonObject acc = accountOf(requestObject(m));
        sendResult(link, m, !acc.isEmpty(), QStringLiteral("Account not found"));
        keepAccountChange(*store, m, false);
        return true;
    });
    peer.setResponder(TnMessage::ocaAccountSetSize, [store](PeerLink *link, const TnMessage &m) {
        answerAccountSize(link, m);
        const QJsonObject req = requestObject(m);
        // Repeats the check made for the reply, so the size is kept and the callback run just when
        // the client was told it succeeded.
        if (sizeRefusal(req).isEmpty()) {
            keepAccountChange(*store, m, true);
            if (store->sized)
                store->sized(accountIdOf(req), req.value(QLatin1String("amount")).toString().toDouble(),
                             req.value(QLatin1String("clear")).toInt() == 1);
        }
        return true;
    });
    peer.setResponder(TnMessage::ocaRmsSetup, [store](PeerLink *link, const TnMessage &m) {
        return answerRiskSetup(*store, link, m);
    });
    peer.setResponder(TnMessage::ocaRmsSetPwd, [store](PeerLink *link, const TnMessage &m) {
        return answerRiskPassword(*store, link, m);
    });
    // Shared by both responders and the logon hook, so a pair changed in one session shows at the
    // next logon. The pairs are not part of AccountStore, so they never reach the store file.
    auto pairs = std::make_shared<CopyPairs>();
    peer.setResponder(TnMessage::ocaSetSlaveAcc, [pairs](PeerLink *link, const TnMessage &m) {
        return answerSetSlave(*pairs, link, m);
    });
    peer.setResponder(TnMessage::ocaDelSlaveAcc, [pairs](PeerLink *link, const TnMessage &m) {
        return answerDelSlave(*pairs, link, m);
    });
    // Must come before the hook is added: the hook captures the gates pointer and uses it at each
    // logon, so it has to be valid by then.
    installGates(peer);
    BackendGates *gates = backendGates(peer);
    // Runs per logon and reads the store and pairs as they stand then, so an accepted account
    // change shows in the list only from the next logon. withProp wins over allKinds; with neither
    // set, just the demo account goes out.
    peer.addAfterLogon([allKinds, withProp, gates, pairs, store](PeerLink *link) {
        sendList(link, TnMessage::ocaAccountList,
                 store->apply(withProp   ? peerAccountsWithPropJson()
                              : allKinds ? peerAllAccountsJson()
                                         : peerAccountsJson()));
        gates->sendList(link);
        sendList(link, TnMessage::ocaMasterSlaveList, compact(pairs->rows));
    });
}
