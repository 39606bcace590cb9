/*
 * Measures how fast messages are serialised, packed into wire frames, unpacked and parsed, for one
 * message of about 20 MB and for 10,000 small ones in a single frame. The reading cases pass a
 * frame through readFrame() to get its bytes and then through parseFrame(), which splits them and
 * counts the messages. Most cases on the large frame go through timeBeside(), which runs plain
 * zlib on the same data in the same loop, so that the cost beyond compression shows. A failed
 * decode, parse or zlib call aborts the process, so broken work never yields a speed.
 */
#include "tnbaseutils.h"
#include "tnmessage.h"

#include <benchmark/benchmark.h>

#include <QtEndian>

#include <zlib.h>

#include <chrono>
#include <thread>

namespace {

QString barsJson(qsizetype size)
{
    QString text;
    text.reserve(size + 64);
    text += QLatin1Char('[');
    int i = 0;
    while (text.size() < size) {
        text += QStringLiteral("{\"t\":%1,\"o\":%2.25,\"h\":%3.5,\"l\":%4,\"c\":%5.75,\"v\":%6},")
                    .arg(1700000000 + i * 60).arg(4500 + i % 37).arg(4502 + i % 41)
                    .arg(4498 + i % 29).arg(4501 + i % 31).arg(100 + (i * 7919) % 5003);
        ++i;
    }
    // Cuts to one short of the size and closes the bracket, so the result has exactly the asked
    // length, which BM_ReadParseLarge checks. The cut may fall inside a record; that does no harm
    // here, as the text travels as one string field.
    text.truncate(size - 1);
    text += QLatin1Char(']');
    return text;
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Header, then payload, as the link's reader takes them off the socket.
void readFrame(const QByteArray &frame, QByteArray &bytes)
{
    // The first four bytes give the payload size, byte 4 the flag, and the payload starts at byte
    // 5: a size of 100 means bytes 5 to 104. The frame must hold at least the five header bytes.
    const quint32 size = qFromLittleEndian<quint32>(frame.constData());
    const quint8 flag = quint8(frame.at(4));
    const QByteArray payload = frame.mid(5, size);
    QString error;
    if (!TnBaseUtils::decodePayloadBytes(flag, payload, bytes, error))
        std::abort();
}

// The same message object takes each part in turn, so after the call it holds the last one. The
// count is added to, not reset, so it runs on over the iterations.
void parseFrame(QByteArrayView bytes, TnMessage &message, int64_t &count)
{
    QString error;
    for (const QByteArrayView part : TnMessage::splitFrameBytes(bytes)) {
        if (!message.parseUtf8(part, error))
            std::abort();
        ++count;
    }
}

// The former text path: the whole frame to UTF-16, split, then parsed.
void parseFrameText(const QString &text, TnMessage &message, int64_t &count)
{
    QString error;
    for (const QString &part : TnMessage::splitFrameText(text)) {
        if (!message.parse(part, error))
            std::abort();
        ++count;
    }
}

// Reference: zlib alone inflating the frame's stream into a buffer made beforehand.
double zlibInflate(const QByteArray &frame, QByteArray &out)
{
    const auto start = Clock::now();
    // Goes in as the room in the buffer and comes back as the bytes written. A buffer smaller than
    // the inflated data makes uncompress() fail, which aborts.
    uLongf length = uLongf(out.size());
    // The zlib stream starts at byte 9: after the five header bytes come four more at the head of
    // the payload, which zlib must not see.
    if (uncompress(reinterpret_cast<Bytef *>(out.data()), &length,
                   reinterpret_cast<const Bytef *>(frame.constData() + 9), uLong(frame.size() - 9))
        != Z_OK)
        std::abort();
    return seconds(start);
}

// Reference: zlib alone compressing at the level the wire uses (its default, 6).
double zlibCompress(const QByteArray &data, QByteArray &out)
{
    const auto start = Clock::now();
    uLongf length = uLongf(out.size());
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &length,
                  reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()),
                  Z_DEFAULT_COMPRESSION)
        != Z_OK)
        std::abort();
    return seconds(start);
}

void setReference(benchmark::State &state, qsizetype bytes, double ours, double reference)
{
    // Both speeds are per uncompressed byte. With 100 MB handled in 0.5 s by our code and 0.4 s by
    // zlib, they are 200 and 250 MB/s and vs_zlib is 0.8; above 1 means faster than zlib alone.
    const double n = double(state.iterations()) * double(bytes);
    state.counters["zlib_MBps"] = n / reference / 1e6;
    state.counters["ours_MBps"] = n / ours / 1e6;
    state.counters["vs_zlib"] = reference / ours;
}

QByteArray largeMessage()
{
    TnMessage m;
    m.setType(TnMessage::ocaChartDataRep);
    m.addInt(TnMessage::ocfReqId, 17);
    // Added last: BM_ReadParseLarge expects three fields and finds this text at index 2. 20 << 20
    // is 20,971,520 characters.
    m.addString(TnMessage::ocfText, barsJson(20 << 20));
    return m.toByteArray();
}

QByteArray smallMessages()
{
    QByteArray bytes;
    for (int i = 0; i < 10000; ++i) {
        TnMessage m;
        m.setType(TnMessage::oraPosState);
        m.addInt(TnMessage::odfIdAcc, 1000 + i % 7);
        m.addInt(TnMessage::odfIdInstr, 50 + i % 300);
        m.addDouble(TnMessage::odfPrice, 4500.25 + i % 100);
        m.addInt(TnMessage::odfSize, i % 20);
        m.addString(TnMessage::odfSymbol, QStringLiteral("ESZ6"));
        bytes += m.toByteArray();
    }
    return bytes;
}

// Times `ours` on each iteration, with `reference` (its own seconds) run untimed before it,
// and sets the byte and speed counters for `bytes` a run.
template<typename Ours, typename Reference>
void timeBeside(benchmark::State &state, qsizetype bytes, Ours ours, Reference reference)
{
    double ourSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        // The pause keeps the reference out of the benchmark's own time. Running it in every
        // iteration, and not in a separate loop, lets changes in the machine's speed touch both
        // sides alike.
        state.PauseTiming();
        referenceSeconds += reference();
        state.ResumeTiming();
        const auto start = Clock::now();
        ours();
        ourSeconds += seconds(start);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    setReference(state, bytes, ourSeconds, referenceSeconds);
}

// The large message, its frame, and zlib's buffer mapped by a first inflate of the frame.
struct LargeFrame
{
    // The initialisers run in the order the members are declared, so data must stay first: the
    // frame and the size of zlibOut are both made from it.
    LargeFrame()
        : data(largeMessage()), frame(TnBaseUtils::makeFrame(data, false)), zlibOut(data.size(), Qt::Uninitialized)
    {
        inflate();
    }
    double inflate() { return zlibInflate(frame, zlibOut); }

    const QByteArray data;
    const QByteArray frame;
    QByteArray zlibOut;
};

void BM_WriteFrameLarge(benchmark::State &state)
{
    const QByteArray data = largeMessage();
    // compressBound() is the largest size zlib can need for this input, so the reference cannot
    // fail for lack of room.
    QByteArray zlibOut(qsizetype(compressBound(uLong(data.size()))), Qt::Uninitialized);
    zlibCompress(data, zlibOut);
    benchmark::DoNotOptimize(TnBaseUtils::makeFrame(data, false));
    timeBeside(
            state, data.size(), [&] { benchmark::DoNotOptimize(TnBaseUtils::makeFrame(data, false)); },
            [&] { return zlibCompress(data, zlibOut); });
}

void BM_ReadParseLarge(benchmark::State &state)
{
    LargeFrame large;
    TnMessage message;
    int64_t count = 0;
    // Both sides in their steady state: buffers mapped by a first frame.
    {
        QByteArray bytes;
        readFrame(large.frame, bytes);
        parseFrame(bytes, message, count);
        // The warm-up frame is taken out of the count, so that items per second covers timed
        // frames only.
        count = 0;
    }
    timeBeside(
            state, large.data.size(),
            [&] {
                // Declared inside the lambda, so getting and freeing the buffer is part of the
                // measured time.
                QByteArray bytes;
                readFrame(large.frame, bytes);
                parseFrame(bytes, message, count);
                benchmark::DoNotOptimize(message.fields().size());
            },
            [&] { return large.inflate(); });
    // Checks the last frame parsed: a text cut short would otherwise pass as a fast result. The
    // shift binds tighter than !=, so the size is compared with 20,971,520.
    if (message.fields().size() != 3 || message.fields().at(2).value.size() != 20 << 20)
        std::abort();
    state.SetItemsProcessed(count);
}

// As above, but each frame is the first on a fresh thread: no kept buffer, fresh pages.
void BM_ReadParseLargeFirstOnThread(benchmark::State &state)
{
    LargeFrame large;
    int64_t count = 0;
    timeBeside(
            state, large.data.size(),
            [&] {
                // Starting and joining the thread is timed too. The join also makes it correct to
                // read the count afterwards without a lock.
                std::thread reader([&] {
                    TnMessage message;
                    QByteArray bytes;
                    readFrame(large.frame, bytes);
                    parseFrame(bytes, message, count);
                    benchmark::DoNotOptimize(message.fields().size());
                });
                reader.join();
            },
            [&] { return large.inflate(); });
    state.SetItemsProcessed(count);
}

// The frame's payload to its UTF-8 bytes alone, beside zlib inflating the same stream.
void BM_DecodeLarge(benchmark::State &state)
{
    LargeFrame large;
    {
        QByteArray bytes;
        readFrame(large.frame, bytes);
    }
    timeBeside(
            state, large.data.size(),
            [&] {
                QByteArray bytes;
                readFrame(large.frame, bytes);
                benchmark::DoNotOptimize(bytes.data());
            },
            [&] { return large.inflate(); });
    state.counters["wire_bytes"] = double(large.frame.size());
}

void BM_ParseLarge(benchmark::State &state)
{
    const QByteArray bytes = largeMessage();
    TnMessage message;
    int64_t count = 0;
    for (auto _ : state)
        parseFrame(bytes, message, count);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.SetItemsProcessed(count);
}

void BM_ParseLargeText(benchmark::State &state)
{
    // Converted once, outside the loop, so this case times splitting and parsing alone, while
    // BM_ReadParseSmallText also pays for the conversion in each iteration.
    const QString text = QString::fromUtf8(largeMessage());
    TnMessage message;
    int64_t count = 0;
    for (auto _ : state)
        parseFrameText(text, message, count);
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
    state.SetItemsProcessed(count);
}

void BM_ReadParseSmall(benchmark::State &state)
{
    const QByteArray data = smallMessages();
    const QByteArray frame = TnBaseUtils::makeFrame(data, false);
    TnMessage message;
    int64_t count = 0;
    for (auto _ : state) {
        QByteArray bytes;
        readFrame(frame, bytes);
        parseFrame(bytes, message, count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
    state.SetItemsProcessed(count);
}

void BM_ReadParseSmallText(benchmark::State &state)
{
    const QByteArray data = smallMessages();
    const QByteArray frame = TnBaseUtils::makeFrame(data, false);
    TnMessage message;
    int64_t count = 0;
    for (auto _ : state) {
        QString text;
        QString error;
        if (!TnBaseUtils::decodePayload(quint8(frame.at(4)), frame.mid(5), text, error))
            std::abort();
        parseFrameText(text, message, count);
    }
    // Counts the UTF-8 bytes and not the UTF-16 text, so the rate compares directly with
    // BM_ReadParseSmall.
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
    state.SetItemsProcessed(count);
}

void BM_SerialiseSmall(benchmark::State &state)
{
    int64_t count = 0;
    for (auto _ : state) {
        TnMessage m;
        m.setType(TnMessage::oraPosState);
        m.addInt(TnMessage::odfIdAcc, 1001);
        m.addDouble(TnMessage::odfPrice, 4500.25);
        m.addString(TnMessage::odfSymbol, QStringLiteral("ESZ6"));
        benchmark::DoNotOptimize(m.toByteArray());
        ++count;
    }
    state.SetItemsProcessed(count);
}

} // namespace

BENCHMARK(BM_WriteFrameLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadParseLarge)->Unit(benchmark::kMillisecond);
// Real time is needed because the work runs on another thread: the default, the CPU time of the
// main thread, would see little more than the wait in join().
BENCHMARK(BM_ReadParseLargeFirstOnThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseLargeText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadParseSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadParseSmallText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialiseSmall);
BENCHMARK_MAIN();
