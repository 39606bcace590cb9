/*
 * Holds the chart's Tarnex rules as a list model that QML can show and edit, and converts them to
 * and from JSON. Views read through data and write through set, with colors and times crossing
 * that border as text while the rows hold QColor and QTime. Changes made through the methods are
 * wrapped in the model's begin and end calls or followed by dataChanged, so code that alters the
 * public rows directly must inform the views itself. New and edited rows stay where they are until
 * sortRows or a read restores level order.
 */
#include "chart/overlays/tarnexlist.h"

#include "chart/overlays/timetexts.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtQml/qqml.h>

#include <algorithm>

namespace {

// Level order: larger time frames, then larger steps, then smaller type and value first.
bool tarnexBefore(const TarnexItem &a, const TarnexItem &b)
{
    // Each key decides only when the ones before it are equal. A rule with tf 3600 comes before
    // one with tf 60; at equal tf, tickSize 5 comes before 1; at equal type as well, val 100 comes
    // before 500. Equal rules must compare false both ways, as std::sort requires.
    if (a.tf != b.tf)
        return a.tf > b.tf;
    if (a.tickSize != b.tickSize)
        return a.tickSize > b.tickSize;
    if (a.type != b.type)
        return a.type < b.type;
    return a.val < b.val;
}

// Wrong JSON types read as missing keys.
TarnexItem readRule(const QJsonObject &o)
{
    // The second argument is returned for a missing key and for a value that is no boolean, so the
    // text "false" also gives the default.
    auto b = [&o](const char *key, bool missing) {
        return o.value(QLatin1String(key)).toBool(missing);
    };
    // toInt gives 0 for a number with a fraction too: 2.5 reads as 0, not 2.
    auto i = [&o](const char *key) { return o.value(QLatin1String(key)).toInt(0); };
    auto s = [&o](const char *key) { return o.value(QLatin1String(key)).toString(); };
    TarnexItem it;
    it.uuid = QUuid::fromString(s("uuid"));
    it.state = b("state", true);
    it.val = i("val");
    // The defaults for missing keys differ from those of a new TarnexItem: maxVal and a_log start
    // true in a new rule but read as false when their key is absent.
    it.maxVal = b("maxVal", false);
    it.type = i("type");
    it.tf = i("tf");
    it.tickSize = i("tickSize");
    it.side = i("side");
    it.back = TnUtils::StrToColor(s("back"));
    it.border = TnUtils::StrToColor(s("border"));
    it.pen = i("pen");
    // A missing or malformed time gives an invalid QTime, replacing the 00:00 or 23:59 the struct
    // starts with.
    it.tFrom = strToTime(s("tFrom"));
    it.tTo = strToTime(s("tTo"));
    it.alert = b("alert", false);
    it.a_repeat = b("a_repeat", false);
    it.a_log = b("a_log", false);
    it.a_send = b("a_send", false);
    it.a_focus = b("a_focus", false);
    it.a_msg = b("a_msg", false);
    // Sound names pass through acceptedSound here and in set, so both ways into the row apply the
    // same filter.
    it.a_sound = TnUtils::acceptedSound(s("a_sound"));
    // The working value belongs to the running chart and is not saved, so a rule that was read
    // starts again at -1.
    it.workValue = -1;
    return it;
}

} // namespace

TarnexList::TarnexList(QObject *parent)
    : QAbstractListModel(parent)
{
}

void TarnexList::registerQmlType()
{
    // Makes the enum known to the meta type system by name, so that it can travel in a QVariant.
    // Call this before QML that imports TarnexList is loaded.
    qRegisterMetaType<TarnexList::ColRoles>("TarnexList::ColRoles");
    if (qmlRegisterType<TarnexList>("TarnexList", 1, 0, "TarnexList") < 0)
        qWarning() << "QML type not registered: TarnexList";
}

int TarnexList::rowCount(const QModelIndex &) const
{
    return int(rows.size());
}

QVariant TarnexList::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    // An invalid index has row -1 and ends here too.
    if (row < 0 || row >= rows.size())
        return QVariant();
    const TarnexItem &it = rows.at(row);
    switch (role) {
    case StateRole:
        return it.state;
    case ValueRole:
        return it.val;
    case MaxValRole:
        return it.maxVal;
    case TypeRole:
        return it.type;
    case TfRole:
        return it.tf;
    case TickSizeRole:
        return it.tickSize;
    case SideRole:
        return it.side;
    case BackRole:
        // Colors leave as text, and set turns the text back, so QML never handles the QColor
        // itself.
        return TnUtils::ColorToStr(it.back);
    case BorderRole:
        return TnUtils::ColorToStr(it.border);
    case PenStyleRole:
        return it.pen;
    case TimeFromRole:
        return timeToStr(it.tFrom);
    case TimeToRole:
        return timeToStr(it.tTo);
    case AlertRole:
        return it.alert;
    case AlertRepeatRole:
        return it.a_repeat;
    case AlertLogRole:
        return it.a_log;
    case AlertSendRole:
        return it.a_send;
    case AlertFocusRole:
        return it.a_focus;
    case AlertMsgRole:
        return it.a_msg;
    case AlertSoundRole:
        return it.a_sound;
    default:
        // Qt's own view hints stay invalid; any other role gives the empty text.
        if (role < Qt::UserRole && role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        return QString();
    }
}

// The enum counts up from 257, one above Qt::UserRole, so SideRole is 263. Inserting a role in the
// middle of the enum shifts the later numbers and breaks QML that uses them.
QHash<int, QByteArray> TarnexList::roleNames() const
{
    // SideRole has no name: QML reaches it by number.
    return {{StateRole, "state_role"},
            {ValueRole, "value_role"},
            {MaxValRole, "max_val_role"},
            {TypeRole, "type_role"},
            {TfRole, "tf_role"},
            {TickSizeRole, "tick_size_role"},
            {BackRole, "back_role"},
            {BorderRole, "border_role"},
            {PenStyleRole, "pen_style_role"},
            {TimeFromRole, "time_from_role"},
            {TimeToRole, "time_to_role"},
            {AlertRole, "alert_role"},
            {AlertRepeatRole, "alert_repeat_role"},
            {AlertLogRole, "alert_log_role"},
            {AlertSendRole, "alert_send_role"},
            {AlertFocusRole, "alert_focus_role"},
            {AlertMsgRole, "alert_msg_role"},
            {AlertSoundRole, "alert_sound_role"}};
}

int TarnexList::addRow()
{
    TarnexItem it;
    // A new rule gets its own uuid at once, while its other fields keep the struct defaults.
    it.uuid = QUuid::createUuid();
    // The new row goes to the top, whatever its level, and the returned 0 is its index. Qt
    // requires the announced range to match the row that is inserted.
    beginInsertRows(QModelIndex(), 0, 0);
    rows.prepend(it);
    endInsertRows();
    return 0;
}

void TarnexList::delRow(int position)
{
    // The range must be checked before beginRemoveRows, since every begin call needs its end call
    // and a row that exists.
    if (position < 0 || position >= rows.size())
        return;
    beginRemoveRows(QModelIndex(), position, position);
    rows.removeAt(position);
    endRemoveRows();
}

// Each role expects the form that data returns for it: text for colors and times, plain values for
// the rest. A value that does not convert becomes false or 0. The row is not moved when a sort key
// such as tf changes, so the index stays valid during editing.
void TarnexList::set(int index, const QVariant &value, int role)
{
    if (index < 0 || index >= rows.size())
        return;
    TarnexItem &it = rows[index];
    switch (role) {
    case StateRole:
        it.state = value.toBool();
        break;
    case ValueRole:
        it.val = value.toInt();
        break;
    case MaxValRole:
        it.maxVal = value.toBool();
        break;
    case TypeRole:
        it.type = value.toInt();
        break;
    case TfRole:
        it.tf = value.toInt();
        break;
    case TickSizeRole:
        it.tickSize = value.toInt();
        break;
    case SideRole:
        it.side = value.toInt();
        break;
    case BackRole:
        it.back = TnUtils::StrToColor(value.toString());
        break;
    case BorderRole:
        it.border = TnUtils::StrToColor(value.toString());
        break;
    case PenStyleRole:
        it.pen = value.toInt();
        break;
    case TimeFromRole:
        it.tFrom = strToTime(value.toString());
        break;
    case TimeToRole:
        it.tTo = strToTime(value.toString());
        break;
    case AlertRole:
        it.alert = value.toBool();
        break;
    case AlertRepeatRole:
        it.a_repeat = value.toBool();
        break;
    case AlertLogRole:
        it.a_log = value.toBool();
        break;
    case AlertSendRole:
        it.a_send = value.toBool();
        break;
    case AlertFocusRole:
        it.a_focus = value.toBool();
        break;
    case AlertMsgRole:
        it.a_msg = value.toBool();
        break;
    case AlertSoundRole:
        it.a_sound = TnUtils::acceptedSound(value.toString());
        break;
    default:
        break;
    }
    const QModelIndex idx = this->index(index, 0);
    // Only the edited role is announced, so views need not fetch the rest of the row.
    emit dataChanged(idx, idx, {role});
}

void TarnexList::sortRows()
{
    // Sorting can move every row, so a reset is announced instead of single moves; views then drop
    // their selection and persistent indexes.
    beginResetModel();
    std::sort(rows.begin(), rows.end(), tarnexBefore);
    endResetModel();
}

QByteArray TarnexList::toJson() const
{
    QJsonArray list;
    for (const TarnexItem &it : rows) {
        QJsonObject o;
        o.insert(QLatin1String("uuid"), it.uuid.toString(QUuid::WithBraces));
        o.insert(QLatin1String("state"), it.state);
        o.insert(QLatin1String("val"), it.val);
        o.insert(QLatin1String("maxVal"), it.maxVal);
        o.insert(QLatin1String("type"), it.type);
        o.insert(QLatin1String("tf"), it.tf);
        o.insert(QLatin1String("tickSize"), it.tickSize);
        o.insert(QLatin1String("side"), it.side);
        o.insert(QLatin1String("back"), TnUtils::ColorToStr(it.back));
        o.insert(QLatin1String("border"), TnUtils::ColorToStr(it.border));
        o.insert(QLatin1String("pen"), it.pen);
        // An invalid time is written as an empty text and reads back as invalid.
        o.insert(QLatin1String("tFrom"), timeToStr(it.tFrom));
        o.insert(QLatin1String("tTo"), timeToStr(it.tTo));
        o.insert(QLatin1String("alert"), it.alert);
        o.insert(QLatin1String("a_repeat"), it.a_repeat);
        o.insert(QLatin1String("a_log"), it.a_log);
        o.insert(QLatin1String("a_send"), it.a_send);
        o.insert(QLatin1String("a_focus"), it.a_focus);
        o.insert(QLatin1String("a_msg"), it.a_msg);
        o.insert(QLatin1String("a_sound"), it.a_sound);
        list.append(o);
    }
    QJsonObject root;
    root.insert(QLatin1String("list"), list);
    return TnUtils::ObjectToJson(root);
}

bool TarnexList::fromJson(const QByteArray &json)
{
    QJsonObject root;
    if (!TnUtils::JsonToObject(json, &root)) {
        qCWarning(lcOverlays) << "Tarnex list not read, rules kept";
        return false;
    }
    // The rules are collected here first and the model is touched only when all have been read.
    // One bad entry among ten therefore leaves the old rows complete.
    QList<TarnexItem> read;
    const auto listIt = root.constFind(QLatin1String("list"));
    // An object without a "list" key is accepted and empties the rules; only a "list" that is
    // present but damaged fails.
    if (listIt != root.constEnd()) {
        // A damaged rule list fails the read instead of emptying the rules.
        if (!listIt->isArray()) {
            qCWarning(lcOverlays) << "Tarnex \"list\" is no array, rules kept";
            return false;
        }
        for (const QJsonValue &v : listIt->toArray()) {
            if (!v.isObject()) {
                qCWarning(lcOverlays) << "Tarnex rule is no object, rules kept";
                return false;
            }
            read.append(readRule(v.toObject()));
        }
    }
    beginResetModel();
    rows = read;
    // Sorted inside the reset, so views see the new rows only in level order.
    std::sort(rows.begin(), rows.end(), tarnexBefore);
    endResetModel();
    return true;
}
