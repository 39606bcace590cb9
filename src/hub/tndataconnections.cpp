// The user's trade-gateway connections: type and system names, the per-type limit and the
// set-up, reconnect and delete requests to the backend, which answers with a new list.
#include "hub/tndata.h"

#include "app/tnkeys.h"
#include "settings/tnsettings.h"
#include "tnmessage.h"
#include "tradingmodels/exchconnmodel.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcConnections, "tarnex.connections")

namespace {

struct ConnectionType
{
    // Points to a string literal, so the struct owns nothing; connectionToString reads it as
    // Latin-1, which keeps new names to that character set.
    const char *name;
    // The highest number of connections of this type one user may have; isAllowNewConn compares it
    // with the current list.
    int limit;
};

const QHash<QString, ConnectionType> &connectionTypes()
{
    // Built at the first call and kept until the program ends, so the references and iterators the
    // callers take from it stay valid. The keys are the type codes found in ExchConnItem::code.
    static const QHash<QString, ConnectionType> types = {
        {QStringLiteral("CQG"), {"CQG", 10}},      {QStringLiteral("RT"), {"Rithmic", 10}},
        {QStringLiteral("IB"), {"IBKR", 3}},       {QStringLiteral("CRYPTO"), {"Crypto", 5}},
        {QStringLiteral("TQ"), {"TRANSAQ", 5}},    {QStringLiteral("QUIK"), {"Quik", 1}},
        {QStringLiteral("DCQG"), {"Demo CQG", 1}},
    };
    return types;
}

// Applies to a type code missing from the table, so an unknown type may still have three
// connections, although connectionToString gives it an empty name.
constexpr int kOtherTypeLimit = 3;

using SystemNames = QHash<QString, QString>;

const QHash<QString, SystemNames> &systemNames()
{
    // One table serves both CQG and IB, so a change here shows up under both types.
    static const SystemNames cqg = {{QStringLiteral("LV"), QStringLiteral("Live")},
                                    {QStringLiteral("TEST"), QStringLiteral("Test")},
                                    {QStringLiteral("PT"), QStringLiteral("Paper Trading")},
                                    {QStringLiteral("DEV"), QStringLiteral("Developer")}};
    // QUIK and DCQG have no entry because connectionSystemName answers for them before it looks
    // here.
    static const QHash<QString, SystemNames> names = {
        {QStringLiteral("CQG"), cqg},
        {QStringLiteral("IB"), cqg},
        {QStringLiteral("RT"),
         {{QStringLiteral("PT"), QStringLiteral("Paper Trading")},
          {QStringLiteral("RT01"), QStringLiteral("Rithmic 01")},
          {QStringLiteral("TT"), QStringLiteral("Topstep")},
          {QStringLiteral("MES"), QStringLiteral("OneUp Trader")},
          {QStringLiteral("APEX"), QStringLiteral("APEX")},
          {QStringLiteral("TTPC"), QStringLiteral("TheTradingPit")}}},
        {QStringLiteral("CRYPTO"),
         {{QStringLiteral("BINT"), QStringLiteral("Binance Test")},
          {QStringLiteral("BINS"), QStringLiteral("Binance Spot")},
          {QStringLiteral("BINF"), QStringLiteral("Binance USD Fut")},
          {QStringLiteral("BB"), QStringLiteral("Bybit")},
          {QStringLiteral("BBT"), QStringLiteral("Bybit Test")}}},
        {QStringLiteral("TQ"),
         {{QStringLiteral("ST"), QStringLiteral("Broker")},
          {QStringLiteral("FB"), QStringLiteral("Bank")},
          {QStringLiteral("TEST"), QStringLiteral("Test")}}},
    };
    return names;
}

const QString kCrypto = QStringLiteral("CRYPTO");

// A JSON string literal of the text (quotes and escapes as QJsonDocument writes them).
QString jsonString(const QString &text)
{
    // The text goes in as the only element of an array, and the brackets are then cut off. For a"b
    // the document is ["a\"b"], 8 bytes, and the 6 bytes between the brackets are the literal with
    // its quotes.
    const QByteArray arr = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(arr.mid(1, arr.size() - 2));
}

} // namespace

QString TnData::connectionToString(const QString &val)
{
    const auto it = connectionTypes().constFind(val);
    return it == connectionTypes().constEnd() ? QString() : QString::fromLatin1(it->name);
}

QString TnData::connectionSystemName(const QString &conn, const QString &system)
{
    // QUIK gives "Live" for any system code, and DCQG gives the code back unchanged. For the rest
    // an unknown type or system yields an empty string, because value() falls back to an empty
    // table or text.
    if (conn == QLatin1String("QUIK"))
        return QStringLiteral("Live");
    if (conn == QLatin1String("DCQG"))
        return system;
    return systemNames().value(conn).value(system);
}

QString TnData::connectionLoginName(const QString &conn, const QString &elogin) const
{
    if (conn != kCrypto || !settings)
        return elogin;
    // Only the leading user prefix: the exchange login itself may hold the same text.
    const QString prefix = settings->login + QLatin1Char('_');
    // Undoes the prefix connectionSetupJson puts on. With the user u1, "u1_u1_x" becomes "u1_x":
    // one prefix is removed and the rest stays. A login without the prefix is shown as it is.
    return elogin.startsWith(prefix) ? elogin.mid(prefix.size()) : elogin;
}

int TnData::connectionLimit(const QString &conn_type)
{
    const auto it = connectionTypes().constFind(conn_type);
    return it == connectionTypes().constEnd() ? kOtherTypeLimit : it->limit;
}

// Zero means a new connection is allowed; any other result is the limit that has been reached.
// QUIK has a limit of 1, so an empty list gives 0 and one QUIK connection gives 1. Without a model
// the count is 0.
int TnData::isAllowNewConn(const QString &conn_type) const
{
    const int limit = connectionLimit(conn_type);
    int count = 0;
    if (exchConnModel) {
        for (const ExchConnItem &c : exchConnModel->list()) {
            if (c.code == conn_type)
                ++count;
        }
    }
    return count < limit ? 0 : limit;
}

bool TnData::isTestLogin() const
{
    const QString test = TnKeys::get().testLogin;
    // An unset test login must match nobody, otherwise a user with an empty login would pass as
    // the test user.
    return !test.isEmpty() && settings && settings->login == test;
}

QString TnData::connectionSetupJson(const QString &conn_type, const QString &conn_system,
                                    const QString &login, const QString &pwd,
                                    const QString &key1, int state, bool edit) const
{
    const QString user = settings ? settings->login : QString();
    // Crypto logins carry the user's own login in front, as in "u1_x"; connectionLoginName strips
    // it for display. Callers pass the bare login, or the prefix would be doubled.
    const QString fullLogin = conn_type == kCrypto ? user + QLatin1Char('_') + login : login;
    // Keys in the order the backend documents them.
    QString text = QLatin1String("{\"sys\":") + jsonString(conn_system)
                   + QLatin1String(",\"l\":") + jsonString(fullLogin);
    // On an edit a blank password is left out rather than sent as an empty text; a new connection
    // always carries the member, even when empty. The key below follows the same rule.
    if (!edit || !pwd.isEmpty())
        text += QLatin1String(",\"p\":") + jsonString(pwd);
    text += QLatin1String(",\"state\":") + QString::number(state)
            + QLatin1String(",\"type\":") + jsonString(conn_type);
    if (!edit || !key1.isEmpty())
        text += QLatin1String(",\"key\":") + jsonString(key1);
    return text + QLatin1Char('}');
}

void TnData::connectionSetup(int id, const QString &conn_type, const QString &conn_system,
                             const QString &login, const QString &pwd, const QString &key1,
                             int state)
{
    // An id of 0 means a new connection, and any other id edits that one, which decides whether
    // blank secrets are left out. The local connection list is not touched here.
    TnMessage message;
    message.setType(TnMessage::ocaSetupGate);
    message.addInt(TnMessage::ocfId, id);
    message.addString(TnMessage::ocfText,
                      connectionSetupJson(conn_type, conn_system, login, pwd, key1, state, id != 0));
    sendRequest(&message, false);
    qCInfo(lcConnections).noquote() << "Connection set-up" << message.toLogString();
}

void TnData::reconnectGate(int id)
{
    // Only the id is sent; the gateway's stored login and settings are not repeated.
    TnMessage message;
    message.setType(TnMessage::ocaReconnGate);
    message.addInt(TnMessage::ocfId, id);
    sendRequest(&message, false);
    qCInfo(lcConnections) << "Connection" << id << "reconnect";
}

void TnData::deleteGate(int id)
{
    // The row stays in the local list after this call, since only the request is sent here.
    TnMessage message;
    message.setType(TnMessage::ocaDeleteGate);
    message.addInt(TnMessage::ocfId, id);
    sendRequest(&message, false);
    qCInfo(lcConnections) << "Connection" << id << "delete";
}

ExchConnItem TnData::exchConnAt(const ExchConnModel *model, int row)
{
    // A null model or a row outside the list gives a default item instead of failing. The result
    // is a copy, so it does not change when the model is refilled.
    if (!model || row < 0 || row >= model->count())
        return ExchConnItem();
    return model->list().at(row);
}
