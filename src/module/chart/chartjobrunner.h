#ifndef CHARTJOBRUNNER_H
#define CHARTJOBRUNNER_H

#include <QFuture>
#include <QList>

#include <atomic>
#include <functional>

class QThreadPool;

// Runs a chart window's worker jobs and outlives none of them: the window's destructor
// calls finish(), which marks the window closing and waits for every job started here.
// A job that starts, or looks again, after the mark leaves the window alone.
class ChartJobRunner
{
public:
    // pool null: Qt's global pool.
    explicit ChartJobRunner(QThreadPool *pool = nullptr) : mPool(pool) {}
    ~ChartJobRunner() { finish(); }
    ChartJobRunner(const ChartJobRunner &) = delete;
    ChartJobRunner &operator=(const ChartJobRunner &) = delete;

    // GUI thread. Nothing starts once closing.
    void start(std::function<void()> job);
    // Any thread: the window is being destroyed.
    bool closing() const { return mClosing.load(std::memory_order_acquire); }
    // GUI thread: sets the mark and waits for every job started.
    void finish();
    // Jobs started and not yet finished (GUI thread).
    int running();

    void setPool(QThreadPool *pool) { mPool = pool; }

private:
    QThreadPool *mPool;
    std::atomic<bool> mClosing{false};
    QList<QFuture<void>> mJobs;
};

#endif // CHARTJOBRUNNER_H
