#ifndef TRADETEXTS_H
#define TRADETEXTS_H

#include <QLoggingCategory>
#include <QString>

class SymbolInfoItem;

Q_DECLARE_LOGGING_CATEGORY(lcTradingModels)

// The order and position texts of the trading lists, kept in one place. They follow the
// trading engine's text rules and move there with it.
namespace TradeTexts {

// 0 "-", 1 "BUY", any other "SELL".
QString sideToStr(int side);
// 1 "MARKET", 2 "STOP", 3 "LIMIT", 5 and 6 "TRIGGER", 7 "TRADEOUT", else empty.
QString orderTypeToStr(int type);
// The integer size when the coefficient is 1, else size * coefficient as a decimal text.
QString realOrderSize(int size, double coeff);
QString realOrderSizeAbs(int size, double coeff);
// ls for a crypto instrument (exchange 12) unless ls is 0 or 1, else 1; 1 without instrument.
double sizeCoeff(const SymbolInfoItem *sym);
bool isFuture(const SymbolInfoItem *sym);
// Size text with the instrument's coefficient and "L" for futures.
QString sizeText(int size, const SymbolInfoItem *sym, bool absolute);
// The system locale's short date format with "yyyy" shortened to "yy".
QString shortDateFormat();
QString priceText(const SymbolInfoItem *sym, double price);
QString moneyText(int currFrm, const QString &currName, double value);

} // namespace TradeTexts

#endif // TRADETEXTS_H
