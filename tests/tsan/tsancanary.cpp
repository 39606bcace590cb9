// Races on purpose, for scripts/tsan.sh: each case below is a real race in code of our own
// that passes through one of Qt's hand-overs (a job started on the pool, a call queued back
// from a job, a queued signal of a job) under a Qt Gui application. The run checks that the
// sanitizer reports every case with tsan.supp in force, so no suppression hides such a race.
// Built only with -DTARNEX_TSAN=ON; not a test of the program.
#include "app/tnhandover.h"
#include "module/chart/chartjobrunner.h"

#include <QGuiApplication>
#include <QTimer>

#include <atomic>
#include <cstdio>

namespace {

// Plain values the cases race on (one each, so that every report is its own).
int jobInput = 0;
int afterPost = 0;
int afterEmit = 0;
std::atomic<int> casesDone{0};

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
Q_DECL_NOINLINE void canaryJobInputWrite() { jobInput = 2; }
Q_DECL_NOINLINE int canaryJobInputRead() { return jobInput; }

// A job writes after it queued its call, which reads the value.
Q_DECL_NOINLINE void canaryAfterPostWrite() { afterPost = 2; }
Q_DECL_NOINLINE int canaryAfterPostRead() { return afterPost; }

// A job writes after its queued signal, whose slot reads the value.
Q_DECL_NOINLINE void canaryAfterEmitWrite() { afterEmit = 2; }
Q_DECL_NOINLINE int canaryAfterEmitRead() { return afterEmit; }

void Receiver::onJobSignal(int value)
{
    std::printf("emit case read %d (%d)\n", canaryAfterEmitRead(), value);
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
        receiver.jobs.start([] { std::printf("input case read %d\n", canaryJobInputRead()); });
        canaryJobInputWrite();
        receiver.jobs.start([&receiver] {
            TnHandover::post(&receiver, [] {
                std::printf("post case read %d\n", canaryAfterPostRead());
                ++casesDone;
            });
            canaryAfterPostWrite();
        });
        receiver.jobs.start([&receiver] {
            emit receiver.jobSignal(1);
            canaryAfterEmitWrite();
        });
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
