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
#include "qmlerrorguard.h"

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtConcurrentMap>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Hands an empty string to getString to fill and returns it. The callers compare the text or test
// it for emptiness, so they have no separate check for whether the field was there.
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
    // The base is constructed before the members, so symbol is pointed at instrument in the body,
    // when instrument exists. The pointer refers into this same object, so a copied or moved
    // window would still point at the old one. The id 100 equals the instrument number that many
    // tests give their TnLimit.
    LimitWin(TnData *hub, const QString &name, const QString &cls = QStringLiteral("Chart"))
        : TestWinBase(hub, name, QStringLiteral("Limit Window"), QStringLiteral("LW"), false)
    {
        // The class name decides which templates the window lists: templatesPerClassAndType makes
        // one window a "TimeSales" and expects it not to list what a "Chart" window saved.
        className = cls;
        symbol = &instrument;
        instrument.id = 100;
        instrument.symbol = QStringLiteral("ES");
    }
    // Runs when a list of a set bound through initLimit announces a change. It notes the kind,
    // then tests cellValue again on the window's own cell, so a test sets cellValue first,
    // triggers a change and reads cell.back afterwards.
    void slot_LimitChanged(LimitTypes::DataType pType) override
    {
        changed.append(pType);
        // A fixed noon in UTC keeps the result independent of the clock and time zone of the
        // machine when a row has a time window.
        const QDateTime noon(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
        // The first flag after pType is the alerting one and it is false, so a rule edit recolours
        // the cell without adding to the alert log. The set is read from limitSets[0], so a window
        // needs initLimit before a change can reach it. NAN stands in for a POC price where there
        // is none to announce.
        checkLimitAlert(limitSets[0], 0, cellValue, 0, noon, NAN, &cell, pType, false,
                        false, QString(), nullptr, 0, 0, false, 0, nullptr, false);
    }

    SymbolInfoItem instrument;
    // Kept from one change to the next, so the colours read after an edit are those the latest
    // pass left on a cell that was already coloured.
    LimitCellState cell;
    qint64 cellValue = 0;
    // One entry per call of the slot, in order. Tests compare its size to prove that an edit
    // announces itself once and that a refused edit announces nothing.
    QList<LimitTypes::DataType> changed;
};

// The dialog a window's limit menu opens, over a real view of the window; the window lets
// go of the view before the view goes.
struct DialogHost
{
    explicit DialogHost(LimitWin &w) : win(w) {}
    // A destructor body runs before the members are destroyed, so the window's pointer is cleared
    // while the view still exists. Leaving the reset to the end of each test would keep a dangling
    // pointer whenever a failed check returns early.
    ~DialogHost() { win.qmlWin = nullptr; }
    DialogHost(const DialogHost &) = delete;
    DialogHost &operator=(const DialogHost &) = delete;

    // A reference used again in the destructor, so the window must be declared before its host and
    // so outlive it.
    LimitWin &win;
    std::unique_ptr<QObject> view;
    // Not owned here: openDialog finds it among the children of view, and it goes when the view
    // goes.
    QQuickWindow *dlg = nullptr;
};

// Searches depth first through childItems, the visual tree, in which delegates and content items
// are found even where they are not QObject children. The root itself is not compared with the
// name. A null root gives null, so lookups can be chained: a missing row makes the search for its
// cell return null as well.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        // A child is compared before its own children are searched, so when a name occurs twice
        // along one branch the outer item wins. Names repeated in several rows, such as the cells,
        // must be looked up from their row.
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// QColor::name() gives "#rrggbb" without the alpha, so a transparent colour would read "#000000",
// the same as black. The word keeps "not painted" apart from "painted black" in the expected
// values.
QString colourText(const QColor &c)
{
    return c == QColor(Qt::transparent) ? QStringLiteral("transparent") : c.name();
}

} // namespace

// One peer, one engine and one hub serve the whole run, and the slots run in the order they are
// declared. Templates and shared limit sets therefore outlive the test that made them, which is
// why tests take a count first and compare with that count plus their own changes.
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
    void nextTestSeesRuleChange_data();
    void nextTestSeesRuleChange();
    void rowOrderColours_data();
    void rowOrderColours();
    void filterTurnsOneRowDown_data();
    void filterTurnsOneRowDown();
    void cellStoreKeys();
    void snapshotInJob();

    void showLimitDialog();
    void templates();
    void templatesPerClassAndType();

    void independentCopies();

    void dialogSize_data();
    void dialogSize();
    void dialogCells();
    void dialogColourWordWhole_data();
    void dialogColourWordWhole();
    void dialogMoveAndDelete();
    void dialogNewAndEdit();
    void dialogKeysInActiveWindow();
    void dialogValueRanges();
    void dialogTemplates();
    void dialogNewPocAlert();

private:
    int sentTemplates() const;
    QStringList alertTexts(int from) const;
    bool openDialog(DialogHost &host, TnLimit *&set, const QString &type,
                    const QString &caption = QStringLiteral("Volume Limit"));

    // Its address goes into the settings as the backend host before the hub is created, so it has
    // to listen before that.
    ProbePeer probe;
    std::unique_ptr<BackendPeer> peer;
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Declared last because it is built with a pointer to the engine: members are destroyed in
    // reverse order, so the hub goes first even without cleanupTestCase.
    std::unique_ptr<TnData> hub;
};

void tst_WindowLimits::initTestCase()
{
    QmlErrorGuard::install();
    // Test mode moves the standard paths to separate folders, so the cache file removed below is
    // not the one of a real user. It has to be on before the first path is asked for.
    QStandardPaths::setTestModeEnabled(true);
    // The organisation and application names are part of both the settings file's path and the
    // AppDataLocation. They must be set before the store is opened and before the cache path is
    // built, or the two would point elsewhere.
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_windowlimits"));
    TnQmlType::registerQmlTypes();
    QVERIFY(probe.listen());
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    // Values left by an earlier run would survive in the file, so the store is emptied before the
    // two entries this run needs are written.
    store.clear();
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    // Writes the entries out to the file now, before the hub is created further down.
    store.sync();
    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                  + QStringLiteral("/cache.db"));

    // The chart part is installed and its demo limits are set up before the peer listens, so the
    // first logon already meets them. ruleChangeReachesWindows depends on a served volume list
    // with rows of 500 and 100.
    peer = std::make_unique<BackendPeer>();
    installChart(*peer);
    backendChart(*peer)->serveDemoLimits();
    QVERIFY(peer->listen());
    engine = std::make_unique<QQmlApplicationEngine>();
    // The hub takes a plain pointer to the engine, so the engine is created first and released
    // after it.
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // With the timer stopped, its work cannot fall between the steps of a test. A test that wants
    // the limit set sent calls saveUserData itself.
    hub->checkTimer.stop();
    hub->soundAvailable = false;
    // Set before a test creates a component from this engine, so the QML loaded later can resolve
    // the name tndata.
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    // The port and the login are set after the probe has ended, so the running probe does not meet
    // half-changed settings.
    QTRY_VERIFY(!hub->isProbeRunning());
    hub->settings->linkPort = peer->port();
    hub->settings->login = QStringLiteral("demo");
    hub->settings->password = QStringLiteral("tarnex-demo");
    hub->cache->setUserName(QStringLiteral("demo"));
    connectToLoopbackPeer(*hub);
    // Logon is asynchronous. Both conditions are awaited, for up to ten seconds, because the tests
    // read limit sets and templates that belong to the logged-on user. A failure here makes Qt
    // Test skip the test functions altogether.
    QTRY_VERIFY_WITH_TIMEOUT(hub->logonProcState.allGroupsLoaded() && hub->isAuth, 10000);
}

// Runs before each test function and before each data row. The "Disable All Alerts" row sets a
// flag on the shared hub, and without this reset the rows after it would log nothing. The empty
// log lets tests read their alerts from index 0.
void tst_WindowLimits::init()
{
    hub->alertsDisabled = false;
    hub->alertLog.clear();
}

// Takes things down against the order of creation: the hub was given the engine's pointer and is
// connected to the peer, so both must still exist while it is destroyed.
void tst_WindowLimits::cleanupTestCase()
{
    hub.reset();
    engine.reset();
    peer.reset();
}

// Counts over all messages of the latest link since it was opened, not since the last call. Tests
// therefore keep the number from before their action and expect that number plus their own saves,
// such as before + 4.
int tst_WindowLimits::sentTemplates() const
{
    int count = 0;
    PeerLink *link = peer->lastLink();
    // The link is tested in the loop condition, so with no link yet the body is skipped and the
    // count is 0.
    for (int i = 0; link && i < link->messageCount(); ++i) {
        const TnMessage &m = link->message(i);
        // The message type alone is not enough, because other stored texts travel under the same
        // type: dialogNewAndEdit looks for one named "globalLimit".
        if (m.type() == TnMessage::ocaSaveUserSelfParam
            && fieldValue(m, TnMessage::ocfName) == QLatin1String("globalLimitTemplate"))
            ++count;
    }
    return count;
}

// Joins the type name and the message of each log entry, which gives texts such as "Volume Above
// 500". The from index leaves out entries logged earlier in the same test; an index at the end of
// the log gives an empty list.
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
    // Checked twice in limitTest: against the hit result of a silent pass, and against isApply of
    // the cell after the alerting passes.
    QTest::addColumn<bool>("matched");
    QTest::addColumn<QString>("back");
    QTest::addColumn<QString>("font");
    // In the order raised. A "%1" marks the place of the POC price, which limitTest fills in
    // before comparing.
    QTest::addColumn<QStringList>("alerts");

    const int vol = LimitTypes::vol;
    const QTime noon(12, 0);
    const QString red = QStringLiteral("#ff0000");
    const QString blue = QStringLiteral("#0000ff");
    const QString clear = QStringLiteral("transparent");
    using L = QList<qint64>;
    // 600 reaches both rows. Row 100 gives the red back; row 500 has a transparent back, which
    // does not wipe the red, and adds the blue font. One alert is raised for the pass, at the
    // highest threshold reached, and not one per row.
    QTest::newRow("600 on a fresh cell") << vol << "" << L{600} << noon << true << red << blue
                                         << QStringList{"Volume Above 500"};
    // 700 is a larger value but reaches no threshold above 500. The cell remembers that it has
    // alerted there, so the second pass adds nothing.
    QTest::newRow("then 700") << vol << "" << L{600, 700} << noon << true << red << blue
                              << QStringList{"Volume Above 500"};
    // The same two values, with a row of 650 added between them. 700 now passes a threshold above
    // the 500 already announced, so a second alert follows. The new row has no colours, so red and
    // blue stay.
    QTest::newRow("a 650 row added") << vol << "row650" << L{600, 700} << noon << true << red
                                     << blue
                                     << QStringList{"Volume Above 500", "Volume Above 650"};
    QTest::newRow("below every row") << vol << "" << L{50} << noon << false << clear << clear
                                     << QStringList{};
    // The magnitude 300 would reach the 100 row, but a side of 1 admits positive values, so the
    // sign turns it down.
    QTest::newRow("side 1 against -300") << int(LimitTypes::delta) << "side+1" << L{-300} << noon
                                         << false << clear << clear << QStringList{};
    // With side -1 the sign fits and the magnitude 300 is compared with 100. The alert names the
    // threshold without a sign.
    QTest::newRow("side -1 against -300") << int(LimitTypes::delta) << "side-1" << L{-300}
                                          << noon << true << red << clear
                                          << QStringList{"Delta Above 100"};
    // The start is later than the end, so the window runs over midnight: 23:30 lies after 22:00
    // and is inside.
    QTest::newRow("22:00-02:00 at 23:30") << vol << "night" << L{150} << QTime(23, 30) << true
                                          << red << clear << QStringList{"Volume Above 100"};
    // The end counts as a whole minute. 45 seconds past 02:00 is still inside, and the next row
    // shows that 02:01 is outside.
    QTest::newRow("22:00-02:00 at 02:00:45") << vol << "night" << L{150} << QTime(2, 0, 45)
                                             << true << red << clear
                                             << QStringList{"Volume Above 100"};
    QTest::newRow("22:00-02:00 at 02:01") << vol << "night" << L{150} << QTime(2, 1) << false
                                          << clear << clear << QStringList{};
    QTest::newRow("22:00-02:00 at noon") << vol << "night" << L{150} << noon << false << clear
                                         << clear << QStringList{};
    // The same whole-minute end at the close of a day: a window to 23:59 takes in 23:59:50, so the
    // last minute is not lost.
    QTest::newRow("to 23:59 at 23:59:50") << vol << "lateEnd" << L{150} << QTime(23, 59, 50)
                                          << true << red << clear
                                          << QStringList{"Volume Above 100"};
    // For the buy kind a value below the rows clears the alert memory. 600 alerts, 50 resets, and
    // the second 600 alerts again at the same threshold.
    QTest::newRow("buy falls below: reset") << int(LimitTypes::buy) << "" << L{600, 50, 600}
                                            << noon << true << red << blue
                                            << QStringList{"Buy Above 500", "Buy Above 500"};
    // Stops after the fall to 50: the colours are gone, while the alert already logged for 600
    // stays in the log.
    QTest::newRow("buy below after a match") << int(LimitTypes::buy) << "" << L{600, 50} << noon
                                             << false << clear << clear
                                             << QStringList{"Buy Above 500"};
    // The same values as in the buy row, but the volume kind keeps its memory through the fall to
    // 50, so the return to 600 recolours the cell and logs nothing new.
    QTest::newRow("vol falls below: kept") << vol << "" << L{600, 50, 600} << noon << true << red
                                           << blue << QStringList{"Volume Above 500"};
    // The switch silences the log and leaves the match and the colours as they were.
    QTest::newRow("Disable All Alerts") << vol << "disabled" << L{600} << noon << true << red
                                        << blue << QStringList{};
    QTest::newRow("volume kind 3") << vol << "kind3" << L{1500000} << noon << true << red
                                   << clear << QStringList{"Volume Above 1,000"};
    // 999 is one short of the row's 1000. If the trades value were scaled up, or the threshold
    // scaled down, this row would match.
    QTest::newRow("volume kind 3, trades not scaled") << int(LimitTypes::trades) << "kind3"
                                                      << L{999} << noon << false << clear
                                                      << clear << QStringList{};
    // 50 is below both rows, so there is no match and no colour, yet the new POC is announced.
    // That alert belongs to the list and does not depend on a row being reached.
    QTest::newRow("POC pips 0") << vol << "poc0" << L{50} << noon << false << clear << clear
                                << QStringList{"Volume New POC at %1"};
    // The pass reports a shift of 4 against a setting of 5 pips, so the move is too small to
    // announce. Setting 0 in the row above lets the same shift through.
    QTest::newRow("POC pips 5, shift 4") << vol << "poc5" << L{50} << noon << false << clear
                                         << clear << QStringList{};
    // limitTest passes 1 for both bar directions, an up bar. The row asks for 1 and is let
    // through; the O/C row below asks for -2 and is turned down.
    QTest::newRow("H/L up on an up bar") << vol << "hlUp" << L{150} << noon << true << red
                                         << clear << QStringList{"Volume Above 100"};
    QTest::newRow("O/C down on an up bar") << vol << "ocDown" << L{150} << noon << false
                                           << clear << clear << QStringList{};
    // limitTest passes its values as not hidden. A row for hidden trades therefore stays out, and
    // a row for normal trades applies.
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
    // A set of the test's own, on the stack and outside the hub's factory, so its rows do not
    // reach other windows and vanish with the test.
    TnLimit set(QStringLiteral("Chart"), 100, 60, QStringLiteral("t"));
    // The true asks for the list to be created when the set has none of this kind. With false a
    // missing list comes back as null, which snapshotInJob relies on.
    LimitList *list = set.getLimitList(dataType, true);
    // Fills index 0 because addRow has just put the new row there. The alert flag is on for each
    // row made this way, so the expected alerts follow from the thresholds alone.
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
        // A row's filter value has no effect until the list's own switch for it is on, so the
        // switch is set together with the role. The bar side and trade type branches below do the
        // same.
        list->p_side = true;
        list->set(0, variant == "side+1" ? 1 : -1, LimitTypes::SideRole);
    }
    if (variant == "night" || variant == "lateEnd") {
        // No switch is set here: the expected results need the time filter to be on in a newly
        // made list.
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
        // Two settings are needed: the flag makes the alert available on the list, and setPocAlert
        // turns it on.
        list->p_alertNewPOC = true;
        list->setPocAlert(true);
        list->setPocAlertPips(variant == "poc0" ? 0 : 5);
    }

    // One cell for the whole sequence of values, so that the alert memory carries over from pass
    // to pass. Resetting it inside the loop would make each value look like the first.
    LimitCellState cell;
    LimitApplyG::reset(cell);
    const QDateTime at(QDate(2026, 12, 15), time, Qt::UTC);
    for (int i = 0; i < values.size(); ++i) {
        // Inserted just before the second value, so the 600 is tested against two rows and the 700
        // against three.
        if (variant == "row650" && i == 1) {
            row(650, "transparent", "transparent");
            list->moveRow(0, 1);
            list->moveRow(1, 1);
        }
        // An alerting pass. The price 101.5 is given in the POC variants and NAN in the others, so
        // a POC alert cannot arise by accident there.
        win.checkLimitAlert(&set, 0, values.at(i), 0, at, poc ? 101.5 : NAN, &cell, dataType,
                            true, false, QString(), nullptr, 1, 1, poc, 4, nullptr, false);
    }
    bool hit = false;
    // The question of whether the last value matches is put to a copy with alerting off. The cell
    // under test keeps its state, and the log gets no further entry.
    LimitCellState again = cell;
    win.checkLimitAlert(&set, 0, values.last(), 0, at, NAN, &again, dataType, false, false,
                        QString(), nullptr, 1, 1, false, 0, &hit, false);
    QCOMPARE(hit, matched);
    QCOMPARE(cell.isApply, matched);
    QCOMPARE(colourText(cell.back), back);
    QCOMPARE(colourText(cell.font), font);
    // Formats the price with the hub's own priceToStr, so the expected text follows the
    // instrument's formatting instead of repeating it as a literal.
    for (QString &text : alerts) {
        if (text.contains(QLatin1String("%1")))
            text = text.arg(TnData::priceToStr(&win.instrument, 101.5, 0));
    }
    QCOMPARE(alertTexts(0), alerts);
    // A matched cell also records which list coloured it. The check is limited to matches, since
    // no list has coloured an unmatched cell.
    if (matched)
        QCOMPARE(cell.listUuid, list->uuid);
}

// A "maxVal" cell that is no longer the maximum loses its colours on an alerting pass, but
// keeps its alert memory: no second alert at the same threshold.
void tst_WindowLimits::maxRowKeepsAlertMemory()
{
    // The one row applies to the maximum alone. The same value 150 is tested four times, with
    // changes only in whether it is the maximum and whether the pass alerts, so each difference
    // comes from those two flags.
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
    // The time is an invalid QDateTime on purpose: a row without a time window must work without
    // one. Note that alerting stands before isMax in the call.
    const auto test = [&](qint64 v, bool isMax, bool alerting) {
        win.checkLimitAlert(&set, 0, v, 0, QDateTime(), NAN, &cell, LimitTypes::vol, alerting,
                            isMax, QString(), nullptr, 0, 0, false, 0, nullptr, false);
    };
    test(150, true, true);
    QCOMPARE(cell.back, QColor(Qt::green));
    // maxOnly records that the colour came from a row for the maximum, which is what allows it to
    // be taken back later.
    QVERIFY(cell.maxOnly);
    // A silent pass with the maximum gone leaves the green in place; the colour goes in the
    // alerting pass that follows.
    test(150, false, false);
    QCOMPARE(cell.back, QColor(Qt::green));
    test(150, false, true);
    QCOMPARE(cell.back, QColor(Qt::transparent));
    // Colours and memory part here: the back is transparent again, yet isApply and alerted stay
    // set, while maxOnly drops because no such colour is left.
    QVERIFY(cell.isApply);
    QVERIFY(cell.alerted);
    QVERIFY(!cell.maxOnly);
    // The value is the maximum again at the same threshold. Because alerted survived, the log
    // still holds the one entry from the first pass.
    test(150, true, true);
    QCOMPARE(alertTexts(0), QStringList{"Volume Above 100"});
}

void tst_WindowLimits::ruleChangeReachesWindows()
{
    LimitWin a(hub.get(), QStringLiteral("a"));
    LimitWin b(hub.get(), QStringLiteral("b"));
    // Both windows ask for the same class, instrument, period and name, so the factory gives them
    // one and the same set; the pointer comparison below proves it.
    a.initLimit(a.limitSets[0], QStringLiteral("Chart"), 100, 60, QStringLiteral("cluster"));
    b.initLimit(b.limitSets[0], QStringLiteral("Chart"), 100, 60, QStringLiteral("cluster"));
    QCOMPARE(a.limitSets[0], b.limitSets[0]);
    // With rows 500 and 100, the value 600 reaches both and 120 reaches the lower one alone. Each
    // window thus shows a different row's colour after the same edit.
    a.cellValue = 600;
    b.cellValue = 120;
    LimitList *vol = a.limitSets[0]->getLimitList(LimitTypes::vol, false);
    QVERIFY(vol);
    // The served list: 500 (white on red, alerting) then 100 (yellow font).
    vol->set(0, "#123456", LimitTypes::BackRole);
    vol->set(1, "#abcdef", LimitTypes::BackRole);
    // Writing the roles does not call the windows by itself: after two edits and one emitChanged
    // each window has a single entry. Edits can be grouped and announced once.
    vol->emitChanged();
    QCOMPARE(a.changed, QList<LimitTypes::DataType>{LimitTypes::vol});
    QCOMPARE(b.changed, QList<LimitTypes::DataType>{LimitTypes::vol});
    // 600 also reaches the 100 row, which comes second in the list, but a lower threshold does not
    // paint over a higher one, so row 0's colour stands.
    QCOMPARE(a.cell.back, QColor(0x12, 0x34, 0x56));
    QCOMPARE(b.cell.back, QColor(0xab, 0xcd, 0xef));
    // The 500 row alerts and a's 600 reaches it, but the windows retest with alerting off, so a
    // changed rule does not raise an alert for an old value.
    QVERIFY(!a.cell.alerted);
    QVERIFY(hub->alertLog.isEmpty());
}

// The list's snapshot is taken by the first test and kept; each way of changing the rules
// reaches the very next test of a value (150 at noon against a row 100 with a red back).
void tst_WindowLimits::nextTestSeesRuleChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("matched");
    QTest::addColumn<QString>("back");
    QTest::newRow("nothing") << "" << true << "#ff0000";
    QTest::newRow("threshold raised") << "value" << false << "transparent";
    QTest::newRow("row switched off") << "state" << false << "transparent";
    QTest::newRow("back edited") << "back" << true << "#00ff00";
    // The 120 blue row goes above the 100 red one and 150 reaches both. Red comes later but is
    // lower, so blue stays.
    QTest::newRow("row added above") << "add" << true << "#0000ff";
    QTest::newRow("row deleted") << "delete" << false << "transparent";
    QTest::newRow("rows swapped") << "move" << true << "#0000ff";
    QTest::newRow("list read from text") << "json" << true << "#ffff00";
    // The test runs at noon, an hour before the window opens.
    QTest::newRow("window from 13:00") << "time" << false << "transparent";
    QTest::newRow("sign filter switched on") << "sideFlag" << false << "transparent";
    // The row still matches; just the painting of back colours is off. This shows that matching
    // and colouring are decided separately.
    QTest::newRow("back colours switched off") << "backFlag" << true << "transparent";
}

void tst_WindowLimits::nextTestSeesRuleChange()
{
    QFETCH(QString, change);
    QFETCH(bool, matched);
    QFETCH(QString, back);
    LimitWin win(hub.get(), QStringLiteral("t5"));
    TnLimit set(QStringLiteral("Chart"), 100, 60, QStringLiteral("c"));
    LimitList *list = set.getLimitList(LimitTypes::vol, true);
    list->addRow();
    list->set(0, 100, LimitTypes::ValueRole);
    list->set(0, "#ff0000", LimitTypes::BackRole);
    // Negative values only; the list does not filter by sign until p_side is set.
    list->set(0, -1, LimitTypes::SideRole);
    const QDateTime noon(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
    // Each call starts from a new, reset cell with alerting off, so a difference between two calls
    // can come from the rules alone and not from what a cell remembers.
    const auto test = [&](bool *hit) {
        LimitCellState cell;
        LimitApplyG::reset(cell);
        win.checkLimitAlert(&set, 0, 150, 0, noon, NAN, &cell, LimitTypes::vol, false, false,
                            QString(), nullptr, 0, 0, false, 0, hit, false);
        return cell;
    };
    bool first = false;
    // Besides checking the start, this first call is the one that takes the snapshot. Without it
    // the change below would be made before there was anything to go out of date.
    QCOMPARE(test(&first).back, QColor(Qt::red));
    QVERIFY(first);

    const auto addBlue = [list] {
        list->addRow();
        list->set(0, 120, LimitTypes::ValueRole);
        list->set(0, "#0000ff", LimitTypes::BackRole);
    };
    if (change == "value") {
        list->set(0, 200, LimitTypes::ValueRole);
    } else if (change == "state") {
        list->set(0, false, LimitTypes::StateRole);
    } else if (change == "back") {
        list->set(0, "#00ff00", LimitTypes::BackRole);
    } else if (change == "add") {
        addBlue();
    } else if (change == "delete") {
        list->delRow(0);
    } else if (change == "move") {
        // 100 red above 120 blue: the higher row paints over.
        addBlue();
        list->moveRow(0, 1);
        QCOMPARE(list->items().at(0).value, 100);
    } else if (change == "json") {
        // A second list produces the text, so the read replaces the red row with a yellow one at
        // the same threshold. Yellow in the result shows that the rows came from the text.
        LimitList other(LimitTypes::vol);
        other.addRow();
        other.set(0, 100, LimitTypes::ValueRole);
        other.set(0, "#ffff00", LimitTypes::BackRole);
        QVERIFY(list->fromJson(other.toJson()));
    } else if (change == "time") {
        list->set(0, "13:00", LimitTypes::TimeFromRole);
    } else if (change == "sideFlag") {
        // A plain field is written here, with no setter that could mark the snapshot as old. The
        // next test must still notice it, so the list has to take its flags into account when it
        // decides whether the snapshot holds.
        list->p_side = true;
    } else if (change == "backFlag") {
        // Again a bare field write, so it has to be noticed without a signal or a setter call.
        list->p_colorBack = false;
    }
    bool hit = false;
    const LimitCellState cell = test(&hit);
    QCOMPARE(hit, matched);
    QCOMPARE(cell.isApply, matched);
    QCOMPARE(colourText(cell.back), back);
}

// Which rows colour a cell: rows in list order, a row paints over the rows before it only
// with a higher threshold, and each colour is the last painted one.
void tst_WindowLimits::rowOrderColours_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QStringList>("backs");
    QTest::addColumn<QStringList>("fonts");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("back");
    QTest::addColumn<QString>("font");
    QTest::addColumn<int>("drawSize");
    QTest::addColumn<int>("drawStyle");
    using I = QList<int>;
    const QString none = QStringLiteral("transparent");
    const QString red = QStringLiteral("#ff0000");
    const QString blue = QStringLiteral("#0000ff");
    const QString green = QStringLiteral("#00ff00");
    const QString yellow = QStringLiteral("#ffff00");
    // 600 reaches both. Blue at 500 is painted first, and red at 100 is lower than what has
    // painted, so it is passed over.
    QTest::newRow("higher row first keeps its colour")
            << I{500, 100} << QStringList{blue, red} << QStringList{none, none} << I{0, 0}
            << qint64(600) << blue << none << 0 << 0;
    QTest::newRow("higher row later paints over")
            << I{100, 500} << QStringList{red, blue} << QStringList{none, none} << I{0, 0}
            << qint64(600) << blue << none << 0 << 0;
    // Row 500 paints over row 100 but has no back of its own, so the red remains and its yellow
    // font is added: the two colours come from different rows.
    QTest::newRow("a colour the higher row lacks stays")
            << I{100, 500} << QStringList{red, none} << QStringList{none, yellow} << I{0, 0}
            << qint64(600) << red << yellow << 0 << 0;
    QTest::newRow("only rows reached colour")
            << I{100, 500} << QStringList{red, blue} << QStringList{yellow, green} << I{0, 0}
            << qint64(300) << red << yellow << 0 << 0;
    // The second row's threshold equals the first one's and is not higher, so it does not paint;
    // green stays.
    QTest::newRow("equal thresholds: the first colours")
            << I{300, 300} << QStringList{green, red} << QStringList{none, none} << I{0, 0}
            << qint64(300) << green << none << 0 << 0;
    // -300 counts as 300, reaches the 300 row exactly and is painted red, so a threshold is
    // reached by an equal value too.
    QTest::newRow("negative value by its magnitude")
            << I{100, 300} << QStringList{green, red} << QStringList{none, none} << I{0, 0}
            << qint64(-300) << red << none << 0 << 0;
    // The three rows paint in turn with sizes 3, 5 and 2. The largest, 5, is kept, and the style
    // comes with it: 1, the index of the middle row, though the last row painted after it.
    QTest::newRow("largest mark of the painting rows")
            << I{100, 200, 300} << QStringList{red, none, none} << QStringList{none, none, none}
            << I{3, 5, 2} << qint64(400) << red << none << 5 << 1;
    // Row 100 comes after row 300 and is lower, so it does not paint and its larger mark of 6 does
    // not count. Size 2 and style 0 come from the first row.
    QTest::newRow("mark of a row painted over is kept")
            << I{300, 100} << QStringList{red, green} << QStringList{none, none} << I{2, 6}
            << qint64(400) << red << none << 2 << 0;
    QTest::newRow("below every row")
            << I{100, 500} << QStringList{red, blue} << QStringList{none, none} << I{4, 4}
            << qint64(99) << none << none << 0 << 0;
}

void tst_WindowLimits::rowOrderColours()
{
    QFETCH(QList<int>, values);
    QFETCH(QStringList, backs);
    QFETCH(QStringList, fonts);
    QFETCH(QList<int>, sizes);
    QFETCH(qint64, value);
    QFETCH(QString, back);
    QFETCH(QString, font);
    QFETCH(int, drawSize);
    QFETCH(int, drawStyle);
    LimitWin win(hub.get(), QStringLiteral("t6"));
    TnLimit set(QStringLiteral("Chart"), 100, 60, QStringLiteral("o"));
    LimitList *list = set.getLimitList(LimitTypes::vol, true);
    list->p_visualSize = true;
    // addRow puts a row first: added from the last, the list reads in table order.
    for (int r = int(values.size()) - 1; r >= 0; --r) {
        list->addRow();
        list->set(0, values.at(r), LimitTypes::ValueRole);
        list->set(0, backs.at(r), LimitTypes::BackRole);
        list->set(0, fonts.at(r), LimitTypes::FontRole);
        list->set(0, sizes.at(r), LimitTypes::DrawSizeRole);
        // The row's own index serves as its style, so the drawStyle read back tells which row
        // supplied the mark.
        list->set(0, r, LimitTypes::DrawStyleRole);
    }
    const QDateTime noon(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
    LimitCellState cell;
    LimitApplyG::reset(cell);
    win.checkLimitAlert(&set, 0, value, 0, noon, NAN, &cell, LimitTypes::vol, false, false,
                        QString(), nullptr, 0, 0, false, 0, nullptr, false);
    QCOMPARE(colourText(cell.back), back);
    QCOMPARE(colourText(cell.font), font);
    QCOMPARE(cell.maxDrawSize, drawSize);
    QCOMPARE(cell.drawStyle, drawStyle);
    // A worker job's snapshot colours the same.
    LimitCellState copy;
    // The static form takes the rules and plain values, with no window, hub or alert log. Given
    // the same value and noon, it must end in the same cell as the window's call.
    LimitApplyG::reset(copy);
    TnBaseWin::applyLimitRules(list->rules(), 0, value, 0, QTime(12, 0), copy, false, false,
                               false, 0, 0, false);
    QCOMPARE(copy.back, cell.back);
    QCOMPARE(copy.font, cell.font);
    QCOMPARE(copy.maxDrawSize, cell.maxDrawSize);
    QCOMPARE(copy.drawStyle, cell.drawStyle);
    // So does a copy of the rows alone, without the facts worked out with them.
    LimitRules bare = list->rules();
    // The facts are a shortcut derived from the rows. With them cleared the rows have to be
    // scanned one by one, and comparing the two results guards against a shortcut that disagrees
    // with the rows.
    bare.facts.clear();
    LimitCellState scanned;
    LimitApplyG::reset(scanned);
    TnBaseWin::applyLimitRules(bare, 0, value, 0, QTime(12, 0), scanned, false, false, false, 0,
                               0, false);
    QCOMPARE(scanned.back, cell.back);
    QCOMPARE(scanned.font, cell.font);
    QCOMPARE(scanned.maxDrawSize, cell.maxDrawSize);
    QCOMPARE(scanned.drawStyle, cell.drawStyle);
}

// Rows 100 red and 300 blue, the filter or window on the 300 row: a value of 400 takes the
// 100 row's colour and alert where the filter turns the 300 row down, the 300 row's where it
// lets it through or where the list's switch is off. All on one snapshot of the list.
void tst_WindowLimits::filterTurnsOneRowDown_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("back");
    QTest::addColumn<QString>("alert");
    const QString red = QStringLiteral("#ff0000");
    const QString blue = QStringLiteral("#0000ff");
    const QStringList filters{"second value 50", "maximum only", "H/L up", "positive only",
                              "hidden trades", "13:00 to 23:59"};
    // Three rows for each of six filters, 18 in all. "Switch off" has passes false as well, so it
    // sends a value the filter would reject and expects the 300 row to apply anyway, because the
    // list ignores the setting.
    for (const QString &f : filters) {
        QTest::addRow("%s: turned down", qPrintable(f))
                << f << true << false << red << "Volume Above 100";
        QTest::addRow("%s: let through", qPrintable(f))
                << f << true << true << blue << "Volume Above 300";
        QTest::addRow("%s: switch off", qPrintable(f))
                << f << false << false << blue << "Volume Above 300";
    }
}

void tst_WindowLimits::filterTurnsOneRowDown()
{
    QFETCH(QString, filter);
    QFETCH(bool, switchOn);
    QFETCH(bool, passes);
    QFETCH(QString, back);
    QFETCH(QString, alert);
    LimitWin win(hub.get(), QStringLiteral("t7"));
    TnLimit set(QStringLiteral("Chart"), 100, 60, QStringLiteral("f"));
    LimitList *list = set.getLimitList(LimitTypes::vol, true);
    // 300 is added first and 100 then goes on top, so the list reads 100, 300 and the row that
    // gets the filter is at index 1. The check after the loop holds the test to that order.
    for (const auto &[value, colour] : {std::pair{300, "#0000ff"}, std::pair{100, "#ff0000"}}) {
        list->addRow();
        list->set(0, value, LimitTypes::ValueRole);
        list->set(0, colour, LimitTypes::BackRole);
        list->set(0, true, LimitTypes::AlertRole);
    }
    QCOMPARE(list->items().at(1).value, 300);
    // The first test takes the snapshot before the filter: it is renewed by the edit.
    const QDateTime noon(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
    // At this point no filter is set, so 400 takes the blue of the 300 row. Had the snapshot not
    // been renewed, the turned-down cases would still show blue.
    LimitCellState before;
    LimitApplyG::reset(before);
    win.checkLimitAlert(&set, 0, 400, 60, noon, NAN, &before, LimitTypes::vol, false, false,
                        QString(), nullptr, 1, 1, false, 0, nullptr, false);
    QCOMPARE(colourText(before.back), QStringLiteral("#0000ff"));

    // The starting values satisfy each of the filters: the branches change the one value their own
    // filter looks at, so nothing else can turn the 300 row down.
    qint64 value = 400;
    qint64 value2 = 60;
    bool isMax = true;
    int hlSide = 1;
    bool hidden = true;
    QTime time(14, 0);
    if (filter == "second value 50") {
        list->p_addVal = switchOn;
        list->set(1, 50, LimitTypes::AddValueRole);
        // 50 is let through and 49 is not, so the second value's threshold includes its own
        // number.
        value2 = passes ? 50 : 49;
    } else if (filter == "maximum only") {
        list->p_maxVal = switchOn;
        list->set(1, true, LimitTypes::MaxValRole);
        isMax = passes;
    } else if (filter == "H/L up") {
        list->p_barSide = switchOn;
        list->set(1, int(LimitTypes::BarSide::hlUp), LimitTypes::BarSideRole);
        hlSide = passes ? 1 : -1;
    } else if (filter == "positive only") {
        list->p_side = switchOn;
        list->set(1, 1, LimitTypes::SideRole);
        // -400 still reaches both thresholds by its magnitude. The 100 row has no sign setting and
        // applies, so red shows that just the 300 row was turned down.
        value = passes ? 400 : -400;
    } else if (filter == "hidden trades") {
        list->p_tradeType = switchOn;
        list->set(1, int(LimitTypes::TradeType::hide), LimitTypes::TradeTypeRole);
        hidden = passes;
    } else {
        list->p_time = switchOn;
        list->set(1, "13:00", LimitTypes::TimeFromRole);
        // The window takes in its first second, 13:00:00, and one second earlier is outside.
        time = passes ? QTime(13, 0) : QTime(12, 59, 59);
    }
    const LimitRules rules = list->rules();
    LimitCellState cell;
    LimitApplyG::reset(cell);
    // Receives the row to be announced. The caller builds the text from that row's value, so a
    // worker can find the alert while the logging is left to the caller.
    const LimitItem *alertRow = nullptr;
    QVERIFY(TnBaseWin::applyLimitRules(rules, 0, value, value2, time, cell, true, false, isMax,
                                       hlSide, 1, hidden, &alertRow));
    QCOMPARE(colourText(cell.back), back);
    QVERIFY(alertRow);
    QCOMPARE(QStringLiteral("Volume Above %1").arg(alertRow->value), alert);
    // The window's own snapshot agrees.
    LimitCellState own;
    LimitApplyG::reset(own);
    // The log's length before the call, so the comparison sees just what this pass adds.
    const int from = int(hub->alertLog.size());
    // The same inputs through the window, with alerting on. It has to choose the same colour as
    // the static form and log exactly one alert, for the same row.
    win.checkLimitAlert(&set, 0, value, value2, QDateTime(noon.date(), time, Qt::UTC), NAN, &own,
                        LimitTypes::vol, true, isMax, QString(), nullptr, hlSide, 1, false, 0,
                        nullptr, hidden);
    QCOMPARE(colourText(own.back), back);
    QCOMPARE(alertTexts(from), QStringList{alert});
}

void tst_WindowLimits::cellStoreKeys()
{
    LimitWin win(hub.get(), QStringLiteral("t3"));
    TnLimit set(QStringLiteral("Chart"), 100, 60, QStringLiteral("s"));
    LimitList *list = set.getLimitList(LimitTypes::delta, true);
    list->addRow();
    list->set(0, 100, LimitTypes::ValueRole);
    LimitCellStore store;
    // The store form takes a pointer to a key in place of a cell. The key belongs to the caller, 0
    // means that it has no cell yet, and the call writes a new key into it on the first match.
    const auto test = [&](quint64 &key, qint64 v) {
        win.checkLimitAlertState(&set, 0, v, 0, QDateTime(), NAN, &key, &store, LimitTypes::delta,
                                 true, false, QString(), nullptr, 0, 0, false, 0, nullptr, false);
    };
    quint64 none = 0;
    // 20 does not reach the 100 row. Values that match nothing get no key and no entry, so the
    // store holds no cells for them.
    test(none, 20);
    QCOMPARE(none, quint64(0));
    QVERIFY(store.cells.isEmpty());
    quint64 first = 0;
    quint64 second = 0;
    test(first, 150);
    test(second, -200);
    QCOMPARE(first, quint64(1));
    QCOMPARE(second, quint64(2));
    // The key is already 1, so the pass updates that cell instead of taking a new one.
    test(first, 300);
    QCOMPARE(first, quint64(1));
    QVERIFY(store.cells.value(1).isApply);
    // A key dropped by the window is not given out again.
    store.cells.remove(2);
    // Two keys were given out and the second was removed, leaving one cell. The next key is 3,
    // from the counter and not from the store's size, so an old key kept somewhere cannot come to
    // mean a different cell.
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
    // The rules are captured by value, so the jobs work on their own copy and share nothing with
    // the list. blockingMapped returns its results in the order of the input, so index 0 belongs
    // to 5, which is below the row of 10.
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

    // The warning is part of the expected behaviour: Qt Test also fails the test if an announced
    // message does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("off the GUI thread")));
    LimitCellState cell;
    // The set has no cash list. The call off the GUI thread must return before it looks one up,
    // which the check for a null list shows below.
    std::unique_ptr<QThread> job(QThread::create([&] {
        win.checkLimitAlert(&set, 0, 500, 0, QDateTime(), NAN, &cell, LimitTypes::cash, false,
                            false, QString(), nullptr, 0, 0, false, 0, nullptr, false);
    }));
    job->start();
    // The thread uses the locals by reference, so it has to finish before they are read or go out
    // of scope.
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
    // Declared after the view, so the window is destroyed first and the view is still there when
    // that happens.
    LimitWin win(hub.get(), QStringLiteral("t5"));
    win.qmlWin = qobject_cast<QQuickWindow *>(view.get());
    QVERIFY(win.qmlWin);
    win.initLimit(win.limitSets[0], QStringLiteral("Chart"), 100, 60, QStringLiteral("cluster"));

    // The set has no list for cash, so there is nothing to edit and the view's hook is not called;
    // the count stays at 0.
    win.showLimitDialog(win.limitSets[0], QStringLiteral("cash"), QStringLiteral("Cash limits"));
    QCOMPARE(view->property("limitCalls").toInt(), 0);
    win.showLimitDialog(win.limitSets[0], QStringLiteral("delta"), QStringLiteral("Delta limits"));
    QCOMPARE(view->property("limitCalls").toInt(), 1);
    QCOMPARE(view->property("limitType").toString(), QStringLiteral("delta"));
    QCOMPARE(view->property("limitCaption").toString(), QStringLiteral("Delta limits"));
    // The view is given the list itself and not a copy, so an edit in the dialog acts on the rules
    // that the windows share.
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
    // The counts are taken first, because the hub's store may already hold templates and the link
    // has earlier messages.
    const int before = sentTemplates();
    const int itemsBefore = store->items.size();

    // Two saves from the same rows. Each template must hold its own copy: the list is changed
    // afterwards, and Beta is later expected to load 222 although the list has moved on to 333.
    win.saveLimitTemplate(QStringLiteral("alpha"), QStringLiteral("delta"), &set);
    win.saveLimitTemplate(QStringLiteral("gamma"), QStringLiteral("delta"), &set);
    list->set(0, 222, LimitTypes::ValueRole);
    list->setPocAlertPips(7);
    win.saveLimitTemplate(QStringLiteral("Beta"), QStringLiteral("delta"), &set);
    list->set(0, 333, LimitTypes::ValueRole);
    // Saving under a known name replaces that template. Four saves give four messages but three
    // new items.
    win.saveLimitTemplate(QStringLiteral("alpha"), QStringLiteral("delta"), &set);
    QTRY_COMPARE(sentTemplates(), before + 4);
    QCOMPARE(store->items.size(), itemsBefore + 3);
    // In place: alpha keeps its position and takes the new rows.
    QCOMPARE(store->items.at(itemsBefore)->name, QStringLiteral("alpha"));
    QCOMPARE(store->items.at(itemsBefore)->list.items().first().value, 333);
    QCOMPARE(store->items.at(itemsBefore + 2)->name, QStringLiteral("Beta"));
    QStringList listed;
    // The model is ordered by name without regard to case, while the store keeps the order of
    // saving: alpha, gamma, Beta.
    for (const IdNameItem &it : win.limitTemplateModel()->rows)
        listed << it.name;
    QCOMPARE(listed, (QStringList{"alpha", "Beta", "gamma"}));

    // Loading replaces the list and announces it, without saving.
    QSignalSpy changed(&set, &TnLimit::onChanged);
    QSignalSpy pips(list, &LimitList::pocAlertPipsChanged);
    // Cells record the uuid of the list that coloured them, so a load must replace the contents
    // and leave the list's identity as it was.
    const QUuid own = list->uuid;
    win.loadLimitTemplate(QStringLiteral("Beta"), QStringLiteral("delta"), &set);
    QCOMPARE(list->items().first().value, 222);
    QCOMPARE(list->pocAlertPips(), 7);
    QCOMPARE(list->uuid, own);
    QCOMPARE(changed.count(), 1);
    // The pips were already 7 before the load. The one signal shows that a load announces them
    // even when the number stays the same.
    QCOMPARE(pips.count(), 1);

    // Names are exact; unknown ones change and send nothing.
    win.loadLimitTemplate(QStringLiteral("beta"), QStringLiteral("delta"), &set);
    win.deleteLimitTemplate(QStringLiteral("ALPHA"), QStringLiteral("delta"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(store->items.size(), itemsBefore + 3);

    win.deleteLimitTemplate(QStringLiteral("alpha"), QStringLiteral("delta"));
    QTRY_COMPARE(sentTemplates(), before + 5);
    // QTRY_COMPARE stops as soon as the count is reached. The short wait gives a surplus message
    // time to arrive, so a double send would be seen.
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
    // Goes back from the newest message and stops at the first template text, which is the state
    // after the last delete and not an earlier save.
    for (int i = link->messageCount() - 1; i >= 0 && text.isEmpty(); --i) {
        if (fieldValue(link->message(i), TnMessage::ocfName) == QLatin1String("globalLimitTemplate"))
            text = fieldValue(link->message(i), TnMessage::ocfText);
    }
    QVERIFY(TnBaseJSON::unpack(saved, text.toLatin1()));
    // Comparing the two JSON texts covers names, order, rows and settings in one check.
    QCOMPARE(saved.toJson(), store->toJson());
}

void tst_WindowLimits::templatesPerClassAndType()
{
    LimitWin chart(hub.get(), QStringLiteral("t7"));
    LimitWin sales(hub.get(), QStringLiteral("t8"), QStringLiteral("TimeSales"));
    TnLimit set(QStringLiteral("Chart"), 100, 60, QStringLiteral("c"));
    set.getLimitList(LimitTypes::maxTrade, true)->addRow();
    chart.saveLimitTemplate(QStringLiteral("mine"), QStringLiteral("maxTrade"), &set);
    // The store holds "mine" for the Chart class, so the model built for a TimeSales window has to
    // stay empty even for the same kind.
    sales.createLimitTemplateList(QStringLiteral("maxTrade"));
    QVERIFY(sales.limitTemplateModel()->rows.isEmpty());
    // The other half of the key: the Chart window has just saved a maxTrade template, and its vol
    // list shows the one vol template without it.
    chart.createLimitTemplateList(QStringLiteral("vol"));
    QCOMPARE(chart.limitTemplateModel()->rows.size(), 1);
    QCOMPARE(chart.limitTemplateModel()->rows.first().name, QStringLiteral("Big volume"));
    // Loading into another class's set finds nothing of that name.
    TnLimit other(QStringLiteral("TimeSales"), 100, 0, QString());
    sales.loadLimitTemplate(QStringLiteral("mine"), QStringLiteral("maxTrade"), &other);
    // A load that finds nothing must not create an empty list on the way.
    QVERIFY(!other.getLimitList(LimitTypes::maxTrade, false));
    // The store is shared by the whole run, so the template is removed again.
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
    // With independentMode on, the window gets a copy of the factory's set: the pointers differ
    // while the JSON is equal.
    win->initLimit(win->limitSets[0], QStringLiteral("Chart"), 5, 60, QString());
    // A QPointer turns null when its object is destroyed, which is how the test sees the copy's
    // end later without touching freed memory.
    QPointer<TnLimit> first = win->limitSets[0];
    QVERIFY(first && first != shared5);
    QCOMPARE(first->toJson(), shared5->toJson());
    // Gives the copy a second row while the shared set keeps one. If the next initLimit copied
    // again, the count would fall back to 1.
    first->getLimitList(LimitTypes::vol, false)->addRow();
    // Same keys: the private copy and its edits stay.
    win->initLimit(win->limitSets[0], QStringLiteral("Chart"), 5, 60, QString());
    QCOMPARE(win->limitSets[0], first.data());
    QCOMPARE(first->getLimitList(LimitTypes::vol, false)->rowCount(), 2);
    // Another instrument: a fresh copy of that instrument's set.
    win->initLimit(win->limitSets[0], QStringLiteral("Chart"), 6, 60, QString());
    // Null right after the call, so the window destroys the old copy at once and pointers to it
    // must not be kept across initLimit.
    QVERIFY(first.isNull());
    QPointer<TnLimit> second = win->limitSets[0];
    QVERIFY(second && second != shared6);
    QCOMPARE(second->idSymbol, 6);
    QCOMPARE(second->toJson(), shared6->toJson());
    // The copy goes with its window.
    win.reset();
    QVERIFY(second.isNull());
}

// ---- The limit rules dialog over a real view ----

namespace {

// Names the missing item in a warning, since the check that fails afterwards would not tell which
// name was wrong.
QObject *dlgItem(QQuickWindow *dlg, const char *name)
{
    QObject *found = findItem(dlg->contentItem(), QLatin1String(name));
    if (!found)
        qWarning() << "no item" << name;
    return found;
}

// Invokes the control's "clicked" directly, without a mouse event, so neither position nor focus
// plays a part. The result is false when the item is missing or has no such member, so wrapping
// the call in QVERIFY catches a renamed button.
bool click(QQuickWindow *dlg, const char *name)
{
    QObject *o = dlgItem(dlg, name);
    return o && QMetaObject::invokeMethod(o, "clicked");
}

QString cellText(QQuickWindow *dlg, int row, const char *cell)
{
    QQuickItem *r = findItem(dlg->contentItem(), QStringLiteral("limitRow%1").arg(row));
    QQuickItem *c = findItem(r, QLatin1String(cell));
    return c ? c->property("text").toString() : QStringLiteral("<none>");
}

// The text of the information dialog over the limit dialog, which it then closes.
QString takeInfo(QQuickWindow *dlg)
{
    // The dialog is looked for among the children of the limit dialog. When none is open the text
    // is empty, so a comparison with the expected message fails by itself.
    QQuickWindow *info = dlg->findChild<QQuickWindow *>(QStringLiteral("InfoDialog"));
    if (!info)
        return QString();
    QQuickItem *message = findItem(info->contentItem(), QStringLiteral("message"));
    const QString text = message ? message->property("text").toString() : QString();
    QMetaObject::invokeMethod(info, "closeClick");
    // Waits until the closed dialog has left the children. Otherwise the next lookup by the same
    // name could find the old one.
    if (!QTest::qWaitFor(
                [dlg] { return !dlg->findChild<QQuickWindow *>(QStringLiteral("InfoDialog")); }))
        return QStringLiteral("<information stayed open>");
    return text;
}

// Answers the open question; its text, or empty when none was open.
QString answerQuestion(QQuickWindow *dlg, bool yes)
{
    QQuickWindow *q = dlg->findChild<QQuickWindow *>(QStringLiteral("QuestionDialog"));
    if (!q)
        return QString();
    // Read before the answer is given, because the question goes away with it.
    const QString text = q->property("msgText").toString();
    // The same path for both answers: the flag decides, and the caller then checks whether the
    // rules or templates changed.
    QMetaObject::invokeMethod(q, "answer", Q_ARG(QVariant, yes));
    if (!QTest::qWaitFor(
                [dlg] { return !dlg->findChild<QQuickWindow *>(QStringLiteral("QuestionDialog")); }))
        return QStringLiteral("<question stayed open>");
    return text;
}

// Types into the input dialog and presses Enter; the field's starting text.
QString answerInput(QQuickWindow *dlg, const QString &text)
{
    QQuickWindow *in = dlg->findChild<QQuickWindow *>(QStringLiteral("InputDialog"));
    if (!in)
        return QStringLiteral("<no input dialog>");
    QQuickItem *field = findItem(in->contentItem(), QStringLiteral("inputField"));
    // What the field offered before typing. dialogTemplates uses it to check that Save proposes
    // the current template's name.
    const QString before = field->property("text").toString();
    field->setProperty("text", text);
    QMetaObject::invokeMethod(in, "enterClick", Q_ARG(QVariant, text));
    if (!QTest::qWaitFor(
                [dlg] { return !dlg->findChild<QQuickWindow *>(QStringLiteral("InputDialog")); }))
        return QStringLiteral("<input stayed open>");
    return before;
}

// The new rule goes to the top and pushes the others down. Adding 300, 200 and then 100 thus gives
// a list that reads 100, 200, 300.
void addRule(LimitList *list, int value, const char *back = "#ff0000")
{
    list->addRow();
    list->set(0, value, LimitTypes::ValueRole);
    list->set(0, back, LimitTypes::BackRole);
}

// Reads the window's model as it stands and does not rebuild it. After a change made past the
// window, createLimitTemplateList has to be called first.
QStringList templateNames(LimitWin &win)
{
    QStringList names;
    for (const IdNameItem &it : win.limitTemplateModel()->rows)
        names << it.name;
    return names;
}

} // namespace

bool tst_WindowLimits::openDialog(DialogHost &host, TnLimit *&set, const QString &type,
                                  const QString &caption)
{
    QQmlComponent component(engine.get(),
                            QUrl::fromLocalFile(QFINDTESTDATA("../data/limitdialoghost.qml")));
    host.view.reset(component.create());
    if (!host.view) {
        qWarning() << component.errorString();
        return false;
    }
    // The view must know its window, and the window its view, before showLimitDialog is called,
    // because that call goes through qmlWin.
    host.view->setProperty("winCtrl", QVariant::fromValue<QObject *>(&host.win));
    host.win.qmlWin = qobject_cast<QQuickWindow *>(host.view.get());
    host.win.showLimitDialog(set, type, caption);
    // Stays null when the window refuses to open the dialog, and the function then returns false.
    // The wait for exposure matters because sizes, positions and mouse clicks need a window that
    // is on the screen.
    host.dlg = host.view->findChild<QQuickWindow *>(QStringLiteral("LimitDialog"));
    return host.dlg && QTest::qWaitForWindowExposed(host.dlg);
}

// Rows: the flags set on the list, and the size in units the dialog opens with.
void tst_WindowLimits::dialogSize_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    const QStringList colours{"p_colorFont", "p_colorBack", "p_colorBorder"};
    const QStringList alerts{"p_alert", "p_alertLog", "p_alertFocus", "p_alertMsg",
                             "p_alertSend"};
    // 700 by 480 is the smallest size in the table; columns widen it and the extra rows make it
    // taller. The draw row adds 30 and the new POC row 70, so both together give 480 + 30 + 70 =
    // 580.
    QTest::newRow("three colours only") << colours << 700 << 480;
    QTest::newRow("all four alert flags") << (colours + alerts) << 940 << 480;
    QTest::newRow("every column") << (colours + alerts
                                      + QStringList{"p_maxVal", "p_barSide", "p_addVal",
                                                    "p_side", "p_time"})
                                  << 1070 << 480;
    QTest::newRow("new POC without alert") << QStringList{"p_alertNewPOC"} << 700 << 550;
    QTest::newRow("draw row") << (colours + QStringList{"p_visualSize"}) << 700 << 510;
    QTest::newRow("draw row and new POC")
            << (colours + QStringList{"p_visualSize", "p_alertNewPOC"}) << 700 << 580;
}

void tst_WindowLimits::dialogSize()
{
    QFETCH(QStringList, flags);
    QFETCH(int, width);
    QFETCH(int, height);

    LimitWin win(hub.get(), QStringLiteral("d1"), QStringLiteral("AllPrices"));
    TnLimit set(QStringLiteral("AllPrices"), 100, 0, QString());
    LimitList *list = set.getLimitList(LimitTypes::vol, true);
    // A new list has some switches on already. Clearing them first makes the flags of the data row
    // the complete set, so the expected size depends on nothing else.
    for (bool *flag : {&list->p_colorFont, &list->p_colorBack, &list->p_colorBorder,
                       &list->p_time, &list->p_side, &list->p_maxVal, &list->p_barSide,
                       &list->p_tradeType, &list->p_visualSize, &list->p_addVal, &list->p_alert,
                       &list->p_alertLog, &list->p_alertSend, &list->p_alertFocus,
                       &list->p_alertMsg, &list->p_alertNewPOC})
        *flag = false;
    // Turns a name from the data row into a write to the matching field. A flag not named stays
    // false from the loop above.
    const auto set1 = [&](const char *name, bool *flag) {
        if (flags.contains(QLatin1String(name)))
            *flag = true;
    };
    set1("p_colorFont", &list->p_colorFont);
    set1("p_colorBack", &list->p_colorBack);
    set1("p_colorBorder", &list->p_colorBorder);
    set1("p_time", &list->p_time);
    set1("p_side", &list->p_side);
    set1("p_maxVal", &list->p_maxVal);
    set1("p_barSide", &list->p_barSide);
    set1("p_visualSize", &list->p_visualSize);
    set1("p_addVal", &list->p_addVal);
    set1("p_alert", &list->p_alert);
    set1("p_alertLog", &list->p_alertLog);
    set1("p_alertFocus", &list->p_alertFocus);
    set1("p_alertMsg", &list->p_alertMsg);
    set1("p_alertSend", &list->p_alertSend);
    set1("p_alertNewPOC", &list->p_alertNewPOC);

    DialogHost host(win);
    // openDialog takes a reference to a pointer, as limitSets[0] is, so a set on the stack needs a
    // pointer variable of its own.
    TnLimit *slot = &set;
    QVERIFY(openDialog(host, slot, QStringLiteral("vol")));
    const qreal sf = host.dlg->property("scale_factor").toReal();
    // Computed the way the dialog does it, in units times the scale factor and cut to whole
    // pixels, so the test also holds on a scaled display.
    QCOMPARE(host.dlg->width(), int(width * sf));
    QCOMPARE(host.dlg->height(), int(height * sf));
    // The minimum width and the maximum height equal the size itself, so the user cannot stretch
    // the dialog that way.
    QCOMPARE(host.dlg->minimumWidth(), host.dlg->width());
    QCOMPARE(host.dlg->maximumHeight(), host.dlg->height());
    QCOMPARE(host.dlg->property("title").toString(), QStringLiteral("volume limit"));
    QCOMPARE(host.dlg->modality(), Qt::WindowModal);
    // Each extra row must show exactly when its flag is on; a row left visible by mistake would
    // not fit in the height checked above.
    QCOMPARE(dlgItem(host.dlg, "rectAlertPOC")->property("visible").toBool(),
             flags.contains(QLatin1String("p_alertNewPOC")));
    QCOMPARE(dlgItem(host.dlg, "alertRow")->property("visible").toBool(),
             flags.contains(QLatin1String("p_alert")));
    QCOMPARE(dlgItem(host.dlg, "drawRow")->property("visible").toBool(),
             flags.contains(QLatin1String("p_visualSize")));
    // Close at the right, and closing hides the dialog.
    QQuickItem *close = qobject_cast<QQuickItem *>(dlgItem(host.dlg, "btnCloseBottom"));
    QQuickItem *content = qobject_cast<QQuickItem *>(dlgItem(host.dlg, "itemContent"));
    QCOMPARE(close->x() + close->width(), content->width() - 1);
    QVERIFY(click(host.dlg, "btnCloseBottom"));
    QVERIFY(!host.dlg->isVisible());
}

// A see-through colour reads whole in each of the editor's colour boxes.
void tst_WindowLimits::dialogColourWordWhole_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("font") << QStringLiteral("colorFont");
    QTest::newRow("background") << QStringLiteral("colorBackground");
    QTest::newRow("border") << QStringLiteral("colorBorder");
}

void tst_WindowLimits::dialogColourWordWhole()
{
    QFETCH(QString, box);
    LimitWin win(hub.get(), QStringLiteral("d5"), QStringLiteral("TimeSales"));
    TnLimit set(QStringLiteral("TimeSales"), 100, 0, QString());
    LimitList *list = set.getLimitList(LimitTypes::vol, true);
    list->p_colorFont = true;
    list->p_colorBack = true;
    list->p_colorBorder = true;

    DialogHost host(win);
    TnLimit *slot = &set;
    QVERIFY(openDialog(host, slot, QStringLiteral("vol")));
    QQuickItem *selector = findItem(host.dlg->contentItem(), box);
    QVERIFY(selector);
    // Set on the colour box directly, as if the user had picked a see-through colour; the word
    // should then appear inside the box.
    selector->setProperty("color", QColor(Qt::transparent));
    QQuickItem *word = findItem(selector, QStringLiteral("transparentWord"));
    QVERIFY(word);
    QVERIFY(word->isVisible());
    QCOMPARE(word->property("text").toString(), QStringLiteral("transparent"));
    QVERIFY(!word->property("truncated").toBool());
    // truncated tells of cut text, and the implicit width shows how much room the word would like.
    // A failure prints both widths.
    QVERIFY2(word->implicitWidth() <= word->width(),
             qPrintable(QStringLiteral("%1 px in %2 px").arg(word->implicitWidth()).arg(word->width())));
    QVERIFY(word->width() < selector->width());
}

// What the table shows of a rule, column by column, under the list's flags.
void tst_WindowLimits::dialogCells()
{
    LimitWin win(hub.get(), QStringLiteral("d2"), QStringLiteral("TimeSales"));
    TnLimit set(QStringLiteral("TimeSales"), 100, 0, QString());
    LimitList *list = set.getLimitList(LimitTypes::vol, true);
    list->p_side = true;
    list->p_visualSize = true;
    list->p_colorBorder = true;
    // 25 is added first and 10 then goes on top, so in the table row 0 is the 10 and row 1 is the
    // 25. The set(0, ...) calls in between act on the rule just added.
    addRule(list, 25);
    // 5 is neither 1 nor -1; the table is expected to show it as "sell", just like the -1 of the
    // other rule.
    list->set(0, 5, LimitTypes::SideRole);
    list->set(0, 2, LimitTypes::DrawStyleRole);
    list->set(0, "transparent", LimitTypes::FontRole);
    list->set(0, "22:00", LimitTypes::TimeFromRole);
    list->set(0, "02:00", LimitTypes::TimeToRole);
    addRule(list, 10, "#00ff00");
    list->set(0, -1, LimitTypes::SideRole);
    list->set(0, false, LimitTypes::StateRole);
    list->set(0, true, LimitTypes::AlertRepeatRole);

    DialogHost host(win);
    TnLimit *slot = &set;
    QVERIFY(openDialog(host, slot, QStringLiteral("vol")));
    QQuickWindow *dlg = host.dlg;
    // The dialog opens with no rule selected, so the editor has nothing to overwrite until the
    // user picks one.
    QCOMPARE(dlgItem(dlg, "list")->property("currentIndex").toInt(), -1);
    QCOMPARE(cellText(dlg, 0, "valueCell"), QStringLiteral("10"));
    QCOMPARE(cellText(dlg, 0, "stateCell"), QStringLiteral("Off"));
    QCOMPARE(cellText(dlg, 0, "sideCell"), QStringLiteral("sell"));
    // This rule was given no times, so the cell shows a dash where the other rule shows its
    // window.
    QCOMPARE(cellText(dlg, 0, "timeCell"), QStringLiteral("-"));
    QCOMPARE(cellText(dlg, 0, "styleCell"), QStringLiteral("s"));
    QCOMPARE(cellText(dlg, 1, "sideCell"), QStringLiteral("sell"));
    QCOMPARE(cellText(dlg, 1, "styleCell"), QStringLiteral("t"));
    QCOMPARE(cellText(dlg, 1, "timeCell"), QStringLiteral("22:00 02:00"));
    QCOMPARE(cellText(dlg, 1, "alertCell"), QStringLiteral("Off"));
    QQuickItem *row1 = findItem(dlg->contentItem(), QStringLiteral("limitRow1"));
    QQuickItem *font = findItem(row1, QStringLiteral("fontCell"));
    QVERIFY(findItem(font, QStringLiteral("transparentWord"))->isVisible());
    QQuickItem *back = findItem(row1, QStringLiteral("backCell"));
    QVERIFY(!findItem(back, QStringLiteral("transparentWord"))->isVisible());
    // Columns of flags that are off are not there.
    QVERIFY(!findItem(row1, QStringLiteral("maxCell"))->isVisible());
    QVERIFY(!findItem(row1, QStringLiteral("barSideCell"))->isVisible());
    QVERIFY(findItem(row1, QStringLiteral("borderCell"))->isVisible());
    // A click on a rule selects it and loads the editor; a side of -1 is "sell".
    QQuickItem *row0 = findItem(dlg->contentItem(), QStringLiteral("limitRow0"));
    // A real mouse event, unlike click(): the middle of the row is mapped to scene coordinates, so
    // the test also covers the row's own mouse handling.
    QTest::mouseClick(dlg, Qt::LeftButton, Qt::NoModifier,
                      row0->mapToScene(QPointF(row0->width() / 2, row0->height() / 2)).toPoint());
    QCOMPARE(dlgItem(dlg, "list")->property("currentIndex").toInt(), 0);
    QCOMPARE(dlgItem(dlg, "cbSide")->property("currentText").toString(), QStringLiteral("sell"));
    QCOMPARE(dlgItem(dlg, "sbVal")->property("value").toInt(), 10);
    QCOMPARE(dlgItem(dlg, "beState")->property("isEnabled").toBool(), false);
    QCOMPARE(dlgItem(dlg, "alertRepeat")->property("isEnabled").toBool(), true);
    // Changing the index without a click must load the editor just the same.
    dlgItem(dlg, "list")->setProperty("currentIndex", 1);
    QCOMPARE(dlgItem(dlg, "timeFrom")->property("text").toString(), QStringLiteral("22:00"));
    QCOMPARE(dlgItem(dlg, "timeTo")->property("text").toString(), QStringLiteral("02:00"));
    QCOMPARE(dlgItem(dlg, "cbDrawStyle")->property("currentText").toString(),
             QStringLiteral("triangle"));
}

// Up, Down and Delete on the window's own list: each change recolours the window once, and
// the set is saved with the new order.
void tst_WindowLimits::dialogMoveAndDelete()
{
    LimitWin win(hub.get(), QStringLiteral("d3"), QStringLiteral("TimeSales"));
    // Instrument 301 is used by no other test here, so the shared set from the factory does not
    // bring rules along from one.
    win.initLimit(win.limitSets[0], QStringLiteral("TimeSales"), 301, 0, QString());
    LimitList *list = win.limitSets[0]->getLimitList(LimitTypes::vol, true);
    addRule(list, 300, "#0000ff");
    addRule(list, 200, "#00ff00");
    addRule(list, 100, "#ff0000");
    // 250 reaches the rules of 100 and 200 but not 300, so green, the colour of the 200 rule, is
    // the one to expect.
    win.cellValue = 250;
    list->emitChanged();
    // Among the matching rules the higher threshold paints.
    QCOMPARE(win.cell.back, QColor(Qt::green));

    DialogHost host(win);
    QVERIFY(openDialog(host, win.limitSets[0], QStringLiteral("vol")));
    QQuickWindow *dlg = host.dlg;
    QObject *view = dlgItem(dlg, "list");
    view->setProperty("currentIndex", 0);
    win.changed.clear();
    // Lowered by hand so that a raised flag after the button can come from the move alone. The
    // flag marks the shared sets as in need of saving.
    hub->limitFactory->changed = false;
    QVERIFY(click(dlg, "btnDown"));
    QCOMPARE(list->items().at(1).value, 100);
    QCOMPARE(list->items().at(0).value, 200);
    // The selection moves along with the rule, so a second press of Down would carry on with the
    // same rule, and the editor still shows 100.
    QCOMPARE(view->property("currentIndex").toInt(), 1);
    QCOMPARE(dlgItem(dlg, "sbVal")->property("value").toInt(), 100);
    QCOMPARE(win.changed.size(), 1);
    QVERIFY(hub->limitFactory->changed);
    QCOMPARE(cellText(dlg, 1, "valueCell"), QStringLiteral("100"));
    // Up back to the top, then Up at the top does nothing.
    QVERIFY(click(dlg, "btnUp"));
    QCOMPARE(view->property("currentIndex").toInt(), 0);
    QVERIFY(click(dlg, "btnUp"));
    QCOMPARE(view->property("currentIndex").toInt(), 0);
    QCOMPARE(list->items().at(0).value, 100);
    // Two calls for three presses: Down and the first Up moved something, the Up at the top did
    // not announce a change.
    QCOMPARE(win.changed.size(), 2);
    // Down at the bottom does nothing either.
    view->setProperty("currentIndex", 2);
    QVERIFY(click(dlg, "btnDown"));
    QCOMPARE(list->items().at(2).value, 300);
    QCOMPARE(win.changed.size(), 2);

    // Delete asks; "no" keeps the rule, "yes" removes it and leaves no selection.
    view->setProperty("currentIndex", 1);
    // The order is 100, 200, 300 again, so index 1 is the 200 rule.
    QVERIFY(click(dlg, "bDelete"));
    QCOMPARE(answerQuestion(dlg, false),
             QStringLiteral("Are you sure you want to delete current row?"));
    QCOMPARE(list->rowCount(), 3);
    QVERIFY(click(dlg, "bDelete"));
    QVERIFY(!answerQuestion(dlg, true).isEmpty());
    QCOMPARE(list->rowCount(), 2);
    QCOMPARE(list->items().at(1).value, 300);
    QCOMPARE(view->property("currentIndex").toInt(), -1);
    // The selection is gone, but the editor keeps the deleted rule's 200, so its values can be
    // used for a new rule.
    QCOMPARE(dlgItem(dlg, "sbVal")->property("value").toInt(), 200);
    QCOMPARE(win.changed.size(), 3);
    // With the 200 rule gone, 250 reaches the 100 rule alone and the cell turns red, without a
    // call from the test.
    QCOMPARE(win.cell.back, QColor(Qt::red));
    // Nothing selected: Delete asks nothing.
    QVERIFY(click(dlg, "bDelete"));
    QVERIFY(!dlg->findChild<QQuickWindow *>(QStringLiteral("QuestionDialog")));
}

void tst_WindowLimits::dialogNewAndEdit()
{
    LimitWin win(hub.get(), QStringLiteral("d4"), QStringLiteral("TimeSales"));
    win.initLimit(win.limitSets[0], QStringLiteral("TimeSales"), 302, 0, QString());
    LimitList *list = win.limitSets[0]->getLimitList(LimitTypes::vol, true);
    list->p_colorBorder = false;
    list->p_side = false;
    // Chosen to reach the rule of 10 that is added below, so the window's cell shows whether the
    // new rule took effect.
    win.cellValue = 12;

    DialogHost host(win);
    QVERIFY(openDialog(host, win.limitSets[0], QStringLiteral("vol")));
    QQuickWindow *dlg = host.dlg;
    QObject *view = dlgItem(dlg, "list");
    QObject *value = dlgItem(dlg, "sbVal");

    // Value 0 is refused, and the value field gets the focus.
    QVERIFY(click(dlg, "bNew"));
    QCOMPARE(takeInfo(dlg), QStringLiteral("Value is not set"));
    QCOMPARE(list->rowCount(), 0);
    QVERIFY(findItem(qobject_cast<QQuickItem *>(value), QStringLiteral("spinInput"))->hasFocus());

    // A rule of 10 in red colours the window's cell at once.
    value->setProperty("value", 10);
    dlgItem(dlg, "colorBackground")->setProperty("color", QColor(Qt::red));
    // The box is hidden because p_side is off. Giving it a value on purpose proves that New leaves
    // hidden fields out: the rule's side is expected to be 0.
    dlgItem(dlg, "cbSide")->setProperty("currentId", -1);
    QVERIFY(click(dlg, "bNew"));
    QCOMPARE(list->rowCount(), 1);
    QCOMPARE(list->items().at(0).value, 10);
    QCOMPARE(list->items().at(0).back, QColor(Qt::red));
    // The side box is hidden: the rule keeps the list's default.
    QCOMPARE(list->items().at(0).side, 0);
    QCOMPARE(view->property("currentIndex").toInt(), 0);
    QCOMPARE(win.cell.back, QColor(Qt::red));
    QCOMPARE(cellText(dlg, 0, "valueCell"), QStringLiteral("10"));

    // The save tick sends the set with the new rule.
    const QUuid ruleId = list->items().at(0).uuid;
    QVERIFY(hub->limitFactory->changed);
    hub->saveUserData(false);
    const PeerLink *link = peer->lastLink();
    QString text;
    // The save arrives at the peer later, so the search is repeated until it succeeds. It goes
    // from the newest message back and keeps the text in the outer variable for the parsing below.
    QTRY_VERIFY([&] {
        for (int i = link->messageCount() - 1; i >= 0; --i) {
            const TnMessage &m = link->message(i);
            if (m.type() == TnMessage::ocaSaveUserSelfParam
                && fieldValue(m, TnMessage::ocfName) == QLatin1String("globalLimit")) {
                text = fieldValue(m, TnMessage::ocfText);
                return true;
            }
        }
        return false;
    }());
    TnLimitFactory saved;
    QVERIFY(TnBaseJSON::unpack(saved, text.toLatin1()));
    // The last argument is false, so a set missing from the saved text gives null instead of being
    // created, and the test would notice.
    TnLimit *savedSet = saved.getLimit(QStringLiteral("TimeSales"), 302, 0, QString(), false);
    QVERIFY(savedSet);
    QVERIFY(savedSet->getLimitList(LimitTypes::vol, false));
    // The uuid goes out with the rule, so a rule read back can be recognised as the same one.
    QCOMPARE(savedSet->getLimitList(LimitTypes::vol, false)->items().at(0).uuid, ruleId);

    // Edit writes the shown fields of the selected rule, then tells the window once.
    QSignalSpy fields(list, &QAbstractItemModel::dataChanged);
    QSignalSpy changed(list, &LimitList::onChanged);
    value->setProperty("value", 20);
    dlgItem(dlg, "colorBackground")->setProperty("color", QColor(Qt::green));
    win.cellValue = 25;
    QVERIFY(dlgItem(dlg, "bEdit") && QMetaObject::invokeMethod(dlgItem(dlg, "bEdit"), "clicked"));
    QCOMPARE(list->rowCount(), 1);
    QCOMPARE(list->items().at(0).value, 20);
    QCOMPARE(changed.count(), 1);
    QList<int> roles;
    // The third argument of dataChanged is the list of changed roles. They are collected over all
    // calls, because the edit may write each field on its own.
    for (const QList<QVariant> &args : std::as_const(fields))
        roles << args.at(2).value<QList<int>>();
    QVERIFY(roles.contains(LimitTypes::ValueRole));
    QVERIFY(roles.contains(LimitTypes::AlertLogRole));
    // Fields whose controls are hidden must not be written, or Edit would overwrite values that
    // the user cannot see.
    QVERIFY(!roles.contains(LimitTypes::SideRole));
    QVERIFY(!roles.contains(LimitTypes::BorderRole));
    QVERIFY(!roles.contains(LimitTypes::DrawSizeRole));
    QVERIFY(!roles.contains(LimitTypes::AddValueRole));
    QCOMPARE(win.cell.back, QColor(Qt::green));

    // New copies the editor to the top; at 100 rules it refuses.
    for (int i = list->rowCount(); i < 99; ++i)
        addRule(list, 1000 + i);
    QCOMPARE(list->rowCount(), 99);
    // A selection in the middle shows that New does not insert beside the selected rule: the new
    // one is at index 0 and becomes the selection.
    view->setProperty("currentIndex", 50);
    value->setProperty("value", 7);
    QVERIFY(click(dlg, "bNew"));
    QCOMPARE(list->rowCount(), 100);
    QCOMPARE(list->items().at(0).value, 7);
    QCOMPARE(view->property("currentIndex").toInt(), 0);
    QVERIFY(click(dlg, "bNew"));
    QCOMPARE(takeInfo(dlg), QStringLiteral("Limit 100 rows"));
    QCOMPARE(list->rowCount(), 100);
    // Closing keeps every change.
    QVERIFY(click(dlg, "btnCloseBottom"));
    QCOMPARE(list->rowCount(), 100);
    // The set belongs to the hub's factory and outlives the window, so the list is emptied by
    // hand. Index 0 is right each time, because the rest move up.
    for (int i = 0; i < 100; ++i)
        list->delRow(0);
}

// The keys in a dialog that is really the active window: after a click on a rule the list
// has the focus and the arrow keys move the selection, loading each rule into the editor;
// Ctrl+Q writes the editor into the selected rule as Edit does.
void tst_WindowLimits::dialogKeysInActiveWindow()
{
    LimitWin win(hub.get(), QStringLiteral("d5"), QStringLiteral("TimeSales"));
    win.initLimit(win.limitSets[0], QStringLiteral("TimeSales"), 303, 0, QString());
    LimitList *list = win.limitSets[0]->getLimitList(LimitTypes::vol, true);
    addRule(list, 300, "#0000ff");
    addRule(list, 200, "#00ff00");
    addRule(list, 100, "#ff0000");

    DialogHost host(win);
    QVERIFY(openDialog(host, win.limitSets[0], QStringLiteral("vol")));
    QQuickWindow *dlg = host.dlg;
    // Key events and active focus need a window that is really active, and being exposed is not
    // enough for that. The wait also keeps the first key press from coming too early.
    dlg->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(dlg));
    QCOMPARE(QGuiApplication::focusWindow(), dlg);
    QObject *view = dlgItem(dlg, "list");
    QObject *value = dlgItem(dlg, "sbVal");

    // Nothing selected: Ctrl+Q changes no rule.
    value->setProperty("value", 55);
    // The editor holds 55 but no rule is selected, so the values of the three rules must stay as
    // they are.
    QTest::keyClick(dlg, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(list->items().at(0).value, 100);
    QCOMPARE(list->items().at(1).value, 200);
    QCOMPARE(list->items().at(2).value, 300);

    QQuickItem *row0 = findItem(dlg->contentItem(), QStringLiteral("limitRow0"));
    QVERIFY(row0);
    QTest::mouseClick(dlg, Qt::LeftButton, Qt::NoModifier,
                      row0->mapToScene(QPointF(row0->width() / 2, row0->height() / 2)).toPoint());
    QCOMPARE(view->property("currentIndex").toInt(), 0);
    // The focus has to be on the list after the click, or the arrow keys would go to another
    // control, such as the value field.
    QVERIFY(qobject_cast<QQuickItem *>(view)->hasActiveFocus());
    QCOMPARE(value->property("value").toInt(), 100);

    QTest::keyClick(dlg, Qt::Key_Down);
    QCOMPARE(view->property("currentIndex").toInt(), 1);
    QCOMPARE(value->property("value").toInt(), 200);
    QCOMPARE(dlgItem(dlg, "colorBackground")->property("color").value<QColor>(), QColor(Qt::green));
    QTest::keyClick(dlg, Qt::Key_Down);
    QCOMPARE(view->property("currentIndex").toInt(), 2);
    QCOMPARE(value->property("value").toInt(), 300);
    // Down at the last rule stays there; Up goes back.
    QTest::keyClick(dlg, Qt::Key_Down);
    QCOMPARE(view->property("currentIndex").toInt(), 2);
    QTest::keyClick(dlg, Qt::Key_Up);
    QCOMPARE(view->property("currentIndex").toInt(), 1);
    QCOMPARE(value->property("value").toInt(), 200);
    // The arrows only select: the rules keep their order and values.
    QCOMPARE(list->items().at(0).value, 100);
    QCOMPARE(list->items().at(1).value, 200);
    QCOMPARE(list->items().at(2).value, 300);

    // Ctrl+Q writes the editor into the selected rule and recolours the window's cell.
    QSignalSpy changed(list, &LimitList::onChanged);
    value->setProperty("value", 250);
    dlgItem(dlg, "colorBackground")->setProperty("color", QColor(Qt::yellow));
    // 260 reaches 100 and the edited 250 but not 300, so yellow appears only if the window
    // retested with the new rule.
    win.cellValue = 260;
    QTest::keyClick(dlg, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(list->rowCount(), 3);
    QCOMPARE(list->items().at(1).value, 250);
    QCOMPARE(list->items().at(1).back, QColor(Qt::yellow));
    QCOMPARE(cellText(dlg, 1, "valueCell"), QStringLiteral("250"));
    QCOMPARE(win.cell.back, QColor(Qt::yellow));
    QCOMPARE(view->property("currentIndex").toInt(), 1);

    // With the value at 0 Ctrl+Q refuses, as Edit does.
    value->setProperty("value", 0);
    QTest::keyClick(dlg, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(takeInfo(dlg), QStringLiteral("Value is not set"));
    QCOMPARE(list->items().at(1).value, 250);
    QCOMPARE(changed.count(), 1);
}

// Rows: the value kind, and the value field's start and range and the draw size.
void tst_WindowLimits::dialogValueRanges()
{
    // The range depends on the kind: a percentage ends at 100, and the imbalance kind starts at
    // 150 and allows no less than 100. Just the maxTrade case starts with a draw size other than
    // 0.
    const struct
    {
        const char *type;
        int value, from, to, drawSize;
    } cases[] = {{"vol", 0, 0, 2000000000, 0},
                 {"deltaPers", 0, 0, 100, 0},
                 {"imbalanceBuySell", 150, 100, 10000, 0},
                 {"maxTrade", 0, 0, 2000000000, 10}};
    LimitWin win(hub.get(), QStringLiteral("d5"), QStringLiteral("Chart"));
    for (const auto &c : cases) {
        TnLimit set(QStringLiteral("Chart"), 100, 60, QString());
        LimitList *list = set.getLimitList(LimitList::StrToDataType(QLatin1String(c.type)), true);
        list->p_visualSize = true;
        // Declared inside the loop and after the set, so the dialog is gone before its set is, and
        // the next round opens a new one.
        DialogHost host(win);
        TnLimit *slot = &set;
        QVERIFY(openDialog(host, slot, QLatin1String(c.type)));
        QObject *value = dlgItem(host.dlg, "sbVal");
        QCOMPARE(value->property("value").toInt(), c.value);
        QCOMPARE(value->property("from").toInt(), c.from);
        QCOMPARE(value->property("to").toInt(), c.to);
        QCOMPARE(dlgItem(host.dlg, "sbDrawSize")->property("value").toInt(), c.drawSize);
        QCOMPARE(dlgItem(host.dlg, "sbDrawSize")->property("to").toInt(), 90);
    }
}

void tst_WindowLimits::dialogTemplates()
{
    LimitWin win(hub.get(), QStringLiteral("d6"), QStringLiteral("TimeSales"));
    // A second window of the same class, used to show that a template belongs to the class and
    // kind and not to the window that saved it.
    LimitWin other(hub.get(), QStringLiteral("d7"), QStringLiteral("TimeSales"));
    win.initLimit(win.limitSets[0], QStringLiteral("TimeSales"), 303, 0, QString());
    // Another list than the one dialogKeysInActiveWindow fills: the class and the instrument are
    // the same, but the kind is trades, so its three rules are not in this list.
    LimitList *list = win.limitSets[0]->getLimitList(LimitTypes::trades, true);
    list->p_alertNewPOC = true;
    TnLimitTemplate *store = hub->limitTemplates;
    const int itemsBefore = store->items.size();

    DialogHost host(win);
    QVERIFY(openDialog(host, win.limitSets[0], QStringLiteral("trades")));
    QQuickWindow *dlg = host.dlg;
    QObject *combo = dlgItem(dlg, "cbTemplate");
    // No rule: Save does nothing.
    QVERIFY(click(dlg, "btnSaveTemplate"));
    QVERIFY(!dlg->findChild<QQuickWindow *>(QStringLiteral("InputDialog")));

    addRule(list, 40);
    list->setPocAlertPips(3);
    const int sent = sentTemplates();
    QVERIFY(click(dlg, "btnSaveTemplate"));
    // The spaces around the name are cut off before saving. The field starts empty because no
    // template is selected yet.
    QCOMPARE(answerInput(dlg, QStringLiteral("  Alpha ")), QString());
    QCOMPARE(templateNames(win), QStringList{"Alpha"});
    QCOMPARE(combo->property("currentText").toString(), QStringLiteral("Alpha"));
    QTRY_COMPARE(sentTemplates(), sent + 1);
    // The same name again replaces it without a question; another case is a second one.
    list->set(0, 41, LimitTypes::ValueRole);
    QVERIFY(click(dlg, "btnSaveTemplate"));
    // The field now offers the current template's name, so pressing Enter right away saves over
    // the template in use.
    QCOMPARE(answerInput(dlg, QStringLiteral("Alpha")), QStringLiteral("Alpha"));
    QVERIFY(!dlg->findChild<QQuickWindow *>(QStringLiteral("QuestionDialog")));
    QVERIFY(click(dlg, "btnSaveTemplate"));
    answerInput(dlg, QStringLiteral("alpha"));
    QCOMPARE(templateNames(win), (QStringList{"Alpha", "alpha"}));
    QCOMPARE(store->items.size(), itemsBefore + 2);
    QCOMPARE(combo->property("currentText").toString(), QStringLiteral("alpha"));
    // Every window of the class lists it for that kind, not for another kind.
    other.createLimitTemplateList(QStringLiteral("trades"));
    QCOMPARE(templateNames(other), (QStringList{"Alpha", "alpha"}));
    other.createLimitTemplateList(QStringLiteral("vol"));
    QVERIFY(!templateNames(other).contains(QStringLiteral("Alpha")));

    // Load asks, clears the rule selection, and on yes replaces rules and POC settings.
    addRule(list, 99);
    list->setPocAlertPips(9);
    list->setPocAlertSend(true);
    dlgItem(dlg, "list")->setProperty("currentIndex", 0);
    // "alpha" is current after the last save, so the combo is switched to the other spelling
    // first.
    QMetaObject::invokeMethod(combo, "setValStr", Q_ARG(QVariant, QStringLiteral("Alpha")));
    QVERIFY(click(dlg, "btnLoadTemplate"));
    QCOMPARE(dlgItem(dlg, "list")->property("currentIndex").toInt(), -1);
    QCOMPARE(answerQuestion(dlg, true),
             QStringLiteral("Are you sure you want to Load template Alpha?"));
    QCOMPARE(list->rowCount(), 1);
    // 41 and not 40: the second save under "Alpha" replaced the first.
    QCOMPARE(list->items().at(0).value, 41);
    QCOMPARE(list->pocAlertPips(), 3);
    QCOMPARE(list->pocAlertSend(), false);
    // The dialog's own controls must follow the load as well, or the next edit would write the old
    // values back.
    QCOMPARE(dlgItem(dlg, "sbAlertPOCVal")->property("value").toInt(), 3);
    QCOMPARE(dlgItem(dlg, "pocAlertSend")->property("isEnabled").toBool(), false);
    QCOMPARE(cellText(dlg, 0, "valueCell"), QStringLiteral("41"));
    QCOMPARE(combo->property("currentText").toString(), QStringLiteral("Alpha"));

    // Delete asks, then leaves no template selected; Load then does nothing.
    QVERIFY(click(dlg, "btnDeleteTemplate"));
    QCOMPARE(answerQuestion(dlg, true),
             QStringLiteral("Are you sure you want to Delete template Alpha?"));
    QCOMPARE(templateNames(win), QStringList{"alpha"});
    QCOMPARE(combo->property("currentIndex").toInt(), -1);
    QCOMPARE(combo->property("currentText").toString(), QString());
    QVERIFY(click(dlg, "btnLoadTemplate"));
    QVERIFY(!dlg->findChild<QQuickWindow *>(QStringLiteral("QuestionDialog")));

    // A template store text that does not parse is refused; the templates stay.
    const QByteArray held = store->toJson();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("do not parse")));
    QVERIFY(!store->fromJson("[{\"name\": \"broken\""));
    QCOMPARE(store->toJson(), held);
    win.createLimitTemplateList(QStringLiteral("trades"));
    QCOMPARE(templateNames(win), QStringList{"alpha"});

    // At 1000 templates of the class and kind Save shows the limit and asks no name.
    for (int i = 1; i < 1000; ++i)
        store->items.append(new LimitTemplateItem(QStringLiteral("TimeSales"),
                                                  QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0')),
                                                  LimitTypes::trades));
    win.createLimitTemplateList(QStringLiteral("trades"));
    QCOMPARE(win.limitTemplateModel()->rowCount(), 1000);
    QVERIFY(click(dlg, "btnSaveTemplate"));
    QCOMPARE(takeInfo(dlg), QStringLiteral("Limit 1000 templates"));
    QVERIFY(!dlg->findChild<QQuickWindow *>(QStringLiteral("InputDialog")));
    // The store keeps plain pointers, so each item is taken out of the list first and then
    // deleted.
    while (store->items.size() > itemsBefore)
        delete store->items.takeLast();
    win.deleteLimitTemplate(QStringLiteral("alpha"), QStringLiteral("trades"));
}

void tst_WindowLimits::dialogNewPocAlert()
{
    LimitWin win(hub.get(), QStringLiteral("d8"), QStringLiteral("Chart"));
    TnLimit set(QStringLiteral("Chart"), 100, 60, QString());
    LimitList *list = set.getLimitList(LimitTypes::vol, true);
    list->p_alertNewPOC = true;
    DialogHost host(win);
    TnLimit *slot = &set;
    QVERIFY(openDialog(host, slot, QStringLiteral("vol")));
    QQuickWindow *dlg = host.dlg;
    QSignalSpy announced(list, &LimitList::onAlertPocChanged);

    // The switch writes and announces at once, without New or Edit.
    QObject *on = dlgItem(dlg, "pocAlert");
    QCOMPARE(on->property("isEnabled").toBool(), false);
    // Setting the property alone is not a user's action. The "selected" that follows is what makes
    // the dialog write to the list.
    on->setProperty("isEnabled", true);
    QMetaObject::invokeMethod(on, "selected");
    QVERIFY(list->pocAlert());
    QCOMPARE(announced.count(), 1);
    QCOMPARE(list->rowCount(), 0);

    // The pips field writes when the editing ends.
    QQuickItem *pips = qobject_cast<QQuickItem *>(dlgItem(dlg, "sbAlertPOCVal"));
    // The text goes into the inner input field, as typing would put it. The list still has 0 until
    // finishEdit, so half-typed numbers do not reach the rules.
    findItem(pips, QStringLiteral("spinInput"))->setProperty("text", QStringLiteral("500"));
    QCOMPARE(list->pocAlertPips(), 0);
    QMetaObject::invokeMethod(pips, "finishEdit");
    QCOMPARE(list->pocAlertPips(), 500);
    QCOMPARE(announced.count(), 2);

    // The controls follow the list after a user's change, too.
    list->setPocAlert(false);
    list->setPocAlertPips(12);
    QCOMPARE(on->property("isEnabled").toBool(), false);
    QCOMPARE(pips->property("value").toInt(), 12);
    QObject *log = dlgItem(dlg, "pocAlertLog");
    QCOMPARE(log->property("isEnabled").toBool(), list->pocAlertLog());
}

// Builds the main function, with the application object that the windows and key events need, and
// runs the private slots of the class.
QTEST_MAIN(tst_WindowLimits)
#include "tst_windowlimits.moc"
