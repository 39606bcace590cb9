// The traders rating as the program shows it: rows built from reply objects and sorted on
// tables, then the window with its document against the loopback peer's ranking, groups
// and nicknames; the Trading Viewer it hands traders to is the real window in one test and
// a small recording stand-in under the same class name in the others.
#include "backendrating.h"
#include "backendtraders.h"
#include "module/tradingviewer/tradingviewer.h"
#include "module/tradersrating/tradersrating.h"
#include "module/tradersrating/tradersratingmodeltypes.h"
#include "peerlink.h"
#include "testtrading.h"
#include "hub/tndata.h"
#include "layout/tnlayoutdata.h"
#include "market/symbolinfoitem.h"
#include "tnmessage.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using Cols = TradersRatingModelTypes;

// Columns 1 to 10 of row 0, as the table shows them.
QStringList cellTexts(const TradersRatingModel &m, int row = 0)
{
    QStringList out;
    // Starts at 1 to leave out the row number, so the list has ten texts, from Nick to Days.
    for (int col = 1; col < TradersRatingModel::kColumns; ++col)
        out << m.data(m.index(row, col), Qt::DisplayRole).toString();
    return out;
}

// Gives the names in the model's present row order, which makes one list comparison enough to
// check a sort.
QStringList nicks(const TradersRatingModel &m)
{
    QStringList out;
    for (const TradersRatingItem &r : m.items())
        out << r.nickname;
    return out;
}

// Sets the numbers the sort compares directly, without a reply object. The percentage is taken as
// given and not worked out from a base, and the display texts of the numbers stay empty.
TradersRatingItem item(const char *nick, int total, double pct = 0, int trades = 0)
{
    TradersRatingItem r;
    r.nickname = QLatin1String(nick);
    r.accountText = QLatin1String(nick);
    r.totalPL = total;
    r.plPercent = pct;
    r.trades = trades;
    return r;
}

} // namespace

// Stands in for the Trading Viewer window under its class name: records what the rating
// window hands over and asks. It gives the viewer's document the lists it reads.
class ViewerStandIn : public TnBaseWin
{
    Q_OBJECT
    Q_PROPERTY(TnIdNameModel *p_TradeSym READ tradeSymModel CONSTANT)
    Q_PROPERTY(TnBaseProp *p_PropertyList READ propertyList CONSTANT)
    Q_PROPERTY(DealModel *p_DealModel READ dealModel CONSTANT)
public:
    ViewerStandIn(TnData *hub, const QString &name, bool isLayout)
        : TnBaseWin(hub, name, QStringLiteral("Trading Viewer"), QStringLiteral("Viewer"), isLayout)
    {
        // The viewer's document reads these properties through p_PropertyList, so they are created
        // in the constructor, before a document can ask.
        prop.scaleFactor = 1.0;
        prop.createTradingViewerProp();
        all().append(this);
    }
    ~ViewerStandIn() override { all().removeAll(this); }
    static QList<ViewerStandIn *> &all()
    {
        static QList<ViewerStandIn *> list;
        return list;
    }

    TnIdNameModel *tradeSymModel() { return &tradeSym; }
    TnBaseProp *propertyList() { return &prop; }
    DealModel *dealModel() { return &deals; }

    QStringList handOvers;
    int closeAsks = 0;
    TnIdNameModel tradeSym;
    TnTradingViewerProp prop;
    DealModel deals;

    void saveLayout(TnLayoutData *) override {}
    void clearData() override {}
    QString setTickSize(int) override { return {}; }
    void contextMenuProc(QString, QString) override {}
    void onApplyClick() override {}
    void questionDialogResult(QString, bool) override {}
    void inputDialogResult(QString, bool, QString) override {}
    void qmlInit() override {}
    void selectSymbol(SymbolInfoItem *, int) override {}
    void fillSetupMenu() override {}
    void onSetupMenu(const QString &, const QString &, const int) override {}
    void scaleFactorChanged() override {}
    int timeShift() override { return 0; }
    void onQmlDestroyed() override {}
    void selectContract(int) override {}
    void applyProperties() override {}

signals:
    void sig_ClearTradingViewer(QString name);

public slots:
    // A hand-over is addressed by object name, and one meant for another viewer is dropped. With
    // two viewers alive this shows that only the newer one is served.
    void slot_SetData(QString pObj, QDate from, QDate to, QString pSym, int accId,
                      QString accName, bool isHist, bool isSelf)
    {
        if (pObj != objName)
            return;
        // One line per hand-over: from, to, symbols, account id, name, then the two flags as 1 or
        // 0. A historical period of another trader therefore ends in `|1|0`.
        handOvers << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                             .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate), pSym)
                             .arg(accId)
                             .arg(accName)
                             .arg(isHist)
                             .arg(isSelf);
    }
    void slot_CloseTradingViewer() { ++closeAsks; }
    void slot_SystemResume() override {}
    void slot_NewTrade(TradeInfo) override {}
    void slot_UserDataRep(int, QString, int, int) override {}
    void slot_ExchConnChanged() override {}
    void slot_UpdateData() override {}
    void slot_UserSelfParamReady(QString, int, QString) override {}
    void slot_UpdateGroupParamList(QString) override {}
    void slot_UserGroupParamReady(QString, QString, int, int, QString) override {}
    void slot_SymbolContrChanged(int, int) override {}
    void adjustColSize(QString) override {}
    void propDialogRes(QString, TnBaseProp::DialogRes) override {}
    void loadingCancel() override {}
    void setSymbolId(int) override {}
};

// A window test calls start(), then open(), then apply(), each of which waits and returns false or
// null on failure, so the calls belong inside QVERIFY. `rating` and `win` are plain pointers, set
// by start() and open() and dropped in cleanup().
class tst_TradersRating : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    // Rows without a window.
    void rows_data();
    void rows();
    void rounding_data();
    void rounding();
    void sort_data();
    void sort();
    void fuzzyPercentSort();
    void headerAndOutOfRange();

    // The window against the peer.
    void applyRanksTheWeekByTotal();
    void period_data();
    void period();
    void eid_data();
    void eid();
    void currentDayAtTheExchange_data();
    void currentDayAtTheExchange();
    void symbolWithoutInstrumentSendsNothing();
    void autoRefresh();
    void unreadableReplyKeepsTheRows();
    void headerClicks();
    void nickname_data();
    void nickname();
    void tradingViewerHandOver();
    void realTradingViewer();
    void copyNickname();
    void setupMenu();
    void exportOpensTheSaveDialogOnlyWithRows();
    void csv_data();
    void csv();
    void privateDetailsOnlyForAdministrators();
    void layoutRecord();
    void restoredGroup_data();
    void restoredGroup();
    void minimizedRestoreAppliesWhenShown();
    void closedViewLeavesNoGroupRequest();

private:
    bool start(bool admin = false, bool realViewer = false);
    TradersRating *open(bool isLayout = false, const TnLayoutData *rec = nullptr);
    bool apply();
    QList<QJsonObject> ratingRequests() const { return rating->requests; }
    QString lastDialogText() const;

    BackendRating *rating = nullptr;
    TradersRating *win = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QTemporaryDir dir;
};

void tst_TradersRating::initTestCase()
{
    // Runs once before the first test, so documents loaded by the window tests come after it.
    QmlErrorGuard::install();
    // Grouped whole numbers, as a user's locale writes them.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(initApp("tst_tradersrating"));
    QVERIFY(dir.isValid());
}

// QtTest runs this after each test, a failed one too, so a test may return early without tidying
// up.
void tst_TradersRating::cleanup()
{
    // The tester watches a model that is a member of the window, so it goes first, while the
    // window still stands.
    tester.reset();
    win = nullptr;
    rating = nullptr;
    stopAll();
}

// The order matters: the peer gets its rating and trader answers before the hub connects, so that
// a request sent right after the logon finds them.
bool tst_TradersRating::start(bool admin, bool realViewer)
{
    resetStore();
    CatalogOptions options;
    // The right is given on both sides: as a privilege in the catalogue and, through `ro.admin`,
    // to the peer's rating answers.
    if (admin)
        options.privileges << QStringLiteral("PROP_ADMIN");
    if (!startBackend(options))
        return false;
    RatingPeerOptions ro;
    ro.admin = admin;
    rating = &installTradersRating(*peer, ro);
    installTraders(*peer);
    if (!startHub(true))
        return false;
    // Must come after the hub has started and before a viewer is opened. Without it the hub opens
    // its own Trading Viewer, which is what realTradingViewer() needs.
    if (!realViewer)
        registerWin<ViewerStandIn>(QStringLiteral("TradingViewer"));
    connectToLoopbackPeer(*hub);
    // Both conditions are needed: the logon finished and the main market watch present. False
    // after ten seconds makes the test's QVERIFY(start()) fail.
    return QTest::qWaitFor([this] { return hub->logonProcState.wasCompleted && hub->mainMarketWatch; },
                           10000);
}

// Returns null if the hub made no TradersRating or if the view wasn't ready within ten seconds;
// `win` is set as a side effect and may be non-null even then.
TradersRating *tst_TradersRating::open(bool isLayout, const TnLayoutData *rec)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TradersRating"), &page, isLayout);
    win = qobject_cast<TradersRating *>(page);
    if (!win)
        return nullptr;
    // The saved layout is handed over before the wait, so a restored group can meet a group list
    // that hasn't arrived yet.
    if (rec)
        win->setLayoutData(*rec, 0);
    // Ready means that the document has its window and the group request is answered, its id being
    // back at 0.
    if (!QTest::qWaitFor([this] { return win->qmlWin && win->groupReqId == 0; }, 10000))
        return nullptr;
    // From here on a wrong model signal, during a refill or a sort for instance, is reported as a
    // failure of the running test.
    tester = std::make_unique<QAbstractItemModelTester>(
            &win->model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    return win;
}

// True means only that nothing is pending any more. It is also true when the window sent nothing,
// as with a period that is too long, so callers check ratingRequests() as well.
bool tst_TradersRating::apply()
{
    win->onApplyClick();
    return QTest::qWaitFor([this] { return win->ratingReqId == 0 && !win->busy; }, 10000);
}

// An empty text means that no info dialog was opened, which lets a test compare the success case
// with an empty string. With several dialogs the last child found counts.
QString tst_TradersRating::lastDialogText() const
{
    const auto dialogs = win->qmlWin->findChildren<QQuickWindow *>(QStringLiteral("InfoDialog"));
    return dialogs.isEmpty() ? QString() : dialogs.last()->property("msgText").toString();
}

// ---- Rows without a window ----

void tst_TradersRating::rows_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("history");
    // Nick, Account, Trades, Winning, Losing, Closed, Open, Total, P&L,%, Days.
    QTest::addColumn<QStringList>("cells");
    // The total is 1500 - 250 = 1250. No balance is given, so the base is the closed result of
    // 1500, and 1250 / 1500 gives 83.3 percent.
    QTest::newRow("string values")
            << QByteArray(R"({"nick":"Ann","name":"TX-1","trades":"12","win_trades":"7",)"
                          R"("loss_trades":"5","hist_pl":"1500","open_pl":"-250"})")
            << false
            << QStringList{"Ann", "TX-1", "12", "7", "5", "1,500", "-250", "1,250", "83.3", ""};
    // Values count only as strings holding a whole number: the number 12, "x" and "12.5" each read
    // as 0. With no positive base the percentage stays empty.
    QTest::newRow("a JSON number reads as 0")
            << QByteArray(R"({"trades":12,"hist_pl":"x","open_pl":"12.5"})") << false
            << QStringList{"", "", "0", "0", "0", "0", "0", "0", "", ""};
    // Completion decides the suffix: with zem_comleated at 1 the account gets " win" although
    // zem_lock is 3 here too. The next row has the same lock without completion and gets " lost".
    QTest::newRow("completed at the partner firm")
            << QByteArray(R"({"name":"A","zem_days":"5","zem_comleated":"1","zem_lock":"3"})")
            << false << QStringList{"", "A win", "0", "0", "0", "0", "0", "0", "", "5"};
    QTest::newRow("locked at the partner firm")
            << QByteArray(R"({"name":"A","zem_days":"5","zem_comleated":"0","zem_lock":"3"})")
            << false << QStringList{"", "A lost", "0", "0", "0", "0", "0", "0", "", "5"};
    // The day count opens this part of the row: without zem_days the completion flag adds no
    // suffix and Days stays empty.
    QTest::newRow("no partner days, no suffix")
            << QByteArray(R"({"name":"A","zem_comleated":"1"})") << false
            << QStringList{"", "A", "0", "0", "0", "0", "0", "0", "", ""};
    // Without a start balance the base is amount + hist_pl - close_pl = 1200 + 300 - 500 = 1000.
    // The total 300 - 50 = 250 is then 25 percent of it.
    QTest::newRow("base from the amount")
            << QByteArray(R"({"start_bal":"0","amount":"1200","hist_pl":"300","close_pl":"500",)"
                          R"("open_pl":"-50"})")
            << false << QStringList{"", "", "0", "0", "0", "300", "-50", "250", "25", ""};
    // 5000000000 doesn't fit an int and reads as 0, so the base falls back to 1000 + 100 = 1100,
    // and 100 / 1100 gives 9.1.
    QTest::newRow("start balance out of range")
            << QByteArray(R"({"start_bal":"5000000000","amount":"1000","hist_pl":"100"})")
            << false << QStringList{"", "", "0", "0", "0", "100", "0", "100", "9.1", ""};
    // A positive start balance wins over the amount: -100 / 3000 gives -3.3, where the amount
    // would have led to a base of 900.
    QTest::newRow("start balance is the base")
            << QByteArray(R"({"start_bal":"3000","amount":"1000","hist_pl":"-100"})") << false
            << QStringList{"", "", "0", "0", "0", "-100", "0", "-100", "-3.3", ""};
    // The base would be 100 - 500 = -400. A percentage of a negative base would turn the sign
    // round, so the cell stays empty.
    QTest::newRow("no positive base")
            << QByteArray(R"({"start_bal":"0","amount":"100","hist_pl":"-500","close_pl":"0"})")
            << false << QStringList{"", "", "0", "0", "0", "-500", "0", "-500", "", ""};
    // In a historical period the open result is left out: its cell is empty and the total is the
    // closed 300 alone. The base is 2700 + 300 = 3000, hence 10 percent.
    QTest::newRow("historical period")
            << QByteArray(R"({"hist_pl":"300","open_pl":"40","amount":"2700"})") << true
            << QStringList{"", "", "0", "0", "0", "300", "", "300", "10", ""};
    // Leading spaces and a plus sign are accepted, while an overflowing number, a lone minus and
    // an exponent read as 0. The text reader has to keep to the same rules as QString.
    QTest::newRow("texts QString reads: padded, signed, out of range")
            << QByteArray(R"({"trades":" 12","win_trades":"+3","loss_trades":"99999999999",)"
                          R"("hist_pl":"-","open_pl":"1e3"})")
            << false << QStringList{"", "", "12", "3", "0", "0", "0", "0", "", ""};
    // The last value of a repeated key counts, so trades is 2. This is a case where a reader of
    // its own could easily differ from QJsonDocument.
    QTest::newRow("a repeated key") << QByteArray(R"({"trades":"1","trades":"2","nick":"A"})")
                                    << false
                                    << QStringList{"A", "", "2", "0", "0", "0", "0", "0", "", ""};
    // An element that isn't an object still makes a row, with empty texts and zeros; it isn't
    // skipped, so the row count equals the array's length.
    QTest::newRow("not an object") << QByteArray("7") << false
                                   << QStringList{"", "", "0", "0", "0", "0", "0", "0", "", ""};
}

void tst_TradersRating::rows()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, history);
    QFETCH(QStringList, cells);
    TradersRatingModel m;
    QAbstractItemModelTester t(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The row is wrapped in brackets because both ways of filling take an array of traders.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + json + "]");
    QVERIFY(doc.isArray());
    QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
    m.fill(doc.array(), history, true);
    // A fill must reset the model exactly once, so attached views rebuild once for the whole
    // reply.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.data(m.index(0, Cols::RowNumRole), Qt::DisplayRole).toString(), QString("1"));
    QCOMPARE(cellTexts(m), cells);
    // The reply's text as the window reads it gives the same rows.
    TradersRatingModel fromText;
    QVERIFY(fromText.fillText("[" + json + "]", history, true));
    QCOMPARE(cellTexts(fromText), cells);
    // Compares the numbers too: the cell shows one decimal or nothing, while the percent sort uses
    // the value itself.
    QCOMPARE(fromText.items().first().plPercent, m.items().first().plPercent);
    // Text that isn't an array is refused with false before anything is changed, so the row from
    // the fill above is still there.
    QVERIFY(!fromText.fillText("{\"a\":1}", history, true));
    QCOMPARE(fromText.rowCount(), 1);
}

void tst_TradersRating::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    QTest::addColumn<QString>("text");
    QTest::newRow("12.34") << 12.34 << 12.3 << "12.3";
    // The double nearest to 12.35 lies slightly below it, so plain rounding would give 12.3.
    // Positive values are corrected for this and give 12.4; the row for -12.35 shows that negative
    // ones aren't.
    QTest::newRow("12.35 (a hair below the half)") << 12.35 << 12.4 << "12.4";
    QTest::newRow("12.25 (half away from zero)") << 12.25 << 12.3 << "12.3";
    QTest::newRow("-12.25") << -12.25 << -12.3 << "-12.3";
    QTest::newRow("-12.35 (no correction below zero)") << -12.35 << -12.3 << "-12.3";
    QTest::newRow("25") << 25.0 << 25.0 << "25";
}

void tst_TradersRating::rounding()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    QFETCH(QString, text);
    const double got = TradersRatingItem::roundOneDecimal(value);
    QCOMPARE(got, rounded);
    // The text is checked as well because QCOMPARE allows doubles a tiny difference, while a stray
    // digit would show up in the cell.
    QCOMPARE(TnData::doubleToStr(got), text);
}

void tst_TradersRating::sort_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    // The rows come from sort(), as total / percent / trades: b is 100 / 9.5 / 3, C is -40 / 1.0 /
    // 30 and a is 250 / -2.0 / 4. Descending totals 250, 100, -40 thus give a, b, C.
    const QStringList start{"b", "C", "a"};
    QTest::newRow("# keeps the order") << int(Cols::RowNumRole) << -1 << start;
    // Columns run from 0 to 10, so 11 is the first one outside and must leave the order alone.
    QTest::newRow("unknown column") << 11 << 1 << start;
    // Names compare by character code, where capitals come before small letters: C, a, b and not
    // a, b, C.
    QTest::newRow("nick ascending, case-sensitive") << int(Cols::NickRole) << 1
                                                    << QStringList{"C", "a", "b"};
    QTest::newRow("nick descending") << int(Cols::NickRole) << -1 << QStringList{"b", "a", "C"};
    QTest::newRow("total descending") << int(Cols::TotalPLRole) << -1
                                      << QStringList{"a", "b", "C"};
    QTest::newRow("total, order 0 is descending") << int(Cols::TotalPLRole) << 0
                                                  << QStringList{"a", "b", "C"};
    QTest::newRow("total ascending") << int(Cols::TotalPLRole) << 1 << QStringList{"C", "b", "a"};
    QTest::newRow("percent ascending") << int(Cols::PLpersRole) << 1 << QStringList{"a", "C", "b"};
    QTest::newRow("trades descending") << int(Cols::TradesRole) << -1
                                       << QStringList{"C", "a", "b"};
}

void tst_TradersRating::sort()
{
    QFETCH(int, col);
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    TradersRatingModel m;
    QAbstractItemModelTester t(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The spy is made after this call, so the reset from setItems() isn't counted.
    m.setItems({item("b", 100, 9.5, 3), item("C", -40, 1.0, 30), item("a", 250, -2.0, 4)});
    QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
    m.sortRows(col, order);
    // One reset is expected for each data row, including those where the row-number or an unknown
    // column leaves the order as it was.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(nicks(m), expected);
}

// 12.3 and a value a few bits off are one value to the sort: an ascending sort leaves two
// such rows as they stand, a real difference reorders them.
void tst_TradersRating::fuzzyPercentSort()
{
    TradersRatingModel m;
    // Two representable steps above 12.3, a difference of about 4e-15. An exact comparison would
    // see x as the larger value and put y first.
    const double near = std::nextafter(std::nextafter(12.3, 13.0), 13.0);
    m.setItems({item("x", 0, near), item("y", 0, 12.3)});
    m.sortRows(Cols::PLpersRole, 1);
    QCOMPARE(nicks(m), QStringList({"x", "y"}));
    // A step of one shown decimal has to count as a difference, which keeps the tolerance from
    // growing too wide.
    m.setItems({item("x", 0, 12.4), item("y", 0, 12.3)});
    m.sortRows(Cols::PLpersRole, 1);
    QCOMPARE(nicks(m), QStringList({"y", "x"}));
}

void tst_TradersRating::headerAndOutOfRange()
{
    TradersRatingHeader h;
    QStringList titles;
    // Runs one section past the last column on purpose; section 11 must give an empty title.
    for (int s = 0; s <= 11; ++s)
        titles << h.headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(titles, QStringList({"#", "Nick", "Account", "Trades", "Winning Trades",
                                  "Losing Trades", "Closed P&L", "Open P&L", "Total P&L", "P&L,%",
                                  "Days", ""}));
    QCOMPARE(h.columnCount(), 11);
    TradersRatingModel m;
    m.setItems({item("a", 1)});
    QCOMPARE(m.columnCount(), 11);
    // Neither column 11 nor row 1 exists, so index() returns an invalid index and data() has to
    // answer it with nothing.
    QCOMPARE(m.data(m.index(0, 11), Qt::DisplayRole).toString(), QString());
    QCOMPARE(m.data(m.index(1, 1), Qt::DisplayRole).toString(), QString());
    QCOMPARE(m.roleNames(), (QHash<int, QByteArray>{{Qt::DisplayRole, "display"}}));
    // The window is built without a hub just to read its column keys. These names, such as "Nick"
    // or "Days", identify columns in saved layouts and column switches, so renaming one would lose
    // stored settings.
    TradersRating probe(nullptr, QStringLiteral("TradersRating_0"), false);
    QCOMPARE(probe.columnKey(8), QString("TotalPL"));
    QCOMPARE(probe.columnKey(11), QString());
}

// ---- The window against the peer ----

void tst_TradersRating::applyRanksTheWeekByTotal()
{
    QVERIFY(start());
    QVERIFY(open());
    // The groups: the four fixed rows, then the backend's.
    QStringList groups;
    for (const IdNameItem &g : win->groups.rows)
        groups << QStringLiteral("%1 %2").arg(g.id).arg(g.name);
    QCOMPARE(groups, QStringList({"0 All", "-1 Self", "-2 Sim", "-3 Live", "7 Prop Challenge",
                                  "12 Trading Club"}));
    // The first two exchange rows are fixed: -1 for All and 0 for choosing a single symbol. More
    // than two rows means that exchanges of the catalogue were added.
    QCOMPARE(win->exchanges.rows.value(0).id, -1);
    QCOMPARE(win->exchanges.rows.value(1).id, 0);
    QVERIFY(win->exchanges.rows.size() > 2);

    const QDate today = hub->utcDateTime().date();
    QDate first = TnData::weekStart(today);
    // On the first day of a week the period starts a week earlier: if the week begins on the 10th
    // and today is the 10th, the From date is the 3rd.
    if (first == today)
        first = first.addDays(-7);
    QCOMPARE(win->getCtrlDate(QStringLiteral("deFrom"), false), first);
    QVERIFY(apply());
    QCOMPARE(win->model.rowCount(), 50);
    // The request as the peer read it off the wire: sorted keys, compact.
    QCOMPARE(ratingRequests().size(), 1);
    // Dates go out as day/month/year. Here eid 0 stands for all exchanges, gid 0 for the All group
    // and hist 0 for a period that is still current.
    const QString expected = QStringLiteral(R"({"df":"%1","dt":"%2","eid":0,"gid":0,"hist":0})")
                                     .arg(first.toString("dd/MM/yyyy"), today.toString("dd/MM/yyyy"));
    QCOMPARE(QString::fromUtf8(TradersRating::requestText(win->state)), expected);
    // Neighbours may have equal totals, so the check is "not smaller" and doesn't depend on how
    // ties are placed.
    for (int i = 1; i < win->model.rowCount(); ++i)
        QVERIFY(win->model.items().at(i - 1).totalPL >= win->model.items().at(i).totalPL);
    QVERIFY(win->autoRefresh);
    QObject *header = win->findCtrl(QStringLiteral("tvHeader"));
    // Column 8 is Total P&L and -1 means descending: the header shows the starting order without a
    // click.
    QCOMPARE(header->property("sortCol").toInt(), 8);
    QCOMPARE(header->property("sortDir").toInt(), -1);
    QCOMPARE(win->findCtrl(QStringLiteral("txtSymbol"))->property("text").toString(),
             QString("All - All"));
    // A user without the right gets no private details.
    QVERIFY(win->model.items().first().email.isEmpty());
}

void tst_TradersRating::period_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QDate>("movedFrom");
    // From 27 February to 31 May 2026 is 1 + 31 + 30 + 31 = 93 days, the longest span accepted.
    // One day more is refused.
    QTest::newRow("93 days") << QDate(2026, 2, 27) << QDate(2026, 5, 31) << true << QDate();
    // The From date moves to three months before the To date. 31 February doesn't exist, so it
    // becomes the last day of that month: the 28th here, the 29th in the leap year below.
    QTest::newRow("94 days") << QDate(2026, 2, 26) << QDate(2026, 5, 31) << false
                             << QDate(2026, 2, 28);
    QTest::newRow("94 days in a leap year") << QDate(2024, 2, 27) << QDate(2024, 5, 31) << false
                                            << QDate(2024, 2, 29);
}

void tst_TradersRating::period()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, sent);
    QFETCH(QDate, movedFrom);
    QVERIFY(start());
    QVERIFY(open());
    win->setCtrlDate(QStringLiteral("deFrom"), from);
    win->setCtrlDate(QStringLiteral("deTo"), to);
    // Holds for the refused period too, since then nothing is left pending; the request count
    // below tells the two cases apart.
    QVERIFY(apply());
    QCOMPARE(ratingRequests().size(), sent ? 1 : 0);
    if (sent) {
        QCOMPARE(win->model.rowCount(), 50);
        QCOMPARE(ratingRequests().first().value("hist").toInt(), 1);
        QVERIFY(!win->autoRefresh);
        return;
    }
    QCOMPARE(lastDialogText(), QString("Too long period. The maximum period is 3 months."));
    // The refused period is corrected in the date field but not sent by itself, so the table stays
    // empty until the next Apply.
    QCOMPARE(win->getCtrlDate(QStringLiteral("deFrom"), false), movedFrom);
    QCOMPARE(win->model.rowCount(), 0);
}

void tst_TradersRating::eid_data()
{
    QTest::addColumn<int>("exch");
    QTest::addColumn<int>("symbol");
    QTest::addColumn<int>("eid");
    QTest::newRow("All") << -1 << 0 << 0;
    QTest::newRow("an exchange") << 3 << 0 << 3;
    // One field carries both kinds of choice: an exchange goes out as its own id and an instrument
    // as its negated id, so 1234 becomes -1234.
    QTest::newRow("Symbol 1234") << 0 << 1234 << -1234;
}

void tst_TradersRating::eid()
{
    QFETCH(int, exch);
    QFETCH(int, symbol);
    QFETCH(int, eid);
    QVERIFY(start());
    QVERIFY(open());
    win->onSelectExch(exch, QStringLiteral("X"));
    // The item lives on the stack and is passed by pointer; it stays in scope until the request
    // has been answered.
    SymbolInfoItem sym;
    sym.id = symbol;
    sym.symbol = QStringLiteral("TST");
    if (symbol)
        win->selectSymbol(&sym, 0);
    QVERIFY(apply());
    QCOMPARE(ratingRequests().size(), 1);
    QCOMPARE(ratingRequests().first().value("eid").toInt(), eid);
}

void tst_TradersRating::currentDayAtTheExchange_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("hist");
    // The offset is in minutes: 02:00 UTC less 300 minutes is 21:00 on the day before. A period
    // ending yesterday then ends on the exchange's current day, so hist is 0; with offset 0 that
    // day is over and hist is 1.
    QTest::newRow("offset -300 at 02:00 UTC: still yesterday") << -300 << 0;
    QTest::newRow("offset 0: today") << 0 << 1;
}

void tst_TradersRating::currentDayAtTheExchange()
{
    QFETCH(int, offset);
    QFETCH(int, hist);
    QVERIFY(start());
    const QDateTime at(QDateTime::currentDateTimeUtc().date(), QTime(2, 0), Qt::UTC);
    // A server time offset left over from the logon would move the fixed 02:00, so it is zeroed
    // before the clock is replaced.
    hub->serverTimeOffsetMs = 0;
    hub->clock = [at] { return at; };
    QVERIFY(open());
    // Checked first because operator[] on the hash would silently insert an empty exchange for a
    // missing id.
    QVERIFY(hub->exchangeHash.contains(3));
    hub->exchangeHash[3].utcOffset = offset;
    win->onSelectExch(3, QStringLiteral("CME"));
    const QDate yesterday = at.date().addDays(-1);
    win->setCtrlDate(QStringLiteral("deFrom"), yesterday.addDays(-2));
    win->setCtrlDate(QStringLiteral("deTo"), yesterday);
    QVERIFY(apply());
    QCOMPARE(ratingRequests().size(), 1);
    QCOMPARE(ratingRequests().first().value("hist").toInt(), hist);
    QCOMPARE(win->timeShift(), offset);
    hub->clock = nullptr;
}

void tst_TradersRating::symbolWithoutInstrumentSendsNothing()
{
    QVERIFY(start());
    QVERIFY(open());
    QVERIFY(apply());
    QCOMPARE(win->model.rowCount(), 50);
    // Set through the combo box, as a user would: the controller's state follows, the symbol
    // selector appears and the old rows go.
    win->setCtrlVal(QStringLiteral("cbExch"), 0);
    QCOMPARE(win->state.exch, 0);
    QVERIFY(win->findCtrl(QStringLiteral("symSelect"))->property("visible").toBool());
    QCOMPARE(win->model.rowCount(), 0);
    win->onApplyClick();
    QCOMPARE(win->ratingReqId, 0);
    QVERIFY(!win->busy);
    // Gives a wrongly sent request time to reach the peer; without the wait the count of one would
    // prove little.
    QTest::qWait(50);
    QCOMPARE(ratingRequests().size(), 1);
}

void tst_TradersRating::autoRefresh()
{
    QVERIFY(start());
    QDateTime now = QDateTime::currentDateTimeUtc();
    // Captures `now` by reference, so moving the variable forward moves the hub's time without
    // waiting.
    hub->clock = [&now] { return now; };
    QVERIFY(open());
    QVERIFY(apply());
    QVERIFY(win->autoRefresh);
    // The refresh is due 300 seconds after the last rating: nothing happens at 299, and one second
    // more sends it. The timer signal is emitted by hand, so each step is checked on its own.
    now = now.addSecs(299);
    emit hub->signal_5secTimer();
    QCOMPARE(win->ratingReqId, 0);
    now = now.addSecs(1);
    emit hub->signal_5secTimer();
    QVERIFY(win->ratingReqId != 0);
    // No second request while one is pending.
    const int pending = win->ratingReqId;
    now = now.addSecs(600);
    emit hub->signal_5secTimer();
    QCOMPARE(win->ratingReqId, pending);
    QVERIFY(QTest::qWaitFor([this] { return ratingRequests().size() == 2 && win->ratingReqId == 0; },
                            5000));
    QVERIFY(!win->busy);
    // A choice stops it until the next Apply.
    win->onSelectGroup(-2, QStringLiteral("Sim"));
    // Twice the refresh interval passes, so it can only be the group choice that holds the request
    // back.
    now = now.addSecs(600);
    emit hub->signal_5secTimer();
    QCOMPARE(win->ratingReqId, 0);
    // A historical period is never asked again by itself.
    const QDate today = now.date();
    win->setCtrlDate(QStringLiteral("deFrom"), today.addDays(-5));
    win->setCtrlDate(QStringLiteral("deTo"), today.addDays(-1));
    QVERIFY(apply());
    QVERIFY(!win->autoRefresh);
    now = now.addSecs(900);
    emit hub->signal_5secTimer();
    QCOMPARE(win->ratingReqId, 0);
    // The clock refers to a local variable and has to be taken off the hub before that goes out of
    // scope.
    hub->clock = nullptr;
}

void tst_TradersRating::unreadableReplyKeepsTheRows()
{
    QVERIFY(start());
    QVERIFY(open());
    QVERIFY(apply());
    const QStringList before = nicks(win->model);
    // The peer answers the next rating request with this text. It is valid JSON but not an array,
    // the case fillText() refuses without touching its rows.
    rating->scriptedRatingTexts << QStringLiteral("{\"not\":\"an array\"}");
    win->sendRating();
    QVERIFY(QTest::qWaitFor([this] { return win->ratingReqId == 0; }, 5000));
    QCOMPARE(nicks(win->model), before);
    QVERIFY(!win->busy);
}

void tst_TradersRating::headerClicks()
{
    QVERIFY(start());
    QVERIFY(open());
    QVERIFY(apply());
    QObject *header = win->findCtrl(QStringLiteral("tvHeader"));
    const QStringList before = nicks(win->model);
    // The row-number column doesn't sort: order and header mark both stay at Total P&L.
    win->setSort(Cols::RowNumRole);
    QCOMPARE(nicks(win->model), before);
    QCOMPARE(header->property("sortCol").toInt(), 8);
    // A newly chosen column starts descending, with the largest values on top; a second click on
    // the same column turns it round to ascending.
    win->setSort(Cols::TradesRole);
    QCOMPARE(header->property("sortCol").toInt(), 3);
    QCOMPARE(header->property("sortDir").toInt(), -1);
    QVERIFY(win->model.items().first().trades >= win->model.items().last().trades);
    win->setSort(Cols::TradesRole);
    QCOMPARE(header->property("sortDir").toInt(), 1);
    QVERIFY(win->model.items().first().trades <= win->model.items().last().trades);
}

void tst_TradersRating::nickname_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("accepted") << "Tape_Reader9" << "Tape_Reader9" << QString();
    // The failures differ in what the user reads: a taken name is repeated in the message, any
    // other refusal gives the general text. In both cases the label stays empty.
    QTest::newRow("taken") << "bullrunner" << QString()
                           << "Nickname bullrunner already exist. Please choose another nickname.";
    QTest::newRow("refused") << "no spaces!" << QString() << "Unknown error. Nickname didn't set.";
}

void tst_TradersRating::nickname()
{
    QFETCH(QString, nick);
    QFETCH(QString, label);
    QFETCH(QString, dialog);
    QVERIFY(start());
    // Cleared before the view opens, so that it starts without a nickname and offers the
    // registration button.
    hub->userInfo.nick.clear();
    QVERIFY(open());
    QObject *lbl = win->findCtrl(QStringLiteral("lblNick"));
    QVERIFY(lbl->property("text").toString().isEmpty());
    QVERIFY(win->findCtrl(QStringLiteral("btnRegistration"))->property("visible").toBool());
    win->setupNick(nick);
    QVERIFY(win->busy);
    QVERIFY(QTest::qWaitFor([this] { return win->nickReqId == 0; }, 5000));
    // The peer got the name in each case, even the one with a space, so the refusal is the peer's
    // answer and not a check in the window.
    QCOMPARE(rating->nickRequests, QStringList{nick});
    QCOMPARE(lbl->property("text").toString(), label);
    // The hub's user data takes the new nickname only when it was accepted; otherwise it stays
    // empty and the registration button stays visible.
    QCOMPARE(hub->userInfo.nick, label);
    QCOMPARE(lastDialogText(), dialog);
    QVERIFY(!win->busy);
    QCOMPARE(win->findCtrl(QStringLiteral("btnRegistration"))->property("visible").toBool(),
             label.isEmpty());
}

void tst_TradersRating::tradingViewerHandOver()
{
    QVERIFY(start());
    QVERIFY(open());
    win->setCtrlDate(QStringLiteral("deFrom"), QDate(2026, 11, 1));
    win->setCtrlDate(QStringLiteral("deTo"), QDate(2026, 11, 30));
    QVERIFY(apply());
    const TradersRatingItem a = win->model.items().at(0);
    const TradersRatingItem b = win->model.items().at(1);
    const auto handOver = [](const TradersRatingItem &r) {
        return QStringLiteral("2026-11-01|2026-11-30|%1|%2|%3|1|0")
                .arg(r.symbols).arg(r.accountId).arg(r.nickname);
    };
    win->chart(0);
    QCOMPARE(ViewerStandIn::all().size(), 1);
    ViewerStandIn *viewer = ViewerStandIn::all().first();
    // The window remembers its viewer by name only; the name decides whether the next chart()
    // reuses a viewer or opens one.
    QCOMPARE(win->viewerName, viewer->objName);
    win->chart(1);
    // One viewer serves the window.
    QCOMPARE(ViewerStandIn::all().size(), 1);
    QCOMPARE(viewer->handOvers, QStringList({handOver(a), handOver(b)}));
    QVERIFY(!a.symbols.isEmpty());
    // A row outside the table does nothing.
    win->chart(50);
    QCOMPARE(viewer->handOvers.size(), 2);
    // The viewer leaves: the next row opens a new one.
    emit viewer->sig_ClearTradingViewer(viewer->objName);
    QVERIFY(win->viewerName.isEmpty());
    win->chart(0);
    QCOMPARE(ViewerStandIn::all().size(), 2);
    ViewerStandIn *second = ViewerStandIn::all().last();
    QCOMPARE(second->handOvers, QStringList{handOver(a)});
    // The first viewer is still alive but got nothing new, as the hand-over carries the second
    // one's name.
    QCOMPARE(viewer->handOvers.size(), 2);
    // The window's view goes: the pending rating is cancelled, the viewer asked to close.
    win->sendRating();
    QVERIFY(win->ratingReqId != 0);
    // Called directly, without closing the window, so the members can still be read afterwards.
    win->onQmlDestroyed();
    QCOMPARE(win->ratingReqId, 0);
    QCOMPARE(second->closeAsks, 1);
    QVERIFY(win->viewerName.isEmpty());
}

// The hand-over reaches the program's own Trading Viewer: its trader, period and
// instruments; leaving single mode frees the rating window to open another.
void tst_TradersRating::realTradingViewer()
{
    QVERIFY(start(false, true));
    QVERIFY(open());
    QVERIFY(apply());
    const TradersRatingItem a = win->model.items().at(0);
    win->chart(0);
    auto *viewer = qobject_cast<TradingViewer *>(hub->winCtrlByObjName(win->viewerName));
    QVERIFY(viewer);
    QCOMPARE(viewer->accId, a.accountId);
    QCOMPARE(viewer->accName, a.nickname);
    // The viewer's period comes from the window's state, which apply() left at the current week,
    // so the hand-over isn't historical.
    QCOMPARE(viewer->fromDate, win->state.firstDay);
    QCOMPARE(viewer->toDate, win->state.lastDay);
    QVERIFY(!viewer->isHist);
    QVERIFY(!viewer->isSelf);
    QCOMPARE(viewer->symList, TradingViewer::parseSymbolList(a.symbols));
    // Guards the comparison above, which two empty lists would pass as well.
    QVERIFY(!viewer->symList.isEmpty());
    const TradersRatingItem b = win->model.items().at(1);
    win->chart(1);
    QCOMPARE(hub->winCtrlByObjName(win->viewerName), viewer);
    QCOMPARE(viewer->accId, b.accountId);
    // Every trader's instruments reach the viewer: each one the rating names is listed.
    for (int i = 0; i < win->model.rowCount(); ++i) {
        const TradersRatingItem t = win->model.items().at(i);
        win->chart(i);
        QCOMPARE(hub->winCtrlByObjName(win->viewerName), viewer);
        QVERIFY2(viewer->symList == TradingViewer::parseSymbolList(t.symbols),
                 qPrintable(t.symbols));
    }
    // The viewer stays open on its own, and only its tie to the rating window ends. The next
    // chart() must therefore open a different window and leave this one alone.
    viewer->disableSingleMode();
    QVERIFY(win->viewerName.isEmpty());
    win->chart(0);
    QVERIFY(!win->viewerName.isEmpty());
    QVERIFY(hub->winCtrlByObjName(win->viewerName) != viewer);
}

void tst_TradersRating::copyNickname()
{
    QVERIFY(start());
    QVERIFY(open());
    QVERIFY(apply());
    // A known text makes it visible if copyLogin() doesn't write at all.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    win->copyLogin(3);
    QCOMPARE(QGuiApplication::clipboard()->text(), win->model.items().at(3).nickname);
    // With 50 rows the valid ones are 0 to 49; a row on either side leaves the clipboard as it is.
    win->copyLogin(-1);
    win->copyLogin(50);
    QCOMPARE(QGuiApplication::clipboard()->text(), win->model.items().at(3).nickname);
}

void tst_TradersRating::setupMenu()
{
    QVERIFY(start());
    QVERIFY(open());
    // The whole list is compared, so the order of the entries and the one with an empty name are
    // checked too.
    QStringList names;
    for (const SetupItem &i : win->setupMenu.items)
        names << i.name;
    QCOMPARE(names, QStringList({"Export CSV", "Desktop", "Change Columns", "Settings", "",
                                 "Hide Control Panel", "Stay on Top"}));
}

void tst_TradersRating::exportOpensTheSaveDialogOnlyWithRows()
{
    QVERIFY(start());
    QVERIFY(open());
    QObject *loader = win->findCtrl(QStringLiteral("loaderDialog"));
    QVERIFY(loader);
    // With an empty table there is nothing to export, so the dialog loader has to stay inactive.
    win->setupMenuProc(QStringLiteral("export_csv"), QString());
    QVERIFY(!loader->property("active").toBool());
    QVERIFY(apply());
    win->setupMenuProc(QStringLiteral("export_csv"), QString());
    QVERIFY(loader->property("active").toBool());
    // The dialog exists only while its loader is active, so it is fetched after the command and
    // not before.
    QObject *dlg = loader->property("item").value<QObject *>();
    QVERIFY(dlg);
    QCOMPARE(dlg->property("title").toString(), QString("Save Traders Rating"));
    QCOMPARE(dlg->property("dialogCode").toString(), QString("csv_trades_rating"));
}

void tst_TradersRating::csv_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("header");
    QTest::newRow("user") << false
                          << R"("Nick","Account","Trades","Winning Trades","Losing Trades",)"
                             R"("Closed P&L","Open P&L","Total P&L","P&L,%","Days")";
    // Administrators get three columns more, 13 instead of 10, appended at the end so that the
    // first ten keep their places.
    QTest::newRow("administrator")
            << true
            << R"("Nick","Account","Trades","Winning Trades","Losing Trades","Closed P&L",)"
               R"("Open P&L","Total P&L","P&L,%","Days","Email","Lang","Real Nick")";
}

void tst_TradersRating::csv()
{
    QFETCH(bool, admin);
    QFETCH(QString, header);
    QVERIFY(start(admin));
    QVERIFY(open());
    QJsonArray traders = peerrating::ranking(QJsonObject{{"hist", 0}}, 2, admin);
    QJsonObject evil = traders.at(0).toObject();
    // A spreadsheet would take a cell starting with = for a formula. The export puts an apostrophe
    // before it, so the file has `'=1+1` while the model keeps the nickname unchanged.
    evil.insert("nick", "=1+1");
    // This trader has to rank first, because the checks below read the top row of the model and
    // the first data line of the file.
    evil.insert("hist_pl", "900");
    traders.replace(0, evil);
    rating->scriptedRatingTexts << QString::fromUtf8(QJsonDocument(traders).toJson());
    QVERIFY(apply());
    QCOMPARE(win->model.rowCount(), 2);
    // Switched off in the view, written all the same.
    win->colVisible.setBool(QStringLiteral("Trades"), false);
    QCOMPARE(win->getColSize(Cols::TradesRole), 0);
    const QString file = dir.filePath(admin ? "admin.csv" : "user.csv");
    win->exportCSV(win->qmlWin, QUrl::fromLocalFile(file));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Lines end in CR LF, also the last one, whose empty remainder is skipped. Three lines are the
    // header and two traders.
    const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.first(), header);
    const TradersRatingItem &top = win->model.items().first();
    QCOMPARE(top.nickname, QString("=1+1"));
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("\"'=1+1\",\"%1\",\"%2\"")
                                            .arg(top.accountText).arg(top.trades)),
             qPrintable(lines.at(1)));
    // Each cell is quoted, so the separators `","` plus one give the number of cells.
    QCOMPARE(lines.at(1).count(QStringLiteral("\",\"")) + 1, admin ? 13 : 10);
    if (admin)
        QVERIFY2(lines.at(1).endsWith(QStringLiteral("\"%1\"").arg(top.realNick)),
                 qPrintable(lines.at(1)));
}

// Other users' e-mail, language and real nickname stay with administrators, even if a
// backend sends them to everyone.
void tst_TradersRating::privateDetailsOnlyForAdministrators()
{
    QVERIFY(start(false));
    QVERIFY(open());
    // The scripted reply holds private fields although the user lacks the right, so the window
    // itself has to drop them while filling the model.
    rating->scriptedRatingTexts << QString::fromUtf8(
            QJsonDocument(peerrating::ranking(QJsonObject{{"hist", 1}}, 3, true)).toJson());
    QVERIFY(apply());
    QCOMPARE(win->model.rowCount(), 3);
    for (const TradersRatingItem &r : win->model.items()) {
        QVERIFY(r.email.isEmpty());
        QVERIFY(r.language.isEmpty());
        QVERIFY(r.realNick.isEmpty());
    }
    // And the peer itself sends them only to administrators.
    for (const QJsonValue &v : peerrating::ranking(QJsonObject{}, 3, false))
        QVERIFY(!v.toObject().contains("email"));
}

void tst_TradersRating::layoutRecord()
{
    QVERIFY(start());
    QVERIFY(open());
    TnLayoutData rec;
    win->saveLayout(&rec);
    // A new window writes its choices at once, with sorted keys, but leaves the other texts empty
    // as long as widths and columns are at their defaults.
    QCOMPARE(rec.prop, QString(R"({"exch":-1,"group":0,"id_symbol":0})"));
    QVERIFY(rec.obj1.isEmpty());
    QVERIFY(rec.obj2.isEmpty());
    QVERIFY(rec.obj3.isEmpty());
    // A width set and a column switched off are written, each into its own text.
    win->setColSize(Cols::NickRole, 150);
    win->colVisible.setBool(QStringLiteral("Days"), true);
    win->colVisible.isDefault = false;
    win->saveLayout(&rec);
    QVERIFY(rec.obj1.contains("Nick"));
    QVERIFY(rec.obj2.contains("Days"));
    QVERIFY(rec.obj3.isEmpty());
}

void tst_TradersRating::restoredGroup_data()
{
    QTest::addColumn<int>("group");
    // Group 7 isn't among the fixed rows, so it can be selected only after the backend's list has
    // come; -2 is there from the start.
    QTest::newRow("backend group 7, when the list arrives") << 7;
    QTest::newRow("Sim, at once") << -2;
}

void tst_TradersRating::restoredGroup()
{
    QFETCH(int, group);
    QVERIFY(start());
    TnLayoutData rec;
    rec.objName = QStringLiteral("TradersRating");
    rec.prop = QStringLiteral(R"({"group":%1,"exch":3,"id_symbol":0})").arg(group);
    rec.obj1 = QStringLiteral(R"([["Nick",140]])");
    QVERIFY(open(true, &rec));
    QObject *cb = win->findCtrl(QStringLiteral("cbGroup"));
    QVERIFY(QTest::qWaitFor([cb, group] { return cb->property("currentId").toInt() == group; },
                            5000));
    QCOMPARE(win->state.group, group);
    QCOMPARE(win->findCtrl(QStringLiteral("cbExch"))->property("currentId").toInt(), 3);
    // A group waiting for the list is kept here and must be back at 0 once selected, or a later
    // list could select it again.
    QCOMPARE(win->pendingGroup, 0);
    QCOMPARE(win->getColSize(Cols::NickRole), 140);
    // A restored window applies at once.
    QVERIFY(QTest::qWaitFor([this] { return !ratingRequests().isEmpty(); }, 5000));
    // The very first request must carry the restored group; sent before the list arrived, it could
    // have gone out with the wrong one.
    QCOMPARE(ratingRequests().first().value("gid").toInt(), group);
    QCOMPARE(ratingRequests().first().value("eid").toInt(), 3);
}

void tst_TradersRating::minimizedRestoreAppliesWhenShown()
{
    QVERIFY(start());
    TnLayoutData rec;
    rec.objName = QStringLiteral("TradersRating");
    rec.prop = QStringLiteral(R"({"group":-1,"exch":-1,"id_symbol":0})");
    // This value makes the window come up minimized, as the visibility check below confirms.
    rec.userVisibilityAll = 3;
    QVERIFY(open(true, &rec));
    QCOMPARE(win->qmlWin->visibility(), QWindow::Minimized);
    // The apply that a restored window owes is put off and remembered in this flag, so a minimized
    // window costs no request.
    QVERIFY(win->updatePending);
    QTest::qWait(100);
    QVERIFY(ratingRequests().isEmpty());
    win->qmlWin->showNormal();
    // Called by hand in place of the hub's timer; once the window is shown, this tick sends the
    // pending request, and only one.
    win->slot_UpdateTime();
    QVERIFY(QTest::qWaitFor([this] { return ratingRequests().size() == 1; }, 5000));
    QCOMPARE(ratingRequests().first().value("gid").toInt(), -1);
}

// Closed while the group list is unanswered: the hub keeps no request of the gone window to
// send again after the next logon.
void tst_TradersRating::closedViewLeavesNoGroupRequest()
{
    QVERIFY(start());
    int asked = 0;
    // Counts the request and sends no reply, so the window's group request stays open for as long
    // as the test needs. open() can't be used here, since it waits for that very answer.
    peer->setResponder(TnMessage::ocaTradersGroupReq, [&asked](PeerLink *, const TnMessage &) {
        ++asked;
        return true;
    });
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TradersRating"), &page, false);
    // Turns null when the window is destroyed, which is how the test notices the end of closing.
    QPointer<TradersRating> view(qobject_cast<TradersRating *>(page));
    QVERIFY(view);
    QTRY_VERIFY_WITH_TIMEOUT(view->qmlWin && asked == 1, 10000);
    // Copied out because the window is gone when the id is looked up again.
    const int reqId = view->groupReqId;
    QVERIFY(reqId != 0);
    // Shows first that the hub does hold the request; without this the final check would pass even
    // if none had ever been kept.
    QVERIFY(std::any_of(hub->pendingRequests.cbegin(), hub->pendingRequests.cend(),
                        [reqId](const PendingRequest &r) { return r.reqId == reqId; }));
    view->qmlWin->close();
    QTRY_VERIFY_WITH_TIMEOUT(view.isNull(), 10000);
    QVERIFY(std::none_of(hub->pendingRequests.cbegin(), hub->pendingRequests.cend(),
                         [reqId](const PendingRequest &r) { return r.reqId == reqId; }));
}

QTEST_MAIN(tst_TradersRating)
#include "tst_tradersrating.moc"
