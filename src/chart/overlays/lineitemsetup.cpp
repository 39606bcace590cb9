/*
 * Edits one copy of a line and converts between its UTC times and the dialog's separate day and
 * "hh:mm" text. Writing goes through combine(), reading through timeText() and dayOf(). Only
 * replacing the whole line emits lineChanged; date edits change the copy silently.
 */
#include "chart/overlays/lineitemsetup.h"

#include <QTimeZone>

void LineItemSetup::setLine(const LineItem &line)
{
    mLine = line;
    emit lineChanged();
}

QDateTime LineItemSetup::combine(const QDateTime &date, const QString &time)
{
    if (!date.isValid())
        return QDateTime();
    QTime at = QTime::fromString(time, QStringLiteral("hh:mm"));
    // Unreadable text such as "25:00" counts as midnight, so the chosen day is kept.
    if (!at.isValid())
        at = QTime(0, 0);
    // The field's day is a date at 00:00 UTC, whatever the machine's zone.
    return QDateTime(date.toUTC().date(), at, QTimeZone::utc());
}

void LineItemSetup::setBeginDate(const QDateTime &date, const QString &time)
{
    mLine.beginDate = combine(date, time);
}

void LineItemSetup::setEndDate(const QDateTime &date, const QString &time)
{
    mLine.endDate = combine(date, time);
}

QString LineItemSetup::timeText(const QDateTime &t)
{
    if (!t.isValid())
        return QStringLiteral("00:00");
    return t.toUTC().time().toString(QStringLiteral("hh:mm"));
}

QDateTime LineItemSetup::dayOf(const QDateTime &t)
{
    if (!t.isValid())
        return QDateTime();
    // Local form, same instant: 5 March 14:30 UTC gives 5 March 00:00 UTC, shown as 03:00 at
    // UTC+3. combine() turns it back to UTC before taking the day, so 5 March survives the round
    // trip.
    return QDateTime(t.toUTC().date(), QTime(0, 0), QTimeZone::utc()).toLocalTime();
}

QString LineItemSetup::visTypeToStr(int visType)
{
    switch (visType) {
    case 0:
        return tr("Current Only");
    case 1:
        return tr("Less TF");
    case 2:
        return tr("All TF");
    case 3:
        return tr("All Windows");
    default:
        return QString();
    }
}
