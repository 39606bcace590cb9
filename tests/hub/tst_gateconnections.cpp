// The user's trade-gateway connections through the hub: type and system names, the
// per-type limit, the crypto login form, and the set-up, reconnect and delete requests on
// the wire to the loopback backend peer, which answers with new connection lists.
#include "backendaccounts.h"
#include "backendgates.h"
#include "testtrading.h"
#include "tradingmodels/exchconnmodel.h"

#include "app/tnkeys.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

namespace {

// Texts of the messages seen since init() last cleared the list. noConnectionSecretInTheLog()
// searches it.
QStringList g_log;
QtMessageHandler g_previousHandler = nullptr;

// Stores the text and then hands the message on, so the handler that was installed before still
// gets it. The null check covers a message that arrives before initTestCase() has stored the
// previous handler.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_log.append(text);
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// Builds a row whose login follows from its id: id 902 gives "login902". The fields not set here
// keep the defaults of ExchConnItem.
ExchConnItem connection(int id, const QString &code)
{
    ExchConnItem c;
    c.id = id;
    c.code = code;
    c.login = QStringLiteral("login%1").arg(id);
    return c;
}

} // namespace

class tst_GateConnections : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void typeNamesAndLimits_data();
    void typeNamesAndLimits();
    void allowNewConnection_data();
    void allowNewConnection();
    void systemNames_data();
    void systemNames();
    void cryptoLoginShown_data();
    void cryptoLoginShown();
    void exchConnAtCopiesTheRow();
    void setupSendsItsText_data();
    void setupSendsItsText();
    void setupResultsAndLists_data();
    void setupResultsAndLists();
    void reconnectAndDeleteChangeTheList();
    void noConnectionSecretInTheLog();
    void testLoginFromTheKeys_data();
    void testLoginFromTheKeys();

private:
    void fillRows(const QStringList &codes);
    BackendGates *gates() { return backendGates(*peer); }
    // The next set-up text the peer receives, or empty after 5 s.
    QString nextSetupText();
    // Searches the hub's pending requests for the id. The set-up, reconnect and delete tests
    // expect false, because those requests are answered by results and lists and not by a reply
    // matched to the id.
    bool isPending(int reqId) const
    {
        const auto &p = hub->pendingRequests;
        return std::any_of(p.begin(), p.end(),
                           [reqId](const PendingRequest &r) { return r.reqId == reqId; });
    }
};

// The order matters: the message handler goes in before the peer and the hub start, so what they
// log on the way up is recorded as well, and the accounts are installed on the peer before the hub
// logs on.
void tst_GateConnections::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_gateconnections"));
    resetStore();
    clearAppData();
    g_previousHandler = qInstallMessageHandler(recordMessage);
    QVERIFY(startBackend());
    installAccounts(*peer);
    QVERIFY(startHub(true));
    QVERIFY(logOn());
    // The first connection list may arrive after logOn() has returned, so this polls until its
    // single row is in the model.
    QTRY_COMPARE(hub->exchConnModel->count(), 1);
}

void tst_GateConnections::cleanupTestCase()
{
    // Put back before stopAll(), so messages from the shutdown no longer go through
    // recordMessage().
    qInstallMessageHandler(g_previousHandler);
    stopAll();
}

// QtTest calls this before each test function and again before each data row. The login has to be
// set every time because some tests change it, while the set-up rows expect "demo" as the prefix
// of crypto logins.
void tst_GateConnections::init()
{
    g_log.clear();
    hub->settings->login = QStringLiteral("demo");
}

// Replaces the rows in the hub's model only; the peer is not told. Ids start at 901 and follow the
// order of the codes. Afterwards the hub and the peer hold different lists until the peer sends
// its own again.
void tst_GateConnections::fillRows(const QStringList &codes)
{
    hub->exchConnModel->clear();
    int id = 900;
    for (const QString &code : codes)
        hub->exchConnModel->addRow(connection(++id, code));
}

// Takes the number of texts on entry and waits for it to grow. Call it straight after the request,
// with no event processing in between: a text that came in earlier would already be counted, and
// the wait would run out and return an empty string.
QString tst_GateConnections::nextSetupText()
{
    const qsizetype before = gates()->setupTexts.size();
    if (!QTest::qWaitFor([&] { return gates()->setupTexts.size() > before; }, 5000))
        return QString();
    return gates()->setupTexts.last();
}

void tst_GateConnections::typeNamesAndLimits_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("limit");

    QTest::newRow("CQG") << "CQG" << "CQG" << 10;
    QTest::newRow("RT") << "RT" << "Rithmic" << 10;
    QTest::newRow("IB") << "IB" << "IBKR" << 3;
    QTest::newRow("CRYPTO") << "CRYPTO" << "Crypto" << 5;
    QTest::newRow("TQ") << "TQ" << "TRANSAQ" << 5;
    QTest::newRow("QUIK") << "QUIK" << "Quik" << 1;
    QTest::newRow("DCQG") << "DCQG" << "Demo CQG" << 1;
    // A code outside the known set has no name but still has a limit, 3. The next two rows show
    // that the wrong case and an empty code are treated the same way.
    QTest::newRow("unknown") << "MT5" << "" << 3;
    QTest::newRow("case differs") << "cqg" << "" << 3;
    QTest::newRow("empty") << "" << "" << 3;
}

void tst_GateConnections::typeNamesAndLimits()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(int, limit);
    QCOMPARE(TnData::connectionToString(code), name);
    QCOMPARE(TnData::connectionLimit(code), limit);

    // One below the limit may grow, at the limit the dialog is told the limit.
    QStringList codes(limit - 1, code);
    // Rows of another type must not count. For IB this makes two IB rows plus three others, five
    // in all, and a new IB connection is still allowed. For a limit of 1 the list holds just the
    // three others.
    codes << QStringLiteral("OTHER") << QStringLiteral("OTHER") << QStringLiteral("OTHER");
    fillRows(codes);
    // 0 means a new connection is allowed. A refusal returns the limit itself, so the caller has
    // the number to show.
    QCOMPARE(hub->isAllowNewConn(code), 0);
    codes << code;
    fillRows(codes);
    QCOMPARE(hub->isAllowNewConn(code), limit);
}

void tst_GateConnections::allowNewConnection_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("result");

    QTest::newRow("no rows") << QStringList() << "CQG" << 0;
    QTest::newRow("QUIK none") << QStringList{"CQG", "IB"} << "QUIK" << 0;
    QTest::newRow("QUIK one") << QStringList{"CQG", "QUIK"} << "QUIK" << 1;
    QTest::newRow("IB two") << QStringList{"IB", "CQG", "IB"} << "IB" << 0;
    QTest::newRow("IB three") << QStringList{"IB", "IB", "IB"} << "IB" << 3;
    // Above the limit the result is still the limit, 3, and not the number of rows, 4.
    QTest::newRow("IB four") << QStringList{"IB", "IB", "IB", "IB"} << "IB" << 3;
    QTest::newRow("lower-case rows do not count") << QStringList{"ib", "ib", "ib"} << "IB" << 0;
    QTest::newRow("unknown three") << QStringList{"XX", "XX", "XX"} << "XX" << 3;
}

void tst_GateConnections::allowNewConnection()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, type);
    QFETCH(int, result);
    fillRows(codes);
    QCOMPARE(hub->isAllowNewConn(type), result);
}

void tst_GateConnections::systemNames_data()
{
    QTest::addColumn<QString>("conn");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("name");

    // CQG and IB share the same four system names. RT01 is a system of RT, so under these two
    // types it gives an empty name.
    for (const char *type : {"CQG", "IB"}) {
        const QString t = QLatin1String(type);
        QTest::addRow("%s LV", type) << t << "LV" << "Live";
        QTest::addRow("%s TEST", type) << t << "TEST" << "Test";
        QTest::addRow("%s PT", type) << t << "PT" << "Paper Trading";
        QTest::addRow("%s DEV", type) << t << "DEV" << "Developer";
        QTest::addRow("%s RT01", type) << t << "RT01" << "";
    }
    QTest::newRow("RT PT") << "RT" << "PT" << "Paper Trading";
    QTest::newRow("RT RT01") << "RT" << "RT01" << "Rithmic 01";
    QTest::newRow("RT TT") << "RT" << "TT" << "Topstep";
    QTest::newRow("RT MES") << "RT" << "MES" << "OneUp Trader";
    QTest::newRow("RT APEX") << "RT" << "APEX" << "APEX";
    QTest::newRow("RT TTPC") << "RT" << "TTPC" << "TheTradingPit";
    // The same system code can be known for one type and unknown for another: LV is "Live" for CQG
    // and IB but has no name under RT.
    QTest::newRow("RT LV") << "RT" << "LV" << "";
    QTest::newRow("CRYPTO BINT") << "CRYPTO" << "BINT" << "Binance Test";
    QTest::newRow("CRYPTO BINS") << "CRYPTO" << "BINS" << "Binance Spot";
    QTest::newRow("CRYPTO BINF") << "CRYPTO" << "BINF" << "Binance USD Fut";
    QTest::newRow("CRYPTO BB") << "CRYPTO" << "BB" << "Bybit";
    QTest::newRow("CRYPTO BBT") << "CRYPTO" << "BBT" << "Bybit Test";
    QTest::newRow("CRYPTO LV") << "CRYPTO" << "LV" << "";
    QTest::newRow("TQ ST") << "TQ" << "ST" << "Broker";
    QTest::newRow("TQ FB") << "TQ" << "FB" << "Bank";
    QTest::newRow("TQ TEST") << "TQ" << "TEST" << "Test";
    QTest::newRow("TQ PT") << "TQ" << "PT" << "";
    // For QUIK the system code is ignored, even when it is empty.
    QTest::newRow("QUIK any") << "QUIK" << "XYZ" << "Live";
    QTest::newRow("QUIK empty") << "QUIK" << "" << "Live";
    // DCQG returns the system text unchanged, so LV stays "LV" here and does not become "Live".
    QTest::newRow("DCQG echoes") << "DCQG" << "Any Thing" << "Any Thing";
    QTest::newRow("DCQG LV") << "DCQG" << "LV" << "LV";
    QTest::newRow("unknown type") << "MT5" << "LV" << "";
    QTest::newRow("case differs") << "CQG" << "lv" << "";
}

void tst_GateConnections::systemNames()
{
    QFETCH(QString, conn);
    QFETCH(QString, system);
    QFETCH(QString, name);
    QCOMPARE(TnData::connectionSystemName(conn, system), name);
}

void tst_GateConnections::cryptoLoginShown_data()
{
    QTest::addColumn<QString>("conn");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("user prefix") << "CRYPTO" << "bob_x" << "x";
    // The prefix is removed once. With user "bob", "bob_bob_x" becomes "bob_x", which is the login
    // as typed before the prefix was put in front.
    QTest::newRow("login holds the prefix") << "CRYPTO" << "bob_bob_x" << "bob_x";
    // A match counts at the start of the text only, so "bob_" in the middle stays.
    QTest::newRow("prefix inside") << "CRYPTO" << "x_bob_y" << "x_bob_y";
    QTest::newRow("no prefix") << "CRYPTO" << "x" << "x";
    QTest::newRow("case differs") << "CRYPTO" << "Bob_x" << "Bob_x";
    QTest::newRow("other type") << "CQG" << "bob_x" << "bob_x";
}

void tst_GateConnections::cryptoLoginShown()
{
    QFETCH(QString, conn);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    // Replaces the "demo" that init() has set. The prefix compared is this login followed by an
    // underscore.
    hub->settings->login = QStringLiteral("bob");
    QCOMPARE(hub->connectionLoginName(conn, stored), shown);
}

void tst_GateConnections::exchConnAtCopiesTheRow()
{
    fillRows({QStringLiteral("CQG"), QStringLiteral("IB")});
    // Rows count from 0 and fillRows() numbers ids from 901, so row 1 is the IB row with id 902.
    const ExchConnItem item = TnData::exchConnAt(hub->exchConnModel, 1);
    QCOMPARE(item.id, 902);
    QCOMPARE(item.code, QStringLiteral("IB"));
    // Row 2 is one past the end. This, a negative row and a null model each give a default item
    // with id 0, so callers can test the id without checking the row first.
    QCOMPARE(TnData::exchConnAt(hub->exchConnModel, 2).id, 0);
    QCOMPARE(TnData::exchConnAt(hub->exchConnModel, -1).id, 0);
    QCOMPARE(TnData::exchConnAt(nullptr, 0).id, 0);
}

// An id of 0 asks for a new connection, any other id changes an existing one. The expected JSON is
// compared as text, so the order of the keys is part of the check.
void tst_GateConnections::setupSendsItsText_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("pwd");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("json");

    QTest::newRow("new CQG") << 0 << "CQG" << "LV" << "trader1" << "pw1" << "" << 1
                             << R"({"sys":"LV","l":"trader1","p":"pw1","state":1,"type":"CQG","key":""})";
    // For CRYPTO the login on the wire is the user's login, an underscore and the typed text:
    // "demo" and "x" give "demo_x". connectionLoginName() takes the prefix off again for display.
    QTest::newRow("crypto gets the user prefix")
        << 0 << "CRYPTO" << "BINS" << "x" << "pw2" << "api-key" << 0
        << R"({"sys":"BINS","l":"demo_x","p":"pw2","state":0,"type":"CRYPTO","key":"api-key"})";
    // A change sends only the secrets typed: the backend keeps the others.
    QTest::newRow("quotes and backslashes")
        << 777 << "RT" << "APEX" << "a\"b" << "p\\w" << "" << 1
        << R"({"sys":"APEX","l":"a\"b","p":"p\\w","state":1,"type":"RT"})";
    // With both fields empty on a change, "p" and "key" are absent altogether. Sending them as
    // empty strings would look like new, empty values.
    QTest::newRow("change without secrets") << 501 << "CQG" << "LV" << "demo" << "" << "" << 0
                                            << R"({"sys":"LV","l":"demo","state":0,"type":"CQG"})";
    QTest::newRow("change of the key only")
        << 778 << "CRYPTO" << "BB" << "x" << "" << "k2" << 1
        << R"({"sys":"BB","l":"demo_x","state":1,"type":"CRYPTO","key":"k2"})";
    // A new connection has no stored values to keep, so "p" and "key" are sent even when they are
    // empty.
    QTest::newRow("new without secrets") << 0 << "QUIK" << "LV" << "" << "" << "" << 1
                                         << R"({"sys":"LV","l":"","p":"","state":1,"type":"QUIK","key":""})";
}

void tst_GateConnections::setupSendsItsText()
{
    QFETCH(int, id);
    QFETCH(QString, type);
    QFETCH(QString, system);
    QFETCH(QString, login);
    QFETCH(QString, pwd);
    QFETCH(QString, key);
    QFETCH(int, state);
    QFETCH(QString, json);

    // nextReqId holds the id used last, so the coming request must carry this value plus one.
    const int lastReqId = hub->nextReqId;
    // Both spies are created before the request, so no answer can slip past them while
    // nextSetupText() runs the event loop.
    QSignalSpy results(hub->qmlType, &TnQmlType::setupGateRep);
    QSignalSpy changed(hub.get(), &TnData::sig_ExchConnChanged);
    hub->connectionSetup(id, type, system, login, pwd, key, state);
    QCOMPARE(nextSetupText(), json);
    // The answers are in before the next test: a list follows a set-up that was done.
    QVERIFY(results.wait(5000));
    // Result 1 means the set-up was done and a list will follow; the other results bring none.
    // QTRY_COMPARE also passes when the list has already been counted, whereas wait() would need a
    // further signal.
    if (results.first().first().toInt() == 1)
        QTRY_COMPARE(changed.count(), 1);
    const BackendGates::Request r = gates()->requests.last();
    QCOMPARE(r.type, int(TnMessage::ocaSetupGate));
    QCOMPARE(r.id, id);
    QCOMPARE(r.reqId, lastReqId + 1);
    // Not tracked: no reply with its id is awaited.
    QVERIFY(!isPending(r.reqId));
}

void tst_GateConnections::setupResultsAndLists_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("rowsAdded");

    // The results are 1 for done, -1 for a login already in use and 0 for a failure in the
    // backend. Only the first adds a row.
    QTest::newRow("new login") << "fresh1" << 0 << 1 << 1;
    QTest::newRow("login in use") << "demo" << 0 << -1 << 0;
    QTest::newRow("backend failure") << "fresh2" << 1 << 0 << 0;
}

void tst_GateConnections::setupResultsAndLists()
{
    QFETCH(QString, login);
    QFETCH(int, failures);
    QFETCH(int, result);
    QFETCH(int, rowsAdded);

    // The list as the peer holds it.
    QSignalSpy changed(hub.get(), &TnData::sig_ExchConnChanged);
    // Earlier tests may have left rows from fillRows() in the hub's model. A reconnect makes the
    // peer answer with its full list, which replaces them.
    hub->reconnectGate(501);
    QVERIFY(changed.wait(5000));
    // Drops the signal of that first list, so that the count of 1 further down belongs to the
    // set-up alone.
    changed.clear();
    const int before = hub->exchConnModel->count();
    QCOMPARE(before, int(gates()->rows.size()));
    gates()->failSetups = failures;
    // Checks the model's signals and indexes while the new list is taken in; it is created after
    // the reload, so it starts from a settled model.
    QAbstractItemModelTester tester(hub->exchConnModel);
    QSignalSpy results(hub->qmlType, &TnQmlType::setupGateRep);
    hub->connectionSetup(0, QStringLiteral("CQG"), QStringLiteral("LV"), login,
                         QStringLiteral("pw"), QString(), 1);
    QVERIFY(results.wait(5000));
    QCOMPARE(results.first().first().toInt(), result);
    if (rowsAdded == 0) {
        // No list follows a refusal: the link's next answer comes first.
        hub->reconnectGate(501);
        QVERIFY(changed.wait(5000));
        // The list that answers the reconnect shows the peer's rows after the refusal, so an
        // unchanged count means the refused set-up left nothing behind.
        QCOMPARE(hub->exchConnModel->count(), before);
        return;
    }
    // The list comes right behind the result, often in the same read.
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(hub->exchConnModel->count(), before + rowsAdded);
    // The new connection comes last, so its index equals the row count taken before the set-up.
    const ExchConnItem added = TnData::exchConnAt(hub->exchConnModel, before);
    QCOMPARE(added.login, login);
    QCOMPARE(added.code, QStringLiteral("CQG"));
    QCOMPARE(added.active, 1);
    // Reads the login through the role as well, the way a view gets it, and not just from the
    // stored item.
    QCOMPARE(hub->exchConnModel->data(hub->exchConnModel->index(before, 0),
                                      ExchConnModel::LoginRole).toString(), login);
}

void tst_GateConnections::reconnectAndDeleteChangeTheList()
{
    hub->connectionSetup(0, QStringLiteral("IB"), QStringLiteral("PT"), QStringLiteral("rd1"),
                         QStringLiteral("pw"), QString(), 1);
    // Waits for the login and not for a row count, because the model may still hold rows from an
    // earlier test that the incoming list replaces.
    QTRY_VERIFY(std::any_of(hub->exchConnModel->list().begin(), hub->exchConnModel->list().end(),
                            [](const ExchConnItem &c) { return c.login == QLatin1String("rd1"); }));
    int row = -1;
    for (int i = 0; i < hub->exchConnModel->count(); ++i) {
        if (hub->exchConnModel->list().at(i).login == QLatin1String("rd1"))
            row = i;
    }
    const ExchConnItem made = TnData::exchConnAt(hub->exchConnModel, row);
    // A new connection starts in state 0. The peer's answer to the reconnect below brings it back
    // with state 1, so the change can be told apart from the first list.
    QCOMPARE(made.state, 0);

    QAbstractItemModelTester tester(hub->exchConnModel);
    QSignalSpy changed(hub.get(), &TnData::sig_ExchConnChanged);
    hub->reconnectGate(made.id);
    QVERIFY(changed.wait(5000));
    QCOMPARE(TnData::exchConnAt(hub->exchConnModel, row).id, made.id);
    QCOMPARE(TnData::exchConnAt(hub->exchConnModel, row).state, 1);
    QCOMPARE(gates()->requests.last().type, int(TnMessage::ocaReconnGate));
    QCOMPARE(gates()->requests.last().id, made.id);
    // The counter has not moved since the request was sent, so it still equals that request's id.
    QCOMPARE(gates()->requests.last().reqId, hub->nextReqId);

    const int count = hub->exchConnModel->count();
    hub->deleteGate(made.id);
    // wait() needs a signal emitted after it starts, so the one already recorded for the reconnect
    // does not satisfy it.
    QVERIFY(changed.wait(5000));
    QCOMPARE(hub->exchConnModel->count(), count - 1);
    // The count alone would not show which row went, so the id is looked for as well.
    for (const ExchConnItem &c : hub->exchConnModel->list())
        QVERIFY(c.id != made.id);
    QCOMPARE(gates()->requests.last().type, int(TnMessage::ocaDeleteGate));
    QCOMPARE(gates()->requests.last().id, made.id);
    QCOMPARE(gates()->requests.last().reqId, hub->nextReqId);
    QVERIFY(!isPending(gates()->requests.last().reqId));
    // The last request is the delete, so the one before it is the reconnect.
    QVERIFY(!isPending(gates()->requests.at(gates()->requests.size() - 2).reqId));
}

// The set-up is really sent and answered before the log is searched, and the search first proves
// that the log was recorded. Without those steps an empty log would pass.
void tst_GateConnections::noConnectionSecretInTheLog()
{
    QSignalSpy results(hub->qmlType, &TnQmlType::setupGateRep);
    hub->connectionSetup(0, QStringLiteral("CRYPTO"), QStringLiteral("BB"), QStringLiteral("lg"),
                         QStringLiteral("Pw-Secret-1"), QStringLiteral("Key-Secret-2"), 1);
    // The password must be in the text the peer receives; otherwise its absence from the log would
    // prove nothing.
    QVERIFY(nextSetupText().contains(QLatin1String("Pw-Secret-1")));
    QVERIFY(results.wait(5000));
    // Joined after the result has arrived, so messages logged while the answer was handled are
    // searched too.
    const QString log = g_log.join(QLatin1Char('\n'));
    QVERIFY(log.contains(QLatin1String("Connection set-up")));
    QVERIFY(!log.contains(QLatin1String("Pw-Secret-1")));
    QVERIFY(!log.contains(QLatin1String("Key-Secret-2")));
}

void tst_GateConnections::testLoginFromTheKeys_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("test");

    // With no test login configured, an empty login must not count as a match.
    QTest::newRow("none configured") << "" << "" << false;
    QTest::newRow("the test login") << "qa-login" << "qa-login" << true;
    QTest::newRow("another login") << "qa-login" << "demo" << false;
    QTest::newRow("case differs") << "qa-login" << "QA-login" << false;
}

void tst_GateConnections::testLoginFromTheKeys()
{
    QFETCH(QString, configured);
    QFETCH(QString, login);
    QFETCH(bool, test);

    // The keys are shared by the whole process, so the current set is kept here and put back at
    // the end.
    const TnKeys saved = TnKeys::get();
    QSettings store(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                            .filePath(QStringLiteral("keys-test.ini")),
                    QSettings::IniFormat);
    // The file stays in the temporary directory between rows and runs; without this a login stored
    // earlier could be read again.
    store.clear();
    // An empty value leaves the entry out, so the first row covers a missing key and not an empty
    // one.
    if (!configured.isEmpty())
        store.setValue(QStringLiteral("Keys/TestLogin"), configured);
    TnKeys::set(TnKeys::fromSettings(store));
    hub->settings->login = login;
    QCOMPARE(hub->isTestLogin(), test);
    TnKeys::set(saved);
}

QTEST_MAIN(tst_GateConnections)
#include "tst_gateconnections.moc"
