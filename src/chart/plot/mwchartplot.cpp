/*
 * Paints open-high-low-close bars in layers. The crosshair goes down first, then the optional
 * session lines, then the bars with their histogram, and last the current price line. The visible
 * index range is worked out once and handed to the grid and bar painters, while px and py turn
 * keys and prices into whole pixels, so the layers meet on the same columns and rows. Without an
 * instrument or settings nothing is painted.
 */
#include "chart/plot/mwchartplot.h"

#include "app/fuzzyround.h"
#include "app/tnqmltype.h"
#include "chart/paint/chartplot.h"
#include "chart/plot/dateaxisticker.h"
#include "chart/plot/tnaxis.h"
#include "chart/data/tradingdatacontainer.h"
#include "hub/tndata.h"
#include "market/symbolinfoitem.h"
#include "settings/tnbaseprop.h"
#include "trading/tradetexts.h"

#include <QPainter>

#include <cmath>

namespace {

// The daily grid passes this to barBeginTime as the frame; bars that get the same begin time from
// it count as one session.
constexpr int kSessionFrame = 86460;

} // namespace

MWChartPlot::MWChartPlot(TnAxis *keyAxis, TnAxis *valueAxis, ChartDataContainer *chartData,
                         QlLinePlotItem *plotItem, TnBaseProp *settings, TnData *hub)
    : TnPlottable(keyAxis, valueAxis, chartData, plotItem, hub), settings(settings)
{
}

MWChartPlot::~MWChartPlot() = default;

int MWChartPlot::px(double key) const
{
    return chartPixel(mKeyTnAxis->coordToPixel(key));
}

int MWChartPlot::py(double price) const
{
    return chartPixel(mValueTnAxis->coordToPixel(price));
}

void MWChartPlot::drawPlot(QPainter *painter)
{
    ChartDataContainer *d = mChartData;
    if (!d->instrument || !settings)
        return;
    drawCrosshair(painter);
    // An empty range to start with: the grid and bar painters both return when last is below
    // first.
    int first = 0, last = -1;
    visibleIndexRange(first, last);
    if (settings->getBool(QStringLiteral("DailyGrid")))
        drawDailyGrid(painter, first, last);
    // Done after the grid, which therefore works on the unclamped range and checks the bar count
    // itself.
    clampToCurrentBar(first, last);
    drawBars(painter, first, last);
    // A stale price is no last price: the line needs a live feed.
    if (!std::isnan(d->lastPrice) && mKeyTnAxis->range().upper > double(d->count())
        && d->todayDataMode == 0 && d->marketDataOffline == 0)
        drawLastPriceLine(painter);
}

// Draws the two lines for a valid shared crosshair, but the text only where crosshairOn is set.
// The index may lie beyond the last bar; then only the price and an extrapolated time are shown.
// The pips figure counts both end prices, so a bar spanning 10 ticks reads 11.
void MWChartPlot::drawCrosshair(QPainter *painter)
{
    const QlLinePlotItem *pi = mPlotItem;
    // Negative keys are the shared crosshair's codes (none, before or after the bars).
    const int i = fuzzyRound(pi->globalCrosshairIndex);
    // The raw value is tested as well as the rounded one, because a small negative such as -0.3
    // could round to 0 and pass for the first bar.
    if (pi->globalCrosshairIndex < 0 || i < 0)
        return;
    const QRect R = clipRect();
    const QColor color = mKeyTnAxis->tickLabelColor();
    painter->setPen(QPen(color, 0, Qt::DotLine));
    const int x = px(i);
    const int y = py(pi->globalCrosshairPrice);
    painter->drawLine(x, R.top(), x, R.bottom() - 1);
    painter->drawLine(R.left(), y, R.right() - 1, y);
    if (!pi->crosshairOn)
        return;

    const SymbolInfoItem *sym = mChartData->instrument;
    const qint64 n = mChartData->count();
    const QString timeFormat = TradeTexts::shortDateFormat() + QStringLiteral(" hh:mm");
    QString text = QStringLiteral("Price ") + TnData::priceToStr(sym, pi->globalCrosshairPrice, 0);
    if (i < n) {
        const auto *bar = static_cast<const TradingDataItem *>(mChartData->item(i));
        const auto price = [sym](double p) { return TnData::priceToStr(sym, p, 0); };
        text += QLatin1Char('\n') + bar->time.toString(timeFormat);
        text += QStringLiteral("\nHigh ") + price(bar->high);
        text += QStringLiteral("\nLow ") + price(bar->low);
        text += QStringLiteral("\nOpen ") + price(bar->open);
        text += QStringLiteral("\nClose ") + price(bar->close);
        // No pips without a tick to count them by.
        if (sym->md != 0)
            text += QStringLiteral("\nPips ")
                    + TnData::intToStr(fuzzyRoundWide(std::fabs(bar->high - bar->low) / sym->md) + 1);
        text += QStringLiteral("\nVol ") + TnData::volumeToStrStatic(bar->volume, sym);
        const qint64 delta = mChartData->deltaType == TnQmlType::DtTickDirect ? bar->deltaTick
                                                                            : bar->deltaAggr;
        text += QStringLiteral("\nDelta ") + TnData::volumeToStrStatic(delta, sym);
    } else if (n > 0) {
        // Past the last bar the time is counted on from it in whole frames: with 100 bars, index
        // 102 and a 60-second frame, 3 steps from 10:00 give 10:03.
        const QDateTime t = mChartData->item(n - 1)->time.addSecs(
                qint64(i - n + 1) * mChartData->timeFrame);
        text += QLatin1Char('\n') + t.toString(timeFormat);
    }
    painter->setFont(mValueTnAxis->tickLabelFont());
    painter->setPen(QPen(color, 0, Qt::SolidLine));
    drawInfoText(painter, text);
}

void MWChartPlot::drawDailyGrid(QPainter *painter, int first, int last)
{
    if (first < 0 || last <= first)
        return;
    const QRect R = clipRect();
    painter->setPen(QPen(settings->getColor(QStringLiteral("DailyGridColor")), 0, Qt::DotLine));
    const SymbolInfoItem *sym = mChartData->instrument;
    // The first visible bar only supplies the begin time to compare with; it gets no line of its
    // own.
    QDateTime start = TnData::barBeginTime(mChartData->item(first)->time, kSessionFrame, sym, 0);
    const qint64 n = mChartData->count();
    for (int i = first + 1; i <= last && i < n; ++i) {
        const QDateTime s = TnData::barBeginTime(mChartData->item(i)->time, kSessionFrame, sym, 0);
        // Only a later begin time starts a session, so bars sharing one draw a single line, at the
        // first of them.
        if (start < s) {
            start = s;
            const int x = px(i);
            painter->drawLine(x, R.bottom() - 1, x, R.top());
        }
    }
}

// Draws bar by bar, or merges the bars of one pixel column when they lie closer than a pixel.
// Either way a histogram column is painted before its bar, so the bar stays on top. Bars with a
// NaN high or low are skipped.
void MWChartPlot::drawBars(QPainter *painter, int first, int last)
{
    if (first < 0 || last < first)
        return;
    const QColor barColor = settings->getColor(QStringLiteral("BarColor"));
    const QColor openColor = settings->getColor(QStringLiteral("BarOpenColor"));
    const QColor closeColor = settings->getColor(QStringLiteral("BarCloseColor"));
    const QColor volColor = settings->getColor(QStringLiteral("VHistVolColor"));
    const QColor buyColor = settings->getColor(QStringLiteral("VHistBuyColor"));
    const QColor sellColor = settings->getColor(QStringLiteral("VHistSellColor"));
    const int histSize = settings->getInt(QStringLiteral("VHistSize"));
    painter->setBrush(Qt::NoBrush);
    // Width 0 is Qt's cosmetic pen, one pixel wide whatever the painter's transform.
    QPen pen(barColor, mChartData->barWidth == 1 ? 0 : mChartData->barWidth, Qt::SolidLine);

    const QRect R = clipRect();
    // Length of the open and close ticks, 0.4 of the bar spacing: bars 10 pixels apart get ticks
    // of about 4.
    const int t = px(first + 0.4) - px(first);
    // For another kind of container the cast gives null, both maxima stay 0 and no histogram is
    // drawn.
    const auto *bars = dynamic_cast<const TradingDataContainer *>(mChartData);
    const qint64 maxVolume = bars ? bars->maxVolume : 0;
    // The maximum is chosen by the same deltaType test as deltaOf, so a delta is scaled against
    // its own kind.
    const qint64 maxDelta = !bars ? 0
            : mChartData->deltaType == TnQmlType::DtTickDirect ? bars->maxDeltaTick
                                                               : bars->maxDeltaAggressor;
    // Pixel height of the largest volume: a 400-pixel plot with VHistSize 25 gives 100. A positive
    // H implies a positive maxVolume, and histogram is called only then, which keeps its division
    // by maxVolume valid.
    const qint64 H = histMode != QLatin1String("-") && maxVolume > 0
            ? qint64(R.height()) * histSize / 100
            : 0;
    const bool volumeMode = histMode == QLatin1String("V") || histMode == QLatin1String("VD");
    const bool deltaMode = histMode == QLatin1String("D") || histMode == QLatin1String("VD");
    const int bottom = R.bottom() - 1;
    // A column of h pixels standing on the bottom row.
    const auto column = [painter, bottom](int x, qint64 h, const QColor &c) {
        if (h <= 0)
            return;
        painter->setPen(c);
        painter->drawLine(x, bottom, x, int(bottom - h + 1));
    };

    // One column of the histogram: the volume and delta heights, the taller drawn first.
    const auto histogram = [&](int x, qint64 volume, qint64 delta) {
        // With H at 100 and maxVolume at 1200, a volume of 300 stands 25 pixels high. Integer
        // division drops very small values to 0, which column skips.
        const qint64 v = volume > 0 && volumeMode ? volume * H / maxVolume : 0;
        const QColor &deltaColor = delta > 0 ? buyColor : sellColor;
        const qint64 dh = delta != 0 && maxDelta > 0 && deltaMode ? std::llabs(delta) * H / maxDelta : 0;
        if (dh > 0 && v < dh) {
            column(x, dh, deltaColor);
            column(x, v, volColor);
        } else {
            // At equal heights this branch lets the delta cover the volume.
            column(x, v, volColor);
            column(x, dh, deltaColor);
        }
    };
    // The bar pen is set only when its colour changes: a pen change costs more than a line.
    bool penSet = false;
    // The cached state is valid only while nobody else sets a pen. Column sets its own, so penSet
    // must be cleared after every histogram call or a bar would take the histogram's colour.
    const auto usePen = [&](const QColor &c) {
        if (!penSet || pen.color() != c) {
            pen.setColor(c);
            painter->setPen(pen);
            penSet = true;
        }
    };
    // Expects a valid high and low; a NaN open or close just leaves out its tick.
    const auto drawBar = [&](int x, double high, double low, double open, double close) {
        usePen(barColor);
        painter->drawLine(x, py(high), x, py(low));
        if (!std::isnan(open)) {
            usePen(openColor);
            painter->drawLine(x - t, py(open), x, py(open));
        }
        if (!std::isnan(close)) {
            usePen(closeColor);
            painter->drawLine(x + t, py(close), x, py(close));
        }
    };
    const auto deltaOf = [this](const TradingDataItem *b) {
        return mChartData->deltaType == TnQmlType::DtTickDirect ? b->deltaTick : b->deltaAggr;
    };

    const qint64 n = mChartData->count();
    last = int(std::min<qint64>(last, n - 1));
    const auto bar = [this](int i) { return static_cast<const TradingDataItem *>(mChartData->item(i)); };
    // More bars than pixels: the bars of one pixel column are drawn as one, with their
    // extremes, the first open, the last close, the largest volume and largest delta.
    if (std::fabs(mKeyTnAxis->coordToPixel(first + 1) - mKeyTnAxis->coordToPixel(first)) < 1) {
        // Here open means that a pixel column is being gathered; the opening price is openPrice.
        bool open = false;
        int colX = 0;
        double high = 0, low = 0, openPrice = 0, close = 0;
        qint64 volume = 0, delta = 0;
        const auto flush = [&] {
            if (H > 0) {
                histogram(colX, volume, delta);
                penSet = false;
            }
            drawBar(colX, high, low, openPrice, close);
        };
        for (int i = first; i <= last; ++i) {
            const TradingDataItem *b = bar(i);
            if (std::isnan(b->high) || std::isnan(b->low))
                continue;
            const int x = px(i);
            // Reaching another pixel column completes the gathered one, which is painted before
            // its values are replaced.
            if (open && x != colX) {
                flush();
                open = false;
            }
            if (!open) {
                open = true;
                colX = x;
                high = b->high;
                low = b->low;
                openPrice = b->open;
                close = b->close;
                volume = b->volume;
                delta = deltaOf(b);
                continue;
            }
            high = std::max(high, b->high);
            low = std::min(low, b->low);
            // A column that began with a NaN open takes the first valid one that follows.
            if (std::isnan(openPrice))
                openPrice = b->open;
            if (!std::isnan(b->close))
                close = b->close;
            volume = std::max(volume, b->volume);
            // Magnitudes are compared but the signed value is kept, so -50 replaces 30 and the
            // column takes the sell colour.
            if (std::llabs(deltaOf(b)) > std::llabs(delta))
                delta = deltaOf(b);
        }
        // No later bar triggers the flush of the last column, so it is done here.
        if (open)
            flush();
        return;
    }
    for (int i = first; i <= last; ++i) {
        const TradingDataItem *b = bar(i);
        if (std::isnan(b->high) || std::isnan(b->low))
            continue;
        const int x = px(i);
        if (H > 0) {
            histogram(x, b->volume, deltaOf(b));
            penSet = false;
        }
        drawBar(x, b->high, b->low, b->open, b->close);
    }
}

void MWChartPlot::drawLastPriceLine(QPainter *painter)
{
    const double price = mChartData->lastPrice;
    if (!rangeContainsFuzzy(mValueTnAxis->range(), price))
        return;
    const QRect R = clipRect();
    painter->setPen(QPen(settings->getColor(QStringLiteral("LastPriceLine")), 0, Qt::SolidLine));
    const int y = py(price);
    // The line starts at the last bar, or at the left edge of the key range when that bar is
    // scrolled out to the left, and runs to the right edge.
    const int a = px(mKeyTnAxis->range().lower);
    const int b = px(double(mChartData->count() - 1));
    painter->drawLine(std::max(a, b), y, R.right(), y);
}
