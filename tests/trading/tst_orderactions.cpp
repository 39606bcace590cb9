/*
 * Drives the trading engine through TradingBench, which connects it to a GatewayPeer on the
 * loopback, and compares the traces an action leaves: the message the gateway received, the
 * engine's orders, positions and requests, and the order log. Every test function and data row
 * gets a fresh bench from init() and loses it in cleanup(). Earlier tests play the gateway by hand
 * with deliver(); the paper tests let the peer fill orders itself, set its price through a lambda
 * and poll with QTRY macros. Later ones add a BackendPeer store file or statement rows read from
 * the paper book.
 */
#include "tst_tradingfixture.h"

#include "hub/tndata.h"
#include "backendchart.h"
#include "backendpeer.h"
#include "backendstatement.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <QStandardPaths>

#include <cmath>
#include <ctime>

// The order actions against the loopback gateway: fields on the wire, questions, pacing,
// log lines, copy trading, brackets and breakeven.
class tst_OrderActions : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once, ahead of the first init(), so the keys are in place for every bench
    // that follows.
    void initTestCase() { TradingBench::initKeys(); }
    void init();
    void cleanup()
    {
        // Qt Test calls cleanup() after each row, also when a failed QCOMPARE has returned early
        // from the test. tearDown() needs the bench alive, so it comes before the reset.
        bench->tearDown();
        bench.reset();
    }

    void newOrderMessage_data();
    void newOrderMessage();
    void newOrderLogLine();
    void confirmation();
    void confirmationSize_data();
    void confirmationSize();
    void massActionGap();
    void cancelAndMove();
    void moveNeedsMarketData();
    void refusedWithoutSending_data();
    void refusedWithoutSending();
    void sizeBelowOneLot_data();
    void sizeBelowOneLot();
    void copySizes_data();
    void copySizes();
    void copyPairChoice_data();
    void copyPairChoice();
    void pendingNewOrderRefusesCancelAndMove_data();
    void pendingNewOrderRefusesCancelAndMove();
    void masterWithoutDateAsksTheBackend();
    void tradeOutAllReachesSlaves();
    void cancelMasterWithCopies();
    void brackets();
    void breakeven_data();
    void breakeven();
    void paperGatewayFillsMarketOrders();
    void paperGatewayBrackets_data();
    void paperGatewayBrackets();
    void paperGatewayOrderBrackets_data();
    void paperGatewayOrderBrackets();
    void paperBracketOneCancelsOther_data();
    void paperBracketOneCancelsOther();
    void paperGatewayServesEverySession();
    void paperBookKeptInTheStore_data();
    void paperBookKeptInTheStore();
    void paperStatementFromTheBook();
    void paperStopFillsAtTheMarket_data();
    void paperStopFillsAtTheMarket();
    void paperOrderTimeKeptAcrossARestart_data();
    void paperOrderTimeKeptAcrossARestart();
    void secondPeerRefusesAStoreInUse();
    void paperStatementOfFilledOrders();
    void paperStatementFiguresAgree();

private:
    // Waits until the gateway has received `count` order actions.
    QList<SentMessage> waitReceived(int count);
    // Owned by the test object and replaced for each row, so orders, counters and received
    // messages of one row cannot leak into the next.
    std::unique_ptr<TradingBench> bench;
    // Points at the symbol that addSymbol() returned by reference. It belongs to the bench and is
    // good from init() to the end of the same row; init() sets it again for the next bench.
    SymbolInfoItem *es = nullptr;
};

void tst_OrderActions::init()
{
    // The common ground of the tests: account 7, instrument 42 with a tick of 0.25, and a last
    // trade at 100. Limit or stop is judged against that 100, so changing it here changes what
    // many rows expect on the wire.
    bench = std::make_unique<TradingBench>();
    bench->setUp();
    bench->addAccount(7, QStringLiteral("DEMO7"));
    es = &bench->addSymbol(42, QStringLiteral("ESH4"), 0.25);
    bench->setLastTrade(42, 100.0);
    // A failure here marks init() as failed, and Qt Test then does not run the test body, so no
    // test works on a link that never came up.
    QVERIFY(bench->connectLink());
}

// The count is the total since the bench was set up, not the number of new messages. Calling it
// again with the same count is therefore the way the tests prove that a later step sent nothing.
// It does not fail by itself: callers compare the size before they index the list.
QList<SentMessage> tst_OrderActions::waitReceived(int count)
{
    (void)QTest::qWaitFor([&] { return bench->received().size() >= count; }, 5000);
    // Nothing more follows.
    QTest::qWait(30);
    // Read again after the extra 30 ms, so a surplus message shows up in the size the caller
    // compares.
    const QList<SentMessage> got = bench->received();
    // The caller's QCOMPARE prints only its own expression; this line adds how many actions really
    // arrived.
    if (got.size() != count)
        qWarning() << "Gateway received" << got.size() << "order actions, expected" << count;
    return got;
}

namespace {

// The ticket most tests start from: 2 lots of instrument 42 on account 7 with time in force 1,
// which the log shows as DAY. By the rows below, type 1 is a market order, 2 a stop, 3 a limit and
// 7 a trade-out at a time; side is 1 for buy and -1 for sell.
OrderTicket ticket(int type, int side, double price)
{
    OrderTicket t;
    t.account = 7;
    t.instrument = 42;
    t.type = type;
    t.side = side;
    t.size = 2;
    t.tif = 1;
    t.price = price;
    return t;
}

} // namespace

// Each row gives the ticket and the message it must become: the action, the order type as sent,
// and the field ids in their exact order. The ids are compared as a list, so a field that is moved
// fails just like one that is missing.
void tst_OrderActions::newOrderMessage_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("side");
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("withBrackets");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("sentType");
    QTest::addColumn<QList<int>>("ids");
    const QList<int> limit {2, 3, 7, 1, 8, 9, 11, 6, 5};
    // With the last trade at 100, a buy at 101 lies above the market, so type 3 goes out as 2. In
    // the next row a sell at 101 entered as stop goes out as 3. The buy at 99 is on the limit's
    // own side of the market and keeps its type.
    QTest::newRow("buy limit above the market goes as stop") << 3 << 1 << 101.0 << false << 5 << "2" << limit;
    QTest::newRow("sell stop above the market goes as limit") << 2 << -1 << 101.0 << false << 5 << "3" << limit;
    QTest::newRow("buy limit below the market") << 3 << 1 << 99.0 << false << 5 << "3" << limit;
    // The ticket carries 99 all the same; the price id 6 is absent from the list, which shows that
    // the engine drops it for a market order.
    QTest::newRow("market order has no price") << 1 << 1 << 99.0 << false << 5 << "1"
                                               << QList<int> {2, 3, 7, 1, 8, 9, 11, 5};
    // The bracket ids stand between the price and the closing 5. In brackets() a stop alone gives
    // 43, 23, 12; the three profit values set in this row add 13, 25, 83.
    QTest::newRow("brackets after the price") << 3 << 1 << 99.0 << true << 5 << "3"
                                              << QList<int> {2, 3, 7, 1, 8, 9, 11, 6, 43, 23, 12, 13, 25, 83, 5};
    // This order has neither side nor price, and it goes out under its own action 27 with a
    // shorter list of fields than a new order.
    QTest::newRow("trade out at a time") << 7 << 0 << std::nan("") << false << 27 << "7"
                                         << QList<int> {2, 3, 7, 1, 21, 5};
}

void tst_OrderActions::newOrderMessage()
{
    QFETCH(int, type);
    QFETCH(int, side);
    QFETCH(double, price);
    QFETCH(bool, withBrackets);
    QFETCH(int, action);
    QFETCH(QString, sentType);
    QFETCH(QList<int>, ids);
    OrderTicket t = ticket(type, side, price);
    t.tifTime = QDateTime(QDate(2024, 3, 5), QTime(20, 0), Qt::UTC);
    // A stop at 10 ticks, a first target at 20 and a second at 40 that takes 50 percent of the
    // size.
    if (withBrackets) {
        t.brackets.state = 1;
        t.brackets.stop_loss = 10;
        t.brackets.take_profit = 20;
        t.brackets.take_profit2 = 40;
        t.brackets.take_profit_size2 = 50;
    }
    // The spy has to exist before sendOrder(), because the engine announces the placeholder during
    // that call.
    QSignalSpy updates(bench->engine.get(), &TnTrading::updateOrder);
    // No window and a last argument of false: the order goes out without a question. With true it
    // would wait in actions for an answer, as confirmation() shows.
    bench->engine->sendOrder(nullptr, t, es, QStringLiteral("DEMO7"), false);
    const QList<SentMessage> got = waitReceived(1);
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().type, action);
    QCOMPARE(got.first().ids(), ids);
    QCOMPARE(got.first().value(TnMessage::odfOType), sentType);
    // The send id ties an answer to its request. Tests that answer by hand pass sendCounter to
    // cmdResponse() for this reason.
    QCOMPARE(got.first().value(TnMessage::odfSendId).toInt(), bench->engine->sendCounter);
    // The placeholder keeps the type the window asked for.
    QCOMPARE(bench->engine->orders.size(), 1);
    const TradeOrderItem &o = bench->engine->orders.first();
    // Until the gateway gives a real id, the order is listed under the negated send id, so send 5
    // is order -5. A sign check is enough to tell the two apart, and the paper tests wait for id >
    // 0 on that ground.
    QCOMPARE(o.id, qint64(-bench->engine->sendCounter));
    QCOMPARE(o.type, type);
    // The marks seen in this suite are 1 for a new order waiting for its answer, 2 for a move, 3
    // for a cancel and 0 for nothing pending.
    QCOMPARE(o.pendingMark, 1);
    QCOMPARE(updates.count(), 1);
    QCOMPARE(updates.first().at(3).value<TnTrading::UpdateKind>(), TnTrading::Added);
    // The request stays listed because no answer is delivered in this test.
    QCOMPARE(bench->engine->requests.size(), 1);
    QCOMPARE(bench->logLines().size(), 1);
}

// The stamp comes from the bench's clock, which starts at 14:00:00 UTC on 5 March 2024, so the
// whole line can be compared as text. logText() gives the line without the stamp checked just
// before.
void tst_OrderActions::newOrderLogLine()
{
    bench->engine->sendOrder(nullptr, ticket(3, 1, 99.0), es, QStringLiteral("DEMO7"), false);
    const QStringList lines = bench->logLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.first().startsWith(QStringLiteral("05/03/2024 14:00:00 UTC: ")));
    // The prices are formatted by the program's own function, so the test follows the symbol's
    // price format instead of fixing one.
    const QString p99 = TnData::priceToStr(es, 99.0, 0), p100 = TnData::priceToStr(es, 100.0, 0);
    QCOMPARE(TradingBench::logText(lines.first()),
             QStringLiteral("acc=DEMO7; symbol=%1; 2 lots BUY LIMIT at %2; TIF=DAY; bracket=OFF; "
                            "Send Order; Last Trade=%3 at 05/03/2024 14:00:00")
                 .arg(es->getName(42, false), p99, p100));
    // The 2 lots just sent have become the first row of the size history.
    QCOMPARE(bench->engine->sizeHist.rows.first().id, 2);
}

// Eleven is there because it ends in the digit 1: a singular chosen by the last digit would pass
// the other two rows and fail this one.
void tst_OrderActions::confirmationSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("logged");
    QTest::newRow("one lot") << 1 << "1 lot BUY LIMIT" << "1 lots BUY LIMIT";
    QTest::newRow("two lots") << 2 << "2 lots BUY LIMIT" << "2 lots BUY LIMIT";
    QTest::newRow("eleven lots") << 11 << "11 lots BUY LIMIT" << "11 lots BUY LIMIT";
}

// The question names one lot in the singular; the order log keeps its one form.
void tst_OrderActions::confirmationSize()
{
    QFETCH(int, size);
    QFETCH(QString, question);
    QFETCH(QString, logged);
    OrderTicket t = ticket(3, 1, 99.0);
    t.size = size;
    const QString at = QStringLiteral(" at ") + TnData::priceToStr(es, 99.0, 0);
    // With a window and true the order is held back, and the question is recorded by the bench's
    // window. Element 1 of the record is the text and element 9 the request id that the answer
    // must name.
    bench->engine->sendOrder(&bench->window, t, es, QStringLiteral("DEMO7"), true);
    QCOMPARE(bench->window.questions.size(), 1);
    QCOMPARE(bench->window.questions.first().at(1).toString(),
             es->getName(42, false) + QLatin1Char(' ') + question + at + QLatin1Char('?'));
    bench->engine->questionDialogRes(true, bench->window.questions.first().at(9).toInt());
    waitReceived(1);
    const QStringList lines = bench->logLines();
    QCOMPARE(lines.size(), 1);
    // The separators on both sides matter: without the leading one, "1 lots" would also be found
    // inside "11 lots".
    QVERIFY2(TradingBench::logText(lines.first()).contains(QStringLiteral("; ") + logged + at + QLatin1Char(';')),
             qPrintable(lines.first()));
}

// Follows a held order through its answers: a foreign id changes nothing, "No" drops the order
// without a trace, and "Yes" sends it.
void tst_OrderActions::confirmation()
{
    bench->engine->sendOrder(&bench->window, ticket(3, 1, 99.0), es, QStringLiteral("DEMO7"), true);
    QCOMPARE(bench->window.questions.size(), 1);
    const QVariantList q = bench->window.questions.first();
    const int reqId = q.at(9).toInt();
    QVERIFY(reqId > 0);
    // The first nine arguments are fixed and compared as one list; the tenth is the request id,
    // which differs from question to question and is checked apart.
    QCOMPARE(q.mid(0, 9),
             (QVariantList {"TradingQuestion",
                            es->getName(42, false) + " 2 lots BUY LIMIT at " + TnData::priceToStr(es, 99.0, 0) + "?",
                            "Send Order", false, "Yes", "No", 0, false, 1}));
    QCOMPARE(bench->engine->actions.size(), 1);

    // An id that no held action has must leave the waiting order alone, hence the same size of 1
    // afterwards.
    bench->engine->questionDialogRes(true, reqId + 100);
    QCOMPARE(bench->engine->actions.size(), 1);
    bench->engine->questionDialogRes(false, reqId);
    QVERIFY(bench->engine->actions.isEmpty());
    // A negative check needs time to be worth something: a message sent by mistake has 50 ms to
    // arrive. Refusals leave no log line either, since the log holds what was sent.
    QTest::qWait(50);
    QVERIFY(bench->received().isEmpty());
    QVERIFY(bench->logLines().isEmpty());

    // Asked again and answered "Yes" after the window closed: sent all the same.
    bench->engine->sendOrder(&bench->window, ticket(3, 1, 99.0), es, QStringLiteral("DEMO7"), true);
    bench->windowOpen = false;
    // The window still holds the first question, already answered, so the id is taken from the
    // last one.
    bench->engine->questionDialogRes(true, bench->window.questions.last().at(9).toInt());
    const QList<SentMessage> sent = waitReceived(1);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().type, int(TnMessage::odaNewOrder));
}

// Mass actions of all kinds share one minimum gap. On the bench's clock, the first goes out at 0
// ms, the one at 200 ms is dropped, the one at 500 ms goes out, and the cancel at 700 ms is
// dropped, being 200 ms after the trade-out. The gap is thus above 200 ms and at most 500 ms. No
// real time passes between the calls.
void tst_OrderActions::massActionGap()
{
    bench->engine->tradeOutAll(nullptr, 7, QStringLiteral("DEMO7"), false);
    bench->fakeNow = bench->fakeNow.addMSecs(200);
    bench->engine->tradeOutAll(nullptr, 7, QStringLiteral("DEMO7"), false);
    bench->fakeNow = bench->fakeNow.addMSecs(300);
    bench->engine->tradeOut(nullptr, 7, 42, es, QStringLiteral("DEMO7"), QStringLiteral("ESH4"), false);
    bench->fakeNow = bench->fakeNow.addMSecs(200);
    bench->engine->cancelAll(nullptr, 7, 42, es, QStringLiteral("DEMO7"), QStringLiteral("ESH4"), false);
    const QList<SentMessage> got = waitReceived(2);
    QCOMPARE(got.size(), 2);
    QCOMPARE(got.at(0).type, int(TnMessage::odaTradeOutAll));
    // Trading out everything names no instrument; the trade-out of one instrument below has the
    // additional id 3.
    QCOMPARE(got.at(0).ids(), (QList<int> {1, 2, 5}));
    QCOMPARE(got.at(1).type, int(TnMessage::odaTradeOut));
    QCOMPARE(got.at(1).ids(), (QList<int> {1, 2, 3, 5}));
    const QStringList lines = bench->logLines();
    // The two dropped actions leave no line in the log.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(TradingBench::logText(lines.at(0)), QStringLiteral("acc=DEMO7; Trade Out All"));
    QCOMPARE(TradingBench::logText(lines.at(1)), QStringLiteral("acc=DEMO7; symbol=ESH4; Trade Out"));
}

// An order's change shows at once, before the gateway answers: the cancel sets mark 3, then the
// move sets mark 2 and the new price. The answers are then delivered in reverse order to see what
// a refusal restores.
void tst_OrderActions::cancelAndMove()
{
    // Reads as account 7, order 555, instrument 42, buy, limit, 2 lots at 99.
    bench->deliver(TradingBench::order(7, 555, 42, 1, 3, 2, 99.0));
    QSignalSpy updates(bench->engine.get(), &TnTrading::updateOrder);
    bench->engine->cancelOrder(nullptr, 7, 555, false);
    QCOMPARE(bench->engine->orders.first().pendingMark, 3);
    bench->engine->moveOrder(nullptr, 7, 555, 98.5, false, false);
    // Moving to the price it has does nothing.
    bench->engine->moveOrder(nullptr, 7, 555, 98.5 + 1e-14, false, false);
    const QList<SentMessage> got = waitReceived(2);
    QCOMPARE(got.size(), 2);
    QCOMPARE(got.at(0).type, int(TnMessage::odaCancelSingle));
    QCOMPARE(got.at(0).ids(), (QList<int> {1, 2, 3, 4, 5}));
    QCOMPARE(got.at(0).value(TnMessage::odfIdOrder), QStringLiteral("555"));
    QCOMPARE(got.at(1).type, int(TnMessage::odaMove));
    QCOMPARE(got.at(1).ids(), (QList<int> {1, 2, 3, 4, 7, 6, 5}));
    // The type is sent with a move too; a buy moved to 98.5 is still below the last trade at 100,
    // so it stays a limit.
    QCOMPARE(got.at(1).value(TnMessage::odfOType), QStringLiteral("3"));
    const TradeOrderItem &o = bench->engine->orders.first();
    QCOMPARE(o.price, 98.5);
    QCOMPARE(o.pendingMark, 2);
    // One update for the cancel and one for the move. The spy was created after the order arrived,
    // so its arrival is not counted, and the move to the same price adds none.
    QCOMPARE(updates.count(), 2);
    const QStringList lines = bench->logLines();
    QCOMPARE(lines.size(), 2);
    const QString name = es->getName(42, false);
    QCOMPARE(TradingBench::logText(lines.at(0)),
             QStringLiteral("acc=DEMO7; symbol=%1; Order Id=555; Cancel Order").arg(name));
    QCOMPARE(TradingBench::logText(lines.at(1)),
             QStringLiteral("acc=DEMO7; symbol=%1; Order Id=555; ; New Price=%2; Old Price=%3; "
                            "Move Order; Last Trade=%4 at 05/03/2024 14:00:00")
                 .arg(name, TnData::priceToStr(es, 98.5, 0), TnData::priceToStr(es, 99.0, 0),
                      TnData::priceToStr(es, 100.0, 0)));

    // A refused move gets its old price and type back.
    bench->deliver(GatewayPeer::cmdResponse(bench->engine->sendCounter, false, 0, QStringLiteral("no")));
    QCOMPARE(bench->engine->orders.first().price, 99.0);
    QCOMPARE(bench->engine->orders.first().pendingMark, 0);
    // A refused cancel of a completed order keeps its mark.
    bench->deliver(GatewayPeer::cmdResponse(bench->engine->sendCounter - 1, false, 0,
                                           QStringLiteral("ORDER ALREADY COMPLETED")));
    QCOMPARE(bench->engine->orders.first().pendingMark, 0);
}

// Without market data the engine cannot judge a price against the market, so both actions end in a
// dialog. The test also sees that the order keeps 99: the refusal comes before the early price
// change that cancelAndMove() shows.
void tst_OrderActions::moveNeedsMarketData()
{
    bench->deliver(TradingBench::order(7, 555, 42, 1, 3, 2, 99.0));
    bench->marketOnline = false;
    QSignalSpy info(bench->engine.get(), &TnTrading::sig_InfoDialog);
    bench->engine->moveOrder(&bench->window, 7, 555, 98.0, false, false);
    bench->engine->sendOrder(&bench->window, ticket(3, 1, 99.0), es, QStringLiteral("DEMO7"), false);
    // Argument 2 of sig_InfoDialog is the message text, here and in the other tests that spy on
    // it.
    QCOMPARE(info.count(), 2);
    QCOMPARE(info.at(0).at(2).toString(),
             QStringLiteral("Moving the order is not available. Market data offline."));
    QCOMPARE(info.at(1).at(2).toString(),
             QStringLiteral("Sending the order is not available. Market data offline."));
    QTest::qWait(50);
    QVERIFY(bench->received().isEmpty());
    QCOMPARE(bench->engine->orders.first().price, 99.0);
    QVERIFY(bench->logLines().isEmpty());
}

// One row for each reason an account cannot trade; account 99 is deliberately never added to the
// bench.
void tst_OrderActions::refusedWithoutSending_data()
{
    QTest::addColumn<int>("account");
    QTest::addColumn<QString>("message");
    QTest::newRow("replay account") << 1 << "Trading on the replay account is not available.";
    QTest::newRow("market data only") << 38 << "Trading is not available. Market data account only.";
    QTest::newRow("unknown account") << 99 << "Account not found";
}

void tst_OrderActions::refusedWithoutSending()
{
    QFETCH(int, account);
    QFETCH(QString, message);
    // Both accounts exist in every row, so their refusals come from what they are and cannot be
    // mistaken for "Account not found".
    bench->addAccount(1, QStringLiteral("Replay"));
    bench->addAccount(38, QStringLiteral("DATA")).idType = 38;
    QSignalSpy info(bench->engine.get(), &TnTrading::sig_InfoDialog);
    OrderTicket t = ticket(1, 1, 0);
    t.account = account;
    bench->engine->sendOrder(&bench->window, t, es, QStringLiteral("X"), false);
    QCOMPARE(info.count(), 1);
    QCOMPARE(info.first().at(2).toString(), message);
    QTest::qWait(50);
    QVERIFY(bench->received().isEmpty());
    QVERIFY(bench->logLines().isEmpty());
    // A refused order must not leave a placeholder behind, as no answer would come to remove it.
    QVERIFY(bench->engine->orders.isEmpty());
}

// Covers both sides of the limit: 0 and -1 are refused and 1 passes. Type 7 passes with 0, because
// it is sent without a size.
void tst_OrderActions::sizeBelowOneLot_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("sent");
    QTest::newRow("market order of 0 lots") << 1 << 0 << false;
    QTest::newRow("limit order of -1 lots") << 3 << -1 << false;
    QTest::newRow("market order of 1 lot") << 1 << 1 << true;
    QTest::newRow("trade out at a time has no size") << 7 << 0 << true;
}

void tst_OrderActions::sizeBelowOneLot()
{
    QFETCH(int, type);
    QFETCH(int, size);
    QFETCH(bool, sent);
    QSignalSpy info(bench->engine.get(), &TnTrading::sig_InfoDialog);
    OrderTicket t = ticket(type, 1, 99.0);
    t.size = size;
    t.tifTime = QDateTime(QDate(2024, 3, 5), QTime(20, 0), Qt::UTC);
    bench->engine->sendOrder(&bench->window, t, es, QStringLiteral("DEMO7"), false);
    // The accepted rows need only the one message; its fields are checked in newOrderMessage().
    if (sent) {
        QCOMPARE(waitReceived(1).size(), 1);
        return;
    }
    QCOMPARE(info.count(), 1);
    QCOMPARE(info.first().at(2).toString(),
             QStringLiteral("Sending the order is not available. The order size must be at least 1 lot."));
    QTest::qWait(50);
    QVERIFY(bench->received().isEmpty());
    QVERIFY(bench->logLines().isEmpty());
    QVERIFY(bench->engine->orders.isEmpty());
}

// The copy's size is the master's 3 lots times the pair's factor, rounded: 3 x 0.5 = 1.5 gives 2,
// while 3 x 0.1 = 0.3 gives 0 and so no copy. Pair instrument 0 stands for every instrument.
void tst_OrderActions::copySizes_data()
{
    QTest::addColumn<double>("lots");
    QTest::addColumn<int>("pairInstrument");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("copySize"); // empty: no copy
    QTest::newRow("3 x 0.5 rounds to 2") << 0.5 << 42 << 3 << "2";
    QTest::newRow("3 x 0.1 gives no copy") << 0.1 << 42 << 3 << "";
    // The dash is a mark for the test, not an expected value: the size is not compared for type 7.
    QTest::newRow("trade out at a time is copied at any size") << 0.1 << 42 << 7 << "-";
    QTest::newRow("pair for every instrument") << 1.0 << 0 << 3 << "3";
}

void tst_OrderActions::copySizes()
{
    QFETCH(double, lots);
    QFETCH(int, pairInstrument);
    QFETCH(int, type);
    QFETCH(QString, copySize);
    // In the copy tests the master account has depRights 1 and the slaves -1; the pair then names
    // master 7, slave 8, the instrument and, last, the factor.
    bench->accounts[7].depRights = 1;
    bench->addAccount(8, QStringLiteral("SLAVE8")).depRights = -1;
    bench->engine->copyPairs = {CopyTradingPair {7, 8, pairInstrument, 1, lots}};
    OrderTicket t = ticket(type, 1, 99.0);
    t.size = 3;
    t.tifTime = QDateTime(QDate(2024, 3, 5), QTime(20, 0), Qt::UTC);
    bench->engine->sendOrder(nullptr, t, es, QStringLiteral("DEMO7"), false);
    waitReceived(1);
    // The copy refers to the master by the gateway's order id, which is known only from this
    // answer. Id 12345 must come back in the copy's odfCmdOrder field.
    bench->deliver(GatewayPeer::cmdResponse(bench->engine->sendCounter, true, 12345));
    if (copySize.isEmpty()) {
        // Still one message in total, so the accepted master produced no copy.
        QCOMPARE(waitReceived(1).size(), 1);
        return;
    }
    const QList<SentMessage> sent = waitReceived(2);
    QCOMPARE(sent.size(), 2);
    const SentMessage copy = sent.last();
    QCOMPARE(copy.value(TnMessage::odfIdAcc), QStringLiteral("8"));
    QCOMPARE(copy.value(TnMessage::odfCmdOrder), QStringLiteral("12345"));
    if (type != 7)
        QCOMPARE(copy.value(TnMessage::odfSize), copySize);
    // The copy has its own entry in the engine's orders, under the slave's account name.
    QCOMPARE(bench->engine->orders.last().accName, QStringLiteral("SLAVE8"));
}

// Two pairs for the same slave compete, and the master has 2 lots, so the size tells which one was
// taken: 2 x 3.0 = 6 in the first two rows, although the other pair comes first, and 2 x 1.5 = 3
// in the third. In the last row one pair is for instrument 13 and the other has factor 0, so
// neither serves.
void tst_OrderActions::copyPairChoice_data()
{
    QTest::addColumn<int>("firstInstrument");
    QTest::addColumn<double>("firstLots");
    QTest::addColumn<int>("secondInstrument");
    QTest::addColumn<double>("secondLots");
    QTest::addColumn<QString>("copySize"); // empty: no copy
    QTest::newRow("the instrument's pair before an earlier every-instrument pair")
            << 0 << 1.0 << 42 << 3.0 << "6";
    QTest::newRow("an earlier every-instrument pair with lots 0 is skipped")
            << 0 << 0.0 << 42 << 3.0 << "6";
    QTest::newRow("the instrument's pair with lots 0: every-instrument fallback")
            << 42 << 0.0 << 0 << 1.5 << "3";
    QTest::newRow("only another instrument's pair") << 13 << 1.0 << 0 << 0.0 << "";
}

void tst_OrderActions::copyPairChoice()
{
    QFETCH(int, firstInstrument);
    QFETCH(double, firstLots);
    QFETCH(int, secondInstrument);
    QFETCH(double, secondLots);
    QFETCH(QString, copySize);
    bench->accounts[7].depRights = 1;
    bench->addAccount(8, QStringLiteral("SLAVE8")).depRights = -1;
    bench->engine->copyPairs = {CopyTradingPair {7, 8, firstInstrument, 1, firstLots},
                                CopyTradingPair {7, 8, secondInstrument, 1, secondLots}};
    // The slave counts exactly when a copy is placed.
    QCOMPARE(bench->engine->getSlaveAccounts(42, 7).contains(8), !copySize.isEmpty());
    bench->engine->sendOrder(nullptr, ticket(3, 1, 99.0), es, QStringLiteral("DEMO7"), false);
    waitReceived(1);
    bench->deliver(GatewayPeer::cmdResponse(bench->engine->sendCounter, true, 12345));
    if (copySize.isEmpty()) {
        QCOMPARE(waitReceived(1).size(), 1);
        return;
    }
    const QList<SentMessage> sent = waitReceived(2);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.last().value(TnMessage::odfIdAcc), QStringLiteral("8"));
    QCOMPARE(sent.last().value(TnMessage::odfSize), copySize);
}

// Both actions need a gateway id, which a placeholder does not have yet, so each must be refused
// in the same words.
void tst_OrderActions::pendingNewOrderRefusesCancelAndMove_data()
{
    QTest::addColumn<bool>("move");
    QTest::newRow("cancel") << false;
    QTest::newRow("move") << true;
}

void tst_OrderActions::pendingNewOrderRefusesCancelAndMove()
{
    QFETCH(bool, move);
    bench->engine->sendOrder(&bench->window, ticket(3, 1, 99.0), es, QStringLiteral("DEMO7"), false);
    QCOMPARE(waitReceived(1).size(), 1);
    // Kept now, because the counter would move on if the cancel or move were sent after all, and
    // the answer below has to name the new order.
    const int newSend = bench->engine->sendCounter;
    QCOMPARE(bench->engine->orders.size(), 1);
    const qint64 placeholder = bench->engine->orders.first().id;
    // A negative id marks the placeholder; it is passed to the engine just as a window showing the
    // order would do.
    QVERIFY(placeholder < 0);

    QSignalSpy info(bench->engine.get(), &TnTrading::sig_InfoDialog);
    if (move)
        bench->engine->moveOrder(&bench->window, 7, placeholder, 98.5, false, false);
    else
        bench->engine->cancelOrder(&bench->window, 7, placeholder, false);
    QCOMPARE(info.count(), 1);
    QCOMPARE(info.first().at(2).toString(),
             QStringLiteral("The order has not been accepted yet. Please try again in a moment."));
    // Nothing goes to the gateway and the placeholder keeps its mark and price.
    QCOMPARE(waitReceived(1).size(), 1);
    QCOMPARE(bench->engine->orders.first().pendingMark, 1);
    QCOMPARE(bench->engine->orders.first().price, 99.0);
    // The one line is that of the new order; the refused action adds none.
    QCOMPARE(bench->logLines().size(), 1);

    // The gateway's answer still renames it.
    bench->deliver(GatewayPeer::cmdResponse(newSend, true, 12345));
    QCOMPARE(bench->engine->orders.size(), 1);
    // The same entry takes the real id, so the list still has one order, with no mark left.
    QCOMPARE(bench->engine->orders.first().id, qint64(12345));
    QCOMPARE(bench->engine->orders.first().pendingMark, 0);
}

// A master whose creation time is unknown cannot be held to the waiting time that
// cancelMasterWithCopies() checks. The cancel goes ahead without a dialog, and the backend is
// asked for copies the engine does not know.
void tst_OrderActions::masterWithoutDateAsksTheBackend()
{
    bench->accounts[7].depRights = 1;
    bench->addAccount(8, QStringLiteral("SLAVE8")).depRights = -1;
    bench->addAccount(9, QStringLiteral("SLAVE9")).depRights = -1;
    bench->engine->copyPairs = {CopyTradingPair {7, 8, 42, 1, 1.0}, CopyTradingPair {7, 9, 42, 1, 1.0}};
    bench->deliver(TradingBench::order(7, 500, 42, 1, 3, 2, 99.0));
    // The last argument links this order to master 500, which is how the engine finds the copy by
    // itself. Slave 9 has no such order here.
    bench->deliver(TradingBench::order(8, 601, 42, 1, 3, 2, 99.0, QString(), 500));
    // An empty QDateTime is invalid, which stands for the missing date. Order 500 was delivered
    // first and is therefore at index 0.
    bench->engine->orders[0].date = QDateTime();
    QSignalSpy info(bench->engine.get(), &TnTrading::sig_InfoDialog);
    bench->engine->cancelOrder(&bench->window, 7, 500, false);
    QCOMPARE(info.count(), 0);
    QCOMPARE(bench->backendRequests.size(), 1);
    QCOMPARE(bench->backendRequests.first().type, int(TnMessage::ocaGetSlaveOrder));
    const QList<SentMessage> got = waitReceived(2);
    QCOMPARE(got.size(), 2);
    // The master goes first, then the linked copy; neither waits for the backend's reply, which
    // this test does not deliver.
    QCOMPARE(got.at(0).value(TnMessage::odfIdOrder), QStringLiteral("500"));
    QCOMPARE(got.at(1).value(TnMessage::odfIdOrder), QStringLiteral("601"));
}

// Trading out everything is not bound to an instrument, so slave 9 is reached through its pair for
// instrument 13. Account 10 is in a pair but was not added, so it gets nothing, and account 8
// stands in two pairs but gets one message. That leaves 7, 8 and 9.
void tst_OrderActions::tradeOutAllReachesSlaves()
{
    bench->accounts[7].depRights = 1;
    bench->addAccount(8, QStringLiteral("SLAVE8")).depRights = -1;
    bench->addAccount(9, QStringLiteral("SLAVE9")).depRights = -1;
    bench->engine->copyPairs = {CopyTradingPair {7, 8, 42, 1, 1.0}, CopyTradingPair {7, 9, 13, 1, 2.0},
                               CopyTradingPair {7, 10, 42, 1, 1.0}, CopyTradingPair {7, 8, 42, 0, 1.0}};
    bench->engine->tradeOutAll(nullptr, 7, QStringLiteral("DEMO7"), false);
    const QList<SentMessage> got = waitReceived(3);
    QCOMPARE(got.size(), 3);
    QStringList accounts;
    for (const SentMessage &m : got) {
        QCOMPARE(m.type, int(TnMessage::odaTradeOutAll));
        accounts << m.value(TnMessage::odfIdAcc);
    }
    // Sorted so that the test does not depend on the order in which the slaves are served.
    accounts.sort();
    QCOMPARE(accounts, (QStringList {"7", "8", "9"}));
    const QStringList lines = bench->logLines();
    QCOMPARE(lines.size(), 3);
    // Each line names the master account, also those written for the slaves.
    for (const QString &line : lines)
        QCOMPARE(TradingBench::logText(line), QStringLiteral("acc=DEMO7; Trade Out All"));
    QCOMPARE(bench->engine->requests.size(), 3);
}

// A fresh master may have copies that are not known yet, so its cancel is held back for ten
// seconds. After that the known copies are cancelled at once and the rest when the backend has
// named them.
void tst_OrderActions::cancelMasterWithCopies()
{
    bench->accounts[7].depRights = 1;
    bench->addAccount(8, QStringLiteral("SLAVE8")).depRights = -1;
    bench->addAccount(9, QStringLiteral("SLAVE9")).depRights = -1;
    bench->engine->copyPairs = {CopyTradingPair {7, 8, 42, 1, 1.0}, CopyTradingPair {7, 9, 42, 1, 1.0}};
    bench->deliver(TradingBench::order(7, 500, 42, 1, 3, 2, 99.0));
    bench->deliver(TradingBench::order(8, 601, 42, 1, 3, 2, 99.0, QString(), 500));
    // Slave 9's order arrives without a link to master 500, so the engine cannot tell that it is a
    // copy until the backend says so.
    bench->deliver(TradingBench::order(9, 602, 42, 1, 3, 2, 99.0));
    // Four seconds old: 10 - 4 leaves the 6 seconds the dialog names. With 12 seconds, further
    // down, the cancel passes.
    bench->engine->orders[0].date = bench->fakeNow.addSecs(-4);
    QSignalSpy info(bench->engine.get(), &TnTrading::sig_InfoDialog);
    bench->engine->cancelOrder(&bench->window, 7, 500, false);
    QCOMPARE(info.count(), 1);
    QCOMPARE(info.first().at(2).toString(), QStringLiteral("Will be available in 6 seconds"));
    QTest::qWait(30);
    QVERIFY(bench->received().isEmpty());

    bench->engine->orders[0].date = bench->fakeNow.addSecs(-12);
    bench->engine->cancelOrder(&bench->window, 7, 500, false);
    QCOMPARE(bench->backendRequests.size(), 1);
    QCOMPARE(bench->backendRequests.first().type, int(TnMessage::ocaGetSlaveOrder));
    QCOMPARE(bench->backendRequests.first().value(TnMessage::orfOrderId), QStringLiteral("500"));
    QList<SentMessage> got = waitReceived(2);
    QCOMPARE(got.size(), 2);
    QCOMPARE(got.at(0).value(TnMessage::odfIdOrder), QStringLiteral("500"));
    QCOMPARE(got.at(1).value(TnMessage::odfIdOrder), QStringLiteral("601"));
    QCOMPARE(got.at(1).value(TnMessage::odfIdAcc), QStringLiteral("8"));

    // The backend's reply names both copies. Order 601 was cancelled in the first round and must
    // not be cancelled again, so the total rises from 2 to 3 and not to 4.
    bench->engine->slot_UserDataRep(901, QStringLiteral("[{\"id\":\"601\"},{\"id\":\"602\"}]"), 0, 0);
    got = waitReceived(3);
    QCOMPARE(got.size(), 3);
    QCOMPARE(got.at(2).value(TnMessage::odfIdOrder), QStringLiteral("602"));
    QCOMPARE(got.at(2).value(TnMessage::odfIdAcc), QStringLiteral("9"));
    QVERIFY(bench->engine->slaveQueries.isEmpty());
    // One line for each cancel sent; the attempt that was held back wrote none.
    QCOMPARE(bench->logLines().size(), 3);
}

// Adds brackets to an open position, which is a message of its own and not part of a new order.
void tst_OrderActions::brackets()
{
    OrderParam p;
    p.state = 1;
    p.stop_loss = 10;
    bench->engine->addBrackets(&bench->window, 7, 42, QStringLiteral("DEMO7"), es, p);
    const QList<SentMessage> sent = waitReceived(1);
    QCOMPARE(sent.size(), 1);
    const SentMessage got = sent.first();
    QCOMPARE(got.type, int(TnMessage::odaAddBrackets));
    QCOMPARE(got.ids(), (QList<int> {1, 2, 3, 43, 23, 12, 5}));
    QCOMPARE(TradingBench::logText(bench->logLines().value(0)),
             QStringLiteral("acc=DEMO7; symbol=%1; AddBrackets: S/L 10").arg(es->getName(42, false)));
    // This action is not entered in requests, yet its refusal below still reaches the user,
    // matched by the send id.
    QVERIFY(bench->engine->requests.isEmpty());

    // A refusal is shown.
    QSignalSpy info(bench->engine.get(), &TnTrading::sig_InfoDialog);
    bench->deliver(GatewayPeer::cmdResponse(bench->engine->sendCounter, false, 0, QStringLiteral("No position")));
    QCOMPARE(info.count(), 1);
    QCOMPARE(info.first().at(2).toString(), QStringLiteral("Fail Add Brackets\nNo position"));

    // Brackets on but without a distance send nothing.
    OrderParam empty;
    empty.state = 1;
    bench->engine->addBrackets(&bench->window, 7, 42, QStringLiteral("DEMO7"), es, empty);
    // The total is still the first message, so the empty bracket was dropped before sending, and
    // the log shows the same.
    QCOMPARE(waitReceived(1).size(), 1);
    QCOMPARE(bench->logLines().size(), 1);
}

// The position is opened at 100 and a tick is 0.25, so 2 ticks toward profit mean 100.5 for a long
// and 99.5 for a short; -2 on a long gives 99.5. A long's stop has to stay below the market: with
// the last price at 100.25, a stop at 100.5 is not moved. A short mirrors this, with 99.5 under a
// market at 99.75.
void tst_OrderActions::breakeven_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<double>("last");
    QTest::addColumn<double>("target"); // NaN: nothing moves
    const double none = std::nan("");
    QTest::newRow("long, 2 ticks") << 3 << 2 << 101.0 << 100.5;
    QTest::newRow("long, stop would be above the market") << 3 << 2 << 100.25 << none;
    QTest::newRow("long, -2 ticks") << 3 << -2 << 101.0 << 99.5;
    QTest::newRow("short, 2 ticks toward profit") << -3 << 2 << 99.0 << 99.5;
    QTest::newRow("short, stop would be below the market") << -3 << 2 << 99.75 << none;
}

void tst_OrderActions::breakeven()
{
    QFETCH(int, size);
    QFETCH(int, ticks);
    QFETCH(double, last);
    QFETCH(double, target);
    // The stop closes the position, so it sells for a long and buys for a short.
    const int stopSide = size > 0 ? -1 : 1;
    bench->setLastTrade(42, last);
    bench->deliver(GatewayPeer::positionMessage(7, 42, size, 100.0));
    // The position message carries size and open price; the last price is set on the entry
    // directly, as the check against the market needs it.
    bench->engine->positions.first().lastPrice = last;
    // Three stops, of which one qualifies: 701 has the closing side and an "S/L" comment. Order
    // 702 lacks the comment and 703 is on the wrong side, so moving either of them would fail the
    // test.
    bench->deliver(TradingBench::order(7, 701, 42, stopSide, 2, 3, size > 0 ? 95.0 : 105.0,
                                      QStringLiteral("S/L=20")));
    bench->deliver(TradingBench::order(7, 702, 42, stopSide, 2, 3, size > 0 ? 94.0 : 106.0));
    bench->deliver(TradingBench::order(7, 703, 42, -stopSide, 2, 3, 90.0, QStringLiteral("S/L=20")));
    bench->engine->moveStopToBreakeven(&bench->window, 7, 42, ticks);
    // NaN marks the rows without a move. It is unequal to itself, so it has to be tested with
    // isnan().
    if (std::isnan(target)) {
        QTest::qWait(50);
        QVERIFY(bench->received().isEmpty());
        return;
    }
    const QList<SentMessage> got = waitReceived(1);
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().type, int(TnMessage::odaMove));
    QCOMPARE(got.first().value(TnMessage::odfIdOrder), QStringLiteral("701"));
    QCOMPARE(got.first().value(TnMessage::odfPrice).toDouble(), target);
    // Already at the target: not moved again.
    bench->engine->moveStopToBreakeven(&bench->window, 7, 42, ticks);
    QCOMPARE(waitReceived(1).size(), 1);
}

// The first test in which the peer answers by itself. Everything arrives over the socket in its
// own time, so the checks poll until the state is reached.
void tst_OrderActions::paperGatewayFillsMarketOrders()
{
    bench->peer->setPaper(true);
    // Differs on purpose from the last trade of 100 in the engine, so the average price proves
    // that the fill price came from the gateway.
    bench->peer->paperPrice = [](int) { return 100.25; };
    QSignalSpy deals(bench->engine.get(), &TnTrading::newDeal);
    bench->engine->sendOrder(nullptr, ticket(1, 1, 0), es, QStringLiteral("DEMO7"), false);
    QTRY_COMPARE(bench->engine->positions.size(), 1);
    QCOMPARE(bench->engine->positions.first().size, 2);
    QCOMPARE(bench->engine->positions.first().avgPrice, 100.25);
    QCOMPARE(deals.count(), 1);
    // The placeholder became the gateway's order, which the fill completed.
    QTRY_VERIFY(bench->engine->orders.isEmpty());
    QVERIFY(bench->engine->requests.isEmpty());

    // A working order rests; trading out flattens and cancels it.
    bench->engine->sendOrder(nullptr, ticket(3, -1, 101.0), es, QStringLiteral("DEMO7"), false);
    // A size of 1 alone would already be true for the placeholder. The positive id shows that the
    // gateway has accepted the order.
    QTRY_VERIFY(bench->engine->orders.size() == 1 && bench->engine->orders.first().id > 0);
    bench->engine->tradeOut(nullptr, 7, 42, es, QStringLiteral("DEMO7"), QStringLiteral("ESH4"), false);
    QTRY_VERIFY(bench->engine->positions.isEmpty());
    QTRY_VERIFY(bench->engine->orders.isEmpty());
    // The table behind the window has to lose its row along with the engine's list.
    QCOMPARE(bench->engine->posModel.rowCount(), 0);
}

// Distances are in ticks of 0.25 from the position's price of 100: a target of 8 is 2 points away,
// at 102 for a long and 98 for a short, and a stop of 4 is 1 point away. The orders are listed
// targets first and stop last, and are compared in that order.
void tst_OrderActions::paperGatewayBrackets_data()
{
    QTest::addColumn<int>("position"); // 0: none
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("takeProfit");
    QTest::addColumn<int>("stopLoss");
    QTest::addColumn<int>("takeProfit2");
    QTest::addColumn<int>("takeProfitSize2"); // percent
    QTest::addColumn<int>("takeProfit3");
    QTest::addColumn<int>("takeProfitSize3");
    QTest::addColumn<QStringList>("orders"); // "side type size price comment"
    QTest::addColumn<QString>("refusal");
    QTest::newRow("long") << 3 << 1 << 8 << 4 << 0 << 0 << 0 << 0
                          << QStringList{"-1 3 3 102 T/P=102.00", "-1 2 3 99 S/L=99.00"} << QString();
    QTest::newRow("short") << -2 << 1 << 8 << 4 << 0 << 0 << 0 << 0
                           << QStringList{"1 3 2 98 T/P=98.00", "1 2 2 101 S/L=101.00"} << QString();
    QTest::newRow("take profit only") << 3 << 1 << 6 << 0 << 0 << 0 << 0 << 0
                                      << QStringList{"-1 3 3 101.5 T/P=101.50"} << QString();
    QTest::newRow("stop only") << -2 << 1 << 0 << 3 << 0 << 0 << 0 << 0
                               << QStringList{"1 2 2 100.75 S/L=100.75"} << QString();
    // A third of three lots at the second level.
    QTest::newRow("second profit level") << 3 << 1 << 8 << 0 << 12 << 33 << 0 << 0
                                         << QStringList{"-1 3 2 102 T/P=102.00", "-1 3 1 103 T/P=103.00"}
                                         << QString();
    // 25 % and 25 % of five lots: one lot each, the first level keeps the other three.
    QTest::newRow("percent of five lots") << 5 << 1 << 8 << 4 << 12 << 25 << 16 << 25
                                          << QStringList{"-1 3 3 102 T/P=102.00", "-1 3 1 103 T/P=103.00",
                                                         "-1 3 1 104 T/P=104.00", "-1 2 5 99 S/L=99.00"}
                                          << QString();
    QTest::newRow("no position") << 0 << 1 << 8 << 4 << 0 << 0 << 0 << 0 << QStringList()
                                 << QStringLiteral("No open position");
    QTest::newRow("percent unit") << 3 << 2 << 8 << 4 << 0 << 0 << 0 << 0 << QStringList()
                                  << QStringLiteral("Bracket unit not supported");
}

void tst_OrderActions::paperGatewayBrackets()
{
    QFETCH(int, position);
    QFETCH(int, unit);
    QFETCH(int, takeProfit);
    QFETCH(int, stopLoss);
    QFETCH(int, takeProfit2);
    QFETCH(int, takeProfitSize2);
    QFETCH(int, takeProfit3);
    QFETCH(int, takeProfitSize3);
    QFETCH(QStringList, orders);
    QFETCH(QString, refusal);
    bench->peer->setPaper(true);
    bench->peer->paperPrice = [](int) { return 100.0; };
    bench->peer->paperTick = [](int) { return 0.25; };
    // The position is put into the gateway, since it is the gateway that decides whether a bracket
    // has something to protect. Position 0 skips this and leads to "No open position".
    if (position != 0)
        bench->peer->seedPaperPosition(7, 42, position, 100.0);
    QSignalSpy info(bench->engine.get(), &TnTrading::sig_InfoDialog);
    OrderParam p;
    p.state = 1;
    p.unit = unit;
    p.take_profit = takeProfit;
    p.stop_loss = stopLoss;
    p.take_profit2 = takeProfit2;
    p.take_profit_size2 = takeProfitSize2;
    p.take_profit3 = takeProfit3;
    p.take_profit_size3 = takeProfitSize3;
    bench->engine->addBrackets(&bench->window, 7, 42, QStringLiteral("DEMO7"), es, p);
    // The refusal reaches the user behind the engine's own first line, and no leg may have been
    // placed before it.
    if (!refusal.isEmpty()) {
        QTRY_COMPARE(info.count(), 1);
        QCOMPARE(info.first().at(2).toString(), QStringLiteral("Fail Add Brackets\n") + refusal);
        QTest::qWait(30);
        QVERIFY(bench->engine->orders.isEmpty());
        return;
    }
    QTRY_COMPARE(bench->engine->orders.size(), orders.size());
    QStringList got;
    for (const TradeOrderItem &o : std::as_const(bench->engine->orders)) {
        QCOMPARE(o.accId, 7);
        QCOMPARE(o.symId, 42);
        QVERIFY(o.active);
        // arg() writes a price without trailing zeros, so 102.0 becomes "102", while the gateway's
        // comment has two decimals. Both forms are in the expected texts.
        got << QStringLiteral("%1 %2 %3 %4 %5").arg(o.side).arg(o.type).arg(o.size).arg(o.price).arg(o.comment);
    }
    QCOMPARE(got, orders);
    QCOMPARE(info.count(), 0);
}

// The legs are measured from the fill price and cover the 2 lots of the ticket: 4 ticks are 1
// point, so a buy filled at 100 gets 101 and 99, and one filled at 100.5 gets 101.5 and 99.5.
void tst_OrderActions::paperGatewayOrderBrackets_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QStringList>("orders"); // working after the fill: "side type size price comment"
    QTest::addColumn<QString>("refusal");
    QTest::newRow("market buy") << 1 << 1 << 1
                                << QStringList{"-1 3 2 101 T/P=101.00", "-1 2 2 99 S/L=99.00"} << QString();
    QTest::newRow("market sell") << 1 << -1 << 1
                                 << QStringList{"1 3 2 99 T/P=99.00", "1 2 2 101 S/L=101.00"} << QString();
    // A buy limit at 100.5 fills there when the market comes down to 100.
    QTest::newRow("limit buy on its fill") << 3 << 1 << 1
                                           << QStringList{"-1 3 2 101.5 T/P=101.50",
                                                          "-1 2 2 99.5 S/L=99.50"}
                                           << QString();
    QTest::newRow("percent unit") << 1 << 1 << 2 << QStringList()
                                  << QStringLiteral("Bracket unit not supported");
}

// A new order's bracket block: on its fill the gateway places the take-profit and the stop
// for the filled lots, working at once; a block it cannot place refuses the order.
void tst_OrderActions::paperGatewayOrderBrackets()
{
    QFETCH(int, type);
    QFETCH(int, side);
    QFETCH(int, unit);
    QFETCH(QStringList, orders);
    QFETCH(QString, refusal);
    // The limit rows start with the market at 101, above the buy at 100.5, so the order rests
    // first and its fill can be brought about later.
    double market = type == 1 ? 100.0 : 101.0;
    bench->peer->setPaper(true);
    // Captured by reference, so assigning to market later is what moves the feed.
    bench->peer->paperPrice = [&market](int) { return market; };
    bench->peer->paperTick = [](int) { return 0.25; };
    QSignalSpy info(bench->engine.get(), &TnTrading::sig_InfoDialog);
    OrderTicket t = ticket(type, side, type == 1 ? std::nan("") : 100.5);
    t.brackets.state = 1;
    t.brackets.unit = unit;
    t.brackets.take_profit = 4;
    t.brackets.stop_loss = 4;
    // The engine reads a price against its last trade.
    bench->setLastTrade(42, market);
    bench->engine->sendOrder(&bench->window, t, es, QStringLiteral("DEMO7"), false);
    if (!refusal.isEmpty()) {
        QTRY_COMPARE(info.count(), 1);
        // The dialog text is split, and only its first two lines are compared.
        const QStringList lines = info.first().at(2).toString().split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("Fail Send Order"));
        QCOMPARE(lines.value(1), refusal);
        // The placeholder goes away with the refusal; an order without its bracket is not placed
        // instead.
        QTRY_VERIFY(bench->engine->orders.isEmpty());
        QVERIFY(bench->engine->positions.isEmpty());
        return;
    }
    if (type != 1) {
        QTRY_VERIFY(bench->engine->orders.size() == 1 && bench->engine->orders.first().id > 0);
        market = 100.0;
        // A new price alone fills nothing; this call looks for crossed orders and returns how many
        // it filled.
        QCOMPARE(bench->peer->fillCrossedOrders(), 1);
    }
    QTRY_COMPARE(bench->engine->positions.size(), 1);
    QCOMPARE(bench->engine->positions.first().size, 2 * side);
    QTRY_COMPARE(bench->engine->orders.size(), orders.size());
    QStringList got;
    for (const TradeOrderItem &o : std::as_const(bench->engine->orders)) {
        QVERIFY(o.active);
        // The legs are good till cancelled, although the ticket was a day order with time in force
        // 1.
        QCOMPARE(o.tif, 2);
        got << QStringLiteral("%1 %2 %3 %4 %5").arg(o.side).arg(o.type).arg(o.size).arg(o.price).arg(o.comment);
    }
    QCOMPARE(got, orders);
    QCOMPARE(info.count(), 0);
}

// Many rows go on with prices on the far side after the bracket should be gone. An order left
// behind would then fill and show up as a position that is not expected.
void tst_OrderActions::paperBracketOneCancelsOther_data()
{
    // A market buy of 5 at 100 with take profits 2 lots at 101 and 3 at 102 and a stop of 5
    // at 99. Steps: "price P" moves the feed and fills what it crossed, "market S" sends a
    // market order of S lots (negative: sell), "bracketed S" one with the same bracket,
    // "limit S P" a working limit, "reload" reads the gateway's book back from its stored
    // form.
    QTest::addColumn<bool>("added"); // the bracket added to the open position afterwards
    QTest::addColumn<int>("cancelOut");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("orders"); // working at the end: "side type size price comment"
    QTest::addColumn<int>("position");
    const QString tp2 = QStringLiteral("-1 3 3 102 T/P=102.00");
    // At 101 the 2-lot target fills, 3 lots stay open, and the stop shrinks from 5 to 3 to match
    // them.
    QTest::newRow("first target reduces the stop")
            << false << 0 << QStringList{"price 101"} << QStringList{tp2, "-1 2 3 99 S/L=99.00"} << 3;
    QTest::newRow("both targets cancel the stop")
            << false << 0 << QStringList{"price 102.5", "price 98"} << QStringList() << 0;
    QTest::newRow("stop cancels every target")
            << false << 0 << QStringList{"price 99", "price 102.5"} << QStringList() << 0;
    QTest::newRow("target then stop")
            << false << 0 << QStringList{"price 101", "price 99", "price 102.5"} << QStringList() << 0;
    QTest::newRow("flattened by a market order")
            << false << 0 << QStringList{"market -5", "price 102.5", "price 98"} << QStringList() << 0;
    // Selling 8 against 5 leaves a short of 3, to which the old bracket no longer belongs; a
    // leftover stop or target would change the -3 in the two price steps.
    QTest::newRow("reversed by a market order")
            << false << 0 << QStringList{"market -8", "price 102.5", "price 98"} << QStringList() << -3;
    // The reversing order's own bracket covers only the 3 lots it opened.
    QTest::newRow("reversed by a bracketed market order")
            << false << 0 << QStringList{"bracketed -8"}
            << QStringList{"1 3 1 99 T/P=99.00", "1 3 2 98 T/P=98.00", "1 2 3 101 S/L=101.00"}
            << -3;
    QTest::newRow("partly closed by a market order")
            << false << 0 << QStringList{"market -1"}
            << QStringList{"-1 3 4 102 T/P=102.00", "-1 2 4 99 S/L=99.00"} << 4;
    // The links between the legs have to survive storing as well: after a reload the stop still
    // has to follow the first target.
    QTest::newRow("kept in the stored book")
            << false << 0 << QStringList{"reload", "price 101", "reload", "price 99", "price 102.5"}
            << QStringList() << 0;
    // "S/L reached" cancels the other working orders of the instrument with the stop.
    QTest::newRow("stop with cancel all")
            << false << 1 << QStringList{"limit 1 95", "price 99"} << QStringList() << 0;
    // A target does not trigger the cancelling, so the limit at 95 is still there. Its text ends
    // in a space because the order has no comment.
    QTest::newRow("target without cancel all on a stop")
            << false << 1 << QStringList{"limit 1 95", "price 101"}
            << QStringList{tp2, "-1 2 3 99 S/L=99.00", "1 3 1 95 "} << 3;
    QTest::newRow("added: first target reduces the stop")
            << true << 0 << QStringList{"price 101"} << QStringList{tp2, "-1 2 3 99 S/L=99.00"} << 3;
    QTest::newRow("added: stop cancels every target")
            << true << 0 << QStringList{"price 99", "price 102.5"} << QStringList() << 0;
    QTest::newRow("added: flattened by a market order")
            << true << 0 << QStringList{"market -5", "price 102.5", "price 98"} << QStringList() << 0;
}

// One side of a paper bracket filling reduces or cancels the other side so that the
// bracket never opens a position; a position closed some other way takes its bracket along.
void tst_OrderActions::paperBracketOneCancelsOther()
{
    QFETCH(bool, added);
    QFETCH(int, cancelOut);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, orders);
    QFETCH(int, position);
    GatewayPeer &gw = *bench->peer;
    double market = 100.0;
    gw.setPaper(true);
    gw.paperPrice = [&market](int) { return market; };
    gw.paperTick = [](int) { return 0.25; };
    // These three lambdas read the current state on each call, so QTRY_COMPARE can poll them. The
    // first two show what the engine believes and the third what the gateway's book says.
    const auto working = [this] {
        QStringList got;
        for (const TradeOrderItem &o : std::as_const(bench->engine->orders))
            got << QStringLiteral("%1 %2 %3 %4 %5").arg(o.side).arg(o.type).arg(o.size).arg(o.price).arg(o.comment);
        return got;
    };
    const auto held = [this] {
        // A position that is flat may be gone from the list or still be there with size 0; both
        // read as 0 here.
        return bench->engine->positions.isEmpty() ? 0 : bench->engine->positions.first().size;
    };
    const auto gatewayHeld = [&gw] {
        const QJsonArray p = gw.paperBook().value("positions").toArray();
        return p.isEmpty() ? 0 : p.at(0).toObject().value("size").toInt();
    };
    OrderTicket t = ticket(1, 1, std::nan(""));
    t.size = 5;
    t.brackets.state = 1;
    t.brackets.unit = 1;
    t.brackets.cancel_out = cancelOut;
    t.brackets.take_profit = 4;
    t.brackets.take_profit2 = 8;
    // Sixty percent of 5 lots is 3 for the second target, which leaves 2 for the first.
    t.brackets.take_profit_size2 = 60;
    t.brackets.stop_loss = 4;
    QSignalSpy info(bench->engine.get(), &TnTrading::sig_InfoDialog);
    // Copied before the ticket's own bracket is cleared, because the "added" rows and the
    // "bracketed" steps use it later.
    const OrderParam brackets = t.brackets;
    if (added)
        t.brackets = OrderParam();
    bench->engine->sendOrder(&bench->window, t, es, QStringLiteral("DEMO7"), false);
    // The position must be open before brackets are added to it, since the gateway refuses them
    // without one.
    QTRY_COMPARE(held(), 5);
    if (added)
        bench->engine->addBrackets(&bench->window, 7, 42, QStringLiteral("DEMO7"), es, brackets);
    // Whether the bracket came with the order or afterwards, the steps start from the same three
    // orders.
    QTRY_COMPARE(working(), (QStringList{"-1 3 2 101 T/P=101.00", "-1 3 3 102 T/P=102.00",
                                         "-1 2 5 99 S/L=99.00"}));
    for (const QString &step : std::as_const(steps)) {
        const QStringList words = step.split(QLatin1Char(' '));
        const QString what = words.at(0);
        if (what == QLatin1String("price")) {
            market = words.at(1).toDouble();
            // The number of fills is not checked, as several steps are there to show that nothing
            // is left to fill.
            gw.fillCrossedOrders();
        } else if (what == QLatin1String("reload")) {
            QString error;
            // Written out and read back in place: whatever the stored form left out would be
            // missing from the steps that follow.
            QVERIFY2(gw.setPaperBook(gw.paperBook(), &error), qPrintable(error));
        } else {
            const int lots = words.at(1).toInt();
            // Inside this branch the name means "is a market order" and hides the price of the
            // same name outside.
            const bool market = what != QLatin1String("limit");
            OrderTicket o = ticket(market ? 1 : 3, lots > 0 ? 1 : -1,
                                   market ? std::nan("") : words.at(2).toDouble());
            o.size = std::abs(lots);
            if (what == QLatin1String("bracketed"))
                o.brackets = brackets;
            // Both targets for the wait are taken before sending, because the gateway's book may
            // change as soon as the order is out.
            const int wanted = gatewayHeld() + lots;
            const int placed = int(gw.paperBook().value("orders").toArray().size()) + 1;
            bench->engine->sendOrder(&bench->window, o, es, QStringLiteral("DEMO7"), false);
            // Waits until the gateway has dealt with the order. Otherwise the next step could move
            // the price before the order was there.
            if (market)
                QTRY_COMPARE(gatewayHeld(), wanted);
            else
                QTRY_COMPARE(int(gw.paperBook().value("orders").toArray().size()), placed);
        }
    }
    QTRY_COMPARE(working(), orders);
    QTRY_COMPARE(held(), position);
    // What the gateway holds is what the program shows.
    const QJsonArray stored = gw.paperBook().value("orders").toArray();
    // The engine could show the right orders while the book still holds a stale one, so both sides
    // are compared.
    QCOMPARE(stored.size(), orders.size());
    QCOMPARE(gatewayHeld(), position);
    QCOMPARE(info.count(), 0);
}

// Two sessions of one login: what one places, fills and cancels the other sees as it
// happens; only the placing session gets the command answer.
void tst_OrderActions::paperGatewayServesEverySession()
{
    bench->peer->setPaper(true);
    bench->peer->paperPrice = [](int) { return 100.0; };
    TradingBench other;
    other.setUp();
    other.addAccount(7, QStringLiteral("DEMO7"));
    other.addSymbol(42, QStringLiteral("ESH4"), 0.25);
    other.setLastTrade(42, 100.0);
    QSignalSpy connected(other.engine.get(), &TnTrading::sig_Connected);
    // Replaces the server list with the port of the first bench's peer.
    other.engine->servers = {TradeServer {1, QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"),
                                          bench->peer->port()}};
    other.engine->updateTradeConnections();
    QVERIFY(connected.wait(5000));
    QTRY_COMPARE(bench->peer->connectionCount(), 2);
    // Index 1 is the second connection. The test waits for its login, so that nothing is placed
    // before that session counts as one.
    QTRY_VERIFY(bench->peer->conn(1).authenticated);
    QSignalSpy otherDeals(other.engine.get(), &TnTrading::newDeal);
    QSignalSpy otherInfo(other.engine.get(), &TnTrading::sig_InfoDialog);

    // A working order placed in the first session.
    bench->engine->sendOrder(nullptr, ticket(3, 1, 99.0), es, QStringLiteral("DEMO7"), false);
    QTRY_VERIFY(bench->engine->orders.size() == 1 && bench->engine->orders.first().id > 0);
    const qint64 id = bench->engine->orders.first().id;
    QTRY_COMPARE(other.engine->orders.size(), 1);
    // The second session sees the gateway's id, never a placeholder, which exists just in the
    // engine that sent the order.
    QCOMPARE(other.engine->orders.first().id, id);
    QCOMPARE(other.engine->orders.first().price, 99.0);
    QCOMPARE(other.engine->orders.first().size, 2);

    // A market fill: the deal and the position.
    bench->engine->sendOrder(nullptr, ticket(1, 1, 0), es, QStringLiteral("DEMO7"), false);
    QTRY_COMPARE(other.engine->positions.size(), 1);
    QCOMPARE(other.engine->positions.first().size, 2);
    QCOMPARE(other.engine->positions.first().avgPrice, 100.0);
    QTRY_COMPARE(otherDeals.count(), 1);

    // A cancel.
    bench->engine->orders[0].date = bench->fakeNow.addSecs(-12);
    bench->engine->cancelOrder(&bench->window, 7, id, false);
    QTRY_VERIFY(other.engine->orders.isEmpty());
    QTRY_VERIFY(bench->engine->orders.isEmpty());
    // The answers to the first session's commands were not the other's business.
    QCOMPARE(otherInfo.count(), 0);
    // cleanup() knows only the fixture's own bench, so this one has to be taken down here.
    other.tearDown();
}

// The same test in two time zones, since a time stored or read as local time would go unnoticed
// under UTC.
void tst_OrderActions::paperBookKeptInTheStore_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC") << QByteArray("UTC");
    // The fills fall on the spring-forward night of Berlin.
    QTest::newRow("Europe/Berlin") << QByteArray("Europe/Berlin");
}

// The paper book goes on from the store file after a restart; the demo seeds go only into
// an empty store, once.
void tst_OrderActions::paperBookKeptInTheStore()
{
    QFETCH(QByteArray, zone);
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", zone);
    // The C library keeps the zone it has read, so tzset() is needed after changing TZ. The guard
    // puts the old value back also when a check returns early, which keeps the zone out of the
    // tests that follow.
    tzset();
    const auto restoreZone = qScopeGuard([oldZone] {
        qputenv("TZ", oldZone);
        tzset();
    });
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("peer/store.json"));
    // The night Berlin skips from 02:00 to 03:00.
    const QDateTime fillTime(QDate(2026, 3, 29), QTime(1, 30), Qt::UTC);
    GatewayPeer &gw = *bench->peer;
    gw.setPaper(true);
    gw.paperPrice = [](int) { return 100.0; };
    gw.paperClock = [fillTime] { return fillTime; };
    int seeds = 0;
    // Counts its calls: the counter is how the test knows whether the store was taken for empty.
    const auto seed = [&gw, &seeds] {
        ++seeds;
        gw.seedPaperAccount(7, 50000, 0, 0);
        gw.seedPaperPosition(7, 42, 1, 99.0);
    };
    {
        BackendPeer backend;
        installChart(backend);
        backendChart(backend)->keepInFile(path);
        keepPaperBook(gw, *backendChart(backend), seed);
        QCOMPARE(seeds, 1);
        QVERIFY(QFileInfo::exists(path));
        bench->engine->sendOrder(nullptr, ticket(1, 1, 0), es, QStringLiteral("DEMO7"), false);
        bench->engine->sendOrder(nullptr, ticket(3, 1, 98.0), es, QStringLiteral("DEMO7"), false);
        QTRY_VERIFY(bench->engine->orders.size() == 1 && bench->engine->orders.first().id > 0);
        // One seeded lot and the 2 bought make 3. value(0) gives a default entry while the list is
        // empty, so polling can start early.
        QTRY_COMPARE(bench->engine->positions.value(0).size, 3);
        // The gateway lives longer than this backend, so its change hook is cleared before the
        // backend goes.
        gw.paperBookChanged = nullptr;
    }
    const QJsonObject before = gw.paperBook();
    QCOMPARE(before.value("positions").toArray().size(), 1);
    QCOMPARE(before.value("orders").toArray().size(), 1);
    // The stored time is in UTC with its Z in either zone.
    QCOMPARE(before.value("deals").toArray().at(0).toObject().value("time").toString(),
             QStringLiteral("2026-03-29T01:30:00.000Z"));

    // The peer starts again from its file: the user's book, no second seeding.
    GatewayPeer again;
    again.setCredentials(QStringLiteral("trader"), QStringLiteral("s3cret"));
    again.setPaper(true);
    auto backend = std::make_unique<BackendPeer>();
    installChart(*backend);
    backendChart(*backend)->keepInFile(path);
    keepPaperBook(again, *backendChart(*backend), [&seeds] { ++seeds; });
    QCOMPARE(seeds, 1);
    // The whole book is compared as JSON, so a value changed by the round trip is noticed. The
    // deal count is 1 because the seeded lot was not a fill.
    QCOMPARE(again.paperBook(), before);
    QCOMPARE(again.paperDealCount(), 1);
    int type = 0;
    double price = 0;
    QVERIFY(again.paperOrder(bench->engine->orders.first().id, &type, &price));
    QCOMPARE(type, 3);
    QCOMPARE(price, 98.0);

    // What the gateway answers a new session.
    QVERIFY(again.listen());
    TradingBench other;
    other.setUp();
    other.addAccount(7, QStringLiteral("DEMO7"));
    other.addSymbol(42, QStringLiteral("ESH4"), 0.25);
    QSignalSpy connected(other.engine.get(), &TnTrading::sig_Connected);
    other.engine->servers = {TradeServer {1, QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"),
                                          again.port()}};
    other.engine->updateTradeConnections();
    QVERIFY(connected.wait(5000));
    QTRY_COMPARE(other.engine->positions.size(), 1);
    QCOMPARE(other.engine->positions.first().size, 3);
    QTRY_COMPARE(other.engine->orders.size(), 1);
    QCOMPARE(other.engine->orders.first().price, 98.0);
    other.tearDown();

    // An unreadable book is kept beside and not seeded over.
    QJsonObject broken = before;
    broken.remove(QStringLiteral("orders"));
    backendChart(*backend)->keepSection(QStringLiteral("paper"), broken);
    // One peer at a time on a store.
    again.paperBookChanged = nullptr;
    backend.reset();
    BackendPeer third;
    installChart(third);
    backendChart(third)->keepInFile(path);
    GatewayPeer damaged;
    // Announces the warning in full; Qt Test fails the test if the message does not come.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("Paper book in %1 unreadable (no \"orders\" "
                                                   "list): it starts empty, the old one kept as "
                                                   "\"paperUnreadable\"").arg(path)));
    keepPaperBook(damaged, *backendChart(third), [&seeds] { ++seeds; });
    // The damaged book counts as a book, so the seeds stay out. The peer starts with no positions,
    // and the old content can be found unchanged under the other name.
    QCOMPARE(seeds, 1);
    QCOMPARE(damaged.paperBook().value("positions").toArray().size(), 0);
    QCOMPARE(backendChart(third)->storedSection(QStringLiteral("paperUnreadable")).toObject(), broken);
}

// The statement of a paper account lists its own fills, orders and money.
void tst_OrderActions::paperStatementFromTheBook()
{
    GatewayPeer &gw = *bench->peer;
    double market = 100.0;
    gw.setPaper(true);
    gw.paperPrice = [&market](int) { return market; };
    gw.paperClock = [this] { return bench->fakeNow; };
    gw.paperFeePerLot = 2;
    gw.seedPaperAccount(7, 50000, 0, 0);
    bench->engine->sendOrder(nullptr, ticket(1, 1, 0), es, QStringLiteral("DEMO7"), false);
    QTRY_COMPARE(bench->engine->positions.size(), 1);
    bench->fakeNow = bench->fakeNow.addSecs(60);
    bench->engine->sendOrder(nullptr, ticket(3, -1, 101.0), es, QStringLiteral("DEMO7"), false);
    QTRY_VERIFY(bench->engine->orders.size() == 1 && bench->engine->orders.first().id > 0);
    const qint64 exitId = bench->engine->orders.first().id;
    bench->fakeNow = bench->fakeNow.addSecs(60);
    market = 101.0;
    QCOMPARE(gw.fillCrossedOrders(), 1);
    bench->fakeNow = bench->fakeNow.addSecs(60);
    bench->engine->sendOrder(nullptr, ticket(3, 1, 99.0), es, QStringLiteral("DEMO7"), false);
    // Gateway ids rise, so asking for a larger one makes sure that this is the new order and not
    // the filled one still waiting to leave the list.
    QTRY_VERIFY(bench->engine->orders.size() == 1 && bench->engine->orders.first().id > exitId);
    const qint64 restingId = bench->engine->orders.first().id;

    StatementPeerOptions options;
    // The statement code knows nothing of the gateway; this hook is where it gets the rows of the
    // paper book.
    options.paperRows = [&gw](const QString &type, int account, int symbol, int all,
                              const QDate &from, const QDate &to, QJsonArray *rows) {
        return gw.paperStatement(type, account, symbol, all, from, to, rows);
    };
    const QDate day = bench->fakeNow.date();
    // The range runs from the day before to the day after, and all set to 0 asks for working
    // orders only.
    const auto rows = [&](const char *type, int all = 1, int symbol = -1) {
        return peerstatement::rows(QLatin1String(type), 7, symbol, all, day.addDays(-1),
                                   day.addDays(1), options);
    };
    const auto text = [](const QJsonArray &a, const QStringList &keys) {
        QStringList out;
        for (const QJsonValue &v : a) {
            QStringList cells;
            for (const QString &k : keys)
                cells << v.toObject().value(k).toString();
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    };
    // The clock now stands at 180 seconds, so the buy is 180 back and the fill of the limit 60
    // back.
    const QString t0 = QString::number(bench->fakeNow.addSecs(-180).toSecsSinceEpoch());
    const QString t1 = QString::number(bench->fakeNow.addSecs(-60).toSecsSinceEpoch());
    const QString t2 = QString::number(bench->fakeNow.toSecsSinceEpoch());
    // The opening trade has no result. The closing one has (101 - 100) x 2 = 2, and each pays 2
    // lots x 2 = 4 in fees.
    QCOMPARE(text(rows("trade"), {"odirect", "lots", "price", "fee", "bal_cash", "cdate"}),
             (QStringList{"1 2 100 4  " + t0, "-1 2 101 4 2 " + t1}));
    const QStringList orders = text(rows("order"), {"id", "odirect", "otype", "lots", "lots_rest",
                                                    "is_compleated", "cdate"});
    QCOMPARE(orders.size(), 3);
    // Sent a minute before it filled.
    const QString placed = QString::number(bench->fakeNow.addSecs(-120).toSecsSinceEpoch());
    QVERIFY(orders.contains(QString::number(exitId) + " -1 3 2 0 1 " + placed));
    QVERIFY(orders.contains(QString::number(restingId) + " 1 3 2 2 0 " + t2));
    // Working orders only.
    QCOMPARE(text(rows("order", 0), {"id"}), QStringList{QString::number(restingId)});
    // One row for the day of the trades: the opening cash, the result and the fees.
    QCOMPARE(text(rows("equity"), {"amount"}), QStringList{"49994"});
    QCOMPARE(text(rows("cash_flow"), {"amount", "reason"}), QStringList{"50000 Initial deposit"});
    // Another instrument's statement is empty; an account the book does not hold is not its.
    QVERIFY(rows("trade", 1, 43).isEmpty());
    QVERIFY(peerstatement::rows(QStringLiteral("trade"), 8, -1, 1, day, day, options).isEmpty());
}

// In the leg rows, type, side and price describe the leg to look for and not an order to place;
// they have to fit the bracket's 4 ticks around 100, which are 99 and 101.
void tst_OrderActions::paperStopFillsAtTheMarket_data()
{
    // The order placed against a market at 100 (a leg: of a market buy of 2 with a target
    // and a stop 4 ticks away), then the market jumps.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("side");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("market");
    QTest::addColumn<double>("fill");
    QTest::addColumn<bool>("leg");
    // The market goes from 100 to 97.5 without touching 99, so the stop gets 97.5. The buy limit
    // at 99, further down, gets its 99 although the market is at 98.
    QTest::newRow("sell stop jumped past") << 2 << -1 << 99.0 << 97.5 << 97.5 << false;
    QTest::newRow("buy stop jumped past") << 2 << 1 << 101.0 << 102.25 << 102.25 << false;
    QTest::newRow("sell stop touched") << 2 << -1 << 99.0 << 99.0 << 99.0 << false;
    QTest::newRow("buy limit jumped past") << 3 << 1 << 99.0 << 98.0 << 99.0 << false;
    QTest::newRow("sell limit jumped past") << 3 << -1 << 101.0 << 102.25 << 101.0 << false;
    QTest::newRow("stop-loss leg jumped past") << 2 << -1 << 99.0 << 97.5 << 97.5 << true;
    QTest::newRow("take-profit leg jumped past") << 3 << -1 << 101.0 << 102.25 << 101.0 << true;
}

// A reached stop fills at the market's price, whatever it jumped past; a limit at its own.
void tst_OrderActions::paperStopFillsAtTheMarket()
{
    QFETCH(int, type);
    QFETCH(int, side);
    QFETCH(double, price);
    QFETCH(double, market);
    QFETCH(double, fill);
    QFETCH(bool, leg);
    GatewayPeer &gw = *bench->peer;
    double now = 100.0;
    gw.setPaper(true);
    gw.paperPrice = [&now](int) { return now; };
    gw.paperTick = [](int) { return 0.25; };
    if (leg) {
        OrderTicket t = ticket(1, 1, std::nan(""));
        t.brackets.state = 1;
        t.brackets.unit = 1;
        t.brackets.take_profit = 4;
        t.brackets.stop_loss = 4;
        bench->engine->sendOrder(&bench->window, t, es, QStringLiteral("DEMO7"), false);
        // The market buy fills and leaves its two legs as the only orders.
        QTRY_COMPARE(bench->engine->orders.size(), 2);
    } else {
        bench->engine->sendOrder(nullptr, ticket(type, side, price), es, QStringLiteral("DEMO7"),
                                 false);
        QTRY_VERIFY(bench->engine->orders.size() == 1 && bench->engine->orders.first().id > 0);
    }
    qint64 id = 0;
    for (const TradeOrderItem &o : std::as_const(bench->engine->orders)) {
        // In the leg rows two orders are listed, and this picks the one under test. An id still at
        // 0 afterwards means that it was not there or still had a placeholder's id.
        if (o.type == type && o.side == side && o.price == price)
            id = o.id;
    }
    QVERIFY(id > 0);
    now = market;
    // Exactly one fill: in the leg rows the other leg is cancelled and must not be counted.
    QCOMPARE(gw.fillCrossedOrders(), 1);
    // Finds the fill by its order. The pointer leads into the engine's list, which may change as
    // messages arrive, so each check calls the lambda again instead of keeping the result.
    const auto dealOf = [this, id]() -> const DealItem * {
        for (const DealItem &d : std::as_const(bench->engine->deals)) {
            if (d.orderId == id)
                return &d;
        }
        return nullptr;
    };
    QTRY_VERIFY(dealOf());
    QCOMPARE(dealOf()->price, fill);
    QCOMPARE(dealOf()->side, side);
    QTRY_VERIFY(bench->engine->orders.isEmpty());
    QTRY_COMPARE(bench->engine->positions.size(), 1);
    const TradePosItem p = bench->engine->positions.first();
    if (leg) {
        // Flat, with what the leg's fill realised on the 2 lots bought at 100.
        QCOMPARE(p.size, 0);
        // The stop leg at 97.5 gives (97.5 - 100) x 2 = -5, and the target at 101 gives 2. The
        // position stays listed at size 0 to show it.
        QCOMPARE(p.tradeBalance, (fill - 100.0) * 2);
    } else {
        QCOMPARE(p.size, 2 * side);
        QCOMPARE(p.avgPrice, fill);
    }
}

// The zones matter for the same reason as in paperBookKeptInTheStore(), here for an order's
// creation time.
void tst_OrderActions::paperOrderTimeKeptAcrossARestart_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC") << QByteArray("UTC");
    // Placed at a time that, read as Berlin's, falls into its spring-forward gap.
    QTest::newRow("Europe/Berlin") << QByteArray("Europe/Berlin");
}

// A working order keeps its creation time in every message about it: after a restart of the
// peer on its store, a new session is told the time it was placed.
void tst_OrderActions::paperOrderTimeKeptAcrossARestart()
{
    QFETCH(QByteArray, zone);
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", zone);
    tzset();
    const auto restoreZone = qScopeGuard([oldZone] {
        qputenv("TZ", oldZone);
        tzset();
    });
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("store.json"));
    // 02:30 does not exist in Berlin on this date, so a time taken for local would come out
    // shifted.
    const QDateTime placed(QDate(2026, 3, 29), QTime(2, 30), Qt::UTC);
    QDateTime clock = placed;
    GatewayPeer &gw = *bench->peer;
    gw.setPaper(true);
    gw.paperPrice = [](int) { return 100.0; };
    gw.paperClock = [&clock] { return clock; };
    {
        BackendPeer backend;
        installChart(backend);
        // True means that the file was taken. Without this check a refused store would show up
        // only later, as a missing order.
        QVERIFY(backendChart(backend)->keepInFile(path));
        keepPaperBook(gw, *backendChart(backend), nullptr);
        bench->engine->sendOrder(nullptr, ticket(3, 1, 98.0), es, QStringLiteral("DEMO7"), false);
        QTRY_VERIFY(bench->engine->orders.size() == 1 && bench->engine->orders.first().id > 0);
        QCOMPARE(bench->engine->orders.first().date, placed);
        gw.paperBookChanged = nullptr;
    }
    const qint64 id = bench->engine->orders.first().id;

    // Three hours later the peer starts again from its store.
    clock = placed.addSecs(3 * 3600);
    GatewayPeer again;
    again.setCredentials(QStringLiteral("trader"), QStringLiteral("s3cret"));
    again.setPaper(true);
    again.paperPrice = [](int) { return 100.0; };
    again.paperClock = [&clock] { return clock; };
    BackendPeer backend;
    installChart(backend);
    QVERIFY(backendChart(backend)->keepInFile(path));
    keepPaperBook(again, *backendChart(backend), nullptr);
    QVERIFY(again.listen());
    TradingBench other;
    other.setUp();
    other.fakeNow = clock;
    other.addAccount(7, QStringLiteral("DEMO7"));
    other.addSymbol(42, QStringLiteral("ESH4"), 0.25);
    QSignalSpy connected(other.engine.get(), &TnTrading::sig_Connected);
    other.engine->servers = {TradeServer {1, QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"),
                                          again.port()}};
    other.engine->updateTradeConnections();
    QVERIFY(connected.wait(5000));
    QTRY_COMPARE(other.engine->orders.size(), 1);
    QCOMPARE(other.engine->orders.first().id, id);
    QCOMPARE(other.engine->orders.first().date, placed);
    // QDateTime compares moments, so the line above would also pass for the same moment given in
    // local time. The time spec is therefore checked by itself.
    QCOMPARE(other.engine->orders.first().date.timeSpec(), Qt::UTC);
    other.tearDown();
    // The backend was declared after the gateway and is destroyed before it, so the hook is
    // cleared first.
    again.paperBookChanged = nullptr;
}

// Two peers on one store would each rewrite it from their own copy: the second refuses it,
// naming the file, and the first goes on keeping it.
void tst_OrderActions::secondPeerRefusesAStoreInUse()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("peer/store.json"));
    GatewayPeer &gw = *bench->peer;
    gw.setPaper(true);
    gw.paperPrice = [](int) { return 100.0; };
    // Held by pointer, because the test has to destroy it halfway to free the file.
    auto first = std::make_unique<BackendPeer>();
    installChart(*first);
    QVERIFY(backendChart(*first)->keepInFile(path));
    keepPaperBook(gw, *backendChart(*first), [&gw] { gw.seedPaperAccount(7, 50000, 0, 0); });

    auto second = std::make_unique<BackendPeer>();
    installChart(*second);
    // The path is escaped, since a dot or another special character in it would be read as part of
    // the pattern; the process number differs on each run and is matched by digits.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(QStringLiteral("^The store %1 is in use by another "
                                                           "peer \\(process \\d+\\): not taken$")
                                                    .arg(QRegularExpression::escape(path))));
    QVERIFY(!backendChart(*second)->keepInFile(path));
    // The refused peer has no file, so what it is given afterwards cannot reach the first one's.
    QVERIFY(backendChart(*second)->storeFile().isEmpty());
    // What the second one is given stays with it.
    backendChart(*second)->keepSection(QStringLiteral("paper"), QJsonObject());
    GatewayPeer other;
    int seeds = 0;
    keepPaperBook(other, *backendChart(*second), [&seeds] { ++seeds; });
    // An empty section counts as no book, so the seeding is run; compare the damaged book in
    // paperBookKeptInTheStore(), which is not seeded.
    QCOMPARE(seeds, 1);

    // The first keeps the file: an order placed on it is there.
    bench->engine->sendOrder(nullptr, ticket(3, 1, 98.0), es, QStringLiteral("DEMO7"), false);
    QTRY_VERIFY(bench->engine->orders.size() == 1 && bench->engine->orders.first().id > 0);
    // Reads the file from the disk on each call. If it cannot be opened the list is empty, so
    // QTRY_COMPARE simply goes on polling.
    const auto storedOrders = [&path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QJsonArray();
        return QJsonDocument::fromJson(file.readAll())
                .object().value("paper").toObject().value("orders").toArray();
    };
    QTRY_COMPARE(storedOrders().size(), 1);
    QCOMPARE(storedOrders().at(0).toObject().value("price").toDouble(), 98.0);

    // Once the first is gone the store is free again, with what the first kept.
    gw.paperBookChanged = nullptr;
    first.reset();
    BackendPeer next;
    installChart(next);
    QVERIFY(backendChart(next)->keepInFile(path));
    // The order is there, so the second peer's empty section did not replace the first one's book.
    QCOMPARE(backendChart(next)->storedSection(QStringLiteral("paper"))
                     .toObject().value("orders").toArray().size(), 1);
}

// The statement lists each filled order as it was placed (sent time, time in force,
// comment), filled and completed; a trade-out is an order of its own. The store keeps them.
void tst_OrderActions::paperStatementOfFilledOrders()
{
    GatewayPeer &gw = *bench->peer;
    double market = 100.0;
    gw.setPaper(true);
    gw.paperPrice = [&market](int) { return market; };
    gw.paperTick = [](int) { return 0.25; };
    gw.paperClock = [this] { return bench->fakeNow; };
    gw.seedPaperAccount(7, 50000, 0, 0);
    const QDateTime t0 = bench->fakeNow;
    const auto at = [&t0](int seconds) {
        return QString::number(t0.addSecs(seconds).toSecsSinceEpoch());
    };
    // A GTC buy limit at 99 with a target 4 ticks above its fill.
    OrderTicket limit = ticket(3, 1, 99.0);
    limit.tif = 2;
    limit.brackets.state = 1;
    limit.brackets.unit = 1;
    limit.brackets.take_profit = 4;
    bench->engine->sendOrder(&bench->window, limit, es, QStringLiteral("DEMO7"), false);
    QTRY_VERIFY(bench->engine->orders.size() == 1 && bench->engine->orders.first().id > 0);
    const qint64 limitId = bench->engine->orders.first().id;
    // An hour later the market comes down to it; a minute later up to the target.
    bench->fakeNow = t0.addSecs(3600);
    market = 99.0;
    QCOMPARE(gw.fillCrossedOrders(), 1);
    // The list has one order before and after the fill, so the changed id is what shows that the
    // target has taken the limit's place.
    QTRY_VERIFY(bench->engine->orders.size() == 1 && bench->engine->orders.first().id != limitId);
    bench->fakeNow = t0.addSecs(3660);
    market = 100.0;
    QCOMPARE(gw.fillCrossedOrders(), 1);
    QTRY_VERIFY(bench->engine->orders.isEmpty());
    // A market buy, flattened by a trade-out a minute later.
    bench->fakeNow = t0.addSecs(3720);
    bench->engine->sendOrder(nullptr, ticket(1, 1, 0), es, QStringLiteral("DEMO7"), false);
    QTRY_COMPARE(bench->engine->positions.value(0).size, 2);
    bench->fakeNow = t0.addSecs(3780);
    market = 100.5;
    bench->engine->tradeOut(nullptr, 7, 42, es, QStringLiteral("DEMO7"), QStringLiteral("ESH4"),
                            false);
    QTRY_COMPARE(gw.paperDealCount(), 4);

    StatementPeerOptions options;
    // The hook holds a reference to this pointer, so assigning another gateway to it later makes
    // the same rows() lambda read that one's book.
    const GatewayPeer *book = &gw;
    options.paperRows = [&book](const QString &type, int account, int symbol, int all,
                                const QDate &from, const QDate &to, QJsonArray *rows) {
        return book->paperStatement(type, account, symbol, all, from, to, rows);
    };
    const QDate day = t0.date();
    const auto rows = [&](const char *type, const QStringList &keys) {
        QStringList out;
        const QJsonArray a = peerstatement::rows(QLatin1String(type), 7, -1, 1, day.addDays(-1),
                                                 day.addDays(1), options);
        for (const QJsonValue &v : a) {
            QStringList cells;
            for (const QString &k : keys)
                cells << v.toObject().value(k).toString();
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    };
    const QStringList fills = rows("trade", {"order_id", "odirect", "lots", "price", "cdate"});
    QCOMPARE(fills.size(), 4);
    QStringList ids;
    for (const QString &f : fills)
        ids << f.section(QLatin1Char(' '), 0, 0);
    QCOMPARE(ids.value(0), QString::number(limitId));
    // Order id 0 would mean a fill without an order; the trade-out has to have one as well.
    QVERIFY(!ids.contains(QStringLiteral("0")));
    QCOMPARE(fills.value(3), ids.value(3) + " -1 2 100.5 " + at(3780));
    const QStringList keys{"id", "odirect", "otype", "exp_type", "lots", "lots_rest",
                           "is_active", "is_compleated", "price", "fill_price", "cdate",
                           "completed", "add_info"};
    // The first limit reads: buy, limit, good till cancelled, 2 lots with 0 left, active,
    // completed, price 99, filled at 99. The market order and the trade-out have no price of their
    // own, hence the two spaces before the fill price. The target starts at 3600, when the limit's
    // fill placed it.
    const QStringList expected{
            ids.value(0) + " 1 3 2 2 0 1 1 99 99 " + at(0) + " " + at(3600) + " ",
            ids.value(1) + " -1 3 2 2 0 1 1 100 100 " + at(3600) + " " + at(3660) + " T/P=100.00",
            ids.value(2) + " 1 1 1 2 0 1 1  100 " + at(3720) + " " + at(3720) + " ",
            ids.value(3) + " -1 7 1 2 0 1 1  100.5 " + at(3780) + " " + at(3780) + " "};
    QCOMPARE(rows("order", keys), expected);

    // The same after a restart on the stored book.
    GatewayPeer again;
    QString error;
    QVERIFY2(again.setPaperBook(gw.paperBook(), &error), qPrintable(error));
    book = &again;
    QCOMPARE(rows("order", keys), expected);
    // A book written before filled orders were kept still loads, its orders from the fills.
    QJsonObject old = gw.paperBook();
    // Without the "filled" section there is less to tell, so only the number of orders is
    // compared, while the fills must be the same as before.
    old.remove(QStringLiteral("filled"));
    GatewayPeer older;
    QVERIFY2(older.setPaperBook(old, &error), qPrintable(error));
    book = &older;
    QCOMPARE(rows("order", {"id", "is_compleated"}).size(), 4);
    QCOMPARE(rows("trade", {"order_id", "odirect", "lots", "price", "cdate"}), fills);
}

// The closed positions of a paper statement hold what its equity shows: their results and
// fees are the fills' results and fees, from the account's start balance.
void tst_OrderActions::paperStatementFiguresAgree()
{
    GatewayPeer &gw = *bench->peer;
    double market = 100.0;
    gw.setPaper(true);
    gw.paperPrice = [&market](int) { return market; };
    gw.paperClock = [this] { return bench->fakeNow; };
    gw.paperFeePerLot = 2.5;
    // A seeded position and a working order; the money comes from the account list.
    gw.seedPaperPosition(7, 42, 4, 99.0);
    const qint64 limitId = gw.seedPaperOrder(7, 42, 3, -1, 2, 101.0);
    openPaperAccounts(gw, QStringLiteral(
            R"([{"id":7,"acc_type":"PAPER","is_prop":0,"start_bal":"50000"},)"
            R"({"id":8,"acc_type":"PAPER","is_prop":1,"start_bal":"150000"},)"
            R"({"id":9,"acc_type":"RT","is_prop":0,"start_bal":"0"}])"));
    // Of the three accounts only one gets money in the book, and the cash flow below shows account
    // 7's 50000.
    QCOMPARE(gw.paperBook().value("money").toArray().size(), 1);
    const QDateTime t0 = bench->fakeNow;
    const auto at = [&t0](int seconds) {
        return QString::number(t0.addSecs(seconds).toSecsSinceEpoch());
    };
    // The limit closes 2 lots at 101; a market sell of 3 at 100 closes the other 2 and opens
    // a short lot, which a market buy at 98 closes.
    bench->fakeNow = t0.addSecs(60);
    market = 101.0;
    QCOMPARE(gw.fillCrossedOrders(), 1);
    bench->fakeNow = t0.addSecs(120);
    market = 100.0;
    OrderTicket sell = ticket(1, -1, 0);
    // Three lots against the 2 still open turn the position, so this one order closes one position
    // and opens another.
    sell.size = 3;
    bench->engine->sendOrder(nullptr, sell, es, QStringLiteral("DEMO7"), false);
    // The clock and the price change next, so the fill has to be in the book first.
    QTRY_COMPARE(gw.paperDealCount(), 2);
    bench->fakeNow = t0.addSecs(180);
    market = 98.0;
    OrderTicket buy = ticket(1, 1, 0);
    buy.size = 1;
    bench->engine->sendOrder(nullptr, buy, es, QStringLiteral("DEMO7"), false);
    QTRY_COMPARE(gw.paperDealCount(), 3);
    QTRY_COMPARE(bench->engine->positions.value(0).size, 0);

    StatementPeerOptions options;
    const GatewayPeer *book = &gw;
    options.paperRows = [&book](const QString &type, int account, int symbol, int all,
                                const QDate &from, const QDate &to, QJsonArray *rows) {
        return book->paperStatement(type, account, symbol, all, from, to, rows);
    };
    const QDate day = t0.date();
    const auto rows = [&](const char *type, const QStringList &keys) {
        QStringList out;
        for (const QJsonValue &v : peerstatement::rows(QLatin1String(type), 7, -1, 1,
                                                       day.addDays(-1), day.addDays(1), options)) {
            QStringList cells;
            for (const QString &k : keys)
                cells << v.toObject().value(k).toString();
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    };
    const QStringList keys{"lots", "side", "open_price", "close_price", "bal_cash", "fee",
                           "open_date", "close_date", "open_order", "close_order"};
    const QStringList closes = rows("trade", {"order_id"});
    QCOMPARE(closes.size(), 3);
    // The results are (101 - 99) x 2 = 4, (100 - 99) x 2 = 2 and (100 - 98) x 1 = 2. The fee of 5
    // is 2 lots x 2.5 at the close for the seeded lots, which were opened without a fill and show
    // open order 0. The short lot pays 2.5 for opening and 2.5 for closing. The reversing order
    // closes the second row and opens the third.
    const QStringList expected{
            "2 1 99 101 4 5 " + at(0) + " " + at(60) + " 0 " + QString::number(limitId),
            "2 1 99 100 2 5 " + at(0) + " " + at(120) + " 0 " + closes.at(1),
            "1 -1 100 98 2 5 " + at(120) + " " + at(180) + " " + closes.at(1) + " " + closes.at(2)};
    QCOMPARE(rows("pos", keys), expected);
    // Net profit 8 and fees 15, as the equity shows them.
    QCOMPARE(rows("equity", {"amount"}), QStringList{"49993"});
    QCOMPARE(rows("cash_flow", {"amount"}), QStringList{"50000"});
    // The same from the stored book.
    GatewayPeer again;
    // The restored gateway gets the same clock, so real time does not enter the comparison.
    again.paperClock = gw.paperClock;
    QString error;
    QVERIFY2(again.setPaperBook(gw.paperBook(), &error), qPrintable(error));
    book = &again;
    QCOMPARE(rows("pos", keys), expected);
    QCOMPARE(rows("equity", {"amount"}), QStringList{"49993"});
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included below it; without that the test slots' meta-object would be missing at link time.
QTEST_MAIN(tst_OrderActions)
#include "tst_orderactions.moc"
