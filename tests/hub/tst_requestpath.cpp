// The request path against the backend peer: request ids on the wire, the details cache
// of instruments, cancels in the request window and the re-send after a reconnect.
#include "backendcatalog.h"
#include "backendpeer.h"
#include "hubpeertest.h"
#include "peerlink.h"
#include "probepeer.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "app/tnkeys.h"
#include "tnmessage.h"
#include "settings/tnsettings.h"
#include "market/tnsymbolitem.h"
#include "app/tnutils.h"

#include <QMutexLocker>
#include <QSettings>
#include <QSslSocket>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

QString field(const TnMessage &m, int id)
{
    QString value;
    m.getString(id, value);
    return value;
}

// A request type the peer answers only by its echo (or not at all with auto reply off).
constexpr int kPlainRequest = TnMessage::ocaSysNewsRep;

} // namespace

class tst_RequestPath : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void idsAreSharedAndInOrder();
    void twoLookupsSendOneRequest();
    void unknownInstrumentGivesNull();
    void cancel_data();
    void cancel();
    void newListRefreshesCachedDetails();
    void pendingRequestsGoOutOnceAfterReconnect();

private:
    bool logOn();
    // The messages the peer's current link received, of one type.
    QList<const TnMessage *> receivedOfType(int type) const;

    ProbePeer probe;
    std::unique_ptr<BackendPeer> peer;
    std::unique_ptr<TnData> hub;
};

void tst_RequestPath::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_requestpath"));
    TnKeys keys = TnKeys::defaults();
    keys.logonKeyHead = QStringLiteral("head-12-char");
    keys.logonKeyTail = QStringLiteral("tail-14-chars!");
    TnKeys::set(keys);
    QVERIFY(probe.listen());
}

void tst_RequestPath::init()
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    store.sync();

    peer = std::make_unique<BackendPeer>();
    QVERIFY(peer->listen());
    CatalogOptions options;
    options.checkLogin = false;
    installCatalog(*peer, options);
    hub = std::make_unique<TnData>(nullptr, nullptr, false);
    hub->checkTimer.stop();
    // The account models until the hub's constructor makes them.
    if (!hub->exchConnModel)
        hub->initAccounts();
    QTRY_VERIFY(!hub->isProbeRunning());
    QCoreApplication::processEvents();
    hub->settings->linkPort = peer->port();
    hub->settings->login = QStringLiteral("alice");
    hub->settings->password = QStringLiteral("pw");
    connect(hub.get(), &TnData::sig_BackendMessage, hub.get(), [this](const TnMessage &m) {
        if (m.type() == TnMessage::ocaLogonRep && hub->isAuth) {
            markOtherAreasReady(hub->logonProcState);
            hub->startAfterLogon();
        }
    });
    QVERIFY(logOn());
    QTRY_VERIFY_WITH_TIMEOUT(hub->logonProcState.completed, 10000);
    QCOMPARE(hub->symbolList.items.size(), peercatalog::instrumentCount());
}

void tst_RequestPath::cleanup()
{
    hub.reset();
    peer.reset();
}

bool tst_RequestPath::logOn()
{
    connectToLoopbackPeer(*hub);
    return QTest::qWaitFor([&] { return hub->isAuth; }, 10000);
}

QList<const TnMessage *> tst_RequestPath::receivedOfType(int type) const
{
    QList<const TnMessage *> out;
    PeerLink *link = peer->lastLink();
    for (int i = 0; link && i < link->messageCount(); ++i) {
        if (link->message(i).type() == type)
            out.append(&link->message(i));
    }
    return out;
}

void tst_RequestPath::idsAreSharedAndInOrder()
{
    const int base = hub->nextReqId;
    int detailsId = 0;
    QVERIFY(hub->getSymbolInfo(100, &detailsId));
    int listId = 0;
    hub->requestSymbolsInfo({101, 10000, 50000}, &listId);
    TnMessage plain;
    plain.setType(kPlainRequest);
    const int plainId = hub->sendRequest(&plain);
    QCOMPARE((QList<int>{detailsId, listId, plainId}), (QList<int>{base + 1, base + 2, base + 3}));

    QTRY_COMPARE(receivedOfType(TnMessage::ocaTickerInfoReq).size(), 2);
    const auto details = receivedOfType(TnMessage::ocaTickerInfoReq);
    QCOMPARE(field(*details.at(0), TnMessage::ocfReqId), QString::number(detailsId));
    QCOMPARE(field(*details.at(0), TnMessage::ocfText), QStringLiteral("[100]"));
    QCOMPARE(field(*details.at(1), TnMessage::ocfReqId), QString::number(listId));
    QCOMPARE(field(*details.at(1), TnMessage::ocfText), QStringLiteral("[101,10000,50000]"));
    QTRY_COMPARE(receivedOfType(kPlainRequest).size(), 1);
    QCOMPARE(field(*receivedOfType(kPlainRequest).at(0), TnMessage::ocfReqId),
             QString::number(plainId));

    // No list, no request and no id.
    int none = -1;
    hub->requestSymbolsInfo({}, &none);
    QCOMPARE(none, 0);
    QCOMPARE(hub->nextReqId, base + 3);
}

void tst_RequestPath::twoLookupsSendOneRequest()
{
    QSignalSpy ready(hub.get(), &TnData::sig_TickerInfoReady);
    QSignalSpy updated(hub.get(), &TnData::sig_SymbolInfoUpdated);
    int first = 0;
    int second = 0;
    SymbolInfoItem *a = hub->getSymbolInfo(100, &first);
    SymbolInfoItem *b = hub->getSymbolInfo(100, &second);
    QVERIFY(a);
    QCOMPARE(a, b);
    QVERIFY(first > 0);
    QCOMPARE(second, first);
    QCOMPARE(a->symbol, QStringLiteral("ES"));

    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(ready.at(0).at(0).toInt(), first);
    QCOMPARE(updated.count(), 1);
    QCOMPARE(receivedOfType(TnMessage::ocaTickerInfoReq).size(), 1);
    int after = -1;
    QCOMPARE(hub->getSymbolInfo(100, &after), a);
    QCOMPARE(after, 0);
    QCOMPARE(a->contracts.size(), 6);
    QCOMPARE(a->currInstr, a->contracts.first().id);
    QVERIFY(hub->pendingRequests.isEmpty());
}

void tst_RequestPath::unknownInstrumentGivesNull()
{
    const int base = hub->nextReqId;
    int reqId = -1;
    QVERIFY(!hub->getSymbolInfo(424242, &reqId));
    QCOMPARE(reqId, 0);
    QCOMPARE(hub->nextReqId, base);
    QVERIFY(!hub->getSymbolItem(424242));
    QCOMPARE(hub->getSymbolItem(100)->symbol, QStringLiteral("ES"));
    QTest::qWait(50);
    QCOMPARE(receivedOfType(TnMessage::ocaTickerInfoReq).size(), 0);
}

void tst_RequestPath::cancel_data()
{
    QTest::addColumn<int>("cancelIndex"); // into the six ids; -1: id 0, -2: an unknown id
    QTest::addColumn<QList<int>>("sentIndexes");
    QTest::addColumn<int>("pendingAfter");
    QTest::addColumn<int>("heldAfter");

    QTest::newRow("id 0 does nothing") << -1 << QList<int>{0, 1, 2, 3, 4} << 5 << 1;
    QTest::newRow("unknown id does nothing") << -2 << QList<int>{0, 1, 2, 3, 4} << 5 << 1;
    QTest::newRow("held request is never sent") << 5 << QList<int>{0, 1, 2, 3, 4} << 5 << 0;
    QTest::newRow("pending request frees its slot")
            << 1 << QList<int>{0, 1, 2, 3, 4, 5} << 5 << 0;
}

void tst_RequestPath::cancel()
{
    QFETCH(int, cancelIndex);
    QFETCH(QList<int>, sentIndexes);
    QFETCH(int, pendingAfter);
    QFETCH(int, heldAfter);

    peer->setAutoReply(false);
    QList<int> ids;
    for (int i = 0; i < 6; ++i) {
        TnMessage m;
        m.setType(kPlainRequest);
        ids.append(hub->sendRequest(&m));
    }
    QCOMPARE(hub->pendingRequests.size(), 5);
    QCOMPARE(hub->heldRequests.size(), 1);
    QTRY_COMPARE(receivedOfType(kPlainRequest).size(), 5);

    const int id = cancelIndex == -1 ? 0 : cancelIndex == -2 ? 99999 : ids.at(cancelIndex);
    hub->cancelRequest(id);
    QCOMPARE(hub->pendingRequests.size(), pendingAfter);
    QCOMPARE(hub->heldRequests.size(), heldAfter);

    QList<QString> expected;
    for (int i : sentIndexes)
        expected.append(QString::number(ids.at(i)));
    QTRY_COMPARE(receivedOfType(kPlainRequest).size(), expected.size());
    QTest::qWait(50);
    QList<QString> sent;
    for (const TnMessage *m : receivedOfType(kPlainRequest))
        sent.append(field(*m, TnMessage::ocfReqId));
    QCOMPARE(sent, expected);
}

void tst_RequestPath::newListRefreshesCachedDetails()
{
    int reqId = 0;
    SymbolInfoItem *es = hub->getSymbolInfo(100, &reqId);
    SymbolInfoItem *nq = hub->getSymbolInfo(101, &reqId);
    QTRY_COMPARE(nq->detailReqId, 0);
    QTRY_COMPARE(es->detailReqId, 0);
    QCOMPARE(es->contracts.size(), 6);

    // A new list without ES and with a new name of NQ.
    hub->userInfo.instrSeqSys = 8;
    hub->dispatchMessage(*peercatalog::message(
            TnMessage::ocaTickerListRep,
            R"([{"id":101,"n":"NQ","fn":"Nasdaq renamed","tid":3,"eid":3,"md":"0.25","ls":"1"}])"));
    QCOMPARE(nq->fullName, QStringLiteral("Nasdaq renamed"));
    QCOMPARE(nq->contracts.size(), 6);
    QVERIFY(!hub->getSymbolInfo(100, &reqId));
    QCOMPARE(reqId, 0);
    // The old item stays readable for the windows that hold it.
    QCOMPARE(es->symbol, QStringLiteral("ES"));

    // Back in a later list: a new item and a new details request.
    hub->dispatchMessage(*peercatalog::tickerList());
    const int before = receivedOfType(TnMessage::ocaTickerInfoReq).size();
    SymbolInfoItem *again = hub->getSymbolInfo(100, &reqId);
    QVERIFY(again);
    QVERIFY(again != es);
    QVERIFY(reqId > 0);
    QTRY_COMPARE(receivedOfType(TnMessage::ocaTickerInfoReq).size(), before + 1);
}

void tst_RequestPath::pendingRequestsGoOutOnceAfterReconnect()
{
    peer->setAutoReply(false);
    QList<int> ids;
    for (int i = 0; i < 2; ++i) {
        TnMessage m;
        m.setType(kPlainRequest);
        ids.append(hub->sendRequest(&m));
    }
    QTRY_COMPARE(peer->countOfType(kPlainRequest), 2);

    // The link drops; a kept message waits while it is down.
    peer->dropAll();
    QTRY_VERIFY(!hub->isAuth);
    TnMessage kept;
    kept.setType(TnMessage::ocaSaveAlertSendProp);
    hub->SocketSendData(hub->backendSocket, kept, true, false);

    // Connected again (the reconnect dialog's step), the hub logs on with its session.
    QVERIFY(logOn());
    QCOMPARE(peer->logons.size(), 2);
    QString session;
    for (const MessageField &f : peer->logons.at(1)) {
        if (f.id == TnMessage::ocfSessionId)
            session = f.value;
    }
    QCOMPARE(session, peer->sessionId);
    QTRY_VERIFY_WITH_TIMEOUT(hub->logonProcState.completed, 10000);
    QTRY_COMPARE(peer->countOfType(kPlainRequest), 4);
    QTRY_COMPARE(peer->countOfType(TnMessage::ocaSaveAlertSendProp), 1);
    QTest::qWait(100);
    QCOMPARE(peer->countOfType(kPlainRequest), 4);
    QCOMPARE(peer->countOfType(TnMessage::ocaSaveAlertSendProp), 1);

    // On the new link: each pending request once, after the logon, and no list request
    // (the list is current).
    QList<int> resent;
    for (const TnMessage *m : receivedOfType(kPlainRequest))
        resent.append(field(*m, TnMessage::ocfReqId).toInt());
    QCOMPARE(resent, ids);
    QCOMPARE(receivedOfType(TnMessage::ocaTickerListReq).size(), 0);
    QVERIFY(hub->unsentMessages.isEmpty());
    QCOMPARE(hub->pendingRequests.size(), 2);
}

QTEST_MAIN(tst_RequestPath)
#include "tst_requestpath.moc"
