#pragma once

#include "marketmodel.h"

#include <QDateTime>

class StreamPeer;

// The local run's market as one story: today's one-second day (371) is the recorded
// market's session up to now, the live feed goes on from its last price at the catalogue
// tick, and both carry exchange wall time, as the data servers do.
namespace localmarket {

// Records of a session day in the local run: a busy market, whose bars carry full
// footprints (the chart history of past days and today's day alike).
constexpr int kDayRecords = 40000;

// The exchange's offset from UTC in minutes of an instrument or contract id (0 unknown).
int utcOffset(int sid);
// The session day holding the wall time, or, between sessions, the last one before it;
// invalid when none is found within a week.
QDate sessionDayAt(int sid, const QDateTime &wall);
// The records of that session up to the wall time (inclusive).
QList<peermarket::Record> dayUntil(int sid, const QDateTime &wall);

// Switches the peer's today answers and the feed to the recorded market.
void follow(StreamPeer *market);

} // namespace localmarket
