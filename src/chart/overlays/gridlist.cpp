/*
 * Keeps the chart's grid rows as an editable list model that is stored as a JSON array. Edits
 * through addRow and set touch one row and raise needSort; sortRows later puts the rows into
 * drawing order and does nothing while that flag is down. fromJson replaces the whole list and
 * sorts it in one model reset, so it needs no sortRows call afterwards. Views hear about edits
 * through the model signals, while onChanged is a separate notice that delRow sends itself and
 * that a caller sends through emitChanged after adding or setting.
 */
#include "chart/overlays/gridlist.h"

#include "chart/overlays/timetexts.h"
#include "tnbaseutils.h"
#include "hub/tndata.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>

namespace {

// Drawing order: bands under lines, price grids over time grids, and within a kind
// larger bands under smaller ones.
bool gridBefore(const GridItem &a, const GridItem &b)
{
    // Each test decides only when the rows differ in it, so a later key counts only among equals.
    // A price band therefore still comes after a time line, because the price test runs first.
    const bool aPrice = a.gridType == GridTypes::GtPrice;
    const bool bPrice = b.gridType == GridTypes::GtPrice;
    if (aPrice != bPrice)
        return bPrice;
    if (a.isLine != b.isLine)
        return b.isLine;
    if (a.gridType != b.gridType)
        return a.gridType < b.gridType;
    qint64 ka = a.val;
    qint64 kb = b.val;
    // A time zone is compared by its length in seconds instead of val: 09:00 to 10:30 gives 5400.
    if (a.gridType == GridTypes::GtZoneTime) {
        ka = a.tFrom.secsTo(a.tTo);
        kb = b.tFrom.secsTo(b.tTo);
    }
    // Lines run from the smaller key to the larger and bands the other way: steps 10 and 50 are
    // drawn 10, 50 as lines but 50, 10 as bands, so the narrow band is not covered by the wide
    // one. Equal keys give false both ways, as std::sort requires.
    return a.isLine ? ka < kb : ka > kb;
}

// Missing or mistyped flags and numbers take the fallbacks given here, so a partial object still
// yields a row.
GridItem readRow(const QJsonObject &o)
{
    GridItem it;
    it.state = o.value(QLatin1String("state")).toBool(true);
    it.gridType = o.value(QLatin1String("gridType")).toInt(0);
    it.val = o.value(QLatin1String("val")).toInt(0);
    bool ok = false;
    // The price is expected as text with a decimal point; a JSON number gives an empty string here
    // and ends as 0.
    const double p = o.value(QLatin1String("priceStart")).toString().toDouble(&ok);
    it.priceStart = ok ? p : 0;
    it.isLine = o.value(QLatin1String("isLine")).toBool(false);
    it.penStyle = o.value(QLatin1String("penStyle")).toInt(2);
    it.color1 = TnUtils::StrToColor(o.value(QLatin1String("color1")).toString());
    it.color2 = TnUtils::StrToColor(o.value(QLatin1String("color2")).toString());
    it.tFrom = strToTime(o.value(QLatin1String("tFrom")).toString());
    it.tTo = strToTime(o.value(QLatin1String("tTo")).toString());
    return it;
}

} // namespace

GridList::GridList(QObject *parent)
    : QAbstractListModel(parent)
{
}

int GridList::rowCount(const QModelIndex &) const
{
    return int(rows.size());
}

// The text is derived from the row on each call and not stored, so it follows edits of the type,
// val, tFrom and tTo.
QString GridList::stepText(const GridItem &item) const
{
    switch (item.gridType) {
    case GridTypes::GtPrice:
        return QString::number(item.val) + QLatin1String(" pips");
    case GridTypes::GtZoneTime:
        return timeToStr(item.tFrom) + QLatin1String(" - ") + timeToStr(item.tTo);
    case GridTypes::GtTime:
        return TnData::timeFrameToStr(item.val, true);
    default:
        return QString();
    }
}

QVariant GridList::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= rows.size())
        return QVariant();
    const GridItem &it = rows.at(row);
    switch (role) {
    case GridTypes::StateRole:
        return it.state;
    case GridTypes::TypeRole:
        return it.gridType;
    case GridTypes::ValueRole:
        return it.val;
    case GridTypes::IsLineRole:
        return it.isLine;
    case GridTypes::PenStyleRole:
        return it.penStyle;
    case GridTypes::Color1Role:
        return TnUtils::ColorToStr(it.color1);
    case GridTypes::Color2Role:
        return TnUtils::ColorToStr(it.color2);
    case GridTypes::TimeFromRole:
        return timeToStr(it.tFrom);
    case GridTypes::TimeToRole:
        return timeToStr(it.tTo);
    case GridTypes::TextValueRole:
        return stepText(it);
    case GridTypes::PriceStartRole:
        return TnData::doubleToStr(it.priceStart);
    default:
        // Qt's own view hints stay invalid; any other role gives the empty text.
        if (role < Qt::UserRole && role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        return QString();
    }
}

QHash<int, QByteArray> GridList::roleNames() const
{
    return {{GridTypes::StateRole, "state_role"},
            {GridTypes::TypeRole, "type_role"},
            {GridTypes::ValueRole, "value_role"},
            {GridTypes::IsLineRole, "is_line_role"},
            {GridTypes::PenStyleRole, "pen_style_role"},
            {GridTypes::Color1Role, "color1_role"},
            {GridTypes::Color2Role, "color2_role"},
            {GridTypes::TimeFromRole, "time_from_role"},
            {GridTypes::TimeToRole, "time_to_role"},
            {GridTypes::TextValueRole, "text_value_role"}};
}

// The new row goes to the top with default values and stays there until sortRows runs.
int GridList::addRow()
{
    needSort = true;
    beginInsertRows(QModelIndex(), 0, 0);
    rows.prepend(GridItem());
    endInsertRows();
    return 0;
}

void GridList::delRow(int position)
{
    if (position < 0 || position >= rows.size())
        return;
    beginRemoveRows(QModelIndex(), position, position);
    // Removing a row cannot disturb the order of the rest, so needSort stays as it is.
    rows.removeAt(position);
    endRemoveRows();
    emit onChanged();
}

void GridList::set(int index, const QVariant &value, int role)
{
    if (index < 0 || index >= rows.size() || role == GridTypes::TextValueRole)
        return;
    GridItem &it = rows[index];
    switch (role) {
    case GridTypes::StateRole:
        it.state = value.toBool();
        break;
    case GridTypes::TypeRole:
        it.gridType = value.toInt();
        break;
    case GridTypes::ValueRole:
        it.val = value.toInt();
        break;
    case GridTypes::IsLineRole:
        it.isLine = value.toBool();
        break;
    case GridTypes::PenStyleRole:
        it.penStyle = value.toInt();
        break;
    case GridTypes::Color1Role:
        it.color1 = TnUtils::StrToColor(value.toString());
        break;
    case GridTypes::Color2Role:
        it.color2 = TnUtils::StrToColor(value.toString());
        break;
    case GridTypes::TimeFromRole:
        it.tFrom = strToTime(value.toString());
        break;
    case GridTypes::TimeToRole:
        it.tTo = strToTime(value.toString());
        break;
    case GridTypes::PriceStartRole: {
        bool ok = false;
        // Typed input follows the user's locale, so 1,5 reads as 1.5 where the comma is the
        // decimal sign; text that is no number gives 0.
        const double p = QLocale::system().toDouble(value.toString(), &ok);
        it.priceStart = ok ? p : 0;
        break;
    }
    default:
        break;
    }
    needSort = true;
    const QModelIndex idx = this->index(index, 0);
    // The step text is reported too, since it may depend on the field just set.
    emit dataChanged(idx, idx, {role, GridTypes::TextValueRole});
}

void GridList::emitChanged()
{
    emit onChanged();
}

QString GridList::gridTypeToStr(GridTypes::GridType val)
{
    switch (val) {
    case GridTypes::GtTime:
        return tr("Time");
    case GridTypes::GtZoneTime:
        return tr("Time Zone");
    case GridTypes::GtPrice:
        return tr("Price");
    }
    return QString();
}

QByteArray GridList::toJson() const
{
    QJsonArray arr;
    for (const GridItem &it : rows) {
        QJsonObject o;
        o.insert(QLatin1String("state"), it.state);
        o.insert(QLatin1String("gridType"), it.gridType);
        o.insert(QLatin1String("val"), it.val);
        // Written as text because readRow reads this key only as a string.
        o.insert(QLatin1String("priceStart"), TnBaseUtils::doubleToString(12, it.priceStart));
        o.insert(QLatin1String("isLine"), it.isLine);
        o.insert(QLatin1String("penStyle"), it.penStyle);
        o.insert(QLatin1String("color1"), TnUtils::ColorToStr(it.color1));
        o.insert(QLatin1String("color2"), TnUtils::ColorToStr(it.color2));
        o.insert(QLatin1String("tFrom"), timeToStr(it.tFrom));
        o.insert(QLatin1String("tTo"), timeToStr(it.tTo));
        arr.append(o);
    }
    return TnUtils::ArrayToJson(arr);
}

bool GridList::fromJson(const QByteArray &json)
{
    QJsonArray arr;
    // A damaged text keeps the rows the owner set (its defaults) and says so.
    if (!TnUtils::JsonToArray(json, &arr)) {
        qCWarning(lcOverlays) << "grid list not read, rows kept";
        return false;
    }
    beginResetModel();
    rows.clear();
    // An element that is no object converts to an empty one and becomes a row of fallbacks.
    for (const QJsonValue &v : arr)
        rows.append(readRow(v.toObject()));
    // Sorted inside this reset rather than in a nested one.
    std::sort(rows.begin(), rows.end(), gridBefore);
    needSort = false;
    endResetModel();
    return true;
}

// A reset makes views rebuild, so it is spared while no edit has been made since the last sort.
void GridList::sortRows()
{
    if (!needSort)
        return;
    needSort = false;
    beginResetModel();
    std::sort(rows.begin(), rows.end(), gridBefore);
    endResetModel();
}

void GridList::setDefault()
{
    GridItem it;
    it.val = 86460;
    it.color1 = Qt::gray;
    rows = {it};
}
