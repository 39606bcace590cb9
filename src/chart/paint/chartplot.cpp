#include "chart/paint/chartplot.h"

#include "chart/data/clusterchart.h"
#include "chart/paint/chartpaintutil.h"
#include "chart/paint/studyrows.h"
#include "chart/plot/tnaxis.h"
#include "qcustomplot/qllineplotitem.h"
#include "hub/tndata.h"
#include "market/symbolinfoitem.h"
#include "settings/tnbaseprop.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr qint32 kTimeFrame = 0;
constexpr qint32 kTickChart = 7;
constexpr qint32 kCkBar = 0;
constexpr qint32 kCkSingleCluster = 1;
constexpr qint32 kCkDoubleCluster = 2;
constexpr qint32 kCkBox = 3;
constexpr qint32 kCkLine = 4;
constexpr qint32 kCctClassic = 8;
constexpr qint32 kTfSession = 86460;
constexpr qint32 kSecTypeFuture = 3;
constexpr double kPixelLimit = 1e6;

// Keeps the painter out of a strip at the plot's bottom, and out of the holes, until
// released; the clip it found comes back then. Pens and brushes stay as they are, so the pen
// cache stays true.
class BottomStripClip
{
public:
    BottomStripClip(QPainter *painter, const QRect &plot, const QRect &strip,
                    const QList<QRect> &holes = QList<QRect>())
        : mPainter(painter)
    {
        const bool cut = !strip.isEmpty() && strip.top() > plot.top();
        // Without the strip, only the holes are cut out of what the clip allows.
        const int far = int(kPixelLimit);
        QRect kept(QPoint(-far, -far), QPoint(far, far));
        if (cut)
            kept = QRect(plot.topLeft(), QPoint(plot.right(), strip.top() - 1));
        QRegion without;
        for (const QRect &h : holes)
            if (h.intersects(kept))
                without += h;
        if (!cut && without.isEmpty())
            return;
        mHad = painter->hasClipping();
        if (mHad)
            mRegion = painter->clipRegion();
        // A plain rectangle where it can: the paint engine clips it fastest.
        if (without.isEmpty())
            painter->setClipRect(kept, Qt::IntersectClip);
        else
            painter->setClipRegion(QRegion(kept).subtracted(without), Qt::IntersectClip);
        mOn = true;
    }
    ~BottomStripClip() { release(); }
    void release()
    {
        if (!mOn)
            return;
        mOn = false;
        if (mHad)
            mPainter->setClipRegion(mRegion);
        else
            mPainter->setClipping(false);
    }

private:
    QPainter *mPainter;
    QRegion mRegion;
    bool mHad = false;
    bool mOn = false;
};

// "MaxValueShow" as a base-10 integer; 0 when it is not one.
int intSetting(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : 0;
}
} // namespace

int chartPixel(double x)
{
    if (std::isnan(x))
        return 0;
    if (x > kPixelLimit)
        return int(kPixelLimit);
    if (x < -kPixelLimit)
        return -int(kPixelLimit);
    return int(std::round(x));
}

void ChartPens::begin(QPainter *painter)
{
    mPainter = painter;
    mImage = painter && painter->device() && painter->device()->devType() == QInternal::Image
            && painter->worldTransform().isIdentity();
    forget();
}

void ChartPens::set(const QColor &color, int width, Qt::PenStyle style)
{
    const QRgb rgba = color.isValid() ? color.rgba() : 0;
    if (mCurrent >= 0) {
        const PenEntry &e = mPens[mCurrent];
        if (e.rgba == rgba && e.width == width && e.style == style)
            return;
    }
    for (int i = 0; i < 8; ++i) {
        const PenEntry &e = mPens[i];
        if (e.width == width && e.rgba == rgba && e.style == style) {
            mPainter->setPen(e.pen);
            mCurrent = i;
            return;
        }
    }
    PenEntry &e = mPens[mNext];
    e.rgba = rgba;
    e.width = width;
    e.style = style;
    e.pen = QPen(color.isValid() ? color : QColor(Qt::transparent), width, style);
    e.pen.setCosmetic(width == 0);
    e.pen.setCapStyle(Qt::FlatCap);
    mPainter->setPen(e.pen);
    mCurrent = mNext;
    mNext = (mNext + 1) % 8;
}

void ChartPens::setBrush(const QColor &color)
{
    const QRgb rgba = color.rgba();
    if (mCurrentBrush >= 0 && mBrushes[mCurrentBrush].rgba == rgba)
        return;
    for (int i = 0; i < 4; ++i) {
        if (mBrushes[i].used && mBrushes[i].rgba == rgba) {
            mPainter->setBrush(mBrushes[i].brush);
            mCurrentBrush = i;
            return;
        }
    }
    BrushEntry &e = mBrushes[mNextBrush];
    e.rgba = rgba;
    e.used = true;
    e.brush = QBrush(color);
    mPainter->setBrush(e.brush);
    mCurrentBrush = mNextBrush;
    mNextBrush = (mNextBrush + 1) % 4;
}

void ChartPens::noBrush()
{
    if (mCurrentBrush == -2)
        return;
    mPainter->setBrush(Qt::NoBrush);
    mCurrentBrush = -2;
}

void ChartPens::fill(const QRect &r, const QColor &c)
{
    const int w = r.right() - r.left() + 1;
    const int h = r.bottom() - r.top() + 1;
    if (w >= 2 && h >= 2) {
        mPainter->fillRect(r, c);
        return;
    }
    // On an image the one-pixel line is filled as its pixels: the same result without the
    // line rasteriser.
    if (mImage && c.alpha() == 255) {
        if (w < 2)
            mPainter->fillRect(QRect(r.left(), r.top(), 1, h), c);
        else
            mPainter->fillRect(QRect(r.left(), r.top(), w, 1), c);
        return;
    }
    set(c);
    if (w < 2)
        mPainter->drawLine(r.left(), r.top(), r.left(), r.bottom());
    else
        mPainter->drawLine(r.left(), r.top(), r.right(), r.top());
}

void ChartPens::vline(int x, int y0, int y1)
{
    if (mImage && mCurrent >= 0) {
        const PenEntry &e = mPens[mCurrent];
        if (e.width == 0 && e.style == Qt::SolidLine && qAlpha(e.rgba) == 255) {
            // A flat-capped line leaves out its lower end row, unless it has no length.
            mPainter->fillRect(QRect(x, qMin(y0, y1), 1, qMax(1, qAbs(y1 - y0))),
                               QColor::fromRgba(e.rgba));
            return;
        }
    }
    mPainter->drawLine(x, y0, x, y1);
}

ChartPlot::ChartPlot(TnAxis *keyAxis, TnAxis *valueAxis, ClusterChart *chartDoc,
                     QlLinePlotItem *plotItem, TnBaseProp *chartSettings, TnData *hub,
                     TnBaseProp *chartTradingSettings, TnBaseWin *ownerWin)
    : TnPlottable(keyAxis, valueAxis, chartDoc, plotItem, hub)
    , settings(chartSettings)
    , tradingSettings(chartTradingSettings)
    , owner(ownerWin)
    , drawTool(this)
    , mBarPixels(std::make_unique<ChartPaint::BarPixelTable>())
    , mStudyRows(std::make_unique<ChartPaint::StudyRows>())
{
    chart = chartDoc;
}

ChartPlot::~ChartPlot() = default;

int ChartPlot::scaledFontSize(int size) const
{
    return scaledFontSize(size, renderScale());
}

int ChartPlot::scaledFontSize(int size, double displayScale) const
{
    if (displayScale == 0)
        return size;
    return qMax(4, chartPixel(size * displayScale));
}

int ChartPlot::px(double key) const
{
    return chartPixel(mKeyTnAxis->coordToPixel(key));
}

int ChartPlot::py(double price) const
{
    return chartPixel(mValueTnAxis->coordToPixel(price));
}

void ChartPlot::readStyle()
{
    ClusterChart *c = chart;
    TnBaseProp *s = settings;
    posSideChart = false;
    if (c->trading && tradingSettings) {
        positionBuyColor = tradingSettings->getColor("PositionBuy");
        positionSellColor = tradingSettings->getColor("PositionSell");
        posSideChart = tradingSettings->getBool("PosSideChart");
    }
    hiddenTickColor = s->getColor("HiddenTickColor");
    hiddenTickTextColor = s->getColor("HiddenTickTextColor");
    deltaBuyColor = s->getColor("DeltaBuyColor");
    deltaSellColor = s->getColor("DeltaSellColor");
    barSideUpColor = s->getColor("BarSideUpColor");
    barSideDownColor = s->getColor("BarSideDownColor");
    barSideFlatColor = s->getColor("BarSideFlatColor");
    reverseBuyColor = s->getColor("ReverseBuyColor");
    reverseSellColor = s->getColor("ReverseSellColor");
    reverseBuyOutColor = s->getColor("ReverseBuyOutColor");
    reverseSellOutColor = s->getColor("ReverseSellOutColor");
    const QFont axisFont = mValueTnAxis->tickLabelFont();
    valueFont = axisFont;
    valueFont.setPixelSize(scaledFontSize(s->getInt("ValueFontSize")));
    clusterProfileMode = s->getBool("ClusterProfileMode");
    clusterSideLine = s->getBool("ClusterSideLine");
    clusterSideWidth = s->getInt("ClusterSideWidth");
    clusterSideRatio = clusterSideWidth <= 0 ? 5.0 : 2.0;

    const bool classic = (c->chartKind == kCkSingleCluster && c->clusterType1 == kCctClassic)
            || (c->chartKind == kCkDoubleCluster && c->clusterType2 == kCctClassic);
    if (classic) {
        TnBaseProp &p = c->stClassicProfile;
        maxLenColor = p.getColor("MaxLenColor");
        openSymColor = p.getColor("OpenSymColor");
        closeSymColor = p.getColor("CloseSymColor");
        digColor = p.getColor("DigColor");
        tpoColor = p.getColor("TPOColor");
        initialBalanceColor = p.getColor("InitialBalanceColor");
        initialBalance50Color = p.getColor("InitialBalance50Color");
        initialBalance100Color = p.getColor("InitialBalance100Color");
        tpoShowSize = p.getBool("TPO") && p.getInt("TPOSize") > 0;
        initialBalance = p.getBool("InitialBalance") && c->timeFrame == kTfSession;
        initialBalance50 = p.getBool("InitialBalance50");
        initialBalance100 = p.getBool("InitialBalance100");
    }

    barSizeShow = c->stBarSize.getBool("Show");
    if (barSizeShow) {
        barSizeColor = c->stBarSize.getColor("Color");
        barSizePosition = c->stBarSize.getString("Position");
    }
    barSizeFontSize = scaledFontSize(c->stBarSize.getInt("FontSize"));

    TnBaseProp &td = c->stTDSequential;
    tdShow = td.getBool("Show");
    tdFontSize = scaledFontSize(td.getInt("FontSize"));
    tdFont = axisFont;
    tdFont.setPixelSize(tdFontSize);
    if (tdShow) {
        tdUpColor = td.getColor("UpColor");
        tdDownColor = td.getColor("DownColor");
        const int width = td.getInt("LineWidth");
        tdLineWidth = width == 1 ? 0 : width;
        tdShowValueFrom = td.getInt("ShowValueFrom");
        tdBigFont = axisFont;
        tdBigFont.setPixelSize(qMax(1, int(tdFontSize * 1.4)));
    }

    maxValueShow = intSetting(s->getString("MaxValueShow"));
    maxVolumeColor = s->getColor("MaxVolumeColor");
    maxBuyColor = s->getColor("MaxBuyColor");
    maxSellColor = s->getColor("MaxSellColor");
    maxVolumeTextColor = s->getColor("MaxVolumeTextColor");
}

void ChartPlot::updateVisibleMaxima(int first, int last)
{
    ClusterChart *c = chart;
    const bool clusterKind = c->chartKind == kCkSingleCluster || c->chartKind == kCkDoubleCluster;
    if (!clusterProfileMode || c->clusterType1 == kCctClassic || !clusterKind)
        return;
    const int n = int(c->bars.size());
    visibleMaxima = settings->getString("ProfileScale") == QLatin1String("V")
            && (first > 0 || last < n - 1);
    if (!visibleMaxima)
        return;
    if (first == c->visibleFirst && last == c->visibleLast) {
        // Live trades grow the newest bar in place: its cells keep to the stored scale.
        if (last == n - 1 && n > 0)
            c->accumulateClusterMax(c->bars.at(n - 1), c->visibleClusterMax);
        return;
    }
    c->visibleFirst = first;
    c->visibleLast = last;
    c->visibleClusterMax.clear();
    for (int i = qMax(0, first); i <= last && i < n; ++i)
        c->accumulateClusterMax(c->bars.at(i), c->visibleClusterMax);
}

void ChartPlot::drawPlot(QPainter *painter)
{
    ClusterChart *c = chart;
    if (!c || !settings || !c->instrument)
        return;
    pens.begin(painter);
    mLabelKeepOut.clear();
    mBarLabels.clear();
    mLabelNeighbours[0] = mLabelNeighbours[1] = QRect();
    mLineLabels.clear();
    mPendingLabels.clear();
    mLateTexts.clear();
    mLabelHoles.clear();
    mPosPLBoxes.clear();
    mEdgeBand = QRect();
    mContractNames.clear();
    mLateKeepFrom = 0;
    drawCrosshair(painter);

    int first = 0;
    int last = -1;
    visibleIndexRange(first, last);
    clampToCurrentBar(first, last);

    const bool tickChart = c->chartType == kTickChart;
    if (!c->trading && c->continuousContr && c->instrument->idSecType == kSecTypeFuture
        && c->chartType == kTimeFrame && c->timeFrame >= 600 && c->timeFrame <= 604800)
        drawContractLines(painter, first, last);

    readStyle();
    // The bars may have changed since the last paint.
    mStudyRows->reset();
    // The position's texts are drawn last but keep their corner: what lies under them gives
    // way to the boxes of the one layout they are drawn with.
    const PosPLLayout posPL = c->trading ? posPLLayout(painter) : PosPLLayout();
    // A pixel around the glyphs, which start a bearing right of the layout's box.
    for (const QRect &box : posPLBoxes(posPL))
        mPosPLBoxes.append(box.adjusted(-1, 0, 2, 0));
    mEdgeBand = edgeColumnsBand();
    mPanelBoxes = mPlotItem ? mPlotItem->listPlotRects() : QList<QRect>();

    visibleMaxima = false;
    // Before the bars: their texts give way to the profile's numbers drawn over them.
    layOutHorzHists();
    // On a box chart the second time frame's profiles lie under the histogram and the cells.
    mProfilesUnder = c->chartKind == kCkBox && !tickChart && c->tf2 != 0
            && !c->periodProfiles.isEmpty();
    if (mProfilesUnder)
        drawPeriodProfiles(painter, first, last);
    drawVertHist(painter, first, last);
    drawZones(painter, first, last);

    if (c->trading) {
        if (c->positionMarks.qty != 0)
            drawPosAvgPrice(painter);
        drawOrders(painter);
    }

    // The rows' numbers stay readable: the bars, profiles and studies painted after them keep
    // out of their strip. Trading marks, the last price and drawings are not held back.
    const QRect plot = clipRect();
    const QRect strip = first < last ? vertRowTextStrip() : QRect();
    // Nor do they run into the left profile's numbers: where the first bars lie under them,
    // they leave the numbers' boxes out.
    QList<QRect> numberHoles;
    if (!mHistNumbers.isEmpty() && first <= last) {
        const int barsLeft = px(first) - qAbs(px(first + 1) - px(first));
        for (const HistNumber &n : std::as_const(mHistNumbers))
            if (n.box.right() >= barsLeft)
                numberHoles.append(n.box);
    }
    BottomStripClip stripClip(painter, plot, strip, numberHoles);

    c->labelStackUp = 0;
    c->labelStackDown = 0;
    pens.noBrush();

    if (tickChart) {
        drawLineTick(painter, first, last);
    } else {
        updateVisibleMaxima(first, last);
        switch (c->chartKind) {
        case kCkBar:
            drawBars(painter, first, last);
            break;
        case kCkSingleCluster:
            drawCluster(painter, first, last);
            break;
        case kCkDoubleCluster:
            drawDoubleCluster(painter, first, last);
            break;
        case kCkBox:
            drawBox(painter, first, last);
            break;
        case kCkLine:
            drawLine(painter, first, last);
            break;
        default:
            break;
        }
    }

    // What is placed from here on lies over the bars: their late numbers give way to it.
    mLateKeepFrom = mLabelKeepOut.size();
    if (!mProfilesUnder)
        drawPeriodProfiles(painter, first, last);
    if (!tickChart) {
        drawVwap(painter, first, last);
        drawTwap(painter, first, last);
    }
    if (c->chartType == kTimeFrame && c->timeFrame >= 60 && c->chartKind != kCkLine)
        drawUnfinishedAuction(painter, first, last);
    stripClip.release();
    drawContractNames(painter);
    if (c->trading)
        drawTrades(painter, first, last);
    // The order labels over the bars, under the book columns and the last price.
    drawPendingLabels(painter);
    pens.forget();
    pens.noBrush();

    if (!std::isnan(c->lastPrice) && c->todayDataMode == 0) {
        if (c->lastPriceLabel || c->lastPriceLine)
            drawLastPrice(painter);
        const bool withDom = c->instrument->withDom;
        if (c->isTodayTo && (c->withDoM || (c->showFlowBuySell && withDom))) {
            if (!drawEdgeHistograms(painter))
                drawShortLastPrice(painter);
        } else if (c->lastPriceLabel && !c->withDoM && !c->lastPriceLabelSide) {
            if (!drawLastPriceLabel(painter))
                drawShortLastPrice(painter);
        }
    }

    if (c->trading && c->bracketSide != 0 && c->bracket.state != 0) {
        drawTpSl(painter);
        drawPendingLabels(painter);
    }
    // The study lines keep out of the label boxes drawn so far and of the last price's label.
    BottomStripClip studiesClip(painter, plot, strip, mLabelHoles);
    // The percent is drawn over the studies; the ray labels make room for it before.
    QString completeText;
    QFont completeFont;
    QRect completeBox;
    const bool complete = barComplete(first, last, completeText, completeFont, completeBox);
    if (complete) {
        // Down under the trade marks and labels placed under the bar's low.
        completeBox.moveTop(clearAlong(completeBox, mLabelKeepOut, 1, plot.top(), plot.bottom()));
        mLabelKeepOut.append(completeBox);
    }
    mLabelKeepOut += mPosPLBoxes;
    drawHorzHists(painter);
    drawPeriodHistogram(painter, first, last);
    if (!tickChart) {
        drawAtr(painter, first, last);
        drawRsi(painter, first, last);
    }
    if (tdShow && !tickChart && c->chartKind != kCkLine)
        drawTdSequentialLines(painter, first, last);
    if (c->stWilliamsFractals.getBool("Show") && !tickChart && c->chartKind != kCkLine)
        drawWilliamsFractals(painter, first, last);
    if (c->stSupertrend.getBool("Show") && !tickChart)
        drawSupertrend(painter, first, last);
    if (c->stPivotPoints.getBool("Show") && !tickChart)
        drawPivotPoints(painter, first, last);
    if (c->movingAverageOn && !tickChart)
        drawMovingAverages(painter, first, last);
    studiesClip.release();
    BottomStripClip textsClip(painter, plot, strip);
    // The cells' numbers over the study lines, under the ray labels.
    drawLateTexts(painter);
    // The ray labels over the studies.
    drawPendingLabels(painter);
    if (complete)
        drawBarComplete(painter, completeText, completeFont, completeBox);
    textsClip.release();
    // The drawings before the line labels: a label slides clear of the notes, on its box
    // over the drawings' lines.
    drawTool.noteBoxes.clear();
    if (c->miniContrAvailable && c->miniContrDraws)
        drawTool.paintDrawings(painter, c->miniDrawList, &c->miniDrawCache, true);
    drawTool.paintDrawings(painter, c->drawList, nullptr, false);
    drawUserLineTexts(painter, mLabelKeepOut + drawTool.noteBoxes);
    clearListArea(painter);
    if (c->trading)
        drawPosPL(painter, posPL);
    drawCrosshairInfo(painter);
    clearPanelAreas(painter);
}

QRect ChartPlot::edgeColumnsBand() const
{
    const ClusterChart *c = chart;
    if (!mHub || !c->isTodayTo || std::isnan(c->lastPrice) || c->todayDataMode != 0)
        return QRect();
    const bool flow = c->showFlowBuySell && c->instrument->withDom;
    if (!c->withDoM && !flow)
        return QRect();
    // As drawEdgeHistograms places the columns; they are drawn only where they start inside.
    const QRect plot = clipRect();
    const int left = px(double(c->lastValidIndex() + 1))
            + mHub->domProp.getInt(QStringLiteral("ChartMargin"));
    if (left < plot.left() || left > plot.right())
        return QRect();
    return QRect(QPoint(left, plot.top()), plot.bottomRight());
}

bool ChartPlot::underPanel(const QRect &r) const
{
    for (const QRect &box : mPanelBoxes)
        if (box.intersects(r))
            return true;
    return false;
}

bool ChartPlot::underPosPL(const QRect &r) const
{
    for (const QRect &box : mPosPLBoxes)
        if (box.intersects(r))
            return true;
    return false;
}

QRect ChartPlot::vertRowTextStrip() const
{
    const ClusterChart *c = chart;
    const QList<VertHistItem> &rows = c->vhist2.rows;
    qint64 largest = 0;
    int columnRows = 0;
    bool texts = false;
    bool anySigned = false;
    for (const VertHistItem &row : rows) {
        if (!row.active || row.isLine || row.scaleMax == 0)
            continue;
        largest = qMax(largest, row.scaleMax);
        if (row.scaleMax > 0)
            ++columnRows;
        texts = texts || (row.colorText.isValid() && row.colorText.alpha() != 0);
        anySigned = anySigned || signedVertRow(row.hType);
    }
    if (!texts)
        return QRect();
    // The rows write their numbers only where they fit, as drawVertHist decides it.
    QRect templateBox;
    if (!vertRowTextsFit(largest, anySigned, templateBox))
        return QRect();
    const QRect plot = clipRect();
    const int textH = templateBox.height();
    // The first two rows write two lines where both have a column.
    int top = columnRows >= 2 && rows.size() >= 2 ? plot.bottom() - 2 * textH - 1
                                                   : plot.bottom() - textH;
    // Up to the top of the price level the strip cuts: a level's texts are then wholly
    // above the strip or wholly in it, never cut.
    const double tick = c->priceStep;
    if (tick > 0) {
        const double level = std::round(mValueTnAxis->pixelToCoord(top) / tick) * tick;
        const int levelTop = py(level + tick / 2);
        if (levelTop < top && levelTop > plot.top())
            top = levelTop;
    }
    return QRect(QPoint(plot.left(), top), plot.bottomRight());
}

void ChartPlot::drawShortLastPrice(QPainter *painter)
{
    ClusterChart *c = chart;
    const QCPRange keys = mKeyTnAxis->range();
    const qint64 lastValid = c->lastValidIndex();
    if (keys.upper <= double(lastValid))
        return;
    const int x = qMax(px(keys.lower), px(double(lastValid)));
    const int y = py(c->lastPrice);
    pens.set(settings->getColor("LastPriceLineColor"));
    painter->drawLine(x, y, clipRect().right(), y);
}

// Painters of the other chart kinds and overlays: each comes with its own chart feature.
