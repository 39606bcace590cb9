// Second time-frame period profiles over their bars, and one column per period at the
// bottom of the plot.
#include "chart/paint/chartplot.h"

#include "app/tnqmltype.h"
#include "chart/paint/chartpaintutil.h"
#include "chart/data/clusterchart.h"
#include "chart/plot/tnaxis.h"
#include "hub/tndata.h"
#include "settings/tnbaseprop.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

using namespace ChartPaint;

namespace {

// The style of one paint, read once.
struct ProfileStyle
{
    int penWidth = 0;
    int alpha = 255;
    bool volumeBars = false;
    bool deltaBars = false;
    bool showProfile = false;
    bool showSummary = false;
    bool showMaxVolume = false;
    bool ray = false;
    bool rayAlways = false;
    bool rayLabel = false;
    bool showHighLow = false;
    bool area1 = false;
    bool area2 = false;
    QColor summaryColor, volumeColor, deltaBuyColor, deltaSellColor, maxVolumeColor;
    QColor rayColor, area1Color, outsideColor, area2Color, highColor, lowColor;

    explicit ProfileStyle(const TnBaseProp &s)
    {
        // A Qt pen of width 0 is cosmetic and stays one pixel wide under a transform, so a stored
        // width of 1 is mapped to it. Other widths pass through unchanged.
        const int width = s.getInt("LineWidth");
        penWidth = width == 1 ? 0 : width;
        // Transparency is a percentage and alpha its inverse: 0 gives 255, 40 gives 60 * 255 / 100
        // = 153, and 100 gives 0. The multiplication comes first because the integer division
        // would otherwise drop the fraction.
        alpha = (100 - s.getInt("Transparency")) * 255 / 100;
        const QString type = s.getString("DataType");
        // "VD" turns on both kinds of bar. They then share each level's row and left edge, the
        // delta being painted after the volume and so over it.
        volumeBars = type == QLatin1String("V") || type == QLatin1String("VD");
        deltaBars = type == QLatin1String("D") || type == QLatin1String("VD");
        showProfile = s.getBool("ShowProfile");
        showSummary = s.getBool("ShowSummary");
        showMaxVolume = s.getBool("ShowMaxVolume");
        ray = s.getBool("MaxVolumeRay");
        rayAlways = s.getBool("MaxVolRayAlways");
        rayLabel = s.getBool("MVRayAlwaysLabel");
        showHighLow = s.getBool("ShowHighLow");
        area1 = s.getBool("ShowTPO") && s.getInt("TPOsize") > 0;
        area2 = s.getBool("ShowTPO2") && s.getInt("TPO2size") > 0;
        summaryColor = s.getColor("SummaryColor");
        volumeColor = s.getColor("VolumeColor");
        deltaBuyColor = s.getColor("DeltaBuyColor");
        deltaSellColor = s.getColor("DeltaSellColor");
        maxVolumeColor = s.getColor("MaxVolumeColor");
        rayColor = s.getColor("MaxVolumeRayColor");
        area1Color = s.getColor("TPOLineColor");
        outsideColor = s.getColor("OutTPOColor");
        area2Color = s.getColor("TPO2LineColor");
        highColor = s.getColor("HighLineColor");
        lowColor = s.getColor("LowLineColor");
    }
};

// NaN marks a price that has no value here; an equality test could not find it, as NaN compares
// unequal to itself.
bool known(double v)
{
    return !std::isnan(v);
}

// Strictly outside [low, high], a price on a bound counting as inside.
bool outside(double price, double high, double low)
{
    return (price > high && !priceEqual(price, high)) || (price < low && !priceEqual(price, low));
}

// The back colour of an applied highlight replaces c.
QColor highlighted(const LimitHighlightTable &limits, qint64 key, const QColor &c)
{
    const LimitCellState *hl = highlightOf(limits, key);
    return hl && isSet(hl->back) ? hl->back : c;
}

// Type 1 selects the tick delta and any other value the aggregated one. drawPeriodHistogram()
// picks its maximum by the same test, and the two must agree or the columns are scaled by the
// wrong maximum.
qint64 periodDelta(const ClusterChart *c, qint64 deltaTick, qint64 deltaAggr)
{
    return c->deltaType == 1 ? deltaTick : deltaAggr;
}

} // namespace

// Walks the periods from left to right and paints their level rows, high and low lines, rays and
// area lines. Text is not painted here: ray labels go to mPendingLabels, and summaries wait in
// mPeriodSummaries until drawPeriodHistogram() passes them on, so this method has to run first in
// a paint.
void ChartPlot::drawPeriodProfiles(QPainter *painter, int first, int last)
{
    ClusterChart *c = chart;
    const QList<PeriodProfile> &profiles = c->periodProfiles;
    // One maximum scales the volume and the delta rows of all periods, which keeps their lengths
    // comparable across the plot. Zero returns below, before anything is divided by it.
    const qint64 maxVolume = c->profileMax[0];
    // Cleared ahead of the early return, so that a paint without profiles does not leave the
    // summaries of an earlier one for drawPeriodHistogram().
    mPeriodSummaries.clear();
    if (c->tf2 == 0 || first >= last || maxVolume == 0 || profiles.isEmpty())
        return;
    const ProfileStyle st(c->tf2Settings);

    QFont summaryFont;
    if (st.showSummary || st.rayLabel) {
        summaryFont = mValueTnAxis->tickLabelFont();
        summaryFont.setPixelSize(scaledFontSize(c->tf2Settings.getInt("SummaryFontSize")));
        painter->setFont(summaryFont);
    }
    // Taken after the font is set. With summaries and ray labels both off the painter keeps its
    // former font, but then nothing below measures text.
    const QFontMetrics metrics = painter->fontMetrics();

    const QCPRange prices = mValueTnAxis->range();
    const double step = c->periodProfileStep;
    // Pixel height of one profile step, measured at the top of the visible range. Pixel rows grow
    // downwards, so the lower price is the minuend.
    const int rowPx = py(prices.upper - step) - py(prices.upper);
    const bool plainBars = (c->chartKind == TnQmlType::CkBar || c->chartKind == TnQmlType::CkLine)
            && c->chartType != TnQmlType::TickChart;
    // Half a step widens a level to the edges of its row. Bars and lines have no rows of cells, so
    // their levels lie on the price itself.
    const double half = plainBars ? 0 : step / 2;
    const bool lineRows = plainBars || rowPx < 4;

    // The last days' rays run to the right edge and name their weekday.
    int days = 0;
    QDate fromDate;
    QDate lastDate;
    if ((c->tf2 == TnQmlType::TfSession || c->tf2 == TnQmlType::TfWeek) && !c->hidePoc) {
        days = c->tf2Settings.getInt("MVRayAlwaysDays");
        lastDate = profiles.constLast().start.date();
        // The window includes fromDate and excludes the last period's own date: with 3 days and a
        // last period starting on the 10th, periods starting on the 7th, 8th and 9th qualify.
        // While days is 0, inDays is false for each period.
        fromDate = lastDate.addDays(-days);
    }
    const QRect clip = clipRect();
    // The bottom the summaries end at: the plot's, or the strip's the bottom rows keep.
    const int bottom = painter->hasClipping()
            ? qMin(clip.bottom(), painter->clipBoundingRect().toAlignedRect().bottom())
            : clip.bottom();
    const double minWidth = 6 * zoom();
    const bool image = painter->device() && painter->device()->devType() == QInternal::Image
            && painter->worldTransform().isIdentity();

    for (const PeriodProfile &p : profiles) {
        // Stopping here instead of skipping relies on the profiles being ordered by firstBar.
        if (p.firstBar >= last)
            break;
        const int left = px(double(p.firstBar));
        // lastBar belongs to the period, so its right edge is the start of the next bar less one
        // pixel, which leaves a gap before the next period.
        const int right = px(double(p.lastBar + 1)) - 1;
        const int width = right - left;
        // A period left of the view or too narrow loses its rows, lines and summary, but the loop
        // goes on, because its ray may still reach into the view.
        const bool shown = p.lastBar >= first && width >= minWidth;
        const QDate day = p.start.date();
        const bool inDays = days > 0 && fromDate <= day && day < lastDate;

        if (shown && st.showProfile && (st.volumeBars || st.deltaBars)) {
            const bool outsideOn = st.area1 && known(p.valueAreaHigh);
            for (const ProfileLevel &l : p.levels) {
                if (!inRange(l.price, prices))
                    continue;
                // -1 marks a kind of bar that is switched off. A length of 0 is skipped among the
                // line rows but still passed to edges() among the filled ones.
                int lengths[2] = {-1, -1};
                QColor colors[2];
                if (st.volumeBars) {
                    QColor col = st.volumeColor;
                    if (outsideOn && outside(l.price, p.valueAreaHigh, p.valueAreaLow))
                        col = st.outsideColor;
                    if (st.showMaxVolume && l.volume >= p.maxLevelVolume)
                        col = st.maxVolumeColor;
                    // The later colour wins: volume, outside the area, largest level, then
                    // highlight. Alpha is set last so that it also applies to a highlight's
                    // colour.
                    col = highlighted(c->limitHighlights, l.volumeKey, col);
                    col.setAlpha(st.alpha);
                    // With a width of 200 pixels, a volume of 300 and a maximum of 1200 the row is
                    // 300 * 200 / 1200 = 50 pixels long. The product is formed in 64 bits, before
                    // the division.
                    lengths[0] = int(l.volume * width / maxVolume);
                    colors[0] = col;
                }
                if (st.deltaBars) {
                    const qint64 delta = periodDelta(c, l.deltaTick, l.deltaAggr);
                    QColor col = delta >= 0 ? st.deltaBuyColor : st.deltaSellColor;
                    col = highlighted(c->limitHighlights, l.deltaKey, col);
                    col.setAlpha(st.alpha);
                    lengths[1] = int(qAbs(delta) * width / maxVolume);
                    colors[1] = col;
                }
                if (lineRows) {
                    const int y = py(l.price);
                    for (int k = 0; k < 2; ++k) {
                        if (lengths[k] <= 0)
                            continue;
                        // On the image a row of pixels fills the same pixels as the flat-capped
                        // line, without the line rasteriser's cost per pixel.
                        if (image) {
                            painter->fillRect(QRect(left, y, lengths[k], 1), colors[k]);
                            continue;
                        }
                        pens.set(colors[k]);
                        painter->drawLine(left, y, left + lengths[k], y);
                    }
                } else {
                    const int top = py(l.price + half);
                    // Hides the outer bottom, where the summaries end, within this branch only.
                    const int bottom = py(l.price - half);
                    for (int k = 0; k < 2; ++k)
                        if (lengths[k] >= 0)
                            pens.fill(edges(left, top, left + lengths[k], bottom), colors[k]);
                }
            }
        }

        if (shown && st.showHighLow) {
            pens.set(st.highColor, st.penWidth, Qt::DashLine);
            const int yHigh = py(p.high + half);
            painter->drawLine(left, yHigh, right, yHigh);
            pens.set(st.lowColor, st.penWidth, Qt::DashLine);
            const int yLow = py(p.low - half);
            painter->drawLine(left, yLow, right, yLow);
        }

        // This is not tied to shown, as a ray outlives its period. A positive pocState is the bar
        // at which the ray ends; without one the ray needs rayAlways or the day window, and runs
        // to the right edge. Within the window it runs to the edge even if pocState is set.
        if (st.ray && known(p.poc) && (p.pocState > 0 || st.rayAlways || inDays)) {
            pens.set(st.rayColor, st.penWidth);
            const int y = py(p.poc);
            const int end = p.pocState > 0 && !inDays ? px(double(p.pocState)) : clip.right() - 1;
            painter->drawLine(left, y, end, y);
            if (inDays && st.rayLabel && c->tf2 == TnQmlType::TfSession) {
                const QString name = day.toString(QStringLiteral("ddd"));
                QRect box = metrics.boundingRect(name);
                box.moveRight(int(clip.right() - 10 * zoom()));
                box.moveBottom(y - st.penWidth - 1);
                // Over the last bars and the later profiles, on the background: their numbers
                // under it give way. A pixel around the glyphs, which start a bearing right of
                // the layout's box; the ray under it stays whole.
                const QRect cover = box.adjusted(-1, -1, 2, -1);
                mPendingLabels.append({QString(), name, box, cover, painter->font(), st.rayColor,
                                       false, Qt::AlignCenter | Qt::TextDontClip});
                mLabelKeepOut.append(cover);
            }
        }

        if (shown) {
            const auto areaLines = [&](const QColor &col, double high, double low) {
                pens.set(col, st.penWidth, Qt::DashLine);
                const int yHigh = py(high + half);
                painter->drawLine(left, yHigh, right, yHigh);
                const int yLow = py(low - half);
                painter->drawLine(left, yLow, right, yLow);
            };
            if (st.area1 && known(p.valueAreaHigh))
                areaLines(st.area1Color, p.valueAreaHigh, p.valueAreaLow);
            if (st.area2 && known(p.valueAreaHigh2))
                areaLines(st.area2Color, p.valueAreaHigh2, p.valueAreaLow2);
        }

        if (shown && st.showSummary) {
            TnData *h = hub();
            const auto volumeText = [h, c](qint64 v) {
                return h ? h->volumeToStr(v, c->instrument)
                         : TnData::volumeToStrStatic(v, c->instrument);
            };
            const QString volume = QStringLiteral("v=") + volumeText(p.volume);
            QRect box = metrics.boundingRect(volume);
            // A volume text wider than its period drops the whole summary, so that it does not
            // spill over the neighbouring period.
            if (box.right() - box.left() + 1 <= width) {
                // Under the lowest level, clear of its cells' numbers; lifted to end at the
                // plot's bottom where it would be cut there, the numbers under it giving way.
                // Under a box chart's cells it is not lifted over them: it goes over the
                // period's highest level instead.
                const int height = 2 * box.height() - 1;
                const int under = py(p.low - half) + 1;
                if (!mProfilesUnder || under + height - 1 <= bottom)
                    box.moveTo(left, qMin(under, bottom - height + 1));
                else
                    box.moveTo(left, py(p.high + half) - height);
                const QString delta = QStringLiteral("d=")
                        + volumeText(periodDelta(c, p.deltaTick, p.deltaAggr));
                QRect deltaBox = box.translated(0, box.height() - 1);
                const int flags = Qt::AlignLeft | Qt::TextDontClip;
                // The left profile's numbers keep their place: the summary moves right of
                // them within its period, or is not written.
                const auto underNumbers = [&]() {
                    return underHistNumber(box, flags, volume, metrics)
                            || underHistNumber(deltaBox, flags, delta, metrics);
                };
                bool placed = !underNumbers();
                if (!placed) {
                    // Brings the box's left edge one space past the numbers: with the box at 100,
                    // the numbers ending at 130 and a space of 4, the shift is 35 and the box
                    // starts at 135.
                    const int shift = mHistNumbersRight + 1
                            + metrics.horizontalAdvance(QLatin1Char(' ')) - box.left();
                    box.translate(shift, 0);
                    deltaBox.translate(shift, 0);
                    // After the move both lines must still end within the period, and the numbers
                    // are tested again at the new place.
                    placed = qMax(box.right(), deltaBox.right()) < left + width && !underNumbers();
                }
                if (placed) {
                    // On the background, over the rays and the study lines.
                    const QRect both = box.united(deltaBox);
                    // Entries are stored in pairs, volume then delta, and drawPeriodHistogram()
                    // reads them two at a time. The united rectangle goes with the first entry and
                    // covers both lines; the second gets an empty one.
                    mPeriodSummaries.append({QString(), volume, box, both, painter->font(),
                                             st.summaryColor, false, flags});
                    mPeriodSummaries.append({QString(), delta, deltaBox, QRect(), painter->font(),
                                             st.summaryColor, false, flags});
                    // Under a box chart's cells the keep-out waits for the summary's place.
                    if (!mProfilesUnder)
                        mLabelKeepOut.append(both);
                }
            }
        }
    }
}

// Passes the waiting summaries on, then outlines one column per visible period. The summaries come
// before the early return because they do not depend on the histogram being shown.
void ChartPlot::drawPeriodHistogram(QPainter *painter, int first, int last)
{
    ClusterChart *c = chart;
    const QList<PeriodProfile> &profiles = c->periodProfiles;
    const TnBaseProp &s = c->tf2Settings;
    // Queued once the order labels are drawn: the summaries go with the ray labels, over the
    // study lines drawn next. Under a box chart's cells, a summary goes only where it covers
    // no cell, histogram column or left profile.
    for (qsizetype k = 0; k + 1 < mPeriodSummaries.size(); k += 2) {
        const QRect both = mPeriodSummaries.at(k).box;
        if (mProfilesUnder) {
            // Skips both entries of the pair, so a volume line does not appear without its delta.
            if (!periodSummaryClear(both, first, last))
                continue;
            mLabelKeepOut.append(both);
        }
        mPendingLabels.append(mPeriodSummaries.at(k));
        mPendingLabels.append(mPeriodSummaries.at(k + 1));
    }
    mPeriodSummaries.clear();
    if (first >= last || c->tf2 == 0 || profiles.size() < 2 || !s.getBool("VolHist"))
        return;
    const bool volume = s.getString("VertHistType") == QLatin1String("V");
    // The slots match periodDelta(): 1 is volume, 2 the tick delta and 3 the aggregated delta.
    const qint64 max = volume ? c->profileMax[1] : c->profileMax[c->deltaType == 1 ? 2 : 3];
    if (max == 0)
        return;
    const QColor volumeColor = s.getColor("VolumeColor");
    const QColor buyColor = s.getColor("DeltaBuyColor");
    const QColor sellColor = s.getColor("DeltaSellColor");
    const QRect clip = clipRect();
    // A plot 600 pixels high with a size of 20 gives 120 pixels for the largest period; one with
    // half that value rises 60.
    const qint64 tallest = qint64(clip.height()) * s.getInt("VolHistSize") / 100;
    const int base = clip.bottom() - 1;

    for (const PeriodProfile &p : profiles) {
        if (p.firstBar >= last)
            break;
        if (p.lastBar < first)
            continue;
        const qint64 value = volume ? p.volume : periodDelta(c, p.deltaTick, p.deltaAggr);
        const int top = base - int(qAbs(value) * tallest / max);
        const int left = px(double(p.firstBar));
        // No pixel is taken off here, unlike in the profiles, so adjoining periods meet on one
        // vertical line.
        const int right = px(double(p.lastBar + 1));
        pens.set(volume ? volumeColor : value >= 0 ? buyColor : sellColor);
        // The top and two sides leave the column open at its base. A negative delta also rises
        // from the base, and only its colour tells the sign.
        painter->drawLine(left, top, right, top);
        painter->drawLine(left, base, left, top);
        painter->drawLine(right, base, right, top);
    }
}

// Tells whether a summary may stand at box without covering anything drawn there. Positions that
// cannot be worked out count as not clear, so the caller drops the summary.
bool ChartPlot::periodSummaryClear(const QRect &box, int first, int last) const
{
    const ClusterChart *c = chart;
    const QRect clip = clipRect();
    if (box.top() < clip.top() || box.bottom() > clip.bottom())
        return false;
    // The rows' numbers along the bottom.
    const QRect strip = first < last ? vertRowTextStrip() : QRect();
    if (!strip.isEmpty() && strip.intersects(box))
        return false;
    // The left profile, over the plot's height.
    int leftReach = INT_MIN;
    bool multi = false;
    if (horzHistsShown(multi)) {
        for (const HorzHistItem &r : std::as_const(c->hhist.rows))
            if (horzHistDrawable(r))
                leftReach = qMax(leftReach, clip.left() + r.barOffset + r.barLength);
    }
    // The numbers beside the left profile may reach further than its bars. With no drawable row
    // the bars' reach stays at INT_MIN and the numbers alone decide.
    leftReach = qMax(leftReach, mHistNumbersRight);
    if (box.left() <= leftReach)
        return false;
    // The cells and the histogram's columns of the bars under it.
    const double tick = c->priceStep;
    const int n = int(c->bars.size());
    const double from = std::floor(mKeyTnAxis->pixelToCoord(box.left()));
    const double to = std::floor(mKeyTnAxis->pixelToCoord(box.right() + 1));
    if (std::isnan(from) || std::isnan(to))
        return false;
    // Bounded while still double, since converting an out-of-range double to int is undefined. The
    // differing bounds make the loop empty beyond the bars: with 50 bars, 60 to 62 becomes 50 to
    // 49, and a box wholly before the first bar ends at -1.
    const int i0 = int(qBound(0.0, from, double(n)));
    const int i1 = int(qBound(-1.0, to, double(n - 1)));
    for (int i = i0; i <= i1; ++i) {
        // The coordinates were floored from pixels, so a bar at either end may not touch the box;
        // its pixel edges decide.
        if (px(double(i + 1)) < box.left() || px(double(i)) > box.right())
            continue;
        // Comparing the top alone is enough for a column that stands on the plot's bottom. It
        // comes before the cell test, so a bar without cells is still checked for its column.
        if (vertColumnTop(i) <= box.bottom())
            return false;
        const ClusterChartItem &bar = c->bars.at(i);
        if (std::isnan(bar.high) || std::isnan(bar.low) || bar.cells.isEmpty())
            continue;
        const int top = py(bar.high + tick / 2);
        const int bottom = py(bar.low - tick / 2);
        // Two inclusive pixel ranges overlap when each starts no later than the other ends;
        // sharing a single row already counts as covering.
        if (top <= box.bottom() && bottom >= box.top())
            return false;
    }
    return true;
}
