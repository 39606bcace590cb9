/*
 * Builds the display texts for sides, types, sizes, prices and money, leaving words to OrderWords
 * and number formats to TnData. For a size, sizeText takes the factor from sizeCoeff, applies it
 * through realOrderSize and adds the futures suffix. No state is kept between calls.
 */
#include "trading/tradetexts.h"

#include "trading/orderwords.h"
#include "models/pricelevellist.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"

#include <QLocale>

Q_LOGGING_CATEGORY(lcTradingModels, "tn.tradingmodels")

namespace TradeTexts {

QString sideToStr(int side)
{
    return OrderWords::sideToStr(side);
}

QString orderTypeToStr(int type)
{
    return OrderWords::orderTypeToStr(type);
}

QString realOrderSize(int size, double coeff)
{
    // Size 3 with coefficient 1 gives "3"; with 0.001 the value 0.003 is formatted instead.
    if (isPriceEqual(coeff, 1.0))
        return QString::number(size);
    return TnData::doubleToStr(double(size) * coeff);
}

QString realOrderSizeAbs(int size, double coeff)
{
    return realOrderSize(size < 0 ? -size : size, coeff);
}

double sizeCoeff(const SymbolInfoItem *sym)
{
    // The null test must stay first, as the others read the instrument. An ls of 0 falls back to
    // 1, or every size would show as zero.
    if (!sym || sym->idExch != 12 || sym->ls == 0 || isPriceEqual(sym->ls, 1.0))
        return 1.0;
    return sym->ls;
}

bool isFuture(const SymbolInfoItem *sym)
{
    return sym && sym->idSecType == 3;
}

QString sizeText(int size, const SymbolInfoItem *sym, bool absolute)
{
    const double c = sizeCoeff(sym);
    // For a future with coefficient 1, size -2 becomes "2L" when absolute and "-2L" otherwise.
    QString s = absolute ? realOrderSizeAbs(size, c) : realOrderSize(size, c);
    if (isFuture(sym))
        s += QLatin1Char('L');
    return s;
}

QString shortDateFormat()
{
    QString f = QLocale::system().dateFormat(QLocale::ShortFormat);
    f.replace(QLatin1String("yyyy"), QLatin1String("yy"));
    return f;
}

QString priceText(const SymbolInfoItem *sym, double price)
{
    return TnData::priceToStr(sym, price, 0);
}

QString moneyText(int currFrm, const QString &currName, double value)
{
    return TnData::moneyToStr(currFrm, currName, false, value);
}

} // namespace TradeTexts
