#ifndef TRADESTREAM_H
#define TRADESTREAM_H

#include "tnbaseutils.h"

#include <QAbstractSocket>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslError>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

class QSslSocket;
class SymbolStream;
struct DoMBook;
struct PriceStatTable;
struct TradeInfo;

// One TLS link to one data-server port.
struct StreamItem
{
    quint16 port = 0;
    QStringList hosts;
    int hostIndex = 0;
    // The next connect keeps hostIndex: set on creation and by every answered challenge.
    bool sameHostNext = true;
    bool loggedIn = false;
    bool ready = false;
    bool connectPending = false;
    // The socket reported an error or its close: the link is down even while the socket
    // is not yet unconnected (a TLS socket reports the error before its close).
    bool dropped = false;
    bool resumed = false;
    QSslSocket *socket = nullptr;
    QDateTime lastReceive;
    QDateTime lastSend;
    QDateTime lastData;
    QDateTime connectStart;
    FrameReadState readState;
};

// The client of the streaming data servers: one link per port, logon and challenge,
// keep-alive, reconnects, subscriptions, and the trade and DoM lines. The data hub owns
// it, registers instruments in `symbols`, runs the watchdog and receives the results
// through the hooks it sets (its own signals).
class TradeStream : public QObject
{
    Q_OBJECT
public:
    // What the stream client takes from the data hub.
    struct Hooks
    {
        // Host names of a data-server port (the hub's source list).
        std::function<QStringList(quint16 port)> hostsForPort;
        // Gates; empty means false for closing and suspended, true for logged on.
        std::function<bool()> closing;
        std::function<bool()> loggedOn;
        std::function<bool()> suspended;
        std::function<void(const TradeInfo &trade)> newTrade;
        std::function<void(int id)> newDoM;
        std::function<void()> connectState;
        std::function<void(int id)> reloadMarketData;
    };

    TradeStream(QObject *parent, QObject *data);
    ~TradeStream() override;

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // The login name sent in the logon line (settings' login, separators removed).
    void setLogin(const QString &login);
    // Extra CA file trusted on top of the system's (settings "CaFile").
    void setCaFile(const QString &path);
    // Source of the current UTC time; empty: the system clock.
    void setClock(std::function<QDateTime()> clock);
    QDateTime nowUtc() const;

    void SubsTrade(int id, quint16 port, const QDateTime &historyStart);
    void UnSubsTrade(int id, quint16 port);
    void SubsDoM(int id, quint16 port);
    void UnSubsDoM(int id, quint16 port);
    bool isLinkReady(quint16 port) const;
    void AbortAll();
    void CheckConnections();
    void SendData(const QString &text, StreamItem *link);

    PriceStatTable *getPriceStat(int id, double step);
    DoMBook *getDoMLevel(int id, QDateTime &domTime, double step);

    void TradeProc(QStringView line);
    void DoMProc(QStringView line);
    static QDateTime parseDateTime(QStringView text);
    // The answer line to a challenge line: "R" and 40 upper-case hex digits.
    static QString challengeAnswer(const QString &line, const QString &head, const QString &tail);

    StreamItem *findLink(QObject *socket) const;

    QHash<int, SymbolStream *> symbols;
    int domSubsCount = 0;
    QHash<quint16, StreamItem *> links;
    QObject *data = nullptr;
    QDateTime domRefreshTime;

public slots:
    void on_Connected();
    void on_Disconnected();
    void on_ReadyRead();
    void on_Error(QAbstractSocket::SocketError error);
    void on_SocketSSLErrors(const QList<QSslError> &error);

private:
    void Connect(StreamItem *link);
    void DisconnectedProc(QObject *socket);
    void lineProc(StreamItem *link, QStringView line);
    void answerChallenge(StreamItem *link, QStringView line);
    void resubscribe(StreamItem *link);
    bool isClosing() const;
    bool isLoggedOn() const;

    Hooks m_hooks;
    QString m_login;
    QList<QSslCertificate> m_caCertificates;
    std::function<QDateTime()> m_clock;
};

#endif // TRADESTREAM_H
