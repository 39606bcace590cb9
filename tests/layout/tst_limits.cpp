// Limit data types and their texts, the rule lists as models and JSON, the shared limit
// sets and the named templates as the user parameters "globalLimit" and
// "globalLimitTemplate" carry them.
#include "limits/limitlist.h"
#include "limits/tnlimit.h"
#include "limits/tnlimitfactory.h"
#include "limits/tnlimittemplate.h"
#include "app/tnutils.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>
#include <QJsonValue>

namespace {

// Turns a string into the array or object it holds and returns any other value as it came. "[]"
// becomes an empty array, while "delta" stays a string.
QJsonValue nestedJson(const QJsonValue &v)
{
    if (!v.isString())
        return v;
    const QJsonDocument doc = QJsonDocument::fromJson(v.toString().toUtf8());
    if (doc.isArray())
        return doc.array();
    if (doc.isObject())
        return doc.object();
    return v;
}

// Every key and value of "in" is in "out"; texts holding JSON are compared as JSON.
bool jsonContains(const QJsonValue &inRaw, const QJsonValue &outRaw)
{
    // Unpacked again at each level of the recursion, so a list inside a set inside the factory
    // text is compared by content and not by spacing or key order.
    const QJsonValue in = nestedJson(inRaw);
    const QJsonValue out = nestedJson(outRaw);
    if (in.isObject()) {
        const QJsonObject a = in.toObject();
        const QJsonObject b = out.toObject();
        for (auto it = a.begin(); it != a.end(); ++it) {
            // The test goes one way: out may have more keys than in. That lets a save add
            // defaults, while a key lost or altered at any depth still fails.
            if (!b.contains(it.key()) || !jsonContains(it.value(), b.value(it.key()))) {
                // The innermost key is printed first and then the keys around it, as the recursion
                // returns, so the output reads as a path from the inside out.
                qWarning() << "differs at" << it.key();
                return false;
            }
        }
        // Needed for an empty object: the loop then checks nothing, and {} would match a number.
        return out.isObject();
    }
    if (in.isArray()) {
        const QJsonArray a = in.toArray();
        const QJsonArray b = out.toArray();
        // Arrays have to agree in length and order, unlike objects: [1,2] matches neither [2,1]
        // nor [1,2,3].
        if (!out.isArray() || a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i) {
            if (!jsonContains(a.at(i), b.at(i)))
                return false;
        }
        return true;
    }
    return in == out;
}

// Reads row 0 from the saved text and not from the model, so checks see what would be stored.
QJsonObject firstRow(const LimitList &list)
{
    return QJsonDocument::fromJson(list.toJson()).object().value("list").toArray().first().toObject();
}

} // namespace

class tst_Limits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void dataTypeTexts_data();
    void dataTypeTexts();
    void strToDataType_data();
    void strToDataType();

    void getLimitKeys();
    void factoryRoundTripKeepsContent();
    void factoryNesting();
    void factoryBadTextKeepsSets_data();
    void factoryBadTextKeepsSets();
    void setChangeMarksFactory();

    void templatesRoundTrip();

    void newListFlags_data();
    void newListFlags();
    void rowsRoundTrip();
    void rowMissingKeys();
    void pocAlertKey_data();
    void pocAlertKey();
    void damagedTextKeepsRows();
    void addRowFirst();
    void moveRowRefused_data();
    void moveRowRefused();
    void moveRowSwaps();
    void setByRole_data();
    void setByRole();
    void pocPropsQuiet();
    void humanTexts();
    void modelTester();
    void soundAccepted_data();
    void soundAccepted();

    void getLimitList();
    void setNesting();
    void templateOverwrite();
    void reloadInPlace();
    void reloadDamagedListKeepsRows();
};

void tst_Limits::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// The types are given as plain numbers to pin the values themselves. Inserting a type in the
// middle would shift the later ones and fail here.
void tst_Limits::dataTypeTexts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("human");

    QTest::newRow("all") << 0 << "all" << "All";
    QTest::newRow("delta") << 4 << "delta" << "Delta";
    QTest::newRow("avg trade") << 8 << "avzEdoru" << "Avg Trade";
    QTest::newRow("buy") << 2 << "buy" << "Buy";
    // Two types share one human text, so that text cannot be turned back into a type. The key can.
    QTest::newRow("volBuy shares the text of buy") << 31 << "volBuy" << "Buy";
    QTest::newRow("chart2PriceDelta") << 39 << "chart2PriceDelta" << "2nd Chart Delta";
    QTest::newRow("last") << 40 << "deltaMaxMin" << "Max/Min Delta";
    // 40 is the last type. A number on either side of the range 0 to 40 gives empty texts and no
    // failure.
    QTest::newRow("past the end") << 41 << "" << "";
    QTest::newRow("negative") << -1 << "" << "";
}

void tst_Limits::dataTypeTexts()
{
    QFETCH(int, type);
    QFETCH(QString, key);
    QFETCH(QString, human);
    QCOMPARE(LimitList::DataTypeToStr(type), key);
    QCOMPARE(LimitList::DataTypeToHumanStr(type), human);
}

// A text that is not an exact key gives type 1 and a warning. Case counts, and neither the number
// of a type nor its qualified C++ name is taken as a key.
void tst_Limits::strToDataType_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("warns");

    QTest::newRow("exact key") << "OIdelta" << 5 << false;
    QTest::newRow("DoMdelta") << "DoMdelta" << 27 << false;
    QTest::newRow("case differs") << "Vol" << 1 << true;
    QTest::newRow("number text") << "4" << 1 << true;
    QTest::newRow("qualified name") << "LimitTypes::delta" << 1 << true;
    QTest::newRow("empty") << "" << 1 << true;
}

void tst_Limits::strToDataType()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(bool, warns);
    // Has to be set up before the call. It also makes the warning a requirement: the test fails if
    // the message does not come.
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("error type: ") + text));
    QCOMPARE(int(LimitList::StrToDataType(text)), type);
}

// A set is found by object type, symbol, tf and addParam together. The last argument decides
// whether a missing set is created or nullptr is returned.
void tst_Limits::getLimitKeys()
{
    TnLimitFactory factory;
    QVERIFY(!factory.getLimit(QStringLiteral("Chart"), 5, 60, QStringLiteral("cluster"), false));
    QVERIFY(factory.limits().isEmpty());
    TnLimit *set = factory.getLimit(QStringLiteral("Chart"), 5, 60, QStringLiteral("cluster"), true);
    QVERIFY(set);
    // Creating an empty set is no change to save, so opening a window does not mark the factory.
    QVERIFY(!factory.changed);
    QCOMPARE(factory.getLimit(QStringLiteral("Chart"), 5, 60, QStringLiteral("cluster"), true), set);
    // The text is compared with case, so "Cluster" makes a second set. The sign of tf counts as
    // well, and -60 makes the third.
    QVERIFY(factory.getLimit(QStringLiteral("Chart"), 5, 60, QStringLiteral("Cluster"), true) != set);
    QVERIFY(factory.getLimit(QStringLiteral("Chart"), 5, -60, QStringLiteral("cluster"), true) != set);
    QCOMPARE(factory.limits().size(), 3);
}

// A load and a save lose nothing: every key read, the ones this version does not know
// included, comes back with its value (nested texts compared as JSON).
void tst_Limits::factoryRoundTripKeepsContent()
{
    // Three levels in one text: the set's "list" is a string holding an array, and each "limit" in
    // it is a string holding a rule list. Keys unknown to the code sit at every level: "later" in
    // the row, "v2" in the list, "note" beside it and "later" in the set.
    const QString lists =
            QStringLiteral(R"([{"dataType":"delta","limit":"{\"list\":[{\"val\":100,\"later\":1}],\"v2\":true}",)"
                           R"("uuid":"{5b8e3a1c-0000-4000-8000-000000000001}","note":"n"},)"
                           R"({"dataType":"vol","limit":"{\"list\":[]}","uuid":"{5b8e3a1c-0000-4000-8000-000000000002}"}])");
    QJsonObject set{{"objType", "Chart"}, {"idSymbol", 7}, {"tf", 300},
                    {"addParam", "cluster"}, {"list", lists}, {"later", true}};
    const QByteArray text = QJsonDocument(QJsonArray{set}).toJson(QJsonDocument::Compact);

    TnLimitFactory factory;
    // Raised on purpose, to show that a successful load clears it.
    factory.changed = true;
    QVERIFY(factory.fromJson(text));
    QVERIFY(!factory.changed);
    TnLimit *limit = factory.getLimit(QStringLiteral("Chart"), 7, 300, QStringLiteral("cluster"), false);
    QVERIFY(limit);
    QCOMPARE(limit->lists().size(), 2);
    // The loaded text comes first, as the side whose keys must all be found. The saved text may
    // hold more, such as the defaults of the row that gave just "val" and "later".
    QVERIFY2(jsonContains(QJsonDocument::fromJson(text).array(),
                          QJsonDocument::fromJson(factory.toJson()).array()),
             factory.toJson().constData());
}

void tst_Limits::factoryNesting()
{
    TnLimitFactory factory;
    // A null addParam is a valid part of the key and is saved as an empty text.
    factory.getLimit(QStringLiteral("TradingDoM"), 3, 0, QString(), true);
    const QJsonArray sets = QJsonDocument::fromJson(factory.toJson()).array();
    QCOMPARE(sets.size(), 1);
    const QJsonObject set = sets.first().toObject();
    QCOMPARE(set.value("objType").toString(), QStringLiteral("TradingDoM"));
    QCOMPARE(set.value("idSymbol").toInt(), 3);
    QCOMPARE(set.value("tf").toInt(), 0);
    QCOMPARE(set.value("addParam").toString(), QString());
    // The set's own JSON travels as a string value.
    QVERIFY(set.value("list").isString());
    // A set without lists is still written, and its content is an empty array, not an empty
    // string.
    QCOMPARE(set.value("list").toString(), QStringLiteral("[]"));
}

// The third text is valid JSON, but a factory text has to be an array at the top, so it is refused
// like the damaged ones.
void tst_Limits::factoryBadTextKeepsSets_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("broken") << QByteArray("[{\"objType\":");
    QTest::newRow("object, not array") << QByteArray("{\"objType\":\"Chart\"}");
}

void tst_Limits::factoryBadTextKeepsSets()
{
    QFETCH(QByteArray, text);
    TnLimitFactory factory;
    factory.getLimit(QStringLiteral("Chart"), 1, 60, QStringLiteral("bar"), true);
    // Taken before the bad load, so the whole content can be compared and not just the number of
    // sets.
    const QByteArray before = factory.toJson();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("do not parse")));
    QVERIFY(!factory.fromJson(text));
    QCOMPARE(factory.toJson(), before);
    QCOMPARE(factory.limits().size(), 1);
}

void tst_Limits::setChangeMarksFactory()
{
    TnLimitFactory factory;
    TnLimit *set = factory.getLimit(QStringLiteral("Chart"), 1, 60, QStringLiteral("bar"), true);
    QSignalSpy changed(&factory, &TnLimitFactory::onChanged);
    QSignalSpy poc(&factory, &TnLimitFactory::onAlertPocChanged);
    // Sent from the set itself, without a list, so this tests just the link from set to factory.
    // getLimitList() covers the link from list to set.
    emit set->onChanged(LimitTypes::cash);
    QVERIFY(factory.changed);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().value<LimitTypes::DataType>(), LimitTypes::cash);
    // Lowered by hand, otherwise the second signal would find the flag already raised and prove
    // nothing.
    factory.changed = false;
    emit set->onAlertPocChanged();
    QVERIFY(factory.changed);
    QCOMPARE(poc.count(), 1);
}

void tst_Limits::templatesRoundTrip()
{
    // Both templates have the same object type and name and differ in data type. That is allowed,
    // because the three together are the key. The second has no "data" at all.
    const QByteArray text = R"([{"objType":"Chart","name":"big","dataType":"volSell",)"
                            R"("data":"{\"list\":[{\"val\":500}]}","note":"kept"},)"
                            R"({"objType":"Chart","name":"big","dataType":"vol"}])";
    TnLimitTemplate store;
    QVERIFY(store.fromJson(text));
    QCOMPARE(store.items.size(), 2);
    QCOMPARE(store.indexOf(QStringLiteral("Chart"), QStringLiteral("big"), LimitTypes::vol), 1);
    QCOMPARE(store.indexOf(QStringLiteral("Chart"), QStringLiteral("big"), LimitTypes::volSell), 0);
    // Template names are compared with case, and -1 means not found.
    QCOMPARE(store.indexOf(QStringLiteral("Chart"), QStringLiteral("Big"), LimitTypes::vol), -1);
    QCOMPARE(store.items.at(0)->list.rowCount(), 1);
    // The list inside the item takes its data type from the template entry, as its own text
    // carries none.
    QCOMPARE(store.items.at(0)->list.dataType(), LimitTypes::volSell);
    QCOMPARE(store.items.at(0)->list.data(store.items.at(0)->list.index(0), LimitTypes::ValueRole),
             QVariant(500));
    QVERIFY(jsonContains(QJsonDocument::fromJson(text).array(),
                         QJsonDocument::fromJson(store.toJson()).array()));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("do not parse")));
    // A failed load leaves the two templates in place, as with the factory.
    QVERIFY(!store.fromJson("nonsense"));
    QCOMPARE(store.items.size(), 2);
}

void tst_Limits::newListFlags_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("side");
    QTest::newRow("vol") << int(LimitTypes::vol) << false;
    QTest::newRow("delta") << int(LimitTypes::delta) << true;
    QTest::newRow("lastTrade") << int(LimitTypes::lastTrade) << false;
    QTest::newRow("chart2PriceDelta") << int(LimitTypes::chart2PriceDelta) << true;
    QTest::newRow("deltaMaxMin") << int(LimitTypes::deltaMaxMin) << true;
}

void tst_Limits::newListFlags()
{
    QFETCH(int, type);
    QFETCH(bool, side);
    LimitList list(static_cast<LimitTypes::DataType>(type));
    // Read through the property system, as QML does. This flag depends on the data type and is
    // therefore missing from the map below.
    QCOMPARE(list.property("p_side").toBool(), side);
    QCOMPARE(list.dataType(), LimitTypes::DataType(type));
    QVERIFY(!list.uuid.isNull());
    QCOMPARE(list.rowCount(), 0);
    // Construction values as QML reads them.
    const QVariantMap expected{{"p_colorFont", true},   {"p_colorBack", true},
                               {"p_colorBorder", false}, {"p_time", true},
                               {"p_maxVal", false},     {"p_barSide", false},
                               {"p_tradeType", false},  {"p_visualSize", false},
                               {"p_addVal", false},     {"p_addValName", QString()},
                               {"p_alert", true},       {"p_alertLog", true},
                               {"p_alertSend", false},  {"p_alertFocus", true},
                               {"p_alertMsg", true},    {"p_alertNewPOC", false},
                               {"p_pocAlert", false},   {"p_pocAlertPips", 0},
                               {"p_pocAlertRepeat", false}, {"p_pocAlertLog", true},
                               {"p_pocAlertSend", false}, {"p_pocAlertFocus", true},
                               {"p_pocAlertMsg", true}, {"p_pocAlertSound", QString()}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(list.property(qPrintable(it.key())), it.value());
    // The flags are constants to QML.
    const QMetaObject *mo = list.metaObject();
    // QML gets no change signal for a constant property. A flag set from C++, as rowsRoundTrip()
    // does with p_alertNewPOC, has to be set before a binding reads it.
    const QMetaProperty flag = mo->property(mo->indexOfProperty("p_colorFont"));
    QVERIFY(flag.isConstant());
    QVERIFY(!flag.isWritable());
}

void tst_Limits::rowsRoundTrip()
{
    LimitList list(LimitTypes::delta);
    // Without this flag or the POC alert itself, toJson() leaves out the "pocAlert" object, and
    // the pips and sound set below would come back as defaults. See pocAlertKey().
    list.p_alertNewPOC = true;
    list.addRow();
    list.addRow();
    // One edit for each of the 21 roles. "invalid" is the text of a colour that is not set, and
    // 22:00 to 02:15 runs past midnight: both must be kept as given.
    const QList<QPair<int, QVariant>> edits = {
        {LimitTypes::StateRole, false},      {LimitTypes::ValueRole, 250},
        {LimitTypes::AddValueRole, 7},       {LimitTypes::SideRole, -1},
        {LimitTypes::MaxValRole, true},      {LimitTypes::BarSideRole, -2},
        {LimitTypes::TradeTypeRole, -1},     {LimitTypes::FontRole, "#102030"},
        {LimitTypes::BackRole, "invalid"},   {LimitTypes::BorderRole, "#a0b0c0"},
        {LimitTypes::DrawSizeRole, 12},      {LimitTypes::DrawStyleRole, 2},
        {LimitTypes::TimeFromRole, "22:00"}, {LimitTypes::TimeToRole, "02:15"},
        {LimitTypes::AlertRole, true},       {LimitTypes::AlertRepeatRole, true},
        {LimitTypes::AlertLogRole, false},   {LimitTypes::AlertSendRole, true},
        {LimitTypes::AlertFocusRole, true},  {LimitTypes::AlertMsgRole, true},
        {LimitTypes::AlertSoundRole, "qrc:/img/notify.wav"}};
    // Just row 1 is edited. Row 0 keeps the values of addRow(), so the trip covers a plain row and
    // a changed one.
    for (const auto &e : edits)
        list.set(1, e.second, e.first);
    list.setPocAlertPips(5);
    list.setPocAlertSound(QStringLiteral("file:///usr/share/sounds/poc.ogg"));

    LimitList back(LimitTypes::delta);
    QVERIFY(back.fromJson(list.toJson()));
    QCOMPARE(back.rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(back.items().at(row).uuid, list.items().at(row).uuid);
        // Counts from the first role to the last, so it relies on the roles being consecutive. A
        // role added after AlertSoundRole would be left unchecked.
        for (int role = LimitTypes::StateRole; role <= LimitTypes::AlertSoundRole; ++role)
            QCOMPARE(back.data(back.index(row), role), list.data(list.index(row), role));
    }
    // Compared with fixed texts too: if writing lost a value on both sides, the loop above would
    // still find them equal.
    QCOMPARE(back.data(back.index(1), LimitTypes::TimeToRole).toString(), QStringLiteral("02:15"));
    QCOMPARE(back.data(back.index(1), LimitTypes::BackRole).toString(), QStringLiteral("invalid"));
    QCOMPARE(back.pocAlertPips(), 5);
    QCOMPARE(back.pocAlertSound(), QStringLiteral("file:///usr/share/sounds/poc.ogg"));
    // The braced uuid text.
    QVERIFY(QRegularExpression(QStringLiteral("^\\{[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\}$"))
                    .match(firstRow(list).value("uuid").toString()).hasMatch());
}

// Pins two sets of defaults that differ. A key missing from a text gives, for example, alertLog
// false and no colours, while addRow() gives alertLog true, white on transparent and the whole
// day.
void tst_Limits::rowMissingKeys()
{
    LimitList list(LimitTypes::vol);
    QVERIFY(list.fromJson(R"({"list":[{}]})"));
    QCOMPARE(list.rowCount(), 1);
    const LimitItem &row = list.items().first();
    // Reading makes up no uuid for a row that has none.
    QVERIFY(row.uuid.isNull());
    QVERIFY(row.state);
    QVERIFY(!row.alertLog);
    QVERIFY(!row.font.isValid());
    QVERIFY(!row.back.isValid());
    QVERIFY(!row.border.isValid());
    QVERIFY(!row.timeFrom.isValid());
    QVERIFY(!row.timeTo.isValid());
    // An unset colour is shown as the word "invalid", an unset time as an empty text.
    QCOMPARE(list.data(list.index(0), LimitTypes::FontRole).toString(), QStringLiteral("invalid"));
    QCOMPARE(list.data(list.index(0), LimitTypes::TimeFromRole).toString(), QString());

    // A new row has the addRow values instead.
    list.addRow();
    // Fetched again because addRow() puts the new row at index 0. The reference taken before the
    // insert must not be used any more, as the rows may have moved in memory.
    const LimitItem &fresh = list.items().first();
    QVERIFY(!fresh.uuid.isNull());
    QVERIFY(fresh.alertLog);
    QCOMPARE(fresh.font, QColor(Qt::white));
    QCOMPARE(fresh.back, QColor(Qt::transparent));
    QCOMPARE(fresh.timeFrom, QTime(0, 0));
    QCOMPARE(fresh.timeTo, QTime(23, 59));
}

// The "pocAlert" object is written when either flag is set and left out when neither is.
void tst_Limits::pocAlertKey_data()
{
    QTest::addColumn<bool>("alertNewPOC");
    QTest::addColumn<bool>("pocAlert");
    QTest::addColumn<bool>("written");
    QTest::newRow("neither") << false << false << false;
    QTest::newRow("window alerts new POC") << true << false << true;
    QTest::newRow("POC alert on") << false << true << true;
}

void tst_Limits::pocAlertKey()
{
    QFETCH(bool, alertNewPOC);
    QFETCH(bool, pocAlert);
    QFETCH(bool, written);
    LimitList list(LimitTypes::vol);
    list.p_alertNewPOC = alertNewPOC;
    list.setPocAlert(pocAlert);
    // 3 pips and focus off both differ from the defaults, 0 and on, so a value that was written
    // can be told from one that was reset.
    list.setPocAlertPips(3);
    list.setPocAlertFocus(false);
    const QByteArray json = list.toJson();
    QCOMPARE(QJsonDocument::fromJson(json).object().contains("pocAlert"), written);

    LimitList other(LimitTypes::vol);
    // The receiving list starts with other values to show that loading does not merge. Without the
    // key in the text, 9 pips become 0 and the log flag goes back to true.
    other.setPocAlertPips(9);
    other.setPocAlertLog(false);
    QSignalSpy pips(&other, &LimitList::pocAlertPipsChanged);
    QVERIFY(other.fromJson(json));
    QCOMPARE(other.pocAlertPips(), written ? 3 : 0);
    QCOMPARE(other.pocAlertFocus(), !written);
    QCOMPARE(other.pocAlertLog(), true);
    QCOMPARE(other.pocAlert(), pocAlert);
    // Loading changes the properties without their signals. Whoever loads a text into a list shown
    // by QML has to call emitPocAlertPropsChanged() afterwards.
    QCOMPARE(pips.count(), 0);
}

void tst_Limits::damagedTextKeepsRows()
{
    LimitList list(LimitTypes::vol);
    list.addRow();
    list.set(0, 700, LimitTypes::ValueRole);
    list.setPocAlertPips(4);
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("does not parse")));
    QVERIFY(!list.fromJson("{\"list\":[{\"val\":"));
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.items().first().value, 700);
    QCOMPARE(list.pocAlertPips(), 4);
    // No reset was sent, so the text is judged before the model is touched and a view keeps its
    // state.
    QCOMPARE(reset.count(), 0);
}

void tst_Limits::addRowFirst()
{
    LimitList list(LimitTypes::vol);
    QVERIFY(list.fromJson(R"({"list":[{"val":1},{"val":2},{"val":3}]})"));
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&list, &LimitList::onChanged);
    // The new row goes to the top, and its index is returned.
    QCOMPARE(list.addRow(), 0);
    QCOMPARE(inserted.count(), 1);
    // The arguments of rowsInserted are the parent, the first row and the last row.
    QCOMPARE(inserted.first().at(1).toInt(), 0);
    QCOMPARE(inserted.first().at(2).toInt(), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().value<LimitTypes::DataType>(), LimitTypes::vol);
    QCOMPARE(list.rowCount(), 4);
    QCOMPARE(list.data(list.index(0), LimitTypes::ValueRole).toInt(), 0);
    QCOMPARE(list.data(list.index(0), LimitTypes::TimeToRole).toString(), QStringLiteral("23:59"));
    // The old rows move down by one, so the row with value 1 is now at index 1.
    for (int i = 1; i < 4; ++i)
        QCOMPARE(list.data(list.index(i), LimitTypes::ValueRole).toInt(), i);

    // An index outside the rows is ignored: no row goes and onChanged is not sent.
    list.delRow(7);
    QCOMPARE(changed.count(), 1);
    list.delRow(0);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(list.data(list.index(0), LimitTypes::ValueRole).toInt(), 1);
}

// A move needs an existing row, a side of -1 or 1 and a neighbour on that side. In the last two
// cases the target, row 2 or row 0, does exist, so the source index has to be checked as well.
void tst_Limits::moveRowRefused_data()
{
    QTest::addColumn<int>("idx");
    QTest::addColumn<int>("side");
    QTest::newRow("first up") << 0 << -1;
    QTest::newRow("last down") << 2 << 1;
    QTest::newRow("side 2") << 1 << 2;
    QTest::newRow("side 0") << 1 << 0;
    QTest::newRow("index past the end") << 3 << -1;
    QTest::newRow("negative index") << -1 << 1;
}

void tst_Limits::moveRowRefused()
{
    QFETCH(int, idx);
    QFETCH(int, side);
    LimitList list(LimitTypes::vol);
    QVERIFY(list.fromJson(R"({"list":[{"val":1},{"val":2},{"val":3}]})"));
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&list, &LimitList::onChanged);
    list.moveRow(idx, side);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(changed.count(), 0);
    // Values 1, 2, 3 are still in their order, so the refused call swapped nothing.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(list.items().at(i).value, i + 1);
}

void tst_Limits::moveRowSwaps()
{
    LimitList list(LimitTypes::vol);
    QVERIFY(list.fromJson(R"({"list":[{"val":1},{"val":2},{"val":3}]})"));
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&list, &LimitList::onChanged);
    // The values go from 1, 2, 3 to 2, 1, 3 here, and to 2, 3, 1 with the next call, which moves
    // row 2 up.
    list.moveRow(0, 1);
    list.moveRow(2, -1);
    // Each swap is announced as a model reset and not as a row move, so a view rebuilds its rows.
    QCOMPARE(reset.count(), 2);
    // Unlike addRow() and delRow(), a move does not send onChanged, so the caller has to announce
    // it.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(list.items().at(0).value, 2);
    QCOMPARE(list.items().at(1).value, 3);
    QCOMPARE(list.items().at(2).value, 1);
}

// "shown" is what data() returns after the edit, which need not be what went in: colour names come
// back in lower case, an unknown colour as "invalid" and an unreadable time as an empty text.
void tst_Limits::setByRole_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("shown");
    QTest::newRow("bool") << int(LimitTypes::AlertRole) << QVariant(true) << QVariant(true);
    // QML may hand over texts for flags and numbers. "false" has to become false and not count as
    // true for being a non-empty text.
    QTest::newRow("bool from text") << int(LimitTypes::StateRole) << QVariant("false") << QVariant(false);
    QTest::newRow("int") << int(LimitTypes::ValueRole) << QVariant(1500) << QVariant(1500);
    QTest::newRow("int from text") << int(LimitTypes::DrawSizeRole) << QVariant("9") << QVariant(9);
    QTest::newRow("colour") << int(LimitTypes::BackRole) << QVariant("#FF0000") << QVariant("#ff0000");
    QTest::newRow("transparent") << int(LimitTypes::FontRole) << QVariant("transparent")
                                 << QVariant("transparent");
    QTest::newRow("no colour") << int(LimitTypes::BorderRole) << QVariant("nonsense")
                               << QVariant("invalid");
    QTest::newRow("time") << int(LimitTypes::TimeFromRole) << QVariant("09:30") << QVariant("09:30");
    QTest::newRow("bad time") << int(LimitTypes::TimeToRole) << QVariant("9h") << QVariant("");
    QTest::newRow("sound") << int(LimitTypes::AlertSoundRole) << QVariant("qrc:/img/notify.wav")
                           << QVariant("qrc:/img/notify.wav");
}

void tst_Limits::setByRole()
{
    QFETCH(int, role);
    QFETCH(QVariant, value);
    QFETCH(QVariant, shown);
    LimitList list(LimitTypes::vol);
    list.addRow();
    list.addRow();
    QSignalSpy data(&list, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&list, &LimitList::onChanged);
    list.set(1, value, role);
    // One cell, one signal: it names row 1 and just the edited role, so a view refreshes no more
    // than that.
    QCOMPARE(data.count(), 1);
    QCOMPARE(data.first().at(0).toModelIndex().row(), 1);
    QCOMPARE(data.first().at(1).toModelIndex().row(), 1);
    QCOMPARE(data.first().at(2).value<QList<int>>(), QList<int>{role});
    QCOMPARE(reset.count(), 0);
    // set() does not send onChanged either. Windows learn of an edit when the caller asks for the
    // signal.
    QCOMPARE(changed.count(), 0);
    // Compared as text, which cannot tell 9 from "9". The type check that follows does that.
    QCOMPARE(list.data(list.index(1), role).toString(), shown.toString());
    QCOMPARE(list.data(list.index(1), role).typeId(), shown.typeId() == QMetaType::Int
                     ? QMetaType::Int : shown.typeId() == QMetaType::Bool ? QMetaType::Bool
                                                                           : QMetaType::QString);
    // Outside the rows nothing is stored or announced.
    list.set(2, value, role);
    list.set(-1, value, role);
    QCOMPARE(data.count(), 1);
    // Row 2 does not exist, so its index is invalid and data() returns an empty variant.
    QVERIFY(!list.data(list.index(2), role).isValid());
}

void tst_Limits::pocPropsQuiet()
{
    LimitList list(LimitTypes::vol);
    QSignalSpy alert(&list, &LimitList::pocAlertChanged);
    QSignalSpy pips(&list, &LimitList::pocAlertPipsChanged);
    QSignalSpy sound(&list, &LimitList::pocAlertSoundChanged);
    QSignalSpy poc(&list, &LimitList::onAlertPocChanged);
    // The next three calls set the values a new list already has, and a setter sends nothing when
    // the value stays the same. That also keeps two-way QML bindings from looping.
    list.setProperty("p_pocAlert", false);
    list.setProperty("p_pocAlertPips", 0);
    list.setProperty("p_pocAlertSound", QString());
    QCOMPARE(alert.count() + pips.count() + sound.count(), 0);
    list.setProperty("p_pocAlert", true);
    list.setProperty("p_pocAlertPips", 6);
    // The same value again, so the count of the pips signal stays at 1.
    list.setProperty("p_pocAlertPips", 6);
    QCOMPARE(alert.count(), 1);
    QCOMPARE(alert.first().first().toBool(), true);
    QCOMPARE(pips.count(), 1);
    QCOMPARE(pips.first().first().toInt(), 6);
    // Changing POC properties does not tell the windows. That takes the separate call to
    // emitAlertPocChanged().
    QCOMPARE(poc.count(), 0);
    list.emitAlertPocChanged();
    QCOMPARE(poc.count(), 1);

    // After a template load: all eight, in property order, with the current values.
    QStringList order;
    // Makes one small handler per signal, each adding its name to order. The handlers hold order
    // by reference, so it must live as long as the signals are sent.
    const auto note = [&order](const char *name) { return [&order, name] { order << name; }; };
    connect(&list, &LimitList::pocAlertChanged, this, note("alert"));
    connect(&list, &LimitList::pocAlertPipsChanged, this, note("pips"));
    connect(&list, &LimitList::pocAlertRepeatChanged, this, note("repeat"));
    connect(&list, &LimitList::pocAlertLogChanged, this, note("log"));
    connect(&list, &LimitList::pocAlertSendChanged, this, note("send"));
    connect(&list, &LimitList::pocAlertFocusChanged, this, note("focus"));
    connect(&list, &LimitList::pocAlertMsgChanged, this, note("msg"));
    connect(&list, &LimitList::pocAlertSoundChanged, this, note("sound"));
    pips.clear();
    // Sends every signal whether or not its value changed, since nobody can know what a silent
    // load has altered.
    list.emitPocAlertPropsChanged();
    QCOMPARE(order, QStringList({"alert", "pips", "repeat", "log", "send", "focus", "msg", "sound"}));
    QCOMPARE(pips.count(), 1);
    QCOMPARE(pips.first().first().toInt(), 6);
    // Still the one from before: telling QML about the properties does not tell the windows.
    QCOMPARE(poc.count(), 1);
}

void tst_Limits::humanTexts()
{
    LimitList list(LimitTypes::vol);
    QCOMPARE(list.barSideToHumanStr(LimitTypes::BarSide::hlDown), QStringLiteral("H/L Down"));
    QCOMPARE(list.barSideToHumanStr(LimitTypes::BarSide::ocUp), QStringLiteral("O/C Up"));
    // A value outside the enumeration gives an empty text.
    QCOMPARE(list.barSideToHumanStr(LimitTypes::BarSide(3)), QString());
    QCOMPARE(list.tradeTypeToHumanStr(LimitTypes::TradeType::hide), QStringLiteral("Hide"));
    QCOMPARE(list.tradeTypeToHumanStr(LimitTypes::TradeType(2)), QString());
    // Signals come first, then the slots in the order the dialog relies on.
    const QMetaObject *mo = list.metaObject();
    QStringList names;
    // Starts at methodOffset() to leave out the methods inherited from the model classes. Adding,
    // removing or reordering a signal or slot of LimitList changes this list and fails the test.
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
        names << QString::fromLatin1(mo->method(i).name());
    QCOMPARE(names,
             QStringList({"onChanged", "onAlertPocChanged", "pocAlertChanged",
                          "pocAlertPipsChanged", "pocAlertRepeatChanged", "pocAlertLogChanged",
                          "pocAlertSendChanged", "pocAlertFocusChanged", "pocAlertMsgChanged",
                          "pocAlertSoundChanged", "addRow", "delRow", "moveRow", "set",
                          "emitChanged", "emitAlertPocChanged", "barSideToHumanStr",
                          "tradeTypeToHumanStr"}));
    // 21 names with the last at 277 put the first role at 257, one above Qt::UserRole, if there
    // are no gaps.
    QCOMPARE(list.roleNames().size(), 21);
    QCOMPARE(list.roleNames().value(LimitTypes::AddValueRole), QByteArray("add_value_role"));
    QCOMPARE(list.roleNames().value(277), QByteArray("alert_sound_role"));
    // The list is empty, so the index is invalid, and 300 is no role of the model. The answer is
    // an empty variant.
    QCOMPARE(list.data(list.index(0), 300), QVariant());
}

void tst_Limits::modelTester()
{
    LimitList list(LimitTypes::delta);
    // The tester checks the model on each signal it sends, and a broken rule fails the test. The
    // steps below matter for the mix of inserts, edits, resets and removals they cause, not for
    // their values.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    list.addRow();
    list.addRow();
    list.addRow();
    list.set(0, 100, LimitTypes::ValueRole);
    list.set(2, "#00ff00", LimitTypes::FontRole);
    list.moveRow(0, 1);
    list.moveRow(2, -1);
    list.delRow(1);
    // Loads over the two rows that are left. Further down, the same is done with an empty list.
    QVERIFY(list.fromJson(R"({"list":[{"val":5},{"val":6}]})"));
    list.delRow(0);
    list.delRow(0);
    QCOMPARE(list.rowCount(), 0);
    QVERIFY(list.fromJson(R"({"list":[{"val":5}]})"));
    QCOMPARE(list.rowCount(), 1);
}

// Kept are an empty text, a qrc path and a local sound file. Refused are a relative path, a web
// address and a local file that is no sound.
void tst_Limits::soundAccepted_data()
{
    QTest::addColumn<QString>("sound");
    QTest::addColumn<bool>("kept");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("qrc") << "qrc:/img/notify.wav" << true;
    QTest::newRow("local wav") << "file:///home/u/sounds/bell.wav" << true;
    QTest::newRow("relative path") << "sounds/bell.wav" << false;
    QTest::newRow("http") << "http://example.invalid/bell.wav" << false;
    QTest::newRow("local txt") << "file:///home/u/notes.txt" << false;
}

// Sounds arrive with imported templates: row sounds and the POC sound alike.
void tst_Limits::soundAccepted()
{
    QFETCH(QString, sound);
    QFETCH(bool, kept);
    const QJsonObject row{{"val", 5}, {"a_sound", sound}};
    const QJsonObject poc{{"pocAlert", true}, {"pocAlertSound", sound}};
    const QByteArray text = QJsonDocument(QJsonObject{{"list", QJsonArray{row}}, {"pocAlert", poc}})
                                    .toJson(QJsonDocument::Compact);
    // Two messages are announced because the same sound is refused twice, once for the row and
    // once for the POC alert, and each ignoreMessage() covers one.
    if (!kept) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("sound not taken")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("sound not taken")));
    }
    LimitList list(LimitTypes::vol);
    // A refused sound does not make the text fail. The row and its other values are taken, and
    // just the sound is left empty.
    QVERIFY(list.fromJson(text));
    const QString expected = kept ? sound : QString();
    QCOMPARE(list.data(list.index(0), LimitTypes::AlertSoundRole).toString(), expected);
    QCOMPARE(list.pocAlertSound(), expected);
    // The refused sound is gone from the saved text too, so it does not travel on with the next
    // save.
    QCOMPARE(firstRow(list).value("a_sound").toString(), expected);
    // An empty result has two meanings: the sound was refused, or it was empty from the start,
    // which is accepted.
    QCOMPARE(TnUtils::acceptedSound(sound).isEmpty(), !kept || sound.isEmpty());
}

void tst_Limits::getLimitList()
{
    TnLimit set(QStringLiteral("Chart"), 5, 60, QStringLiteral("cluster"));
    // As with the factory, the second argument decides between looking up and creating. A set
    // holds one list for a data type.
    QVERIFY(!set.getLimitList(LimitTypes::delta, false));
    QVERIFY(set.lists().isEmpty());
    LimitList *list = set.getLimitList(LimitTypes::delta, true);
    QVERIFY(list);
    QCOMPARE(set.getLimitList(LimitTypes::delta, true), list);
    QCOMPARE(set.getLimitList(LimitTypes::delta, false), list);
    QCOMPARE(set.lists().size(), 1);
    QSignalSpy changed(&set, &TnLimit::onChanged);
    QSignalSpy poc(&set, &TnLimit::onAlertPocChanged);
    // Changes made on the list must arrive as signals of the set, with the data type of the list,
    // since windows connect to the set.
    list->addRow();
    list->emitAlertPocChanged();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().value<LimitTypes::DataType>(), LimitTypes::delta);
    QCOMPARE(poc.count(), 1);
}

void tst_Limits::setNesting()
{
    TnLimitFactory factory;
    TnLimit *set = factory.getLimit(QStringLiteral("Chart"), 5, 60, QStringLiteral("bar"), true);
    LimitList *delta = set->getLimitList(LimitTypes::delta, true);
    LimitList *vol = set->getLimitList(LimitTypes::vol, true);
    delta->addRow();
    delta->set(0, 40, LimitTypes::ValueRole);
    vol->addRow();
    vol->addRow();
    // Row 1 is edited, not row 0, so the round trip below has one plain row and one changed row in
    // this list.
    vol->set(1, "#123456", LimitTypes::BackRole);

    // Factory → set JSON as a string → list JSON as a string.
    const QJsonObject setObj = QJsonDocument::fromJson(factory.toJson()).array().first().toObject();
    QVERIFY(setObj.value("list").isString());
    const QJsonArray lists = QJsonDocument::fromJson(setObj.value("list").toString().toUtf8()).array();
    QCOMPARE(lists.size(), 2);
    // Lists are written in the order they were created, so delta comes before vol.
    QCOMPARE(lists.at(0).toObject().value("dataType").toString(), QStringLiteral("delta"));
    // The uuid of a list stands beside its text and not in it. That is why loading a list text
    // alone leaves the uuid as it was; templateOverwrite() relies on this.
    QCOMPARE(lists.at(0).toObject().value("uuid").toString(), delta->uuid.toString());
    QVERIFY(lists.at(0).toObject().value("limit").isString());
    QCOMPARE(QJsonDocument::fromJson(lists.at(0).toObject().value("limit").toString().toUtf8()),
             QJsonDocument::fromJson(delta->toJson()));

    TnLimitFactory other;
    QVERIFY(other.fromJson(factory.toJson()));
    TnLimit *back = other.getLimit(QStringLiteral("Chart"), 5, 60, QStringLiteral("bar"), false);
    QVERIFY(back);
    QCOMPARE(back->lists().size(), 2);
    for (LimitList *orig : {delta, vol}) {
        LimitList *read = back->getLimitList(orig->dataType(), false);
        QVERIFY(read);
        QCOMPARE(read->uuid, orig->uuid);
        // Whole texts are compared here, which covers the row uuids and the POC part as well.
        QCOMPARE(read->toJson(), orig->toJson());
    }
}

void tst_Limits::templateOverwrite()
{
    TnLimitTemplate store;
    store.items.append(new LimitTemplateItem(QStringLiteral("Chart"), QStringLiteral("big"),
                                             LimitTypes::vol));
    // The stored template starts with one row, so ending with 2 shows that the rows were replaced
    // and not added to (that would give 3).
    store.items.first()->list.addRow();
    LimitList window(LimitTypes::vol);
    QVERIFY(window.fromJson(R"({"list":[{"val":9},{"val":8}]})"));
    // A save under an existing name finds the item and replaces its rows.
    const int at = store.indexOf(QStringLiteral("Chart"), QStringLiteral("big"), LimitTypes::vol);
    QCOMPARE(at, 0);
    const QUuid itemUuid = store.items.at(at)->list.uuid;
    QVERIFY(store.items.at(at)->list.fromJson(window.toJson()));
    QCOMPARE(store.items.size(), 1);
    QCOMPARE(store.items.first()->list.rowCount(), 2);
    // The content is now the window's, but the list is still the same one, with its own uuid.
    QCOMPARE(store.items.first()->list.uuid, itemUuid);
    TnLimitTemplate back;
    QVERIFY(back.fromJson(store.toJson()));
    // Templates also keep their POC settings; the rows are the window's.
    QCOMPARE(QJsonDocument::fromJson(back.items.first()->list.toJson()).object().value("list"),
             QJsonDocument::fromJson(window.toJson()).object().value("list"));
}

// A second "globalLimit" load keeps the objects windows and an open dialog hold.
void tst_Limits::reloadInPlace()
{
    // Builds a text for one set with a vol row of the given value and an empty cash list, plus a
    // second set "bar" with one delta row if asked. Each call uses a factory of its own, so
    // nothing is shared with the one under test.
    const auto text = [](int val, bool withBar) {
        TnLimitFactory f;
        TnLimit *set = f.getLimit(QStringLiteral("Chart"), 5, 60, QStringLiteral("cluster"), true);
        LimitList *list = set->getLimitList(LimitTypes::vol, true);
        list->addRow();
        list->set(0, val, LimitTypes::ValueRole);
        set->getLimitList(LimitTypes::cash, true);
        if (withBar)
            f.getLimit(QStringLiteral("Chart"), 5, 60, QStringLiteral("bar"), true)
                    ->getLimitList(LimitTypes::delta, true)->addRow();
        return f.toJson();
    };
    TnLimitFactory factory;
    QVERIFY(factory.fromJson(text(100, true)));
    // The pointers are taken after the first load and compared after the second. Equal addresses
    // prove that the objects were refilled, not replaced.
    TnLimit *set = factory.getLimit(QStringLiteral("Chart"), 5, 60, QStringLiteral("cluster"), false);
    TnLimit *bar = factory.getLimit(QStringLiteral("Chart"), 5, 60, QStringLiteral("bar"), false);
    QVERIFY(set && bar);
    LimitList *dialogList = set->getLimitList(LimitTypes::vol, false);
    LimitList *barList = bar->getLimitList(LimitTypes::delta, false);
    QVERIFY(dialogList && barList);
    // Stays attached to the list through the reload, so the refill has to send proper model
    // signals.
    QAbstractItemModelTester tester(dialogList, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy told(set, &TnLimit::onChanged);
    QSignalSpy barTold(bar, &TnLimit::onChanged);

    // The second text has 700 instead of 100 and no "bar" set.
    QVERIFY(factory.fromJson(text(700, false)));
    QCOMPARE(factory.getLimit(QStringLiteral("Chart"), 5, 60, QStringLiteral("cluster"), false), set);
    QCOMPARE(set->getLimitList(LimitTypes::vol, false), dialogList);
    QCOMPARE(dialogList->rowCount(), 1);
    QCOMPARE(dialogList->data(dialogList->index(0), LimitTypes::ValueRole).toInt(), 700);
    // The set no longer named is emptied, not deleted.
    QCOMPARE(factory.getLimit(QStringLiteral("Chart"), 5, 60, QStringLiteral("bar"), false), bar);
    QCOMPARE(bar->getLimitList(LimitTypes::delta, false), barList);
    QCOMPARE(barList->rowCount(), 0);
    // Windows are told per data type; what was read is no change to save.
    QCOMPARE(told.count(), 2);
    // One signal for each list, in list order. cash is told too, although it was empty before and
    // after.
    QCOMPARE(told.at(0).first().value<LimitTypes::DataType>(), LimitTypes::vol);
    QCOMPARE(told.at(1).first().value<LimitTypes::DataType>(), LimitTypes::cash);
    // The emptied set speaks up as well, for its one delta list. Otherwise its windows would go on
    // showing rules that are gone.
    QCOMPARE(barTold.count(), 1);
    // setChangeMarksFactory() shows that a set's signal raises this flag, yet it must be down once
    // a load is done, or reading would lead to a needless save.
    QVERIFY(!factory.changed);
}

void tst_Limits::reloadDamagedListKeepsRows()
{
    TnLimit set(QStringLiteral("Chart"), 1, 0, QString());
    LimitList *list = set.getLimitList(LimitTypes::vol, true);
    list->addRow();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("does not parse")));
    // The outer array is sound and just the inner "limit" text is damaged, so the set reports
    // success. The list keeps its row, unlike a list that the text no longer names, which is
    // emptied.
    QVERIFY(set.fromJson(R"([{"dataType":"vol","limit":"{broken"}])"));
    QCOMPARE(set.getLimitList(LimitTypes::vol, false), list);
    QCOMPARE(list->rowCount(), 1);
}

// Models and JSON texts need no windows, so this test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_Limits)
#include "tst_limits.moc"
