/*
 * Checks the list models behind the chart's overlays on their own, without a chart window or a
 * hub: grid, horizontal and vertical histograms, VWAP with its bands, and Tarnex rules. The tests
 * change a list through its methods or its JSON, then read it back by role, while a model tester
 * follows most of the lists. They pin down what a damaged field turns into, when a whole text is
 * refused and the rows stay, and the order rows are sorted into. The horizontal histogram also has
 * its shared price levels tested, and a last test uses the types from QML.
 */
#include "chart/overlays/gridlist.h"
#include "chart/overlays/horzhistlist.h"
#include "chart/overlays/tarnexlist.h"
#include "chart/overlays/timetexts.h"
#include "chart/overlays/verthistlist.h"
#include "chart/overlays/vwaplist.h"
#include "hub/tndata.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

using Tester = QAbstractItemModelTester;

// Attaches a checker that turns a break of the item model's rules into a test failure. The caller
// has to keep the result, because the checking ends when it is destroyed. Declared after the list,
// it goes away before the list does.
std::unique_ptr<Tester> watch(QAbstractItemModel *m)
{
    return std::make_unique<Tester>(m, Tester::FailureReportingMode::QtTest);
}

// A row outside the list gives an invalid index, so this can also ask what the model answers for a
// row that is not there.
QVariant cell(const QAbstractItemModel &m, int row, int role)
{
    return m.data(m.index(row, 0), role);
}

// Broken text, or text whose root is an object, gives an empty array and no error, so the checks
// on its elements are what would fail.
QJsonArray arrayOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

// Grid rows in a short form: kind T/Z/P, b(and) or l(ine), then the step or the zone.
GridItem gridRow(const QString &form)
{
    // "T/l/86460" splits into three parts and "Z/b/09:30/16:00" into four. The parts are read
    // without a check, so a form has to be complete. A kind other than T or Z becomes a price row.
    const QStringList p = form.split(QLatin1Char('/'));
    GridItem it;
    it.gridType = p[0] == QLatin1String("T")   ? GridTypes::GtTime
                  : p[0] == QLatin1String("Z") ? GridTypes::GtZoneTime
                                               : GridTypes::GtPrice;
    it.isLine = p[1] == QLatin1String("l");
    if (it.gridType == GridTypes::GtZoneTime) {
        it.tFrom = strToTime(p[2]);
        it.tTo = strToTime(p[3]);
    } else {
        it.val = p[2].toInt();
    }
    return it;
}

// The reverse of gridRow, for comparing rows as text. It covers the kind, band or line, and the
// step or zone; colours, pen, state and start price are left out and need checks of their own.
QString gridForm(const GridItem &it)
{
    const QString kind = it.gridType == GridTypes::GtTime       ? QStringLiteral("T")
                         : it.gridType == GridTypes::GtZoneTime ? QStringLiteral("Z")
                                                                : QStringLiteral("P");
    const QString line = it.isLine ? QStringLiteral("l") : QStringLiteral("b");
    if (it.gridType == GridTypes::GtZoneTime)
        return kind + '/' + line + '/' + timeToStr(it.tFrom) + '/' + timeToStr(it.tTo);
    return kind + '/' + line + '/' + QString::number(it.val);
}

// Levels (price: figure) of row n, with the row's total, maximum and point of control.
void fillRow(HorzHistList &h, int n, const QList<QPair<double, qint64>> &figures)
{
    // This reference stays good through the loop, because adding levels changes h.levels and not
    // h.rows.
    HorzHistItem &row = h.rows[n];
    for (const auto &f : figures) {
        // Looked up anew for each figure: findOrAddLevel may insert into the list, after which
        // references to earlier levels no longer hold.
        HorzHistLevel &lv = h.levels[h.findOrAddLevel(f.first)];
        lv.values[n] += f.second;
        row.total += f.second;
        // The bounds start as NaN, which no comparison would ever replace, so the first price is
        // taken as it is.
        row.lowPrice = std::isnan(row.lowPrice) ? f.first : qMin(row.lowPrice, f.first);
        row.highPrice = std::isnan(row.highPrice) ? f.first : qMax(row.highPrice, f.first);
        // Compares sizes without the sign, so a large negative delta can be the point of control.
        // With equal figures the earlier one stays, as the comparison is strict.
        if (qAbs(lv.values[n]) > row.maxValue) {
            row.maxValue = qAbs(lv.values[n]);
            row.pocPrice = lv.price;
        }
    }
}

QList<double> levelPrices(const HorzHistList &h)
{
    QList<double> out;
    for (const HorzHistLevel &lv : h.levels)
        out << lv.price;
    return out;
}

} // namespace

// Holds no lists of its own: each test builds what it needs, so a test can be run alone or in any
// order.
class TestOverlayLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void timeTexts_data();
    void timeTexts();

    void gridRows();
    void gridSet();
    void gridStepText_data();
    void gridStepText();
    void gridSort_data();
    void gridSort();
    void gridJson();
    void gridJsonFailure_data();
    void gridJsonFailure();

    void hhistDefaultsAndJson();
    void hhistTooManyRows();
    void hhistModel();
    void hhistLevels();
    void hhistClearRow();
    void hhistValueArea_data();
    void hhistValueArea();
    void hhistLimitType_data();
    void hhistLimitType();

    void vhistJson_data();
    void vhistJson();
    void vhistRowsAndSet();

    void vwapJson();
    void vwapJsonFailure_data();
    void vwapJsonFailure();
    void vwapBandSize_data();
    void vwapBandSize();
    void vwapSetupSyncDev();

    void tarnexRows();
    void tarnexSort_data();
    void tarnexSort();
    void tarnexJson();
    void tarnexSound_data();
    void tarnexSound();

    void qmlTypes();
};

void TestOverlayLists::initTestCase()
{
    QmlErrorGuard::install();
    // Sends the standard paths to Qt's test locations, so nothing here touches the user's own
    // settings or data.
    QStandardPaths::setTestModeEnabled(true);
}

// ---- time-of-day texts ----

void TestOverlayLists::timeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("back");
    QTest::newRow("morning") << "09:30" << QTime(9, 30) << "09:30";
    QTest::newRow("last minute") << "23:59" << QTime(23, 59) << "23:59";
    // The format is exactly two digits, a colon and two digits. Seconds or a single-digit hour
    // give an invalid time, whose text is empty, rather than a best guess.
    QTest::newRow("with seconds") << "09:30:00" << QTime() << "";
    QTest::newRow("empty") << "" << QTime() << "";
    QTest::newRow("hour 25") << "25:00" << QTime() << "";
    QTest::newRow("one digit") << "9:30" << QTime() << "";
}

void TestOverlayLists::timeTexts()
{
    QFETCH(QString, text);
    QFETCH(QTime, time);
    QFETCH(QString, back);
    const QTime t = strToTime(text);
    // Validity is compared first, and the value just for a valid time.
    QCOMPARE(t.isValid(), time.isValid());
    if (time.isValid())
        QCOMPARE(t, time);
    QCOMPARE(timeToStr(t), back);
    // Seconds and milliseconds are cut off, not rounded, so 09:30:45 goes out as 09:30 and comes
    // back as 09:30:00.
    QCOMPARE(timeToStr(QTime(9, 30, 45, 120)), QStringLiteral("09:30"));
    QCOMPARE(strToTime(timeToStr(QTime(9, 30, 45))), QTime(9, 30));
}

// ---- grid list ----

void TestOverlayLists::gridRows()
{
    GridList g;
    auto t = watch(&g);
    QCOMPARE(g.rowCount(), 0);
    g.setDefault();
    QCOMPARE(g.rowCount(), 1);
    QCOMPARE(cell(g, 0, GridTypes::TypeRole).toInt(), int(GridTypes::GtTime));
    QCOMPARE(cell(g, 0, GridTypes::ValueRole).toInt(), 86460);
    QCOMPARE(cell(g, 0, GridTypes::PenStyleRole).toInt(), 2);
    QCOMPARE(cell(g, 0, GridTypes::IsLineRole).toBool(), true);
    QCOMPARE(cell(g, 0, GridTypes::Color1Role).toString(), QStringLiteral("#a0a0a4"));
    QVERIFY(!g.needSort);

    // Marks the default row with 5, so that it can be recognised after rows are added.
    g.set(0, 5, GridTypes::ValueRole);
    g.needSort = false;
    QSignalSpy changed(&g, &GridList::onChanged);
    // New rows go in at the top, which is why both calls return 0 and the marked row ends up at
    // index 2.
    QCOMPARE(g.addRow(), 0);
    QCOMPARE(g.addRow(), 0);
    QVERIFY(g.needSort);
    QCOMPARE(g.rowCount(), 3);
    QCOMPARE(cell(g, 2, GridTypes::ValueRole).toInt(), 5);
    QCOMPARE(cell(g, 0, GridTypes::Color2Role).toString(), QStringLiteral("#0000ff"));
    QCOMPARE(cell(g, 0, GridTypes::TimeFromRole).toString(), QStringLiteral("00:00"));
    QCOMPARE(changed.count(), 0);

    g.needSort = false;
    // Index 3 is one past the end. It and -1 are ignored without a signal.
    g.delRow(3);
    g.delRow(-1);
    QCOMPARE(changed.count(), 0);
    g.delRow(2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(g.rowCount(), 2);
    // Taking a row out leaves the others in order, so a deletion does not ask for a sort as an
    // addition does.
    QVERIFY(!g.needSort);
    // A missing row answers with an invalid value, an unknown role on an existing row with an
    // empty string.
    QVERIFY(!cell(g, 2, GridTypes::StateRole).isValid());
    QCOMPARE(cell(g, 0, 300), QVariant(QString()));
    QVERIFY(!g.roleNames().contains(GridTypes::PriceStartRole));
    QCOMPARE(g.gridTypeToStr(GridTypes::GtZoneTime), QStringLiteral("Time Zone"));
    QCOMPARE(g.gridTypeToStr(GridTypes::GridType(3)), QString());
}

void TestOverlayLists::gridSet()
{
    GridList g;
    auto t = watch(&g);
    g.addRow();
    g.needSort = false;
    QSignalSpy spy(&g, &QAbstractItemModel::dataChanged);

    // The text is derived from the other fields and cannot be written: no signal is sent and no
    // sort is asked for.
    g.set(0, 7, GridTypes::TextValueRole);
    QCOMPARE(spy.count(), 0);
    QVERIFY(!g.needSort);

    // An unknown role stores nothing but still emits and still marks the list for sorting. The
    // text role goes along with the written one, so that a view renews the derived text too.
    g.set(0, 7, 300);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(2).value<QList<int>>(), (QList<int>{300, GridTypes::TextValueRole}));
    QVERIFY(g.needSort);
    QCOMPARE(cell(g, 0, GridTypes::ValueRole).toInt(), 0);

    g.set(0, QStringLiteral("#ff0000"), GridTypes::Color1Role);
    // Values that cannot be read are stored as invalid and do not leave the old one in place: the
    // colour reads back as "invalid", the time with seconds as an empty text.
    g.set(0, QStringLiteral("nocolour"), GridTypes::Color2Role);
    g.set(0, QStringLiteral("22:15"), GridTypes::TimeFromRole);
    g.set(0, QStringLiteral("22:15:00"), GridTypes::TimeToRole);
    g.set(0, QStringLiteral("12.5"), GridTypes::PriceStartRole);
    QCOMPARE(cell(g, 0, GridTypes::Color1Role).toString(), QStringLiteral("#ff0000"));
    QCOMPARE(cell(g, 0, GridTypes::Color2Role).toString(), QStringLiteral("invalid"));
    QCOMPARE(cell(g, 0, GridTypes::TimeFromRole).toString(), QStringLiteral("22:15"));
    QCOMPARE(cell(g, 0, GridTypes::TimeToRole).toString(), QString());
    QCOMPARE(cell(g, 0, GridTypes::PriceStartRole).toString(), QStringLiteral("12.5"));
    // Text that is no number sets the start price to 0 and does not keep 12.5.
    g.set(0, QStringLiteral("abc"), GridTypes::PriceStartRole);
    QCOMPARE(g.rows[0].priceStart, 0.0);
    g.set(5, true, GridTypes::StateRole);
    // Seven is one signal for the unknown role and six for the writes since then, the unreadable
    // values included. The write to row 5 adds none, as there is no such row.
    QCOMPARE(spy.count(), 7);
}

void TestOverlayLists::gridStepText_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("text");
    QTest::newRow("price") << "P/l/10" << "10 pips";
    QTest::newRow("zone") << "Z/b/09:30/16:00" << "09:30 - 16:00";
    // The expected text comes from the same formatter the chart uses, so this row checks that a
    // time step is passed to it in its long form and not what the words are.
    QTest::newRow("session") << "T/l/86460" << TnData::timeFrameToStr(86460, true);
    QTest::newRow("week") << "T/l/604800" << TnData::timeFrameToStr(604800, true);
}

void TestOverlayLists::gridStepText()
{
    QFETCH(QString, row);
    QFETCH(QString, text);
    GridList g;
    g.rows = {gridRow(row)};
    QCOMPARE(cell(g, 0, GridTypes::TextValueRole).toString(), text);
    // A kind outside the known three gives an empty text.
    g.rows[0].gridType = 7;
    QCOMPARE(cell(g, 0, GridTypes::TextValueRole).toString(), QString());
}

void TestOverlayLists::gridSort_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("sorted");
    // Bands are put longest first, so a wide band is drawn before a narrow one and does not cover
    // it. Lines go the other way, shortest first.
    QTest::newRow("zone bands longer first")
        << QStringList{"Z/b/10:00/12:00", "Z/b/09:00/17:00"}
        << QStringList{"Z/b/09:00/17:00", "Z/b/10:00/12:00"};
    QTest::newRow("zone lines shorter first")
        << QStringList{"Z/l/09:00/17:00", "Z/l/10:00/12:00"}
        << QStringList{"Z/l/10:00/12:00", "Z/l/09:00/17:00"};
    // 22:00 to 02:00 is not wrapped round midnight: it counts as minus 20 hours and so comes
    // before a zone of ten minutes.
    QTest::newRow("zone across midnight is shortest")
        << QStringList{"Z/l/00:10/00:20", "Z/l/22:00/02:00"}
        << QStringList{"Z/l/22:00/02:00", "Z/l/00:10/00:20"};
    // Price rows come after all time and zone rows. Within the first group bands precede lines,
    // with time lines ahead of zone lines; within the price rows again bands precede lines. Bands
    // run from large to small and lines from small to large.
    QTest::newRow("drawing order")
        << QStringList{"P/l/10", "P/l/5", "T/l/86460", "P/b/20", "Z/l/09:00/10:00",
                       "T/b/86400", "P/b/50", "T/b/604800", "T/l/3600"}
        << QStringList{"T/b/604800", "T/b/86400", "T/l/3600", "T/l/86460",
                       "Z/l/09:00/10:00", "P/b/50", "P/b/20", "P/l/5", "P/l/10"};
    // The zone band moves ahead of the time line although its kind comes later. This holds between
    // time and zone rows; a price band still follows their lines, as the case above shows with
    // P/b/50.
    QTest::newRow("bands of any kind before lines")
        << QStringList{"T/l/60", "Z/b/01:00/02:00"}
        << QStringList{"Z/b/01:00/02:00", "T/l/60"};
}

void TestOverlayLists::gridSort()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, sorted);
    GridList g;
    auto t = watch(&g);
    for (const QString &r : rows)
        g.rows.append(gridRow(r));
    g.sortRows();   // no needSort yet: nothing moves
    QCOMPARE(gridForm(g.rows.first()), rows.first());
    g.needSort = true;
    QSignalSpy reset(&g, &QAbstractItemModel::modelReset);
    g.sortRows();
    // Sorting is announced as one model reset, and the flag is cleared so that the next call does
    // nothing.
    QCOMPARE(reset.count(), 1);
    QVERIFY(!g.needSort);
    QStringList got;
    for (const GridItem &it : g.rows)
        got << gridForm(it);
    QCOMPARE(got, sorted);
}

void TestOverlayLists::gridJson()
{
    GridList g;
    auto t = watch(&g);
    // Given out of drawing order, so that the read back has to sort. The price row with its own
    // colour, pen and start moves from index 0 to index 2, and the zone band moves to the front.
    g.rows = {gridRow("P/l/5"), gridRow("Z/b/22:00/02:00"), gridRow("T/l/86460")};
    g.rows[0].priceStart = 1.25;
    g.rows[0].color1 = QColor("#123456");
    g.rows[0].penStyle = 4;
    g.rows[1].priceStart = 100;
    g.rows[1].state = false;
    g.rows[1].color2 = QColor(Qt::transparent);
    const QByteArray json = g.toJson();
    const QJsonArray arr = arrayOf(json);
    // The start price is saved as text, and a whole number has no decimal part: 100 becomes "100".
    QCOMPARE(arr.at(0)[QLatin1String("priceStart")].toString(), QStringLiteral("1.25"));
    QCOMPARE(arr.at(1)[QLatin1String("priceStart")].toString(), QStringLiteral("100"));
    QCOMPARE(arr.at(1)[QLatin1String("tFrom")].toString(), QStringLiteral("22:00"));

    GridList back;
    auto t2 = watch(&back);
    QVERIFY(back.fromJson(json));
    // Reading sorts by itself and leaves no sort pending.
    QVERIFY(!back.needSort);
    // Read in drawing order: the zone band, the session line, the price line.
    QCOMPARE(gridForm(back.rows[0]), QStringLiteral("Z/b/22:00/02:00"));
    QCOMPARE(back.rows[2].priceStart, 1.25);
    QCOMPARE(back.rows[2].color1, QColor("#123456"));
    QCOMPARE(back.rows[2].penStyle, 4);
    QCOMPARE(back.rows[0].color2, QColor(Qt::transparent));
    QVERIFY(!back.rows[0].state);
    // Forces another sort of rows already in order. Saving, reading and saving again must then
    // give the same text.
    back.needSort = true;
    back.sortRows();
    GridList again;
    QVERIFY(again.fromJson(back.toJson()));
    QCOMPARE(again.toJson(), back.toJson());

    // One malformed field per row; an element that is no object reads as an empty row.
    QVERIFY(back.fromJson(R"([{"gridType":2,"isLine":true,"val":3,"priceStart":"abc"},
        {"gridType":2,"isLine":true,"val":4,"color1":"nocolour"},
        {"gridType":2,"isLine":true,"val":5,"tFrom":"9:30"},
        {"gridType":2,"isLine":true,"val":6,"penStyle":"dash"}, 7])"));
    // A damaged field costs that field and not the row or the list. The bare 7 becomes an empty
    // time band and sorts to the front, so the four price lines stand at rows 1 to 4 in the order
    // of their steps 3, 4, 5 and 6.
    QCOMPARE(back.rowCount(), 5);
    const GridItem &empty = back.rows[0];
    QVERIFY(empty.state);
    QCOMPARE(empty.gridType, int(GridTypes::GtTime));
    QCOMPARE(empty.val, 0);
    QCOMPARE(empty.priceStart, 0.0);
    QVERIFY(!empty.isLine);
    // The pen style falls back to 2 when the key is missing, and also when it holds a text, as in
    // row 4.
    QCOMPARE(empty.penStyle, 2);
    QVERIFY(!empty.color1.isValid() && !empty.color2.isValid());
    QVERIFY(!empty.tFrom.isValid() && !empty.tTo.isValid());
    QCOMPARE(back.rows[1].priceStart, 0.0);
    QCOMPARE(cell(back, 2, GridTypes::Color1Role).toString(), QStringLiteral("invalid"));
    QCOMPARE(cell(back, 3, GridTypes::TimeFromRole).toString(), QString());
    QCOMPARE(back.rows[4].penStyle, 2);
}

void TestOverlayLists::gridJsonFailure_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("rows");
    // An empty array is a valid list with no rows and replaces the default. An object, an empty
    // text and a cut-off text are refused, and the default row stays.
    QTest::newRow("empty array") << QByteArray("[]") << true << 0;
    QTest::newRow("empty object") << QByteArray("{}") << false << 1;
    QTest::newRow("empty text") << QByteArray() << false << 1;
    QTest::newRow("broken") << QByteArray("[{\"val\":") << false << 1;
}

void TestOverlayLists::gridJsonFailure()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    QFETCH(int, rows);
    GridList g;
    auto t = watch(&g);
    g.setDefault();
    // Has to be set before the call that warns. It also makes the warning part of the test: if it
    // does not come, the test fails.
    if (!ok)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("grid list not read")));
    QCOMPARE(g.fromJson(json), ok);
    QCOMPARE(g.rowCount(), rows);
    // A failed read keeps the owner's default row.
    if (!ok)
        QCOMPARE(g.rows[0].val, 86460);
}

// ---- horizontal histogram list ----

void TestOverlayLists::hhistDefaultsAndJson()
{
    HorzHistList h;
    auto t = watch(&h);
    h.setDefault();
    // The list has ten rows by design, one for each slot in a level's values. Here three are
    // switched on and the rest wait to be set up.
    QCOMPARE(h.rowCount(), 10);
    QList<bool> on;
    for (const HorzHistItem &r : h.rows)
        on << r.state;
    QCOMPARE(on, (QList<bool>{true, true, true, false, false, false, false, false, false, false}));
    QCOMPARE(h.rows[0].tpoSize, 70);
    QCOMPARE(h.rows[1].vType, int(HorzHistTypes::VtDelta));
    QCOMPARE(h.rows[8].tf, int(HorzHistTypes::VtfContract));
    QVERIFY(!h.rows[1].mvRay && h.rows[9].mvOnly);

    // Round trip of the defaults keeps every setting.
    const QByteArray json = h.toJson();
    HorzHistList back;
    QVERIFY(back.fromJson(json));
    QCOMPARE(back.toJson(), json);

    // Three rows, one malformed field each, then seven padding rows.
    QVERIFY(back.fromJson(R"([{"state":true,"vType":6,"tf":8,"mvLabel":5},
        {"state":true,"vType":1,"hSize":1.5,"colorTPO":"nocolour"},
        {"vType":0,"color":7,"colorBuy":"#010203"}])"));
    QCOMPARE(back.rowCount(), 10);
    const HorzHistItem &r0 = back.rows[0];
    QCOMPARE(r0.vType, int(HorzHistTypes::TnClassic));
    // Most comments on single values apart, the rule is this: a key of the wrong type does not
    // reject the row.
    QVERIFY(!r0.mvLabel);                       // present but no bool
    QCOMPARE(r0.mvWidth, 1);                    // missing: the defaults
    QCOMPARE(r0.pocLevel, 1);
    QVERIFY(!r0.tpoRay);
    QCOMPARE(r0.tfLastMin, 0);                  // missing: 0, not the default 10
    QCOMPARE(r0.hSize, 0);
    QCOMPARE(r0.colorTPO, QColor(Qt::gray));
    QCOMPARE(r0.colorOutTPO, QColor(Qt::blue));
    QCOMPARE(r0.colorTPO2, QColor(Qt::yellow));
    // Missing colours differ by key: the three letter colours fall back to gray, blue and yellow,
    // while this one stays invalid.
    QVERIFY(!r0.color.isValid());
    // 1.5 is not cut down to 1. A JSON number with a fraction is no integer for Qt, so the
    // fallback 0 is taken.
    QCOMPARE(back.rows[1].hSize, 0);
    QCOMPARE(cell(back, 1, HorzHistTypes::TpoColorRole).toString(), QStringLiteral("invalid"));
    QVERIFY(!back.rows[2].state);
    QVERIFY(!back.rows[2].color.isValid());
    QCOMPARE(cell(back, 2, HorzHistTypes::ColorBuyRole).toString(), QStringLiteral("#010203"));
    // Rows added to reach ten are off and carry the full defaults, such as 10 for tfLastMin. A row
    // that was read but lacks that key gets 0 instead.
    for (int i = 3; i < 10; ++i) {
        const HorzHistItem &p = back.rows[i];
        QVERIFY(!p.state);
        QCOMPARE(p.vType, int(HorzHistTypes::VtVol));
        QCOMPARE(p.tf, int(HorzHistTypes::VtfMonth));
        QVERIFY(p.mvRay && p.mvOnly);
        QCOMPARE(p.tfLastMin, 10);
    }

    // A failed read keeps the rows (here the ten read above).
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not read, rows kept")));
    QVERIFY(!back.fromJson(QByteArray()));
    QCOMPARE(back.rowCount(), 10);
    QCOMPARE(back.rows[0].vType, int(HorzHistTypes::TnClassic));

    // A new row starts with nothing loaded and no figures.
    const HorzHistItem fresh;
    QVERIFY(!fresh.loaded && !fresh.active);
    // The loaded marks begin at -1 because 0 is a value that a row's type and time frame can
    // really have, and a new row must not look as if that data were already there.
    QCOMPARE(fresh.loadedType, -1);
    QCOMPARE(fresh.loadedTf, -1);
    QCOMPARE(fresh.loadedLastMin, -1);
    QVERIFY(std::isnan(fresh.lastPrice) && std::isnan(fresh.pocPrice));
    QCOMPARE(fresh.barLength, 0);
    QCOMPARE(fresh.barOffset, 0);
}

void TestOverlayLists::hhistTooManyRows()
{
    QJsonArray arr;
    // Twelve rows, numbered through hSize. Ten fit, so the last two are dropped with a warning for
    // each, and row 9 still holding 9 shows that the cut is at the end.
    for (int i = 0; i < 12; ++i)
        arr.append(QJsonObject{{QStringLiteral("state"), true}, {QStringLiteral("hSize"), i}});
    HorzHistList h;
    auto t = watch(&h);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("row 10 dropped")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("row 11 dropped")));
    QVERIFY(h.fromJson(QJsonDocument(arr).toJson(QJsonDocument::Compact)));
    QCOMPARE(h.rowCount(), 10);
    QCOMPARE(h.rows[9].hSize, 9);
}

void TestOverlayLists::hhistModel()
{
    HorzHistList h;
    auto t = watch(&h);
    h.setDefault();
    QSignalSpy spy(&h, &QAbstractItemModel::dataChanged);
    QSignalSpy changed(&h, &HorzHistList::onChanged);
    h.set(3, 4, HorzHistTypes::PocLevel);
    h.set(3, QStringLiteral("#00ff00"), HorzHistTypes::MaxVolColorRole);
    h.set(3, true, 300);
    h.set(10, true, HorzHistTypes::StateRole);
    // The colour, the level and the unknown role make three signals; row 10 is past the end and
    // makes none.
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(2).at(2).value<QList<int>>(), QList<int>{300});
    QCOMPARE(cell(h, 3, HorzHistTypes::PocLevel).toInt(), 4);
    QCOMPARE(cell(h, 3, HorzHistTypes::MaxVolColorRole).toString(), QStringLiteral("#00ff00"));
    QCOMPARE(cell(h, 0, HorzHistTypes::TpoSizeRole).toInt(), 70);
    QCOMPARE(cell(h, 0, 300), QVariant(QString()));
    QVERIFY(!cell(h, 10, HorzHistTypes::StateRole).isValid());
    QCOMPARE(h.roleNames().size(), 14);
    // The TPO size can be read by its role number but has no name for QML delegates.
    QVERIFY(!h.roleNames().contains(HorzHistTypes::TpoSizeRole));
    // Single writes do not emit onChanged. The owner calls emitChanged when its edits are
    // complete, so several edits can lead to one notice.
    QCOMPARE(changed.count(), 0);
    h.emitChanged();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(h.typeToStr(HorzHistTypes::VtOptOI), QStringLiteral("Option OI"));
    QCOMPARE(h.tfToStr(HorzHistTypes::VtfLastMin), QStringLiteral("Last, min"));
    QCOMPARE(h.tfToStr(HorzHistTypes::HistTf(11)), QString());
}

void TestOverlayLists::hhistLevels()
{
    HorzHistList h;
    QCOMPARE(h.findOrAddLevel(100), 0);
    // Prices are matched with a small tolerance: a difference of 1e-11, as left by floating-point
    // sums, must not open a second level beside the first.
    QCOMPARE(h.findOrAddLevel(100.00000000001), 0);
    QCOMPARE(h.levels.size(), 1);
    // Levels are kept in rising order, so 99 goes in at index 0 and pushes 100 to index 1. An
    // index kept from before an insertion may then point to another price.
    QCOMPARE(h.findOrAddLevel(99), 0);
    QCOMPARE(h.findLevel(100), 1);
    QCOMPARE(h.findOrAddLevel(101), 2);
    // A price between, below or above the levels gives -1; the plain search does not add one.
    QCOMPARE(h.findLevel(100.5), -1);
    QCOMPARE(h.findLevel(98), -1);
    QCOMPARE(h.findLevel(102), -1);
    QCOMPARE(levelPrices(h), (QList<double>{99, 100, 101}));
    const HorzHistLevel &lv = h.levels[1];
    QCOMPARE(lv.cells[4].back, QColor(Qt::transparent));
    QCOMPARE(lv.values[9], 0);

    // Ten rows share the levels, each in its own slot.
    h.setDefault();
    // Row n puts n + 1 at 100 + n % 3 and 1 at 99. Row 4 thus has 5 at 101, row 3 has its 4 at 100
    // and nothing at 101, and row 9 has 10 at 100, which with the 1 at 99 makes a total of 11.
    for (int n = 0; n < 10; ++n)
        fillRow(h, n, {{100.0 + n % 3, n + 1}, {99, 1}});
    QCOMPARE(levelPrices(h), (QList<double>{99, 100, 101, 102}));
    QCOMPARE(h.levels[0].values[7], 1);
    QCOMPARE(h.levels[h.findLevel(101)].values[4], 5);
    QCOMPARE(h.levels[h.findLevel(101)].values[3], 0);
    QCOMPARE(h.rows[9].pocPrice, 100.0);
    QCOMPARE(h.rows[9].total, 11);

    // Drops the shared levels and the sums of the rows together, as the sums would otherwise
    // describe levels that are gone.
    h.resetData();
    QVERIFY(h.levels.isEmpty());
    QCOMPARE(h.rows[9].total, 0);
    QVERIFY(std::isnan(h.rows[9].pocPrice));
}

// Levels are shared by all rows, so clearing one row may remove a level just when nothing else is
// left on it. The test sets up levels held by another row's figure, by open interest and by
// letters, and then clears these holders one after the other.
void TestOverlayLists::hhistClearRow()
{
    HorzHistList h;
    h.setDefault();
    // The row types decide who owns the extra data: row 4 answers for the open interest on a level
    // and row 5 for the letters.
    h.rows[4].vType = HorzHistTypes::VtOptOI;
    h.rows[5].vType = HorzHistTypes::TnClassic;
    fillRow(h, 3, {{100, 5}, {101, 6}, {102, 7}, {103, 8}, {104, 9}});
    fillRow(h, 1, {{101, 2}});
    h.levels[h.findLevel(102)].oi = 3;
    h.levels[h.findLevel(103)].tpo = {1, 2};
    h.pocLists[3] = {{104, 9}};
    h.pocLists[1] = {{101, 2}};
    h.rows[3].loaded = true;
    h.rows[3].reqId = 17;
    h.rows[3].loadedType = HorzHistTypes::VtVol;
    h.rows[3].active = true;

    // Row numbers outside 0 to 9 are ignored and leave the levels as they are.
    h.clearRowData(10);
    h.clearRowData(-1);
    QCOMPARE(levelPrices(h), (QList<double>{100, 101, 102, 103, 104}));

    // 100 and 104 held figures of row 3 alone, so they go.
    h.clearRowData(3);
    // 101 keeps row 1's figure, 102 its open interest, 103 its letters.
    QCOMPARE(levelPrices(h), (QList<double>{101, 102, 103}));
    QCOMPARE(h.levels[0].values[1], 2);
    QCOMPARE(h.levels[0].values[3], 0);
    QVERIFY(h.pocLists[3].isEmpty());
    QCOMPARE(h.pocLists[1].size(), 1);
    const HorzHistItem &r = h.rows[3];
    // Clearing resets the loaded flag, the request number and the sums. Whether the row is active,
    // and which type it last loaded, stay known.
    QVERIFY(!r.loaded && r.active);
    QCOMPARE(r.reqId, 0);
    QCOMPARE(r.total, 0);
    QCOMPARE(r.loadedType, int(HorzHistTypes::VtVol));
    QVERIFY(std::isnan(r.pocPrice) && std::isnan(r.vaHigh) && std::isnan(r.lowPrice));

    // Clearing the open-interest row drops the interest; the classic row drops the letters.
    h.clearRowData(4);
    // With row 4 cleared nothing holds 102 any more. 103 follows when row 5 drops its letters, and
    // 101 stays because of row 1.
    QCOMPARE(levelPrices(h), (QList<double>{101, 103}));
    h.clearRowData(5);
    QCOMPARE(levelPrices(h), QList<double>{101});
}

void TestOverlayLists::hhistValueArea_data()
{
    QTest::addColumn<QList<double>>("prices");
    QTest::addColumn<QList<qint64>>("figures");
    QTest::addColumn<double>("poc");
    QTest::addColumn<int>("percent");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    const QList<double> five{100, 101, 102, 103, 104};
    // The total is 105 and 70 percent of it 73.5. From 50 at 101 the larger neighbour is 20 at 102
    // against 10 at 100, making 70; then 20 at 103 wins again and makes 90. The area is 101 to
    // 103.
    QTest::newRow("upper wins twice")
        << five << QList<qint64>{10, 50, 20, 20, 5} << 101.0 << 70 << 101.0 << 103.0;
    // The total is 110 and the target 77. Both neighbours hold 30, the upper one is taken, and 80
    // is enough, so 100 stays outside.
    QTest::newRow("tie takes the upper")
        << QList<double>{100, 101, 102} << QList<qint64>{30, 50, 30} << 101.0 << 70 << 101.0
        << 102.0;
    // The whole total of 60 is wanted. The empty levels at 101 and 103 do not end the search: 5 at
    // 104 and 5 at 100 are still added to the 50.
    QTest::newRow("zero neighbours passed over")
        << five << QList<qint64>{5, 0, 50, 0, 5} << 102.0 << 100 << 100.0 << 104.0;
    // The same figures with a target of 54: after the upper 5 the sum is 55, so the lower side is
    // not added and the low stays at the point of control.
    QTest::newRow("stops after the upper")
        << five << QList<qint64>{5, 0, 50, 0, 5} << 102.0 << 90 << 102.0 << 104.0;
    // The target is 27 of 54 and the point of control alone has 50, so both bounds stay on it.
    QTest::newRow("target reached at the point of control")
        << five << QList<qint64>{1, 1, 50, 1, 1} << 102.0 << 50 << 102.0 << 102.0;
    // The point of control is the highest level, so growth can go down only. 40 and 10 make the
    // full 50, and the empty level at 100 is not taken in.
    QTest::newRow("only levels below")
        << QList<double>{100, 101, 102} << QList<qint64>{0, 10, 40} << 102.0 << 100 << 101.0
        << 102.0;
}

// Runs one set of figures twice, first as a row's figures and then as letters of a classic row,
// and expects the same area from both.
void TestOverlayLists::hhistValueArea()
{
    QFETCH(QList<double>, prices);
    QFETCH(QList<qint64>, figures);
    QFETCH(double, poc);
    QFETCH(int, percent);
    QFETCH(double, low);
    QFETCH(double, high);
    HorzHistList h;
    h.setDefault();
    const int n = 2;
    QList<QPair<double, qint64>> f;
    for (int i = 0; i < prices.size(); ++i)
        f.append({prices[i], figures[i]});
    fillRow(h, n, f);
    // The area grows outward from the point of control, so the one fillRow found must match the
    // table first.
    QCOMPARE(h.rows[n].pocPrice, poc);
    double hi = 0, lo = 0;
    // The high bound comes before the low one in the arguments; both are doubles, so a swap would
    // still compile.
    h.valueArea(percent, hi, lo, n);
    QCOMPARE(lo, low);
    QCOMPARE(hi, high);

    // A classic row counts its letters instead of the slot's figures.
    HorzHistList c;
    c.setDefault();
    c.rows[n].vType = HorzHistTypes::TnClassic;
    for (int i = 0; i < prices.size(); ++i) {
        HorzHistLevel &lv = c.levels[c.findOrAddLevel(prices[i])];
        // Makes as many letters as the figure says, each with the value 1. The number of entries
        // is what counts here: 50 becomes a list of fifty.
        lv.tpo = QList<qint32>(figures[i], 1);
        c.rows[n].total += figures[i];
    }
    // fillRow is not used for this row, so its total, maximum and point of control are set by hand
    // before the call.
    c.rows[n].maxValue = h.rows[n].maxValue;
    c.rows[n].pocPrice = poc;
    double chi = 0, clo = 0;
    c.valueArea(percent, chi, clo, n);
    QCOMPARE(clo, low);
    QCOMPARE(chi, high);
}

void TestOverlayLists::hhistLimitType_data()
{
    QTest::addColumn<int>("vType");
    QTest::addColumn<int>("tf");
    QTest::addColumn<int>("type");
    // For volume the time frame picks the limit type. For delta, ticks and hidden volume the
    // expected type follows the row's type.
    QTest::newRow("vol all") << 0 << 0 << int(LimitTypes::totalVol);
    QTest::newRow("vol today") << 0 << 1 << int(LimitTypes::vol);
    QTest::newRow("vol last last week") << 0 << 9 << int(LimitTypes::lastWeekVol);
    QTest::newRow("vol last contract") << 0 << 10 << int(LimitTypes::contractVol);
    QTest::newRow("vol last min") << 0 << 8 << int(LimitTypes::lastMinVol);
    // A time frame outside the known values falls back to all, as do the option and classic types,
    // and is no error.
    QTest::newRow("vol unknown tf") << 0 << 11 << int(LimitTypes::all);
    QTest::newRow("delta") << 1 << 5 << int(LimitTypes::delta);
    QTest::newRow("ticks") << 3 << 0 << int(LimitTypes::ticks);
    QTest::newRow("hidden") << 5 << 0 << int(LimitTypes::hideVol);
    QTest::newRow("option oi") << 4 << 0 << int(LimitTypes::all);
    QTest::newRow("classic") << 6 << 0 << int(LimitTypes::all);
}

void TestOverlayLists::hhistLimitType()
{
    QFETCH(int, vType);
    QFETCH(int, tf);
    QFETCH(int, type);
    HorzHistItem it;
    it.vType = vType;
    it.tf = tf;
    QCOMPARE(int(HorzHistList::limitDataType(it)), type);
}

// ---- vertical histogram list ----

void TestOverlayLists::vhistJson_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");
    // A list shorter than eight gets one more row and is not filled up to eight: none becomes one,
    // seven become eight. Eight or nine rows stay as they are.
    QTest::newRow("empty array") << 0 << 1;
    QTest::newRow("seven") << 7 << 8;
    QTest::newRow("eight") << 8 << 8;
    QTest::newRow("nine") << 9 << 9;
}

void TestOverlayLists::vhistJson()
{
    QFETCH(int, count);
    QFETCH(int, rows);
    QJsonArray arr;
    for (int i = 0; i < count; ++i)
        arr.append(QJsonObject{{QStringLiteral("hType"), 1}, {QStringLiteral("isLine"), false}});
    VertHistList v;
    auto t = watch(&v);
    QVERIFY(v.fromJson(QJsonDocument(arr).toJson(QJsonDocument::Compact)));
    QCOMPARE(v.rowCount(), rows);
    // The rows written above have isLine false, so true here shows that the last row is the added
    // one. It comes switched off.
    if (count < 8) {
        const VertHistItem &last = v.rows.last();
        QCOMPARE(last.hType, int(VertHistTypes::VtMaxTrade));
        QVERIFY(!last.state && last.isLine);
        QCOMPARE(last.hSize, 20);
    }
}

// Covers the defaults, damaged fields, a refused text and writes by role for the vertical
// histogram list.
void TestOverlayLists::vhistRowsAndSet()
{
    VertHistList v;
    auto t = watch(&v);
    v.setDefault();
    QCOMPARE(v.rowCount(), 8);
    QCOMPARE(cell(v, 7, VertHistTypes::TypeRole).toInt(), int(VertHistTypes::TnRelativeVolume));
    QCOMPARE(cell(v, 1, VertHistTypes::ColorBuyRole).toString(), QStringLiteral("#008000"));

    // Round trip of the defaults; the working fields start over.
    v.rows[0].scaleMax = 99;
    const QByteArray json = v.toJson();
    VertHistList back;
    QVERIFY(back.fromJson(json));
    QCOMPARE(back.toJson(), json);
    QCOMPARE(back.rows[0].scaleMax, 0);
    QCOMPARE(back.rows[0].scaleFrom, -1);
    QCOMPARE(back.rows[0].prevHeight, -1);

    // One malformed or missing field per row.
    QVERIFY(back.fromJson(R"([{"hType":3,"state":"on"},{"hType":4,"colorText":12},
        {"hType":5,"color":"nocolour"},{"hType":6,"penStyle":"x"},{"hType":7},
        {"hType":8},{"hType":9},{"hType":10}])"));
    QCOMPARE(back.rowCount(), 8);
    // A state that is no bool reads as on, so the row stays visible.
    QVERIFY(back.rows[0].state);
    QCOMPARE(cell(back, 1, VertHistTypes::ColorTextRole).toString(), QStringLiteral("invalid"));
    // A missing text colour becomes white, whereas one of the wrong type, as in row 1, becomes
    // invalid. For the main colour both a bad name and a missing key give an invalid colour.
    QCOMPARE(cell(back, 4, VertHistTypes::ColorTextRole).toString(), QStringLiteral("#ffffff"));
    QCOMPARE(cell(back, 2, VertHistTypes::ColorRole).toString(), QStringLiteral("invalid"));
    QCOMPARE(cell(back, 4, VertHistTypes::ColorRole).toString(), QStringLiteral("invalid"));
    QCOMPARE(back.rows[3].penStyle, 0);
    QCOMPARE(back.rows[4].lineWidth, 1);
    QVERIFY(!back.rows[4].scaleArea);

    // A failed read keeps the rows the document set.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not read, rows kept")));
    QVERIFY(!v.fromJson("{}"));
    QCOMPARE(v.rowCount(), 8);

    QSignalSpy spy(&v, &QAbstractItemModel::dataChanged);
    // The role can be read but not written here: the value stays and no signal is sent, unlike the
    // unknown role 300 below, which does emit.
    v.set(2, false, VertHistTypes::IsLineRole);
    QCOMPARE(spy.count(), 0);
    QVERIFY(v.rows[2].isLine);
    v.set(2, 1, 300);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(2).value<QList<int>>(), QList<int>{300});
    v.set(2, 55, VertHistTypes::SizeRole);
    v.set(2, QStringLiteral("#102030"), VertHistTypes::ColorSellRole);
    QCOMPARE(cell(v, 2, VertHistTypes::SizeRole).toInt(), 55);
    QCOMPARE(cell(v, 2, VertHistTypes::ColorSellRole).toString(), QStringLiteral("#102030"));
    QCOMPARE(v.hTypeToStr(VertHistTypes::VHistType(20)), QString());
    QCOMPARE(v.hTypeToStr(VertHistTypes::VtDayCumDelta), QStringLiteral("Day Cumulative Delta"));
    QCOMPARE(v.roleNames().size(), 12);
}

// ---- VWAP lists ----

void TestOverlayLists::vwapJson()
{
    VwapList w;
    auto t = watch(&w);
    auto td = watch(&w.p_dev);
    w.setDefault();
    QCOMPARE(w.rowCount(), 4);
    QCOMPARE(cell(w, 0, VwapTypes::TfRole).toInt(), 86460);
    QCOMPARE(cell(w, 3, VwapTypes::TfRole).toInt(), 0);

    // The four rows after this are fresh ones, not the defaults kept: the time frame of row 0 goes
    // from 86460 to 0, and the rows are switched off.
    QVERIFY(w.fromJson("[]"));
    QCOMPARE(w.rowCount(), 4);
    for (const VwapItem *it : w.rows) {
        QCOMPARE(it->tf, 0);
        QVERIFY(!it->state);
        QCOMPARE(it->color, QColor(Qt::gray));
        QCOMPARE(it->lineWidth, 1);
        QCOMPARE(it->timeStart, QTime(0, 0));
        // Band sizes are held in tenths, so the two bands of a filler row, at one deviation above
        // and below, read as "1" and "-1".
        QCOMPARE(cell(it->dev, 0, VwapTypes::SizeDevRole).toString(), QStringLiteral("1"));
        QCOMPARE(cell(it->dev, 1, VwapTypes::SizeDevRole).toString(), QStringLiteral("-1"));
    }

    // One malformed field per row.
    QVERIFY(w.fromJson(R"([{"tf":-1,"timeStart":"25:00","dev":[{"devSize":15,"color":"#ff0000"}]},
        {"tf":3600,"state":1},{"tf":604800,"dev":[]},
        {"tf":0,"color":"nocolour","dev":[{"devType":1,"devSize":"x"}]},{"lineWidth":3}])"));
    // A list longer than four is taken whole.
    QCOMPARE(w.rowCount(), 5);
    QCOMPARE(cell(w, 0, VwapTypes::TimeRole).toString(), QString());
    QVERIFY(w.rows[0]->state);
    QCOMPARE(w.rows[0]->dev.rowCount(), 1);
    QCOMPARE(cell(w.rows[0]->dev, 0, VwapTypes::SizeDevRole).toString(), QStringLiteral("1.5"));
    // A band that was read without a line width gets 0; the fallback of 1 belongs to the VWAP line
    // itself.
    QCOMPARE(cell(w.rows[0]->dev, 0, VwapTypes::LineWidthDevRole).toInt(), 0);
    QVERIFY(w.rows[1]->state);
    // A row that was read has just the bands its text names. Without a "dev" key it has none, the
    // same as with an empty array, and the two bands of a filler row are not added.
    QCOMPARE(w.rows[1]->dev.rowCount(), 0);
    QCOMPARE(w.rows[2]->dev.rowCount(), 0);
    QCOMPARE(cell(w, 3, VwapTypes::ColorRole).toString(), QStringLiteral("invalid"));
    // For a band in pips the size is a plain number and not a text in tenths, so the unreadable
    // "x" shows as the integer 0.
    QCOMPARE(cell(w.rows[3]->dev, 0, VwapTypes::SizeDevRole), QVariant(0));
    QCOMPARE(w.rows[4]->lineWidth, 3);
    QCOMPARE(w.rows[4]->timeStart, QTime(0, 0));

    const QByteArray json = w.toJson();
    const QJsonArray arr = arrayOf(json);
    // A start time that is invalid is left out of the text, while a valid 00:00 is written.
    QVERIFY(!arr.at(0).toObject().contains(QLatin1String("timeStart")));
    QCOMPARE(arr.at(4)[QLatin1String("timeStart")].toString(), QStringLiteral("00:00"));
    // An omitted start reads back as 00:00; from then on the text is stable.
    VwapList back;
    QVERIFY(back.fromJson(json));
    QCOMPARE(back.rows[0]->timeStart, QTime(0, 0));
    QCOMPARE(back.rows[0]->dev.items[0].devSize, 15);
    VwapList again;
    QVERIFY(again.fromJson(back.toJson()));
    QCOMPARE(again.toJson(), back.toJson());
    QCOMPARE(w.devTypeToStr(VwapTypes::DtPips), QStringLiteral("Fixed, pips"));
    QCOMPARE(w.devTypeToStr(VwapTypes::DevType(2)), QString());
}

void TestOverlayLists::vwapJsonFailure_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("warning");
    // These two cases set no warning to wait for; the others name the row whose bands are damaged,
    // counted from 0.
    QTest::newRow("empty object") << QByteArray("{}") << QString();
    QTest::newRow("empty text") << QByteArray() << QString();
    QTest::newRow("bands no array")
        << QByteArray(R"([{"tf":0},{"tf":3600,"dev":"garbage"}])") << "VWAP row 1";
    QTest::newRow("band no object") << QByteArray(R"([{"tf":0,"dev":[{"devSize":1},7]}])")
                                    << "VWAP row 0";
}

// A VWAP text is read completely before the list is changed. In the last cases damage in one row's
// bands must not let part of the text through, so there is no reset and the default rows keep
// their bands.
void TestOverlayLists::vwapJsonFailure()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, warning);
    VwapList w;
    auto t = watch(&w);
    w.setDefault();
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    QSignalSpy reset(&w, &QAbstractItemModel::modelReset);
    QVERIFY(!w.fromJson(json));
    QCOMPARE(reset.count(), 0);
    QCOMPARE(w.rowCount(), 4);
    QCOMPARE(w.rows[1]->tf, 604800);
    QCOMPARE(w.rows[1]->dev.rowCount(), 2);
}

void TestOverlayLists::vwapBandSize_data()
{
    QTest::addColumn<int>("devType");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QVariant>("shown");
    // Deviations are entered as text and stored in tenths: "1.5" becomes 15, and "0.05" is half a
    // tenth and rounds up to 1, shown as "0.1". Text that is no number keeps the 7 set beforehand.
    // Pips are stored unchanged.
    QTest::newRow("deviation 1.5") << 0 << QVariant("1.5") << 15 << QVariant("1.5");
    QTest::newRow("deviation 0.05") << 0 << QVariant("0.05") << 1 << QVariant("0.1");
    QTest::newRow("deviation -2") << 0 << QVariant("-2") << -20 << QVariant("-2");
    QTest::newRow("deviation no number") << 0 << QVariant("abc") << 7 << QVariant("0.7");
    QTest::newRow("pips 25") << 1 << QVariant(25) << 25 << QVariant(25);
}

void TestOverlayLists::vwapBandSize()
{
    QFETCH(int, devType);
    QFETCH(QVariant, value);
    QFETCH(int, stored);
    QFETCH(QVariant, shown);
    VwapDevList d;
    auto t = watch(&d);
    QCOMPARE(d.addRow(), 0);
    d.items[0].devSize = 7;
    // The type is set before the size, because it decides whether the value is multiplied by ten.
    d.set(0, devType, VwapTypes::TypeDevRole);
    QSignalSpy spy(&d, &QAbstractItemModel::dataChanged);
    d.set(0, value, VwapTypes::SizeDevRole);
    // One signal is expected even when the text is refused, so that an input field goes back to
    // the stored value.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(d.items[0].devSize, stored);
    QCOMPARE(cell(d, 0, VwapTypes::SizeDevRole), shown);
    // The type is written first: 25 pips become 2.5 deviations.
    d.set(0, 0, VwapTypes::TypeDevRole);
    // Changing the type does not convert the stored number, it changes how the number is read.
    QCOMPARE(d.items[0].devSize, stored);
}

void TestOverlayLists::vwapSetupSyncDev()
{
    VwapList w;
    auto t = watch(&w);
    auto td = watch(w.devList());
    w.setDefault();
    w.rows[1]->dev.items[1].devSize = -25;
    QSignalSpy reset(w.devList(), &QAbstractItemModel::modelReset);
    // Loads row 1's bands into the separate list the dialog edits, announced as one reset. -25
    // reads there as "-2.5".
    w.setupDev(1);
    QCOMPARE(reset.count(), 1);
    VwapDevList &dev = *w.devList();
    QCOMPARE(dev.rowCount(), 2);
    QCOMPARE(cell(dev, 1, VwapTypes::SizeDevRole).toString(), QStringLiteral("-2.5"));

    // The dialog's band edits reach the row only through syncDev.
    const int added = dev.addRow();
    QCOMPARE(added, 2);
    dev.set(added, 1, VwapTypes::TypeDevRole);
    dev.set(added, QStringLiteral("#abcdef"), VwapTypes::ColorDevRole);
    dev.set(added, 3, VwapTypes::LineWidthDevRole);
    dev.set(added, 40, VwapTypes::SizeDevRole);
    // Removes the first of three bands, which leaves the one with -25 and the new one. Index 5
    // does not exist and is ignored.
    dev.removeRow(0);
    dev.removeRow(5);
    // The row still has two bands here, its old ones. After syncDev the number is two again, so
    // the contents are compared and not just the count.
    QCOMPARE(w.rows[1]->dev.rowCount(), 2);
    w.syncDev(1);
    QCOMPARE(w.rows[1]->dev.rowCount(), 2);
    QCOMPARE(w.rows[1]->dev.items[0].devSize, -25);
    const VwapDevItem &b = w.rows[1]->dev.items[1];
    QCOMPARE(b.devSize, 40);
    QCOMPARE(b.devType, int(VwapTypes::DtPips));
    QCOMPARE(b.color, QColor("#abcdef"));
    QCOMPARE(b.lineWidth, 3);
    // The other rows keep their bands.
    QCOMPARE(w.rows[0]->dev.rowCount(), 2);

    // Saved with the row.
    const QJsonArray arr = arrayOf(w.toJson());
    QCOMPARE(arr.at(1)[QLatin1String("dev")].toArray().at(1)[QLatin1String("devSize")].toInt(), 40);

    // Row numbers that do not exist write nothing back. Setting up such a row empties the working
    // list, so the bands of the previous row do not stay on display, and row 1's own bands are
    // untouched.
    w.syncDev(4);
    w.syncDev(-1);
    w.setupDev(7);
    QCOMPARE(dev.rowCount(), 0);
    QCOMPARE(w.rows[1]->dev.rowCount(), 2);
}

// ---- Tarnex level list ----

void TestOverlayLists::tarnexRows()
{
    TarnexList x;
    auto t = watch(&x);
    // Each new rule goes in at the top, so setting row 0 right after adding marks the new one: 60,
    // 120 and 180 end up in reverse, below the last, unmarked rule.
    for (int i = 0; i < 3; ++i) {
        x.addRow();
        x.set(0, 60 * (i + 1), TarnexList::TfRole);
    }
    QCOMPARE(x.addRow(), 0);
    QCOMPARE(x.rowCount(), 4);
    QList<int> tfs;
    for (const TarnexItem &r : x.rows)
        tfs << r.tf;
    QCOMPARE(tfs, (QList<int>{0, 180, 120, 60}));
    const TarnexItem &n = x.rows[0];
    // A rule gets its own uuid when it is added, which tells it apart from others with the same
    // settings.
    QVERIFY(!n.uuid.isNull() && n.uuid != x.rows[1].uuid);
    QVERIFY(n.state && n.maxVal && n.a_log && !n.alert && !n.a_msg);
    QCOMPARE(n.tickSize, 1);
    QCOMPARE(n.workValue, -1);
    QCOMPARE(cell(x, 0, TarnexList::BackRole).toString(), QStringLiteral("#ffffff"));
    QCOMPARE(cell(x, 0, TarnexList::BorderRole).toString(), QStringLiteral("transparent"));
    QCOMPARE(cell(x, 0, TarnexList::TimeToRole).toString(), QStringLiteral("23:59"));

    // The side can be read and written by its role number, although it has no name for QML
    // delegates.
    QVERIFY(!x.roleNames().contains(TarnexList::SideRole));
    QCOMPARE(x.roleNames().size(), 18);
    x.set(0, -1, TarnexList::SideRole);
    QCOMPARE(cell(x, 0, TarnexList::SideRole).toInt(), -1);
    QSignalSpy spy(&x, &QAbstractItemModel::dataChanged);
    x.set(0, 1, 300);
    x.set(4, 1, TarnexList::ValueRole);
    // The unknown role emits once; row 4 is past the end of the four rules and emits nothing.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(2).value<QList<int>>(), QList<int>{300});

    x.delRow(-1);
    x.delRow(4);
    QCOMPARE(x.rowCount(), 4);
    // Takes out the rule with 180, so the one with 120 moves up to index 1.
    x.delRow(1);
    QCOMPARE(x.rowCount(), 3);
    QCOMPARE(x.rows[1].tf, 120);
}

void TestOverlayLists::tarnexSort_data()
{
    QTest::addColumn<QList<int>>("keys");     // tf, tickSize, type, val per rule
    QTest::addColumn<QList<int>>("sorted");
    // Four numbers make one rule. Larger time frames come first, then larger steps, then smaller
    // types, so 300 with step 4 goes ahead of 300 with step 1. The value decides last, smaller
    // first.
    QTest::newRow("frame, step, type")
        << QList<int>{300, 1, 0, 0, 3600, 1, 0, 0, 300, 4, 0, 0, 300, 1, 1, 0}
        << QList<int>{3600, 1, 0, 0, 300, 4, 0, 0, 300, 1, 0, 0, 300, 1, 1, 0};
    QTest::newRow("smaller value first")
        << QList<int>{60, 1, 0, 50, 60, 1, 0, 20} << QList<int>{60, 1, 0, 20, 60, 1, 0, 50};
}

void TestOverlayLists::tarnexSort()
{
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, sorted);
    TarnexList x;
    auto t = watch(&x);
    for (int i = 0; i < keys.size(); i += 4) {
        TarnexItem r;
        r.tf = keys[i];
        r.tickSize = keys[i + 1];
        r.type = keys[i + 2];
        r.val = keys[i + 3];
        x.rows.append(r);
    }
    auto order = [](const TarnexList &l) {
        QList<int> out;
        for (const TarnexItem &r : l.rows)
            out << r.tf << r.tickSize << r.type << r.val;
        return out;
    };
    // Unlike the grid list, this one sorts on the call itself, with no flag to set first.
    x.sortRows();
    QCOMPARE(order(x), sorted);

    // Reading puts the rules in the same order.
    std::reverse(x.rows.begin(), x.rows.end());
    TarnexList back;
    QVERIFY(back.fromJson(x.toJson()));
    QCOMPARE(order(back), sorted);
}

void TestOverlayLists::tarnexJson()
{
    TarnexList x;
    auto t = watch(&x);
    QCOMPARE(x.toJson(), QByteArray(R"({"list":[]})"));
    // An object without "list" is a valid text with no rules, while further down a "list" that is
    // no array is refused.
    QVERIFY(x.fromJson("{}"));
    QCOMPARE(x.rowCount(), 0);

    x.addRow();
    x.set(0, 250, TarnexList::ValueRole);
    x.set(0, 300, TarnexList::TfRole);
    x.set(0, QStringLiteral("09:15"), TarnexList::TimeFromRole);
    x.set(0, true, TarnexList::AlertMsgRole);
    x.set(0, QStringLiteral("#332211"), TarnexList::BorderRole);
    x.set(0, QStringLiteral("file:///home/user/ding.wav"), TarnexList::AlertSoundRole);
    // A working value, not a setting: it is left out of the text and starts again at -1.
    x.rows[0].workValue = 12;
    const QByteArray json = x.toJson();
    TarnexList back;
    QVERIFY(back.fromJson(json));
    QCOMPARE(back.toJson(), json);
    QCOMPARE(back.rows[0].uuid, x.rows[0].uuid);
    QCOMPARE(back.rows[0].workValue, -1);
    QCOMPARE(cell(back, 0, TarnexList::AlertSoundRole).toString(),
             QStringLiteral("file:///home/user/ding.wav"));

    // One malformed field per rule; missing keys take the fallbacks.
    QVERIFY(back.fromJson(R"({"list":[{"tf":60,"uuid":"not-a-uuid"},
        {"tf":50,"state":"off","tFrom":"9:15"},{"tf":40,"back":3,"tickSize":"x"}]})"));
    // The time frames 60, 50 and 40 are already in sorted order, so the row numbers below match
    // the order of the text.
    QCOMPARE(back.rowCount(), 3);
    // An unreadable uuid stays null; reading does not make up a new one.
    QVERIFY(back.rows[0].uuid.isNull());
    // Missing keys do not give the values of a newly added rule: maxVal and a_log are false and
    // the step is 0, where addRow gives true, true and 1. Only the state falls back to on.
    QVERIFY(back.rows[0].state && !back.rows[0].maxVal && !back.rows[0].a_log);
    QCOMPARE(back.rows[0].tickSize, 0);
    QCOMPARE(cell(back, 0, TarnexList::TimeFromRole).toString(), QString());
    QCOMPARE(cell(back, 0, TarnexList::BackRole).toString(), QStringLiteral("invalid"));
    QVERIFY(back.rows[1].state);
    QCOMPARE(cell(back, 1, TarnexList::TimeFromRole).toString(), QString());
    QCOMPARE(cell(back, 2, TarnexList::BackRole).toString(), QStringLiteral("invalid"));

    // A text that is no object, or a damaged rule list, keeps the rules.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("rules kept")));
    QVERIFY(!back.fromJson("[]"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no array, rules kept")));
    QVERIFY(!back.fromJson(R"({"list":{"tf":60}})"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no object, rules kept")));
    // One element that is no object refuses the whole list, whereas the grid list turns such an
    // element into an empty row.
    QVERIFY(!back.fromJson(R"({"list":[{"tf":60},"x"]})"));
    QCOMPARE(back.rowCount(), 3);
}

void TestOverlayLists::tarnexSound_data()
{
    QTest::addColumn<QString>("sound");
    QTest::addColumn<bool>("kept");
    // Taken are an empty text, a qrc sound and a file URL without a host that ends in an audio
    // extension, in either letter case. A bare or relative path has no scheme and is refused, and
    // so is a file URL that names a host.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("local wav") << "file:///home/user/alert.wav" << true;
    QTest::newRow("local mp3 upper case") << "file:///tmp/Bell.MP3" << true;
    QTest::newRow("own sound") << "qrc:/img/alert.wav" << true;
    QTest::newRow("bare path") << "/home/user/alert.wav" << false;
    QTest::newRow("not audio") << "file:///etc/passwd" << false;
    QTest::newRow("remote") << "https://example.com/alert.wav" << false;
    QTest::newRow("other host") << "file://server/share/alert.wav" << false;
    QTest::newRow("relative") << "alert.wav" << false;
    // Starts like a local wav, but the extension is checked at the end of the text, so what
    // follows it makes the whole text fail.
    QTest::newRow("command") << "file:///tmp/a.wav;rm -rf ~" << false;
}

void TestOverlayLists::tarnexSound()
{
    QFETCH(QString, sound);
    QFETCH(bool, kept);
    // A refused sound is stored as an empty text, not in a shortened or corrected form.
    const QString expect = kept ? sound : QString();
    TarnexList x;
    x.addRow();
    if (!kept)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("sound not taken")));
    x.set(0, sound, TarnexList::AlertSoundRole);
    QCOMPARE(cell(x, 0, TarnexList::AlertSoundRole).toString(), expect);

    // The same from an imported template.
    QJsonObject rule{{QStringLiteral("a_sound"), sound}};
    const QByteArray json =
        QJsonDocument(QJsonObject{{QStringLiteral("list"), QJsonArray{rule}}}).toJson();
    if (!kept)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("sound not taken")));
    QVERIFY(x.fromJson(json));
    QCOMPARE(x.rows[0].a_sound, expect);
}

// ---- QML types ----

void TestOverlayLists::qmlTypes()
{
    // The types have to be registered before the component is created, as its imports are looked
    // up then.
    GridTypes::registerQmlType();
    HorzHistTypes::registerQmlType();
    VertHistTypes::registerQmlType();
    VwapTypes::registerQmlType();
    TarnexList::registerQmlType();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml 2.15
        import GridTypes 1.0
        import HorzHistTypes 1.0
        import VertHistTypes 1.0
        import VwapTypes 1.0
        import TarnexList 1.0
        QtObject {
            property var kinds: GridTypes {}
            property var list: TarnexList {}
            property int gridRole: GridTypes.PriceStartRole
            property int zone: GridTypes.GtZoneTime
            property int pocLevel: HorzHistTypes.PocLevel
            property int classic: HorzHistTypes.TnClassic
            property int oi: VertHistTypes.VtOI
            property int pips: VwapTypes.DtPips
            property int devColor: VwapTypes.ColorDevRole
            property int sound: TarnexList.AlertSoundRole
            property int added: list.addRow()
            property int rules: list.rowCount()
        })",
                      QUrl(QStringLiteral("qrc:/overlaytypes.qml")));
    // create() hands the object to the caller. Declared after the engine and the component, it is
    // destroyed before them.
    std::unique_ptr<QObject> obj(component.create());
    QVERIFY2(obj, qPrintable(component.errorString()));
    // Pins the numbers behind the names as QML sees them. Some are also written to saved settings,
    // as the "vType":6 read as TnClassic in hhistDefaultsAndJson shows, so renumbering would
    // change the meaning of stored lists.
    QCOMPARE(obj->property("gridRole").toInt(), 267);
    QCOMPARE(obj->property("zone").toInt(), 1);
    QCOMPARE(obj->property("pocLevel").toInt(), 280);
    QCOMPARE(obj->property("classic").toInt(), 6);
    QCOMPARE(obj->property("oi").toInt(), 19);
    QCOMPARE(obj->property("pips").toInt(), 1);
    QCOMPARE(obj->property("devColor").toInt(), 259);
    QCOMPARE(obj->property("sound").toInt(), 275);
    // The list was made by QML, and its addRow can be called from a binding; the first rule gets
    // index 0.
    QCOMPARE(obj->property("added").toInt(), 0);
}

QTEST_MAIN(TestOverlayLists)
#include "tst_overlaylists.moc"
