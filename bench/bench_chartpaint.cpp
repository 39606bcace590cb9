// Repaint of the chart painter on a 1920 x 1080 plot: footprints of 5,000 bars x 30 cells,
// candle, line and tick charts, the right-edge DoM and flow columns, and the trading marks.
// Goals: median at most 16 ms per full repaint on one core, allocations not growing with
// cells; 50,000 candles within 1.5x of 5,000; the edge columns at most 1.5 ms added.
// Trading cases (the views of cases 0 and 1 with 50 working orders and 2,000 own trades):
// trading_added paints them with and without the marks in turn; goal added_ms at most 1 ms.
#include "../tests/chartpaintrig.h"
#include "chart/priceaxis.h"
#include "stream/symbolstream.h"
#include "stream/tradestream.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<long long> gAllocations{0};
}

void *operator new(std::size_t n)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {
constexpr double kGoalMs = 16.0;

enum Case {
    AllVisible,
    Visible400,
    Texts45,
    Highlighted5,
    Bars50k,
    Candles5k,
    Candles50k,
    Line50k,
    Ticks200k,
    EdgeBase5k,
    Edge5k,
    TradingAll,
    Trading400,
    DoubleAll,
    DoubleTexts45,
    BoxAll,
    BoxTexts45
};

// Boxes of period seconds over the bars, grouped by their open time as the chart window
// groups them.
QList<BoxPeriod> boxesOf(const QList<ClusterChartItem> &bars, int period)
{
    QList<BoxPeriod> out;
    qint64 mark = -1;
    for (int i = 0; i < bars.size(); ++i) {
        const ClusterChartItem &bar = bars.at(i);
        const qint64 start = bar.time.toSecsSinceEpoch() / period;
        if (start != mark) {
            out.append({bar.time, i, i, bar.high, bar.low});
            mark = start;
            continue;
        }
        BoxPeriod &b = out.last();
        b.lastBar = i;
        b.high = qMax(b.high, bar.high);
        b.low = qMin(b.low, bar.low);
    }
    return out;
}

// A book of 2 x 250 levels and a flow table of 2,000 levels around the last close.
void addEdgeRecords(TnData &hub, rig::PaintRig &rig)
{
    const double tick = rig::PaintRig::kTick;
    const double last = rig.doc.bars.constLast().close;
    rig.sym.withDom = true;
    rig.doc.idSymbol = 7;
    rig.doc.isTodayTo = true;
    rig.doc.withDoM = true;
    rig.doc.showFlowBuySell = 1;
    rig.doc.setLastPrice(last);
    rig.doc.lastPriceTime = QDateTime(QDate(2024, 3, 4), QTime(15, 59, 58), Qt::UTC);
    auto *stream = new SymbolStream(true, 0, 0, tick);
    delete hub.tradeStream->symbols.take(7);
    hub.tradeStream->symbols.insert(7, stream);
    for (int k = 0; k < 250; ++k) {
        DoMLevel bid;
        bid.price = last - k * tick;
        bid.size = 10 + (k * 37) % 300;
        bid.imbalance = (k * 13) % 90;
        stream->book.bids << bid;
        DoMLevel ask;
        ask.price = last + (k + 1) * tick;
        ask.size = 10 + (k * 53) % 280;
        ask.imbalance = (k * 17) % 70;
        stream->book.asks << ask;
    }
    stream->book.updateStat();
    for (int k = -1000; k < 1000; ++k)
        stream->prices.rows << PriceStatRow{last + k * tick, 50 + (k * 31 & 255), 50 + (k * 29 & 255)};
    stream->prices.recalcMax();
}

struct Fixture
{
    explicit Fixture(Case c) : hub(nullptr, nullptr, false), rig(&hub)
    {
        const int bars = c == Bars50k || c == Candles50k || c == Line50k ? 50000 : 5000;
        rig.settings.setBool("ClusterProfileMode", false);
        rig.settings.setInt("ValueFontSize", 9);
        rig.doc.stBarSize.setBool("Show", true);
        rig.doc.stTDSequential.setBool("Show", true);
        if (c == Ticks200k) {
            makeTicks(200000);
            image = QImage(rig.item.viewport().size(), QImage::Format_RGB32);
            return;
        }
        const bool plain = c == Candles5k || c == Candles50k || c == Line50k;
        rig.generate(bars, plain ? 6 : 30);
        if (plain) {
            rig.doc.chartKind = c == Line50k ? 4 : 0;
            rig.doc.chartBarType = 5;
        }
        if (c == Edge5k)
            addEdgeRecords(hub, rig);
        if (c == DoubleAll || c == DoubleTexts45) {
            rig.doc.chartKind = 2;
            rig.doc.clusterType1 = 0;
            rig.doc.clusterType2 = 1;
        }
        if (c == BoxAll || c == BoxTexts45) {
            rig.doc.chartKind = 3;
            rig.doc.tfBox1 = 3600;
            rig.doc.tfBox2 = 900;
            rig.doc.boxPeriods1 = boxesOf(rig.doc.bars, 3600);
            rig.doc.boxPeriods2 = boxesOf(rig.doc.bars, 900);
        }
        if (c == Highlighted5) {
            LimitCellState h;
            h.isApply = true;
            h.maxDrawSize = 12;
            h.drawStyle = 1;
            h.back = Qt::yellow;
            h.border = Qt::red;
            rig.doc.limitHighlights.insert(1, h);
            for (int i = 0; i < rig.doc.bars.size(); ++i)
                for (int k = 0; k < rig.doc.bars[i].cells.size(); ++k)
                    if ((i * 31 + k) % 20 == 0)
                        rig.doc.bars[i].cells[k].highlightKeys[CellLimitKey] = 1;
        }
        const double lastBar = double(bars);
        const ClusterChartItem &end = rig.doc.bars.constLast();
        if (c == TradingAll || c == Trading400)
            addTrading();
        switch (c) {
        case AllVisible:
        case Highlighted5:
        case Bars50k:
        case Candles5k:
        case Candles50k:
        case Line50k:
        case TradingAll:
        case DoubleAll:
        case BoxAll:
            rig.zoomOut();
            break;
        case EdgeBase5k:
        case Edge5k:
            // Every bar visible, with room for the columns right of the last one.
            rig.zoomOut();
            rig.keyAxis->setRange(QCPRange(0, lastBar * 1.12));
            break;
        case Ticks200k:
            break;
        case Visible400:
        case Trading400:
            rig.keyAxis->setRange(QCPRange(lastBar - 400, lastBar));
            rig.valueAxis->setRange(QCPRange(end.low - 60, end.high + 60));
            break;
        case Texts45:
        case DoubleTexts45:
        case BoxTexts45:
            rig.keyAxis->setRange(QCPRange(lastBar - 45, lastBar));
            rig.valueAxis->setRange(QCPRange(end.low - 1, end.high + 1));
            break;
        }
        image = QImage(rig.item.viewport().size(), QImage::Format_RGB32);
    }
    // Ticks of a random walk, all in view, in the tick layout.
    void makeTicks(int n)
    {
        rig.doc.chartType = 7;
        rig.doc.hiddenTicks = true;
        quint32 state = 9;
        double price = 4500;
        rig.doc.ticks.reserve(n);
        double high = price;
        double low = price;
        for (int i = 0; i < n; ++i) {
            state = state * 1664525u + 1013904223u;
            Tick1secItem t;
            t.time = QDateTime(QDate(2024, 3, 4), QTime(9, 30), Qt::UTC).addSecs(i / 4);
            price += (int((state >> 8) % 5) - 2) * rig::PaintRig::kTick;
            t.price = price;
            t.volume = 1 + (state >> 12) % 50;
            if ((state >> 4) % 23 == 0)
                t.hiddenVolume = 60;
            t.deltaTick = (state >> 20) % 2 ? 1 : -1;
            rig.doc.ticks.append(t);
            rig.doc.clusterMax.volume = qMax(rig.doc.clusterMax.volume, t.volume);
            rig.doc.clusterMax.hiddenVolume = qMax(rig.doc.clusterMax.hiddenVolume, t.hiddenVolume);
            high = qMax(high, price);
            low = qMin(low, price);
        }
        rig.keyAxis->setRange(QCPRange(0, n));
        rig.valueAxis->setRange(QCPRange(low - 1, high + 1));
    }

    // 50 orders around the last price, 2,000 trades over the bars (the last five after
    // the last bar, placed again on every paint), a long position with its texts.
    void addTrading()
    {
        trading.createChartTradingSettings();
        rig.plot->tradingSettings = &trading;
        rig.plot->orders = &orders;
        rig.doc.trading = 1;
        const QList<ClusterChartItem> &bars = rig.doc.bars;
        const int n = int(bars.size());
        const double last = bars.constLast().close;
        for (int k = 0; k < 50; ++k) {
            ChartOrder o;
            o.order.id = k + 1;
            o.order.type = k % 10 == 0 ? 5 : k % 2 ? 3 : 2;
            o.order.side = k % 2 ? 1 : -1;
            o.order.size = 1 + k % 4;
            o.order.price = last + (k % 2 ? -1 : 1) * (1 + k % 25) * rig::PaintRig::kTick;
            if (o.order.type == 5)
                o.order.alertPrice = o.order.price + o.order.side * rig::PaintRig::kTick;
            o.order.comment = k % 7 == 0 ? QStringLiteral("T/P=8") : QString();
            o.order.date = bars.at(n - 1 - k * 37).time;
            orders.append(o);
        }
        for (int k = 0; k < 2000; ++k) {
            DealItem d;
            d.id = k + 1;
            d.side = k % 3 ? 1 : -1;
            d.size = 1 + k % 5;
            const int bar = k < 1995 ? k * (n - 1) / 1995 : n - 1;
            const ClusterChartItem &b = bars.at(bar);
            d.price = b.low + (k % 7) * rig::PaintRig::kTick;
            d.date = k < 1995 ? b.time.addSecs(k % 60) : b.time.addSecs(120 + k);
            rig.doc.deals.insertDeal(d);
        }
        PositionMarks &m = rig.doc.positionMarks;
        m.qty = 4;
        m.avgPrice = last - 2;
        m.positionText = QStringLiteral("4 L Bought");
        m.pipsText = QStringLiteral("+8.0pips");
        m.openPLText = QStringLiteral("$400.00");
        m.openPLText2 = QStringLiteral("+0.05%");
    }

    TnData hub;
    rig::PaintRig rig;
    TnBaseProp trading;
    QList<ChartOrder> orders;
    QImage image;
};

void report(benchmark::State &state, std::vector<double> &ms, long long allocations)
{
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double p95 = ms[std::min(ms.size() - 1, size_t(ms.size() * 0.95))];
    state.counters["median_ms"] = median;
    state.counters["p95_ms"] = p95;
    state.counters["goal_ms"] = kGoalMs;
    state.counters["allocs"] = double(allocations) / double(ms.size());
}

template<bool Full>
void BM_Paint(benchmark::State &state)
{
    Fixture f(Case(state.range(0)));
    std::vector<double> ms;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = gAllocations.load();
        const auto t0 = std::chrono::steady_clock::now();
        if (Full) {
            QImage img = f.rig.item.toImage();
            benchmark::DoNotOptimize(img.constBits());
        } else {
            QPainter p(&f.image);
            f.rig.plot->draw(&p);
        }
        const auto t1 = std::chrono::steady_clock::now();
        allocations += gAllocations.load() - before;
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    report(state, ms, allocations);
}

// The same pass with the trading marks and without them, alternating, so that the load of
// the machine falls on both alike: added_ms is the difference of the two medians.
void BM_TradingAdded(benchmark::State &state)
{
    Fixture f(Case(state.range(0)));
    std::vector<double> on;
    std::vector<double> off;
    long long allocations = 0;
    for (auto _ : state) {
        for (int trading : {1, 0}) {
            f.rig.doc.trading = quint8(trading);
            const long long before = gAllocations.load();
            const auto t0 = std::chrono::steady_clock::now();
            {
                QPainter p(&f.image);
                f.rig.plot->draw(&p);
            }
            const auto t1 = std::chrono::steady_clock::now();
            (trading ? on : off).push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            if (trading)
                allocations += gAllocations.load() - before;
        }
    }
    std::sort(on.begin(), on.end());
    std::sort(off.begin(), off.end());
    const double medianOn = on[on.size() / 2];
    const double medianOff = off[off.size() / 2];
    state.counters["with_ms"] = medianOn;
    state.counters["without_ms"] = medianOff;
    state.counters["added_ms"] = medianOn - medianOff;
    state.counters["goal_added_ms"] = 1.0;
    state.counters["allocs"] = double(allocations) / double(on.size());
}

void cases(benchmark::internal::Benchmark *b)
{
    b->ArgName("case");
    for (int c : {AllVisible, Visible400, Texts45, Highlighted5, Bars50k, Candles5k, Candles50k,
                  Line50k, Ticks200k, EdgeBase5k, Edge5k, TradingAll, Trading400, DoubleAll,
                  DoubleTexts45, BoxAll, BoxTexts45})
        b->Arg(c);
    b->Unit(benchmark::kMillisecond);
}
} // namespace

// Footprints: case 0 all visible, 1 400 visible, 2 45 with texts, 3 5% highlighted,
// 4 50,000 bars. 5 and 6 candles of 5,000 and 50,000 bars, 7 a line of 50,000 bars, 8 a tick
// chart of 200,000 ticks; 9 the footprints of case 0 with room at the right edge, 10 the
// same with a book of 2 x 250 and a flow table of 2,000 levels there; 11 case 0 and 12
// case 1 with the trading marks; 13 and 14 the footprints of cases 0 and 2 as a Volume/Delta
// double footprint, 15 and 16 as a box chart of 60- and 15-minute boxes.
BENCHMARK_TEMPLATE(BM_Paint, true)->Name("toImage_1920x1080")->Apply(cases);
BENCHMARK_TEMPLATE(BM_Paint, false)->Name("pass_only")->Apply(cases);
BENCHMARK(BM_TradingAdded)->Name("trading_added")->ArgName("case")->Arg(TradingAll)->Arg(Trading400)
        ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
