/*
 * Connects a replay window to the hub's replay engine, which the window uses but does not own.
 * Controls are copied into the engine before a start, and the engine's signals bring back the
 * clock, the loading progress and the end of loading. Instruments enter the engine's symbol list
 * from the selector or from a saved layout; the layout path may first have to request their
 * details. Two kinds of request can be open, details (detailsReqId) and settings
 * (pendingRequests), and the busy display is meant to last until both are answered. Questions to
 * the user are asynchronous: one method asks, and questionDialogResult acts on the code it gets
 * back.
 */
#include "module/simulator/simulator.h"

#include "replay/marketreplay.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"

#include <QCursor>
#include <QLocale>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QTimeZone>
#include <QTimer>

// Carries the message about rows dropped in completeSymbols, so that message can be switched by
// logging rules.
Q_LOGGING_CATEGORY(lcSimulator, "tarnex.simulator")

namespace {

constexpr int kIndexSecType = 4;
constexpr int kFutureSecType = 3;

// These names do double duty: they are the QML object names of the tables and the keys by which
// colSizeOf and columnKey choose a table. The view and this code must agree on them.
const QString &tvSym()
{
    static const QString s = QStringLiteral("tvSym");
    return s;
}
const QString &tvPos()
{
    static const QString s = QStringLiteral("tvPos");
    return s;
}
const QString &tvTrade()
{
    static const QString s = QStringLiteral("tvTrade");
    return s;
}

QString shortDate(const QDate &date)
{
    // Follows the user's system locale, so the text is for display and not for parsing.
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

// The id that a row plays: the contract of a future, else the instrument.
void linkRow(ReplaySymbolItem &row, SymbolInfoItem *sym)
{
    // Needs a non-null instrument. For a row with id 40 and contrId 512, a future gets symbolId
    // 512 and any other type gets 40.
    row.symbol = sym;
    row.symbolId = sym->idSecType == kFutureSecType ? row.contrId : row.id;
    row.name = sym->getName(row.contrId, false);
}

} // namespace

Simulator::Simulator(TnData *hub, const QString &objName, bool isLayout)
    : TnBaseWin(hub, objName, QStringLiteral("Market Replay"), QString(), isLayout)
{
    className = QStringLiteral("Simulator");
    menuStopLocalAlerts = false;
    // May stay null, which is why nearly every method tests engine before using it.
    engine = hub ? hub->replay : nullptr;
    if (hub)
        connect(hub, &TnData::sig_TickerInfoReady, this, &Simulator::on_TickerInfoReady);
    if (engine) {
        connect(engine, &MarketReplay::loadFinish, this, &Simulator::onLoadFinish);
        connect(engine, &MarketReplay::newDate, this, &Simulator::onNewDate);
        connect(engine, &MarketReplay::loadingPropress, this, &Simulator::onLoadingPropress);
    }
    prop.scaleFactor = 1.0;
    prop.createSimulatorProp();
    colSym.setDefaultReplaySymbols();
    colPos.setDefaultStatementPos(true);
    colTrade.setDefaultStatementTrade(true);
    // A layout window takes its settings from the layout in applyProperties, so it sends no
    // request here.
    if (!isLayout && hub) {
        int reqId = 0;
        // reqId stays 0 when no request was issued. Storing 0 would leave an entry that no reply
        // removes, and the busy display would not end.
        hub->loadUserSelfParam(settingsName(), &reqId, &prop);
        if (reqId != 0)
            pendingRequests.insert(reqId);
    }
}

Simulator::~Simulator()
{
    // The cache is released under a fixed key, and the step is skipped while the whole application
    // is closing.
    if (hub && !TnData::appClosing)
        hub->releaseChartDataCache(QStringLiteral("MarketReplay"));
}

QString Simulator::settingsName() const
{
    // Gives "Simulator_options". Loading, saving and the check of the reply all use this name, so
    // a change here also cuts users off from settings already stored.
    return className + QStringLiteral("_options");
}

// ---- Replay control ----

void Simulator::readControls()
{
    if (!engine || !qmlWin)
        return;
    // A date past the current day of the last chosen instrument is moved back to it.
    const QDate date = getCtrlDate(QStringLiteral("dateStart"), true);
    // An invalid date leaves the engine's previous date in place.
    if (date.isValid())
        engine->prop.date = date;
    engine->prop.replayDoM = getCtrlChecked(QStringLiteral("btnDoM"));
    // At least one day is replayed: a control value of 0 becomes 1.
    engine->prop.days = qMax(1, getCtrlValue(QStringLiteral("spDays")));
}

void Simulator::showControls()
{
    if (!engine || !qmlWin)
        return;
    if (engine->prop.date.isValid())
        setCtrlDate(QStringLiteral("dateStart"), engine->prop.date);
    setCtrlChecked(QStringLiteral("btnDoM"), engine->prop.replayDoM);
    setCtrlValue(QStringLiteral("spDays"), engine->prop.days);
    setCtrlVal(QStringLiteral("cbSpeed"), engine->prop.speed);
}

void Simulator::start()
{
    // A second start during a replay and a start with no instruments are both ignored.
    if (!engine || engine->isStart() || engine->symbolList()->items.isEmpty())
        return;
    // Must come before the engine starts, because the engine works from its own prop and not from
    // the controls.
    readControls();
    StartBusy(true, 0);
    // The short delay returns to the event loop, so the busy display can be drawn before
    // engine->start runs. With this as the context object, the call is dropped if the window is
    // destroyed in the meantime.
    QTimer::singleShot(10, this, [this] {
        if (engine)
            engine->start(qmlWin);
    });
}

void Simulator::stop()
{
    if (!engine || !engine->isStart())
        return;
    // Only asks. The engine is stopped in questionDialogResult when the answer for "replay_stop"
    // is yes.
    hub->questionDialogShow(qmlWin, QStringLiteral("replay_stop"),
                            tr("Are you sure you want to stop replay?\nYour trading history will be cleared!"),
                            tr("confirmation"), 0, TnData::tr("Yes"), TnData::tr("No"), 0, false,
                            Qt::WindowModal, 0);
}

void Simulator::showIdleClock()
{
    if (!engine)
        return;
    // Shows the chosen start date at midnight, the state before any replay time has passed.
    setClockText("txtDate", shortDate(engine->prop.date));
    setClockText("txtTime", QStringLiteral("00:00:00"));
}

QObject *Simulator::clockText(const char *name) const
{
    // The frame's caption clock is also named "txtTime": the replay column's comes first.
    if (QObject *column = findCtrl(QStringLiteral("itemReplayCtrl"))) {
        if (QObject *text = column->findChild<QObject *>(QLatin1String(name)))
            return text;
    }
    // Reached when the replay column is absent or holds no item of that name.
    return findCtrl(QLatin1String(name));
}

void Simulator::setClockText(const char *name, const QString &text)
{
    if (QObject *ctrl = clockText(name))
        ctrl->setProperty("text", text);
}

void Simulator::forward(int seconds)
{
    if (!engine)
        return;
    // Without a view there is no cursor to change, but the replay still moves on.
    if (!qmlWin) {
        engine->forward(seconds);
        return;
    }
    // The cursor in use is saved and put back, rather than reset to an arrow, so a cursor set
    // elsewhere survives the call.
    const QCursor before = qmlWin->cursor();
    qmlWin->setCursor(Qt::WaitCursor);
    engine->forward(seconds);
    qmlWin->setCursor(before);
}

void Simulator::loadingCancel()
{
    if (!engine || engine->isLoading())
        return;
    engine->stop();
    stopBusyIfIdle();
}

void Simulator::stopBusyIfIdle()
{
    // Both kinds of request must be finished. If details arrive while one settings request is
    // still open, the display stays until slot_UserSelfParamReady removes that request.
    if (detailsReqId == 0 && pendingRequests.isEmpty())
        StopBusy();
}

void Simulator::onLoadFinish()
{
    stopBusyIfIdle();
}

void Simulator::onNewDate(const QDateTime &val)
{
    // Besides the engine's signal, qmlInit calls this with the replay clock moved by clockOffset
    // minutes; an offset of 180 adds 10800 seconds.
    if (!qmlWin)
        return;
    setClockText("txtDate", shortDate(val.date()));
    setClockText("txtTime", val.time().toString(QStringLiteral("hh:mm:ss")));
}

void Simulator::onLoadingPropress(int val)
{
    SetBusyPropress(val);
}

// ---- Symbols ----

void Simulator::selectSymbol(SymbolInfoItem *sym, int param)
{
    Q_UNUSED(param)
    if (!qmlWin || !sym)
        return;
    // Stored before the contract model is filled, because onSelectContract gets just a contract id
    // and pairs it with this instrument. Filling first could add the contract under the previous
    // instrument.
    symbol = sym;
    // Every contract, no "-" row; for a future the view's contract selector selects the
    // current contract and reports it back through onSelectContract.
    sym->fillContrModel(&p_Contracts, qmlWin, false, false, 0,
                        QStringLiteral("setContractVisible"));
    // Other types have no contract to wait for and are added at once with contract id 0. A future
    // is added by onSelectContract.
    if (sym->idSecType != kFutureSecType)
        addSymbol(sym, 0);
}

void Simulator::onSelectContract(int id)
{
    if (symbol)
        addSymbol(symbol, id);
}

void Simulator::addSymbol(SymbolInfoItem *sym, int contrId)
{
    if (!sym || !qmlWin || !engine)
        return;
    // Indexes, instruments that are not allowed and end-of-day instruments are refused without a
    // message.
    if (sym->idSecType == kIndexSecType || !sym->isAllow || sym->endOfDay)
        return;
    MarketReplaySymList *list = engine->symbolList();
    // The limit is tested before the search for duplicates, so choosing an instrument already in a
    // full list shows the warning too. The message spells out the number, so it has to change
    // together with kMaxSymbols.
    if (list->items.size() >= kMaxSymbols) {
        hub->infoDialogShow(qmlWin, tr("Limit 5 symbols"), tr("WARNING"), tr("Close"), 3,
                            int(Qt::WindowModal), false, false);
        return;
    }
    for (const ReplaySymbolItem &row : std::as_const(list->items)) {
        // A duplicate is the same instrument with the same contract. Contracts 512 and 513 of
        // instrument 40 make two rows, while a second 512 is ignored.
        if (row.id == sym->id && row.contrId == contrId)
            return;
    }
    ReplaySymbolItem row;
    row.id = sym->id;
    row.contrId = contrId;
    linkRow(row, sym);
    list->addSymbol(row);
}

void Simulator::setCurrentRow(int row)
{
    // The row that "delete_row" acts on; -1 means none.
    currentRow = row;
}

void Simulator::setSymbolId(int val)
{
    if (qmlWin)
        setSymSelectVal(QStringLiteral("symSelect"), val);
}

void Simulator::resolveSymbols()
{
    if (!engine || !hub)
        return;
    MarketReplaySymList *list = engine->symbolList();
    QList<int> missing;
    // Goes from the last row to the first, so removing row i does not shift the rows still to be
    // visited.
    for (int i = int(list->items.size()) - 1; i >= 0; --i) {
        ReplaySymbolItem &row = list->items[i];
        if (hub->symbolList.indexOfId(row.id) < 0) {
            // row refers into the list and must not be used after the removal, hence the immediate
            // continue.
            list->removeRows(i, 1);
            continue;
        }
        // A cached instrument counts as ready when its detailReqId is 0; otherwise its own details
        // are still on the way. Two contracts of one future share an id, which is requested once.
        SymbolInfoItem *sym = hub->symbolInfoCache.value(row.id, nullptr);
        if (sym && sym->detailReqId == 0)
            row.symbol = sym;
        else if (!missing.contains(row.id))
            missing.append(row.id);
    }
    if (missing.isEmpty()) {
        // With everything cached no reply will come, so the rows are finished here directly.
        completeSymbols();
        return;
    }
    StartBusy(false, 100);
    // The hub writes the request id into detailsReqId, and on_TickerInfoReady recognises the reply
    // by it.
    hub->requestSymbolsInfo(missing, &detailsReqId);
}

void Simulator::completeSymbols()
{
    if (!engine || !hub)
        return;
    MarketReplaySymList *list = engine->symbolList();
    for (int i = int(list->items.size()) - 1; i >= 0; --i) {
        ReplaySymbolItem &row = list->items[i];
        if (row.id == 0)
            continue;
        if (!row.symbol && hub->symbolList.indexOfId(row.id) >= 0) {
            SymbolInfoItem *sym = hub->symbolInfoCache.value(row.id, nullptr);
            // The reply has come and the details are still absent or incomplete, so the row cannot
            // be played and is dropped.
            if (!sym || sym->detailReqId != 0) {
                qCInfo(lcSimulator) << "No details of replay instrument" << row.id;
                list->removeRows(i, 1);
                continue;
            }
            row.symbol = sym;
        }
        // Done for rows linked earlier as well, since restored rows still need their symbolId and
        // name set from the instrument.
        if (row.symbol)
            linkRow(row, row.symbol);
    }
    // The rows were changed through references, which the model does not notice, so the views have
    // to be told.
    list->refreshAll();
    stopBusyIfIdle();
}

void Simulator::on_TickerInfoReady(int reqId)
{
    // The signal also reports requests made elsewhere. The test for 0 matters because detailsReqId
    // is 0 while nothing is awaited, and a reply numbered 0 would match it.
    if (reqId == 0 || reqId != detailsReqId)
        return;
    // Cleared first, because completeSymbols ends in stopBusyIfIdle, which keeps the busy display
    // while this id is set.
    detailsReqId = 0;
    completeSymbols();
}

// ---- Menus, dialogs, settings ----

void Simulator::fillSetupMenu()
{
    SetupItem settings;
    settings.name = tr("Settings");
    // The action strings are the link to the handlers: onSetupMenu compares this one,
    // contextMenuProc and questionDialogResult the two below. They are not translated, unlike the
    // names.
    settings.action = QStringLiteral("module_settings");
    settings.type = TnSetupModel::ActionType;
    setupMenu.addItem(settings);

    SetupItem del;
    del.name = tr("Delete Row");
    del.action = QStringLiteral("delete_row");
    del.type = TnSetupModel::ActionType;
    contextMenu.addItem(del);
    SetupItem all;
    all.name = tr("Delete All Rows");
    all.action = QStringLiteral("delete_all_rows");
    all.type = TnSetupModel::ActionType;
    all.color = QColor(Qt::red);
    contextMenu.addItem(all);
}

void Simulator::contextMenuProc(QString pAction, QString pBaseAction)
{
    Q_UNUSED(pBaseAction)
    if (!qmlWin || !engine)
        return;
    const MarketReplaySymList *list = engine->symbolList();
    if (pAction == QLatin1String("delete_row")) {
        // No row may be selected, or the list may have become shorter since the selection.
        if (currentRow < 0 || currentRow >= list->items.size())
            return;
        // The action doubles as the question's code, so questionDialogResult receives the same
        // string.
        hub->questionDialogShow(qmlWin, pAction,
                                tr("Are you sure you want to delete %1?").arg(list->items.at(currentRow).name),
                                tr("confirmation"), 0, TnData::tr("Yes"), TnData::tr("No"), 0,
                                false, Qt::WindowModal, 0);
    } else if (pAction == QLatin1String("delete_all_rows")) {
        hub->questionDialogShow(qmlWin, pAction, tr("Are you sure you want to delete ALL rows?"),
                                tr("confirmation"), 0, TnData::tr("Yes"), TnData::tr("No"), 0,
                                false, Qt::WindowModal, 0);
    }
}

void Simulator::questionDialogResult(QString code, bool res)
{
    if (!res || !engine)
        return;
    MarketReplaySymList *list = engine->symbolList();
    if (code == QLatin1String("delete_row")) {
        // Checked again, because the list can change between the question and the answer.
        if (currentRow < 0 || currentRow >= list->items.size())
            return;
        list->removeRows(currentRow, 1);
        // The index would now point at the row that moved up, so a repeated delete could hit a row
        // nobody selected.
        currentRow = -1;
        callQml("setSymCurrentRow", {-1});
    } else if (code == QLatin1String("delete_all_rows")) {
        currentRow = -1;
        list->clear();
        // The empty table keeps no highlighted row either.
        callQml("setSymCurrentRow", {-1});
    } else if (code == QLatin1String("replay_stop")) {
        engine->stop();
        // The engine keeps playing while it loads a day: the clock then stays.
        if (!engine->isStart())
            showIdleClock();
    }
}

void Simulator::onSetupMenu(const QString &action, const QString &, const int)
{
    if (!qmlWin || action != QLatin1String("module_settings"))
        return;
    // The dialog gets the window's own prop object, which is why propDialogRes can save it without
    // collecting values first.
    callQml("propertyDialogShow",
            {action, tr("SETTINGS"), QVariant::fromValue<QObject *>(&prop), false});
}

void Simulator::propDialogRes(QString pDialog, TnBaseProp::DialogRes pRes)
{
    if (pRes == TnBaseProp::CloseRes || !qmlWin || pDialog != QLatin1String("module_settings"))
        return;
    // Restore Default stores an empty parameter, so later loads keep the schema defaults.
    hub->saveUserSelfParam(settingsName(), pRes == TnBaseProp::RestoreDefaultRes ? nullptr : &prop,
                           true);
    applySettings();
}

void Simulator::slot_UserSelfParamReady(QString name, int reqId, QString data)
{
    // Accepts replies to this window's own requests. Since applyProperties empties the set, a
    // reply that arrives after a layout was applied ends here.
    if (!qmlWin || !pendingRequests.contains(reqId))
        return;
    pendingRequests.remove(reqId);
    if (name == settingsName()) {
        TnBaseJSON::unpack(prop, data.toLatin1());
        applySettings();
    }
    stopBusyIfIdle();
}

void Simulator::applySettings()
{
    callQml("updateListProperty");
    if (!engine)
        return;
    engine->prop.accSize = prop.getInt(QStringLiteral("AccSize"));
    // The currency is stored as text: "12" gives 12, while empty or non-numeric text gives 0.
    bool ok = false;
    const int currency = prop.getString(QStringLiteral("AccCurrId")).toInt(&ok, 10);
    engine->prop.accCurrId = ok ? currency : 0;
    // An idle engine is reset after the new account values are set. A running replay is not reset,
    // so its trading history is kept.
    if (!engine->isStart())
        engine->reset();
}

void Simulator::scaleFactorChanged()
{
    if (!qmlWin)
        return;
    prop.scaleFactor = scaleFactor;
    // Untouched defaults are built again at the new scale, whereas settings the user has changed
    // are left alone.
    if (prop.isDefault) {
        prop.restoreDefault();
        applySettings();
    }
    colSym.setScale(scaleFactor);
    colPos.setScale(scaleFactor);
    colTrade.setScale(scaleFactor);
    // A table view keeps its column widths until it is laid out again, so this must follow the
    // setScale calls.
    hub->tableForceLayout(qmlWin, tvSym());
    hub->tableForceLayout(qmlWin, tvPos());
    hub->tableForceLayout(qmlWin, tvTrade());
}

// ---- Window ----

void Simulator::qmlInit()
{
    if (QObject *date = findCtrl(QStringLiteral("dateStart"))) {
        // Midnight UTC turned into local time: at UTC+3 the value is 2016-01-01 03:00.
        date->setProperty("minDate",
                          QDateTime(QDate(2016, 1, 1), QTime(0, 0), QTimeZone::utc()).toLocalTime());
    }
    if (!isLayout)
        showControls();
    // A window opened during a replay shows its clock at once.
    if (engine && engine->isStart() && engine->replayClock().isValid())
        onNewDate(engine->replayClock().addSecs(qint64(engine->clockOffset()) * 60));
    applySettings();
    // The constructor may have sent a settings request before there was a view to show the busy
    // state on.
    if (!pendingRequests.isEmpty())
        StartBusy(false, 100);
}

void Simulator::saveLayout(TnLayoutData *rec)
{
    if (!engine)
        return;
    // Brings the engine's options up to date with the controls before they are written.
    readControls();
    rec->prop = QString::fromUtf8(engine->prop.toJson());
    // Parts still at their defaults are left out, and an empty field makes applyProperties keep
    // the current values. The meaning of obj1 to obj5 must be the same in both methods.
    if (!prop.isDefault)
        rec->obj1 = QString::fromUtf8(prop.toJson());
    if (!colSym.allDefaults)
        rec->obj2 = QString::fromUtf8(colSym.toJson());
    if (!colPos.allDefaults)
        rec->obj3 = QString::fromUtf8(colPos.toJson());
    if (!colTrade.allDefaults)
        rec->obj4 = QString::fromUtf8(colTrade.toJson());
    if (!engine->symbolList()->items.isEmpty())
        rec->obj5 = QString::fromUtf8(engine->symbolList()->toJson());
}

void Simulator::applyProperties()
{
    // A late settings reply must not override the layout.
    detailsReqId = 0;
    // Dropping the ids is enough to cancel: later replies no longer match and are ignored.
    pendingRequests.clear();
    TnLayoutData &rec = layoutData;
    if (!rec.obj1.isEmpty())
        prop.fromJson(rec.obj1.toUtf8());
    if (!rec.obj2.isEmpty())
        colSym.fromJson(rec.obj2.toUtf8());
    if (!rec.obj3.isEmpty())
        colPos.fromJson(rec.obj3.toUtf8());
    if (!rec.obj4.isEmpty())
        colTrade.fromJson(rec.obj4.toUtf8());
    // The options and symbols of a running replay are not replaced by those in the layout.
    // Settings and column widths are applied in either case.
    const bool idle = engine && !engine->isStart();
    if (idle && !rec.prop.isEmpty())
        engine->prop.fromJson(rec.prop.toUtf8());
    if (qmlWin)
        showControls();
    if (idle && !rec.obj5.isEmpty()) {
        engine->symbolList()->fromJson(rec.obj5.toUtf8());
        // May set detailsReqId, and the test before StopBusy below relies on that to keep the busy
        // display on.
        resolveSymbols();
    }
    rec.clearObjects();
    if (detailsReqId == 0)
        StopBusy();
    applySettings();
}

// ---- Export ----

void Simulator::exportPosCSV(QQuickWindow *pQml, QUrl fileName)
{
    if (engine)
        StatementTable::exportCSV(&headerPos, pQml, engine->statementPos(), hub, fileName);
}

void Simulator::exportTradeCSV(QQuickWindow *pQml, QUrl fileName)
{
    if (engine)
        StatementTable::exportCSV(&headerTrade, pQml, engine->statementTrade(), hub, fileName);
}

// ---- Column widths ----

QString Simulator::symColumnKey(int col)
{
    // The order is that of the table's columns. Column 1 gives "Price", and a column outside 0 to
    // 2 gives an empty key.
    static const QStringList keys = {QStringLiteral("Symbol"), QStringLiteral("Price"),
                                     QStringLiteral("Time")};
    return keys.value(col);
}

TnColSize *Simulator::colSizeOf(const QString &table)
{
    if (table == tvSym())
        return &colSym;
    if (table == tvPos())
        return &colPos;
    if (table == tvTrade())
        return &colTrade;
    return nullptr;
}

QString Simulator::columnKey(const QString &table, int col) const
{
    if (table == tvSym())
        return symColumnKey(col);
    if (table == tvPos())
        return headerPos.columnKey(col);
    if (table == tvTrade())
        return headerTrade.columnKey(col);
    return QString();
}

int Simulator::getColSize(int col, QString pName)
{
    const TnColSize *sizes = colSizeOf(pName);
    // An unknown table name gives width 0.
    return sizes ? sizes->getSize(columnKey(pName, col)) : 0;
}

void Simulator::setColSize(int col, int size, QString pName)
{
    TnColSize *sizes = colSizeOf(pName);
    const QString key = columnKey(pName, col);
    // An unknown table or column is ignored, so no width is stored under an empty key.
    if (sizes && !key.isEmpty())
        sizes->setSize(key, size);
}

void Simulator::adjustColSize(QString pName)
{
    if (!qmlWin || !hub)
        return;
    // An empty name means all three tables. The calls below pass real names, so the recursion goes
    // one level deep.
    if (pName.isEmpty()) {
        adjustColSize(tvSym());
        adjustColSize(tvPos());
        adjustColSize(tvTrade());
        return;
    }
    TnColSize *sizes = colSizeOf(pName);
    if (!sizes)
        return;
    // Unknown names have already returned above, so the last branch stands for tvTrade alone.
    const QString fill = pName == tvSym() ? QStringLiteral("Symbol")
                       : pName == tvPos() ? QStringLiteral("DrawdownPers")
                                          : QStringLiteral("Comment");
    // The header item is found by convention: table "tvPos" goes with "tvPosHeader".
    hub->adjustColumnWidth(sizes, fill, qmlWin, nullptr, pName + QStringLiteral("Header"), pName);
}
