// Double footprint and box charts painted by the chart painter, recorded call by call or
// rendered into the plot's image.
#include <QSignalSpy>
#include <QTest>
#include <QLineF>
#include <QStandardPaths>

#include <cmath>
#include <limits>

#include "chartpaintrig.h"
#include "chart/paint/chartpaintutil.h"
#include "limits/limitapplyg.h"

using rig::Op;
using rig::PaintRig;
using rig::RecordingDevice;

namespace {
// The price distance between neighbouring cells. A cell at price p takes the row from p - kT / 2
// to p + kT / 2, so the tests look for row edges at half ticks and for the middle of a number's
// row at whole ones.
constexpr double kT = PaintRig::kTick;
// The rig's plot rectangle.
constexpr int kPlotW = 1860;
// setPitch divides both sizes by the wanted pixels, so they must equal the plot rectangle of a rig
// built without a size. The two tests that give the rig a size of their own take plotRect() for
// their ranges instead.
constexpr int kPlotH = 1050;

// The helpers below recognise an element by its exact colour. The colours in this block therefore
// differ from one another: two settings sharing a colour would have their fills counted together,
// and the counts expected in the tests would no longer tell which element was drawn.
const QColor kLeftBody(0, 0, 150);
const QColor kRightBody(0, 90, 90);
const QColor kFrame(250, 250, 250);
const QColor kSideUp(0, 250, 0);
const QColor kMaxVolume(240, 0, 0);
const QColor kMaxBuy(0, 200, 80);
const QColor kMaxSell(200, 0, 120);
const QColor kDeltaBuy(40, 120, 40);
const QColor kDeltaSell(120, 40, 40);
const QColor kBuyLeader(210, 255, 210);
const QColor kSellLeader(255, 164, 164);
const QColor kBoxBody(128, 128, 128);
const QColor kBoxText(82, 82, 82);
const QColor kBoxGrid(30, 30, 30);
const QColor kBox1External(255, 102, 0);
const QColor kBox2External(0, 55, 24);

// Builds a column of cells upwards from low, one tick apart. A cell without an entry in deltas
// gets a delta of 0, so cellsFrom(100, {10, 20}, {5}) gives 10 with delta 5 at 100 and 20 with
// delta 0 at 100 + kT. Surplus deltas are ignored.
QList<rig::CellSpec> cellsFrom(double low, const QList<qint64> &volumes,
                               const QList<qint64> &deltas = {})
{
    QList<rig::CellSpec> out;
    for (int i = 0; i < volumes.size(); ++i)
        out.append({low + i * kT, volumes.at(i), i < deltas.size() ? deltas.at(i) : 0});
    return out;
}

// Rectangles filled (brush set) in colour c.
QList<QRectF> fills(const RecordingDevice &dev, const QColor &c)
{
    // A rectangle with both a brush and a pen counts here and not in outlines(), so a shape is
    // never counted by both helpers. The colour has to match exactly; blended fills are not found.
    QList<QRectF> out;
    for (const Op &op : dev.ofKind(Op::Rect))
        if (op.brush.isValid() && op.brush == c)
            out << op.rect;
    return out;
}

// Outlines (no brush) drawn with pen colour c.
QList<QRectF> outlines(const RecordingDevice &dev, const QColor &c)
{
    QList<QRectF> out;
    for (const Op &op : dev.ofKind(Op::Rect))
        if (!op.brush.isValid() && op.pen == c)
            out << op.rect;
    return out;
}

// Matches on the pen colour alone, whatever the direction. Callers that want rows or columns of a
// grid separate them by comparing y1 with y2 or x1 with x2.
QList<QLineF> lines(const RecordingDevice &dev, const QColor &c)
{
    QList<QLineF> out;
    for (const Op &op : dev.ofKind(Op::Line))
        if (op.pen == c)
            out << op.line;
    return out;
}

// Repeated texts stay in the list, which lets a test count them, as doubleSeparator does with its
// four "x".
QStringList texts(const RecordingDevice &dev)
{
    QStringList out;
    for (const Op &op : dev.texts())
        out << op.text;
    return out;
}

// The pixel of rect that differs most in lightness from fill: the number's darkest or
// brightest stroke.
QColor strokeOn(const QImage &img, const QRect &rect, const QColor &fill)
{
    // The search starts from the fill itself, so a rectangle without any number gives back the
    // fill colour and fails the caller's comparison. The measure is qGray: on the sell leader's
    // pink, with a grey of 195, a black pixel is 195 away and a white one 60, so black wins where
    // both occur.
    const int back = qGray(fill.rgb());
    QRgb best = fill.rgb();
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qAbs(qGray(img.pixel(x, y)) - back) > qAbs(qGray(best) - back))
                best = img.pixel(x, y);
    return QColor(best);
}

// The tolerance holds for each channel separately and includes its limit: with 64, a stroke meant
// to be white passes down to 191 in red, green and blue.
bool near(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
            && qAbs(a.blue() - b.blue()) <= tolerance;
}

// Finds the first recorded text that equals the string as a whole, so "8" does not match "120/35".
// The result is null when nothing matches; the callers that dereference it directly rely on the
// text having been drawn. The at point of the result is the start of the text on its baseline.
const Op *textOp(const RecordingDevice &dev, const QString &text)
{
    for (const Op &op : dev.ops())
        if (op.kind == Op::Text && op.text == text)
            return &op;
    return nullptr;
}

// Makes an applied limit highlight. It takes effect once it is inserted into doc.limitHighlights
// and a cell's highlightKeys entry holds the same number. With size 0 the tests expect a cell
// filled in the back colour; with size 12 and style 1 under CellCenterKey they expect an ellipse.
LimitCellState highlightWith(int size, int style, const QColor &back, const QColor &border)
{
    LimitCellState s;
    s.isApply = true;
    s.maxDrawSize = size;
    s.drawStyle = style;
    s.back = back;
    s.border = border;
    s.font = QColor(Qt::transparent);
    return s;
}

// barW pixels per bar and rowH per price row, bar 0 at the left edge and bottom at the
// bottom edge: whole pixels, so that every bar and row edge is exact.
void setPitch(PaintRig &r, int barW, int rowH, double bottom)
{
    // With bars of 60 pixels the key axis shows 1860 / 60 = 31 bars, and with rows of 16 pixels
    // the value axis shows 1050 / 16 = 65.625 rows. The view may end within a bar or a row; what
    // stays exact is the pitch counted from the left and bottom edges.
    r.keyAxis->setRange(QCPRange(0, double(kPlotW) / barW));
    r.valueAxis->setRange(QCPRange(bottom, bottom + double(kPlotH) / rowH * kT));
}

// A Volume/Delta double footprint with a colour of its own for every setting it reads.
void setUpDouble(PaintRig &r)
{
    // Tests call this first and then change single settings or the two cluster types, since it
    // would overwrite their choices. Profile mode is switched off because it suppresses the frame
    // and the thin centre line, as doubleFrameOrThinLine checks.
    r.doc.chartKind = 2;
    r.doc.clusterType1 = 0;
    r.doc.clusterType2 = 1;
    TnBaseProp &s = r.settings;
    s.setBool("ClusterProfileMode", false);
    s.setInt("ValueFontSize", 9);
    s.setColor("LeftClusterBackColor", kLeftBody);
    s.setColor("RightClusterBackColor", kRightBody);
    s.setColor("ClusterFrameColor", kFrame);
    s.setColor("BarSideUpColor", kSideUp);
    s.setColor("MaxVolumeColor", kMaxVolume);
    s.setColor("MaxBuyColor", kMaxBuy);
    s.setColor("MaxSellColor", kMaxSell);
    s.setColor("DeltaBuyColor", kDeltaBuy);
    s.setColor("DeltaSellColor", kDeltaSell);
    s.setColor("ClusterBuyLeaderColor", kBuyLeader);
    s.setColor("ClusterSellLeaderColor", kSellLeader);
}

// A box chart of Volume cells with its own colours.
void setUpBox(PaintRig &r)
{
    // The side line is off here so that its colours do not mix with the counted lines; boxFixture
    // and boxZoomedOutSamePixels set it themselves. The box time frames and periods are left to
    // the tests, because a box frame with time frame 0 is not drawn.
    r.doc.chartKind = 3;
    r.doc.clusterType1 = 0;
    TnBaseProp &s = r.settings;
    s.setInt("ValueFontSize", 9);
    s.setBool("ClusterSideLine", false);
    s.setColor("BoxBody", kBoxBody);
    s.setColor("BoxText", kBoxText);
    s.setColor("BoxGrid", kBoxGrid);
    s.setColor("Box1ExternalGrid", kBox1External);
    s.setColor("Box2ExternalGrid", kBox2External);
    s.setColor("MaxVolumeColor", kMaxVolume);
    s.setColor("DeltaBuyColor", kDeltaBuy);
    s.setColor("DeltaSellColor", kDeltaSell);
}

// Boxes of n bars each over the document's bars, as the chart window groups them.
QList<BoxPeriod> boxesOf(const ClusterChart &doc, int n)
{
    // Bar 0 opens the first box, so out.last() exists when a later bar joins. The last box holds
    // what is left over: seven bars in boxes of four give bars 0 to 3 and 4 to 6. The high and low
    // grow with the bars that join; n must be at least 1.
    QList<BoxPeriod> out;
    for (int i = 0; i < doc.bars.size(); ++i) {
        const ClusterChartItem &bar = doc.bars.at(i);
        if (i % n == 0) {
            out.append({bar.time, i, i, bar.high, bar.low});
        } else {
            BoxPeriod &b = out.last();
            b.lastBar = i;
            b.high = qMax(b.high, bar.high);
            b.low = qMin(b.low, bar.low);
        }
    }
    return out;
}

// The box of a recorded text's glyphs, from its baseline point.
QRect textBox(const Op &op)
{
    // The device records the font's pixel size and the baseline point. The tight rectangle from
    // QFontMetrics is relative to that baseline, so moving it by the recorded point puts it over
    // the drawn glyphs. The measuring font has to be the one the numbers are drawn with, or the
    // rectangle would miss them.
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(op.fontPixelSize);
    return QFontMetrics(font).tightBoundingRect(op.text).translated(op.at.toPoint());
}

// The centre column of bar i of a double footprint.
int centreOf(const PaintRig &r, int i)
{
    // A bar's last pixel column is the gap to its neighbour, so the centre is taken over the rest.
    // For a bar of 60 pixels starting at x the result is (2x + 59) / 2 = x + 29, with 29 columns
    // on either side up to x + 58. The frame test expects the frame to end on that same column.
    return (r.xOf(i) + r.xOf(i + 1) - 1) / 2;
}
} // namespace

// Qt Test runs the private slots one after the other. A test builds its own PaintRig on the shared
// hub, applies setUpDouble or setUpBox, adds or generates bars, sets the axis ranges and only then
// paints: record() for positions, pens and counts, render() for pixels. Settings and bars die with
// the rig; what outlives a test is the hub and the ChartPaint::columnRuns() switch, which the
// tests that turn it off set back to true.
class TstChartPaintCluster : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void doubleNothingWithoutMaxima();
    // A slot whose name ends in _data fills the table for the test of the same name, which then
    // runs once per row. The column names and types there must match the QFETCH lines of the test.
    void doubleTextsNeedBothWidths_data();
    void doubleTextsNeedBothWidths();
    void doubleSeparator();
    void doubleLeader_data();
    void doubleLeader();
    void doubleNumbersReadableOnFills_data();
    void doubleNumbersReadableOnFills();
    void doubleMaxMarking_data();
    void doubleMaxMarking();
    void doubleMaxAtTheRangeEnd();
    void doubleRightKeyHighlight();
    void doubleFrameOrThinLine_data();
    void doubleFrameOrThinLine();
    void doubleBigTrades_data();
    void doubleBigTrades();
    void doubleClassicRightHalf_data();
    void doubleClassicRightHalf();
    void doubleHalvesKeepApart_data();
    void doubleHalvesKeepApart();
    void doubleHiddenLevels_data();
    void doubleHiddenLevels();
    void doubleNumbersOverStudyLines_data();
    void doubleNumbersOverStudyLines();
    void doubleFixture();
    void doubleZoomedOutSamePixels_data();
    void doubleZoomedOutSamePixels();

    void boxFrameTwoOptional();
    void boxOutlineNeedsSize_data();
    void boxOutlineNeedsSize();
    void boxLastBoxFullWidth_data();
    void boxLastBoxFullWidth();
    void boxGridBoundedByView();
    void boxCellFills_data();
    void boxCellFills();
    void boxMaxCellText();
    void boxNumbersOverStudyLines_data();
    void boxNumbersOverStudyLines();
    void boxHiddenJoinsCellText();
    void boxNumbersOverHistogram_data();
    void boxNumbersOverHistogram();
    void boxNumbersReadableOnFill_data();
    void boxNumbersReadableOnFill();
    void boxNumbersReadableOnBody_data();
    void boxNumbersReadableOnBody();
    void boxOverPeriodProfiles_data();
    void boxOverPeriodProfiles();
    void boxFixture();
    void boxZoomedOutSamePixels_data();
    void boxZoomedOutSamePixels();

private:
    // Every rig gets this pointer, and so do the width and text checks. Rigs are locals of the
    // test functions, so the hub outlives them.
    std::unique_ptr<TnData> hub;
};

void TstChartPaintCluster::initTestCase()
{
    // Test mode comes first, so that whatever the hub looks up through QStandardPaths while it is
    // built lands in the test locations and not among the user's own data.
    QStandardPaths::setTestModeEnabled(true);
    hub = std::make_unique<TnData>(nullptr, nullptr, false);
}

// ---- Double footprint ----

void TstChartPaintCluster::doubleNothingWithoutMaxima()
{
    PaintRig r(hub.get());
    setUpDouble(r);
    // Three cells without volume leave the chart's maxima at zero, and the painter has nothing to
    // scale the cells by. The frame, COT and bar size settings are then switched on to show that
    // they draw nothing in this state either.
    r.addBar(cellsFrom(100, {0, 0, 0}));
    r.settings.setBool("ClusterFrame", true);
    r.doc.stCot.setBool("Show", true);
    r.doc.stBarSize.setBool("Show", true);
    // No fit would come to a negative width, so finding -3 again after painting proves that the
    // cell width was not written at all.
    r.doc.cellWidth = -3;
    r.setView(0, 99);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    QVERIFY(texts(dev).isEmpty());
    QVERIFY(outlines(dev, kFrame).isEmpty());
    QVERIFY(lines(dev, kFrame).isEmpty());
    QVERIFY(fills(dev, kLeftBody).isEmpty());
    QCOMPARE(r.doc.cellWidth, -3);
}

void TstChartPaintCluster::doubleTextsNeedBothWidths_data()
{
    // The offsets are pixels added to the pitch the test computes and to the text height. A row
    // must be higher than the text by at least one pixel, and a bar must reach the full pitch;
    // missing either one hides the numbers of both halves.
    QTest::addColumn<int>("widthOff");
    QTest::addColumn<int>("heightOff");
    QTest::addColumn<bool>("shown");
    QTest::newRow("both widths and the spaces, a row above the text") << 0 << 1 << true;
    QTest::newRow("a pixel narrower") << -1 << 1 << false;
    QTest::newRow("row as high as the text") << 0 << 0 << false;
}

void TstChartPaintCluster::doubleTextsNeedBothWidths()
{
    QFETCH(int, widthOff);
    QFETCH(int, heightOff);
    QFETCH(bool, shown);
    PaintRig r(hub.get());
    setUpDouble(r);
    r.addBar(cellsFrom(100, {5, 1234, 77}, {-3, 400, 12}));
    // Painting once sets up valueFont and writes cellWidth and cellHeight into the document. The
    // measurements below read them, so this has to come first.
    r.render();
    const QFontMetrics fm(r.plot->valueFont);
    // The left half is as wide as its largest volume, 1234. The right half is measured for its
    // largest delta, 400, with a minus sign in front, so that a negative delta of the same length
    // fits as well.
    const QRect b1 = fm.boundingRect(hub->volumeWidthTemplate(1234, &r.sym));
    const QRect b2 = fm.boundingRect("-" + hub->volumeWidthTemplate(400, &r.sym));
    const int h = qMax(b1.height(), b2.height());
    // A space between the halves' numbers and one to the next bar's: neighbouring numbers
    // never touch. At least the gap of one pixel (side line of the scale's width) and one
    // around the cells.
    const int space = fm.horizontalAdvance(' ');
    // With halves of 30 and 28 pixels and a space of 3, the pitch is 30 + 28 + 3 + 3 + 1 = 65,
    // against 30 + 28 + 1 + 2 = 61 from the pixels around the cells. From a space of one pixel
    // upwards the pitch is at least as large, so the qMax below takes it.
    const int pitch = b1.width() + b2.width() + space + space + 1;
    QCOMPARE(r.doc.cellWidth, qMax(b1.width() + b2.width() + 1 + 2, pitch));
    QCOMPARE(r.doc.cellHeight, h + 2);

    setPitch(r, pitch + widthOff, h + heightOff, 99);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QStringList t = texts(dev);
    if (!shown) {
        QVERIFY2(t.isEmpty(), qPrintable(t.join(' ')));
        return;
    }
    for (const char *want : {"5", "1,234", "77", "-3", "400", "12"})
        QVERIFY2(t.contains(want), want);
    // Left texts end at the centre, right ones start after it.
    const int c = centreOf(r, 0);
    // The recorded x is where a text starts. For the left number this only shows that it begins in
    // its half; that it also ends there is measured in doubleHalvesKeepApart.
    QVERIFY(textOp(dev, "1,234")->at.x() < c);
    QVERIFY(textOp(dev, "400")->at.x() > c);
}

void TstChartPaintCluster::doubleSeparator()
{
    PaintRig r(hub.get());
    setUpDouble(r);
    r.settings.setBool("DoubleClusterSeparator", true);
    // Neither picture below may show a line of 3 pixels: with numbers the letters take the line's
    // place, and without them the line is checked to be a single column wide.
    r.settings.setInt("ClusterSideWidth", 3);
    // Opening on the lowest cell and closing on the highest makes an up bar whose open to close
    // range covers the four rows. Whichever "x" textOp finds first therefore has to be in the side
    // colour.
    r.addBar(cellsFrom(100, {10, 20, 30, 40}, {1, 2, 3, 4}), 100, 100 + 3 * kT);
    setPitch(r, 80, 16, 99);

    // With texts: an "x" per row, in the side colour between open and close.
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    QCOMPARE(texts(dev).count("x"), 4);
    QCOMPARE(textOp(dev, "x")->pen, kSideUp);
    QVERIFY(lines(dev, kSideUp).isEmpty());

    // Texts hidden: no "x", a one-pixel gap and a one-pixel side line.
    r.settings.setBool("ClusterShowText", false);
    RecordingDevice hidden(r.item.viewport().size());
    r.record(hidden);
    QVERIFY(!texts(hidden).contains("x"));
    const QImage img = r.render();
    const int c = centreOf(r, 0);
    // This price is the edge between the second and third rows, inside the open to close range.
    // There the side line is seen between cells, while yCell further down goes through the middle
    // of a row to look at the cells on both sides of it.
    const int y = r.yOf(100 + 1.5 * kT);
    QCOMPARE(QColor(img.pixel(c, y)), kSideUp);
    QVERIFY(QColor(img.pixel(c - 1, y)) != kSideUp);
    QVERIFY(QColor(img.pixel(c + 1, y)) != kSideUp);
    const int yCell = r.yOf(100 + kT);
    QCOMPARE(QColor(img.pixel(c - 1, yCell)), kLeftBody);
    QVERIFY(QColor(img.pixel(c + 1, yCell)) != kLeftBody);
    // The column right of the centre is neither the left body nor the near-black background, so
    // the right half's cell begins directly beside the one-pixel gap.
    QVERIFY(QColor(img.pixel(c + 1, yCell)) != QColor(0x10, 0x10, 0x18));
}

void TstChartPaintCluster::doubleLeader_data()
{
    // The leader column names the half that must change colour. Ten over nine leads by 1, or about
    // 11 percent; both are below a size of 20, so neither half is marked.
    QTest::addColumn<qint64>("sell");
    QTest::addColumn<qint64>("buy");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("leader");
    QTest::newRow("sell leads") << qint64(10) << qint64(5) << 0 << "sell left";
    QTest::newRow("buy leads, on the right") << qint64(5) << qint64(10) << 0 << "buy right";
    QTest::newRow("lead under the size") << qint64(10) << qint64(9) << 20 << "none";
    QTest::newRow("even") << qint64(7) << qint64(7) << 0 << "none";
}

void TstChartPaintCluster::doubleLeader()
{
    QFETCH(qint64, sell);
    QFETCH(qint64, buy);
    QFETCH(int, size);
    QFETCH(QString, leader);
    PaintRig r(hub.get());
    setUpDouble(r);
    r.doc.clusterType1 = 3;
    r.doc.clusterType2 = 4;
    r.settings.setBool("ClusterBuySellLeader", true);
    r.settings.setInt("ClusterBuySellLeaderSize", size);
    // The largest cells' marking would paint over the leader colours in question, so it is off in
    // both halves.
    r.settings.setString("MaxValueShow", "0");
    r.settings.setString("MaxRightValueShow", "0");
    // A cell takes the sum as volume and buy minus sell as delta: 10 sold and 5 bought become
    // volume 15 and delta -5. The painter gets the sides back as (15 + 5) / 2 = 10 and (15 - 5) /
    // 2 = 5. The second row, 40 with delta 0, is 20 against 20.
    r.addBar({{100, sell + buy, buy - sell}, {100 + kT, 40, 0}});
    setPitch(r, 60, 16, 99);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const int c = centreOf(r, 0);
    const int row = r.yOf(100);
    // Tells whether a fill of this colour covers the first row's middle on the given side of the
    // centre. Limiting the check to that row matters because the even row above it has plain
    // bodies in both halves.
    auto at = [&](const QColor &color, bool left) {
        for (const QRectF &f : fills(dev, color))
            if (f.top() <= row && f.bottom() >= row && (f.left() < c) == left)
                return true;
        return false;
    };
    QCOMPARE(at(kSellLeader, true), leader == "sell left");
    QCOMPARE(at(kBuyLeader, false), leader == "buy right");
    // The leader's colour replaces the body in its own half and leaves the other half as it is, so
    // each body colour is missing exactly when its side leads.
    QCOMPARE(at(kLeftBody, true), leader != "sell left");
    QCOMPARE(at(kRightBody, false), leader != "buy right");
    // The even row of 20 against 20 leads nowhere.
    QCOMPARE(fills(dev, kSellLeader).size() + fills(dev, kBuyLeader).size(),
             leader == "none" ? 0 : 1);
}

void TstChartPaintCluster::doubleNumbersReadableOnFills_data()
{
    // The text column is the configured number colour and the stroke column the one that must
    // appear: the same colour where it reads well on the fill, otherwise black or white. The row
    // and left columns choose the cell to look at.
    QTest::addColumn<QColor>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("left");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("stroke");
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    const QColor grey(60, 60, 60);
    // Row 0 leads on the sell side, row 1 is even, row 2 leads on the buy side.
    QTest::newRow("white on the sell leader's pink: black") << white << 0 << true << kSellLeader
                                                           << black;
    QTest::newRow("white on the buy leader's pale green: black")
            << white << 2 << false << kBuyLeader << black;
    QTest::newRow("white on the left body: kept") << white << 1 << true << kLeftBody << white;
    QTest::newRow("white on the right body: kept") << white << 1 << false << kRightBody << white;
    QTest::newRow("dark grey on the left body: white") << grey << 1 << true << kLeftBody << white;
    QTest::newRow("dark grey on the pink: kept") << grey << 0 << true << kSellLeader << grey;
}

void TstChartPaintCluster::doubleNumbersReadableOnFills()
{
    QFETCH(QColor, text);
    QFETCH(int, row);
    QFETCH(bool, left);
    QFETCH(QColor, fill);
    QFETCH(QColor, stroke);
    PaintRig r(hub.get());
    setUpDouble(r);
    r.doc.clusterType1 = 3;
    r.doc.clusterType2 = 4;
    r.settings.setBool("ClusterBuySellLeader", true);
    r.settings.setInt("ClusterBuySellLeaderSize", 0);
    r.settings.setString("MaxValueShow", "0");
    r.settings.setString("MaxRightValueShow", "0");
    r.settings.setColor("LeftClusterTextColor", text);
    r.settings.setColor("RightClusterTextColor", text);
    // Sell and buy: 48 and 12, 30 and 30, 12 and 48.
    r.addBar({{100, 60, -36}, {100 + kT, 60, 0}, {100 + 2 * kT, 60, 36}});
    setPitch(r, 60, 16, 99);
    const QImage img = r.render();
    const int c = centreOf(r, 0);
    const double price = 100 + row * kT;
    // The rectangle keeps two pixels off the row's upper edge and, below, off the centre line and
    // the gap between bars, so that strokeOn sees the fill and the number and nothing else. In a
    // bar of 60 pixels starting at x the left rectangle runs from x + 1 to x + 27 and the right
    // one from x + 31 to x + 58.
    const int top = r.yOf(price + kT / 2) + 2;
    const int bottom = r.yOf(price - kT / 2);
    const QRect cell = left ? QRect(QPoint(r.xOf(0) + 1, top), QPoint(c - 2, bottom))
                            : QRect(QPoint(c + 2, top), QPoint(r.xOf(1) - 2, bottom));
    // The cell keeps its fill around the number.
    QCOMPARE(QColor(img.pixel(cell.topLeft())), fill);
    const QColor seen = strokeOn(img, cell, fill);
    // Thin strokes are blended with the fill at their edges.
    QVERIFY2(near(seen, stroke, 64), qPrintable(seen.name() + " for " + stroke.name()));
}

void TstChartPaintCluster::doubleMaxMarking_data()
{
    // "0" turns the marking off, "1" marks unless the cell is highlighted, and "2" marks under a
    // highlight too, as an outline that leaves the highlight's fill visible. The rightMaxima
    // column counts both kinds of the right half together, the largest positive delta and the most
    // negative one.
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("highlighted");
    QTest::addColumn<int>("leftFills");
    QTest::addColumn<int>("leftOutlines");
    QTest::addColumn<int>("rightMaxima");
    QTest::newRow("left on, right off") << "1" << "0" << false << 1 << 0 << 0;
    QTest::newRow("left on under a highlight") << "1" << "0" << true << 0 << 0 << 0;
    QTest::newRow("left always under a highlight") << "2" << "1" << true << 0 << 1 << 2;
    QTest::newRow("left off, right always") << "0" << "2" << false << 0 << 0 << 2;
}

void TstChartPaintCluster::doubleMaxMarking()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, highlighted);
    QFETCH(int, leftFills);
    QFETCH(int, leftOutlines);
    QFETCH(int, rightMaxima);
    PaintRig r(hub.get());
    setUpDouble(r);
    r.settings.setString("MaxValueShow", left);
    r.settings.setString("MaxRightValueShow", right);
    // Volume maximum 80; delta maximum 30 and most negative -50.
    ClusterChartItem &bar = r.addBar(cellsFrom(100, {60, 80, 50, 40}, {-50, 30, -20, 10}));
    // The cell at index 1 holds the volume maximum of 80, so highlight and maximum meet on the
    // same cell. The number 5 has no meaning beyond linking the cell to its entry in
    // limitHighlights.
    if (highlighted) {
        r.doc.limitHighlights.insert(5, highlightWith(0, 0, Qt::yellow, Qt::magenta));
        bar.cells[1].highlightKeys[CellLimitKey] = 5;
    }
    setPitch(r, 60, 16, 99);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    QCOMPARE(fills(dev, kMaxVolume).size(), leftFills);
    QCOMPARE(outlines(dev, kMaxVolume).size(), leftOutlines);
    // The right half's maxima: the most negative delta in the sell colour, the largest
    // positive one in the buy colour.
    const QList<QRectF> sell = fills(dev, kMaxSell);
    const QList<QRectF> buy = fills(dev, kMaxBuy);
    QCOMPARE(sell.size() + buy.size(), rightMaxima);
    if (rightMaxima > 0) {
        // QRectF::bottom() lies one past the last pixel row, hence the + 1: the fill reaches down
        // to and includes the row's lower edge. The delta of -50 sits in the first row and the
        // delta of 30 in the second.
        QCOMPARE(int(sell.first().bottom()), r.yOf(100 - kT / 2) + 1);
        QCOMPARE(int(buy.first().bottom()), r.yOf(100 + kT - kT / 2) + 1);
        QVERIFY(sell.first().left() > centreOf(r, 0));
        // Of the two negative deltas, -50 and -20, and the two positive ones, 30 and 10, the
        // maxima take one each, so one cell of each sign keeps its normal delta colour. With the
        // marking off both do, as the other branch expects.
        QCOMPARE(fills(dev, kDeltaSell).size(), 1);
        QCOMPARE(fills(dev, kDeltaBuy).size(), 1);
    } else {
        QCOMPARE(fills(dev, kDeltaSell).size(), 2);
        QCOMPARE(fills(dev, kDeltaBuy).size(), 2);
    }
    if (highlighted)
        QCOMPARE(fills(dev, QColor(Qt::yellow)).size(), 1);
}

// A cell whose sells took its delta to the lowest value is the bar's most negative one: the
// right half marks it in the sell colour, beside the largest buy.
void TstChartPaintCluster::doubleMaxAtTheRangeEnd()
{
    PaintRig r(hub.get());
    setUpDouble(r);
    r.settings.setString("MaxValueShow", "0");
    r.settings.setString("MaxRightValueShow", "2");
    ClusterChartItem &bar = r.addBar(cellsFrom(100, {60, 80}, {-50, 30}));
    // The first cell as the builders hold it at the range's end, with the bar's maxima.
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    ClusterCell &sold = bar.cells[0];
    sold.volume = top;
    sold.deltaAggr = sold.deltaTick = std::numeric_limits<qint64>::min();
    bar.volume = bar.maxCellVolume = top;
    bar.pocPrice = sold.price;
    // The lowest qint64 has a magnitude one greater than the largest qint64, so the bar's positive
    // maximum cannot hold it and stays at the largest value. The cell's delta and the bar's
    // maximum thus differ by one in size, and the cell must still be recognised as the most
    // negative one.
    bar.maxNegDeltaAggr = bar.maxNegDeltaTick = top;
    bar.maxSellAggr = bar.maxSellTick = top;
    // The chart's maxima are taken again from the changed bar alone, so that they agree with the
    // values just written into its cells and fields.
    r.doc.clusterMax.clear();
    r.doc.accumulateClusterMax(bar, r.doc.clusterMax);
    setPitch(r, 60, 16, 99);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QList<QRectF> sell = fills(dev, kMaxSell);
    QCOMPARE(sell.size(), 1);
    QCOMPARE(int(sell.first().bottom()), r.yOf(100 - kT / 2) + 1);
    QVERIFY(sell.first().left() > centreOf(r, 0));
    QCOMPARE(fills(dev, kMaxBuy).size(), 1);
}

void TstChartPaintCluster::doubleRightKeyHighlight()
{
    PaintRig r(hub.get());
    setUpDouble(r);
    r.settings.setString("MaxValueShow", "0");
    r.settings.setString("MaxRightValueShow", "0");
    ClusterChartItem &bar = r.addBar(cellsFrom(100, {60, 80}, {-50, 30}));
    r.doc.limitHighlights.insert(7, highlightWith(0, 0, Qt::cyan, Qt::transparent));
    // CellRightKey addresses the right half's cell, where CellLimitKey in doubleMaxMarking
    // addresses the left one. The highlight must therefore leave both left bodies in place.
    bar.cells[0].highlightKeys[CellRightKey] = 7;
    setPitch(r, 60, 16, 99);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QList<QRectF> cyan = fills(dev, Qt::cyan);
    QCOMPARE(cyan.size(), 1);
    QVERIFY(cyan.first().left() > centreOf(r, 0));
    QCOMPARE(fills(dev, kLeftBody).size(), 2);
    // The highlighted cell is the bar's one negative delta, and the highlight's fill replaces its
    // sell colour instead of being laid over it.
    QCOMPARE(fills(dev, kDeltaSell).size(), 0);
}

void TstChartPaintCluster::doubleFrameOrThinLine_data()
{
    // The rows sit on both sides of the limit: a bar of 15 pixels has room for the frame, and one
    // of 14 falls back to a thin line down its centre. In profile mode the fallback is left out as
    // well.
    QTest::addColumn<int>("barW");
    QTest::addColumn<bool>("profile");
    QTest::addColumn<bool>("frame");
    QTest::addColumn<bool>("thin");
    QTest::newRow("14 px: the thin line") << 14 << false << false << true;
    QTest::newRow("15 px: the frame") << 15 << false << true << false;
    QTest::newRow("14 px in profile mode: neither") << 14 << true << false << false;
}

void TstChartPaintCluster::doubleFrameOrThinLine()
{
    QFETCH(int, barW);
    QFETCH(bool, profile);
    QFETCH(bool, frame);
    QFETCH(bool, thin);
    PaintRig r(hub.get());
    setUpDouble(r);
    r.settings.setBool("ClusterFrame", true);
    // The side line would run in the same centre column as the thin line, so it is off and a line
    // found there can only be the thin one.
    r.settings.setBool("ClusterSideLine", false);
    r.settings.setBool("ClusterProfileMode", profile);
    r.addBar(cellsFrom(100, {10, 20, 30}, {1, 2, 3}));
    setPitch(r, barW, 12, 99);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QList<QRectF> frames = outlines(dev, kFrame);
    QCOMPARE(frames.size(), frame ? 1 : 0);
    if (frame) {
        // The frame of a 15-pixel bar starting at x runs from x to x + 13, leaving the last column
        // free as the gap to the next bar.
        QCOMPARE(int(frames.first().left()), r.xOf(0));
        QCOMPARE(int(frames.first().right()), r.xOf(1) - 2);
    }
    const QList<QLineF> l = lines(dev, kFrame);
    QCOMPARE(l.size(), thin ? 1 : 0);
    if (thin) {
        QCOMPARE(int(l.first().x1()), centreOf(r, 0));
        // The line spans the whole cells and not just their prices: from half a tick above the
        // highest cell, 100 + 2 ticks, to half a tick below the lowest.
        QCOMPARE(int(l.first().y1()), r.yOf(100 + 2.5 * kT));
        QCOMPARE(int(l.first().y2()), r.yOf(100 - kT / 2));
    }
}

void TstChartPaintCluster::doubleBigTrades_data()
{
    QTest::addColumn<bool>("hide");
    QTest::addColumn<int>("marks");
    QTest::newRow("shown") << false << 1;
    QTest::newRow("hidden by the chart") << true << 0;
}

void TstChartPaintCluster::doubleBigTrades()
{
    QFETCH(bool, hide);
    QFETCH(int, marks);
    PaintRig r(hub.get());
    setUpDouble(r);
    ClusterChartItem &bar = r.addBar(cellsFrom(100, {10, 20, 30}, {1, 2, 3}));
    r.doc.limitHighlights.insert(9, highlightWith(12, 1, Qt::yellow, Qt::red));
    // The key for the centre puts the mark across both halves at this cell's price. The test
    // expects an ellipse centred on the bar's centre column, and none when hideBizEdoru is set.
    bar.cells[1].highlightKeys[CellCenterKey] = 9;
    r.doc.hideBizEdoru = hide;
    setPitch(r, 60, 16, 99);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QList<Op> ellipses = dev.ofKind(Op::Ellipse);
    QCOMPARE(ellipses.size(), marks);
    if (marks)
        QCOMPARE(int(ellipses.first().rect.center().x()), centreOf(r, 0));
}

void TstChartPaintCluster::doubleClassicRightHalf_data()
{
    QTest::addColumn<bool>("letters");
    QTest::addColumn<bool>("showText");
    QTest::newRow("letters") << true << true;
    QTest::newRow("no letters, texts on") << false << true;
    QTest::newRow("no letters, texts off") << false << false;
}

void TstChartPaintCluster::doubleClassicRightHalf()
{
    QFETCH(bool, letters);
    QFETCH(bool, showText);
    PaintRig r(hub.get());
    setUpDouble(r);
    r.doc.clusterType2 = 8;
    r.doc.timeFrame = 86460;
    r.doc.classicSym.setDefaults();
    r.settings.setBool("ClusterShowText", showText);
    ClusterChartItem &bar = r.addBar(cellsFrom(100, {10, 20, 30}));
    // The tpo lists hold letter indexes, 0 being drawn as "A". They are written after addBar, so
    // the bar is refreshed and the maxima accumulated again; the second cell has two entries,
    // which gives the tpo maximum of 2 checked below. Without letters that maximum stays 0 and the
    // right half has nothing to draw.
    if (letters) {
        bar.cells[0].tpo = {0};
        bar.cells[1].tpo = {0, 1};
        bar.cells[2].tpo = {1};
        PaintRig::refresh(bar, 100, 100 + 2 * kT);
        r.doc.accumulateClusterMax(bar, r.doc.clusterMax);
    }
    QCOMPARE(r.doc.clusterMax.tpo, letters ? 2 : 0);
    setPitch(r, 120, 16, 99);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const int c = centreOf(r, 0);
    const QStringList t = texts(dev);
    QCOMPARE(t.contains("A"), letters && showText);
    QCOMPARE(t.contains("20"), showText);
    if (letters) {
        QVERIFY(textOp(dev, "A")->at.x() > c);
        return;
    }
    // An empty letter half draws nothing right of the centre.
    for (const Op &op : dev.ops()) {
        // Filled rectangles count and outlines do not, since they may belong to the bar as a
        // whole.
        if (op.kind == Op::Rect && op.brush.isValid())
            QVERIFY(op.rect.left() < c);
        if (op.kind == Op::Text)
            QVERIFY(op.at.x() < c);
    }
}

void TstChartPaintCluster::doubleHalvesKeepApart_data()
{
    // The lefts are the texts expected for volumes 762, 1234 and 98 with deltas -286, 400 and -12.
    // For sell | buy the sell side is (volume - delta) / 2: (762 + 286) / 2 = 524, (1234 - 400) /
    // 2 = 417 and (98 + 12) / 2 = 55.
    QTest::addColumn<int>("type1");
    QTest::addColumn<int>("type2");
    QTest::addColumn<bool>("leader");
    // The left half's number of each row, bottom up.
    QTest::addColumn<QStringList>("lefts");
    QTest::newRow("volume | delta") << 0 << 1 << false << QStringList{"762", "1,234", "98"};
    QTest::newRow("delta | volume") << 1 << 0 << false << QStringList{"-286", "400", "-12"};
    QTest::newRow("sell | buy, leaders") << 3 << 4 << true << QStringList{"524", "417", "55"};
    QTest::newRow("volume | classic letters") << 0 << 8 << false
                                              << QStringList{"762", "1,234", "98"};
}

void TstChartPaintCluster::doubleHalvesKeepApart()
{
    QFETCH(int, type1);
    QFETCH(int, type2);
    QFETCH(bool, leader);
    QFETCH(QStringList, lefts);
    PaintRig r(hub.get());
    setUpDouble(r);
    r.doc.clusterType1 = type1;
    r.doc.clusterType2 = type2;
    r.settings.setBool("ClusterBuySellLeader", leader);
    const bool classic = type2 == 8;
    ClusterChartItem &bar = r.addBar(cellsFrom(100, {762, 1234, 98}, {-286, 400, -12}));
    if (classic) {
        r.doc.timeFrame = 86460;
        r.doc.classicSym.setDefaults();
        bar.cells[0].tpo = {0, 1};
        bar.cells[1].tpo = {0, 1, 2};
        bar.cells[2].tpo = {2};
        // The open's mark goes left of the letters, on the middle row.
        PaintRig::refresh(bar, 100 + kT, 100 + 2 * kT);
        r.doc.accumulateClusterMax(bar, r.doc.clusterMax);
    }
    // The paint computes the fitted cellWidth, which depends on the cell types and the widest
    // numbers. The pitch is then set to exactly that width, the tightest one at which numbers are
    // still shown.
    r.render();
    // As narrow as the chart's fit makes the bars.
    setPitch(r, r.doc.cellWidth, 16, 99);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QFontMetricsF fm(r.plot->valueFont);
    // A space, less what sub-pixel placement takes off.
    const qreal space = std::round(fm.horizontalAdvance(QLatin1Char(' '))) - 0.5;
    for (const QString &left : lefts) {
        const Op *l = textOp(dev, left);
        QVERIFY2(l, qPrintable(left + " not drawn: " + texts(dev).join(' ')));
        const qreal end = l->at.x() + fm.horizontalAdvance(left);
        for (const Op &op : dev.texts()) {
            // Compares with texts on the same baseline that start further right. This leaves out
            // the other rows and also the number itself, whose own start is not greater than
            // itself.
            if (op.at.y() != l->at.y() || op.at.x() <= l->at.x())
                continue;
            QVERIFY2(op.at.x() >= end + space,
                     qPrintable(QStringLiteral("%1 ends at %2, %3 starts at %4")
                                        .arg(left).arg(end).arg(op.text).arg(op.at.x())));
        }
    }
    if (!classic)
        return;
    // The open's mark ends before the letters start.
    const Op *mark = textOp(dev, "@");
    QVERIFY(mark);
    // The mark belongs to the letter half and may touch the first letter, so half a pixel of
    // sub-pixel placement is allowed here but no space is asked for.
    const qreal end = mark->at.x() + fm.horizontalAdvance(QLatin1Char('@'));
    for (const Op &op : dev.texts())
        if (op.at.y() == mark->at.y() && op.at.x() > mark->at.x())
            QVERIFY2(op.at.x() >= end - 0.5,
                     qPrintable(QStringLiteral("@ ends at %1, %2 starts at %3")
                                        .arg(end).arg(op.text).arg(op.at.x())));
}

void TstChartPaintCluster::doubleHiddenLevels_data()
{
    // The hidden volumes belong to the half that shows volume, wherever that half lies, so the
    // second row swaps the types and expects them on the right.
    QTest::addColumn<int>("type1");
    QTest::addColumn<int>("type2");
    QTest::addColumn<bool>("leftHalf");
    QTest::newRow("volume on the left") << 0 << 1 << true;
    QTest::newRow("volume on the right") << 1 << 0 << false;
}

void TstChartPaintCluster::doubleHiddenLevels()
{
    QFETCH(int, type1);
    QFETCH(int, type2);
    QFETCH(bool, leftHalf);
    PaintRig r(hub.get());
    setUpDouble(r);
    r.doc.clusterType1 = type1;
    r.doc.clusterType2 = type2;
    r.doc.hiddenTicks = true;
    ClusterChartItem &bar = r.addBar(cellsFrom(100, {40, 120}, {-4, 12}));
    // The level of 35 lies on the second cell's price and joins its number as "120/35". The level
    // of 8 is two ticks above the highest cell, where there is no number to join, and gets a text
    // of its own.
    bar.hiddenLevels.append(HiddenLevel{100 + kT, 35, 1, 0});
    bar.hiddenLevels.append(HiddenLevel{100 + 3 * kT, 8, 1, 0});
    // The larger of the two levels, 35, goes into the bar by hand because the levels are appended
    // after addBar. Accumulating again afterwards brings it into the chart's maxima.
    bar.maxHiddenVolume = 35;
    r.doc.accumulateClusterMax(bar, r.doc.clusterMax);
    r.settings.setColor("HiddenTickColor", QColor(128, 0, 255));
    setPitch(r, 80, 16, 99);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QStringList t = texts(dev);
    QVERIFY2(t.contains("120/35"), qPrintable(t.join(' ')));
    QVERIFY(t.contains("8"));
    QVERIFY(t.contains("12"));
    const int c = centreOf(r, 0);
    const Op *own = textOp(dev, "8");
    QCOMPARE(own->pen, r.settings.getColor("HiddenTickTextColor"));
    QCOMPARE(own->at.x() < c, leftHalf);
    const QList<QRectF> level = fills(dev, QColor(128, 0, 255));
    // The joined level and the separate one are both filled in the hidden colour, on the volume
    // half's side of the centre.
    QCOMPARE(level.size(), 2);
    for (const QRectF &f : level)
        QCOMPARE(f.left() < c, leftHalf);
}

void TstChartPaintCluster::doubleNumbersOverStudyLines_data()
{
    // A moving average on the bars' close, a row of cell numbers on its line.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("width");
    QTest::newRow("middle row, thick line") << 1 << 3;
    QTest::newRow("bottom row, thin line") << 0 << 1;
}

// The study lines pass under both halves' numbers: every fully inked pixel of a number
// without the line is the same with it.
void TstChartPaintCluster::doubleNumbersOverStudyLines()
{
    QFETCH(int, row);
    QFETCH(int, width);
    PaintRig r(hub.get());
    setUpDouble(r);
    const QColor digits(255, 255, 255);
    r.settings.setColor("LeftClusterTextColor", digits);
    r.settings.setColor("RightClusterTextColor", digits);
    r.settings.setColor("MaxVolumeTextColor", digits);
    // Large enough for fully inked strokes.
    r.settings.setInt("ValueFontSize", 16);
    const double price = 100 + row * kT;
    // Open and close are the same price in each bar, so the average of the closes is that price
    // too and its line runs level through the middle of the chosen row's numbers.
    for (int i = 0; i < 40; ++i)
        r.addBar(cellsFrom(100, {1234, 4321, 5678}, {-321, 432, 567}), price, price);
    setPitch(r, 150, 28, 99);
    // Taken before the average is switched on, this image is the reference for which pixels the
    // digits ink fully.
    const QImage plain = r.render();
    const QColor line(0x20, 0xd0, 0x20);
    TnBaseProp &s = r.doc.stMovingAverage;
    s.setInt("Period1", 2);
    s.setString("Type1", "S");
    s.setColor("Color1", line);
    s.setInt("LineWidth1", width);
    // The painter goes by movingAverageOn, which is worked out from the settings here. Changing
    // the settings without this call would leave the line undrawn.
    r.doc.updateMovingAverageFlag();
    QVERIFY(r.doc.movingAverageOn);
    const QImage crossed = r.render();
    const int y = r.yOf(price);
    const QRect plot = r.plotRect();
    int inked = 0;
    int lineSeen = 0;
    // The first bar is skipped because an average over two bars needs a bar before it. The ten
    // bars after it are scanned over 17 pixel rows around the price, well inside a row of 28
    // pixels.
    for (int x = plot.left() + 150; x < plot.left() + 150 * 11; ++x) {
        for (int dy = -8; dy <= 8; ++dy) {
            const QColor was = plain.pixelColor(x, y + dy);
            // Pixels at the edge of a stroke are blended with what lies beneath them and may
            // change with the line, so the comparison is limited to those in the pure digit
            // colour.
            if (was == digits) {
                ++inked;
                QVERIFY2(crossed.pixelColor(x, y + dy) == was,
                         qPrintable(QStringLiteral("line over a digit at %1,%2")
                                            .arg(x).arg(y + dy)));
            }
            lineSeen += crossed.pixelColor(x, y + dy) == line;
        }
    }
    // Guards against passing without evidence: if no pixel had the full digit colour, the loop
    // above would have compared nothing.
    QVERIFY(inked > 5);
    // The line is drawn, under the digits.
    QVERIFY(lineSeen > 0);
}

void TstChartPaintCluster::doubleFixture()
{
    PaintRig r(hub.get());
    setUpDouble(r);
    r.settings.setBool("ClusterFrame", true);
    r.doc.stTDSequential.setBool("Show", true);
    r.doc.stTDSequential.setInt("FontSize", 9);
    r.doc.stCot.setBool("Show", true);
    r.doc.stCot.setInt("FontSize", 9);
    r.generate(60, 24);
    // The price range is taken over the twelve bars that will be in view, so that all their cells
    // are drawn, with a few ticks of room below and above for the labels.
    double high = r.doc.bars.at(0).high;
    double low = r.doc.bars.at(0).low;
    for (int i = 0; i < 12; ++i) {
        high = qMax(high, r.doc.bars.at(i).high);
        low = qMin(low, r.doc.bars.at(i).low);
    }
    r.keyAxis->setRange(QCPRange(-0.2, 12));
    r.valueAxis->setRange(QCPRange(low - 4 * kT, high + 5 * kT));
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QStringList t = texts(dev);
    // Twelve bars of 24 rows with a number in both halves make 576 texts. The labels come on top,
    // hence the strict comparison.
    QVERIFY(t.size() > 12 * 24 * 2);
    QVERIFY(!fills(dev, kMaxVolume).isEmpty());
    QVERIFY(!fills(dev, kDeltaSell).isEmpty());
    QVERIFY(!outlines(dev, kFrame).isEmpty());
    // COT labels centred on the bar's centre column.
    const QString cot = hub->volumeToStr(r.doc.bars.at(3).deltaSinceHigh, &r.sym);
    bool centred = false;
    for (const Op &op : dev.texts())
        if (op.text == cot && qAbs(op.at.x() + QFontMetrics(r.plot->valueFont).horizontalAdvance(cot) / 2.0
                                   - centreOf(r, 3)) < 4)
            centred = true;
    QVERIFY(centred);

    // Pictures for looking at are written only when the variable names a directory; an ordinary
    // run saves nothing. The second one switches to sell | buy with leaders, and as the checks are
    // done by then the change affects nothing else.
    const QString dir = qEnvironmentVariable("TN_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        r.render().save(dir + "/chart_double_cluster_rig.png");
        r.doc.clusterType1 = 3;
        r.doc.clusterType2 = 4;
        r.settings.setBool("ClusterBuySellLeader", true);
        r.render().save(dir + "/chart_double_cluster_leader_rig.png");
    }
}

void TstChartPaintCluster::doubleZoomedOutSamePixels_data()
{
    // Bars per pixel, pixels per price row (0: every price of the bars in view), the
    // halves' types, the centre lines (0 side line, 1 side line and thin line, 2 neither,
    // 3 a side line 3 wide), the largest cells' marking, whether some bars hold limit keys,
    // hidden ticks or no prices, and whether the price axis is upside down.
    QTest::addColumn<double>("barsPerPx");
    QTest::addColumn<double>("rowPx");
    QTest::addColumn<int>("type1");
    QTest::addColumn<int>("type2");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("maxShow");
    QTest::addColumn<bool>("extra");
    QTest::addColumn<bool>("reversed");
    QTest::newRow("2.7 bars a pixel, all prices")
            << 2.7 << 0.0 << 0 << 1 << 0 << "1" << false << false;
    QTest::newRow("2.7 a pixel, thin lines, keys and hidden ticks")
            << 2.7 << 0.0 << 0 << 1 << 1 << "2" << true << false;
    QTest::newRow("2.7 a pixel, prices upside down")
            << 2.7 << 0.0 << 0 << 1 << 1 << "1" << true << true;
    QTest::newRow("1 a pixel, rows of 3 pixels")
            << 1.0 << 3.0 << 0 << 1 << 0 << "2" << true << false;
    QTest::newRow("0.4 a pixel, delta | volume, no lines")
            << 0.4 << 0.0 << 1 << 0 << 2 << "1" << false << false;
    QTest::newRow("sell | buy leaders, 1.5 a pixel")
            << 1.5 << 0.0 << 3 << 4 << 0 << "0" << true << false;
    QTest::newRow("8 pixels a bar, rows of 2 pixels")
            << 0.125 << 2.0 << 0 << 1 << 1 << "1" << true << false;
    QTest::newRow("12 pixels a bar, side line 3 wide")
            << 1.0 / 12 << 5.0 << 0 << 1 << 3 << "2" << false << false;
}

void TstChartPaintCluster::doubleZoomedOutSamePixels()
{
    // Zoomed out, the bars without marks set their bodies and centre lines as pixels: the
    // same image as their cells and lines drawn one by one.
    QFETCH(double, barsPerPx);
    QFETCH(double, rowPx);
    QFETCH(int, type1);
    QFETCH(int, type2);
    QFETCH(int, lines);
    QFETCH(QString, maxShow);
    QFETCH(bool, extra);
    QFETCH(bool, reversed);
    PaintRig r(hub.get());
    setUpDouble(r);
    r.valueAxis->setRangeReversed(reversed);
    r.doc.clusterType1 = type1;
    r.doc.clusterType2 = type2;
    r.settings.setBool("ClusterBuySellLeader", type1 == 3);
    r.settings.setBool("ClusterFrame", lines == 1);
    r.settings.setBool("ClusterSideLine", lines != 2);
    r.settings.setInt("ClusterSideWidth", lines == 3 ? 3 : 0);
    r.settings.setString("MaxValueShow", maxShow);
    r.settings.setString("MaxRightValueShow", maxShow);
    r.settings.setColor("BarSideDownColor", QColor(250, 0, 0));
    r.settings.setColor("BarSideFlatColor", QColor(200, 200, 200));
    // The pixel path under test takes bars without marks, so the settings that would add something
    // to the bars are turned off. The marks a case does want come in through extra.
    r.doc.stBarSize.setBool("Show", false);
    r.doc.stTDSequential.setBool("Show", false);
    // Generates what fills the width and 40 bars more: at 1.5 bars a pixel that is 2790 + 40 =
    // 2830. The view ends at the last bar, so from is about 40 and the chart also has bars left of
    // the view.
    r.generate(int(std::ceil(kPlotW * barsPerPx)) + 40, 30);
    const int n = int(r.doc.bars.size());
    if (extra) {
        r.doc.hiddenTicks = true;
        r.doc.limitHighlights.insert(3, highlightWith(0, 0, Qt::yellow, Qt::magenta));
        // Every seventh bar gets something special, in turns of three: bars 0, 21, 42 a highlight
        // key, bars 7, 28, 49 a hidden level, and bars 14, 35, 56 no prices. Among the keyed bars
        // the odd ones use the right half's key and the even ones the left half's. The bars
        // between stay plain, so both ways of drawing lie side by side.
        for (int i = 0; i < n; i += 7) {
            ClusterChartItem &bar = r.doc.bars[i];
            if (i % 21 == 0) {
                bar.cells[10].highlightKeys[i % 2 ? CellRightKey : CellLimitKey] = 3;
                // The keys are written straight into the cells, so what the bar holds about its
                // cells having keys is set back to unknown.
                bar.cellKeys = ChartDataItem::CellKeysUnknown;
            } else if (i % 21 == 7) {
                bar.hiddenLevels.append(HiddenLevel{bar.cells.at(4).price, 90, 1, 0});
                bar.maxHiddenVolume = 90;
            } else {
                bar.high = bar.low = NAN;
            }
        }
        // The maxima are built anew with the hidden volumes included. Bars without prices are left
        // out, as they are not to have a share in the scale.
        r.doc.clusterMax.clear();
        for (ClusterChartItem &bar : r.doc.bars)
            if (!std::isnan(bar.high))
                r.doc.accumulateClusterMax(bar, r.doc.clusterMax);
    }
    const double from = n - kPlotW * barsPerPx;
    // Starts from a close, because the high and low of a bar may have been set to NaN above while
    // its close was left alone. For the same reason the loop skips bars with a NaN high:
    // comparisons with NaN are false and would upset the range.
    double high = r.doc.bars.constLast().close;
    double low = high;
    for (int i = qMax(0, int(from)); i < n; ++i) {
        const ClusterChartItem &bar = r.doc.bars.at(i);
        if (!std::isnan(bar.high)) {
            high = qMax(high, bar.high);
            low = qMin(low, bar.low);
        }
    }
    r.keyAxis->setRange(QCPRange(from, n));
    if (rowPx == 0) {
        r.valueAxis->setRange(QCPRange(low - kT, high + kT));
    } else {
        // The middle is brought onto a tick and the view then shifted by a third of one, so the
        // rows do not sit symmetrically about the plot's centre: at 3 pixels a row the shift is 1
        // pixel, at 2 pixels a row about 0.67.
        const double mid = std::round((high + low) / 2 / kT) * kT;
        const double span = kPlotH / rowPx * kT;
        r.valueAxis->setRange(QCPRange(mid - span / 2 + kT / 3, mid + span / 2 + kT / 3));
    }
    // columnRuns() is a switch shared by the whole process. It is off for this one image, which is
    // drawn cell by cell as the reference, and on again before the second image and for the tests
    // that follow.
    const QImage plain = [&]() {
        ChartPaint::columnRuns() = false;
        const QImage img = r.render();
        ChartPaint::columnRuns() = true;
        return img;
    }();
    const QImage pixels = r.render();
    // Counts the differing pixels and notes the place of the first one, as a single wrong column
    // and a wrong scale need a different search.
    int differ = 0;
    QPoint at;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != pixels.pixel(x, y) && differ++ == 0)
                at = QPoint(x, y);
    QVERIFY2(differ == 0, qPrintable(QStringLiteral("%1 pixels differ, first at %2,%3")
                                             .arg(differ).arg(at.x()).arg(at.y())));
    // What the bodies and lines drew: the halves' colours, their maxima, the lines.
    QSet<QRgb> colours;
    for (int y = 0; y < plain.height(); y += 2)
        for (int x = 0; x < plain.width(); ++x)
            colours.insert(plain.pixel(x, y));
    QVERIFY2(colours.size() >= 5, qPrintable(QString::number(colours.size())));
}

// ---- Box chart ----

void TstChartPaintCluster::boxFrameTwoOptional()
{
    PaintRig r(hub.get());
    setUpBox(r);
    r.generate(16, 8);
    // Frame 1 is on and frame 2 off through its time frame of 0. Sixteen bars in boxes of four
    // give the four outlines expected below.
    r.doc.tfBox1 = 240;
    r.doc.tfBox2 = 0;
    r.doc.boxPeriods1 = boxesOf(r.doc, 4);
    setPitch(r, 40, 16, r.doc.chartLow - 2 * kT);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    QVERIFY(lines(dev, kBox2External).isEmpty());
    QVERIFY(outlines(dev, kBox2External).isEmpty());
    QCOMPARE(outlines(dev, kBox1External).size(), 4);
    QVERIFY(!lines(dev, kBoxGrid).isEmpty());
    // Interior lines only: none on a box's left edge.
    for (const QLineF &l : lines(dev, kBoxGrid))
        if (l.x1() == l.x2())
            QVERIFY(int(l.x1()) % (4 * 40) != 0);

    r.doc.tfBox2 = 120;
    r.doc.boxPeriods2 = boxesOf(r.doc, 2);
    RecordingDevice both(r.item.viewport().size());
    r.record(both);
    // Frame 2's grid has its outer edges: the left edge of every box of 2 bars.
    QList<int> edgesAt;
    for (const QLineF &l : lines(both, kBox2External))
        if (l.x1() == l.x2())
            edgesAt << int(l.x1());
    // Sixteen bars in boxes of two are eight boxes. At 40 pixels a bar their left edges lie 80
    // pixels apart.
    for (int b = 0; b < 8; ++b)
        QVERIFY2(edgesAt.contains(r.xOf(2 * b)), qPrintable(QString::number(b)));
}

void TstChartPaintCluster::boxOutlineNeedsSize_data()
{
    // Both sides of a box count. 9 x 9 is refused although neither side is very short, while 10 x
    // 5 is accepted, so the longer side decides too; for the shorter one 3 pixels are too few and
    // 5 are enough.
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("rowH");
    QTest::addColumn<bool>("outlined");
    // A box of one bar and one row: pitch + 1 wide, rowH + 1 high.
    QTest::newRow("9 x 9") << 8 << 8 << false;
    QTest::newRow("21 wide, 3 high") << 20 << 2 << false;
    QTest::newRow("3 wide, 21 high") << 2 << 20 << false;
    QTest::newRow("10 wide, 5 high") << 9 << 4 << true;
    QTest::newRow("5 wide, 11 high") << 4 << 10 << true;
}

void TstChartPaintCluster::boxOutlineNeedsSize()
{
    QFETCH(int, pitch);
    QFETCH(int, rowH);
    QFETCH(bool, outlined);
    PaintRig r(hub.get());
    setUpBox(r);
    r.addBar(cellsFrom(100, {10}));
    // One bar with one cell makes the smallest possible box, so the pitch and the row height alone
    // set its size.
    r.doc.boxPeriods1 = boxesOf(r.doc, 1);
    r.doc.tfBox1 = 60;
    setPitch(r, pitch, rowH, 99);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    QCOMPARE(outlines(dev, kBox1External).size(), outlined ? 1 : 0);
}

void TstChartPaintCluster::boxLastBoxFullWidth_data()
{
    // A frame of 3600 seconds holds four bars of 900, so the last box, which starts at bar 4, must
    // reach the left edge of bar 8 though its bars end at 7. With a time frame of 0 there is no
    // such length to work out and the box ends with its last bar. The price step must not
    // influence this.
    QTest::addColumn<int>("timeFrame");
    QTest::addColumn<double>("tick");
    QTest::addColumn<int>("lastRight");
    QTest::newRow("15-minute bars: four bars wide") << 900 << kT << 8;
    QTest::newRow("range bars: as built") << 0 << kT << 7;
    QTest::newRow("range bars without a tick") << 0 << 0.0 << 7;
    QTest::newRow("15-minute bars without a tick") << 900 << 0.0 << 8;
}

void TstChartPaintCluster::boxLastBoxFullWidth()
{
    QFETCH(int, timeFrame);
    QFETCH(double, tick);
    QFETCH(int, lastRight);
    PaintRig r(hub.get());
    setUpBox(r);
    r.doc.timeFrame = timeFrame;
    r.doc.tfBox1 = 3600;
    r.generate(7, 6);
    // An hour of four bars, then three bars of the hour still forming.
    r.doc.boxPeriods1 = boxesOf(r.doc, 4);
    QCOMPARE(r.doc.boxPeriods1.size(), 2);
    QCOMPARE(r.doc.boxPeriods1.last().lastBar, 6);
    setPitch(r, 40, 16, r.doc.chartLow - 2 * kT);
    // Changed only now, since generating the bars and setting the view go before it with the
    // normal tick; just the painter is to meet a step of 0.
    r.doc.priceStep = tick;
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QList<QRectF> boxes = outlines(dev, kBox1External);
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(int(boxes.at(0).left()), r.xOf(0));
    QCOMPARE(int(boxes.at(0).right()), r.xOf(4));
    QCOMPARE(int(boxes.at(1).left()), r.xOf(4));
    QCOMPARE(int(boxes.at(1).right()), r.xOf(lastRight));
    // The interior rows reach the widened edge too (a flat-capped line ends a pixel before).
    int right = 0;
    for (const QLineF &l : lines(dev, kBoxGrid))
        if (l.y1() == l.y2())
            right = qMax(right, int(qMax(l.x1(), l.x2())));
    // Without a price step there are no rows to divide the box into, so the grid's reach is
    // checked only where there is a tick.
    if (tick > 0)
        QCOMPARE(right, r.xOf(lastRight) - 1);
}

void TstChartPaintCluster::boxGridBoundedByView()
{
    // A box many thousand rows high, seen through a view of a few rows: the grid lines
    // drawn are those of the view, on the box's own rows.
    PaintRig r(hub.get());
    setUpBox(r);
    r.addBar(cellsFrom(100, {10}));
    // Two bars 20000 ticks apart in one box make it 20001 rows high, though only the two outer
    // rows hold cells. The view starts 5000 rows up and sees neither of them.
    r.addBar(cellsFrom(100 + 20000 * kT, {10}));
    r.doc.tfBox1 = 120;
    r.doc.tfBox2 = 120;
    r.doc.boxPeriods1 = boxesOf(r.doc, 2);
    r.doc.boxPeriods2 = r.doc.boxPeriods1;
    setPitch(r, 40, 16, 100 + 5000 * kT);
    const int bottom = r.yOf(100 + 5000 * kT);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    int rows = 0;
    for (const QLineF &l : lines(dev, kBoxGrid)) {
        if (l.y1() != l.y2())
            continue;
        ++rows;
        // On a row edge: half a row off a multiple of 16 pixels from the view's bottom.
        QCOMPARE((bottom - int(l.y1())) % 16, 8);
    }
    // 1050 / 16 is 65 in whole numbers, so between 64 and 67 rows may be drawn, and frame 2 at
    // most 68 with its outer edges. Lines for the whole box would be about 20000.
    QVERIFY(rows >= kPlotH / 16 - 1);
    QVERIFY(rows <= kPlotH / 16 + 2);
    int fine = 0;
    for (const QLineF &l : lines(dev, kBox2External))
        if (l.y1() == l.y2())
            ++fine;
    QVERIFY(fine <= kPlotH / 16 + 3);
}

void TstChartPaintCluster::boxCellFills_data()
{
    // The counts are for three cells. A body is filled when "BoxFillBody" is on or when the
    // numbers do not fit, since an unfilled cell without a number would not show. A zone takes its
    // cell's body: two bodies remain, and the zone's colour appears twice, as its own rectangle
    // and as the cell's fill.
    QTest::addColumn<bool>("fillBody");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("zone");
    QTest::addColumn<int>("bodies");
    QTest::addColumn<int>("zoneFills");
    QTest::addColumn<int>("deltaFills");
    QTest::addColumn<int>("textCount");
    // The box text where it stands out from what the "25" cell lies on, else the maximum's
    // text colour.
    QTest::addColumn<bool>("boxText");
    QTest::newRow("fill off, texts fit: texts only")
            << false << 60 << 0 << false << 0 << 0 << 0 << 3 << false;
    QTest::newRow("fill off, delta still fills")
            << false << 60 << 1 << false << 0 << 0 << 3 << 3 << false;
    QTest::newRow("fill off, texts too wide: filled")
            << false << 8 << 0 << false << 3 << 0 << 0 << 0 << false;
    QTest::newRow("fill on") << true << 60 << 0 << false << 3 << 0 << 0 << 3 << false;
    // zoneFills counts the zone's own rectangle too, which the pass draws under every chart kind.
    QTest::newRow("fill on, a zone over one cell")
            << true << 60 << 0 << true << 2 << 2 << 0 << 3 << true;
    QTest::newRow("fill off, a zone under texts")
            << false << 60 << 0 << true << 0 << 1 << 0 << 3 << true;
}

void TstChartPaintCluster::boxCellFills()
{
    QFETCH(bool, fillBody);
    QFETCH(int, pitch);
    QFETCH(int, type);
    QFETCH(bool, zone);
    QFETCH(int, bodies);
    QFETCH(int, zoneFills);
    QFETCH(int, deltaFills);
    QFETCH(int, textCount);
    QFETCH(bool, boxText);
    PaintRig r(hub.get());
    setUpBox(r);
    r.settings.setBool("BoxFillBody", fillBody);
    // With the marking of the maximum on, the "25" cell would have its own colour and drop out of
    // the body count.
    r.settings.setString("MaxValueShow", "0");
    r.doc.clusterType1 = type;
    r.addBar(cellsFrom(100, {10, 25, 12}, {-3, 5, 2}));
    const QColor zoneBack(10, 200, 200);
    // The zone reaches from half a tick to one and a half ticks above 100 on bar 0, which is
    // exactly the row of the "25" cell. The other two cells stay outside it.
    if (zone) {
        TarnexItem row;
        row.back = zoneBack;
        r.doc.tarnex.rows.append(row);
        r.doc.tarnexMarks.append(TarnexMark{100 + 1.5 * kT, 100 + 0.5 * kT, 0, 0, 0});
    }
    setPitch(r, pitch, 16, 99);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    QCOMPARE(fills(dev, kBoxBody).size(), bodies);
    QCOMPARE(fills(dev, zoneBack).size(), zoneFills);
    QCOMPARE(fills(dev, kDeltaBuy).size() + fills(dev, kDeltaSell).size(), deltaFills);
    QCOMPARE(texts(dev).size(), textCount);
    // On the dark delta fill, the grey body and the dark background the box text would not
    // stand out: the maximum's text colour.
    if (textCount)
        QCOMPARE(textOp(dev, type == 1 ? "5" : "25")->pen,
                 boxText ? kBoxText : r.settings.getColor("MaxVolumeTextColor"));
    // Fills keep one pixel of the grid around them.
    for (const QRectF &f : fills(dev, kBoxBody)) {
        QCOMPARE(int(f.left()), r.xOf(0) + 1);
        // Inclusive right edge xr - 1.
        QCOMPARE(int(f.right()) - 1, r.xOf(1) - 1);
    }
}

void TstChartPaintCluster::boxMaxCellText()
{
    PaintRig r(hub.get());
    setUpBox(r);
    r.settings.setBool("BoxFillBody", false);
    r.settings.setString("MaxValueShow", "1");
    r.addBar(cellsFrom(100, {10, 25, 12}));
    setPitch(r, 60, 16, 99);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    // In an unfilled cell the maximum is shown by the colour of its number, with no fill behind
    // it.
    QCOMPARE(textOp(dev, "25")->pen, kMaxVolume);
    // The box text would not stand out from the dark background.
    QCOMPARE(textOp(dev, "10")->pen, r.settings.getColor("MaxVolumeTextColor"));
    QVERIFY(fills(dev, kMaxVolume).isEmpty());
    QVERIFY(fills(dev, kBoxBody).isEmpty());

    // Too narrow for texts: the maximum is filled.
    setPitch(r, 8, 16, 99);
    RecordingDevice narrow(r.item.viewport().size());
    r.record(narrow);
    // Without numbers the cells are filled even though "BoxFillBody" is off, the largest in its
    // own colour and the other two as bodies.
    QCOMPARE(fills(narrow, kMaxVolume).size(), 1);
    QCOMPARE(fills(narrow, kBoxBody).size(), 2);
}

void TstChartPaintCluster::boxNumbersOverStudyLines_data()
{
    // A moving average on the bars' close, a row of cell numbers on its line.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("width");
    QTest::newRow("middle row, thick line") << 1 << 3;
    QTest::newRow("middle row, thin line") << 1 << 1;
    QTest::newRow("bottom row, thick line") << 0 << 3;
}

// The study lines pass under the box chart's numbers: every fully inked pixel of a number
// without the line is the same with it.
void TstChartPaintCluster::boxNumbersOverStudyLines()
{
    QFETCH(int, row);
    QFETCH(int, width);
    PaintRig r(hub.get());
    setUpBox(r);
    r.settings.setBool("BoxFillBody", false);
    const QColor digits(255, 255, 255);
    r.settings.setColor("BoxText", digits);
    // Large enough for fully inked strokes.
    r.settings.setInt("ValueFontSize", 16);
    const double price = 100 + row * kT;
    for (int i = 0; i < 40; ++i)
        r.addBar(cellsFrom(100, {1234, 4321, 5678}), price, price);
    setPitch(r, 90, 28, 99);
    const QColor line(0x20, 0xd0, 0x20);
    TnBaseProp &s = r.doc.stMovingAverage;
    s.setInt("Period1", 2);
    s.setString("Type1", "S");
    s.setColor("Color1", line);
    s.setInt("LineWidth1", width);
    // The average is already configured here, but movingAverageOn has not been worked out from it
    // yet, so this image is still without the line. Moving the flag's update above this line would
    // put the line into both images and leave nothing to compare.
    const QImage plain = r.render();
    r.doc.updateMovingAverageFlag();
    QVERIFY(r.doc.movingAverageOn);
    const QImage crossed = r.render();
    const int y = r.yOf(price);
    const QRect plot = r.plotRect();
    int inked = 0;
    int lineSeen = 0;
    // Starts at the second bar, the first one with an average over two bars, and covers 19 bars of
    // 90 pixels. The plot has room for 20 whole ones.
    for (int x = plot.left() + 90; x < plot.left() + 90 * 20; ++x) {
        for (int dy = -8; dy <= 8; ++dy) {
            const QColor was = plain.pixelColor(x, y + dy);
            // Only pixels in the pure digit colour are compared, since blended stroke edges take
            // on some of what is beneath them.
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

void TstChartPaintCluster::boxHiddenJoinsCellText()
{
    PaintRig r(hub.get());
    setUpBox(r);
    r.doc.hiddenTicks = true;
    r.settings.setColor("HiddenTickColor", QColor(128, 0, 255));
    ClusterChartItem &bar = r.addBar(cellsFrom(100, {40, 120}));
    bar.hiddenLevels.append(HiddenLevel{100 + kT, 35, 1, 0});
    bar.hiddenLevels.append(HiddenLevel{100 + 3 * kT, 8, 1, 0});
    // Set by hand together with the accumulation below, because the levels were added after addBar
    // had already processed the bar.
    bar.maxHiddenVolume = 35;
    r.doc.accumulateClusterMax(bar, r.doc.clusterMax);
    setPitch(r, 80, 16, 99);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QStringList t = texts(dev);
    QVERIFY2(t.contains("120/35"), qPrintable(t.join(' ')));
    QVERIFY(t.contains("40"));
    QVERIFY(t.contains("8"));
    // The volume on a cell's own price is written once, as part of "120/35", and must not appear
    // again beside it.
    QVERIFY(!t.contains("35"));
    QCOMPARE(textOp(dev, "8")->pen, r.settings.getColor("HiddenTickTextColor"));
    // The level of its own is outlined in the hidden colour, unfilled with "BoxFillBody" off.
    const QList<QRectF> own = outlines(dev, QColor(128, 0, 255));
    // Two levels, two outlines: one on the cell whose number was joined and one on the level
    // standing alone.
    QCOMPARE(own.size(), 2);
}

void TstChartPaintCluster::boxNumbersOverHistogram_data()
{
    QTest::addColumn<bool>("fillBody");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("cells unfilled") << false << 0 << false;
    QTest::newRow("cells unfilled, a hidden level of its own") << false << 0 << true;
    QTest::newRow("cells filled") << true << 0 << false;
    QTest::newRow("delta cells") << false << 1 << false;
}

// The volume histogram along the bottom lies under the box chart's lower cells: no pixel of
// its columns shows in the boxes of the numbers over it, the grid between the cells stays,
// and the columns are still drawn beside the cells.
void TstChartPaintCluster::boxNumbersOverHistogram()
{
    QFETCH(bool, fillBody);
    QFETCH(int, type);
    QFETCH(bool, hidden);
    // A small plot keeps the pixel loops short. The sizes at the top of the file do not apply to
    // it, so setPitch cannot be used and the ranges below come from plotRect().
    PaintRig r(hub.get(), QSize(860, 430));
    setUpBox(r);
    r.settings.setBool("BoxFillBody", fillBody);
    r.settings.setString("MaxValueShow", "1");
    r.doc.clusterType1 = type;
    r.doc.hiddenTicks = hidden;
    for (int i = 0; i < 12; ++i) {
        ClusterChartItem &b = r.addBar(cellsFrom(100, {120, 340, 560, 999}, {-99, 99, -9, 9}));
        if (hidden) {
            b.hiddenLevels.append(HiddenLevel{100 + 5 * kT, 35, 1, 0});
            b.maxHiddenVolume = 35;
            r.doc.accumulateClusterMax(b, r.doc.clusterMax);
        }
        // The histogram scales its columns by maxima of its own, which have to be fed bar by bar
        // like the cluster maxima.
        r.doc.accumulateVertHistMax(b, r.doc.vertHistMax);
    }
    r.doc.boxPeriods1 = boxesOf(r.doc, 3);
    // Turns off whatever rows the histogram comes with, so that the one configured below is the
    // only source of the column colour.
    for (VertHistItem &v : r.doc.vhist2.rows)
        v.state = v.active = false;
    const QColor column(0x80, 0x10, 0x10);
    VertHistItem &v = r.doc.vhist2.rows[0];
    v.state = v.active = true;
    v.isLine = false;
    v.hType = VertHistTypes::VtVol;
    v.color = column;
    v.twoColour = false;
    // No numbers of its own: the columns alone, 60 % of the plot high.
    v.colorText = Qt::transparent;
    v.sizeType = VertHistTypes::StPers;
    v.hSize = 60;
    // Bars of 60 pixels, rows of 16 from 99.75 up: the cells lie in the columns' band.
    r.keyAxis->setRange(QCPRange(0, r.plotRect().width() / 60.0));
    r.valueAxis->setRange(QCPRange(99.75, 99.75 + r.plotRect().height() / 16.0 * kT));

    // The same state is painted twice: the image shows which colours ended up on top, and the
    // recording tells where the numbers are.
    const QImage image = r.render();
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    int numbers = 0;
    for (const Op &op : dev.texts()) {
        // Cut to the plot, so that a number reaching over its edge does not lead to pixels outside
        // it.
        const QRect box = textBox(op) & r.plotRect();
        ++numbers;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                QVERIFY2(image.pixelColor(x, y) != column,
                         qPrintable(QStringLiteral("column under \"%1\" at %2,%3")
                                            .arg(op.text).arg(x).arg(y)));
    }
    // Twelve bars with four cells give at least 48 numbers, or 60 when each bar has a hidden level
    // of its own. Fewer would mean that the loop had checked too little.
    QVERIFY(numbers >= 12 * (hidden ? 5 : 4));
    // The grid line between the second and third rows of the first box runs through.
    const int gridY = r.yOf(100 + 1.5 * kT);
    for (int x = r.xOf(0) + 1; x < r.xOf(3); ++x)
        QVERIFY2(image.pixelColor(x, gridY) == kBoxGrid,
                 qPrintable(QStringLiteral("no grid at %1,%2").arg(x).arg(gridY)));
    // The columns beside the cells.
    int columnPixels = 0;
    // One pixel row close to the plot's lower edge is enough, as the columns stand on that edge.
    for (int x = r.plotRect().left(); x < r.plotRect().right(); ++x)
        columnPixels += image.pixelColor(x, r.plotRect().bottom() - 2) == column;
    QVERIFY(columnPixels > 0);
}

void TstChartPaintCluster::boxNumbersReadableOnFill_data()
{
    // Cells 10, 25 and 12 (deltas -3, 5, 2) in the box text (82, 82, 82), the maximum's text
    // colour white.
    QTest::addColumn<bool>("fillBody");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("maxShow");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("white");
    QTest::newRow("red maximum") << true << 0 << "1" << QColor(255, 0, 0) << 1 << true;
    QTest::newRow("dark maximum") << true << 0 << "1" << QColor(0, 0, 160) << 1 << true;
    QTest::newRow("bright maximum keeps the box text")
            << true << 0 << "1" << QColor(0, 255, 0) << 1 << false;
    // The grey body (128, 128, 128) does not let the box text stand out either.
    QTest::newRow("grey body cell")
            << true << 0 << "1" << QColor(255, 0, 0) << 0 << true;
    QTest::newRow("dark delta fill") << false << 1 << "0" << QColor(120, 40, 40) << 0 << true;
    QTest::newRow("light delta fill keeps the box text")
            << false << 1 << "0" << QColor(150, 230, 150) << 1 << false;
}

// A cell's number stands out from its own fill: on a fill the box text does not contrast
// with, the digits are written in the maximum's text colour; elsewhere in the box text.
void TstChartPaintCluster::boxNumbersReadableOnFill()
{
    QFETCH(bool, fillBody);
    QFETCH(int, type);
    QFETCH(QString, maxShow);
    QFETCH(QColor, fill);
    QFETCH(int, row);
    QFETCH(bool, white);
    PaintRig r(hub.get());
    setUpBox(r);
    r.settings.setBool("BoxFillBody", fillBody);
    r.settings.setString("MaxValueShow", maxShow);
    const QColor maxText(255, 255, 255);
    r.settings.setColor("MaxVolumeTextColor", maxText);
    // The one colour goes into all three settings, so a case gets it whether its cell is filled as
    // the maximum, as a buy or as a sell.
    r.settings.setColor("MaxVolumeColor", fill);
    r.settings.setColor("DeltaBuyColor", fill);
    r.settings.setColor("DeltaSellColor", fill);
    // Large enough for fully inked strokes.
    r.settings.setInt("ValueFontSize", 16);
    r.doc.clusterType1 = type;
    r.addBar(cellsFrom(100, {10, 25, 12}, {-3, 5, 2}));
    setPitch(r, 90, 28, 99);
    const QImage image = r.render();
    const double price = 100 + row * kT;
    const QRect cell(QPoint(r.xOf(0) + 1, r.yOf(price + kT / 2) + 1),
                     QPoint(r.xOf(1) - 1, r.yOf(price - kT / 2) - 1));
    int inWhite = 0;
    int inBoxText = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            inWhite += image.pixelColor(x, y) == maxText;
            inBoxText += image.pixelColor(x, y) == kBoxText;
        }
    }
    // Exactly one of the two text colours may ink the cell. More than five pixels are asked for so
    // that a chance match on a blended edge does not count as a number.
    QCOMPARE(inWhite > 5, white);
    QCOMPARE(inBoxText > 5, !white);
}

void TstChartPaintCluster::boxNumbersReadableOnBody_data()
{
    // The body cells' numbers on the body with "BoxFillBody" on, on the plot's background
    // (a gradient from back1 to back2) with it off.
    QTest::addColumn<bool>("fillBody");
    QTest::addColumn<QColor>("body");
    QTest::addColumn<QColor>("back1");
    QTest::addColumn<QColor>("back2");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("maxText");
    QTest::addColumn<QColor>("seen");
    const QColor grey(82, 82, 82);
    const QColor white(255, 255, 255);
    const QColor nearBlack(16, 16, 24);
    const QColor navy(0, 0, 90);
    QTest::newRow("grey on a blue body: the maximum's text colour")
            << true << QColor(0, 0, 170) << nearBlack << nearBlack << grey << white << white;
    QTest::newRow("grey on a light body stays")
            << true << QColor(200, 200, 200) << nearBlack << nearBlack << grey << white << grey;
    QTest::newRow("a dark maximum text colour gives way to white")
            << true << QColor(0, 0, 170) << nearBlack << nearBlack << grey << QColor(40, 40, 40)
            << white;
    QTest::newRow("on a light body where white does not read: black")
            << true << QColor(230, 230, 120) << nearBlack << nearBlack << QColor(150, 150, 150)
            << white << QColor(0, 0, 0);
    QTest::newRow("unfilled, grey on the near-black background")
            << false << QColor(0, 0, 170) << nearBlack << nearBlack << grey << white << white;
    QTest::newRow("unfilled, grey on a navy to black gradient")
            << false << QColor(0, 0, 170) << navy << QColor(0, 0, 0) << grey << white << white;
    QTest::newRow("unfilled, a light text stays")
            << false << QColor(0, 0, 170) << navy << nearBlack << QColor(220, 220, 220) << white
            << QColor(220, 220, 220);
}

// A plain cell's number stands out from the body it is written on, or with "BoxFillBody"
// off from the plot's background: a box text that does not is written in the maximum's text
// colour, or in black or white where that does not stand out either.
void TstChartPaintCluster::boxNumbersReadableOnBody()
{
    QFETCH(bool, fillBody);
    QFETCH(QColor, body);
    QFETCH(QColor, back1);
    QFETCH(QColor, back2);
    QFETCH(QColor, text);
    QFETCH(QColor, maxText);
    QFETCH(QColor, seen);
    PaintRig r(hub.get());
    setUpBox(r);
    // The background matters when the bodies are unfilled, as the numbers then lie directly on it.
    r.plot->setBackgroundColors(back1, back2, QColor(0x20, 0x20, 0x28));
    r.settings.setBool("BoxFillBody", fillBody);
    // With the marking off, the 25 is a plain cell like the others and the same colour is expected
    // in all three rows.
    r.settings.setString("MaxValueShow", "0");
    r.settings.setColor("BoxBody", body);
    r.settings.setColor("BoxText", text);
    r.settings.setColor("MaxVolumeTextColor", maxText);
    r.settings.setInt("ValueFontSize", 16);
    r.addBar(cellsFrom(100, {10, 25, 12}));
    setPitch(r, 90, 28, 99);
    const QImage image = r.render();
    for (int row = 0; row < 3; ++row) {
        const double price = 100 + row * kT;
        const QRect cell(QPoint(r.xOf(0) + 1, r.yOf(price + kT / 2) + 1),
                         QPoint(r.xOf(1) - 1, r.yOf(price - kT / 2) - 1));
        int inked = 0;
        int other = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                inked += c == seen;
                // Collects the colours a number could wrongly have been written in: the configured
                // ones, white and black, apart from the one expected.
                other += c != seen && (c == text || c == maxText || c == QColor(Qt::white)
                                       || c == QColor(Qt::black));
            }
        }
        QVERIFY2(inked > 5, qPrintable(QStringLiteral("row %1: %2 pixels").arg(row).arg(inked)));
        if (!fillBody || seen != QColor(0, 0, 0))
            QVERIFY2(other == 0, qPrintable(QStringLiteral("row %1: %2 pixels of another text")
                                                    .arg(row).arg(other)));
    }
}

void TstChartPaintCluster::boxOverPeriodProfiles_data()
{
    // The room is counted in rows of 16 pixels between the lowest cells and the plot's edge.
    // Summaries can use it when it is empty; columns of 60 percent of the plot's height fill it
    // and reach up behind the cells, so there is no place left for them.
    QTest::addColumn<bool>("fillBody");
    // Rows of room under the cells' lowest level.
    QTest::addColumn<int>("roomRows");
    // The tallest column's height in percent of the plot's.
    QTest::addColumn<int>("columnHeight");
    QTest::addColumn<bool>("summaries");
    QTest::newRow("cells filled, at the bottom: the summaries over the periods")
            << true << 0 << 10 << true;
    QTest::newRow("cells unfilled, at the bottom") << false << 0 << 10 << true;
    QTest::newRow("room under the cells: the summaries there") << true << 6 << 10 << true;
    QTest::newRow("room under the cells taken by the columns: no summaries")
            << true << 3 << 60 << false;
    QTest::newRow("unfilled, room taken by the columns") << false << 3 << 60 << false;
}

// The second time frame's profiles and their summaries lie under a box chart's cells and
// the volume histogram: none of their pixels shows in a cell or over a column, the
// profiles still show in the boxes' empty rows, and a summary that would cover a cell or a
// column goes over its period or is not written.
void TstChartPaintCluster::boxOverPeriodProfiles()
{
    QFETCH(bool, fillBody);
    QFETCH(int, roomRows);
    QFETCH(int, columnHeight);
    QFETCH(bool, summaries);
    PaintRig r(hub.get(), QSize(860, 430));
    setUpBox(r);
    r.settings.setBool("BoxFillBody", fillBody);
    r.settings.setString("MaxValueShow", "0");
    // Bars of four levels from 100 up and of two from 100 + 2 ticks: the boxes keep empty
    // rows for the profiles.
    for (int i = 0; i < 12; ++i) {
        ClusterChartItem &b = i % 2 == 0 ? r.addBar(cellsFrom(100, {120, 340, 560, 999}))
                                         : r.addBar(cellsFrom(100 + 2 * kT, {70, 80}));
        r.doc.accumulateVertHistMax(b, r.doc.vertHistMax);
    }
    // Twelve bars in boxes of six: the boxes match the two periods built further down, so each
    // profile lies within one box.
    r.doc.boxPeriods1 = boxesOf(r.doc, 6);
    for (VertHistItem &v : r.doc.vhist2.rows)
        v.state = v.active = false;
    const QColor column(0x80, 0x10, 0x10);
    VertHistItem &v = r.doc.vhist2.rows[0];
    v.state = v.active = true;
    v.isLine = false;
    v.hType = VertHistTypes::VtVol;
    v.color = column;
    v.twoColour = false;
    v.colorText = Qt::transparent;
    v.sizeType = VertHistTypes::StPers;
    v.hSize = columnHeight;
    r.keyAxis->setRange(QCPRange(0, r.plotRect().width() / 60.0));
    // The view starts at 99.75 when no room is asked for, and one tick lower for each row of room.
    const double bottom = 99.75 - roomRows * kT;
    r.valueAxis->setRange(QCPRange(bottom, bottom + r.plotRect().height() / 16.0 * kT));
    // Painted before the periods exist, this image shows where the histogram's columns are
    // visible. The comparison at the end requires the same pixels to stay columns.
    const QImage plain = r.render();

    // Periods of six bars, their levels summed from the cells.
    TnBaseProp &tf2 = r.doc.tf2Settings;
    const QColor volume(0x20, 0xa0, 0xa0);
    const QColor summary(250, 250, 0);
    tf2.setColor("VolumeColor", volume);
    tf2.setColor("SummaryColor", summary);
    // Profiles and summaries are searched for by exact colour, so they must be painted without any
    // blending.
    tf2.setInt("Transparency", 0);
    tf2.setInt("SummaryFontSize", 14);
    tf2.setBool("ShowMaxVolume", false);
    tf2.setBool("ShowTPO", false);
    tf2.setBool("ShowTPO2", false);
    tf2.setBool("ShowHighLow", false);
    tf2.setString("DataType", "V");
    r.doc.tf2 = 360;
    r.doc.periodProfileStep = kT;
    r.doc.profileMax[0] = 0;
    for (int k = 0; k < 2; ++k) {
        PeriodProfile p;
        p.firstBar = 6 * k;
        p.lastBar = 6 * k + 5;
        p.start = r.doc.bars.at(6 * k).time;
        // Keyed by the price in whole ticks, so that the same level of different bars meets in one
        // entry despite rounding in the prices. QMap also keeps the keys ascending, which makes
        // the first value the period's low and the last one its high.
        QMap<qint64, ProfileLevel> levels;
        for (int i = 6 * k; i <= 6 * k + 5; ++i) {
            for (const ClusterCell &cell : r.doc.bars.at(i).cells) {
                ProfileLevel &l = levels[std::llround(cell.price / kT)];
                l.price = cell.price;
                l.volume += cell.volume;
                p.volume += cell.volume;
            }
        }
        // Each period has three bars of both kinds, so its levels come to 3 x 120 = 360, 3 x 340 =
        // 1020, 3 x (560 + 70) = 1890 and 3 x (999 + 80) = 3237. The total is 6507 and the largest
        // level 3237, which is also the chart's profile maximum.
        p.levels = levels.values();
        p.low = p.levels.constFirst().price;
        p.high = p.levels.constLast().price;
        for (const ProfileLevel &l : std::as_const(p.levels))
            p.maxLevelVolume = qMax(p.maxLevelVolume, l.volume);
        r.doc.profileMax[0] = qMax(r.doc.profileMax[0], p.maxLevelVolume);
        r.doc.periodProfiles.append(p);
    }
    const QImage image = r.render();

    // The cells' insides.
    QList<QRect> cells;
    // The rectangles leave out the grid pixels around the cells, on which a profile is not tested.
    for (int i = 0; i < 12; ++i)
        for (const ClusterCell &cell : r.doc.bars.at(i).cells)
            cells << QRect(QPoint(r.xOf(i) + 1, r.yOf(cell.price + kT / 2) + 1),
                           QPoint(r.xOf(i + 1) - 1, r.yOf(cell.price - kT / 2) - 1));
    for (const QRect &cell : std::as_const(cells))
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                QVERIFY2(c != volume && c != summary,
                         qPrintable(QStringLiteral("profile in a cell at %1,%2").arg(x).arg(y)));
            }
    int columnPixels = 0;
    int profilePixels = 0;
    int summaryPixels = 0;
    const QRect plot = r.plotRect();
    for (int y = plot.top(); y <= plot.bottom(); ++y) {
        for (int x = plot.left(); x <= plot.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            profilePixels += c == volume;
            summaryPixels += c == summary;
            // Every pixel that was a column without the profiles must still be one; the others may
            // have changed to a profile, a summary or stay as they were.
            if (plain.pixelColor(x, y) != column)
                continue;
            ++columnPixels;
            QVERIFY2(c == column, qPrintable(QStringLiteral("column covered at %1,%2 by %3")
                                                     .arg(x).arg(y).arg(c.name())));
        }
    }
    // Columns and profiles must both be visible somewhere, or the checks that one does not cover
    // the other would hold for an empty picture too.
    QVERIFY(columnPixels > 100);
    QVERIFY(profilePixels > 50);
    QCOMPARE(summaryPixels > 5, summaries);
}

void TstChartPaintCluster::boxFixture()
{
    PaintRig r(hub.get());
    setUpBox(r);
    r.settings.setBool("BoxFillBody", true);
    r.settings.setBool("ClusterSideLine", true);
    // Lighter text on a darker body than setUpBox has, chosen apart from the colours counted
    // below, which are those of the two outer grids.
    r.settings.setColor("BoxBody", QColor(60, 60, 66));
    r.settings.setColor("BoxText", QColor(220, 220, 220));
    r.settings.setColor("BoxGrid", QColor(90, 90, 96));
    r.doc.stTDSequential.setBool("Show", true);
    r.doc.stTDSequential.setInt("FontSize", 9);
    r.generate(60, 12);
    // The time frames and the grouping go together: boxes of 15 and of 5 one-minute bars last 900
    // and 300 seconds.
    r.doc.tfBox1 = 900;
    r.doc.tfBox2 = 300;
    r.doc.boxPeriods1 = boxesOf(r.doc, 15);
    r.doc.boxPeriods2 = boxesOf(r.doc, 5);
    double high = r.doc.bars.at(0).high;
    double low = r.doc.bars.at(0).low;
    for (int i = 0; i < 30; ++i) {
        high = qMax(high, r.doc.bars.at(i).high);
        low = qMin(low, r.doc.bars.at(i).low);
    }
    // The view ends exactly where bar 30 begins, so the left edge of the third box is still in it;
    // this is the third outline counted below.
    r.keyAxis->setRange(QCPRange(-0.2, 30));
    r.valueAxis->setRange(QCPRange(low - 3 * kT, high + 3 * kT));
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    QVERIFY(texts(dev).size() > 30 * 12);
    // Two boxes of 15 bars, and the edge of the next one.
    QCOMPARE(outlines(dev, kBox1External).size(), 3);
    QVERIFY(!lines(dev, kBox2External).isEmpty());
    const QString dir = qEnvironmentVariable("TN_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        r.render().save(dir + "/chart_box_rig.png");
}

void TstChartPaintCluster::boxZoomedOutSamePixels_data()
{
    // A barPx below 10 counts as zoomed out in the test: no numbers are expected and the boxes
    // hold 60 bars. The case at 40 pixels checks that the switch changes nothing where numbers are
    // drawn.
    QTest::addColumn<double>("barPx");
    QTest::addColumn<double>("rowPx");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("maxShow");
    QTest::addColumn<bool>("fillBody");
    QTest::addColumn<bool>("sideLine");
    // 1 a zone, 2 limit keys on some cells, 4 positions held, 8 hidden levels, 16 a
    // reverse chart, 32 the price axis reversed.
    QTest::addColumn<int>("extras");
    // Whether cell fills show: a cell too small, or upside down on a reversed price axis,
    // leaves no pixel inside its grid.
    QTest::addColumn<bool>("filled");
    QTest::newRow("0.37 px a bar, 2.1 px a row, as benchmarked")
            << 0.37 << 2.1 << 0 << "2" << false << true << 0 << true;
    QTest::newRow("0.4 px a bar, 0.4 px a row") << 0.4 << 0.4 << 0 << "1" << true << true << 0
                                                << false;
    QTest::newRow("1 px a bar, 3 px a row, delta") << 1.0 << 3.0 << 1 << "1" << true << false
                                                   << 0 << true;
    QTest::newRow("1.5 px a bar, 1.7 px a row, delta largest bordered")
            << 1.5 << 1.7 << 1 << "2" << false << true << 0 << true;
    QTest::newRow("2 px a bar, 0.6 px a row") << 2.0 << 0.6 << 0 << "0" << true << true << 0
                                              << true;
    QTest::newRow("3 px a bar, 5 px a row, buy") << 3.0 << 5.0 << 4 << "1" << true << true << 0
                                                 << true;
    QTest::newRow("0.8 px a bar, 2.5 px a row, a zone") << 0.8 << 2.5 << 0 << "1" << true
                                                        << true << 1 << true;
    QTest::newRow("0.6 px a bar, 2 px a row, keyed cells") << 0.6 << 2.0 << 1 << "2" << true
                                                           << true << 2 << true;
    QTest::newRow("0.9 px a bar, 2.2 px a row, positions") << 0.9 << 2.2 << 0 << "1" << true
                                                           << true << 4 << true;
    QTest::newRow("1.2 px a bar, 2.4 px a row, hidden levels") << 1.2 << 2.4 << 0 << "1" << true
                                                               << true << 8 << true;
    QTest::newRow("0.7 px a bar, 2.3 px a row, reverse delta") << 0.7 << 2.3 << 1 << "1" << true
                                                               << true << 16 << true;
    QTest::newRow("0.45 px a bar, 2.1 px a row, price axis reversed")
            << 0.45 << 2.1 << 1 << "2" << false << true << 32 << false;
    QTest::newRow("0.5 px a bar, 2.6 px a row, everything") << 0.5 << 2.6 << 1 << "2" << false
                                                            << true << 15 << true;
    // Zoomed in, for contrast: texts in the cells.
    QTest::newRow("40 px a bar, 16 px a row, texts") << 40.0 << 16.0 << 0 << "1" << true << true
                                                     << 0 << true;
}

void TstChartPaintCluster::boxZoomedOutSamePixels()
{
    // Zoomed out, the cells of a box chart leave the same pixels as when drawn one by one,
    // onto the plot's image and through the plot item; so do its grid and side lines.
    QFETCH(double, barPx);
    QFETCH(double, rowPx);
    QFETCH(int, type);
    QFETCH(QString, maxShow);
    QFETCH(bool, fillBody);
    QFETCH(bool, sideLine);
    QFETCH(int, extras);
    QFETCH(bool, filled);
    PaintRig r(hub.get());
    setUpBox(r);
    r.doc.clusterType1 = type;
    r.settings.setString("MaxValueShow", maxShow);
    r.settings.setBool("BoxFillBody", fillBody);
    r.settings.setBool("ClusterSideLine", sideLine);
    r.settings.setColor("BarSideUpColor", QColor(0, 220, 0));
    r.settings.setColor("BarSideDownColor", QColor(220, 0, 0));
    r.settings.setColor("BarSideFlatColor", QColor(220, 220, 0));
    // Enough bars to fill the width: 3722 at 0.5 pixels a bar, 48 at 40 pixels. Each has 30
    // levels.
    r.generate(int(kPlotW / barPx) + 2, 30);
    // Flat bars among them: side lines of a row or none.
    for (qsizetype i = 0; i < r.doc.bars.size(); i += 11) {
        ClusterChartItem &bar = r.doc.bars[i];
        PaintRig::refresh(bar, bar.cells.at(15).price, bar.cells.at(15).price);
    }
    // Hours and quarters of one-minute bars; zoomed in, boxes of 8 and 2 bars, some of them
    // wholly in view.
    const int perBox = barPx < 10 ? 60 : 8;
    r.doc.tfBox1 = 60 * perBox;
    r.doc.tfBox2 = 15 * perBox;
    r.doc.boxPeriods1 = boxesOf(r.doc, perBox);
    r.doc.boxPeriods2 = boxesOf(r.doc, perBox / 4);
    const qsizetype n = r.doc.bars.size();
    const QColor zoneBack(10, 200, 200);
    // The zone covers 200 bars to either side of the middle and 20 ticks beyond the middle bar's
    // range, so its edges cross cells that lie partly inside and partly outside.
    if (extras & 1) {
        TarnexItem row;
        row.back = zoneBack;
        r.doc.tarnex.rows.append(row);
        const ClusterChartItem &at = r.doc.bars.at(n / 2);
        r.doc.tarnexMarks.append(TarnexMark{at.high + 20 * kT, at.low - 20 * kT, n / 2 - 200,
                                            n / 2 + 200, 0});
    }
    if (extras & 2) {
        r.doc.limitHighlights.insert(1, highlightWith(12, 1, Qt::yellow, Qt::red));
        // The row index moves up by one with each keyed bar: bar 0 has its key in row 0, bar 7 in
        // row 1, bar 203 in row 29 and bar 210 in row 0 again. The keys thus meet the cells at
        // many different pixel positions.
        for (qsizetype i = 0; i < n; i += 7)
            r.doc.bars[i].cells[(i / 7) % 30].highlightKeys[CellLimitKey] = 1;
    }
    // Declared outside the branch because the plot keeps a pointer to it through the paints below.
    // The pointer is taken back at the end of the test, before this object goes away.
    TnBaseProp trading;
    if (extras & 4) {
        trading.createChartTradingSettings();
        trading.setBool("PosSideChart", true);
        trading.setColor("PositionBuy", QColor(0xf0, 0xc0, 0x10));
        trading.setColor("PositionSell", QColor(0xc0, 0x10, 0xf0));
        r.plot->tradingSettings = &trading;
        r.doc.trading = 1;
        // Positions cover the bars from a third to half of the chart, in stretches of 40 on one
        // side and 10 on the other, so both colours occur with changes between them.
        for (qsizetype i = n / 3; i < n / 2; ++i)
            r.doc.bars[i].positionSide = i % 50 < 40 ? 1 : -1;
    }
    if (extras & 8) {
        r.doc.hiddenTicks = true;
        r.settings.setColor("HiddenTickColor", QColor(128, 0, 255));
        for (qsizetype i = 0; i < n; i += 5) {
            ClusterChartItem &bar = r.doc.bars[i];
            // One level lies inside the bar, three ticks above its low, to join a cell, and one
            // lies a tick above its high, to stand alone.
            bar.hiddenLevels.append(HiddenLevel{bar.low + 3 * kT, 35, 1, 0});
            bar.hiddenLevels.append(HiddenLevel{bar.high + kT, 8, 1, 0});
            bar.maxHiddenVolume = 35;
            r.doc.accumulateClusterMax(bar, r.doc.clusterMax);
        }
    }
    if (extras & 16) {
        r.doc.chartType = 8;
        for (qsizetype i = 0; i < n; ++i)
            r.doc.bars[i].reverseDirection = i % 3 == 0 ? 1 : -1;
    }
    // Every bar in view; rows about the middle of the prices, cut at both ends where they
    // do not fit.
    r.keyAxis->setRange(QCPRange(0, kPlotW / barPx));
    // The middle is rounded onto a tick, so the plot's centre falls on the middle of a row. At 2.1
    // pixels a row the view then holds 500 rows, 250 to either side.
    const double mid = std::round((r.doc.chartHigh + r.doc.chartLow) / 2 / kT) * kT;
    const double half = kPlotH / rowPx * kT / 2;
    r.valueAxis->setRange(QCPRange(mid - half, mid + half));
    r.valueAxis->setRangeReversed(extras & 32);

    // lean: the axes read once, grid lines written into the image and zoomed out the cells
    // of a pixel column written as runs; else everything drawn, cell by cell.
    const auto paint = [&r](bool lean) {
        ChartPaint::columnRuns() = lean;
        QImage img(r.item.viewport().size(), QImage::Format_RGB32);
        // A new QImage has undefined content, so it is filled first; otherwise pixels the plot
        // leaves alone could differ between the two runs.
        img.fill(Qt::black);
        {
            // The inner block ends the painter before the image is used any further.
            QPainter p(&img);
            r.plot->draw(&p);
        }
        const QImage item = r.render();
        // Back to the default for the tests that follow, whichever way this call was asked to
        // paint.
        ChartPaint::columnRuns() = true;
        return std::make_pair(img, item);
    };
    const auto [drawn, rendered] = paint(true);
    const auto [cellByCell, renderedByCell] = paint(false);
    // Describes a mismatch by the number of differing pixels and the first of them in reading
    // order. It expects both images to have the same size, which holds because they come from the
    // same rig.
    auto firstDiff = [](const QImage &a, const QImage &b) {
        int differ = 0;
        QPoint at;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y) && differ++ == 0)
                    at = QPoint(x, y);
        return QStringLiteral("%1 pixels differ, first at %2, %3")
                .arg(differ)
                .arg(at.x())
                .arg(at.y());
    };
    QVERIFY2(drawn == cellByCell, qPrintable(firstDiff(drawn, cellByCell)));
    QVERIFY2(rendered == renderedByCell, qPrintable(firstDiff(rendered, renderedByCell)));
    // Zoomed out no text fits, every cell is a fill or nothing; zoomed in the texts show.
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    QCOMPARE(texts(dev).isEmpty(), barPx < 10);
    // Counted on the image drawn straight from the plot. This makes sure that the equal images do
    // show cells where they should, and none where the cells are too small or the axis is
    // reversed.
    int cellPixels = 0;
    for (const QColor &c : {kBoxBody, kDeltaBuy, kDeltaSell, kMaxVolume, zoneBack})
        for (int y = 0; y < kPlotH; ++y)
            for (int x = 0; x < kPlotW; ++x)
                cellPixels += drawn.pixel(x, y) == c.rgb();
    QCOMPARE(cellPixels > 0, filled);
    // The settings object is a local of this test, so the plot must not keep pointing at it.
    r.plot->tradingSettings = nullptr;
}

// Supplies main() and runs the slots of the class. The moc output is included below because a
// class with Q_OBJECT defined in a source file needs its generated code in the same translation
// unit.
QTEST_MAIN(TstChartPaintCluster)
#include "tst_chartpaintcluster.moc"
