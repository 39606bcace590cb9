// The small charts: the trading viewer's chart with 5,000 deals over 50,000 one-minute bars
// on a 1200 x 600 plot, the first paint (every deal placed on the bar axis) and the later
// paints (positions kept), at the window's normal view (the last 200 bars) and with every
// bar in view; and 30 days of 1,440 minute rows of bar history into bars of 1 and 10
// minutes. Goals: first paint under 50 ms, later paints under 16 ms; the 30 days under
// 150 ms.
#include "../tests/chartpaintrig.h"
#include "chart/data/tradingdatacontainer.h"
#include "chart/plot/tradingviewerplot.h"
#include "stream/tradeinfo.h"
#include "tradingmodels/dealmodel.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStandardPaths>

#include <memory>

namespace {

const QDateTime kT0(QDate(2026, 2, 2), QTime(0, 0), Qt::UTC);
constexpr int kBars = 50000;
constexpr int kDeals = 5000;

TnData &hub()
{
    // Left to the process end: no plot object outlives the application object.
    static TnData *h = new TnData(nullptr, nullptr, false);
    return *h;
}

// One chart with made-up data, shared by both paint benchmarks through viewer(). The constructor
// lays out the plot and then fills bars and deals; view() must set the axis ranges before
// paintMs() gives a meaningful time.
struct Viewer
{
    Viewer() : data(&hub())
    {
        rig::setUpFontsAndLocale();
        sym.id = 7;
        sym.md = 0.25;
        sym.idSecType = 3;
        data.instrument = &sym;
        data.priceStep = 0.25;
        data.timeFrame = 60;
        const QList<std::pair<const char *, QColor>> colors{
                {"DailyGridColor", QColor("#606060")}, {"BarColor", QColor("#C0C0C0")},
                {"BuyColor", QColor("#2080FF")},       {"SellColor", QColor("#FF4040")},
                {"BarOpenColor", QColor("#A0A0FF")},   {"BarCloseColor", QColor("#FFFFA0")},
                {"TradeTextColor", QColor("#F0F0F0")}, {"LastPriceLine", QColor("#FFA000")}};
        for (const auto &[key, c] : colors)
            settings.setColor(key, c);
        settings.setBool("DailyGrid", true);
        settings.setInt("BarWidth", 1);
        settings.setInt("TradeFontSize", 10);
        settings.setInt("PLFontSize", 14);
        rig::layOutPlotItem(item, QSize(1200, 600));
        keyAxis = std::make_unique<TnAxis>(&item, QCPAxis::atBottom, &data, &hub());
        valueAxis = std::make_unique<TnAxis>(&item, QCPAxis::atRight, &data, &hub());
        keyAxis->setVisible(false);
        valueAxis->setVisible(false);
        plot = new TradingViewerPlot(keyAxis.get(), valueAxis.get(), &data, &item, &settings,
                                     &deals, &hub());
        plot->setBackgroundColors(QColor(0x10, 0x10, 0x18), QColor(0x10, 0x10, 0x18),
                                  QColor(0x20, 0x20, 0x28));

        quint32 seed = 3;
        // A linear congruential generator with a fixed seed, so every run paints the same chart.
        // Unsigned overflow wraps by definition. Dropping the low 8 bits removes the least random
        // ones and keeps the result within 24 bits, so it is never negative and the remainders
        // below aren't either.
        const auto next = [&seed] { return int((seed = seed * 1664525u + 1013904223u) >> 8); };
        double mid = 4500;
        for (int i = 0; i < kBars; ++i) {
            TradeInfo t;
            t.volume = 1 + next() % 30;
            t.time = kT0.addSecs(60 * i);
            // The high is at least one tick above mid and the low at least one below, so low <=
            // high holds for qBound further down.
            const double high = mid + 0.25 * (1 + next() % 4);
            const double low = mid - 0.25 * (1 + next() % 4);
            // Three trades with one time fall into one bar and span it from low to high. Each pass
            // moves on by 60 s, one bar per pass, which the index arithmetic for the deals and in
            // view() relies on.
            for (double p : {mid, high, low}) {
                t.price = p;
                data.addTrade(t, 60, &sym, 0.25);
            }
            // The next bar starts up to four ticks away but inside this bar's range. From 4500
            // with a high of 4500.75, a move of +4 ticks to 4501 is cut to 4500.75.
            mid = qBound(low, mid + 0.25 * (next() % 9 - 4), high);
            // Runs of 300 bars cycle through -1, 0 and 1: bars 0 to 299 get -1, 300 to 599 get 0,
            // 600 to 899 get 1.
            data.bars.last().positionSide = (i / 300) % 3 - 1;
        }
        for (int k = 0; k < kDeals; ++k) {
            // Spreads the deals evenly, one every 10 bars: deal 0 on bar 3, the last one on bar
            // 49,993, still below kBars.
            const TradingDataItem &bar = data.bars.at(qint64(k) * kBars / kDeals + 3);
            DealItem d;
            d.id = k + 1;
            // 17 s after the bar's start, so the deal's time equals no bar time and its bar has to
            // be found by the span it covers.
            d.date = bar.time.addSecs(17);
            d.side = k % 2 ? -1 : 1;
            d.size = 1 + k % 3;
            d.price = d.side > 0 ? bar.low : bar.high;
            deals.insertDeal(d);
        }
        data.lastPrice = data.bars.last().close;
    }
    // Fits the price axis to the lows and highs of the bars from firstBar on, with 1 point to
    // spare at both ends, and leaves two empty bar places on the right. firstBar must be below
    // kBars. The scan happens outside the timed paints.
    void view(int firstBar)
    {
        double low = data.bars.at(firstBar).low, high = data.bars.at(firstBar).high;
        for (int i = firstBar; i < kBars; ++i) {
            low = std::min(low, data.bars.at(i).low);
            high = std::max(high, data.bars.at(i).high);
        }
        keyAxis->setRange(QCPRange(firstBar, kBars + 2));
        valueAxis->setRange(QCPRange(low - 1, high + 1));
    }
    // A chartX of -1 marks a deal as not yet placed, so the next paint has to find its bar again,
    // as a first paint does.
    void forgetPositions()
    {
        for (int i = 0; i < deals.list().size(); ++i)
            deals.dealAt(i).chartX = -1;
    }
    double paintMs()
    {
        QElapsedTimer t;
        t.start();
        // toImage() draws before it returns, so the timer covers the full paint. The time is read
        // before img is destroyed, which keeps the freeing of the pixels out of it.
        const QImage img = item.toImage();
        benchmark::DoNotOptimize(img.constBits());
        return t.nsecsElapsed() / 1e6;
    }

    SymbolInfoItem sym;
    TradingDataContainer data;
    TnBaseProp settings;
    DealModel deals;
    QlLinePlotItem item;
    std::unique_ptr<TnAxis> keyAxis;
    std::unique_ptr<TnAxis> valueAxis;
    TradingViewerPlot *plot = nullptr;
};

// Built on first use, which is after main has made the application object that fonts and images
// need, and never deleted.
Viewer &viewer()
{
    static Viewer *v = new Viewer;
    return *v;
}

// range(0): first bar in view (kBars - 200 for the normal view, 0 for all bars).
void BM_ViewerFirstPaint(benchmark::State &state)
{
    Viewer &v = viewer();
    v.view(int(state.range(0)));
    double worst = 0;
    for (auto _ : state) {
        // Undoes the placing done by the previous paint; without it only the first iteration would
        // be a first paint. It runs outside paintMs() and so isn't timed.
        v.forgetPositions();
        const double ms = v.paintMs();
        worst = std::max(worst, ms);
        // Manual time is given in seconds, hence the division.
        state.SetIterationTime(ms / 1000);
    }
    state.counters["worst_ms"] = worst;
    state.counters["goal_ms"] = 50;
}
// The first argument is 49,800 and shows the last 200 bars; the second, 0, shows all 50,000.
BENCHMARK(BM_ViewerFirstPaint)->Arg(kBars - 200)->Arg(0)->UseManualTime()
        ->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ViewerRepaint(benchmark::State &state)
{
    Viewer &v = viewer();
    v.view(int(state.range(0)));
    // An untimed paint that places the deals, so that the timed ones find the positions kept.
    v.paintMs();
    double worst = 0;
    for (auto _ : state) {
        const double ms = v.paintMs();
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["worst_ms"] = worst;
    state.counters["goal_ms"] = 16;
}
BENCHMARK(BM_ViewerRepaint)->Arg(kBars - 200)->Arg(0)->UseManualTime()
        ->Unit(benchmark::kMillisecond)->Iterations(30);

// The viewer following a live feed: 12,000 ten-minute bars and 500 deals on a 1920 x 1080
// plot; 5,000 trades of one second each go into the bars (time per trade, goal under 2 us),
// then one repaint of the whole view (goal 16 ms).
struct LiveViewer
{
    static constexpr int kLiveBars = 12000;
    static constexpr int kLiveDeals = 500;

    LiveViewer() : data(&hub())
    {
        rig::setUpFontsAndLocale();
        sym.id = 8;
        sym.md = 0.25;
        sym.idSecType = 3;
        data.instrument = &sym;
        data.priceStep = 0.25;
        data.timeFrame = 600;
        settings.setColor("BarColor", QColor("#C0C0C0"));
        settings.setColor("BuyColor", QColor("#2080FF"));
        settings.setColor("SellColor", QColor("#FF4040"));
        settings.setColor("TradeTextColor", QColor("#F0F0F0"));
        settings.setColor("LastPriceLine", QColor("#FFA000"));
        settings.setInt("BarWidth", 1);
        settings.setInt("TradeFontSize", 10);
        settings.setInt("PLFontSize", 14);
        rig::layOutPlotItem(item, QSize(1920, 1080));
        keyAxis = std::make_unique<TnAxis>(&item, QCPAxis::atBottom, &data, &hub());
        valueAxis = std::make_unique<TnAxis>(&item, QCPAxis::atRight, &data, &hub());
        keyAxis->setVisible(false);
        valueAxis->setVisible(false);
        plot = new TradingViewerPlot(keyAxis.get(), valueAxis.get(), &data, &item, &settings,
                                     &deals, &hub());
        double mid = 4500;
        for (int i = 0; i < kLiveBars; ++i) {
            TradeInfo t;
            t.volume = 1 + i % 7;
            t.time = kT0.addSecs(600 * qint64(i));
            for (double p : {mid, mid + 0.5, mid - 0.5}) {
                t.price = p;
                data.addTrade(t, 600, &sym, 0.25);
            }
            // The moves of -2, -1, 0, 1 and 2 ticks add up to zero over five bars, so mid is back
            // at 4500 after the 12,000 bars and the price axis below runs from 4100 to 4900.
            mid += 0.25 * (i % 5 - 2);
            data.bars.last().positionSide = (i / 100) % 3 - 1;
        }
        for (int k = 0; k < kLiveDeals; ++k) {
            // One deal every 24 bars, from bar 1 to bar 11,977.
            const TradingDataItem &bar = data.bars.at(qint64(k) * kLiveBars / kLiveDeals + 1);
            DealItem d;
            d.id = k + 1;
            d.date = bar.time.addSecs(17);
            d.side = k % 2 ? -1 : 1;
            d.size = 1 + k % 3;
            d.price = d.side > 0 ? bar.low : bar.high;
            deals.insertDeal(d);
        }
        keyAxis->setRange(QCPRange(0, kLiveBars + 2));
        valueAxis->setRange(QCPRange(mid - 400, mid + 400));
    }

    SymbolInfoItem sym;
    TradingDataContainer data;
    TnBaseProp settings;
    DealModel deals;
    QlLinePlotItem item;
    std::unique_ptr<TnAxis> keyAxis;
    std::unique_ptr<TnAxis> valueAxis;
    TradingViewerPlot *plot = nullptr;
};

void BM_ViewerLiveTrades(benchmark::State &state)
{
    static LiveViewer *v = new LiveViewer;
    // The first free ten-minute slot after the prepared bars, so the live trades open new bars and
    // leave the old ones as they are.
    const QDateTime start = v->data.bars.last().time.addSecs(600);
    // Counts on over all iterations, because the viewer is kept and trade times must go on rising.
    // 5,000 seconds span 8 or 9 new bars of 600 s per iteration.
    qint64 second = 0;
    double perTrade = 0;
    double frame = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 5000; ++i) {
            TradeInfo trade;
            trade.volume = 1;
            // Cycles through one tick down, unchanged and one tick up from the last close, so the
            // price stays close to where it began.
            trade.price = v->data.bars.last().close + 0.25 * (i % 3 - 1);
            trade.time = start.addSecs(second++);
            benchmark::DoNotOptimize(v->data.addTrade(trade, 600, &v->sym, 0.25));
        }
        // Nanoseconds for 5,000 trades turned into microseconds for one: 10,000,000 ns give 2. The
        // worst iteration is kept.
        perTrade = std::max(perTrade, t.nsecsElapsed() / 5000.0 / 1000.0);
        QElapsedTimer p;
        p.start();
        const QImage img = v->item.toImage();
        benchmark::DoNotOptimize(img.constBits());
        frame = std::max(frame, p.nsecsElapsed() / 1e6);
        // t has been running since before the trades, so the iteration time holds the trades and
        // the repaint together; the counters show them apart.
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["us_per_trade"] = perTrade;
    state.counters["goal_us"] = 2;
    state.counters["frame_ms"] = frame;
    state.counters["goal_frame_ms"] = 16;
}
BENCHMARK(BM_ViewerLiveTrades)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// 30 days of minute rows as the backend sends them, every value a string.
const QList<QByteArray> &historyDays()
{
    static const QList<QByteArray> days = [] {
        QList<QByteArray> out;
        quint32 seed = 9;
        const auto next = [&seed] { return int((seed = seed * 1664525u + 1013904223u) >> 8); };
        double mid = 4500;
        for (int d = 0; d < 30; ++d) {
            QByteArray json("[");
            // Each day starts 86,400 s after the one before, and its 1,440 rows fill it without a
            // gap, which makes 43,200 rows in all.
            const qint64 start = kT0.addDays(d).toSecsSinceEpoch();
            for (int m = 0; m < 1440; ++m) {
                const double high = mid + 0.25 * (1 + next() % 4);
                const double low = mid - 0.25 * (1 + next() % 4);
                const double close = qBound(low, mid + 0.25 * (next() % 9 - 4), high);
                if (m)
                    json += ',';
                // The rows are chained: a close lies within its own high and low and becomes the
                // next open, also across midnight. The fixed seed keeps the text the same in every
                // run.
                json += QStringLiteral("{\"m\":\"%1\",\"po\":\"%2\",\"ph\":\"%3\",\"pl\":\"%4\","
                                       "\"pc\":\"%5\",\"sv\":\"%6\",\"dtd\":\"%7\",\"d\":\"%8\"}")
                                .arg(start + 60 * m)
                                .arg(mid)
                                .arg(high)
                                .arg(low)
                                .arg(close)
                                .arg(10 + next() % 500)
                                .arg(next() % 41 - 20)
                                .arg(next() % 41 - 20)
                                .toLatin1();
                mid = close;
            }
            out << json + ']';
        }
        return out;
    }();
    return days;
}

// range(0): the time frame in seconds.
void BM_LoadBars30Days(benchmark::State &state)
{
    // Fetched before the loop, so that building the JSON isn't timed.
    const QList<QByteArray> &days = historyDays();
    SymbolInfoItem sym;
    sym.id = 7;
    sym.md = 0.25;
    double worst = 0;
    qint64 bars = 0;
    for (auto _ : state) {
        // A new container per iteration, so each load starts with no bars. It is destroyed after
        // the time is read.
        TradingDataContainer data(&hub());
        QElapsedTimer t;
        t.start();
        // Days go in from oldest to newest, each with the date its rows were made for. At 600 s
        // ten rows share a bar, so the 43,200 rows cover 4,320 ten-minute spans.
        for (int d = 0; d < days.size(); ++d)
            data.loadBars(days.at(d), kT0.date().addDays(d), int(state.range(0)), &sym, 0.25);
        const double ms = t.nsecsElapsed() / 1e6;
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000);
        bars = data.count();
    }
    state.counters["bars"] = double(bars);
    state.counters["worst_ms"] = worst;
    state.counters["goal_ms"] = 150;
}
BENCHMARK(BM_LoadBars30Days)->Arg(60)->Arg(600)->UseManualTime()
        ->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin when it is
    // constructed. Offscreen drawing needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
