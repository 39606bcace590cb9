/*
 * Tests a keyed settings set that also serves as a list model, from single values up to a QML view
 * bound to it. Most cases fill a fresh set with buildMixed, then act on it by edit, load or direct
 * write, and compare what the model shows with what the getters and the JSON text return. The two
 * can differ, because setData only parks a value until applyChange stores it or clearChange drops
 * it. Signal spies pin down which operations announce a change and which stay silent. Number texts
 * follow the default locale, which is state shared by the whole process, so it is put back after
 * each test.
 */
#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>
#include <QStandardPaths>
#include <climits>

#include "settings/tnbaseprop.h"
#include "hub/tndata.h"
#include "app/tnutils.h"
#include "qmlerrorguard.h"

namespace {
// A small set with one item of each kind, built the way a schema builds it.
void buildMixed(TnBaseProp &p)
{
    // Rows are written straight into the containers with no model signals, so this has to run
    // before a model tester, spy or view is attached. The row order is fixed: i, b, sep, s, c, d,
    // ro, rs as rows 0 to 7, and several tests use these numbers directly.
    p.clear();
    // Adds only the row. Its caption is the key in upper case, and the value, limits and read-only
    // mark go separately into maps and a set under the same key.
    const auto add = [&p](const char *key, TnBaseProp::DataTypes t) {
        p.items.append({QString::fromLatin1(key), QString::fromLatin1(key).toUpper(), t, {}});
    };
    add("i", TnBaseProp::IntType);
    p.ints["i"] = 5;
    p.intLimits["i"] = {1, 10};
    add("b", TnBaseProp::BoolType);
    p.bools["b"] = true;
    add("sep", TnBaseProp::SeparatorType);
    add("s", TnBaseProp::StringType);
    p.strings["s"] = "text";
    add("c", TnBaseProp::ColorType);
    p.colors["c"] = "#ff0000";
    add("d", TnBaseProp::DoubleType);
    // A double lives in the ints map as tenths, so 30 means 3.0, while its limits are in whole
    // units. With the limits 1 to 100 the stored number can therefore reach 1000.
    p.ints["d"] = 30;
    p.intLimits["d"] = {1, 100};
    add("ro", TnBaseProp::IntType);
    p.ints["ro"] = 7;
    // Read-only is a property of the key and not of the type, so ro remains an ordinary int row
    // with a value but has no limits here.
    p.readOnlyKeys.insert("ro");
    add("rs", TnBaseProp::StringType);
    p.strings["rs"] = "fixed";
    p.readOnlyKeys.insert("rs");
}

// An unknown key gives indexOfKey -1, so the result is then the index of row -1, for which data
// returns an empty QVariant.
QModelIndex rowOf(const TnBaseProp &p, const char *key)
{
    return p.index(p.indexOfKey(QString::fromLatin1(key)));
}

// Reads through the model, so a pending edit shows up here before the getters see it. Bools come
// out as "true" or "false", and doubles in the format of the default locale.
QString valueText(const TnBaseProp &p, const char *key)
{
    return p.data(rowOf(p, key), TnBaseProp::value_role).toString();
}
} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot without that ending, which then runs once per row. initTestCase runs once before the tests.
class TstTnBaseProp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QmlErrorGuard::install();
        // Sends the standard paths to test locations, so nothing run here can touch the user's
        // real settings. It must be set before code asks for such a path.
        QStandardPaths::setTestModeEnabled(true);
        qmlRegisterType<TnBaseProp>("TnBaseProp", 1, 0, "TnBaseProp");
    }
    // Runs after every test and every data row, also after a failed one, so a locale set by
    // fromJson or doubleLocale can't leak into the next.
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void freshObject()
    {
        TnBaseProp p;
        QCOMPARE(p.rowCount(), 0);
        QVERIFY(p.isDefault);
        QCOMPARE(p.scaleFactor, 1.0);
        // A getter asked for a missing key logs a warning and returns an empty value of its type.
        // Each expected message has to be announced before the call, and the test fails if it
        // doesn't arrive.
        QTest::ignoreMessage(QtWarningMsg, "TnBaseProp::getBool. key=x");
        QCOMPARE(p.getBool("x"), false);
        QTest::ignoreMessage(QtWarningMsg, "TnBaseProp::getInt. key=x");
        QCOMPARE(p.getInt("x"), 0);
        // getHotkeyString goes through getString, which is why the warning carries the other name.
        QTest::ignoreMessage(QtWarningMsg, "TnBaseProp::getString. key=x");
        QCOMPARE(p.getHotkeyString("x"), QString());
        QTest::ignoreMessage(QtWarningMsg, "TnBaseProp::getColor. key=x");
        QVERIFY(!p.getColor("x").isValid());
        QTest::ignoreMessage(QtWarningMsg, "TnBaseProp::getCaption. key=x");
        QCOMPARE(p.getCaption("x"), QString());
        // All four groups are written even when empty, in alphabetical order because QJsonObject
        // sorts its keys.
        QCOMPARE(p.toJson(), QByteArray(R"({"bools":[],"colors":[],"ints":[],"strings":[]})"));
        QCOMPARE(p.data(p.index(0), TnBaseProp::caption_role), QVariant());
    }

    void roles()
    {
        TnBaseProp p;
        const auto names = p.roleNames();
        // The numbers 257 to 269 make exactly 13 roles. QML delegates bind to the names, so
        // renaming a role breaks them without a compile error.
        QCOMPARE(names.size(), 13);
        QCOMPARE(names.value(257), QByteArray("caption_role"));
        QCOMPARE(names.value(259), QByteArray("value_role"));
        QCOMPARE(names.value(269), QByteArray("url_role"));
        buildMixed(p);
        QAbstractItemModelTester tester(&p, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(p.data(rowOf(p, "i"), TnBaseProp::int_min_role).toInt(), 1);
        QCOMPARE(p.data(rowOf(p, "i"), TnBaseProp::int_max_role).toInt(), 10);
        // A row without limits answers 0 and not an empty value.
        QCOMPARE(p.data(rowOf(p, "s"), TnBaseProp::int_max_role).toInt(), 0);
        QCOMPARE(p.data(rowOf(p, "ro"), TnBaseProp::readonly_role).toBool(), true);
        QCOMPARE(p.data(rowOf(p, "s"), TnBaseProp::enum_name_role).toStringList(), QStringList());
        QCOMPARE(p.data(rowOf(p, "sep"), TnBaseProp::value_role).toString(), QString());
        // 256 is Qt::UserRole itself, one below the first role, and 270 is one past the last, so
        // both edges of the range are checked.
        QCOMPARE(p.data(rowOf(p, "i"), 256), QVariant());
        QCOMPARE(p.data(rowOf(p, "i"), 270), QVariant());
        QCOMPARE(p.data(p.index(-1), TnBaseProp::caption_role), QVariant());
    }

    // Edits are pending: the view sees them, getters and saved text do not.
    void pendingEdits()
    {
        TnBaseProp p;
        buildMixed(p);
        QAbstractItemModelTester tester(&p, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Taken before any edit, so the later comparison shows that pending values don't reach the
        // saved text.
        const QByteArray saved = p.toJson();
        QSignalSpy spy(&p, &QAbstractItemModel::dataChanged);

        QVERIFY(p.setData(rowOf(p, "i"), 9, TnBaseProp::value_role));
        QVERIFY(p.setData(rowOf(p, "b"), false, TnBaseProp::value_role));
        QVERIFY(p.setData(rowOf(p, "s"), "new", TnBaseProp::value_role));
        QVERIFY(p.setData(rowOf(p, "c"), "#00ff00", TnBaseProp::value_role));
        QCOMPARE(spy.size(), 4);
        QCOMPARE(spy.at(0).at(0).toModelIndex(), rowOf(p, "i"));
        QCOMPARE(spy.at(0).at(1).toModelIndex(), rowOf(p, "i"));
        // The signal names only the value role and only the edited row, so a view refreshes just
        // that.
        QCOMPARE(spy.at(0).at(2).value<QList<int>>(), QList<int> {TnBaseProp::value_role});

        QCOMPARE(valueText(p, "i"), QString("9"));
        QCOMPARE(valueText(p, "b"), QString("false"));
        QCOMPARE(valueText(p, "s"), QString("new"));
        QCOMPARE(p.getInt("i"), 5);
        QCOMPARE(p.getBool("b"), true);
        QCOMPARE(p.getColorStr("c"), QString("#ff0000"));
        QCOMPARE(p.toJson(), saved);
        QVERIFY(p.isDefault);

        p.clearChange();
        QCOMPARE(valueText(p, "i"), QString("5"));
        QVERIFY(p.isDefault);

        QVERIFY(p.setData(rowOf(p, "i"), 9, TnBaseProp::value_role));
        p.applyChange();
        QCOMPARE(p.getInt("i"), 9);
        QVERIFY(!p.isDefault);
        // Applying also empties the pending store. Otherwise the next applyChange would store the
        // same edits again and clear the defaults mark once more.
        QVERIFY(p.pendingInts.isEmpty());

        // Applying nothing keeps the defaults mark as it is.
        p.isDefault = true;
        p.applyChange();
        QVERIFY(p.isDefault);

        // Restore without a defaults operation only drops the edits.
        QVERIFY(p.setData(rowOf(p, "s"), "lost", TnBaseProp::value_role));
        // Set to false first, so that the check below proves restoreDefault sets the mark itself.
        p.isDefault = false;
        p.restoreDefault();
        QVERIFY(p.isDefault);
        QCOMPARE(valueText(p, "s"), QString("text"));
        // Four edits at the start, then i again and s again, make six.
        QCOMPARE(spy.size(), 6); // apply, clear and restore emit nothing
    }

    void setDataRefused_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("role");
        // Row numbers refer to the order in buildMixed: 2 is the separator and 0 the int i. Each
        // row breaks one condition and keeps the others valid, so a failure points to one check.
        QTest::newRow("separator row") << 2 << QVariant("x") << int(TnBaseProp::value_role);
        QTest::newRow("caption role") << 0 << QVariant(3) << int(TnBaseProp::caption_role);
        QTest::newRow("invalid value") << 0 << QVariant() << int(TnBaseProp::value_role);
        QTest::newRow("row out of range") << 99 << QVariant(3) << int(TnBaseProp::value_role);
        QTest::newRow("negative row") << -1 << QVariant(3) << int(TnBaseProp::value_role);
    }
    void setDataRefused()
    {
        QFETCH(int, row);
        QFETCH(QVariant, value);
        QFETCH(int, role);
        TnBaseProp p;
        buildMixed(p);
        QSignalSpy spy(&p, &QAbstractItemModel::dataChanged);
        QVERIFY(!p.setData(p.index(row), value, role));
        QCOMPARE(spy.size(), 0);
        // A refused edit must leave nothing pending, or a later applyChange would store it.
        QVERIFY(p.pendingInts.isEmpty() && p.pendingStrings.isEmpty());
    }

    void fromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // value_role text of the key afterwards
        QTest::addColumn<QString>("warning"); // expected log line (pattern), if any

        const QString none;
        const QString parse = ".+";
        const QString clamp = "loaded value out of range.*";
        QTest::newRow("empty text")
            << QByteArray() << false << "i" << "5" << none;
        QTest::newRow("one byte")
            << QByteArray("{") << false << "i" << "5" << none;
        QTest::newRow("invalid json")
            << QByteArray("{\"ints\":") << false << "i" << "5" << parse;
        QTest::newRow("array, not object")
            << QByteArray("[]") << false << "i" << "5" << none;
        // An object without any known group still counts as a successful load: the values stay,
        // yet the defaults mark is cleared.
        QTest::newRow("empty object")
            << QByteArray("{}") << true << "i" << "5" << none;
        QTest::newRow("int loaded")
            << QByteArray(R"({"ints":[["i",8]]})") << true << "i" << "8" << none;
        // Pairs are taken in order, so i becomes 8 and then 6.
        QTest::newRow("later pair wins")
            << QByteArray(R"({"ints":[["i",8],["i",6]]})") << true << "i" << "6" << none;
        QTest::newRow("int below limits clamped")
            << QByteArray(R"({"ints":[["i",0]]})") << true << "i" << "1" << clamp;
        QTest::newRow("int above limits clamped")
            << QByteArray(R"({"ints":[["i",99999]]})") << true << "i" << "10" << clamp;
        // A number that doesn't fit an int ends at the lower limit 1, not at the upper limit 10.
        // The same holds for 2.5 and "7" below: they read as 0, which is then clamped to 1.
        QTest::newRow("int outside int range")
            << QByteArray(R"({"ints":[["i",3e10]]})") << true << "i" << "1" << clamp;
        QTest::newRow("int not whole")
            << QByteArray(R"({"ints":[["i",2.5]]})") << true << "i" << "1" << clamp;
        QTest::newRow("int as string")
            << QByteArray(R"({"ints":[["i","7"]]})") << true << "i" << "1" << clamp;
        QTest::newRow("double in tenths")
            << QByteArray(R"({"ints":[["d",25]]})") << true << "d" << "2.5" << none;
        // The upper limit 100 is 1000 in tenths, so 5000 is cut to 1000 and shown as "100".
        QTest::newRow("double clamped to tenths of limits")
            << QByteArray(R"({"ints":[["d",5000]]})") << true << "d" << "100" << clamp;
        // A pair counts only in the group that fits the type of its key, so a bool given for an
        // int key is passed over silently.
        QTest::newRow("bools pair for an int key")
            << QByteArray(R"({"bools":[["i",true]]})") << true << "i" << "5" << none;
        // Unlike ints, a bool of the wrong type has no limit to fall back on, so the current value
        // stays and a warning is logged.
        QTest::newRow("bool as number keeps current")
            << QByteArray(R"({"bools":[["b",1]]})") << true << "b" << "true" << "loaded value is not a bool.*";
        QTest::newRow("bool loaded")
            << QByteArray(R"({"bools":[["b",false]]})") << true << "b" << "false" << none;
        // A wrong type in strings or colors is not skipped: it replaces the current text with an
        // empty one.
        QTest::newRow("string as number")
            << QByteArray(R"({"strings":[["s",5]]})") << true << "s" << "" << none;
        QTest::newRow("colour loaded")
            << QByteArray(R"({"colors":[["c","blue"]]})") << true << "c" << "blue" << none;
        QTest::newRow("colour as bool")
            << QByteArray(R"({"colors":[["c",true]]})") << true << "c" << "" << none;
        // The file can't override a read-only key, and the load as a whole still succeeds.
        QTest::newRow("read-only int kept")
            << QByteArray(R"({"ints":[["ro",1]]})") << true << "ro" << "7" << none;
        QTest::newRow("read-only string kept")
            << QByteArray(R"({"strings":[["rs","other"]]})") << true << "rs" << "fixed" << none;
        QTest::newRow("unknown key skipped")
            << QByteArray(R"({"ints":[["zz",1]],"bools":[["i",false]]})") << true << "i" << "5" << none;
        QTest::newRow("member not an array")
            << QByteArray(R"({"ints":{"i":8}})") << true << "i" << "5" << none;
        QTest::newRow("element not a pair")
            << QByteArray(R"({"ints":["i",8,[]]})") << true << "i" << "5" << none;
    }
    void fromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, warning);
        // The expected texts use a decimal point, as in "2.5", so the locale has to be fixed
        // before the value is read.
        QLocale::setDefault(QLocale::c());
        TnBaseProp p;
        buildMixed(p);
        QSignalSpy spy(&p, &QAbstractItemModel::dataChanged);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        QCOMPARE(p.fromJson(json), ok);
        // Any successful load clears the defaults mark, and a failed one leaves it set.
        QCOMPARE(p.isDefault, !ok);
        QCOMPARE(p.data(p.index(p.indexOfKey(key)), TnBaseProp::value_role).toString(), value);
        // Loading emits no dataChanged, even when values changed, so a view that is already
        // showing the set needs to be told separately.
        QCOMPARE(spy.size(), 0);
    }

    void toJsonForms()
    {
        TnBaseProp p;
        buildMixed(p);
        const QJsonObject o = QJsonDocument::fromJson(p.toJson()).object();
        // Pairs come out in key order, d before i, although i was added first. The double is
        // written as its stored tenths, 30.
        QCOMPARE(o.value("ints").toArray(),
                 (QJsonArray {QJsonArray {"d", 30}, QJsonArray {"i", 5}}));
        QCOMPARE(o.value("bools").toArray(), (QJsonArray {QJsonArray {"b", true}}));
        // Read-only strings are written, read-only ints are not.
        QCOMPARE(o.value("strings").toArray(),
                 (QJsonArray {QJsonArray {"rs", "fixed"}, QJsonArray {"s", "text"}}));
        QCOMPARE(o.value("colors").toArray(), (QJsonArray {QJsonArray {"c", "#ff0000"}}));
        QVERIFY(!p.toJson().contains(' '));

        // "bools", "ints", "strings" and "colors" come back into another set.
        TnBaseProp q;
        buildMixed(q);
        // Every writable value except d is made different from p first, so equal texts at the end
        // prove that the load replaced them. The read-only rs must match beforehand, since loading
        // won't change it.
        q.bools["b"] = false;
        q.ints["i"] = 2;
        q.strings["s"] = "";
        q.colors["c"] = "invalid";
        QVERIFY(q.fromJson(p.toJson()));
        QCOMPARE(q.toJson(), p.toJson());
    }

    void doubleLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text"); // shown for 25 tenths
        QTest::addColumn<QString>("typed"); // typed by the user
        QTest::addColumn<int>("stored"); // tenths after apply
        QTest::addColumn<QString>("big"); // doubleToStr(1234.5)
        // 7.25 is 72.5 tenths, and the half rounds up to 73. Only the large number shows the
        // grouping sign, which the C locale leaves out.
        QTest::newRow("C point") << QLocale::c() << "2.5"
                                 << "7.25" << 73 << "1234.5";
        QTest::newRow("de_DE comma") << QLocale(QLocale::German, QLocale::Germany) << "2,5"
                                     << "7,25" << 73 << "1.234,5";
        QTest::newRow("en_US point") << QLocale(QLocale::English, QLocale::UnitedStates) << "2.5"
                                     << "12.3" << 123 << "1,234.5";
    }
    void doubleLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QFETCH(QString, big);
        QLocale::setDefault(locale);
        TnBaseProp p;
        buildMixed(p);
        p.ints["d"] = 25;
        QCOMPARE(valueText(p, "d"), text);
        QCOMPARE(TnData::doubleToStr(1234.5), big);
        // Whole values drop the decimal part: 30 tenths give "3", not "3.0".
        p.ints["d"] = 30;
        QCOMPARE(valueText(p, "d"), QString("3"));
        p.ints["d"] = 0;
        QCOMPARE(valueText(p, "d"), QString("0"));
        p.ints["d"] = 30;

        QSignalSpy spy(&p, &QAbstractItemModel::dataChanged);
        QVERIFY(p.setData(rowOf(p, "d"), typed, TnBaseProp::value_role));
        // Not a number: nothing stored, but the view is still told.
        QVERIFY(p.setData(rowOf(p, "d"), "abc", TnBaseProp::value_role));
        QCOMPARE(spy.size(), 2);
        p.applyChange();
        // The 73 or 123 from the first edit is still pending after "abc", so a bad text neither
        // clears nor replaces an earlier good one.
        QCOMPARE(p.getInt("d"), stored);
    }

    void fuzzyRound_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("r");
        QTest::newRow("half up") << 2.5 << 3;
        QTest::newRow("negative half") << -2.5 << -3;
        // This is the double just below 2.5. A product such as value times ten can land there
        // through rounding error, so it counts as a half, while 2.49 is far enough away to round
        // down.
        QTest::newRow("hair below half") << 2.4999999999999996 << 3;
        QTest::newRow("below half") << 2.49 << 2;
        QTest::newRow("tenths of 7.25") << 72.5 << 73;
        // Values beyond the int range stop at its ends, and a NaN becomes 0, since a plain cast of
        // either to int is undefined in C++.
        QTest::newRow("too large") << 1e300 << INT_MAX;
        QTest::newRow("too small") << -1e300 << INT_MIN;
        QTest::newRow("nan") << qQNaN() << 0;
    }
    void fuzzyRound()
    {
        QFETCH(double, x);
        QFETCH(int, r);
        // The leading colons are needed: inside the class the plain name would find this test slot
        // and not the free function.
        QCOMPARE(::fuzzyRound(x), r);
    }

    void visibleKeysAndKeys()
    {
        TnBaseProp p;
        buildMixed(p);
        p.setVisibleKeys({});
        // An empty list hides all eight rows, the separator included.
        QCOMPARE(p.hiddenKeys.size(), 8);
        // Each call starts afresh and doesn't add to the last one, so i and s, hidden a moment
        // ago, are visible again.
        p.setVisibleKeys({"i", "s"});
        QVERIFY(!p.data(rowOf(p, "i"), TnBaseProp::hide_row_role).toBool());
        QVERIFY(p.data(rowOf(p, "sep"), TnBaseProp::hide_row_role).toBool());
        QVERIFY(p.data(rowOf(p, "b"), TnBaseProp::hide_row_role).toBool());
        QCOMPARE(p.rowCount(), 8); // hidden rows are still rows

        QCOMPARE(p.getKeyStr(0), QString());
        QCOMPARE(p.getKeyStr(Qt::Key_F5), QString("F5"));
        QCOMPARE(p.getKeyStr(Qt::Key_Left), QString("Left"));
        QCOMPARE(p.indexOfKey("nope"), -1);

        QSignalSpy spy(&p, &QAbstractItemModel::dataChanged);
        // A row past the end is ignored without a signal, so only the call for row 1 is counted.
        p.updateRow(99);
        p.updateRow(1);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toModelIndex().row(), 1);
    }

    void colorTexts_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("text");
        QTest::newRow("opaque") << QColor(0x12, 0xab, 0xef) << "#12abef";
        // The text form has no place for partial alpha, so this colour is saved as if opaque. Only
        // full transparency survives, under its own name.
        QTest::newRow("half transparent") << QColor(0x12, 0xab, 0xef, 128) << "#12abef";
        QTest::newRow("transparent") << QColor(Qt::transparent) << "transparent";
        QTest::newRow("invalid") << QColor() << "invalid";
    }
    void colorTexts()
    {
        QFETCH(QColor, color);
        QFETCH(QString, text);
        TnBaseProp p;
        // The key has no row in the set. Colours are stored by key alone, so this works without
        // building items.
        p.setColor("k", color);
        QCOMPARE(p.getColorStr("k"), text);
        QCOMPARE(TnUtils::StrToColor(text).isValid(), color.isValid());
        // rgb() leaves alpha out of the comparison, which the half transparent row needs because
        // its alpha is lost in the text.
        if (color.isValid())
            QCOMPARE(TnUtils::StrToColor(text).rgb(), color.rgb());
        QCOMPARE(TnUtils::StrToColor("white"), QColor(Qt::white));
        QVERIFY(!TnUtils::StrToColor("").isValid());
        QVERIFY(!TnUtils::StrToColor("nocolour").isValid());
    }

    void jsonHelpers()
    {
        QJsonArray keep {1};
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".+"));
        QVERIFY(!TnUtils::JsonToArray("[1,", &keep));
        // On failure the caller's array stays as it was, so a default put there beforehand
        // survives.
        QCOMPARE(keep, QJsonArray {1});
        // The other failures are silent.
        QTest::failOnWarning(QRegularExpression(".*"));
        QVERIFY(!TnUtils::JsonToArray("{}", &keep));
        QJsonArray arr {1};
        // On success the old content is replaced, not extended: the array held 1 and ends up
        // empty.
        QVERIFY(TnUtils::JsonToArray("[]", &arr));
        QVERIFY(arr.isEmpty());
        QJsonObject obj;
        QVERIFY(!TnUtils::JsonToObject("x", &obj));
        QCOMPARE(TnUtils::ArrayToJson(QJsonArray {1, "a"}), QByteArray(R"([1,"a"])"));
    }

    // The set as a QML view lists it, and edits made from a delegate.
    void qmlView()
    {
        // The set is declared before the engine, component and root, so it is destroyed after them
        // and the view never outlives its model.
        TnBaseProp p;
        p.createGlobalProp();
        QAbstractItemModelTester tester(&p, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QQmlEngine engine;
        // The environment variable must hold the source directory. If it is unset the path starts
        // at /tests, and the existence check below stops the test with that path in the message.
        const QString doc
            = qEnvironmentVariable("TARNEX_TEST_SOURCE_DIR") + "/tests/data/propview.qml";
        QVERIFY2(QFile::exists(doc), qPrintable(doc));
        QQmlComponent component(&engine, QUrl::fromLocalFile(doc));
        // Creating from a component in error crashes on Qt 6.4.
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // The caller owns the created object, hence the unique_ptr. Passing the set as an initial
        // property puts it in place before creation completes, so the bindings don't first run
        // without it.
        std::unique_ptr<QObject> root(
            component.createWithInitialProperties({{"settings", QVariant::fromValue(&p)}}));
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *rows = root->property("rows").value<QObject *>();
        QVERIFY(rows);
        QCOMPARE(rows->property("count").toInt(), 27);
        const auto rowText = [rows](int i) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(rows, "itemAt", Q_RETURN_ARG(QQuickItem *, item),
                                      Q_ARG(int, i));
            return item ? item->property("text").toString() : QString("<none>");
        };
        QCOMPARE(rowText(0), QString("Username= ro"));
        QCOMPARE(rowText(5), QString("--"));
        QCOMPARE(rowText(6), QString("Chart Update Interval, ms=75 [20..5000]"));
        QCOMPARE(rowText(7), QString("Auto Run=true"));
        QCOMPARE(rowText(9), QString("Style=c {Classic,Dark}"));
        QCOMPARE(rowText(16),
                 QString("Draw Tool Visible=0 {Current Only,Less TF,All TF,All Windows}"));
        QCOMPARE(rowText(19), QString("User Line Transparency,%=60 [0..99]"));

        // A delegate's write is a pending edit: shown at once, stored only on apply.
        QSignalSpy spy(&p, &QAbstractItemModel::dataChanged);
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(rows, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, 6));
        QVERIFY(item);
        // The argument is wrapped in a QVariant because untyped parameters of QML functions are
        // exposed to C++ that way. With a plain int the call would find no matching method.
        QMetaObject::invokeMethod(item, "edit", Q_ARG(QVariant, 250));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(rowText(6), QString("Chart Update Interval, ms=250 [20..5000]"));
        QCOMPARE(p.getInt("ChartUpdateInterval"), 75);
        p.applyChange();
        QCOMPARE(p.getInt("ChartUpdateInterval"), 250);
        p.restoreDefault();
        // restoreDefault brings the stored value back from 250 to 75 but emits nothing, so without
        // this the delegate would go on showing 250.
        p.updateRow(6);
        QCOMPARE(rowText(6), QString("Chart Update Interval, ms=75 [20..5000]"));
    }
};

// Supplies main with an application object, which Quick items need. The include after it brings in
// the meta-object code, required because the Q_OBJECT class is declared in a source file and not
// in a header.
QTEST_MAIN(TstTnBaseProp)
#include "tst_tnbaseprop.moc"
