/*
 * Drives a price ladder window from the choice of account and instrument to the loading and
 * clearing of its rows. onSelectAccount, selectSymbol and selectTradeContract settle account,
 * symbol and symbolId; onApplyClick then subscribes to the market stream and has the ladder built,
 * and clearData is the common way back, run before a selection changes or a load starts. The flags
 * applied, todayLoading and ladderReady, together with pendingRequests, decide when the busy state
 * may end. Settings sets and a saved layout arrive by their own paths and end in the same load.
 */
#include "module/tradingdom/tradingdom.h"

#include "chart/overlays/linelist.h"
#include "stream/dombook.h"
#include "market/symbolhistmodel.h"
#include "market/symbolinfoitem.h"
#include "stream/symbolstream.h"
#include "hub/tndata.h"
#include "limits/tnlimit.h"
#include "replay/marketreplay.h"
#include "settings/tnpropsaver.h"
#include "stream/tradestream.h"

#include <QLoggingCategory>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

Q_LOGGING_CATEGORY(lcDoM, "tarnex.dom")

namespace {

// Prefix of the names the settings sets are stored under and key of the values kept per
// instrument, so a different text would no longer find what users have saved.
const QString kType = QStringLiteral("TradingDoM");

QString optionsName()
{
    return kType + QStringLiteral("_options");
}

QString tradingName()
{
    return kType + QStringLiteral("_optionsTrading");
}

QString columnsName()
{
    return kType + QStringLiteral("_columnVisible");
}

} // namespace

TradingDoM::TradingDoM(TnData *hub, const QString &objName, bool isLayout)
    : TnBaseWin(hub, objName, tr("Trading DoM"), tr("DoM"), isLayout)
{
    className = kType;
    allowLinkedWin = true;
    menuIndependentMode = true;
    menuCloneWindow = true;
    menuMarketReplay = true;
    menuUserLine = true;

    // Queued, so the slot runs from the event loop after the emitting code has returned, not in
    // the middle of it.
    connect(this, &TradingDoM::sig_ReqNextDay, this, &TradingDoM::slot_ReqNextDay,
            Qt::QueuedConnection);
    if (hub) {
        connect(hub, &TnData::sig_AccountListChanged, this, &TradingDoM::slot_AccountListChanged);
        connect(hub, &TnData::sig_NewSession, this, &TradingDoM::slot_NewSession);
        connect(hub, &TnData::sig_NewDoM, this, &TradingDoM::slot_NewDoM);
        connect(hub, &TnData::sig_hotkey_dom, this, &TradingDoM::SetupHotkey);
        if (hub->trading) {
            connect(hub->trading, &TnTrading::updateOrder, this, &TradingDoM::onUpdateOrder);
            connect(hub->trading, &TnTrading::updateAccPos, this, &TradingDoM::onUpdateAccPos);
            connect(hub->trading, &TnTrading::updateAccState, this, &TradingDoM::onUpdateAccState);
        }
    }

    // The defaults come before the requests below, so the window has complete sets even when an
    // answer never arrives.
    p_PropertyList.createTradingDoMProp();
    p_TradingSettings.createDoMTradingSettings();
    columnVisible.createTradingDoMColumns();
    colSize.setDefaultTradingDoM();
    prop.setDefault();

    if (!isLayout && hub) {
        const QList<std::pair<QString, TnBaseJSON *>> sets = {
                {optionsName(), &p_PropertyList},
                {tradingName(), &p_TradingSettings},
                {columnsName(), &columnVisible}};
        for (const auto &set : sets) {
            int reqId = 0;
            hub->loadUserSelfParam(set.first, &reqId, set.second);
            if (reqId != 0) {
                // The id goes into two sets: pendingRequests holds the busy state, while
                // settingsReqIds marks the settings requests among them, so that a layout or a
                // timeout can drop just these.
                pendingRequests.insert(reqId);
                settingsReqIds.insert(reqId);
            }
        }
        if (!settingsReqIds.isEmpty())
            settingsAskedAt = hub->nowUtc();
    }
    readColumnVisibility();
}

TradingDoM::~TradingDoM() = default;

QString TradingDoM::columnKey(int col)
{
    // A column number outside the list gives an empty key, which getColSize takes as width 0.
    return TnBaseProp::tradingDoMColumnKeys().value(col);
}

// Copies the column choices into plain flags, which the loading code tests instead of the set. The
// flags do not follow the set by themselves, so this has to run again after each change of
// columnVisible and before a reload that depends on it.
void TradingDoM::readColumnVisibility()
{
    const auto on = [this](const char *key) { return columnVisible.getBool(QLatin1String(key)); };
    showBid = on("Bid");
    showAsk = on("Ask");
    showToday = on("Today");
    showLTrade = on("LTrade");
    showLSell = on("LSell");
    showFSell = on("FSell");
    showFBuy = on("FBuy");
    showLBuy = on("LBuy");
    showSDelta = on("SDelta");
    showLDay = on("LDay");
    showWeek = on("Week");
    showLWeek = on("LWeek");
    showMonth = on("Month");
    showLMonth = on("LMonth");
    showContract = on("Contract");
    showDelta = on("Delta");
    showTrades = on("Trades");
}

// ---- View set-up and instrument choice ----

void TradingDoM::qmlInit()
{
    SetupHotkey();
    callQml("updateListProperty");
    callQml("updateTradingProperty");
    // The settings requests of the construction hold the window until they are answered.
    if (!pendingRequests.isEmpty())
        StartBusy(false, 100);
}

void TradingDoM::selectSymbol(SymbolInfoItem *sym, int param)
{
    Q_UNUSED(param)
    if (!qmlWin)
        return;
    // Has to come before symbol and symbolId change, because the stream is released under the old
    // symbolId.
    clearData();
    if (prop.idAcc <= 0) {
        resetCtrlSelect(QStringLiteral("symSelect"));
        return;
    }
    if (!sym)
        return;
    // Kept to tell a new instrument from the same one chosen again; the latter leaves the tick
    // size and the remembered order size as they are.
    const int previousBase = symbol ? symbol->id : 0;
    symbol = sym;
    prop.idBaseSymbol = sym->id;
    sym->fillContrModel(&p_Contracts, qmlWin, true, !simulator, 0,
                        QStringLiteral("setContractVisible"));
    // Instruments of type 3 are traded through a contract, which arrives by onSelectContract. The
    // others have no such step, so symbolId is set to the base instrument right away.
    if (sym->idSecType != 3)
        selectTradeContract(0);
    hub->tableForceLayout(qmlWin, QString());
    initLineList(lineList, prop.idBaseSymbol);
    updateLimitKinds();
    slot_UpdateTime();

    if (previousBase != prop.idBaseSymbol && hub->propSaver) {
        // A coefficient of zero or less is taken as 1, the smallest multiplier setTickSizeX
        // allows.
        int multiplier = sym->tickSizeCoeff > 0 ? sym->tickSizeCoeff : 1;
        hub->propSaver->getTickSize(multiplier, kType, prop.idBaseSymbol, 0);
        setCtrlTickSize(multiplier, QStringLiteral("tickSize"));
        loadOrderMemory();
    }

    // Second half of a restore begun in applyProperties, which had to wait for the instrument. The
    // record is read into prop once more since the selection above has written to it, and the flag
    // drops first so that later selections do not repeat this.
    if (restorePending) {
        restorePending = false;
        if (!layoutData.prop.isEmpty()) {
            prop.fromJson(layoutData.prop.toUtf8());
            applyRestoredState();
        }
        layoutData.clearObjects();
    }
}

void TradingDoM::loadOrderMemory()
{
    if (!hub->propSaver)
        return;
    if (hub->propSaver->load(&p_orderBracket, QStringLiteral("orderBracket"), kType,
                             prop.idBaseSymbol, prop.idAcc, QString()))
        callQml("updateBracket");
    QString size;
    if (hub->propSaver->getData(size, QStringLiteral("orderSize"), QString(), prop.idBaseSymbol,
                                prop.idAcc, QString())) {
        bool ok = false;
        // Only a positive whole number reaches the control: "3" sets 3 lots, while "0", "-2" or
        // "abc" leave it unchanged.
        const int lots = size.toInt(&ok);
        if (ok && lots > 0)
            setCtrlValue(QStringLiteral("spLots"), lots);
    }
}

void TradingDoM::applyRestoredState()
{
    setCtrlChecked(QStringLiteral("btnLockTrade"), prop.lockTrade);
    setCtrlChecked(QStringLiteral("btnAutoCenter"), prop.autoCenter);
    if (symbol && prop.idBaseSymbol > 0)
        setCtrlTickSize(prop.tickSize, QStringLiteral("tickSize"));
    if (independentMode && hub) {
        if (!layoutData.userLine.isEmpty() && lineList)
            lineList->fromJson(layoutData.userLine.toUtf8());
    }
    // A clone applies through the clone path.
    if (loadKind == 1)
        return;
    // A minimized window does not load now; the pending mark records that an update is still due.
    if (qmlWin && qmlWin->visibility() == QWindow::Minimized) {
        updatePending = true;
        return;
    }
    onApplyClick();
}

void TradingDoM::selectTradeContract(int contractId)
{
    if (!symbol || prop.idAcc <= 0) {
        refreshTitle();
        return;
    }
    // For type 3 a contract id of 0 stands for the instrument's current contract, any other id is
    // taken as given. For the remaining types the argument is ignored.
    if (symbol->idSecType == 3)
        symbolId = contractId == 0 ? symbol->currInstr : contractId;
    else
        symbolId = prop.idBaseSymbol;
    if (qmlWin)
        qmlWin->setProperty("posSizeCoeff", lotCoefficient());
    refreshTitle();
    showPositionData();
}

void TradingDoM::onSelectContract(int id)
{
    // Releases the former contract's stream while symbolId still names it.
    clearData();
    if (symbol)
        selectTradeContract(id);
}

void TradingDoM::onSelectAccount(int id)
{
    prop.idAcc = id;
    const AccountItem *rec = hub->getAccount(id);
    if (!rec) {
        // The order matters: clearData skips the release of the stream once symbolId is 0, so the
        // ids are reset only afterwards.
        clearData();
        symbolId = 0;
        prop.idBaseSymbol = 0;
        symbol = nullptr;
        prop.idAcc = 0;
        if (qmlWin) {
            resetCtrlSelect(QStringLiteral("cbAccount"));
            callQml("clearAccData");
            refreshTitle();
        }
        return;
    }
    account = *rec;
    refreshTitle();
    showAccountData();
    // The instrument stays when a restore is under way or the account may trade its exchange; an
    // empty list sets no limit. With exchanges 2 and 5 listed, an instrument of exchange 5 stays
    // and one of exchange 7 is replaced.
    const bool keep = restorePending
            || (symbol && symbol->idExch != 0
                && (account.exchList.isEmpty() || account.exchList.contains(symbol->idExch)));
    if (!keep) {
        clearData();
        // The account's most recent instrument that is not end-of-day only, else none.
        int recent = 0;
        for (const SymbolHistItem &r : std::as_const(hub->symbolHistModel.rows)) {
            if (r.accId == id && !r.endOfDay) {
                recent = r.symbolId;
                break;
            }
        }
        if (recent != 0)
            setSymbolId(recent);
        else
            clearSymbol();
        return;
    }
    if (!symbol)
        return;
    showPositionData();
    // An order or line picked up for moving belongs to the former account and must not be put down
    // under the new one.
    dropMoves();
    updateOrderLabels();
    loadOrderMemory();
    // The book is needed only if the instrument offers one and a bid or ask column is shown.
    if (qmlWin && applied)
        domWanted = symbol->withDom && (showBid || showAsk);
}

void TradingDoM::setAutoCenter(bool val)
{
    prop.autoCenter = val;
    if (val)
        callQml("centerDoM");
}

void TradingDoM::setLockTrade(bool val)
{
    prop.lockTrade = val;
    if (val)
        dropMoves();
}

// ---- Loading and clearing ----

void TradingDoM::onApplyClick()
{
    // Clears before the checks, so a load that is refused below leaves an empty ladder and not the
    // rows of an earlier choice.
    clearData();
    if (!qmlWin || !symbol || symbolId == 0 || prop.idAcc <= 0)
        return;
    refreshTitle();
    // A replayed window loads only while the replay engine runs.
    if (simulator && !(hub->replay && hub->replay->isStart()))
        return;
    if (symbol->endOfDay) {
        hub->infoDialogShow(qmlWin, tr("Symbol unavailable"), tr("WARNING"), tr("Close"), 3,
                            int(Qt::WindowModal), false, false);
        return;
    }
    adjustColSize(QString());
    if (hub->propSaver)
        hub->propSaver->setTickSize(prop.tickSize, kType, prop.idBaseSymbol,
                                    symbol->tickSizeCoeff > 0 ? symbol->tickSizeCoeff : 1, 0);
    applied = true;
    // Raised before the stream is asked for, so that BusyCheckStop keeps the window busy until
    // today's trades are in.
    todayLoading = true;
    domWanted = symbol->withDom && (showBid || showAsk);
    symbolDate = TnBaseWin::symbolDate();
    // In replay the engine's played ticks are loaded after the ladder, and it feeds the
    // trades and the book itself.
    if (simulator)
        todayLoading = false;
    else
        hub->RezEdoruStream(symbolId, objName, todayLoading, symbol, domWanted);
    StartBusy(true, 100);
    setCtrlVisible(QStringLiteral("txtLoading"), true);

    setHistoryPeriods();

    bool linkReady = false;
    // The returned record is owned here and freed on every way out; null means that no last trade
    // is known yet.
    const std::unique_ptr<TradeInfo> trade(hub->getLastTrade(symbolId, &linkReady, simulator));
    if (trade) {
        lastPrice = onStep(trade->price);
        // Bid and ask are taken only as a pair. The raw prices are kept beside the ones aligned to
        // the ladder step, so the exact quotes are not lost when a row spans several ticks.
        if (!std::isnan(trade->bid) && !std::isnan(trade->ask)) {
            rawBid = trade->bid;
            rawAsk = trade->ask;
            bestBid = onStep(trade->bid);
            bestAsk = onStep(trade->ask);
            bidSize = trade->bidSize;
            askSize = trade->askSize;
        }
        // The rebuild loads today's ticks when the keeper has them.
        reloadLadder();
    }
    // A replay load ends in this branch. With a ladder in place the played ticks are loaded and
    // todayLoading is raised again to wait for them; without one there is nothing to wait for and
    // the busy state is released.
    if (simulator) {
        if (ladderReady) {
            todayLoading = true;
            loadTodayTicks();
        } else {
            slot_BusyStopNoCheck();
        }
        return;
    }
    if (trade)
        return;
    // The ladder is built around the first trade or book; until then the book is looked at.
    const SymbolStream *stream = hub->tradeStream ? hub->tradeStream->symbols.value(symbolId)
                                                  : nullptr;
    // A book that is already subscribed may not change for a while, so its present state is handed
    // to slot_NewDoM as if it had just arrived, instead of waiting for the next update.
    if (stream && stream->domSubscribed) {
        QDateTime time;
        const DoMBook *book = hub->getDoMLevel(symbolId, &time, false, priceStep);
        if (book && (!book->bids.isEmpty() || !book->asks.isEmpty())) {
            slot_NewDoM(symbolId);
            return;
        }
    }
    // Upper limit of the wait in a quiet market. The slot does nothing if the ladder has been
    // built in the meantime.
    QTimer::singleShot(EmptyBookWaitMs, this, &TradingDoM::slot_BusyStopNoCheck);
}

void TradingDoM::clearStatistics()
{
    // NaN marks a price as unknown, which keeps it apart from a real price of 0; sizes and maxima
    // start at 0 so that the first larger figure replaces them.
    lastPrice = bestBid = bestAsk = rawBid = rawAsk = NaN;
    sessionHigh = sessionLow = sessionOpen = NaN;
    bidSize = askSize = 0;
    lastTradeSize = 0;
    highChanged = lowChanged = todayMaxChanged = tradesMaxChanged = openChanged = false;
    lastDayMaxChanged = bidChanged = askChanged = weekMaxChanged = lastWeekMaxChanged = false;
    monthMaxChanged = lastMonthMaxChanged = contractMaxChanged = false;
    todayVolMax = deltaMax = lastDayMax = weekMax = lastWeekMax = monthMax = lastMonthMax = 0;
    contractMax = 0;
    tradesMax = 0;
    todayVolMaxPrice = deltaMaxPrice = tradesMaxPrice = lastDayMaxPrice = weekMaxPrice = NaN;
    lastWeekMaxPrice = monthMaxPrice = lastMonthMaxPrice = contractMaxPrice = NaN;
    flowMax = lastBuySellMax = lastTradeMax = 0;
    rescaleNeeded = false;
    prevLowBid = prevBestBid = prevBestAsk = prevHighAsk = NaN;
    for (bool &pending : historyPending)
        pending = false;
}

void TradingDoM::dropMoves()
{
    moveOrderId = 0;
    movingLine.uuid = QUuid();
    if (qmlWin)
        qmlWin->setProperty("moveOrderRow", -1);
}

void TradingDoM::clearData()
{
    busy = false;
    // symbolId itself is kept, since onApplyClick calls this first and then loads the same
    // instrument again.
    if (symbolId != 0 && hub)
        hub->UnRezEdoruStream(symbolId, objName);
    clearPendingUpdate();
    // Taken by reference so that each slot is zeroed as well; an id left behind would be cancelled
    // again by the next clearing.
    for (int &reqId : historyReqIds) {
        if (reqId != 0)
            hub->cancelRequest(reqId);
        reqId = 0;
    }
    nextDayQueued[0] = nextDayQueued[1] = false;
    if (contrSpecReqId != 0)
        hub->cancelRequest(contrSpecReqId);
    contrSpecReqId = 0;
    p_DataModel.clearRows();
    p_HeaderModel.setBidAskTitles(QString(), QString());
    domWanted = false;
    todayLoading = false;
    ladderReady = false;
    dirty = lastPriceChanged = domChanged = fullRefresh = rowsRebuilt = false;
    clearStatistics();
    dropMoves();
    callQml("clearSelection");
    callQml("clearRows");
    setCtrlVisible(QStringLiteral("txtLoading"), false);
    StopBusy();
}

// Ends the busy state once nothing is outstanding, and is meant to be called after each answer: it
// returns without effect while a settings request is open, today's trades are loading or the
// ladder is not built.
void TradingDoM::BusyCheckStop()
{
    if (!qmlWin || !pendingRequests.isEmpty())
        return;
    // Only the settings held the window: nothing is loading.
    if (!applied) {
        StopBusy();
        return;
    }
    if (todayLoading || !ladderReady)
        return;
    setCtrlVisible(QStringLiteral("txtLoading"), false);
    StopBusy();
    // The rows get their data first, then the view is centred on them.
    slot_UpdateData();
    callQml("centerDoM");
}

// Gives up waiting for a ladder. Unlike BusyCheckStop it looks neither at open requests nor at
// todayLoading, which suits a market without any trade or quote.
void TradingDoM::slot_BusyStopNoCheck()
{
    if (ladderReady || !applied)
        return;
    StopBusy();
    setCtrlVisible(QStringLiteral("txtLoading"), false);
}

void TradingDoM::loadingCancel()
{
    clearData();
}

// ---- Reload triggers and modes ----

void TradingDoM::slot_NewSession(int id, bool isSim)
{
    // Both the instrument and the mode must match, so a new session in the replay does not reload
    // a live window on the same instrument, nor the other way round.
    if (applied && id == symbolId && isSim == simulator)
        onApplyClick();
}

void TradingDoM::slot_ReloadMarketData(int id)
{
    if (applied && !simulator && id == symbolId)
        onApplyClick();
}

void TradingDoM::slot_SystemResume()
{
    if (applied && !simulator)
        onApplyClick();
}

void TradingDoM::setDeltaType(int type)
{
    // The same type again must not trigger a reload, which would throw away the ladder and request
    // everything anew.
    if (type == prop.deltaType)
        return;
    prop.deltaType = type;
    emit deltaTypeChanged();
    if (applied)
        onApplyClick();
}

void TradingDoM::simulatorModeChanged()
{
    clearData();
    if (qmlWin)
        hub->tableForceLayout(qmlWin, QString());
    // The book comes from the replay engine while replaying.
    if (hub && hub->replay) {
        // Exactly one source may feed slot_NewDoM, otherwise live and replayed books would mix in
        // one ladder. The old source is disconnected before the new one is connected, and the
        // unique connection keeps a repeated call from delivering each book twice.
        if (simulator) {
            disconnect(hub, &TnData::sig_NewDoM, this, &TradingDoM::slot_NewDoM);
            connect(hub->replay, &MarketReplay::sig_NewDoM, this, &TradingDoM::slot_NewDoM,
                    Qt::UniqueConnection);
        } else {
            disconnect(hub->replay, &MarketReplay::sig_NewDoM, this, &TradingDoM::slot_NewDoM);
            connect(hub, &TnData::sig_NewDoM, this, &TradingDoM::slot_NewDoM,
                    Qt::UniqueConnection);
        }
    }
    if (simulator) {
        // Id 1 is the replay account: its record comes from the replay engine and not from the
        // hub's list, and applyProperties leaves the account control alone for it.
        prop.idAcc = 1;
        if (hub && hub->replay) {
            account = hub->replay->account();
            accountFlag = account.seen;
            accountLive = account.accFlag;
        }
        showAccountData();
        showPositionData();
    } else if (qmlWin) {
        // Back in live mode the account shown in the control is selected afresh, which also checks
        // that the instrument is still allowed for it.
        onSelectAccount(getCtrlCurrentId(QStringLiteral("cbAccount")));
    }
    updateLimitKinds();
    if (symbol && symbolId > 0)
        showContracts();
}

void TradingDoM::slot_SimilatorStart()
{
    if (!simulator)
        return;
    // The account and position are shown even if the load that follows is refused because the
    // replay engine is not running.
    showAccountData();
    showPositionData();
    onApplyClick();
}

void TradingDoM::slot_SimilatorStop()
{
    clearData();
}

void TradingDoM::independentModeChanged()
{
    // The line being moved belongs to the list that is about to be exchanged.
    movingLine.uuid = QUuid();
    if (prop.idBaseSymbol == 0)
        return;
    initLineList(lineList, prop.idBaseSymbol);
    updateLimitKinds();
}

void TradingDoM::scaleFactorChanged()
{
    if (!qmlWin)
        return;
    // Read before the defaults are restored, to see afterwards whether the new scale has changed
    // the font size. Only a set still at its defaults is rebuilt; a customized one keeps its
    // values.
    const int fontSize = p_PropertyList.getInt(QStringLiteral("FontSize"));
    p_PropertyList.scaleFactor = scaleFactor;
    p_TradingSettings.scaleFactor = scaleFactor;
    columnVisible.scaleFactor = scaleFactor;
    if (p_PropertyList.isDefault) {
        p_PropertyList.restoreDefault();
        callQml("updateListProperty");
        if (p_PropertyList.getInt(QStringLiteral("FontSize")) != fontSize
            && p_DataModel.rowCount() > 0)
            QTimer::singleShot(100, &p_DataModel, &TradingDoMModel::ResetModel);
    }
    // Column widths follow the scale whether or not the user has changed them.
    colSize.setScale(scaleFactor);
    hub->tableForceLayout(qmlWin, QString());
}

int TradingDoM::timeShift()
{
    return symbol ? symbol->utcOffset : 0;
}

void TradingDoM::selectContract(int contrId)
{
    if (symbol && symbol->idSecType == 3 && contrId > 0)
        setCtrlVal(QStringLiteral("symContract"), contrId);
}

void TradingDoM::setSymbolId(int val)
{
    if (qmlWin)
        setSymSelectVal(QStringLiteral("symSelect"), val);
}

// Releases requests and stream as clearData does, but leaves out the calls into the view, which no
// longer exists.
void TradingDoM::onQmlDestroyed()
{
    for (int &reqId : historyReqIds) {
        if (reqId != 0)
            hub->cancelRequest(reqId);
        reqId = 0;
    }
    if (symbolId != 0)
        hub->UnRezEdoruStream(symbolId, objName);
}

// ---- Saved state ----

void TradingDoM::saveLayout(TnLayoutData *rec)
{
    refreshTitle();
    if (prop.idBaseSymbol > 0)
        rec->prop = QString::fromUtf8(prop.toJson());
    // Only sets that differ from the defaults are written. An empty text in the record therefore
    // means defaults, and applyProperties skips it.
    if (!p_PropertyList.isDefault)
        rec->obj1 = QString::fromUtf8(p_PropertyList.toJson());
    if (!columnVisible.isDefault)
        rec->obj2 = QString::fromUtf8(columnVisible.toJson());
    if (!colSize.allDefaults)
        rec->obj3 = QString::fromUtf8(colSize.toJson());
    if (!p_TradingSettings.isDefault)
        rec->obj4 = QString::fromUtf8(p_TradingSettings.toJson());
    if (qmlWin) {
        rec->bool1 = qmlWin->property("hideTradingPanel").toBool();
        rec->tif = getCtrlCurrentId(QStringLiteral("cbTIF"));
    }
    // Limits and lines go into the record only in independent mode, where they belong to this
    // window alone.
    if (independentMode) {
        if (limitSets[0])
            rec->limit1 = QString::fromUtf8(limitSets[0]->toJson());
        if (lineList)
            rec->userLine = QString::fromUtf8(lineList->toJson());
    }
}

void TradingDoM::applyProperties()
{
    // A late settings answer must not overwrite the record's sets.
    for (int reqId : std::as_const(settingsReqIds))
        pendingRequests.remove(reqId);
    settingsReqIds.clear();
    if (!layoutData.obj1.isEmpty())
        p_PropertyList.fromJson(layoutData.obj1.toUtf8());
    if (!layoutData.obj2.isEmpty())
        columnVisible.fromJson(layoutData.obj2.toUtf8());
    if (!layoutData.obj3.isEmpty())
        colSize.fromJson(layoutData.obj3.toUtf8());
    if (!layoutData.obj4.isEmpty())
        p_TradingSettings.fromJson(layoutData.obj4.toUtf8());
    if (layoutData.bool1)
        setupMenuProc(QStringLiteral("hide_trading_panel"), QString());
    readColumnVisibility();
    if (!layoutData.prop.isEmpty()) {
        prop.fromJson(layoutData.prop.toUtf8());
        if (prop.idAcc > 0) {
            // The account is restored only if it still exists and an instrument was saved with it.
            // restorePending then makes onSelectAccount keep that instrument and selectSymbol
            // finish the restore.
            if (hub->hasAccount(prop.idAcc) && prop.idBaseSymbol > 0) {
                restorePending = true;
                if (prop.idAcc != 1)
                    setCtrlVal(QStringLiteral("cbAccount"), prop.idAcc);
            } else {
                prop.idAcc = 0;
            }
        }
        // With an instrument the record must outlive this call, as selectSymbol reads it again and
        // clears it; without one the restore is completed here.
        if (prop.idBaseSymbol > 0) {
            setSymbolId(prop.idBaseSymbol);
        } else {
            restorePending = false;
            applyRestoredState();
            layoutData.clearObjects();
        }
    } else {
        layoutData.clearObjects();
    }
    if (qmlWin) {
        setCtrlVal(QStringLiteral("cbTIF"), layoutData.tif);
        callQml("updateListProperty");
        callQml("updateTradingProperty");
    }
}

// ---- Settings ----

void TradingDoM::slot_UserSelfParamReady(QString name, int reqId, QString data)
{
    // An id that was dropped by a layout or a timeout is no longer in the set, so its late answer
    // is ignored here.
    if (!qmlWin || !pendingRequests.contains(reqId))
        return;
    pendingRequests.remove(reqId);
    settingsReqIds.remove(reqId);
    // A text that does not unpack leaves the set as it was.
    if (name == optionsName()) {
        TnBaseJSON::unpack(p_PropertyList, data.toLatin1());
        callQml("updateListProperty");
    } else if (name == tradingName()) {
        TnBaseJSON::unpack(p_TradingSettings, data.toLatin1());
        callQml("updateTradingProperty");
    } else if (name == columnsName()) {
        TnBaseJSON::unpack(columnVisible, data.toLatin1());
        hub->tableForceLayout(qmlWin, QString());
        // The flags are read from the set only after it has been unpacked, and the widths follow
        // the new choice of columns.
        readColumnVisibility();
        adjustColSize(QString());
    }
    BusyCheckStop();
}

// Stops waiting for settings that were never answered, so that the window does not stay busy for
// good. Nothing happens before SettingsWaitSec seconds have passed since the requests; after that
// the ids are forgotten and the sets stay as they are.
void TradingDoM::dropLateSettings(const QDateTime &now)
{
    if (settingsReqIds.isEmpty() || !settingsAskedAt.isValid()
        || settingsAskedAt.secsTo(now) < SettingsWaitSec)
        return;
    qCWarning(lcDoM) << objName << "no answer to" << settingsReqIds.size()
                     << "settings requests within" << SettingsWaitSec
                     << "s; the defaults stay";
    for (int reqId : std::as_const(settingsReqIds))
        pendingRequests.remove(reqId);
    settingsReqIds.clear();
    BusyCheckStop();
}

void TradingDoM::onTimeTick()
{
    // A clock that has been set replaces the hub's time, which lets the timeout be driven without
    // real waiting.
    dropLateSettings(clock ? clock() : hub->nowUtc());
}

void TradingDoM::propDialogRes(QString pDialog, TnBaseProp::DialogRes pRes)
{
    if (pRes == TnBaseProp::CloseRes || !qmlWin)
        return;
    const bool restored = pRes == TnBaseProp::RestoreDefaultRes;
    if (pDialog == QLatin1String("col_visible")) {
        // After a restore of the defaults null is passed in place of the set, so no copy of the
        // defaults is handed over as the user's own choice.
        hub->saveUserSelfParam(columnsName(), restored ? nullptr : &columnVisible, true);
        hub->tableForceLayout(qmlWin, QString());
        adjustColSize(QString());
        // Must precede the reload below, which decides from these flags whether the book is
        // needed.
        readColumnVisibility();
        updateLimitKinds();
        if (applied)
            onApplyClick();
    } else if (pDialog == QLatin1String("module_hotkey")) {
        hub->hotkeyDomDialogRes(pRes);
    } else if (pDialog == QLatin1String("module_settings")) {
        hub->saveUserSelfParam(optionsName(), restored ? nullptr : &p_PropertyList, true);
        // Taken before the view is updated, because lFontSize is the view's own value and would
        // afterwards already match the new setting.
        const int shownSize = qmlWin->property("lFontSize").toInt();
        callQml("updateListProperty");
        // New row heights need the rows laid out again.
        if (p_PropertyList.getInt(QStringLiteral("FontSize")) != shownSize
            && p_DataModel.rowCount() > 0)
            QTimer::singleShot(100, &p_DataModel, &TradingDoMModel::ResetModel);
    } else if (pDialog == QLatin1String("module_trading_settings")) {
        hub->saveUserSelfParam(tradingName(), restored ? nullptr : &p_TradingSettings, true);
        refreshTotalPL();
        callQml("updateTradingProperty");
    }
}

// ---- Columns, tick size and title ----

int TradingDoM::getColSize(int col, const QString &table) const
{
    // Column 17 exists only for instruments of type 3 outside replay, whatever the user has
    // chosen; with no instrument selected yet the choice still counts in live mode.
    Q_UNUSED(table)
    if (col == 17 && ((symbol && symbol->idSecType != 3) || simulator))
        return 0;
    const QString key = columnKey(col);
    if (key.isEmpty())
        return 0;
    if (columnVisible.getBool(key))
        return colSize.getSize(key);
    // The views take 1 or less as hidden; 1 keeps the first column in the layout.
    return col == 0 ? 1 : 0;
}

void TradingDoM::setColSize(int col, int size, const QString &table)
{
    Q_UNUSED(table)
    colSize.setSize(columnKey(col), size);
}

// Adds up the visible columns with one pixel between neighbours, treating the last visible one as
// the fill column. Widths of 50, 60 and 70 give 51 + 61 = 112, to which the default width of the
// third is added instead of its 70.
int TradingDoM::ladderLeastWidth() const
{
    int fill = -1;
    int others = 0;
    for (int col = 0; col < TradingDoMModel::ColumnCount; ++col) {
        const int w = getColSize(col);
        if (w <= 1)
            continue;
        if (fill >= 0)
            others += getColSize(fill) + 1;
        fill = col;
    }
    // With every column hidden column 4 stands in, so that the result never drops to zero columns.
    if (fill < 0)
        fill = 4;
    // The fill column's stored width follows the header; its default is what its texts need.
    TnColSize defaults;
    // The scale is set first so that the defaults are worked out for the present scale.
    defaults.scale = colSize.scale;
    defaults.setDefaultTradingDoM();
    return others + defaults.getSize(columnKey(fill));
}

void TradingDoM::adjustColSize(QString pName)
{
    Q_UNUSED(pName)
    if (!qmlWin)
        return;
    // A separate set with what is really on screen, since getColSize may hide a column the user
    // has switched on. The last visible column becomes the one that takes up the remaining width.
    TnBaseProp visible;
    visible.createTradingDoMColumns();
    QString fill;
    for (int col = 0; col < TradingDoMModel::ColumnCount; ++col) {
        const bool shown = getColSize(col) > 1;
        visible.setBool(columnKey(col), shown);
        if (shown)
            fill = columnKey(col);
    }
    if (fill.isEmpty())
        fill = QStringLiteral("Price");
    hub->adjustColumnWidth(&colSize, fill, qmlWin, &visible, QStringLiteral("tvHeader"), QString());
}

void TradingDoM::tvDoubleHeaderClick(int col)
{
    if (!applied || (col != 3 && col != 6 && col != 9))
        return;
    for (DoMRow &row : p_DataModel.rows) {
        // Of the three timed columns, 3 holds the last trades, 6 the last sells and 9 the last
        // buys; the check above lets no other number through.
        DoMTimedCell &cell = col == 3 ? row.lastTrade : col == 6 ? row.lastSell : row.lastBuy;
        cell.value = 0;
        cell.histSize = 0;
        cell.text.clear();
        cell.updated = 0;
    }
    // One signal covers the whole column, instead of one for each row.
    if (!p_DataModel.rows.isEmpty())
        p_DataModel.emitColumnChanged(col, 0, p_DataModel.rowCount() - 1);
}

QString TradingDoM::setTickSize(int pVal)
{
    if (!symbol)
        return QString();
    prop.tickSize = pVal;
    const double tick = symbol->md;
    double step = pVal * tick;
    if (tick != 0 && !std::isnan(step)) {
        // Brings the step back to a whole number of ticks after the floating-point product: a
        // quotient of 2.9999999 has a fraction above one half and becomes 3. With a tick of 0.25
        // and a multiplier of 4 the step is 1.
        const double q = step / tick;
        const double whole = std::floor(std::fabs(q));
        // Halves away from zero; a quotient a hair below a half still counts as the half.
        const double n = std::fabs(q) - whole >= 0.5 - 1e-12 * std::fabs(q) ? whole + 1 : whole;
        step = tick * std::copysign(n, q);
    }
    priceStep = step;
    const QString text = TnData::priceToStr(symbol, step, tick);
    // The rows were laid out for the former step and cannot be reused; the caller has to load
    // again.
    clearData();
    return text;
}

void TradingDoM::setTickSizeX(int step)
{
    if (!symbol || todayLoading || (applied && !ladderReady) || step == 0)
        return;
    const int m = prop.tickSize;
    // A positive step multiplies and a negative one divides, within 1 to 10000: from 5, a step of
    // 2 gives 10 and a step of -2 gives 2, as the division drops the remainder.
    const int next = step > 0 ? std::min(step * m, 10000) : std::max(m / -step, 1);
    if (next == m)
        return;
    // Noted before the control changes, because setTickSize clears ladderReady through clearData
    // and the test would then fail.
    const bool reload = ladderReady && applied;
    setCtrlTickSize(next, QStringLiteral("tickSize"));
    if (reload)
        onApplyClick();
}

void TradingDoM::refreshTitle()
{
    // The title names the instrument only when an account is chosen too. The footer starts with
    // the account and adds the contract's full name once there is an instrument.
    updateTitle(symbol && prop.idAcc > 0 ? symbol->symbol : QString(), QString(), 0);
    QString footer;
    if (prop.idAcc > 0) {
        footer = account.displayName;
        if (symbol)
            footer += QStringLiteral(" - ") + symbol->getFullName(symbolId, false);
    }
    setSymbolText(footer);
}

// ---- Accounts, hotkeys and live data ----

void TradingDoM::slot_AccountListChanged()
{
    if (prop.idAcc <= 0 || simulator)
        return;
    // account is a copy, so it has to be fetched again when the list changes. An account that has
    // gone takes the unknown-account path of onSelectAccount, which clears the window.
    if (const AccountItem *rec = hub->getAccount(prop.idAcc))
        account = *rec;
    else
        onSelectAccount(prop.idAcc);
}

void TradingDoM::onUpdateAccPos(int acc_id, int ticker_id, TnTrading::UpdateKind kind)
{
    Q_UNUSED(kind)
    if (acc_id != prop.idAcc || prop.idAcc <= 0)
        return;
    // A position in any instrument changes the account's figures, whereas the position display
    // concerns only the one in this ladder.
    showAccountData();
    if (ticker_id == symbolId)
        showPositionData();
}

void TradingDoM::onUpdateAccState(int acc_id)
{
    // With no account selected idAcc is 0, and the second test keeps an update with id 0 from
    // matching it.
    if (acc_id == prop.idAcc && prop.idAcc > 0)
        showAccountData();
}
