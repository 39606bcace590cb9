/*
 * Holds the rows of the vertical histogram list, each a bar or line strip with a type, colors and
 * sizes, as a model for views and as a JSON array. The owner fills the rows with setDefault or
 * fromJson, views read them through data, and set changes one field at a time. The two signals are
 * separate: set announces dataChanged to the views, while onChanged goes out only when emitChanged
 * is called. Row order is kept as given; nothing here sorts.
 */
#include "chart/overlays/verthistlist.h"

#include "chart/overlays/timetexts.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Sets only the three fields that tell rows apart; pen, sizes and colors keep the VertHistItem
// defaults.
VertHistItem makeRow(bool state, int hType, bool isLine)
{
    VertHistItem it;
    it.state = state;
    it.hType = hType;
    it.isLine = isLine;
    return it;
}

// Wrong JSON types read as missing keys.
VertHistItem readRow(const QJsonObject &o)
{
    // Each toBool or toInt argument is the value for a missing or mistyped key: a row without
    // "state" is on, and one without "lineWidth" gets 1. An array element that is no object
    // arrives here as an empty object and becomes such a default row instead of failing the read.
    VertHistItem it;
    it.state = o.value(QLatin1String("state")).toBool(true);
    it.hType = o.value(QLatin1String("hType")).toInt(0);
    it.isLine = o.value(QLatin1String("isLine")).toBool(false);
    it.penStyle = o.value(QLatin1String("penStyle")).toInt(0);
    it.lineWidth = o.value(QLatin1String("lineWidth")).toInt(1);
    it.scaleArea = o.value(QLatin1String("scaleArea")).toBool(false);
    it.hSize = o.value(QLatin1String("hSize")).toInt(0);
    it.sizeType = o.value(QLatin1String("sizeType")).toInt(0);
    it.color = TnUtils::StrToColor(o.value(QLatin1String("color")).toString());
    it.colorBuy = TnUtils::StrToColor(o.value(QLatin1String("colorBuy")).toString());
    it.colorSell = TnUtils::StrToColor(o.value(QLatin1String("colorSell")).toString());
    // Tested for, unlike the other colors, so that rows stored without this key keep the
    // VertHistItem text color.
    if (o.contains(QLatin1String("colorText")))
        it.colorText = TnUtils::StrToColor(o.value(QLatin1String("colorText")).toString());
    return it;
}

// The position is the VHistType value, so the order must follow that enum, and a new type needs
// its text at the matching place. The macro only marks the texts for translation; tr in hTypeToStr
// translates them at run time, and its class context must equal the "VertHistList" named here.
const char *const TypeTexts[] = {
    QT_TRANSLATE_NOOP("VertHistList", "Volume"),
    QT_TRANSLATE_NOOP("VertHistList", "Delta"),
    QT_TRANSLATE_NOOP("VertHistList", "Delta,%"),
    QT_TRANSLATE_NOOP("VertHistList", "Trades"),
    QT_TRANSLATE_NOOP("VertHistList", "Max Trade"),
    QT_TRANSLATE_NOOP("VertHistList", "Max Tick"),
    QT_TRANSLATE_NOOP("VertHistList", "Ticks"),
    QT_TRANSLATE_NOOP("VertHistList", "Day Cumulative Delta"),
    QT_TRANSLATE_NOOP("VertHistList", "Chart Cumulative Delta"),
    QT_TRANSLATE_NOOP("VertHistList", "Average Volume"),
    QT_TRANSLATE_NOOP("VertHistList", "Weis Wave"),
    QT_TRANSLATE_NOOP("VertHistList", "Open Interest Delta"),
    QT_TRANSLATE_NOOP("VertHistList", "Reverse Init Volume"),
    QT_TRANSLATE_NOOP("VertHistList", "Cash"),
    QT_TRANSLATE_NOOP("VertHistList", "Bar Size"),
    QT_TRANSLATE_NOOP("VertHistList", "2nd Chart Delta"),
    QT_TRANSLATE_NOOP("VertHistList", "Relative Volume,%"),
    QT_TRANSLATE_NOOP("VertHistList", "Max Delta"),
    QT_TRANSLATE_NOOP("VertHistList", "Min Delta"),
    QT_TRANSLATE_NOOP("VertHistList", "Open Interest"),
};

} // namespace

VertHistList::VertHistList(QObject *parent)
    : QAbstractListModel(parent)
{
}

int VertHistList::rowCount(const QModelIndex &) const
{
    return int(rows.size());
}

QVariant VertHistList::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    // Also covers an invalid index, whose row is -1.
    if (row < 0 || row >= rows.size())
        return QVariant();
    const VertHistItem &it = rows.at(row);
    switch (role) {
    case VertHistTypes::StateRole:
        return it.state;
    case VertHistTypes::TypeRole:
        return it.hType;
    case VertHistTypes::IsLineRole:
        return it.isLine;
    case VertHistTypes::PenStyleRole:
        return it.penStyle;
    case VertHistTypes::ColorRole:
        // Colors are handed out as text, the same form that set accepts and toJson writes.
        return TnUtils::ColorToStr(it.color);
    case VertHistTypes::ColorBuyRole:
        return TnUtils::ColorToStr(it.colorBuy);
    case VertHistTypes::ColorSellRole:
        return TnUtils::ColorToStr(it.colorSell);
    case VertHistTypes::SizeRole:
        return it.hSize;
    case VertHistTypes::SizeTypeRole:
        return it.sizeType;
    case VertHistTypes::ScaleAreaRole:
        return it.scaleArea;
    case VertHistTypes::LineWidthRole:
        return it.lineWidth;
    case VertHistTypes::ColorTextRole:
        return TnUtils::ColorToStr(it.colorText);
    default:
        // Qt's own view hints stay invalid; any other role gives the empty text.
        if (role < Qt::UserRole && role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        return QString();
    }
}

QHash<int, QByteArray> VertHistList::roleNames() const
{
    // Every role that data answers has a name here, so QML delegates can use names throughout. A
    // new role needs entries here, in data and, if it is editable, in set.
    return {{VertHistTypes::StateRole, "state_role"},
            {VertHistTypes::TypeRole, "type_role"},
            {VertHistTypes::IsLineRole, "is_line_role"},
            {VertHistTypes::PenStyleRole, "pen_style_role"},
            {VertHistTypes::ColorRole, "color_role"},
            {VertHistTypes::ColorBuyRole, "color_buy_role"},
            {VertHistTypes::ColorSellRole, "color_sell_role"},
            {VertHistTypes::SizeRole, "size_role"},
            {VertHistTypes::SizeTypeRole, "size_type_role"},
            {VertHistTypes::ScaleAreaRole, "scale_area_role"},
            {VertHistTypes::LineWidthRole, "line_width_role"},
            {VertHistTypes::ColorTextRole, "color_text_role"}};
}

// Writes one field of one row and tells the views. An attempt to change IsLineRole, like a row out
// of range, returns early without a signal.
void VertHistList::set(int index, const QVariant &value, int role)
{
    // The kind of strip (bar or line) is fixed when the row is made.
    if (index < 0 || index >= rows.size() || role == VertHistTypes::IsLineRole)
        return;
    VertHistItem &it = rows[index];
    switch (role) {
    case VertHistTypes::StateRole:
        it.state = value.toBool();
        break;
    case VertHistTypes::TypeRole:
        // The number is stored without a range check; hTypeToStr later gives an empty text for a
        // type outside its table.
        it.hType = value.toInt();
        break;
    case VertHistTypes::PenStyleRole:
        it.penStyle = value.toInt();
        break;
    case VertHistTypes::ColorRole:
        it.color = TnUtils::StrToColor(value.toString());
        break;
    case VertHistTypes::ColorBuyRole:
        it.colorBuy = TnUtils::StrToColor(value.toString());
        break;
    case VertHistTypes::ColorSellRole:
        it.colorSell = TnUtils::StrToColor(value.toString());
        break;
    case VertHistTypes::SizeRole:
        it.hSize = value.toInt();
        break;
    case VertHistTypes::SizeTypeRole:
        it.sizeType = value.toInt();
        break;
    case VertHistTypes::ScaleAreaRole:
        it.scaleArea = value.toBool();
        break;
    case VertHistTypes::LineWidthRole:
        it.lineWidth = value.toInt();
        break;
    case VertHistTypes::ColorTextRole:
        it.colorText = TnUtils::StrToColor(value.toString());
        break;
    default:
        break;
    }
    const QModelIndex idx = this->index(index, 0);
    // Names just the edited role, so bindings to the other roles are not refreshed.
    emit dataChanged(idx, idx, {role});
}

void VertHistList::emitChanged()
{
    // Lets the caller make several set calls and report them once, since set does not emit
    // onChanged itself.
    emit onChanged();
}

QString VertHistList::hTypeToStr(VertHistTypes::VHistType val)
{
    const int i = int(val);
    // The table has 20 texts, so 0 to 19 are valid: 0 gives "Volume", 19 gives "Open Interest",
    // and -1 or 20 give an empty text. The limit comes from the array size and follows when a text
    // is added.
    if (i < 0 || i >= int(sizeof(TypeTexts) / sizeof(TypeTexts[0])))
        return QString();
    return tr(TypeTexts[i]);
}

void VertHistList::setDefault()
{
    // Eight rows, the number fromJson compares with. The first two are bars and switched on; the
    // other six are lines and start switched off.
    rows = {makeRow(true, VertHistTypes::VtVol, false),
            makeRow(true, VertHistTypes::VtDelta, false),
            makeRow(false, VertHistTypes::VtDayCumDelta, true),
            makeRow(false, VertHistTypes::TnAvgVol, true),
            makeRow(false, VertHistTypes::TnWeisWave, true),
            makeRow(false, VertHistTypes::VtTrades, true),
            makeRow(false, VertHistTypes::VtMaxTrade, true),
            makeRow(false, VertHistTypes::TnRelativeVolume, true)};
}

QByteArray VertHistList::toJson() const
{
    // The rows are the array itself, without an enclosing object, and their order in the array is
    // the order of the rows after a read.
    QJsonArray arr;
    for (const VertHistItem &it : rows) {
        QJsonObject o;
        o.insert(QLatin1String("state"), it.state);
        o.insert(QLatin1String("hType"), it.hType);
        o.insert(QLatin1String("isLine"), it.isLine);
        o.insert(QLatin1String("penStyle"), it.penStyle);
        o.insert(QLatin1String("lineWidth"), it.lineWidth);
        o.insert(QLatin1String("scaleArea"), it.scaleArea);
        o.insert(QLatin1String("hSize"), it.hSize);
        o.insert(QLatin1String("sizeType"), it.sizeType);
        o.insert(QLatin1String("color"), TnUtils::ColorToStr(it.color));
        o.insert(QLatin1String("colorBuy"), TnUtils::ColorToStr(it.colorBuy));
        o.insert(QLatin1String("colorSell"), TnUtils::ColorToStr(it.colorSell));
        o.insert(QLatin1String("colorText"), TnUtils::ColorToStr(it.colorText));
        arr.append(o);
    }
    return TnUtils::ArrayToJson(arr);
}

bool VertHistList::fromJson(const QByteArray &json)
{
    QJsonArray arr;
    // A damaged text keeps the rows the owner set (its defaults) and says so.
    if (!TnUtils::JsonToArray(json, &arr)) {
        qCWarning(lcOverlays) << "vertical histogram list not read, rows kept";
        return false;
    }
    // Starts only after the text has parsed, so the failing path leaves the model without an open
    // reset.
    beginResetModel();
    rows.clear();
    for (const QJsonValue &v : arr)
        rows.append(readRow(v.toObject()));
    // One row at most is added, whatever the shortfall.
    if (rows.size() < 8)
        rows.append(makeRow(false, VertHistTypes::VtMaxTrade, true));
    endResetModel();
    return true;
}
