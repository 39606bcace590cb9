/*
 * Serves working orders to views and builds their size, price and time texts at each read. A text
 * already present in the record wins; otherwise it is derived from the order's type, numbers and
 * symbol, and the time also from the owner window's clock.
 */
#include "tradingmodels/ordermodel.h"

#include "trading/tradetexts.h"

#include <cmath>

OrderModel::OrderModel(QObject *parent)
    : ItemListModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &OrderModel::rowCountChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &OrderModel::rowCountChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &OrderModel::rowCountChanged);
}

QString OrderModel::sizeText(const OrderItem &o)
{
    // A type 7 order shows its stored text even when that is empty, and without a symbol there is
    // no coefficient to convert with.
    if (!o.sizeText.isEmpty() || o.type == 7 || !o.symbol)
        return o.sizeText;
    const double c = TradeTexts::sizeCoeff(o.symbol);
    QString s = TradeTexts::realOrderSizeAbs(o.size, c);
    // A partly filled order shows both numbers: texts of 10 for the size and 4 for the rest give
    // 10/4, or 10/4L for a future.
    if (o.rest < o.size)
        s += QLatin1Char('/') + TradeTexts::realOrderSizeAbs(o.rest, c);
    if (TradeTexts::isFuture(o.symbol))
        s += QLatin1Char('L');
    return s;
}

QString OrderModel::priceText(const OrderItem &o)
{
    if (!o.priceText.isEmpty() || !o.symbol)
        return o.priceText;
    if (o.type == 7)
        return QLatin1String("at ")
            + o.tradeOutTime.toString(TradeTexts::shortDateFormat() + QLatin1String(" hh:mm"));
    // Market orders (type 1) and orders whose price is still NaN show no price.
    if (!std::isnan(o.price) && o.type != 1)
        return TradeTexts::priceText(o.symbol, o.price);
    return QString();
}

QString OrderModel::timeText(const OrderItem &o) const
{
    if (!o.dateText.isEmpty())
        return o.dateText;
    // Both owner and ownerDate have to be set for the day comparison; without them, or with an
    // invalid symbol date, only the time is shown, with seconds.
    if (owner && ownerDate) {
        const QDateTime symDate = ownerDate();
        if (symDate.isValid() && o.date.date() < symDate.date())
            return o.date.toString(TradeTexts::shortDateFormat() + QLatin1String(" hh:mm"));
    }
    return o.date.toString(QStringLiteral("hh:mm:ss"));
}

QVariant OrderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= items.size())
        return QVariant();
    const OrderItem o = items.at(index.row());
    switch (role) {
    case SideRole:
        return o.side;
    case SizeRole:
        return sizeText(o);
    case TypeRole:
        return o.typeText;
    case PriceRole:
        return priceText(o);
    case DateRole:
        return timeText(o);
    case IsTradeoutRole:
        return o.type == 7;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> OrderModel::roleNames() const
{
    return {{SideRole, "side_role"},   {SizeRole, "size_role"}, {TypeRole, "type_role"},
            {PriceRole, "price_role"}, {DateRole, "date_role"},
            {IsTradeoutRole, "is_tradeout_role"}};
}

void OrderModel::clear()
{
    beginResetModel();
    items.clear();
    endResetModel();
}
