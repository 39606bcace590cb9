// Number, volume, money and price texts and the session and calendar arithmetic of the hub.
#include "hub/tndata.h"

#include "market/symbolinfoitem.h"

#include <QLocale>
#include <QTime>
#include <cmath>
#include <limits>

namespace {

// Upper bound on the texts kept. intToStrCached empties the whole cache when it is full, rather
// than tracking which entries are old.
constexpr int IntTextCacheMax = 200001;

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. NaN gives 0, and values out of
// range, infinities included, give the nearest end of qint64.
qint64 plainRound64(double x)
{
    if (std::isnan(x))
        return 0;
    const double r = std::trunc(x < 0 ? x - 0.5 : x + 0.5);
    // Slightly below the largest qint64, about 9.223e18. Casting a double beyond the range is
    // undefined, so the limits are applied before the cast.
    constexpr double lim = 9.2e18;
    if (r >= lim)
        return std::numeric_limits<qint64>::max();
    if (r <= -lim)
        return std::numeric_limits<qint64>::min();
    return qint64(r);
}

// Short volume with the integer text given by intText (cached or not).
template <typename IntText>
QString shortVolume(qint64 v, IntText intText)
{
    // The size is taken as a double because the smallest qint64 has no positive counterpart.
    const double m = std::fabs(double(v));
    if (m >= 100000000000.0)
        return intText(fuzzyRoundWide(double(v) / 1e9)) + QLatin1Char('B');
    // Each step starts at 100 of its unit, so a shortened number keeps at least three digits:
    // 250,000 becomes 250K, 12,000,000 is still 12,000K, and 100,000,000 becomes 100M. The largest
    // unit has to be tested first.
    if (m >= 100000000.0)
        return intText(fuzzyRoundWide(double(v) / 1e6)) + QLatin1Char('M');
    if (m >= 100000.0)
        return intText(fuzzyRoundWide(double(v) / 1000.0)) + QLatin1Char('K');
    return intText(v);
}

template <typename IntText>
QString instrumentVolume(qint64 v, const SymbolInfoItem *sym, IntText intText)
{
    // With trt equal to 3 the volume is counted in thousandths and is divided by 1000 for display.
    // Other instruments, and a null one, show the raw count.
    if (!sym || sym->trt != 3)
        return shortVolume(v, intText);
    const double c = double(v) / 1000.0;
    const double a = std::fabs(c);
    if (a > 100)
        return shortVolume(plainRound64(c), intText);
    // Fewer decimals are kept as the volume grows. 25,340 is 25.34 units and prints as 25.3, 1,234
    // prints as 1.23, and 500 as 0.5. Above 100 units the decimals go: 1,234,567 is rounded to
    // 1,235. The bounds are strict, so exactly 10 units is still rounded to hundredths.
    if (a > 10)
        return TnData::doubleToStr(double(fuzzyRoundWide(c / 0.1)) * 0.1);
    if (a > 1)
        return TnData::doubleToStr(double(fuzzyRoundWide(c / 0.01)) * 0.01);
    return TnData::doubleToStr(double(fuzzyRoundWide(c / 0.001)) * 0.001);
}

// US trading venues by id, from 1.
const char *const VenueCodes[] = {"XASE", "XNAS", "XCIS", "FINR", "CQS",  "XISX", "EDGA",
                                  "EDGX", "XCHI", "XNYS", "ARCX", "XNAS", "XNYS", "LTSE",
                                  "IEXG", "XCBO", "PHLX", "BATY", "BATS", "MPRL", "MEMX"};

} // namespace

// ---- Number texts ----

QString TnData::intToStr(qint64 v)
{
    // The default locale decides the digit grouping, so the text is for display and not for
    // storing or parsing.
    return QLocale().toString(v);
}

// Returns the text by value, so clearing the cache later does not affect a text already handed
// out. The cache is emptied before the new entry goes in, which keeps it at or below
// IntTextCacheMax. Cached texts keep the locale they were made with.
QString TnData::intToStrCached(QHash<qint64, QString> &cache, qint64 v)
{
    const auto it = cache.constFind(v);
    if (it != cache.cend())
        return it.value();
    if (cache.size() >= IntTextCacheMax)
        cache.clear();
    const QString s = intToStr(v);
    cache.insert(v, s);
    return s;
}

QString TnData::intToStrCached(qint64 v)
{
    return intToStrCached(intTextCache, v);
}

QString TnData::volumeToShortStr(qint64 v)
{
    return shortVolume(v, [this](qint64 n) { return intToStrCached(n); });
}

// For callers without a hub object. It gives the same text as volumeToShortStr but formats the
// number anew, as the cache belongs to an instance.
QString TnData::volumeToShortStrStatic(qint64 v)
{
    return shortVolume(v, &TnData::intToStr);
}

QString TnData::volumeToStr(qint64 v, const SymbolInfoItem *sym)
{
    return instrumentVolume(v, sym, [this](qint64 n) { return intToStrCached(n); });
}

QString TnData::volumeToStrStatic(qint64 v, const SymbolInfoItem *sym)
{
    return instrumentVolume(v, sym, &TnData::intToStr);
}

double TnData::volumeToDouble(qint64 v, const SymbolInfoItem *sym)
{
    return sym && sym->trt == 3 ? double(v) / 1000.0 : double(v);
}

// The division drops the fraction toward zero: 1999 thousandths give 1 and -1999 give -1.
// volumeToDouble keeps the fraction.
qint64 TnData::volumeToInt(qint64 v, const SymbolInfoItem *sym)
{
    return sym && sym->trt == 3 ? v / 1000 : v;
}

// Gives a sample text for measuring a column. Plain volumes become a row of nines of the same
// length, so 250K is measured as 9999. Volumes in thousandths with a text of up to four characters
// are measured as 0.99 with the locale's decimal point, and longer ones as their own text.
QString TnData::volumeWidthTemplate(qint64 v, const SymbolInfoItem *sym)
{
    QString t = volumeToStr(v, sym);
    if (!sym || sym->trt != 3)
        return QString(t.size(), QLatin1Char('9'));
    if (t.size() <= 4)
        return QLatin1Char('0') + QLocale().decimalPoint() + QStringLiteral("99");
    return t;
}

// Money value of a trade. The first branch multiplies by the rounded ls of the instrument, and the
// second takes size in thousandths: 1500 at a price of 20 gives 30. The first has priority when
// both would apply. Other instruments, and a null one, give 0.
qint64 TnData::calcCash(qint64 size, const SymbolInfoItem *sym, double price)
{
    if (!sym)
        return 0;
    if (sym->idSecType == 2 || sym->idExch == 24) {
        const double c = double(size) * price * double(fuzzyRoundWide(sym->ls));
        // The NaN and range tests must come before the cast, which would be undefined for such
        // values. A result too large is held at the end of the range with its sign kept.
        if (std::isnan(c))
            return 0;
        if (std::fabs(c) >= 9.2e18)
            return c < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        return qint64(c);
    }
    if (sym->trt == 3)
        return fuzzyRoundWide(double(size) * price / 1000.0);
    return 0;
}

// Builds sign, currency and amount in that order. currPos 0 puts the currency text before the
// amount, 1 puts it after, and other values leave it out. For example, -5.25 with "$" in front
// gives -$5.25.
QString TnData::moneyToStr(int currPos, const QString &currText, bool showPlus, double value)
{
    QString s;
    const double a = double(fuzzyRoundWide(std::fabs(value) / 0.01)) * 0.01;
    // The sign follows the amount shown: a value that rounds to 0 cents has none.
    if (a != 0) {
        if (value < 0)
            s += QLatin1Char('-');
        else if (showPlus)
            s += QLatin1Char('+');
    }
    if (currPos == 0)
        s += currText;
    // Cents only below 100.
    if (a < 100)
        s += doubleToStr(a);
    else
        s += intToStr(qint64(a));
    if (currPos == 1)
        s += currText;
    return s;
}

// Formats a price in the notation of its instrument: whole and eighths for trt 4, whole and 32nds
// for trt 1, otherwise a decimal rounded to the step. NaN gives an empty text. Without an
// instrument, or with a step of 0, the price is printed as it is.
QString TnData::priceToStr(const SymbolInfoItem *sym, double price, double tick)
{
    if (std::isnan(price))
        return QString();
    if (!sym)
        return doubleToStr(price);
    // A tick of 0 means the instrument's own step. The test for 0 that follows protects the
    // division by step at the end.
    const double step = tick == 0 ? sym->md : tick;
    if (step == 0)
        return doubleToStr(price);

    if (sym->trt == 4 || sym->trt == 1) {
        // The fraction is split from the absolute value and the sign is put back last. Otherwise
        // -0.5 would lose its sign, because its whole part is 0.
        const double absPrice = std::fabs(price);
        double whole = std::trunc(absPrice);
        const double f = absPrice - whole;
        QString tail;
        if (sym->trt == 4) {
            // Eighths: 0.25 prints 2; odd eighths print their own digit.
            qint64 eighths = fuzzyRoundWide(f * 8);
            // A fraction close to 1 rounds up to eight eighths, which has to be carried over:
            // 100.97 gives 7.76 eighths, rounds to 8 and prints as 101'0.
            if (eighths >= 8) {
                whole += 1;
                eighths = 0;
            }
            tail = QLatin1Char('\'') + QString::number(eighths);
        } else if (f != 0) {
            // Counts tenths of a 32nd, cutting off the rest. 110.5 gives 160, loses the last 0 and
            // prints as 110'16, while 110.515625 gives 165 and prints as 110'165.
            const qint64 n = qint64(f * 320);
            QString t = QString::number(n);
            if (t.endsWith(QLatin1Char('0')))
                t.chop(1);
            // The zeros in front keep the two digits of the 32nds in place. 110.03125 gives n =
            // 10, is cut to "1" and prints as 110'01, and n = 5 prints as 110'005. The tests use
            // n, not the length of the text, because the last 0 may have been removed.
            if (n <= 99)
                t.prepend(QLatin1Char('0'));
            if (n <= 9)
                t.prepend(QLatin1Char('0'));
            tail = QLatin1Char('\'') + t;
        }
        QString s = intToStr(fuzzyRoundWide(whole)) + tail;
        if (price < 0)
            s.prepend(QLatin1Char('-'));
        return s;
    }

    // Snaps to the nearest multiple of the step before printing: 10.37 with a step of 0.25 is
    // 41.48 steps, taken as 41, which prints 10.25.
    const qint64 n = fuzzyRoundWide(price / step);
    return doubleToStr(step * double(n));
}

QString TnData::upDownFlatText(int dir)
{
    if (dir == 1)
        return tr("Up");
    if (dir == -1)
        return tr("Down");
    return tr("Flat");
}

QString TnData::safeString(const QString &val)
{
    QString s = val;
    s.remove(QChar(0x0001));
    s.remove(QChar(0x0002));
    return s;
}

QString TnData::getVenueName(int id)
{
    if (id <= 0)
        return QString();
    // The position in the table is the id less 1, so a new code belongs at the end, as one in the
    // middle would rename those after it. The table has 21 codes, and an id of 22 therefore prints
    // as its number.
    constexpr int count = int(sizeof(VenueCodes) / sizeof(VenueCodes[0]));
    if (id <= count)
        return QString::fromLatin1(VenueCodes[id - 1]);
    return QString::number(id);
}

// ---- Session and calendar arithmetic ----

QDate TnData::utcDate() const
{
    return utcDateTime().date();
}

QDate TnData::localDate() const
{
    // The day by the clock of this machine, which can differ from utcDate near midnight.
    return utcDateTime().toLocalTime().date();
}

namespace {
constexpr qint64 kMsPerDay = 86400000;

// Rounds down to a multiple of step for negative values too, where the division of C++ would round
// toward zero. For v = -1 and a step of one day the result is one full day below 0, so times
// before the epoch fall on the right day.
qint64 floorTo(qint64 v, qint64 step)
{
    const qint64 q = v / step;
    return (q - (v % step < 0 ? 1 : 0)) * step;
}

// UTC-tagged times (every exchange time here) take the integer path: the per-trade
// callers then do no calendar work.
bool plainUtc(const QDateTime &t)
{
    return t.timeSpec() == Qt::UTC && t.isValid();
}
} // namespace

// Gives midnight of the day a time is counted under, with the day starting sessStart minutes from
// midnight. With sessStart = -360 the session opens at 18:00 the evening before: Tuesday 19:00
// moves forward by six hours to Wednesday 01:00 and gives Wednesday.
QDateTime TnData::sessionDay(const QDateTime &t, const SymbolInfoItem *sym)
{
    const qint64 shift = qint64(sym ? sym->sessStart : 0) * 60;
    if (plainUtc(t)) {
        const qint64 ms = t.toMSecsSinceEpoch();
        // Adding the difference to t, instead of building a new time, keeps its UTC tag.
        return t.addMSecs(floorTo(ms - shift * 1000, kMsPerDay) - ms);
    }
    QDateTime r = t.addSecs(-shift);
    r.setTime(QTime(0, 0));
    return r;
}

// Same rule as sessionDay, but it compares two integers and builds no QDateTime, which makes it
// cheap enough to call per trade. The shift is in milliseconds here and in seconds there. The two
// methods have to be changed together.
bool TnData::sameSessionDay(const QDateTime &a, const QDateTime &b, const SymbolInfoItem *sym)
{
    if (!plainUtc(a) || !plainUtc(b))
        return sessionDay(a, sym) == sessionDay(b, sym);
    const qint64 shift = qint64(sym ? sym->sessStart : 0) * 60000;
    return floorTo(a.toMSecsSinceEpoch() - shift, kMsPerDay)
            == floorTo(b.toMSecsSinceEpoch() - shift, kMsPerDay);
}

QDateTime TnData::sessionEnd(const QDateTime &day, const SymbolInfoItem *sym)
{
    // The time of day in the argument is dropped, so both a sessionDay result and a time during
    // the day give the same end.
    QDateTime r = day;
    r.setTime(QTime(0, 0));
    return r.addSecs(qint64(sym ? sym->sessEnd : 0) * 60);
}

void TnData::sessionBounds(const QDate &date, const SymbolInfoItem *sym, QDateTime &start,
                           QDateTime &end)
{
    const QDateTime midnight(date, QTime(0, 0), Qt::UTC);
    start = midnight.addSecs(qint64(sym ? sym->sessStart : 0) * 60);
    end = midnight.addSecs(qint64(sym ? sym->sessEnd : 0) * 60);
}

QDateTime TnData::currentSessionEnd(const SymbolInfoItem *sym) const
{
    // utcOffset is in minutes and moves the time to the exchange's clock, though it stays tagged
    // as UTC. This must happen before the day is taken: with an offset of -300, 02:00 on Wednesday
    // is 21:00 on Tuesday, and with sessStart 0 the end is Tuesday's.
    const QDateTime s = utcDateTime().addSecs(qint64(sym ? sym->utcOffset : 0) * 60);
    return sessionEnd(sessionDay(s, sym), sym);
}

QDateTime TnData::sessionEndTime(const QDateTime &t, const QString &hhmm)
{
    QTime tm = QTime::fromString(hhmm, QStringLiteral("hh:mm"));
    // Accepts the time with or without seconds. If neither form fits, tm stays invalid and
    // QDateTime takes midnight.
    if (!tm.isValid())
        tm = QTime::fromString(hhmm, QStringLiteral("hh:mm:ss"));
    return QDateTime(t.date(), tm, Qt::UTC);
}

// Weeks run from Sunday to Saturday. A Wednesday, day 3, goes back three days, and a Sunday is its
// own start. An invalid date is returned as it is.
QDate TnData::weekStart(const QDate &d)
{
    if (!d.isValid())
        return d;
    // dayOfWeek: Monday 1 ... Sunday 7.
    const int dow = d.dayOfWeek();
    return dow == 7 ? d : d.addDays(-dow);
}

QDate TnData::weekEnd(const QDate &d)
{
    if (!d.isValid())
        return d;
    return weekStart(d).addDays(6);
}

QDate TnData::monthStart(const QDate &d)
{
    if (!d.isValid())
        return QDate();
    return QDate(d.year(), d.month(), 1);
}

QDate TnData::monthEnd(const QDate &d)
{
    if (!d.isValid())
        return QDate();
    const QDate s = monthStart(d);
    return s.addDays(s.daysInMonth() - 1);
}

// Gives the start of the bar that holds t. tf is a length in seconds, but several values are
// codes: 86460 for the session day, 2592000, 7862400 and 31536000 for month, quarter and year, and
// -2 for three blocks of the day. The codes must be tested before the arithmetic at the end, which
// takes tf literally.
QDateTime TnData::barBeginTime(const QDateTime &t, int tf, const SymbolInfoItem *sym,
                               int hourShift)
{
    QDateTime r = t;
    if (tf >= 604801) {
        // The session day comes first, so an evening that already belongs to the next session
        // counts to that day's month, quarter or year.
        r = sessionDay(t, sym);
        const QDate d = r.date();
        if (tf == 2592000)
            r.setDate(QDate(d.year(), d.month(), 1));
        else if (tf == 31536000)
            r.setDate(QDate(d.year(), 1, 1));
        else if (tf == 7862400)
            r.setDate(QDate(d.year(), 3 * ((d.month() + 2) / 3) - 2, 1));
        return r;
    }
    if (tf == 604800) {
        r.setDate(weekStart(t.date()));
        r.setTime(QTime(0, 0));
        return r;
    }
    if (tf == 86460)
        return sessionDay(t, sym);
    if (tf == 86400) {
        r.setTime(QTime(0, 0));
        return r;
    }
    if (tf == -2) {
        const int idExch = sym ? sym->idExch : 0;
        const QTime euStart = idExch == 6 ? QTime(7, 30)
                            : idExch == 5 ? QTime(8, 0)
                                          : QTime(8, 30);
        const QTime tm = t.time();
        const int h = tm.hour();
        const QTime hm(h, tm.minute());
        // The block that opens at 17:00 runs past midnight, so times before 02:00 belong to the
        // day before. With the default 8:30, 01:15 gives 17:00 of the previous day, 05:00 gives
        // 02:00, 12:00 gives 08:30 and 18:20 gives 17:00.
        if (h < 2) {
            r.setDate(t.date().addDays(-1));
            r.setTime(QTime(17, 0));
        } else if (hm < euStart) {
            r.setTime(QTime(2, 0));
        } else if (h <= 16) {
            r.setTime(euStart);
        } else {
            r.setTime(QTime(17, 0));
        }
        return r;
    }
    if (tf <= 0)
        return r;

    const int startHour = sym ? sym->startHour : 0;
    // Bars counted from midnight. At tf = 300, 10:07:31 is second 36451, which holds 121 whole
    // bars and gives 36300, or 10:05. This condition repeats the one of the slower path below, and
    // the two must stay alike, or UTC and other times would get different bars.
    if (plainUtc(t) && (tf <= 3600 || (hourShift == 0 && startHour <= 0))) {
        const qint64 ms = t.toMSecsSinceEpoch();
        const qint64 day = floorTo(ms, kMsPerDay);
        const qint64 secs = (ms - day) / 1000;
        return t.addMSecs(day + (secs / tf) * tf * 1000 - ms);
    }
    QDateTime m0 = t;
    m0.setTime(QTime(0, 0));
    qint64 s = m0.secsTo(t);
    if (tf <= 3600 || (hourShift == 0 && startHour <= 0))
        return m0.addSecs((s / tf) * tf);

    // Longer bars are counted from the start hour. With startHour 9, no shift and tf = 14400,
    // 14:30 gives num = 34200 and q = 2, so the bar starts at 13:00.
    const qint64 o = qint64(startHour + hourShift) * 3600;
    // Hours before the start belong to the count begun the day before. In the same example 07:00
    // becomes second 111600 of yesterday, q is 6, and the bar starts at 05:00 today.
    if (t.time().hour() < startHour) {
        m0 = m0.addDays(-1);
        s += 86400;
    }
    // Floor division: with an hour shift the numerator can fall below zero.
    const qint64 num = s - o + tf;
    qint64 q = num / tf;
    // With startHour 9, hourShift 4 and tf = 7200, 09:30 gives num = -5400. Plain division gives 0
    // and a bar starting at 11:00, after t itself. The step down to -1 gives 09:00.
    if (num % tf != 0 && num < 0)
        --q;
    return m0.addSecs(o + (q - 1) * tf);
}

// Moves a weekend date back to a trading day; holidays are not considered. Exchange 12 keeps its
// dates. For 1, 15 and 24 Saturday is a trading day, so Sunday goes back just one day, and 22
// keeps its Sundays. For the rest both weekend days give Friday.
QDate TnData::prevTradingDay(const QDate &d, const SymbolInfoItem *sym)
{
    const int g = sym ? sym->idExch : 0;
    if (g == 12 || !d.isValid())
        return d;
    const bool moex = g == 1 || g == 15 || g == 24;
    const int dow = d.dayOfWeek();
    if (dow == 7) {
        if (moex)
            return d.addDays(-1);
        if (g == 22)
            return d;
        return d.addDays(-2);
    }
    if (dow == 6)
        return moex ? d : d.addDays(-1);
    return d;
}

QDate TnData::nextTradingDay(const QDate &d, const SymbolInfoItem *sym)
{
    const int g = sym ? sym->idExch : 0;
    if (g == 12 || !d.isValid())
        return d;
    const bool moex = g == 1 || g == 15 || g == 24;
    const int dow = d.dayOfWeek();
    if (dow == 7)
        return g == 22 ? d : d.addDays(1);
    if (dow == 6)
        return moex ? d : d.addDays(2);
    return d;
}

bool TnData::isDailySource(const SymbolInfoItem *sym, int tf)
{
    if (!sym)
        return false;
    // Type 1 depends on the timeframe, from 86400 up, while type 2 depends on the instrument and
    // ignores tf.
    if (sym->openIntType == 1)
        return tf >= 86400;
    if (sym->openIntType == 2)
        return sym->idExch == 15 || (sym->idExch == 12 && (sym->sm == 158 || sym->sm == 168));
    return false;
}

int TnData::todayDataMode(const SymbolInfoItem *sym) const
{
    if (!sym)
        return 2;
    // The order decides: endOfDay wins over connFeed, and connFeed wins over delayed. A delayed
    // instrument without connFeed gets 1 if its exchange is in moexGroups and 2 otherwise. A null
    // instrument gives 2 as well.
    if (sym->endOfDay)
        return 2;
    if (sym->connFeed || !sym->delayed)
        return 0;
    return moexGroups.contains(sym->idExch) ? 1 : 2;
}

bool TnData::isExchRealtime(const SymbolInfoItem *sym) const
{
    if (!sym || sym->idSecType == 4)
        return false;
    return realtimeGroups.contains(sym->idExch);
}

// The named codes must be matched first, since 86460 would otherwise print as M1441. Other values
// print in seconds, minutes or whole hours: 45 gives S45, 300 gives M5, 7200 gives H2, and 5400,
// not a whole number of hours, gives M90.
QString TnData::timeFrameToStr(int val, bool withSession)
{
    switch (val) {
    case 0:
        return QStringLiteral("All");
    case 86460:
        return withSession ? QStringLiteral("Session") : QStringLiteral("Day");
    case 86400:
        return QStringLiteral("Day");
    case 604800:
        return QStringLiteral("Week");
    case 2592000:
        return QStringLiteral("Month");
    case 7862400:
        return QStringLiteral("Quarter");
    case 31536000:
        return QStringLiteral("Year");
    case -2:
        return QStringLiteral("ASIA-EU-US");
    default:
        break;
    }
    if (val <= 59)
        return QLatin1Char('S') + QString::number(val);
    if (val < 3600 || val % 3600 != 0)
        return QLatin1Char('M') + QString::number(val / 60);
    return QLatin1Char('H') + QString::number(val / 3600);
}

// Takes the same codes as penStyleToShortStr, so a style added to one has to be added to the
// other. An unlisted code gives an empty text.
QString TnData::penStyleToStr(int val)
{
    switch (val) {
    case 1:
        return tr("Solid");
    case 2:
        return tr("Dash");
    case 3:
        return tr("Dot");
    case 4:
        return tr("Dash Dot");
    case 5:
        return tr("Dash Dot Dot");
    default:
        return QString();
    }
}

QString TnData::penStyleToShortStr(int val)
{
    switch (val) {
    case 1:
        return tr("solid");
    case 2:
        return tr("dash");
    case 3:
        return tr("dot");
    case 4:
        return tr("d-d");
    case 5:
        return tr("d-d-d");
    default:
        return QString();
    }
}

QString TnData::cashToStr(const SymbolInfoItem *sym, bool showPlus, double value) const
{
    // A null instrument and an unknown currency both end in constEnd, which must not be read. They
    // print the amount alone, with no currency text.
    const auto currency = sym ? currencyHash.constFind(sym->cid) : currencyHash.constEnd();
    if (currency == currencyHash.constEnd())
        return moneyToStr(0, QString(), showPlus, value);
    return moneyToStr(currency->format, currency->name, showPlus, value);
}
