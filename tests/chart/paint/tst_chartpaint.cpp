/*
 * Checks how the chart's painter draws footprint and classic profile bars, their labels, limit
 * marks and overlay lines. A test that needs a chart builds its own PaintRig on the hub made in
 * initTestCase, adds bars, sets the axis ranges, and then either records the drawing operations or
 * renders an image. Recorded operations are found by colour and text through the small helpers at
 * the top, so tests give an element its own colour where two could be confused. Other tests draw
 * the same scene by two routes and require equal pixels; drawFootprintBarByBar is such a second
 * route. Fonts and widths held by the plot are filled in by painting, so tests that measure with
 * them render once first.
 */
#include <QSignalSpy>
#include <QTest>
#include <QLineF>
#include <QStandardPaths>

#include "chartpaintrig.h"
#include "chart/paint/cellspans.h"
#include "chart/paint/chartpaintutil.h"
#include "limits/limitapplyg.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <climits>
#include <cmath>

using rig::Op;
using rig::PaintRig;
using rig::RecordingDevice;

namespace {
// Prices below are written as 100 + n * kT: n is the row of a cell, and a row reaches kT / 2 to
// either side of its price. Adding or taking half a step therefore gives a row's upper or lower
// edge.
constexpr double kT = PaintRig::kTick;

// Makes one cell per volume, each a tick above the one before. Missing deltas become 0 and surplus
// ones are ignored: cellsFrom(100, {10, 20}, {5}) gives volume 10 with delta 5 at 100, and volume
// 20 with delta 0 at 100 + kT.
QList<rig::CellSpec> cellsFrom(double low, const QList<qint64> &volumes, const QList<qint64> &deltas = {})
{
    QList<rig::CellSpec> out;
    for (int i = 0; i < volumes.size(); ++i)
        out.append({low + i * kT, volumes.at(i), i < deltas.size() ? deltas.at(i) : 0});
    return out;
}

// Rectangles filled (brush set) in colour c.
QList<QRectF> fills(const RecordingDevice &dev, const QColor &c)
{
    // rgb() leaves the alpha out, so the alpha is compared separately. A fill only one pixel wide
    // is recorded as a line and not as a rectangle, so it is missing here; profileWidths looks for
    // such fills among the lines.
    QList<QRectF> out;
    for (const Op &op : dev.ofKind(Op::Rect))
        if (op.brush.isValid() && op.brush.rgb() == c.rgb() && op.brush.alpha() == c.alpha())
            out << op.rect;
    return out;
}

// Outlines (no brush) drawn with pen colour c.
QList<QRectF> outlines(const RecordingDevice &dev, const QColor &c)
{
    // A shape drawn with pen and brush in one call carries both in one operation, so it counts
    // among the fills and is left out here.
    QList<QRectF> out;
    for (const Op &op : dev.ofKind(Op::Rect))
        if (!op.brush.isValid() && op.pen == c)
            out << op.rect;
    return out;
}

QStringList texts(const RecordingDevice &dev)
{
    // The order of drawing is kept. Tests that compare the whole list, such as tdCountFontAndStack
    // and textsNeedTemplateWidth, depend on it.
    QStringList out;
    for (const Op &op : dev.texts())
        out << op.text;
    return out;
}

const Op *textOp(const RecordingDevice &dev, const QString &text)
{
    // The first match wins, and null means the text was not written. The callers dereference the
    // result at once, so they first check that the text is there.
    for (const Op &op : dev.ops())
        if (op.kind == Op::Text && op.text == text)
            return &op;
    return nullptr;
}

// The column x of img in colour c, within the rows of area.
int countColor(const QImage &img, const QRect &area, const QColor &c)
{
    int n = 0;
    // The area may reach past the image; it is cut to it, and an area wholly outside counts 0. The
    // match is exact, alpha included, so blended edge pixels do not count.
    const QRect a = area & img.rect();
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (img.pixel(x, y) == c.rgba())
                ++n;
    return n;
}

// Makes an applied highlight. A fully transparent colour stands for a part that is not drawn, and
// size 0 gives no mark while the cell's border remains, which maxValueAlwaysBeatsHighlightBorder
// uses.
LimitCellState highlightWith(int size, int style, const QColor &back, const QColor &border,
                             const QColor &font = QColor(Qt::transparent))
{
    LimitCellState s;
    s.isApply = true;
    s.maxDrawSize = size;
    s.drawStyle = style;
    s.back = back;
    s.border = border;
    s.font = font;
    return s;
}

// The zoomed-out footprint of r drawn bar by bar, cell by cell, onto image: one-pixel cell
// bodies right of each bar's column and its side or thin line in it, in the painter's
// order. In a column a cell draws only when its row is outside the rows of the cells the
// column drew, a line only when its rows are outside those of the lines drawn there.
// Volume or delta cells without texts, keys, profiles or labels.
void drawFootprintBarByBar(PaintRig &r, QImage &image)
{
    // 0 and -1 describe an empty range, for which the loop over the bars makes no pass.
    int first = 0;
    int last = -1;
    r.plot->visibleIndexRange(first, last);
    r.plot->clampToCurrentBar(first, last);
    // Every row and column below comes from these two conversions to whole pixels. Prices closer
    // together than a pixel can land on the same row, and that is what the covering rules work on.
    auto px = [&](double key) { return chartPixel(r.keyAxis->coordToPixel(key)); };
    auto py = [&](double price) { return chartPixel(r.valueAxis->coordToPixel(price)); };
    const QCPRange values = r.valueAxis->range();
    const TnBaseProp &s = r.settings;
    const QRgb back = s.getColor("LeftClusterBackColor").rgba();
    const QRgb maxColor = s.getColor("MaxVolumeColor").rgba();
    const QRgb buy = s.getColor("DeltaBuyColor").rgba();
    const QRgb sell = s.getColor("DeltaSellColor").rgba();
    const QRgb maxBuy = s.getColor("MaxBuyColor").rgba();
    const QRgb maxSell = s.getColor("MaxSellColor").rgba();
    const bool delta = r.doc.clusterType1 == 1;
    // A cell at its bar's largest value, of its sign for a delta, in the colour of maxima.
    auto colour = [&](const ClusterChartItem &bar, const ClusterCell &cell) {
        if (!delta)
            return cell.volume >= bar.maxCellVolume ? maxColor : back;
        // Equal largest cells all take the colour of maxima, since the test is >=. Negative and
        // positive deltas have separate maxima, the negative one held as a positive size: in a bar
        // with -50, 30, -20 and 10, the cells -50 and 30 are the maxima. A delta of 0 goes with
        // the buys.
        const qint64 v = cell.deltaAggr;
        if (v < 0)
            return -v >= bar.maxNegDeltaAggr ? maxSell : sell;
        return v >= bar.maxPosDeltaAggr ? maxBuy : buy;
    };
    const QRgb frameColor = s.getColor("ClusterFrameColor").rgba();
    const QRgb up = s.getColor("BarSideUpColor").rgba();
    const QRgb down = s.getColor("BarSideDownColor").rgba();
    const QRgb flat = s.getColor("BarSideFlatColor").rgba();
    const bool thin = s.getBool("ClusterFrame");
    const bool sideLine = s.getBool("ClusterSideLine");
    // The rows painted so far in one pixel column, held as a single span. Gaps inside the span
    // count as painted: after rows 10 and 14, a cell on row 12 is skipped. Only the current column
    // is remembered, which is enough because bars are visited from left to right.
    struct Rows
    {
        // INT_MIN is no real column, so the first cell or line is not taken for a covered one.
        int x = INT_MIN;
        int top = 0;
        int bottom = 0;
        bool covers(int at, int y0, int y1) const { return at == x && y0 >= top && y1 <= bottom; }
        void add(int at, int y0, int y1)
        {
            // A new column starts a new span of just these rows; the minimum and maximum below
            // then leave it as it is.
            if (at != x) {
                x = at;
                top = y0;
                bottom = y1;
            }
            top = qMin(top, y0);
            bottom = qMax(bottom, y1);
        }
    };
    Rows cellRows;
    Rows lineRows;
    // Clips pixel by pixel, so callers may pass rows outside the image. With bottom above top
    // nothing is painted.
    auto put = [&](int x, int top, int bottom, QRgb rgb) {
        for (int y = top; y <= bottom; ++y)
            if (image.rect().contains(x, y))
                image.setPixel(x, y, rgb);
    };
    // A one-pixel line from y0 to y1 without its lower end row, unless it has no length.
    auto line = [&](int x, int y0, int y1, QRgb rgb) {
        // The ends may come in either order. From 50 to 40 the rows 40 to 49 are painted; from 40
        // to 40 row 40 alone.
        const int top = qMin(y0, y1);
        put(x, top, top + qMax(1, qAbs(y1 - y0)) - 1, rgb);
    };
    for (int i = first; i <= last && i < r.doc.bars.size(); ++i) {
        const ClusterChartItem &bar = r.doc.bars.at(i);
        // A bar without a range draws nothing and leaves both spans untouched.
        if (std::isnan(bar.high) || std::isnan(bar.low))
            continue;
        const int x0 = px(i);
        for (const ClusterCell &cell : bar.cells) {
            const double p = cell.price;
            // A cell priced at the very edge of the axis still belongs to the view. Comparing with
            // a tolerance keeps rounding in the price sums from dropping it.
            if ((p < values.lower && !priceEqual(p, values.lower))
                || (p > values.upper && !priceEqual(p, values.upper)))
                continue;
            const int yc = py(p);
            // The cell that reaches a row first keeps it, so the order of bars and cells decides
            // the colour seen. Only the centre row is tested, although the body below may be
            // several rows high.
            if (cellRows.covers(x0, yc, yc))
                continue;
            cellRows.add(x0, yc, yc);
            const int bottom = py(p - kT / 2);
            // The body starts two rows under the row's upper edge but keeps at least one pixel.
            // With edges at 100 and 116 it fills rows 102 to 116; with edges at 100 and 101 the
            // start is pulled back from 102 to 101 and one row remains.
            put(x0 + 1, qMin(py(p + kT / 2) + 2, bottom), bottom, colour(bar, cell));
        }
        // The side line needs both open and close; a bar lacking either can still get its thin
        // line.
        const bool side = sideLine && !std::isnan(bar.open) && !std::isnan(bar.close);
        if (!thin && !side)
            continue;
        const double lo = qMin(bar.open, bar.close);
        const double hi = qMax(bar.open, bar.close);
        // One span decides for both lines of a bar. With the thin line on, it is the range from
        // high to low, so a bar whose range is already covered loses its side line too.
        const int top = thin ? py(bar.high + kT / 2) : py(hi + kT / 2);
        const int bottom = thin ? py(bar.low - kT / 2) : py(lo - kT / 2);
        if (lineRows.covers(x0, top, bottom))
            continue;
        lineRows.add(x0, top, bottom);
        // The thin line goes first and the side line over it in the same column, so the direction
        // colour shows along the body and the frame colour on the rest.
        if (thin)
            line(x0, py(bar.high + kT / 2), py(bar.low - kT / 2), frameColor);
        if (side)
            line(x0, py(lo - kT / 2), py(hi + kT / 2),
                 bar.bodyDirection == 1 ? up : bar.bodyDirection == -1 ? down : flat);
    }
}
} // namespace

// Qt Test runs initTestCase before the other slots and feeds a slot from the one of the same name
// ending in _data. A new test with rows needs both slots declared here.
class TstChartPaint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void scaledFontSize_data();
    void scaledFontSize();
    void styleValues_data();
    void styleValues();
    void initialBalanceOnSessionBarsOnly();

    void noInstrumentPaintsNothing();
    void visibleMaximaCache();
    void visibleMaximaFollowTheLiveBar();
    void shortLastPriceLine();
    void infoBoxOverCells();

    void limitMarks_data();
    void limitMarks();
    void markOutlineAndFill();
    void stampedMarksMatchDrawnOnes_data();
    void thinFillsMatchLines();
    void pixelRunsBlendAsImages_data();
    void pixelRunsBlendAsImages();
    void stampedMarksMatchDrawnOnes();
    void tdCountFontAndStack();
    void tdCountGivesWayToNumbers_data();
    void tdCountGivesWayToNumbers();
    void barLabelsKeepApart_data();
    void barLabelsKeepApart();
    void bigTradeMarkClearOfNumber_data();
    void bigTradeMarkClearOfNumber();
    void classicInitialBalancePeriods_data();
    void classicInitialBalancePeriods();
    void classicLettersAndBlocks();

    void footprintNothingWithoutMaxima();
    void textsNeedTemplateWidth();
    void classicValueAreaClearOfLetters();
    void profileWidths();
    void deltaMaxima();
    void maxValueAlwaysBeatsHighlightBorder();
    void highlightZoomedOutLikeBarByBar_data();
    void highlightZoomedOutLikeBarByBar();
    void hiddenLevelTexts();
    void hiddenVolumeKeepsApart_data();
    void hiddenVolumeKeepsApart();
    void hiddenLevelKeepsApart_data();
    void hiddenLevelKeepsApart();
    void numbersOverStudyLines_data();
    void numbersOverStudyLines();
    void sideLineAndFramePixels();
    void zoomedOutFootprintPixels_data();
    void zoomedOutFootprintPixels();
    void fullFixture();
    void classicFixture();
    void quickSoftwareBackend();

private:
    // Shared by the tests and owned here. Rigs get the bare pointer and are local to a test
    // function, so they are gone before the hub is. A change made to the hub in one test would
    // reach the later ones.
    std::unique_ptr<TnData> hub;
};

void TstChartPaint::initTestCase()
{
    // Has to come before the hub is made, so that standard paths looked up from then on are test
    // locations and not the user's own.
    QStandardPaths::setTestModeEnabled(true);
    hub = std::make_unique<TnData>(nullptr, nullptr, false);
}

void TstChartPaint::scaledFontSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("pixels");
    QTest::newRow("3 at 1 is at least 4") << 3 << 1.0 << 4;
    QTest::newRow("5 at 1") << 5 << 1.0 << 5;
    QTest::newRow("2 at 2") << 2 << 2.0 << 4;
    QTest::newRow("3 at 2") << 3 << 2.0 << 6;
    // A scale of 0 returns the size as it is and skips the least size of 4 too: 3 stays 3 here,
    // while 3 at scale 1 is raised to 4.
    QTest::newRow("3 at 0 unchanged") << 3 << 0.0 << 3;
    QTest::newRow("7 at 1.25 rounds half up") << 7 << 1.5 << 11;
}

void TstChartPaint::scaledFontSize()
{
    QFETCH(int, size);
    QFETCH(double, scale);
    QFETCH(int, pixels);
    PaintRig r(hub.get());
    QCOMPARE(r.plot->scaledFontSize(size, scale), pixels);
}

void TstChartPaint::styleValues_data()
{
    QTest::addColumn<int>("tdLineWidth");
    QTest::addColumn<QString>("maxValueShow");
    QTest::addColumn<int>("sideWidth");
    QTest::addColumn<int>("wantTdWidth");
    QTest::addColumn<int>("wantMaxShow");
    QTest::addColumn<double>("wantRatio");
    // A pen of width 0 is Qt's cosmetic one-pixel pen, which is why a setting of 1 is expected to
    // become 0 while 2 and 3 pass through. A maximum setting that is empty or not a number reads
    // as 0, and the side ratio is 5 for width 0 and 2 for the other widths tried.
    QTest::newRow("width 1 is cosmetic, max 2, side 0") << 1 << "2" << 0 << 0 << 2 << 5.0;
    QTest::newRow("width 2, empty max, side 1") << 2 << "" << 1 << 2 << 0 << 2.0;
    QTest::newRow("non-numeric max") << 3 << "x2" << 3 << 3 << 0 << 2.0;
}

void TstChartPaint::styleValues()
{
    QFETCH(int, tdLineWidth);
    QFETCH(QString, maxValueShow);
    QFETCH(int, sideWidth);
    QFETCH(int, wantTdWidth);
    QFETCH(int, wantMaxShow);
    QFETCH(double, wantRatio);
    PaintRig r(hub.get());
    r.addBar(cellsFrom(100, {10, 20}));
    r.doc.stTDSequential.setBool("Show", true);
    r.doc.stTDSequential.setInt("LineWidth", tdLineWidth);
    r.settings.setString("MaxValueShow", maxValueShow);
    r.settings.setInt("ClusterSideWidth", sideWidth);
    // The plot takes its values from the settings while painting, so its members can only be
    // compared after a render.
    r.render();
    QCOMPARE(r.plot->tdLineWidth, wantTdWidth);
    QCOMPARE(r.plot->maxValueShow, wantMaxShow);
    QCOMPARE(r.plot->clusterSideRatio, wantRatio);
    // Fonts are the value axis's family at the scaled setting.
    QCOMPARE(r.plot->valueFont.family(), r.valueAxis->tickLabelFont().family());
    QCOMPARE(r.plot->valueFont.pixelSize(), r.settings.getInt("ValueFontSize"));
    // The product is cut off, not rounded: a font size of 9 would give 12.6 and so 12 pixels.
    QCOMPARE(r.plot->tdBigFont.pixelSize(), int(r.plot->tdFontSize * 1.4));
}

void TstChartPaint::initialBalanceOnSessionBarsOnly()
{
    PaintRig r(hub.get());
    r.doc.clusterType1 = 8;
    r.addBar(cellsFrom(100, {10, 20}));
    r.doc.stClassicProfile.setBool("InitialBalance", true);
    // The setting is on for both time frames, so only the time frame can switch the flag. The
    // second render also shows that the flag is worked out again and does not stay set from the
    // first.
    r.doc.timeFrame = 86460;
    r.render();
    QVERIFY(r.plot->initialBalance);
    r.doc.timeFrame = 86400;
    r.render();
    QVERIFY(!r.plot->initialBalance);
}

void TstChartPaint::noInstrumentPaintsNothing()
{
    PaintRig r(hub.get());
    r.addBar(cellsFrom(100, {10, 20, 30}));
    r.doc.instrument = nullptr;
    // Odd values that painting a chart would overwrite. Finding them unchanged shows that drawing
    // stopped before it began to lay out cells or stack labels.
    r.doc.cellWidth = -5;
    r.doc.labelStackUp = 77;
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    QVERIFY(fills(dev, r.settings.getColor("LeftClusterProfileColor")).isEmpty());
    QCOMPARE(r.doc.cellWidth, -5);
    QCOMPARE(r.doc.labelStackUp, 77);
}

void TstChartPaint::visibleMaximaCache()
{
    PaintRig r(hub.get());
    r.generate(300, 10);
    r.settings.setBool("ClusterProfileMode", true);
    r.settings.setString("ProfileScale", "V");
    r.setView(10, 4490);
    r.render();
    QVERIFY(r.plot->visibleMaxima);
    const int first = r.doc.visibleFirst;
    const int last = r.doc.visibleLast;
    // The view starts at 10, yet bar 9 counts as visible, so the range takes in one bar before the
    // left edge.
    QCOMPARE(first, 9);
    QVERIFY(last > first && last < 299);

    // A repaint without scrolling keeps the stored maxima.
    r.doc.visibleClusterMax.volume = 987654;
    // The value was planted by hand, so a rebuild from the bars would replace it. It survives only
    // if an unchanged visible range leaves the stored maxima alone.
    r.render();
    QCOMPARE(r.doc.visibleClusterMax.volume, qint64(987654));

    // One bar of scrolling rebuilds them from the visible bars.
    r.setView(11, 4490);
    r.render();
    QCOMPARE(r.doc.visibleFirst, first + 1);
    // The expected maximum is gathered directly from the bars in the new range. The planted value
    // must be gone, or the stored maxima were not rebuilt.
    qint64 want = 0;
    for (int i = r.doc.visibleFirst; i <= r.doc.visibleLast; ++i)
        want = qMax(want, r.doc.bars.at(i).maxCellVolume);
    QCOMPARE(r.doc.visibleClusterMax.volume, want);

    // With every bar visible the whole chart's maxima scale the clusters.
    r.zoomOut();
    r.render();
    QVERIFY(!r.plot->visibleMaxima);
}

void TstChartPaint::visibleMaximaFollowTheLiveBar()
{
    PaintRig r(hub.get());
    r.generate(300, 10);
    r.settings.setBool("ClusterProfileMode", true);
    r.settings.setString("ProfileScale", "V");
    // Starting at bar 250 of 300 keeps the newest bar in view while the earlier ones lie outside,
    // so the maxima of the visible bars are in use and not those of the whole chart.
    r.setView(250, r.doc.bars.last().low - 20 * kT);
    r.render();
    QVERIFY(r.plot->visibleMaxima);
    QCOMPARE(r.doc.visibleLast, 299);
    const int first = r.doc.visibleFirst;

    // A live trade makes a cell of the newest bar the largest in view.
    ClusterChartItem &bar = r.doc.bars.last();
    // Three times the largest visible cell, so the edited cell is the new maximum whichever cell
    // was the largest before.
    const qint64 big = 3 * r.doc.visibleClusterMax.volume;
    bar.cells[bar.cells.size() / 2].volume = big;
    // Cells edited in place need two steps, in this order: refresh for the bar itself, then
    // accumulateClusterMax to take the bar into the chart's maxima.
    PaintRig::refresh(bar, bar.open, bar.close);
    r.doc.accumulateClusterMax(bar, r.doc.clusterMax);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    // The view has not moved, so a changed range cannot be what brings the maxima up to date; the
    // new trade itself has to.
    QCOMPARE(r.doc.visibleFirst, first);
    QCOMPARE(r.doc.visibleClusterMax.volume, big);
    // Every cell of the bar stays in its column, the largest one included.
    const int x0 = r.xOf(299);
    // Bar 300 does not exist; its position is the right end of bar 299's column. With the old
    // maximum as scale, the tripled cell would come out about three times too wide and cross it.
    const int x1 = r.xOf(300);
    int cells = 0;
    for (const Op &op : dev.ofKind(Op::Rect)) {
        if (!op.brush.isValid() || op.rect.left() < x0 || op.rect.left() >= x1)
            continue;
        ++cells;
        QVERIFY2(op.rect.left() + op.rect.width() <= x1,
                 qPrintable(QStringLiteral("%1 wide from %2, column %3..%4")
                                    .arg(op.rect.width()).arg(op.rect.left()).arg(x0).arg(x1)));
    }
    // Without a cell found, the loop above would have proved nothing.
    QVERIFY(cells > 0);
}

void TstChartPaint::shortLastPriceLine()
{
    PaintRig r(hub.get());
    for (int i = 0; i < 5; ++i)
        r.addBar(cellsFrom(100 + i * kT, {10, 20, 30}));
    r.setView(0, 99);
    r.doc.setLastPrice(100.75);
    r.doc.lastPriceLabel = 1;
    r.doc.lastPriceLine = 0;
    r.doc.lastPriceLabelSide = 0;
    const QColor lineColor = r.settings.getColor("LastPriceLineColor");
    // The line is told from the other lines of the chart by its colour alone.
    auto lastPriceLines = [&](RecordingDevice &dev) {
        QList<QLineF> out;
        for (const Op &op : dev.ofKind(Op::Line))
            if (op.pen == lineColor)
                out << op.line;
        return out;
    };

    // The last bar ends at the right edge: no room for the label, so the short line
    // stands in for it.
    r.keyAxis->setRange(QCPRange(5.1 - 93, 5.1));
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QList<QLineF> lines = lastPriceLines(dev);
    QCOMPARE(lines.size(), 1);
    // The short line starts at the left edge of bar 4, the last bar, at the height of the last
    // price, and runs to the right edge of the plot.
    QCOMPARE(lines.first().p1(), QPointF(r.xOf(4), r.yOf(100.75)));
    QCOMPARE(lines.first().p2().x(), double(r.plotRect().right()));

    // Neither label nor line wanted: nothing.
    r.doc.lastPriceLabel = 0;
    // A fresh device for each case, so that operations recorded earlier are not counted again.
    RecordingDevice off(r.item.viewport().size());
    r.record(off);
    QVERIFY(lastPriceLines(off).isEmpty());

    // The view ends before the last bar with data: no short line.
    r.doc.lastPriceLabel = 1;
    r.keyAxis->setRange(QCPRange(0, 3.5));
    // The axis ends at 3.5 and the last bar starts at 4, so the place where the line would begin
    // is out of view.
    RecordingDevice before(r.item.viewport().size());
    r.record(before);
    QVERIFY(lastPriceLines(before).isEmpty());
}

// The crosshair's box at the plot's top right over footprint cells: its pixels are its own
// text on the plot's background, none of the cells'.
void TstChartPaint::infoBoxOverCells()
{
    PaintRig r(hub.get());
    for (int i = 0; i < 8; ++i)
        r.addBar(cellsFrom(100 + i * kT, {400, 300, 200, 100, 300, 200}));
    r.setView(-85, 80);
    // Replaces the price range set by setView. The upper end lies just above the bars, which
    // brings their cells up under the box in the top right corner.
    r.valueAxis->setRange(QCPRange(101.75 - 87.5 * kT, 101.75));
    const QColor label(0xff, 0x00, 0x00);
    r.settings.setColor("CrosshairLabelColor", label);
    r.item.globalCrosshairIndex = 4;
    r.item.globalCrosshairPrice = 100.5;
    r.item.crosshairOn = true;
    const QImage image = r.render();

    QFont font = r.valueAxis->tickLabelFont();
    font.setPixelSize(r.plot->scaledFontSize(r.settings.getInt("CrosshairFontSize")));
    const QRect R = r.plotRect();
    const QRect b = QFontMetrics(font).boundingRect(R, Qt::AlignLeft, r.plot->crosshairText(4, 100.5));
    // Rebuilds the place of the box, ten pixels in from the top and right edges. QRect's right()
    // is the last column inside, hence the + 1: with the plot's right at 1000 and a width of 60,
    // the box covers columns 931 to 990.
    const QRect box(QPoint(R.right() - 10 - b.width() + 1, R.top() + 10),
                    QSize(b.width(), b.height()));
    // Makes sure that the box really lies over cells. Elsewhere no cell pixel could show through
    // and the count of foreign pixels would be 0 for no reason.
    QVERIFY(box.top() < r.yOf(100) && box.left() < r.xOf(7));
    const QColor back = r.plot->background1();
    int labelPixels = 0;
    int foreign = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            // The allowance of 2 takes up rounding in the blending of text edges. Pixels that pass
            // and are clearly red belong to the label; the rest are background or faint edges.
            const QColor p = image.pixelColor(x, y);
            // A blend of the label's red and the background has no more green or blue than
            // the background.
            if (p.green() > back.green() + 2 || p.blue() > back.blue() + 2)
                ++foreign;
            else if (p.red() > 0x80)
                ++labelPixels;
        }
    }
    QVERIFY(labelPixels > 0);
    QCOMPARE(foreign, 0);
}

void TstChartPaint::limitMarks_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("sizeA");
    QTest::addColumn<int>("sizeB");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QRectF>("box");
    // A kind of -1 means that nothing may be drawn. The shapes are centred on (50, 50) and reach
    // half the size, rounded down, to each side: size 7 gives 3, so a box from 47 that is 6 wide;
    // size 5 gives 2, so a box from 48 that is 4 wide. The two cell sizes 1 and 1 let a mark
    // through, while 40 and 12 hold back one of size 10.
    QTest::newRow("size 0 none") << 0 << 0 << 1 << 1 << -1 << QRectF();
    QTest::newRow("size 1 none") << 1 << 0 << 1 << 1 << -1 << QRectF();
    QTest::newRow("10 on 40x12 none") << 10 << 0 << 40 << 12 << -1 << QRectF();
    QTest::newRow("square 7") << 7 << 0 << 1 << 1 << int(Op::Rect) << QRectF(47, 47, 6, 6);
    QTest::newRow("circle 7 is 6 across") << 7 << 1 << 1 << 1 << int(Op::Ellipse)
                                          << QRectF(47, 47, 6, 6);
    QTest::newRow("unknown style is a square") << 5 << 9 << 1 << 1 << int(Op::Rect)
                                               << QRectF(48, 48, 4, 4);
    // The triangle is as wide as the others of its size but lower: 10 across and 8 high, from row
    // 46 to row 54.
    QTest::newRow("triangle 10") << 10 << 2 << 1 << 1 << int(Op::Polygon) << QRectF(45, 46, 10, 8);
}

void TstChartPaint::limitMarks()
{
    QFETCH(int, size);
    QFETCH(int, style);
    QFETCH(int, sizeA);
    QFETCH(int, sizeB);
    QFETCH(int, kind);
    QFETCH(QRectF, box);
    PaintRig r(hub.get());
    const LimitCellState h = highlightWith(size, style, QColor(Qt::transparent), Qt::yellow);
    RecordingDevice dev(QSize(100, 100));
    {
        // The inner block ends the painter before the recorded operations are read.
        QPainter p(&dev);
        r.plot->drawLimitMark(&p, &h, sizeA, sizeB, QPoint(50, 50));
    }
    if (kind < 0) {
        QVERIFY(dev.ops().isEmpty());
        return;
    }
    QCOMPARE(dev.ops().size(), 1);
    const Op &op = dev.ops().first();
    QCOMPARE(int(op.kind), kind);
    // A triangle is recorded by its points, so its bounding box stands in for the rectangle the
    // other shapes carry.
    QCOMPARE(kind == Op::Polygon ? op.polygon.boundingRect() : op.rect, box);
}

void TstChartPaint::markOutlineAndFill()
{
    PaintRig r(hub.get());
    const LimitCellState borderOnly = highlightWith(8, 0, QColor(Qt::transparent), Qt::cyan);
    const LimitCellState both = highlightWith(8, 1, Qt::blue, Qt::cyan);
    const LimitCellState none = highlightWith(8, 0, QColor(Qt::transparent),
                                              QColor(Qt::transparent));
    RecordingDevice dev(QSize(100, 100));
    {
        QPainter p(&dev);
        r.plot->drawLimitMark(&p, &borderOnly, 1, 1, QPoint(20, 20));
        r.plot->drawLimitMark(&p, &both, 1, 1, QPoint(60, 60));
        r.plot->drawLimitMark(&p, &none, 1, 1, QPoint(80, 80));
        r.plot->drawLimitMark(&p, nullptr, 1, 1, QPoint(80, 80));
    }
    // Four calls leave two operations: neither the highlight with both colours transparent nor the
    // null one draws anything.
    QCOMPARE(dev.ops().size(), 2);
    QCOMPARE(dev.ops().at(0).pen, QColor(Qt::cyan));
    QVERIFY(!dev.ops().at(0).brush.isValid());
    // Border and fill come as one operation with pen and brush, not as two shapes laid over each
    // other.
    QCOMPARE(dev.ops().at(1).pen, QColor(Qt::cyan));
    QCOMPARE(dev.ops().at(1).brush, QColor(Qt::blue));
}

void TstChartPaint::stampedMarksMatchDrawnOnes_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("filled");
    QTest::newRow("square 7 outline") << 0 << 7 << false;
    QTest::newRow("circle 12 filled") << 1 << 12 << true;
    QTest::newRow("circle 7 outline") << 1 << 7 << false;
    QTest::newRow("triangle 10 filled") << 2 << 10 << true;
}

void TstChartPaint::stampedMarksMatchDrawnOnes()
{
    QFETCH(int, style);
    QFETCH(int, size);
    QFETCH(bool, filled);
    PaintRig r(hub.get());
    const LimitCellState h = highlightWith(size, style, filled ? QColor(Qt::blue) : QColor(Qt::transparent),
                                           Qt::yellow);
    QImage stamped(60, 60, QImage::Format_ARGB32);
    QImage drawn(60, 60, QImage::Format_ARGB32);
    stamped.fill(Qt::black);
    drawn.fill(Qt::black);
    {
        QPainter p(&stamped);
        r.plot->drawLimitMark(&p, &h, 1, 1, QPoint(30, 30));
        r.plot->drawLimitMark(&p, &h, 1, 1, QPoint(12, 40));
    }
    {
        // A moved painter draws the shape itself.
        QPainter p(&drawn);
        // The shift is taken off the positions again: 20 + 10 and 2 + 10 across, 20 + 10 and 30 +
        // 10 down give (30, 30) and (12, 40), the places used on the other image. A difference can
        // then only come from the way of drawing.
        p.translate(10, 10);
        r.plot->drawLimitMark(&p, &h, 1, 1, QPoint(20, 20));
        r.plot->drawLimitMark(&p, &h, 1, 1, QPoint(2, 30));
    }
    QCOMPARE(stamped, drawn);
    // Two blank images would be equal as well, so the marks have to show, and the blue only where
    // a fill was asked for.
    QVERIFY(countColor(stamped, stamped.rect(), Qt::yellow) > 0);
    QCOMPARE(countColor(stamped, stamped.rect(), Qt::blue) > 0, filled);
}

void TstChartPaint::pixelRunsBlendAsImages_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRect>("clip");
    QTest::addColumn<int>("format");
    const QRect none;
    const QRect small(10, 12, 9, 7);
    QTest::newRow("inside") << QPoint(20, 15) << none << int(QImage::Format_RGB32);
    QTest::newRow("inside, premultiplied")
            << QPoint(20, 15) << none << int(QImage::Format_ARGB32_Premultiplied);
    // The stamp made by the test is 23 by 17 and the image 80 by 60. At (-9, -6) a part of 14 by
    // 11 pixels remains inside, and at (70, 52) one of 10 by 8.
    QTest::newRow("over the left and top edges") << QPoint(-9, -6) << none << int(QImage::Format_RGB32);
    QTest::newRow("over the right and bottom edges")
            << QPoint(70, 52) << none << int(QImage::Format_RGB32);
    QTest::newRow("across a clip rect") << QPoint(3, 4) << small << int(QImage::Format_RGB32);
    // Nothing of the stamp is on the image here. The blend must still report success and leave the
    // image unchanged.
    QTest::newRow("off the image") << QPoint(200, 10) << none << int(QImage::Format_RGB32);
    // Runs padded to groups of four pixels reach two columns past this stamp's width.
    QTest::newRow("flush with the right edge") << QPoint(57, 20) << none << int(QImage::Format_RGB32);
    // With its padding the stamp reaches 25 columns. From 57 its own 23 end exactly at 80; from 56
    // the padding ends at 81, one too far; from 55 it ends at 80 again. In the corner case 43 + 17
    // = 60 meets the lower edge as well.
    QTest::newRow("padding a pixel over the right edge")
            << QPoint(56, 20) << none << int(QImage::Format_RGB32);
    QTest::newRow("padding flush with the right edge")
            << QPoint(55, 20) << none << int(QImage::Format_RGB32);
    QTest::newRow("padding flush with the bottom right corner")
            << QPoint(55, 43) << none << int(QImage::Format_RGB32);
    // The same three cases against a clip that starts at column 0: from 30 the stamp ends at 53
    // and its padding at 55, so clips 53, 54 and 55 wide cut off all of the padding, one column of
    // it, and none.
    QTest::newRow("flush with a clip's right edge")
            << QPoint(30, 20) << QRect(0, 0, 53, 60) << int(QImage::Format_RGB32);
    QTest::newRow("padding a pixel over a clip's right edge")
            << QPoint(30, 20) << QRect(0, 0, 54, 60) << int(QImage::Format_RGB32);
    QTest::newRow("padding flush with a clip's right edge, premultiplied")
            << QPoint(30, 20) << QRect(0, 0, 55, 60) << int(QImage::Format_ARGB32_Premultiplied);
}

// A stamp kept as runs leaves what drawImage leaves: transparent, partly covered and opaque
// pixels, runs of one opaque colour and of several, clipped on every side.
void TstChartPaint::pixelRunsBlendAsImages()
{
    QFETCH(QPoint, at);
    QFETCH(QRect, clip);
    QFETCH(int, format);
    QImage stamp(23, 17, QImage::Format_ARGB32_Premultiplied);
    // A fixed start value makes the same stamp in each run, so a failure can be repeated. The
    // unsigned arithmetic wraps around by design.
    quint32 state = 7;
    for (int y = 0; y < stamp.height(); ++y) {
        for (int x = 0; x < stamp.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            // The top bits choose the kind of pixel: one of the four is transparent, one opaque,
            // and the other two take an alpha from 0 to 254. Neighbouring pixels thus change kind
            // often and make short runs.
            const int kind = int(state >> 28) % 4;
            const int a = kind == 0 ? 0 : kind == 1 ? 255 : int(state >> 8) % 255;
            // Every fourth row has a run of one opaque colour.
            const bool band = y % 4 == 1 && x >= 3 && x < 12;
            // The band covers columns 3 to 11 of rows 1, 5, 9 and 13, nine pixels of one opaque
            // colour, long enough for a run that spans more than one group of four or eight.
            const QColor c = band ? QColor(200, 40, 90)
                                  : QColor(int(state >> 4) % 256, int(state >> 12) % 256,
                                           int(state >> 20) % 256, a);
            stamp.setPixel(x, y, qPremultiply(c.rgba()));
        }
    }
    const ChartPaint::PixelRuns runs(stamp);
    QVERIFY(runs.isValid());
    // 23 columns of the stamp and two of padding make 25. The positions in the data rows are
    // chosen around this number, so they have to change along with it.
    QCOMPARE(runs.reach(), stamp.width() + 2);
    QImage back(80, 60, QImage::Format(format));
    // A different colour on neighbouring pixels, so that a blend shifted by one column or row
    // shows. Red ends at 79 * 3 = 237 and green at 59 * 4 = 236, both within a byte.
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x)
            back.setPixel(x, y, qRgb(x * 3, y * 4, (x * y) % 256));
    QImage drawn = back;
    {
        QPainter p(&drawn);
        // A default QRect means that the row has no clip. Setting it as the clip would instead
        // shut out the whole image.
        if (!clip.isNull())
            p.setClipRect(clip);
        p.drawImage(at, stamp);
    }
    // Eight pixels at a time where the processor can, and four.
    const bool wide = ChartPaint::PixelRuns::wide();
    // The switch is shared by the whole program, so the value found at the start is kept and put
    // back after each pass. Where it is already false, both passes take the narrow path.
    for (bool w : {wide, false}) {
        ChartPaint::PixelRuns::wide() = w;
        QImage blended = back;
        {
            QPainter p(&blended);
            if (!clip.isNull())
                p.setClipRect(clip);
            const ChartPaint::ImagePixels pixels(&p);
            QVERIFY(pixels);
            QVERIFY(pixels.blend(runs, at));
        }
        // Put back before the comparison, because a failed QCOMPARE leaves the function at once.
        ChartPaint::PixelRuns::wide() = wide;
        QCOMPARE(blended, drawn);
    }
}

void TstChartPaint::thinFillsMatchLines()
{
    // The painter's fills on the plot image against the shared fill of the plot engine.
    const QList<QRect> rects = {QRect(QPoint(5, 5), QPoint(5, 20)), QRect(QPoint(8, 3), QPoint(30, 3)),
                                QRect(QPoint(12, 9), QPoint(11, 14)), QRect(QPoint(2, 30), QPoint(2, 30)),
                                QRect(QPoint(20, 20), QPoint(35, 36))};
    // The rectangles cover the shapes that could be drawn differently: a single column, a single
    // row, an empty one whose right edge lies left of its left edge, one pixel, and a block of 16
    // by 17. Each must leave the same pixels by both routes, the empty one included.
    QImage ours(48, 48, QImage::Format_ARGB32);
    QImage engine(48, 48, QImage::Format_ARGB32);
    ours.fill(Qt::black);
    engine.fill(Qt::black);
    {
        QPainter p(&ours);
        ChartPens pens;
        pens.begin(&p);
        for (const QRect &r : rects)
            pens.fill(r, QColor(255, 128, 0));
    }
    {
        QPainter p(&engine);
        for (const QRect &r : rects)
            fillRectOrLine(&p, r, QColor(255, 128, 0));
    }
    QCOMPARE(ours, engine);
}

void TstChartPaint::tdCountFontAndStack()
{
    PaintRig r(hub.get());
    ClusterChartItem &bar = r.addBar(cellsFrom(100, {10, 20, 30}));
    r.doc.stTDSequential.setBool("Show", true);
    r.doc.stTDSequential.setInt("ShowValueFrom", 3);
    // Room under the low for the down label.
    r.setView(0, 99);
    // Sets the fonts and the scale of the axes that the direct calls below rely on.
    r.render();
    RecordingDevice dev(r.item.viewport().size());
    {
        QPainter p(&dev);
        // The stack of labels above the bar starts from nothing, so that its height can be checked
        // exactly at the end.
        r.doc.labelStackUp = 0;
        bar.tdSequential = 9;
        r.plot->drawTdCount(&p, bar, 100, 0);
        bar.tdSequential = 4;
        r.plot->drawTdCount(&p, bar, 100, 0);
        // 2 is below the ShowValueFrom of 3, so this call writes nothing and must not raise the
        // stack either.
        bar.tdSequential = 2;
        r.plot->drawTdCount(&p, bar, 100, 0);
        // A negative count is written without its sign, under the bar and in the down colour. Its
        // size of 5 is what passes the limit of 3.
        bar.tdSequential = -5;
        r.plot->drawTdCount(&p, bar, 100, 0);
    }
    QCOMPARE(texts(dev), QStringList({"9", "4", "5"}));
    const Op *nine = textOp(dev, "9");
    const Op *four = textOp(dev, "4");
    const Op *five = textOp(dev, "5");
    QCOMPARE(nine->fontPixelSize, r.plot->tdBigFont.pixelSize());
    QCOMPARE(four->fontPixelSize, r.plot->tdFont.pixelSize());
    QCOMPARE(nine->pen, r.doc.stTDSequential.getColor("UpColor"));
    QCOMPARE(five->pen, r.doc.stTDSequential.getColor("DownColor"));
    // The second label sits right above the first; the down label under the low.
    const int bigHeight = QFontMetrics(r.plot->tdBigFont).boundingRect("9").height();
    // Only the two labels above the bar count: the height of the 9 in the big font and of the 4 in
    // the normal one. The 5 below and the hidden 2 add nothing.
    QCOMPARE(r.doc.labelStackUp,
             bigHeight + QFontMetrics(r.plot->tdFont).boundingRect("4").height());
    QVERIFY(four->at.y() < nine->at.y() - bigHeight + 2);
    QVERIFY(five->at.y() > r.yOf(bar.low));
}

void TstChartPaint::tdCountGivesWayToNumbers_data()
{
    // The number of the bar before on the TD count's row, and whether the count is written.
    QTest::addColumn<bool>("profile");
    QTest::addColumn<qint64>("before");
    QTest::addColumn<bool>("written");
    QTest::newRow("profile, widest number") << true << qint64(888) << false;
    QTest::newRow("profile, short number") << true << qint64(5) << true;
    QTest::newRow("centred, widest number") << false << qint64(888) << false;
    QTest::newRow("centred, short number") << false << qint64(5) << true;
}

// A footprint bar's TD count, centred on the bar's left edge, is not written where it would
// come within a space of a number of the bar before it on its row.
void TstChartPaint::tdCountGivesWayToNumbers()
{
    QFETCH(bool, profile);
    QFETCH(qint64, before);
    QFETCH(bool, written);
    PaintRig r(hub.get());
    r.settings.setInt("ValueFontSize", 9);
    r.settings.setBool("ClusterProfileMode", profile);
    r.doc.stTDSequential.setBool("Show", true);
    r.doc.stTDSequential.setInt("FontSize", 9);
    r.doc.stTDSequential.setInt("ShowValueFrom", 1);
    // The second bar ends two ticks under the first one's top; its count stands above it.
    r.addBar(cellsFrom(100, {888, 888, 888, before, 888}));
    // This bar ends at 100 + 2 * kT, so its count stands on the row of 100 + 3 * kT. That is the
    // fourth cell of the bar before, the one that carries the number under test.
    ClusterChartItem &bar = r.addBar(cellsFrom(100, {11, 22, 33}));
    bar.tdSequential = 7;
    r.render();
    const QFontMetrics fm(r.plot->valueFont);
    // The normal size: the widest number keeps a space from the next bar's.
    const int pitch = ChartPlot::numberPitch(fm.boundingRect("999").width(), fm);
    const QRect plot = r.plotRect();
    // The plot's width divided by the pitch is the number of bars that makes each exactly that
    // many pixels wide. The comparison of xOf(1) with xOf(0) below confirms it after rounding.
    r.keyAxis->setRange(QCPRange(0, plot.width() / double(pitch)));
    r.valueAxis->setRange(QCPRange(99, 99 + plot.height() / 16.0 * kT));
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QStringList t = texts(dev);
    QVERIFY2(t.contains(hub->volumeToStr(before, &r.sym)), qPrintable(t.join(QLatin1Char(' '))));
    QCOMPARE(r.xOf(1) - r.xOf(0), pitch);
    QCOMPARE(t.contains("7"), written);
    // The number in the bar's top cell is written once whether or not the count above it is left
    // out.
    QCOMPARE(t.count("33"), 1);
}

void TstChartPaint::barLabelsKeepApart_data()
{
    QTest::addColumn<double>("firstBar");
    QTest::addColumn<QList<int>>("highs");
    QTest::addColumn<qint64>("cot");
    QTest::addColumn<int>("topRoom");
    QTest::addColumn<int>("td");
    QTest::addColumn<QList<int>>("boxed");
    // Bars 20 px apart; a box of "-15,916" is wider than a bar, one of "7" is not.
    QTest::newRow("wide boxes at one height")
            << -0.5 << QList<int>{2, 2, 2} << qint64(-15916) << 10 << 0 << QList<int>{0, 2};
    QTest::newRow("wide boxes at falling heights")
            << -0.5 << QList<int>{10, 6, 2} << qint64(-15916) << 10 << 0 << QList<int>{0, 1, 2};
    // Bar 0's wide box would run into the taller bar 1, so it is left out. Bar 1 stands four rows
    // higher and keeps its own, clear of bar 2's.
    QTest::newRow("wide box beside a taller bar")
            << -0.5 << QList<int>{2, 6, 2} << qint64(-15916) << 10 << 0 << QList<int>{1, 2};
    QTest::newRow("TD counts beside wide boxes")
            << -0.5 << QList<int>{2, 2, 2} << qint64(-15916) << 10 << 9 << QList<int>{0, 2};
    QTest::newRow("TD counts over narrow boxes")
            << -0.5 << QList<int>{2, 2, 2} << qint64(7) << 10 << 9 << QList<int>{0, 1, 2};
    QTest::newRow("box cut at the plot's top")
            << -0.5 << QList<int>{2, 2, 2} << qint64(7) << 1 << 0 << QList<int>{};
    QTest::newRow("box cut at the plot's left edge")
            << 0.5 << QList<int>{2, 2, 2} << qint64(7) << 10 << 0 << QList<int>{1, 2};
}

// The COT boxes and TD counts above and below footprint bars: none is cut at the plot's
// edge, and none touches or overlaps another bar's.
void TstChartPaint::barLabelsKeepApart()
{
    QFETCH(double, firstBar);
    QFETCH(QList<int>, highs);
    QFETCH(qint64, cot);
    QFETCH(int, topRoom);
    QFETCH(int, td);
    QFETCH(QList<int>, boxed);
    PaintRig r(hub.get());
    r.settings.setInt("ValueFontSize", 9);
    r.doc.stCot.setBool("Show", true);
    r.doc.stCot.setInt("FontSize", 9);
    r.doc.stTDSequential.setBool("Show", true);
    r.doc.stTDSequential.setInt("ShowValueFrom", 1);
    // A frame colour of the boxes alone.
    const QColor frame(0x12, 0x9a, 0x56);
    r.doc.stCot.setColor("ColorRect", frame);
    int top = 0;
    for (int h : highs) {
        // h + 1 cells put the top cell exactly at 100 + h * kT, the price by which boxes are later
        // sorted into those above and those below a bar.
        QList<qint64> volumes(h + 1, 5);
        ClusterChartItem &bar = r.addBar(cellsFrom(100, volumes));
        bar.deltaSinceHigh = cot;
        bar.deltaSinceLow = 0;
        bar.tdSequential = td;
        top = qMax(top, h);
    }
    r.setView(firstBar, 0);
    // Sets the space over the tallest bar. With a height of 2 and room of 10, the view ends 12.5
    // ticks above 100; with room of 1, a single free row is left, too little for a box.
    const double upper = 100 + (top + topRoom) * kT + kT / 2;
    // The range is as many ticks as rows of kRowPx fit into the plot, so a row has that height
    // whatever the size of the plot.
    r.valueAxis->setRange(QCPRange(upper - r.plotRect().height() / double(PaintRig::kRowPx) * kT,
                                   upper));
    const QImage image = r.render();
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);

    const QRect plot = r.plotRect();
    // No box runs out of the plot: none of its frame on the plot's top row or left column.
    QCOMPARE(countColor(image, QRect(plot.left(), plot.top(), plot.width(), 1), frame), 0);
    QCOMPARE(countColor(image, QRect(plot.left(), plot.top(), 1, plot.height()), frame), 0);
    // Every label with the bar it belongs to: boxes start at the bar, counts are centred on it.
    struct Label
    {
        QRect box;
        int bar;
    };
    QList<Label> labels;
    QList<int> highBoxes;
    for (const QRectF &o : outlines(dev, frame)) {
        // An outline drawn with a one-pixel pen covers one more column and row than the
        // rectangle's size says: 30 by 12 paints 31 by 13 pixels. Without the added pixel, boxes
        // that touch would seem apart.
        const QRect box = o.toRect().adjusted(0, 0, 1, 1);
        int bar = -1;
        for (int i = 0; i < highs.size(); ++i)
            if (box.left() == r.xOf(i))
                bar = i;
        QVERIFY2(bar >= 0, "a box that starts at no bar");
        labels.append({box, bar});
        // Boxes below the low go into the check for overlaps but not into the list that is
        // compared with boxed.
        if (box.bottom() < r.yOf(100 + highs.at(bar) * kT))
            highBoxes.append(bar);
    }
    const QString count = QString::number(td);
    for (const Op &op : dev.texts()) {
        // The text alone is not enough, as a cell's number could read the same; the size of the
        // count's font tells them apart. With a count of 0 there is none to look for.
        if (td == 0 || op.text != count || op.fontPixelSize != r.plot->tdBigFont.pixelSize())
            continue;
        const QFontMetrics fm(r.plot->tdBigFont);
        const QRect b = fm.boundingRect(op.text);
        // The recorded position is the start of the text's baseline, and the bounding box of the
        // font metrics is relative to it.
        const QRect box(op.at.toPoint() + b.topLeft(), b.size());
        int bar = -1;
        for (int i = 0; i < highs.size(); ++i)
            if (qAbs(box.center().x() - r.xOf(i)) <= 1)
                bar = i;
        QVERIFY2(bar >= 0, "a count centred on no bar");
        labels.append({box, bar});
    }
    // The expected lists are in bar order, so the order in which boxes were drawn plays no part.
    std::sort(highBoxes.begin(), highBoxes.end());
    QCOMPARE(highBoxes, boxed);
    for (const Label &a : labels) {
        QVERIFY2(plot.contains(a.box),
                 qPrintable(QStringLiteral("label of bar %1 cut").arg(a.bar)));
        for (const Label &b : labels) {
            // Each label is widened by one pixel sideways and then up and down, so that touching
            // counts as meeting: a box ending at column 29 and one starting at 30 fail, one
            // starting at 31 passes. Labels of the same bar are not compared, and boxes meeting
            // only corner to corner are let through.
            if (a.bar != b.bar)
                QVERIFY2(!a.box.adjusted(-1, 0, 1, 0).intersects(b.box)
                                 && !a.box.adjusted(0, -1, 0, 1).intersects(b.box),
                         qPrintable(QStringLiteral("labels of bars %1 and %2 meet")
                                            .arg(a.bar)
                                            .arg(b.bar)));
        }
    }
}

void TstChartPaint::bigTradeMarkClearOfNumber_data()
{
    QTest::addColumn<int>("barPx");
    QTest::addColumn<int>("rowPx");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("style");
    QTest::newRow("wide cell: circle beside the number") << 80 << 20 << 12 << 1;
    QTest::newRow("wide cell: small square beside the number") << 80 << 20 << 6 << 0;
    QTest::newRow("narrow cell: number written over the mark") << 22 << 16 << 14 << 1;
}

// A big-trade mark on a footprint cell with its number: the number's pixels are those of
// the same cell without the mark, and the mark is still drawn.
void TstChartPaint::bigTradeMarkClearOfNumber()
{
    QFETCH(int, barPx);
    QFETCH(int, rowPx);
    QFETCH(int, size);
    QFETCH(int, style);
    PaintRig r(hub.get());
    r.settings.setInt("ValueFontSize", 9);
    r.settings.setBool("ClusterProfileMode", false);
    r.addBar(cellsFrom(100, {40, 93, 75}));
    r.addBar(cellsFrom(100, {40, 50, 60}));
    // Looked up after the second bar was added, because adding to a list can move its elements.
    ClusterChartItem &bar = r.doc.bars[0];
    const QRect plot = r.plotRect();
    r.keyAxis->setRange(QCPRange(-1, -1 + double(plot.width()) / barPx));
    r.valueAxis->setRange(QCPRange(99, 99 + double(plot.height()) / rowPx * kT));
    const QImage plain = r.render();
    // The highlight is added after the plain picture was taken, so the two renders differ by the
    // mark alone.
    r.doc.limitHighlights.insert(9, highlightWith(size, style, Qt::yellow, Qt::red));
    bar.cells[1].highlightKeys[CellCenterKey] = 9;
    // The key was written straight into the cell. Setting the bar's cellKeys to unknown keeps a
    // value found during the first render from standing for the changed cell.
    bar.cellKeys = ChartDataItem::CellKeysUnknown;
    const QImage marked = r.render();

    const double price = bar.cells[1].price;
    // The cell's body: a row of the background above it.
    const QRect cell(QPoint(r.xOf(0) + 1, r.yOf(price + kT / 2) + 2),
                     QPoint(r.xOf(1) - 2, r.yOf(price - kT / 2) - 1));
    // The cell's body, the maximum's colour here, at its left end.
    const QColor fill = plain.pixelColor(cell.left() + 2, cell.center().y());
    // In the plain picture whatever is not the fill colour belongs to the number, blended edges
    // included. Those pixels must be the same in the marked picture, while yellow ones elsewhere
    // show that the mark is there.
    int numberPixels = 0;
    int yellow = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            if (marked.pixel(x, y) == QColor(Qt::yellow).rgb())
                ++yellow;
            if (plain.pixel(x, y) == fill.rgb())
                continue;
            ++numberPixels;
            QVERIFY2(marked.pixel(x, y) == plain.pixel(x, y),
                     qPrintable(QStringLiteral("number pixel at %1,%2 covered").arg(x).arg(y)));
        }
    }
    // More than a few pixels are asked for, so that a number that was not written at all cannot
    // pass.
    QVERIFY(numberPixels > 10);
    QVERIFY(yellow > 0);
}

void TstChartPaint::classicInitialBalancePeriods_data()
{
    QTest::addColumn<int>("classicTf");
    QTest::addColumn<bool>("bInBalance");
    QTest::newRow("half-hour periods: A and B") << 1800 << true;
    QTest::newRow("hour periods: A only") << 3600 << false;
}

void TstChartPaint::classicInitialBalancePeriods()
{
    QFETCH(int, classicTf);
    QFETCH(bool, bInBalance);
    PaintRig r(hub.get());
    r.doc.clusterType1 = 8;
    r.doc.timeFrame = 86460;
    r.doc.classicTf = classicTf;
    r.doc.classicSym.setDefaults();
    r.doc.stClassicProfile.setBool("InitialBalance", true);
    QList<rig::CellSpec> cells = cellsFrom(100, {1, 1, 1, 1});
    ClusterChartItem &bar = r.addBar(cells);
    bar.cells[0].tpo = {2};      // C
    bar.cells[1].tpo = {0, 2};   // A C
    bar.cells[2].tpo = {1};      // B
    bar.cells[3].tpo = {2};
    // Open and close are NAN, so the bar has neither.
    PaintRig::refresh(bar, NAN, NAN);
    // The maxima held so far are dropped and taken again from the bar, now that its letters have
    // been set by hand.
    r.doc.clusterMax.clear();
    r.doc.accumulateClusterMax(bar, r.doc.clusterMax);
    r.setView(0, 99);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QColor ib = r.doc.stClassicProfile.getColor("InitialBalanceColor");
    QList<QLineF> lines;
    for (const Op &op : dev.ofKind(Op::Line))
        if (op.pen == ib && op.penWidth == 2)
            lines << op.line;
    QCOMPARE(lines.size(), 1);
    // A is on row 1 and B on row 2; C does not count. With half-hour periods the first hour holds
    // A and B, so the line ends at the top of row 2; with hour periods it holds A alone and ends
    // at the top of row 1. The lower end is the bottom of row 1 both times.
    const double top = bInBalance ? 100 + 2 * kT : 100 + kT;
    QCOMPARE(lines.first().y1(), double(r.yOf(top + kT / 2)));
    QCOMPARE(lines.first().y2(), double(r.yOf(100 + kT - kT / 2)));
}

void TstChartPaint::classicLettersAndBlocks()
{
    PaintRig r(hub.get());
    r.doc.clusterType1 = 8;
    r.doc.classicSym.setDefaults();
    r.settings.setInt("ValueFontSize", 9);
    ClusterChartItem &bar = r.addBar(cellsFrom(100, {1, 1}), 100, 100 + kT);
    // One entry of each sort: 0 is written as A, -3 as the digit 3, and -9 lies beyond the digits.
    // The last two take the same colour, which the count of two blocks further down relies on.
    bar.cells[0].tpo = {0, -3, -9};
    bar.cells[1].tpo = {1};
    PaintRig::refresh(bar, 100, 100 + kT);
    r.doc.clusterMax.clear();
    r.doc.accumulateClusterMax(bar, r.doc.clusterMax);
    r.setView(0, 99);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    // Letters, the digit 3, the open and close symbols and the longest-row star.
    const QStringList t = texts(dev);
    for (const char *want : {"@", "A", "3", "B", "#", "*"})
        QVERIFY2(t.contains(want), want);
    // Columns of letters are as wide as a Q in the current font, which depends on the font size
    // set above.
    QCOMPARE(r.plot->tpoLetterWidth, QFontMetrics(r.plot->valueFont).horizontalAdvance('Q'));
    QCOMPARE(textOp(dev, "3")->pen, r.doc.stClassicProfile.getColor("DigColor"));

    // Too narrow for letters: blocks, one pixel apart; the entry below -7 takes "DigColor".
    r.keyAxis->setRange(QCPRange(0, r.plotRect().width() / 8.0));
    // Bars are now 8 pixels wide. The axis changed after the first recording, so the plot has to
    // choose between letters and blocks again.
    RecordingDevice blocks(r.item.viewport().size());
    r.record(blocks);
    QVERIFY(texts(blocks).isEmpty());
    // Blocks one pixel wide are lines.
    QCOMPARE(r.plot->tpoLetterWidth, 1);
    QList<QLineF> dig;
    for (const Op &op : blocks.ofKind(Op::Line))
        if (op.pen == r.doc.stClassicProfile.getColor("DigColor"))
            dig << op.line;
    QCOMPARE(dig.size(), 2);
    // Blocks of width 1 with a gap of 1: neighbouring entries of a row start 2 pixels apart.
    QCOMPARE(dig.at(1).x1() - dig.at(0).x1(), double(r.plot->tpoLetterWidth + 1));
}

void TstChartPaint::footprintNothingWithoutMaxima()
{
    PaintRig r(hub.get());
    r.addBar(cellsFrom(100, {0, 0, 0}));
    r.settings.setBool("ClusterFrame", true);
    r.doc.stCot.setBool("Show", true);
    // A value that a drawn footprint would replace. It stays because the bar's volumes are all 0
    // and there is no maximum to scale by.
    r.doc.cellWidth = -3;
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    QVERIFY(texts(dev).isEmpty());
    QVERIFY(outlines(dev, r.settings.getColor("ClusterFrameColor")).isEmpty());
    QCOMPARE(r.doc.cellWidth, -3);
}

// The value area's dashed lines of a Classic Profile start right of the letters of the
// rows they lie on: no line runs through a letter.
void TstChartPaint::classicValueAreaClearOfLetters()
{
    PaintRig r(hub.get());
    r.doc.clusterType1 = 8;
    r.doc.classicSym.setDefaults();
    r.doc.stClassicProfile.setBool("TPO", true);
    // An uncommon shade, so that the pen colour finds these dashed lines and no other part of the
    // chart.
    const QColor tpo(0xc0, 0xc0, 0xc1);
    r.doc.stClassicProfile.setColor("TPOColor", tpo);
    r.settings.setInt("ValueFontSize", 12);
    ClusterChartItem &bar = r.addBar(cellsFrom(100, {1, 1, 1, 1, 1, 1}), 100, 100 + kT);
    const QList<QList<qint32>> letters = {{0}, {0, 1, 2}, {1, 2, 3, 4}, {1, 2, 3, 4, 5},
                                          {2, 3, 4}, {4}};
    for (int k = 0; k < letters.size(); ++k)
        for (const qint32 e : letters.at(k))
            bar.cells[k].tpo.append(e);
    PaintRig::refresh(bar, 100, 100 + kT);
    // Set by hand after refresh, so that the two lines lie on rows 3 and 1, which hold five and
    // three letters. A line starting at the bar's left edge would cross them.
    bar.tpoValueAreaHigh = 100 + 3 * kT;
    bar.tpoValueAreaLow = 100 + kT;
    r.doc.clusterMax.clear();
    r.doc.accumulateClusterMax(bar, r.doc.clusterMax);
    // A bar of 400 pixels; rows as high as the letters need, the least that shows them.
    r.keyAxis->setRange(QCPRange(0, r.plotRect().width() / 400.0));
    // The first render fixes the letters' font, and only then can the row height be taken from it.
    // Rows just as high as a letter leave no free space in which a line could pass by chance.
    r.render();
    const int rowPx = QFontMetrics(r.plot->valueFont).boundingRect("AAAAA").height();
    r.valueAxis->setRange(QCPRange(99, 99 + double(r.plotRect().height()) / rowPx * kT));
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    QList<QLineF> lines;
    for (const Op &op : dev.ofKind(Op::Line))
        if (op.pen == tpo && op.penStyle == Qt::DashLine)
            lines << op.line;
    QCOMPARE(lines.size(), 2);
    const QList<Op> t = dev.texts();
    // The rows hold 1 + 3 + 4 + 5 + 3 + 1 = 17 letters. Fewer texts would mean that some were left
    // out and the check below looked at too little.
    QVERIFY(t.size() >= 17);
    for (const Op &op : t) {
        QFont font(op.fontFamily);
        font.setPixelSize(op.fontPixelSize);
        // The letter's box as the painter lays it out, descent included.
        const QRect box = QFontMetrics(font).boundingRect(op.text).translated(op.at.toPoint());
        for (const QLineF &l : std::as_const(lines))
            QVERIFY2(l.y1() < box.top() || l.y1() > box.bottom()
                             || qMax(l.x1(), l.x2()) < box.left() || qMin(l.x1(), l.x2()) > box.right(),
                     qPrintable(QStringLiteral("line at %1 through \"%2\"").arg(l.y1()).arg(op.text)));
    }
}

void TstChartPaint::textsNeedTemplateWidth()
{
    PaintRig r(hub.get());
    r.settings.setInt("ValueFontSize", 9);
    r.settings.setBool("ClusterProfileMode", false);
    r.addBar(cellsFrom(100, {5, 1234, 77}));
    r.setView(0, 99);
    r.render();
    // The room needed is measured on a text of nines as long as the longest number: 1,234 has five
    // characters and is measured as 99999.
    const QString widest(hub->volumeToStr(1234, &r.sym).size(), '9');
    const QFontMetrics fm(r.plot->valueFont);
    const int w = fm.boundingRect(widest).width();
    // The widest number and a space: neighbouring numbers never touch.
    const int pitch = w + fm.horizontalAdvance(' ') + 1;
    // Two demands meet here and the larger wins: the text with its side line and margins, w + 3,
    // or the pitch at which neighbouring numbers keep a space.
    QCOMPARE(r.doc.cellWidth, qMax(w + 1 + 2, pitch));   // side line 1 px
    auto barWidthFor = [&](double bars) {
        r.keyAxis->setRange(QCPRange(0, bars));
        return r.xOf(1) - r.xOf(0);
    };
    auto textsAt = [&](int barW) {
        // The first guess can miss the wanted width by rounding, so the range is changed by a
        // thousandth at a time, up to 400 times, until bar 0 is exactly barW pixels wide. More
        // bars in view make each of them narrower.
        double bars = r.plotRect().width() / double(barW);
        for (int i = 0; i < 400 && barWidthFor(bars) != barW; ++i)
            bars *= barWidthFor(bars) > barW ? 1.001 : 0.999;
        RecordingDevice dev(r.item.viewport().size());
        r.record(dev);
        return texts(dev);
    };
    QCOMPARE(textsAt(pitch), QStringList({"5", "1,234", "77"}));
    // One pixel less than the pitch and no number at all is written, not even the short 5 or 77:
    // the bar decides for all of its texts together.
    QVERIFY(textsAt(pitch - 1).isEmpty());
    QVERIFY(textsAt(w).isEmpty());
}

void TstChartPaint::profileWidths()
{
    PaintRig r(hub.get());
    r.settings.setBool("ClusterProfileMode", true);
    r.settings.setBool("ClusterShowText", false);
    r.addBar(cellsFrom(100, {0, 1, 1000}));
    r.setView(0, 99);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QColor fill = r.settings.getColor("LeftClusterProfileColor");
    const QColor maxFill = r.settings.getColor("MaxVolumeColor");
    // The widest body runs from the column after the bar's left edge to two columns before the
    // next bar's. With edges at 50 and 150 that is 51 to 148, which makes 98 columns.
    const int full = r.xOf(1) - 1 - 1 - (r.xOf(0) + 1) + 1;   // side line 1 px
    // The zero cell stays empty; the tiny one gets a one-pixel line, the largest the row.
    QList<QLineF> tiny;
    for (const Op &op : dev.ofKind(Op::Line))
        if (op.pen == fill)
            tiny << op.line;
    // The volume of 1 against 1000 would be less than a pixel wide. It is still shown, as one
    // upright line, while the volume of 0 must add no second line.
    QCOMPARE(tiny.size(), 1);
    QCOMPARE(tiny.first().x1(), tiny.first().x2());
    QCOMPARE(tiny.first().y1(), double(r.yOf(100 + kT + kT / 2) + 2));
    QVERIFY(fills(dev, fill).isEmpty());
    const QList<QRectF> max = fills(dev, maxFill);
    QCOMPARE(max.size(), 1);
    QCOMPARE(int(max.first().width()), full);
}

void TstChartPaint::deltaMaxima()
{
    PaintRig r(hub.get());
    r.settings.setBool("ClusterProfileMode", false);
    r.settings.setString("MaxValueShow", "1");
    r.doc.clusterType1 = 1;
    r.addBar(cellsFrom(100, {60, 80, 50, 40}, {-50, 30, -20, 10}));
    r.setView(0, 99);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    // -50 is the largest sell and 30 the largest buy; -20 and 10 stay in the plain colours. The
    // volumes do not decide: the cell with -50 has 60 while its neighbour has 80.
    const QList<QRectF> sell = fills(dev, r.settings.getColor("MaxSellColor"));
    const QList<QRectF> buy = fills(dev, r.settings.getColor("MaxBuyColor"));
    QCOMPARE(sell.size(), 1);
    // The bottom of a QRectF is top plus height, one past the last filled row, hence the + 1.
    QCOMPARE(int(sell.first().bottom()), r.yOf(100 - kT / 2) + 1);
    QCOMPARE(buy.size(), 1);
    QCOMPARE(int(buy.first().bottom()), r.yOf(100 + kT - kT / 2) + 1);
    QCOMPARE(fills(dev, r.settings.getColor("DeltaSellColor")).size(), 1);
    QCOMPARE(fills(dev, r.settings.getColor("DeltaBuyColor")).size(), 1);
}

void TstChartPaint::maxValueAlwaysBeatsHighlightBorder()
{
    PaintRig r(hub.get());
    r.settings.setBool("ClusterProfileMode", false);
    r.settings.setString("MaxValueShow", "2");
    ClusterChartItem &bar = r.addBar(cellsFrom(100, {10, 90}));
    const QColor magenta(Qt::magenta);
    // Size 0 means no mark, so all that this highlight can show is its magenta border. Both cells
    // carry the key, and only the maximum cell is to lose the border.
    r.doc.limitHighlights.insert(5, highlightWith(0, 0, QColor(Qt::transparent), magenta));
    bar.cells[1].highlightKeys[CellLimitKey] = 5;
    bar.cells[0].highlightKeys[CellLimitKey] = 5;
    r.setView(0, 99);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    // The plain cell keeps the highlight's border; the maximum cell the maximum colour.
    QCOMPARE(outlines(dev, magenta).size(), 1);
    QCOMPARE(outlines(dev, magenta).first().bottom(), double(r.yOf(100 - kT / 2)));
    QVERIFY(!fills(dev, r.settings.getColor("MaxVolumeColor")).isEmpty());
    QCOMPARE(outlines(dev, r.settings.getColor("MaxVolumeColor")).size(), 0);
    // The max cell's border equals its fill: no outline, and not the highlight's.
    QCOMPARE(outlines(dev, magenta).size(), 1);
}

void TstChartPaint::highlightZoomedOutLikeBarByBar_data()
{
    // Bars per pixel column, the bars moved into one band of prices (rows several pixels
    // high), the share of the bars' prices in view, the cluster type (0 volume, 1 delta), the
    // thin frame line and the side line, and the limit highlight.
    QTest::addColumn<double>("barsPerPx");
    QTest::addColumn<bool>("band");
    QTest::addColumn<double>("range");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("frame");
    QTest::addColumn<bool>("sideLine");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("size");
    QTest::addColumn<QColor>("back");
    QTest::addColumn<QColor>("border");
    const QColor none(Qt::transparent);
    QTest::newRow("circles 12, 3 a column, side line")
            << 3.0 << false << 1.0 << 0 << false << true << 1 << 12 << QColor(Qt::yellow)
            << QColor(Qt::red);
    QTest::newRow("squares 7, 2.5 a column, frame, rows of pixels")
            << 2.5 << true << 1.0 << 0 << true << false << 0 << 7 << QColor(Qt::yellow)
            << QColor(Qt::red);
    QTest::newRow("triangles 10 of a border, delta, 9 a column, prices cut")
            << 9.0 << false << 0.4 << 1 << true << true << 2 << 10 << none << QColor(Qt::cyan);
    QTest::newRow("circles 5 of a fill, 26 a column")
            << 26.0 << false << 1.0 << 0 << false << true << 1 << 5 << QColor(Qt::yellow) << none;
    QTest::newRow("translucent squares 12, delta, 3 a column")
            << 3.0 << true << 1.0 << 1 << false << true << 0 << 12 << QColor(255, 255, 0, 128)
            << QColor(255, 0, 0, 160);
    QTest::newRow("no marks, 2.2 a column, frame and side line")
            << 2.2 << false << 0.5 << 0 << true << true << 1 << 0 << QColor(Qt::yellow)
            << QColor(Qt::red);
    QTest::newRow("circles 90, 4 a column")
            << 4.0 << false << 1.0 << 0 << false << true << 1 << 90 << QColor(Qt::yellow)
            << QColor(Qt::red);
}

void TstChartPaint::highlightZoomedOutLikeBarByBar()
{
    // Zoomed out, bars with highlighted cells are drawn from their ticks with the others: the
    // same pixels as drawing them bar by bar and as reading every bar's record, on each kind
    // of image, with marks over the cells of the bars after them.
    QFETCH(double, barsPerPx);
    QFETCH(bool, band);
    QFETCH(double, range);
    QFETCH(int, type);
    QFETCH(bool, frame);
    QFETCH(bool, sideLine);
    QFETCH(int, style);
    QFETCH(int, size);
    QFETCH(QColor, back);
    QFETCH(QColor, border);
    PaintRig r(hub.get(), QSize(640, 360));
    // The settings from here on fix the colours and switch off the other labels, the grid rows and
    // the buttons, so that the pictures hold little besides cells, lines and marks.
    r.settings.setBool("ClusterProfileMode", false);
    r.settings.setBool("ClusterFrame", frame);
    r.settings.setBool("ClusterSideLine", sideLine);
    r.settings.setString("MaxValueShow", "2");
    r.settings.setColor("MaxVolumeColor", QColor(250, 140, 0));
    r.settings.setColor("LeftClusterBackColor", QColor(0x30, 0x40, 0xa0));
    r.settings.setColor("BarSideUpColor", QColor(0, 220, 0));
    r.settings.setColor("BarSideDownColor", QColor(220, 0, 0));
    r.settings.setColor("ClusterFrameColor", QColor(255, 255, 255));
    r.doc.stBarSize.setBool("Show", false);
    r.doc.stTDSequential.setBool("Show", false);
    r.doc.stCot.setBool("Show", false);
    r.doc.grid.rows.clear();
    r.item.showNormalSize = false;
    r.item.showCrosshair = false;
    r.item.showDrawTools = false;
    // Slightly more bars than 600 pixel columns take: 2.5 a column gives 1502 bars.
    r.generate(int(600 * barsPerPx) + 2, 12, 5);
    r.doc.clusterType1 = type;
    r.doc.limitHighlights.insert(1, highlightWith(size, style, back, border));
    // A second highlight on fewer cells, one not applied, and a key without a highlight.
    r.doc.limitHighlights.insert(2, highlightWith(6, 0, QColor(Qt::magenta), QColor(Qt::white)));
    LimitCellState off = highlightWith(9, 1, QColor(Qt::green), QColor(Qt::green));
    off.isApply = false;
    r.doc.limitHighlights.insert(3, off);
    // The newest bar is left without keys.
    for (int i = 0; i + 1 < r.doc.bars.size(); ++i) {
        QList<ClusterCell> &cells = r.doc.bars[i].cells;
        for (int k = 0; k < cells.size(); ++k) {
            // A running number spreads the keys over bars and rows without a random source. The
            // first rule that fits wins: 100 takes key 1, 5 takes key 3, whose highlight is not
            // applied, and 58 takes key 9, which has none. 7 marks the buy side and 48 the sell
            // side.
            const int at = i * 31 + k;
            if (at % 20 == 0)
                cells[k].highlightKeys[CellLimitKey] = 1;
            else if (at % 47 == 3)
                cells[k].highlightKeys[CellLimitKey] = 2;
            else if (at % 53 == 5)
                cells[k].highlightKeys[CellLimitKey] = at % 2 ? 3 : 9;
            else if (at % 41 == 7)
                cells[k].highlightKeys[at % 2 ? CellBuyKey : CellSellKey] = 1;
        }
    }
    // A big trade, which the bars' own pass draws.
    r.doc.bars[r.doc.bars.size() / 2].cells[4].highlightKeys[CellCenterKey] = 1;
    const double firstLow = r.doc.bars.constFirst().low;
    double high = r.doc.bars.constFirst().high;
    double low = firstLow;
    for (int i = 0; i < r.doc.bars.size(); ++i) {
        ClusterChartItem &bar = r.doc.bars[i];
        if (band) {
            // Within a few ticks of the first bar.
            const double shift = std::round((firstLow - bar.low) / kT + i % 5 - 2) * kT;
            // The shift is a whole number of ticks, so moved cells still lie on the price grid.
            // The remainder of i by 5, less 2, sets the lows from two ticks under the first bar's
            // low to two above.
            for (ClusterCell &cell : bar.cells)
                cell.price += shift;
            PaintRig::refresh(bar, bar.open + shift, bar.close + shift);
        }
        high = qMax(high, bar.high);
        low = qMin(low, bar.low);
    }
    // Prices of bars already in the chart were changed in place. The chart is told before the next
    // paint, so that nothing it keeps about the old prices is used.
    r.doc.notePricesReshaped();
    r.zoomOut();
    r.keyAxis->setRange(QCPRange(0, r.plotRect().width() * barsPerPx));
    const double mid = (high + low) / 2;
    // The share in view applies to half the range around the middle, with three ticks added at
    // each end: 0.4 shows the middle 40 percent and cuts off the rest.
    const double half = (high - low) / 2 * range + 3 * kT;
    r.valueAxis->setRange(QCPRange(mid - half, mid + half));
    // Bars under a pixel wide.
    QCOMPARE(r.xOf(1), r.xOf(0));
    // Draws by one of three routes. Both switches on is the route under test, copies without the
    // tick loop draws bar by bar, and both off reads the bars' records. The switches are shared by
    // the whole program and go back to true after each paint, so that later tests do not inherit
    // them.
    auto paint = [&r](QImage::Format format, bool copies, bool loop) {
        CellSpans::enabled() = copies;
        CellSpans::tickLoopEnabled() = loop;
        QImage img(r.item.viewport().size(), format);
        img.fill(Qt::black);
        {
            QPainter p(&img);
            r.plot->draw(&p);
        }
        CellSpans::enabled() = true;
        CellSpans::tickLoopEnabled() = true;
        // One common format, so that pixel() gives comparable values whatever the image was drawn
        // in.
        return img.convertToFormat(QImage::Format_ARGB32);
    };
    // Gives an empty text for equal images. Otherwise it counts the differing pixels and names the
    // first one found from the top, which is where to start looking after a failure.
    auto differ = [](const QImage &a, const QImage &b) {
        int n = 0;
        QPoint at;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y) && n++ == 0)
                    at = QPoint(x, y);
        return n == 0 ? QString()
                      : QStringLiteral("%1 pixels differ, first at %2, %3")
                                .arg(n)
                                .arg(at.x())
                                .arg(at.y());
    };
    // The first paint counts the bars' keys.
    paint(QImage::Format_RGB32, true, true);
    // Each format is compared only with itself: blending may round differently from one format to
    // the next.
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied,
                                      QImage::Format_ARGB32};
    for (const QImage::Format format : formats) {
        const QImage picture = paint(format, true, true);
        const QString byBar = differ(picture, paint(format, true, false));
        QVERIFY2(byBar.isEmpty(), qPrintable(QStringLiteral("format %1, against bar by bar: %2")
                                                     .arg(int(format)).arg(byBar)));
        const QString records = differ(picture, paint(format, false, false));
        QVERIFY2(records.isEmpty(), qPrintable(QStringLiteral("format %1, against records: %2")
                                                       .arg(int(format)).arg(records)));
    }
    // The highlights show: without them the picture is another.
    const QImage picture = paint(QImage::Format_RGB32, true, true);
    r.doc.limitHighlights[1].isApply = false;
    r.doc.limitHighlights[2].isApply = false;
    QVERIFY(!differ(picture, paint(QImage::Format_RGB32, true, true)).isEmpty());
    // A mark has to be at least 2 in size to be drawn, and a translucent border mixes with what
    // lies beneath, so only an opaque one can be looked up by its exact colour.
    if (size >= 2 && border.alpha() == 255)
        QVERIFY(countColor(picture, picture.rect(), border) > 0);
}

void TstChartPaint::hiddenLevelTexts()
{
    PaintRig r(hub.get());
    r.settings.setInt("ValueFontSize", 9);
    r.settings.setBool("ClusterProfileMode", false);
    r.doc.hiddenTicks = true;
    ClusterChartItem &bar = r.addBar(cellsFrom(100, {40, 120}));
    // The first level shares the price of the cell with 120, so its volume joins that number as
    // 120/35. The second lies two ticks above the top cell, where there is no number to join, and
    // writes its own 8.
    bar.hiddenLevels.append(HiddenLevel{100 + kT, 35, 1, 0});
    bar.hiddenLevels.append(HiddenLevel{100 + 3 * kT, 8, 1, 0});
    bar.maxHiddenVolume = 35;
    r.doc.accumulateClusterMax(bar, r.doc.clusterMax);
    r.keyAxis->setRange(QCPRange(0, 20));
    // Rows of 12 pixels on a plot 1080 high, enough for the font of 9.
    r.valueAxis->setRange(QCPRange(99, 99 + 1080 / 12.0 * kT));
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QStringList t = texts(dev);
    QVERIFY2(t.contains("120/35"), qPrintable(t.join(' ')));
    QVERIFY(t.contains("8"));
    QVERIFY(t.contains("40"));
    QVERIFY(!fills(dev, r.settings.getColor("HiddenTickColor")).isEmpty());
    QCOMPARE(textOp(dev, "8")->pen, r.settings.getColor("HiddenTickTextColor"));
}

void TstChartPaint::hiddenVolumeKeepsApart_data()
{
    // The bar's pitch against the pitch at which "120/35" keeps a space from the next bar.
    QTest::addColumn<bool>("profile");
    QTest::addColumn<int>("pitchOff");
    QTest::addColumn<QString>("shown");
    QTest::newRow("profile, keeps a space") << true << 0 << "120/35";
    QTest::newRow("profile, a pixel short") << true << -1 << "120";
    // -100 is not an offset but a sign for the test to use the bare width of the joined text as
    // pitch.
    QTest::newRow("profile, as wide as the bar") << true << -100 << "120";
    QTest::newRow("centred, keeps a space") << false << 0 << "120/35";
    QTest::newRow("centred, a pixel short") << false << -1 << "120";
}

// A cell's hidden volume joins its number only where the joined text keeps apart from the
// numbers of the next bar on its row; else the number stands alone.
void TstChartPaint::hiddenVolumeKeepsApart()
{
    QFETCH(bool, profile);
    QFETCH(int, pitchOff);
    QFETCH(QString, shown);
    PaintRig r(hub.get());
    r.settings.setInt("ValueFontSize", 9);
    r.settings.setBool("ClusterProfileMode", profile);
    r.doc.hiddenTicks = true;
    for (int i = 0; i < 3; ++i) {
        ClusterChartItem &bar = r.addBar(cellsFrom(100, {40, 120}));
        bar.hiddenLevels.append(HiddenLevel{100 + kT, 35, 1, 0});
        bar.maxHiddenVolume = 35;
        r.doc.accumulateClusterMax(bar, r.doc.clusterMax);
    }
    // The painter's font once it has painted.
    r.render();
    const QFontMetrics fm(r.plot->valueFont);
    const int joined = fm.boundingRect("120/35").width();
    // A pitch of the text's own width at most.
    const int pitch = pitchOff == -100 ? joined : ChartPlot::numberPitch(joined, fm) + pitchOff;
    // The cells' own numbers must still fit at this pitch. Otherwise the joined text could be
    // missing because no numbers are written at all.
    QVERIFY(ChartPlot::numbersKeepApart(fm.boundingRect("999").width(), pitch, fm));
    const QRect plot = r.plotRect();
    r.keyAxis->setRange(QCPRange(0, plot.width() / double(pitch)));
    r.valueAxis->setRange(QCPRange(99, 99 + plot.height() / 16.0 * kT));
    QCOMPARE(r.xOf(1) - r.xOf(0), pitch);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QStringList t = texts(dev);
    // Three bars with two cells give six texts, and the joined form stands in place of the number,
    // not beside it. The total of six would show a leftover part written on its own.
    QVERIFY2(t.count(shown) == 3, qPrintable(t.join(QLatin1Char(' '))));
    QCOMPARE(t.count("40"), 3);
    QCOMPARE(t.size(), 6);
}

void TstChartPaint::hiddenLevelKeepsApart_data()
{
    // A hidden level above the cells, its number wider than the cells' widest.
    QTest::addColumn<bool>("profile");
    QTest::addColumn<int>("pitchOff");
    QTest::addColumn<bool>("shown");
    QTest::newRow("profile, keeps a space") << true << 0 << true;
    QTest::newRow("profile, a pixel short") << true << -1 << false;
    QTest::newRow("centred, keeps a space") << false << 0 << true;
    QTest::newRow("centred, a pixel short") << false << -1 << false;
}

// A hidden level's own number is written only where it keeps apart from the numbers of the
// next bar on its row; the cells' numbers stay.
void TstChartPaint::hiddenLevelKeepsApart()
{
    QFETCH(bool, profile);
    QFETCH(int, pitchOff);
    QFETCH(bool, shown);
    PaintRig r(hub.get());
    r.settings.setInt("ValueFontSize", 9);
    r.settings.setBool("ClusterProfileMode", profile);
    r.doc.hiddenTicks = true;
    for (int i = 0; i < 3; ++i) {
        ClusterChartItem &bar = r.addBar(cellsFrom(100, {40, 12}));
        // Two ticks above the lower cell there is no cell, so the level has a row of its own. Its
        // number is wider than 40 and 12, which is why it can fail to fit while they stay.
        bar.hiddenLevels.append(HiddenLevel{100 + 2 * kT, 12345, 1, 0});
        bar.maxHiddenVolume = 12345;
        r.doc.accumulateClusterMax(bar, r.doc.clusterMax);
    }
    // The painter's font once it has painted.
    r.render();
    const QFontMetrics fm(r.plot->valueFont);
    const QString number = hub->volumeToStr(12345, &r.sym);
    const int pitch = ChartPlot::numberPitch(fm.boundingRect(number).width(), fm) + pitchOff;
    const QRect plot = r.plotRect();
    r.keyAxis->setRange(QCPRange(0, plot.width() / double(pitch)));
    r.valueAxis->setRange(QCPRange(99, 99 + plot.height() / 16.0 * kT));
    QCOMPARE(r.xOf(1) - r.xOf(0), pitch);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QStringList t = texts(dev);
    QVERIFY2(t.count(number) == (shown ? 3 : 0), qPrintable(t.join(QLatin1Char(' '))));
    QCOMPARE(t.count("40"), 3);
    // The cells' numbers have to stay in all three bars, whether or not the level's wider number
    // is written.
    QCOMPARE(t.count("12"), 3);
    // The level's body is filled either way.
    QCOMPARE(fills(dev, r.settings.getColor("HiddenTickColor")).size(), 3);
}

void TstChartPaint::numbersOverStudyLines_data()
{
    // A moving average on the bars' close, or each bar's unfinished high, on a row of numbers.
    QTest::addColumn<bool>("profile");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("auction");
    QTest::newRow("profile, middle row, thick line") << true << 1 << 3 << false;
    QTest::newRow("profile, bottom row, thin line") << true << 0 << 1 << false;
    QTest::newRow("centred, middle row, thick line") << false << 1 << 3 << false;
    QTest::newRow("profile, unfinished high") << true << 2 << 2 << true;
    QTest::newRow("centred, unfinished high") << false << 2 << 1 << true;
}

// The lines drawn over the bars pass under the cluster's numbers: every fully inked pixel of
// a number without the line is the same with it.
void TstChartPaint::numbersOverStudyLines()
{
    QFETCH(bool, profile);
    QFETCH(int, row);
    QFETCH(int, width);
    QFETCH(bool, auction);
    PaintRig r(hub.get());
    r.settings.setBool("ClusterProfileMode", profile);
    r.settings.setBool("ClusterSideLine", false);
    const QColor digits(255, 255, 255);
    r.settings.setColor("LeftClusterTextColor", digits);
    // The largest cell uses another text colour setting. Giving both the same value lets one
    // colour find the digits of every row.
    r.settings.setColor("MaxVolumeTextColor", digits);
    // Large enough for fully inked strokes.
    r.settings.setInt("ValueFontSize", 16);
    const double price = 100 + row * kT;
    // Open and close are the same price in all 40 bars, so an average of the closes is a level
    // line through the middle of the chosen row of numbers.
    for (int i = 0; i < 40; ++i)
        r.addBar(cellsFrom(100, {1234, 4321, 5678}), price, price);
    const QRect plot = r.plotRect();
    // Bars of 90 and rows of 28 pixels leave room for four digits at font size 16. The scan below
    // counts on the 90.
    r.keyAxis->setRange(QCPRange(0, plot.width() / 90.0));
    r.valueAxis->setRange(QCPRange(99, 99 + plot.height() / 28.0 * kT));
    // Taken before the line is switched on; its digits are the pattern for the second picture.
    const QImage plain = r.render();
    const QColor line(0x20, 0xd0, 0x20);
    if (auction) {
        TnBaseProp &s = r.doc.stUnfinishedAuction;
        s.setBool("Show", true);
        s.setColor("HighColor", line);
        s.setInt("LineWidth", width);
        for (int i = 0; i < r.doc.bars.size(); ++i)
            r.doc.bars[i].unfinishedHigh = i + 1;
    } else {
        TnBaseProp &s = r.doc.stMovingAverage;
        s.setInt("Period1", 2);
        s.setString("Type1", "S");
        s.setColor("Color1", line);
        s.setInt("LineWidth1", width);
        // Needed after the settings were changed by hand: the chart keeps a flag of its own for
        // whether an average is on.
        r.doc.updateMovingAverageFlag();
        QVERIFY(r.doc.movingAverageOn);
    }
    const QImage crossed = r.render();
    const int y = r.yOf(price);
    int inked = 0;
    int lineSeen = 0;
    // Bars 1 to 19, since an average over two bars has no full value at bar 0. Eight rows to
    // either side of the price cover the digits and the thickest line.
    for (int x = plot.left() + 90; x < plot.left() + 90 * 20; ++x) {
        for (int dy = -8; dy <= 8; ++dy) {
            const QColor was = plain.pixelColor(x, y + dy);
            // Only pixels in the full text colour are held to be equal. The blended edges of a
            // digit take in what lies beneath, so they may change when a line passes under them.
            if (was == digits) {
                ++inked;
                QVERIFY2(crossed.pixelColor(x, y + dy) == was,
                         qPrintable(QStringLiteral("line over a digit at %1,%2")
                                            .arg(x).arg(y + dy)));
            }
            lineSeen += crossed.pixelColor(x, y + dy) == line;
        }
    }
    QVERIFY(inked > 5);
    // The line is drawn, under the digits.
    QVERIFY(lineSeen > 0);
}

void TstChartPaint::sideLineAndFramePixels()
{
    PaintRig r(hub.get());
    r.settings.setBool("ClusterProfileMode", false);
    r.settings.setBool("ClusterShowText", false);
    r.settings.setInt("ClusterSideWidth", 3);
    r.settings.setBool("ClusterFrame", true);
    r.settings.setColor("BarSideUpColor", QColor(0, 255, 0));
    r.settings.setColor("ClusterFrameColor", QColor(255, 255, 255));
    r.settings.setColor("LeftClusterBackColor", QColor(0, 0, 200));
    r.addBar(cellsFrom(100, {10, 20, 30, 40}), 100, 100 + 3 * kT);
    // The second bar is the one examined: a side line of 3 columns ends at the bar's left column,
    // and for bar 0 at the plot's edge two of them would fall outside.
    r.addBar(cellsFrom(100, {10, 20, 30, 40}), 100, 100 + 3 * kT);
    r.setView(0, 99);
    const QImage img = r.render();
    const int x0 = r.xOf(1);
    // Halfway between rows 1 and 2, well inside the body, so that neither the frame nor the end of
    // the line is hit.
    const int yMid = r.yOf(100 + 1.5 * kT);
    // Bar 1's side line: 3 columns ending at its own left column x0.
    QCOMPARE(QColor(img.pixel(x0, yMid)), QColor(0, 255, 0));
    QCOMPARE(QColor(img.pixel(x0 - 1, yMid)), QColor(0, 255, 0));
    QCOMPARE(QColor(img.pixel(x0 - 2, yMid)), QColor(0, 255, 0));
    QVERIFY(QColor(img.pixel(x0 - 3, yMid)) != QColor(0, 255, 0));
    QVERIFY(QColor(img.pixel(x0 + 1, yMid)) != QColor(0, 255, 0));
    // Cell body inside, frame over the high row's top.
    QCOMPARE(QColor(img.pixel(x0 + 5, r.yOf(100 + kT))), QColor(0, 0, 200));
    QCOMPARE(QColor(img.pixel(x0 + 5, r.yOf(100 + 3.5 * kT) - 1)), QColor(255, 255, 255));

    // Narrow bars: the thin frame-coloured line at x0 instead of the frame.
    r.keyAxis->setRange(QCPRange(0, r.plotRect().width() / 8.0));
    r.settings.setBool("ClusterSideLine", false);
    const QImage narrow = r.render();
    // Bars are now 8 pixels wide, so the position of bar 1 has to be asked for again.
    const int xn = r.xOf(1);
    QCOMPARE(QColor(narrow.pixel(xn, r.yOf(100 + kT))), QColor(255, 255, 255));
    // Six columns from the next one on, which are the rest of the bar. White there would mean that
    // the full frame is still being drawn.
    QCOMPARE(countColor(narrow, QRect(xn + 1, 0, 6, 1080), QColor(255, 255, 255)), 0);
}

void TstChartPaint::zoomedOutFootprintPixels_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Prices cut off at both ends: a share of the range of the bars in view; below 0,
    // prices added at both ends, rows under a pixel high.
    QTest::addColumn<double>("cut");
    QTest::addColumn<bool>("thinLines");
    QTest::addColumn<int>("type");

    QTest::newRow("all 20000, about 11 a column") << 0 << 20000 << 0.0 << false << 0;
    QTest::newRow("8000, 4 or 5 a column") << 12000 << 20000 << 0.0 << false << 0;
    QTest::newRow("3000, 1 or 2 a column") << 17000 << 20000 << 0.0 << false << 0;
    QTest::newRow("1000, columns with and without bars") << 19000 << 20000 << 0.0 << false << 0;
    QTest::newRow("all, prices cut") << 0 << 20000 << 0.3 << false << 0;
    QTest::newRow("3000, prices cut") << 17000 << 20000 << 0.3 << false << 0;
    QTest::newRow("all, thin lines") << 0 << 20000 << 0.0 << true << 0;
    QTest::newRow("3000, thin lines, prices cut") << 17000 << 20000 << 0.2 << true << 0;
    QTest::newRow("all, delta") << 0 << 20000 << 0.0 << false << 1;
    QTest::newRow("3000, delta, prices cut") << 17000 << 20000 << 0.2 << false << 1;
    QTest::newRow("all, rows under a pixel") << 0 << 20000 << -1.0 << false << 0;
    QTest::newRow("3000, delta, rows under a pixel") << 17000 << 20000 << -2.5 << false << 1;
    QTest::newRow("8000, thin lines, rows under a pixel") << 12000 << 20000 << -1.5 << true << 0;
}

void TstChartPaint::zoomedOutFootprintPixels()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(double, cut);
    QFETCH(bool, thinLines);
    QFETCH(int, type);
    PaintRig r(hub.get());
    // The profile mode, labels, grid rows and buttons go off because drawFootprintBarByBar knows
    // only plain cells and the two lines.
    r.settings.setBool("ClusterProfileMode", false);
    r.settings.setBool("ClusterFrame", thinLines);
    r.doc.stBarSize.setBool("Show", false);
    r.doc.stTDSequential.setBool("Show", false);
    r.doc.stCot.setBool("Show", false);
    r.doc.grid.rows.clear();
    // The plot's buttons at the bottom right draw over the bars.
    r.item.showNormalSize = false;
    r.item.showCrosshair = false;
    r.item.showDrawTools = false;
    r.generate(20000, 12);
    r.doc.clusterType1 = type;
    // Two bars that are not valid, one without cells and one with keys it does not show.
    r.doc.bars[to - 5].high = r.doc.bars[to - 5].low = NAN;
    // Bars the painter must pass over or treat on their own sit among the last ones, so they are
    // in view in every row. The key 77 has no highlight, so the cell must look like one without a
    // key.
    r.doc.bars[to - 9].cells.clear();
    r.doc.bars[to - 13].cells[3].highlightKeys[CellLimitKey] = 77;
    r.doc.bars[to - 13].cellKeys = ChartDataItem::CellKeysUnknown;
    // Direction colours that the cell colours are told apart from.
    r.settings.setColor("BarSideUpColor", QColor(0, 220, 0));
    r.settings.setColor("BarSideDownColor", QColor(220, 0, 0));
    r.settings.setColor("BarSideFlatColor", QColor(200, 200, 200));
    r.settings.setColor("ClusterFrameColor", QColor(255, 255, 255));

    auto view = [&]() {
        double high = r.doc.bars.at(to - 1).high;
        double low = r.doc.bars.at(to - 1).low;
        // Runs to the present end of the list, so that a bar added later is taken in. The starting
        // values come from a valid bar, and a bar without prices is left out, as NAN would spoil
        // the comparison.
        for (int i = from; i < r.doc.bars.size(); ++i) {
            const ClusterChartItem &b = r.doc.bars.at(i);
            if (!std::isnan(b.high)) {
                high = qMax(high, b.high);
                low = qMin(low, b.low);
            }
        }
        // For a range of 100, a cut of 0.3 takes 30 off at each end and shows 40. A cut of -1 adds
        // 100 at each end and shows 300, which makes the rows a third as high.
        const double part = (high - low) * cut;
        r.keyAxis->setRange(QCPRange(from, r.doc.bars.size()));
        r.valueAxis->setRange(QCPRange(low + part - kT, high - part + kT));
    };
    auto check = [&](const char *when) {
        auto paint = [&]() {
            QImage image(r.item.viewport().size(), QImage::Format_RGB32);
            image.fill(QColor(0x10, 0x10, 0x18));
            QPainter p(&image);
            r.plot->draw(&p);
            return image;
        };
        const QImage painted = paint();
        // Everything but the footprint, which draws nothing without a largest cell.
        const ClusterMax largest = r.doc.clusterMax;
        // Everything but the footprint is taken from the painter itself: without maxima it leaves
        // the cells out. The saved maxima come back before the reference is drawn, and the test
        // goes on with the chart as it was.
        r.doc.clusterMax.clear();
        const QImage background = paint();
        r.doc.clusterMax = largest;
        QImage plain = background.copy();
        drawFootprintBarByBar(r, plain);
        // If the reference drew nothing, equal pictures would say nothing about the footprint.
        QVERIFY2(plain != background, when);
        int differ = 0;
        QPoint at;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (plain.pixel(x, y) != painted.pixel(x, y) && differ++ == 0)
                    at = QPoint(x, y);
        QVERIFY2(differ == 0, qPrintable(QStringLiteral("%1: %2 pixels differ, first at %3, %4")
                                                 .arg(when).arg(differ).arg(at.x()).arg(at.y())));
    };
    view();
    check("first paint");
    // The checks sit in a lambda, where a failure only returns from the lambda. The test has to
    // ask for it and stop by itself.
    if (QTest::currentTestFailed())
        return;

    // A live trade on the last bar: a new high and the largest cell of the chart.
    ClusterChartItem &live = r.doc.bars.last();
    ClusterCell top;
    top.price = live.high + kT;
    top.volume = 3 * r.doc.clusterMax.volume;
    // The whole volume is a sell, so the new cell is the largest by volume and by negative delta,
    // and both cluster types see a new maximum.
    top.deltaAggr = top.deltaTick = -top.volume;
    live.cells.append(top);
    // The close moves to the new price, which can also change the bar's direction and with it the
    // colour of the side line.
    PaintRig::refresh(live, live.open, top.price);
    r.doc.accumulateClusterMax(live, r.doc.clusterMax);
    check("after a trade on the last bar");
    if (QTest::currentTestFailed())
        return;

    // A new bar, then the view taking it in.
    const double low = r.doc.bars.last().close - 6 * kT;
    r.addBar(cellsFrom(low, {40, 90, 300, 120, 60, 20, 10, 5}), low + 6 * kT, low);
    // The view still ends where the new bar begins, so this looks at a bar that was added but is
    // not yet inside the range.
    check("after a new bar");
    if (QTest::currentTestFailed())
        return;
    view();
    check("after a new bar in view");
}

void TstChartPaint::fullFixture()
{
    PaintRig r(hub.get());
    r.settings.setInt("ValueFontSize", 9);
    r.settings.setBool("ClusterProfileMode", false);
    r.settings.setBool("ClusterFrame", true);
    r.doc.hiddenTicks = true;
    r.doc.stCot.setBool("Show", true);
    r.doc.stCot.setInt("FontSize", 9);
    r.doc.stBarSize.setBool("Show", true);
    r.doc.stBarSize.setInt("FontSize", 9);
    r.doc.stTDSequential.setBool("Show", true);
    r.doc.stTDSequential.setInt("FontSize", 9);
    r.doc.stTpoVol.setBool("Show", true);
    r.doc.clusterType1 = 1;
    r.generate(120, 30);
    ClusterChartItem &b3 = r.doc.bars[3];
    b3.hiddenLevels.append(HiddenLevel{b3.high + kT, 44, 1, 0});
    // Kept in step with the level by hand, then passed on to the chart's maxima below.
    b3.maxHiddenVolume = 44;
    r.doc.clusterType1 = 0;
    r.doc.accumulateClusterMax(b3, r.doc.clusterMax);
    b3.tdSequential = 9;
    r.doc.limitHighlights.insert(9, highlightWith(12, 1, Qt::yellow, Qt::red));
    b3.cells[5].highlightKeys[CellCenterKey] = 9;
    r.setView(0, r.doc.bars.at(0).low - 10 * kT);

    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QStringList t = texts(dev);
    // More than 600 texts, which stands for numbers written across the visible bars and not just
    // here and there.
    QVERIFY(t.size() > 30 * 20);
    QVERIFY(t.contains(QString::number(b3.rangeTicks)));
    QVERIFY(t.contains(hub->volumeToStr(b3.deltaSinceHigh, &r.sym)));
    QVERIFY(t.contains("9"));
    QVERIFY(t.contains("44"));
    QVERIFY(!fills(dev, r.settings.getColor("MaxVolumeColor")).isEmpty());
    QVERIFY(!outlines(dev, r.settings.getColor("ClusterFrameColor")).isEmpty());
    QVERIFY(!outlines(dev, r.doc.stCot.getColor("ColorRect")).isEmpty());
    QVERIFY(!dev.ofKind(Op::Ellipse).isEmpty());

    // Delta colours on the same bars.
    r.doc.clusterType1 = 1;
    // The bars stay as they are and only the cluster type changes; a new device keeps the colours
    // of the volume drawing out of the result.
    RecordingDevice delta(r.item.viewport().size());
    r.record(delta);
    QVERIFY(!fills(delta, r.settings.getColor("DeltaBuyColor")).isEmpty());
    QVERIFY(!fills(delta, r.settings.getColor("DeltaSellColor")).isEmpty());

    // Pictures for looking at are written only when the variable names a folder. The checks are
    // done by then, so changing the view for them affects nothing.
    const QString dir = qEnvironmentVariable("TN_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        // The first 22 bars filling the plot, prices fitted to them.
        double high = r.doc.bars.at(0).high;
        double low = r.doc.bars.at(0).low;
        for (int i = 0; i < 22; ++i) {
            high = qMax(high, r.doc.bars.at(i).high);
            low = qMin(low, r.doc.bars.at(i).low);
        }
        r.keyAxis->setRange(QCPRange(-0.3, 22));
        r.valueAxis->setRange(QCPRange(low - 4 * kT, high + 5 * kT));
        // The cluster type is still the delta set above, so the delta picture is saved first and
        // the volume picture after switching back.
        r.render().save(dir + "/chart_footprint_delta_texts.png");
        r.doc.clusterType1 = 0;
        r.render().save(dir + "/chart_footprint_texts.png");
        r.zoomOut();
        r.settings.setBool("ClusterProfileMode", true);
        r.render().save(dir + "/chart_footprint_zoomed_out.png");
    }
}

void TstChartPaint::classicFixture()
{
    // Session bars of half-hour TPO periods: each period trades a band around a drifting
    // price, so the letters build the familiar profile shape.
    PaintRig r(hub.get());
    r.settings.setInt("ValueFontSize", 10);
    r.doc.clusterType1 = 8;
    r.doc.timeFrame = 86460;
    r.doc.classicTf = 1800;
    r.doc.classicSym.setDefaults();
    const QColor palette[] = {QColor("#E0E0E0"), QColor("#80C0FF"), QColor("#FFC080"),
                              QColor("#A0FFA0")};
    // Four letters in a row share a colour, and the four colours repeat: letter 5 takes the second
    // one, letter 16 the first again.
    for (int i = 0; i < r.doc.classicSym.letters.size(); ++i)
        r.doc.classicSym.letters[i].color = palette[(i / 4) % 4];
    r.doc.stClassicProfile.setBool("InitialBalance", true);
    r.doc.stClassicProfile.setBool("InitialBalance50", true);
    r.doc.stClassicProfile.setBool("TPO", true);
    r.doc.stClassicProfile.setColor("TPOColor", QColor("#C0C0C0"));
    quint32 seed = 11;
    // A fixed sequence of pseudo-random numbers, the same in each run, so that the picture and the
    // texts do not change. The lowest eight bits are dropped.
    auto next = [&seed]() { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    double centre = 4500;
    for (int d = 0; d < 6; ++d) {
        QList<rig::CellSpec> cells;
        const int rows = 40;
        const double low = centre - 20 * kT;
        for (int k = 0; k < rows; ++k)
            cells.append({low + k * kT, 1, 0});
        ClusterChartItem &bar = r.addBar(cells);
        double p = centre;
        for (int period = 0; period < 13; ++period) {
            // The band of a period starts 0 to 5 rows under the price and spans 4 to 11 rows, held
            // within rows 0 to 39. In the first period the price is at about row 20, so the band
            // lies well inside.
            const int from = qBound(0, int((p - low) / kT) - int(next() % 6), rows - 1);
            const int to = qBound(0, from + 3 + int(next() % 8), rows - 1);
            for (int k = from; k <= to; ++k)
                bar.cells[k].tpo.append(period);
            // The price moves by -4 to 4 ticks between periods, so neighbouring bands mostly
            // overlap and rows near the middle gather more letters.
            p += (int(next() % 9) - 4) * kT;
        }
        QList<ClusterCell> kept;
        for (const ClusterCell &c : bar.cells)
            if (!c.tpo.isEmpty())
                kept << c;
        // Rows without a letter are dropped, so the bar's high and low are those of prices that
        // were reached.
        bar.cells = kept;
        // The second cell from the bottom is the open, the second from the top the close. Both
        // exist, since the first period alone fills at least four rows.
        PaintRig::refresh(bar, bar.cells.at(1).price, bar.cells.at(bar.cells.size() - 2).price);
        bar.calcTpoValueArea(70);
        r.doc.accumulateClusterMax(bar, r.doc.clusterMax);
        // The next session starts within two ticks of this close, so the bars stay close enough
        // together for one price range.
        centre = bar.close + (int(next() % 5) - 2) * kT;
    }
    double high = r.doc.bars.at(0).high;
    double low = r.doc.bars.at(0).low;
    for (const ClusterChartItem &b : r.doc.bars) {
        high = qMax(high, b.high);
        low = qMin(low, b.low);
    }
    r.keyAxis->setRange(QCPRange(-0.2, 6.2));
    r.valueAxis->setRange(QCPRange(low - 3 * kT, high + 3 * kT));
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QStringList t = texts(dev);
    // Thirteen periods, 0 to 12, run from A to M. Finding both ends shows that the first and the
    // last period were written.
    for (const char *want : {"A", "M", "@", "#"})
        QVERIFY2(t.contains(want), qPrintable(t.join(' ')));
    const QString dir = qEnvironmentVariable("TN_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        r.render().save(dir + "/chart_classic_profile.png");
}

void TstChartPaint::quickSoftwareBackend()
{
    PaintRig r(hub.get(), QSize(640, 360));
    r.settings.setBool("ClusterProfileMode", false);
    r.settings.setBool("ClusterShowText", false);
    r.settings.setColor("LeftClusterBackColor", QColor(0, 0, 200));
    r.addBar(cellsFrom(100, {10, 20, 30, 40}));
    r.setView(0, 99);
    QQuickWindow window;
    window.resize(640, 360);
    r.item.setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Asks for a new frame now that the item belongs to a window on the screen.
    r.item.replot();
    QImage grabbed;
    // The frame arrives some time after replot, so a new picture is grabbed at each attempt until
    // the cell's colour is there or the waiting time is over. The point lies five columns inside
    // bar 0, on its second cell.
    QTRY_VERIFY((grabbed = window.grabWindow(), grabbed.pixelColor(r.xOf(0) + 5, r.yOf(100 + kT))
                                                        == QColor(0, 0, 200)));
    // The window was made after the rig and is destroyed before it. Taking the item out first
    // means that it no longer belongs to the window's scene by then.
    r.item.setParentItem(nullptr);
}

// The class with Q_OBJECT lives in a source file, so its generated code is included below it,
// where the class is already known.
QTEST_MAIN(TstChartPaint)
#include "tst_chartpaint.moc"
