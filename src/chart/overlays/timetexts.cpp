/*
 * Converts overlay times between QTime and "hh:mm" text and defines the overlays' logging
 * category.
 */
#include "chart/overlays/timetexts.h"

Q_LOGGING_CATEGORY(lcOverlays, "tarnex.overlays")

QString timeToStr(const QTime &time)
{
    return time.toString(QStringLiteral("hh:mm"));
}

QTime strToTime(const QString &text)
{
    return QTime::fromString(text + QLatin1String(":00"), QStringLiteral("hh:mm:ss"));
}
