#ifndef TRADECONNITEM_H
#define TRADECONNITEM_H

#include "tnbaseutils.h"

#include <QAbstractSocket>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSslError>
#include <QString>

class QSslSocket;
class TnMessage;
class TnTrading;

// One TLS link to a trade gateway, shared by every account of that server.
class TradeConnItem : public QObject
{
    Q_OBJECT
public:
    TradeConnItem(TnTrading *engine, int id);
    ~TradeConnItem() override;

    // Starts a connect attempt unless one is running or the gateway refused the login.
    void connectToHost();
    // Stamps the next send id (field 5) and writes the message as one frame.
    // Returns the send id, 0 when nothing was written.
    int SendData(TnMessage *message);
    void requestOrdersAndPositions();
    // Lets a link whose login was refused connect again (user's action, new password).
    void clearLoginRefused();

    // The auth line: "auth", login, password, "", platform and version, credential hash;
    // fields joined by U+0001, ended by U+0002.
    static QByteArray authLine(const QString &login, const QString &password,
                               const QStringList &salts);
    // SHA-1 over salt1, login, salt2, password, salt3 in upper-case hex.
    static QString credentialHash(const QString &login, const QString &password,
                                  const QStringList &salts);

    const int id;
    QString host;
    QString reserveHost;
    QString currentHost;
    quint16 port = 0;
    bool listed = true;
    bool authenticated = false;
    // The auth line went on this connection: nothing else may go before it.
    bool authSent = false;
    QSslSocket *socket = nullptr;
    QDateTime lastReceive;
    QDateTime lastSend;
    FrameReadState readState;
    bool keepHost = true;
    bool usePrimary = true;
    // The gateway answered "AuthFalse"; no reconnect until clearLoginRefused().
    bool loginRefused = false;
    TnTrading *const engine;

signals:
    void sig_Connected(int id);
    // Emitted once per refusal; the engine forwards it to the hub, which tells the user.
    void sig_LoginRefused(int id);

private slots:
    void on_SocketConnected();
    void on_SocketDisconnected();
    void on_SocketReadyRead();
    void on_SocketError(QAbstractSocket::SocketError error);
    void on_SocketSSLErrors(const QList<QSslError> &error);

private:
    bool sendRequest(const char *reqType);
};

#endif // TRADECONNITEM_H
