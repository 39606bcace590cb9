// The Cluster Search engine: inputs and their checks, the load plan over days and passes,
// the pool jobs that build the bars, the rows, sorting, limits and CSV.
#include "module/clustersearch/clustersearch.h"
#include "app/tnhandover.h"

#include "app/fuzzyround.h"
#include "app/tnqmltype.h"
#include "chart/data/barbuilders.h"
#include "chart/data/clusterchart.h"
#include "hub/tndata.h"
#include "limits/tnlimit.h"
#include "market/symbolinfoitem.h"
#include "models/exportcsv.h"
#include "module/clustersearch/clustersearchmodeltypes.h"
#include "stream/todaychart.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QQuickWindow>

#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcClusterSearch, "tarnex.clustersearch")

struct ClusterSearch::Work
{
    // chart.instrument points at the sym beside it, so the two live and die together and travel
    // between the window and its jobs as one shared object.
    ClusterChart chart;
    SymbolInfoItem sym;
};

namespace {

using Cols = ClusterSearchModelTypes;

const QString kType = QStringLiteral("ClusterSearch");
constexpr int kTfMinute = 60;
constexpr int kTfHour = 3600;
// The comparisons below treat a smaller tf as intraday. From this value up a bar spans a session
// or more, so its row skips the time-of-day filter and shows a date without a time.
constexpr int kTfSession = 86460;
constexpr int kTfWeek = 604800;
// Jobs look for a closing window this often.
constexpr int kStopEvery = 1024;

const QTime kDayStart(0, 0);
// Stands for an open end: passesTime takes a window that ends at 23:59 up to midnight.
const QTime kDayEnd(23, 59);

bool wholeDay(const QTime &from, const QTime &to)
{
    return from == kDayStart && to == kDayEnd;
}

// The index is tested before stop() is called, so most items cost one modulus: indexes 0, 1024 and
// 2048 ask, those between do not. An empty stop lets the loop run to its end.
bool stopped(const ClusterSearch::StopCheck &stop, qsizetype i)
{
    return stop && i % kStopEvery == 0 && stop();
}

// The limit-coloured columns with their data type and whether the bar sides filter them.
struct LimitColumn
{
    int col;
    LimitTypes::DataType type;
    // Where this is false, buildRows hands the rules 0 for both sides in place of the row's own.
    bool sides;
};

// One type may colour more than one column: delta serves both delta columns, so a change of that
// list has to repaint both. slot_LimitChanged therefore gathers its columns from this table.
const LimitColumn kLimitColumns[] = {
        {Cols::VolumeRole, LimitTypes::totalVol, true},
        {Cols::CashRole, LimitTypes::cash, false},
        {Cols::TradesRole, LimitTypes::trades, true},
        {Cols::BarSizeRole, LimitTypes::barSize, true},
        {Cols::DeltaTickDirectRole, LimitTypes::delta, true},
        {Cols::DeltaAggressorRole, LimitTypes::delta, true},
        {Cols::MaxVolumeRole, LimitTypes::vol, true},
        {Cols::MaxTradeRole, LimitTypes::maxTrade, true},
        {Cols::MaxTickRole, LimitTypes::maxTick, false},
        {Cols::TicksNumberRole, LimitTypes::ticks, false},
        {Cols::OIDeltaRole, LimitTypes::OIdelta, false},
        {Cols::HideVolRole, LimitTypes::hideVol, false},
        {Cols::COTHighRole, LimitTypes::cotHigh, true},
        {Cols::COTLowRole, LimitTypes::cotLow, true},
};

// The limit sets' lists, in the order they are made.
const QList<LimitTypes::DataType> &limitListTypes()
{
    // Holds every type that kLimitColumns uses. A type missing here would get no rules in
    // finishRows, and its column would stay uncoloured when the rows are built.
    static const QList<LimitTypes::DataType> types = {
            LimitTypes::vol,     LimitTypes::totalVol, LimitTypes::cash,    LimitTypes::trades,
            LimitTypes::barSize, LimitTypes::delta,    LimitTypes::maxTrade, LimitTypes::ticks,
            LimitTypes::maxTick, LimitTypes::OIdelta,  LimitTypes::hideVol, LimitTypes::cotHigh,
            LimitTypes::cotLow};
    return types;
}

// Keeps the number beside the text made from it: limits and CSV work on the number. A non-empty
// text also marks the cell as filled, and the limit checks pass over cells whose text is empty.
void setVolume(ClusterSearchRow &row, int col, qint64 v, const SymbolInfoItem &sym)
{
    row.v[col] = v;
    row.text[col] = TnData::volumeToStrStatic(v, &sym);
}

void setShort(ClusterSearchRow &row, int col, qint64 v)
{
    row.v[col] = v;
    row.text[col] = TnData::volumeToShortStrStatic(v);
}

// A NaN price writes neither number nor text, so the cell stays as the new row had it.
void setPrice(ClusterSearchRow &row, int col, double p, const SymbolInfoItem &sym)
{
    if (std::isnan(p))
        return;
    row.d[col] = p;
    row.text[col] = TnData::priceToStr(&sym, p, 0);
}

void setSide(ClusterSearchRow &row, int col, int side)
{
    row.v[col] = side;
    row.text[col] = TnData::upDownFlatText(side);
}

} // namespace

ClusterSearch::ClusterSearch(TnData *hub, const QString &objName, bool isLayout)
    : TnTableWin(hub, objName, QStringLiteral("Cluster Search"), QStringLiteral("CS"), isLayout,
                 kType),
      work(std::make_shared<Work>())
{
    allowLinkedWin = true;
    menuCloneWindow = true;
    menuStopLocalAlerts = false;
    updateOnShow = false;
    connect(this, &ClusterSearch::sig_LoadJob, this, &ClusterSearch::slot_LoadJob);
    prop.createClusterSearchProp();
    colVisible.createClusterSearchColumns();
    colSize.setDefaultClusterSearch();
    rec.setDefault();
    prop.scaleFactor = 1.0;
    prop.isDefault = true;
    colVisible.isDefault = true;
    colSize.allDefaults = true;
    limitMenu.addLimitItem(LimitTypes::totalVol, tr("Volume"), QString());
    limitMenu.addLimitItem(LimitTypes::vol, tr("Max Volume"), QString());
    for (LimitTypes::DataType type :
         {LimitTypes::cash, LimitTypes::trades, LimitTypes::barSize, LimitTypes::delta,
          LimitTypes::maxTrade, LimitTypes::maxTick, LimitTypes::ticks, LimitTypes::OIdelta,
          LimitTypes::hideVol, LimitTypes::cotHigh, LimitTypes::cotLow})
        limitMenu.addLimitItem(type, QString(), QString());
    // Comes last because a default set after this call would overwrite what it loaded.
    loadSettings();
}

ClusterSearch::~ClusterSearch()
{
    // A job still building sees the mark at its next look and stops; its chart goes with it.
    runner.finish();
    // The stream is held for as long as the last search reached today, so it may still be open
    // here.
    if (hub && streamId != 0 && !hub->appClosing)
        releaseStream();
}

// ---- Search rules ----

int ClusterSearch::maxPeriodDays(int clusterType, int tf, QString *text, int *months)
{
    // 93 days stays the answer for types not built by time and for timeframes of 60 to 3599
    // seconds; 30 gives 31 days, 3600 gives 185, 604800 gives 1830. onApplyClick tests the days
    // but corrects the start date by the months, so the days must not be fewer than the months can
    // span: 3 months are at most 92 days, 6 at most 184, 60 at most 1827.
    int days = 93;
    int m = 3;
    QString t = tr("3 months");
    if (clusterType == TnQmlType::TimeFrame) {
        if (tf <= 59) {
            days = 31;
            m = 1;
            t = tr("1 month");
        } else if (tf < kTfHour) {
            // The default above.
        } else if (tf < kTfSession) {
            days = 185;
            m = 6;
            t = tr("6 months");
        } else {
            days = 1830;
            m = 60;
            t = tr("5 years");
        }
    }
    if (text)
        *text = t;
    if (months)
        *months = m;
    return days;
}

// The smallest rangeValue accepted for a type, 0 where it has no minimum of its own. With a
// minimum of 10, an entry of 5 is refused and the control is set to 10.
int ClusterSearch::minRangeValue(int clusterType)
{
    switch (clusterType) {
    case TnQmlType::RangeVolume:
    case TnQmlType::RangeDeltaTD:
    case TnQmlType::RangeDeltaAggressor:
        return 10;
    case TnQmlType::RangeBarSize:
    case TnQmlType::RangeTrades:
    case TnQmlType::RangeRenko:
        return 2;
    default:
        return 0;
    }
}

// Picks the timeframe of the data asked for in passes 1 and 2; a pass1 of 0 means the bars are
// built from ticks. 30 gives 0 and 0, 300 gives 60 and 60. A session bar over the whole day gives
// kTfSession and 60, but with a narrower time window 60 and 60, since data already summed over a
// session cannot be cut to part of it.
void ClusterSearch::passTimeFrames(int clusterType, int tf, bool whole, int &pass1, int &pass2)
{
    if (clusterType != TnQmlType::TimeFrame) {
        pass1 = pass2 = 0;
        return;
    }
    pass2 = tf < kTfMinute ? 0 : kTfMinute;
    if (tf < kTfMinute)
        pass1 = 0;
    else if (tf > kTfSession || (tf == kTfSession && whole))
        pass1 = kTfSession;
    else
        pass1 = kTfMinute;
}

// The passes in the order they run. slot_LoadJob steps through the same order by itself, so a
// change to one has to be made in the other.
QList<int> ClusterSearch::passKinds(int clusterType, int tf, bool whole, bool rt)
{
    int pass1 = 0;
    int pass2 = 0;
    passTimeFrames(clusterType, tf, whole, pass1, pass2);
    if (pass1 == 0)
        return {4};
    if (rt)
        return {1, 2, 3};
    return {1, 2};
}

// Both ends count as inside. A to of 0 or less leaves the top open: from 5 to 0 lets through 5 and
// 900 but not 4.
bool ClusterSearch::passesBarSize(int size, int from, int to)
{
    return size >= from && (to <= 0 || size <= to);
}

// The end covers its whole minute: a window to 10:30 still takes 10:30:59. An end before the start
// runs over midnight, so 22:00 to 02:00 takes 23:15 and 01:10 but not 12:00.
bool ClusterSearch::passesTime(const QTime &t, const QTime &from, const QTime &to)
{
    const int ms = t.msecsSinceStartOfDay();
    const int fromMs = from.msecsSinceStartOfDay();
    const int toEndMs = to.msecsSinceStartOfDay() + 59 * 1000;
    if (to < from)
        return ms >= fromMs || ms <= toEndMs;
    // toEndMs for 23:59 is 23:59:59.000, so without the kDayEnd test a bar at 23:59:59.500 would
    // drop out of a whole-day search.
    return ms >= fromMs && (ms <= toEndMs || to == kDayEnd);
}

// Returns the larger of the two with its sign back. 40 and 55 give -55; a tie of 40 and 40 goes to
// the positive side and gives 40. Both arguments are expected to be 0 or more.
qint64 ClusterSearch::maxDelta(qint64 largestPositive, qint64 largestNegativeMagnitude)
{
    return largestNegativeMagnitude > largestPositive ? -largestNegativeMagnitude : largestPositive;
}

// The result is appended to the locale's short date, hence the leading space. Bars of a session or
// longer get an empty string, which leaves the date alone.
QString ClusterSearch::dateFormat(int clusterType, int tf)
{
    if (clusterType != TnQmlType::TimeFrame || tf <= 59)
        return QStringLiteral(" hh:mm:ss");
    if (tf < kTfSession)
        return QStringLiteral(" hh:mm");
    return QString();
}

// Adds trades to the chart inside a job. Reverse bars go a way of their own: the trades are
// gathered in chart.ticks first and turned into bars in one call, while the other types take them
// one by one. A stop returns without a sign and leaves the chart half built, so the caller must
// ask closing() before it uses the result.
void ClusterSearch::addTicks(ClusterChart &chart, const JobParam &param,
                             const QList<Tick1secItem> &ticks, const SymbolInfoItem &sym,
                             const StopCheck &stop)
{
    chart.instrument = &sym;
    chart.priceStep = param.priceStep;
    if (param.clusterType == TnQmlType::ReverseChart) {
        chart.ticks.clear();
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            if (stopped(stop, i))
                return;
            addTradeToTicks(chart.ticks, ticks.at(i), 0, 0, &sym, false, param.priceStep);
        }
        addTickListToChart(&chart, &sym, param.reverseVolat, param.reverseVolat, param.priceStep);
        // The bars are made by now, and the gathered trades would otherwise travel on with the
        // chart.
        chart.ticks.clear();
        return;
    }
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        if (stopped(stop, i))
            return;
        const Tick1secItem &t = ticks.at(i);
        // jobParam sets sessionFilter for session bars alone. The other types take the trades of
        // the whole day here, and buildRows filters their finished bars by time.
        if (param.sessionFilter && !TodayChart::inSession(t.time.time(), param.sessFrom, param.sessTo))
            continue;
        addTradeToChart(&chart, t, &sym, param.clusterType, param.barSize, 1, param.priceStep, 1,
                        true);
    }
}

// Adds one day to the chart that takeWork carries from day to day and pass to pass. Kind 4 reads
// ticks and ignores data; kinds 1 to 3 parse data and leave ticks aside. A kind outside 1 to 4
// adds nothing.
void ClusterSearch::loadDay(ClusterChart &chart, const JobParam &param, const QString &data,
                            const QList<Tick1secItem> &ticks, const SymbolInfoItem &sym,
                            const StopCheck &stop)
{
    chart.instrument = &sym;
    chart.priceStep = param.priceStep;
    if (param.passType == 4) {
        addTicks(chart, param, ticks, sym, stop);
        return;
    }
    const QByteArray payload = data.toUtf8();
    switch (param.passType) {
    case 1:
        TodayChart::parseTickChartJson(payload, param.reqTf, param.day, param.clusterType,
                                       param.barSize, param.priceStep, &chart, &sym,
                                       param.sessFrom, param.sessTo);
        break;
    case 2:
        TodayChart::parseBarChartJson(payload, param.reqTf, param.day, param.clusterType,
                                      param.barSize, param.priceStep, &chart, &sym, param.sessFrom,
                                      param.sessTo);
        break;
    case 3:
        TodayChart::parseClusterJson(payload, param.reqTf, param.day, param.clusterType,
                                     param.barSize, param.priceStep, &chart, &sym, param.sessFrom,
                                     param.sessTo);
        break;
    default:
        break;
    }
}

// Turns the loaded bars into finished rows inside a job. Settings, limit rules and the symbol come
// in as copies made on the GUI thread, so a control changed meanwhile has no effect on the run. A
// stop leaves result half filled, and the caller drops it.
void ClusterSearch::buildRows(ClusterChart &chart, const RowParam &param, const SymbolInfoItem &sym,
                              RowResult &result, const StopCheck &stop)
{
    const QLocale locale = QLocale::system();
    const QString format =
            locale.dateFormat(QLocale::ShortFormat) + dateFormat(param.clusterType, param.tf);
    // A bar of a session or longer has one time of day for its whole span, so testing it could
    // drop bars whose trades lie in the window. For session bars the window is applied while the
    // data loads, through sessFrom and sessTo.
    const bool timeFilter = !(param.clusterType == TnQmlType::TimeFrame && param.tf >= kTfSession);
    const bool reverse = param.clusterType == TnQmlType::ReverseChart;
    result.rows.clear();
    result.total = 0;
    // Walked from the end, so that the newest bars are the ones kept when the row cap cuts the
    // list.
    for (qsizetype i = chart.bars.size() - 1; i >= 0; --i) {
        if (stopped(stop, i))
            return;
        ClusterChartItem &bar = chart.bars[i];
        // A bar without a high or a low is left out of the total as well as the rows.
        if (std::isnan(bar.high) || std::isnan(bar.low))
            continue;
        if (!passesBarSize(bar.rangeTicks, param.barSizeFrom, param.barSizeTo))
            continue;
        if (timeFilter && !passesTime(bar.time.time(), param.timeFrom, param.timeTo))
            continue;
        ++result.total;
        // The walk goes on past the cut only to count.
        if (result.rows.size() >= ClusterSearchModel::kRowCap)
            continue;
        // Placed behind the filters and the cap, so bars that get no row do not cost this work. It
        // has to run before the value area columns below are filled.
        bar.calcValueArea(param.tpoSize);

        ClusterSearchRow row;
        row.date = bar.time;
        row.text[Cols::DateRole] = locale.toString(bar.time, format);
        row.hlSide = bar.highLowOrder;
        row.ocSide = bar.bodyDirection;
        setSide(row, Cols::HLSideRole, row.hlSide);
        setSide(row, Cols::OCSideRole, row.ocSide);
        setShort(row, Cols::OCsizeRole, bar.bodyTicks);
        setVolume(row, Cols::VolumeRole, bar.volume, sym);
        setShort(row, Cols::TradesRole, bar.trades);
        setShort(row, Cols::BarSizeRole, bar.rangeTicks);
        setPrice(row, Cols::HighRole, bar.high, sym);
        setPrice(row, Cols::LowRole, bar.low, sym);
        setPrice(row, Cols::OpenRole, bar.open, sym);
        setPrice(row, Cols::CloseRole, bar.close, sym);
        setVolume(row, Cols::DeltaTickDirectRole, bar.deltaTick, sym);
        setVolume(row, Cols::DeltaAggressorRole, bar.deltaAggr, sym);
        setVolume(row, Cols::MaxTradeRole, bar.maxTrade, sym);
        // This condition and the ones below follow the same flags as columnExists. A column that
        // does not apply keeps an empty text, which also keeps the limit rules off it.
        if (!param.future)
            setShort(row, Cols::CashRole, bar.cash);
        if (param.tickColumns) {
            setVolume(row, Cols::MaxTickRole, bar.maxTick, sym);
            setShort(row, Cols::TicksNumberRole, bar.tickCount);
        }
        // A negative open interest means none; a zero change shows only in day-bar mode 2.
        if (param.dailySource && bar.openInterest >= 0
            && (bar.oiChange != 0 || param.dayBarMode == 2))
            setShort(row, Cols::OIDeltaRole, bar.oiChange);
        if (param.hiddenVolume && bar.hiddenVolume > 0)
            setVolume(row, Cols::HideVolRole, bar.hiddenVolume, sym);

        // Negative deltas are tracked by magnitude, so the four can start at 0. Cells with deltas
        // 30, -45 and 10 give 30 and 45, from which maxDelta makes -45.
        qint64 maxPosTick = 0, maxNegTick = 0, maxPosAggr = 0, maxNegAggr = 0;
        // Points into bar.cells, which must not change until the last use below.
        const ClusterCell *poc = nullptr;
        for (const ClusterCell &c : std::as_const(bar.cells)) {
            maxPosTick = qMax(maxPosTick, c.deltaTick);
            maxNegTick = qMax(maxNegTick, -c.deltaTick);
            maxPosAggr = qMax(maxPosAggr, c.deltaAggr);
            maxNegAggr = qMax(maxNegAggr, -c.deltaAggr);
            // The strict comparison lets the first of several cells with the same volume win.
            if (c.volume > 0 && (!poc || c.volume > poc->volume))
                poc = &c;
        }
        // The bar's own pocPrice goes before the cell found by the walk, provided it names a cell
        // with volume. The two can differ when cells tie for the largest volume.
        const int pocAt = std::isnan(bar.pocPrice) ? -1 : bar.cellIndex(bar.pocPrice);
        if (pocAt >= 0 && bar.cells.at(pocAt).volume > 0)
            poc = &bar.cells.at(pocAt);
        const qint64 maxVolume = poc ? poc->volume : 0;
        setVolume(row, Cols::MaxVolumeRole, maxVolume, sym);
        // Without a traded cell poc is null. The volume column then shows a zero, while the price,
        // trades and delta columns of that cell stay empty.
        if (maxVolume > 0) {
            setPrice(row, Cols::MaxVolumePriceRole, poc->price, sym);
            setShort(row, Cols::MaxVolumeTradesRole, poc->trades);
            setVolume(row, Cols::MVDeltaTDRole, poc->deltaTick, sym);
            setVolume(row, Cols::MVDeltaAggressorRole, poc->deltaAggr, sym);
        }
        setPrice(row, Cols::TPOHighRole, bar.valueAreaHigh, sym);
        setPrice(row, Cols::TPOLowRole, bar.valueAreaLow, sym);
        setVolume(row, Cols::COTHighRole, bar.deltaSinceHigh, sym);
        setVolume(row, Cols::COTLowRole, bar.deltaSinceLow, sym);
        if (reverse) {
            // 255 is what -1 looks like in an unsigned byte, and it becomes -1 again here. Any
            // value other than 1 and 255 counts as no side.
            row.revSide = bar.reverseDirection == 1 ? 1 : bar.reverseDirection == 255 ? -1 : 0;
            setSide(row, Cols::ReverseSideRole, row.revSide);
            setVolume(row, Cols::ReverseInitVolRole, bar.reverseInitVolume, sym);
        }
        setVolume(row, Cols::MaxDeltaTDRole, maxDelta(maxPosTick, maxNegTick), sym);
        setVolume(row, Cols::MaxDeltaAggressorRole, maxDelta(maxPosAggr, maxNegAggr), sym);

        if (!param.limits.isEmpty()) {
            const QTime at = bar.time.time();
            for (const LimitColumn &lc : kLimitColumns) {
                const auto it = param.limits.constFind(int(lc.type));
                // A type without rules, or a cell that was not filled above, gets no state.
                if (it == param.limits.constEnd() || row.text[lc.col].isEmpty())
                    continue;
                LimitCellState state;
                LimitApplyG::reset(state);
                TnBaseWin::applyLimitRules(*it, sym.trt, row.v[lc.col], 0, at, state, false,
                                           param.alertsOff, false, lc.sides ? row.hlSide : 0,
                                           lc.sides ? row.ocSide : 0, false);
                if (!state.isApply)
                    continue;
                // The counter moves up before it is used, so counting from 0 the first key is 1.
                // Key 0 is left to mean a cell without a state, which slot_LimitChanged relies on.
                // Cells where no rule applied take no entry in the store.
                row.key[lc.col] = ++result.store.counter;
                result.store.cells.insert(row.key[lc.col], state);
            }
        }
        result.rows.append(std::move(row));
    }
}

// ---- Columns ----

QString ClusterSearch::columnKey(int col) const
{
    return TnBaseProp::clusterSearchColumnKeys().value(col);
}

// Whether a column has any meaning for the symbol and search at hand. Hiding by rule and the CSV
// export both go by this answer. An index outside the row's columns is refused by the default
// case.
bool ClusterSearch::columnExists(int col) const
{
    switch (col) {
    case Cols::CashRole:
        return !isFuture();
    case Cols::MaxTickRole:
    case Cols::TicksNumberRole:
        return tickColumns;
    case Cols::OIDeltaRole:
        return dailySource;
    case Cols::HideVolRole:
        return hiddenVolume;
    case Cols::ReverseSideRole:
    case Cols::ReverseInitVolRole:
        return rec.clusterTypeStr == TnQmlType::ReverseChart;
    default:
        return col >= 0 && col < ClusterSearchRow::kColumns;
    }
}

bool ClusterSearch::columnRuleHidden(int col) const
{
    return !columnExists(col);
}

// True while any stage is open: a request sent, a job running, today's trades or the history still
// to come. clearData puts all four back, so a dropped search does not go on looking busy.
bool ClusterSearch::waitsForData() const
{
    return dataReqId != 0 || jobRunning || todayPending || historyPending;
}

// exportCSV takes a column's type from its first row, so a column has to return the same type for
// every row. Volumes and cash stay 64-bit, prices are doubles, and what is left over goes out as
// int.
QVariant ClusterSearch::csvValue(const QAbstractItemModel *m, int row, int col) const
{
    Q_UNUSED(m)
    const ClusterSearchRow &r = model.rowList().at(row);
    if (col == Cols::DateRole)
        return r.date;
    if (ClusterSearchModel::isPriceColumn(col))
        return r.d[col];
    switch (col) {
    case Cols::VolumeRole:
    case Cols::CashRole:
    case Cols::DeltaTickDirectRole:
    case Cols::DeltaAggressorRole:
    case Cols::MaxVolumeRole:
    case Cols::MVDeltaTDRole:
    case Cols::MVDeltaAggressorRole:
    case Cols::MaxTickRole:
    case Cols::HideVolRole:
    case Cols::COTHighRole:
    case Cols::COTLowRole:
    case Cols::ReverseInitVolRole:
    case Cols::MaxDeltaTDRole:
    case Cols::MaxDeltaAggressorRole:
    case Cols::MaxTradeRole:
    case Cols::OIDeltaRole:
        return r.v[col];
    default:
        return int(r.v[col]);
    }
}

bool ClusterSearch::isFuture() const
{
    return symbol && symbol->idSecType == 3;
}

// A delayed symbol counts as having no data for today unless connFeed is set.
bool ClusterSearch::noTodayData() const
{
    return symbol && (symbol->endOfDay || (symbol->delayed && !symbol->connFeed));
}

// The id under which the tick cache is asked, both when testing for a day and when reading it, so
// the two must go through here. isFuture is false without a symbol, which guards the dereference.
int ClusterSearch::dataSid() const
{
    return rec.continuousContr == 1 && isFuture() ? symbol->id : rec.idSymbol;
}

// ---- Clearing and applying ----

void ClusterSearch::resetChart()
{
    // A chart a job still holds is dropped by the job's report.
    work = std::make_shared<Work>();
}

// Hands the chart over to a job. The window's own pointer is left null, so the GUI thread has no
// way to the bars while the job writes them; dayDone and todayDone put the chart back. The symbol
// is copied in at every handover, which lets the job read its own copy while the window's symbol
// changes.
std::shared_ptr<ClusterSearch::Work> ClusterSearch::takeWork()
{
    std::shared_ptr<Work> w = std::move(work);
    work.reset();
    if (!w)
        w = std::make_shared<Work>();
    if (symbol)
        w->sym = *symbol;
    w->chart.instrument = &w->sym;
    w->chart.priceStep = rec.priceStep;
    return w;
}

void ClusterSearch::clearData()
{
    // Never waits: a running job's chart is dropped when it reports under an old serial.
    if (dataReqId != 0)
        hub->cancelRequest(dataReqId);
    clearPendingUpdate();
    applied = false;
    // With the id at 0 a late answer to the cancelled request fails the test in
    // slot_ChartDataReady.
    dataReqId = 0;
    todayPending = false;
    // Cleared too, so that a later busy check does not wait for a walk that was dropped.
    historyPending = false;
    currentRow = -1;
    jobRunning = false;
    // Turns away the jobs still out. One started under serial 7 finds 8 when it reports and
    // returns without touching the window, which is why jobRunning can be cleared above while that
    // job is still working.
    ++loadSerial;
    cutText.clear();
    resetChart();
    model.clearRows();
    callQml("clearSelection");
    setCtrlText(QStringLiteral("txtCut"), QString());
    StopBusy();
}

// Clears before it shows the dialog, so no request or job of the failed search goes on behind it.
void ClusterSearch::noData()
{
    clearData();
    if (qmlWin)
        hub->infoDialogShow(qmlWin, tr("No data received"), tr("WARNING"), tr("Close"), 3,
                            int(Qt::WindowModal), false, false);
}

// Copies the controls into rec, from which the whole load is planned. A date that is not valid
// becomes today, and times that are not valid become 00:00 and 23:59.
void ClusterSearch::readControls()
{
    if (!symbol)
        return;
    const QDate today = symbolDate();
    rec.dateFrom = getCtrlDate(QStringLiteral("deFrom"), true);
    if (!rec.dateFrom.isValid())
        rec.dateFrom = today;
    // A date in the future counts as today too.
    rec.isTodayFrom = rec.dateFrom >= today;
    rec.dateTo = getCtrlDate(QStringLiteral("deTo"), true);
    if (!rec.dateTo.isValid())
        rec.dateTo = today;
    rec.isTodayTo = rec.dateTo >= today;
    rec.timeFrom = getCtrlTime(QStringLiteral("timeFrom"));
    rec.timeTo = getCtrlTime(QStringLiteral("timeTo"));
    if (!rec.timeFrom.isValid())
        rec.timeFrom = kDayStart;
    if (!rec.timeTo.isValid())
        rec.timeTo = kDayEnd;
    // Filled for a period that starts on an earlier day and runs up to today, if the setting asks
    // for it: from the 10th to the 15th gives 5. In the other cases it is 0.
    rec.layoutDays = rec.isTodayTo && !rec.isTodayFrom
                                     && prop.getBool(QStringLiteral("LayoutDaysWindow"))
                             ? int(rec.dateFrom.daysTo(rec.dateTo))
                             : 0;
    rec.barSizeFrom = getCtrlValue(QStringLiteral("barSizeFrom"));
    rec.barSizeTo = getCtrlValue(QStringLiteral("barSizeTo"));
    // Without the control the type already in rec stays in force.
    if (findCtrl(QStringLiteral("cbType")))
        rec.clusterTypeStr = getCtrlCurrentId(QStringLiteral("cbType"));
    if (findCtrl(QStringLiteral("cbTF"))) {
        const int tf = getCtrlCurrentId(QStringLiteral("cbTF"));
        // An id of 0 or below is no timeframe; the last one is kept together with its name.
        if (tf > 0) {
            rec.tf = tf;
            rec.tfName = getCtrlCurrentText(QStringLiteral("cbTF"));
        }
    }
    rec.reverseVolat = getCtrlValue(QStringLiteral("reverseVolat"));
    rec.rangeValue = getCtrlValue(QStringLiteral("rangeValue"));
    updateTitleText();
}

void ClusterSearch::updateTitleText()
{
    if (!symbol)
        return;
    QString suffix;
    const int type = rec.clusterTypeStr;
    if (type == TnQmlType::ReverseChart)
        suffix = QStringLiteral("(rev %1)").arg(rec.reverseVolat);
    else if (type != TnQmlType::TimeFrame)
        suffix = QStringLiteral("(%1 %2)").arg(TnQmlType::rangeTfShortName(type)).arg(rec.rangeValue);
    else
        suffix = QStringLiteral("(%1)").arg(rec.tfName);
    updateTitle(symbol->symbol, suffix, type == TnQmlType::TimeFrame ? rec.tf : 0);
    showSymbolText(rec.idSymbol);
}

// Checks the inputs one after the other, then plans the load and sends the first request. The old
// result is cleared before the checks, so a refused search leaves the table empty. applied is set
// once all checks have passed; until then the slots for chart data, today's trades and limits do
// nothing.
void ClusterSearch::onApplyClick()
{
    clearData();
    if (!qmlWin || !symbol || rec.idSymbol == 0)
        return;
    readControls();
    const int type = rec.clusterTypeStr;
    // Types not built by time come from ticks, so they ask with 1 in place of a timeframe, here
    // and in the tick date check below.
    dailySource = TnData::isDailySource(symbol, type != TnQmlType::TimeFrame ? 1 : rec.tf);
    initLimits();
    adjustColSize(QString());
    const auto warn = [this](const QString &text) {
        hub->infoDialogShow(qmlWin, text, tr("WARNING"), tr("Close"), 3, int(Qt::WindowModal),
                            false, false);
    };
    if (!symbol->isAllow || symbol->idSecType == 4) {
        warn(tr("Symbol unavailable"));
        return;
    }
    const int days = int(rec.dateFrom.daysTo(rec.dateTo));
    QString period;
    int months = 0;
    const int maxDays = maxPeriodDays(type, rec.tf, &period, &months);
    if (days > maxDays) {
        warn(tr("Too long period. The maximum period is") + QLatin1Char(' ') + period
             + QLatin1Char('.'));
        setCtrlDate(QStringLiteral("deFrom"), rec.dateTo.addMonths(-months));
        return;
    }
    const bool whole = wholeDay(rec.timeFrom, rec.timeTo);
    // With a time window session bars load from one-minute data instead of session data, so they
    // get a shorter limit than the 5 years for whole days.
    if (type == TnQmlType::TimeFrame && rec.tf == kTfSession && !whole && days > 93) {
        warn(tr("Too long period for Custom Day mode. The maximum period is 3 months."));
        setCtrlDate(QStringLiteral("deFrom"), rec.dateTo.addMonths(-3));
        return;
    }
    if (!checkTickDataDate(rec.dateFrom, symbol->idExch, type != TnQmlType::TimeFrame ? 1 : rec.tf))
        return;
    const int minimum = minRangeValue(type);
    if (TnQmlType::isRangeTf(type) && rec.rangeValue < minimum) {
        warn(tr("Too low range value. The minimum value is") + QLatin1Char(' ')
             + QString::number(minimum) + QLatin1Char('.'));
        setCtrlValue(QStringLiteral("rangeValue"), minimum);
        return;
    }
    // Weeks and months are loaded whole, so the dates move out to their edges and the controls
    // follow. A search that ended yesterday may now end later this week, so the two today flags
    // are worked out again.
    if (type == TnQmlType::TimeFrame && rec.tf >= kTfWeek) {
        const bool week = rec.tf == kTfWeek;
        const QDate from = week ? TnData::weekStart(rec.dateFrom) : TnData::monthStart(rec.dateFrom);
        const QDate to = week ? TnData::weekEnd(rec.dateTo) : TnData::monthEnd(rec.dateTo);
        if (from != rec.dateFrom) {
            rec.dateFrom = from;
            setCtrlDate(QStringLiteral("deFrom"), from);
        }
        if (to != rec.dateTo) {
            rec.dateTo = to;
            setCtrlDate(QStringLiteral("deTo"), to);
        }
        const QDate today = symbolDate();
        rec.isTodayFrom = rec.dateFrom >= today;
        rec.isTodayTo = rec.dateTo >= today;
    }
    // Has to follow the week and month step, which can bring today into the period.
    if (noTodayData() && (rec.isTodayFrom || rec.isTodayTo)) {
        warn(tr("Symbol(%1) unavailable for today").arg(symbol->symbol));
        return;
    }

    // The plan.
    passTimeFrames(type, rec.tf, whole, rec.pass1Tf, rec.pass2Tf);
    applied = true;
    if (rec.isTodayTo) {
        // A stream already open for the same symbol is kept from the search before.
        if (streamId != rec.idSymbol) {
            releaseStream();
            hub->RezEdoruStream(rec.idSymbol, objName, true, symbol, false);
            streamId = rec.idSymbol;
        }
    } else {
        releaseStream();
    }
    todayPending = rec.isTodayTo;
    historyPending = !rec.isTodayFrom;
    const bool sessionWindow = type == TnQmlType::TimeFrame && rec.tf == kTfSession;
    // Session bars are cut to the time window while loading. The other types load full days, and
    // buildRows compares the time of each finished bar with the window.
    sessFrom = sessionWindow ? rec.timeFrom : kDayStart;
    sessTo = sessionWindow ? rec.timeTo : kDayEnd;
    realtime = false;
    if (historyPending) {
        const QDate today = symbolDate();
        rec.histFirstDay = TnData::nextTradingDay(rec.dateFrom, symbol);
        rec.histLastDay = TnData::prevTradingDay(rec.dateTo, symbol);
        // Today's trades come from addToday, so the history must stop at the trading day before;
        // otherwise today would be counted twice.
        if (rec.histLastDay >= today)
            rec.histLastDay = TnData::prevTradingDay(today.addDays(-1), symbol);
        // A period of closed days has no history: Saturday to Sunday gives Monday as the first day
        // and Friday as the last.
        if (rec.histLastDay < rec.histFirstDay)
            historyPending = false;
        // Asked once for the whole walk, as the number of passes and the step total rest on the
        // answer.
        if (historyPending && rec.pass1Tf >= kTfMinute)
            realtime = hub->isExchRealtime(symbol);
    }
    // Counts the passes after the first: 0 for ticks, 1 for kinds 1 and 2, 2 when kind 3 follows.
    passesLeft = rec.pass1Tf == 0 ? 0 : 1 + (realtime ? 1 : 0);
    totalSteps = todayPending ? 1 : 0;
    if (!todayPending && !historyPending)
        return;
    StartBusy(true, 0);
    if (!historyPending) {
        addToday();
        return;
    }
    // Calendar days are counted, both ends included. Five days in two passes plus today make (1 +
    // 1) * 5 + 1 = 11 steps.
    totalSteps += (passesLeft + 1) * (int(rec.histFirstDay.daysTo(rec.histLastDay)) + 1);
    passType = rec.pass1Tf == 0 ? 4 : 1;
    rec.curDay = rec.histFirstDay;
    requestDay();
}

// ---- The day walk ----

void ClusterSearch::requestDay()
{
    switch (passType) {
    case 1:
        rec.reqTf = rec.pass1Tf;
        break;
    case 2:
        rec.reqTf = rec.pass2Tf;
        break;
    case 3:
        rec.reqTf = kTfMinute;
        break;
    case 4:
        rec.reqTf = 0;
        break;
    default:
        // A pass number outside 1 to 4 drops the search instead of sending a request.
        clearData();
        return;
    }
    // One request is out at a time. Its id arrives in dataReqId, and slot_ChartDataReady accepts
    // the answer by that id.
    hub->requestChartData(symbol, rec.idSymbol, rec.curDay, passType, rec.reqTf, rec.priceStep,
                          rec.continuousContr, &dataReqId, shortName, objName);
}

// Collects on the GUI thread what a job needs, so the job does not read rec while the controls may
// change it.
ClusterSearch::JobParam ClusterSearch::jobParam() const
{
    JobParam param;
    param.reqId = dataReqId;
    param.passType = passType;
    param.reqTf = rec.reqTf;
    param.clusterType = rec.clusterTypeStr;
    // Seconds for time bars, the range value for the other types. Reverse bars are built from
    // reverseVolat instead.
    param.barSize = rec.clusterTypeStr == TnQmlType::TimeFrame ? rec.tf : rec.rangeValue;
    param.day = rec.curDay;
    param.sessFrom = sessFrom;
    param.sessTo = sessTo;
    param.priceStep = rec.priceStep;
    param.reverseVolat = rec.reverseVolat;
    param.sessionFilter = rec.clusterTypeStr == TnQmlType::TimeFrame && rec.tf == kTfSession;
    return param;
}

// Takes the answer for the day asked for; one under another id, or for a search since dropped, is
// ignored. A failed day ends the whole search, so the rows do not cover a period with that day
// silently left out.
void ClusterSearch::slot_ChartDataReady(int pReqId, QString data, int resultCode)
{
    if (pReqId == 0 || pReqId != dataReqId || !applied)
        return;
    if (resultCode != 1) {
        qCWarning(lcClusterSearch) << objName << "chart data of" << rec.curDay << "kind" << passType
                                   << "failed, result" << resultCode;
        noData();
        return;
    }
    // For kind 4 the trades are read from the hub's cache and not from data, so a day missing
    // there is a failure even when the result code is good.
    if (passType == 4 && !hub->isChartDataCacheReady(dataSid(), rec.curDay)) {
        qCWarning(lcClusterSearch) << objName << "tick day" << rec.curDay
                                   << "is not in the chart-data cache; the search is cleared";
        noData();
        return;
    }
    startDayJob(pReqId, data);
}

void ClusterSearch::startDayJob(int reqId, const QString &data)
{
    if (!symbol)
        return;
    QList<Tick1secItem> ticks;
    if (passType == 4) {
        bool found = false;
        hub->findChartDataCache(dataSid(), rec.curDay, &ticks, &found, QString(), nullptr);
    }
    // Cancelling is switched off while the job runs; slot_LoadJob switches it on again.
    DisableBusyCancel();
    // Must be set before the job can report, since dayDone drops a report that finds it false.
    jobRunning = true;
    std::shared_ptr<Work> w = takeWork();
    JobParam param = jobParam();
    param.reqId = reqId;
    const int serial = loadSerial;
    ChartJobRunner *jobs = &runner;
    // mutable allows w to be moved on into the report, so the job keeps no share of the chart
    // after posting it.
    runner.start([this, jobs, w, param, data, ticks, serial]() mutable {
        const StopCheck stop = [jobs] { return jobs->closing(); };
        loadDay(w->chart, param, data, ticks, w->sym, stop);
        // loadDay returns early on a stop without saying so. Asking again here keeps a half-built
        // chart from being reported.
        if (jobs->closing())
            return;
        // The window outlives the job (its destructor waits), so the call lands or is
        // dropped with the window's queued events; the chart goes with it to the GUI thread.
        TnHandover::post(this, [this, id = param.reqId, serial, w = std::move(w)] {
            dayDone(id, serial, w);
        });
    });
}

void ClusterSearch::dayDone(int reqId, int serial, std::shared_ptr<Work> done)
{
    // A search cleared or replaced meanwhile: its chart goes with it.
    if (serial != loadSerial || !jobRunning)
        return;
    jobRunning = false;
    // Back in the window, the chart is picked up by the next takeWork, so the following day is
    // added to the same bars.
    work = std::move(done);
    emit sig_LoadJob(reqId);
}

// Moves the walk on by one step: the next trading day of this pass, else the next pass from the
// first day, else today's trades, else the rows.
void ClusterSearch::slot_LoadJob(int pReqId)
{
    EnableBusyCancel();
    if (pReqId == 0 || pReqId != dataReqId)
        return;
    // The request is used up, so a second report under its id would be ignored.
    dataReqId = 0;
    const int days = int(rec.histFirstDay.daysTo(rec.histLastDay)) + 1;
    // Counted before curDay moves on, in calendar days like totalSteps. With 11 steps (five days,
    // two passes, today), the first day done leaves 1 * 5 + 4 + 1 = 10, which shows 9 percent.
    const int left = passesLeft * days + int(rec.curDay.daysTo(rec.histLastDay))
                     + (todayPending ? 1 : 0);
    rec.curDay = TnData::nextTradingDay(rec.curDay.addDays(1), symbol);
    if (totalSteps > 0)
        SetBusyPropress(qBound(0, (totalSteps - left) * 100 / totalSteps, 100));
    if (rec.curDay <= rec.histLastDay) {
        requestDay();
        return;
    }
    // Kinds 3 and 4 end the walk, and so does kind 2 when no realtime pass follows.
    if (passType == 3 || passType == 4 || (passType == 2 && !realtime) || passesLeft <= 0) {
        historyPending = false;
        if (todayPending)
            addToday();
        else
            finishRows();
        return;
    }
    rec.curDay = rec.histFirstDay;
    --passesLeft;
    // Kind 1 is followed by 2, and 2 by 3; the test above has already let the last kinds out.
    passType = passType == 1 ? 2 : 3;
    requestDay();
}

// Adds today's trades after the history, so the bars stay in time order. If the trades are not
// ready yet, it returns with todayPending still set, and slot_TodayChartReady calls it again
// later.
void ClusterSearch::addToday()
{
    TodayChartItem *item = hub->todayChart ? hub->todayChart->items.value(rec.idSymbol, nullptr)
                                           : nullptr;
    if (!item || !item->ready || !symbol)
        return;
    // Cleared as the job is about to start, so a further ready signal does not add the same trades
    // twice.
    todayPending = false;
    // A copy: the list may grow on the GUI thread while the job reads it.
    const QList<Tick1secItem> ticks = item->data;
    jobRunning = true;
    std::shared_ptr<Work> w = takeWork();
    // passType and day still hold what the walk left in them; addTicks reads neither.
    const JobParam param = jobParam();
    const int serial = loadSerial;
    ChartJobRunner *jobs = &runner;
    runner.start([this, jobs, w, param, ticks, serial]() mutable {
        const StopCheck stop = [jobs] { return jobs->closing(); };
        addTicks(w->chart, param, ticks, w->sym, stop);
        if (jobs->closing())
            return;
        TnHandover::post(this, [this, serial, w = std::move(w)] { todayDone(serial, w); });
    });
}

void ClusterSearch::todayDone(int serial, std::shared_ptr<Work> done)
{
    if (serial != loadSerial || !jobRunning)
        return;
    jobRunning = false;
    work = std::move(done);
    finishRows();
}

// While the history is loading this does nothing, because the walk calls addToday itself after its
// last day.
void ClusterSearch::slot_TodayChartReady(int pId)
{
    if (pId == rec.idSymbol && todayPending && !historyPending && !jobRunning && applied)
        addToday();
}

// ---- Rows ----

void ClusterSearch::finishRows()
{
    if (!symbol)
        return;
    RowParam param;
    param.barSizeFrom = rec.barSizeFrom;
    param.barSizeTo = rec.barSizeTo;
    param.timeFrom = rec.timeFrom;
    param.timeTo = rec.timeTo;
    param.clusterType = rec.clusterTypeStr;
    param.tf = rec.tf;
    param.tpoSize = prop.getInt(QStringLiteral("TPOsize"));
    param.future = isFuture();
    param.tickColumns = tickColumns;
    param.dailySource = dailySource;
    param.hiddenVolume = hiddenVolume;
    param.dayBarMode = symbol->openIntType;
    param.sid = rec.idSymbol;
    param.alertsOff = hub->alertsDisabled;
    // The rules are copied into param here, on the GUI thread, so the job works from that copy and
    // stays away from the lists themselves.
    if (TnLimit *limit = limitSets[0]) {
        for (LimitTypes::DataType type : limitListTypes()) {
            if (LimitList *list = limit->getLimitList(type, true))
                param.limits.insert(int(type), list->rules());
        }
    }
    std::shared_ptr<Work> w = takeWork();
    // Shared by the job and its report: the job fills it, and the GUI thread reads it after the
    // job has posted.
    auto result = std::make_shared<RowResult>();
    const int serial = loadSerial;
    jobRunning = true;
    ChartJobRunner *jobs = &runner;
    runner.start([this, jobs, w, param, result, serial]() mutable {
        const StopCheck stop = [jobs] { return jobs->closing(); };
        buildRows(w->chart, param, w->sym, *result, stop);
        // The bars are no longer needed.
        w.reset();
        if (jobs->closing())
            return;
        TnHandover::post(this, [this, serial, result] { rowsFinished(serial, result); });
    });
}

void ClusterSearch::rowsFinished(int serial, std::shared_ptr<RowResult> result)
{
    if (serial != loadSerial || !jobRunning)
        return;
    jobRunning = false;
    // takeWork left the window without a chart, so an empty one is put in place for the next
    // search.
    resetChart();
    // Sorts the rows that were kept. With more bars than kRowCap, sorting by volume gives the
    // largest among the newest bars, not among all that passed the filters. Without a sort the
    // rows stay newest first.
    if (!result->rows.isEmpty() && sortDir != 0)
        ClusterSearchModel::sortList(result->rows, sortCol, sortDir);
    // Rows and store move together, because the keys in the rows point into that store.
    model.setRows(std::move(result->rows), std::move(result->store));
    cutText = result->total > ClusterSearchModel::kRowCap
                      ? tr("%1 newest of %2 bars")
                                .arg(QLocale(QLocale::English).toString(ClusterSearchModel::kRowCap),
                                     QLocale(QLocale::English).toString(result->total))
                      : QString();
    setCtrlText(QStringLiteral("txtCut"), cutText);
    busyCheckStop();
}

// ---- Sort, limits, CSV ----

void ClusterSearch::setSort(int col)
{
    // The row number column and indexes past the last column cannot be sorted by.
    if (col <= Cols::RowNumRole || col >= ClusterSearchRow::kColumns)
        return;
    if (!toggleSort(col))
        return;
    // Reorders the rows on show; rowsFinished uses the same column and direction for the next
    // search.
    model.sortRows(sortCol, sortDir);
}

// Recolours the rows on show when a limit list changes, without loading the search again.
void ClusterSearch::slot_LimitChanged(LimitTypes::DataType pType)
{
    if (!applied || dataReqId != 0 || jobRunning || !limitSets[0])
        return;
    const int at = limitMenu.indexOfAction(LimitList::DataTypeToStr(pType));
    // A list hidden for this symbol has no column to colour.
    if (at < 0 || !limitMenu.items.at(at).visible)
        return;
    QList<int> columns;
    for (const LimitColumn &lc : kLimitColumns) {
        if (lc.type == pType)
            columns << lc.col;
    }
    if (columns.isEmpty() || model.rowCount() == 0)
        return;
    // The rows are changed in place, so the whole pass is wrapped in one model reset.
    model.beginReset();
    LimitCellStore *store = &model.cells;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (ClusterSearchRow &row : model.rowList()) {
        for (int col : std::as_const(columns)) {
            quint64 *key = &row.key[col];
            // The state left by the old rules is emptied but keeps its key, and the check below
            // then works on that same entry under the new rules.
            if (*key != 0) {
                auto it = store->cells.find(*key);
                if (it != store->cells.end())
                    LimitApplyG::reset(*it);
            }
            if (row.text[col].isEmpty())
                continue;
            checkLimitAlertState(limitSets[0], rec.idSymbol, row.v[col], 0, row.date, nan, key,
                                 store, pType, false, false, row.text[col], symbol, row.hlSide,
                                 row.ocSide, false, 0, nullptr, false);
        }
    }
    model.endReset();
}

void ClusterSearch::initLimits()
{
    if (symbol && rec.idBaseSymbol > 0)
        initLimit(limitSets[0], kType, rec.idBaseSymbol, 0, QString());
    // The menu follows the flags used by columnExists, so it offers no list for a column that is
    // not there. dailySource must be up to date by now, and onApplyClick sets it just before the
    // call.
    limitMenu.setLimitVisible(LimitTypes::ticks, tickColumns);
    limitMenu.setLimitVisible(LimitTypes::maxTick, tickColumns);
    limitMenu.setLimitVisible(LimitTypes::OIdelta, dailySource);
    limitMenu.setLimitVisible(LimitTypes::hideVol, hiddenVolume);
    limitMenu.setLimitVisible(LimitTypes::cash, !isFuture());
}

// Gives the lists of a newly made set their switches: colours, time and bar side on; largest
// value, visual size and alerts off.
void ClusterSearch::limitCreated(TnLimit *&limit, const QString &addParam)
{
    Q_UNUSED(addParam)
    if (!limit)
        return;
    for (LimitTypes::DataType type : limitListTypes()) {
        LimitList *list = limit->getLimitList(type, true);
        if (!list)
            continue;
        list->p_colorFont = list->p_colorBack = list->p_colorBorder = true;
        list->p_time = list->p_barSide = true;
        list->p_maxVal = list->p_visualSize = list->p_alert = false;
    }
}

void ClusterSearch::exportCSV(QQuickWindow *pQml, const QUrl &fileName)
{
    if (model.rowCount() == 0)
        return;
    QList<int> columns;
    QList<int> types;
    for (int col = Cols::DateRole; col < ClusterSearchRow::kColumns; ++col) {
        if (!columnExists(col))
            continue;
        columns << col;
        // Row 0 exists, as an empty model has returned above.
        const QVariant sample = csvValue(&model, 0, col);
        types << int(sample.metaType().id());
    }
    ExportCSV table;
    fillCsvTable(table, &model, &header, columns, types);
    hub->saveToFile(pQml ? static_cast<QObject *>(pQml) : qmlWin, fileName, table);
}
