// The DoM ladder's history columns: the day replies of L.Day, Week and L.Week (the week
// columns one day per request), and the volume replies of Month, L.Month and Contract.
#include "module/tradingdom/tradingdom.h"

#include "app/fuzzyround.h"
#include "app/tnutils.h"
#include "market/symbolinfoitem.h"
#include "module/tradingdom/tradingdommodeltypes.h"
#include "hub/tndata.h"
#include "stream/todaychart.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcDoM)

namespace {

// Names for the log lines only. An unlisted value gives a question mark, so the stream gets a
// valid string for every period.
const char *periodName(int period)
{
    switch (period) {
    case TradingDoM::HistContract:
        return "Contract";
    case TradingDoM::HistLastDay:
        return "L.Day";
    case TradingDoM::HistWeek:
        return "Week";
    case TradingDoM::HistLastWeek:
        return "L.Week";
    case TradingDoM::HistMonth:
        return "Month";
    case TradingDoM::HistLastMonth:
        return "L.Month";
    default:
        return "?";
    }
}

} // namespace

// Turns a reply into price and volume pairs appended to out. False means the reply as a whole was
// unusable and the caller drops the column. True may still come with an empty list, for an empty
// array or when every element was skipped, and is then handled as a period without trades.
bool TradingDoM::readHistoryReply(HistoryPeriod period, const QString &data, int resCode,
                                  QList<HistoryElement> *out) const
{
    if (resCode != 1) {
        qCWarning(lcDoM) << objName << periodName(period) << "reply failed with result"
                         << resCode << "- the column stays empty";
        return false;
    }
    QJsonArray array;
    if (!TnUtils::JsonToArray(data.toUtf8(), &array)) {
        qCWarning(lcDoM) << objName << periodName(period)
                         << "reply is no JSON array - the column stays empty";
        return false;
    }
    int skipped = 0;
    out->reserve(array.size());
    for (const QJsonValue &value : std::as_const(array)) {
        const QJsonObject o = value.toObject();
        const double p = TnUtils::JsonToDouble(o.value(QLatin1String("p")));
        const double v = TnUtils::JsonToDouble(o.value(QLatin1String("v")));
        // A missing price would read as 0 and stretch the ladder towards it.
        if (!std::isfinite(p) || !std::isfinite(v) || v < 0) {
            // One bad element costs only itself; the skipped ones are counted and logged once
            // after the loop, not line by line.
            ++skipped;
            continue;
        }
        out->append({p, fuzzyRoundWide(v)});
    }
    if (skipped > 0)
        qCWarning(lcDoM) << objName << periodName(period) << "reply:" << skipped
                         << "elements without a price or volume skipped";
    return true;
}

// Called when a reply could not be read. For the last week it wipes the days summed so far
// together with the maximum, as a partial sum would pass for a whole week. The callers return
// right after it, so the chain of day requests ends there too.
void TradingDoM::dropHistoryColumn(HistoryPeriod period)
{
    // Week, Month and Contract stay pending, so that neither live trades nor today's
    // ticks give them texts; the last week may hold the days it had so far.
    if (period != HistLastWeek)
        return;
    for (DoMRow &row : p_DataModel.rows) {
        row.lastWeekVol.value = 0;
        row.lastWeekVol.text.clear();
        row.lastWeekVol.histSize = 0;
    }
    lastWeekMax = 0;
    lastWeekMaxPrice = NaN;
    lastWeekMaxChanged = dirty = true;
}

void TradingDoM::slot_ChartDataReady(int reqId, QString data, int resCode)
{
    // An id of 0 marks a period with no request under way. Without this test a reply numbered 0
    // would match every idle period in the loop below.
    if (reqId == 0 || !symbol || !ladderReady)
        return;
    for (HistoryPeriod period : {HistLastDay, HistWeek, HistLastWeek}) {
        if (historyReqIds[period] != reqId)
            continue;
        // Cleared before the reply is taken, because taking it can start the request for the next
        // day, which belongs to the same period.
        historyReqIds[period] = 0;
        takeDayReply(period, data, resCode);
    }
}

// Adds one day's trades to the column of its period. L.Day is finished after one reply; Week and
// L.Week move their start date on by a day and ask again until their range is used up, so their
// texts and bars are only refreshed after the last day.
void TradingDoM::takeDayReply(HistoryPeriod period, const QString &data, int resCode)
{
    QList<HistoryElement> elements;
    if (!readHistoryReply(period, data, resCode, &elements)) {
        dropHistoryColumn(period);
        return;
    }
    // The day this reply stands for. The week dates are moved on only further down, so here they
    // still name the day that was asked for.
    const QDate day = period == HistLastDay ? lastDayDate
                      : period == HistWeek  ? weekFrom
                                            : lastWeekFrom;
    bool split = false;
    int kind = 0;
    const double coeff = TodayChart::getSplitCoeff(day, symbol, split, kind);
    // The volume is divided by the coefficient, so zero, negative, infinite and NaN values are
    // refused. The comparison is written as a negation because NaN fails every comparison and
    // would pass a plain test for <= 0.
    if (split && (!(coeff > 0) || std::isinf(coeff))) {
        qCWarning(lcDoM) << objName << "split coefficient" << coeff << "of" << day
                         << "not applied";
        split = false;
    }
    DoMCell DoMRow::*member = period == HistLastDay ? &DoMRow::lastDayVol
                              : period == HistWeek  ? &DoMRow::weekVol
                                                    : &DoMRow::lastWeekVol;
    qint64 &max = period == HistLastDay ? lastDayMax : period == HistWeek ? weekMax : lastWeekMax;
    double &maxPrice = period == HistLastDay ? lastDayMaxPrice
                       : period == HistWeek  ? weekMaxPrice
                                             : lastWeekMaxPrice;
    for (const HistoryElement &e : std::as_const(elements)) {
        double p = e.price;
        qint64 v = e.volume;
        if (split) {
            // Only kind 1 changes the price as well. With a coefficient of 0.5, a price of 100
            // becomes 50 and a volume of 10 becomes 20; with another kind the price stays 100 and
            // the volume still becomes 20.
            if (kind == 1)
                p *= coeff;
            v = fuzzyRoundWide(double(v) / coeff);
        }
        p = onStep(p);
        if (!onStepGrid(p))
            continue;
        const int r = rowOfPriceExtend(p);
        if (r < 0)
            continue;
        // The cell is fetched only after the row lookup, which may extend the ladder; a reference
        // taken earlier could point into rows that have moved.
        DoMCell &cell = p_DataModel.rows[r].*member;
        // Summed, not set: several prices can fall on one step, and the week columns collect
        // several days. The maximum therefore follows the running total, and on a tie the price
        // that got there first keeps it.
        cell.value += v;
        if (cell.value > max) {
            max = cell.value;
            maxPrice = p;
        }
    }
    dirty = true;
    const int last = p_DataModel.rowCount() - 1;

    if (period == HistLastDay) {
        refillHistoryColumn(&DoMRow::lastDayVol, lastDayMax, LimitTypes::lastDayVol, true);
        lastDayMaxChanged = true;
        // A pending full refresh already covers the column, and an empty ladder has no last row to
        // name in the signal.
        if (!fullRefresh && last >= 0)
            p_DataModel.emitColumnChanged(TradingDoMModelTypes::LastDayRole, 0, last);
    } else if (period == HistWeek) {
        weekFrom = weekFrom.addDays(1);
        // Today is not asked for: with a week starting on Monday and a symbolDate on Thursday, the
        // replies for Monday to Wednesday are taken, then weekFrom equals Thursday and the chain
        // ends.
        if (weekFrom < symbolDate) {
            // The flag is set before the signal, as slot_ReqNextDay ignores a call that finds it
            // unset.
            nextDayQueued[0] = true;
            emit sig_ReqNextDay(false);
            return;
        }
        historyPending[HistWeek] = false;
        // While today's ticks are awaited, their load fills the column.
        if (todayLoading)
            return;
        weekMaxChanged = true;
        refreshWeekColumn();
        if (!fullRefresh && last >= 0)
            p_DataModel.emitColumnChanged(TradingDoMModelTypes::WeekRole, 0, last);
    } else {
        lastWeekFrom = lastWeekFrom.addDays(1);
        // Unlike the running week, the end date is included: with lastWeekTo on Friday the chain
        // stops once the date has moved on to Saturday.
        if (!(lastWeekFrom > lastWeekTo)) {
            nextDayQueued[1] = true;
            emit sig_ReqNextDay(true);
            return;
        }
        refillHistoryColumn(&DoMRow::lastWeekVol, lastWeekMax, LimitTypes::lastWeekVol, true);
        lastWeekMaxChanged = true;
        if (!fullRefresh && last >= 0)
            p_DataModel.emitColumnChanged(TradingDoMModelTypes::LastWeekRole, 0, last);
    }
}

void TradingDoM::slot_ReqNextDay(bool isLast)
{
    // Only the request its own chain posted: one queued before a clear is dropped.
    bool &queued = nextDayQueued[isLast ? 1 : 0];
    if (!queued)
        return;
    queued = false;
    if (!symbol || !hub || !applied || !ladderReady)
        return;
    if (isLast)
        requestHistoryDay(HistLastWeek, lastWeekFrom);
    else
        requestHistoryDay(HistWeek, weekFrom);
}

void TradingDoM::slot_UserDataRep(int reqId, QString data, int msgType, int resCode)
{
    Q_UNUSED(msgType)
    if (reqId == 0)
        return;
    // Answered before the ladder checks below, so that the contract specification is taken even
    // while the ladder is not ready.
    if (reqId == contrSpecReqId) {
        takeContrSpec(data, resCode);
        return;
    }
    if (!symbol || !ladderReady)
        return;
    for (HistoryPeriod period : {HistContract, HistMonth, HistLastMonth}) {
        if (historyReqIds[period] != reqId)
            continue;
        historyReqIds[period] = 0;
        takeVolumeReply(period, data, resCode);
    }
}

// Fills one of the volume columns from a single reply. It looks rows up without extending the
// ladder, so prices beyond it add no rows.
void TradingDoM::takeVolumeReply(HistoryPeriod period, const QString &data, int resCode)
{
    QList<HistoryElement> elements;
    if (!readHistoryReply(period, data, resCode, &elements)) {
        dropHistoryColumn(period);
        return;
    }
    qint64 &max = period == HistContract ? contractMax
                  : period == HistMonth  ? monthMax
                                         : lastMonthMax;
    double &maxPrice = period == HistContract ? contractMaxPrice
                       : period == HistMonth  ? monthMaxPrice
                                              : lastMonthMaxPrice;
    // Shared by single elements and by row totals. The comparison is strict, so an equal volume
    // does not move the maximum to another price.
    const auto raise = [&max, &maxPrice](qint64 v, double p) {
        if (v > max) {
            max = v;
            maxPrice = p;
        }
    };
    for (const HistoryElement &e : std::as_const(elements)) {
        // The previous month was asked for at the instrument's own tick.
        const double p = period == HistLastMonth ? onStep(e.price) : e.price;
        if (!onStepGrid(p))
            continue;
        // An element off the ladder still counts for the maximum.
        raise(e.volume, p);
        const int r = p_DataModel.rowOfPrice(p);
        if (r < 0)
            continue;
        DoMRow &row = p_DataModel.rows[r];
        if (period == HistContract) {
            // Set, not added, since the contract reply is the whole figure for its price. The
            // other two columns add up.
            row.contractVol.value = e.volume;
            row.contractVol.text = hub->volumeToStr(e.volume, symbol);
            raise(row.contractVol.value, row.price);
        } else if (period == HistMonth) {
            // Today's ticks are in it already.
            row.monthVol.value += e.volume;
            raise(row.monthVol.value, row.price);
        } else {
            // Several elements may share a row at a multiple of the tick.
            row.lastMonthVol.value += e.volume;
            raise(row.lastMonthVol.value, row.price);
        }
    }
    dirty = true;
    const int last = p_DataModel.rowCount() - 1;
    const QDateTime time = symbolDateTime();

    if (period == HistContract) {
        for (DoMRow &row : p_DataModel.rows) {
            DoMCell &cell = row.contractVol;
            if (cell.value <= 0)
                continue;
            // The bar's share of the maximum: 50 against a contractMax of 200 gives 0.25. As the
            // maximum may lie off the ladder, it can be that no row reaches 1.
            cell.histSize = contractMax > 0 ? double(cell.value) / double(contractMax) : 0;
            limitTest(cell, LimitTypes::contractVol, cell.value, 0, time, NaN, false, false,
                      QString());
        }
        // Live trades add to the column from now on.
        historyPending[HistContract] = false;
        contractMaxChanged = true;
        if (!fullRefresh && last >= 0)
            p_DataModel.emitColumnChanged(TradingDoMModelTypes::ContractRole, 0, last);
    } else if (period == HistLastMonth) {
        refillHistoryColumn(&DoMRow::lastMonthVol, lastMonthMax, LimitTypes::lastMonthVol,
                            false);
        lastMonthMaxChanged = true;
        if (!fullRefresh && last >= 0)
            p_DataModel.emitColumnChanged(TradingDoMModelTypes::LastMonthRole, 0, last);
    } else {
        // Cleared before the todayLoading test, so that the month no longer counts as pending on
        // the early return either.
        historyPending[HistMonth] = false;
        if (todayLoading)
            return;
        monthMaxChanged = true;
        refreshMonthColumn();
        if (!fullRefresh && last >= 0)
            p_DataModel.emitColumnChanged(TradingDoMModelTypes::MonthRole, 0, last);
    }
}
