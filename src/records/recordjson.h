#ifndef RECORDJSON_H
#define RECORDJSON_H

// Shared reading and writing rules of the window property records.
#include <QDate>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTime>

Q_DECLARE_LOGGING_CATEGORY(lcRecords)

namespace RecordJson {

// "dd/MM/yyyy" and "hh:mm"; an invalid date or time is not written.
void putDate(QJsonObject &o, const char *key, const QDate &date);
void putTime(QJsonObject &o, const char *key, const QTime &time);
// A malformed or absent text gives an invalid date.
QDate readDate(const QJsonObject &o, const char *key);
// Read only when present; only "hh:mm" gives a valid time.
void readTime(const QJsonObject &o, const char *key, QTime &time);
// Read only when present.
void readInt(const QJsonObject &o, const char *key, int &value);

// Today rule: a false flag with its date present reads the date; anything else turns the
// flag on and leaves the date alone.
void readToday(const QJsonObject &o, const char *flagKey, bool &flag, const char *dateKey,
               QDate &date);
// Contract rule: a flag that is off with "idSymbol" present reads the contract; anything
// else follows the current contract and leaves the id alone.
void readContract(const QJsonObject &o, const char *flagKey, int &flag, int &idSymbol);
void readContract(const QJsonObject &o, const char *flagKey, bool &flag, int &idSymbol);

// A date range with today flags, the days of a range that ends today and a time window,
// as All Prices and Cluster Search keep it.
struct DateRange
{
    bool &isTodayFrom;
    QDate &dateFrom;
    bool &isTodayTo;
    QDate &dateTo;
    int &layoutDays;
    QTime &timeFrom;
    QTime &timeTo;
};
void putRange(QJsonObject &o, bool isTodayFrom, const QDate &dateFrom, bool isTodayTo,
              const QDate &dateTo, int layoutDays, const QTime &timeFrom, const QTime &timeTo);
// A fixed end date is read instead of "layoutDays", which only a fixed start keeps.
void readRange(const QJsonObject &o, const DateRange &r);

// Steps, speeds and counts the windows divide by or loop on: below 1 reads as the default.
int readPositive(const QJsonObject &o, const char *key, int def, const char *record);
// TnQmlType::DeltaType: anything but 1 or 2 reads as the default.
int readDeltaType(const QJsonObject &o, const char *key, int def, const char *record);

} // namespace RecordJson

#endif // RECORDJSON_H
