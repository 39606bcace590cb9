// Right of the last bar: the DoM histogram settings, the flow and DoM columns, the
// last-price line and label, recorded from the chart painter.
#include <QSignalSpy>
#include <QTest>
#include <QAbstractItemModelTester>
#include <QLineF>
#include <QStandardPaths>

#include "chartpaintrig.h"
#include "schemacheck.h"
#include "stream/symbolstream.h"
#include "stream/tradestream.h"

using rig::Op;
using rig::PaintRig;
using rig::RecordingDevice;

namespace {
// A quarter point: the best ask of 100 + kT is the 100.25 that the data rows name. Prices in the
// rig are built as multiples of it, so level k lies k rows away from its best price.
constexpr double kT = PaintRig::kTick;
constexpr int kSymbol = 7;
// Falls after the start of the last bar, 09:34. The painter's time text is looked up as
// "09:35:07", so a change here has to be followed in those lookups.
const QDateTime kLastTime(QDate(2024, 3, 4), QTime(9, 35, 7), Qt::UTC);

QStringList texts(const RecordingDevice &dev)
{
    QStringList out;
    for (const Op &op : dev.texts())
        out << op.text;
    return out;
}

// The first text drawn with exactly this string, or null if none was. The pointer leads into the
// device's own list, so the device must outlive it; tests therefore keep the result of paint() in
// a named variable. A string drawn twice yields the earlier one.
const Op *textOp(const RecordingDevice &dev, const QString &text)
{
    for (const Op &op : dev.ops())
        if (op.kind == Op::Text && op.text == text)
            return &op;
    return nullptr;
}

// Matches the pen colour exactly and keeps the drawing order, so callers can compare whole lists.
// Two elements drawn in the same colour cannot be told apart here.
QList<QLineF> linesIn(const RecordingDevice &dev, const QColor &c)
{
    QList<QLineF> out;
    for (const Op &op : dev.ofKind(Op::Line))
        if (op.pen == c)
            out << op.line;
    return out;
}

// An invalid brush marks a rectangle that was stroked but not filled. In drawing order, so first()
// is the frame painted first.
QList<QRectF> outlinesIn(const RecordingDevice &dev, const QColor &c)
{
    QList<QRectF> out;
    for (const Op &op : dev.ofKind(Op::Rect))
        if (!op.brush.isValid() && op.pen == c)
            out << op.rect;
    return out;
}

// Fills right of x (the plot's own background lies left of the edge columns).
int fillCount(const RecordingDevice &dev, int x)
{
    int n = 0;
    // The conditional covers the whole expression before it: a rectangle counts 1 if it is filled
    // and starts at x or further right, otherwise 0.
    for (const Op &op : dev.ofKind(Op::Rect))
        n += op.brush.isValid() && op.rect.left() >= x ? 1 : 0;
    return n;
}

// The pixel of rect that differs most in lightness from back: a number's darkest or
// brightest stroke; back itself where rect holds no other pixel.
QColor strokeOn(const QImage &img, const QRect &rect, const QColor &back)
{
    const int base = qGray(back.rgb());
    // Starting from back with a strict comparison leaves back as the result for a uniform area;
    // among equally distant pixels the first in reading order wins.
    QRgb best = back.rgb();
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qAbs(qGray(img.pixel(x, y)) - base) > qAbs(qGray(best) - base))
                best = img.pixel(x, y);
    return QColor(best);
}

// Within tolerance per channel: thin strokes are blended with what lies under them.
bool near(const QColor &a, const QColor &b)
{
    // Black, grey 128 and white lie at least 127 apart in a channel, so their accepted ranges, 0
    // to 64, 64 to 192 and 191 to 255, barely touch and the expected colours stay distinguishable.
    constexpr int kTolerance = 64;
    return qAbs(a.red() - b.red()) <= kTolerance && qAbs(a.green() - b.green()) <= kTolerance
            && qAbs(a.blue() - b.blue()) <= kTolerance;
}

// Levels from the best price away: bids down, asks up; sizes base + 10 k.
QList<DoMLevel> levels(double best, double step, int n, qint64 base)
{
    // The sign of step picks the side: levels(100, -kT, 3, 1) gives 100, 99.75 and 99.5 with sizes
    // 1, 11 and 21. With n = 0 the side is empty.
    QList<DoMLevel> out;
    for (int k = 0; k < n; ++k) {
        DoMLevel l;
        l.price = best + k * step;
        l.size = base + 10 * k;
        // Changes of 30, 27, 24 and so on at k = 0, 3, 6; the levels between have none. The 27 at
        // k = 3 is the delta that histAlways() looks for.
        l.change = k % 3 == 0 ? 30 - k : 0;
        // Starts at 41 for k = 1 and rises to 69 for k = 29, so in a 30-level book the outermost
        // imbalance is the largest and sets the longest delta bar.
        l.imbalance = k % 4 == 1 ? 40 + k : 0;
        out << l;
    }
    return out;
}

// A bar chart of five bars ending at 100 with the hub's stream record of the instrument.
struct EdgeRig
{
    // Switches the optional elements off or to a known state, so a test turns on just what it
    // examines. The DoM column is the exception: it is enabled, but without book() it has no
    // levels to show.
    explicit EdgeRig(TnData *hub) : r(hub)
    {
        r.settings.setInt("ValueFontSize", 9);
        r.sym.withDom = true;
        r.doc.idSymbol = kSymbol;
        r.doc.chartKind = 0;
        r.doc.isTodayTo = true;
        r.doc.withDoM = true;
        r.doc.showFlowBuySell = 0;
        r.doc.lastPriceLine = 0;
        r.doc.lastPriceLabel = 0;
        // Bar 0 runs from 99 to 99.5. Lows rise by 0.25 and highs by 0.125, so they meet in bar 4
        // at 99 + 1 = 99.5 + 0.5 = 100. The last bar has index 4, which makes 5 the first empty
        // slot.
        for (int i = 0; i < 5; ++i) {
            ClusterChartItem b;
            b.time = QDateTime(QDate(2024, 3, 4), QTime(9, 30), Qt::UTC).addSecs(60 * i);
            b.open = b.low = 99 + i * kT;
            b.close = b.high = 99.5 + i * 0.125;
            r.doc.bars << b;
        }
        r.doc.setLastPrice(100);
        r.doc.lastPriceTime = kLastTime;
        r.setView(0, 97);
        // The hub outlives the rigs, so the stream of the preceding test is still registered under
        // this symbol and is freed here; with none registered, take() gives null and delete does
        // nothing. Two rigs on one hub must not be used side by side: the second would delete the
        // first one's stream.
        delete hub->tradeStream->symbols.take(kSymbol);
        stream = new SymbolStream(true, 0, 0, kT);
        hub->tradeStream->symbols.insert(kSymbol, stream);
    }
    // 30 levels a side around a best bid of 100.
    void book(int bids = 30, int asks = 30, double bestAsk = 100 + kT)
    {
        // By default bids run from 100 down to 92.75 with sizes 100 to 390, asks from 100.25 up to
        // 107.50 with sizes 500 to 790. The size ranges don't overlap, so a size found as text
        // tells its side.
        stream->book.bids = levels(100, -kT, bids, 100);
        stream->book.asks = levels(bestAsk, kT, asks, 500);
        // The statistics derive from the two lists, so this follows every replacement of them,
        // here and in the tests that set levels themselves.
        stream->book.updateStat();
    }
    void flow()
    {
        // Sixteen rows from 98 to 101.75. The buy volume climbs from 20 to 125 while the sell
        // volume falls from 90 to 15, so 125 is the table's largest value and the one flowColumn()
        // derives the width from.
        for (int k = 0; k < 16; ++k)
            stream->prices.rows << PriceStatRow{98 + k * kT, 20 + 7 * k, 90 - 5 * k};
        stream->prices.recalcMax();
    }
    // Each call records into a new device of the viewport's size. Painting also updates state that
    // the tests read afterwards: domHistWidth, flowHistWidth, lastPriceLabelMargin and
    // scrollPending. Some callers drop the record and want just these effects.
    std::unique_ptr<RecordingDevice> paint()
    {
        auto dev = std::make_unique<RecordingDevice>(r.item.viewport().size());
        r.record(*dev);
        return dev;
    }
    // The hub's shared set, not a copy: a changed setting outlives the rig and lasts until
    // cleanup() restores the defaults.
    TnBaseProp &dom() { return r.plot->hub()->domProp; }
    // Ten pixels right of the first empty slot. Slot 5 holds for the rig's five bars alone, and
    // the result follows the current key range, so it is read after the view has been set.
    int domLeft() const { return r.xOf(5) + 10; }

    PaintRig r;
    // Not owned by the rig: it belongs to the hub's map and is deleted by the next EdgeRig.
    SymbolStream *stream = nullptr;
};
} // namespace

// Qt Test calls the private slots in the order declared. A slot ending in _data supplies the rows
// for the slot of the same name, initTestCase() runs once, and cleanup() runs after every test
// function and every data row.
class TstChartPaintEdge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void domSchema();
    void histAlways_data();
    void histAlways();
    void numbersReadableOnBars_data();
    void numbersReadableOnBars();
    void totalReadableOnItsBar();
    void crossedBook();
    void lastPriceRowWithoutBids_data();
    void lastPriceRowWithoutBids();
    void totals_data();
    void totals();
    void marginAndFallback();
    void flowColumn();
    void rayLabelBesideColumns_data();
    void rayLabelBesideColumns();
    void storedHighlights();
    void lastPriceLine_data();
    void lastPriceLine();
    void lastPriceLabel_data();
    void lastPriceLabel();
    void rayLabelBesideLastPrice_data();
    void rayLabelBesideLastPrice();
    void fixture();

private:
    // Created once and shared by the tests, which is why they have to leave its settings at their
    // defaults.
    std::unique_ptr<TnData> hub;
};

void TstChartPaintEdge::initTestCase()
{
    // Redirects the standard paths to test locations. It has to come before the hub is created, so
    // that nothing the hub looks up there points at the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    hub = std::make_unique<TnData>(nullptr, nullptr, false);
}

void TstChartPaintEdge::cleanup()
{
    hub->domProp.restoreDefault();
}

void TstChartPaintEdge::domSchema()
{
    SchemaCheck::run(&TnBaseProp::createDoMProp);
    // A failed check inside a helper returns from the helper alone, so the failure must be asked
    // for here or the test would carry on.
    if (QTest::currentTestFailed())
        return;
    TnBaseProp p;
    // Attached while the model is still empty, so that it also watches the signals sent as
    // createDoMProp() fills it.
    QAbstractItemModelTester tester(&p);
    p.createDoMProp();
    QCOMPARE(p.rowCount(), 33);
    int valueItems = 0;
    for (const TnBaseProp::PropEntry &e : std::as_const(p.items))
        valueItems += e.type != TnBaseProp::SeparatorType ? 1 : 0;
    // Of the 33 rows, 28 carry a value and the other 5 are separators. A new setting changes both
    // counts, and also the fixed indexes below if it is inserted before them.
    QCOMPARE(valueItems, 28);
    QCOMPARE(p.intLimits.value("TotalVolumeLevels").min, 5);
    QCOMPARE(p.intLimits.value("TotalVolumeLevels").max, 100);
    QCOMPARE(p.intLimits.value("ChartMargin").min, 0);
    QCOMPARE(p.intLimits.value("ChartMargin").max, 100);
    QVERIFY(p.spinKeys.contains("ChartMargin"));
    QCOMPARE(p.getInt("ChartMargin"), 10);
    QCOMPARE(p.getString("TotalVolPos"), QStringLiteral("R"));
    QCOMPARE(p.enumLists.value("TotalVolPos").captions, QStringList({"Bid/Ask", "Right"}));
    QCOMPARE(p.getColorStr("DeltaHistAlwaysText"), QStringLiteral("gray"));
    QCOMPARE(p.items.at(24).caption, QStringLiteral("Show Historgram Always"));
    // Index 32 is the last of the 33 rows, so this pins the end of the order.
    QCOMPARE(p.items.at(32).key, QStringLiteral("FlowSell2"));

    // The hub's set: the same schema, at its defaults.
    QCOMPARE(SchemaCheck::rows(hub->domProp), SchemaCheck::rows(p));
    QVERIFY(hub->domProp.isDefault);
    // 25 lies within the limits of 0 to 100 and differs from the default, so the 10 read
    // afterwards can come only from restoreDefault().
    p.setInt("ChartMargin", 25);
    p.restoreDefault();
    QCOMPARE(p.getInt("ChartMargin"), 10);
}

void TstChartPaintEdge::histAlways_data()
{
    QTest::addColumn<bool>("always");
    QTest::addColumn<int>("rowPx");
    QTest::addColumn<bool>("numbers");
    QTest::addColumn<bool>("bars");
    QTest::newRow("off, rows fit the text: numbers only") << false << 12 << true << false;
    QTest::newRow("off, rows below the text: bars only") << false << 4 << false << true;
    QTest::newRow("on, rows fit: bars with numbers") << true << 12 << true << true;
    QTest::newRow("on, rows below the text: bars only") << true << 4 << false << true;
}

void TstChartPaintEdge::histAlways()
{
    QFETCH(bool, always);
    QFETCH(int, rowPx);
    QFETCH(bool, numbers);
    QFETCH(bool, bars);
    EdgeRig e(hub.get());
    e.book();
    e.dom().setBool("ShowHistAlways", always);
    // The totals bring bars and numbers of their own, which would be counted among the column's
    // fills.
    e.dom().setBool("ShowTotalVol", false);
    // Chooses the range so that one tick takes rowPx pixels. With a plot 480 pixels high and 12
    // pixels a row, 40 rows fit, so the axis runs from 97 to 107; at 4 pixels a row it runs to
    // 127.
    e.r.valueAxis->setRange(QCPRange(97, 97 + e.r.plotRect().height() / double(rowPx) * kT));
    const auto devp = e.paint();
    const RecordingDevice &dev = *devp;
    // The ask at k = 1, price 100.50. The 27 below is the change at k = 3.
    const QString ask = hub->volumeToStr(510, &e.r.sym);
    const QString delta = hub->volumeToStr(27, &e.r.sym);
    QCOMPARE(texts(dev).contains(ask), numbers);
    // Counts from the column's left edge on, so the plot's own background doesn't pass for a bar.
    QCOMPARE(fillCount(dev, e.domLeft()) > 0, bars);
    if (!numbers)
        return;
    QVERIFY(textOp(dev, ask) && textOp(dev, delta));
    const QColor askText = textOp(dev, ask)->pen;
    const QColor deltaText = textOp(dev, delta)->pen;
    if (always) {
        QCOMPARE(askText, e.dom().getColor("AskHistAlwaysText"));
        QCOMPARE(deltaText, e.dom().getColor("DeltaHistAlwaysText"));
    } else {
        // In the bar colour: a blend of the two ask colours.
        QVERIFY(askText != e.dom().getColor("AskHistAlwaysText"));
        QCOMPARE(askText.green(), 0);
        QVERIFY(askText.red() >= 0x40);
    }
    // Right-aligned in the left half, the delta in the right half.
    QVERIFY(textOp(dev, ask)->at.x() > e.domLeft());
    QVERIFY(textOp(dev, delta)->at.x() > textOp(dev, ask)->at.x());
}

void TstChartPaintEdge::numbersReadableOnBars_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("delta");
    QTest::addColumn<QColor>("askColor");
    QTest::addColumn<QColor>("onBar");
    QTest::addColumn<QColor>("beside");
    const QColor grey(128, 128, 128);
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    // An invalid colour means "not applicable": as askColor it keeps the default bar colours, as
    // beside it skips the check next to the bar.
    const QColor none;
    // Asks from 100.25 up, sizes 500 + 10 k; imbalances 40 + k at k = 1, 5, ..., 29.
    QTest::newRow("grey imbalance on the full cyan bar: black")
            << 100.25 + 29 * kT << true << QColor() << black << none;
    // The imbalance here is 41 against the largest of 69, so the bar ends inside the column and
    // the number lies partly on it and partly on the background.
    QTest::newRow("grey imbalance on a shorter cyan bar: black on it, grey beside it")
            << 100.25 + kT << true << QColor() << black << grey;
    QTest::newRow("white size on a red bar: kept") << 100.25 << false << QColor() << white << none;
    QTest::newRow("white size on a pale bar: black")
            << 100.25 << false << QColor(255, 200, 200) << black << none;
}

void TstChartPaintEdge::numbersReadableOnBars()
{
    QFETCH(double, price);
    QFETCH(bool, delta);
    QFETCH(QColor, askColor);
    QFETCH(QColor, onBar);
    QFETCH(QColor, beside);
    EdgeRig e(hub.get());
    // Makes the delta column show imbalances in place of changes; the prices in the data rows are
    // picked for their imbalances.
    e.r.settings.setString("DoMDelta", "l");
    e.book();
    e.dom().setBool("ShowHistAlways", true);
    e.dom().setBool("ShowTotalVol", false);
    if (askColor.isValid()) {
        // A bar's colour is blended from Ask1 and Ask2. With both equal the blend is that same
        // colour, whatever the size of the level.
        e.dom().setColor("Ask1", askColor);
        e.dom().setColor("Ask2", askColor);
    }
    // The record isn't needed; the pass leaves the column width and margin set before the image is
    // drawn.
    e.paint();
    const QImage img = e.r.render();
    const int half = e.r.doc.domHistWidth / 2;
    // The column is split in two: sizes left of the middle, deltas right of it. xMid is where the
    // right half begins.
    const int xMid = e.domLeft() + half + 2;
    const int y = e.r.yOf(price);
    // A row is centred on its price: with 12 pixels a row it would reach from y - 6 to y + 5.
    const int top = y - PaintRig::kRowPx / 2;
    const int bottom = top + PaintRig::kRowPx - 1;
    // The bar from its left end along the row's top line, clear of the number.
    const int barLeft = delta ? xMid + 1 : e.domLeft() + 1;
    const QColor bar(img.pixel(barLeft, top));
    int barRight = barLeft;
    // Finds the bar's end by its colour. This needs a bar of one flat colour and a line that the
    // digits don't touch, hence the row's top line.
    while (QColor(img.pixel(barRight + 1, top)) == bar)
        ++barRight;
    // The delta column ends at the frame's right line, which a full bar covers.
    const int columnRight = delta ? e.domLeft() + e.r.doc.domHistWidth + 2 : xMid - 1;
    // A scan that ran on past the column would have measured something other than the bar.
    QVERIFY(barRight <= columnRight);
    const QColor seen = strokeOn(img, QRect(QPoint(barLeft, top), QPoint(barRight, bottom)), bar);
    QVERIFY2(near(seen, onBar), qPrintable(seen.name() + " on " + bar.name()));
    if (!beside.isValid())
        return;
    // Rows that expect a colour beside the bar need a bar shorter than the column, otherwise there
    // is no background left to read.
    QVERIFY(barRight < columnRight);
    const QColor back(img.pixel(barRight + 1, top));
    const QColor besideSeen =
            strokeOn(img, QRect(QPoint(barRight + 1, top), QPoint(columnRight, bottom)), back);
    QVERIFY2(near(besideSeen, beside), qPrintable(besideSeen.name() + " on " + back.name()));
}

void TstChartPaintEdge::totalReadableOnItsBar()
{
    // The bid total's bar, a third of its row in the bright bid colour, under the start of the
    // white number.
    EdgeRig e(hub.get());
    e.book();
    e.dom().setBool("ShowHistAlways", true);
    e.dom().setString("TotalVolPos", "R");
    e.paint();
    const QImage img = e.r.render();
    // Three pixels right of the column, the same x at which totals() expects the numbers to start.
    const int left = e.domLeft() + e.r.doc.domHistWidth + 3;
    // The bid total hangs below the last-price line, so its row begins at the line's pixel and
    // isn't centred on it like the rows of the book.
    const int top = e.r.yOf(100);
    const int bottom = top + PaintRig::kRowPx - 1;
    const QColor bar = e.dom().getColor("TotalVolBid");
    // Its top row holds the last-price line: the bar read a row lower.
    const int line = top + 1;
    // Establishes that the scan starts on the bar; from any other colour barRight would measure
    // the wrong thing.
    QCOMPARE(QColor(img.pixel(left, line)), bar);
    int barRight = left;
    while (QColor(img.pixel(barRight + 1, line)) == bar)
        ++barRight;
    // 20 x 100 + 10 x 190 for the first 20 bids. Against the ask total of 11900 this is about
    // 0.33, the third of the row that the bar takes.
    const QString total = hub->volumeToStr(3900, &e.r.sym);
    const int right = left + QFontMetrics(e.r.plot->valueFont).boundingRect(total).width() - 1;
    // The number has to reach beyond the bar, so that both of its parts can be checked.
    QVERIFY(barRight < right);
    const QColor onBar = strokeOn(img, QRect(QPoint(left, line), QPoint(barRight, bottom)), bar);
    QVERIFY2(near(onBar, Qt::black), qPrintable(onBar.name()));
    const QColor back(img.pixel(barRight + 1, line));
    const QColor beside =
            strokeOn(img, QRect(QPoint(barRight + 1, line), QPoint(right, bottom)), back);
    QVERIFY2(near(beside, e.dom().getColor("BidHistAlwaysText")), qPrintable(beside.name()));
}

void TstChartPaintEdge::crossedBook()
{
    EdgeRig e(hub.get());
    // Asks from 99.5, two ticks below the best bid.
    e.book(30, 30, 99.5);
    e.dom().setBool("ShowHistAlways", false);
    e.dom().setBool("ShowTotalVol", false);
    const auto devp = e.paint();
    const RecordingDevice &dev = *devp;
    const QStringList t = texts(dev);
    // These asks lie at 99.50, 99.75 and 100, at or below the best bid, and their numbers must not
    // appear. The next one, 530 at 100.25, is the first above the bid and is drawn.
    for (qint64 size : {500, 510, 520})
        QVERIFY2(!t.contains(hub->volumeToStr(size, &e.r.sym)), qPrintable(t.join(' ')));
    QVERIFY(t.contains(hub->volumeToStr(530, &e.r.sym)));
    // Pixel y grows downwards, so the smaller y is the higher price: 100.25 stands above the bid
    // of 100.
    QCOMPARE(textOp(dev, hub->volumeToStr(530, &e.r.sym))->at.y()
                     < textOp(dev, hub->volumeToStr(100, &e.r.sym))->at.y(),
             true);
}

void TstChartPaintEdge::lastPriceRowWithoutBids_data()
{
    QTest::addColumn<double>("lastPrice");
    QTest::addColumn<QString>("color");
    // With no bids the best ask of 100.25 decides alone. One tick below it is 100: a last price of
    // 100.50 is above that and counts as the ask side, while exactly 100 still counts as the bid
    // side.
    QTest::newRow("above best ask - tick") << 100.5 << "LastPriceAsk";
    QTest::newRow("at best ask - tick") << 100.0 << "LastPriceBid";
}

void TstChartPaintEdge::lastPriceRowWithoutBids()
{
    QFETCH(double, lastPrice);
    QFETCH(QString, color);
    EdgeRig e(hub.get());
    e.book(0, 30);
    e.r.doc.setLastPrice(lastPrice);
    const auto devp = e.paint();
    const RecordingDevice &dev = *devp;
    // Both possible colours come from the settings, so an outline on the wrong side would leave
    // this list empty.
    const QList<QRectF> rows = outlinesIn(dev, e.dom().getColor(color));
    QCOMPARE(rows.size(), 1);
    const int yLP = e.r.yOf(lastPrice);
    // The outline encloses the whole row and thus starts half a row above the price's own pixel.
    QCOMPARE(rows.first().top(), double(yLP - PaintRig::kRowPx / 2));
    QCOMPARE(rows.first().left(), double(e.domLeft() + 1));
}

void TstChartPaintEdge::totals_data()
{
    QTest::addColumn<QString>("position");
    QTest::newRow("beside the line") << "R";
    QTest::newRow("above and below the column") << "BA";
}

void TstChartPaintEdge::totals()
{
    QFETCH(QString, position);
    EdgeRig e(hub.get());
    e.book();
    e.dom().setString("TotalVolPos", position);
    // Above and below the column the whole book is in view.
    if (position == "BA")
        e.r.setView(0, 92);
    const auto devp = e.paint();
    const RecordingDevice &dev = *devp;
    // The first 20 levels, some of them below the view: 20 x 100 + 10 x 190 and 20 x 500 + 1900.
    const QString bidTotal = hub->volumeToStr(3900, &e.r.sym);
    const QString askTotal = hub->volumeToStr(11900, &e.r.sym);
    const Op *bid = textOp(dev, bidTotal);
    const Op *ask = textOp(dev, askTotal);
    QVERIFY2(bid && ask, qPrintable(texts(dev).join(' ')));
    const Op *time = textOp(dev, "09:35:07");
    QVERIFY(time);
    // The flow column is off, so the first outline in the frame colour is that of the DoM column.
    const QRectF frame = outlinesIn(dev, e.dom().getColor("FrameColor")).first();
    const int yLP = e.r.yOf(100);
    const int domW = e.r.doc.domHistWidth;
    const QFontMetrics fm(e.r.plot->valueFont);
    // The ask total has more digits than the bid total, so its width decides how much room the
    // totals need.
    const int totalW = fm.boundingRect(askTotal).width();
    if (position == "R") {
        QCOMPARE(int(ask->at.x()), e.domLeft() + domW + 3);
        QVERIFY(ask->at.y() <= yLP && bid->at.y() > yLP);
        QVERIFY(time->at.y() < frame.top());
        // The 10 is the gap in front of the column and the 3 the gap behind it. Totals beside the
        // line add their width; above and below the column they fit within it and add nothing.
        QCOMPARE(e.r.plot->lastPriceLabelMargin, 5 + 10 + domW + 3 + totalW);
    } else {
        QCOMPARE(int(ask->at.x()), e.domLeft() + 1);
        QVERIFY(ask->at.y() < frame.top());
        QVERIFY(bid->at.y() > frame.bottom());
        // The time sits above the ask total.
        QVERIFY(time->at.y() < ask->at.y() - PaintRig::kRowPx + 1);
        QCOMPARE(e.r.plot->lastPriceLabelMargin, 5 + 10 + domW + 3);
    }
}

void TstChartPaintEdge::marginAndFallback()
{
    EdgeRig e(hub.get());
    // A colour of its own for the line, so that linesIn() picks up no other element.
    const QColor lineColor(255, 0, 255);
    e.r.settings.setColor("LastPriceLineColor", lineColor);
    // Nothing to show: no column, no line of its own; the pass draws its short line.
    const auto emptyp = e.paint();
    const RecordingDevice &empty = *emptyp;
    QCOMPARE(linesIn(empty, lineColor),
             QList<QLineF>({QLineF(e.r.xOf(4), e.r.yOf(100), e.r.plotRect().right(), e.r.yOf(100))}));
    QCOMPARE(e.r.doc.domHistWidth, 0);

    e.book();
    // Reset so that the 1 read below was set by this pass: the margin has grown and the plot has
    // to scroll to make room for it.
    e.r.doc.scrollPending = 0;
    const auto devp = e.paint();
    const RecordingDevice &dev = *devp;
    const int m = e.r.plot->lastPriceLabelMargin;
    QVERIFY(m > 0);
    QCOMPARE(int(e.r.doc.scrollPending), 1);
    // The line from the last bar to the column, and on from its right to the edge.
    const int after = e.domLeft() + e.r.doc.domHistWidth + 3;
    // Two segments, since the line leaves out the column. They are compared in drawing order.
    QCOMPARE(linesIn(dev, lineColor),
             QList<QLineF>({QLineF(e.r.xOf(4), e.r.yOf(100), e.domLeft(), e.r.yOf(100)),
                            QLineF(after, e.r.yOf(100), e.r.plotRect().right(), e.r.yOf(100))}));

    // Smaller values keep the column width and the margin; no new scroll.
    const int width = e.r.doc.domHistWidth;
    // Sizes of at most 22 need less room than the earlier ones. Keeping the width stops the column
    // from jittering and the chart from scrolling whenever the sizes in the book change.
    e.stream->book.bids = levels(100, -kT, 3, 1);
    e.stream->book.asks = levels(100 + kT, kT, 3, 2);
    e.stream->book.updateStat();
    e.r.doc.scrollPending = 0;
    e.paint();
    QCOMPARE(e.r.doc.domHistWidth, width);
    QCOMPARE(e.r.plot->lastPriceLabelMargin, m);
    QCOMPARE(int(e.r.doc.scrollPending), 0);

    // Scrolled to the last bar, the column and its totals lie inside the plot.
    e.book();
    // Ends the view at the last bar, index 4, so nothing fits to its right until scrollToLastBar()
    // applies the margin left by the previous paint.
    e.r.keyAxis->setRange(QCPRange(-80, 4));
    e.r.plot->scrollToLastBar();
    const auto scrolledp = e.paint();
    const RecordingDevice &scrolled = *scrolledp;
    const QFontMetrics fm(e.r.plot->valueFont);
    // The right end of the wider total, measured from the column after the scroll, since domLeft()
    // follows the new key range.
    const int right = e.domLeft() + e.r.doc.domHistWidth + 3
            + fm.boundingRect(hub->volumeToStr(11900, &e.r.sym)).width();
    QVERIFY2(right <= e.r.plotRect().right(), qPrintable(QString::number(right)));
    QVERIFY(textOp(scrolled, hub->volumeToStr(11900, &e.r.sym)));

    // A column that leaves the plot is not drawn: the short line again.
    e.r.keyAxis->setRange(QCPRange(-88, 5.2));
    const auto clippedp = e.paint();
    const RecordingDevice &clipped = *clippedp;
    QVERIFY(outlinesIn(clipped, e.dom().getColor("FrameColor")).isEmpty());
    QCOMPARE(linesIn(clipped, lineColor).size(), 1);
}

void TstChartPaintEdge::flowColumn()
{
    EdgeRig e(hub.get());
    e.r.doc.withDoM = false;
    e.r.doc.showFlowBuySell = 1;
    e.flow();
    e.dom().setBool("ShowHistAlways", false);
    const auto devp = e.paint();
    const RecordingDevice &dev = *devp;
    const QRectF frame = outlinesIn(dev, e.dom().getColor("FrameColor")).first();
    const int histLeft = e.domLeft();
    // Without the DoM column the flow column takes its place, at the same distance from the last
    // bar.
    QCOMPARE(int(frame.left()), histLeft);
    // 98 + 15 ticks = 101.75 is the topmost row of the table, and the frame begins half a row
    // above it.
    QCOMPARE(int(frame.top()), e.r.yOf(98 + 15 * kT) - PaintRig::kRowPx / 2);
    // Sell volume left, buy volume right of the middle line.
    const Op *sell = textOp(dev, "90");
    const Op *buy = textOp(dev, "20");
    QVERIFY(sell && buy);
    QVERIFY(sell->at.x() < buy->at.x());
    // Two halves of equal width, each sized by the template for the largest volume, 125, plus 2
    // pixels.
    QCOMPARE(e.r.doc.flowHistWidth, 2 * QFontMetrics(e.r.plot->valueFont)
                                                .boundingRect(hub->volumeWidthTemplate(125, &e.r.sym))
                                                .width() + 2);
    // No flow record left: the width drops to 0.
    e.stream->prices.rows.clear();
    e.stream->prices.recalcMax();
    e.paint();
    QCOMPARE(e.r.doc.flowHistWidth, 0);
}

void TstChartPaintEdge::rayLabelBesideColumns_data()
{
    QTest::addColumn<bool>("book");
    QTest::newRow("book") << true;
    QTest::newRow("flow") << false;
}

void TstChartPaintEdge::rayLabelBesideColumns()
{
    QFETCH(bool, book);
    EdgeRig e(hub.get());
    e.r.doc.withDoM = book;
    e.r.doc.showFlowBuySell = book ? 0 : 1;
    if (book)
        e.book();
    else
        e.flow();
    // The last bar near the right edge: the columns end where the ray labels begin.
    e.r.setView(5 - 89.5, 97);
    HorzHistList &hh = e.r.doc.hhist;
    // One row per slot. Row 0 goes with values[0] of the levels, so the two have to be filled
    // together.
    hh.rows = QList<HorzHistItem>(HorzHistLevel::Slots);
    hh.levels.clear();
    for (int k = 0; k <= 8; ++k) {
        hh.levels << HorzHistLevel(99 + k * kT);
        // A peak at k = 4, price 100: values rise from 60 at 99 to 100 and fall back to 60 at 101.
        // The maxValue, pocPrice, highPrice and lowPrice set below have to agree with this.
        hh.levels.last().values[0] = 100 - 10 * qAbs(k - 4);
    }
    HorzHistItem &row = hh.rows[0];
    row.state = row.active = row.loaded = true;
    row.vType = HorzHistTypes::VtVol;
    row.tf = HorzHistTypes::VtfToday;
    row.maxValue = 100;
    row.pocPrice = 100;
    row.highPrice = 101;
    row.lowPrice = 99;
    row.mvRay = row.mvLabel = true;
    // Used by nothing else that draws text here, so the ray's labels can be picked out by their
    // pen.
    row.colorMV = QColor(0xe0, 0x11, 0x22);
    const auto dev = e.paint();
    const QList<QRectF> frames = outlinesIn(*dev, e.dom().getColor("FrameColor"));
    QVERIFY(!frames.isEmpty());
    const int columnsLeft = int(frames.first().left());
    // Within the label's width of the right edge.
    QVERIFY(frames.first().right() + 30 > e.r.plotRect().right());
    const int y = e.r.yOf(100);
    QList<QRect> labels;
    for (const Op &op : dev->texts()) {
        if (op.pen != row.colorMV)
            continue;
        QFont font(QStringLiteral("Roboto"));
        font.setPixelSize(op.fontPixelSize);
        // The metrics give the box relative to the text's origin on its baseline; moving it by the
        // drawing position gives the pixels the glyphs cover.
        labels << QFontMetrics(font).tightBoundingRect(op.text).translated(op.at.toPoint());
    }
    QCOMPARE(labels.size(), 2);
    for (const QRect &label : std::as_const(labels)) {
        QVERIFY2(label.right() < columnsLeft, qPrintable(QString::number(label.right())));
        QVERIFY(label.left() >= e.r.plotRect().left());
    }
    // The labels come in drawing order: the first stands above the ray, the second under it.
    QVERIFY(labels.at(0).bottom() < y && labels.at(1).top() > y);
}

void TstChartPaintEdge::storedHighlights()
{
    EdgeRig e(hub.get());
    e.book();
    e.dom().setBool("ShowHistAlways", false);
    e.dom().setBool("ShowTotalVol", false);
    const QColor back(0, 0, 250);
    const QColor font(250, 250, 0);
    LimitCellState s;
    s.isApply = true;
    s.back = back;
    s.font = font;
    s.border = QColor(Qt::transparent);
    // The key is made of side, price and tick. 100 + 2 ticks on the sell side is the ask at k = 1,
    // the one with size 510.
    e.r.doc.edgeHistHighlights.insert(
            ClusterChart::edgeHistKey(LimitTypes::sell, 1, 100 + 2 * kT, kT), s);
    const auto devp = e.paint();
    const RecordingDevice &dev = *devp;
    const Op *marked = textOp(dev, hub->volumeToStr(510, &e.r.sym));
    QCOMPARE(marked->pen, font);
    // Exactly one fill in the highlight's colour: the state reaches its own cell and no other.
    int backFills = 0;
    for (const Op &op : dev.ofKind(Op::Rect))
        backFills += op.brush == back ? 1 : 0;
    QCOMPARE(backFills, 1);
    // The neighbouring ask, one tick lower, keeps its normal text colour.
    QVERIFY(textOp(dev, hub->volumeToStr(500, &e.r.sym))->pen != font);
}

void TstChartPaintEdge::lastPriceLine_data()
{
    QTest::addColumn<bool>("line");
    QTest::addColumn<bool>("onScale");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("viewEnd");
    QTest::addColumn<QString>("expected");
    QTest::newRow("line, label on the chart: to the first empty slot") << true << false << 100.0
                                                                       << 60.0 << "left-after";
    QTest::newRow("line, label on the scale: to the right edge") << true << true << 100.0 << 60.0
                                                                 << "left-right";
    QTest::newRow("no line, label on the scale: the short line") << false << true << 100.0
                                                                 << 60.0 << "after-right";
    // The view ends at slot 5, where the short line would start, so it has no length left.
    QTest::newRow("no line, last bar at the right edge: nothing") << false << true << 100.0
                                                                  << 5.0 << "";
    QTest::newRow("price above the view: nothing") << true << true << 130.0 << 60.0 << "";
}

void TstChartPaintEdge::lastPriceLine()
{
    QFETCH(bool, line);
    QFETCH(bool, onScale);
    QFETCH(double, price);
    QFETCH(double, viewEnd);
    QFETCH(QString, expected);
    EdgeRig e(hub.get());
    // With the DoM column off as well, nothing but the last-price settings decides which line is
    // drawn.
    e.r.doc.isTodayTo = false;
    e.r.doc.withDoM = false;
    e.r.doc.lastPriceLine = line;
    e.r.doc.lastPriceLabel = 1;
    e.r.doc.lastPriceLabelSide = onScale;
    e.r.doc.setLastPrice(price);
    // Always 93 slots wide; viewEnd alone decides how much room is left behind the last bar. 60
    // gives a view from -33 to 60.
    e.r.keyAxis->setRange(QCPRange(viewEnd - 93, viewEnd));
    const auto devp = e.paint();
    const RecordingDevice &dev = *devp;
    const QList<QLineF> lines = linesIn(dev, e.r.settings.getColor("LastPriceLineColor"));
    if (expected.isEmpty()) {
        QVERIFY(lines.isEmpty());
        return;
    }
    const QRect clip = e.r.plotRect();
    // The first empty slot: "after" in the expected names, where "left" and "right" are the plot's
    // edges.
    const int xAfter = e.r.xOf(5);
    const int y = e.r.yOf(price);
    const QLineF want = expected == "left-after"    ? QLineF(clip.left(), y, xAfter, y)
            : expected == "left-right"              ? QLineF(clip.left(), y, clip.right(), y)
                                                    : QLineF(xAfter, y, clip.right(), y);
    QCOMPARE(lines, QList<QLineF>({want}));
}

void TstChartPaintEdge::lastPriceLabel_data()
{
    QTest::addColumn<bool>("showTime");
    QTest::addColumn<double>("viewEnd");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("price only") << false << 60.0 << true;
    QTest::newRow("a wider time widens the box") << true << 60.0 << true;
    // 0.3 of a slot behind the last bar is too narrow for the box.
    QTest::newRow("at the right edge: not drawn, the short line") << true << 5.3 << false;
}

void TstChartPaintEdge::lastPriceLabel()
{
    QFETCH(bool, showTime);
    QFETCH(double, viewEnd);
    QFETCH(bool, drawn);
    EdgeRig e(hub.get());
    e.r.doc.isTodayTo = false;
    e.r.doc.withDoM = false;
    e.r.doc.lastPriceLabel = 1;
    e.r.doc.lastPriceLabelSide = 0;
    // A single digit, narrower than the time, so that the time decides the width of the box once
    // it is shown.
    e.r.doc.lastPriceText = QStringLiteral("5");
    e.r.settings.setBool("LastPriceTime", showTime);
    e.r.keyAxis->setRange(QCPRange(viewEnd - 93, viewEnd));
    e.r.doc.scrollPending = 0;
    const auto devp = e.paint();
    const RecordingDevice &dev = *devp;
    const QFontMetrics fm(e.r.plot->valueFont);
    const QRect price = fm.boundingRect("5");
    const int halfH = price.height() / 2;
    const int timeW = fm.boundingRect("09:35:07").width();
    // The arrow's tip takes half the text height, and the wider text sets the rest. With a price 6
    // wide and 10 high the label is 6 + 5 + 1 = 12 wide.
    const int labelW = showTime ? timeW + halfH : price.width() + halfH + 1;
    // Holds in the row without a drawn label too: the margin and the scroll request don't wait
    // until there is room, since they are what makes the room.
    QCOMPARE(e.r.plot->lastPriceLabelMargin, 5 + labelW);
    QCOMPARE(int(e.r.doc.scrollPending), 1);
    const QList<Op> polygons = dev.ofKind(Op::Polygon);
    QCOMPARE(polygons.size(), drawn ? 1 : 0);
    const QList<QLineF> lines = linesIn(dev, e.r.settings.getColor("LastPriceLineColor"));
    if (!drawn) {
        QCOMPARE(lines.size(), 1);
        QVERIFY(!textOp(dev, "5"));
        return;
    }
    QVERIFY(lines.isEmpty());
    const QPolygonF arrow = polygons.first().polygon;
    const int xL = e.r.xOf(5) + halfH;
    // The tip touches the first empty slot at the price; the box itself starts halfH further
    // right.
    QCOMPARE(arrow.first(), QPointF(xL - halfH, e.r.yOf(100)));
    const int textW = showTime ? timeW : price.width() + 1;
    QCOMPARE(int(arrow.boundingRect().width()), textW - 1 + halfH);
    QCOMPARE(polygons.first().brush, e.r.settings.getColor("LastPriceChartLabel"));
    QCOMPARE(textOp(dev, "5")->pen, e.r.settings.getColor("LastPriceChartText"));
    QCOMPARE(textOp(dev, "09:35:07") != nullptr, showTime);
    // The time stands outside the box, above its upper edge.
    if (showTime)
        QVERIFY(textOp(dev, "09:35:07")->at.y() < e.r.yOf(100) - halfH);
}

void TstChartPaintEdge::rayLabelBesideLastPrice_data()
{
    // The "Today" ray at the last price or a few pixels above it, the label with or without
    // its time.
    QTest::addColumn<int>("above");
    QTest::addColumn<bool>("showTime");
    QTest::newRow("at the last price") << 0 << false;
    QTest::newRow("a few pixels above") << 4 << false;
    QTest::newRow("with the time") << 0 << true;
}

// The ray's labels give way to the last price's label right of the last bar: they move left
// along the ray, clear of its box, still above and under the line; the ray stops at the box.
void TstChartPaintEdge::rayLabelBesideLastPrice()
{
    QFETCH(int, above);
    QFETCH(bool, showTime);
    EdgeRig e(hub.get());
    e.r.doc.isTodayTo = false;
    e.r.doc.withDoM = false;
    e.r.doc.lastPriceLabel = 1;
    e.r.doc.lastPriceLabelSide = 0;
    e.r.doc.lastPriceText = QStringLiteral("100.00");
    e.r.settings.setBool("LastPriceTime", showTime);
    // The label ends a few pixels left of the plot's right edge, where the ray's labels are:
    // 20 pixels a bar.
    const QFontMetrics fm(e.r.plot->valueFont);
    // Takes the full text height where the real label needs about half, so the box ends a little
    // further from the edge.
    const int labelW = fm.boundingRect(showTime ? "09:35:07" : "100.00").width()
            + fm.boundingRect("100.00").height();
    // Places the view's end labelW + 12 pixels behind slot 5. With labelW = 48 that is 60 pixels
    // or 3 slots, so the view ends at 8.
    const double end = 5 + (labelW + 12) / 20.0;
    e.r.keyAxis->setRange(QCPRange(end - e.r.plotRect().width() / 20.0, end));
    // Converted back from a pixel, so the ray lies exactly the given number of pixels above the
    // last price's line; the value needn't fall on a tick.
    const double poc = e.r.valueAxis->pixelToCoord(e.r.yOf(100) - above);
    HorzHistList &hh = e.r.doc.hhist;
    hh.rows = QList<HorzHistItem>(HorzHistLevel::Slots);
    hh.levels.clear();
    for (int k = 0; k <= 8; ++k) {
        hh.levels << HorzHistLevel(99 + k * kT);
        hh.levels.last().values[0] = 100 - 10 * qAbs(k - 4);
    }
    HorzHistItem &row = hh.rows[0];
    row.state = row.active = row.loaded = true;
    row.vType = HorzHistTypes::VtVol;
    row.tf = HorzHistTypes::VtfToday;
    row.maxValue = 100;
    row.pocPrice = poc;
    row.highPrice = 101;
    row.lowPrice = 99;
    row.mvRay = row.mvLabel = true;
    row.colorMV = QColor(0xe0, 0x11, 0x22);
    e.r.doc.scrollPending = 0;
    const auto dev = e.paint();
    const QList<Op> polygons = dev->ofKind(Op::Polygon);
    QCOMPARE(polygons.size(), 1);
    QRect price = polygons.first().polygon.boundingRect().toAlignedRect();
    if (showTime) {
        const Op *time = textOp(*dev, "09:35:07");
        QVERIFY(time);
        QFont font(time->fontFamily);
        font.setPixelSize(time->fontPixelSize);
        // The time is text outside the polygon, so its box is joined to the area that the labels
        // must avoid.
        price |= QFontMetrics(font).tightBoundingRect(time->text).translated(time->at.toPoint());
    }
    // The box has to fit in the plot, otherwise the label would not be drawn and there would be
    // nothing to give way to.
    QVERIFY(price.right() < e.r.plotRect().right());
    QList<QRect> labels;
    for (const Op &op : dev->texts()) {
        if (op.pen != row.colorMV)
            continue;
        QFont font(op.fontFamily);
        font.setPixelSize(op.fontPixelSize);
        labels << QFontMetrics(font).tightBoundingRect(op.text).translated(op.at.toPoint());
    }
    QCOMPARE(labels.size(), 2);
    for (const QRect &label : std::as_const(labels)) {
        QVERIFY2(!label.intersects(price),
                 qPrintable(QStringLiteral("%1,%2 under the price at %3,%4")
                                    .arg(label.x()).arg(label.y()).arg(price.x()).arg(price.y())));
        QVERIFY(label.left() >= e.r.plotRect().left());
    }
    const int y = e.r.yOf(poc);
    QVERIFY(labels.at(0).bottom() < y && labels.at(1).top() > y);
    // The ray runs up to the label, not through it.
    const QImage img = e.r.render();
    int through = 0;
    for (int x = price.left(); x <= price.right(); ++x)
        for (int yy = price.top(); yy <= price.bottom(); ++yy)
            through += img.pixelColor(x, yy) == row.colorMV;
    QCOMPARE(through, 0);
    // Two pixels left of the box the ray must be visible, otherwise the zero above would also hold
    // with no ray at all.
    QCOMPARE(img.pixelColor(price.left() - 2, y), row.colorMV);
}

void TstChartPaintEdge::fixture()
{
    // A 30-level book and a flow table right of a footprint-free bar chart.
    EdgeRig e(hub.get());
    e.r.generate(40, 12);
    e.r.doc.bars.remove(0, 5);
    e.r.doc.chartKind = 0;
    e.r.doc.chartBarType = 5;
    const ClusterChartItem &lastBar = e.r.doc.bars.constLast();
    const double lp = lastBar.close;
    // The generated bars end at a price of their own, so the last price is taken from the last
    // bar's close, and the book and flow table are built around it.
    e.r.doc.setLastPrice(lp);
    e.r.doc.showFlowBuySell = 1;
    e.r.settings.setString("DoMDelta", "l");
    quint32 seed = 3;
    // A small generator with a fixed seed, so every run paints the same picture. The
    // multiplication wraps at 32 bits, and the shift leaves values from 0 to 16777215, so the
    // remainders taken below are never negative.
    auto next = [&seed]() { return int((seed = seed * 1664525u + 1013904223u) >> 8); };
    QList<DoMLevel> bids, asks;
    for (int k = 0; k < 30; ++k) {
        DoMLevel b;
        b.price = lp - k * kT;
        // Sizes of 20 to 139, with 180 more at k = 7, 8 and 9 for a visible wall. The asks get
        // theirs, 160 more, at k = 11 and 12.
        b.size = 20 + next() % 120 + (k > 6 && k < 10 ? 180 : 0);
        // Draws a second number just when the first is divisible by 3, so adding or moving a call
        // to next() changes every later value.
        b.imbalance = next() % 3 == 0 ? next() % 90 : 0;
        bids << b;
        DoMLevel a;
        a.price = lp + (k + 1) * kT;
        a.size = 20 + next() % 110 + (k > 10 && k < 13 ? 160 : 0);
        a.imbalance = next() % 3 == 0 ? next() % 90 : 0;
        asks << a;
    }
    e.stream->book.bids = bids;
    e.stream->book.asks = asks;
    e.stream->book.updateStat();
    for (int k = -24; k <= 20; ++k) {
        // Highest at the last price, 400, falling by 14 a tick to 64 at k = -24; half of it plus 0
        // to 59 is the volume of either side.
        const qint64 peak = 400 - 14 * qAbs(k);
        e.stream->prices.rows << PriceStatRow{lp + k * kT, qMax<qint64>(5, peak / 2 + next() % 60),
                                              qMax<qint64>(5, peak / 2 + next() % 60)};
    }
    e.stream->prices.recalcMax();
    // 32 ticks either way cover the book, which reaches 29 ticks down and 30 up; the bars may
    // widen the range further.
    double high = lp + 32 * kT;
    double low = lp - 32 * kT;
    for (const ClusterChartItem &b : std::as_const(e.r.doc.bars)) {
        high = qMax(high, b.high);
        low = qMin(low, b.low);
    }
    e.r.valueAxis->setRange(QCPRange(low - 2 * kT, high + 2 * kT));
    e.r.keyAxis->setRange(QCPRange(-0.5, 44));
    // The first pass works out the margin that scrollToLastBar() needs; the second records the
    // chart in its scrolled position.
    e.paint();
    e.r.plot->scrollToLastBar();
    const auto devp = e.paint();
    const RecordingDevice &dev = *devp;
    // The flow column and the DoM column side by side, one frame each. A column that didn't fit
    // would be left out and miss its frame.
    QCOMPARE(outlinesIn(dev, e.dom().getColor("FrameColor")).size(), 2);
    QVERIFY(textOp(dev, "09:35:07"));
    // The picture is saved only if this variable is set; a normal run writes no file.
    const QString dir = qEnvironmentVariable("TN_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        e.r.render().save(dir + "/chart_edge_dom_flow.png");
}

QTEST_MAIN(TstChartPaintEdge)
#include "tst_chartpaintedge.moc"
