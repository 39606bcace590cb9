#pragma once

#include "tnmessage.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class BackendPeer;

// The logon script and generated instrument catalogue of the backend peer: a demo user,
// a few hundred instruments on several exchanges (futures with contracts, stocks with
// splits, two crypto pairs), the lists pushed after the logon and the details replies.
struct CatalogOptions
{
    // Only this login and password log on; others get code -1.
    QString login = QStringLiteral("demo");
    QString password = QStringLiteral("tarnex-demo");
    bool checkLogin = true;
    // "instr_seq_sys" of the user information.
    int instrSeq = 7;
    // Push the user information and the initial lists after each successful logon.
    bool pushAfterLogon = true;
    // The user's privilege list (335).
    QStringList privileges{QStringLiteral("CHART_PRO")};
    // "mob_alert" of the user information: phone alerts on (1) or off (0).
    int mobAlert = 0;
};

void installCatalog(BackendPeer &peer);
void installCatalog(BackendPeer &peer, const CatalogOptions &options);

namespace peercatalog {

// One pushed list: its type and the JSON text of field 500.
struct ListMessage
{
    int type = 0;
    QByteArray json;
};

// The instrument list of 309 (field 500), ascending by id.
QJsonArray instruments();
int instrumentCount();
// The future a contract id belongs to (0 for an id that is no contract of the scheme).
int futureOfContract(int contractId);
// What the market model and the paper gateway need of an instrument or contract id: its
// tick, point value, security type and session (minutes from the session day's midnight);
// type 0 for an unknown id.
struct InstrumentInfo
{
    int id = 0;
    int type = 0;
    int exchange = 0;
    double tick = 0.01;
    // Money per 1.0 of price and lot ("ls"; for crypto pairs also the lot's size).
    double pointValue = 1;
    int sessStart = 0;
    int sessEnd = 1440;
    // Minutes from UTC to the exchange's wall time.
    int utcOffset = 0;
    // The price level the market model trades about, and a usual day's range as a share of it.
    double level = 100;
    double dayRange = 0.01;
};
InstrumentInfo instrumentInfo(int id);
// The base instrument of an id: its future for a contract of a catalogue future, else the
// id itself (an instrument of the catalogue whose id reads as a contract stays itself).
int baseInstrument(int id);
// The full-size future a micro future trades with (MES: ES), or its contract of the same
// number for a micro contract; 0 for any other id.
int fullSizeOf(int id);
// The exchange list of 303 (field 500).
QJsonArray exchanges();
// A message of the type with field 500.
std::unique_ptr<TnMessage> message(int type, const QByteArray &json);
// The full reply to 308.
std::unique_ptr<TnMessage> tickerList();
// The reply to 312 for the ids asked (instruments not in the catalogue are left out).
std::unique_ptr<TnMessage> details(int reqId, const QJsonArray &ids);
// What the backend pushes after a logon, in its usual order: 307 first, then the
// exchanges, markets, instruments, sub-markets, privileges, currencies, sources,
// connections, accounts, parameter sequences and parameter groups.
QList<ListMessage> afterLogon(const CatalogOptions &options);

} // namespace peercatalog
