#include <QSignalSpy>
#include <QTest>
#include <QStandardPaths>
#include <QVector3D>

#include "chartpaintrig.h"
#include "chart/overlays/linelist.h"
#include "chart/plot/priceaxis.h"
#include "chart/paint/textcontrast.h"
#include "stream/symbolstream.h"
#include "stream/tradestream.h"

using rig::Op;
using rig::PaintRig;
using rig::RecordingDevice;

namespace {
constexpr double kT = PaintRig::kTick;

QDateTime barTime(int i)
{
    return QDateTime(QDate(2024, 3, 4), QTime(9, 30), Qt::UTC).addSecs(60 * i);
}

// A chart of `bars` one-minute bars between 100 and 104, trading, with the chart trading
// settings at their defaults; prices 95 to 116.875 fill the plot. No chart body is drawn, so
// every text, line and polygon recorded is a trading mark.
struct TradingRig : PaintRig
{
    explicit TradingRig(TnData *hub, int bars = 10) : PaintRig(hub)
    {
        trading.createChartTradingSettings();
        plot->tradingSettings = &trading;
        plot->orders = &orders;
        doc.trading = 1;
        doc.chartKind = -1;
        for (int i = 0; i < bars; ++i) {
            QList<rig::CellSpec> cells;
            for (int k = 0; k <= 16; ++k)
                cells.append({100 + k * kT, 10 + k, 0});
            addBar(cells);
        }
        setView(0, 95);
    }

    ChartOrder &addOrder(qint64 id, int type, int side, int size, double price,
                         const QString &comment = QString(), double trigger = NAN,
                         QDateTime time = QDateTime())
    {
        ChartOrder o;
        o.order.id = id;
        o.order.type = type;
        o.order.side = side;
        o.order.size = size;
        o.order.price = price;
        o.order.alertPrice = trigger;
        o.order.comment = comment;
        o.order.date = time.isValid() ? time : barTime(2).addSecs(5);
        orders.append(o);
        return orders.last();
    }

    DealItem &addDeal(qint64 id, int side, int size, double price, const QDateTime &time)
    {
        DealItem d;
        d.id = id;
        d.side = side;
        d.size = size;
        d.price = price;
        d.date = time;
        const int at = doc.deals.insertDeal(d);
        return doc.deals.dealAt(at);
    }

    QColor color(const char *key) const { return trading.getColor(QLatin1String(key)); }
    QList<Op> ops()
    {
        RecordingDevice dev(item.viewport().size());
        record(dev);
        return dev.ops();
    }

    TnBaseProp trading;
    QList<ChartOrder> orders;
    ChartOrder edit;
};

// Horizontal lines at y.
QList<Op> linesAt(const QList<Op> &ops, int y)
{
    QList<Op> out;
    for (const Op &op : ops)
        if (op.kind == Op::Line && op.line.y1() == y && op.line.y2() == y)
            out << op;
    return out;
}

QList<Op> linesIn(const QList<Op> &ops, const QColor &c)
{
    QList<Op> out;
    for (const Op &op : ops)
        if (op.kind == Op::Line && op.pen == c)
            out << op;
    return out;
}

QStringList textsOf(const QList<Op> &ops)
{
    QStringList out;
    for (const Op &op : ops)
        if (op.kind == Op::Text)
            out << op.text;
    return out;
}

const Op *textOp(const QList<Op> &ops, const QString &text)
{
    for (const Op &op : ops)
        if (op.kind == Op::Text && op.text == text)
            return &op;
    return nullptr;
}

// Everything drawn, as comparable lines.
QStringList summary(const QList<Op> &ops)
{
    QStringList out;
    for (const Op &op : ops) {
        QString s = QString::number(op.kind) + QLatin1Char(' ') + QString::number(int(op.penStyle)) + QLatin1Char(' ') + op.pen.name(QColor::HexArgb)
                + QLatin1Char(' ') + op.brush.name(QColor::HexArgb) + QLatin1Char(' ') + op.text;
        if (op.kind == Op::Line)
            s += QStringLiteral(" %1,%2-%3,%4").arg(op.line.x1()).arg(op.line.y1()).arg(op.line.x2()).arg(op.line.y2());
        else
            s += QStringLiteral(" %1,%2 %3x%4").arg(op.rect.x()).arg(op.rect.y()).arg(op.rect.width()).arg(op.rect.height());
        out << s;
    }
    return out;
}

using OrderRows = QList<QList<double>>; // {id, type, side, size, price, trigger}
} // namespace

class TstChartTrading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void orderLabels_data();
    void orderLabels();
    void labelsSitOnTheLine();
    void orderColours_data();
    void orderColours();
    void lineStart();
    void editLabels();
    void bracketLevels_data();
    void bracketLevels();
    void bracketBase();
    void tradePlacement_data();
    void tradePlacement();
    void tradeMovesOntoNewBar();
    void tradeTriangles_data();
    void tradeTriangles();
    void stampedTrianglesMatchDrawnOnes();
    void sizeImagesMatchTexts_data();
    void sizeImagesMatchTexts();
    void orderLabelImagesMatchTexts_data();
    void orderLabelImagesMatchTexts();
    void positionTextImagesMatchTexts_data();
    void positionTextImagesMatchTexts();
    void positionLine();
    void profitTexts_data();
    void profitTexts();
    void positionTextsOneLayout_data();
    void positionTextsOneLayout();
    void profitTextsKeepApart_data();
    void bracketLabelsKeepApart_data();
    void bracketLabelsKeepApart();
    void profitTextsKeepApart();
    void tradingOffDrawsNoMarks();
    void labelsHideTheBars_data();
    void labelsHideTheBars();
    void labelsOverStudyLines_data();
    void labelsOverStudyLines();
    void percentBesideTradeSizes_data();
    void percentBesideTradeSizes();
    void textsClearOfEdgeColumns_data();
    void textsClearOfEdgeColumns();
    void numbersReadableOnHeatmap_data();
    void numbersReadableOnHeatmap();
    void firstBarsUnderTheProfile_data();
    void firstBarsUnderTheProfile();
    void tradeSizesKeepApart_data();
    void tradeSizesKeepApart();
    void numbersClearOfPanels_data();
    void numbersClearOfPanels();
    void tradingFixture();

private:
    std::unique_ptr<TnData> hub;
};

void TstChartTrading::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    hub = std::make_unique<TnData>(nullptr, nullptr, false);
}

void TstChartTrading::orderLabels_data()
{
    QTest::addColumn<OrderRows>("given");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<bool>("future");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<QStringList>("want");
    QTest::addColumn<int>("lines");

    const OrderRows three{{1, 3, 1, 1, 100.0, NAN}, {2, 3, 1, 2, 100.1, NAN}, {3, 3, 1, 3, 99.95, NAN}};
    QTest::newRow("three within a tick, future")
            << three << "note" << true << false << QStringList{"6L / 3 Orders"} << 3;
    QTest::newRow("three within a tick, stock")
            << three << "" << false << false << QStringList{"6 / 3 Orders"} << 3;
    QTest::newRow("alone with comment")
            << OrderRows{{1, 3, 1, 2, 101.0, NAN}} << "note" << true << false
            << QStringList{"2L", "note"} << 1;
    QTest::newRow("two prices apart")
            << OrderRows{{1, 3, 1, 2, 101.0, NAN}, {2, 2, -1, 4, 103.0, NAN}} << "" << true
            << false << QStringList{"2L", "4L"} << 2;
    QTest::newRow("hidden comments keep the lines")
            << three << "note" << true << true << QStringList{} << 3;
    QTest::newRow("market and trade-out skipped")
            << OrderRows{{1, 1, 1, 2, 101.0, NAN}, {2, 7, 1, 2, 102.0, NAN}} << "" << true
            << false << QStringList{} << 0;
    QTest::newRow("outside the price range")
            << OrderRows{{1, 3, 1, 2, 130.0, NAN}, {2, 3, 1, 2, 90.0, NAN}} << "" << true
            << false << QStringList{} << 0;
    QTest::newRow("stop-limit: lines, no size label")
            << OrderRows{{1, 5, 1, 2, 101.0, 102.0}} << "" << true << false
            << QStringList{} << 2;
}

void TstChartTrading::orderLabels()
{
    QFETCH(OrderRows, given);
    QFETCH(QString, comment);
    QFETCH(bool, future);
    QFETCH(bool, hide);
    QFETCH(QStringList, want);
    QFETCH(int, lines);

    TradingRig r(hub.get());
    r.sym.idSecType = future ? 3 : 1;
    r.trading.setBool("HideOrderComment", hide);
    for (const QList<double> &s : given)
        r.addOrder(qint64(s[0]), int(s[1]), int(s[2]), int(s[3]), s[4], comment, s[5]);
    const QList<Op> ops = r.ops();
    QCOMPARE(textsOf(ops), want);
    int drawn = 0;
    for (const Op &op : ops)
        if (op.kind == Op::Line && (op.pen == r.color("OrderBuy") || op.pen == r.color("OrderSell")))
            ++drawn;
    QCOMPARE(drawn, lines);
    for (const Op &op : ops)
        if (op.kind == Op::Text) {
            QCOMPARE(op.pen, r.color("OrderComment"));
            QCOMPARE(op.fontPixelSize, 12);
        }
    // The size texts are kept in the window's list.
    if (lines > 0)
        QCOMPARE(r.orders.first().order.sizeText, QString::number(int(given[0][3])));
}

void TstChartTrading::labelsSitOnTheLine()
{
    TradingRig r(hub.get());
    r.addOrder(1, 3, -1, 2, 101.0, "T/P=1");
    const QList<Op> ops = r.ops();
    const int y = r.yOf(101.0);
    const Op *size = textOp(ops, "2L");
    const Op *comment = textOp(ops, "T/P=1");
    QVERIFY(size && comment);
    // The size just above the line, the comment just below, both ending near the right edge.
    QVERIFY(size->at.y() < y && size->at.y() > y - 14);
    QVERIFY(comment->at.y() > y && comment->at.y() < y + 16);
    const int right = r.plotRect().right() - 2;
    QVERIFY(qAbs(size->at.x() + 14 - right) < 16);
    QVERIFY(comment->at.x() < size->at.x());
    QCOMPARE(linesAt(ops, y).size(), 1);
    QCOMPARE(linesAt(ops, y).first().pen, r.color("TpOrderSell"));
}

void TstChartTrading::orderColours_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<int>("edit"); // 0 none, 1 price moved, 2 trigger moved
    QTest::addColumn<QString>("priceColour");
    QTest::addColumn<QString>("triggerColour");

    QTest::newRow("buy") << 3 << 1 << "" << 0 << "OrderBuy" << "";
    QTest::newRow("sell") << 3 << -1 << "" << 0 << "OrderSell" << "";
    QTest::newRow("take profit buy") << 3 << 1 << "T/P=8" << 0 << "TpOrderBuy" << "";
    QTest::newRow("take profit sell") << 3 << -1 << "x T/P=8" << 0 << "TpOrderSell" << "";
    QTest::newRow("both legs: stop loss wins") << 3 << 1 << "T/P=8 S/L=4" << 0 << "SlOrderBuy" << "";
    QTest::newRow("trailing stop sell") << 2 << -1 << "T/S=4" << 0 << "SlOrderSell" << "";
    QTest::newRow("case matters") << 3 << 1 << "t/p=8" << 0 << "OrderBuy" << "";
    QTest::newRow("price moved") << 3 << 1 << "T/P=8" << 1 << "MovingOrderBuy" << "";
    QTest::newRow("price moved sell") << 3 << -1 << "" << 1 << "MovingOrderSell" << "";
    QTest::newRow("stop-limit") << 5 << 1 << "" << 0 << "OrderBuy" << "OrderBuy";
    QTest::newRow("stop-limit price moved") << 5 << 1 << "" << 1 << "MovingOrderBuy" << "OrderBuy";
    QTest::newRow("stop-limit trigger moved") << 6 << 1 << "" << 2 << "OrderBuy" << "MovingOrderBuy";
}

void TstChartTrading::orderColours()
{
    QFETCH(int, type);
    QFETCH(int, side);
    QFETCH(QString, comment);
    QFETCH(int, edit);
    QFETCH(QString, priceColour);
    QFETCH(QString, triggerColour);

    TradingRig r(hub.get());
    r.addOrder(5, type, side, 1, 101.0, comment, type >= 5 ? 103.0 : NAN);
    double price = 101.0;
    double trigger = 103.0;
    if (edit) {
        r.edit = r.orders.first();
        if (edit == 1)
            r.edit.order.price = price = 102.0;
        else
            r.edit.order.alertPrice = trigger = 104.0;
        r.plot->orderInEdit = &r.edit;
        r.plot->movingTrigger = edit == 2;
    }
    const QList<Op> ops = r.ops();
    const QList<Op> atPrice = linesAt(ops, r.yOf(price));
    QCOMPARE(atPrice.size(), 1);
    QCOMPARE(atPrice.first().pen, r.trading.getColor(priceColour));
    QCOMPARE(atPrice.first().penStyle, Qt::SolidLine);
    QCOMPARE(atPrice.first().line.x2(), double(r.plotRect().right()));
    if (!triggerColour.isEmpty()) {
        const QList<Op> atTrigger = linesAt(ops, r.yOf(trigger));
        QCOMPARE(atTrigger.size(), 1);
        QCOMPARE(atTrigger.first().pen, r.trading.getColor(triggerColour));
    }
    // A moved order starts at the left edge, its stored one is not drawn.
    if (edit) {
        QCOMPARE(atPrice.first().line.x1(), double(r.plotRect().left()));
        if (edit == 1)
            QVERIFY(linesAt(ops, r.yOf(101.0)).isEmpty());
    }
}

void TstChartTrading::lineStart()
{
    TradingRig r(hub.get());
    r.addOrder(1, 3, 1, 1, 101.0, {}, NAN, barTime(0).addSecs(-3600));
    r.addOrder(2, 3, 1, 1, 102.0, {}, NAN, barTime(9).addSecs(30));
    r.addOrder(3, 3, 1, 1, 103.0, {}, NAN, barTime(4).addSecs(59));
    // Looked up while the chart had more bars: the stale bar is looked up again.
    r.addOrder(4, 3, 1, 1, 104.0, {}, NAN, barTime(6)).barIndex = 40;
    r.keyAxis->setRange(QCPRange(-2, 9.5));
    const QList<Op> ops = r.ops();
    const int left = r.plotRect().left();
    const int limit = r.plotRect().right() - 100;
    QCOMPARE(linesAt(ops, r.yOf(101.0)).first().line.x1(), double(left));
    QVERIFY(r.xOf(9) > limit);
    QCOMPARE(linesAt(ops, r.yOf(102.0)).first().line.x1(), double(limit));
    QCOMPARE(linesAt(ops, r.yOf(103.0)).first().line.x1(), double(r.xOf(4)));
    QCOMPARE(linesAt(ops, r.yOf(104.0)).first().line.x1(), double(r.xOf(6)));
    QCOMPARE(r.orders.at(0).barIndex, -1);
    QCOMPARE(r.orders.at(1).barIndex, 9);
    QCOMPARE(r.orders.at(2).barIndex, 4);
    QCOMPARE(r.orders.at(3).barIndex, 6);

    // At zoom 2 the limit is 200 pixels before the right edge.
    r.plot->setScaleFactor(2, 1);
    r.keyAxis->setRange(QCPRange(-80, 10));
    const QList<Op> zoomed = r.ops();
    QCOMPARE(linesAt(zoomed, r.yOf(102.0)).first().line.x1(),
             double(r.plotRect().right() - 200));
}

void TstChartTrading::editLabels()
{
    TradingRig r(hub.get());
    ChartOrder &stop = r.addOrder(8, 5, 1, 2, 101.0, {}, 102.0);
    stop.order.priceText = "101.00";
    r.addOrder(9, 6, -1, 3, 110.0, {}, 109.0);
    // A new stop-limit being placed by its price.
    r.edit.order.id = -1;
    r.edit.order.type = 5;
    r.edit.order.side = 1;
    r.edit.order.size = 4;
    r.edit.order.price = 105.0;
    r.edit.order.alertPrice = 106.0;
    r.plot->orderInEdit = &r.edit;
    const QStringList t = textsOf(r.ops());
    QVERIFY2(t.contains("Trigger 101.00 - 2 L"), qPrintable(t.join('|')));
    QVERIFY(t.contains("Order Price - 4 L"));
    // Without a price text the trigger is labelled only while it moves.
    QVERIFY(!t.contains("Trigger Price - 3 L"));
    QCOMPARE(r.orders.size(), 2);

    r.edit = r.orders.at(1);
    r.edit.order.alertPrice = 108.0;
    r.plot->movingTrigger = true;
    const QList<Op> moving = r.ops();
    QVERIFY(textsOf(moving).contains("Trigger Price - 3 L"));
    QCOMPARE(linesAt(moving, r.yOf(108.0)).first().pen, r.color("MovingOrderSell"));
    QCOMPARE(linesAt(moving, r.yOf(110.0)).first().pen, r.color("OrderSell"));
}

void TstChartTrading::bracketLevels_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QList<int>>("values"); // tp, tp2, tpSize2, tp3, tpSize3, sl, sl2, slSize2
    QTest::addColumn<QStringList>("tp");
    QTest::addColumn<QStringList>("sl");

    QTest::newRow("buy, 8 ticks") << 1 << 1 << QList<int>{8, 0, 0, 0, 0, 8, 0, 0}
                                  << QStringList{"102"} << QStringList{"98"};
    QTest::newRow("sell, 8 ticks") << -1 << 1 << QList<int>{8, 0, 0, 0, 0, 8, 0, 0}
                                   << QStringList{"98"} << QStringList{"102"};
    QTest::newRow("buy, 1.5 per cent") << 1 << 2 << QList<int>{150, 0, 0, 0, 0, 150, 0, 0}
                                       << QStringList{"101.5"} << QStringList{"98.5"};
    QTest::newRow("cash by the coefficient") << 1 << 3 << QList<int>{3, 0, 0, 0, 0, 0, 0, 0}
                                             << QStringList{"103"} << QStringList{};
    QTest::newRow("second target needs its size")
            << 1 << 1 << QList<int>{4, 8, 0, 12, 1, 4, 8, 0} << QStringList{"101", "103"}
            << QStringList{"99"};
    QTest::newRow("all levels") << 1 << 1 << QList<int>{4, 8, 1, 12, 1, 4, 8, 1}
                                << QStringList{"101", "102", "103"}
                                << QStringList{"99", "98"};
    QTest::newRow("no first target, no targets")
            << 1 << 1 << QList<int>{0, 8, 1, 12, 1, 4, 0, 0} << QStringList{} << QStringList{"99"};
    QTest::newRow("unknown unit") << 1 << 4 << QList<int>{8, 0, 0, 0, 0, 8, 0, 0}
                                  << QStringList{} << QStringList{};
}

void TstChartTrading::bracketLevels()
{
    QFETCH(int, side);
    QFETCH(int, unit);
    QFETCH(QList<int>, values);
    QFETCH(QStringList, tp);
    QFETCH(QStringList, sl);

    TradingRig r(hub.get());
    r.doc.lastPrice = 100;
    r.doc.bracketFromLastPrice = 1;
    r.doc.bracketSide = side;
    OrderParam &b = r.doc.bracket;
    b.state = 1;
    b.unit = unit;
    b.take_profit = values[0];
    b.take_profit2 = values[1];
    b.take_profit_size2 = values[2];
    b.take_profit3 = values[3];
    b.take_profit_size3 = values[4];
    b.stop_loss = values[5];
    b.stop_loss2 = values[6];
    b.stop_loss_size2 = values[7];
    r.doc.lastPriceLabel = r.doc.lastPriceLine = 0;
    const QList<Op> ops = r.ops();

    const QColor tpColour = r.color(side == 1 ? "TpOrderBuy" : "TpOrderSell");
    const QColor slColour = r.color(side == 1 ? "SlOrderBuy" : "SlOrderSell");
    QStringList gotTp;
    QStringList gotSl;
    for (const Op &op : ops) {
        if (op.kind != Op::Text)
            continue;
        // Each price text sits on a dashed line across the plot at its price.
        const QList<Op> at = linesAt(ops, r.yOf(op.text.toDouble()));
        QCOMPARE(at.size(), 1);
        QCOMPARE(at.first().penStyle, Qt::DashLine);
        QCOMPARE(at.first().pen, op.pen);
        QCOMPARE(at.first().line.x1(), double(r.plotRect().left()));
        QCOMPARE(at.first().line.x2(), double(r.plotRect().right()));
        (op.pen == tpColour && (op.text.toDouble() - 100) * side > 0 ? gotTp : gotSl) << op.text;
    }
    QCOMPARE(gotTp, tp);
    QCOMPARE(gotSl, sl);
    QCOMPARE(linesIn(ops, tpColour).size() + (tpColour == slColour ? 0 : linesIn(ops, slColour).size()),
             tp.size() + sl.size());
}

void TstChartTrading::bracketBase()
{
    TradingRig r(hub.get());
    r.doc.bracketSide = 1;
    r.doc.bracket.state = 1;
    r.doc.bracket.take_profit = 4;
    r.doc.lastPriceLabel = r.doc.lastPriceLine = 0;
    r.doc.lastPrice = 100;
    // Measured from the order in edit: its price, or its trigger while that moves.
    r.edit.order.id = 3;
    r.edit.order.type = 5;
    r.edit.order.price = 104;
    r.edit.order.alertPrice = 106;
    r.plot->orderInEdit = &r.edit;
    QCOMPARE(textsOf(r.ops()), QStringList{"105"});
    r.plot->movingTrigger = true;
    QCOMPARE(textsOf(r.ops()), QStringList{"107"});
    // A new order's trigger gives no base.
    r.edit.order.id = -1;
    QVERIFY(!textsOf(r.ops()).contains("107"));
    // No state or no side: no preview.
    r.plot->orderInEdit = nullptr;
    r.doc.bracketFromLastPrice = 1;
    QCOMPARE(textsOf(r.ops()), QStringList{"101"});
    r.doc.bracket.state = 0;
    QVERIFY(textsOf(r.ops()).isEmpty());
    r.doc.bracket.state = 1;
    r.doc.bracketSide = 0;
    QVERIFY(textsOf(r.ops()).isEmpty());
}

void TstChartTrading::tradePlacement_data()
{
    QTest::addColumn<int>("chartType");
    QTest::addColumn<double>("minutes"); // after 09:30; bars 0-5 begin at 0-5, 6-9 at 20-23
    QTest::addColumn<double>("chartX");
    QTest::addColumn<bool>("afterLast");

    QTest::newRow("30 s into bar 2") << 0 << 2.5 << 2.5 << false;
    QTest::newRow("bar begin") << 0 << 4.0 << 4.0 << false;
    QTest::newRow("inside the last bar") << 0 << 23.25 << 9.25 << false;
    QTest::newRow("end of the last bar") << 0 << 24.0 << 10.0 << false;
    QTest::newRow("after the last bar") << 0 << 24.0 + 1 / 60.0 << 10.0 << true;
    QTest::newRow("before the first bar") << 0 << -1 / 60.0 << -1.0 << false;
    QTest::newRow("in a gap: the bar's end") << 0 << 8.0 << 6.0 << false;
    QTest::newRow("range bars: the bar index") << 1 << 2.5 << 2.0 << false;
    QTest::newRow("range bars: the last begin") << 1 << 23.0 << 9.0 << false;
    QTest::newRow("range bars: after the last begin") << 1 << 23.0 + 1 / 60.0 << 10.0 << true;
}

void TstChartTrading::tradePlacement()
{
    QFETCH(int, chartType);
    QFETCH(double, minutes);
    QFETCH(double, chartX);
    QFETCH(bool, afterLast);

    TradingRig r(hub.get());
    for (int i = 6; i < 10; ++i)
        r.doc.bars[i].time = barTime(14 + i);
    r.doc.chartType = chartType;
    r.addDeal(1, 1, 2, 101, barTime(0).addSecs(qRound(minutes * 60)));
    // Placed whether or not trades are shown.
    r.trading.setBool("TradeOnChart", false);
    for (const Op &op : r.ops())
        QVERIFY(op.kind != Op::Polygon);
    const DealItem &d = r.doc.deals.list().first();
    QCOMPARE(d.chartX, chartX);
    QCOMPARE(d.afterLastBar, afterLast);
}

void TstChartTrading::tradeMovesOntoNewBar()
{
    TradingRig r(hub.get());
    r.addDeal(1, 1, 2, 101, barTime(10).addSecs(45));
    r.addDeal(2, -1, 1, 102, barTime(3).addSecs(15));
    r.keyAxis->setRange(QCPRange(0, 12));
    QList<Op> ops = r.ops();
    QCOMPARE(r.doc.deals.list().at(1).chartX, 10.0);
    QVERIFY(r.doc.deals.list().at(1).afterLastBar);
    int atTen = 0;
    for (const Op &op : ops)
        if (op.kind == Op::Polygon && op.polygon.at(2).x() == r.xOf(10))
            ++atTen;
    QCOMPARE(atTen, 1);

    // The bar arrives: the trade moves inside it; the placed one stays as it was.
    r.addBar({{101, 5, 0}});
    r.ops();
    QCOMPARE(r.doc.deals.list().at(1).chartX, 10.75);
    QVERIFY(!r.doc.deals.list().at(1).afterLastBar);
    QCOMPARE(r.doc.deals.list().at(0).chartX, 3.25);

    // A reload forgets the placements.
    r.doc.clearTradingMarks();
    QCOMPARE(r.doc.deals.list().at(0).chartX, -1.0);
}

void TstChartTrading::tradeTriangles_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("half");
    QTest::addColumn<int>("height");
    QTest::newRow("zoom 1") << 1.0 << 5 << 4;
    QTest::newRow("zoom 2") << 2.0 << 10 << 9;
}

void TstChartTrading::tradeTriangles()
{
    QFETCH(double, zoom);
    QFETCH(int, half);
    QFETCH(int, height);

    TradingRig r(hub.get());
    r.plot->setScaleFactor(zoom, 1);
    r.setView(0, 95);
    r.addDeal(1, 1, 3, 101, barTime(2).addSecs(30));
    r.addDeal(2, -1, 2, 103, barTime(4));
    const QList<Op> ops = r.ops();
    QList<Op> triangles;
    for (const Op &op : ops)
        if (op.kind == Op::Polygon)
            triangles << op;
    QCOMPARE(triangles.size(), 2);

    const int xb = r.xOf(2.5);
    const int yb = r.yOf(101);
    QCOMPARE(triangles[0].polygon, QPolygonF(QPolygon({QPoint(xb - half, yb + height),
                                                        QPoint(xb + half, yb + height),
                                                        QPoint(xb, yb - height)})));
    QCOMPARE(triangles[0].brush, r.color("OrderBuy"));
    const int xs = r.xOf(4);
    const int ys = r.yOf(103);
    QCOMPARE(triangles[1].polygon, QPolygonF(QPolygon({QPoint(xs - half, ys - height),
                                                        QPoint(xs + half, ys - height),
                                                        QPoint(xs, ys + height)})));
    QCOMPARE(triangles[1].brush, r.color("OrderSell"));

    // Size texts below a buy's base and above a sell's base, in the trade size colour.
    const Op *buy = textOp(ops, "3L");
    const Op *sell = textOp(ops, "2L");
    QVERIFY(buy && sell);
    QCOMPARE(buy->pen, r.color("TradeSizeColor"));
    QCOMPARE(buy->fontPixelSize, 12);
    QVERIFY(buy->at.y() > yb + height + 1);
    QVERIFY(sell->at.y() < ys - height - 1);
    QVERIFY(qAbs(buy->at.x() + 7 - xb) <= 4);

    // "TradeSize" off: triangles only.
    r.trading.setBool("TradeSize", false);
    QVERIFY(textsOf(r.ops()).isEmpty());
}

void TstChartTrading::stampedTrianglesMatchDrawnOnes()
{
    TradingRig r(hub.get());
    r.trading.setBool("TradeSize", false);
    for (int k = 0; k < 12; ++k)
        r.addDeal(k + 1, k % 3 ? 1 : -1, 1, 100.5 + k * 0.75, barTime(k % 10).addSecs(5 * k));
    r.plot->setScaleFactor(1.5, 1);
    r.setView(-0.5, 98);
    const QSize size = r.item.viewport().size();
    QImage stamped(size, QImage::Format_ARGB32_Premultiplied);
    QImage drawn(size + QSize(7, 5), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&stamped);
        r.plot->draw(&p);
    }
    {
        // A moved painter draws each triangle itself.
        QPainter p(&drawn);
        p.translate(7, 5);
        r.plot->draw(&p);
    }
    QCOMPARE(stamped, drawn.copy(QRect(QPoint(7, 5), size)));
    int marked = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < r.plotRect().right(); ++x)
            marked += QColor(stamped.pixel(x, y)) == r.color("OrderSell");
    QVERIFY(marked > 4 * 30);
}

void TstChartTrading::sizeImagesMatchTexts_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("barsInView");
    QTest::addColumn<int>("format");
    QTest::newRow("every bar, a trade a pixel or two") << 1.0 << 200.0 << int(QImage::Format_RGB32);
    QTest::newRow("every bar, premultiplied")
            << 1.0 << 200.0 << int(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("60 bars, zoom 1.5") << 1.5 << 60.0 << int(QImage::Format_RGB32);
    QTest::newRow("12 bars, zoom 2") << 2.0 << 12.0 << int(QImage::Format_RGB32);
}

// Trade sizes blended from the images of their glyphs leave the pixels of the texts: over
// triangles, other sizes and the plot's edges, at several zooms.
void TstChartTrading::sizeImagesMatchTexts()
{
    QFETCH(double, zoom);
    QFETCH(double, barsInView);
    QFETCH(int, format);
    TradingRig r(hub.get(), 200);
    r.plot->setScaleFactor(zoom, 1);
    for (int k = 0; k < 900; ++k)
        r.addDeal(k + 1, k % 3 ? 1 : -1, 1 + k % 7, 100 + (k * 7 % 17) * kT,
                  barTime(k * 199 / 900).addSecs(k % 60));
    r.keyAxis->setRange(QCPRange(200 - barsInView, 200));
    r.valueAxis->setRange(QCPRange(99, 105));
    const QSize size = r.item.viewport().size();
    const auto paint = [&](bool images) {
        TextImages::enabled() = images;
        QImage img(size, QImage::Format(format));
        img.fill(QColor(0x20, 0x30, 0x40));
        {
            QPainter p(&img);
            r.plot->draw(&p);
        }
        TextImages::enabled() = true;
        return img;
    };
    const QImage blended = paint(true);
    const QImage drawn = paint(false);
    QCOMPARE(blended, drawn);
    // The sizes are there: without them the picture differs.
    r.trading.setBool("TradeSize", false);
    QVERIFY(paint(true) != drawn);
}

void TstChartTrading::orderLabelImagesMatchTexts_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("format");
    QTest::newRow("zoom 1") << 1.0 << int(QImage::Format_RGB32);
    QTest::newRow("zoom 1, premultiplied") << 1.0 << int(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("zoom 1.5") << 1.5 << int(QImage::Format_RGB32);
}

// Order labels blended from the images of their glyphs leave the pixels of the texts: sizes,
// summed sizes, comments, trigger texts and the new order's label, some over each other and
// over the plot's top edge.
void TstChartTrading::orderLabelImagesMatchTexts()
{
    QFETCH(double, zoom);
    QFETCH(int, format);
    TradingRig r(hub.get());
    r.plot->setScaleFactor(zoom, 1);
    const double top = r.valueAxis->range().upper;
    for (int k = 0; k < 24; ++k) {
        const double price = top - 0.05 - (k % 12) * 3 * kT;
        ChartOrder &o = r.addOrder(k + 1, k % 6 == 5 ? 5 : 3, k % 2 ? 1 : -1, 1 + k % 4, price,
                                   k % 3 == 0 ? QStringLiteral("T/P=%1").arg(k) : QString(),
                                   k % 6 == 5 ? price + kT : NAN);
        if (k % 6 == 5)
            o.order.priceText = QString::number(price + kT, 'f', 2);
    }
    r.edit.order.id = -1;
    r.edit.order.type = 5;
    r.edit.order.side = 1;
    r.edit.order.size = 3;
    r.edit.order.price = 101;
    r.edit.order.alertPrice = 101.5;
    r.plot->orderInEdit = &r.edit;
    const QSize size = r.item.viewport().size();
    const auto paint = [&](bool images) {
        TextImages::enabled() = images;
        QImage img(size, QImage::Format(format));
        img.fill(QColor(0x20, 0x30, 0x40));
        {
            QPainter p(&img);
            r.plot->draw(&p);
        }
        TextImages::enabled() = true;
        return img;
    };
    const QImage blended = paint(true);
    const QImage drawn = paint(false);
    QCOMPARE(blended, drawn);
    // The labels are there: without them the picture differs.
    r.trading.setBool("HideOrderComment", true);
    QVERIFY(paint(true) != drawn);
}

void TstChartTrading::positionTextImagesMatchTexts_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("qty");
    QTest::addColumn<QString>("open");
    QTest::newRow("bought, profit") << 1.0 << int(QImage::Format_RGB32) << 2 << "$125.00";
    QTest::newRow("sold, loss, premultiplied")
            << 1.0 << int(QImage::Format_ARGB32_Premultiplied) << -3 << "-$40.50";
    QTest::newRow("zoom 1.5") << 1.5 << int(QImage::Format_RGB32) << 2 << "$125.00";
}

// The position and profit texts blended from the images of their glyphs leave the pixels of
// the texts, over the bars, in both sizes, and again after the texts change.
void TstChartTrading::positionTextImagesMatchTexts()
{
    QFETCH(double, zoom);
    QFETCH(int, format);
    QFETCH(int, qty);
    QFETCH(QString, open);
    TradingRig r(hub.get());
    r.doc.chartKind = 1;
    r.plot->setScaleFactor(zoom, 1);
    r.setView(0, 95);
    PositionMarks &m = r.doc.positionMarks;
    m.qty = qty;
    m.avgPrice = 101;
    m.positionText = qty > 0 ? "2 L Bought" : "3 L Sold";
    m.pipsText = "+4.5pips";
    m.openPLText = open;
    m.openPLText2 = "1.2%";
    const QSize size = r.item.viewport().size();
    const auto paint = [&](bool images) {
        TextImages::enabled() = images;
        QImage img(size, QImage::Format(format));
        img.fill(QColor(0x20, 0x30, 0x40));
        {
            QPainter p(&img);
            r.plot->draw(&p);
        }
        TextImages::enabled() = true;
        return img;
    };
    const QImage blended = paint(true);
    QCOMPARE(blended, paint(false));
    m.pipsText = "-1.5pips";
    m.openPLText = "-$12.00";
    const QImage changed = paint(true);
    QCOMPARE(changed, paint(false));
    QVERIFY(changed != blended);
    // The texts are there: flat, the picture differs.
    m.qty = 0;
    QVERIFY(paint(true) != changed);
}

void TstChartTrading::positionLine()
{
    TradingRig r(hub.get());
    const QCPRange range = r.valueAxis->range();
    r.doc.positionMarks.qty = 2;
    r.doc.positionMarks.avgPrice = range.upper;
    QList<Op> ops = r.ops();
    QList<Op> lines = linesIn(ops, r.color("PositionBuy"));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().line.y1(), double(r.yOf(range.upper)));
    QCOMPARE(lines.first().line.x1(), double(r.plotRect().left()));
    QCOMPARE(lines.first().line.x2(), double(r.plotRect().right()));

    r.doc.positionMarks.qty = -2;
    r.doc.positionMarks.avgPrice = 101;
    QCOMPARE(linesIn(r.ops(), r.color("PositionSell")).size(), 1);
    r.doc.positionMarks.avgPrice = range.upper + kT;
    QVERIFY(linesIn(r.ops(), r.color("PositionSell")).isEmpty());
    r.doc.positionMarks.avgPrice = 101;
    r.trading.setBool("PosAvgPriceLine", false);
    QVERIFY(linesIn(r.ops(), r.color("PositionSell")).isEmpty());
    // Flat: no line.
    r.trading.setBool("PosAvgPriceLine", true);
    r.doc.positionMarks.qty = 0;
    QVERIFY(linesIn(r.ops(), r.color("PositionSell")).isEmpty());
}

void TstChartTrading::profitTexts_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("open2");
    QTest::addColumn<bool>("hideOpen");
    QTest::addColumn<bool>("hidePips");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QStringList>("want");

    QTest::newRow("profit") << "$125.00" << "1.2%" << false << false << "PositivePL"
                            << QStringList{"2 L Bought", "+4.5pips", "$125.00", "1.2%"};
    QTest::newRow("loss, ASCII minus") << "-$125.00" << "" << false << false << "NegativePL"
                                       << QStringList{"2 L Bought", "+4.5pips", "-$125.00"};
    QTest::newRow("loss, Unicode minus") << QString::fromUtf8("\u2212$125.00") << "" << false
                                         << false << "NegativePL"
                                         << QStringList{"2 L Bought", "+4.5pips",
                                                        QString::fromUtf8("\u2212$125.00")};
    QTest::newRow("open P/L hidden") << "-$125.00" << "1.2%" << true << false << "NegativePL"
                                     << QStringList{"2 L Bought", "+4.5pips"};
    QTest::newRow("pips hidden") << "$125.00" << "" << false << true << "PositivePL"
                                 << QStringList{"2 L Bought", "$125.00"};
}

void TstChartTrading::profitTexts()
{
    QFETCH(QString, open);
    QFETCH(QString, open2);
    QFETCH(bool, hideOpen);
    QFETCH(bool, hidePips);
    QFETCH(QString, colour);
    QFETCH(QStringList, want);

    TradingRig r(hub.get());
    PositionMarks &m = r.doc.positionMarks;
    m.qty = 2;
    m.avgPrice = 130;
    m.positionText = "2 L Bought";
    m.pipsText = "+4.5pips";
    m.openPLText = open;
    m.openPLText2 = open2;
    r.trading.setBool("HideOpenPL", hideOpen);
    r.trading.setBool("HidePipsPL", hidePips);
    const QList<Op> ops = r.ops();
    QCOMPARE(textsOf(ops), want);

    const Op *position = textOp(ops, m.positionText);
    QCOMPARE(position->pen, r.color("PositionBuy"));
    QCOMPARE(position->fontPixelSize, 20);
    QVERIFY(qAbs(position->at.x() - 5) <= 2);
    QVERIFY(position->at.y() > 4 && position->at.y() < 4 + 22);
    for (const QString &t : want.mid(1)) {
        const Op *op = textOp(ops, t);
        const bool second = t == open2;
        QCOMPARE(op->pen, r.color(second ? "PositivePL" : qPrintable(colour)));
        QCOMPARE(op->fontPixelSize, second ? 14 : 20);
        if (!second)
            QCOMPARE(op->at.y(), position->at.y());
        else
            QVERIFY(op->at.y() > position->at.y() + 14);
    }
    if (const Op *pips = textOp(ops, m.pipsText))
        QVERIFY(pips->at.x() > position->at.x() + 80);
    if (const Op *money = textOp(ops, open))
        QVERIFY(money->at.x() > r.plotRect().right() - 5 - 100);

    // Flat: nothing.
    m.qty = 0;
    QVERIFY(textsOf(r.ops()).isEmpty());
}

void TstChartTrading::positionTextsOneLayout_data()
{
    // The font the painter holds when the paint starts; a note at the open P/L's rows.
    QTest::addColumn<QString>("family");
    QTest::newRow("a narrow font") << "Roboto Condensed";
    QTest::newRow("a wide font") << "DejaVu Sans Mono";
}

// The position's texts are laid out once a paint, in the chart's font: a note keeps clear of
// the boxes they are drawn in, whatever font the painter held before.
void TstChartTrading::positionTextsOneLayout()
{
    QFETCH(QString, family);
    TradingRig r(hub.get());
    PositionMarks &m = r.doc.positionMarks;
    m.qty = 2;
    m.avgPrice = 100;
    m.positionText = "2 L Bought";
    m.pipsText = "+4.5pips";
    m.openPLText = "$125.00";
    LineList lines(r.sym.id);
    r.doc.lineList = &lines;
    LineItem line;
    line.uuid = QUuid::createUuid();
    line.linePos = LineTypes::LpPrice;
    line.price = r.valueAxis->pixelToCoord(r.plotRect().top() + 22);
    line.chartType = r.doc.chartType;
    line.tf = r.doc.timeFrame;
    line.labelColor = QColor(0xFF, 0xA5, 0x00);
    line.textColor = Qt::white;
    line.textPos = int(LineTypes::TpRightTop);
    line.text = QStringLiteral("Opening drive");
    lines.lines.append(line);
    // No bottom rows: nothing sets a font of the chart's before the position's boxes are
    // taken.
    for (VertHistItem &v : r.doc.vhist2.rows)
        v.state = v.active = false;
    RecordingDevice dev(r.item.viewport().size());
    {
        QPainter p(&dev);
        QFont start(family);
        start.setPixelSize(20);
        p.setFont(start);
        r.plot->draw(&p);
    }
    r.doc.lineList = nullptr;

    QList<QRect> boxes;
    QStringList names;
    for (const Op &op : dev.texts()) {
        // The notes are written in the price axis' font.
        QFont font = r.valueAxis->tickLabelFont();
        font.setFamily(op.fontFamily);
        if (op.fontPixelSize > 0)
            font.setPixelSize(op.fontPixelSize);
        boxes << QFontMetrics(font).tightBoundingRect(op.text).translated(op.at.toPoint());
        names << op.text;
    }
    for (const QString &t : {m.positionText, m.pipsText, m.openPLText}) {
        const Op *op = textOp(dev.ops(), t);
        QVERIFY2(op, qPrintable(t));
        QCOMPARE(op->fontFamily, r.plot->valueFont.family());
    }
    QVERIFY(names.contains(line.text));
    for (int i = 0; i < boxes.size(); ++i)
        for (int j = i + 1; j < boxes.size(); ++j)
            QVERIFY2(!boxes.at(i).intersects(boxes.at(j)),
                     qPrintable(QStringLiteral("\"%1\" at %2,%3 over \"%4\" at %5,%6")
                                        .arg(names.at(i)).arg(boxes.at(i).x()).arg(boxes.at(i).y())
                                        .arg(names.at(j)).arg(boxes.at(j).x())
                                        .arg(boxes.at(j).y())));
}

void TstChartTrading::profitTextsKeepApart_data()
{
    // A line whose note, right of the plot and above the line, falls on the open P/L's rows
    // or on the total's rows under it.
    QTest::addColumn<int>("lineBelowTop");
    QTest::addColumn<int>("textPos");
    QTest::addColumn<QString>("total");
    QTest::newRow("on the open P/L") << 22 << int(LineTypes::TpRightTop) << "";
    QTest::newRow("on the total") << 40 << int(LineTypes::TpRightTop) << "$180.00";
}

// A user line's note never lies over the position's texts: it moves along its line, and the
// position and P/L texts keep their corners.
void TstChartTrading::profitTextsKeepApart()
{
    QFETCH(int, lineBelowTop);
    QFETCH(int, textPos);
    QFETCH(QString, total);
    TradingRig r(hub.get());
    PositionMarks &m = r.doc.positionMarks;
    m.qty = 2;
    m.avgPrice = 100;
    m.positionText = "2 L Bought";
    m.pipsText = "+4.5pips";
    m.openPLText = "$125.00";
    m.openPLText2 = total;
    LineList lines(r.sym.id);
    r.doc.lineList = &lines;
    LineItem line;
    line.uuid = QUuid::createUuid();
    line.linePos = LineTypes::LpPrice;
    line.price = r.valueAxis->pixelToCoord(r.plotRect().top() + lineBelowTop);
    line.chartType = r.doc.chartType;
    line.tf = r.doc.timeFrame;
    line.labelColor = QColor(0xFF, 0xA5, 0x00);
    line.textColor = Qt::white;
    line.textPos = textPos;
    line.text = QStringLiteral("Opening drive");
    lines.lines.append(line);
    const QList<Op> ops = r.ops();
    r.doc.lineList = nullptr;

    QList<QRect> boxes;
    QStringList names;
    for (const Op &op : ops) {
        if (op.kind != Op::Text)
            continue;
        // The notes are written in the price axis' font.
        QFont font = r.valueAxis->tickLabelFont();
        if (op.fontPixelSize > 0)
            font.setPixelSize(op.fontPixelSize);
        boxes << QFontMetrics(font).tightBoundingRect(op.text).translated(op.at.toPoint());
        names << op.text;
    }
    QVERIFY(names.contains(line.text));
    QVERIFY(names.contains(m.openPLText));
    QCOMPARE(names.contains(total), !total.isEmpty());
    for (int i = 0; i < boxes.size(); ++i)
        for (int j = i + 1; j < boxes.size(); ++j)
            QVERIFY2(!boxes.at(i).intersects(boxes.at(j)),
                     qPrintable(QStringLiteral("\"%1\" at %2,%3 over \"%4\" at %5,%6")
                                        .arg(names.at(i)).arg(boxes.at(i).x()).arg(boxes.at(i).y())
                                        .arg(names.at(j)).arg(boxes.at(j).x())
                                        .arg(boxes.at(j).y())));
    const Op *money = textOp(ops, m.openPLText);
    QVERIFY(money->at.x() > r.plotRect().right() - 5 - 100);
    const Op *position = textOp(ops, m.positionText);
    QVERIFY(qAbs(position->at.x() - r.plotRect().left() - 5) <= 2);
}

void TstChartTrading::bracketLabelsKeepApart_data()
{
    // The bracket from the last price, 100: its target or stop four ticks off, its price
    // written above its line; an order a tick above that line has its comment under its own.
    QTest::addColumn<bool>("target");
    QTest::addColumn<double>("orderPrice");
    QTest::addColumn<bool>("moves");
    QTest::newRow("target under an order's comment") << true << 101.25 << true;
    QTest::newRow("stop under an order's comment") << false << 99.25 << true;
    QTest::newRow("target apart from the order") << true << 103.0 << false;
}

// A bracket's price never lies on an order's texts: it moves left along its line; where it
// is clear it stays at the right edge.
void TstChartTrading::bracketLabelsKeepApart()
{
    QFETCH(bool, target);
    QFETCH(double, orderPrice);
    QFETCH(bool, moves);
    TradingRig r(hub.get());
    r.doc.lastPrice = 100;
    r.doc.lastPriceLabel = r.doc.lastPriceLine = 0;
    r.doc.bracketFromLastPrice = 1;
    r.doc.bracketSide = 1;
    OrderParam &b = r.doc.bracket;
    b.state = 1;
    b.unit = 1;
    (target ? b.take_profit : b.stop_loss) = 4;
    r.addOrder(1, 3, -1, 6, orderPrice, QStringLiteral("T/P=16"));
    const QList<Op> ops = r.ops();
    const QString level = target ? QStringLiteral("101") : QStringLiteral("99");

    QList<QRect> boxes;
    QStringList names;
    for (const Op &op : ops) {
        if (op.kind != Op::Text)
            continue;
        QFont font = r.valueAxis->tickLabelFont();
        if (op.fontPixelSize > 0)
            font.setPixelSize(op.fontPixelSize);
        boxes << QFontMetrics(font).tightBoundingRect(op.text).translated(op.at.toPoint());
        names << op.text;
    }
    QVERIFY(names.contains(QStringLiteral("T/P=16")));
    QVERIFY(names.contains(level));
    for (int i = 0; i < boxes.size(); ++i)
        for (int j = i + 1; j < boxes.size(); ++j)
            QVERIFY2(!boxes.at(i).intersects(boxes.at(j)),
                     qPrintable(QStringLiteral("\"%1\" at %2,%3 over \"%4\" at %5,%6")
                                        .arg(names.at(i)).arg(boxes.at(i).x()).arg(boxes.at(i).y())
                                        .arg(names.at(j)).arg(boxes.at(j).x())
                                        .arg(boxes.at(j).y())));
    // Still just above its line.
    const QRect price = boxes.at(names.indexOf(level));
    const int y = r.yOf(level.toDouble());
    QVERIFY(price.bottom() <= y && price.bottom() > y - 8);
    QCOMPARE(price.right() < r.plotRect().right() - 10, moves);
}

void TstChartTrading::tradingOffDrawsNoMarks()
{
    TradingRig marked(hub.get());
    TradingRig plain(hub.get());
    plain.plot->orders = nullptr;
    for (TradingRig *r : {&marked, &plain})
        r->doc.trading = 0;
    marked.addOrder(1, 3, 1, 2, 101, "note");
    marked.addOrder(2, 5, -1, 2, 103, {}, 102);
    marked.addDeal(1, 1, 2, 101, barTime(3));
    marked.doc.positionMarks.qty = 2;
    marked.doc.positionMarks.avgPrice = 102;
    marked.doc.positionMarks.positionText = "2 L Bought";
    marked.doc.positionMarks.openPLText = "$10.00";
    marked.doc.bracketSide = 1;
    marked.doc.bracket.state = 1;
    marked.doc.bracket.take_profit = 4;
    marked.doc.bracketFromLastPrice = 1;
    plain.doc.lastPrice = marked.doc.lastPrice = 101;
    QCOMPARE(summary(marked.ops()), summary(plain.ops()));
    QCOMPARE(marked.orders.first().barIndex, -1);
    QCOMPARE(marked.doc.deals.list().first().chartX, -1.0);
    // Trading on, the same state paints its marks.
    marked.doc.trading = 1;
    QVERIFY(summary(marked.ops()).size() > summary(plain.ops()).size() + 8);
}

void TstChartTrading::labelsHideTheBars_data()
{
    // Which label: an order's size above its line, its comment under it, a bracket's take
    // profit; on the style's background or over the heat map.
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("heatmap");
    QTest::newRow("order size") << "2L" << false;
    QTest::newRow("order comment") << "scale in" << false;
    QTest::newRow("take profit") << "101.5" << false;
    QTest::newRow("order size over the heat map") << "2L" << true;
    QTest::newRow("take profit over the heat map") << "101.5" << true;
}

// A label over a footprint's cells and numbers hides them: the pixels of its box are those
// of the same label on the chart without bars.
void TstChartTrading::labelsHideTheBars()
{
    QFETCH(QString, label);
    QFETCH(bool, heatmap);
    TradingRig r(hub.get(), 0);
    r.doc.chartKind = 1;
    r.settings.setInt("ValueFontSize", 9);
    r.settings.setBool("ClusterProfileMode", false);
    // Wide bars with cells and numbers from 100 to 102 up to the plot's right edge.
    for (int i = 0; i < 8; ++i) {
        QList<rig::CellSpec> cells;
        for (int k = 0; k <= 8; ++k)
            cells.append({100 + k * kT, 8888, 1111});
        r.addBar(cells);
    }
    r.keyAxis->setRange(QCPRange(0, 8));
    r.valueAxis->setRange(QCPRange(99, 103));
    r.doc.heatmapOn = heatmap;
    r.addOrder(1, 3, 1, 2, 100.75, QStringLiteral("scale in"));
    r.doc.lastPrice = 101;
    r.doc.lastPriceLabel = r.doc.lastPriceLine = 0;
    r.doc.bracketFromLastPrice = 1;
    r.doc.bracketSide = 1;
    r.doc.bracket.state = 1;
    r.doc.bracket.unit = 1;
    r.doc.bracket.take_profit = 2;

    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const Op *op = nullptr;
    bool numbers = false;
    for (const Op &o : dev.ops()) {
        if (o.kind == Op::Text && o.text == label)
            op = &o;
        numbers = numbers || (o.kind == Op::Text && o.text == QLatin1String("8,888"));
    }
    QVERIFY2(op, qPrintable(label));
    QVERIFY(numbers);
    QFont font(op->fontFamily);
    font.setPixelSize(op->fontPixelSize);
    const QRect box = QFontMetrics(font).tightBoundingRect(label).translated(op->at.toPoint());
    QVERIFY(box.intersects(QRect(r.xOf(0), r.yOf(102.125), r.xOf(8) - r.xOf(0),
                                 r.yOf(99.875) - r.yOf(102.125))));

    const QImage withBars = r.render().copy(box);
    r.doc.chartKind = -1;
    const QImage without = r.render().copy(box);
    QCOMPARE(withBars, without);
}

void TstChartTrading::labelsOverStudyLines_data()
{
    // Which label a moving average runs along: an order's size above its line, its comment
    // under it, a bracket's take profit; the line thin or thick.
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("width");
    QTest::newRow("order size") << "2L" << 3;
    QTest::newRow("order comment") << "scale in" << 3;
    QTest::newRow("take profit") << "101.5" << 3;
    QTest::newRow("order size, thin line") << "2L" << 1;
}

// A moving average at a label's height passes under the label: the pixels of its box are
// those of the chart without the line, and the line shows beside it.
void TstChartTrading::labelsOverStudyLines()
{
    QFETCH(QString, label);
    QFETCH(int, width);
    TradingRig r(hub.get(), 0);
    r.keyAxis->setRange(QCPRange(0, 8));
    r.valueAxis->setRange(QCPRange(80, 120));
    r.addOrder(1, 3, 1, 2, 100.75, QStringLiteral("scale in"));
    r.doc.lastPrice = 101;
    r.doc.lastPriceLabel = r.doc.lastPriceLine = 0;
    r.doc.bracketFromLastPrice = 1;
    r.doc.bracketSide = 1;
    r.doc.bracket.state = 1;
    r.doc.bracket.unit = 1;
    r.doc.bracket.take_profit = 2;
    r.addBar({{100, 10, 0}});

    const QList<Op> ops = r.ops();
    const Op *op = textOp(ops, label);
    QVERIFY2(op, qPrintable(label));
    QFont font(op->fontFamily);
    font.setPixelSize(op->fontPixelSize);
    const QRect box = QFontMetrics(font).tightBoundingRect(label).translated(op->at.toPoint());

    // Bars beyond the plot's right edge closing at the label's middle: the average runs
    // flat through it.
    const double price = roundToTick(r.valueAxis->pixelToCoord(box.center().y()), kT);
    r.doc.bars.clear();
    for (int i = 0; i < 12; ++i)
        r.addBar({{price, 10, 0}}, price, price);
    const QImage plain = r.render();
    const QColor line(0x20, 0xd0, 0x20);
    TnBaseProp &s = r.doc.stMovingAverage;
    s.setInt("Period1", 2);
    s.setString("Type1", "S");
    s.setColor("Color1", line);
    s.setInt("LineWidth1", width);
    r.doc.updateMovingAverageFlag();
    QVERIFY(r.doc.movingAverageOn);
    const QImage crossed = r.render();
    QCOMPARE(crossed.copy(box), plain.copy(box));
    // The line is drawn up to the label.
    int lineSeen = 0;
    for (int x = box.left() - 30; x < box.left(); ++x)
        for (int y = box.top(); y <= box.bottom(); ++y)
            lineSeen += crossed.pixelColor(x, y) == line;
    QVERIFY(lineSeen > 0);
}

void TstChartTrading::percentBesideTradeSizes_data()
{
    // Own trades on the live bar: a buy at its low (the size under the low, where the percent
    // goes), a buy a few pixels lower, two buys of two sizes.
    QTest::addColumn<QList<double>>("below");
    QTest::newRow("buy at the low") << QList<double>{0};
    QTest::newRow("buy a few pixels lower") << QList<double>{kT / 2};
    QTest::newRow("two buys") << QList<double>{0, 2 * kT};
}

// The live bar's percent under its low gives way to the sizes of the own trades there: it
// moves down, clear of them.
void TstChartTrading::percentBesideTradeSizes()
{
    QFETCH(QList<double>, below);
    TradingRig r(hub.get());
    r.doc.lastPrice = 101;
    r.doc.lastPriceLabel = r.doc.lastPriceLine = 0;
    r.doc.barCompletePercent = 57;
    r.doc.stBarComplete.setBool("Show", true);
    const double low = r.doc.bars.constLast().low;
    for (int k = 0; k < below.size(); ++k)
        r.addDeal(k + 1, 1, 2 + k, low - below.at(k), barTime(9).addSecs(10 + k));
    const QList<Op> ops = r.ops();
    const auto boxOf = [](const Op &op) {
        QFont font(op.fontFamily);
        font.setPixelSize(op.fontPixelSize);
        return QFontMetrics(font).tightBoundingRect(op.text).translated(op.at.toPoint());
    };
    const Op *percent = textOp(ops, QStringLiteral("57%"));
    QVERIFY(percent);
    const QRect box = boxOf(*percent);
    QVERIFY(box.top() > r.yOf(low));
    int sizes = 0;
    for (const Op &op : ops) {
        if (op.kind != Op::Text || !op.text.endsWith(QLatin1Char('L')))
            continue;
        ++sizes;
        QVERIFY2(!boxOf(op).intersects(box),
                 qPrintable(QStringLiteral("\"%1\" at %2,%3 over the percent at %4,%5")
                                    .arg(op.text).arg(boxOf(op).x()).arg(boxOf(op).y())
                                    .arg(box.x()).arg(box.y())));
    }
    QCOMPARE(sizes, int(below.size()));
}

// The pixels of box that are neither back nor text nor a blend of the two: what shows
// through a text from under it.
int foreignPixels(const QImage &img, const QRect &box, const QColor &back, const QColor &text)
{
    constexpr int kTolerance = 40;
    const QVector3D b(back.red(), back.green(), back.blue());
    const QVector3D d = QVector3D(text.red(), text.green(), text.blue()) - b;
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor p(img.pixel(x, y));
            const QVector3D v = QVector3D(p.red(), p.green(), p.blue()) - b;
            const float t = qBound(0.0f, QVector3D::dotProduct(v, d) / d.lengthSquared(), 1.0f);
            if ((v - t * d).length() > kTolerance)
                ++n;
        }
    }
    return n;
}

// The trading chart as the trader set it up: a footprint with the left profile,
// the book and the flow columns right of the last bar, a long position with its take profit
// and stop legs and a buy limit; 96 to 111 in view.
struct EdgeTradingRig
{
    explicit EdgeTradingRig(TnData *hub, QSize size = QSize(1920, 1080)) : r(hub, 0), hub(hub)
    {
        r.item.setSize(QSizeF(size));
        rig::layOutPlotItem(r.item, size);
        r.doc.chartKind = 1;
        r.doc.idSymbol = r.sym.id;
        r.sym.withDom = true;
        r.settings.setInt("ValueFontSize", 9);
        r.settings.setBool("ClusterProfileMode", false);
        for (int i = 0; i < 40; ++i) {
            QList<rig::CellSpec> cells;
            for (int k = 0; k <= 12; ++k)
                cells.append({99 + k * kT + (i % 4) * kT, 300 + 7 * k + i, 20 - 3 * k});
            r.addBar(cells);
        }
        // The left profile with a number at every level of the view.
        HorzHistList &hh = r.doc.hhist;
        hh.rows = QList<HorzHistItem>(HorzHistLevel::Slots);
        hh.levels.clear();
        for (int k = 0; k <= 60; ++k) {
            HorzHistLevel l(96 + k * kT);
            l.values[0] = 4000 + 37 * k;
            hh.levels << l;
        }
        HorzHistItem &h = hh.rows[0];
        h.state = h.active = h.loaded = true;
        h.vType = HorzHistTypes::VtVol;
        h.maxValue = 4000 + 37 * 60;
        h.pocPrice = 111;
        h.color = QColor(0x30, 0x30, 0xa0);
        h.colorMV = QColor(0xe0, 0x10, 0x10);
        h.colorText = QColor(0xf0, 0xf0, 0xf0);
        // Room for the columns right of the last bar; 96 to 111 in view.
        const QRect plot = r.plotRect();
        const double bars = double(plot.width()) / PaintRig::kBarPx;
        r.keyAxis->setRange(QCPRange(40 + 160.0 / PaintRig::kBarPx - bars,
                                     40 + 160.0 / PaintRig::kBarPx));
        r.valueAxis->setRange(QCPRange(96, 111));
        // The book and the flow, from the bottom of the view to its top.
        r.doc.isTodayTo = true;
        r.doc.withDoM = true;
        r.doc.showFlowBuySell = 1;
        r.doc.setLastPrice(100);
        r.doc.lastPriceTime = barTime(40);
        delete hub->tradeStream->symbols.take(r.sym.id);
        stream = new SymbolStream(true, 0, 0, kT);
        hub->tradeStream->symbols.insert(r.sym.id, stream);
        for (int k = 0; k < 60; ++k) {
            stream->book.bids << DoMLevel{100 - k * kT, 100 + 10 * k, 5, 40 + k};
            stream->book.asks << DoMLevel{100 + kT + k * kT, 500 + 10 * k, 5, 40 + k};
            stream->prices.rows << PriceStatRow{96 + k * kT, 20 + 7 * k, 90 + 5 * k};
        }
        stream->book.updateStat();
        stream->prices.recalcMax();
        // The position, its bracket legs and a buy limit.
        PositionMarks &m = r.doc.positionMarks;
        m.qty = 2;
        m.avgPrice = 100.5;
        m.positionText = "2L Bought";
        m.pipsText = "-4pips";
        m.openPLText = "-USD87.5";
        m.openPLText2 = "-USD287";
        r.addOrder(1, 3, -1, 2, 101.5, "T/P=101.50", NAN, barTime(30));
        r.addOrder(2, 2, -1, 2, 99, "S/L=99.00", NAN, barTime(30));
        r.addOrder(3, 3, 1, 1, 98.25, {}, NAN, barTime(30));
        // A second bracket's take profit a tick over two orders at one price.
        r.addOrder(4, 3, -1, 2, 102, "T/P=102.00", NAN, barTime(32));
        r.addOrder(5, 3, -1, 2, 101.75, {}, NAN, barTime(32));
        r.addOrder(6, 3, -1, 2, 101.75, {}, NAN, barTime(33));
        // A first paint sets the columns' widths; the chart then scrolls the last bar left by
        // the columns' margin, as the window does.
        r.render();
        const int margin = 5 + hub->domProp.getInt("ChartMargin") + r.doc.flowHistWidth + 3
                + r.doc.domHistWidth + 3;
        const double end = 40 + double(margin) / PaintRig::kBarPx;
        r.keyAxis->setRange(QCPRange(end - bars, end));
    }
    ~EdgeTradingRig() { delete hub->tradeStream->symbols.take(r.sym.id); }

    TradingRig r;
    TnData *hub;
    SymbolStream *stream = nullptr;
};

void TstChartTrading::textsClearOfEdgeColumns_data()
{
    // A footprint with the left profile and the book and flow columns at the right edge, a
    // long position with its bracket legs and a working order: each text over the plot.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rightEdge");
    QTest::newRow("position on the profile") << "2L Bought" << false;
    QTest::newRow("pips on the profile") << "-4pips" << false;
    QTest::newRow("open P/L on the columns") << "-USD87.5" << true;
    QTest::newRow("second P/L on the columns") << "-USD287" << true;
    QTest::newRow("order size on the columns") << "1L" << true;
    QTest::newRow("take profit on the columns") << "T/P=101.50" << true;
    QTest::newRow("stop loss on the columns") << "S/L=99.00" << true;
    QTest::newRow("take profit over the order a tick under it") << "T/P=102.00" << true;
    QTest::newRow("order a tick under a take profit") << "4L / 2 Orders" << true;
}

// No text lies on another one: the position's texts keep their corners on boxes of the
// background, the numbers under them left out; the order labels move left of the columns.
// Inside a text's glyph box only the text and the background show.
void TstChartTrading::textsClearOfEdgeColumns()
{
    QFETCH(QString, text);
    QFETCH(bool, rightEdge);
    EdgeTradingRig e(hub.get());
    TradingRig &r = e.r;
    const QRect plot = r.plotRect();
    const QList<Op> ops = r.ops();
    const QImage img = r.render();

    QList<QRect> boxes;
    QStringList names;
    const Op *op = nullptr;
    for (const Op &o : ops) {
        if (o.kind != Op::Text)
            continue;
        QFont font(o.fontFamily);
        font.setPixelSize(o.fontPixelSize);
        boxes << QFontMetrics(font).tightBoundingRect(o.text).translated(o.at.toPoint());
        names << o.text;
        if (o.text == text)
            op = &o;
    }
    QVERIFY2(op, qPrintable(text));
    // The columns and the profile wrote their numbers.
    QVERIFY(names.contains(QStringLiteral("4,000")) || names.contains(QStringLiteral("4,037")));
    QVERIFY(names.contains(QStringLiteral("500")));
    const QRect box = boxes.at(names.indexOf(text));
    QCOMPARE(box.right() > plot.center().x(), rightEdge);
    for (int j = 0; j < boxes.size(); ++j) {
        if (names.at(j) == text)
            continue;
        QVERIFY2(!boxes.at(j).intersects(box),
                 qPrintable(QStringLiteral("\"%1\" at %2,%3 over \"%4\" at %5,%6")
                                    .arg(names.at(j)).arg(boxes.at(j).x()).arg(boxes.at(j).y())
                                    .arg(text).arg(box.x()).arg(box.y())));
    }
    QCOMPARE(foreignPixels(img, box, QColor(0x10, 0x10, 0x18), op->pen), 0);
}

void TstChartTrading::numbersReadableOnHeatmap_data()
{
    // The heat map's colour under a footprint cell's number beside its narrow body, or
    // under a profile number beyond its short column.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("heat");
    const QColor yellow(0xff, 0xff, 0x00);
    const QColor lightBlue(0x80, 0xd0, 0xff);
    const QColor navy(0x00, 0x00, 0x80);
    QTest::newRow("cell on yellow") << "3" << yellow;
    QTest::newRow("cell on light blue") << "3" << lightBlue;
    QTest::newRow("cell on navy") << "3" << navy;
    QTest::newRow("profile number on yellow") << "33" << yellow;
    QTest::newRow("profile number on light blue") << "33" << lightBlue;
    QTest::newRow("profile number on navy") << "33" << navy;
}

// A number on the heat map stands out from the heat map's cell under it, in the trading
// chart's set-up: its strokes lie at least 40 apart in lightness from the cell's colour.
void TstChartTrading::numbersReadableOnHeatmap()
{
    QFETCH(QString, text);
    QFETCH(QColor, heat);
    // In a window of 900 by 700 the first bars lie under the profile.
    EdgeTradingRig e(hub.get(), QSize(900, 700));
    TradingRig &r = e.r;
    r.settings.setBool("ClusterProfileMode", true);
    r.valueAxis->setRange(QCPRange(98, 108));
    // A cell of one contract in a bar of hundreds, and a level of 33 in the profile.
    r.doc.bars[20].cells[6].volume = 3;
    r.doc.hhist.levels[32].values[0] = 33;
    r.doc.heatmapOn = 1;
    for (ClusterChartItem &bar : r.doc.bars) {
        bar.heatLevelsA.clear();
        for (int k = 0; k <= 60; ++k)
            bar.heatLevelsA.append({96 + k * kT, 100, heat});
        bar.heatMaxSize = 100;
        bar.heatColored = 1;
    }
    const QList<Op> ops = r.ops();
    const QImage img = r.render();
    const Op *op = nullptr;
    for (const Op &o : ops)
        if (o.kind == Op::Text && o.text == text)
            op = &o;
    QVERIFY2(op, qPrintable(text));
    QFont font(op->fontFamily);
    font.setPixelSize(op->fontPixelSize);
    const QRect box = QFontMetrics(font).tightBoundingRect(text).translated(op->at.toPoint());
    // Where the heat map lies under the number.
    QCOMPARE(QColor(img.pixel(box.right() + 2, box.center().y())), heat);
    const double back = ChartPaint::lightnessOf(heat);
    double apart = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            apart = qMax(apart, qAbs(ChartPaint::lightnessOf(QColor(img.pixel(x, y))) - back));
    QVERIFY2(apart >= 40, qPrintable(QString::number(apart)));
}

void TstChartTrading::firstBarsUnderTheProfile_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("profileMode");
    QTest::newRow("900 by 700") << QSize(900, 700) << false;
    QTest::newRow("900 by 700, profile mode") << QSize(900, 700) << true;
    QTest::newRow("1280 by 800") << QSize(1280, 800) << false;
}

// Where the first bars lie under the left profile, its numbers stay as on a chart without
// bars: the cells' bodies and numbers leave their boxes out.
void TstChartTrading::firstBarsUnderTheProfile()
{
    QFETCH(QSize, window);
    QFETCH(bool, profileMode);
    EdgeTradingRig e(hub.get(), window);
    TradingRig &r = e.r;
    r.settings.setBool("ClusterProfileMode", profileMode);
    r.valueAxis->setRange(QCPRange(98, 108));
    // Short columns: the numbers reach past them onto the bars.
    for (HorzHistLevel &l : r.doc.hhist.levels)
        l.values[0] = 10000 + (l.values[0] * 7) % 4000;
    r.doc.hhist.rows[0].maxValue = 100000;
    const double shown = r.keyAxis->range().size();
    r.keyAxis->setRange(QCPRange(-0.5, shown - 0.5));
    const QColor numberColor = r.doc.hhist.rows.at(0).colorText;
    const QList<Op> ops = r.ops();
    const QImage withBars = r.render();
    r.doc.chartKind = -1;
    const QImage without = r.render();
    int numbers = 0;
    int onBars = 0;
    for (const Op &op : ops) {
        if (op.kind != Op::Text || op.pen != numberColor)
            continue;
        QFont font(op.fontFamily);
        font.setPixelSize(op.fontPixelSize);
        const QRect box = QFontMetrics(font).boundingRect(op.text).translated(op.at.toPoint());
        ++numbers;
        onBars += box.right() >= r.xOf(0) - PaintRig::kBarPx / 2 ? 1 : 0;
        QVERIFY2(withBars.copy(box) == without.copy(box),
                 qPrintable(QStringLiteral("\"%1\" at %2,%3").arg(op.text).arg(box.x()).arg(box.y())));
    }
    QVERIFY(numbers >= 20);
    QVERIFY(onBars >= 20);
}

void TstChartTrading::tradeSizesKeepApart_data()
{
    // A second trade of the same side after the first one, seconds and ticks away.
    QTest::addColumn<int>("secs");
    QTest::addColumn<double>("ticks");
    QTest::addColumn<int>("sizeTexts");
    QTest::newRow("same price, same time") << 0 << 0.0 << 1;
    QTest::newRow("same price, 2 s later") << 2 << 0.0 << 1;
    QTest::newRow("a tick higher") << 0 << 1.0 << 1;
    QTest::newRow("five ticks higher") << 0 << 5.0 << 2;
    QTest::newRow("two bars later") << 120 << 0.0 << 2;
    QTest::newRow("under an order's label") << -1 << 0.0 << 1;
}

// Own trades close together write one size text, never one over the other.
void TstChartTrading::tradeSizesKeepApart()
{
    QFETCH(int, secs);
    QFETCH(double, ticks);
    QFETCH(int, sizeTexts);
    TradingRig r(hub.get());
    r.trading.setBool("TradeSize", true);
    r.addDeal(1, 1, 2, 101, barTime(3).addSecs(10));
    if (secs >= 0) {
        r.addDeal(2, 1, 2, 101 + ticks * kT, barTime(3).addSecs(10 + secs));
    } else {
        // A trade in the last bar at the plot's right edge, a buy limit a tick under it:
        // the limit's size label lies over the trade's size.
        r.addDeal(2, 1, 2, 102, barTime(9).addSecs(50));
        r.addOrder(1, 3, 1, 3, 101.75);
        const double shown = r.keyAxis->range().size();
        r.keyAxis->setRange(QCPRange(10.2 - shown, 10.2));
    }
    const QList<Op> ops = r.ops();
    QList<QRect> boxes;
    for (const Op &op : ops) {
        if (op.kind != Op::Text || op.text != QLatin1String("2L"))
            continue;
        QFont font(op.fontFamily);
        font.setPixelSize(op.fontPixelSize);
        boxes << QFontMetrics(font).tightBoundingRect(op.text).translated(op.at.toPoint());
    }
    QCOMPARE(boxes.size(), sizeTexts);
    if (boxes.size() == 2)
        QVERIFY(!boxes.at(0).intersects(boxes.at(1)));
    if (secs < 0) {
        const Op *label = textOp(ops, QStringLiteral("3L"));
        QVERIFY(label);
        QFont font(label->fontFamily);
        font.setPixelSize(label->fontPixelSize);
        const QRect box = QFontMetrics(font).tightBoundingRect(label->text)
                                  .translated(label->at.toPoint());
        QVERIFY(box.right() > r.plotRect().right() - 20);
        for (const QRect &b : std::as_const(boxes))
            QVERIFY(!b.intersects(box.adjusted(-2, -2, 2, 2)));
    }
}

void TstChartTrading::numbersClearOfPanels_data()
{
    // A trading list laid over the left profile and the first bars: its bottom edge across
    // a row of numbers, or its top edge.
    QTest::addColumn<double>("bottomPrice");
    QTest::addColumn<double>("topPrice");
    QTest::newRow("bottom edge across a row") << 101.05 << 103.05;
    QTest::newRow("top edge across a row") << 100.05 << 102.05;
}

// A number at a list's edge is left out, not cut by the list: no number lies partly under
// it; those above and under it are written.
void TstChartTrading::numbersClearOfPanels()
{
    QFETCH(double, bottomPrice);
    QFETCH(double, topPrice);
    EdgeTradingRig e(hub.get(), QSize(900, 700));
    TradingRig &r = e.r;
    r.valueAxis->setRange(QCPRange(98, 108));
    const QRect plot = r.plotRect();
    const QRect panel(QPoint(plot.left() + 5, r.yOf(topPrice)),
                      QPoint(plot.left() + 300, r.yOf(bottomPrice)));
    r.item.setPanelRects({QVariant(QRectF(panel))});
    const QList<Op> ops = r.ops();
    r.item.setPanelRects({});
    int beside = 0;
    for (const Op &op : ops) {
        if (op.kind != Op::Text)
            continue;
        QFont font(op.fontFamily);
        font.setPixelSize(op.fontPixelSize);
        const QRect box = QFontMetrics(font).tightBoundingRect(op.text).translated(op.at.toPoint());
        QVERIFY2(!box.intersects(panel) || panel.contains(box),
                 qPrintable(QStringLiteral("\"%1\" at %2,%3").arg(op.text).arg(box.x()).arg(box.y())));
        beside += box.left() >= panel.left() && box.right() <= panel.right()
                && (box.bottom() < panel.top() || box.top() > panel.bottom());
    }
    QVERIFY(beside >= 10);
}

void TstChartTrading::tradingFixture()
{
    // A long position in a footprint chart (volume profiles) with the whole trading picture.
    TradingRig r(hub.get(), 0);
    r.doc.chartKind = 1;
    r.settings.setInt("ValueFontSize", 9);
    r.settings.setBool("ClusterShowText", false);
    r.generate(60, 24, 11);
    const ClusterChartItem &end = r.doc.bars.constLast();
    const double last = end.close;
    r.doc.lastPrice = last;
    double high = end.high;
    double low = end.low;
    for (int i = 24; i < 60; ++i) {
        high = qMax(high, r.doc.bars.at(i).high);
        low = qMin(low, r.doc.bars.at(i).low);
    }
    r.keyAxis->setRange(QCPRange(24, 64));
    r.valueAxis->setRange(QCPRange(qMin(low, last - 8) - 2, qMax(high + 1.5, last + 5) + 2));
    const auto t = [&](int bar, int secs) { return r.doc.bars.at(bar).time.addSecs(secs); };

    // 20 own trades inside their bars' ranges.
    quint32 seed = 5;
    for (int k = 0; k < 20; ++k) {
        seed = seed * 1664525u + 1013904223u;
        const int bar = 26 + k * 32 / 20;
        const ClusterChartItem &b = r.doc.bars.at(bar);
        const int side = k % 3 == 2 ? -1 : 1;
        const double price = roundToTick(b.low + (b.high - b.low) * ((seed >> 8) % 100) / 100.0, kT);
        r.addDeal(k + 1, side, 1 + int((seed >> 16) % 4), price, t(bar, int((seed >> 4) % 60)));
    }
    // Long 6 at three points below the last price: 12 ticks per contract in profit.
    const double avg = last - 3;
    PositionMarks &m = r.doc.positionMarks;
    m.qty = 6;
    m.avgPrice = avg;
    m.positionText = "6 L Bought";
    m.pipsText = "+12.0pips";
    m.openPLText = "$900.00";
    m.openPLText2 = "+0.07%";

    // Working orders: a buy limit, a stop-limit, the position's T/P and S/L legs, three
    // orders at one tick and a new sell limit being placed.
    r.addOrder(11, 3, 1, 2, last - 4, "scale in", NAN, t(40, 3));
    r.addOrder(12, 5, 1, 1, high + 1.5, {}, high + 1.25, t(44, 10)).order.priceText
            = TnData::priceToStr(&r.sym, high + 1.5, 0);
    r.addOrder(13, 3, -1, 6, last + 4, "T/P=16", NAN, t(50, 0));
    r.addOrder(14, 2, -1, 6, avg - 3, "S/L=12", NAN, t(50, 0));
    for (int k = 0; k < 3; ++k)
        r.addOrder(15 + k, 3, 1, k + 1, last - 8 + k * 0.05, {}, NAN, t(30, 0));
    r.edit.order.id = -1;
    r.edit.order.type = 3;
    r.edit.order.side = -1;
    r.edit.order.size = 3;
    r.edit.order.price = last + 2;
    r.plot->orderInEdit = &r.edit;
    // Its bracket preview, from the new order's price.
    r.doc.bracketSide = -1;
    r.doc.bracket.state = 1;
    r.doc.bracket.take_profit = 10;
    r.doc.bracket.stop_loss = 6;

    const QList<Op> ops = r.ops();
    const QStringList texts = textsOf(ops);
    const QList<Op> atAvg = linesAt(ops, r.yOf(avg));
    QVERIFY(!atAvg.isEmpty());
    QCOMPARE(atAvg.first().pen, r.color("PositionBuy"));
    QCOMPARE(atAvg.first().line.x1(), double(r.plotRect().left()));
    QVERIFY(texts.contains("6L / 3 Orders"));
    QVERIFY(texts.contains("2L") && texts.contains("scale in"));
    QVERIFY(texts.contains("T/P=16") && texts.contains("S/L=12") && texts.contains("3L"));
    QVERIFY(texts.contains(QStringLiteral("Trigger %1 - 1 L").arg(r.orders.at(1).order.priceText)));
    QCOMPARE(linesAt(ops, r.yOf(last + 2)).first().pen, r.color("MovingOrderSell"));
    QVERIFY(texts.contains(TnData::priceToStr(&r.sym, last + 2 - 10 * kT, 0)));
    QVERIFY(texts.contains(TnData::priceToStr(&r.sym, last + 2 + 6 * kT, 0)));
    int triangles = 0;
    for (const Op &op : ops)
        triangles += op.kind == Op::Polygon
                && (op.brush == r.color("OrderBuy") || op.brush == r.color("OrderSell"));
    QCOMPARE(triangles, 20);
    QVERIFY(texts.contains(m.positionText) && texts.contains(m.pipsText)
            && texts.contains(m.openPLText) && texts.contains(m.openPLText2));

    // The image: the position line right of the bars.
    const QImage img = r.render();
    QCOMPARE(QColor(img.pixel(r.xOf(62), r.yOf(avg))), r.color("PositionBuy"));
    const QString dir = qEnvironmentVariable("TN_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        img.save(dir + "/chart_trading_marks.png");
}

QTEST_MAIN(TstChartTrading)
#include "tst_charttrading.moc"
