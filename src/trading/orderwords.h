#ifndef ORDERWORDS_H
#define ORDERWORDS_H

#include <QString>

class SymbolInfoItem;
class TnIdNameModel;

// Shared order rules of the trading engine: the untranslated words of sides, order types
// and times in force (part of the order log's format), size texts, and the order type
// a price implies.
class OrderWords
{
public:
    static QString sideToStr(int side);
    static QString posSideToStr(int size);
    static QString orderTypeToStr(int type);
    static QString tifToStr(int tif);

    // Relative equality: min(|a|, |b|) >= |a - b| * 1e12.
    static bool fuzzyEqual(double a, double b);

    // Integer text for a coefficient of 1 or 0, else the decimal text of size * coefficient.
    static QString realOrderSize(int size, double coeff);
    static QString realOrderSizeAbs(int size, double coeff);
    // The lot size counts only for exchange 12; any other instrument (or none) uses 1.
    static QString realOrderSizeBySymbol(int size, const SymbolInfoItem *symbol);

    // 2 (STOP) when the price lies on the stop side of the reference, else 3 (LIMIT).
    static int orderTypeByPrice(int side, double price, double reference);
    // The type after a move to newPrice, given the instrument's last trade price
    // (hasLastTrade false: no trade, or market data offline; the type stays).
    static int orderTypeForMove(int side, int currentType, bool hasLastTrade, double lastPrice,
                                const QString &comment, double newPrice, double tickSize);

    // Puts the size at the head of the size history (newest first, at most 10, no repeats).
    static void addSizeHist(TnIdNameModel &model, int size, const QString &sizeText);
};

#endif // ORDERWORDS_H
