/*
 * Checks that the ciphers and text conversions keep writing and reading the stored formats byte
 * for byte. A plain implementation of the string cipher, plainSeal and plainOpen, stands beside
 * SimpleCrypt, and each side must read what the other writes. Two tables of digests pin the exact
 * output for the texts of pinTexts, and TnTextForms is held against Qt's own conversions. The
 * cache tests carry the same comparison through database rows, damaged ones included. The tests
 * share one temporary home and the message list, which init resets before each data row.
 */
#include "cachetestenv.h"
#include "cache/qaesencryption.h"
#include "simplecrypt.h"
#include "cache/tncache.h"
#include "app/tnkeys.h"
#include "tntextforms.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <cstdlib>

namespace {

// The digests in kPinnedSimple were made under this key, so a change here breaks all 72 rows of
// that table.
constexpr quint64 kKey = Q_UINT64_C(0x0c2ad4a4acb9f023);

// Texts of every shape the text forms treat apart: empty, short, multi-byte, a lone
// surrogate, ASCII and mixed texts long enough for the block paths and huge-page buffers.
const std::vector<QString> &pinTexts()
{
    // Built on the first call and then shared. The pinned tables refer to these texts by position,
    // 0 to 7, so a new text has to go at the end and an existing one must stay exactly as it is.
    static const std::vector<QString> texts = [] {
        std::vector<QString> t;
        t.push_back(QString());
        t.push_back(QStringLiteral("a"));
        t.push_back(QStringLiteral("Hello, world! 1234567890"));
        t.push_back(QString::fromUtf8("Цена 4501,25 € — 買い 🙂"));
        t.push_back(QStringLiteral("bad ") + QChar(0xD800) + QStringLiteral(" surrogate"));
        QString rows;
        // Rows are added until the text is long enough and then cut, so the length is 100003
        // whatever the width of the numbers. The digests depend on each formatted character, which
        // makes this arithmetic part of the pinned data.
        for (int i = 0; rows.size() < 100003; ++i)
            rows += QStringLiteral("%1;%2;%3\n").arg(1700000000 + i).arg(101.25 + (i % 97) * 0.25).arg(i % 13);
        rows.truncate(100003);
        t.push_back(rows);
        QString mixed;
        // Each short group holds two non-ASCII characters, so the UTF-8 form is longer than the
        // character count all through the text, unlike the rows above.
        for (int i = 0; mixed.size() < 30001; ++i)
            mixed += QString::fromUtf8("%1 Öl € ").arg(i);
        t.push_back(mixed);
        QString big;
        // 5 << 20 is 5242880 characters, about 10 MB as UTF-16 and 5 MB as UTF-8, since this text
        // is ASCII. The 7 extra characters make the length odd, so it ends off any even block
        // size.
        big.reserve(5 << 20);
        for (int i = 0; big.size() < (5 << 20) + 7; ++i)
            big += QStringLiteral("{\"m\":%1,\"p\":\"%2\"},").arg(1765785600 + i).arg(4501.25 + (i % 41) * 0.25);
        big.truncate((5 << 20) + 7);
        t.push_back(big);
        return t;
    }();
    return texts;
}

// Outputs of the string cipher as first built, under kKey with std::srand(100 + text) just
// before each encryption: the first 24 hex digits of the SHA-256 of the base64 text and of
// the byte form.
struct PinnedSimple
{
    // Position in pinTexts. simplePinned also derives the random seed from it, so text 3 is
    // encrypted after std::srand(103).
    int text;
    // Cast to SimpleCrypt::CompressionMode: 0 lets the cipher decide, 1 always compresses, 2 never
    // does.
    int compression;
    // Cast to SimpleCrypt::IntegrityProtectionMode: 0 is none, 1 the checksum, 2 the hash.
    int protection;
    const char *string;
    const char *bytes;
};
// The digests show which way compression mode 0 goes. For texts 0 to 4 its rows equal those of
// mode 2, so these short texts stay uncompressed; for texts 5 to 7 they equal those of mode 1. A
// new rule for when to compress fails here as soon as it moves one of these texts to the other
// side.
const PinnedSimple kPinnedSimple[] = {
    {0, 0, 0, "ea7d3918ae86c3fdb9811b4d", "df44ed3e8723b59f7d48ec40"},
    {0, 0, 1, "70dafe14702b0d17cfe7f774", "702c0af39a3df27f80b05fde"},
    {0, 0, 2, "d0bc4714e742d8471df13505", "7f7be734d1ede10e3a724d3d"},
    {0, 1, 0, "38a370336077b4ef81992292", "edcc8bc69cf8a84078a52a37"},
    {0, 1, 1, "7473a6260b4339edf3f10f3b", "7f97d1fc17c2662225af9d52"},
    {0, 1, 2, "2bbe277965d768359beb388b", "fa52e8bbe0e8e96618c1d57f"},
    {0, 2, 0, "ea7d3918ae86c3fdb9811b4d", "df44ed3e8723b59f7d48ec40"},
    {0, 2, 1, "70dafe14702b0d17cfe7f774", "702c0af39a3df27f80b05fde"},
    {0, 2, 2, "d0bc4714e742d8471df13505", "7f7be734d1ede10e3a724d3d"},
    {1, 0, 0, "bf9788b6908ba59c749d0ed7", "fb8aaa3b769b5263a8d7a09f"},
    {1, 0, 1, "cf20eb5b91286efbdaf64222", "1a8bd81a4951e718ea3e772d"},
    {1, 0, 2, "2ee715fb491178b7b8731c92", "92be15b70fa170c17b91cff9"},
    {1, 1, 0, "864ae3ddc8482aab6bdfb065", "ee19f45e91a5ca975e13f246"},
    {1, 1, 1, "c066f44971c437aabce77c8c", "fccc9e0206cbc3e5974d8b9a"},
    {1, 1, 2, "e73e3e45600bf0bbe1f92650", "3536c3f2fef36cd464e139cc"},
    {1, 2, 0, "bf9788b6908ba59c749d0ed7", "fb8aaa3b769b5263a8d7a09f"},
    {1, 2, 1, "cf20eb5b91286efbdaf64222", "1a8bd81a4951e718ea3e772d"},
    {1, 2, 2, "2ee715fb491178b7b8731c92", "92be15b70fa170c17b91cff9"},
    {2, 0, 0, "515342c1b57333d67cbc929e", "1bd02104e302701ad20e7556"},
    {2, 0, 1, "555a51432df1c2606a05554e", "828f2a344fd6015c09a586a8"},
    {2, 0, 2, "bfdcb404d1e64c71401efdc9", "90c0fde105504c1136f95b29"},
    {2, 1, 0, "6f638d6d67823ed7009843fc", "76953ea6f2d19ba98c4793f4"},
    {2, 1, 1, "3973d1412e123e31bd0c5a39", "181f1778632084bd48b88db6"},
    {2, 1, 2, "d34a5357ebe1f1eb01460c05", "e3d54abfd685f223cbf79c5a"},
    {2, 2, 0, "515342c1b57333d67cbc929e", "1bd02104e302701ad20e7556"},
    {2, 2, 1, "555a51432df1c2606a05554e", "828f2a344fd6015c09a586a8"},
    {2, 2, 2, "bfdcb404d1e64c71401efdc9", "90c0fde105504c1136f95b29"},
    {3, 0, 0, "f8bc550840df1d7f4aa69515", "30e3d85eeec7b929d7b35cec"},
    {3, 0, 1, "7ef0cf87efc360d7ddda50b4", "a228a1790f0851767d30b230"},
    {3, 0, 2, "3553bc578173afde3b77daf4", "6b3e1df3e65011eb7e961b3c"},
    {3, 1, 0, "6a6c310024942e5359c2d831", "73147ab2a5da291bd80ec38d"},
    {3, 1, 1, "ca29c27fadd8b096e16046b0", "97e448a63d08e04575df5bc0"},
    {3, 1, 2, "b026934dc8e2d7cdb56d37a6", "4f512317be44b8294460657e"},
    {3, 2, 0, "f8bc550840df1d7f4aa69515", "30e3d85eeec7b929d7b35cec"},
    {3, 2, 1, "7ef0cf87efc360d7ddda50b4", "a228a1790f0851767d30b230"},
    {3, 2, 2, "3553bc578173afde3b77daf4", "6b3e1df3e65011eb7e961b3c"},
    {4, 0, 0, "f872357786530dbaa1b21e0d", "404987b3d820d540d61dd57d"},
    {4, 0, 1, "9a89153ad8bc8d0f07613945", "0f2761084e7e09c924725d94"},
    {4, 0, 2, "ee402f0aa2eb31caab17cc56", "7573cbc656ee13de5136ecd1"},
    {4, 1, 0, "a4e7e21978d1db077c6ed2e8", "1fb3c185f4cc6eec0d094933"},
    {4, 1, 1, "d9004813e46f5fb52d41032a", "b4f4ebc6e186f1c6c8888503"},
    {4, 1, 2, "2d69f7ebda69e08e106aa7b0", "ac01b4d0093955dcb5c03005"},
    {4, 2, 0, "f872357786530dbaa1b21e0d", "404987b3d820d540d61dd57d"},
    {4, 2, 1, "9a89153ad8bc8d0f07613945", "0f2761084e7e09c924725d94"},
    {4, 2, 2, "ee402f0aa2eb31caab17cc56", "7573cbc656ee13de5136ecd1"},
    {5, 0, 0, "56c9d8b8573be9fd379bdb4e", "fe23f251e02adcb35dffe058"},
    {5, 0, 1, "6fcf107d8aa57af55990b67a", "031059cb2a20b86ab8e5fd5c"},
    {5, 0, 2, "2ce2be2368d37dae0c7182d1", "5dfc865069b1619a35ce2e6d"},
    {5, 1, 0, "56c9d8b8573be9fd379bdb4e", "fe23f251e02adcb35dffe058"},
    {5, 1, 1, "6fcf107d8aa57af55990b67a", "031059cb2a20b86ab8e5fd5c"},
    {5, 1, 2, "2ce2be2368d37dae0c7182d1", "5dfc865069b1619a35ce2e6d"},
    {5, 2, 0, "32cd93c1aaa867801e031de0", "dd427565707455970f4310ac"},
    {5, 2, 1, "5ed424722ce998cb22254048", "13b69c92e13b3837e28b1db3"},
    {5, 2, 2, "69e5f44b53eaacf91ce348e3", "cbc83064a699db81f9d7f5f0"},
    {6, 0, 0, "2c05339991512c4e29784d61", "cdbdbbe27202b0cf36720e96"},
    {6, 0, 1, "9f84a1147f5682be4ebe8253", "c92a7e431b885105b5b44e4f"},
    {6, 0, 2, "91f78223ededeaec6efacf4e", "34007fd5f4bd971800f47aed"},
    {6, 1, 0, "2c05339991512c4e29784d61", "cdbdbbe27202b0cf36720e96"},
    {6, 1, 1, "9f84a1147f5682be4ebe8253", "c92a7e431b885105b5b44e4f"},
    {6, 1, 2, "91f78223ededeaec6efacf4e", "34007fd5f4bd971800f47aed"},
    {6, 2, 0, "b5c948c01e08b590f789c251", "cc9777f98bf4a25f012ea87b"},
    {6, 2, 1, "c9967c8ba063b428c32f8431", "34d97162f26d7859a3ad85a1"},
    {6, 2, 2, "ad94a6b1a93adb0cc8567a43", "81d65adb3497809563608aa3"},
    {7, 0, 0, "0379dc1d9f4b502719f0468c", "0bcab70c57c85efdcba1fd6f"},
    {7, 0, 1, "a677bdc62bf6cf5449a2819b", "3e64bfef34cb06397a2e22a3"},
    {7, 0, 2, "0caab9fa69796a9a14b3b56e", "45a1aefcb4d7f8806dfa1975"},
    {7, 1, 0, "0379dc1d9f4b502719f0468c", "0bcab70c57c85efdcba1fd6f"},
    {7, 1, 1, "a677bdc62bf6cf5449a2819b", "3e64bfef34cb06397a2e22a3"},
    {7, 1, 2, "0caab9fa69796a9a14b3b56e", "45a1aefcb4d7f8806dfa1975"},
    {7, 2, 0, "b407247a0e372a671494e0ac", "17376c6373a0c290b914dc5b"},
    {7, 2, 1, "e3fe3dd8ca31611b67f805bc", "afda96c350e3007dee26823f"},
    {7, 2, 2, "fba5aa5691ff82481e8a1a37", "81268507809057ca3ced4ec8"},
};

// encryptText(text, "pinned key"), as first built.
struct PinnedAes
{
    // Position in pinTexts, as in the table above; no seed is involved here.
    int text;
    // Digest of the base64 text that encryptText returns, not of the raw AES bytes.
    const char *cipher;
};
const PinnedAes kPinnedAes[] = {
    {0, "c4f8bffa1c7d8b7a90d24edd"},
    {1, "6b2e3a315277fee9854756e9"},
    {2, "0bd98e3a92327a83259a8491"},
    {3, "d5949a24fc8f8e9cdfbae9ba"},
    {4, "16600bce482de1f5ed88e778"},
    {5, "2d5de895a1959a4901257e1a"},
    {6, "e411aa7c9ba3755a81b0ad47"},
    {7, "1d08467b60886715bf8f7ce3"},
};

// Keeps 24 of the 64 hex digits, which is 96 bits. The tables hold the same cut, so the length
// here and the stored strings have to change together.
QByteArray digest(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().left(24);
}

// The string cipher's format written and read byte by byte with zlib's own routines, as
// any earlier or later build reads and writes it.
QByteArray plainSeal(QByteArray payload, quint64 key, bool compress, SimpleCrypt::IntegrityProtectionMode mode,
                     char random = 0x5a)
{
    char flags = 0;
    if (compress) {
        // qCompress puts the uncompressed length in four big-endian bytes before the zlib stream.
        // This step must come before the protection is computed, because checksum and hash cover
        // the payload as stored and not the original bytes.
        payload = qCompress(payload, 9);
        flags |= 0x01;
    }
    QByteArray protection;
    if (mode == SimpleCrypt::ProtectChecksum) {
        flags |= 0x02;
        const quint16 crc = qChecksum(payload);
        // High byte first: a checksum of 0x1234 is stored as 0x12, 0x34, and plainOpen joins the
        // two in the same order.
        protection.append(char(crc >> 8)).append(char(crc & 0xFF));
    } else if (mode == SimpleCrypt::ProtectHash) {
        flags |= 0x04;
        protection = QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
    }
    QByteArray out;
    out.append(char(3)).append(flags).append(random).append(protection).append(payload);
    char last = 0;
    // Version and flags, bytes 0 and 1, stay in the clear; the chain begins at the random byte.
    for (qsizetype i = 2; i < out.size(); ++i) {
        // Each byte is mixed with one key byte, lowest first and repeating after eight, and with
        // the cipher byte before it. With key 1 the random byte 0x5a becomes 0x5b, and a following
        // 0x61 meets key byte 0 and becomes 0x61 ^ 0x5b = 0x3a.
        out[i] = char(out[i] ^ char(key >> (8 * ((i - 2) % 8))) ^ last);
        last = out[i];
    }
    return out;
}

// Undoes plainSeal and returns false when version, length, protection or unpacked size does not
// fit. The cipher comes by value because the chain is undone in place.
bool plainOpen(QByteArray cipher, quint64 key, QByteArray &plain)
{
    plain.clear();
    // Version, flags and random byte make three bytes at least. The size is tested first, so the
    // reads of bytes 0 and 1 stay in range.
    if (cipher.size() < 3 || cipher.at(0) != 3)
        return false;
    char last = 0;
    for (qsizetype i = 2; i < cipher.size(); ++i) {
        // The cipher byte is kept before it is overwritten, since the next step is chained to it
        // and not to the decrypted value.
        const char c = cipher[i];
        cipher[i] = char(c ^ char(key >> (8 * ((i - 2) % 8))) ^ last);
        last = c;
    }
    const char flags = cipher.at(1);
    // The random byte at index 2 only starts the chain, so it is dropped here with the two clear
    // bytes.
    QByteArray body = cipher.mid(3);
    // The checksum flag is looked at first, so a cipher with both flags set is read as carrying
    // two checksum bytes.
    if (flags & 0x02) {
        if (body.size() < 2)
            return false;
        // Without the uchar casts a low byte of 0x80 or more could be sign-extended and overwrite
        // the high byte.
        const quint16 stored = quint16((uchar(body.at(0)) << 8) | uchar(body.at(1)));
        body = body.mid(2);
        if (stored != qChecksum(body))
            return false;
    } else if (flags & 0x04) {
        // A SHA-1 hash takes 20 bytes. A body of exactly 20 is accepted as the hash of an empty
        // payload.
        if (body.size() < 20)
            return false;
        const QByteArray stored = body.left(20);
        body = body.mid(20);
        if (stored != QCryptographicHash::hash(body, QCryptographicHash::Sha1))
            return false;
    }
    if (flags & 0x01) {
        if (body.size() < 4)
            return false;
        // qUncompress returns an empty array on failure, just as for an empty text. The stored
        // length tells them apart: no bytes with a stored 0 passes, no bytes with a stored 500
        // fails.
        const quint32 n = qFromBigEndian<quint32>(body.constData());
        plain = qUncompress(body);
        return plain.size() == qsizetype(n);
    }
    plain = body;
    return true;
}

// The seed alone decides the bytes, so a length that fails can be run again with the same data.
QByteArray randomBytes(qsizetype n, quint32 seed)
{
    QRandomGenerator rnd(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (char &c : b)
        c = char(rnd.bounded(256));
    return b;
}

// A text of n characters, ASCII unless `tail` is set: then its last character is not.
QString asciiDay(qsizetype n, bool tail)
{
    QString t;
    t.reserve(n);
    for (int i = 0; t.size() < n; ++i)
        t += QStringLiteral("{\"m\":\"%1\",\"p\":\"%2\",\"v\":\"%3\"},").arg(1765785600 + i)
                 .arg(4501.25 + (i % 23) * 0.25).arg(i % 400);
    t.truncate(n);
    // The euro sign takes three bytes in UTF-8, so 70001 characters give 70003 bytes. Standing
    // last, it is reached only after n - 1 ASCII characters.
    if (tail)
        t[n - 1] = QChar(0x20AC);
    return t;
}

} // namespace

// Qt Test runs a slot once for each row of its _data partner, or once if it has none, and calls
// init before every such run.
class TestCipherForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void simplePinned_data();
    void simplePinned();
    void aesPinned_data();
    void aesPinned();
    void earlierCiphersRead_data();
    void earlierCiphersRead();
    void checksumAnyLength();
    void textFormsAsQt_data();
    void textFormsAsQt();
    void base64AsQt_data();
    void base64AsQt();
    void cacheContentBothWays_data();
    void cacheContentBothWays();
    void cacheRowsBothWays();
    void truncatedRow_data();
    void truncatedRow();

private:
    // As a member it lasts for the whole run; QTemporaryDir removes the directory when the test
    // object is destroyed.
    QTemporaryDir home;
};

void TestCipherForms::initTestCase()
{
    // QVERIFY returns from the function on failure, so setUpCacheHome is reached only with a
    // directory that exists.
    QVERIFY(home.isValid());
    setUpCacheHome(home);
}

void TestCipherForms::init()
{
    clearCacheHome(home);
    // truncatedRow compares the whole list, so messages from an earlier run must not remain in it.
    g_messages.clear();
}

void TestCipherForms::simplePinned_data()
{
    QTest::addColumn<int>("text");
    QTest::addColumn<int>("compression");
    QTest::addColumn<int>("protection");
    QTest::addColumn<QByteArray>("string");
    QTest::addColumn<QByteArray>("bytes");
    // The three numbers go into the row name, so a failure leads straight to its line in the
    // table.
    for (const PinnedSimple &p : kPinnedSimple)
        QTest::addRow("text %d compression %d protection %d", p.text, p.compression, p.protection)
            << p.text << p.compression << p.protection << QByteArray(p.string) << QByteArray(p.bytes);
}

// The same bytes as the first build for the same random byte, and both readers read them.
void TestCipherForms::simplePinned()
{
    QFETCH(int, text);
    QFETCH(int, compression);
    QFETCH(int, protection);
    QFETCH(QByteArray, string);
    QFETCH(QByteArray, bytes);
    const QString &plain = pinTexts().at(text);
    // What the text reads back as: UTF-8 replaces a lone surrogate.
    const QString back = QString::fromUtf8(plain.toUtf8());

    SimpleCrypt crypt(kKey);
    crypt.setCompressionMode(SimpleCrypt::CompressionMode(compression));
    crypt.setIntegrityProtectionMode(SimpleCrypt::IntegrityProtectionMode(protection));
    std::srand(unsigned(100 + text));
    const QString cipherText = crypt.encryptTextToString(plain);
    QCOMPARE(digest(cipherText.toUtf8()), string);
    // The first encryption has moved the random sequence on. Without seeding again, the byte form
    // would start from another random byte and miss both its digest and the comparison with the
    // text form.
    std::srand(unsigned(100 + text));
    const QByteArray cipher = crypt.encryptTextToByteArray(plain);
    QCOMPARE(digest(cipher), bytes);
    QCOMPARE(QByteArray::fromBase64(cipherText.toLatin1()), cipher);

    // This object keeps its default modes, so it has to learn compression and protection from the
    // flags byte of the cipher.
    SimpleCrypt reader(kKey);
    QCOMPARE(reader.decryptTextToString(cipherText), back);
    QCOMPARE(reader.getLastError(), SimpleCrypt::NoError);
    QCOMPARE(reader.decryptToString(cipher), back);
    // The byte entries return raw UTF-8, which is why they are compared with the text's bytes and
    // not with `back`.
    QCOMPARE(reader.decryptTextToByteArray(cipherText), plain.toUtf8());
    QCOMPARE(reader.decryptToByteArray(cipher), plain.toUtf8());
    QByteArray plainBytes;
    // Agreement with the plain reader shows that the format holds, not just that two SimpleCrypt
    // objects understand each other.
    QVERIFY(plainOpen(cipher, kKey, plainBytes));
    QCOMPARE(plainBytes, plain.toUtf8());
}

void TestCipherForms::aesPinned_data()
{
    QTest::addColumn<int>("text");
    QTest::addColumn<QByteArray>("cipher");
    for (const PinnedAes &p : kPinnedAes)
        QTest::addRow("text %d", p.text) << p.text << QByteArray(p.cipher);
}

void TestCipherForms::aesPinned()
{
    QFETCH(int, text);
    QFETCH(QByteArray, cipher);
    const QString &plain = pinTexts().at(text);
    const QString key = QStringLiteral("pinned key");
    // No seeding is needed: the same text and key give the same cipher each time.
    const QString cipherText = encryptText(plain, key);
    QCOMPARE(digest(cipherText.toUtf8()), cipher);
    QCOMPARE(decryptText(cipherText, key), QString::fromUtf8(plain.toUtf8()));
    // The plain Qt forms of the same text read the same.
    const QByteArray sha = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    // Spells out what encryptText is made of: the key text hashed to 32 bytes with SHA-256,
    // AES-256 in ECB mode without an IV, ISO padding, and base64 around the result.
    QAESEncryption aes(QAESEncryption::AES_256, QAESEncryption::ECB, QAESEncryption::ISO);
    // decryptBytes leaves the padding on, so it comes off in a step of its own.
    const QByteArray raw = aes.decryptBytes(QByteArray::fromBase64(cipherText.toLatin1()), sha);
    QCOMPARE(aes.removePadding(raw), plain.toUtf8());
}

void TestCipherForms::earlierCiphersRead_data()
{
    QTest::addColumn<int>("text");
    QTest::addColumn<bool>("compress");
    QTest::addColumn<int>("protection");
    // Eight texts, two compression settings and three protections make 48 rows.
    for (int t = 0; t < int(pinTexts().size()); ++t)
        for (bool compress : {false, true})
            for (int p = 0; p < 3; ++p)
                QTest::addRow("text %d compress %d protection %d", t, int(compress), p) << t << compress << p;
}

// Ciphers written the plain way (zlib at level 9) read back through every text entry.
void TestCipherForms::earlierCiphersRead()
{
    QFETCH(int, text);
    QFETCH(bool, compress);
    QFETCH(int, protection);
    const QString &plain = pinTexts().at(text);
    const QByteArray cipher = plainSeal(plain.toUtf8(), kKey, compress,
                                        SimpleCrypt::IntegrityProtectionMode(protection));
    const QString cipherText = QString::fromLatin1(cipher.toBase64());
    SimpleCrypt crypt(kKey);
    QCOMPARE(crypt.decryptToString(cipher), QString::fromUtf8(plain.toUtf8()));
    QCOMPARE(crypt.getLastError(), SimpleCrypt::NoError);
    QCOMPARE(crypt.decryptTextToString(cipherText), QString::fromUtf8(plain.toUtf8()));
    QCOMPARE(crypt.decryptToByteArray(cipher), plain.toUtf8());
    QCOMPARE(simpleDecrypt(cipherText, kKey), QString::fromUtf8(plain.toUtf8()));
}

// The checksum over every tail length of the word loops, and a large body.
void TestCipherForms::checksumAnyLength()
{
    SimpleCrypt crypt(kKey);
    crypt.setCompressionMode(SimpleCrypt::CompressNever);
    crypt.setIntegrityProtectionMode(SimpleCrypt::ProtectChecksum);
    std::vector<qsizetype> lengths;
    // For a loop that takes eight bytes at a time, lengths 0 to 69 give each remainder from 0 to 7
    // at least eight times.
    for (qsizetype n = 0; n < 70; ++n)
        lengths.push_back(n);
    lengths.push_back(1000003);
    for (qsizetype n : lengths) {
        const QByteArray data = randomBytes(n, quint32(n + 1));
        QByteArray plain;
        // Both directions are checked, own writer with plain reader and then the reverse, because
        // a mistake made alike in one side's writing and reading would cancel out.
        QVERIFY2(plainOpen(crypt.encryptToByteArray(data), kKey, plain), qPrintable(QString::number(n)));
        QCOMPARE(plain, data);
        QCOMPARE(crypt.decryptToByteArray(plainSeal(data, kKey, false, SimpleCrypt::ProtectChecksum)), data);
        QCOMPARE(crypt.getLastError(), SimpleCrypt::NoError);
        // One flipped bit anywhere in the body is caught.
        if (n > 0) {
            QByteArray bad = plainSeal(data, kKey, false, SimpleCrypt::ProtectChecksum);
            // The body starts at byte 5, after three header and two checksum bytes. For n = 1 the
            // cipher has 6 bytes and the index is 6 / 2 + 2 = 5, the only body byte; larger n
            // keeps it inside the body. Undoing the chain also flips the same bit in the following
            // byte, if there is one. That error spans 9 bits at most, which a 16-bit CRC always
            // catches.
            bad[bad.size() / 2 + 2] = char(bad[bad.size() / 2 + 2] ^ 0x10);
            QVERIFY(crypt.decryptToByteArray(bad).isEmpty());
            QCOMPARE(crypt.getLastError(), SimpleCrypt::IntegrityFailed);
        }
    }
}

// `text` and `bytes` need not be two forms of one value: the first feeds toUtf8, the second feeds
// fromUtf8 and the base64 pair.
void TestCipherForms::textFormsAsQt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("null") << QString() << QByteArray();
    QTest::newRow("empty") << QString("") << QByteArray("");
    QTest::newRow("ascii") << QString("plain ASCII, seventeen+") << QByteArray("plain ASCII, seventeen+");
    QTest::newRow("multi-byte") << QString::fromUtf8("Öl € 買 🙂 over sixteen units")
                                << QByteArray("\xc3\x96l \xe2\x82\xac \xf0\x9f\x99\x82 0123456789abcdef");
    // QString::fromUtf8 drops a leading byte-order mark, so the own conversion must as well. The
    // literal is split because the "a" of "after" would otherwise be read as one more digit of the
    // \xbf escape.
    QTest::newRow("lone surrogates") << (QString(QChar(0xDC00)) + "abcdefghijklmnopq" + QChar(0xD800))
                                     << QByteArray("\xef\xbb\xbf" "after a byte-order mark");
    QTest::newRow("invalid UTF-8") << QString("x") << QByteArray("0123456789abcdef\xff\xfe\xc0\x80 tail");
    QTest::newRow("non-ASCII last") << (QString(40, 'a') + QChar(0xE9)) << (QByteArray(40, 'a') + "\xc3\xa9");
    QTest::newRow("large ASCII") << asciiDay((5 << 20) + 3, false) << asciiDay((5 << 20) + 3, false).toLatin1();
    QTest::newRow("large, last not ASCII") << asciiDay((5 << 20) + 3, true)
                                           << asciiDay((5 << 20) + 3, true).toUtf8();
}

// The own conversions give what Qt's give, down to null and empty.
void TestCipherForms::textFormsAsQt()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const QByteArray utf8 = TnTextForms::toUtf8(text);
    QCOMPARE(utf8, text.toUtf8());
    // QCOMPARE takes a null and an empty value as equal, so isNull is compared on its own.
    QCOMPARE(utf8.isNull(), text.toUtf8().isNull());
    const QString wide = TnTextForms::fromUtf8(bytes);
    QCOMPARE(wide, QString::fromUtf8(bytes));
    QCOMPARE(wide.isNull(), QString::fromUtf8(bytes).isNull());
    const QString b64 = TnTextForms::toBase64Text(bytes);
    QCOMPARE(b64, QString::fromLatin1(bytes.toBase64()));
    QCOMPARE(b64.isNull(), QString::fromLatin1(bytes.toBase64()).isNull());
    QCOMPARE(TnTextForms::fromBase64Text(b64), bytes);
}

// Qt's default decoding skips characters outside the alphabet instead of refusing the text, so
// even broken input has a definite result to match.
void TestCipherForms::base64AsQt_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("null") << QString();
    QTest::newRow("empty") << QString("");
    // Four characters carry three bytes: QUJD is ABC, QUI= is AB and QQ== is A.
    QTest::newRow("no padding") << QString("QUJD");
    QTest::newRow("one pad") << QString("QUI=");
    QTest::newRow("two pads") << QString("QQ==");
    QTest::newRow("padding missing") << QString("QUJDRA");
    QTest::newRow("line breaks") << QString("QUJD\nRE\r\nVG R0g=\n");
    QTest::newRow("padding inside") << QString("QQ==QUJD");
    QTest::newRow("leading padding") << QString("=QUJD");
    // '-' and '_' belong to the URL variant of base64, so the standard decoding skips them and ABC
    // is left.
    QTest::newRow("url alphabet") << QString("-_-_QUJD");
    QTest::newRow("latin-1 letters") << QString::fromUtf8("QUJDÄÖ RA==");
    // toLatin1 turns both characters into '?', which is skipped. Taking their low bytes instead
    // would make U+0141 into 0x41, the letter A, and shift the bits of everything after it.
    QTest::newRow("beyond latin-1") << (QString("QUJD") + QChar(0x263A) + QChar(0x0141) + "RA==");
    // One character holds six bits, less than a byte, so nothing comes out.
    QTest::newRow("one character") << QString("Q");
    QTest::newRow("only junk") << QString("!!**");
    QString all = QString::fromLatin1(randomBytes(3000, 9).toBase64());
    QTest::newRow("long") << all;
    // 3000 bytes make 4000 characters without padding. 1501 is 4 * 375 + 1, so the break falls
    // inside a group of four. The row above holds its own copy and stays unbroken.
    all.insert(1501, QChar('\n'));
    QTest::newRow("long, one break") << all;
}

void TestCipherForms::base64AsQt()
{
    QFETCH(QString, text);
    const QByteArray own = TnTextForms::fromBase64Text(text);
    const QByteArray qt = QByteArray::fromBase64(text.toLatin1());
    QCOMPARE(own, qt);
    QCOMPARE(own.isNull(), qt.isNull());
}

void TestCipherForms::cacheContentBothWays_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("short") << QString("[{\"m\":\"1765785600\",\"p\":\"4501.25\"}]");
    QTest::newRow("multi-byte") << QString::fromUtf8("[\"Öl €\",\"買い\"]");
    QTest::newRow("large ASCII") << asciiDay((6 << 20) + 1, false);
    QTest::newRow("large, last not ASCII") << asciiDay((6 << 20) + 1, true);
}

// A chart row written now reads with the plain reader, and one written the plain way reads now.
void TestCipherForms::cacheContentBothWays()
{
    QFETCH(QString, text);
    const QByteArray stored = TnCache::encryptContent(text);
    QByteArray plain;
    QVERIFY(plainOpen(stored, kCacheKey, plain));
    QCOMPARE(plain, text.toUtf8());
    bool ok = false;
    QCOMPARE(TnCache::decryptContent(stored, &ok), text);
    QVERIFY(ok);

    // Compressed and hashed, which are the flags 0x05 that truncatedRow sets by hand.
    const QByteArray earlier = plainSeal(text.toUtf8(), kCacheKey, true, SimpleCrypt::ProtectHash);
    // Cleared so that the true left by the first read cannot stand in for a result of this one.
    ok = false;
    QCOMPARE(TnCache::decryptContent(earlier, &ok), text);
    QVERIFY(ok);
}

void TestCipherForms::cacheRowsBothWays()
{
    const QDate day(2026, 12, 1);
    const QDate session(2026, 12, 15);
    const QString now = asciiDay((5 << 20) + 11, false);
    const QString before = asciiDay(70001, true);
    {
        // The inner scopes end each database user before the next one starts: cache, raw access,
        // then a new cache that has to read from storage.
        TnCache cache;
        QVERIFY(cache.isOpen());
        // The arguments 4 and 60 are the dtype and tf of the INSERT below, where tf comes first.
        cache.SaveChartData(5, day, 4, 60, now, 0, session);
    }
    {
        RawDb raw;
        QByteArray plain;
        QVERIFY(plainOpen(raw.value("SELECT content FROM ChartData5 WHERE id = 5").toByteArray(),
                          kCacheKey, plain));
        QCOMPARE(plain, now.toUtf8());
        // Row 6 never passes through SaveChartData, so loading it tests the reader on content that
        // it did not write.
        QVERIFY(raw.exec("INSERT INTO ChartData5 (id, tf, dtype, dd, content, cdate, ts) "
                         "VALUES (6, 60, 4, ?, ?, 1, 0)",
                         {dayStart(day), plainSeal(before.toUtf8(), kCacheKey, true, SimpleCrypt::ProtectHash)}));
    }
    TnCache cache;
    bool found = false;
    QCOMPARE(cache.LoadChartData(5, day, 4, 60, found, 0), now);
    QVERIFY(found);
    found = false;
    QCOMPARE(cache.LoadChartData(6, day, 4, 60, found, 0), before);
    QVERIFY(found);
}

void TestCipherForms::truncatedRow_data()
{
    // A positive value is the number of bytes to keep, -2 means half, and the other negative
    // values cut that many bytes from the end.
    QTest::addColumn<int>("keep");
    QTest::addColumn<bool>("sealedAfterCut");
    QTest::newRow("one byte") << 1 << false;
    QTest::newRow("header only") << 3 << false;
    // The hash fills bytes 3 to 22, so 13 bytes leave ten of its twenty, and the 23 of the next
    // row leave it whole with no payload behind it.
    QTest::newRow("inside the hash") << 13 << false;
    QTest::newRow("hash only") << 23 << false;
    QTest::newRow("half") << -2 << false;
    QTest::newRow("last byte cut") << -1 << false;
    // A cut zlib stream under a good hash: only the inflate can tell.
    QTest::newRow("zlib cut, hash good") << -2 << true;
    QTest::newRow("zlib end cut, hash good") << -10 << true;
}

// A cut chart row is deleted with the same log line as ever; the other rows stay readable.
void TestCipherForms::truncatedRow()
{
    QFETCH(int, keep);
    QFETCH(bool, sealedAfterCut);
    const QDate day(2026, 12, 1);
    const QDate other(2026, 12, 2);
    const QString text = asciiDay((5 << 20) + 5, false);
    const QString otherText = asciiDay(9001, true);
    {
        TnCache cache;
        cache.SaveChartData(7, day, 4, 60, text, 0, QDate(2026, 12, 15));
        cache.SaveChartData(7, other, 4, 60, otherText, 0, QDate(2026, 12, 15));
    }
    {
        RawDb raw;
        QByteArray content;
        if (sealedAfterCut) {
            // plainSeal cannot build this case: with `compress` set it would pack the cut stream
            // again, and without it the compressed flag would be missing.
            QByteArray packed = qCompress(text.toUtf8(), 9);
            packed.chop(keep == -2 ? packed.size() / 2 : -keep);
            // The compressed flag on a cut stream, hashed as it is.
            QByteArray body;
            // Hashed after the cut, so the integrity check passes and the fault is left for
            // unpacking to find.
            const QByteArray hash = QCryptographicHash::hash(packed, QCryptographicHash::Sha1);
            // 0x05 is compressed (0x01) plus hash (0x04); 0x11 serves as the random byte, where
            // any value would do.
            body.append(char(3)).append(char(0x05)).append(char(0x11)).append(hash).append(packed);
            char last = 0;
            for (qsizetype i = 2; i < body.size(); ++i) {
                body[i] = char(body[i] ^ char(kCacheKey >> (8 * ((i - 2) % 8))) ^ last);
                last = body[i];
            }
            content = body;
        } else {
            content = raw.value("SELECT content FROM ChartData5 WHERE id = 7 AND dd = ?", {dayStart(day)})
                          .toByteArray();
            // Of 1000 stored bytes, 13 keeps 13, -2 keeps 500 and -1 keeps 999.
            content.truncate(keep == -2 ? content.size() / 2 : keep > 0 ? keep : content.size() + keep);
        }
        QVERIFY(raw.exec("UPDATE ChartData5 SET content = ? WHERE id = 7 AND dd = ?", {content, dayStart(day)}));
    }
    // The comparison below expects one message exactly, so anything logged while the rows were
    // prepared has to go first.
    g_messages.clear();
    TnCache cache;
    // Starts as true, so the check below passes only if the load clears it.
    bool found = true;
    QCOMPARE(cache.LoadChartData(7, day, 4, 60, found, 0), QString());
    QVERIFY(!found);
    QCOMPARE(g_messages, QStringList{QStringLiteral(
            "TnCache::LoadChartData unreadable row deleted: id 7 tf 60 type 4 day \"2026-12-01\" ts 0")});
    found = false;
    QCOMPARE(cache.LoadChartData(7, other, 4, 60, found, 0), otherText);
    QVERIFY(found);
    RawDb raw;
    // One of the two saved rows is left, which shows that the damaged one is gone from the table
    // and not just reported as not found.
    QCOMPARE(raw.value("SELECT count(*) FROM ChartData5 WHERE id = 7").toInt(), 1);
}

// Runs under QCoreApplication, without a GUI. The moc include that follows is needed because the
// Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestCipherForms)
#include "tst_cipherforms.moc"
