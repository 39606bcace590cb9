/*
 * Converts one window record to and from JSON. The numbered texts go through a pair of parallel
 * tables, one of fields and one of keys, so writing, reading and clearing can loop over them by
 * index. Writing leaves out some values that equal their defaults, and reading keeps a field's
 * present value when its key is absent; the two agree as long as reading starts from a default
 * record, which fromJson ensures.
 */
#include "layout/tnlayoutdata.h"

#include "records/recordjson.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Gives the field for index i, which must be from 0 to kTextCount - 1 as there is no range test.
// The order must match kTextKeys entry for entry: index 14 is limit1 in both. A mismatch would
// save a text under another field's key.
QString *textField(TnLayoutData &rec, int i)
{
    QString *const fields[] = {&rec.obj1,  &rec.obj2,  &rec.obj3,  &rec.obj4,  &rec.obj5,
                               &rec.obj6,  &rec.obj7,  &rec.obj8,  &rec.obj9,  &rec.obj10,
                               &rec.obj11, &rec.obj12, &rec.obj13, &rec.obj14, &rec.limit1,
                               &rec.limit2, &rec.limit3, &rec.limit4};
    return fields[i];
}

const char *const kTextKeys[] = {"obj1",  "obj2",  "obj3",   "obj4",   "obj5",   "obj6",
                                 "obj7",  "obj8",  "obj9",   "obj10",  "obj11",  "obj12",
                                 "obj13", "obj14", "limit1", "limit2", "limit3", "limit4"};
// Counts the keys, now 18. A new text needs an entry in both tables, and its place matters to
// clearObjects, which leaves out the last three.
constexpr int kTextCount = int(sizeof(kTextKeys) / sizeof(kTextKeys[0]));

// Far beyond any desktop of screens, and small enough that a position plus a size never
// overflows an int.
constexpr int kMaxCoord = 100000;

// A saved position or size outside [lo, kMaxCoord] is brought to the nearer end.
void clampGeometry(int &value, int lo, const char *key)
{
    // With lo 0, a width of -5 becomes 0 and one of 250000 becomes 100000; with lo -100000, a
    // position of -5 is kept.
    const int kept = qBound(lo, value, kMaxCoord);
    if (kept == value)
        return;
    qCInfo(lcRecords).nospace() << "TnLayoutData: \"" << key << "\" " << value << " read as "
                                << kept;
    value = kept;
}

} // namespace

QJsonObject TnLayoutData::toObject() const
{
    QJsonObject o;
    o.insert(QStringLiteral("objName"), objName);
    o.insert(QStringLiteral("winUuid"), winUuid.toString(QUuid::WithBraces));
    o.insert(QStringLiteral("x"), x);
    o.insert(QStringLiteral("y"), y);
    o.insert(QStringLiteral("height"), height);
    o.insert(QStringLiteral("width"), width);
    o.insert(QStringLiteral("minPositionX"), minPositionX);
    o.insert(QStringLiteral("minPositionY"), minPositionY);
    o.insert(QStringLiteral("userVisibilityAll"), userVisibilityAll);
    o.insert(QStringLiteral("userVisibility"), userVisibility);
    o.insert(QStringLiteral("stayOnTop"), stayOnTop);
    o.insert(QStringLiteral("hideCtrlPanel"), hideCtrlPanel);
    o.insert(QStringLiteral("independentMode"), independentMode);
    o.insert(QStringLiteral("simulator"), simulator);
    o.insert(QStringLiteral("bool1"), bool1);
    o.insert(QStringLiteral("bool2"), bool2);
    o.insert(QStringLiteral("bool3"), bool3);
    o.insert(QStringLiteral("tif"), tif);
    if (isMainWin)
        o.insert(QStringLiteral("isMainWin"), true);
    const auto putText = [&o](const char *key, const QString &text) {
        if (!text.isEmpty())
            o.insert(QLatin1String(key), text);
    };
    putText("prop", prop);
    // textField needs a non-const record because clearing and reading write through it; here the
    // pointers are only read.
    auto &self = const_cast<TnLayoutData &>(*this);
    for (int i = 0; i < kTextCount; ++i)
        putText(kTextKeys[i], *textField(self, i));
    putText("userLine", userLine);
    putText("drawTool", drawTool);
    // An id of 0 or below is left out and so reads back into a default record as 0.
    putText("snapshot", snapshot);
    if (snapshot_instr_id > 0)
        o.insert(QStringLiteral("snapshot_instr_id"), snapshot_instr_id);
    return o;
}

void TnLayoutData::clearObjects()
{
    prop.clear();
    // obj1 to obj14 and limit1; limit2 to limit4 stay.
    for (int i = 0; i < kTextCount - 3; ++i)
        textField(*this, i)->clear();
    userLine.clear();
}

// Merges the object into the record: the present field value is passed as the fallback, so an
// absent key or a value of the wrong type changes nothing. A number with a fraction, such as 1.5,
// also leaves an integer field as it was.
void TnLayoutData::fromObject(const QJsonObject &o)
{
    const auto getInt = [&o](const char *key, int &field) {
        field = o.value(QLatin1String(key)).toInt(field);
    };
    const auto getBool = [&o](const char *key, bool &field) {
        field = o.value(QLatin1String(key)).toBool(field);
    };
    const auto getText = [&o](const char *key, QString &field) {
        field = o.value(QLatin1String(key)).toString(field);
    };
    getText("objName", objName);
    // The test is needed because parsing the empty text of an absent key would replace the
    // identity with a null one. A key that is present but unreadable does give a null uuid.
    if (o.contains(QLatin1String("winUuid")))
        winUuid = QUuid::fromString(o.value(QLatin1String("winUuid")).toString());
    getInt("x", x);
    getInt("y", y);
    getInt("width", width);
    getInt("height", height);
    getInt("minPositionX", minPositionX);
    getInt("minPositionY", minPositionY);
    // Clamping follows the reads, so it also covers values that were already in the record. The
    // default minimised position of -1 lies within the range and is kept.
    clampGeometry(x, -kMaxCoord, "x");
    clampGeometry(y, -kMaxCoord, "y");
    clampGeometry(width, 0, "width");
    clampGeometry(height, 0, "height");
    clampGeometry(minPositionX, -kMaxCoord, "minPositionX");
    clampGeometry(minPositionY, -kMaxCoord, "minPositionY");
    getInt("userVisibilityAll", userVisibilityAll);
    getInt("userVisibility", userVisibility);
    getBool("stayOnTop", stayOnTop);
    getBool("hideCtrlPanel", hideCtrlPanel);
    getBool("independentMode", independentMode);
    getBool("simulator", simulator);
    getBool("bool1", bool1);
    getBool("bool2", bool2);
    getBool("bool3", bool3);
    getInt("tif", tif);
    getBool("isMainWin", isMainWin);
    getText("prop", prop);
    for (int i = 0; i < kTextCount; ++i)
        getText(kTextKeys[i], *textField(*this, i));
    getText("userLine", userLine);
    getText("drawTool", drawTool);
    getText("snapshot", snapshot);
    getInt("snapshot_instr_id", snapshot_instr_id);
}

QByteArray TnLayoutData::toJson() const
{
    return QJsonDocument(toObject()).toJson(QJsonDocument::Compact);
}

// The text is parsed before the record is touched, so a failed read returns false and leaves the
// old values in place.
bool TnLayoutData::fromJson(const QByteArray &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return false;
    *this = TnLayoutData();
    fromObject(doc.object());
    return true;
}

