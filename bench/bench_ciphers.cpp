/*
 * Measures how fast the ciphers and the text conversions around them take a chart-like text of
 * about 21 million characters there and back. The text is built once and shared by the benchmarks
 * and by the two reference measurements, so their rates compare directly. The text benchmarks run
 * their own stopwatch next to the framework's and pass the rate to setCounters, which puts it
 * beside plain Qt conversions and, for a compressing cipher, bare libdeflate. Each reference is
 * measured on first use and then kept, so it must be asked for only after a benchmark's own rate
 * has been taken.
 */
#include "benchfigures.h"
#include "cache/qaesencryption.h"
#include "simplecrypt.h"
#include "tntextforms.h"

#include <QElapsedTimer>
#include <QString>

#include <benchmark/benchmark.h>
#include <libdeflate.h>

namespace {

constexpr int kSize = 20 * 1024 * 1024;

// Chart-like text: rows of numbers, so compression has something to do.
const QString &bigText()
{
    // Built on the first call only, so callers fetch the text before starting their stopwatch.
    static const QString text = [] {
        QString t;
        t.reserve(kSize);
        // The loop stops on length, not on a row count. Row 1 reads 1700000001;101.5;1;7.
        for (int i = 0; t.size() < kSize; ++i)
            t += QStringLiteral("%1;%2;%3;%4\n").arg(1700000000 + i).arg(101.25 + (i % 97) * 0.25)
                     .arg(i % 13).arg(i * 7 % 1000);
        // The last row can run past the limit. The rates count kSize bytes, which holds because
        // the text is pure ASCII, one UTF-8 byte per character.
        t.truncate(kSize);
        return t;
    }();
    return text;
}

// The text forms as Qt gives them (UTF-8, base64 and back), measured on the same text.
double qtFormsMBps()
{
    static const double v = bestMBps(kSize, [] {
        const QString b64 = QString::fromLatin1(bigText().toUtf8().toBase64());
        // Base64 is plain ASCII, so the Latin-1 step loses nothing.
        const QString back = QString::fromUtf8(QByteArray::fromBase64(b64.toLatin1()));
        benchmark::DoNotOptimize(back.size());
    });
    return v;
}

// Bare libdeflate at the cipher's level and inflate of the same UTF-8 bytes, into buffers
// already in memory: the speed of the compression alone.
double deflateMBps()
{
    static const double v = [] {
        const QByteArray plain = bigText().toUtf8();
        libdeflate_compressor *c = libdeflate_alloc_compressor(6);
        libdeflate_decompressor *d = libdeflate_alloc_decompressor();
        // The worst-case size for this input, so compression cannot fail for lack of room.
        const size_t bound = libdeflate_zlib_compress_bound(c, size_t(plain.size()));
        QByteArray packed(qsizetype(bound), '\0');
        QByteArray back(plain.size(), '\0');
        const double mbps = bestMBps(kSize, [&] {
            // n is the real packed length. The inflate below must get n, not bound, because the
            // rest of the buffer is filler.
            const size_t n = libdeflate_zlib_compress(c, plain.constData(), size_t(plain.size()),
                                                      packed.data(), bound);
            benchmark::DoNotOptimize(libdeflate_zlib_decompress(d, packed.constData(), n, back.data(),
                                                                size_t(back.size()), nullptr));
        });
        // Freed only after bestMBps has returned, since its lambda uses both by reference.
        libdeflate_free_compressor(c);
        libdeflate_free_decompressor(d);
        return mbps;
    }();
    return v;
}

// Figure and references side by side: the goal is 100 MB/s.
void setCounters(benchmark::State &state, double ownMBps, bool compressed)
{
    state.counters["MBps"] = ownMBps;
    state.counters["qt_forms_MBps"] = qtFormsMBps();
    // Above 1 means faster than the Qt conversions alone: 50 MB/s against 200 gives 0.25.
    state.counters["vs_qt_forms"] = ownMBps / qtFormsMBps();
    if (compressed) {
        state.counters["deflate6_MBps"] = deflateMBps();
        state.counters["vs_deflate6"] = ownMBps / deflateMBps();
    }
}

void simpleRoundTrip(benchmark::State &state, SimpleCrypt::CompressionMode c,
                     SimpleCrypt::IntegrityProtectionMode p)
{
    const QString &text = bigText();
    QElapsedTimer t;
    // Started after bigText() so that building the text is not counted.
    t.start();
    for (auto _ : state) {
        // A new object each pass, so its set-up is part of the measured cost.
        SimpleCrypt crypt(Q_UINT64_C(0x0c2ad4a4acb9f023));
        crypt.setCompressionMode(c);
        crypt.setIntegrityProtectionMode(p);
        const QString back = crypt.decryptTextToString(crypt.encryptTextToString(text));
        benchmark::DoNotOptimize(back.size());
        // Compares lengths, not contents, which costs next to nothing inside the timed loop.
        if (back.size() != text.size())
            state.SkipWithError("round trip lost data");
    }
    // Taken before setCounters, whose first call runs the reference measurements while this
    // stopwatch is still going.
    const double own = loopMBps(state, kSize, t);
    state.SetBytesProcessed(state.iterations() * qint64(kSize));
    setCounters(state, own, c != SimpleCrypt::CompressNever);
}

void aesRoundTrip(benchmark::State &state)
{
    const QString &text = bigText();
    const QString key = QStringLiteral("bench key text");
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        const QString back = decryptText(encryptText(text, key), key);
        benchmark::DoNotOptimize(back.size());
        if (back.size() != text.size())
            state.SkipWithError("round trip lost data");
    }
    const double own = loopMBps(state, kSize, t);
    state.SetBytesProcessed(state.iterations() * qint64(kSize));
    // No deflate reference is shown for this cipher.
    setCounters(state, own, false);
}

// The text conversions every text round trip does, without any cipher: the floor.
void textFormsOnly(benchmark::State &state)
{
    const QString &text = bigText();
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        // The project's own versions of the conversions in qtFormsMBps, so vs_qt_forms compares
        // like with like here.
        const QString b64 = TnTextForms::toBase64Text(TnTextForms::toUtf8(text));
        const QString back = TnTextForms::fromUtf8(TnTextForms::fromBase64Text(b64));
        benchmark::DoNotOptimize(back.size());
    }
    const double own = loopMBps(state, kSize, t);
    state.SetBytesProcessed(state.iterations() * qint64(kSize));
    setCounters(state, own, false);
}

// Byte forms: the cipher cores without the text conversions.
void simpleBytes(benchmark::State &state)
{
    // Converted before the loop, so only cipher work is timed.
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
    // AES-256 needs a key of exactly 32 bytes.
    const QByteArray key(32, 'k');
    // ECB takes no initialisation vector, so the calls below pass only data and key.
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
// The only case that compresses, and so the only one to report the deflate6 counters.
BENCHMARK_CAPTURE(simpleRoundTrip, always_hash_cache_form, SimpleCrypt::CompressAlways, SimpleCrypt::ProtectHash)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(aesRoundTrip)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
