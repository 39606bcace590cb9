/*
 * Turns order codes and sizes into text and derives an order type from prices. Both type functions
 * share fuzzyEqual, so a price equal to the reference apart from rounding noise counts as a limit
 * price.
 */
#include "trading/orderwords.h"

#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "models/tnidnamemodel.h"

#include <cmath>

QString OrderWords::sideToStr(int side)
{
    if (side == 0)
        return QStringLiteral("-");
    // Any side other than 0 and 1 reads as SELL.
    return side == 1 ? QStringLiteral("BUY") : QStringLiteral("SELL");
}

QString OrderWords::posSideToStr(int size)
{
    if (size == 0)
        return QStringLiteral("FLAT");
    return size > 0 ? QStringLiteral("BUY") : QStringLiteral("SELL");
}

QString OrderWords::orderTypeToStr(int type)
{
    switch (type) {
    case 1:
        return QStringLiteral("MARKET");
    case 2:
        return QStringLiteral("STOP");
    case 3:
        return QStringLiteral("LIMIT");
    case 5:
    case 6:
        return QStringLiteral("TRIGGER");
    case 7:
        return QStringLiteral("TRADEOUT");
    // Other codes, for example 4, give an empty text.
    default:
        return QString();
    }
}

QString OrderWords::tifToStr(int tif)
{
    switch (tif) {
    case 1:
        return QStringLiteral("DAY");
    case 2:
        return QStringLiteral("GTC");
    case 3:
        return QStringLiteral("TIME");
    default:
        return QString();
    }
}

bool OrderWords::fuzzyEqual(double a, double b)
{
    // Near 100, a difference of 1e-11 scales to 10 and counts as equal, while 1e-9 scales to 1000
    // and does not. Zero equals only zero, because the minimum is then 0.
    return std::min(std::fabs(a), std::fabs(b)) >= std::fabs(a - b) * 1e12;
}

QString OrderWords::realOrderSize(int size, double coeff)
{
    // Without the test for 0, every size would be shown as zero.
    if (fuzzyEqual(coeff, 1.0) || coeff == 0.0)
        return TnData::intToStr(size);
    return TnData::doubleToStr(size * coeff);
}

QString OrderWords::realOrderSizeAbs(int size, double coeff)
{
    return realOrderSize(std::abs(size), coeff);
}

QString OrderWords::realOrderSizeBySymbol(int size, const SymbolInfoItem *symbol)
{
    const double coeff = symbol && symbol->idExch == 12 ? symbol->ls : 1.0;
    return realOrderSizeAbs(size, coeff);
}

int OrderWords::orderTypeByPrice(int side, double price, double reference)
{
    if (fuzzyEqual(price, reference))
        return 3;
    // With a reference of 100, a buy at 101 gives 2 and a sell at 101 gives 3. Any side other than
    // 1 is treated as a sell.
    const bool stopSide = side == 1 ? price > reference : price < reference;
    return stopSide ? 2 : 3;
}

int OrderWords::orderTypeForMove(int side, int currentType, bool hasLastTrade, double lastPrice,
                                 const QString &comment, double newPrice, double tickSize)
{
    if (!hasLastTrade)
        return currentType;
    // A buy at or below the last price, or a sell at or above it, is a limit order whatever its
    // type was before.
    const bool limitSide = side == 1 ? newPrice <= lastPrice : newPrice >= lastPrice;
    if (fuzzyEqual(newPrice, lastPrice) || limitSide)
        return 3;
    // A take-profit order moved just past the market stays a limit order.
    if (currentType != 2 && tickSize > 0 && comment.contains(QLatin1String("T/P="))) {
        const double ticks = std::fabs(newPrice - lastPrice) / tickSize;
        // Rounds half up. The tiny extra term lets 2.5 ticks that compute slightly low still round
        // to 3. With last price 100 and tick 0.25, a take-profit buy at 100.50 is 2 ticks away and
        // stays LIMIT, while 100.75 is 3 ticks away and becomes STOP.
        const double rounded = std::floor(ticks + 0.5 + std::max(1.0, ticks) * 1e-12);
        if (rounded < 3)
            return 3;
    }
    return 2;
}

void OrderWords::addSizeHist(TnIdNameModel &model, int size, const QString &sizeText)
{
    // A size already at the head changes nothing, so the changed flag is not set needlessly.
    if (size <= 0 || (!model.rows.isEmpty() && model.rows.first().id == size))
        return;
    // The old entry goes first, then the list is cut to 9 to leave room for the new head. Adding 3
    // to 5, 3, 1 gives 3, 5, 1.
    model.rows.removeIf([size](const IdNameItem &row) { return row.id == size; });
    while (model.rows.size() > 9)
        model.rows.removeLast();
    model.rows.prepend(IdNameItem {size, sizeText});
    model.changed = true;
}
