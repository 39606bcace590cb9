// The chart window's horizontal histograms: which of the ten rows take part, where each
// row's data come from (the loaded items or a request), accumulation, finishing and the
// live extension by trades.
#include "module/chart/chart.h"

#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "tnmessage.h"
#include "app/tnutils.h"
#include "module/chart/chartreplyvalues.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcChart)

namespace {

using HT = HorzHistTypes;

constexpr int kFutureSecurity = 3;
constexpr int kIndexSecurity = 4;
// Time frames are in seconds, with a month taken as 30 days (30 * 86400 = 2592000). They are
// compared by size with the chart's own frame, so their order matters.
constexpr int kTfDay = 86400;
constexpr int kTfSession = 86460;
constexpr int kTfWeek = 604800;
constexpr int kTfMonth = 2592000;
constexpr int kMoexExchange = 15;
// The longest list of top volume levels that finishHorzHistRow() keeps for a row.
constexpr int kTopLevels = 5;
const QString kDayMode = QStringLiteral("C");

// Contract-wide rows are filled by a request of their own, not counted from the loaded items,
// which is why tick-number rows refuse them.
bool contractTf(int tf)
{
    return tf == HT::VtfContract || tf == HT::VtfLastContract;
}

QDateTime sessionStartOf(const QDate &d, const SymbolInfoItem *sym)
{
    QDateTime start, end;
    TnData::sessionBounds(d, sym, start, end);
    return start;
}

QDateTime sessionEndOf(const QDate &d, const SymbolInfoItem *sym)
{
    QDateTime start, end;
    TnData::sessionBounds(d, sym, start, end);
    return end;
}

} // namespace

// ---- Which rows take part, and their data ----

void Chart::hHistChanged()
{
    // The work is done in two passes. The first settles which rows are active and empties the
    // others; the second runs only on an applied chart and reuses, requests or counts each active
    // row. Calling it again is cheap for rows whose type and period are unchanged, as they keep
    // their data.
    if (!symbol)
        return;
    HorzHistList &list = doc.hhist;
    const bool future = symbol->idSecType == kFutureSecurity;
    // Zero for charts not built by time, which passes each upper limit on the time frame below.
    const int chartTf = doc.chartType == TnQmlType::TimeFrame ? doc.timeFrame : 0;
    const bool tickNumbers = (hub && hub->tickDataGroups.contains(symbol->idExch))
                             || doc.chartType == TnQmlType::TickChart;
    bool classicTaken = false;
    // The row number also picks the row's column in each level, so rows beyond Slots are left out
    // here and in the other loops.
    const int count = int(qMin(list.rows.size(), qsizetype(HorzHistList::Slots)));
    for (int n = 0; n < count; ++n) {
        HorzHistItem &row = list.rows[n];
        bool active = row.state;
        // The row's own switch is the starting point; the two checks that follow can only turn it
        // off. The result goes to active, so state keeps the choice for when the conditions
        // change.
        if (active) {
            switch (row.vType) {
            case HT::VtTickNum:
                active = tickNumbers && !contractTf(row.tf);
                break;
            case HT::TnClassic:
                // Letters go into one list per level, not into a column per row, so two such rows
                // would mix their letters. If rows 2 and 5 both ask for this type, row 2 gets it
                // and row 5 is off.
                active = doc.classicProfile && !classicTaken;
                classicTaken = classicTaken || active;
                break;
            case HT::VtOptOI:
                active = future && symbol->openIntType != 0 && !simulator
                         && (symbol->idExch == kMoexExchange
                             || (hub && hub->histSymbols.contains(symbol->id)));
                break;
            case HT::VtHiddenTicks:
                active = exchRealtime;
                break;
            default:
                break;
            }
        }
        if (active) {
            switch (row.tf) {
            case HT::VtfContract:
            case HT::VtfLastContract:
                active = future;
                break;
            case HT::VtfLastMin:
                active = chartTf < kTfDay && row.tfLastMin != 0;
                break;
            case HT::VtfToday:
            case HT::VtfLastDay:
                // A bar cannot be split, so the period must not be finer than the bars. A daily
                // chart (86400) may show today's row, a weekly one (604800) may not, though it may
                // still show the rows of a week.
                active = chartTf < kTfWeek;
                break;
            case HT::VtfWeek:
            case HT::VtfLastWeek:
            case HT::VtfLastLastWeek:
                active = chartTf < kTfMonth;
                break;
            default:
                break;
            }
        }
        row.active = active;
        if (!active) {
            // The request is known only by the number in the row, so it is cancelled before the
            // row is cleared.
            if (row.reqId != 0 && hub)
                hub->cancelRequest(row.reqId);
            list.clearRowData(n);
        }
    }
    updateHorzHistLimitMenu();
    if (!applied)
        return;

    const QDate endDate = doc.dateTo;
    // Start of the first session the chart has loaded. A period that begins earlier cannot be
    // counted from the items alone.
    const QDateTime loadedStart = sessionStartOf(TnData::nextTradingDay(doc.dateFrom, symbol),
                                                 symbol);
    for (int n = 0; n < count; ++n) {
        HorzHistItem &row = list.rows[n];
        if (!row.active)
            continue;
        // The data depend on type and period, and for the last minutes also on their number: going
        // from 5 to 15 minutes loads the row again. Other settings, such as the value area sizes,
        // need only the finishing step.
        if (row.loaded && row.loadedType == row.vType && row.loadedTf == row.tf
            && (row.tf != HT::VtfLastMin || row.loadedLastMin == row.tfLastMin)) {
            finishHorzHistRow(n);
            continue;
        }
        if (row.loaded) {
            if (row.reqId != 0 && hub)
                hub->cancelRequest(row.reqId);
            list.clearRowData(n);
        }
        row.loadedType = row.vType;
        row.loadedTf = row.tf;
        row.loadedLastMin = row.tfLastMin;
        // Set before any data arrive, so loaded means counted or asked for. A second call while
        // the answer is under way then does not send the same request again.
        row.loaded = true;

        if (row.vType == HT::VtOptOI) {
            sendOptionInterestRequest(n);
            continue;
        }
        row.periodFrom = row.periodTo = QDateTime();
        QDateTime begin, end;
        // Past periods that lie before the loaded items: their from and to dates, time
        // frame and whether the hub keeps the answer.
        QDate from, to;
        int profileTf = 0;
        bool save = false;
        switch (row.tf) {
        // Both bounds stay invalid, which calcHorzHistRow() takes as no limit.
        case HT::VtfAll:
            break;
        case HT::VtfToday:
            TnData::sessionBounds(endDate, symbol, begin, end);
            break;
        case HT::VtfLastDay: {
            // The search starts at the day before the end date. For a Monday it starts at Sunday
            // and arrives at Friday when the weekend is not traded.
            const QDate d = TnData::prevTradingDay(endDate.addDays(-1), symbol);
            TnData::sessionBounds(d, symbol, begin, end);
            // A day that starts before the loaded items is asked for whole, and its answer is
            // added by applyHorzHistDayReply(). Counting the loaded part as well would add those
            // trades twice.
            if (begin < loadedStart) {
                if (hub)
                    hub->requestChartData(symbol, doc.idSymbol, d, 1, kTfSession, doc.priceStep,
                                          doc.continuousContr, &row.reqId, kDayMode, objName);
                continue;
            }
            break;
        }
        case HT::VtfWeek:
            from = TnData::nextTradingDay(TnData::weekStart(endDate), symbol);
            to = TnData::weekEnd(endDate);
            begin = sessionStartOf(from, symbol);
            // Counting stops at the end date's session, while a request for the same week covers
            // it up to its last day.
            end = sessionEndOf(endDate, symbol);
            profileTf = kTfWeek;
            break;
        case HT::VtfLastWeek:
        case HT::VtfLastLastWeek: {
            // If this week starts on the 15th, the last one starts on the 8th and the one before
            // it on the 1st.
            from = TnData::weekStart(endDate).addDays(row.tf == HT::VtfLastWeek ? -7 : -14);
            to = TnData::weekEnd(from);
            begin = sessionStartOf(TnData::nextTradingDay(from, symbol), symbol);
            end = sessionEndOf(TnData::prevTradingDay(to, symbol), symbol);
            profileTf = kTfWeek;
            // A finished week no longer changes, so its answer can be kept. The current week and
            // month leave this false.
            save = true;
            break;
        }
        case HT::VtfMonth:
            from = TnData::monthStart(endDate);
            to = TnData::monthEnd(endDate);
            begin = sessionStartOf(TnData::nextTradingDay(from, symbol), symbol);
            end = sessionEndOf(endDate, symbol);
            profileTf = kTfMonth;
            break;
        case HT::VtfLastMonth:
            // Going back from the first of the month avoids days the shorter month lacks: 31 March
            // gives 1 March, then 1 February.
            from = TnData::monthStart(endDate).addMonths(-1);
            to = TnData::monthEnd(from);
            begin = sessionStartOf(TnData::nextTradingDay(from, symbol), symbol);
            end = sessionEndOf(TnData::prevTradingDay(to, symbol), symbol);
            profileTf = kTfMonth;
            save = true;
            break;
        case HT::VtfContract:
        case HT::VtfLastContract:
            sendContractProfileRequest(n);
            continue;
        case HT::VtfLastMin:
            // With no price yet the row stays empty and periodTo invalid, and the first trade to
            // reach updateHorzHistLive() sets the window.
            if (!doc.lastPriceTime.isValid())
                continue;
            // The window ends with the minute of the last price. A price at 12:34:20 gives an end
            // of 12:35, and 5 minutes then begin at 12:30.
            end = TnData::barBeginTime(doc.lastPriceTime, 60, symbol).addSecs(60);
            begin = end.addSecs(-qint64(row.tfLastMin) * 60);
            break;
        default:
            continue;
        }
        // Only the week and month rows set profileTf. When part of such a period lies before the
        // loaded items, the whole period is requested and nothing is counted here, so the two
        // sources do not overlap.
        if (profileTf != 0 && begin < loadedStart) {
            if (row.vType == HT::VtTickNum) {
                // Tick counts come only from the chart's own items.
                row.active = false;
                list.clearRowData(n);
                continue;
            }
            if (hub)
                hub->requestSnapshot(symbol, doc.idSymbol, from, to, profileTf, doc.priceStep,
                                     save, &row.reqId, doc.continuousContr);
            continue;
        }
        // The session may open at, say, 10:00, and a daily bar timed at midnight of that date
        // would then fall before the period. Midnight lets it in.
        if (chartTf >= kTfDay && begin.isValid())
            begin.setTime(QTime(0, 0));
        row.periodFrom = begin;
        row.periodTo = end;
        calcHorzHistRow(n, begin, end);
    }

    // The result is not used: the call is made so that the prices of the shown combo bars have a
    // level, even where no row has a value.
    if (doc.comboActive && p_Settings.getBool(QStringLiteral("MultiChartHist"))) {
        for (const ComboBarItem &combo : std::as_const(doc.comboList.rows)) {
            if (combo.state == 0)
                continue;
            for (const auto &level : combo.levels)
                list.findOrAddLevel(level.first);
        }
    }
    repaint();
}

void Chart::sendOptionInterestRequest(int row)
{
    HorzHistItem &r = doc.hhist.rows[row];
    if (!hub)
        return;
    // A row has room for one request number, so the older request is cancelled before its number
    // is overwritten.
    if (r.reqId != 0)
        hub->cancelRequest(r.reqId);
    TnMessage message;
    message.setType(TnMessage::ocaOptOiReq);
    message.addString(TnMessage::ocfText, QString::fromUtf8(TnUtils::ObjectToJson(
                                                  QJsonObject{{QStringLiteral("sid"), doc.idSymbol}})));
    r.reqId = hub->sendRequest(&message);
    // refreshHorzHists() measures from this time when to ask again.
    r.reqTime = hub->nowUtc();
}

void Chart::sendContractProfileRequest(int row)
{
    HorzHistItem &r = doc.hhist.rows[row];
    if (!hub || !symbol)
        return;
    QJsonObject json{{QStringLiteral("base_id"), symbol->id},
                     {QStringLiteral("eid"), symbol->idExch},
                     {QStringLiteral("ts"), TnBaseUtils::doubleToString(12, doc.priceStep)}};
    if (r.tf == HT::VtfLastContract) {
        // The contract after the current one; the current one when it is the last.
        const int at = symbol->indexOfContr(doc.idSymbol);
        // A negative index must not reach the lookup: -1 plus 1 would name the first contract. In
        // that case the request goes without this field.
        if (at >= 0)
            json.insert(QStringLiteral("sid"), at + 1 < symbol->contracts.size()
                                                       ? symbol->contracts.at(at + 1).id
                                                       : doc.idSymbol);
    } else {
        json.insert(QStringLiteral("sid"), doc.idSymbol);
    }
    TnMessage message;
    message.setType(TnMessage::ocaAllPricesReq);
    message.addString(TnMessage::ocfText, QString::fromUtf8(TnUtils::ObjectToJson(json)));
    r.reqId = hub->sendRequest(&message);
}

// ---- Accumulation ----

void Chart::calcHorzHistRow(int n, const QDateTime &begin, const QDateTime &end)
{
    // Values are added to what the column already holds and nothing is reset, so the row must be
    // empty on entry. Counting the same items twice would double each level.
    HorzHistList &list = doc.hhist;
    // As unsigned, a negative row number becomes a huge one (-1 turns into 4294967295), so one
    // comparison covers both ends.
    if (unsigned(n) >= unsigned(HorzHistList::Slots) || n >= list.rows.size())
        return;
    HorzHistItem &row = list.rows[n];
    const int type = row.vType;
    const bool byTick = doc.deltaType == TnQmlType::DtTickDirect;
    // The last level found: cells and ticks often come at neighbouring prices.
    int hint = -1;
    // Tries the last level, then the one after it, and searches only if both miss. The exact
    // comparison is just a shortcut: a price that differs by a rounding error goes to the search.
    // An index is returned because adding a level can move the list's storage.
    const auto levelOf = [&list, &hint](double price) {
        if (hint >= 0 && hint < list.levels.size()) {
            const double p = list.levels.at(hint).price;
            if (p == price)
                return hint;
            if (hint + 1 < list.levels.size() && list.levels.at(hint + 1).price == price)
                return ++hint;
        }
        hint = list.findOrAddLevel(price);
        return hint;
    };
    const auto add = [&](double price, qint64 value) {
        // The level is found first, since a reference into the list taken before an insertion
        // could be left dangling.
        const int at = levelOf(price);
        qint64 &column = list.levels[at].values[n];
        column += value;
        // NaN marks a row with no price yet. Comparisons with NaN are false, so without this test
        // the first price would never be stored.
        if (std::isnan(row.highPrice) || price > row.highPrice)
            row.highPrice = price;
        if (std::isnan(row.lowPrice) || price < row.lowPrice)
            row.lowPrice = price;
        // Size counts without its sign, so a delta of -80 outweighs one of +50. On a tie the price
        // that got there first stays.
        if (qAbs(column) > row.maxValue) {
            row.maxValue = qAbs(column);
            if (type == HT::VtVol)
                row.pocPrice = price;
        }
    };
    // Both bounds belong to the period: an item exactly at begin or at end is counted.
    const auto before = [&begin](const QDateTime &t) { return begin.isValid() && t < begin; };
    const auto after = [&end](const QDateTime &t) { return end.isValid() && t > end; };
    const auto addTick = [&](const Tick1secItem &t) {
        const bool hiddenRow = type == HT::VtHiddenTicks;
        // A hidden tick goes to the hidden row alone. An ordinary tick goes to the other types
        // and, if part of it was hidden, to the hidden row too: with volume 10 and hidden volume
        // 4, the volume row gets 10 and the hidden row 4.
        if (t.hidden != 0 ? !hiddenRow : (t.hiddenVolume <= 0 && hiddenRow))
            return;
        switch (type) {
        case HT::VtVol:
            add(t.price, t.volume);
            break;
        case HT::VtDelta:
            add(t.price, byTick ? t.deltaTick : t.deltaAggr);
            break;
        case HT::VtTrades:
            add(t.price, t.trades);
            break;
        case HT::VtTickNum:
            add(t.price, 1);
            break;
        case HT::VtHiddenTicks:
            add(t.price, t.hiddenVolume > 0 ? t.hiddenVolume : t.volume);
            break;
        default:
            break;
        }
    };

    if (doc.chartType == TnQmlType::TickChart) {
        if (doc.lineTime) {
            for (const LineTickItem &line : std::as_const(doc.lineTicks)) {
                if (before(line.time))
                    continue;
                // Leaving the loop at the first item past the end relies on the items being in
                // time order, as do the two loops below.
                if (after(line.time))
                    break;
                for (const Tick1secItem &t : line.ticks)
                    addTick(t);
            }
        } else {
            for (const Tick1secItem &t : std::as_const(doc.ticks)) {
                if (before(t.time))
                    continue;
                if (after(t.time))
                    break;
                addTick(t);
            }
        }
    } else {
        const bool weekBars = doc.timeFrame == kTfWeek;
        for (const ClusterChartItem &bar : std::as_const(doc.bars)) {
            const QDateTime at = doc.periodTime(bar);
            if (before(at))
                continue;
            if (after(at))
                break;
            // Hidden volume has its own levels in the bar, so the cells are skipped for this type.
            if (type == HT::VtHiddenTicks) {
                for (const HiddenLevel &h : bar.hiddenLevels)
                    add(h.price, h.volume);
                continue;
            }
            for (const ClusterCell &cell : bar.cells) {
                switch (type) {
                case HT::VtVol:
                    add(cell.price, cell.volume);
                    break;
                case HT::VtDelta:
                    add(cell.price, byTick ? cell.deltaTick : cell.deltaAggr);
                    break;
                case HT::VtTrades:
                    add(cell.price, cell.trades);
                    break;
                case HT::VtTickNum:
                    add(cell.price, cell.tickCount);
                    break;
                case HT::TnClassic: {
                    if (cell.tpo.isEmpty())
                        break;
                    // A level's length here is its number of letters, and the price with the most
                    // letters becomes the row's pocPrice.
                    const int at = levelOf(cell.price);
                    QList<qint32> &letters = list.levels[at].tpo;
                    for (qint32 letter : cell.tpo) {
                        // Weekly bars leave out negative letters; bars of other kinds take them as
                        // well.
                        if (!weekBars || letter >= 0)
                            letters.append(letter);
                    }
                    if (std::isnan(row.highPrice) || cell.price > row.highPrice)
                        row.highPrice = cell.price;
                    if (std::isnan(row.lowPrice) || cell.price < row.lowPrice)
                        row.lowPrice = cell.price;
                    if (letters.size() > row.maxValue) {
                        row.maxValue = letters.size();
                        row.pocPrice = cell.price;
                    }
                    break;
                }
                default:
                    break;
                }
            }
        }
    }
    finishHorzHistRow(n);
    checkHorzHistLimits(n);
}

void Chart::finishHorzHistRow(int n)
{
    // Works out what follows from the columns (value areas, total, top levels) without changing
    // the columns, so it can run again after a settings change.
    HorzHistList &list = doc.hhist;
    if (unsigned(n) >= unsigned(HorzHistList::Slots) || n >= list.rows.size())
        return;
    HorzHistItem &row = list.rows[n];
    const double nan = NaN;
    // Reset first, so an area whose size was set to zero does not keep its former bounds.
    row.vaHigh = row.vaLow = row.va2High = row.va2Low = nan;
    const bool index = symbol && symbol->idSecType == kIndexSecurity;
    const auto valueAreas = [&] {
        if (row.tpoSize > 0)
            list.valueArea(row.tpoSize, row.vaHigh, row.vaLow, n);
        if (row.tpo2Size > 0)
            list.valueArea(row.tpo2Size, row.va2High, row.va2Low, n);
    };
    if (row.vType == HT::TnClassic) {
        if (index)
            return;
        qint64 total = 0;
        // The letters belong to the one active row of this type, so all levels can be summed
        // without a column number.
        for (const HorzHistLevel &lv : std::as_const(list.levels))
            total += lv.tpo.size();
        row.total = total;
        valueAreas();
        return;
    }
    if (row.vType != HT::VtVol)
        return;
    // With mvOnly the total and the areas are left out, but the list of top levels below is still
    // built.
    if (!row.mvOnly && !index) {
        qint64 total = 0;
        for (const HorzHistLevel &lv : std::as_const(list.levels))
            total += lv.values[n];
        row.total = total;
        valueAreas();
    }
    QList<HorzHistPocItem> &top = list.pocLists[n];
    // Emptied before the check on pocLevel, so lowering that setting also removes the old list.
    // Below 2, pocPrice alone is enough.
    top.clear();
    if (row.pocLevel < 2)
        return;
    for (const HorzHistLevel &lv : std::as_const(list.levels)) {
        if (lv.values[n] > 0)
            top.append({lv.price, lv.values[n]});
    }
    // Levels of equal volume keep the order they have in the level list, so the cut to five gives
    // the same result each time.
    std::stable_sort(top.begin(), top.end(), [](const HorzHistPocItem &a, const HorzHistPocItem &b) {
        return a.value > b.value;
    });
    if (top.size() > kTopLevels)
        top.resize(kTopLevels);
}

// ---- Live trades ----

int Chart::pocMoveTicks(double oldPoc, double newPoc, double step)
{
    // Answers 0 when there is nothing to compare, which also keeps NaN and an unusable step out of
    // the division.
    if (std::isnan(oldPoc) || std::isnan(newPoc) || !usableTick(step) || priceEqual(oldPoc, newPoc))
        return 0;
    // Positive when the price went down: from 100.5 to 100.0 with a step of 0.25 gives 2. Rounding
    // absorbs the small error of the division, which a plain cast could turn into 1.
    return int(std::llround((oldPoc - newPoc) / step));
}

void Chart::updateHorzHistLive(const TradeInfo &trade)
{
    // Extends each loaded row by one trade instead of counting the items again; only the
    // last-minutes row is rebuilt, when its window moves.
    HorzHistList &list = doc.hhist;
    const double price = roundToTick(trade.price, doc.priceStep);
    if (std::isnan(price))
        return;
    const bool hidden = trade.hidden != 0;
    const bool byTick = doc.deltaType == TnQmlType::DtTickDirect;
    const int count = int(qMin(list.rows.size(), qsizetype(HorzHistList::Slots)));
    for (int n = 0; n < count; ++n) {
        HorzHistItem &row = list.rows[n];
        if (!row.active || !row.loaded || row.vType == HT::VtOptOI)
            continue;
        if (hidden && row.vType != HT::VtHiddenTicks)
            continue;
        // Holds the move made by this trade, so it is cleared before the row is worked on;
        // otherwise an older move would be taken for a new one.
        lastPocMove[n] = 0;
        if (row.vType == HT::TnClassic) {
            if (doc.bars.isEmpty())
                continue;
            const ClusterChartItem &bar = doc.bars.constLast();
            // The letter is read from the last bar, so the bar must have taken the trade already.
            // A price without a cell or a letter there is passed over.
            const int cell = bar.cellIndex(price);
            if (cell < 0 || bar.cells.at(cell).tpo.isEmpty())
                continue;
            const qint32 letter = bar.cells.at(cell).tpo.constLast();
            if (letter < 0)
                continue;
            QList<qint32> &letters = list.levels[list.findOrAddLevel(price)].tpo;
            // One letter counts once per price: ten trades at the same price under the same letter
            // add a single entry.
            if (!letters.isEmpty() && letters.constLast() == letter)
                continue;
            letters.append(letter);
            ++row.total;
            if (letters.size() > row.maxValue) {
                row.maxValue = letters.size();
                row.pocPrice = price;
            }
            continue;
        }
        switch (row.tf) {
        case HT::VtfAll:
        case HT::VtfToday:
        case HT::VtfWeek:
        case HT::VtfMonth:
        case HT::VtfContract:
            break;
        case HT::VtfLastMin:
            // With an end of 12:35, a trade at 12:34:59 is simply added below. One at 12:35:00
            // moves the end to 12:36 and, for 5 minutes, the start to 12:31.
            if (row.periodTo.isValid() && trade.time < row.periodTo)
                break;
            // The window moves on to the trade's minute and is built again from the items.
            list.clearRowData(n);
            // The row has to read as loaded after the clearing, or the check at the top of the
            // loop would pass over it from the next trade on.
            row.loaded = true;
            row.periodTo = TnData::barBeginTime(trade.time, 60, symbol).addSecs(60);
            row.periodFrom = row.periodTo.addSecs(-qint64(row.tfLastMin) * 60);
            calcHorzHistRow(n, row.periodFrom, row.periodTo);
            // The row has just been counted from the items, so the trade is not added on top.
            continue;
        default:
            // Past periods stay as loaded.
            continue;
        }
        qint64 value = 0;
        switch (row.vType) {
        case HT::VtVol:
            value = trade.volume;
            row.total += value;
            break;
        case HT::VtDelta: {
            const qint64 side = byTick ? trade.tickSide : trade.aggressorSide;
            // A trade with no side gives 0 and leaves the delta row as it is.
            value = side > 0 ? trade.volume : side < 0 ? -trade.volume : 0;
            break;
        }
        case HT::VtTrades:
            value = 1;
            break;
        case HT::VtTickNum:
            // Counts changes of price, not trades: 100, 100, 101, 100 adds 3. The first trade
            // counts too, as lastPrice is still NaN.
            if (std::isnan(row.lastPrice) || !priceEqual(row.lastPrice, price)) {
                value = 1;
                row.lastPrice = price;
            }
            break;
        case HT::VtHiddenTicks:
            value = hidden ? trade.volume : 0;
            break;
        default:
            break;
        }
        // A trade that adds nothing must not widen the row's price range or create a level.
        if (value == 0)
            continue;
        if (std::isnan(row.highPrice) || price > row.highPrice)
            row.highPrice = price;
        if (std::isnan(row.lowPrice) || price < row.lowPrice)
            row.lowPrice = price;
        qint64 &column = list.levels[list.findOrAddLevel(price)].values[n];
        column += value;
        // A tie goes on past this check. If 101 holds the record of 500 and the column at 102
        // reaches 500, pocPrice moves to 102, whereas calcHorzHistRow() would keep the earlier
        // price.
        if (qAbs(column) < row.maxValue) {
            checkHorzHistLevelLimit(n, price, trade);
            continue;
        }
        row.maxValue = qAbs(column);
        if (row.vType != HT::VtVol)
            continue;
        const double old = row.pocPrice;
        row.pocPrice = price;
        // The first pocPrice of a row is not a move. For the last minutes no move is recorded,
        // since that window itself shifts with time.
        if (!std::isnan(old) && row.tf != HT::VtfLastMin)
            lastPocMove[n] = pocMoveTicks(old, price, doc.priceStep);
        checkHorzHistLevelLimit(n, price, trade);
    }
}

// ---- Rows the load, the session and the refresh touch ----

bool Chart::applyHorzHistDayReply(int reqId, const QString &data)
{
    // True means the answer belonged to one of the rows, even if its text could not be parsed;
    // false tells the caller that no row was waiting for it.
    HorzHistList &list = doc.hhist;
    const int count = int(qMin(list.rows.size(), qsizetype(HorzHistList::Slots)));
    for (int n = 0; n < count; ++n) {
        HorzHistItem &row = list.rows[n];
        if (row.reqId != reqId)
            continue;
        // Cleared before parsing, so a bad answer does not leave the row waiting.
        row.reqId = 0;
        QJsonArray arr;
        if (!TnUtils::JsonToArray(data.toUtf8(), &arr))
            return true;
        // Stays null for types this answer has no field for; such a row is finished with nothing
        // added.
        const char *key = nullptr;
        switch (row.vType) {
        case HT::VtVol:
            key = "v";
            break;
        case HT::VtDelta:
            key = doc.deltaType == TnQmlType::DtTickDirect ? "dt" : "da";
            break;
        case HT::VtTrades:
            key = "trcnt";
            break;
        case HT::VtTickNum:
            key = "tkcnt";
            break;
        default:
            break;
        }
        if (key) {
            const bool narrow = row.vType == HT::VtTrades || row.vType == HT::VtTickNum;
            for (const QJsonValue &v : std::as_const(arr)) {
                const QJsonObject o = v.toObject();
                const qint64 value = narrow ? chartreply::int32Value(o, key) : chartreply::intValue(o, key);
                if (value == 0)
                    continue;
                const double price = roundToTick(chartreply::doubleValue(o, "p"), doc.priceStep);
                // Entries that round to the same step add up: with a step of 10, prices 101 and
                // 102 both go to 100.
                addHorzHistValue(n, price, value);
            }
        }
        finishHorzHistRow(n);
        checkHorzHistLimits(n);
        repaintPending = true;
        return true;
    }
    return false;
}

void Chart::addHorzHistValue(int n, double price, qint64 value)
{
    // Follows the same rules as the adding step in calcHorzHistRow(), but n is not checked here,
    // so the caller must pass an existing row below Slots.
    HorzHistList &list = doc.hhist;
    HorzHistItem &row = list.rows[n];
    qint64 &column = list.levels[list.findOrAddLevel(price)].values[n];
    column += value;
    if (std::isnan(row.highPrice) || price > row.highPrice)
        row.highPrice = price;
    if (std::isnan(row.lowPrice) || price < row.lowPrice)
        row.lowPrice = price;
    if (qAbs(column) > row.maxValue) {
        row.maxValue = qAbs(column);
        if (row.vType == HT::VtVol)
            row.pocPrice = price;
    }
}

bool Chart::clearSessionHorzHists()
{
    HorzHistList &list = doc.hhist;
    bool any = false;
    const int count = int(qMin(list.rows.size(), qsizetype(HorzHistList::Slots)));
    for (int n = 0; n < count; ++n) {
        const HorzHistItem &row = list.rows.at(n);
        if (!row.active || !row.loaded || row.vType == HT::VtOptOI)
            continue;
        // The range relies on the order of the period values: one inserted between these two would
        // be cleared as well. VtfLastLastWeek is named separately. These periods are set by the
        // end date, so a new session can shift them.
        if ((row.tf >= HT::VtfToday && row.tf <= HT::VtfLastMonth)
            || row.tf == HT::VtfLastLastWeek) {
            if (row.reqId != 0 && hub)
                hub->cancelRequest(row.reqId);
            list.clearRowData(n);
            any = true;
        }
    }
    // Tells the caller whether a row was emptied and so needs loading again.
    return any;
}

bool Chart::clearDeltaHorzHists()
{
    HorzHistList &list = doc.hhist;
    bool any = false;
    const int count = int(qMin(list.rows.size(), qsizetype(HorzHistList::Slots)));
    for (int n = 0; n < count; ++n) {
        const HorzHistItem &row = list.rows.at(n);
        // A column holds only one kind of delta, by tick or by aggressor, and cannot be converted
        // to the other. Rows of other types do not depend on that choice and keep their data.
        if (!row.active || !row.loaded || row.vType != HT::VtDelta)
            continue;
        if (row.reqId != 0 && hub)
            hub->cancelRequest(row.reqId);
        list.clearRowData(n);
        any = true;
    }
    return any;
}

void Chart::refreshHorzHists()
{
    if (!symbol || symbol->idSecType == kIndexSecurity || !hub)
        return;
    HorzHistList &list = doc.hhist;
    const int count = int(qMin(list.rows.size(), qsizetype(HorzHistList::Slots)));
    const QDateTime now = hub->nowUtc();
    // Option interest is asked for again after 5 minutes on one exchange and after an hour on the
    // others.
    const qint64 every = symbol->idExch == kMoexExchange ? 300 : 3600;
    for (int n = 0; n < count; ++n) {
        HorzHistItem &row = list.rows[n];
        if (!row.active || !row.loaded)
            continue;
        if (row.vType == HT::VtOptOI) {
            // A row never asked for has no valid time and is requested at once. The request sets
            // the time anew, so the wait starts over.
            if (!row.reqTime.isValid() || row.reqTime.secsTo(now) >= every)
                sendOptionInterestRequest(n);
            continue;
        }
        // Live trades change the columns and the total but not the value areas, which are brought
        // up to date here instead of on each trade.
        if (row.vType == HT::TnClassic || (row.vType == HT::VtVol && !row.mvOnly)) {
            if (row.tpoSize > 0)
                list.valueArea(row.tpoSize, row.vaHigh, row.vaLow, n);
            if (row.tpo2Size > 0)
                list.valueArea(row.tpo2Size, row.va2High, row.va2Low, n);
        }
    }
}
