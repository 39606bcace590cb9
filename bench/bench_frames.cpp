#include "tnbaseutils.h"
#include "tnmessage.h"

#include <benchmark/benchmark.h>

#include <QtEndian>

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
    text.truncate(size - 1);
    text += QLatin1Char(']');
    return text;
}

// Header, then payload, as the reader takes them off the socket.
void readFrame(const QByteArray &frame, QString &text)
{
    const quint32 size = qFromLittleEndian<quint32>(frame.constData());
    const quint8 flag = quint8(frame.at(4));
    const QByteArray payload = frame.mid(5, size);
    QString error;
    if (!TnBaseUtils::decodePayload(flag, payload, text, error))
        std::abort();
}

void parseFrame(const QString &text, TnMessage &message, int64_t &count)
{
    QString error;
    for (const QString &part : TnMessage::splitFrameText(text)) {
        if (!message.parse(part, error))
            std::abort();
        ++count;
    }
}

QByteArray largeMessage()
{
    TnMessage m;
    m.setType(TnMessage::ocaChartDataRep);
    m.addInt(TnMessage::ocfReqId, 17);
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

void BM_WriteFrameLarge(benchmark::State &state)
{
    const QByteArray data = largeMessage();
    for (auto _ : state)
        benchmark::DoNotOptimize(TnBaseUtils::makeFrame(data, false));
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}

void BM_ReadParseLarge(benchmark::State &state)
{
    const QByteArray data = largeMessage();
    const QByteArray frame = TnBaseUtils::makeFrame(data, false);
    TnMessage message;
    int64_t count = 0;
    for (auto _ : state) {
        QString text;
        readFrame(frame, text);
        parseFrame(text, message, count);
        benchmark::DoNotOptimize(message.fields().size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
    state.SetItemsProcessed(count);
}

void BM_ParseLarge(benchmark::State &state)
{
    const QString text = QString::fromUtf8(largeMessage());
    TnMessage message;
    int64_t count = 0;
    for (auto _ : state)
        parseFrame(text, message, count);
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
        QString text;
        readFrame(frame, text);
        parseFrame(text, message, count);
    }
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
BENCHMARK(BM_ParseLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadParseSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialiseSmall);
BENCHMARK_MAIN();
