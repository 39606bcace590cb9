#include "module/chart/chartjobrunner.h"

#include <QThreadPool>
#include <QtConcurrentRun>

#include <algorithm>

void ChartJobRunner::start(std::function<void()> job)
{
    if (closing() || !job)
        return;
    mJobs.erase(std::remove_if(mJobs.begin(), mJobs.end(),
                               [](const QFuture<void> &f) { return f.isFinished(); }),
                mJobs.end());
    QThreadPool *pool = mPool ? mPool : QThreadPool::globalInstance();
    mJobs.append(QtConcurrent::run(pool, [this, job = std::move(job)] {
        if (closing())
            return;
        job();
    }));
}

void ChartJobRunner::finish()
{
    mClosing.store(true, std::memory_order_release);
    for (QFuture<void> &f : mJobs)
        f.waitForFinished();
    mJobs.clear();
}

int ChartJobRunner::running()
{
    return int(std::count_if(mJobs.cbegin(), mJobs.cend(),
                             [](const QFuture<void> &f) { return !f.isFinished(); }));
}
