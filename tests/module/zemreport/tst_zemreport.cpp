// The partner report window as the program opens it: the real hub logs on to the loopback
// peer, the window opens with its document and lists the peer's partner accounts. The
// rules are checked on tables of accounts, the search as an administrator and as a user.
#include "backendaccounts.h"
#include "backendzem.h"
#include "module/zemreport/zemaccount.h"
#include "module/zemreport/zemdailyreport.h"
#include "module/zemreport/zemreport.h"
#include "module/zemreport/zemreportmodeltypes.h"
#include "models/tnidnamemodel.h"
#include "peerlink.h"
#include "testtrading.h"
#include "testwinbase.h"
#include "hub/tndata.h"
#include "layout/tnlayoutdata.h"
#include "tnmessage.h"
#include "app/tnqmltype.h"
#include "settings/schemas/tntradingviewerprop.h"
#include "settings/tnsettings.h"
#include "trading/tntrading.h"
#include "tradingmodels/dealmodel.h"
#include "app/tnutils.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QPointer>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTimeZone>
#include <QSignalSpy>
#include <QTest>
#include <QVariantList>

#include <algorithm>
#include <memory>

namespace {

// "state|text" per rule row, as the rules panel shows them.
QStringList ruleRows(const TnIdNameModel &m)
{
    // The id of a rule row is its state. In the tables below 1 is a kept or reached rule, 0 one
    // still open, -1 a broken one and -2 a consistency target that the profit does not meet yet.
    QStringList out;
    for (const IdNameItem &r : m.rows)
        out << QStringLiteral("%1|%2").arg(r.id).arg(r.name);
    return out;
}

// An account object from "key=value" pairs (every value a JSON string).
QJsonObject accountOf(const QStringList &pairs)
{
    // QJsonObject::insert replaces a key that is already there, so of two pairs with the same key
    // the later one counts. rules_data relies on this: its base list has amount=150000 and a row
    // that appends amount=152000 gets 152000.
    QJsonObject o;
    for (const QString &p : pairs) {
        // Only the first '=' splits, so a value may hold more of them. "trade_symbols=4:1,1169:1"
        // gives the key trade_symbols and the value "4:1,1169:1". Each pair needs its '='; without
        // one the whole text would become both key and value.
        const int eq = p.indexOf(QLatin1Char('='));
        o.insert(p.left(eq), p.mid(eq + 1));
    }
    return o;
}

// The text should end in Z. An ISO text without a zone is read as local time, and toUTC would then
// shift it by the zone of the machine the test runs on.
QDateTime utc(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODate).toUTC();
}

// A day of the report: every value a JSON string, as the backend sends them.
QJsonObject dayOf(const QDate &d, const QStringList &pairs)
{
    // The day itself goes into "cdate" as seconds since 1970, written as text. Noon UTC is used so
    // that the calendar date stays the same when the stamp is read in a zone less than twelve
    // hours away.
    QJsonObject o = accountOf(pairs);
    o.insert(QStringLiteral("cdate"),
             QString::number(QDateTime(d, QTime(12, 0), QTimeZone::utc()).toSecsSinceEpoch()));
    return o;
}

// The daily report arrives as a bare JSON array in the reply text, so injected days are turned
// into the same kind of text before they go to slot_UserDataRep.
QString compact(const QJsonArray &arr)
{
    return QString::fromUtf8(QJsonDocument(arr).toJson(QJsonDocument::Compact));
}

// QLocale::system() is not changed by the QLocale::setDefault call in initTestCase. Expected dates
// therefore follow the machine's own format, while expected numbers follow the US format.
QString shortDate(const QDate &d)
{
    return QLocale::system().toString(d, QLocale::ShortFormat);
}

} // namespace

// Stands in for the Trading Viewer under its class name: records what the partner report
// hands over and tells it to forget the viewer on demand. It gives the viewer's document
// the lists it reads.
class TestTradingViewer : public TestWinBase
{
    Q_OBJECT
    Q_PROPERTY(TnIdNameModel *p_TradeSym READ tradeSymModel CONSTANT)
    Q_PROPERTY(TnBaseProp *p_PropertyList READ propertyList CONSTANT)
    Q_PROPERTY(DealModel *p_DealModel READ dealModel CONSTANT)
public:
    TestTradingViewer(TnData *hub, const QString &name, const QString &title,
                      const QString &shortName, bool isLayout)
        : TestWinBase(hub, name, title, shortName, isLayout)
    {
        prop.scaleFactor = 1.0;
        prop.createTradingViewerProp();
    }

    // The three getters return addresses of members, so the pointers never change during the
    // viewer's life. That is what the CONSTANT mark of the properties promises to QML.
    TnIdNameModel *tradeSymModel() { return &tradeSym; }
    TnBaseProp *propertyList() { return &prop; }
    DealModel *dealModel() { return &deals; }

    // One entry per slot_SetData call, with the eight values in parameter order. chartHandsOver
    // compares whole entries and also reads index 6, which is isHist.
    QList<QVariantList> handOvers;
    // Only counted, nothing is closed. The viewer stays alive after the request, so chartHandsOver
    // can still read the counter.
    int closeRequests = 0;
    TnIdNameModel tradeSym;
    TnTradingViewerProp prop;
    DealModel deals;
    // Sends the viewer's own name. The report drops its viewer only when this name equals its
    // viewerName, which chartHandsOver checks with a foreign name first.
    void forget() { emit sig_ClearTradingViewer(objName); }

signals:
    void sig_ClearTradingViewer(QString name);

public slots:
    void slot_SetData(QString pObj, QDate from, QDate to, QString pSym, int accId,
                      QString accName, bool isHist, bool isSelf)
    {
        // The order of the values here is the order expected in the comparisons of chartHandsOver;
        // a new parameter has to be added in both places.
        handOvers.append({pObj, from, to, pSym, accId, accName, isHist, isSelf});
    }
    void slot_CloseTradingViewer() { ++closeRequests; }
};

// Receiver for QDesktopServices::setUrlHandler, which calls the method by its name with one QUrl.
// open therefore has to stay a slot with exactly this parameter. With the handler set, an address
// lands in the list and no browser starts.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// QTest runs the private slots in the order of their declaration, cleanup after every test
// function and after each row of its table. A window test calls start() and then open(); the rule
// tests need neither. Nothing is carried from one test to the next except what initTestCase set
// up.
class tst_ZemReport : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    // Rules without a window.
    void rounding_data();
    void rounding();
    void consistencyNeed_data();
    void consistencyNeed();
    void tradingDate_data();
    void tradingDate();
    void restartOffer_data();
    void restartOffer();
    void accountOutOfRange_data();
    void accountOutOfRange();

    // The window against the peer.
    void opensWithThePeersAccounts();
    void fundedAccount();
    void qualifyingLocked();
    void rules_data();
    void rules();
    void reloadSelection();
    void backendAsksReload();
    void unreadableRepliesChangeNothing();
    void searchAsUser();
    void searchAsAdministrator();
    void peerRefusesSearchWithoutPrivilege();
    void liveTrading();
    void referralLinkAndSite();
    void layoutRecord();
    void columns();

    // The daily report, the live row and the Trading Viewer.
    void dailyTable();
    void unreadableReportChangesNothing();
    void fundedLevel_data();
    void fundedLevel();
    void peerReportOfTheFundedAccount();
    void peerBestDayIsADayOfItsReport_data();
    void peerBestDayIsADayOfItsReport();
    void liveRow();
    void liveRowFromTheGateway();
    void chartHandsOver();

    // Orders, the address, re-qualifying and delayed orders.
    void orders_data();
    void orders();
    void refusalShowsFail();
    void address();
    void newAccountDialog();
    void reQualifying();
    void delayedOrders();
    void closedViewLeavesNoPackageRequest();

private:
    // Brings up the peer and the hub and logs on. A refusal text makes the peer turn down orders
    // and addresses with that text, as refusalShowsFail uses it.
    bool start(bool admin, const QString &refusal = QString());
    // Shows an injected account and answers its report with these days.
    void showWithDays(const QStringList &account, const QJsonArray &days);
    // The visible dialog of this object name that comes last among the window's children, or null
    // when none is shown.
    QQuickWindow *lastDialog(const char *objectName) const;
    // The JSON text of the newest message of this type, as an object. It is empty when no such
    // message came in or when its text is no object.
    QJsonObject sentJson(int type) const;
    ZemReport *open();
    // The messages of one type on the peer's last link, oldest first. The pointers lead into the
    // link's own record, so they are for use within the test and not beyond stopAll().
    QList<const TnMessage *> receivedOfType(int type) const;
    QString text(const char *name) const;

    // Not owned: the hub made the window. Set by open() and cleared by cleanup, it is null in
    // tests that open no window.
    ZemReport *win = nullptr;
    // The three testers watch models that are members of the window, so they have to be gone
    // before the window is.
    std::unique_ptr<QAbstractItemModelTester> accountsTester;
    std::unique_ptr<QAbstractItemModelTester> rulesTester;
    std::unique_ptr<QAbstractItemModelTester> tableTester;
};

void tst_ZemReport::initTestCase()
{
    // The guard and the number format are in place before initApp, so whatever is loaded or
    // formatted from there on already runs with them. The expected texts such as "$153,120" need
    // the grouping commas.
    QmlErrorGuard::install();
    // Grouped whole numbers, as a user's locale writes them.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(initApp("tst_zemreport"));
}

// The order matters. The peer gets its accounts and its report replies before the hub starts,
// because the hub asks for accounts as part of the logon. False means that a step failed or that
// the logon did not finish within ten seconds.
bool tst_ZemReport::start(bool admin, const QString &refusal)
{
    resetStore();

    CatalogOptions options;
    if (admin)
        options.privileges << QStringLiteral("PROP_ADMIN");
    if (!startBackend(options))
        return false;
    installAccounts(*peer);
    ZemPeerOptions zem;
    zem.admin = admin;
    zem.refusal = refusal;
    installZemReport(*peer, zem);
    if (!startHub(true))
        return false;
    connectToLoopbackPeer(*hub);
    // Three conditions, since a finished logon alone is not enough: the main market watch has to
    // exist and the hub has to know the practice account. The live and re-qualifying tests work on
    // that account's record.
    return QTest::qWaitFor([this] { return hub->logonProcState.wasCompleted && hub->mainMarketWatch
                                           && hub->getAccount(peerzem::kPracticeId); },
                           10000);
}

ZemReport *tst_ZemReport::open()
{
    hub->runComponent(QStringLiteral("ZemReport"));
    // The object name carries a running number. The report is the second here, and
    // opensWithThePeersAccounts looks for ZemReport_3 to prove that no further one was made.
    win = qobject_cast<ZemReport *>(hub->winCtrlByObjName(QStringLiteral("ZemReport_2")));
    // currentAccId alone would be too early, because the first daily report is still pending then.
    // Waiting for busy to end as well lets that answer arrive before a test injects its own
    // replies.
    if (!win || !QTest::qWaitFor([this] { return win->qmlWin && !win->busy
                                                 && win->currentAccId != 0; }, 10000)) {
        // Callers write QVERIFY(open()), so null ends the test at that point.
        return nullptr;
    }
    // From here on each change signal of the list is checked for consistency, and a violation is
    // reported as a failure of the running test. The same holds for the rules and the table below.
    accountsTester = std::make_unique<QAbstractItemModelTester>(
            &win->accountsList, QAbstractItemModelTester::FailureReportingMode::QtTest);
    rulesTester = std::make_unique<QAbstractItemModelTester>(
            &win->rules, QAbstractItemModelTester::FailureReportingMode::QtTest);
    tableTester = std::make_unique<QAbstractItemModelTester>(
            &win->table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    return win;
}

void tst_ZemReport::cleanup()
{
    // Testers first, window and hub last, for the testers point into the window's models. This
    // also runs after a failed test and after tests without a window, where resetting an empty
    // pointer does nothing.
    accountsTester.reset();
    rulesTester.reset();
    tableTester.reset();
    win = nullptr;
    stopAll();
}

QList<const TnMessage *> tst_ZemReport::receivedOfType(int type) const
{
    // Stays empty when no link exists. Tests use first() and last() on the result, which works
    // because the messages are walked in the order they came in.
    QList<const TnMessage *> out;
    if (PeerLink *link = peer->lastLink()) {
        for (int i = 0; i < link->messageCount(); ++i)
            if (link->message(i).type() == type)
                out.append(&link->message(i));
    }
    return out;
}

QString tst_ZemReport::text(const char *name) const
{
    // A control that is not found gives the text "<no name>" with its name in it. The comparison
    // then fails with a readable message and does not crash on a null pointer.
    QObject *ctrl = win->findCtrl(QLatin1String(name));
    return ctrl ? ctrl->property("text").toString() : QStringLiteral("<no %1>").arg(name);
}

// ---- Rules without a window ----

void tst_ZemReport::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("rounded");
    // Halves go away from zero in both directions: 2.5 becomes 3 and -2.5 becomes -3.
    QTest::newRow("half up") << 2.5 << qint64(3);
    QTest::newRow("half down negative") << -2.5 << qint64(-3);
    QTest::newRow("below half") << 2.4 << qint64(2);
    // One step of a double below 2.5, and still taken as the half. Adding 0.5 and cutting off
    // would give 2.9999999999999996 and so 2; the rule has to absorb such a last-digit error of
    // earlier arithmetic.
    QTest::newRow("just below a half") << 2.4999999999999996 << qint64(3);
    QTest::newRow("150K") << 150.0 << qint64(150);
}

void tst_ZemReport::rounding()
{
    QFETCH(double, value);
    QFETCH(qint64, rounded);
    QCOMPARE(ZemRules::roundHalfAway(value), rounded);
}

void tst_ZemReport::consistencyNeed_data()
{
    // The need is the profit at which the best day is just the allowed share: best * 100 /
    // consistency, rounded up to whole dollars. 2,800 at 35 % gives 280,000 / 35 = 8,000.
    QTest::addColumn<double>("best");
    QTest::addColumn<int>("consistency");
    QTest::addColumn<qint64>("need");
    QTest::newRow("2800 at 35 %") << 2800.0 << 35 << qint64(8000);
    // A trap for binary fractions: 700 / 0.70 comes out a hair above 1,000 in a double, and
    // rounding up would make it 1,001. The exact result has to stay 1,000.
    QTest::newRow("700 at 70 %") << 700.0 << 70 << qint64(1000);
    QTest::newRow("3000 at 30 %") << 3000.0 << 30 << qint64(10000);
    // 2,000 * 100 / 30 is 6,666.67. Rounding to the lower dollar would leave the best day slightly
    // above 30 %.
    QTest::newRow("2000 at 30 % rounds up") << 2000.0 << 30 << qint64(6667);
    // The counterpart of the exact cases: 2,800.01 * 100 / 35 is 8,000.03, a real excess, so the
    // tolerance for arithmetic errors must not swallow it.
    QTest::newRow("a cent over 8000 rounds up") << 2800.01 << 35 << qint64(8001);
    // A consistency of 0 means that the account has no such rule. The need is 0 and there is no
    // division by zero.
    QTest::newRow("no consistency") << 2800.0 << 0 << qint64(0);
}

void tst_ZemReport::consistencyNeed()
{
    QFETCH(double, best);
    QFETCH(int, consistency);
    QFETCH(qint64, need);
    QCOMPARE(ZemRules::consistencyNeed(best, consistency), need);
}

void tst_ZemReport::accountOutOfRange_data()
{
    // The values are pieces of JSON text, so a row chooses its JSON type: 1e20 is a number, while
    // the dates with escaped quotes are strings. Both forms have to be handled.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Converting a double to an int that cannot hold it is undefined in C++, so the range has to
    // be checked before the conversion, not after it.
    QTest::newRow("id beyond an int") << "id" << "1e20";
    QTest::newRow("id below an int") << "id" << "-3e10";
    // 9e18 would still fit a 64-bit integer but not an int, so a check against the wider type
    // alone would let it through.
    QTest::newRow("start balance beyond an int") << "start_bal" << "9e18";
    QTest::newRow("begin date as text beyond any time") << "begin_date" << "\"1.8e71\"";
    QTest::newRow("end date as a number beyond any time") << "end_date" << "-4e300";
    // 9e19 is above the largest signed 64-bit integer, about 9.22e18, so this one cannot even be
    // held as a count of seconds.
    QTest::newRow("lock date beyond any time") << "lock_date" << "\"9e19\"";
}

void tst_ZemReport::accountOutOfRange()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    // A value no int or time can hold reads as one that is not there.
    const QString text = QStringLiteral("{\"acc_name\":\"ZP-1\",\"%1\":%2}").arg(key, value);
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    // Guards the test itself. A text that did not parse would give an empty object, and all
    // comparisons below would then hold without testing the range.
    QVERIFY(o.contains(key));
    // The expected side is an account read without the key, so the test does not have to know what
    // a missing value becomes, only that both are treated alike.
    const ZemAccount read = ZemAccount::fromJson(o);
    const ZemAccount absent = ZemAccount::fromJson(QJsonObject{{QStringLiteral("acc_name"),
                                                               QStringLiteral("ZP-1")}});
    QCOMPARE(read.id, absent.id);
    QCOMPARE(read.startBal, absent.startBal);
    QCOMPARE(read.beginDate, absent.beginDate);
    QCOMPARE(read.endDate, absent.endDate);
    QCOMPARE(read.lockDate, absent.lockDate);
    // idOf reads the id on its own path, without building an account, and so has to apply the same
    // range rule.
    QCOMPARE(ZemAccount::idOf(o), ZemAccount::idOf(QJsonObject()));
}

void tst_ZemReport::tradingDate_data()
{
    // The trading day changes at 17:00 exchange time. The offset is in minutes from UTC, so -360
    // turns 22:59 UTC into 16:59, still 14 December.
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QDate>("date");
    // CME time is UTC - 6 h: 16:59 there is 22:59 UTC.
    QTest::newRow("16:59 exchange") << utc("2026-12-14T22:59:00Z") << -360 << QDate(2026, 12, 14);
    // 23:00 UTC is 17:00 at the exchange. The minute itself already belongs to the next trading
    // day, 15 December.
    QTest::newRow("17:00 exchange") << utc("2026-12-14T23:00:00Z") << -360 << QDate(2026, 12, 15);
    // Without an exchange the offset is 0 and the same 17:00 limit applies to UTC. The last second
    // before it still counts to the old day.
    QTest::newRow("no exchange, 16:59 UTC") << utc("2026-12-14T16:59:59Z") << 0
                                            << QDate(2026, 12, 14);
    QTest::newRow("no exchange, 17:00 UTC") << utc("2026-12-14T17:00:00Z") << 0
                                            << QDate(2026, 12, 15);
}

void tst_ZemReport::tradingDate()
{
    QFETCH(QDateTime, now);
    QFETCH(int, offset);
    QFETCH(QDate, date);
    QCOMPARE(ZemRules::tradingDate(now, offset), date);
}

void tst_ZemReport::restartOffer_data()
{
    // endAfter is the distance in calendar days from the trading date to the account's end date.
    // Together the rows fix the rule: an active QUALIFYING or PRACTICE account, a lock of 2 or 3,
    // and enough days left.
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("lock");
    QTest::addColumn<int>("consistency");
    QTest::addColumn<QDate>("tradingDate");
    QTest::addColumn<int>("endAfter");
    QTest::addColumn<bool>("offered");
    const QDate monday(2026, 12, 14);
    const QDate thursday(2026, 12, 17);
    // Without consistency a qualifying account may end on the trading day itself; one day earlier
    // is too late.
    QTest::newRow("qualifying monday end today") << "QUALIFYING" << true << 3 << 0 << monday << 0 << true;
    QTest::newRow("qualifying monday end yesterday") << "QUALIFYING" << true << 3 << 0 << monday << -1 << false;
    // 17 December 2026 is a Thursday. Four days on is Monday the 21st, three days on only Sunday
    // the 20th. The weekend does not help, while on a Monday two days are enough.
    QTest::newRow("consistency thursday +4") << "QUALIFYING" << true << 3 << 30 << thursday << 4 << true;
    QTest::newRow("consistency thursday +3") << "QUALIFYING" << true << 3 << 30 << thursday << 3 << false;
    QTest::newRow("consistency monday +2") << "QUALIFYING" << true << 2 << 30 << monday << 2 << true;
    // A practice account needs six days before its end. Five are refused, even for a Thursday with
    // lock 3.
    QTest::newRow("practice +6") << "PRACTICE" << true << 2 << 0 << monday << 6 << true;
    QTest::newRow("practice +5") << "PRACTICE" << true << 3 << 0 << thursday << 5 << false;
    // In this and the next three rows the end lies 30 days ahead, so the date cannot be the reason
    // for the refusal. Each row breaks one other condition: active, type or lock.
    QTest::newRow("inactive") << "QUALIFYING" << false << 3 << 0 << monday << 30 << false;
    QTest::newRow("funded") << "FUNDED" << true << 3 << 0 << monday << 30 << false;
    QTest::newRow("not locked") << "QUALIFYING" << true << 0 << 0 << monday << 30 << false;
    QTest::newRow("lock 1") << "QUALIFYING" << true << 1 << 0 << monday << 30 << false;
}

void tst_ZemReport::restartOffer()
{
    QFETCH(QString, type);
    QFETCH(bool, active);
    QFETCH(int, lock);
    QFETCH(int, consistency);
    QFETCH(QDate, tradingDate);
    QFETCH(int, endAfter);
    QFETCH(bool, offered);
    // Only the fields set below differ from a default account, so the decision rests on them and
    // the trading date.
    ZemAccount acc;
    acc.propType = type;
    acc.active = active;
    acc.lock = lock;
    acc.consistency = consistency;
    acc.endDate = tradingDate.addDays(endAfter);
    QCOMPARE(ZemRules::restartOffered(acc, tradingDate), offered);
}

// ---- The window against the peer ----

void tst_ZemReport::opensWithThePeersAccounts()
{
    QVERIFY(start(false));
    QVERIFY(open());
    // One account list request, without a search.
    const auto asked = receivedOfType(TnMessage::ocaGetPropAccountReq);
    // Exactly one: opening must not ask twice, for example once for the window and once more for
    // the hub's account list.
    QCOMPARE(asked.size(), 1);
    QString login;
    // getString returns false when the message lacks the field. A request with a login is a
    // search, so the plain list request has to come without it.
    QVERIFY(!asked.first()->getString(TnMessage::ocfLogin, login));
    QCOMPARE(win->accountsList.rowCount(), 3);
    QCOMPARE(win->accountsList.rows.at(1).name, QStringLiteral("ZQ-2002"));
    QCOMPARE(win->practiceList.rowCount(), 3);
    QCOMPARE(win->practiceList.rows.at(2).name, QStringLiteral("Standard $150K"));
    // The first account is shown; its daily report was asked for.
    QCOMPARE(win->currentAccId, peerzem::kPracticeId);
    QCOMPARE(win->findCtrl(QStringLiteral("cbAccount"))->property("currentText").toString(),
             QStringLiteral("ZP-1001"));
    const auto reports = receivedOfType(TnMessage::ocaGetPropReport);
    // One report, for the first account only; the other accounts are asked when they are chosen.
    QCOMPARE(reports.size(), 1);
    int accId = 0;
    QVERIFY(reports.first()->getInt(TnMessage::orfAccId, accId));
    QCOMPARE(accId, peerzem::kPracticeId);
    QCOMPARE(text("accStep"), QStringLiteral("PRACTICE"));
    QCOMPARE(text("accType"), QStringLiteral("Standard $150K"));
    QCOMPARE(text("accStatus"), QStringLiteral("Open"));
    QCOMPARE(text("accDateLocked"), QString());
    QCOMPARE(text("txtBuyPower"), QStringLiteral("15L"));
    QCOMPARE(text("txtDaysComplete"), QStringLiteral("6"));
    QCOMPARE(text("accStatHigh"), QStringLiteral("$153,120"));
    QCOMPARE(text("accStatLow"), QStringLiteral("$148,761"));
    QCOMPARE(text("accStatCurrent"), QStringLiteral("$152,480"));
    // Each symbol is followed by a blank, the last one too, so the blank at the end of the
    // expected text belongs there.
    QCOMPARE(text("cptSymbols"), QStringLiteral("MES MNQ YM "));
    QCOMPARE(text("txtFriends"), QStringLiteral("12"));
    QCOMPARE(text("txtBonus"), QStringLiteral("€345"));
    // Best day 3,000 at 30 %: the target becomes 10,000 and consistency is in danger.
    QCOMPARE(ruleRows(win->rules),
             (QStringList{"1|Trade a minimum of 5 days", "0|Reach the $10,000 profit target",
                          "1|Do not hit or exceed the $3,300 Daily Loss Limit "
                          "(balance below $149,181)",
                          "1|Do not allow your Account Balance to go below $145,500",
                          "-2|Consistency Target 30%"}));
    QCOMPARE(win->qmlWin->property("isPartner").toBool(), true);
    QCOMPARE(win->qmlWin->property("promocode").toString(), QStringLiteral("ZR-1001"));
    QCOMPARE(win->qmlWin->property("isAlienAcc").toBool(), false);
    // An open account is not offered a restart; qualifyingLocked shows the other case.
    QCOMPARE(win->qmlWin->property("allowReset").toBool(), false);
    // Single instance: a second open only activates it.
    hub->runComponent(QStringLiteral("ZemReport"));
    QVERIFY(!hub->winCtrlByObjName(QStringLiteral("ZemReport_3")));
}

void tst_ZemReport::fundedAccount()
{
    QVERIFY(start(false));
    QVERIFY(open());
    // Works on the combo box and not on onSelectAccount, so the way from the control to the window
    // is tested too.
    win->setCtrlVal(QStringLiteral("cbAccount"), peerzem::kFundedId);
    QTRY_COMPARE(win->currentAccId, peerzem::kFundedId);
    // Its name shows the full size, yet its figures are measured from 0.
    QCOMPARE(text("accType"), QStringLiteral("Standard $150K"));
    // Targets and levels of a funded account are built on the balance after the last payout, so a
    // start balance of 0 must not turn them into small numbers.
    QCOMPARE(win->acc.startBal, 0);
    QObject *low = win->findCtrl(QStringLiteral("accStatLow"));
    QVERIFY(QColor(low->property("color").value<QColor>()) == QColor(0x00, 0xFF, 0x00));
    // The numbers fit a best day of 2,000 after a payout balance of 150,000: 2,000 at 30 % needs
    // 6,667, hence $156,667, and 2,000 of the 5,000 made so far is 40 %. The daily level is
    // 155,000 - 3,300 = 151,700, above the drawdown of 150,100, so it is shown.
    QCOMPARE(ruleRows(win->rules),
             (QStringList{"0|Reach the $156,667 profit target",
                          "1|Do not hit or exceed the $3,300 Daily Loss Limit "
                          "(balance below $151,700)",
                          "1|Do not allow your Account Balance to go below $150,100",
                          "-2|Consistency Target 30% (current 40%)"}));
    // Its live balance 155,000 is above 150,100 + 4,500 / 3.
    QCOMPARE(win->qmlWin->property("allowReQualifying").toBool(), false);
    QCOMPARE(win->qmlWin->property("allowExtend").toBool(), false);
}

void tst_ZemReport::qualifyingLocked()
{
    QVERIFY(start(false));
    QVERIFY(open());
    win->setCtrlVal(QStringLiteral("cbAccount"), peerzem::kQualifyingId);
    QTRY_COMPARE(win->currentAccId, peerzem::kQualifyingId);
    QCOMPARE(text("accStatus"), QStringLiteral("Ineligible"));
    QVERIFY(win->findCtrl(QStringLiteral("accStatus"))->property("color").value<QColor>()
            == QColor(Qt::red));
    QVERIFY(!text("accDateLocked").isEmpty());
    QVERIFY(text("accDateLocked").endsWith(QStringLiteral(" 19:00:00")));
    QVERIFY(win->findCtrl(QStringLiteral("accDateLocked"))->property("visible").toBool());
    QCOMPARE(text("txtLockReason"), QStringLiteral("Daily Loss Limit reached"));
    // The broken daily loss rule has state -1 and loses its "(balance below ...)" part, since a
    // locked account has no level left to watch. The other rules keep their own state.
    QCOMPARE(ruleRows(win->rules),
             (QStringList{"0|Trade a minimum of 5 days", "0|Reach the $9,000 profit target",
                          "-1|Do not hit or exceed the $3,300 Daily Loss Limit",
                          "1|Do not allow your Account Balance to go below $145,500"}));
    // Ten days to its end: a restart on any weekday.
    QCOMPARE(win->qmlWin->property("allowReset").toBool(), true);
    // The buttons follow the flags of the document: restart is shown, extension is not.
    QVERIFY(win->findCtrl(QStringLiteral("btnRestart"))->property("visible").toBool());
    QVERIFY(!win->findCtrl(QStringLiteral("btnExtend"))->property("visible").toBool());
}

void tst_ZemReport::rules_data()
{
    // Each row adds pairs to the base account, whose amount equals its start balance, so the
    // profit is 0 unless the row changes the amount. A rule whose fields are not set gives no row
    // at all.
    QTest::addColumn<QStringList>("account");
    QTest::addColumn<QStringList>("rows");
    const QStringList base{"id=4242", "acc_name=T", "start_bal=150000", "is_active=1",
                           "prop_name=Standard", "amount=150000"};
    // 3,000 at 30 % needs 10,000, more than the target of 9,000. The shown target rises to 10,000,
    // and consistency is -2 because the need exceeds the account's own target.
    QTest::newRow("target raised by consistency")
        << base + QStringList{"prop_type=QUALIFYING", "best_day=3000", "consistency=30",
                              "target=9000"}
        << QStringList{"0|Reach the $10,000 profit target", "-2|Consistency Target 30%"};
    // 2,800 at 35 % needs exactly 8,000, the target itself. An error of one dollar in the need
    // would show $8,001 and turn consistency from 1 to -2.
    QTest::newRow("exact need meets the target")
        << base + QStringList{"prop_type=QUALIFYING", "best_day=2800", "consistency=35",
                              "target=8000", "amount=152000"}
        << QStringList{"0|Reach the $8,000 profit target", "1|Consistency Target 35%"};
    // The same limit for the 700 / 0.70 case of consistencyNeed_data, seen here through the
    // finished rows.
    QTest::newRow("exact need of 70 %")
        << base + QStringList{"prop_type=QUALIFYING", "best_day=700", "consistency=70",
                              "target=1000", "amount=150700"}
        << QStringList{"0|Reach the $1,000 profit target", "1|Consistency Target 70%"};
    // For a funded account the need is added to the last payout balance: 150,000 + 8,000 =
    // 158,000. The given target of 9,000 is not the one shown. The profit since the payout is
    // 5,000, and 2,800 of it is 56 %.
    QTest::newRow("funded target from an exact need")
        << base + QStringList{"prop_type=FUNDED", "best_day=2800", "consistency=35",
                              "target=9000", "amount=155000", "bal_last_payout=150000"}
        << QStringList{"0|Reach the $158,000 profit target",
                       "-2|Consistency Target 35% (current 56%)"};
    // 2,000 at 30 % needs 6,667, below the target of 9,000. The target stays and consistency
    // holds, although the present profit is only 2,000.
    QTest::newRow("target kept")
        << base + QStringList{"prop_type=QUALIFYING", "best_day=2000", "consistency=30",
                              "target=9000", "amount=152000"}
        << QStringList{"0|Reach the $9,000 profit target", "1|Consistency Target 30%"};
    // A target of 0 gives no target row. Without any profit there is nothing to measure the best
    // day against, so consistency stays open with 0.
    QTest::newRow("no target, no profit")
        << base + QStringList{"prop_type=PRACTICE", "target=0", "consistency=30"}
        << QStringList{"0|Consistency Target 30%"};
    // The same unmet goals that read 0 on an active account read -1 once it is inactive, for they
    // can no longer be reached.
    QTest::newRow("inactive target broken")
        << base + QStringList{"prop_type=QUALIFYING", "target=9000", "is_active=0",
                              "trading_day=5", "days=2"}
        << QStringList{"-1|Trade a minimum of 5 days", "-1|Reach the $9,000 profit target"};
    // 149,000 - 3,000 = 146,000 lies below the drawdown of 148,000, which would be hit first. A
    // practice account shows the level all the same.
    QTest::newRow("practice loss suffix below drawdown")
        << base + QStringList{"prop_type=PRACTICE", "day_loss=3000", "drawdown=148000",
                              "amount=149000"}
        << QStringList{"1|Do not hit or exceed the $3,000 Daily Loss Limit "
                       "(balance below $146,000)"};
    // The same numbers on a qualifying account: the level below the drawdown is left out. There is
    // also no drawdown row, because max_drawdown is not set.
    QTest::newRow("qualifying no suffix below drawdown")
        << base + QStringList{"prop_type=QUALIFYING", "day_loss=3000", "drawdown=148000",
                              "amount=149000"}
        << QStringList{"1|Do not hit or exceed the $3,000 Daily Loss Limit"};
    // Here 146,000 is above the drawdown of 140,000, so the daily limit would be hit first and its
    // level is shown.
    QTest::newRow("funded suffix above drawdown")
        << base + QStringList{"prop_type=FUNDED", "day_loss=3000", "drawdown=140000",
                              "amount=149000"}
        << QStringList{"1|Do not hit or exceed the $3,000 Daily Loss Limit "
                       "(balance below $146,000)"};
    // 1,000 - 3,000 gives a level of -2,000, and -1,500.5 is rounded away from zero to -1,501. The
    // minus sign stands before the dollar sign.
    QTest::newRow("negative levels")
        << base + QStringList{"prop_type=PRACTICE", "day_loss=3000", "amount=1000",
                              "max_drawdown=2000", "drawdown=-1500.5"}
        << QStringList{"1|Do not hit or exceed the $3,000 Daily Loss Limit "
                       "(balance below -$2,000)",
                       "1|Do not allow your Account Balance to go below -$1,501"};
    // rms_lock=2 breaks the drawdown rule. The daily level would be 147,000, above the drawdown of
    // 145,500, so it is the lock and not the level that takes the suffix away.
    QTest::newRow("locked for drawdown and products")
        << base + QStringList{"prop_type=FUNDED", "rms_lock=2", "max_drawdown=4500",
                              "drawdown=145500", "day_loss=3000"}
        << QStringList{"1|Do not hit or exceed the $3,000 Daily Loss Limit",
                       "-1|Do not allow your Account Balance to go below $145,500"};
    // The row about permitted products appears here because the account is locked for them with
    // rms_lock=1; in the rows without that lock it is absent.
    QTest::newRow("products")
        << base + QStringList{"prop_type=QUALIFYING", "rms_lock=1"}
        << QStringList{"-1|Only trade permitted products during the permitted times"};
    // An id alone is a valid account and gives an empty rule list, not rows with zero amounts.
    QTest::newRow("nothing set") << QStringList{"id=4242"} << QStringList{};
}

void tst_ZemReport::rules()
{
    QFETCH(QStringList, account);
    QFETCH(QStringList, rows);
    QVERIFY(start(false));
    QVERIFY(open());
    // The account list is replaced in the window itself, so each row tests reading and rule
    // building without a reply from the peer.
    win->accountArray = QJsonArray{accountOf(account)};
    // The hub has no trading account 4242, so no live profit is added and the amount stays as the
    // row gives it.
    win->onSelectAccount(4242);
    QCOMPARE(win->currentAccId, 4242);
    QCOMPARE(ruleRows(win->rules), rows);
}

void tst_ZemReport::reloadSelection()
{
    QVERIFY(start(false));
    QVERIFY(open());
    win->setCtrlVal(QStringLiteral("cbAccount"), peerzem::kQualifyingId);
    QTRY_COMPARE(win->currentAccId, peerzem::kQualifyingId);
    // The hub's account list changes: the shown account is shown again.
    const int asked = receivedOfType(TnMessage::ocaGetPropAccountReq).size();
    // The signal is handled at once, so the next line can expect the dashes without waiting: the
    // old figures are cleared before the new list is even asked for.
    emit hub->sig_AccountListChanged();
    QCOMPARE(text("accStep"), QStringLiteral("-"));
    QTRY_COMPARE(receivedOfType(TnMessage::ocaGetPropAccountReq).size(), asked + 1);
    // Both parts are needed. A request id of 0 says the answer was taken, and the account id says
    // that the choice survived the new list.
    QTRY_VERIFY(win->accListReqId == 0 && win->currentAccId == peerzem::kQualifyingId);
    QCOMPARE(text("accStep"), QStringLiteral("QUALIFYING"));
    // The backend's alert reloads too; other alerts do not.
    emit hub->qmlType->customAlert(QStringLiteral("something_else"), QString());
    emit hub->qmlType->customAlert(QStringLiteral("reload_prop_acc"), QString());
    QTRY_COMPARE(receivedOfType(TnMessage::ocaGetPropAccountReq).size(), asked + 2);
    QTRY_COMPARE(win->accListReqId, 0);

    // Gone from the list: the first account.
    QJsonArray two = peerzem::ownAccounts();
    // Removes the account that is shown at the moment, so the window cannot keep its choice and
    // has to fall back to the first one.
    two.removeAt(1);
    // Only gives a new request id to answer. The reply below is injected before the event loop
    // runs again, so it comes ahead of the peer's own, which then finds its id no longer awaited.
    win->loadAccList();
    // "acc" holds the account list as JSON text inside the JSON object, so it is parsed a second
    // time. "f" is the number of friends, seen below as 3.
    const QJsonObject reply{{"f", 3}, {"b", "1"},
                            {"acc", QString::fromUtf8(QJsonDocument(two).toJson())}};
    win->slot_UserDataRep(win->accListReqId, QString::fromUtf8(TnUtils::ObjectToJson(reply)),
                          TnMessage::ocaCustomReplay, 1);
    QCOMPARE(win->currentAccId, peerzem::kPracticeId);
    QCOMPARE(win->accountsList.rowCount(), 2);
    QCOMPARE(text("txtFriends"), QStringLiteral("3"));

    // An empty list selects nothing and leaves the dashes.
    win->loadAccList();
    win->slot_UserDataRep(win->accListReqId, QStringLiteral(R"({"f":0,"b":"0","acc":"[]"})"),
                          TnMessage::ocaCustomReplay, 1);
    // A valid empty list differs from an unreadable reply: it does clear the accounts, the rules
    // and the combo box, whose index goes to -1.
    QCOMPARE(win->accountsList.rowCount(), 0);
    QCOMPARE(text("accStep"), QStringLiteral("-"));
    QCOMPARE(text("accStatCurrent"), QStringLiteral("-"));
    QCOMPARE(win->rules.rowCount(), 0);
    QCOMPARE(win->findCtrl(QStringLiteral("cbAccount"))->property("currentIndex").toInt(), -1);
    QTRY_VERIFY(!win->busy);
}

void tst_ZemReport::backendAsksReload()
{
    QVERIFY(start(false));
    QVERIFY(open());
    GatewayPeer gw;
    QVERIFY(connectGateway(gw, {peerzem::kPracticeId}));
    QVERIFY(settle(gw, peerzem::kPracticeId));
    // Counts the requests on the newest gateway connection. It is read as a difference to
    // "before", since connecting and settling have already made some.
    const auto positionAsks = [&gw] { return gw.conn(gw.connectionCount() - 1).requests.size(); };
    const qsizetype before = positionAsks();
    const int asked = receivedOfType(TnMessage::ocaGetPropAccountReq).size();
    // Sends the alert over the wire as the backend does, so the whole way through the hub is
    // tested, unlike reloadSelection, which emits the signal in the program.
    const auto notice = [this](const QString &data) {
        TnMessage m;
        m.setType(TnMessage::ocaUserAlert);
        m.addString(TnMessage::ocfAlert, QStringLiteral("reload_prop_acc"));
        m.addString(TnMessage::ocfText, data);
        return peer->lastLink()->send(m);
    };
    // Not an account number: the report reloads, no positions are asked.
    QVERIFY(notice(QStringLiteral("x1001")));
    QTRY_COMPARE(receivedOfType(TnMessage::ocaGetPropAccountReq).size(), asked + 1);
    QVERIFY(settle(gw, peerzem::kPracticeId));
    // The one new request is that of settle() itself. Having gone through the gateway after the
    // notice, it also shows that the notice asked for no positions.
    QCOMPARE(positionAsks(), before + 1);
    // With a number that is an account, the notice does two things: the hub asks the gateway for
    // positions again and the report reloads its list.
    QVERIFY(notice(QString::number(peerzem::kPracticeId)));
    QTRY_COMPARE(positionAsks(), before + 2);
    QCOMPARE(gw.conn(gw.connectionCount() - 1).requests.last(), QStringLiteral("pos"));
    QTRY_COMPARE(receivedOfType(TnMessage::ocaGetPropAccountReq).size(), asked + 2);
    QTRY_COMPARE(win->accListReqId, 0);
}

void tst_ZemReport::unreadableRepliesChangeNothing()
{
    QVERIFY(start(false));
    QVERIFY(open());
    win->loadAccList();
    const int reqId = win->accListReqId;
    // Not 0 means pending. The injected reply has to carry this id, or the window would ignore it
    // as stale and the test would prove nothing.
    QVERIFY(reqId != 0);
    // Must stand before the call that warns. QTest also fails the test when the announced message
    // does not come, so this checks the warning as well.
    QTest::ignoreMessage(QtWarningMsg, "Unreadable partner account list, nothing changed");
    win->slot_UserDataRep(reqId, QStringLiteral("{not json"), TnMessage::ocaCustomReplay, 1);
    // The request counts as answered even though its text was unreadable; otherwise the window
    // would go on waiting for it.
    QCOMPARE(win->accListReqId, 0);
    QCOMPARE(win->accountsList.rowCount(), 3);
    // A stale answer is ignored.
    win->slot_UserDataRep(reqId, QStringLiteral(R"({"acc":"[]"})"), TnMessage::ocaCustomReplay, 1);
    QCOMPARE(win->accountsList.rowCount(), 3);
    // An unknown id selects nothing new.
    win->onSelectAccount(999999);
    // The choice is cleared and the old account does not stay, so its rules are gone too.
    QCOMPARE(win->currentAccId, 0);
    QCOMPARE(win->rules.rowCount(), 0);
    // A package list that is no array leaves the list.
    win->packageReqId = 77777;
    QTest::ignoreMessage(QtWarningMsg, "Unreadable partner package list, the list stays");
    // "{}" is sound JSON but an object. The check has to be for an array, not just for a parse
    // without errors.
    win->slot_UserDataRep(77777, QStringLiteral("{}"), TnMessage::ocaCustomReplay, 1);
    QCOMPARE(win->practiceList.rowCount(), 3);
    QTRY_VERIFY(!win->busy);
}

void tst_ZemReport::searchAsUser()
{
    QVERIFY(start(false));
    QVERIFY(open());
    QVERIFY(!win->findCtrl(QStringLiteral("rowAdmin"))->property("visible").toBool());
    // The search row is hidden from a user, so the search is called directly. The window has to
    // refuse it by itself and send a plain list request.
    win->loadAccList(QStringLiteral("  ab") + QChar(1) + QStringLiteral("c "));
    QTRY_COMPARE(win->accListReqId, 0);
    QString login;
    QVERIFY(!receivedOfType(TnMessage::ocaGetPropAccountReq).last()->getString(TnMessage::ocfLogin,
                                                                              login));
    // An ignored search also leaves no search mode behind; otherwise the later reloads of the list
    // would be switched off.
    QVERIFY(!win->searchMode);
    QCOMPARE(win->qmlWin->property("isAlienAcc").toBool(), false);
    QCOMPARE(win->accountsList.rowCount(), 3);
}

void tst_ZemReport::searchAsAdministrator()
{
    QVERIFY(start(true));
    QVERIFY(open());
    // Comes from the PROP_ADMIN privilege that start(true) put into the peer's catalog.
    QVERIFY(hub->propAdmin);
    QVERIFY(win->findCtrl(QStringLiteral("rowAdmin"))->property("visible").toBool());
    // The partner's bonus button is for non-administrators.
    QVERIFY(!win->findCtrl(QStringLiteral("btnBonus"))->property("visible").toBool());
    // The text has blanks at both ends and a control character in the middle. The backend has to
    // receive "abc": trimmed, with the control character taken out.
    win->findCtrl(QStringLiteral("txtSearch"))
            ->setProperty("text", QStringLiteral("  ab") + QChar(1) + QStringLiteral("c "));
    // Raises the button's clicked signal by name, so the handler in the document runs as after a
    // real click.
    QMetaObject::invokeMethod(win->findCtrl(QStringLiteral("btnSearch")), "clicked");
    // The old account is still chosen until the answer comes, so search mode and the finished
    // request are part of the condition.
    QTRY_VERIFY(win->searchMode && win->accListReqId == 0 && win->currentAccId != 0);
    QString login;
    QVERIFY(receivedOfType(TnMessage::ocaGetPropAccountReq).last()->getString(TnMessage::ocfLogin,
                                                                             login));
    QCOMPARE(login, QStringLiteral("abc"));
    QCOMPARE(win->qmlWin->property("isAlienAcc").toBool(), true);
    QCOMPARE(win->accountsList.rowCount(), 1);
    QCOMPARE(win->currentAccId, peerzem::kAlienId);
    // The own list's figures stay; the withdrawal line shows.
    QCOMPARE(text("txtFriends"), QStringLiteral("12"));
    QObject *withdrawal = win->findCtrl(QStringLiteral("txtWithdrawal"));
    QVERIFY(withdrawal->property("visible").toBool());
    // The peer's last withdrawal lies 14 days back. The date is worked out here because the peer
    // builds its data relative to the present day.
    const QDate last = QDateTime::currentDateTimeUtc().date().addDays(-14);
    QCOMPARE(withdrawal->property("text").toString(),
             QStringLiteral("Withdrawal: ") + QLocale::system().toString(last, QLocale::ShortFormat)
                     + QStringLiteral(" $4200"));
    // These buttons order something for the user's own accounts, so they have to vanish while a
    // foreign account is shown. QVERIFY2 names the button that fails.
    for (const char *button : {"btnNewPractice", "btnRestart", "btnExtend", "btnReQualifying"})
        QVERIFY2(!win->findCtrl(QLatin1String(button))->property("visible").toBool(), button);
    // Nothing of the user's own reloads a search result.
    const int asked = receivedOfType(TnMessage::ocaGetPropAccountReq).size();
    emit hub->sig_AccountListChanged();
    emit hub->qmlType->customAlert(QStringLiteral("reload_prop_acc"), QString());
    // A request that must not come cannot be waited for, so the test gives it a fixed time to
    // appear and then compares the count.
    QTest::qWait(200);
    QCOMPARE(receivedOfType(TnMessage::ocaGetPropAccountReq).size(), asked);
    QCOMPARE(win->currentAccId, peerzem::kAlienId);
    // A reload without a text ends the search.
    win->loadAccList();
    QTRY_VERIFY(!win->searchMode && win->accountsList.rowCount() == 3);
    // Leaving the search undoes its effects on the view as well: the withdrawal line goes and the
    // order buttons return.
    QVERIFY(!withdrawal->property("visible").toBool());
    QVERIFY(win->findCtrl(QStringLiteral("btnNewPractice"))->property("visible").toBool());
}

void tst_ZemReport::peerRefusesSearchWithoutPrivilege()
{
    QVERIFY(start(false));
    // Set up before the request is sent, so the answer cannot be missed. The window is not opened:
    // the message goes out by hand to test the peer's own refusal.
    QSignalSpy replies(hub.get(), &TnData::sig_UserDataRep);
    TnMessage request;
    request.setType(TnMessage::ocaGetPropAccountReq);
    request.addString(TnMessage::ocfLogin, QStringLiteral("someone"));
    const int reqId = hub->sendRequest(&request);
    // Other replies may arrive in between, so the answer is looked for by its request id.
    QTRY_VERIFY(std::any_of(replies.cbegin(), replies.cend(),
                            [reqId](const QList<QVariant> &r) { return r.at(0).toInt() == reqId; }));
    for (const QList<QVariant> &r : std::as_const(replies)) {
        if (r.at(0).toInt() != reqId)
            continue;
        // A refusal has no text and the result -1. The four values are request id, text, message
        // type and result, the order in which the tests also call slot_UserDataRep.
        QCOMPARE(r.at(1).toString(), QString());
        QCOMPARE(r.at(3).toInt(), -1);
    }
}

void tst_ZemReport::liveTrading()
{
    QVERIFY(start(false));
    QVERIFY(open());
    // The demo paper account as a qualifying account 500 short of its target.
    QJsonArray accounts{accountOf({"id=1001", "acc_name=ZQ-1001", "prop_type=QUALIFYING",
                                   "prop_name=Standard", "start_bal=150000", "is_active=1",
                                   "amount=158500", "best_day=2000", "consistency=30",
                                   "target=9000"})};
    // Profit so far is 158,500 - 150,000 = 8,500, so 500 is missing to the target. 2,000 at 30 %
    // needs 6,667 and leaves the target alone.
    win->accountArray = accounts;
    win->onSelectAccount(peerzem::kPracticeId);
    QCOMPARE(ruleRows(win->rules), (QStringList{"0|Reach the $9,000 profit target",
                                                "1|Consistency Target 30%"}));
    QCOMPARE(text("accStatCurrent"), QStringLiteral("$158,500"));
    // Created after the first fill, so it counts only what the live update changes.
    const auto rowChanges = std::make_unique<QSignalSpy>(&win->rules, &QAbstractItemModel::dataChanged);
    // A closed trade of 1,000 and an open 250.75 on the account.
    TradePosItem pos;
    pos.accId = peerzem::kPracticeId;
    pos.symId = 4;
    pos.size = 1;
    pos.openPL = 250.75;
    pos.tradeBalance = 1000;
    // The position is put straight into the trading state. calcAccOpenPL on the next line sums it
    // up and reports the account's new state, which the window hears at once.
    hub->trading->positions.append(pos);
    hub->trading->calcAccOpenPL(peerzem::kPracticeId);
    // 158,500 + 1,000 + 250.75 = 159,750.75, shown without its fraction as $159,750 and not
    // rounded up. The profit of 9,750.75 now passes 9,000, so the target row turns to 1.
    QCOMPARE(text("accStatCurrent"), QStringLiteral("$159,750"));
    QCOMPARE(ruleRows(win->rules), (QStringList{"1|Reach the $9,000 profit target",
                                                "1|Consistency Target 30%"}));
    // Exactly one changed row, the target. The consistency row kept its state and must not be
    // reported as changed.
    QCOMPARE(rowChanges->size(), 1);
    QCOMPARE(rowChanges->first().at(0).toModelIndex().row(), 0);
    // Another account's state changes nothing.
    hub->trading->positions[0].tradeBalance = -5000;
    // The balance of the shown account was changed just before, but the signal names another
    // account. The old text proves that the window looks at the id.
    emit hub->trading->updateAccState(peerzem::kQualifyingId);
    QCOMPARE(text("accStatCurrent"), QStringLiteral("$159,750"));
}

void tst_ZemReport::referralLinkAndSite()
{
    QVERIFY(start(false));
    QVERIFY(open());
    hub->settings->partnerReferralSite = QStringLiteral("https://partner.example/join");
    QCOMPARE(win->referralLink(QStringLiteral("ZR-1001")),
             QStringLiteral("https://partner.example/join?refid=ZR-1001"));
    // The code is escaped: it adds no parameter of its own.
    QCOMPARE(win->referralLink(QStringLiteral("a&b=c #d")),
             QStringLiteral("https://partner.example/join?refid=a%26b%3Dc%20%23d"));
    // The view's hidden link follows the partner flag.
    QObject *link = win->findCtrl(QStringLiteral("txtReferralLink"));
    // Only the document's property changes. The text follows through its binding, which asks for
    // the link again.
    win->qmlWin->setProperty("promocode", QStringLiteral("ZR-9"));
    QCOMPARE(link->property("text").toString(),
             QStringLiteral("https://partner.example/join?refid=ZR-9"));
    // Someone who is no partner gets the bare code without the address.
    win->qmlWin->setProperty("isPartner", false);
    QCOMPARE(link->property("text").toString(), QStringLiteral("ZR-9"));

    // Both schemes lead to the recorder, so nothing reaches the desktop. The file handler is there
    // to make a wrongly opened file address visible in the list.
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    hub->settings->partnerSite = QStringLiteral("https://partner.example/");
    QVERIFY(win->openPartnerSite());
    hub->settings->partnerSite = QStringLiteral("file:///etc/passwd");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not an http\\(s\\) address"));
    QVERIFY(!win->openPartnerSite());
    // The handlers are global to the program, so they are taken away before the recorder leaves
    // its scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // One address only, so the file address was stopped before it was handed to the desktop.
    QCOMPARE(recorder.urls, QList<QUrl>{QUrl(QStringLiteral("https://partner.example/"))});
}

void tst_ZemReport::layoutRecord()
{
    QVERIFY(start(false));
    QVERIFY(open());
    TnLayoutData rec;
    win->saveLayout(&rec);
    // A window with default settings writes nothing into the record. An empty part thus means
    // "defaults", not "all values zero".
    QVERIFY(rec.prop.isEmpty() && rec.obj1.isEmpty() && rec.obj2.isEmpty());
    win->prop.setInt(QStringLiteral("FontSize"), 21);
    // The flag is cleared by hand here. While it is set, saveLayout takes the list for untouched
    // and leaves it out.
    win->prop.isDefault = false;
    win->colVisible.setBool(QStringLiteral("AvgWinDur"), true);
    win->colVisible.isDefault = false;
    // Column 2 is BestTrade, as the check by name further down shows. The third part of the record
    // is filled without touching a flag here.
    win->setColSize(2, 130);
    win->saveLayout(&rec);
    QVERIFY(!rec.prop.isEmpty() && !rec.obj1.isEmpty() && !rec.obj2.isEmpty());

    // Another window's record back into this one.
    win->prop.restoreDefault();
    // All three lists go back to their defaults first, so the values checked below can only come
    // from the record.
    win->colVisible.restoreDefault();
    win->colSize.setDefaultZemReport();
    win->layoutData = rec;
    win->applyProperties();
    QCOMPARE(win->prop.getInt(QStringLiteral("FontSize")), 21);
    QCOMPARE(win->qmlWin->property("lFontSize").toInt(), 21);
    QVERIFY(win->colVisible.getBool(QStringLiteral("AvgWinDur")));
    QCOMPARE(win->colSize.getSize(QStringLiteral("BestTrade")), 130);
    // The record is used up once applied, so a later applyProperties does not put old values over
    // newer ones.
    QVERIFY(win->layoutData.prop.isEmpty() && win->layoutData.obj1.isEmpty());
}

void tst_ZemReport::columns()
{
    QVERIFY(start(false));
    QVERIFY(open());
    // The duration columns start hidden.
    QCOMPARE(win->getColSize(10), 0);
    QCOMPARE(win->getColSize(11), 0);
    QCOMPARE(win->getColSize(0), win->colSize.getSize(QStringLiteral("Date")));
    // Columns run from 0 to 11. The index one past the end gives an empty key and no access
    // outside the list.
    QCOMPARE(win->columnKey(12), QString());
    QCOMPARE(win->header.columnCount(), 12);
    QCOMPARE(win->header.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Closed P&L"));
    // The setup menu: the column and settings dialogs.
    QStringList actions;
    for (const SetupItem &item : win->setupMenu.items)
        actions << item.action;
    // Presence is checked before order, because indexOf gives -1 for a missing entry and -1 would
    // pass the "comes before" check.
    QVERIFY(actions.contains(QStringLiteral("col_visible")));
    QVERIFY(actions.contains(QStringLiteral("module_settings")));
    QVERIFY(actions.indexOf(QStringLiteral("col_visible"))
            < actions.indexOf(QStringLiteral("module_settings")));
}

void tst_ZemReport::showWithDays(const QStringList &account, const QJsonArray &days)
{
    // The given account becomes the only one in the list, so "id" has to be among its pairs. It is
    // a string here like every value of accountOf, hence the conversion on the next line.
    win->accountArray = QJsonArray{accountOf(account)};
    win->onSelectAccount(accountOf(account).value(QLatin1String("id")).toString().toInt());
    // Choosing the account has asked the peer for its report. The id of that request is the one
    // the injected answer has to use.
    QVERIFY(win->reportReqId != 0);
    // The peer's own answer comes later under the old id and is ignored.
    win->slot_UserDataRep(win->reportReqId, compact(days), TnMessage::ocaCustomReplay, 1);
    QCOMPARE(win->reportReqId, 0);
}

QQuickWindow *tst_ZemReport::lastDialog(const char *objectName) const
{
    // The search goes through all levels of children. Closed dialogs may still exist for a while,
    // so hidden ones are skipped, and among several visible ones the last found wins.
    QQuickWindow *found = nullptr;
    for (QQuickWindow *w : win->qmlWin->findChildren<QQuickWindow *>(QLatin1String(objectName)))
        if (w->isVisible())
            found = w;
    return found;
}

QJsonObject tst_ZemReport::sentJson(int type) const
{
    // Takes the newest message only. A test that sends several of one type has to wait for the new
    // count before it reads the text.
    const auto sent = receivedOfType(type);
    if (sent.isEmpty())
        return {};
    QString text;
    sent.last()->getString(TnMessage::ocfText, text);
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// ---- Daily report ----

void tst_ZemReport::dailyTable()
{
    QVERIFY(start(false));
    QVERIFY(open());
    const QDate d1(2026, 12, 16), d2(2026, 12, 15), d3(2026, 12, 14);
    // Newest first; the middle day has neither winning nor losing trades.
    const QJsonArray days{
            dayOf(d1, {"net_pl=300", "high_pl=250", "low_pl=-50", "total_lot=4", "fee=8",
                       "trades=3", "winn_cnt=2", "winn_pl=400", "winn_time=600", "loss_cnt=1",
                       "loss_pl=100", "loss_time=300", "tickers=4:1"}),
            dayOf(d2, {"net_pl=0", "high_pl=0", "low_pl=0", "total_lot=2", "fee=4", "trades=2",
                       "winn_cnt=0", "loss_cnt=0", "tickers=1:1"}),
            dayOf(d3, {"net_pl=-150", "high_pl=50", "low_pl=-200", "total_lot=6", "fee=12",
                       "trades=4", "winn_cnt=1", "winn_pl=50", "winn_time=120", "loss_cnt=3",
                       "loss_pl=200", "loss_time=900"})};
    const QSignalSpy resets(&win->table, &QAbstractItemModel::modelReset);
    showWithDays({"id=4242", "acc_name=ZQ-4242", "prop_type=QUALIFYING", "prop_name=Standard",
                  "start_bal=150000", "is_active=1", "amount=150000"},
                 days);
    // Three days plus the "Average" row, which is put on top as row 0.
    QCOMPARE(win->table.rowCount(), 4);
    QCOMPARE(win->table.columnCount(), 12);
    const auto rowTexts = [this](int row) {
        QStringList out;
        for (int c = 0; c < win->table.columnCount(); ++c)
            out << win->table.data(win->table.index(row, c), Qt::DisplayRole).toString();
        return out;
    };
    // Net result: (300 + 0 - 150) / 3 = 50. The average winner counts only the two days that have
    // one: (200 + 50) / 2 = 125, and the durations follow the same way, (5:00 + 2:00) / 2 = 3:30.
    // The share of winners counts all three days: (66.67 + 0 + 25) / 3 = 30.56.
    QCOMPARE(rowTexts(0), (QStringList{"Average", "$50", "$100", "-$83.33", "4", "$8", "3", "$125",
                                        "-$83.33", "30.56", "00:03:30", "00:05:00"}));
    // Winners and losers are averages per trade: 400 / 2 = 200 and 600 s / 2 = 5 minutes. Losses
    // come as a positive loss_pl and are shown with a minus.
    QCOMPARE(rowTexts(1), (QStringList{shortDate(d1), "$300", "$250", "-$50", "4", "$8", "3",
                                        "$200", "-$100", "66.67", "00:05:00", "00:05:00"}));
    // Without winning and losing trades the five columns built on them show "-" and no zero, as
    // there is no count to divide by.
    QCOMPARE(rowTexts(2), (QStringList{shortDate(d2), "$0", "$0", "$0", "2", "$4", "2", "-", "-",
                                        "-", "-", "-"}));
    // 200 / 3 gives -$66.67 and 1 winner of 4 trades gives 25. Trailing zeros are dropped.
    QCOMPARE(rowTexts(3), (QStringList{shortDate(d3), "-$150", "$50", "-$200", "6", "$12", "4",
                                        "$50", "-$66.67", "25", "00:02:00", "00:05:00"}));
    // The instruments of a day are kept with its row, because chart() hands them to the viewer.
    QCOMPARE(win->table.rows.at(1).tickers, QStringLiteral("4:1"));
    // The average row has no date of its own. A null date sets it apart from the days.
    QCOMPARE(win->table.rows.at(0).date, QDate());
    // The period becomes the report's first and last day.
    QCOMPARE(win->periodFrom, d3);
    QCOMPARE(win->periodTo, d1);
    // A day of 0 is neither a winning nor a losing day.
    QCOMPARE(text("accStatBestDay"), QStringLiteral("$300"));
    // With one winning and one losing day, best equals the average win and worst equals the
    // average loss.
    QCOMPARE(text("accStatWorstDay"), QStringLiteral("-$150"));
    QCOMPARE(text("accStatAvgWin"), QStringLiteral("$300"));
    QCOMPARE(text("accStatAvgLoss"), QStringLiteral("-$150"));
    // One winning day out of two that count is 50. With the day of 0 counted in, it would be 33.
    QCOMPARE(text("txtWinningDay"), QStringLiteral("50"));
    QVERIFY(win->findCtrl(QStringLiteral("accStatWorstDay"))->property("color").value<QColor>()
            == QColor(Qt::red));
    QVERIFY(!win->findCtrl(QStringLiteral("txtFndLevel"))->property("visible").toBool());
    QTRY_VERIFY(!win->busy);
    // The table as the view draws it.
    QObject *tv = win->findCtrl(QStringLiteral("tv"));
    // The view takes over the new row count when it lays itself out, a little after the model
    // changed, so this has to wait.
    QTRY_COMPARE(tv->property("rows").toInt(), 4);
    QVERIFY(resets.size() >= 1);
}

void tst_ZemReport::unreadableReportChangesNothing()
{
    QVERIFY(start(false));
    QVERIFY(open());
    showWithDays({"id=4242", "acc_name=T", "prop_type=QUALIFYING", "is_active=1"},
                 {dayOf(QDate(2026, 12, 14), {"net_pl=120", "winn_cnt=1", "winn_pl=120"})});
    QCOMPARE(win->table.rowCount(), 2);
    // Choosing the account again empties the table and asks for a new report. That is why the
    // table has no rows further down, although the unreadable answer changed nothing.
    win->onSelectAccount(4242);
    const int reqId = win->reportReqId;
    QTest::ignoreMessage(QtWarningMsg, "Unreadable partner daily report, nothing changed");
    win->slot_UserDataRep(reqId, QStringLiteral("{\"not\":\"an array\"}"),
                          TnMessage::ocaCustomReplay, 1);
    // An unreadable report still ends its request, just as with the account list.
    QCOMPARE(win->reportReqId, 0);
    QCOMPARE(win->table.rowCount(), 0);
    // The panel keeps the statistics it had.
    QCOMPARE(text("accStatBestDay"), QStringLiteral("$120"));
    QCOMPARE(text("txtWinningDay"), QStringLiteral("100"));
    // An empty report: no average row, no statistics, the account's own period.
    win->setCtrlText(QStringLiteral("txtWinningDay"), QStringLiteral("-"));
    win->onSelectAccount(4242);
    // An empty array is a readable answer: no warning, no rows, no average of nothing. The "-"
    // written into the panel above shows whether the statistics were touched.
    win->slot_UserDataRep(win->reportReqId, QStringLiteral("[]"), TnMessage::ocaCustomReplay, 1);
    QCOMPARE(win->table.rowCount(), 0);
    QCOMPARE(text("txtWinningDay"), QStringLiteral("-"));
    // Without days there is no first and last day to take the period from, so it stays at the
    // account's begin date.
    QCOMPARE(win->periodFrom, win->acc.beginDate);
    QTRY_VERIFY(!win->busy);
}

void tst_ZemReport::fundedLevel_data()
{
    // A level needs a FUNDED account whose report starts on 29 May 2024 or later. Thirty days of
    // $200 or more give Level2, fewer give Level1. An empty level in a row means that the label is
    // hidden.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QDate>("firstDay");
    QTest::addColumn<int>("bigDays");
    QTest::addColumn<QString>("level");
    QTest::newRow("before 29 May 2024") << "FUNDED" << QDate(2024, 5, 28) << 30 << "";
    QTest::newRow("30 big days") << "FUNDED" << QDate(2024, 5, 29) << 30 << "Level2";
    QTest::newRow("29 big days") << "FUNDED" << QDate(2024, 5, 29) << 29 << "Level1";
    QTest::newRow("not funded") << "QUALIFYING" << QDate(2024, 6, 3) << 30 << "";
}

void tst_ZemReport::fundedLevel()
{
    QFETCH(QString, type);
    QFETCH(QDate, firstDay);
    QFETCH(int, bigDays);
    QFETCH(QString, level);
    QVERIFY(start(false));
    QVERIFY(open());
    // The big days, a day just under $200 and a loss, newest first.
    QJsonArray days;
    // With 30 big days they fill firstDay to firstDay + 29, the day of 199.99 is firstDay + 30 and
    // the loss firstDay + 31. The oldest day in the report is thus exactly firstDay.
    QDate d = firstDay.addDays(bigDays + 1);
    days.append(dayOf(d, {"net_pl=-500"}));
    // One cent below the limit. If it counted, the row with 29 big days would reach Level2.
    days.append(dayOf(d.addDays(-1), {"net_pl=199.99"}));
    for (int i = 0; i < bigDays; ++i)
        days.append(dayOf(firstDay.addDays(bigDays - 1 - i), {"net_pl=200"}));
    win->setCtrlVal(QStringLiteral("cbAccount"), peerzem::kFundedId);
    QTRY_COMPARE(win->currentAccId, peerzem::kFundedId);
    showWithDays({"id=3003", "acc_name=ZF", "prop_type=" + type, "is_active=1",
                  "begin_date=1700000000"},
                 days);
    // The period starts with the oldest day of the report, the day the date limit is tested
    // against.
    QCOMPARE(win->periodFrom, firstDay);
    QObject *label = win->findCtrl(QStringLiteral("txtFndLevel"));
    QCOMPARE(label->property("visible").toBool(), !level.isEmpty());
    if (!level.isEmpty())
        QCOMPARE(label->property("text").toString(), level);
    // The counter is also checked without the window, so a wrong label can be told from a wrong
    // count.
    QCOMPARE(ZemDailyReport::build(days, 0).bigDays, bigDays);
}

void tst_ZemReport::peerReportOfTheFundedAccount()
{
    QVERIFY(start(false));
    QVERIFY(open());
    win->setCtrlVal(QStringLiteral("cbAccount"), peerzem::kFundedId);
    // The account id changes at once, but the table fills only with the answer, so all three
    // conditions are needed before the rows are read.
    QTRY_VERIFY(win->currentAccId == peerzem::kFundedId && win->reportReqId == 0
                && win->table.rowCount() > 0);
    // 32 days under "Average", 30 of them of $200 or more.
    QCOMPARE(win->table.rowCount(), 33);
    QCOMPARE(win->table.rows.at(0).texts.at(0), QStringLiteral("Average"));
    QCOMPARE(text("txtFndLevel"), QStringLiteral("Level2"));
    QVERIFY(win->findCtrl(QStringLiteral("txtFndLevel"))->property("visible").toBool());
    // 97 fits 31 winning days of 32, which is 96.875 %, shown as a whole number.
    QCOMPARE(text("txtWinningDay"), QStringLiteral("97"));
    QVERIFY(text("accStatAvgLoss").startsWith(QLatin1Char('-')));
    QTRY_VERIFY(!win->busy);
}

void tst_ZemReport::peerBestDayIsADayOfItsReport_data()
{
    QTest::addColumn<int>("account");
    QTest::newRow("practice") << peerzem::kPracticeId;
    QTest::newRow("qualifying") << peerzem::kQualifyingId;
    QTest::newRow("funded") << peerzem::kFundedId;
}

// The best day the panel shows is one of the days in the report's table.
void tst_ZemReport::peerBestDayIsADayOfItsReport()
{
    QFETCH(int, account);
    QVERIFY(start(false));
    QVERIFY(open());
    win->setCtrlVal(QStringLiteral("cbAccount"), account);
    QTRY_VERIFY(win->currentAccId == account && win->reportReqId == 0
                && win->table.rowCount() > 0);
    QTRY_VERIFY(!win->busy);
    QStringList closed;
    // Far below any real result, so the first day is taken as best even when all days are losses.
    double best = -1e300;
    QString bestText;
    // Starts at 1, because row 0 is the average and not a day.
    for (int row = 1; row < win->table.rowCount(); ++row) {
        const QString t = win->table.rows.at(row).texts.at(ZemReportModelTypes::ClosePlRole);
        QString digits = t;
        digits.remove(QLatin1Char('$')).remove(QLatin1Char(','));
        bool ok = false;
        const double v = digits.toDouble(&ok);
        QVERIFY2(ok, qPrintable(t));
        if (v > best) {
            best = v;
            bestText = t;
        }
    }
    // Text against text, so the panel and the table have to agree in value and in format.
    QCOMPARE(text("accStatBestDay"), bestText);
}

void tst_ZemReport::liveRow()
{
    QVERIFY(start(false));
    QVERIFY(open());
    // The window's trading date, not the calendar date: after 17:00 at the exchange it is already
    // the next day, and only a row with this date is the live one.
    const QDate today = win->tradingDate();
    const QStringList account{"id=1001", "acc_name=ZP-1001", "prop_type=PRACTICE",
                              "prop_name=Standard", "start_bal=150000", "is_active=1",
                              "amount=150000"};
    const QJsonArray days{dayOf(today, {"net_pl=100", "fee=2"}),
                          dayOf(today.addDays(-1), {"net_pl=-40", "fee=3"})};
    showWithDays(account, days);
    QCOMPARE(win->table.rows.at(1).date, today);
    // Both spies start after the report was filled, so its reset is not counted.
    QSignalSpy changes(&win->table, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&win->table, &QAbstractItemModel::modelReset);

    // A closed trade of 60 with 12.50 of fees today: only row 1 changes.
    TradePosItem pos;
    pos.accId = peerzem::kPracticeId;
    pos.symId = 4;
    pos.tradeBalance = 60;
    hub->trading->positions.append(pos);
    // The entry of accountMoney holds the fees. They are set before calcAccOpenPL, which triggers
    // the update of the row.
    hub->trading->accountMoney[peerzem::kPracticeId].feeBroker = 12.5;
    hub->trading->calcAccOpenPL(peerzem::kPracticeId);
    QCOMPARE(changes.size(), 1);
    // The change covers row 1 from its first to its last column and nothing else. The table is not
    // reset, so the view keeps its place.
    QCOMPARE(changes.first().at(0).toModelIndex(), win->table.index(1, 0));
    QCOMPARE(changes.first().at(1).toModelIndex(), win->table.index(1, 11));
    QCOMPARE(resets.size(), 0);
    // 60 - 12.5 = 47.5. The live result replaces the reported 100 and is not added to it.
    QCOMPARE(win->table.rows.at(1).texts.at(ZemReportModelTypes::ClosePlRole),
             QStringLiteral("$47.5"));
    QCOMPARE(win->table.rows.at(1).texts.at(ZemReportModelTypes::FeeRole), QStringLiteral("$12.5"));
    QCOMPARE(win->table.rows.at(2).texts.at(ZemReportModelTypes::ClosePlRole),
             QStringLiteral("-$40"));
    // Today is in the report, so the live figures are enough and nothing is asked again.
    QCOMPARE(win->reportReqId, 0);
    // The same balance again changes nothing.
    emit hub->trading->updateAccState(peerzem::kPracticeId);
    // A repeated state is compared with the shown one first; the row is reported only when
    // something is different.
    QCOMPARE(changes.size(), 1);

    // Today not reported: the report is asked again, once, while it is pending.
    showWithDays(account, {dayOf(today.addDays(-1), {"net_pl=-40"})});
    changes.clear();
    // A new balance while the newest reported day is yesterday. There is no row to update, and
    // yesterday's must not take today's result.
    hub->trading->positions[0].tradeBalance = 1500;
    hub->trading->calcAccOpenPL(peerzem::kPracticeId);
    QVERIFY(win->reportReqId != 0);
    QVERIFY(win->busy);
    const int pending = win->reportReqId;
    hub->trading->positions[0].tradeBalance = 1700;
    hub->trading->calcAccOpenPL(peerzem::kPracticeId);
    // The same id as before: further changes while the request is pending do not send another.
    QCOMPARE(win->reportReqId, pending);
    QCOMPARE(changes.size(), 0);
    // The first account's, the two shown here and the one asked again.
    QTRY_COMPARE(receivedOfType(TnMessage::ocaGetPropReport).size(), 4);
    QTRY_VERIFY(win->reportReqId == 0 && !win->busy);
}

void tst_ZemReport::liveRowFromTheGateway()
{
    QVERIFY(start(false));
    QVERIFY(open());
    GatewayPeer gw;
    QVERIFY(connectGateway(gw, {peerzem::kPracticeId}));
    // The gateway's first state has to be worked through before the report is injected, or it
    // could change the row in the middle of the test.
    QVERIFY(settle(gw, peerzem::kPracticeId));
    const QDate today = win->tradingDate();
    showWithDays({"id=1001", "acc_name=ZP-1001", "prop_type=PRACTICE", "prop_name=Standard",
                  "start_bal=150000", "is_active=1", "amount=150000"},
                 {dayOf(today, {"net_pl=0"}), dayOf(today.addDays(-1), {"net_pl=-40"})});
    // The paper account closes a trade of 85 with 6.25 of fees.
    QVERIFY(gw.sendFrame(gw.connectionCount() - 1,
                         {GatewayPeer::accountStateMessage(peerzem::kPracticeId, 100000, 0, 6.25),
                          GatewayPeer::positionMessage(peerzem::kPracticeId, 100, 0, 0, 85)}));
    QTRY_COMPARE(win->table.rows.at(1).texts.at(ZemReportModelTypes::ClosePlRole),
                 QStringLiteral("$78.75"));
    QCOMPARE(win->table.rows.at(1).texts.at(ZemReportModelTypes::FeeRole), QStringLiteral("$6.25"));
    QCOMPARE(win->table.rowCount(), 3);
    // 150,000 + 85 - 6.25 = 150,078.75, again shown without the fraction.
    QCOMPARE(text("accStatCurrent"), QStringLiteral("$150,078"));
}

void tst_ZemReport::chartHandsOver()
{
    QVERIFY(start(false));
    QVERIFY(open());
    QList<TestTradingViewer *> viewers;
    // In this hub the class name now leads to the test viewer, so the report opens it the way it
    // opens the real one. The lambda keeps a reference to the local list and may only run while
    // this test does.
    hub->registerWinClass(QStringLiteral("TradingViewer"), false,
                          [&viewers](TnData *h, const QString &name, bool isLayout) -> TnBaseWin * {
                              auto *v = new TestTradingViewer(h, name, QStringLiteral("Trading Viewer"),
                                                              QStringLiteral("TV"), isLayout);
                              viewers.append(v);
                              return v;
                          });
    const QDate today = win->tradingDate();
    const QDate past = today.addDays(-3);
    showWithDays({"id=1001", "acc_name=ZP-1001", "prop_type=PRACTICE", "is_active=1",
                  "trade_symbols=4:1,1169:1"},
                 {dayOf(today, {"net_pl=10", "tickers=4:1"}),
                  dayOf(past, {"net_pl=20", "tickers=1169:1"})});

    // The average row: the whole period and the account's instruments.
    win->chart(0);
    // The first chart opens the viewer by itself and the report remembers its name for the next
    // calls.
    QCOMPARE(viewers.size(), 1);
    const QString name = viewers.first()->objName;
    QCOMPARE(win->viewerName, name);
    QCOMPARE(viewers.first()->handOvers.size(), 1);
    // The average row stands for the whole report: from the oldest to the newest day, with the
    // account's trade_symbols instead of a day's tickers.
    QCOMPARE(viewers.first()->handOvers.last(),
             (QVariantList{name, past, today, QStringLiteral("4:1,1169:1"), 1001,
                           QStringLiteral("ZP-1001"), false, true}));
    // A past day in the same viewer, as history.
    win->chart(2);
    QCOMPARE(viewers.size(), 1);
    // From and to are both the past day, the instruments are those of that day, and isHist is true
    // because the day is before the trading date.
    QCOMPARE(viewers.first()->handOvers.last(),
             (QVariantList{name, past, past, QStringLiteral("1169:1"), 1001,
                           QStringLiteral("ZP-1001"), true, true}));
    // Row 1 is the current trading day, so isHist goes back to false.
    win->chart(1);
    QCOMPARE(viewers.first()->handOvers.last().at(6).toBool(), false);
    // Rows outside the table are ignored.
    win->chart(3);
    win->chart(-1);
    // The table has rows 0 to 2. The calls with 3 and -1 hand over nothing, so the count stays at
    // three.
    QCOMPARE(viewers.first()->handOvers.size(), 3);

    // Another name is not this viewer; its own name makes the next chart open a new one,
    // and the forgotten viewer hears no more of this report.
    win->slot_ClearTradingViewer(QStringLiteral("TradingViewer_999"));
    QCOMPARE(win->viewerName, name);
    viewers.first()->forget();
    // The forgotten name is what makes the next chart() open a new viewer.
    QVERIFY(win->viewerName.isEmpty());
    win->chart(1);
    QCOMPARE(viewers.size(), 2);
    // The first viewer still exists but gets no fourth hand-over.
    QCOMPARE(viewers.first()->handOvers.size(), 3);
    QCOMPARE(viewers.last()->handOvers.size(), 1);
    QCOMPARE(win->viewerName, viewers.last()->objName);

    // Closing the report closes its viewer.
    QPointer<TestTradingViewer> second = viewers.last();
    QVERIFY(!win->viewerName.isEmpty());
    // Calls the document's function for its destruction directly, so the report says goodbye to
    // its viewer while both objects can still be checked.
    QMetaObject::invokeMethod(win->qmlWin, "callQmlDestroyed");
    QVERIFY(second);
    QCOMPARE(second->closeRequests, 1);
    // The forgotten viewer belongs to the report no longer and must not be closed with it.
    QCOMPARE(viewers.first()->closeRequests, 0);
}

// ---- Orders ----

void tst_ZemReport::orders_data()
{
    QTest::addColumn<QString>("act");
    QTest::addColumn<QString>("promo");
    QTest::addColumn<int>("pack");
    QTest::addColumn<QString>("json");
    // For ADD "aid" is the package and the start date goes along. The control characters leave the
    // promo code, but the blanks around it and the accented letter stay: placeOrder does not trim.
    QTest::newRow("new account: package and date")
            << "ADD" << QStringLiteral("  A") + QChar(1) + QStringLiteral("B") + QChar(2)
                                + QStringLiteral("é ")
            << 2 << R"({"act":"ADD","aid":2,"pcode":"  ABé ","sdate":"20/12/2026"})";
    // For RESET "aid" is the shown account. The package 7 and the date, which the test passes in
    // every row, have to be dropped.
    QTest::newRow("restart: the shown account, no date")
            << "RESET" << "" << 7 << R"({"act":"RESET","aid":1001,"pcode":""})";
    QTest::newRow("extension with a promo code")
            << "EXT" << "P-1" << 0 << R"({"act":"EXT","aid":1001,"pcode":"P-1"})";
}

void tst_ZemReport::orders()
{
    QFETCH(QString, act);
    QFETCH(QString, promo);
    QFETCH(int, pack);
    QFETCH(QString, json);
    QVERIFY(start(false));
    QVERIFY(open());
    QCOMPARE(win->currentAccId, peerzem::kPracticeId);
    win->placeOrder(act, promo, pack, QDate(2026, 12, 20));
    QTRY_COMPARE(receivedOfType(TnMessage::ocaPlaceZemOrder).size(), 1);
    // QJsonObject writes its keys in sorted order, so the compact text can be compared as a whole.
    // That also shows any extra key.
    QCOMPARE(QString::fromUtf8(QJsonDocument(sentJson(TnMessage::ocaPlaceZemOrder))
                                       .toJson(QJsonDocument::Compact)),
             json);
    QTRY_VERIFY(lastDialog("InfoDialog"));
    QCOMPARE(lastDialog("InfoDialog")->property("msgText").toString(),
             QStringLiteral("The payment instructions have been sent to your email "
                            "demo@tarnex.invalid"));
    QCOMPARE(lastDialog("InfoDialog")->property("captionText").toString(), QStringLiteral("INFO"));
    // The answered order has left the list of open ones.
    QVERIFY(win->orderReqs.isEmpty());
}

void tst_ZemReport::refusalShowsFail()
{
    QVERIFY(start(false, QStringLiteral("Promo code expired")));
    QVERIFY(open());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused, result -1 Promo code expired"));
    win->placeOrder(QStringLiteral("ADD"), QStringLiteral("OLD"), 1, QDate(2026, 12, 20));
    QTRY_VERIFY(lastDialog("InfoDialog"));
    // "Fail" is followed by the peer's own text, and the caption turns from INFO to WARNING.
    QCOMPARE(lastDialog("InfoDialog")->property("msgText").toString(),
             QStringLiteral("Fail Promo code expired"));
    QCOMPARE(lastDialog("InfoDialog")->property("captionText").toString(), QStringLiteral("WARNING"));
    // A refused address stays unknown: the dialog asks again.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused, result -1"));
    win->setUserAddr(QStringLiteral("Toronto"), QStringLiteral("Ontario"), QStringLiteral("1 Main"),
                     QStringLiteral("M5V"));
    // An empty list says the refusal has arrived. Only after that does the check below mean
    // something, as the address is unknown before the answer anyway.
    QTRY_VERIFY(win->orderReqs.isEmpty());
    QVERIFY(!win->isSetAddr());
}

void tst_ZemReport::address()
{
    QVERIFY(start(false));
    QVERIFY(open());
    QVERIFY(!win->isSetAddr());
    QCOMPARE(win->country(), QStringLiteral("CA"));
    QSignalSpy changed(win, &ZemReport::isSetAddrChanged);
    // As with the promo code, control characters go and blanks stay: " 1 Main St " is sent as
    // given. The trimming is done by the dialog, as newAccountDialog shows.
    win->setUserAddr(QStringLiteral("Tor") + QChar(1) + QStringLiteral("onto"),
                     QStringLiteral("Ontario"), QStringLiteral(" 1 Main St "),
                     QStringLiteral("M5V") + QChar(2));
    QTRY_COMPARE(receivedOfType(TnMessage::ocaSetUserAddr).size(), 1);
    QCOMPARE(sentJson(TnMessage::ocaSetUserAddr),
             (QJsonObject{{"city", "Toronto"}, {"country_state", "Ontario"},
                          {"address", " 1 Main St "}, {"postal_code", "M5V"}}));
    // On file once the backend answered.
    QTRY_VERIFY(win->isSetAddr());
    // The signal comes once, with the accepted answer. The document needs it to hide the address
    // fields.
    QCOMPARE(changed.size(), 1);
    // An accepted address brings no message, unlike an accepted order.
    QVERIFY(!lastDialog("InfoDialog"));
}

void tst_ZemReport::newAccountDialog()
{
    QVERIFY(start(false));
    QVERIFY(open());
    // This dialog is found by its title among all child windows. The button only starts the
    // opening, so the search is repeated for up to five seconds; null means it did not appear.
    const auto openDialog = [this]() -> QQuickWindow * {
        QMetaObject::invokeMethod(win->findCtrl(QStringLiteral("btnNewPractice")), "clicked");
        QQuickWindow *found = nullptr;
        const bool shown = QTest::qWaitFor([this, &found] {
            for (QQuickWindow *w : win->qmlWin->findChildren<QQuickWindow *>())
                if (w->title() == QLatin1String("Start New Account") && w->isVisible())
                    found = w;
            return found != nullptr;
        }, 5000);
        return shown ? found : nullptr;
    };
    const auto item = [](QQuickWindow *dlg, const char *name) {
        return dlg->findChild<QObject *>(QLatin1String(name));
    };
    // A hidden dialog destroys itself.
    QPointer<QQuickWindow> dlg = openDialog();
    QVERIFY(dlg);
    // The peer's user lives in Canada and has no address on file.
    QVERIFY(item(dlg, "rectAddr")->property("visible").toBool());
    // The state list and its "Select Province" text depend on the user's country, here CA.
    QVERIFY(item(dlg, "cbState")->property("visible").toBool());
    QCOMPARE(item(dlg, "cbState")->property("placeholderText").toString(),
             QStringLiteral("Select Province"));
    // Index 2 is the third package, which the order below sends as id 3. The index itself must not
    // go out.
    QMetaObject::invokeMethod(item(dlg, "cbPackage"), "setIndex", Q_ARG(QVariant, 2));
    QCOMPARE(item(dlg, "cbPackage")->property("currentText").toString(),
             QStringLiteral("Standard $150K"));
    // Index 10 of the provinces is Quebec; the message carries the name, not the index.
    QMetaObject::invokeMethod(item(dlg, "cbState"), "setIndex", Q_ARG(QVariant, 10));
    // The city and the promo code have blanks around them, and both arrive trimmed in the messages
    // below.
    item(dlg, "txtCity")->setProperty("text", QStringLiteral(" Montréal "));
    item(dlg, "txtAddr")->setProperty("text", QStringLiteral("1 Rue Sainte-Catherine"));
    item(dlg, "txtZip")->setProperty("text", QStringLiteral("H3B 1A7"));
    item(dlg, "txtPromo")->setProperty("text", QStringLiteral(" WELCOME "));
    item(dlg, "swTerms")->setProperty("checked", true);
    QMetaObject::invokeMethod(item(dlg, "bOrder"), "clicked");
    // The address goes out first, then the order; the dialog closes.
    QTRY_COMPARE(receivedOfType(TnMessage::ocaPlaceZemOrder).size(), 1);
    QCOMPARE(receivedOfType(TnMessage::ocaSetUserAddr).size(), 1);
    // -1 stands for "not seen", so the check below first makes sure that the address was sent at
    // all and then compares the positions.
    int addrAt = -1, orderAt = -1;
    for (int i = 0; i < peer->lastLink()->messageCount(); ++i) {
        const int type = peer->lastLink()->message(i).type();
        if (type == TnMessage::ocaSetUserAddr)
            addrAt = i;
        if (type == TnMessage::ocaPlaceZemOrder)
            orderAt = i;
    }
    QVERIFY(addrAt >= 0 && addrAt < orderAt);
    QCOMPARE(sentJson(TnMessage::ocaSetUserAddr),
             (QJsonObject{{"city", "Montréal"}, {"country_state", "Quebec"},
                          {"address", "1 Rue Sainte-Catherine"}, {"postal_code", "H3B 1A7"}}));
    // No date was chosen, so the order carries the hub's present UTC date in the form dd/MM/yyyy.
    QCOMPARE(sentJson(TnMessage::ocaPlaceZemOrder),
             (QJsonObject{{"act", "ADD"}, {"aid", 3}, {"pcode", "WELCOME"},
                          {"sdate", hub->utcDate().toString(QStringLiteral("dd/MM/yyyy"))}}));
    // The dialog may be hidden or already deleted by now. The QPointer turns null in the second
    // case, so both count as closed.
    QTRY_VERIFY(!dlg || !dlg->isVisible());
    QTRY_VERIFY(lastDialog("InfoDialog"));
    // The address is on file only after the peer's answer, which is what the second opening
    // depends on.
    QTRY_VERIFY(win->isSetAddr());
    // The next order in this run asks no address.
    QQuickWindow *again = openDialog();
    QVERIFY(again);
    QVERIFY(!item(again, "rectAddr")->property("visible").toBool());
}

void tst_ZemReport::reQualifying()
{
    QVERIFY(start(false));
    QVERIFY(open());
    // Open profit on the account: a warning, nothing sent.
    TradePosItem pos;
    pos.accId = peerzem::kPracticeId;
    pos.symId = 4;
    pos.size = 1;
    pos.openPL = 250;
    // No recalculation is started here, so reQualifying has to look at the positions at the moment
    // it is called.
    hub->trading->positions.append(pos);
    win->reQualifying();
    // Checked without waiting: the warning comes from the window itself and not from an answer of
    // the peer.
    QVERIFY(lastDialog("InfoDialog"));
    QCOMPARE(lastDialog("InfoDialog")->property("msgText").toString(),
             QStringLiteral("Please close opened positions."));
    QCOMPARE(lastDialog("InfoDialog")->property("captionText").toString(), QStringLiteral("WARNING"));
    QVERIFY(win->orderReqs.isEmpty());
    // Flat: the account id alone.
    hub->trading->positions[0].openPL = 0;
    win->reQualifying();
    QTRY_COMPARE(receivedOfType(TnMessage::ocaPropReQualifying).size(), 1);
    const TnMessage *sent = receivedOfType(TnMessage::ocaPropReQualifying).first();
    int accId = 0;
    QVERIFY(sent->getInt(TnMessage::orfAccId, accId));
    QCOMPARE(accId, peerzem::kPracticeId);
    QString text;
    // The message has no text part at all; unlike orders, this request carries no JSON.
    QVERIFY(!sent->getString(TnMessage::ocfText, text));
    QTRY_VERIFY(win->orderReqs.isEmpty());
    // Without a trading account record nothing happens.
    win->accountArray = QJsonArray{accountOf({"id=4242", "is_active=1"})};
    // The report knows account 4242 but the hub has no trading account for it, so its open profit
    // cannot be looked up and no request goes out.
    win->onSelectAccount(4242);
    win->reQualifying();
    QVERIFY(win->orderReqs.isEmpty());
}

void tst_ZemReport::delayedOrders()
{
    QVERIFY(start(false));
    QVERIFY(open());
    // open() sets up testers for three other models; this list is used only here and gets its own
    // for the length of this test.
    QAbstractItemModelTester tester(&win->delayOrders,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList actions;
    for (const SetupItem &item : win->setupMenu.items)
        actions << item.action;
    // The entry has to be found first, since a missing one gives -1 and would pass the comparison
    // of the order below.
    QVERIFY(actions.indexOf(QStringLiteral("delayed_orders")) >= 0);
    QVERIFY(actions.indexOf(QStringLiteral("delayed_orders"))
            < actions.indexOf(QStringLiteral("col_visible")));
    win->setupMenuProc(QStringLiteral("delayed_orders"), QString());
    QTRY_COMPARE(win->delayOrders.rowCount(), 3);
    QCOMPARE(receivedOfType(TnMessage::ocaGetPropDelayOrder).size(), 1);
    const QModelIndex first = win->delayOrders.index(0, 0);
    QCOMPARE(first.data(ZemReportModelTypes::IdDoRole).toLongLong(), qint64(5001));
    QCOMPARE(first.data(ZemReportModelTypes::NameDoRole).toString(), QStringLiteral("Standard $50K"));
    const QDate today = QDateTime::currentDateTimeUtc().date();
    QCOMPARE(first.data(ZemReportModelTypes::BeginDateRole).toDate(), today.addDays(5));
    QCOMPARE(first.data(ZemReportModelTypes::BeginDateStrRole).toString(),
             shortDate(today.addDays(5)));
    QCOMPARE(first.data(ZemReportModelTypes::OrderDateRole).toDate(), today.addDays(-2));

    // The dialog: choosing a row limits the date to tomorrow ... order date + 30.
    QQuickWindow *dlg = nullptr;
    // The assignment sits inside the condition, so the search runs again on each try and dlg holds
    // the window as soon as it is visible.
    QTRY_VERIFY((dlg = [this] {
        for (QQuickWindow *w : win->qmlWin->findChildren<QQuickWindow *>())
            if (w->title() == QLatin1String("Delayed Orders") && w->isVisible())
                return w;
        return static_cast<QQuickWindow *>(nullptr);
    }()));
    QObject *list = nullptr;
    QObject *date = nullptr;
    for (QObject *o : dlg->findChildren<QObject *>()) {
        if (o->objectName() == QLatin1String("list"))
            list = o;
        if (o->objectName() == QLatin1String("deDate"))
            date = o;
    }
    QVERIFY(list && date);
    // The date controls give a point in time. It is turned to UTC before the day is taken, or the
    // result would depend on the machine's zone.
    const auto dayOfCtrl = [date](const char *prop) {
        return date->property(prop).toDateTime().toUTC().date();
    };
    QCOMPARE(dayOfCtrl("minDate"), hub->utcDate().addDays(1));
    QTRY_COMPARE(list->property("count").toInt(), 3);
    list->setProperty("currentIndex", 1);
    // Row 1 begins in twelve days and was ordered yesterday, so its last allowed day is today - 1
    // + 30, that is 29 days from now.
    QCOMPARE(dayOfCtrl("selectedDate"), today.addDays(12));
    QCOMPARE(dayOfCtrl("maxDate"), today.addDays(-1 + 30));
    QCOMPARE(dayOfCtrl("minDate"), hub->utcDate().addDays(1));

    // Start Now asks first; No sends nothing.
    list->setProperty("currentIndex", 0);
    QMetaObject::invokeMethod(dlg, "startNow");
    QQuickWindow *question = nullptr;
    QTRY_VERIFY((question = dlg->findChild<QQuickWindow *>(QStringLiteral("QuestionDialog"))));
    QCOMPARE(question->property("msgText").toString(),
             QStringLiteral("Are you sure you want to start Standard $50K now?"));
    // Gives the answer to the question directly by its name "StartNow", with false for No. The row
    // and the selection both stay.
    QMetaObject::invokeMethod(dlg, "questionDialogResult", Q_ARG(QString, QStringLiteral("StartNow")),
                              Q_ARG(bool, false));
    QCOMPARE(win->delayOrders.rowCount(), 3);
    QCOMPARE(list->property("currentIndex").toInt(), 0);
    // Yes: gone at once, no date sent, the selection cleared, the list again a second later.
    QMetaObject::invokeMethod(dlg, "questionDialogResult", Q_ARG(QString, QStringLiteral("StartNow")),
                              Q_ARG(bool, true));
    // The row goes before any answer arrives. Checking without a wait proves that.
    QCOMPARE(win->delayOrders.rowCount(), 2);
    QCOMPARE(win->delayOrders.items.first().id, qint64(5002));
    // The selection is cleared, because index 0 would now point at the next order, and another
    // press would start the wrong one.
    QCOMPARE(list->property("currentIndex").toInt(), -1);
    QVERIFY(win->delayReload.isActive());
    QCOMPARE(win->delayReload.interval(), 1000);
    QTRY_COMPARE(receivedOfType(TnMessage::ocaPropDelayOrderSetDate).size(), 1);
    // A missing "sdate" is what means "start now"; the order id alone is sent.
    QCOMPARE(sentJson(TnMessage::ocaPropDelayOrderSetDate), (QJsonObject{{"oid", 5001}}));
    QCOMPARE(receivedOfType(TnMessage::ocaGetPropDelayOrder).size(), 1);
    // The timer is stopped and its timeout raised by hand. The test does not wait the second, and
    // the real timeout cannot add another request to the count.
    win->delayReload.stop();
    QMetaObject::invokeMethod(&win->delayReload, "timeout");
    QTRY_COMPARE(receivedOfType(TnMessage::ocaGetPropDelayOrder).size(), 2);
    QTRY_VERIFY(win->delayReqId == 0);
    // The list fetched from the peer also has two orders, so it agrees with the removal made in
    // advance.
    QCOMPARE(win->delayOrders.rowCount(), 2);

    // Set Date without a change sends the row's present begin date.
    list->setProperty("currentIndex", 1);
    QMetaObject::invokeMethod(dlg->findChild<QObject *>(QStringLiteral("btnSetDate")), "clicked");
    QTRY_COMPARE(receivedOfType(TnMessage::ocaPropDelayOrderSetDate).size(), 2);
    // Row 1 is now order 5003, and the date sent is the begin date it already has, 20 days from
    // now.
    QCOMPARE(sentJson(TnMessage::ocaPropDelayOrderSetDate),
             (QJsonObject{{"oid", 5003},
                          {"sdate", today.addDays(20).toString(QStringLiteral("dd/MM/yyyy"))}}));
    // Another date: the row moves at once.
    const QDate moved = today.addDays(15);
    // Called on the window and not through the dialog, with a date that differs from the present
    // one.
    win->delayOrderSetDate(5003, moved);
    QCOMPARE(win->delayOrders.items.at(1).beginDate, moved);
    QCOMPARE(win->delayOrders.items.at(1).beginDateStr, shortDate(moved));
    QTRY_COMPARE(receivedOfType(TnMessage::ocaPropDelayOrderSetDate).size(), 3);
    QCOMPARE(sentJson(TnMessage::ocaPropDelayOrderSetDate),
             (QJsonObject{{"oid", 5003}, {"sdate", moved.toString(QStringLiteral("dd/MM/yyyy"))}}));
    // An unknown id still goes out; the list waits for the reload.
    const QSignalSpy resets(&win->delayOrders, &QAbstractItemModel::modelReset);
    // Called without a date, this is "start now" for an order that is not in the list. There is no
    // row to remove, so the model must not be reset.
    win->delayOrderSetDate(4711);
    QCOMPARE(resets.size(), 0);
    QTRY_COMPARE(receivedOfType(TnMessage::ocaPropDelayOrderSetDate).size(), 4);
    // An unreadable list keeps the rows.
    win->delayReload.stop();
    // Asks for the list anew to get a valid id. The timer was stopped just before, so no reload of
    // its own can replace that id.
    win->loadDelayOrders();
    QTest::ignoreMessage(QtWarningMsg, "Unreadable delayed order list, the list stays");
    win->slot_UserDataRep(win->delayReqId, QStringLiteral("nope"), TnMessage::ocaCustomReplay, 1);
    QCOMPARE(win->delayOrders.rowCount(), 2);
}

// Closed while the package list is unanswered: the hub keeps no request of the gone window
// to send again after the next logon.
void tst_ZemReport::closedViewLeavesNoPackageRequest()
{
    QVERIFY(start(false));
    int asked = 0;
    // Counts the request and leaves it unanswered, so it stays open in the hub. It is set before
    // the window opens, as the window asks for the packages while opening.
    peer->setResponder(TnMessage::ocaGetPropPracticeList, [&asked](PeerLink *, const TnMessage &) {
        ++asked;
        return true;
    });
    hub->runComponent(QStringLiteral("ZemReport"));
    // open() is not used, because its testers would hold on to models of a window that this test
    // destroys. The QPointer tells when the window is gone.
    QPointer<ZemReport> view(qobject_cast<ZemReport *>(hub->winCtrlByObjName(QStringLiteral("ZemReport_2"))));
    QVERIFY(view);
    QTRY_VERIFY_WITH_TIMEOUT(view->qmlWin && asked == 1, 10000);
    const int reqId = view->packageReqId;
    QVERIFY(reqId != 0);
    // Makes sure that the request really is on the hub's list. Without this the final none_of
    // would also pass when it had never been there.
    QVERIFY(std::any_of(hub->pendingRequests.cbegin(), hub->pendingRequests.cend(),
                        [reqId](const PendingRequest &r) { return r.reqId == reqId; }));
    view->qmlWin->close();
    // Closing deletes the window later through the event loop, so the pointer is watched until it
    // turns null.
    QTRY_VERIFY_WITH_TIMEOUT(view.isNull(), 10000);
    QVERIFY(std::none_of(hub->pendingRequests.cbegin(), hub->pendingRequests.cend(),
                         [reqId](const PendingRequest &r) { return r.reqId == reqId; }));
}

// Provides main with the application object and runs the slots above. The moc file is included
// after it because the classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(tst_ZemReport)
#include "tst_zemreport.moc"
