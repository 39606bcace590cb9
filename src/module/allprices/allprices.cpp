// The All Prices window: controls, apply, instrument and contract, loads through pool
// jobs, limits, menus, CSV and the saved record.
#include "module/allprices/allprices.h"
#include "app/tnhandover.h"

#include "app/fuzzyround.h"
#include "app/tnutils.h"
#include "chart/data/chartdataitem.h"
#include "hub/tndata.h"
#include "limits/limitlist.h"
#include "limits/tnlimit.h"
#include "market/symbolinfoitem.h"
#include "models/exportcsv.h"
#include "module/allprices/allpricesmodeltypes.h"
#include "stream/todaychart.h"
#include "tnbaseutils.h"
#include "tnmessage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>
#include <QQuickWindow>

#include <cmath>
#include <limits>

// Builds a table with one row per price level, holding volume, trades, cash and two deltas, for a
// period or a whole futures contract. An apply reads the controls into rec and then sends either
// one whole-contract request or one request per trading day, each answer being parsed in a pool
// job. Days are merged one after another into work, today's ticks are added last from the hub's
// today chart, and a final job caps, formats and sorts the list before the model takes it.
// dataReqId, jobRunning, the two pending flags and loadSerial tell which phase a load is in and
// let late reports be recognised. Jobs work on copies and hand their result back to the window's
// thread, where limits are checked and the model is changed.
Q_LOGGING_CATEGORY(lcAllPrices, "tarnex.allprices")

namespace {

using Cols = AllPricesModelTypes;

const QString kType = QStringLiteral("AllPrices");
// Levels by the minute, requested when the user narrows the hours of the day; their times are
// filtered in parseTimedLevels.
constexpr int kTfMinute = 60;
// Levels without a time filter. Time frames up to kTfSession - 1 count as timed, so 60 is filtered
// and 86460 is not.
constexpr int kTfSession = 86460;
// Parsing looks for a closing window this often.
constexpr int kStopEvery = 1024;

// One list serves both the limit menu in the constructor and limitCreated, so the menu and the
// prepared limit lists cover the same types.
const QList<LimitTypes::DataType> &limitTypes()
{
    static const QList<LimitTypes::DataType> types = {LimitTypes::vol, LimitTypes::cash,
                                                      LimitTypes::trades, LimitTypes::delta};
    return types;
}

// The fields are expected as JSON strings. A missing key and a bare JSON number both give an empty
// string, which the number readers below turn into 0.
QString textOf(const QJsonObject &o, QLatin1String key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : QString();
}

// Missing, malformed or overflowing text gives 0, so one bad field does not reject its row.
qint64 int64Of(const QJsonObject &o, QLatin1String key)
{
    bool ok = false;
    const qint64 v = textOf(o, key).toLongLong(&ok);
    return ok ? v : 0;
}

// Reads through 64 bits first so that the range can be tested before narrowing. A value out of
// range becomes 0 and is not clamped: "3000000000" gives 0, not 2147483647.
qint32 int32Of(const QJsonObject &o, QLatin1String key)
{
    const qint64 v = int64Of(o, key);
    return v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()
                   ? 0
                   : qint32(v);
}

double doubleOf(const QJsonObject &o, QLatin1String key)
{
    bool ok = false;
    const double v = textOf(o, key).toDouble(&ok);
    return ok ? v : 0;
}

// An empty stop function means the loop is never interrupted. Index 0 passes the modulo test too,
// so a job that starts while the window closes stops before its first row; after that the question
// is asked at 1024, 2048 and so on.
bool stopped(const AllPrices::StopCheck &stop, int i)
{
    return stop && i % kStopEvery == 0 && stop();
}

} // namespace

AllPrices::AllPrices(TnData *hub, const QString &objName, bool isLayout)
    : TnTableWin(hub, objName, QStringLiteral("All Prices"), QStringLiteral("AP"), isLayout, kType)
{
    allowLinkedWin = true;
    menuCloneWindow = true;
    menuStopLocalAlerts = false;
    updateOnShow = false;
    prop.createAllPricesProp();
    colVisible.createAllPricesColumns();
    colSize.setDefaultAllPrices();
    rec.setDefault();
    prop.scaleFactor = 1.0;
    prop.isDefault = true;
    colVisible.isDefault = true;
    colSize.allDefaults = true;
    for (LimitTypes::DataType type : limitTypes())
        limitMenu.addLimitItem(type, QString(), QString());
    // Runs last, when the properties, columns, sizes and the record already hold their defaults.
    loadSettings();
}

AllPrices::~AllPrices()
{
    // A job still parsing sees the mark at its next look and stops; its list is dropped.
    runner.finish();
    // When the whole application is closing, the stream is not given back one window at a time.
    if (hub && streamId != 0 && !hub->appClosing)
        releaseStream();
}

// ---- Load rules ----

bool AllPrices::inTimeWindow(const QTime &t, const QTime &from, const QTime &to)
{
    // The end minute belongs to the window: with an end of 10:30, a time of 10:30:59 is still
    // inside.
    const QTime toEnd = to.addSecs(59);
    // An end before the start means a window across midnight. From 22:00 to 02:00, 23:30 passes by
    // the first test and 01:00 by the second, while 12:00 fails both. Equal times do not come here
    // and give a window of one minute.
    if (to < from)
        return t >= from || t <= toEnd;
    if (t < from)
        return false;
    // An end of 23:59 gives 23:59:59.000, which would lose the last fraction of a second of the
    // day; the second test lets 23:59:59.500 in.
    return t <= toEnd || to == QTime(23, 59);
}

double AllPrices::roundToStep(double price, double step)
{
    // A zero step would divide by zero and a NaN cannot be turned into a whole number of steps, so
    // both leave the price as it came.
    if (step == 0 || std::isnan(price))
        return price;
    // Multiplying a whole count by the step gives levels of the same step the identical double.
    // With a step of 0.25, 100.26 is 401.04 steps and becomes 401 * 0.25 = 100.25.
    return step * double(fuzzyRoundWide(price / step));
}

QString AllPrices::stepText(double step)
{
    return TnBaseUtils::doubleToString(12, step);
}

// Works on its arguments alone, so the jobs can call it off the window's thread. It has to run
// after volumes are final, because the texts and the cash are derived from them.
void AllPrices::makeRowTexts(AllPricesRow &row, const SymbolInfoItem *sym)
{
    row.priceText = TnData::priceToStr(sym, row.price, 0);
    row.volumeText = TnData::volumeToStrStatic(row.volume, sym);
    row.tradesText = TnData::volumeToShortStrStatic(row.trades);
    row.deltaTickDirectText = TnData::volumeToStrStatic(row.deltaTickDirect, sym);
    row.deltaAggressorText = TnData::volumeToStrStatic(row.deltaAggressor, sym);
    // Security type 3 is what isFuture() tests for. Futures get no cash value, in line with the
    // hidden column, the skipped limit and the CSV without cash.
    if (sym && sym->idSecType != 3) {
        row.cash = TnData::calcCash(row.volume, sym, row.price);
        row.cashText = TnData::volumeToShortStrStatic(row.cash);
    }
}

// Parses the whole contract in one go and replaces what rows held. False means the data is not a
// JSON array; a stop for closing returns true with a partial list, which startJob then discards.
bool AllPrices::parseLevels(const QString &data, const SymbolInfoItem &sym,
                            QList<AllPricesRow> &rows, const StopCheck &stop)
{
    rows.clear();
    QJsonArray arr;
    if (!TnUtils::JsonToArray(data.toUtf8(), &arr))
        return false;
    rows.reserve(arr.size());
    for (int i = 0; i < arr.size(); ++i) {
        if (stopped(stop, i))
            return true;
        const QJsonObject o = arr.at(i).toObject();
        AllPricesRow row;
        row.price = doubleOf(o, QLatin1String("p"));
        row.volume = int64Of(o, QLatin1String("v"));
        row.trades = int32Of(o, QLatin1String("cnt"));
        row.deltaTickDirect = int64Of(o, QLatin1String("dt"));
        row.deltaAggressor = int64Of(o, QLatin1String("da"));
        // Texts can be made here at once because no later day is merged into these rows.
        makeRowTexts(row, &sym);
        rows.append(row);
    }
    return true;
}

// Adds one day to the levels already in rows. Unlike parseLevels it does not clear them, and the
// merge comes after the loop, so an unreadable or interrupted day leaves the earlier days as they
// were.
bool AllPrices::parseTimedLevels(const JobParam &param, const QString &data,
                                 const SymbolInfoItem &sym, QList<AllPricesRow> &rows,
                                 const StopCheck &stop)
{
    QJsonArray arr;
    if (!TnUtils::JsonToArray(data.toUtf8(), &arr))
        return false;
    bool found = false;
    int kind = 0;
    const double coeff = TodayChart::getSplitCoeff(param.day, &sym, found, kind);
    // The volumes are divided by the coefficient, so zero, negative, NaN and infinite values must
    // not get through; a NaN fails the comparison with 0.
    const bool split = found && coeff > 0 && !std::isinf(coeff);
    const bool timed = param.timeFrame <= kTfSession - 1;
    QList<AllPricesRow> levels;
    levels.reserve(arr.size());
    for (int i = 0; i < arr.size(); ++i) {
        if (stopped(stop, i))
            return true;
        const QJsonObject o = arr.at(i).toObject();
        if (timed) {
            // The level's time is taken in UTC, so the result does not depend on the computer's
            // time zone.
            const QTime t = QDateTime::fromSecsSinceEpoch(int64Of(o, QLatin1String("m")), Qt::UTC)
                                    .time();
            if (!inTimeWindow(t, param.timeFrom, param.timeTo))
                continue;
        }
        AllPricesRow row;
        row.price = doubleOf(o, QLatin1String("p"));
        row.volume = int64Of(o, QLatin1String("v"));
        row.trades = int32Of(o, QLatin1String("trcnt"));
        row.deltaTickDirect = int64Of(o, QLatin1String("dt"));
        row.deltaAggressor = int64Of(o, QLatin1String("da"));
        if (split) {
            // Volume and deltas are adjusted for either kind, the price for kind 1 alone. With a
            // coefficient of 0.5 and kind 1, a price of 100 and a volume of 10 become 50 and 20,
            // which keeps price times volume at 1000. The number of trades is a count and stays.
            if (kind == 1)
                row.price *= coeff;
            row.volume = fuzzyRoundWide(double(row.volume) / coeff);
            row.deltaTickDirect = fuzzyRoundWide(double(row.deltaTickDirect) / coeff);
            row.deltaAggressor = fuzzyRoundWide(double(row.deltaAggressor) / coeff);
        }
        // Rounding follows the split adjustment, since a multiplied price may fall between two
        // steps and would then not meet the levels of other days.
        row.price = roundToStep(row.price, param.priceStep);
        levels.append(row);
    }
    // No texts yet: later days can still change these sums, so finishList makes them once at the
    // end.
    AllPricesModel::mergeLevels(rows, std::move(levels));
    return true;
}

QString AllPrices::contractRequestText() const
{
    // The keys in this order, the step as text.
    return QStringLiteral("{\"base_id\":%1,\"sid\":%2,\"eid\":%3,\"ts\":\"%4\"}")
            .arg(rec.idBaseSymbol)
            .arg(rec.idSymbol)
            .arg(symbol ? symbol->idExch : 0)
            .arg(stepText(priceStep));
}

// ---- Columns ----

QString AllPrices::columnKey(int col) const
{
    return TnBaseProp::allPricesColumnKeys().value(col);
}

// Hides cash for futures, where makeRowTexts leaves it unfilled.
bool AllPrices::columnRuleHidden(int col) const
{
    return col == Cols::CashRole && isFuture();
}

// The four flags cover different phases. dataReqId stays set while a day is parsed, the pending
// flags bridge the steps between days and the wait for today's chart, and jobRunning alone covers
// the final job of finishRows.
bool AllPrices::waitsForData() const
{
    return dataReqId != 0 || jobRunning || todayPending || historyPending;
}

// Gives the raw numbers rather than the formatted texts of the table. The row must exist in the
// model, as at() does no range handling; a column without a value gives an invalid QVariant.
QVariant AllPrices::csvValue(const QAbstractItemModel *m, int row, int col) const
{
    Q_UNUSED(m)
    const AllPricesRow &r = model.rowList().at(row);
    switch (col) {
    case Cols::PriceRole:
        return r.price;
    case Cols::VolumeRole:
        return r.volume;
    case Cols::CashRole:
        return r.cash;
    case Cols::TradesRole:
        return r.trades;
    case Cols::DeltaTickDirectRole:
        return r.deltaTickDirect;
    case Cols::DeltaAggressorRole:
        return r.deltaAggressor;
    default:
        return QVariant();
    }
}

bool AllPrices::isFuture() const
{
    return symbol && symbol->idSecType == 3;
}

// True for end-of-day instruments, and for delayed ones while their feed is not connected. The
// second case can change during a session, which slot_ExchConnChanged handles.
bool AllPrices::noTodayData() const
{
    return symbol && (symbol->endOfDay || (symbol->delayed && !symbol->connFeed));
}

// ---- Clearing and applying ----

void AllPrices::clearData()
{
    // Never waits: a running job's list is dropped when it reports under an old id.
    if (dataReqId != 0)
        hub->cancelRequest(dataReqId);
    clearPendingUpdate();
    dataReqId = 0;
    currentRow = -1;
    todayPending = false;
    historyPending = false;
    // clear() may keep the buffer, so squeeze() gives back the memory of what can be a long list.
    work.clear();
    work.squeeze();
    unreadableDays.clear();
    cutText.clear();
    // A running job is left to finish; its late report is dropped.
    jobRunning = false;
    // The final job has no request id to compare, so it carries this number. jobRunning would not
    // be enough: a new load may have set it again before the old job reports.
    ++loadSerial;
    model.loading = false;
    model.clearRows();
    callQml("clearSelection");
    setCtrlText(QStringLiteral("txtCut"), QString());
    StopBusy();
}

// Ends the load and empties the table before telling the user, so no busy state or half-loaded
// list stays behind the dialog.
void AllPrices::noData()
{
    clearData();
    if (qmlWin)
        hub->infoDialogShow(qmlWin, tr("No data received"), tr("WARNING"), tr("Close"), 3,
                            int(Qt::WindowModal), false, false);
}

// Drops any previous load first, then refuses, or starts the whole-contract or the period load.
// Refusals come before applied is set and before anything is requested, but the table has already
// been emptied by then.
void AllPrices::onApplyClick()
{
    clearData();
    if (!qmlWin || !symbol || rec.idSymbol == 0)
        return;
    // The checks below use the dates and today flags of rec, so the controls must be read before
    // them.
    readControls();
    adjustColSize(QString());
    const QString unavailable = tr("Symbol(%1) unavailable").arg(symbol->symbol);
    const QString forToday = tr(" for today");
    QString message;
    // The first match decides the text. A period that reaches today is refused when there is no
    // data for today, but an allowed end-of-day instrument with a period from last week to
    // yesterday passes all four tests and loads its history.
    if (noTodayData() && rec.isTodayTo)
        message = unavailable + forToday;
    else if (noTodayData() && !symbol->isAllow)
        message = unavailable + (rec.isTodayFrom ? forToday : QString());
    else if (noTodayData() && rec.isTodayFrom)
        message = unavailable + forToday;
    else if (!symbol->isAllow)
        message = unavailable;
    if (!message.isEmpty()) {
        hub->infoDialogShow(qmlWin, message, tr("WARNING"), tr("Close"), 3, int(Qt::WindowModal),
                            false, false);
        return;
    }
    // The whole contract comes as one answer, so the period limits below do not apply. The answer
    // arrives in slot_UserDataRep, matched by dataReqId.
    if (rec.isFullContr) {
        applied = true;
        StartBusy(true, 100);
        TnMessage message362;
        message362.setType(TnMessage::ocaAllPricesReq);
        message362.addString(TnMessage::ocfText, contractRequestText());
        dataReqId = hub->sendRequest(&message362);
        return;
    }
    // A difference, not a count of days: the same From and To give 0.
    const int days = int(rec.dateFrom.daysTo(rec.dateTo));
    const bool wholeDay = rec.timeFrom == QTime(0, 0) && rec.timeTo == QTime(23, 59);
    // A difference of 370 still passes, so a full year fits with a few days to spare. On refusal
    // the From control is moved to one year before To, but nothing is loaded until the next apply.
    if (days >= 371) {
        hub->infoDialogShow(qmlWin, tr("Too long period. The maximum period is 1 year."),
                            tr("WARNING"), tr("Close"), 3, int(Qt::WindowModal), false, false);
        setCtrlDate(QStringLiteral("deFrom"), rec.dateTo.addYears(-1));
        return;
    }
    // Minute levels are held to a shorter period than whole days. The longest month gives a
    // difference of 31 between equal days, as from 1 January to 1 February, and still passes.
    if (!wholeDay && days >= 32) {
        hub->infoDialogShow(
                qmlWin, tr("Too long period for Custom Day mode. The maximum period is 1 month."),
                tr("WARNING"), tr("Close"), 3, int(Qt::WindowModal), false, false);
        setCtrlDate(QStringLiteral("deFrom"), rec.dateTo.addMonths(-1));
        return;
    }
    applied = true;
    timeFrame = wholeDay ? kTfSession : kTfMinute;
    if (rec.isTodayTo) {
        // streamId remembers which contract the stream was taken for, so applying again on the
        // same contract does not take it twice. Another contract's stream is released before the
        // new one is taken.
        if (streamId != rec.idSymbol) {
            releaseStream();
            hub->RezEdoruStream(rec.idSymbol, objName, true, symbol, false);
            streamId = rec.idSymbol;
        }
    } else {
        releaseStream();
    }
    startPeriodLoad();
}

// Copies the controls into rec for an apply and for saving the layout. Invalid dates fall back to
// the instrument's today and invalid times to 00:00 and 23:59, which together mean the whole day.
void AllPrices::readControls()
{
    if (!symbol)
        return;
    const QDate today = symbolDate();
    if (rec.isFullContr) {
        rec.dateFrom = today;
        rec.dateTo = today;
    } else {
        rec.dateFrom = getCtrlDate(QStringLiteral("deFrom"), true);
        rec.dateTo = getCtrlDate(QStringLiteral("deTo"), true);
        if (!rec.dateFrom.isValid())
            rec.dateFrom = today;
        if (!rec.dateTo.isValid())
            rec.dateTo = today;
        // A date after today counts as today as well, so such a period is loaded up to the
        // present.
        rec.isTodayFrom = rec.dateFrom >= today;
        rec.isTodayTo = rec.dateTo >= today;
        rec.timeFrom = getCtrlTime(QStringLiteral("timeFrom"));
        rec.timeTo = getCtrlTime(QStringLiteral("timeTo"));
        if (!rec.timeFrom.isValid())
            rec.timeFrom = QTime(0, 0);
        if (!rec.timeTo.isValid())
            rec.timeTo = QTime(23, 59);
        // Keeps the length of a period that ends today, so that it can be restored relative to a
        // later today. From ten days ago until today stores 10; a fixed end, a start today or the
        // property switched off stores 0.
        rec.layoutDays = rec.isTodayTo && !rec.isTodayFrom && prop.getBool(QStringLiteral("LayoutDaysWindow"))
                                 ? int(rec.dateFrom.daysTo(rec.dateTo))
                                 : 0;
    }
    updateTitleText();
}

void AllPrices::updateTitleText()
{
    if (symbol)
        updateTitle(symbol->symbol, QString(), 0);
}

// ---- Period load ----

void AllPrices::startPeriodLoad()
{
    const QDate today = symbolDate();
    todayPending = rec.isTodayTo;
    historyPending = !rec.isTodayFrom;
    if (historyPending) {
        firstDay = TnData::nextTradingDay(rec.dateFrom, symbol);
        lastDay = TnData::prevTradingDay(rec.dateTo, symbol);
        // Today must not be in the history part, or its levels would be counted twice when today's
        // chart is merged.
        if (lastDay >= today)
            lastDay = TnData::prevTradingDay(today.addDays(-1), symbol);
        // Happens when no trading day lies between the dates, for example a period that covers
        // just a weekend.
        if (lastDay < firstDay)
            historyPending = false;
    }
    // Nothing to load, so the busy state is not started and the table stays empty.
    if (!todayPending && !historyPending)
        return;
    StartBusy(true, 0);
    // If today's chart is not ready yet, the call returns with todayPending still set and
    // slot_TodayChartReady completes the load.
    if (todayPending && !historyPending) {
        mergeTodayChart();
        return;
    }
    // Calendar days, used for the progress display alone. Monday to Friday plus today gives 4 + 1
    // + 1 = 6.
    totalDays = int(firstDay.daysTo(lastDay)) + 1 + (todayPending ? 1 : 0);
    currentDay = firstDay;
    requestDay();
}

// One day is on its way at a time. The hub writes the request id into dataReqId, and
// slot_ChartDataReady accepts the answer that carries it.
void AllPrices::requestDay()
{
    hub->requestChartData(symbol, rec.idSymbol, currentDay, 1, timeFrame, priceStep, 0, &dataReqId,
                          shortName, objName);
}

void AllPrices::slot_ChartDataReady(int pReqId, QString data, int resultCode)
{
    // An idle window has dataReqId 0, so an answer with id 0 would match without the first test.
    if (pReqId == 0 || pReqId != dataReqId || rec.isFullContr)
        return;
    // A failed request ends the whole load, unlike a day that arrives but cannot be parsed, which
    // dayDone notes and skips.
    if (resultCode != 1) {
        qCWarning(lcAllPrices) << "chart data of" << currentDay << "failed, result" << resultCode;
        noData();
        return;
    }
    startJob(false, pReqId, data);
}

void AllPrices::slot_UserDataRep(int pReqId, QString data, int msgType, int resCode)
{
    Q_UNUSED(msgType)
    if (pReqId == 0 || pReqId != dataReqId)
        return;
    if (resCode != 1) {
        qCWarning(lcAllPrices) << "whole contract of" << rec.idSymbol << "failed, result" << resCode;
        noData();
        return;
    }
    startJob(true, pReqId, data);
}

// Hands an answer to the pool. dataReqId is deliberately left set, because jobDone compares it to
// see whether the load is still wanted.
void AllPrices::startJob(bool wholeContract, int reqId, const QString &data)
{
    if (!symbol)
        return;
    DisableBusyCancel();
    model.loading = true;
    jobRunning = true;
    auto result = std::make_shared<JobResult>();
    // The days merged so far move into the result, so the job is their sole user and no lock is
    // needed; dayDone moves them back. A whole contract starts from an empty list.
    if (!wholeContract) {
        result->rows = std::move(work);
        work.clear();
    }
    JobParam param;
    param.reqId = reqId;
    param.timeFrame = timeFrame;
    param.timeFrom = rec.timeFrom;
    param.timeTo = rec.timeTo;
    param.priceStep = priceStep;
    param.day = currentDay;
    // A copy, because the window can switch to another instrument while the job still reads this
    // one.
    auto sym = std::make_shared<const SymbolInfoItem>(*symbol);
    ChartJobRunner *jobs = &runner;
    runner.start([this, jobs, wholeContract, param, data, sym, result] {
        const StopCheck stop = [jobs] { return jobs->closing(); };
        result->parsed = wholeContract ? parseLevels(data, *sym, result->rows, stop)
                                       : parseTimedLevels(param, data, *sym, result->rows, stop);
        if (jobs->closing())
            return;
        // The window outlives the job (its destructor waits), so the call lands or is
        // dropped with the window's queued events.
        TnHandover::post(this, [this, wholeContract, id = param.reqId, result] {
            jobDone(wholeContract, id, result);
        });
    });
}

void AllPrices::jobDone(bool wholeContract, int reqId, std::shared_ptr<JobResult> result)
{
    // A load cleared or replaced meanwhile: its list goes with it.
    if (reqId != dataReqId || !jobRunning)
        return;
    jobRunning = false;
    model.loading = false;
    // Must be reset before dayDone, which may request the next day and get a new id; resetting it
    // afterwards would wipe that id and the next answer would be ignored.
    dataReqId = 0;
    if (wholeContract)
        fullContractDone(result);
    else
        dayDone(result);
}

// Takes the rows of a whole contract, already with their texts. An unreadable answer leaves an
// empty list, which is shown as an empty table.
void AllPrices::fullContractDone(std::shared_ptr<JobResult> result)
{
    if (!result->parsed)
        qCWarning(lcAllPrices) << "whole contract of" << rec.idSymbol << "is not a level list";
    // Limit checks write cell styles into the model's store, so they are done here on the window's
    // thread and not in the job.
    for (AllPricesRow &row : result->rows)
        checkRowLimits(row);
    if (!result->rows.isEmpty() && sortDir != 0)
        AllPricesModel::sortList(result->rows, sortCol, sortDir);
    model.setRows(std::move(result->rows));
    busyCheckStop();
}

// Takes the merged list back, then goes on to the next day, to today's chart or to the final job.
void AllPrices::dayDone(std::shared_ptr<JobResult> result)
{
    EnableBusyCancel();
    work = std::move(result->rows);
    // The earlier days are intact, so loading goes on; the date is kept and shown to the user when
    // the rows are ready.
    if (!result->parsed) {
        qCWarning(lcAllPrices) << "the levels of" << currentDay << "do not parse";
        unreadableDays.append(QLocale::c().toString(currentDay, QStringLiteral("dd/MM/yyyy")));
    }
    currentDay = TnData::nextTradingDay(currentDay.addDays(1), symbol);
    // With Monday to Friday and today, the total is 6. After Monday, currentDay is Tuesday and 3 +
    // 1 days are left, giving (6 - 4) * 100 / 6 = 33.
    const int left = int(currentDay.daysTo(lastDay)) + (todayPending ? 1 : 0);
    // Needs the bounds: after Friday the next trading day may be Monday, 3 days past lastDay, so
    // left is -3 + 1 = -2 and the sum gives 133.
    if (totalDays > 0)
        SetBusyPropress(qBound(0, (totalDays - left) * 100 / totalDays, 100));
    if (currentDay <= lastDay) {
        requestDay();
        return;
    }
    historyPending = false;
    if (todayPending)
        mergeTodayChart();
    else
        finishRows();
}

// Adds today's ticks to work as levels and starts the final job. It runs on the window's thread,
// and not while a parsing job holds the list.
void AllPrices::mergeTodayChart()
{
    TodayChartItem *item = hub->todayChart ? hub->todayChart->items.value(rec.idSymbol, nullptr)
                                           : nullptr;
    // todayPending stays set, so the load is still open and slot_TodayChartReady calls here again.
    if (!item || !item->ready)
        return;
    // Cleared before the merge so that another ready signal cannot add the same ticks a second
    // time.
    todayPending = false;
    const bool timed = timeFrame <= kTfSession - 1;
    QList<AllPricesRow> levels;
    for (const Tick1secItem &tick : std::as_const(item->data)) {
        if (tick.hidden == 1 || tick.volume == 0)
            continue;
        if (timed && !inTimeWindow(tick.time.time(), rec.timeFrom, rec.timeTo))
            continue;
        AllPricesRow row;
        row.price = roundToStep(tick.price, priceStep);
        row.volume = tick.volume;
        row.trades = tick.trades;
        row.deltaTickDirect = tick.deltaTick;
        row.deltaAggressor = tick.deltaAggr;
        levels.append(row);
    }
    AllPricesModel::mergeLevels(work, std::move(levels));
    finishRows();
}

void AllPrices::slot_TodayChartReady(int pId)
{
    // While earlier days are loading the signal is passed over without loss: dayDone looks at the
    // chart itself once the last day is in.
    if (pId == rec.idSymbol && todayPending && !historyPending && !jobRunning && applied)
        mergeTodayChart();
}

// The last step of a period load, run in a job and therefore free of window state: the sort is
// passed in by value.
void AllPrices::finishList(JobResult &result, const SymbolInfoItem *sym, int sortCol, int sortDir)
{
    // Counted before the cut, since the cut text shows how many prices there were in all.
    result.total = int(result.rows.size());
    result.capped = AllPricesModel::capRows(result.rows);
    // Formatting after the cut spares the work for rows that are dropped, and uses the final sums
    // of all days.
    for (AllPricesRow &row : result.rows)
        makeRowTexts(row, sym);
    if (result.rows.isEmpty())
        return;
    // A sort chosen by the user wins. Without one, an uncut list is put in order by volume, and a
    // cut list keeps the order capRows left it in.
    if (sortDir != 0)
        AllPricesModel::sortList(result.rows, sortCol, sortDir);
    else if (!result.capped)
        AllPricesModel::sortList(result.rows, Cols::VolumeRole, 0);
}

void AllPrices::finishRows()
{
    if (!symbol)
        return;
    auto result = std::make_shared<JobResult>();
    result->rows = std::move(work);
    work.clear();
    auto sym = std::make_shared<const SymbolInfoItem>(*symbol);
    // The serial and the sort are taken now; rowsFinished compares them with the window's values
    // to notice a cleared load or a changed sort.
    const int serial = loadSerial;
    const int col = sortCol;
    const int dir = sortDir;
    jobRunning = true;
    ChartJobRunner *jobs = &runner;
    runner.start([this, jobs, result, sym, serial, col, dir] {
        finishList(*result, sym.get(), col, dir);
        if (jobs->closing())
            return;
        TnHandover::post(this, [this, serial, col, dir, result] {
            rowsFinished(serial, col, dir, result);
        });
    });
}

void AllPrices::rowsFinished(int serial, int col, int dir, std::shared_ptr<JobResult> result)
{
    if (serial != loadSerial || !jobRunning)
        return;
    jobRunning = false;
    for (AllPricesRow &row : result->rows)
        checkRowLimits(row);
    // A header click while the rows were finished.
    if ((col != sortCol || dir != sortDir) && sortDir != 0)
        AllPricesModel::sortList(result->rows, sortCol, sortDir);
    model.setRows(std::move(result->rows));
    cutText = result->capped ? tr("%1 of %2 prices")
                                       .arg(QLocale(QLocale::English).toString(AllPricesModel::kRowCap),
                                            QLocale(QLocale::English).toString(result->total))
                             : QString();
    setCtrlText(QStringLiteral("txtCut"), cutText);
    busyCheckStop();
    // Shown after the rows, so the user sees what could be loaded along with the days that are
    // missing from it. The list is then cleared and the message appears once.
    if (!unreadableDays.isEmpty() && qmlWin) {
        hub->infoDialogShow(qmlWin, tr("No data read for %1").arg(unreadableDays.join(QStringLiteral(", "))),
                            tr("WARNING"), tr("Close"), 0, int(Qt::WindowModal), false, false);
        unreadableDays.clear();
    }
}

// ---- Limits ----

void AllPrices::checkRowLimits(AllPricesRow &row)
{
    TnLimit *limit = limitSets[0];
    if (!limit)
        return;
    LimitCellStore *store = &model.cells;
    const QDateTime none;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto check = [&](LimitTypes::DataType type, qint64 value, quint64 *key,
                           const QString &text) {
        checkLimitAlertState(limit, rec.idSymbol, value, 0, none, nan, key, store, type, false,
                             false, text, symbol, 0, 0, false, 0, nullptr, false);
    };
    check(LimitTypes::vol, row.volume, &row.volumeKey, row.volumeText);
    check(LimitTypes::trades, row.trades, &row.tradesKey, row.tradesText);
    // Both deltas are tested against the one delta limit, but with separate keys, so each cell
    // gets its own style.
    check(LimitTypes::delta, row.deltaAggressor, &row.deltaAggressorKey, row.deltaAggressorText);
    check(LimitTypes::delta, row.deltaTickDirect, &row.deltaTickDirectKey, row.deltaTickDirectText);
    if (!isFuture())
        check(LimitTypes::cash, row.cash, &row.cashKey, row.cashText);
}

// Tests the shown rows again after the user edits a limit. During a load it does nothing, because
// the new rows are checked with the changed limit when they are ready.
void AllPrices::slot_LimitChanged(LimitTypes::DataType pType)
{
    if (!applied || dataReqId != 0 || model.loading || jobRunning)
        return;
    // A limit without a visible menu item is ignored, for instance cash on a future.
    const int at = limitMenu.indexOfAction(LimitList::DataTypeToStr(pType));
    if (at < 0 || !limitMenu.items.at(at).visible || !limitSets[0])
        return;
    if (pType != LimitTypes::vol && pType != LimitTypes::delta && pType != LimitTypes::trades
        && pType != LimitTypes::cash)
        return;
    // The early returns stand before this line so that a begun reset is always ended.
    model.beginReset();
    LimitCellStore *store = &model.cells;
    const QDateTime none;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto retest = [&](qint64 value, quint64 *key, const QString &text) {
        // The old style is wiped first; otherwise a cell that no longer meets the limit would keep
        // its colours.
        if (*key != 0) {
            auto it = store->cells.find(*key);
            if (it != store->cells.end())
                LimitApplyG::reset(*it);
        }
        checkLimitAlertState(limitSets[0], rec.idSymbol, value, 0, none, nan, key, store, pType,
                             false, false, text, symbol, 0, 0, false, 0, nullptr, false);
    };
    for (AllPricesRow &row : model.rowList()) {
        switch (pType) {
        case LimitTypes::vol:
            retest(row.volume, &row.volumeKey, row.volumeText);
            break;
        case LimitTypes::trades:
            retest(row.trades, &row.tradesKey, row.tradesText);
            break;
        case LimitTypes::cash:
            retest(row.cash, &row.cashKey, row.cashText);
            break;
        case LimitTypes::delta:
            retest(row.deltaTickDirect, &row.deltaTickDirectKey, row.deltaTickDirectText);
            retest(row.deltaAggressor, &row.deltaAggressorKey, row.deltaAggressorText);
            break;
        default:
            break;
        }
    }
    model.endReset();
}

// Limits belong to the base instrument, not to a single contract, so changing the contract keeps
// them.
void AllPrices::initLimits()
{
    if (symbol && rec.idBaseSymbol > 0)
        initLimit(limitSets[0], kType, rec.idBaseSymbol, 0, QString());
    limitMenu.setLimitVisible(LimitTypes::cash, !isFuture());
}

void AllPrices::limitCreated(TnLimit *&limit, const QString &addParam)
{
    Q_UNUSED(addParam)
    if (!limit)
        return;
    for (LimitTypes::DataType type : limitTypes()) {
        LimitList *list = limit->getLimitList(type, true);
        if (!list)
            continue;
        // Price rows use the three colours of a limit; the time, maximum, size and alert options
        // are switched off.
        list->p_colorFont = list->p_colorBack = list->p_colorBorder = true;
        list->p_time = list->p_maxVal = list->p_visualSize = list->p_alert = false;
    }
}

// ---- Instrument and contract ----

void AllPrices::selectSymbol(SymbolInfoItem *sym, int param)
{
    Q_UNUSED(param)
    if (!qmlWin)
        return;
    clearData();
    const int previous = symbol ? symbol->id : 0;
    symbol = sym;
    rec.idBaseSymbol = sym ? sym->id : 0;
    if (!sym)
        return;
    sym->fillContrModel(&contracts, qmlWin, false, true, rec.isCurrentContr ? 0 : rec.idSymbol,
                        QStringLiteral("setContractVisible"));
    if (sym->idSecType != 3) {
        // The whole-contract mode exists for futures, so both the record and its button are reset
        // for other instruments.
        if (rec.isFullContr) {
            rec.isFullContr = false;
            setCtrlChecked(QStringLiteral("btnFullContract"), false);
        }
        onSelectContract(0);
    } else if (rec.idSymbol == 0 || previous != sym->id) {
        onSelectContract(0);
    }
    initLimits();
    slot_UpdateTime();
    hub->tableForceLayout(qmlWin, QString());
    // Dates marked as today are set again because today depends on the instrument. A missing or
    // negative tick coefficient falls back to 1.
    if (sym->id != previous) {
        setCtrlTickSize(sym->tickSizeCoeff > 0 ? sym->tickSizeCoeff : 1, QStringLiteral("tickSize"));
        if (rec.isTodayTo)
            setCtrlDate(QStringLiteral("deTo"), symbolDate());
        if (rec.isTodayFrom)
            setCtrlDate(QStringLiteral("deFrom"), symbolDate());
    }
    if (restorePending) {
        restorePending = false;
        if (!layoutData.prop.isEmpty()) {
            // Saved now, since fromJson overwrites the contract just chosen. If the record says
            // "current contract" and holds contract 10 while the current one is now 11, the window
            // stays on 11; a deliberately chosen contract is taken from the record.
            const int keepId = rec.idSymbol;
            AllPricesProp saved;
            saved.fromJson(layoutData.prop.toUtf8());
            const bool keep = saved.isCurrentContr || saved.idSymbol == 0 || sym->idSecType != 3;
            rec.fromJson(layoutData.prop.toUtf8());
            if (keep)
                rec.idSymbol = keepId;
            rec.idBaseSymbol = sym->id;
            restoreControls();
        }
        layoutData.clearObjects();
    }
    adjustColSize(QString());
}

// Clears the load before the contract changes, as its rows belong to the old one. Instruments
// other than futures always count as being on the current contract.
void AllPrices::onSelectContract(int id)
{
    clearData();
    if (!symbol)
        return;
    rec.idSymbol = chooseContract(id);
    rec.isCurrentContr = symbol->idSecType != 3 || rec.idSymbol == symbol->currInstr;
    updateTitleText();
}

void AllPrices::selectContract(int contrId)
{
    if (isFuture() && contrId > 0)
        setCtrlVal(QStringLiteral("symContract"), contrId);
}

// When today's data becomes unavailable, an applied table is emptied and its stream released.
void AllPrices::slot_ExchConnChanged()
{
    if (!applied || !noTodayData())
        return;
    clearData();
    if (rec.idSymbol > 0)
        releaseStream();
}

// Takes the step as a multiple of the instrument's smallest tick and returns its text: with md
// 0.25, a value of 4 gives a step of 1.
QString AllPrices::setTickSize(int pVal)
{
    if (!symbol)
        return QString();
    rec.tickSize = pVal;
    const double tick = symbol->md;
    priceStep = pVal * tick;
    // Puts the step on a whole number of ticks; a zero tick is left out because it would be the
    // divisor.
    if (tick != 0 && !std::isnan(priceStep))
        priceStep = tick * double(fuzzyRoundWide(priceStep / tick));
    const QString text = TnData::priceToStr(symbol, priceStep, 0);
    // The rows and any load in progress were grouped by the old step and cannot be regrouped, so
    // the user has to apply again.
    clearData();
    return text;
}

void AllPrices::setFullContract(bool val)
{
    rec.isFullContr = val;
    if (!qmlWin)
        return;
    // The mode is refused for anything but a future, and the button is put back; the table stays
    // as it is.
    if (val && !isFuture()) {
        rec.isFullContr = false;
        setCtrlChecked(QStringLiteral("btnFullContract"), false);
        return;
    }
    clearData();
}

int AllPrices::timeShift()
{
    return symbol ? symbol->utcOffset : 0;
}

// ---- Sort, menus, CSV, copy ----

void AllPrices::setSort(int col)
{
    if (col == Cols::RowNumRole || col < 0 || col > Cols::DeltaAggressorRole)
        return;
    // toggleSort updates sortCol and sortDir; if it declines, the model is left alone. A click
    // during the final job is picked up in rowsFinished.
    if (!toggleSort(col))
        return;
    model.sortRows(sortCol, sortDir);
}

void AllPrices::fillSetupMenu()
{
    addTableMenuItems(tr("Settings"));
    addLimitSubmenu(&limitMenu);
    addCopyLineItem();
}

void AllPrices::onSetupMenu(const QString &action, const QString &baseAction, const int paramInt)
{
    Q_UNUSED(paramInt)
    tableSetupMenu(limitMenu, action, baseAction);
}

void AllPrices::contextMenuProc(QString pAction, QString pBaseAction)
{
    Q_UNUSED(pBaseAction)
    if (pAction != QLatin1String("copy_line") || !qmlWin || !symbol)
        return;
    // The row index is kept apart from the model, so it is checked against the present number of
    // rows.
    if (currentRow < 0 || currentRow >= model.rowCount())
        return;
    const AllPricesRow &row = model.rowList().at(currentRow);
    hub->newUserLine(rec.idBaseSymbol, symbol->symbol, row.volumeText, row.price);
}

void AllPrices::exportCSV(QQuickWindow *pQml, const QUrl &fileName)
{
    if (model.rowCount() == 0)
        return;
    // The two lists run in parallel, so a column must be added together with its type at the same
    // position. Cash goes in the middle to keep the column order.
    QList<int> columns = {Cols::PriceRole, Cols::VolumeRole};
    QList<int> types = {QMetaType::Double, QMetaType::LongLong};
    if (!isFuture()) {
        columns << Cols::CashRole;
        types << QMetaType::LongLong;
    }
    columns << Cols::TradesRole << Cols::DeltaTickDirectRole << Cols::DeltaAggressorRole;
    types << QMetaType::Int << QMetaType::LongLong << QMetaType::LongLong;
    ExportCSV table;
    fillCsvTable(table, &model, &header, columns, types);
    hub->saveToFile(pQml ? static_cast<QObject *>(pQml) : qmlWin, fileName, table);
}

// ---- View life ----

void AllPrices::qmlInit()
{
    startSettingsBusy();
}

// With the id at 0, a parsing job that reports later is dropped by jobDone.
void AllPrices::onQmlDestroyed()
{
    if (dataReqId != 0)
        hub->cancelRequest(dataReqId);
    dataReqId = 0;
    releaseStream();
}

// ---- Saved state ----

void AllPrices::restoreControls()
{
    setCtrlChecked(QStringLiteral("btnFullContract"), rec.isFullContr);
    if (symbol && rec.idBaseSymbol > 0) {
        const QDate today = symbolDate();
        setCtrlDate(QStringLiteral("deFrom"), today);
        setCtrlDate(QStringLiteral("deTo"), today);
        if (isFuture() && !rec.isCurrentContr)
            selectContract(rec.idSymbol);
        setCtrlText(QStringLiteral("timeFrom"), rec.timeFrom.toString(QStringLiteral("hh:mm")));
        setCtrlText(QStringLiteral("timeTo"), rec.timeTo.toString(QStringLiteral("hh:mm")));
        if (!rec.isFullContr)
            restorePeriod(today, rec.dateFrom, rec.dateTo, rec.isTodayFrom, rec.isTodayTo, rec.layoutDays);
        setCtrlTickSize(rec.tickSize, QStringLiteral("tickSize"));
    }
    if (rec.isTodayTo && loadKind != 1)
        updatePending = true;
}

// A record with an instrument is restored in two steps: the instrument is asked for here, and
// selectSymbol sets the controls once it is known. layoutData is therefore kept until then, while
// the other paths clear it at once.
void AllPrices::applyProperties()
{
    applyTableTexts(layoutData);
    if (!layoutData.prop.isEmpty()) {
        rec.fromJson(layoutData.prop.toUtf8());
        if (rec.idBaseSymbol > 0) {
            // Set before the instrument is requested, so the selection finds the mark even if it
            // happens within that call.
            restorePending = true;
            setSymbolId(rec.idBaseSymbol);
        } else {
            restoreControls();
            layoutData.clearObjects();
        }
    } else {
        layoutData.clearObjects();
    }
    callQml("updateListProperty");
}

void AllPrices::saveLayout(TnLayoutData *out)
{
    // Picks up changes in the controls that were not applied yet. Without a view there is nothing
    // to read and the record is saved as it stands.
    if (qmlWin)
        readControls();
    out->prop = QString::fromUtf8(rec.toJson());
    saveTableTexts(out);
}
