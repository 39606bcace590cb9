#include "tradingmodels/dealitem.h"

#include "hub/tndata.h"
#include "trading/tradetexts.h"

void DealItem::updateText(DealItem &deal, const SymbolInfoItem *sym, const QDate &today)
{
    deal.sideText = TradeTexts::sideToStr(deal.side);
    deal.sizeText = TradeTexts::sizeText(deal.size, sym, false);
    deal.typeText = TradeTexts::orderTypeToStr(deal.type);
    deal.priceText = TradeTexts::priceText(sym, deal.price);
    // "today" is the instrument's trading day, so a fill of tonight's evening session
    // counts by its session day, not its calendar date.
    const QDate day = sym && deal.date.isValid() ? TnData::sessionDay(deal.date, sym).date()
                                                 : deal.date.date();
    if (day < today)
        deal.dateText = deal.date.toString(TradeTexts::shortDateFormat()
                                           + QLatin1String(" hh:mm"));
    else
        deal.dateText = deal.date.toString(QStringLiteral("hh:mm:ss"));
}
