// An instrument list message (309) of 100,000 instruments, about 10 MB: its parse, the
// list's fromJson and the cache save, each and all three as the GUI thread runs them.
// Goal: under 300 ms for the three.
#include "cache/tncache.h"
#include "tnmessage.h"
#include "market/tnsymbollist.h"
#include "app/tnutils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// listFromJson checks the decoded list against this count, so listMessageText must make one record
// for each index below it.
constexpr int kInstruments = 100000;

// The message text as it comes off the wire, without its terminator.
const QString &listMessageText()
{
    // Built once, on the first call. The benchmarks fetch it before their loops, so building the
    // JSON stays out of the measured time.
    static const QString text = [] {
        QJsonArray arr;
        for (int i = 0; i < kInstruments; ++i) {
            // One record in ten takes the first set of values: i = 0, 10, 20 get tid 3, eid 3 and
            // md 0.25, the rest 2, 2 and 0.01.
            const bool future = i % 10 == 0;
            QJsonObject o{{QStringLiteral("id"), 1000 + i},
                          {QStringLiteral("n"), QStringLiteral("SYM%1").arg(i)},
                          {QStringLiteral("fn"), QStringLiteral("Sample instrument number %1").arg(i)},
                          {QStringLiteral("tid"), future ? 3 : 2},
                          {QStringLiteral("eid"), future ? 3 : 2},
                          {QStringLiteral("md"), future ? QStringLiteral("0.25") : QStringLiteral("0.01")},
                          {QStringLiteral("ls"), QStringLiteral("1")},
                          {QStringLiteral("trt"), 0},
                          {QStringLiteral("cid"), 1}};
            // The future records go without the key sm, so the readers meet objects with and
            // without it; i = 1 gives 8, i = 2 gives 7.
            if (!future)
                o.insert(QStringLiteral("sm"), 7 + i % 2);
            arr.append(o);
        }
        TnMessage m;
        m.setType(TnMessage::ocaTickerListRep);
        // The array travels as text inside one string field, which is why listJson has to unpack
        // the message before a list can be read.
        m.addString(TnMessage::ocfText, QString::fromUtf8(TnUtils::ArrayToJson(arr)));
        QString t = QString::fromUtf8(m.toByteArray());
        // chop(1) counts on a terminator of one character.
        if (t.endsWith(TnMessage::MessageTerminator))
            t.chop(1);
        return t;
    }();
    return text;
}

TnCache &cache()
{
    // home comes before the lambda that reads its path, and HOME and the test mode are set before
    // the TnCache is constructed, so that its files fall in the temporary folder.
    static QTemporaryDir home;
    static TnCache *c = [] {
        qputenv("HOME", home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        auto *made = new TnCache;
        made->setUserName(QStringLiteral("bench"));
        return made;
    }();
    return *c;
}

QByteArray listJson(const QString &messageText)
{
    TnMessage m;
    QString error;
    m.parse(messageText, error);
    QString text;
    m.getString(TnMessage::ocfText, text);
    return text.toUtf8();
}

void parseMessage(benchmark::State &state)
{
    const QString &text = listMessageText();
    for (auto _ : state)
        benchmark::DoNotOptimize(listJson(text).size());
    state.SetBytesProcessed(state.iterations() * qint64(text.size()));
}

// The list's records from its text (goal 200 MB/s), beside the QJsonDocument reader and
// QJsonDocument's parse alone of the same bytes in the same run.
void listFromJson(benchmark::State &state)
{
    const QByteArray json = listJson(listMessageText());
    qint64 fastNs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        {
            TnSymbolList list;
            if (!list.fromJson(json) || list.items.size() != kInstruments)
                state.SkipWithError("list not read");
        }
        // The inner block has closed by now, so freeing the list's records is part of the figure.
        fastNs += clock.nsecsElapsed();
    }
    // The two readers compared run once each, after the loop, so their time does not enter the
    // benchmark's own.
    QElapsedTimer clock;
    clock.start();
    {
        TnSymbolList plain;
        plain.fromJsonPlain(json);
    }
    // Bytes times 1e3 over nanoseconds is millions of bytes a second: 10,000,000 bytes in
    // 50,000,000 ns give 200.
    const double plainMBs = double(json.size()) * 1e3 / double(clock.nsecsElapsed());
    clock.start();
    {
        QJsonArray arr;
        TnUtils::JsonToArray(json, &arr);
    }
    const double qjsonMBs = double(json.size()) * 1e3 / double(clock.nsecsElapsed());
    // fastNs is a sum over the iterations, so the bytes are multiplied by their number; qMax keeps
    // the divisor from being zero.
    const double fastMBs =
            double(json.size()) * 1e3 * double(state.iterations()) / double(qMax<qint64>(fastNs, 1));
    state.SetBytesProcessed(state.iterations() * qint64(json.size()));
    state.counters["MB/s"] = fastMBs;
    state.counters["plain_MB/s"] = plainMBs;
    state.counters["qjson_MB/s"] = qjsonMBs;
    state.counters["x_qjson"] = fastMBs / qjsonMBs;
    state.counters["x_goal200"] = fastMBs / 200;
}

void cacheSave(benchmark::State &state)
{
    // The list is read once before the loop, which then times the save alone, under the same key
    // on each pass.
    TnSymbolList list;
    list.fromJson(listJson(listMessageText()));
    TnCache &c = cache();
    for (auto _ : state)
        c.setValueJSON(QStringLiteral("SymbolListCache"), &list);
    state.counters["stored"] = double(c.isOpen());
}

// What the hub does with one message on the GUI thread.
void wholeMessage(benchmark::State &state)
{
    const QString &text = listMessageText();
    TnCache &c = cache();
    qint64 ns = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        {
            TnSymbolList list;
            list.fromJson(listJson(text));
            c.setValueJSON(QStringLiteral("SymbolListCache"), &list);
            c.setValueInt(QStringLiteral("ticker_seq_sys"), 1);
        }
        ns += clock.nsecsElapsed();
    }
    const double ms = double(ns) / 1e6 / double(state.iterations());
    state.SetBytesProcessed(state.iterations() * qint64(text.size()));
    state.counters["MB"] = double(text.toUtf8().size()) / 1e6;
    state.counters["ms"] = ms;
    state.counters["goal_ms"] = 300;
    // 1 or more meets the goal: 150 ms gives 2, 600 ms gives 0.5.
    state.counters["x_goal"] = 300 / ms;
}

// As the logon does it: the list ready on the GUI thread, its packing and row write
// left to the cache's writer thread (waited for outside the timing).
void wholeMessageGuiThread(benchmark::State &state)
{
    const QString &text = listMessageText();
    TnCache &c = cache();
    for (auto _ : state) {
        // The list outlives flushWrites, so it still exists while the queued write is finished;
        // its freeing comes after ResumeTiming and is timed.
        TnSymbolList list;
        list.fromJson(listJson(text));
        c.setValueJSONLater(QStringLiteral("SymbolListCache"), &list);
        c.setValueInt(QStringLiteral("ticker_seq_sys"), 1);
        state.PauseTiming();
        c.flushWrites();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * qint64(text.size()));
}

} // namespace

BENCHMARK(parseMessage)->Unit(benchmark::kMillisecond);
BENCHMARK(listFromJson)->Unit(benchmark::kMillisecond);
BENCHMARK(cacheSave)->Unit(benchmark::kMillisecond);
BENCHMARK(wholeMessage)->Unit(benchmark::kMillisecond);
BENCHMARK(wholeMessageGuiThread)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Deleted by hand while the QCoreApplication and the temporary folder still exist. If a filter
    // ran no cache benchmark, this call first makes the cache and then deletes it.
    delete &cache();
    return 0;
}
