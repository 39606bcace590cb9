#include "tradingmodels/dealitem.h"

#include "trading/tradetexts.h"

void DealItem::updateText(DealItem &deal, const SymbolInfoItem *sym, const QDate &today)
{
    deal.sideText = TradeTexts::sideToStr(deal.side);
    deal.sizeText = TradeTexts::sizeText(deal.size, sym, false);
    deal.typeText = TradeTexts::orderTypeToStr(deal.type);
    deal.priceText = TradeTexts::priceText(sym, deal.price);
    if (deal.date.date() < today)
        deal.dateText = deal.date.toString(TradeTexts::shortDateFormat()
                                           + QLatin1String(" hh:mm"));
    else
        deal.dateText = deal.date.toString(QStringLiteral("hh:mm:ss"));
}
