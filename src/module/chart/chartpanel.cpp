// The chart window's control panel: one setter per control, each storing its view setting
// and then repainting, clearing for the next Apply or reloading; the rules that tie the
// settings together (second-symbol chart, limit and study menus, tick-data cluster types,
// zoom sizes) and the combo period list.
#include "module/chart/chart.h"

#include "chart/plot/dateaxis.h"
#include "chart/plot/priceaxis.h"
#include "chart/plot/priceaxisticker.h"
#include "limits/limitlist.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "settings/tnpropsaver.h"
#include "trading/tradetexts.h"

#include <QLoggingCategory>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcChart)

namespace {

const QString kType = QStringLiteral("Chart");
constexpr int kTfSession = 86460;
constexpr int kTfWeek = 604800;
// Negative, so it cannot be mistaken for a period length; tests for a positive tf2 have to name it
// separately.
constexpr int kTfEuUsAsia = -2;
constexpr int kFutureType = 3;
// Futures exchanges whose sessions split into the Asia, Europe and US parts.
const QSet<int> kEuUsAsiaExchanges = {3, 5, 6, 9, 16};

// Box charts count as clusters here, while the study rules test the single and double kinds alone.
bool isClusterKind(int kind)
{
    return kind == TnQmlType::CkSingleCluster || kind == TnQmlType::CkDoubleCluster
           || kind == TnQmlType::CkBox;
}

bool isBarKind(int kind)
{
    return kind == TnQmlType::CkBar || kind == TnQmlType::CkLine;
}

// A bool of a settings group; false while the group has no such key.
bool flagOf(const TnBaseProp &group, const char *key)
{
    const QString name = QLatin1String(key);
    return group.indexOfKey(name) >= 0 && group.getBool(name);
}

// The rows keep their number: each is signalled as changed.
void notifyComboRows(ComboBarListModel &model)
{
    for (int i = 0; i < model.rows.size(); ++i)
        model.updateRow(i);
}

// The menu actions of a set of limit data types.
QSet<QString> limitKeys(const QSet<int> &types)
{
    QSet<QString> keys;
    for (int type : types)
        keys.insert(LimitList::DataTypeToStr(type));
    return keys;
}

} // namespace

// ---- Shared steps ----

void Chart::repaint()
{
    if (plotItem)
        plotItem->update();
}

// Remembers the price and time at the middle of the view before a reload. With keys from 100 to
// 200 the bar at index 150 gives the time. While the chart follows the last bar, or when the
// middle lies outside the data, the previous anchor stays untouched.
void Chart::takeViewAnchor()
{
    if (!hasPlot() || plotItem->followLastBar)
        return;
    const QCPRange keys = timeAxis->range();
    const qint64 index = qRound64((keys.lower + keys.upper) / 2);
    if (index < 0 || index >= doc.count())
        return;
    const ChartDataItem *item = doc.item(index);
    const QCPRange values = rightAxis->range();
    centerPrice = (values.lower + values.upper) / 2;
    // The precise time is preferred, since several items can share the coarser one.
    centerTime = item->preciseTime.isValid() ? item->preciseTime : item->time;
}

// A zoom set by hand survives only between kinds drawn at a comparable scale; 0 drops it. Bar to
// line keeps both sizes, single cluster to box also keeps both, single to double cluster keeps
// only the height, and bar to cluster drops both.
void Chart::keepUserSizes(double &sizeX, double &sizeY, int oldKind, int newKind)
{
    const auto both = [oldKind, newKind](std::initializer_list<int> kinds) {
        const auto in = [&kinds](int k) {
            return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
        };
        return in(oldKind) && in(newKind);
    };
    const bool bars = both({TnQmlType::CkBar, TnQmlType::CkLine});
    if (!bars && !both({TnQmlType::CkSingleCluster, TnQmlType::CkBox}))
        sizeX = 0;
    if (!bars
        && !both({TnQmlType::CkSingleCluster, TnQmlType::CkDoubleCluster, TnQmlType::CkBox}))
        sizeY = 0;
}

// ---- Rules ----

void Chart::updateSecondChartState()
{
    // Permission is worked out from scratch each time. Losing it also switches an active second
    // chart off, whereas gaining it leaves chart2Active for other code to set.
    doc.chart2Allowed = 0;
    if (doc.chart2nd && !doc.trading && doc.chartType == TnQmlType::TimeFrame
        && doc.timeFrame <= kTfSession && isBarKind(doc.chartKind))
        doc.chart2Allowed = 1;
    else
        doc.chart2Active = 0;
    // These follow the flags just set: the limit menu, for one, offers the second chart's entries
    // only while chart2Allowed is set. They run before the plot test because they matter without a
    // plot too.
    vHistChanged();
    updateClusterLimitMenu();
    if (!hasPlot())
        return;
    // The left axis serves two users, the trader's own lines and the second chart, and hides only
    // when neither needs it. setUserLines() applies the same rule, so keep the two in step.
    const bool visible = (doc.trading && doc.userLines) || doc.chart2Active;
    leftAxis->setVisible(visible);
    if (visible)
        priceTicker->resetCache();
    updateAxisMargins();
    repaint();
}

void Chart::updateClusterLimitMenu()
{
    // Everything is hidden first, so that without an instrument the menu stays empty instead of
    // showing the entries of the last one.
    for (SetupItem &item : clusterLimitMenu.items)
        item.visible = false;
    clusterLimitMenu.refresh();
    if (!symbol || doc.idBaseSymbol == 0)
        return;

    const bool tick = doc.chartType == TnQmlType::TickChart;
    const int kind = doc.chartKind;
    // Limits are kept apart by this key: a time-frame chart uses its time frame, so each period
    // has its own set, a tick chart uses -7 and the other types their negated type number.
    const int key = tick ? -7 : doc.chartType == TnQmlType::TimeFrame ? doc.timeFrame
                                                                       : -doc.chartType;
    const QString kindText = tick ? QStringLiteral("tick")
                                  : isBarKind(kind) ? QStringLiteral("bar")
                                                    : QStringLiteral("cluster");
    if (hub)
        initLimit(limitSets[0], kType, doc.idBaseSymbol, key, kindText);

    // A set, so entries added twice do no harm, as when both halves of a double cluster show the
    // same type.
    QSet<int> shown;
    if (tick) {
        shown << LimitTypes::vol << LimitTypes::delta << LimitTypes::trades
              << LimitTypes::maxTrade;
        if (exchRealtime)
            shown << LimitTypes::hideVol;
    } else if (isClusterKind(kind)) {
        // A classic first type hides the trade-size limit, except in a double cluster, whose
        // second half can still use it.
        if (!(doc.clusterType1 == TnQmlType::CctClassic && kind != TnQmlType::CkDoubleCluster))
            shown << LimitTypes::maxTrade;
        if (doc.clusterUsesDelta())
            shown << LimitTypes::imbalanceBuySell;
        if (doc.isBuySellDoubleCluster())
            shown << LimitTypes::delta << LimitTypes::deltaPers;
        // Runs once for each half shown, so a double cluster offers the limits of both its types.
        // Types without a case add nothing.
        const auto byType = [this, &shown](int type) {
            switch (type) {
            case TnQmlType::CctVol:
                shown << LimitTypes::vol;
                if (exchRealtime)
                    shown << LimitTypes::hideVol;
                break;
            case TnQmlType::CctDelta:
                shown << LimitTypes::delta << LimitTypes::deltaPers;
                break;
            case TnQmlType::CctDeltaPers:
                shown << LimitTypes::deltaPers;
                break;
            case TnQmlType::CctSell:
                shown << LimitTypes::volSell;
                break;
            case TnQmlType::CctBuy:
                shown << LimitTypes::volBuy;
                break;
            case TnQmlType::CctTrades:
                shown << LimitTypes::trades;
                break;
            case TnQmlType::CctMaxTick:
                shown << LimitTypes::maxTick;
                break;
            case TnQmlType::CctTickNum:
                shown << LimitTypes::ticks;
                break;
            default:
                break;
            }
        };
        byType(doc.clusterType1);
        if (kind == TnQmlType::CkDoubleCluster)
            byType(doc.clusterType2);
    } else {
        shown << LimitTypes::totalVol << LimitTypes::delta << LimitTypes::deltaPers
              << LimitTypes::trades << LimitTypes::ticks;
        // These two bar types draw the bar's maximum volume, so the plain volume limit applies to
        // them, under the name chosen below.
        if (kind == TnQmlType::CkBar
            && (doc.chartBarType == TnQmlType::CbtHLMV || doc.chartBarType == TnQmlType::CbtOCMV))
            shown << LimitTypes::vol;
        if (doc.chart2Allowed)
            shown << LimitTypes::chart2Vol << LimitTypes::chart2Delta;
    }

    const QString volKey = LimitList::DataTypeToStr(LimitTypes::vol);
    const bool maxVolume = !tick && kind == TnQmlType::CkBar
                           && (doc.chartBarType == TnQmlType::CbtHLMV
                               || doc.chartBarType == TnQmlType::CbtOCMV);
    const QSet<QString> keys = limitKeys(shown);
    for (SetupItem &item : clusterLimitMenu.items) {
        // The name is set on each pass and not only for the special case; otherwise "Max Volume"
        // would stay after a switch to another bar type.
        if (item.action == volKey)
            item.name = maxVolume ? tr("Max Volume")
                                  : LimitList::DataTypeToHumanStr(LimitTypes::vol);
        item.visible = keys.contains(item.action);
    }
    clusterLimitMenu.refresh();
    // A tick chart holds its data in one of two lists, and lineTime tells which. Limits are
    // applied again only when the list in use has something to mark.
    const bool holdsData = tick ? (doc.lineTime ? !doc.lineTicks.isEmpty() : !doc.ticks.isEmpty())
                                : !doc.bars.isEmpty();
    if (applied && holdsData)
        applyItemLimits();
}

void Chart::updateOtherLimitMenu()
{
    // Same hide-first step as for the cluster limits; here the parent entry also disappears when
    // no instrument is chosen.
    for (SetupItem &item : otherLimitMenu.items)
        item.visible = false;
    otherLimitMenu.refresh();
    if (!symbol || doc.idBaseSymbol == 0) {
        setupMenu.setVisible(QStringLiteral("limit_other"), false);
        return;
    }
    const bool tick = doc.chartType == TnQmlType::TickChart;
    const int key = tick ? -7 : doc.chartType == TnQmlType::TimeFrame ? doc.timeFrame
                                                                       : -doc.chartType;
    if (hub)
        initLimit(limitSets[2], kType + QStringLiteral("others"), doc.idBaseSymbol, key,
                  tick ? QStringLiteral("tick") : QStringLiteral("cluster"));

    QSet<int> shown;
    // Decides whether the parent menu entry shows at all. It is kept apart from the set because a
    // second-period profile counts even when its DataType adds no limit.
    bool any = false;
    if (domShown) {
        shown << LimitTypes::buy << LimitTypes::sell << LimitTypes::DoMdelta;
        any = true;
    }
    if (flagOf(p_Settings, "ShowFlowBuySell") && symbol->withDom) {
        shown << LimitTypes::flowBuySell;
        any = true;
    }
    // A positive period is accepted for any instrument. The Asia, Europe and US split is negative
    // and needs a future on one of the listed exchanges.
    if (doc.tf2 > 0
        || (doc.tf2 == kTfEuUsAsia && symbol->idSecType == kFutureType
            && kEuUsAsiaExchanges.contains(symbol->idExch))) {
        any = true;
        const QString name = QStringLiteral("DataType");
        const QString dataType =
                doc.tf2Settings.indexOfKey(name) >= 0 ? doc.tf2Settings.getString(name) : QString();
        // "VD" passes both tests and so offers the volume and the delta limit; an empty type
        // passes neither.
        if (dataType == QLatin1String("V") || dataType == QLatin1String("VD"))
            shown << LimitTypes::vol;
        if (dataType == QLatin1String("D") || dataType == QLatin1String("VD"))
            shown << LimitTypes::delta;
    }
    if (!tick) {
        const int kind = doc.chartKind;
        // Box charts are left out here, unlike in isClusterKind().
        const bool cluster =
                kind == TnQmlType::CkSingleCluster || kind == TnQmlType::CkDoubleCluster;
        if (flagOf(doc.stBarSize, "Show") && (cluster || kind == TnQmlType::CkLine)) {
            shown << LimitTypes::barSize;
            any = true;
        }
        if (flagOf(doc.stCot, "Show") && cluster) {
            shown << LimitTypes::cotHigh << LimitTypes::cotLow;
            any = true;
        }
    }
    const QSet<QString> keys = limitKeys(shown);
    for (SetupItem &item : otherLimitMenu.items)
        item.visible = keys.contains(item.action);
    otherLimitMenu.refresh();
    if (applied && !doc.isEmpty())
        repaint();
    setupMenu.setVisible(QStringLiteral("limit_other"), any);
}

// Only the visibility of menu entries changes; a study already switched on keeps its settings.
// Callers run this after storing the new type, kind or period, because all the tests read the
// document.
void Chart::updateStudyMenus()
{
    const int type = doc.chartType;
    const int kind = doc.chartKind;
    const bool notTick = type != TnQmlType::TickChart;
    const bool cluster = kind == TnQmlType::CkSingleCluster || kind == TnQmlType::CkDoubleCluster;
    const bool notLine = kind != TnQmlType::CkLine;
    const bool barType = notTick && type != TnQmlType::ReverseChart;

    studiesMenu.setVisible(QStringLiteral("module_stTpoVol"), notTick && cluster);
    studiesMenu.setVisible(QStringLiteral("module_stCot"), notTick && cluster);
    studiesMenu.setVisible(QStringLiteral("module_stBarSize"),
                           notTick && (cluster || kind == TnQmlType::CkLine));
    studiesMenu.setVisible(QStringLiteral("module_vwap"), notTick);
    // Needs whole bars of at least 60 on a time-frame chart, and highs and lows, which a line does
    // not draw.
    studiesMenu.setVisible(QStringLiteral("module_stUnfinishedAuction"),
                           type == TnQmlType::TimeFrame && doc.timeFrame >= 60 && notLine);
    // The time-frame tests hold for every chart type, also where the time frame is unused.
    studiesMenu.setVisible(QStringLiteral("module_stHeatmap"),
                           barType && symbol && doc.timeFrame < 3600 && symbol->withDom);
    studiesMenu.setVisible(QStringLiteral("module_stBarComplete"), barType);

    // The flag has to be refreshed before the two entries below read it.
    doc.updateClassicProfileFlag();
    settingsSubMenu.setVisible(QStringLiteral("module_stClassicProfile"), doc.classicProfile);
    settingsSubMenu.setVisible(QStringLiteral("module_ClassicSymbol"), doc.classicProfile);

    for (const char *item : {"module_stTWap", "module_stPivotPoints", "module_stATR",
                             "module_stRCI", "module_stSupertrend", "module_stMovingAverage"})
        taStudiesMenu.setVisible(QLatin1String(item), notTick);
    for (const char *item : {"module_stTDSequential", "module_stWilliamsFractals"})
        taStudiesMenu.setVisible(QLatin1String(item), notTick && notLine);
}

// On exchanges without tick data the tick-count type becomes trades and the largest-tick type
// becomes volume. True means a setter has already run with the replacement, so the caller must
// stop its own work. The replacements are not replaced again, which ends the recursion through
// setClusterType().
bool Chart::checkTickClusterTypes()
{
    if (!symbol || !hub || hub->tickDataGroups.contains(symbol->idExch))
        return false;
    const auto replacement = [](int type) {
        return type == TnQmlType::CctTickNum  ? int(TnQmlType::CctTrades)
               : type == TnQmlType::CctMaxTick ? int(TnQmlType::CctVol)
                                               : type;
    };
    bool changed = false;
    for (int which : {1, 2}) {
        qint32 &stored = which == 1 ? doc.clusterType1 : doc.clusterType2;
        // Copied, because setCtrlVal() can change the stored value through the control's own
        // handler; the comparison afterwards shows whether it did.
        const int old = stored;
        const int to = replacement(old);
        if (to == old)
            continue;
        changed = true;
        const QString name = which == 1 ? QStringLiteral("cbClusterType1")
                                        : QStringLiteral("cbClusterType2");
        setCtrlVal(name, to);
        // A control that did not report its new row (no view, or a busy guard) leaves the
        // setter to run here.
        if (stored == old) {
            if (which == 1)
                setClusterType1(to);
            else
                setClusterType2(to);
        }
    }
    return changed;
}

// ---- Setters ----

void Chart::setTF(int val, QString name)
{
    // While settings are being restored an equal value still runs through, since the menus and
    // titles that depend on it have not been brought up to date yet.
    if (val == doc.timeFrame && name == tfText && !restoring)
        return;
    doc.timeFrame = val;
    tfText = name;
    if (symbol && doc.idBaseSymbol != 0 && hub && hub->propSaver) {
        // The lookup writes into a local copy. The document changes only through the control's
        // setter, so panel and document stay equal.
        int size = doc.tickSize;
        // Tick sizes are remembered per time frame; chart types without one share the key 0.
        hub->propSaver->getTickSize(size, kType, doc.idBaseSymbol,
                                    doc.chartType == TnQmlType::TimeFrame ? doc.timeFrame : 0);
        if (size != doc.tickSize)
            setCtrlTickSize(size, QStringLiteral("tickSize"));
    }
    // The period is stored by now, which this step and the menus after it rely on.
    updateSecondChartState();
    updateClusterLimitMenu();
    vHistChanged();
    hHistChanged();
    updateOtherLimitMenu();
    updateStudyMenus();
    updateChartTitle();
    // A chart in use reloads at once. Before the first Apply, or while a load runs, the data is
    // only dropped and waits for the next Apply.
    if (!applied || loadRunning())
        clearData();
    else
        onApplyClick();
}

void Chart::setTF2(int val)
{
    if (val == doc.tf2 && !restoring)
        return;
    doc.tf2 = val;
    updateOtherLimitMenu();
    // The second-period profiles are built from data already loaded, so no reload is needed.
    if (applied) {
        buildTf2Profiles();
        repaint();
    }
}

void Chart::setRange(int val)
{
    if (val == doc.rangeValue)
        return;
    {
        // A load job may be parsing with the document's bar size.
        QMutexLocker lock(&chartMutex);
        doc.rangeValue = val;
    }
    // Even an applied chart is only cleared here and waits for Apply, unlike the reversal settings
    // below, which reload at once.
    clearData();
    updateChartTitle();
}

void Chart::setReverseVolat(int val)
{
    if (val == doc.reverseVolat)
        return;
    doc.reverseVolat = val;
    if (applied)
        onApplyClick();
    else
        clearData();
    updateChartTitle();
}

void Chart::setReverseModel(int val)
{
    if (val == doc.reverseModel)
        return;
    doc.reverseModel = val;
    if (applied)
        onApplyClick();
    else
        clearData();
}

void Chart::setChartType(int val)
{
    // Changing the type under a running load would mix its result with another kind of data, so
    // the choice is refused.
    if (loadRunning()) {
        // The control already shows the refused choice: it goes back to the type in use once
        // its own handler has run.
        QMetaObject::invokeMethod(
                this,
                [this] {
                    // The check runs when the queued call does: by then the control may be gone or
                    // already show the right type.
                    if (findCtrl(QStringLiteral("cbType"))
                        && getCtrlCurrentId(QStringLiteral("cbType")) != doc.chartType)
                        setCtrlVal(QStringLiteral("cbType"), doc.chartType);
                },
                Qt::QueuedConnection);
        qCInfo(lcChart) << objName << "chart type" << val << "refused while a load runs";
        return;
    }
    if (val == doc.chartType && !restoring)
        return;
    // The old data is dropped while the document still names the type it belongs to.
    clearData();
    const int old = doc.chartType;
    doc.chartType = val;
    updateSecondChartState();
    updateClusterLimitMenu();
    updateStudyMenus();
    vHistChanged();
    hHistChanged();
    updateOtherLimitMenu();
    updateChartTitle();
    // Zoom sizes mean different things for ticks and for bars, so they are dropped only when
    // crossing between the two. Going from time frame to another bar type keeps them.
    if ((old == TnQmlType::TickChart) != (val == TnQmlType::TickChart))
        doc.userSizeX = doc.userSizeY = 0;
}

void Chart::setChartKind(int val)
{
    if (val == doc.chartKind && !restoring)
        return;
    const int old = doc.chartKind;
    doc.chartKind = val;
    updateSecondChartState();
    doc.updateComboFlag();
    updateClusterLimitMenu();
    vHistChanged();
    hHistChanged();
    updateOtherLimitMenu();
    updateStudyMenus();
    updateChartTitle();
    // Needs the old kind, which is why it was saved before the field was overwritten.
    keepUserSizes(doc.userSizeX, doc.userSizeY, old, val);
    if (!applied || !hasPlot())
        return;
    // Box periods exist only while the box kind is shown. Both are built on entering, from the
    // periods setBox() may have stored meanwhile, and cleared on leaving.
    if (val == TnQmlType::CkBox) {
        updateBoxes(1, -1);
        updateBoxes(2, -1);
    } else if (old == TnQmlType::CkBox) {
        doc.boxPeriods1.clear();
        doc.boxPeriods2.clear();
    }
    slot_SetNormalSize();
    repaint();
}

void Chart::setBarType(int val)
{
    if (val == doc.chartBarType && !restoring)
        return;
    // The loaded bars serve every bar type, so a repaint is enough. The limit menu does depend on
    // the type, for the maximum volume entry.
    doc.chartBarType = val;
    updateClusterLimitMenu();
    if (applied)
        repaint();
}

void Chart::setClusterType1(int val)
{
    setClusterType(doc.clusterType1, val);
}

void Chart::setClusterType2(int val)
{
    setClusterType(doc.clusterType2, val);
}

// field refers to one of the document's two cluster types, so checkTickClusterTypes() may change
// it during the call.
void Chart::setClusterType(int &field, int val)
{
    if (val == field && !restoring)
        return;
    const int old = field;
    field = val;
    // Say the type goes from classic to tick count on an exchange without tick data. The inner
    // call sees a change from tick count to trades and only repaints. The classic start is known
    // out here alone, so the clearing has to happen here.
    if (checkTickClusterTypes()) {
        // The replacement ran the setter again, from the replaced value.
        if (old == TnQmlType::CctClassic && applied && hasPlot())
            clearData();
        return;
    }
    updateStudyMenus();
    updateClusterLimitMenu();
    updateChartTitle();
    if (!applied || !hasPlot())
        return;
    // Classic clusters need differently prepared data, so entering or leaving that type waits for
    // a new Apply. Other changes draw from the same data.
    if (val == TnQmlType::CctClassic || old == TnQmlType::CctClassic)
        clearData();
    else
        repaint();
}

void Chart::setBox1(int val)
{
    setBox(doc.tfBox1, val, 1);
}

void Chart::setBox2(int val)
{
    setBox(doc.tfBox2, val, 2);
}

void Chart::setBox(int &field, int val, int box)
{
    if (val == field)
        return;
    // The period is stored even when no box chart is showing; setChartKind() builds from it later.
    field = val;
    if (applied && hasPlot() && doc.chartType != TnQmlType::TickChart
        && doc.chartKind == TnQmlType::CkBox) {
        updateBoxes(box, -1);
        repaint();
    }
}

void Chart::setComboChart(bool val)
{
    doc.comboChart = val;
    updateChartTitle();
    if (applied)
        clearData();
}

void Chart::setComboMergePrice(bool val)
{
    // Merging works on the rows already loaded, so a repaint will do, while switching the combo
    // chart itself clears the data.
    doc.comboMergePrice = val;
    if (applied)
        repaint();
}

void Chart::setComboTf(int val)
{
    if (val == doc.comboTf)
        return;
    doc.comboTf = val;
    if (applied)
        clearData();
}

void Chart::setClassicTf(int val)
{
    if (val == doc.classicTf)
        return;
    doc.classicTf = val;
    if (applied)
        clearData();
}

void Chart::setViewDoM(bool val)
{
    doc.withDoM = val;
    // Showing or hiding the depth column changes the room left for bars, so the cached visible
    // range is no longer valid.
    doc.resetVisibleIndexRange();
    if (!applied)
        return;
    updateDomShown();
    // The depth stream is shared with the heatmap: hiding the column ends it only when the heatmap
    // is off too. The simulator takes no live stream.
    if (live && !simulator && hub && doc.idSymbol != 0) {
        if (domShown || doc.heatmapOn)
            hub->RegDoMStream(doc.idSymbol, objName);
        else
            hub->UnRegDoMStream(doc.idSymbol, objName);
    }
    repaint();
    // The changed width would push the last bar out of place, so a chart that follows it is
    // scrolled again.
    if (hasPlot() && plotItem->followLastBar && live) {
        plot->slot_ChartCtrl(CcAutoScroll);
        followLastPrice();
    }
}

void Chart::setHiddenTicks(bool val)
{
    doc.hiddenTicks = val;
    if (!applied || !hasPlot())
        return;
    // Hidden volume alters how a tick chart is built, so that case reloads around the saved view;
    // other charts only draw it differently.
    if (doc.chartType == TnQmlType::TickChart && exchRealtime) {
        takeViewAnchor();
        onApplyClick();
    } else {
        repaint();
    }
}

void Chart::setUserLines(bool val)
{
    doc.userLines = val;
    if (!hasPlot())
        return;
    const bool visible = (doc.trading && doc.userLines) || doc.chart2Active;
    leftAxis->setVisible(visible);
    if (visible)
        priceTicker->resetCache();
    updateAxisMargins();
    repaint();
}

void Chart::setLineTime(bool val)
{
    doc.lineTime = val;
    if (applied && hasPlot()) {
        // The anchor is looked up in the list the new value selects.
        takeViewAnchor();
        onApplyClick();
    }
    vHistChanged();
}

void Chart::set2ndChart(bool val)
{
    // Stored first, because updateSecondChartState() decides from it whether a second chart is
    // allowed.
    doc.chart2nd = val;
    updateSecondChartState();
    updateChartTitle();
    if (applied)
        clearData();
}

// A positive val multiplies the tick size and a negative one divides it: from 4, a val of 2 gives
// 8 and -2 gives 2. Nothing happens while today's data is still pending.
void Chart::setTickSizeX(int val)
{
    if (!symbol || todayPending || secondTodayPending || !applied || val == 0)
        return;
    // The product is formed in 64 bits and capped at 10000, so a large factor cannot overflow.
    // Division stops at 1: from 3, a val of -5 would give 0 and becomes 1.
    const int current = doc.tickSize;
    const int size = val > 0 ? int(qMin<qint64>(qint64(val) * current, 10000))
                             : qMax(current / -val, 1);
    // At either limit the size does not change, and a reload is saved.
    if (size == current)
        return;
    setCtrlTickSize(size, QStringLiteral("tickSize"));
    onApplyClick();
}

void Chart::sortGrid()
{
    doc.grid.sortRows();
    repaint();
}

// ---- Combo period list ----

void Chart::changeComboState(int pIdx)
{
    if (pIdx < 0 || pIdx >= doc.comboList.rows.size())
        return;
    ComboBarItem &row = doc.comboList.rows[pIdx];
    // Any state other than 1 counts as off and turns on.
    row.state = row.state == 1 ? 0 : 1;
    doc.comboList.updateRow(pIdx);
    if (!applied || !hasPlot() || !row.date.isValid())
        return;
    // Switching a row off, or on when its data is done, needs only a repaint. A row switched on
    // without data has to wait for the next Apply.
    if (row.state == 0 || row.done)
        repaint();
    else
        clearData();
}

void Chart::editComboList()
{
    runDialog(QStringLiteral("ComboListDialog"));
}

// Fills the rows backwards from the start date, one period per row. With months, a start in
// mid-March becomes 1 March and the rows get 1 February, 1 January and so on.
void Chart::comboAutoRange()
{
    if (!symbol)
        return;
    if (applied && hasPlot())
        clearData();
    QDate from = getCtrlDate(QStringLiteral("deFrom"), !simulator);
    if (!from.isValid())
        from = symbolDate();
    const int period = doc.comboTf;
    // Weeks and months begin on their first day; the control is corrected too, so the panel shows
    // the date really used.
    if (period > kTfSession) {
        const QDate start = period == kTfWeek ? TnData::weekStart(from) : TnData::monthStart(from);
        if (start != from) {
            from = start;
            setCtrlDate(QStringLiteral("deFrom"), from);
        }
    }
    doc.dateFrom = from;
    QDate previous = from;
    for (ComboBarItem &row : doc.comboList.rows) {
        if (period == kTfWeek)
            previous = previous.addDays(-7);
        else if (period == kTfSession)
            previous = TnData::prevTradingDay(previous.addDays(-1), symbol);
        else
            previous = previous.addMonths(-1);
        row.date = previous;
    }
    // The views learn of the new dates here; prepareComboRows() then checks them and signals the
    // rows once more.
    notifyComboRows(doc.comboList);
    prepareComboRows();
}

void Chart::comboChangeDate(bool pDate, bool pColor)
{
    if (applied && hasPlot()) {
        if (pDate) {
            // The data goes before the rows are prepared, because a changed date makes loaded rows
            // worthless. A colour change alone keeps them.
            clearData();
            prepareComboRows();
        } else if (pColor) {
            repaint();
        }
    } else if (!applied && pDate) {
        prepareComboRows();
    }
}

// Brings user-entered dates into a usable form: aligned to the period, without repeats and, for
// days, on trading days only. A row that fails loses its date and text but stays in the list, so
// row numbers do not shift.
void Chart::prepareComboRows()
{
    if (!symbol)
        return;
    const int period = doc.comboTf;
    const bool month = period > kTfSession && period != kTfWeek;
    const bool week = period == kTfWeek;
    const bool day = period <= kTfSession;
    QString format = TradeTexts::shortDateFormat();
    if (day)
        format += QStringLiteral(" ddd");
    const QDate from = doc.dateFrom.isValid() ? doc.dateFrom : symbolDate();

    QList<ComboBarItem> &rows = doc.comboList.rows;
    // All rows are aligned before any are compared: two days of the same week are different dates
    // here but the same row once aligned.
    for (ComboBarItem &row : rows) {
        if (!day && row.date.isValid())
            row.date = week ? TnData::weekStart(row.date) : TnData::monthStart(row.date);
    }
    for (int i = 0; i < rows.size(); ++i) {
        ComboBarItem &row = rows[i];
        // Every row loses its done mark, so its data counts as not loaded.
        row.done = false;
        if (!row.date.isValid())
            continue;
        bool repeated = false;
        // Only earlier rows are searched, so the first of several equal dates survives. Cleared
        // rows never match, because a valid date does not equal an invalid one.
        for (int k = 0; k < i && !repeated; ++k)
            repeated = rows.at(k).date == row.date;
        if (repeated) {
            row.date = QDate();
            continue;
        }
        row.dateText = QLocale::system().toString(row.date, format);
        row.value = std::numeric_limits<double>::quiet_NaN();
        // Months are counted across years: from March back to November of the year before is 4.
        // Week and day rows count calendar days, so two weeks are 14.
        row.offset = month ? (from.year() * 12 + from.month())
                                     - (row.date.year() * 12 + row.date.month())
                           : qint32(row.date.daysTo(from));
        const QDate last = month ? TnData::monthEnd(row.date)
                           : week ? TnData::weekEnd(row.date)
                                  : row.date;
        // The period's last day is moved back to a trading day, for example when a month ends on a
        // weekend.
        row.lastDay = TnData::prevTradingDay(last, symbol);
        // For a day row a moved date means the chosen day had no trading, so the row is dropped.
        if (day && row.lastDay != row.date)
            row.date = QDate();
    }
    // Runs last because a row can lose its date after its text was written.
    for (ComboBarItem &row : rows) {
        if (!row.date.isValid())
            row.dateText.clear();
    }
    notifyComboRows(doc.comboList);
}
