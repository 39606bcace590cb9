// Races on purpose, for scripts/tsan.sh: each case below is a real race in code of our own
// that passes through one of Qt's hand-overs (a job started on the pool, a call queued back
// from a job, a queued signal of a job) under a Qt Gui application. The run checks that the
// sanitizer reports every case with tsan.supp in force, so no suppression hides such a race.
// Built only with -DTARNEX_TSAN=ON; not a test of the program.
#include "app/tnhandover.h"
#include "module/chart/chartjobrunner.h"

#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>

namespace {

// Plain values the cases race on (one each, so that every report is its own).
int jobInput = 0;
int afterPost = 0;
int afterEmit = 0;
std::atomic<int> casesDone{0};
// Steps of each case, in relaxed order only: the sanitizer takes no ordering from them,
// so each race is one whatever the timing.
std::atomic<bool> inputJobRunning{false};
std::atomic<bool> inputWritten{false};
std::atomic<bool> postRead{false};
std::atomic<bool> emitRead{false};

void waitFor(const std::atomic<bool> &step)
{
    while (!step.load(std::memory_order_relaxed))
        QThread::yieldCurrentThread();
}

class Receiver : public QObject
{
    Q_OBJECT
public:
    ChartJobRunner jobs;

signals:
    void jobSignal(int value);

public slots:
    void onJobSignal(int value);
};

// A job reads its input while the GUI thread writes it after the start.
__attribute__((noinline)) void canaryJobInputWrite() { jobInput = 2; }
__attribute__((noinline)) int canaryJobInputRead() { return jobInput; }

// A job writes after it queued its call, which reads the value.
__attribute__((noinline)) void canaryAfterPostWrite() { afterPost = 2; }
__attribute__((noinline)) int canaryAfterPostRead() { return afterPost; }

// A job writes after its queued signal, whose slot reads the value.
__attribute__((noinline)) void canaryAfterEmitWrite() { afterEmit = 2; }
__attribute__((noinline)) int canaryAfterEmitRead() { return afterEmit; }

void Receiver::onJobSignal(int value)
{
    std::printf("emit case read %d (%d)\n", canaryAfterEmitRead(), value);
    emitRead.store(true, std::memory_order_relaxed);
    ++casesDone;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    Receiver receiver;
    QObject::connect(&receiver, &Receiver::jobSignal, &receiver, &Receiver::onJobSignal,
                     Qt::QueuedConnection);
    // Started from a timer, as the windows start their jobs from events.
    QTimer::singleShot(0, &receiver, [&receiver] {
        receiver.jobs.start([] {
            inputJobRunning.store(true, std::memory_order_relaxed);
            waitFor(inputWritten);
            std::printf("input case read %d\n", canaryJobInputRead());
        });
        receiver.jobs.start([&receiver] {
            TnHandover::post(&receiver, [] {
                std::printf("post case read %d\n", canaryAfterPostRead());
                postRead.store(true, std::memory_order_relaxed);
                ++casesDone;
            });
            waitFor(postRead);
            canaryAfterPostWrite();
        });
        receiver.jobs.start([&receiver] {
            emit receiver.jobSignal(1);
            waitFor(emitRead);
            canaryAfterEmitWrite();
        });
        // After the last start, with the job already on its thread: nothing orders the
        // write before the job's read.
        waitFor(inputJobRunning);
        canaryJobInputWrite();
        inputWritten.store(true, std::memory_order_relaxed);
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [] {
        if (casesDone.load() == 2)
            QCoreApplication::quit();
    });
    poll.start(10);
    const int rc = app.exec();
    receiver.jobs.finish();
    return rc;
}

#include "tsancanary.moc"
