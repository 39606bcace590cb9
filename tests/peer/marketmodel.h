#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>

// The peer's market model for recorded days: one seeded stream of trades per instrument
// and session day, inside the instrument's session, with times in exchange wall time
// tagged UTC. The history of a day (chart data kind 4) and the replay's recorded trades are
// the same records; the recorded DoM (kind 5) follows the same stream. A future's current
// contract trades the future's stream. Today's one-second day and the live feed go on from
// the same walk (backendsources.cpp).
namespace peermarket {

// About this many records in an ordinary day; a busy day asks for its own count.
constexpr int kOrdinaryRecords = 2400;
// The size of the benchmark's busy futures day.
constexpr int kBusyRecords = 1000000;
// No recorded DoM before this day.
const QDate kFirstDoMDay(2021, 3, 29);

// One one-second record as the generator makes it.
struct Record
{
    qint64 second = 0;
    int ms = 0;
    qint64 priceTicks = 0;
    qint64 volume = 0;
    qint64 maxTrade = 0;
    int trades = 1;
    int group = 0;
    qint64 deltaTick = 0;
    qint64 deltaAggr = 0;
    int history = 0;
    qint64 openInterest = 0;
    qint64 totalVolume = 0;
};

// The mean size in ticks of one move of the walk in a day of that many records (0: an
// ordinary day): a usual day then spans about the instrument's day range.
qint64 stepTicks(int sid, int records = 0);
// The records of a session day of an instrument or contract id; none on a weekend or for
// an unknown id. records 0: an ordinary day. A day opens at the price where the weekday
// before it closed, so consecutive days join without a jump.
QList<Record> recordedDay(int sid, const QDate &day, int records = 0);
// The day as the chart-data answer carries it: a JSON array of string values.
QByteArray recordedTradesJson(int sid, const QDate &day, int records = 0);
// Records of an instrument in that text (today's one-second day carries the same objects).
QByteArray tradesJson(int sid, const QList<Record> &list);

// Exchange wall time of a UTC moment for an instrument or contract id, tagged UTC, as the
// records' seconds are.
QDateTime wallTime(int sid, const QDateTime &utc);
// The session day a wall time belongs to (a session opening the evening before belongs to
// the next day); weekend days included.
QDate sessionDayOf(int sid, const QDateTime &wall);
// Where the model stands at a wall time: the session day, its ordinary records before that
// second, and the price of the walk then (the day's open before its first record).
struct DayState
{
    QDate day;
    QList<Record> records;
    qint64 priceTicks = 0;
    qint64 openTicks = 0;
    qint64 openInterest = 0;
};
DayState dayUntil(int sid, const QDateTime &wall, int records = 0);
// Records a second the model makes at a wall time in a day of that many records (0: an
// ordinary day): the pace a live feed keeps to go on as the model's days go. 0 outside the
// session.
double recordsPerSecond(int sid, const QDateTime &wall, int records = 0);
// The day's chart data of kinds 1 to 3 from the same records, a JSON array of string values:
// 1 per price and minute (tf 60) or per price and session (tf 86460; prices merged to
// multiples of ts when ts is above the tick), 2 minute bars, 3 the hidden volume per price
// and minute. "[]" for a day without trading or another kind.
QByteArray recordedChartJson(int sid, const QDate &day, int kind, int tf, double ts = 0,
                             int records = 0);
// Minute bars of records of a session day, as chart data kind 2 carries them.
QByteArray minuteBarsJson(int sid, const QDate &day, const QList<Record> &list);
// The day's DoM snapshots [{"m","d","g"}], "g" the sequence of the last record at or
// before "m"; "[]" before kFirstDoMDay.
QByteArray recordedDoMJson(int sid, const QDate &day, int records = 0);
// One snapshot's "d": base64 of the compressed Latin-1 text bids U+0001 asks.
QByteArray packDoM(const QList<QPair<double, qint64>> &bids,
                   const QList<QPair<double, qint64>> &asks);

// The volume profile of the trading days from to to, one element per price (merged to
// multiples of ts when ts is above the tick): [{"p","v","dt","da","cnt"}], string values.
QByteArray recordedProfileJson(int sid, const QDate &from, const QDate &to, double ts = 0,
                               int records = 0);
// Option open interest of a future on a day: calls ("p" 1) and puts ("p" 0) at strikes
// around the day before's close, [{"st","v","p"}]; "[]" for an instrument that is no future.
QByteArray optionInterestJson(int baseId, const QDate &day);

} // namespace peermarket
