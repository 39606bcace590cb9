/*
 * Keeps deals in ascending (date, id) order and shows them reversed, so view row 0 is the last
 * list element. History text passes through parseHistory, dealFromJson and applySplit; each deal
 * then enters a list by addDeal, either a caller's list (loadDeals) or the model's own with row
 * notifications (mergeDeals, insertDeal). The binary search behind both is right only while that
 * order holds, so a deal changed in place must keep its date and id.
 */
#include "tradingmodels/dealmodel.h"

#include "models/pricelevellist.h"
#include "market/symbolinfoitem.h"
#include "stream/todaychart.h"
#include "trading/tradetexts.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Halves away from zero; a positive value a hair below a half counts as the half.
double roundHalf(double v)
{
    // With v = 2.4999999999 the sum is 2.9999999999 and floor gives 2; if isPriceEqual takes the
    // sum as equal to 3, the result becomes 3. An exact 2.5 already floors to 3, and -2.5 goes to
    // std::round, which gives -3.
    if (v > 0) {
        const double up = v + 0.5;
        double r = std::floor(up);
        if (isPriceEqual(up, r + 1))
            r += 1;
        return r;
    }
    return std::round(v);
}

// The search value 0 is a dummy that std::lower_bound requires; the lambda compares with the
// captured date and id instead. The result is the first deal that does not precede them, or
// cend().
QList<DealItem>::const_iterator lowerBound(const QList<DealItem> &list, const QDateTime &date,
                                           qint64 id)
{
    return std::lower_bound(list.cbegin(), list.cend(), 0,
                            [&](const DealItem &d, int) { return d.precedes(date, id); });
}

// The value has to be a JSON string: for a JSON number toString() gives an empty text, and the
// result is 0, as for text that is no integer.
qint64 textToInt64(const QJsonValue &v)
{
    return v.toString().toLongLong();
}

DealItem dealFromJson(const QJsonObject &o)
{
    DealItem d;
    d.count = o.value(QLatin1String("cnt")).toInt(0);
    d.side = o.value(QLatin1String("s")).toInt();
    d.type = o.value(QLatin1String("t")).toInt();
    d.date = QDateTime::fromSecsSinceEpoch(textToInt64(o.value(QLatin1String("dd"))), Qt::UTC);
    d.id = textToInt64(o.value(QLatin1String("id")));
    const qint64 size = textToInt64(o.value(QLatin1String("l")));
    // Tested while still 64 bits wide: 3000000000 does not fit an int and becomes 0 instead of a
    // wrapped number.
    d.size = (size > std::numeric_limits<int>::max() || size < std::numeric_limits<int>::min())
        ? 0 : int(size);
    d.price = o.value(QLatin1String("p")).toString().toDouble();
    d.orderId = textToInt64(o.value(QLatin1String("oid")));
    return d;
}

// Price and size move in opposite directions. With c = 0.5 a size of 10 becomes 20; for kind 1 and
// sym->md = 0.25, a price of 100.3 gives 50.15, which is 200.6 steps, rounded to 201 and stored as
// 50.25.
void applySplit(DealItem &d, const SymbolInfoItem *sym)
{
    bool found = false;
    int kind = 0;
    const double c = TodayChart::getSplitCoeff(d.date.date(), sym, found, kind);
    if (!found)
        return;
    // Written as !(c > 0) so that NaN is refused too; c <= 0 would let it through to the division
    // below.
    if (!(c > 0) || std::isinf(c)) {
        qCWarning(lcTradingModels) << "split coefficient" << c << "not applied to deal" << d.id;
        return;
    }
    if (kind == 1 && sym->md != 0)
        d.price = sym->md * roundHalf(d.price * c / sym->md);
    // Computed and tested as a double, because casting a double outside the int range is
    // undefined; such a size becomes 0.
    const double s = roundHalf(double(d.size) / c);
    d.size = std::abs(s) > double(std::numeric_limits<int>::max()) ? 0 : int(s);
}

// ok is written without a test and must not be null. Deals keep the order of the text, sorting
// being left to addDeal, and an empty array counts as success.
QList<DealItem> parseHistory(const QString &json, const SymbolInfoItem *sym, bool *ok)
{
    QList<DealItem> out;
    QJsonArray arr;
    *ok = TnUtils::JsonToArray(json.toUtf8(), &arr);
    if (!*ok)
        return out;
    for (const QJsonValue &v : qAsConst(arr)) {
        if (!v.isObject()) {
            qCWarning(lcTradingModels) << "deal history element is not an object, skipped";
            continue;
        }
        DealItem d = dealFromJson(v.toObject());
        applySplit(d, sym);
        out.append(d);
    }
    return out;
}

} // namespace

DealModel::DealModel(QObject *parent)
    : QAbstractListModel(parent)
{
    connect(this, &QAbstractItemModel::modelReset, this, &DealModel::rowCountChanged);
    // Deals now arrive as inserted rows, so the count follows insertions too.
    connect(this, &QAbstractItemModel::rowsInserted, this, &DealModel::rowCountChanged);
}

int DealModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(deals.size());
}

QVariant DealModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= deals.size())
        return QVariant();
    // With 5 deals, view row 1 reads list element 3.
    const DealItem &d = deals.at(deals.size() - 1 - index.row());
    switch (role) {
    case SideRole:
        return d.side;
    case SideStrRole:
        return d.sideText;
    case SizeRole:
        return d.sizeText;
    case TypeRole:
        return d.typeText;
    case PriceRole:
        return d.priceText;
    case DateRole:
        return d.dateText;
    case PosSideRole:
        return d.posSide;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> DealModel::roleNames() const
{
    return {{SideRole, "side_role"},   {SideStrRole, "side_str_role"},
            {SizeRole, "size_role"},   {TypeRole, "type_role"},
            {PriceRole, "price_role"}, {DateRole, "date_role"},
            {PosSideRole, "pos_size_role"}};
}

int DealModel::indexOfDeal(const QList<DealItem> &list, const QDateTime &date, qint64 id)
{
    // The lower bound may be the next later deal, so both date and id are compared before it
    // counts as found.
    const auto it = lowerBound(list, date, id);
    if (it == list.cend() || it->date != date || it->id != id)
        return -1;
    return int(it - list.cbegin());
}

int DealModel::addDeal(QList<DealItem> &list, const DealItem &deal, bool *replaced)
{
    if (replaced)
        *replaced = false;
    if (list.isEmpty()) {
        list.append(deal);
        return 0;
    }
    // The last deal is tried first, so a history that arrives in ascending order is appended
    // without a search.
    const DealItem &last = list.constLast();
    if (last.sameDeal(deal)) {
        list.last() = deal;
        if (replaced)
            *replaced = true;
        return int(list.size() - 1);
    }
    if (last.precedes(deal.date, deal.id)) {
        list.append(deal);
        return int(list.size() - 1);
    }
    // The last deal neither precedes nor equals the new one here, so the lower bound lies inside
    // the list and at(i) is in range.
    const int i = int(lowerBound(list, deal.date, deal.id) - list.cbegin());
    if (list.at(i).sameDeal(deal)) {
        list[i] = deal;
        if (replaced)
            *replaced = true;
    } else {
        list.insert(i, deal);
    }
    return i;
}

bool DealModel::loadDeals(QList<DealItem> &list, const QString &json, const SymbolInfoItem *sym)
{
    bool ok = false;
    const QList<DealItem> read = parseHistory(json, sym, &ok);
    if (!ok)
        return false;
    const qsizetype before = list.size();
    for (const DealItem &d : read)
        addDeal(list, d);
    // Only growth counts: a history that merely replaces known deals returns false, as a failed
    // parse does.
    return list.size() > before;
}

int DealModel::insertDeal(const DealItem &deal)
{
    const int n = int(deals.size());
    int pos = indexOfDeal(deals, deal.date, deal.id);
    if (pos >= 0) {
        deals[pos] = deal;
        updateRow(pos);
        return pos;
    }
    // Where addDeal will put it: the end, or the lower bound of (date, id).
    pos = n == 0 || deals.constLast().precedes(deal.date, deal.id)
        ? n : int(lowerBound(deals, deal.date, deal.id) - deals.cbegin());
    // The row the deal will have once the list holds n + 1 elements. With n = 5, an append (pos 5)
    // is row 0 and an insertion at pos 0 is row 5.
    const int viewRow = n - pos;
    beginInsertRows(QModelIndex(), viewRow, viewRow);
    addDeal(deals, deal);
    endInsertRows();
    return pos;
}

bool DealModel::mergeDeals(const QString &json, const SymbolInfoItem *sym, const QDate &today)
{
    bool ok = false;
    QList<DealItem> read = parseHistory(json, sym, &ok);
    if (!ok)
        return false;
    const qsizetype before = deals.size();
    for (DealItem &d : read) {
        // The texts are built before the insertion, since a view may read the row as soon as it is
        // announced.
        DealItem::updateText(d, sym, today);
        insertDeal(d);
    }
    return deals.size() > before;
}

// No dataChanged is needed, as data() returns neither of these fields.
void DealModel::clearPlacements()
{
    for (DealItem &d : deals) {
        d.chartX = -1;
        d.afterLastBar = false;
    }
}

void DealModel::clear()
{
    beginResetModel();
    deals.clear();
    endResetModel();
}

// Equal deals in the argument collapse into one, the later winning. The argument must not be the
// model's own list(), which is emptied before the loop reads it.
void DealModel::resetDeals(const QList<DealItem> &list)
{
    beginResetModel();
    deals.clear();
    for (const DealItem &d : list)
        addDeal(deals, d);
    endResetModel();
}

void DealModel::updateRow(int position)
{
    if (position < 0 || position >= deals.size())
        return;
    const QModelIndex i = index(int(deals.size()) - 1 - position, 0);
    emit dataChanged(i, i, {});
}
