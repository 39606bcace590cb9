// Footprint repaint of the chart painter: 5,000 bars x 30 cells on a 1920 x 1080 plot.
// Goal: median at most 16 ms per full repaint on one core, allocations not growing with cells.
// Trading cases 5 and 6 (the views of cases 0 and 1 with 50 working orders and 2,000 own
// trades): trading_added paints them with and without the marks in turn; goal added_ms at
// most 1 ms.
#include "../tests/chartpaintrig.h"
#include "chart/priceaxis.h"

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

enum Case { AllVisible, Visible400, Texts45, Highlighted5, Bars50k, TradingAll, Trading400 };

struct Fixture
{
    explicit Fixture(Case c) : hub(nullptr, nullptr, false), rig(&hub)
    {
        const int bars = c == Bars50k ? 50000 : 5000;
        rig.settings.setBool("ClusterProfileMode", false);
        rig.settings.setInt("ValueFontSize", 9);
        rig.doc.stBarSize.setBool("Show", true);
        rig.doc.stTDSequential.setBool("Show", true);
        rig.generate(bars, 30);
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
        case TradingAll:
            rig.zoomOut();
            break;
        case Visible400:
        case Trading400:
            rig.keyAxis->setRange(QCPRange(lastBar - 400, lastBar));
            rig.valueAxis->setRange(QCPRange(end.low - 60, end.high + 60));
            break;
        case Texts45:
            rig.keyAxis->setRange(QCPRange(lastBar - 45, lastBar));
            rig.valueAxis->setRange(QCPRange(end.low - 1, end.high + 1));
            break;
        }
        image = QImage(rig.item.viewport().size(), QImage::Format_RGB32);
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
    for (int c : {AllVisible, Visible400, Texts45, Highlighted5, Bars50k, TradingAll, Trading400})
        b->Arg(c);
    b->Unit(benchmark::kMillisecond);
}
} // namespace

// Case 0 all visible, 1 400 visible, 2 45 with texts, 3 5% highlighted, 4 50,000 bars,
// 5 case 0 and 6 case 1 with the trading marks.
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
