/*
 * Holds the reading and writing rules that several records share, so that a key left out by one
 * side means the same to the other. The put functions skip invalid dates and times, and the read
 * functions either keep the caller's value or settle on a default. putRange and readRange build on
 * them and must stay in step, key for key.
 */
#include "records/recordjson.h"

#include "chart/overlays/timetexts.h"

Q_LOGGING_CATEGORY(lcRecords, "tarnex.records")

namespace {

// Writing and reading share this one format, so a change here also affects texts already saved.
const QString &dateForm()
{
    static const QString form = QStringLiteral("dd/MM/yyyy");
    return form;
}

} // namespace

namespace RecordJson {

void putDate(QJsonObject &o, const char *key, const QDate &date)
{
    if (date.isValid())
        o.insert(QLatin1String(key), date.toString(dateForm()));
}

void putTime(QJsonObject &o, const char *key, const QTime &time)
{
    if (time.isValid())
        o.insert(QLatin1String(key), timeToStr(time));
}

QDate readDate(const QJsonObject &o, const char *key)
{
    return QDate::fromString(o.value(QLatin1String(key)).toString(), dateForm());
}

void readTime(const QJsonObject &o, const char *key, QTime &time)
{
    // A present key overwrites the time even when its text is malformed, which leaves an invalid
    // time instead of the caller's default.
    if (o.contains(QLatin1String(key)))
        time = strToTime(o.value(QLatin1String(key)).toString());
}

void readInt(const QJsonObject &o, const char *key, int &value)
{
    // A present value that is not a whole number gives 0, not the value held before.
    if (o.contains(QLatin1String(key)))
        value = o.value(QLatin1String(key)).toInt();
}

void readToday(const QJsonObject &o, const char *flagKey, bool &flag, const char *dateKey,
               QDate &date)
{
    flag = o.value(QLatin1String(flagKey)).toBool(false);
    // Only the presence of the date is checked: a malformed text leaves the flag off with an
    // invalid date.
    if (!flag && o.contains(QLatin1String(dateKey)))
        date = readDate(o, dateKey);
    else
        flag = true;
}

void readContract(const QJsonObject &o, const char *flagKey, int &flag, int &idSymbol)
{
    // The flag ends as 0 or 1 whatever the text holds: 5 becomes 1, and 0 without "idSymbol"
    // becomes 1 as well.
    flag = o.value(QLatin1String(flagKey)).toInt(0);
    if (flag == 0 && o.contains(QLatin1String("idSymbol")))
        idSymbol = o.value(QLatin1String("idSymbol")).toInt();
    else
        flag = 1;
}

void readContract(const QJsonObject &o, const char *flagKey, bool &flag, int &idSymbol)
{
    flag = o.value(QLatin1String(flagKey)).toBool(false);
    if (!flag && o.contains(QLatin1String("idSymbol")))
        idSymbol = o.value(QLatin1String("idSymbol")).toInt();
    else
        flag = true;
}

void putRange(QJsonObject &o, bool isTodayFrom, const QDate &dateFrom, bool isTodayTo,
              const QDate &dateTo, int layoutDays, const QTime &timeFrom, const QTime &timeTo)
{
    o.insert(QStringLiteral("isTodayFrom"), isTodayFrom);
    if (!isTodayFrom)
        putDate(o, "dateFrom", dateFrom);
    o.insert(QStringLiteral("isTodayTo"), isTodayTo);
    if (!isTodayTo)
        putDate(o, "dateTo", dateTo);
    // The day count has a meaning only for a fixed start with an end of today. A count of 0 is
    // left out, which reads back as 0 over fresh defaults.
    if (isTodayTo && !isTodayFrom && layoutDays > 0)
        o.insert(QStringLiteral("layoutDays"), layoutDays);
    putTime(o, "timeFrom", timeFrom);
    putTime(o, "timeTo", timeTo);
}

void readRange(const QJsonObject &o, const DateRange &r)
{
    // The start must be read first, because its final flag decides below whether "layoutDays" is
    // read.
    readToday(o, "isTodayFrom", r.isTodayFrom, "dateFrom", r.dateFrom);
    r.isTodayTo = o.value(QLatin1String("isTodayTo")).toBool(false);
    if (!r.isTodayTo && o.contains(QLatin1String("dateTo"))) {
        r.dateTo = readDate(o, "dateTo");
    } else {
        // The end falls back to today when its flag is on or its date is missing. With a start of
        // today as well, a stored day count is ignored.
        r.isTodayTo = true;
        if (!r.isTodayFrom)
            readInt(o, "layoutDays", r.layoutDays);
    }
    readTime(o, "timeFrom", r.timeFrom);
    readTime(o, "timeTo", r.timeTo);
}

int readPositive(const QJsonObject &o, const char *key, int def, const char *record)
{
    // An absent key, a text and a fraction such as 2.5 all arrive here as 0 and so end as the
    // default, with a log line.
    const int value = o.value(QLatin1String(key)).toInt(0);
    if (value >= 1)
        return value;
    qCInfo(lcRecords).nospace() << record << ": \"" << key << "\" " << value << " read as "
                                << def;
    return def;
}

int readDeltaType(const QJsonObject &o, const char *key, int def, const char *record)
{
    const int value = o.value(QLatin1String(key)).toInt(0);
    if (value == 1 || value == 2)
        return value;
    qCInfo(lcRecords).nospace() << record << ": \"" << key << "\" " << value << " read as "
                                << def;
    return def;
}

} // namespace RecordJson
