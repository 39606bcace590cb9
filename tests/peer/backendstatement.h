#pragma once

#include <QDate>
#include <QJsonArray>
#include <QString>

#include <functional>

class BackendPeer;

// The peer's account statement: 393 {"type","sid","aid","owc","df","dt"} is answered with
// 389 (field 511 echoed, result 1, field 500 a JSON array whose values are all strings)
// from a history of the demo paper account generated for the asked period: orders in every
// state, trades with and without "bal_cash", closed positions of a future and a stock,
// one equity row per weekday and the cash movements; each list also holds one element of
// an instrument that the catalogue does not know. The partner-firm account 1005 has the
// same history with a drawdown level on two days of three and one more position, of a
// future in the second currency.
struct StatementPeerOptions
{
    // A type answered with result -1 and a text that is not an array.
    QString failType;
    // Extra generated trades (and positions) after the seeded ones, for long statements.
    int extraTrades = 0;
    int extraPositions = 0;
    // Rows of a paper account from the gateway's own book; false for an account it does
    // not hold, which then gets the generated history.
    std::function<bool(const QString &type, int account, int symbol, int ordersAll,
                       const QDate &from, const QDate &to, QJsonArray *rows)>
            paperRows;
};

void installStatement(BackendPeer &peer, const StatementPeerOptions &options = StatementPeerOptions());

namespace peerstatement {

constexpr int kEsFuture = 100;
constexpr int kEsContract = 1001;
constexpr int kAaplStock = 10000;
constexpr int kBtcPair = 18301802;
constexpr int kUnknownInstrument = 999999;
// The FDAX future, in the catalogue's second currency, and its first contract.
constexpr int kFdaxFuture = 2624;
constexpr int kFdaxContract = 926241;

// The rows of one type for the account, instrument (-1 all), filter and period.
QJsonArray rows(const QString &type, int accountId, int symbolId, int ordersAll,
                const QDate &from, const QDate &to, const StatementPeerOptions &options);

} // namespace peerstatement
