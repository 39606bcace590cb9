#ifndef SIMPLECRYPT_H
#define SIMPLECRYPT_H

#include <QByteArray>
#include <QString>
#include <QVector>

// Small symmetric cipher for texts and bytes, shared with the servers: optional
// compression, a CRC-16 or SHA-1 of the payload, a random first byte, and every
// byte chained with the key and the previous cipher byte. Not thread-safe; build
// one per use.
class SimpleCrypt
{
public:
    enum CompressionMode { CompressAuto = 0, CompressAlways = 1, CompressNever = 2 };
    enum IntegrityProtectionMode { ProtectNone = 0, ProtectChecksum = 1, ProtectHash = 2 };
    enum Error { NoError = 0, NoKeySet = 1, BadVersion = 2, IntegrityFailed = 3 };

    SimpleCrypt();
    explicit SimpleCrypt(quint64 key);

    void setKey(quint64 key);
    bool hasKey() const { return !keyParts.isEmpty(); }

    void setCompressionMode(CompressionMode mode) { compressionMode = mode; }
    CompressionMode getCompressionMode() const { return compressionMode; }
    void setIntegrityProtectionMode(IntegrityProtectionMode mode) { protectionMode = mode; }
    IntegrityProtectionMode getIntegrityProtectionMode() const { return protectionMode; }
    // zlib level of the compressed forms (6 unless set); any level reads back alike.
    void setCompressionLevel(int level) { compressionLevel = level; }
    Error getLastError() const { return lastError; }

    // By value: the warnings carry these signatures as their log context.
    QByteArray encryptToByteArray(QByteArray plain);
    QByteArray decryptToByteArray(QByteArray cipher);

    QByteArray encryptTextToByteArray(const QString &text);
    QString encryptTextToString(const QString &text);
    QString encryptToString(const QByteArray &plain);
    QString decryptTextToString(const QString &cipherText);
    QByteArray decryptTextToByteArray(const QString &cipherText);
    QString decryptToString(const QByteArray &cipher);

private:
    QByteArray seal(QByteArrayView plain);
    qsizetype sealHeaded(QByteArray &buffer);
    bool open(QByteArray &cipher, qsizetype &start);
    QString openText(QByteArray cipher);

    quint64 key = 0;
    QVector<char> keyParts;
    CompressionMode compressionMode = CompressAuto;
    IntegrityProtectionMode protectionMode = ProtectChecksum;
    Error lastError = NoError;
    int compressionLevel = 6;
};

// CompressAlways and ProtectHash under the given key, base64 text form.
QString simpleEncrypt(const QString &text, quint64 key);
QString simpleDecrypt(const QString &cipherText, quint64 key);
// Deciphers with the program's built-in key (TnKeys::builtInKey).
QString builtInDecrypt(const QString &cipherText);

#endif // SIMPLECRYPT_H
