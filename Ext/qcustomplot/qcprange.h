/*
 * Declares an interval held as two public doubles; setBounds puts the bounds in order, while
 * direct writes to the fields skip that step.
 */
#ifndef QCPRANGE_H
#define QCPRANGE_H

#include <QMetaType>

class QDebug;

// An interval of axis coordinates; a plain value.
class QCPRange
{
public:
    double lower = 0;
    double upper = 0;

    QCPRange() = default;
    QCPRange(double lower, double upper) { setBounds(lower, upper); }

    void setBounds(double lower, double upper);
    double size() const { return upper - lower; }
    double center() const { return (upper + lower) * 0.5; }
    // Both ends count as inside; NaN is contained in no range.
    bool contains(double value) const { return value >= lower && value <= upper; }

    void expand(const QCPRange &other);
    void expand(double value);
    QCPRange expanded(const QCPRange &other) const;
    QCPRange expanded(double value) const;
    QCPRange bounded(double lowerBound, double upperBound) const;
    QCPRange sanitizedForLogScale() const;
    QCPRange sanitizedForLinScale() const;

    static bool validRange(double lower, double upper);
    static bool validRange(const QCPRange &range);

    // Exact comparison, so a range with a NaN bound differs even from itself.
    bool operator==(const QCPRange &o) const { return lower == o.lower && upper == o.upper; }
    bool operator!=(const QCPRange &o) const { return !(*this == o); }

    // validRange treats both limits as exclusive: the span must be larger than minRange and
    // smaller than maxRange.
    static constexpr double minRange = 1e-280;
    static constexpr double maxRange = 1e250;
};

// |a - b| * 1e12 <= min(|a|, |b|); zero equals only zero.
bool qcpFuzzyEqual(double a, double b);

QDebug operator<<(QDebug d, const QCPRange &range);

// Lets a range be stored in a QVariant.
Q_DECLARE_METATYPE(QCPRange)

#endif // QCPRANGE_H
