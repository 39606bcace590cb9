// The window base's limit services in a module window logged on to the backend peer: the
// limit test of values and stored cells with the alerts it raises, shared rules reaching
// every window, the limit dialog hook, limit templates and Independent Mode copies.
#include "backendchart.h"
#include "backendpeer.h"
#include "hubpeertest.h"
#include "limits/limitapplyg.h"
#include "limits/limitlist.h"
#include "probepeer.h"
#include "market/symbolinfoitem.h"
#include "testwinbase.h"
#include "cache/tncache.h"
#include "hub/tndata.h"
#include "limits/tnlimit.h"
#include "limits/tnlimitfactory.h"
#include "limits/tnlimittemplate.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"

#include <QFile>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtConcurrent>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

QString fieldValue(const TnMessage &m, int id)
{
    QString value;
    m.getString(id, value);
    return value;
}

// A module window that keeps one cell per kind and recolours it when its rules change.
class LimitWin : public TestWinBase
{
public:
    LimitWin(TnData *hub, const QString &name, const QString &cls = QStringLiteral("Chart"))
        : TestWinBase(hub, name, QStringLiteral("Limit Window"), QStringLiteral("LW"), false)
    {
        className = cls;
        symbol = &instrument;
        instrument.id = 100;
        instrument.symbol = QStringLiteral("ES");
    }
    void slot_LimitChanged(LimitTypes::DataType pType) override
    {
        changed.append(pType);
        const QDateTime noon(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
        checkLimitAlert(limitSets[0], 0, cellValue, 0, noon, NAN, &cell, pType, false,
                        false, QString(), nullptr, 0, 0, false, 0, nullptr, false);
    }

    SymbolInfoItem instrument;
    LimitCellState cell;
    qint64 cellValue = 0;
    QList<LimitTypes::DataType> changed;
};

QString colourText(const QColor &c)
{
    return c == QColor(Qt::transparent) ? QStringLiteral("transparent") : c.name();
}

} // namespace

class tst_WindowLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void limitTest_data();
    void limitTest();
    void maxRowKeepsAlertMemory();
    void ruleChangeReachesWindows();
    void cellStoreKeys();
    void snapshotInJob();

    void showLimitDialog();
    void templates();
    void templatesPerClassAndType();

    void independentCopies();

private:
    int sentTemplates() const;
    QStringList alertTexts(int from) const;

    ProbePeer probe;
    std::unique_ptr<BackendPeer> peer;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
};

void tst_WindowLimits::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_windowlimits"));
    TnQmlType::registerQmlTypes();
    QVERIFY(probe.listen());
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    store.sync();
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                  + QStringLiteral("/cache.db"));

    peer = std::make_unique<BackendPeer>();
    installChart(*peer);
    backendChart(*peer)->serveDemoLimits();
    QVERIFY(peer->listen());
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    hub->checkTimer.stop();
    hub->soundAvailable = false;
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    QTRY_VERIFY(!hub->isProbeRunning());
    hub->settings->linkPort = peer->port();
    hub->settings->login = QStringLiteral("demo");
    hub->settings->password = QStringLiteral("tarnex-demo");
    hub->cache->setUserName(QStringLiteral("demo"));
    connectToLoopbackPeer(*hub);
    QTRY_VERIFY_WITH_TIMEOUT(hub->logonProcState.allGroupsLoaded() && hub->isAuth, 10000);
}

void tst_WindowLimits::init()
{
    hub->alertsDisabled = false;
    hub->alertLog.clear();
}

void tst_WindowLimits::cleanupTestCase()
{
    hub.reset();
    engine.reset();
    peer.reset();
}

int tst_WindowLimits::sentTemplates() const
{
    int count = 0;
    PeerLink *link = peer->lastLink();
    for (int i = 0; link && i < link->messageCount(); ++i) {
        const TnMessage &m = link->message(i);
        if (m.type() == TnMessage::ocaSaveUserSelfParam
            && fieldValue(m, TnMessage::ocfName) == QLatin1String("globalLimitTemplate"))
            ++count;
    }
    return count;
}

QStringList tst_WindowLimits::alertTexts(int from) const
{
    QStringList texts;
    for (int i = from; i < hub->alertLog.size(); ++i)
        texts << hub->alertLog.at(i).typeName + QLatin1Char(' ') + hub->alertLog.at(i).message;
    return texts;
}

// Each row: a variant of the fixture list (rows 100 with a red back and 500 with a blue
// font, both alerting), values tested in turn on one cell, and what the cell and the
// alert log show after the last.
void tst_WindowLimits::limitTest_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QList<qint64>>("values");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<bool>("matched");
    QTest::addColumn<QString>("back");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QStringList>("alerts");

    const int vol = LimitTypes::vol;
    const QTime noon(12, 0);
    const QString red = QStringLiteral("#ff0000");
    const QString blue = QStringLiteral("#0000ff");
    const QString clear = QStringLiteral("transparent");
    using L = QList<qint64>;
    QTest::newRow("600 on a fresh cell") << vol << "" << L{600} << noon << true << red << blue
                                         << QStringList{"Volume Above 500"};
    QTest::newRow("then 700") << vol << "" << L{600, 700} << noon << true << red << blue
                              << QStringList{"Volume Above 500"};
    QTest::newRow("a 650 row added") << vol << "row650" << L{600, 700} << noon << true << red
                                     << blue
                                     << QStringList{"Volume Above 500", "Volume Above 650"};
    QTest::newRow("below every row") << vol << "" << L{50} << noon << false << clear << clear
                                     << QStringList{};
    QTest::newRow("side 1 against -300") << int(LimitTypes::delta) << "side+1" << L{-300} << noon
                                         << false << clear << clear << QStringList{};
    QTest::newRow("side -1 against -300") << int(LimitTypes::delta) << "side-1" << L{-300}
                                          << noon << true << red << clear
                                          << QStringList{"Delta Above 100"};
    QTest::newRow("22:00-02:00 at 23:30") << vol << "night" << L{150} << QTime(23, 30) << true
                                          << red << clear << QStringList{"Volume Above 100"};
    QTest::newRow("22:00-02:00 at 02:00:45") << vol << "night" << L{150} << QTime(2, 0, 45)
                                             << true << red << clear
                                             << QStringList{"Volume Above 100"};
    QTest::newRow("22:00-02:00 at 02:01") << vol << "night" << L{150} << QTime(2, 1) << false
                                          << clear << clear << QStringList{};
    QTest::newRow("22:00-02:00 at noon") << vol << "night" << L{150} << noon << false << clear
                                         << clear << QStringList{};
    QTest::newRow("to 23:59 at 23:59:50") << vol << "lateEnd" << L{150} << QTime(23, 59, 50)
                                          << true << red << clear
                                          << QStringList{"Volume Above 100"};
    QTest::newRow("buy falls below: reset") << int(LimitTypes::buy) << "" << L{600, 50, 600}
                                            << noon << true << red << blue
                                            << QStringList{"Buy Above 500", "Buy Above 500"};
    QTest::newRow("buy below after a match") << int(LimitTypes::buy) << "" << L{600, 50} << noon
                                             << false << clear << clear
                                             << QStringList{"Buy Above 500"};
    QTest::newRow("vol falls below: kept") << vol << "" << L{600, 50, 600} << noon << true << red
                                           << blue << QStringList{"Volume Above 500"};
    QTest::newRow("Disable All Alerts") << vol << "disabled" << L{600} << noon << true << red
                                        << blue << QStringList{};
    QTest::newRow("volume kind 3") << vol << "kind3" << L{1500000} << noon << true << red
                                   << clear << QStringList{"Volume Above 1,000"};
    QTest::newRow("volume kind 3, trades not scaled") << int(LimitTypes::trades) << "kind3"
                                                      << L{999} << noon << false << clear
                                                      << clear << QStringList{};
    QTest::newRow("POC pips 0") << vol << "poc0" << L{50} << noon << false << clear << clear
                                << QStringList{"Volume New POC at %1"};
    QTest::newRow("POC pips 5, shift 4") << vol << "poc5" << L{50} << noon << false << clear
                                         << clear << QStringList{};
    QTest::newRow("H/L up on an up bar") << vol << "hlUp" << L{150} << noon << true << red
                                         << clear << QStringList{"Volume Above 100"};
    QTest::newRow("O/C down on an up bar") << vol << "ocDown" << L{150} << noon << false
                                           << clear << clear << QStringList{};
    QTest::newRow("hidden trades row, normal trade") << vol << "hide" << L{150} << noon << false
                                                     << clear << clear << QStringList{};
    QTest::newRow("normal trades row, normal trade") << vol << "normal" << L{150} << noon << true
                                                     << red << clear
                                                     << QStringList{"Volume Above 100"};
}

void tst_WindowLimits::limitTest()
{
    QFETCH(int, type);
    QFETCH(QString, variant);
    QFETCH(QList<qint64>, values);
    QFETCH(QTime, time);
    QFETCH(bool, matched);
    QFETCH(QString, back);
    QFETCH(QString, font);
    QFETCH(QStringList, alerts);

    const auto dataType = LimitTypes::DataType(type);
    LimitWin win(hub.get(), QStringLiteral("t1"));
    win.instrument.md = 0.25;
    TnLimit set(QStringLiteral("Chart"), 100, 60, QStringLiteral("t"));
    LimitList *list = set.getLimitList(dataType, true);
    const auto row = [list](int value, const char *back, const char *font) {
        list->addRow();
        list->set(0, value, LimitTypes::ValueRole);
        list->set(0, back, LimitTypes::BackRole);
        list->set(0, font, LimitTypes::FontRole);
        list->set(0, true, LimitTypes::AlertRole);
    };
    // addRow puts rows first: 500 is added before 100, so the list reads 100, 500.
    const bool single = variant.startsWith("side") || variant == "night" || variant == "lateEnd"
                        || variant == "hlUp" || variant == "ocDown" || variant == "hide"
                        || variant == "normal";
    if (variant == "kind3") {
        win.instrument.trt = 3;
        row(1000, "#ff0000", "transparent");
    } else if (single) {
        row(100, "#ff0000", "transparent");
    } else {
        row(500, "transparent", "#0000ff");
        row(100, "#ff0000", "transparent");
    }
    if (variant.startsWith("side")) {
        list->p_side = true;
        list->set(0, variant == "side+1" ? 1 : -1, LimitTypes::SideRole);
    }
    if (variant == "night" || variant == "lateEnd") {
        list->set(0, variant == "night" ? "22:00" : "09:00", LimitTypes::TimeFromRole);
        list->set(0, variant == "night" ? "02:00" : "23:59", LimitTypes::TimeToRole);
    }
    if (variant == "hlUp" || variant == "ocDown") {
        list->p_barSide = true;
        list->set(0, variant == "hlUp" ? 1 : -2, LimitTypes::BarSideRole);
    }
    if (variant == "hide" || variant == "normal") {
        list->p_tradeType = true;
        list->set(0, variant == "hide" ? -1 : 1, LimitTypes::TradeTypeRole);
    }
    if (variant == "disabled")
        hub->alertsDisabled = true;
    const bool poc = variant.startsWith("poc");
    if (poc) {
        list->p_alertNewPOC = true;
        list->setPocAlert(true);
        list->setPocAlertPips(variant == "poc0" ? 0 : 5);
    }

    LimitCellState cell;
    LimitApplyG::reset(cell);
    const QDateTime at(QDate(2026, 12, 15), time, Qt::UTC);
    for (int i = 0; i < values.size(); ++i) {
        if (variant == "row650" && i == 1) {
            row(650, "transparent", "transparent");
            list->moveRow(0, 1);
            list->moveRow(1, 1);
        }
        win.checkLimitAlert(&set, 0, values.at(i), 0, at, poc ? 101.5 : NAN, &cell, dataType,
                            true, false, QString(), nullptr, 1, 1, poc, 4, nullptr, false);
    }
    bool hit = false;
    LimitCellState again = cell;
    win.checkLimitAlert(&set, 0, values.last(), 0, at, NAN, &again, dataType, false, false,
                        QString(), nullptr, 1, 1, false, 0, &hit, false);
    QCOMPARE(hit, matched);
    QCOMPARE(cell.isApply, matched);
    QCOMPARE(colourText(cell.back), back);
    QCOMPARE(colourText(cell.font), font);
    for (QString &text : alerts) {
        if (text.contains(QLatin1String("%1")))
            text = text.arg(TnData::priceToStr(&win.instrument, 101.5, 0));
    }
    QCOMPARE(alertTexts(0), alerts);
    if (matched)
        QCOMPARE(cell.listUuid, list->uuid);
}

// A "maxVal" cell that is no longer the maximum loses its colours on an alerting pass, but
// keeps its alert memory: no second alert at the same threshold.
void tst_WindowLimits::maxRowKeepsAlertMemory()
{
    LimitWin win(hub.get(), QStringLiteral("t2"));
    TnLimit set(QStringLiteral("Chart"), 100, 60, QStringLiteral("m"));
    LimitList *list = set.getLimitList(LimitTypes::vol, true);
    list->p_maxVal = true;
    list->addRow();
    list->set(0, 100, LimitTypes::ValueRole);
    list->set(0, "#00ff00", LimitTypes::BackRole);
    list->set(0, true, LimitTypes::MaxValRole);
    list->set(0, true, LimitTypes::AlertRole);
    LimitCellState cell;
    LimitApplyG::reset(cell);
    const auto test = [&](qint64 v, bool isMax, bool alerting) {
        win.checkLimitAlert(&set, 0, v, 0, QDateTime(), NAN, &cell, LimitTypes::vol, alerting,
                            isMax, QString(), nullptr, 0, 0, false, 0, nullptr, false);
    };
    test(150, true, true);
    QCOMPARE(cell.back, QColor(Qt::green));
    QVERIFY(cell.maxOnly);
    test(150, false, false);
    QCOMPARE(cell.back, QColor(Qt::green));
    test(150, false, true);
    QCOMPARE(cell.back, QColor(Qt::transparent));
    QVERIFY(cell.isApply);
    QVERIFY(cell.alerted);
    QVERIFY(!cell.maxOnly);
    test(150, true, true);
    QCOMPARE(alertTexts(0), QStringList{"Volume Above 100"});
}

void tst_WindowLimits::ruleChangeReachesWindows()
{
    LimitWin a(hub.get(), QStringLiteral("a"));
    LimitWin b(hub.get(), QStringLiteral("b"));
    a.initLimit(a.limitSets[0], QStringLiteral("Chart"), 100, 60, QStringLiteral("cluster"));
    b.initLimit(b.limitSets[0], QStringLiteral("Chart"), 100, 60, QStringLiteral("cluster"));
    QCOMPARE(a.limitSets[0], b.limitSets[0]);
    a.cellValue = 600;
    b.cellValue = 120;
    LimitList *vol = a.limitSets[0]->getLimitList(LimitTypes::vol, false);
    QVERIFY(vol);
    // The served list: 500 (white on red, alerting) then 100 (yellow font).
    vol->set(0, "#123456", LimitTypes::BackRole);
    vol->set(1, "#abcdef", LimitTypes::BackRole);
    vol->emitChanged();
    QCOMPARE(a.changed, QList<LimitTypes::DataType>{LimitTypes::vol});
    QCOMPARE(b.changed, QList<LimitTypes::DataType>{LimitTypes::vol});
    QCOMPARE(a.cell.back, QColor(0x12, 0x34, 0x56));
    QCOMPARE(b.cell.back, QColor(0xab, 0xcd, 0xef));
    QVERIFY(!a.cell.alerted);
    QVERIFY(hub->alertLog.isEmpty());
}

void tst_WindowLimits::cellStoreKeys()
{
    LimitWin win(hub.get(), QStringLiteral("t3"));
    TnLimit set(QStringLiteral("Chart"), 100, 60, QStringLiteral("s"));
    LimitList *list = set.getLimitList(LimitTypes::delta, true);
    list->addRow();
    list->set(0, 100, LimitTypes::ValueRole);
    LimitCellStore store;
    const auto test = [&](quint64 &key, qint64 v) {
        win.checkLimitAlertState(&set, 0, v, 0, QDateTime(), NAN, &key, &store, LimitTypes::delta,
                                 true, false, QString(), nullptr, 0, 0, false, 0, nullptr, false);
    };
    quint64 none = 0;
    test(none, 20);
    QCOMPARE(none, quint64(0));
    QVERIFY(store.cells.isEmpty());
    quint64 first = 0;
    quint64 second = 0;
    test(first, 150);
    test(second, -200);
    QCOMPARE(first, quint64(1));
    QCOMPARE(second, quint64(2));
    test(first, 300);
    QCOMPARE(first, quint64(1));
    QVERIFY(store.cells.value(1).isApply);
    // A key dropped by the window is not given out again.
    store.cells.remove(2);
    quint64 third = 0;
    test(third, 500);
    QCOMPARE(third, quint64(3));
    QCOMPARE(store.counter, quint64(3));
}

// Worker jobs colour against a snapshot; a job's call of the GUI form does nothing.
void tst_WindowLimits::snapshotInJob()
{
    LimitWin win(hub.get(), QStringLiteral("t4"));
    TnLimit set(QStringLiteral("Chart"), 100, 60, QStringLiteral("j"));
    LimitList *list = set.getLimitList(LimitTypes::vol, true);
    list->addRow();
    list->set(0, 10, LimitTypes::ValueRole);
    list->set(0, "#ff0000", LimitTypes::BackRole);
    const LimitRules rules = list->rules();
    const QList<LimitCellState> cells = QtConcurrent::blockingMapped(
            QList<qint64>{5, 50, 500}, [rules](qint64 v) {
                LimitCellState c;
                LimitApplyG::reset(c);
                TnBaseWin::applyLimitRules(rules, 0, v, 0, QTime(12, 0), c, false, false, false,
                                           0, 0, false);
                return c;
            });
    QCOMPARE(cells.at(0).isApply, false);
    QCOMPARE(cells.at(1).back, QColor(Qt::red));
    QCOMPARE(cells.at(2).back, QColor(Qt::red));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("off the GUI thread")));
    LimitCellState cell;
    std::unique_ptr<QThread> job(QThread::create([&] {
        win.checkLimitAlert(&set, 0, 500, 0, QDateTime(), NAN, &cell, LimitTypes::cash, false,
                            false, QString(), nullptr, 0, 0, false, 0, nullptr, false);
    }));
    job->start();
    QVERIFY(job->wait(5000));
    QVERIFY(!set.getLimitList(LimitTypes::cash, false));
    QVERIFY(!cell.isApply);
}

void tst_WindowLimits::showLimitDialog()
{
    QQmlComponent component(engine.get(),
                            QUrl::fromLocalFile(QFINDTESTDATA("../data/limitwin.qml")));
    std::unique_ptr<QObject> view(component.create());
    QVERIFY2(view, qPrintable(component.errorString()));
    LimitWin win(hub.get(), QStringLiteral("t5"));
    win.qmlWin = qobject_cast<QQuickWindow *>(view.get());
    QVERIFY(win.qmlWin);
    win.initLimit(win.limitSets[0], QStringLiteral("Chart"), 100, 60, QStringLiteral("cluster"));

    win.showLimitDialog(win.limitSets[0], QStringLiteral("cash"), QStringLiteral("Cash limits"));
    QCOMPARE(view->property("limitCalls").toInt(), 0);
    win.showLimitDialog(win.limitSets[0], QStringLiteral("delta"), QStringLiteral("Delta limits"));
    QCOMPARE(view->property("limitCalls").toInt(), 1);
    QCOMPARE(view->property("limitType").toString(), QStringLiteral("delta"));
    QCOMPARE(view->property("limitCaption").toString(), QStringLiteral("Delta limits"));
    QCOMPARE(view->property("limitModel").value<QObject *>(),
             win.limitSets[0]->getLimitList(LimitTypes::delta, false));
    QCOMPARE(view->property("limitSet").value<QObject *>(), win.limitSets[0]);
    win.qmlWin = nullptr;
}

void tst_WindowLimits::templates()
{
    LimitWin win(hub.get(), QStringLiteral("t6"));
    TnLimit set(QStringLiteral("Chart"), 100, 60, QStringLiteral("tpl"));
    LimitList *list = set.getLimitList(LimitTypes::delta, true);
    list->p_alertNewPOC = true;
    list->addRow();
    list->set(0, 111, LimitTypes::ValueRole);
    TnLimitTemplate *store = hub->limitTemplates;
    const int before = sentTemplates();
    const int itemsBefore = store->items.size();

    win.saveLimitTemplate(QStringLiteral("alpha"), QStringLiteral("delta"), &set);
    win.saveLimitTemplate(QStringLiteral("gamma"), QStringLiteral("delta"), &set);
    list->set(0, 222, LimitTypes::ValueRole);
    list->setPocAlertPips(7);
    win.saveLimitTemplate(QStringLiteral("Beta"), QStringLiteral("delta"), &set);
    list->set(0, 333, LimitTypes::ValueRole);
    win.saveLimitTemplate(QStringLiteral("alpha"), QStringLiteral("delta"), &set);
    QTRY_COMPARE(sentTemplates(), before + 4);
    QCOMPARE(store->items.size(), itemsBefore + 3);
    // In place: alpha keeps its position and takes the new rows.
    QCOMPARE(store->items.at(itemsBefore)->name, QStringLiteral("alpha"));
    QCOMPARE(store->items.at(itemsBefore)->list.items().first().value, 333);
    QCOMPARE(store->items.at(itemsBefore + 2)->name, QStringLiteral("Beta"));
    QStringList listed;
    for (const IdNameItem &it : win.limitTemplateModel()->rows)
        listed << it.name;
    QCOMPARE(listed, (QStringList{"alpha", "Beta", "gamma"}));

    // Loading replaces the list and announces it, without saving.
    QSignalSpy changed(&set, &TnLimit::onChanged);
    QSignalSpy pips(list, &LimitList::pocAlertPipsChanged);
    const QUuid own = list->uuid;
    win.loadLimitTemplate(QStringLiteral("Beta"), QStringLiteral("delta"), &set);
    QCOMPARE(list->items().first().value, 222);
    QCOMPARE(list->pocAlertPips(), 7);
    QCOMPARE(list->uuid, own);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(pips.count(), 1);

    // Names are exact; unknown ones change and send nothing.
    win.loadLimitTemplate(QStringLiteral("beta"), QStringLiteral("delta"), &set);
    win.deleteLimitTemplate(QStringLiteral("ALPHA"), QStringLiteral("delta"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(store->items.size(), itemsBefore + 3);

    win.deleteLimitTemplate(QStringLiteral("alpha"), QStringLiteral("delta"));
    QTRY_COMPARE(sentTemplates(), before + 5);
    QTest::qWait(50);
    QCOMPARE(sentTemplates(), before + 5);
    QCOMPARE(store->items.size(), itemsBefore + 2);
    listed.clear();
    for (const IdNameItem &it : win.limitTemplateModel()->rows)
        listed << it.name;
    QCOMPARE(listed, (QStringList{"Beta", "gamma"}));
    // What the backend holds reads back to the same store.
    TnLimitTemplate saved;
    const PeerLink *link = peer->lastLink();
    QString text;
    for (int i = link->messageCount() - 1; i >= 0 && text.isEmpty(); --i) {
        if (fieldValue(link->message(i), TnMessage::ocfName) == QLatin1String("globalLimitTemplate"))
            text = fieldValue(link->message(i), TnMessage::ocfText);
    }
    QVERIFY(TnBaseJSON::unpack(saved, text.toLatin1()));
    QCOMPARE(saved.toJson(), store->toJson());
}

void tst_WindowLimits::templatesPerClassAndType()
{
    LimitWin chart(hub.get(), QStringLiteral("t7"));
    LimitWin sales(hub.get(), QStringLiteral("t8"), QStringLiteral("TimeSales"));
    TnLimit set(QStringLiteral("Chart"), 100, 60, QStringLiteral("c"));
    set.getLimitList(LimitTypes::maxTrade, true)->addRow();
    chart.saveLimitTemplate(QStringLiteral("mine"), QStringLiteral("maxTrade"), &set);
    sales.createLimitTemplateList(QStringLiteral("maxTrade"));
    QVERIFY(sales.limitTemplateModel()->rows.isEmpty());
    chart.createLimitTemplateList(QStringLiteral("vol"));
    QCOMPARE(chart.limitTemplateModel()->rows.size(), 1);
    QCOMPARE(chart.limitTemplateModel()->rows.first().name, QStringLiteral("Big volume"));
    // Loading into another class's set finds nothing of that name.
    TnLimit other(QStringLiteral("TimeSales"), 100, 0, QString());
    sales.loadLimitTemplate(QStringLiteral("mine"), QStringLiteral("maxTrade"), &other);
    QVERIFY(!other.getLimitList(LimitTypes::maxTrade, false));
    chart.deleteLimitTemplate(QStringLiteral("mine"), QStringLiteral("maxTrade"));
}

void tst_WindowLimits::independentCopies()
{
    TnLimit *shared5 = hub->limitFactory->getLimit(QStringLiteral("Chart"), 5, 60, QString(), true);
    shared5->getLimitList(LimitTypes::vol, true)->addRow();
    TnLimit *shared6 = hub->limitFactory->getLimit(QStringLiteral("Chart"), 6, 60, QString(), true);
    shared6->getLimitList(LimitTypes::delta, true);
    auto win = std::make_unique<LimitWin>(hub.get(), QStringLiteral("ind"));
    win->independentMode = true;
    win->initLimit(win->limitSets[0], QStringLiteral("Chart"), 5, 60, QString());
    QPointer<TnLimit> first = win->limitSets[0];
    QVERIFY(first && first != shared5);
    QCOMPARE(first->toJson(), shared5->toJson());
    first->getLimitList(LimitTypes::vol, false)->addRow();
    // Same keys: the private copy and its edits stay.
    win->initLimit(win->limitSets[0], QStringLiteral("Chart"), 5, 60, QString());
    QCOMPARE(win->limitSets[0], first.data());
    QCOMPARE(first->getLimitList(LimitTypes::vol, false)->rowCount(), 2);
    // Another instrument: a fresh copy of that instrument's set.
    win->initLimit(win->limitSets[0], QStringLiteral("Chart"), 6, 60, QString());
    QVERIFY(first.isNull());
    QPointer<TnLimit> second = win->limitSets[0];
    QVERIFY(second && second != shared6);
    QCOMPARE(second->idSymbol, 6);
    QCOMPARE(second->toJson(), shared6->toJson());
    // The copy goes with its window.
    win.reset();
    QVERIFY(second.isNull());
}

QTEST_MAIN(tst_WindowLimits)
#include "tst_windowlimits.moc"
