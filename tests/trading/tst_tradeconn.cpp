#include "tradingmodels/accountitem.h"
#include "gatewaypeer.h"
#include "testca.h"
#include "app/tnkeys.h"
#include "tnmessage.h"
#include "trading/tntrading.h"
#include "trading/tradeconnitem.h"

#include <QPointer>
#include <QSignalSpy>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

const QString Login = QStringLiteral("trader");
const QString Password = QStringLiteral("s3cret");

QStringList capturedLog;
QtMessageHandler previousHandler = nullptr;

void captureHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    capturedLog << msg;
    if (previousHandler)
        previousHandler(type, context, msg);
}

bool isConnected(const TradeConnItem *link)
{
    return link->socket && link->socket->state() == QAbstractSocket::ConnectedState;
}

bool isIdle(const TradeConnItem *link)
{
    return !link->socket || link->socket->state() == QAbstractSocket::UnconnectedState;
}

} // namespace

class tst_TradeConn : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void authLine_data();
    void authLine();
    void authFrameOnWire();
    void authOkAndPositionInOneFrame();
    void refusedLoginWaitsForUser();
    void hostAndReserveAlternate();
    void pingWhenIdleAndDropAfterSilence();
    void noPingBeforeTheAuthLine();
    void linksFollowServerList();
    void severalMessagesAndBadPart();
    void sendOnClosedLink();
    void untrustedGatewayGetsNoAuthLine();
    void orderRate_data();
    void orderRate();
    void dataOnlyAccountRefused();

private:
    TradeConnItem *startLink(const QString &host, const QString &reserve);

    QDateTime fakeNow;
    std::unique_ptr<TnTrading> engine;
    std::unique_ptr<GatewayPeer> peer;
};

void tst_TradeConn::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    TnKeys keys = TnKeys::defaults();
    keys.gatewaySalts = {QStringLiteral("SALT012345"), QStringLiteral("SALT2abcdef"),
                         QStringLiteral("SALT3ghijkl")};
    TnKeys::set(keys);
}

void tst_TradeConn::init()
{
    fakeNow = QDateTime(QDate(2024, 3, 5), QTime(14, 0, 0), Qt::UTC);
    engine = std::make_unique<TnTrading>();
    engine->clock = [this] { return fakeNow; };
    engine->setCaFile(TestCa::caFile());
    engine->setCredentials(Login, Password);
    peer = std::make_unique<GatewayPeer>();
    peer->setCredentials(Login, Password);
}

void tst_TradeConn::cleanup()
{
    engine.reset();
    peer.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TradeConnItem *tst_TradeConn::startLink(const QString &host, const QString &reserve)
{
    engine->servers = {TradeServer {1, host, reserve, peer->port()}};
    engine->updateTradeConnections();
    return engine->links.value(0);
}

void tst_TradeConn::authLine_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("expected");
    // Digests computed outside the program.
    QTest::newRow("login and password")
        << Login << Password
        << QByteArray("auth\x01trader\x01s3cret\x01\x01" TARNEX_PLATFORM " v2.81.0\x01"
                      "31DA561F75BA2D17C14864B2EECA696A3927BB21\x02");
    QTest::newRow("separators dropped from the credentials")
        << QStringLiteral("tra\x01" "der") << QStringLiteral("s3c\x02" "ret")
        << QByteArray("auth\x01trader\x01s3cret\x01\x01" TARNEX_PLATFORM " v2.81.0\x01"
                      "31DA561F75BA2D17C14864B2EECA696A3927BB21\x02");
    QTest::newRow("empty login")
        << QString() << Password
        << QByteArray("auth\x01\x01s3cret\x01\x01" TARNEX_PLATFORM " v2.81.0\x01"
                      "D7235BF50AB5B6981E7C35821DD163ABD1DF53ED\x02");
    QTest::newRow("empty password")
        << Login << QString()
        << QByteArray("auth\x01trader\x01\x01\x01" TARNEX_PLATFORM " v2.81.0\x01"
                      "B3312E7ED1EBF478CA4BE38D5B846AD82DBD2DC3\x02");
    QTest::newRow("utf-8 credentials")
        << QStringLiteral("трейдер") << QStringLiteral("pä55")
        << (QStringLiteral("auth\x01трейдер\x01pä55\x01\x01").toUtf8()
            + TARNEX_PLATFORM " v2.81.0\x01" "BE4990B770290D88F44ECB1CC4A59356D72D70CD\x02");
}

void tst_TradeConn::authLine()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QByteArray, expected);
    QCOMPARE(TradeConnItem::authLine(login, password, TnKeys::get().gatewaySalts), expected);
}

void tst_TradeConn::authFrameOnWire()
{
    QVERIFY(peer->listen());
    QSignalSpy connected(engine.get(), &TnTrading::sig_Connected);
    capturedLog.clear();
    previousHandler = qInstallMessageHandler(captureHandler);
    TradeConnItem *link = startLink(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"));
    QVERIFY(link);
    QTRY_COMPARE(connected.count(), 1);
    qInstallMessageHandler(previousHandler);

    QCOMPARE(connected.first().first().toInt(), 1);
    QVERIFY(link->authenticated);
    QCOMPARE(peer->connectionCount(), 1);
    QCOMPARE(peer->conn(0).frames.first(),
             QString::fromUtf8(TradeConnItem::authLine(Login, Password, TnKeys::get().gatewaySalts)));
    // After "AuthOk": the orders, then the positions, with the first send ids.
    QTRY_COMPARE(peer->conn(0).requests, (QStringList {"order", "pos"}));
    QCOMPARE(peer->conn(0).sendIds, (QList<int> {1, 2}));
    for (const QString &line : std::as_const(capturedLog))
        QVERIFY2(!line.contains(Password), qPrintable(line));
}

void tst_TradeConn::authOkAndPositionInOneFrame()
{
    QVERIFY(peer->listen());
    peer->setAuthOkExtra({GatewayPeer::positionMessage(7, 42, 2, 101.5)});
    QStringList events;
    connect(engine.get(), &TnTrading::sig_Connected, this, [&](int) {
        events << QStringLiteral("connected after %1 sends").arg(engine->sendCounter);
    });
    connect(engine.get(), &TnTrading::sig_GatewayMessage, this, [&](TnMessage *m, int linkId) {
        int size = 0;
        m->getInt(TnMessage::odfSize, size);
        events << QStringLiteral("type %1 size %2 link %3").arg(m->type()).arg(size).arg(linkId);
    });
    startLink(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"));
    QTRY_COMPARE(events.size(), 2);
    QCOMPARE(events, (QStringList {"connected after 2 sends", "type 14 size 2 link 1"}));
}

void tst_TradeConn::refusedLoginWaitsForUser()
{
    QVERIFY(peer->listen());
    peer->setCredentials(Login, QStringLiteral("changed"));
    QSignalSpy refused(engine.get(), &TnTrading::sig_LoginRefused);
    QSignalSpy connected(engine.get(), &TnTrading::sig_Connected);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Login refused")));
    TradeConnItem *link = startLink(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"));
    QTRY_COMPARE(refused.count(), 1);
    QCOMPARE(refused.first().first().toInt(), 1);
    QVERIFY(isIdle(link));

    // The checks no longer reconnect on their own.
    for (int i = 0; i < 3; ++i) {
        fakeNow = fakeNow.addSecs(5);
        engine->on_checkTimer();
        QVERIFY(isIdle(link));
    }
    engine->updateTradeConnections();
    QVERIFY(isIdle(link));
    QCOMPARE(peer->connectionCount(), 1);

    // A changed password lets the next check try again.
    peer->setCredentials(Login, QStringLiteral("changed"));
    engine->setCredentials(Login, QStringLiteral("changed"));
    engine->on_checkTimer();
    QTRY_COMPARE(connected.count(), 1);
    QCOMPARE(peer->connectionCount(), 2);
    QCOMPARE(refused.count(), 1);
}

void tst_TradeConn::hostAndReserveAlternate()
{
    QVERIFY(peer->listen());
    // Nothing listens on 127.0.0.2: the first host refuses the connection.
    TradeConnItem *link = startLink(QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.1"));
    QCOMPARE(link->currentHost, QStringLiteral("127.0.0.2"));
    QTRY_VERIFY(isIdle(link));

    engine->on_checkTimer();
    QCOMPARE(link->currentHost, QStringLiteral("127.0.0.1"));
    QTRY_VERIFY(link->authenticated);

    // A drop after a completed handshake keeps the host.
    peer->close();
    peer->drop(0);
    QTRY_VERIFY(isIdle(link));
    QVERIFY(!link->authenticated);
    engine->on_checkTimer();
    QCOMPARE(link->currentHost, QStringLiteral("127.0.0.1"));
    QTRY_VERIFY(isIdle(link));

    // Failed attempts switch every time.
    const QStringList expected = {"127.0.0.2", "127.0.0.1", "127.0.0.2"};
    for (const QString &host : expected) {
        engine->on_checkTimer();
        QCOMPARE(link->currentHost, host);
        QTRY_VERIFY(isIdle(link));
    }
}

void tst_TradeConn::pingWhenIdleAndDropAfterSilence()
{
    QVERIFY(peer->listen());
    TradeConnItem *link = startLink(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"));
    QTRY_VERIFY(link->authenticated);
    QTRY_COMPARE(peer->conn(0).requests.size(), 2);

    // The orders and positions requests count as sending: a ping follows 10 s of silence.
    fakeNow = fakeNow.addSecs(9);
    engine->on_checkTimer();
    fakeNow = fakeNow.addSecs(1);
    engine->on_checkTimer();
    QTRY_COMPARE(peer->pingCount(0), 1);
    QTRY_COMPARE(link->lastReceive, fakeNow);   // the peer's ping answer

    fakeNow = fakeNow.addSecs(5);
    engine->on_checkTimer();
    fakeNow = fakeNow.addSecs(5);
    engine->on_checkTimer();
    QTRY_COMPARE(peer->pingCount(0), 2);
    QCOMPARE(peer->conn(0).types.count(TnMessage::oraPing), 2);

    // A silent gateway: pinged until 90 s without data, then aborted and reconnected.
    QTRY_COMPARE(link->lastReceive, fakeNow);
    peer->setSilent(true);
    const QDateTime lastData = fakeNow;
    fakeNow = lastData.addSecs(89);
    engine->on_checkTimer();
    QVERIFY(isConnected(link));
    QTRY_COMPARE(peer->pingCount(0), 3);

    fakeNow = lastData.addSecs(90);
    engine->on_checkTimer();
    QVERIFY(isIdle(link));
    QVERIFY(!link->authenticated);
    peer->setSilent(false);
    engine->on_checkTimer();
    QTRY_VERIFY(link->authenticated);
    QCOMPARE(peer->connectionCount(), 2);
}

// A check that falls between the connection and the end of its handshake sends nothing:
// the gateway reads the auth line first, and the ping comes once the link is idle after it.
void tst_TradeConn::noPingBeforeTheAuthLine()
{
    QVERIFY(peer->listen());
    QSignalSpy refused(engine.get(), &TnTrading::sig_LoginRefused);
    TradeConnItem *link = startLink(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"));
    QVERIFY(link && link->socket);
    int ticks = 0;
    connect(link->socket, &QSslSocket::connected, this, [this, link, &ticks] {
        QVERIFY(!link->socket->isEncrypted());
        fakeNow = fakeNow.addSecs(20);
        engine->on_checkTimer();
        ++ticks;
    });
    QTRY_VERIFY(link->authenticated);
    QCOMPARE(ticks, 1);
    QCOMPARE(refused.count(), 0);
    const GatewayPeer::Conn &conn = peer->conn(0);
    QVERIFY(!conn.frames.isEmpty());
    QVERIFY2(conn.frames.first().startsWith(QStringLiteral("auth\x01trader\x01")),
             qPrintable(conn.frames.first()));
    QCOMPARE(peer->pingCount(0), 0);
    QTRY_COMPARE(peer->conn(0).requests.size(), 2);

    fakeNow = fakeNow.addSecs(10);
    engine->on_checkTimer();
    QTRY_COMPARE(peer->pingCount(0), 1);
    QCOMPARE(peer->connectionCount(), 1);
}

void tst_TradeConn::linksFollowServerList()
{
    QVERIFY(peer->listen());
    const QString host = QStringLiteral("127.0.0.1");
    engine->servers = {TradeServer {1, host, host, peer->port()}, TradeServer {2, host, host, peer->port()}};
    engine->updateTradeConnections();
    QCOMPARE(engine->links.size(), 2);
    TradeConnItem *kept = engine->findLink(1);
    QPointer<TradeConnItem> dropped = engine->findLink(2);
    QTRY_VERIFY(kept->authenticated && dropped->authenticated);
    QSslSocket *socket = kept->socket;

    engine->servers = {TradeServer {1, QStringLiteral("localhost"), host, peer->port()}};
    engine->updateTradeConnections();
    QCOMPARE(engine->links.size(), 1);
    QCOMPARE(engine->links.first(), kept);
    QTRY_VERIFY(dropped.isNull());
    QCOMPARE(kept->socket, socket);
    QVERIFY(kept->authenticated);
    QCOMPARE(kept->host, QStringLiteral("localhost"));
    QCOMPARE(peer->connectionCount(), 2);
}

void tst_TradeConn::severalMessagesAndBadPart()
{
    QVERIFY(peer->listen());
    QList<int> types;
    connect(engine.get(), &TnTrading::sig_GatewayMessage, this,
            [&](TnMessage *m, int) { types << m->type(); });
    TradeConnItem *link = startLink(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"));
    QTRY_VERIFY(link->authenticated);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error Parse=.*connId=1, data=garbage$")));
    // "AuthOk" after the login is an ordinary (unparsable) message.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error Parse=.*connId=1, data=AuthOk$")));
    QVERIFY(peer->sendFrame(0, {GatewayPeer::orderMessage(7, 9001, 42, 1, 3, 2, 100.25),
                                "garbage\x02", "AuthOk\x02",
                                GatewayPeer::dealMessage(7, 55, 42, 1, 2, 100.25),
                                GatewayPeer::positionMessage(7, 42, 2, 100.25)}));
    QTRY_COMPARE(types, (QList<int> {11, 12, 14}));
    QVERIFY(isConnected(link));

    // A session-trades request is answered with the gateway's deals.
    peer->setReply(QStringLiteral("trade2"), {GatewayPeer::dealMessage(7, 56, 42, -1, 1, 100.5)});
    TnMessage request;
    request.setType(TnMessage::odaReqData);
    request.addString(TnMessage::odfReqType, QStringLiteral("trade2"));
    QCOMPARE(link->SendData(&request), 3);
    QCOMPARE(link->lastSend, fakeNow);
    QTRY_COMPARE(types, (QList<int> {11, 12, 14, 12}));
}

void tst_TradeConn::sendOnClosedLink()
{
    TradeConnItem link(engine.get(), 5);
    TnMessage message;
    message.setType(TnMessage::odaReqData);
    message.addString(TnMessage::odfReqType, QStringLiteral("pos"));
    const QDateTime lastSend = link.lastSend;
    QCOMPARE(link.SendData(&message), 0);
    QCOMPARE(engine->sendCounter, 1);
    QCOMPARE(link.lastSend, lastSend);
    int sendId = 0;
    QVERIFY(message.getInt(TnMessage::odfSendId, sendId));
    QCOMPARE(sendId, 1);
}

void tst_TradeConn::untrustedGatewayGetsNoAuthLine()
{
    QVERIFY(peer->listen(QHostAddress::LocalHost, 0, TestCa::Untrusted));
    TradeConnItem *link = startLink(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"));
    QTRY_VERIFY(isIdle(link));
    QVERIFY(!link->authenticated);
    QCOMPARE(link->keepHost, false);
    // The handshake never completed, so the gateway never saw a frame.
    QCOMPARE(peer->connectionCount(), 0);
}

void tst_TradeConn::orderRate_data()
{
    QTest::addColumn<QList<int>>("offsetsMs");   // from 14:00:00
    QTest::addColumn<QList<bool>>("counted");
    QTest::addColumn<QList<bool>>("passes");
    QTest::addColumn<int>("limitMessages");

    QList<int> minute;
    QList<bool> counted, passes;
    for (int i = 0; i < 60; ++i) {
        minute << i * 1000 + 200;
        counted << true;
        passes << true;
    }
    QTest::newRow("60 counted orders pass, the 61st in the minute is refused")
        << (minute + QList<int> {59700, 60000, 60400}) << (counted + QList<bool> {true, true, true})
        << (passes + QList<bool> {false, true, true}) << 1;
    QTest::newRow("an uncounted order first in the next minute: the count restarts")
        << (minute + QList<int> {60000, 60400, 60800})
        << (counted + QList<bool> {false, true, true})
        << (passes + QList<bool> {true, true, true}) << 0;
    QTest::newRow("counted 250 ms after an order is refused silently")
        << QList<int> {0, 250, 300} << QList<bool> {false, true, true}
        << QList<bool> {true, false, true} << 0;
    QTest::newRow("clock set back an hour: the next order passes")
        << QList<int> {0, -3600000, -3599900} << QList<bool> {true, true, true}
        << QList<bool> {true, true, false} << 0;
    QTest::newRow("uncounted 200 ms after an order passes")
        << QList<int> {0, 200, 340} << QList<bool> {true, false, false}
        << QList<bool> {true, true, false} << 0;
}

void tst_TradeConn::orderRate()
{
    QFETCH(QList<int>, offsetsMs);
    QFETCH(QList<bool>, counted);
    QFETCH(QList<bool>, passes);
    QFETCH(int, limitMessages);
    fakeNow = QDateTime(QDate(2024, 3, 5), QTime(13, 59, 0), Qt::UTC);
    TnTrading paced;
    paced.clock = [this] { return fakeNow; };
    paced.lastOrderTime = fakeNow;
    QObject window;
    QSignalSpy limit(&paced, &TnTrading::sig_InfoDialog);
    const QDateTime base(QDate(2024, 3, 5), QTime(14, 0, 0), Qt::UTC);
    for (int i = 0; i < offsetsMs.size(); ++i) {
        fakeNow = base.addMSecs(offsetsMs.at(i));
        QVERIFY2(paced.checkOrderRate(&window, counted.at(i)) == passes.at(i),
                 qPrintable(QStringLiteral("order %1 at %2 ms").arg(i + 1).arg(offsetsMs.at(i))));
    }
    QCOMPARE(limit.count(), limitMessages);
    if (limitMessages) {
        QCOMPARE(limit.first().at(0).value<QObject *>(), &window);
        QCOMPARE(limit.first().at(1).toString(), QStringLiteral("FATAL"));
        QCOMPARE(limit.first().at(2).toString(),
                 QStringLiteral("Order send Fail. Limit is 60 orders per minute."));
        QCOMPARE(limit.first().at(3).toInt(), 5);
        QCOMPARE(paced.minuteOrderCount, 2);   // restarted at 1 in the next minute
    }
}

void tst_TradeConn::dataOnlyAccountRefused()
{
    QObject window;
    AccountItem trading, dataOnly;
    trading.id = 5;
    dataOnly.id = 6;
    dataOnly.idType = 38;
    engine->hooks.account = [&](int id) -> AccountItem * {
        return id == 5 ? &trading : id == 6 ? &dataOnly : nullptr;
    };
    engine->hooks.window = [&](const QString &name) -> QObject * {
        return name == QLatin1String("chart1") ? &window : nullptr;
    };
    QSignalSpy info(engine.get(), &TnTrading::sig_InfoDialog);
    QVERIFY(!engine->checkDataOnlyAcc(5, QStringLiteral("chart1")));
    QVERIFY(!engine->checkDataOnlyAcc(99, QStringLiteral("chart1")));
    QVERIFY(engine->checkDataOnlyAcc(6, QString()));
    QCOMPARE(info.count(), 0);
    QVERIFY(engine->checkDataOnlyAcc(6, QStringLiteral("chart1")));
    QCOMPARE(info.count(), 1);
    QCOMPARE(info.first().at(0).value<QObject *>(), &window);
    QCOMPARE(info.first().at(1).toString(), QStringLiteral("WARNING"));
    QCOMPARE(info.first().at(2).toString(),
             QStringLiteral("Trading is not available. Market data account only."));
}

QTEST_MAIN(tst_TradeConn)
#include "tst_tradeconn.moc"
