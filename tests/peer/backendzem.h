#pragma once

#include <QDate>
#include <QJsonArray>
#include <QString>

class BackendPeer;

// The peer's partner-firm side: the account list (388, answered by 389 with "f", "b" and
// the accounts as a JSON text), another user's accounts for a search (field 501) by a user
// with the privilege "PROP_ADMIN" (refused otherwise, as a real backend must), the
// packages (391), each account's daily report (390, field 137), the delayed orders (366)
// and the answers to orders (392), the address (342), re-qualifying (376) and a delayed
// order's date (409): result 1, or the scripted refusal. An order that begins after today
// joins the delayed orders; a delayed order started now leaves them.
struct ZemPeerOptions
{
    bool admin = false;
    // Refuses every order, address, re-qualifying and date with this reason (result -1).
    QString refusal;
};

void installZemReport(BackendPeer &peer, const ZemPeerOptions &options = ZemPeerOptions());

namespace peerzem {

// Id of the practice account: the demo paper account, so that its trades count live.
constexpr int kPracticeId = 1001;
constexpr int kQualifyingId = 2002;
constexpr int kFundedId = 3003;
constexpr int kAlienId = 7007;

// The logon user's accounts: PRACTICE, QUALIFYING (locked, code 3) and FUNDED, every
// value a JSON string, dates around now.
QJsonArray ownAccounts();
// The accounts found by an administrator's search, with the withdrawal keys.
QJsonArray foundAccounts(const QString &search);
// The partner firm's trading date (its day starts at 17:00 in Chicago).
QDate tradingDate();
// The daily report of an account, newest day first: the practice account's starts on the
// trading date and holds a loss day and a day without winning or losing trades; the
// funded account's has 30 days of $200 or more, such a day and a loss day.
QJsonArray reportDays(int accId);
// The delayed orders the peer starts with.
QJsonArray delayedOrders();

} // namespace peerzem
