// The user's drawings over a 1920 x 1080 chart: 500 drawings of every kind painted into a
// QImage (goal: under 4 ms per paint), and the hover hit test over the 500 cached drawings
// (goal: under 50 us per test, pointer away from every drawing so that all are tried).
// Drawn profiles: one computed over 5,000 bars of 100 cells (goal: under 30 ms), and a live
// trade added to 20 extended profiles (goal: under 5 us a trade).
#include "../tests/chartpaintrig.h"
#include "app/tnqmltype.h"
#include "chart/draw/drawlist.h"
#include "chart/data/tick1secitem.h"
#include "settings/tnbaseprop.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QStandardPaths>

#include <memory>

namespace {

// The chart, its 500 drawings and the image they are painted into, shared by the paint and hover
// benchmarks. The hub is declared before the rig because the rig is built from its raw pointer:
// members are destroyed in reverse order, so the rig goes first.
struct Fixture
{
    Fixture()
    {
        QStandardPaths::setTestModeEnabled(true);
        hub = std::make_unique<TnData>(nullptr, nullptr, false);
        rig = std::make_unique<rig::PaintRig>(hub.get());
        rig->generate(200, 12);
        rig->setView(100, 4480);
        rig->doc.drawList = &list;
        rig->item.drawToolsOn = true;
        const QDateTime t0(QDate(2024, 3, 4), QTime(9, 30), Qt::UTC);
        for (int i = 0; i < 500; ++i) {
            DrawItem d;
            d.uuid = QUuid::createUuid();
            d.cdate = QDate(2024, 3, 4);
            d.tf = 60;
            const int types[] = {0, 1, 2, 3, 4, 5, 6, 7};
            d.drawType = types[i % 8];
            d.color = QColor::fromHsv((i * 37) % 360, 200, 230);
            d.fiboColor = Qt::yellow;
            d.fiboList = {0, 23.6, 38.2, 50, 61.8, 100};
            d.transparency = i % 3 == 0 ? 60 : 0;
            d.text = QStringLiteral("Note %1").arg(i);
            // Starts fall on bars 100 to 189 and ends three to eight bars later, so no drawing
            // reaches beyond bar 197 of the 200 generated.
            const int bar = 100 + (i * 7) % 90;
            d.moment1 = t0.addSecs(60 * bar);
            d.moment2 = t0.addSecs(60 * (bar + 3 + i % 6));
            d.price1 = 4482 + (i % 40) * 0.5;
            d.price2 = d.price1 + 1.5 + (i % 5);
            // Only kind 0 gets a ray value. Its i are multiples of 8, so 0, 8 and 16 give 0, 2 and
            // 1, and all three values occur.
            d.ray = d.drawType == 0 ? i % 3 : 0;
            list.list.append(d);
        }
        image = QImage(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        clear();
        // This first paint fills the cache of drawn shapes, which the hover test searches without
        // painting anything itself, so that test also works when it is run alone.
        paint();
    }
    void clear() { image.fill(Qt::black); }
    void paint()
    {
        QPainter p(&image);
        rig->plot->drawTool.paintDrawings(&p, &list, nullptr, false);
    }
    std::unique_ptr<TnData> hub;
    std::unique_ptr<rig::PaintRig> rig;
    DrawList list{7};
    QImage image;
};

Fixture &fixture()
{
    // Made on first use, which is ahead of the timed loop and after main() has created the
    // QGuiApplication that painting text needs.
    static Fixture f;
    return f;
}

void BM_PaintDrawings(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        // The image cleared for each paint, untimed: that is the chart's, not the drawings'.
        state.PauseTiming();
        f.clear();
        state.ResumeTiming();
        f.paint();
    }
    state.counters["drawings"] = 500;
    state.counters["goal_ms"] = 4;
}

void BM_HoverHitTest(benchmark::State &state)
{
    Fixture &f = fixture();
    const QPoint away(5, 1040);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.rig->plot->drawTool.drawingAt(away));
    state.counters["cached"] = double(f.rig->plot->drawTool.coordsCache.size());
    state.counters["goal_us"] = 50;
}

// 5,000 bars of 100 cells and profiles over all of them.
struct ProfileFixture
{
    ProfileFixture()
    {
        QStandardPaths::setTestModeEnabled(true);
        hub = std::make_unique<TnData>(nullptr, nullptr, false);
        rig = std::make_unique<rig::PaintRig>(hub.get());
        rig->generate(5000, 100);
        rig->doc.drawList = &list;
        for (int i = 0; i < 20; ++i) {
            DrawItem d;
            d.uuid = QUuid::createUuid();
            d.drawType = TnQmlType::DtProfile;
            d.tf = 60;
            // One price unit beyond the chart's high and low, and from the first bar to the last,
            // so that each profile takes in the whole chart.
            d.price1 = rig->doc.chartHigh + 1;
            d.price2 = rig->doc.chartLow - 1;
            d.moment1 = rig->doc.bars.first().time;
            d.moment2 = rig->doc.bars.last().time;
            auto *prop = new TnBaseProp;
            prop->createUserProfileProp();
            prop->setBool(QStringLiteral("ExtendRight"), true);
            d.profProp.reset(prop);
            list.list.append(d);
        }
        // The first and last of the 5,000 bars, set by hand because nothing is painted here to
        // work them out. One set serves all 20 profiles, as they span the same bars.
        coords.index1 = 0;
        coords.index2 = 4999;
        coords.drawType = TnQmlType::DtProfile;
    }
    std::unique_ptr<TnData> hub;
    std::unique_ptr<rig::PaintRig> rig;
    DrawList list{7};
    DrawCoords coords;
};

ProfileFixture &profileFixture()
{
    static ProfileFixture f;
    return f;
}

void BM_ComputeProfile(benchmark::State &state)
{
    ProfileFixture &f = profileFixture();
    TnDrawTool &tool = f.rig->plot->drawTool;
    const DrawItem &d = f.list.list.first();
    for (auto _ : state)
        benchmark::DoNotOptimize(tool.computeProfile(d, f.coords).totalVolume);
    // value() returns an empty profile for a uuid that is not cached, so 0 rows here would show
    // that computeProfile() stored nothing.
    state.counters["rows"] = double(tool.profileCache.value(d.uuid).rows.size());
    state.counters["goal_ms"] = 30;
}

void BM_ProfileTrade(benchmark::State &state)
{
    ProfileFixture &f = profileFixture();
    TnDrawTool &tool = f.rig->plot->drawTool;
    // onNewTrade() is given no drawing, so the profiles it adds to must be in the cache
    // beforehand. BM_ComputeProfile leaves only the first one there, and none if it was filtered
    // out.
    for (const DrawItem &d : std::as_const(f.list.list))
        if (!tool.profileCache.contains(d.uuid))
            tool.computeProfile(d, f.coords);
    Tick1secItem t;
    t.volume = 1;
    t.trades = 1;
    const double mid = f.rig->doc.bars.last().close;
    int k = 0;
    for (auto _ : state) {
        // The price cycles through nine levels around the last close: k = 0 gives four ticks below
        // it, k = 4 the close itself and k = 8 four ticks above.
        t.price = mid + (k++ % 9 - 4) * rig::PaintRig::kTick;
        tool.onNewTrade(t, 4999);
    }
    state.counters["profiles"] = 20;
    state.counters["goal_us"] = 5;
}

} // namespace

BENCHMARK(BM_ComputeProfile)->Name("compute_profile_5000x100")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileTrade)->Name("profile_trade_20")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintDrawings)->Name("paint_500_drawings")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoverHitTest)->Name("hover_hit_test_500")->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // Must be set before the QGuiApplication is constructed, since that is when Qt chooses its
    // platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
