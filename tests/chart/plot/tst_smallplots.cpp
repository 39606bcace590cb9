// The small-chart painters on real plot items with their real axes: the market-watch
// chart and the trading viewer over plain OHLC bars and the statement's equity curve,
// checked by the pixels of the rendered item and by the recorded paint calls.
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QLineF>
#include <QStandardPaths>

#include <QRegularExpression>

#include "chartpaintrig.h"
#include "chart/plot/dateaxis.h"
#include "chart/plot/dateaxisticker.h"
#include "chart/plot/equityaxisticker.h"
#include "chart/data/equitydatacontainer.h"
#include "chart/plot/equityplot.h"
#include "chart/plot/mwchartplot.h"
#include "chart/plot/priceaxis.h"
#include "chart/plot/priceaxisticker.h"
#include "chart/data/tradingdatacontainer.h"
#include "chart/plot/tradingviewerplot.h"
#include "stream/tradeinfo.h"
#include "trading/tradetexts.h"
#include "tradingmodels/dealmodel.h"

#include <algorithm>
#include <functional>

using rig::Op;
using rig::RecordingDevice;

namespace {
// Marks a price or a drawdown as missing: a bar built with it lacks that price, an equity day
// lacks its drawdown level. NaN compares unequal even to itself, so it has to be looked for with
// std::isnan, as EquityRig::fill does, and not with ==.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Opaque and darker than the chart colours of the settings, so a pixel equal to it proves that
// nothing was painted there. Several checks read it one pixel above a column to show where the
// column ends.
const QColor kBack(0x10, 0x10, 0x18);
// Fixed and in UTC, so the expected time texts do not depend on the clock or the zone of the
// machine. Bars are placed in whole minutes from here: minute 1 is 10:01, minute 39 is 10:39.
const QDateTime kT0(QDate(2024, 3, 4), QTime(10, 0), Qt::UTC);

// A plot item of the given size with a right and a bottom axis of the program, 70 px of
// price scale and a time scale of bottomMargin px (0: its labels' height); the axis rect
// starts at (0, 0).
template<typename Right, typename Bottom>
void layOutWithAxes(QlLinePlotItem &item, QSize size, Right *&right, Bottom *&bottom,
                    const std::function<Right *()> &makeRight,
                    const std::function<Bottom *()> &makeBottom, int bottomMargin = 0)
{
    // right and bottom refer to the rig's own members. They are filled here through the factories
    // because the rigs install tickers on them and build the painter from them as soon as this
    // returns.
    rig::setUpFontsAndLocale();
    item.setSize(QSizeF(size));
    item.setViewport(QRect(QPoint(0, 0), size));
    QCPAxisRect *rect = item.axisRect(0);
    // axes() hands back a list of its own, so removing axes inside the loop does not disturb the
    // iteration. The rect's default axes have to go, since the two added below are meant to be its
    // only ones.
    for (QCPAxis *a : rect->axes())
        rect->removeAxis(a);
    right = makeRight();
    rect->addAxis(QCPAxis::atRight, right);
    bottom = makeBottom();
    rect->addAxis(QCPAxis::atBottom, bottom);
    // The casts give both pointers one type for the initializer list, as Right and Bottom may be
    // different classes derived from TnAxis. The label colour set here is the one the crosshair
    // tests later look for, in the lines as well as in the box.
    for (TnAxis *a : {static_cast<TnAxis *>(right), static_cast<TnAxis *>(bottom)}) {
        a->setTickLabelFont(QFont(QStringLiteral("Roboto"), 9));
        a->setTickLabelColor(QColor(0xB0, 0xB0, 0xB8));
        // A pen of width 0 is cosmetic in Qt: one device pixel wide whatever the painter's scale.
        a->setBasePen(QPen(QColor(0x50, 0x50, 0x58), 0));
        a->setTickPen(QPen(QColor(0x50, 0x50, 0x58), 0));
    }
    // Without a fixed height the time scale takes that of its label rows, as in the windows.
    rect->setAutoMargins(bottomMargin > 0 ? QCP::msNone : QCP::msBottom);
    rect->setMinimumMargins(QMargins());
    // With a fixed bottom margin the plot's size is exact: an item of 1200 x 530 with 30 px at the
    // bottom leaves 1130 x 500 for the plot. With bottomMargin 0 the bottom value given here is a
    // start that the automatic margin replaces.
    rect->setMargins(QMargins(0, 0, 70, bottomMargin));
    // Comes last, when the size, the axes and the margins are all in place; the rigs set their
    // ranges and read pixel positions after it.
    item.updateLayout();
}

// Colours and sizes of the market-watch chart's settings, each colour its own.
void fillMWSettings(TnBaseProp &s)
{
    // The tests tell painted parts apart by exact colour alone, so no two entries may share one,
    // even where they look the same: UserLineText is #FFFFFE next to the #FFFFFF of
    // LastPriceScaleText. Giving a new entry a colour already in use would mix two parts in the
    // pixel counts. The background entry equals kBack, which the rigs also hand to their painters.
    s.setBool("DailyGrid", true);
    s.setColor("DailyGridColor", QColor("#707070"));
    s.setColor("BarColor", QColor("#C8C8C8"));
    s.setColor("BarOpenColor", QColor("#8080FF"));
    s.setColor("BarCloseColor", QColor("#FFFF60"));
    s.setInt("VHistSize", 20);
    s.setColor("VHistVolColor", QColor("#3C5A78"));
    s.setColor("VHistBuyColor", QColor("#20B040"));
    s.setColor("VHistSellColor", QColor("#D03030"));
    s.setColor("LastPriceLine", QColor("#FFA000"));
    s.setBool("CrosshairLabel", true);
    s.setColor("UserLineBack", QColor("#FF6600"));
    s.setColor("UserLineText", QColor("#FFFFFE"));
    s.setColor("LastPriceScaleLabel", QColor("#0080FF"));
    s.setColor("LastPriceScaleText", QColor("#FFFFFF"));
    s.setColor("Background1Color", kBack);
}

// One-minute bars from `from` on a seeded random walk, traded as live trades.
void generateBars(TradingDataContainer &data, const SymbolInfoItem *sym, int n,
                  const QDateTime &from, double mid = 4500, quint32 seed = 5)
{
    // Advances the by-value seed as a 32-bit linear congruential generator that wraps around, and
    // returns its upper 24 bits. The result lies between 0 and 16777215 and is never negative, so
    // the remainders taken below are not either. The same seed gives the same bars on every run,
    // which the pixel counts rely on.
    const auto next = [&seed] { return int((seed = seed * 1664525u + 1013904223u) >> 8); };
    for (int i = 0; i < n; ++i) {
        // The high lies 1 to 6 steps of 0.25 above mid and the low 1 to 6 steps below, so a bar
        // always has some height. The close moves by -5 to +5 steps and is clamped into the bar:
        // from 4500 with a low of 4499.5, a drawn close of 4499 becomes 4499.5.
        const double high = mid + 0.25 * (1 + next() % 6);
        const double low = mid - 0.25 * (1 + next() % 6);
        const double close = qBound(low, mid + 0.25 * (next() % 11 - 5), high);
        TradeInfo t;
        t.time = from.addSecs(60 * i);
        int k = 0;
        // The order makes the bar: the first trade sets its open, the second and third its
        // extremes, the last its close. All four carry the time of the bar's start, so they fall
        // into the same 60-second bar. With 5 to 64 contracts a trade, a bar's volume is between
        // 20 and 256.
        for (double p : {mid, high, low, close}) {
            t.price = p;
            t.volume = 5 + next() % 60;
            // Gives -1 when the sum is divisible by 3 and 1 otherwise, so buys are about twice as
            // frequent as sells. Both kinds of side get the same value, which makes the delta the
            // same whichever kind a chart uses.
            t.aggressorSide = t.tickSide = (next() + k++) % 3 ? 1 : -1;
            data.addTrade(t, 60, sym, 0.25);
        }
        // The next bar opens where this one closed, so the walk has no gaps within one call. A
        // second call starts again at its own mid.
        mid = close;
    }
}

// The market-watch chart as its window builds it: a price axis at the right, a time axis
// at the bottom, the painter over a TradingDataContainer.
struct MWRig
{
    // The rig holds pointers into itself: data points to sym, and the axes and the painter are
    // given the addresses of settings, data and item. It must therefore stay where it was built
    // and not be copied. The hub is not owned and has to outlive the rig.
    explicit MWRig(TnData *hub, QSize size = QSize(1200, 600), int bottomMargin = 0) : data(hub)
    {
        sym.id = 7;
        sym.md = 0.25;
        sym.idSecType = 3;
        data.instrument = &sym;
        data.priceStep = 0.25;
        data.timeFrame = 60;
        data.barWidth = 1;
        fillMWSettings(settings);
        // Settings and data are filled before this call, because the axes' constructors receive
        // pointers to both. The factories capture by reference and are called before
        // layOutWithAxes returns, so the captured locals are still alive.
        layOutWithAxes<PriceAxis, DateAxis>(
                item, size, priceAxis, timeAxis,
                [&] { return new PriceAxis(&item, QCPAxis::atRight, &settings, &data, hub, nullptr); },
                [&] { return new DateAxis(&item, QCPAxis::atBottom, &settings, &data, hub); },
                bottomMargin);
        // The tickers and the painter take the axis pointers, which are null until layOutWithAxes
        // has run. This order cannot be turned round.
        priceAxis->setTicker(QSharedPointer<QCPAxisTicker>(new PriceAxisTicker(priceAxis)));
        timeAxis->setTicker(QSharedPointer<QCPAxisTicker>(new DateAxisTicker(timeAxis)));
        plot = new MWChartPlot(timeAxis, priceAxis, &data, &item, &settings, hub);
        plot->setBackgroundColors(kBack, kBack, QColor(0x50, 0x50, 0x58));
        plot->setBorderColor(QColor(0x50, 0x50, 0x58));
    }

    // A bar at minute m after kT0 with the given prices, volume and delta (both kinds).
    TradingDataItem &bar(int m, double open, double high, double low, double close,
                         qint64 volume = 0, qint64 delta = 0)
    {
        // Writes the bar's fields directly instead of building them from trades, so a test can
        // choose volume and delta freely or leave a price out with NaN. The returned reference
        // points into data.bars and should be used before another bar is inserted, as an insertion
        // may move the elements.
        TradingDataItem &b = data.bars[data.findOrInsertBar(kT0.addSecs(60 * m))];
        b.open = open;
        b.high = high;
        b.low = low;
        b.close = close;
        b.volume = volume;
        b.deltaTick = b.deltaAggr = delta;
        // Has to follow the field writes, as it brings the container's figures in line with the
        // bar. A test that changes a field later calls it again, as mwVolumeAndDelta does for its
        // third bar.
        data.updateBarStats(b);
        return b;
    }
    void generate(int n, const QDateTime &from = kT0) { generateBars(data, &sym, n, from); }
    void show(double firstBar, double lastBar, double low, double high)
    {
        timeAxis->setRange(QCPRange(firstBar, lastBar));
        priceAxis->setRange(QCPRange(low, high));
    }
    void showAll(double barsPastLast = 1)
    {
        // Bar i sits at key i, so the range starts half a bar before the first one. With 20 bars
        // and barsPastLast 5 the keys run from -0.5 to 24; with 0 they end at bar 19 and leave no
        // room after it. The price range needs at least one bar with prices.
        show(-0.5, data.count() - 1 + barsPastLast, data.lowestLow - 1, data.highestHigh + 1);
    }
    // Draws the whole item, axes included, unlike record(), which runs the plot painter alone. The
    // fixed format gives the pixel checks plain 8-bit channels to compare.
    QImage render() { return item.toImage().convertToFormat(QImage::Format_ARGB32); }
    void record(RecordingDevice &dev)
    {
        // The painter is a local, so it has ended on the device when this returns and the caller
        // can read the recorded calls.
        QPainter p(&dev);
        plot->draw(&p);
    }
    QRect plotRect() const { return plot->plotRect(); }
    // Takes the position through chartPixel, so it is a whole pixel. The tests compare it for
    // equality with the ends of recorded lines, which works only while the painters round in the
    // same way.
    int xOf(double key) const { return chartPixel(timeAxis->coordToPixel(key)); }
    int yOf(double price) const { return chartPixel(priceAxis->coordToPixel(price)); }
    QColor color(const char *key) const { return settings.getColor(key); }

    SymbolInfoItem sym;
    TradingDataContainer data;
    TnBaseProp settings;
    // After the data, before nothing: it deletes the axes and the painter.
    QlLinePlotItem item;
    PriceAxis *priceAxis = nullptr;
    DateAxis *timeAxis = nullptr;
    MWChartPlot *plot = nullptr;
};

// The trading viewer's chart as its window builds it: a price axis at the right and a
// time axis with the date ticker at the bottom.
struct ViewerRig
{
    // Built like MWRig and bound by the same rules: it points into itself, and the hub must
    // outlive it. The bar width comes from the settings here, where MWRig takes it from
    // data.barWidth, and the painter is also given the deal list.
    explicit ViewerRig(TnData *hub, QSize size = QSize(1200, 600)) : data(hub)
    {
        sym.id = 7;
        sym.md = 0.25;
        sym.idSecType = 3;
        data.instrument = &sym;
        data.priceStep = 0.25;
        data.timeFrame = 60;
        fillMWSettings(settings);
        settings.setInt("BarWidth", 2);
        settings.setColor("BuyColor", QColor("#2080FF"));
        settings.setColor("SellColor", QColor("#FF4040"));
        // The two text sizes differ on purpose of use: the tests pick out the result texts by
        // PLFontSize and the deal sizes by TradeTextColor.
        settings.setInt("TradeFontSize", 10);
        settings.setColor("TradeTextColor", QColor("#F0F0F0"));
        settings.setInt("PLFontSize", 14);
        layOutWithAxes<PriceAxis, TnAxis>(
                item, size, priceAxis, timeAxis,
                [&] { return new PriceAxis(&item, QCPAxis::atRight, &settings, &data, hub, nullptr); },
                [&] { return new TnAxis(&item, QCPAxis::atBottom, &data, hub); });
        priceAxis->setTicker(QSharedPointer<QCPAxisTicker>(new PriceAxisTicker(priceAxis)));
        timeAxis->setTicker(QSharedPointer<QCPAxisTicker>(new DateAxisTicker(timeAxis)));
        plot = new TradingViewerPlot(timeAxis, priceAxis, &data, &item, &settings, &deals, hub);
        plot->setBackgroundColors(kBack, kBack, QColor(0x50, 0x50, 0x58));
        plot->setBorderColor(QColor(0x50, 0x50, 0x58));
    }
    void addDeal(const QDateTime &t, int side, int size, double price)
    {
        DealItem d;
        // Numbers the deals 1, 2, 3 in the order they are added, so ids stay unique as long as
        // deals are added through this method and none is removed.
        d.id = deals.list().size() + 1;
        d.date = t;
        d.side = side;
        d.size = size;
        d.price = price;
        deals.insertDeal(d);
    }

    SymbolInfoItem sym;
    TradingDataContainer data;
    TnBaseProp settings;
    DealModel deals;
    // Members are destroyed in reverse order, so the item, which deletes its axes and painter,
    // goes first, while the data, settings and deals they point to still exist. Moving it above
    // them would leave those pointers dangling during destruction.
    QlLinePlotItem item;
    PriceAxis *priceAxis = nullptr;
    TnAxis *timeAxis = nullptr;
    TradingViewerPlot *plot = nullptr;
};


// The statement's equity curve as its window builds it: a right axis with whole amounts,
// a bottom axis of days.
struct EquityRig
{
    // Needs no symbol and no settings object: the painter works on the points alone, and its
    // drawdown colour is a public field. Magenta is used nowhere else in this rig, so the drawdown
    // curve and its text can be found by it.
    explicit EquityRig(TnData *hub, QSize size = QSize(1200, 600))
    {
        layOutWithAxes<TnAxis, TnAxis>(
                item, size, valueAxis, timeAxis,
                [&] { return new TnAxis(&item, QCPAxis::atRight, &data, hub); },
                [&] { return new TnAxis(&item, QCPAxis::atBottom, &data, hub); });
        valueAxis->setTicker(QSharedPointer<QCPAxisTicker>(new EquityAxisTicker));
        timeAxis->setTicker(QSharedPointer<QCPAxisTicker>(new DateAxisTicker(timeAxis)));
        plot = new EquityPlot(timeAxis, valueAxis, &data, &item, hub);
        plot->setBackgroundColors(kBack, kBack, QColor(0x50, 0x50, 0x58));
        plot->drawdownColor = QColor(0xFF, 0x00, 0xFF);
    }
    void fill(const QList<double> &values, const QList<double> &drawdowns = {})
    {
        // Day i is i days after 2 March 2026, so index 3 carries the label 05.03.2026. The points
        // are appended and the values must not be empty, because the minimum and maximum below are
        // dereferenced; call it once per rig.
        const QDate first(2026, 3, 2);
        for (int i = 0; i < values.size(); ++i) {
            EquityDataItem p;
            p.time = QDateTime(first.addDays(i), QTime(0, 0), Qt::UTC);
            p.label = p.time.toString(QStringLiteral("dd.MM.yyyy"));
            p.value = values.at(i);
            // The drawdown list may be shorter than the values or empty; days beyond its end keep
            // the default of EquityDataItem.
            if (i < drawdowns.size())
                p.drawdown = drawdowns.at(i);
            data.points.append(p);
        }
        double low = *std::min_element(values.cbegin(), values.cend());
        for (double d : drawdowns)
            if (!std::isnan(d))
                low = std::min(low, d);
        const double high = *std::max_element(values.cbegin(), values.cend());
        // The margin is 5 % of the span but at least 1, so a single value or a level curve still
        // gets a range with some height: 1000 alone gives 999 to 1001. Values from 1000 to 1200
        // with drawdowns from 900 give a span of 300, a pad of 15 and a range of 885 to 1215.
        const double pad = std::max(1.0, (high - low) * 0.05);
        valueAxis->setRange(QCPRange(low - pad, high + pad));
        // One day would give the empty range 0 to 0, so the upper end is at least 1. Four days
        // give 0 to 3, with the first and last day on the plot's edges.
        timeAxis->setRange(QCPRange(0, std::max<double>(1, values.size() - 1)));
    }
    QImage render() { return item.toImage().convertToFormat(QImage::Format_ARGB32); }
    void record(RecordingDevice &dev)
    {
        QPainter p(&dev);
        plot->draw(&p);
    }

    EquityDataContainer data;
    QlLinePlotItem item;
    TnAxis *valueAxis = nullptr;
    TnAxis *timeAxis = nullptr;
    EquityPlot *plot = nullptr;
};

// Pixels of colour c in column x from row `from` down to row `to`.
int columnCount(const QImage &img, int x, int from, int to, const QColor &c)
{
    // Both end rows count, so a fully covered column gives to - from + 1. The comparison is exact:
    // a pixel blended with its surroundings by antialiasing is not counted.
    int n = 0;
    for (int y = from; y <= to; ++y)
        n += img.pixelColor(x, y) == c;
    return n;
}

int areaCount(const QImage &img, const QRect &r, const QColor &c)
{
    // QRect's right() and bottom() are the last column and row inside it, hence the inclusive
    // loops. The rectangle should lie within the image, as pixelColor gives no usable colour
    // outside it.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixelColor(x, y) == c;
    return n;
}

QList<Op> linesOf(const RecordingDevice &dev, const QColor &c)
{
    // Keeps the order in which the lines were painted. The equality is on the pen's colour alone;
    // width and style are left to the caller, who can tell a dotted line from a solid one by
    // penStyle.
    QList<Op> out;
    for (const Op &op : dev.ofKind(Op::Line))
        if (op.pen == c)
            out << op;
    return out;
}
} // namespace

// Qt Test runs the private slots, with initTestCase first, and calls a slot once per row of the
// slot with the same name plus _data. Each test builds a fresh rig, sets the ranges after the
// data, then checks the recorded paint calls, the rendered image or both. The calls show what was
// drawn in which order and with which pen; the image shows what is left visible. The hub is the
// one object the tests share.
class TstSmallPlots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void mwVolumeHeights();
    void mwVolumeAndDelta_data();
    void mwVolumeAndDelta();
    void mwBarWidth_data();
    void mwBarWidth();
    void mwSkipsBarsWithoutPrices();
    void mwSessionAndLastPriceLines_data();
    void mwSessionAndLastPriceLines();
    void mwCrosshair_data();
    void mwCrosshair();
    void mwAxesOnPlainBars();
    void denseBarsOneLinePerColumn_data();
    void denseBarsOneLinePerColumn();
    void mwFixture();
    void viewerCrosshair_data();
    void viewerCrosshair();
    void viewerAxesReadItsBars();
    void viewerResultTextsOverBars_data();
    void viewerResultTextsOverBars();
    void viewerKeepsOutOfDealList();
    void viewerDealSizesKeepApart_data();
    void viewerDealSizesKeepApart();
    void viewerFixture();
    void equitySegments_data();
    void equitySegments();
    void equityCrosshair_data();
    void equityCrosshair();
    void equityTickLabels_data();
    void equityTickLabels();
    void equityFixture();

private:
    // Created once in initTestCase and passed to the rigs as a plain pointer. The rigs are locals
    // of the test functions, so they are gone before it is destroyed.
    std::unique_ptr<TnData> hub;
};

void TstSmallPlots::initTestCase()
{
    // Redirects QStandardPaths to test locations, so a run does not touch the user's own files. It
    // stands before the hub is created, so that paths asked for from then on are already the test
    // ones.
    QStandardPaths::setTestModeEnabled(true);
    hub = std::make_unique<TnData>(nullptr, nullptr, false);
}

// Volumes 10, 20 and 40 under a 50 px histogram: columns of 12, 25 and 50 pixels.
void TstSmallPlots::mwVolumeHeights()
{
    // Plot 500 px high, histogram 10 % of it.
    MWRig r(hub.get(), QSize(1200, 530), 30);
    r.settings.setInt("VHistSize", 10);
    r.plot->histMode = QStringLiteral("V");
    int m = 0;
    // The delta is half the volume and positive, so a chart that did draw it would leave pixels in
    // the buy colour and the last check of the loop would notice.
    for (qint64 v : {10, 20, 40})
        r.bar(m++, 100, 101, 99.5, 100.5, v, v / 2);
    // The bars start at 99.5, far above the histogram: its 50 px cover the prices 90 to 91.2 of
    // this range, so no bar pixel hides a column.
    r.show(-1, 10, 90, 102);
    QCOMPARE(r.plotRect().height(), 500);
    const QImage img = r.render();
    // The columns stand one row above the last row of the plot. A column of height h fills the
    // rows bottom - h + 1 to bottom, and the row bottom - h must be background again.
    const int bottom = r.plotRect().bottom() - 1;
    // The largest volume takes the full 50 px and the others their share, cut to whole pixels: 10
    // * 50 / 40 is 12.5 and becomes 12, 20 * 50 / 40 is 25.
    const QList<int> heights{12, 25, 50};
    for (int i = 0; i < 3; ++i) {
        const int x = r.xOf(i);
        QCOMPARE(columnCount(img, x, 0, r.plotRect().bottom(), r.color("VHistVolColor")), heights.at(i));
        QCOMPARE(img.pixelColor(x, bottom), r.color("VHistVolColor"));
        QCOMPARE(img.pixelColor(x, bottom - heights.at(i)), kBack);
        // "V" draws no delta.
        QCOMPARE(columnCount(img, x, 0, r.plotRect().bottom(), r.color("VHistBuyColor")), 0);
    }
}

// The taller column is drawn first and the shorter over it, both from the bottom row.
void TstSmallPlots::mwVolumeAndDelta_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("deltaType");
    // A run such as "buy 25,vol 25" means 25 rows of the buy colour from the bottom and 25 rows of
    // the volume colour above them. Volume and delta each have a scale of their own: 50 px stand
    // for the largest volume, 40, and for the largest absolute delta, 20. At equal heights, as in
    // bar 2 by aggressor, the delta covers the volume completely.
    QTest::addColumn<QStringList>("columns");   // per bar, colour runs from the bottom up
    // Bar 0: volume 40 (50 px), delta +10 (25 px); bar 1: volume 20 (25 px), delta -20
    // (50 px); bar 2: volume 8 (10 px), delta by tick 0, by aggressor -4 (10 px).
    QTest::newRow("VD: delta over the taller volume, volume over the taller delta")
            << "VD" << 2 << QStringList{"buy 25,vol 25", "vol 25,sell 25", "sell 10"};
    QTest::newRow("VD by tick direction") << "VD" << 1
            << QStringList{"buy 25,vol 25", "vol 25,sell 25", "vol 10"};
    // Without the volume the sell column of bar 1 shows its full 50 px, whose lower half is
    // covered by the volume in the "VD" rows.
    QTest::newRow("D: delta only") << "D" << 2 << QStringList{"buy 25", "sell 50", "sell 10"};
    QTest::newRow("none") << "-" << 2 << QStringList{"", "", ""};
}

void TstSmallPlots::mwVolumeAndDelta()
{
    QFETCH(QString, mode);
    QFETCH(int, deltaType);
    QFETCH(QStringList, columns);
    MWRig r(hub.get(), QSize(1200, 530), 30);
    r.settings.setInt("VHistSize", 10);
    r.plot->histMode = mode;
    r.data.deltaType = deltaType;
    r.bar(0, 100, 101, 99.5, 100.5, 40, 10);
    r.bar(1, 100, 101, 99.5, 100.5, 20, -20);
    // Only the aggressor delta is changed, so the two kinds differ in this bar and the deltaType
    // rows give different columns. No bar is inserted after it, so the reference stays good.
    TradingDataItem &third = r.bar(2, 100, 101, 99.5, 100.5, 8, 0);
    third.deltaAggr = -4;
    r.data.updateBarStats(third);
    r.show(-1, 10, 90, 102);
    const QImage img = r.render();
    const QHash<QString, QColor> colors{{"vol", r.color("VHistVolColor")},
                                        {"buy", r.color("VHistBuyColor")},
                                        {"sell", r.color("VHistSellColor")}};
    for (int i = 0; i < 3; ++i) {
        const int x = r.xOf(i);
        int y = r.plotRect().bottom() - 1;
        // Walks up from the lowest row. Finding n pixels of the colour in exactly n rows proves
        // the run has no gaps, and y then stands on the first row above it. An empty string gives
        // no runs, so the background check that follows looks at the lowest row itself.
        for (const QString &run : columns.at(i).split(',', Qt::SkipEmptyParts)) {
            const QStringList parts = run.split(' ');
            const int n = parts.at(1).toInt();
            QCOMPARE(columnCount(img, x, y - n + 1, y, colors.value(parts.at(0))), n);
            y -= n;
        }
        QCOMPARE(img.pixelColor(x, y), kBack);
    }
}

void TstSmallPlots::mwBarWidth_data()
{
    QTest::addColumn<int>("barWidth");
    // The expected pen width and the visible pixels are separate columns because a width of 0
    // still paints one pixel.
    QTest::addColumn<qreal>("penWidth");
    QTest::addColumn<int>("pixels");   // lit columns of a bar's high-low line
    QTest::newRow("1 is a hairline") << 1 << 0.0 << 1;
    QTest::newRow("2 px") << 2 << 2.0 << 2;
}

void TstSmallPlots::mwBarWidth()
{
    QFETCH(int, barWidth);
    QFETCH(qreal, penWidth);
    QFETCH(int, pixels);
    MWRig r(hub.get());
    r.data.barWidth = barWidth;
    // Without open and close the bar is its high-low line alone, so no tick can add lit pixels
    // beside it.
    r.bar(0, NaN, 104, 100, NaN);
    r.show(-5, 5, 95, 105);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QList<Op> lines = linesOf(dev, r.color("BarColor"));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().penWidth, penWidth);
    const QImage img = r.render();
    // The row at 102 is the middle of the line from 100 to 104, away from its ends. Seven columns
    // around the bar are searched, so a line that is too wide is counted in full up to that width.
    const int y = r.yOf(102);
    int lit = 0;
    for (int x = r.xOf(0) - 3; x <= r.xOf(0) + 3; ++x)
        lit += img.pixelColor(x, y) == r.color("BarColor");
    QCOMPARE(lit, pixels);
    // Without open and close, no ticks.
    QVERIFY(linesOf(dev, r.color("BarOpenColor")).isEmpty());
    QVERIFY(linesOf(dev, r.color("BarCloseColor")).isEmpty());
}

// A bar with no high is left out with its histogram; one without an open loses only
// its left tick.
void TstSmallPlots::mwSkipsBarsWithoutPrices()
{
    MWRig r(hub.get());
    r.plot->histMode = QStringLiteral("VD");
    // Bar 0 is complete, bar 1 has no high and bar 2 no open. That leaves two high-low lines, one
    // open tick and two close ticks. Bars 0 and 2 also show that a skipped bar does not stop the
    // drawing of the next.
    r.bar(0, 100, 101, 99, 100.5, 10, 5);
    r.bar(1, 100, NaN, 99, 100.5, 10, 5);
    r.bar(2, NaN, 101, 99, 100.5, 10, 5);
    r.show(-1, 10, 95, 105);
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    QCOMPARE(linesOf(dev, r.color("BarColor")).size(), 2);
    QCOMPARE(linesOf(dev, r.color("BarOpenColor")).size(), 1);
    QCOMPARE(linesOf(dev, r.color("BarCloseColor")).size(), 2);
    // Looks through lines of all colours, so a histogram column left standing at the skipped bar
    // would be found as well.
    for (const Op &op : dev.ofKind(Op::Line))
        QVERIFY2(op.line.x1() != r.xOf(1), qPrintable(op.pen.name()));
    // The open tick ends at its bar from the left, the close tick from the right.
    const QLineF open = linesOf(dev, r.color("BarOpenColor")).first().line;
    QVERIFY(open.x1() < open.x2());
    QCOMPARE(open.x2(), double(r.xOf(0)));
    QCOMPARE(open.y1(), double(r.yOf(100)));
}

void TstSmallPlots::mwSessionAndLastPriceLines_data()
{
    QTest::addColumn<int>("todayDataMode");
    QTest::addColumn<int>("offline");
    QTest::addColumn<double>("barsPastLast");
    QTest::addColumn<bool>("dailyGrid");
    QTest::addColumn<int>("lastLines");
    QTest::newRow("live, room on the right") << 0 << 0 << 5.0 << true << 1;
    QTest::newRow("delayed data") << 1 << 0 << 5.0 << true << 0;
    QTest::newRow("feed offline") << 0 << 1 << 5.0 << true << 0;
    // Here the view ends at key 19, the last of the 20 bars, so there is no stretch to the right
    // of it for the line.
    QTest::newRow("view ends at the last bar") << 0 << 0 << 0.0 << true << 0;
    QTest::newRow("no session lines") << 0 << 0 << 5.0 << false << 1;
}

// Two sessions of bars: one dotted line where the second begins; the last-price line from
// the last bar to the right edge only on a live feed with room after the bars.
void TstSmallPlots::mwSessionAndLastPriceLines()
{
    QFETCH(int, todayDataMode);
    QFETCH(int, offline);
    QFETCH(double, barsPastLast);
    QFETCH(bool, dailyGrid);
    QFETCH(int, lastLines);
    MWRig r(hub.get());
    r.settings.setBool("DailyGrid", dailyGrid);
    // The first ten bars run from 09:00 to 09:09 on the first day, the next ten from 10:00 on the
    // following day. The count read between the two calls is therefore the index of the second
    // day's first bar, 10.
    r.generate(10, kT0.addSecs(-3600));
    const int firstOfDay = int(r.data.count());
    r.generate(10, kT0.addSecs(86400));
    r.showAll(barsPastLast);
    r.data.todayDataMode = todayDataMode;
    r.data.marketDataOffline = quint8(offline);
    // The last price is the close of the last bar, so the line is at a known height inside the
    // visible range. Whether it is drawn then depends on the row's data mode, feed state and free
    // space alone.
    r.data.lastPrice = r.data.bars.last().close;
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QList<Op> grid = linesOf(dev, r.color("DailyGridColor"));
    QCOMPARE(grid.size(), dailyGrid ? 1 : 0);
    if (dailyGrid) {
        QCOMPARE(grid.first().line.x1(), double(r.xOf(firstOfDay)));
        QCOMPARE(grid.first().penStyle, Qt::DotLine);
    }
    const QList<Op> last = linesOf(dev, r.color("LastPriceLine"));
    QCOMPARE(last.size(), lastLines);
    if (lastLines) {
        QCOMPARE(last.first().line.x1(), double(r.xOf(r.data.count() - 1)));
        QCOMPARE(last.first().line.x2(), double(r.plotRect().right()));
        QCOMPARE(last.first().line.y1(), double(r.yOf(r.data.lastPrice)));
    }
}

void TstSmallPlots::mwCrosshair_data()
{
    QTest::addColumn<double>("key");
    QTest::addColumn<double>("tick");
    QTest::addColumn<bool>("lines");
    QTest::addColumn<QStringList>("box");   // lines of the text box, empty for none
    // The format is taken from TradeTexts, so the expected text follows its date order instead of
    // fixing one here.
    const QString day = TradeTexts::shortDateFormat() + QStringLiteral(" hh:mm");
    // The key 1.2 belongs to the nearest bar, 1. The price row shows the crosshair's own price,
    // not one of the bar's. Pips counts the price levels touched, so a bar with equal high and low
    // has 1.
    QTest::newRow("one-tick bar") << 1.2 << 0.25 << true
            << QStringList{"Price 100.25", kT0.addSecs(60).toString(day), "High 100.5",
                           "Low 100.5", "Open 100.5", "Close 100.5", "Pips 1", "Vol 7",
                           "Delta -3"};
    // With a tick of 0 the height of a bar cannot be divided into pips, so that row is missing
    // while all others stay.
    QTest::newRow("zero tick: no pips") << 1.0 << 0.0 << true
            << QStringList{"Price 100.25", kT0.addSecs(60).toString(day), "High 100.5",
                           "Low 100.5", "Open 100.5", "Close 100.5", "Vol 7", "Delta -3"};
    // Key 3 lies two bars after the last one, which is bar 1 at 10:01. The time is carried on by
    // the 60-second time frame to 10:03, and there are no bar rows.
    QTest::newRow("two bars after the last") << 3.0 << 0.25 << true
            << QStringList{"Price 100.25", kT0.addSecs(180).toString(day)};
    QTest::newRow("hidden") << -1.0 << 0.25 << false << QStringList{};
    QTest::newRow("before the first bar") << -2.0 << 0.25 << false << QStringList{};
    QTest::newRow("after the last bar") << -3.0 << 0.25 << false << QStringList{};
}

// The crosshair lines and the box of the pointed bar; the shared crosshair's negative
// codes show nothing.
void TstSmallPlots::mwCrosshair()
{
    QFETCH(double, key);
    QFETCH(double, tick);
    QFETCH(bool, lines);
    QFETCH(QStringList, box);
    MWRig r(hub.get());
    // Replaces the rig's tick before anything is drawn; the container's priceStep stays at 0.25.
    r.sym.md = tick;
    r.bar(0, 100, 101, 99, 100.5, 10, 2);
    r.bar(1, 100.5, 100.5, 100.5, 100.5, 7, -3);
    r.show(-1, 10, 95, 105);
    r.item.crosshairOn = true;
    r.item.globalCrosshairIndex = key;
    r.item.globalCrosshairPrice = 100.25;
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    int dotted = 0;
    // The crosshair is a vertical and a horizontal dotted line in the time axis's label colour.
    // The style is checked too, as the colour alone would not set them apart from a solid line.
    for (const Op &op : linesOf(dev, r.timeAxis->tickLabelColor()))
        dotted += op.penStyle == Qt::DotLine;
    QCOMPARE(dotted, lines ? 2 : 0);
    // The box is written in the time axis's label colour.
    QList<Op> boxOps;
    for (const Op &op : dev.texts())
        if (op.pen == r.timeAxis->tickLabelColor() && !op.text.isEmpty())
            boxOps << op;
    QStringList got;
    for (const Op &op : boxOps)
        got << op.text;
    // Compares the rows in the order they were painted, so both the content and the order of the
    // box are fixed.
    QCOMPARE(got, box);
    if (!box.isEmpty()) {
        // Top-right corner of the plot.
        const Op first = boxOps.first();
        QVERIFY(first.at.x() > r.plotRect().right() - 200);
        QVERIFY(first.at.y() < r.plotRect().top() + 40);
    }
}

// The price and time axes on plain bars, which are no footprint chart: the last-price and
// crosshair labels.
void TstSmallPlots::mwAxesOnPlainBars()
{
    MWRig r(hub.get());
    r.generate(30);
    r.showAll(5);
    r.data.setLastPrice(r.data.bars.last().close);
    r.item.crosshairOn = true;
    r.item.globalCrosshairIndex = 10;
    r.item.globalCrosshairPrice = r.data.bars.at(10).high;
    const QImage img = r.render();
    const QRect plot = r.plotRect();
    // The price scale is the 70 px right of the plot, less one column; x = plot.right() + 1 is its
    // first. The colours of the labels are searched here alone, so the same colour inside the plot
    // would not count.
    const QRect priceScale(plot.right() + 1, plot.top(), 69, plot.height());
    const QRect timeScale(plot.left(), plot.bottom() + 1, plot.width(), 29);
    QVERIFY(areaCount(img, priceScale, r.color("LastPriceScaleLabel")) > 100);
    QVERIFY(areaCount(img, priceScale, r.color("UserLineBack")) > 100);
    QVERIFY(areaCount(img, timeScale, r.color("UserLineBack")) > 100);
    // The time label sits under the crosshair bar.
    int left = img.width(), right = -1;
    for (int x = timeScale.left(); x <= timeScale.right(); ++x)
        if (columnCount(img, x, timeScale.top(), timeScale.bottom(), r.color("UserLineBack")) > 0) {
            left = qMin(left, x);
            right = qMax(right, x);
        }
    QVERIFY2(left < r.xOf(10) && r.xOf(10) < right, qPrintable(QStringLiteral("%1..%2").arg(left).arg(right)));
    // The dotted crosshair line through the plot.
    QVERIFY(columnCount(img, r.xOf(10), plot.top(), plot.top() + 20, r.timeAxis->tickLabelColor()) > 4);
}

void TstSmallPlots::denseBarsOneLinePerColumn_data()
{
    QTest::addColumn<bool>("viewer");
    QTest::newRow("market-watch chart") << false;
    QTest::newRow("trading viewer") << true;
}

// Five bars per pixel: one high-low line per pixel column (per position colour on the
// viewer) reaching the extremes of its bars; the histogram one column per pixel.
void TstSmallPlots::denseBarsOneLinePerColumn()
{
    QFETCH(bool, viewer);
    // Both rigs are built so that the code below can refer to either one; bars go into the chosen
    // rig only. The references and pointers that follow select its data, axes, settings and
    // painter.
    MWRig mw(hub.get());
    ViewerRig tv(hub.get());
    TradingDataContainer &data = viewer ? tv.data : mw.data;
    // 5600 bars on a plot 1130 px wide are about 4.96 bars per pixel column. The 600 bars marked
    // below as a long position change the colour at bars 2000 and 2600, in the viewer alone.
    generateBars(data, viewer ? &tv.sym : &mw.sym, 5600, kT0);
    for (int i = 2000; i < 2600; ++i)
        data.bars[i].positionSide = 1;
    TnAxis *keys = viewer ? static_cast<TnAxis *>(tv.timeAxis) : mw.timeAxis;
    TnAxis *prices = viewer ? static_cast<TnAxis *>(tv.priceAxis) : mw.priceAxis;
    keys->setRange(QCPRange(-0.5, data.count() - 0.5));
    prices->setRange(QCPRange(data.lowestLow - 1, data.highestHigh + 1));
    mw.plot->histMode = QStringLiteral("VD");
    // The viewer's rig starts with a width of 2; this gives both charts one-pixel bars.
    if (viewer)
        tv.settings.setInt("BarWidth", 1);
    RecordingDevice dev(QSize(1200, 600));
    {
        QPainter p(&dev);
        if (viewer)
            tv.plot->draw(&p);
        else
            mw.plot->draw(&p);
    }
    const TnBaseProp &settings = viewer ? tv.settings : mw.settings;
    const QRect plot = viewer ? tv.plot->plotRect() : mw.plot->plotRect();
    // The viewer's lines come in two colours, so the position's lines are added before counting. A
    // column in which the position begins or ends may need a line in each colour, which is where
    // the two extra lines in the limit come from.
    QList<Op> lines = linesOf(dev, settings.getColor("BarColor"));
    const QList<Op> buys = linesOf(dev, settings.getColor("BuyColor"));
    if (viewer)
        lines << buys;
    // Columns 0 to the width, both included; the viewer splits two columns by colour.
    QVERIFY2(lines.size() <= plot.width() + 1 + (viewer ? 2 : 0), qPrintable(QString::number(lines.size())));
    QVERIFY(lines.size() > plot.width() / 2);
    QCOMPARE(!buys.isEmpty(), viewer);
    // Both start at the opposite edge, so the first line replaces them. Rows count downward: the
    // smallest y belongs to the highest price. Merging several bars into one line must not lose
    // the container's highest high or lowest low.
    double top = plot.bottom(), bottom = plot.top();
    for (const Op &op : lines) {
        top = std::min({top, op.line.y1(), op.line.y2()});
        bottom = std::max({bottom, op.line.y1(), op.line.y2()});
    }
    QCOMPARE(top, double(chartPixel(prices->coordToPixel(data.highestHigh))));
    QCOMPARE(bottom, double(chartPixel(prices->coordToPixel(data.lowestLow))));
    if (!viewer) {
        // The tallest volume column is the histogram's full height.
        const int H = plot.height() * settings.getInt("VHistSize") / 100;
        int tallest = 0, count = 0;
        for (const Op &op : linesOf(dev, settings.getColor("VHistVolColor"))) {
            // y1 is the lower end of the column and y2 the upper one. Both rows are painted, hence
            // the + 1.
            tallest = std::max(tallest, int(op.line.y1() - op.line.y2()) + 1);
            ++count;
        }
        QCOMPARE(tallest, H);
        QVERIFY(count <= plot.width() + 1);
    }
}

// A finished-looking market-watch chart: two sessions, the volume-delta histogram, the
// last-price line and the crosshair box.
void TstSmallPlots::mwFixture()
{
    MWRig r(hub.get());
    r.sym.sessStart = -420;
    r.data.barWidth = 2;
    r.plot->histMode = QStringLiteral("VD");
    // The bars run from 16:10 to 17:19.
    r.generate(70, kT0.addSecs(6 * 3600 + 10 * 60));
    r.showAll(8);
    r.data.setLastPrice(r.data.bars.last().close);
    r.item.crosshairOn = true;
    r.item.globalCrosshairIndex = 41;
    r.item.globalCrosshairPrice = r.data.bars.at(41).high;
    const QImage img = r.render();
    QVERIFY(areaCount(img, r.plotRect(), r.color("VHistVolColor")) > 500);
    QVERIFY(areaCount(img, r.plotRect(), r.color("LastPriceLine")) > 50);
    // The picture is saved only when this variable names a folder, which must exist because
    // QImage::save creates none. The pixel checks above run either way.
    const QString dir = qEnvironmentVariable("TN_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY(img.save(dir + "/mw_chart_plot.png"));
}

void TstSmallPlots::viewerCrosshair_data()
{
    QTest::addColumn<double>("key");
    QTest::addColumn<double>("tick");
    QTest::addColumn<bool>("lines");
    QTest::addColumn<QStringList>("box");
    const QString day = TradeTexts::shortDateFormat() + QStringLiteral(" hh:mm");
    // The nearest bar to 0.8 is bar 1. The viewer's box has the prices and the pips but no volume
    // and no delta, unlike the market-watch one.
    QTest::newRow("one-tick bar") << 0.8 << 0.25 << true
            << QStringList{"Price 100.25", kT0.addSecs(60).toString(day), "High 100.5", "Low 100.5",
                           "Open 100.5", "Close 100.5", "Pips 1"};
    QTest::newRow("zero tick: no pips") << 1.0 << 0.0 << true
            << QStringList{"Price 100.25", kT0.addSecs(60).toString(day), "High 100.5", "Low 100.5",
                           "Open 100.5", "Close 100.5"};
    // After the last bar the viewer leaves the box out entirely, where the market-watch chart
    // still shows price and time.
    QTest::newRow("after the bars: lines only") << 4.0 << 0.25 << true << QStringList{};
    QTest::newRow("before the first bar") << -2.0 << 0.25 << false << QStringList{};
    QTest::newRow("after the last bar") << -3.0 << 0.25 << false << QStringList{};
}

// The viewer's crosshair box, top right under the total; negative keys show nothing.
void TstSmallPlots::viewerCrosshair()
{
    QFETCH(double, key);
    QFETCH(double, tick);
    QFETCH(bool, lines);
    QFETCH(QStringList, box);
    ViewerRig r(hub.get());
    r.sym.md = tick;
    for (int m : {0, 1}) {
        TradeInfo t;
        t.volume = 2;
        t.time = kT0.addSecs(60 * m);
        // Bar 0 gets the trades 100, 101 and 99, bar 1 a single trade at 100.5. Its open, high,
        // low and close are therefore equal and its height is one pip.
        for (double p : m ? QList<double>{100.5} : QList<double>{100, 101, 99}) {
            t.price = p;
            r.data.addTrade(t, 60, &r.sym, tick);
        }
    }
    r.timeAxis->setRange(QCPRange(-1, 10));
    r.priceAxis->setRange(QCPRange(95, 105));
    r.item.crosshairOn = true;
    r.item.globalCrosshairIndex = key;
    r.item.globalCrosshairPrice = 100.25;
    RecordingDevice dev(r.item.viewport().size());
    {
        QPainter p(&dev);
        r.plot->draw(&p);
    }
    int dotted = 0;
    for (const Op &op : linesOf(dev, r.timeAxis->tickLabelColor()))
        dotted += op.penStyle == Qt::DotLine;
    QCOMPARE(dotted, lines ? 2 : 0);
    QStringList got;
    for (const Op &op : dev.texts())
        if (op.pen == r.timeAxis->tickLabelColor() && !op.text.isEmpty())
            got << op.text;
    QCOMPARE(got, box);
    if (box.isEmpty())
        return;
    // Bars through the box: its pixels are its text on the plot's background, none of the
    // bars' colours.
    r.priceAxis->setRange(QCPRange(100, 100.6));
    // Moves bar 1 to the right end of the plot: (1 + 9) / 10.2 is 98 % of its width. There it lies
    // under the box, whose right edge is 10 px from the plot's.
    r.timeAxis->setRange(QCPRange(-9, 1.2));
    const QImage image = r.item.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect R = r.plot->plotRect();
    const QColor back = r.plot->background1();
    const QColor text = r.timeAxis->tickLabelColor();
    QFont font = r.priceAxis->tickLabelFont();
    // Measures the expected text as one block in the price axis's label font, then places it 10 px
    // from the right edge and 40 px below the top. This has to match the painter's own placing, or
    // the area checked is not the box.
    const QRect b = QFontMetrics(font).boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft,
                                                    box.join(QLatin1Char('\n')));
    QRect area(QPoint(0, 0), b.size());
    area.moveTopRight(QPoint(R.right() - 10, R.top() + 40));
    // Makes sure that bar 1 lies to the right of the area's left edge. Without this the count of
    // foreign pixels could be zero simply because no bar came near.
    QVERIFY(area.left() < r.plot->coordsToPixels(1, 100.5).x());
    int foreign = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Smoothed letters mix text and background, so their channels lie between the two; the
            // 2 on either side allows for rounding. A bar pixel falls outside: the bar colour has
            // 200 in red, while the label colour has 176.
            const QColor p = image.pixelColor(x, y);
            // Between the background and the text colour, channel by channel.
            const auto within = [](int v, int a, int c) {
                return v >= qMin(a, c) - 2 && v <= qMax(a, c) + 2;
            };
            if (!within(p.red(), back.red(), text.red()) || !within(p.green(), back.green(), text.green())
                || !within(p.blue(), back.blue(), text.blue()))
                ++foreign;
        }
    }
    QCOMPARE(foreign, 0);
}

// The trading viewer's axes on its plain bars: the time scale labels the container's bars
// with their times and the day, the price scale shows the last price of its trades.
void TstSmallPlots::viewerAxesReadItsBars()
{
    ViewerRig r(hub.get());
    for (int m = 0; m < 40; ++m) {
        TradeInfo t;
        t.volume = 1;
        // Five seconds into the minute, so a bar's time has to come from its time frame and not be
        // copied from the trade. The price runs through 100 to 101.5 in steps of 0.25 and starts
        // again after seven bars.
        t.time = kT0.addSecs(60 * m + 5);
        t.price = 100 + (m % 7) * 0.25;
        r.data.addTrade(t, 60, &r.sym, 0.25);
        r.data.setLastPrice(t.price, NAN);
    }
    QCOMPARE(r.data.count(), 40);
    r.timeAxis->setRange(QCPRange(-0.5, 41));
    r.priceAxis->setRange(QCPRange(99, 103));
    RecordingDevice dev(r.item.viewport().size());
    {
        QPainter p(&dev);
        // Draws the item and not just the plot, since the labels under test are painted by the
        // axes.
        r.item.draw(&p);
    }
    QStringList timeLabels;
    bool dated = false;
    bool lastPrice = false;
    const QRect rect = r.item.axisRect(0)->rect();
    const QRegularExpression hourMinute(QStringLiteral("^\\d\\d:\\d\\d$"));
    const QString weekday = r.data.bars.first().time.toString(QStringLiteral("ddd"));
    // Sorts the texts by form: hh:mm is a time label, a text ending in the weekday is the day, and
    // the last price counts only when it stands right of the axis rect, on the price scale.
    for (const Op &op : dev.texts()) {
        if (hourMinute.match(op.text).hasMatch())
            timeLabels << op.text;
        else if (op.text.endsWith(weekday))
            dated = true;
        else if (op.at.x() > rect.right() && op.text == r.data.lastPriceText)
            lastPrice = true;
    }
    QVERIFY2(timeLabels.size() >= 3, qPrintable(timeLabels.join(QLatin1Char('|'))));
    // A time label has to be the label of some bar in the container, so a time worked out apart
    // from the bars is noticed.
    for (const QString &label : std::as_const(timeLabels)) {
        bool found = false;
        for (const TradingDataItem &bar : std::as_const(r.data.bars))
            found |= bar.label == label;
        QVERIFY2(found, qPrintable(label));
    }
    // In bar order, as the bars run.
    QStringList sorted = timeLabels;
    // Zero-padded hh:mm texts sort by character as they do by time, and all bars lie between 10:00
    // and 10:39 of one day. A sorted copy equal to the list thus means the labels were painted in
    // time order.
    sorted.sort();
    QCOMPARE(timeLabels, sorted);
    QVERIFY(dated);
    QVERIFY(!r.data.lastPriceText.isEmpty());
    QVERIFY(lastPrice);
}

void TstSmallPlots::viewerResultTextsOverBars_data()
{
    QTest::addColumn<int>("lots");
    QTest::addColumn<double>("openPL");
    QTest::addColumn<double>("closedPL");
    QTest::addColumn<int>("texts");
    QTest::newRow("long in profit") << 2 << 150.0 << 312.5 << 3;
    QTest::newRow("short at a loss") << -3 << -87.5 << -40.0 << 3;
    // Without a position there is no size and no open result to write, so the total alone remains.
    QTest::newRow("flat: the total only") << 0 << 0.0 << 1250.0 << 1;
}

// Bars through the top of the plot: the position and result texts are drawn over them on
// the plot's background, every pixel of a text's box the background or the text's colour.
void TstSmallPlots::viewerResultTextsOverBars()
{
    QFETCH(int, lots);
    QFETCH(double, openPL);
    QFETCH(double, closedPL);
    QFETCH(int, texts);
    ViewerRig r(hub.get());
    for (int m = 0; m < 120; ++m) {
        TradeInfo t;
        t.volume = 1;
        t.time = kT0.addSecs(60 * m);
        // The bars reach from 90 to 110 and the view shows 99 to 101, so each high-low line runs
        // through the full height of the plot and passes wherever a text may stand.
        for (double p : {100.0, 110.0, 90.0, 100.0}) {
            t.price = p;
            r.data.addTrade(t, 60, &r.sym, 0.25);
        }
    }
    r.plot->positionLots = lots;
    r.plot->openPL = openPL;
    r.plot->closedPL = closedPL;
    r.timeAxis->setRange(QCPRange(-0.5, 120));
    r.priceAxis->setRange(QCPRange(99, 101));

    RecordingDevice dev(r.item.viewport().size());
    {
        QPainter p(&dev);
        r.plot->draw(&p);
    }
    QList<Op> labels;
    // PLFontSize is 14 in this rig and the deal texts use 10, so the size alone picks out the
    // result texts.
    for (const Op &op : dev.texts())
        if (op.fontPixelSize == r.settings.getInt("PLFontSize"))
            labels << op;
    QCOMPARE(labels.size(), texts);

    const QImage img = r.item.toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor back = r.plot->background1();
    const QColor bar = r.settings.getColor("BarColor");
    // The bars do cross the strip of the texts.
    QVERIFY(columnCount(img, r.plot->coordsToPixels(60, 100).x(), r.plot->plotRect().top(),
                        r.plot->plotRect().top() + 30, bar) > 20);
    for (const Op &label : std::as_const(labels)) {
        // The painter's own font, as the item's image starts it.
        QFont font = QGuiApplication::font();
        font.setPixelSize(label.fontPixelSize);
        const QFontMetrics fm(font);
        // A recorded text's position is the left end of its baseline, so the box starts one ascent
        // above it and reaches one descent below.
        const QRect box(QPoint(int(label.at.x()), int(label.at.y()) - fm.ascent()),
                        QSize(fm.horizontalAdvance(label.text), fm.ascent() + fm.descent()));
        int foreign = 0;
        int inked = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                const auto within = [](int v, int a, int b) {
                    return v >= qMin(a, b) - 2 && v <= qMax(a, b) + 2;
                };
                const bool ok = within(c.red(), back.red(), label.pen.red())
                        && within(c.green(), back.green(), label.pen.green())
                        && within(c.blue(), back.blue(), label.pen.blue());
                // The two counts guard against opposite errors: foreign finds bars showing through
                // the text, inked finds a box that is clean because the text itself is not
                // visible.
                foreign += !ok;
                inked += c != back;
            }
        }
        QVERIFY2(foreign == 0, qPrintable(label.text + QStringLiteral(": ") + QString::number(foreign)));
        QVERIFY2(inked > 20, qPrintable(label.text));
    }
}

// The deal list laid over the plot: the bars and deal marks keep out of it, its area is the
// plot's background (a gradient) pixel for pixel, and it follows the list when that moves
// or goes.
void TstSmallPlots::viewerKeepsOutOfDealList()
{
    ViewerRig r(hub.get());
    // The gradient makes the background differ from row to row, so filling the list's area with
    // one colour would not pass for it.
    r.plot->setBackgroundColors(kBack, QColor(0x20, 0x30, 0xA0), QColor(0x50, 0x50, 0x58));
    for (int m = 0; m < 120; ++m) {
        TradeInfo t;
        t.volume = 1;
        t.time = kT0.addSecs(60 * m);
        for (double p : {100.0, 110.0, 90.0, 100.0}) {
            t.price = p;
            r.data.addTrade(t, 60, &r.sym, 0.25);
        }
        // Deals fall on the minutes 0, 3, 6 and so on to 117, 40 in all: sells on the even
        // minutes, buys on the odd ones, all at 100 in the middle of the view.
        if (m % 3 == 0)
            r.addDeal(t.time.addSecs(20), m % 2 ? 1 : -1, 2, 100);
    }
    r.timeAxis->setRange(QCPRange(-0.5, 120));
    const auto render = [&r](double low, double high) {
        r.priceAxis->setRange(QCPRange(low, high));
        return r.item.toImage().convertToFormat(QImage::Format_ARGB32);
    };
    // Pixels of area that differ between two pictures.
    const auto differing = [](const QImage &a, const QImage &b, const QRect &area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    };
    // Above all bars and deals: the bare background.
    const QImage bare = render(200, 202);
    const QRect first(10, 300, 280, 200);
    const QRect moved(500, 40, 280, 150);
    QImage img = render(99, 101);
    // Shows that bars do cross the area while no list is set. The zero expected further down would
    // prove nothing without it.
    QVERIFY(differing(img, bare, first) > 500);

    r.item.setListRect(QRectF(first));
    QCOMPARE(r.item.listPlotRect(), first);
    img = render(99, 101);
    QCOMPARE(differing(img, bare, first), 0);
    QVERIFY(differing(img, bare, moved) > 500);
    // The strip beside the list, 5 px to its right, must still have its bars: they are cut out at
    // the list's rectangle and not over a wider part of the plot.
    QVERIFY(differing(img, bare, first.translated(first.width() + 5, 0)) > 500);

    r.item.setListRect(QRectF(moved));
    img = render(99, 101);
    QCOMPARE(differing(img, bare, moved), 0);
    // The old place has its bars again once the list has moved, so the earlier cut-out is not
    // kept.
    QVERIFY(differing(img, bare, first) > 500);

    // An empty rectangle takes the list away, and the bars come back over its last place.
    r.item.setListRect(QRectF());
    QCOMPARE(r.item.listPlotRect(), QRect());
    img = render(99, 101);
    QVERIFY(differing(img, bare, moved) > 500);
}

// A finished-looking trading viewer: two sessions, a long and a short position with their
// deals, the open long position's texts, the last price and the crosshair box.
void TstSmallPlots::viewerDealSizesKeepApart_data()
{
    // Deals as (minute, seconds into it, side, size, price) on bars between 90 and 110.
    QTest::addColumn<QList<QList<int>>>("deals");
    QTest::addColumn<int>("written");
    // The sizes within a row must differ, because the test reads a size from the painted text and
    // finds its deal by it.
    QTest::newRow("two buys in one bar") << QList<QList<int>>{{10, 10, 1, 2, 100}, {10, 40, 1, 1, 100}}
                                         << 2;
    QTest::newRow("two sells in one bar") << QList<QList<int>>{{10, 10, -1, 2, 104}, {10, 40, -1, 1, 104}}
                                          << 2;
    QTest::newRow("a buy under a sell") << QList<QList<int>>{{10, 10, -1, 2, 100}, {10, 40, 1, 1, 101}}
                                        << 2;
    // All five share one minute, second, side and price, so their sizes would fall on the same
    // spot. Four find a free place along the side and the fifth is not written.
    QTest::newRow("five buys at one moment: one left out")
            << QList<QList<int>>{{10, 30, 1, 1, 100}, {10, 30, 1, 2, 100}, {10, 30, 1, 3, 100},
                                 {10, 30, 1, 4, 100}, {10, 30, 1, 5, 100}}
            << 4;
    QTest::newRow("apart") << QList<QList<int>>{{10, 10, 1, 2, 100}, {40, 10, 1, 1, 100}} << 2;
}

// The sizes of trades close together are never written over each other: each stays on its
// triangle's side, moved away from it past the sizes written before.
void TstSmallPlots::viewerDealSizesKeepApart()
{
    QFETCH(QList<QList<int>>, deals);
    QFETCH(int, written);
    ViewerRig r(hub.get());
    for (int m = 0; m < 60; ++m) {
        TradeInfo t;
        t.volume = 1;
        t.time = kT0.addSecs(60 * m);
        for (double p : {100.0, 110.0, 90.0, 100.0}) {
            t.price = p;
            r.data.addTrade(t, 60, &r.sym, 0.25);
        }
    }
    // A deal such as {10, 40, 1, 1, 100} is a buy of 1 at 100, 640 seconds after kT0. The bars
    // must be there first to cover these times.
    for (const QList<int> &d : std::as_const(deals))
        r.addDeal(kT0.addSecs(60 * d.at(0) + d.at(1)), d.at(2), d.at(3), d.at(4));
    r.timeAxis->setRange(QCPRange(-0.5, 60));
    r.priceAxis->setRange(QCPRange(85, 115));
    RecordingDevice dev(r.item.viewport().size());
    {
        QPainter p(&dev);
        r.plot->draw(&p);
    }
    QList<QRect> boxes;
    QList<int> sizes;
    for (const Op &op : dev.texts()) {
        if (op.pen != r.settings.getColor("TradeTextColor"))
            continue;
        QFont font(QStringLiteral("Roboto"));
        font.setPixelSize(op.fontPixelSize);
        // Uses the tight ink box, moved to the text's baseline position. Full line boxes would
        // include empty space above and below and could touch although the digits do not.
        boxes << QFontMetrics(font).tightBoundingRect(op.text).translated(op.at.toPoint());
        // The painted text is the size followed by one more character, which is cut off before the
        // conversion.
        sizes << op.text.chopped(1).toInt();
    }
    QCOMPARE(boxes.size(), written);
    // Compares each pair of boxes once, then checks the side. Rows count downward, so under the
    // price means a larger y.
    for (int i = 0; i < boxes.size(); ++i) {
        for (int j = i + 1; j < boxes.size(); ++j)
            QVERIFY2(!boxes.at(i).intersects(boxes.at(j)),
                     qPrintable(QStringLiteral("%1 over %2").arg(sizes.at(i)).arg(sizes.at(j))));
        // Buys' sizes under their price, sells' above.
        for (const QList<int> &d : std::as_const(deals))
            if (d.at(3) == sizes.at(i))
                QVERIFY(d.at(2) > 0 ? boxes.at(i).top() > r.priceAxis->coordToPixel(d.at(4))
                                    : boxes.at(i).bottom() < r.priceAxis->coordToPixel(d.at(4)));
    }
}

void TstSmallPlots::viewerFixture()
{
    ViewerRig r(hub.get());
    r.sym.sessStart = -420;
    generateBars(r.data, &r.sym, 90, kT0.addSecs(6 * 3600 + 15 * 60), 4500, 11);
    // The written return type makes this a reference, so the position sides set through it reach
    // the container. With a plain auto they would be written to copies.
    const auto bar = [&r](int i) -> TradingDataItem & { return r.data.bars[i]; };
    // Bars 12 to 34 are long, 48 to 69 short, from 80 to the end long again, the rest flat. The
    // deals below match these borders: the one that closes a position falls on the first flat bar,
    // 35 or 70.
    for (int i = 0; i < r.data.count(); ++i)
        bar(i).positionSide = i >= 12 && i < 35 ? 1 : i >= 48 && i < 70 ? -1 : i >= 80 ? 1 : 0;
    r.addDeal(bar(12).time.addSecs(10), 1, 2, bar(12).low);
    r.addDeal(bar(35).time.addSecs(40), -1, 2, bar(35).high);
    r.addDeal(bar(48).time.addSecs(5), -1, 1, bar(48).high);
    r.addDeal(bar(70).time.addSecs(20), 1, 1, bar(70).low);
    r.addDeal(bar(80).time.addSecs(30), 1, 2, bar(80).low);
    r.plot->closedPL = 312.5;
    r.plot->positionLots = 2;
    r.plot->positionPrice = bar(80).low;
    r.data.setLastPrice(r.data.bars.last().close);
    // Reads lastPrice, so it has to come after setLastPrice. The result is the distance from the
    // entry at bar 80's low, times the two lots and 50; the closed result above is a given figure
    // and not worked out from the deals.
    r.plot->openPL = (r.data.lastPrice - bar(80).low) * 2 * 50;
    r.timeAxis->setRange(QCPRange(-0.5, r.data.count() + 6));
    r.priceAxis->setRange(QCPRange(r.data.lowestLow - 1, r.data.highestHigh + 1));
    r.item.crosshairOn = true;
    r.item.globalCrosshairIndex = 58;
    r.item.globalCrosshairPrice = bar(58).close;
    const QImage img = r.item.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect plot = r.plot->plotRect();
    QVERIFY(areaCount(img, plot, r.settings.getColor("BuyColor")) > 200);
    QVERIFY(areaCount(img, plot, r.settings.getColor("SellColor")) > 200);
    QVERIFY(areaCount(img, QRect(plot.right() + 1, plot.top(), 69, plot.height()),
                      r.settings.getColor("LastPriceScaleLabel")) > 100);
    const QString dir = qEnvironmentVariable("TN_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY(img.save(dir + "/trading_viewer_plot.png"));
}

void TstSmallPlots::equitySegments_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QList<double>>("drawdowns");
    QTest::addColumn<QStringList>("segments");
    QTest::addColumn<int>("dotted");
    const double none = NaN;
    // n days give n - 1 segments. Here 1000 to 1000 is level and green, 1000 to 900 red, 900 to
    // 950 green.
    QTest::newRow("level counts as up") << QList<double>{1000, 1000, 900, 950} << QList<double>{}
                                        << QStringList{"green", "red", "green"} << 0;
    QTest::newRow("one day: no segment") << QList<double>{1000} << QList<double>{}
                                         << QStringList{} << 0;
    // The dotted drawdown ends at a day without one.
    QTest::newRow("drawdown until a day without") << QList<double>{1000, 1100, 1050, 1200}
            << QList<double>{900, 950, none, 1000} << QStringList{"green", "red", "green"} << 1;
}

// Segments coloured by direction, left to right, and the dotted drawdown curve.
void TstSmallPlots::equitySegments()
{
    QFETCH(QList<double>, values);
    QFETCH(QList<double>, drawdowns);
    QFETCH(QStringList, segments);
    QFETCH(int, dotted);
    EquityRig r(hub.get());
    r.fill(values, drawdowns);
    r.plot->showDrawdown = !drawdowns.isEmpty();
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    QStringList got;
    int dd = 0;
    // Starts left of the plot, so a first segment at x = 0 passes. From then on each segment must
    // start further right than the one before.
    qreal lastX = -1;
    for (const Op &op : dev.ofKind(Op::Line)) {
        // The drawdown lines are sorted out before the curve's colours are looked at. A line of
        // theirs that is not dotted is not counted and makes the number wrong.
        if (op.pen == r.plot->drawdownColor) {
            dd += op.penStyle == Qt::DotLine;
            continue;
        }
        if (op.pen != QColor("green") && op.pen != QColor("red"))
            continue;
        QVERIFY(op.line.x1() > lastX);
        lastX = op.line.x1();
        got << (op.pen == QColor("green") ? "green" : "red");
    }
    QCOMPARE(got, segments);
    QCOMPARE(dd, dotted);
    if (segments.isEmpty())
        return;
    // The rendered curve: the first segment's middle pixel in its colour.
    const QImage img = r.render();
    // The column halfway between the first two days crosses the first segment and no other, so its
    // height need not be worked out: one pixel of the right colour anywhere in the column is
    // enough.
    const int x = int(std::lround((r.timeAxis->coordToPixel(0) + r.timeAxis->coordToPixel(1)) / 2));
    int lit = 0;
    for (int y = 0; y < r.plot->plotRect().bottom(); ++y)
        lit += img.pixelColor(x, y) == QColor(segments.first());
    QVERIFY(lit > 0);
}

void TstSmallPlots::equityCrosshair_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<double>("key");
    QTest::addColumn<bool>("drawdown");
    QTest::addColumn<QStringList>("texts");
    // Half-way keys go up: 2.5 becomes index 3, the day of 5 March with 950.
    QTest::newRow("key 2.5 is the fourth day") << QList<double>{1000, 1000, 900, 950} << 2.5 << false
            << QStringList{"05.03.2026", TnData::intToStr(950)};
    QTest::newRow("one day") << QList<double>{1000} << 0.0 << false
                             << QStringList{"02.03.2026", TnData::intToStr(1000)};
    // Cutting off the fraction gives -1234; rounding would give -1235. The drawdown row below
    // tests the same on 899.7, which has to read 899.
    QTest::newRow("truncated toward zero") << QList<double>{-1234.9, 10} << 0.0 << false
                                           << QStringList{"02.03.2026", TnData::intToStr(-1234)};
    QTest::newRow("with the drawdown") << QList<double>{1000, 1100} << 1.0 << true
            << QStringList{"03.03.2026", TnData::intToStr(1100), TnData::intToStr(899)};
    QTest::newRow("hidden") << QList<double>{1000, 1100} << -1.0 << false << QStringList{};
    // The days are 0 and 1, so key 2 is past the end. Neither the lines nor the texts appear,
    // where the market-watch chart would still show price and time.
    QTest::newRow("after the last day") << QList<double>{1000, 1100} << 2.0 << false
                                        << QStringList{};
}

void TstSmallPlots::equityCrosshair()
{
    QFETCH(QList<double>, values);
    QFETCH(double, key);
    QFETCH(bool, drawdown);
    QFETCH(QStringList, texts);
    EquityRig r(hub.get());
    // The drawdowns are fitted to the one row that uses them, which has two days.
    r.fill(values, drawdown ? QList<double>{900, 899.7} : QList<double>{});
    r.plot->showDrawdown = drawdown;
    r.item.globalCrosshairIndex = key;
    r.item.globalCrosshairPrice = values.first();
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    QStringList got;
    QList<Op> ops;
    for (const Op &op : dev.texts())
        if (!op.text.isEmpty() && op.text != QLatin1String("G")) {
            got << op.text;
            ops << op;
        }
    QCOMPARE(got, texts);
    int dotted = 0;
    for (const Op &op : linesOf(dev, r.timeAxis->tickLabelColor()))
        dotted += op.penStyle == Qt::DotLine;
    QCOMPARE(dotted, texts.isEmpty() ? 0 : 2);
    if (texts.isEmpty())
        return;
    // One block at the top right, line under line; the drawdown in its own colour.
    for (int i = 1; i < ops.size(); ++i) {
        // Equal x values mean left-aligned lines, and growing y values one line under the other.
        QCOMPARE(ops.at(i).at.x(), ops.first().at.x());
        QVERIFY(ops.at(i).at.y() > ops.at(i - 1).at.y());
    }
    QVERIFY(ops.first().at.x() > r.plot->plotRect().right() - 150);
    if (drawdown)
        QCOMPARE(ops.last().pen, r.plot->drawdownColor);
}

void TstSmallPlots::equityTickLabels_data()
{
    QTest::addColumn<double>("tick");
    QTest::addColumn<QString>("label");
    QTest::newRow("truncated toward zero") << -1234.9 << TnData::volumeToShortStrStatic(-1234);
    QTest::newRow("plain") << 99999.99 << TnData::volumeToShortStrStatic(99999);
    // Whole thousands and millions are shortened with a letter: 250000 reads 250K, 300000000 reads
    // 300M. Below that, as with 99999, the digits stay.
    QTest::newRow("thousands") << 250000.0 << QString(TnData::intToStr(250) + 'K');
    QTest::newRow("millions") << 300000000.0 << QString(TnData::intToStr(300) + 'M');
}

void TstSmallPlots::equityTickLabels()
{
    QFETCH(double, tick);
    QFETCH(QString, label);
    EquityAxisTicker ticker;
    // The format and precision passed in must not shape the label: 'g' with 2 digits would turn
    // 99999 into 1e+05.
    QCOMPARE(ticker.getTickLabel(tick, QLocale(), QLatin1Char('g'), 2), label);
}

// A finished-looking equity curve of a partner-firm account with its drawdown level.
void TstSmallPlots::equityFixture()
{
    EquityRig r(hub.get());
    QList<double> values, drawdowns;
    quint32 seed = 21;
    double equity = 50000, peak = 50000;
    for (int i = 0; i < 60; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // A day's change lies between -960 and +1039, about +40 on average, so the curve climbs
        // slowly with falls on the way. Both colours occur often enough for the counts below.
        equity += double(int(seed >> 8) % 2000 - 960);
        peak = std::max(peak, equity);
        values << equity;
        // The level follows the highest equity so far at a distance of 2500. As peak never falls,
        // the level rises or stays level. The day's own equity is already part of the peak.
        drawdowns << peak - 2500;
    }
    r.fill(values, drawdowns);
    r.plot->showDrawdown = true;
    // Replaces the range set by fill(), 0 to 59, by one with half a day of room on both sides, so
    // it has to come after that call.
    r.timeAxis->setRange(QCPRange(-0.5, values.size() - 0.5));
    r.item.globalCrosshairIndex = 37;
    r.item.globalCrosshairPrice = values.at(37);
    const QImage img = r.render();
    const QRect plot = r.plot->plotRect();
    QVERIFY(areaCount(img, plot, QColor("green")) > 100);
    QVERIFY(areaCount(img, plot, QColor("red")) > 100);
    QVERIFY(areaCount(img, plot, r.plot->drawdownColor) > 50);
    const QString dir = qEnvironmentVariable("TN_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY(img.save(dir + "/equity_plot.png"));
}

// Creates the application object before the tests run, which fonts and painting need. The moc file
// included after it is required because the Q_OBJECT class is defined in a source file and not in
// a header.
QTEST_MAIN(TstSmallPlots)
#include "tst_smallplots.moc"
