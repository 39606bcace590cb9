#ifndef FASTJSON_H
#define FASTJSON_H

#include <QByteArray>
#include <QList>
#include <QString>

#include <limits>

class TnSymbolItem;
class Tick1secItem;

// One minute of the backend's bar history, read from its number texts: a price is NaN
// and a count 0 when absent or unreadable; hasMinute is false without a readable "m".
struct MinuteBarRow
{
    qint64 minute = 0;
    bool hasMinute = false;
    double open = std::numeric_limits<double>::quiet_NaN();
    double high = std::numeric_limits<double>::quiet_NaN();
    double low = std::numeric_limits<double>::quiet_NaN();
    double close = std::numeric_limits<double>::quiet_NaN();
    qint64 volume = 0;
    qint64 deltaTick = 0;
    qint64 deltaAggr = 0;
};

// Readers of the large JSON payloads over simdjson: the instrument list reads at several
// hundred MB/s instead of QJsonDocument's tens. Each gives exactly the records the
// QJsonDocument reader gives, or refuses the text (malformed, or a shape it leaves to
// that reader, such as a repeated key); the caller then runs the QJsonDocument reader,
// which decides and logs as before. A refused text leaves out untouched.
class FastJson
{
public:
    // The ticker list: an array of instrument objects {"id","n","fn","tid","eid","md",
    // "ls","trt","cid","sm"}. Appends new items to out (the caller owns them).
    static bool readSymbolList(const QByteArray &json, QList<TnSymbolItem *> &out);

    // The one-second records of a chart day or today's chart, with the open-interest and
    // day-volume carry of TodayChart::parseTradesJson. Appends to out. Refused besides the
    // plain reader's refusals: an item that is not an object, a number text other than
    // plain digits (with a '-', and a '.' for prices), an integer beyond the 64-bit range.
    static bool readTickSeconds(const QByteArray &json, QList<Tick1secItem> &out);

    // The minute rows of a day of bar history: an array of objects {"m","po","pc","ph",
    // "pl","sv","dtd","d"} with string values. Appends to out. Refused besides the plain
    // reader's refusals: a number text other than plain digits (with a '-', and a '.' for
    // prices), a repeated key.
    static bool readMinuteBars(const QByteArray &json, QList<MinuteBarRow> &out);

    // Writers of the same compact text QJsonDocument writes: a quoted, escaped string.
    static void appendString(QByteArray &out, const QString &text);
};

#endif // FASTJSON_H
