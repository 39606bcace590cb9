#ifndef ZEMDAILYREPORT_H
#define ZEMDAILYREPORT_H

#include "module/zemreport/zemreportmodel.h"

#include <QDate>
#include <QJsonArray>

// A partner account's daily report: the table rows ("Average" first, then the days as
// sent, newest first) and the day statistics of the account panel. Every value of a day
// is a JSON string; a missing or invalid one reads as 0.
struct ZemDailyReport
{
    QList<ZemReportRow> rows;
    // Oldest and newest reported day; invalid without days.
    QDate first;
    QDate last;
    // The newest day and its closed P/L.
    QDate newestDate;
    double newestNet = 0;
    double best = 0;
    double worst = 0;
    double winSum = 0;
    int winDays = 0;
    double lossSum = 0;
    int lossDays = 0;
    // Days of at least $200.
    int bigDays = 0;

    // bestDay: the account's best day so far, the start of the best-day figure.
    static ZemDailyReport build(const QJsonArray &days, double bestDay);
    // A funded account's level: 0 none (before 29 May 2024 or not funded), 1 or 2.
    static int fundedLevel(const QString &type, const QDate &periodFirst, int bigDays);

    static QString money(double value);
    // "hh:mm:ss" of that many seconds after midnight.
    static QString duration(qint64 secs);
    // Two decimals, halves away from zero.
    static QString percent(double value);
};

#endif // ZEMDAILYREPORT_H
