#ifndef CHARTJOBRUNNER_H
#define CHARTJOBRUNNER_H

#include <atomic>
#include <functional>
#include <memory>

class QThreadPool;

// Runs a window's worker jobs and outlives none of them: the owner's destructor calls
// finish(), which marks it closing and waits for every job started here. A job that
// starts, or looks again, after the mark leaves the owner alone. The count of running
// jobs and the wait for them use the standard mutex and condition variable, and a job's
// inputs are handed to the pool thread with TnHandover's marks, so the thread sanitizer
// sees the whole hand-over, also with a Qt built without it.
class ChartJobRunner
{
public:
    // pool null: Qt's global pool.
    explicit ChartJobRunner(QThreadPool *pool = nullptr);
    ~ChartJobRunner();
    ChartJobRunner(const ChartJobRunner &) = delete;
    ChartJobRunner &operator=(const ChartJobRunner &) = delete;

    // Owner's thread. Nothing starts once closing.
    void start(std::function<void()> job);
    // Any thread: the owner is being destroyed.
    bool closing() const { return mClosing.load(std::memory_order_acquire); }
    // Owner's thread: sets the mark and waits for every job started.
    void finish();
    // Owner's thread: waits for every job started, without the mark.
    void wait();
    // Jobs started and not yet finished.
    int running() const;

    void setPool(QThreadPool *pool) { mPool = pool; }

    struct State;

private:
    QThreadPool *mPool;
    std::atomic<bool> mClosing{false};
    std::shared_ptr<State> mState;
};

#endif // CHARTJOBRUNNER_H
