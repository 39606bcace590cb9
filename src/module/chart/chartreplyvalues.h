#ifndef CHARTREPLYVALUES_H
#define CHARTREPLYVALUES_H

#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <limits>

// Values of the backend's reply arrays: JSON strings of decimal text (numbers are taken
// too); a missing or unreadable value reads 0.
namespace chartreply {

inline qint64 toInt(double d)
{
    return std::isfinite(d) && std::fabs(d) < 9e18 ? qint64(std::llround(d)) : 0;
}

inline qint64 intValue(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok);
        if (ok)
            return n;
        const double d = v.toString().toDouble(&ok);
        return ok ? toInt(d) : 0;
    }
    return v.isDouble() ? toInt(v.toDouble()) : 0;
}

// A 32-bit count; 0 when the number does not fit.
inline qint64 int32Value(const QJsonObject &o, const char *key)
{
    const qint64 n = intValue(o, key);
    return n > std::numeric_limits<qint32>::max() || n < std::numeric_limits<qint32>::min() ? 0
                                                                                              : n;
}

inline double doubleValue(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        return ok && std::isfinite(d) ? d : 0;
    }
    return v.isDouble() && std::isfinite(v.toDouble()) ? v.toDouble() : 0;
}

} // namespace chartreply

#endif // CHARTREPLYVALUES_H
