/*
 * Checks the list and tree models behind the trading views: deals, orders, accounts, positions,
 * copy trading, bracket templates, connections, contract details and instruments. Most tests build
 * a model, attach a QAbstractItemModelTester and signal spies, change the model, and then compare
 * the texts read through data() with the signals that arrived. The tester watches the model during
 * the whole test and turns a broken row, index or signal rule into a test failure. Tests share the
 * small builders at the top and a fixed date, and no model outlives its test. Rows from the _data
 * slots feed the test slot of the same name.
 */
#include "tradingmodels/accountlistmodel.h"
#include "tradingmodels/accposmodel.h"
#include "trading/brackettemplate.h"
#include "market/contrspecmodel.h"
#include "tradingmodels/dealmodel.h"
#include "tradingmodels/exchconnmodel.h"
#include "tradingmodels/masterslavemodel.h"
#include "trading/orderparamsave.h"
#include "trading/tradetexts.h"
#include "tradingmodels/ordermodel.h"
#include "models/pricelevellist.h"
#include "market/symbolinfoitem.h"
#include "market/symboltreeitem.h"
#include "market/symboltreemodel.h"
#include "tradingmodels/tnpricelistmodel.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

// A fixed day stands in for today, so texts that depend on the date come out the same whenever the
// tests run.
const QDate kToday(2026, 12, 15);

// Times are in UTC, so the results do not shift with the time zone of the machine.
QDateTime at(int h, int m, const QDate &d = kToday)
{
    return QDateTime(d, QTime(h, m), Qt::UTC);
}

// A deal is identified by its date and id, so those come first. Side 1 shows as BUY and type 3 as
// LIMIT, and 100.25 lies on the 0.25 price step of future().
DealItem deal(const QDateTime &t, qint64 id, int size = 1)
{
    DealItem d;
    d.date = t;
    d.id = id;
    d.size = size;
    d.side = 1;
    d.type = 3;
    d.price = 100.25;
    return d;
}

// An instrument with a price step of 0.25, whose sizes show as lots with an L. It has no splits;
// tests that need a split or a session start add it to their own copy.
SymbolInfoItem future()
{
    SymbolInfoItem s;
    s.id = 7;
    s.idSecType = 3;
    s.idExch = 3;
    s.md = 0.25;
    return s;
}

// An invalid value also turns into an empty string here, so tests that must tell missing from
// empty call data() themselves.
QString viewText(const QAbstractItemModel &m, int row, int role)
{
    return m.data(m.index(row, 0), role).toString();
}

// Going through the base class reaches the override even where a model does not make it public.
QHash<int, QByteArray> tradingRoles(const QAbstractItemModel &m)
{
    return m.roleNames();
}

} // namespace

class TstTradingModels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // ---- deals ----

    void dealOrderWithEqualTimesAndDuplicate()
    {
        DealModel model;
        // Declared after the model, so it is destroyed first and does not watch a model that is
        // already gone.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy count(&model, &DealModel::rowCountChanged);
        const SymbolInfoItem sym = future();

        // Copied by value because the elements of the braced list are const, and updateText writes
        // the display texts into the deal before it is inserted.
        for (DealItem d : {deal(at(10, 0), 5), deal(at(9, 0), 7), deal(at(10, 0), 3)}) {
            DealItem::updateText(d, &sym, kToday);
            model.insertDeal(d);
        }
        QCOMPARE(inserted.size(), 3);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(count.size(), 3);
        // Newest first: (10:00, 5) at the first insert lands on row 0, (09:00, 7) on row 1,
        // (10:00, 3) between them on row 1.
        QCOMPARE(inserted.at(0).at(1).toInt(), 0);
        QCOMPARE(inserted.at(1).at(1).toInt(), 1);
        QCOMPARE(inserted.at(2).at(1).toInt(), 1);
        QList<qint64> ids;
        for (const DealItem &d : model.list())
            ids.append(d.id);
        // The list is stored oldest first, by date and then by id, while the rows show it
        // reversed: with three deals, list index i is row 2 - i.
        QCOMPARE(ids, (QList<qint64>{7, 3, 5}));
        QCOMPARE(viewText(model, 0, DealModel::DateRole), QStringLiteral("10:00:00"));
        QCOMPARE(model.list().constLast().id, qint64(5));
        QCOMPARE(viewText(model, 0, DealModel::SideStrRole), QStringLiteral("BUY"));
        QCOMPARE(viewText(model, 0, DealModel::SizeRole), QStringLiteral("1L"));
        QCOMPARE(viewText(model, 0, DealModel::TypeRole), QStringLiteral("LIMIT"));
        QCOMPARE(viewText(model, 0, DealModel::PriceRole), QStringLiteral("100.25"));

        // The same date and id replace the deal: a changed row, not an insert.
        DealItem dup = deal(at(10, 0), 3, 4);
        DealItem::updateText(dup, &sym, kToday);
        inserted.clear();
        model.insertDeal(dup);
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(changed.size(), 1);
        // Deal 3 has list index 1, which is also row 1 of three.
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(viewText(model, 1, DealModel::SizeRole), QStringLiteral("4L"));
        // Both date and id have to match: id 4 does not exist at 10:00, and id 5 exists at 10:00
        // but not at 11:00. The result is a list index, not a row.
        QCOMPARE(DealModel::indexOfDeal(model.list(), at(10, 0), 4), -1);
        QCOMPARE(DealModel::indexOfDeal(model.list(), at(10, 0), 5), 2);
        QCOMPARE(DealModel::indexOfDeal(model.list(), at(11, 0), 5), -1);

        changed.clear();
        // updateRow takes a list index: 2 is the newest deal and so row 0. Index 3 is past the end
        // and sends no signal.
        model.updateRow(2);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
        model.updateRow(3);
        QCOMPARE(changed.size(), 1);

        // The deal roles are numbered 0 to 6, so 7 is the first unknown one.
        QVERIFY(!model.data(model.index(0, 0), 7).isValid());
        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }

    // A deal of an earlier trading day shows its date; one of today's session, also the
    // evening part that falls on the calendar day before, shows its time alone.
    void dealDateText_data()
    {
        QTest::addColumn<int>("sessStart");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("text");
        const QDate before = kToday.addDays(-1);
        const QString dated = before.toString(TradeTexts::shortDateFormat());
        // The session start fits minutes from midnight: -420 is 17:00 on the day before. So 17:06
        // on that day belongs to today's session and 15:00 does not.
        QTest::newRow("today") << -420 << at(10, 0) << QStringLiteral("10:00:00");
        QTest::newRow("evening session of today") << -420 << at(17, 6, before)
                                                  << QStringLiteral("17:06:00");
        QTest::newRow("the day before") << -420 << at(15, 0, before)
                                        << dated + QStringLiteral(" 15:00");
        // With a session start of 0 the trading day is the calendar day, and the same 17:06 now
        // belongs to an earlier day.
        QTest::newRow("day from midnight") << 0 << at(17, 6, before)
                                           << dated + QStringLiteral(" 17:06");
    }

    void dealDateText()
    {
        QFETCH(int, sessStart);
        QFETCH(QDateTime, when);
        QFETCH(QString, text);
        SymbolInfoItem sym = future();
        sym.sessStart = sessStart;
        DealItem d = deal(when, 1);
        DealItem::updateText(d, &sym, kToday);
        QCOMPARE(d.dateText, text);
    }

    void dealListStaticMerge()
    {
        QList<DealItem> list;
        // Starts as true, so the check below shows that addDeal writes the flag also when nothing
        // was replaced.
        bool replaced = true;
        QCOMPARE(DealModel::addDeal(list, deal(at(10, 0), 5), &replaced), 0);
        QVERIFY(!replaced);
        // The flag is optional. The result is the list index of the deal, and an older deal goes
        // in front, so this one gets 0 as well.
        QCOMPARE(DealModel::addDeal(list, deal(at(9, 0), 7)), 0);
        QCOMPARE(DealModel::addDeal(list, deal(at(10, 0), 3)), 1);
        // The same date and id overwrite in place: index 2 now holds size 9 and the list stays at
        // three deals.
        QCOMPARE(DealModel::addDeal(list, deal(at(10, 0), 5, 9), &replaced), 2);
        QVERIFY(replaced);
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(2).size, 9);
        QCOMPARE(DealModel::addDeal(list, deal(at(9, 0), 7, 8), &replaced), 0);
        QVERIFY(replaced);
        QCOMPARE(list.size(), 3);
    }

    void dealHistory_data()
    {
        QTest::addColumn<QString>("l");
        QTest::addColumn<QString>("p");
        QTest::addColumn<bool>("withSplit");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("size");
        QTest::addColumn<double>("price");
        QTest::newRow("plain") << "10" << "101.5" << false << 1 << 10 << 101.5;
        // 5000000000 does not fit an int. The size becomes 0, not the 705032704 that cutting it to
        // 32 bits would leave, and the deal is still loaded.
        QTest::newRow("too large size") << "5000000000" << "101.5" << false << 1 << 0 << 101.5;
        // A 1:2 split after the deal: half the price on the step grid, double the size.
        QTest::newRow("split price and size") << "3" << "101.3" << true << 1 << 6 << 50.75;
        // Kind 2 changes the size alone, so the price stays at 101.3 and is not moved to the step
        // grid.
        QTest::newRow("split size only") << "3" << "101.3" << true << 2 << 6 << 101.3;
    }
    void dealHistory()
    {
        QFETCH(QString, l);
        QFETCH(QString, p);
        QFETCH(bool, withSplit);
        QFETCH(int, kind);
        QFETCH(int, size);
        QFETCH(double, price);
        SymbolInfoItem sym = future();
        if (withSplit)
            sym.splits.append(SplitItem{QDate(2026, 12, 20), 0.5, kind});
        const qint64 secs = at(10, 0).toSecsSinceEpoch();
        // Time, id, size, price and order id arrive as strings, while count, side and type are
        // numbers.
        const QString json = QStringLiteral(
            "[{\"cnt\":2,\"s\":1,\"t\":3,\"dd\":\"%1\",\"id\":\"123456789012\",\"l\":\"%2\",\"p\":\"%3\",\"oid\":\"77\"}]")
            .arg(secs).arg(l, p);
        QList<DealItem> list;
        QVERIFY(DealModel::loadDeals(list, json, &sym));
        QCOMPARE(list.size(), 1);
        const DealItem &d = list.at(0);
        QCOMPARE(d.size, size);
        QVERIFY2(isPriceEqual(d.price, price), qPrintable(QString::number(d.price, 'g', 17)));
        // This id needs more than 32 bits, so it would not survive a conversion through int.
        QCOMPARE(d.id, Q_INT64_C(123456789012));
        QCOMPARE(d.orderId, qint64(77));
        QCOMPARE(d.count, 2);
        QCOMPARE(d.date, at(10, 0));
        // loadDeals fills in the data but no display texts; those appear when mergeDeals puts
        // deals into a model, which gets today's date for them.
        QVERIFY(d.sizeText.isEmpty());
        // Known deals only: nothing new.
        QVERIFY(!DealModel::loadDeals(list, json, &sym));
        QCOMPARE(list.size(), 1);
    }

    void dealHistoryBadJson_data()
    {
        QTest::addColumn<QString>("json");
        // The history has to be an array: a single object, a cut-off text and an empty text are
        // all refused.
        QTest::newRow("object") << "{\"id\":\"1\"}";
        QTest::newRow("truncated") << "[{\"id\":\"1\"";
        QTest::newRow("empty") << "";
    }
    void dealHistoryBadJson()
    {
        QFETCH(QString, json);
        const SymbolInfoItem sym = future();
        QList<DealItem> list {deal(at(9, 0), 1)};
        QVERIFY(!DealModel::loadDeals(list, json, &sym));
        // A refused history leaves the deals that were already known in place.
        QCOMPARE(list.size(), 1);
        DealModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(!model.mergeDeals(json, &sym, kToday));
        QCOMPARE(model.rowCount(), 0);
    }

    void dealHistoryIntoModel()
    {
        DealModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const SymbolInfoItem sym = future();
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        // These deals have no cnt key, so it is optional. They arrive newest first, and the rows
        // come out in that order too.
        const QString json = QStringLiteral("[{\"s\":2,\"t\":1,\"dd\":\"%1\",\"id\":\"2\",\"l\":\"1\",\"p\":\"99.75\",\"oid\":\"1\"},"
                                            "{\"s\":1,\"t\":7,\"dd\":\"%2\",\"id\":\"1\",\"l\":\"2\",\"p\":\"100\",\"oid\":\"2\"}]")
                                 .arg(at(10, 0).toSecsSinceEpoch())
                                 .arg(at(15, 30, kToday.addDays(-1)).toSecsSinceEpoch());
        QVERIFY(model.mergeDeals(json, &sym, kToday));
        // One insert is announced for each deal, not one for the whole batch.
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(viewText(model, 0, DealModel::SideStrRole), QStringLiteral("SELL"));
        QCOMPARE(viewText(model, 0, DealModel::TypeRole), QStringLiteral("MARKET"));
        QCOMPARE(viewText(model, 0, DealModel::DateRole), QStringLiteral("10:00:00"));
        // Yesterday's deal shows its date (the C locale's short form) and minutes.
        QCOMPARE(viewText(model, 1, DealModel::DateRole), QStringLiteral("14 Dec 26 15:30"));
        QCOMPARE(viewText(model, 1, DealModel::TypeRole), QStringLiteral("TRADEOUT"));
        QCOMPARE(viewText(model, 1, DealModel::SizeRole), QStringLiteral("2L"));
        // Merging the same history again finds nothing new: the result is false and the row count
        // stays at two.
        QVERIFY(!model.mergeDeals(json, &sym, kToday));
        QCOMPARE(model.rowCount(), 2);
    }

    void tradingRoleNames_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("roles");
        QTest::newRow("deals") << "deal" << 7;
        QTest::newRow("orders") << "order" << 6;
        QTest::newRow("positions") << "pos" << 9;
        QTest::newRow("copy trading") << "ms" << 7;
    }
    void tradingRoleNames()
    {
        QFETCH(QString, model);
        QFETCH(int, roles);
        DealModel d;
        OrderModel o;
        AccPosModel p;
        MasterSlaveModel m;
        // The row carries a model name because models cannot be copied into a test table. The
        // casts give all branches of the conditional one common pointer type.
        const QAbstractItemModel *x = model == QLatin1String("deal") ? static_cast<QAbstractItemModel *>(&d)
            : model == QLatin1String("order") ? static_cast<QAbstractItemModel *>(&o)
            : model == QLatin1String("pos") ? static_cast<QAbstractItemModel *>(&p)
                                            : static_cast<QAbstractItemModel *>(&m);
        const auto names = tradingRoles(*x);
        QCOMPARE(names.size(), roles);
        // Roles must run from 0 without gaps, and every name must end in _role.
        for (int r = 0; r < roles; ++r) {
            QVERIFY2(names.contains(r), qPrintable(QString::number(r)));
            QVERIFY(names.value(r).endsWith("_role"));
        }
    }

    // ---- orders ----

    void orderTexts()
    {
        OrderModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy count(&model, &OrderModel::rowCountChanged);
        const SymbolInfoItem sym = future();
        OrderItem market;
        market.type = 1;
        // Size and rest are equal, so nothing has been filled and the text shows one number, 2L.
        // The price is set but not shown, because a market order has none to show.
        market.size = 2;
        market.rest = 2;
        market.price = 100;
        market.date = at(9, 5, kToday.addDays(-1));
        market.symbol = &sym;
        OrderItem tradeOut;
        tradeOut.type = 7;
        tradeOut.symbol = &sym;
        // For type 7 the price text shows this time in place of a price.
        tradeOut.tradeOutTime = at(16, 45);
        tradeOut.date = at(9, 6);
        OrderItem limit;
        limit.type = 3;
        limit.size = 10;
        // With 4 of 10 left, the size shows both as 10/4L.
        limit.rest = 4;
        // Off the price step on purpose: 101.26 / 0.25 = 405.04, so the text shows step 405, which
        // is 101.25.
        limit.price = 101.26;
        limit.symbol = &sym;
        limit.date = at(11, 0);
        OrderItem cached = limit;
        // Texts that are already set win over those the model would build from the numbers, so X,
        // Y and Z must come back unchanged.
        cached.sizeText = QStringLiteral("X");
        cached.priceText = QStringLiteral("Y");
        cached.dateText = QStringLiteral("Z");
        for (const OrderItem &o : {market, tradeOut, limit, cached})
            model.addRow(o);
        QCOMPARE(count.size(), 4);

        QCOMPARE(viewText(model, 0, OrderModel::PriceRole), QString());
        QCOMPARE(viewText(model, 0, OrderModel::SizeRole), QStringLiteral("2L"));
        // No owner: the time alone, also for an order of an earlier day.
        QCOMPARE(viewText(model, 0, OrderModel::DateRole), QStringLiteral("09:05:00"));
        QCOMPARE(viewText(model, 1, OrderModel::PriceRole), QStringLiteral("at 15 Dec 26 16:45"));
        QVERIFY(model.data(model.index(1, 0), OrderModel::IsTradeoutRole).toBool());
        QVERIFY(!model.data(model.index(2, 0), OrderModel::IsTradeoutRole).toBool());
        QCOMPARE(viewText(model, 1, OrderModel::SizeRole), QString());
        QCOMPARE(viewText(model, 2, OrderModel::SizeRole), QStringLiteral("10/4L"));
        QCOMPARE(viewText(model, 2, OrderModel::PriceRole), QStringLiteral("101.25"));
        QCOMPARE(viewText(model, 3, OrderModel::SizeRole), QStringLiteral("X"));
        QCOMPARE(viewText(model, 3, OrderModel::PriceRole), QStringLiteral("Y"));
        QCOMPARE(viewText(model, 3, OrderModel::DateRole), QStringLiteral("Z"));

        QObject window;
        model.owner = &window;
        // The model takes today from this callback. Row 0 showed just a time before and shows its
        // date now, so a date text that was not preset is built on reading and not kept from the
        // first time.
        model.ownerDate = [] { return at(12, 0); };
        QCOMPARE(viewText(model, 0, OrderModel::DateRole), QStringLiteral("14 Dec 26 09:05"));
        QCOMPARE(viewText(model, 2, OrderModel::DateRole), QStringLiteral("11:00:00"));

        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        // Five rows are asked for but two remain from row 2 on, so the range is cut to rows 2 and
        // 3.
        QVERIFY(model.removeRows(2, 5));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 2);
        QCOMPARE(removed.at(0).at(2).toInt(), 3);
        // Nothing is left at row 2. The call still returns true but removes nothing and sends no
        // signal.
        QVERIFY(model.removeRows(2, 1));
        QCOMPARE(removed.size(), 1);
        model.clear();
        // Four additions, one removal and the clear make six; the removal that found no rows does
        // not count.
        QCOMPARE(count.size(), 6);
    }

    // ---- accounts ----

    void accountDisplayName_data()
    {
        QTest::addColumn<QString>("nick");
        QTest::addColumn<int>("isProp");
        QTest::addColumn<int>("isPublic");
        QTest::addColumn<QString>("text");
        // The text is the alias, or the name without one, then PROP or else the account type, then
        // PUB for a public account.
        QTest::newRow("plain") << "" << 0 << 0 << "Main RT";
        QTest::newRow("prop") << "" << 1 << 0 << "Main PROP";
        QTest::newRow("public") << "" << 0 << 1 << "Main RT PUB";
        QTest::newRow("alias prop public") << "Mine" << 1 << 1 << "Mine PROP PUB";
    }
    void accountDisplayName()
    {
        QFETCH(QString, nick);
        QFETCH(int, isProp);
        QFETCH(int, isPublic);
        QFETCH(QString, text);
        AccountItem a;
        a.name = QStringLiteral("Main");
        a.accType = QStringLiteral("RT");
        a.nick = nick;
        a.isProp = isProp;
        a.isPublic = isPublic;
        // The display name is built before the account is added, and the model then hands out the
        // finished text.
        AccountListModel::updateAccDisplayName(a);
        AccountListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.addRow(a);
        QCOMPARE(viewText(model, 0, Qt::UserRole + 1), text);
    }

    void accountRoles()
    {
        AccountListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        AccountItem a;
        a.id = 42;
        // Set on the first account and left empty on the second, so role 259 can be seen to tell
        // them apart.
        a.rcPwd = QStringLiteral("s3cret");
        a.riskCtrl = 1;
        a.rcDayLm = 500;
        a.rcAllTrade = 9;
        model.addRow(a);
        AccountItem b;
        b.id = 43;
        model.addRow(b);
        const QModelIndex i = model.index(0, 0);
        // The roles are written as plain numbers counted from Qt::UserRole, which is 256, so
        // renumbering them breaks this test.
        QCOMPARE(model.data(i, 258).toInt(), 42);
        QCOMPARE(model.data(i, 260).toInt(), 1);
        QCOMPARE(model.data(i, 261).toInt(), 500);
        QCOMPARE(model.data(i, 271).toInt(), 9);
        QCOMPARE(model.data(i, 272).toBool(), true);
        // An unknown role on a valid row gives an empty string, while a row that does not exist
        // gives an invalid value.
        QCOMPARE(model.data(i, 300), QVariant(QString()));
        QVERIFY(!model.data(model.index(5, 0), 258).isValid());
        // Just two roles have names, although data() answers many more by number.
        QCOMPARE(model.roleNames().size(), 2);
        // The risk-control password never leaves C++: every role answers without it.
        QCOMPARE(model.data(i, 259), QVariant(true));
        QCOMPARE(model.data(model.index(1, 0), 259), QVariant(false));
        // The scan also covers the standard Qt roles below 256 and numbers beyond those checked
        // above.
        for (int role = 0; role < 400; ++role)
            QVERIFY(!model.data(i, role).toString().contains(QLatin1String("s3cret")));
        // C++ code can still read the password from the stored item.
        QCOMPARE(model.items.at(0).rcPwd, QStringLiteral("s3cret"));

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.updateRow(1);
        // With two accounts, row 2 does not exist, so only the first call sends a signal.
        model.updateRow(2);
        QCOMPARE(changed.size(), 1);
        // An empty role list in dataChanged tells views that any role may have changed.
        QVERIFY(changed.at(0).at(2).value<QList<int>>().isEmpty());
    }

    void removeRowsBounds_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("left");
        // A first and last of -1 mean that no removal may be announced. Here rows 2 to 6 are asked
        // for and the model has four, so rows 2 and 3 go.
        QTest::newRow("past the end") << 2 << 5 << 2 << 3 << 2;
        QTest::newRow("row beyond") << 4 << 1 << -1 << -1 << 4;
        QTest::newRow("negative row") << -1 << 2 << -1 << -1 << 4;
        QTest::newRow("zero count") << 1 << 0 << -1 << -1 << 4;
        QTest::newRow("one") << 0 << 1 << 0 << 0 << 3;
    }
    void removeRowsBounds()
    {
        QFETCH(int, row);
        QFETCH(int, count);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, left);
        AccountListModel accounts;
        AccPosModel positions;
        QAbstractItemModelTester t1(&accounts, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester t2(&positions, QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (int i = 0; i < 4; ++i) {
            AccountItem a;
            a.id = i;
            accounts.addRow(a);
            AccPosItem p;
            p.accId = i;
            positions.addRow(p);
        }
        // Both models run through the same checks by way of the base class, so their limits on the
        // range must agree.
        for (QAbstractItemModel *m : {static_cast<QAbstractItemModel *>(&accounts),
                                      static_cast<QAbstractItemModel *>(&positions)}) {
            QSignalSpy removed(m, &QAbstractItemModel::rowsRemoved);
            // The result is true even when the range is rejected, so callers have to look at the
            // row count or the signal.
            QVERIFY(m->removeRows(row, count));
            QCOMPARE(m->rowCount(), left);
            if (first < 0) {
                QCOMPARE(removed.size(), 0);
            } else {
                QCOMPARE(removed.size(), 1);
                QCOMPARE(removed.at(0).at(1).toInt(), first);
                QCOMPARE(removed.at(0).at(2).toInt(), last);
            }
        }
    }

    // ---- positions and copy trading ----

    void positionTexts()
    {
        AccPosModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy count(&model, &AccPosModel::rowCountChanged);
        const SymbolInfoItem sym = future();
        SymbolInfoItem crypto;
        crypto.idExch = 12;
        // With a size step of 0.001 the stored 2500 is shown as 2.5, without the L for lots.
        crypto.ls = 0.001;
        AccPosItem shortFut;
        shortFut.accId = 1;
        shortFut.symId = 7;
        shortFut.symBaseId = 70;
        // The sign means the direction. It goes to the side role as -1, and the size text shows 3L
        // without it.
        shortFut.size = -3;
        shortFut.openPL = -1234.5;
        shortFut.currFrm = 0;
        shortFut.currName = QStringLiteral("$");
        shortFut.symbol = &sym;
        shortFut.accName = QStringLiteral("Main");
        shortFut.symName = QStringLiteral("ESH7");
        // Copies of the first position, each with a few fields changed, so a difference in the
        // texts comes from those fields.
        AccPosItem flat = shortFut;
        flat.size = 0;
        flat.openPL = 0;
        AccPosItem coins = shortFut;
        coins.size = 2500;
        coins.openPL = 12.5;
        coins.symbol = &crypto;
        AccPosItem unknown = shortFut;
        unknown.symbol = nullptr;
        for (const AccPosItem &p : {shortFut, flat, coins, unknown})
            model.addRow(p);
        QCOMPARE(count.size(), 4);

        const QModelIndex i = model.index(0, 0);
        QCOMPARE(model.data(i, AccPosModel::SideRole).toInt(), -1);
        QCOMPARE(viewText(model, 0, AccPosModel::SizeRole), QStringLiteral("3L"));
        // The minus stands before the currency sign, and the fraction is dropped here, although
        // 12.5 keeps its fraction below.
        QCOMPARE(viewText(model, 0, AccPosModel::OpenPLRole), QStringLiteral("-$1,234"));
        QCOMPARE(model.data(i, AccPosModel::SideOpenPLRole).toInt(), -1);
        QCOMPARE(model.data(i, AccPosModel::SymBaseIdRole).toInt(), 70);
        QCOMPARE(viewText(model, 0, AccPosModel::AccNameRole), QStringLiteral("Main"));
        QCOMPARE(model.data(model.index(1, 0), AccPosModel::SideRole).toInt(), 0);
        QCOMPARE(model.data(model.index(1, 0), AccPosModel::SideOpenPLRole).toInt(), 0);
        QCOMPARE(viewText(model, 2, AccPosModel::SizeRole), QStringLiteral("2.5"));
        QCOMPARE(viewText(model, 2, AccPosModel::OpenPLRole), QStringLiteral("$12.5"));
        // Without an instrument, every role answers with an empty string, even those that
        // otherwise give numbers. The loop relies on the roles being consecutive from AccNameRole
        // to SideOpenPLRole.
        for (int role = AccPosModel::AccNameRole; role <= AccPosModel::SideOpenPLRole; ++role)
            QCOMPARE(model.data(model.index(3, 0), role), QVariant(QString()));
        QVERIFY(!model.data(i, 300).isValid());

        model.removeRows(0, 1);
        QCOMPARE(count.size(), 5);
        // A reset with an empty list empties the model and reports the row count once.
        model.reset({});
        QCOMPARE(count.size(), 6);
    }

    void copyTradingRows()
    {
        MasterSlaveModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy count(&model, &MasterSlaveModel::rowCountChanged);
        MasterSlaveItem m;
        m.accId = 9;
        m.accName = QStringLiteral("Slave");
        m.state = 2;
        m.coeff = 1.5;
        m.openPos = -2;
        m.openPosText = QStringLiteral("-2");
        m.openPLText = QStringLiteral("$10");
        model.addRow(m);
        // The same item is changed and added again. The first row still shows 1.5, so the model
        // keeps its own copy, and 2 shows without decimals.
        m.coeff = 2;
        model.addRow(m);
        QCOMPARE(count.size(), 2);
        QCOMPARE(viewText(model, 0, MasterSlaveModel::CoeffStrRole), QStringLiteral("1.5"));
        QCOMPARE(viewText(model, 1, MasterSlaveModel::CoeffStrRole), QStringLiteral("2"));
        QCOMPARE(model.data(model.index(0, 0), MasterSlaveModel::OpenPosRole).toInt(), -2);
        QCOMPARE(viewText(model, 0, MasterSlaveModel::OpenPLStrRole), QStringLiteral("$10"));
        QVERIFY(!model.data(model.index(0, 0), 7).isValid());
        model.reset({});
        QCOMPARE(count.size(), 3);
    }

    // ---- brackets ----

    void bracketRoundTrip()
    {
        // Fifteen fields get a value here, so one that is lost on the way through JSON makes the
        // comparison with p fail.
        OrderParam p;
        p.state = 1;
        p.unit = 3;
        p.cancel_out = 2;
        p.take_profit = 10;
        p.take_profit2 = 20;
        p.take_profit3 = 30;
        p.take_profit_size2 = 2;
        p.take_profit_size3 = 3;
        p.stop_loss = 8;
        p.stop_loss2 = 16;
        p.stop_loss_size2 = 1;
        p.tralling_stop = 5;
        p.tralling_stop_start = 6;
        p.tr_stop_target = 7;
        p.tr_stop_target_state = 1;

        BracketTemplate model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.add(QStringLiteral("Scalp"), p);
        // A template with nothing but defaults must be written in full as well and come back
        // equal.
        model.add(QStringLiteral("Swing"), OrderParam());
        QVERIFY(model.changed);

        const QJsonArray arr = QJsonDocument::fromJson(model.toJson()).array();
        QCOMPARE(arr.size(), 2);
        for (const QJsonValue &v : arr) {
            // The array holds strings, and each string is itself a JSON object, so it has to be
            // parsed a second time.
            QVERIFY(v.isString());
            // The fifteen fields set above plus the name make 16 keys. A new field changes this
            // number.
            QCOMPARE(QJsonDocument::fromJson(v.toString().toUtf8()).object().size(), 16);
        }

        BracketTemplate back;
        QAbstractItemModelTester tester2(&back, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Set beforehand to show that loading clears it: a list just read has no unsaved changes.
        back.changed = true;
        QVERIFY(TnBaseJSON::unpack(back, TnBaseJSON::pack(model)));
        QVERIFY(!back.changed);
        QCOMPARE(back.rowCount(), 2);
        QCOMPARE(back.data(back.index(1, 0), 258).toString(), QStringLiteral("Swing"));
        QVERIFY(back.get(QStringLiteral("Scalp")) == p);
        QVERIFY(back.get(QStringLiteral("Swing")) == OrderParam());

        OrderParamSave save;
        save.name = QStringLiteral("working");
        save.param = p;
        OrderParamSave save2;
        // The single saved parameter set must survive the same pack and unpack, name included.
        QVERIFY(TnBaseJSON::unpack(save2, TnBaseJSON::pack(save)));
        QCOMPARE(save2.name, QStringLiteral("working"));
        QVERIFY(save2.param == p);
    }

    void bracketBadJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("skipped");
        const QStringList old{QStringLiteral("old")};
        // Text that does not parse as an array keeps the old list. An array that parses replaces
        // it entirely, even when nothing usable is in it.
        QTest::newRow("object not array") << QByteArray("{\"name\":\"a\"}") << false << old << 0;
        QTest::newRow("truncated") << QByteArray("[\"{\\\"name\\\":") << false << old << 0;
        QTest::newRow("short") << QByteArray("[") << false << old << 0;
        // The string x is not JSON and 5 is not a string. Both are skipped with a warning, and the
        // load still counts as successful.
        QTest::newRow("damaged elements skipped") << QByteArray("[\"x\",5]") << true << QStringList() << 2;
        QTest::newRow("good beside damaged")
                << QByteArray("[\"{\\\"name\\\":\\\"a\\\",\\\"stop_loss\\\":3}\",\"{\\\"stop_loss\\\":4}\"]")
                << true << QStringList{QStringLiteral("a")} << 1;
        QTest::newRow("empty array") << QByteArray("[]") << true << QStringList() << 0;
    }
    void bracketBadJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(QStringList, names);
        QFETCH(int, skipped);
        BracketTemplate model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        OrderParam kept;
        // Differs from the 3 in the JSON, so the checks at the end tell a kept template from a
        // loaded one.
        kept.stop_loss = 7;
        model.add(QStringLiteral("old"), kept);
        // Expected warnings must be registered before fromJson runs. The test also fails if a
        // registered warning does not come.
        if (!ok)
            QTest::ignoreMessage(QtWarningMsg,
                                 "Bracket templates do not parse; the current list is kept");
        // Each registration covers one message, so there is one for every damaged element.
        for (int i = 0; i < skipped; ++i)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^Bracket template \\d+ is damaged, skipped$")));
        QCOMPARE(model.fromJson(json), ok);
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown.append(model.data(model.index(row, 0), Qt::UserRole + 1).toString());
        QCOMPARE(shown, names);
        if (!ok)
            QCOMPARE(model.get(QStringLiteral("old")).stop_loss, 7);
        else if (!names.isEmpty())
            QCOMPARE(model.get(names.first()).stop_loss, 3);
    }

    void paramSaveJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("stopLoss");
        // A missing unit reads as 0. It neither keeps the earlier 2 nor takes the default of 1.
        QTest::newRow("no unit") << QByteArray("{\"name\":\"a\",\"stop_loss\":4}") << true << "a" << 0 << 4;
        // A number written as text is not converted, so the unit "2" also reads as 0.
        QTest::newRow("text value") << QByteArray("{\"name\":\"b\",\"unit\":\"2\",\"stop_loss\":4}") << true << "b" << 0 << 4;
        // Text that is not a JSON object changes nothing: name, unit and stop loss keep the values
        // set before the call.
        QTest::newRow("array") << QByteArray("[1,2]") << false << "keep" << 2 << 9;
        QTest::newRow("bad") << QByteArray("{nope") << false << "keep" << 2 << 9;
    }
    void paramSaveJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(QString, name);
        QFETCH(int, unit);
        QFETCH(int, stopLoss);
        OrderParamSave s;
        s.name = QStringLiteral("keep");
        s.param.unit = 2;
        s.param.stop_loss = 9;
        QSignalSpy spy(&s, &OrderParamSave::paramChanged);
        QCOMPARE(s.fromJson(json), ok);
        QCOMPARE(s.name, name);
        QCOMPARE(s.param.unit, unit);
        QCOMPARE(s.param.stop_loss, stopLoss);
        // Loading does not send paramChanged, not even when it succeeds, so code that listens to
        // that signal does not learn of a load.
        QCOMPARE(spy.size(), 0);
    }

    void bracketEditing()
    {
        BracketTemplate model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        // An unknown name gives a default parameter set with unit 1 and no stop loss, so the
        // result does not show whether the template exists.
        const OrderParam none = model.get(QStringLiteral("missing"));
        QCOMPARE(none.unit, 1);
        QCOMPARE(none.stop_loss, 0);

        OrderParam p;
        p.stop_loss = 5;
        model.add(QStringLiteral("a"), p);
        model.add(QStringLiteral("b"), p);
        // Cleared by hand, so the next check shows that overwriting a template also marks the list
        // as changed.
        model.changed = false;
        p.stop_loss = 7;
        // The name exists, so its values are replaced in place: no row is inserted and a stays in
        // row 0.
        model.add(QStringLiteral("a"), p);
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(model.rowCount(), 2);
        QVERIFY(model.changed);
        QCOMPARE(model.data(model.index(0, 0), 257).toString(), QStringLiteral("a"));
        QCOMPARE(model.get(QStringLiteral("a")).stop_loss, 7);
        // Names are case-sensitive: A is not found and gives the defaults.
        QCOMPARE(model.get(QStringLiteral("A")).stop_loss, 0);

        model.changed = false;
        // Removing an unknown name sends no signal and does not mark the list as changed.
        model.remove(QStringLiteral("zzz"));
        QCOMPARE(removed.size(), 0);
        QVERIFY(!model.changed);
        model.remove(QStringLiteral("a"));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 0);
        QVERIFY(model.changed);
        // With a gone, b has moved up to row 0. The name is available under both 257 and 258.
        QCOMPARE(model.data(model.index(0, 0), 258).toString(), QStringLiteral("b"));
        QVERIFY(!model.data(model.index(1, 0), 257).isValid());
    }

    void paramWriteAlwaysNotifies()
    {
        OrderParamSave s;
        QSignalSpy spy(&s, &OrderParamSave::paramChanged);
        // The property is written with the value it already has, and paramChanged must still be
        // sent. The write goes by property name through the meta-object system.
        s.setProperty("p_param", QVariant::fromValue(s.getParam()));
        QCOMPARE(spy.size(), 1);
        OrderParam p;
        p.take_profit = 3;
        s.setProperty("p_param", QVariant::fromValue(p));
        QCOMPARE(spy.size(), 2);
        QCOMPARE(s.property("p_param").value<OrderParam>().take_profit, 3);
    }

    void clearValuesKeepsUnitAndCancel()
    {
        OrderParam p;
        p.state = 1;
        p.unit = 3;
        p.cancel_out = 2;
        p.take_profit = 4;
        p.stop_loss_size2 = 2;
        p.tr_stop_target_state = 1;
        // Everything except unit and cancel_out returns to its default, including the two state
        // fields, which is why want starts as a default set.
        OrderParam::clearValues(p);
        OrderParam want;
        want.unit = 3;
        want.cancel_out = 2;
        QVERIFY(p == want);
    }
    // ---- connections, contract details, price choices, symbol trees ----

    void connectionRowsKeepSecretsInCpp()
    {
        ExchConnModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy count(&model, &ExchConnModel::rowCountChanged);
        ExchConnItem withSecrets;
        withSecrets.id = 11;
        withSecrets.login = QStringLiteral("trader1");
        withSecrets.pwd = QStringLiteral("gate-pw-1");
        withSecrets.key1 = QStringLiteral("api-key-1");
        withSecrets.code = QStringLiteral("CQG");
        withSecrets.ctype = QStringLiteral("LV");
        withSecrets.active = 1;
        withSecrets.state = 1;
        // This connection has neither password nor key, so the roles for both must answer false.
        ExchConnItem bare;
        bare.id = 12;
        bare.code = QStringLiteral("IB");
        model.addRow(withSecrets);
        model.addRow(bare);
        QCOMPARE(count.count(), 2);

        const auto roles = model.roleNames();
        // The order matters: the loop below expects the names at consecutive numbers from
        // Qt::UserRole + 1.
        const QList<QByteArray> names{"id_role", "login_role", "pwd_role", "code_role",
                                      "type_role", "active_role", "state_role", "key1_role"};
        QCOMPARE(roles.size(), names.size());
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(roles.value(Qt::UserRole + 1 + i), names.at(i));

        const QModelIndex first = model.index(0, 0);
        QCOMPARE(model.data(first, ExchConnModel::IdRole).toInt(), 11);
        QCOMPARE(model.data(first, ExchConnModel::LoginRole).toString(), QStringLiteral("trader1"));
        QCOMPARE(model.data(first, ExchConnModel::TypeRole).toString(), QStringLiteral("LV"));
        // No role hands out the password or the key, only whether one is set.
        for (int role : roles.keys()) {
            const QString text = model.data(first, role).toString();
            QVERIFY(!text.contains(QLatin1String("gate-pw-1")));
            QVERIFY(!text.contains(QLatin1String("api-key-1")));
        }
        QCOMPARE(model.data(first, ExchConnModel::PwdRole), QVariant(true));
        QCOMPARE(model.data(first, ExchConnModel::Key1Role), QVariant(true));
        QCOMPARE(model.data(model.index(1, 0), ExchConnModel::PwdRole), QVariant(false));
        QCOMPARE(model.data(model.index(1, 0), ExchConnModel::Key1Role), QVariant(false));
        QVERIFY(!model.data(first, Qt::UserRole + 20).isValid());

        QVERIFY(model.isPwdEqual(11, QStringLiteral("gate-pw-1")));
        QVERIFY(!model.isPwdEqual(11, QStringLiteral("gate-pw-2")));
        // An unknown id never matches. Even an empty password gives false, so a missing connection
        // cannot be mistaken for one without a password.
        QVERIFY(!model.isPwdEqual(99, QString()));
        // The new password replaces the old one for this id, and isPwdEqual sees it at once.
        model.setPwd(11, QStringLiteral("gate-pw-2"));
        QVERIFY(model.isPwdEqual(11, QStringLiteral("gate-pw-2")));

        model.clear();
        // Two additions and the clear make three signals; setting the password sends none, as the
        // row count stays the same.
        QCOMPARE(count.count(), 3);
        QCOMPARE(model.rowCount(), 0);
    }

    void contractSpecAndPriceRows()
    {
        ContrSpecModel spec;
        QAbstractItemModelTester t1(&spec, QAbstractItemModelTester::FailureReportingMode::QtTest);
        spec.setRows({{QStringLiteral("Tick size"), QStringLiteral("0.25")},
                      {QStringLiteral("Currency"), QStringLiteral("USD")}});
        QCOMPARE(spec.roleNames(), (QHash<int, QByteArray>{{Qt::UserRole + 1, "name_role"},
                                                            {Qt::UserRole + 2, "value_role"}}));
        QCOMPARE(viewText(spec, 1, Qt::UserRole + 1), QStringLiteral("Currency"));
        QCOMPARE(viewText(spec, 0, Qt::UserRole + 2), QStringLiteral("0.25"));
        // Two rows are set, so row 2 has no valid index and gives no value.
        QVERIFY(!spec.data(spec.index(2, 0), Qt::UserRole + 1).isValid());

        TnPriceListModel prices;
        QAbstractItemModelTester t2(&prices, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<PriceListItem> rows;
        for (int i = 0; i < 7; ++i)
            rows.append({QStringLiteral("4500.%1").arg(i * 25), 4500 + i * 0.25});
        prices.setRows(rows);
        // This role answers with the row number itself.
        QCOMPARE(prices.data(prices.index(5, 0), Qt::UserRole + 2).toInt(), 5);
        QCOMPARE(viewText(prices, 5, Qt::UserRole + 1), QStringLiteral("4500.125"));
        QCOMPARE(prices.data(prices.index(5, 0), Qt::UserRole + 3).toDouble(), 4501.25);
        // Two roles have names, although data() answers three.
        QCOMPARE(prices.roleNames().size(), 2);
        QVERIFY(!prices.data(prices.index(5, 0), Qt::UserRole + 4).isValid());
        prices.clear();
        QCOMPARE(prices.rowCount(), 0);
    }

    void symbolTree()
    {
        SymbolTreeModel tree;
        QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::QtTest);
        tree.addSymbol(QStringLiteral("ESZ6"), QStringLiteral("CME"), 101, true, QStringLiteral("Indices"));
        tree.addSymbol(QStringLiteral("NQZ6"), QStringLiteral("CME"), 102, false, QStringLiteral("Indices"));
        // Without a subgroup the instrument goes directly under its exchange, next to the subgroup
        // Indices.
        tree.addSymbol(QStringLiteral("6EZ6"), QStringLiteral("CME"), 103, true);
        // Group names are case-sensitive, so cme becomes a second group beside CME.
        tree.addSymbol(QStringLiteral("X"), QStringLiteral("cme"), 104, true);
        // Creates the missing group NYMEX along with its subgroup, though no instrument is in it
        // yet.
        tree.addSubGroup(QStringLiteral("NYMEX"), QStringLiteral("Energy"));

        // The three groups stand in the order they were first used; they are not sorted.
        QCOMPARE(tree.rowCount(), 3);
        QStandardItem *cme = tree.item(0);
        QCOMPARE(cme->text(), QStringLiteral("CME"));
        QCOMPARE(tree.item(1)->text(), QStringLiteral("cme"));
        QCOMPARE(tree.item(2)->child(0)->text(), QStringLiteral("Energy"));
        QCOMPARE(cme->rowCount(), 2);
        QStandardItem *sub = cme->child(0);
        QCOMPARE(sub->text(), QStringLiteral("Indices"));
        QCOMPARE(sub->rowCount(), 2);
        // A subgroup has the allow role set to false and a count of 0, whereas an instrument has
        // no count at all, so the count role tells the two apart.
        QCOMPARE(sub->data(SymbolTreeModel::AllowRole), QVariant(false));
        QCOMPARE(sub->data(SymbolTreeModel::CountRole), QVariant(0));
        QCOMPARE(sub->child(1)->data(SymbolTreeModel::IdRole).toInt(), 102);
        QCOMPARE(sub->child(1)->data(SymbolTreeModel::AllowRole), QVariant(false));
        QVERIFY(!sub->child(1)->data(SymbolTreeModel::CountRole).isValid());
        QCOMPARE(cme->child(1)->text(), QStringLiteral("6EZ6"));
        QCOMPARE(cme->child(1)->data(SymbolTreeModel::AllowRole), QVariant(true));
        QCOMPARE(tree.roleNames().value(Qt::DisplayRole), QByteArray("display"));
        QCOMPARE(tree.roleNames().size(), 4);
    }

    // An instrument keeps its own roles as the base would: read, edited, announced once per
    // real change, listed by itemData and copied by clone; other roles go to the base.
    void symbolTreeLeafRoles_data()
    {
        QTest::addColumn<bool>("joined");
        QTest::newRow("text given whole") << false;
        QTest::newRow("text joined from symbol and name") << true;
    }

    void symbolTreeLeafRoles()
    {
        QFETCH(bool, joined);
        SymbolTreeModel tree;
        QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStandardItem *group = tree.addGroup(QStringLiteral("CME"));
        // Both constructors must lead to the same text; the joined form puts a colon and a space
        // between symbol and name.
        auto *leaf = joined ? new SymbolTreeItem(QStringLiteral("ES"), QStringLiteral("E-mini"), 7, true)
                            : new SymbolTreeItem(QStringLiteral("ES: E-mini"), 7, true);
        // appendRow hands the item to the tree, which deletes it, so the test must not.
        group->appendRow(leaf);
        // From here on this name hides the helper that builds times.
        const QModelIndex at = tree.indexFromItem(leaf);
        QCOMPARE(at.data().toString(), QStringLiteral("ES: E-mini"));
        QCOMPARE(at.data(Qt::EditRole).toString(), QStringLiteral("ES: E-mini"));
        QCOMPARE(leaf->text(), QStringLiteral("ES: E-mini"));
        QCOMPARE(at.data(SymbolTreeModel::IdRole), QVariant(7));
        QCOMPARE(at.data(SymbolTreeModel::AllowRole), QVariant(true));
        QVERIFY(!at.data(SymbolTreeModel::CountRole).isValid());
        // itemData lists the values that are set: no count, and no separate entry for the edit
        // role, which reads the same text as the display role.
        QCOMPARE(tree.itemData(at),
                 (QMap<int, QVariant>{{Qt::DisplayRole, QStringLiteral("ES: E-mini")},
                                      {SymbolTreeModel::IdRole, 7},
                                      {SymbolTreeModel::AllowRole, true}}));

        QSignalSpy changed(&tree, &QAbstractItemModel::dataChanged);
        // Writing an equal value is accepted and returns true, but nothing is announced.
        QVERIFY(tree.setData(at, QStringLiteral("ES: E-mini"), Qt::EditRole));
        leaf->setData(7, SymbolTreeModel::IdRole);
        QCOMPARE(changed.size(), 0);
        leaf->setData(QStringLiteral("ESH7: E-mini"), Qt::DisplayRole);
        leaf->setData(false, SymbolTreeModel::AllowRole);
        leaf->setData(QStringLiteral("front month"), Qt::ToolTipRole);
        // Text, allow and tooltip each changed once, which makes three signals; the two equal
        // writes above add none.
        QCOMPARE(changed.size(), 3);
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), at);
        QCOMPARE(at.data().toString(), QStringLiteral("ESH7: E-mini"));
        QCOMPARE(at.data(SymbolTreeModel::AllowRole), QVariant(false));
        QCOMPARE(at.data(Qt::ToolTipRole).toString(), QStringLiteral("front month"));
        // An invalid value removes the role, so it also disappears from itemData.
        leaf->setData(QVariant(), SymbolTreeModel::IdRole);
        QVERIFY(!at.data(SymbolTreeModel::IdRole).isValid());
        // The keys come from a QMap and are therefore in ascending order of role number.
        QCOMPARE(tree.itemData(at).keys(),
                 (QList<int>{Qt::DisplayRole, Qt::ToolTipRole, SymbolTreeModel::AllowRole}));

        // The clone belongs to the caller and is in no model, so the smart pointer has to delete
        // it.
        std::unique_ptr<QStandardItem> copy(leaf->clone());
        QCOMPARE(copy->type(), SymbolTreeItem::Type);
        QCOMPARE(copy->text(), QStringLiteral("ESH7: E-mini"));
        QCOMPARE(copy->data(SymbolTreeModel::AllowRole), QVariant(false));
        // The tooltip is kept by the base item, so clone has to copy the base data as well as the
        // instrument's own roles.
        QCOMPARE(copy->data(Qt::ToolTipRole).toString(), QStringLiteral("front month"));
    }
};

// Creates a QCoreApplication without a GUI, which is enough because the tests read the models
// directly and show no view.
QTEST_GUILESS_MAIN(TstTradingModels)
#include "tst_tradingmodels.moc"
