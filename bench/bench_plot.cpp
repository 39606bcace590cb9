/*
 * Measures how long a 1920x1080 plot with 5,000 synthetic candles takes to render into an image.
 * Bars generates its prices once and reports fixed ranges, which rescaleAxes uses before the
 * timing starts; each toImage then has draw paint all the candles.
 */
#include "qcustomplot/qcaxis.h"
#include "qcustomplot/qcpabstractplottable.h"
#include "qcustomplot/qcustomplot.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

#include <cmath>

namespace {
// Candle-like bars: a wick line and a body rectangle per bar.
class Bars : public QCPAbstractPlottable
{
public:
    Bars(QCPAxis *key, QCPAxis *value, int count) : QCPAbstractPlottable(key, value)
    {
        for (int i = 0; i < count; ++i) {
            const double mid = 100 + 20 * std::sin(i * 0.01);
            // The remainders vary the bodies: bar 0 opens at mid - 1 and closes at mid + 1, so it
            // rises, while bar 3 closes at mid - 2 and falls. Bodies stay within the wick of mid -
            // 3 to mid + 3.
            open.append(mid - 1 + (i % 3));
            close.append(mid + 1 - (i % 4));
            low.append(mid - 3);
            high.append(mid + 3);
        }
    }
    void draw(QPainter *painter) override
    {
        QCPAxis *k = keyAxis();
        QCPAxis *v = valueAxis();
        painter->setPen(QPen(Qt::black, 0));
        for (int i = 0; i < open.size(); ++i) {
            const double x = qRound(k->coordToPixel(i));
            painter->drawLine(QLineF(x, v->coordToPixel(low.at(i)), x, v->coordToPixel(high.at(i))));
            const double y1 = qRound(v->coordToPixel(open.at(i)));
            const double y2 = qRound(v->coordToPixel(close.at(i)));
            // The extra pixel of height keeps a bar visible when open and close fall on the same
            // pixel.
            painter->fillRect(QRectF(x - 1, qMin(y1, y2), 3, qAbs(y2 - y1) + 1),
                              open.at(i) < close.at(i) ? QColor(0, 160, 0) : QColor(200, 0, 0));
        }
    }
    QCPRange getKeyRange(bool &found, QCP::SignDomain) const override
    {
        found = !open.isEmpty();
        return QCPRange(0, open.size() - 1);
    }
    QCPRange getValueRange(bool &found, QCP::SignDomain, const QCPRange &) const override
    {
        found = !open.isEmpty();
        // Prices lie between 77 and 123, so this fixed range holds them with a margin.
        return QCPRange(70, 130);
    }
    QVector<double> open, close, low, high;
};
} // namespace

static void BM_ToImage1080p5000Bars(benchmark::State &state)
{
    QCustomPlot plot;
    plot.setViewport(QRect(0, 0, 1920, 1080));
    // The constructor registers the plottable with the plot of its axes, which then owns and
    // deletes it.
    new Bars(plot.bottomAxis, plot.leftAxis, 5000);
    plot.rescaleAxes();
    for (auto _ : state) {
        QImage img = plot.toImage();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ToImage1080p5000Bars)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
