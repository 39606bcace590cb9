#pragma once

#include <QJsonArray>
#include <QString>

class BackendPeer;

// The peer's partner-firm side: the account list (388, answered by 389 with "f", "b" and
// the accounts as a JSON text), another user's accounts for a search (field 501) by a user
// with the privilege "PROP_ADMIN" (refused otherwise, as a real backend must), the
// packages (391) and an empty daily report (390).
struct ZemPeerOptions
{
    bool admin = false;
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

} // namespace peerzem
