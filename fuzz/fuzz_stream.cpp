// Data-server lines: trade lines and DoM lines of four subscribed instruments with
// different tick sizes, then the statistics the windows read.
#include "fuzzcommon.h"
#include "stream/symbolstream.h"
#include "stream/tradestream.h"

#include <QDateTime>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The same call as in LLVMFuzzerInitialize; the application is built on the first one and
    // later calls only find it there.
    fuzz::initApp();
    TradeStream stream(nullptr, nullptr);
    // A fixed clock gives the stream the same time on every run, so an input's result does not
    // hang on the hour it is replayed.
    const QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(15, 0), Qt::UTC);
    stream.setClock([now] { return now; });
    const double ticks[] = {0.25, 0.01, 1.0, 0.0001};
    for (int id = 1; id <= 4; ++id) {
        auto *sym = new SymbolStream(true, 9000, id, ticks[id - 1]);
        sym->domSubscribed = true;
        sym->users.insert(QStringLiteral("w"));
        stream.symbols.insert(id, sym);
    }
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    // The split yields views into text, not copies, so text has to outlive the loop.
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        // Reading at(0) relies on the empty-line check above. The D stays on the line that DoMProc
        // receives.
        if (line.at(0) == QLatin1Char('D'))
            stream.DoMProc(line);
        else
            stream.TradeProc(line);
    }
    for (int id = 1; id <= 4; ++id) {
        QDateTime domTime;
        // Steps follow the instrument's own tick: id 1 asks with 0.5 here and 1.0 below.
        stream.getPriceStat(id, ticks[id - 1] * 2);
        stream.getDoMLevel(id, domTime, ticks[id - 1] * 4);
    }
    return 0;
}
