#include "backendaccounts.h"

#include "backendpeer.h"
#include "peerlink.h"
#include "tnmessage.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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

QString peerAccountsJson()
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
    return compact({a});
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
    return QStringLiteral("[]");
}

void installAccounts(BackendPeer &peer)
{
    peer.addAfterLogon([](PeerLink *link) {
        sendList(link, TnMessage::ocaAccountList, peerAccountsJson());
        sendList(link, TnMessage::ocaExchConnList, peerConnectionsJson());
        sendList(link, TnMessage::ocaMasterSlaveList, peerCopyTradingJson());
    });
}
