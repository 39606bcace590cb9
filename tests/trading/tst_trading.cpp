/*
 * Drives a trading engine through encoded gateway messages, price ticks and direct calls, then
 * checks the order list, the positions, the account figures, the emitted signals and the messages
 * sent out. Each test gets a new bench holding account 7 and instrument 42 with a last trade of
 * 100.0, so no state passes from one test to the next. Slots ending in _data supply rows, and the
 * slot of the same name runs once per row. Order signals collect in a shared list, which a test
 * clears right before the step it measures. Tests that send to the gateway connect the link first;
 * the others hand message bytes to the bench.
 */
#include "tst_tradingfixture.h"

#include "tradingmodels/accposmodel.h"
#include "settings/tnbaseprop.h"
#include "hub/tndata.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStandardPaths>

#include <cmath>

// The engine's gateway messages, account upkeep and request tracking.
class tst_Trading : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test, so the keys are set up before any bench
    // exists.
    void initTestCase() { TradingBench::initKeys(); }
    void init();
    // Runs after every test and every data row, even when a check failed halfway. The bench must
    // still exist for tearDown, so the pointer is reset last.
    void cleanup()
    {
        bench->tearDown();
        bench.reset();
    }

    // Qt Test finds a data slot by its name: test name plus _data. Renaming one without the other
    // leaves the test without its rows.
    void orderInfo_data();
    void orderInfo();
    void bracketsReadOnlyWithUnit();
    void emptyNumberFieldsKeepTheirDefaults();
    void positionUpdates_data();
    void positionUpdates();
    void positionClosedDuringADropLeavesTheModel();
    void closedPositionUnsubscribes();
    void openProfitLoss_data();
    void openProfitLoss();
    void openProfitLossFromTheLastPrice_data();
    void openProfitLossFromTheLastPrice();
    void accountState();
    void dealSound_data();
    void dealSound();
    void accountLink_data();
    void accountLink();
    void newOrderAnsweredWithNewId();
    void answerAfterOrderInfoOnlyDropsPlaceholder();
    void acceptedWithoutOrderIdIsFailure();
    void refusalShowsReasonAndHint();
    void requestExpiry_data();
    void requestExpiry();
    void failedSendIsNotRecorded();
    void sessionTradesRequestedOnce();
    void riskLimits_data();
    void riskLimits();
    void riskPassword_data();
    void riskPassword();
    void feeText_data();
    void feeText();
    void feeEditsSendTheWholeList();

private:
    // One entry per updateOrder signal: order id, account, instrument, kind, order type. The order
    // of entries is the order of the signals, which some tests compare as a whole.
    QList<QVariantList> updates;
    // Rebuilt by init for each row. The recording connection made there has this bench's engine as
    // its sender, so it ends when that engine is destroyed.
    std::unique_ptr<TradingBench> bench;
};

// Runs before every test and every data row. The account, the symbol and the last price set here
// are the values the tests count on: open results, for example, are computed against the last
// trade of 100.0 unless a test changes it.
void tst_Trading::init()
{
    bench = std::make_unique<TradingBench>();
    bench->setUp();
    bench->addAccount(7, QStringLiteral("DEMO7"));
    bench->addSymbol(42, QStringLiteral("ESH4"), 0.25);
    bench->setLastTrade(42, 100.0);
    updates.clear();
    // Connected after the setup, so the list holds what the test itself causes. The kind is stored
    // as a plain int, which lets the tests compare it with the numbers in their rows.
    connect(bench->engine.get(), &TnTrading::updateOrder, this,
            [this](qint64 id, int acc, int sym, TnTrading::UpdateKind kind, int type) {
                updates << QVariantList {id, acc, sym, int(kind), type};
            });
}

// Kinds as the rows use them: 0 for an order that enters the list, 1 for one that leaves it, 2 for
// one that changed in place. The listed column is the expected list size, 0 or 1, and is later
// used as a condition too.
void tst_Trading::orderInfo_data()
{
    QTest::addColumn<bool>("listedBefore");
    QTest::addColumn<int>("active");      // -1: field absent
    QTest::addColumn<int>("completed");   // -1: field absent
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("listed");
    QTest::newRow("new working order") << false << 1 << 0 << 0 << 1;
    // Absent fields are a case of their own: with neither field in the message the order counts as
    // working, just as with active 1 and completed 0.
    QTest::newRow("no active or completed field: working") << false << -1 << -1 << 0 << 1;
    QTest::newRow("known order changed") << true << 1 << 0 << 2 << 1;
    // An order that was not in the list and arrives already completed is still announced as gone,
    // but is not stored. Completed wins over active 1.
    QTest::newRow("completed unknown order") << false << 1 << 1 << 1 << 0;
    QTest::newRow("known order completed") << true << -1 << 1 << 1 << 0;
    // An active field of 0 ends the order by itself, without a completed field.
    QTest::newRow("known order inactive") << true << 0 << -1 << 1 << 0;
}

// Sends order 555 once, optionally after an earlier version of it, and expects exactly one signal
// whatever the row. The texts, the list size and the price stream subscription are then checked
// against what the message carried.
void tst_Trading::orderInfo()
{
    QFETCH(bool, listedBefore);
    QFETCH(int, active);
    QFETCH(int, completed);
    QFETCH(int, kind);
    QFETCH(int, listed);
    if (listedBefore) {
        // The arguments are account, order id, instrument, side, type, size and price. The price
        // 99.5 differs from the 99.0 sent below, so the later price check shows that the record
        // was really replaced.
        bench->deliver(TradingBench::order(7, 555, 42, 1, 3, 2, 99.5));
        // Set by hand, because the message has no such field. If replacing the record lost it, the
        // value would be NaN again as in a new record.
        bench->engine->orders[0].lastPrice = 99.75;
        // Both lists are emptied so that the counts below belong to the second message alone. The
        // subscription is expected again for a changed order, not just for a new one.
        updates.clear();
        bench->subscribed.clear();
    }
    TnMessage m;
    m.setType(TnMessage::odaOrderInfo);
    m.addInt64(TnMessage::odfIdOrder, 555);
    for (const auto &[id, v] : std::initializer_list<std::pair<int, int>> {
             {TnMessage::odfIdAcc, 7}, {TnMessage::odfIdInstr, 42}, {TnMessage::odfIdBaseInstr, 42},
             {TnMessage::odfOType, 3}, {TnMessage::odfODirect, 1}, {TnMessage::odfSize, 2},
             {TnMessage::odfExpType, 2}, {TnMessage::odfSizeRest, 2}})
        m.addInt(id, v);
    m.addDouble(TnMessage::odfPrice, 99.0);
    // A value of -1 leaves the field out altogether; sending it as a number would test something
    // else.
    if (active >= 0)
        m.addInt(TnMessage::odfIsActive, active);
    if (completed >= 0)
        m.addInt(TnMessage::odfIsCompleated, completed);
    bench->deliver(m.toByteArray());

    QCOMPARE(updates.size(), 1);
    QCOMPARE(updates.first(), (QVariantList {qint64(555), 7, 42, kind, 3}));
    QCOMPARE(bench->engine->orders.size(), listed);
    if (listed) {
        const TradeOrderItem &o = bench->engine->orders.first();
        QCOMPARE(o.price, 99.0);
        // The message carries only the account id, so the name has to come from the account list.
        QCOMPARE(o.accName, QStringLiteral("DEMO7"));
        QCOMPARE(o.sideText, QStringLiteral("BUY"));
        QCOMPARE(o.typeText, QStringLiteral("LIMIT"));
        QCOMPARE(o.tifText, QStringLiteral("GTC"));
        QCOMPARE(o.symName, bench->symbols[42].getName(42, false));
        // A replaced record keeps the last price it had.
        QCOMPARE(std::isnan(o.lastPrice), !listedBefore);
        QCOMPARE(bench->subscribed, QList<int> {42});
    } else {
        // With its one order gone and no position, instrument 42 has no user left and its stream
        // is given up. This also holds for the completed order that was never listed.
        QCOMPARE(bench->unsubscribed, QList<int> {42});
    }
}

// A numeric field that is present but has empty text must read like a missing one. Two defaults
// are checked: the price becomes NaN, not 0, and the currency coefficient becomes 1, not 0.
void tst_Trading::emptyNumberFieldsKeepTheirDefaults()
{
    TnMessage order;
    order.setType(TnMessage::odaOrderInfo);
    order.addInt64(TnMessage::odfIdOrder, 555);
    for (const auto &[id, v] : std::initializer_list<std::pair<int, int>> {
             {TnMessage::odfIdAcc, 7}, {TnMessage::odfIdInstr, 42}, {TnMessage::odfIdBaseInstr, 42},
             {TnMessage::odfOType, 1}, {TnMessage::odfODirect, 1}, {TnMessage::odfSize, 2},
             {TnMessage::odfExpType, 1}, {TnMessage::odfSizeRest, 2}})
        order.addInt(id, v);
    order.addString(TnMessage::odfPrice, QString());
    bench->deliver(order.toByteArray());
    QCOMPARE(bench->engine->orders.size(), 1);
    QVERIFY(std::isnan(bench->engine->orders.first().price));

    TnBaseProp settings;
    // With "lt" the open result comes from the trade price, so the tick below needs no bid or ask.
    settings.setString(QStringLiteral("CalcOpenPL"), QStringLiteral("lt"));
    bench->engine->appSettings = &settings;
    bench->symbols[42].ls = 50;
    TnMessage pos;
    pos.setType(TnMessage::odaAccPos);
    pos.addInt(TnMessage::odfIdAcc, 7);
    pos.addInt(TnMessage::odfIdInstr, 42);
    pos.addInt(TnMessage::odfIdBaseInstr, 42);
    pos.addInt(TnMessage::odfSize, 2);
    pos.addDouble(TnMessage::odfPrice, 100.0);
    // The coefficient scales what the position adds to its account. Read as 0 it would leave the
    // account's result at 0, while the position's own result would look right.
    pos.addString(TnMessage::odfCurrCoeff, QString());
    bench->deliver(pos.toByteArray());
    TradeInfo t;
    t.id = 42;
    t.price = 99.75;
    bench->engine->on_NewTrade(t);
    // The position's open P/L counts in the account at the default coefficient 1.
    QCOMPARE(bench->engine->positions.first().openPL, -25.0);
    QCOMPARE(bench->accounts[7].openPL, -25.0);
}

// Delivers the same order twice, the second time with the unit field added. Stop loss 10 and take
// profit 20 are in both messages, so the unit alone decides whether they are taken.
void tst_Trading::bracketsReadOnlyWithUnit()
{
    QByteArray plain = TradingBench::order(7, 1, 42, 1, 3, 1, 99.0);
    TnMessage m;
    QString error;
    // The encoded form ends with one character that the parser is not given, so it is cut off.
    // Parsing the ready-made order back into a message lets the test add fields to it.
    QVERIFY(m.parse(QString::fromUtf8(plain).chopped(1), error));
    m.addInt(TnMessage::odfStopLoss, 10);
    m.addInt(TnMessage::odfTakeProfit, 20);
    bench->deliver(m.toByteArray());
    OrderParam p = bench->engine->orders.first().brackets;
    // Without a unit the distances are dropped and the brackets stay at their defaults.
    QCOMPARE(p, OrderParam());

    // The message still holds the fields added before, and its order id is unchanged, so this
    // delivery replaces the listed order and the first entry is again the one to look at.
    m.addInt(TnMessage::odfOrderParamUnit, 2);
    bench->deliver(m.toByteArray());
    p = bench->engine->orders.first().brackets;
    QCOMPARE(p.state, 1);
    QCOMPARE(p.unit, 2);
    QCOMPARE(p.stop_loss, 10);
    QCOMPARE(p.take_profit, 20);
}

// The engine's position list and the model differ on purpose of the rows: a flat position with a
// trade balance stays in the list as FLAT but gives no model row. Kinds are 0 for new, 1 for
// removed, 2 for changed.
void tst_Trading::positionUpdates_data()
{
    QTest::addColumn<bool>("listedBefore");
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("tradeBalance");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("side");  // empty: not in the list
    QTest::addColumn<int>("modelRows");
    QTest::newRow("new long") << false << 3 << 0.0 << 0 << "BUY" << 1;
    QTest::newRow("long turns short") << true << -2 << 0.0 << 2 << "SELL" << 1;
    // Size 0 and balance 0 leave nothing to keep, so the position leaves both the list and the
    // model.
    QTest::newRow("flat without balance") << true << 0 << 0.0 << 1 << "" << 0;
    QTest::newRow("flat with balance") << true << 0 << 25.5 << 2 << "FLAT" << 0;
    // Even a position that was not known before is added when it is flat but carries a balance.
    QTest::newRow("unknown flat with balance") << false << 0 << 25.5 << 0 << "FLAT" << 0;
}

// Applies one position message, with or without an earlier long of 1 at 100.0, and checks the
// list, the model and one signal of each sort.
void tst_Trading::positionUpdates()
{
    QFETCH(bool, listedBefore);
    QFETCH(int, size);
    QFETCH(double, tradeBalance);
    QFETCH(int, kind);
    QFETCH(QString, side);
    QFETCH(int, modelRows);
    // Watches the model through the whole test and reports a failure when its row signals do not
    // match its contents. It is created before the first delivery so that inserts are covered too.
    QAbstractItemModelTester tester(&bench->engine->posModel,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    if (listedBefore)
        bench->deliver(GatewayPeer::positionMessage(7, 42, 1, 100.0));
    // The spies start after the optional first position, so the count of 1 belongs to the message
    // under test.
    QSignalSpy pos(bench->engine.get(), &TnTrading::updateAccPos);
    QSignalSpy state(bench->engine.get(), &TnTrading::updateAccState);

    TnMessage m;
    QString error;
    QVERIFY(m.parse(QString::fromUtf8(GatewayPeer::positionMessage(7, 42, size, 101.0)).chopped(1), error));
    m.addDouble(TnMessage::odfTradeBalance, tradeBalance);
    // The name sent by the gateway must not win: the position is expected to show DEMO7, the name
    // stored with the account.
    m.addString(TnMessage::odfAccName, QStringLiteral("gateway name"));
    bench->deliver(m.toByteArray());

    QCOMPARE(pos.count(), 1);
    QCOMPARE(pos.first(), (QVariantList {7, 42, QVariant::fromValue(TnTrading::UpdateKind(kind))}));
    QCOMPARE(state.count(), 1);
    const int idx = bench->engine->positionIndex(7, 42);
    // The index is negative when the position is not in the list, which the rows express by
    // leaving the side text out.
    QCOMPARE(idx >= 0, !side.isEmpty());
    if (idx >= 0) {
        QCOMPARE(bench->engine->positions.at(idx).sideText, side);
        QCOMPARE(bench->engine->positions.at(idx).accName, QStringLiteral("DEMO7"));
    }
    QCOMPARE(bench->engine->posModel.rowCount(), modelRows);
    if (modelRows)
        QCOMPARE(bench->engine->posModel.items.first().size, size);
}

// A position answer after a new login is a full picture: what it leaves out no longer exists. The
// test lets one of two positions close while the link is down, when no message can tell the
// engine, and expects the next answer to remove it.
void tst_Trading::positionClosedDuringADropLeavesTheModel()
{
    bench->addSymbol(43, QStringLiteral("NQH4"), 0.25);
    GatewayPeer &gw = *bench->peer;
    gw.setPaper(true);
    // The peer prices every instrument at 100.0, so the limit order seeded later at 100.0 can fill
    // at once.
    gw.paperPrice = [](int) { return 100.0; };
    gw.seedPaperPosition(7, 42, 2, 100.0);
    gw.seedPaperPosition(7, 43, 1, 100.0);
    AccPosModel &model = bench->engine->posModel;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Reads the model through its roles as a view would, giving texts such as "ESH4 2". Sorting
    // keeps the check independent of the order in which positions arrive.
    const auto rows = [&model] {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.data(model.index(r), AccPosModel::SymNameRole).toString() + QLatin1Char(' ')
                           + model.data(model.index(r), AccPosModel::SizeRole).toString();
        out.sort();
        return out;
    };
    QVERIFY(bench->connectLink());
    QTRY_COMPARE(rows(), (QStringList {"ESH4 2", "NQH4 1"}));

    // The link drops; meanwhile the gateway closes the ES position at its price, so its
    // next position answer leaves ES out.
    TradeConnItem *link = bench->engine->links.first();
    gw.drop(0);
    // The engine must have noticed the drop before the test goes on. Otherwise the later wait for
    // a login would be met by the old one.
    QTRY_VERIFY(!link->authenticated);
    // A sell limit for 2 at 100.0 against the long of 2: once filled, the position is 2 - 2 = 0.
    // The return value 1 below confirms that exactly this order was filled.
    gw.seedPaperOrder(7, 42, 3, -1, 2, 100.0);
    QCOMPARE(gw.fillCrossedOrders(), 1);

    // The slot is called directly instead of waiting for the timer; it is what brings the link
    // back up.
    bench->engine->on_checkTimer();
    QTRY_VERIFY(link->authenticated);
    // The count includes the dropped connection: one from the start plus one from the reconnect.
    QCOMPARE(gw.connectionCount(), 2);
    QTRY_COMPARE(rows(), QStringList {"NQH4 1"});
    QCOMPARE(bench->engine->positionIndex(7, 42), -1);
}

// The price stream of an instrument belongs to its positions and its working orders together, and
// is released when the last of them is gone.
void tst_Trading::closedPositionUnsubscribes()
{
    bench->deliver(GatewayPeer::positionMessage(7, 42, 2, 100.0));
    QCOMPARE(bench->subscribed, QList<int> {42});
    bench->deliver(GatewayPeer::positionMessage(7, 42, 0, 0));
    // Size 0 closes the position, and there is no order at this point, so the stream ends.
    QCOMPARE(bench->unsubscribed, QList<int> {42});

    // A working order keeps the stream.
    bench->unsubscribed.clear();
    bench->deliver(GatewayPeer::positionMessage(7, 42, 2, 100.0));
    // A sell limit at 105.0 is still working when the position closes for the second time, so
    // closing it must not unsubscribe.
    bench->deliver(TradingBench::order(7, 9, 42, -1, 3, 2, 105.0));
    bench->deliver(GatewayPeer::positionMessage(7, 42, 0, 0));
    QVERIFY(bench->unsubscribed.isEmpty());
}

// In "ba" mode a position is valued at the price it could be closed at: a long at the bid, a short
// at the ask. In "lt" mode the trade price counts for both. The result is (price - average) * size
// * lot size, with a negative size for a short.
void tst_Trading::openProfitLoss_data()
{
    QTest::addColumn<QString>("calc");
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("bid");
    QTest::addColumn<double>("ask");
    QTest::addColumn<double>("openPL");
    const double nan = std::nan("");
    // Average 100.0, trade at 99.75, lot size 50.
    QTest::newRow("short at the ask") << "ba" << -2 << 99.25 << 99.5 << 50.0;
    // (99.25 - 100.0) * 2 * 50 = -75.
    QTest::newRow("long at the bid") << "ba" << 2 << 99.25 << 99.5 << -75.0;
    // The bid is the side a long needs. When it is NaN the trade price takes its place: (99.75 -
    // 100.0) * 2 * 50 = -25. The ask is not used as a substitute.
    QTest::newRow("ba without bid: trade price") << "ba" << 2 << nan << 99.5 << -25.0;
    // (99.75 - 100.0) * -2 * 50 = 25; bid and ask are there but ignored.
    QTest::newRow("last trade") << "lt" << -2 << 99.25 << 99.5 << 25.0;
}

// Follows one tick from the engine's position to the model row, the account's open result and the
// account's balance. Then it checks which ticks must cause no further signal.
void tst_Trading::openProfitLoss()
{
    QFETCH(QString, calc);
    QFETCH(int, size);
    QFETCH(double, bid);
    QFETCH(double, ask);
    QFETCH(double, openPL);
    TnBaseProp settings;
    settings.setString(QStringLiteral("CalcOpenPL"), calc);
    // The engine is given a pointer, not a copy, so the settings object has to stay alive while
    // ticks are delivered.
    bench->engine->appSettings = &settings;
    bench->symbols[42].ls = 50;
    AccountItem &acc = bench->accounts[7];
    acc.cash = 1000;
    // The last trade from init equals the average price of 100.0, so the position starts with a
    // result of 0 and the tick below is what moves it.
    bench->deliver(GatewayPeer::positionMessage(7, 42, size, 100.0));
    QSignalSpy pos(bench->engine.get(), &TnTrading::updateAccPos);

    TradeInfo t;
    t.id = 42;
    t.price = 99.75;
    t.bid = bid;
    t.ask = ask;
    bench->engine->on_NewTrade(t);
    QCOMPARE(bench->engine->positions.first().openPL, openPL);
    QCOMPARE(bench->engine->posModel.items.first().openPL, openPL);
    QCOMPARE(acc.openPL, openPL);
    // The balance is the cash plus the open result; for the short at the ask that is 1000 + 50 =
    // 1050.
    QCOMPARE(acc.balance, 1000 + openPL);
    QCOMPARE(pos.count(), 1);
    // The same price again changes nothing.
    bench->engine->on_NewTrade(t);
    QCOMPARE(pos.count(), 1);
    // Hidden ticks are no prints.
    t.price = 90;
    // A price of 90 would clearly change the result, so the unchanged signal count shows that the
    // hidden flag alone stopped this tick.
    t.hidden = 1;
    bench->engine->on_NewTrade(t);
    QCOMPARE(pos.count(), 1);
}

// Expected results right after the position arrives, before any tick.
void tst_Trading::openProfitLossFromTheLastPrice_data()
{
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("openPL");
    // Average 100.0, last trade 101.5, lot size 50.
    QTest::newRow("long") << true << 3 << 225.0;
    QTest::newRow("short") << true << -2 << -150.0;
    // Without a price the result is 0 and not NaN, which keeps the account's sum a usable number.
    QTest::newRow("no price yet") << false << 3 << 0.0;
}

// A position that arrives while its instrument trades no more (a stock after the close) takes
// its open result from the last known price at once.
void tst_Trading::openProfitLossFromTheLastPrice()
{
    QFETCH(bool, known);
    QFETCH(int, size);
    QFETCH(double, openPL);
    bench->symbols[42].ls = 50;
    if (known)
        bench->setLastTrade(42, 101.5);
    else
        bench->lastTrades.erase(42);
    AccountItem &acc = bench->accounts[7];
    acc.cash = 1000;
    bench->deliver(GatewayPeer::positionMessage(7, 42, size, 100.0));
    QCOMPARE(bench->engine->positions.size(), 1);
    QCOMPARE(bench->engine->positions.first().openPL, openPL);
    QCOMPARE(bench->engine->posModel.items.first().openPL, openPL);
    QCOMPARE(acc.openPL, openPL);
    // A later print moves it as before.
    TradeInfo t;
    t.id = 42;
    t.price = 102.0;
    bench->engine->on_NewTrade(t);
    // For size 3 this is 300, for size -2 it is -200. In the row without a price this print is the
    // first one, and it sets the result from then on.
    QCOMPARE(bench->engine->positions.first().openPL, (102.0 - 100.0) * size * 50);
}

// Money fields of an account message end up in two places: cash, rights and balance in the account
// itself, the available amount in the engine's money table under the account id.
void tst_Trading::accountState()
{
    AccountItem &acc = bench->accounts[7];
    TnMessage m;
    m.setType(TnMessage::odaAccState);
    m.addInt(TnMessage::odfIdAcc, 7);
    m.addDouble(TnMessage::odfLockAcc, 10);
    m.addDouble(TnMessage::odfFeeBroker, 2.5);
    m.addDouble(TnMessage::odfAvlAcc, 900);
    m.addDouble(TnMessage::odfCash, 1000);
    m.addDouble(TnMessage::odfCurrCoeff, 1);
    m.addInt(TnMessage::odfDepRights, 1);
    QSignalSpy state(bench->engine.get(), &TnTrading::updateAccState);
    bench->deliver(m.toByteArray());
    QCOMPARE(state.count(), 1);
    QCOMPARE(acc.cash, 1000.0);
    QCOMPARE(acc.depRights, 1);
    // 1000 cash less 2.5 broker fee. The locked 10 is not subtracted, and with no position there
    // is no open result to add.
    QCOMPARE(acc.balance, 997.5);
    QCOMPARE(bench->engine->accountMoney.value(7).avlAcc, 900.0);

    // An unknown account stores nothing and signals nothing.
    m.clear();
    m.setType(TnMessage::odaAccState);
    m.addInt(TnMessage::odfIdAcc, 99);
    m.addDouble(TnMessage::odfCash, 5);
    bench->deliver(m.toByteArray());
    // The spy keeps counting from the first message, so 1 means that the message for account 99
    // added nothing.
    QCOMPARE(state.count(), 1);
}

// The sound depends on the order type of the deal: types 2 and 3 have settings of their own here.
// A type without a setting falls back to the built-in sound, and so does a market order whose
// sound was not set.
void tst_Trading::dealSound_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("isNew");
    QTest::addColumn<bool>("beep");
    QTest::addColumn<QString>("sound"); // "stop", "limit", "builtin" or empty: no sound
    QTest::newRow("stop order") << 2 << 1 << true << "stop";
    QTest::newRow("limit order") << 3 << 1 << true << "limit";
    QTest::newRow("other type: built-in sound") << 4 << 1 << true << "builtin";
    QTest::newRow("market sound not set: built-in") << 1 << 1 << true << "builtin";
    QTest::newRow("old deal: no sound") << 2 << 0 << true << "";
    // Switching the beep off does not silence the signal entirely: the stop is still sent, the
    // sound after it is not.
    QTest::newRow("beep off: the player only stops") << 2 << 1 << false << "";
}

// Sends one deal and reads the play signals in order. The deal itself is stored and announced in
// each row, so whether it is old or the beep is off affects the sound only.
void tst_Trading::dealSound()
{
    QFETCH(int, type);
    QFETCH(int, isNew);
    QFETCH(bool, beep);
    QFETCH(QString, sound);
    QTemporaryDir dir;
    const QString stop = dir.filePath(QStringLiteral("stop.wav"));
    const QString limit = dir.filePath(QStringLiteral("limit.wav"));
    // Creates two empty files in a temporary folder, which is removed with its contents when the
    // test ends.
    for (const QString &f : {stop, limit}) {
        QFile file(f);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // No sound is set for market orders, which is what the built-in row for type 1 relies on.
    TnBaseProp alerts;
    alerts.setBool(QStringLiteral("NewTradeBeep"), beep);
    alerts.setString(QStringLiteral("StopTradeSound"), QUrl::fromLocalFile(stop).toString());
    alerts.setString(QStringLiteral("LimitTradeSound"), QUrl::fromLocalFile(limit).toString());
    bench->engine->soundSettings = &alerts;
    QSignalSpy play(bench->engine.get(), &TnTrading::sig_PlaySound);
    QSignalSpy deal(bench->engine.get(), &TnTrading::newDeal);

    TnMessage m;
    m.setType(TnMessage::odaTradeInfo);
    m.addInt(TnMessage::odfIsNew, isNew);
    m.addInt64(TnMessage::odfIdTrade, 77);
    m.addInt(TnMessage::odfIdAcc, 7);
    m.addInt(TnMessage::odfIdBaseInstr, 42);
    m.addInt(TnMessage::odfIdInstr, 42);
    m.addInt64(TnMessage::odfIdOrder, 555);
    m.addInt(TnMessage::odfOType, type);
    m.addDateTime(TnMessage::odfDate, bench->fakeNow);
    m.addInt(TnMessage::odfSize, 2);
    m.addDouble(TnMessage::odfPrice, 100.25);
    m.addInt(TnMessage::odfODirect, -1);
    bench->deliver(m.toByteArray());

    QCOMPARE(deal.count(), 1);
    QCOMPARE(deal.first().at(0).toInt(), isNew);
    const DealItem d = deal.first().at(1).value<DealItem>();
    QCOMPARE(d.id, qint64(77));
    QCOMPARE(d.count, 1);
    QCOMPARE(bench->engine->deals.size(), 1);
    QList<QUrl> urls;
    for (const QVariantList &args : std::as_const(play))
        urls << args.first().toUrl();
    // A deal that is not new leaves the player alone: not even the stop is sent. This return comes
    // before the look at the first URL, which would not exist here.
    if (isNew == 0) {
        QVERIFY(urls.isEmpty());
        return;
    }
    // An empty URL stops whatever is playing and comes before any new sound. So a new deal gives
    // one signal with the beep off and two with it on.
    QCOMPARE(urls.first(), QUrl());
    QCOMPARE(urls.size(), sound.isEmpty() ? 1 : 2);
    if (sound == QLatin1String("stop"))
        QCOMPARE(urls.last(), QUrl::fromLocalFile(stop));
    else if (sound == QLatin1String("limit"))
        QCOMPARE(urls.last(), QUrl::fromLocalFile(limit));
    else if (sound == QLatin1String("builtin"))
        QCOMPARE(urls.last().scheme(), QStringLiteral("qrc"));
}

// The messages column lists the dialogs in the order they appear. An offline exchange connection
// gives two, first its own state and then the general failure.
void tst_Trading::accountLink_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("linked");
    QTest::newRow("unknown account") << "unknown" << QStringList {"Account not found"} << false;
    QTest::newRow("exchange connection offline")
        << "offline" << QStringList {"MOEX1 Offline", "Connection not found(ex)"} << false;
    QTest::newRow("no exchange connection") << "noexch" << QStringList {"Connection not found(ex)"} << false;
    QTest::newRow("no such link") << "nolink" << QStringList {"Connection not found(cc)"} << false;
    QTest::newRow("link not logged in") << "notauth" << QStringList {"Server Connection Offline"} << false;
    QTest::newRow("demo account skips the exchange test") << "demo" << QStringList() << true;
    QTest::newRow("real account online") << "online" << QStringList() << true;
}

// Looks up the link for account 8, a real account on exchange connection 3. Each setup name
// changes one thing about this working arrangement, and the "online" row changes nothing.
void tst_Trading::accountLink()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, messages);
    QFETCH(bool, linked);
    AccountItem &acc = bench->addAccount(8, QStringLiteral("REAL8"));
    acc.isDemo = 0;
    acc.idExchConn = 3;
    // A demo account is linked without asking for the exchange connection state.
    if (setup == QLatin1String("demo"))
        acc.isDemo = 1;
    // The only server configured below has id 1, so an account pointing to 2 finds no link.
    if (setup == QLatin1String("nolink"))
        acc.idClientConn = 2;
    // Stands in for the lookup of exchange connections. Not found and offline are separate
    // answers: a missing connection gives the one general message, a known one that is offline is
    // first named by its code.
    bench->engine->hooks.exchConn = [&setup](int id) {
        ExchConnState s;
        s.found = id == 3 && setup != QLatin1String("noexch");
        s.online = setup != QLatin1String("offline");
        s.code = QStringLiteral("MOEX1");
        return s;
    };
    bench->engine->servers = {TradeServer {1, QStringLiteral("127.0.0.1"), QString(), 1}};
    bench->engine->updateTradeConnections();
    // The login flag is set by hand, so this test needs no running connection to tell a logged-in
    // link from one that is not.
    bench->engine->links.first()->authenticated = setup != QLatin1String("notauth");
    QSignalSpy info(bench->engine.get(), &TnTrading::sig_InfoDialog);

    TradeConnItem *link = bench->engine->getAccConnection(setup == QLatin1String("unknown") ? 99 : 8,
                                                         true, QStringLiteral("chartWin"));
    QCOMPARE(link != nullptr, linked);
    QStringList shown;
    for (const QVariantList &args : std::as_const(info)) {
        QCOMPARE(args.at(1).toString(), QStringLiteral("FATAL"));
        shown << args.at(2).toString();
    }
    QCOMPARE(shown, messages);
    // Without a window nothing is shown.
    info.clear();
    // Account 99 does not exist, so with a window this call would show a dialog as in the first
    // row.
    bench->engine->getAccConnection(99, true, QString());
    QCOMPARE(info.count(), 0);
}

namespace {

// A ticket for 2 lots on account 7 and instrument 42. Type 3 and side 1 are the codes that show up
// as LIMIT and BUY in the order list; the price is the only part the tests vary.
OrderTicket limitBuy(double price)
{
    OrderTicket t;
    t.account = 7;
    t.instrument = 42;
    t.type = 3;
    t.side = 1;
    t.size = 2;
    t.tif = 1;
    t.price = price;
    return t;
}

} // namespace

// A sent order is listed at once under a placeholder id, the negative send number, until the
// gateway names the real one. The answer then removes the placeholder and lists the order under
// its new id, as two signals in that order.
void tst_Trading::newOrderAnsweredWithNewId()
{
    QVERIFY(bench->connectLink());
    // The counter is raised by sending: from 6 it goes to 7, so the placeholder is -7 and the
    // answer must quote 7. That the account is also 7 has no bearing on this.
    bench->engine->sendCounter = 6;
    bench->engine->sendOrder(nullptr, limitBuy(99.0), &bench->symbols[42], QStringLiteral("DEMO7"), false);
    QCOMPARE(bench->engine->orders.size(), 1);
    QCOMPARE(bench->engine->orders.first().id, qint64(-7));
    // A second order on the same account and instrument makes sure that the answer finds its
    // placeholder by id and leaves the other order alone.
    bench->deliver(TradingBench::order(7, 100, 42, -1, 3, 1, 101.0));
    updates.clear();
    bench->deliver(GatewayPeer::cmdResponse(7, true, 12345));
    QCOMPARE(updates, (QList<QVariantList> {{qint64(-7), 7, 42, 1, 3}, {qint64(12345), 7, 42, 0, 3}}));
    QCOMPARE(bench->engine->orders.last().id, qint64(12345));
    QCOMPARE(bench->engine->orders.last().pendingMark, 0);
    // The request is closed by its answer; if it stayed, it would later run into the timeout.
    QVERIFY(bench->engine->requests.isEmpty());
    // A late second answer finds no request.
    updates.clear();
    bench->deliver(GatewayPeer::cmdResponse(7, false, 0, QStringLiteral("late")));
    QVERIFY(updates.isEmpty());
}

// The order's own message can overtake the answer to the request. The real order is then already
// listed, so the answer just removes the placeholder: one signal of kind 1, no second entry for
// 12345.
void tst_Trading::answerAfterOrderInfoOnlyDropsPlaceholder()
{
    QVERIFY(bench->connectLink());
    bench->engine->sendCounter = 6;
    bench->engine->sendOrder(nullptr, limitBuy(99.0), &bench->symbols[42], QStringLiteral("DEMO7"), false);
    bench->deliver(TradingBench::order(7, 12345, 42, 1, 3, 2, 99.0));
    updates.clear();
    bench->deliver(GatewayPeer::cmdResponse(7, true, 12345));
    QCOMPARE(updates, (QList<QVariantList> {{qint64(-7), 7, 42, 1, 3}}));
    QCOMPARE(bench->engine->orders.size(), 1);
    QCOMPARE(bench->engine->orders.first().id, qint64(12345));
}

// An answer that says success but names no order cannot be tied to anything on the gateway. It is
// handled as a failed send: the placeholder goes and the window gets an error dialog.
void tst_Trading::acceptedWithoutOrderIdIsFailure()
{
    QVERIFY(bench->connectLink());
    bench->engine->sendOrder(&bench->window, limitBuy(99.0), &bench->symbols[42], QStringLiteral("DEMO7"), false);
    // Read after sending, since sending raises the counter; the value is then the number of this
    // request.
    const int sendId = bench->engine->sendCounter;
    QSignalSpy info(bench->engine.get(), &TnTrading::sig_InfoDialog);
    updates.clear();
    // The warning is part of the expected behaviour. Qt Test fails the test if the message does
    // not appear, so this line is a check and not just a filter.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("without order id")));
    bench->deliver(GatewayPeer::cmdResponse(sendId, true));
    QCOMPARE(updates, (QList<QVariantList> {{qint64(-sendId), 7, 42, 1, 3}}));
    QVERIFY(bench->engine->orders.isEmpty());
    QCOMPARE(info.count(), 1);
    QCOMPARE(info.first().at(1).toString(), QStringLiteral("FATAL"));
    QVERIFY(info.first().at(2).toString().startsWith(QStringLiteral("Fail Send Order\n")));
}

// Checks the dialog for a refused order line by line, then the short notice for an accepted one.
// Both depend on properties set on the window that sent the order.
void tst_Trading::refusalShowsReasonAndHint()
{
    QVERIFY(bench->connectLink());
    bench->window.setProperty("tradingAutoCloseFail", true);
    bench->engine->sendOrder(&bench->window, limitBuy(99.0), &bench->symbols[42], QStringLiteral("DEMO7"), false);
    const int sendId = bench->engine->sendCounter;
    QSignalSpy info(bench->engine.get(), &TnTrading::sig_InfoDialog);
    bench->deliver(GatewayPeer::cmdResponse(sendId, false, 0, QStringLiteral("Rejected [34]")));
    QVERIFY(bench->engine->orders.isEmpty());
    QCOMPARE(info.count(), 1);
    const QStringList lines = info.first().at(2).toString().split(QLatin1Char('\n'));
    // The title, the gateway's text unchanged, the summary of the order, and a hint.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QStringLiteral("Fail Send Order"));
    QCOMPARE(lines.at(1), QStringLiteral("Rejected [34]"));
    QCOMPARE(lines.at(2), bench->symbols[42].getName(42, false) + QStringLiteral(" 2 lots BUY LIMIT at ")
                              + TnData::priceToStr(&bench->symbols[42], 99.0, 0));
    QVERIFY(lines.at(3).contains(QStringLiteral("Transaq Connector")));
    // The fourth argument is the time in seconds the dialog stays up; the window's auto-close
    // property is what sets it here.
    QCOMPARE(info.first().at(3).toInt(), 3);

    // Accepted with "view ok": the title for 2 seconds.
    bench->window.setProperty("tradingViewOk", true);
    info.clear();
    bench->engine->sendOrder(&bench->window, limitBuy(98.0), &bench->symbols[42], QStringLiteral("DEMO7"), false);
    // No other request was sent in between, so the counter still holds the number of the order
    // just sent.
    bench->deliver(GatewayPeer::cmdResponse(bench->engine->sendCounter, true, 999));
    QCOMPARE(info.count(), 1);
    // The first argument is skipped, the rest is compared as a whole: state, title and seconds. An
    // accepted order has no further lines in its text.
    QCOMPARE(info.first().mid(1), (QVariantList {"Successful", "Send Order", 2}));
}

// Four kinds of request that leave different things to undo: a placeholder, a changed price, a
// changed alert price, or nothing in the order list.
void tst_Trading::requestExpiry_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("new order") << "new";
    QTest::newRow("move") << "move";
    QTest::newRow("alert move") << "alert";
    QTest::newRow("trade out all") << "tradeoutall";
}

// A request without an answer survives 8 seconds and is given up at 9. The time comes from the
// bench clock, so the test moves it forward and calls the timer slot itself instead of waiting.
void tst_Trading::requestExpiry()
{
    QFETCH(QString, action);
    QVERIFY(bench->connectLink());
    TradeOrderItem *o = nullptr;
    if (action == QLatin1String("move") || action == QLatin1String("alert")) {
        TnMessage m;
        QString error;
        QVERIFY(m.parse(QString::fromUtf8(TradingBench::order(7, 555, 42, 1, 6, 1, 100.0)).chopped(1), error));
        // The alert row needs an order that has an alert price to move. Order and alert price both
        // start at 100.0, so one expected value serves for both after the undo.
        m.addDouble(TnMessage::odfAlertPrice, 100.0);
        bench->deliver(m.toByteArray());
        // Points into the engine's order list. That holds for the whole test because a move
        // neither adds nor removes orders; for the other actions the pointer stays null.
        o = &bench->engine->orders.first();
    }
    if (action == QLatin1String("new"))
        bench->engine->sendOrder(&bench->window, limitBuy(99.0), &bench->symbols[42], QStringLiteral("DEMO7"), false);
    else if (action == QLatin1String("tradeoutall"))
        bench->engine->tradeOutAll(&bench->window, 7, QStringLiteral("DEMO7"), false);
    else
        bench->engine->moveOrder(&bench->window, 7, 555, 99.0, false, action == QLatin1String("alert"));
    QCOMPARE(bench->engine->requests.size(), 1);
    if (o) {
        // The new price of 99.0 is shown before the gateway confirms it, with a mark of 2 on the
        // order while the answer is open.
        QCOMPARE(o->pendingMark, 2);
        QCOMPARE(action == QLatin1String("alert") ? o->alertPrice : o->price, 99.0);
    }
    QSignalSpy info(bench->engine.get(), &TnTrading::sig_InfoDialog);
    updates.clear();
    bench->fakeNow = bench->fakeNow.addSecs(8);
    bench->engine->on_checkTimer();
    // At 8 seconds the request must still be there. Together with the check one second later this
    // pins the limit from both sides.
    QCOMPARE(bench->engine->requests.size(), 1);
    bench->fakeNow = bench->fakeNow.addSecs(1);
    bench->engine->on_checkTimer();
    QVERIFY(bench->engine->requests.isEmpty());

    QCOMPARE(info.count(), 1);
    const QStringList lines = info.first().at(2).toString().split(QLatin1Char('\n'));
    // The summary of a move has two lines.
    QCOMPARE(lines.size(), o ? 4 : 3);
    QCOMPARE(lines.last(), QStringLiteral("Request timeout"));
    if (action == QLatin1String("new")) {
        QCOMPARE(lines.first(), QStringLiteral("Perhaps Fail Send Order"));
        QCOMPARE(updates.size(), 1);
        // Kind 1: the placeholder of the unanswered order leaves the list.
        QCOMPARE(updates.first().at(3).toInt(), 1);
        QVERIFY(bench->engine->orders.isEmpty());
    } else if (action == QLatin1String("tradeoutall")) {
        QCOMPARE(lines.first(), QStringLiteral("Perhaps Fail Trade Out All"));
        QVERIFY(updates.isEmpty());
    } else {
        QCOMPARE(lines.first(), QStringLiteral("Perhaps Fail Move Order"));
        QCOMPARE(updates.size(), 1);
        // The move is taken back: the mark is cleared and both prices are at 100.0 again,
        // whichever of them had been changed to 99.0.
        QCOMPARE(o->pendingMark, 0);
        QCOMPARE(o->type, 6);
        QCOMPARE(o->price, 100.0);
        QCOMPARE(o->alertPrice, 100.0);
    }
}

// When the message cannot be written, nothing may remain that expects an answer: no request that
// could time out, no placeholder, no log line. The user learns of the failure at once.
void tst_Trading::failedSendIsNotRecorded()
{
    QVERIFY(bench->connectLink());
    TradeConnItem *link = bench->engine->links.first();
    link->socket->abort();
    // The drop is not seen yet by the lookup.
    link->authenticated = true;
    QSignalSpy info(bench->engine.get(), &TnTrading::sig_InfoDialog);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not sent")));
    bench->engine->sendOrder(&bench->window, limitBuy(99.0), &bench->symbols[42], QStringLiteral("DEMO7"), false);
    QVERIFY(bench->engine->requests.isEmpty());
    QVERIFY(bench->engine->orders.isEmpty());
    QVERIFY(bench->logLines().isEmpty());
    QCOMPARE(info.count(), 1);
    QVERIFY(info.first().at(2).toString().startsWith(QStringLiteral("Fail Send Order\n")));
}

// The engine notes for which account and instrument it has asked for session trades, and a second
// call finds that note and sends nothing.
void tst_Trading::sessionTradesRequestedOnce()
{
    QVERIFY(bench->connectLink());
    QList<DealItem> out;
    bench->engine->requestSessionTrades(7, 42, &bench->symbols[42], &out);
    bench->engine->requestSessionTrades(7, 42, &bench->symbols[42], &out);
    QTRY_COMPARE(bench->peer->conn(0).requests.count(QStringLiteral("trade2")), 1);
    // The wait above ends with the first request to arrive. These 50 ms give a second one time to
    // show up before the count is taken again.
    QTest::qWait(50);
    QCOMPARE(bench->peer->conn(0).requests.count(QStringLiteral("trade2")), 1);
    QCOMPARE(bench->engine->sessionMarks.size(), 1);
    // A new login of the link asks again.
    bench->engine->clearLinkOrders(1);
    QVERIFY(bench->engine->sessionMarks.isEmpty());
}

namespace {

// The backend messages carry their JSON in one text field. Text that is no JSON object gives an
// empty object, so a wrong message fails in the comparison that follows.
QJsonObject jsonOf(const SentMessage &m)
{
    return QJsonDocument::fromJson(m.value(TnMessage::ocfText).toUtf8()).object();
}

// The same for messages whose text is a list; anything else gives an empty array.
QJsonArray jsonListOf(const SentMessage &m)
{
    return QJsonDocument::fromJson(m.value(TnMessage::ocfText).toUtf8()).array();
}

} // namespace

// Each row lists the twelve limits as passed in and the six values the gateway should get. The
// gateway receives amounts only for limits that are switched on, while the account and the backend
// keep them as entered.
void tst_Trading::riskLimits_data()
{
    QTest::addColumn<int>("account");
    QTest::addColumn<bool>("linked");
    // risk_ctrl, rc_day_lm, rc_day_tr_st, rc_day_tr, rc_cash_instr_st, rc_cash_instr,
    // rc_unlock_time, rc_auto_close, rc_fee, rc_up_limit, rc_all_trade_st, rc_all_trade
    QTest::addColumn<QList<int>>("limits");
    // Fields 77, 78, 81, 82, 79, 80 of the gateway message; empty: none sent.
    QTest::addColumn<QList<int>>("gateway");

    // The 500 has its switch at 0, so the gateway gets 0 for it, but the stored limits still
    // contain 500.
    QTest::newRow("daily limit off keeps its amount")
        << 7 << true << QList<int>{0, 500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}
        << QList<int>{0, 0, 0, 0, 0, 0};
    // Any one limit being on sets field 77, here the one for all trades. The limit itself of 4 has
    // no field of its own in this message.
    QTest::newRow("only daily loss trades on")
        << 7 << true << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 4}
        << QList<int>{1, 0, 0, 0, 0, 0};
    // Field 80 carries the 300 because its switch is 1. The unlock time of 15 appears in none of
    // the six values.
    QTest::newRow("instrument limit on")
        << 7 << true << QList<int>{0, 0, 0, 0, 1, 300, 15, 1, 1, 0, 0, 0}
        << QList<int>{1, 1, 1, 0, 0, 300};
    // Field 79 carries the 500. The 250 for the instrument is held back, as its switch is 0.
    QTest::newRow("daily limit on")
        << 7 << true << QList<int>{1, 500, 1, 3, 0, 250, 30, 0, 0, 1, 0, 0}
        << QList<int>{1, 0, 0, 1, 500, 0};
    QTest::newRow("unknown account") << 99 << true << QList<int>{1, 500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}
                                     << QList<int>{};
    QTest::newRow("no link") << 7 << false << QList<int>{1, 500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}
                             << QList<int>{};
}

// Setting limits has three effects, checked in turn: a message to the backend, the values stored
// in the account with a change notice, and a message over the link. The backend is told in every
// row, even for an unknown account or without a link.
void tst_Trading::riskLimits()
{
    QFETCH(int, account);
    QFETCH(bool, linked);
    QFETCH(QList<int>, limits);
    QFETCH(QList<int>, gateway);
    if (linked) {
        QVERIFY(bench->connectLink());
        // Waits for the two requests that follow a login, so that the position request sent later
        // is certain to be the third.
        QTRY_COMPARE(bench->peer->conn(0).requests.size(), 2);
    }
    QList<int> changedRows;
    bench->engine->hooks.accountChanged = [&changedRows](int id) { changedRows << id; };
    const QList<int> &l = limits;
    bench->engine->setupRms(account, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], l[9],
                            l[10], l[11]);

    QCOMPARE(bench->backendRequests.size(), 1);
    const SentMessage &sent = bench->backendRequests.first();
    QCOMPARE(sent.type, int(TnMessage::ocaRmsSetup));
    const QJsonObject o = jsonOf(sent);
    const char *keys[] = {"risk_ctrl", "rc_day_lm", "rc_day_tr_st", "rc_day_tr",
                          "rc_cash_instr_st", "rc_cash_instr", "rc_unlock_time", "rc_auto_close",
                          "rc_fee", "rc_up_limit", "rc_all_trade_st", "rc_all_trade"};
    // Twelve limits plus the account id. The values are sent as texts, numbers included.
    QCOMPARE(o.size(), 13);
    QCOMPARE(o.value(QLatin1String("aid")), QJsonValue(QString::number(account)));
    for (int i = 0; i < 12; ++i)
        QCOMPARE(o.value(QLatin1String(keys[i])), QJsonValue(QString::number(l[i])));

    if (account == 7) {
        const AccountItem &a = bench->accounts.at(7);
        const QList<int> stored{a.riskCtrl,  a.rcDayLm,      a.rcDayTrSt,   a.rcDayTr,
                                a.rcCashInstrSt, a.rcCashInstr, a.rcUnlockTime, a.rcAutoClose,
                                a.rcFee,     a.rcUpLimit,    a.rcAllTradeSt, a.rcAllTrade};
        QCOMPARE(stored, limits);
        QCOMPARE(changedRows, QList<int>{7});
    } else {
        QVERIFY(changedRows.isEmpty());
    }

    if (!linked) {
        QCOMPARE(bench->peer->connectionCount(), 0);
        return;
    }
    // A position request travels behind whatever the engine sent before it.
    bench->engine->requestAccPositions(7);
    // The link keeps the order of messages. Once this third request has arrived, a limits message
    // sent earlier would be there as well, so an empty list really means that none was sent.
    QTRY_COMPARE(bench->peer->conn(0).requests.size(), 3);
    const QList<SentMessage> got = bench->received();
    if (gateway.isEmpty()) {
        QVERIFY(got.isEmpty());
        return;
    }
    QCOMPARE(got.size(), 1);
    const SentMessage &m = got.first();
    // The field order is compared too, not just which fields are present.
    QCOMPARE(m.ids(), (QList<int>{1, 2, 77, 78, 81, 82, 79, 80, 5}));
    QCOMPARE(m.value(TnMessage::odfAction), QStringLiteral("23"));
    QCOMPARE(m.value(TnMessage::odfIdAcc), QStringLiteral("7"));
    QList<int> values;
    for (int id : {77, 78, 81, 82, 79, 80})
        values << m.value(id).toInt();
    QCOMPARE(values, gateway);
}

// The hash is formed from the text without its outer blanks: " abc " and "abc" give the same value
// in these rows. Blanks inside and upper or lower case do matter.
void tst_Trading::riskPassword_data()
{
    QTest::addColumn<int>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("hash");
    QTest::addColumn<QStringList>("matching");
    QTest::addColumn<QStringList>("refused");

    QTest::newRow("blanks around")
        << 7 << " abc " << "A9993E364706816ABA3E25717850C26C9CD0D89D"
        << QStringList{"abc ", "abc", "\tabc"} << QStringList{"ABC", "ab c", ""};
    // An empty password leaves no hash, and without a hash no text matches, the empty one
    // included. The check therefore cannot be used to ask whether a password is set.
    QTest::newRow("empty removes it") << 7 << "" << "" << QStringList{}
                                      << QStringList{"", " ", "abc"};
    QTest::newRow("blanks only remove it") << 7 << "   " << "" << QStringList{}
                                           << QStringList{"", "   "};
    // The backend still gets the hash, but there is no account to store it in, so even the right
    // text is refused.
    QTest::newRow("unknown account") << 99 << "abc" << "A9993E364706816ABA3E25717850C26C9CD0D89D"
                                     << QStringList{} << QStringList{"abc"};
}

void tst_Trading::riskPassword()
{
    QFETCH(int, account);
    QFETCH(QString, password);
    QFETCH(QString, hash);
    QFETCH(QStringList, matching);
    QFETCH(QStringList, refused);
    // A value is already stored, so the rows that remove the password show it being cleared and
    // not merely never set.
    bench->accounts.at(7).rcPwd = QStringLiteral("0000000000000000000000000000000000000000");
    QList<int> changedRows;
    bench->engine->hooks.accountChanged = [&changedRows](int id) { changedRows << id; };

    bench->engine->setRmsPwd(account, password);
    QCOMPARE(bench->backendRequests.size(), 1);
    const SentMessage &sent = bench->backendRequests.first();
    QCOMPARE(sent.type, int(TnMessage::ocaRmsSetPwd));
    // The whole object is compared, so the message holds the account id and the hash and nothing
    // else, such as the text as typed.
    QCOMPARE(jsonOf(sent), (QJsonObject{{"aid", QString::number(account)}, {"pwd", hash}}));
    if (account == 7) {
        QCOMPARE(bench->accounts.at(7).rcPwd, hash);
        QCOMPARE(changedRows, QList<int>{7});
    } else {
        QCOMPARE(bench->accounts.at(7).rcPwd.size(), 40);
        QVERIFY(changedRows.isEmpty());
    }
    // The typed text goes through the same trimming as the password did, which is why a leading
    // tab still matches.
    for (const QString &typed : matching)
        QVERIFY2(bench->engine->checkRmsPwd(account, typed), qPrintable(typed));
    for (const QString &typed : refused)
        QVERIFY2(!bench->engine->checkRmsPwd(account, typed), qPrintable(typed));
}

// The row column is the return value of the edit: the index of the fee row, or -1 when the input
// is refused. The input is read in the user's locale, but sent with a decimal point.
void tst_Trading::feeText_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("sent"); // "fee" of the new row in 345

    const QLocale c = QLocale::c();
    const QLocale de(QLocale::German, QLocale::Germany);
    QTest::newRow("point") << c << 5 << "2.5" << 0 << "2.5";
    QTest::newRow("whole number") << c << 5 << "3" << 0 << "3";
    // Rounded to twelve decimals: after ...789012 the remaining 90 rounds the last digit up to 3.
    // Trailing zeros are not sent.
    QTest::newRow("twelve decimals") << c << 5 << "1.12345678901290" << 0 << "1.123456789013";
    QTest::newRow("de_DE comma") << de << 5 << "2,5" << 0 << "2.5";
    // In this locale the point separates groups of digits, so "2.5" is no valid number and is not
    // silently read as 25.
    QTest::newRow("de_DE point refused") << de << 5 << "2.5" << -1 << "";
    QTest::newRow("not a number") << c << 5 << "abc" << -1 << "";
    QTest::newRow("empty") << c << 5 << "" << -1 << "";
    QTest::newRow("id 0") << c << 0 << "2.5" << -1 << "";
    QTest::newRow("negative id") << c << -4 << "2.5" << -1 << "";
}

// Enters one fee into an empty list and checks the result, the model and the message to the
// backend.
void tst_Trading::feeText()
{
    QFETCH(QLocale, locale);
    QFETCH(int, id);
    QFETCH(QString, typed);
    QFETCH(int, row);
    QFETCH(QString, sent);
    const QLocale before;
    QLocale::setDefault(locale);
    FeeSymbolModel &model = bench->engine->symbolFee;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const int result = bench->engine->symbolFeeEdit(id, 1, typed);
    // The default locale holds for the whole process. It is put back before the first check,
    // because a failing check leaves the function and would carry the locale into the tests that
    // follow.
    QLocale::setDefault(before);

    QCOMPARE(result, row);
    // A refused input changes nothing: no row in the model and no message.
    if (row < 0) {
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(bench->backendRequests.isEmpty());
        return;
    }
    QCOMPARE(bench->backendRequests.size(), 1);
    QCOMPARE(bench->backendRequests.first().type, int(TnMessage::ocaSaveSymbolFee));
    QCOMPARE(jsonListOf(bench->backendRequests.first()),
             (QJsonArray{QJsonObject{{"id", id}, {"type", 1}, {"fee", sent}}}));
}

// Whatever the edit, the backend receives the complete list and not just the changed row. The test
// follows one list through adding, changing and deleting, so each step depends on the ones before
// it.
void tst_Trading::feeEditsSendTheWholeList()
{
    FeeSymbolModel &model = bench->engine->symbolFee;
    // Filled before the spies are created, so the counts below start with the first edit.
    // Instrument 7 is in row 0 and 11 in row 1.
    model.resetFromJson(QJsonDocument::fromJson(
            R"([{"id":7,"type":1,"fee":"2.5"},{"id":11,"type":2,"fee":"0.1"}])").array());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Gives the list in the latest backend message, or an empty one if that message is of another
    // type.
    const auto lastList = [this] {
        const SentMessage &m = bench->backendRequests.last();
        return m.type == TnMessage::ocaSaveSymbolFee ? jsonListOf(m) : QJsonArray();
    };
    const QJsonObject fee7{{"id", 7}, {"type", 1}, {"fee", "2.5"}};
    const QJsonObject fee11{{"id", 11}, {"type", 2}, {"fee", "0.1"}};

    // A new instrument goes on top, even with other rows there.
    QCOMPARE(bench->engine->symbolFeeEdit(9, 1, QStringLiteral("3")), 0);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.first().at(1).toInt(), 0);
    QCOMPARE(model.data(model.index(0), FeeSymbolModel::IdRole).toInt(), 9);
    QCOMPARE(bench->backendRequests.size(), 1);
    const QJsonObject fee9{{"id", 9}, {"type", 1}, {"fee", "3"}};
    QCOMPARE(lastList(), (QJsonArray{fee9, fee7, fee11}));

    // A known instrument keeps its row; only that row is announced.
    QCOMPARE(bench->engine->symbolFeeEdit(11, 1, QStringLiteral("1.25")), 2);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 2);
    QCOMPARE(changed.first().at(1).toModelIndex().row(), 2);
    QCOMPARE(model.data(model.index(2), FeeSymbolModel::FeeStrRole).toString(),
             QStringLiteral("1.25"));
    QCOMPARE(bench->backendRequests.size(), 2);
    QCOMPARE(lastList(), (QJsonArray{fee9, fee7, QJsonObject{{"id", 11}, {"type", 1},
                                                            {"fee", "1.25"}}}));

    bench->engine->symbolFeeDel(7);
    QCOMPARE(removed.size(), 1);
    // The list was 9, 7, 11, so instrument 7 leaves from row 1.
    QCOMPARE(removed.first().at(1).toInt(), 1);
    QCOMPARE(bench->backendRequests.size(), 3);
    QCOMPARE(lastList().size(), 2);

    // Nothing to delete: nothing sent.
    bench->engine->symbolFeeDel(7);
    bench->engine->symbolFeeDel(0);
    bench->engine->symbolFeeDel(55);
    QCOMPARE(bench->backendRequests.size(), 3);
    QCOMPARE(removed.size(), 1);
    // Two rows are left here, 9 and 11. A start outside them or a count of 0 is refused with
    // false; the last call is valid and removes 9.
    QVERIFY(!model.removeRows(5, 1));
    QVERIFY(!model.removeRows(-1, 1));
    QVERIFY(!model.removeRows(0, 0));
    QVERIFY(model.removeRows(0, 1));

    bench->engine->symbolFeeDel(11);
    // Instrument 11 was the last row, so the list sent is empty. Had nothing been sent, the latest
    // message would still hold two rows.
    QCOMPARE(lastList(), QJsonArray());
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// here, after the class. Without it the program would not link.
QTEST_MAIN(tst_Trading)
#include "tst_trading.moc"
