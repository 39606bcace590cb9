/*
 * Exercises the text and number forms that TnData gives to prices, volumes, cash and money, and
 * holds PriceTexts to the texts of priceToStr. The table-driven tests come in pairs: a _data slot
 * fills typed columns, and the slot of the same name runs once per row and fetches them. The
 * formatters take no locale argument, so the locale tests set the process-wide default before they
 * call one, and cleanup resets it between rows. The last test builds a real hub object, which
 * needs its settings written beforehand, and also calls it from QML.
 */
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "hub/pricetexts.h"
#include "qmlerrorguard.h"

#include <QCoreApplication>
#include <QLocale>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <climits>
#include <cmath>
#include <limits>

// Expected texts are written for en_US; the de_DE rows swap the group and decimal signs.
static QString toGerman(const QString &en)
{
    // The swap runs in one pass on a copy. Two replace calls in a row would turn the new points
    // back into commas. "1,234.5" becomes "1.234,5", while other signs stay, as in "1,234'6",
    // which becomes "1.234'6".
    QString s = en;
    for (QChar &c : s) {
        if (c == QLatin1Char(','))
            c = QLatin1Char('.');
        else if (c == QLatin1Char('.'))
            c = QLatin1Char(',');
    }
    return s;
}

// These names serve both as row tags and as QLocale names, and the data slots compare them with
// the literal "de_DE" to decide whether to swap. A further locale would get the English texts
// unless that test is extended too.
static const char *const Locales[] = {"en_US", "de_DE"};

// The defaults suit tests in which just trt and the price step md matter. In the tables below trt
// 1 goes with 32nds, 3 with thousandths of volume and 4 with eighths. The lot size ls matters in
// the cash rows.
static SymbolInfoItem makeSym(int trt, double md, int idSecType = 3, int idExch = 3,
                              double ls = 1)
{
    SymbolInfoItem s;
    s.trt = trt;
    s.md = md;
    s.idSecType = idSecType;
    s.idExch = idExch;
    s.ls = ls;
    return s;
}

// Qt Test finds its functions through the meta-object, so a new test must be declared under
// private slots, and its data function must bear the same name plus _data. Tests run in the order
// of declaration.
class TstTexts : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, so the guard and the test locations of
    // QStandardPaths are in place before any hub is built.
    void initTestCase()
    {
        QmlErrorGuard::install();
        QStandardPaths::setTestModeEnabled(true);
    }
    // Runs after each data row, failed ones included, so a German default can't leak into a later
    // test that sets no locale.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void fuzzyRounding_data();
    void fuzzyRounding();
    void doubleText_data();
    void doubleText();
    void shortVolume_data();
    void shortVolume();
    void instrumentVolume_data();
    void instrumentVolume();
    void volumeNumbers();
    void cash_data();
    void cash();
    void money_data();
    void money();
    void price_data();
    void price();
    void priceRuns_data();
    void priceRuns();
    void intTextCacheDroppedWhenFull();
    void fixedTexts();
    void venueNames_data();
    void venueNames();
    void symbolCopyKeepsSplits();
    void hubForms();
};

void TstTexts::fuzzyRounding_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("expected");
    QTest::newRow("half up") << 2.5 << 3;
    // Exact halves move away from zero on both sides. Just inside the half the sides differ:
    // 2.4999999999999996, the double next below 2.5, still gives 3, while its negative gives -2.
    QTest::newRow("negative half away") << -2.5 << -3;
    QTest::newRow("hair below half") << 2.4999999999999996 << 3;
    QTest::newRow("negative hair below half") << -2.4999999999999996 << -2;
    QTest::newRow("below half") << 2.49 << 2;
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("nan") << std::nan("") << 0;
    // A plain cast of 1e20 to int is undefined in C++, so the result has to be clamped to the int
    // range. NaN, which has no nearest integer, is expected as 0.
    QTest::newRow("saturates high") << 1e20 << INT_MAX;
    QTest::newRow("saturates low") << -1e20 << INT_MIN;
}

void TstTexts::fuzzyRounding()
{
    QFETCH(double, x);
    QFETCH(int, expected);
    QCOMPARE(fuzzyRound(x), expected);
}

void TstTexts::doubleText_data()
{
    // The stream operators below must supply values in this column order and with exactly these
    // types. Qt Test stops with an assertion when a type differs, which is why plain literals
    // elsewhere are wrapped in qint64.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("expected");
    struct Row { const char *tag; double x; const char *en; };
    // A general number format would write the smallest value as 1e-10. These rows ask for plain
    // notation up to ten decimals, with no trailing zeros, so 3.0 is "3".
    const Row rows[] = {
        {"whole", 3.0, "3"},
        {"half", 12.5, "12.5"},
        {"grouped", 1234567.25, "1,234,567.25"},
        {"negative", -0.07, "-0.07"},
        {"ten decimals", 0.0000000001, "0.0000000001"},
        {"zero", 0.0, "0"},
    };
    for (const char *loc : Locales) {
        for (const Row &r : rows) {
            const QString en = QString::fromUtf8(r.en);
            QTest::addRow("%s %s", loc, r.tag)
                << QString::fromLatin1(loc) << r.x
                << (qstrcmp(loc, "de_DE") == 0 ? toGerman(en) : en);
        }
    }
}

void TstTexts::doubleText()
{
    QFETCH(QString, locale);
    QFETCH(double, x);
    QFETCH(QString, expected);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(TnData::doubleToStr(x), expected);
}

void TstTexts::shortVolume_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qint64>("v");
    QTest::addColumn<QString>("expected");
    struct Row { const char *tag; qint64 v; const char *en; };
    // Up to 99,999 the number is written out. From 100,000 it is counted in K, from 100,000,000 in
    // M and from 100,000,000,000 in B, rounded to the nearest unit. So 99,999,999 is 99,999.999
    // thousands and reads "100,000K". The limits go by magnitude, as -150,000 gives "-150K".
    const Row rows[] = {
        {"below K", 99999, "99,999"},
        {"K", 100000, "100K"},
        {"K below M", 99999999, "100,000K"},
        {"M", 100000000, "100M"},
        {"123M", 123456789, "123M"},
        {"B", 100000000000LL, "100B"},
        {"negative K", -150000, "-150K"},
        {"zero", 0, "0"},
        {"largest", std::numeric_limits<qint64>::max(), "9,223,372,037B"},
    };
    for (const char *loc : Locales) {
        for (const Row &r : rows) {
            const QString en = QString::fromUtf8(r.en);
            QTest::addRow("%s %s", loc, r.tag)
                << QString::fromLatin1(loc) << r.v
                << (qstrcmp(loc, "de_DE") == 0 ? toGerman(en) : en);
        }
    }
}

void TstTexts::shortVolume()
{
    QFETCH(QString, locale);
    QFETCH(qint64, v);
    QFETCH(QString, expected);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(TnData::volumeToShortStrStatic(v), expected);
    // Without thousandths the instrument form is the short form.
    const SymbolInfoItem plain = makeSym(0, 0.25);
    QCOMPARE(TnData::volumeToStrStatic(v, &plain), expected);
    // Without an instrument the volume counts as whole units, so null has to match the plain
    // symbol.
    QCOMPARE(TnData::volumeToStrStatic(v, nullptr), expected);
}

void TstTexts::instrumentVolume_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qint64>("v");
    QTest::addColumn<QString>("expected");
    struct Row { const char *tag; qint64 v; const char *en; };
    // The raw value is in thousandths, and three significant digits are kept below 100: 12345 is
    // 12.345 and gives "12.3", 1234 gives "1.23". Trailing zeros go, so 1500 is "1.5". From 100 up
    // the decimals go, and large values take the short form: 123456789 is 123,456.789 and gives
    // "123K".
    const Row rows[] = {
        {"1.5", 1500, "1.5"},
        {"0.25", 250, "0.25"},
        {"whole above 100", 123456, "123"},
        {"one decimal", 12345, "12.3"},
        {"two decimals", 1234, "1.23"},
        {"three decimals", 7, "0.007"},
        {"exactly 100", 100000, "100"},
        {"negative", -1500, "-1.5"},
        {"short K", 123456789, "123K"},
        {"zero", 0, "0"},
    };
    for (const char *loc : Locales) {
        for (const Row &r : rows) {
            const QString en = QString::fromUtf8(r.en);
            QTest::addRow("%s %s", loc, r.tag)
                << QString::fromLatin1(loc) << r.v
                << (qstrcmp(loc, "de_DE") == 0 ? toGerman(en) : en);
        }
    }
}

void TstTexts::instrumentVolume()
{
    QFETCH(QString, locale);
    QFETCH(qint64, v);
    QFETCH(QString, expected);
    QLocale::setDefault(QLocale(locale));
    // volumeNumbers uses the same symbol and shows its scale directly, with 1500 read as 1.5.
    const SymbolInfoItem sym = makeSym(3, 0.01, 8, 12);
    QCOMPARE(TnData::volumeToStrStatic(v, &sym), expected);
}

void TstTexts::volumeNumbers()
{
    const SymbolInfoItem milli = makeSym(3, 0.01, 8, 12);
    const SymbolInfoItem plain = makeSym(0, 0.25);
    QCOMPARE(TnData::volumeToDouble(1500, &milli), 1.5);
    QCOMPARE(TnData::volumeToDouble(1500, &plain), 1500.0);
    // The whole part is cut toward zero, not rounded or floored: 1.999 gives 1 and -1.999 gives
    // -1. For the plain symbol and for null the value passes through unchanged.
    QCOMPARE(TnData::volumeToInt(1999, &milli), qint64(1));
    QCOMPARE(TnData::volumeToInt(-1999, &milli), qint64(-1));
    QCOMPARE(TnData::volumeToInt(1999, &plain), qint64(1999));
    QCOMPARE(TnData::volumeToInt(1999, nullptr), qint64(1999));
}

void TstTexts::cash_data()
{
    QTest::addColumn<int>("idSecType");
    QTest::addColumn<int>("idExch");
    QTest::addColumn<int>("trt");
    QTest::addColumn<double>("ls");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<double>("price");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("stock") << 2 << 2 << 0 << 1.0 << qint64(10) << 12.5 << qint64(125);
    // The lot size is rounded before it is multiplied: 10.4 becomes 10, and 3 * 10 * 2.5 is 75.
    // With the unrounded lot the amount would be 78.
    QTest::newRow("group 24 rounds lot") << 3 << 24 << 0 << 10.4 << qint64(3) << 2.5 << qint64(75);
    // 3 * -0.5 is -1.5, and the fraction is dropped toward zero.
    QTest::newRow("stock truncates") << 2 << 2 << 0 << 1.0 << qint64(3) << -0.5 << qint64(-1);
    QTest::newRow("thousandths") << 8 << 12 << 3 << 1.0 << qint64(1500) << 100.0 << qint64(150);
    // Thousandths round where the stock row truncates: 5 stands for 0.005, times 100 is 0.5, and
    // that becomes 1.
    QTest::newRow("thousandths rounds") << 8 << 12 << 3 << 1.0 << qint64(5) << 100.0 << qint64(1);
    // This kind of instrument has no cash amount, so the result is 0 whatever the size and price.
    QTest::newRow("future") << 3 << 3 << 0 << 1.0 << qint64(5) << 4500.0 << qint64(0);
    // The product of five billion exceeds 32 bits, so the calculation must stay in a wider type up
    // to the return value.
    QTest::newRow("large stock") << 2 << 2 << 0 << 1.0 << qint64(1000000) << 5000.0
                                 << qint64(5000000000LL);
}

void TstTexts::cash()
{
    QFETCH(int, idSecType);
    QFETCH(int, idExch);
    QFETCH(int, trt);
    QFETCH(double, ls);
    QFETCH(qint64, size);
    QFETCH(double, price);
    QFETCH(qint64, expected);
    SymbolInfoItem sym = makeSym(trt, 0.01, idSecType, idExch, ls);
    QCOMPARE(TnData::calcCash(size, &sym, price), expected);
    // A missing instrument gives 0 and must not be dereferenced.
    QCOMPARE(TnData::calcCash(size, nullptr, price), qint64(0));
}

void TstTexts::money_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<bool>("showPlus");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    struct Row { const char *tag; int pos; const char *cur; bool plus; double v; const char *en; };
    // Position 0 puts the currency in front, 1 behind, and 2 leaves it out. The minus sign stands
    // before a leading currency. Small amounts are rounded to cents, so 99.999 gives "100", but
    // large ones lose their cents without rounding: 1234.567 shows as 1,234, not 1,235.
    const Row rows[] = {
        {"negative dollars", 0, "$", false, -1234.567, "-$1,234"},
        {"plus after", 1, " USD", true, 12.5, "+12.5 USD"},
        {"zero without plus", 0, "$", true, 0, "$0"},
        {"cents round to 100", 0, "", false, 99.999, "100"},
        {"cents", 0, "", false, 0.07, "0.07"},
        {"no currency text", 2, "$", false, 42.5, "42.5"},
        {"beyond int range", 0, "$", false, 3000000000.25, "$3,000,000,000"},
        // Below half a cent either way the amount is zero and carries no sign.
        {"tiny loss", 1, "USD", false, -0.004, "0USD"},
        {"tiny gain with plus", 0, "$", true, 0.004, "$0"},
        {"half a cent loss", 0, "$", false, -0.005, "-$0.01"},
    };
    for (const char *loc : Locales) {
        for (const Row &r : rows) {
            // The finished text goes through the swap, currency included, so a currency text with
            // a comma or a point would be altered in the German rows.
            const QString en = QString::fromUtf8(r.en);
            QTest::addRow("%s %s", loc, r.tag)
                << QString::fromLatin1(loc) << r.pos << QString::fromUtf8(r.cur) << r.plus << r.v
                << (qstrcmp(loc, "de_DE") == 0 ? toGerman(en) : en);
        }
    }
}

void TstTexts::money()
{
    QFETCH(QString, locale);
    QFETCH(int, pos);
    QFETCH(QString, currency);
    QFETCH(bool, showPlus);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(TnData::moneyToStr(pos, currency, showPlus, value), expected);
}

void TstTexts::price_data()
{
    // With an instrument, a nonzero tick takes precedence over the instrument's own step md. For a
    // tick of 0.25, 45.37 is 181.48 steps, which rounds to 181 and gives 45.25, while 45.38 is
    // 181.52 steps and gives 45.5. Without an instrument the tick has no effect and 45.37 stays as
    // it is.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("withSym");
    QTest::addColumn<int>("trt");
    QTest::addColumn<double>("md");
    QTest::addColumn<double>("tick");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("expected");
    struct Row { const char *tag; bool sym; int trt; double md; double tick; double price; const char *en; };
    const double nan = std::nan("");
    // Some rows guard the arithmetic: 30.00000001 in steps of 1e-8 is 3,000,000,001 steps, more
    // than an int holds. Eighths show the fraction times 8, so 512.75 is "512'6", and a hair below
    // 513 must carry into the whole part. For 32nds, 110.515625 is 16.5 of them and reads
    // "110'165". There 110.0078125 keeps its "002" although it lies between multiples of md.
    const Row rows[] = {
        {"nan", true, 0, 0.25, 0, nan, ""},
        {"no instrument", false, 0, 0, 0.25, 45.37, "45.37"},
        {"step rounds down", true, 0, 0.01, 0.25, 45.37, "45.25"},
        {"step rounds up", true, 0, 0.01, 0.25, 45.38, "45.5"},
        {"instrument step", true, 0, 0.01, 0, 12.345, "12.35"},
        {"no step at all", true, 0, 0, 0, 45.37, "45.37"},
        {"negative", true, 0, 0.25, 0, -45.37, "-45.25"},
        {"grouped", true, 0, 0.5, 0, 12345.6, "12,345.5"},
        {"step count beyond int", true, 0, 1e-8, 0, 30.00000001, "30.00000001"},
        {"grouped fine step", true, 0, 0.0001, 0, 123456.12344, "123,456.1234"},
        // Real ticks: the price in whole ticks without float noise.
        {"yen future tick", true, 0, 0.0000005, 0, 0.0066225000000001, "0.0066225"},
        {"euro future tick", true, 0, 0.00005, 0, 1.0566499999999999, "1.05665"},
        {"bitcoin cents", true, 0, 0.01, 0, 95000.009999999995, "95,000.01"},
        {"bond 32nds as decimals", true, 0, 0.03125, 0, 117.71875000001, "117.71875"},
        {"eighths quarter", true, 4, 0.125, 0, 512.25, "512'2"},
        {"eighths whole", true, 4, 0.125, 0, 512.0, "512'0"},
        {"eighths half", true, 4, 0.125, 0, 512.5, "512'4"},
        {"eighths three quarters", true, 4, 0.125, 0, 512.75, "512'6"},
        {"eighths odd one", true, 4, 0.125, 0, 512.125, "512'1"},
        {"eighths odd three", true, 4, 0.125, 0, 512.375, "512'3"},
        {"eighths odd seven", true, 4, 0.125, 0, 512.875, "512'7"},
        {"eighths hair below whole", true, 4, 0.125, 0, 512.9999999999, "513'0"},
        {"eighths negative", true, 4, 0.125, 0, -512.5, "-512'4"},
        {"eighths grouped", true, 4, 0.125, 0, 1234.75, "1,234'6"},
        {"32nds whole", true, 1, 1.0 / 64, 0, 110.0, "110"},
        {"32nds half", true, 1, 1.0 / 64, 0, 110.5, "110'16"},
        {"64ths", true, 1, 1.0 / 64, 0, 110.515625, "110'165"},
        {"32nds one", true, 1, 1.0 / 64, 0, 110.03125, "110'01"},
        {"256ths", true, 1, 1.0 / 64, 0, 110.0078125, "110'002"},
        {"32nds negative", true, 1, 1.0 / 64, 0, -110.5, "-110'16"},
    };
    for (const char *loc : Locales) {
        for (const Row &r : rows) {
            const QString en = QString::fromUtf8(r.en);
            QTest::addRow("%s %s", loc, r.tag)
                << QString::fromLatin1(loc) << r.sym << r.trt << r.md << r.tick << r.price
                << (qstrcmp(loc, "de_DE") == 0 ? toGerman(en) : en);
        }
    }
}

void TstTexts::price()
{
    QFETCH(QString, locale);
    QFETCH(bool, withSym);
    QFETCH(int, trt);
    QFETCH(double, md);
    QFETCH(double, tick);
    QFETCH(double, price);
    QFETCH(QString, expected);
    QLocale::setDefault(QLocale(locale));
    const SymbolInfoItem sym = makeSym(trt, md);
    // The symbol is always built, but a row without an instrument passes null, which is a case of
    // its own in priceToStr.
    const QString text = TnData::priceToStr(withSym ? &sym : nullptr, price, tick);
    // A QString can hold null characters in its middle, so the text is checked for them on its own
    // before it is compared.
    QVERIFY2(!text.contains(QChar(0)), qPrintable(text));
    QCOMPARE(text, expected);
}

void TstTexts::priceRuns_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("withSym");
    QTest::addColumn<int>("trt");
    QTest::addColumn<double>("md");
    QTest::addColumn<double>("tick");
    QTest::addColumn<double>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("digits");
    struct Row { const char *tag; bool sym; int trt; double md; double tick; double first; int count; };
    // The runs cross the places where a text changes shape: 3000 cents from 99,990 pass 100,000,
    // and 1000 quarters from -100 pass zero. A step of 1/2048 is 0.00048828125, whose eleventh
    // decimal is a 5, so odd multiples fall exactly between two ten-decimal texts.
    const Row rows[] = {
        {"quarters", true, 0, 0.25, 0, 3000, 6000},
        {"cents up to a new group", true, 0, 0.01, 0, 99990, 3000},
        {"tenths from zero", true, 0, 0.1, 0, 0, 3000},
        {"whole points", true, 0, 1, 0, 0, 3000},
        {"fives across 100,000", true, 0, 5, 0, 95000, 3000},
        {"fine step grouped", true, 0, 0.0001, 0, 123456, 3000},
        {"yen future tick", true, 0, 0.0000005, 0, 0.0066, 3000},
        {"eleven decimals rounded to ten", true, 0, 1e-11, 0, 0, 3000},
        {"ties at the tenth decimal", true, 0, 1.0 / 2048, 0, 0, 3000},
        {"across zero", true, 0, 0.25, 0, -100, 1000},
        {"to the most digits and past", true, 0, 0.25, 0, 899900, 1000},
        {"far beyond", true, 0, 0.5, 0, 1e9, 500},
        {"tick of its own", true, 0, 0.01, 0.25, 4000, 1000},
        {"no step at all", true, 0, 0, 0, 45.37, 100},
        {"no instrument", false, 0, 0, 0.25, 45.37, 100},
        {"eighths", true, 4, 0.125, 0, 500, 1000},
        {"32nds", true, 1, 1.0 / 64, 0, 100, 1000},
    };
    // Digits of their own, separators of their own, Indian grouping, a group only from five
    // digits, and a locale of other digits.
    const char *const locales[] = {"C", "en_US", "de_DE", "fr_FR", "de_CH", "hi_IN", "es_ES", "ar_EG"};
    for (const char *loc : locales) {
        for (const Row &r : rows) {
            // The digit path is expected just for a decimal instrument with a step, from md or the
            // tick, and not for ar_EG. In the other rows fromDigits must be false, yet the texts
            // still have to match.
            const bool digits = r.sym && r.trt == 0 && (r.md != 0 || r.tick != 0)
                    && qstrcmp(loc, "ar_EG") != 0;
            QTest::addRow("%s %s", loc, r.tag) << QString::fromLatin1(loc) << r.sym << r.trt << r.md
                                               << r.tick << r.first << r.count << digits;
        }
    }
}

// Every price of a run, on the grid and off it, as priceToStr writes it alone.
void TstTexts::priceRuns()
{
    QFETCH(QString, locale);
    QFETCH(bool, withSym);
    QFETCH(int, trt);
    QFETCH(double, md);
    QFETCH(double, tick);
    QFETCH(double, first);
    QFETCH(int, count);
    QFETCH(bool, digits);
    QLocale::setDefault(QLocale(locale));
    const SymbolInfoItem sym = makeSym(trt, md);
    const SymbolInfoItem *s = withSym ? &sym : nullptr;
    // Built after the default locale is set, since the constructor is given no locale. The symbol
    // behind the pointer lives until the end of the function, longer than this object.
    const PriceTexts texts(s, tick);
    QCOMPARE(texts.fromDigits(), digits);
    // Follows the precedence of tick over md. The 0.01 keeps the run moving for a row that has
    // neither, where a step of 0 would test one price a hundred times.
    const double step = tick != 0 ? tick : md != 0 ? md : 0.01;
    for (int i = 0; i < count; ++i) {
        // Prices are multiplied out from the start instead of summed up, so rounding errors don't
        // grow along the run. The second price lies 0.37 of a step further: in the quarters row
        // 3000 is followed by 3000.0925, which must snap back to 3000.
        for (const double price : {first + i * step, first + (i + 0.37) * step}) {
            const QString plain = TnData::priceToStr(s, price, tick);
            // QFAIL leaves the function at the first mismatch. The price is printed with 17
            // significant digits, enough to restore the exact double.
            if (texts.text(price) != plain)
                QFAIL(qPrintable(QStringLiteral("%1: %2, not %3")
                                         .arg(price, 0, 'g', 17)
                                         .arg(texts.text(price), plain)));
        }
    }
    // NaN has to give an empty text whether or not the digit path is in use.
    QCOMPARE(texts.text(std::nan("")), QString());
}

void TstTexts::intTextCacheDroppedWhenFull()
{
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // The key is the number alone, so an entry keeps the separators of the locale it was made in.
    // The default locale therefore stays fixed while this cache is in use.
    QHash<qint64, QString> cache;
    // The limit is checked before a value is inserted: with 200,000 entries held, the next is
    // still added, which leaves 200,001.
    for (qint64 v = 0; v < 200001; ++v)
        TnData::intToStrCached(cache, v);
    QCOMPARE(cache.size(), 200001);
    // A known value is answered from the full cache.
    QCOMPARE(TnData::intToStrCached(cache, 1234), QStringLiteral("1,234"));
    QCOMPARE(cache.size(), 200001);
    // The next new value empties it first.
    QCOMPARE(TnData::intToStrCached(cache, -5000000), QStringLiteral("-5,000,000"));
    QCOMPARE(cache.size(), 1);
}

void TstTexts::fixedTexts()
{
    QCOMPARE(TnData::upDownFlatText(1), QStringLiteral("Up"));
    QCOMPARE(TnData::upDownFlatText(-1), QStringLiteral("Down"));
    QCOMPARE(TnData::upDownFlatText(0), QStringLiteral("Flat"));
    // The direction is matched by exact value, not by sign, so 7 is "Flat" and not "Up".
    QCOMPARE(TnData::upDownFlatText(7), QStringLiteral("Flat"));
    // Put together from pieces because a hex escape takes in every hex digit that follows: "\x01b"
    // would be the single character 0x1b. Characters 1 and 2 are removed, while 3 stays.
    const QString typed = QStringLiteral("a") + QChar(1) + QStringLiteral("b") + QChar(2)
                        + QStringLiteral("c") + QChar(3);
    QCOMPARE(TnData::safeString(typed), QStringLiteral("abc") + QChar(3));
}

void TstTexts::venueNames_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("expected");
    // The table covers ids 1 to 21. Zero and negative ids give an empty name, and an id above the
    // table gives its own number as text.
    QTest::newRow("zero") << 0 << QString();
    QTest::newRow("negative") << -3 << QString();
    QTest::newRow("first") << 1 << QStringLiteral("XASE");
    QTest::newRow("nasdaq twice") << 12 << QStringLiteral("XNAS");
    QTest::newRow("nyse twice") << 13 << QStringLiteral("XNYS");
    QTest::newRow("last") << 21 << QStringLiteral("MEMX");
    QTest::newRow("beyond the table") << 22 << QStringLiteral("22");
}

void TstTexts::venueNames()
{
    QFETCH(int, id);
    QFETCH(QString, expected);
    QCOMPARE(TnData::getVenueName(id), expected);
}

void TstTexts::symbolCopyKeepsSplits()
{
    // A worker job gets its own copy: refilling the original leaves the copy intact.
    SymbolInfoItem sym = makeSym(0, 0.25);
    sym.im = 1500.5;
    sym.ps = 7;
    sym.splits = {{QDate(2024, 1, 2), 2.0, 1}, {QDate(2024, 3, 4), 4.0, 1}};
    const SymbolInfoItem copy = sym;
    // The original is changed in place, after the copy was taken. Storage shared between the two
    // would show here as one split with 0.5 instead of two ending in 4.0.
    sym.splits.clear();
    sym.splits.append({QDate(2025, 1, 1), 0.5, 2});
    QCOMPARE(copy.splits.size(), 2);
    QCOMPARE(copy.splits.at(1).coeff, 4.0);
    QCOMPARE(copy.im, 1500.5);
    QCOMPARE(copy.ps, 7);
}

void TstTexts::hubForms()
{
    // The hub probes its backend hosts when built: give it a loopback port that refuses.
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_texts"));
    quint16 port = 0;
    {
        // Listening without a port number lets the system choose a free one. The server closes at
        // the end of this block, so the port is known but nobody answers on it.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        port = server.serverPort();
    }
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QCoreApplication::organizationName(),
                        QCoreApplication::applicationName());
        // Removes what an earlier run may have left in the same store. The sync below writes the
        // values out before the hub opens its own settings.
        store.clear();
        store.setValue(QStringLiteral("BackendHosts"),
                       QStringList{QStringLiteral("127.0.0.1:%1").arg(port)});
        store.setValue(QStringLiteral("auto_run"), false);
        store.sync();
    }
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    TnData hub(nullptr, nullptr, false);
    // QTRY_VERIFY runs the event loop while it waits, so the timer is stopped first to keep
    // periodic checks from firing during the test.
    hub.checkTimer.stop();
    QTRY_VERIFY(!hub.isProbeRunning());

    const SymbolInfoItem plain = makeSym(0, 0.25);
    const SymbolInfoItem milli = makeSym(3, 0.01, 8, 12);
    QCOMPARE(hub.volumeToShortStr(123456789), QStringLiteral("123M"));
    QCOMPARE(hub.volumeToShortStr(99999), QStringLiteral("99.999"));
    // The previous call must have stored its text. For a missing key value() returns an empty
    // string, so a skipped insert fails here.
    QCOMPARE(hub.intTextCache.value(99999), QStringLiteral("99.999"));
    QCOMPARE(hub.volumeToStr(1500, &milli), QStringLiteral("1,5"));
    QCOMPARE(hub.volumeToStr(1500, &plain), QStringLiteral("1.500"));
    // The volume column template: nines for whole volumes; thousandths texts of up to
    // four characters widen to "0,99".
    QCOMPARE(hub.volumeWidthTemplate(1500, &plain), QStringLiteral("99999"));
    QCOMPARE(hub.volumeWidthTemplate(150000, &plain), QStringLiteral("9999"));
    QCOMPARE(hub.volumeWidthTemplate(1500, &milli), QStringLiteral("0,99"));
    QCOMPARE(hub.volumeWidthTemplate(12345, &milli), QStringLiteral("0,99"));
    QCOMPARE(hub.volumeWidthTemplate(1234567, &milli), QStringLiteral("1.235"));
    QCOMPARE(hub.volumeWidthTemplate(123456, &milli), QStringLiteral("0,99"));
    QCOMPARE(hub.volumeWidthTemplate(-12345, &milli), QStringLiteral("-12,3"));

    // Money in the instrument's currency; an unknown currency gives the bare number.
    SymbolInfoItem euro = makeSym(0, 0.25);
    euro.cid = 978;
    // The entry holds the position and the text that moneyToStr takes. The expected values come
    // from moneyToStr itself, so these lines test the lookup by cid, with position 0 and no text
    // as the fallback for an unknown cid or null.
    hub.currencyHash.insert(978, {1, QStringLiteral("EUR"), 1.0});
    QCOMPARE(hub.cashToStr(&euro, true, 12.5), TnData::moneyToStr(1, QStringLiteral("EUR"), true, 12.5));
    euro.cid = 5;
    QCOMPARE(hub.cashToStr(&euro, false, -3), TnData::moneyToStr(0, QString(), false, -3));
    QCOMPARE(hub.cashToStr(nullptr, false, 2), TnData::moneyToStr(0, QString(), false, 2));

    // Today-data mode and real-time exchanges.
    SymbolInfoItem sym = makeSym(0, 0.25, 3, 1);
    sym.delayed = true;
    QCOMPARE(hub.todayDataMode(&sym), 1);
    // The flags add up on the same symbol, so the order of these steps matters. A delayed symbol
    // gives 2 here but 1 on exchange 1, connFeed overrides the delay with 0, and endOfDay in turn
    // overrides connFeed.
    sym.idExch = 3;
    QCOMPARE(hub.todayDataMode(&sym), 2);
    sym.connFeed = true;
    QCOMPARE(hub.todayDataMode(&sym), 0);
    sym.endOfDay = true;
    QCOMPARE(hub.todayDataMode(&sym), 2);
    // A fresh symbol drops the flags set above. Real time depends on exchange and security type
    // together: 22 qualifies with type 3 but not with type 4.
    sym = makeSym(0, 0.25, 3, 22);
    QCOMPARE(hub.todayDataMode(&sym), 0);
    QVERIFY(hub.isExchRealtime(&sym));
    sym.idSecType = 4;
    QVERIFY(!hub.isExchRealtime(&sym));
    sym = makeSym(0, 0.25, 3, 3);
    QVERIFY(!hub.isExchRealtime(&sym));

    // The server clock: local UTC minus the offset.
    hub.clock = [] { return QDateTime(QDate(2024, 5, 13), QTime(23, 30), Qt::UTC); };
    hub.serverTimeOffsetMs = 3600 * 1000;
    QCOMPARE(hub.utcDate(), QDate(2024, 5, 13));
    hub.serverTimeOffsetMs = -3600 * 1000;
    QCOMPARE(hub.utcDate(), QDate(2024, 5, 14));
    sym.utcOffset = -300;  // 18:30 at the exchange
    sym.sessStart = -420;  // from 17:00 the evening before
    sym.sessEnd = 960;     // to 16:00
    // Session times are minutes from midnight of the trading day, negative for the day before. In
    // the evening the next session has already begun, so its end falls on the 14th. The result
    // carries the exchange's wall time of 16:00 in a UTC QDateTime and isn't shifted by utcOffset.
    QCOMPARE(hub.currentSessionEnd(&sym), QDateTime(QDate(2024, 5, 14), QTime(16, 0), Qt::UTC));

    // What QML calls on the hub.
    QQmlEngine engine;
    // The context property doesn't take ownership. The hub is declared before the engine and so is
    // destroyed after it.
    engine.rootContext()->setContextProperty(QStringLiteral("tndata"), &hub);
    // Joining the results checks six calls with one comparison. The doubled backslash leaves the
    // escape for JavaScript to read. The last item, 14, depends on the clock and the offset set
    // above.
    QQmlExpression expr(engine.rootContext(), nullptr,
                        QStringLiteral("[tndata.timeFrameToStr(14400), "
                                       "tndata.timeFrameToStr(86460, true), "
                                       "tndata.penStyleToShortStr(4), "
                                       "tndata.getHotkeyString('Ctrl+Alt+D'), "
                                       "tndata.safeString('a\\u0001b'), "
                                       "tndata.utcDate().getUTCDate()].join('|')"));
    const QVariant v = expr.evaluate();
    // A failed call, for instance to a method not exposed to QML, would otherwise show up just as
    // an empty value. This reports the script error first.
    QVERIFY2(!expr.hasError(), qPrintable(expr.error().toString()));
    QCOMPARE(v.toString(), QStringLiteral("H4|Session|d-d|Ctrl+Alt+D|ab|14"));
}

// Creates a QCoreApplication, enough for the event loop, network and QML engine used here, without
// needing a display. The moc file is included below because the Q_OBJECT class is defined in this
// source and not in a header.
QTEST_GUILESS_MAIN(TstTexts)
#include "tst_texts.moc"
