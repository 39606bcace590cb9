// The chart window's view side: fitting the plot to the bars, and the window's part of a
// layout record.
#include "module/chart/chart.h"

#include "chart/plot/dateaxis.h"
#include "chart/draw/drawlist.h"
#include "chart/overlays/linelist.h"
#include "chart/plot/priceaxis.h"
#include "hub/tndata.h"
#include "layout/tnlayoutdata.h"
#include "limits/tnlimit.h"

#include <QQuickWindow>

#include <cmath>

QCPRange Chart::followRange(const QCPRange &fitted, double price, double size)
{
    return TnPlottable::followRange(fitted, price, size);
}

QCPRange Chart::visibleItemsRange()
{
    if (!timeAxis || doc.count() == 0)
        return QCPRange(0, 0);
    const QCPRange keys = timeAxis->range();
    const qint64 first = qMax<qint64>(0, qint64(std::floor(keys.lower)));
    const qint64 last = qMin<qint64>(doc.count() - 1, qint64(std::ceil(keys.upper)));
    double low = NaN;
    double high = NaN;
    // The 2nd Chart's series is drawn on the same scale: it stays in view as well.
    const QCPRange second = doc.secondBarsRange(first, last);
    for (qint64 i = first; i <= last; ++i) {
        QCPRange r = doc.item(i)->valueRange();
        if (i == first && !std::isnan(second.lower)) {
            r.lower = std::isnan(r.lower) ? second.lower : qMin(r.lower, second.lower);
            r.upper = std::isnan(r.upper) ? second.upper : qMax(r.upper, second.upper);
        }
        if (!std::isnan(r.lower))
            low = std::isnan(low) ? r.lower : qMin(low, r.lower);
        if (!std::isnan(r.upper))
            high = std::isnan(high) ? r.upper : qMax(high, r.upper);
    }
    if (std::isnan(low) || std::isnan(high))
        return QCPRange(0, 0);
    return QCPRange(low, high);
}

void Chart::followLastPrice()
{
    if (!hasPlot() || !rightAxis || std::isnan(doc.lastPrice))
        return;
    const QCPRange bars = visibleItemsRange();
    if (!(bars.upper > bars.lower)) {
        plot->centerOnLastPrice();
        return;
    }
    const double pad = bars.size() * 0.05;
    // Only rows of a fixed height keep the range's size; other kinds widen around the bars.
    rightAxis->setRange(followRange(QCPRange(bars.lower - pad, bars.upper + pad), doc.lastPrice,
                                    fixedRows() ? rightAxis->range().size() : 0));
}

bool Chart::fixedRows() const
{
    const int kind = doc.chartKind;
    return doc.userSizeY > 0
           || (doc.cellHeight > 0 && doc.chartType != TnQmlType::TickChart
               && (kind == TnQmlType::CkSingleCluster || kind == TnQmlType::CkDoubleCluster
                   || kind == TnQmlType::CkBox));
}

QCPRange Chart::centredRange(const QCPRange &current, const QCPRange &bars, double price,
                             bool fixedRows)
{
    if (std::isnan(price))
        return current;
    double half = current.size() / 2;
    if (!fixedRows && bars.upper > bars.lower) {
        const double pad = bars.size() * 0.05;
        half = qMax(half, qMax(price - (bars.lower - pad), bars.upper + pad - price));
    }
    return QCPRange(price - half, price + half);
}

void Chart::centerOnLastPrice()
{
    if (!hasPlot() || !rightAxis || std::isnan(doc.lastPrice))
        return;
    // Centred, the price must move a sixth of the range to reach an outer third: the scale
    // stays until then, so a click aimed at a price on the axis meets that price.
    rightAxis->setRange(
            centredRange(rightAxis->range(), visibleItemsRange(), doc.lastPrice, fixedRows()));
}

// ---- The window's part of a layout record ----

namespace {

// Record fields of the settings groups that travel with the window, by group suffix.
struct RecordGroup
{
    QString TnLayoutData::*field;
    const char *suffix;
};

const RecordGroup kFirstGroups[] = {
        {&TnLayoutData::obj1, "_options"},         {&TnLayoutData::obj2, "_optionsTrading"},
        {&TnLayoutData::obj3, "_tf2Settings"},     {&TnLayoutData::obj4, "_stBarComplete"},
        {&TnLayoutData::obj5, "_stTpoVol"},        {&TnLayoutData::obj6, "_stCot"},
        {&TnLayoutData::obj7, "_stBarSize"},       {&TnLayoutData::obj8, "_stTWap"},
        {&TnLayoutData::obj9, "_stHeatmap"}};
const RecordGroup kLaterGroups[] = {{&TnLayoutData::obj11, "_stUnfinishedAuction"},
                                    {&TnLayoutData::obj12, "_stTDSequential"},
                                    {&TnLayoutData::obj13, "_stWilliamsFractals"},
                                    {&TnLayoutData::obj14, "_stMovingAverage"}};

} // namespace

void Chart::saveLayout(TnLayoutData *out)
{
    if (!out)
        return;
    if (qmlWin)
        readControlPanel();
    // A trading chart is kept on its explicit contract.
    if (doc.trading)
        doc.continuousContr = 0;
    out->prop = QString::fromUtf8(doc.toJson());
    const auto store = [this, out](const RecordGroup &g) {
        auto *set = dynamic_cast<TnBaseProp *>(settingsTarget(QLatin1String(g.suffix)));
        if (set && !set->isDefault)
            out->*g.field = QString::fromUtf8(set->toJson());
    };
    for (const RecordGroup &g : kFirstGroups)
        store(g);
    for (const RecordGroup &g : kLaterGroups)
        store(g);
    if (qmlWin) {
        out->bool1 = qmlWin->property("hideTradingPanel").toBool();
        if (findCtrl(QStringLiteral("cbTIF")))
            out->tif = getCtrlCurrentId(QStringLiteral("cbTIF"));
    }
    if (plotItem) {
        out->bool2 = plotItem->crosshairOn;
        if (out->bool2)
            out->bool3 = plotItem->globalCrosshairOn;
    }
    if (plot && plot->drawTool.changed)
        out->obj10 = QString::fromUtf8(plot->drawTool.toJson());
    if (independentMode) {
        out->snapshot = snapshotName;
        if (!snapshotName.isEmpty())
            out->snapshot_instr_id = doc.idBaseSymbol;
        if (doc.lineList)
            out->userLine = QString::fromUtf8(doc.lineList->toJson());
        if (doc.drawList)
            out->drawTool = QString::fromUtf8(doc.drawList->toJson());
        // The private limit sets: cluster, vertical histogram, other, horizontal histogram.
        QString *texts[] = {&out->limit1, &out->limit2, &out->limit3, &out->limit4};
        for (int i = 0; i < 4; ++i) {
            if (limitSets[i])
                *texts[i] = QString::fromUtf8(limitSets[i]->toJson());
        }
    }
}

void Chart::applyProperties()
{
    pendingRequests.clear();
    const auto load = [this](const RecordGroup &g) {
        const QString &text = layoutData.*g.field;
        if (TnBaseJSON *set = settingsTarget(QLatin1String(g.suffix)); set && !text.isEmpty())
            set->fromJson(text.toUtf8());
    };
    if (!layoutData.obj1.isEmpty()) {
        p_Settings.fromJson(layoutData.obj1.toUtf8());
        // Records of older versions have no value font size: it follows the axis font.
        if (!layoutData.obj1.contains(QLatin1String("ValueFontSize")))
            p_Settings.setInt(QStringLiteral("ValueFontSize"),
                              p_Settings.getInt(QStringLiteral("AxisFontSize")));
        applyPlotStyle();
    }
    for (const RecordGroup &g : kFirstGroups) {
        if (g.field != &TnLayoutData::obj1)
            load(g);
    }
    // The menu switch toggles the tick and the view's flag together.
    if (layoutData.bool1 && qmlWin && !qmlWin->property("hideTradingPanel").toBool())
        setupMenuProc(QStringLiteral("hide_trading_panel"), QString());
    for (const RecordGroup &g : kLaterGroups)
        load(g);
    if (plotItem) {
        plotItem->crosshairOn = layoutData.bool2;
        if (layoutData.bool2)
            plotItem->globalCrosshairOn = layoutData.bool3;
    }
    if (!layoutData.obj10.isEmpty() && hasPlot())
        plot->drawTool.fromJson(layoutData.obj10.toUtf8());

    if (!layoutData.prop.isEmpty()) {
        const int previous = doc.idBaseSymbol;
        doc.fromJson(layoutData.prop.toUtf8());
        emit deltaTypeChanged();
        if (doc.idAcc > 0) {
            if (doc.idAcc == 1 || (hub && hub->getAccount(doc.idAcc))) {
                // The account's selection keeps the restored instrument.
                if (doc.idBaseSymbol > 0)
                    restorePending = true;
            } else {
                doc.idAcc = 0;
            }
        }
        // The view starts out of trading mode.
        if (doc.trading && qmlWin)
            QMetaObject::invokeMethod(qmlWin, "setTrading", Q_ARG(QVariant, true));
        // The box shows the account; its selection already ran with the trading switch.
        if (doc.idAcc > 1)
            showAccountInBox();
        if (doc.idBaseSym2 > 0) {
            pendingTick2Size = doc.tick2Size;
            pendingContr2 = doc.idSym2 > 0 && doc.contContr2 == 0 ? doc.idSym2 : 0;
            setSymSelectVal(QStringLiteral("sym2Select"), doc.idBaseSym2);
        }
        prepareComboRows();
        if (doc.idBaseSymbol > 0) {
            // The record's texts stay for the selection, which restores the controls.
            restorePending = true;
            if (!layoutData.snapshot.isEmpty()) {
                setCurrentSnapshot(layoutData.snapshot);
                snapshotInstrId = doc.idBaseSymbol;
            }
            if (!symbol || doc.idBaseSymbol != previous)
                setSymbolId(doc.idBaseSymbol);
            else
                selectSymbol(symbol, 0);
            if (qmlWin) {
                setCtrlVal(QStringLiteral("cbTIF"), layoutData.tif);
                callQml("updateTradingProperty");
            }
            return;
        }
        restorePending = false;
        fillControlPanel();
    }
    layoutData.clearObjects();
    if (qmlWin) {
        setCtrlVal(QStringLiteral("cbTIF"), layoutData.tif);
        callQml("updateTradingProperty");
    }
}
