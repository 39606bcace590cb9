// The user's drawings over a 1920 x 1080 chart: 500 drawings of every kind painted into a
// QImage (goal: under 4 ms per paint), and the hover hit test over the 500 cached drawings
// (goal: under 50 us per test, pointer away from every drawing so that all are tried).
#include "../tests/chartpaintrig.h"
#include "app/tnqmltype.h"
#include "chart/drawlist.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QStandardPaths>

#include <memory>

namespace {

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
            const int bar = 100 + (i * 7) % 90;
            d.moment1 = t0.addSecs(60 * bar);
            d.moment2 = t0.addSecs(60 * (bar + 3 + i % 6));
            d.price1 = 4482 + (i % 40) * 0.5;
            d.price2 = d.price1 + 1.5 + (i % 5);
            d.ray = d.drawType == 0 ? i % 3 : 0;
            list.list.append(d);
        }
        image = QImage(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        paint();
    }
    void paint()
    {
        image.fill(Qt::black);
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
    static Fixture f;
    return f;
}

void BM_PaintDrawings(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        f.paint();
    state.counters["drawings"] = 500;
}

void BM_HoverHitTest(benchmark::State &state)
{
    Fixture &f = fixture();
    const QPoint away(5, 1040);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.rig->plot->drawTool.drawingAt(away));
    state.counters["cached"] = double(f.rig->plot->drawTool.coordsCache.size());
}

} // namespace

BENCHMARK(BM_PaintDrawings)->Name("paint_500_drawings")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoverHitTest)->Name("hover_hit_test_500")->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
