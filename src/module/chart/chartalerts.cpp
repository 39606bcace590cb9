// The alerts of a live chart: the user's alert lines, TD Sequential setups completing at
// nine bars and the Tarnex levels of longer periods.
#include "module/chart/chart.h"

#include "chart/overlays/linelist.h"
#include "limits/limitlist.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "app/tnqmltype.h"
#include "app/tnutils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLtAlert = 1;
constexpr int kTdSetup = 9;
// Compared with the instrument's trt; on a match checkTarnexAlert divides volumes and deltas by
// 1000 before testing them against a row's threshold.
constexpr int kThousandths = 3;

// The row's tick size as a whole multiple of the chart's price step. Fractions are cut and the
// floor is 1, so 2.7 gives 2 and 0 gives 1, and the step built from it cannot collapse to zero.
int tickMultiple(const TarnexItem &row)
{
    return qMax(1, int(row.tickSize));
}

// The compared value of a level for a row type; 0 for types without a value.
qint64 levelValue(const TarnexLevelEntry &level, int type)
{
    switch (type) {
    case TnQmlType::CctVol:
        return level.volume;
    case TnQmlType::CctDelta:
        return level.delta;
    case TnQmlType::CctTrades:
        return level.trades;
    // checkTarnexAlert skips a compared value of 0, so a row of another type makes no marks and no
    // alerts.
    default:
        return 0;
    }
}

// The start of the period after the one starting at start, when every time up to it
// belongs to that one; else null, and each time is looked up.
QDateTime periodEndOf(const QDateTime &start, int tf, const SymbolInfoItem *sym)
{
    // Looks one nominal length ahead: with tf 3600 and a start of 10:00 the probe is 11:00.
    const QDateTime next = TnData::barBeginTime(start.addSecs(tf), tf, sym);
    // The millisecond before next must still belong to start. If a different period lies in
    // between, its own start comes back here and the shortcut is given up.
    if (!(start < next) || TnData::barBeginTime(next.addMSecs(-1), tf, sym) != start)
        return QDateTime();
    return next;
}

int alertDataType(int type)
{
    switch (type) {
    case TnQmlType::CctVol:
        return LimitTypes::vol;
    case TnQmlType::CctDelta:
        return LimitTypes::delta;
    case TnQmlType::CctTrades:
        return LimitTypes::trades;
    default:
        return 0;
    }
}

} // namespace

// ---- Price lines ----

void Chart::checkPriceAlerts(double price)
{
    LineList *lines = doc.lineList;
    if (!lines || lines->lines.isEmpty())
        return;
    // The size and the line reference are fetched anew at each step, because the alert handling
    // called below may change the list.
    for (qsizetype i = 0; i < lines->lines.size(); ++i) {
        LineItem &line = lines->lines[i];
        if (line.lineType != kLtAlert || line.alertFired || !doc.isLineForThisChart(line))
            continue;
        // The line the pointer holds is being moved: it is no alert until it is let go.
        if (!doc.editedLine.uuid.isNull() && line.uuid == doc.editedLine.uuid)
            continue;
        // After a hit the document may hold another line list. The walk then ends at once, as
        // lines is no longer the list in use.
        if (checkPriceAlertLine(line, price, symbol, doc.idSymbol) && doc.lineList != lines)
            return;
    }
}

// ---- TD Sequential ----

void Chart::checkTdSequentialAlert(qint64 i, bool alerts)
{
    if (i < 4 || i >= doc.bars.size())
        return;
    const double close = doc.bars.at(i).close;
    const double before = doc.bars.at(i - 4).close;
    // Equal closes (and empty bars) count as neither higher nor lower.
    const bool equal = priceEqual(close, before);
    const bool higher = !equal && close > before;
    const bool lower = !equal && close < before;
    int completed = 0;
    if (higher) {
        // n is the count before this bar. With n = 8 the bar is labelled 9 and the setup
        // completes; from the tenth bar on the counter still grows but nothing is labelled or
        // reported, so a run completes once.
        const int n = doc.tdUp++;
        if (n < kTdSetup) {
            doc.bars[i].tdSequential = n + 1;
            if (doc.tdUp == kTdSetup) {
                doc.tdValues.append(i);
                completed = 1;
            }
        }
    } else {
        // An equal close lands here and in the matching branch below, so it ends both runs.
        doc.tdUp = 0;
    }
    if (lower) {
        const int n = doc.tdDown++;
        if (n < kTdSetup) {
            // Down counts are stored negative, so one field carries both directions and 0 means no
            // count.
            doc.bars[i].tdSequential = -(n + 1);
            if (doc.tdDown == kTdSetup) {
                // The sign tells the direction of the setup. Since i is at least 4 here, negating
                // it loses nothing.
                doc.tdValues.append(-i);
                completed = -1;
            }
        }
    } else {
        doc.tdDown = 0;
    }
    const TnBaseProp &td = doc.stTDSequential;
    // Labels and completed setups are recorded above in either case; the flag and the settings
    // decide only whether the user is told.
    if (completed == 0 || !alerts || !td.getBool(QStringLiteral("Alert")))
        return;
    const QString message = completed > 0 ? tr("TD Sequential Up") : tr("TD Sequential Down");
    // The group's sound comes from a saved user parameter: only an audio file is played.
    const QUrl sound = TnUtils::getSoundUrl(
            TnUtils::acceptedSound(td.getString(QStringLiteral("AlertSound"))),
            hub->alertProp.getString(QStringLiteral("PriceAlertSound")));
    // This alert belongs to no line or level row, hence the null id. The text serves as both short
    // and full message.
    showLocalAlert(symbol, QUuid(), QStringLiteral("9"), LimitTypes::price, true, false, message,
                   true, sound, td.getBool(QStringLiteral("AlertFocus")),
                   td.getBool(QStringLiteral("AlertRepeat")),
                   td.getBool(QStringLiteral("AlertMessage")), message, doc.idSymbol, kTdSetup,
                   NaN);
}

// Recounts the loaded bars from scratch without alerting. The old state is cleared before the Show
// setting is tested, so switching the study off also removes its labels.
void Chart::rebuildTdSequential()
{
    doc.tdUp = doc.tdDown = 0;
    doc.tdValues.clear();
    for (ClusterChartItem &bar : doc.bars)
        bar.tdSequential = 0;
    const qint64 n = doc.bars.size();
    if (!doc.stTDSequential.getBool(QStringLiteral("Show")) || n < 5)
        return;
    // The forming bar of a live chart is counted by the live path once it closes.
    const qint64 last = live ? n - 2 : n - 1;
    for (qint64 i = 4; i <= last; ++i)
        checkTdSequentialAlert(i, false);
}

// ---- Tarnex levels ----

void Chart::rebuildTarnexLevels()
{
    doc.clearLevelMarks();
    for (TarnexItem &row : doc.tarnex.rows) {
        // A value below any bar index, so the row may alert again in whichever period comes next.
        row.workValue = -1;
        // A level of a period no longer than a bar says nothing the bars do not.
        if (!row.state || row.tf <= 0
            || (doc.chartType == TnQmlType::TimeFrame && row.tf <= doc.timeFrame))
            continue;
        const int multiple = tickMultiple(row);
        // Rows with the same period and tick multiple share one accumulator: two 3600-second rows
        // with multiple 2 but different thresholds are served by the same levels.
        const auto same = [&row, multiple](const TarnexLevel &acc) {
            return acc.tf == row.tf && acc.tickMultiple == multiple;
        };
        if (std::any_of(doc.tarnexLevels.cbegin(), doc.tarnexLevels.cend(), same))
            continue;
        TarnexLevel acc;
        acc.tf = row.tf;
        acc.tickMultiple = multiple;
        acc.priceStep = multiple * doc.priceStep;
        doc.tarnexLevels.append(acc);
    }
    if (doc.tarnexLevels.isEmpty())
        return;

    if (doc.chartType == TnQmlType::TickChart) {
        if (doc.lineTime) {
            for (qint64 i = 0; i < doc.lineTicks.size(); ++i)
                for (const Tick1secItem &tick : std::as_const(doc.lineTicks.at(i).ticks))
                    if (tick.hidden == 0)
                        addTarnexTrade(tick, i, false);
        } else {
            for (qint64 i = 0; i < doc.ticks.size(); ++i)
                if (doc.ticks.at(i).hidden == 0)
                    addTarnexTrade(doc.ticks.at(i), i, false);
        }
    } else {
        // One record is reused for the cells. Each cell carries its bar's start time, so a whole
        // bar counts towards the period that holds its start.
        Tick1secItem record;
        for (qint64 i = 0; i < doc.bars.size(); ++i) {
            const ClusterChartItem &bar = doc.bars.at(i);
            record.time = bar.time;
            for (const ClusterCell &cell : bar.cells) {
                record.price = cell.price;
                record.volume = cell.volume;
                record.trades = cell.trades;
                record.deltaTick = cell.deltaTick;
                record.deltaAggr = cell.deltaAggr;
                addTarnexTrade(record, i, false);
            }
        }
    }
    // During the replay a period is checked when the next one begins. The last has no successor,
    // so without this loop its marks would be missing.
    for (TarnexLevel &acc : doc.tarnexLevels)
        checkTarnexAlert(acc, false);
}

// Adds one trade, or one bar cell during a rebuild, to each accumulator. The first record of a
// later period closes the current one; with alerts on, the levels are also checked after each
// record.
void Chart::addTarnexTrade(const Tick1secItem &record, qint64 bar, bool alerts)
{
    const bool tickDelta = doc.deltaType == TnQmlType::DtTickDirect;
    for (TarnexLevel &acc : doc.tarnexLevels) {
        // While the record lies between the cached bounds, the period lookup is skipped. A null
        // periodEnd from periodEndOf fails this test, and the start is then looked up for each
        // record.
        const bool inPeriod = acc.startBar >= 0 && acc.periodEnd.isValid()
                              && !(record.time < acc.periodStart) && record.time < acc.periodEnd;
        const QDateTime start = inPeriod ? acc.periodStart
                                         : TnData::barBeginTime(record.time, acc.tf, doc.instrument);
        // With a price step of 0.25 and a multiple of 4, levels lie 1.0 apart and prices between
        // them are gathered. At multiple 1 the price is used as it is.
        const double q =
                acc.tickMultiple > 1 ? roundToTick(record.price, acc.priceStep) : record.price;
        // Periods only move forward: a record that belongs before periodStart is added to the
        // current period instead of reopening an old one.
        if (acc.startBar < 0 || acc.periodStart < start) {
            // Must run before the levels are cleared, as it reads them for the final marks of the
            // ending period. For a new accumulator the list is empty and the call returns at once.
            checkTarnexAlert(acc, alerts);
            acc.levels.clear();
            acc.startBar = bar;
            acc.periodStart = start;
            acc.periodEnd = periodEndOf(start, acc.tf, doc.instrument);
            acc.maxVolume = acc.maxPosDelta = acc.maxNegDelta = 0;
            acc.maxTrades = 0;
            acc.firstBar = acc.lastBar = -1;
        }
        // Levels stay sorted by price. The comparison treats nearly equal prices as the same, so
        // floating-point noise does not split one level into two.
        auto it = std::lower_bound(acc.levels.begin(), acc.levels.end(), q,
                                   [](const TarnexLevelEntry &e, double p) {
                                       return e.price < p && !priceEqual(e.price, p);
                                   });
        if (it == acc.levels.end() || !priceEqual(it->price, q)) {
            TarnexLevelEntry entry;
            entry.price = q;
            it = acc.levels.insert(it, entry);
        }
        it->volume += record.volume;
        it->trades += record.trades;
        it->delta += tickDelta ? record.deltaTick : record.deltaAggr;
        acc.lastBar = qMax(acc.lastBar, bar);
        if (acc.firstBar < 0 || bar < acc.firstBar)
            acc.firstBar = bar;
        acc.maxVolume = qMax(acc.maxVolume, it->volume);
        acc.maxTrades = qMax(acc.maxTrades, it->trades);
        // Negative deltas are tracked by size in a maximum of their own: -70 is kept as 70, and
        // checkTarnexAlert compares it with -v.
        if (it->delta < 0)
            acc.maxNegDelta = qMax(acc.maxNegDelta, -it->delta);
        else
            acc.maxPosDelta = qMax(acc.maxPosDelta, it->delta);
        if (alerts)
            checkTarnexAlert(acc, true);
    }
}

// Turns the accumulator's levels into marks for each matching row and, on the live path, into at
// most one alert per row and period.
void Chart::checkTarnexAlert(TarnexLevel &acc, bool alerts)
{
    QList<TarnexItem> &rows = doc.tarnex.rows;
    if (acc.levels.isEmpty() || rows.isEmpty())
        return;
    const bool thousandths = doc.instrument && doc.instrument->trt == kThousandths;
    // A level wider than the chart's step is drawn over the whole cells it covers.
    const double half = acc.priceStep / 2 + (acc.tickMultiple > 1 ? doc.priceStep / 2 : 0);
    // Holds a copy of the row, so the alert text stays valid if the rows change while earlier
    // alerts are shown.
    struct Notice
    {
        TarnexItem row;
        double price;
        qint64 value;
    };
    QList<Notice> notices;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        TarnexItem &row = rows[r];
        // The time window is tested against the start of the period, not against the time of the
        // trades in it.
        if (!row.state || row.tf != acc.tf || tickMultiple(row) != acc.tickMultiple
            || !isInTimeWindow(acc.periodStart.time(), row.tFrom, row.tTo))
            continue;
        // The live path checks the same period after each trade and would pile up duplicates; a
        // rebuild checks a period once and has nothing to replace.
        if (alerts) {
            // The row's marks of this period are made anew from its levels as they are now.
            for (qsizetype k = doc.tarnexMarks.size() - 1; k >= 0; --k) {
                const TarnexMark &mark = doc.tarnexMarks.at(k);
                if (mark.row != r)
                    continue;
                // The walk goes from the newest mark back, so the first mark of this row from an
                // earlier period ends it. Going backwards also keeps the remaining indexes valid
                // after a removal.
                if (mark.firstBar < acc.startBar)
                    break;
                doc.tarnexMarks.removeAt(k);
            }
        }
        const int type = row.type;
        const bool scaled = thousandths
                            && (type == TnQmlType::CctVol || type == TnQmlType::CctDelta);
        bool notified = false;
        for (const TarnexLevelEntry &level : std::as_const(acc.levels)) {
            const qint64 v = levelValue(level, type);
            // The division cuts towards zero: 12500 becomes 12 and meets a threshold of 12, while
            // 999 becomes 0 and is skipped even if the threshold is 0.
            const qint64 compared = scaled ? v / 1000 : v;
            if (compared == 0 || qAbs(compared) < row.val)
                continue;
            if (type == TnQmlType::CctDelta) {
                // Side 1 keeps positive deltas and -1 negative ones; other values let both
                // through.
                if ((v < 0 && row.side == 1) || (v > 0 && row.side == -1))
                    continue;
                // The maxima are kept unscaled, so v is compared here and not the divided value.
                // Levels that tie for the maximum each get a mark.
                if (row.maxVal && !(v > 0 ? v == acc.maxPosDelta : -v == acc.maxNegDelta))
                    continue;
            } else if (row.maxVal
                       && v != (type == TnQmlType::CctVol ? acc.maxVolume : qint64(acc.maxTrades))) {
                continue;
            }
            TarnexMark mark;
            mark.high = level.price + half;
            mark.low = level.price - half;
            mark.firstBar = acc.firstBar;
            mark.lastBar = acc.lastBar;
            mark.row = r;
            doc.tarnexMarks.append(mark);
            // workValue holds the start bar of the last period alerted. After an alert in a period
            // starting at bar 40, further trades of it fail 40 < 40, and a period starting at bar
            // 52 may alert again.
            if (alerts && row.alert && !notified && row.workValue < acc.startBar) {
                row.workValue = acc.startBar;
                notified = true;
                notices.append({row, level.price, v});
            }
        }
    }
    // Alerted after the walk: an alert may run the event loop, and the rows with it.
    for (const Notice &n : std::as_const(notices)) {
        const int dataType = alertDataType(n.row.type);
        // The short text names the row's threshold and the level's price; the value actually
        // reached is passed separately as n.value.
        const QString message = tr("TK Above ") + TnData::volumeToShortStrStatic(n.row.val)
                                + tr(" Price ") + TnData::priceToStr(symbol, n.price, 0);
        const QString fullText = LimitList::DataTypeToHumanStr(dataType) + QLatin1Char(' ')
                                 + message;
        const QUrl sound = TnUtils::getSoundUrl(
                n.row.a_sound, hub->alertProp.getString(QStringLiteral("AlertSound")));
        showLocalAlert(symbol, n.row.uuid, QString(), dataType, n.row.a_log, n.row.a_send, message,
                       hub->alertProp.getBool(QStringLiteral("AlertBeep")), sound, n.row.a_focus,
                       n.row.a_repeat, n.row.a_msg, fullText, doc.idSymbol, n.value, NaN);
    }
}
