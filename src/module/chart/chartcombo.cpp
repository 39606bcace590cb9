// Combo rows: the bars of other days, weeks or months of the chart's instrument laid over
// the one period the chart shows. Each row asks one trading day at a time; worker jobs
// parse the replies, the GUI thread merges them into the bars and the per-bar combo table;
// the rows' volume profiles share the horizontal-histogram price grid.
#include "module/chart/chart.h"

#include "app/tnutils.h"
#include "chart/data/chartdataitem.h"
#include "hub/tndata.h"
#include "market/symbolinfoitem.h"
#include "module/chart/chartreplyvalues.h"
#include "stream/todaychart.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutexLocker>

#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcChart)

namespace {

const QString kBarsMode = QStringLiteral("CM");
const QString kProfileMode = QStringLiteral("CMH");
// Combo periods above this one are weeks when equal to kTfWeek and are handled as months
// otherwise.
constexpr int kTfSession = 86460;
constexpr int kTfWeek = 604800;
constexpr int kBarsKind = 2;
constexpr int kProfileKind = 1;
constexpr int kContinuous = 1;

bool nan(double v)
{
    return std::isnan(v);
}

// A price of a bar record; a missing key is no price.
double priceOf(const QJsonObject &o, const char *key)
{
    // NaN lets merged() pass over the missing price, where a 0 would drag the bar's low down.
    return o.contains(QLatin1String(key)) ? chartreply::doubleValue(o, key) : ComboBar::NaN;
}

// The larger (upper) or smaller of a stored value and a new one, NaN counting as missing.
double merged(double stored, double value, bool upper)
{
    if (nan(stored))
        return value;
    if (nan(value))
        return stored;
    return upper ? qMax(stored, value) : qMin(stored, value);
}

} // namespace

// ---- The apply ----

bool Chart::applyComboRows()
{
    doc.updateComboFlag();
    doc.comboLoadsPending = 0;
    if (!doc.comboActive)
        return false;
    const int period = doc.comboTf;
    if (period > kTfSession) {
        const bool week = period == kTfWeek;
        const QDate start = week ? TnData::weekStart(doc.dateFrom) : TnData::monthStart(doc.dateFrom);
        // A date inside the period is moved to its first day, in the date control as well, so the
        // chart and its rows cover like periods.
        if (start != doc.dateFrom) {
            doc.dateFrom = start;
            setCtrlDate(QStringLiteral("deFrom"), start);
            doc.isTodayFrom = doc.dateFrom >= today;
        }
        doc.dateTo = week ? TnData::weekEnd(doc.dateFrom) : TnData::monthEnd(doc.dateFrom);
    } else {
        doc.dateTo = doc.dateFrom;
    }
    doc.isTodayTo = doc.dateTo >= today;
    prepareComboRows();
    // Kept for the worker jobs: mergeComboDay needs the length of the chart's month to place days
    // that this month lacks.
    comboMonthDays = doc.dateFrom.daysInMonth();

    QList<ComboBarItem> &rows = doc.comboList.rows;
    if (rows.isEmpty()) {
        doc.comboActive = false;
        return false;
    }
    for (int i = 0; i < rows.size(); ++i) {
        ComboBarItem &row = rows[i];
        if (!row.date.isValid())
            continue;
        // A row whose period has not ended before today, or that repeats the chart's own period,
        // is emptied. Its invalid date then keeps it out of the later loops.
        if (row.lastDay >= today || row.date == doc.dateFrom) {
            row.date = QDate();
            row.dateText.clear();
            doc.comboList.updateRow(i);
        }
    }
    for (ComboBarItem &row : rows) {
        if (!row.date.isValid() || row.state == 0)
            continue;
        // Weekly and monthly rows start on their first trading day.
        row.currentDay = TnData::nextTradingDay(row.date, symbol);
        // A period without a trading day is finished at once and not counted as pending; no reply
        // would come to lower the counter again.
        if (row.currentDay > row.lastDay) {
            row.done = true;
            continue;
        }
        ++doc.comboLoadsPending;
    }
    // Turning the flag off also makes startComboRequests and comboChartDataReply return early.
    if (doc.comboLoadsPending == 0)
        doc.comboActive = false;
    return doc.comboActive;
}

// Asks the first day of each usable row. The following days are requested from slot_LoadComboJob,
// so a row has one day under way at a time.
void Chart::startComboRequests()
{
    if (!doc.comboActive)
        return;
    for (qsizetype i = 0; i < doc.comboList.rows.size(); ++i) {
        const ComboBarItem &row = doc.comboList.rows.at(i);
        if (row.date.isValid() && row.state != 0 && !row.done)
            requestComboDay(i);
    }
}

void Chart::requestComboDay(qsizetype index)
{
    if (!hub || index < 0 || index >= doc.comboList.rows.size())
        return;
    ComboBarItem &row = doc.comboList.rows[index];
    // The day is asked in 60-second records whatever the chart's time frame, and mergeComboDay
    // gathers them into the chart's bars. The row's barsRequestId is handed over by address and
    // later identifies the reply.
    hub->requestChartData(symbol, doc.idSymbol, row.currentDay, kBarsKind, 60, 0, kContinuous,
                          &row.barsRequestId, kBarsMode, objName);
}

// ---- Replies ----

bool Chart::comboChartDataReply(int reqId, const QString &data, bool histRow)
{
    if (!doc.comboActive)
        return false;
    const bool monthly = doc.comboTf > kTfSession && doc.comboTf != kTfWeek;
    for (qsizetype c = 0; c < doc.comboList.rows.size(); ++c) {
        const ComboBarItem &row = doc.comboList.rows.at(c);
        if (!histRow && row.barsRequestId == reqId) {
            // The job gets its own copy of the row's day and offset and of the load generation, so
            // it need not read the document, which may change before it runs.
            const ComboJobParam param{reqId,          row.currentDay, row.offset,
                                      monthly,        comboMonthDays, loadGeneration};
            jobs.start([this, data, c, param] { loadComboJob(data, c, param); });
            return true;
        }
        if (row.profileRequestId == reqId) {
            applyComboDayProfile(int(c), data);
            return true;
        }
    }
    return false;
}

void Chart::loadComboJob(const QString &data, qsizetype index, const ComboJobParam &param)
{
    // Parsing touches no document: the main load job keeps the mutex meanwhile.
    ComboJobResult result{index, param, {}};
    // A reply that cannot be parsed still yields a result, with no records. Without it the slot
    // would not run, and the row would neither move on to its next day nor finish.
    if (index < 0 || index >= ComboBarListModel::kMaxRows
        || !parseComboDay(data, &result.records)) {
        qCInfo(lcChart) << objName << "combo row" << index << "day"
                        << param.day.toString(Qt::ISODate) << "has no bars";
        result.records.clear();
    }
    {
        QMutexLocker lock(&chartMutex);
        // Checked under the mutex together with the append, so a job started for an earlier load
        // leaves nothing in the queue of the new one.
        if (jobs.closing() || param.generation != loadGeneration)
            return;
        comboJobsDone.append(result);
    }
    // Emitted after the lock's scope has ended, because slot_LoadComboJob takes chartMutex itself
    // to fetch the result.
    emit sig_LoadComboJob(index);
}

bool Chart::parseComboDay(const QString &data, QList<ComboRecord> *records)
{
    QJsonArray arr;
    if (!TnUtils::JsonToArray(data.toUtf8(), &arr))
        return false;
    records->reserve(arr.size());
    for (const QJsonValue &value : std::as_const(arr)) {
        const QJsonObject o = value.toObject();
        records->append({QDateTime::fromSecsSinceEpoch(chartreply::intValue(o, "m"), Qt::UTC),
                         priceOf(o, "po"), priceOf(o, "pc"), priceOf(o, "ph"),
                         priceOf(o, "pl")});
    }
    return true;
}

// Shifts one day's records onto the chart's time axis and merges them into the row's column of
// doc.comboBars. Records are expected in time order, since the open comes from the first and the
// close from the last.
void Chart::mergeComboDay(qsizetype index, const ComboJobParam &param,
                          const QList<ComboRecord> &records)
{
    if (index < 0 || index >= ComboBarListModel::kMaxRows || records.isEmpty())
        return;
    // The main load job may be filling the bars beside this.
    QMutexLocker lock(&chartMutex);
    bool split = false;
    int kind = 0;
    const double coeff = TodayChart::getSplitCoeff(param.day, doc.instrument, split, kind);
    const QList<ComboBar> blank(ComboBarListModel::kMaxRows);
    for (const ComboRecord &r : records) {
        // The bar start is found on the record's own day, before the shift, so it follows that
        // day's session.
        QDateTime t = doc.timeFrame != 60
                ? TnData::barBeginTime(r.time, doc.timeFrame, doc.instrument)
                : r.time;
        if (param.monthly) {
            const int day = t.date().day();
            t = t.addMonths(param.offset);
            // Days past the chart month's end fall after it, not on its last day.
            if (day > param.monthDays)
                t = t.addDays(day - param.monthDays);
        } else {
            t = t.addDays(param.offset);
        }
        const qint64 i = doc.findOrAddBar(t);
        if (i < 0)
            continue;
        doc.updateBarLabel(i);
        // comboBars runs parallel to doc.bars. If it has 3 entries and i is 5, three blank ones
        // are added so that index 5 exists.
        while (doc.comboBars.size() <= i)
            doc.comboBars.append(blank);

        double po = r.open;
        double pc = r.close;
        double ph = r.high;
        double pl = r.low;
        // The coefficient is applied for kind 1 splits and when positive: with 0.5, a price of 200
        // becomes 100.
        if (split && kind == 1 && coeff > 0) {
            po *= coeff;
            pc *= coeff;
            ph *= coeff;
            pl *= coeff;
        }
        // Rounded after scaling, because a scaled price may fall between the chart's price steps.
        po = roundToTick(po, doc.priceStep);
        pc = roundToTick(pc, doc.priceStep);
        ph = roundToTick(ph, doc.priceStep);
        pl = roundToTick(pl, doc.priceStep);

        QList<ComboBar> &entry = doc.comboBars[i];
        if (entry.size() <= index)
            entry.resize(ComboBarListModel::kMaxRows);
        ComboBar &b = entry[index];
        // Several minute records can fall into one bar: high and low widen, the first known open
        // stays, and the latest known close replaces the one before.
        b.high = merged(b.high, ph, true);
        b.low = merged(b.low, pl, false);
        if (nan(b.open))
            b.open = po;
        if (!nan(pc))
            b.close = pc;
        b.haClose = (b.high + b.low + b.open + b.close) / 4;
        const ComboBar *prev = i > 0 && index < doc.comboBars.at(i - 1).size()
                ? &doc.comboBars.at(i - 1).at(index)
                : nullptr;
        // The Heikin-Ashi open is the middle of the previous bar's open and close: 100 and 104
        // give 102. The previous bar must therefore be merged first; without one, the bar's own
        // open starts the series.
        b.haOpen = prev && !nan(prev->haOpen) ? (prev->haOpen + prev->haClose) / 2 : b.open;
        b.haHigh = qMax(b.haClose, qMax(b.haOpen, b.high));
        b.haLow = qMin(b.low, qMin(b.haOpen, b.haClose));
    }
}

// Takes the row's finished job, merges it, then either requests the next trading day or closes the
// row. The last row to close triggers the studies.
void Chart::slot_LoadComboJob(qsizetype pIdx)
{
    ComboJobResult result;
    {
        QMutexLocker lock(&chartMutex);
        for (qsizetype k = 0; k < comboJobsDone.size(); ++k) {
            if (comboJobsDone.at(k).index == pIdx) {
                // Results are taken oldest first. If none is queued, result keeps its initial
                // state and the test of reqId below ends the call.
                result = comboJobsDone.takeAt(k);
                break;
            }
        }
    }
    // A job of a cleared load, or of a request that is not the row's any more.
    const int reqId = result.param.reqId;
    if (reqId == 0 || pIdx < 0 || pIdx >= doc.comboList.rows.size())
        return;
    if (doc.comboList.rows.at(pIdx).barsRequestId != reqId)
        return;
    mergeComboDay(pIdx, result.param, result.records);
    ComboBarItem &row = doc.comboList.rows[pIdx];
    // Cleared before the next request, so a repeated reply with the old id no longer matches this
    // row.
    row.barsRequestId = 0;
    // The search starts on the day after the one just merged, so weekends and other days without
    // trading cost no request.
    row.currentDay = TnData::nextTradingDay(row.currentDay.addDays(1), symbol);
    if (row.lastDay >= row.currentDay) {
        requestComboDay(pIdx);
        return;
    }
    row.done = true;
    doc.comboLoadsPending = qMax(0, doc.comboLoadsPending - 1);
    // While the main load runs, its end computes the studies.
    if (doc.comboLoadsPending == 0 && !loadRunning())
        buildStudies();
}

// Replaces the row's volume levels with those of the reply. The request id is cleared first, so
// after an unreadable reply the row counts as unasked and requestComboProfiles may ask again.
void Chart::applyComboDayProfile(int c, const QString &data)
{
    ComboBarItem &combo = doc.comboList.rows[c];
    combo.profileRequestId = 0;
    combo.levels.clear();
    repaintPending = true;
    QJsonArray arr;
    if (!TnUtils::JsonToArray(data.toUtf8(), &arr))
        return;
    for (const QJsonValue &v : std::as_const(arr)) {
        const QJsonObject o = v.toObject();
        const double price = roundToTick(chartreply::doubleValue(o, "p"), doc.priceStep);
        // The shared grid needs a level at this price even where the chart's own profile has none.
        doc.hhist.findOrAddLevel(price);
        QPair<double, qint64> &level = combo.levels[priceLevelIndex(combo.levels, price)];
        // Prices that round to the same step add up in one level, and the maximum is taken from
        // the sum, across the rows.
        level.second += chartreply::intValue(o, "v");
        doc.maxComboValue = qMax(doc.maxComboValue, level.second);
    }
}

// ---- After the studies ----

void Chart::calcComboOffsets()
{
    double mainOpen = NaN;
    for (const ClusterChartItem &bar : std::as_const(doc.bars)) {
        // Bars without an open are passed over, since NaN would spoil the difference for each row.
        if (!nan(bar.open)) {
            mainOpen = bar.open;
            break;
        }
    }
    if (nan(mainOpen))
        return;
    QList<ComboBarItem> &rows = doc.comboList.rows;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        ComboBarItem &row = rows[r];
        if (!row.date.isValid() || row.state == 0)
            continue;
        for (const QList<ComboBar> &entry : std::as_const(doc.comboBars)) {
            if (r < entry.size() && !nan(entry.at(r).open)) {
                row.value = mainOpen - entry.at(r).open;
                break;
            }
        }
    }
}

void Chart::requestComboProfiles()
{
    if (!hub || !symbol || !doc.comboActive
        || !p_Settings.getBool(QStringLiteral("MultiChartHist")))
        return;
    for (ComboBarItem &row : doc.comboList.rows) {
        // A pass after a live start asks nothing twice.
        if (!row.date.isValid() || row.state == 0 || !(row.lastDay < today)
            || row.profileRequestId != 0 || !row.levels.isEmpty())
            continue;
        // A session row is one day and is asked as chart data; a week or month comes as one
        // snapshot from its first to its last day. Both use profileRequestId.
        if (doc.comboTf == kTfSession)
            hub->requestChartData(symbol, doc.idSymbol, row.date, kProfileKind, kTfSession,
                                  doc.priceStep, kContinuous, &row.profileRequestId, kProfileMode,
                                  objName);
        else
            hub->requestSnapshot(symbol, doc.idSymbol, row.date, row.lastDay, doc.comboTf,
                                 doc.priceStep, true, &row.profileRequestId, kContinuous);
    }
}
