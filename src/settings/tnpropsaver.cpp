/*
 * Keeps small settings texts in a flat list, each found by a key of type, object, symbol, time
 * frame and an extra parameter. Reads and writes go through find, and changes through setData,
 * which raises the changed flag so that a caller can tell when toJson has something new to store.
 * The load and save pair carries the JSON of a whole object as one such text, and the tick size
 * pair carries a number in decimal form. fromJson replaces the whole list, and does so only after
 * the new text has passed its checks.
 */
#include "settings/tnpropsaver.h"

#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

#include <limits>

Q_LOGGING_CATEGORY(lcPropSaver, "tarnex.propsaver")

namespace {

const QString kTickSize = QStringLiteral("TickSize");
// Every lookup walks the whole list: a stored list past these sizes is refused.
constexpr qsizetype kMaxJsonBytes = 16 * 1024 * 1024;
constexpr qsizetype kMaxEntries = 200000;

qint32 readInt32(const QJsonValue &v)
{
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    // Written as a negated "inside the range" test so that NaN, which fails every comparison, is
    // refused too. It has to come before the cast, since converting an out-of-range double to an
    // integer is undefined.
    if (!(d >= std::numeric_limits<qint32>::min() && d <= std::numeric_limits<qint32>::max()))
        return 0;
    // The cast drops a fraction, so comparing back exposes it: 2.5 becomes 2, which differs from
    // 2.5, and the result is 0.
    const auto i = static_cast<qint32>(d);
    return static_cast<double>(i) == d ? i : 0;
}

} // namespace

QByteArray TnPropSaver::toJson() const
{
    QJsonArray arr;
    for (const TnPropSaverItem &item : items) {
        // An entry without a text or a type is left out here, though it stays in the list in
        // memory.
        if (item.data.isEmpty() || item.propType.isEmpty())
            continue;
        QJsonObject o;
        o.insert(QStringLiteral("addParam"), item.addParam);
        o.insert(QStringLiteral("data"), item.data);
        o.insert(QStringLiteral("idSymbol"), item.idSymbol);
        o.insert(QStringLiteral("objType"), item.objType);
        o.insert(QStringLiteral("propType"), item.propType);
        o.insert(QStringLiteral("tf"), item.tf);
        arr.append(o);
    }
    return TnUtils::ArrayToJson(arr);
}

bool TnPropSaver::fromJson(const QByteArray &json)
{
    // Tested before parsing, so an oversized text costs no parsing time or memory.
    if (json.size() > kMaxJsonBytes) {
        qCWarning(lcPropSaver) << "Stored settings texts refused:" << json.size()
                               << "bytes, more than" << kMaxJsonBytes
                               << "; the entries held are kept";
        return false;
    }
    QJsonArray arr;
    // The shortest array, "[]", takes two bytes, so anything shorter is refused without calling
    // the parser.
    if (json.size() < 2 || !TnUtils::JsonToArray(json, &arr)) {
        qCWarning(lcPropSaver) << "Stored settings texts do not parse; the entries held are kept";
        return false;
    }
    if (arr.size() > kMaxEntries) {
        qCWarning(lcPropSaver) << "Stored settings texts refused:" << arr.size()
                               << "entries, more than" << kMaxEntries
                               << "; the entries held are kept";
        return false;
    }
    // From here on nothing can fail. Clearing any earlier would lose the held entries when the new
    // text is refused.
    items.clear();
    items.reserve(arr.size());
    // An element that is not an object turns into an item with empty fields; toJson skips it
    // later. The const view keeps the loop from detaching the array.
    for (const QJsonValue &v : std::as_const(arr)) {
        const QJsonObject o = v.toObject();
        TnPropSaverItem item;
        item.data = o.value(QStringLiteral("data")).toString();
        item.propType = o.value(QStringLiteral("propType")).toString();
        item.objType = o.value(QStringLiteral("objType")).toString();
        item.addParam = o.value(QStringLiteral("addParam")).toString();
        item.idSymbol = readInt32(o.value(QStringLiteral("idSymbol")));
        item.tf = readInt32(o.value(QStringLiteral("tf")));
        items.append(item);
    }
    // The list now equals the text just read, so there is nothing to save.
    changed = false;
    return true;
}

int TnPropSaver::find(const QString &propType, const QString &objType, qint32 idSymbol,
                      qint32 tf, const QString &addParam) const
{
    // The first match wins, so a later duplicate of the same key stays hidden until the first one
    // is removed.
    for (int i = 0; i < items.size(); ++i) {
        const TnPropSaverItem &it = items.at(i);
        if (it.propType == propType && it.objType == objType && it.idSymbol == idSymbol
            && it.tf == tf && it.addParam == addParam)
            return i;
    }
    return -1;
}

void TnPropSaver::setData(const QString &data, const QString &propType, const QString &objType,
                          qint32 idSymbol, qint32 tf, const QString &addParam)
{
    const int index = find(propType, objType, idSymbol, tf, addParam);
    if (index >= 0) {
        if (data.isEmpty()) {
            items.removeAt(index);
        } else {
            // Returning here leaves the changed flag alone, so storing the same text again does
            // not cause a save.
            if (items.at(index).data == data)
                return;
            items[index].data = data;
        }
        changed = true;
        return;
    }
    // Removing a key that is not there changes nothing and does not raise the flag.
    if (data.isEmpty())
        return;
    items.append({data, propType, objType, idSymbol, tf, addParam});
    changed = true;
}

bool TnPropSaver::getData(QString &data, const QString &propType, const QString &objType,
                          qint32 idSymbol, qint32 tf, const QString &addParam) const
{
    const int index = find(propType, objType, idSymbol, tf, addParam);
    // On a miss the caller's data keeps its old value.
    if (index < 0)
        return false;
    data = items.at(index).data;
    return true;
}

bool TnPropSaver::load(TnBaseJSON *object, const QString &propType, const QString &objType,
                       qint32 idSymbol, qint32 tf, const QString &addParam) const
{
    const int index = find(propType, objType, idSymbol, tf, addParam);
    if (index < 0 || !object)
        return false;
    object->fromJson(items.at(index).data.toUtf8());
    return true;
}

void TnPropSaver::save(const TnBaseJSON *object, const QString &propType,
                       const QString &objType, qint32 idSymbol, qint32 tf,
                       const QString &addParam)
{
    // A null object leaves the stored entry as it is, whereas an object whose JSON is empty
    // removes it through setData.
    if (!object)
        return;
    setData(QString::fromUtf8(object->toJson()), propType, objType, idSymbol, tf, addParam);
}

void TnPropSaver::setTickSize(int tickSize, const QString &objType, qint32 idSymbol,
                              int defTickSize, qint32 tf)
{
    // An empty text makes setData remove the entry. With default 5, size 5 at tf 0 is removed,
    // while size 5 at tf 60 is stored as "5".
    const QString text =
        (tickSize != defTickSize || tf != 0) ? QString::number(tickSize) : QString();
    // The empty last field is part of the key; getTickSize has to pass the same one to find the
    // entry.
    setData(text, kTickSize, objType, idSymbol, tf, QString());
}

void TnPropSaver::getTickSize(int &tickSize, const QString &objType, qint32 idSymbol,
                              qint32 tf) const
{
    QString text;
    if (!getData(text, kTickSize, objType, idSymbol, tf, QString()))
        return;
    bool ok = false;
    // The whole text must be a number: "2.5" or an empty text sets ok to false.
    const int value = text.toInt(&ok, 10);
    // A size below 1 would divide a price step by zero in the window that takes it.
    if (!ok || value < 1) {
        qCWarning(lcPropSaver) << "Stored tick size" << text << "of" << objType << idSymbol
                               << "is no whole number of at least 1; not used";
        return;
    }
    tickSize = value;
}
