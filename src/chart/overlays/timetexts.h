#ifndef TIMETEXTS_H
#define TIMETEXTS_H

#include <QLoggingCategory>
#include <QString>
#include <QTime>

// "hh:mm"; an invalid time gives an empty text.
QString timeToStr(const QTime &time);
// Only "hh:mm" reads: the text is parsed with ":00" appended as "hh:mm:ss".
QTime strToTime(const QString &text);

// Category of the chart overlay lists.
Q_DECLARE_LOGGING_CATEGORY(lcOverlays)

#endif // TIMETEXTS_H
