#include "qaesencryption.h"
#include "simplecrypt.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSize = 20 * 1024 * 1024;

// Chart-like text: rows of numbers, so compression has something to do.
const QString &bigText()
{
    static const QString text = [] {
        QString t;
        t.reserve(kSize);
        for (int i = 0; t.size() < kSize; ++i)
            t += QStringLiteral("%1;%2;%3;%4\n").arg(1700000000 + i).arg(101.25 + (i % 97) * 0.25)
                     .arg(i % 13).arg(i * 7 % 1000);
        t.truncate(kSize);
        return t;
    }();
    return text;
}

void simpleRoundTrip(benchmark::State &state, SimpleCrypt::CompressionMode c,
                     SimpleCrypt::IntegrityProtectionMode p)
{
    const QString &text = bigText();
    for (auto _ : state) {
        SimpleCrypt crypt(Q_UINT64_C(0x0c2ad4a4acb9f023));
        crypt.setCompressionMode(c);
        crypt.setIntegrityProtectionMode(p);
        const QString back = crypt.decryptTextToString(crypt.encryptTextToString(text));
        benchmark::DoNotOptimize(back.size());
        if (back.size() != text.size())
            state.SkipWithError("round trip lost data");
    }
    state.SetBytesProcessed(state.iterations() * qint64(kSize));
}

void aesRoundTrip(benchmark::State &state)
{
    const QString &text = bigText();
    const QString key = QStringLiteral("bench key text");
    for (auto _ : state) {
        const QString back = decryptText(encryptText(text, key), key);
        benchmark::DoNotOptimize(back.size());
        if (back.size() != text.size())
            state.SkipWithError("round trip lost data");
    }
    state.SetBytesProcessed(state.iterations() * qint64(kSize));
}

// The text conversions every text round trip does, without any cipher: the floor.
void textFormsOnly(benchmark::State &state)
{
    const QString &text = bigText();
    for (auto _ : state) {
        const QString b64 = QString::fromLatin1(text.toUtf8().toBase64());
        const QString back = QString::fromUtf8(QByteArray::fromBase64(b64.toLatin1()));
        benchmark::DoNotOptimize(back.size());
    }
    state.SetBytesProcessed(state.iterations() * qint64(kSize));
}

// Byte forms: the cipher cores without the text conversions.
void simpleBytes(benchmark::State &state)
{
    const QByteArray plain = bigText().toUtf8();
    SimpleCrypt crypt(Q_UINT64_C(0x0c2ad4a4acb9f023));
    crypt.setCompressionMode(SimpleCrypt::CompressNever);
    for (auto _ : state) {
        const QByteArray back = crypt.decryptToByteArray(crypt.encryptToByteArray(plain));
        benchmark::DoNotOptimize(back.size());
    }
    state.SetBytesProcessed(state.iterations() * qint64(kSize));
}

void aesBytes(benchmark::State &state)
{
    const QByteArray plain = bigText().toUtf8();
    const QByteArray key(32, 'k');
    QAESEncryption aes(QAESEncryption::AES_256, QAESEncryption::ECB, QAESEncryption::ISO);
    for (auto _ : state) {
        const QByteArray back = aes.decryptBytes(aes.encryptBytes(plain, key), key);
        benchmark::DoNotOptimize(back.size());
    }
    state.SetBytesProcessed(state.iterations() * qint64(kSize));
}

} // namespace

BENCHMARK(simpleBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(aesBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(textFormsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(simpleRoundTrip, never_checksum, SimpleCrypt::CompressNever, SimpleCrypt::ProtectChecksum)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(simpleRoundTrip, never_hash, SimpleCrypt::CompressNever, SimpleCrypt::ProtectHash)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(simpleRoundTrip, always_hash_cache_form, SimpleCrypt::CompressAlways, SimpleCrypt::ProtectHash)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(aesRoundTrip)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
