/*
 * Counts jobs in a shared State, runs them on a thread pool and lets the owner block until the
 * count is back at zero. start() raises the count before it queues a RunnerJob, so wait() cannot
 * miss a job that has not begun. finish() sets the closing mark first: a job still queued then
 * skips its work but still lowers the count, which ends the wait.
 */
#include "module/chart/chartjobrunner.h"

#include "app/tnhandover.h"

#include <QRunnable>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>

// Each RunnerJob shares ownership of this, because run() still has to unlock the mutex after its
// count down, when the woken owner may already be leaving.
struct ChartJobRunner::State
{
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
};

namespace {

class RunnerJob final : public QRunnable
{
public:
    RunnerJob(std::shared_ptr<ChartJobRunner::State> s, const ChartJobRunner *r,
              std::function<void()> j)
        : state(std::move(s)), runner(r), job(std::move(j))
    {
        setAutoDelete(true);
    }

    void run() override
    {
        TnHandover::acquire(this);
        if (!runner->closing())
            job();
        // The job's captures go before the owner may: finish() returns after the count.
        job = nullptr;
        std::lock_guard<std::mutex> lock(state->mutex);
        --state->running;
        state->done.notify_all();
    }

private:
    std::shared_ptr<ChartJobRunner::State> state;
    const ChartJobRunner *runner;
    std::function<void()> job;
};

} // namespace

ChartJobRunner::ChartJobRunner(QThreadPool *pool) : mPool(pool), mState(std::make_shared<State>())
{
}

ChartJobRunner::~ChartJobRunner()
{
    finish();
}

void ChartJobRunner::start(std::function<void()> job)
{
    if (closing() || !job)
        return;
    {
        std::lock_guard<std::mutex> lock(mState->mutex);
        ++mState->running;
    }
    auto *runnable = new RunnerJob(mState, this, std::move(job));
    TnHandover::release(runnable);
    QThreadPool *pool = mPool ? mPool : QThreadPool::globalInstance();
    pool->start(runnable);
}

void ChartJobRunner::finish()
{
    mClosing.store(true, std::memory_order_release);
    wait();
}

void ChartJobRunner::wait()
{
    std::unique_lock<std::mutex> lock(mState->mutex);
    mState->done.wait(lock, [this] { return mState->running == 0; });
}

int ChartJobRunner::running() const
{
    std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->running;
}
