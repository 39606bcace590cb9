#ifndef BENCHFIGURES_H
#define BENCHFIGURES_H

// Speed figures the benchmarks set beside the library's own counters.
#include <QElapsedTimer>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <limits>

// Best of a few runs of f over `bytes`, in MB/s as the benchmark library counts them.
template<typename F>
double bestMBps(qint64 bytes, F f)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = qMin(best, t.nsecsElapsed());
    }
    return double(bytes) / (1024.0 * 1024.0) / (double(best) / 1e9);
}

// All the iterations over `bytes` each, timed by t, in the same MB/s.
inline double loopMBps(const benchmark::State &state, qint64 bytes, const QElapsedTimer &t)
{
    return double(state.iterations()) * bytes / (1024.0 * 1024.0) / (double(t.nsecsElapsed()) / 1e9);
}

#endif
