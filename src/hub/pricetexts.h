#ifndef PRICETEXTS_H
#define PRICETEXTS_H

#include <QString>

class SymbolInfoItem;

// Texts of many prices of one instrument, each the same as TnData::priceToStr(sym, price,
// tick) with the default locale of the moment the writer was made. A price of the step grid
// whose ten-decimal rounding is exact in whole 1e-10 is written from its digits into the
// locale's own text of a number with as many integer digits; every other price, and every
// locale whose sample texts do not read back digit by digit, takes the plain way.
class PriceTexts
{
public:
    PriceTexts(const SymbolInfoItem *sym, double tick);

    QString text(double price) const;
    // The locale's texts read back digit by digit: grid prices are written from their digits.
    bool fromDigits() const { return m_digits; }

private:
    // Integer digits the samples cover: prices below 900,000.
    static constexpr int MaxDigits = 6;

    QString gridText(double x) const;

    const SymbolInfoItem *m_sym;
    double m_tick;
    double m_step = 0;
    bool m_digits = false;
    // The locale's text of the number 1, 12, 123 ... of i + 1 digits.
    QString m_wholes[MaxDigits];
    QString m_point;
};

#endif // PRICETEXTS_H
