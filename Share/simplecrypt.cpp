#include "simplecrypt.h"
#include "tnbaseutils.h"

#include "tnkeys.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QLoggingCategory>

#include <cstdlib>

Q_LOGGING_CATEGORY(lcCipher, "tarnex.cipher")

namespace {

constexpr char kVersion = 3;
constexpr char kFlagCompressed = 0x01;
constexpr char kFlagChecksum = 0x02;
constexpr char kFlagHash = 0x04;
// Any level reads back with any zlib reader; libdeflate's 6 packs about as tight as
// zlib's 8 at several times its speed.
constexpr int kLevel = 6;

void seedRandom()
{
    std::srand(uint(QDateTime::currentMSecsSinceEpoch() & 0xFFFF));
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

QByteArray SimpleCrypt::encryptToByteArray(QByteArray plain)
{
    if (keyParts.isEmpty()) {
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).warning(lcCipher(), "No key set.");
        lastError = NoKeySet;
        return QByteArray();
    }

    char flags = 0;
    QByteArray payload;
    if (compressionMode == CompressAlways) {
        payload = TnBaseUtils::compress(plain, kLevel);
        flags |= kFlagCompressed;
    } else if (compressionMode == CompressAuto) {
        QByteArray packed = TnBaseUtils::compress(plain, kLevel);
        if (packed.size() < plain.size()) {
            payload = std::move(packed);
            flags |= kFlagCompressed;
        } else {
            payload = std::move(plain);
        }
    } else {
        payload = std::move(plain);
    }

    QByteArray protection;
    if (protectionMode == ProtectChecksum) {
        flags |= kFlagChecksum;
        const quint16 crc = qChecksum(payload);
        protection.append(char(crc >> 8)).append(char(crc & 0xFF));
    } else if (protectionMode == ProtectHash) {
        flags |= kFlagHash;
        protection = QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
    }

    QByteArray out;
    out.reserve(3 + protection.size() + payload.size());
    out.append(kVersion).append(flags).append(char(std::rand() & 0xFF));
    out.append(protection).append(payload);

    char *p = out.data() + 2;
    const qsizetype n = out.size() - 2;
    const char *parts = keyParts.constData();
    char last = 0;
    for (qsizetype i = 0; i < n; ++i) {
        p[i] = char(p[i] ^ parts[i & 7] ^ last);
        last = p[i];
    }
    lastError = NoError;
    return out;
}

QByteArray SimpleCrypt::decryptToByteArray(QByteArray cipher)
{
    if (keyParts.isEmpty()) {
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).warning(lcCipher(), "No key set.");
        lastError = NoKeySet;
        return QByteArray();
    }
    if (cipher.size() < 3)
        return QByteArray();
    if (cipher.at(0) != kVersion) {
        lastError = BadVersion;
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO)
            .warning(lcCipher(), "Invalid version or not a cyphertext.");
        return QByteArray();
    }

    const char flags = cipher.at(1);
    // Unchain in place; the body starts at offset 2, its first byte is random.
    char *p = cipher.data() + 2;
    const qsizetype n = cipher.size() - 2;
    const char *parts = keyParts.constData();
    char last = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        p[i] = char(c ^ parts[i & 7] ^ last);
        last = c;
    }
    qsizetype start = 3;

    bool ok = true;
    if (flags & kFlagChecksum) {
        if (cipher.size() - start < 2) {
            ok = false;
        } else {
            const quint16 stored = quint16((uchar(cipher.at(start)) << 8) | uchar(cipher.at(start + 1)));
            start += 2;
            ok = stored == qChecksum(QByteArrayView(cipher).sliced(start));
        }
    } else if (flags & kFlagHash) {
        if (cipher.size() - start < 20) {
            ok = false;
        } else {
            const QByteArrayView stored = QByteArrayView(cipher).sliced(start, 20);
            start += 20;
            ok = stored == QCryptographicHash::hash(QByteArrayView(cipher).sliced(start),
                                                    QCryptographicHash::Sha1);
        }
    }
    if (!ok) {
        lastError = IntegrityFailed;
        return QByteArray();
    }
    QByteArray body = std::move(cipher);
    body.remove(0, start);
    if (flags & kFlagCompressed) {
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

QByteArray SimpleCrypt::encryptTextToByteArray(const QString &text)
{
    return encryptToByteArray(text.toUtf8());
}

QString SimpleCrypt::encryptTextToString(const QString &text)
{
    return QString::fromLatin1(encryptToByteArray(text.toUtf8()).toBase64());
}

QString SimpleCrypt::encryptToString(const QByteArray &plain)
{
    return QString::fromLatin1(encryptToByteArray(plain).toBase64());
}

QString SimpleCrypt::decryptTextToString(const QString &cipherText)
{
    return QString::fromUtf8(decryptToByteArray(QByteArray::fromBase64(cipherText.toLatin1())));
}

QByteArray SimpleCrypt::decryptTextToByteArray(const QString &cipherText)
{
    return decryptToByteArray(QByteArray::fromBase64(cipherText.toLatin1()));
}

QString SimpleCrypt::decryptToString(const QByteArray &cipher)
{
    return QString::fromUtf8(decryptToByteArray(cipher));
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
