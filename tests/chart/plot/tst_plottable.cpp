/*
 * Exercises TnPlottable through a whole chart: bars, two axes, a line list and a plot item of 400
 * x 300. Tests send the item's signals or call a slot, as user input would, and then check axis
 * ranges, the line list, the undo stack or the rendered pixels. All charts share one TnData hub,
 * which carries the global crosshair between them and supplies the time; init() resets that time
 * before each test and data row. Tests of delayed data set the clock themselves. Pointer tests
 * plant label rectangles by hand, so they need no paint first.
 */
#include <QSignalSpy>
#include <QTest>
#include <QStandardPaths>

#include "chart/data/chartdatacontainer.h"
#include "chart/data/chartdataitem.h"
#include "chart/overlays/linelist.h"
#include "chart/plot/tnaxis.h"
#include "chart/plot/tnplottable.h"
#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qllineplotitem.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"

#include <QFontMetrics>
#include <QHoverEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <memory>

namespace {
const QDateTime kStart(QDate(2024, 3, 4), QTime(10, 0), Qt::UTC);
// Marks a missing price. NaN is unequal to everything, itself included, so it has to be tested
// with std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A bar with prices set directly. They start as NaN, so a field that a test leaves alone counts as
// missing and not as price 0.
class TestBar : public ChartDataItem
{
public:
    QCPRange valueRange() const override { return QCPRange(low, high); }
    double openPrice(double) const override { return open; }
    double closePrice(double) const override { return close; }
    double open = kNaN;
    double high = kNaN;
    double low = kNaN;
    double close = kNaN;
};

// Generated one-minute bars from 10:00 UTC: bar i opens at 100 + i and closes at 100.5 + i.
class TestBars : public ChartDataContainer
{
public:
    // The prices rise by one point per bar, so a price found in a result tells which bar it came
    // from: 105.5 can only be the close of bar 5.
    explicit TestBars(int n = 10)
    {
        for (int i = 0; i < n; ++i) {
            TestBar b;
            b.time = b.preciseTime = kStart.addSecs(60 * i);
            b.open = 100 + i;
            b.close = 100.5 + i;
            b.low = 99 + i;
            b.high = 101 + i;
            bars.append(b);
        }
        priceStep = 0.25;
        timeFrame = 60;
    }
    qint64 count() const override { return bars.size(); }
    bool isEmpty() const override { return bars.isEmpty(); }
    // Points into the list, so the index must be valid and the pointer may not be kept across a
    // change of the bars.
    ChartDataItem *item(qint64 i) override { return &bars[i]; }
    qint64 firstValidIndex() const override { return bars.isEmpty() ? -1 : 0; }
    // Walks back over bars without a close and returns -1 when none has one, or when there are no
    // bars.
    qint64 lastValidIndex() const override
    {
        for (qint64 i = bars.size() - 1; i >= 0; --i)
            if (!std::isnan(bars.at(i).close))
                return i;
        return -1;
    }
    QList<TestBar> bars;
};

// The base with the subclass hooks counted.
class TestPlottable : public TnPlottable
{
public:
    using TnPlottable::TnPlottable;
    int plotPasses = 0;
    QList<int> heatmapPasses;

protected:
    // Paints nothing, so the pixels in the images come from the base class: lines, texts, buttons
    // and ruler.
    void drawPlot(QPainter *) override { ++plotPasses; }
    // Keeps the pass numbers in call order, which lets a test check the sequence and not just the
    // count.
    void drawHeatmap(QPainter *, int, int, int pass) override { heatmapPasses << pass; }
};

// One chart: plot item 400 x 300, plot rectangle (40, 10) to (339, 269), bars 0..9 over the
// whole width and prices 90..116 over the height.
struct Chart
{
    // The plot is 300 x 260 pixels for 10 keys and 26 points: 30 pixels per bar and 10 per point.
    // Bar i is centred 15 + 30 x i pixels from the left edge, and price 104 lies 140 pixels above
    // the bottom.
    explicit Chart(TnData *hub, int instrumentId = 7, int bars = 10) : data(bars), lines(instrumentId)
    {
        sym.id = instrumentId;
        sym.md = 0.25;
        item.setSize(QSizeF(400, 300));
        item.setViewport(QRect(0, 0, 400, 300));
        QCPAxisRect *rect = item.axisRect(0);
        rect->setAutoMargins(QCP::msNone);
        rect->setMinimumMargins(QMargins());
        rect->setMargins(QMargins(40, 10, 60, 30));
        for (QCPAxis *a : rect->axes())
            a->setVisible(false);
        item.updateLayout();
        keyAxis = std::make_unique<TnAxis>(&item, QCPAxis::atBottom, &data, hub);
        valueAxis = std::make_unique<TnAxis>(&item, QCPAxis::atRight, &data, hub);
        // Hidden axes still convert between coordinates and pixels but add no ink to the images.
        keyAxis->setVisible(false);
        valueAxis->setVisible(false);
        keyAxis->setRange(QCPRange(-0.5, 9.5));
        valueAxis->setRange(QCPRange(90, 116));
        // The chart data and the plottable refer to these members by plain pointer, so a Chart
        // must not be copied or moved.
        data.instrument = &sym;
        data.lineList = &lines;
        // The item owns the plottable from here on; the member pointer is for access only.
        plottable = new TestPlottable(keyAxis.get(), valueAxis.get(), &data, &item, hub);
        plottable->setBackgroundColors(Qt::black, Qt::black, Qt::darkGray);
        plottable->setBorderColor(Qt::white);
        plottable->setUserLineColors(QColor(0, 0, 255), Qt::yellow);
    }
    QImage render() { return item.toImage(); }
    int yOf(double price) const { return qRound(valueAxis->coordToPixel(price)); }
    int xOf(double key) const { return qRound(keyAxis->coordToPixel(key)); }

    // Members are destroyed in reverse order: the axes first, then the item together with the
    // plottable, and last the lines, bars and instrument that these refer to.
    SymbolInfoItem sym;
    TestBars data;
    LineList lines;
    // The plot item goes last: it deletes the plottable.
    QlLinePlotItem item;
    std::unique_ptr<TnAxis> keyAxis;
    std::unique_ptr<TnAxis> valueAxis;
    TestPlottable *plottable = nullptr;
};

// Each call makes a new uuid, since lines and their label records are matched by it. The time
// frame equals that of TestBars; with another one the line may not belong to this chart.
LineItem priceLine(double price, const QColor &color, const QString &text = QString(),
                   int textPos = LineTypes::TpRightTop)
{
    LineItem l;
    l.uuid = QUuid::createUuid();
    l.linePos = LineTypes::LpPrice;
    l.price = price;
    l.labelColor = color;
    l.text = text;
    l.textPos = textPos;
    l.tf = 60;
    return l;
}

// A label rectangle for hit tests, in both label records the chart data keeps.
void addLabel(ChartDataContainer &data, const QUuid &uuid, const QRect &rect, qint32 kind = 0)
{
    // Stands in for a paint, which would otherwise fill these records, so a click can hit a label
    // at a known place.
    data.lineAreas.insert(uuid, LineArea{kind, rect});
    UserLineLabel rec;
    rec.kind = kind;
    rec.rect = rect;
    data.userLineLabels.insert(uuid, rec);
}

// Builds a release event, so the button is named as the cause while the set of buttons still held
// is empty.
QMouseEvent mouse(QPoint p, Qt::MouseButton button = Qt::LeftButton)
{
    return QMouseEvent(QEvent::MouseButtonRelease, QPointF(p), QPointF(p), button, Qt::NoButton,
                       Qt::NoModifier);
}

// A pixel of colour c, or of c blended by anti-aliasing onto the black plot background.
bool tinted(const QColor &px, const QColor &c)
{
    // Works for colours whose channels are either 0 or bright. Red at half strength on black,
    // about (127, 0, 0), counts as red; white does not, because its green is 255. Values from 40
    // to 80 match neither case.
    auto channel = [](int p, int want) { return want == 0 ? p < 40 : p > 80; };
    return channel(px.red(), c.red()) && channel(px.green(), c.green())
            && channel(px.blue(), c.blue());
}

// Range comparison within rounding of the shifts.
bool sameRange(const QCPRange &r, double lower, double upper)
{
    return qAbs(r.lower - lower) < 1e-9 && qAbs(r.upper - upper) < 1e-9;
}

int countColor(const QImage &img, const QRect &area, const QColor &c)
{
    int n = 0;
    // Clipping to the image keeps pixelColor() from reading outside it when an area reaches over
    // the edge.
    const QRect a = area & img.rect();
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (tinted(img.pixelColor(x, y), c))
                ++n;
    return n;
}

// Width from the first to the last column that holds a pixel of c.
int colorSpan(const QImage &img, const QRect &area, const QColor &c)
{
    int first = -1;
    int last = -1;
    const QRect a = area & img.rect();
    for (int x = a.left(); x <= a.right(); ++x)
        for (int y = a.top(); y <= a.bottom(); ++y)
            if (tinted(img.pixelColor(x, y), c)) {
                if (first < 0)
                    first = x;
                last = x;
                // One hit is enough for a column, so the scan goes on with the next one.
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}
} // namespace

class TstPlottable : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { hub.reset(); }
    void init();

    void construction();
    void setScaleFactor_data();
    void setScaleFactor();
    void currentBarIndex_data();
    void currentBarIndex();
    void lastPrice_data();
    void lastPrice();
    void visibleIndexRange_data();
    void visibleIndexRange();
    void keyRange_data();
    void keyRange();
    void normalSizeTwice();
    void goToStart();
    void autoScroll();
    void wheelWithoutTick();
    void buttonsHitTestable();
    void globalCrosshair();
    void editStateMachine_data();
    void editStateMachine();
    void alertSideFollowsDrag();
    void firedAlertClickAcknowledges();
    void rightUpOpensDialog();
    void lineChangedElsewhereDropsLabel();
    void twoLinesAtOnePrice();
    void datedPriceLine_data();
    void datedPriceLine();
    void blinkingAlert();
    void lineTextIsPlain();
    void noteKeepsOffButtons_data();
    void noteKeepsOffButtons();
    void drawPassHooks();
    void quickRulerAndDataState();

private:
    // One hub serves the whole run, so whatever a test changes in it has to be reset in init() or
    // it reaches the next test.
    std::unique_ptr<TnData> hub;
    // The time the hub sees. Tests assign it to move the clock without waiting.
    QDateTime now;
};

void TstPlottable::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // The names take part in where settings and files are stored, so they are set before the hub
    // is created.
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_plottable"));
    hub = std::make_unique<TnData>(nullptr, nullptr, false);
    // Stopped so that periodic work cannot change the hub's state in the middle of a test.
    hub->checkTimer.stop();
    // Runs the event loop until the probe started with the hub has ended; otherwise its result
    // could arrive during a test.
    QTRY_VERIFY(!hub->isProbeRunning());
    // The lambda reads the member now at each call, so a later assignment takes effect at once. It
    // captures this, which stays valid because cleanupTestCase() drops the hub while the object
    // still exists.
    hub->clock = [this] { return now; };
}

void TstPlottable::init()
{
    // One hour after the first bar, which is more than 15 minutes past the end of the tenth, so
    // delayed mode shows the full data unless a test sets another time.
    now = kStart.addSecs(3600);
    hub->serverTimeOffsetMs = 0;
}

void TstPlottable::construction()
{
    QlLinePlotItem item;
    TestBars data;
    TnAxis key(&item, QCPAxis::atBottom, &data, hub.get());
    TnAxis value(&item, QCPAxis::atRight, &data, hub.get());
    // Created without a parent to delete it by hand: the item takes it in, as the plottable count
    // below shows.
    auto *p = new TnPlottable(&key, &value, &data, &item, hub.get());
    QCOMPARE(p->zoom(), 1.0);
    QCOMPARE(p->renderScale(), 1.0);
    QVERIFY(!p->viewPending);
    QCOMPARE(p->background1(), QColor(Qt::black));
    QCOMPARE(p->background2(), QColor(Qt::black));
    QCOMPARE(p->borderColor(), QColor(Qt::black));
    QVERIFY(!p->rulerLineColor().isValid());
    QVERIFY(!p->userLineTextColor().isValid());
    QCOMPARE(item.plottableCount(), 1);
    p->setBackgroundColors(Qt::red, Qt::green, Qt::blue);
    // The third colour goes to the plot item behind the plot; the first two stay with the
    // plottable.
    QCOMPARE(item.background().color(), QColor(Qt::blue));
    QCOMPARE(p->background2(), QColor(Qt::green));
}

void TstPlottable::setScaleFactor_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("renderScale");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("1 x 1, font 12") << 1.0 << 1.0 << 1.0 << 12 << 12;
    // The font follows the render scale only: 12 x 2 = 24, and not 12 x 3 = 36 with the zoom.
    QTest::newRow("1.5 x 2, font 12") << 1.5 << 2.0 << 3.0 << 12 << 24;
    QTest::newRow("1.25 x 1, font 3 becomes 4") << 1.25 << 1.0 << 1.25 << 3 << 4;
}

void TstPlottable::setScaleFactor()
{
    QFETCH(double, scale);
    QFETCH(double, renderScale);
    QFETCH(double, zoom);
    QFETCH(int, fontSize);
    QFETCH(int, pixelSize);
    Chart c(hub.get());
    // A single call on the plottable has to reach the plot item and both axes; the checks below
    // read each of them.
    c.plottable->setScaleFactor(scale, renderScale);
    QCOMPARE(c.plottable->zoom(), zoom);
    QCOMPARE(c.plottable->renderScale(), renderScale);
    QCOMPARE(c.item.renderScale(), renderScale);
    QCOMPARE(c.keyAxis->zoom(), zoom);
    QCOMPARE(c.valueAxis->zoom(), zoom);
    // The plot item's viewport follows the render scale.
    QCOMPARE(c.item.viewport().size(), QSize(qRound(400 * renderScale), qRound(300 * renderScale)));
    c.valueAxis->setFontSize(fontSize);
    QCOMPARE(c.valueAxis->tickLabelFont().pixelSize(), pixelSize);
}

void TstPlottable::currentBarIndex_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("chartType");
    QTest::addColumn<QDateTime>("clock");
    QTest::addColumn<int>("utcOffset");
    QTest::addColumn<qint64>("serverOffsetMs");
    QTest::addColumn<int>("nanHighBar");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expected");
    // The result is the number of bars that may be shown, that is, the index after the last one,
    // or -1 when there is none. The limit of 959 is 15 minutes plus 59 seconds, the length of a
    // bar less one second.
    const QDateTime t = kStart;
    // Delayed 60 s bars: shown when they begin earlier than now - 959 s.
    QTest::newRow("live ignores the clock") << 0 << 0 << t << 0 << qint64(0) << -1 << 0 << 10;
    // Bar 9 begins at second 540. At second 1500 the limit is 1500 - 959 = 541, so it is just
    // included.
    QTest::newRow("delayed, every bar ended 15 min ago")
            << 1 << 0 << t.addSecs(25 * 60) << 0 << qint64(0) << -1 << 0 << 10;
    // One second earlier the limit is 540. The comparison is strict, so bar 9 is left out and nine
    // bars remain.
    QTest::newRow("delayed, newest bar one second short")
            << 1 << 0 << t.addSecs(25 * 60 - 1) << 0 << qint64(0) << -1 << 0 << 9;
    // Bars 0 to 8 are old enough, but bar 8 has no high and does not count as shown, which leaves
    // 8.
    QTest::newRow("delayed, bar without high after the last shown")
            << 1 << 0 << t.addSecs(25 * 60 - 1) << 0 << qint64(0) << 8 << 0 << 8;
    QTest::newRow("delayed, not even the first bar")
            << 1 << 0 << t.addSecs(14 * 60) << 0 << qint64(0) << -1 << 0 << -1;
    // The search begins at bar 9, which has no high. With nothing found from there on, the answer
    // is one past the start and not -1.
    QTest::newRow("delayed, no high from start on gives start + 1")
            << 1 << 0 << t.addSecs(25 * 60) << 0 << qint64(0) << 9 << 9 << 10;
    // The clock is an hour early and the exchange's offset of 60 minutes makes up for it, so the
    // result equals the row one second short.
    QTest::newRow("delayed, exchange clock an hour ahead")
            << 1 << 0 << t.addSecs(25 * 60 - 1 - 3600) << 60 << qint64(0) << -1 << 0 << 9;
    // The server offset is taken off the clock: 1559 - 60 = 1499 seconds, again one second short
    // for bar 9.
    QTest::newRow("delayed, server clock a minute behind")
            << 1 << 0 << t.addSecs(26 * 60 - 1) << 0 << qint64(60000) << -1 << 0 << 9;
    // At second 1499 the bar rule would give nine bars. Ticks have no length to wait for, so the
    // limit is 1499 - 899 = 600 and all ten pass.
    QTest::newRow("delayed tick chart cuts at 899 s")
            << 1 << 7 << t.addSecs(24 * 60 + 59) << 0 << qint64(0) << -1 << 0 << 10;
    // Nothing is left to search from index 10, so the start comes back even though the clock would
    // allow no bar.
    QTest::newRow("start at the end gives the count")
            << 1 << 0 << t << 0 << qint64(0) << -1 << 10 << 10;
    // Only bars before 10:05 are released: those that begin from 10:00 to 10:04, five in number.
    QTest::newRow("end of day cuts at the session start 10:05")
            << 2 << 0 << t.addSecs(5 * 3600) << 0 << qint64(0) << -1 << 0 << 5;
    // At 10:03 the session of 10:05 has not begun, and no bar is released although three have
    // already ended.
    QTest::newRow("end of day before the session opens")
            << 2 << 0 << t.addSecs(3 * 60) << 0 << qint64(0) << -1 << 0 << -1;
}

void TstPlottable::currentBarIndex()
{
    QFETCH(int, mode);
    QFETCH(int, chartType);
    QFETCH(QDateTime, clock);
    QFETCH(int, utcOffset);
    QFETCH(qint64, serverOffsetMs);
    QFETCH(int, nanHighBar);
    QFETCH(int, start);
    QFETCH(int, expected);
    Chart c(hub.get());
    // Offset and session start are both in minutes, the latter counted from midnight: 10 x 60 + 5
    // = 605.
    c.sym.utcOffset = utcOffset;
    c.sym.sessStart = 10 * 60 + 5;
    c.data.todayDataMode = mode;
    c.data.chartType = chartType;
    if (nanHighBar >= 0)
        c.data.bars[nanHighBar].high = kNaN;
    now = clock;
    hub->serverTimeOffsetMs = serverOffsetMs;
    QCOMPARE(c.plottable->currentBarIndex(start), expected);
}

void TstPlottable::lastPrice_data()
{
    QTest::addColumn<int>("bars");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("livePrice");
    QTest::addColumn<bool>("withInstrument");
    QTest::addColumn<double>("expected");
    QTest::newRow("live price") << 10 << 0 << 123.25 << true << 123.25;
    // Falls back to the close of bar 9, 100.5 + 9 = 109.5.
    QTest::newRow("live without a price: last close") << 10 << 0 << kNaN << true << 109.5;
    // The live price is present but must not leak out in delayed mode. At second 1260 the limit is
    // 301, so bar 5, which begins at 300, is the last one shown.
    QTest::newRow("delayed: close of the last shown bar") << 10 << 1 << 123.25 << true << 105.5;
    QTest::newRow("no instrument") << 10 << 0 << 123.25 << false << kNaN;
    QTest::newRow("empty chart") << 0 << 1 << kNaN << true << kNaN;
    // Not even the first bar may be shown: no bar -2 is read.
    QTest::newRow("one bar not yet shown") << 1 << 1 << kNaN << true << kNaN;
    QTest::newRow("one bar shown") << 1 << 0 << kNaN << true << 100.5;
}

void TstPlottable::lastPrice()
{
    QFETCH(int, bars);
    QFETCH(int, mode);
    QFETCH(double, livePrice);
    QFETCH(bool, withInstrument);
    QFETCH(double, expected);
    Chart c(hub.get(), 7, bars);
    c.data.todayDataMode = mode;
    c.data.lastPrice = livePrice;
    if (!withInstrument)
        c.data.instrument = nullptr;
    // Delayed: bars 0..5 ended at least 15 minutes ago; with one bar, that one has not.
    now = bars == 1 ? kStart.addSecs(60) : kStart.addSecs(21 * 60);
    const double p = c.plottable->lastPrice();
    // NaN gets a branch of its own, so the test does not depend on how QCOMPARE treats it.
    if (std::isnan(expected))
        QVERIFY2(std::isnan(p), qPrintable(QString::number(p)));
    else
        QCOMPARE(p, expected);
}

void TstPlottable::visibleIndexRange_data()
{
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // A quarter of a bar is added on either side before rounding outwards: 2.3 - 0.25 = 2.05 gives
    // 2, and 6.6 + 0.25 = 6.85 gives 7.
    QTest::newRow("inside") << 2.3 << 6.6 << 2 << 7;
    // Here the margin tips both ends over: 1.95 gives 1, and 7.05 gives 8.
    QTest::newRow("quarter margin") << 2.2 << 6.8 << 1 << 8;
    // A last index below the first means nothing is visible; a loop from first to last then runs
    // zero times.
    QTest::newRow("right of the data") << 12.0 << 20.0 << 9 << -1;
    QTest::newRow("left of the data") << -20.0 << -10.0 << 0 << 0;
}

void TstPlottable::visibleIndexRange()
{
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(int, first);
    QFETCH(int, last);
    Chart c(hub.get());
    c.keyAxis->setRange(QCPRange(lower, upper));
    // Neither value occurs in the table, so an output that is not written makes the test fail.
    int f = -5;
    int l = -5;
    c.plottable->visibleIndexRange(f, l);
    QCOMPARE(f, first);
    QCOMPARE(l, last);
}

void TstPlottable::keyRange_data()
{
    QTest::addColumn<int>("domain");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    // The ten bars at 0 to 9 get a quarter of a bar as margin on each side.
    QTest::newRow("both") << int(QCP::sdBoth) << -0.25 << 9.25;
    // The margin must not carry the range across zero into the other sign, so the lower bound
    // stays at 0.
    QTest::newRow("positive keeps 0") << int(QCP::sdPositive) << 0.0 << 9.25;
    QTest::newRow("negative keeps the upper bound") << int(QCP::sdNegative) << -0.25 << 9.0;
}

void TstPlottable::keyRange()
{
    QFETCH(int, domain);
    QFETCH(double, lower);
    QFETCH(double, upper);
    Chart c(hub.get());
    bool found = false;
    const QCPRange r = c.plottable->getKeyRange(found, QCP::SignDomain(domain));
    QVERIFY(found);
    QCOMPARE(r.lower, lower);
    QCOMPARE(r.upper, upper);
    // While loading, the bars are still there but must not take part in rescaling, so found has to
    // turn false again.
    c.data.loading = 1;
    c.plottable->getKeyRange(found, QCP::sdBoth);
    QVERIFY(!found);
}

void TstPlottable::normalSizeTwice()
{
    Chart c(hub.get());
    c.data.userSizeX = 30;
    c.data.userSizeY = 40;
    QSignalSpy normal(c.plottable, &TnPlottable::sig_SetNormalSize);
    // Emitting the item's signal takes the same path as a click on the button.
    emit c.item.sig_ChartCtrl(CcNormalSize);
    QCOMPARE(c.keyAxis->range(), QCPRange(-1, 10));
    // The lowest low, 99, and the highest high, 110, each widened by one tick of 0.25. The keys
    // get one bar of room at either end.
    QCOMPARE(c.valueAxis->range(), QCPRange(98.75, 110.25));
    QCOMPARE(c.data.userSizeX, 0.0);
    QCOMPARE(c.data.userSizeY, 0.0);
    QVERIFY(c.item.normalSizeOn);
    QCOMPARE(normal.count(), 0);
    // The second press undoes nothing here: it switches the mode off and passes the request on by
    // signal, which the first press did not send.
    emit c.item.sig_ChartCtrl(CcNormalSize);
    QCOMPARE(normal.count(), 1);
    QVERIFY(!c.item.normalSizeOn);
}

void TstPlottable::goToStart()
{
    Chart c(hub.get());
    c.item.followLastBar = true;
    c.keyAxis->setRange(QCPRange(4, 9));
    emit c.item.sig_ChartCtrl(CcGoToStart);
    QVERIFY(!c.item.followLastBar);
    // The span of 5 bars is kept and placed a tenth of a bar left of bar 0.
    QVERIFY(sameRange(c.keyAxis->range(), -0.1, 4.9));
    // The span of 26 points is kept as well and centred on 100, the middle of bar 0.
    QCOMPARE(c.valueAxis->range(), QCPRange(87, 113));
    // Ignored while loading.
    c.data.loading = 1;
    c.keyAxis->setRange(QCPRange(4, 9));
    emit c.item.sig_ChartCtrl(CcGoToStart);
    QCOMPARE(c.keyAxis->range(), QCPRange(4, 9));
}

void TstPlottable::autoScroll()
{
    Chart c(hub.get());
    c.data.lastPrice = 120;
    c.keyAxis->setRange(QCPRange(0, 5));
    emit c.item.sig_ChartCtrl(CcAutoScroll);
    QVERIFY(c.item.followLastBar);
    // The span of 26 points is centred on the last price: 120 - 13 to 120 + 13.
    QCOMPARE(c.valueAxis->range(), QCPRange(107, 133));
    // The mirror image of going to the start: the span of 5 ends a tenth of a bar past the bar
    // count, 10.
    QVERIFY(sameRange(c.keyAxis->range(), 5.1, 10.1));
    // The plot's pixel size is remembered, so a later paint can tell that the chart was resized;
    // see drawPassHooks().
    QCOMPARE(c.data.viewSizeX, 300);
    QCOMPARE(c.data.viewSizeY, 260);
    // With a right margin the newest bar ends that many pixels left of the edge.
    c.data.chartRightMargin = 30;
    emit c.item.sig_ChartCtrl(CcAutoScroll);
    QCOMPARE(qRound(c.keyAxis->coordToPixel(10)), c.plottable->plotRect().right() - 30);
}

void TstPlottable::wheelWithoutTick()
{
    Chart c(hub.get());
    c.data.priceStep = 0;
    c.item.pressKey = 4.5;
    c.item.pressValue = 100;
    emit c.item.sig_wheelScale(0.5);
    // Distances from the pressed point are halved. For keys, 4.5 - 5 x 0.5 = 2 and 4.5 + 5 x 0.5 =
    // 7.
    QCOMPARE(c.keyAxis->range(), QCPRange(2, 7));
    // The point need not be in the middle: 100 - 10 x 0.5 = 95 and 100 + 16 x 0.5 = 108.
    QCOMPARE(c.valueAxis->range(), QCPRange(95, 108));
    QCOMPARE(c.data.userSizeX, 5.0);
    // No user value span without a tick size.
    QCOMPARE(c.data.userSizeY, 0.0);
}

void TstPlottable::buttonsHitTestable()
{
    Chart c(hub.get());
    c.item.showDrawTools = true;
    // The button rectangles are filled in while painting, so they can be used only after a first
    // render.
    c.render();
    const QPoint normal = c.item.normalSizeRect.center();
    const QPoint cross = c.item.crosshairRect.center();
    const QPoint tools = c.item.drawToolsRect.center();
    QVERIFY(c.plottable->plotRect().contains(normal));
    QCOMPARE(c.item.ctrlAt(CePlot, normal), CcNormalSize);
    QCOMPARE(c.item.ctrlAt(CePlot, cross), CcCrosshair);
    QCOMPARE(c.item.ctrlAt(CePlot, tools), CcDrawTools);
    QCOMPARE(c.item.ctrlAt(CePlot, QPoint(100, 100)), CcNone);
    // The button frames are drawn in the border colour.
    const QImage off = c.render();
    QCOMPARE(off.pixelColor(c.item.crosshairRect.topLeft()), QColor(Qt::white));
    QCOMPARE(c.item.normalSizeRect.right(), c.plottable->plotRect().right() - 4);

    // The "G" button appears above the crosshair button once the crosshair is on.
    QVERIFY(c.item.globalCrosshairRect.isEmpty());
    emit c.item.sig_ChartCtrl(CcCrosshair);
    QVERIFY(c.item.crosshairOn);
    const QImage on = c.render();
    const QPoint g = c.item.globalCrosshairRect.center();
    QVERIFY(g.y() < cross.y());
    QCOMPARE(c.item.ctrlAt(CePlot, g), CcGlobalCrosshair);
    // A button that is on gets a green frame in place of the border colour.
    QCOMPARE(on.pixelColor(c.item.crosshairRect.topLeft()), QColor(0, 255, 0));
    // No render follows, so the "G" button has to stop reacting at once and not with the next
    // paint.
    emit c.item.sig_ChartCtrl(CcCrosshair);
    QCOMPARE(c.item.ctrlAt(CePlot, g), CcNone);
}

void TstPlottable::globalCrosshair()
{
    Chart a(hub.get());
    Chart b(hub.get());
    // Same hub but another instrument: it must stay untouched by what a sends.
    Chart other(hub.get(), 8);
    a.item.crosshairOn = true;
    a.item.globalCrosshairOn = true;
    QSignalSpy sent(hub.get(), &TnData::sig_GlobalCrosshair);

    // Returns true when the chart's own crosshair has changed. What goes out to the others is the
    // bar and the rounded price: 3.2 becomes bar 3 at 10:03, and 100.1 becomes 100.0 on the 0.25
    // grid.
    QVERIFY(a.plottable->setCrosshair(false, 3.2, 100.1));
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(1).toInt(), 7);
    QCOMPARE(sent.at(0).at(2).toDateTime(), kStart.addSecs(180));
    QCOMPARE(sent.at(0).at(3).toDouble(), 100.0);
    QCOMPARE(b.item.globalCrosshairIndex, 3.0);
    QCOMPARE(b.item.globalCrosshairPrice, 100.0);
    QCOMPARE(other.item.globalCrosshairIndex, -1.0);
    // The sender keeps its own unrounded position.
    QCOMPARE(a.item.globalCrosshairIndex, 3.2);

    // Within one bar and one tick cell nothing is sent.
    QVERIFY(a.plottable->setCrosshair(false, 2.9, 100.05));
    QCOMPARE(sent.count(), 1);
    // The same position again changes nothing, so the result is false. The call before it returned
    // true because the chart's own position had moved within the cell.
    QVERIFY(!a.plottable->setCrosshair(false, 2.9, 100.05));
    // The next bar is sent.
    QVERIFY(a.plottable->setCrosshair(false, 4.1, 100.05));
    QCOMPARE(sent.count(), 2);
    QCOMPARE(b.item.globalCrosshairIndex, 4.0);
    // A receiver without that time shows it at the negative code, off its bars.
    b.data.bars.remove(2, 8);
    // Bars 0 and 1 remain in b, so 10:06 is past its data. The code -3 names no bar and also
    // differs from -1, which stands for no crosshair.
    QVERIFY(a.plottable->setCrosshair(false, 6.0, 101));
    QCOMPARE(b.item.globalCrosshairIndex, -3.0);

    // Turning the global crosshair off clears it on every other chart of the instrument.
    emit a.item.sig_ChartCtrl(CcGlobalCrosshair);
    QVERIFY(!a.item.globalCrosshairOn);
    // Sends so far: bar 3, bar 4, bar 6, and now the clearing one, which is recognised by its
    // invalid time.
    QCOMPARE(sent.count(), 4);
    QVERIFY(!sent.last().at(2).toDateTime().isValid());
    QCOMPARE(b.item.globalCrosshairIndex, -1.0);
    QCOMPARE(b.item.globalCrosshairPrice, 0.0);
}

void TstPlottable::editStateMachine_data()
{
    // Steps: "place" clicks the empty right axis at 100, "grab" clicks the label of the line
    // at 104, "move" hovers to 102, "click" clicks anywhere, "right" releases the right
    // button, "leave" leaves the chart, "undo" and "redo" step the undo stack.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("undoEntries");
    QTest::addColumn<double>("price");
    // In the price column NaN means that the line placed or grabbed last is no longer in the list.
    const double none = kNaN;
    // The new line is in the list from the first click on, but an undo entry is made only when the
    // edit is committed.
    QTest::newRow("place follows the pointer") << QStringList{"place", "move"} << 2 << true << 0 << 102.0;
    QTest::newRow("place, click commits") << QStringList{"place", "click"} << 2 << false << 1 << 100.0;
    // Undo steps back without dropping the entry, so the count stays 1 and the next row can redo
    // it.
    QTest::newRow("place, click, undo removes") << QStringList{"place", "click", "undo"} << 1 << false << 1 << none;
    QTest::newRow("place, click, undo, redo") << QStringList{"place", "click", "undo", "redo"} << 2 << false << 1 << 100.0;
    // A line that was never committed vanishes without a trace on the undo stack.
    QTest::newRow("place, right release removes, no undo") << QStringList{"place", "right"} << 1 << false << 0 << none;
    QTest::newRow("place, leave removes") << QStringList{"place", "move", "leave"} << 1 << false << 0 << none;
    QTest::newRow("grab, drag, click") << QStringList{"grab", "move", "click"} << 1 << false << 1 << 102.0;
    QTest::newRow("grab, drag, click, undo") << QStringList{"grab", "move", "click", "undo"} << 1 << false << 1 << 104.0;
    // On an existing line the same button deletes, and that can be undone, so one entry is made.
    QTest::newRow("grab, drag, right release deletes") << QStringList{"grab", "move", "right"} << 0 << false << 1 << none;
    // The line returns at 104, where it was before the grab, and not at 102, where it was when
    // deleted.
    QTest::newRow("deleted, undo brings it back before the grab") << QStringList{"grab", "move", "right", "undo"} << 1 << false << 1 << 104.0;
    // The second undo reaches the delete that was already undone, while its line is back in the
    // list; it may not be inserted twice. The price is NaN because the placed line was the last
    // one edited, and it is gone.
    QTest::newRow("deleted, undone, an add undone: the line is there once") << QStringList{"grab", "move", "right", "undo", "place", "click", "undo", "undo"} << 1 << false << 2 << none;
    // Leaving cancels the drag: the former price comes back and nothing is recorded.
    QTest::newRow("grab, drag, leave puts it back") << QStringList{"grab", "move", "leave"} << 1 << false << 0 << 104.0;
}

void TstPlottable::editStateMachine()
{
    QFETCH(QStringList, steps);
    QFETCH(int, lines);
    QFETCH(bool, editing);
    QFETCH(int, undoEntries);
    QFETCH(double, price);
    Chart c(hub.get());
    LineItem existing = priceLine(104, Qt::red);
    c.lines.lines.append(existing);
    const QPoint label(c.plottable->plotRect().right() + 20, c.yOf(104));
    // Covers the clicked point with 15 pixels to its left and 6 above, so a click at 104 hits it,
    // while one at 100, which is 40 pixels lower, misses.
    addLabel(c.data, existing.uuid, QRect(label - QPoint(15, 6), QSize(40, 12)));
    QSignalSpy changes(&c.lines, &LineList::onChanged);
    QUuid edited;
    for (const QString &step : std::as_const(steps)) {
        if (step == QLatin1String("place") || step == QLatin1String("grab")) {
            const double p = step == QLatin1String("place") ? 100.0 : 104.0;
            QMouseEvent e = mouse(QPoint(label.x(), c.yOf(p)));
            emit c.item.sig_MouseClick(CeRightAxis, &e);
            // Remembers the line in hand; the checks at the end look it up by this id even when it
            // has been deleted.
            edited = c.data.editedLine.uuid;
            QVERIFY(!edited.isNull());
            // The edit action tells the cases apart: 0 for a line just created, 2 for an existing
            // one picked up.
            QCOMPARE(c.data.editAction, step == QLatin1String("place") ? 0 : 2);
        } else if (step == QLatin1String("move")) {
            QHoverEvent e(QEvent::HoverMove, QPointF(150, c.yOf(102)), QPointF(150, c.yOf(102)),
                          QPointF(150, c.yOf(100)));
            // A move must send exactly one change, so that other listeners follow the drag without
            // repeated work.
            const int before = changes.count();
            emit c.item.sig_hoverMoveEvent(&e, e.position().toPoint(), CePlot);
            QCOMPARE(changes.count(), before + 1);
            QCOMPARE(changes.last().at(1).value<UpdateKind>(), UkChanged);
        } else if (step == QLatin1String("click")) {
            // This point lies near price 102, yet a placed line is expected to stay at 100: the
            // click commits the price already set and does not take one from its own position.
            QMouseEvent e = mouse(QPoint(150, 150));
            emit c.item.sig_MouseClick(CePlot, &e);
        } else if (step == QLatin1String("right")) {
            QMouseEvent e = mouse(QPoint(150, 150), Qt::RightButton);
            emit c.item.sig_MouseRightUp(CePlot, &e);
        } else if (step == QLatin1String("leave")) {
            emit c.item.sig_hoverLeaveEvent();
        } else if (step == QLatin1String("undo") || step == QLatin1String("redo")) {
            c.plottable->userLineUndo(step == QLatin1String("undo"));
        }
    }
    QCOMPARE(c.lines.lines.size(), qsizetype(lines));
    QCOMPARE(!c.data.editedLine.uuid.isNull(), editing);
    QCOMPARE(c.data.undoStack.entries.size(), qsizetype(undoEntries));
    // indexOf() gives -1 for an unknown id, so it also tells that the line has been removed.
    const qint64 i = c.lines.indexOf(edited);
    if (std::isnan(price)) {
        QCOMPARE(i, qint64(-1));
    } else {
        QVERIFY(i >= 0);
        QCOMPARE(c.lines.lines.at(i).price, price);
    }
}

void TstPlottable::alertSideFollowsDrag()
{
    Chart c(hub.get());
    // Line type 1 makes the click on the axis create an alert in place of a plain line.
    c.data.lineType = 1;
    c.data.lastPrice = 103;
    const QColor above = hub->alertProp.getColor(QStringLiteral("PriceAboveColor"));
    const QColor below = hub->alertProp.getColor(QStringLiteral("PriceBelowColor"));
    // With equal colours the checks below could not tell one side from the other.
    QVERIFY(above != below);
    const int x = c.plottable->plotRect().right() + 20;
    QMouseEvent e = mouse(QPoint(x, c.yOf(105)));
    emit c.item.sig_MouseClick(CeRightAxis, &e);
    QCOMPARE(c.lines.lines.size(), qsizetype(1));
    // The alert at 105 is above the last price of 103, so its side is 1; dragging it to 101 turns
    // the side to -1 and swaps the default colour with it.
    QCOMPARE(c.lines.lines.at(0).alertSide, 1);
    QCOMPARE(c.lines.lines.at(0).labelColor, above);
    QHoverEvent move(QEvent::HoverMove, QPointF(150, c.yOf(101)), QPointF(150, c.yOf(101)),
                     QPointF());
    c.plottable->slot_hoverMoveEvent(&move);
    QCOMPARE(c.lines.lines.at(0).alertSide, -1);
    QCOMPARE(c.lines.lines.at(0).labelColor, below);
    // A colour the user chose survives the flip.
    c.data.editedLine.labelColor = Qt::magenta;
    // Magenta is neither of the two default colours, so it counts as chosen by the user; only the
    // side may change when the line crosses the price again.
    QHoverEvent back(QEvent::HoverMove, QPointF(150, c.yOf(106)), QPointF(150, c.yOf(106)),
                     QPointF());
    c.plottable->slot_hoverMoveEvent(&back);
    QCOMPARE(c.lines.lines.at(0).alertSide, 1);
    QCOMPARE(c.lines.lines.at(0).labelColor, QColor(Qt::magenta));

    // Without a last price no alert is created.
    c.data.editedLine.uuid = QUuid();
    c.data.lastPrice = kNaN;
    // A missing live price alone is not enough, because live mode would fall back to the last
    // close. In delayed mode at the time of the first bar no bar is shown, so there is no price at
    // all.
    c.data.todayDataMode = 1;
    now = kStart;
    emit c.item.sig_MouseClick(CeRightAxis, &e);
    QCOMPARE(c.lines.lines.size(), qsizetype(1));
}

void TstPlottable::firedAlertClickAcknowledges()
{
    Chart c(hub.get());
    LineItem alert = priceLine(104, Qt::red);
    alert.lineType = 1;
    // A fired alert is handled differently from one that is waiting: a click on its label removes
    // it and does not start a drag.
    alert.alertFired = true;
    c.lines.lines.append(alert);
    const QPoint label(c.plottable->plotRect().right() + 20, c.yOf(104));
    addLabel(c.data, alert.uuid, QRect(label - QPoint(15, 6), QSize(40, 12)));
    QSignalSpy changes(&c.lines, &LineList::onChanged);
    QMouseEvent e = mouse(label);
    emit c.item.sig_MouseClick(CeRightAxis, &e);
    QVERIFY(c.lines.lines.isEmpty());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(1).value<UpdateKind>(), UkDeleted);
    QVERIFY(c.data.editedLine.uuid.isNull());
    // Acknowledging is final, so no undo entry may bring the alert back.
    QVERIFY(c.data.undoStack.entries.isEmpty());
}

void TstPlottable::rightUpOpensDialog()
{
    Chart c(hub.get());
    LineItem line = priceLine(104, Qt::red);
    line.lock = true;
    c.lines.lines.append(line);
    const QPoint label(c.plottable->plotRect().right() + 20, c.yOf(104));
    addLabel(c.data, line.uuid, QRect(label - QPoint(15, 6), QSize(40, 12)));
    QSignalSpy setup(c.plottable, &TnPlottable::sig_SetupLine);
    QSignalSpy passed(c.plottable, &TnPlottable::sig_MousePlotRightUp);
    QSignalSpy clicks(c.plottable, &TnPlottable::sig_MousePlotClick);
    // A locked line cannot be grabbed, but its dialog opens.
    QMouseEvent e = mouse(label, Qt::RightButton);
    // The click finds the locked line's label but may not pick it up, so it starts a new line at
    // the same place, which makes two.
    emit c.item.sig_MouseClick(CeRightAxis, &e);
    QCOMPARE(c.lines.lines.size(), qsizetype(2));
    // Drops the line being placed. Otherwise the right release below would remove that line and
    // not open the dialog.
    c.plottable->slot_hoverLeaveEvent();
    emit c.item.sig_MouseRightUp(CeRightAxis, &e);
    QCOMPARE(setup.count(), 1);
    QCOMPARE(setup.at(0).at(0).toUuid(), line.uuid);
    // Away from any label the release is passed on to the window.
    emit c.item.sig_MouseRightUp(CePlot, &e);
    QCOMPARE(passed.count(), 1);
    // With trading on, right-axis clicks belong to the window.
    c.data.trading = 1;
    emit c.item.sig_MouseClick(CeRightAxis, &e);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).value<ChartElementType>(), CeRightAxis);
    // The count is still 1, so the click was forwarded and made no line.
    QCOMPARE(c.lines.lines.size(), qsizetype(1));
    // ... and the left axis makes lines only with the user-lines button on.
    c.data.userLines = 0;
    emit c.item.sig_MouseClick(CeLeftAxis, &e);
    QCOMPARE(clicks.count(), 2);
    c.data.userLines = 1;
    emit c.item.sig_MouseClick(CeLeftAxis, &e);
    QCOMPARE(c.lines.lines.size(), qsizetype(2));
}

void TstPlottable::lineChangedElsewhereDropsLabel()
{
    Chart c(hub.get());
    LineItem line = priceLine(104, Qt::red);
    c.lines.lines.append(line);
    addLabel(c.data, line.uuid, QRect(0, 0, 10, 10));
    // Belongs to no line in the list and must survive, which shows that only the changed line's
    // records are dropped.
    addLabel(c.data, QUuid::createUuid(), QRect(0, 0, 10, 10));
    // Now on another time frame and not shown here.
    line.tf = 300;
    QVERIFY(!c.data.isLineForThisChart(line));
    // An added line has no outdated label, so nothing is removed; a changed one may have left this
    // chart, and its old label could still be hit.
    c.plottable->onLineChanged(line, UkAdded);
    QVERIFY(c.data.userLineLabels.contains(line.uuid));
    c.plottable->onLineChanged(line, UkChanged);
    QVERIFY(!c.data.userLineLabels.contains(line.uuid));
    QVERIFY(!c.data.lineAreas.contains(line.uuid));
    QCOMPARE(c.data.userLineLabels.size(), 1);
}

void TstPlottable::twoLinesAtOnePrice()
{
    Chart c(hub.get());
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    c.lines.lines.append(priceLine(104, red, QStringLiteral("first"), LineTypes::TpLeftTop));
    c.lines.lines.append(priceLine(104, blue, QStringLiteral("second"), LineTypes::TpRightTop));
    const QImage img = c.render();
    const QRect R = c.plottable->plotRect();
    const int y = c.yOf(104);
    // The plot's last column is left out because a line ends one pixel before the right edge.
    const QRect row(R.left(), y, R.width() - 1, 1);
    // Only the later line is painted as a line, across the plot.
    QCOMPARE(countColor(img, row, red), 0);
    QCOMPARE(countColor(img, row, blue), R.width() - 1);
    // Both texts are shown above it: the first on the left, the second on the right.
    const QRect above(R.left(), y - 30, R.width(), 29);
    QVERIFY(countColor(img, above.adjusted(0, 0, -R.width() / 2, 0), red) > 0);
    QVERIFY(countColor(img, above.adjusted(R.width() / 2, 0, 0, 0), blue) > 0);
    // A zone at the same price is always painted.
    LineItem zone = priceLine(104, QColor(0, 255, 0));
    // A size above 0 turns the line into a zone, and transparency 0 paints it at full strength,
    // which the colour thresholds need.
    zone.areaSize = 3;
    zone.areaTransp = 0;
    // Placed first in the list, so two later lines share its price. A plain line in that position
    // would be skipped.
    c.lines.lines.prepend(zone);
    const QImage withZone = c.render();
    // Half a point is 5 pixels above the line, a row that only the zone's area can colour.
    QVERIFY(countColor(withZone, QRect(R.left(), c.yOf(104.5), R.width(), 1), QColor(0, 255, 0)) > 0);
}

void TstPlottable::datedPriceLine_data()
{
    QTest::addColumn<QDateTime>("begin");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("fromBar");
    QTest::addColumn<int>("toBar");
    // fromBar -1: not painted; otherwise painted from that bar (or the plot edge) on.
    QTest::newRow("no dates") << QDateTime() << QDateTime() << -9 << 99;
    QTest::newRow("from bar 5") << kStart.addSecs(300) << QDateTime() << 5 << 99;
    QTest::newRow("until bar 3") << QDateTime() << kStart.addSecs(180) << -9 << 3;
    // The last bar begins at 10:09, so a line starting at 11:00 has no bar to start from.
    QTest::newRow("begin after the last bar") << kStart.addSecs(3600) << QDateTime() << -1 << -1;
    QTest::newRow("end before the first bar") << QDateTime() << kStart.addSecs(-3600) << -1 << -1;
}

void TstPlottable::datedPriceLine()
{
    QFETCH(QDateTime, begin);
    QFETCH(QDateTime, end);
    QFETCH(int, fromBar);
    QFETCH(int, toBar);
    Chart c(hub.get());
    const QColor red(255, 0, 0);
    LineItem line = priceLine(104, red);
    line.beginDate = begin;
    line.endDate = end;
    c.lines.lines.append(line);
    const QRect R = c.plottable->plotRect();
    const QImage img = c.render();
    const int y = c.yOf(104);
    if (fromBar == -1) {
        QCOMPARE(countColor(img, QRect(R.left(), y, R.width(), 1), red), 0);
        return;
    }
    // From bar 5 on, the line begins 165 pixels from the left edge and runs to the column before
    // the right edge: 134 of the 300 columns.
    const int left = fromBar < 0 ? R.left() : c.xOf(fromBar);
    const int right = toBar > 9 ? R.right() - 1 : c.xOf(toBar);
    // Two counts work together: this one shows that the stretch has no holes, and the next one,
    // over the full row, that nothing is painted outside it.
    QCOMPARE(countColor(img, QRect(left, y, right - left + 1, 1), red), right - left + 1);
    QCOMPARE(countColor(img, QRect(R.left(), y, R.width(), 1), red), right - left + 1);
    // The bar indexes are kept in the line's label record.
    if (begin.isValid())
        QCOMPARE(c.data.userLineLabels.value(line.uuid).barIndex, fromBar);
}

void TstPlottable::blinkingAlert()
{
    Chart c(hub.get());
    const QColor red(255, 0, 0);
    LineItem alert = priceLine(104, red, QStringLiteral("alert"));
    alert.lineType = 1;
    // blinkOn is left at its default, so the alert starts in the dark phase.
    alert.alertFired = true;
    c.lines.lines.append(alert);
    const QRect R = c.plottable->plotRect();
    // Takes in the line's own row and the 30 above it, where the text stands, so both are checked
    // in one count.
    const QRect band(R.left(), c.yOf(104) - 30, R.width(), 31);
    // Blink phase off: neither line nor text.
    QCOMPARE(countColor(c.render(), band, red), 0);
    // Each call flips the phase of fired alerts; the next render shows it.
    c.plottable->blinkAlertLines();
    QVERIFY(c.lines.lines.at(0).blinkOn);
    const QImage on = c.render();
    QCOMPARE(countColor(on, QRect(R.left(), c.yOf(104), R.width() - 1, 1), red), R.width() - 1);
    c.plottable->blinkAlertLines();
    QCOMPARE(countColor(c.render(), band, red), 0);
    // An alert that has not fired does not blink.
    c.lines.lines[0].alertFired = false;
    // For an alert that is still waiting the call has no effect. blinkOn stays false, yet the line
    // is visible, because the phase matters only after the alert has fired.
    c.plottable->blinkAlertLines();
    QVERIFY(!c.lines.lines.at(0).blinkOn);
    QVERIFY(countColor(c.render(), band, red) > 0);
}

void TstPlottable::lineTextIsPlain()
{
    Chart c(hub.get());
    const QColor red(255, 0, 0);
    const QString text = QStringLiteral("<b>x</b>");
    c.lines.lines.append(priceLine(104, red, text, LineTypes::TpLeftTop));
    const QImage img = c.render();
    const QRect R = c.plottable->plotRect();
    // Ends above the line's own row, which would otherwise count as text across the whole plot.
    const QRect above(R.left(), c.yOf(104) - 40, R.width(), 39);
    const QFontMetrics fm(c.valueAxis->tickLabelFont());
    // Measures the ink from edge to edge. It is slightly narrower than the text's advance, which
    // includes space beside the glyphs; the 3 pixels below allow for that.
    const int span = colorSpan(img, above, red);
    // The tags are written out: the text is as wide as "<b>x</b>", not as a bold "x".
    QVERIFY2(span >= fm.horizontalAdvance(text) - 3, qPrintable(QString::number(span)));
    // A second bound that does not rely on the full width: text read as markup would shrink to a
    // single letter.
    QVERIFY(span > 3 * fm.horizontalAdvance(QStringLiteral("x")));
}

void TstPlottable::noteKeepsOffButtons_data()
{
    // Plot rows 10 to 269, ten pixels a point from 90; the buttons at the bottom right: the
    // draw tools' at rows 217 to 237, the normal size and crosshair ones at 245 to 265.
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("drawTools");
    QTest::addColumn<bool>("moves");
    QTest::newRow("just above the draw tools") << 95.2 << true << true;
    // Compare with the row at 93.0 without the draw tools: the same line height needs no move
    // there, as the line runs above the two lower buttons.
    QTest::newRow("beside the draw tools") << 93.0 << true << true;
    QTest::newRow("over the normal size button") << 91.0 << false << true;
    QTest::newRow("just above the normal size button") << 92.3 << false << true;
    QTest::newRow("clear above the normal size button") << 93.0 << false << false;
    QTest::newRow("well above the buttons") << 110.0 << true << false;
}

// A line's note at the right is never drawn under or against the plot's buttons: it moves
// left along its line until clear of them, and stays at the right edge elsewhere.
void TstPlottable::noteKeepsOffButtons()
{
    QFETCH(double, price);
    QFETCH(bool, drawTools);
    QFETCH(bool, moves);
    Chart c(hub.get());
    c.item.showDrawTools = drawTools;
    const QColor red(255, 0, 0);
    c.lines.lines.append(priceLine(price, red, QStringLiteral("Support"), LineTypes::TpRightTop));
    const QImage img = c.render();
    const QRect R = c.plottable->plotRect();
    const int y = c.yOf(price);
    int left = img.width(), right = -1, top = img.height(), bottom = -1;
    // Stops two rows above the line so that only the note's ink is collected, not the line's.
    for (int py = qMax(R.top(), y - 30); py <= y - 2; ++py)
        for (int px = R.left(); px <= R.right(); ++px)
            if (tinted(img.pixelColor(px, py), red)) {
                left = qMin(left, px);
                right = qMax(right, px);
                top = qMin(top, py);
                bottom = qMax(bottom, py);
            }
    // Without ink the rectangle would be empty and the button checks would pass for a note that
    // was never drawn.
    QVERIFY(right >= 0);
    const QRect ink(QPoint(left, top), QPoint(right, bottom));
    // The rectangles were set by the render above. The draw tools button is added only in the
    // cases that show it.
    QList<QRect> buttons{c.item.normalSizeRect, c.item.crosshairRect};
    if (drawTools)
        buttons << c.item.drawToolsRect;
    for (const QRect &b : std::as_const(buttons))
        QVERIFY2(!ink.intersects(b.adjusted(-4, -4, 4, 4)),
                 qPrintable(QStringLiteral("note at %1,%2 %3x%4 against button at %5,%6")
                                    .arg(ink.x()).arg(ink.y()).arg(ink.width())
                                    .arg(ink.height()).arg(b.x()).arg(b.y())));
    // At the right edge, ten pixels in, unless the buttons are in its way.
    QCOMPARE(right >= R.right() - 14, !moves);
}

void TstPlottable::drawPassHooks()
{
    Chart c(hub.get());
    c.data.heatmapOn = 1;
    c.render();
    QCOMPARE(c.plottable->plotPasses, 1);
    // One render calls the heat map hook twice, with pass 0 and then pass 1, while the plot hook
    // runs once.
    QCOMPARE(c.plottable->heatmapPasses, QList<int>({0, 1}));
    // The item learns the plot's margins during the paint: 40 left, 60 right and 30 at the bottom.
    QCOMPARE(c.item.chartLeft(), 40);
    QCOMPARE(c.item.chartRight(), 60);
    QCOMPARE(c.item.chartBottom(), 30);
    // View pending: no content.
    c.plottable->viewPending = true;
    c.render();
    QCOMPARE(c.plottable->plotPasses, 1);
    c.plottable->viewPending = false;
    // A resize with a user size rescales and paints nothing this pass.
    c.data.viewSizeX = 150;
    // The remembered width of 150 differs from the real 300, so this paint only adjusts the range.
    // Twice the width shows twice the keys: a span of 20 around the centre 4.5, from -5.5 to 14.5.
    c.render();
    QCOMPARE(c.plottable->plotPasses, 1);
    QCOMPARE(c.keyAxis->range(), QCPRange(-5.5, 14.5));
    QCOMPARE(c.data.viewSizeX, 300);
    // The remembered size now matches the real one, so the plot is painted again.
    c.render();
    QCOMPARE(c.plottable->plotPasses, 2);
    // No bars: the no-data text in the border colour, no buttons.
    c.data.bars.clear();
    // Emptied by hand, so the check below can tell whether the paint filled it again.
    c.item.normalSizeRect = QRect();
    const QImage empty = c.render();
    QVERIFY(countColor(empty, c.plottable->plotRect(), QColor(Qt::white)) > 0);
    QVERIFY(c.item.normalSizeRect.isNull());
}

void TstPlottable::quickRulerAndDataState()
{
    Chart c(hub.get());
    const QColor magenta(255, 0, 255);
    const QColor cyan(0, 255, 255);
    const QColor red(255, 0, 0);
    c.plottable->setRulerColors(magenta, cyan);
    const QRect R = c.plottable->plotRect();
    c.item.measuring = true;
    c.item.pressPos = QPoint(100, 200);
    // Close to the top right corner, where a box placed at the pointer would run out of the plot.
    c.item.measureEndPos = QPoint(R.right() - 5, R.top() + 5);
    c.data.todayDataMode = 1;
    now = kStart.addSecs(3600);
    const QImage img = c.render();
    QVERIFY(countColor(img, R, magenta) > 50);
    // The ruler box keeps 10 pixels from the right and top edges of the plot.
    QVERIFY(countColor(img, R, cyan) > 0);
    // Covers the last ten columns and, in the next check, the first ten rows; neither may hold any
    // of the box's text colour.
    QCOMPARE(countColor(img, QRect(R.right() - 9, R.top(), 10, R.height()), cyan), 0);
    QCOMPARE(countColor(img, QRect(R.left(), R.top(), R.width(), 10), cyan), 0);
    // Delayed data is named in red at the bottom left.
    QVERIFY(countColor(img, QRect(R.left(), R.bottom() - 25, 150, 25), red) > 0);
    // Live data needs no notice, so the same corner has to be free of red.
    c.data.todayDataMode = 0;
    QCOMPARE(countColor(c.render(), QRect(R.left(), R.bottom() - 25, 150, 25), red), 0);
}

QTEST_MAIN(TstPlottable)
#include "tst_plottable.moc"
