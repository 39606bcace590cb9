/*
 * Tests the AES class and the string cipher against known results. The AES part climbs from bare
 * vectors and key expansion through refused arguments and padding to encryptText and decryptText,
 * which build on those layers. The SimpleCrypt part covers round trips, the byte layout, automatic
 * compression and the error left by each kind of damage. An empty result may be an empty text or a
 * failure, so getLastError is read where the two must be told apart. Data rows carry modes as
 * plain integers, which the test functions cast to the enums.
 */
#include "cache/qaesencryption.h"
#include "simplecrypt.h"
#include "app/tnkeys.h"

#include <QCryptographicHash>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

namespace {

// 64 bytes make four AES blocks, so the chaining modes have to carry their feedback across three
// block borders.
const QByteArray kSpPlain = QByteArray::fromHex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const QByteArray kSpIv = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
// The three keys have 16, 24 and 32 bytes, the lengths that AES-128, AES-192 and AES-256 need.
const QByteArray kSpKey128 = QByteArray::fromHex("2b7e151628aed2a6abf7158809cf4f3c");
const QByteArray kSpKey192 = QByteArray::fromHex("8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b");
const QByteArray kSpKey256 =
    QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");

// QByteArray::fromHex skips characters that are not hex digits, so a mistyped digit gives a wrong
// value and not an error.
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

} // namespace

class TestCiphers : public QObject
{
    Q_OBJECT

private slots:
    // Points QStandardPaths at its test locations before the first test, away from the user's own
    // directories.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void aesVectors_data();
    void aesVectors();
    void expandKey_data();
    void expandKey();
    void aesRefusesBadArguments_data();
    void aesRefusesBadArguments();
    void paddingAdded_data();
    void paddingAdded();
    void paddingRemoved_data();
    void paddingRemoved();
    void textRoundTrip_data();
    void textRoundTrip();
    void textLengths();
    void textWrongKey();
    void textOlderAlignedForm();

    void simpleRoundTrip_data();
    void simpleRoundTrip();
    void simpleFormat();
    void simpleCompressAuto();
    void simpleShortInputs();
    void simpleBothFlagsUseChecksum();
    void simpleFailures_data();
    void simpleFailures();
    void simpleNoKey();
    void simpleFreeRoutines();
};

// Level 0, 1, 2 stands for AES-128, 192 and 256, and mode 0, 1, 2, 3 for ECB, CBC, CFB and OFB.
// The numbers are cast to the enums, so they depend on the order of the values there.
void TestCiphers::aesVectors_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("iv");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");

    const QByteArray fPlain = hex("00112233445566778899aabbccddeeff");
    QTest::newRow("FIPS-197 AES-128") << 0 << 0 << hex("000102030405060708090a0b0c0d0e0f")
        << QByteArray() << fPlain << hex("69c4e0d86a7b0430d8cdb78070b4c55a");
    QTest::newRow("FIPS-197 AES-192") << 1 << 0
        << hex("000102030405060708090a0b0c0d0e0f1011121314151617") << QByteArray() << fPlain
        << hex("dda97ca4864cdfe06eaf70a0ec0d7191");
    QTest::newRow("FIPS-197 AES-256") << 2 << 0
        << hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f") << QByteArray()
        << fPlain << hex("8ea2b7ca516745bfeafc49904b496089");

    // ECB does not chain blocks, so its rows pass an empty IV.
    const QByteArray none;
    QTest::newRow("ECB-AES128") << 0 << 0 << kSpKey128 << none << kSpPlain
        << hex("3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
               "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4");
    QTest::newRow("CBC-AES128") << 0 << 1 << kSpKey128 << kSpIv << kSpPlain
        << hex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
               "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");
    QTest::newRow("CFB128-AES128") << 0 << 2 << kSpKey128 << kSpIv << kSpPlain
        << hex("3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b"
               "26751f67a3cbb140b1808cf187a4f4dfc04b05357c5d1c0eeac4c66f9ff7f2e6");
    // The first cipher block equals that of the CFB row, because both modes XOR the plain text
    // with the encrypted IV. After that CFB feeds back cipher text and OFB the key stream, so only
    // the later blocks tell the two apart.
    QTest::newRow("OFB-AES128") << 0 << 3 << kSpKey128 << kSpIv << kSpPlain
        << hex("3b3fd92eb72dad20333449f8e83cfb4a7789508d16918f03f53c52dac54ed825"
               "9740051e9c5fecf64344f7a82260edcc304c6528f659c77866a510d9c1d6ae5e");
    QTest::newRow("ECB-AES192") << 1 << 0 << kSpKey192 << none << kSpPlain
        << hex("bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eef"
               "ef7afd2270e2e60adce0ba2face6444e9a4b41ba738d6c72fb16691603c18e0e");
    QTest::newRow("CBC-AES192") << 1 << 1 << kSpKey192 << kSpIv << kSpPlain
        << hex("4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
               "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd");
    QTest::newRow("CFB128-AES192") << 1 << 2 << kSpKey192 << kSpIv << kSpPlain
        << hex("cdc80d6fddf18cab34c25909c99a417467ce7f7f81173621961a2b70171d3d7a"
               "2e1e8a1dd59b88b1c8e60fed1efac4c9c05f9f9ca9834fa042ae8fba584b09ff");
    QTest::newRow("OFB-AES192") << 1 << 3 << kSpKey192 << kSpIv << kSpPlain
        << hex("cdc80d6fddf18cab34c25909c99a4174fcc28b8d4c63837c09e81700c1100401"
               "8d9a9aeac0f6596f559c6d4daf59a5f26d9f200857ca6c3e9cac524bd9acc92a");
    QTest::newRow("ECB-AES256") << 2 << 0 << kSpKey256 << none << kSpPlain
        << hex("f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
               "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7");
    QTest::newRow("CBC-AES256") << 2 << 1 << kSpKey256 << kSpIv << kSpPlain
        << hex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
               "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
    QTest::newRow("CFB128-AES256") << 2 << 2 << kSpKey256 << kSpIv << kSpPlain
        << hex("dc7e84bfda79164b7ecd8486985d386039ffed143b28b1c832113c6331e5407b"
               "df10132415e54b92a13ed0a8267ae2f975a385741ab9cef82031623d55b1e471");
    QTest::newRow("OFB-AES256") << 2 << 3 << kSpKey256 << kSpIv << kSpPlain
        << hex("dc7e84bfda79164b7ecd8486985d38604febdc6740d20b3ac88f6ad82a4fb08d"
               "71ab47a086e86eedf39d1c5bba97c4080126141d67f37be8538f5a8be740e484");
}

void TestCiphers::aesVectors()
{
    QFETCH(int, level);
    QFETCH(int, mode);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, iv);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);

    const auto l = QAESEncryption::Aes(level);
    const auto m = QAESEncryption::Mode(mode);
    // Zero padding adds nothing to whole blocks, so the output is the bare vector.
    QCOMPARE(QAESEncryption::Crypt(l, m, plain, key, iv, QAESEncryption::ZERO).toHex(), cipher.toHex());
    // Nothing was added, so nothing may be taken off: the result must be all 64 bytes, or 16 for
    // the single-block rows.
    QCOMPARE(QAESEncryption::Decrypt(l, m, cipher, key, iv, QAESEncryption::ZERO).toHex(), plain.toHex());
}

void TestCiphers::expandKey_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("firstDerived");
    QTest::addColumn<QByteArray>("lastRoundKey");

    // The schedule holds one 16-byte round key more than there are rounds: 16 * 11 = 176 for ten
    // rounds, 16 * 13 = 208 for twelve and 16 * 15 = 240 for fourteen.
    QTest::newRow("AES-128") << 0 << kSpKey128 << 176 << hex("a0fafe1788542cb123a339392a6c7605")
                             << hex("d014f9a8c9ee2589e13f0cc8b6630ca6");
    QTest::newRow("AES-192") << 1 << kSpKey192 << 208 << hex("fe0c91f72402f5a5")
                             << hex("e98ba06f448c773c8ecc720401002202");
    QTest::newRow("AES-256") << 2 << kSpKey256 << 240 << hex("9ba354118e6925af")
                             << hex("fe4890d1e6188d0b046df344706c631e");
}

void TestCiphers::expandKey()
{
    QFETCH(int, level);
    QFETCH(QByteArray, key);
    QFETCH(int, length);
    QFETCH(QByteArray, firstDerived);
    QFETCH(QByteArray, lastRoundKey);

    const QByteArray w = QAESEncryption::ExpandKey(QAESEncryption::Aes(level), QAESEncryption::ECB, key);
    QCOMPARE(w.size(), length);
    // The schedule opens with the key itself. The first computed bytes come right after it, at
    // offset 16, 24 or 32.
    QCOMPARE(w.left(key.size()).toHex(), key.toHex());
    QCOMPARE(w.mid(key.size(), firstDerived.size()).toHex(), firstDerived.toHex());
    // Each derived word builds on earlier ones, so a mistake in the part that is not compared
    // would normally reach these last 16 bytes.
    QCOMPARE(w.right(16).toHex(), lastRoundKey.toHex());
}

void TestCiphers::aesRefusesBadArguments_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("iv");
    QTest::addColumn<bool>("warns");

    // An IV has to be one whole block, 16 bytes, in the modes that use it.
    QTest::newRow("CBC with a 15-byte IV") << 1 << kSpKey128 << kSpIv.left(15) << false;
    QTest::newRow("OFB without IV") << 3 << kSpKey128 << QByteArray() << false;
    // One past the highest mode in the vector rows, so no mode matches it.
    QTest::newRow("mode 4") << 4 << kSpKey128 << kSpIv << false;
    // Only this row expects a warning; in the others the empty result is the one sign of refusal
    // that is checked.
    QTest::newRow("key of 15 bytes") << 0 << kSpKey128.left(15) << QByteArray() << true;
}

void TestCiphers::aesRefusesBadArguments()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, iv);
    QFETCH(bool, warns);

    // ignoreMessage must come before the call and covers a single message, so it is set again for
    // Decrypt. It also fails the test if the message never appears.
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("AES key of 15 bytes"));
    QVERIFY(QAESEncryption::Crypt(QAESEncryption::AES_128, QAESEncryption::Mode(mode), kSpPlain, key, iv)
                .isEmpty());
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("AES key of 15 bytes"));
    // The input is four whole blocks, so its length gives Decrypt no reason to return nothing.
    QVERIFY(QAESEncryption::Decrypt(QAESEncryption::AES_128, QAESEncryption::Mode(mode), kSpPlain, key, iv)
                .isEmpty());
}

void TestCiphers::paddingAdded_data()
{
    QTest::addColumn<int>("padding");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("padded");

    const QByteArray abc("abc");
    const QByteArray block("0123456789abcdef");
    const QByteArray commander = QStringLiteral("командир").toUtf8(); // 16 bytes ending in 0x80
    // After abc the block has 13 free bytes. They are zeros here, while the PKCS#7 row below fills
    // them with the count itself, 13 or 0x0d.
    QTest::newRow("zero, 3 bytes") << 0 << abc << abc + QByteArray(13, '\0');
    QTest::newRow("zero, whole block") << 0 << block << block;
    QTest::newRow("PKCS#7, 3 bytes") << 1 << abc << abc + QByteArray(13, '\x0d');
    // A full block is followed by a whole block of padding, so the last byte is a count for every
    // length of text.
    QTest::newRow("PKCS#7, whole block") << 1 << block << block + QByteArray(16, '\x10');
    QTest::newRow("ISO, 3 bytes") << 2 << abc << abc + '\x80' + QByteArray(12, '\0');
    // The one free byte takes the marker alone, with no zeros behind it.
    QTest::newRow("ISO, 15 bytes") << 2 << block.left(15) << block.left(15) + '\x80';
    QTest::newRow("ISO, whole block") << 2 << block << block + '\x80' + QByteArray(15, '\0');
    // The 0x80 at the end of the text must survive. The added block puts the real marker after it,
    // and only that one is removed.
    QTest::newRow("ISO, whole block ending in 0x80") << 2 << commander << commander + '\x80' + QByteArray(15, '\0');
    QTest::newRow("ISO, empty") << 2 << QByteArray() << QByteArray(1, '\x80') + QByteArray(15, '\0');
}

void TestCiphers::paddingAdded()
{
    QFETCH(int, padding);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, padded);

    QAESEncryption aes(QAESEncryption::AES_128, QAESEncryption::ECB, QAESEncryption::Padding(padding));
    const QByteArray cipher = aes.encryptBytes(plain, kSpKey128);
    QCOMPARE(cipher.size(), padded.size());
    // The result still carries its padding, which makes the added bytes visible for the comparison
    // below.
    const QByteArray back = aes.decryptBytes(cipher, kSpKey128);
    QCOMPARE(back.toHex(), padded.toHex());
    QCOMPARE(aes.removePadding(back, QAESEncryption::Padding(padding)).toHex(), plain.toHex());
}

// A tail that does not form valid padding has to come back unchanged, because cutting it would
// lose data.
void TestCiphers::paddingRemoved_data()
{
    QTest::addColumn<int>("padding");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray block("0123456789abcdef");
    QTest::newRow("ISO, empty") << 2 << QByteArray() << QByteArray();
    QTest::newRow("ISO, marker then zeros") << 2 << block + hex("8000000000") << block;
    QTest::newRow("ISO, marker last") << 2 << block + hex("80") << block;
    QTest::newRow("ISO, older aligned text without marker") << 2 << block << block;
    QTest::newRow("ISO, zeros only") << 2 << QByteArray(16, '\0') << QByteArray(16, '\0');
    // The marker stands 17 bytes from the end. Padding is never longer than one block, so this
    // 0x80 counts as data and stays.
    QTest::newRow("ISO, marker before the last block") << 2 << hex("80") + QByteArray(16, '\0')
                                                       << hex("80") + QByteArray(16, '\0');
    QTest::newRow("PKCS#7, ends in 05") << 1 << block + hex("0505050505") << block;
    // A count of 0 cannot occur, since PKCS#7 adds at least one byte.
    QTest::newRow("PKCS#7, ends in 00") << 1 << block + hex("00") << block + hex("00");
    // 0xff is 255 as an unsigned count and -1 as a signed char, and neither fits 17 bytes of data.
    QTest::newRow("PKCS#7, negative") << 1 << block + hex("ff") << block + hex("ff");
    // 0x12 asks for 18 bytes to be removed where there are only two.
    QTest::newRow("PKCS#7, longer than data") << 1 << hex("aa12") << hex("aa12");
    QTest::newRow("zero, trailing zeros") << 0 << block + hex("000000") << block;
    // Zero padding cannot tell zeros of the data from added ones, so the whole block goes. The ISO
    // row with the same bytes keeps them.
    QTest::newRow("zero, zeros only") << 0 << QByteArray(16, '\0') << QByteArray();
}

void TestCiphers::paddingRemoved()
{
    QFETCH(int, padding);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, expected);
    QCOMPARE(QAESEncryption::RemovePadding(data, QAESEncryption::Padding(padding)).toHex(), expected.toHex());
}

void TestCiphers::textRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("login") << QStringLiteral("trader42");
    QTest::newRow("16 bytes ending in 0x80") << QStringLiteral("командир");
    QTest::newRow("16 ASCII bytes") << QStringLiteral("0123456789abcdef");
    // U+0080 is c2 80 in UTF-8, so the text has 14 + 2 + 1 = 17 bytes and ends in 80 00, just as
    // ISO padding does. Only the marker added behind it may be removed.
    QTest::newRow("ends in U+0080 then NUL") << QStringLiteral("abcdefghijklmn") + QChar(0x80) + QChar(0);
    // 200 bytes in UTF-8, which is twelve and a half blocks.
    QTest::newRow("long") << QString(100, QChar(u'ж'));
}

void TestCiphers::textRoundTrip()
{
    QFETCH(QString, text);
    const QString key = QStringLiteral("key text") + QStringLiteral("1000");
    QCOMPARE(decryptText(encryptText(text, key), key), text);
}

void TestCiphers::textLengths()
{
    const QString key = QStringLiteral("k");
    // 15 bytes and the marker fill one block, and 16 bytes take 24 base64 characters.
    QCOMPARE(encryptText(QString(15, u'a'), key).size(), 24);
    // A whole block gets a padding block, so its tail survives the round trip.
    QCOMPARE(encryptText(QString(16, u'a'), key).size(), 44);
}

void TestCiphers::textWrongKey()
{
    const QString cipher = encryptText(QStringLiteral("secret-login"), QStringLiteral("one"));
    // This form carries no checksum or hash, so a wrong key yields some other text and no error.
    // The test asks only that it is not the original.
    QVERIFY(decryptText(cipher, QStringLiteral("two")) != QStringLiteral("secret-login"));
    QCOMPARE(decryptText(cipher, QStringLiteral("one")), QStringLiteral("secret-login"));
}

void TestCiphers::textOlderAlignedForm()
{
    // Earlier stored texts of whole blocks carried no padding at all.
    const QString keyText = QStringLiteral("stored");
    const QByteArray key = QCryptographicHash::hash(keyText.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray plain("0123456789ABCDEFghijklmnopqrstuv");
    // Zero padding adds nothing to 32 bytes, which gives a cipher of the unpadded kind.
    const QByteArray old = QAESEncryption::Crypt(QAESEncryption::AES_256, QAESEncryption::ECB, plain, key,
                                                 QByteArray(), QAESEncryption::ZERO);
    QCOMPARE(old.size(), 32);
    // decryptText looks for ISO padding, finds no marker at the end and returns the text whole.
    QCOMPARE(decryptText(QString::fromLatin1(old.toBase64()), keyText), QString::fromLatin1(plain));
}

void TestCiphers::simpleRoundTrip_data()
{
    QTest::addColumn<int>("compression");
    QTest::addColumn<int>("protection");
    QTest::addColumn<QByteArray>("plain");

    const QByteArray text = QStringLiteral("Цена 101.25, объём 3").toUtf8();
    // 24 bytes repeated 200 times make 4800 bytes that compress well.
    const QByteArray repetitive = QByteArray("bar;1.25;1.50;1.00;1.30\n").repeated(200);
    QByteArray binary(300, '\0');
    // 37 is odd, so i * 37 passes through all 256 byte values, zero included, in the first 256
    // steps.
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 37);
    QTest::newRow("auto, checksum, text") << 0 << 1 << text;
    QTest::newRow("auto, checksum, empty") << 0 << 1 << QByteArray();
    QTest::newRow("always, hash, repetitive") << 1 << 2 << repetitive;
    // Compressing nothing must still give a payload that reads back as empty without an error.
    QTest::newRow("always, hash, empty") << 1 << 2 << QByteArray();
    QTest::newRow("never, none, binary") << 2 << 0 << binary;
    QTest::newRow("never, hash, binary") << 2 << 2 << binary;
    QTest::newRow("auto, none, repetitive") << 0 << 0 << repetitive;
}

void TestCiphers::simpleRoundTrip()
{
    QFETCH(int, compression);
    QFETCH(int, protection);
    QFETCH(QByteArray, plain);

    SimpleCrypt crypt(Q_UINT64_C(0x0c2ad4a4acb9f023));
    crypt.setCompressionMode(SimpleCrypt::CompressionMode(compression));
    crypt.setIntegrityProtectionMode(SimpleCrypt::IntegrityProtectionMode(protection));
    const QByteArray cipher = crypt.encryptToByteArray(plain);
    QCOMPARE(cipher.at(0), char(3));
    QCOMPARE(crypt.getLastError(), SimpleCrypt::NoError);

    // The two objects share only the key. This one keeps its default modes and must follow the
    // flags in the cipher.
    SimpleCrypt other(Q_UINT64_C(0x0c2ad4a4acb9f023));
    QCOMPARE(other.decryptToByteArray(cipher), plain);
    QCOMPARE(other.getLastError(), SimpleCrypt::NoError);
    QCOMPARE(other.decryptTextToByteArray(QString::fromLatin1(cipher.toBase64())), plain);
}

void TestCiphers::simpleFormat()
{
    // Key 0x0102030405060708: key byte 0 is 0x08, byte 1 is 0x07. Random byte 0,
    // plain "A", no protection: 0x00^0x08^0 = 0x08, 0x41^0x07^0x08 = 0x4e.
    SimpleCrypt crypt(Q_UINT64_C(0x0102030405060708));
    // Going back, 0x08 ^ 0x08 = 0 is the random byte and 0x4e ^ 0x07 ^ 0x08 = 0x41 is A. Every
    // byte of the key differs, so taking them in the wrong order would show.
    QCOMPARE(crypt.decryptToByteArray(hex("0300084e")), QByteArray("A"));

    SimpleCrypt defaults(Q_UINT64_C(42));
    const QByteArray empty = defaults.encryptToByteArray(QByteArray());
    // Version, flags, random byte and two checksum bytes. The flags value 0x02 says checksum
    // without compression, which is what the default modes give for an empty text.
    QCOMPARE(empty.size(), 5);
    QCOMPARE(empty.at(1), char(0x02));
    QCOMPARE(defaults.decryptToByteArray(empty), QByteArray());
    QCOMPARE(defaults.getLastError(), SimpleCrypt::NoError);

    const QString text = QStringLiteral("same text");
    // The random byte leads the chain, so two different ones give ciphers that differ in each byte
    // from the third on.
    QVERIFY(defaults.encryptTextToString(text) != defaults.encryptTextToString(text));
    QCOMPARE(defaults.decryptTextToString(defaults.encryptTextToString(text)), text);
    // Text and byte entries can be mixed, as both treat a text as its UTF-8 bytes.
    QCOMPARE(defaults.decryptToString(defaults.encryptTextToByteArray(text)), text);
    QCOMPARE(defaults.decryptTextToString(defaults.encryptToString(text.toUtf8())), text);
}

void TestCiphers::simpleCompressAuto()
{
    SimpleCrypt crypt(Q_UINT64_C(7));
    // 0x02 is the checksum alone and 0x03 the checksum with compression. Five bytes are left as
    // they are, while 1000 repetitive ones get packed.
    QCOMPARE(crypt.encryptToByteArray("short").at(1), char(0x02));
    const QByteArray big = QByteArray("0123456789").repeated(100);
    const QByteArray cipher = crypt.encryptToByteArray(big);
    QCOMPARE(cipher.at(1), char(0x03));
    QVERIFY(cipher.size() < big.size());
}

void TestCiphers::simpleShortInputs()
{
    SimpleCrypt crypt(Q_UINT64_C(7));
    // A bare header without protection flags is a valid cipher of an empty text; only NoError sets
    // it apart from a refusal.
    QCOMPARE(crypt.decryptToByteArray(hex("030000")), QByteArray());
    QCOMPARE(crypt.getLastError(), SimpleCrypt::NoError);

    QTest::ignoreMessage(QtWarningMsg, "Invalid version or not a cyphertext.");
    crypt.decryptToByteArray(hex("040000"));
    QCOMPARE(crypt.getLastError(), SimpleCrypt::BadVersion);
    // Two bytes have no room for the random byte. This is reported as BadVersion too, although the
    // version byte is right.
    QCOMPARE(crypt.decryptToByteArray(hex("0300")), QByteArray());
    QCOMPARE(crypt.getLastError(), SimpleCrypt::BadVersion);
}

void TestCiphers::simpleBothFlagsUseChecksum()
{
    SimpleCrypt crypt(Q_UINT64_C(99));
    crypt.setCompressionMode(SimpleCrypt::CompressNever);
    QByteArray cipher = crypt.encryptToByteArray("payload of both flags");
    // The flags byte lies outside the chain, so changing it leaves the other bytes readable. 0x06
    // sets checksum and hash together while the data still holds a two-byte checksum; reading it
    // as a hash would take 20 bytes and fail.
    cipher[1] = char(0x06);
    QCOMPARE(crypt.decryptToByteArray(cipher), QByteArray("payload of both flags"));
    QCOMPARE(crypt.getLastError(), SimpleCrypt::NoError);
}

void TestCiphers::simpleFailures_data()
{
    QTest::addColumn<int>("protection");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("error");

    // 1 is the checksum and 2 the hash. With six kinds of damage for each, this makes twelve rows.
    for (int p : {1, 2}) {
        const char *name = p == 1 ? "checksum" : "hash";
        for (const char *d : {"flip first body byte", "flip middle byte", "flip last byte"})
            QTest::addRow("%s, %s", name, d) << p << QString::fromLatin1(d) << int(SimpleCrypt::IntegrityFailed);
        QTest::addRow("%s, wrong key", name) << p << QStringLiteral("wrong key") << int(SimpleCrypt::IntegrityFailed);
        // Four bytes leave one after the header, too few for the two-byte checksum as well as for
        // the 20-byte hash.
        QTest::addRow("%s, cut to 4 bytes", name) << p << QStringLiteral("cut") << int(SimpleCrypt::IntegrityFailed);
        QTest::addRow("%s, wrong version", name) << p << QStringLiteral("wrong version") << int(SimpleCrypt::BadVersion);
    }
}

void TestCiphers::simpleFailures()
{
    QFETCH(int, protection);
    QFETCH(QString, damage);
    QFETCH(int, error);

    SimpleCrypt crypt(Q_UINT64_C(0x1122334455667788));
    crypt.setIntegrityProtectionMode(SimpleCrypt::IntegrityProtectionMode(protection));
    QByteArray cipher = crypt.encryptToByteArray("an order of 3 lots at 101.25, long enough to matter");
    // The key for the reader. The wrong-key row flips one bit in its second-lowest byte, which
    // applies to cipher bytes 3, 11, 19 and so on, so the stored checksum or hash is hit at its
    // first byte.
    quint64 key = Q_UINT64_C(0x1122334455667788);
    // Byte 2 is the random byte. It is not protected itself, but byte 3 is decrypted with it, so
    // the first byte of the stored checksum or hash comes out wrong.
    if (damage == QLatin1String("flip first body byte"))
        cipher[2] = char(cipher[2] ^ 0x01);
    else if (damage == QLatin1String("flip middle byte"))
        cipher[cipher.size() / 2] = char(cipher[cipher.size() / 2] ^ 0x40);
    else if (damage == QLatin1String("flip last byte"))
        cipher[cipher.size() - 1] = char(cipher[cipher.size() - 1] ^ 0x80);
    else if (damage == QLatin1String("wrong key"))
        key ^= 0x100;
    else if (damage == QLatin1String("cut"))
        cipher.truncate(4);
    else if (damage == QLatin1String("wrong version"))
        cipher[0] = char(2);

    SimpleCrypt reader(key);
    // Of the two errors in these rows, only a bad version is expected to log a warning.
    if (error == SimpleCrypt::BadVersion)
        QTest::ignoreMessage(QtWarningMsg, "Invalid version or not a cyphertext.");
    QCOMPARE(reader.decryptToByteArray(cipher), QByteArray());
    QCOMPARE(int(reader.getLastError()), error);
}

void TestCiphers::simpleNoKey()
{
    // Built without a key. Both directions must refuse and set NoKeySet, each with its own
    // warning.
    SimpleCrypt crypt;
    QTest::ignoreMessage(QtWarningMsg, "No key set.");
    QVERIFY(crypt.encryptToByteArray("x").isEmpty());
    QCOMPARE(crypt.getLastError(), SimpleCrypt::NoKeySet);
    QTest::ignoreMessage(QtWarningMsg, "No key set.");
    QVERIFY(crypt.decryptTextToString(QStringLiteral("AwIA")).isEmpty());
    QCOMPARE(crypt.getLastError(), SimpleCrypt::NoKeySet);

    crypt.setKey(0); // a zero key still counts as set
    QCOMPARE(crypt.decryptToByteArray(crypt.encryptToByteArray("x")), QByteArray("x"));
}

void TestCiphers::simpleFreeRoutines()
{
    const QString text = QStringLiteral("hidden text");
    const QString cipher = simpleEncrypt(text, Q_UINT64_C(5555));
    const QByteArray raw = QByteArray::fromBase64(cipher.toLatin1());
    QCOMPARE(raw.at(1), char(0x05)); // always compressed, hash
    QCOMPARE(simpleDecrypt(cipher, Q_UINT64_C(5555)), text);
    // The hash catches the neighbouring key. simpleDecrypt returns only a text, so an empty one is
    // its sign of failure.
    QVERIFY(simpleDecrypt(cipher, Q_UINT64_C(5556)).isEmpty());

    TnKeys keys = TnKeys::defaults();
    keys.builtInKey = Q_UINT64_C(0xabcdef);
    // builtInDecrypt takes no key argument and must use the builtInKey put in place here, so this
    // call has to come before it.
    TnKeys::set(keys);
    QCOMPARE(builtInDecrypt(simpleEncrypt(text, Q_UINT64_C(0xabcdef))), text);
}

QTEST_GUILESS_MAIN(TestCiphers)
#include "tst_ciphers.moc"
