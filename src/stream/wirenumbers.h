#ifndef WIRENUMBERS_H
#define WIRENUMBERS_H

#include <QStringView>

// Fast paths of the stream lines' number fields. Each returns false for a text it does not
// take, which then goes to Qt's parser; what it takes it reads as Qt's parser does.

// A plain decimal integer of up to 18 digits, with an optional minus.
inline bool plainInt(QStringView s, qint64 &v)
{
    qsizetype i = 0;
    const bool negative = !s.isEmpty() && s.at(0) == QLatin1Char('-');
    if (negative)
        i = 1;
    if (s.size() == i || s.size() - i > 18)
        return false;
    qint64 r = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        r = r * 10 + (c - u'0');
    }
    v = negative ? -r : r;
    return true;
}

// Digits, a dot and digits, 15 significant digits at most; the quotient of two exact
// doubles is correctly rounded, as the full parser's result.
inline bool plainDouble(QStringView s, double &v)
{
    static constexpr double Pow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                       1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qsizetype i = 0;
    const bool negative = !s.isEmpty() && s.at(0) == QLatin1Char('-');
    if (negative)
        i = 1;
    qint64 mantissa = 0;
    int digits = 0;
    int decimals = -1;
    for (; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (c == u'.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < u'0' || c > u'9' || ++digits > 15)
            return false;
        mantissa = mantissa * 10 + (c - u'0');
        if (decimals >= 0)
            ++decimals;
    }
    if (digits == 0)
        return false;
    const double r = decimals > 0 ? double(mantissa) / Pow10[decimals] : double(mantissa);
    v = negative ? -r : r;
    return true;
}

#endif // WIRENUMBERS_H
