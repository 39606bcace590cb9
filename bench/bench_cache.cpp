#include "benchfigures.h"
#include "tnbaseutils.h"
#include "cache/tncache.h"
#include "app/tnkeys.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libdeflate.h>

namespace {

// One-second records of a trading day in the compact JSON form, about `bytes` long.
QString chartDay(int bytes)
{
    QRandomGenerator rnd(11);
    QString t;
    t.reserve(bytes + 200);
    t += QLatin1Char('[');
    qint64 m = 1765785600;
    double p = 4501.25;
    while (t.size() < bytes) {
        m += 1 + rnd.bounded(3);
        p += (int(rnd.bounded(5)) - 2) * 0.25;
        if (t.size() > 1)
            t += QLatin1Char(',');
        t += QStringLiteral("{\"m\":\"%1\",\"ms\":%2,\"p\":\"%3\",\"v\":\"%4\",\"mt\":\"%5\",\"t\":\"%6\","
                            "\"b\":\"%7\",\"a\":\"%8\",\"dt\":\"%9\",\"da\":\"%10\"}")
                 .arg(m).arg(rnd.bounded(1000)).arg(p, 0, 'f', 2).arg(1 + rnd.bounded(400))
                 .arg(int(rnd.bounded(80)) - 40).arg(1 + rnd.bounded(60)).arg(p - 0.25, 0, 'f', 2)
                 .arg(p, 0, 'f', 2).arg(int(rnd.bounded(200)) - 100).arg(int(rnd.bounded(200)) - 100);
    }
    t += QLatin1Char(']');
    return t;
}

// The cache file lives in a temporary data folder for the whole run.
TnCache &cache()
{
    static QTemporaryDir home;
    static TnCache *c = [] {
        qputenv("HOME", home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        TnKeys keys = TnKeys::defaults();
        keys.cacheKey = Q_UINT64_C(0x1f2e3d4c5b6a7988);
        TnKeys::set(keys);
        return new TnCache;
    }();
    return *c;
}

const QDate kSession(2026, 12, 15);

// Bare libdeflate over the day's UTF-8 bytes at the level the rows are stored with, into a
// buffer already in memory: the speed of the compression alone.
double deflateMBps(const QString &text)
{
    const QByteArray plain = text.toUtf8();
    libdeflate_compressor *c = libdeflate_alloc_compressor(TnCache::ContentLevel);
    const size_t bound = libdeflate_zlib_compress_bound(c, size_t(plain.size()));
    QByteArray out(qsizetype(bound), '\0');
    const double v = bestMBps(plain.size(), [&] {
        benchmark::DoNotOptimize(libdeflate_zlib_compress(c, plain.constData(), size_t(plain.size()),
                                                          out.data(), bound));
    });
    libdeflate_free_compressor(c);
    return v;
}

// Bare inflate of the same bytes, as a row stores them, into a buffer already in memory.
double inflateMBps(const QString &text)
{
    const QByteArray plain = text.toUtf8();
    const QByteArray packed = TnBaseUtils::compress(plain, TnCache::ContentLevel);
    libdeflate_decompressor *d = libdeflate_alloc_decompressor();
    QByteArray out(plain.size(), '\0');
    const double v = bestMBps(plain.size(), [&] {
        benchmark::DoNotOptimize(libdeflate_zlib_decompress(d, packed.constData() + 4, size_t(packed.size() - 4),
                                                            out.data(), size_t(out.size()), nullptr));
    });
    libdeflate_free_decompressor(d);
    return v;
}

void saveDay(benchmark::State &state)
{
    const int size = int(state.range(0)) * 1024 * 1024;
    const QString text = chartDay(size);
    TnCache &c = cache();
    int id = 1000 * int(state.range(0));
    QElapsedTimer t;
    t.start();
    for (auto _ : state)
        c.SaveChartData(++id, QDate(2026, 12, 1), 4, 0, text, 0, kSession);
    const double own = loopMBps(state, text.size(), t);
    state.SetBytesProcessed(state.iterations() * qint64(text.size()));
    state.counters["stored"] = double(c.isOpen());
    // Goal 50 MB/s; the compression alone bounds it.
    state.counters["MBps"] = own;
    state.counters["deflate_MBps"] = deflateMBps(text);
    state.counters["vs_deflate"] = own / state.counters["deflate_MBps"];
}

void loadDay(benchmark::State &state)
{
    const int size = int(state.range(0)) * 1024 * 1024;
    const QString text = chartDay(size);
    TnCache &c = cache();
    const int id = 9000000 + int(state.range(0));
    c.SaveChartData(id, QDate(2026, 12, 2), 4, 0, text, 0, kSession);
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        bool found = false;
        const QString back = c.LoadChartData(id, QDate(2026, 12, 2), 4, 0, found, 0);
        benchmark::DoNotOptimize(back.size());
        if (!found || back.size() != text.size())
            state.SkipWithError("day not read back");
    }
    const double own = loopMBps(state, text.size(), t);
    state.SetBytesProcessed(state.iterations() * qint64(text.size()));
    // Goal 300 MB/s, with the bare inflate of the same bytes beside it.
    state.counters["MBps"] = own;
    state.counters["inflate_MBps"] = inflateMBps(text);
    state.counters["vs_inflate"] = own / state.counters["inflate_MBps"];
}

// A save as the program makes it: encoded on the pool, the row written on this thread.
// The figure to watch is the longest time this thread is busy at once (the call itself, or
// one pass of the event loop that writes the row): a window repaints between passes.
void saveDayLater(benchmark::State &state)
{
    const int size = int(state.range(0)) * 1024 * 1024;
    const QString text = chartDay(size);
    TnCache &c = cache();
    int id = 5000000 + 1000 * int(state.range(0));
    qint64 longestNs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        c.SaveChartDataLater(++id, QDate(2026, 12, 1), 4, 0, text, 0, kSession);
        longestNs = qMax(longestNs, t.nsecsElapsed());
        while (c.pendingWrites() > 0) {
            t.restart();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            longestNs = qMax(longestNs, t.nsecsElapsed());
        }
    }
    state.SetBytesProcessed(state.iterations() * qint64(text.size()));
    state.counters["longest_gui_ms"] = double(longestNs) / 1e6;
}

} // namespace

// Sizes in MiB of text (characters of ASCII JSON, so also bytes of UTF-8).
// Real time: the encoding and the row write run on the cache's writer thread.
BENCHMARK(saveDay)->Arg(5)->Arg(20)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(loadDay)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(saveDayLater)->Arg(20)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete &cache();
    return 0;
}
