// Behind the bars: the DoM heat map (its palettes, colours, passes and cell sizes) and the
// user's grid rows (price grids, time-of-day zones, time grids), recorded from the painter.
#include <QSignalSpy>
#include <QTest>
#include <QStandardPaths>

#include "chartpaintrig.h"
#include "chart/paint/chartpaintutil.h"

using rig::Op;
using rig::PaintRig;
using rig::RecordingDevice;

namespace {
// Prices in the tests are written as 100 plus or minus a number of these ticks, so a level, a cell
// edge and an axis range stay in step with the rig's own tick.
constexpr double kT = PaintRig::kTick;
// The grid's ops are told from the rest of a recorded picture by this colour alone: row() paints
// with it and inColor() picks it out again. A bar or background in the same colour would be
// counted as grid.
const QColor kGridColor(0x12, 0x34, 0x56);
// Midnight in UTC, so seconds added to it read as a clock time: 9 * 3600 gives 09:00. UTC has no
// daylight saving, so bars a fixed number of seconds apart never slip against the clock.
const QDateTime kDay(QDate(2024, 3, 4), QTime(0, 0), Qt::UTC);
// Filled bands as (from key, to key).
using Bands = QList<QPair<double, double>>;

// The painter's heat-map and grid passes, reached as the layer draw reaches them.
struct Passes : ChartPlot
{
    using ChartPlot::drawGrid;
    using ChartPlot::drawHeatmap;
};

// A member named through a using-declaration still belongs to ChartPlot, so the pointer taken from
// Passes applies to the rig's plot with no cast, though the plot is not a Passes.
void heatPass(PaintRig &r, QPaintDevice &dev, int first, int last, int pass)
{
    // The painter ends with this function, so the caller can read the device, or open another
    // painter on it, as soon as the pass returns.
    QPainter p(&dev);
    (r.plot->*(&Passes::drawHeatmap))(&p, first, last, pass);
}

// The recorded cells drawn again by the painter, clipped to the plot.
QImage replayed(const RecordingDevice &dev, const QSize &size, const QRect &plot)
{
    // Only rectangles and lines are drawn again, in their recorded order, so a later cell covers
    // an earlier one as it did in the pass. The result is compared as a whole image, so cells that
    // reach past the plot must be cut here.
    QImage img(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels. Without the fill, the parts no cell covers would differ
    // from the image it is compared with.
    img.fill(Qt::black);
    QPainter p(&img);
    p.setClipRect(plot);
    for (const Op &op : dev.ops()) {
        if (op.kind == Op::Rect) {
            p.fillRect(op.rect, op.brush);
        } else if (op.kind == Op::Line) {
            // A cosmetic pen of width 0 is one pixel wide under any transform, which is what a
            // stroke or line of the heat map must be.
            QPen pen(op.pen, 0);
            pen.setCosmetic(true);
            p.setPen(pen);
            p.drawLine(op.line);
        }
    }
    return img;
}

// Each cell of the heat map in the order it is drawn, each pixel mapped by the axes: fill
// gets its corners (x1, y1, x2, y2, either way round) and its colour.
template <typename Fill>
void forEachHeatCell(PaintRig &r, int first, int last, Fill fill)
{
    // Both mappings end in whole pixels. Sizes below are differences of such pixels, so they are
    // whole numbers too, and two keys close together can give the same column.
    const auto x = [&r](double key) { return chartPixel(r.keyAxis->coordToPixel(key)); };
    const auto y = [&r](double price) { return chartPixel(r.valueAxis->coordToPixel(price)); };
    const QCPRange keys = r.keyAxis->range();
    const QCPRange values = r.valueAxis->range();
    // Measured once at the left edge of the view and used for every bar. With 93 bars over 1860
    // pixels it is 20; with 5580 bars a bar is a third of a pixel and the difference is 0 or 1.
    const int barWidth = x(keys.lower + 1) - x(keys.lower);
    // Pixel rows grow downwards, so the lower price is subtracted from to get a positive height:
    // 87.5 ticks over 1050 pixels give 12.
    const int tickHeight = y(values.upper - kT) - y(values.upper);
    if (barWidth <= 1 && tickHeight < 2)
        return;
    // The two flags choose the shape of a cell: both set give a rectangle, a narrow bar a vertical
    // stroke, a low tick a horizontal line. Neither set has already returned above.
    const bool wide = barWidth >= 2;
    const bool tall = tickHeight >= 2;
    int lastColumn = -1;
    for (int i = first; i <= last && i < r.doc.bars.size(); ++i) {
        const ClusterChartItem &bar = r.doc.bars.at(i);
        // A bar with no book is passed over before the column check, so it does not take a shared
        // pixel column from the next bar that has one.
        if (bar.heatMaxSize == 0)
            continue;
        // The right corner is the next bar's own column, and corners are included, so neighbouring
        // cells share one column and the later bar's colour stays on it. The order of the loops is
        // therefore part of the result.
        const int x1 = x(i);
        const int x2 = wide ? x(i + 1) : x1;
        // Of the bars that fall on one pixel column only the first is drawn. At three bars a
        // pixel, keys 0 and 1 map to column 0 and key 2 to column 1, so bar 1 is left out.
        if (!wide) {
            if (x1 == lastColumn)
                continue;
            lastColumn = x1;
        }
        // Bids come before asks, so where the two sides touch or overlap the ask's colour is the
        // one that stays.
        for (const QList<HeatmapLevel> *side : {&bar.heatLevelsA, &bar.heatLevelsB}) {
            // Starts anew for each side, so an ask may fall on a row a bid has used and cover it.
            // Only the row drawn last is remembered: a book out of order can come back to an
            // earlier row and draw it again.
            int lastRow = -1;
            for (const HeatmapLevel &l : *side) {
                // A level without size or colour is skipped before the row check, so it does not
                // hold the row against the next level that has both.
                if (l.size <= 0 || !l.color.isValid())
                    continue;
                if (!tall) {
                    const int row = y(l.price);
                    if (row == lastRow)
                        continue;
                    lastRow = row;
                    fill(x1, row, x2, row, l.color);
                    continue;
                }
                // A cell is centred on its price, half a tick to each side. The lower corner of
                // one level is the upper corner of the level below, so the two share a pixel row
                // and the one later in the list wins it.
                fill(x1, y(l.price + kT / 2), x2, y(l.price - kT / 2), l.color);
            }
        }
    }
}

// The heat map drawn cell by cell with the painter: what the layer must leave, however it
// writes it.
QImage referenceHeatmap(PaintRig &r, const QSize &size, int first, int last)
{
    // The colours are read from the levels, where the heat-map pass leaves them. A pass must have
    // run on these bars first; with levels fresh from heatBars() the colours are invalid and this
    // picture stays black.
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setClipRect(r.plotRect());
    forEachHeatCell(r, first, last, [&p](int x1, int y1, int x2, int y2, const QColor &color) {
        p.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized(), color);
    });
    return img;
}

// The cells written one by one as raw pixels of the image, clipped to the plot: what the
// cells writer leaves, whatever their colours' alpha.
void cellByCell(PaintRig &r, QImage &img, int first, int last)
{
    // Cutting with the image as well keeps scanLine() and the column index inside the pixel
    // buffer. If a cell misses the clip, the loops below have no turns.
    const QRect clip = r.plotRect() & img.rect();
    forEachHeatCell(r, first, last, [&](int x1, int y1, int x2, int y2, const QColor &color) {
        // The raw value is stored with no blending and no premultiplying: a transparent cell
        // leaves zero instead of the background. fillRect(), as used in referenceHeatmap(), would
        // blend it.
        const QRgb rgb = color.rgba();
        // The corners may come either way round, so each is sorted before it is clipped. Both ends
        // are included, which makes a cell with equal corners one pixel.
        for (int row = qMax(qMin(y1, y2), clip.top()); row <= qMin(qMax(y1, y2), clip.bottom());
             ++row) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(row));
            for (int col = qMax(qMin(x1, x2), clip.left());
                 col <= qMin(qMax(x1, x2), clip.right()); ++col)
                line[col] = rgb;
        }
    });
}

// Ops whose fill or pen is one of the palette's colours at full opacity (the bars and the
// background of the rig use none of them).
bool isHeat(const Op &op, const QSet<QRgb> &colors)
{
    // Alpha is part of the comparison, so a translucent fill does not count even when its red,
    // green and blue are in the palette. The same holds for cells darkened by a Brightness under
    // 100, whose colours are generally not the palette's.
    if (op.kind == Op::Rect)
        return op.brush.isValid() && colors.contains(op.brush.rgba());
    return op.kind == Op::Line && op.pen.isValid() && colors.contains(op.pen.rgba());
}

QList<Op> heatOps(const RecordingDevice &dev, const QSet<QRgb> &colors)
{
    QList<Op> out;
    for (const Op &op : dev.ops())
        if (isHeat(op, colors))
            out << op;
    return out;
}

// A rectangle is matched by its fill and a line by its pen. The recorded order is kept, and
// several tests compare the result as a list, so the order of drawing is checked with it.
QList<Op> inColor(const RecordingDevice &dev, const QColor &c)
{
    QList<Op> out;
    for (const Op &op : dev.ops()) {
        if (op.kind == Op::Rect && op.brush.isValid() && op.brush.rgba() == c.rgba())
            out << op;
        else if (op.kind == Op::Line && op.pen.isValid() && op.pen.rgba() == c.rgba())
            out << op;
    }
    return out;
}

// Takes the first end of each line, which stands for the whole line only when it is vertical.
// Rectangles are left out, so a band in place of a line shows up as a missing entry.
QList<int> lineXs(const QList<Op> &ops)
{
    QList<int> out;
    for (const Op &op : ops)
        if (op.kind == Op::Line)
            out << qRound(op.line.x1());
    return out;
}

// The counterpart of lineXs() for horizontal lines: the first end gives the row.
QList<int> lineYs(const QList<Op> &ops)
{
    QList<int> out;
    for (const Op &op : ops)
        if (op.kind == Op::Line)
            out << qRound(op.line.y1());
    return out;
}

// n bars of tf seconds from start, each a small footprint around 100.
void timedBars(PaintRig &r, int n, int tf, const QDateTime &start)
{
    // The time frame is set along with the bars because the time grid compares its period with it.
    // A bar's time is its opening time, so bar i covers the tf seconds from start + i * tf.
    r.doc.timeFrame = tf;
    for (int i = 0; i < n; ++i) {
        ClusterChartItem &b = r.addBar({{100, 10, 0}, {100 + kT, 12, 0}});
        b.time = b.preciseTime = start.addSecs(qint64(tf) * i);
    }
}

// What val means depends on the type: price steps for a price row (5 with a step of 0.1 is 0.5),
// seconds for a time row (900 is a quarter hour), with -2 for ASIA-EU-US. A zone row passes 0 and
// is given tFrom and tTo by the caller. isLine chooses between lines and filled bands.
GridItem row(GridTypes::GridType type, int val, bool isLine)
{
    GridItem g;
    g.gridType = type;
    g.val = val;
    g.isLine = isLine;
    g.penStyle = Qt::SolidLine;
    g.color1 = g.color2 = kGridColor;
    return g;
}

// Records a whole repaint, bars and background included, unlike heatPass(), which runs one
// heat-map pass. The ops have to be filtered by colour afterwards.
std::unique_ptr<RecordingDevice> paint(PaintRig &r)
{
    auto dev = std::make_unique<RecordingDevice>(r.item.viewport().size());
    r.record(*dev);
    return dev;
}
} // namespace

// The tests that need a chart build their own PaintRig on the shared hub, so ranges, settings and
// bars do not carry over from one to the next. Most either look at recorded ops or compare two
// images: one written straight into the pixels, one made by the painter or by a plain loop. Qt
// Test calls each slot once per row of the slot of the same name ending in _data.
class TstChartPaintGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void paletteFiles();
    void heatmapColor_data();
    void heatmapColor();
    void heatmapPasses_data();
    void heatmapPasses();
    void heatmapOncePerRepaint();
    void heatmapCellSizes_data();
    void heatmapCellSizes();
    void heatmapCuts();
    void heatmapColoursOnce();
    void heatmapOnImage_data();
    void heatmapOnImage();
    void heatmapAsReference_data();
    void heatmapAsReference();
    void heatmapCellByCell_data();
    void heatmapCellByCell();
    void heatmapUnderTheBars_data();
    void heatmapUnderTheBars();

    void priceGridLines();
    void priceGridRowSize_data();
    void priceGridRowSize();
    void priceGridBands();
    void priceGridFarPrices_data();
    void priceGridFarPrices();

    void timeGridFits_data();
    void timeGridFits();
    void timeGridDensity();
    void timeGridLinesInView_data();
    void timeGridLinesInView();
    void sessionLines();
    void timeBands_data();
    void timeBands();
    void zoneBands_data();
    void zoneBands();
    void zoneLines();
    void gridUnderBars();
    void dashedColumnsAsEngine_data();
    void dashedColumnsAsEngine();
    void dashedRowsInBands_data();
    void dashedRowsInBands();
    void gridLinesIntoImage_data();
    void gridLinesIntoImage();

private:
    // A chart with heat-map levels on bars 0 to n - 1: bids below 100, asks above.
    void heatBars(PaintRig &r, int n, int levels = 4);
    // The colours of both palettes at full opacity, which is how heatOps() knows a heat-map cell.
    // It fits only cells drawn at a brightness that leaves the palette's colours unchanged.
    QSet<QRgb> paletteColors() const;
    // Made once in initTestCase() and lent to each rig as a plain pointer. The rigs are locals of
    // the test slots, so the hub outlives them.
    std::unique_ptr<TnData> hub;
};

void TstChartPaintGrid::initTestCase()
{
    // Test mode has to be on before the hub is made, so that a standard path looked up from then
    // on is a test location and not the user's own.
    QStandardPaths::setTestModeEnabled(true);
    hub = std::make_unique<TnData>(nullptr, nullptr, false);
}

// Colours start invalid and heatColored at 0, so the first draw has to work them out. With n = 0
// only the settings are made, which serves a test that builds its own bars.
void TstChartPaintGrid::heatBars(PaintRig &r, int n, int levels)
{
    r.doc.heatmapOn = 1;
    r.doc.stHeatmap.setString("Position", "T");
    // Cuts of 0 and 100 leave the whole ramp in use, and a brightness of 100 leaves the palette's
    // colours as they are, which paletteColors() relies on.
    r.doc.stHeatmap.setInt("LowerCut", 0);
    r.doc.stHeatmap.setInt("UpperCut", 100);
    r.doc.stHeatmap.setInt("Brightness", 100);
    r.doc.stHeatmap.setString("Palette", "C");
    for (int i = 0; i < n; ++i) {
        ClusterChartItem &b = r.addBar({{100, 10, 0}});
        // With four levels the bids are 10, 20, 30, 40 from 100 downwards and the asks 20, 30, 40,
        // 50 from one tick above 100 upwards. No level is empty, so each bar gives eight cells.
        for (int k = 0; k < levels; ++k) {
            b.heatLevelsA.append({100 - k * kT, 10 + 10 * k, QColor()});
            b.heatLevelsB.append({100 + (k + 1) * kT, 20 + 10 * k, QColor()});
        }
        // The size of the largest ask: for four levels 10 + 40 = 50, equal to 20 + 10 * 3. So the
        // top of the ramp is reached by exactly one level of a bar.
        b.heatMaxSize = 10 + 10 * levels;
        b.heatColored = 0;
    }
}

QSet<QRgb> TstChartPaintGrid::paletteColors() const
{
    QSet<QRgb> out;
    // Row 5 is the one the painter reads. The alpha byte is forced to 255 so that the values match
    // the rgba() of an opaque fill whatever the image's format keeps there.
    for (const QImage *img : {&hub->heatmapColorImage, &hub->heatmapGrayImage})
        for (int x = 0; x < img->width(); ++x)
            out.insert(img->pixel(x, 5) | 0xff000000u);
    return out;
}

void TstChartPaintGrid::paletteFiles()
{
    const QImage &c = hub->heatmapColorImage;
    const QImage &g = hub->heatmapGrayImage;
    // The 120 columns are the steps of the ramp, so 119 is the strongest colour. The tests below
    // name columns by number and would be off with a palette of another width.
    QCOMPARE(c.size(), QSize(120, 10));
    QCOMPARE(g.size(), QSize(120, 10));
    QCOMPARE(QColor(c.pixel(0, 5)), QColor("#192227"));
    QCOMPARE(QColor(c.pixel(74, 5)), QColor("#E6EAEC"));
    QCOMPARE(QColor(c.pixel(119, 5)), QColor("#A00000"));
    QCOMPARE(QColor(g.pixel(0, 5)), QColor("#222E34"));
    QCOMPARE(QColor(g.pixel(119, 5)), QColor("#FEFFFF"));
    // Every row alike, as the painter reads only row 5.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 120; ++x) {
            QCOMPARE(c.pixel(x, y), c.pixel(x, 5));
            QCOMPARE(g.pixel(x, y), g.pixel(x, 5));
        }
}

void TstChartPaintGrid::heatmapColor_data()
{
    QTest::addColumn<qint64>("volume");
    QTest::addColumn<qint64>("max");
    QTest::addColumn<int>("brightness");
    QTest::addColumn<int>("column");

    // QTest checks the type of each value against its column when a row is filled, so the volumes
    // need the explicit qint64.
    QTest::newRow("max is the last column") << qint64(1000) << qint64(1000) << 100 << 119;
    // Columns run from 0 to 119, so half falls between 59 and 60, and the lower one is expected.
    QTest::newRow("half is column 59") << qint64(500) << qint64(1000) << 100 << 59;
    QTest::newRow("zero is column 0") << qint64(0) << qint64(1000) << 100 << 0;
    // Five times the maximum would point far beyond the image. The expected column shows that the
    // share is held at the last one.
    QTest::newRow("above max stays at the end") << qint64(5000) << qint64(1000) << 100 << 119;
    QTest::newRow("brightness above 100 is plain") << qint64(1000) << qint64(1000) << 150 << 119;
}

void TstChartPaintGrid::heatmapColor()
{
    QFETCH(qint64, volume);
    QFETCH(qint64, max);
    QFETCH(int, brightness);
    QFETCH(int, column);
    const QImage &palette = hub->heatmapColorImage;
    // The leading :: is needed: inside the class the plain name finds the test slot, which hides
    // the free function.
    QCOMPARE(::heatmapColor(palette, volume, max, brightness), QColor(palette.pixel(column, 5)));
}

void TstChartPaintGrid::heatmapPasses_data()
{
    QTest::addColumn<QString>("position");
    QTest::addColumn<int>("inFirst");
    QTest::addColumn<int>("inSecond");

    // The counts are per bar, four bids and four asks. Each row has its cells in one pass and none
    // in the other, so running both passes never draws the map twice. Only B chooses pass 0; an
    // unknown or empty position goes to pass 1.
    QTest::newRow("B: under the price lines") << "B" << 8 << 0;
    QTest::newRow("T: over the price lines") << "T" << 0 << 8;
    QTest::newRow("X: over them, once") << "X" << 0 << 8;
    QTest::newRow("empty: over them, once") << "" << 0 << 8;
}

void TstChartPaintGrid::heatmapPasses()
{
    QFETCH(QString, position);
    QFETCH(int, inFirst);
    QFETCH(int, inSecond);
    PaintRig r(hub.get());
    heatBars(r, 2);
    r.setView(0, 98);
    // Set after heatBars(), which writes "T" itself and would undo it.
    r.doc.stHeatmap.setString("Position", position);
    // Each pass gets its own recorder, so a cell drawn in the wrong pass cannot be made up for by
    // one missing from the other.
    RecordingDevice first(r.item.viewport().size());
    heatPass(r, first, 0, 1, 0);
    RecordingDevice second(r.item.viewport().size());
    heatPass(r, second, 0, 1, 1);
    // Two bars of four levels a side.
    QCOMPARE(heatOps(first, paletteColors()).size(), inFirst * 2);
    QCOMPARE(heatOps(second, paletteColors()).size(), inSecond * 2);
}

void TstChartPaintGrid::heatmapOncePerRepaint()
{
    PaintRig r(hub.get());
    heatBars(r, 3);
    r.setView(0, 98);
    r.doc.stHeatmap.setString("Position", "");
    const auto dev = paint(r);
    const QList<Op> ops = heatOps(*dev, paletteColors());
    // Three bars of eight levels give 24 cells. A repaint that drew the map in both passes would
    // give 48.
    QCOMPARE(ops.size(), 3 * 8);
    // The cell of bar 1's best bid: one tick high, one bar wide, corners included.
    QVERIFY(std::any_of(ops.cbegin(), ops.cend(), [&r](const Op &op) {
        // The level at 100 spans half a tick each way, from bar 1's column to bar 2's. A QRect
        // made of two points includes both, so it is one pixel wider and higher than the
        // differences of its corners.
        return op.rect == QRectF(QRect(QPoint(r.xOf(1), r.yOf(100 + kT / 2)),
                                       QPoint(r.xOf(2), r.yOf(100 - kT / 2))));
    }));
}

void TstChartPaintGrid::heatmapCellSizes_data()
{
    QTest::addColumn<double>("barsInView");
    QTest::addColumn<double>("ticksInView");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // A bar is 1860 / barsInView pixels wide and a tick 1050 / ticksInView high: 93 gives 20 and
    // 87.5 gives 12. The three counts are of rectangles, vertical strokes and horizontal lines. A
    // range of one single bar draws nothing, a case forEachHeatCell() does not copy, so
    // comparisons with it need more bars than one.
    QTest::addColumn<int>("rects");
    QTest::addColumn<int>("vertical");
    QTest::addColumn<int>("horizontal");

    // The plot is 1860 x 1050 pixels.
    QTest::newRow("one visible bar") << 93.0 << 87.5 << 1 << 1 << 0 << 0 << 0;
    // Two bars of eight levels: 16 rectangles and nothing else.
    QTest::newRow("wide bars, tall ticks: cells") << 93.0 << 87.5 << 0 << 1 << 16 << 0 << 0;
    QTest::newRow("1-px bars, 1-px ticks: nothing") << 1860.0 * 3 << 1050.0 << 0 << 1 << 0 << 0
                                                     << 0;
    // Bars 0 and 1 share pixel column 0; bar 2 has its own.
    QTest::newRow("1-px bars, 4-px ticks: strokes") << 1860.0 * 3 << 262.5 << 0 << 2 << 0 << 16
                                                     << 0;
    // A tick of one pixel leaves no height for a rectangle, so each of the 16 levels becomes a
    // horizontal line across its bar.
    QTest::newRow("wide bars, 1-px ticks: lines") << 93.0 << 1050.0 << 0 << 1 << 0 << 0 << 16;
}

void TstChartPaintGrid::heatmapCellSizes()
{
    QFETCH(double, barsInView);
    QFETCH(double, ticksInView);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, rects);
    QFETCH(int, vertical);
    QFETCH(int, horizontal);
    PaintRig r(hub.get());
    heatBars(r, 3);
    r.keyAxis->setRange(QCPRange(0, barsInView));
    r.valueAxis->setRange(QCPRange(99, 99 + ticksInView * kT));
    RecordingDevice dev(r.item.viewport().size());
    // Pass 1, because heatBars() sets the position to "T".
    heatPass(r, dev, first, last, 1);
    int nRects = 0;
    int nVertical = 0;
    int nHorizontal = 0;
    for (const Op &op : heatOps(dev, paletteColors())) {
        if (op.kind == Op::Rect) {
            ++nRects;
        } else if (op.line.x1() == op.line.x2()) {
            ++nVertical;
            // One tick long, on the bar's column.
            QCOMPARE(qRound(op.line.y2() - op.line.y1()), 4);
        } else {
            ++nHorizontal;
        }
    }
    QCOMPARE(nRects, rects);
    QCOMPARE(nVertical, vertical);
    QCOMPARE(nHorizontal, horizontal);
    if (vertical > 0) {
        QSet<int> columns;
        for (const Op &op : heatOps(dev, paletteColors()))
            columns.insert(qRound(op.line.x1()));
        // Sixteen strokes alone could come from any two of the three bars. The columns show that
        // they are those of bars 0 and 2, and the next check that bar 1 was left out because it
        // shares bar 0's column.
        QCOMPARE(columns, QSet<int>({r.xOf(0), r.xOf(2)}));
        QCOMPARE(r.xOf(0), r.xOf(1));
    }
}

void TstChartPaintGrid::heatmapCuts()
{
    PaintRig r(hub.get());
    r.doc.heatmapOn = 1;
    r.doc.stHeatmap.setString("Position", "T");
    r.doc.stHeatmap.setString("Palette", "C");
    // The cuts are percentages of the bar's maximum. With a maximum of 100 they are also sizes: 20
    // and less is dropped, 60 and more gets the end of the ramp.
    r.doc.stHeatmap.setInt("LowerCut", 20);
    r.doc.stHeatmap.setInt("UpperCut", 60);
    r.doc.stHeatmap.setInt("Brightness", 50);
    for (int i = 0; i < 2; ++i) {
        ClusterChartItem &b = r.addBar({{100, 10, 0}});
        // lowCut 20, highCut 60 of a maximum of 100.
        b.heatLevelsA = {{100, 20, QColor()}, {100 - kT, 30, QColor()}, {100 - 2 * kT, 60, QColor()}};
        // 100 is the maximum itself and 21 is just above the lower cut, so it must still be drawn.
        // Together with 30 and 60 on the bid side that makes four cells a bar.
        b.heatLevelsB = {{100 + kT, 100, QColor()}, {100 + 2 * kT, 21, QColor()}};
        b.heatMaxSize = 100;
    }
    r.setView(0, 98);
    RecordingDevice dev(r.item.viewport().size());
    // The pass also writes the colours into the levels, so the checks below read them from the bar
    // only after it has run.
    heatPass(r, dev, 0, 1, 1);
    const ClusterChartItem &b = r.doc.bars.at(0);
    // At lowCut: neither coloured nor drawn.
    QVERIFY(!b.heatLevelsA.at(0).color.isValid());
    const QImage &palette = hub->heatmapColorImage;
    // 60 % with UpperCut 60 and the maximum itself: the end of the ramp, darkened to half.
    const QColor end = b.heatLevelsA.at(2).color;
    QCOMPARE(end, b.heatLevelsB.at(0).color);
    int h = 0, s = 0, v = 0;
    // Compared as hue, saturation and value, since Brightness 50 is to halve the value and leave
    // the other two: the end of the ramp has a value of 160, and 80 is expected.
    end.getHsv(&h, &s, &v);
    int h0 = 0, s0 = 0, v0 = 0;
    QColor(palette.pixel(119, 5)).getHsv(&h0, &s0, &v0);
    QCOMPARE(v0, 160);
    QCOMPARE(v, 80);
    QCOMPARE(h, h0);
    QCOMPARE(s, s0);
    QCOMPARE(end.alpha(), 255);
    // Below UpperCut: its own share of the maximum (column 35).
    QCOMPARE(b.heatLevelsA.at(1).color, ::heatmapColor(palette, 30, 100, 50));
    // Four drawn cells per bar.
    int cells = 0;
    // Counted by a valid fill and not with heatOps(): at Brightness 50 the colours are no longer
    // those of the palette.
    for (const Op &op : dev.ofKind(Op::Rect))
        cells += op.brush.isValid() ? 1 : 0;
    QCOMPARE(cells, 8);
    // This is the top row of the cell at 100, the level that sits exactly on the lower cut. No
    // rectangle may start there.
    for (const Op &op : dev.ofKind(Op::Rect))
        QVERIFY(op.rect.top() != r.yOf(100 + kT / 2));
}

void TstChartPaintGrid::heatmapColoursOnce()
{
    PaintRig r(hub.get());
    heatBars(r, 2);
    r.setView(0, 98);
    // The first paint works out the colours and sets the flag. The reference to bar 1 taken next
    // stays valid because no bar is added afterwards.
    r.render();
    ClusterChartItem &b = r.doc.bars[1];
    QCOMPARE(b.heatColored, quint8(1));
    const QColor first = b.heatLevelsA.at(0).color;
    QVERIFY(first.isValid());
    // A second paint uses the cached colours as they stand.
    const QColor marker(0x01, 0x02, 0x03);
    // A colour the palettes do not hold. If the second paint worked the colours out again, the
    // marker would be overwritten in the level and missing from the recording.
    b.heatLevelsA[0].color = marker;
    auto dev = paint(r);
    QCOMPARE(inColor(*dev, marker).size(), 1);
    QCOMPARE(b.heatLevelsA.at(0).color, marker);
    // A new capture of the book clears the flag: coloured on the next paint.
    b.heatLevelsA[0].size = b.heatMaxSize;
    b.heatColored = 0;
    dev = paint(r);
    QCOMPARE(b.heatColored, quint8(1));
    QCOMPARE(b.heatLevelsA.at(0).color, QColor(hub->heatmapColorImage.pixel(119, 5)));
    QCOMPARE(inColor(*dev, marker).size(), 0);
}

void TstChartPaintGrid::heatmapOnImage_data()
{
    QTest::addColumn<double>("barsInView");
    QTest::addColumn<double>("ticksInView");
    // One row for each shape a cell can take, then a view of 3.5 bars and 5.5 ticks, where the few
    // cells are large and cut by the plot's edges.
    QTest::newRow("cells") << 93.0 << 87.5;
    QTest::newRow("strokes") << 1860.0 * 3 << 262.5;
    QTest::newRow("lines") << 93.0 << 1050.0;
    QTest::newRow("cells across the edges") << 3.5 << 5.5;
}

// On the plot's image the cells are written as pixels: the same pixels as the painter's.
void TstChartPaintGrid::heatmapOnImage()
{
    QFETCH(double, barsInView);
    QFETCH(double, ticksInView);
    PaintRig r(hub.get());
    heatBars(r, 6, 12);
    // Starting in the middle of bar 0 and off the tick grid puts cell edges at uneven places, so
    // the rounding of both ways of drawing is compared, not just whole steps.
    r.keyAxis->setRange(QCPRange(0.5, 0.5 + barsInView));
    r.valueAxis->setRange(QCPRange(99.1, 99.1 + ticksInView * kT));
    const QSize size = r.item.viewport().size();
    RecordingDevice dev(size);
    // The same pass runs twice, first into a recorder and then into an image. The first run also
    // fills in the levels' colours, and the second finds them ready.
    heatPass(r, dev, 0, 5, 1);
    // With nothing recorded, two black images would be equal and the comparison would prove
    // nothing.
    QVERIFY(!dev.ops().isEmpty());
    QImage direct(size, QImage::Format_RGB32);
    direct.fill(Qt::black);
    heatPass(r, direct, 0, 5, 1);
    QCOMPARE(direct, replayed(dev, size, r.plotRect()));
}

void TstChartPaintGrid::heatmapAsReference_data()
{
    QTest::addColumn<double>("firstKey");
    QTest::addColumn<double>("barsInView");
    QTest::addColumn<double>("lowPrice");
    QTest::addColumn<double>("ticksInView");
    // Cell sizes go from 155 x 26 pixels here to rows of about one pixel (1000 ticks over 1050
    // rows) and bars of 0.85 pixel (2200 bars over 1860 columns). The low prices are off the tick
    // grid, so edges round unevenly.
    QTest::newRow("large cells") << 0.5 << 12.0 << 96.03 << 40.0;
    QTest::newRow("cells") << 0.0 << 93.0 << 93.117 << 260.0;
    QTest::newRow("thin rows") << 2.3 << 37.0 << 88.071 << 1000.0;
    QTest::newRow("bars under a pixel") << 0.0 << 2200.0 << 91.3 << 300.0;
    QTest::newRow("across the edges") << -3.7 << 20.0 << 99.06 << 120.0;
}

// The cells written into the plot's image at several zooms: the same picture as the cells
// drawn one by one with the painter.
void TstChartPaintGrid::heatmapAsReference()
{
    QFETCH(double, firstKey);
    QFETCH(double, barsInView);
    QFETCH(double, lowPrice);
    QFETCH(double, ticksInView);
    PaintRig r(hub.get());
    heatBars(r, 40, 60);
    // Sizes that differ from level to level and bar to bar.
    for (int i = 0; i < r.doc.bars.size(); ++i) {
        ClusterChartItem &b = r.doc.bars[i];
        for (int k = 0; k < b.heatLevelsA.size(); ++k) {
            // Some bids come out at zero, such as level 0 of bar 0, and must leave no cell. The
            // asks run from 10 to 289, so no size reaches the maximum set below.
            b.heatLevelsA[k].size = (k * 37 + i * 11) % 300;
            b.heatLevelsB[k].size = 10 + (k * 53 + i * 7) % 280;
        }
        b.heatMaxSize = 300;
    }
    r.keyAxis->setRange(QCPRange(firstKey, firstKey + barsInView));
    r.valueAxis->setRange(QCPRange(lowPrice, lowPrice + ticksInView * kT));
    const QSize size = r.item.viewport().size();
    QImage direct(size, QImage::Format_RGB32);
    direct.fill(Qt::black);
    // Has to run before referenceHeatmap(), which takes its colours from the levels this pass
    // fills in.
    heatPass(r, direct, 0, 39, 1);
    QImage blank(size, QImage::Format_RGB32);
    blank.fill(Qt::black);
    QVERIFY(direct != blank);
    QCOMPARE(direct, referenceHeatmap(r, size, 0, 39));
}

void TstChartPaintGrid::heatmapCellByCell_data()
{
    QTest::addColumn<double>("firstKey");
    QTest::addColumn<double>("barsInView");
    QTest::addColumn<double>("lowPrice");
    QTest::addColumn<double>("ticksInView");
    QTest::addColumn<int>("colors");
    QTest::addColumn<int>("format");
    QTest::addColumn<double>("shift");
    QTest::addColumn<double>("drift");

    // colors: 0 the palette's, 1 some cells transparent or half so, 2 every cell transparent,
    // 3 runs of a few levels in one colour, thousands of colours in all, most of one red and
    // alpha. shift moves every price and the view, drift each bar's book by that many ticks
    // a bar. The plot is 1860 x 1050 pixels; 150 bars of 60 levels a side.
    const int rgb32 = QImage::Format_RGB32;
    // Formats travel through the table as int and are turned back into QImage::Format in the test.
    const int premultiplied = QImage::Format_ARGB32_Premultiplied;
    // The books reach 59 ticks below 100 and shift by up to three more, so 70 ticks below leaves
    // them whole in the view. The view from edge, 45 ticks high, cuts them at both ends.
    const double low = 100 - 70 * kT;
    const double edge = 100 - 20 * kT;
    QTest::newRow("13-px bars, 3-px ticks") << 0.5 << 143.0 << low << 350.0 << 0 << rgb32 << 0.0
                                            << 0.0;
    QTest::newRow("5-px bars") << 0.0 << 372.0 << low << 350.0 << 0 << rgb32 << 0.0 << 0.0;
    QTest::newRow("2-px bars") << 0.2 << 930.0 << low << 350.0 << 0 << rgb32 << 0.0 << 0.0;
    QTest::newRow("1-px rows") << 0.0 << 143.0 << low << 1365.0 << 0 << rgb32 << 0.0 << 0.0;
    // 4650 bars over 1860 columns are 0.4 pixel each, so two or three bars compete for a column
    // and only the first may write it.
    QTest::newRow("1-px bars, shared columns") << 0.0 << 4650.0 << low << 200.0 << 0 << rgb32
                                               << 0.0 << 0.0;
    QTest::newRow("cut at the edges") << -3.3 << 100.0 << edge << 45.0 << 0 << rgb32 << 0.0
                                      << 0.0;
    QTest::newRow("transparent cells") << 0.5 << 143.0 << low << 350.0 << 1 << rgb32 << 0.0
                                       << 0.0;
    QTest::newRow("transparent, 1-px rows") << 0.0 << 372.0 << low << 1365.0 << 1 << rgb32
                                            << 0.0 << 0.0;
    QTest::newRow("transparent, at the edges") << -3.3 << 100.0 << edge << 45.0 << 1
                                               << premultiplied << 0.0 << 0.0;
    QTest::newRow("every cell transparent") << 0.0 << 372.0 << low << 350.0 << 2 << rgb32 << 0.0
                                            << 0.0;
    QTest::newRow("premultiplied image") << 0.5 << 143.0 << low << 350.0 << 0 << premultiplied
                                         << 0.0 << 0.0;
    QTest::newRow("colour runs") << 0.5 << 143.0 << low << 350.0 << 3 << rgb32 << 0.0 << 0.0;
    QTest::newRow("colour runs, 1-px rows") << 0.0 << 372.0 << low << 1365.0 << 3 << rgb32
                                            << 0.0 << 0.0;
    // Books across a power of two, and negative ones across several.
    QTest::newRow("across 128") << 0.0 << 372.0 << low << 350.0 << 0 << rgb32 << 28.0 << 0.0;
    QTest::newRow("across 128, 1-px rows") << 0.0 << 143.0 << low << 1365.0 << 3 << rgb32
                                           << 28.0 << 0.0;
    QTest::newRow("negative prices") << 0.5 << 143.0 << low << 350.0 << 3 << rgb32 << -120.0
                                     << 0.0;
    // Prices thousands of ticks apart, some a power of two of ticks apart.
    QTest::newRow("books far apart, 1-px rows") << 0.0 << 143.0 << low << 2500.0 << 0 << rgb32
                                                << 1000.0 << 15.0;
}

// Every pixel of the heat map on the plot's image as the cells written one by one leave it,
// over more bars than are gathered at once, with books that move from bar to bar, some out
// of order.
void TstChartPaintGrid::heatmapCellByCell()
{
    QFETCH(double, firstKey);
    QFETCH(double, barsInView);
    QFETCH(double, lowPrice);
    QFETCH(double, ticksInView);
    QFETCH(int, colors);
    QFETCH(int, format);
    QFETCH(double, shift);
    QFETCH(double, drift);
    PaintRig r(hub.get());
    heatBars(r, 150, 60);
    const QImage &palette = hub->heatmapColorImage;
    for (int i = 0; i < r.doc.bars.size(); ++i) {
        ClusterChartItem &b = r.doc.bars[i];
        // Marks the colours as worked out, so the pass keeps the ones set by hand below.
        b.heatColored = 1;
        int k = 0;
        // k runs on from the bids into the asks, 0 to 119, so the two sides get different
        // patterns. In every fourth bar, from bar 1, each side then swaps the prices of levels 0
        // and 25, 10 and 35, 20 and 45, 30 and 55.
        for (QList<HeatmapLevel> *side : {&b.heatLevelsA, &b.heatLevelsB}) {
            for (HeatmapLevel &l : *side) {
                // i % 7 - 3 moves the book by -3 to 3 ticks, so neighbouring bars seldom line up.
                // With a drift of 15 the last bar sits another 149 * 15 = 2235 ticks up, which a
                // view of 2500 ticks still holds.
                l.price += (i % 7 - 3 + i * drift) * kT + shift;
                // Some sizes are zero, such as level 0 of bar 0, and those levels must leave the
                // pixels alone whatever their colour.
                l.size = (k * 37 + i * 11) % 50;
                l.color = QColor(palette.pixel((k * 13 + i * 5) % 120, 5));
                // k / 3 is a whole-number division, so three levels in a row share a colour, and
                // every fourth such run (k from 9 to 11 first) has an alpha of 128.
                if (colors == 3)
                    l.color = QColor(40, (k / 3 * 53 + i * 31) % 256, (k / 3 * 7 + i) % 256,
                                     k / 3 % 4 == 3 ? 128 : 255);
                // The order of the cases counts: a level takes the first that fits. The invalid
                // colour, which means no cell at all, comes last, so it is not reached when every
                // cell is to be transparent.
                if (colors == 2 || (colors == 1 && i % 9 == 4 && k % 5 == 0))
                    l.color = QColor(Qt::transparent);
                else if (colors == 1 && k % 3 == 0)
                    l.color = QColor(200, 10, 10, 100);
                else if (k % 11 == 0)
                    l.color = QColor();
                ++k;
            }
            // Some books out of order: a far level between near ones.
            if (i % 4 == 1)
                for (int j = 0; j + 25 < side->size(); j += 10)
                    std::swap((*side)[j].price, (*side)[j + 25].price);
        }
    }
    r.keyAxis->setRange(QCPRange(firstKey, firstKey + barsInView));
    // The view moves with the prices, so shift changes only the size of the numbers that are
    // mapped and not which part of the books is seen.
    r.valueAxis->setRange(QCPRange(lowPrice + shift, lowPrice + shift + ticksInView * kT));
    const QSize size = r.item.viewport().size();
    QImage direct(size, QImage::Format(format));
    // The background must not be black: a transparent cell is written as zero, which an RGB32
    // image compares as black, and with every cell transparent the picture would then equal the
    // blank one.
    direct.fill(0xff102030);
    const QImage blank = direct.copy();
    QImage expected = direct.copy();
    heatPass(r, direct, 0, 149, 1);
    cellByCell(r, expected, 0, 149);
    QVERIFY(direct != blank);
    QCOMPARE(direct, expected);
}

void TstChartPaintGrid::heatmapUnderTheBars_data()
{
    QTest::addColumn<int>("barType");
    QTest::addColumn<double>("barPx");
    QTest::addColumn<QString>("position");
    // The bar type is the same in every row. The widths go from 20 pixels to half a pixel, since
    // the bars must cover the cells at each zoom.
    QTest::newRow("candles over the cells") << 5 << 20.0 << "T";
    QTest::newRow("candles, cells under the lines") << 5 << 20.0 << "B";
    QTest::newRow("narrow candles") << 5 << 8.0 << "T";
    QTest::newRow("two-pixel candles") << 5 << 2.0 << "T";
    QTest::newRow("one-pixel candles") << 5 << 1.0 << "T";
    QTest::newRow("two candles a pixel") << 5 << 0.5 << "T";
}

void TstChartPaintGrid::heatmapUnderTheBars()
{
    // The book's levels on every price of the bars: a bar's own pixels are the bar's colour,
    // the cells show only around it.
    QFETCH(int, barType);
    QFETCH(double, barPx);
    QFETCH(QString, position);
    PaintRig r(hub.get());
    // Body and shadow differ by one step of blue only (0x20 and 0x21). To the eye they are alike,
    // but the exact comparison below tells a body pixel from a shadow pixel.
    r.settings.setColor("BarSideUpColor", QColor(0x10, 0xc0, 0x20));
    r.settings.setColor("BarSideDownColor", QColor(0xc0, 0x10, 0x20));
    r.settings.setColor("CandleShadowUpColor", QColor(0x10, 0xc0, 0x21));
    r.settings.setColor("CandleShadowDownColor", QColor(0xc0, 0x10, 0x21));
    r.settings.setColor("BarColor", QColor(0x20, 0x30, 0xf0));
    r.doc.chartKind = 0;
    r.doc.chartBarType = barType;
    r.doc.barWidth = 1;
    // No bars, only the heat-map settings; the bars below need a body and a book of their own.
    heatBars(r, 0);
    r.doc.stHeatmap.setString("Position", position);
    const int n = 12;
    for (int i = 0; i < n; ++i) {
        QList<rig::CellSpec> cells;
        for (int k = 0; k <= 12; ++k)
            cells.append({100 + k * kT, 10, 0});
        // Two bars a pixel share one column: one direction then.
        const bool up = barPx < 1 || i % 2 == 0;
        // Cells fill the prices from 0 to 12 ticks above 100, and the body lies between 2 and 10,
        // whichever way the bar goes. The prices sampled below, at 4, 6 and 8 ticks, are therefore
        // inside the body for both directions.
        ClusterChartItem &b = r.addBar(cells, up ? 100 + 2 * kT : 100 + 10 * kT,
                                       up ? 100 + 10 * kT : 100 + 2 * kT);
        // The book reaches four ticks beyond the bar at each end, so there are cells behind every
        // price of the bar and also some that nothing covers.
        for (int k = -4; k <= 16; ++k) {
            QList<HeatmapLevel> &side = k < 6 ? b.heatLevelsA : b.heatLevelsB;
            // The sizes run from 50 to 99 of a maximum of 100. None is zero, so a missing cell
            // cannot pass for a covered one.
            side.append({100 + k * kT, 50 + 7 * ((k + 4 + i) % 8), QColor()});
        }
        b.heatMaxSize = 100;
        b.heatColored = 0;
    }
    // The view holds as many bars as fit at barPx pixels each, and starts half a bar to the left
    // so that bar 0 is whole.
    r.keyAxis->setRange(QCPRange(-0.5, -0.5 + double(r.plotRect().width()) / barPx));
    r.valueAxis->setRange(QCPRange(98, 98 + r.plotRect().height() / double(PaintRig::kRowPx) * kT));
    const QImage img = r.render();
    const QSet<QRgb> heat = paletteColors();
    int heatSeen = 0;
    for (int i = 0; i < n; ++i) {
        // Must follow the same rule as the loop that built the bars, or the wrong colour would be
        // expected.
        const bool up = barPx < 1 || i % 2 == 0;
        const int x = r.xOf(i);
        const QColor body = barType == 5 ? (up ? QColor(0x10, 0xc0, 0x20) : QColor(0xc0, 0x10, 0x20))
                                         : QColor(0x20, 0x30, 0xf0);
        // The middle of the body (candles) or of the bar's line (OHLC), and a row inside the
        // shadow above the body.
        for (double price : {100 + 6 * kT, 100 + 4 * kT, 100 + 8 * kT}) {
            const QRgb got = img.pixel(x, r.yOf(price));
            QVERIFY2(!heat.contains(got | 0xff000000u) && QColor(got) == body,
                     qPrintable(QStringLiteral("bar %1 at %2: %3, bar colour %4")
                                        .arg(i)
                                        .arg(price)
                                        .arg(QColor(got).name(), body.name())));
        }
        // Beside a wide bar and above it the cells show.
        const int beside = r.yOf(100 + 14 * kT);
        // Two ticks above the bar's top and still within the book, which ends at 16 ticks.
        if (heat.contains(img.pixel(x, beside) | 0xff000000u))
            ++heatSeen;
    }
    // Without this the test would pass with no heat map drawn at all, since the bars' pixels would
    // be right then too.
    QVERIFY(heatSeen > n / 2);
}

void TstChartPaintGrid::priceGridLines()
{
    PaintRig r(hub.get());
    r.sym.md = 0.1;
    r.doc.priceStep = 0.1;
    timedBars(r, 5, 60, kDay.addSecs(9 * 3600));
    GridItem g = row(GridTypes::GtPrice, 5, true);
    g.priceStart = 100.3;
    r.doc.grid.rows = {g};
    r.keyAxis->setRange(QCPRange(0, 10));
    r.valueAxis->setRange(QCPRange(99.5, 101.2));
    const auto dev = paint(r);
    const QList<Op> ops = inColor(*dev, kGridColor);
    // The list is compared in order, so the lines are expected from the lowest price up.
    QCOMPARE(lineYs(ops), QList<int>({r.yOf(99.8), r.yOf(100.3), r.yOf(100.8)}));
    for (const Op &op : ops) {
        QCOMPARE(op.line.x1(), 0.0);
        QCOMPARE(op.line.x2(), double(r.plotRect().right() - 1));
        QCOMPARE(op.penWidth, 0.0);
    }
}

void TstChartPaintGrid::priceGridRowSize_data()
{
    QTest::addColumn<int>("val");
    QTest::addColumn<bool>("drawn");
    // With rows of four ticks a grid of four would have a line at every row and is not drawn. The
    // step must be larger than the row, so five is the first that shows.
    QTest::newRow("the row size") << 4 << false;
    QTest::newRow("one tick more") << 5 << true;
}

void TstChartPaintGrid::priceGridRowSize()
{
    QFETCH(int, val);
    QFETCH(bool, drawn);
    PaintRig r(hub.get());
    timedBars(r, 5, 60, kDay.addSecs(9 * 3600));
    r.doc.tickSize = 4;
    r.doc.grid.rows = {row(GridTypes::GtPrice, val, true)};
    r.setView(0, 98);
    const auto dev = paint(r);
    QCOMPARE(!inColor(*dev, kGridColor).isEmpty(), drawn);
}

void TstChartPaintGrid::priceGridBands()
{
    PaintRig r(hub.get());
    r.sym.md = 0.1;
    r.doc.priceStep = 0.1;
    timedBars(r, 5, 60, kDay.addSecs(9 * 3600));
    GridItem g = row(GridTypes::GtPrice, 5, false);
    g.priceStart = 100.3;
    r.doc.grid.rows = {g};
    r.keyAxis->setRange(QCPRange(0, 10));
    // round(0.3 / 0.5) is odd: the band from 0.3 is empty, so 99.8 (k = 199) and 100.8 are
    // filled. 99.9 lies inside the band from 99.8: that band is not filled.
    r.valueAxis->setRange(QCPRange(99.9, 101.2));
    const auto dev = paint(r);
    QList<QRectF> rects;
    for (const Op &op : inColor(*dev, kGridColor))
        rects << op.rect;
    const int right = r.plotRect().right() - 1;
    // A band stops one pixel row above its lower price, so it shares no row with the band below.
    // Its top is not cut to the view: 100.8 + 0.5 is 101.3, above the upper end of 101.2.
    auto band = [&r, right](double p) {
        return QRectF(QRect(QPoint(0, r.yOf(p + 0.5)), QPoint(right, r.yOf(p) - 1)));
    };
    QCOMPARE(rects, QList<QRectF>({band(100.8)}));
}

void TstChartPaintGrid::priceGridFarPrices_data()
{
    QTest::addColumn<bool>("isLine");
    QTest::newRow("lines") << true;
    QTest::newRow("bands") << false;
}

void TstChartPaintGrid::priceGridFarPrices()
{
    QFETCH(bool, isLine);
    PaintRig r(hub.get());
    r.sym.md = 0.1;
    r.doc.priceStep = 0.1;
    timedBars(r, 5, 60, kDay.addSecs(9 * 3600));
    GridItem g = row(GridTypes::GtPrice, 3, isLine);
    // The start is near zero and the view near 60000, about 200000 steps of 0.3 away. An error
    // repeated at each step, or a phase slightly off, would move the lines or swap the filled
    // bands.
    g.priceStart = 0.2;
    r.doc.grid.rows = {g};
    r.keyAxis->setRange(QCPRange(0, 10));
    r.valueAxis->setRange(QCPRange(60000.05, 60020));
    const auto dev = paint(r);
    QList<QRectF> got;
    for (const Op &op : inColor(*dev, kGridColor))
        got << (isLine ? QRectF(op.line.p1(), op.line.p2()) : op.rect);

    // The walk from the phase, every price re-rounded to the price step.
    const double step = 0.3;
    const QCPRange v = r.valueAxis->range();
    // The start price brought into the first step above zero: 0.2 / 0.3 is below one, so nothing
    // is taken off and the phase is 0.2.
    const double phase = roundToTick(0.2, 0.1) - std::floor(0.2 / step) * step;
    // The parity of the phase decides whether the first band is filled. 0.2 / 0.3 rounds to 1,
    // which is odd, so the band from 0.2 is empty and the next one filled.
    bool filled = std::llround(phase / step) % 2 == 0;
    QList<QRectF> expected;
    const int right = r.plotRect().right() - 1;
    // Rounding at each step keeps the binary error of 0.3 from adding up over the long walk.
    // filled also flips for the bands below the view, since the loop's step runs on continue, so
    // the pattern is right on arrival.
    for (double p = phase; p < v.upper; p = roundToTick(p + step, 0.1), filled = !filled) {
        // A price on the lower edge itself does not count, and a band that starts below the edge
        // is left out whole.
        if (!(p > v.lower))
            continue;
        if (isLine)
            expected << QRectF(QPointF(0, r.yOf(p)), QPointF(right, r.yOf(p)));
        else if (filled)
            expected << QRectF(QRect(QPoint(0, r.yOf(p + step)), QPoint(right, r.yOf(p) - 1)));
    }
    // Guards against two empty lists: 20 points in steps of 0.3 give about 66 prices, half of them
    // for bands.
    QVERIFY(expected.size() > 20);
    QCOMPARE(got, expected);
}

void TstChartPaintGrid::timeGridFits_data()
{
    QTest::addColumn<int>("tf");
    QTest::addColumn<int>("val");
    QTest::addColumn<bool>("drawn");
    // A period must be longer than a bar. With one as long as the bar, every bar would start a
    // period.
    QTest::newRow("60 s on a 60-s chart") << 60 << 60 << false;
    QTest::newRow("120 s on a 60-s chart") << 60 << 120 << true;
    QTest::newRow("ASIA-EU-US on 1-h bars") << 3600 << -2 << true;
    QTest::newRow("ASIA-EU-US on 2-h bars") << 7200 << -2 << false;
}

void TstChartPaintGrid::timeGridFits()
{
    QFETCH(int, tf);
    QFETCH(int, val);
    QFETCH(bool, drawn);
    PaintRig r(hub.get());
    timedBars(r, 60, tf, kDay);
    // The row is the only one, so any op in the grid's colour comes from it and its absence means
    // that the row did not qualify.
    r.doc.grid.rows = {row(GridTypes::GtTime, val, true)};
    r.keyAxis->setRange(QCPRange(0, 60));
    r.valueAxis->setRange(QCPRange(98, 102));
    const auto dev = paint(r);
    QCOMPARE(!inColor(*dev, kGridColor).isEmpty(), drawn);
}

void TstChartPaintGrid::timeGridDensity()
{
    PaintRig r(hub.get());
    timedBars(r, 3000, 60, kDay);
    r.doc.grid.rows = {row(GridTypes::GtTime, 900, true)};
    r.valueAxis->setRange(QCPRange(98, 102));
    // 3000 bars over 1860 px: quarter hours 9 px apart, under 2 x 10 px.
    r.keyAxis->setRange(QCPRange(0, 3000));
    QVERIFY(inColor(*paint(r), kGridColor).isEmpty());
    // Zoomed in: one line per quarter hour (bars 0, 15, 30, ... 90).
    r.keyAxis->setRange(QCPRange(0, 93));
    // At 20 pixels a bar the quarter hours are 300 pixels apart. The same rig is used, so the row
    // that was held back comes into view through the change of range alone.
    const QList<int> xs = lineXs(inColor(*paint(r), kGridColor));
    QList<int> expected;
    // The bars start at midnight, so quarter hours are the multiples of 15, and bar 0, which opens
    // one, has its line too.
    for (int i = 0; i <= 93; i += 15)
        expected << r.xOf(i);
    QCOMPARE(xs, expected);
}

void TstChartPaintGrid::timeGridLinesInView_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("added");
    QTest::newRow("from the first bar") << 0.0 << 93.0 << 0;
    QTest::newRow("scrolled") << 40.0 << 130.0 << 0;
    QTest::newRow("over bars added after a paint") << 2950.0 << 3040.0 << 60;
}

void TstChartPaintGrid::timeGridLinesInView()
{
    // Quarter hours over minute bars from 23:46: a line at each bar that starts one
    // (14, 29, 44, ...) within the view, wherever it is scrolled, and over bars that
    // arrived after the periods were worked out.
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, added);
    PaintRig r(hub.get());
    // 14 minutes before midnight puts 00:00 on bar 14. Bar 0 starts within a quarter hour and must
    // have no line.
    const QDateTime start = kDay.addSecs(-14 * 60);
    timedBars(r, 3000, 60, start);
    r.doc.grid.rows = {row(GridTypes::GtTime, 900, true)};
    r.valueAxis->setRange(QCPRange(98, 102));
    r.keyAxis->setRange(QCPRange(0, 93));
    // This paint makes the chart work out its periods for the first 3000 bars, before the new bars
    // and the new view come.
    QVERIFY(!inColor(*paint(r), kGridColor).isEmpty());
    for (int i = 0; i < added; ++i) {
        ClusterChartItem &b = r.addBar({{100, 10, 0}, {100 + kT, 12, 0}});
        // addBar() has already appended the bar, so its index is size() - 1 and its time follows
        // the bar before it without a gap.
        b.time = b.preciseTime = start.addSecs(60 * qint64(r.doc.bars.size() - 1));
    }
    r.keyAxis->setRange(QCPRange(from, to));
    QList<int> expected;
    for (int i = int(from); i <= int(to); ++i)
        if (i % 15 == 14)
            expected << r.xOf(i);
    QCOMPARE(lineXs(inColor(*paint(r), kGridColor)), expected);
}

void TstChartPaintGrid::sessionLines()
{
    // The default row: a line at each session start after the first bar (whose open time,
    // 17:00, is not the session day's own time); sessions open at 17:00 the day before.
    PaintRig r(hub.get());
    r.sym.startHour = 17;
    // In minutes from midnight: -420 is seven hours before it, 17:00 on the day before, in step
    // with startHour. The bars start at that same time, so each session is 1440 bars.
    r.sym.sessStart = -420;
    timedBars(r, 3 * 1440, 60, kDay.addSecs(-7 * 3600));
    r.doc.grid.setDefault();
    // The default row has a colour of its own. It is replaced so that inColor() can find the
    // lines, while the dash style is left as the default sets it.
    r.doc.grid.rows[0].color1 = kGridColor;
    r.keyAxis->setRange(QCPRange(0, 3 * 1440));
    r.valueAxis->setRange(QCPRange(98, 102));
    const auto dev = paint(r);
    const QList<Op> ops = inColor(*dev, kGridColor);
    // Sessions start at bars 0, 1440 and 2880, and the first of these gets no line.
    QCOMPARE(lineXs(ops), QList<int>({r.xOf(1440), r.xOf(2880)}));
    QCOMPARE(ops.first().penStyle, Qt::DashLine);
}

void TstChartPaintGrid::timeBands_data()
{
    // A band is given by its first bar and the key one past its last. From 09:30 in five-minute
    // bars, 10:00 is bar 6 and 11:00 bar 18, so the full hour is 6 to 18.
    QTest::addColumn<int>("bars");
    QTest::addColumn<bool>("sessionEnd");
    QTest::addColumn<Bands>("bands");

    // 5-min bars from 09:30; hour periods: 09 odd (empty), 10 filled, 11 empty, 12 filled.
    // The last bar at 10:30 runs on to its hour's last bar (10:55) when the session end is known.
    QTest::newRow("running band reaches its hour's end")
            << 13 << true << Bands({{6, 13 + 5}});
    // Thirteen bars end with bar 12 at 10:30. With no session end the band stops one past it, at
    // 13; with one it runs five bars further, through 10:55.
    QTest::newRow("without the session end: the last bar")
            << 13 << false << Bands({{6, 13}});
    // The last bar at 12:00 opens a filled period.
    QTest::newRow("the last bar opens a filled band")
            << 31 << true << Bands({{6, 18}, {30, 31 + 11}});
}

void TstChartPaintGrid::timeBands()
{
    QFETCH(int, bars);
    QFETCH(bool, sessionEnd);
    QFETCH(Bands, bands);
    PaintRig r(hub.get());
    timedBars(r, bars, 300, kDay.addSecs(9 * 3600 + 1800));
    // 16:00 lies beyond the hours under test, so a running band is held by its own hour and not by
    // the session.
    if (sessionEnd)
        r.doc.sessionEnd = kDay.addSecs(16 * 3600);
    r.doc.grid.rows = {row(GridTypes::GtTime, 3600, false)};
    r.keyAxis->setRange(QCPRange(0, 93));
    r.valueAxis->setRange(QCPRange(98, 102));
    for (int pass = 0; pass < 2; ++pass) {
        // The second paint reads the kept periods.
        const auto dev = paint(r);
        QList<QRectF> got;
        for (const Op &op : inColor(*dev, kGridColor))
            got << op.rect;
        QList<QRectF> expected;
        // QRect's bottom() is the last row inside, so bottom() - top() is one less than the
        // height. The bands are expected at that height.
        const QRect R = r.plotRect();
        for (const auto &b : bands)
            expected << QRectF(r.xOf(b.first), R.top(), r.xOf(b.second) - r.xOf(b.first),
                               R.bottom() - R.top());
        QCOMPARE(got, expected);
    }
}

void TstChartPaintGrid::zoneBands_data()
{
    QTest::addColumn<QTime>("from");
    QTest::addColumn<QTime>("to");
    QTest::addColumn<bool>("sessionEnd");
    QTest::addColumn<Bands>("bands");

    // 5-min bars from 09:00 the day before to 11:00 today (288 + 24 bars); the zone of
    // yesterday runs from its 09:30 bar (6) through the first bar at 16:00 (84).
    QTest::newRow("today's band reaches 16:00")
            << QTime(9, 30) << QTime(16, 0) << true
            << Bands({{6, 85}, {294, 312 + 60 + 1}});
    // Yesterday's band is finished and stays the same. Today's ends one past the last bar, 312,
    // since nothing says how far the day goes on.
    QTest::newRow("without the session end: the last bar")
            << QTime(9, 30) << QTime(16, 0) << false
            << Bands({{6, 85}, {294, 313}});
    // A zone of no length gives no band, rather than one around the whole day.
    QTest::newRow("from equal to to") << QTime(9, 30) << QTime(9, 30) << true
                                      << Bands();
}

void TstChartPaintGrid::zoneBands()
{
    QFETCH(QTime, from);
    QFETCH(QTime, to);
    QFETCH(bool, sessionEnd);
    QFETCH(Bands, bands);
    PaintRig r(hub.get());
    timedBars(r, 313, 300, kDay.addSecs(9 * 3600 - 86400));
    // Confirms the count behind the expected keys: 288 bars a day from 09:00 plus 24 up to 11:00
    // make the last index 312.
    QCOMPARE(r.doc.bars.constLast().time, kDay.addSecs(11 * 3600));
    if (sessionEnd)
        r.doc.sessionEnd = kDay.addSecs(16 * 3600 + 900);
    // A zone row is bounded by clock times, so val is left at 0. 09:30 is bar 6 and, a day later,
    // bar 294; 16:00 is bar 84 and would be bar 372.
    GridItem g = row(GridTypes::GtZoneTime, 0, false);
    g.tFrom = from;
    g.tTo = to;
    r.doc.grid.rows = {g};
    r.keyAxis->setRange(QCPRange(0, 400));
    r.valueAxis->setRange(QCPRange(98, 102));
    const auto dev = paint(r);
    QList<QRectF> got;
    for (const Op &op : inColor(*dev, kGridColor))
        got << op.rect;
    QList<QRectF> expected;
    const QRect R = r.plotRect();
    for (const auto &b : bands)
        expected << QRectF(r.xOf(b.first), R.top(), r.xOf(b.second) - r.xOf(b.first),
                           R.bottom() - R.top());
    QCOMPARE(got, expected);
}

void TstChartPaintGrid::zoneLines()
{
    PaintRig r(hub.get());
    timedBars(r, 313, 300, kDay.addSecs(9 * 3600 - 86400));
    r.doc.sessionEnd = kDay.addSecs(16 * 3600 + 900);
    GridItem g = row(GridTypes::GtZoneTime, 0, true);
    g.tFrom = QTime(9, 30);
    g.tTo = QTime(16, 0);
    g.penStyle = Qt::DotLine;
    r.doc.grid.rows = {g};
    // Wide enough for key 372, today's 16:00, which is 60 bars beyond the last bar.
    r.keyAxis->setRange(QCPRange(0, 400));
    r.valueAxis->setRange(QCPRange(98, 102));
    const auto dev = paint(r);
    const QList<Op> ops = inColor(*dev, kGridColor);
    // Each zone has a line at its start and one at its end. The end line stands on bar 84 itself,
    // where the filled band of the same zone runs on to 85.
    QCOMPARE(lineXs(ops), QList<int>({r.xOf(6), r.xOf(84), r.xOf(294), r.xOf(372)}));
    for (const Op &op : ops) {
        QCOMPARE(op.penStyle, Qt::DotLine);
        QCOMPARE(op.line.y1(), double(r.plotRect().top()));
        QCOMPARE(op.line.y2(), double(r.plotRect().bottom() - 1));
    }
}

void TstChartPaintGrid::gridUnderBars()
{
    PaintRig r(hub.get());
    r.plot->setBackgroundColors(QColor(0x10, 0x10, 0x18), QColor(0x10, 0x10, 0x18),
                                QColor(0x20, 0x20, 0x28));
    timedBars(r, 40, 60, kDay.addSecs(9 * 3600));
    r.doc.grid.rows = {row(GridTypes::GtTime, 600, false)};
    r.setView(0, 98);
    const auto dev = paint(r);
    const QList<Op> &ops = dev->ops();
    auto isGrid = [](const Op &op) {
        return op.kind == Op::Rect && op.brush.isValid() && op.brush.rgba() == kGridColor.rgba();
    };
    qsizetype firstGrid = -1;
    qsizetype lastGrid = -1;
    // Finds the first and last op of the grid in drawing order. Their distance shows whether
    // anything was drawn between the bands.
    for (qsizetype k = 0; k < ops.size(); ++k) {
        if (isGrid(ops.at(k))) {
            if (firstGrid < 0)
                firstGrid = k;
            lastGrid = k;
        }
    }
    // Ten-minute periods: 09:00 (number 54, even) and 09:20 filled, two bands, and nothing
    // before them but the background.
    QCOMPARE(lastGrid - firstGrid, 1);
    // At most one op, the background, may come before the grid. The check after it asks for more
    // than 40 ops following, so that the forty bars are known to be drawn over it.
    QVERIFY(firstGrid <= 1);
    QVERIFY(ops.size() > lastGrid + 40);
}

void TstChartPaintGrid::dashedColumnsAsEngine_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("format");
    // Walks the pen styles by their enum values, from SolidLine through the four dashed ones.
    // CustomDashLine comes after them and is tested separately as one that is refused.
    for (int style = Qt::SolidLine; style <= Qt::DashDotDotLine; ++style)
        for (const QImage::Format f : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
            QTest::addRow("style %d, format %d", style, int(f)) << style << int(f);
}

void TstChartPaintGrid::dashedColumnsAsEngine()
{
    // A vertical grid line written into the image has the pixels the painter's cosmetic
    // pen gives it: every length from one pixel up, from odd and even rows, with lines
    // beside it; a line that leaves the clip is the painter's.
    QFETCH(int, style);
    QFETCH(int, format);
    const QSize size(64, 160);
    // Columns 3 to 60 and rows 5 to 154. The checks at the end of the test go by these limits.
    const QRect clip(3, 5, 58, 150);
    const QRgb rgb = qRgb(0x9a, 0x33, 0xc1);
    auto draw = [&](bool direct, int top, int length) {
        QImage img(size, QImage::Format(format));
        img.fill(qRgb(0x10, 0x20, 0x30));
        QPainter p(&img);
        p.setClipRect(clip);
        QPen pen(QColor::fromRgb(rgb), 0, Qt::PenStyle(style));
        pen.setCosmetic(true);
        p.setPen(pen);
        // Made after the clip and the pen are set on the painter, in the order a paint would have
        // them.
        const ChartPaint::ImagePixels pixels(&p);
        // The first and last columns, 2 and 62, lie outside the clip on either side, so each
        // picture also has lines that must be turned down.
        for (int x = 2; x < size.width(); x += 5) {
            // Neighbouring lines start up to two rows apart and differ in length by one, so a
            // pattern counted from a fixed row and not from the line's own start would show.
            const int t = top + x % 3;
            const int b = t + length - 1 + x % 2;
            // A refusal writes nothing, and the painter draws the line in its place. The picture
            // is then complete whichever way each line went.
            if (!direct || !pixels.dashedColumn(x, t, b, rgb, Qt::PenStyle(style)))
                p.drawLine(x, t, x, b);
        }
        // The painter has to let go of the image before it is handed out.
        p.end();
        return img;
    };
    int written = 0;
    // Row 0 is above the clip, 5 is its first row, 6 and 9 add an even and an odd start, and 40 is
    // well inside. Lengths go to 152, past the 150 rows of the clip.
    for (int top : {0, 5, 6, 9, 40}) {
        for (int length = 1; length <= 152; ++length) {
            QImage plain = draw(false, top, length);
            QImage direct = draw(true, top, length);
            QVERIFY2(direct == plain, qPrintable(QStringLiteral("top %1, length %2").arg(top).arg(length)));
            const QImage blank = [&] {
                QImage img(size, QImage::Format(format));
                img.fill(qRgb(0x10, 0x20, 0x30));
                return img;
            }();
            // Counts the pictures with anything to see. Short lines above the clip leave the image
            // blank, and a comparison of blanks shows nothing.
            written += plain != blank;
        }
    }
    QVERIFY(written > 500);
    QImage img(size, QImage::Format(format));
    QPainter p(&img);
    p.setClipRect(clip);
    const ChartPaint::ImagePixels pixels(&p);
    // The longest line the clip holds is accepted. The calls below each break one condition: a row
    // above, a row below, a column to the left, ends the wrong way round and a style without a
    // known pattern.
    QVERIFY(pixels.dashedColumn(10, 5, 154, rgb, Qt::PenStyle(style)));
    QVERIFY(!pixels.dashedColumn(10, 4, 20, rgb, Qt::PenStyle(style)));
    QVERIFY(!pixels.dashedColumn(10, 20, 155, rgb, Qt::PenStyle(style)));
    QVERIFY(!pixels.dashedColumn(2, 20, 30, rgb, Qt::PenStyle(style)));
    QVERIFY(!pixels.dashedColumn(10, 21, 20, rgb, Qt::PenStyle(style)));
    QVERIFY(!pixels.dashedColumn(10, 20, 30, rgb, Qt::CustomDashLine));
}

void TstChartPaintGrid::dashedRowsInBands_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("band");
    for (int style = Qt::SolidLine; style <= Qt::DashDotDotLine; ++style)
        for (const int band : {1, 5, 7, 12, 64})
            QTest::addRow("style %d, bands of %d", style, band) << style << band;
}

void TstChartPaintGrid::dashedRowsInBands()
{
    // A line written a band of rows at a time has the pixels the painter's cosmetic pen
    // gives it, whichever row of its pattern a band starts on and whatever rows the
    // bands reach beyond it.
    QFETCH(int, style);
    QFETCH(int, band);
    const QSize size(40, 120);
    const QRgb rgb = qRgb(0x9a, 0x33, 0xc1);
    auto draw = [&](bool direct, int top, int length) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(qRgb(0x10, 0x20, 0x30));
        QPainter p(&img);
        QPen pen(QColor::fromRgb(rgb), 0, Qt::PenStyle(style));
        pen.setCosmetic(true);
        p.setPen(pen);
        const ChartPaint::ImagePixels pixels(&p);
        for (int x = 1; x < size.width(); x += 3) {
            const int t = top + x % 7;
            // Held to the image's last row, because dashable() refuses a line that goes beyond it.
            const int b = qMin(t + length - 1 + x % 5, size.height() - 1);
            if (!direct) {
                p.drawLine(x, t, x, b);
                continue;
            }
            // dashable() is asked before any rows are written. The null image makes the caller's
            // check fail if a line that should fit is refused.
            if (!pixels.dashable(x, t, b, Qt::PenStyle(style)))
                return QImage();
            // The bands follow on without gap or overlap, from above the image to possibly below
            // it. The whole line is passed each time, so the pattern is counted from t and only
            // the rows inside the band are written.
            for (int from = -2; from < size.height(); from += band)
                pixels.dashedRows(x, t, b, from, from + band - 1, rgb, Qt::PenStyle(style));
        }
        p.end();
        return img;
    };
    for (int top : {0, 1, 4, 9}) {
        for (int length = 1; length <= 100; ++length) {
            const QImage direct = draw(true, top, length);
            QVERIFY2(!direct.isNull() && direct == draw(false, top, length),
                     qPrintable(QStringLiteral("top %1, length %2").arg(top).arg(length)));
        }
    }
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    const ChartPaint::ImagePixels pixels(&p);
    // The limits: rows 0 to 119 fit and row 120 does not, column 40 is one too many, and reversed
    // ends, custom dashes and no pen are refused.
    QVERIFY(pixels.dashable(0, 0, size.height() - 1, Qt::PenStyle(style)));
    QVERIFY(!pixels.dashable(0, 0, size.height(), Qt::PenStyle(style)));
    QVERIFY(!pixels.dashable(size.width(), 0, 10, Qt::PenStyle(style)));
    QVERIFY(!pixels.dashable(3, 11, 10, Qt::PenStyle(style)));
    QVERIFY(!pixels.dashable(3, 0, 10, Qt::CustomDashLine));
    QVERIFY(!pixels.dashable(3, 0, 10, Qt::NoPen));
}

void TstChartPaintGrid::gridLinesIntoImage_data()
{
    // The day lines over 12 days, under the 12-hour lines or alone; a clip that cuts lines
    // off as a partial repaint does.
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<bool>("hours");
    QTest::addColumn<QRect>("clip");
    for (int style = Qt::SolidLine; style <= Qt::DashDotDotLine; ++style) {
        // An empty QRect stands for no clip.
        QTest::addRow("style %d", style) << style << 255 << true << QRect();
        QTest::addRow("style %d, days alone", style) << style << 255 << false << QRect();
    }
    QTest::newRow("dashes, part transparent: the painter's") << int(Qt::DashLine) << 128 << true
                                                             << QRect();
    // Here the clip cuts the lines short at the bottom and ends part of the way across, so some
    // lines are drawn in part and others not at all.
    QTest::newRow("days alone, clipped left and below")
            << int(Qt::DashLine) << 255 << false << QRect(0, 0, 300, 200);
    QTest::newRow("days alone, clipped within")
            << int(Qt::DotLine) << 255 << false << QRect(100, 0, 400, 360);
}

void TstChartPaintGrid::gridLinesIntoImage()
{
    // The time grid's lines written into the image leave the picture the painter leaves,
    // over candles zoomed out and after the view moves.
    QFETCH(int, style);
    QFETCH(int, alpha);
    QFETCH(bool, hours);
    QFETCH(QRect, clip);
    PaintRig r(hub.get(), QSize(640, 360));
    r.sym.startHour = 17;
    r.sym.sessStart = -420;
    // Twelve sessions of 1440 minutes, starting at 17:00, make 17280 bars on a plot of at most 640
    // pixels: many bars to a column.
    timedBars(r, 12 * 1440, 60, kDay.addSecs(-7 * 3600));
    r.doc.chartBarType = 5;
    r.doc.grid.setDefault();
    GridItem hour = row(GridTypes::GtTime, 12 * 3600, true);
    hour.penStyle = style;
    hour.color1 = QColor(0x60, 0x70, 0x20, alpha);
    // Done before the prepend below, which moves the day row from index 0 to 1.
    r.doc.grid.rows[0].penStyle = style;
    // Under the day lines, which fall on every other one of its lines.
    if (hours)
        r.doc.grid.rows.prepend(hour);
    auto paint = [&](bool direct) {
        // One switch for the whole program, reached by reference. It is set back to true after
        // each picture so that later paints are not left on the painter's way.
        ChartPaint::directGridLines() = direct;
        QImage img(r.item.viewport().size(), QImage::Format_RGB32);
        img.fill(Qt::black);
        {
            // The inner block ends the painter before the image is returned.
            QPainter p(&img);
            if (!clip.isNull())
                p.setClipRect(clip);
            r.plot->draw(&p);
        }
        ChartPaint::directGridLines() = true;
        return img;
    };
    // One rig goes through all three views, so what it keeps from one paint is used under the
    // next. The last view starts 500 bars before the first bar.
    for (const double from : {0.0, 3000.0, -500.0}) {
        r.keyAxis->setRange(QCPRange(from, from + 12 * 1440));
        r.valueAxis->setRange(QCPRange(98, 102));
        const QImage direct = paint(true);
        const QImage plain = paint(false);
        QVERIFY2(direct == plain, qPrintable(QString::number(from)));
        // Both rows drew: the day lines in grey, the 12-hour lines in theirs, over the
        // plot's background.
        int days = 0;
        int hourPixels = 0;
        int background = 0;
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                const QRgb px = plain.pixel(x, y);
                days += px == QColor(Qt::gray).rgb();
                // Counted only for opaque lines: at an alpha of 128 the colour is mixed with what
                // lies below and does not appear as itself.
                hourPixels += hours && alpha == 255 && px == hour.color1.rgb();
                background += px == qRgb(0x10, 0x10, 0x18);
            }
        }
        // The two pictures are equal by now, so counting in one is enough. The limits are low
        // enough for the clipped cases and make sure that lines and background are there to
        // compare.
        QVERIFY(days > 200);
        QVERIFY(!hours || alpha != 255 || hourPixels > 500);
        QVERIFY(background > 20000);
    }
}

// The class with Q_OBJECT is declared in this source file and not in a header, so its generated
// meta-object code has to be included here, after the class.
QTEST_MAIN(TstChartPaintGrid)
#include "tst_chartpaintgrid.moc"
