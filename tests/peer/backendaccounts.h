#pragma once

#include <QString>

#include <functional>

class BackendChart;
class BackendPeer;
class PeerLink;
class TnMessage;

// The peer's account side: after logon it sends the account list (327) with one demo
// paper account, the trading connections (314, kept by BackendGates: one live-data
// connection at the start) and an empty copy-trading list (405).
// allKinds: the list also holds a master account (1002), a live account (1003) and a
// market-data-only account (1004). The account edit (382) and size (383) requests are
// answered with 389: result 1, or 0 with the reason in field 500 for an account that is not
// the user's, and for a size change of one that is not a demo, non-prop account.
// The risk limits (384) and lock password (385) are answered with 389 as well, refused for
// an account that is not the user's. Accepted edits, sizes, limits and passwords are kept
// and laid over the account list of every later logon.
// withProp: all kinds and a partner-firm paper account (1005, "is_prop" 1, start balance
// 150000).
void installAccounts(BackendPeer &peer, bool allKinds = false, bool withProp = false);
// Keeps the accepted account changes in the backend's store file (key "accounts"): the
// changes the file holds are laid over the account lists from now on, an unreadable entry is
// kept beside as "accountsUnreadable"; every later change is written at once. Without a
// store file nothing is kept. Call after installAccounts.
void keepAccountChanges(BackendPeer &peer, BackendChart &store);
bool answerAccountEdit(PeerLink *link, const TnMessage &request);
bool answerAccountSize(PeerLink *link, const TnMessage &request);
// Called with each accepted account size (383): the account, the amount and whether its
// equity is cleared.
void onAccountSized(BackendPeer &peer, std::function<void(int account, double amount, bool clear)> sized);
// Non-empty: every later 384 and 385 is refused with this reason, nothing kept.
void setRiskRefusal(BackendPeer &peer, const QString &reason);

// The lists it sends (field 500 texts).
QString peerAccountsJson();
QString peerAllAccountsJson();
QString peerAccountsWithPropJson();
QString peerConnectionsJson();
QString peerCopyTradingJson();
