/*
 * Holds the horizontal histogram rows as a list model, together with the price levels that carry
 * their figures. A row's position is also its slot number: the same index picks its value and cell
 * in each level and its list in pocLists, so rows must not be reordered without moving that data.
 * Settings go in and out as JSON or through set, while working results such as totals and prices
 * are cleared separately and are not stored. Levels are kept in ascending price by findOrAddLevel,
 * and findLevel and valueArea rely on that order.
 */
#include "chart/overlays/horzhistlist.h"

#include "chart/overlays/timetexts.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {

// Stands for a price that is not known; test it with std::isnan, since NaN equals nothing, not
// even itself.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// A present key of the wrong type reads as false / 0; an absent key as the fallback.
bool readBool(const QJsonObject &o, const char *key, bool missing)
{
    // Looking the key up keeps absent and mistyped apart, which toBool with a fallback would not:
    // for mvLabel an absent key gives true, while a text value gives false.
    const auto it = o.constFind(QLatin1String(key));
    if (it == o.constEnd())
        return missing;
    return it->isBool() ? it->toBool() : false;
}

int readInt(const QJsonObject &o, const char *key, int missing)
{
    const auto it = o.constFind(QLatin1String(key));
    if (it == o.constEnd())
        return missing;
    // Fractions count as the wrong type too, so 2.5 gives 0.
    return it->toInt(0);
}

// Unlike the two readers above, a key of the wrong type takes the fallback here, just as an absent
// one does.
QColor readColor(const QJsonObject &o, const char *key, const QColor &missing)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? TnUtils::StrToColor(v.toString()) : missing;
}

// The fallbacks are given here and not taken from HorzHistItem, so an absent key keeps its meaning
// even if that type's initialisers change.
HorzHistItem readRow(const QJsonObject &o)
{
    HorzHistItem it;
    it.state = readBool(o, "state", false);
    it.vType = readInt(o, "vType", 0);
    it.tf = readInt(o, "tf", 0);
    it.tfLastMin = readInt(o, "tfLastMin", 0);
    it.selfArea = readBool(o, "selfArea", false);
    it.hSize = readInt(o, "hSize", 0);
    it.sizeType = readInt(o, "sizeType", 0);
    it.hlLine = readBool(o, "hlLine", false);
    it.color = readColor(o, "color", QColor());
    it.colorBuy = readColor(o, "colorBuy", QColor());
    it.colorSell = readColor(o, "colorSell", QColor());
    it.colorText = readColor(o, "colorText", QColor());
    it.mvRay = readBool(o, "mvRay", false);
    it.mvOnly = readBool(o, "mvOnly", false);
    it.colorMV = readColor(o, "colorMV", QColor());
    it.mvLabel = readBool(o, "mvLabel", true);
    it.mvWidth = readInt(o, "mvWidth", 1);
    it.pocLevel = readInt(o, "pocLevel", 1);
    it.tpoSize = readInt(o, "tpoSize", 0);
    it.tpoRay = readBool(o, "tpoRay", false);
    it.colorTPO = readColor(o, "colorTPO", Qt::gray);
    it.colorOutTPO = readColor(o, "colorOutTPO", Qt::blue);
    it.tpo2Size = readInt(o, "tpo2Size", 0);
    it.colorTPO2 = readColor(o, "colorTPO2", Qt::yellow);
    return it;
}

// Fills an unused slot with a switched-off monthly volume row, so the list gets its full length
// however few rows were stored.
HorzHistItem paddingRow()
{
    HorzHistItem it;
    it.state = false;
    it.vType = HorzHistTypes::VtVol;
    it.tf = HorzHistTypes::VtfMonth;
    it.mvRay = it.mvOnly = true;
    return it;
}

} // namespace

HorzHistLevel::HorzHistLevel()
{
    for (LimitCellState &c : cells)
        LimitApplyG::reset(c);
}

// Delegates to the default constructor so that a level made for a price has its cells reset as
// well.
HorzHistLevel::HorzHistLevel(double p)
    : HorzHistLevel()
{
    price = p;
}

HorzHistList::HorzHistList(QObject *parent)
    : QAbstractListModel(parent)
{
}

int HorzHistList::rowCount(const QModelIndex &) const
{
    return int(rows.size());
}

QVariant HorzHistList::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= rows.size())
        return QVariant();
    const HorzHistItem &it = rows.at(row);
    switch (role) {
    case HorzHistTypes::StateRole:
        return it.state;
    case HorzHistTypes::TypeRole:
        return it.vType;
    case HorzHistTypes::TfRole:
        return it.tf;
    case HorzHistTypes::TfLastMinRole:
        return it.tfLastMin;
    case HorzHistTypes::ColorRole:
        return TnUtils::ColorToStr(it.color);
    case HorzHistTypes::ColorBuyRole:
        return TnUtils::ColorToStr(it.colorBuy);
    case HorzHistTypes::ColorSellRole:
        return TnUtils::ColorToStr(it.colorSell);
    case HorzHistTypes::MaxVolColorRole:
        return TnUtils::ColorToStr(it.colorMV);
    case HorzHistTypes::MaxVolRayRole:
        return it.mvRay;
    case HorzHistTypes::MaxVolOnlyRole:
        return it.mvOnly;
    case HorzHistTypes::SizeRole:
        return it.hSize;
    case HorzHistTypes::SizeTypeRole:
        return it.sizeType;
    case HorzHistTypes::SelfAreaRole:
        return it.selfArea;
    case HorzHistTypes::ColorTextRole:
        return TnUtils::ColorToStr(it.colorText);
    case HorzHistTypes::TpoSizeRole:
        return it.tpoSize;
    case HorzHistTypes::TpoColorRole:
        return TnUtils::ColorToStr(it.colorTPO);
    case HorzHistTypes::TpoOutColorRole:
        return TnUtils::ColorToStr(it.colorOutTPO);
    case HorzHistTypes::Tpo2SizeRole:
        return it.tpo2Size;
    case HorzHistTypes::Tpo2ColorRole:
        return TnUtils::ColorToStr(it.colorTPO2);
    case HorzHistTypes::TpoRayRole:
        return it.tpoRay;
    case HorzHistTypes::HighLowLineRole:
        return it.hlLine;
    case HorzHistTypes::MaxVolLabel:
        return it.mvLabel;
    case HorzHistTypes::MaxVolWidth:
        return it.mvWidth;
    case HorzHistTypes::PocLevel:
        return it.pocLevel;
    default:
        // Qt's own view hints stay invalid; any other role gives the empty text.
        if (role < Qt::UserRole && role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        return QString();
    }
}

QHash<int, QByteArray> HorzHistList::roleNames() const
{
    return {{HorzHistTypes::StateRole, "state_role"},
            {HorzHistTypes::TypeRole, "type_role"},
            {HorzHistTypes::TfRole, "tf_role"},
            {HorzHistTypes::TfLastMinRole, "tf_last_min_role"},
            {HorzHistTypes::ColorRole, "color_role"},
            {HorzHistTypes::ColorBuyRole, "color_buy_role"},
            {HorzHistTypes::ColorSellRole, "color_sell_role"},
            {HorzHistTypes::MaxVolColorRole, "mv_color_role"},
            {HorzHistTypes::MaxVolRayRole, "mv_ray_role"},
            {HorzHistTypes::MaxVolOnlyRole, "mv_only_role"},
            {HorzHistTypes::SizeRole, "size_role"},
            {HorzHistTypes::SizeTypeRole, "size_type_role"},
            {HorzHistTypes::SelfAreaRole, "self_area_role"},
            {HorzHistTypes::ColorTextRole, "color_text_role"}};
}

void HorzHistList::set(int index, const QVariant &value, int role)
{
    if (index < 0 || index >= rows.size())
        return;
    HorzHistItem &it = rows[index];
    // Parsed once for all the colour roles; for the others the result is not used.
    const QColor c = TnUtils::StrToColor(value.toString());
    switch (role) {
    case HorzHistTypes::StateRole:
        it.state = value.toBool();
        break;
    case HorzHistTypes::TypeRole:
        it.vType = value.toInt();
        break;
    case HorzHistTypes::TfRole:
        it.tf = value.toInt();
        break;
    case HorzHistTypes::TfLastMinRole:
        it.tfLastMin = value.toInt();
        break;
    case HorzHistTypes::ColorRole:
        it.color = c;
        break;
    case HorzHistTypes::ColorBuyRole:
        it.colorBuy = c;
        break;
    case HorzHistTypes::ColorSellRole:
        it.colorSell = c;
        break;
    case HorzHistTypes::MaxVolColorRole:
        it.colorMV = c;
        break;
    case HorzHistTypes::MaxVolRayRole:
        it.mvRay = value.toBool();
        break;
    case HorzHistTypes::MaxVolOnlyRole:
        it.mvOnly = value.toBool();
        break;
    case HorzHistTypes::SizeRole:
        it.hSize = value.toInt();
        break;
    case HorzHistTypes::SizeTypeRole:
        it.sizeType = value.toInt();
        break;
    case HorzHistTypes::SelfAreaRole:
        it.selfArea = value.toBool();
        break;
    case HorzHistTypes::ColorTextRole:
        it.colorText = c;
        break;
    case HorzHistTypes::TpoSizeRole:
        it.tpoSize = value.toInt();
        break;
    case HorzHistTypes::TpoColorRole:
        it.colorTPO = c;
        break;
    case HorzHistTypes::TpoOutColorRole:
        it.colorOutTPO = c;
        break;
    case HorzHistTypes::Tpo2SizeRole:
        it.tpo2Size = value.toInt();
        break;
    case HorzHistTypes::Tpo2ColorRole:
        it.colorTPO2 = c;
        break;
    case HorzHistTypes::TpoRayRole:
        it.tpoRay = value.toBool();
        break;
    case HorzHistTypes::HighLowLineRole:
        it.hlLine = value.toBool();
        break;
    case HorzHistTypes::MaxVolLabel:
        it.mvLabel = value.toBool();
        break;
    case HorzHistTypes::MaxVolWidth:
        it.mvWidth = value.toInt();
        break;
    case HorzHistTypes::PocLevel:
        it.pocLevel = value.toInt();
        break;
    default:
        break;
    }
    const QModelIndex idx = this->index(index, 0);
    // Sent even if the value is the same or the role is unknown. onChanged is not sent here, so
    // several edits can be closed by one emitChanged call.
    emit dataChanged(idx, idx, {role});
}

void HorzHistList::emitChanged()
{
    emit onChanged();
}

QString HorzHistList::typeToStr(HorzHistTypes::HistType val)
{
    switch (val) {
    case HorzHistTypes::VtVol:
        return tr("Volume");
    case HorzHistTypes::VtDelta:
        return tr("Delta");
    case HorzHistTypes::VtTrades:
        return tr("Trades");
    case HorzHistTypes::VtTickNum:
        return tr("Ticks");
    case HorzHistTypes::VtOptOI:
        return tr("Option OI");
    case HorzHistTypes::VtHiddenTicks:
        return tr("Hidden Ticks");
    case HorzHistTypes::TnClassic:
        return tr("Classic");
    }
    return QString();
}

QString HorzHistList::tfToStr(HorzHistTypes::HistTf val)
{
    switch (val) {
    case HorzHistTypes::VtfAll:
        return tr("All");
    case HorzHistTypes::VtfToday:
        return tr("Today");
    case HorzHistTypes::VtfLastDay:
        return tr("Last Day");
    case HorzHistTypes::VtfWeek:
        return tr("Week");
    case HorzHistTypes::VtfLastWeek:
        return tr("Last Week");
    case HorzHistTypes::VtfMonth:
        return tr("Month");
    case HorzHistTypes::VtfLastMonth:
        return tr("Last Month");
    case HorzHistTypes::VtfContract:
        return tr("Contract");
    case HorzHistTypes::VtfLastMin:
        return tr("Last, min");
    case HorzHistTypes::VtfLastLastWeek:
        return tr("Last Last Week");
    case HorzHistTypes::VtfLastContract:
        return tr("Last Contract");
    }
    return QString();
}

// Writes settings only; loaded, maxValue, total and the found prices are left out, so a restored
// row starts without results. Each key must match the one in readRow, or the setting comes back as
// its fallback.
QByteArray HorzHistList::toJson() const
{
    QJsonArray arr;
    for (const HorzHistItem &it : rows) {
        QJsonObject o;
        o.insert(QLatin1String("state"), it.state);
        o.insert(QLatin1String("vType"), it.vType);
        o.insert(QLatin1String("tf"), it.tf);
        o.insert(QLatin1String("tfLastMin"), it.tfLastMin);
        o.insert(QLatin1String("selfArea"), it.selfArea);
        o.insert(QLatin1String("hSize"), it.hSize);
        o.insert(QLatin1String("sizeType"), it.sizeType);
        o.insert(QLatin1String("hlLine"), it.hlLine);
        o.insert(QLatin1String("color"), TnUtils::ColorToStr(it.color));
        o.insert(QLatin1String("colorBuy"), TnUtils::ColorToStr(it.colorBuy));
        o.insert(QLatin1String("colorSell"), TnUtils::ColorToStr(it.colorSell));
        o.insert(QLatin1String("colorText"), TnUtils::ColorToStr(it.colorText));
        o.insert(QLatin1String("mvRay"), it.mvRay);
        o.insert(QLatin1String("mvOnly"), it.mvOnly);
        o.insert(QLatin1String("colorMV"), TnUtils::ColorToStr(it.colorMV));
        o.insert(QLatin1String("mvLabel"), it.mvLabel);
        o.insert(QLatin1String("mvWidth"), it.mvWidth);
        o.insert(QLatin1String("pocLevel"), it.pocLevel);
        o.insert(QLatin1String("tpoSize"), it.tpoSize);
        o.insert(QLatin1String("tpoRay"), it.tpoRay);
        o.insert(QLatin1String("colorTPO"), TnUtils::ColorToStr(it.colorTPO));
        o.insert(QLatin1String("colorOutTPO"), TnUtils::ColorToStr(it.colorOutTPO));
        o.insert(QLatin1String("tpo2Size"), it.tpo2Size);
        o.insert(QLatin1String("colorTPO2"), TnUtils::ColorToStr(it.colorTPO2));
        arr.append(o);
    }
    return TnUtils::ArrayToJson(arr);
}

bool HorzHistList::fromJson(const QByteArray &json)
{
    QJsonArray arr;
    // A damaged text keeps the rows the owner set (its defaults) and says so.
    if (!TnUtils::JsonToArray(json, &arr)) {
        qCWarning(lcOverlays) << "horizontal histogram list not read, rows kept";
        return false;
    }
    beginResetModel();
    rows.clear();
    // The levels have slots for ten rows only.
    const int count = int(qMin(arr.size(), qsizetype(Slots)));
    for (int i = 0; i < count; ++i)
        rows.append(readRow(arr.at(i).toObject()));
    for (qsizetype i = count; i < arr.size(); ++i)
        qCWarning(lcOverlays).noquote() << "horizontal histogram row" << i << "dropped:"
                                        << TnUtils::ObjectToJson(arr.at(i).toObject());
    // Three stored rows get seven padding rows, so each slot has a row to describe it.
    while (rows.size() < Slots)
        rows.append(paddingRow());
    endResetModel();
    return true;
}

void HorzHistList::setDefault()
{
    rows.clear();
    // Columns are state, histogram type and period.
    static const int defs[Slots][3] = {
        {1, HorzHistTypes::VtVol, HorzHistTypes::VtfAll},
        {1, HorzHistTypes::VtDelta, HorzHistTypes::VtfAll},
        {1, HorzHistTypes::VtVol, HorzHistTypes::VtfToday},
        {0, HorzHistTypes::VtVol, HorzHistTypes::VtfLastDay},
        {0, HorzHistTypes::VtVol, HorzHistTypes::VtfWeek},
        {0, HorzHistTypes::VtVol, HorzHistTypes::VtfLastWeek},
        {0, HorzHistTypes::VtVol, HorzHistTypes::VtfMonth},
        {0, HorzHistTypes::VtVol, HorzHistTypes::VtfLastMonth},
        {0, HorzHistTypes::VtVol, HorzHistTypes::VtfContract},
        {0, HorzHistTypes::VtVol, HorzHistTypes::VtfAll}};
    for (int i = 0; i < Slots; ++i) {
        HorzHistItem it;
        it.state = defs[i][0] != 0;
        it.vType = defs[i][1];
        it.tf = defs[i][2];
        if (i == 0)
            it.tpoSize = 70;
        if (i >= 2)
            it.mvRay = it.mvOnly = true;
        rows.append(it);
    }
}

// Forgets what was worked out for a row and keeps its settings. The prices go to NaN rather than
// 0, so valueArea can tell a missing point of control from a real price.
void HorzHistList::clearWorking(HorzHistItem &it)
{
    it.loaded = false;
    it.reqId = 0;
    it.maxValue = 0;
    it.total = 0;
    it.pocPrice = it.lowPrice = it.highPrice = it.lastPrice = NaN;
    it.vaHigh = it.vaLow = it.va2High = it.va2Low = NaN;
    it.periodFrom = QDateTime();
    it.periodTo = QDateTime();
}

// Empties the levels and the results of each row while the settings stay. No model signal is sent;
// data() returns settings only, so what views show does not change.
void HorzHistList::resetData()
{
    for (HorzHistItem &it : rows)
        clearWorking(it);
    levels.clear();
    // clear keeps the reserved memory; squeeze gives it back.
    levels.squeeze();
    for (auto &l : pocLists)
        l.clear();
}

// Removes one row's figures while the other rows' values in the same levels stay.
void HorzHistList::clearRowData(int n)
{
    // The cast turns a negative number into a huge one, so one comparison rejects both ends: -1
    // becomes 4294967295.
    if (unsigned(n) >= unsigned(Slots))
        return;
    int vType = -1;
    if (n < rows.size()) {
        clearWorking(rows[n]);
        vType = rows.at(n).vType;
    }
    pocLists[n].clear();
    // Runs from the end because removeAt shifts the later levels down; those have been visited
    // already, so none is skipped.
    for (qsizetype i = levels.size() - 1; i >= 0; --i) {
        HorzHistLevel &lv = levels[i];
        lv.values[n] = 0;
        LimitApplyG::reset(lv.cells[n]);
        // oi and tpo exist once per level and not per slot, so they are cleared only for a row of
        // the type tied to them.
        if (vType == HorzHistTypes::VtOptOI)
            lv.oi = 0;
        else if (vType == HorzHistTypes::TnClassic)
            lv.tpo.clear();
        if (lv.oi != 0 || !lv.tpo.isEmpty())
            continue;
        bool empty = true;
        for (qint64 v : lv.values)
            empty = empty && v == 0;
        // If slot 2 was the only one with a value, the level goes; with 7 left in slot 0 it stays.
        if (empty)
            levels.removeAt(i);
    }
}

// Binary search for the first level not below price, with nearly equal prices taken as equal so
// that rounding does not create a second level: 0.30000000000000004 finds a stored 0.3. With
// levels 10, 20 and 30 the price 20 gives 1, and 40 gives 3, one past the end. The levels must be
// ascending.
int HorzHistList::lowerBound(double price) const
{
    int lo = 0;
    int hi = int(levels.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const double p = levels.at(mid).price;
        if (p < price && !qFuzzyCompare(p, price))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// lowerBound may return the next higher level, so the price there is compared again: with 10 and
// 30 stored, 20 leads to index 1 and ends as -1.
int HorzHistList::findLevel(double price) const
{
    const int i = lowerBound(price);
    if (i < levels.size() && qFuzzyCompare(levels.at(i).price, price))
        return i;
    return -1;
}

// Inserts at the position lowerBound gives, which keeps the order: 20 added to 10 and 30 lands at
// index 1. An insertion moves the levels behind it, so indexes and references taken earlier no
// longer hold.
int HorzHistList::findOrAddLevel(double price)
{
    const int i = lowerBound(price);
    if (i >= levels.size()) {
        levels.append(HorzHistLevel(price));
        return int(levels.size()) - 1;
    }
    if (qFuzzyCompare(levels.at(i).price, price))
        return i;
    levels.insert(i, HorzHistLevel(price));
    return i;
}

// Grows a price range from the point of control outwards, taking the larger neighbour each time,
// until it holds percent of the row's total. With figures 5, 20, 40, 30, 5 and 70 percent the
// target is 70: it starts at 40, the upper 30 beats the lower 20, and the sum of 70 ends the loop
// with low at the third level and high at the fourth.
void HorzHistList::valueArea(int percent, double &high, double &low, int row) const
{
    // Set first, so a bad row number, an empty row or one without a point of control returns NaN
    // for both.
    low = high = NaN;
    if (unsigned(row) >= unsigned(Slots) || row >= rows.size())
        return;
    const HorzHistItem &it = rows.at(row);
    if (it.maxValue <= 0 || std::isnan(it.pocPrice))
        return;
    // Both edges start at the point of control, which is the answer if its level is not found.
    low = high = it.pocPrice;
    // Integer division rounds down: 70 percent of 33 is 23.
    const qint64 target = qint64(percent) * it.total / 100;
    const int poc = findLevel(it.pocPrice);
    if (poc < 0)
        return;
    const bool classic = it.vType == HorzHistTypes::TnClassic;
    // Rows of the classic type count the entries of tpo; the others use their own slot in values.
    auto figure = [&](int i) -> qint64 {
        const HorzHistLevel &lv = levels.at(i);
        return classic ? qint64(lv.tpo.size()) : lv.values[row];
    };
    const int last = int(levels.size()) - 1;
    qint64 amount = it.maxValue;
    // lo and hi are the outermost levels looked at so far, loRes and hiRes the last ones that
    // added something and so the edges to report.
    int lo = poc, hi = poc, loRes = poc, hiRes = poc;
    // Levels without a figure are passed over and never become an edge.
    while (amount < target) {
        const bool below = lo > 0;
        const bool above = hi < last;
        if (!below && !above)
            break;
        if (above && !below) {
            const qint64 f = figure(++hi);
            if (f > 0) {
                amount += f;
                hiRes = hi;
            }
        } else if (below && !above) {
            const qint64 f = figure(--lo);
            if (f > 0) {
                amount += f;
                loRes = lo;
            }
        } else {
            const qint64 fl = figure(lo - 1);
            const qint64 fu = figure(hi + 1);
            // The lower side must be strictly larger, so a tie goes up: 20 against 20 takes the
            // upper level.
            if (fl > fu && fl > 0) {
                amount += fl;
                loRes = --lo;
                // An empty upper level is stepped over now, or it would hide the levels behind it
                // in the next round.
                if (fu <= 0)
                    ++hi;
            } else if (fu > 0) {
                amount += fu;
                hiRes = ++hi;
                if (fl <= 0)
                    --lo;
            } else {
                --lo;
                ++hi;
            }
        }
    }
    // Empty levels passed at the rim are left out, as the edges come from loRes and hiRes, not
    // from lo and hi.
    low = levels.at(loRes).price;
    high = levels.at(hiRes).price;
}

// Picks the data type that matches a row. The period matters for volume rows only; the other types
// ignore tf.
LimitTypes::DataType HorzHistList::limitDataType(const HorzHistItem &item)
{
    switch (item.vType) {
    case HorzHistTypes::VtVol:
        switch (item.tf) {
        case HorzHistTypes::VtfAll:
            return LimitTypes::totalVol;
        case HorzHistTypes::VtfToday:
            return LimitTypes::vol;
        case HorzHistTypes::VtfLastDay:
            return LimitTypes::lastDayVol;
        case HorzHistTypes::VtfWeek:
            return LimitTypes::weekVol;
        // Two periods share one type here, as the two contract periods do below, so tf cannot be
        // recovered from the result.
        case HorzHistTypes::VtfLastWeek:
        case HorzHistTypes::VtfLastLastWeek:
            return LimitTypes::lastWeekVol;
        case HorzHistTypes::VtfMonth:
            return LimitTypes::monthVol;
        case HorzHistTypes::VtfLastMonth:
            return LimitTypes::lastMonthVol;
        case HorzHistTypes::VtfContract:
        case HorzHistTypes::VtfLastContract:
            return LimitTypes::contractVol;
        case HorzHistTypes::VtfLastMin:
            return LimitTypes::lastMinVol;
        default:
            return LimitTypes::all;
        }
    case HorzHistTypes::VtDelta:
        return LimitTypes::delta;
    case HorzHistTypes::VtTrades:
        return LimitTypes::trades;
    case HorzHistTypes::VtTickNum:
        return LimitTypes::ticks;
    case HorzHistTypes::VtHiddenTicks:
        return LimitTypes::hideVol;
    // VtOptOI and TnClassic have no case of their own and end here, as do unknown codes.
    default:
        return LimitTypes::all;
    }
}
