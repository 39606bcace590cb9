// Bar, candle, line and tick charts painted by the chart painter, recorded call by call.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QLine>
#include <QLineF>
#include <QStandardPaths>

#include <cmath>
#include <limits>

#include "chartpaintrig.h"
#include "chart/data/barbuilders.h"
#include "chart/paint/barspans.h"
#include "chart/paint/cellspans.h"
#include "chart/paint/chartpaintutil.h"
#include "chart/paint/tickrows.h"
#include "chart/data/tradingdatacontainer.h"
#include "chart/overlays/linelist.h"
#include "chart/plot/tradingviewerplot.h"
#include "limits/limitapplyg.h"
#include "stream/todaychart.h"
#include "stream/tradeinfo.h"
#include "trading/orderwords.h"
#include "tradingmodels/dealmodel.h"

using rig::Op;
using rig::PaintRig;
using rig::RecordingDevice;

namespace {
constexpr double kT = PaintRig::kTick;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Every colour a bar painter may take, each set to a colour of its own, so that a
// recorded pen names the setting it came from.
const char *const kPalette[] = {"BarColor", "BarOpenColor", "BarCloseColor", "BarMaxVolColor",
                                "CandleShadowUpColor", "CandleShadowDownColor", "BarSideUpColor",
                                "BarSideDownColor", "BarSideFlatColor", "ReverseBuyColor",
                                "ReverseSellColor", "HiddenTickColor", "2ndChartColor",
                                "TickVolTextColor"};
const QColor kHighlight(250, 250, 0);

void setPalette(TnBaseProp &s)
{
    int i = 0;
    for (const char *key : kPalette) {
        s.setColor(key, QColor(20 + 15 * i, 200 - 10 * i, 60 + 12 * i));
        ++i;
    }
}

// The setting a colour came from; empty for the plot's own frame and background.
QString colorName(const TnBaseProp &s, const QColor &c)
{
    if (c == kHighlight)
        return QStringLiteral("highlight");
    for (const char *key : kPalette)
        if (s.getColor(key) == c)
            return QLatin1String(key);
    return QString();
}

// Each recorded call of the chart's painters as "setting shape": "|" a vertical line;
// a horizontal one "<" drawn from left to right (an open tick ends at its bar), ">" from
// right to left (a close tick); "/" any other line; "fill"; "mark".
QStringList shapes(const RecordingDevice &dev, const TnBaseProp &s)
{
    QStringList out;
    for (const Op &op : dev.ops()) {
        if (op.kind == Op::Text)
            continue;
        const bool fill = op.kind == Op::Rect && op.brush.isValid() && !op.pen.isValid();
        const QString name = colorName(s, fill ? op.brush : op.pen);
        if (name.isEmpty())
            continue;
        if (fill) {
            out << name + " fill";
        } else if (op.kind == Op::Line) {
            const QLineF &l = op.line;
            const QString shape = l.x1() == l.x2() ? QStringLiteral("|")
                    : l.y1() != l.y2()             ? QStringLiteral("/")
                    : l.x1() < l.x2()              ? QStringLiteral("<")
                                                   : QStringLiteral(">");
            out << name + ' ' + shape;
        } else {
            out << QStringLiteral("mark");
        }
    }
    out.sort();
    return out;
}

// The trading viewer's painter on a real plot item over plain OHLC bars, 1200 x 600, with
// a settings set of the keys it reads.
struct ViewerRig
{
    explicit ViewerRig(TnData *hub, QSize size = QSize(1200, 600)) : data(hub)
    {
        rig::setUpFontsAndLocale();
        sym.id = 7;
        sym.md = 0.25;
        sym.idSecType = 3;
        data.instrument = &sym;
        data.priceStep = 0.25;
        data.timeFrame = 60;
        settings.setBool("DailyGrid", true);
        settings.setColor("DailyGridColor", QColor("#606060"));
        settings.setInt("BarWidth", 1);
        settings.setColor("BarColor", QColor("#C0C0C0"));
        settings.setColor("BuyColor", QColor("#2080FF"));
        settings.setColor("SellColor", QColor("#FF4040"));
        settings.setColor("BarOpenColor", QColor("#A0A0FF"));
        settings.setColor("BarCloseColor", QColor("#FFFFA0"));
        settings.setInt("TradeFontSize", 10);
        settings.setColor("TradeTextColor", QColor("#F0F0F0"));
        settings.setInt("PLFontSize", 14);
        settings.setColor("LastPriceLine", QColor("#FFA000"));
        rig::layOutPlotItem(item, size);
        keyAxis = std::make_unique<TnAxis>(&item, QCPAxis::atBottom, &data, hub);
        valueAxis = std::make_unique<TnAxis>(&item, QCPAxis::atRight, &data, hub);
        keyAxis->setVisible(false);
        valueAxis->setVisible(false);
        valueAxis->setTickLabelFont(QFont(QStringLiteral("Roboto"), 10));
        plot = new TradingViewerPlot(keyAxis.get(), valueAxis.get(), &data, &item, &settings,
                                     &deals, hub);
        plot->setBackgroundColors(QColor(0x10, 0x10, 0x18), QColor(0x10, 0x10, 0x18),
                                  QColor(0x20, 0x20, 0x28));
    }

    // n one-minute bars from `from` on a seeded random walk; range set to show them all.
    void generate(int n, const QDateTime &from = kViewerT0)
    {
        quint32 seed = 11;
        const auto next = [&seed] { return int((seed = seed * 1664525u + 1013904223u) >> 8); };
        double mid = 100;
        for (int i = 0; i < n; ++i) {
            const double high = mid + 0.25 * (1 + next() % 5);
            const double low = mid - 0.25 * (1 + next() % 5);
            const double close = qBound(low, mid + 0.25 * (next() % 9 - 4), high);
            TradeInfo t;
            t.volume = 3 + next() % 40;
            t.time = from.addSecs(60 * i);
            for (double p : {mid, high, low, close}) {
                t.price = p;
                data.addTrade(t, 60, &sym, 0.25);
            }
            mid = close;
        }
        show(0, data.count() + 1);
    }
    void show(double firstBar, double lastBar)
    {
        keyAxis->setRange(QCPRange(firstBar, lastBar));
        valueAxis->setRange(QCPRange(data.lowestLow - 1, data.highestHigh + 1));
    }
    void addDeal(const QDateTime &t, int side, int size, double price)
    {
        DealItem d;
        d.id = deals.list().size() + 1;
        d.date = t;
        d.side = side;
        d.size = size;
        d.price = price;
        deals.insertDeal(d);
    }
    void record(RecordingDevice &dev)
    {
        QPainter p(&dev);
        plot->draw(&p);
    }
    QImage render() { return item.toImage().convertToFormat(QImage::Format_ARGB32); }

    static inline const QDateTime kViewerT0{QDate(2024, 3, 4), QTime(10, 0), Qt::UTC};
    SymbolInfoItem sym;
    TradingDataContainer data;
    TnBaseProp settings;
    DealModel deals;
    QlLinePlotItem item;
    std::unique_ptr<TnAxis> keyAxis;
    std::unique_ptr<TnAxis> valueAxis;
    TradingViewerPlot *plot = nullptr;
};

QList<QLineF> linesIn(const RecordingDevice &dev, const QColor &c)
{
    QList<QLineF> out;
    for (const Op &op : dev.ofKind(Op::Line))
        if (op.pen == c)
            out << op.line;
    return out;
}

QStringList texts(const RecordingDevice &dev)
{
    QStringList out;
    for (const Op &op : dev.texts())
        out << op.text;
    return out;
}

LimitCellState highlightWith(int size, const QColor &back, const QColor &font = QColor(Qt::transparent))
{
    LimitCellState s;
    s.isApply = true;
    s.maxDrawSize = size;
    s.back = back;
    s.border = QColor(Qt::transparent);
    s.font = font;
    return s;
}

// A bar of the given prices; direction from open and close.
ClusterChartItem &addOhlc(PaintRig &r, double open, double high, double low, double close)
{
    ClusterChartItem bar;
    bar.time = bar.preciseTime = QDateTime(QDate(2024, 3, 4), QTime(9, 30), Qt::UTC)
                                         .addSecs(60 * r.doc.bars.size());
    bar.open = open;
    bar.high = high;
    bar.low = low;
    bar.close = close;
    bar.bodyDirection = std::isnan(open) || priceEqual(open, close) ? 0 : close > open ? 1 : -1;
    bar.rangeTicks = std::isnan(high) ? 0 : int(std::lround((high - low) / kT)) + 1;
    r.doc.bars.append(bar);
    return r.doc.bars.last();
}

// A bar chart of the rig's bars, chosen type, each bar barPx pixels wide.
void barChart(PaintRig &r, int type, int barPx)
{
    r.doc.chartKind = 0;
    r.doc.chartBarType = type;
    r.keyAxis->setRange(QCPRange(0, double(r.plotRect().width()) / barPx));
    r.valueAxis->setRange(QCPRange(95, 95 + r.plotRect().height() / double(PaintRig::kRowPx) * kT));
}

std::unique_ptr<RecordingDevice> recorded(PaintRig &r)
{
    auto dev = std::make_unique<RecordingDevice>(r.item.viewport().size());
    r.record(*dev);
    return dev;
}

// The rig's plot painted on a black image of its viewport.
QImage paintedPlot(PaintRig &r)
{
    QImage img(r.item.viewport().size(), QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        r.plot->draw(&p);
    }
    return img;
}

// Empty where the two pictures are the same, else how many pixels differ and the first.
QString pixelsDiffer(const QImage &a, const QImage &b)
{
    int differ = 0;
    QPoint at;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && differ++ == 0)
                at = QPoint(x, y);
    if (differ == 0)
        return QString();
    return QStringLiteral("%1 pixels differ, first at %2, %3").arg(differ).arg(at.x()).arg(at.y());
}

// The colours of every third row: more than a few where bars are drawn.
int coloursOf(const QImage &img)
{
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); ++x)
            colours.insert(img.pixel(x, y));
    return int(colours.size());
}

// The footprint settings of the zoomed-out pixel tests: distinct colours for each part, and
// nothing drawn but the bars.
void zoomedOutFootprintSettings(PaintRig &r, bool frame, bool sideLine, const QString &maxShow)
{
    r.settings.setBool("ClusterProfileMode", false);
    r.settings.setBool("ClusterFrame", frame);
    r.settings.setBool("ClusterSideLine", sideLine);
    r.settings.setString("MaxValueShow", maxShow);
    r.settings.setColor("MaxVolumeColor", QColor(250, 140, 0));
    r.settings.setColor("MaxBuyColor", QColor(0, 250, 140));
    r.settings.setColor("MaxSellColor", QColor(250, 0, 140));
    r.settings.setColor("DeltaBuyColor", QColor(0, 120, 60));
    r.settings.setColor("DeltaSellColor", QColor(120, 0, 60));
    r.settings.setColor("LeftClusterBackColor", QColor(0x30, 0x40, 0xa0));
    r.settings.setColor("BarSideUpColor", QColor(0, 220, 0));
    r.settings.setColor("BarSideDownColor", QColor(220, 0, 0));
    r.settings.setColor("BarSideFlatColor", QColor(220, 220, 0));
    r.settings.setColor("ClusterFrameColor", QColor(255, 255, 255));
    r.doc.stBarSize.setBool("Show", false);
    r.doc.stTDSequential.setBool("Show", false);
    r.doc.stCot.setBool("Show", false);
    r.doc.grid.rows.clear();
    r.item.showNormalSize = false;
    r.item.showCrosshair = false;
    r.item.showDrawTools = false;
}

// Fails after step unless the other picture, named, is the same as the first.
void expectSamePicture(const char *step, const QImage &picture, const QImage &other,
                       const char *otherName)
{
    const QString differ = pixelsDiffer(picture, other);
    QVERIFY2(differ.isEmpty(),
             qPrintable(QStringLiteral("%1, against %2: %3").arg(step, otherName, differ)));
}

// A trade folded into the rig's chart as the live feed folds it.
void liveTrade(PaintRig &r, const QDateTime &time, double price, qint64 volume = 5)
{
    Tick1secItem t;
    t.time = t.preciseTime = time;
    t.price = price;
    t.volume = volume;
    t.trades = 1;
    t.deltaAggr = t.deltaTick = volume;
    addTradeToChart(&r.doc, t, &r.sym, 0, 60, 0, kT, 1, true);
}

// The live changes a zoomed-out footprint test compares its pictures after: a trade in the
// last bar, a new bar and late trades in old bars. Returns the bar count before them, or -1
// once a comparison failed.
template <typename Compare>
qsizetype footprintLiveSteps(PaintRig &r, Compare compare)
{
    compare("as loaded");
    if (QTest::currentTestFailed())
        return -1;
    const qsizetype count = r.doc.bars.size();
    liveTrade(r, r.doc.bars.constLast().time.addSecs(20), r.doc.bars.constLast().high + 9 * kT);
    compare("trade in the last bar");
    liveTrade(r, r.doc.bars.constLast().time.addSecs(65), r.doc.bars.constLast().low - 4 * kT);
    if (r.doc.bars.size() != count + 1) {
        QTest::qFail("the trade opened no new bar", __FILE__, __LINE__);
        return -1;
    }
    compare("new bar");
    const qsizetype late = count / 2;
    liveTrade(r, r.doc.bars.at(late).time.addSecs(10), r.doc.bars.at(late).high + 15 * kT);
    liveTrade(r, r.doc.bars.at(late + 1).time.addSecs(10), r.doc.bars.at(late + 1).low - 15 * kT,
              4000);
    compare("late trades in old bars");
    return QTest::currentTestFailed() ? -1 : count;
}
} // namespace

class TstChartPaintBars : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void onePriceBarIsOneTick_data();
    void onePriceBarIsOneTick();
    void coveredBarsAreSkipped();
    void barTypes_data();
    void barTypes();
    void hiddenTicksAndPositionSide();
    void comboRows_data();
    void comboRows();
    void comboListKeepsElevenRows();
    void lineSteps();
    void reverseLine();
    void secondSymbol_data();
    void secondSymbol();
    void tickChart_data();
    void tickChart();
    void tickDuplicates();
    void tickBigTradeClearOfNumber_data();
    void tickBigTradeClearOfNumber();
    void verticalLinesMatchTheRasteriser();
    void columnRunsMatchDirectDrawing();
    void columnRunsManyOverlaps();
    void barColumnsMatchEveryBar_data();
    void barColumnsMatchEveryBar();
    void columnRunsOnEveryImage_data();
    void columnRunsOnEveryImage();
    void denseBarsMatchDirectDrawing_data();
    void denseBarsMatchDirectDrawing();
    void footprintCellsMatchDirectDrawing_data();
    void footprintCellsMatchDirectDrawing();
    void zoomedOutCopiesMatchEveryBarRead_data();
    void thinCandlesAsDrawn_data();
    void thinCandlesAsDrawn();
    void zoomedOutCopiesMatchEveryBarRead();
    void chainedColumnsMatchTheBarsInTurn_data();
    void chainedColumnsMatchTheBarsInTurn();
    void walkedCandlesMatchEveryBarRead_data();
    void walkedCandlesMatchEveryBarRead();
    void denseFootprintsMatchEveryCellRead_data();
    void denseFootprintsMatchEveryCellRead();
    void footprintMarksFollowNewKeys();
    void zoomedOutFootprintCopiesMatchEveryCellRead_data();
    void zoomedOutFootprintCopiesMatchEveryCellRead();
    void zoomedOutFootprintCopiesShowPositionSides_data();
    void zoomedOutFootprintCopiesShowPositionSides();
    void zoomedOutFootprintTicksAsPrices_data();
    void zoomedOutFootprintTicksAsPrices();
    void zoomedOutFootprintTickLoop_data();
    void zoomedOutFootprintTickLoop();
    void zoomedOutFootprintKeyMarks_data();
    void zoomedOutFootprintKeyMarks();
    void fixtures();
    void userLineTextsOverBars_data();
    void userLineTextsOverBars();
    void lastPriceLabelKeepsOutOfList();
    void lineLabelKeepsOutOfLists_data();
    void lineLabelKeepsOutOfLists();
    void timeLineTextsGiveWay_data();
    void timeLineTextsGiveWay();
    void lineNotesWholeAtPlotEdges_data();
    void lineNotesWholeAtPlotEdges();
    void panelsShowTheBackground_data();
    void panelsShowTheBackground();
    void viewerDealPositions_data();
    void viewerDealPositions();
    void viewerDealTriangles();
    void viewerResultTexts();
    void viewerBarsAndLastPrice_data();
    void viewerBarsAndLastPrice();
    void viewerPixels_data();
    void viewerPixels();
    void viewerFixture();

private:
    std::unique_ptr<TnData> hub;
};

void TstChartPaintBars::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    hub = std::make_unique<TnData>(nullptr, nullptr, false);
}

void TstChartPaintBars::onePriceBarIsOneTick_data()
{
    QTest::addColumn<int>("barWidth");
    QTest::addColumn<double>("penWidth");
    QTest::newRow("width 1 is one device pixel") << 1 << 0.0;
    QTest::newRow("width 3") << 3 << 3.0;
}

void TstChartPaintBars::onePriceBarIsOneTick()
{
    QFETCH(int, barWidth);
    QFETCH(double, penWidth);
    PaintRig r(hub.get());
    setPalette(r.settings);
    addOhlc(r, 100, 100, 100, 100);
    barChart(r, 2, 20);
    r.doc.barWidth = barWidth;
    const auto devp = recorded(r);
    const RecordingDevice &dev = *devp;
    const QList<QLineF> lines = linesIn(dev, r.settings.getColor("BarColor"));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first(), QLineF(r.xOf(0), r.yOf(100 + kT / 2), r.xOf(0), r.yOf(100 - kT / 2)));
    for (const Op &op : dev.ofKind(Op::Line))
        if (op.pen == r.settings.getColor("BarColor"))
            QCOMPARE(op.penWidth, penWidth);
}

void TstChartPaintBars::coveredBarsAreSkipped()
{
    PaintRig r(hub.get());
    setPalette(r.settings);
    addOhlc(r, 100, 102, 100, 101);
    addOhlc(r, 101, 101.5, 100.5, 101);   // inside the first one's span
    addOhlc(r, 101, 103, 101, 102);       // reaches above it
    barChart(r, 2, 20);
    // Ten bars per pixel: all three in the column x = 1.
    r.keyAxis->setRange(QCPRange(-10, -10 + r.plotRect().width() * 10.0));
    QCOMPARE(r.xOf(2), r.xOf(0));
    const QList<QLineF> lines = linesIn(*recorded(r), r.settings.getColor("BarColor"));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(1).y1(), double(r.yOf(103)));
}

void TstChartPaintBars::barTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("barPx");
    QTest::addColumn<double>("close");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<QColor>("pocBack");
    QTest::addColumn<QStringList>("drawn");
    const QColor none;
    const QColor clear(Qt::transparent);
    QTest::newRow("OHLC: both ticks, side body") << 0 << 20 << 101.0 << false << none
            << QStringList{"BarCloseColor >", "BarColor |", "BarOpenColor <", "BarSideUpColor |"};
    QTest::newRow("HL: the line") << 2 << 20 << 101.0 << false << none
            << QStringList{"BarColor |", "BarSideUpColor |"};
    QTest::newRow("HLMV, highlighted POC: back colour and mark") << 1 << 20 << 101.0 << false
            << kHighlight << QStringList{"BarColor |", "BarSideUpColor |", "highlight >", "mark"};
    QTest::newRow("HLMV, transparent back: max colour, no mark") << 1 << 20 << 101.0 << false
            << clear << QStringList{"BarColor |", "BarMaxVolColor >", "BarSideUpColor |"};
    QTest::newRow("OCMV: ticks and max tick") << 3 << 20 << 101.0 << false << none
            << QStringList{"BarCloseColor >", "BarColor |", "BarMaxVolColor >", "BarOpenColor <",
                           "BarSideUpColor |"};
    QTest::newRow("candle w 1: body as a line") << 5 << 3 << 101.0 << false << none
            << QStringList{"BarSideUpColor |", "CandleShadowUpColor |"};
    QTest::newRow("flat candle w 1: shadow only") << 5 << 3 << 100.5 << false << none
            << QStringList{"BarSideFlatColor |"};
    QTest::newRow("candle w 8: filled body") << 5 << 20 << 101.0 << false << none
            << QStringList{"BarSideUpColor fill", "CandleShadowUpColor |"};
    QTest::newRow("falling candle w 8") << 5 << 20 << 100.0 << false << none
            << QStringList{"BarSideDownColor fill", "CandleShadowDownColor |"};
    QTest::newRow("flat candle w 8: a close line") << 5 << 20 << 100.5 << false << none
            << QStringList{"BarSideFlatColor <", "BarSideFlatColor |"};
    QTest::newRow("Heikin-Ashi on a reverse chart: plain prices, reverse colours") << 4 << 20
            << 101.0 << true << none
            << QStringList{"BarCloseColor >", "BarColor |", "BarOpenColor <", "ReverseSellColor |"};
}

void TstChartPaintBars::barTypes()
{
    QFETCH(int, type);
    QFETCH(int, barPx);
    QFETCH(double, close);
    QFETCH(bool, reverse);
    QFETCH(QColor, pocBack);
    QFETCH(QStringList, drawn);
    PaintRig r(hub.get());
    setPalette(r.settings);
    ClusterChartItem &bar = addOhlc(r, 100.5, 102, 99, close);
    bar.pocPrice = 101.5;
    // Heikin-Ashi prices apart from the plain ones.
    bar.haOpen = 99.5;
    bar.haClose = 100;
    bar.haHigh = 103;
    bar.haLow = 98;
    bar.haDirection = -1;
    bar.reverseFlag = 255;
    if (pocBack.isValid()) {
        r.doc.limitHighlights.insert(4, highlightWith(12, pocBack));
        bar.highlightKeys[BarKeyPoc] = 4;
    }
    if (reverse)
        r.doc.chartType = 8;
    barChart(r, type, barPx);
    const auto devp = recorded(r);
    const RecordingDevice &dev = *devp;
    QCOMPARE(shapes(dev, r.settings), drawn);
    if (reverse) {
        // The open tick at the plain open.
        const QList<QLineF> open = linesIn(dev, r.settings.getColor("BarOpenColor"));
        QCOMPARE(open.first().y1(), double(r.yOf(100.5)));
    }
    if (type == 5 && barPx == 20 && close > 100.5) {
        // A body of 2w + 1 columns between open and close.
        const int w = r.xOf(0.4) - r.xOf(0);
        for (const Op &op : dev.ofKind(Op::Rect))
            if (op.brush == r.settings.getColor("BarSideUpColor"))
                QCOMPARE(op.rect, QRectF(QRect(QPoint(r.xOf(0) - w, r.yOf(close)),
                                               QPoint(r.xOf(0) + w, r.yOf(100.5)))));
    }
}

void TstChartPaintBars::hiddenTicksAndPositionSide()
{
    PaintRig r(hub.get());
    setPalette(r.settings);
    addOhlc(r, NaN, NaN, NaN, NaN).hiddenHigh = 101;
    r.doc.bars.last().hiddenLow = 100;
    ClusterChartItem &held = addOhlc(r, 100, 101, 100, 100.5);
    held.positionSide = -1;
    barChart(r, 2, 20);
    r.doc.hiddenTicks = true;
    TnBaseProp trading;
    const QColor sellColor(1, 2, 3);
    trading.setBool("PosSideChart", true);
    trading.setColor("PositionSell", sellColor);
    r.plot->tradingSettings = &trading;
    r.doc.trading = 1;
    r.doc.stTDSequential.setBool("Show", true);
    r.doc.stTDSequential.setInt("ShowValueFrom", 1);
    held.tdSequential = 9;
    const auto devp = recorded(r);
    const RecordingDevice &dev = *devp;
    // The empty bar still shows its hidden range; the held bar takes the position colour.
    const QList<QLineF> hidden = linesIn(dev, r.settings.getColor("HiddenTickColor"));
    QCOMPARE(hidden, QList<QLineF>({QLineF(r.xOf(0), r.yOf(101), r.xOf(0), r.yOf(100))}));
    QCOMPARE(linesIn(dev, sellColor),
             QList<QLineF>({QLineF(r.xOf(1), r.yOf(101), r.xOf(1), r.yOf(100))}));
    QCOMPARE(texts(dev), QStringList({"9"}));
    r.plot->tradingSettings = nullptr;
}

void TstChartPaintBars::comboRows_data()
{
    QTest::addColumn<bool>("merge");
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("lines");
    QTest::addColumn<double>("shift");
    QTest::newRow("merged, offset unknown: skipped") << true << NaN << 0 << 0.0;
    QTest::newRow("not merged: drawn unshifted") << false << NaN << 2 << 0.0;
    QTest::newRow("merged with an offset: shifted") << true << 1.0 << 2 << 1.0;
}

void TstChartPaintBars::comboRows()
{
    QFETCH(bool, merge);
    QFETCH(double, offset);
    QFETCH(int, lines);
    QFETCH(double, shift);
    PaintRig r(hub.get());
    setPalette(r.settings);
    addOhlc(r, 100, 101, 99.5, 100.5);
    addOhlc(r, 100.5, 101.5, 100, 101);
    const QColor rowColor(9, 99, 199);
    ComboBarItem row;
    row.date = QDate(2024, 3, 1);
    row.color = rowColor;
    row.value = offset;
    r.doc.comboList.rows = {row};
    r.doc.comboActive = true;
    r.doc.comboMergePrice = merge;
    r.doc.comboBars = {{ComboBar{99, 98, 98.5, 98.75}}, {ComboBar{99.5, 98.5, 99, 99.25}}};
    barChart(r, 2, 20);
    const QList<QLineF> drawn = linesIn(*recorded(r), rowColor);
    QCOMPARE(drawn.size(), lines);
    if (lines)
        QCOMPARE(drawn.first(), QLineF(r.xOf(0), r.yOf(99 + shift), r.xOf(0), r.yOf(98 + shift)));

    // The line chart draws the same rows as segments from open to close.
    r.doc.chartKind = 4;
    const QList<QLineF> segments = linesIn(*recorded(r), rowColor);
    QCOMPARE(segments.isEmpty(), lines == 0);
    if (lines)
        QCOMPARE(segments.first(),
                 QLineF(r.xOf(0), r.yOf(98.5 + shift), r.xOf(1), r.yOf(98.75 + shift)));
}

void TstChartPaintBars::comboListKeepsElevenRows()
{
    PaintRig r(hub.get());
    QByteArray json = "[";
    for (int i = 0; i < 12; ++i)
        json += QByteArray(i ? "," : "") + R"({"state":1,"date":")"
                + QDate(2024, 2, 1 + i).toString("dd/MM/yyyy").toLatin1() + R"(","color":"#)"
                + QByteArray::number(0x101010 * (i + 1), 16).rightJustified(6, '0') + "\"}";
    json += "]";
    QAbstractItemModelTester tester(&r.doc.comboList);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("12 rows.*11"));
    QVERIFY(r.doc.comboList.fromJson(json));
    QCOMPARE(r.doc.comboList.rowCount(), 11);
    QCOMPARE(r.doc.comboList.data(r.doc.comboList.index(10), ComboBarListModel::DateRole).toDate(),
             QDate(2024, 2, 11));
    addOhlc(r, 100, 101, 99.5, 100.5);
    addOhlc(r, 100.5, 101.5, 100, 101);
    r.doc.comboActive = true;
    // The first bar holds values of three rows only, the second none yet.
    r.doc.comboBars = {QList<ComboBar>(3, ComboBar{99, 98, 98.5, 98.75})};
    barChart(r, 2, 20);
    const auto devp = recorded(r);
    const RecordingDevice &dev = *devp;
    int rowLines = 0;
    for (const ComboBarItem &row : std::as_const(r.doc.comboList.rows))
        rowLines += linesIn(dev, row.color).size();
    QCOMPARE(rowLines, 3);
    // The missing entries were added with a value set per row.
    QCOMPARE(r.doc.comboBars.size(), 2);
    QCOMPARE(r.doc.comboBars.at(1).size(), 11);
}

void TstChartPaintBars::lineSteps()
{
    PaintRig r(hub.get());
    setPalette(r.settings);
    r.doc.chartKind = 4;
    addOhlc(r, 100, 101, 100, 100.5);
    addOhlc(r, 100.5, 101, 100, 101);      // gap-free
    addOhlc(r, NaN, NaN, NaN, NaN);        // no trades
    addOhlc(r, 100, 101, 99, 99.5);        // joined to 101 at its own column
    barChart(r, 0, 20);
    r.doc.chartKind = 4;
    const auto devp = recorded(r);
    const RecordingDevice &dev = *devp;
    QList<QLineF> vertical;
    for (const Op &op : dev.ofKind(Op::Line))
        if (op.line.x1() == op.line.x2() && !colorName(r.settings, op.pen).isEmpty())
            vertical << op.line;
    QCOMPARE(vertical.size(), 1);
    QCOMPARE(vertical.first(), QLineF(r.xOf(3), r.yOf(101), r.xOf(3), r.yOf(100)));
    // The step down and the falling bar in the down colour, the rising bars in the up one.
    QCOMPARE(shapes(dev, r.settings),
             QStringList({"BarSideDownColor /", "BarSideDownColor |", "BarSideUpColor /",
                          "BarSideUpColor /"}));

    // Side colours off: everything in the line colour.
    r.settings.setString("BarSideColor", "O");
    QCOMPARE(shapes(*recorded(r), r.settings),
             QStringList({"BarColor /", "BarColor /", "BarColor /", "BarColor |"}));
}

void TstChartPaintBars::reverseLine()
{
    PaintRig r(hub.get());
    setPalette(r.settings);
    r.doc.chartType = 8;
    r.doc.stBarSize.setBool("Show", true);
    ClusterChartItem &up = addOhlc(r, 100, 102, 100, 102);
    up.reverseDirection = 1;
    up.reverseFlag = 1;
    ClusterChartItem &down = addOhlc(r, 102, 102.5, 101.25, 101.5);
    down.reverseDirection = 255;
    down.reverseFlag = 255;
    barChart(r, 0, 40);
    r.doc.chartKind = 4;
    const auto devp = recorded(r);
    const RecordingDevice &dev = *devp;
    const QList<QLineF> rise = linesIn(dev, r.settings.getColor("ReverseBuyColor"));
    const QList<QLineF> fall = linesIn(dev, r.settings.getColor("ReverseSellColor"));
    QCOMPARE(rise.size(), 1);
    QCOMPARE(fall.size(), 1);
    // From the low up to the next bar's high; the last one ends at its own close.
    QCOMPARE(rise.first(), QLineF(r.xOf(0), r.yOf(100), r.xOf(1), r.yOf(102.5)));
    QCOMPARE(fall.first(), QLineF(r.xOf(1), r.yOf(102.5), r.xOf(2), r.yOf(101.5)));
    QCOMPARE(texts(dev), QStringList({"9", "-6"}));
}

void TstChartPaintBars::secondSymbol_data()
{
    QTest::addColumn<double>("refPrice");
    QTest::addColumn<double>("step2");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("reference and tick known") << 100.0 << 0.01 << true;
    QTest::newRow("no reference price") << NaN << 0.01 << false;
    QTest::newRow("second tick not yet known") << 100.0 << 0.0 << false;
}

void TstChartPaintBars::secondSymbol()
{
    QFETCH(double, refPrice);
    QFETCH(double, step2);
    QFETCH(bool, drawn);
    PaintRig r(hub.get());
    setPalette(r.settings);
    addOhlc(r, 100, 101, 99.5, 100.5);
    addOhlc(r, 100.5, 101, 100, 100.75);
    r.doc.chart2Active = 1;
    r.doc.refPrice = refPrice;
    r.doc.refPrice2 = 50;
    r.doc.priceStep2 = step2;
    SecondBar a;
    a.high = 50.01;
    a.low = 50;
    a.open = 50;
    a.close = 50.01;
    SecondBar b = a;
    b.open = 50.02;
    b.close = 50.03;
    r.doc.secondBars = {a, b};
    const QColor second = r.settings.getColor("2ndChartColor");
    barChart(r, 2, 20);
    const QList<QLineF> bars = linesIn(*recorded(r), second);
    QCOMPARE(bars.isEmpty(), !drawn);
    r.doc.chartKind = 4;
    const QList<QLineF> line = linesIn(*recorded(r), second);
    QCOMPARE(line.isEmpty(), !drawn);
    if (!drawn)
        return;
    // One tick of the second symbol spans one row of the main one.
    QCOMPARE(bars.first(), QLineF(r.xOf(0), r.yOf(100 + kT), r.xOf(0), r.yOf(100)));
    QCOMPARE(line, QList<QLineF>({QLineF(r.xOf(0), r.yOf(100), r.xOf(1), r.yOf(100 + kT)),
                                  QLineF(r.xOf(1), r.yOf(100 + kT), r.xOf(1), r.yOf(100 + 2 * kT)),
                                  QLineF(r.xOf(1), r.yOf(100 + 2 * kT), r.xOf(2),
                                         r.yOf(100 + 3 * kT))}));
}

void TstChartPaintBars::tickChart_data()
{
    QTest::addColumn<qint64>("volume");
    QTest::addColumn<qint64>("hiddenVolume");
    QTest::addColumn<bool>("hiddenOnly");
    QTest::addColumn<bool>("hiddenTicks");
    QTest::addColumn<int>("rowPx");
    QTest::addColumn<bool>("highlighted");
    QTest::addColumn<QStringList>("drawn");
    QTest::addColumn<QString>("text");
    QTest::newRow("no volume at all: nothing") << qint64(0) << qint64(0) << false << true << 12
                                               << false << QStringList() << "";
    QTest::newRow("plain tick with its volume") << qint64(40) << qint64(0) << false << false << 12
                                                << false << QStringList{"BarColor |"} << "40";
    QTest::newRow("hidden only, hidden ticks off: no mark") << qint64(0) << qint64(30) << true
            << false << 12 << false << QStringList() << "";
    QTest::newRow("hidden above visible: hidden colour and volume") << qint64(10) << qint64(30)
            << false << true << 12 << false << QStringList{"HiddenTickColor |"} << "30";
    QTest::newRow("highlighted: box behind the text") << qint64(40) << qint64(0) << false << false
            << 12 << true << QStringList{"highlight fill", "highlight |"} << "40";
    QTest::newRow("rows under 4 px: the box is a line") << qint64(40) << qint64(0) << false
            << false << 3 << true << QStringList{"highlight <", "highlight |"} << "";
}

void TstChartPaintBars::tickChart()
{
    QFETCH(qint64, volume);
    QFETCH(qint64, hiddenVolume);
    QFETCH(bool, hiddenOnly);
    QFETCH(bool, hiddenTicks);
    QFETCH(int, rowPx);
    QFETCH(bool, highlighted);
    QFETCH(QStringList, drawn);
    QFETCH(QString, text);
    PaintRig r(hub.get());
    setPalette(r.settings);
    r.settings.setInt("ValueFontSize", 9);
    r.doc.chartType = 7;
    r.doc.hiddenTicks = hiddenTicks;
    Tick1secItem t;
    t.time = QDateTime(QDate(2024, 3, 4), QTime(9, 30), Qt::UTC);
    t.price = 100;
    t.volume = volume;
    t.hiddenVolume = hiddenVolume;
    t.hidden = hiddenOnly;
    if (highlighted) {
        r.doc.limitHighlights.insert(3, highlightWith(0, kHighlight));
        t.highlightKeys[0] = 3;
    }
    r.doc.ticks = {t};
    r.doc.clusterMax.volume = volume;
    r.doc.clusterMax.hiddenVolume = hiddenVolume;
    r.keyAxis->setRange(QCPRange(0, r.plotRect().width() / 40.0));
    r.valueAxis->setRange(QCPRange(95, 95 + r.plotRect().height() / double(rowPx) * kT));
    const auto devp = recorded(r);
    const RecordingDevice &dev = *devp;
    QCOMPARE(shapes(dev, r.settings), drawn);
    QCOMPARE(texts(dev).join(' '), text);
    if (!text.isEmpty())
        QCOMPARE(dev.texts().first().pen, highlighted ? r.settings.getColor("TickVolTextColor")
                                                      : r.settings.getColor("TickVolTextColor"));

    // The same entry in a time slot of the time layout draws the same marks.
    r.doc.lineTime = 1;
    LineTickItem slot;
    slot.time = t.time;
    slot.high = slot.low = t.price;
    slot.ticks = {t};
    r.doc.lineTicks = {slot};
    const auto timedp = recorded(r);
    const RecordingDevice &timed = *timedp;
    QCOMPARE(shapes(timed, r.settings), drawn);
    QCOMPARE(texts(timed).join(' '), text);
}

void TstChartPaintBars::tickDuplicates()
{
    PaintRig r(hub.get());
    setPalette(r.settings);
    r.doc.chartType = 7;
    for (int i = 0; i < 3; ++i) {
        Tick1secItem t;
        t.time = QDateTime(QDate(2024, 3, 4), QTime(9, 30), Qt::UTC).addSecs(i);
        t.price = 100;
        t.volume = 10 + i;
        r.doc.ticks.append(t);
    }
    r.doc.clusterMax.volume = 12;
    // Ten ticks per pixel: one column.
    r.keyAxis->setRange(QCPRange(-10, -10 + r.plotRect().width() * 10.0));
    r.valueAxis->setRange(QCPRange(95, 105));
    QCOMPARE(linesIn(*recorded(r), r.settings.getColor("BarColor")).size(), 1);
    // A highlighted entry is drawn again, with its big-trade mark.
    r.doc.limitHighlights.insert(3, highlightWith(0, kHighlight));
    r.doc.limitHighlights.insert(4, highlightWith(9, kHighlight));
    r.doc.ticks[2].highlightKeys[0] = 3;
    r.doc.ticks[1].highlightKeys[1] = 4;
    const auto devp = recorded(r);
    const RecordingDevice &dev = *devp;
    QCOMPARE(linesIn(dev, r.settings.getColor("BarColor")).size(), 1);
    QCOMPARE(linesIn(dev, kHighlight).size(), 1);
    QCOMPARE(shapes(dev, r.settings).count("mark"), 1);
    // Hidden from the menu: no big-trade mark.
    r.doc.hideBizEdoru = true;
    QCOMPARE(shapes(*recorded(r), r.settings).count("mark"), 0);
}

void TstChartPaintBars::tickBigTradeClearOfNumber_data()
{
    QTest::addColumn<bool>("byTime");
    QTest::addColumn<bool>("boxed");
    QTest::newRow("by tick") << false << false;
    QTest::newRow("by tick, on its highlight box") << false << true;
    QTest::newRow("by time slot") << true << false;
    QTest::newRow("by time slot, on its highlight box") << true << true;
}

// A tick chart entry with its volume and a big-trade mark: the volume's pixels are those of
// the entry without the mark, and the mark is still drawn beside it.
void TstChartPaintBars::tickBigTradeClearOfNumber()
{
    QFETCH(bool, byTime);
    QFETCH(bool, boxed);
    PaintRig r(hub.get());
    setPalette(r.settings);
    r.settings.setInt("ValueFontSize", 9);
    r.settings.setBool("LineTickBigLimit", true);
    r.doc.chartType = 7;
    Tick1secItem t;
    t.time = t.preciseTime = QDateTime(QDate(2024, 3, 4), QTime(9, 30), Qt::UTC);
    t.price = 100;
    t.volume = 224;
    if (boxed) {
        r.doc.limitHighlights.insert(3, highlightWith(0, QColor("#604800"), Qt::white));
        t.highlightKeys[0] = 3;
    }
    LimitCellState big = highlightWith(12, Qt::yellow);
    big.border = Qt::red;
    big.drawStyle = 1;
    r.doc.limitHighlights.insert(4, big);
    r.doc.clusterMax.volume = 224;
    const int tickPx = 40;
    const int rowPx = 24;
    r.keyAxis->setRange(QCPRange(-2, -2 + r.plotRect().width() / double(tickPx)));
    r.valueAxis->setRange(QCPRange(95, 95 + r.plotRect().height() / double(rowPx) * kT));
    auto setTick = [&](const Tick1secItem &e) {
        r.doc.ticks = {e};
        LineTickItem slot;
        slot.time = e.time;
        slot.high = slot.low = e.price;
        slot.ticks = {e};
        r.doc.lineTicks = {slot};
        r.doc.lineTime = byTime;
    };
    setTick(t);
    const QImage plain = r.render();
    t.highlightKeys[1] = 4;
    setTick(t);
    const QImage marked = r.render();

    const int x = r.xOf(0);
    const int tw = QFontMetrics(r.plot->valueFont).boundingRect(QStringLiteral("224")).width();
    const QRect number(QPoint(x + 1, r.yOf(100 + kT / 2)), QPoint(x + tw, r.yOf(100 - kT / 2)));
    int differing = 0;
    for (int y = number.top(); y <= number.bottom(); ++y)
        for (int px = number.left(); px <= number.right(); ++px)
            differing += marked.pixel(px, y) != plain.pixel(px, y);
    QCOMPARE(differing, 0);
    const QRect row(QPoint(x - tickPx, number.top()), QPoint(x + 2 * tickPx, number.bottom()));
    int yellow = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int px = row.left(); px <= row.right(); ++px)
            yellow += marked.pixel(px, y) == QColor(Qt::yellow).rgb();
    QVERIFY(yellow > 0);
}

void TstChartPaintBars::verticalLinesMatchTheRasteriser()
{
    // The painter's vertical lines on the plot image against the line rasteriser.
    const QList<QLine> lines = {QLine(5, 5, 5, 20), QLine(8, 30, 8, 3), QLine(12, 9, 12, 9),
                                QLine(40, 0, 40, 47)};
    for (const QColor &color : {QColor(255, 128, 0), QColor(255, 128, 0, 100)}) {
        for (int width : {0, 3}) {
            QImage ours(48, 48, QImage::Format_ARGB32);
            QImage engine(48, 48, QImage::Format_ARGB32);
            ours.fill(Qt::black);
            engine.fill(Qt::black);
            {
                QPainter p(&ours);
                ChartPens pens;
                pens.begin(&p);
                pens.set(color, width);
                for (const QLine &l : lines)
                    pens.vline(l.x1(), l.y1(), l.y2());
            }
            {
                QPainter p(&engine);
                ChartPens pens;
                pens.begin(&p);
                pens.set(color, width);
                for (const QLine &l : lines)
                    p.drawLine(l);
            }
            QCOMPARE(ours, engine);
        }
    }
}

void TstChartPaintBars::columnRunsManyOverlaps()
{
    // Dozens of runs per column, nested, overlapping, touching and apart, some off the
    // image: the rows each run is the last to reach keep its colour, as drawn one by one.
    QImage ours(24, 64, QImage::Format_RGB32);
    QImage direct(24, 64, QImage::Format_RGB32);
    ours.fill(Qt::black);
    direct.fill(Qt::black);
    const QColor colours[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    struct Line
    {
        int x, y0, y1;
        QColor color;
    };
    QList<Line> lines;
    quint32 state = 7;
    for (int x = 2; x < 22; x += 3) {
        for (int k = 0; k < 40; ++k) {
            state = state * 1664525u + 1013904223u;
            const int y0 = int((state >> 8) % 80) - 8;
            const int len = int((state >> 20) % (k % 5 == 0 ? 40 : 6));
            lines.append({x, y0, y0 + len, colours[(state >> 4) % 4]});
        }
    }
    {
        QPainter p(&ours);
        ChartPaint::ColumnRuns runs(&p);
        for (const Line &l : lines)
            runs.add(l.x, l.y0, l.y0 + qMax(1, l.y1 - l.y0) - 1, l.color.rgba());
    }
    {
        QPainter p(&direct);
        ChartPens pens;
        pens.begin(&p);
        for (const Line &l : lines) {
            pens.set(l.color);
            pens.vline(l.x, l.y0, l.y1);
        }
    }
    QCOMPARE(ours, direct);
}

void TstChartPaintBars::barColumnsMatchEveryBar_data()
{
    // Bars per pixel column over the plot, the first bar in view, and a reversed axis.
    QTest::addColumn<double>("barsPerPx");
    QTest::addColumn<double>("lower");
    QTest::addColumn<bool>("reversed");
    // Runs of 3 and 4 bars switch between mapping each bar and searching for the runs' ends.
    for (double perPx : {26.0, 7.3, 4.5, 3.7, 3.0, 1.0, 0.5, 0.125}) {
        const QByteArray at = QByteArray::number(perPx) + " bars a pixel";
        QTest::newRow(at) << perPx << 0.0 << false;
        QTest::newRow(at + ", from bar -37.25") << perPx << -37.25 << false;
        QTest::newRow(at + ", reversed") << perPx << 11.5 << true;
    }
}

void TstChartPaintBars::barColumnsMatchEveryBar()
{
    // The column of each bar, found per run of bars, equals its own mapping, also where
    // the runs' lengths change from column to column, and after a jump between indexes.
    QFETCH(double, barsPerPx);
    QFETCH(double, lower);
    QFETCH(bool, reversed);
    PaintRig r(hub.get(), QSize(640, 360));
    r.keyAxis->setRangeReversed(reversed);
    r.keyAxis->setRange(QCPRange(lower, lower + r.plotRect().width() * barsPerPx));
    const ChartPaint::AxisPixels px(r.keyAxis.get());
    const int first = int(std::floor(lower)) - 3;
    const int last = int(std::ceil(lower + r.plotRect().width() * barsPerPx)) + 3;
    ChartPaint::BarColumns columns(px, r.keyAxis.get(), last);
    int runs = 0;
    int previous = 0;
    for (int i = first; i <= last; ++i) {
        const int x = columns(i);
        QCOMPARE(x, px(i));
        runs += i == first || x != previous;
        previous = x;
    }
    QVERIFY(runs >= 1);
    // Every other bar, then one far back: each still its own pixel.
    ChartPaint::BarColumns skipping(px, r.keyAxis.get(), last);
    for (int i = first; i <= last; i += 2)
        QCOMPARE(skipping(i), px(i));
    QCOMPARE(skipping(first + 1), px(first + 1));
}

void TstChartPaintBars::columnRunsMatchDirectDrawing()
{
    // Overlapping runs of a column, a lone run, a run off the image, and a next column.
    struct Line
    {
        int x, y0, y1;
        QColor color;
    };
    const QList<Line> lines = {{5, 5, 20, Qt::red},   {5, 8, 12, Qt::green}, {5, 3, 6, Qt::blue},
                               {5, 30, 30, Qt::red},  {5, 40, 70, Qt::green}, {6, 10, 2, Qt::red},
                               {9, -10, 4, Qt::blue}, {9, 4, 4, Qt::green},   {12, 9, 9, Qt::red}};
    QImage ours(48, 48, QImage::Format_RGB32);
    QImage direct(48, 48, QImage::Format_RGB32);
    ours.fill(Qt::black);
    direct.fill(Qt::black);
    {
        QPainter p(&ours);
        ChartPaint::ColumnRuns runs(&p);
        QVERIFY(runs.takes(Qt::red));
        QVERIFY(!runs.takes(QColor(255, 0, 0, 100)));
        for (const Line &l : lines) {
            const int top = qMin(l.y0, l.y1);
            runs.add(l.x, top, top + qMax(1, qAbs(l.y1 - l.y0)) - 1, l.color.rgba());
        }
    }
    {
        QPainter p(&direct);
        ChartPens pens;
        pens.begin(&p);
        for (const Line &l : lines) {
            pens.set(l.color);
            pens.vline(l.x, l.y0, l.y1);
        }
    }
    QCOMPARE(ours, direct);
}

void TstChartPaintBars::columnRunsOnEveryImage_data()
{
    // Image format, a clip rectangle (empty for none) and the painter's opacity.
    QTest::addColumn<int>("format");
    QTest::addColumn<QRect>("clip");
    QTest::addColumn<double>("opacity");
    QTest::newRow("RGB32") << int(QImage::Format_RGB32) << QRect() << 1.0;
    QTest::newRow("ARGB32") << int(QImage::Format_ARGB32) << QRect() << 1.0;
    QTest::newRow("premultiplied") << int(QImage::Format_ARGB32_Premultiplied) << QRect() << 1.0;
    QTest::newRow("RGB16") << int(QImage::Format_RGB16) << QRect() << 1.0;
    QTest::newRow("clipped") << int(QImage::Format_RGB32) << QRect(4, 6, 30, 20) << 1.0;
    QTest::newRow("clipped past the edges") << int(QImage::Format_ARGB32) << QRect(-3, 2, 60, 90)
                                            << 1.0;
    QTest::newRow("half opacity") << int(QImage::Format_ARGB32) << QRect() << 0.5;
}

void TstChartPaintBars::columnRunsOnEveryImage()
{
    // Runs over and off the image's edges leave what the painter's own fills leave, in
    // every format, under a clip and at part opacity (where overlapping fills blend twice).
    QFETCH(int, format);
    QFETCH(QRect, clip);
    QFETCH(double, opacity);
    struct Line
    {
        int x, y0, y1;
        QColor color;
    };
    const QList<Line> lines = {{0, -5, 50, Qt::red},   {0, 10, 12, Qt::green}, {5, 3, 6, Qt::blue},
                               {5, 30, 47, Qt::red},   {47, 40, 70, Qt::green}, {-1, 0, 47, Qt::red},
                               {48, 0, 47, Qt::blue},  {9, 4, 4, Qt::green},   {9, 2, 30, Qt::red}};
    const auto prepared = [&](QPainter &p) {
        if (!clip.isEmpty())
            p.setClipRect(clip);
        p.setOpacity(opacity);
    };
    QImage ours(48, 48, QImage::Format(format));
    QImage filled(48, 48, QImage::Format(format));
    ours.fill(QColor(20, 30, 40));
    filled.fill(QColor(20, 30, 40));
    {
        QPainter p(&ours);
        prepared(p);
        ChartPaint::ColumnRuns runs(&p);
        // As the painters use them: a colour the runs do not take is filled at once.
        for (const Line &l : lines) {
            const int top = qMin(l.y0, l.y1);
            const int bottom = top + qMax(1, qAbs(l.y1 - l.y0)) - 1;
            if (runs.takes(l.color)) {
                runs.add(l.x, top, bottom, l.color.rgba());
                continue;
            }
            runs.flush();
            p.fillRect(QRect(l.x, top, 1, bottom - top + 1), l.color);
        }
    }
    {
        QPainter p(&filled);
        prepared(p);
        for (const Line &l : lines) {
            const int top = qMin(l.y0, l.y1);
            p.fillRect(QRect(l.x, top, 1, qMax(1, qAbs(l.y1 - l.y0))), l.color);
        }
    }
    QCOMPARE(ours, filled);
    QVERIFY(ours.pixel(0, 0) != QColor(20, 30, 40).rgb() || !clip.isEmpty());
}

void TstChartPaintBars::denseBarsMatchDirectDrawing_data()
{
    // kind 0 bars of the bar type, 4 the line; bars per pixel column.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("barsPerPx");
    for (double perPx : {26.0, 3.0, 1.0, 0.5, 0.125}) {
        const QByteArray at = QByteArray::number(perPx) + " bars a pixel";
        QTest::newRow("candles, " + at) << 0 << 5 << perPx;
        QTest::newRow("OHLC, " + at) << 0 << 0 << perPx;
        QTest::newRow("HL, " + at) << 0 << 2 << perPx;
        QTest::newRow("line, " + at) << 4 << 5 << perPx;
    }
}

void TstChartPaintBars::denseBarsMatchDirectDrawing()
{
    // Bars kept as column runs leave the pixels that drawing each bar gives: the direct
    // pass paints in source mode, which keeps no runs and gives opaque fills unchanged.
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(double, barsPerPx);
    PaintRig r(hub.get(), QSize(640, 360));
    setPalette(r.settings);
    r.generate(int(600 * barsPerPx) + 2, 6);
    r.doc.chartKind = kind;
    r.doc.chartBarType = type;
    r.zoomOut();
    r.keyAxis->setRange(QCPRange(0, r.plotRect().width() * barsPerPx));
    auto paint = [&r](bool direct) {
        QImage img(r.item.viewport().size(), QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        if (direct)
            p.setCompositionMode(QPainter::CompositionMode_Source);
        r.plot->draw(&p);
        return img;
    };
    const QImage ours = paint(false);
    const QImage direct = paint(true);
    QCOMPARE(ours, direct);
    // Something was drawn: more than the background's colours.
    QSet<QRgb> colours;
    for (int y = 0; y < ours.height(); y += 3)
        for (int x = 0; x < ours.width(); ++x)
            colours.insert(ours.pixel(x, y));
    QVERIFY2(colours.size() > 4, qPrintable(QString::number(colours.size())));
}

void TstChartPaintBars::footprintCellsMatchDirectDrawing_data()
{
    // Cluster type (0 volume, 1 delta), the "MaxValueShow" setting (2: largest values
    // bordered), pixels a bar, the frame, and the price range's share of the bars' (above 1:
    // rows of a pixel; below 1: rows of several, cells cut at the plot's top and bottom).
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("maxShow");
    QTest::addColumn<int>("barPx");
    QTest::addColumn<bool>("frame");
    QTest::addColumn<double>("range");
    QTest::newRow("volume, 5 px a bar") << 0 << "0" << 5 << false << 1.0;
    QTest::newRow("delta, 5 px a bar, largest values") << 1 << "1" << 5 << false << 1.0;
    QTest::newRow("volume, 4 px a bar, rows of a pixel") << 0 << "0" << 4 << false << 3.0;
    QTest::newRow("delta, 3 px a bar, rows of a pixel") << 1 << "0" << 3 << false << 3.0;
    QTest::newRow("volume, 8 px a bar, largest values bordered, cut")
            << 0 << "2" << 8 << false << 0.3;
    QTest::newRow("delta, 16 px a bar, frame, largest values bordered, cut")
            << 1 << "2" << 16 << true << 0.2;
    QTest::newRow("volume, 24 px a bar, frame, tall rows, cut") << 0 << "1" << 24 << true << 0.05;
}

void TstChartPaintBars::footprintCellsMatchDirectDrawing()
{
    // Footprint cells a few pixels wide set as pixels of the image leave what the painter's
    // own fills leave: the direct pass paints in source mode, which writes no pixels itself
    // and gives opaque fills unchanged.
    QFETCH(int, type);
    QFETCH(QString, maxShow);
    QFETCH(int, barPx);
    QFETCH(bool, frame);
    QFETCH(double, range);
    PaintRig r(hub.get(), QSize(640, 360));
    zoomedOutFootprintSettings(r, frame, true, maxShow);
    r.settings.setBool("ClusterShowText", false);
    const int n = r.plotRect().width() / barPx + 2;
    r.generate(n, 12, 3);
    r.doc.clusterType1 = type;
    r.zoomOut();
    r.keyAxis->setRange(QCPRange(0, double(r.plotRect().width()) / barPx));
    const double mid = (r.doc.chartHigh + r.doc.chartLow) / 2;
    const double half = (r.doc.chartHigh - r.doc.chartLow) / 2 * range + 3 * kT;
    r.valueAxis->setRange(QCPRange(mid - half, mid + half));
    auto paint = [&r](bool direct) {
        QImage img(r.item.viewport().size(), QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        if (direct)
            p.setCompositionMode(QPainter::CompositionMode_Source);
        r.plot->draw(&p);
        return img;
    };
    const QImage ours = paint(false);
    const QImage direct = paint(true);
    expectSamePicture("painted", ours, direct, "direct");
    QVERIFY2(coloursOf(ours) > 4, qPrintable(QString::number(coloursOf(ours))));
}

void TstChartPaintBars::thinCandlesAsDrawn_data()
{
    // Prices of bar i (in ticks from 100) by a pattern, and the view's price range; with
    // grid the prices are rounded to whole ticks; axis 1 logarithmic, 2 reversed.
    QTest::addColumn<int>("pattern");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<int>("axis");
    QTest::newRow("rising and falling bodies and dojis over each other") << 0 << 60.0 << 140.0 << false << 0;
    QTest::newRow("one-price bars among others") << 1 << 60.0 << 140.0 << false << 0;
    QTest::newRow("one-price bars, a tick many pixels high") << 1 << 97.0 << 103.0 << false << 0;
    QTest::newRow("gaps between the bars of a column") << 2 << 60.0 << 140.0 << false << 0;
    QTest::newRow("cut by the plot's top and bottom") << 0 << 95.0 << 105.0 << false << 0;
    QTest::newRow("bars wholly above and below the view") << 2 << 99.0 << 106.5 << false << 0;
    QTest::newRow("missing prices, high under low") << 3 << 60.0 << 140.0 << false << 0;
    QTest::newRow("whole ticks: up, down and dojis over each other") << 0 << 60.0 << 140.0 << true << 0;
    QTest::newRow("whole ticks: one-price bars among others") << 1 << 60.0 << 140.0 << true << 0;
    QTest::newRow("whole ticks: a tick many pixels high") << 1 << 97.0 << 103.0 << true << 0;
    QTest::newRow("whole ticks: many ticks a row") << 0 << 1.0 << 4000.0 << true << 0;
    QTest::newRow("whole ticks: gaps between the bars of a column") << 2 << 60.0 << 140.0 << true << 0;
    QTest::newRow("whole ticks: cut by the plot's top and bottom") << 0 << 99.5 << 100.7 << true << 0;
    QTest::newRow("whole ticks: wholly above and below the view") << 2 << 99.0 << 106.5 << true << 0;
    QTest::newRow("whole ticks: missing prices, high under low") << 3 << 60.0 << 140.0 << true << 0;
    QTest::newRow("whole ticks, some a hair off theirs") << 4 << 60.0 << 140.0 << true << 0;
    QTest::newRow("whole ticks, logarithmic axis") << 0 << 60.0 << 140.0 << true << 1;
    QTest::newRow("whole ticks, reversed axis") << 0 << 60.0 << 140.0 << true << 2;
}

void TstChartPaintBars::thinCandlesAsDrawn()
{
    // Zoomed-out thin candles written straight into the image leave the pixels of the
    // pass that reads every record, of the painter drawing each bar (source mode, where
    // nothing is written straight), and of the copies' prices mapped one by one where the
    // bars are found covered by their ticks.
    QFETCH(int, pattern);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(bool, grid);
    QFETCH(int, axis);
    PaintRig r(hub.get(), QSize(640, 360));
    setPalette(r.settings);
    const int n = 600 * 20 + 2;
    r.generate(n, 6);
    r.doc.chartKind = 0;
    r.doc.chartBarType = 5;
    const double nan = ClusterChartItem::NaN;
    for (int i = 0; i < n; ++i) {
        ClusterChartItem &b = r.doc.bars[i];
        const int k = i % 20;
        // Off the tick grid too, so that widened one-price bars end between prices.
        const double mid = 100 + ((i * 7919) % 23 - 11) * 0.3 * kT;
        double o = mid;
        double c = mid;
        double h = mid;
        double l = mid;
        switch (pattern) {
        case 0:
        case 4:
            o = mid + (k % 3 - 1) * 2 * kT;
            c = mid - (k % 3 - 1) * 2 * kT + (k % 5 == 0 ? 0 : kT);
            h = qMax(o, c) + (k % 4) * kT;
            l = qMin(o, c) - (k % 3) * kT;
            break;
        case 1: {
            // Mostly one-price bars a tenth of a tick apart, whose widened spans end
            // between the others' prices.
            const double at = 100 + ((i * 7919) % 23 - 11) * 0.1 * kT;
            o = c = h = l = at;
            if (k % 4 == 0) {
                o = at + (k % 8 == 0 ? -kT : kT);
                c = at - (k % 8 == 0 ? -kT : kT);
                h = at + kT;
                l = at - kT;
            }
            break;
        }
        case 2: {
            // Alternately far up and far down: the column covers rows its bars do not.
            const double at = k % 2 == 0 ? 100 + 6 + k * 0.1 : 100 - 6 - k * 0.1;
            o = at - kT;
            c = at + ((k / 2) % 2 == 1 ? -2 : 2) * kT;
            h = at + 3 * kT;
            l = at - 3 * kT;
            break;
        }
        default:
            o = mid - 2 * kT;
            c = mid + 2 * kT;
            h = mid + 4 * kT;
            l = mid - 4 * kT;
            if (k % 5 == 1)
                o = nan;
            if (k % 7 == 2) {
                // Below the others, its high under its low.
                h = 90;
                l = 92;
            }
            if (k % 9 == 3)
                h = nan;
            break;
        }
        if (grid) {
            o = std::round(o / kT) * kT;
            c = std::round(c / kT) * kT;
            h = std::round(h / kT) * kT;
            l = std::round(l / kT) * kT;
            // Next to its tick but not the double the other bars there hold.
            if (pattern == 4 && i % 11 == 5) {
                h = std::nextafter(h, 1e9);
                l = std::nextafter(l, 0.0);
            }
        }
        b.open = o;
        b.close = c;
        b.high = h;
        b.low = l;
        b.bodyDirection = std::isnan(o) || std::isnan(c) || c == o ? 0 : c > o ? 1 : -1;
    }
    r.doc.notePricesReshaped();
    r.zoomOut();
    r.keyAxis->setRange(QCPRange(0, r.plotRect().width() * 20.0));
    r.valueAxis->setRange(QCPRange(low, high));
    if (axis == 1)
        r.valueAxis->setScaleType(QCPAxis::stLogarithmic);
    r.valueAxis->setRangeReversed(axis == 2);
    // Copies on and the ticks off: the copies' prices mapped one by one.
    auto byPrices = [&r]() {
        TickRows::enabled() = false;
        QImage img(r.item.viewport().size(), QImage::Format_RGB32);
        img.fill(Qt::black);
        {
            QPainter p(&img);
            r.plot->draw(&p);
        }
        TickRows::enabled() = true;
        return img;
    };
    auto paint = [&r](bool copies, bool source) {
        BarSpans::enabled() = copies;
        QImage img(r.item.viewport().size(), QImage::Format_RGB32);
        img.fill(Qt::black);
        {
            QPainter p(&img);
            if (source)
                p.setCompositionMode(QPainter::CompositionMode_Source);
            r.plot->draw(&p);
        }
        BarSpans::enabled() = true;
        return img;
    };
    const QImage straight = paint(true, false);
    QCOMPARE(straight, paint(false, false));
    QCOMPARE(straight, paint(true, true));
    QCOMPARE(straight, byPrices());
    // A new tick widens one-price bars anew.
    r.doc.priceStep = 4 * kT;
    const QImage wider = paint(true, false);
    QCOMPARE(wider, paint(false, false));
    QCOMPARE(wider, paint(true, true));
    QCOMPARE(wider, byPrices());
    r.doc.priceStep = kT;
    // The view scrolled up by a tick: the rows of the ticks mapped anew.
    r.valueAxis->setRange(QCPRange(low + kT, high + kT));
    const QImage scrolled = paint(true, false);
    QCOMPARE(scrolled, paint(false, false));
    QCOMPARE(scrolled, byPrices());
    r.valueAxis->setRange(QCPRange(low, high));
    // Bodies of both directions and wicks were drawn.
    QSet<QRgb> colours;
    for (int y = 0; y < straight.height(); ++y)
        for (int x = 0; x < straight.width(); ++x)
            colours.insert(straight.pixel(x, y));
    QVERIFY2(colours.size() > 5, qPrintable(QString::number(colours.size())));
}

void TstChartPaintBars::zoomedOutCopiesMatchEveryBarRead_data()
{
    // Bar type (5 candles, 4 Heikin-Ashi, 0 OHLC, 2 HL, 1 HLMV), bars per pixel column,
    // what else the bars hold (0 nothing, 1 limit keys, 2 hidden ticks).
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("barsPerPx");
    QTest::addColumn<int>("extra");
    QTest::newRow("candles, 26 bars a pixel") << 5 << 26.0 << 0;
    QTest::newRow("candles, 3 bars a pixel") << 5 << 3.0 << 0;
    QTest::newRow("Heikin-Ashi, 26 bars a pixel") << 4 << 26.0 << 0;
    QTest::newRow("OHLC, 26 bars a pixel") << 0 << 26.0 << 0;
    QTest::newRow("HL, 26 bars a pixel") << 2 << 26.0 << 0;
    QTest::newRow("HLMV, 26 bars a pixel") << 1 << 26.0 << 0;
    QTest::newRow("candles, limit keys, 26 bars a pixel") << 5 << 26.0 << 1;
    QTest::newRow("candles, hidden ticks, 26 bars a pixel") << 5 << 26.0 << 2;
}

void TstChartPaintBars::zoomedOutCopiesMatchEveryBarRead()
{
    // Zoomed out, the bar painter draws from compact copies of the bars' prices. The
    // pixels are those of the pass that reads every bar's record: as loaded, after live
    // trades, after a new bar, after each writer of bars before the last and after a
    // reload of other bars of the same count.
    QFETCH(int, type);
    QFETCH(double, barsPerPx);
    QFETCH(int, extra);
    PaintRig r(hub.get(), QSize(640, 360));
    setPalette(r.settings);
    const int n = int(600 * barsPerPx) + 2;
    auto load = [&](quint32 seed) {
        r.generate(n, 6, seed);
        r.doc.chartKind = 0;
        r.doc.chartBarType = type;
        r.doc.hiddenTicks = extra == 2;
        ClusterChartItem *prev = nullptr;
        for (int i = 0; i < r.doc.bars.size(); ++i) {
            ClusterChartItem &bar = r.doc.bars[i];
            bar.updateDerived(prev);
            if (extra == 1 && i % 7 == 0)
                bar.highlightKeys[BarKeyBar] = 3;
            if (extra == 2 && i % 5 == 0) {
                bar.hiddenHigh = bar.high + 3 * kT;
                bar.hiddenLow = bar.low - 2 * kT;
            }
            prev = &bar;
        }
        if (extra == 1)
            r.doc.limitHighlights.insert(3, highlightWith(0, kHighlight));
        r.zoomOut();
        r.keyAxis->setRange(QCPRange(0, r.plotRect().width() * barsPerPx));
        r.valueAxis->setRange(QCPRange(r.doc.chartLow - 80 * kT, r.doc.chartHigh + 80 * kT));
    };
    auto paint = [&r](bool copies) {
        BarSpans::enabled() = copies;
        QImage img(r.item.viewport().size(), QImage::Format_RGB32);
        img.fill(Qt::black);
        {
            QPainter p(&img);
            r.plot->draw(&p);
        }
        BarSpans::enabled() = true;
        return img;
    };
    auto compare = [&](const char *step) {
        const QImage copies = paint(true);
        const QImage records = paint(false);
        QVERIFY2(copies == records, step);
        QSet<QRgb> colours;
        for (int y = 0; y < copies.height(); y += 3)
            for (int x = 0; x < copies.width(); ++x)
                colours.insert(copies.pixel(x, y));
        QVERIFY2(colours.size() > 4, step);
    };
    // A trade as the live feed adds it, into the minute bar of its time.
    auto trade = [&r](const QDateTime &time, double price) {
        Tick1secItem t;
        t.time = t.preciseTime = time;
        t.price = price;
        t.volume = 5;
        t.trades = 1;
        addTradeToChart(&r.doc, t, &r.sym, 0, 60, 0, kT, 1, true);
    };
    load(7);
    compare("as loaded");
    if (QTest::currentTestFailed())
        return;

    // Live trades in the last bar keep the copies: the last bar is read from its record.
    const quint64 loaded = r.doc.barPricesRevision;
    const qsizetype count = r.doc.bars.size();
    const double top = r.doc.bars.constLast().high + 40 * kT;
    trade(r.doc.bars.constLast().time.addSecs(20), top);
    QCOMPARE(r.doc.bars.size(), count);
    QCOMPARE(r.doc.bars.constLast().high, top);
    QCOMPARE(r.doc.barPricesRevision, loaded);
    compare("trade in the last bar");

    // A new bar; the one before it took a trade first.
    trade(r.doc.bars.constLast().time.addSecs(30), top - 60 * kT);
    trade(r.doc.bars.constLast().time.addSecs(65), top - 20 * kT);
    QCOMPARE(r.doc.bars.size(), count + 1);
    compare("new bar");

    // Studies write their values into old bars, not their prices.
    r.doc.calcAtr();
    r.doc.calcRci();
    r.doc.calcSupertrend();
    r.doc.calcMovingAverages();
    const quint64 studied = r.doc.barPricesRevision;
    compare("studies");
    QCOMPARE(r.doc.barPricesRevision, studied);

    // A late trade in an old bar, far above and below it.
    const qsizetype late = count / 2;
    const double high = r.doc.bars.at(late).high + 60 * kT;
    trade(r.doc.bars.at(late).time.addSecs(10), high);
    trade(r.doc.bars.at(late + 1).time.addSecs(10), r.doc.bars.at(late + 1).low - 60 * kT);
    QCOMPARE(r.doc.bars.at(late).high, high);
    compare("late trades in old bars");

    // Today's bar records over old bars.
    const qsizetype recorded = count / 3;
    const ClusterChartItem &old = r.doc.bars.at(recorded);
    const QByteArray json = "[{\"m\":\"" + QByteArray::number(old.time.toSecsSinceEpoch())
            + "\",\"po\":\"" + QByteArray::number(old.low - 40 * kT) + "\",\"pc\":\""
            + QByteArray::number(old.high + 50 * kT) + "\",\"ph\":\""
            + QByteArray::number(old.high + 50 * kT) + "\",\"pl\":\""
            + QByteArray::number(old.low - 50 * kT) + "\"}]";
    const double recordHigh = old.high + 50 * kT;
    TodayChart::parseBarChartJson(json, 60, old.time.date(), 0, 60, kT, &r.doc, &r.sym,
                                  QTime(0, 0), QTime(23, 59, 59));
    QCOMPARE(r.doc.bars.at(recorded).high, recordHigh);
    compare("bar records over old bars");

    // A bar put between others moves every bar after it.
    const qsizetype put = r.doc.findOrAddBar(r.doc.bars.at(count / 4).time.addSecs(30));
    QCOMPARE(put, count / 4 + 1);
    compare("a bar put between others");

    // Other bars of the same count, loaded as the chart loads them.
    const qsizetype shown = r.doc.bars.size();
    r.doc.reset();
    r.doc.instrument = &r.sym;
    load(11);
    while (r.doc.bars.size() < shown)
        r.addBar({{r.doc.bars.constLast().close, 10, 5}});
    QCOMPARE(r.doc.bars.size(), shown);
    compare("reloaded");
}

void TstChartPaintBars::chainedColumnsMatchTheBarsInTurn_data()
{
    // What is done to the generated bars (on whole ticks): 0 nothing, 1 one-price bars,
    // 2 missing prices, 3 some off the tick grid, 4 highs rising and lows falling for long
    // stretches, 5 highs and lows falling for long stretches, 6 now and then a bar tens of
    // thousands of ticks tall with its body near its low, 7 a bar off the tick grid just
    // after every other 64 bars, 8 one just before, 9 now and then a body reaching past
    // its bar's high and low, 10 prices 400,000 ticks up; and the view's price range
    // from the bars' lowest low and highest high, in ticks (a negative margin cuts bars).
    QTest::addColumn<int>("pattern");
    QTest::addColumn<double>("margin");
    QTest::addColumn<double>("barsPerPx");
    QTest::newRow("random walk") << 0 << 80.0 << 26.0;
    QTest::newRow("random walk, 9 bars a pixel") << 0 << 80.0 << 9.0;
    QTest::newRow("random walk, 70 bars a pixel") << 0 << 80.0 << 70.0;
    QTest::newRow("one-price bars among others") << 1 << 80.0 << 26.0;
    QTest::newRow("missing prices") << 2 << 80.0 << 26.0;
    QTest::newRow("some off the tick grid") << 3 << 80.0 << 26.0;
    QTest::newRow("widening stretches") << 4 << 80.0 << 26.0;
    QTest::newRow("falling stretches") << 5 << 80.0 << 26.0;
    QTest::newRow("bars above and below the view") << 0 << -120.0 << 26.0;
    QTest::newRow("tall bars with their bodies far below their highs") << 6 << 80.0 << 26.0;
    QTest::newRow("a tick many rows high") << 1 << -400.0 << 26.0;
    // Columns across the copies' blocks of 64 bars, the bar off the grid in one of them.
    QTest::newRow("off the grid in a column's later block") << 7 << 80.0 << 26.0;
    QTest::newRow("off the grid in a column's earlier block") << 8 << 80.0 << 26.0;
    QTest::newRow("bodies past their bars' highs and lows") << 9 << 80.0 << 26.0;
    QTest::newRow("a view of more ticks than rows are kept for") << 10 << 140000.0 << 26.0;
}

void TstChartPaintBars::chainedColumnsMatchTheBarsInTurn()
{
    // Thin candles found by stepping from bar to bar along the copies' chains of higher
    // highs and lower lows leave the pixels of the pass over the bars in turn, and of the
    // pass reading every record: as loaded, after a live trade, a new bar and late trades
    // into old bars.
    QFETCH(int, pattern);
    QFETCH(double, margin);
    QFETCH(double, barsPerPx);
    PaintRig r(hub.get(), QSize(640, 360));
    setPalette(r.settings);
    const int n = int(600 * barsPerPx) + 2;
    r.generate(n, 6, 5);
    r.doc.chartKind = 0;
    r.doc.chartBarType = 5;
    const double nan = ClusterChartItem::NaN;
    for (int i = 0; i < n; ++i) {
        ClusterChartItem &b = r.doc.bars[i];
        switch (pattern) {
        case 1:
            if (i % 3 == 0)
                b.open = b.close = b.high = b.low = b.close;
            break;
        case 2:
            if (i % 5 == 1)
                b.high = nan;
            if (i % 7 == 2)
                b.low = nan;
            if (i % 4 == 3)
                b.open = nan;
            break;
        case 3:
            if (i % 37 == 5)
                b.high += 0.3 * kT;
            if (i % 53 == 7)
                b.low = std::nextafter(b.low, 0.0);
            break;
        case 4:
        case 5: {
            // Stretches of 40 bars that each move a tick on from the last.
            const int k = i % 40;
            const double at = b.low;
            b.high = at + (pattern == 4 ? k : -k) * kT + 6 * kT;
            b.low = at - k * kT;
            b.open = b.low + kT;
            b.close = b.high - kT;
            break;
        }
        case 7:
        case 8:
            if (i % 128 == (pattern == 7 ? 1 : 62))
                b.high += 0.3 * kT;
            break;
        case 10:
            b.open += 400000 * kT;
            b.close += 400000 * kT;
            b.high += 400000 * kT;
            b.low += 400000 * kT;
            break;
        case 9:
            if (i % 3 == 1) {
                b.open = b.low - 2 * kT;
                b.close = b.high + kT;
            }
            break;
        case 6:
            if (i % 487 == 11) {
                b.high = b.low + 40000 * kT;
                b.open = b.low + kT;
                b.close = b.low + 3 * kT;
            }
            break;
        default:
            break;
        }
        b.bodyDirection = std::isnan(b.open) || std::isnan(b.close) || b.close == b.open ? 0
                : b.close > b.open                                                  ? 1
                                                                                    : -1;
    }
    r.doc.notePricesReshaped();
    r.zoomOut();
    r.keyAxis->setRange(QCPRange(0, r.plotRect().width() * barsPerPx));
    double lowest = 1e300;
    double highest = -1e300;
    for (const ClusterChartItem &b : r.doc.bars) {
        if (!std::isnan(b.low))
            lowest = qMin(lowest, b.low);
        if (!std::isnan(b.high))
            highest = qMax(highest, b.high);
    }
    if (margin > -200) {
        r.valueAxis->setRange(QCPRange(lowest - margin * kT, highest + margin * kT));
    } else {
        const double mid = std::round((lowest + highest) / 2 / kT) * kT;
        r.valueAxis->setRange(QCPRange(mid - 30 * kT, mid + 30 * kT));
    }
    auto paint = [&r](bool copies, bool chained) {
        BarSpans::enabled() = copies;
        BarSpans::chained() = chained;
        QImage img(r.item.viewport().size(), QImage::Format_RGB32);
        img.fill(Qt::black);
        {
            QPainter p(&img);
            r.plot->draw(&p);
        }
        BarSpans::enabled() = true;
        BarSpans::chained() = true;
        return img;
    };
    auto compare = [&](const char *step) {
        const QImage chained = paint(true, true);
        QVERIFY2(chained == paint(true, false), step);
        QVERIFY2(chained == paint(false, true), step);
        QSet<QRgb> colours;
        for (int y = 0; y < chained.height(); ++y)
            for (int x = 0; x < chained.width(); ++x)
                colours.insert(chained.pixel(x, y));
        QVERIFY2(colours.size() > 4, step);
    };
    auto trade = [&r](const QDateTime &time, double price) {
        Tick1secItem t;
        t.time = t.preciseTime = time;
        t.price = price;
        t.volume = 5;
        t.trades = 1;
        addTradeToChart(&r.doc, t, &r.sym, 0, 60, 0, kT, 1, true);
    };
    compare("as loaded");
    if (QTest::currentTestFailed())
        return;
    const qsizetype count = r.doc.bars.size();
    trade(r.doc.bars.constLast().time.addSecs(20), r.doc.bars.constLast().high + 30 * kT);
    compare("trade in the last bar");
    // A new bar above every bar before it: the copies take the old last one, which then
    // ends their chains.
    trade(r.doc.bars.constLast().time.addSecs(65), highest + 20 * kT);
    QCOMPARE(r.doc.bars.size(), count + 1);
    compare("new bar");
    trade(r.doc.bars.constLast().time.addSecs(70), lowest - 20 * kT);
    QCOMPARE(r.doc.bars.size(), count + 2);
    compare("another new bar");
    const qsizetype late = count / 2;
    trade(r.doc.bars.at(late).time.addSecs(10), r.doc.bars.at(late).high + 25 * kT);
    trade(r.doc.bars.at(late + 3).time.addSecs(10), r.doc.bars.at(late + 3).low - 25 * kT);
    compare("late trades in old bars");
}

void TstChartPaintBars::walkedCandlesMatchEveryBarRead_data()
{
    // Candles on whole ticks at 1920 pixels, their ranges 0 to 12 ticks and bodies up to 3:
    // 0 rising, falling and flat ones in turn, 1 now and then a body past its bar's high and
    // low, 2 bars alternately far up and far down, so that a column holds rows none of its
    // bars covers. The margin widens the view's price range past the bars' lowest low and
    // highest high, in ticks (a negative margin cuts bars).
    QTest::addColumn<int>("bars");
    QTest::addColumn<int>("pattern");
    QTest::addColumn<double>("margin");
    QTest::newRow("50,000 bars: rising, falling and flat") << 50000 << 0 << 10.0;
    QTest::newRow("50,000 bars: bodies past their bars") << 50000 << 1 << 10.0;
    QTest::newRow("50,000 bars: gaps within a column") << 50000 << 2 << 10.0;
    QTest::newRow("50,000 bars: three rows a tick") << 50000 << 0 << 100.0;
    QTest::newRow("50,000 bars: a row or two a tick") << 50000 << 0 << 300.0;
    QTest::newRow("50,000 bars: a row a tick") << 50000 << 0 << 450.0;
    QTest::newRow("50,000 bars: a row or two a tick, bodies past their bars") << 50000 << 1
                                                                                << 300.0;
    QTest::newRow("50,000 bars: a row or two a tick, gaps within a column") << 50000 << 2
                                                                             << 300.0;
    QTest::newRow("50,000 bars: many ticks a row") << 50000 << 0 << 3000.0;
    QTest::newRow("50,000 bars: cut by the plot's top and bottom") << 50000 << 0 << -30.0;
    QTest::newRow("5,000 bars: rising, falling and flat") << 5000 << 0 << 10.0;
    QTest::newRow("5,000 bars: gaps within a column") << 5000 << 2 << 10.0;
    QTest::newRow("5,000 bars: a row or two a tick") << 5000 << 0 << 300.0;
}

void TstChartPaintBars::walkedCandlesMatchEveryBarRead()
{
    // A full-width repaint of zoomed-out thin candles, their columns found by walking the
    // copies' chains and their wicks and bodies of any height written straight into the
    // image, leaves the pixels of the pass reading every bar's record and of the pass over
    // the copies in turn.
    QFETCH(int, bars);
    QFETCH(int, pattern);
    QFETCH(double, margin);
    PaintRig r(hub.get());
    setPalette(r.settings);
    r.generate(bars, 2);
    r.doc.chartKind = 0;
    r.doc.chartBarType = 5;
    for (int i = 0; i < bars; ++i) {
        ClusterChartItem &b = r.doc.bars[i];
        double mid = std::round(40 * std::sin(i / 900.0) + 15 * std::sin(i / 77.0)) * kT + 100;
        if (pattern == 2)
            mid += (i % 2 == 0 ? 60 : -60) * kT;
        const int range = (i * 7) % 13;
        b.high = mid + (range / 2) * kT;
        b.low = b.high - range * kT;
        const int body = qMin(range, 1 + (i / 3) % 3);
        switch ((i * 5) % 3) {
        case 0:
            b.open = b.low;
            b.close = b.low + body * kT;
            break;
        case 1:
            b.open = b.high;
            b.close = b.high - body * kT;
            break;
        default:
            b.open = b.close = b.low + body * kT;
            break;
        }
        if (pattern == 1 && i % 7 == 3) {
            b.open = b.low - 3 * kT;
            b.close = b.high + 2 * kT;
        }
        b.bodyDirection = b.close == b.open ? 0 : b.close > b.open ? 1 : -1;
    }
    r.doc.notePricesReshaped();
    r.zoomOut();
    double lowest = 1e300;
    double highest = -1e300;
    for (const ClusterChartItem &b : r.doc.bars) {
        lowest = qMin(lowest, b.low);
        highest = qMax(highest, b.high);
    }
    r.valueAxis->setRange(QCPRange(lowest - margin * kT, highest + margin * kT));
    auto paint = [&r](bool copies, bool chained) {
        BarSpans::enabled() = copies;
        BarSpans::chained() = chained;
        QImage img(r.item.viewport().size(), QImage::Format_RGB32);
        img.fill(Qt::black);
        {
            QPainter p(&img);
            r.plot->draw(&p);
        }
        BarSpans::enabled() = true;
        BarSpans::chained() = true;
        return img;
    };
    const QImage walked = paint(true, true);
    expectSamePicture("repainted", walked, paint(false, true), "every bar's record");
    expectSamePicture("repainted", walked, paint(true, false), "the copies in turn");
    QVERIFY(coloursOf(walked) > 4);
}

void TstChartPaintBars::denseFootprintsMatchEveryCellRead_data()
{
    // Cluster type (0 volume, 1 delta), bars per pixel column, marked cells (0 none, 1
    // highlighted bodies, 2 highlighted with mark shapes), the frame setting (a thin line
    // per bar zoomed out) and the side line.
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("barsPerPx");
    QTest::addColumn<int>("marks");
    QTest::addColumn<bool>("frame");
    QTest::addColumn<bool>("sideLine");
    for (double perPx : {26.0, 3.0, 1.0, 0.25, 0.05}) {
        const QByteArray at = QByteArray::number(perPx) + " bars a pixel";
        QTest::newRow("volume, " + at) << 0 << perPx << 0 << false << true;
        QTest::newRow("delta, " + at) << 1 << perPx << 0 << false << true;
        QTest::newRow("volume, highlighted, " + at) << 0 << perPx << 1 << false << true;
        QTest::newRow("delta, frame, no side line, " + at) << 1 << perPx << 0 << true << false;
        QTest::newRow("delta, highlighted, frame, " + at) << 1 << perPx << 1 << true << true;
        QTest::newRow("volume, mark shapes, " + at) << 0 << perPx << 2 << false << true;
    }
}

void TstChartPaintBars::denseFootprintsMatchEveryCellRead()
{
    // Zoomed out, a bar whose cells hold no limit key skips the cells its column already
    // covers without reading them, and the one-pixel bodies and bar lines of a column are
    // filled as runs. The pixels are those of a pass that reads every cell and draws each
    // body and line by itself (source mode keeps no runs and leaves opaque fills the same;
    // with mark shapes, whose stamps blend, the direct pass only reads every cell).
    QFETCH(int, type);
    QFETCH(double, barsPerPx);
    QFETCH(int, marks);
    QFETCH(bool, frame);
    QFETCH(bool, sideLine);
    PaintRig r(hub.get(), QSize(640, 360));
    r.settings.setBool("ClusterProfileMode", false);
    r.settings.setBool("ClusterFrame", frame);
    r.settings.setBool("ClusterSideLine", sideLine);
    r.settings.setColor("LeftClusterBackColor", QColor(0x30, 0x40, 0xa0));
    r.generate(int(580 * barsPerPx) + 2, 12);
    r.doc.clusterType1 = type;
    if (marks > 0) {
        r.doc.limitHighlights.insert(1, highlightWith(marks == 2 ? 7 : 0, kHighlight));
        for (int i = 0; i < r.doc.bars.size(); i += 7)
            r.doc.bars[i].cells[(i / 7) % 12].highlightKeys[CellLimitKey] = 1;
    }
    r.zoomOut();
    r.keyAxis->setRange(QCPRange(0, r.plotRect().width() * barsPerPx));
    auto paint = [&r](bool direct) {
        QImage img(r.item.viewport().size(), QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        if (direct)
            p.setCompositionMode(QPainter::CompositionMode_Source);
        r.plot->draw(&p);
        return img;
    };
    const QImage counted = paint(false);
    // The first pass counted each bar's keys.
    for (const ClusterChartItem &bar : std::as_const(r.doc.bars)) {
        bool keyed = false;
        for (const ClusterCell &cell : bar.cells)
            keyed = keyed || cell.highlightKeys[CellLimitKey] != 0;
        QCOMPARE(bar.cellKeys, quint8(keyed ? ChartDataItem::CellKeysSome : ChartDataItem::CellKeysNone));
    }
    const QImage skipping = paint(false);
    // Every bar taken as keyed reads each of its cells.
    for (ClusterChartItem &bar : r.doc.bars)
        bar.cellKeys = ChartDataItem::CellKeysSome;
    const QImage direct = paint(marks != 2);
    QCOMPARE(skipping, direct);
    QCOMPARE(counted, direct);
    QSet<QRgb> colours;
    int highlighted = 0;
    for (int y = 0; y < direct.height(); ++y)
        for (int x = 0; x < direct.width(); ++x) {
            colours.insert(direct.pixel(x, y));
            highlighted += direct.pixel(x, y) == kHighlight.rgb();
        }
    QVERIFY2(colours.size() > 3, qPrintable(QString::number(colours.size())));
    QCOMPARE(highlighted > 0, marks > 0);
}

void TstChartPaintBars::footprintMarksFollowNewKeys()
{
    // A key written after a paint shows once the writer marks the bar's cells unknown
    // again, as the limit pass does; until then the bar keeps its count.
    PaintRig r(hub.get(), QSize(640, 360));
    r.settings.setBool("ClusterProfileMode", false);
    r.generate(3000, 12);
    r.zoomOut();
    r.doc.limitHighlights.insert(1, highlightWith(9, kHighlight));
    auto highlighted = [&r]() {
        QImage img(r.item.viewport().size(), QImage::Format_RGB32);
        img.fill(Qt::black);
        {
            QPainter p(&img);
            r.plot->draw(&p);
        }
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) == kHighlight.rgb();
        return n;
    };
    QCOMPARE(highlighted(), 0);
    ClusterChartItem &bar = r.doc.bars[1500];
    QCOMPARE(bar.cellKeys, quint8(ChartDataItem::CellKeysNone));
    bar.cells[6].highlightKeys[CellLimitKey] = 1;
    bar.cellKeys = ChartDataItem::CellKeysUnknown;
    QVERIFY(highlighted() > 0);
    QCOMPARE(bar.cellKeys, quint8(ChartDataItem::CellKeysSome));
}

void TstChartPaintBars::zoomedOutFootprintCopiesMatchEveryCellRead_data()
{
    // Cluster type (0 volume, 1 delta), bars per pixel column, the frame setting (a thin
    // line per bar zoomed out), hidden ticks shown, and the price range's share of the
    // bars' (above 1: rows under a pixel high; below 1: cells cut at both ends).
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("barsPerPx");
    QTest::addColumn<bool>("frame");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<double>("range");
    QTest::newRow("volume, 26 bars a pixel") << 0 << 26.0 << false << false << 1.0;
    QTest::newRow("delta, 26 bars a pixel") << 1 << 26.0 << false << false << 1.0;
    QTest::newRow("volume, 9 bars a pixel, frame") << 0 << 9.0 << true << false << 1.0;
    QTest::newRow("delta, 3 bars a pixel") << 1 << 3.0 << false << false << 1.0;
    QTest::newRow("volume, 26 bars a pixel, hidden ticks") << 0 << 26.0 << false << true << 1.0;
    QTest::newRow("volume, 26 bars a pixel, rows under a pixel") << 0 << 26.0 << false << false << 4.0;
    QTest::newRow("delta, 26 bars a pixel, frame, cut") << 1 << 26.0 << true << false << 0.6;
}

void TstChartPaintBars::zoomedOutFootprintCopiesMatchEveryCellRead()
{
    // Zoomed out, the footprint painter passes over bars from compact copies of their cell
    // spans and draws one-column bodies from copies of their cells. The pixels are those of
    // the pass that reads every bar's record and cells: as loaded, after live trades, a new
    // bar, each writer of bars before the last, a change of type and a reload of other bars
    // of the same count. Cell keys and hidden levels are read from the bars.
    QFETCH(int, type);
    QFETCH(double, barsPerPx);
    QFETCH(bool, frame);
    QFETCH(bool, hidden);
    QFETCH(double, range);
    PaintRig r(hub.get(), QSize(640, 360));
    r.settings.setBool("ClusterProfileMode", false);
    r.settings.setBool("ClusterFrame", frame);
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
    r.doc.limitHighlights.insert(1, highlightWith(0, kHighlight));
    const int n = int(600 * barsPerPx) + 2;
    auto view = [&]() {
        r.zoomOut();
        r.keyAxis->setRange(QCPRange(0, r.plotRect().width() * barsPerPx));
        const double mid = (r.doc.chartHigh + r.doc.chartLow) / 2;
        const double half = (r.doc.chartHigh - r.doc.chartLow) / 2 * range + 3 * kT;
        r.valueAxis->setRange(QCPRange(mid - half, mid + half));
    };
    auto load = [&](quint32 seed) {
        r.generate(n, 12, seed);
        r.doc.clusterType1 = type;
        r.doc.hiddenTicks = hidden;
        if (hidden) {
            for (int i = 0; i < r.doc.bars.size(); i += 11) {
                ClusterChartItem &bar = r.doc.bars[i];
                bar.hiddenLevels.append(HiddenLevel{bar.high + kT, 30, 1, 0});
                bar.maxHiddenVolume = 30;
                r.doc.accumulateClusterMax(bar, r.doc.clusterMax);
            }
        }
        // Keys in a few bars, counted by the painter.
        for (int i = 5; i < r.doc.bars.size(); i += 97)
            r.doc.bars[i].cells[i % 12].highlightKeys[CellLimitKey] = 1;
        view();
    };
    auto paint = [&r](bool copies) {
        CellSpans::enabled() = copies;
        QImage img(r.item.viewport().size(), QImage::Format_RGB32);
        img.fill(Qt::black);
        {
            QPainter p(&img);
            r.plot->draw(&p);
        }
        CellSpans::enabled() = true;
        return img;
    };
    auto compare = [&](const char *step) {
        const QImage copies = paint(true);
        const QImage records = paint(false);
        int differ = 0;
        QPoint at;
        for (int y = 0; y < copies.height(); ++y)
            for (int x = 0; x < copies.width(); ++x)
                if (copies.pixel(x, y) != records.pixel(x, y) && differ++ == 0)
                    at = QPoint(x, y);
        QVERIFY2(differ == 0, qPrintable(QStringLiteral("%1: %2 pixels differ, first at %3, %4")
                                                 .arg(step).arg(differ).arg(at.x()).arg(at.y())));
        QSet<QRgb> colours;
        for (int y = 0; y < copies.height(); y += 3)
            for (int x = 0; x < copies.width(); ++x)
                colours.insert(copies.pixel(x, y));
        QVERIFY2(colours.size() > 4, step);
    };
    // A trade as the live feed adds it, into the minute bar of its time.
    auto trade = [&r](const QDateTime &time, double price, qint64 volume = 5) {
        Tick1secItem t;
        t.time = t.preciseTime = time;
        t.price = price;
        t.volume = volume;
        t.trades = 1;
        t.deltaAggr = t.deltaTick = volume;
        addTradeToChart(&r.doc, t, &r.sym, 0, 60, 0, kT, 1, true);
    };
    load(7);
    compare("as loaded");
    if (QTest::currentTestFailed())
        return;

    // Live trades in the last bar keep the copies: the last bar is read from its record.
    const quint64 loaded = r.doc.barPricesRevision;
    const qsizetype count = r.doc.bars.size();
    const double top = r.doc.bars.constLast().high + 30 * kT;
    trade(r.doc.bars.constLast().time.addSecs(20), top);
    QCOMPARE(r.doc.bars.size(), count);
    QCOMPARE(r.doc.barPricesRevision, loaded);
    compare("trade in the last bar");

    // A new bar; the one before it took a trade first.
    trade(r.doc.bars.constLast().time.addSecs(30), top - 50 * kT);
    trade(r.doc.bars.constLast().time.addSecs(65), top - 20 * kT);
    QCOMPARE(r.doc.bars.size(), count + 1);
    compare("new bar");

    // Late trades in old bars: new cells above and below them, and a cell's value raised
    // to the largest of its bar.
    const qsizetype late = count / 2;
    trade(r.doc.bars.at(late).time.addSecs(10), r.doc.bars.at(late).high + 20 * kT);
    trade(r.doc.bars.at(late + 1).time.addSecs(10), r.doc.bars.at(late + 1).low - 20 * kT);
    trade(r.doc.bars.at(late + 2).time.addSecs(10), r.doc.bars.at(late + 2).low + kT, 5000);
    compare("late trades in old bars");

    // A key written into an old bar as the limit pass writes it: the bar counts again.
    ClusterChartItem &keyed = r.doc.bars[count / 3];
    keyed.cells[4].highlightKeys[CellLimitKey] = 1;
    keyed.cellKeys = ChartDataItem::CellKeysUnknown;
    compare("a key in an old bar");

    // Hidden volume recorded into old bars by today's cluster records.
    const ClusterChartItem &shown = r.doc.bars.at(count / 4);
    const QByteArray hiddenJson = "[{\"m\":\"" + QByteArray::number(shown.time.toSecsSinceEpoch())
            + "\",\"p\":\"" + QByteArray::number(shown.high + 2 * kT) + "\",\"v\":\"40\",\"c\":\"2\"}]";
    TodayChart::parseClusterJson(hiddenJson, 60, shown.time.date(), 0, 60, kT, &r.doc, &r.sym,
                                 QTime(0, 0), QTime(23, 59, 59));
    QVERIFY(!r.doc.bars.at(count / 4).hiddenLevels.isEmpty());
    compare("hidden volume in an old bar");

    // Today's bar records over old bars.
    const ClusterChartItem &old = r.doc.bars.at(count / 5);
    const QByteArray json = "[{\"m\":\"" + QByteArray::number(old.time.toSecsSinceEpoch())
            + "\",\"po\":\"" + QByteArray::number(old.low - 40 * kT) + "\",\"pc\":\""
            + QByteArray::number(old.high + 50 * kT) + "\",\"ph\":\""
            + QByteArray::number(old.high + 50 * kT) + "\",\"pl\":\""
            + QByteArray::number(old.low - 50 * kT) + "\"}]";
    TodayChart::parseBarChartJson(json, 60, old.time.date(), 0, 60, kT, &r.doc, &r.sym,
                                  QTime(0, 0), QTime(23, 59, 59));
    compare("bar records over old bars");

    // A bar put between others moves every bar after it.
    const qsizetype put = r.doc.findOrAddBar(r.doc.bars.at(count / 6).time.addSecs(30));
    QCOMPARE(put, count / 6 + 1);
    trade(r.doc.bars.at(put).time.addSecs(1), r.doc.bars.at(put - 1).high + 10 * kT);
    compare("a bar put between others");

    // Another cluster type, then the other delta.
    r.doc.clusterType1 = 1 - type;
    compare("the other type");
    r.doc.deltaType = r.doc.deltaType == 1 ? 0 : 1;
    compare("the other delta");
    r.doc.clusterType1 = type;

    // Other bars of the same count, loaded as the chart loads them.
    const qsizetype total = r.doc.bars.size();
    r.doc.reset();
    r.doc.instrument = &r.sym;
    load(11);
    while (r.doc.bars.size() < total)
        r.addBar({{r.doc.bars.constLast().close, 10, 5}});
    QCOMPARE(r.doc.bars.size(), total);
    view();
    compare("reloaded");
}

void TstChartPaintBars::zoomedOutFootprintCopiesShowPositionSides_data()
{
    // Cluster type (0 volume, 1 delta), the "MaxValueShow" setting (2: largest values
    // bordered), bars per pixel column, the side line, and the price range's share of the
    // bars' (below 1: rows over a pixel high, cells cut at both ends).
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("maxShow");
    QTest::addColumn<double>("barsPerPx");
    QTest::addColumn<bool>("sideLine");
    QTest::addColumn<double>("range");
    QTest::newRow("volume, 26 bars a pixel") << 0 << "0" << 26.0 << true << 1.0;
    QTest::newRow("delta, largest values, 9 bars a pixel") << 1 << "1" << 9.0 << true << 1.0;
    QTest::newRow("volume, largest values bordered") << 0 << "2" << 26.0 << true << 1.0;
    QTest::newRow("delta, largest values bordered, 9 bars a pixel")
            << 1 << "2" << 9.0 << true << 1.0;
    QTest::newRow("volume, largest values bordered, no side line, 3 bars a pixel")
            << 0 << "2" << 3.0 << false << 1.0;
    QTest::newRow("delta, largest values bordered, tall rows, cut")
            << 1 << "2" << 9.0 << true << 0.3;
    QTest::newRow("delta, 3 bars a pixel") << 1 << "0" << 3.0 << true << 1.0;
}

void TstChartPaintBars::zoomedOutFootprintCopiesShowPositionSides()
{
    // With the position sides shown, a zoomed-out footprint bar held long or short fills
    // its cells in the side's colour. The pixels of the pass that draws from the copies are
    // those of the pass that reads every bar's record: with sides written into old bars,
    // after a new bar while a position is open, after the sides are cleared as a reload of
    // the trading data clears them, and with the sides switched off.
    QFETCH(int, type);
    QFETCH(QString, maxShow);
    QFETCH(double, barsPerPx);
    QFETCH(bool, sideLine);
    QFETCH(double, range);
    PaintRig r(hub.get(), QSize(640, 360));
    r.settings.setBool("ClusterProfileMode", false);
    r.settings.setBool("ClusterFrame", false);
    r.settings.setBool("ClusterSideLine", sideLine);
    r.settings.setString("MaxValueShow", maxShow);
    r.settings.setColor("LeftClusterBackColor", QColor(0x30, 0x40, 0xa0));
    r.settings.setColor("BarSideUpColor", QColor(0, 220, 0));
    r.settings.setColor("BarSideDownColor", QColor(220, 0, 0));
    r.doc.stBarSize.setBool("Show", false);
    r.doc.stTDSequential.setBool("Show", false);
    r.doc.stCot.setBool("Show", false);
    r.doc.grid.rows.clear();
    r.item.showNormalSize = false;
    r.item.showCrosshair = false;
    r.item.showDrawTools = false;
    TnBaseProp trading;
    trading.createChartTradingSettings();
    const QColor longColor(0xf0, 0xc0, 0x10);
    const QColor shortColor(0xc0, 0x10, 0xf0);
    trading.setBool("PosSideChart", true);
    trading.setColor("PositionBuy", longColor);
    trading.setColor("PositionSell", shortColor);
    r.plot->tradingSettings = &trading;
    r.doc.trading = 1;
    const int n = int(600 * barsPerPx) + 2;
    r.generate(n, 12, 5);
    r.doc.clusterType1 = type;
    r.zoomOut();
    r.keyAxis->setRange(QCPRange(0, r.plotRect().width() * barsPerPx));
    if (range != 1.0) {
        const double mid = (r.doc.chartHigh + r.doc.chartLow) / 2;
        const double half = (r.doc.chartHigh - r.doc.chartLow) / 2 * range + 3 * kT;
        r.valueAxis->setRange(QCPRange(mid - half, mid + half));
    }
    auto paint = [&r](bool copies) {
        CellSpans::enabled() = copies;
        QImage img(r.item.viewport().size(), QImage::Format_RGB32);
        img.fill(Qt::black);
        {
            QPainter p(&img);
            r.plot->draw(&p);
        }
        CellSpans::enabled() = true;
        return img;
    };
    // Compares both passes; returns the copies' image.
    auto compare = [&](const char *step) {
        const QImage copies = paint(true);
        const QImage records = paint(false);
        int differ = 0;
        QPoint at;
        for (int y = 0; y < copies.height(); ++y)
            for (int x = 0; x < copies.width(); ++x)
                if (copies.pixel(x, y) != records.pixel(x, y) && differ++ == 0)
                    at = QPoint(x, y);
        if (differ != 0)
            QTest::qFail(qPrintable(QStringLiteral("%1: %2 pixels differ, first at %3, %4")
                                            .arg(step).arg(differ).arg(at.x()).arg(at.y())),
                         __FILE__, __LINE__);
        return copies;
    };
    auto shows = [](const QImage &img, const QColor &colour) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == colour.rgb())
                    return true;
        return false;
    };
    auto trade = [&r](const QDateTime &time, double price) {
        Tick1secItem t;
        t.time = t.preciseTime = time;
        t.price = price;
        t.volume = 5;
        t.trades = 1;
        t.deltaAggr = t.deltaTick = 5;
        addTradeToChart(&r.doc, t, &r.sym, 0, 60, 0, kT, 1, true);
    };
    // What the live feed does after each trade while a position is open.
    auto markLast = [&r](int position) {
        ChartDataItem *last = r.doc.item(r.doc.count() - 1);
        if (last->positionSide == 0)
            last->positionSide = position > 0 ? 1 : -1;
    };

    QImage img = compare("no position");
    QVERIFY(!shows(img, longColor) && !shows(img, shortColor));

    // Long over a third of the bars, then short over a few of them, each marked while it
    // was the last: the bars are old ones now, held in the copies.
    const qsizetype count = r.doc.bars.size();
    for (qsizetype i = count / 3; i < 2 * count / 3; ++i)
        r.doc.bars[i].positionSide = 1;
    for (qsizetype i = 3 * count / 4; i < 3 * count / 4 + qsizetype(barsPerPx) * 40; ++i)
        r.doc.bars[i].positionSide = -1;
    img = compare("sides on old bars");
    QVERIFY(shows(img, longColor));
    QVERIFY(shows(img, shortColor));

    // A position opened in the last bar, then a new bar while it is open: the bar before
    // is now read from the copies.
    const double top = r.doc.bars.constLast().high + 30 * kT;
    trade(r.doc.bars.constLast().time.addSecs(20), top);
    markLast(-2);
    compare("short in the last bar");
    trade(r.doc.bars.constLast().time.addSecs(65), top - 10 * kT);
    markLast(-2);
    QCOMPARE(r.doc.bars.size(), count + 1);
    QCOMPARE(r.doc.bars.at(count - 1).positionSide, -1);
    compare("a new bar while short");

    // The side switched off, then on again.
    trading.setBool("PosSideChart", false);
    img = compare("sides not shown");
    QVERIFY(!shows(img, longColor) && !shows(img, shortColor));
    trading.setBool("PosSideChart", true);
    compare("sides shown again");

    // A reload of the trading data clears every bar's side.
    for (qint64 i = 0; i < r.doc.count(); ++i)
        r.doc.item(i)->positionSide = 0;
    img = compare("sides cleared");
    QVERIFY(!shows(img, longColor) && !shows(img, shortColor));
    r.plot->tradingSettings = nullptr;
}

void TstChartPaintBars::zoomedOutFootprintTicksAsPrices_data()
{
    // Cluster type (0 volume, 1 delta), the delta type, bars per pixel column, the frame
    // (a thin line per bar), the body side line, and the price range's share of the bars'
    // (above 1: rows under a pixel high; below 1: cells several pixels high, cut at the
    // ends of the view).
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("deltaType");
    QTest::addColumn<double>("barsPerPx");
    QTest::addColumn<bool>("frame");
    QTest::addColumn<bool>("sideLine");
    QTest::addColumn<double>("range");
    // MaxValueShow: the cells at their bar's maximum in their own colours (1), framed (2).
    QTest::addColumn<QString>("maxShow");
    QTest::newRow("volume, 26 a pixel, rows under a pixel")
            << 0 << 0 << 26.0 << false << true << 3.0 << QStringLiteral("0");
    QTest::newRow("delta, 26 a pixel, frame and side, maxima")
            << 1 << 0 << 26.0 << true << true << 1.0 << QStringLiteral("1");
    QTest::newRow("delta of the other kind, 9 a pixel, maxima framed")
            << 1 << 1 << 9.0 << true << false << 1.0 << QStringLiteral("2");
    QTest::newRow("volume, 3 a pixel, cells of pixels, maxima")
            << 0 << 0 << 3.0 << true << true << 0.25 << QStringLiteral("1");
    QTest::newRow("delta, 26 a pixel, cells of pixels, cut")
            << 1 << 0 << 26.0 << false << true << 0.4 << QStringLiteral("0");
    QTest::newRow("volume, 1.5 a pixel, side, maxima")
            << 0 << 0 << 1.5 << false << true << 1.0 << QStringLiteral("1");
}

void TstChartPaintBars::zoomedOutFootprintTicksAsPrices()
{
    // Zoomed out, bars whose prices are whole ticks are passed over and drawn from their
    // ticks and one table of rows per paint. The pixels are those drawn from the prices of
    // the copies, and those drawn from every bar's record: with bars off the ticks, bars
    // with a tick missing, bars of one price, doji bodies, and after live trades.
    QFETCH(int, type);
    QFETCH(int, deltaType);
    QFETCH(double, barsPerPx);
    QFETCH(bool, frame);
    QFETCH(bool, sideLine);
    QFETCH(double, range);
    QFETCH(QString, maxShow);
    PaintRig r(hub.get(), QSize(640, 360));
    zoomedOutFootprintSettings(r, frame, sideLine, maxShow);
    const int n = int(600 * barsPerPx) + 2;
    r.generate(n, 12, 5);
    r.doc.clusterType1 = type;
    r.doc.deltaType = deltaType;
    for (int i = 3; i + 1 < r.doc.bars.size(); i += 7) {
        ClusterChartItem &bar = r.doc.bars[i];
        double open = bar.open;
        double close = bar.close;
        switch ((i / 7) % 4) {
        case 0:
            // A price off the ticks.
            bar.cells[5].price += kT * 1e-6;
            break;
        case 1:
            // A tick missing in the middle.
            bar.cells.removeAt(6);
            break;
        case 2:
            // One price; its body a doji.
            bar.cells = {bar.cells.at(4)};
            open = close = bar.cells.at(0).price;
            break;
        default:
            // A doji over several prices.
            close = open;
            break;
        }
        PaintRig::refresh(bar, open, close);
    }
    r.doc.notePricesReshaped();
    auto view = [&]() {
        r.zoomOut();
        r.keyAxis->setRange(QCPRange(0, r.plotRect().width() * barsPerPx));
        const double mid = (r.doc.chartHigh + r.doc.chartLow) / 2;
        const double half = (r.doc.chartHigh - r.doc.chartLow) / 2 * range + 3 * kT;
        r.valueAxis->setRange(QCPRange(mid - half, mid + half));
    };
    view();
    auto paint = [&r](bool copies, bool ticks) {
        CellSpans::enabled() = copies;
        CellSpans::ticksEnabled() = ticks;
        const QImage img = paintedPlot(r);
        CellSpans::enabled() = true;
        CellSpans::ticksEnabled() = true;
        return img;
    };
    auto compare = [&](const char *step) {
        const QImage ticks = paint(true, true);
        const QImage prices = paint(true, false);
        const QImage records = paint(false, false);
        expectSamePicture(step, ticks, prices, "prices");
        expectSamePicture(step, ticks, records, "records");
        QVERIFY2(coloursOf(ticks) > 4, step);
    };
    // The first paint counts the bars' keys; until then no bar is passed over.
    paint(true, true);
    footprintLiveSteps(r, compare);
}

void TstChartPaintBars::zoomedOutFootprintTickLoop_data()
{
    // Cluster type (0 volume, 1 delta), bars per pixel column, the frame (a thin line per
    // bar), the body side line, the price range's share of the bars' (above 1: rows under a
    // pixel high; below 1: cells cut at the ends of the view), position sides shown, the
    // time axis reversed (the bars' columns run right to left), price gaps: every few
    // bars a run of them far above the last, so that a column holds bars apart; and other
    // shapes: bars of 300 ticks, bars whose high and low lie beyond their cells, and bars
    // without a body.
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("barsPerPx");
    QTest::addColumn<bool>("frame");
    QTest::addColumn<bool>("sideLine");
    QTest::addColumn<double>("range");
    QTest::addColumn<bool>("sides");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<bool>("gaps");
    QTest::addColumn<bool>("shapes");
    QTest::newRow("volume, 26 a pixel, side line")
            << 0 << 26.0 << false << true << 1.0 << false << false << false << false;
    QTest::newRow("delta, 26 a pixel, frame and side, rows under a pixel")
            << 1 << 26.0 << true << true << 3.0 << false << false << false << false;
    QTest::newRow("delta, 9 a pixel, no lines, cut")
            << 1 << 9.0 << false << false << 0.5 << false << false << false << false;
    QTest::newRow("delta, 3 a pixel, side line, position sides")
            << 1 << 3.0 << false << true << 1.0 << true << false << false << false;
    QTest::newRow("volume, 1.5 a pixel, frame, position sides")
            << 0 << 1.5 << true << false << 1.0 << true << false << false << false;
    QTest::newRow("volume, 26 a pixel, frame, cells of pixels, position sides")
            << 0 << 26.0 << true << false << 0.3 << true << false << false << false;
    QTest::newRow("volume, 26 a pixel, side line, time reversed")
            << 0 << 26.0 << false << true << 1.0 << false << true << false << false;
    QTest::newRow("delta, 9 a pixel, frame and side, rows under a pixel, time reversed")
            << 1 << 9.0 << true << true << 3.0 << false << true << false << false;
    QTest::newRow("volume, 26 a pixel, side line, price gaps")
            << 0 << 26.0 << false << true << 1.0 << false << false << true << false;
    QTest::newRow("delta, 26 a pixel, frame and side, price gaps, time reversed")
            << 1 << 26.0 << true << true << 1.0 << false << true << true << false;
    QTest::newRow("volume, 3 a pixel, frame, cells of pixels, price gaps")
            << 0 << 3.0 << true << false << 0.3 << false << false << true << false;
    QTest::newRow("volume, 26 a pixel, frame and side, other shapes")
            << 0 << 26.0 << true << true << 1.0 << false << false << false << true;
    QTest::newRow("delta, 64 a pixel, side line, other shapes")
            << 1 << 64.0 << false << true << 1.0 << false << false << false << true;
    QTest::newRow("volume, 70 a pixel, frame and side, price gaps, other shapes")
            << 0 << 70.0 << true << true << 1.0 << false << false << true << true;
    QTest::newRow("delta, 8 a pixel, frame, rows under a pixel, other shapes, time reversed")
            << 1 << 8.0 << true << false << 3.0 << false << true << false << true;
    QTest::newRow("volume, 1 a pixel, frame and side, other shapes")
            << 0 << 1.0 << true << true << 1.0 << false << false << false << true;
    // Cells of several rows in columns of many bars, cut at the ends of the view.
    QTest::newRow("delta, 26 a pixel, no lines, cells of pixels, cut")
            << 1 << 26.0 << false << false << 0.12 << false << false << false << false;
    QTest::newRow("volume, 26 a pixel, side line, cells of pixels, cut")
            << 0 << 26.0 << false << true << 0.1 << false << false << false << false;
    QTest::newRow("volume, 64 a pixel, frame and side, cells of pixels, price gaps, time reversed")
            << 0 << 64.0 << true << true << 0.15 << false << true << true << false;
    QTest::newRow("delta, 8 a pixel, frame, cells of pixels, other shapes")
            << 1 << 8.0 << true << false << 0.2 << false << false << false << true;
    // Columns of more than 64 bars on rows of several ticks: most bars beyond the ticks their
    // column drew lie within its rows.
    QTest::newRow("volume, 130 a pixel, side line, rows under a pixel, price gaps")
            << 0 << 130.0 << false << true << 3.0 << false << false << true << false;
    QTest::newRow("delta, 100 a pixel, frame and side, rows under a pixel, other shapes")
            << 1 << 100.0 << true << true << 3.0 << false << false << false << true;
    // Ticks of one to two rows: some rows hold no tick's centre.
    QTest::newRow("volume, 26 a pixel, side line, ticks of over a row")
            << 0 << 26.0 << false << true << 0.32 << false << false << false << false;
    QTest::newRow("delta, 64 a pixel, frame and side, ticks of over a row, price gaps")
            << 1 << 64.0 << true << true << 0.21 << false << false << true << false;
}

void TstChartPaintBars::zoomedOutFootprintTickLoop()
{
    // Zoomed out, the bars drawn from their ticks are passed over and drawn in a loop of
    // their own. Its pixels are those of drawing them bar by bar, and those of reading every
    // bar's record: with bars off the ticks and with a tick missing, after live trades, a new
    // bar, late trades in old bars, a key in an old bar and position sides on old bars.
    QFETCH(int, type);
    QFETCH(double, barsPerPx);
    QFETCH(bool, frame);
    QFETCH(bool, sideLine);
    QFETCH(double, range);
    QFETCH(bool, sides);
    QFETCH(bool, reversed);
    QFETCH(bool, gaps);
    QFETCH(bool, shapes);
    PaintRig r(hub.get(), QSize(640, 360));
    zoomedOutFootprintSettings(r, frame, sideLine, QStringLiteral("1"));
    r.doc.limitHighlights.insert(1, highlightWith(0, kHighlight));
    TnBaseProp trading;
    trading.createChartTradingSettings();
    const QColor longColor(0xf0, 0xc0, 0x10);
    const QColor shortColor(0xc0, 0x10, 0xf0);
    trading.setBool("PosSideChart", sides);
    trading.setColor("PositionBuy", longColor);
    trading.setColor("PositionSell", shortColor);
    r.plot->tradingSettings = &trading;
    r.doc.trading = 1;
    const int n = int(600 * barsPerPx) + 2;
    r.generate(n, 12, 9);
    r.doc.clusterType1 = type;
    for (int i = 5; i + 1 < r.doc.bars.size(); i += 13) {
        ClusterChartItem &bar = r.doc.bars[i];
        if ((i / 13) % 2 == 0)
            bar.cells[3].price += kT * 1e-6;
        else
            bar.cells.removeAt(7);
        PaintRig::refresh(bar, bar.open, bar.close);
    }
    if (gaps) {
        // Two bars in seven 40 ticks up, the one after them 40 down: apart from their
        // neighbours in a column, and their lines too.
        for (int i = 0; i + 1 < r.doc.bars.size(); ++i) {
            const double shift = i % 7 == 2 || i % 7 == 3 ? 40 * kT : i % 7 == 4 ? -40 * kT : 0;
            if (shift == 0)
                continue;
            ClusterChartItem &bar = r.doc.bars[i];
            for (ClusterCell &cell : bar.cells)
                cell.price += shift;
            PaintRig::refresh(bar, bar.open + shift, bar.close + shift);
        }
    }
    if (shapes) {
        for (int i = 0; i + 1 < r.doc.bars.size(); ++i) {
            ClusterChartItem &bar = r.doc.bars[i];
            if (i % 17 == 6) {
                // 300 ticks, its body to the highest: more than a walked bar holds.
                const ClusterCell top = bar.cells.constLast();
                while (bar.cells.size() < 300) {
                    ClusterCell cell = bar.cells.at(bar.cells.size() % 12);
                    cell.price = top.price + (bar.cells.size() - 11) * kT;
                    bar.cells.append(cell);
                }
                PaintRig::refresh(bar, bar.open, std::numeric_limits<double>::quiet_NaN());
            } else if (i % 19 == 8) {
                // Its high and low beyond its cells, and its open at its low.
                bar.high += 2 * kT;
                bar.low -= 3 * kT;
                bar.open = bar.low;
            } else if (i % 23 == 10) {
                // Without a body.
                bar.open = bar.close = std::numeric_limits<double>::quiet_NaN();
            }
        }
    }
    r.doc.notePricesReshaped();
    r.zoomOut();
    r.keyAxis->setRange(QCPRange(0, r.plotRect().width() * barsPerPx));
    r.keyAxis->setRangeReversed(reversed);
    const double mid = (r.doc.chartHigh + r.doc.chartLow) / 2;
    const double half = (r.doc.chartHigh - r.doc.chartLow) / 2 * range + 3 * kT;
    r.valueAxis->setRange(QCPRange(mid - half, mid + half));
    auto paint = [&r](bool copies, bool loop) {
        CellSpans::enabled() = copies;
        CellSpans::tickLoopEnabled() = loop;
        const QImage img = paintedPlot(r);
        CellSpans::enabled() = true;
        CellSpans::tickLoopEnabled() = true;
        return img;
    };
    auto compare = [&](const char *step) {
        const QImage loop = paint(true, true);
        const QImage byBar = paint(true, false);
        const QImage records = paint(false, false);
        expectSamePicture(step, loop, byBar, "bar by bar");
        expectSamePicture(step, loop, records, "records");
        QVERIFY2(coloursOf(loop) > 4, step);
    };
    // The first paint counts the bars' keys; until then no bar is passed over.
    paint(true, true);
    const qsizetype count = footprintLiveSteps(r, compare);
    if (count < 0) {
        r.plot->tradingSettings = nullptr;
        return;
    }
    ClusterChartItem &keyed = r.doc.bars[count / 3];
    keyed.cells[4].highlightKeys[CellLimitKey] = 1;
    keyed.cellKeys = ChartDataItem::CellKeysUnknown;
    compare("a key in an old bar");
    for (qsizetype i = count / 4; i < count / 2; ++i)
        r.doc.bars[i].positionSide = 1;
    for (qsizetype i = 2 * count / 3; i < 2 * count / 3 + qsizetype(barsPerPx * 30); ++i)
        r.doc.bars[i].positionSide = -1;
    compare("position sides on old bars");
    r.plot->tradingSettings = nullptr;
}

void TstChartPaintBars::zoomedOutFootprintKeyMarks_data()
{
    // Cluster type (0 volume, 1 delta), bars per pixel column, the frame, the body side
    // line, the price range's share of the bars', and position sides shown.
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("barsPerPx");
    QTest::addColumn<bool>("frame");
    QTest::addColumn<bool>("sideLine");
    QTest::addColumn<double>("range");
    QTest::addColumn<bool>("sides");
    QTest::newRow("volume, 26 a pixel, side line") << 0 << 26.0 << false << true << 1.0 << false;
    QTest::newRow("delta, 26 a pixel, frame and side, rows under a pixel")
            << 1 << 26.0 << true << true << 3.0 << false;
    QTest::newRow("volume, 9 a pixel, no lines, cut, position sides")
            << 0 << 9.0 << false << false << 0.5 << true;
    QTest::newRow("delta, 3 a pixel, frame, position sides") << 1 << 3.0 << true << false << 1.0
                                                             << true;
}

void TstChartPaintBars::zoomedOutFootprintKeyMarks()
{
    // The loop over the bars drawn from their ticks tells the bars with cell keys or hidden
    // levels from marks in their copies instead of their records. Its pixels are those of
    // reading the records, and those of the bar by bar pass: after live trades, a new bar
    // and late trades in old bars, keys written into old bars and taken out again, a first
    // hidden level in an old bar, and position sides on old bars.
    QFETCH(int, type);
    QFETCH(double, barsPerPx);
    QFETCH(bool, frame);
    QFETCH(bool, sideLine);
    QFETCH(double, range);
    QFETCH(bool, sides);
    PaintRig r(hub.get(), QSize(640, 360));
    zoomedOutFootprintSettings(r, frame, sideLine, QStringLiteral("1"));
    r.settings.setColor("HiddenTickColor", QColor(128, 0, 255));
    r.doc.limitHighlights.insert(1, highlightWith(0, kHighlight));
    TnBaseProp trading;
    trading.createChartTradingSettings();
    trading.setBool("PosSideChart", sides);
    trading.setColor("PositionBuy", QColor(0xf0, 0xc0, 0x10));
    trading.setColor("PositionSell", QColor(0xc0, 0x10, 0xf0));
    r.plot->tradingSettings = &trading;
    r.doc.trading = 1;
    const int n = int(600 * barsPerPx) + 2;
    r.generate(n, 12, 13);
    r.doc.clusterType1 = type;
    r.doc.hiddenTicks = true;
    // Keys and hidden levels in a few bars from the start.
    for (int i = 7; i + 1 < r.doc.bars.size(); i += 101)
        r.doc.bars[i].cells[i % 12].highlightKeys[CellLimitKey] = 1;
    for (int i = 11; i + 1 < r.doc.bars.size(); i += 89) {
        ClusterChartItem &bar = r.doc.bars[i];
        bar.hiddenLevels.append(HiddenLevel{bar.cells.at(5).price, 30, 1, 0});
        bar.maxHiddenVolume = 30;
        r.doc.accumulateClusterMax(bar, r.doc.clusterMax);
    }
    r.zoomOut();
    r.keyAxis->setRange(QCPRange(0, r.plotRect().width() * barsPerPx));
    const double mid = (r.doc.chartHigh + r.doc.chartLow) / 2;
    const double half = (r.doc.chartHigh - r.doc.chartLow) / 2 * range + 3 * kT;
    r.valueAxis->setRange(QCPRange(mid - half, mid + half));
    auto paint = [&r](bool copies, bool loop, bool marks) {
        CellSpans::enabled() = copies;
        CellSpans::tickLoopEnabled() = loop;
        CellSpans::keyMarksEnabled() = marks;
        const QImage img = paintedPlot(r);
        CellSpans::enabled() = true;
        CellSpans::tickLoopEnabled() = true;
        CellSpans::keyMarksEnabled() = true;
        return img;
    };
    QImage last;
    auto compare = [&](const char *step) {
        const QImage marks = paint(true, true, true);
        expectSamePicture(step, marks, paint(true, true, false), "records' keys");
        expectSamePicture(step, marks, paint(true, false, false), "bar by bar");
        expectSamePicture(step, marks, paint(false, false, false), "records");
        QVERIFY2(coloursOf(marks) > 4, step);
        last = marks;
    };
    const qsizetype count = footprintLiveSteps(r, compare);
    if (count < 0) {
        r.plot->tradingSettings = nullptr;
        return;
    }
    // Keys written into old bars after the copies were made, as the limit checks write
    // them: their cells take the highlight's colour.
    const QImage plain = last;
    for (qsizetype i = count / 3; i < count / 3 + qsizetype(barsPerPx * 40); i += 3) {
        ClusterChartItem &bar = r.doc.bars[i];
        bar.cells[int(i % 12)].highlightKeys[CellLimitKey] = 1;
        bar.cellKeys = ChartDataItem::CellKeysUnknown;
    }
    compare("keys in old bars");
    QVERIFY2(!pixelsDiffer(plain, last).isEmpty(), "the keys in old bars show");
    for (qsizetype i = count / 3; i < count / 3 + qsizetype(barsPerPx * 40); i += 3) {
        ClusterChartItem &bar = r.doc.bars[i];
        bar.cells[int(i % 12)].highlightKeys[CellLimitKey] = 0;
        bar.cellKeys = ChartDataItem::CellKeysUnknown;
    }
    compare("keys taken out of old bars");
    expectSamePicture("keys taken out of old bars", plain, last, "before the keys");
    // A hidden trade recorded in an old bar without hidden levels.
    for (qsizetype i = count / 2 + 3; i < count / 2 + qsizetype(barsPerPx * 40); i += 5) {
        ClusterChartItem &bar = r.doc.bars[i];
        if (!bar.hiddenLevels.isEmpty())
            continue;
        HiddenLevel &level = bar.hiddenLevels[bar.findOrAddHiddenLevel(bar.cells.at(2).price)];
        level.volume = 40;
        level.trades = 1;
        bar.maxHiddenVolume = 40;
        r.doc.accumulateClusterMax(bar, r.doc.clusterMax);
    }
    compare("hidden levels in old bars");
    for (qsizetype i = count / 4; i < count / 2; ++i)
        r.doc.bars[i].positionSide = 1;
    compare("position sides on old bars");
    r.plot->tradingSettings = nullptr;
}

void TstChartPaintBars::fixtures()
{
    // A candle chart with combo rows and the second symbol; a tick chart in both layouts.
    PaintRig r(hub.get());
    r.generate(120, 14);
    r.doc.chartKind = 0;
    r.doc.chartBarType = 5;
    r.doc.barWidth = 1;
    r.settings.setBool("ClusterProfileMode", false);
    r.doc.stTDSequential.setBool("Show", true);
    r.doc.stTDSequential.setInt("FontSize", 9);
    r.doc.stTDSequential.setInt("ShowValueFrom", 7);
    const QColor rowColors[] = {QColor("#C080FF"), QColor("#FFB040")};
    for (int k = 0; k < 2; ++k) {
        ComboBarItem row;
        row.date = QDate(2024, 3, 1).addDays(-1 - k);
        row.color = rowColors[k];
        r.doc.comboList.rows.append(row);
    }
    r.doc.comboActive = true;
    r.doc.chart2Active = 1;
    r.doc.refPrice = r.doc.bars.at(0).close;
    r.doc.refPrice2 = 1500;
    r.doc.priceStep2 = 0.1;
    quint32 seed = 5;
    auto next = [&seed]() { return int((seed = seed * 1664525u + 1013904223u) >> 8); };
    double p2 = 1500 + 0.3;
    const double base[2] = {-6 * kT, 7 * kT};
    for (int i = 0; i < r.doc.bars.size(); ++i) {
        const ClusterChartItem &b = r.doc.bars.at(i);
        QList<ComboBar> sets(11);
        for (int k = 0; k < 2; ++k) {
            // Other days follow today's shape at a slowly swinging distance.
            const double drift = base[k] + std::round(3 * std::sin(i / 6.0 + k)) * kT;
            ComboBar &v = sets[k];
            v.open = b.open + drift;
            v.close = b.close + drift + (next() % 3 - 1) * kT;
            v.high = qMax(v.open, v.close) + (next() % 4) * kT;
            v.low = qMin(v.open, v.close) - (next() % 4) * kT;
        }
        r.doc.comboBars.append(sets);
        SecondBar s;
        s.open = p2;
        p2 = 1500 + std::round(8 * std::sin(i / 9.0)) * 0.1 + (next() % 3 - 1) * 0.1;
        s.close = p2;
        s.high = qMax(s.open, s.close) + (next() % 4) * 0.1;
        s.low = qMin(s.open, s.close) - (next() % 4) * 0.1;
        r.doc.secondBars.append(s);
    }
    double high = r.doc.bars.at(0).high;
    double low = r.doc.bars.at(0).low;
    for (int i = 0; i < 60; ++i) {
        high = qMax(high, r.doc.bars.at(i).high);
        low = qMin(low, r.doc.bars.at(i).low);
    }
    r.keyAxis->setRange(QCPRange(-0.5, 60));
    r.valueAxis->setRange(QCPRange(low - 14 * kT, high + 14 * kT));
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    QVERIFY(!linesIn(dev, rowColors[0]).isEmpty());
    QVERIFY(!linesIn(dev, r.settings.getColor("2ndChartColor")).isEmpty());
    QVERIFY(dev.ofKind(Op::Rect).size() > 30);
    const QString dir = qEnvironmentVariable("TN_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        r.render().save(dir + "/chart_candles_combo_second.png");

    PaintRig t(hub.get());
    t.settings.setInt("ValueFontSize", 9);
    t.doc.chartType = 7;
    t.doc.hiddenTicks = true;
    t.settings.setBool("TickColorSide", true);
    t.doc.limitHighlights.insert(1, highlightWith(0, QColor("#604800"), QColor(Qt::white)));
    t.doc.limitHighlights.insert(2, highlightWith(12, QColor("#FFD000")));
    t.doc.limitHighlights[2].border = QColor("#FF4000");
    t.doc.limitHighlights[2].drawStyle = 1;
    double price = 4500;
    for (int i = 0; i < 400; ++i) {
        Tick1secItem e;
        e.time = e.preciseTime = QDateTime(QDate(2024, 3, 4), QTime(9, 30), Qt::UTC).addSecs(i * 3);
        price += (next() % 7 - 3) * kT;
        e.price = price;
        e.volume = 1 + next() % 40;
        e.deltaTick = next() % 2 ? 1 : -1;
        if (next() % 17 == 0) {
            e.volume = 0;
            e.hiddenVolume = 20 + next() % 60;
            e.hidden = 1;
        }
        if (e.volume > 30)
            e.highlightKeys[0] = 1;
        if (next() % 41 == 0) {
            e.volume = 180 + next() % 100;
            e.highlightKeys[1] = 2;
        }
        t.doc.ticks.append(e);
        t.doc.clusterMax.volume = qMax(t.doc.clusterMax.volume, e.volume);
        t.doc.clusterMax.hiddenVolume = qMax(t.doc.clusterMax.hiddenVolume, e.hiddenVolume);
    }
    double tHigh = t.doc.ticks.at(0).price;
    double tLow = tHigh;
    for (int i = 0; i < 100; ++i) {
        tHigh = qMax(tHigh, t.doc.ticks.at(i).price);
        tLow = qMin(tLow, t.doc.ticks.at(i).price);
    }
    t.keyAxis->setRange(QCPRange(-0.5, 100));
    // Rows of 24 pixels around the visible prices.
    const double mid = std::round((tHigh + tLow) / 2 / kT) * kT;
    const double half = t.plotRect().height() / 24.0 / 2 * kT;
    t.valueAxis->setRange(QCPRange(mid - half, mid + half));
    RecordingDevice ticks(t.item.viewport().size());
    t.record(ticks);
    QVERIFY(texts(ticks).size() >= 50);
    QVERIFY(!linesIn(ticks, t.settings.getColor("HiddenTickColor")).isEmpty());
    if (!dir.isEmpty())
        t.render().save(dir + "/chart_tick.png");
}

// ---- trading viewer ----

void TstChartPaintBars::userLineTextsOverBars_data()
{
    QTest::addColumn<int>("linePos");
    QTest::addColumn<int>("textPos");
    QTest::newRow("price line, right top") << int(LineTypes::LpPrice) << int(LineTypes::TpRightTop);
    QTest::newRow("price line, left bottom") << int(LineTypes::LpPrice) << int(LineTypes::TpLeftBottom);
    QTest::newRow("price line, centre") << int(LineTypes::LpPrice) << int(LineTypes::TpCenter);
    QTest::newRow("time line, right top") << int(LineTypes::LpTime) << int(LineTypes::TpRightTop);
}

// Bars through a user line's note: the note is drawn over them on the plot's background,
// every pixel of its box the background or the note's colour; the line stays under the bars.
void TstChartPaintBars::lineLabelKeepsOutOfLists_data()
{
    QTest::addColumn<bool>("dayList");
    QTest::newRow("the day list") << true;
    QTest::newRow("a trading list") << false;
}

// A user line's label under a list laid over the plot slides left along its line, whole,
// clear of the list: the list does not cut it.
void TstChartPaintBars::lineLabelKeepsOutOfLists()
{
    QFETCH(bool, dayList);
    PaintRig r(hub.get());
    setPalette(r.settings);
    for (int i = 0; i < 40; ++i)
        addOhlc(r, 100, 101, 99, 100.5);
    barChart(r, 0, 8);
    LineList lines(r.sym.id);
    r.doc.lineList = &lines;
    LineItem line;
    line.uuid = QUuid::createUuid();
    line.lineType = 0;
    line.linePos = LineTypes::LpPrice;
    line.price = 100;
    line.chartType = r.doc.chartType;
    line.tf = r.doc.timeFrame;
    line.visType = 3;
    line.labelColor = QColor(0xFF, 0xA5, 0x00);
    line.textColor = Qt::white;
    line.penType = 1;
    line.textPos = LineTypes::TpRightTop;
    line.text = QStringLiteral("Resistance");
    lines.lines.append(line);
    const QFontMetrics fm(r.valueAxis->tickLabelFont());
    const auto labelBox = [&] {
        RecordingDevice dev(r.item.viewport().size());
        r.record(dev);
        for (const Op &op : dev.texts())
            if (op.text == line.text)
                return QRect(QPoint(int(op.at.x()), int(op.at.y()) - fm.ascent()),
                             QSize(fm.horizontalAdvance(line.text), fm.ascent() + fm.descent()));
        return QRect();
    };
    const QRect alone = labelBox();
    QVERIFY(!alone.isEmpty());
    // A list over the label's right half and the rows above and under it.
    const QRect list(alone.center().x(), alone.top() - 40, r.plotRect().right() - alone.center().x(),
                     alone.height() + 80);
    if (dayList)
        r.item.setListRect(QRectF(list));
    else
        r.item.setPanelRects({QVariant(QRectF(list))});
    const QRect moved = labelBox();
    QVERIFY(!moved.isEmpty());
    QVERIFY2(!moved.intersects(list), qPrintable(QStringLiteral("label to %1, list from %2")
                                                          .arg(moved.right()).arg(list.left())));
    QCOMPARE(moved.top(), alone.top());
    QVERIFY(moved.left() >= r.plotRect().left());
}

void TstChartPaintBars::timeLineTextsGiveWay_data()
{
    // Where the second note lies before it gives way: on a time line a bar after the
    // first, at the top or at the bottom; left of its line, on a price line's note.
    QTest::addColumn<int>("linePos");
    QTest::addColumn<int>("textPos");
    QTest::newRow("time line, top") << int(LineTypes::LpTime) << int(LineTypes::TpRightTop);
    QTest::newRow("time line, bottom") << int(LineTypes::LpTime)
                                       << int(LineTypes::TpRightBottom);
    QTest::newRow("price line's note first") << int(LineTypes::LpPrice)
                                             << int(LineTypes::TpLeftTop);
}

// A time line's note that would lie on another note moves along its line, down from the top
// or up from the bottom, clear of it; a price line's note gives way to it as to any note.
void TstChartPaintBars::timeLineTextsGiveWay()
{
    QFETCH(int, linePos);
    QFETCH(int, textPos);
    PaintRig r(hub.get());
    setPalette(r.settings);
    for (int i = 0; i < 240; ++i)
        addOhlc(r, 100, 101, 99, 100.5);
    barChart(r, 0, 8);
    LineList lines(r.sym.id);
    r.doc.lineList = &lines;
    const auto add = [&](int pos, int text, int bar, double price, const QString &note) {
        LineItem line;
        line.uuid = QUuid::createUuid();
        line.lineType = 0;
        line.linePos = pos;
        line.price = price;
        line.moment = r.doc.bars.at(bar).time;
        line.chartType = r.doc.chartType;
        line.tf = r.doc.timeFrame;
        line.visType = 3;
        line.labelColor = QColor(0xFF, 0xA5, 0x00);
        line.textColor = Qt::white;
        line.penType = 1;
        line.textPos = text;
        line.text = note;
        lines.lines.append(line);
    };
    const QFontMetrics fm(r.valueAxis->tickLabelFont());
    const auto boxes = [&] {
        RecordingDevice dev(r.item.viewport().size());
        r.record(dev);
        QMap<QString, QRect> out;
        for (const Op &op : dev.texts())
            out.insert(op.text, QRect(QPoint(int(op.at.x()), int(op.at.y()) - fm.ascent()),
                                      QSize(fm.horizontalAdvance(op.text),
                                            fm.ascent() + fm.descent())));
        return out;
    };
    add(int(LineTypes::LpTime), textPos, 60, 100, QStringLiteral("Opening range"));
    if (linePos == int(LineTypes::LpPrice)) {
        // A price line whose note, at the plot's right, lies on the time line's.
        const QRect first = boxes().value(QStringLiteral("Opening range"));
        QVERIFY(!first.isEmpty());
        lines.lines.clear();
        const double price = r.valueAxis->pixelToCoord(first.bottom() + 1);
        add(int(LineTypes::LpPrice), int(LineTypes::TpRightTop), 0, price,
            QStringLiteral("Resistance"));
        const int x = r.plotRect().right() - 10 - fm.horizontalAdvance("Resistance") / 3;
        add(int(LineTypes::LpTime), textPos, int(std::floor(r.keyAxis->pixelToCoord(x))), 100,
            QStringLiteral("Opening range"));
    } else {
        add(int(LineTypes::LpTime), textPos, 61, 100, QStringLiteral("Second test"));
    }
    const QMap<QString, QRect> at = boxes();
    QCOMPARE(at.size(), 2);
    const QRect a = at.first();
    const QRect b = at.last();
    QVERIFY2(!a.intersects(b), qPrintable(QStringLiteral("%1,%2 %3x%4 over %5,%6 %7x%8")
                                                  .arg(a.x()).arg(a.y()).arg(a.width())
                                                  .arg(a.height()).arg(b.x()).arg(b.y())
                                                  .arg(b.width()).arg(b.height())));
    QVERIFY(r.plotRect().contains(a) && r.plotRect().contains(b));
    // Two time lines' notes one above the other, the second's moved along its line.
    if (linePos == int(LineTypes::LpTime))
        QVERIFY(a.bottom() < b.top() || b.bottom() < a.top());
    r.doc.lineList = nullptr;
}

void TstChartPaintBars::userLineTextsOverBars()
{
    QFETCH(int, linePos);
    QFETCH(int, textPos);
    PaintRig r(hub.get());
    setPalette(r.settings);
    // Bars over the plot's whole height.
    for (int i = 0; i < 240; ++i)
        addOhlc(r, 100, 120, 90, 100.5);
    barChart(r, 0, 8);
    LineList lines(r.sym.id);
    r.doc.lineList = &lines;
    LineItem line;
    line.uuid = QUuid::createUuid();
    line.lineType = 0;
    line.linePos = linePos;
    line.price = 100;
    line.moment = r.doc.bars.at(60).time;
    line.chartType = r.doc.chartType;
    line.tf = r.doc.timeFrame;
    line.visType = 3;
    line.labelColor = QColor(0xFF, 0xA5, 0x00);
    line.textColor = Qt::white;
    line.penType = 1;
    line.textPos = textPos;
    line.text = QStringLiteral("Resistance");
    lines.lines.append(line);

    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    QList<Op> notes;
    for (const Op &op : dev.texts())
        if (op.text == line.text)
            notes << op;
    QCOMPARE(notes.size(), 1);
    const Op note = notes.first();
    QCOMPARE(note.pen, line.labelColor);
    const QFontMetrics fm(r.valueAxis->tickLabelFont());
    const QRect box(QPoint(int(note.at.x()), int(note.at.y()) - fm.ascent()),
                    QSize(fm.horizontalAdvance(line.text), fm.ascent() + fm.descent()));
    QVERIFY(r.plotRect().contains(box));

    const QImage img = r.render();
    const QColor back = r.plot->background1();
    // The bars do run through the note's rows beside it.
    int barPixels = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = r.plotRect().left(); x <= r.plotRect().right(); ++x)
            barPixels += !box.contains(x, y) && img.pixelColor(x, y) != back;
    QVERIFY(barPixels > 20);
    int foreign = 0;
    int inked = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            const auto within = [](int v, int a, int b) {
                return v >= qMin(a, b) - 2 && v <= qMax(a, b) + 2;
            };
            foreign += !(within(c.red(), back.red(), note.pen.red())
                         && within(c.green(), back.green(), note.pen.green())
                         && within(c.blue(), back.blue(), note.pen.blue()));
            inked += c != back;
        }
    }
    QCOMPARE(foreign, 0);
    QVERIFY(inked > 20);
    r.doc.lineList = nullptr;
}

// The day list laid over the plot: the last-price label that would fall under it gives way
// to the short last-price line, and the list's area is the plot's background; without the
// list the label is back.
void TstChartPaintBars::lastPriceLabelKeepsOutOfList()
{
    PaintRig r(hub.get());
    setPalette(r.settings);
    for (int i = 0; i < 5; ++i)
        addOhlc(r, 100, 101.5, 99.5, 100.75);
    r.setView(0, 99);
    r.doc.setLastPrice(100.75);
    r.doc.lastPriceLabel = 1;
    r.doc.lastPriceLine = 0;
    r.doc.lastPriceLabelSide = 0;
    r.doc.chartKind = 0;
    QVERIFY(!r.doc.lastPriceText.isEmpty());
    const QColor label = r.settings.getColor("LastPriceChartLabel");
    const QColor lineColor = r.settings.getColor("LastPriceLineColor");
    const auto labels = [&](const RecordingDevice &dev) {
        int n = 0;
        for (const Op &op : dev.ofKind(Op::Polygon))
            n += op.brush == label;
        return n;
    };
    const auto lines = [&](const RecordingDevice &dev) {
        int n = 0;
        for (const Op &op : dev.ofKind(Op::Line))
            n += op.pen == lineColor;
        return n;
    };
    RecordingDevice free(r.item.viewport().size());
    r.record(free);
    QCOMPARE(labels(free), 1);
    QCOMPARE(lines(free), 0);

    const QRect list(r.xOf(5) - 20, r.yOf(100.75) - 60, 160, 120);
    r.item.setListRect(QRectF(list));
    RecordingDevice covered(r.item.viewport().size());
    r.record(covered);
    QCOMPARE(labels(covered), 0);
    QCOMPARE(lines(covered), 1);
    const QImage img = r.render();
    const QColor back = r.plot->background1();
    int foreign = 0;
    for (int y = list.top(); y <= list.bottom(); ++y)
        for (int x = list.left(); x <= list.right(); ++x)
            foreign += img.pixelColor(x, y) != back;
    QCOMPARE(foreign, 0);

    // Moved off the label: the label is drawn again.
    r.item.setListRect(QRectF(list.translated(0, 300)));
    RecordingDevice away(r.item.viewport().size());
    r.record(away);
    QCOMPARE(labels(away), 1);
}

void TstChartPaintBars::lineNotesWholeAtPlotEdges_data()
{
    // The line's place in pixels from the plot's top (negative: from its bottom), and where
    // its note stands.
    QTest::addColumn<int>("fromEdge");
    QTest::addColumn<int>("textPos");
    QTest::newRow("note above a line at the top") << 3 << int(LineTypes::TpRightTop);
    QTest::newRow("note under a line at the bottom") << -3 << int(LineTypes::TpRightBottom);
    QTest::newRow("note above a line in the middle") << 150 << int(LineTypes::TpRightTop);
}

// A price line's note never runs past the plot's top or bottom edge.
void TstChartPaintBars::lineNotesWholeAtPlotEdges()
{
    QFETCH(int, fromEdge);
    QFETCH(int, textPos);
    PaintRig r(hub.get());
    setPalette(r.settings);
    for (int i = 0; i < 240; ++i)
        addOhlc(r, 100, 101, 99, 100.5);
    barChart(r, 0, 8);
    LineList lines(r.sym.id);
    r.doc.lineList = &lines;
    const QRect plot = r.plotRect();
    const int y = fromEdge > 0 ? plot.top() + fromEdge : plot.bottom() + fromEdge;
    LineItem line;
    line.uuid = QUuid::createUuid();
    line.lineType = 0;
    line.linePos = int(LineTypes::LpPrice);
    line.price = std::round(r.valueAxis->pixelToCoord(y) / kT) * kT;
    line.chartType = r.doc.chartType;
    line.tf = r.doc.timeFrame;
    line.visType = 3;
    line.labelColor = QColor(0xFF, 0xA5, 0x00);
    line.textColor = Qt::white;
    line.penType = 1;
    line.textPos = textPos;
    line.text = QStringLiteral("Support");
    lines.lines.append(line);
    const QFontMetrics fm(r.valueAxis->tickLabelFont());
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    QRect note;
    for (const Op &op : dev.texts())
        if (op.text == QLatin1String("Support"))
            note = QRect(QPoint(int(op.at.x()), int(op.at.y()) - fm.ascent()),
                         QSize(fm.horizontalAdvance(op.text), fm.ascent() + fm.descent()));
    QVERIFY(!note.isEmpty());
    QVERIFY2(note.top() >= plot.top() && note.bottom() <= plot.bottom(),
             qPrintable(QStringLiteral("note %1..%2 in %3..%4").arg(note.top()).arg(note.bottom())
                                .arg(plot.top()).arg(plot.bottom())));
    // In the middle the note keeps its place above the line.
    if (fromEdge > 10)
        QVERIFY(note.bottom() < r.yOf(line.price));
}

void TstChartPaintBars::panelsShowTheBackground_data()
{
    QTest::addColumn<bool>("heatmap");
    QTest::newRow("on the background") << false;
    QTest::newRow("with the heat map on") << true;
}

// The trading lists laid over the plot: nothing of the chart shows through them, the
// last-price label gives way to them, and the chart is whole again once they are gone.
void TstChartPaintBars::panelsShowTheBackground()
{
    QFETCH(bool, heatmap);
    PaintRig r(hub.get());
    setPalette(r.settings);
    r.doc.heatmapOn = heatmap;
    for (int i = 0; i < 5; ++i)
        addOhlc(r, 100, 101.5, 99.5, 100.75);
    r.setView(0, 99);
    r.doc.setLastPrice(100.75);
    r.doc.lastPriceLabel = 1;
    r.doc.lastPriceLine = 0;
    r.doc.lastPriceLabelSide = 0;
    r.doc.chartKind = 0;
    const QColor label = r.settings.getColor("LastPriceChartLabel");
    const auto labels = [&] {
        RecordingDevice dev(r.item.viewport().size());
        r.record(dev);
        int n = 0;
        for (const Op &op : dev.ofKind(Op::Polygon))
            n += op.brush == label;
        return n;
    };
    const QColor back = r.plot->background1();
    const auto foreign = [&back](const QImage &img, const QRect &area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += img.pixelColor(x, y) != back;
        return n;
    };
    // One panel over the last bar and the last-price label, one over the second bar.
    const QRect overLabel(r.xOf(5) - 20, r.yOf(100.75) - 60, 160, 120);
    const QRect overFirst(r.xOf(1) - 2, r.yOf(101.5) - 4, 5, r.yOf(99.5) - r.yOf(101.5) + 8);
    QCOMPARE(labels(), 1);
    QImage img = r.render();
    QVERIFY(foreign(img, overLabel) > 0);
    QVERIFY(foreign(img, overFirst) > 0);

    r.item.setPanelRects({QVariant(QRectF(overLabel)), QVariant(QRectF(overFirst))});
    QCOMPARE(r.item.listPlotRects(), (QList<QRect>{overLabel, overFirst}));
    QCOMPARE(labels(), 0);
    img = r.render();
    QCOMPARE(foreign(img, overLabel), 0);
    QCOMPARE(foreign(img, overFirst), 0);
    // The bars beside the panels are still drawn.
    const QRect second(r.xOf(3) - 2, r.yOf(101.5), 5, r.yOf(99.5) - r.yOf(101.5));
    QVERIFY(foreign(img, second) > 0);

    // With the day list as well, both kinds keep clear.
    const QRect list(r.xOf(2) - 2, r.yOf(101.5) - 3, 5, 20);
    r.item.setListRect(QRectF(list));
    QCOMPARE(r.item.listPlotRects(), (QList<QRect>{list, overLabel, overFirst}));
    img = r.render();
    QCOMPARE(foreign(img, list), 0);
    QCOMPARE(foreign(img, overLabel), 0);

    r.item.setListRect(QRectF());
    r.item.setPanelRects({});
    QCOMPARE(labels(), 1);
    img = r.render();
    QVERIFY(foreign(img, overFirst) > 0);
}

void TstChartPaintBars::viewerDealPositions_data()
{
    QTest::addColumn<QList<int>>("barMinutes");
    QTest::addColumn<int>("dealSeconds");   // after 10:00
    QTest::addColumn<double>("position");
    QTest::newRow("at the first bar's begin") << QList<int>{0, 1, 2} << 0 << 0.0;
    QTest::newRow("half through the first bar") << QList<int>{0, 1, 2} << 30 << 0.5;
    QTest::newRow("at the second bar's begin") << QList<int>{0, 1, 2} << 60 << 1.0;
    QTest::newRow("one second later") << QList<int>{0, 1, 2} << 61 << 1.0 + 1.0 / 60;
    QTest::newRow("in its own bar after a two-hour gap") << QList<int>{0, 1, 121} << 121 * 60 + 30 << 2.5;
    QTest::newRow("in the gap stays in its bar") << QList<int>{0, 1, 121} << 90 * 60 << 1.999;
    QTest::newRow("before the first bar") << QList<int>{0, 1} << -1 << -1.0;
}

void TstChartPaintBars::viewerDealPositions()
{
    QFETCH(QList<int>, barMinutes);
    QFETCH(int, dealSeconds);
    QFETCH(double, position);
    TradingDataContainer data;
    for (int m : barMinutes)
        data.findOrInsertBar(ViewerRig::kViewerT0.addSecs(60 * m));
    const double got = TradingViewerPlot::dealPosition(&data, ViewerRig::kViewerT0.addSecs(dealSeconds), 60);
    QVERIFY2(qAbs(got - position) < 1e-9, qPrintable(QString::number(got)));
}

// A buy points up with its size below, a sell down with its size above; the positions
// are kept in the deal model.
void TstChartPaintBars::viewerDealTriangles()
{
    ViewerRig r(hub.get());
    r.generate(20);
    r.addDeal(ViewerRig::kViewerT0, 1, 2, 100.0);
    r.addDeal(ViewerRig::kViewerT0.addSecs(5 * 60 + 30), -1, 3, 100.5);
    RecordingDevice dev(QSize(1200, 600));
    r.record(dev);
    const QColor buy = r.settings.getColor("BuyColor"), sell = r.settings.getColor("SellColor");
    QList<Op> triangles;
    for (const Op &op : dev.ofKind(Op::Polygon))
        if (op.brush == buy || op.brush == sell)
            triangles << op;
    QCOMPARE(triangles.size(), 2);
    QCOMPARE(r.deals.list().at(0).chartX, 0.0);
    QCOMPARE(r.deals.list().at(1).chartX, 5.5);
    const auto labelOf = [&dev](const QString &text) {
        for (const Op &op : dev.texts())
            if (op.text == text)
                return op;
        return Op{};
    };
    for (const Op &t : triangles) {
        const QPolygonF &p = t.polygon;
        QVERIFY(p.size() >= 3);
        const bool isBuy = t.brush == buy;
        const double apexY = p.at(2).y(), baseY = p.at(0).y();
        QVERIFY2(isBuy ? apexY < baseY : apexY > baseY, isBuy ? "buy" : "sell");
        const Op label = labelOf(isBuy ? QStringLiteral("2L") : QStringLiteral("3L"));
        QVERIFY(!label.text.isEmpty());
        QCOMPARE(label.pen, r.settings.getColor("TradeTextColor"));
        // The text's baseline lies below a buy's base, above a sell's base.
        if (isBuy)
            QVERIFY(label.at.y() > baseY);
        else
            QVERIFY(label.at.y() < baseY);
        QVERIFY(qAbs(label.at.x() - p.at(2).x()) < 12);
    }
}

void TstChartPaintBars::viewerResultTexts()
{
    ViewerRig r(hub.get());
    r.generate(10);
    const QString zero = hub->cashToStr(&r.sym, false, 0);
    RecordingDevice flat(QSize(1200, 600));
    r.record(flat);
    const auto find = [](const RecordingDevice &dev, const QString &text) {
        for (const Op &op : dev.texts())
            if (op.text == text)
                return op;
        return Op{};
    };
    // Flat: the total alone, top right, a total of 0 in lime.
    Op total = find(flat, zero);
    QCOMPARE(total.text, zero);
    QCOMPARE(total.pen, QColor("#00FF00"));
    QVERIFY(total.at.x() > 1000);
    for (const Op &op : flat.texts())
        QVERIFY2(!op.text.contains(QLatin1String("Lots")), qPrintable(op.text));

    // Long 2 lots losing: the position text in the buy colour, the open loss in red and
    // the total with it.
    r.plot->positionLots = 2;
    r.plot->openPL = -50;
    r.plot->closedPL = 20;
    RecordingDevice longDev(QSize(1200, 600));
    r.record(longDev);
    Op pos;
    for (const Op &op : longDev.texts())
        if (op.text.contains(QLatin1String(" Lots BUY")))
            pos = op;
    QVERIFY(!pos.text.isEmpty());
    QVERIFY(pos.text.startsWith(OrderWords::realOrderSizeBySymbol(2, &r.sym)));
    QCOMPARE(pos.pen, r.settings.getColor("BuyColor"));
    QVERIFY(pos.at.x() < 100);
    const Op open = find(longDev, hub->cashToStr(&r.sym, false, -50));
    QCOMPARE(open.pen, QColor("red"));
    QVERIFY(open.at.x() > pos.at.x());
    QCOMPARE(find(longDev, hub->cashToStr(&r.sym, false, -30)).pen, QColor("red"));
}

void TstChartPaintBars::viewerBarsAndLastPrice_data()
{
    QTest::addColumn<int>("barWidth");
    QTest::addColumn<int>("offline");
    QTest::addColumn<double>("viewEnd");    // bars past the last one in view
    QTest::addColumn<qreal>("penWidth");
    QTest::addColumn<bool>("lastLine");
    QTest::addColumn<int>("todayDataMode");
    QTest::newRow("hairlines, live, room on the right") << 1 << 0 << 5.0 << 0.0 << true << 0;
    QTest::newRow("3 px bars") << 3 << 0 << 5.0 << 3.0 << true << 0;
    QTest::newRow("feed not live") << 1 << 1 << 5.0 << 0.0 << false << 0;
    QTest::newRow("delayed data") << 1 << 0 << 5.0 << 0.0 << false << 1;
    QTest::newRow("end of day data") << 1 << 0 << 5.0 << 0.0 << false << 2;
    QTest::newRow("view ends at the last bar") << 1 << 0 << 0.0 << 0.0 << false << 0;
}

void TstChartPaintBars::viewerBarsAndLastPrice()
{
    QFETCH(int, barWidth);
    QFETCH(int, offline);
    QFETCH(double, viewEnd);
    QFETCH(qreal, penWidth);
    QFETCH(bool, lastLine);
    QFETCH(int, todayDataMode);
    ViewerRig r(hub.get());
    r.generate(12);
    r.data.todayDataMode = todayDataMode;
    r.show(0, r.data.count() - 1 + viewEnd);
    r.settings.setInt("BarWidth", barWidth);
    r.data.marketDataOffline = quint8(offline);
    r.data.lastPrice = r.data.bars.last().close;
    // Bars of a long position take the buy colour, of none the bar colour.
    r.data.bars[3].positionSide = 1;
    r.data.bars[4].positionSide = -1;
    RecordingDevice dev(QSize(1200, 600));
    r.record(dev);
    const QColor barColor = r.settings.getColor("BarColor");
    int plain = 0, buy = 0, sell = 0;
    for (const Op &op : dev.ofKind(Op::Line)) {
        if (op.line.x1() != op.line.x2())
            continue;
        if (op.pen == barColor) {
            ++plain;
            QCOMPARE(op.penWidth, penWidth);
        }
        buy += op.pen == r.settings.getColor("BuyColor");
        sell += op.pen == r.settings.getColor("SellColor");
    }
    QCOMPARE(plain, 10);
    QCOMPARE(buy, 1);
    QCOMPARE(sell, 1);
    QCOMPARE(linesIn(dev, r.settings.getColor("LastPriceLine")).size(), lastLine ? 1 : 0);
}

void TstChartPaintBars::viewerPixels_data()
{
    QTest::addColumn<QList<int>>("barMinutes");
    QTest::addColumn<int>("dealSeconds");   // after 10:00
    QTest::addColumn<int>("side");
    QTest::addColumn<double>("position");
    QTest::newRow("buy at the first bar's begin") << QList<int>{0, 1, 2, 3} << 0 << 1 << 0.0;
    QTest::newRow("sell at the first bar's begin") << QList<int>{0, 1, 2, 3} << 0 << -1 << 0.0;
    QTest::newRow("buy after a two-hour gap") << QList<int>{0, 1, 121, 122} << 121 * 60 + 30 << 1 << 2.5;
    QTest::newRow("sell after a two-hour gap") << QList<int>{0, 1, 121, 122} << 121 * 60 + 30 << -1 << 2.5;
}

// What the rendered item shows of a deal: a buy triangle wide at the bottom with its size
// below it, a sell the other way round, at the deal's place on the bar axis; the flat
// total of 0 in lime; no last-price line on delayed data.
void TstChartPaintBars::viewerPixels()
{
    QFETCH(QList<int>, barMinutes);
    QFETCH(int, dealSeconds);
    QFETCH(int, side);
    QFETCH(double, position);
    ViewerRig r(hub.get());
    for (int m : barMinutes) {
        TradeInfo t;
        t.volume = 1;
        t.time = ViewerRig::kViewerT0.addSecs(60 * m);
        for (double p : {100.0, 103.0, 97.0}) {
            t.price = p;
            r.data.addTrade(t, 60, &r.sym, 0.25);
        }
    }
    r.show(-1, 8);
    r.data.lastPrice = 100;
    r.data.todayDataMode = 1;
    // Inside the bars' range, away from their open and close ticks.
    r.addDeal(ViewerRig::kViewerT0.addSecs(dealSeconds), side, 3, 101.0);
    const QImage img = r.render();
    const QColor c = r.settings.getColor(side > 0 ? "BuyColor" : "SellColor");
    const int X = int(r.keyAxis->coordToPixel(position));
    const int Y = chartPixel(r.valueAxis->coordToPixel(101.0));
    const auto rowCount = [&img, X](int y, const QColor &colour) {
        int n = 0;
        for (int x = X - 8; x <= X + 8; ++x)
            n += img.pixelColor(x, y) == colour;
        return n;
    };
    QCOMPARE(img.pixelColor(X, Y), c);
    // Equilateral, 10 px wide: the base row is the widest.
    const int above = rowCount(Y - 3, c), below = rowCount(Y + 3, c);
    QVERIFY2(side > 0 ? below > above + 3 : above > below + 3,
             qPrintable(QStringLiteral("above %1, below %2").arg(above).arg(below)));
    // The label's light pixels (its edges are blended), beside the bar's own column.
    const int barX = chartPixel(r.keyAxis->coordToPixel(std::floor(position)));
    const auto lightPixels = [&img, X, barX](int fromY, int toY) {
        int n = 0;
        for (int y = fromY; y <= toY; ++y)
            for (int x = X - 12; x <= X + 12; ++x) {
                const QColor p = img.pixelColor(x, y);
                n += x != barX && std::min({p.red(), p.green(), p.blue()}) > 150;
            }
        return n;
    };
    const int textAbove = lightPixels(Y - 25, Y - 5), textBelow = lightPixels(Y + 5, Y + 25);
    QVERIFY2(side > 0 ? textBelow > 5 && textAbove == 0 : textAbove > 5 && textBelow == 0,
             qPrintable(QStringLiteral("text above %1, below %2").arg(textAbove).arg(textBelow)));

    const QRect plot = r.plot->plotRect();
    int lime = 0, red = 0, last = 0;
    for (int y = plot.top(); y < plot.top() + 40; ++y)
        for (int x = plot.right() - 120; x <= plot.right(); ++x) {
            // The text's blended edges keep its hue.
            const QColor p = img.pixelColor(x, y);
            lime += p.green() > 150 && p.red() < 90 && p.blue() < 90;
            red += p.red() > 150 && p.green() < 90;
        }
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        last += img.pixelColor(plot.right() - 2, y) == r.settings.getColor("LastPriceLine");
    QVERIFY2(lime > 20 && red == 0, qPrintable(QStringLiteral("%1 %2").arg(lime).arg(red)));
    QCOMPARE(last, 0);
}

// A finished-looking picture of the viewer over two sessions with deals and a position.
void TstChartPaintBars::viewerFixture()
{
    ViewerRig r(hub.get());
    r.sym.sessStart = -420;
    r.settings.setInt("BarWidth", 3);
    r.generate(90, ViewerRig::kViewerT0.addSecs(6 * 3600 + 15 * 60));
    for (int i = 0; i < r.data.count(); ++i)
        r.data.bars[i].positionSide = i >= 12 && i < 35 ? 1 : i >= 55 && i < 75 ? -1 : 0;
    const auto at = [&r](int bar, int sec) { return r.data.bars.at(bar).time.addSecs(sec); };
    r.addDeal(at(12, 10), 1, 2, r.data.bars.at(12).low);
    r.addDeal(at(35, 40), -1, 2, r.data.bars.at(35).high);
    r.addDeal(at(55, 5), -1, 1, r.data.bars.at(55).high);
    r.addDeal(at(75, 20), 1, 1, r.data.bars.at(75).low);
    r.plot->closedPL = 312.5;
    r.plot->positionLots = 0;
    r.data.lastPrice = r.data.bars.last().close;
    r.item.globalCrosshairIndex = 64;
    r.item.globalCrosshairPrice = r.data.bars.at(64).close;
    r.item.crosshairOn = true;
    RecordingDevice dev(QSize(1200, 600));
    r.record(dev);
    QVERIFY(!linesIn(dev, r.settings.getColor("DailyGridColor")).isEmpty());
    const QString dir = qEnvironmentVariable("TN_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY(r.render().save(dir + "/trading_viewer_plot.png"));
}

QTEST_MAIN(TstChartPaintBars)
#include "tst_chartpaintbars.moc"
