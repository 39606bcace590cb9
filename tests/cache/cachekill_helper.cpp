// The writer of the cache hard-kill test, killed by the test at a random moment:
//   cachekill_helper <first write> <today's date yyyy-MM-dd>
// prints "ready" once the cache is open, then the number of every write once it returned.
#include "cachekillrows.h"
#include "app/tnkeys.h"

#include <cstdio>
#include <signal.h>
#include <sys/prctl.h>

namespace {
void say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    // A test that dies leaves no writer behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    CacheKill::setUp();
    TnKeys keys = TnKeys::defaults();
    keys.cacheKey = CacheKill::kKey;
    TnKeys::set(keys);
    qint64 n = QByteArray(argv[1]).toLongLong();
    const QDate today = QDate::fromString(QString::fromLatin1(argv[2]), Qt::ISODate);

    TnCache cache;
    if (!cache.isOpen()) {
        say("closed");
        return 3;
    }
    cache.setUserName(QStringLiteral("kill"));
    say("ready");
    for (;; ++n) {
        if (!CacheKill::write(cache, n, today)) {
            say("refused " + QByteArray::number(n));
            return 4;
        }
        say(QByteArray::number(n));
    }
}
