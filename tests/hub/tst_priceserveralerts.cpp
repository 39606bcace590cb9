// The server price alert table, the hub's handling of the backend's alert messages over
// the loopback logon, and the server alerts of user lines.
#include "backendalerts.h"
#include "cache/tncache.h"
#include "chart/overlays/linelist.h"
#include "chart/overlays/tnlines.h"
#include "market/priceserveralertmodel.h"
#include "peerlink.h"
#include "stream/todaychart.h"
#include "testtrading.h"
#include "testwinbase.h"
#include "hub/tndata.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QScopeGuard>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

#include <time.h>

namespace {

// Builds a table row with fixed price, time and symbol, so a test states just the instrument,
// alert id, side and visibility it is about. The time is given in UTC so that the expected text
// does not shift with the machine's time zone.
PriceAlertItem alert(int sid, qint64 aid, int side, int vtf)
{
    PriceAlertItem item;
    item.sid = sid;
    item.aid = aid;
    item.side = side;
    item.vtf = vtf;
    item.tf = 60;
    item.price = 101.25;
    item.time = QDateTime(QDate(2026, 3, 4), QTime(9, 30, 5), Qt::UTC);
    item.symbolText = QStringLiteral("ES");
    item.priceText = QStringLiteral("101.25");
    // The side, visibility and time texts are derived from the fields set above, so this comes
    // last. The symbol and price texts are plain input here, since no hub is present to fill them
    // in.
    item.updateText();
    return item;
}

// Reads a row through data() and the display role, the way a view does, so the comparison covers
// the model's column mapping and not just the stored fields.
QStringList columns(const PriceServerAlertModel &m, int row)
{
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.data(m.index(row, c), Qt::DisplayRole).toString();
    return out;
}

// Instruments that the peer's catalogue knows. The rows of both get name and price texts once
// their details have arrived.
constexpr int kBtc = 18301802;
constexpr int kEth = 18634802;
// An id outside the catalogue: it never has details.
constexpr int kUnlisted = 77777777;

// The list the backend starts each message row with.
QString startList()
{
    // Alert id 5003 is left free on purpose: messageTable() uses it for an alert that the table
    // does not hold yet.
    QJsonArray arr{BackendAlerts::alertJson(kBtc, kBtc, 5001, 1, 65000.5, 60, 0, 1797336000),
                   BackendAlerts::alertJson(kEth, kEth, 5002, -1, 3000.25, 60, 1, 1797336000),
                   BackendAlerts::alertJson(kUnlisted, kUnlisted, 5004, 1, 12.5, 0, 1,
                                            1797336000)};
    return QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact));
}

// Compact form, the same as startList() uses, for lists that a test puts together itself.
QString jsonText(const QJsonArray &arr)
{
    return QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact));
}

// "sid|aid|side|price text" per row.
QStringList rowKeys(const PriceServerAlertModel &m)
{
    // An instrument without details leaves the last part empty, as in "77777777|5004|1|", so a
    // missing price text shows up in the comparison too.
    QStringList out;
    for (const PriceAlertItem &r : m.rows)
        out << QStringLiteral("%1|%2|%3|%4").arg(r.sid).arg(r.aid).arg(r.side).arg(r.priceText);
    return out;
}

// An alert line of a chart, bound to a server alert when aid is set.
LineItem alertLine(int sid, qint64 aid, double price, int side)
{
    LineItem l;
    l.uuid = QUuid::createUuid();
    l.cdate = QDate(2026, 12, 15);
    l.lineType = TnQmlType::LtAlert;
    l.linePos = LineTypes::LpPrice;
    l.price = price;
    l.alertSide = side;
    l.tf = 60;
    l.idAlert = aid;
    // A line without an alert has instrument 0 as well as alert id 0. This is the same state that
    // switching a server alert off leaves behind, see switchOff().
    l.sid = aid ? sid : 0;
    l.isServerAlert = aid != 0;
    return l;
}

// The alert ids in line order, with 0 for a line that has no alert. The list is asked for with
// false and may be missing; that gives an empty result, just like a list without lines.
QList<qint64> alertIdsOfLines(TnLines *lines, int symbolId)
{
    QList<qint64> out;
    if (LineList *list = lines->getLineList(symbolId, false)) {
        for (const LineItem &l : list->lines)
            out << l.idAlert;
    }
    return out;
}

} // namespace

// The main Market Watch as the alert sees it: a window whose view records its alerts.
class AlertWin : public TestWinBase
{
public:
    // The hub's raw pointer is handed on to the base, so the window is made after the hub, and
    // cleanup() destroys it before stopAll().
    explicit AlertWin(TnData *hub)
        : TestWinBase(hub, QStringLiteral("MarketWatch_1"), QStringLiteral("Market Watch"),
                      QStringLiteral("MW"), false)
    {
    }
};

// A window's QML base for the hub's dialogs: records what it is asked to show.
class DialogWin : public QObject
{
    Q_OBJECT
public:
    // One entry per dialog, as caption|text|button|autoClose|modality. The last two arguments of
    // the call are accepted but not recorded.
    QStringList shown;
    Q_INVOKABLE void infoDialogShow(const QVariant &text, const QVariant &caption,
                                    const QVariant &button, const QVariant &autoClose,
                                    const QVariant &modality, const QVariant &, const QVariant &)
    {
        shown << caption.toString() + QLatin1Char('|') + text.toString() + QLatin1Char('|')
                         + button.toString() + QLatin1Char('|') + autoClose.toString()
                         + QLatin1Char('|') + modality.toString();
    }
};

// QObject has to be the first base, because moc requires it for a class with several bases. Qt
// Test runs the private slots in the order of their declaration, pairs each table with its _data
// slot, and calls cleanup() after every test function and every table row.
class tst_PriceServerAlerts : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void texts_data();
    void texts();
    void outsideTheTable();
    void unknownVisibilityKeepsItsText();
    void removeAndUpdate();
    void hubRemovesByInstrumentAndAlertId();

    // The backend's messages over the loopback logon.
    void messageTable_data();
    void messageTable();
    void userAlerts();
    void changedContractsAskOnce();
    void reloadDataDropsTodayChart();
    void demoAlertsOnTheirClock_data();
    void demoAlertsOnTheirClock();

    // Server alerts of user lines.
    void addServerAlertTable_data();
    void addServerAlertTable();
    void rowJsonOnTheWire();
    void alertsOfOneMillisecond();
    void limitOfHundred();
    void switchOff();
    void moveServerAlertTable_data();
    void moveServerAlertTable();
    void cleanup();

private:
    // Logged on with the catalogue and the alert list of startList(), the texts filled.
    bool start();
    // Everything sent before has reached the peer: a message travels behind it.
    bool flush();
    // Points into the hub, so it can be used only between a start() that created the hub and the
    // end of the test. The tests that do not log on work with a model of their own.
    PriceServerAlertModel *model() const { return &hub->priceAlertModel; }
    BackendAlerts *alerts() const { return backendAlerts(*peer); }
    QList<const TnMessage *> receivedOfType(int type) const;

    // Declared before the view it creates: members are destroyed in reverse order, so even without
    // cleanup() the QML object would go before its engine.
    std::unique_ptr<QQmlEngine> viewEngine;
    std::unique_ptr<QObject> view;
    std::unique_ptr<AlertWin> marketWatch;
    // Watches the hub's own model from before the logon, so a change announced wrongly by any
    // later step fails the running test.
    std::unique_ptr<QAbstractItemModelTester> tester;
    // The hub's clock in the tests that install it. Their lambda reads this member at each call,
    // so assigning a new time moves the clock without installing it again.
    QDateTime fakeNow;
};

// Runs once before the other tests. The guard for QML errors goes in first, so that it is already
// there when the application is set up.
void tst_PriceServerAlerts::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_priceserveralerts"));
}

// Takes down what start() built, from the observers inwards. It also runs after tests that never
// called start() or where start() gave up halfway, so each pointer may be null here.
void tst_PriceServerAlerts::cleanup()
{
    // The tester is attached to a model inside the hub and has to go before stopAll().
    tester.reset();
    // The hub keeps a raw pointer to the window, so it is cleared before the window is destroyed.
    if (hub)
        hub->mainMarketWatch = nullptr;
    // The QML window belongs to view, not to the Market Watch object. Clearing the pointer first
    // keeps the window object from using it while it is being destroyed.
    if (marketWatch)
        marketWatch->qmlWin = nullptr;
    marketWatch.reset();
    view.reset();
    viewEngine.reset();
    stopAll();
}

// Brings up peer, hub and Market Watch in the order in which they depend on each other. It returns
// false at the first step that fails or times out, and the callers wrap it in QVERIFY to stop
// there.
bool tst_PriceServerAlerts::start()
{
    // Stored data of an earlier test or table row is dropped before the hub is built, so that each
    // run begins from the same state.
    resetStore();
    clearAppData();
    if (!startBackend())
        return false;
    installAlerts(*peer);
    // The list is sent by hand at the end instead, once the model tester and the Market Watch are
    // in place, so the table's content is known to be startList().
    alerts()->sendAfterLogon = false;
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // As the program publishes it: the windows the logon opens read it.
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    // With the timer stopped, its periodic work cannot run in the middle of a test and change the
    // counts of signals and messages.
    hub->checkTimer.stop();
    hub->soundAvailable = false;
    // The hub starts a probe by itself. It has to be over before the link settings are changed
    // below and the logon begins.
    if (!QTest::qWaitFor([this] { return !hub->isProbeRunning(); }, 5000))
        return false;
    // The hub must dial the port the peer is listening on, so this is set before connecting.
    hub->settings->linkPort = peer->port();
    hub->settings->login = QStringLiteral("demo");
    hub->settings->password = QStringLiteral("pw");
    tester = std::make_unique<QAbstractItemModelTester>(
            model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    connectToLoopbackPeer(*hub);
    // Being logged on is not enough: the name and price texts of the alert rows need the
    // catalogue, which arrives separately.
    if (!QTest::qWaitFor([this] { return hub->isAuth && hub->symbolList.items.size() > 0; }, 10000))
        return false;

    viewEngine = std::make_unique<QQmlEngine>();
    // A component that cannot be loaded yields no object, which ends start() with false below.
    // QFINDTESTDATA finds the file from either the source or the build directory.
    QQmlComponent component(viewEngine.get(),
                            QUrl::fromLocalFile(QFINDTESTDATA("../data/limitwin.qml")));
    view.reset(component.create());
    if (!view)
        return false;
    marketWatch = std::make_unique<AlertWin>(hub.get());
    marketWatch->qmlWin = qobject_cast<QQuickWindow *>(view.get());
    // Alerts that fire are shown through this window, and the view collects them in its alertTexts
    // property, which messageTable() reads.
    hub->mainMarketWatch = marketWatch.get();

    if (!alerts()->sendList(TnMessage::ocaPriceAlert, startList()))
        return false;
    // Waits for the names of the first two rows as well as the row count. The third row is
    // kUnlisted and stays without a name, so waiting for it would time out. Tests attach their
    // spies after this, and a late fill-in would be counted as an extra dataChanged.
    return QTest::qWaitFor([this] {
        return model()->rowCount() == 3 && !model()->rows.at(0).symbolText.isEmpty()
               && !model()->rows.at(1).symbolText.isEmpty();
    }, 10000);
}

// The messages received on the latest connection, oldest first. The pointers refer to messages
// held by the link and are not copies, so callers use them at once and ask again after more
// traffic. Without a connection the result is empty.
QList<const TnMessage *> tst_PriceServerAlerts::receivedOfType(int type) const
{
    QList<const TnMessage *> out;
    if (PeerLink *link = peer->lastLink()) {
        for (int i = 0; i < link->messageCount(); ++i)
            if (link->message(i).type() == type)
                out.append(&link->message(i));
    }
    return out;
}

bool tst_PriceServerAlerts::flush()
{
    // The number before sending is the baseline, so a message of this type that arrived earlier
    // does not end the wait. The connection keeps the order of messages: when the count rises,
    // what the hub sent before has arrived. Checks that nothing was sent depend on this, as
    // otherwise they could pass just by looking too early.
    const int before = peer->countOfType(TnMessage::ocaUserAlertReq);
    TnMessage sentinel;
    sentinel.setType(TnMessage::ocaUserAlertReq);
    hub->sendMessage(sentinel);
    return QTest::qWaitFor([this, before] {
        return peer->countOfType(TnMessage::ocaUserAlertReq) > before;
    }, 5000);
}

void tst_PriceServerAlerts::texts_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("vtf");
    QTest::addColumn<QString>("sideText");
    QTest::addColumn<QString>("vtfText");
    // The three rows cover the visibility values -1, 0 and 1. Side 0, which stands for a cancelled
    // alert on the wire, has no text of its own and reads like -1.
    QTest::newRow("above, lower time frames") << 1 << -1 << "Above" << "Less";
    QTest::newRow("below, this time frame") << -1 << 0 << "Below" << "Self";
    QTest::newRow("side 0 reads below, all") << 0 << 1 << "Below" << "All";
}

// Checks a row as a view sees it, without a hub. The tester is declared after the model and is
// therefore destroyed before it.
void tst_PriceServerAlerts::texts()
{
    QFETCH(int, side);
    QFETCH(int, vtf);
    QFETCH(QString, sideText);
    QFETCH(QString, vtfText);
    PriceServerAlertModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.addRow(alert(100, 1700000000001LL, side, vtf));
    // The date part follows the system locale, so the expected text is built from the same locale
    // format rather than written out, and the test passes on machines with other settings.
    const QString time = QDateTime(QDate(2026, 3, 4), QTime(9, 30, 5), Qt::UTC)
                                 .toString(QLocale::system().dateFormat(QLocale::ShortFormat)
                                           + QStringLiteral(" hh:mm:ss"));
    QCOMPARE(columns(m, 0), (QStringList{"ES", sideText, "101.25", time,
                                         TnData::timeFrameToStr(60), vtfText}));
    // The side is available from each column of the row, so a delegate can colour its cell without
    // knowing which column holds the side.
    for (int c = 0; c < m.columnCount(); ++c)
        QCOMPARE(m.data(m.index(0, c), PriceServerAlertModel::SideRole).toInt(), side);
    // 257 is Qt::UserRole + 1. The number is written out so that a shifted role is noticed, and
    // the name is what QML delegates use.
    QCOMPARE(m.roleNames().value(257), QByteArray("side_role"));
    QCOMPARE(m.roleNames().value(0), QByteArray("display"));
}

void tst_PriceServerAlerts::outsideTheTable()
{
    PriceServerAlertModel m;
    m.addRow(alert(100, 1, 1, 1));
    // Six columns are numbered 0 to 5, so 6 is one past the end. The answer is an empty text and
    // not an invalid QVariant, which a QML text binding would see as undefined.
    const QVariant beyond = m.data(m.index(0, 0).siblingAtColumn(6), Qt::DisplayRole);
    QVERIFY(beyond.isValid());
    QCOMPARE(beyond.toString(), QString());
    QCOMPARE(m.data(QModelIndex(), Qt::DisplayRole), QVariant(QString()));
}

void tst_PriceServerAlerts::unknownVisibilityKeepsItsText()
{
    // The item starts with -1 and so with "Less". Value 2 is unknown, and updateText() then leaves
    // the visibility text as it was instead of clearing it.
    PriceAlertItem item = alert(100, 1, 1, -1);
    item.vtf = 2;
    item.updateText();
    QCOMPARE(item.vtfText, QStringLiteral("Less"));
}

void tst_PriceServerAlerts::removeAndUpdate()
{
    PriceServerAlertModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Four rows with instruments 100 to 103 and alert ids 1 to 4.
    for (int i = 0; i < 4; ++i)
        m.addRow(alert(100 + i, i + 1, 1, 1));
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    m.updateRow(3);
    QCOMPARE(changed.size(), 1);
    // The change is announced for the whole row, columns 0 to 5, because one update can alter
    // several texts.
    QCOMPARE(changed.at(0).at(0).toModelIndex(), m.index(3, 0));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), m.index(3, 5));
    // Row 4 is just past the end and is ignored, so the count of signals stays at 1.
    m.updateRow(4);
    QCOMPARE(changed.size(), 1);

    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    // A start outside the table or a count of 0 removes nothing but still returns true, so the
    // return value does not tell whether rows went. The spy does.
    QVERIFY(m.removeRows(-1, 1));
    QVERIFY(m.removeRows(4, 1));
    QVERIFY(m.removeRows(0, 0));
    QCOMPARE(removed.size(), 0);
    // At most count rows, announced exactly.
    QVERIFY(m.removeRows(2, 5));
    // With four rows, removing five from row 2 is cut down to rows 2 and 3. The signal has to name
    // exactly these, since views adjust their own row counts by it.
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 2);
    QCOMPARE(removed.at(0).at(2).toInt(), 3);
    QCOMPARE(m.rowCount(), 2);
    // refresh() makes the views read everything again and keeps the rows.
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    m.refresh();
    QCOMPARE(reset.size(), 1);
    QCOMPARE(m.rowCount(), 2);
}

// Uses a hub of its own without a logon, as removing a row needs no backend.
void tst_PriceServerAlerts::hubRemovesByInstrumentAndAlertId()
{
    QQmlApplicationEngine engine;
    TnData hub(nullptr, &engine, false);
    hub.checkTimer.stop();
    // Fetched through the property that QML uses, so the test also fails when the property no
    // longer delivers this model.
    auto *model = qobject_cast<PriceServerAlertModel *>(
            hub.property("p_PriceServeAlert").value<QObject *>());
    QVERIFY(model);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Two lines set up in the same millisecond share the alert id.
    model->addRow(alert(900041, 1700000000001LL, 1, 1));
    model->addRow(alert(100, 1700000000001LL, -1, 1));
    model->addRow(alert(100, 1700000000001LL, 1, 1));
    // Neither call matches: the first has the right instrument with another alert id, the second
    // has a known alert id with instrument 41, which must not be taken for 900041.
    hub.removeServerAlertRow(100, 1700000000002LL);
    hub.removeServerAlertRow(41, 1700000000001LL);
    QCOMPARE(model->rowCount(), 3);
    // Two rows match, and just the first of them goes. The remaining row of instrument 100 is the
    // one with side 1.
    hub.removeServerAlertRow(100, 1700000000001LL);
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->rows.at(0).sid, 900041);
    QCOMPARE(model->rows.at(1).side, 1);
}


// ---- The backend's messages ----

void tst_PriceServerAlerts::messageTable_data()
{
    // Each row sends one message to a freshly started hub and lists the complete outcome: table
    // rows, model signals, alerts shown and the lines left on the BTC-USD chart.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("params");
    QTest::addColumn<QStringList>("rows");
    // reset, inserted, changed, removed; a row that 373 brings is changed once more when
    // its name and price texts are filled in.
    QTest::addColumn<QList<int>>("signalCounts");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QList<qint64>>("btcLines");

    // The grouped price texts exist because the details of these instruments are known. The text
    // of the third row stays empty.
    const QString a = QStringLiteral("18301802|5001|1|65,000.5");
    const QString b = QStringLiteral("18634802|5002|-1|3,000.25");
    const QString d = QStringLiteral("77777777|5004|1|");
    const QStringList all{a, b, d};
    // One line bound to alert 5001 and one without an alert. The second must survive in every
    // case, so deleting goes by alert id and not by instrument.
    const QList<qint64> btcLines{5001, 0};
    const QList<int> none{0, 0, 0, 0};

    // An empty list is a valid list: the table is replaced with one reset and no row removals. The
    // chart line keeps its alert id, as a list does not touch lines.
    QTest::newRow("372 empty list") << int(TnMessage::ocaPriceAlert) << "[]" << QString()
                                    << QStringList() << QList<int>{1, 0, 0, 0} << QStringList()
                                    << btcLines;
    QTest::newRow("373 unknown alert is appended")
            << int(TnMessage::ocaPriceAlertUpdate)
            << jsonText({BackendAlerts::alertJson(kBtc, kBtc, 5003, -1, 64000, 60, 0, 1797336000)})
            << QString() << QStringList{a, b, d, "18301802|5003|-1|64,000"}
            << QList<int>{0, 1, 1, 0} << QStringList() << btcLines;
    QTest::newRow("373 known alert is replaced in place")
            << int(TnMessage::ocaPriceAlertUpdate)
            << jsonText({BackendAlerts::alertJson(kBtc, kBtc, 5001, -1, 65001.25, 60, 0,
                                                  1797336000)})
            << QString() << QStringList{"18301802|5001|-1|65,001.25", b, d}
            << QList<int>{0, 0, 2, 0} << QStringList() << btcLines;
    QTest::newRow("369 deleted: row and line go, nothing shown")
            << int(TnMessage::ocaSysAlertTxt) << "UpdateAlertPrice" << "d,18301802,5001"
            << QStringList{b, d} << QList<int>{0, 0, 0, 1} << QStringList() << QList<qint64>{0};
    QTest::newRow("369 fired: row and line go, alert shown")
            << int(TnMessage::ocaSysAlertTxt) << "UpdateAlertPrice" << "t,18301802,5001"
            << QStringList{b, d} << QList<int>{0, 0, 0, 1}
            << QStringList{"BTC-USD|Price Above 65,000.5|false"} << QList<qint64>{0};
    // The alert text needs the instrument's name and price format. Without details the row still
    // goes, but no alert with gaps in its text is shown.
    QTest::newRow("369 fired without details: row goes, nothing shown")
            << int(TnMessage::ocaSysAlertTxt) << "UpdateAlertPrice" << "t,77777777,5004"
            << QStringList{a, b} << QList<int>{0, 0, 0, 1} << QStringList() << btcLines;
    // From here on come messages that must leave everything as it is. The parameters are exactly
    // three parts, kind, instrument and alert id, and a part too few or too many makes the hub
    // ignore the message.
    QTest::newRow("369 unknown kind") << int(TnMessage::ocaSysAlertTxt) << "UpdateAlertPrice"
                                      << "x,18301802,5001" << all << none << QStringList()
                                      << btcLines;
    QTest::newRow("369 two parts") << int(TnMessage::ocaSysAlertTxt) << "UpdateAlertPrice"
                                   << "t,18301802" << all << none << QStringList() << btcLines;
    QTest::newRow("369 four parts") << int(TnMessage::ocaSysAlertTxt) << "UpdateAlertPrice"
                                    << "t,18301802,5001,3" << all << none << QStringList()
                                    << btcLines;
    QTest::newRow("369 unknown alert id") << int(TnMessage::ocaSysAlertTxt) << "UpdateAlertPrice"
                                          << "t,18301802,9999" << all << none << QStringList()
                                          << btcLines;
    QTest::newRow("369 other command") << int(TnMessage::ocaSysAlertTxt) << "SomethingElse"
                                       << "t,18301802,5001" << all << none << QStringList()
                                       << btcLines;
    // Text that cannot be read must not be taken for an empty list, which would clear the table as
    // in the first row. There is not even a reset.
    QTest::newRow("372 not JSON") << int(TnMessage::ocaPriceAlert) << "[{\"sid\":" << QString()
                                  << all << none << QStringList() << btcLines;
    QTest::newRow("373 not an array") << int(TnMessage::ocaPriceAlertUpdate) << "{\"sid\":\"1\"}"
                                      << QString() << all << none << QStringList() << btcLines;
}

void tst_PriceServerAlerts::messageTable()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, params);
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, signalCounts);
    QFETCH(QStringList, shown);
    QFETCH(QList<qint64>, btcLines);

    QVERIFY(start());
    // Asked for with true, since the list has to exist to be filled here. Its lines are assigned
    // directly and before the spy is attached, so lineChanges counts just what the message causes.
    LineList *btc = hub->lines->getLineList(kBtc, true);
    btc->lines = {alertLine(kBtc, 5001, 65000.5, 1), alertLine(kBtc, 0, 64990, -1)};
    hub->lines->getLineList(kEth, true)->lines = {alertLine(kEth, 5002, 3000.25, -1)};
    QSignalSpy lineChanges(btc, &LineList::onChanged);
    QSignalSpy reset(model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model(), &QAbstractItemModel::dataChanged);
    QSignalSpy removed(model(), &QAbstractItemModel::rowsRemoved);
    // Several cases expect no visible effect, so there is no change to wait for. The hub's own
    // signal for the message marks the point where the results can be compared.
    QList<int> types;
    connect(hub.get(), &TnData::sig_BackendMessage, this,
            [&types](const TnMessage &m) { types << m.type(); });

    if (type == TnMessage::ocaSysAlertTxt)
        QVERIFY(alerts()->sendSysAlert(text, params));
    else
        QVERIFY(alerts()->sendList(type, text));
    QTRY_VERIFY(types.contains(type));
    // The lambda refers to the local list, while the hub lives on until cleanup(), so the
    // connection is cut within this function.
    disconnect(hub.get(), &TnData::sig_BackendMessage, this, nullptr);

    QCOMPARE(rowKeys(*model()), rows);
    // Only the row that 373 named changed.
    const int changedRow = rows.size() == 4 ? 3 : 0;
    // With four rows the appended one, row 3, is filled in; in the other cases with changes it is
    // row 0 that gets replaced.
    for (const QList<QVariant> &c : std::as_const(changed))
        QCOMPARE(c.at(0).toModelIndex().row(), changedRow);
    QCOMPARE((QList<int>{int(reset.size()), int(inserted.size()), int(changed.size()),
                         int(removed.size())}),
             signalCounts);
    QCOMPARE(view->property("alertTexts").toStringList(), shown);
    QCOMPARE(alertIdsOfLines(hub->lines, kBtc), btcLines);
    // The list announces a change just when a line went, which is when one id is left of the two.
    // One signal is expected for the removal, and its kind must say deleted.
    QCOMPARE(lineChanges.size(), btcLines.size() == 1 ? 1 : 0);
    if (!lineChanges.isEmpty())
        QCOMPARE(lineChanges.at(0).at(1).value<UpdateKind>(), UkDeleted);
    // The line of the other instrument is a control: no message in the table names its alert.
    QCOMPARE(alertIdsOfLines(hub->lines, kEth), QList<qint64>{5002});
    // Fired and deleted alerts are the backend's: nothing goes back.
    QVERIFY(flush());
    QCOMPARE(receivedOfType(TnMessage::ocaUpdatePriceAlert).size(), 0);
    QVERIFY(hub->alertLog.isEmpty());
}

// The first message has a signal of its own that carries just the text. The other two go out
// through customAlert with name and text, including a name the hub has no special case for.
void tst_PriceServerAlerts::userAlerts()
{
    QVERIFY(start());
    QSignalSpy rithmic(hub->qmlType, &TnQmlType::rithmicAlert);
    QSignalSpy custom(hub->qmlType, &TnQmlType::customAlert);
    QVERIFY(alerts()->sendUserAlert(QStringLiteral("RithmicAlert"), QStringLiteral("ok")));
    QVERIFY(alerts()->sendUserAlert(QStringLiteral("reload_prop_acc"), QStringLiteral("x12")));
    QVERIFY(alerts()->sendUserAlert(QStringLiteral("partner_note"), QStringLiteral("hello")));
    // The first message was sent ahead of these two, so once both have come through, the count of
    // its signal is final as well.
    QTRY_COMPARE(custom.size(), 2);
    QCOMPARE(rithmic.size(), 1);
    QCOMPARE(rithmic.at(0).at(0).toString(), QStringLiteral("ok"));
    QCOMPARE(custom.at(0).at(0).toString(), QStringLiteral("reload_prop_acc"));
    QCOMPARE(custom.at(0).at(1).toString(), QStringLiteral("x12"));
    QCOMPARE(custom.at(1).at(0).toString(), QStringLiteral("partner_note"));
    QCOMPARE(custom.at(1).at(1).toString(), QStringLiteral("hello"));
}

void tst_PriceServerAlerts::changedContractsAskOnce()
{
    QVERIFY(start());
    // Loads the details of instrument 41, so that the hub holds a copy that can be out of date.
    // Its own request is part of the baseline taken below.
    QVERIFY(details(41));
    QVERIFY(flush());
    // The logon and details() have asked for instruments too, so the test counts from here instead
    // of from 0.
    const int before = int(receivedOfType(TnMessage::ocaTickerInfoReq).size());
    // An id whose details the hub holds no copy of (the main window's rows it has asked for).
    QVERIFY(!hub->symbolInfoCache.contains(999999));
    QVERIFY(alerts()->sendUserAlert(QStringLiteral("change_contr"), QStringLiteral("[999999,41]")));
    // Unreadable ids ask nothing.
    QVERIFY(alerts()->sendUserAlert(QStringLiteral("change_contr"), QStringLiteral("[346,")));
    QTRY_COMPARE(receivedOfType(TnMessage::ocaTickerInfoReq).size(), before + 1);
    QVERIFY(flush());
    const auto asks = receivedOfType(TnMessage::ocaTickerInfoReq);
    QCOMPARE(asks.size(), before + 1);
    QString ids;
    asks.last()->getString(TnMessage::ocfText, ids);
    // The request carries the ids as a JSON list. 999999 is missing from it because the hub has no
    // copy that would need renewing.
    QCOMPARE(ids, QStringLiteral("[41]"));
    int reqId = 0;
    QVERIFY(asks.last()->getInt(TnMessage::ocfReqId, reqId));
    // After a request nextReqId holds the number just used, so the counter is raised before
    // sending and not after.
    QCOMPARE(reqId, hub->nextReqId);
}

void tst_PriceServerAlerts::reloadDataDropsTodayChart()
{
    QVERIFY(start());
    const int id = 41;
    const QDate day = hub->utcDate();
    // The chart of the day is held twice, in the cache and in the keeper's items, and the message
    // has to drop both. A copy left in either could be used again in place of fresh data.
    hub->cache->SaveTodayChart(id, day, hub->nowUtc(), QStringLiteral("[]"));
    QDateTime loadTime;
    QString text;
    // Makes sure the record can be loaded now; otherwise the same call failing at the end would
    // prove nothing.
    QVERIFY(hub->cache->LoadTodayChart(id, day, loadTime, text));
    // A chart's today record that the keeper holds.
    auto *item = new TodayChartItem;
    item->id = id;
    // A chart is still registered as a user of the record, and the record is dropped all the same.
    item->users.insert(QStringLiteral("Chart_1"));
    hub->todayChart->items.insert(id, item);
    QList<int> types;
    connect(hub.get(), &TnData::sig_BackendMessage, this,
            [&types](const TnMessage &m) { types << m.type(); });
    QVERIFY(alerts()->sendUserAlert(QStringLiteral("reload_data"), QStringLiteral("[41]")));
    QTRY_VERIFY(types.contains(int(TnMessage::ocaUserAlert)));
    disconnect(hub.get(), &TnData::sig_BackendMessage, this, nullptr);
    QVERIFY(!hub->todayChart->items.contains(id));
    QVERIFY(!hub->cache->LoadTodayChart(id, day, loadTime, text));
}

void tst_PriceServerAlerts::demoAlertsOnTheirClock_data()
{
    QTest::addColumn<QDateTime>("made");
    QTest::addColumn<QDateTime>("cryptoClock");
    QTest::addColumn<QDateTime>("esClock");
    // In the first row ES's time is 19:33:55 less one hour of age and six hours of clock, so
    // 12:33:55. In the second, 02:30 less seven hours is 19:30 of the day before.
    const auto utc = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
    };
    // ES's alert was made an hour before the others; CME runs six hours behind UTC.
    QTest::newRow("winter evening") << utc(2026, 12, 19, 19, 33, 55)
                                    << utc(2026, 12, 19, 19, 33, 55)
                                    << utc(2026, 12, 19, 12, 33, 55);
    // 02:30 of the night Berlin's clocks skip that hour; ES's alert falls on the day before.
    QTest::newRow("Berlin spring gap") << utc(2026, 3, 29, 2, 30, 0)
                                       << utc(2026, 3, 29, 2, 30, 0)
                                       << utc(2026, 3, 28, 19, 30, 0);
}

void tst_PriceServerAlerts::demoAlertsOnTheirClock()
{
    QFETCH(QDateTime, made);
    QFETCH(QDateTime, cryptoClock);
    QFETCH(QDateTime, esClock);
    // The zone applies to the whole process, so the old value is kept for the guard below. The C
    // library reads TZ again only on tzset(), which is why each change of the variable is followed
    // by it.
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const auto restore = qScopeGuard([oldZone] {
        qputenv("TZ", oldZone);
        tzset();
    });
    // Comes after the guard: a failing QVERIFY leaves the function at once, and the zone must be
    // restored then too.
    QVERIFY(start());
    // The peer's clock is pinned to the table's time and every instrument is priced at 100, so the
    // demo alerts do not depend on when the test runs.
    alerts()->clock = [made] { return made; };
    alerts()->serveDemoAlerts([](int) { return 100.0; });
    alerts()->demoLines();
    QJsonArray list;
    for (const QJsonObject &o : std::as_const(alerts()->alerts))
        list.append(o);
    QCOMPARE(list.size(), 3);
    QVERIFY(alerts()->sendList(TnMessage::ocaPriceAlert, jsonText(list)));
    // The list of start() has three rows as well, so the count alone would be true at once. The
    // third row no longer being kUnlisted shows that the new list has arrived, and its name shows
    // that the details have too.
    QTRY_VERIFY_WITH_TIMEOUT(model()->rowCount() == 3 && model()->rows.at(0).sid == kBtc
                                     && model()->rows.at(2).sid != kUnlisted
                                     && !model()->rows.at(2).symbolText.isEmpty(),
                             10000);
    const QString format =
            QLocale::system().dateFormat(QLocale::ShortFormat) + QStringLiteral(" hh:mm:ss");
    // Read through the model, because the time zone could still go wrong when the stored time is
    // turned into text.
    const auto text = [this](int row, int col) {
        return model()->data(model()->index(row, col), Qt::DisplayRole).toString();
    };
    // The Date column: each alert's time on its instrument's clock, as for alerts made here.
    QCOMPARE(text(0, 0), QStringLiteral("BTC-USD"));
    // These two instruments have a clock without an offset, so the text equals the time the alert
    // was made. In the spring gap it must read 02:30 although that local time does not exist in
    // Berlin.
    QCOMPARE(text(0, 3), cryptoClock.toString(format));
    QCOMPARE(text(1, 3), cryptoClock.toString(format));
    QVERIFY2(text(2, 0).startsWith(QLatin1String("ES")), qPrintable(text(2, 0)));
    QCOMPARE(text(2, 3), esClock.toString(format));
}

// ---- Server alerts of user lines ----

namespace {

// The window's instrument record of a chart: BTC-USD on a clock five hours behind UTC.
SymbolInfoItem btcRecord()
{
    // The offset is in minutes, -300 being the five hours. It differs from the clock that the demo
    // alerts show for this instrument, so a time calculated with another record would be noticed.
    SymbolInfoItem s;
    s.id = kBtc;
    s.symbol = QStringLiteral("BTC-USD");
    s.md = 0.01;
    s.utcOffset = -300;
    return s;
}

// Text that is not a JSON object gives an empty object, whose fields read as 0 or as empty text.
QJsonObject jsonOfText(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

void tst_PriceServerAlerts::addServerAlertTable_data()
{
    QTest::addColumn<int>("lineType");
    QTest::addColumn<int>("linePos");
    QTest::addColumn<int>("symbolId");
    QTest::addColumn<qint64>("idAlert");
    QTest::addColumn<int>("tf");
    QTest::addColumn<int>("visType");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<int>("vtf");

    // The first four rows are refused, each for one reason: not an alert line, not placed at a
    // price, no instrument, or already bound to an alert. vtf is not checked for them.
    QTest::newRow("plain line") << int(TnQmlType::LtLine) << int(LineTypes::LpPrice) << kBtc
                                << qint64(0) << 60 << int(TnQmlType::VtAllTf) << false << 0;
    QTest::newRow("time line") << int(TnQmlType::LtAlert) << int(LineTypes::LpTime) << kBtc
                               << qint64(0) << 60 << int(TnQmlType::VtAllTf) << false << 0;
    QTest::newRow("symbol 0") << int(TnQmlType::LtAlert) << int(LineTypes::LpPrice) << 0
                              << qint64(0) << 60 << int(TnQmlType::VtAllTf) << false << 0;
    QTest::newRow("line with an alert") << int(TnQmlType::LtAlert) << int(LineTypes::LpPrice)
                                        << kBtc << qint64(77) << 60 << int(TnQmlType::VtAllTf)
                                        << false << 0;
    // Without a time frame there is no owner's time frame to limit the alert to, so it is sent as
    // 1, visible everywhere. The last row has the same visibility with time frame 60 and is sent
    // as 0.
    QTest::newRow("tf 0 owner") << int(TnQmlType::LtAlert) << int(LineTypes::LpPrice) << kBtc
                                << qint64(0) << 0 << int(TnQmlType::VtOwner) << true << 1;
    // All time frames and all windows both become 1, as the alert message does not tell them
    // apart.
    QTest::newRow("all time frames") << int(TnQmlType::LtAlert) << int(LineTypes::LpPrice)
                                     << kBtc << qint64(0) << 60 << int(TnQmlType::VtAllTf)
                                     << true << 1;
    QTest::newRow("all windows") << int(TnQmlType::LtAlert) << int(LineTypes::LpPrice) << kBtc
                                 << qint64(0) << 60 << int(TnQmlType::VtAllWin) << true << 1;
    QTest::newRow("lower time frames") << int(TnQmlType::LtAlert) << int(LineTypes::LpPrice)
                                       << kBtc << qint64(0) << 60 << int(TnQmlType::VtLessTf)
                                       << true << -1;
    QTest::newRow("owner only") << int(TnQmlType::LtAlert) << int(LineTypes::LpPrice) << kBtc
                                << qint64(0) << 60 << int(TnQmlType::VtOwner) << true << 0;
}

void tst_PriceServerAlerts::addServerAlertTable()
{
    QFETCH(int, lineType);
    QFETCH(int, linePos);
    QFETCH(int, symbolId);
    QFETCH(qint64, idAlert);
    QFETCH(int, tf);
    QFETCH(int, visType);
    QFETCH(bool, sent);
    QFETCH(int, vtf);

    QVERIFY(start());
    // The milliseconds and the offset of 2500 ms are chosen so that the subtraction crosses a
    // second: 07.250 less 2.5 is 04.750. An offset that is left out or added instead gives another
    // second.
    fakeNow = QDateTime(QDate(2026, 12, 15), QTime(14, 30, 7, 250), Qt::UTC);
    hub->clock = [this] { return fakeNow; };
    hub->serverTimeOffsetMs = 2500;
    SymbolInfoItem record = btcRecord();
    LineItem line = alertLine(kBtc, 0, 65010.25, 1);
    line.lineType = lineType;
    line.linePos = linePos;
    line.idAlert = idAlert;
    line.tf = tf;
    line.visType = visType;
    // alertLine() leaves the flag off for a line without an alert id. Setting it is the request to
    // create a server alert.
    line.isServerAlert = true;
    QSignalSpy inserted(model(), &QAbstractItemModel::rowsInserted);
    DialogWin win;
    // The hub writes the new alert id and the instrument back into this line, which is how the
    // line is tied to its alert from then on.
    hub->addServerAlert(&win, line, symbolId, &record);
    QVERIFY(flush());
    QCOMPARE(alerts()->added.size(), sent ? 1 : 0);
    QCOMPARE(int(inserted.size()), sent ? 1 : 0);
    QCOMPARE(win.shown, QStringList());
    // A refused line keeps the id it came with, 77 in one case, so an existing tie is not lost.
    if (!sent) {
        QCOMPARE(line.idAlert, idAlert);
        QCOMPARE(model()->rowCount(), 3);
        return;
    }
    const QJsonObject o = jsonOfText(alerts()->added.at(0));
    QCOMPARE(o.value("vtf").toInt(), vtf);
    QCOMPARE(o.value("tf").toInt(), tf);
    // The alert id is the hub's clock in milliseconds without the server offset, while the alert's
    // time below is corrected by it. It travels as text, as 64-bit ids do in this message.
    QCOMPARE(o.value("aid").toString(), QString::number(fakeNow.toMSecsSinceEpoch()));
    // Server time, then the instrument's clock: 14:30:04.75 UTC, five hours back.
    QCOMPARE(o.value("m").toString(),
             QString::number(QDateTime(QDate(2026, 12, 15), QTime(9, 30, 4, 750), Qt::UTC)
                                     .toSecsSinceEpoch()));
    QCOMPARE(line.idAlert, fakeNow.toMSecsSinceEpoch());
    QCOMPARE(line.sid, kBtc);
    const PriceAlertItem &row = model()->rows.last();
    // The stored row must produce the same text as was sent, so the table and the backend cannot
    // hold different versions of the alert.
    QCOMPARE(alerts()->added.at(0), TnData::serverAlertToJson(row));
    QCOMPARE(row.aid, line.idAlert);
    // The name and price texts are there right after adding, taken from the instrument's data and
    // not left for a reply of the backend.
    QCOMPARE(row.symbolText, QStringLiteral("BTC-USD"));
    QCOMPARE(row.priceText, QStringLiteral("65,010.25"));
    QCOMPARE(row.sideText, QStringLiteral("Above"));
}

// Fixes the wire format character by character. Ids, time and price are strings, while side and
// time frames are numbers. The keys are in alphabetical order because QJsonObject sorts them.
void tst_PriceServerAlerts::rowJsonOnTheWire()
{
    PriceAlertItem item;
    item.sid = 900041;
    item.bid = 41;
    item.aid = 1797345007250LL;
    item.side = -1;
    item.price = 101.2500;
    item.tf = 300;
    item.vtf = -1;
    // The time is sent in whole seconds with the fraction cut off: 09:30:04.750 becomes 1797327004
    // and is not rounded up to 05.
    item.time = QDateTime(QDate(2026, 12, 15), QTime(9, 30, 4, 750), Qt::UTC);
    QCOMPARE(TnData::serverAlertToJson(item),
             QStringLiteral(R"({"aid":"1797345007250","bid":"41","m":"1797327004","p":"101.25",)"
                            R"("s":-1,"sid":"900041","tf":300,"vtf":-1})"));
    // A small price has to be written in plain decimals; the usual short form would be 1.23e-07.
    item.price = 0.000000123;
    item.side = 0;
    QCOMPARE(jsonOfText(TnData::serverAlertToJson(item)).value("p").toString(),
             QStringLiteral("0.000000123"));
    QCOMPARE(jsonOfText(TnData::serverAlertToJson(item)).value("s").toInt(), 0);
}

void tst_PriceServerAlerts::alertsOfOneMillisecond()
{
    QVERIFY(start());
    // The clock stands still during the test, so both alerts ask for an id in the same
    // millisecond.
    fakeNow = QDateTime(QDate(2026, 12, 15), QTime(14, 30, 7, 250), Qt::UTC);
    hub->clock = [this] { return fakeNow; };
    SymbolInfoItem record = btcRecord();
    LineItem first = alertLine(kBtc, 0, 65010.25, 1);
    LineItem second = alertLine(kBtc, 0, 64000, -1);
    first.isServerAlert = second.isServerAlert = true;
    DialogWin win;
    hub->addServerAlert(&win, first, kBtc, &record);
    hub->addServerAlert(&win, second, kBtc, &record);
    QCOMPARE(first.idAlert, fakeNow.toMSecsSinceEpoch());
    // The id is raised by 1 when the time is already taken for this instrument. With equal ids,
    // cancelling or removing one alert could hit the other.
    QCOMPARE(second.idAlert, fakeNow.toMSecsSinceEpoch() + 1);
    // Deleting the second line cancels its own alert, not the first.
    hub->updateServerAlert(second);
    QVERIFY(flush());
    QCOMPARE(alerts()->updated.size(), 1);
    QCOMPARE(jsonOfText(alerts()->updated.at(0)).value("aid").toString(),
             QString::number(second.idAlert));
    // Row 3 is the first place behind the three rows of start(). The cancelled alert has no row
    // any more.
    QCOMPARE(model()->indexOf(kBtc, first.idAlert), 3);
    QCOMPARE(model()->indexOf(kBtc, second.idAlert), -1);
}

void tst_PriceServerAlerts::limitOfHundred()
{
    QVERIFY(start());
    SymbolInfoItem record = btcRecord();
    // Fills the table up to 99 rows directly in the model, so nothing is sent for them. They count
    // towards the limit although they belong to another instrument: the limit is for the whole
    // table.
    for (int i = model()->rowCount(); i < 99; ++i) {
        PriceAlertItem item;
        item.sid = kEth;
        item.aid = 9000 + i;
        model()->addRow(item);
    }
    DialogWin win;
    LineItem hundredth = alertLine(kBtc, 0, 65010.25, 1);
    hundredth.isServerAlert = true;
    // With 99 rows there is room for one more, so this alert is accepted and the table is exactly
    // full.
    hub->addServerAlert(&win, hundredth, kBtc, &record);
    QCOMPARE(model()->rowCount(), 100);
    QVERIFY(hundredth.idAlert > 0);
    LineItem refused = alertLine(kBtc, 0, 65020.25, 1);
    refused.isServerAlert = true;
    hub->addServerAlert(&win, refused, kBtc, &record);
    QCOMPARE(model()->rowCount(), 100);
    // The refused line has its flag cleared and gets no id, so it goes on as an alert line without
    // a server alert, and the dialog is shown once.
    QVERIFY(!refused.isServerAlert);
    QCOMPARE(refused.idAlert, 0);
    QCOMPARE(win.shown, QStringList{"WARNING|The limit is 100 server alerts|Close|0|1"});
    QVERIFY(flush());
    // The one message belongs to the hundredth alert; the refused one was stopped before sending.
    QCOMPARE(alerts()->added.size(), 1);
}

// The same method adds and cancels: the line's flag says what is wanted and its alert id what
// exists.
void tst_PriceServerAlerts::switchOff()
{
    QVERIFY(start());
    SymbolInfoItem record = btcRecord();
    DialogWin win;
    LineItem line = alertLine(kBtc, 0, 65010.25, 1);
    line.isServerAlert = true;
    hub->addServerAlert(&win, line, kBtc, &record);
    // Kept here because switching off sets the id in the line to 0.
    const qint64 aid = line.idAlert;
    QCOMPARE(model()->rowCount(), 4);
    line.isServerAlert = false;
    hub->addServerAlert(&win, line, kBtc, &record);
    QCOMPARE(line.idAlert, 0);
    QCOMPARE(line.sid, 0);
    QCOMPARE(model()->rowCount(), 3);
    QVERIFY(flush());
    QCOMPARE(alerts()->updated.size(), 1);
    const QJsonObject o = jsonOfText(alerts()->updated.at(0));
    // Side 0 is how a cancellation is sent. Id and price are still those of the alert, so the hub
    // builds the message before it clears the line.
    QCOMPARE(o.value("s").toInt(), 0);
    QCOMPARE(o.value("aid").toString(), QString::number(aid));
    QCOMPARE(o.value("p").toString(), QStringLiteral("65010.25"));
    // The peer's list lost it too.
    QCOMPARE(alerts()->alerts.size(), 0);
    // Off again: nothing more is sent.
    hub->addServerAlert(&win, line, kBtc, &record);
    QVERIFY(flush());
    QCOMPARE(alerts()->updated.size(), 1);
}

void tst_PriceServerAlerts::moveServerAlertTable_data()
{
    // The side at the start is 1 and the price 65010.25, so each row differs from the original in
    // one respect.
    QTest::addColumn<double>("price");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("sentPrice"); // empty: nothing sent

    // The difference is about 0.0000000065, the size of a rounding error from converting a price
    // to a screen position and back. It must not cause a message.
    QTest::newRow("within the tolerance, same side") << 65010.25 * (1 + 1e-13) << 1 << QString();
    QTest::newRow("side changed") << 65010.25 << -1 << "65010.25";
    QTest::newRow("moved") << 65100.5 << 1 << "65100.5";
}

void tst_PriceServerAlerts::moveServerAlertTable()
{
    QFETCH(double, price);
    QFETCH(int, side);
    QFETCH(QString, sentPrice);

    QVERIFY(start());
    fakeNow = QDateTime(QDate(2026, 12, 15), QTime(14, 30, 7, 250), Qt::UTC);
    hub->clock = [this] { return fakeNow; };
    // Without an offset the expected time is the clock less five hours and nothing else.
    hub->serverTimeOffsetMs = 0;
    SymbolInfoItem record = btcRecord();
    DialogWin win;
    LineItem line = alertLine(kBtc, 0, 65010.25, 1);
    line.isServerAlert = true;
    hub->addServerAlert(&win, line, kBtc, &record);
    const int row = model()->indexOf(kBtc, line.idAlert);
    QVERIFY(row >= 0);
    // The clock moves on by a minute, so the time sent shows whether a move stamps the alert anew.
    fakeNow = fakeNow.addSecs(60);
    // Attached after the alert was added, so it counts just what the move changes.
    QSignalSpy changed(model(), &QAbstractItemModel::dataChanged);
    line.price = price;
    line.alertSide = side;
    hub->moveServerAlert(line, &record);
    QVERIFY(flush());
    if (sentPrice.isEmpty()) {
        QCOMPARE(alerts()->updated.size(), 0);
        QCOMPARE(changed.size(), 0);
        return;
    }
    QCOMPARE(alerts()->updated.size(), 1);
    // Price, side and time change together but are announced once, and on the row the alert
    // already had: a move keeps the alert's place and does not remove and add it.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), row);
    const QJsonObject o = jsonOfText(alerts()->updated.at(0));
    QCOMPARE(o.value("p").toString(), sentPrice);
    QCOMPARE(o.value("s").toInt(), side);
    // 14:31:07 UTC less five hours is 09:31:07, the time of the move and not of the creation.
    QCOMPARE(o.value("m").toString(),
             QString::number(QDateTime(QDate(2026, 12, 15), QTime(9, 31, 7, 250), Qt::UTC)
                                     .toSecsSinceEpoch()));
    QCOMPARE(model()->rows.at(row).sideText, side == 1 ? QStringLiteral("Above")
                                                       : QStringLiteral("Below"));
}

// The test classes are declared in this source file and not in a header, so the code that moc
// generates for them has to be included at the end.
QTEST_MAIN(tst_PriceServerAlerts)
#include "tst_priceserveralerts.moc"
