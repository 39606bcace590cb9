// The DoM window controller as the program opens it: the real hub logs on to the loopback
// backend, which serves the catalogue, the paper account and the saved settings, and
// announces a stream peer with a live feed. The controller runs on a small test document.
#include "backendaccounts.h"
#include "backendchart.h"
#include "backendchartdata.h"
#include "module/tradingdom/tradingdom.h"
#include "module/tradingdom/tradingdommodeltypes.h"
#include "marketmodel.h"
#include "peerlink.h"
#include "streampeer.h"
#include "market/symbolhistmodel.h"
#include "market/symbolinfoitem.h"
#include "replay/marketreplay.h"
#include "stream/symbolstream.h"
#include "testtrading.h"
#include "hub/tndata.h"
#include "tnmessage.h"
#include "settings/tnpropsaver.h"
#include "app/tnqmltype.h"
#include "settings/tnsettings.h"
#include "windows/tnwinmodel.h"
#include "app/tnutils.h"
#include "chart/overlays/linelist.h"
#include "limits/limitapplyg.h"
#include "limits/limitlist.h"
#include "limits/tnlimit.h"
#include "settings/tnsetupmodel.h"
#include "stream/tradestream.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>
#include <QVariantList>

#include <memory>

namespace {

// The ids below are those the loopback backend's catalogue and accounts use. A future and its
// contract are separate ids: choosing Future leaves the window without a contract until one is
// picked, while Stock serves as its own contract.
constexpr int Account = 1001;
constexpr int Future = 100;     // ES, tick 0.25
constexpr int Contract = 1001;  // its first contract
constexpr int OtherContract = 1002;
constexpr int Stock = 10000;
// Sequence of the damaged property saver: above what earlier tests saved into the cache.
constexpr int kDamagedSeq = 100000;

// The three settings sets a DoM window asks the backend for. The same strings are the keys of the
// peer's selfParams, of the hub's selfParamSeq and the first argument of sig_UserSelfParamReady,
// so a change here has to match what the window itself sends.
const QString Options = QStringLiteral("TradingDoM_options");
const QString Trading = QStringLiteral("TradingDoM_optionsTrading");
const QString Columns = QStringLiteral("TradingDoM_columnVisible");

// Text of one field of a message. The value starts empty and the result of getString is not looked
// at, so comparing the returned text is the check.
QString field(const TnMessage &m, int id)
{
    QString value;
    m.getString(id, value);
    return value;
}

// The text form of a settings set, as the peer stores it in selfParams and as
// sig_UserSelfParamReady hands it to a window. Both ways of delivering a set go through here.
QString packed(const TnBaseProp &set)
{
    return QString::fromLatin1(TnBaseJSON::pack(set));
}

// Marks a missing bid or ask. NaN is unequal to itself, so code has to test it with std::isnan and
// cannot compare against None.
constexpr double None = std::numeric_limits<double>::quiet_NaN();

// One live print as the stream sends it, at the exchange's wall time like the feed's own
// prints (a UTC time past the session's start would open the next session); NaN bid and
// ask: the print carries none.
QString printLine(int id, double price, qint64 size, int tickSide, int aggressor = 0,
                  double bid = None, double ask = None, int bidSize = 0, int askSize = 0,
                  bool hidden = false)
{
    // Static, so the number keeps growing over all tests of the process and two prints do not
    // share a trade id. The first print of a run carries 5000001.
    static qint64 tradeId = 5000000;
    // NaN becomes an empty field, a real price gets two decimals: None gives "", 99.5 gives
    // "99.50".
    const auto px = [](double v) { return std::isnan(v) ? QString() : QString::number(v, 'f', 2); };
    // The fields are positional: id, price, time, size, trade id, hidden flag, tick side,
    // aggressor, then the best prices and their sizes between constant fields. printLine(Contract,
    // 100, 3, 1) therefore sends "100.00" with size "3", hidden "0", tick side "1", aggressor "0"
    // and empty bid and ask. Moving one entry shifts the meaning of those after it.
    return StreamPeer::tradeLine({QString::number(id), px(price),
                                  StreamPeer::timeText(peermarket::wallTime(
                                          id, QDateTime::currentDateTimeUtc())),
                                  QString::number(size), QString::number(++tradeId),
                                  QLatin1String(hidden ? "1" : "0"), QString::number(tickSide),
                                  QString::number(aggressor), QStringLiteral("-1"), px(bid),
                                  px(ask), QStringLiteral("-1"), QStringLiteral("0"),
                                  QString::number(bidSize), QString::number(askSize),
                                  QStringLiteral("-1")});
}

using Levels = QList<QPair<double, qint64>>;

// Warnings of the program while alive; the previous handler still sees them.
class LogCapture
{
public:
    // The object is published in current before the handler goes in, so a message that arrives
    // right after the installation already finds its list. The handler it replaces is kept to
    // forward to and to restore later. One capture at a time: a second one inside the first would
    // take over current and leave it null when it ends.
    LogCapture()
    {
        current = this;
        previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        // The old handler returns first and current is cleared afterwards. The other way round, a
        // message between the two steps would find no capture and be neither kept nor passed on.
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    // True when a captured message has the text anywhere inside it, so a caller can search for a
    // stable fragment and need not repeat the whole message.
    bool contains(const QString &text) const
    {
        return std::any_of(lines.cbegin(), lines.cend(),
                           [&text](const QString &l) { return l.contains(text); });
    }
    QStringList lines;

private:
    // Keeps messages of every type, since type is not tested, and then hands the message to the
    // previous handler. The forwarding matters because Qt Test's own handler sits there:
    // QTest::ignoreMessage and the test log go on working during a capture.
    static void handle(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
    {
        if (current)
            current->lines << msg;
        if (current && current->previous)
            current->previous(type, ctx, msg);
    }
    // A Qt message handler is a plain function without user data, so the static pointer is its way
    // back to the live capture.
    static inline LogCapture *current = nullptr;
    QtMessageHandler previous = nullptr;
};

// The actions of the visible items in menu order. An item without an action, such as a separator,
// is written as "-", which lets a test compare the order and the separators of a menu in one list.
QStringList visibleActions(const TnSetupModel &menu)
{
    QStringList out;
    for (const SetupItem &item : menu.items) {
        if (item.visible)
            out << (item.action.isEmpty() ? QStringLiteral("-") : item.action);
    }
    return out;
}

QString shortcutOf(const TnSetupModel &menu, const QString &action)
{
    const int at = menu.indexOfAction(action);
    return at < 0 ? QStringLiteral("<none>") : menu.items.at(at).shortcut;
}


} // namespace

// QObject has to come first among the bases because moc requires it; TestTrading brings the shared
// backend, stream, hub and gateway helpers. Qt Test runs the private slots in the order of
// declaration, calls init and cleanup around every function and every data row, and feeds a test
// from the slot of the same name ending in _data. The tests reach into the window's own fields and
// methods and read the result from its models, from the test document's properties and from what
// the peers received.
class tst_TradingDoM : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void metaMethodsKeepTheirOrder();
    void settingsRequestsAndReplies();
    void lostSettingsRepliesAreDroppedAfterSixtySeconds();
    void futureContractAndSavedMultiplier();
    void damagedSavedMultiplierKeepsTheDefault();
    void stockTakesItsContractAtOnce();
    void applyRegistersTradesAndBook_data();
    void applyRegistersTradesAndBook();
    void applyRefused_data();
    void applyRefused();
    void endOfDayInstrumentIsUnavailable();
    void reloadTriggers();
    void whatSurvivesAChoice();
    void tickSizeSteps_data();
    void tickSizeSteps();
    void tickSizeText();
    void columnWidths();
    void lastColumnFillsTheHeader_data();
    void lastColumnFillsTheHeader();
    void doubleClickEmptiesLastColumns_data();
    void doubleClickEmptiesLastColumns();
    void layoutRecord();

    void firstBookBuildsTheLadder();
    void firstTradeBuildsTheLadder();
    void historyRequests_data();
    void historyRequests();
    void lastTradeCells_data();
    void lastTradeCells();
    void tradeSides_data();
    void tradeSides();
    void bookMirrorDelta();
    void ladderGrowth_data();
    void ladderGrowth();
    void grownRowsShowOrdersAndLabels_data();
    void grownRowsShowOrdersAndLabels();
    void priceOffTheStepGridIsDropped();
    void changeSignalsPerTick();
    void minimizedWindowCatchesUp();
    void hiddenTodayKeepsItsMaximum();
    void weekChains_data();
    void weekChains();
    void splitCoefficient_data();
    void splitCoefficient();
    void volumeReplies();
    void historyMaximaKept_data();
    void historyMaximaKept();
    void historyFailures_data();
    void historyFailures();
    void lateRepliesChangeNothing_data();
    void lateRepliesChangeNothing();
    void replayLoadsPlayedTicks();
    void liveAgainCountsEachPrintOnce();

    void orderTypeByClickPrice_data();
    void orderTypeByClickPrice();
    void ordersRefusedOrUnsent();
    void lockRefusesEveryOrderAction();
    void pickAndDrop();
    void ordersTexts_data();
    void ordersTexts();
    void positionAndAccount();
    void profitLossTexts_data();
    void profitLossTexts();
    void pipsCountTicks();
    void labelsFromUserLines();
    void refusedCancelBringsTheOrderBack();
    void accountWithoutTheExchange();

    void setupAndContextMenus();
    void limitMenuFollowsColumns_data();
    void limitMenuFollowsColumns();
    void limitKindOptions_data();
    void limitKindOptions();
    void limitMenuOpensTheDialog();
    void riskDialogOnlyForRealAccounts();
    void bestPriceOrdersAndBreakeven();
    void settingsDialogResults();
    void restoredRecord();
    void replayAccountPanels();
    void contractSpecAnswers();
    void contractSpecNeedsAnInstrument();

    void labelLineFollowsThePointer();
    void labelLockedLinesAndDialog();
    void pasteLines_data();
    void pasteLines();
    void deleteLines_data();
    void deleteLines();
    void lineEditsAndChanges();
    void limitChangeRecolours();

private:
    // Applied, the ladder at 100, confirmations off, the gateway connected.
    TradingDoM *openTrading(GatewayPeer &gw);
    // A working order of the account on the contract as the gateway reports it.
    void deliverOrder(qint64 id, int side, int type, int size, double price,
                      const QString &comment = QString());
    // Applied on the contract with the feed stopped; ticks only when the test sends them.
    TradingDoM *openApplied(const QStringList &hiddenColumns = {},
                            const std::function<void(TradingDoM *)> &setUp = {});
    // Both senders return after the hub has announced the data, not merely after the write to the
    // socket. What the view gets to see still waits for tick().
    bool sendPrints(const QStringList &lines);
    bool sendBook(const Levels &bids, const Levels &asks);
    // First print at 100.00, today's ticks loaded, one tick.
    bool ladderAt100(TradingDoM *win);
    // Takes the place of the hub's update timer, which openApplied and openHistory stop. The
    // window gathers its changed rows and markers and announces them on this signal, so a test
    // decides exactly what one tick covers.
    void tick() { emit hub->sig_UpdateData(); }
    // Gives -1 for a price that has no row. Row numbers move when the ladder grows or is cut at
    // the top, so a test that sends a far price asks for the row again afterwards.
    int rowOf(TradingDoM *win, double price) const { return win->p_DataModel.rowOfPrice(price); }
    QString cellText(TradingDoM *win, double price, int column) const;
    // Applied with only the named history columns shown, the instrument's day set to today,
    // the ladder built at 100 and today's (empty) ticks loaded.
    TradingDoM *openHistory(const QStringList &shown, const QDate &today, int multiplier = 1);
    // The "date" of every one-day chart request (330, kind 1) the peer received.
    QStringList dayRequests() const;

    // The window with its document loaded and nothing chosen yet; null on failure, so callers
    // verify the pointer before using it.
    TradingDoM *open();
    // Account, future and contract chosen, as a user does in the control panel.
    TradingDoM *openOnContract(int contract = Contract);
    // Messages the backend peer received, in order of arrival. The pointers lead into the link's
    // own storage and are not copies.
    QList<const TnMessage *> receivedOfType(int type) const;
    int callCount(TradingDoM *win, const QString &name) const;
    // The window asked for that dialog (opened, or refused for want of its document).
    bool dialogAsked(const LogCapture &log, const QString &name) const;
    QObject *ctrl(TradingDoM *win, const char *name) const;
    bool busyShown(TradingDoM *win) const;
    bool cancelShown(TradingDoM *win) const;
    const SymbolStream *streamOf(int id) const;

    // Qt's model testers watch the two models of the window opened last; opening another window
    // replaces them. They hold pointers to models inside the window, which is why cleanup drops
    // them before anything else.
    std::unique_ptr<QAbstractItemModelTester> rowsTester;
    std::unique_ptr<QAbstractItemModelTester> headerTester;
};

void tst_TradingDoM::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_tradingdom"));
}

// Runs again for each data row, so a row starts with a fresh backend, stream, hub and logon. The
// order matters: what the peer serves has to be in place before the hub logs on, because the logon
// reads the parameter lists and their sequences.
void tst_TradingDoM::init()
{
    resetStore();

    QVERIFY(startBackend());
    installAccounts(*peer);
    installChart(*peer);
    QVERIFY(startStream());
    installEmptyToday();
    // Saved settings newer than the cache: a new window asks for all three.
    BackendChart *chart = backendChart(*peer);
    // The ladder's history columns stay empty unless a test fills its days.
    chart->generateDays = false;
    // A font size of 17 and a shown LTrade column further down make the served sets differ from
    // the defaults, so a window that took them over is not at its defaults. layoutRecord builds on
    // this.
    TnBaseProp options1;
    options1.createTradingDoMProp();
    options1.setInt(QStringLiteral("FontSize"), 17);
    // The first member is the sequence of the saved set. The last line of init waits until the hub
    // knows this 4 for the columns.
    chart->selfParams.insert(Options, {4, packed(options1)});
    TnBaseProp trading;
    trading.createDoMTradingSettings();
    chart->selfParams.insert(Trading, {4, packed(trading)});
    TnBaseProp columns;
    columns.createTradingDoMColumns();
    columns.setBool(QStringLiteral("LTrade"), true);
    chart->selfParams.insert(Columns, {4, packed(columns)});
    // The damaged copy is newer than the cache's, and this logon loads it as the program
    // does (after the parameter lists).
    if (QByteArray(QTest::currentTestFunction()) == "damagedSavedMultiplierKeepsTheDefault") {
        // init has no argument for the test it prepares, so the test is recognised by its function
        // name. Renaming that test means changing the string above as well, or the damaged saver
        // is no longer served.
        chart->serveDamagedTickSizes(kDamagedSeq);
        waitForUserData = true;
    }

    // The hub comes up after the peers it connects to, and the window type is registered before a
    // test asks for it by the name "TestDoM". The logon comes last because it needs both sides.
    QVERIFY(startHub(true));
    registerWin<TradingDoM>(QStringLiteral("TestDoM"));
    QVERIFY(logOn(Account));
    // The logon returning is not enough: a window decides by the sequences whether to ask for
    // newer settings. Waiting for the columns' sequence gives each test the same start. The limit
    // is 10 s in place of the usual 5 s of QTRY_VERIFY.
    QTRY_VERIFY_WITH_TIMEOUT(hub->selfParamSeq.value(Columns) == 4, 10000);
}

// The testers go first because they point at models owned by the window, and stopAll ends the hub
// with its windows. The other order would leave them watching destroyed models.
void tst_TradingDoM::cleanup()
{
    rowsTester.reset();
    headerTester.reset();
    stopAll();
}

// Creates the registered window through the hub, as the program does, and waits for its QML
// window. Null means the component gave no DoM window or its document did not appear within 5 s.
TradingDoM *tst_TradingDoM::open()
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TestDoM"), &page, false);
    auto *win = qobject_cast<TradingDoM *>(page);
    if (!win || !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    // From here on each insert, removal, reset and change signal of both models is checked for
    // consistency. In QtTest mode a broken rule fails the running test, so a test can fail here
    // although its own comparisons hold.
    rowsTester = std::make_unique<QAbstractItemModelTester>(
            &win->p_DataModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
    headerTester = std::make_unique<QAbstractItemModelTester>(
            &win->p_HeaderModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
    return win;
}

// The steps depend on each other. The instrument's record is loaded first, and the window's
// settings replies must be in, or a late reply would overwrite columns and settings the test
// changes. The account comes before the instrument because a window without an account refuses the
// instrument, and choosing the future leaves symbolId at 0 until the contract is chosen.
TradingDoM *tst_TradingDoM::openOnContract(int contract)
{
    if (!details(Future))
        return nullptr;
    TradingDoM *win = open();
    if (!win || !QTest::qWaitFor([win] { return win->pendingRequests.isEmpty(); }, 5000))
        return nullptr;
    win->onSelectAccount(Account);
    win->onSelectSymbol(Future, 0);
    win->onSelectContract(contract);
    return win;
}

// An empty list when no link exists. Tests take its size before an action and compare the growth
// afterwards, since the logon and earlier windows have sent messages of the same type already.
QList<const TnMessage *> tst_TradingDoM::receivedOfType(int type) const
{
    QList<const TnMessage *> out;
    if (PeerLink *link = peer->lastLink()) {
        for (int i = 0; i < link->messageCount(); ++i)
            if (link->message(i).type() == type)
                out.append(&link->message(i));
    }
    return out;
}

// The test document writes each call it gets into its "calls" list. The count compares whole
// entries, so a call recorded with arguments, such as "bracketDialogShow:2", has to be named with
// them; entries with varying arguments are searched by prefix in the tests themselves.
int tst_TradingDoM::callCount(TradingDoM *win, const QString &name) const
{
    return win->qmlWin->property("calls").toStringList().count(name);
}

// Finds a control of the window's document by name. The result is not tested for null here, so a
// name that the test document lacks breaks the caller.
QObject *tst_TradingDoM::ctrl(TradingDoM *win, const char *name) const
{
    return win->findCtrl(QLatin1String(name));
}

bool tst_TradingDoM::busyShown(TradingDoM *win) const
{
    return ctrl(win, "busyInd")->property("visible").toBool();
}

// A control that is missing or is not a QQuickItem counts as not shown. isVisible also takes
// hidden parents into account, so the button inside a hidden busy panel is reported as hidden.
bool tst_TradingDoM::cancelShown(TradingDoM *win) const
{
    auto *cancel = qobject_cast<QQuickItem *>(ctrl(win, "busyCancel"));
    return cancel && cancel->isVisible();
}

// The hub's record of one instrument's live stream, null when there is no stream or no record. A
// record can disappear with its last user, so tests for a missing registration accept null as
// well.
const SymbolStream *tst_TradingDoM::streamOf(int id) const
{
    return hub->tradeStream ? hub->tradeStream->symbols.value(id) : nullptr;
}

// ---- Identity and settings ----

void tst_TradingDoM::metaMethodsKeepTheirOrder()
{
    // moc lists signals first, then slots, then invokable methods, each in order of declaration. A
    // name stands twice where the class has an overload or a default argument, because moc enters
    // each callable form. Adding, removing or moving a method in the class has to be repeated
    // here.
    const QStringList expected = {
            "deltaTypeChanged", "sig_ReqNextDay", "BusyCheckStop", "slot_AccountListChanged",
            "slot_BusyStopNoCheck", "slot_NewSession", "slot_NewDoM", "slot_ReqNextDay",
            "SetupHotkey", "onUpdateOrder", "onUpdateAccPos", "onUpdateAccState",
            "slot_LimitChanged", "slot_ExchConnChanged", "slot_UserSelfParamReady",
            "slot_SystemResume", "slot_UpdateData", "slot_NewTrade", "slot_TodayChartReady",
            "slot_UserDataRep", "slot_ChartDataReady", "slot_SimilatorStart",
            "slot_SimilatorStop", "slot_LineChanged", "slot_ReloadMarketData", "adjustColSize",
            "adjustColSize", "propDialogRes", "setSymbolId", "loadingCancel",
            "slot_UserGroupParamReady", "slot_UpdateGroupParamList", "slot_SymbolContrChanged",
            "getChartType", "clearData", "onApplyClick", "setTickSize", "contextMenuProc",
            "onSelectContract", "getColSize", "getColSize", "setColSize", "setColSize",
            "ladderLeastWidth",
            "onSelectAccount", "setAutoCenter", "setLockTrade", "addBrackets", "setupBrackets",
            "onOrderRightClick", "onOrderLeftClick", "moveOrderCancel", "onBracketSetup",
            "setBracketState", "setTickSizeX", "tvDoubleHeaderClick", "onSetupLine", "copyLine",
            "copyPocLine", "onLabelClick", "onLabelMove", "tradeOutAll", "tradeOut",
            "cancelAll", "marketOrder", "workingOrder"};
    const QMetaObject &meta = TradingDoM::staticMetaObject;
    QStringList own;
    // Starting at methodOffset leaves out the methods inherited from the base classes, so changes
    // there do not disturb the list.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        own << QString::fromLatin1(meta.method(i).name());
    QCOMPARE(own, expected);
    // The slots take the hub's own argument types.
    QVERIFY(meta.indexOfSlot("slot_UserDataRep(int,QString,int,int)") >= 0);
    // indexOfSlot compares the full normalised signature and gives -1 for a different argument
    // type. The list of names above would not notice such a change.
    QVERIFY(meta.indexOfSlot("slot_NewSession(int,bool)") >= 0);

    TradingDoM *win = open();
    QVERIFY(win);
    QCOMPARE(win->className, QStringLiteral("TradingDoM"));
    // 10 is the DoM's chart type; the user lines made in this window carry the same number in
    // chartType.
    QCOMPARE(win->getChartType(), 10);
    QVERIFY(win->allowLinkedWin);
    QCOMPARE(win->prop.tickSize, 1);
    QCOMPARE(win->prop.deltaType, 2);
    // NaN says that no instrument has set a price step yet. Code that divides by the step must be
    // kept from running before that.
    QVERIFY(std::isnan(win->priceStep));
    // The new window starts with deltaType 2, which is DtAggressor. Setting the same value again
    // must not signal, since a change reloads an applied window; DtTickDirect is a real change,
    // gives one signal and stores 1.
    QSignalSpy changed(win, &TradingDoM::deltaTypeChanged);
    win->setProperty("p_DeltaType", QVariant::fromValue(TnQmlType::DtAggressor));
    QCOMPARE(changed.count(), 0);
    win->setProperty("p_DeltaType", QVariant::fromValue(TnQmlType::DtTickDirect));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(win->prop.deltaType, 1);
}

void tst_TradingDoM::settingsRequestsAndReplies()
{
    QVERIFY(peer->lastLink());
    // Requests sent before this window opened are counted out, so the check below sees the three
    // of the new window.
    const int before = receivedOfType(TnMessage::ocaGetUserSelfParam).size();
    // The peer holds its answers until the window is looked at.
    QList<QPair<QString, int>> asked;
    // Returning true marks the request as handled without a reply going out. The responder notes
    // name and id, and the test later answers with these ids through the hub's own signal.
    peer->setResponder(TnMessage::ocaGetUserSelfParam, [&asked](PeerLink *, const TnMessage &m) {
        int id = 0;
        m.getInt(TnMessage::ocfReqId, id);
        asked.append({field(m, TnMessage::ocfName), id});
        return true;
    });
    TradingDoM *win = open();
    QVERIFY(win);
    QTRY_COMPARE(receivedOfType(TnMessage::ocaGetUserSelfParam).size(), before + 3);
    QTRY_COMPARE(asked.size(), 3);
    QStringList names;
    for (const auto &a : asked) {
        // Each id the peer saw must be one the window is waiting for, and the sets are asked for
        // in the order options, trading, columns. The answers below rely on that order through
        // asked.at(0) to asked.at(2).
        names << a.first;
        QVERIFY(win->pendingRequests.contains(a.second));
    }
    QCOMPARE(names, (QStringList{Options, Trading, Columns}));
    QVERIFY(busyShown(win));
    // The wait for settings shows the busy indicator without its cancel button. The button belongs
    // to loading market data, as applyRegistersTradesAndBook shows.
    QVERIFY(!cancelShown(win));

    // An id the window did not ask for changes nothing.
    TnBaseProp options;
    options.createTradingDoMProp();
    options.setInt(QStringLiteral("FontSize"), 23);
    emit hub->sig_UserSelfParamReady(Options, 9999, packed(options));
    QVERIFY(win->p_PropertyList.getInt(QStringLiteral("FontSize")) != 23);
    QCOMPARE(win->pendingRequests.size(), 3);

    const int listUpdates = callCount(win, QStringLiteral("updateListProperty"));
    // The first of three answers: the set is taken and the document is told once, while the busy
    // indicator stays because two requests are still open.
    emit hub->sig_UserSelfParamReady(Options, asked.at(0).second, packed(options));
    QCOMPARE(win->p_PropertyList.getInt(QStringLiteral("FontSize")), 23);
    QCOMPARE(callCount(win, QStringLiteral("updateListProperty")), listUpdates + 1);
    QVERIFY(busyShown(win));

    const int tradingUpdates = callCount(win, QStringLiteral("updateTradingProperty"));
    // An empty text is a valid answer and stands for "nothing saved": the trading settings go to
    // their defaults and the document is still told to read them.
    emit hub->sig_UserSelfParamReady(Trading, asked.at(1).second, QString());
    QCOMPARE(callCount(win, QStringLiteral("updateTradingProperty")), tradingUpdates + 1);
    QVERIFY(win->p_TradingSettings.isDefault);

    TnBaseProp columns;
    columns.createTradingDoMColumns();
    // One column that is shown by default goes off and one that is hidden goes on, so a reply that
    // was read only in part would show. It is also the last open answer, after which
    // pendingRequests is empty and the busy indicator goes.
    columns.setBool(QStringLiteral("Bid"), false);
    columns.setBool(QStringLiteral("LSell"), true);
    QVERIFY(win->showBid);
    const int layouts = callCount(win, QStringLiteral("tableForceLayout"));
    emit hub->sig_UserSelfParamReady(Columns, asked.at(2).second, packed(columns));
    QVERIFY(!win->showBid);
    QVERIFY(win->showLSell);
    // Asks for more calls than before and no exact number, because applying columns may lay the
    // table out more than once.
    QVERIFY(callCount(win, QStringLiteral("tableForceLayout")) > layouts);
    QVERIFY(win->pendingRequests.isEmpty());
    QVERIFY(!busyShown(win));

    // A repeated answer is no longer waited for.
    columns.setBool(QStringLiteral("Bid"), true);
    emit hub->sig_UserSelfParamReady(Columns, asked.at(2).second, packed(columns));
    QVERIFY(!win->showBid);
}

// The peer swallows the settings requests. The window must not stay busy forever: 60 s after
// asking it gives up, keeps its defaults and no longer accepts the old ids.
void tst_TradingDoM::lostSettingsRepliesAreDroppedAfterSixtySeconds()
{
    peer->setResponder(TnMessage::ocaGetUserSelfParam, [](PeerLink *, const TnMessage &) {
        return true;
    });
    TradingDoM *win = open();
    QVERIFY(win);
    QCOMPARE(win->pendingRequests.size(), 3);
    const QList<int> ids = win->pendingRequests.values();
    // The window reads time through its clock, so the test moves it without waiting. The lambda
    // holds now by reference, and assigning now later moves the window's clock too. At 59 s
    // nothing may happen yet.
    QDateTime now = win->settingsAskedAt.addSecs(59);
    win->clock = [&now] { return now; };
    emit hub->sig_UpdateTime();
    QCOMPARE(win->pendingRequests.size(), 3);
    QVERIFY(busyShown(win));

    // Exactly 60 s after the request the limit is reached. The warning has to be announced before
    // the signal, because the window writes it during the emit.
    now = now.addSecs(1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no answer to 3 settings requests"));
    emit hub->sig_UpdateTime();
    QVERIFY(win->pendingRequests.isEmpty());
    QVERIFY(!busyShown(win));
    QVERIFY(win->p_PropertyList.isDefault);

    // A reply after the drop is not taken.
    TnBaseProp options;
    options.createTradingDoMProp();
    options.setInt(QStringLiteral("FontSize"), 29);
    emit hub->sig_UserSelfParamReady(Options, ids.first(), packed(options));
    QVERIFY(win->p_PropertyList.getInt(QStringLiteral("FontSize")) != 29);
}

// ---- Instrument, contract and account ----

// A saved multiplier from the backend that is no number: the instrument's default stays.
void tst_TradingDoM::damagedSavedMultiplierKeepsTheDefault()
{
    // First the premises: this logon loaded the property saver in its damaged version, and the
    // text stored for the window's tick size really is "abc". Without them the test could pass on
    // a default that nothing had put in question.
    QVERIFY(hub->logonProcState.propSaverLoaded);
    QCOMPARE(hub->selfParamSeq.value(QStringLiteral("propSaver")), kDamagedSeq);
    QString text;
    QVERIFY(hub->propSaver->getData(text, QStringLiteral("TickSize"), QStringLiteral("TradingDoM"),
                                    Future, 0, QString()));
    QCOMPARE(text, QStringLiteral("abc"));
    SymbolInfoItem *es = details(Future);
    QVERIFY(es);
    TradingDoM *win = open();
    QVERIFY(win);
    QTRY_VERIFY(win->pendingRequests.isEmpty());
    win->onSelectAccount(Account);
    // The warning is written inside onSelectSymbol, so it is expected just before. The dots around
    // abc match whatever quotes the message uses.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Stored tick size .abc.")));
    win->onSelectSymbol(Future, 0);
    // The default is the instrument's own coefficient, or 1 when that is not positive. The box,
    // the stored multiplier and the price step must agree: with a coefficient of 1 the step is 1 *
    // 0.25 = 0.25.
    const int def = es->tickSizeCoeff > 0 ? es->tickSizeCoeff : 1;
    QCOMPARE(win->prop.tickSize, def);
    QCOMPARE(ctrl(win, "tickSize")->property("tickSize").toInt(), def);
    QCOMPARE(win->priceStep, def * es->md);
    QVERIFY(win->priceStep > 0);
}

void tst_TradingDoM::futureContractAndSavedMultiplier()
{
    SymbolInfoItem *es = details(Future);
    QVERIFY(es);
    // Both values are stored before the window opens, as an earlier session would have left them:
    // a multiplier of 4 for this window type and future, and an order size of 3 kept as text for
    // the pair of instrument and account.
    hub->propSaver->setTickSize(4, QStringLiteral("TradingDoM"), Future, 1, 0);
    hub->propSaver->setData(QStringLiteral("3"), QStringLiteral("orderSize"), QString(), Future,
                            Account, QString());
    TradingDoM *win = open();
    QVERIFY(win);
    QTRY_VERIFY(win->pendingRequests.isEmpty());
    win->onSelectAccount(Account);
    QCOMPARE(win->prop.idAcc, Account);
    QCOMPARE(win->account.id, Account);

    // Choosing the future applies what belongs to the base instrument at once: the multiplier 4
    // gives a step of 4 * 0.25 = 1.0 and the size box shows 3. The contract stays open, so
    // symbolId is still 0.
    win->onSelectSymbol(Future, 0);
    QCOMPARE(win->prop.idBaseSymbol, Future);
    QCOMPARE(win->symbolId, 0);   // the contract box chooses first
    QCOMPARE(ctrl(win, "tickSize")->property("tickSize").toInt(), 4);
    QCOMPARE(win->prop.tickSize, 4);
    QCOMPARE(win->priceStep, 1.0);
    QCOMPARE(ctrl(win, "spLots")->property("value").toInt(), 3);
    QCOMPARE(ctrl(win, "tickSize")->property("sizeTxt").toString(),
             TnData::priceToStr(es, 1.0, es->md));
    // "-" and the active contracts; the expired ones are not offered.
    int active = 0;
    // The expected number is counted from the instrument's own record, so expired contracts in it
    // are left out here as they must be in the box. With 4 active ones the box has 5 rows, the
    // first being "-".
    for (const ContractItem &c : std::as_const(es->contracts))
        active += c.active ? 1 : 0;
    QCOMPARE(active, 4);
    QCOMPARE(win->p_Contracts.rowCount(), active + 1);

    win->onSelectContract(Contract);
    QCOMPARE(win->symbolId, Contract);
    // The hub finds the window's row in the window list by the object name. The name shown there
    // and the window's title are two different texts, and both change with the contract.
    const int row = hub->winCtrlIdxByObjName(win->objName);
    QVERIFY(row >= 0);
    QCOMPARE(hub->winModel->rows.at(row).viewName, QStringLiteral("Trading DoM - ES"));
    QCOMPARE(win->qmlWin->title(), QStringLiteral("DoM - ES"));
    QCOMPARE(ctrl(win, "txtSymbol")->property("text").toString(),
             win->account.displayName + QStringLiteral(" - ") + es->getFullName(Contract, false));
    QVERIFY(!win->account.displayName.isEmpty());

    // Without an account the choice of an instrument is refused.
    TradingDoM *second = open();
    QVERIFY(second);
    second->onSelectSymbol(Future, 0);
    QCOMPARE(second->prop.idBaseSymbol, 0);
    QVERIFY(second->qmlWin->property("calls").toStringList().contains("symSelect:reset"));
}

// A stock has no contract box step: one call sets the symbol id to the stock itself, and without a
// saved multiplier the default of 1 is used.
void tst_TradingDoM::stockTakesItsContractAtOnce()
{
    QVERIFY(details(Stock));
    TradingDoM *win = open();
    QVERIFY(win);
    win->onSelectAccount(Account);
    win->onSelectSymbol(Stock, 0);
    QCOMPARE(win->symbolId, Stock);
    QCOMPARE(win->prop.tickSize, 1);
}

// ---- Apply and clear ----

void tst_TradingDoM::applyRegistersTradesAndBook_data()
{
    // The hidden columns are given by key. The window needs the order book as long as Bid or Ask
    // is shown, so the book is left out only in the row that hides both.
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<bool>("withBook");
    QTest::newRow("bid and ask shown") << QStringList() << true;
    QTest::newRow("only ask shown") << QStringList{"Bid"} << true;
    QTest::newRow("bid and ask hidden") << QStringList{"Bid", "Ask"} << false;
}

void tst_TradingDoM::applyRegistersTradesAndBook()
{
    QFETCH(QStringList, hidden);
    QFETCH(bool, withBook);
    TradingDoM *win = openOnContract();
    QVERIFY(win);
    // Changing the set alone is not enough. The window works with flags read from it, such as
    // showBid, and readColumnVisibility brings these up to date before the apply uses them.
    for (const QString &key : hidden)
        win->columnVisible.setBool(key, false);
    win->readColumnVisibility();

    win->onApplyClick();
    QVERIFY(win->applied);
    // The state right after an apply: registered, loading, and no rows. The rows come with the
    // first trade or book, so the busy indicator, its cancel button and the loading text are shown
    // until then.
    QCOMPARE(win->domWanted, withBook);
    QVERIFY(busyShown(win));
    QVERIFY(cancelShown(win));
    QVERIFY(ctrl(win, "txtLoading")->property("visible").toBool());
    QCOMPARE(win->p_DataModel.rowCount(), 0);
    QTRY_VERIFY(stream->tradeSubscriptions().contains(Contract));
    if (withBook)
        QTRY_VERIFY(stream->domSubscriptions().contains(Contract));
    // A registration is the window's object name in the stream record's users; domUsers is the
    // separate list for the book. Subscribing to trades alone must leave the second list without
    // the name.
    QVERIFY(streamOf(Contract) && streamOf(Contract)->users.contains(win->objName));
    QCOMPARE(streamOf(Contract)->domUsers.contains(win->objName), withBook);

    // A second apply registers once again, not twice.
    win->onApplyClick();
    QVERIFY(streamOf(Contract)->users.contains(win->objName));

    const int cleared = callCount(win, QStringLiteral("clearRows"));
    // Clearing undoes the apply: both registrations go, the indicators go and the rows are emptied
    // once. The chosen contract remains, so a further apply needs no new choice.
    win->clearData();
    QVERIFY(!win->applied);
    QVERIFY(!streamOf(Contract) || !streamOf(Contract)->users.contains(win->objName));
    QVERIFY(!streamOf(Contract) || !streamOf(Contract)->domUsers.contains(win->objName));
    QVERIFY(!busyShown(win));
    QVERIFY(!ctrl(win, "txtLoading")->property("visible").toBool());
    QCOMPARE(callCount(win, QStringLiteral("clearRows")), cleared + 1);
    QCOMPARE(win->symbolId, Contract);   // the choice stays
}

void tst_TradingDoM::applyRefused_data()
{
    QTest::addColumn<int>("contract");
    QTest::addColumn<bool>("withAccount");
    QTest::addColumn<bool>("replay");
    QTest::newRow("no contract chosen") << 0 << true << false;
    QTest::newRow("no account") << Contract << false << false;
    QTest::newRow("replay not started") << Contract << true << true;
}

void tst_TradingDoM::applyRefused()
{
    QFETCH(int, contract);
    QFETCH(bool, withAccount);
    QFETCH(bool, replay);
    TradingDoM *win = openOnContract();
    QVERIFY(win);
    // The fields are set directly after a complete choice. The selection methods would change
    // other state as well, and the row should lack exactly one condition of the apply.
    if (contract == 0)
        win->symbolId = 0;
    if (!withAccount)
        win->prop.idAcc = 0;
    win->simulator = replay;
    win->onApplyClick();
    // A refused apply leaves no trace: not applied, no busy indicator and no entry among the
    // stream's users.
    QVERIFY(!win->applied);
    QVERIFY(!busyShown(win));
    QVERIFY(!streamOf(Contract) || !streamOf(Contract)->users.contains(win->objName));
}

void tst_TradingDoM::endOfDayInstrumentIsUnavailable()
{
    SymbolInfoItem *stock = details(Stock);
    QVERIFY(stock);
    TradingDoM *win = open();
    QVERIFY(win);
    win->onSelectAccount(Account);
    win->onSelectSymbol(Stock, 0);
    // The flag is set on the hub's record after the instrument was chosen, so the refusal must
    // come from the apply itself. It goes back before the first check, because a failing QVERIFY
    // would leave the function at once.
    stock->endOfDay = true;
    win->onApplyClick();
    stock->endOfDay = false;
    QVERIFY(!win->applied);
    QQuickWindow *dialog = nullptr;
    // The message window is created as a child of the DoM window and is recognised by its text.
    // The lambda runs again until the window exists or the time is up.
    QTRY_VERIFY([&] {
        for (QQuickWindow *w : win->qmlWin->findChildren<QQuickWindow *>())
            if (w->property("msgText").toString() == QLatin1String("Symbol unavailable"))
                dialog = w;
        return dialog != nullptr;
    }());
    QCOMPARE(dialog->property("captionText").toString(), QStringLiteral("WARNING"));
    QCOMPARE(dialog->property("closeBtnText").toString(), QStringLiteral("Close"));
    QVERIFY(!streamOf(Stock) || !streamOf(Stock)->users.contains(win->objName));
}

void tst_TradingDoM::reloadTriggers()
{
    TradingDoM *win = openOnContract();
    QVERIFY(win);
    // A load of the window empties the rows first, so the number of clearRows calls counts the
    // loads. Clearing without loading calls it too, which is why the count is taken anew after
    // loadingCancel.
    const auto applies = [&] { return callCount(win, QStringLiteral("clearRows")); };
    QSignalSpy changed(win, &TradingDoM::deltaTypeChanged);

    // Before any apply every trigger is silent.
    int n = applies();
    emit hub->sig_NewSession(Contract, false);
    emit hub->sig_ReloadMarketData(Contract);
    emit hub->sig_SystemResume();
    QCOMPARE(applies(), n);

    win->onApplyClick();
    n = applies();
    // None of these may reload: a delta type equal to the present one, signals that name another
    // contract, and a new session whose second argument is true.
    win->setDeltaType(win->prop.deltaType);
    emit hub->sig_NewSession(OtherContract, false);
    emit hub->sig_NewSession(Contract, true);
    emit hub->sig_ReloadMarketData(OtherContract);
    QCOMPARE(applies(), n);
    QCOMPARE(changed.count(), 0);

    // Each trigger that concerns the window reloads exactly once, so the count goes up by one at
    // every step. The window stays applied and registered afterwards.
    emit hub->sig_NewSession(Contract, false);
    QCOMPARE(applies(), n + 1);
    QVERIFY(win->applied);
    emit hub->sig_ReloadMarketData(Contract);
    QCOMPARE(applies(), n + 2);
    emit hub->sig_SystemResume();
    QCOMPARE(applies(), n + 3);
    win->setDeltaType(1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(applies(), n + 4);
    QVERIFY(streamOf(Contract)->users.contains(win->objName));

    // Cancel: Empty, and late replies or triggers change nothing.
    win->loadingCancel();
    QVERIFY(!win->applied);
    n = applies();
    // After a cancel the window is empty but still connected to the hub's signals. A new session
    // must not load it again, and replies with an id it does not wait for, here 77, must not
    // create rows.
    emit hub->sig_NewSession(Contract, false);
    emit hub->sig_UserDataRep(77, QStringLiteral("[]"), 330, 1);
    emit hub->sig_ChartDataReady(77, QStringLiteral("[]"), 1);
    QCOMPARE(applies(), n);
    QCOMPARE(win->p_DataModel.rowCount(), 0);
    QVERIFY(!busyShown(win));

    // Loading without a trade or book: the fallback gives Waiting, rows still empty.
    win->onApplyClick();
    QVERIFY(busyShown(win));
    // Ends the busy state without waiting for data. The window remains applied, so a later trade
    // or book can still build the ladder.
    win->slot_BusyStopNoCheck();
    QVERIFY(win->applied);
    QVERIFY(!busyShown(win));
    QVERIFY(!ctrl(win, "txtLoading")->property("visible").toBool());
    QCOMPARE(win->p_DataModel.rowCount(), 0);
}

void tst_TradingDoM::whatSurvivesAChoice()
{
    TradingDoM *win = openOnContract();
    QVERIFY(win);
    // The multiplier is set before the apply, and the apply is what stores it for the future. The
    // end of the test reads that 3 back from the property saver.
    win->setCtrlTickSize(3, QStringLiteral("tickSize"));
    win->onApplyClick();
    QVERIFY(win->applied);

    // Another contract of the same future: the window is emptied, the rest stays.
    win->onSelectContract(OtherContract);
    // A new contract empties the window and takes its registration back, but the multiplier, which
    // belongs to the base instrument, and the account stay.
    QVERIFY(!win->applied);
    QCOMPARE(win->symbolId, OtherContract);
    QCOMPARE(win->prop.tickSize, 3);
    QCOMPARE(win->prop.idAcc, Account);
    QVERIFY(!streamOf(Contract) || !streamOf(Contract)->users.contains(win->objName));

    // Another instrument: its own saved multiplier (none: its default).
    QVERIFY(details(Stock));
    // The window is applied again so that the change of instrument happens on a loaded window. The
    // stock has no stored multiplier, so the 3 of the future must not carry over to it.
    win->onApplyClick();
    win->onSelectSymbol(Stock, 0);
    QVERIFY(!win->applied);
    QCOMPARE(win->prop.idAcc, Account);
    QCOMPARE(win->prop.tickSize, 1);
    QCOMPARE(win->symbolId, Stock);
    // The apply remembered 3 for the future.
    int saved = 0;
    hub->propSaver->getTickSize(saved, QStringLiteral("TradingDoM"), Future, 0);
    QCOMPARE(saved, 3);
}

// ---- Tick size ----

void tst_TradingDoM::tickSizeSteps_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("result");
    // A positive step multiplies, a negative one divides and drops the fraction: 3 / 2 gives 1 and
    // 25 / 10 gives 2. The result is held at 10000, so 2000 * 10 does not reach 20000, and step 0
    // leaves the value as it is.
    QTest::newRow("3 by DecTick2") << 3 << -2 << 1;
    QTest::newRow("25 by DecTick10") << 25 << -10 << 2;
    QTest::newRow("2000 by IncTick10") << 2000 << 10 << 10000;
    QTest::newRow("4 by IncTick2") << 4 << 2 << 8;
    QTest::newRow("step 0") << 4 << 0 << 4;
}

void tst_TradingDoM::tickSizeSteps()
{
    QFETCH(int, start);
    QFETCH(int, step);
    QFETCH(int, result);
    TradingDoM *win = openOnContract();
    QVERIFY(win);
    // Puts the starting value into both the control and the stored property, the same two places
    // the result is read from after the step.
    win->setCtrlTickSize(start, QStringLiteral("tickSize"));
    QCOMPARE(win->prop.tickSize, start);
    win->setTickSizeX(step);
    QCOMPARE(win->prop.tickSize, result);
    QCOMPARE(ctrl(win, "tickSize")->property("tickSize").toInt(), result);
    QVERIFY(!win->applied);   // before an apply the multiplier changes without loading

    // Applied, ladder not built yet: nothing.
    win->onApplyClick();
    // The apply leaves todayLoading set. Clearing it by hand leaves the missing ladder as the one
    // reason for which the step must be ignored.
    win->todayLoading = false;
    win->setTickSizeX(2);
    QCOMPARE(win->prop.tickSize, result);
    QVERIFY(win->applied);
}

void tst_TradingDoM::tickSizeText()
{
    TradingDoM *win = open();
    QVERIFY(win);
    // The return value is the text of the new step. Without an instrument there is no tick to
    // multiply, so the text is empty and the step stays NaN.
    QCOMPARE(win->setTickSize(5), QString());   // no instrument
    QVERIFY(std::isnan(win->priceStep));
    win = openOnContract();
    QVERIFY(win);
    SymbolInfoItem *es = details(Future);
    QCOMPARE(es->md, 0.25);
    win->onApplyClick();
    // 5 ticks of 0.25 make a step of 1.25. The rows of the old step no longer fit, so the ladder
    // is emptied and the window has to be applied again.
    QCOMPARE(win->setTickSize(5), TnData::priceToStr(es, 1.25, 0.25));
    QCOMPARE(win->priceStep, 1.25);
    QCOMPARE(win->prop.tickSize, 5);
    QVERIFY(!win->applied);   // the ladder is emptied
}

// ---- Columns ----

void tst_TradingDoM::columnWidths()
{
    TradingDoM *win = openOnContract();
    QVERIFY(win);
    win->columnVisible.setBool(QStringLiteral("Contract"), true);
    QCOMPARE(win->getColSize(17), win->colSize.getSize(QStringLiteral("Contract")));
    QVERIFY(win->getColSize(17) > 1);
    // The Contract column has no width in replay and for a stock, even when the setting shows it.
    // The stored width is not touched, so it is back once the window leaves these states.
    win->simulator = true;
    QCOMPARE(win->getColSize(17), 0);
    win->simulator = false;
    QVERIFY(details(Stock));
    win->onSelectSymbol(Stock, 0);
    QCOMPARE(win->getColSize(17), 0);

    QCOMPARE(win->getColSize(0), win->colSize.getSize(QStringLiteral("TotalPL")));
    // A hidden TotalPL keeps 1 pixel and Orders goes to 0. The numbers 21 and -1 lie outside the
    // columns and give 0 without an access to the list.
    win->columnVisible.setBool(QStringLiteral("TotalPL"), false);
    QCOMPARE(win->getColSize(0), 1);
    win->columnVisible.setBool(QStringLiteral("Orders"), false);
    QCOMPARE(win->getColSize(1), 0);
    QCOMPARE(win->getColSize(21), 0);
    QCOMPARE(win->getColSize(-1), 0);

    // Widths are held between 10 and 1000 times the scale: 3 is raised to 10 and 5000 cut to 1000.
    // Setting one by hand also ends the state in which all widths are defaults.
    win->setColSize(4, 3);
    QCOMPARE(win->getColSize(4), qRound(10 * win->colSize.scale));
    QVERIFY(!win->colSize.allDefaults);
    win->setColSize(4, 5000, QStringLiteral("any"));
    QCOMPARE(win->getColSize(4), qRound(1000 * win->colSize.scale));
}

void tst_TradingDoM::lastColumnFillsTheHeader_data()
{
    // The column named in fill takes the space the others leave. It is the last shown one, and
    // Price when nothing is shown.
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("fill");
    QTest::newRow("defaults") << QStringList{"TotalPL", "Orders", "Today", "Price", "Bid",
                                             "FSell", "FBuy", "Ask", "Delta", "Label"}
                              << "Label";
    QTest::newRow("Price alone") << QStringList{"Price"} << "Price";
    QTest::newRow("Price and Bid") << QStringList{"Price", "Bid"} << "Bid";
    QTest::newRow("hidden TotalPL is left out") << QStringList{"Orders", "Price"} << "Price";
    QTest::newRow("nothing shown") << QStringList() << "Price";
}

void tst_TradingDoM::lastColumnFillsTheHeader()
{
    QFETCH(QStringList, shown);
    QFETCH(QString, fill);
    TradingDoM *win = openOnContract();
    QVERIFY(win);
    for (const QString &key : TnBaseProp::tradingDoMColumnKeys())
        win->columnVisible.setBool(key, shown.contains(key));
    // Every other shown column keeps its width plus 1 px of spacing.
    int others = 0;
    // With Price and Bid shown in a header of 1000, Bid gets 1000 less the width of Price less 1.
    // The single pixel of a hidden TotalPL is not part of this sum.
    for (const QString &key : shown)
        if (key != fill)
            others += win->colSize.getSize(key) + 1;
    ctrl(win, "tvHeader")->setProperty("width", 1000);
    win->adjustColSize();
    // The stored width and the width given to the view are compared separately. With nothing
    // shown, Price stores the full 1000 while the view still gets 0 for it, because the column is
    // hidden.
    QCOMPARE(win->colSize.getSize(fill), 1000 - others);
    QCOMPARE(win->getColSize(TnBaseProp::tradingDoMColumnKeys().indexOf(fill)),
             shown.isEmpty() ? 0 : 1000 - others);
    // Filling the header is the window's own doing and must not count as a width chosen by the
    // user, unlike setColSize.
    QVERIFY(win->colSize.allDefaults);
}

void tst_TradingDoM::doubleClickEmptiesLastColumns_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("emptied");
    QTest::newRow("L.Trade") << 3 << true;
    QTest::newRow("L.Sell") << 6 << true;
    QTest::newRow("L.Buy") << 9 << true;
    QTest::newRow("Today") << 2 << false;
}

void tst_TradingDoM::doubleClickEmptiesLastColumns()
{
    QFETCH(int, column);
    QFETCH(bool, emptied);
    TradingDoM *win = openOnContract();
    QVERIFY(win);
    win->onApplyClick();
    TradingDoMModel &model = win->p_DataModel;
    // Forty rows are written straight into the model, between beginReset and endReset so that the
    // views and the model tester see a valid change. The prices fall by 0.25 per row as on a real
    // ladder, and the three timed cells and Today all hold 5.
    model.beginReset();
    for (int r = 0; r < 40; ++r) {
        DoMRow row;
        row.price = 100 - r * 0.25;
        for (DoMTimedCell *cell : {&row.lastTrade, &row.lastSell, &row.lastBuy}) {
            cell->value = 5;
            cell->histSize = 0.5;
            cell->text = QStringLiteral("5");
            cell->updated = 1000;
        }
        row.todayVol.value = 5;
        row.todayVol.text = QStringLiteral("5");
        model.rows.append(row);
    }
    model.endReset();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    win->tvDoubleHeaderClick(column);
    // One signal from the first to the last row of the column is enough for the view. Looking at
    // row 39 shows that the emptying reaches the end of the table and not just the first rows.
    QCOMPARE(changed.count(), emptied ? 1 : 0);
    const QString shown = model.data(model.index(39, column), Qt::DisplayRole).toString();
    QCOMPARE(shown.isEmpty(), emptied);
    if (emptied) {
        QCOMPARE(changed.first().at(0).toModelIndex(), model.index(0, column));
        QCOMPARE(changed.first().at(1).toModelIndex(), model.index(39, column));
    }
    // The other columns keep their values.
    QCOMPARE(model.data(model.index(39, 2), Qt::DisplayRole).toString(), QStringLiteral("5"));

    // Not applied: nothing.
    win->applied = false;
    win->tvDoubleHeaderClick(column);
    QCOMPARE(changed.count(), emptied ? 1 : 0);
}

// ---- Saved state ----

void tst_TradingDoM::layoutRecord()
{
    TradingDoM *win = open();
    QVERIFY(win);
    QTRY_VERIFY(win->pendingRequests.isEmpty());
    // The three sets came from the peer's saved settings, so none is at its defaults.
    TnLayoutData bare;
    // Without an account and an instrument there is nothing to store in prop, and without changed
    // widths obj3 is empty. The other three texts hold settings sets, and a set is written when it
    // differs from its defaults.
    win->saveLayout(&bare);
    QVERIFY(bare.prop.isEmpty());
    QVERIFY(!bare.obj1.isEmpty());
    QVERIFY(!bare.obj2.isEmpty());
    QVERIFY(bare.obj3.isEmpty());
    QVERIFY(!bare.obj4.isEmpty());
    QCOMPARE(bare.tif, 1);
    // With the options and the trading settings back at their defaults, obj1 and obj4 become
    // empty. obj2 stays filled because the columns still hold what the peer served.
    win->p_TradingSettings.restoreDefault();
    win->p_PropertyList.restoreDefault();
    TnLayoutData defaults;
    win->saveLayout(&defaults);
    QVERIFY(defaults.obj1.isEmpty());
    QVERIFY(!defaults.obj2.isEmpty());
    QVERIFY(defaults.obj4.isEmpty());

    win = openOnContract();
    QVERIFY(win);
    // A width set by hand fills obj3, and the hidden trading panel, which lives in the document,
    // comes back as bool1. The prop text is read with the same type that wrote it, so the check
    // does not depend on its format.
    win->setColSize(4, 150);
    win->qmlWin->setProperty("hideTradingPanel", true);
    TnLayoutData rec;
    win->saveLayout(&rec);
    QVERIFY(!rec.prop.isEmpty());
    TradingDoMProp back;
    QVERIFY(back.fromJson(rec.prop.toUtf8()));
    QCOMPARE(back.idAcc, Account);
    QCOMPARE(back.idBaseSymbol, Future);
    QVERIFY(!rec.obj3.isEmpty());
    QVERIFY(rec.bool1);
}

// ---- Ladder rebuild and filling ----

TradingDoM *tst_TradingDoM::openApplied(const QStringList &hiddenColumns,
                                        const std::function<void(TradingDoM *)> &setUp)
{
    // setUp runs on the chosen contract but before the apply, the moment at which a test can still
    // change settings, the delta type or the clock for the first load.
    TradingDoM *win = openOnContract();
    if (!win)
        return nullptr;
    if (setUp)
        setUp(win);
    // The feed and the update timer are stopped before the apply. Otherwise a print of the feed
    // could build the ladder at a price of its own, or a timer tick could send changes in the
    // middle of a test's count.
    stream->stopFeed();
    hub->updateTimer.stop();
    for (const QString &key : hiddenColumns)
        win->columnVisible.setBool(key, false);
    win->readColumnVisibility();
    win->onApplyClick();
    // The registration reaches the peer over the socket, so the helper waits until the peer lists
    // the contract. A refused apply gives null at once, and the book is waited for only when the
    // window wants it.
    if (!win->applied
        || !QTest::qWaitFor([this, win] { return stream->tradeSubscriptions().contains(win->symbolId); }, 5000))
        return nullptr;
    if (win->domWanted
        && !QTest::qWaitFor([this, win] { return stream->domSubscriptions().contains(win->symbolId); }, 5000))
        return nullptr;
    return win;
}

bool tst_TradingDoM::sendPrints(const QStringList &lines)
{
    // The spy exists before the lines go out, so an early signal is not missed. The function
    // returns once at least as many trades were announced as lines sent; a dropped price still
    // counts, because the window drops it and not the hub.
    QSignalSpy spy(hub.get(), &TnData::sig_NewTradeData);
    return stream->sendLines(lines)
            && QTest::qWaitFor([&spy, &lines] { return spy.count() >= lines.size(); }, 5000);
}

bool tst_TradingDoM::sendBook(const Levels &bids, const Levels &asks)
{
    // One line carries the complete book of Contract, so a level left out of the next call is gone
    // from the book. Other contracts cannot be served by this helper.
    QSignalSpy spy(hub.get(), &TnData::sig_NewDoM);
    return stream->sendLines({StreamPeer::domLine(Contract, QDateTime::currentDateTimeUtc(), bids, asks)})
            && spy.wait(5000);
}

bool tst_TradingDoM::ladderAt100(TradingDoM *win)
{
    // A print of size 1 with an up tick builds 1000 rows, from 225.00 down to -24.75 with 100.00
    // in row 500. This print counts in Today, so the row of 100 starts the test with a volume of
    // 1.
    if (!sendPrints({printLine(win->symbolId, 100, 1, 1)}))
        return false;
    // Building the rows and loading today's ticks are two steps, and prints sent between them
    // would mix with the load. The tick at the end flushes the first changes, so a spy created
    // afterwards starts from a quiet model.
    if (!QTest::qWaitFor([win] { return win->ladderReady && !win->todayLoading; }, 5000))
        return false;
    tick();
    return true;
}

QString tst_TradingDoM::cellText(TradingDoM *win, double price, int column) const
{
    // Role 0 is the text of a cell. The tests read the model's other roles by number: 1 is the
    // highlight, 2 the length of the bar as a fraction of the column's maximum, 3 and 4 the two
    // order colours, 5 the colour of a label.
    const TradingDoMModel &m = win->p_DataModel;
    return m.data(m.index(m.rowOfPrice(price), column), 0).toString();
}

void tst_TradingDoM::firstBookBuildsTheLadder()
{
    using Col = TradingDoMModelTypes;
    TradingDoM *win = openApplied();
    QVERIFY(win);
    // No trade has come, so the best ask of the first book is the middle: 100.25 lands in row 500
    // of 1000. The ladder does not need a last price to be built.
    QVERIFY(sendBook({{100.00, 4}, {99.75, 2}}, {{100.25, 5}, {100.50, 7}}));
    QTRY_VERIFY(win->ladderReady);
    QCOMPARE(win->p_DataModel.rowCount(), 1000);
    QCOMPARE(win->p_DataModel.rows.at(500).price, 100.25);
    QTRY_VERIFY(!win->todayLoading);
    tick();
    // Levels are shown on their own side alone, so the row of the best ask has an empty Bid cell.
    // The header adds the levels up: 4 + 2 = 6 bid and 5 + 7 = 12 asked.
    QCOMPARE(cellText(win, 100.25, Col::AskRole), QStringLiteral("5"));
    QCOMPARE(cellText(win, 100.50, Col::AskRole), QStringLiteral("7"));
    QCOMPARE(cellText(win, 100.00, Col::BidRole), QStringLiteral("4"));
    QCOMPARE(cellText(win, 99.75, Col::BidRole), QStringLiteral("2"));
    QCOMPARE(cellText(win, 100.25, Col::BidRole), QString());
    const TradingDoMModel &m = win->p_DataModel;
    QVERIFY(m.data(m.index(rowOf(win, 100.50), Col::AskRole), 2).toDouble() > 0);
    QVERIFY(m.data(m.index(rowOf(win, 100.00), Col::BidRole), 2).toDouble() > 0);
    QCOMPARE(win->p_HeaderModel.headerData(Col::BidRole, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("6"));
    QCOMPARE(win->p_HeaderModel.headerData(Col::AskRole, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("12"));
    QCOMPARE(win->qmlWin->property("bestAskRow").toInt(), rowOf(win, 100.25));
    QCOMPARE(win->qmlWin->property("bestBidRow").toInt(), rowOf(win, 100.00));

    // The best ask moves up: its old row empties and both rows are sent.
    QVERIFY(sendBook({{100.00, 4}, {99.75, 2}}, {{100.50, 7}, {100.75, 3}}));
    // The spy is set up after the book has arrived and before the tick, so it records exactly the
    // signals that this tick sends.
    QSignalSpy changed(&win->p_DataModel, &QAbstractItemModel::dataChanged);
    tick();
    QCOMPARE(cellText(win, 100.25, Col::AskRole), QString());
    QCOMPARE(cellText(win, 100.75, Col::AskRole), QStringLiteral("3"));
    QCOMPARE(win->qmlWin->property("bestAskRow").toInt(), rowOf(win, 100.50));
    // The signals are sorted by shape: those that run from column 0 to the last one within a
    // single row. Both the row the best ask left and the row it moved to need one, since their
    // look changes in several cells.
    QSet<int> wholeRows;
    for (const QList<QVariant> &args : changed) {
        const QModelIndex a = args.at(0).toModelIndex();
        const QModelIndex b = args.at(1).toModelIndex();
        if (a.row() == b.row() && a.column() == 0 && b.column() == TradingDoMModel::ColumnCount - 1)
            wholeRows.insert(a.row());
    }
    QVERIFY(wholeRows.contains(rowOf(win, 100.25)));
    QVERIFY(wholeRows.contains(rowOf(win, 100.50)));
    QCOMPARE(win->p_HeaderModel.headerData(Col::AskRole, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("10"));
}

void tst_TradingDoM::firstTradeBuildsTheLadder()
{
    using Col = TradingDoMModelTypes;
    TradingDoM *win = openApplied();
    QVERIFY(win);
    // The print brings bid, ask and sizes as well, yet the ladder is centred on its trade price.
    QVERIFY(sendPrints({printLine(Contract, 100, 1, 1, 1, 99.75, 100, 4, 6)}));
    QTRY_VERIFY(win->ladderReady);
    const TradingDoMModel &m = win->p_DataModel;
    QCOMPARE(m.rowCount(), 1000);
    // Row 0 is 500 steps above the trade: 100 + 500 * 0.25 = 225. Row 999 is 499 steps below it,
    // -24.75. That text is the longest on the ladder with 6 characters, minus sign and point
    // included.
    QCOMPARE(m.rows.at(0).price, 225.0);
    QCOMPARE(m.rows.at(500).price, 100.0);
    QCOMPARE(m.rows.at(999).price, -24.75);
    QCOMPARE(m.data(m.index(999, Col::PriceRole), 0).toString(), QStringLiteral("-24.75"));
    QCOMPARE(win->qmlWin->property("priceTxtMaxLen").toInt(), 6);
    QTRY_VERIFY(!win->todayLoading);
    tick();
    QCOMPARE(win->qmlWin->property("lastPriceRow").toInt(), 500);

    // Today's ticks came before the print, so it counts; then a buy of 3 and a sell of 2.
    QCOMPARE(cellText(win, 100, Col::TodayVolRole), QStringLiteral("1"));
    // Row 100 goes from 1 to 1 + 3 + 2 = 6 in volume and to 1 + 3 - 2 = 2 in delta. 100.25 gets 2
    // and, one row higher, becomes the high of the day in row 499.
    QVERIFY(sendPrints({printLine(Contract, 100, 3, 1), printLine(Contract, 100.25, 2, 1),
                        printLine(Contract, 100, 2, -1)}));
    tick();
    QCOMPARE(cellText(win, 100, Col::TodayVolRole), QStringLiteral("6"));
    QCOMPARE(cellText(win, 100, Col::TodayDeltaRole), QStringLiteral("2"));
    QCOMPARE(cellText(win, 100.25, Col::TodayVolRole), QStringLiteral("2"));
    QCOMPARE(win->qmlWin->property("lastPriceRow").toInt(), 500);
    QCOMPARE(win->qmlWin->property("todayHighRow").toInt(), 499);
    QCOMPARE(win->qmlWin->property("todayMaxRow").toInt(), 500);
    // The bars are fractions of the largest volume in the column, here 6 in row 500: 6 / 6 and 2 /
    // 6.
    QCOMPARE(m.data(m.index(500, Col::TodayVolRole), 2).toDouble(), 1.0);
    QCOMPARE(m.data(m.index(499, Col::TodayVolRole), 2).toDouble(), 2.0 / 6);
}

void tst_TradingDoM::historyRequests_data()
{
    QTest::addColumn<int>("instrument");
    QTest::addColumn<int>("multiplier");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("shown");
    // Three kinds of request are told apart: single days for L.Day and the weeks, a range of dates
    // for the months, and all prices of the contract. A week column shows one day here, because
    // the following days are asked one after the other once a reply is in.
    QTest::addColumn<QStringList>("days");        // 330 "date"
    QTest::addColumn<QStringList>("snapshots");   // 380 "from to save ts"
    QTest::addColumn<QString>("allPrices");       // 362 field 500, empty: none

    const QDate monday(2024, 3, 4);
    const QDate thursday(2024, 3, 7);
    // On a Monday the last trading day is the Friday before, 01/03, and the week has no finished
    // day yet. A Thursday asks for the week from Monday 04/03.
    QTest::newRow("Monday: L.Day is Friday, no week") << Future << 1 << monday
            << QStringList{"LDay", "Week"} << QStringList{"01/03/2024"} << QStringList()
            << QString();
    QTest::newRow("Thursday: the week from Monday") << Future << 1 << thursday
            << QStringList{"Week"} << QStringList{"04/03/2024"} << QStringList() << QString();
    QTest::newRow("L.Week from its Monday") << Future << 1 << thursday << QStringList{"LWeek"}
            << QStringList{"26/02/2024"} << QStringList() << QString();
    QTest::newRow("first trading day of the month: no month") << Future << 1 << QDate(2024, 4, 1)
            << QStringList{"Month"} << QStringList() << QStringList() << QString();
    // The month so far runs to yesterday and may still grow, so it is asked without saving; the
    // finished February, 29 days in 2024, is asked with saving. Both use the tick of 0.25 even
    // when the step is 0.5, while the contract request carries the step.
    QTest::newRow("month until yesterday, no cache") << Future << 1 << thursday
            << QStringList{"Month"} << QStringList()
            << QStringList{"01/03/2024 06/03/2024 false 0.25"} << QString();
    QTest::newRow("L.Month at step 0.5 takes the tick, cached") << Future << 2 << thursday
            << QStringList{"LMonth"} << QStringList()
            << QStringList{"01/02/2024 29/02/2024 true 0.25"} << QString();
    QTest::newRow("contract at step 0.5") << Future << 2 << thursday << QStringList{"Contract"}
            << QStringList() << QStringList()
            << QStringLiteral("{\"base_id\":%1,\"sid\":%2,\"eid\":%3,\"ts\":\"0.5\"}");
    QTest::newRow("no contract request for a stock") << Stock << 1 << thursday
            << QStringList{"Contract"} << QStringList() << QStringList() << QString();
}

void tst_TradingDoM::historyRequests()
{
    QFETCH(int, instrument);
    QFETCH(int, multiplier);
    QFETCH(QDate, today);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, days);
    QFETCH(QStringList, snapshots);
    QFETCH(QString, allPrices);
    SymbolInfoItem *sym = details(instrument);
    QVERIFY(sym);
    TradingDoM *win = openOnContract();
    QVERIFY(win);
    if (instrument != Future)
        win->onSelectSymbol(instrument, 0);
    win->setCtrlTickSize(multiplier, QStringLiteral("tickSize"));
    stream->stopFeed();
    hub->updateTimer.stop();
    for (const QString &key : QStringList{"LDay", "Week", "LWeek", "Month", "LMonth", "Contract"})
        win->columnVisible.setBool(key, shown.contains(key));
    win->readColumnVisibility();
    win->onApplyClick();
    QVERIFY(win->applied);
    // The periods of the instrument's date in the table, sent with the ladder.
    const int before330 = receivedOfType(330).size();
    const int before380 = receivedOfType(380).size();
    const int before362 = receivedOfType(362).size();
    win->symbolDate = today;
    win->setHistoryPeriods();
    QVERIFY(!win->ladderReady);
    win->lastPrice = 100;
    win->reloadLadder();

    // All three counts are checked in each row, also when a kind should not be asked. A column
    // that sent the wrong kind of request would show in the other counts.
    QTRY_COMPARE(receivedOfType(330).size(), before330 + days.size());
    QTRY_COMPARE(receivedOfType(380).size(), before380 + snapshots.size());
    QTRY_COMPARE(receivedOfType(362).size(), before362 + (allPrices.isEmpty() ? 0 : 1));
    QStringList gotDays;
    for (const TnMessage *m : receivedOfType(330).mid(before330)) {
        const QJsonObject o = QJsonDocument::fromJson(field(*m, 500).toUtf8()).object();
        // The request's data is JSON in field 500 and its kind stands in field 522. A time frame
        // of 86460 marks the one-day profile that dayRequests filters by as well.
        QCOMPARE(o.value("tf").toInt(), 86460);
        QCOMPARE(o.value("mod").toString(), QStringLiteral("TD"));
        QCOMPARE(o.value("sid").toInt(), win->symbolId);
        int kind = 0;
        m->getInt(522, kind);
        QCOMPARE(kind, 1);
        gotDays << o.value("date").toString();
    }
    QCOMPARE(gotDays, days);
    QStringList gotSnapshots;
    for (const TnMessage *m : receivedOfType(380).mid(before380)) {
        const QJsonObject o = QJsonDocument::fromJson(field(*m, 500).toUtf8()).object();
        gotSnapshots << QStringList{o.value("from").toString(), o.value("to").toString(),
                                    o.value("save").toBool() ? "true" : "false",
                                    o.value("ts").toString()}
                                .join(' ');
    }
    QCOMPARE(gotSnapshots, snapshots);
    if (!allPrices.isEmpty()) {
        const TnMessage *m = receivedOfType(362).last();
        // The expected text is completed with the base instrument, the contract and the exchange,
        // in this order. The window must also have kept an id for the reply, or it could not match
        // the answer later.
        QCOMPARE(field(*m, 500), allPrices.arg(Future).arg(win->symbolId).arg(sym->idExch));
        QVERIFY(win->historyReqIds[TradingDoM::HistContract] != 0);
    }
}

void tst_TradingDoM::lastTradeCells_data()
{
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<QString>("shown");
    // The prints have sizes 2, 3 and 4. Up to 2500 ms after the previous print the cell adds up, 2
    // + 3 = 5; after 3000 ms it starts anew, so the third print shows 4 alone. The distance counts
    // from the last print and not from the first.
    QTest::newRow("2000 ms apart add up") << QList<int>{0, 2000} << "5";
    QTest::newRow("2500 ms apart still add up") << QList<int>{0, 2500} << "5";
    QTest::newRow("a gap of 3000 ms starts again") << QList<int>{0, 2000, 5000} << "4";
}

void tst_TradingDoM::lastTradeCells()
{
    using Col = TradingDoMModelTypes;
    QFETCH(QList<int>, times);
    QFETCH(QString, shown);
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(1);
    // The ladder's own print gets a time 100 s before the first measured one. The lambda reads
    // offset by reference, so the loop moves the window's clock by changing the variable.
    qint64 offset = -100000;
    TradingDoM *win = openApplied({}, [&](TradingDoM *w) {
        w->columnVisible.setBool(QStringLiteral("LTrade"), true);
        w->columnVisible.setBool(QStringLiteral("LBuy"), true);
        w->clock = [&] { return start.addMSecs(offset); };
    });
    QVERIFY(win);
    // The times in the data rows are chosen around this default of 2500 ms. If the default
    // changes, this line fails first and points to the reason.
    QCOMPARE(win->p_PropertyList.getInt(QStringLiteral("ClearTrade")), 2500);
    QVERIFY(ladderAt100(win));
    const qint64 sizes[] = {2, 3, 4};
    for (int i = 0; i < times.size(); ++i) {
        offset = times.at(i);
        QVERIFY(sendPrints({printLine(Contract, 99.5, sizes[i], 1)}));
    }
    tick();
    QCOMPARE(cellText(win, 99.5, Col::LastTradeRole), shown);
    QCOMPARE(cellText(win, 99.5, Col::LastBuyRole), shown);
    const TradingDoMModel &m = win->p_DataModel;
    // This cell holds the largest recent volume of the column, so its bar is full.
    QCOMPARE(m.data(m.index(rowOf(win, 99.5), Col::LastTradeRole), 2).toDouble(), 1.0);
}

void tst_TradingDoM::tradeSides_data()
{
    QTest::addColumn<int>("deltaType");
    QTest::addColumn<int>("tickSide");
    QTest::addColumn<int>("aggressor");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("delta");
    QTest::addColumn<QString>("lastSell");
    QTest::addColumn<QString>("today");
    // After a buy of 2, a print of 3.
    QTest::newRow("tick direction 0") << 1 << 0 << 1 << false << "2" << "" << "5";
    QTest::newRow("tick direction down") << 1 << -1 << 1 << false << "-1" << "3" << "5";
    QTest::newRow("aggressor seller") << 2 << 1 << -1 << false << "-1" << "3" << "5";
    QTest::newRow("aggressor 0 takes the tick") << 2 << -1 << 0 << false << "-1" << "3" << "5";
    QTest::newRow("hidden print") << 1 << -1 << -1 << true << "2" << "" << "2";
}

void tst_TradingDoM::tradeSides()
{
    using Col = TradingDoMModelTypes;
    QFETCH(int, deltaType);
    QFETCH(int, tickSide);
    QFETCH(int, aggressor);
    QFETCH(bool, hidden);
    QFETCH(QString, delta);
    QFETCH(QString, lastSell);
    QFETCH(QString, today);
    TradingDoM *win = openApplied({}, [&](TradingDoM *w) {
        w->prop.deltaType = deltaType;
        w->columnVisible.setBool(QStringLiteral("LBuy"), true);
        w->columnVisible.setBool(QStringLiteral("LSell"), true);
    });
    QVERIFY(win);
    QVERIFY(ladderAt100(win));
    QVERIFY(sendPrints({printLine(Contract, 99.5, 2, 1, 1)}));
    // A spy of its own waits for the second print, because the line carries a hidden flag and each
    // side mark by argument. The hub announces hidden prints too; leaving them out is up to the
    // window.
    QSignalSpy prints(hub.get(), &TnData::sig_NewTradeData);
    stream->sendLines({printLine(Contract, 99.5, 3, tickSide, aggressor, None, None, 0, 0, hidden)});
    QVERIFY(prints.wait(5000));
    tick();
    QCOMPARE(cellText(win, 99.5, Col::TodayDeltaRole), delta);
    QCOMPARE(cellText(win, 99.5, Col::LastBuyRole), QStringLiteral("2"));
    QCOMPARE(cellText(win, 99.5, Col::LastSellRole), lastSell);
    QCOMPARE(cellText(win, 99.5, Col::TodayVolRole), today);
}

void tst_TradingDoM::bookMirrorDelta()
{
    using Col = TradingDoMModelTypes;
    TradingDoM *win = openApplied({}, [](TradingDoM *w) {
        w->p_PropertyList.setString(QStringLiteral("DoMDelta"), QStringLiteral("l"));
        w->columnVisible.setBool(QStringLiteral("SDelta"), true);
    });
    QVERIFY(win);
    // The best ask of 40 stands against the best bid of 10 and the difference of 30 appears on the
    // heavier side, at 100.25. The second levels, 5 against 5, cancel out, so 30 is the column's
    // maximum and its bar is full.
    QVERIFY(sendBook({{100.00, 10}, {99.75, 5}}, {{100.25, 40}, {100.50, 5}}));
    QTRY_VERIFY(win->ladderReady && !win->todayLoading);
    tick();
    QCOMPARE(cellText(win, 100.25, Col::SelfDeltaRole), QStringLiteral("30"));
    QCOMPARE(cellText(win, 100.00, Col::SelfDeltaRole), QString());
    const TradingDoMModel &m = win->p_DataModel;
    QCOMPARE(m.data(m.index(rowOf(win, 100.25), Col::SelfDeltaRole), 2).toDouble(), 1.0);
}

void tst_TradingDoM::ladderGrowth_data()
{
    QTest::addColumn<QList<double>>("prints");
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("top");
    // The ladder reaches from 225.00 to -24.75. A print beyond an end adds the rows up to it and
    // 100 more: 262.5 is 150 steps above the top, so 250 rows come in and the new top is 262.5 +
    // 25 = 287.5. Growth at the bottom leaves the top at 225.
    QTest::newRow("150 steps above the top") << QList<double>{262.5} << 1250 << 287.5;
    QTest::newRow("150 steps below the bottom") << QList<double>{-62.25} << 1250 << 225.0;
    // -1237.25 is 4850 steps under the bottom, which gives 1000 + 4850 + 100 = 5950 rows. One step
    // above the top then takes the ladder past its limit: it is cut at the other end to 5899 rows,
    // and the top is 225.25 + 25.
    QTest::newRow("5950 rows plus one step") << QList<double>{-1237.25, 225.25} << 5899 << 250.25;
    QTest::newRow("10^7 steps above") << QList<double>{2500100.0} << 5899 << 2500125.0;
    QTest::newRow("10^7 steps below") << QList<double>{-2499900.0} << 5899 << -2499900.0 + 5898 * 0.25 - 25;
}

void tst_TradingDoM::ladderGrowth()
{
    QFETCH(QList<double>, prints);
    QFETCH(int, rows);
    QFETCH(double, top);
    TradingDoM *win = openApplied();
    QVERIFY(win);
    QVERIFY(ladderAt100(win));
    const QStringList markers = {"todayHighRow", "todayLowRow", "openPrice", "todayMaxRow",
                                 "lastPriceRow"};
    // -7 is a value no marker takes by itself. One that still has it after the tick was not sent
    // again, although growth at the top moves each row number.
    for (const QString &name : markers)
        win->qmlWin->setProperty(name.toLatin1(), -7);
    QSignalSpy resets(&win->p_DataModel, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&win->p_DataModel, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&win->p_DataModel, &QAbstractItemModel::rowsInserted);
    // Rows a growth leaves in the ladder stay where the view holds them: rows go in and out
    // only at the ends.
    int count = win->p_DataModel.rowCount();
    QList<int> amidRows;
    // The handler keeps its own row count, because an insert is at the end when first equals the
    // count before it. Anything between the ends would make the view jump under the user and is
    // noted in amidRows.
    const auto in = connect(&win->p_DataModel, &QAbstractItemModel::rowsInserted, this,
                            [&](const QModelIndex &, int first, int last) {
                                if (first != 0 && first != count)
                                    amidRows << first;
                                count += last - first + 1;
                            });
    const auto out = connect(&win->p_DataModel, &QAbstractItemModel::rowsRemoved, this,
                             [&](const QModelIndex &, int first, int last) {
                                 if (first != 0 && last != count - 1)
                                     amidRows << first;
                                 count -= last - first + 1;
                             });
    for (double price : prints)
        QVERIFY(sendPrints({printLine(Contract, price, 1, 1)}));
    tick();
    const TradingDoMModel &m = win->p_DataModel;
    QCOMPARE(m.rowCount(), rows);
    disconnect(in);
    disconnect(out);
    QCOMPARE(count, rows);
    QCOMPARE(amidRows, QList<int>());
    QVERIFY(!inserted.isEmpty());
    QCOMPARE(m.rows.first().price, top);
    // Every 97th row is compared with top - r * 0.25, in the stored price and in the shown text.
    // That covers rows kept from before as well as new ones without looking at all of them.
    for (int r = 1; r < m.rowCount(); r += 97)
        QCOMPARE(m.rows.at(r).price, top - r * 0.25);
    for (int r = 0; r < m.rowCount(); r += 97)
        QCOMPARE(m.data(m.index(r, TradingDoMModelTypes::PriceRole), 0).toString(),
                 TnData::priceToStr(win->symbol, m.rows.at(r).price, win->symbol->md));
    // No reset: the tick sends every row once as changed.
    QCOMPARE(resets.count(), 0);
    // One signal over the whole table with an empty list of roles, which in Qt means that all
    // roles may have changed. The inserts alone would not tell the view that rows it already shows
    // have new markers.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), m.index(0, 0));
    QCOMPARE(changed.first().at(1).toModelIndex(), m.index(rows - 1, TradingDoMModel::ColumnCount - 1));
    QVERIFY(changed.first().at(2).value<QList<int>>().isEmpty());
    for (const QString &name : markers)
        QVERIFY2(win->qmlWin->property(name.toLatin1()).toInt() != -7, qPrintable(name));
    QCOMPARE(win->qmlWin->property("lastPriceRow").toInt(), rowOf(win, prints.last()));
    // The next tick without prints sends nothing.
    changed.clear();
    tick();
    QCOMPARE(resets.count(), 0);
    QCOMPARE(changed.count(), 0);
}

void tst_TradingDoM::grownRowsShowOrdersAndLabels_data()
{
    QTest::addColumn<double>("far");
    QTest::addColumn<QList<double>>("prints");
    // The far row is cut by the first print and comes back with the last.
    QTest::addColumn<bool>("cutFirst");
    // The prices come as book levels beyond the best ones instead of prints.
    QTest::addColumn<bool>("book");
    // 275 is 700 steps above 100 and lies outside the first ladder, which ends at 225. The print
    // at 270 adds rows up to 295, so the row of 275 comes into being with the growth and must be
    // filled at once.
    QTest::newRow("700 steps up, growth at the top")
            << 275.0 << QList<double>{270.0} << false << false;
    QTest::newRow("700 steps down, growth at the bottom")
            << -75.0 << QList<double>{-70.0} << false << false;
    // The print at -1400 needs so many rows that the top is cut to 49.5, and the row of 200 goes.
    // The print at 190 raises the top to 215 and brings it back. The bottom case does the same
    // with 1500 and 10 around the price 0.
    QTest::newRow("cut at the top, back at the top")
            << 200.0 << QList<double>{-1400.0, 190.0} << true << false;
    QTest::newRow("cut at the bottom, back at the bottom")
            << 0.0 << QList<double>{1500.0, 10.0} << true << false;
    QTest::newRow("10^4 steps up, all rows new")
            << 3000.0 << QList<double>{2990.0} << false << false;
    QTest::newRow("10^4 steps down, all rows new")
            << -3000.0 << QList<double>{-2990.0} << false << false;
    QTest::newRow("an ask level 700 steps up") << 275.0 << QList<double>{270.0} << false << true;
    QTest::newRow("a bid level 700 steps down") << -75.0 << QList<double>{-70.0} << false << true;
}

void tst_TradingDoM::grownRowsShowOrdersAndLabels()
{
    using Col = TradingDoMModelTypes;
    QFETCH(double, far);
    QFETCH(QList<double>, prints);
    QFETCH(bool, cutFirst);
    QFETCH(bool, book);
    TradingDoM *win = openApplied();
    QVERIFY(win);
    QVERIFY(ladderAt100(win));
    QVERIFY(win->lineList);
    // A stop on the far side of the market and a user line at the same price.
    const bool above = far > 100;
    // The order and the line are set while the far price may have no row yet. The ladder must
    // remember them by price and fill the cells whenever a row for that price appears.
    deliverOrder(7101, above ? 2 : 1, 2, 2, far);
    const QString orderText = above ? QStringLiteral("2S") : QStringLiteral("2B");
    LineItem line;
    line.lineType = TnQmlType::LtLine;
    line.linePos = LineTypes::LpPrice;
    line.chartType = TnQmlType::TradingDoM;
    line.price = far;
    line.text = QStringLiteral("far line");
    line.labelColor = QColor(Qt::yellow);
    line.textColor = QColor(Qt::black);
    win->lineList->lines = {line};
    win->refreshLabels();
    tick();
    const TradingDoMModel &m = win->p_DataModel;
    // Says whether the case really starts as its name claims: the cut cases begin with the far row
    // on the ladder, the others without it.
    QCOMPARE(rowOf(win, far) >= 0, cutFirst);
    // Wherever the far price has a row, its cells show the order and the line, and no
    // other row does.
    const auto check = [&](const char *when) {
        // A QVERIFY2 in a lambda leaves the lambda and not the test function. The loop below
        // therefore asks currentTestFailed after each call; without that it would go on with a
        // broken ladder.
        const int r = rowOf(win, far);
        if (r < 0)
            return;
        QVERIFY2(m.data(m.index(r, Col::OrdersRole), 0).toString() == orderText, when);
        QVERIFY2(m.data(m.index(r, Col::LabelRole), 0).toString() == QStringLiteral("far line"),
                 when);
        QCOMPARE(m.data(m.index(r, Col::LabelRole), 5).toString(),
                 TnUtils::ColorToStr(QColor(Qt::yellow)));
        // Counting over all rows finds a text left behind at an old row number or written into a
        // second row, which a look at the far row alone would miss.
        int orders = 0, labels = 0;
        for (const DoMRow &row : m.rows) {
            orders += row.ordersText.isEmpty() ? 0 : 1;
            labels += row.labelText.isEmpty() ? 0 : 1;
        }
        QVERIFY2(orders == 1 && labels == 1, when);
    };
    check("before the prints");
    for (qsizetype i = 0; i < prints.size(); ++i) {
        const double p = prints.at(i);
        if (!book)
            QVERIFY(sendPrints({printLine(Contract, p, 1, 1)}));
        else if (p > 100)
            QVERIFY(sendBook({{99.75, 1}}, {{100.25, 1}, {p, 1}}));
        else
            QVERIFY(sendBook({{99.75, 1}, {p, 1}}, {{100.25, 1}}));
        tick();
        if (i == 0 && cutFirst)
            QCOMPARE(rowOf(win, far), -1);
        check(qPrintable(QStringLiteral("after the price %1").arg(p)));
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY(rowOf(win, far) >= 0);
    QCOMPARE(win->lastPrice, book ? 100.0 : prints.last());
}

void tst_TradingDoM::priceOffTheStepGridIsDropped()
{
    TradingDoM *win = openApplied();
    QVERIFY(win);
    QVERIFY(ladderAt100(win));
    // The warning is expected before the print is sent, since the window writes it on arrival. The
    // ladder, the row of the last price and the last price itself must stay as they were.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("price .* dropped"));
    QVERIFY(sendPrints({printLine(Contract, 1e300, 1, 1)}));
    tick();
    QCOMPARE(win->p_DataModel.rowCount(), 1000);
    QCOMPARE(win->p_DataModel.rows.first().price, 225.0);
    QCOMPARE(win->qmlWin->property("lastPriceRow").toInt(), 500);
    QCOMPARE(win->lastPrice, 100.0);
}

void tst_TradingDoM::changeSignalsPerTick()
{
    TradingDoM *win = openApplied();
    QVERIFY(win);
    QVERIFY(ladderAt100(win));
    // A large print first, so that the small ones raise no maximum.
    QVERIFY(sendPrints({printLine(Contract, 99, 1000, 1), printLine(Contract, 100, 1, 1)}));
    tick();
    QSignalSpy changed(&win->p_DataModel, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&win->p_DataModel, &QAbstractItemModel::modelReset);
    QStringList lines;
    // Fifty prints fall on three prices, 100, 100.25 and 100.5. However many prints a row gets,
    // the tick sends it once.
    for (int i = 0; i < 50; ++i)
        lines << printLine(Contract, 100 + 0.25 * (i % 3), 1, i % 2 ? 1 : -1);
    QVERIFY(sendPrints(lines));
    tick();
    QCOMPARE(changed.count(), 3);
    QSet<int> rowsSent;
    // Each signal covers one row from the first column to the last, and together they name the
    // three traded rows.
    for (const QList<QVariant> &args : changed) {
        QCOMPARE(args.at(0).toModelIndex().row(), args.at(1).toModelIndex().row());
        QCOMPARE(args.at(0).toModelIndex().column(), 0);
        QCOMPARE(args.at(1).toModelIndex().column(), TradingDoMModel::ColumnCount - 1);
        rowsSent << args.at(0).toModelIndex().row();
    }
    QCOMPARE(rowsSent, (QSet<int>{rowOf(win, 100), rowOf(win, 100.25), rowOf(win, 100.5)}));

    // 300 rows: one signal for the whole table.
    changed.clear();
    lines.clear();
    // The prints run from 98.75 down to 98.75 - 299 * 0.25 = 24.00, one row each. With so many
    // changed rows a single signal over the table is sent in place of 300.
    for (int i = 0; i < 300; ++i)
        lines << printLine(Contract, 98.75 - 0.25 * i, 1, 1);
    QVERIFY(sendPrints(lines));
    tick();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), win->p_DataModel.index(0, 0));
    QCOMPARE(changed.first().at(1).toModelIndex(),
             win->p_DataModel.index(999, TradingDoMModel::ColumnCount - 1));

    // A grown maximum rewrites every bar: one whole-table signal of the bar role only,
    // fractions current; the traded row and the old last-price row follow as rows.
    changed.clear();
    QVERIFY(sendPrints({printLine(Contract, 101, 4000, 1)}));
    tick();
    QCOMPARE(changed.count(), 3);
    QCOMPARE(changed.first().at(0).toModelIndex(), win->p_DataModel.index(0, 0));
    QCOMPARE(changed.first().at(1).toModelIndex().row(), 999);
    // Role 2 is the bar. Sending this role alone spares the view from reading texts and colours of
    // 1000 rows again.
    QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{2});
    rowsSent.clear();
    for (qsizetype i = 1; i < changed.size(); ++i) {
        const QList<QVariant> &args = changed.at(i);
        QCOMPARE(args.at(0).toModelIndex().row(), args.at(1).toModelIndex().row());
        QVERIFY(args.at(2).value<QList<int>>().isEmpty());
        rowsSent << args.at(0).toModelIndex().row();
    }
    // Two rows follow as whole rows: 101, which traded, and 24.00, which held the last price until
    // now and loses its marking.
    QCOMPARE(rowsSent, (QSet<int>{rowOf(win, 101), rowOf(win, 98.75 - 0.25 * 299)}));
    const TradingDoMModel &m = win->p_DataModel;
    // The row of 99 has 1000 of the new maximum 4000, so its bar shrinks to 0.25 although nothing
    // traded there.
    QCOMPARE(m.data(m.index(rowOf(win, 99), TradingDoMModelTypes::TodayVolRole), 2).toDouble(),
             0.25);
    QCOMPARE(resets.count(), 0);
    // Nothing new: no signal.
    tick();
    QCOMPARE(changed.count(), 3);
}

void tst_TradingDoM::minimizedWindowCatchesUp()
{
    TradingDoM *win = openApplied();
    QVERIFY(win);
    QVERIFY(ladderAt100(win));
    win->qmlWin->showMinimized();
    // Not each platform plugin can minimise a window. The rest of the test would prove nothing
    // there, so it is skipped and not failed.
    if (win->qmlWin->visibility() != QWindow::Minimized)
        QSKIP("the platform does not minimize windows");
    QSignalSpy changed(&win->p_DataModel, &QAbstractItemModel::dataChanged);
    QVERIFY(sendPrints({printLine(Contract, 100.5, 2, 1)}));
    tick();
    // While minimised the tick sends nothing, but the trade is still counted. The first tick after
    // showing the window again must send what has piled up.
    QCOMPARE(changed.count(), 0);
    win->qmlWin->showNormal();
    tick();
    QVERIFY(changed.count() >= 1);
    QCOMPARE(cellText(win, 100.5, TradingDoMModelTypes::TodayVolRole), QStringLiteral("2"));
}

void tst_TradingDoM::hiddenTodayKeepsItsMaximum()
{
    TradingDoM *win = openApplied({QStringLiteral("Today")});
    QVERIFY(win);
    QVERIFY(ladderAt100(win));
    QVERIFY(sendPrints({printLine(Contract, 100.5, 5, 1), printLine(Contract, 100.5, 2, -1)}));
    tick();
    const DoMRow &row = win->p_DataModel.rows.at(rowOf(win, 100.5));
    // The rows go on counting although the column is hidden: 5 bought and 2 sold give 7 and a
    // delta of 3, which is 43 percent of 7. The maximum and its marker are not kept for a hidden
    // column and stay at 0 and -1.
    QCOMPARE(row.todayVol.value, 7);
    QCOMPARE(row.todayDelta.percent, 43);
    QCOMPARE(win->todayVolMax, 0);
    QCOMPARE(win->qmlWin->property("todayMaxRow").toInt(), -1);
}
// ---- History columns ----

TradingDoM *tst_TradingDoM::openHistory(const QStringList &shown, const QDate &today,
                                        int multiplier)
{
    // Works like openApplied but on a fixed date. The apply comes first and must not find a ladder
    // yet, because building it sends the history requests; only then are the date, the periods and
    // the price set, and reloadLadder asks for the days of that date.
    TradingDoM *win = openOnContract();
    if (!win)
        return nullptr;
    win->setCtrlTickSize(multiplier, QStringLiteral("tickSize"));
    stream->stopFeed();
    hub->updateTimer.stop();
    for (const QString &key : QStringList{"LDay", "Week", "LWeek", "Month", "LMonth", "Contract"})
        win->columnVisible.setBool(key, shown.contains(key));
    win->readColumnVisibility();
    win->onApplyClick();
    if (!win->applied || win->ladderReady
        || !QTest::qWaitFor([this, win] { return stream->tradeSubscriptions().contains(win->symbolId); }, 5000))
        return nullptr;
    win->symbolDate = today;
    win->setHistoryPeriods();
    win->lastPrice = 100;
    win->reloadLadder();
    // Waits for today's load and nothing more. Replies for the history columns may still be out,
    // and the tests wait for the ids they need.
    if (!QTest::qWaitFor([win] { return !win->todayLoading; }, 5000))
        return nullptr;
    tick();
    return win;
}

QStringList tst_TradingDoM::dayRequests() const
{
    // Reads the peer's list of chart requests, where the kinds are a second list with the same
    // index. Requests for today's ticks and other time frames are left out by kind and time frame.
    const BackendChart *chart = backendChart(*peer);
    QStringList out;
    for (int i = 0; i < chart->chartRequests.size(); ++i) {
        const QJsonObject &o = chart->chartRequests.at(i);
        if (chart->chartRequestKinds.at(i) == 1 && o.value("tf").toInt() == 86460)
            out << o.value("date").toString();
    }
    return out;
}

void tst_TradingDoM::weekChains_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("days");
    // Each row its own days: the hub keeps answered days in its cache.
    QTest::newRow("week from Monday, today Thursday") << "Week" << QDate(2024, 5, 9)
            << QStringList{"06/05/2024", "07/05/2024", "08/05/2024"};
    QTest::newRow("last week Monday to Friday") << "LWeek" << QDate(2024, 5, 23)
            << QStringList{"13/05/2024", "14/05/2024", "15/05/2024", "16/05/2024", "17/05/2024"};
    QTest::newRow("today Monday: no week chain") << "Week" << QDate(2024, 5, 27) << QStringList();
}

void tst_TradingDoM::weekChains()
{
    using Col = TradingDoMModelTypes;
    QFETCH(QString, column);
    QFETCH(QDate, today);
    QFETCH(QStringList, days);
    BackendChart *chart = backendChart(*peer);
    // The peer holds its answers, so the test gives them one by one and can see that a day is
    // asked for after the reply to the day before.
    chart->answerCharts = false;
    TradingDoM *win = openHistory({column}, today);
    QVERIFY(win);
    const bool lastWeek = column == QLatin1String("LWeek");
    const auto period = lastWeek ? TradingDoM::HistLastWeek : TradingDoM::HistWeek;
    const int role = lastWeek ? Col::LastWeekRole : Col::WeekRole;
    QCOMPARE(win->historyPending[TradingDoM::HistWeek], !lastWeek && !days.isEmpty());
    // Right after a reply the window has not asked for the next day yet.
    QList<int> idsInsideReply;
    // Receivers of a signal run in the order of connection. This one was connected after the
    // window, so it sees the window's state when its slot has just finished: the answered id is 0
    // and the next request is still queued.
    connect(hub.get(), &TnData::sig_ChartDataReady, win,
            [&idsInsideReply, win, period](int, const QString &, int) {
                idsInsideReply << win->historyReqIds[period];
            });
    for (int i = 0; i < days.size(); ++i) {
        QTRY_COMPARE(dayRequests().size(), i + 1);
        QCOMPARE(dayRequests().at(i), days.at(i));
        const int reqId = win->historyReqIds[period];
        QVERIFY(reqId != 0);
        // The cell stays empty until the whole chain is in, so a week that is loaded in part is
        // not shown as if it were complete.
        QCOMPARE(cellText(win, 100, role), QString());
        // Every day brings 10 at 100 and a volume of its own at a price of its own: day 1 gives 1
        // at 100.25, day 2 gives 2 at 100.50. The sums show afterwards that no day was lost or
        // counted twice.
        QVERIFY(chart->answerChart(
                reqId, 1, QStringLiteral("[{\"p\":\"100\",\"v\":\"10\"},{\"p\":\"%1\",\"v\":\"%2\"}]")
                                  .arg(100.25 + 0.25 * i).arg(i + 1)));
        QTRY_COMPARE(idsInsideReply.size(), i + 1);
        QCOMPARE(idsInsideReply.last(), 0);
    }
    // Gives a request too many the time to arrive before the list is compared once more.
    QTest::qWait(100);
    QCOMPARE(dayRequests(), days);
    QCOMPARE(win->historyReqIds[period], 0);
    tick();
    if (days.isEmpty()) {
        // Filled from live trades alone.
        QVERIFY(!win->historyPending[TradingDoM::HistWeek]);
        // On a Monday there is no finished day to wait for, so the week column is open to live
        // trades from the start and shows the print of 3.
        QVERIFY(sendPrints({printLine(Contract, 100, 3, 1)}));
        tick();
        QCOMPARE(cellText(win, 100, role), QStringLiteral("3"));
        return;
    }
    // Three days give 3 * 10 = 30 at 100, the largest volume of the column. The bar at 100.25 is
    // then 1 / 30.
    QCOMPARE(cellText(win, 100, role), QString::number(10 * days.size()));
    for (int i = 0; i < days.size(); ++i)
        QCOMPARE(cellText(win, 100.25 + 0.25 * i, role), QString::number(i + 1));
    QCOMPARE(win->qmlWin->property(lastWeek ? "lastWeekMaxRow" : "weekMaxRow").toInt(),
             rowOf(win, 100));
    const TradingDoMModel &m = win->p_DataModel;
    QCOMPARE(m.data(m.index(rowOf(win, 100.25), role), 2).toDouble(), 1.0 / (10 * days.size()));
    // The date has moved one day past the last one asked, Friday the 17th. That is how the chain
    // knows it is at its end.
    if (lastWeek)
        QCOMPARE(win->lastWeekFrom, QDate(2024, 5, 18));
    else
        QVERIFY(!win->historyPending[TradingDoM::HistWeek]);
}

void tst_TradingDoM::splitCoefficient_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("kind");     // 0: no split
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("volume");
    QTest::newRow("no split") << QDate(2024, 6, 5) << 0 << 50.0 << "1,000";
    // The split with factor 2 takes effect on the day itself, so the day before is converted. Kind
    // 1 turns 1000 at 50 into 500 at 100; kind 2 halves the volume and leaves the price.
    QTest::newRow("kind 1 doubles the price, halves the volume") << QDate(2024, 6, 12) << 1
                                                                  << 100.0 << "500";
    QTest::newRow("kind 2 keeps the price") << QDate(2024, 6, 19) << 2 << 50.0 << "500";
}

void tst_TradingDoM::splitCoefficient()
{
    using Col = TradingDoMModelTypes;
    QFETCH(QDate, today);
    QFETCH(int, kind);
    QFETCH(double, price);
    QFETCH(QString, volume);
    SymbolInfoItem *sym = details(Future);
    QVERIFY(sym);
    const QList<SplitItem> splits = sym->splits;
    // The catalogue's own splits are set aside so that the row's split is the only one. They go
    // back after the reply, because the volumes are converted when it arrives.
    sym->splits.clear();
    if (kind != 0)
        sym->splits.append(SplitItem{today, 2.0, kind});
    const QDate lastDay = today.addDays(-1);
    // The peer gets a single price level for the day before, stored under contract, date and kind.
    // The three dates are Wednesdays, so the day before is a trading day.
    backendChart(*peer)->chartDays.insert(BackendChart::dayKey(Contract, lastDay, 1),
                                          QStringLiteral("[{\"p\":\"50\",\"v\":\"1000\"}]"));
    TradingDoM *win = openHistory({"LDay"}, today);
    QVERIFY(win);
    QCOMPARE(win->lastDayDate, lastDay);
    QTRY_COMPARE(win->historyReqIds[TradingDoM::HistLastDay], 0);
    sym->splits = splits;
    tick();
    QCOMPARE(cellText(win, price, Col::LastDayRole), volume);
    QCOMPARE(win->qmlWin->property("lastDayMaxRow").toInt(), rowOf(win, price));
    // A converted price must leave its old row empty. The volume moves to the new row and is not
    // shown in both.
    if (price != 50.0)
        QCOMPARE(cellText(win, 50, Col::LastDayRole), QString());
}

void tst_TradingDoM::volumeReplies()
{
    using Col = TradingDoMModelTypes;
    const QDate today(2024, 7, 10);
    BackendChart *chart = backendChart(*peer);
    // At twice the tick: 100.25 falls on the row of 100.5.
    chart->profiles.insert(BackendChart::profileKey(Contract, QDate(2024, 6, 1), QDate(2024, 6, 30)),
                           QStringLiteral("[{\"p\":\"100.25\",\"v\":\"7\"},"
                                          "{\"p\":\"100.5\",\"v\":\"5\"},"
                                          "{\"p\":\"99\",\"v\":\"3\"}]"));
    chart->profiles.insert(BackendChart::profileKey(Contract, QDate(2024, 7, 1), QDate(2024, 7, 9)),
                           QStringLiteral("[{\"p\":\"100\",\"v\":\"4\"},"
                                          "{\"p\":\"101\",\"v\":\"9\"}]"));
    // The contract's largest volume is far off the ladder.
    backendChartData(*peer)->scripted.insert(
            TnMessage::ocaAllPricesReq,
            QStringLiteral("[{\"p\":\"100\",\"v\":\"40\",\"cnt\":\"4\"},"
                           "{\"p\":\"5000\",\"v\":\"900\"},{\"p\":\"99.5\",\"v\":\"20\"}]"));
    // A multiplier of 2 gives a step of 0.5, while the month replies come in ticks of 0.25 and
    // have to be gathered on the coarser rows.
    TradingDoM *win = openHistory({"Month", "LMonth", "Contract"}, today, 2);
    QVERIFY(win);
    QCOMPARE(win->priceStep, 0.5);
    QTRY_VERIFY(win->historyReqIds[TradingDoM::HistContract] == 0
                && win->historyReqIds[TradingDoM::HistMonth] == 0
                && win->historyReqIds[TradingDoM::HistLastMonth] == 0);
    tick();
    // 7 at 100.25 and 5 at 100.5 share the row of 100.5 and make 12. This sum, and not a single
    // element, is the maximum of the column: the bar at 99 is 3 / 12.
    QCOMPARE(cellText(win, 100.5, Col::LastMonthRole), QStringLiteral("12"));
    QCOMPARE(cellText(win, 99, Col::LastMonthRole), QStringLiteral("3"));
    QCOMPARE(cellText(win, 101, Col::MonthRole), QStringLiteral("9"));
    QCOMPARE(cellText(win, 100, Col::MonthRole), QStringLiteral("4"));
    QCOMPARE(cellText(win, 100, Col::ContractRole), QStringLiteral("40"));
    QCOMPARE(cellText(win, 99.5, Col::ContractRole), QStringLiteral("20"));
    // The 900 at price 5000 has no row, so the marker is -1, yet it remains the maximum. The bar
    // at 100 is 40 / 900, which keeps the bars true to the whole contract.
    QCOMPARE(win->contractMax, 900);
    QCOMPARE(win->qmlWin->property("contractMaxRow").toInt(), -1);
    QCOMPARE(win->qmlWin->property("lastMonthMaxRow").toInt(), rowOf(win, 100.5));
    QCOMPARE(win->qmlWin->property("monthMaxRow").toInt(), rowOf(win, 101));
    const TradingDoMModel &m = win->p_DataModel;
    QCOMPARE(m.data(m.index(rowOf(win, 100), Col::ContractRole), 2).toDouble(), 40.0 / 900);
    QCOMPARE(m.data(m.index(rowOf(win, 99), Col::LastMonthRole), 2).toDouble(), 3.0 / 12);
    QVERIFY(!win->historyPending[TradingDoM::HistContract]);
    QVERIFY(!win->historyPending[TradingDoM::HistMonth]);

    // Live trades add to Month and, once its reply is in, to Contract.
    QVERIFY(sendPrints({printLine(Contract, 100, 2, 1)}));
    tick();
    QCOMPARE(cellText(win, 100, Col::MonthRole), QStringLiteral("6"));
    QCOMPARE(cellText(win, 100, Col::ContractRole), QStringLiteral("42"));
    QCOMPARE(cellText(win, 100, Col::LastMonthRole), QString());
}

void tst_TradingDoM::historyMaximaKept_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<qint64>("max");
    QTest::addColumn<double>("maxPrice");   // NaN: off the ladder
    QTest::addColumn<double>("barPrice");
    QTest::addColumn<double>("barSize");
    // Rows run from the highest price down: the first row to reach a volume in
    // time is not the first row on the ladder.
    QTest::newRow("week: the first day's row keeps a tie") << "Week" << QDate(2024, 3, 5)
            << "[{\"p\":\"100\",\"v\":\"5\"},{\"p\":\"101\",\"v\":\"5\"}]" << qint64(5)
            << 100.0 << 101.0 << 1.0;
    QTest::newRow("month: an element off the ladder") << "Month" << QDate(2024, 8, 14)
            << "[{\"p\":\"100\",\"v\":\"4\"},{\"p\":\"101\",\"v\":\"9\"},"
               "{\"p\":\"5000\",\"v\":\"900\"}]"
            << qint64(900) << qQNaN() << 101.0 << 9.0 / 900;
    QTest::newRow("month: the first element keeps a tie") << "Month" << QDate(2024, 10, 10)
            << "[{\"p\":\"100\",\"v\":\"9\"},{\"p\":\"101\",\"v\":\"9\"}]" << qint64(9)
            << 100.0 << 101.0 << 1.0;
}

void tst_TradingDoM::historyMaximaKept()
{
    using Col = TradingDoMModelTypes;
    QFETCH(QString, column);
    QFETCH(QDate, today);
    QFETCH(QString, reply);
    QFETCH(qint64, max);
    QFETCH(double, maxPrice);
    QFETCH(double, barPrice);
    QFETCH(double, barSize);
    BackendChart *chart = backendChart(*peer);
    const bool week = column == QLatin1String("Week");
    // A week is built from single days, which the test answers by hand. A month comes as one
    // profile that the peer holds ready under its range, from the first of the month to yesterday.
    chart->answerCharts = !week;
    if (!week)
        chart->profiles.insert(BackendChart::profileKey(Contract, QDate(today.year(), today.month(), 1),
                                                        today.addDays(-1)),
                               reply);
    TradingDoM *win = openHistory({column}, today);
    QVERIFY(win);
    const auto period = week ? TradingDoM::HistWeek : TradingDoM::HistMonth;
    if (week) {
        QTRY_VERIFY(win->historyReqIds[period] != 0);
        QVERIFY(chart->answerChart(win->historyReqIds[period], 1, reply));
    }
    // A column counts live trades once its period is no longer pending. Waiting for this flag
    // makes sure that the print below falls on a loaded column.
    QTRY_VERIFY(!win->historyPending[period]);
    tick();
    const int role = week ? Col::WeekRole : Col::MonthRole;
    QCOMPARE(week ? win->weekMax : win->monthMax, max);
    QCOMPARE(win->qmlWin->property(week ? "weekMaxRow" : "monthMaxRow").toInt(),
             std::isnan(maxPrice) ? -1 : rowOf(win, maxPrice));
    const TradingDoMModel &m = win->p_DataModel;
    QCOMPARE(m.data(m.index(rowOf(win, barPrice), role), 2).toDouble(), barSize);

    // A live trade raises the recorded maximum, not one recounted from the rows.
    QVERIFY(sendPrints({printLine(Contract, 100, 1, 1)}));
    tick();
    // One more at 100 makes 6 in the week case and 10 where the month had 9. In the case with 900
    // off the ladder, row 100 goes to 5 and the maximum must stay at 900.
    QCOMPARE(week ? win->weekMax : win->monthMax, std::max(max, qint64(week ? 6 : 10)));
}

void tst_TradingDoM::historyFailures_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("dayResult");
    QTest::addColumn<QString>("dayText");
    QTest::addColumn<int>("contractResult");
    QTest::addColumn<QString>("lastDay");       // L.Day at 100 and 99.75
    QTest::addColumn<QString>("contract");      // Contract at 100
    const QString good = QStringLiteral("[{\"p\":\"100\",\"v\":\"6\"},{\"p\":\"99.75\",\"v\":\"2\"}]");
    // Contract: 40 from the reply and the two live prints after it.
    QTest::newRow("both answered") << QDate(2024, 8, 7) << 1 << good << 1 << "6 2" << "43";
    QTest::newRow("L.Day result 0") << QDate(2024, 8, 14) << 0 << good << 1 << " " << "43";
    QTest::newRow("L.Day text no array") << QDate(2024, 8, 21) << 1 << "{}" << 1 << " " << "43";
    // Usable elements are picked out one by one: a price or volume that is no number, a missing
    // price and an element that is no object are passed over, which leaves 3 at 100 and 1 at
    // 99.75.
    QTest::newRow("elements without numbers skipped") << QDate(2024, 8, 28) << 1
            << "[{\"p\":\"x\",\"v\":\"5\"},{\"v\":\"4\"},{\"p\":\"99.75\",\"v\":\"y\"},"
               "{\"p\":\"100\",\"v\":\"3\"},{\"p\":\"99.75\",\"v\":\"1\"},7]"
            << 1 << "3 1" << "43";
    QTest::newRow("Contract result 0") << QDate(2024, 9, 4) << 1 << good << 0 << "6 2" << "";
}

void tst_TradingDoM::historyFailures()
{
    using Col = TradingDoMModelTypes;
    QFETCH(QDate, today);
    QFETCH(int, dayResult);
    QFETCH(QString, dayText);
    QFETCH(int, contractResult);
    QFETCH(QString, lastDay);
    QFETCH(QString, contract);
    BackendChart *chart = backendChart(*peer);
    chart->answerCharts = false;
    BackendChartData *data = backendChartData(*peer);
    // The result code and the text are set apart, so a failed reply still carries good data. The
    // window must go by the code and not take the 40.
    data->results.insert(TnMessage::ocaAllPricesReq, contractResult);
    data->scripted.insert(TnMessage::ocaAllPricesReq,
                          QStringLiteral("[{\"p\":\"100\",\"v\":\"40\"}]"));
    TradingDoM *win = openHistory({"LDay", "Contract"}, today);
    QVERIFY(win);
    // The contract's reply has to be in before the first print, since the expected 43 counts both
    // prints on top of it.
    QTRY_COMPARE(win->historyReqIds[TradingDoM::HistContract], 0);
    // Today's trades and the book before the day's reply.
    QVERIFY(sendPrints({printLine(Contract, 100, 2, 1)}));
    QVERIFY(sendBook({{99.75, 4}}, {{100.25, 5}}));
    tick();
    const int rows = win->p_DataModel.rowCount();
    QTRY_COMPARE(dayRequests().size(), 1);
    QVERIFY(chart->answerChart(win->historyReqIds[TradingDoM::HistLastDay], dayResult, dayText));
    QTRY_COMPARE(win->historyReqIds[TradingDoM::HistLastDay], 0);
    QVERIFY(sendPrints({printLine(Contract, 100, 1, 1)}));
    tick();

    // A failure in one column must not touch the rest: the rows, Today with 2 + 1 = 3 and the book
    // all stay.
    QCOMPARE(win->p_DataModel.rowCount(), rows);
    QVERIFY(win->applied);
    QCOMPARE(cellText(win, 100, Col::TodayVolRole), QStringLiteral("3"));
    QCOMPARE(cellText(win, 100.25, Col::AskRole), QStringLiteral("5"));
    QCOMPARE(cellText(win, 99.75, Col::BidRole), QStringLiteral("4"));
    QCOMPARE(cellText(win, 100, Col::LastDayRole) + QLatin1Char(' ')
                     + cellText(win, 99.75, Col::LastDayRole),
             lastDay);
    // A failed contract reply leaves the column out of the live trades too.
    QCOMPARE(cellText(win, 100, Col::ContractRole), contract);
    // After a failed reply the period remains pending. Live prints are then not added, because a
    // column with trades since now and without the past would show a wrong total.
    QCOMPARE(win->historyPending[TradingDoM::HistContract], contract.isEmpty());
}

void tst_TradingDoM::lateRepliesChangeNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QDate>("today");
    QTest::newRow("cleared") << "clearData" << QDate(2024, 9, 11);
    QTest::newRow("cancelled") << "loadingCancel" << QDate(2024, 9, 18);
}

void tst_TradingDoM::lateRepliesChangeNothing()
{
    QFETCH(QString, how);
    QFETCH(QDate, today);
    BackendChart *chart = backendChart(*peer);
    chart->answerCharts = false;
    // Neither the day requests, the month profile nor the contract request is answered, so all
    // four periods are still waiting when the window is emptied.
    backendChartData(*peer)->answer = false;
    TradingDoM *win = openHistory({"LDay", "Week", "Month", "Contract"}, today);
    QVERIFY(win);
    // Two days are asked, yesterday for L.Day and Monday for the week; the month and the contract
    // use other requests. The number is checked again at the end, when a late reply might have
    // continued the week's chain.
    QTRY_COMPARE(dayRequests().size(), 2);
    QTRY_COMPARE(chart->profileRequests.size(), 1);
    // The ids are copied because emptying the window sets them to 0, and the late replies must
    // carry the numbers that were really asked.
    int ids[TradingDoM::HistCount];
    std::copy(std::begin(win->historyReqIds), std::end(win->historyReqIds), ids);
    QVERIFY(ids[TradingDoM::HistLastDay] != 0 && ids[TradingDoM::HistWeek] != 0
            && ids[TradingDoM::HistMonth] != 0 && ids[TradingDoM::HistContract] != 0);
    // The method is called by its name from the data row, the way the document calls it, so one
    // body covers both ways of emptying the window.
    QMetaObject::invokeMethod(win, how.toLatin1().constData());
    QCOMPARE(win->p_DataModel.rowCount(), 0);
    QSignalSpy reset(&win->p_DataModel, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&win->p_DataModel, &QAbstractItemModel::dataChanged);
    const QString text = QStringLiteral("[{\"p\":\"100\",\"v\":\"6\"}]");
    QVERIFY(chart->answerChart(ids[TradingDoM::HistLastDay], 1, text));
    QVERIFY(chart->answerChart(ids[TradingDoM::HistWeek], 1, text));
    for (int id : {ids[TradingDoM::HistMonth], ids[TradingDoM::HistContract]})
        emit hub->sig_UserDataRep(id, text, TnMessage::ocaCustomProfileRep, 1);
    // The replies travel over the socket or a queue, so the test gives them time before it looks
    // for the absence of any effect.
    QTest::qWait(200);
    tick();
    QCOMPARE(win->p_DataModel.rowCount(), 0);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(dayRequests().size(), 2);
    QVERIFY(!win->applied);
    for (int id : win->historyReqIds)
        QCOMPARE(id, 0);
}

void tst_TradingDoM::replayLoadsPlayedTicks()
{
    using Col = TradingDoMModelTypes;
    BackendChart *chart = backendChart(*peer);
    chart->generateDays = true;
    MarketReplay *replay = hub->replay;
    QVERIFY(replay);
    // The replay's own timer control is replaced by nothing. Time moves on when the test calls
    // onTimer, and the number of played ticks no longer depends on the speed of the machine.
    replay->tickControl = [](bool) {};
    TradingDoM *win = openOnContract();
    QVERIFY(win);
    stream->stopFeed();
    hub->updateTimer.stop();
    for (const QString &key : QStringList{"LDay", "Week", "LWeek", "Month", "LMonth"})
        win->columnVisible.setBool(key, false);
    win->columnVisible.setBool(QStringLiteral("Contract"), true);
    win->readColumnVisibility();
    // The menu entry is a switch: the first call enters replay, the one at the end of the test
    // leaves it. The window goes over to the replay account, whose id is 1, and keeps its
    // contract.
    win->setupMenuProc(QStringLiteral("simulator"), QString(), 0);
    QVERIFY(win->simulator);
    QCOMPARE(win->prop.idAcc, 1);
    QCOMPARE(win->symbolId, Contract);

    // Not started: applying does nothing.
    win->onApplyClick();
    QVERIFY(!win->applied);
    QVERIFY(!win->ladderReady);
    QVERIFY(!busyShown(win));

    ReplaySymbolItem row;
    row.id = Future;
    row.contrId = Contract;
    row.symbol = details(Future);
    row.symbolId = Contract;
    row.name = QStringLiteral("ES");
    replay->symbolList()->addSymbol(row);
    // About a week back and moved to a weekday, because a weekend would have no ticks to play. On
    // a Saturday or Sunday the loop stops at the Friday before.
    QDate day = QDate::currentDate().addDays(-7);
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    replay->prop.date = day;
    replay->prop.days = 1;
    replay->prop.replayDoM = false;
    // A minute of the replay's time per step.
    replay->prop.speed = 600;
    // Taken before the start, so that the end of the test can show that replay sent no contract
    // request.
    const int before362 = receivedOfType(TnMessage::ocaAllPricesReq).size();
    QSignalSpy finished(replay, &MarketReplay::loadFinish);
    // The start applies the window; nothing is played yet, so the busy indicator goes.
    replay->start(nullptr);
    QVERIFY(replay->isStart());
    // Starting the replay applies a window that could not be applied before. Nothing has been
    // played at this point, so there are no ticks to load and no price to build a ladder around.
    QVERIFY(win->applied);
    QVERIFY(!win->todayLoading);
    QVERIFY(!win->ladderReady);
    QVERIFY(!busyShown(win));
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, 30000);

    // A ladder with nothing played: the load ends at once and takes the busy indicator down.
    win->lastPrice = 100;
    win->reloadLadder();
    // The loading flag is set by hand to bring about the case of a load that finds nothing to
    // read.
    win->todayLoading = true;
    win->loadTodayTicks();
    QVERIFY(!win->todayLoading);
    QVERIFY(!busyShown(win));

    // Each call plays one step, and the next one starts after the step has finished. A call during
    // a running step could be lost and leave fewer ticks than expected.
    for (int i = 0; i < 30; ++i) {
        replay->onTimer();
        QTRY_VERIFY(!replay->isStepping());
    }
    qsizetype played = 0;
    // The list holds the ticks of the day, and played says how many of them count so far. Elements
    // from index played on lie in the replay's future and must not be summed.
    const QList<Tick1secItem> *ticks = replay->getPlayedTicks(Contract, &played);
    QVERIFY(ticks);
    QVERIFY(played > 0);
    // Sums volume per price. The key is the price in whole ticks, 100.25 / 0.25 = 401, since
    // doubles make poor hash keys. shownOnly leaves out hidden prints.
    const auto sums = [&](qsizetype from, qsizetype to, bool shownOnly, QHash<qint64, qint64> &out) {
        for (qsizetype i = from; i < to; ++i) {
            const Tick1secItem &t = ticks->at(i);
            if (!shownOnly || t.hidden == 0)
                out[qRound64(t.price / 0.25)] += t.volume;
        }
    };
    QHash<qint64, qint64> expected;
    // The load counts the hidden ticks too, hence false here, while trades that arrive during the
    // replay skip them, hence true further down.
    sums(0, played, false, expected);
    win->onApplyClick();
    QVERIFY(win->applied);
    QVERIFY(win->ladderReady);
    QVERIFY(!win->todayLoading);
    const auto todayByPrice = [win] {
        QHash<qint64, qint64> out;
        for (const DoMRow &r : std::as_const(win->p_DataModel.rows))
            if (r.todayVol.value != 0)
                out[qRound64(r.price / 0.25)] = r.todayVol.value;
        return out;
    };
    QCOMPARE(todayByPrice(), expected);
    // The book comes from the replay engine, not from the live hub.
    QVERIFY(win->domWanted);
    // The tick clears domChanged, so the flag afterwards shows which of the two signals the window
    // listens to.
    tick();
    emit hub->sig_NewDoM(Contract);
    QVERIFY(!win->domChanged);
    emit replay->sig_NewDoM(Contract);
    QVERIFY(win->domChanged);
    tick();
    const qint64 lastTicks = qRound64(ticks->at(played - 1).price / 0.25);
    QCOMPARE(cellText(win, lastTicks * 0.25, Col::TodayVolRole),
             QString::number(expected.value(lastTicks)));

    // Today grows with the replay's trades.
    for (int i = 0; i < 10; ++i) {
        replay->onTimer();
        QTRY_VERIFY(!replay->isStepping());
    }
    qsizetype now = 0;
    // The list is fetched again because the replay has moved on and the earlier pointer and count
    // belong to the state before.
    ticks = replay->getPlayedTicks(Contract, &now);
    QVERIFY(now > played);
    sums(played, now, true, expected);
    QCOMPARE(todayByPrice(), expected);

    // A live print of the contract does not reach the replaying window.
    const double lastBefore = win->lastPrice;
    // The live trade gets a price 5 points away and a volume of its own. If it came through, both
    // the sums and the last price would change.
    TradeInfo live;
    live.id = Contract;
    live.price = ticks->at(now - 1).price + 5;
    live.volume = 7;
    live.tradeId = 9000001;
    live.time = replay->replayClock();
    emit hub->sig_NewTradeData(live);
    tick();
    QCOMPARE(todayByPrice(), expected);
    QCOMPARE(win->lastPrice, lastBefore);

    // No live registration and no contract request in replay.
    const SymbolStream *rec = streamOf(Contract);
    QVERIFY(!rec || !rec->users.contains(win->objName));
    QCOMPARE(receivedOfType(TnMessage::ocaAllPricesReq).size(), before362);
    QVERIFY(win->historyReqIds[TradingDoM::HistContract] == 0);

    // Stop clears the window.
    replay->stop();
    // Stopping empties the window and ends the applied state but does not leave replay mode; that
    // takes the switch in the menu.
    QCOMPARE(win->p_DataModel.rowCount(), 0);
    QVERIFY(!win->applied);
    win->setupMenuProc(QStringLiteral("simulator"), QString(), 0);
    QVERIFY(!win->simulator);
}

void tst_TradingDoM::liveAgainCountsEachPrintOnce()
{
    using Col = TradingDoMModelTypes;
    TradingDoM *win = openApplied();
    QVERIFY(win);
    QVERIFY(hub->replay);
    QVERIFY(ladderAt100(win));
    // The account box is filled as a user would have done it. Leaving the replay reads the account
    // from this box.
    win->setCtrlVal(QStringLiteral("cbAccount"), Account);
    // To replay and back through the setup menu's Market Replay switch.
    win->setupMenuProc(QStringLiteral("simulator"), QString(), 0);
    QVERIFY(win->simulator);
    win->setupMenuProc(QStringLiteral("simulator"), QString(), 0);
    QVERIFY(!win->simulator);
    win->onApplyClick();
    QVERIFY(win->applied);
    QVERIFY(ladderAt100(win));
    // Switching to replay and back moves the window's connections from the live hub to the replay
    // and back. Were a live connection made twice, the print of 3 would raise the cell by 6. The
    // value is read first because today's load may already hold earlier prints.
    const qint64 before = cellText(win, 100, Col::TodayVolRole).toLongLong();
    QVERIFY(sendPrints({printLine(Contract, 100, 3, 1)}));
    tick();
    QCOMPARE(cellText(win, 100, Col::TodayVolRole).toLongLong(), before + 3);
    QVERIFY(sendPrints({printLine(Contract, 99.75, 2, -1)}));
    tick();
    QCOMPARE(cellText(win, 99.75, Col::TodayVolRole), QStringLiteral("2"));
}

// ---- Orders, positions and profit/loss ----

TradingDoM *tst_TradingDoM::openTrading(GatewayPeer &gw)
{
    // The confirmations are switched off before the apply, or orders and cancels would wait for an
    // answer in a dialog. The gateway is connected before the first print, so the account is ready
    // to trade once the ladder stands.
    TradingDoM *win = openApplied({}, [](TradingDoM *w) {
        w->p_TradingSettings.setBool(QStringLiteral("ConfirmSend"), false);
        w->p_TradingSettings.setBool(QStringLiteral("ConfirmCancel"), false);
    });
    if (!win || !connectGateway(gw, {Account}) || !ladderAt100(win))
        return nullptr;
    // The demo account's pace: one order per 300 ms.
    hub->trading->lastOrderTime = hub->trading->lastMassActionTime =
            QDateTime::currentDateTimeUtc().addSecs(-3600);
    return win;
}

void tst_TradingDoM::deliverOrder(qint64 id, int side, int type, int size, double price,
                                  const QString &comment)
{
    // The order passes through the same bytes, frames and parser as a message from the gateway and
    // is handed to the engine directly. The effect is there on return, so callers need not wait.
    // Callers pass side 1 for a buy and 2 or -1 for a sell.
    const QByteArray bytes = GatewayPeer::orderMessage(Account, id, Contract, side, type, size, price);
    for (const QString &part : TnMessage::splitFrameText(QString::fromUtf8(bytes))) {
        TnMessage m;
        QString error;
        if (!m.parse(part, error))
            continue;
        // orderMessage has no argument for a comment, so it is added to the parsed message. The
        // comment is what marks an order as a stop-loss, as in "S/L=99.5".
        if (!comment.isEmpty())
            m.addString(TnMessage::odfComment, comment);
        hub->trading->MessageProc(&m, 1);
    }
}

void tst_TradingDoM::orderTypeByClickPrice_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<double>("price");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    // The last trade is at 100. A buy above it or a sell below it becomes a stop, type 2; at 100
    // itself and on the better side the order is a limit, type 3.
    QTest::newRow("Bid 100.25: stop") << 1 << 100.25 << 2 << "1B";
    QTest::newRow("Bid 100: limit") << 1 << 100.0 << 3 << "1B";
    QTest::newRow("Bid 99.75: limit") << 1 << 99.75 << 3 << "1B";
    QTest::newRow("Ask 99.75: stop") << -1 << 99.75 << 2 << "1S";
    QTest::newRow("Ask 100: limit") << -1 << 100.0 << 3 << "1S";
    QTest::newRow("Ask 100.25: limit") << -1 << 100.25 << 3 << "1S";
}

void tst_TradingDoM::orderTypeByClickPrice()
{
    QFETCH(int, side);
    QFETCH(double, price);
    QFETCH(int, type);
    QFETCH(QString, text);
    GatewayPeer gw;
    TradingDoM *win = openTrading(gw);
    QVERIFY(win);
    const int row = rowOf(win, price);
    win->workingOrder(side, row);
    // The order is checked as the gateway received it. Its price must be that of the clicked row,
    // its size that of the size box and its direction the clicked side, 1 or -1.
    QTRY_COMPARE(orderActions(gw).size(), 1);
    const QString sent = orderActions(gw).first();
    QCOMPARE(actionType(sent), int(TnMessage::odaNewOrder));
    QCOMPARE(actionField(sent, TnMessage::odfOType).toInt(), type);
    QCOMPARE(actionField(sent, TnMessage::odfSize).toInt(), 1);   // the "spLots" value
    QCOMPARE(actionField(sent, TnMessage::odfODirect).toInt(), side);
    QCOMPARE(actionField(sent, TnMessage::odfPrice).toDouble(), price);
    QTRY_COMPARE(cellText(win, price, TradingDoMModelTypes::OrdersRole), text);
    // The engine keeps the size for the instrument and account.
    QString size;
    QVERIFY(hub->propSaver->getData(size, QStringLiteral("orderSize"), QString(), Future, Account,
                                    QString()));
    QCOMPARE(size, QStringLiteral("1"));
}

void tst_TradingDoM::ordersRefusedOrUnsent()
{
    GatewayPeer gw;
    TradingDoM *win = openApplied({}, [](TradingDoM *w) {
        w->p_TradingSettings.setBool(QStringLiteral("ConfirmSend"), false);
    });
    QVERIFY(win);
    QVERIFY(connectGateway(gw, {Account}));
    // No trade yet: a click sends nothing.
    QVERIFY(sendBook({{99.75, 3}}, {{100.0, 4}}));
    QTRY_VERIFY(win->ladderReady);
    win->workingOrder(1, rowOf(win, 99.75));
    QVERIFY(sendPrints({printLine(Contract, 100, 1, 1)}));
    QTRY_VERIFY(!win->todayLoading);
    // A size below 1 is refused with a log line.
    win->setCtrlValue(QStringLiteral("spLots"), 0);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("order of size 0 not sent"));
    win->workingOrder(1, rowOf(win, 99.75));
    // The demo account's second order within 300 ms is not sent.
    win->setCtrlValue(QStringLiteral("spLots"), 2);
    hub->trading->lastOrderTime = QDateTime::currentDateTimeUtc().addSecs(-3600);
    // The second call follows at once and falls inside the 300 ms. It is not queued either: the
    // gateway still has one order afterwards and the row of 99.5 stays empty.
    win->workingOrder(1, rowOf(win, 99.75));
    win->workingOrder(1, rowOf(win, 99.5));
    QTRY_COMPARE(orderActions(gw).size(), 1);
    QTRY_COMPARE(cellText(win, 99.75, TradingDoMModelTypes::OrdersRole), QStringLiteral("2B"));
    QCOMPARE(orderActions(gw).size(), 1);
    QCOMPARE(cellText(win, 99.5, TradingDoMModelTypes::OrdersRole), QString());
}

void tst_TradingDoM::lockRefusesEveryOrderAction()
{
    GatewayPeer gw;
    // The account starts with an open position and a working order, so that closing, cancelling
    // and moving all have something to act on. Without them the calls below would send nothing
    // even unlocked.
    gw.seedPaperPosition(Account, Contract, 1, 100);
    const qint64 working = gw.seedPaperOrder(Account, Contract, 3, 1, 1, 99.5);
    TradingDoM *win = openTrading(gw);
    QVERIFY(win);
    QTRY_COMPARE(cellText(win, 99.5, TradingDoMModelTypes::OrdersRole), QStringLiteral("1B"));
    QTRY_COMPARE(win->positionSize, 1);
    win->setLockTrade(true);
    const int row = rowOf(win, 99.5);
    // All ways of sending, changing or cancelling an order are tried in a row. None is checked by
    // itself; the count of exactly one action at the end covers them together.
    win->workingOrder(1, rowOf(win, 99.75));
    win->marketOrder(1, 1);
    win->onOrderRightClick(row);
    win->onOrderLeftClick(row);
    QCOMPARE(win->qmlWin->property("moveOrderRow").toInt(), -1);
    win->cancelAll();
    win->tradeOut();
    win->tradeOutAll();
    const int dialogs = callCount(win, QStringLiteral("bracketDialogShow:2"));
    win->addBrackets();
    win->onBracketSetup(2);
    QCOMPARE(callCount(win, QStringLiteral("bracketDialogShow:2")), dialogs);
    // Settings still change.
    win->setBracketState(1);
    QCOMPARE(win->p_orderBracket.getParam().state, 1);
    // Unlocked, the same click cancels.
    win->setLockTrade(false);
    win->onOrderRightClick(row);
    // The cancel after unlocking is the first thing the gateway gets. It also shows that the
    // clicked row was a valid target all along.
    QTRY_COMPARE(orderActions(gw).size(), 1);
    QCOMPARE(actionType(orderActions(gw).first()), int(TnMessage::odaCancelSingle));
    QCOMPARE(actionField(orderActions(gw).first(), TnMessage::odfIdOrder).toLongLong(), working);
    QTRY_COMPARE(cellText(win, 99.5, TradingDoMModelTypes::OrdersRole), QString());
}

void tst_TradingDoM::pickAndDrop()
{
    GatewayPeer gw;
    const qint64 working = gw.seedPaperOrder(Account, Contract, 3, 1, 2, 99.5);
    TradingDoM *win = openTrading(gw);
    QVERIFY(win);
    QTRY_COMPARE(cellText(win, 99.5, TradingDoMModelTypes::OrdersRole), QStringLiteral("2B"));
    const int from = rowOf(win, 99.5);
    const int to = rowOf(win, 99.0);
    // Moving an order takes two clicks: one on its row to pick it up, one on the row it should go
    // to. A click on a row without orders picks nothing.
    win->onOrderLeftClick(to);   // no order there: nothing picked
    QCOMPARE(win->moveOrderId, 0);
    win->onOrderLeftClick(from);
    QCOMPARE(win->moveOrderId, working);
    // The document draws the picked order under the pointer, so it gets the row, the text and the
    // colour of the buy side. -1 as row ends that display.
    QCOMPARE(win->qmlWin->property("moveOrderRow").toInt(), from);
    QCOMPARE(win->qmlWin->property("moveOrderTxt").toString(), QStringLiteral("2B"));
    QCOMPARE(win->qmlWin->property("moveOrderColor").toString(),
             TnUtils::ColorToStr(win->p_TradingSettings.getColor(QStringLiteral("MovingOrderBuy"))));
    win->onOrderLeftClick(to);
    QCOMPARE(win->qmlWin->property("moveOrderRow").toInt(), -1);
    QTRY_COMPARE(orderActions(gw).size(), 1);
    const QString move = orderActions(gw).first();
    // The drop sends one move for the same order with the price of the new row. It is not a cancel
    // followed by a new order.
    QCOMPARE(actionType(move), int(TnMessage::odaMove));
    QCOMPARE(actionField(move, TnMessage::odfPrice).toDouble(), 99.0);
    QTRY_COMPARE(cellText(win, 99.0, TradingDoMModelTypes::OrdersRole), QStringLiteral("2B"));
    // The move is confirmed before the order can be picked again: a pending order is not.
    QTRY_VERIFY([&] {
        const QList<TradeOrderItem> &at = win->p_DataModel.rows.at(to).orders;
        return !at.isEmpty() && at.first().pendingMark == 0;
    }());

    // An update of the picked order, the lock and an account choice drop the pick.
    const QList<std::function<void()>> drops = {
            [&] { deliverOrder(working, 1, 3, 2, 99.0); },
            [&] { win->setLockTrade(true); win->setLockTrade(false); },
            [&] { win->onSelectAccount(Account); }};
    for (const auto &drop : drops) {
        win->onOrderLeftClick(to);
        QCOMPARE(win->moveOrderId, working);
        drop();
        QCOMPARE(win->moveOrderId, 0);
        QCOMPARE(win->qmlWin->property("moveOrderRow").toInt(), -1);
    }
}

void tst_TradingDoM::ordersTexts_data()
{
    QTest::addColumn<QList<QVariantList>>("orders");   // side, type, size, comment
    QTest::addColumn<bool>("exchange12");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour1");
    QTest::addColumn<QString>("colour2");
    // The buys are added up and stand first: 2 + 3 = 5B, then 1S. The first colour is that of the
    // larger side, and buying wins a tie, as "2B - 2S" shows.
    QTest::newRow("2 and 3 bought, 1 sold")
            << QList<QVariantList>{{1, 3, 2, ""}, {1, 3, 3, ""}, {2, 3, 1, ""}} << false
            << "5B - 1S" << "OrderBuy" << "OrderSell";
    QTest::newRow("2 and 2") << QList<QVariantList>{{2, 3, 2, ""}, {1, 3, 2, ""}} << false
                             << "2B - 2S" << "OrderBuy" << "OrderSell";
    QTest::newRow("more sold") << QList<QVariantList>{{2, 3, 4, ""}, {1, 3, 2, ""}} << false
                               << "2B - 4S" << "OrderSell" << "OrderBuy";
    // A stop-loss standing alone gets the colours of protective orders. A trigger order gets " T"
    // after its text, and market and trade-out orders have no place at a price, so the cell stays
    // empty.
    QTest::newRow("a lone stop-loss") << QList<QVariantList>{{2, 2, 1, "S/L=99.5"}} << false
                                      << "1S" << "TpSlOrderSell" << "TpSlOrderSell";
    QTest::newRow("a trigger order") << QList<QVariantList>{{1, 5, 1, ""}} << false << "1B T"
                                     << "OrderBuy" << "OrderBuy";
    QTest::newRow("market and trade out are not shown")
            << QList<QVariantList>{{1, 1, 1, ""}, {1, 7, 1, ""}} << false << "" << "" << "";
    QTest::newRow("3 lots at lot size 0.01") << QList<QVariantList>{{1, 3, 3, ""}} << true
                                             << "0.03B" << "OrderBuy" << "OrderBuy";
}

void tst_TradingDoM::ordersTexts()
{
    QFETCH(QList<QVariantList>, orders);
    QFETCH(bool, exchange12);
    QFETCH(QString, text);
    QFETCH(QString, colour1);
    QFETCH(QString, colour2);
    TradingDoM *win = openApplied();
    QVERIFY(win);
    QVERIFY(ladderAt100(win));
    SymbolInfoItem *es = details(Future);
    const int exch = es->idExch;
    const double ls = es->ls;
    // The rule for exchange 12 shows sizes in units of the lot size: 3 * 0.01 = 0.03. The record
    // is shared through the hub, so both values go back as soon as the labels are made.
    if (exchange12) {
        es->idExch = 12;
        es->ls = 0.01;
    }
    qint64 id = 7000;
    for (const QVariantList &o : orders)
        deliverOrder(++id, o.at(0).toInt(), o.at(1).toInt(), o.at(2).toInt(), 99.5, o.at(3).toString());
    win->updateOrderLabels();
    es->idExch = exch;
    es->ls = ls;
    const TradingDoMModel &m = win->p_DataModel;
    const QModelIndex cell = m.index(rowOf(win, 99.5), TradingDoMModelTypes::OrdersRole);
    QCOMPARE(m.data(cell, 0).toString(), text);
    // The row without a text names no colours, and there is nothing to compare for an empty cell.
    if (!colour1.isEmpty()) {
        QCOMPARE(m.data(cell, 3).toString(), TnUtils::ColorToStr(win->p_TradingSettings.getColor(colour1)));
        QCOMPARE(m.data(cell, 4).toString(), TnUtils::ColorToStr(win->p_TradingSettings.getColor(colour2)));
    }
}

void tst_TradingDoM::positionAndAccount()
{
    GatewayPeer gw;
    gw.seedPaperPosition(Account, Contract, 2, 100);
    gw.seedPaperAccount(Account, 25000, 1200, 3.5);
    TradingDoM *win = openTrading(gw);
    QVERIFY(win);
    QTRY_COMPARE(win->positionSize, 2);
    QCOMPARE(win->openPosPrice, 100.0);
    // The position was opened at 100, the centre of the ladder, so its marker sits in row 500.
    QCOMPARE(win->qmlWin->property("openPosPriceRow").toInt(), 500);
    SymbolInfoItem *es = details(Future);
    // The profit a row would give: distance from the entry times size times point value, 1.25 * 2
    // * ls at 101.25, cut to a whole number.
    QCOMPARE(cellText(win, 101.25, TradingDoMModelTypes::TotalPLRole),
             TnData::intToStr(qint64(1.25 * 2 * es->ls)));
    const QStringList calls = win->qmlWin->property("calls").toStringList();
    // Beginning and end of the call are compared, the size and the text "2L". The part between
    // them depends on the current profit and is left open.
    QVERIFY(std::any_of(calls.cbegin(), calls.cend(), [](const QString &c) {
        return c.startsWith(QLatin1String("setPosData:2|")) && c.endsWith(QLatin1String("|2L"));
    }));
    const AccountItem *acc = hub->getAccount(Account);
    // The call must carry the account's cash figures in the account's own currency format. The
    // text is built with the same helper, so the comparison does not depend on the format itself.
    const QString expected = QStringLiteral("setAccData:%1|%2|%3|%4|%5")
            .arg(QLatin1String("false"), TnData::moneyToStr(acc->currFrm, acc->currName, false, 25000),
                 TnData::moneyToStr(acc->currFrm, acc->currName, false, 1200),
                 TnData::moneyToStr(acc->currFrm, acc->currName, false, 3.5))
            .arg(acc->isProp);
    QTRY_VERIFY(win->qmlWin->property("calls").toStringList().contains(expected));

    // A flat position: "Add Bracket" tells so.
    win->positionSize = 0;
    win->addBrackets();
    QQuickWindow *dialog = nullptr;
    QTRY_VERIFY([&] {
        for (QQuickWindow *w : win->qmlWin->findChildren<QQuickWindow *>())
            if (w->property("msgText").toString() == QLatin1String("No open position"))
                dialog = w;
        return dialog != nullptr;
    }());
}

void tst_TradingDoM::profitLossTexts_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("pointValue");
    QTest::addColumn<bool>("pips");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("text");
    // The four results: 1.25 * 2 * 50 = 125; a short gains (100 - 99.5) / 0.25 = 2 ticks; it loses
    // 3 ticks at 100.75; and -0.25 * 51.6 = -12.9 loses its fraction towards zero and gives -12.
    QTest::newRow("long 2, point value 50, at 101.25") << 2 << 50.0 << false << 101.25 << "125";
    QTest::newRow("short 1 in ticks at 99.50") << -1 << 50.0 << true << 99.5 << "2";
    QTest::newRow("short 1 in ticks at 100.75") << -1 << 50.0 << true << 100.75 << "-3";
    QTest::newRow("-12.9 is cut to -12") << 1 << 51.6 << false << 99.75 << "-12";
}

void tst_TradingDoM::profitLossTexts()
{
    QFETCH(int, size);
    QFETCH(double, pointValue);
    QFETCH(bool, pips);
    QFETCH(double, price);
    QFETCH(QString, text);
    TradingDoM *win = openApplied();
    QVERIFY(win);
    QVERIFY(ladderAt100(win));
    SymbolInfoItem *es = details(Future);
    const double ls = es->ls;
    // The point value is changed on the shared record just for the refill and put back before the
    // first check, which could leave the function.
    es->ls = pointValue;
    win->p_TradingSettings.setBool(QStringLiteral("PipsPL"), pips);
    win->openPosPrice = 100;
    win->positionSize = size;
    QSignalSpy changed(&win->p_DataModel, &QAbstractItemModel::dataChanged);
    win->refreshTotalPL();
    es->ls = ls;
    QCOMPARE(cellText(win, price, TradingDoMModelTypes::TotalPLRole), text);
    // The refill of the column is announced by one signal, not by one per row. A position of size
    // 0 empties the texts again.
    QCOMPARE(changed.count(), 1);
    win->positionSize = 0;
    win->refreshTotalPL();
    QCOMPARE(cellText(win, price, TradingDoMModelTypes::TotalPLRole), QString());
}

void tst_TradingDoM::pipsCountTicks()
{
    TradingDoM *win = openApplied();
    QVERIFY(win);
    SymbolInfoItem *es = details(Future);
    const double ls = es->ls;
    es->ls = 50;
    TradePosItem pos;
    pos.accId = Account;
    pos.symId = Contract;
    pos.size = 1;
    pos.avgPrice = 100;
    // One tick of one lot is worth 0.25 * 50 = 12.5, so an open profit of 12.5 has to read
    // "+1pips". The position goes straight into the engine's list, and showPositionData is called
    // by hand to show it.
    pos.openPL = 12.5;
    hub->trading->positions.append(pos);
    win->showPositionData();
    es->ls = ls;
    const QStringList calls = win->qmlWin->property("calls").toStringList();
    QVERIFY2(calls.last().startsWith(QLatin1String("setPosData:1|+1pips|")), qPrintable(calls.last()));
}

void tst_TradingDoM::labelsFromUserLines()
{
    TradingDoM *win = openApplied();
    QVERIFY(win);
    QVERIFY(ladderAt100(win));
    QVERIFY(win->lineList);
    // The arguments are type, position, visibility, chart type, price and text. Chart type 10 is
    // the DoM and visibility 3 makes a line global.
    const auto line = [](int type, int pos, int vis, int chart, double price, const QString &text) {
        LineItem l;
        l.lineType = type;
        l.linePos = pos;
        l.visType = vis;
        l.chartType = chart;
        l.price = price;
        l.text = text;
        l.labelColor = QColor(Qt::yellow);
        l.textColor = QColor(Qt::black);
        return l;
    };
    win->lineList->lines = {line(0, 0, 0, 10, 100.5, QString()),
                            line(0, 0, 3, 0, 101.0, QStringLiteral("global")),
                            line(0, 0, 0, 0, 101.5, QStringLiteral("chart only")),
                            line(1, 0, 0, 10, 102.0, QStringLiteral("alert")),
                            line(0, 1, 0, 10, 102.5, QStringLiteral("time"))};
    win->refreshLabels();
    using Col = TradingDoMModelTypes;
    // Two of the five lines get a label: the DoM's own, which shows its price because it has no
    // text, and the global one. A line of another chart, an alert and a time line leave their rows
    // empty.
    QCOMPARE(cellText(win, 100.5, Col::LabelRole), cellText(win, 100.5, Col::PriceRole));
    QCOMPARE(cellText(win, 101.0, Col::LabelRole), QStringLiteral("global"));
    QCOMPARE(cellText(win, 101.5, Col::LabelRole), QString());
    QCOMPARE(cellText(win, 102.0, Col::LabelRole), QString());
    QCOMPARE(cellText(win, 102.5, Col::LabelRole), QString());
    const TradingDoMModel &m = win->p_DataModel;
    QCOMPARE(m.data(m.index(rowOf(win, 101.0), Col::LabelRole), 5).toString(),
             TnUtils::ColorToStr(QColor(Qt::yellow)));
    win->hideGlobalLines = true;
    win->refreshLabels();
    QCOMPARE(cellText(win, 101.0, Col::LabelRole), QString());

    // The contract list: only active contracts outside replay.
    SymbolInfoItem *es = details(Future);
    int active = 0;
    for (const ContractItem &c : es->contracts)
        active += c.active ? 1 : 0;
    win->showContracts();
    // Here the list has just the active contracts. After a choice of instrument it has one row
    // more, the "-" in front.
    QCOMPARE(win->p_Contracts.rowCount(), active);
    QVERIFY(win->qmlWin->property("calls").toStringList().last().startsWith(
            QStringLiteral("setContractVisible:true|%1|").arg(Contract)));
}

void tst_TradingDoM::refusedCancelBringsTheOrderBack()
{
    GatewayPeer gw;
    TradingDoM *win = openTrading(gw);
    QVERIFY(win);
    deliverOrder(777, 1, 3, 1, 99.25);
    QCOMPARE(cellText(win, 99.25, TradingDoMModelTypes::OrdersRole), QStringLiteral("1B"));
    // The gateway holds its answer; the pending cancel hides the order at once.
    gw.setSilent(true);
    win->onOrderRightClick(rowOf(win, 99.25));
    QCOMPARE(cellText(win, 99.25, TradingDoMModelTypes::OrdersRole), QString());
    QTRY_COMPARE(orderActions(gw).size(), 1);
    const QString cancel = orderActions(gw).first();
    QCOMPARE(actionType(cancel), int(TnMessage::odaCancelSingle));
    // A second right click while the cancel is pending sends nothing.
    win->onOrderRightClick(rowOf(win, 99.25));
    // The refusal brings the order back.
    const QByteArray refusal = GatewayPeer::cmdResponse(
            actionField(cancel, TnMessage::odfSendId).toInt(), false, 0, QStringLiteral("REJECTED"));
    for (const QString &part : TnMessage::splitFrameText(QString::fromUtf8(refusal))) {
        TnMessage m;
        QString error;
        if (m.parse(part, error))
            hub->trading->MessageProc(&m, 1);
    }
    QCOMPARE(cellText(win, 99.25, TradingDoMModelTypes::OrdersRole), QStringLiteral("1B"));
    QCOMPARE(orderActions(gw).size(), 1);
}

void tst_TradingDoM::accountWithoutTheExchange()
{
    QVERIFY(details(Stock));
    TradingDoM *win = openOnContract();
    QVERIFY(win);
    AccountItem *acc = hub->getAccount(Account);
    const QSet<int> exchanges = acc->exchList;
    // The exchange list of the account is replaced by one that holds none of the instruments'
    // exchanges. Choosing the account again then finds that the present instrument does not fit.
    acc->exchList = {999};
    // No recent instrument of the account: the instrument is cleared.
    win->onSelectAccount(Account);
    QCOMPARE(win->symbolId, 0);
    QVERIFY(!win->symbol);
    QVERIFY(win->qmlWin->property("calls").toStringList().contains("clearPosData"));
    // With one: the window switches to it.
    win->onSelectSymbol(Future, 0);
    SymbolHistItem recent;
    recent.symbolId = Stock;
    recent.accId = Account;
    // The history entry belongs to this account, which makes the stock the instrument to fall back
    // on. The window asks its symbol box to select it, as the last recorded call shows.
    hub->symbolHistModel.prependRow(recent);
    win->onSelectAccount(Account);
    acc->exchList = exchanges;
    QCOMPARE(win->qmlWin->property("calls").toStringList().last(),
             QStringLiteral("symSelect:%1").arg(Stock));
}


// ---- Menus, hotkeys, settings dialogs and limit kinds ----


bool tst_TradingDoM::dialogAsked(const LogCapture &log, const QString &name) const
{
    // The dialog opens when its document is built; until then the window says it has none.
    const QString url = QStringLiteral("qrc:/qml/dialog/") + name + QStringLiteral(".qml");
    // lastQml keeps the last document until another one is asked for. A test that expects no
    // dialog has to clear it first if the same dialog was opened before.
    return hub->lastQml == url
           || std::any_of(log.lines.cbegin(), log.lines.cend(), [&url](const QString &l) {
                  return l.contains(QLatin1String("No dialog document")) && l.contains(url);
              });
}

void tst_TradingDoM::setupAndContextMenus()
{
    TradingDoM *win = open();
    QVERIFY(win);
    const TnSetupModel &menu = win->setupMenu;
    // The Limit entry opens the menu and points to the window's own submenu object. Its kinds are
    // checked further down by the names they have in the DoM, such as "Today" for vol.
    QCOMPARE(menu.items.first().action, QStringLiteral("limit"));
    QCOMPARE(menu.items.first().name, QStringLiteral("Limit"));
    QCOMPARE(menu.items.first().submenu, &win->limitMenuModel);
    const int lines = menu.indexOfAction(QStringLiteral("user_line"));
    QVERIFY(lines > 0);
    QCOMPARE(menu.items.at(lines).name, QStringLiteral("Labels"));
    QCOMPARE(visibleActions(win->userLineMenu),
             QStringList({"paste", "del_unlock", "del_all"}));
    // The window's own items in their order, before the common trailing ones.
    const QStringList own = {"col_visible",        "delta_type",        "contr_spec",
                             "module_hotkey",      "module_settings",   "module_trading_settings",
                             "hide_trading_panel", "hide_global_lines", "-",
                             "rms_setup"};
    // The base class supplies the entries before and after. The window's own block is cut out from
    // "col_visible" on, so new common entries at the end do not break this comparison.
    const QStringList all = visibleActions(menu);
    const int first = all.indexOf(QStringLiteral("col_visible"));
    QVERIFY(first > lines);
    QCOMPARE(all.mid(first, own.size()), own);
    QCOMPARE(menu.items.at(menu.indexOfAction(QStringLiteral("hide_trading_panel"))).type,
             int(TnSetupModel::SwitchType));
    QCOMPARE(visibleActions(win->limitMenuModel).first(), QStringLiteral("buy"));
    QCOMPARE(win->limitMenuModel.items.at(0).name, QStringLiteral("Bid"));
    QCOMPARE(win->limitMenuModel.items.at(win->limitMenuModel.indexOfAction("vol")).name,
             QStringLiteral("Today"));
    QCOMPARE(win->limitMenuModel.items.at(win->limitMenuModel.indexOfAction("deltaPers")).name,
             QStringLiteral("Delta,%"));

    // A reference to the hub's one set of DoM hotkeys, shared by all DoM windows. Changing it here
    // is what the hotkey dialog does before it reports ApplyRes.
    TnBaseProp &keys = *hub->hotkeyDomObject();
    const TnSetupModel &context = win->contextMenu;
    QCOMPARE(visibleActions(context),
             QStringList({"buy_best_bid", "sell_best_ask", "trade_out", "breakeven"}));
    QCOMPARE(context.items.at(0).color, QColor(QStringLiteral("#00FF00")));
    QCOMPARE(context.items.at(1).color, QColor(Qt::red));
    QCOMPARE(shortcutOf(context, "trade_out"), keys.getHotkeyString(QStringLiteral("TradeOut")));
    QCOMPARE(shortcutOf(menu, "contr_spec"), keys.getHotkeyString(QStringLiteral("ContrSpec")));

    // A change of the DoM hotkeys in one window reaches every DoM window.
    TradingDoM *other = open();
    QVERIFY(other);
    // The result of the dialog goes to one window, and the hub's signal carries it to the others.
    // The count of one shows that the windows do not answer the signal with further signals.
    QSignalSpy rebound(hub.get(), &TnData::sig_hotkey_dom);
    const int savesBefore = receivedOfType(TnMessage::ocaSaveUserSelfParam).size();
    keys.setString(QStringLiteral("MoveStopBreakeven"), QStringLiteral("Ctrl+Shift+K"));
    keys.setString(QStringLiteral("ContrSpec"), QStringLiteral("Alt+J"));
    win->propDialogRes(QStringLiteral("module_hotkey"), TnBaseProp::ApplyRes);
    QCOMPARE(rebound.count(), 1);
    const QString breakevenKey = TnData::getHotkeyString(QStringLiteral("Ctrl+Shift+K"));
    QVERIFY(!breakevenKey.isEmpty());
    QCOMPARE(shortcutOf(other->contextMenu, "breakeven"), breakevenKey);
    QCOMPARE(shortcutOf(other->setupMenu, "contr_spec"),
             TnData::getHotkeyString(QStringLiteral("Alt+J")));
    QCOMPARE(shortcutOf(win->contextMenu, "breakeven"), breakevenKey);
    // The document is told at least twice, once when the window opens and once for the change.
    QVERIFY(callCount(other, QStringLiteral("updateHotkey")) >= 2);
    QTRY_VERIFY(receivedOfType(TnMessage::ocaSaveUserSelfParam).size() > savesBefore);
    // The last save must be the hotkey set, stored under its own name beside the three sets a
    // window asks for.
    const TnMessage *save = receivedOfType(TnMessage::ocaSaveUserSelfParam).last();
    QCOMPARE(field(*save, TnMessage::ocfName), QStringLiteral("TradingDoM_hotkey"));
    // Closing the dialog changes nothing.
    win->propDialogRes(QStringLiteral("module_hotkey"), TnBaseProp::CloseRes);
    QCOMPARE(rebound.count(), 1);
}

void tst_TradingDoM::limitMenuFollowsColumns_data()
{
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("stock");
    QTest::addColumn<bool>("replay");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QStringList>("hiddenKinds");
    // A limit kind is offered when its column can be seen. Contract needs more than the setting:
    // it is offered for a future outside replay, and missing for a stock or in replay.
    QTest::newRow("contract on a future")
            << QStringList() << QStringList({"Contract"}) << false << false
            << QStringList({"contractVol"}) << QStringList();
    QTest::newRow("contract on a stock")
            << QStringList() << QStringList({"Contract"}) << true << false << QStringList()
            << QStringList({"contractVol"});
    QTest::newRow("contract in replay")
            << QStringList() << QStringList({"Contract"}) << false << true << QStringList()
            << QStringList({"contractVol"});
    // One entry may serve several columns. flowBuySell stays as long as one of the two flow
    // columns is shown, and the separator as long as one of the last-period columns is.
    QTest::newRow("one flow column hidden")
            << QStringList({"FSell"}) << QStringList({"FBuy"}) << false << false
            << QStringList({"flowBuySell"}) << QStringList();
    QTest::newRow("both flow columns hidden")
            << QStringList({"FSell", "FBuy"}) << QStringList() << false << false
            << QStringList() << QStringList({"flowBuySell"});
    QTest::newRow("last day alone keeps the separator")
            << QStringList({"LWeek", "LMonth"}) << QStringList({"LDay"}) << false << false
            << QStringList({"sep_last", "lastDayVol"})
            << QStringList({"lastWeekVol", "lastMonthVol"});
    QTest::newRow("last month alone keeps the separator")
            << QStringList({"LDay", "LWeek"}) << QStringList({"LMonth"}) << false << false
            << QStringList({"sep_last", "lastMonthVol"}) << QStringList({"lastDayVol"});
    QTest::newRow("no last column, no separator")
            << QStringList({"LDay", "LWeek", "LMonth"}) << QStringList() << false << false
            << QStringList() << QStringList({"sep_last", "lastWeekVol"});
    QTest::newRow("delta drives both delta kinds")
            << QStringList({"Delta"}) << QStringList({"Bid"}) << false << false
            << QStringList({"buy"}) << QStringList({"delta", "deltaPers"});
}

void tst_TradingDoM::limitMenuFollowsColumns()
{
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, shown);
    QFETCH(bool, stock);
    QFETCH(bool, replay);
    QFETCH(QStringList, visible);
    QFETCH(QStringList, hiddenKinds);
    QVERIFY(details(Future));
    QVERIFY(details(Stock));
    TradingDoM *win = open();
    QVERIFY(win);
    QTRY_VERIFY(win->pendingRequests.isEmpty());
    win->onSelectAccount(Account);
    win->onSelectSymbol(stock ? Stock : Future, 0);
    QVERIFY(win->symbol);
    if (replay)
        win->setupMenuProc(QStringLiteral("simulator"), QString(), 0);
    QCOMPARE(win->simulator, replay);
    // The columns are changed in the set and then reported as an applied dialog, which is the path
    // that rebuilds the submenu.
    for (const QString &key : hidden)
        win->columnVisible.setBool(key, false);
    for (const QString &key : shown)
        win->columnVisible.setBool(key, true);
    win->propDialogRes(QStringLiteral("col_visible"), TnBaseProp::ApplyRes);
    // The set is bound to the base instrument.
    QVERIFY(win->limitSets[0]);
    const QStringList actions = visibleActions(win->limitMenuModel);
    for (const QString &key : visible)
        QVERIFY2(actions.contains(key), qPrintable(key));
    for (const QString &key : hiddenKinds)
        QVERIFY2(!actions.contains(key), qPrintable(key));
}

// The Limit submenu's entry opens the rules dialog over the DoM, on the window's own list.
void tst_TradingDoM::limitMenuOpensTheDialog()
{
    TradingDoM *win = openOnContract();
    QVERIFY(win);
    QVERIFY(win->limitSets[0]);
    // Called by name with the three arguments the document passes: the action, the submenu it
    // belongs to, and a number. A renamed or changed method would fail here and not just at run
    // time in the document.
    QVERIFY(QMetaObject::invokeMethod(win, "setupMenuProc", Q_ARG(QString, QStringLiteral("vol")),
                                      Q_ARG(QString, QStringLiteral("limit")), Q_ARG(int, 0)));
    QQuickWindow *dlg = nullptr;
    QTRY_VERIFY((dlg = win->qmlWin->findChild<QQuickWindow *>(QStringLiteral("LimitDialog"))));
    QCOMPARE(dlg->property("captionText").toString(), QStringLiteral("Today Limit"));
    QCOMPARE(dlg->property("propType").toString(), QStringLiteral("vol"));
    // The dialog edits the window's own list and not a copy, so a rule changed there has its
    // effect on the ladder.
    QCOMPARE(dlg->property("model").value<QObject *>(),
             win->limitSets[0]->getLimitList(LimitTypes::vol, false));
    QCOMPARE(dlg->property("limitList").value<QObject *>(), win->limitSets[0]);
    // The list's new-POC alert has its panel.
    QVERIFY(dlg->height() > dlg->width() / 2);
    // Closing has to remove the dialog from the window's children. The wait allows for its
    // deferred deletion.
    QVERIFY(QMetaObject::invokeMethod(dlg, "bntCloseClick"));
    QTRY_VERIFY(!win->qmlWin->findChild<QQuickWindow *>(QStringLiteral("LimitDialog")));
}

void tst_TradingDoM::limitKindOptions_data()
{
    // Columns: the options offered by the dialog, as one text of the switched-on flags.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("extraName");
    QTest::newRow("today") << int(LimitTypes::vol) << "maxVal newPoc" << "";
    QTest::newRow("week") << int(LimitTypes::weekVol) << "maxVal newPoc" << "";
    QTest::newRow("month") << int(LimitTypes::monthVol) << "newPoc" << "";
    QTest::newRow("bid") << int(LimitTypes::buy) << "time alert focus" << "";
    QTest::newRow("ask") << int(LimitTypes::sell) << "time alert focus" << "";
    QTest::newRow("last buy/sell") << int(LimitTypes::lastBuySell) << "time alert log focus"
                                   << "";
    QTest::newRow("delta percent") << int(LimitTypes::deltaPers)
                                   << "time alert log focus addVal" << "Volume";
    QTest::newRow("last day") << int(LimitTypes::lastDayVol) << "maxVal" << "";
    QTest::newRow("last trade") << int(LimitTypes::lastTrade) << "" << "";
}

void tst_TradingDoM::limitKindOptions()
{
    QFETCH(int, type);
    QFETCH(QString, flags);
    QFETCH(QString, extraName);
    TradingDoM *win = openOnContract();
    QVERIFY(win);
    QVERIFY(win->limitSets[0]);
    const LimitList *list = win->limitSets[0]->getLimitList(LimitTypes::DataType(type), false);
    QVERIFY(list);
    // What holds for all kinds in the DoM: the three colours can be chosen, while options for
    // charts, such as the bar side and the visual size, are switched off.
    QVERIFY(list->p_colorFont && list->p_colorBack && list->p_colorBorder);
    QVERIFY(!list->p_barSide && !list->p_visualSize && !list->p_alertSend);
    QStringList on;
    const QList<std::pair<const char *, bool>> seen = {
            {"time", list->p_time},      {"alert", list->p_alert},
            {"log", list->p_alertLog},   {"focus", list->p_alertFocus},
            {"addVal", list->p_addVal},  {"maxVal", list->p_maxVal},
            {"newPoc", list->p_alertNewPOC}};
    for (const auto &flag : seen) {
        if (flag.second)
            on << QLatin1String(flag.first);
    }
    // The kind's own switches are on; time, alert and maximum are off unless it names them
    // (the other alert options keep what the list had).
    const QStringList want = flags.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The named options must be on. For time, alert and maximum the reverse holds as well, so an
    // option that is on without being named fails.
    for (const QString &flag : want)
        QVERIFY2(on.contains(flag), qPrintable(flag));
    for (const char *flag : {"time", "alert", "maxVal"})
        QCOMPARE(on.contains(QLatin1String(flag)), want.contains(QLatin1String(flag)));
    if (!extraName.isEmpty())
        QCOMPARE(list->p_addValName, extraName);
    if (type == LimitTypes::buy || type == LimitTypes::deltaPers)
        QVERIFY(!list->p_alertMsg);
}

void tst_TradingDoM::riskDialogOnlyForRealAccounts()
{
    TradingDoM *win = open();
    QVERIFY(win);
    QTRY_VERIFY(win->pendingRequests.isEmpty());
    {
        // No account.
        LogCapture log;
        // The dialog needs a real account. The four stages are: no account, a real one, the replay
        // account in replay, and the replay account with the replay switched off.
        win->setupMenuProc(QStringLiteral("rms_setup"), QString(), 0);
        QVERIFY(!dialogAsked(log, QStringLiteral("RmsSetupDialog")));
    }
    win->onSelectAccount(Account);
    QVERIFY(details(Future));
    win->onSelectSymbol(Future, 0);
    {
        LogCapture log;
        win->setupMenuProc(QStringLiteral("rms_setup"), QString(), 0);
        QVERIFY(dialogAsked(log, QStringLiteral("RmsSetupDialog")));
    }
    win->setupMenuProc(QStringLiteral("simulator"), QString(), 0);
    QCOMPARE(win->prop.idAcc, 1);
    {
        LogCapture log;
        // The dialog opened above is the last document until another one opens.
        hub->lastQml.clear();
        win->setupMenuProc(QStringLiteral("rms_setup"), QString(), 0);
        QVERIFY(!dialogAsked(log, QStringLiteral("RmsSetupDialog")));
        // The replay account outside replay mode has none either.
        win->simulator = false;
        win->setupMenuProc(QStringLiteral("rms_setup"), QString(), 0);
        QVERIFY(!dialogAsked(log, QStringLiteral("RmsSetupDialog")));
        // The delta type dialog follows as a counter-check: in the same state another dialog does
        // open, so the refusal concerns the risk settings alone.
        win->setupMenuProc(QStringLiteral("delta_type"), QString(), 0);
        QVERIFY(dialogAsked(log, QStringLiteral("DeltaTypeDialog")));
    }
}

void tst_TradingDoM::bestPriceOrdersAndBreakeven()
{
    GatewayPeer gw;
    gw.seedPaperPosition(Account, Contract, 2, 100);
    TradingDoM *win = openTrading(gw);
    QVERIFY(win);
    QTRY_COMPARE(win->positionSize, 2);

    // The ladder's print carried no bid: nothing to buy at.
    QVERIFY(std::isnan(win->rawBid));
    win->contextMenuProc(QStringLiteral("buy_best_bid"), QString());
    win->contextMenuProc(QStringLiteral("sell_best_ask"), QString());
    // Lets the gateway work off what may be under way, so that the count of 0 below means
    // something.
    QVERIFY(settle(gw, Account));
    QCOMPARE(orderActions(gw).size(), 0);

    // A print with the book's best prices: the best bid is bought at, unrounded.
    QVERIFY(sendPrints({printLine(win->symbolId, 101, 1, 1, 0, 100.75, 101.25, 3, 4)}));
    // The bid arrives with the print. The order is a limit, type 3, at 100.75 as received, not at
    // a price rounded to the ladder's step.
    QTRY_COMPARE(win->rawBid, 100.75);
    win->contextMenuProc(QStringLiteral("buy_best_bid"), QString());
    QTRY_COMPARE(orderActions(gw).size(), 1);
    const QString buy = orderActions(gw).first();
    QCOMPARE(actionType(buy), int(TnMessage::odaNewOrder));
    QCOMPARE(actionField(buy, TnMessage::odfOType).toInt(), 3);
    QCOMPARE(actionField(buy, TnMessage::odfPrice).toDouble(), 100.75);

    // "S/L Breakeven": the stop of the position goes to the entry plus BreakevenSize ticks.
    deliverOrder(701, -1, 2, 2, 95.0, QStringLiteral("S/L=20"));
    // The paper gateway names the contract as its own base, so the engine holds no
    // instrument record to mark the position with: it is marked here at the last print.
    for (TradePosItem &p : hub->trading->positions) {
        p.symbol = details(Future);
        p.lastPrice = 101.0;
    }
    // The new stop price is the entry plus two ticks: 100 + 2 * 0.25 = 100.5. The last price of
    // 101 lies above it, so a sell stop there is valid. The pace limit is put back once more,
    // because an order went out just before.
    win->p_TradingSettings.setInt(QStringLiteral("BreakevenSize"), 2);
    hub->trading->lastOrderTime = hub->trading->lastMassActionTime =
            QDateTime::currentDateTimeUtc().addSecs(-3600);
    win->contextMenuProc(QStringLiteral("breakeven"), QString());
    QTRY_COMPARE(orderActions(gw).size(), 2);
    const QString move = orderActions(gw).last();
    QCOMPARE(actionType(move), int(TnMessage::odaMove));
    QCOMPARE(actionField(move, TnMessage::odfIdOrder), QStringLiteral("701"));
    QCOMPARE(actionField(move, TnMessage::odfPrice).toDouble(), 100.5);
}

void tst_TradingDoM::settingsDialogResults()
{
    TradingDoM *win = open();
    QVERIFY(win);
    QTRY_VERIFY(win->pendingRequests.isEmpty());
    QSignalSpy resets(&win->p_DataModel, &QAbstractItemModel::modelReset);
    // No rows: a new font size needs no reset.
    win->p_PropertyList.setInt(QStringLiteral("FontSize"), 22);
    win->propDialogRes(QStringLiteral("module_settings"), TnBaseProp::ApplyRes);
    // A reset after a new font size comes with a delay, so its absence shows after a wait and not
    // straight away.
    QTest::qWait(250);
    QCOMPARE(resets.count(), 0);

    win = openApplied({QStringLiteral("Week")});
    QVERIFY(win);
    QVERIFY(ladderAt100(win));
    QSignalSpy rowsReset(&win->p_DataModel, &QAbstractItemModel::modelReset);
    const int fontShown = win->qmlWin->property("lFontSize").toInt();
    // Colours only.
    win->p_PropertyList.setInt(QStringLiteral("FontSize"), fontShown);
    win->p_PropertyList.setColor(QStringLiteral("UserLineBack"), QColor(Qt::blue));
    win->propDialogRes(QStringLiteral("module_settings"), TnBaseProp::ApplyRes);
    QTest::qWait(250);
    QCOMPARE(rowsReset.count(), 0);
    win->p_PropertyList.setInt(QStringLiteral("FontSize"), fontShown + 4);
    win->propDialogRes(QStringLiteral("module_settings"), TnBaseProp::ApplyRes);
    // Nothing yet right after the dialog, then exactly one reset. The later wait makes sure that
    // no second one follows.
    QCOMPARE(rowsReset.count(), 0);
    QTRY_COMPARE(rowsReset.count(), 1);
    QTest::qWait(250);
    QCOMPARE(rowsReset.count(), 1);

    // Newly shown Week and Last Week columns get their days: the applied window reloads and
    // asks for the weekdays of this week before today and the five of the week before (a
    // week starts on Sunday; on a Sunday or a Monday's session this week has none yet).
    const int before = dayRequests().size();
    const QDate today = win->symbolDate;
    // dayOfWeek gives 7 for a Sunday, and 7 % 7 = 0 keeps that day. For Thursday 23/05/2024 it
    // goes back 4 days to the 19th; last week is then the 13th to the 17th, and this week the 20th
    // to the 22nd.
    const QDate sunday = today.addDays(-(today.dayOfWeek() % 7));
    QStringList days;
    for (QDate d = sunday.addDays(-6); d <= sunday.addDays(-2); d = d.addDays(1))
        days << d.toString(QStringLiteral("dd/MM/yyyy"));
    for (QDate d = sunday.addDays(1); d < today && d.dayOfWeek() <= 5; d = d.addDays(1))
        days << d.toString(QStringLiteral("dd/MM/yyyy"));
    // The two columns load in chains of their own whose requests mix. Both lists are sorted as
    // text, so the comparison covers which days are asked and not their order.
    days.sort();
    const auto askedDays = [this, before] {
        QStringList asked = dayRequests().mid(before);
        asked.sort();
        return asked;
    };
    win->columnVisible.setBool(QStringLiteral("Week"), true);
    win->columnVisible.setBool(QStringLiteral("LWeek"), true);
    win->propDialogRes(QStringLiteral("col_visible"), TnBaseProp::ApplyRes);
    QVERIFY(win->showWeek && win->showLWeek);
    QTRY_COMPARE(askedDays(), days);

    // Trading settings: the Profit/Loss column is refilled and the view reads them.
    const int reads = callCount(win, QStringLiteral("updateTradingProperty"));
    win->propDialogRes(QStringLiteral("module_trading_settings"), TnBaseProp::RestoreDefaultRes);
    QCOMPARE(callCount(win, QStringLiteral("updateTradingProperty")), reads + 1);
    // Going back to the defaults is saved as an empty text under the set's name, the same empty
    // answer a window later reads as "nothing saved". All saves are searched, since other sets may
    // have been saved in between.
    const auto emptied = [this] {
        const QList<const TnMessage *> saves = receivedOfType(TnMessage::ocaSaveUserSelfParam);
        return std::any_of(saves.cbegin(), saves.cend(), [](const TnMessage *m) {
            return field(*m, TnMessage::ocfName) == Trading
                   && field(*m, TnMessage::ocfText).isEmpty();
        });
    };
    QTRY_VERIFY(emptied());
}

void tst_TradingDoM::restoredRecord()
{
    TradingDoM *win = open();
    QVERIFY(win);
    QTRY_VERIFY(win->pendingRequests.isEmpty());
    QVERIFY(details(Future));
    // A settings request still out when the record comes.
    const int waiting = 900001;
    // The made-up id stands for a request whose answer is still on its way. It is entered in both
    // sets because the window keeps the ids of its settings requests apart from the other pending
    // ones.
    win->pendingRequests.insert(waiting);
    win->settingsReqIds.insert(waiting);
    TnBaseProp options;
    options.createTradingDoMProp();
    options.setInt(QStringLiteral("FontSize"), 30);
    TnLayoutData rec;
    TradingDoMProp saved;
    saved.setDefault();
    // The account is unknown, while the instrument is valid. The window must then open without
    // both, because an instrument is not accepted without an account.
    saved.idAcc = 424242;  // not one of the user's accounts
    saved.idBaseSymbol = Future;
    rec.prop = QString::fromUtf8(saved.toJson());
    TnBaseProp recorded;
    recorded.createTradingDoMProp();
    // The record says 11 and the late answer says 30. The record wins: applying it takes the id
    // off the waiting list, so the answer is no longer accepted.
    recorded.setInt(QStringLiteral("FontSize"), 11);
    rec.obj1 = QString::fromUtf8(recorded.toJson());
    rec.bool1 = true;
    win->layoutData = rec;
    win->applyProperties();
    QVERIFY(win->qmlWin->property("hideTradingPanel").toBool());
    QVERIFY(win->setupMenu.items.at(win->setupMenu.indexOfAction("hide_trading_panel")).checked);
    QCOMPARE(win->prop.idAcc, 0);
    QCOMPARE(win->symbolId, 0);
    QVERIFY(!win->applied);
    QVERIFY(!win->pendingRequests.contains(waiting));
    emit hub->sig_UserSelfParamReady(Options, waiting, packed(options));
    QCOMPARE(win->p_PropertyList.getInt(QStringLiteral("FontSize")), 11);
}

void tst_TradingDoM::replayAccountPanels()
{
    TradingDoM *win = openOnContract();
    QVERIFY(win);
    QVERIFY(hub->replay);
    // The box keeps the real account during the replay and is where the window finds it again on
    // the way back.
    win->setCtrlVal(QStringLiteral("cbAccount"), Account);
    win->setupMenuProc(QStringLiteral("simulator"), QString(), 0);
    QCOMPARE(win->prop.idAcc, 1);
    const AccountItem &replayed = hub->replay->account();
    QCOMPARE(win->account.id, replayed.id);
    // The call is compared up to the cash figure of the replay's own account. The whole list is
    // searched, since other calls may follow it.
    const QString line = QStringLiteral("setAccData:false|%1|")
                                 .arg(TnData::moneyToStr(replayed.currFrm, replayed.currName,
                                                         false, replayed.cash));
    const QStringList calls = win->qmlWin->property("calls").toStringList();
    QVERIFY2(std::any_of(calls.cbegin(), calls.cend(),
                         [&line](const QString &c) { return c.startsWith(line); }),
             qPrintable(calls.join(QLatin1Char('\n'))));
    // Leaving replay selects the account of the account box again.
    win->setupMenuProc(QStringLiteral("simulator"), QString(), 0);
    QCOMPARE(win->prop.idAcc, Account);
    QCOMPARE(win->account.id, Account);
}

void tst_TradingDoM::contractSpecAnswers()
{
    TradingDoM *win = openOnContract();
    QVERIFY(win);
    BackendChartData *data = backendChartData(*peer);
    // Counted per request type at the peer, so the numbers show which of the three actions reached
    // the backend.
    const int asked = data->requests.value(TnMessage::ocaContrSpecReq).size();
    {
        // A failed answer: the busy indicator goes, nothing opens.
        data->results.insert(TnMessage::ocaContrSpecReq, 0);
        LogCapture log;
        win->setupMenuProc(QStringLiteral("contr_spec"), QString(), 0);
        // The busy indicator and the id are there before the answer comes. A failure has to clear
        // both, or the window would look busy with nothing under way.
        QVERIFY(busyShown(win));
        QVERIFY(win->contrSpecReqId != 0);
        QTRY_COMPARE(win->contrSpecReqId, 0);
        QVERIFY(!busyShown(win));
        QVERIFY(!dialogAsked(log, QStringLiteral("ContrSpecDialog")));
        QVERIFY(log.contains(QStringLiteral("contract details not given")));
        QCOMPARE(win->p_contrSpec.rowCount(), 0);
    }
    {
        // Without a stored result code the peer answers with success. The failed answer before
        // must not have been kept, so this call goes to the backend again.
        data->results.remove(TnMessage::ocaContrSpecReq);
        LogCapture log;
        win->setupMenuProc(QStringLiteral("contr_spec"), QString(), 0);
        QTRY_COMPARE(win->contrSpecReqId, 0);
        QVERIFY(!busyShown(win));
        QVERIFY(win->p_contrSpec.rowCount() > 0);
        QVERIFY(dialogAsked(log, QStringLiteral("ContrSpecDialog")));
    }
    QCOMPARE(data->requests.value(TnMessage::ocaContrSpecReq).size(), asked + 2);
    // The second good request comes from the hub's cache.
    win->setupMenuProc(QStringLiteral("contr_spec"), QString(), 0);
    QTRY_COMPARE(win->contrSpecReqId, 0);
    QVERIFY(!busyShown(win));
    QCOMPARE(data->requests.value(TnMessage::ocaContrSpecReq).size(), asked + 2);
}

// Without an instrument the action asks nothing, shows nothing and opens nothing.
void tst_TradingDoM::contractSpecNeedsAnInstrument()
{
    TradingDoM *win = open();
    QVERIFY(win);
    QVERIFY(!win->symbol);
    LogCapture log;
    const int asked = backendChartData(*peer)->requests.value(TnMessage::ocaContrSpecReq).size();
    win->setupMenuProc(QStringLiteral("contr_spec"), QString(), 0);
    QCOMPARE(win->contrSpecReqId, 0);
    QVERIFY(!busyShown(win));
    QVERIFY(!dialogAsked(log, QStringLiteral("ContrSpecDialog")));
    QCOMPARE(backendChartData(*peer)->requests.value(TnMessage::ocaContrSpecReq).size(), asked);
}

// ---- Price labels, user lines and limit highlights ----

namespace {

// Like a line drawn by the user, with an id of its own by which windows and list find it again.
// Type 0 and position 0 make it a price line; chartType and visType decide whether the DoM shows
// it.
LineItem priceLine(double price, int chartType, int visType, const QString &text, bool lock = false)
{
    LineItem l;
    l.uuid = QUuid::createUuid();
    l.lineType = 0;
    l.linePos = 0;
    l.price = price;
    l.chartType = chartType;
    l.visType = visType;
    l.text = text;
    l.lock = lock;
    l.labelColor = QColor(Qt::yellow);
    l.textColor = QColor(Qt::black);
    return l;
}

// The texts in list order, which lets the deletion tests name the lines that should be left.
QStringList lineTexts(const LineList *list)
{
    QStringList out;
    for (const LineItem &l : list->lines)
        out << l.text;
    return out;
}

} // namespace

void tst_TradingDoM::labelLineFollowsThePointer()
{
    TradingDoM *win = openApplied();
    QVERIFY(win);
    QVERIFY(ladderAt100(win));
    QVERIFY(win->lineList);
    LineList *list = win->lineList;
    list->lines.clear();
    // The visibility for new lines comes from the program's settings and not from the window. The
    // 2 set here has to reappear in visType.
    hub->globalProp.setString(QStringLiteral("UserLineVisible"), QStringLiteral("2"));
    QSignalSpy changes(list, &LineList::onChanged);
    const int r = rowOf(win, 101.0);
    QVERIFY(r >= 0);

    // A left click on an empty cell: a line of the DoM at the row's price, held at once.
    win->onLabelClick(r, 1);
    QCOMPARE(list->lines.size(), 1);
    const LineItem made = list->lines.first();
    QCOMPARE(made.lineType, 0);
    QCOMPARE(made.linePos, 0);
    QCOMPARE(made.chartType, 10);
    QCOMPARE(made.tf, 0);
    QCOMPARE(made.visType, 2);
    QCOMPARE(made.price, 101.0);
    QCOMPARE(made.cdate, hub->utcDate());
    QCOMPARE(made.textColor, win->p_PropertyList.getColor(QStringLiteral("UserLineText")));
    QCOMPARE(made.labelColor, win->p_PropertyList.getColor(QStringLiteral("UserLineBack")));
    QVERIFY(!made.uuid.isNull());
    // Creating a line also picks it up, so the user can drag it on without a second click. The
    // window remembers the line it holds in movingLine.
    QCOMPARE(win->movingLine.uuid, made.uuid);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(1).value<UpdateKind>(), UkAdded);
    // A line without a text shows its price, so the label cell equals the price cell of the row.
    QCOMPARE(cellText(win, 101.0, TradingDoMModelTypes::LabelRole),
             cellText(win, 101.0, TradingDoMModelTypes::PriceRole));

    // Three hovers, three moves; the line's own row again moves nothing.
    for (int step = 1; step <= 3; ++step)
        win->onLabelMove(r + step);
    QCOMPARE(changes.count(), 4);
    for (int i = 1; i < 4; ++i)
        QCOMPARE(changes.at(i).at(1).value<UpdateKind>(), UkChanged);
    const double moved = win->p_DataModel.rows.at(r + 3).price;
    QCOMPARE(list->lines.first().price, moved);
    win->onLabelMove(r + 3);
    QCOMPARE(changes.count(), 4);
    // Every window of the instrument shares the list and shows the move.
    TradingDoM *other = openApplied();
    QVERIFY(other);
    QCOMPARE(other->lineList, list);
    QVERIFY(ladderAt100(other));
    QCOMPARE(cellText(other, moved, TradingDoMModelTypes::LabelRole),
             cellText(other, moved, TradingDoMModelTypes::PriceRole));
    QCOMPARE(cellText(win, 101.0, TradingDoMModelTypes::LabelRole), QString());

    // A left click drops it; hovers do nothing after.
    win->onLabelClick(r + 10, 1);
    QVERIFY(win->movingLine.uuid.isNull());
    win->onLabelMove(r + 4);
    QCOMPARE(changes.count(), 4);
    QCOMPARE(list->lines.first().price, moved);

    // Picked up again from its row, then deleted by a right click on another row.
    win->onLabelClick(r + 3, 1);
    QCOMPARE(win->movingLine.uuid, made.uuid);
    // While a line is held, a right click deletes that line, wherever the pointer is. With nothing
    // held the same click on an empty cell has no effect.
    win->onLabelClick(r - 5, 2);
    QVERIFY(win->movingLine.uuid.isNull());
    QVERIFY(list->lines.isEmpty());
    QCOMPARE(changes.count(), 5);
    QCOMPARE(changes.last().at(1).value<UpdateKind>(), UkDeleted);
    // A right click on an empty cell, with nothing held: nothing.
    win->onLabelClick(r, 2);
    QCOMPARE(changes.count(), 5);
    // Rows outside the ladder are ignored.
    win->onLabelClick(-1, 1);
    win->onLabelClick(win->p_DataModel.rowCount(), 1);
    QCOMPARE(changes.count(), 5);
}

void tst_TradingDoM::labelLockedLinesAndDialog()
{
    TradingDoM *win = openApplied();
    QVERIFY(win);
    QVERIFY(ladderAt100(win));
    LineList *list = win->lineList;
    QVERIFY(list);
    list->lines = {priceLine(99.0, 10, 0, QStringLiteral("locked"), true)};
    const int r = rowOf(win, 99.0);
    // "Lock Trade" stops orders, not labels.
    win->setLockTrade(true);
    // A locked line is not picked: a second line comes at its price.
    win->onLabelClick(r, 1);
    QCOMPARE(list->lines.size(), 2);
    QCOMPARE(list->lines.last().price, 99.0);
    QCOMPARE(win->movingLine.uuid, list->lines.last().uuid);
    // Removed from a chart meanwhile: the next hover ends the hold.
    const LineItem gone = list->lines.takeLast();
    emit list->onChanged(gone, UkDeleted);
    QSignalSpy changes(list, &LineList::onChanged);
    win->onLabelMove(r + 1);
    QVERIFY(win->movingLine.uuid.isNull());
    QCOMPARE(changes.count(), 0);
    // A right click on the locked line opens its dialog with its price text.
    LogCapture log;
    // Nothing is held now, so the right click is about the line in this row. A locked one is not
    // deleted; its dialog opens, with the price as text for the label field.
    win->onLabelClick(r, 2);
    QVERIFY(dialogAsked(log, QStringLiteral("UserLineDialog")));
    const LineItem edited = win->p_lineSetup.property("p_line").value<LineItem>();
    QCOMPARE(edited.uuid, list->lines.first().uuid);
    QCOMPARE(edited.labelText, TnData::priceToStr(win->symbol, 99.0, win->symbol->md));
    QCOMPARE(changes.count(), 0);
}

void tst_TradingDoM::pasteLines_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("otherSymbol");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("added");
    QTest::addColumn<bool>("dialog");
    // Each letter is one clipboard line: p a price line, t a time line, a an alert. The dialog
    // opens when exactly one line was added, as there is then one to edit.
    QTest::newRow("two lines") << "pp" << false << false << 2 << false;
    QTest::newRow("one line") << "p" << false << false << 1 << true;
    QTest::newRow("time and alert lines skipped") << "tpa" << false << false << 1 << true;
    QTest::newRow("another instrument") << "p" << true << false << 0 << false;
    QTest::newRow("a linked instrument") << "pp" << true << true << 2 << false;
}

void tst_TradingDoM::pasteLines()
{
    QFETCH(QString, clipboard);
    QFETCH(bool, otherSymbol);
    QFETCH(bool, linked);
    QFETCH(int, added);
    QFETCH(bool, dialog);
    TradingDoM *win = openApplied();
    QVERIFY(win);
    QVERIFY(ladderAt100(win));
    LineList *list = win->lineList;
    QVERIFY(list);
    list->lines.clear();
    hub->lineClipboard.clear();
    win->p_PropertyList.setColor(QStringLiteral("UserLineText"), QColor(QStringLiteral("#123456")));
    win->p_PropertyList.setColor(QStringLiteral("UserLineBack"), QColor(QStringLiteral("#654321")));
    double price = 100.5;
    bool firstPrice = true;
    for (QChar kind : clipboard) {
        // The lines come from another chart, type 3 with time frame 5. Pasting has to turn them
        // into lines of the DoM, which the loop over the list checks.
        LineItem l = priceLine(price, 0, 0, QString());
        l.chartType = 3;
        l.tf = 5;
        if (kind == QLatin1Char('t'))
            l.linePos = 1;
        if (kind == QLatin1Char('a'))
            l.lineType = 1;
        if (kind == QLatin1Char('p') && firstPrice) {
            // An invalid text colour means that the line brings no colours. It gets both from the
            // window, the yellow label colour included, as the checks on the first pasted line
            // show.
            l.textColor = QColor();  // takes the window's colours
            firstPrice = false;
        }
        hub->lineClipboard.append(l);
        price += 0.25;
    }
    const int from = otherSymbol ? 777 : Future;
    hub->lineClipboardSymbolId = from;
    hub->lineClipboardSymbol = otherSymbol ? QStringLiteral("NQ") : QStringLiteral("ES");
    hub->linkedSymbolPairs.clear();
    // Two linked instruments form a pair in the hub. Lines may be pasted between them, while an
    // instrument without a link is refused with a message.
    if (linked)
        hub->linkedSymbolPairs.append(QSet<int>{Future, from});
    // A line is made to look held. A paste has to end the hold, or the next hover would move a
    // line the user no longer thinks of.
    win->movingLine = priceLine(1, 10, 0, QString());
    QSignalSpy changes(list, &LineList::onChanged);
    LogCapture log;
    win->setupMenuProc(QStringLiteral("paste"), QStringLiteral("user_line"), 0);
    QCOMPARE(list->lines.size(), added);
    QCOMPARE(changes.count(), added);
    for (const LineItem &l : list->lines) {
        QCOMPARE(l.chartType, 10);
        QCOMPARE(l.tf, 0);
        QVERIFY(l.isPriceLine());
        QCOMPARE(l.cdate, hub->utcDate());
        // A pasted line gets a new id. With the old one, the copy and its original could not be
        // told apart.
        QVERIFY(!hub->lineClipboard.isEmpty() && l.uuid != hub->lineClipboard.first().uuid);
    }
    if (added > 0) {
        QVERIFY(win->movingLine.uuid.isNull());
        QCOMPARE(list->lines.first().textColor, QColor(QStringLiteral("#123456")));
        QCOMPARE(list->lines.first().labelColor, QColor(QStringLiteral("#654321")));
        QCOMPARE(cellText(win, list->lines.first().price, TradingDoMModelTypes::LabelRole),
                 cellText(win, list->lines.first().price, TradingDoMModelTypes::PriceRole));
    }
    QCOMPARE(dialogAsked(log, QStringLiteral("UserLineDialog")), dialog);
    if (dialog)
        QCOMPARE(win->p_lineSetup.property("p_line").value<LineItem>().labelText,
                 TnData::priceToStr(win->symbol, list->lines.first().price, win->symbol->md));
    if (otherSymbol && !linked) {
        // The refusal names the instrument the lines came from, so the user can see why nothing
        // was pasted.
        QQuickWindow *refusal = nullptr;
        QTRY_VERIFY([&] {
            for (QQuickWindow *w : win->qmlWin->findChildren<QQuickWindow *>())
                if (w->property("msgText").toString() == QLatin1String("The line symbol(NQ) is different"))
                    refusal = w;
            return refusal != nullptr;
        }());
    }
}

void tst_TradingDoM::deleteLines_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("hideGlobal");
    QTest::addColumn<QStringList>("kept");
    // Lines the DoM does not show are not its to delete: the chart's own line and the time line
    // stay in all rows. Hidden global lines are spared as well, because the user cannot see that
    // they would go.
    QTest::newRow("unlocked") << "del_unlock" << false
                              << QStringList({"locked", "chart", "time"});
    QTest::newRow("all") << "del_all" << false << QStringList({"chart", "time"});
    QTest::newRow("all, global lines hidden")
            << "del_all" << true << QStringList({"global", "chart", "time"});
    QTest::newRow("unlocked, global lines hidden")
            << "del_unlock" << true << QStringList({"locked", "global", "chart", "time"});
}

void tst_TradingDoM::deleteLines()
{
    QFETCH(QString, action);
    QFETCH(bool, hideGlobal);
    QFETCH(QStringList, kept);
    TradingDoM *win = openApplied();
    QVERIFY(win);
    QVERIFY(ladderAt100(win));
    LineList *list = win->lineList;
    QVERIFY(list);
    LineItem time = priceLine(100.0, 10, 0, QStringLiteral("time"));
    time.linePos = 1;
    list->lines = {priceLine(100.5, 10, 0, QStringLiteral("dom")),
                   priceLine(100.75, 10, 0, QStringLiteral("locked"), true),
                   priceLine(101.0, 0, 3, QStringLiteral("global")),
                   priceLine(101.25, 0, 0, QStringLiteral("chart")), time};
    // The switch goes on and, for the unhidden rows, off again: the default then holds.
    win->setupMenuProc(QStringLiteral("hide_global_lines"), QString(), 0);
    QVERIFY(win->hideGlobalLines);
    QCOMPARE(cellText(win, 101.0, TradingDoMModelTypes::LabelRole), QString());
    if (!hideGlobal) {
        win->setupMenuProc(QStringLiteral("hide_global_lines"), QString(), 0);
        QVERIFY(!win->hideGlobalLines);
        QCOMPARE(cellText(win, 101.0, TradingDoMModelTypes::LabelRole), QStringLiteral("global"));
    }
    // The base asks first; "Yes" runs the deletion.
    win->questionDialogResultBase(QStringLiteral("user_line_") + action, true);
    QCOMPARE(lineTexts(list), kept);
    QCOMPARE(cellText(win, 100.5, TradingDoMModelTypes::LabelRole), QString());
}

void tst_TradingDoM::lineEditsAndChanges()
{
    TradingDoM *win = openOnContract();
    QVERIFY(win);
    LineList *list = win->lineList;
    QVERIFY(list);
    list->lines = {priceLine(100.5, 10, 0, QStringLiteral("dom"))};
    // Before Apply nothing is edited or refilled.
    LineItem edit = list->lines.first();
    // The edited copy goes into the object behind the line dialog, where the dialog would leave
    // it. onSetupLine takes it from there and finds the line by its id.
    edit.text = QStringLiteral("edited");
    win->p_lineSetup.setProperty("p_line", QVariant::fromValue(edit));
    win->onSetupLine();
    QCOMPARE(list->lines.first().text, QStringLiteral("dom"));

    // The same steps as in openApplied, done here by hand because the window was needed first in
    // its state before the apply.
    stream->stopFeed();
    hub->updateTimer.stop();
    win->onApplyClick();
    QTRY_VERIFY(stream->tradeSubscriptions().contains(win->symbolId));
    QVERIFY(ladderAt100(win));
    using Col = TradingDoMModelTypes;
    QSignalSpy cells(&win->p_DataModel, &QAbstractItemModel::dataChanged);
    QSignalSpy changes(list, &LineList::onChanged);
    // The same edit now goes through: the text changes, the line gets today's date, and the list
    // announces one change.
    win->onSetupLine();
    QCOMPARE(list->lines.first().text, QStringLiteral("edited"));
    QCOMPARE(list->lines.first().cdate, hub->utcDate());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().at(1).value<UpdateKind>(), UkChanged);
    QCOMPARE(cellText(win, 100.5, Col::LabelRole), QStringLiteral("edited"));
    // A line deleted meanwhile is not brought back.
    edit.uuid = QUuid::createUuid();
    win->p_lineSetup.setProperty("p_line", QVariant::fromValue(edit));
    win->onSetupLine();
    QCOMPARE(list->lines.size(), 1);
    QCOMPARE(changes.count(), 1);

    // A chart's own line elsewhere does not touch the Label column.
    cells.clear();
    // The signal reaches all windows of the instrument. A line the DoM does not show must not
    // cause a refill of the labels.
    emit list->onChanged(priceLine(101.0, 0, 0, QStringLiteral("chart")), UkAdded);
    QCOMPARE(cells.count(), 0);
    // A line of the list that left the DoM loses its label.
    list->lines.first().chartType = 0;
    emit list->onChanged(list->lines.first(), UkChanged);
    QVERIFY(cells.count() > 0);
    QCOMPARE(cellText(win, 100.5, Col::LabelRole), QString());

    // Copy: the edited line onto the clipboard; "Copy Line" of an alert at its price.
    win->p_lineSetup.setProperty("p_line", QVariant::fromValue(list->lines.first()));
    // Copying replaces the clipboard and records the base instrument, which the paste compares
    // with its own. The id is copied along; the paste is what gives out a new one.
    win->copyLine();
    QCOMPARE(hub->lineClipboard.size(), 1);
    QCOMPARE(hub->lineClipboard.first().uuid, list->lines.first().uuid);
    QCOMPARE(hub->lineClipboardSymbolId, Future);
    win->alertPrice = 99.75;
    win->alertText = QStringLiteral("Above 10");
    // The alert's price and text become a line of their own, and the clipboard again holds this
    // one line alone.
    win->copyPocLine();
    QCOMPARE(hub->lineClipboard.size(), 1);
    QCOMPARE(hub->lineClipboard.first().price, 99.75);
    QCOMPARE(hub->lineClipboard.first().text, QStringLiteral("Above 10"));
}

void tst_TradingDoM::limitChangeRecolours()
{
    TradingDoM *win = openApplied();
    QVERIFY(win);
    QVERIFY(ladderAt100(win));
    QVERIFY(win->limitSets[0]);
    // The history columns' own answers are in before the cells are set by hand.
    QTRY_VERIFY(std::all_of(std::begin(win->historyReqIds), std::end(win->historyReqIds),
                            [](int id) { return id == 0; })
                && !win->nextDayQueued[0] && !win->nextDayQueued[1]);
    win->columnVisible.setBool(QStringLiteral("Week"), true);
    win->columnVisible.setBool(QStringLiteral("Month"), true);
    win->readColumnVisibility();
    // Tells the window which limit kinds have a visible column. Without it the rules for Week and
    // Month would still be left out.
    win->updateLimitKinds();
    // Week and month values on three rows; the week's and the month's maximum on 100.5.
    const QList<std::pair<double, qint64>> values = {{100.0, 5}, {100.25, 7}, {100.5, 9}};
    for (const auto &v : values) {
        // The cells get values, and the maxima are set beside them, since the window keeps a
        // maximum apart from the rows and does not recount it.
        DoMRow &row = win->p_DataModel.rows[rowOf(win, v.first)];
        row.weekVol.value = row.monthVol.value = v.second;
    }
    win->weekMax = win->monthMax = 9;
    // Adds one rule to a kind: from a volume of 1 on, for the maximum only, with a red background.
    // The volumes 5, 7 and 9 all pass the threshold, so the maximum flag alone decides which rows
    // are coloured.
    const auto rule = [&](LimitTypes::DataType type) {
        LimitList *list = win->limitSets[0]->getLimitList(type, true);
        list->addRow();
        list->set(0, 1, LimitTypes::ValueRole);
        list->set(0, true, LimitTypes::MaxValRole);
        list->set(0, QStringLiteral("#ff0000"), LimitTypes::BackRole);
        return list;
    };
    // The highlight has a role of its own in the model, and isApply says whether a rule matched in
    // this cell.
    const auto coloured = [&](double price, int col) {
        const TradingDoMModel &m = win->p_DataModel;
        return m.data(m.index(rowOf(win, price), col), 1 /* the highlight */)
                .value<LimitApplyG>()
                .isApply;
    };
    using Col = TradingDoMModelTypes;
    LimitList *month = rule(LimitTypes::monthVol);
    LimitList *week = rule(LimitTypes::weekVol);
    // One reset per change of a kind's rules.
    QSignalSpy resets(&win->p_DataModel, &QAbstractItemModel::modelReset);
    // Month: no maximum flag, so a maximum-only rule colours every row with volume.
    month->emitChanged();
    QCOMPARE(resets.count(), 1);
    QVERIFY(coloured(100.0, Col::MonthRole));
    QVERIFY(coloured(100.5, Col::MonthRole));
    // Both kinds have their rule already, but only the month has announced a change. The week is
    // not recoloured until its own list does.
    QVERIFY(!coloured(100.0, Col::WeekRole));
    // Week: tested with the flag, so only its maximum row.
    week->emitChanged();
    QCOMPARE(resets.count(), 2);
    QVERIFY(coloured(100.5, Col::WeekRole));
    QVERIFY(!coloured(100.25, Col::WeekRole));
    // A kind whose column is hidden leaves the ladder alone.
    win->columnVisible.setBool(QStringLiteral("Month"), false);
    // The reset count stays at 2 from here on: a hidden column needs no new colours, and a kind
    // without a column, such as spread, has none to give.
    win->readColumnVisibility();
    win->updateLimitKinds();
    month->emitChanged();
    QCOMPARE(resets.count(), 2);
    // A kind without a DoM column ends at once.
    win->slot_LimitChanged(LimitTypes::spread);
    QCOMPARE(resets.count(), 2);
}

// Creates main with an application object and runs the class. Since a Q_OBJECT class is defined in
// this .cpp, moc's output has to be included at the end, or its meta-object code would be missing
// at link time.
QTEST_MAIN(tst_TradingDoM)
#include "tst_tradingdom.moc"
