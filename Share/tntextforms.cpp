/*
 * Converts between UTF-16 text, UTF-8 bytes and base64, with SSE2 blocks where available and plain
 * loops for the rest. The UTF-8 routines first test for pure ASCII, where each character is one
 * byte and can be narrowed or widened directly; other input goes to Qt. Base64 uses lookup tables,
 * one from 12-bit values to character pairs and one from characters to 6-bit values. Results are
 * written into uninitialized buffers from bytes() and string(), so each routine must fill or cut
 * off what it asked for.
 */
#include "tntextforms.h"

#include "tnbigbuffer.h"

#include <cstdint>
#include <cstring>

#include <QtEndian>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {


constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct Base64Values
{
    // Maps a character below 128 to its 6-bit value, or to -1 outside the alphabet, '=' included.
    // Callers must check the range before indexing.
    qint8 v[128];
    constexpr Base64Values() : v()
    {
        for (qint8 &x : v)
            x = -1;
        for (int i = 0; i < 64; ++i)
            v[int(kBase64[i])] = qint8(i);
    }
};
constexpr Base64Values kValues;

// Two base64 characters, as two UTF-16 units in memory order, for each 12-bit value.
struct Base64Pairs
{
    quint32 v[4096];
    Base64Pairs()
    {
        for (int i = 0; i < 4096; ++i) {
            const char16_t pair[2] = {char16_t(kBase64[i >> 6]), char16_t(kBase64[i & 63])};
            // Copying the pair as memory keeps the first character first on either byte order;
            // building the number with shifts would not.
            std::memcpy(&v[i], pair, 4);
        }
    }
};

inline int valueOf(char16_t c)
{
    return c < 128 ? kValues.v[c] : -1;
}

bool unitsAscii(const char16_t *s, qsizetype n)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    __m128i acc = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8)
        acc = _mm_or_si128(acc, _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i)));
    // After all units are ORed together, any bit above the low seven means that at least one unit
    // was not ASCII.
    const __m128i high = _mm_and_si128(acc, _mm_set1_epi16(short(0xFF80)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF)
        return false;
#endif
    char16_t rest = 0;
    for (; i < n; ++i)
        rest |= s[i];
    return rest < 0x80;
}

// Requires units below 0x80, as unitsAscii checks. For larger ones the two loops would disagree:
// the packing instruction saturates, while the cast drops the high byte.
void narrow(const char16_t *s, char *out, qsizetype n)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(a, b));
    }
#endif
    for (; i < n; ++i)
        out[i] = char(s[i]);
}

} // namespace

namespace TnTextForms {

QByteArray bytes(qsizetype n)
{
    QByteArray out(n, Qt::Uninitialized);
    adviseHugePages(out.data(), size_t(n));
    return out;
}

QString string(qsizetype n)
{
    QString out(n, Qt::Uninitialized);
    // The size is in bytes, and a UTF-16 unit takes two.
    adviseHugePages(out.data(), size_t(2 * n));
    return out;
}

bool isAscii(const char *data, qsizetype n)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    __m128i acc = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16)
        acc = _mm_or_si128(acc, _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i)));
    // The mask collects the top bit of each byte, which is set exactly for values from 0x80 up.
    if (_mm_movemask_epi8(acc) != 0)
        return false;
#endif
    unsigned char rest = 0;
    for (; i < n; ++i)
        rest |= uchar(data[i]);
    return rest < 0x80;
}

void widenUpperHalf(char16_t *data, qsizetype n)
{
    // Byte i of the source lies at offset n + i; unit i is written at 2i. Each block is read
    // whole before its units are written, which only reaches source bytes already read.
    const char *src = reinterpret_cast<const char *>(data) + n;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(data + i), _mm_unpacklo_epi8(b, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(data + i + 8), _mm_unpackhi_epi8(b, zero));
    }
#endif
    for (; i < n; ++i) {
        // For the last unit, i = n - 1, the write covers the source byte itself at offset 2n - 1,
        // so it has to be read first.
        const char16_t c = uchar(src[i]);
        data[i] = c;
    }
}

QByteArray toUtf8(QStringView text, qsizetype head, qsizetype spare)
{
    const qsizetype n = text.size();
    const auto *s = reinterpret_cast<const char16_t *>(text.utf16());
    const bool ascii = n > 0 && unitsAscii(s, n);
    if (head == 0 && spare == 0 && !ascii)
        return text.toUtf8();
    QByteArray out;
    if (ascii) {
        out = bytes(head + n + spare);
        narrow(s, out.data() + head, n);
        // Truncating sets the size but keeps the allocation. With head 16, 100 characters and
        // spare 16, the buffer holds 132 bytes and the size becomes 116, so 16 bytes can be
        // appended in place. The head bytes are still uninitialized.
        out.truncate(head + n);
    } else {
        const QByteArray utf8 = text.toUtf8();
        out = bytes(head + utf8.size() + spare);
        if (!utf8.isEmpty())
            std::memcpy(out.data() + head, utf8.constData(), size_t(utf8.size()));
        out.truncate(head + utf8.size());
    }
    return out;
}

QString fromUtf8(QByteArrayView utf8)
{
    const qsizetype n = utf8.size();
    // Empty input also goes to Qt, so a null or empty result comes out just as Qt makes it.
    if (n == 0 || !isAscii(utf8.data(), n))
        return QString::fromUtf8(utf8);
    QString out = string(n);
    auto *d = reinterpret_cast<char16_t *>(out.data());
    const auto *s = reinterpret_cast<const uchar *>(utf8.data());
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i), _mm_unpacklo_epi8(b, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i + 8), _mm_unpackhi_epi8(b, zero));
    }
#endif
    for (; i < n; ++i)
        d[i] = s[i];
    return out;
}

QString toBase64Text(QByteArrayView data)
{
    const qsizetype n = data.size();
    if (n == 0)
        return QString::fromLatin1(data.toByteArray().toBase64());
    // Rounds up to whole groups of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    QString out = string((n + 2) / 3 * 4);
    auto *d = reinterpret_cast<char16_t *>(out.data());
    const auto *s = reinterpret_cast<const uchar *>(data.data());
    static const Base64Pairs pairs;
    const quint32 *pv = pairs.v;
    qsizetype i = 0;
    // Six bytes, eight characters a step, from one eight-byte load.
    for (; i + 8 <= n; i += 6) {
        quint64 w;
        std::memcpy(&w, s + i, 8);
        // Big-endian order puts the first byte on top, so the four 12-bit values start at bits 52,
        // 40, 28 and 16. The low 16 bits are the two extra bytes, which the next step reads again.
        w = qFromBigEndian(w);
        const quint32 q[4] = {pv[w >> 52], pv[(w >> 40) & 0xFFF], pv[(w >> 28) & 0xFFF],
                              pv[(w >> 16) & 0xFFF]};
        std::memcpy(d, q, 16);
        d += 8;
    }
    for (; i + 3 <= n; i += 3) {
        // The bytes 4D 61 6E give v = 0x4D616E; its halves 0x4D6 and 0x16E look up "TW" and "Fu".
        const uint v = (uint(s[i]) << 16) | (uint(s[i + 1]) << 8) | s[i + 2];
        const quint32 q[2] = {pv[v >> 12], pv[v & 0xFFF]};
        std::memcpy(d, q, 8);
        d += 4;
    }
    // One or two bytes are left. A single 4D gives the values 19 and 16, hence "TQ==".
    if (i < n) {
        const bool two = i + 1 < n;
        const uint v = (uint(s[i]) << 16) | (two ? uint(s[i + 1]) << 8 : 0);
        d[0] = char16_t(kBase64[v >> 18]);
        d[1] = char16_t(kBase64[(v >> 12) & 63]);
        d[2] = two ? char16_t(kBase64[(v >> 6) & 63]) : u'=';
        d[3] = u'=';
    }
    return out;
}

QByteArray fromBase64Text(QStringView text)
{
    const qsizetype n = text.size();
    if (n == 0)
        return QByteArray::fromBase64(text.toLatin1());
    QByteArray out = bytes(n * 3 / 4 + 3);
    auto *d = reinterpret_cast<uchar *>(out.data());
    const auto *s = reinterpret_cast<const char16_t *>(text.utf16());
    qsizetype i = 0;
    qsizetype o = 0;
    // Whole groups of four alphabet characters; from the first other character on, the
    // characters are taken one by one and the others skipped.
    for (; i + 4 <= n; i += 4) {
        const char16_t u0 = s[i], u1 = s[i + 1], u2 = s[i + 2], u3 = s[i + 3];
        // Must come before the table lookups, since a unit of 128 or more would index past the
        // table.
        if ((u0 | u1 | u2 | u3) & 0xFF80)
            break;
        const int a = kValues.v[u0];
        const int b = kValues.v[u1];
        const int c = kValues.v[u2];
        const int e = kValues.v[u3];
        // A -1 from any of the four keeps the sign bit set through the OR. Breaking leaves i at
        // the start of the group, so the loop below takes all four characters again.
        if ((a | b | c | e) < 0)
            break;
        const uint v = (uint(a) << 18) | (uint(b) << 12) | (uint(c) << 6) | uint(e);
        d[o] = uchar(v >> 16);
        d[o + 1] = uchar(v >> 8);
        d[o + 2] = uchar(v);
        o += 3;
    }
    uint buf = 0;
    int bits = 0;
    for (; i < n; ++i) {
        const int v = valueOf(s[i]);
        if (v < 0)
            continue;
        buf = (buf << 6) | uint(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            d[o++] = uchar(buf >> bits);
            // Keeps only the bits not yet written. For "TQ==", 12 bits hold 1232; 1232 >> 4 gives
            // the byte 77, and the 4 bits left over are dropped at the end.
            buf &= (1u << bits) - 1;
        }
    }
    out.truncate(o);
    return out;
}

} // namespace TnTextForms
