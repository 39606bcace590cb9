/*
 * Keeps the chart's VWAP lines as a list model and converts them to and from JSON. Band edits go
 * through a copy: setupDev loads a row's bands into p_dev, the dialog changes them there, and
 * syncDev writes them back to the row. Loading builds all new rows before it touches the current
 * ones, so a failed read changes nothing. As in the band model, onChanged is raised only by
 * emitChanged.
 */
#include "chart/overlays/vwaplist.h"

#include "chart/overlays/timetexts.h"
#include "app/tnqmltype.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Wrong JSON types read as missing keys.
VwapDevItem readBand(const QJsonObject &o)
{
    VwapDevItem b;
    // The fallbacks are zeros, not VwapDevItem's defaults: a band without a lineWidth key gets
    // width 0, not 1, and one without devType counts in deviations.
    b.devSize = o.value(QLatin1String("devSize")).toInt(0);
    b.devType = o.value(QLatin1String("devType")).toInt(0);
    b.color = TnUtils::StrToColor(o.value(QLatin1String("color")).toString());
    b.lineWidth = o.value(QLatin1String("lineWidth")).toInt(0);
    return b;
}

// Null when the row's band list is damaged (present but not an array of objects).
VwapItem *readRow(const QJsonObject &o)
{
    // The bands are read before the row is allocated, so the early null returns have nothing to
    // free.
    QList<VwapDevItem> bands;
    const auto devIt = o.constFind(QLatin1String("dev"));
    if (devIt != o.constEnd()) {
        if (!devIt->isArray())
            return nullptr;
        for (const QJsonValue &v : devIt->toArray()) {
            if (!v.isObject())
                return nullptr;
            bands.append(readBand(v.toObject()));
        }
    }
    auto *it = new VwapItem;
    // A row without this key reads as switched on, although a new VwapItem starts switched off.
    it->state = o.value(QLatin1String("state")).toBool(true);
    it->tf = o.value(QLatin1String("tf")).toInt(0);
    it->color = TnUtils::StrToColor(o.value(QLatin1String("color")).toString());
    it->lineWidth = o.value(QLatin1String("lineWidth")).toInt(0);
    if (o.contains(QLatin1String("timeStart")))
        it->timeStart = strToTime(o.value(QLatin1String("timeStart")).toString());
    // Replaces the two bands the constructor made, so a missing or empty list gives a line without
    // bands.
    it->dev.items = bands;
    return it;
}

} // namespace

VwapItem::VwapItem()
{
    dev.setDefault();
}

VwapList::VwapList(QObject *parent)
    : QAbstractListModel(parent)
{
}

VwapList::~VwapList()
{
    // The rows are owned here. VwapItem holds a QObject and cannot be copied, which is why the
    // list stores pointers.
    qDeleteAll(rows);
}

int VwapList::rowCount(const QModelIndex &) const
{
    return int(rows.size());
}

QVariant VwapList::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= rows.size())
        return QVariant();
    const VwapItem *it = rows.at(row);
    switch (role) {
    case VwapTypes::StateRole:
        return it->state;
    case VwapTypes::TfRole:
        return it->tf;
    case VwapTypes::ColorRole:
        return TnUtils::ColorToStr(it->color);
    case VwapTypes::LineWidthRole:
        return it->lineWidth;
    case VwapTypes::TimeRole:
        return timeToStr(it->timeStart);
    default:
        // Qt's own view hints stay invalid; any other role gives the empty text.
        if (role < Qt::UserRole && role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        return QString();
    }
}

QHash<int, QByteArray> VwapList::roleNames() const
{
    return {{VwapTypes::StateRole, "state_role"},
            {VwapTypes::TfRole, "tf_role"},
            {VwapTypes::ColorRole, "color_role"},
            {VwapTypes::LineWidthRole, "line_width_role"},
            {VwapTypes::TimeRole, "time_role"}};
}

void VwapList::set(int index, const QVariant &value, int role)
{
    if (index < 0 || index >= rows.size())
        return;
    VwapItem *it = rows.at(index);
    switch (role) {
    case VwapTypes::StateRole:
        it->state = value.toBool();
        break;
    case VwapTypes::TfRole:
        it->tf = value.toInt();
        break;
    case VwapTypes::ColorRole:
        it->color = TnUtils::StrToColor(value.toString());
        break;
    case VwapTypes::LineWidthRole:
        it->lineWidth = value.toInt();
        break;
    case VwapTypes::TimeRole:
        it->timeStart = strToTime(value.toString());
        break;
    default:
        break;
    }
    const QModelIndex idx = this->index(index, 0);
    emit dataChanged(idx, idx, {role});
}

// Fills the editing copy. Later edits of p_dev do not reach the row until syncDev, and an index
// outside the rows, such as -1, leaves the copy empty.
void VwapList::setupDev(int index)
{
    if (index >= 0 && index < rows.size())
        p_dev.resetItems(rows.at(index)->dev.items);
    else
        p_dev.resetItems({});
}

// Expects the index last given to setupDev; another valid index would overwrite that row's bands
// with those of the edited one. No signal is raised here, so listeners learn of the change through
// emitChanged.
void VwapList::syncDev(int index)
{
    if (index < 0 || index >= rows.size())
        return;
    rows.at(index)->dev.items = p_dev.items;
}

void VwapList::emitChanged()
{
    emit onChanged();
}

QString VwapList::devTypeToStr(VwapTypes::DevType val)
{
    switch (val) {
    case VwapTypes::DtPers:
        return tr("Deviation");
    case VwapTypes::DtPips:
        return tr("Fixed, pips");
    }
    return QString();
}

void VwapList::clearRows()
{
    beginResetModel();
    // The rows are deleted inside the reset, so views drop their indexes along with them.
    qDeleteAll(rows);
    rows.clear();
    endResetModel();
}

void VwapList::setDefault()
{
    clearRows();
    // Four lines, all switched off: one each for session, week and month, and 0 for the whole
    // chart.
    for (int tf : {int(TnQmlType::TfSession), int(TnQmlType::TfWeek), int(TnQmlType::TfMonth), 0}) {
        auto *it = new VwapItem;
        it->tf = tf;
        rows.append(it);
    }
}

QByteArray VwapList::toJson() const
{
    QJsonArray arr;
    for (const VwapItem *it : rows) {
        QJsonObject o;
        o.insert(QLatin1String("state"), it->state);
        o.insert(QLatin1String("tf"), it->tf);
        o.insert(QLatin1String("color"), TnUtils::ColorToStr(it->color));
        o.insert(QLatin1String("lineWidth"), it->lineWidth);
        // An invalid time is left out, and a row read without the key starts at midnight.
        if (it->timeStart.isValid())
            o.insert(QLatin1String("timeStart"), timeToStr(it->timeStart));
        QJsonArray dev;
        for (const VwapDevItem &b : it->dev.items) {
            QJsonObject bo;
            bo.insert(QLatin1String("devSize"), b.devSize);
            bo.insert(QLatin1String("devType"), b.devType);
            bo.insert(QLatin1String("color"), TnUtils::ColorToStr(b.color));
            bo.insert(QLatin1String("lineWidth"), b.lineWidth);
            dev.append(bo);
        }
        o.insert(QLatin1String("dev"), dev);
        arr.append(o);
    }
    return TnUtils::ArrayToJson(arr);
}

bool VwapList::fromJson(const QByteArray &json)
{
    QJsonArray arr;
    if (!TnUtils::JsonToArray(json, &arr))
        return false;
    // Read everything first: a damaged band list fails the read and keeps the rows.
    QList<VwapItem *> read;
    for (qsizetype i = 0; i < arr.size(); ++i) {
        // An entry that is no object converts to an empty one, so it becomes a row of fallback
        // values and does not fail the read.
        VwapItem *it = readRow(arr.at(i).toObject());
        if (!it) {
            qCWarning(lcOverlays) << "VWAP row" << i << "has a damaged band list; rows kept";
            // Frees the rows built so far; the model has not been reset yet, so views notice
            // nothing.
            qDeleteAll(read);
            return false;
        }
        read.append(it);
    }
    beginResetModel();
    qDeleteAll(rows);
    // Ownership of the new items passes to the list here, after the old ones are deleted.
    rows = read;
    // Short lists are filled up to four rows with default items: two saved rows gain two that are
    // switched off. Longer lists are kept whole.
    while (rows.size() < 4)
        rows.append(new VwapItem);
    endResetModel();
    return true;
}
