// The main Market Watch's table as a user sees it under live trades: the real hub logged on
// to the loopback peer, the window's view offscreen with fewer rows in sight than the list
// holds. Between two ticks many trades reach the rows; after the tick every cell on screen
// shows its row's last values in their colours, in the list's order, for the rows in view
// at the tick and for those scrolled into view afterwards.
#include "hub/tndata.h"
#include "market/symbolinfoitem.h"
#include "module/marketwatch/marketwatch.h"
#include "streampeer.h"
#include "testtrading.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimeZone>

#include <cmath>
#include <functional>
#include <memory>

namespace {

QStringList symbolColumn(const MWSymbolList &list)
{
    QStringList out;
    for (int r = 0; r < list.rowCount(); ++r)
        out << list.data(list.index(r, 0), MWSymbolList::DisplayRole).toString();
    return out;
}

QQuickItem *tableOf(QQuickItem *root, const QObject *model)
{
    if (!root)
        return nullptr;
    if (root->inherits("QQuickTableView") && root->property("model").value<QObject *>() == model)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = tableOf(child, model))
            return found;
    }
    return nullptr;
}

// One cell on screen: its row, column, text and text colour.
struct ShownCell
{
    int row = -1;
    int column = -1;
    QString text;
    QColor color;
};

} // namespace

class tst_MWLiveView : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cellsShowTheLastTrade_data();
    void cellsShowTheLastTrade();

private:
    MarketWatch *mainWatch() const { return qobject_cast<MarketWatch *>(hub->mainMarketWatch); }
    // The cells of the rows the table shows now.
    QList<ShownCell> shownCells(QQuickItem *table) const;
    // Scrolls the table to a content position and lays it out.
    void scrollTo(QQuickItem *table, qreal y);
    // Every shown cell against the list's text, and the price's colour against its side.
    void checkShown(MarketWatch *mw, QQuickItem *table);

    std::unique_ptr<QAbstractItemModelTester> tester;
};

void tst_MWLiveView::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_mwliveview"));
}

void tst_MWLiveView::init()
{
    resetStore();
    QVERIFY(startBackend());
    QVERIFY(startStream());
    QVERIFY(startHub(true));
    QVERIFY(logOn());
    QTRY_VERIFY_WITH_TIMEOUT(mainWatch() && mainWatch()->qmlWin, 10000);
    tester = std::make_unique<QAbstractItemModelTester>(
            &mainWatch()->list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTRY_VERIFY_WITH_TIMEOUT(mainWatch()->detailsReqId == 0 && mainWatch()->list.count() > 0
                                     && mainWatch()->quoteReqs.isEmpty(),
                             10000);
    // The test gives the trades and the ticks itself.
    stream->stopFeed();
    hub->updateTimer.stop();
}

void tst_MWLiveView::cleanup()
{
    tester.reset();
    stopAll();
}

QList<ShownCell> tst_MWLiveView::shownCells(QQuickItem *table) const
{
    QList<ShownCell> out;
    const int top = table->property("topRow").toInt();
    const int bottom = table->property("bottomRow").toInt();
    QList<QQuickItem *> texts;
    std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("txtData"))
            texts.append(item);
        for (QQuickItem *child : item->childItems())
            collect(child);
    };
    collect(table);
    for (QQuickItem *text : std::as_const(texts)) {
        QQuickItem *cell = text->parentItem();
        if (!cell || !cell->isVisible())
            continue;
        ShownCell c;
        c.row = cell->property("row").toInt();
        c.column = cell->property("column").toInt();
        if (c.row < top || c.row > bottom)
            continue;
        c.text = text->property("text").toString();
        c.color = text->property("color").value<QColor>();
        out.append(c);
    }
    return out;
}

void tst_MWLiveView::scrollTo(QQuickItem *table, qreal y)
{
    table->setProperty("contentY", y);
    QMetaObject::invokeMethod(table, "forceLayout");
    QTest::qWait(0);
}

void tst_MWLiveView::checkShown(MarketWatch *mw, QQuickItem *table)
{
    const QList<ShownCell> cells = shownCells(table);
    const int top = table->property("topRow").toInt();
    const int bottom = table->property("bottomRow").toInt();
    QVERIFY(bottom > top);
    QCOMPARE(cells.size(), (bottom - top + 1) * MWSymbolList::kColumns);
    const QColor up(mw->prop.getColorStr(QStringLiteral("PriceUpColor")));
    const QColor down(mw->prop.getColorStr(QStringLiteral("PriceDownColor")));
    const QColor flat(mw->prop.getColorStr(QStringLiteral("PriceFlatColor")));
    for (const ShownCell &c : cells) {
        const QString want = mw->list.data(mw->list.index(c.row, c.column),
                                           MWSymbolList::DisplayRole).toString();
        QVERIFY2(c.text == want, qPrintable(QStringLiteral("row %1 column %2: %3, not %4")
                                                    .arg(c.row).arg(c.column).arg(c.text, want)
                                                    + QStringLiteral(" rows %1-%2").arg(top).arg(bottom)));
        const MWSymbolRow &row = mw->list.rows.at(c.row);
        if (c.column == 1 && !row.isSeparator() && !c.text.isEmpty()) {
            const QColor side = row.priceSide > 0 ? up : row.priceSide < 0 ? down : flat;
            QVERIFY2(c.color == side, qPrintable(QStringLiteral("row %1 price colour").arg(c.row)));
        }
    }
}

void tst_MWLiveView::cellsShowTheLastTrade_data()
{
    // Ticks in steps of the row's tick size for every live row, the last one per row wins.
    QTest::addColumn<QList<int>>("steps");
    QTest::newRow("up, up, down: the last one lower") << QList<int>{2, 3, -1};
    QTest::newRow("down, down, up: the last one higher") << QList<int>{-2, -3, 4};
}

void tst_MWLiveView::cellsShowTheLastTrade()
{
    QFETCH(QList<int>, steps);
    MarketWatch *mw = mainWatch();
    // A few rows in sight of the list's 26.
    mw->qmlWin->resize(900, 360);
    QQuickItem *table = tableOf(mw->qmlWin->contentItem(), &mw->list);
    QVERIFY(table);
    const auto rowsInSight = [table] {
        return table->property("bottomRow").toInt() - table->property("topRow").toInt() + 1;
    };
    QTRY_VERIFY(rowsInSight() > 1 && rowsInSight() < mw->list.count() / 2);
    // The view told the list its rows, with a margin.
    QCOMPARE(mw->list.firstRowInView(), 0);
    QVERIFY(mw->list.lastRowInView() >= table->property("bottomRow").toInt());
    QVERIFY(mw->list.lastRowInView() < mw->list.count() - 1);

    // Every instrument with a live feed connection.
    for (const MWSymbolRow &row : std::as_const(mw->list.rows)) {
        if (row.info)
            row.info->connFeed = true;
    }
    mw->slot_ExchConnChanged();
    QTRY_VERIFY_WITH_TIMEOUT(mw->quoteReqs.isEmpty(), 10000);

    const QStringList order = symbolColumn(mw->list);
    QList<int> live;
    for (int i = 0; i < mw->list.count(); ++i) {
        const MWSymbolRow &row = mw->list.rows.at(i);
        if (!row.isSeparator() && row.info && !row.noLiveStream && row.sid != 0)
            live.append(i);
    }
    // Live rows in view and below it.
    QVERIFY(live.size() > 4);
    QVERIFY(live.first() <= table->property("bottomRow").toInt());
    QVERIFY(live.last() > mw->list.lastRowInView());

    const auto burst = [&](qint64 base) {
        QMap<int, double> last;
        for (int step : std::as_const(steps)) {
            for (int i : std::as_const(live)) {
                const MWSymbolRow &row = mw->list.rows.at(i);
                const double tick = row.info->md > 0 ? row.info->md : 0.01;
                const double from = last.contains(row.sid) ? last.value(row.sid)
                                    : std::isnan(row.price) || row.price <= 0 ? 100 * tick : row.price;
                TradeInfo t;
                t.id = row.sid;
                t.price = from + step * tick;
                t.volume = 1 + base % 5;
                t.time = row.time.isValid() ? row.time.addSecs(1)
                                            : QDateTime::currentDateTimeUtc();
                last[row.sid] = t.price;
                emit hub->sig_NewTradeData(t);
            }
        }
        return last;
    };

    // A burst, one tick: the rows in view and those below it alike.
    QMap<int, double> last = burst(1);
    emit hub->sig_UpdateData();
    for (int i : std::as_const(live)) {
        const MWSymbolRow &row = mw->list.rows.at(i);
        QCOMPARE(row.price, last.value(row.sid));
        QCOMPARE(row.priceSide, steps.last() > 0 ? 1 : -1);
        QVERIFY(!row.hasMarks());
    }
    checkShown(mw, table);
    if (QTest::currentTestFailed())
        return;

    // The rows below the view, scrolled in after the tick.
    const qreal bottomY = table->property("contentHeight").toReal() - table->height();
    scrollTo(table, bottomY);
    QTRY_COMPARE(table->property("bottomRow").toInt(), mw->list.count() - 1);
    QTRY_VERIFY(mw->list.firstRowInView() > 0);
    checkShown(mw, table);
    if (QTest::currentTestFailed())
        return;

    // Another burst while the view is at the end; the rows above it scrolled back in.
    last = burst(2);
    emit hub->sig_UpdateData();
    scrollTo(table, 0);
    QTRY_COMPARE(table->property("topRow").toInt(), 0);
    QTRY_COMPARE(mw->list.firstRowInView(), 0);
    checkShown(mw, table);
    QCOMPARE(symbolColumn(mw->list), order);
}

QTEST_MAIN(tst_MWLiveView)
#include "tst_mwliveview.moc"
