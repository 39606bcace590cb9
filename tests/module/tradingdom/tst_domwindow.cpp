// The DoM window as the program opens it, on its real document: the hub logs on to the
// loopback backend (catalogue, paper account, saved settings) and its stream peer; the
// test works the window's controls with the mouse and keys, as a user does, and checks
// what the window shows and what the peers received.
#include "backendaccounts.h"
#include "backendchart.h"
#include "module/tradingdom/tradingdom.h"
#include "module/tradingdom/tradingdommodeltypes.h"
#include "streampeer.h"
#include "market/symbolinfoitem.h"
#include "testtrading.h"
#include "hub/tndata.h"
#include "settings/tnpropsaver.h"
#include "settings/tnsettings.h"
#include "app/tnqmltype.h"
#include "trading/tntrading.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int Account = 1001;
constexpr int Future = 100;     // ES, tick 0.25
constexpr int Contract = 1001;  // its first contract

using Col = TradingDoMModelTypes;
using Levels = QList<QPair<double, qint64>>;

QString printLine(int id, double price, qint64 size, int tickSide)
{
    static qint64 tradeId = 7000000;
    return StreamPeer::tradeLine({QString::number(id), QString::number(price, 'f', 2),
                                  StreamPeer::timeText(QDateTime::currentDateTimeUtc()),
                                  QString::number(size), QString::number(++tradeId),
                                  QStringLiteral("0"), QString::number(tickSide),
                                  QStringLiteral("0"), QStringLiteral("-1"), QString(),
                                  QString(), QStringLiteral("0"), QStringLiteral("0")});
}

QVariant callQml(QObject *obj, const char *function, const QVariant &arg = QVariant())
{
    QVariant result;
    if (arg.isValid())
        QMetaObject::invokeMethod(obj, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, arg));
    else
        QMetaObject::invokeMethod(obj, function, Q_RETURN_ARG(QVariant, result));
    return result;
}

// A named item of a window, searched through the visual tree.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

class tst_DoMWindow : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controlPanelApplyAndLiveLadder();
    void lockTradeKeyAndButtons();
    void clickTradingOnThePaperGateway();
    void confirmSendAnswered_data();
    void confirmSendAnswered();
    void clickAfterLadderGrowth_data();
    void clickAfterLadderGrowth();
    void ladderGrowthKeepsTheView_data();
    void ladderGrowthKeepsTheView();
    void bracketDialogOnThePaperAccount();
    void bracketTemplatesSurviveLogon();
    void narrowWindowShowsEverythingWhole_data();
    void narrowWindowShowsEverythingWhole();

private:
    TradingDoM *open();
    // Account and ES chosen in the control panel, Apply clicked, the ladder filled from a
    // book (bids 100.00 and 99.75, asks 100.25 and 100.50) and a print at 100.00.
    TradingDoM *openApplied();
    QObject *ctrl(TradingDoM *win, const char *name) const { return win->findCtrl(QLatin1String(name)); }
    // A cell of the painted ladder in view: the ladder, the cell's rectangle in it and its
    // look as drawn; no ladder when the cell is not in view.
    struct Cell
    {
        QQuickItem *ladder = nullptr;
        QRectF rect;
        QVariantMap look;
        explicit operator bool() const { return ladder; }
        QPointF centre() const { return ladder->mapToScene(rect.center()); }
    };
    Cell cell(TradingDoM *win, int row, int column) const;
    bool click(TradingDoM *win, QQuickItem *item, Qt::MouseButton button = Qt::LeftButton) const;
    bool click(TradingDoM *win, const Cell &cell, Qt::MouseButton button = Qt::LeftButton) const;
    bool activate(TradingDoM *win) const;
    bool sendBook(const Levels &bids, const Levels &asks);
    bool sendPrints(const QStringList &lines);
    QString cellText(TradingDoM *win, int row, int column) const;
    // The row at which the view shows that price text, -1 when no shown row does.
    int shownRow(TradingDoM *win, const QString &priceText) const;
    bool nextFrame(TradingDoM *win) const;
    // The window's pixels over the ladder's cells, left of the table's scroll bar.
    QImage ladderPixels(TradingDoM *win) const;
    // The demo account's pace (one order per 300 ms) lifted for the next order.
    void unpace() const;

    std::unique_ptr<QAbstractItemModelTester> rowsTester;
};

void tst_DoMWindow::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_domwindow"));
}

void tst_DoMWindow::init()
{
    resetStore();

    QVERIFY(startBackend());
    installAccounts(*peer);
    installChart(*peer);
    QVERIFY(startStream());
    installEmptyToday();

    QVERIFY(startHub(true));
    QVERIFY(logOn(Account));
}

void tst_DoMWindow::cleanup()
{
    rowsTester.reset();
    stopAll();
}

TradingDoM *tst_DoMWindow::open()
{
    SymbolInfoItem *es = details(Future);
    if (!es)
        return nullptr;
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TradingDoM"), &page, false);
    auto *win = qobject_cast<TradingDoM *>(page);
    if (!win || !QTest::qWaitFor([win] { return win->qmlWin != nullptr; }, 5000))
        return nullptr;
    win->qmlWin->show();
    if (!QTest::qWaitForWindowExposed(win->qmlWin)
        || !QTest::qWaitFor([win] { return win->pendingRequests.isEmpty(); }, 5000))
        return nullptr;
    rowsTester = std::make_unique<QAbstractItemModelTester>(
            &win->p_DataModel, QAbstractItemModelTester::FailureReportingMode::QtTest);
    return win;
}

TradingDoM *tst_DoMWindow::openApplied()
{
    TradingDoM *win = open();
    if (!win)
        return nullptr;
    callQml(ctrl(win, "cbAccount"), "setVal", Account);
    callQml(ctrl(win, "symSelect"), "setVal", Future);
    if (!QTest::qWaitFor([win] { return win->symbolId == Contract; }, 5000))
        return nullptr;
    stream->stopFeed();
    hub->updateTimer.stop();
    if (!click(win, qobject_cast<QQuickItem *>(ctrl(win, "btnApply"))))
        return nullptr;
    if (!win->applied
        || !QTest::qWaitFor([this] { return stream->domSubscriptions().contains(Contract); }, 5000))
        return nullptr;
    if (!sendBook({{100.00, 4}, {99.75, 2}}, {{100.25, 5}, {100.50, 7}})
        || !sendPrints({printLine(Contract, 100.00, 3, 1)})
        || !QTest::qWaitFor([win] { return win->ladderReady && !win->todayLoading; }, 5000))
        return nullptr;
    emit hub->sig_UpdateData();
    if (!QTest::qWaitFor([this, win] { return !ctrl(win, "busyInd")->property("visible").toBool(); }, 5000))
        return nullptr;
    return win;
}

tst_DoMWindow::Cell tst_DoMWindow::cell(TradingDoM *win, int row, int column) const
{
    Cell found;
    auto *ladder = qobject_cast<QQuickItem *>(ctrl(win, "ladder"));
    if (!ladder || !ladder->isVisible())
        return found;
    QMetaObject::invokeMethod(ladder, "cellRect", Q_RETURN_ARG(QRectF, found.rect), Q_ARG(int, row),
                              Q_ARG(int, column));
    if (found.rect.isEmpty())
        return found;
    QMetaObject::invokeMethod(ladder, "cellLook", Q_RETURN_ARG(QVariantMap, found.look),
                              Q_ARG(int, row), Q_ARG(int, column));
    found.ladder = ladder;
    return found;
}

bool tst_DoMWindow::click(TradingDoM *win, QQuickItem *item, Qt::MouseButton button) const
{
    if (!item || !item->isVisible())
        return false;
    const QPointF p = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(win->qmlWin, button, Qt::NoModifier, p.toPoint());
    return true;
}

bool tst_DoMWindow::click(TradingDoM *win, const Cell &cell, Qt::MouseButton button) const
{
    if (!cell)
        return false;
    QTest::mouseClick(win->qmlWin, button, Qt::NoModifier, cell.centre().toPoint());
    return true;
}

bool tst_DoMWindow::activate(TradingDoM *win) const
{
    win->qmlWin->requestActivate();
    return QTest::qWaitForWindowActive(win->qmlWin);
}

bool tst_DoMWindow::sendBook(const Levels &bids, const Levels &asks)
{
    QSignalSpy spy(hub.get(), &TnData::sig_NewDoM);
    return stream->sendLines({StreamPeer::domLine(Contract, QDateTime::currentDateTimeUtc(), bids, asks)})
            && spy.wait(5000);
}

bool tst_DoMWindow::sendPrints(const QStringList &lines)
{
    QSignalSpy spy(hub.get(), &TnData::sig_NewTradeData);
    return stream->sendLines(lines)
            && QTest::qWaitFor([&spy, &lines] { return spy.count() >= lines.size(); }, 5000);
}

QString tst_DoMWindow::cellText(TradingDoM *win, int row, int column) const
{
    const Cell shown = cell(win, row, column);
    return shown ? shown.look.value(QStringLiteral("text")).toString() : QStringLiteral("<no cell>");
}

int tst_DoMWindow::shownRow(TradingDoM *win, const QString &priceText) const
{
    auto *table = ctrl(win, "tvHeader")->property("grid").value<QQuickItem *>();
    const int rows = table ? table->property("rows").toInt() : 0;
    for (int r = 0; r < rows; ++r) {
        if (cell(win, r, Col::PriceRole) && cellText(win, r, Col::PriceRole) == priceText)
            return r;
    }
    return -1;
}

bool tst_DoMWindow::nextFrame(TradingDoM *win) const
{
    QSignalSpy swapped(win->qmlWin, &QQuickWindow::frameSwapped);
    win->qmlWin->update();
    return swapped.wait(5000);
}

QImage tst_DoMWindow::ladderPixels(TradingDoM *win) const
{
    auto *ladder = qobject_cast<QQuickItem *>(ctrl(win, "ladder"));
    auto *table = ctrl(win, "tvHeader")->property("grid").value<QQuickItem *>();
    if (!ladder || !table)
        return {};
    qreal right = ladder->width();
    for (QQuickItem *bar : table->findChildren<QQuickItem *>()) {
        if (bar->inherits("QQuickScrollBar") && bar->isVisible())
            right = std::min(right, bar->mapToItem(ladder, QPointF(0, 0)).x());
    }
    const QRectF area = ladder->mapRectToScene(QRectF(0, 0, right, ladder->height()));
    return win->qmlWin->grabWindow().copy(area.toAlignedRect());
}

void tst_DoMWindow::unpace() const
{
    hub->trading->lastOrderTime = hub->trading->lastMassActionTime =
            QDateTime::currentDateTimeUtc().addSecs(-3600);
}

void tst_DoMWindow::controlPanelApplyAndLiveLadder()
{
    TradingDoM *win = open();
    QVERIFY(win);
    QVERIFY(win->qmlWin->objectName().startsWith(QLatin1String("TradingDoM_")));
    QCOMPARE(win->qmlWin->property("accIdFilter").toInt(), -1);

    // The account box offers the paper account; choosing it sets the symbol filter.
    QObject *accounts = ctrl(win, "cbAccount");
    QVERIFY(accounts);
    QStringList names;
    const int n = callQml(accounts, "rowCount").toInt();
    for (int k = 0; k < n; ++k)
        names << callQml(accounts, "rowName", k).toString();
    QVERIFY2(names.contains(QStringLiteral("DEMO1001 PAPER")), qPrintable(names.join(QLatin1Char(','))));
    callQml(accounts, "setVal", Account);
    QCOMPARE(win->prop.idAcc, Account);
    QCOMPARE(win->qmlWin->property("accIdFilter").toInt(), Account);

    // A future: its contract box, and the step text beside the tick field.
    callQml(ctrl(win, "symSelect"), "setVal", Future);
    QTRY_COMPARE(win->symbolId, Contract);
    QVERIFY(ctrl(win, "symContract")->property("visible").toBool());
    QCOMPARE(ctrl(win, "tickSize")->property("sizeTxt").toString(), QStringLiteral("0.25"));

    // Apply: the blinking text and the busy overlay, then the peer's subscriptions.
    stream->stopFeed();
    hub->updateTimer.stop();
    QVERIFY(click(win, qobject_cast<QQuickItem *>(ctrl(win, "btnApply"))));
    QVERIFY(win->applied);
    QVERIFY(ctrl(win, "txtLoading")->property("visible").toBool());
    QVERIFY(ctrl(win, "busyInd")->property("visible").toBool());
    QTRY_VERIFY(stream->tradeSubscriptions().contains(Contract));
    QTRY_VERIFY(stream->domSubscriptions().contains(Contract));

    // The book and a print fill the ladder that the window shows.
    QVERIFY(sendBook({{100.00, 4}, {99.75, 2}}, {{100.25, 5}, {100.50, 7}}));
    QVERIFY(sendPrints({printLine(Contract, 100.00, 3, 1)}));
    QTRY_VERIFY(win->ladderReady && !win->todayLoading);
    emit hub->sig_UpdateData();
    QTRY_VERIFY(!ctrl(win, "txtLoading")->property("visible").toBool());
    const int lastRow = win->p_DataModel.rowOfPrice(100.00);
    QVERIFY(lastRow > 0);
    QTRY_COMPARE(win->qmlWin->property("lastPriceRow").toInt(), lastRow);
    const int bidRow = win->p_DataModel.rowOfPrice(99.75);
    QTRY_VERIFY(cell(win, bidRow, Col::BidRole));
    QTRY_COMPARE(cellText(win, bidRow, Col::BidRole), QStringLiteral("2"));
    const Cell last = cell(win, lastRow, Col::PriceRole);
    QVERIFY(last);
    QCOMPARE(last.look.value(QStringLiteral("text")).toString(),
             win->p_DataModel.rows.at(lastRow).priceText);
    // The best bid's colour is laid over the last price's on the same row.
    QCOMPARE(last.look.value(QStringLiteral("back")).value<QColor>(),
             win->qmlWin->property("lBidHist").value<QColor>());
    QCOMPARE(last.look.value(QStringLiteral("textColor")).value<QColor>(),
             win->qmlWin->property("lLastPriceText").value<QColor>());
    // The ladder is centred on the last price.
    auto *table = ctrl(win, "tvHeader")->property("grid").value<QQuickItem *>();
    const double rowH = table->property("contentHeight").toDouble() / win->p_DataModel.rowCount();
    const double mid = table->property("contentY").toDouble() + table->height() / 2;
    QVERIFY2(std::abs(mid - lastRow * rowH) <= table->height() / 2, qPrintable(QString::number(mid)));
}

void tst_DoMWindow::lockTradeKeyAndButtons()
{
    TradingDoM *win = openApplied();
    QVERIFY(win);
    QVERIFY(activate(win));
    QObject *lock = ctrl(win, "btnLockTrade");
    QVERIFY(!lock->property("isChecked").toBool());
    QTest::keyClick(win->qmlWin, Qt::Key_K, Qt::ControlModifier);
    QVERIFY(lock->property("isChecked").toBool());
    QVERIFY(win->prop.lockTrade);
    QVERIFY(win->qmlWin->property("locked").toBool());
    QVERIFY(click(win, qobject_cast<QQuickItem *>(lock)));
    QVERIFY(!win->prop.lockTrade);
    // Auto centre off and on again through its button.
    QObject *centre = ctrl(win, "btnAutoCenter");
    QVERIFY(centre->property("isChecked").toBool());
    QVERIFY(click(win, qobject_cast<QQuickItem *>(centre)));
    QVERIFY(!win->prop.autoCenter);
}

void tst_DoMWindow::clickTradingOnThePaperGateway()
{
    GatewayPeer gw;
    TradingDoM *win = openApplied();
    QVERIFY(win);
    win->p_TradingSettings.setBool(QStringLiteral("ConfirmSend"), false);
    win->p_TradingSettings.setBool(QStringLiteral("ConfirmCancel"), false);
    QVERIFY(connectGateway(gw, {Account}));
    unpace();
    QTRY_COMPARE(ctrl(win, "txtIsLiveAcc")->property("text").toString(), QStringLiteral("Sim"));
    QVERIFY(ctrl(win, "txtAccBalance")->property("visible").toBool());
    QVERIFY(ctrl(win, "cptAccBlocked")->property("visible").toBool());
    QVERIFY(ctrl(win, "cptAccFee")->property("visible").toBool());

    // A left click on a Bid cell below the last price: a buy limit there.
    const int bidRow = win->p_DataModel.rowOfPrice(99.75);
    QVERIFY(click(win, cell(win, bidRow, Col::BidRole)));
    QTRY_COMPARE(orderActions(gw).size(), 1);
    const QString sent = orderActions(gw).first();
    QCOMPARE(actionType(sent), int(TnMessage::odaNewOrder));
    QCOMPARE(actionField(sent, TnMessage::odfOType).toInt(), 3);
    QCOMPARE(actionField(sent, TnMessage::odfODirect).toInt(), 1);
    QCOMPARE(actionField(sent, TnMessage::odfPrice).toDouble(), 99.75);
    QTRY_COMPARE(cellText(win, bidRow, Col::OrdersRole), QStringLiteral("1B"));
    // The text shows from the send on; only the gateway's answer makes the order movable.
    const auto answered = [win](int row) {
        if (row < 0 || row >= win->p_DataModel.rows.size())
            return false;
        const QList<TradeOrderItem> &orders = win->p_DataModel.rows.at(row).orders;
        return orders.size() == 1 && orders.first().pendingMark == 0 && orders.first().id > 0;
    };
    QTRY_VERIFY(answered(bidRow));

    // Picked up on its Orders cell, carried over the Orders column, put down a row lower.
    unpace();
    QVERIFY(click(win, cell(win, bidRow, Col::OrdersRole)));
    QCOMPARE(win->qmlWin->property("moveOrderRow").toInt(), bidRow);
    const Cell target = cell(win, bidRow + 1, Col::OrdersRole);
    QVERIFY(target);
    QTest::mouseMove(win->qmlWin, target.centre().toPoint());
    QTRY_COMPARE(win->qmlWin->property("moveOrderRow").toInt(), bidRow + 1);
    QCOMPARE(cellText(win, bidRow + 1, Col::OrdersRole), QStringLiteral("1B"));
    QVERIFY(click(win, target));
    QTRY_COMPARE(orderActions(gw).size(), 2);
    QCOMPARE(actionType(orderActions(gw).at(1)), int(TnMessage::odaMove));
    QCOMPARE(actionField(orderActions(gw).at(1), TnMessage::odfPrice).toDouble(), 99.5);
    QTRY_COMPARE(cellText(win, bidRow + 1, Col::OrdersRole), QStringLiteral("1B"));
    QTRY_COMPARE(cellText(win, bidRow, Col::OrdersRole), QString());
    QTRY_VERIFY(answered(bidRow + 1));

    // A right click cancels it.
    unpace();
    QVERIFY(click(win, cell(win, bidRow + 1, Col::OrdersRole), Qt::RightButton));
    QTRY_COMPARE(orderActions(gw).size(), 3);
    QCOMPARE(actionType(orderActions(gw).at(2)), int(TnMessage::odaCancelSingle));
    QTRY_COMPARE(cellText(win, bidRow + 1, Col::OrdersRole), QString());

    // Ctrl+B buys the order size at market; the position shows in the trade panel.
    QVERIFY(activate(win));
    unpace();
    QTest::keyClick(win->qmlWin, Qt::Key_B, Qt::ControlModifier);
    QTRY_COMPARE(orderActions(gw).size(), 4);
    QCOMPARE(actionType(orderActions(gw).at(3)), int(TnMessage::odaNewOrder));
    QTRY_VERIFY(ctrl(win, "txtPosFooter")->property("text").toString().startsWith(QLatin1String("+1")));
    QCOMPARE(ctrl(win, "txtPos")->property("text"), ctrl(win, "txtPosFooter")->property("text"));
    QCOMPARE(ctrl(win, "txtPos")->property("color"),
             win->qmlWin->property("lPositionPriceBuy"));

    // Locked: neither the key nor a click sends anything.
    QTest::keyClick(win->qmlWin, Qt::Key_K, Qt::ControlModifier);
    QVERIFY(win->prop.lockTrade);
    unpace();
    QTest::keyClick(win->qmlWin, Qt::Key_B, Qt::ControlModifier);
    QVERIFY(click(win, cell(win, bidRow, Col::BidRole)));
    QTest::qWait(300);
    QCOMPARE(orderActions(gw).size(), 4);
}

void tst_DoMWindow::confirmSendAnswered_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("sent");
    QTest::newRow("Yes") << QStringLiteral("btnYes") << 1;
    QTest::newRow("No") << QStringLiteral("btnNo") << 0;
}

// With "ConfirmSend" on, a click on a Bid cell asks on the window; the answer decides.
void tst_DoMWindow::confirmSendAnswered()
{
    QFETCH(QString, button);
    QFETCH(int, sent);
    GatewayPeer gw;
    TradingDoM *win = openApplied();
    QVERIFY(win);
    win->p_TradingSettings.setBool(QStringLiteral("ConfirmSend"), true);
    QVERIFY(connectGateway(gw, {Account}));
    unpace();
    QTRY_COMPARE(ctrl(win, "txtIsLiveAcc")->property("text").toString(), QStringLiteral("Sim"));

    const int bidRow = win->p_DataModel.rowOfPrice(99.75);
    QVERIFY(click(win, cell(win, bidRow, Col::BidRole)));
    const auto question = [win]() -> QQuickWindow * {
        for (QQuickWindow *w : win->qmlWin->findChildren<QQuickWindow *>(QStringLiteral("QuestionDialog")))
            if (w->isVisible())
                return w;
        return nullptr;
    };
    QTRY_VERIFY(question());
    QQuickWindow *dialog = question();
    QCOMPARE(dialog->property("captionText").toString(), QStringLiteral("Send Order"));
    QVERIFY(dialog->property("msgText").toString().contains(QLatin1String("at 99.75")));
    QVERIFY(orderActions(gw).isEmpty());

    auto *answer = dialog->findChild<QQuickItem *>(button);
    QVERIFY(answer && answer->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier,
                      answer->mapToScene(QPointF(answer->width() / 2, answer->height() / 2)).toPoint());
    QTRY_VERIFY(!dialog->isVisible());
    // A later request on the same link: whatever the answer sent arrived before it.
    const qsizetype before = gw.conn(gw.connectionCount() - 1).requests.size();
    hub->trading->requestAccPositions(Account);
    QTRY_VERIFY(gw.conn(gw.connectionCount() - 1).requests.size() > before);
    const QStringList actions = orderActions(gw);
    QCOMPARE(actions.size(), sent);
    if (sent == 0)
        return;
    QCOMPARE(actionType(actions.first()), int(TnMessage::odaNewOrder));
    QCOMPARE(actionField(actions.first(), TnMessage::odfOType).toInt(), 3);
    QCOMPARE(actionField(actions.first(), TnMessage::odfODirect).toInt(), 1);
    QCOMPARE(actionField(actions.first(), TnMessage::odfPrice).toDouble(), 99.75);
    QTRY_COMPARE(cellText(win, bidRow, Col::OrdersRole), QStringLiteral("1B"));
}

void tst_DoMWindow::clickAfterLadderGrowth_data()
{
    QTest::addColumn<double>("print");
    QTest::newRow("rows put on top") << 230.0;
    // 5300 rows added below: 402 rows cut from the top.
    QTest::newRow("rows cut from the top") << -1325.0;
}

// A print beyond the ladder's end grows it between two refresh ticks: a click on the Bid
// cell beside the price the window shows orders at that price.
void tst_DoMWindow::clickAfterLadderGrowth()
{
    QFETCH(double, print);
    GatewayPeer gw;
    TradingDoM *win = openApplied();
    QVERIFY(win);
    win->p_TradingSettings.setBool(QStringLiteral("ConfirmSend"), false);
    QVERIFY(connectGateway(gw, {Account}));
    unpace();
    QTRY_COMPARE(ctrl(win, "txtIsLiveAcc")->property("text").toString(), QStringLiteral("Sim"));
    const QString shown = win->p_DataModel.rows.at(win->p_DataModel.rowOfPrice(99.75)).priceText;
    const int rowsBefore = win->p_DataModel.rowCount();

    QVERIFY(sendPrints({printLine(Contract, print, 1, 1)}));
    QVERIFY(win->p_DataModel.rowCount() != rowsBefore);
    QVERIFY(win->p_DataModel.rowOfPrice(99.75) >= 0);
    QVERIFY(nextFrame(win));
    int row = shownRow(win, shown);
    if (row < 0) {
        // Scrolled to it, as a user does.
        auto *table = ctrl(win, "tvHeader")->property("grid").value<QQuickItem *>();
        const double rowH = table->property("contentHeight").toDouble()
                            / table->property("rows").toInt();
        table->setProperty("contentY", std::max(0.0, win->p_DataModel.rowOfPrice(99.75) * rowH
                                                              - table->height() / 2));
        QTRY_VERIFY((row = shownRow(win, shown)) >= 0);
    }
    QVERIFY(click(win, cell(win, row, Col::BidRole)));
    QTRY_COMPARE(orderActions(gw).size(), 1);
    const QString sent = orderActions(gw).first();
    QCOMPARE(actionType(sent), int(TnMessage::odaNewOrder));
    QCOMPARE(actionField(sent, TnMessage::odfODirect).toInt(), 1);
    QCOMPARE(actionField(sent, TnMessage::odfPrice).toDouble(), 99.75);
}

void tst_DoMWindow::ladderGrowthKeepsTheView_data()
{
    QTest::addColumn<bool>("above");
    QTest::addColumn<int>("beyond");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("taller");
    // A level 4,800 steps beyond an end of the ladder, grown 100 steps past it. The ends are
    // read off the ladder: its middle is the last price the window saw first, which the
    // peer's today chart sets and which moves with the time of day. The window one pixel
    // taller centres the last price on a half pixel of the table's height.
    QTest::newRow("4900 rows on top") << true << 4800 << 4900 << 0;
    QTest::newRow("4900 rows below") << false << 4800 << 4900 << 0;
    QTest::newRow("4900 rows on top, one pixel taller") << true << 4800 << 4900 << 1;
    QTest::newRow("4900 rows below, one pixel taller") << false << 4800 << 4900 << 1;
}

// A book level far beyond the ladder's end grows it by thousands of rows at once: the rows in
// view keep their places, prices, volumes and pixels, the last price stays where it was, and
// the new rows show their own prices once scrolled to.
void tst_DoMWindow::ladderGrowthKeepsTheView()
{
    QFETCH(bool, above);
    QFETCH(int, beyond);
    QFETCH(int, added);
    QFETCH(int, taller);
    TradingDoM *win = openApplied();
    QVERIFY(win);
    QVERIFY(sendPrints({printLine(Contract, 100.25, 6, 1), printLine(Contract, 99.75, 2, 2),
                        printLine(Contract, 100.00, 5, 1)}));
    emit hub->sig_UpdateData();
    QVERIFY(nextFrame(win));
    auto *table = ctrl(win, "tvHeader")->property("grid").value<QQuickItem *>();
    QVERIFY(table);
    if (taller > 0) {
        const qreal tableHeight = table->height();
        win->qmlWin->resize(win->qmlWin->width(), win->qmlWin->height() + taller);
        QTRY_COMPARE(table->height(), tableHeight + taller);
        // Centred again by the window's Center action.
        QMetaObject::invokeMethod(ctrl(win, "btnCenterAct"), "trigger");
        QVERIFY(nextFrame(win));
    }
    const int rowsBefore = win->p_DataModel.rowCount();
    QCOMPARE(win->priceStep, 0.25);
    const double end = above ? win->p_DataModel.rows.first().price : win->p_DataModel.rows.last().price;
    const double far = above ? end + beyond * 0.25 : end - beyond * 0.25;
    const double farEnd = above ? far + 100 * 0.25 : far - 100 * 0.25;
    // Thousands grouped, no trailing zeros.
    const QString farText = QLocale(QLocale::English).toString(farEnd, 'g', 12);
    const double rowH = table->property("contentHeight").toDouble() / table->property("rows").toInt();
    // Scrolled a few rows off the last price, as a trader looking elsewhere leaves it.
    table->setProperty("contentY", table->property("contentY").toDouble() - 3 * rowH);
    QVERIFY(nextFrame(win));
    const double yBefore = table->property("contentY").toDouble();

    const int lastBefore = win->qmlWin->property("lastPriceRow").toInt();
    QVERIFY(lastBefore >= 0);
    const QList<int> columns{Col::PriceRole, Col::TodayVolRole, Col::BidRole, Col::AskRole};
    struct Shown
    {
        int row;
        QRectF rect;
        QStringList texts;
    };
    QList<Shown> shown;
    for (int r = 0; r < rowsBefore; ++r) {
        const Cell price = cell(win, r, Col::PriceRole);
        if (!price)
            continue;
        Shown row{r, price.rect, {}};
        for (int c : columns)
            row.texts << cellText(win, r, c);
        shown << row;
    }
    QVERIFY2(shown.size() > 10, qPrintable(QString::number(shown.size())));
    const auto hasText = [&shown](const QString &text) {
        return std::any_of(shown.cbegin(), shown.cend(),
                           [&text](const Shown &row) { return row.texts.contains(text); });
    };
    // Volumes and book sizes in view, not only prices.
    QVERIFY(hasText(QStringLiteral("8")));
    QVERIFY(hasText(QStringLiteral("7")));
    const QImage before = ladderPixels(win);
    QVERIFY(!before.isNull());

    Levels bids{{100.00, 4}, {99.75, 2}};
    Levels asks{{100.25, 5}, {100.50, 7}};
    (above ? asks : bids).append({far, 1});
    QVERIFY(sendBook(bids, asks));
    emit hub->sig_UpdateData();
    QVERIFY(nextFrame(win));
    QCOMPARE(win->p_DataModel.rowCount(), rowsBefore + added);
    QCOMPARE(table->property("rows").toInt(), rowsBefore + added);
    const int shift = above ? added : 0;
    QCOMPARE(win->qmlWin->property("lastPriceRow").toInt(), lastBefore + shift);
    QCOMPARE(win->p_DataModel.rows.at(lastBefore + shift).price, 100.0);
    QCOMPARE(table->property("contentY").toDouble(), yBefore + shift * rowH);
    auto *ladder = qobject_cast<QQuickItem *>(ctrl(win, "ladder"));
    for (const Shown &row : std::as_const(shown)) {
        const int now = row.row + shift;
        const Cell price = cell(win, now, Col::PriceRole);
        QVERIFY2(price, qPrintable(row.texts.first()));
        QCOMPARE(price.rect, row.rect);
        QCOMPARE(win->p_DataModel.rows.at(now).priceText, row.texts.first());
        for (int k = 0; k < columns.size(); ++k) {
            QCOMPARE(cellText(win, now, columns.at(k)), row.texts.at(k));
            QString painted;
            QMetaObject::invokeMethod(ladder, "paintedText", Q_RETURN_ARG(QString, painted),
                                      Q_ARG(int, now), Q_ARG(int, columns.at(k)));
            QCOMPARE(painted, row.texts.at(k));
        }
    }
    QVERIFY(ladderPixels(win) == before);
    // Drawn anew from the rows, the view is the same.
    QMetaObject::invokeMethod(ladder, "relayout");
    QVERIFY(nextFrame(win));
    QVERIFY(ladderPixels(win) == before);

    // Scrolled to the far end: the new rows carry their own prices.
    const int endRow = above ? 0 : win->p_DataModel.rowCount() - 1;
    const double bottomY = table->property("contentHeight").toDouble() - table->height();
    table->setProperty("contentY", above ? 0.0 : bottomY);
    QVERIFY(nextFrame(win));
    QTRY_COMPARE(cellText(win, endRow, Col::PriceRole), farText);
    const int level = win->p_DataModel.rowOfPrice(far);
    QCOMPARE(level, above ? 100 : win->p_DataModel.rowCount() - 101);
    table->setProperty("contentY", level * rowH - table->height() / 2);
    QVERIFY(nextFrame(win));
    QTRY_VERIFY(cell(win, level, Col::PriceRole));
    QCOMPARE(cellText(win, level, above ? Col::AskRole : Col::BidRole), QStringLiteral("1"));
}

// The bracket dialog as the user works it: opened by a click on the bracket area, Apply
// stores the order bracket for the instrument and account and the save tick sends it;
// a second DoM of the pair reads it; "Add Bracket" on an open position sends the
// dialog's values and the paper gateway's two orders show in the Orders column.
void tst_DoMWindow::bracketDialogOnThePaperAccount()
{
    GatewayPeer gw;
    gw.paperTick = [](int) { return 0.25; };
    TradingDoM *win = openApplied();
    QVERIFY(win);
    win->p_TradingSettings.setBool(QStringLiteral("ConfirmSend"), false);
    QVERIFY(connectGateway(gw, {Account}));
    const auto dialog = [win]() -> QQuickWindow * {
        auto *dlg = win->qmlWin->findChild<QQuickWindow *>(QStringLiteral("BracketDialog"));
        return dlg && dlg->isVisible() ? dlg : nullptr;
    };
    const auto enter = [](QQuickWindow *dlg, const char *name, int value) {
        QQuickItem *f = findItem(dlg->contentItem(), QLatin1String(name));
        QVERIFY2(f, name);
        f->setProperty("value", value);
        QMetaObject::invokeMethod(f, "valueModified");
    };
    const auto apply = [](QQuickWindow *dlg) {
        QQuickItem *btn = findItem(dlg->contentItem(), QStringLiteral("btnApply"));
        QVERIFY(btn);
        const QPointF p = btn->mapToScene(QPointF(btn->width() / 2, btn->height() / 2));
        QTest::mouseClick(dlg, Qt::LeftButton, Qt::NoModifier, p.toPoint());
    };

    // The order bracket.
    QVERIFY(click(win, findItem(win->qmlWin->contentItem(), QStringLiteral("bracketArea"))));
    QTRY_VERIFY(dialog());
    QQuickWindow *dlg = dialog();
    QCOMPARE(dlg->property("bracketType").toInt(), 1);
    QCOMPARE(dlg->title(), QStringLiteral("Bracket Orders"));
    findItem(dlg->contentItem(), QStringLiteral("chkEnabled"))->setProperty("isEnabled", true);
    enter(dlg, "spTP1", 8);
    enter(dlg, "spSL1", 4);
    apply(dlg);
    QTRY_VERIFY(!dialog());
    QCOMPARE(win->p_orderBracket.getParam().take_profit, 8);
    QCOMPARE(win->p_orderBracket.getParam().stop_loss, 4);
    QCOMPARE(win->p_orderBracket.getParam().state, 1);
    QCOMPARE(ctrl(win, "txtBracketState")->property("text").toString(), QStringLiteral("On"));
    QString stored;
    QVERIFY(hub->propSaver->getData(stored, QStringLiteral("orderBracket"), QStringLiteral("TradingDoM"),
                                    win->prop.idBaseSymbol, Account, QString()));
    QVERIFY2(stored.contains(QLatin1String("\"take_profit\":8")), qPrintable(stored));
    // The save tick sends the property saver; the backend holds the bracket.
    const int seq = backendChart(*peer)->selfParams.value(QStringLiteral("propSaver")).seq;
    hub->saveUserData(false);
    QTRY_VERIFY(backendChart(*peer)->selfParams.value(QStringLiteral("propSaver")).seq != seq);
    TnPropSaver sent;
    QVERIFY(TnBaseJSON::unpack(
            sent, backendChart(*peer)->selfParams.value(QStringLiteral("propSaver")).content.toLatin1()));
    QString sentText;
    QVERIFY(sent.getData(sentText, QStringLiteral("orderBracket"), QStringLiteral("TradingDoM"),
                         win->prop.idBaseSymbol, Account, QString()));
    QCOMPARE(sentText, stored);

    // A second DoM of the same instrument and account shows it.
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TradingDoM"), &page, false);
    auto *second = qobject_cast<TradingDoM *>(page);
    QVERIFY(second);
    QTRY_VERIFY(second->qmlWin != nullptr);
    callQml(ctrl(second, "cbAccount"), "setVal", Account);
    callQml(ctrl(second, "symSelect"), "setVal", Future);
    QTRY_COMPARE(second->symbolId, Contract);
    QTRY_COMPARE(second->p_orderBracket.getParam().take_profit, 8);
    QCOMPARE(second->p_orderBracket.getParam().stop_loss, 4);
    second->qmlWin->close();

    // An open position of one lot at 100, then "Add Bracket".
    QVERIFY(activate(win));
    unpace();
    QTest::keyClick(win->qmlWin, Qt::Key_B, Qt::ControlModifier);
    QTRY_COMPARE(win->positionSize, 1);
    // count orders at the price, each the take profit (3) or stop (2) of one lot.
    const auto working = [win](double price, int type, int count) {
        const int row = win->p_DataModel.rowOfPrice(price);
        if (row < 0)
            return false;
        const QList<TradeOrderItem> &orders = win->p_DataModel.rows.at(row).orders;
        if (orders.size() != count)
            return false;
        for (const TradeOrderItem &o : orders) {
            if (o.type != type || o.side != -1 || o.size != 1 || o.id <= 0)
                return false;
        }
        return true;
    };
    // The market order's own bracket (Bracket On, 8 and 4 ticks) works at once.
    QTRY_VERIFY(working(102.0, 3, 1));
    QTRY_VERIFY(working(99.0, 2, 1));
    const qsizetype before = orderActions(gw).size();
    unpace();
    QVERIFY(click(win, qobject_cast<QQuickItem *>(ctrl(win, "btnAddBracket"))));
    QTRY_VERIFY(dialog());
    dlg = dialog();
    QCOMPARE(dlg->property("bracketType").toInt(), 2);
    enter(dlg, "spTP1", 8);
    enter(dlg, "spSL1", 4);
    apply(dlg);
    QTRY_COMPARE(orderActions(gw).size(), before + 1);
    const QString added = orderActions(gw).last();
    QCOMPARE(actionType(added), int(TnMessage::odaAddBrackets));
    QCOMPARE(actionField(added, TnMessage::odfIdAcc).toInt(), Account);
    QCOMPARE(actionField(added, TnMessage::odfOrderParamUnit).toInt(), 1);
    QCOMPARE(actionField(added, TnMessage::odfTakeProfit).toInt(), 8);
    QCOMPARE(actionField(added, TnMessage::odfStopLoss).toInt(), 4);
    // The take profit two points above, the stop one point below, each one lot, beside the
    // entry's own.
    QTRY_VERIFY(working(102.0, 3, 2));
    QTRY_VERIFY(working(99.0, 2, 2));

    // "Enabled" off: Apply sends nothing.
    unpace();
    QVERIFY(click(win, qobject_cast<QQuickItem *>(ctrl(win, "btnAddBracket"))));
    QTRY_VERIFY(dialog());
    dlg = dialog();
    enter(dlg, "spTP1", 8);
    findItem(dlg->contentItem(), QStringLiteral("chkEnabled"))->setProperty("isEnabled", false);
    apply(dlg);
    QTRY_VERIFY(!dialog());
    QVERIFY(settle(gw, Account));
    QCOMPARE(orderActions(gw).size(), before + 1);
}

// Templates saved on the save tick come back, in their order, to a hub that logs on anew.
void tst_DoMWindow::bracketTemplatesSurviveLogon()
{
    OrderParam a;
    a.state = 1;
    a.take_profit = 8;
    a.stop_loss = 4;
    OrderParam b = a;
    b.take_profit = 20;
    hub->trading->bracketTemplates.add(QStringLiteral("A"), a);
    hub->trading->bracketTemplates.add(QStringLiteral("B"), b);
    const int seq = backendChart(*peer)->selfParams.value(QStringLiteral("propSaver")).seq;
    hub->saveUserData(false);
    QTRY_VERIFY(backendChart(*peer)->selfParams.value(QStringLiteral("propSaver")).seq != seq);

    // A fresh hub without the local copies, logged on to the same backend.
    engine.reset();
    hub.reset();
    clearAppData();
    waitForUserData = true;
    QVERIFY(startHub(true));
    QVERIFY(logOn(Account));
    QTRY_VERIFY(hub->logonProcState.propSaverLoaded);
    const BracketTemplate &list = hub->trading->bracketTemplates;
    QCOMPARE(list.rowCount(), 2);
    QCOMPARE(list.data(list.index(0, 0), Qt::UserRole + 1).toString(), QStringLiteral("A"));
    QCOMPARE(list.data(list.index(1, 0), Qt::UserRole + 1).toString(), QStringLiteral("B"));
    QCOMPARE(list.get(QStringLiteral("B")).take_profit, 20);
}

QTEST_MAIN(tst_DoMWindow)
#include "tst_domwindow.moc"

void tst_DoMWindow::narrowWindowShowsEverythingWhole_data()
{
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<bool>("panelHidden");
    QTest::addColumn<int>("width");
    QTest::newRow("default columns at 420 px") << QStringList() << false << 420;
    QTest::newRow("default columns at 700 px") << QStringList() << false << 700;
    QTest::newRow("three columns hidden, panel hidden, at 420 px")
            << QStringList{QStringLiteral("Today"), QStringLiteral("Label"), QStringLiteral("Delta")}
            << true << 420;
}

// A trader narrows the window: every shown column, the tick step, the account line and the
// closed result stay whole inside it; the window stops at the width that holds them.
void tst_DoMWindow::narrowWindowShowsEverythingWhole()
{
    QFETCH(QStringList, hidden);
    QFETCH(bool, panelHidden);
    QFETCH(int, width);
    TradingDoM *win = openApplied();
    QVERIFY(win);
    for (const QString &key : std::as_const(hidden))
        win->columnVisible.setBool(key, false);
    win->qmlWin->setProperty("hideCtrlPanel", panelHidden);
    win->adjustColSize();
    QMetaObject::invokeMethod(win->qmlWin, "tableForceLayout", Q_ARG(QVariant, QString()));
    // A long step, as 6E's is, and a closed result in the footer.
    ctrl(win, "tickSize")->setProperty("sizeTxt", QStringLiteral("0.00005"));
    QMetaObject::invokeMethod(win->qmlWin, "setPosData", Q_ARG(QVariant, 0), Q_ARG(QVariant, QString()),
                              Q_ARG(QVariant, QString()), Q_ARG(QVariant, QStringLiteral("-USD1,250")),
                              Q_ARG(QVariant, QString()));
    win->qmlWin->setWidth(width);
    QTRY_VERIFY(nextFrame(win));
    QVERIFY2(win->qmlWin->width() >= width, qPrintable(QString::number(win->qmlWin->width())));
    QCOMPARE(win->qmlWin->width(), std::max(width, win->qmlWin->minimumWidth()));
    QVERIFY(nextFrame(win));

    auto *ladder = qobject_cast<QQuickItem *>(ctrl(win, "ladder"));
    QVERIFY(ladder);
    const int lastRow = win->p_DataModel.rowOfPrice(100.00);
    int shown = 0;
    for (int col = 0; col < TradingDoMModel::ColumnCount; ++col) {
        if (win->getColSize(col) <= 1)
            continue;
        ++shown;
        const Cell c = cell(win, lastRow, col);
        QVERIFY2(c, qPrintable(QStringLiteral("column %1 not in view").arg(col)));
        QVERIFY2(c.rect.right() <= ladder->width() + 0.5,
                 qPrintable(QStringLiteral("column %1 ends at %2 of %3")
                                    .arg(col).arg(c.rect.right()).arg(ladder->width())));
    }
    QCOMPARE(shown, 10 - int(hidden.size()));

    const QRectF inside(0, 0, win->qmlWin->width(), win->qmlWin->height());
    QStringList names{QStringLiteral("txtClosePL"), QStringLiteral("cptClosePL"),
                      QStringLiteral("txtAccBalance"), QStringLiteral("txtSymbol"),
                      QStringLiteral("tradePanel")};
    if (!panelHidden)
        names << QStringLiteral("tickSize") << QStringLiteral("cbTIF") << QStringLiteral("spLots")
              << QStringLiteral("symSelect") << QStringLiteral("cbAccount");
    for (const QString &name : std::as_const(names)) {
        auto *item = findItem(win->qmlWin->contentItem(), name);
        QVERIFY2(item && item->isVisible(), qPrintable(name));
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        // Texts and the step field at their whole width; boxes and the panel inside the window.
        const bool whole = item->inherits("QQuickText") || name == QLatin1String("tickSize")
                || name == QLatin1String("spLots");
        QVERIFY2(!whole || item->width() + 0.5 >= item->implicitWidth(),
                 qPrintable(QStringLiteral("%1: %2 of %3").arg(name).arg(item->width()).arg(item->implicitWidth())));
        QVERIFY2(inside.contains(r), qPrintable(QStringLiteral("%1 at %2..%3 of %4")
                                                        .arg(name).arg(r.left()).arg(r.right()).arg(inside.width())));
    }
}
