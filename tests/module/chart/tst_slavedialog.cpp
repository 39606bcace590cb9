// The slave accounts dialog of a master's chart, opened from the chart's setup menu in the
// program's own chart view, against the backend peer that keeps the copy pairs (408, 407)
// and sends them again (405).
#include "backendaccounts.h"
#include "backendchart.h"
#include "marketmodel.h"
#include "module/chart/chart.h"
#include "market/symbolinfoitem.h"
#include "testtrading.h"
#include "hub/tndata.h"
#include "tnmessage.h"
#include "trading/tntrading.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// These ids also stand as plain digits in the expected requests and row texts below ("idm":1002,
// "ids":1005, SLAVE1005), so changing one here means changing those strings too.
constexpr int Master = 1002;
constexpr int Slave = 1005;
// Made a second slave of the user in the hub's list.
constexpr int SecondSlave = 1003;
// A copy pair is kept per future, not per contract: the chart is set to contract 1001, yet the
// requests it sends carry "idi":100.
constexpr int Future = 100;    // ES
constexpr int Contract = 1001; // its front contract
constexpr int OtherFuture = 101; // NQ

// Searches depth first and returns the first match, which may be the item itself, or null. It
// walks the visual tree because list rows are made by the view and need not be QObject children of
// what they appear in. Item must not be null.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// A left click in the middle of the item, as the user gives it.
void click(QQuickItem *item)
{
    // On failure QVERIFY leaves only this helper. The failure is recorded, but the calling test
    // runs on to its next line.
    QVERIFY(item);
    // The click is given to the window, so the middle of the item is first converted from its own
    // coordinates to the scene's.
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
}

} // namespace

// Each test runs against a fresh backend and hub set up by init. It gets a chart from masterChart,
// opens the dialog with openDialog, works its controls by object name, and then compares both
// ends: what the dialog shows (rowTexts, messages) and what the peer received (copyRequests).
// Results that pass through the event loop or the connection are compared with QTRY_, while those
// that must hold as soon as the click returns use a plain QCOMPARE.
class tst_SlaveDialog : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnTheChartsList();
    void addEdit_data();
    void addEdit();
    void rowClickAndDeleteOfTheChosenAccount();
    void sizeColumnInTheLocale_data();
    void sizeColumnInTheLocale();
    void stateTexts_data();
    void stateTexts();
    void otherSymbolOtherList();

private:
    Chart *masterChart(int instrument = Future, int contract = Contract);
    QQuickWindow *openDialog(Chart *chart);
    QQuickItem *item(QQuickWindow *dlg, const QString &name) const
    {
        return findItem(dlg->contentItem(), name);
    }
    QStringList rowTexts(QQuickWindow *dlg) const;
    QStringList messages(QQuickWindow *dlg) const;
    // Field 500 of every copy request (408, 407) the peer got, in order.
    QStringList copyRequests() const;

    // One tester for each chart made, so otherSymbolOtherList holds two. Each checks its chart's
    // slaveList for as long as it stays in this list.
    QList<std::shared_ptr<QAbstractItemModelTester>> testers;
};

void tst_SlaveDialog::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_slavedialog"));
}

void tst_SlaveDialog::init()
{
    // The order matters: the backend start provides the peer that the accounts and the chart data
    // are installed on, and the log on needs the running hub, so it comes last.
    resetStore();
    QVERIFY(startBackend());
    installAccounts(*peer, true);
    installChart(*peer);
    QVERIFY(startStream());
    installEmptyToday();
    QVERIFY(startHub(true));
    QVERIFY(logOn(Master));
}

void tst_SlaveDialog::cleanup()
{
    // The default locale belongs to the whole process. It is put back here and not in the test
    // that changes it, because a failed check returns from that test early and the German locale
    // would leak into the next one.
    QLocale::setDefault(QLocale::c());
    // Dropped before the shutdown, so that no tester is still checking a chart's model while
    // things are taken down.
    testers.clear();
    stopAll();
}

// Returns a chart ready for the dialog, or null when any wait runs out or the contract was not
// taken, so callers must check the result. The tests rely on what it waits for: the slave account
// and at least one copy pair are already in the hub, so the first list is not empty merely because
// it has not arrived.
Chart *tst_SlaveDialog::masterChart(int instrument, int contract)
{
    if (!details(instrument)
        || !QTest::qWaitFor([this] {
               return hub->getAccount(Slave) && !hub->trading->copyPairs.isEmpty();
           }, 10000))
        return nullptr;
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *win = qobject_cast<Chart *>(page);
    // The chart's window must exist before setTrading can be invoked on it, and its first requests
    // must be finished before the selections below are made.
    if (!win || !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000)
        || !QTest::qWaitFor([win] { return win->pendingRequests.isEmpty(); }, 5000))
        return nullptr;
    // In QtTest mode a broken model signal, such as a row insert announced wrongly, fails the
    // running test instead of only being logged.
    testers.append(std::make_shared<QAbstractItemModelTester>(
            &win->slaveList, QAbstractItemModelTester::FailureReportingMode::QtTest));
    QMetaObject::invokeMethod(win->qmlWin, "setTrading", Q_ARG(QVariant, true));
    // Account first, then the future, then one of its contracts. The dialog's list depends on
    // these choices: master 1002 with future 100 gives the pair of slave 1005.
    win->onSelectAccount(Master);
    win->onSelectSymbol(instrument, 0);
    win->onSelectContract(contract);
    // Checked without waiting, so the contract has to be in place when onSelectContract returns.
    return win->doc.idSymbol == contract ? win : nullptr;
}

// The dialog is looked up below this chart's own window, so with two charts open each call finds
// its own. Returns null if the menu entry did not create it at once. Running out of time while
// waiting for exposure is not treated as a failure here.
QQuickWindow *tst_SlaveDialog::openDialog(Chart *chart)
{
    // The setup menu's entry, as the user picks it.
    chart->setupMenuProc(QStringLiteral("slave_accounts"), QString());
    auto *dlg = chart->qmlWin->findChild<QQuickWindow *>(QStringLiteral("SlaveAccountsDialog"));
    if (dlg)
        (void)QTest::qWaitForWindowExposed(dlg);
    return dlg;
}

// Gives each row as account, state and size, for example "SLAVE1005|On|1x", so one comparison
// covers content, order and number of rows.
QStringList tst_SlaveDialog::rowTexts(QQuickWindow *dlg) const
{
    QStringList rows;
    auto *list = item(dlg, QStringLiteral("list"));
    const int n = list ? list->property("count").toInt() : 0;
    for (int r = 0; r < n; ++r) {
        // The view can count a row before it has created the item for it. The placeholder keeps
        // the number of entries right and makes the comparison fail, so a QTRY_COMPARE tries again
        // until the item is there.
        QQuickItem *row = item(dlg, QStringLiteral("slaveRow%1").arg(r));
        if (!row) {
            rows << QStringLiteral("<no row>");
            continue;
        }
        rows << findItem(row, QStringLiteral("txtAccount"))->property("text").toString() + QLatin1Char('|')
                        + findItem(row, QStringLiteral("txtState"))->property("text").toString()
                        + QLatin1Char('|')
                        + findItem(row, QStringLiteral("txtSize"))->property("text").toString();
    }
    return rows;
}

// Message boxes are recognised among the dialog's direct children by having a closeBtnText
// property, since property() gives an invalid value for a name the object lacks. Caption and text
// are joined as in "WARNING: Size Multiplier must be greater than 0".
QStringList tst_SlaveDialog::messages(QQuickWindow *dlg) const
{
    QStringList shown;
    for (QObject *child : dlg->children()) {
        if (child->property("closeBtnText").isValid())
            shown << child->property("captionText").toString() + QLatin1String(": ")
                             + child->property("msgText").toString();
    }
    return shown;
}

// Reads the peer's latest link only, and gives an empty list while there is none. Each entry is
// the message type, a space and the raw text, as in 407 {"idi":100,"idm":1002,"ids":1005}. The
// JSON is compared as text, so the order of its keys counts.
QStringList tst_SlaveDialog::copyRequests() const
{
    QStringList out;
    PeerLink *link = peer->lastLink();
    for (int i = 0; link && i < link->messageCount(); ++i) {
        const TnMessage &m = link->message(i);
        if (m.type() != TnMessage::ocaSetSlaveAcc && m.type() != TnMessage::ocaDelSlaveAcc)
            continue;
        QString text;
        m.getString(TnMessage::ocfText, text);
        out << QString::number(m.type()) + QLatin1Char(' ') + text;
    }
    return out;
}

void tst_SlaveDialog::opensOnTheChartsList()
{
    Chart *chart = masterChart();
    QVERIFY(chart);
    QQuickWindow *dlg = openDialog(chart);
    QVERIFY(dlg);
    QCOMPARE(dlg->title(), QStringLiteral("Slave Accounts"));
    QCOMPARE(dlg->property("captionText").toString(), QStringLiteral("slave accounts"));
    const double scale = dlg->property("scale_factor").toDouble();
    // The product is cut, not rounded: a scale of 1.33 would give 505 for the width, from 505.4.
    QCOMPARE(dlg->width(), int(380 * scale));
    QCOMPARE(dlg->height(), int(500 * scale));
    QVERIFY(chart->qmlWin->property("isDialogRun").toBool());
    // This pair comes from the peer's list, as nothing has been applied yet.
    QTRY_COMPARE(rowTexts(dlg), QStringList{QStringLiteral("SLAVE1005|On|1x")});
    // No row is current when the dialog opens, and the Delete button shows only while one is.
    QCOMPARE(item(dlg, QStringLiteral("list"))->property("currentIndex").toInt(), -1);
    QVERIFY(!item(dlg, QStringLiteral("btnDelete"))->isVisible());
    // The account choice: the user's slave accounts, none chosen.
    QQuickItem *account = item(dlg, QStringLiteral("cbAccount"));
    QCOMPARE(account->property("currentIndex").toInt(), -1);
    QCOMPARE(hub->trading->slaveAccountsModel()->rowCount(), 1);
    QCOMPARE(item(dlg, QStringLiteral("beState"))->property("isEnabled").toBool(), true);
    QCOMPARE(item(dlg, QStringLiteral("fieldSize"))->property("text").toString(),
             QStringLiteral("1"));
    // Esc closes it.
    QTest::keyClick(dlg, Qt::Key_Escape);
    // Waits for the dialog object to be gone, not merely hidden, as findChild would still find a
    // hidden one.
    QTRY_VERIFY(!chart->qmlWin->findChild<QQuickWindow *>(QStringLiteral("SlaveAccountsDialog")));
    QVERIFY(!chart->qmlWin->property("isDialogRun").toBool());
}

// An empty message means no box is shown and an empty sent means no request. The selected column
// is the current row after Apply: -1 if the input was refused, 0 for the row of slave 1005.
void tst_SlaveDialog::addEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("selected");

    const QString refused = QStringLiteral("WARNING: Size Multiplier must be greater than 0");
    QTest::newRow("zero") << "0" << true << refused << "" << -1;
    QTest::newRow("zero with decimals") << "0.0" << true << refused << "" << -1;
    QTest::newRow("two zeros") << "00" << true << refused << "" << -1;
    // Unlike a typed zero, an input without any digit brings no warning. Nothing is sent, but the
    // account's existing row still becomes current.
    QTest::newRow("empty field: silently nothing") << "" << true << "" << "" << 0;
    QTest::newRow("a point alone") << "." << true << "" << "" << 0;
    QTest::newRow("a half") << "0.5" << true << ""
                            << R"(408 {"idi":100,"idm":1002,"ids":1005,"lots":"0.5","state":1})" << 0;
    QTest::newRow("switched off") << "1" << false << ""
                                  << R"(408 {"idi":100,"idm":1002,"ids":1005,"lots":"1","state":0})" << 0;
    // The pair is already on with size 1, so applying the same values changes nothing.
    QTest::newRow("unchanged pair: nothing sent, row selected") << "1" << true << "" << "" << 0;
}

void tst_SlaveDialog::addEdit()
{
    QFETCH(QString, text);
    QFETCH(bool, on);
    QFETCH(QString, message);
    QFETCH(QString, sent);
    QFETCH(int, selected);

    Chart *chart = masterChart();
    QVERIFY(chart);
    QQuickWindow *dlg = openDialog(chart);
    QVERIFY(dlg);
    QQuickItem *account = item(dlg, QStringLiteral("cbAccount"));
    // Sets the choice by id through the box's own QML function, without opening its popup.
    QMetaObject::invokeMethod(account, "setVal", Q_ARG(QVariant, Slave));
    QCOMPARE(account->property("currentId").toInt(), Slave);
    // The switch starts on, so a single click turns it off.
    if (!on)
        click(item(dlg, QStringLiteral("beState")));
    QCOMPARE(item(dlg, QStringLiteral("beState"))->property("isEnabled").toBool(), on);
    item(dlg, QStringLiteral("fieldSize"))->setProperty("text", text);
    // Created right before the click, so it counts only the changes that Apply itself announces.
    QSignalSpy changed(hub->trading, &TnTrading::sig_MasterSlave);
    click(item(dlg, QStringLiteral("btnApply")));

    // No waiting from here on: the message, the signal and the selection must all be there when
    // the click returns, before any answer from the peer.
    QCOMPARE(messages(dlg), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(changed.count(), sent.isEmpty() ? 0 : 1);
    QCOMPARE(item(dlg, QStringLiteral("list"))->property("currentIndex").toInt(), selected);
    QCOMPARE(item(dlg, QStringLiteral("btnDelete"))->isVisible(), selected >= 0);
    // The input stays as typed.
    QCOMPARE(item(dlg, QStringLiteral("fieldSize"))->property("text").toString(), text);
    // A marker after it: the peer gets what was sent, then the marker, nothing else.
    chart->delSlaveAcc(Slave);
    const QString marker = QStringLiteral(R"(407 {"idi":100,"idm":1002,"ids":1005})");
    // That nothing was sent cannot be shown by waiting. Requests arrive in order, so once the
    // marker is there, anything Apply sent must stand before it: "0.5" gives the 408 and then the
    // 407, "0" gives the 407 alone.
    const QStringList expected = sent.isEmpty() ? QStringList{marker} : QStringList{sent, marker};
    QTRY_COMPARE(copyRequests(), expected);
}

void tst_SlaveDialog::rowClickAndDeleteOfTheChosenAccount()
{
    // The account must have reached the hub before its rights can be changed, and the change is
    // made before the chart and dialog exist. The model then counts two slave accounts instead of
    // one.
    QTRY_VERIFY(hub->getAccount(SecondSlave));
    hub->getAccount(SecondSlave)->depRights = -1;
    Chart *chart = masterChart();
    QVERIFY(chart);
    QQuickWindow *dlg = openDialog(chart);
    QVERIFY(dlg);
    QCOMPARE(hub->trading->slaveAccountsModel()->rowCount(), 2);
    QQuickItem *account = item(dlg, QStringLiteral("cbAccount"));
    QQuickItem *size = item(dlg, QStringLiteral("fieldSize"));
    QQuickItem *list = item(dlg, QStringLiteral("list"));

    // A second slave, off, twice the size: listed and selected at once.
    QMetaObject::invokeMethod(account, "setVal", Q_ARG(QVariant, SecondSlave));
    click(item(dlg, QStringLiteral("beState")));
    size->setProperty("text", QStringLiteral("2"));
    click(item(dlg, QStringLiteral("btnApply")));
    QTRY_COMPARE(rowTexts(dlg),
             (QStringList{QStringLiteral("SLAVE1005|On|1x"), QStringLiteral("LIVE1003|Off|2x")}));
    QCOMPARE(list->property("currentIndex").toInt(), 1);

    // A click on the first row loads it into the editor; a second click on it does not.
    QTRY_VERIFY(item(dlg, QStringLiteral("slaveRow0")));
    click(item(dlg, QStringLiteral("slaveRow0")));
    QCOMPARE(list->property("currentIndex").toInt(), 0);
    QCOMPARE(account->property("currentId").toInt(), Slave);
    QCOMPARE(item(dlg, QStringLiteral("beState"))->property("isEnabled").toBool(), true);
    QCOMPARE(size->property("text").toString(), QStringLiteral("1"));
    // A value that differs from the pair's shows whether the next click reloads the row: if it
    // did, the field would be back at 1.
    size->setProperty("text", QStringLiteral("7"));
    click(item(dlg, QStringLiteral("slaveRow0")));
    QCOMPARE(size->property("text").toString(), QStringLiteral("7"));

    // Another account chosen after the click: Delete removes that account's pair.
    QMetaObject::invokeMethod(account, "setVal", Q_ARG(QVariant, SecondSlave));
    // The row clicked last is that of 1005, while the box now says 1003. Delete goes by the box,
    // so the pair of 1005 has to survive.
    click(item(dlg, QStringLiteral("btnDelete")));
    QTRY_COMPARE(rowTexts(dlg), QStringList{QStringLiteral("SLAVE1005|On|1x")});
    QCOMPARE(list->property("currentIndex").toInt(), -1);
    QVERIFY(!item(dlg, QStringLiteral("btnDelete"))->isVisible());
    // Exactly these two requests: clicking rows and changing the choice send nothing to the peer.
    QTRY_COMPARE(copyRequests(),
                 (QStringList{QStringLiteral(R"(408 {"idi":100,"idm":1002,"ids":1003,"lots":"2","state":0})"),
                              QStringLiteral(R"(407 {"idi":100,"idm":1002,"ids":1003})")}));
    // The peer's lists after both leave the rows as they are.
    QTRY_COMPARE(peer->countOfType(TnMessage::ocaDelSlaveAcc), 1);
    QTRY_COMPARE(rowTexts(dlg), QStringList{QStringLiteral("SLAVE1005|On|1x")});
}

// The size is typed and shown in the user's locale but always sent with a point: German "1,5"
// shows as "1,5x" and goes out as "1.5".
void tst_SlaveDialog::sizeColumnInTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("lots");
    QTest::newRow("C") << "C" << "1.5" << "1.5x" << "1.5";
    QTest::newRow("German") << "de_DE" << "1,5" << "1,5x" << "1.5";
}

void tst_SlaveDialog::sizeColumnInTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, lots);
    // Set before the chart is made, so that chart and dialog are created under this locale.
    QLocale::setDefault(QLocale(locale));
    Chart *chart = masterChart();
    QVERIFY(chart);
    QQuickWindow *dlg = openDialog(chart);
    QVERIFY(dlg);
    QMetaObject::invokeMethod(item(dlg, QStringLiteral("cbAccount")), "setVal", Q_ARG(QVariant, Slave));
    item(dlg, QStringLiteral("fieldSize"))->setProperty("text", typed);
    click(item(dlg, QStringLiteral("btnApply")));
    // The row read 1x before, so this text can only come from the Apply just clicked.
    QTRY_COMPARE(rowTexts(dlg), QStringList{QStringLiteral("SLAVE1005|On|") + shown});
    QTRY_COMPARE(copyRequests(),
                 QStringList{QStringLiteral(R"(408 {"idi":100,"idm":1002,"ids":1005,"lots":"%1","state":1})")
                                     .arg(lots)});
    // The peer's list confirms it: the row reads the same.
    QTRY_COMPARE(peer->countOfType(TnMessage::ocaSetSlaveAcc), 1);
    QTRY_COMPARE(rowTexts(dlg), QStringList{QStringLiteral("SLAVE1005|On|") + shown});
}

void tst_SlaveDialog::stateTexts_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::newRow("on") << 1 << "On";
    QTest::newRow("off") << 0 << "Off";
    // Only state 1 reads as On. The text is not a plain test for a value other than zero.
    QTest::newRow("any other state") << 2 << "Off";
}

void tst_SlaveDialog::stateTexts()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    Chart *chart = masterChart();
    QVERIFY(chart);
    QQuickWindow *dlg = openDialog(chart);
    QVERIFY(dlg);
    // The list follows the engine's pairs live, as after a list from the backend.
    hub->trading->copyPairs.first().state = state;
    // Writing into the pair announces nothing by itself, so the signal is sent by hand to make the
    // dialog read it again. The first pair is known to exist because masterChart waited for one.
    emit hub->trading->sig_MasterSlave();
    QTRY_COMPARE(rowTexts(dlg), QStringList{QStringLiteral("SLAVE1005|%1|1x").arg(text)});
}

// Uses one master and one slave on two futures, with both dialogs open, to show that a pair
// applied in one chart stays out of the other's list.
void tst_SlaveDialog::otherSymbolOtherList()
{
    Chart *es = masterChart();
    QVERIFY(es);
    // Fetched here because the front contract of this future is read from its details, not fixed
    // as a constant like the one of ES.
    SymbolInfoItem *nq = details(OtherFuture);
    QVERIFY(nq);
    Chart *other = masterChart(OtherFuture, nq->currInstr);
    QVERIFY(other);
    QQuickWindow *esDlg = openDialog(es);
    QQuickWindow *nqDlg = openDialog(other);
    QVERIFY(esDlg && nqDlg);
    QTRY_COMPARE(rowTexts(nqDlg), QStringList());
    QMetaObject::invokeMethod(item(nqDlg, QStringLiteral("cbAccount")), "setVal",
                              Q_ARG(QVariant, Slave));
    item(nqDlg, QStringLiteral("fieldSize"))->setProperty("text", QStringLiteral("3"));
    click(item(nqDlg, QStringLiteral("btnApply")));
    // Account 1005 now has 3x on one future and keeps 1x on the other, so the size belongs to the
    // future together with both accounts, not to the slave alone.
    QTRY_COMPARE(rowTexts(nqDlg), QStringList{QStringLiteral("SLAVE1005|On|3x")});
    QTRY_COMPARE(rowTexts(esDlg), QStringList{QStringLiteral("SLAVE1005|On|1x")});
    QTRY_COMPARE(copyRequests(),
                 QStringList{QStringLiteral(R"(408 {"idi":101,"idm":1002,"ids":1005,"lots":"3","state":1})")});
}

// The class with Q_OBJECT is defined in this source and not in a header, so its generated meta
// code is included after it. Without that the private slots could not be found and run as tests.
QTEST_MAIN(tst_SlaveDialog)
#include "tst_slavedialog.moc"
