#ifndef TRADINGHOOKS_H
#define TRADINGHOOKS_H

#include <QList>
#include <QString>

#include <functional>

struct AccountItem;
struct TradeInfo;
class QObject;
class SymbolInfoItem;
class TnMessage;

// State of an exchange connection as the trading engine asks for it.
struct ExchConnState
{
    bool found = false;
    bool online = false; // active and state both non-zero
    QString code;
};

// The data hub's services that the trading engine uses; the hub fills them, tests set
// their own. An empty hook answers "not known".
struct TradingHooks
{
    std::function<AccountItem *(int id)> account;
    // Every account, in account-list order.
    std::function<QList<AccountItem *>()> accounts;
    // The account's money fields changed: refresh its account-list row.
    std::function<void(int id)> accountChanged;
    std::function<ExchConnState(int connId)> exchConn;
    std::function<const SymbolInfoItem *(int id)> symbolInfo;
    // The instrument's last trade; false without one. online: market data is online.
    std::function<bool(int instrument, TradeInfo &trade, bool &online)> lastTrade;
    // The same of the replay, whose prices the replay account (id 1) trades at.
    std::function<bool(int instrument, TradeInfo &trade)> replayLastTrade;
    // Live trades under the engine's subscriber name.
    std::function<void(int instrument, const SymbolInfoItem *symbol)> subscribe;
    std::function<void(int instrument)> unsubscribe;
    // The open QML window of a window controller's object name, or null.
    std::function<QObject *(const QString &name)> window;
    // Sends a tracked backend request; returns its request id.
    std::function<int(TnMessage &message)> sendRequest;
    // The last order size of an instrument and account, kept in the property store.
    std::function<void(int instrument, int account, int size)> saveOrderSize;
    // Server-time offset in milliseconds.
    std::function<qint64()> serverTimeOffsetMs;
    // Next id of the hub's request counter (confirmation questions).
    std::function<int()> nextRequestId;
};

#endif // TRADINGHOOKS_H
