/*
 * Runs AES through libcrypto's EVP interface, with the padding done here and libcrypto's own
 * switched off. Encryption goes from padded() to run(), which checks its input in accepts() and
 * leaves the cipher work to apply(); decryption takes the same path without the first step and
 * leaves the padding on, for unpaddedSize() to measure. The two text functions at the end use the
 * in-place path and pad the buffer themselves. An object holds its level, mode and padding with
 * the sizes derived from them, and nothing from one call to the next. The key schedule of
 * expandKey() is worked out separately and takes no part in the cipher calls.
 */
#include "cache/qaesencryption.h"
#include "tntextforms.h"

#include <QCryptographicHash>
#include <QLoggingCategory>

#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcCipher)

namespace {

// The AES block in bytes at all three key lengths; the IV has this length too.
constexpr int kBlock = 16;

// FIPS-197 S-box, built once from the field inverse and the affine map.
const std::array<quint8, 256> &sbox()
{
    // A function-local static: the first caller builds the table, and C++ makes other threads wait
    // until it is complete.
    static const std::array<quint8, 256> table = [] {
        std::array<quint8, 256> t{};
        auto rotl = [](quint8 x, int s) { return quint8((x << s) | (x >> (8 - s))); };
        quint8 p = 1, q = 1;
        // p is multiplied by 3 and q divided by 3 in each round, so q stays the inverse of p.
        // Since 3 generates the field, p meets all 255 non-zero values before it is 1 again. First
        // round: p = 0x03, q = 0xF6, and t[0x03] becomes 0x7B.
        do {
            p = quint8(p ^ (p << 1) ^ ((p & 0x80) ? 0x1B : 0));
            q ^= quint8(q << 1);
            q ^= quint8(q << 2);
            q ^= quint8(q << 4);
            if (q & 0x80)
                q ^= 0x09;
            t[p] = quint8(q ^ rotl(q, 1) ^ rotl(q, 2) ^ rotl(q, 3) ^ rotl(q, 4) ^ 0x63);
        } while (p != 1);
        // Zero has no inverse and p never takes that value, so its entry is set by hand: the
        // affine map of 0.
        t[0] = 0x63;
        return t;
    }();
    return table;
}

// A level other than the first two means AES-256. The null result for an unknown mode is not
// reached from apply(), as accepts() refuses such a mode first.
const EVP_CIPHER *evpCipher(QAESEncryption::Aes level, QAESEncryption::Mode mode)
{
    switch (mode) {
    case QAESEncryption::ECB:
        return level == QAESEncryption::AES_128 ? EVP_aes_128_ecb()
             : level == QAESEncryption::AES_192 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
    case QAESEncryption::CBC:
        return level == QAESEncryption::AES_128 ? EVP_aes_128_cbc()
             : level == QAESEncryption::AES_192 ? EVP_aes_192_cbc() : EVP_aes_256_cbc();
    case QAESEncryption::CFB:
        return level == QAESEncryption::AES_128 ? EVP_aes_128_cfb128()
             : level == QAESEncryption::AES_192 ? EVP_aes_192_cfb128() : EVP_aes_256_cfb128();
    case QAESEncryption::OFB:
        return level == QAESEncryption::AES_128 ? EVP_aes_128_ofb()
             : level == QAESEncryption::AES_192 ? EVP_aes_192_ofb() : EVP_aes_256_ofb();
    }
    return nullptr;
}

// Lets unique_ptr free the context on each way out of apply().
struct CtxFree
{
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};

} // namespace

// Derives the sizes from the level: AES_128 gives 4 key words, 10 rounds, a 16-byte key and 16 *
// 11 = 176 bytes of schedule; AES_256 gives 8, 14, 32 and 240.
QAESEncryption::QAESEncryption(Aes level, Mode mode, Padding padding)
    : m_level(level), m_mode(mode), m_padding(padding)
{
    switch (level) {
    case AES_128: m_nk = 4; m_nr = 10; break;
    case AES_192: m_nk = 6; m_nr = 12; break;
    // A value outside the enum is stored as AES_256 too, so that the key length checked and the
    // cipher picked agree.
    default: m_level = AES_256; m_nk = 8; m_nr = 14; break;
    }
    m_keyLen = m_nk * 4;
    m_expKeyLen = kBlock * (m_nr + 1);
}

QByteArray QAESEncryption::padded(const QByteArray &data) const
{
    const qsizetype size = data.size();
    // Bytes missing to a whole block: 20 bytes give 12, and 32 give 0 because of the outer
    // remainder.
    const int n = int((kBlock - size % kBlock) % kBlock);
    // Always a marker with ISO, even on an aligned text: otherwise a text ending in 0x80
    // and zeros cannot be told from its padding.
    const int added = m_padding == ZERO ? n : n == 0 ? kBlock : n;
    QByteArray out = TnTextForms::bytes(size + added);
    char *o = out.data();
    if (size > 0)
        std::memcpy(o, data.constData(), size_t(size));
    switch (m_padding) {
    case ZERO:
        std::memset(o + size, 0, size_t(added));
        break;
    case PKCS7:
        // PKCS#7 fills with the count itself, here twelve bytes of value 12 for a 20-byte text. An
        // aligned text gets a full block of 16s, so the last byte is a count in either case.
        std::memset(o + size, added, size_t(added));
        break;
    case ISO:
        // With ISO at least one byte is added, so the marker has room and the zero count below is
        // not negative.
        o[size] = char(0x80);
        std::memset(o + size + 1, 0, size_t(added - 1));
        break;
    }
    return out;
}

QByteArray QAESEncryption::run(bool encrypt, const QByteArray &data, const QByteArray &key,
                               const QByteArray &iv)
{
    QByteArray out;
    if (!accepts(data, key, iv))
        return out;
    // One block more than the input, the slack that EVP_CipherUpdate may ask for; the result is
    // cut to what was written.
    out = TnTextForms::bytes(data.size() + kBlock);
    qsizetype written = 0;
    if (!apply(encrypt, data.constData(), data.size(), out.data(), key, iv, written))
        return QByteArray();
    out.truncate(written);
    return out;
}

// As run, over data's own bytes.
bool QAESEncryption::runInPlace(bool encrypt, QByteArray &data, const QByteArray &key,
                                const QByteArray &iv)
{
    if (!accepts(data, key, iv))
        return false;
    qsizetype written = 0;
    // The non-const data() detaches first, so other QByteArrays sharing these bytes keep the old
    // text.
    char *p = data.data();
    if (!apply(encrypt, p, data.size(), p, key, iv, written))
        return false;
    data.truncate(written);
    return true;
}

// The checks shared by run and runInPlace, made before an output byte is written. The IV is
// ignored in ECB.
bool QAESEncryption::accepts(const QByteArray &data, const QByteArray &key, const QByteArray &iv) const
{
    if (int(m_mode) < ECB || int(m_mode) > OFB)
        return false;
    if (key.size() != m_keyLen) {
        qCWarning(lcCipher) << "AES key of" << key.size() << "bytes," << m_keyLen << "expected";
        return false;
    }
    if (m_mode != ECB && iv.size() != kBlock)
        return false;
    // ECB and CBC work on whole blocks, and with libcrypto's padding off a remainder would make
    // the final call fail. CFB and OFB act as stream ciphers and take any length.
    if ((m_mode == ECB || m_mode == CBC) && data.size() % kBlock != 0) {
        qCWarning(lcCipher) << "AES input of" << data.size() << "bytes is not whole blocks";
        return false;
    }
    // Empty input counts as refused. It gets here when an empty text is encrypted with ZERO
    // padding, which adds nothing to it.
    return !data.isEmpty();
}

// Without padding the output is as long as the input, so `out` may be `in` itself.
bool QAESEncryption::apply(bool encrypt, const char *in, qsizetype n, char *out,
                           const QByteArray &key, const QByteArray &iv, qsizetype &written) const
{
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *v = m_mode == ECB ? nullptr : reinterpret_cast<const unsigned char *>(iv.constData());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), evpCipher(m_level, m_mode), nullptr, k, v,
                                  encrypt ? 1 : 0) != 1) {
        qCWarning(lcCipher) << "AES cipher set-up failed";
        return false;
    }
    // Without this libcrypto would add a PKCS#7 block of its own, which would overrun the buffer
    // of an in-place call, and on decryption it would check and strip one.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);

    auto *o = reinterpret_cast<unsigned char *>(out);
    int len = 0;
    int tail = 0;
    if (EVP_CipherUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char *>(in), int(n)) != 1
        || EVP_CipherFinal_ex(ctx.get(), o + len, &tail) != 1) {
        qCWarning(lcCipher) << "AES cipher failed";
        return false;
    }
    written = len + tail;
    return true;
}

// Pads in all modes, CFB and OFB included, so the cipher text is a whole number of blocks.
QByteArray QAESEncryption::encryptBytes(const QByteArray &data, const QByteArray &key,
                                        const QByteArray &iv)
{
    return run(true, padded(data), key, iv);
}

QByteArray QAESEncryption::decryptBytes(const QByteArray &data, const QByteArray &key,
                                        const QByteArray &iv)
{
    return run(false, data, key, iv);
}

// Gives the round keys as bytes, the cipher key first. A key of the wrong length gives an empty
// array.
QByteArray QAESEncryption::expandKey(const QByteArray &key)
{
    if (key.size() != m_keyLen)
        return QByteArray();
    const auto &s = sbox();
    QByteArray w(m_expKeyLen, Qt::Uninitialized);
    auto *b = reinterpret_cast<quint8 *>(w.data());
    std::copy(key.cbegin(), key.cend(), w.begin());
    quint8 rcon = 1;
    // i counts 4-byte words: 4 to 43 for AES-128, 8 to 59 for AES-256.
    for (int i = m_nk; i < m_expKeyLen / 4; ++i) {
        quint8 t[4] = {b[4 * i - 4], b[4 * i - 3], b[4 * i - 2], b[4 * i - 1]};
        if (i % m_nk == 0) {
            // Kept because t[0] is overwritten first, while the rotation needs its old value for
            // t[3].
            const quint8 first = t[0];
            t[0] = quint8(s[t[1]] ^ rcon);
            t[1] = s[t[2]];
            t[2] = s[t[3]];
            t[3] = s[first];
            // Doubling in the AES field: 1, 2, 4 up to 0x80, then 0x1B and 0x36. AES-128 uses all
            // ten.
            rcon = quint8((rcon << 1) ^ ((rcon & 0x80) ? 0x1B : 0));
        } else if (m_nk > 6 && i % m_nk == 4) {
            // AES-256 alone substitutes the word in the middle of each group of eight as well,
            // without rotation or round constant.
            for (quint8 &x : t)
                x = s[x];
        }
        for (int j = 0; j < 4; ++j)
            b[4 * i + j] = quint8(b[4 * (i - m_nk) + j] ^ t[j]);
    }
    return w;
}

// Reads the padding from the end of the data without changing it. Where no valid padding is seen,
// the full size comes back.
qsizetype QAESEncryption::unpaddedSize(QByteArrayView data, Padding padding)
{
    switch (padding) {
    case ZERO: {
        // Zero padding carries no length, so zeros that ended the text itself are cut as well.
        qsizetype end = data.size();
        while (end > 0 && data.at(end - 1) == '\0')
            --end;
        return end;
    }
    case PKCS7: {
        // Read as signed, so a last byte from 0x80 up is negative and, like 0 or a count above the
        // size, leaves the data whole. A 12 at the end of 32 bytes gives 20.
        const int n = data.isEmpty() ? 0 : qint8(data.back());
        if (n <= 0 || n > data.size())
            return data.size();
        return data.size() - n;
    }
    case ISO: {
        // The marker lies in the last block; an older aligned text carried no
        // padding and, not ending in a marker, stays whole.
        const qsizetype stop = qMax<qsizetype>(0, data.size() - kBlock);
        // For 32 bytes stop is 16. With zeros from 21 to 31 and 0x80 at 20 the scan halts at 20,
        // which is the text length. Empty data starts at -1 and gives 0.
        qsizetype i = data.size() - 1;
        while (i >= stop && data.at(i) == '\0')
            --i;
        if (i >= stop && uchar(data.at(i)) == 0x80)
            return i;
        return data.size();
    }
    }
    return data.size();
}

QByteArray QAESEncryption::removePadding(const QByteArray &data, Padding padding)
{
    if (data.isEmpty())
        return data;
    return data.left(unpaddedSize(data, padding));
}

QByteArray QAESEncryption::Crypt(Aes level, Mode mode, const QByteArray &data,
                                 const QByteArray &key, const QByteArray &iv, Padding padding)
{
    return QAESEncryption(level, mode, padding).encryptBytes(data, key, iv);
}

QByteArray QAESEncryption::Decrypt(Aes level, Mode mode, const QByteArray &data,
                                   const QByteArray &key, const QByteArray &iv, Padding padding)
{
    return QAESEncryption(level, mode, padding).decryptBytes(data, key, iv);
}

// The mode has no effect on the schedule.
QByteArray QAESEncryption::ExpandKey(Aes level, Mode mode, const QByteArray &key)
{
    return QAESEncryption(level, mode).expandKey(key);
}

// Level and mode are placeholders; the padding argument alone decides.
QByteArray QAESEncryption::RemovePadding(const QByteArray &data, Padding padding)
{
    return QAESEncryption(AES_256, ECB, padding).removePadding(data, padding);
}

// Hashing makes a 32-byte key, the AES-256 length, from a key text of any length.
QString encryptText(const QString &text, const QString &keyText)
{
    const QByteArray key = QCryptographicHash::hash(keyText.toUtf8(), QCryptographicHash::Sha256);
    QAESEncryption aes(QAESEncryption::AES_256, QAESEncryption::ECB, QAESEncryption::ISO);
    // The ISO padding (a marker and zeros, one to sixteen bytes) goes in the same buffer.
    QByteArray data = TnTextForms::toUtf8(text, 0, 16);
    const qsizetype n = data.size();
    // From 1 to 16, as padded() adds for ISO: 5 bytes get 11 more, 16 bytes get a whole block.
    const qsizetype added = 16 - n % 16;
    data.resize(n + added);
    // Taken after the resize, which may move the buffer.
    char *p = data.data();
    p[n] = char(0x80);
    std::memset(p + n + 1, 0, size_t(added - 1));
    if (!aes.runInPlace(true, data, key, QByteArray()))
        return QString::fromLatin1(QByteArray().toBase64());
    return TnTextForms::toBase64Text(data);
}

QString decryptText(const QString &text, const QString &keyText)
{
    const QByteArray key = QCryptographicHash::hash(keyText.toUtf8(), QCryptographicHash::Sha256);
    QAESEncryption aes(QAESEncryption::AES_256, QAESEncryption::ECB, QAESEncryption::ISO);
    QByteArray data = TnTextForms::fromBase64Text(text);
    // Base64 that decodes to nothing or to a broken block ends here with an empty text.
    if (!aes.runInPlace(false, data, key, QByteArray()))
        return QString::fromUtf8(QByteArray());
    // The view points into data, which lives until the text has been made.
    return TnTextForms::fromUtf8(
            QByteArrayView(data).first(QAESEncryption::unpaddedSize(data, QAESEncryption::ISO)));
}
