// The chart window's history loading: apply checks, day-by-day requests, parse jobs,
// today's merge, progress and cancel; the end of a load, the title, the tick sizes and the
// normal size.
#include "module/chart/chart.h"

#include "chart/data/barbuilders.h"
#include "chart/plot/dateaxis.h"
#include "chart/plot/dateaxisticker.h"
#include "chart/plot/leftaxisticker.h"
#include "chart/plot/priceaxis.h"
#include "chart/plot/priceaxisticker.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "settings/tnpropsaver.h"
#include "stream/todaychart.h"

#include <QLoggingCategory>
#include <QMutexLocker>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

// Loads a chart one day and one phase at a time. onApplyClick turns the panel's settings into a
// plan (firstDay, lastDay, phase, phasesLeft) and sends the first request. slot_ChartDataReady
// hands a reply to loadJob, which fills doc under chartMutex and emits sig_LoadJob; slot_LoadJob
// then picks the next day or phase. Today's ticks are merged by finishLoad after the history, and
// the 2nd symbol's by applySecondToday after the main symbol's. histReqId, which names the
// outstanding request, and loadGeneration, which a job compares under the lock, keep late replies
// out of a newer load.
Q_DECLARE_LOGGING_CATEGORY(lcChart)

namespace {

const QString kType = QStringLiteral("Chart");
const QString kMode = QStringLiteral("C");
constexpr int kTfWeek = 604800;
constexpr int kTfDay = 86400;
// One minute more than kTfDay. A test for tf >= kTfSession therefore leaves the plain day frame
// out: 86400 is still built from 60-second data in onApplyClick, while 604800 takes the
// session-sized request.
constexpr int kTfSession = 86460;
constexpr int kIndexType = 4;

// The longest period of an apply: days, message name, months back for "deFrom" (0: days).
struct PeriodLimit
{
    // Compared with dateFrom.daysTo(dateTo), so a span equal to it still passes. It must be no
    // shorter than the longest run of that many calendar months, or the start date onApplyClick
    // proposes would be refused again: four months span at most 123 days, under the limit of 124.
    int days;
    const char *name;
    int months;
};

// The tests run from the shortest frame up and the first match wins. A frame of 300 is past 59 but
// within 600, so it gets 124 days; 86400 is below kTfSession and gets 366. Chart types other than
// tick and time frame ignore tf.
PeriodLimit periodLimit(int chartType, int tf)
{
    if (chartType == TnQmlType::TickChart)
        return {7, QT_TRANSLATE_NOOP("Chart", "1 week"), 0};
    if (chartType != TnQmlType::TimeFrame)
        return {124, QT_TRANSLATE_NOOP("Chart", "3 months"), 4};
    if (tf <= 59)
        return {31, QT_TRANSLATE_NOOP("Chart", "1 month"), 1};
    if (tf <= 600)
        return {124, QT_TRANSLATE_NOOP("Chart", "3 months"), 4};
    if (tf < kTfSession)
        return {366, QT_TRANSLATE_NOOP("Chart", "1 year"), 12};
    return {3660, QT_TRANSLATE_NOOP("Chart", "10 years"), 120};
}

// A value below this bound is not loaded: onApplyClick writes the bound into the control and
// stops. For example, 5 on a RangeVolume chart becomes 10 in the panel, and the next apply goes
// through.
int minRangeValue(int chartType)
{
    switch (chartType) {
    case TnQmlType::RangeVolume:
    case TnQmlType::RangeDeltaTD:
    case TnQmlType::RangeDeltaAggressor:
        return 10;
    default:
        return 2;
    }
}

} // namespace

// ---- Apply ----

void Chart::warn(const QString &text)
{
    if (hub)
        hub->infoDialogShow(qmlWin, text, tr("WARNING"), tr("Close"), 3, 1, false, false);
}

void Chart::onApplyClick()
{
    // Clearing comes before the checks, so a refused apply ends with a cleared chart instead of
    // bars that no longer match the panel.
    clearData();
    if (!qmlWin || !symbol || doc.idSymbol == 0)
        return;
    readControlPanel();
    // Replay mode loads only while the replay runs.
    if (simulator && !replayRunning())
        return;
    if (!symbol->isAllow
        || (doc.trading && (symbol->endOfDay || symbol->idSecType == kIndexType))) {
        warn(tr("Symbol unavailable"));
        return;
    }
    // The refusal also corrects the panel, but the user has to apply again. With a frame of 300, 1
    // January to 1 June is 151 days in a common year, over 124; deFrom moves to 1 February, which
    // gives 120 days and passes next time.
    const PeriodLimit limit = periodLimit(doc.chartType, doc.timeFrame);
    if (doc.dateFrom.isValid() && doc.dateTo.isValid()
        && doc.dateFrom.daysTo(doc.dateTo) > limit.days) {
        warn(tr("Too long period. The maximum period is") + QLatin1Char(' ') + tr(limit.name)
             + QLatin1Char('.'));
        setCtrlDate(QStringLiteral("deFrom"), limit.months > 0
                                                      ? doc.dateTo.addMonths(-limit.months)
                                                      : doc.dateTo.addDays(-limit.days));
        return;
    }
    if (!checkTickDataDate(doc.dateFrom, symbol->idExch,
                           doc.chartType == TnQmlType::TimeFrame ? doc.timeFrame : 1))
        return;
    if (TnQmlType::isRangeTf(doc.chartType)) {
        const int least = minRangeValue(doc.chartType);
        if (doc.rangeValue < least) {
            warn(tr("Too low range value. The minimum value is") + QLatin1Char(' ')
                 + QString::number(least) + QLatin1Char('.'));
            setCtrlValue(QStringLiteral("rangeValue"), least);
            return;
        }
    }
    today = symbolDate();
    exchRealtime = hub->isExchRealtime(symbol);
    const int dataMode = simulator ? 0 : hub->todayDataMode(symbol);
    doc.todayDataMode = dataMode;
    // Week and month bars need whole periods, so both ends are widened and copied back to the
    // panel. The isToday flags must be computed again because widening can cross today: with today
    // a Wednesday and dateTo the Tuesday before it, the week's end lies past today and isTodayTo
    // turns true. The period limit was checked on the dates as entered.
    if (doc.chartType == TnQmlType::TimeFrame && doc.timeFrame >= kTfWeek) {
        const bool week = doc.timeFrame == kTfWeek;
        const QDate from = week ? TnData::weekStart(doc.dateFrom) : TnData::monthStart(doc.dateFrom);
        const QDate to = week ? TnData::weekEnd(doc.dateTo) : TnData::monthEnd(doc.dateTo);
        if (from != doc.dateFrom)
            setCtrlDate(QStringLiteral("deFrom"), from);
        if (to != doc.dateTo)
            setCtrlDate(QStringLiteral("deTo"), to);
        doc.dateFrom = from;
        doc.dateTo = to;
        doc.isTodayFrom = doc.dateFrom >= today;
        doc.isTodayTo = doc.dateTo >= today;
    }
    applyComboRows();
    if (dataMode == 2 && (doc.isTodayTo || doc.isTodayFrom)) {
        warn(tr("Symbol(%1) unavailable for today").arg(symbol->symbol));
        return;
    }
    // The 2nd symbol joins only if it is set and differs from the main one. Outside replay its
    // data mode must be 0 or equal to the main symbol's, otherwise the whole apply is refused
    // rather than loaded without it.
    const SymbolInfoItem *second = doc.instrument2;
    if (doc.chart2nd && second && doc.idSym2 > 0 && doc.idSym2 != doc.idSymbol) {
        const int secondMode = hub->todayDataMode(second);
        if (!second->isAllow || (!simulator && secondMode != 0 && secondMode != dataMode)) {
            warn(tr("2nd Symbol unavailable"));
            return;
        }
        // Must be set before updateLeftAxis, which reads it to decide whether the left axis is
        // shown.
        secondInUse = true;
        doc.chart2Active = 1;
        doc.chart2TimeShift = symbol->utcOffset - second->utcOffset;
        updateLeftAxis();
        if (dataMode == 2)
            doc.isTodayTo = false;
    }
    doc.updateClassicProfileFlag();
    if (doc.chartType != TnQmlType::TimeFrame) {
        baseTf = secondTf = 0;
    } else {
        // Frames under 60 leave both values 0, which later selects phase 4, the tick data. A frame
        // of 300 gives 60 and 60; a week gives 86460 and 60, unless the classic profile is on,
        // which needs the 60-second data for the first request too.
        const int tf = doc.timeFrame;
        secondTf = tf < 60 ? 0 : 60;
        baseTf = tf < 60 ? 0 : (tf >= kTfSession && !doc.classicProfile) ? kTfSession : 60;
    }
    doc.instrument = symbol;
    vHistChanged();
    if (hub->propSaver)
        hub->propSaver->setTickSize(doc.tickSize, kType, doc.idBaseSymbol, symbol->tickSizeCoeff,
                                    doc.chartType == TnQmlType::TimeFrame ? doc.timeFrame : 0);

    doc.loading = 1;
    updateHeatmapState();
    applied = true;
    updateChartTitle();

    // From here the pending flags drive the load: todayPending waits for today's ticks,
    // historyPending for the days before today. A range starting today has no history part, and
    // one ending before today has no today part.
    expectedReplies = 0;
    todayPending = doc.isTodayTo;
    historyPending = !doc.isTodayFrom;
    live = doc.isTodayTo || simulator;
    sessionEnd = QDateTime();
    // The session end matters only to a live or replayed chart with a frame below one day; in
    // other cases sessionEnd stays the null QDateTime assigned just above.
    if (doc.chartType == TnQmlType::TimeFrame && doc.timeFrame < kTfDay && live) {
        QDateTime start;
        TnData::sessionBounds(doc.dateTo, symbol, start, sessionEnd);
    }
    doc.sessionEnd = sessionEnd;
    // Must run before the stream request below, which passes domShown on.
    updateDomShown();
    // Replay opens no stream, so the flag is dropped here and raised again further down only if
    // the replay already has a last trade.
    if (simulator)
        todayPending = false;

    if (doc.isTodayTo && !simulator) {
        // One expected reply per stream counts today's data in the progress; the history's share
        // is added once the day range is known.
        expectedReplies = 1;
        hub->RezEdoruStream(doc.idSymbol, objName, todayPending, symbol,
                            domShown || doc.heatmapOn);
        if (doc.heatmapOn)
            hub->enableDoMHistory(doc.idSymbol);
        if (secondInUse) {
            ++expectedReplies;
            hub->RezEdoruStream(doc.idSym2, objName, todayPending, second, false);
        }
    }
    if (historyPending) {
        // Both ends are moved onto trading days, and the last one is kept before today because
        // today's ticks come through finishLoad and would otherwise be counted twice. A range
        // covering just a weekend gives a firstDay on Monday and a lastDay on Friday, so lastDay <
        // firstDay and no history is requested.
        firstDay = TnData::nextTradingDay(doc.dateFrom, symbol);
        lastDay = TnData::prevTradingDay(doc.dateTo, symbol);
        if (simulator)
            lastDay = replayCappedDay(lastDay);
        if (lastDay >= today)
            lastDay = TnData::prevTradingDay(today.addDays(-1), symbol);
        if (lastDay < firstDay)
            historyPending = false;
    }
    // phasesLeft counts the passes over the day range that follow the current one. Minute-based
    // history has phase 2 after phase 1, and also phase 3 for a symbol with exchange realtime
    // data; tick history has a single pass. The 2nd symbol adds one more below.
    if (historyPending && baseTf >= 60) {
        thirdPhase = exchRealtime;
        phasesLeft = thirdPhase ? 2 : 1;
    } else {
        thirdPhase = false;
        phasesLeft = baseTf != 0 ? 1 : 0;
    }
    if (doc.isTodayTo && !simulator && dataMode == 0)
        doc.marketDataOffline = !hub->isStreamConnected(doc.idSymbol);
    if (simulator && !todayPending && replayHasLastTrade())
        todayPending = true;
    // Copied only now, after replay may have changed todayPending, so that both symbols wait for
    // today's data or neither does.
    if (secondInUse) {
        secondTodayPending = todayPending;
        ++phasesLeft;
    }
    if (doc.trading) {
        updateAccData();
        updatePosData();
        fillOrderModel();
    } else {
        clearOrderRows();
        doc.deals.clear();
    }
    if (todayPending || historyPending || doc.comboLoadsPending > 0) {
        StartBusy(true, 0);
        if (doc.trading)
            loadAccountTrades();
    } else {
        doc.loading = 0;
    }
    // With no history to wait for, the merge is tried at once, as the ticks may already be held.
    // If they are not, todayPending stays set in live mode and slot_TodayChartReady tries again.
    if (todayPending && !historyPending)
        finishLoad();
    if (historyPending) {
        // Counted in calendar days, weekends included, because loadProgress measures the remainder
        // the same way. Ten days with phasesLeft at 1 add 20. The phase and currentDay must be set
        // before requestDayData, which reads both.
        expectedReplies += (phasesLeft + 1) * int(firstDay.daysTo(lastDay) + 1);
        phase = baseTf == 0 ? 4 : 1;
        currentDay = firstDay;
        requestDayData();
    }
    startComboRequests();
}

// Copies the panel into doc. An invalid date is replaced by the symbol's current date, and a
// trading chart ignores deTo and ends today. Chart type and time frame keep their values in doc
// when the panel has no such control.
void Chart::readControlPanel()
{
    const QDate current = symbolDate();
    doc.dateFrom = getCtrlDate(QStringLiteral("deFrom"), !simulator);
    if (!doc.dateFrom.isValid())
        doc.dateFrom = current;
    doc.isTodayFrom = doc.dateFrom >= current;
    if (doc.trading) {
        doc.dateTo = current;
        doc.isTodayTo = true;
    } else {
        doc.dateTo = getCtrlDate(QStringLiteral("deTo"), !simulator);
        if (!doc.dateTo.isValid())
            doc.dateTo = current;
        doc.isTodayTo = doc.dateTo >= current;
    }
    // Nonzero only for a range that starts before today and reaches it, with the setting on: a
    // start ten days before dateTo gives 10.
    doc.layoutDays = doc.isTodayTo && !doc.isTodayFrom
                                     && p_Settings.getBool(QStringLiteral("LayoutDaysWindow"))
                             ? int(doc.dateFrom.daysTo(doc.dateTo))
                             : 0;
    if (findCtrl(QStringLiteral("cbType")))
        doc.chartType = getCtrlCurrentId(QStringLiteral("cbType"));
    if (findCtrl(QStringLiteral("cbTF"))) {
        doc.timeFrame = getCtrlCurrentId(QStringLiteral("cbTF"));
        tfText = getCtrlCurrentText(QStringLiteral("cbTF"));
    }
    doc.tickVolFilter = getCtrlValue(QStringLiteral("volFilter"));
    doc.reverseVolat = getCtrlValue(QStringLiteral("reverseVolat"));
    doc.reverseModel = getCtrlValue(QStringLiteral("reverseModel"));
    doc.rangeValue = getCtrlValue(QStringLiteral("rangeValue"));
    doc.timeFrom = getCtrlTime(QStringLiteral("timeFrom"));
    doc.timeTo = getCtrlTime(QStringLiteral("timeTo"));
    updateChartTitle();
}

// ---- Requests and replies ----

int Chart::dataSymbolId(bool second) const
{
    if (second) {
        const SymbolInfoItem *s = doc.instrument2;
        return doc.contContr2 == 1 && s ? s->id : doc.idSym2;
    }
    return doc.continuousContr == 1 && symbol ? symbol->id : doc.idSymbol;
}

// Sends one request for currentDay. The phase decides the resolution, and secondPhase the symbol,
// price step and contract mode. The hub gets the address of histReqId, the id later replies are
// matched against, so there is room for one outstanding history request. A phase outside 1 to 4
// clears the chart.
void Chart::requestDayData()
{
    switch (phase) {
    case 1:
        requestTf = baseTf;
        break;
    case 2:
        requestTf = secondTf;
        break;
    case 3:
        requestTf = 60;
        break;
    case 4:
        requestTf = 0;
        break;
    default:
        clearData();
        return;
    }
    if (secondPhase)
        hub->requestChartData(doc.instrument2, doc.idSym2, currentDay, phase, requestTf,
                              doc.priceStep2, doc.contContr2, &histReqId, kMode, objName);
    else
        hub->requestChartData(symbol, doc.idSymbol, currentDay, phase, requestTf, doc.priceStep,
                              doc.continuousContr, &histReqId, kMode, objName);
}

void Chart::slot_ChartDataReady(int pReqId, QString data, int resultCode)
{
    // Zero marks "no request" in histReqId, so a reply with id 0 would otherwise match an idle
    // chart.
    if (pReqId == 0)
        return;
    if (pReqId == accTradesReqId) {
        accountTradesReply(data);
        return;
    }
    if (pReqId == histReqId) {
        if (resultCode != 1) {
            qCInfo(lcChart) << objName << "chart data request" << pReqId << "failed with"
                            << resultCode << "; the chart is cleared";
            clearData();
            return;
        }
        // Tick replies are read from the hub's cache, not from the data string, so the day must be
        // there before a job starts. A missing day clears the chart instead of leaving a gap in
        // it.
        if (phase == 4 && !hub->isChartDataCacheReady(dataSymbolId(secondPhase), currentDay)) {
            qCWarning(lcChart).noquote() << objName << "tick data of" << dataSymbolId(secondPhase)
                               << currentDay.toString(Qt::ISODate) << "announced by request"
                               << pReqId << "is not in the cache; the chart is cleared";
            clearData();
            return;
        }
        // The job gets copies of the phase, day and symbol choice, so it does not depend on
        // members that may change before it runs. histReqId keeps its value until slot_LoadJob
        // accepts the finished job.
        const JobParam param{pReqId, phase, secondPhase, currentDay, requestTf, loadGeneration};
        jobs.start([this, param, data] { loadJob(param, data); });
        return;
    }
    // A combo row's day profile can share the id of an equal histogram-row request.
    const bool histRow = applyHorzHistDayReply(pReqId, data);
    comboChartDataReply(pReqId, data, histRow);
}

// Merges one day's reply into doc. Phase 4 adds cached ticks; phases 1, 2 and 3 parse the JSON
// text into tick, bar and cluster data. For the 2nd symbol just phases 2 and 4 occur, as
// slot_LoadJob starts no others. An outdated job returns without the signal, so it cannot advance
// a newer load.
void Chart::loadJob(const JobParam &param, const QString &data)
{
    {
        QMutexLocker lock(&chartMutex);
        // Closing, or the chart was cleared since the reply came: a later load owns the
        // document now.
        if (jobs.closing() || param.generation != loadGeneration)
            return;
        const SymbolInfoItem *sym = param.second ? doc.instrument2 : symbol;
        if (param.second) {
            if (param.phase == 2) {
                doc.loadClassicBars(data, param.day);
            } else if (param.phase == 4) {
                QList<Tick1secItem> ticks;
                bool found = false;
                if (hub->findChartDataCache(dataSymbolId(true), param.day, &ticks, &found,
                                            QString(), nullptr)) {
                    bool split = false;
                    int kind = 0;
                    const double coeff = TodayChart::getSplitCoeff(param.day, sym, split, kind);
                    // Each tick is taken by value, so the adjustment leaves the list itself alone.
                    // With a coefficient of 0.5 a volume of 100 becomes 200, and for kind 1 a
                    // price of 50 becomes 25. The casts drop fractions, and a zero coefficient
                    // skips the step because it is a divisor.
                    for (Tick1secItem t : std::as_const(ticks)) {
                        if (split && coeff != 0) {
                            t.volume = qint64(t.volume / coeff);
                            t.deltaTick = qint64(t.deltaTick / coeff);
                            t.deltaAggr = qint64(t.deltaAggr / coeff);
                            if (kind == 1)
                                t.price *= coeff;
                        }
                        doc.addSecondSymbolTick(t);
                    }
                }
            }
        } else if (param.phase == 4) {
            QList<Tick1secItem> ticks;
            bool found = false;
            if (hub->findChartDataCache(dataSymbolId(false), param.day, &ticks, &found, QString(),
                                        nullptr)) {
                // Here doc.ticks is only a work list: it is emptied for each day, filled without a
                // volume filter, and turned into reversal bars in one go. Without the clear, the
                // previous day's ticks would be converted again. The tick chart below keeps its
                // list growing across days instead.
                if (doc.chartType == TnQmlType::ReverseChart) {
                    doc.ticks.clear();
                    for (const Tick1secItem &t : std::as_const(ticks))
                        addTradeToTicks(doc.ticks, t, 0, 0, sym, false, doc.priceStep);
                    addTickListToChart(&doc, sym, doc.reverseVolat, doc.reverseModel,
                                       doc.priceStep);
                } else if (doc.chartType == TnQmlType::TickChart) {
                    for (const Tick1secItem &t : std::as_const(ticks)) {
                        if (t.hidden && !doc.hiddenTicks)
                            continue;
                        addTradeToTicks(doc.ticks, t, doc.tickVolFilter, 0, sym, false,
                                        doc.priceStep);
                    }
                } else {
                    const int barSize = doc.barSizeValue();
                    for (const Tick1secItem &t : std::as_const(ticks))
                        addTradeToChart(&doc, t, sym, doc.chartType, barSize, 1, doc.priceStep,
                                        1, true);
                }
            }
        } else {
            // Without a classic time window the parsers get the whole day, 00:00 to 23:59, so they
            // need no separate case for it.
            const bool window = classicWindowOn();
            const QTime from = window ? doc.timeFrom : QTime(0, 0);
            const QTime to = window ? doc.timeTo : QTime(23, 59);
            const QByteArray payload = data.toUtf8();
            const int barSize = doc.barSizeValue();
            if (param.phase == 1)
                TodayChart::parseTickChartJson(payload, param.tf, param.day, doc.chartType,
                                               barSize, doc.priceStep, &doc, sym, from, to);
            else if (param.phase == 2)
                TodayChart::parseBarChartJson(payload, param.tf, param.day, doc.chartType,
                                              barSize, doc.priceStep, &doc, sym, from, to);
            else if (param.phase == 3)
                TodayChart::parseClusterJson(payload, param.tf, param.day, doc.chartType, barSize,
                                             doc.priceStep, &doc, sym, from, to);
        }
    }
    // Sent after the lock is released, and also when the cache lookup found nothing, since the
    // next request depends on this signal.
    if (!jobs.closing())
        emit sig_LoadJob(param.reqId);
}

// Percentage of expected replies no longer outstanding. Ten days with one more phase to come give
// 20 expected; after the first day 1 * 10 + 9 = 19 remain, so the result is 5. In replay the
// pending flags are not part of expectedReplies and can push the value below zero, hence the lower
// bound; the upper one keeps 100 from showing before the load ends.
int Chart::loadProgress() const
{
    if (expectedReplies <= 0)
        return 0;
    const int days = int(firstDay.daysTo(lastDay) + 1);
    const int remaining = phasesLeft * days + int(currentDay.daysTo(lastDay)) + int(todayPending)
                          + int(secondTodayPending);
    const int percent = (expectedReplies - remaining) * 100 / expectedReplies;
    return qBound(0, percent, 99);
}

// Advances the load after a finished job. All days of a phase are done before the next phase
// starts again at firstDay: 1, then 2, then 3 if thirdPhase is set, then the 2nd symbol with 2 or
// 4. Tick charts go from 4 straight to the 2nd symbol. When nothing is left, today's ticks are
// merged or the studies are built.
void Chart::slot_LoadJob(int pReqId)
{
    if (pReqId == 0 || pReqId != histReqId)
        return;
    // Reset first, because requestDayData below hands histReqId out for a new id. The progress is
    // taken before currentDay moves on, as its formula treats currentDay as already loaded.
    histReqId = 0;
    SetBusyPropress(loadProgress());
    const SymbolInfoItem *sym = secondPhase ? doc.instrument2 : symbol;
    currentDay = TnData::nextTradingDay(currentDay.addDays(1), sym);
    if (currentDay <= lastDay) {
        requestDayData();
        return;
    }
    if (!secondPhase && phase == 1 && phasesLeft > 0 && baseTf != 0) {
        currentDay = firstDay;
        --phasesLeft;
        phase = 2;
        requestDayData();
        return;
    }
    if (!secondPhase && phase == 2 && thirdPhase && phasesLeft > 0) {
        currentDay = firstDay;
        --phasesLeft;
        phase = 3;
        requestDayData();
        return;
    }
    // secondPhase is set here and tested in the conditions above, so the 2nd symbol gets one pass
    // and the main symbol's phases cannot start again.
    if (!secondPhase && secondInUse) {
        currentDay = firstDay;
        --phasesLeft;
        secondPhase = true;
        phase = baseTf != 0 ? 2 : 4;
        requestDayData();
        return;
    }
    // Cleared before finishLoad so that a later slot_TodayChartReady is no longer held back if
    // today's ticks have not arrived yet.
    historyPending = false;
    if (todayPending)
        finishLoad();
    else
        buildStudies();
}

// ---- Today's data ----

namespace {

// The first ticks of a list.
struct TickRange
{
    // A half-open view into a list it does not own; it is valid only while that list is neither
    // changed nor freed. The begin and end methods let a range-based for loop run over a prefix of
    // the list without copying ticks.
    const Tick1secItem *from = nullptr;
    const Tick1secItem *to = nullptr;
    const Tick1secItem *begin() const { return from; }
    const Tick1secItem *end() const { return to; }
    bool isEmpty() const { return from == to; }
    qsizetype size() const { return to - from; }
    const Tick1secItem &at(qsizetype i) const { return from[i]; }
};

} // namespace

bool Chart::inTimeWindow(const QTime &t) const
{
    return isInTimeWindow(t, doc.timeFrom, doc.timeTo);
}

// Merges the main symbol's ticks of today once the history is in, so that they follow the older
// data. If there are no ticks yet, live mode leaves todayPending set for the next
// slot_TodayChartReady, while replay ends the wait. Studies wait until the 2nd symbol's ticks are
// in as well.
void Chart::finishLoad()
{
    bool studies = false;
    bool endLoad = false;
    {
        QMutexLocker lock(&chartMutex);
        qsizetype n = 0;
        const QList<Tick1secItem> *found = todayTicks(doc.idSymbol, &n);
        if (found) {
            todayPending = false;
            // In replay only the ticks played so far.
            const TickRange ticks {found->constData(), found->constData() + n};
            const bool window = classicWindowOn();
            if (doc.chartType == TnQmlType::ReverseChart) {
                // Has to run before today's ticks are added, as it records where the historical
                // bars end.
                markReversalStart();
                doc.ticks.clear();
                for (const Tick1secItem &t : ticks)
                    addTradeToTicks(doc.ticks, t, 0, 0, symbol, false, doc.priceStep);
                addTickListToChart(&doc, symbol, doc.reverseVolat, doc.reverseModel,
                                   doc.priceStep);
            } else if (doc.chartType == TnQmlType::TickChart) {
                for (const Tick1secItem &t : ticks) {
                    if (t.hidden && !doc.hiddenTicks)
                        continue;
                    addTradeToTicks(doc.ticks, t, doc.tickVolFilter, 0, symbol, false,
                                    doc.priceStep);
                }
            } else {
                const int barSize = doc.barSizeValue();
                for (const Tick1secItem &t : ticks) {
                    if (window && !inTimeWindow(t.time.time()))
                        continue;
                    addTradeToChart(&doc, t, symbol, doc.chartType, barSize, 1, doc.priceStep, 1,
                                    true);
                }
            }
            // The last price comes from the latest tick inside the time window, searched from the
            // back. With ticks at 10:00, 15:00 and 18:30 and a window of 09:00 to 16:00, the 15:00
            // tick is used. If none lies inside, the very last tick is taken.
            if (!ticks.isEmpty()) {
                qsizetype last = ticks.size() - 1;
                if (window) {
                    for (qsizetype i = ticks.size() - 1; i >= 0; --i) {
                        if (inTimeWindow(ticks.at(i).time.time())) {
                            last = i;
                            break;
                        }
                    }
                }
                const Tick1secItem &t = ticks.at(last);
                doc.setLastPrice(t.price, NaN);
                doc.lastPriceTime = t.preciseTime.isValid() ? t.preciseTime : t.time;
            }
            if (!secondTodayPending)
                studies = true;
        } else if (simulator) {
            // Nothing played yet: the load ends here, with nothing merged.
            todayPending = false;
            endLoad = true;
        }
    }
    if (studies)
        buildStudies();
    else if (endLoad)
        BusyCheckStop();
    if (!todayPending && secondTodayPending) {
        QMutexLocker lock(&chartMutex);
        applySecondToday();
    }
    SetBusyPropress(loadProgress());
}

// Keeps the number of bars and a copy of the last one as they were before today's ticks. With no
// history the copy is a default item, because constLast may not be called on an empty list.
void Chart::markReversalStart()
{
    reversalStart = doc.bars.size();
    reversalSeam = doc.bars.isEmpty() ? ClusterChartItem() : doc.bars.constLast();
}

// Runs with chartMutex held by its callers, and only after the main symbol's ticks of today are
// merged. Hidden ticks are left out; if there are no others, price stays NaN and the second last
// price is not touched. In replay missing ticks end the wait, otherwise the flag stays set for the
// next notice.
void Chart::applySecondToday()
{
    qsizetype n = 0;
    const QList<Tick1secItem> *found = todayTicks(doc.idSym2, &n);
    if (!found) {
        if (simulator) {
            secondTodayPending = false;
            BusyCheckStop();
        }
        return;
    }
    secondTodayPending = false;
    double price = NaN;
    double text = NaN;
    for (qsizetype i = 0; i < n; ++i) {
        const Tick1secItem &t = found->at(i);
        if (t.hidden)
            continue;
        doc.addSecondSymbolTick(t);
        price = text = t.price;
    }
    if (!std::isnan(price))
        doc.setSecondLastPrice(price, text);
    buildStudies();
}

void Chart::slot_TodayChartReady(int pId)
{
    if (!applied)
        return;
    if (pId == doc.idSymbol && todayPending && !historyPending)
        finishLoad();
    // Tested after the call above, so todayPending reflects its outcome. A notice for the 2nd
    // symbol that comes before the main symbol's merge is passed over here; finishLoad picks those
    // ticks up itself.
    if (secondInUse && pId == doc.idSym2 && !todayPending && !historyPending
        && secondTodayPending) {
        QMutexLocker lock(&chartMutex);
        applySecondToday();
    }
}

// ---- End of a load ----

void Chart::BusyCheckStop()
{
    if (loadRunning() || !pendingRequests.isEmpty() || !qmlWin || doc.comboLoadsPending > 0)
        return;
    endBusy();
}

void Chart::endBusy()
{
    if (hasPlot()) {
        plot->viewPending = false;
        plotItem->update();
    }
    doc.loading = 0;
    StopBusy();
}

// ---- Lists and axes the load refreshes ----

void Chart::updateLeftAxis()
{
    if (!hasPlot())
        return;
    const bool visible = (doc.trading && doc.userLines) || secondInUse;
    leftAxis->setVisible(visible);
    if (visible)
        priceTicker->resetCache();
    updateAxisMargins();
    plotItem->update();
}

void Chart::updateDomShown()
{
    domShown = symbol && doc.withDoM && symbol->withDom;
    updateOtherLimitMenu();
}

// ---- Reloads and new days ----

void Chart::slot_ReloadMarketData(int id)
{
    if (applied && live && !simulator && id == doc.idSymbol)
        onApplyClick();
}

// Dates that meant "today" at the last apply are moved to the current date in the panel first,
// because onApplyClick reads them back from there. A fixed start date in the past stays as it is.
void Chart::slot_SystemResume()
{
    if (!applied || !live)
        return;
    const QDate current = symbolDate();
    if (doc.isTodayTo)
        setCtrlDate(QStringLiteral("deTo"), current);
    if (doc.isTodayFrom)
        setCtrlDate(QStringLiteral("deFrom"), current);
    onApplyClick();
}

// Moves the end of the range to the new day without reloading. It is skipped during a load, whose
// day plan is based on the former date, and for a notice whose replay flag differs from this
// chart's.
void Chart::slot_NewSession(int id, bool pIsSim)
{
    if (doc.loading || !applied || !doc.isTodayTo || id != doc.idSymbol || pIsSim != simulator)
        return;
    doc.dateTo = symbolDate();
    setCtrlDate(QStringLiteral("deTo"), doc.dateTo);
    today = doc.dateTo;
    if (clearSessionHorzHists())
        hHistChanged();
}

void Chart::checkDayChange()
{
    if (doc.loading || !applied || !doc.isTodayTo || simulator || !symbol)
        return;
    // slot_NewSession sets today to the new date, so this condition fails again until the next
    // change of day. Replay charts have returned above, which is why false matches the chart's own
    // flag.
    if (symbolDate() > today)
        slot_NewSession(doc.idSymbol, false);
}

// ---- Title, tick sizes, delta type, normal size ----

void Chart::updateChartTitle()
{
    QString suffix;
    if (doc.trading)
        suffix = QStringLiteral("(T)");
    switch (doc.chartType) {
    case TnQmlType::ReverseChart:
        suffix = QStringLiteral("(rev %1)").arg(doc.reverseVolat);
        break;
    case TnQmlType::TickChart:
        suffix += QStringLiteral("(tick)");
        break;
    case TnQmlType::TimeFrame:
        // Until the panel reports a name, the control's text for the time frame.
        suffix += QStringLiteral("(%1)").arg(
                tfText.isEmpty() ? TnData::timeFrameToStr(doc.timeFrame) : tfText);
        break;
    default:
        if (TnQmlType::isRangeTf(doc.chartType))
            suffix += QStringLiteral("(%1 %2)")
                              .arg(TnQmlType::rangeTfShortName(doc.chartType))
                              .arg(doc.rangeValue);
        break;
    }
    const int kind = doc.chartKind;
    // Cluster and box views add their cell types to the suffix; kind 2 shows two, joined by an x.
    // Tick charts get none, even if chartKind still holds such a kind.
    if (doc.chartType != TnQmlType::TickChart && (kind == 1 || kind == 2 || kind == 3)) {
        suffix += QLatin1Char('(') + TnQmlType::clusterTypeShortName(doc.clusterType1);
        if (kind == 2)
            suffix += QLatin1Char('x') + TnQmlType::clusterTypeShortName(doc.clusterType2);
        suffix += QLatin1Char(')');
    }
    const SymbolInfoItem *second = doc.instrument2;
    const bool withSecond = doc.chart2Allowed && second;
    QString names = symbol ? symbol->symbol : QString();
    if (withSecond && !names.isEmpty())
        names += QLatin1Char('/') + second->symbol;
    QString view;
    if (doc.chartType == TnQmlType::TickChart)
        view = QStringLiteral("Tick");
    else if (kind == 1 || kind == 2)
        view = QStringLiteral("Cluster");
    else if (kind == 3)
        view = QStringLiteral("Box");
    else if (kind == 4)
        view = QStringLiteral("Line");
    else
        view = QStringLiteral("Bar");
    if (doc.comboChart && (kind == 0 || kind == 4))
        view += QStringLiteral(" Multi");
    viewName = shortName = view;
    updateTitle(names, suffix, doc.chartType == TnQmlType::TimeFrame ? doc.timeFrame : 0);
    if (symbol) {
        QString text = symbol->getFullName(doc.idSymbol, doc.continuousContr == 1);
        if (withSecond)
            text += QLatin1Char('/') + second->getName(doc.idSym2, doc.contContr2 == 1);
        setSymbolText(text + suffix);
    } else {
        setSymbolText(QString());
    }
}

namespace {

// The result is a whole number of ticks: 5 with a tick of 0.25 gives 1.25. A tick of 0 leaves the
// step at 0, as the division would turn it into NaN.
double roundedStep(int multiplier, double tick)
{
    double step = multiplier * tick;
    if (tick != 0 && !std::isnan(step))
        step = std::round(step / tick) * tick;
    return step;
}

} // namespace

QString Chart::setTickSize(int pVal)
{
    if (!symbol)
        return {};
    doc.tickSize = pVal;
    doc.priceStep = roundedStep(pVal, symbol->md);
    const QString text = TnData::priceToStr(symbol, doc.priceStep, symbol->md);
    // Loaded bars were built with the former priceStep, so they are dropped rather than mixed with
    // the new one; the chart has to be applied again.
    clearData();
    return text;
}

QString Chart::setTick2Size(int pVal)
{
    const SymbolInfoItem *second = doc.instrument2;
    if (!second)
        return {};
    doc.tick2Size = pVal;
    doc.priceStep2 = roundedStep(pVal, second->md);
    const QString text = TnData::priceToStr(second, doc.priceStep2, second->md);
    clearData();
    return text;
}

void Chart::setDeltaType(int val)
{
    doc.deltaType = val;
    emit deltaTypeChanged();
    if (hasPlot() && applied) {
        applyItemLimits();
        checkAllVertHistLimits();
        if (clearDeltaHorzHists())
            hHistChanged();
        // The levels are rebuilt only if some row shows delta, since the others do not depend on
        // the delta type.
        const auto delta = [](const TarnexItem &row) { return row.type == TnQmlType::CctDelta; };
        if (std::any_of(doc.tarnex.rows.cbegin(), doc.tarnex.rows.cend(), delta))
            rebuildTarnexLevels();
        plotItem->update();
    }
}

// The range ends one bar after current. A saved width is scaled to the present plot: 100 bars
// saved at a view width of 800 become 150 on a plot of 1200, so current 499 gives 350 to 500.
// Without one, the bar width decides: 1200 / 8 is 150 bars too.
QCPRange Chart::normalKeyRange(int current, double plotWidth, int barWidth, double userSizeX,
                               int viewSizeX)
{
    if (userSizeX > 0) {
        const double size = userSizeX * (viewSizeX < 1 ? 1 : plotWidth / viewSizeX);
        return QCPRange(current + 1 - size, current + 1);
    }
    return QCPRange(current + 1 - plotWidth / qMax(barWidth, 1), current + 1);
}

// Returns the view to its default zoom around the latest data. The axes first get provisional
// ranges so that a render can measure the cells; the final time range then needs the bar width,
// and the price range needs the bars that this time range shows. Without data it returns before
// changing anything.
void Chart::slot_SetNormalSize()
{
    if (!hasPlot())
        return;
    const bool tick = doc.chartType == TnQmlType::TickChart;
    double price = NaN;
    if (tick) {
        if (doc.lineTime) {
            if (doc.lineTicks.isEmpty())
                return;
            price = doc.lineTicks.last().closePrice(doc.priceStep);
        } else {
            if (doc.ticks.isEmpty())
                return;
            price = doc.ticks.last().price;
        }
    } else {
        if (doc.bars.isEmpty())
            return;
        const qint64 last = doc.lastValidIndex();
        if (last < 0)
            return;
        price = doc.bars.at(last).open;
    }
    plot->viewPending = false;
    plot->hideCrosshair(true);
    const int current = plot->currentBarIndex(0);
    const double step = doc.priceStep;
    // Provisional ranges for the measuring render: at least 20 bars, and ten price steps on either
    // side of the price. The price range also stays in place if none of the cases further down
    // sets another.
    timeAxis->setRange(QCPRange(0, qMax(current, 20)));
    rightAxis->setRange(QCPRange(price - 10 * step, price + 10 * step));
    dateTicker->resetCache();
    priceTicker->resetCache();
    updateAxisMargins();
    const int kind = doc.chartKind;
    const bool cells = !tick && (kind == 1 || kind == 2 || kind == 3);
    // The measuring render; one that met a new plot size (trading panel, axes) only
    // rescaled, so the cells are measured by a second one.
    plotItem->toImage();
    if (cells && doc.cellWidth <= 0)
        plotItem->toImage();

    // Measured cells give the bar width directly. Otherwise a BarWidth of 3 gives 6, or 7 for
    // chartBarType 2. The lower bound of 1 protects the divisions by width that follow.
    const int base = p_Settings.getInt(QStringLiteral("BarWidth"));
    int width = 2 * base;
    if (cells && doc.cellWidth > 0)
        width = doc.cellWidth;
    else if (!tick && kind == 0 && doc.chartBarType == 2)
        width = 2 * base + 1;
    width = qMax(width, 1);
    const QRect r = plot->plotRect();
    const double w = r.width();
    const double h = r.height();
    timeAxis->setRange(normalKeyRange(current, w, width, doc.userSizeX, doc.viewSizeX));
    dateTicker->resetCache();
    // Lowest low and highest high of the bars in view, widened by 5 % of their span.
    QCPRange fitted(0, 0);
    {
        double low = NaN;
        double high = NaN;
        const qint64 from = qMax(current, 1) - 1;
        // Leftmost bar in view: current 499, a plot of 1200 and a width of 8 give floor(500 - 150)
        // = 350. The scan below starts at the smaller of current - 1 and the last item, so an
        // empty chart skips it, and NaN bounds are passed over.
        const qint64 to = qMax<qint64>(0, qint64(std::floor(current + 1 - w / width)));
        for (qint64 i = qMin<qint64>(from, doc.count() - 1); i >= to; --i) {
            const QCPRange range = doc.item(i)->valueRange();
            if (!std::isnan(range.lower))
                low = std::isnan(low) ? range.lower : qMin(low, range.lower);
            if (!std::isnan(range.upper))
                high = std::isnan(high) ? range.upper : qMax(high, range.upper);
        }
        // The 2nd Chart's series on the same scale is fitted too.
        const QCPRange second = doc.secondBarsRange(to, qMin<qint64>(from, doc.count() - 1));
        if (!std::isnan(second.lower)) {
            low = std::isnan(low) ? second.lower : qMin(low, second.lower);
            high = std::isnan(high) ? second.upper : qMax(high, second.upper);
        }
        if (!std::isnan(low) && !std::isnan(high)) {
            // Lows and highs of 100 and 120 become 99 to 121. If all prices are equal, the span is
            // 0 and fitted does not count as usable in the tests below.
            const double pad = (high - low) * 0.05;
            fitted = QCPRange(low - pad, high + pad);
        }
    }
    // Rows of a footprint keep the height its cell texts need: only the range's place moves.
    double rowsSize = 0;
    // A saved height wins, in price steps scaled to the present plot: 40 steps saved at 400 on a
    // plot of 600 with a step of 0.5 give 40 * 1.5 * 0.5 = 30, so 15 on each side. Emptying fitted
    // keeps the last block from replacing this range.
    if (doc.userSizeY > 0) {
        const double size =
                doc.userSizeY * (doc.viewSizeY < 1 ? 1 : h / doc.viewSizeY) * step;
        rightAxis->setRange(QCPRange(price - size / 2, price + size / 2));
        fitted = QCPRange(0, 0);
    } else if (doc.cellHeight > 0 && cells) {
        // As many rows as fit at the measured cell height: 600 / 15 is 40 rows, and with a step of
        // 0.5 the axis spans 20.
        rowsSize = h / doc.cellHeight * step;
        rightAxis->setRange(QCPRange(price - rowsSize / 2, price + rowsSize / 2));
    } else if (fitted.size() > 0) {
        rightAxis->setRange(fitted);
    }
    priceTicker->resetCache();
    doc.resetVisibleIndexRange();
    plot->slot_ChartCtrl(CcAutoScroll);
    // Centring on the last price would push the fitted bars out of view.
    if (fitted.size() > 0) {
        const double last = std::isnan(doc.lastPrice) ? price : doc.lastPrice;
        rightAxis->setRange(followRange(fitted, last, rowsSize));
    }
    plotItem->update();
}
