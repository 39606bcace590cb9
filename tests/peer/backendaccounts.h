#pragma once

#include <QString>

class BackendPeer;

// The peer's account side: after logon it sends the account list (327) with one demo
// paper account, the trading connections (314) with one live-data connection and an
// empty copy-trading list (405).
void installAccounts(BackendPeer &peer);

// The lists it sends (field 500 texts).
QString peerAccountsJson();
QString peerConnectionsJson();
QString peerCopyTradingJson();
