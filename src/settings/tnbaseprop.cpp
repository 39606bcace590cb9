/*
 * Keeps a settings set as list rows plus one value hash per storage type, and moves values between
 * the editor, the stored state and JSON. A create operation adds rows and then calls
 * restoreDefault(), which fills the hashes that give each key its place. Edits from the view land
 * in the pending hashes through setData(); data() shows them over the stored values, while the
 * getters and toJson() see them only after applyChange(). fromJson() merges saved values into keys
 * that already exist, so the schema has to be built first. Neither loading, applying nor restoring
 * emits a model signal; updateRow() refreshes a single row.
 */
#include "settings/tnbaseprop.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QKeySequence>
#include <QLocale>
#include <QLoggingCategory>
#include <algorithm>
#include <climits>
#include <cmath>

#include "hub/tndata.h"
#include "app/tnutils.h"

Q_LOGGING_CATEGORY(lcProp, "tarnex.settings")

TnBaseProp::TnBaseProp(QObject *parent) : QAbstractListModel(parent) {}

int TnBaseProp::rowCount(const QModelIndex &) const
{
    return int(items.size());
}

QVariant TnBaseProp::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    // The range check relies on the roles being numbered without gaps from caption_role to
    // url_role. Standard roles such as Qt::DisplayRole fall below it and give an invalid QVariant.
    if (row < 0 || row >= items.size() || role < caption_role || role > url_role)
        return QVariant();
    const PropEntry &it = items.at(row);
    switch (role) {
    case caption_role:
        return it.caption;
    case type_role:
        return it.type;
    case value_role:
        switch (it.type) {
        case IntType:
            // A pending edit wins over the stored value, so the dialog shows what the user entered
            // before it is applied.
            return pendingInts.value(it.key, ints.value(it.key, 0));
        case BoolType:
            return pendingBools.value(it.key, bools.value(it.key, false));
        case StringType:
        case HotkeyType:
        case SoundType:
        case EnumType:
            return pendingStrings.value(it.key, strings.value(it.key));
        case ColorType:
            return pendingColors.value(it.key, colors.value(it.key));
        case DoubleType:
            // Stored in tenths: 125 is shown as 12.5.
            return TnData::doubleToStr(pendingInts.value(it.key, ints.value(it.key, 0)) / 10.0);
        default:
            return QString();
        }
    case readonly_role:
        return readOnlyKeys.contains(it.key);
    // A key without limits yields a default IntLimits, so both bounds read as 0.
    case int_min_role:
        return intLimits.value(it.key).min;
    case int_max_role:
        return intLimits.value(it.key).max;
    case enum_name_role:
        return enumLists.value(it.key).names;
    case enum_cpt_role:
        return enumLists.value(it.key).captions;
    case hide_row_role:
        return hiddenKeys.contains(it.key);
    case int_spin_role:
        return spinKeys.contains(it.key);
    case str_email_role:
        return emailKeys.contains(it.key);
    case color_sys_dialog_role:
        return sysColorDialogKeys.contains(it.key);
    case url_role:
        return it.url;
    }
    return QVariant();
}

// Records the edit as pending only; the stored value changes in applyChange(). Separators have no
// value and are refused by the default branch.
bool TnBaseProp::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Rejects an index that is out of range or belongs to another model before the row is used to
    // access items.
    if (!hasIndex(index.row(), index.column(), index.parent()) || index.model() != this
        || !value.isValid() || role != value_role)
        return false;
    const PropEntry &it = items.at(index.row());
    switch (it.type) {
    case IntType:
        pendingInts.insert(it.key, value.toInt());
        break;
    case BoolType:
        pendingBools.insert(it.key, value.toBool());
        break;
    case StringType:
    case HotkeyType:
    case SoundType:
    case EnumType:
        pendingStrings.insert(it.key, value.toString());
        break;
    case ColorType:
        pendingColors.insert(it.key, value.toString());
        break;
    case DoubleType: {
        bool ok = false;
        // Parsed by the default locale, so with a German one "12,5" is read as 12.5 and kept as
        // 125 tenths.
        const double d = QLocale().toDouble(value.toString(), &ok);
        if (ok)
            pendingInts.insert(it.key, fuzzyRound(d * 10.0));
        // Not a number: the view is still told, so it shows the unchanged value again.
        break;
    }
    default:
        return false;
    }
    emit dataChanged(index, index, {value_role});
    return true;
}

QHash<int, QByteArray> TnBaseProp::roleNames() const
{
    return {
        {caption_role, "caption_role"},
        {type_role, "type_role"},
        {value_role, "value_role"},
        {readonly_role, "readonly_role"},
        {int_min_role, "int_min_role"},
        {int_max_role, "int_max_role"},
        {enum_name_role, "enum_name_role"},
        {enum_cpt_role, "enum_cpt_role"},
        {hide_row_role, "hide_row_role"},
        {int_spin_role, "int_spin_role"},
        {str_email_role, "str_email_role"},
        {color_sys_dialog_role, "color_sys_dialog_role"},
        {url_role, "url_role"},
    };
}

namespace {
// Pairs in key order, so that equal sets give equal texts.
template<typename T, typename ToJson>
QJsonArray pairs(const QHash<QString, T> &hash, const QSet<QString> *skip, ToJson toJson)
{
    // QHash has no defined iteration order, and it can differ between runs, hence the sort.
    QStringList keys = hash.keys();
    std::sort(keys.begin(), keys.end());
    QJsonArray arr;
    for (const QString &k : std::as_const(keys)) {
        // A null skip set means that no key is left out.
        if (skip && skip->contains(k))
            continue;
        arr.append(QJsonArray{k, toJson(hash.value(k))});
    }
    return arr;
}

// An int for the "ints" array: 0 unless a whole number within the int range.
int jsonInt(const QJsonValue &v)
{
    // JSON has a single number type, so isDouble() is true for whole numbers too. Texts, bools and
    // missing values end here as 0.
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    // 12.0 passes as 12, while 12.5 and 3000000000 give 0. The range has to be tested before the
    // cast, because converting a double outside the int range is undefined behaviour.
    if (d != std::trunc(d) || d < double(INT_MIN) || d > double(INT_MAX))
        return 0;
    return int(d);
}
} // namespace

// Writes one array of [key, value] pairs per hash, for example "ints": [["DisableTimeout",10]].
// DoubleType values are written in tenths, as stored.
QByteArray TnBaseProp::toJson() const
{
    QJsonObject obj;
    obj.insert(QLatin1String("bools"),
               pairs(bools, &readOnlyKeys, [](bool v) { return QJsonValue(v); }));
    obj.insert(QLatin1String("ints"),
               pairs(ints, &readOnlyKeys, [](int v) { return QJsonValue(v); }));
    // Read-only texts are written for the reader of the saved record, never read back.
    obj.insert(QLatin1String("strings"),
               pairs(strings, nullptr, [](const QString &v) { return QJsonValue(v); }));
    obj.insert(QLatin1String("colors"),
               pairs(colors, &readOnlyKeys, [](const QString &v) { return QJsonValue(v); }));
    return TnUtils::ObjectToJson(obj);
}

// Returns the value unchanged when the key has no limits, no row or a type other than IntType and
// DoubleType.
int TnBaseProp::clampLoadedInt(const QString &key, int value) const
{
    const auto lim = intLimits.constFind(key);
    if (lim == intLimits.constEnd())
        return value;
    const int row = indexOfKey(key);
    if (row < 0)
        return value;
    // Held as 64-bit so that the multiplication by ten cannot overflow. Limits of 0 to 5 on a
    // DoubleType item become 0 to 50 tenths, and a loaded 73 becomes 50.
    qint64 lo = lim->min;
    qint64 hi = lim->max;
    if (items.at(row).type == DoubleType) {
        lo *= 10;
        hi *= 10;
    } else if (items.at(row).type != IntType) {
        return value;
    }
    // std::clamp is undefined when the lower bound exceeds the upper one.
    if (lo > hi)
        return value;
    const qint64 v = std::clamp<qint64>(value, lo, hi);
    if (v != value)
        qCWarning(lcProp) << "loaded value out of range, key" << key << value << "->" << v;
    return int(v);
}

// Text that JsonToObject() does not accept returns false before anything changes. Otherwise keys
// absent from the JSON keep their current values, unknown and read-only keys are ignored, and for
// a repeated key the last usable pair wins.
bool TnBaseProp::fromJson(const QByteArray &json)
{
    QJsonObject obj;
    if (!TnUtils::JsonToObject(json, &obj))
        return false;
    isDefault = false;
    const auto forPairs = [&obj](const char *member, auto use) {
        // A missing member, or one that is not an array, gives an empty array, so that group is
        // simply left alone.
        const QJsonArray arr = obj.value(QLatin1String(member)).toArray();
        for (const QJsonValue &el : arr) {
            const QJsonArray pair = el.toArray();
            // Going through QVariant also accepts a key written as a number, so 7 matches "7". A
            // pair that is too short yields undefined values instead of failing.
            use(pair.at(0).toVariant().toString(), pair.at(1));
        }
    };
    forPairs("bools", [this](const QString &k, const QJsonValue &v) {
        if (!bools.contains(k) || readOnlyKeys.contains(k))
            return;
        // A damaged value keeps the current one: reading it as false would turn
        // confirmation switches off and let orders go out unasked.
        if (v.isBool())
            bools.insert(k, v.toBool());
        else
            qCWarning(lcProp) << "loaded value is not a bool, key" << k << "kept";
    });
    // Unlike a bool, a damaged int does not keep the current value: it is read as 0 and then
    // clamped, so a text saved for a 20 to 5000 setting loads as 20.
    forPairs("ints", [this](const QString &k, const QJsonValue &v) {
        if (ints.contains(k) && !readOnlyKeys.contains(k))
            ints.insert(k, clampLoadedInt(k, jsonInt(v)));
    });
    forPairs("strings", [this](const QString &k, const QJsonValue &v) {
        if (strings.contains(k) && !readOnlyKeys.contains(k))
            strings.insert(k, v.isString() ? v.toString() : QString());
    });
    forPairs("colors", [this](const QString &k, const QJsonValue &v) {
        if (colors.contains(k) && !readOnlyKeys.contains(k))
            colors.insert(k, v.isString() ? v.toString() : QString());
    });
    return true;
}

bool TnBaseProp::getBool(const QString &key) const
{
    const auto it = bools.constFind(key);
    if (it == bools.constEnd()) {
        qCWarning(lcProp).noquote() << QStringLiteral("TnBaseProp::getBool. key=%1").arg(key);
        return false;
    }
    return *it;
}

int TnBaseProp::getInt(const QString &key) const
{
    const auto it = ints.constFind(key);
    if (it == ints.constEnd()) {
        qCWarning(lcProp).noquote() << QStringLiteral("TnBaseProp::getInt. key=%1").arg(key);
        return 0;
    }
    return *it;
}

QString TnBaseProp::getString(const QString &key) const
{
    const auto it = strings.constFind(key);
    if (it == strings.constEnd()) {
        qCWarning(lcProp).noquote() << QStringLiteral("TnBaseProp::getString. key=%1").arg(key);
        return QString();
    }
    return *it;
}

QString TnBaseProp::getColorStr(const QString &key) const
{
    const auto it = colors.constFind(key);
    if (it == colors.constEnd()) {
        qCWarning(lcProp).noquote() << QStringLiteral("TnBaseProp::getColor. key=%1").arg(key);
        return QString();
    }
    return *it;
}

QString TnBaseProp::getHotkeyString(const QString &key) const
{
    return TnData::getHotkeyString(getString(key));
}

// Pending edits are dropped first, since data() would otherwise go on showing them over the
// defaults. The defaults operation then overwrites the keys it names, read-only ones included.
void TnBaseProp::restoreDefault()
{
    clearChange();
    isDefault = true;
    if (defaultsFunc)
        (this->*defaultsFunc)();
}

void TnBaseProp::clearChange()
{
    pendingBools.clear();
    pendingInts.clear();
    pendingStrings.clear();
    pendingColors.clear();
}

void TnBaseProp::applyChange()
{
    // Taken before the hashes are emptied below. Any pending entry counts as a change, even one
    // equal to the stored value.
    const bool any = !pendingBools.isEmpty() || !pendingInts.isEmpty()
                     || !pendingStrings.isEmpty() || !pendingColors.isEmpty();
    for (auto it = pendingBools.cbegin(); it != pendingBools.cend(); ++it)
        bools.insert(it.key(), it.value());
    for (auto it = pendingInts.cbegin(); it != pendingInts.cend(); ++it)
        ints.insert(it.key(), it.value());
    for (auto it = pendingStrings.cbegin(); it != pendingStrings.cend(); ++it)
        strings.insert(it.key(), it.value());
    for (auto it = pendingColors.cbegin(); it != pendingColors.cend(); ++it)
        colors.insert(it.key(), it.value());
    if (any)
        isDefault = false;
    clearChange();
}

QString TnBaseProp::getKeyStr(int key) const
{
    const QKeySequence seq(key);
    // Key code 0 gives an empty sequence, which ends here as an empty text.
    if (seq.count() != 1)
        return QString();
    // PortableText does not depend on the platform or language, unlike NativeText.
    return seq.toString(QKeySequence::PortableText);
}

QColor TnBaseProp::getColor(const QString &key) const
{
    return TnUtils::StrToColor(getColorStr(key));
}

QString TnBaseProp::getCaption(const QString &key) const
{
    const int row = indexOfKey(key);
    if (row < 0) {
        qCWarning(lcProp).noquote() << QStringLiteral("TnBaseProp::getCaption. key=%1").arg(key);
        return QString();
    }
    return items.at(row).caption;
}

// Looks in the value hashes, not in items, so a key can be found without having a row. DoubleType
// shares ints with IntType, and a separator is never found.
bool TnBaseProp::contains(const QString &key, DataTypes type) const
{
    switch (type) {
    case IntType:
    case DoubleType:
        return ints.contains(key);
    case BoolType:
        return bools.contains(key);
    case StringType:
    case HotkeyType:
    case SoundType:
    case EnumType:
        return strings.contains(key);
    case ColorType:
        return colors.contains(key);
    default:
        return false;
    }
}

// The setters write the stored value directly, creating the key if needed, and leave isDefault and
// the pending edits alone. An edit still pending for the same key replaces this value on
// applyChange().
void TnBaseProp::setBool(const QString &key, bool value)
{
    bools.insert(key, value);
}

// Applies no limits. For a DoubleType item the caller passes tenths, so 2.5 is given as 25.
void TnBaseProp::setInt(const QString &key, int value)
{
    ints.insert(key, value);
}

void TnBaseProp::setString(const QString &key, const QString &value)
{
    strings.insert(key, value);
}

void TnBaseProp::setColor(const QString &key, const QColor &value)
{
    colors.insert(key, TnUtils::ColorToStr(value));
}

void TnBaseProp::setVisibleKeys(const QSet<QString> &keys)
{
    hiddenKeys.clear();
    for (const PropEntry &it : std::as_const(items)) {
        // All separators share the key "sep", so they are shown or hidden together, depending on
        // whether keys contains it.
        if (!keys.contains(it.key))
            hiddenKeys.insert(it.key);
    }
}

// Has to come first in a create operation, as it also wipes rows, limits and flags. The pending
// edits are not emptied here but by restoreDefault().
void TnBaseProp::clear()
{
    items.clear();
    bools.clear();
    ints.clear();
    strings.clear();
    colors.clear();
    readOnlyKeys.clear();
    hiddenKeys.clear();
    intLimits.clear();
    enumLists.clear();
    // Flags of a previous schema must not leak into the next one.
    spinKeys.clear();
    emailKeys.clear();
    sysColorDialogKeys.clear();
}

void TnBaseProp::updateRow(int row)
{
    if (row < 0 || row >= items.size())
        return;
    const QModelIndex idx = index(row);
    // An empty role list tells the view that every role of the row may have changed.
    emit dataChanged(idx, idx, {});
}

// A linear, case-sensitive search that returns the first match, or -1 if there is none.
int TnBaseProp::indexOfKey(const QString &key) const
{
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).key == key)
            return i;
    }
    return -1;
}

void TnBaseProp::addItem(const QString &key, const QString &caption, DataTypes type,
                         const QString &url)
{
    items.append(PropEntry{key, caption, type, url});
}

void TnBaseProp::addSeparator()
{
    items.append(PropEntry{QStringLiteral("sep"), QString(), SeparatorType, QString()});
}

// For a DoubleType item give displayed units; clampLoadedInt() does the scaling to tenths.
void TnBaseProp::setLimits(const QString &key, int min, int max)
{
    intLimits.insert(key, IntLimits{min, max});
}

// The two lists run in parallel: names holds the values that are stored, captions the texts for
// the same positions.
void TnBaseProp::setEnum(const QString &key, const QStringList &names,
                         const QStringList &captions)
{
    enumLists.insert(key, EnumList{names, captions});
}
