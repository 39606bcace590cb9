#include "simplecrypt.h"

#include "tnbaseutils.h"
#include "tndeflate.h"
#include "tntextforms.h"

#include "app/tnkeys.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QLoggingCategory>
#include <QtEndian>

#include <libdeflate.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>

Q_LOGGING_CATEGORY(lcCipher, "tarnex.cipher")

namespace {

constexpr char kVersion = 3;
constexpr char kFlagCompressed = 0x01;
constexpr char kFlagChecksum = 0x02;
constexpr char kFlagHash = 0x04;
// Version, flags, the random byte and the longest protection.
constexpr qsizetype kHead = 23;
// The log context of the warnings, whichever entry point meets them.
constexpr char kEncryptContext[] = "QByteArray SimpleCrypt::encryptToByteArray(QByteArray)";
constexpr char kDecryptContext[] = "QByteArray SimpleCrypt::decryptToByteArray(QByteArray)";

void seedRandom()
{
    std::srand(uint(QDateTime::currentMSecsSinceEpoch() & 0xFFFF));
}

// c[i] = p[i] ^ key[i % 8] ^ c[i - 1], eight bytes at a time: within a little-endian word
// the chain is a prefix XOR, and the last byte of the word before carries into every byte.
void chain(char *p, qsizetype n, const char *parts)
{
    qsizetype i = 0;
    uchar last = 0;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    quint64 k;
    std::memcpy(&k, parts, 8);
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        w ^= k;
        w ^= w << 8;
        w ^= w << 16;
        w ^= w << 32;
        w ^= quint64(last) * Q_UINT64_C(0x0101010101010101);
        std::memcpy(p + i, &w, 8);
        last = uchar(w >> 56);
    }
#endif
    for (; i < n; ++i) {
        p[i] = char(p[i] ^ parts[i & 7] ^ last);
        last = uchar(p[i]);
    }
}

// The inverse: p[i] = c[i] ^ key[i % 8] ^ c[i - 1]; src and dst may be the same.
void unchain(const char *src, char *dst, qsizetype n, const char *parts)
{
    qsizetype i = 0;
    uchar last = 0;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    quint64 k;
    std::memcpy(&k, parts, 8);
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, src + i, 8);
        const quint64 plain = w ^ k ^ ((w << 8) | last);
        last = uchar(w >> 56);
        std::memcpy(dst + i, &plain, 8);
    }
#endif
    for (; i < n; ++i) {
        const uchar c = uchar(src[i]);
        dst[i] = char(c ^ uchar(parts[i & 7]) ^ last);
        last = c;
    }
}

// qChecksum's ISO 3309 CRC-16 (reflected 0x8408, start and final inversion 0xFFFF) eight
// bytes at a step, from tables of the remainder of each byte followed by 0 to 7 zero bytes.
struct Crc16Tables
{
    quint16 t[8][256];
    Crc16Tables()
    {
        for (int b = 0; b < 256; ++b) {
            quint16 crc = quint16(b);
            for (int k = 0; k < 8; ++k)
                crc = (crc & 1) ? quint16((crc >> 1) ^ 0x8408) : quint16(crc >> 1);
            t[0][b] = crc;
        }
        for (int k = 1; k < 8; ++k)
            for (int b = 0; b < 256; ++b)
                t[k][b] = quint16((t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFF]);
    }
};

quint16 checksum(QByteArrayView data)
{
    static const Crc16Tables tables;
    const auto &t = tables.t;
    const auto *p = reinterpret_cast<const uchar *>(data.data());
    qsizetype n = data.size();
    quint16 crc = 0xFFFF;
    for (; n >= 8; n -= 8, p += 8) {
        const uint c = crc ^ (uint(p[0]) | (uint(p[1]) << 8));
        crc = quint16(t[7][c & 0xFF] ^ t[6][c >> 8] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]]
                      ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]]);
    }
    for (; n > 0; --n, ++p)
        crc = quint16((crc >> 8) ^ t[0][(crc ^ *p) & 0xFF]);
    return quint16(~crc);
}

// SHA-1 through libcrypto, several times Qt's own on large bodies; the same digest.
QByteArray sha1(QByteArrayView data)
{
    QByteArray md(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int size = 0;
    if (EVP_Digest(data.data(), size_t(data.size()), reinterpret_cast<unsigned char *>(md.data()),
                   &size, EVP_sha1(), nullptr) != 1 || size != 20)
        return QCryptographicHash::hash(data, QCryptographicHash::Sha1);
    md.truncate(20);
    return md;
}

// The qCompress form inflated into text, as TnBaseUtils::uncompress and QString::fromUtf8
// would: the UTF-8 bytes land in the upper half of the text's own buffer and, when ASCII,
// are widened in place.
bool inflateText(QByteArrayView body, QString &text)
{
    if (body.size() < 4)
        return false;
    const quint32 expected = qFromBigEndian<quint32>(body.data());
    const qsizetype length = body.size() - 4;
    if (expected > 0 && expected <= TnBaseUtils::MaxFrameSize
        && qsizetype(expected) <= length * 1032 + 1024 && TnDeflate::decompressor()) {
        const qsizetype n = qsizetype(expected);
        QString s = TnTextForms::string(n);
        char *upper = reinterpret_cast<char *>(s.data()) + n;
        size_t produced = 0;
        const libdeflate_result rc = libdeflate_zlib_decompress(
                TnDeflate::decompressor(), body.data() + 4, size_t(length), upper, size_t(n), &produced);
        if (rc == LIBDEFLATE_SUCCESS && produced == size_t(n)) {
            if (TnTextForms::isAscii(upper, n)) {
                TnTextForms::widenUpperHalf(reinterpret_cast<char16_t *>(s.data()), n);
                text = std::move(s);
            } else {
                text = QString::fromUtf8(QByteArrayView(upper, n));
            }
            return true;
        }
    }
    // Anything else takes the reader that trusts no length.
    QByteArray plain;
    if (!TnBaseUtils::uncompress(QByteArray::fromRawData(body.data(), body.size()), plain))
        return false;
    text = QString::fromUtf8(plain);
    return true;
}

// The checksum or hash of the payload into protection (20 bytes of room), its flag set;
// the count of bytes written.
qsizetype protect(SimpleCrypt::IntegrityProtectionMode mode, QByteArrayView payload, char &flags,
                  char *protection)
{
    if (mode == SimpleCrypt::ProtectChecksum) {
        flags |= kFlagChecksum;
        const quint16 crc = checksum(payload);
        protection[0] = char(crc >> 8);
        protection[1] = char(crc & 0xFF);
        return 2;
    }
    if (mode == SimpleCrypt::ProtectHash) {
        flags |= kFlagHash;
        const QByteArray hash = sha1(payload);
        std::memcpy(protection, hash.constData(), 20);
        return 20;
    }
    return 0;
}

} // namespace

SimpleCrypt::SimpleCrypt()
{
    seedRandom();
}

SimpleCrypt::SimpleCrypt(quint64 k)
{
    seedRandom();
    setKey(k);
}

void SimpleCrypt::setKey(quint64 k)
{
    key = k;
    keyParts.resize(8);
    for (int i = 0; i < 8; ++i)
        keyParts[i] = char((key >> (8 * i)) & 0xFF);
}

QByteArray SimpleCrypt::seal(QByteArrayView plain)
{
    if (keyParts.isEmpty()) {
        QMessageLogger(__FILE__, __LINE__, kEncryptContext).warning(lcCipher(), "No key set.");
        lastError = NoKeySet;
        return QByteArray();
    }

    char flags = 0;
    QByteArray packed;
    QByteArrayView payload = plain;
    if (compressionMode != CompressNever) {
        packed = TnBaseUtils::compress(plain, compressionLevel);
        if (compressionMode == CompressAlways || packed.size() < plain.size()) {
            payload = packed;
            flags |= kFlagCompressed;
        }
    }

    char protection[20];
    const qsizetype protectionSize = protect(protectionMode, payload, flags, protection);

    QByteArray out = TnTextForms::bytes(3 + protectionSize + payload.size());
    char *o = out.data();
    o[0] = kVersion;
    o[1] = flags;
    o[2] = char(std::rand() & 0xFF);
    std::memcpy(o + 3, protection, size_t(protectionSize));
    if (!payload.isEmpty())
        std::memcpy(o + 3 + protectionSize, payload.data(), size_t(payload.size()));
    chain(o + 2, out.size() - 2, keyParts.constData());
    lastError = NoError;
    return out;
}

// seal() of the bytes past kHead in buffer, built in place when nothing is compressed;
// the cipher is the buffer from the returned offset on.
qsizetype SimpleCrypt::sealHeaded(QByteArray &buffer)
{
    if (keyParts.isEmpty() || compressionMode != CompressNever) {
        buffer = seal(QByteArrayView(buffer).sliced(kHead));
        return 0;
    }
    const QByteArrayView payload = QByteArrayView(buffer).sliced(kHead);
    char flags = 0;
    char protection[20];
    const qsizetype protectionSize = protect(protectionMode, payload, flags, protection);
    const qsizetype start = kHead - 3 - protectionSize;
    char *o = buffer.data() + start;
    o[0] = kVersion;
    o[1] = flags;
    o[2] = char(std::rand() & 0xFF);
    std::memcpy(o + 3, protection, size_t(protectionSize));
    chain(o + 2, buffer.size() - start - 2, keyParts.constData());
    lastError = NoError;
    return start;
}

QByteArray SimpleCrypt::encryptToByteArray(QByteArray plain)
{
    return seal(plain);
}

// Checks and unchains the cipher; on success its body starts at `start`.
bool SimpleCrypt::open(QByteArray &cipher, qsizetype &start)
{
    if (keyParts.isEmpty()) {
        QMessageLogger(__FILE__, __LINE__, kDecryptContext).warning(lcCipher(), "No key set.");
        lastError = NoKeySet;
        return false;
    }
    if (cipher.size() < 3)
        return false;
    if (cipher.at(0) != kVersion) {
        lastError = BadVersion;
        QMessageLogger(__FILE__, __LINE__, kDecryptContext)
            .warning(lcCipher(), "Invalid version or not a cyphertext.");
        return false;
    }

    // The body starts at offset 2, its first byte is random. A shared cipher is unchained
    // into a buffer of its own rather than copied first.
    const char *parts = keyParts.constData();
    const qsizetype n = cipher.size() - 2;
    if (cipher.isDetached()) {
        char *p = cipher.data() + 2;
        unchain(p, p, n, parts);
    } else {
        QByteArray own = TnTextForms::bytes(cipher.size());
        own.data()[0] = cipher.at(0);
        own.data()[1] = cipher.at(1);
        unchain(cipher.constData() + 2, own.data() + 2, n, parts);
        cipher = std::move(own);
    }
    const char flags = cipher.at(1);
    start = 3;

    bool ok = true;
    if (flags & kFlagChecksum) {
        if (cipher.size() - start < 2) {
            ok = false;
        } else {
            const quint16 stored = quint16((uchar(cipher.at(start)) << 8) | uchar(cipher.at(start + 1)));
            start += 2;
            ok = stored == checksum(QByteArrayView(cipher).sliced(start));
        }
    } else if (flags & kFlagHash) {
        if (cipher.size() - start < 20) {
            ok = false;
        } else {
            const QByteArrayView stored = QByteArrayView(cipher).sliced(start, 20);
            start += 20;
            ok = stored == sha1(QByteArrayView(cipher).sliced(start));
        }
    }
    if (!ok) {
        lastError = IntegrityFailed;
        return false;
    }
    return true;
}

QByteArray SimpleCrypt::decryptToByteArray(QByteArray cipher)
{
    qsizetype start = 0;
    if (!open(cipher, start))
        return QByteArray();
    const bool compressed = cipher.at(1) & kFlagCompressed;
    QByteArray body = std::move(cipher);
    body.remove(0, start);
    if (compressed) {
        QByteArray plain;
        if (!TnBaseUtils::uncompress(body, plain)) {
            lastError = IntegrityFailed;
            return QByteArray();
        }
        body = std::move(plain);
    }
    lastError = NoError;
    return body;
}

// decryptToByteArray then QString::fromUtf8, without the bytes in between.
QString SimpleCrypt::openText(QByteArray cipher)
{
    qsizetype start = 0;
    if (!open(cipher, start))
        return QString();
    const QByteArrayView body = QByteArrayView(cipher).sliced(start);
    QString text;
    if (!(cipher.at(1) & kFlagCompressed)) {
        text = TnTextForms::fromUtf8(body);
    } else if (!inflateText(body, text)) {
        lastError = IntegrityFailed;
        return QString();
    }
    lastError = NoError;
    return text;
}

QByteArray SimpleCrypt::encryptTextToByteArray(const QString &text)
{
    QByteArray buffer = TnTextForms::toUtf8(text, kHead);
    buffer.remove(0, sealHeaded(buffer));
    return buffer;
}

QString SimpleCrypt::encryptTextToString(const QString &text)
{
    QByteArray buffer = TnTextForms::toUtf8(text, kHead);
    const qsizetype start = sealHeaded(buffer);
    return TnTextForms::toBase64Text(QByteArrayView(buffer).sliced(start));
}

QString SimpleCrypt::encryptToString(const QByteArray &plain)
{
    return TnTextForms::toBase64Text(seal(plain));
}

QString SimpleCrypt::decryptTextToString(const QString &cipherText)
{
    return openText(TnTextForms::fromBase64Text(cipherText));
}

QByteArray SimpleCrypt::decryptTextToByteArray(const QString &cipherText)
{
    return decryptToByteArray(TnTextForms::fromBase64Text(cipherText));
}

QString SimpleCrypt::decryptToString(const QByteArray &cipher)
{
    return openText(cipher);
}

QString simpleEncrypt(const QString &text, quint64 key)
{
    SimpleCrypt crypt(key);
    crypt.setCompressionMode(SimpleCrypt::CompressAlways);
    crypt.setIntegrityProtectionMode(SimpleCrypt::ProtectHash);
    return crypt.encryptTextToString(text);
}

QString simpleDecrypt(const QString &cipherText, quint64 key)
{
    SimpleCrypt crypt(key);
    return crypt.decryptTextToString(cipherText);
}

QString builtInDecrypt(const QString &cipherText)
{
    return simpleDecrypt(cipherText, TnKeys::get().builtInKey);
}
