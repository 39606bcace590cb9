// The Server Price Alert window as the program opens it: the real hub logged on to the
// loopback peer, whose alert list (372) fills the hub's table; deletions reach the peer as
// 375 with "s" 0.
#include "module/alertnews/serverpricealert.h"
#include "backendalerts.h"
#include "hub/tndata.h"
#include "market/priceserveralertmodel.h"
#include "market/symbolinfoitem.h"
#include "peerlink.h"
#include "testtrading.h"
#include "windows/tnwinmodel.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Used as both "sid" and "bid" of an alert, so these rows are named straight after their
// instrument; futureRowNamed() is the case where the two ids differ.
constexpr int kBtc = 18301802;
constexpr int kEth = 18634802;
// Seconds since the epoch, one value for all alerts; the "Date" cell is expected as this moment in
// UTC, and a deletion must send it back as "m".
constexpr qint64 kSecs = 1797336000;

// Text that is no JSON object gives an empty object, so a comparison with it fails instead of
// crashing.
QJsonObject parsed(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

// Each test gets its own peer, hub and window from init(), always with alerts 5001, 5002 and 5003
// in rows 0 to 2. Tests act on the window through askDelete() and answer(), then check two sides:
// the hub's model with aids(), and what the peer received with alerts()->updated. The model
// changes within the call; the peer's side needs a wait, or flush() where nothing may arrive.
class tst_ServerAlertWin : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cells_data();
    void cells();
    void questionAndYes();
    void noKeepsTheRow();
    void listShiftsWhileAsked();
    void askedAlertGoneMeanwhile();
    void rowOutsideTheList_data();
    void rowOutsideTheList();
    void futureRowNamed();
    void columnWidths();
    void restoreDefaultStoresEmpty();
    void settingsSurviveALayout();
    void openedAgainRaisesTheSame();

private:
    ServerPriceAlert *open();
    PriceServerAlertModel *model() const { return &hub->priceAlertModel; }
    BackendAlerts *alerts() const { return backendAlerts(*peer); }
    QQuickItem *cellText(int row, int col) const;
    QQuickWindow *question() const;
    // Clicks "Delete" on that row; the question that opens, or null.
    QQuickWindow *askDelete(int row);
    void answer(QQuickWindow *dlg, bool yes);
    // Everything sent before has reached the peer.
    bool flush();
    QStringList aids() const;
    int sentOfType(int type) const;

    // Set from the page the hub hands out and never deleted here; cleanup() only drops the
    // pointer. Once a test has closed the windows it must not be used again.
    ServerPriceAlert *win = nullptr;
    // Watches hub->priceAlertModel, a member of the hub, so it has to go before the hub does.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

void tst_ServerAlertWin::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_serveralertwin"));
}

void tst_ServerAlertWin::init()
{
    resetStore();
    clearAppData();
    QVERIFY(startBackend());
    installAlerts(*peer);
    // Must be filled before logOn(), as the list reaches the hub with the logon. The arguments
    // after the two ids are aid, side, price, time frame, view and date. The three alerts take the
    // sides 1, -1 and 0 and the views 0, 1 and -1, so each case of those columns has a row.
    alerts()->alerts = {
            BackendAlerts::alertJson(kBtc, kBtc, 5001, 1, 65000.5, 60, 0, kSecs),
            BackendAlerts::alertJson(kEth, kEth, 5002, -1, 3000.25, 300, 1, kSecs),
            BackendAlerts::alertJson(kBtc, kBtc, 5003, 0, 60000, 3600, -1, kSecs)};
    QVERIFY(startStream());
    stream->stopFeed();
    QVERIFY(startHub(true));
    QVERIFY(logOn());
    // From here on a model that breaks the rules of QAbstractItemModel, for example in its row
    // signals, fails the running test.
    tester = std::make_unique<QAbstractItemModelTester>(
            model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A row can be in the table before its symbolText is known. The tests compare and build texts
    // from the names, so the window is opened only when all three are there.
    QTRY_VERIFY_WITH_TIMEOUT(model()->rowCount() == 3
                                     && !model()->rows.at(0).symbolText.isEmpty()
                                     && !model()->rows.at(1).symbolText.isEmpty()
                                     && !model()->rows.at(2).symbolText.isEmpty(),
                             10000);
    win = open();
    QVERIFY(win);
}

void tst_ServerAlertWin::cleanup()
{
    // Order matters: the tester holds on to the hub's model and must be gone before stopAll()
    // shuts the hub down.
    tester.reset();
    win = nullptr;
    stopAll();
}

// The hub creates the window and returns its controller through the page argument. The QML view
// may come later, so this waits up to 5 seconds for it and for the window's pending requests to
// run out. Null when the page is of another class, when the hub hands out none, or when the time
// runs out.
ServerPriceAlert *tst_ServerAlertWin::open()
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("ServerPriceAlert"), &page, false);
    auto *w = qobject_cast<ServerPriceAlert *>(page);
    if (w && !QTest::qWaitFor([w] { return w->qmlWin != nullptr && w->pendingRequests.isEmpty(); },
                              5000))
        return nullptr;
    return w;
}

QQuickItem *tst_ServerAlertWin::cellText(int row, int col) const
{
    // TableView counts a cell as x = column, y = row, hence QPoint(col, row). The view creates its
    // delegates when it lays itself out, so a cell can be missing at first; callers wait for one
    // before they read it.
    auto *table = qobject_cast<QQuickItem *>(win->findCtrl(QStringLiteral("tv")));
    QQuickItem *item = nullptr;
    if (table)
        QMetaObject::invokeMethod(table, "itemAtCell", Q_RETURN_ARG(QQuickItem *, item),
                                  Q_ARG(QPoint, QPoint(col, row)));
    // A delegate that exists but is hidden counts as missing, so a test never reads a text the
    // user can't see.
    if (!item || !item->isVisible())
        return nullptr;
    return item->findChild<QQuickItem *>(QStringLiteral("txtData"));
}

QQuickWindow *tst_ServerAlertWin::question() const
{
    // An answered dialog can still be a child of the window for a while. Skipping it keeps a
    // second question in the same test from being mistaken for the first.
    for (QQuickWindow *dlg : win->qmlWin->findChildren<QQuickWindow *>(QStringLiteral("QuestionDialog"))) {
        if (dlg->isVisible() && !dlg->property("answered").toBool())
            return dlg;
    }
    return nullptr;
}

QQuickWindow *tst_ServerAlertWin::askDelete(int row)
{
    // "Delete" works on the view's current row, so the row is set first. The signal is emitted
    // directly, without a mouse, and question() looks at once: the dialog has to open within the
    // click.
    win->findCtrl(QStringLiteral("tv"))->setProperty("currentUserRow", row);
    QMetaObject::invokeMethod(win->findCtrl(QStringLiteral("btnDelete")), "clicked");
    return question();
}

void tst_ServerAlertWin::answer(QQuickWindow *dlg, bool yes)
{
    // A QML function takes its arguments as QVariant, so the bool is wrapped. The call is direct:
    // whatever the answer sets off in the window has run when it returns.
    QMetaObject::invokeMethod(dlg, "answer", Q_ARG(QVariant, yes));
}

// Sends one more message behind the others and waits until the peer has counted it. Messages
// arrive in the order sent, so anything the window sent earlier is there too. Tests that expect no
// deletion need this: without it, a count of 0 could just mean the message was still on its way.
bool tst_ServerAlertWin::flush()
{
    // Taken before sending, so that a sentinel from an earlier flush does not count: with 1
    // before, the wait ends at 2.
    const int before = peer->countOfType(TnMessage::ocaUserAlertReq);
    TnMessage sentinel;
    sentinel.setType(TnMessage::ocaUserAlertReq);
    hub->sendMessage(sentinel);
    return QTest::qWaitFor([this, before] {
        return peer->countOfType(TnMessage::ocaUserAlertReq) > before;
    }, 5000);
}

QStringList tst_ServerAlertWin::aids() const
{
    // In row order and as strings, the form "aid" has in the messages, so one comparison checks
    // both which alerts are left and how they are sorted.
    QStringList out;
    for (const PriceAlertItem &r : model()->rows)
        out << QString::number(r.aid);
    return out;
}

int tst_ServerAlertWin::sentOfType(int type) const
{
    return peer->countOfType(type);
}

void tst_ServerAlertWin::cells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("colourKey");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("timeFrame");
    QTest::addColumn<QString>("view");

    // Alert 5001 has side 1, time frame 60 and view 0: "Above", "M1" and "Self".
    QTest::newRow("side 1 above") << 0 << "Above" << "PriceAboveColor" << "65000.5" << "M1"
                                  << "Self";
    // Side -1, 300 seconds and view 1 give "Below", "M5" and "All".
    QTest::newRow("side -1 below") << 1 << "Below" << "PriceBelowColor" << "3000.25" << "M5"
                                   << "All";
    // Side 0 reads "Below" just like -1: only a positive side is tested as "Above". 3600 seconds
    // become "H1" and view -1 "Less".
    QTest::newRow("side 0 below") << 2 << "Below" << "PriceBelowColor" << "60000" << "H1"
                                  << "Less";
}

void tst_ServerAlertWin::cells()
{
    QFETCH(int, row);
    QFETCH(QString, side);
    QFETCH(QString, colourKey);
    QFETCH(QString, price);
    QFETCH(QString, timeFrame);
    QFETCH(QString, view);

    // The header is a model of the window itself, so it gets its own tester, which lives only as
    // long as this test.
    QAbstractItemModelTester headerTester(&win->header,
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList titles;
    for (int c = 0; c < win->header.columnCount(); ++c)
        titles << win->header.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(titles, (QStringList{"Symbol", "Side", "Price", "Date", "Time Frame", "View TF"}));
    QCOMPARE(win->qmlWin->title(), QString("Server Price Alert"));

    // Waits for the last column; the other cells of the row are then read without waiting.
    QTRY_VERIFY_WITH_TIMEOUT(cellText(row, 5), 5000);
    QCOMPARE(cellText(row, 1)->property("text").toString(), side);
    // The expected colour comes from the window's own settings, so the test checks which setting
    // the side picks and not a fixed colour value.
    QCOMPARE(cellText(row, 1)->property("color").value<QColor>(),
             QColor(win->prop.getColorStr(colourKey)));
    QCOMPARE(cellText(row, 0)->property("color").value<QColor>(),
             QColor(win->prop.getColorStr(QStringLiteral("TextColor"))));
    QCOMPARE(cellText(row, 0)->property("text").toString(), row == 1 ? "ETH-USD" : "BTC-USD");
    // In the instrument's tick size, grouped as the system writes numbers.
    const QString priceText = cellText(row, 2)->property("text").toString();
    QCOMPARE(priceText, model()->rows.at(row).priceText);
    // Compared as numbers, since the text depends on the system's locale: 65000.5 may be shown as
    // "65,000.5" or "65.000,5", and the same locale reads either back.
    QCOMPARE(QLocale::system().toDouble(priceText), price.toDouble());
    // Built in UTC, so the result does not depend on the time zone of the machine; the date part
    // follows the system's short format.
    QCOMPARE(cellText(row, 3)->property("text").toString(),
             QDateTime::fromSecsSinceEpoch(kSecs, Qt::UTC)
                     .toString(QLocale::system().dateFormat(QLocale::ShortFormat) + " hh:mm:ss"));
    QCOMPARE(cellText(row, 4)->property("text").toString(), timeFrame);
    QCOMPARE(cellText(row, 5)->property("text").toString(), view);
    // Server texts are never markup; the time frame keeps its end in sight.
    QCOMPARE(cellText(row, 0)->property("textFormat").toInt(), int(Qt::PlainText));
    QCOMPARE(cellText(row, 4)->property("elide").toInt(), int(Qt::ElideLeft));
    QCOMPARE(cellText(row, 3)->property("elide").toInt(), int(Qt::ElideRight));
}

void tst_ServerAlertWin::questionAndYes()
{
    const QString symbol = model()->rows.at(0).symbolText;
    const QString price = model()->rows.at(0).priceText;
    QQuickWindow *dlg = askDelete(0);
    QVERIFY(dlg);
    // The question names the alert by symbol, side and price exactly as the table shows them, so
    // the user can match it with the row.
    QCOMPARE(dlg->property("msgText").toString(),
             "Are you sure you want to delete alert " + symbol + " Above " + price + "?");
    QCOMPARE(dlg->property("captionText").toString(), QString("confirmation"));
    // The preset answer is No, so a dialog confirmed without thought deletes nothing.
    QCOMPARE(dlg->property("defaultChoise").toBool(), false);
    QVERIFY(dlg->property("plainTextOnly").toBool());
    // Nothing goes before the answer.
    QCOMPARE(alerts()->updated.size(), 0);

    // Must exist before the answer: the row is removed within answer(), without waiting for the
    // peer. Argument 1 of rowsRemoved is the first row removed.
    QSignalSpy removed(model(), &QAbstractItemModel::rowsRemoved);
    answer(dlg, true);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 0);
    QCOMPARE(aids(), (QStringList{"5002", "5003"}));
    // The message still has to cross the connection, so this side is waited for.
    QTRY_COMPARE(alerts()->updated.size(), 1);
    const QJsonObject sent = parsed(alerts()->updated.at(0));
    // The whole object is compared, so a missing or an extra key fails. A deletion is the complete
    // alert with "s" set to 0, here in place of 1. The ids, the price and the date travel as
    // strings; "s", "tf" and "vtf" as numbers.
    QCOMPARE(sent, (QJsonObject{{"sid", QString::number(kBtc)},
                                {"bid", QString::number(kBtc)},
                                {"aid", "5001"},
                                {"s", 0},
                                {"p", "65000.5"},
                                {"tf", 60},
                                {"vtf", 0},
                                {"m", QString::number(kSecs)}}));
    // The peer dropped it: the next logon's list has two.
    QCOMPARE(alerts()->alerts.size(), 2);
    // The view's current row went with it.
    QCOMPARE(win->findCtrl(QStringLiteral("tv"))->property("currentUserRow").toInt(), -1);
    // 5002, the former row 1, has moved up, and the view shows it in row 0.
    QCOMPARE(cellText(0, 0)->property("text").toString(), QString("ETH-USD"));
}

void tst_ServerAlertWin::noKeepsTheRow()
{
    QQuickWindow *dlg = askDelete(1);
    QVERIFY(dlg);
    answer(dlg, false);
    QVERIFY(flush());
    QCOMPARE(alerts()->updated.size(), 0);
    QCOMPARE(aids(), (QStringList{"5001", "5002", "5003"}));
    // The question forgotten: a later direct call deletes by its own row.
    win->onDeleteRow(2);
    // Row 2 held 5003. Had row 1 of the refused question still counted, 5002 would be gone
    // instead.
    QCOMPARE(aids(), (QStringList{"5001", "5002"}));
    // Without a current row "Delete" asks nothing.
    QVERIFY(!askDelete(-1));
}

// The question belongs to an alert and not to a row number. Asked for 5002 in row 1, the list then
// loses 5001 and becomes 5002, 5003. The current row is put on 5003 before the Yes, yet 5002 must
// go.
void tst_ServerAlertWin::listShiftsWhileAsked()
{
    QQuickWindow *dlg = askDelete(1);
    QVERIFY(dlg);
    QVERIFY(dlg->property("msgText").toString().endsWith(
            "ETH-USD Below " + model()->rows.at(1).priceText + "?"));
    // The backend deletes the first alert meanwhile: row 1 now holds 5003.
    QVERIFY(alerts()->sendSysAlert(QStringLiteral("UpdateAlertPrice"),
                                   QStringLiteral("d,%1,5001").arg(kBtc)));
    // The deletion comes from the peer over the connection, so the model follows a little later.
    QTRY_COMPARE(model()->rowCount(), 2);
    // The view's current row followed its alert up.
    QCOMPARE(win->findCtrl(QStringLiteral("tv"))->property("currentUserRow").toInt(), 0);
    // Whatever row is current at the answer, the named alert goes.
    win->findCtrl(QStringLiteral("tv"))->setProperty("currentUserRow", 1);
    answer(dlg, true);
    QCOMPARE(aids(), QStringList{"5003"});
    QTRY_COMPARE(alerts()->updated.size(), 1);
    // One message and for 5002 only: the alert the backend removed itself is not reported back to
    // it.
    QCOMPARE(parsed(alerts()->updated.at(0)).value("aid").toString(), QString("5002"));
}

void tst_ServerAlertWin::askedAlertGoneMeanwhile()
{
    QQuickWindow *dlg = askDelete(1);
    QVERIFY(dlg);
    QVERIFY(alerts()->sendSysAlert(QStringLiteral("UpdateAlertPrice"),
                                   QStringLiteral("d,%1,5002").arg(kEth)));
    QTRY_COMPARE(model()->rowCount(), 2);
    // Its row went: no current row.
    QCOMPARE(win->findCtrl(QStringLiteral("tv"))->property("currentUserRow").toInt(), -1);
    // Row 1 now holds 5003. A Yes that fell back on the current row, or on the remembered row
    // number, would delete this alert, which the user was never asked about.
    win->findCtrl(QStringLiteral("tv"))->setProperty("currentUserRow", 1);
    answer(dlg, true);
    QVERIFY(flush());
    QCOMPARE(alerts()->updated.size(), 0);
    QCOMPARE(aids(), (QStringList{"5001", "5003"}));
}

void tst_ServerAlertWin::rowOutsideTheList_data()
{
    // With three alerts the valid rows are 0 to 2, so 3 is the first one past the end.
    QTest::addColumn<int>("row");
    QTest::newRow("negative") << -1;
    QTest::newRow("at the end") << 3;
    QTest::newRow("far beyond") << 100;
}

void tst_ServerAlertWin::rowOutsideTheList()
{
    QFETCH(int, row);
    // Called before and after the refused keepDeleteRow(), so that neither a plain call nor one
    // following a failed keep finds an alert to delete.
    win->onDeleteRow(row);
    QVERIFY(!win->keepDeleteRow(row));
    win->onDeleteRow(row);
    // The same row by way of the button: no question may open at all.
    QVERIFY(!askDelete(row));
    QVERIFY(flush());
    QCOMPARE(alerts()->updated.size(), 0);
    QCOMPARE(model()->rowCount(), 3);
}

// An alert of a future's contract is named after the contract, from the base's details.
void tst_ServerAlertWin::futureRowNamed()
{
    // The contract's id goes into "sid", the base's id 100 into "bid". The name is looked up in
    // the details of 100, with 1001 choosing the contract.
    constexpr int kEsFront = 1001;
    QJsonArray add{BackendAlerts::alertJson(kEsFront, 100, 5004, 1, 4500.25, 300, 1, kSecs)};
    // Reaches a hub that is already logged on, as an update, and is appended as row 3 behind the
    // alerts of the logon.
    QVERIFY(alerts()->sendList(TnMessage::ocaPriceAlertUpdate,
                               QString::fromUtf8(QJsonDocument(add).toJson(QJsonDocument::Compact))));
    QTRY_COMPARE(model()->rowCount(), 4);
    SymbolInfoItem *es = details(100);
    QVERIFY(es);
    // The details of the base may arrive after the row, and the name stays empty until then.
    QTRY_VERIFY_WITH_TIMEOUT(!model()->rows.at(3).symbolText.isEmpty(), 5000);
    QCOMPARE(model()->rows.at(3).symbolText, es->getName(kEsFront, false));
    QCOMPARE(model()->rows.at(3).priceText, hub->priceToStr(es, 4500.25, 0));
    QQuickWindow *dlg = askDelete(3);
    QVERIFY(dlg);
    QCOMPARE(dlg->property("msgText").toString(),
             "Are you sure you want to delete alert " + es->getName(kEsFront, false)
                     + " Above 4,500.25?");
    // Answered so that no open question is left for cleanup().
    answer(dlg, false);
}

void tst_ServerAlertWin::columnWidths()
{
    // The columns are 0 to 5; an index past them gets a plain 100, without the scale.
    QCOMPARE(win->getColSize(6), 100);
    // The window's own scale (the screen's), the fraction cut.
    QCOMPARE(win->getColSize(3), int(std::floor(170 * win->scaleFactor + 1e-9)));
    // The "Symbol" column takes what the others leave of the header.
    auto *header = qobject_cast<QQuickItem *>(win->findCtrl(QStringLiteral("tvHeader")));
    QVERIFY(header);
    // Each of the columns 1 to 5 takes its width plus one pixel. What is left of the header goes
    // to column 0, but never less than 10.
    int others = 0;
    for (int c = 1; c < 6; ++c)
        others += win->getColSize(c) + 1;
    QCOMPARE(win->getColSize(0), std::max(10, int(header->width()) - others));

    // Assigned directly, so the change signal is emitted by hand; the font size of the settings
    // and of the view follow from it.
    win->scaleFactor = 1.15;
    win->scaleFactorChanged();
    // 170 * 1.15 = 195.5, cut to 195.
    QCOMPARE(win->getColSize(3), 195);
    QCOMPARE(win->getColSize(1), 80);
    QCOMPARE(win->prop.getInt(QStringLiteral("FontSize")), 18);
    QCOMPARE(win->qmlWin->property("lFontSize").toInt(), 18);
    // Set widths stay within 10 and 1000 times the scale.
    win->setColSize(2, 5);
    // The lower limit is 10 * 1.15 = 11.5 and comes out as 12, not cut to 11 as a default width
    // would be.
    QCOMPARE(win->getColSize(2), 12);
    win->setColSize(2, 5000);
    // The upper limit is 1000 * 1.15 = 1150, so 5000 is brought down to it.
    QCOMPARE(win->getColSize(2), 1150);
}

void tst_ServerAlertWin::restoreDefaultStoresEmpty()
{
    PeerLink *link = peer->lastLink();
    QVERIFY(link);
    // Goes through everything the peer has received on this link each time it is called, so it can
    // be polled. The name is checked as well as the type, since other settings may be saved with
    // the same message.
    const auto saves = [link] {
        QList<const TnMessage *> out;
        for (int i = 0; i < link->messageCount(); ++i) {
            const TnMessage &m = link->message(i);
            // Fresh for each message, so one without a name can't match through the name of the
            // one before.
            QString name;
            m.getString(TnMessage::ocfName, name);
            if (m.type() == TnMessage::ocaSaveUserSelfParam
                && name == QLatin1String("ServerPriceAlert_options"))
                out.append(&m);
        }
        return out;
    };
    // Plays the part of the settings dialog: change the properties, mark them as no longer
    // default, then report the result to the window.
    win->prop.setInt(QStringLiteral("FontSize"), 22);
    win->prop.isDefault = false;
    win->propDialogRes(QStringLiteral("module_settings"), TnBaseProp::ApplyRes);
    // The view takes the new size at once; only the save has to be waited for.
    QCOMPARE(win->qmlWin->property("lFontSize").toInt(), 22);
    QTRY_COMPARE(saves().size(), 1);
    QString text;
    QVERIFY(saves().at(0)->getString(TnMessage::ocfText, text));
    QVERIFY(!text.isEmpty());

    win->prop.restoreDefault();
    win->propDialogRes(QStringLiteral("module_settings"), TnBaseProp::RestoreDefaultRes);
    QTRY_COMPARE(saves().size(), 2);
    // Defaults are stored as an empty text, so the field may be missing or empty. If it is
    // missing, text still holds the first save, which is why the return value is tested first.
    QVERIFY(!saves().at(1)->getString(TnMessage::ocfText, text) || text.isEmpty());
    QCOMPARE(win->qmlWin->property("lFontSize").toInt(), win->prop.scaledFontSize());
    // A closed dialog stores nothing.
    win->propDialogRes(QStringLiteral("module_settings"), TnBaseProp::CloseRes);
    // Without the flush, a save sent by mistake might not have arrived yet when the count is read.
    QVERIFY(flush());
    QCOMPARE(saves().size(), 2);
}

void tst_ServerAlertWin::settingsSurviveALayout()
{
    // The setup menu offers only the settings of the window's own.
    QStringList actions;
    for (const SetupItem &item : win->setupMenu.items)
        actions << item.action;
    QVERIFY(actions.contains("module_settings"));
    QVERIFY(!actions.contains("col_visible"));
    QVERIFY(!actions.contains("hide_ctrl_panel"));
    QVERIFY(!actions.contains("symbol_lookup"));

    TnLayoutData untouched;
    // A window at its defaults leaves both parts of the record empty; they are filled only once
    // settings and column widths have been changed.
    win->saveLayout(&untouched);
    QVERIFY(untouched.obj1.isEmpty());
    QVERIFY(untouched.obj2.isEmpty());

    win->prop.setInt(QStringLiteral("FontSize"), 20);
    win->prop.setColor(QStringLiteral("PriceAboveColor"), QColor("#00ffff"));
    win->prop.isDefault = false;
    win->setColSize(1, 90);
    TnLayoutData rec;
    win->saveLayout(&rec);
    QVERIFY(!rec.obj1.isEmpty());
    QVERIFY(!rec.obj2.isEmpty());
    QVERIFY(rec.obj3.isEmpty());

    // Back to the defaults, then the record applied as a layout does.
    win->prop.restoreDefault();
    // Settings, widths and view are all set back before the record is applied. Otherwise the
    // checks below could pass on values left over from before.
    win->colSize.setDefaultServerPriceAlert();
    QMetaObject::invokeMethod(win->qmlWin, "updateListProperty");
    QCOMPARE(win->qmlWin->property("lFontSize").toInt(), win->prop.scaledFontSize());
    rec.objName = QStringLiteral("ServerPriceAlert");
    win->setLayoutData(rec, 0);
    QCOMPARE(win->prop.getInt(QStringLiteral("FontSize")), 20);
    QCOMPARE(win->qmlWin->property("lFontSize").toInt(), 20);
    QCOMPARE(win->qmlWin->property("lPriceAboveColor").value<QColor>(), QColor("#00ffff"));
    QCOMPARE(win->getColSize(1), 90);
    // Once applied, the record's settings are not kept in the window.
    QVERIFY(win->layoutData.obj1.isEmpty());
    QTRY_VERIFY(cellText(0, 1));
    // Row 0 is the "Above" alert, so its side cell shows that the restored colour reaches the
    // delegates and not just the settings.
    QCOMPARE(cellText(0, 1)->property("color").value<QColor>(), QColor("#00ffff"));
}

void tst_ServerAlertWin::openedAgainRaisesTheSame()
{
    const int windows = hub->winModel->rowCount();
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("ServerPriceAlert"), &page, false);
    // No page means that no new controller was made: the hub found the open window.
    QVERIFY(!page);
    QCOMPARE(hub->winModel->rowCount(), windows);
    QCOMPARE(qobject_cast<ServerPriceAlert *>(hub->winCtrlByObjName(win->objName)), win);
    // Closing it leaves the hub's list.
    QPointer<QQuickWindow> view = win->qmlWin;
    hub->closeAllWins(true);
    QTRY_VERIFY(!view);
    // The alerts belong to the hub, so closing their window leaves the list as it was.
    QCOMPARE(model()->rowCount(), 3);
}

// The Q_OBJECT class stands in this .cpp, so its moc output has to be included here for the test
// to link.
QTEST_MAIN(tst_ServerAlertWin)
#include "tst_serveralertwin.moc"
