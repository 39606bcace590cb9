/*
 * Paints small, hand-built charts and checks what comes out, either as a list of recorded drawing
 * calls or as finished images. A test fills the bars and study settings of a rig, sets the view,
 * paints, and then looks for lines, polygons and texts by their colour, or compares two pictures
 * pixel by pixel. The image comparisons paint the same chart once through a fast path and once
 * through the plain one, choosing between them with process-wide switches that have to be put back
 * after each paint. One data hub is built before the first test and shared by the rigs, so a test
 * that changes it must restore it.
 */
#include <QSignalSpy>
#include <QTest>
#include <QLineF>
#include <QStandardPaths>

#include "chartpaintrig.h"
#include "trading/tradetexts.h"
#include "chart/paint/chartpaintutil.h"
#include "chart/paint/linebatch.h"
#include "chart/paint/studyrows.h"
#include "chart/data/barbuilders.h"
#include "chart/data/tick1secitem.h"

#include <QRandomGenerator>

#include <cmath>
#include <limits>
#include <vector>

using rig::Op;
using rig::PaintRig;
using rig::RecordingDevice;

namespace {
// The expected texts and prices in these tests fit a tick of 0.25: in a chart rising from 100, bar
// 1 spans 100.25 to 100.5. A different tick would break the literal prices as well as the ones
// computed from it.
constexpr double kT = PaintRig::kTick;

// n bars of two cells each from low, one tick up per bar.
void rising(PaintRig &r, int n, double low = 100)
{
    // The upper cell of a bar lies on the lower cell of the next one, so bar i has its low at low
    // + i ticks and its high one tick above. With low 100, bar 2 runs from 100.5 to 100.75.
    // Expected study rows are worked out from this.
    for (int i = 0; i < n; ++i)
        r.addBar({{low + i * kT, 10, 2}, {low + (i + 1) * kT, 20, -4}});
}

// Paints the rig into a fresh recording as large as the item's viewport, so recorded coordinates
// match the ones xOf, yOf and plotRect give. Each call paints again, which is how tests see the
// effect of a setting changed between two calls.
std::unique_ptr<RecordingDevice> recorded(PaintRig &r)
{
    auto dev = std::make_unique<RecordingDevice>(r.item.viewport().size());
    r.record(*dev);
    return dev;
}

// Finds a study's lines by pen colour, so a test has to give each study it looks for a colour
// nothing else in the picture uses. Qt::NoPen as the style stands for any style. The order of
// drawing is kept, and several tests compare the whole list including that order.
QList<QLineF> linesIn(const RecordingDevice &dev, const QColor &c,
                      Qt::PenStyle style = Qt::NoPen)
{
    QList<QLineF> out;
    for (const Op &op : dev.ofKind(Op::Line))
        if (op.pen.isValid() && op.pen.rgba() == c.rgba()
            && (style == Qt::NoPen || op.penStyle == style))
            out << op.line;
    return out;
}

// Accepts a line drawn in either direction, since a run may go from right to left. Both ends must
// fit: a longer line that merely covers the wanted stretch does not count.
bool hasLine(const QList<QLineF> &lines, const QLineF &l)
{
    for (const QLineF &x : lines)
        if (x == l || (x.p1() == l.p2() && x.p2() == l.p1()))
            return true;
    return false;
}

// Keeps the drawing order and repeated texts, so a test can count how often a label was drawn.
QStringList texts(const RecordingDevice &dev)
{
    QStringList out;
    for (const Op &op : dev.texts())
        out << op.text;
    return out;
}

// Returns the first match, or null when the text was not drawn. The pointer leads into the
// recording, so it must not be used after the device is replaced by a new recording; copy the
// values needed beforehand.
const Op *textOp(const RecordingDevice &dev, const QString &text)
{
    for (const Op &op : dev.ops())
        if (op.kind == Op::Text && op.text == text)
            return &op;
    return nullptr;
}

// Matches by brush, not pen, because filled marks such as the fractal triangles are told apart by
// their fill.
QList<QPolygonF> polygonsIn(const RecordingDevice &dev, const QColor &c)
{
    QList<QPolygonF> out;
    for (const Op &op : dev.ofKind(Op::Polygon))
        if (op.brush.isValid() && op.brush.rgba() == c.rgba())
            out << op.polygon;
    return out;
}

// Four colours that differ from each other, so the VWAP row and its bands can be picked out of one
// recording separately.
const QColor kRow(0xff, 0x00, 0xff);
const QColor kBand(0x00, 0xee, 0xee);
const QColor kBand2(0xee, 0xee, 0x00);
const QColor kBandNone(0x11, 0x99, 0x11);

// One VWAP row on a chart of two periods of 20 bars: bars 0..19 at 100 (sigma 0.5), bar 20
// at 100 and bars 21..39 at 102 (sigma 1.5). A future's bars carry no cash, a stock's a
// lot-sized one.
void vwapChart(PaintRig &r, bool stock)
{
    r.sym.idSecType = stock ? 1 : 3;
    // The lower cell moves over three ticks, 99 to 99.5, while the upper one stays at 103, so both
    // VWAP values, 100 and 102, lie inside the bars.
    for (int i = 0; i < 40; ++i)
        r.addBar({{99 + (i % 3) * kT, 10, 2}, {103, 20, -4}});
    double sum = 0;
    for (int i = 0; i < 40; ++i) {
        ClusterChartItem &b = r.doc.bars[i];
        b.priceVolumeSum = 99.0 * 10 + 103.0 * 20 + i;
        b.cash = stock ? qint64(b.priceVolumeSum * 100) : 0;
        // The sum restarts before the bar is added, so bars 0 and 20 hold their own amount alone.
        // The added i keeps the bars' amounts from being equal.
        if (i == 0 || i == 20)
            sum = 0;
        sum += b.priceVolumeSum;
        VwapPoint &p = b.vwapPoints[0];
        p.priceVolume = sum;
        p.volume = 30;
        // Bar 20 opens the second period but still has the value 100 of the first, and moves to
        // 102 only at bar 21. A break at bar 20 therefore cannot be told from the value and has to
        // come from the period data.
        p.vwapValue = i < 21 ? 100 : 102;
        p.deviation = i < 20 ? 0.5 : 1.5;
        p.periodStart = i == 0 || i == 20;
    }
    r.doc.vwap.clearRows();
    auto *row = new VwapItem;
    row->state = true;
    row->hasData = true;
    row->color = kRow;
    row->lineWidth = 1;
    // A DtPers size counts tenths of a deviation: 10 is one deviation above the row, so this band
    // lies at 100.5 in the first period and at 101.5, then 103.5, in the second. The band of size
    // 0 is there to be left out.
    row->dev.items = {VwapDevItem{10, VwapTypes::DtPers, kBand, 1, -1},
                      VwapDevItem{0, VwapTypes::DtPers, kBandNone, 1, -1}};
    r.doc.vwap.rows.append(row);
    // The price range is set after zooming out, so the fixed range is the one that stands. It
    // leaves room above 103.5, the highest band point, and below 99, the lowest cell.
    r.zoomOut();
    r.valueAxis->setRange(QCPRange(95, 108));
}
} // namespace

// Qt Test runs the private slots as the cases, initTestCase before the others, and calls a case
// once for each row its _data slot adds. Each case builds its own rig, so only the hub and the
// static paint switches carry over from one to the next.
class TstChartPaintStudies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void lineBatchAsPainter_data();
    void lineBatchAsPainter();
    void patternLinesAsPainter_data();
    void patternLinesAsPainter();
    void studiesAsPainter_data();
    void studiesAsPainter();
    void studiesAtWidthsAsPainter_data();
    void studiesAtWidthsAsPainter();
    void axisPixelsMapAsEach_data();
    void axisPixelsMapAsEach();
    void studyRowsAsBars_data();
    void studyRowsAsBars();
    void textImagesAsText_data();
    void textImagesAsText();
    void pivotLabelImagesAsText_data();
    void pivotLabelImagesAsText();

    void crosshairKey_data();
    void crosshairKey();
    void infoBox();
    void infoText_data();
    void infoText();
    void infoTextCells();

    void vwapPeriodStart_data();
    void vwapPeriodStart();
    void vwapSharedColumn();
    void vwapOnNegativePrices();
    void vwapBands_data();
    void vwapBands();
    void vwapEntersFromTheBarBefore();
    void twapLine();
    void unfinishedAuction_data();
    void unfinishedAuction();

    void tdSequentialLines();
    void tdLinesOffViewAsDrawn_data();
    void tdLinesOffViewAsDrawn();
    void delayedBarsLeaveNoMarks_data();
    void delayedBarsLeaveNoMarks();
    void williamsFractals();
    void williamsFractalsAsWindows_data();
    void williamsFractalsAsWindows();
    void rsiBand();
    void atrNeedsPeriodAndScale();
    void supertrendTurn();
    void movingAverages();
    void denseLinesOneRunPerColumn();
    void pivotLevels();
    void barComplete_data();
    void barComplete();
    void nothingWhileLoading();
    void studiesFixture();

private:
    // Made once in initTestCase and lent to the rigs as a plain pointer. It lives as long as the
    // test object and so outlasts the rigs, which are local to the cases.
    std::unique_ptr<TnData> hub;
};

void TstChartPaintStudies::initTestCase()
{
    // Test mode has to be on before the hub is built, so that standard paths asked for from then
    // on lead to Qt's test locations and not to the user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
    hub = std::make_unique<TnData>(nullptr, nullptr, false);
}

// ---- Crosshair ----

void TstChartPaintStudies::crosshairKey_data()
{
    // The value -100 for the bar means that no crosshair is expected. The keys 2.49 and
    // 2.4999999999999 lie on either side of a tolerance: the first stays at bar 2, the second
    // counts as 2.5 and goes up to bar 3.
    QTest::addColumn<double>("key");
    QTest::addColumn<int>("bar");
    QTest::newRow("-1 hides it") << -1.0 << -100;
    QTest::newRow("-0.9 is bar -1") << -0.9 << -1;
    QTest::newRow("a hair below the half rounds up") << 2.4999999999999 << 3;
    QTest::newRow("2.49 is bar 2") << 2.49 << 2;
}

// Checks the crosshair from its stored key and price to its lines and text. Only the exact key -1
// hides it; a key such as -0.9 also rounds to bar -1 and must still be drawn there.
void TstChartPaintStudies::crosshairKey()
{
    QFETCH(double, key);
    QFETCH(int, bar);
    PaintRig r(hub.get());
    rising(r, 6);
    // The view starts left of the first bar, so that the column of bar -1 lies inside the plot.
    r.setView(-3, 99);
    const QColor cross(0x12, 0x34, 0x56);
    r.settings.setColor("CrosshairColor", cross);
    r.item.globalCrosshairIndex = key;
    r.item.globalCrosshairPrice = 100.3;
    r.item.crosshairOn = true;
    const auto dev = recorded(r);
    const QList<QLineF> lines = linesIn(*dev, cross, Qt::DotLine);
    if (bar == -100) {
        QVERIFY(lines.isEmpty());
        QVERIFY(!texts(*dev).join('|').contains("Price "));
        return;
    }
    // The vertical line is recorded first. The horizontal one stays at the raw price 100.3, while
    // the text shows 100.25: 100.3 is 401.2 ticks, which rounds to 401.
    const QRect R = r.plotRect();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QLineF(r.xOf(bar), R.top(), r.xOf(bar), R.bottom() - 1));
    QCOMPARE(lines.at(1), QLineF(R.left(), r.yOf(100.3), R.right() - 1, r.yOf(100.3)));
    // The price rounds to the chart's tick.
    QVERIFY(texts(*dev).contains("Price 100.25"));
    // A column left of the data has no bar to take a time from. It is counted back from the first
    // bar in steps of the time frame, here one minute for bar -1.
    if (bar < 0) {
        const QString before = r.doc.bars.first().time.addSecs(-60).toString(
                TradeTexts::shortDateFormat() + " hh:mm");
        QVERIFY2(texts(*dev).contains(before), qPrintable(texts(*dev).join('|')));
    }
}

// Follows one text of the info box through its conditions: absent while crosshair mode is off,
// then in the set colour and font size, then lower once trading is on.
void TstChartPaintStudies::infoBox()
{
    PaintRig r(hub.get());
    rising(r, 6);
    r.item.globalCrosshairIndex = 2;
    r.item.globalCrosshairPrice = 100.5;
    const QColor label(0x65, 0x43, 0x21);
    r.settings.setColor("CrosshairLabelColor", label);
    r.settings.setInt("CrosshairFontSize", 15);
    // Lines only while crosshair mode is off.
    QVERIFY(!texts(*recorded(r)).contains("Price 100.5"));
    r.item.crosshairOn = true;
    auto dev = recorded(r);
    const Op *price = textOp(*dev, "Price 100.5");
    QVERIFY(price);
    QCOMPARE(price->pen, label);
    QCOMPARE(price->fontPixelSize, 15);
    // The box's right edge 10 px inside the plot, its top 10 px below the plot's top.
    QFontMetrics fm([&] {
        // Copies the axis's label font and changes only its pixel size, so the height used as the
        // limit belongs to the same font family as the box's text.
        QFont f = r.valueAxis->tickLabelFont();
        f.setPixelSize(15);
        return f;
    }());
    QVERIFY(price->at.x() < r.plotRect().right() - 10);
    QVERIFY(price->at.y() > 10 && price->at.y() <= 10 + fm.height());
    // Trading lowers it by 30 pixels.
    const double top = price->at.y();
    // The height is saved as a number above because the next recording replaces the device that
    // the price pointer leads into.
    r.doc.trading = 1;
    dev = recorded(r);
    QVERIFY(textOp(*dev, "Price 100.5"));
    QCOMPARE(textOp(*dev, "Price 100.5")->at.y(), top + 30);
}

void TstChartPaintStudies::infoText_data()
{
    // A pattern is added to the short date format: an empty one gives the date alone, and "-"
    // marks a row where no time line is expected. addDays and addMonths are the distance from the
    // nearest real bar, so the weekly column 6 is three weeks after bar 3, the last of four.
    QTest::addColumn<int>("chartType");
    QTest::addColumn<int>("tf");
    QTest::addColumn<int>("bar");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("addDays");
    QTest::addColumn<int>("addMonths");
    QTest::newRow("5 minutes: date and hh:mm") << 0 << 300 << 1 << " hh:mm" << 0 << 0;
    QTest::newRow("30 seconds: seconds") << 0 << 30 << 1 << " hh:mm:ss" << 0 << 0;
    QTest::newRow("range: seconds") << 1 << 0 << 1 << " hh:mm:ss" << 0 << 0;
    QTest::newRow("reverse: seconds") << 8 << 0 << 1 << " hh:mm:ss" << 0 << 0;
    QTest::newRow("daily: date only") << 0 << 86400 << 1 << "" << 0 << 0;
    QTest::newRow("weekly, 3 columns right") << 0 << 604800 << 6 << "" << 21 << 0;
    QTest::newRow("monthly, 2 columns right") << 0 << 2592000 << 5 << "" << 0 << 2;
    QTest::newRow("daily, 2 columns left") << 0 << 86400 << -2 << "" << -2 << 0;
    QTest::newRow("range right of the data: price only") << 1 << 0 << 6 << "-" << 0 << 0;
}

// Asks for the text directly, without painting. The price 100.1 is 400.4 ticks and shows as 100.
void TstChartPaintStudies::infoText()
{
    QFETCH(int, chartType);
    QFETCH(int, tf);
    QFETCH(int, bar);
    QFETCH(QString, pattern);
    QFETCH(int, addDays);
    QFETCH(int, addMonths);
    PaintRig r(hub.get());
    r.doc.chartType = chartType;
    r.doc.timeFrame = tf;
    rising(r, 4);
    const QString text = r.plot->crosshairText(bar, 100.1);
    const QStringList lines = text.split('\n');
    QCOMPARE(lines.first(), QString("Price 100"));
    // A range chart's bars have no fixed length in time, so a column right of the data gets no
    // time, and with no bar there the price is all that is left.
    if (pattern == "-") {
        QCOMPARE(lines.size(), 1);
        return;
    }
    const QString format = TradeTexts::shortDateFormat() + pattern;
    QDateTime t;
    // Columns outside the data start from the nearest end bar and are moved by whole days or
    // months. Months go through addMonths because their length varies; 30 days each would drift
    // off the calendar.
    if (bar >= 4)
        t = r.doc.bars.last().time;
    else if (bar < 0)
        t = r.doc.bars.first().time;
    else
        t = r.doc.bars.at(bar).time;
    t = t.addDays(addDays).addMonths(addMonths);
    QCOMPARE(lines.at(1), t.toString(format));
    // Only a column with a bar has price lines. In bar 1 of the rising chart the open equals the
    // low, 100.25, and the close equals the high, 100.5.
    if (bar >= 0 && bar < 4) {
        QCOMPARE(lines.mid(2, 4),
                 QStringList({"High 100.5", "Low 100.25", "Open 100.25", "Close 100.5"}));
    }
}

// Checks each line of the box against a bar with distinct values, so that two fields mixed up
// would show. Vol 120 is 40 + 50 + 30 and Delta -4 is 10 - 20 + 6.
void TstChartPaintStudies::infoTextCells()
{
    PaintRig r(hub.get());
    ClusterChartItem &b = r.addBar({{100, 40, 10}, {100.25, 50, -20}, {100.5, 30, 6}});
    // Put on the middle cell, the one at the crosshair's price 100.25. The last lines of the box,
    // such as Price Vol 50, come from that cell and not from the whole bar.
    b.cells[1].maxTrade = 12;
    b.allCumDeltaAggr = -77;
    // The wave's volume is stored without a sign and the direction separately; the box joins them
    // to -900.
    b.weisVolume = 900;
    b.weisDirection = -1;
    b.openInterest = 2500000;
    b.hiddenVolume = 7;
    b.hiddenHigh = 100.5;
    b.hiddenLow = 100.25;
    HiddenLevel level;
    level.price = 100.25;
    level.volume = 7;
    b.hiddenLevels << level;
    QStringList lines = r.plot->crosshairText(0, 100.25).split('\n');
    // The line after the price holds the bar's time, which infoText covers, so it is dropped
    // before the exact comparison.
    lines.removeAt(1);
    QCOMPARE(lines, QStringList({"Price 100.25", "High 100.5", "Low 100", "Open 100",
                                 "Close 100.5", "Pips 3", "Vol 120", "Delta -4",
                                 "Cum Delta -77", "Weis Wave -900", "OI 2,500K", "Price Vol 50",
                                 "Price Delta -20", "Big Trade 12"}));
    // Hidden ticks add their lines; a zero tick drops the step count.
    r.doc.hiddenTicks = true;
    r.sym.md = 0;
    lines = r.plot->crosshairText(0, 100.25).split('\n');
    QVERIFY(!lines.join('|').contains("Pips"));
    QVERIFY(lines.contains("Hide High 100.5"));
    QVERIFY(lines.contains("Hide Low 100.25"));
    QVERIFY(lines.contains("Hide Vol 7"));
    QVERIFY(lines.contains("P.Hide Vol 7"));
}

// ---- VWAP, TWAP, unfinished auctions ----

void TstChartPaintStudies::vwapPeriodStart_data()
{
    QTest::addColumn<bool>("stock");
    QTest::newRow("future") << false;
    QTest::newRow("stock") << true;
}

// A VWAP restarts at a period's first bar, so the line must not run across from the bar before it.
// The case runs with and without cash in the bars, as the row has to break at the same place for a
// future and a stock.
void TstChartPaintStudies::vwapPeriodStart()
{
    QFETCH(bool, stock);
    PaintRig r(hub.get());
    vwapChart(r, stock);
    r.keyAxis->setRange(QCPRange(0, 40));
    const auto dev = recorded(r);
    const QList<QLineF> row = linesIn(*dev, kRow);
    const QList<QLineF> band = linesIn(*dev, kBand);
    // Joined within each period, broken at bar 20.
    QVERIFY(hasLine(row, QLineF(r.xOf(18), r.yOf(100), r.xOf(19), r.yOf(100))));
    // The new period's line starts at bar 20 with 100 and goes up to 102 at bar 21. The loop below
    // then allows a line whose right end is at bar 20 only if it is vertical, which rules out a
    // join from bar 19.
    QVERIFY(hasLine(row, QLineF(r.xOf(20), r.yOf(100), r.xOf(21), r.yOf(102))));
    for (const QLineF &l : row)
        QVERIFY(qMax(l.x1(), l.x2()) != r.xOf(20) || qMin(l.x1(), l.x2()) == r.xOf(20));
    // No band segment ends at the period's first bar; the next one starts from it.
    for (const QLineF &l : band)
        QVERIFY(qMax(l.x1(), l.x2()) != r.xOf(20));
    // The band is the row plus one deviation of 1.5: 100 + 1.5 at bar 20 and 102 + 1.5 at bar 21.
    // In the first period it is 100 + 0.5.
    QVERIFY(hasLine(band, QLineF(r.xOf(20), r.yOf(101.5), r.xOf(21), r.yOf(103.5))));
    QVERIFY(hasLine(band, QLineF(r.xOf(18), r.yOf(100.5), r.xOf(19), r.yOf(100.5))));
    // A band of size 0 draws nothing.
    QVERIFY(linesIn(*dev, kBandNone).isEmpty());
}

void TstChartPaintStudies::vwapSharedColumn()
{
    // Many bars to a pixel column: the period's first bar shares its column and its row
    // with the last bar of the period before, and is still not merged away.
    PaintRig r(hub.get(), QSize(60 + 8, 300));
    // The plot is only a few pixels wide, so about five bars fall into each column. The check on
    // xOf below makes sure that bars 19 and 20 really share one; otherwise the case would prove
    // nothing.
    vwapChart(r, false);
    r.keyAxis->setRange(QCPRange(0, 40));
    QCOMPARE(r.xOf(20), r.xOf(19));
    const auto dev = recorded(r);
    const QList<QLineF> band = linesIn(*dev, kBand);
    QVERIFY(!band.isEmpty());
    // Every band segment joins two points of one period.
    const QList<int> first = {r.yOf(100.5)};
    // The first period's band has one row, 100.5, and the second has two, 101.5 at its first bar
    // and 103.5 after it. A line with one end in each list would have joined the two periods.
    const QList<int> second = {r.yOf(101.5), r.yOf(103.5)};
    for (const QLineF &l : band) {
        const bool a = first.contains(int(l.y1())) && first.contains(int(l.y2()));
        const bool b = second.contains(int(l.y1())) && second.contains(int(l.y2()));
        QVERIFY2(a || b, qPrintable(QString("%1 -> %2").arg(l.y1()).arg(l.y2())));
    }
}

// A spread below zero: the row and its band are drawn, and break only where the VWAP
// restarts.
void TstChartPaintStudies::vwapOnNegativePrices()
{
    // Prices below zero make the running sums negative, so they fall where those of an ordinary
    // chart grow. A break decided by a sum getting smaller would cut the line at every bar here.
    PaintRig r(hub.get());
    vwapChart(r, false);
    for (int i = 0; i < 40; ++i) {
        ClusterChartItem &b = r.doc.bars[i];
        b.priceVolumeSum = -(101.0 * 10 + 103.0 * 20);
        VwapPoint &p = b.vwapPoints[0];
        // Each bar adds the same -3070, so the sum is -61400 at bar 19 and back at -3070 at bar
        // 20. The period flags set by vwapChart stay as they are.
        p.priceVolume = b.priceVolumeSum * (i < 20 ? i + 1 : i - 19);
        p.vwapValue = i < 20 ? -102 : -101;
    }
    r.valueAxis->setRange(QCPRange(-108, -95));
    r.keyAxis->setRange(QCPRange(0, 40));
    const auto dev = recorded(r);
    const QList<QLineF> row = linesIn(*dev, kRow);
    const QList<QLineF> band = linesIn(*dev, kBand);
    QVERIFY(hasLine(row, QLineF(r.xOf(18), r.yOf(-102), r.xOf(19), r.yOf(-102))));
    QVERIFY(hasLine(row, QLineF(r.xOf(21), r.yOf(-101), r.xOf(22), r.yOf(-101))));
    QVERIFY(!band.isEmpty());
    // Broken at the restart only.
    for (const QLineF &l : row)
        QVERIFY(qMax(l.x1(), l.x2()) != r.xOf(20) || qMin(l.x1(), l.x2()) == r.xOf(20));
}

// Worked from the row at 100 with a deviation of 0.5: DtPers 20 gives 100 + 2 * 0.5 = 101 and -10
// gives 99.5. DtPips counts ticks and ignores the deviation, so -5 gives 100 - 1.25 = 98.75.
void TstChartPaintStudies::vwapBands_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("price");
    QTest::newRow("DtPers 20: two deviations up") << 20 << int(VwapTypes::DtPers) << 101.0;
    QTest::newRow("DtPers -10: one down") << -10 << int(VwapTypes::DtPers) << 99.5;
    QTest::newRow("DtPips -5: five steps down") << -5 << int(VwapTypes::DtPips) << 100 - 5 * kT;
}

void TstChartPaintStudies::vwapBands()
{
    QFETCH(int, size);
    QFETCH(int, type);
    QFETCH(double, price);
    PaintRig r(hub.get());
    vwapChart(r, false);
    r.keyAxis->setRange(QCPRange(0, 40));
    // Replaces both bands of the chart by the one under test. Bars 5 and 6 lie inside the first
    // period, where row and deviation do not change, so its line there is level.
    r.doc.vwap.rows.first()->dev.items = {VwapDevItem{size, type, kBand2, 2, -1}};
    const auto dev = recorded(r);
    const QList<QLineF> band = linesIn(*dev, kBand2);
    QVERIFY(hasLine(band, QLineF(r.xOf(5), r.yOf(price), r.xOf(6), r.yOf(price))));
    for (const Op &op : dev->ofKind(Op::Line))
        if (op.pen == kBand2)
            QCOMPARE(op.penWidth, 2.0);
}

// The line must enter the view from its left edge. For a view from 10.5 the drawing therefore
// starts a bar early, and the piece from bar 9 to bar 10 is recorded although it lies outside.
void TstChartPaintStudies::vwapEntersFromTheBarBefore()
{
    PaintRig r(hub.get());
    vwapChart(r, false);
    r.keyAxis->setRange(QCPRange(10.5, 30));
    auto dev = recorded(r);
    QVERIFY(hasLine(linesIn(*dev, kRow), QLineF(r.xOf(9), r.yOf(100), r.xOf(10), r.yOf(100))));
    // From bar 0 there is no lead-in, and an inactive row draws nothing.
    r.keyAxis->setRange(QCPRange(0, 30));
    dev = recorded(r);
    for (const QLineF &l : linesIn(*dev, kRow))
        QVERIFY(qMin(l.x1(), l.x2()) >= r.xOf(0));
    // The row is still switched on by its state; hasData alone is enough to hide it.
    r.doc.vwap.rows.first()->hasData = false;
    QVERIFY(linesIn(*recorded(r), kRow).isEmpty());
}

// A TWAP period is recognised by its count going back to 1, and a missing value is skipped rather
// than treated as a break.
void TstChartPaintStudies::twapLine()
{
    PaintRig r(hub.get());
    rising(r, 10);
    const QColor twap(0x22, 0x44, 0x88);
    r.doc.stTWap.setBool("Show", true);
    r.doc.stTWap.setColor("Color", twap);
    r.doc.stTWap.setInt("LineWidth", 3);
    for (int i = 0; i < 10; ++i) {
        ClusterChartItem &b = r.doc.bars[i];
        // Bars 0 to 4 count 1 to 5, and bars 5 to 9 do so again, so bar 5 opens the second period.
        b.twapCount = i < 5 ? i + 1 : i - 4;
        b.twap = i < 5 ? 100.25 : 101;
    }
    r.doc.bars[7].twap = NAN;
    r.zoomOut();
    const QList<QLineF> lines = linesIn(*recorded(r), twap);
    // A new period (count 1) starts anew; a bar without a value is bridged.
    QVERIFY(hasLine(lines, QLineF(r.xOf(3), r.yOf(100.25), r.xOf(4), r.yOf(100.25))));
    QVERIFY(!hasLine(lines, QLineF(r.xOf(4), r.yOf(100.25), r.xOf(5), r.yOf(101))));
    QVERIFY(hasLine(lines, QLineF(r.xOf(6), r.yOf(101), r.xOf(8), r.yOf(101))));
    // Four lines join bars 0 to 4. The second period has three, 5 to 6, 6 to 8 and 8 to 9, because
    // bar 7 has no value.
    QCOMPARE(lines.size(), 4 + 3);
}

void TstChartPaintStudies::unfinishedAuction_data()
{
    QTest::addColumn<bool>("ray");
    QTest::addColumn<int>("kind");
    QTest::newRow("footprint") << false << 1;
    QTest::newRow("ray always") << true << 1;
    QTest::newRow("double cluster") << false << 2;
}

// An unfinished high or low gets a level line starting at its bar. The stored number says where it
// ends: at that bar if it is positive, while 0 means that no bar has ended it yet.
void TstChartPaintStudies::unfinishedAuction()
{
    QFETCH(bool, ray);
    QFETCH(int, kind);
    PaintRig r(hub.get());
    r.doc.chartKind = kind;
    rising(r, 10);
    const QColor high(0x80, 0x10, 0x10);
    const QColor low(0x10, 0x80, 0x10);
    TnBaseProp &s = r.doc.stUnfinishedAuction;
    s.setBool("Show", true);
    s.setBool("RayAlways", ray);
    s.setColor("HighColor", high);
    s.setColor("LowColor", low);
    // In the rising chart the high of bar 2 and the low of bar 3 are both 100.75, so both lines
    // are expected on the same row and only their colours tell them apart.
    r.doc.bars[2].unfinishedHigh = 5;
    r.doc.bars[3].unfinishedLow = 0;
    r.setView(0, 99);
    const auto dev = recorded(r);
    // In the double cluster kind the lines start and end half a bar further right.
    const double sh = kind == 2 ? 0.5 : 0;
    const int edge = r.plotRect().right() - 1;
    QCOMPARE(linesIn(*dev, high),
             QList<QLineF>({QLineF(r.xOf(2 + sh), r.yOf(100.75), r.xOf(5 + sh), r.yOf(100.75))}));
    // A line not yet ended runs to the plot's right edge with RayAlways on, and otherwise just one
    // bar on, from 3 to 4.
    const int end = ray ? edge : r.xOf(4 + sh);
    QCOMPARE(linesIn(*dev, low),
             QList<QLineF>({QLineF(r.xOf(3 + sh), r.yOf(100.75), end, r.yOf(100.75))}));
}

// ---- Studies ----

void TstChartPaintStudies::tdSequentialLines()
{
    // The sign of an entry gives the side: a positive one is the index of a bar whose line lies
    // half a tick above its high, a negative one that of a bar whose line lies half a tick below
    // its low.
    PaintRig r(hub.get(), QSize(1000, 600));
    rising(r, 40);
    const QColor up(0x01, 0xa0, 0x01);
    const QColor down(0xa0, 0x01, 0x01);
    r.doc.stTDSequential.setBool("Show", true);
    r.doc.stTDSequential.setColor("UpColor", up);
    // The chart has 40 bars, so 99 and -120 are the entries past its end, one for each side. They
    // must neither be drawn nor end another line.
    r.doc.stTDSequential.setColor("DownColor", down);
    // An entry left from before a reload points past the bars.
    r.doc.tdValues = {10, -20, 30, 99, -120};
    r.setView(0, 99);
    const auto dev = recorded(r);
    const int edge = r.plotRect().right();
    const double half = kT / 2;
    const auto &bars = r.doc.bars;
    // A line ends at the next entry of its own side, so bar 10's stops at bar 30 and is not cut by
    // -20 in between. The newest is drawn first and, with nothing after it, runs to the edge. Bar
    // 30's high is 107.75, which puts its line at 107.875.
    QCOMPARE(linesIn(*dev, up),
             QList<QLineF>({QLineF(r.xOf(30), r.yOf(bars[30].high + half), edge, r.yOf(bars[30].high + half)),
                            QLineF(r.xOf(10), r.yOf(bars[10].high + half), r.xOf(30), r.yOf(bars[10].high + half))}));
    QCOMPARE(linesIn(*dev, down),
             QList<QLineF>({QLineF(r.xOf(20), r.yOf(bars[20].low - half), edge, r.yOf(bars[20].low - half))}));
}

void TstChartPaintStudies::delayedBarsLeaveNoMarks_data()
{
    QTest::addColumn<QString>("study");
    QTest::newRow("bars alone") << QString();
    QTest::newRow("TD Sequential lines") << QStringLiteral("td");
    QTest::newRow("Williams fractals") << QStringLiteral("fractals");
}

// Delayed data hides the bars of the last fifteen minutes: the marks of the studies leave the
// picture a chart without those bars leaves, though the studies ran over them.
void TstChartPaintStudies::delayedBarsLeaveNoMarks()
{
    QFETCH(QString, study);
    // Bars 0 to 149 stay visible. Bar 149 starts 149 minutes after the first, and the cut lies 30
    // seconds later, before bar 150 begins.
    constexpr int kShown = 150;
    // The cut half a minute into the last bar shown: bars that began before it are shown.
    const QDateTime cut = QDateTime(QDate(2024, 3, 4), QTime(9, 30), Qt::UTC)
                                  .addSecs(60 * (kShown - 1) + 30);
    // The hub is shared with the other tests, so its clock offset is kept for putting back.
    const qint64 offset = hub->serverTimeOffsetMs;
    // The offset is the distance from the computer's clock to a fixed moment in the bars' day, so
    // the same bars are hidden whenever the test runs.
    hub->serverTimeOffsetMs = QDateTime::currentMSecsSinceEpoch()
            - cut.addSecs(900 + 59).toMSecsSinceEpoch();
    // Builds a new rig for each picture, so nothing from the first paint can reach the second. The
    // two calls differ only in the number of bars, 150 or 200.
    auto picture = [&](int bars) {
        PaintRig r(hub.get(), QSize(900, 500));
        r.generate(bars, 6);
        r.doc.todayDataMode = 1;
        if (study == QLatin1String("td")) {
            r.doc.stTDSequential.setBool("Show", true);
            r.doc.stTDSequential.setColor("UpColor", QColor(0x20, 0xe0, 0x40));
            r.doc.stTDSequential.setColor("DownColor", QColor(0xe0, 0x30, 0x20));
            // Odd bars become entries for the high side, even ones for the low side. With 150 bars
            // the list ends at 149; with 200 it also holds 151 to 190, whose lines must not show
            // and must not shorten the lines of visible bars.
            for (qint64 i : {101, 120, 142, 149, 151, 160, 175, 190})
                if (i < bars)
                    r.doc.tdValues << (i % 2 ? i : -i);
        } else if (study == QLatin1String("fractals")) {
            // With a period of 5, a mark on bars 145 to 149 needs bars after the cut to be
            // decided. The short chart has no such marks, so the long one must not show them
            // either.
            r.doc.stWilliamsFractals.setBool("Show", true);
            r.doc.stWilliamsFractals.setInt("Period", 5);
        }
        // The price range is taken from the visible bars alone. Were the hidden ones included, the
        // two charts would be scaled differently and could not match.
        double low = r.doc.bars.at(100).low;
        double high = r.doc.bars.at(100).high;
        for (int i = 100; i < kShown; ++i) {
            low = qMin(low, r.doc.bars.at(i).low);
            high = qMax(high, r.doc.bars.at(i).high);
        }
        r.keyAxis->setRange(QCPRange(100, 200));
        r.valueAxis->setRange(QCPRange(low - 4, high + 4));
        return r.render();
    };
    const QImage shown = picture(kShown);
    const QImage all = picture(200);
    // Put back before the comparison, because a failing QCOMPARE leaves the function at once and
    // would hand the changed clock to the tests that follow.
    hub->serverTimeOffsetMs = offset;
    QCOMPARE(all, shown);
}

void TstChartPaintStudies::tdLinesOffViewAsDrawn_data()
{
    // The row "plot layer" goes through the rig's usual rendering; "pass alone" paints the plot
    // straight into an image without setting a clip, so a line wrongly kept or dropped near the
    // plot's edges has nothing to hide it.
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("clipped");
    for (int width : {1, 3})
        for (bool clipped : {true, false})
            QTest::addRow("width %d, %s", width, clipped ? "plot layer" : "pass alone")
                    << width << clipped;
}

// The setup lines of a long history, with the lines the painter cannot reach passed over,
// leave the picture every line drawn leaves: at the end of the history, scrolled back with
// setups right of the view, after trades that move setup bars, and after a new bar that
// completes a setup.
void TstChartPaintStudies::tdLinesOffViewAsDrawn()
{
    QFETCH(int, width);
    QFETCH(bool, clipped);
    PaintRig r(hub.get(), QSize(900, 500), true);
    r.generate(3000, 6);
    TnBaseProp &td = r.doc.stTDSequential;
    td.setBool("Show", true);
    td.setInt("LineWidth", width);
    const QColor up(0x20, 0xe0, 0x40);
    td.setColor("UpColor", up);
    td.setColor("DownColor", QColor(0xe0, 0x30, 0x20));
    // The step of 37 is odd, so the entries change sides each time: 13 up, 50 down, 87 up, and so
    // on through the history.
    for (qint64 i = 13; i < r.doc.bars.size(); i += 37)
        r.doc.tdValues << (i % 2 ? i : -i);
    const QSize size = r.item.viewport().size();
    // Fits the price range to the bars in view, with the end bounded by the number of bars because
    // a view may reach past the last one.
    auto view = [&r](int from, int to) {
        double low = r.doc.bars.at(from).low;
        double high = r.doc.bars.at(from).high;
        for (int i = from; i < to && i < r.doc.bars.size(); ++i) {
            low = qMin(low, r.doc.bars.at(i).low);
            high = qMax(high, r.doc.bars.at(i).high);
        }
        r.keyAxis->setRange(QCPRange(from, to));
        r.valueAxis->setRange(QCPRange(low - 1, high + 1));
    };
    // The switch is static and shared by all charts, so it goes back to true, its normal state,
    // before the image is returned.
    auto paint = [&](bool cull) {
        ChartPaint::cullUnreachableLines() = cull;
        QImage img;
        if (clipped) {
            img = r.render();
        } else {
            img = QImage(size, QImage::Format_RGB32);
            img.fill(Qt::black);
            QPainter p(&img);
            r.plot->draw(&p);
        }
        ChartPaint::cullUnreachableLines() = true;
        return img;
    };
    auto upLines = [&](bool cull) {
        ChartPaint::cullUnreachableLines() = cull;
        const auto dev = recorded(r);
        ChartPaint::cullUnreachableLines() = true;
        return linesIn(*dev, up).size();
    };
    // A failed QVERIFY in a lambda leaves only the lambda, so the caller asks currentTestFailed
    // after a step and stops there itself.
    auto same = [&](const char *step) {
        const QImage culled = paint(true);
        QVERIFY2(culled == paint(false), step);
        // Two pictures without any line would be equal too, so at least one pixel in the up colour
        // is required.
        bool anyUp = false;
        for (int y = 0; y < culled.height() && !anyUp; ++y)
            for (int x = 0; x < culled.width() && !anyUp; ++x)
                anyUp = culled.pixel(x, y) == up.rgb();
        QVERIFY2(anyUp, step);
        // Lines were passed over: the recording device holds the view's lines only.
        const qsizetype kept = upLines(true);
        // Fewer recorded lines with culling on shows that lines really were passed over. Without
        // it the case would also pass if culling did nothing.
        QVERIFY2(kept > 0 && kept < upLines(false), step);
    };
    const int n = int(r.doc.bars.size());
    view(n - 400, n);
    same("at the end");
    if (QTest::currentTestFailed())
        return;
    view(1200, 1600);
    same("scrolled back");
    if (QTest::currentTestFailed())
        return;
    // A trade raises the high of a setup bar in view and of the last bar.
    r.doc.bars[1419].high += 3 * kT;
    r.doc.bars[n - 1].high += 2 * kT;
    same("after trades");
    if (QTest::currentTestFailed())
        return;
    view(n - 400, n);
    same("after trades, at the end");
    if (QTest::currentTestFailed())
        return;
    // The reference is read only while the new bar's cells are put together, before the bar list
    // grows; growing may move the bars, so it must not be used afterwards.
    const ClusterChartItem &last = r.doc.bars.constLast();
    r.addBar({{last.close, 30, 5}, {last.close + kT, 40, -3}});
    // Before the append n was the number of bars, so it is now the index of the new last bar.
    r.doc.tdValues << qint64(n);
    view(n - 399, n + 1);
    same("after a new bar with a setup");
}

void TstChartPaintStudies::williamsFractals()
{
    PaintRig r(hub.get());
    // The numbers are ticks above 100. With a period of 2, bar 3 is compared with bars 1 to 5,
    // that is 2, 3, 6, 2, 1, and its 6 wins. Bars 6 and 7 both have 4, and a tie marks neither.
    const QList<double> highs = {1, 2, 3, 6, 2, 1, 4, 4, 2, 3, 5, 9};
    for (double h : highs)
        r.addBar({{100, 10, 0}, {100 + h * kT, 10, 0}});
    // Lows: bar 5 is the single lowest of its window.
    for (int i = 0; i < r.doc.bars.size(); ++i) {
        // All other bars share the low 99.5, so they tie with a neighbour and only bar 5 can be
        // marked at the bottom.
        r.doc.bars[i].low = i == 5 ? 99 : 99.5;
    }
    const QColor up(0x00, 0x90, 0x00);
    const QColor down(0x90, 0x00, 0x00);
    TnBaseProp &s = r.doc.stWilliamsFractals;
    s.setBool("Show", true);
    s.setInt("Period", 2);
    s.setColor("UpColor", up);
    s.setColor("DownColor", down);
    r.setView(0, 98);
    const auto dev = recorded(r);
    // Bar 3 only: bars 6 and 7 are equal, and the last two bars (11 the highest) are
    // never examined.
    const QList<QPolygonF> tops = polygonsIn(*dev, down);
    // A mark over a high takes the DownColor and one under a low the UpColor, which is the reverse
    // of what the side alone suggests.
    QCOMPARE(tops.size(), 1);
    const int x = r.xOf(3);
    // The triangle is centred 6 pixels above the point half a tick over the high. It is 10 pixels
    // wide and 8 high, with its tip pointing down at the bar as its third corner.
    const int yc = r.yOf(100 + 6 * kT + kT / 2) - 6;
    QCOMPARE(tops.first(), QPolygonF({QPointF(x - 5, yc - 4), QPointF(x + 5, yc - 4),
                                      QPointF(x, yc + 4)}));
    const QList<QPolygonF> bottoms = polygonsIn(*dev, up);
    QCOMPARE(bottoms.size(), 1);
    QCOMPARE(bottoms.first().boundingRect().center().x(), double(r.xOf(5)));
}

void TstChartPaintStudies::williamsFractalsAsWindows_data()
{
    QTest::addColumn<int>("period");
    QTest::newRow("1") << 1;
    QTest::newRow("2") << 2;
    QTest::newRow("7") << 7;
    QTest::newRow("40, past the runs of empty bars") << 40;
}

// Fractals over 300 bars of a wave on a coarse price grid (many equal highs and lows) with
// runs of empty bars: a bar is marked where its price beats every bar with one within period bars
// on both sides.
void TstChartPaintStudies::williamsFractalsAsWindows()
{
    QFETCH(int, period);
    PaintRig r(hub.get());
    // The seed depends on the period alone, so a row gets the same bars on every run and a failure
    // can be repeated.
    QRandomGenerator random(quint32(period) * 7 + 1);
    const int count = 300;
    for (int i = 0; i < count; ++i) {
        // The wave runs between 1 and 49 ticks and repeats about every 90 bars. With up to 7
        // random ticks for the low and 3 more for the high, prices stay within 100.25 and 114.75,
        // inside the range of 99 to 116 set below.
        const int wave = int(std::lround(25 + 24 * std::sin(i * 0.07)));
        const double low = 100 + (wave + int(random.bounded(8))) * kT;
        r.addBar({{low, 10, 0}, {low + int(random.bounded(4)) * kT, 10, 0}});
    }
    for (int i = 0; i < count; ++i) {
        // Empty bars: a run of 3 every 50 and a run of 45 from 200.
        if (i % 50 == 10 || i % 50 == 11 || i % 50 == 12 || (i >= 200 && i < 245))
            r.doc.bars[i].high = r.doc.bars[i].low = ClusterChartItem::NaN;
    }
    const QColor up(0x00, 0x90, 0x00);
    const QColor down(0x90, 0x00, 0x00);
    TnBaseProp &s = r.doc.stWilliamsFractals;
    s.setBool("Show", true);
    s.setInt("Period", period);
    s.setColor("UpColor", up);
    s.setColor("DownColor", down);
    r.keyAxis->setRange(QCPRange(-1, count));
    r.valueAxis->setRange(QCPRange(99, 116));
    const auto dev = recorded(r);
    // Works out the expected marks the slow way, by looking at the whole window of each bar. An
    // equal price counts as beaten, while an empty bar takes no part. Only bars with a full period
    // on both sides are candidates.
    const auto marked = [&](bool high) {
        QList<int> out;
        for (int i = period; i < count - period; ++i) {
            const double v = high ? r.doc.bars.at(i).high : r.doc.bars.at(i).low;
            if (std::isnan(v))
                continue;
            bool beaten = false;
            // With a period of 40, bar 245 has only empty bars on its left, 205 to 244, so the
            // bars on its right alone decide. That is the case the largest period is there for.
            for (int k = i - period; k <= i + period; ++k) {
                const double o = high ? r.doc.bars.at(k).high : r.doc.bars.at(k).low;
                if (k != i && !std::isnan(o) && (high ? o >= v : o <= v))
                    beaten = true;
            }
            if (!beaten)
                out << r.xOf(i);
        }
        return out;
    };
    // The third corner of a triangle is its tip, which lies on the bar's own x. The lists are
    // compared in order, so the marks must also be drawn from left to right.
    const auto centres = [&](const QColor &c) {
        QList<int> out;
        for (const QPolygonF &p : polygonsIn(*dev, c))
            out << int(p.at(2).x());
        return out;
    };
    const QList<int> tops = marked(true);
    const QList<int> bottoms = marked(false);
    QVERIFY(!tops.isEmpty());
    QVERIFY(!bottoms.isEmpty());
    QCOMPARE(centres(down), tops);
    QCOMPARE(centres(up), bottoms);
}

void TstChartPaintStudies::rsiBand()
{
    // This height leaves a plot of exactly 500 pixels, so a visible size of 20 percent makes the
    // band 100 pixels high and one RSI point is one pixel.
    PaintRig r(hub.get(), QSize(560, 530));
    rising(r, 20);
    const QColor color(0x30, 0x30, 0xf0);
    const QColor upper(0x30, 0xf0, 0x30);
    const QColor border(0x77, 0x77, 0x77);
    TnBaseProp &s = r.doc.stRCI;
    s.setBool("Show", true);
    s.setInt("VisibleSize", 20);
    s.setColor("Color", color);
    s.setColor("UpperLevelColor", upper);
    s.setInt("UpperLevel", 70);
    s.setColor("BorderColor", border);
    s.setBool("SMAshow", false);
    // Cells without the profile mode: points at the bar centres.
    r.settings.setBool("ClusterProfileMode", false);
    for (ClusterChartItem &b : r.doc.bars)
        b.rci = 50;
    // Only bar 5 reaches the upper level of 70; the others stay at 50.
    r.doc.bars[5].rci = 70;
    r.zoomOut();
    const auto dev = recorded(r);
    const QRect R = r.plotRect();
    QCOMPARE(R.height(), 500);
    const int base = R.bottom() - 1;
    // The band is 100 px high: the border at its top, 70 lies 70 px above the base.
    QVERIFY(hasLine(linesIn(*dev, border, Qt::SolidLine), QLineF(R.left(), base - 100, R.right(), base - 100)));
    QCOMPARE(linesIn(*dev, border, Qt::DashLine).size(), 3);
    const double sh = 0.5;
    // A line takes the level's colour from the bar it leads to. The piece from bar 4 to bar 5 ends
    // at 70 and has the upper colour, while the one leaving bar 5 ends at 50 and goes back to the
    // normal colour.
    QCOMPARE(linesIn(*dev, upper),
             QList<QLineF>({QLineF(r.xOf(4 + sh), base - 50, r.xOf(5 + sh), base - 70)}));
    QVERIFY(hasLine(linesIn(*dev, color), QLineF(r.xOf(5 + sh), base - 70, r.xOf(6 + sh), base - 50)));
    // Painting has brought the chart's own period in line with the setting.
    QCOMPARE(r.doc.rciPeriod, s.getInt("Period"));
}

// The band needs two things: a scale, given by a maximum above zero, and a period greater than 1.
// The values in the bars are the same throughout, so only these conditions decide.
void TstChartPaintStudies::atrNeedsPeriodAndScale()
{
    PaintRig r(hub.get());
    rising(r, 10);
    const QColor color(0x40, 0x40, 0xe0);
    TnBaseProp &s = r.doc.stATR;
    s.setBool("Show", true);
    s.setColor("Color", color);
    for (ClusterChartItem &b : r.doc.bars)
        b.atr = 0.5;
    r.zoomOut();
    // Before any ATR was computed the band has no scale.
    QVERIFY(linesIn(*recorded(r), color).isEmpty());
    // With a scale, ten bars give nine lines.
    r.doc.atrMax = 1;
    QCOMPARE(linesIn(*recorded(r), color).size(), 9);
    // The period 1 reaches the chart's own field although nothing is drawn with it.
    s.setInt("Period", 1);
    QVERIFY(linesIn(*recorded(r), color).isEmpty());
    QCOMPARE(r.doc.atrPeriod, 1);
}

// Direction -1 shows the upper value in the UpColor and 1 the lower value in the DownColor, so the
// line changes both its row and its colour at the turn.
void TstChartPaintStudies::supertrendTurn()
{
    PaintRig r(hub.get());
    rising(r, 4);
    const QColor upColor(0x90, 0x10, 0x10);
    const QColor downColor(0x10, 0x90, 0x10);
    TnBaseProp &s = r.doc.stSupertrend;
    s.setBool("Show", true);
    s.setColor("UpColor", upColor);
    s.setColor("DownColor", downColor);
    const int dirs[] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        ClusterChartItem &b = r.doc.bars[i];
        // The upper values fall from 102 and the lower ones rise from 99, a tick a bar. They stay
        // apart, so a line can be assigned to one of them by its row.
        b.supertrendUpper = 102 - i * kT;
        b.supertrendLower = 99 + i * kT;
        b.supertrendDirection = dirs[i];
    }
    r.zoomOut();
    r.valueAxis->setRange(QCPRange(98, 103));
    const auto dev = recorded(r);
    // The turn comes at bar 2. No line leads from the upper value of bar 1 across to the lower one
    // of bar 2; the piece between these bars uses the lower values at both ends, 99.25 and 99.5.
    QCOMPARE(linesIn(*dev, upColor),
             QList<QLineF>({QLineF(r.xOf(0), r.yOf(102), r.xOf(1), r.yOf(102 - kT))}));
    // Turning up: the segment starts at the previous bar's lower band.
    QCOMPARE(linesIn(*dev, downColor),
             QList<QLineF>({QLineF(r.xOf(1), r.yOf(99 + kT), r.xOf(2), r.yOf(99 + 2 * kT)),
                            QLineF(r.xOf(2), r.yOf(99 + 2 * kT), r.xOf(3), r.yOf(99 + 3 * kT))}));
    // The setting is a whole number in tenths, so a stored 30 would mean a multiplier of 3.
    QCOMPARE(r.doc.supertrendMultiplier, s.getInt("Multiplier2") / 10.0);
}

// Bar i closes at 100 + (i + 1) ticks, so the 3-bar mean at bar 2 is (100.25 + 100.5 + 100.75) / 3
// = 100.5, and at bar 5 it is 101.25. Ten bars with a mean give nine lines.
void TstChartPaintStudies::movingAverages()
{
    PaintRig r(hub.get());
    rising(r, 12);
    const QColor one(0x51, 0x52, 0x53);
    const QColor two(0x61, 0x62, 0x63);
    TnBaseProp &s = r.doc.stMovingAverage;
    s.setInt("Period1", 3);
    s.setString("Type1", "S");
    s.setColor("Color1", one);
    s.setInt("Period2", 1);
    s.setColor("Color2", two);
    // Called after the periods are set, as they decide which averages are in use. The case sets no
    // averages itself; it expects them to be in the bars once the chart was painted.
    r.doc.updateMovingAverageFlag();
    r.zoomOut();
    const auto dev = recorded(r);
    // Bars 2..11 have a 3-bar mean of the closes; line 2 (period 1) is not drawn.
    const QList<QLineF> lines = linesIn(*dev, one);
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines.first(), QLineF(r.xOf(2), r.yOf(100.5), r.xOf(3), r.yOf(100.75)));
    QVERIFY(linesIn(*dev, two).isEmpty());
    QCOMPARE(r.doc.bars[5].movingAverages[0], 100 + 5 * kT);
}

void TstChartPaintStudies::denseLinesOneRunPerColumn()
{
    // 3,000 bars on 440 pixel columns: the average's segments follow the columns, and they
    // still reach its lowest and highest row.
    PaintRig r(hub.get(), QSize(500, 330));
    for (int i = 0; i < 3000; ++i) {
        // Since 7 and 40 have no common divisor, the lows go through all 40 steps in a scattered
        // order, from 100 to 109.75. The average thus jumps up and down many times within one
        // pixel column.
        const double low = 100 + ((i * 7) % 40) * kT;
        r.addBar({{low, 10, 0}, {low + kT, 10, 0}});
    }
    const QColor one(0x51, 0x52, 0x53);
    r.doc.stMovingAverage.setInt("Period1", 2);
    r.doc.stMovingAverage.setString("Type1", "S");
    r.doc.stMovingAverage.setColor("Color1", one);
    r.doc.updateMovingAverageFlag();
    r.zoomOut();
    const auto dev = recorded(r);
    const QList<QLineF> lines = linesIn(*dev, one);
    QVERIFY(!lines.isEmpty());
    // At most about two lines a column are allowed, one within it and one to the next. Drawing
    // each bar would give nearly 3,000.
    QVERIFY2(lines.size() <= 2 * r.plotRect().width() + 2, qPrintable(QString::number(lines.size())));
    double top = 1e9;
    double bottom = -1e9;
    int wantTop = INT_MAX;
    int wantBottom = INT_MIN;
    for (const QLineF &l : lines) {
        top = qMin(top, qMin(l.y1(), l.y2()));
        bottom = qMax(bottom, qMax(l.y1(), l.y2()));
    }
    // Bar 0 has no 2-bar mean and is left out. The highest and lowest rows are taken from the
    // bars' values, so merging must not cut off a peak inside a column.
    for (int i = 1; i < 3000; ++i) {
        const int y = r.yOf(r.doc.bars[i].movingAverages[0]);
        wantTop = qMin(wantTop, y);
        wantBottom = qMax(wantBottom, y);
    }
    QCOMPARE(int(top), wantTop);
    QCOMPARE(int(bottom), wantBottom);
}

void TstChartPaintStudies::pivotLevels()
{
    PaintRig r(hub.get());
    rising(r, 20);
    const QColor pp(0x11, 0x22, 0x33);
    const QColor rc(0x44, 0x22, 0x33);
    const QColor sc(0x11, 0x55, 0x33);
    TnBaseProp &s = r.doc.stPivotPoints;
    s.setBool("Show", true);
    s.setInt("Levels", 3);
    s.setColor("PPColor", pp);
    s.setColor("RColor", rc);
    s.setColor("SColor", sc);
    // The first period is closed and covers bars 2 to 9. The second has -1 as its last bar,
    // meaning it is still open, and its lines run to the chart's last bar, 19.
    PivotPeriod a;
    a.firstBar = 2;
    a.lastBar = 9;
    PivotPeriod b;
    b.firstBar = 10;
    b.lastBar = -1;
    // Both periods get the same levels, spaced half a point apart, so the expected lines differ
    // only in where they start and end.
    for (PivotPeriod *p : {&a, &b}) {
        p->pp = 101;
        p->r1 = 101.5;
        p->s1 = 100.5;
        p->r2 = 102;
        p->s2 = 100;
        p->r3 = 102.5;
        p->s3 = 99.5;
    }
    r.doc.pivotPeriods = {a, b};
    r.zoomOut();
    const auto dev = recorded(r);
    const auto line = [&](int x1, int x2, double price) {
        return QLineF(r.xOf(x1), r.yOf(price), r.xOf(x2), r.yOf(price));
    };
    // Seven lines a period; the open one reaches the last bar.
    QCOMPARE(linesIn(*dev, pp), QList<QLineF>({line(2, 9, 101), line(10, 19, 101)}));
    QCOMPARE(linesIn(*dev, rc, Qt::SolidLine), QList<QLineF>({line(2, 9, 101.5), line(10, 19, 101.5)}));
    QCOMPARE(linesIn(*dev, sc, Qt::DashLine), QList<QLineF>({line(2, 9, 100), line(10, 19, 100)}));
    QCOMPARE(linesIn(*dev, rc, Qt::DotLine), QList<QLineF>({line(2, 9, 102.5), line(10, 19, 102.5)}));
    // Each level has a style of its own rank: the first solid, the second dashed, the third
    // dotted. The total of 14, seven lines for two periods, rules out extra lines in styles not
    // listed above.
    QCOMPARE(linesIn(*dev, sc).size() + linesIn(*dev, rc).size() + linesIn(*dev, pp).size(), 14);
    // Labels just above the right end of each line.
    const QStringList t = texts(*dev);
    for (const char *label : {"PP", "R1", "S1", "R2", "S2", "R3", "S3"})
        QCOMPARE(t.count(label), 2);
    // The first R3 found belongs to the first period, so its place is measured from bar 9.
    const Op *label = textOp(*dev, "R3");
    QVERIFY(label->at.x() < r.xOf(9) - 2 && label->at.y() < r.yOf(102.5) - 2);
    QCOMPARE(label->pen, rc);
}

void TstChartPaintStudies::barComplete_data()
{
    // below is how far under the last bar's low the text hangs, in price; -1 means that no text is
    // expected. A percent of -1 is the chart's own sign for no value.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("chartType");
    QTest::addColumn<int>("percent");
    QTest::addColumn<double>("below");
    QTest::newRow("footprint: half a tick lower") << 1 << 0 << 57 << kT / 2;
    QTest::newRow("bar chart") << 0 << 0 << 57 << 0.0;
    QTest::newRow("reverse chart: none") << 1 << 8 << 57 << -1.0;
    QTest::newRow("no percent") << 1 << 0 << -1 << -1.0;
}

void TstChartPaintStudies::barComplete()
{
    QFETCH(int, kind);
    QFETCH(int, chartType);
    QFETCH(int, percent);
    QFETCH(double, below);
    PaintRig r(hub.get());
    rising(r, 5);
    r.doc.chartKind = kind;
    r.doc.chartType = chartType;
    r.doc.barCompletePercent = percent;
    const QColor color(0xc0, 0x10, 0xc0);
    r.doc.stBarComplete.setBool("Show", true);
    r.doc.stBarComplete.setColor("Color", color);
    r.zoomOut();
    const auto dev = recorded(r);
    const Op *op = textOp(*dev, "57%");
    if (below < 0) {
        QVERIFY(!op);
        return;
    }
    QVERIFY(op);
    QCOMPARE(op->pen, color);
    // labelStackDown is read after painting, so it includes the room taken by other labels under
    // the bar. The text has to come below them, within 30 pixels.
    const int top = r.yOf(r.doc.bars[4].low - below) + r.doc.labelStackDown + 1;
    QVERIFY(op->at.y() > top && op->at.y() < top + 30);
    QCOMPARE(op->at.x(), double(r.xOf(4)));
    // Scrolled out of view: none.
    r.keyAxis->setRange(QCPRange(0, 2));
    QVERIFY(!textOp(*recorded(r), "57%"));
}

// Uses one line from the VWAP and one from the RSI band. The second half paints the same chart
// with loading off, which shows that the first half was empty because of the flag and not because
// of the setup.
void TstChartPaintStudies::nothingWhileLoading()
{
    PaintRig r(hub.get());
    vwapChart(r, false);
    r.doc.stRCI.setBool("Show", true);
    for (ClusterChartItem &b : r.doc.bars)
        b.rci = 50;
    r.doc.stRCI.setColor("Color", kBand2);
    r.doc.stRCI.setBool("BorderLines", false);
    r.doc.loading = 1;
    auto dev = recorded(r);
    QVERIFY(linesIn(*dev, kRow).isEmpty());
    QVERIFY(linesIn(*dev, kBand2).isEmpty());
    r.doc.loading = 0;
    dev = recorded(r);
    QVERIFY(!linesIn(*dev, kRow).isEmpty());
    QVERIFY(!linesIn(*dev, kBand2).isEmpty());
}

// Declared here because the cases below use them before they are defined. The default number of
// bars may stand only in this declaration.
static void addAllStudies(PaintRig &r);
static void addDenseStudies(PaintRig &r, quint32 seed, int bars = 3000);

void TstChartPaintStudies::lineBatchAsPainter_data()
{
    // maxStep and maxRise limit how far one line goes across and up or down. A negative edge lets
    // the lines leave the image, and the rows using one are clipped as well.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("maxStep");
    QTest::addColumn<int>("maxRise");
    QTest::addColumn<int>("edge");
    QTest::addColumn<bool>("clipped");
    QTest::newRow("columns of a zoomed-out line") << 0 << 1 << 40 << 12 << false;
    QTest::newRow("steep and flat, backwards too") << 0 << 3 << 300 << 12 << false;
    QTest::newRow("wide steps") << 0 << 40 << 20 << 12 << false;
    QTest::newRow("up to the image's edges") << 0 << 2 << 60 << 0 << false;
    QTest::newRow("two pixels off the image's edges") << 0 << 2 << 60 << 2 << false;
    QTest::newRow("two-pixel pen") << 2 << 2 << 60 << 12 << false;
    QTest::newRow("three-pixel pen up to the edges") << 3 << 3 << 90 << 0 << false;
    QTest::newRow("three-pixel pen five pixels off the edges") << 3 << 3 << 90 << 5 << false;
    QTest::newRow("one pixel off the image's edges") << 0 << 3 << 60 << 1 << false;
    QTest::newRow("two-pixel pen up to the edges") << 2 << 2 << 60 << 0 << false;
    QTest::newRow("two-pixel pen one pixel off the edges") << 2 << 2 << 60 << 1 << false;
    QTest::newRow("eight-pixel pen up to the edges") << 8 << 3 << 60 << 0 << false;
    QTest::newRow("up to the edges, clipped short of them") << 0 << 2 << 60 << 0 << true;
    QTest::newRow("across the clip's edges") << 0 << 2 << 200 << -20 << true;
    QTest::newRow("two-pixel pen across the clip's edges") << 2 << 2 << 200 << -20 << true;
}

// Lines batched and written into the image: the same pixels as the painter's drawLines
// over the same runs of lines. edge: how far the lines keep from the image's edges.
void TstChartPaintStudies::lineBatchAsPainter()
{
    QFETCH(int, width);
    QFETCH(int, maxStep);
    QFETCH(int, maxRise);
    QFETCH(int, edge);
    QFETCH(bool, clipped);
    // The seed comes from the row's own numbers, so each row has different lines but the same ones
    // on every run.
    QRandomGenerator random(quint32(maxStep * 1000 + maxRise + width * 7 + edge));
    QList<QLine> lines;
    int x = qMax(edge, 0);
    int y = 400;
    while (lines.size() < 2000) {
        // One number in ten picks each special case: 0 goes backwards, 1 is level, 2 is vertical,
        // and 3 adds a single point after the line. The rest are ordinary steps, each starting
        // where the last one ended.
        const int kind = int(random.bounded(10));
        int dx = int(random.bounded(maxStep + 1));
        if (kind == 0)
            dx = -dx;
        int dy = int(random.bounded(2 * maxRise + 1)) - maxRise;
        if (kind == 1)
            dy = 0;
        if (kind == 2)
            dx = 0;
        const QPoint from(x, y);
        x = qMax(edge, x + dx);
        y = qBound(edge, y + dy, 799 - edge);
        // At the right end the chain goes back to the left, and the line drawn for that step
        // crosses nearly the whole image. Long lines are thus tested along with the short ones.
        if (x > 1199 - edge)
            x = edge;
        lines << QLine(from, QPoint(x, y));
        // Now and then a chain starts anew, or a point.
        if (kind == 3)
            lines << QLine(QPoint(x, y), QPoint(x, y));
    }
    const QColor color(0x30, 0xc0, 0xff);
    const QRect clip(0, 0, 1140, 790);
    QImage written(1200, 800, QImage::Format_RGB32);
    written.fill(Qt::black);
    QImage painted = written;
    {
        // The inner block ends the painter before the images are compared. The batch is declared
        // last and so is destroyed first, while the pens and the painter it draws with still
        // exist; nothing here flushes it by hand.
        QPainter p(&written);
        if (clipped)
            p.setClipRect(clip);
        ChartPens pens;
        pens.begin(&p);
        LineBatch batch(&p, pens);
        batch.setPen(color, width);
        for (const QLine &l : std::as_const(lines))
            batch.add(l.x1(), l.y1(), l.x2(), l.y2());
    }
    {
        QPainter p(&painted);
        if (clipped)
            p.setClipRect(clip);
        ChartPens pens;
        pens.begin(&p);
        pens.set(color, width);
        // The painter gets the lines in runs of 256, the last one shorter: 2,000 lines would make
        // seven full runs and one of 208.
        for (qsizetype k = 0; k < lines.size(); k += 256)
            p.drawLines(lines.constData() + k, int(qMin<qsizetype>(256, lines.size() - k)));
    }
    QCOMPARE(written, painted);
}

void TstChartPaintStudies::patternLinesAsPainter_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("edge");
    QTest::addColumn<bool>("clipped");
    QTest::newRow("dashed") << int(Qt::DashLine) << 12 << false;
    QTest::newRow("dotted") << int(Qt::DotLine) << 12 << false;
    QTest::newRow("dashed up to the image's edges") << int(Qt::DashLine) << 0 << false;
    QTest::newRow("dotted one pixel off the edges") << int(Qt::DotLine) << 1 << false;
    QTest::newRow("dashed across the clip's edges") << int(Qt::DashLine) << -20 << true;
    QTest::newRow("dotted across the clip's edges") << int(Qt::DotLine) << -20 << true;
    QTest::newRow("dash-dot, left to the painter") << int(Qt::DashDotLine) << 12 << false;
}

// Dashed and dotted lines, each drawn alone (level and border lines): written into the
// image, the same pixels as the painter's drawLine of each, at any place and length.
void TstChartPaintStudies::patternLinesAsPainter()
{
    QFETCH(int, style);
    QFETCH(int, edge);
    QFETCH(bool, clipped);
    QRandomGenerator random(quint32(style * 100 + edge + 50));
    QList<QLine> lines;
    // With a negative edge the lines still stay inside the image. They cross the clip instead,
    // which starts at 30, 10 and is smaller than the image on all sides.
    const int lo = qMax(edge, 0);
    while (lines.size() < 600) {
        // Kind 0 is horizontal, 1 vertical and 2 slanted with a slope of one third. Kind 3 is
        // horizontal and shorter than 40 pixels, short enough to end within the first few dashes.
        const int kind = int(random.bounded(4));
        const int x = lo + int(random.bounded(1200 - 2 * lo));
        const int y = lo + int(random.bounded(800 - 2 * lo));
        const int length = int(random.bounded(kind == 3 ? 40 : 1300));
        const int sign = random.bounded(2) ? 1 : -1;
        QPoint to(x, y);
        if (kind == 0 || kind == 3)
            to.rx() += sign * length;
        else if (kind == 1)
            to.ry() += sign * length;
        else
            to += QPoint(length, sign * length / 3);
        to = QPoint(qBound(lo, to.x(), 1199 - lo), qBound(lo, to.y(), 799 - lo));
        lines << QLine(QPoint(x, y), to);
    }
    const QColor color(0xff, 0xc0, 0x30);
    const QRect clip(30, 10, 1100, 760);
    QImage written(1200, 800, QImage::Format_RGB32);
    written.fill(Qt::black);
    QImage painted = written;
    {
        QPainter p(&written);
        if (clipped)
            p.setClipRect(clip);
        ChartPens pens;
        pens.begin(&p);
        LineBatch batch(&p, pens);
        batch.setPen(color, 0, Qt::PenStyle(style));
        // Uses line() and not add(), as each line stands alone here. The other image calls
        // drawLine once for each, so in both the dash pattern begins anew at every line's start.
        for (const QLine &l : std::as_const(lines))
            batch.line(l.x1(), l.y1(), l.x2(), l.y2());
    }
    {
        QPainter p(&painted);
        if (clipped)
            p.setClipRect(clip);
        ChartPens pens;
        pens.begin(&p);
        pens.set(color, 0, Qt::PenStyle(style));
        for (const QLine &l : std::as_const(lines))
            p.drawLine(l);
    }
    QCOMPARE(written, painted);
}

// The zooms go from more than two bars in a pixel column to about thirty pixels for a bar, so both
// the merged and the bar by bar drawing are covered.
void TstChartPaintStudies::studiesAsPainter_data()
{
    QTest::addColumn<double>("barsInView");
    QTest::newRow("every bar, under a pixel each") << 3000.0;
    QTest::newRow("about a pixel a bar") << 1250.0;
    QTest::newRow("400 bars") << 400.0;
    QTest::newRow("45 bars") << 45.0;
}

// Every study over bars at several zooms: the lines written into the image are the
// picture the painter draws.
void TstChartPaintStudies::studiesAsPainter()
{
    // Both images come from one rig with the same view, so the only difference between them is how
    // the lines reach the pixels.
    QFETCH(double, barsInView);
    PaintRig r(hub.get(), QSize(1400, 800), true);
    addDenseStudies(r, 7);
    ClusterChart &d = r.doc;
    const double n = double(d.bars.size());
    double low = d.bars.constLast().low;
    double high = d.bars.constLast().high;
    for (qint64 i = qint64(n - barsInView); i < d.bars.size(); ++i) {
        low = qMin(low, d.bars.at(i).low);
        high = qMax(high, d.bars.at(i).high);
    }
    r.keyAxis->setRange(QCPRange(n - barsInView, n));
    r.valueAxis->setRange(QCPRange(low - 2, high + 2));
    const QSize size = r.item.viewport().size();
    // The switch is static, so it is set back to true after the painter has ended; a case that
    // runs later would otherwise test the slow path against itself.
    const auto paint = [&r, size](bool direct) {
        LineBatch::directWrites() = direct;
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::black);
        {
            QPainter p(&img);
            r.plot->draw(&p);
        }
        LineBatch::directWrites() = true;
        return img;
    };
    const QImage written = paint(true);
    const QImage painted = paint(false);
    // Guards against two empty pictures passing as equal.
    QImage blank(size, QImage::Format_RGB32);
    blank.fill(Qt::black);
    QVERIFY(written != blank);
    QCOMPARE(written, painted);
}

void TstChartPaintStudies::studiesAtWidthsAsPainter_data()
{
    QTest::addColumn<double>("barsInView");
    QTest::addColumn<int>("width");
    QTest::newRow("5,000 bars on 1920 pixels, one-pixel lines") << 5000.0 << 1;
    QTest::newRow("5,000 bars, two-pixel lines") << 5000.0 << 2;
    QTest::newRow("5,000 bars, three-pixel lines") << 5000.0 << 3;
    QTest::newRow("400 bars, one-pixel lines") << 400.0 << 1;
    QTest::newRow("400 bars, two-pixel lines") << 400.0 << 2;
    QTest::newRow("400 bars, three-pixel lines") << 400.0 << 3;
}

// A full-screen chart of 5,000 bars with every study line in one width, solid and the
// pivots' dashed and dotted levels: the lines written into the image from the columns'
// bars taken at once are the picture the painter draws from bar after bar.
void TstChartPaintStudies::studiesAtWidthsAsPainter()
{
    QFETCH(double, barsInView);
    QFETCH(int, width);
    PaintRig r(hub.get(), QSize(1920, 1080), true);
    addDenseStudies(r, 23, 5000);
    ClusterChart &d = r.doc;
    // The settings number the averages from 1, while the bars' array of averages starts at 0.
    for (int k = 1; k <= 5; ++k)
        d.stMovingAverage.setInt("LineWidth" + QString::number(k), width);
    for (TnBaseProp *s : {&d.stTWap, &d.stATR, &d.stRCI, &d.stSupertrend, &d.stPivotPoints,
                          &d.stUnfinishedAuction})
        s->setInt("LineWidth", width);
    d.stRCI.setInt("SMAlineWidth", width);
    d.stRCI.setBool("SMAshow", true);
    d.stPivotPoints.setInt("Levels", 3);
    for (VwapItem *row : std::as_const(d.vwap.rows)) {
        row->lineWidth = width;
        for (VwapDevItem &dev : row->dev.items)
            dev.lineWidth = width;
    }
    // The TD lines take their width from this field of the plot here, not from a setting as the
    // studies above do.
    r.plot->tdLineWidth = width;
    const double n = double(d.bars.size());
    double low = d.bars.constLast().low;
    double high = d.bars.constLast().high;
    for (qint64 i = qint64(n - barsInView); i < d.bars.size(); ++i) {
        low = qMin(low, d.bars.at(i).low);
        high = qMax(high, d.bars.at(i).high);
    }
    r.keyAxis->setRange(QCPRange(n - barsInView, n));
    r.valueAxis->setRange(QCPRange(low - 2, high + 2));
    const QSize size = r.item.viewport().size();
    // fast: the lines written into the image, a pixel column's bars taken at once from the
    // values read for the paint; else every line drawn by the painter, bar by bar, from
    // the bars themselves.
    const auto paint = [&r, size](bool fast) {
        LineBatch::directWrites() = fast;
        ChartPaint::columnRuns() = fast;
        ChartPaint::StudyRows::enabled() = fast;
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::black);
        {
            QPainter p(&img);
            r.plot->draw(&p);
        }
        LineBatch::directWrites() = true;
        ChartPaint::columnRuns() = true;
        ChartPaint::StudyRows::enabled() = true;
        return img;
    };
    // Twice: the second paint finds the shapes and the study rows of the first.
    const QImage written = paint(true);
    // The first paint may fill stores that the second reads, so the second is compared with the
    // first before either is compared with the slow drawing.
    QCOMPARE(paint(true), written);
    const QImage painted = paint(false);
    QImage blank(size, QImage::Format_RGB32);
    blank.fill(Qt::black);
    QVERIFY(written != blank);
    QCOMPARE(written, painted);
}

void TstChartPaintStudies::axisPixelsMapAsEach_data()
{
    QTest::addColumn<bool>("keys");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<bool>("logarithmic");
    QTest::newRow("prices") << false << false << false;
    QTest::newRow("prices, reversed") << false << true << false;
    QTest::newRow("bars") << true << false << false;
    QTest::newRow("bars, reversed") << true << true << false;
    QTest::newRow("prices, logarithmic") << false << false << true;
}

void TstChartPaintStudies::axisPixelsMapAsEach()
{
    // A run of values mapped at once gives each value's own pixel: within the view and far
    // out of it, at the clamp, halves, NaN and infinities, runs of odd and even length.
    QFETCH(bool, keys);
    QFETCH(bool, reversed);
    QFETCH(bool, logarithmic);
    PaintRig r(hub.get(), QSize(1000, 700));
    TnAxis *axis = keys ? r.keyAxis.get() : r.valueAxis.get();
    if (logarithmic)
        axis->setScaleType(QCPAxis::stLogarithmic);
    axis->setRangeReversed(reversed);
    axis->setRange(QCPRange(4480.25, 4512.75));
    // Made after the scale type, direction and range are set, so that it is built from the axis in
    // its final state.
    const ChartPaint::AxisPixels px(axis);
    QRandomGenerator random(11);
    std::vector<double> values;
    const double lo = 4480.25;
    const double span = 4512.75 - 4480.25;
    const double size = keys ? r.plotRect().width() : r.plotRect().height();
    // The random values cover three times the visible span: the view itself and one span on either
    // side of it.
    for (int k = 0; k < 20000; ++k)
        values.push_back(lo - span + 3 * span * random.generateDouble());
    // Pixel halves and their neighbours, on both sides of pixel 0, and the clamp at +-1e6.
    for (int k = -4 * int(size); k <= 6 * int(size); ++k) {
        const double v = lo + (k * 0.5) / size * span;
        values.push_back(v);
        values.push_back(std::nextafter(v, 1e300));
        values.push_back(std::nextafter(v, -1e300));
    }
    for (double pixels : {1e6, 1e6 + 0.5, 999999.5, 2e6})
        for (double sign : {1.0, -1.0})
            values.push_back(lo + sign * pixels / size * span);
    for (double v : {std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), 1e300, -1e300, 0.0, -0.0,
                     std::numeric_limits<double>::denorm_min()})
        for (int k = 0; k < 3; ++k)
            values.insert(values.begin() + qsizetype(random.bounded(int(values.size()))), v);
    for (size_t n : {size_t(0), size_t(1), size_t(2), size_t(3), values.size()}) {
        // One element more than asked for, filled with a mark that must still be there afterwards:
        // a mapping working in groups could write past the end when the length does not fit. With
        // n = 0 nothing may be written.
        std::vector<int> out(n + 1, 12345);
        px.map(values.data(), out.data(), n);
        for (size_t k = 0; k < n; ++k)
            QVERIFY2(out[k] == px(values[k]),
                     qPrintable(QStringLiteral("%1 of %2: %3").arg(k).arg(n).arg(values[k], 0, 'g', 17)));
        QCOMPARE(out[n], 12345);
    }
    // Each value's pixel is the axis's own.
    for (const double v : values)
        QVERIFY2(px(v) == chartPixel(axis->coordToPixel(v)),
                 qPrintable(QStringLiteral("%1").arg(v, 0, 'g', 17)));
}

void TstChartPaintStudies::studyRowsAsBars_data()
{
    QTest::addColumn<double>("barsInView");
    QTest::newRow("every bar, under a pixel each") << 3000.0;
    QTest::newRow("400 bars") << 400.0;
    QTest::newRow("45 bars") << 45.0;
}

// The study values read once per paint draw what reading each bar draws: on two charts
// built alike, one painted each way, at the first paint (values computed while drawn), the
// next, after a trade in the last bar, after a trade that opens a bar, and after a reload.
void TstChartPaintStudies::studyRowsAsBars()
{
    QFETCH(double, barsInView);
    // Two rigs are needed because painting computes and stores values in the bars. On a single
    // chart the second way would find what the first had left.
    PaintRig fast(hub.get(), QSize(1400, 800), true);
    PaintRig plain(hub.get(), QSize(1400, 800), true);
    const auto view = [barsInView](PaintRig &r) {
        const ClusterChart &d = r.doc;
        const double n = double(d.bars.size());
        double low = d.bars.constLast().low;
        double high = d.bars.constLast().high;
        // The start is kept at 0 or above, as a view may be wider than the chart. The view is
        // worked out anew at each step because trades change the highs and the number of bars.
        for (qint64 i = qMax<qint64>(0, qint64(n - barsInView)); i < d.bars.size(); ++i) {
            low = qMin(low, d.bars.at(i).low);
            high = qMax(high, d.bars.at(i).high);
        }
        r.keyAxis->setRange(QCPRange(n - barsInView, n));
        r.valueAxis->setRange(QCPRange(low - 2, high + 2));
    };
    const QSize size = fast.item.viewport().size();
    const auto paint = [size](PaintRig &r, bool rows) {
        ChartPaint::StudyRows::enabled() = rows;
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::black);
        {
            QPainter p(&img);
            r.plot->draw(&p);
        }
        ChartPaint::StudyRows::enabled() = true;
        return img;
    };
    // Starts as a null image, so the first picture counts as changed.
    QImage last;
    // changed: the picture is not the last step's.
    const auto compare = [&](const char *step, bool changed) {
        view(fast);
        view(plain);
        const QImage a = paint(fast, true);
        const QImage b = paint(plain, false);
        QVERIFY2(a == b, step);
        // Where a step should change the picture, a stale one would be equal on both charts only
        // if both missed the change; this check catches that too.
        QVERIFY2((a != last) == changed, step);
        last = a;
    };
    // A trade at the last bar's time plus seconds, above its high; the window's study pass
    // then sets the VWAP and TWAP of the bar and leaves its averages to the painter.
    const auto trade = [](PaintRig &r, int seconds) {
        ClusterChart &d = r.doc;
        Tick1secItem t;
        // The bars are a minute apart, so 30 seconds after the last bar's start still falls into
        // it, and 60 seconds opens the next.
        t.time = t.preciseTime = d.bars.constLast().time.addSecs(seconds);
        // Three ticks above the high, so the bar surely changes its shape and the picture with it.
        t.price = d.bars.constLast().high + 3 * kT;
        t.volume = 500;
        t.trades = 3;
        t.deltaAggr = t.deltaTick = 500;
        addTradeToChart(&d, t, &r.sym, d.chartType, d.barSizeValue(), 0, kT, 1, true);
        // Taken after the trade is added: that may append a bar, which both changes which one is
        // last and can move the others in memory.
        ClusterChartItem &b = d.bars.last();
        b.priceVolumeSum += t.price * double(t.volume);
        for (int m = 0; m < 2; ++m) {
            VwapPoint &pt = b.vwapPoints[m];
            // The sums are built from the bar before plus this bar's own totals and not added to
            // what is there, so the bar's earlier amount is not counted twice. If there is no bar
            // before, an empty point serves as the start.
            const VwapPoint before = d.bars.size() > 1 ? d.bars.at(d.bars.size() - 2).vwapPoints[m]
                                                       : VwapPoint();
            pt.volume = before.volume + double(b.volume);
            pt.priceVolume = before.priceVolume + b.priceVolumeSum;
            pt.vwapValue = pt.priceVolume / pt.volume;
            pt.deviation = std::isnan(before.deviation) ? 0.5 : before.deviation;
        }
        b.twapCount = d.bars.size() > 1 ? d.bars.at(d.bars.size() - 2).twapCount + 1 : 1;
        b.twap = t.price - kT;
        // NaN marks the averages as not yet computed. The painter has to fill them in, and the
        // version that reads all values once must then use the new ones.
        for (double &v : b.movingAverages)
            v = ClusterChartItem::NaN;
    };
    for (PaintRig *r : {&fast, &plain})
        addDenseStudies(*r, 7);
    compare("first paint", true);
    if (QTest::currentTestFailed())
        return;
    compare("next paint", false);
    if (QTest::currentTestFailed())
        return;
    const qsizetype bars = fast.doc.bars.size();
    for (PaintRig *r : {&fast, &plain})
        trade(*r, 30);
    // Confirms that the trade stayed in the last bar. The check after the next trade confirms the
    // opposite, so each step tests the case it is named for.
    QCOMPARE(fast.doc.bars.size(), bars);
    compare("a trade in the last bar", true);
    if (QTest::currentTestFailed())
        return;
    for (PaintRig *r : {&fast, &plain})
        trade(*r, 60);
    QCOMPARE(fast.doc.bars.size(), bars + 1);
    compare("a trade opening a bar", true);
    if (QTest::currentTestFailed())
        return;
    // Resets both charts and fills them with another seed. The number of bars may match an earlier
    // state while the values do not, so anything kept from before the reload would show.
    for (PaintRig *r : {&fast, &plain}) {
        r->doc.reset();
        addDenseStudies(*r, 11);
    }
    compare("a reload", true);
}

void TstChartPaintStudies::textImagesAsText_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("rect");
    QTest::addColumn<int>("format");
    const int rgb = int(QImage::Format_RGB32);
    QTest::newRow("label centred in a narrower rect") << 11 << "R3" << QSize(13, 11) << rgb;
    QTest::newRow("small, odd width") << 9 << "PP" << QSize(15, 9) << rgb;
    QTest::newRow("large percent") << 17 << "57%" << QSize(20, 19) << rgb;
    QTest::newRow("premultiplied image")
            << 12 << "S1" << QSize(14, 12) << int(QImage::Format_ARGB32_Premultiplied);
}

// A text centred at a fraction of a pixel in its rect, drawn from its image at many places
// over a varied background, leaves the pixels drawText leaves; the image is in use here.
void TstChartPaintStudies::textImagesAsText()
{
    QFETCH(int, pixelSize);
    QFETCH(QString, text);
    QFETCH(QSize, rect);
    QFETCH(int, format);
    rig::setUpFontsAndLocale();
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(pixelSize);
    // One lambda draws the text for both images, once directly and once as the source for the
    // stored picture, so font, alignment and rect cannot differ between them. TextDontClip matters
    // where the text is wider than its rect.
    const TextImages::Draw draw = [text, rect](QPainter *p, const QPoint &o) {
        p->drawText(QRect(o, rect), Qt::AlignCenter | Qt::TextDontClip, text);
    };
    QImage background(300, 200, QImage::Format(format));
    // Colours change from pixel to pixel, so a blend that assumes a plain background, or is off by
    // one pixel, leaves a difference.
    for (int y = 0; y < background.height(); ++y)
        for (int x = 0; x < background.width(); ++x)
            background.setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 5) & 255, (x * y) & 255));
    QImage drawn = background.copy();
    QImage blended = background.copy();
    TextImages images;
    bool same = false;
    QRandomGenerator random(5);
    QList<QPoint> places;
    // Some places start up to 10 pixels left of or above the image, and others run over its right
    // and lower sides, so texts cut by the clip are compared as well.
    for (int k = 0; k < 60; ++k)
        places << QPoint(random.bounded(-10, 300), random.bounded(-10, 200));
    // Both images go through the same painter setup and the same list of places, in the same
    // order, since overlapping texts would otherwise cover each other differently.
    for (QImage *img : {&drawn, &blended}) {
        QPainter p(img);
        p.setClipRect(QRect(3, 4, 280, 190));
        p.setFont(font);
        p.setPen(QColor(0xe0, 0xc0, 0x30));
        for (const QPoint &at : std::as_const(places)) {
            if (img == &drawn) {
                draw(&p, at);
                continue;
            }
            QVERIFY(TextImages::usable(&p));
            // The key joins font and text, so the 60 places ask for the same entry. The rect
            // handed over starts at 0, 0, and the real place is given only when painting.
            const TextImages::Entry &e = images.entry(
                    &p, font.key() + text, QRect(QPoint(0, 0), rect), draw);
            same = e.same;
            TextImages::paint(&p, e, at, draw);
        }
    }
    QVERIFY(same);
    QVERIFY(drawn != background);
    QCOMPARE(blended, drawn);
}

void TstChartPaintStudies::pivotLabelImagesAsText_data()
{
    QTest::addColumn<double>("barsInView");
    QTest::addColumn<int>("fontSize");
    QTest::newRow("every bar") << 3000.0 << 9;
    QTest::newRow("400 bars, larger labels") << 400.0 << 13;
    QTest::newRow("45 bars") << 45.0 << 10;
}

// Pivot labels blended from their images leave the pixels of the texts, with every study
// drawn around them, at several zooms.
void TstChartPaintStudies::pivotLabelImagesAsText()
{
    QFETCH(double, barsInView);
    QFETCH(int, fontSize);
    PaintRig r(hub.get(), QSize(1400, 800), true);
    r.generate(3000, 8);
    addAllStudies(r);
    ClusterChart &d = r.doc;
    d.stPivotPoints.setInt("Levels", 3);
    d.stPivotPoints.setInt("FontSize", fontSize);
    // Drops the single period that addAllStudies put in, so that only the periods made below are
    // drawn.
    d.pivotPeriods.clear();
    for (qint64 start = 0; start < d.bars.size(); start += 37) {
        PivotPeriod p;
        p.firstBar = qint32(start);
        // The periods follow each other without gaps, 0 to 36, 37 to 73 and so on. For 3,000 bars
        // the last one starts at 2997 and is left open with -1.
        p.lastBar = start + 37 < d.bars.size() ? qint32(start + 36) : -1;
        // The middle is rounded to a whole tick, and so the levels, set 3, 7 and 12 ticks away
        // from it, lie on ticks too.
        const double mid = std::round(d.bars.at(start).close / kT) * kT;
        p.pp = mid;
        p.r1 = mid + 3 * kT;
        p.s1 = mid - 3 * kT;
        p.r2 = mid + 7 * kT;
        p.s2 = mid - 7 * kT;
        p.r3 = mid + 12 * kT;
        p.s3 = mid - 12 * kT;
        d.pivotPeriods << p;
    }
    const double n = double(d.bars.size());
    double low = d.bars.constLast().low;
    double high = d.bars.constLast().high;
    for (qint64 i = qint64(n - barsInView); i < d.bars.size(); ++i) {
        low = qMin(low, d.bars.at(i).low);
        high = qMax(high, d.bars.at(i).high);
    }
    r.keyAxis->setRange(QCPRange(n - barsInView, n));
    r.valueAxis->setRange(QCPRange(low - 2, high + 2));
    const QSize size = r.item.viewport().size();
    const auto paint = [&r, size](bool images) {
        TextImages::enabled() = images;
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::black);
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
    // Without labels the picture has to change. This shows that there were labels in view to
    // compare in the first place.
    d.stPivotPoints.setBool("ViewLabel", false);
    QVERIFY(paint(true) != drawn);
}

// Every study on over the rig's generated bars (at least 101): ATR, RSI, SuperTrend,
// pivots, TD lines, fractals, TWAP, unfinished auctions, the bar-complete text, two
// averages and a session VWAP with two bands.
static void addAllStudies(PaintRig &r)
{
    ClusterChart &d = r.doc;
    d.stATR.setBool("Show", true);
    d.stRCI.setBool("Show", true);
    d.stSupertrend.setBool("Show", true);
    d.stPivotPoints.setBool("Show", true);
    d.stTDSequential.setBool("Show", true);
    d.stWilliamsFractals.setBool("Show", true);
    d.stWilliamsFractals.setInt("Period", 5);
    d.stTWap.setBool("Show", true);
    d.stUnfinishedAuction.setBool("Show", true);
    d.stBarComplete.setBool("Show", true);
    d.stMovingAverage.setInt("Period1", 9);
    d.stMovingAverage.setColor("Color1", QColor(0xff, 0xa0, 0x20));
    d.stMovingAverage.setInt("Period2", 21);
    d.stMovingAverage.setColor("Color2", QColor(0x40, 0xa0, 0xff));
    // Has to follow the period settings, which it reads to see which averages are in use.
    d.updateMovingAverageFlag();
    d.barCompletePercent = 57;
    // Set before calcAtr is called below, as the computation works with the chart's own period.
    d.atrPeriod = 14;
    for (qint64 i = 0; i < d.bars.size(); ++i) {
        ClusterChartItem &b = d.bars[i];
        // The true range is taken as high minus low, without the gap to the bar before, which is
        // enough for drawing. The times are rewritten to exact minutes; studyRowsAsBars relies on
        // that when it places a trade 30 or 60 seconds after the last bar.
        b.trueRange = b.high - b.low;
        b.time = QDateTime(QDate(2024, 3, 4), QTime(9, 30), Qt::UTC).addSecs(60 * i);
    }
    // The order counts: the ATR is averaged from the true ranges set above, and SuperTrend in turn
    // builds its bands from the ATR.
    d.calcAtr();
    d.calcRci();
    d.calcSupertrend();
    d.pivotPeriods.clear();
    PivotPeriod p;
    p.firstBar = 60;
    p.lastBar = -1;
    // The pivot is the mean of high, low and close of the bar before the period, rounded to a
    // tick. A high of 101, low of 100 and close of 100.75 give 100.58, which becomes 100.5.
    const ClusterChartItem &ref = d.bars.at(59);
    p.pp = std::round((ref.high + ref.low + ref.close) / 3 / kT) * kT;
    p.r1 = p.pp + 2;
    p.s1 = p.pp - 2;
    p.r2 = p.pp + 4;
    p.s2 = p.pp - 4;
    p.r3 = p.pp + 6;
    p.s3 = p.pp - 6;
    d.pivotPeriods << p;
    // Bars 30 and 90 get lines at the high and bar 55 one at the low, so bar 30's line ends within
    // the chart and the other two run on.
    d.tdValues = {30, -55, 90};
    // One session VWAP with two bands and a TWAP, from the generated bars.
    d.vwap.clearRows();
    auto *row = new VwapItem;
    row->state = row->hasData = true;
    row->color = QColor(0xff, 0xff, 0xff);
    row->lineWidth = 2;
    row->dev.items = {VwapDevItem{10, VwapTypes::DtPers, QColor(0xff, 0x60, 0x60), 1, -1},
                      VwapDevItem{-10, VwapTypes::DtPers, QColor(0x60, 0xff, 0x60), 1, -1}};
    d.vwap.rows << row;
    double vol = 0;
    double pv = 0;
    double sq = 0;
    double twapSum = 0;
    for (qint64 i = 0; i < d.bars.size(); ++i) {
        ClusterChartItem &b = d.bars[i];
        // Cleared first, so that the amount is right even if the bar came with one.
        // addDenseStudies later reads it for its second row.
        b.priceVolumeSum = 0;
        for (const ClusterCell &c : b.cells)
            b.priceVolumeSum += c.price * c.volume;
        vol += b.volume;
        pv += b.priceVolumeSum;
        VwapPoint &pt = b.vwapPoints[0];
        pt.volume = vol;
        pt.priceVolume = pv;
        pt.vwapValue = pv / vol;
        // Each bar adds its cells' squared distance from the VWAP as it stands at that bar.
        // Earlier bars are not measured again when the VWAP moves, so the deviation is a running
        // approximation.
        for (const ClusterCell &c : b.cells)
            sq += c.volume * (c.price - pt.vwapValue) * (c.price - pt.vwapValue);
        pt.deviationSum = sq;
        pt.deviation = std::sqrt(sq / vol);
        pt.periodStart = i == 0;
        twapSum += (b.high + b.low) / 2;
        b.twapCount = int(i + 1);
        // The TWAP here is the plain mean of the bars' midpoints so far, so its period never
        // restarts.
        b.twap = twapSum / (i + 1);
    }
    // The high of bar 40 is ended by bar 47, while the low of bar 70 and the high of bar 100 stay
    // open. The index 100 is why at least 101 bars are needed.
    d.bars[40].unfinishedHigh = 47;
    d.bars[70].unfinishedLow = 0;
    d.bars[100].unfinishedHigh = 0;
}

// addAllStudies over 3,000 generated bars, five averages and a second VWAP row.
static void addDenseStudies(PaintRig &r, quint32 seed, int bars)
{
    // The same seed gives the same bars, which lets studyRowsAsBars build two equal charts. The
    // bars have to exist before addAllStudies, which fills in their study values.
    r.generate(bars, 8, seed);
    addAllStudies(r);
    ClusterChart &d = r.doc;
    const int periods[5] = {9, 21, 50, 100, 200};
    for (int k = 0; k < 5; ++k) {
        const QString n = QString::number(k + 1);
        d.stMovingAverage.setInt("Period" + n, periods[k]);
        d.stMovingAverage.setString("Type" + n, k % 2 ? "S" : "E");
        d.stMovingAverage.setInt("LineWidth" + n, 1);
    }
    d.stMovingAverage.setColor("Color3", QColor(0x80, 0xff, 0x80));
    d.stMovingAverage.setColor("Color4", QColor(0xff, 0x80, 0xff));
    d.stMovingAverage.setColor("Color5", QColor(0xa0, 0xa0, 0xa0));
    d.updateMovingAverageFlag();
    // Averages are computed up front here, whereas movingAverages leaves that to the painting.
    d.calcMovingAverages();
    // A second VWAP row of one-pixel lines restarting every 250 bars.
    auto *row = new VwapItem;
    row->state = row->hasData = true;
    row->color = QColor(0xff, 0xd0, 0x40);
    row->lineWidth = 1;
    // The band lies 8 ticks below its row. As DtPips needs no deviation, the value 0 written to
    // the points below does no harm.
    row->dev.items = {VwapDevItem{-8, VwapTypes::DtPips, QColor(0x60, 0x60, 0xff), 1, -1}};
    d.vwap.rows << row;
    double vol = 0;
    double pv = 0;
    for (qint64 i = 0; i < d.bars.size(); ++i) {
        ClusterChartItem &b = d.bars[i];
        // Sums go back to zero before the bar is added, so the first bar of each 250 starts a new
        // VWAP with its own amount. The flag set below marks the same bars.
        if (i % 250 == 0)
            vol = pv = 0;
        vol += b.volume;
        pv += b.priceVolumeSum;
        // Rows and points go together by position: the second row appended to the chart reads the
        // second point of each bar.
        VwapPoint &pt = b.vwapPoints[1];
        pt.volume = vol;
        pt.priceVolume = pv;
        pt.vwapValue = pv / vol;
        pt.deviation = 0;
        pt.periodStart = i % 250 == 0;
    }
}

// Every study over generated footprints with the crosshair box; saved as a picture when
// TN_SCREENSHOT_DIR is set.
void TstChartPaintStudies::studiesFixture()
{
    // Runs everything together once and checks only that a picture and the main texts come out;
    // exact positions are left to the cases above.
    PaintRig r(hub.get(), QSize(1400, 800), true);
    r.generate(120, 14);
    addAllStudies(r);
    const ClusterChart &d = r.doc;
    r.zoomOut();
    // The view goes past the 120 bars to 125, which leaves free space at the right for lines that
    // run to the edge.
    r.keyAxis->setRange(QCPRange(0, 125));
    r.item.globalCrosshairIndex = 80;
    // The bar's point-of-control price is one at which it has volume, so the box can show the
    // lines about the price under the crosshair.
    r.item.globalCrosshairPrice = d.bars.at(80).pocPrice;
    r.item.crosshairOn = true;
    const QImage img = r.render();
    QVERIFY(!img.isNull());
    const auto dev = recorded(r);
    QVERIFY(texts(*dev).contains("57%"));
    QVERIFY(texts(*dev).join('|').contains("Price Vol "));
    const QString dir = qEnvironmentVariable("TN_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY(img.save(dir + "/chart_studies_fixture.png"));
}

// The class with Q_OBJECT is defined in a source file and not in a header, so its generated moc
// code has to be included at the end, after the class is known.
QTEST_MAIN(TstChartPaintStudies)
#include "tst_chartpaintstudies.moc"
