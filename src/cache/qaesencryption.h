#ifndef QAESENCRYPTION_H
#define QAESENCRYPTION_H

#include <QByteArray>
#include <QObject>
#include <QString>

// AES-128/192/256 in ECB, CBC, CFB (128-bit feedback) or OFB over libcrypto,
// with zero, PKCS#7 or ISO padding added here.
class QAESEncryption : public QObject
{
    Q_OBJECT
public:
    enum Aes { AES_128 = 0, AES_192 = 1, AES_256 = 2 };
    enum Mode { ECB = 0, CBC = 1, CFB = 2, OFB = 3 };
    enum Padding { ZERO = 0, PKCS7 = 1, ISO = 2 };

    QAESEncryption(Aes level, Mode mode, Padding padding = ISO);

    // Empty on a key of the wrong length, a mode above OFB, or (except ECB) an IV
    // that is not 16 bytes.
    QByteArray encryptBytes(const QByteArray &data, const QByteArray &key,
                            const QByteArray &iv = QByteArray());
    // The padding is left on; see removePadding.
    QByteArray decryptBytes(const QByteArray &data, const QByteArray &key,
                            const QByteArray &iv = QByteArray());
    QByteArray expandKey(const QByteArray &key);
    QByteArray removePadding(const QByteArray &data, Padding padding = ISO);
    // The length removePadding leaves.
    static qsizetype unpaddedSize(QByteArrayView data, Padding padding);
    // encryptBytes without padding, or decryptBytes, over data's own bytes; false (data
    // untouched) where they give nothing.
    bool runInPlace(bool encrypt, QByteArray &data, const QByteArray &key, const QByteArray &iv);

    static QByteArray Crypt(Aes level, Mode mode, const QByteArray &data, const QByteArray &key,
                            const QByteArray &iv = QByteArray(), Padding padding = ISO);
    static QByteArray Decrypt(Aes level, Mode mode, const QByteArray &data, const QByteArray &key,
                              const QByteArray &iv = QByteArray(), Padding padding = ISO);
    static QByteArray ExpandKey(Aes level, Mode mode, const QByteArray &key);
    static QByteArray RemovePadding(const QByteArray &data, Padding padding = ISO);

    int keyLength() const { return m_keyLen; }
    int expandedKeyLength() const { return m_expKeyLen; }

private:
    QByteArray run(bool encrypt, const QByteArray &data, const QByteArray &key, const QByteArray &iv);
    QByteArray padded(const QByteArray &data) const;
    bool accepts(const QByteArray &data, const QByteArray &key, const QByteArray &iv) const;
    bool apply(bool encrypt, const char *in, qsizetype n, char *out, const QByteArray &key,
               const QByteArray &iv, qsizetype &written) const;

    Aes m_level;
    Mode m_mode;
    Padding m_padding;
    int m_nk;        // key words
    int m_keyLen;    // key bytes
    int m_nr;        // rounds
    int m_expKeyLen; // expanded key bytes
};

// AES-256 ECB with ISO padding under SHA-256 of the key text; base64 text form.
QString encryptText(const QString &text, const QString &keyText);
QString decryptText(const QString &text, const QString &keyText);

#endif // QAESENCRYPTION_H
