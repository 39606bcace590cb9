// The chart window: choosing the main and second instrument and their contracts, the
// exchange's contract rolls, the independent-mode switch and the control panel filled
// again from the saved document.
#include "module/chart/chart.h"

#include "chart/draw/drawlist.h"
#include "chart/overlays/linelist.h"
#include "limits/tnlimit.h"
#include "market/minicontract.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "models/tnidnamemodel.h"
#include "layout/tnlayoutdata.h"
#include "settings/tnpropsaver.h"
#include "records/tnuserdraws.h"

#include <QQuickWindow>

#include <cmath>

namespace {

// The type key for saved tick sizes and order brackets. The order size and the tarnex record are
// read without it, so they are not tied to charts.
const QString kType = QStringLiteral("Chart");
constexpr int kFutureType = 3;
// The idExch value for which applyContract lets the instrument's ls scale position sizes.
constexpr int kCryptoGroup = 12;

// Null counts as no future, so callers may pass an instrument that is not chosen yet.
bool isFuture(const SymbolInfoItem *sym)
{
    return sym && sym->idSecType == kFutureType;
}

// Drops a linked object: disconnected from the window, deleted when it was its own copy.
template<typename T>
void dropLinked(QObject *win, T *&slot)
{
    // The parent decides ownership: an object whose parent is the window is a private copy and
    // goes with the link, while one from the hub's stores is left to the others that use it.
    if (!slot)
        return;
    // Disconnecting comes first because deleteLater leaves the object alive until the event loop
    // runs, and until then it could still call the window's slots. Clearing the slot afterwards
    // lets the link functions see it as empty.
    QObject::disconnect(slot, nullptr, win, nullptr);
    if (slot->parent() == win)
        slot->deleteLater();
    slot = nullptr;
}

} // namespace

// Goes through the selector in the panel and writes nothing to the document itself; without a
// window the call has no effect.
void Chart::setSymbolId(int val)
{
    if (qmlWin)
        setSymSelectVal(QStringLiteral("symSelect"), val);
}

// Starts from the instrument's own coefficient, or 1 when that is not positive, and passes it to
// the saver to be replaced by a stored size. Time-frame charts look it up per frame, the other
// chart types share frame 0. The instrument must not be null.
int Chart::savedTickSize(const SymbolInfoItem *sym) const
{
    int size = sym->tickSizeCoeff > 0 ? sym->tickSizeCoeff : 1;
    if (hub->propSaver)
        hub->propSaver->getTickSize(size, kType, sym->id,
                                    doc.chartType == TnQmlType::TimeFrame ? doc.timeFrame : 0);
    return size;
}

namespace {

// True only for a contract that is in the instrument's list and marked active; an id that has left
// the list counts as inactive. Restoring a trading chart depends on this to avoid returning to an
// expired contract.
bool activeContract(const SymbolInfoItem *sym, int id)
{
    if (!sym || id <= 0)
        return false;
    for (const ContractItem &c : sym->contracts) {
        if (c.id == id)
            return c.active;
    }
    return false;
}

} // namespace

// The entry point for both selectors: 1 means the second instrument, any other value the main one.
// The chart is emptied before the null test, so clearing a selector also clears the data, while
// the instrument held in the document stays.
void Chart::selectSymbol(SymbolInfoItem *sym, int which)
{
    if (!qmlWin)
        return;
    clearData();
    if (!sym)
        return;
    // A trading chart needs an account before it takes an instrument. Without one the selector
    // that was used is set back to 0 and the document is left alone.
    if (doc.trading && doc.idAcc <= 0) {
        setSymSelectVal(which == 1 ? QStringLiteral("sym2Select") : QStringLiteral("symSelect"), 0);
        return;
    }
    if (which == 1) {
        selectSecondSymbol(sym);
    } else {
        selectMainSymbol(sym);
        // The slaves copy the master in one instrument.
        fillSlaveModel();
    }
}

// Switches the document to the instrument, relinks whatever depends on it, then loads the values
// saved for it, and at last, when a layout is being restored, reads the stored document over the
// result. The later steps read doc.idBaseSymbol, so it is set at the top.
void Chart::selectMainSymbol(SymbolInfoItem *sym)
{
    // Read before the id is overwritten. With no instrument yet it is 0, so the first selection
    // counts as a change even if the document already carries the same id from a stored record.
    const int previous = symbol ? doc.idBaseSymbol : 0;
    symbol = sym;
    doc.instrument = sym;
    doc.idBaseSymbol = sym->id;

    const bool trading = doc.trading;
    sym->fillContrModel(&contracts, qmlWin, trading && !simulator, !trading && !simulator, 0,
                        QStringLiteral("setContractVisible"));
    // Without contracts there is nothing further to choose, so the instrument is applied at once.
    // A future gets its contract through onSelectContract.
    if (!isFuture(sym))
        applyContract(0);

    exchRealtime = hub->isExchRealtime(sym);
    dataDelayed = sym->delayed;
    checkTickClusterTypes();
    updateClusterLimitMenu();
    initLineList(doc.lineList, doc.idBaseSymbol);
    linkDrawList(doc.drawList, doc.idBaseSymbol);
    vHistChanged();
    hHistChanged();
    slot_UpdateTime();

    // Set before the two linkMiniContract calls below, which read it to decide whether there is a
    // mini contract to link.
    doc.miniContrAvailable = miniContractOf(hub->symbolList, doc.idBaseSymbol) > 0 ? 1 : 0;
    for (const char *item : {"show_mini_contr_line", "show_mini_contr_draw"})
        setupMenu.setVisible(QLatin1String(item), doc.miniContrAvailable != 0);
    linkMiniContract(0);
    linkMiniContract(1);

    // Choosing the same instrument again keeps the snapshot name and the tick size the user has
    // set; only a real change loads the saved ones.
    if (previous != doc.idBaseSymbol) {
        // While a layout or snapshot is being restored the change of instrument belongs to it, so
        // its name must survive.
        if (!restorePending && !snapshotName.isEmpty())
            setCurrentSnapshot(QString());
        setCtrlVisible(QStringLiteral("btnViewDoM"), sym->withDom);
        setCtrlVisible(QStringLiteral("btnHiddenTicks"), sym->withTDelta);
        doc.tickSize = savedTickSize(sym);
        // One row of the chart in price units: a tick size of 5 with an md of 0.25 gives a step of
        // 1.25.
        doc.priceStep = doc.tickSize * sym->md;
        setCtrlTickSize(doc.tickSize, QStringLiteral("tickSize"));
        if (hub->propSaver)
            hub->propSaver->load(&doc.tarnex, QStringLiteral("tarnex"), QString(), doc.idBaseSymbol,
                                 0, QString());
    }

    if (doc.idAcc > 0) {
        updatePosData();
        if (hub->propSaver) {
            if (hub->propSaver->load(&orderBracket, QStringLiteral("orderBracket"), kType,
                                     doc.idBaseSymbol, doc.idAcc, QString()))
                callQml("updateBracket");
            QString size;
            if (hub->propSaver->getData(size, QStringLiteral("orderSize"), QString(),
                                        doc.idBaseSymbol, doc.idAcc, QString())) {
                bool ok = false;
                const int lots = size.toInt(&ok);
                // The stored size is text and must read as a positive whole number: "3" is taken,
                // while "0", "-1" and "2.5" leave the control as it is.
                if (ok && lots > 0)
                    setCtrlValue(QStringLiteral("spLots"), lots);
            }
        }
    }
    updateOtherLimitMenu();

    if (restorePending) {
        // Cleared before the work starts, so a selection that comes back from the controls filled
        // below does not restore a second time.
        restorePending = false;
        if (!layoutData.prop.isEmpty()) {
            // Reading the stored document can replace the contract ids with those of the day it
            // was saved, so the ones resolved just now are held aside.
            const int keptSymbol = doc.idSymbol;
            const int keptSym2 = doc.idSym2;
            doc.fromJson(layoutData.prop.toUtf8());
            doc.idBaseSymbol = sym->id;
            prepareComboRows();
            // A trading chart returns on its stored contract while that one still trades.
            const int tradedContract =
                    doc.trading && isFuture(sym) && doc.continuousContr == 0
                                    && activeContract(sym, doc.idSymbol)
                            ? doc.idSymbol
                            : 0;
            // Say 100 is stored and 105 is linked now. A continuous future goes on with 105, since
            // the roll has moved it, while a fixed contract outside trading keeps 100, which
            // fillControlPanel then selects again.
            if (keptSymbol > 0 && (!isFuture(sym) || doc.continuousContr == 1 || doc.trading))
                doc.idSymbol = keptSymbol;
            // The same rule for the second instrument: a fixed future contract keeps its stored
            // id, anything else takes the current one.
            if (doc.instrument2 && keptSym2 > 0
                && (!isFuture(doc.instrument2) || doc.contContr2 == 1))
                doc.idSym2 = keptSym2;
            // Both calls are needed. If the view has already passed the choice back,
            // onSelectContract finds the contract fixed and equal to doc.idSymbol and returns, so
            // the contract is not applied twice.
            if (tradedContract > 0 && tradedContract != doc.idSymbol) {
                selectContract(tradedContract);
                // The view routes the choice back; without one the contract is applied here.
                onSelectContract(tradedContract);
            }
            fillControlPanel();
        }
        // Must follow fillControlPanel, which still reads the limits, lines and drawings out of
        // layoutData.
        layoutData.clearObjects();
    }
}

// Takes the second instrument and then the tick size and contract that were left pending for it.
// Unlike the main instrument it has no account, orders or positions to refresh.
void Chart::selectSecondSymbol(SymbolInfoItem *sym)
{
    const int previous = doc.instrument2 ? doc.idBaseSym2 : 0;
    doc.instrument2 = sym;
    doc.idBaseSym2 = sym->id;
    sym->fillContrModel(&contracts2, qmlWin, false, !simulator, 0,
                        QStringLiteral("setContr2Visible"));
    // Here the contract id is simply the instrument's own id and the continuous mode has no
    // meaning.
    if (!isFuture(sym)) {
        doc.contContr2 = 0;
        doc.idSym2 = doc.idBaseSym2;
        updateChartTitle();
    }
    // A pending size of 1 or more wins over the saved one; the saved one is used only when the
    // instrument really changes.
    if (pendingTick2Size >= 1)
        setCtrlTickSize(pendingTick2Size, QStringLiteral("tick2Size"));
    else if (previous != doc.idBaseSym2)
        setCtrlTickSize(savedTickSize(sym), QStringLiteral("tick2Size"));
    if (pendingContr2 > 0 && isFuture(sym))
        setCtrlVal(QStringLiteral("sym2Contract"), pendingContr2);
    // Both are used up by one selection, even if the contract did not apply because this is no
    // future; otherwise they would reach the next instrument chosen.
    pendingContr2 = 0;
    pendingTick2Size = 0;
}

// Makes the contract the chart's own and refreshes what hangs on it. It does not clear loaded
// data: onSelectContract does that before calling.
void Chart::applyContract(int contractId)
{
    doc.continuousContr = 0;
    // Without an instrument, or on a trading chart without an account, the contract id stays as it
    // was and only the continuous flag and the title change.
    if (!symbol || (doc.trading && doc.idAcc <= 0)) {
        updateChartTitle();
        return;
    }
    doc.idSymbol = contractId;
    // With currInstr 512, id 0 gives contract 512 in continuous mode and id 498 gives 498 as a
    // fixed contract. For anything but a future the id passed in is ignored.
    if (!isFuture(symbol)) {
        doc.idSymbol = doc.idBaseSymbol;
    } else if (contractId == 0) {
        doc.idSymbol = symbol->currInstr;
        doc.continuousContr = 1;
    }
    const double ls = symbol->ls;
    // The lot size counts only in the one exchange group, and only if it is neither 0 nor 1 within
    // rounding: an ls of 0.001 gives 0.001 there and 1.0 in other groups.
    posSizeCoeff = symbol->idExch == kCryptoGroup && ls != 0
                                   && std::abs(ls - 1.0) > 1e-12 * std::max(1.0, std::abs(ls))
                           ? ls
                           : 1.0;
    if (qmlWin)
        qmlWin->setProperty("posSizeCoeff", posSizeCoeff);
    updateChartTitle();
    updatePosData();
    if (doc.trading) {
        fillOrderModel();
    } else {
        clearOrderRows();
        doc.deals.clear();
    }
    dropTradingMarks();
    // The slaves' positions are those in the chart's contract.
    fillSlaveModel();
}

// Acts through the selector, like setSymbolId. The test also covers a missing instrument, and id
// 0, the continuous mode, cannot be chosen this way.
void Chart::selectContract(int id)
{
    if (isFuture(symbol) && id > 0)
        setCtrlVal(QStringLiteral("symContract"), id);
}

// The early return stops a choice the selector merely repeats from emptying the chart. In
// continuous mode the same id does pass: a chart rolling on 512 becomes fixed on 512.
void Chart::onSelectContract(int id)
{
    if (symbol && id > 0 && id == doc.idSymbol && doc.continuousContr == 0)
        return;
    clearData();
    if (symbol)
        applyContract(id);
}

void Chart::onSelect2Contract(int id)
{
    if (doc.instrument2 && id > 0 && id == doc.idSym2 && doc.contContr2 == 0)
        return;
    clearData();
    if (doc.instrument2)
        setSecondContract(id);
}

// Id 0 means the current contract in continuous mode, as in applyContract. Clearing data is left
// to the caller.
void Chart::setSecondContract(int id)
{
    doc.contContr2 = 0;
    const SymbolInfoItem *second = doc.instrument2;
    if (second && !isFuture(second)) {
        doc.idSym2 = doc.idBaseSym2;
    } else if (second) {
        if (id != 0) {
            doc.idSym2 = id;
        } else {
            doc.idSym2 = second->currInstr;
            doc.contContr2 = 1;
        }
    }
    updateChartTitle();
}

// Moves continuous charts to the new contract when the exchange rolls. Trading charts and the
// simulator stay on their contract.
void Chart::slot_SymbolContrChanged(int symbol_id, int new_contr_id)
{
    if (!symbol || simulator || doc.trading)
        return;
    // The new id serves only to detect the roll. The contract itself is taken from the
    // instrument's currInstr, which must hold the new one by the time this slot runs.
    if (symbol_id == doc.idBaseSymbol && doc.continuousContr == 1
        && new_contr_id != doc.idSymbol) {
        // Has to come before applyContract, which overwrites the old contract id that this call
        // needs.
        hub->UnRezEdoruStream(doc.idSymbol, objName);
        applyContract(0);
        if (applied)
            onApplyClick();
    }
    // Not an else branch: both charts may show the same instrument, and then one roll moves both.
    if (doc.instrument2 && secondInUse && symbol_id == doc.idBaseSym2 && doc.contContr2 == 1
        && new_contr_id != doc.idSym2) {
        hub->UnRezEdoruStream(doc.idSym2, objName);
        setSecondContract(0);
        if (applied)
            onApplyClick();
    }
}

// Links the mini contract's lines for 0 and its drawings for any other value. It may be called
// again at will: a list that no longer fits is dropped first, and one that is switched off stays
// unlinked.
void Chart::linkMiniContract(int which)
{
    const bool lines = which == 0;
    if (!lines)
        doc.miniDrawCache.clear();
    // Without a mini contract this is 0, which fails the idSymbol test for a list of a real one
    // and stops the linking below.
    const int mini = doc.miniContrAvailable ? miniContractOf(hub->symbolList, doc.idBaseSymbol) : 0;
    const bool on = (lines ? doc.miniContrLine : doc.miniContrDraws) != 0;
    // A private copy is kept only for the same mini contract.
    if (lines && doc.miniLineList && (!on || doc.miniLineList->idSymbol != mini))
        dropLinked(this, doc.miniLineList);
    if (!lines && doc.miniDrawList && (!on || doc.miniDrawList->idSymbol != mini))
        dropLinked(this, doc.miniDrawList);
    if (!on || mini <= 0)
        return;
    if (lines)
        initLineList(doc.miniLineList, mini);
    else
        linkDrawList(doc.miniDrawList, mini);
}

// Leaves the slot with a private copy in independent mode and with the store's shared list
// otherwise. It is null only when there is neither independent mode nor a store.
void Chart::linkDrawList(DrawList *&slot, int symbolId)
{
    if (slot) {
        // The private copy stays across instruments; only the mode switch drops it.
        if (independentMode && slot->parent() == this)
            return;
        dropLinked(this, slot);
    }
    TnUserDraws *store = hub->userDraws;
    if (independentMode) {
        // The copy is filled through JSON, so later edits on either side do not reach the other.
        // Without a store or a shared list it starts empty.
        slot = new DrawList(symbolId, this);
        if (store) {
            slot->clock = store->clock;
            if (DrawList *shared = store->getDrawList(symbolId, false))
                slot->fromJson(shared->toJson());
        }
    } else if (store) {
        slot = store->getDrawList(symbolId, true);
    }
    // dropLinked has cut the previous connection, so linking the same shared list again does not
    // deliver its changes twice.
    if (slot)
        connect(slot, &DrawList::onChanged, this, &Chart::slot_DrawChanged);
}

// Serves two lists, told apart by the sender. A change in the mini contract's drawings only
// discards that drawing's cached form; one in the main list goes to the draw tool.
void Chart::slot_DrawChanged(const DrawItem &pDraw, UpdateKind kind)
{
    if (doc.miniDrawList && sender() == doc.miniDrawList) {
        doc.miniDrawCache.remove(pDraw.uuid);
        if (applied && hasPlot())
            repaint();
        return;
    }
    if (applied && hasPlot() && !doc.loading)
        plot->drawTool.onDrawChanged(pDraw, kind);
}

// Replaces every linked list after the mode has been switched, so that the chart works on private
// copies or on the shared lists but not on a mixture.
void Chart::independentModeChanged()
{
    if (doc.idBaseSymbol == 0)
        return;
    for (TnLimit *&slot : limitSets)
        dropLinked(this, slot);
    updateClusterLimitMenu();
    updateOtherLimitMenu();
    vHistChanged();
    hHistChanged();
    // The edited line and the undo steps belong to the lists being replaced, so neither is carried
    // over.
    doc.editedLine = LineItem();
    dropLinked(this, doc.lineList);
    initLineList(doc.lineList, doc.idBaseSymbol);
    doc.undoStack.clear();
    dropLinked(this, doc.drawList);
    linkDrawList(doc.drawList, doc.idBaseSymbol);
    dropLinked(this, doc.miniLineList);
    dropLinked(this, doc.miniDrawList);
    linkMiniContract(0);
    linkMiniContract(1);
    // A snapshot is saved in independent mode, see inputDialogResult, so a chart that returns to
    // the shared lists no longer shows one.
    if (!independentMode && !snapshotName.isEmpty())
        setCurrentSnapshot(QString());
    if (applied && hasPlot())
        plotItem->replot();
}

// Copies the restored document into the controls, then the stored objects into the private lists,
// then the dates and contract, and finally asks for a load.
void Chart::fillControlPanel()
{
    // Filling the controls can write back into the document, so these values are held here; the
    // sizes and the tick size are put back near the end.
    const double sizeX = doc.userSizeX;
    const double sizeY = doc.userSizeY;
    const int tickSize = doc.tickSize;
    const int kind = doc.chartKind;

    // True only for this run of control writes. The dates, contract and tick size further down are
    // set with the flag off.
    restoring = true;
    setCtrlVal(QStringLiteral("cbLine"), doc.lineType);
    setCtrlVal(QStringLiteral("cbType"), doc.chartType);
    setCtrlVal(QStringLiteral("cbTF"), doc.timeFrame);
    setCtrlValue(QStringLiteral("volFilter"), doc.tickVolFilter);
    setCtrlValue(QStringLiteral("reverseVolat"), doc.reverseVolat);
    setCtrlValue(QStringLiteral("reverseModel"), doc.reverseModel);
    setCtrlValue(QStringLiteral("rangeValue"), doc.rangeValue);
    setCtrlVal(QStringLiteral("cbChartKind"), kind);
    setCtrlVal(QStringLiteral("cbBarType"), doc.chartBarType);
    setCtrlVal(QStringLiteral("cbClusterType1"), doc.clusterType1);
    setCtrlVal(QStringLiteral("cbClusterType2"), doc.clusterType2);
    setCtrlVal(QStringLiteral("cbBox1"), doc.tfBox1);
    setCtrlVal(QStringLiteral("cbBox2"), doc.tfBox2);
    setCtrlVal(QStringLiteral("cbTF2"), doc.tf2);
    setCtrlVal(QStringLiteral("cbClassicTf"), doc.classicTf);
    setCtrlChecked(QStringLiteral("btnLineTime"), doc.lineTime);
    setCtrlChecked(QStringLiteral("btnHiddenTicks"), doc.hiddenTicks);
    setCtrlChecked(QStringLiteral("btnViewDoM"), doc.withDoM);
    setCtrlChecked(QStringLiteral("btnUserLines"), doc.userLines);
    setCtrlChecked(QStringLiteral("btn2ndChart"), doc.chart2nd);
    setCtrlChecked(QStringLiteral("btnCombo"), doc.comboChart);
    setCtrlChecked(QStringLiteral("btnComboMergePrice"), doc.comboMergePrice);
    setCtrlVal(QStringLiteral("cbComboTf"), doc.comboTf);
    setCtrlTime(QStringLiteral("timeFrom"), doc.timeFrom);
    setCtrlTime(QStringLiteral("timeTo"), doc.timeTo);
    restoring = false;
    if (hasPlot() && !layoutData.obj10.isEmpty())
        plot->drawTool.fromJson(layoutData.obj10.toUtf8());

    // Only private copies take the stored texts. Read into the shared lists, they would change
    // every chart linked to those.
    if (independentMode) {
        // Record order: cluster, vertical histogram, other, horizontal histogram.
        const QString *texts[] = {&layoutData.limit1, &layoutData.limit2, &layoutData.limit3,
                                  &layoutData.limit4};
        for (int i = 0; i < 4; ++i) {
            if (limitSets[i] && !texts[i]->isEmpty())
                limitSets[i]->fromJson(texts[i]->toUtf8());
        }
        updateClusterLimitMenu();
        updateOtherLimitMenu();
        vHistChanged();
        hHistChanged();
        if (doc.lineList && !layoutData.userLine.isEmpty())
            doc.lineList->fromJson(layoutData.userLine.toUtf8());
        if (doc.drawList && !layoutData.drawTool.isEmpty())
            doc.drawList->fromJson(layoutData.drawTool.toUtf8());
    }
    updateVertHistLimitMenu();

    const std::pair<const char *, bool> marks[] = {
            {"working_orders", doc.view_orders},
            {"trades", doc.view_trades},
            {"open_position", doc.view_open_pos},
            {"slave_accounts", doc.view_slave_acc},
            {"show_mini_contr_line", doc.miniContrLine != 0},
            {"show_mini_contr_draw", doc.miniContrDraws != 0},
            {"hide_global_lines", doc.hideGlobalLines != 0},
            {"hide_global_draw", doc.hideGlobalDraw}};
    for (const auto &[action, on] : marks) {
        const int at = setupMenu.indexOfAction(QLatin1String(action));
        // An action the menu does not contain gives a negative index and is skipped.
        if (at >= 0)
            setupMenu.items[at].checked = on;
    }
    setupMenu.refresh();
    // The restored switches show the mini contract's lines and drawings.
    linkMiniContract(0);
    linkMiniContract(1);
    syncHideTicks();
    emit viewPanelChanged();

    if (symbol && doc.idBaseSymbol != 0) {
        const QDate current = symbolDate();
        setCtrlDate(QStringLiteral("deFrom"), current);
        setCtrlDate(QStringLiteral("deTo"), current);
        // Only a fixed contract is selected again; a continuous chart has its current one already,
        // and a trading chart is handled in selectMainSymbol.
        if (isFuture(symbol) && doc.continuousContr == 0 && !doc.trading)
            selectContract(doc.idSymbol);
        if (doc.trading)
            doc.continuousContr = 0;
        else if (!doc.isTodayTo && doc.dateTo.isValid())
            setCtrlDate(QStringLiteral("deTo"), doc.dateTo);
        // A chart that ends today moves with the calendar: with layoutDays 5 and 20 March as the
        // current date it starts on 15 March. Otherwise the stored start date is used, unless the
        // chart starts today.
        if (doc.isTodayTo && doc.layoutDays > 0)
            setCtrlDate(QStringLiteral("deFrom"), current.addDays(-doc.layoutDays));
        else if (!doc.isTodayFrom && doc.dateFrom.isValid())
            setCtrlDate(QStringLiteral("deFrom"), doc.dateFrom);
        // Selecting the contract above may have changed the tick size, so the held one is written
        // after it.
        doc.tickSize = tickSize;
        setCtrlTickSize(tickSize, QStringLiteral("tickSize"));
    }
    doc.userSizeX = sizeX;
    doc.userSizeY = sizeY;

    // A snapshot comes here with loadKind 2 and is therefore loaded. A minimized window only keeps
    // updatePending and is not asked to redraw.
    if (loadKind != 1) {
        updatePending = true;
        if (qmlWin && qmlWin->visibility() != QWindow::Minimized) {
            qmlWin->setProperty("waitApplyClick", true);
            qmlWin->update();
        }
    }
}
