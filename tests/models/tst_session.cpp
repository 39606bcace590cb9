/*
 * Checks the calendar and session arithmetic of TnData: where a bar, week, month or session
 * begins, which days an exchange trades, and how time frames and pen styles are named. The
 * table-driven slots fill a SymbolInfoItem or a plain argument from the row and compare the
 * result. Session start and end are minutes from midnight of the session day, so a negative start
 * lies on the evening before. Positive time frames are in seconds, while zero and negative ones
 * are special codes. Tests of calendar rules repeat under two default locales, which must not
 * change the outcome.
 */
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"

#include <QLocale>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>

namespace {

QDateTime utc(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"))
        .toTimeSpec(Qt::UTC);
}

// setTimeSpec changes the label without converting the clock reading, so the text "10:07:30"
// becomes 10:07:30 UTC.
QDateTime at(const char *text)
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(text),
                                        QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    t.setTimeSpec(Qt::UTC);
    return t;
}

QDate day(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

// US weeks start on Sunday and German ones on Monday, so a result that leaned on the default
// locale would differ between the two.
const char *const Locales[] = {"en_US", "de_DE"};

} // namespace

class TstSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs after each test function and each data row, even a failed one, so a locale set in a
    // loop does not leak into the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void weeksAndMonths_data();
    void weeksAndMonths();
    void invalidDates();
    void utcPathMatchesCalendar();
    void barBegin_data();
    void barBegin();
    void barBeginKeepsOffset();
    void sessions();
    void tradingDays_data();
    void tradingDays();
    void dailySource_data();
    void dailySource();
    void timeFrameNames_data();
    void timeFrameNames();
    void penStyleNames();
};

// Weeks run from Sunday to Saturday and may cross a month end: Monday 2024-07-01 belongs to the
// week from 2024-06-30 to 2024-07-06. The leap row has 29 February as its month end and a week
// that ends on 2 March.
void TstSession::weeksAndMonths_data()
{
    QTest::addColumn<QDate>("d");
    QTest::addColumn<QDate>("weekStart");
    QTest::addColumn<QDate>("weekEnd");
    QTest::addColumn<QDate>("monthStart");
    QTest::addColumn<QDate>("monthEnd");
    QTest::newRow("sunday") << day("2024-05-12") << day("2024-05-12") << day("2024-05-18")
                            << day("2024-05-01") << day("2024-05-31");
    QTest::newRow("saturday") << day("2024-05-18") << day("2024-05-12") << day("2024-05-18")
                              << day("2024-05-01") << day("2024-05-31");
    QTest::newRow("monday over month end") << day("2024-07-01") << day("2024-06-30")
                                           << day("2024-07-06") << day("2024-07-01")
                                           << day("2024-07-31");
    QTest::newRow("leap february") << day("2024-02-29") << day("2024-02-25")
                                   << day("2024-03-02") << day("2024-02-01")
                                   << day("2024-02-29");
}

void TstSession::weeksAndMonths()
{
    QFETCH(QDate, d);
    for (const char *loc : Locales) {
        QLocale::setDefault(QLocale(QString::fromLatin1(loc)));
        // QTEST fetches the expected value from the named column itself, so only the input needs a
        // QFETCH.
        QTEST(TnData::weekStart(d), "weekStart");
        QTEST(TnData::weekEnd(d), "weekEnd");
        QTEST(TnData::monthStart(d), "monthStart");
        QTEST(TnData::monthEnd(d), "monthEnd");
    }
}

// An invalid date has to come back invalid, not as some computed day. prevTradingDay also gets a
// null symbol here, so it must cope without one in this case.
void TstSession::invalidDates()
{
    QVERIFY(!TnData::weekStart(QDate()).isValid());
    QVERIFY(!TnData::weekEnd(QDate()).isValid());
    QVERIFY(!TnData::monthStart(QDate()).isValid());
    QVERIFY(!TnData::monthEnd(QDate()).isValid());
    QVERIFY(!TnData::prevTradingDay(QDate(), nullptr).isValid());
}

// sessStart is in minutes, startHour and hourShift are in hours. The rows are grouped by rule:
// division of the clock for frames up to hours, the calendar or session day for longer ones, fixed
// times of day for -2, and the unchanged moment for 0 and -1.
void TstSession::barBegin_data()
{
    QTest::addColumn<QDateTime>("t");
    QTest::addColumn<int>("tf");
    QTest::addColumn<int>("idExch");
    QTest::addColumn<int>("sessStart");
    QTest::addColumn<int>("startHour");
    QTest::addColumn<int>("hourShift");
    QTest::addColumn<QDateTime>("expected");

    // Seconds, minutes, hours.
    QTest::newRow("M5") << at("2024-05-15 10:07:30") << 300 << 3 << 0 << 0 << 0
                        << at("2024-05-15 10:05:00");
    QTest::newRow("M1 first second") << at("2024-05-15 00:00:59") << 60 << 3 << 0 << 0 << 0
                                     << at("2024-05-15 00:00:00");
    QTest::newRow("S30") << at("2024-05-15 10:07:45") << 30 << 3 << 0 << 0 << 0
                         << at("2024-05-15 10:07:30");
    QTest::newRow("H1 ignores start hour") << at("2024-05-15 10:30:00") << 3600 << 3 << 0 << 17
                                           << 0 << at("2024-05-15 10:00:00");
    QTest::newRow("H4 from midnight") << at("2024-05-15 10:00:00") << 14400 << 3 << 0 << 0 << 0
                                      << at("2024-05-15 08:00:00");
    // With a start hour of 17 the four-hour bars begin at 17, 21, 1, 5, 9 and 13. So 18:30 falls
    // in the 17:00 bar, 10:00 in the 09:00 bar, and 16:59 in the 13:00 bar, the last before the
    // start hour.
    QTest::newRow("H4 start 17 evening") << at("2024-05-15 18:30:00") << 14400 << 3 << 0 << 17
                                         << 0 << at("2024-05-15 17:00:00");
    QTest::newRow("H4 start 17 morning") << at("2024-05-15 10:00:00") << 14400 << 3 << 0 << 17
                                         << 0 << at("2024-05-15 09:00:00");
    QTest::newRow("H4 start 17 before start") << at("2024-05-15 16:59:00") << 14400 << 3 << 0
                                              << 17 << 0 << at("2024-05-15 13:00:00");
    // A shift of 5 hours puts two-hour bars on odd hours: 5, 7 and on to 23, then 1. At 00:30 the
    // running bar is the one from 23:00, on the previous date.
    QTest::newRow("H2 shifted past midnight") << at("2024-05-15 00:30:00") << 7200 << 3 << 0
                                              << 0 << 5 << at("2024-05-14 23:00:00");

    // Day, session, week and longer.
    QTest::newRow("day") << at("2024-05-15 23:59:59") << 86400 << 3 << -420 << 0 << 0
                         << at("2024-05-15 00:00:00");
    // 86460 is the session frame, one minute more than the calendar day of 86400. Its begin is
    // midnight of the session day, not the opening time: with -420 the session opens at 17:00, so
    // 18:00 on the 13th gives the 14th, while 16:00 in the next row stays on the 13th.
    QTest::newRow("session over midnight evening") << at("2024-05-13 18:00:00") << 86460 << 3
                                                   << -420 << 0 << 0
                                                   << at("2024-05-14 00:00:00");
    QTest::newRow("session over midnight afternoon") << at("2024-05-13 16:00:00") << 86460 << 3
                                                     << -420 << 0 << 0
                                                     << at("2024-05-13 00:00:00");
    // A start of 600 is 10:00, so 08:00 comes before the opening and still counts to the session
    // of the 12th.
    QTest::newRow("session late start") << at("2024-05-13 08:00:00") << 86460 << 1 << 600 << 0
                                        << 0 << at("2024-05-12 00:00:00");
    QTest::newRow("week from wednesday") << at("2024-05-15 13:00:00") << 604800 << 3 << -420
                                         << 0 << 0 << at("2024-05-12 00:00:00");
    QTest::newRow("week of sunday") << at("2024-05-12 23:00:00") << 604800 << 3 << -420 << 0
                                    << 0 << at("2024-05-12 00:00:00");
    // 2592000 is 30 days, yet the bar begins on the first of the calendar month. In the same way
    // the 91 days of 7862400 stand for a calendar quarter and the 365 days of 31536000 for a
    // calendar year.
    QTest::newRow("month") << at("2024-05-15 12:00:00") << 2592000 << 3 << 0 << 0 << 0
                           << at("2024-05-01 00:00:00");
    // The month is taken from the session day: 18:00 on 31 May is past the 17:00 opening and so
    // belongs to the session of 1 June.
    QTest::newRow("month by session") << at("2024-05-31 18:00:00") << 2592000 << 3 << -420 << 0
                                      << 0 << at("2024-06-01 00:00:00");
    QTest::newRow("quarter of may") << at("2024-05-15 12:00:00") << 7862400 << 3 << 0 << 0 << 0
                                    << at("2024-04-01 00:00:00");
    QTest::newRow("quarter of january first") << at("2024-01-01 12:00:00") << 7862400 << 3 << 0
                                              << 0 << 0 << at("2024-01-01 00:00:00");
    QTest::newRow("quarter of december") << at("2024-12-31 12:00:00") << 7862400 << 3 << 0 << 0
                                         << 0 << at("2024-10-01 00:00:00");
    QTest::newRow("quarter of march") << at("2024-03-31 12:00:00") << 7862400 << 3 << 0 << 0 << 0
                                      << at("2024-01-01 00:00:00");
    QTest::newRow("year") << at("2024-05-15 12:00:00") << 31536000 << 3 << 0 << 0 << 0
                          << at("2024-01-01 00:00:00");
    // 14 days match none of the calendar frames above, so the begin is just the session day: 18:00
    // on the 15th gives the 16th.
    QTest::newRow("other long frame keeps session day") << at("2024-05-15 18:00:00") << 1209600
                                                        << 3 << -420 << 0 << 0
                                                        << at("2024-05-16 00:00:00");

    // ASIA-EU-US.
    QTest::newRow("aeu 01:30") << at("2024-05-15 01:30:00") << -2 << 3 << 0 << 0 << 0
                               << at("2024-05-14 17:00:00");
    // The day is cut at 02:00, at a morning time that depends on the exchange, and at 17:00. The
    // morning cut is 08:30 for exchange 3, 08:00 for 5 and 07:30 for 6. A cut belongs to the part
    // it opens: 02:00:00 starts a new bar, while 08:29:59 is still in the one from 02:00.
    QTest::newRow("aeu 02:00") << at("2024-05-15 02:00:00") << -2 << 3 << 0 << 0 << 0
                               << at("2024-05-15 02:00:00");
    QTest::newRow("aeu 08:29") << at("2024-05-15 08:29:59") << -2 << 3 << 0 << 0 << 0
                               << at("2024-05-15 02:00:00");
    QTest::newRow("aeu 08:30") << at("2024-05-15 08:30:00") << -2 << 3 << 0 << 0 << 0
                               << at("2024-05-15 08:30:00");
    QTest::newRow("aeu comex 07:29") << at("2024-05-15 07:29:00") << -2 << 6 << 0 << 0 << 0
                                     << at("2024-05-15 02:00:00");
    QTest::newRow("aeu comex 07:30") << at("2024-05-15 07:30:00") << -2 << 6 << 0 << 0 << 0
                                     << at("2024-05-15 07:30:00");
    QTest::newRow("aeu nymex 08:00") << at("2024-05-15 08:00:00") << -2 << 5 << 0 << 0 << 0
                                     << at("2024-05-15 08:00:00");
    QTest::newRow("aeu 16:59") << at("2024-05-15 16:59:00") << -2 << 3 << 0 << 0 << 0
                               << at("2024-05-15 08:30:00");
    QTest::newRow("aeu nymex 16:59") << at("2024-05-15 16:59:00") << -2 << 5 << 0 << 0 << 0
                                     << at("2024-05-15 08:00:00");
    QTest::newRow("aeu 17:00") << at("2024-05-15 17:00:00") << -2 << 3 << 0 << 0 << 0
                               << at("2024-05-15 17:00:00");
    QTest::newRow("aeu 23:59") << at("2024-05-15 23:59:00") << -2 << 3 << 0 << 0 << 0
                               << at("2024-05-15 17:00:00");
    // Before 02:00 the running part is the one opened at 17:00 the evening before, so this begin
    // falls in the previous year.
    QTest::newRow("aeu new year") << at("2024-01-01 00:10:00") << -2 << 3 << 0 << 0 << 0
                                  << at("2023-12-31 17:00:00");

    // Other frames of zero and below.
    QTest::newRow("all") << at("2024-05-15 10:07:30") << 0 << 3 << 0 << 0 << 0
                         << at("2024-05-15 10:07:30");
    QTest::newRow("minus one") << at("2024-05-15 10:07:30") << -1 << 3 << 0 << 0 << 0
                               << at("2024-05-15 10:07:30");
}

void TstSession::barBegin()
{
    QFETCH(QDateTime, t);
    QFETCH(int, tf);
    QFETCH(int, idExch);
    QFETCH(int, sessStart);
    QFETCH(int, startHour);
    QFETCH(int, hourShift);
    QFETCH(QDateTime, expected);
    SymbolInfoItem sym;
    sym.idExch = idExch;
    sym.sessStart = sessStart;
    // Makes the session 23 hours long; a start of -420 gives an end of 960, which is 16:00.
    sym.sessEnd = sessStart + 1380;
    sym.startHour = startHour;
    for (const char *loc : Locales) {
        QLocale::setDefault(QLocale(QString::fromLatin1(loc)));
        const QDateTime r = TnData::barBeginTime(t, tf, &sym, hourShift);
        QCOMPARE(r, expected);
        // QDateTime equality compares moments and ignores the time spec, so the spec needs a check
        // of its own.
        QCOMPARE(r.timeSpec(), Qt::UTC);
    }
    // Frames up to an hour must work without a symbol and give the same begin. Longer ones can
    // depend on its start hour or session, so they are left out.
    if (tf > 0 && tf <= 3600)
        QCOMPARE(TnData::barBeginTime(t, tf, nullptr, 0), expected);
}

void TstSession::barBeginKeepsOffset()
{
    // A moment at +03:00 keeps its offset; bars are cut on its own clock.
    const QDateTime t(day("2024-05-15"), QTime(10, 7, 30), Qt::OffsetFromUTC, 3 * 3600);
    const QDateTime r = TnData::barBeginTime(t, 300, nullptr, 0);
    QCOMPARE(r.offsetFromUtc(), 3 * 3600);
    QCOMPARE(r.time(), QTime(10, 5));
    QCOMPARE(r.date(), day("2024-05-15"));

    SymbolInfoItem sym;
    // The day begins at midnight on the +03:00 clock, which is 21:00 UTC on the 14th. A cut at the
    // UTC midnight would read 03:00 here.
    const QDateTime d = TnData::barBeginTime(t, 86400, &sym, 0);
    QCOMPARE(d.offsetFromUtc(), 3 * 3600);
    QCOMPARE(d.time(), QTime(0, 0));
}

// UTC times take an integer path; a zero fixed offset takes the calendar one. Both agree,
// before 1970 and around midnight included.
void TstSession::utcPathMatchesCalendar()
{
    // Moments before 1970 have negative counts, which C++ division rounds towards zero, while a
    // bar begin must round down: second -1 belongs to the minute that begins at -60, not at 0. The
    // addMSecs calls add moments that are not whole seconds.
    const QList<QDateTime> times = {
        utc("2024-05-13 00:00:00"), utc("2024-05-13 16:59:59"), utc("2024-05-13 17:00:00"),
        utc("2024-05-13 23:59:59"), utc("1969-12-31 23:59:59"), utc("1969-12-31 06:59:00"),
        utc("2024-02-29 12:07:31").addMSecs(999), utc("1960-01-01 00:00:00").addMSecs(-1)};
    for (const int sessStart : {0, -420, 570, -1}) {
        SymbolInfoItem sym;
        sym.sessStart = sessStart;
        for (const QDateTime &t : times) {
            QDateTime fixed = t;
            // Keeps the clock reading and attaches a zone of zero offset: the same moment, but no
            // longer marked as UTC. If the spec stayed UTC, the test would compare one path with
            // itself, which the next check rules out.
            fixed.setTimeZone(QTimeZone(0));
            QVERIFY(fixed.timeSpec() != Qt::UTC);
            const QDateTime a = TnData::sessionDay(t, &sym);
            const QDateTime b = TnData::sessionDay(fixed, &sym);
            QCOMPARE(a.timeSpec(), Qt::UTC);
            QCOMPARE(a.toMSecsSinceEpoch(), b.toMSecsSinceEpoch());
            // sameSessionDay must agree with comparing two session days. Zoned and UTC values can
            // be mixed here, since equality goes by the moment.
            for (const QDateTime &u : times)
                QCOMPARE(TnData::sameSessionDay(t, u, &sym),
                         TnData::sessionDay(fixed, &sym) == TnData::sessionDay(u, &sym));
            // 420 seconds divide neither an hour nor a day evenly, so for that frame the paths
            // agree only if they count from the same point.
            for (const int tf : {1, 15, 60, 420, 3600}) {
                const QDateTime c = TnData::barBeginTime(t, tf, &sym, 0);
                QCOMPARE(c.timeSpec(), Qt::UTC);
                QCOMPARE(c.toMSecsSinceEpoch(),
                         TnData::barBeginTime(fixed, tf, &sym, 0).toMSecsSinceEpoch());
            }
        }
    }
}

void TstSession::sessions()
{
    SymbolInfoItem sym;
    sym.sessStart = -420; // 17:00 the evening before
    sym.sessEnd = 960;    // 16:00
    // 17:00 plus the 420 minutes is midnight, so from that second on the moment counts to the
    // 14th; one second earlier it is still the 13th.
    QCOMPARE(TnData::sessionDay(at("2024-05-13 17:00:00"), &sym), at("2024-05-14 00:00:00"));
    QCOMPARE(TnData::sessionDay(at("2024-05-13 16:59:59"), &sym), at("2024-05-13 00:00:00"));
    QCOMPARE(TnData::sessionEnd(at("2024-05-14 09:30:00"), &sym), at("2024-05-14 16:00:00"));

    QDateTime start;
    QDateTime end;
    TnData::sessionBounds(day("2024-05-14"), &sym, start, end);
    QCOMPARE(start, utc("2024-05-13 17:00:00"));
    QCOMPARE(end, utc("2024-05-14 16:00:00"));
    QCOMPARE(start.timeSpec(), Qt::UTC);

    // The date and time of the moment are read as UTC.
    const QDateTime local(day("2024-05-14"), QTime(23, 30), Qt::OffsetFromUTC, 2 * 3600);
    const QDateTime e = TnData::sessionEndTime(local, QStringLiteral("16:15"));
    QCOMPARE(e, utc("2024-05-14 16:15:00"));
    QCOMPARE(e.offsetFromUtc(), 0);
    QCOMPARE(TnData::sessionEndTime(local, QStringLiteral("16:15:30")), utc("2024-05-14 16:15:30"));
}

// Both functions return the day itself when the exchange trades on it, as the Wednesday row shows;
// otherwise one goes back and the other forward. For exchanges 1 and 24 Sunday goes back to
// Saturday the 11th, while for 3 and 5 it goes back to Friday the 10th. Exchange 12 keeps both
// weekend days.
void TstSession::tradingDays_data()
{
    QTest::addColumn<int>("idExch");
    QTest::addColumn<QDate>("d");
    QTest::addColumn<QDate>("prev");
    QTest::addColumn<QDate>("next");
    const QDate sun = day("2024-05-12");
    const QDate sat = day("2024-05-11");
    const QDate wed = day("2024-05-15");
    const QDate fri = day("2024-05-10");
    const QDate mon = day("2024-05-13");
    QTest::newRow("CME sunday") << 3 << sun << fri << mon;
    QTest::newRow("CME saturday") << 3 << sat << fri << mon;
    QTest::newRow("CME wednesday") << 3 << wed << wed << wed;
    QTest::newRow("NYMEX sunday") << 5 << sun << fri << mon;
    QTest::newRow("MOEX 1 sunday") << 1 << sun << sat << mon;
    QTest::newRow("MOEX 15 saturday") << 15 << sat << sat << sat;
    QTest::newRow("MOEX 24 sunday") << 24 << sun << sat << mon;
    QTest::newRow("ICE sunday") << 22 << sun << sun << sun;
    QTest::newRow("ICE saturday") << 22 << sat << fri << mon;
    QTest::newRow("crypto sunday") << 12 << sun << sun << sun;
    QTest::newRow("crypto saturday") << 12 << sat << sat << sat;
}

void TstSession::tradingDays()
{
    QFETCH(int, idExch);
    QFETCH(QDate, d);
    SymbolInfoItem sym;
    sym.idExch = idExch;
    for (const char *loc : Locales) {
        QLocale::setDefault(QLocale(QString::fromLatin1(loc)));
        QTEST(TnData::prevTradingDay(d, &sym), "prev");
        QTEST(TnData::nextTradingDay(d, &sym), "next");
    }
}

// With openIntType 1 the frame decides: day and week are daily, an hour is not. With type 2 the
// exchange decides: 15 is daily even at 60 seconds, and 12 is with sm 158 or 168 but not with 100,
// even for a day frame. Type 0 gives false for a pair of exchange and frame that the other types
// would accept.
void TstSession::dailySource_data()
{
    QTest::addColumn<int>("openIntType");
    QTest::addColumn<int>("idExch");
    QTest::addColumn<int>("sm");
    QTest::addColumn<int>("tf");
    QTest::addColumn<bool>("expected");
    QTest::newRow("type 1 day") << 1 << 3 << 0 << 86400 << true;
    QTest::newRow("type 1 week") << 1 << 3 << 0 << 604800 << true;
    QTest::newRow("type 1 hour") << 1 << 3 << 0 << 3600 << false;
    QTest::newRow("type 2 group 15") << 2 << 15 << 0 << 60 << true;
    QTest::newRow("type 2 crypto 158") << 2 << 12 << 158 << 60 << true;
    QTest::newRow("type 2 crypto 168") << 2 << 12 << 168 << 60 << true;
    QTest::newRow("type 2 crypto other") << 2 << 12 << 100 << 86400 << false;
    QTest::newRow("type 2 CME") << 2 << 3 << 0 << 86400 << false;
    QTest::newRow("type 0") << 0 << 15 << 0 << 86400 << false;
}

void TstSession::dailySource()
{
    SymbolInfoItem sym;
    QFETCH(int, openIntType);
    QFETCH(int, idExch);
    QFETCH(int, sm);
    QFETCH(int, tf);
    sym.openIntType = openIntType;
    sym.idExch = idExch;
    sym.sm = sm;
    QTEST(TnData::isDailySource(&sym, tf), "expected");
    // A null symbol has to give false for each row, including those that expect true with a
    // symbol.
    QVERIFY(!TnData::isDailySource(nullptr, tf));
}

// The flag only changes how 86460 reads, "Session" or "Day". Below 60 the name counts seconds,
// then whole minutes with the rest dropped, so 90 gives M1. Whole hours get an H name: 14400 is
// H4, but 5400 is one and a half hours and stays M90.
void TstSession::timeFrameNames_data()
{
    QTest::addColumn<int>("tf");
    QTest::addColumn<bool>("withSession");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all") << 0 << false << QStringLiteral("All");
    QTest::newRow("session") << 86460 << true << QStringLiteral("Session");
    QTest::newRow("session as day") << 86460 << false << QStringLiteral("Day");
    QTest::newRow("day") << 86400 << true << QStringLiteral("Day");
    QTest::newRow("week") << 604800 << false << QStringLiteral("Week");
    QTest::newRow("month") << 2592000 << false << QStringLiteral("Month");
    QTest::newRow("quarter") << 7862400 << false << QStringLiteral("Quarter");
    QTest::newRow("year") << 31536000 << false << QStringLiteral("Year");
    QTest::newRow("asia eu us") << -2 << false << QStringLiteral("ASIA-EU-US");
    QTest::newRow("S30") << 30 << false << QStringLiteral("S30");
    QTest::newRow("S59") << 59 << false << QStringLiteral("S59");
    QTest::newRow("M1") << 60 << false << QStringLiteral("M1");
    QTest::newRow("M1 of 90") << 90 << false << QStringLiteral("M1");
    QTest::newRow("M5") << 300 << false << QStringLiteral("M5");
    QTest::newRow("H1") << 3600 << false << QStringLiteral("H1");
    QTest::newRow("M90") << 5400 << false << QStringLiteral("M90");
    QTest::newRow("H4") << 14400 << false << QStringLiteral("H4");
}

void TstSession::timeFrameNames()
{
    QFETCH(int, tf);
    QFETCH(bool, withSession);
    QTEST(TnData::timeFrameToStr(tf, withSession), "expected");
}

// The indices follow Qt::PenStyle, from 1 for a solid line to 5 for dash dot dot. The ends, 0 for
// no pen and 6 for a custom dash, give empty texts in both forms.
void TstSession::penStyleNames()
{
    const QStringList names = {QString(), QStringLiteral("Solid"), QStringLiteral("Dash"),
                               QStringLiteral("Dot"), QStringLiteral("Dash Dot"),
                               QStringLiteral("Dash Dot Dot"), QString()};
    const QStringList shortNames = {QString(), QStringLiteral("solid"), QStringLiteral("dash"),
                                    QStringLiteral("dot"), QStringLiteral("d-d"),
                                    QStringLiteral("d-d-d"), QString()};
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(TnData::penStyleToStr(i), names.at(i));
        QCOMPARE(TnData::penStyleToShortStr(i), shortNames.at(i));
    }
}

// Runs with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TstSession)
#include "tst_session.moc"
