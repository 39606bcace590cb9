#ifndef QCP_H
#define QCP_H

#include <QMargins>
#include <QObject>

// Enumerations shared by the plot engine's classes.
namespace QCP {
Q_NAMESPACE

enum MarginSide {
    msLeft = 0x01,
    msRight = 0x02,
    msTop = 0x04,
    msBottom = 0x08,
    msAll = 0xFF,
    msNone = 0x00
};
Q_DECLARE_FLAGS(MarginSides, MarginSide)
Q_FLAG_NS(MarginSides)

enum SignDomain { sdNegative = 0, sdBoth = 1, sdPositive = 2 };
Q_ENUM_NS(SignDomain)

int getMarginValue(const QMargins &margins, MarginSide side);
void setMarginValue(QMargins &margins, MarginSide side, int value);
} // namespace QCP

Q_DECLARE_OPERATORS_FOR_FLAGS(QCP::MarginSides)

// Rounds halves away from zero, as qRound does for the values the engine sees.
inline double qcpRoundPixel(double v)
{
    return v >= 0 ? double(qint64(v + 0.5)) : -double(qint64(-v + 0.5));
}

#endif // QCP_H
