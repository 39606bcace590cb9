// Repaint of the chart painter on a 1920 x 1080 plot: footprints of 5,000 bars x 30 cells,
// candle, line and tick charts, the right-edge DoM and flow columns, and the trading marks.
// Goals: median at most 16 ms per full repaint on one core, allocations not growing with
// cells; 50,000 candles within 1.5x of 5,000; the edge columns at most 1.5 ms added.
// Trading cases (the views of cases 0 and 1 with 50 working orders and 2,000 own trades):
// trading_added paints them with and without the marks in turn; goal added_ms at most 1 ms.
// studies_added does the same with every study on (goal: with_ms at most 16, added_ms 4).
// Both also paint the marks with every text drawn as text (texts_ms, texts_added_ms: the
// trade sizes and pivot labels not blended from their images) and print goal_met, 1 when
// the figures meet their goals.
// Behind the bars (layer_added, painted with and without the layer in turn): the heat map on
// 400 visible of 5,000 bars with 2 x 250 levels each (goal at most 6 ms added), one-hour time
// bands and the session lines over 100,000 bars viewed at the end, and a price grid at 60,000
// with a step of 0.1 (goal at most 1 ms added each).
// Profile cases (the views of cases 0 and 1 with 20 second time-frame profiles of 400
// levels, rays and summaries on): profiles_added paints them with and without the profiles
// in turn; goal added_ms at most 3 ms.
// Histogram cases: ten horizontal histograms over 2,000 levels and eight vertical rows on the
// footprints of cases 0 and 1; hists_added paints them with and without the rows in turn,
// goal added_ms at most 3 ms. The combined case adds them to the edge columns, the studies
// and 50 working orders.
#include "../tests/chartpaintrig.h"
#include "chart/plot/priceaxis.h"
#include "stream/symbolstream.h"
#include "stream/tradestream.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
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
    HistsAll,
    Hists400,
    Combined,
    ProfilesAll,
    Profiles400,
    Heatmap400,
    TimeBands100k,
    PriceGrid60k,
    DoubleAll,
    DoubleTexts45,
    BoxAll,
    BoxTexts45
};

// Ten horizontal histograms over 2,000 levels around the last close and the eight vertical
// rows of the default list, all switched on.
void addHistograms(rig::PaintRig &rig)
{
    const double tick = rig::PaintRig::kTick;
    ClusterChart &doc = rig.doc;
    const double mid = std::round(doc.bars.constLast().close / tick) * tick;
    HorzHistList &hh = doc.hhist;
    hh.rows = QList<HorzHistItem>(HorzHistLevel::Slots);
    hh.levels.clear();
    hh.levels.reserve(2000);
    for (int k = 0; k < 2000; ++k) {
        HorzHistLevel l(mid + (k - 1000) * tick);
        for (int n = 0; n < HorzHistLevel::Slots; ++n)
            l.values[n] = 10 + (k * (n + 3) * 37) % 900 - (n % 5 == 1 ? 450 : 0);
        l.oi = 5 + k % 300;
        hh.levels.append(l);
    }
    const int types[HorzHistLevel::Slots] = {0, 1, 2, 3, 4, 5, 0, 1, 0, 2};
    for (int n = 0; n < HorzHistLevel::Slots; ++n) {
        HorzHistItem &r = hh.rows[n];
        r.state = r.active = r.loaded = true;
        r.vType = types[n];
        r.tf = n;
        r.hSize = 4 + n;
        r.selfArea = n % 3 == 0;
        r.maxValue = 910;
        r.pocPrice = mid + (n - 5) * tick;
        r.highPrice = hh.levels.constLast().price;
        r.lowPrice = hh.levels.constFirst().price;
        r.mvRay = r.mvLabel = r.vType == 0;
        r.tpoSize = r.vType == 0 ? 70 : 0;
        r.vaHigh = mid + 20 * tick;
        r.vaLow = mid - 20 * tick;
        r.hlLine = n == 0;
    }
    for (VertHistItem &v : doc.vhist2.rows) {
        v.state = v.active = true;
        v.twoColour = v.hType != 0 && v.hType != 3;
    }
    doc.vertHistMax.clear();
    for (const ClusterChartItem &b : std::as_const(doc.bars))
        doc.accumulateVertHistMax(b, doc.vertHistMax);
}

void setHistograms(ClusterChart &doc, bool on)
{
    for (HorzHistItem &r : doc.hhist.rows)
        r.active = on;
    for (VertHistItem &v : doc.vhist2.rows)
        v.active = on;
}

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
        const int bars = c == Bars50k || c == Candles50k || c == Line50k ? 50000
                : c == TimeBands100k                                 ? 100000
                                                                     : 5000;
        rig.settings.setBool("ClusterProfileMode", false);
        rig.settings.setInt("ValueFontSize", 9);
        rig.doc.stBarSize.setBool("Show", true);
        rig.doc.stTDSequential.setBool("Show", true);
        if (c == Ticks200k) {
            makeTicks(200000);
            image = QImage(rig.item.viewport().size(), QImage::Format_RGB32);
            return;
        }
        const bool plain = c == Candles5k || c == Candles50k || c == Line50k || c == TimeBands100k;
        rig.generate(bars, plain ? 6 : 30);
        if (plain) {
            rig.doc.chartKind = c == Line50k ? 4 : 0;
            rig.doc.chartBarType = 5;
        }
        if (c == Edge5k || c == Combined)
            addEdgeRecords(hub, rig);
        if (c == HistsAll || c == Hists400 || c == Combined)
            addHistograms(rig);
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
        if (c == TradingAll || c == Trading400 || c == Combined)
            addTrading();
        if (c == ProfilesAll || c == Profiles400)
            addProfiles();
        if (c == Heatmap400)
            addHeatmap();
        if (c == TimeBands100k) {
            GridItem bands;
            bands.val = 3600;
            bands.isLine = false;
            bands.color1 = bands.color2 = QColor(0x20, 0x28, 0x30);
            rig.doc.grid.setDefault();
            rig.doc.grid.rows << bands;
            rig.doc.sessionEnd = rig.doc.bars.constLast().time.addSecs(3 * 3600);
        }
        if (c == PriceGrid60k) {
            rig.sym.md = 0.05;
            GridItem prices;
            prices.gridType = GridTypes::GtPrice;
            prices.val = 2;
            prices.isLine = false;
            prices.color1 = QColor(0x20, 0x28, 0x30);
            prices.color2 = QColor(0x30, 0x38, 0x40);
            rig.doc.grid.rows = {prices};
        }
        if (c == Combined) {
            for (const ClusterChart::StudyGroup &g : rig.doc.studyGroups())
                if (g.group->bools.contains(QStringLiteral("Show")))
                    g.group->setBool("Show", true);
        }
        switch (c) {
        case AllVisible:
        case Highlighted5:
        case Bars50k:
        case Candles5k:
        case Candles50k:
        case Line50k:
        case TradingAll:
        case HistsAll:
        case ProfilesAll:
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
        case Hists400:
        case Combined:
        case Profiles400:
        case Heatmap400:
        case TimeBands100k:
            rig.keyAxis->setRange(QCPRange(lastBar - 400, lastBar));
            rig.valueAxis->setRange(QCPRange(end.low - 60, end.high + 60));
            break;
        case PriceGrid60k:
            rig.keyAxis->setRange(QCPRange(lastBar - 400, lastBar));
            rig.valueAxis->setRange(QCPRange(60000, 60010));
            break;
        case DoubleTexts45:
        case BoxTexts45:
        case Texts45:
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

    // 20 hourly periods over the bars, 400 levels each from the period's low, every POC ray
    // drawn and every summary shown.
    void addProfiles()
    {
        const double tick = rig::PaintRig::kTick;
        const QList<ClusterChartItem> &bars = rig.doc.bars;
        const int n = int(bars.size());
        const int per = n / 20;
        rig.doc.tf2 = 3600;
        rig.doc.periodProfileStep = tick;
        TnBaseProp &s = rig.doc.tf2Settings;
        s.setString("DataType", "VD");
        s.setBool("MaxVolumeRay", true);
        s.setBool("MaxVolRayAlways", true);
        s.setBool("VolHist", true);
        qint64 *m = rig.doc.profileMax;
        for (int k = 0; k < 20; ++k) {
            PeriodProfile p;
            p.firstBar = k * per;
            p.lastBar = k == 19 ? n - 1 : (k + 1) * per - 1;
            p.start = bars.at(p.firstBar).time;
            double low = bars.at(p.firstBar).low;
            for (qint64 i = p.firstBar; i <= p.lastBar; ++i)
                low = qMin(low, bars.at(i).low);
            for (int j = 0; j < 400; ++j) {
                ProfileLevel l;
                l.price = low + j * tick;
                const int d = qAbs(j - 200);
                l.volume = 50 + (200 - d) * 40 + (j * 37 + k * 11) % 300;
                l.deltaAggr = l.deltaTick = ((j * 53 + k) % 200 - 100) * 8;
                p.volume += l.volume;
                p.deltaAggr += l.deltaAggr;
                if (l.volume > p.maxLevelVolume) {
                    p.maxLevelVolume = l.volume;
                    p.poc = l.price;
                }
                p.levels.append(l);
            }
            p.deltaTick = p.deltaAggr;
            p.low = p.levels.constFirst().price;
            p.high = p.levels.constLast().price;
            p.valueArea(70, p.valueAreaHigh, p.valueAreaLow);
            p.valueArea(30, p.valueAreaHigh2, p.valueAreaLow2);
            p.pocState = k % 2 ? int(p.lastBar + per / 2) : 0;
            m[0] = qMax(m[0], p.maxLevelVolume);
            m[1] = qMax(m[1], p.volume);
            m[2] = m[3] = qMax(m[3], qAbs(p.deltaAggr));
            rig.doc.periodProfiles.append(p);
        }
    }

    // 250 levels a side around each bar's close, the book's sizes changing from bar to bar.
    void addHeatmap()
    {
        const double tick = rig::PaintRig::kTick;
        rig.doc.heatmapOn = 1;
        rig.doc.stHeatmap.setString("Position", "T");
        rig.doc.stHeatmap.setString("Palette", "C");
        rig.doc.stHeatmap.setInt("LowerCut", 0);
        for (int i = 0; i < rig.doc.bars.size(); ++i) {
            ClusterChartItem &b = rig.doc.bars[i];
            qint64 max = 0;
            for (int k = 0; k < 250; ++k) {
                const qint64 bid = 10 + (k * 37 + i * 11) % 300;
                const qint64 ask = 10 + (k * 53 + i * 7) % 280;
                b.heatLevelsA.append({b.close - k * tick, bid, QColor()});
                b.heatLevelsB.append({b.close + (k + 1) * tick, ask, QColor()});
                max = qMax(max, qMax(bid, ask));
            }
            b.heatMaxSize = max;
        }
    }
    // Switches the layer of the case on or off.
    void setLayer(Case c, bool on)
    {
        if (c == Heatmap400) {
            rig.doc.heatmapOn = on ? 1 : 0;
            return;
        }
        for (GridItem &g : rig.doc.grid.rows)
            g.state = on;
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
    std::vector<double> texts;
    for (auto _ : state) {
        // 2: the marks with every text drawn as text.
        for (int trading : {1, 0, 2}) {
            f.rig.doc.trading = quint8(trading ? 1 : 0);
            TextImages::enabled() = trading != 2;
            const long long before = gAllocations.load();
            const auto t0 = std::chrono::steady_clock::now();
            {
                QPainter p(&f.image);
                f.rig.plot->draw(&p);
            }
            const auto t1 = std::chrono::steady_clock::now();
            TextImages::enabled() = true;
            const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
            (trading == 1 ? on : trading == 0 ? off : texts).push_back(ms);
            if (trading == 1)
                allocations += gAllocations.load() - before;
        }
    }
    std::sort(on.begin(), on.end());
    std::sort(off.begin(), off.end());
    std::sort(texts.begin(), texts.end());
    const double medianOn = on[on.size() / 2];
    const double medianOff = off[off.size() / 2];
    state.counters["with_ms"] = medianOn;
    state.counters["without_ms"] = medianOff;
    state.counters["added_ms"] = medianOn - medianOff;
    state.counters["goal_added_ms"] = 1.0;
    state.counters["goal_met"] = medianOn - medianOff <= 1.0 ? 1 : 0;
    state.counters["texts_ms"] = texts[texts.size() / 2];
    state.counters["texts_added_ms"] = texts[texts.size() / 2] - medianOff;
    state.counters["allocs"] = double(allocations) / double(on.size());
}

// The pass with the histograms and without them, alternating; added_ms as above.
void BM_HistsAdded(benchmark::State &state)
{
    Fixture f(Case(state.range(0)));
    std::vector<double> on;
    std::vector<double> off;
    for (auto _ : state) {
        for (bool shown : {true, false}) {
            setHistograms(f.rig.doc, shown);
            const auto t0 = std::chrono::steady_clock::now();
            {
                QPainter p(&f.image);
                f.rig.plot->draw(&p);
            }
            const auto t1 = std::chrono::steady_clock::now();
            (shown ? on : off).push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
    }
    std::sort(on.begin(), on.end());
    std::sort(off.begin(), off.end());
    state.counters["with_ms"] = on[on.size() / 2];
    state.counters["without_ms"] = off[off.size() / 2];
    state.counters["added_ms"] = on[on.size() / 2] - off[off.size() / 2];
    state.counters["goal_added_ms"] = 3.0;
}

// Every study over the fixture's bars: ATR, RSI with its average, SuperTrend, pivots of
// 390-bar periods, TD setup lines, fractals of period 1000, five averages, four VWAP rows of
// two bands each, TWAP, unfinished auctions and the bar-complete text. on false turns them
// off again.
void setStudies(rig::PaintRig &r, bool on)
{
    ClusterChart &d = r.doc;
    for (TnBaseProp *g : {&d.stATR, &d.stRCI, &d.stSupertrend, &d.stPivotPoints,
                          &d.stWilliamsFractals, &d.stTWap, &d.stUnfinishedAuction,
                          &d.stBarComplete})
        g->setBool("Show", on);
    d.movingAverageOn = on;
    for (VwapItem *row : std::as_const(d.vwap.rows))
        row->hasData = on;
    d.barCompletePercent = on ? 57 : -1;
}

void addStudies(rig::PaintRig &r)
{
    ClusterChart &d = r.doc;
    const double tick = rig::PaintRig::kTick;
    d.stWilliamsFractals.setInt("Period", 1000);
    const int periods[5] = {9, 21, 50, 100, 200};
    for (int k = 0; k < 5; ++k) {
        const QString n = QString::number(k + 1);
        d.stMovingAverage.setInt("Period" + n, periods[k]);
        d.stMovingAverage.setString("Type" + n, k % 2 ? "S" : "E");
    }
    const qint64 n = d.bars.size();
    for (qint64 i = 0; i < n; ++i) {
        ClusterChartItem &b = d.bars[i];
        b.trueRange = b.high - b.low;
        b.priceVolumeSum = 0;
        for (const ClusterCell &c : b.cells)
            b.priceVolumeSum += c.price * double(c.volume);
    }
    // The studies are on while their values are worked out: each calc does nothing for a
    // study that is off.
    setStudies(r, true);
    d.stATR.setInt("Period", 14);
    d.calcAtr();
    d.calcRci();
    d.calcSupertrend();
    d.calcMovingAverages();
    for (qint64 start = 0; start < n; start += 390) {
        PivotPeriod p;
        p.firstBar = qint32(start);
        p.lastBar = start + 390 < n ? qint32(start + 389) : -1;
        const double mid = d.bars.at(start).close;
        p.pp = mid;
        p.r1 = mid + 10 * tick;
        p.s1 = mid - 10 * tick;
        p.r2 = mid + 20 * tick;
        p.s2 = mid - 20 * tick;
        p.r3 = mid + 30 * tick;
        p.s3 = mid - 30 * tick;
        d.pivotPeriods << p;
    }
    for (qint64 i = 50; i < n; i += 97)
        d.tdValues << (i % 2 ? i : -i);
    for (qint64 i = 0; i < n; i += 11)
        d.bars[i].unfinishedHigh = i + 7 < n ? qint32(i + 7) : 0;
    // Four rows restarting every 60, 390, 1950 and 5000 bars, each with two bands.
    d.vwap.clearRows();
    const int spans[4] = {60, 390, 1950, 5000};
    for (int m = 0; m < 4; ++m) {
        auto *row = new VwapItem;
        row->state = true;
        row->color = QColor::fromHsv(60 * m, 200, 255);
        row->lineWidth = m == 0 ? 2 : 1;
        row->dev.items = {VwapDevItem{10, VwapTypes::DtPers, QColor(0xff, 0x60, 0x60), 1, -1},
                          VwapDevItem{-20, VwapTypes::DtPips, QColor(0x60, 0xff, 0x60), 1, -1}};
        d.vwap.rows << row;
        double vol = 0;
        double pv = 0;
        double sq = 0;
        for (qint64 i = 0; i < n; ++i) {
            ClusterChartItem &b = d.bars[i];
            if (i % spans[m] == 0)
                vol = pv = sq = 0;
            vol += double(b.volume);
            pv += b.priceVolumeSum;
            VwapPoint &pt = b.vwapPoints[m];
            pt.periodStart = i % spans[m] == 0;
            pt.volume = vol;
            pt.priceVolume = pv;
            pt.vwapValue = pv / vol;
            sq += double(b.volume) * (b.close - pt.vwapValue) * (b.close - pt.vwapValue);
            pt.deviationSum = sq;
            pt.deviation = std::sqrt(sq / vol);
        }
    }
    double sum = 0;
    for (qint64 i = 0; i < n; ++i) {
        ClusterChartItem &b = d.bars[i];
        if (i % 390 == 0)
            sum = 0;
        sum += (b.high + b.low) / 2;
        b.twapCount = int(i % 390 + 1);
        b.twap = sum / b.twapCount;
    }
    setStudies(r, true);
}

// The footprints of a case with every study and without them, alternating: added_ms is
// the studies' share of a repaint.
void BM_StudiesAdded(benchmark::State &state)
{
    Fixture f(Case(state.range(0)));
    addStudies(f.rig);
    std::vector<double> on;
    std::vector<double> off;
    std::vector<double> texts;
    for (auto _ : state) {
        // 2: the studies with every label drawn as text.
        for (int studies : {1, 0, 2}) {
            setStudies(f.rig, studies != 0);
            TextImages::enabled() = studies != 2;
            const auto t0 = std::chrono::steady_clock::now();
            {
                QPainter p(&f.image);
                f.rig.plot->draw(&p);
            }
            const auto t1 = std::chrono::steady_clock::now();
            TextImages::enabled() = true;
            const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
            (studies == 1 ? on : studies == 0 ? off : texts).push_back(ms);
        }
    }
    std::sort(on.begin(), on.end());
    std::sort(off.begin(), off.end());
    std::sort(texts.begin(), texts.end());
    const double medianOn = on[on.size() / 2];
    const double medianOff = off[off.size() / 2];
    state.counters["with_ms"] = medianOn;
    state.counters["without_ms"] = medianOff;
    state.counters["added_ms"] = medianOn - medianOff;
    state.counters["goal_ms"] = kGoalMs;
    state.counters["goal_added_ms"] = 4.0;
    state.counters["goal_met"] = medianOn <= kGoalMs && medianOn - medianOff <= 4.0 ? 1 : 0;
    state.counters["texts_ms"] = texts[texts.size() / 2];
    state.counters["texts_added_ms"] = texts[texts.size() / 2] - medianOff;
}

// The profiles on and off, alternating, as trading_added does.
void BM_ProfilesAdded(benchmark::State &state)
{
    Fixture f(Case(state.range(0)));
    std::vector<double> on;
    std::vector<double> off;
    long long allocations = 0;
    for (auto _ : state) {
        for (int tf2 : {3600, 0}) {
            f.rig.doc.tf2 = tf2;
            const long long before = gAllocations.load();
            const auto t0 = std::chrono::steady_clock::now();
            {
                QPainter p(&f.image);
                f.rig.plot->draw(&p);
            }
            const auto t1 = std::chrono::steady_clock::now();
            (tf2 ? on : off).push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            if (tf2)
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
    state.counters["goal_ms"] = kGoalMs;
    state.counters["goal_added_ms"] = 3.0;
    state.counters["allocs"] = double(allocations) / double(on.size());
}

// The pass with the case's layer and without it, alternating; added_ms is the difference.
void BM_LayerAdded(benchmark::State &state)
{
    const Case c = Case(state.range(0));
    Fixture f(c);
    std::vector<double> on;
    std::vector<double> off;
    for (auto _ : state) {
        for (bool layer : {true, false}) {
            f.setLayer(c, layer);
            const auto t0 = std::chrono::steady_clock::now();
            {
                QPainter p(&f.image);
                f.rig.plot->draw(&p);
            }
            const auto t1 = std::chrono::steady_clock::now();
            (layer ? on : off).push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
    }
    std::sort(on.begin(), on.end());
    std::sort(off.begin(), off.end());
    state.counters["with_ms"] = on[on.size() / 2];
    state.counters["without_ms"] = off[off.size() / 2];
    state.counters["added_ms"] = on[on.size() / 2] - off[off.size() / 2];
    state.counters["goal_added_ms"] = c == Heatmap400 ? 6.0 : 1.0;
}

// 50,000 bars painted at the same pixels with the last 400, the last 5,000 and all of them
// in view, in turn, each view's prices fitted to its bars: the cost should follow the
// pixels, not the bars. Kind 0 footprints of 30 cells, 1 candles. Goals: all 50,000 at
// most 1.5x the 5,000, and footprints at most 16 ms.
void BM_VisibleBars(benchmark::State &state)
{
    const bool candles = state.range(0) == 1;
    Fixture f(candles ? Candles50k : Bars50k);
    const QList<ClusterChartItem> &bars = f.rig.doc.bars;
    const int n = int(bars.size());
    struct View
    {
        int count;
        double low;
        double high;
        std::vector<double> ms;
    };
    View views[3] = {{400, 0, 0, {}}, {5000, 0, 0, {}}, {n, 0, 0, {}}};
    for (View &v : views) {
        v.low = bars.at(n - 1).low;
        v.high = bars.at(n - 1).high;
        for (int i = n - v.count; i < n; ++i) {
            v.low = qMin(v.low, bars.at(i).low);
            v.high = qMax(v.high, bars.at(i).high);
        }
    }
    for (auto _ : state) {
        for (View &v : views) {
            f.rig.keyAxis->setRange(QCPRange(double(n - v.count), double(n)));
            f.rig.valueAxis->setRange(
                    QCPRange(v.low - rig::PaintRig::kTick, v.high + rig::PaintRig::kTick));
            const auto t0 = std::chrono::steady_clock::now();
            {
                QPainter p(&f.image);
                f.rig.plot->draw(&p);
            }
            const auto t1 = std::chrono::steady_clock::now();
            v.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
    }
    double median[3];
    for (int k = 0; k < 3; ++k) {
        std::sort(views[k].ms.begin(), views[k].ms.end());
        median[k] = views[k].ms[views[k].ms.size() / 2];
    }
    state.counters["ms_400"] = median[0];
    state.counters["ms_5000"] = median[1];
    state.counters["ms_50000"] = median[2];
    state.counters["ratio_50000_5000"] = median[2] / median[1];
    state.counters["goal_ratio"] = 1.5;
    if (!candles)
        state.counters["goal_ms"] = kGoalMs;
}

void cases(benchmark::internal::Benchmark *b)
{
    b->ArgName("case");
    for (int c : {AllVisible, Visible400, Texts45, Highlighted5, Bars50k, Candles5k, Candles50k,
                  Line50k, Ticks200k, EdgeBase5k, Edge5k, TradingAll, Trading400, HistsAll,
                  Hists400, Combined, ProfilesAll, Profiles400,
                  Heatmap400, TimeBands100k, PriceGrid60k, DoubleAll, DoubleTexts45, BoxAll,
                  BoxTexts45})
        b->Arg(c);
    b->Unit(benchmark::kMillisecond);
}
} // namespace

// Footprints: case 0 all visible, 1 400 visible, 2 45 with texts, 3 5% highlighted,
// 4 50,000 bars. 5 and 6 candles of 5,000 and 50,000 bars, 7 a line of 50,000 bars, 8 a tick
// chart of 200,000 ticks; 9 the footprints of case 0 with room at the right edge, 10 the
// same with a book of 2 x 250 and a flow table of 2,000 levels there; 11 case 0 and 12
// case 1 with the trading marks; 13 case 0 and 14 case 1 with the histograms, 15 case 1
// with the histograms, the edge columns, every study and the trading marks; 16 case 0 and
// 17 case 1 with 20 period profiles; 18 case 1 with the heat map, 19 time bands over
// 100,000 candles, 20 a price grid at 60,000; 21 and 22 the footprints of cases 0 and 2 as
// a Volume/Delta double footprint, 23 and 24 as a box chart of 60- and 15-minute boxes.
BENCHMARK_TEMPLATE(BM_Paint, true)->Name("toImage_1920x1080")->Apply(cases);
BENCHMARK_TEMPLATE(BM_Paint, false)->Name("pass_only")->Apply(cases);
// Every study on the footprints of case 0 (all visible) and case 1 (400 visible).
BENCHMARK(BM_StudiesAdded)->Name("studies_added")->ArgName("case")->Arg(AllVisible)->Arg(Visible400)
        ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TradingAdded)->Name("trading_added")->ArgName("case")->Arg(TradingAll)->Arg(Trading400)
        ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistsAdded)->Name("hists_added")->ArgName("case")->Arg(HistsAll)->Arg(Hists400)
        ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfilesAdded)->Name("profiles_added")->ArgName("case")->Arg(ProfilesAll)
        ->Arg(Profiles400)->Unit(benchmark::kMillisecond);
// The same pixels with 400, 5,000 and 50,000 bars in view: kind 0 footprints, 1 candles.
BENCHMARK(BM_VisibleBars)->Name("visible_bars")->ArgName("kind")->Arg(0)->Arg(1)
        ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerAdded)->Name("layer_added")->ArgName("case")->Arg(Heatmap400)
        ->Arg(TimeBands100k)->Arg(PriceGrid60k)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
