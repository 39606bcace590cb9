// The crosshair: two dotted lines through the bar and price under the pointer, drawn first,
// and, in crosshair mode, the text box describing that bar and price, drawn last.
#include "chart/paint/chartplot.h"

#include "chart/data/clusterchart.h"
#include "chart/plot/tnaxis.h"
#include "market/symbolinfoitem.h"
#include "settings/tnbaseprop.h"
#include "hub/tndata.h"
#include "trading/tradetexts.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr qint32 kTimeFrame = 0;
constexpr qint32 kTickChart = 7;
constexpr qint32 kCkSingleCluster = 1;
constexpr qint32 kCkDoubleCluster = 2;
constexpr qint32 kCkBox = 3;
constexpr qint32 kDtTickDirect = 1;
// Frames are in seconds. Week and month are matched exactly, while kTfDay is a lower bound that
// both of them also pass.
constexpr qint32 kTfWeek = 604800;
constexpr qint32 kTfMonth = 2592000;
constexpr qint32 kTfDay = 86400;

// The time pattern of a bar: none for a time frame of a day or more, seconds below a
// minute and on every chart that is not a time frame.
QString timePattern(const ClusterChart *c)
{
    // An empty pattern leaves the caller's format as the date alone. The other patterns begin with
    // a space because they are appended straight after the date.
    if (c->chartType == kTimeFrame && c->timeFrame >= kTfDay)
        return QString();
    if (c->chartType != kTimeFrame || c->timeFrame < 60)
        return QStringLiteral(" hh:mm:ss");
    return QStringLiteral(" hh:mm");
}
} // namespace

void ChartPlot::drawCrosshair(QPainter *painter)
{
    const QlLinePlotItem *pi = mPlotItem;
    const double key = pi->globalCrosshairIndex;
    // An index of -1 means no crosshair. Other negative indexes go on, and crosshairText gives
    // them a time before the first bar.
    if (priceEqual(key, -1))
        return;
    const int bar = fuzzyRound(key);
    const QRect R = clipRect();

    // Width 0 and the cosmetic flag keep the line one pixel wide under any painter transform.
    QPen pen(settings->getColor(QStringLiteral("CrosshairColor")), 0, Qt::DotLine);
    pen.setCosmetic(true);
    painter->setPen(pen);
    const int x = px(double(bar));
    const int y = py(pi->globalCrosshairPrice);
    // The text drawings are painted over the lines later: the lines break around them.
    QList<QRect> texts;
    // Without a chart there are no boxes to avoid, and both lines are drawn whole.
    if (chart) {
        if (chart->miniContrAvailable && chart->miniContrDraws)
            texts = drawTool.textBoxes(painter, chart->miniDrawList, &chart->miniDrawCache);
        texts += drawTool.textBoxes(painter, chart->drawList, nullptr);
    }
    QVector<QPair<int, int>> gaps;
    // Draws one line in pieces from one end to the other, where at is its fixed coordinate. The
    // lambda clears gaps first, so the second line does not inherit the boxes of the first.
    auto gapped = [&](int from, int to, bool vertical, int at) {
        gaps.clear();
        for (const QRect &t : std::as_const(texts)) {
            // A box matters if the line's fixed coordinate falls within its inclusive edges. What
            // is kept is its extent along the line.
            if (vertical ? (at >= t.left() && at <= t.right()) : (at >= t.top() && at <= t.bottom()))
                gaps.append(vertical ? qMakePair(t.top(), t.bottom())
                                     : qMakePair(t.left(), t.right()));
        }
        // The sweep below moves one way, so the gaps must come in order of their start. Unsorted,
        // start could jump past a piece that still has to be drawn.
        std::sort(gaps.begin(), gaps.end());
        int start = from;
        for (const auto &g : std::as_const(gaps)) {
            // From 0 to 100 with gaps 10-20 and 15-30, this draws 0-9, moves start to 21, draws
            // nothing for the second gap, moves start to 31, and the tail is 31-100.
            if (g.first > start)
                vertical ? painter->drawLine(at, start, at, qMin(g.first - 1, to))
                         : painter->drawLine(start, at, qMin(g.first - 1, to), at);
            // The maximum keeps start from moving back when a box ends inside an earlier, longer
            // one.
            start = qMax(start, g.second + 1);
            // The last box reaches the end of the line. Going on would draw the tail backwards
            // over it.
            if (start > to)
                return;
        }
        vertical ? painter->drawLine(at, start, at, to) : painter->drawLine(start, at, to, at);
    };
    gapped(R.top(), R.bottom() - 1, true, x);
    gapped(R.left(), R.right() - 1, false, y);
    // The pen was set on the painter itself and not through pens, so what pens remembers no longer
    // holds.
    pens.forget();
}

void ChartPlot::drawCrosshairInfo(QPainter *painter)
{
    const QlLinePlotItem *pi = mPlotItem;
    const double key = pi->globalCrosshairIndex;
    // The box needs both crosshair mode and its setting. The two lines depend on neither.
    if (priceEqual(key, -1) || !pi->crosshairOn
        || !settings->getBool(QStringLiteral("CrosshairInfo")))
        return;
    painter->setPen(QPen(settings->getColor(QStringLiteral("CrosshairLabelColor")), 0));
    QFont font = mValueTnAxis->tickLabelFont();
    font.setPixelSize(scaledFontSize(settings->getInt(QStringLiteral("CrosshairFontSize"))));
    painter->setFont(font);
    // On the plot's background: the box is read over whatever lies under it.
    drawInfoText(painter, crosshairText(fuzzyRound(key), pi->globalCrosshairPrice),
                 background1());
    pens.forget();
}

// Builds the text line by line, the price first, then one of three cases: a tick, a bar, or a
// column past the ends of the data. It reads chart unchecked, so chart must be set.
QString ChartPlot::crosshairText(int bar, double price)
{
    ClusterChart *c = chart;
    const SymbolInfoItem *sym = c->instrument;
    TnData *h = mHub;
    // Formatting goes through the hub when there is one and falls back to the static functions
    // otherwise.
    const auto volume = [h, sym](qint64 v) {
        return h ? h->volumeToStr(v, sym) : TnData::volumeToStrStatic(v, sym);
    };
    const auto integer = [h](qint64 v) {
        return h ? h->intToStrCached(v) : TnData::intToStr(v);
    };
    const auto priceText = [sym](double p) { return TnData::priceToStr(sym, p, 0); };
    const bool byTick = c->deltaType == kDtTickDirect;

    QString format = TradeTexts::shortDateFormat();
    double p = price;
    // Snaps the pointer's price to the chart's grid: 10.1 with a step of 0.25 is 40.4 steps, so
    // 40, which gives 10.0. A zero step would divide by zero, and NaN cannot be rounded.
    if (c->priceStep != 0 && !std::isnan(p))
        p = c->priceStep * double(fuzzyRoundWide(p / c->priceStep));
    QString text = QStringLiteral("Price ") + priceText(p);
    const qint64 n = c->count();

    // The index is checked against count() alone, so count() must not exceed the size of the list
    // that lineTime selects below.
    if (bar >= 0 && bar < n && c->chartType == kTickChart) {
        format += QStringLiteral(" hh:mm:ss");
        if (c->lineTime) {
            const LineTickItem &t = c->lineTicks.at(bar);
            text += QLatin1Char('\n') + t.time.toString(format);
            if (t.volume > 0)
                text += QStringLiteral("\nVol ") + volume(t.volume);
            if (t.hiddenVolume > 0 && c->hiddenTicks)
                text += QStringLiteral("\nHide Vol ") + volume(t.hiddenVolume);
            if (t.volume > 0)
                text += QStringLiteral("\nDelta ") + volume(byTick ? t.deltaTick : t.deltaAggr);
        } else {
            const Tick1secItem &t = c->ticks.at(bar);
            text += QLatin1Char('\n') + t.time.toString(format);
            // A tick with hidden at 0 shows its volume and delta. Any other shows its volume as
            // hidden volume, and then only while hidden ticks are switched on.
            if (t.hidden == 0)
                text += QStringLiteral("\nVol ") + volume(t.volume);
            if (t.hiddenVolume > 0 && c->hiddenTicks)
                text += QStringLiteral("\nHide Vol ") + volume(t.hiddenVolume);
            if (t.hidden == 0)
                text += QStringLiteral("\nDelta ") + volume(byTick ? t.deltaTick : t.deltaAggr);
            else if (t.volume > 0 && c->hiddenTicks)
                text += QStringLiteral("\nHide Vol ") + volume(t.volume);
        }
        return text;
    }

    if (bar >= 0 && bar < n) {
        const ClusterChartItem &b = c->bars.at(bar);
        format += timePattern(c);
        text += QLatin1Char('\n') + b.time.toString(format);
        // A bar without volume keeps its time line but gets no prices, volume or delta. The hidden
        // values below have tests of their own and can still appear.
        if (b.volume > 0) {
            text += QStringLiteral("\nHigh ") + priceText(b.high);
            text += QStringLiteral("\nLow ") + priceText(b.low);
            text += QStringLiteral("\nOpen ") + priceText(b.open);
            text += QStringLiteral("\nClose ") + priceText(b.close);
            // Without a tick there is no step count, as on the quick ruler.
            const double tick = sym ? sym->md : 0;
            // Counts price levels, both ends included: high 10.5 and low 10.0 with a tick of 0.25
            // are 2 steps apart, so 3.
            if (usableTick(tick))
                text += QStringLiteral("\nPips ")
                        + integer(fuzzyRound(qAbs(b.high - b.low) / tick) + 1);
            text += QStringLiteral("\nVol ") + volume(b.volume);
            text += QStringLiteral("\nDelta ") + volume(byTick ? b.deltaTick : b.deltaAggr);
            text += QStringLiteral("\nCum Delta ")
                    + volume(byTick ? b.allCumDeltaTick : b.allCumDeltaAggr);
            // The direction gives the wave's volume its sign.
            text += QStringLiteral("\nWeis Wave ") + volume(b.weisDirection * b.weisVolume);
            if (b.openInterest > 0)
                text += QStringLiteral("\nOI ") + TnData::volumeToShortStrStatic(b.openInterest);
        }
        if (!std::isnan(b.hiddenHigh) && !std::isnan(b.hiddenLow) && c->hiddenTicks) {
            text += QStringLiteral("\nHide High ") + priceText(b.hiddenHigh);
            text += QStringLiteral("\nHide Low ") + priceText(b.hiddenLow);
        }
        if (b.hiddenVolume > 0 && c->hiddenTicks)
            text += QStringLiteral("\nHide Vol ") + volume(b.hiddenVolume);
        if (c->chartKind == kCkSingleCluster || c->chartKind == kCkDoubleCluster
            || c->chartKind == kCkBox) {
            // Looks up the snapped price p, not the raw pointer price, which would mostly lie
            // between two cells. A negative index means that the bar has no cell there.
            const int k = b.cellIndex(p);
            if (k >= 0) {
                const ClusterCell &cell = b.cells.at(k);
                text += QStringLiteral("\nPrice Vol ") + volume(cell.volume);
                text += QStringLiteral("\nPrice Delta ")
                        + volume(byTick ? cell.deltaTick : cell.deltaAggr);
                text += QStringLiteral("\nBig Trade ") + volume(cell.maxTrade);
            }
            if (c->hiddenTicks) {
                const int l = b.hiddenLevelIndex(p);
                if (l >= 0)
                    text += QStringLiteral("\nP.Hide Vol ") + volume(b.hiddenLevels.at(l).volume);
            }
        }
        if (c->stATR.getBool(QStringLiteral("Show"))) {
            const double atr = c->atrValue(bar);
            if (!std::isnan(atr))
                text += QStringLiteral("\nATR ") + TnData::doubleToStr(roundToTick(atr, 0.0001));
        }
        return text;
    }

    // Past either end of a time-frame chart: the time the column would have.
    if (c->chartType == kTimeFrame && !c->bars.isEmpty()) {
        const bool before = bar < 0;
        // Columns are counted from the nearest end: with 100 bars, bar 102 is 3 past the last one
        // at index 99, and bar -2 is 2 before the first.
        const qint64 offset = before ? bar : bar - n + 1;
        const QDateTime base = before ? c->bars.constFirst().time : c->bars.constLast().time;
        QDateTime t;
        // Week and month come before the day test, which they would pass too and then move by
        // single days. Months are calendar months, not 30 days. Below a day the offset is
        // multiplied out: 3 columns of 300 seconds add 900.
        if (c->timeFrame == kTfWeek)
            t = base.addDays(7 * offset);
        else if (c->timeFrame == kTfMonth)
            t = base.addMonths(int(offset));
        else if (c->timeFrame >= kTfDay)
            t = base.addDays(offset);
        else
            t = base.addSecs(offset * c->timeFrame);
        format += timePattern(c);
        text += QLatin1Char('\n') + t.toString(format);
    }
    return text;
}
