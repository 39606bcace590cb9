// The Volume Journal window: the period, the journal requests and replies, the refresh,
// sorting, limits, menus, CSV, Copy Line and the saved record.
#include "module/voljournal/voljournal.h"

#include "app/tnutils.h"
#include "hub/tndata.h"
#include "limits/limitlist.h"
#include "limits/tnlimit.h"
#include "market/symbolinfoitem.h"
#include "models/exportcsv.h"
#include "module/voljournal/voljournalmodeltypes.h"
#include "tnmessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QTimeZone>

#include <limits>

// Loads journal rows for one contract and period into the table and keeps a current period up to
// date. onApplyClick starts the cycle: it clears the old data, reads the controls into rec and
// sends a full request. slot_UserDataRep fills the model and, for a current period with live data,
// sets refreshing, after which slot_5secTimer asks for rows from latestTime on. Replies are
// matched by the single dataReqId, and fullLoad tells a first load from a refresh. A new
// instrument, contract or time frame goes through clearData, which drops the request and the rows.
// rec is also the record saved with a layout.
Q_LOGGING_CATEGORY(lcVolJournal, "tarnex.voljournal")

namespace {

using Cols = VolJournalModelTypes;

const QString kType = QStringLiteral("VolJournal");

const QList<LimitTypes::DataType> &limitTypes()
{
    static const QList<LimitTypes::DataType> types = {LimitTypes::vol, LimitTypes::totalVol,
                                                      LimitTypes::delta};
    return types;
}

// A value the backend sends as a string; anything else reads 0.
qint64 int64Of(const QJsonObject &o, QLatin1String key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString().toLongLong() : 0;
}

double doubleOf(const QJsonObject &o, QLatin1String key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString().toDouble() : 0;
}

QString timeFormat()
{
    return QLocale::system().dateFormat(QLocale::ShortFormat) + QStringLiteral(" hh:mm");
}

} // namespace

VolJournal::VolJournal(TnData *hub, const QString &objName, bool isLayout)
    : TnTableWin(hub, objName, QStringLiteral("Volume Journal"), QStringLiteral("VJ"), isLayout,
                 kType)
{
    allowLinkedWin = true;
    menuCloneWindow = true;
    prop.createVolJournalProp();
    colVisible.createVolJournalColumns();
    colSize.setDefaultVolJournal();
    rec.setDefault();
    prop.scaleFactor = 1.0;
    prop.isDefault = true;
    colVisible.isDefault = true;
    colSize.allDefaults = true;
    limitMenu.addLimitItem(LimitTypes::vol, QString(), QString());
    limitMenu.addLimitItem(LimitTypes::totalVol,
                           tr("Now") + QLatin1Char(' ')
                                   + LimitList::DataTypeToHumanStr(LimitTypes::totalVol),
                           QString());
    limitMenu.addLimitItem(LimitTypes::delta,
                           tr("Now") + QLatin1Char(' ')
                                   + LimitList::DataTypeToHumanStr(LimitTypes::delta),
                           QString());
    if (hub)
        connect(hub, &TnData::signal_5secTimer, this, &VolJournal::slot_5secTimer);
    // Comes last, so stored settings are applied over complete defaults and are not overwritten by
    // them.
    loadSettings();
}

VolJournal::~VolJournal()
{
    // A pending request is withdrawn, since its reply would have no receiver. This is skipped
    // while the application closes.
    if (hub && dataReqId != 0 && !hub->appClosing)
        hub->cancelRequest(dataReqId);
}

QString VolJournal::columnKey(int col) const
{
    // value() gives an empty string for a column outside the list.
    return TnBaseProp::volJournalColumnKeys().value(col);
}

// ---- Period and request ----

QDate VolJournal::periodStart(const QString &tf, const QDate &day)
{
    // Weeks and months are named by their start day; other codes use the day itself. Comparing two
    // results therefore tells whether two days fall in the same period.
    if (tf == QLatin1String("W"))
        return TnData::weekStart(day);
    if (tf == QLatin1String("M"))
        return TnData::monthStart(day);
    return day;
}

// Time frame "C" is defined by the contract alone and carries no date. A valid begin turns the
// request into a refresh from that moment, sent in UTC.
QString VolJournal::requestText(const VolJournalProp &r, int exchId, const QDateTime &begin)
{
    QJsonObject o{{QStringLiteral("base_id"), r.idBaseSymbol},
                  {QStringLiteral("sid"), r.idSymbol},
                  {QStringLiteral("eid"), exchId},
                  {QStringLiteral("tf"), r.tf}};
    if (r.tf != QLatin1String("C"))
        o.insert(QStringLiteral("date"), r.date.toString(QStringLiteral("dd/MM/yyyy")));
    if (begin.isValid())
        o.insert(QStringLiteral("beginDate"),
                 begin.toUTC().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The time is whole seconds from a string plus milliseconds from a JSON number: "60" and 250 give
// one minute and 250 ms after the epoch. Milliseconds of another JSON type count as 0.
VolJournalRow VolJournal::parseRow(const QJsonObject &o, const SymbolInfoItem *sym)
{
    VolJournalRow row;
    const QJsonValue ms = o.value(QLatin1String("ms"));
    row.time = QDateTime::fromSecsSinceEpoch(int64Of(o, QLatin1String("m")), QTimeZone::utc())
                       .addMSecs(ms.isDouble() ? ms.toInt() : 0);
    // The backend's UTC time as it is, the value the CSV export writes too.
    row.timeText = row.time.toString(timeFormat());
    row.price = doubleOf(o, QLatin1String("p"));
    row.priceText = TnData::priceToStr(sym, row.price, 0);
    row.volume = int64Of(o, QLatin1String("v"));
    row.volumeText = TnData::volumeToStrStatic(row.volume, sym);
    row.nowVolume = int64Of(o, QLatin1String("nv"));
    row.nowVolumeText = TnData::volumeToStrStatic(row.nowVolume, sym);
    // Both delta values are optional; without its key a field and its text keep what the row was
    // created with.
    if (o.contains(QLatin1String("ndt"))) {
        row.nowDeltaTickDirect = int64Of(o, QLatin1String("ndt"));
        row.nowDeltaTickDirectText = TnData::volumeToStrStatic(row.nowDeltaTickDirect, sym);
    }
    if (o.contains(QLatin1String("nda"))) {
        row.nowDeltaAggressor = int64Of(o, QLatin1String("nda"));
        row.nowDeltaAggressorText = TnData::volumeToStrStatic(row.nowDeltaAggressor, sym);
    }
    return row;
}

// Decides whether refreshing makes sense: end-of-day instruments are out, and delayed ones count
// just while connFeed is set.
bool VolJournal::hasLiveData() const
{
    return symbol && !symbol->endOfDay && (!symbol->delayed || symbol->connFeed);
}

qint64 VolJournal::nowSecs() const
{
    return hub ? hub->utcDateTime().toSecsSinceEpoch() : 0;
}

void VolJournal::readControls()
{
    if (!symbol)
        return;
    const QString tf = getCtrlCurrentIdStr(QStringLiteral("cbTF"));
    // An empty id, as when the control gives no choice, leaves the recorded time frame in place.
    if (!tf.isEmpty())
        rec.tf = tf;
    if (rec.tf == QLatin1String("C")) {
        rec.date = QDate();
        // For "C", isToday means that the chosen contract is the instrument's current one; for
        // other time frames it means that the current period is chosen.
        rec.isToday = rec.idSymbol == symbol->currInstr;
    } else {
        const QDate today = periodStart(rec.tf, symbolDate());
        const QDate shown = getCtrlDate(QStringLiteral("deDate"), true);
        // A date inside a week or month is moved to the period's start and written back to the
        // control, so the screen and the request agree. An invalid date falls back to the
        // instrument's present day.
        const QDate chosen = periodStart(rec.tf, shown.isValid() ? shown : symbolDate());
        if (chosen != shown)
            setCtrlDate(QStringLiteral("deDate"), chosen);
        rec.date = chosen;
        rec.isToday = chosen == today;
    }
    updateWinTitle();
}

void VolJournal::updateWinTitle()
{
    if (symbol)
        updateTitle(symbol->symbol, QStringLiteral("(%1)").arg(rec.tf), 0);
}

void VolJournal::reqJournal(const QDateTime &begin)
{
    if (!symbol)
        return;
    TnMessage message;
    message.setType(TnMessage::ocaVolJournalReq);
    message.addString(TnMessage::ocfText, requestText(rec, symbol->idExch, begin));
    dataReqId = hub->sendRequest(&message);
}

// ---- Apply, reply, refresh, clearing ----

void VolJournal::onApplyClick()
{
    // Cleared before the checks, so old rows do not remain under changed controls when one of them
    // ends the method.
    clearData();
    if (!qmlWin || !symbol || rec.idSymbol == 0)
        return;
    readControls();
    adjustColSize(QString());
    if (symbol->idSecType != 3 || !symbol->isAllow) {
        hub->infoDialogShow(qmlWin, tr("Symbol unavailable"), tr("WARNING"), tr("Close"), 3,
                            int(Qt::WindowModal), false, false);
        return;
    }
    applied = true;
    StartBusy(true, 100);
    // Must follow clearData, which resets the flag, and precede the reply, which uses it to choose
    // between a full load and a refresh.
    fullLoad = true;
    reqJournal(QDateTime());
}

// Accepts just the reply to the pending request, so an answer to a cancelled one is ignored. A
// failed full load empties the table and tells the user; a failed refresh keeps the rows and stops
// further refreshes.
void VolJournal::slot_UserDataRep(int pReqId, QString data, int msgType, int resCode)
{
    Q_UNUSED(msgType)
    if (pReqId == 0 || pReqId != dataReqId)
        return;
    // Zeroed at once, so that clearData below does not cancel a request that has already been
    // answered.
    dataReqId = 0;
    if (resCode != 1) {
        qCWarning(lcVolJournal) << "journal of" << rec.idSymbol << "failed, result" << resCode;
        if (fullLoad) {
            clearData();
            if (qmlWin)
                hub->infoDialogShow(qmlWin, tr("No data received"), tr("WARNING"), tr("Close"), 3,
                                    int(Qt::WindowModal), false, false);
        } else {
            refreshing = false;
        }
        return;
    }
    const bool full = fullLoad;
    // A full load and a sorted table take their rows inside one reset.
    const bool bulk = full || sortDir != 0;
    if (bulk)
        model.beginReset();
    QJsonArray items;
    // Unreadable text counts as an empty list, so a full load still closes its model reset and
    // ends the busy state.
    if (!TnUtils::JsonToArray(data.toUtf8(), &items))
        items = QJsonArray();
    // The newest row held before this reply: a refresh may repeat entries of its second.
    const QDateTime newestHeld = latestTime;
    int added = 0;
    for (const QJsonValue &v : std::as_const(items)) {
        VolJournalRow row = parseRow(v.toObject(), symbol);
        // A refresh starts at the newest held time and can bring that row again. An entry is
        // dropped when it is no later than that time and the model holds a row with its time and
        // price; newestHeld stays fixed during the loop, so rows of this reply do not move the
        // limit.
        if (!full && newestHeld.isValid() && row.time <= newestHeld
            && model.holds(row.time, row.price))
            continue;
        // Keeps the maximum, so the order of entries in the reply does not matter for the next
        // refresh.
        if (!latestTime.isValid() || latestTime < row.time)
            latestTime = row.time;
        // The check writes cell keys into the row, so it has to run before the row goes into the
        // model. Rows of a full load raise no alerts.
        checkRowLimits(row, !full);
        ++added;
        if (bulk) {
            model.appendSilent(row);
        } else {
            model.insertTop(row);
            callQml("addRow");
        }
    }
    if (bulk)
        model.endReset();
    if (full) {
        fullLoad = false;
        busyCheckStop();
        // A past period or an instrument without live data is loaded once and not refreshed.
        if (rec.isToday && hasLiveData()) {
            lastRefresh = nowSecs();
            refreshing = true;
        }
    }
    // Sorting moves rows, so a selected index would point at another row; the selection is dropped
    // first.
    if (added > 0 && sortDir != 0) {
        callQml("clearSelection");
        currentRow = -1;
        model.sortRows(sortCol, sortDir);
    }
}

void VolJournal::slot_5secTimer()
{
    if (!refreshing || !symbol)
        return;
    const qint64 now = nowSecs();
    const int wait = rec.tf == QLatin1String("S") ? kDayRefreshSec : kPeriodRefreshSec;
    if (now - lastRefresh < wait)
        return;
    // Stamped before the request, so the next attempt waits the full interval whatever becomes of
    // this one.
    lastRefresh = now;
    if (rec.isToday) {
        if (rec.tf == QLatin1String("C")) {
            // The instrument has moved on to another contract, so the journal follows with a full
            // load. The test for a positive id keeps the old contract while no current one is
            // given.
            if (symbol->currInstr != rec.idSymbol && symbol->currInstr > 0) {
                const int next = symbol->currInstr;
                selectContract(next);
                // Without a view answering the selector, the switch is made here.
                if (rec.idSymbol != next)
                    onSelectContract(next);
                onApplyClick();
                return;
            }
        } else {
            // A new session, week or month has begun. The rows belong to the old period, so a full
            // load replaces the refresh.
            const QDate start = periodStart(rec.tf, symbolDate());
            if (start != rec.date) {
                setCtrlDate(QStringLiteral("deDate"), start);
                onApplyClick();
                return;
            }
        }
    }
    // If no rows have come yet, latestTime is invalid and the whole period is asked for again.
    reqJournal(latestTime);
}

// Returns the window to its state before a load. Zeroing the id makes a late reply go unmatched,
// and latestTime has to go with the rows, or a later value from the old ones would shift the start
// of the next refresh.
void VolJournal::clearData()
{
    clearPendingUpdate();
    refreshing = false;
    fullLoad = false;
    if (dataReqId != 0)
        hub->cancelRequest(dataReqId);
    dataReqId = 0;
    currentRow = -1;
    model.clearRows();
    latestTime = QDateTime();
    if (qmlWin)
        callQml("clearSelection");
    StopBusy();
}

void VolJournal::slot_ExchConnChanged()
{
    // Refreshing stops when live data is gone; the next full load sets it again if the conditions
    // hold.
    if (applied && !hasLiveData())
        refreshing = false;
}

void VolJournal::slot_SystemResume()
{
    if (!applied || !rec.isToday)
        return;
    // The day may have changed during sleep, so a current period is loaded afresh for the present
    // date; readControls then moves the date to the period's start.
    setCtrlDate(QStringLiteral("deDate"), symbolDate());
    onApplyClick();
}

// ---- Sort, limits ----

void VolJournal::setSort(int col)
{
    // Sorting waits for a full load to finish. The range check relies on the column roles from
    // DateRole to NowDeltaAggressorRole being consecutive.
    if (fullLoad || col < Cols::DateRole || col > Cols::NowDeltaAggressorRole)
        return;
    if (!toggleSort(col))
        return;
    model.sortRows(sortCol, sortDir);
}

void VolJournal::checkRowLimits(VolJournalRow &row, bool alerts)
{
    TnLimit *limit = limitSets[0];
    if (!limit)
        return;
    LimitCellStore *store = &model.cells;
    const auto check = [&](LimitTypes::DataType type, qint64 value, quint64 *key,
                           const QString &text) {
        checkLimitAlertState(limit, rec.idSymbol, value, 0, row.time, row.price, key, store, type,
                             alerts, false, text, symbol, 0, 0, false, 0, nullptr, false);
    };
    check(LimitTypes::vol, row.volume, &row.volumeKey, row.volumeText);
    check(LimitTypes::totalVol, row.nowVolume, &row.nowVolumeKey, row.nowVolumeText);
    check(LimitTypes::delta, row.nowDeltaAggressor, &row.nowDeltaAggressorKey,
          row.nowDeltaAggressorText);
    check(LimitTypes::delta, row.nowDeltaTickDirect, &row.nowDeltaTickDirectKey,
          row.nowDeltaTickDirectText);
}

void VolJournal::slot_LimitChanged(LimitTypes::DataType pType)
{
    if (!applied || fullLoad)
        return;
    // Types that the limit menu does not know or does not show are ignored.
    const int at = limitMenu.indexOfAction(LimitList::DataTypeToStr(pType));
    if (at < 0 || !limitMenu.items.at(at).visible || !limitSets[0])
        return;
    model.beginReset();
    LimitCellStore *store = &model.cells;
    // Rows already in the table are tested with alerts off and no price, so a changed limit alters
    // their look without sounding for old trades.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto retest = [&](const VolJournalRow &row, qint64 value, quint64 *key) {
        // Key 0 means the value has no cell yet. An existing cell is reset before the new test, so
        // formatting from the former limit does not linger.
        if (*key != 0) {
            auto it = store->cells.find(*key);
            if (it != store->cells.end())
                LimitApplyG::reset(*it);
        }
        checkLimitAlertState(limitSets[0], rec.idSymbol, value, 0, row.time, nan, key, store,
                             pType, false, false, QString(), symbol, 0, 0, false, 0, nullptr,
                             false);
    };
    for (VolJournalRow &row : model.rowList()) {
        switch (pType) {
        case LimitTypes::vol:
            retest(row, row.volume, &row.volumeKey);
            break;
        case LimitTypes::totalVol:
            retest(row, row.nowVolume, &row.nowVolumeKey);
            break;
        case LimitTypes::delta:
            retest(row, row.nowDeltaTickDirect, &row.nowDeltaTickDirectKey);
            retest(row, row.nowDeltaAggressor, &row.nowDeltaAggressorKey);
            break;
        default:
            break;
        }
    }
    model.endReset();
}

void VolJournal::initLimits()
{
    // The limit set depends on the base instrument and the time frame, so selectSymbol and
    // onSelectTF both come back here after changing either.
    if (symbol && rec.idBaseSymbol > 0)
        initLimit(limitSets[0], kType, rec.idBaseSymbol, 0, rec.tf);
}

void VolJournal::limitCreated(TnLimit *&limit, const QString &addParam)
{
    Q_UNUSED(addParam)
    if (!limit)
        return;
    for (LimitTypes::DataType type : limitTypes()) {
        LimitList *list = limit->getLimitList(type, true);
        if (!list)
            continue;
        list->p_colorFont = list->p_colorBack = list->p_colorBorder = list->p_time = true;
        list->p_visualSize = list->p_maxVal = false;
        // The volume list alone gets the alert options; the two running values have theirs
        // switched off.
        if (type == LimitTypes::vol)
            list->p_alert = list->p_alertLog = list->p_alertSend = list->p_alertFocus =
                    list->p_alertMsg = true;
        else
            list->p_alert = false;
    }
}

// ---- Instrument, contract, time frame ----

void VolJournal::selectSymbol(SymbolInfoItem *sym, int param)
{
    Q_UNUSED(param)
    if (!qmlWin)
        return;
    // The rows go even if the new instrument is then refused, in which case the former one stays
    // selected.
    clearData();
    if (!sym || sym->idSecType != 3)
        return;
    const int previous = symbol ? symbol->id : 0;
    symbol = sym;
    rec.idBaseSymbol = sym->id;
    sym->fillContrModel(&contracts, qmlWin, false, false, sym->currInstr,
                        QStringLiteral("setContractVisible"));
    // The contract survives when the same instrument is chosen again and still lists it; otherwise
    // the current contract is taken.
    if (rec.idSymbol == 0 || previous != sym->id || sym->indexOfContr(rec.idSymbol) < 0)
        setContract(sym->currInstr);
    initLimits();
    slot_UpdateTime();
    if (rec.isToday && sym->id != previous)
        setCtrlDate(QStringLiteral("deDate"), symbolDate());
    if (restorePending) {
        // Second half of applyProperties: the saved record waits in layoutData until its
        // instrument is known. The flag is dropped first, so a later selection does not apply the
        // record again.
        restorePending = false;
        if (!layoutData.prop.isEmpty()) {
            const int keepId = rec.idSymbol;
            rec.fromJson(layoutData.prop.toUtf8());
            // fromJson has overwritten the contract. A record saved for the current period takes
            // the contract chosen above, as the saved one may have been replaced since.
            if (rec.isToday || rec.idSymbol == 0)
                rec.idSymbol = keepId;
            rec.idBaseSymbol = sym->id;
            restoreControls();
        }
        layoutData.clearObjects();
    }
}

void VolJournal::setContract(int id)
{
    if (!symbol)
        return;
    rec.idSymbol = id;
    showSymbolText(id);
    updateWinTitle();
}

void VolJournal::onSelectContract(int id)
{
    clearData();
    if (symbol)
        setContract(id);
}

void VolJournal::onSelectTF(const QString &tf)
{
    clearData();
    if (tf.isEmpty())
        return;
    rec.tf = tf;
    updateWinTitle();
    initLimits();
}

void VolJournal::selectContract(int contrId)
{
    if (symbol && symbol->idSecType == 3 && contrId > 0)
        setCtrlVal(QStringLiteral("symContract"), contrId);
}

int VolJournal::timeShift()
{
    return symbol ? symbol->utcOffset : 0;
}

// ---- Menus, CSV, Copy Line ----

void VolJournal::fillSetupMenu()
{
    addTableMenuItems(tr("Settings"));
    addLimitSubmenu(&limitMenu);
    addCopyLineItem();
}

void VolJournal::onSetupMenu(const QString &action, const QString &baseAction, const int paramInt)
{
    Q_UNUSED(paramInt)
    tableSetupMenu(limitMenu, action, baseAction);
}

void VolJournal::contextMenuProc(QString pAction, QString pBaseAction)
{
    Q_UNUSED(pBaseAction)
    if (pAction != QLatin1String("copy_line") || !qmlWin || !symbol || model.rowCount() == 0)
        return;
    // With no valid selection, such as currentRow -1 after a reload, the first row is used.
    const int r = currentRow > 0 && currentRow < model.rowCount() ? currentRow : 0;
    const VolJournalRow &row = model.rowList().at(r);
    hub->newUserLine(rec.idBaseSymbol, symbol->symbol, row.nowVolumeText, row.price);
}

void VolJournal::exportCSV(QQuickWindow *pQml, const QUrl &fileName)
{
    ExportCSV table;
    // These types, the header sections and the values appended per row must keep the same order.
    // Raw values are exported, not the formatted texts.
    const QList<int> types = {QMetaType::QDateTime, QMetaType::Double,   QMetaType::LongLong,
                              QMetaType::LongLong,  QMetaType::LongLong, QMetaType::LongLong};
    for (int col = 0; col < 6; ++col)
        table.addColumn(header.headerData(col, Qt::Horizontal, Qt::DisplayRole).toString(),
                        types.at(col));
    for (const VolJournalRow &row : model.rowList())
        table.rows.append({row.time, row.price, row.volume, row.nowVolume, row.nowDeltaTickDirect,
                           row.nowDeltaAggressor});
    hub->saveToFile(pQml ? static_cast<QObject *>(pQml) : qmlWin, fileName, table);
}

// ---- View life ----

void VolJournal::qmlInit()
{
    startSettingsBusy();
}

// Stops the traffic when the view goes but leaves the rows and rec as they are.
void VolJournal::onQmlDestroyed()
{
    if (dataReqId != 0)
        hub->cancelRequest(dataReqId);
    dataReqId = 0;
    refreshing = false;
}

// ---- Saved state ----

void VolJournal::restoreControls()
{
    setCtrlValStr(QStringLiteral("cbTF"), rec.tf);
    // The selector reports back through the view; the record keeps the code either way.
    const VolJournalProp saved = rec;
    if (symbol && rec.idBaseSymbol > 0) {
        if (!saved.isToday && saved.tf == QLatin1String("C")) {
            // As in the timer, the selector may not report back, so the contract is set directly
            // when rec has not changed.
            selectContract(saved.idSymbol);
            if (rec.idSymbol != saved.idSymbol)
                onSelectContract(saved.idSymbol);
        } else if (!saved.isToday && saved.date.isValid()) {
            setCtrlDate(QStringLiteral("deDate"), saved.date);
        } else {
            // A record of the current period opens on the present day, not on the day it was
            // saved.
            setCtrlDate(QStringLiteral("deDate"), symbolDate());
        }
    }
    rec.tf = saved.tf;
    if (loadKind == 1)
        return;
    // A minimised window just notes that a load is due, instead of loading at once.
    if (qmlWin && qmlWin->visibility() == QWindow::Minimized)
        updatePending = true;
    else
        onApplyClick();
}

void VolJournal::applyProperties()
{
    applyTableTexts(layoutData);
    if (!layoutData.prop.isEmpty()) {
        rec.fromJson(layoutData.prop.toUtf8());
        if (rec.idBaseSymbol > 0) {
            // Set before setSymbolId, because selectSymbol may run inside that call and looks at
            // this flag. layoutData must stay filled until then, so it is not cleared in this
            // branch.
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

void VolJournal::saveLayout(TnLayoutData *out)
{
    // Reads the controls once more, so choices made since the last Apply are saved too. Without a
    // view, rec is saved as it stands.
    if (qmlWin)
        readControls();
    out->prop = QString::fromUtf8(rec.toJson());
    saveTableTexts(out);
}
