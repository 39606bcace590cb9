// The Time & Sales window: state, controls, apply, instrument, mode, columns, sort, limits
// and the saved record. The trade flow is in timesalesflow.cpp.
#include "module/timesales/timesales.h"

#include "limits/limitlist.h"
#include "module/timesales/timesalesmodeltypes.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "limits/tnlimit.h"
#include "settings/tnpropsaver.h"

#include <QLoggingCategory>
#include <QQuickWindow>
#include <QTimeZone>

#include <cmath>

Q_LOGGING_CATEGORY(lcTimeSales, "tarnex.timesales")

namespace {

// Key for the saved price step and the limits; the volume filter is saved under the same text plus
// _volFilter. Changing it would detach the window from values already stored.
const QString kType = QStringLiteral("TimeSales");

// The limit submenu's data types in menu order.
const QList<LimitTypes::DataType> &limitTypes()
{
    static const QList<LimitTypes::DataType> types = {
        LimitTypes::vol,      LimitTypes::deltaPers, LimitTypes::trades, LimitTypes::maxTrade,
        LimitTypes::avzEdoru, LimitTypes::hideVol,   LimitTypes::OIdelta, LimitTypes::spread};
    return types;
}

// A range test on the role numbers: it holds only while the tick-only roles stay contiguous in the
// enum, as isAggregateColumn needs for its own range.
bool isTickColumn(int col)
{
    return col >= TimeSalesModelTypes::TickDirectRole && col <= TimeSalesModelTypes::MktCenterRole;
}

bool isAggregateColumn(int col)
{
    return col >= TimeSalesModelTypes::DeltaTickDirectRole
           && col <= TimeSalesModelTypes::HideVolRole;
}

} // namespace

TimeSales::TimeSales(TnData *hub, const QString &objName, bool isLayout)
    : TnTableWin(hub, objName, QStringLiteral("Time & Sales"), QStringLiteral("T&S"), isLayout,
                 kType)
{
    allowLinkedWin = true;
    menuIndependentMode = true;
    menuCloneWindow = true;
    menuMarketReplay = true;
    fitAfterColumns = false;
    // Defaults are filled in before loadSettings, so that what it loads is laid over them and not
    // overwritten by them.
    prop.createTimeSalesProp();
    colVisible.createTimeSalesColumns();
    colSize.setDefaultTimeSales();
    rec.setDefault();
    colVisible.hideTimeSalesColumns(false);
    prop.scaleFactor = 1.0;
    prop.isDefault = true;
    colVisible.isDefault = true;
    colSize.allDefaults = true;
    loadSettings();
    for (LimitTypes::DataType type : limitTypes())
        limitMenu.addLimitItem(type, QString(), QString());
}

TimeSales::~TimeSales()
{
    // A streamId of 0 means no stream is held. While the application closes the stream is left
    // alone.
    if (hub && streamId != 0 && !hub->appClosing)
        releaseStream();
}

QString TimeSales::columnKey(int col) const
{
    return TnBaseProp::timeSalesColumnKeys().value(col);
}

// Columns the mode or the instrument rules out. In aggregate mode the tick-only columns go,
// otherwise the aggregate ones; the open interest, hidden volume and market center columns also
// depend on the flags selectSymbol sets.
bool TimeSales::columnRuleHidden(int col) const
{
    if (rec.aggregate ? isTickColumn(col) : isAggregateColumn(col))
        return true;
    if (col == TimeSalesModelTypes::OIRole && !openInterest)
        return true;
    if (col == TimeSalesModelTypes::HideVolRole && !hiddenVolume)
        return true;
    return col == TimeSalesModelTypes::MktCenterRole && !venueColumn;
}

bool TimeSales::fitCountsVisible(int col) const
{
    return getColSize(col) > 0;
}

// ---- Clearing and applying ----

void TimeSales::resetFlow()
{
    // Zero could be a real price or volume, so "nothing seen yet" is NaN for the price and -1 for
    // the two counters.
    lastPrice = std::numeric_limits<double>::quiet_NaN();
    lastOi = -1;
    lastTotalVolume = -1;
    balance.clear();
    balanceTotal = balanceBuyVol = balanceSellVol = 0;
    balanceBuy = balanceSell = 0;
    balanceDirty = false;
    emit balanceChanged();
}

// Brings the window back to empty: stream, pending request, buffered trades, rows, running values
// and sort. Callers that change the instrument or contract run it first, while rec still names the
// old one.
void TimeSales::clearData()
{
    if (rec.idSymbol != 0 && streamId != 0)
        releaseStream();
    clearPendingUpdate();
    if (dataReqId != 0)
        hub->cancelRequest(dataReqId);
    // setSort refuses to work while dataReqId is set, so the id must go back to 0 with the
    // cancelled request.
    dataReqId = 0;
    waitingToday = false;
    pauseBuffer.clear();
    model.setFrozen(false);
    model.clearRows();
    resetFlow();
    sortCol = 0;
    sortDir = 0;
    callQml("setSort", {0, 0});
    StopBusy();
}

// Restarts the window from its controls: clear, read the controls, check that the instrument and
// date can be shown, save the per-instrument settings, then take the stream or ask for history. An
// early return after clearData leaves the window empty.
void TimeSales::onApplyClick()
{
    clearData();
    if (!qmlWin || !symbol || rec.idSymbol == 0)
        return;
    if (paused) {
        paused = false;
        setCtrlChecked(QStringLiteral("btnPause"), false);
    }
    if (simulator) {
        // The replay engine arrives with its own subsystem; until then nothing replays.
        return;
    }
    // The checks below depend on the date, times and filters, so the controls are read before
    // them.
    readControls();
    adjustColSize(QString());
    if (symbol->endOfDay && !simulator && !staticTape()) {
        hub->infoDialogShow(qmlWin, tr("Symbol(%1) unavailable").arg(symbol->symbol) + tr(" for today"),
                            tr("WARNING"), tr("Close"), 3, 1, false, false);
        return;
    }
    if (symbol->idSecType == 4 || !symbol->isAllow) {
        hub->infoDialogShow(qmlWin, tr("Symbol(%1) unavailable").arg(symbol->symbol), tr("WARNING"),
                            tr("Close"), 3, 1, false, false);
        return;
    }
    // Only aggregate mode has a date and a price step to check and remember; the volume filter is
    // saved in both modes.
    if (rec.aggregate) {
        if (!checkTickDataDate(rec.date, symbol->idExch, 0))
            return;
        if (hub->propSaver)
            hub->propSaver->setTickSize(rec.tickSize, kType, symbol->id, symbol->tickSizeCoeff, 0);
    }
    if (hub->propSaver)
        hub->propSaver->setTickSize(rec.volFilter, kType + QStringLiteral("_volFilter"), symbol->id,
                                    0, 0);
    callQml("setAllowScroll", {staticTape()});
    applied = true;
    lastSpeedRefresh = symbolDateTime();
    live = true;
    // An aggregate tape is live only for today and until its end time has passed. With timeTo
    // 16:00 it is live at 15:30 and still at 16:00:00, but at 16:30 it is a finished period. Tick
    // mode is always live.
    if (rec.aggregate)
        live = rec.isToday && !(rec.timeTo < symbolDateTime().time());
    rec.isLive = live;
    if (live) {
        waitingToday = true;
        hub->RezEdoruStream(rec.idSymbol, objName, true, symbol, false);
        streamId = rec.idSymbol;
    } else {
        // A finished period of today takes no stream but still waits for today's data.
        waitingToday = rec.isToday;
    }
    StartBusy(true, 100);
    // Today's trades come through fillHistory, live or not; only an earlier day goes on to the
    // chart data request below.
    if (live || rec.isToday) {
        fillHistory();
        return;
    }
    // A continuous series is asked for by the instrument id, a fixed contract by its own id.
    const int sid = rec.continuousContr ? symbol->id : rec.idSymbol;
    // The owner is the object name: the base's teardown releases the day under that name.
    hub->requestChartData(symbol, sid, rec.date, 4, 0, 0, rec.continuousContr, &dataReqId,
                          QStringLiteral("TS"), objName);
}

// Copies the controls into rec. It runs on Apply and also before a layout is saved, so it may
// change rec, and even the date field, without any data being loaded.
void TimeSales::readControls()
{
    rec.volFilter = getCtrlValue(QStringLiteral("volFilter"));
    if (rec.aggregate && symbol) {
        rec.tickMergeBy = getCtrlCurrentId(QStringLiteral("cbMergeBy"));
        rec.date = getCtrlDate(QStringLiteral("dateFrom"), !simulator);
        if (!rec.date.isValid())
            rec.date = symbolDate();
        // The field names a trading day: a day the exchange does not trade (a CME Saturday)
        // gives way to the trading day after it, the one the next trades count for.
        const QDate f = TnData::nextTradingDay(rec.date, symbol);
        const QDate g = TnData::nextTradingDay(symbolDate(), symbol);
        // With Saturday the 8th both as the current date and in the field, f and g are Monday the
        // 10th: it counts as today and the field moves to the 10th. Friday the 7th is before g, so
        // it is a past day. Days after g count as today too.
        rec.isToday = f >= g;
        // Only a date that counts as today is moved; a past date is kept as picked.
        if (rec.isToday && f != rec.date) {
            setCtrlDate(QStringLiteral("dateFrom"), f);
            rec.date = f;
        }
        rec.timeFrom = getCtrlTime(QStringLiteral("timeFrom"));
        rec.timeTo = getCtrlTime(QStringLiteral("timeTo"));
        if (!rec.timeFrom.isValid())
            rec.timeFrom = QTime(0, 0);
        if (!rec.timeTo.isValid())
            rec.timeTo = QTime(23, 59);
    } else {
        rec.lessVolFilter = getCtrlValue(QStringLiteral("lessVolFilter"));
        rec.spreadFilter = getCtrlValue(QStringLiteral("spreadFilter"));
        // Tick mode has no date of its own, so it is always today, which makes onApplyClick take
        // the fillHistory path.
        rec.isToday = true;
    }
    updateTitleText();
}

// Aggregate mode with a volume filter of 100 gives the suffix "(A)(100)"; a filter of 0 adds
// nothing.
void TimeSales::updateTitleText()
{
    if (!symbol)
        return;
    QString suffix;
    if (rec.aggregate)
        suffix = QStringLiteral("(A)");
    if (rec.volFilter > 0)
        suffix += QStringLiteral("(%1)").arg(rec.volFilter);
    updateTitle(symbol->getName(rec.idSymbol, false), suffix, 0);
}

// ---- Instrument and contract ----

void TimeSales::selectSymbol(SymbolInfoItem *sym, int param)
{
    Q_UNUSED(param)
    if (!qmlWin)
        return;
    // Must come before rec changes, since the old stream is released here.
    clearData();
    // Tells a real change of instrument from the same one selected again; only a change reloads
    // the saved price step and filter.
    const int previous = symbol ? symbol->id : 0;
    symbol = sym;
    rec.idBaseSymbol = sym ? sym->id : 0;
    // Without an instrument the window stays cleared, and the contract, flags and limits are left
    // as they were.
    if (!sym)
        return;
    sym->fillContrModel(&contracts, qmlWin, !rec.aggregate, true,
                        rec.continuousContr ? 0 : rec.idSymbol, QStringLiteral("setContractVisible"));
    // Only security type 3 has contracts to choose from. Selecting the same instrument again keeps
    // the chosen contract; a new instrument starts on the continuous one.
    if (sym->idSecType != 3)
        selectContractId(0);
    else if (rec.idSymbol == 0 || previous != sym->id)
        selectContractId(0);
    // These flags decide which columns and limits exist, so they are set before the layout and
    // initLimits use them.
    venueColumn = sym->idExch == 2;
    openInterest = hub->futuresGroups.contains(sym->idExch);
    hiddenTicks = hub->isExchRealtime(sym);
    hiddenVolume = hiddenTicks;
    hiddenByDiff = hiddenVolume && !hiddenTicks;
    hub->tableForceLayout(qmlWin, QString());
    initLimits();
    slot_UpdateTime();
    // The open interest colors are offered in the properties only for instruments that have open
    // interest.
    for (const char *key : {"OIUpColor", "OIDownColor", "OIFlatColor"}) {
        if (openInterest)
            prop.hiddenKeys.remove(QLatin1String(key));
        else
            prop.hiddenKeys.insert(QLatin1String(key));
    }
    if (sym->id != previous) {
        // Starts from the instrument's own coefficient, or 1 if that is not positive, so the
        // control gets a valid step even without a propSaver.
        int mult = sym->tickSizeCoeff > 0 ? sym->tickSizeCoeff : 1;
        if (hub->propSaver)
            hub->propSaver->getTickSize(mult, kType, sym->id, 0);
        setCtrlTickSize(mult, QStringLiteral("tickSize"));
        int filter = rec.volFilter;
        if (hub->propSaver)
            hub->propSaver->getTickSize(filter, kType + QStringLiteral("_volFilter"), sym->id, 0);
        rec.volFilter = filter;
        setCtrlValue(QStringLiteral("volFilter"), rec.volFilter);
        setCtrlVisible(QStringLiteral("btnHiddenTicks"), hiddenTicks);
        if (rec.isToday)
            setCtrlDate(QStringLiteral("dateFrom"), symbolDate());
    }
    // Second half of a restore begun in applyProperties. The steps above have overwritten the
    // contract and filter in rec, so the saved record is read again before pushRecord shows it.
    if (restorePending) {
        restorePending = false;
        if (!layoutData.prop.isEmpty()) {
            const int keepId = rec.idSymbol;
            rec.fromJson(layoutData.prop.toUtf8());
            // A continuous layout follows the contract that is current now, not the one that was
            // current when it was saved; only a fixed contract takes its saved id back.
            if (sym->idSecType != 3 || rec.continuousContr)
                rec.idSymbol = keepId;
            rec.idBaseSymbol = sym->id;
            pushRecord();
        }
        layoutData.clearObjects();
    }
}

// For type 3, id 0 means the continuous contract, which resolves to symbol->currInstr; another id
// fixes that contract. Other types ignore id and use the instrument itself.
void TimeSales::selectContractId(int id)
{
    if (!symbol)
        return;
    rec.continuousContr = 0;
    if (symbol->idSecType == 3) {
        if (id != 0) {
            rec.idSymbol = id;
        } else {
            rec.idSymbol = symbol->currInstr;
            rec.continuousContr = 1;
        }
    } else {
        rec.idSymbol = rec.idBaseSymbol;
    }
    showSymbolText(rec.idSymbol);
    updateTitleText();
}

void TimeSales::onSelectContract(int id)
{
    // The window stays empty after a contract change until the next Apply.
    clearData();
    if (symbol)
        selectContractId(id);
}

// Sets only the contract control; rec is not touched here.
void TimeSales::selectContract(int contrId)
{
    if (symbol && symbol->idSecType == 3 && contrId > 0)
        setCtrlVal(QStringLiteral("symContract"), contrId);
}

// Moves a continuous window to the next contract; a fixed contract stays where it is. The new id
// is only compared: selectContractId(0) reads symbol->currInstr, which must already name the new
// contract when this slot runs.
void TimeSales::slot_SymbolContrChanged(int symbol_id, int new_contr_id)
{
    if (!symbol || simulator || symbol_id != rec.idBaseSymbol || !rec.continuousContr)
        return;
    if (new_contr_id == rec.idSymbol)
        return;
    // The stream of the old contract is released before rec.idSymbol changes.
    releaseStream();
    selectContractId(0);
    if (applied)
        onApplyClick();
}

// ---- Mode, price step, filters ----

QString TimeSales::setTickSize(int pVal)
{
    if (!symbol)
        return QString();
    rec.tickSize = pVal;
    const double tick = symbol->md;
    priceStep = pVal * tick;
    // The self-comparison is false only for NaN. A zero tick is skipped because the rounding
    // divides by it.
    if (tick != 0 && priceStep == priceStep)
        priceStep = tick * fuzzyRound(priceStep / tick);
    const QString text = TnData::priceToStr(symbol, priceStep, 0);
    clearData();
    return text;
}

// Without a view only the flag is stored. Otherwise the columns are switched before adjustColSize,
// which measures what is visible, and initLimits picks the limits of the new mode.
void TimeSales::setAgregate(bool val)
{
    rec.aggregate = val;
    if (!qmlWin)
        return;
    clearData();
    colVisible.hideTimeSalesColumns(val);
    if (symbol)
        symbol->fillContrModel(&contracts, qmlWin, !val, true,
                               rec.continuousContr ? 0 : rec.idSymbol,
                               QStringLiteral("setContractVisible"));
    updateTitleText();
    hub->tableForceLayout(qmlWin, QString());
    initLimits();
    adjustColSize(QString());
}

void TimeSales::setHiddenTicks(bool val)
{
    rec.hiddenTicks = val;
    // Reloads only where the instrument supplies hidden ticks; elsewhere the setting is just
    // remembered.
    if (applied && hiddenTicks)
        onApplyClick();
}

void TimeSales::copyPocLine()
{
    // NaN means there is no price to draw a line at.
    if (!symbol || std::isnan(alertPrice))
        return;
    hub->newUserLine(symbol->id, symbol->symbol, alertText, alertPrice);
}

void TimeSales::setSort(int col)
{
    // Sorting works only on a static tape that has finished loading.
    if (!applied || !staticTape() || dataReqId != 0)
        return;
    if (!(col == 0 || col == 1 || (col >= 9 && col <= 16)))
        return;
    // The first click on a column gives -1 and each further click flips the sign; clicking another
    // column starts at -1 again.
    sortDir = col == sortCol && sortDir != 0 ? -sortDir : -1;
    sortCol = col;
    callQml("setSort", {sortCol, sortDir});
    model.sortRows(sortCol, sortDir);
}

// ---- Columns ----

void TimeSales::adjustColSize(QString pName)
{
    Q_UNUSED(pName)
    if (!qmlWin)
        return;
    TnBaseProp visible;
    visible.defaultTimeSalesColumns();
    QString fill;
    for (int col = 0; col <= TimeSalesModelTypes::BalanceRole; ++col) {
        const QString key = columnKey(col);
        const bool on = getColSize(col) > 0;
        visible.setBool(key, on);
        // The last visible column other than speed and balance takes up the spare width; if there
        // is none, Price is named.
        if (on && col != TimeSalesModelTypes::SpeedRole && col != TimeSalesModelTypes::BalanceRole)
            fill = key;
    }
    if (fill.isEmpty())
        fill = QStringLiteral("Price");
    hub->adjustColumnWidth(&colSize, fill, qmlWin, &visible, QStringLiteral("tvHeader"), QString());
}

void TimeSales::scaleFactorChanged()
{
    TnTableWin::scaleFactorChanged();
}

int TimeSales::timeShift()
{
    return symbol ? symbol->utcOffset : 0;
}

// ---- Limits and menus ----

void TimeSales::initLimits()
{
    // Each mode has its own limits for an instrument, kept apart by "a" for aggregate and "t" for
    // ticks. Without an instrument only the menu entries are updated.
    if (symbol && rec.idBaseSymbol > 0)
        initLimit(limitSets[0], kType, rec.idBaseSymbol, 0,
                  rec.aggregate ? QStringLiteral("a") : QStringLiteral("t"));
    limitMenu.setLimitVisible(LimitTypes::vol, true);
    for (LimitTypes::DataType type : {LimitTypes::deltaPers, LimitTypes::trades,
                                      LimitTypes::maxTrade, LimitTypes::avzEdoru})
        limitMenu.setLimitVisible(type, rec.aggregate);
    limitMenu.setLimitVisible(LimitTypes::hideVol, rec.aggregate && hiddenVolume);
    limitMenu.setLimitVisible(LimitTypes::spread, !rec.aggregate);
    limitMenu.setLimitVisible(LimitTypes::OIdelta, openInterest);
}

// Prepares the lists of a limit set for the types its mode uses; addParam is compared with the "a"
// that initLimits passes. Except for open interest, the types match those the submenu shows per
// mode.
void TimeSales::limitCreated(TnLimit *&limit, const QString &addParam)
{
    if (!limit)
        return;
    const bool agg = addParam == QLatin1String("a");
    QList<LimitTypes::DataType> types = {LimitTypes::vol, LimitTypes::OIdelta};
    if (agg)
        types << LimitTypes::deltaPers << LimitTypes::trades << LimitTypes::maxTrade
              << LimitTypes::avzEdoru << LimitTypes::hideVol;
    else
        types << LimitTypes::spread;
    for (LimitTypes::DataType type : types) {
        LimitList *list = limit->getLimitList(type, true);
        if (!list)
            continue;
        list->p_colorFont = list->p_colorBack = list->p_colorBorder = list->p_time = true;
        list->p_maxVal = list->p_visualSize = false;
        // Trade type is offered only for volume limits in tick mode, and only where hidden volume
        // exists.
        list->p_tradeType = type == LimitTypes::vol && !agg && hiddenVolume;
        if (type == LimitTypes::deltaPers) {
            list->p_addVal = true;
            list->p_addValName = tr("Volume");
        }
        list->p_alert = list->p_alertLog = list->p_alertFocus = list->p_alertMsg = true;
        list->p_alertSend = false;
    }
}

void TimeSales::independentModeChanged()
{
    initLimits();
}

void TimeSales::fillSetupMenu()
{
    addLimitSubmenu(&limitMenu);
    addTableMenuItems(tr("Settings"));
}

void TimeSales::onSetupMenu(const QString &action, const QString &baseAction, const int paramInt)
{
    Q_UNUSED(paramInt)
    tableSetupMenu(limitMenu, action, baseAction);
}

// ---- View life ----

void TimeSales::qmlInit()
{
    if (QObject *date = findCtrl(QStringLiteral("dateFrom")))
        date->setProperty("minDate",
                          QDateTime(QDate(2016, 1, 1), QTime(0, 0), QTimeZone::utc()).toLocalTime());
    startSettingsBusy();
}

void TimeSales::onQmlDestroyed()
{
    if (dataReqId != 0)
        hub->cancelRequest(dataReqId);
    // The view can go before this object, so the request and the stream are given up here, not
    // left to the destructor.
    dataReqId = 0;
    releaseStream();
}

void TimeSales::slot_SystemResume()
{
    // Past days and windows not applied need no reload.
    if (!applied || !live)
        return;
    // The trading day may have changed during the pause, and onApplyClick reads its date from this
    // control.
    setCtrlDate(QStringLiteral("dateFrom"), symbolDate());
    onApplyClick();
}

void TimeSales::slot_ExchConnChanged()
{
    if (!symbol || !applied || !live || simulator)
        return;
    if (symbol->endOfDay)
        clearData();
}

void TimeSales::slot_SimilatorStart()
{
    if (simulator)
        onApplyClick();
}

// ---- Saved state ----

void TimeSales::pushRecord()
{
    setCtrlValue(QStringLiteral("volFilter"), rec.volFilter);
    setCtrlChecked(QStringLiteral("btnAggregate"), rec.aggregate);
    setCtrlChecked(QStringLiteral("btnHiddenTicks"), rec.hiddenTicks);
    if (symbol && rec.idBaseSymbol > 0) {
        // The field starts at the current day, and only a saved past day replaces it below. A
        // layout saved for "today" therefore opens on the present day, not on the day it was
        // saved.
        setCtrlDate(QStringLiteral("dateFrom"), symbolDate());
        if (symbol->idSecType == 3 && !rec.continuousContr)
            selectContract(rec.idSymbol);
        if (rec.aggregate && !rec.isToday && rec.date.isValid())
            setCtrlDate(QStringLiteral("dateFrom"), rec.date);
        setCtrlTickSize(rec.tickSize, QStringLiteral("tickSize"));
    }
    if (rec.aggregate) {
        setCtrlVal(QStringLiteral("cbMergeBy"), rec.tickMergeBy);
        setCtrlText(QStringLiteral("timeFrom"), rec.timeFrom.toString(QStringLiteral("hh:mm")));
        setCtrlText(QStringLiteral("timeTo"), rec.timeTo.toString(QStringLiteral("hh:mm")));
    } else {
        setCtrlValue(QStringLiteral("lessVolFilter"), rec.lessVolFilter);
        setCtrlValue(QStringLiteral("spreadFilter"), rec.spreadFilter);
    }
    // Runs after the mode's controls are filled, because it also clears the data and switches
    // columns, contracts and limits to that mode.
    setAgregate(rec.aggregate);
    if (qmlWin)
        hub->tableForceLayout(qmlWin, QString());
    // initLimits first creates the set, fromJson fills it with the saved values, and the second
    // call runs the setup again on the loaded set.
    if (independentMode && !layoutData.limit1.isEmpty()) {
        initLimits();
        if (limitSets[0])
            limitSets[0]->fromJson(layoutData.limit1.toUtf8());
        initLimits();
    }
    // With loadKind 1 the controls are filled but no data is requested.
    if (loadKind == 1)
        return;
    // A minimized window only notes that an update is due, so it requests nothing yet.
    if (qmlWin && qmlWin->visibility() == QWindow::Minimized)
        updatePending = true;
    else
        onApplyClick();
}

void TimeSales::applyProperties()
{
    applyTableTexts(layoutData);
    if (!layoutData.prop.isEmpty()) {
        rec.fromJson(layoutData.prop.toUtf8());
        if (rec.idBaseSymbol > 0) {
            // setSymbolId leads to selectSymbol, which finishes the restore. layoutData must stay
            // filled until then, so it is cleared here only in the branches without an instrument.
            restorePending = true;
            setSymbolId(rec.idBaseSymbol);
        } else {
            pushRecord();
            layoutData.clearObjects();
        }
    } else {
        layoutData.clearObjects();
    }
    callQml("updateListProperty");
}

void TimeSales::saveLayout(TnLayoutData *out)
{
    // Control values not yet applied are saved too. Without a view rec is written as it last
    // stood.
    if (qmlWin)
        readControls();
    out->prop = QString::fromUtf8(rec.toJson());
    // Limits are written only in independent mode, the only mode in which pushRecord reads them
    // back.
    saveTableTexts(out);
    if (independentMode && limitSets[0])
        out->limit1 = QString::fromUtf8(limitSets[0]->toJson());
}
