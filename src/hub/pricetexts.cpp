#include "hub/pricetexts.h"

#include "app/fuzzyround.h"
#include "hub/tndata.h"
#include "market/symbolinfoitem.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 Units = 10000000000LL; // 1e10: the plain text's ten decimals
constexpr double Below = 900000.0;

// The sample's digits are '1', '2' ... in order, and nothing else in it is a digit.
bool readsBack(const QString &sample, int digits)
{
    int next = 0;
    for (const QChar c : sample) {
        if (c.isDigit()) {
            if (next >= digits || c != QLatin1Char(char('1' + next)))
                return false;
            ++next;
        }
    }
    return next == digits;
}

} // namespace

PriceTexts::PriceTexts(const SymbolInfoItem *sym, double tick) : m_sym(sym), m_tick(tick)
{
    if (!sym || sym->trt == 4 || sym->trt == 1)
        return;
    m_step = tick == 0 ? sym->md : tick;
    if (m_step == 0 || !std::isfinite(m_step))
        return;
    qint64 sample = 0;
    for (int i = 0; i < MaxDigits; ++i) {
        sample = sample * 10 + i + 1;
        m_wholes[i] = TnData::doubleToStr(double(sample));
        if (!readsBack(m_wholes[i], i + 1))
            return;
    }
    // The decimal point as the locale writes it between digits, and ten decimals as digits.
    const QString half = TnData::doubleToStr(1.5);
    if (!half.startsWith(m_wholes[0]) || !half.endsWith(QLatin1Char('5'))
        || half.size() < m_wholes[0].size() + 2)
        return;
    m_point = half.mid(m_wholes[0].size(), half.size() - m_wholes[0].size() - 1);
    for (const QChar c : std::as_const(m_point)) {
        if (c.isDigit())
            return;
    }
    if (TnData::doubleToStr(1.1234567891) != m_wholes[0] + m_point + QStringLiteral("1234567891"))
        return;
    m_digits = true;
}

QString PriceTexts::text(double price) const
{
    if (!m_digits || std::isnan(price))
        return TnData::priceToStr(m_sym, price, m_tick);
    // As priceToStr puts the price on the grid.
    const qint64 n = fuzzyRoundWide(price / m_step);
    return gridText(m_step * double(n));
}

QString PriceTexts::gridText(double x) const
{
    if (!(x >= 0) || std::signbit(x) || x >= Below)
        return TnData::doubleToStr(x);
    // x in whole 1e-10, exact below 2^53; the residue, rounded once, a quarter unit at most:
    // the ten-decimal rounding is that number and no tie.
    const double units = std::nearbyint(x * double(Units));
    if (!(std::fabs(std::fma(x, double(Units), -units)) <= 0.25))
        return TnData::doubleToStr(x);
    const qint64 u = qint64(units);
    qint64 whole = u / Units;
    qint64 frac = u % Units;
    int digits = 1;
    for (qint64 w = whole; w >= 10; w /= 10)
        ++digits;
    if (digits > MaxDigits)
        return TnData::doubleToStr(x);
    const QString &pattern = m_wholes[digits - 1];
    int decimals = 0;
    if (frac != 0) {
        decimals = 10;
        while (frac % 10 == 0) {
            frac /= 10;
            --decimals;
        }
    }
    const qsizetype head = pattern.size();
    const qsizetype size = head + (decimals > 0 ? m_point.size() + decimals : 0);
    QString s(size, Qt::Uninitialized);
    QChar *out = s.data();
    // The pattern's digits, from the last, take the number's.
    for (qsizetype i = head - 1; i >= 0; --i) {
        const QChar c = pattern.at(i);
        if (c.isDigit()) {
            out[i] = QLatin1Char(char('0' + whole % 10));
            whole /= 10;
        } else {
            out[i] = c;
        }
    }
    if (decimals > 0) {
        std::copy(m_point.cbegin(), m_point.cend(), out + head);
        QChar *d = out + head + m_point.size();
        for (int i = decimals - 1; i >= 0; --i) {
            d[i] = QLatin1Char(char('0' + frac % 10));
            frac /= 10;
        }
    }
    return s;
}
