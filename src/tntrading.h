#ifndef TNTRADING_H
#define TNTRADING_H

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QString>

#include <functional>

class TnMessage;
class TradeConnItem;

// One trade server of the user, from the backend's server list.
struct TradeServer
{
    int id = 0;
    QString ip;
    QString rip;
    quint16 port = 0;
};

// The trading engine: the gateway links and the pacing of new orders.
class TnTrading : public QObject
{
    Q_OBJECT
public:
    explicit TnTrading(QObject *parent = nullptr);
    ~TnTrading() override;

    // The backend logon's texts (U+0001/U+0002 removed); a changed password lets links
    // whose login was refused connect again.
    void setCredentials(const QString &login, const QString &password);
    QString login() const { return m_login; }
    QString password() const { return m_password; }
    // Extra CA certificates trusted by the links (settings "CaFile"); empty: system CAs only.
    void setCaFile(const QString &path);
    const QSslConfiguration &sslConfiguration() const { return m_sslConfig; }

    // Current UTC time; empty: the system clock. Tests set a fake clock.
    std::function<QDateTime()> clock;
    QDateTime now() const;

    void updateTradeConnections();
    void reloadConnection(int id);
    void abortConnections();
    // The user asked to log in to the refusing gateways again.
    void retryRefusedLogins();
    TradeConnItem *findLink(int id) const;

    void MessageProc(TnMessage *message, int linkId);
    void clearLinkOrders(int linkId);
    void clearLinkPositions(int linkId);

    // Link upkeep of the periodic check: reconnect, ping after 9 s of sending silence,
    // abort after 90 s without data.
    void on_checkTimer();

    // Pacing of new orders; false refuses the order (the 61st counted one in a minute
    // with a message for the window).
    bool checkOrderRate(QObject *window, bool counted);
    // True for an account carrying market data only (id_type 38): the action stops and,
    // when a window is given, it gets a message. The hub looks the account up.
    bool checkDataOnlyAcc(int accountIdType, QObject *window);

    QList<TradeServer> servers;
    QList<TradeConnItem *> links;
    int sendCounter = 0;
    QByteArray pingText;
    QDateTime lastMassActionTime;
    QDateTime lastOrderTime;
    int minuteOrderCount = 0;

signals:
    void sig_Connected(int id);
    void sig_LoginRefused(int id);
    // A routed gateway message (order result, order, deal, position, account state) for
    // its handler; valid only during the emission.
    void sig_GatewayMessage(TnMessage *message, int linkId);
    // For the info dialog of the window (caption, text, auto-close seconds; 0: none).
    void sig_InfoDialog(QObject *window, const QString &caption, const QString &text,
                        int autoClose);

public slots:
    void on_Connected(int id);

private:
    QString m_login;
    QString m_password;
    QSslConfiguration m_sslConfig;
};

#endif // TNTRADING_H
