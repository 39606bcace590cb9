#include "backendaccounts.h"

#include "backendgates.h"
#include "backendpeer.h"
#include "peerlink.h"
#include "tnmessage.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <memory>

Q_LOGGING_CATEGORY(lcPeerCopy, "tarnex.peer.copy")

namespace {

QString compact(const QJsonArray &arr)
{
    return QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact));
}

void sendList(PeerLink *link, int type, const QString &json)
{
    TnMessage m;
    m.setType(type);
    m.addString(TnMessage::ocfText, json);
    link->send(m);
}

} // namespace

namespace {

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
    a[QStringLiteral("exch_list")] = QStringLiteral("[3,5,6,9]");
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

QJsonObject requestObject(const TnMessage &request)
{
    QString text;
    request.getString(TnMessage::ocfText, text);
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QJsonObject accountOf(const QJsonObject &request)
{
    const int id = request.value(QLatin1String("aid")).toString().toInt();
    for (const QJsonValue &v : allAccounts()) {
        if (v.toObject().value(QLatin1String("id")).toInt() == id)
            return v.toObject();
    }
    return QJsonObject();
}

} // namespace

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
    prop[QStringLiteral("is_prop")] = 1;
    list.append(prop);
    return compact(list);
}

bool answerAccountEdit(PeerLink *link, const TnMessage &request)
{
    const QJsonObject acc = accountOf(requestObject(request));
    sendResult(link, request, !acc.isEmpty(), QStringLiteral("Account not found"));
    return true;
}

bool answerAccountSize(PeerLink *link, const TnMessage &request)
{
    const QJsonObject req = requestObject(request);
    const QJsonObject acc = accountOf(req);
    bool amountOk = false;
    const int amount = req.value(QLatin1String("amount")).toString().toInt(&amountOk);
    if (acc.isEmpty())
        sendResult(link, request, false, QStringLiteral("Account not found"));
    else if (acc.value(QLatin1String("is_demo")).toInt() != 1
             || acc.value(QLatin1String("is_prop")).toInt() != 0)
        sendResult(link, request, false, QStringLiteral("Only a demo account can be resized"));
    else if (!amountOk || amount < 100 || amount > 1000000)
        sendResult(link, request, false, QStringLiteral("Wrong amount"));
    else
        sendResult(link, request, true, QString());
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
    c[QStringLiteral("last_conn")] = QDateTime::currentDateTimeUtc().toString(
        QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    c[QStringLiteral("avl_exch")] =
        QStringLiteral("CME:NYMEX:COMEX:CBOT:DOM_CME:DOM_NYMEX:DOM_COMEX:DOM_CBOT:");
    return compact({c});
}

QString peerCopyTradingJson()
{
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
    sendList(link, TnMessage::ocaMasterSlaveList, compact(pairs.rows));
    return true;
}

} // namespace

void installAccounts(BackendPeer &peer, bool allKinds, bool withProp)
{
    peer.setResponder(TnMessage::ocaAccountEdit, answerAccountEdit);
    peer.setResponder(TnMessage::ocaAccountSetSize, answerAccountSize);
    auto pairs = std::make_shared<CopyPairs>();
    peer.setResponder(TnMessage::ocaSetSlaveAcc, [pairs](PeerLink *link, const TnMessage &m) {
        return answerSetSlave(*pairs, link, m);
    });
    peer.setResponder(TnMessage::ocaDelSlaveAcc, [pairs](PeerLink *link, const TnMessage &m) {
        return answerDelSlave(*pairs, link, m);
    });
    installGates(peer);
    BackendGates *gates = backendGates(peer);
    peer.addAfterLogon([allKinds, withProp, gates, pairs](PeerLink *link) {
        sendList(link, TnMessage::ocaAccountList,
                 withProp   ? peerAccountsWithPropJson()
                 : allKinds ? peerAllAccountsJson()
                            : peerAccountsJson());
        gates->sendList(link);
        sendList(link, TnMessage::ocaMasterSlaveList, compact(pairs->rows));
    });
}
