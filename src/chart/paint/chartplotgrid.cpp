// The user's grid rows behind everything else: time grids, time-of-day zones and price
// grids, as lines or as alternating bands.
#include "chart/paint/chartplot.h"

#include "chart/data/clusterchart.h"
#include "chart/paint/chartpaintutil.h"
#include "chart/plot/tnaxis.h"
#include "hub/tndata.h"
#include "market/symbolinfoitem.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {
// The values below are compared with the chart's chartType and chartKind and with a row's val, so
// they have to match the numbers stored there.
constexpr qint32 kTimeFrame = 0;
constexpr qint32 kTickChart = 7;
constexpr qint32 kCkBar = 0;
constexpr qint32 kCkDoubleCluster = 2;
constexpr qint32 kTfEuUsAsia = -2;
// tooDense() looks at no more than 14 period starts, so at most 13 gaps, and gives up on the row
// at the tenth narrow one.
constexpr int kDensityStarts = 14;
constexpr int kNarrowLimit = 10;
constexpr int kMsPerDay = 86400000;
constexpr int kMaxCachedGrids = 8;

// Time of day and day number of a bar time; UTC times without building a QTime.
struct DayTime
{
    qint64 day;
    int ms;
};

DayTime dayTime(const QDateTime &t)
{
    // This branch counts days from the epoch and the other one Julian days, so two results compare
    // only when both times took the same branch.
    if (t.timeSpec() == Qt::UTC) {
        const qint64 ms = t.toMSecsSinceEpoch();
        // Division truncates towards zero, so times before the epoch need the correction: -1 ms
        // gives day 0 with remainder -1, which becomes day -1 and 86399999 ms.
        qint64 day = ms / kMsPerDay;
        if (ms % kMsPerDay < 0)
            --day;
        return {day, int(ms - day * kMsPerDay)};
    }
    return {t.date().toJulianDay(), t.time().msecsSinceStartOfDay()};
}

// One paint of the grid rows.
struct GridPass
{
    QPainter *painter;
    ClusterChart *doc;
    const TnAxis *keyAxis;
    const TnAxis *valueAxis;
    QRect R;
    // The minimum spacing in pixels, 10 at zoom 1; the density and width tests are multiples of
    // it.
    int base;
    bool tfChart;
    int first;
    int last;

    int x(double key) const { return chartPixel(keyAxis->coordToPixel(key)); }
    int y(double price) const { return chartPixel(valueAxis->coordToPixel(price)); }
    const QDateTime &timeOf(qint64 i) const { return doc->item(i)->time; }

    // Where the lines of the pen linePen() set last go straight into the image.
    ChartPaint::ImagePixels pixels;
    // Mutable because the drawing methods are const. vline() relies on these three, so linePen()
    // has to run for a row before its first line.
    mutable bool direct = false;
    mutable QRgb lineRgb = 0;
    mutable Qt::PenStyle lineStyle = Qt::SolidLine;

    void linePen(const GridItem &g) const
    {
        // A style outside the solid to dash-dot-dot range, including no pen, is drawn solid.
        const Qt::PenStyle style = g.penStyle >= Qt::SolidLine && g.penStyle <= Qt::DashDotDotLine
                ? Qt::PenStyle(g.penStyle)
                : Qt::SolidLine;
        QPen pen(g.color1, 0, style);
        pen.setCosmetic(true);
        painter->setPen(pen);
        // Only an opaque colour can simply replace pixels; a translucent one has to be blended, so
        // its lines stay with the painter.
        direct = pixels && ChartPaint::directGridLines() && g.color1.isValid()
                && g.color1.alpha() == 255;
        lineRgb = g.color1.rgba();
        lineStyle = style;
    }
    QBrush bandBrush(const GridItem &g, bool acrossX) const
    {
        if (g.color1 == g.color2 || g.color2.alpha() == 0)
            return QBrush(g.color1);
        // The gradient follows a band's length: time bands pass false and change from top to
        // bottom, price bands pass true and change from left to right, so all bands of a row look
        // alike.
        QLinearGradient gradient(0, 0, acrossX ? R.width() : 0, acrossX ? 0 : R.height());
        gradient.setColorAt(0, g.color1);
        gradient.setColorAt(1, g.color2);
        return QBrush(gradient);
    }
    void vline(int xx) const
    {
        // When the direct write is refused, the painter draws the same column with the pen
        // linePen() set.
        if (!direct || !pixels.dashedColumn(xx, R.top(), R.bottom() - 1, lineRgb, lineStyle))
            painter->drawLine(xx, R.top(), xx, R.bottom() - 1);
    }
    // Columns x1 to x2 - 1 over the clip height.
    void vband(int x1, int x2, const QBrush &brush) const
    {
        if (x2 > x1)
            painter->fillRect(QRect(x1, R.top(), x2 - x1, R.bottom() - R.top()), brush);
    }

    void priceGrid(const GridItem &g) const;
    void zoneGrid(const GridItem &g) const;
    void timeGrid(const GridItem &g, QList<GridPeriods> &cache) const;
    const GridPeriods *drawnPeriods(const GridItem &g, QList<GridPeriods> &cache) const;
    template<class Line>
    void lineXs(const GridPeriods &p, Line &&at) const;
    const GridItem *fillWithLines(const QList<GridItem> &rows, const QColor &background,
                                  QList<GridPeriods> &cache) const;
    GridPeriods &periods(const GridItem &g, QList<GridPeriods> &cache) const;
    bool tooDense(const GridPeriods &p) const;
};

void GridPass::priceGrid(const GridItem &g) const
{
    if (g.val <= doc->tickSize || !doc->instrument)
        return;
    const double ps = doc->instrument->md;
    const double step = g.val * ps;
    // Written as a negated comparison so that NaN is rejected too.
    if (!(step > 0) || !std::isfinite(step))
        return;
    const QCPRange v = valueAxis->range();
    // Pixels grow downwards, so this difference is the height of one step; below the minimum
    // spacing the whole row is left out.
    if (y(v.upper - step) - y(v.upper) < base)
        return;
    // The offset of the start price within one step: with start 103, step 10 and ps 1 it is 103 -
    // 100 = 3, giving grid prices 3, 13, 23 and so on.
    const double phase = roundToTick(g.priceStart, ps) - std::floor(g.priceStart / step) * step;
    if (!std::isfinite(phase))
        return;
    // The walk from the phase, entered at the first grid price at or below the view: the
    // same prices (each re-rounded to the price step) and the same band parity.
    qint64 k = 0;
    // One step is taken off so that rounding cannot jump over a visible price. With phase 3, step
    // 10 and a lower edge of 57, floor(5.4) - 1 = 4, so the walk enters at 43 and the first line
    // drawn is 63.
    const double skip = std::floor((v.lower - phase) / step) - 1;
    if (skip > 0 && skip < 1e15)
        k = qint64(skip);
    double p = k == 0 ? phase : roundToTick(phase + double(k) * step, ps);
    // Parity comes from the step's number, not from where the walk entered, so bands keep their
    // fill while the view scrolls. With phase 3 and step 10, k = 4 is even: 43 is filled, 53 is
    // not, 63 is.
    bool filled = ((std::llround(phase / step) + k) & 1) == 0;
    const int left = R.left();
    const int right = R.right() - 1;
    if (g.isLine) {
        linePen(g);
        for (; p < v.upper; p = roundToTick(p + step, ps)) {
            if (p > v.lower) {
                const int yy = y(p);
                painter->drawLine(left, yy, right, yy);
            }
        }
        return;
    }
    const QBrush brush = bandBrush(g, true);
    for (; p < v.upper; p = roundToTick(p + step, ps), filled = !filled) {
        if (!filled || !(p > v.lower))
            continue;
        const int top = y(p + step);
        const int bottom = y(p);
        if (bottom > top)
            painter->fillRect(QRect(left, top, right - left + 1, bottom - top), brush);
    }
}

void GridPass::zoneGrid(const GridItem &g) const
{
    // Both ends are times of day and the start must be the earlier, so a window running over
    // midnight draws nothing.
    if (first >= last || !g.tFrom.isValid() || !g.tTo.isValid() || !(g.tFrom < g.tTo))
        return;
    const int tf = doc->timeFrame;
    // Bars of a day or longer have no useful time of day to test against the window.
    if (tfChart && tf > 86399)
        return;
    const int from = g.tFrom.msecsSinceStartOfDay();
    const int to = g.tTo.msecsSinceStartOfDay();
    const QDateTime &sessionEnd = doc->sessionEnd;
    // Added to the key of the bar that closes the zone. For a zone closed by bar 20, a band ends
    // at 21, or at 20.5 on bar and tick charts; the closing line stands at 20, or at 20.5 on
    // double clusters.
    double mEnd = 1;
    if (g.isLine)
        mEnd = doc->chartKind == kCkDoubleCluster ? 0.5 : 0;
    else if (doc->chartKind == kCkBar || doc->chartType == kTickChart)
        mEnd = 0.5;
    const QBrush brush = g.isLine ? QBrush() : bandBrush(g, false);
    if (g.isLine)
        linePen(g);

    auto draw = [&](int start, qint64 e) {
        const int x1 = x(start);
        const int x2 = x(double(e) + mEnd);
        if (x2 - x1 < base)
            return;
        if (!g.isLine) {
            vband(x1, x2, brush);
            return;
        }
        // A zone already running at the first visible bar is opened there, so a line at the plot's
        // left edge would mark a start that did not happen.
        if (x1 > R.left())
            vline(x1);
        vline(x2);
    };

    bool open = false;
    int start = 0;
    qint64 openDay = 0;
    for (int i = first; i <= last; ++i) {
        const DayTime t = dayTime(timeOf(i));
        if (!open) {
            // The last bar never opens a zone, since no bar would follow to close it.
            if (i < last && t.ms >= from && t.ms < to) {
                open = true;
                start = i;
                openDay = t.day;
            }
            continue;
        }
        // The day test closes a zone across a gap: with a 09:00 to 10:00 window, a bar at 09:55
        // followed by one at 09:00 the next day is still before the end by the clock, but on a
        // later day. The last bar closes whatever is open.
        if (t.ms < to && t.day <= openDay && i < last)
            continue;
        qint64 e = i;
        if (i == last && tfChart && tf > 0 && sessionEnd.isValid()) {
            // Taking off a millisecond turns a session end of midnight into 23:59:59.999 instead
            // of 0, which would otherwise win the minimum.
            const int endMs = qMin(to, sessionEnd.time().addMSecs(-1).msecsSinceStartOfDay());
            // Turns the remaining time into bars: with 300-second bars, the last at 11:00 and the
            // end at 12:00, e lies 12 bars after last.
            e = last + std::llround((endMs - t.ms) / 1000.0 / tf);
        }
        draw(start, e);
        open = false;
    }
}

// Flags are built once per bar from bar 0 and extended as the view reaches later bars. The
// returned reference points into the cache, so it must not be kept across another call, which may
// append or remove entries.
GridPeriods &GridPass::periods(const GridItem &g, QList<GridPeriods> &cache) const
{
    qsizetype at = -1;
    for (qsizetype k = 0; k < cache.size(); ++k)
        if (cache.at(k).val == g.val)
            at = k;
    if (at < 0) {
        // The entry added earliest makes room, however recently it was used.
        if (cache.size() >= kMaxCachedGrids)
            cache.removeFirst();
        cache.append(GridPeriods());
        at = cache.size() - 1;
        cache[at].val = g.val;
    }
    GridPeriods &p = cache[at];
    const qsizetype built = p.flags.size();
    // Appended bars keep the entry valid, because only the first and the last built bar are
    // compared. The count test has to come before timeOf(built - 1), which could otherwise read
    // past the end.
    const bool same = built > 0 && built <= doc->count() && p.chartType == doc->chartType
            && p.timeFrame == doc->timeFrame && p.lineTime == doc->lineTime
            && p.instrument == doc->instrument && timeOf(0) == p.firstTime
            && timeOf(built - 1) == p.lastTime;
    if (!same) {
        p.flags.clear();
        p.starts.clear();
        p.chartType = doc->chartType;
        p.timeFrame = doc->timeFrame;
        p.lineTime = doc->lineTime;
        p.instrument = doc->instrument;
        p.firstTime = timeOf(0);
    }
    // Only bars without flags are visited: with 100 built and last at 119, the loop handles 20.
    for (qsizetype i = p.flags.size(); i <= last; ++i) {
        const QDateTime &t = timeOf(i);
        const QDateTime period = TnData::barBeginTime(t, g.val, doc->instrument);
        quint8 f = 0;
        if (i == 0) {
            qint64 number = 0;
            // The first period's fill comes from its number within the day, not from the bar that
            // happens to be first: hourly periods starting at 09:00 give 32400 / 3600 = 9, odd, so
            // unfilled.
            if (g.val > 0 && g.val <= 86399)
                number = std::llround(period.time().msecsSinceStartOfDay() / 1000.0 / g.val);
            else
                number = t.daysTo(period);
            f = GridPeriods::Starts | ((number & 1) == 0 ? GridPeriods::Filled : 0);
        } else {
            const bool starts = period > p.lastPeriod;
            const bool filled = (p.flags.at(i - 1) & GridPeriods::Filled) != 0;
            // A period start flips the previous bar's fill and any other bar copies it, so each
            // flag depends on the one before and bars have to be added in order.
            f = (starts ? GridPeriods::Starts : 0) | (filled != starts ? GridPeriods::Filled : 0);
        }
        p.flags.append(f);
        // Indices go in ascending, which the binary searches over starts rely on.
        if (f & GridPeriods::Starts)
            p.starts.append(int(i));
        p.lastPeriod = period;
        p.lastTime = t;
    }
    return p;
}

// Period starts closer than the minimum spacing: the row would be a smear of lines.
bool GridPass::tooDense(const GridPeriods &p) const
{
    int starts = 0;
    int measured = 0;
    int narrow = 0;
    int prevX = INT_MIN;
    for (auto it = std::upper_bound(p.starts.cbegin(), p.starts.cend(), first);
         it != p.starts.cend() && *it <= last && starts < kDensityStarts; ++it) {
        const int i = *it;
        ++starts;
        const int xx = x(i);
        if (prevX != INT_MIN) {
            const int gap = xx - prevX;
            ++measured;
            // Narrow means under 20 pixels at zoom 1.
            if (gap < 2 * base) {
                if (++narrow == kNarrowLimit)
                    return true;
            } else if (gap > 10 * base && starts >= 3) {
                // One clearly wide gap settles it: it is already counted in measured but not in
                // narrow, so the final test returns false.
                break;
            }
        }
        prevX = xx;
    }
    // With fewer gaps the row is dropped only if all are narrow: starts at 0, 15 and 30 are too
    // dense at zoom 1, while 0, 15 and 55 are not. No gap at all counts as not dense.
    return narrow > 0 && narrow == measured;
}

// The periods of a time grid row that draws in this view; null where it draws nothing.
const GridPeriods *GridPass::drawnPeriods(const GridItem &g, QList<GridPeriods> &cache) const
{
    if (first >= last)
        return nullptr;
    const int tf = doc->timeFrame;
    // On a time chart the period must be longer than a bar: 300-second bars take a 3600 row but
    // not a 300 one.
    const bool fits = tfChart ? g.val > tf || (g.val == kTfEuUsAsia && tf <= 3600)
                              : g.val >= 1 || g.val == kTfEuUsAsia;
    if (!fits)
        return nullptr;
    const GridPeriods &p = periods(g, cache);
    // Other chart types skip this test, because lineXs() and the bands of timeGrid() thin
    // themselves out.
    if (tfChart && tooDense(p))
        return nullptr;
    return &p;
}

// The columns of a time grid row's lines, each handed to at(x) in the order they are drawn.
template<class Line>
void GridPass::lineXs(const GridPeriods &p, Line &&at) const
{
    int prevX = INT_MIN;
    auto line = [&](int i) {
        const int xx = x(i);
        // Spacing is measured from the last line drawn, not the last start: at zoom 1, starts at
        // 100, 110 and 125 draw 100 and 125.
        if (!tfChart && prevX != INT_MIN && qAbs(xx - prevX) < 2 * base)
            return;
        at(xx);
        prevX = xx;
    };
    const QDateTime &t0 = timeOf(first);
    // The search below begins after first, so that bar is tested here and gets a line only when
    // its time is exactly a period's beginning.
    if (TnData::barBeginTime(t0, p.val, doc->instrument) == t0)
        line(first);
    for (auto it = std::upper_bound(p.starts.cbegin(), p.starts.cend(), first);
         it != p.starts.cend() && *it <= last; ++it)
        line(*it);
}

// The background laid down in bands of rows, each band's part of the time grid's lines
// written straight after it while the band's pixels are still in the cache, where the
// first row of the grid is those lines: returns that row, drawn. Null, with nothing
// drawn, where another row comes first or the lines are too few to pay.
const GridItem *GridPass::fillWithLines(const QList<GridItem> &rows, const QColor &background,
                                        QList<GridPeriods> &cache) const
{
    constexpr size_t kFromLines = 8;
    constexpr int kBandRows = 64;
    // Only the first enabled row can be merged with the background, as anything drawn before it
    // would be painted over.
    const auto on = std::find_if(rows.cbegin(), rows.cend(),
                                 [](const GridItem &g) { return g.state; });
    if (!pixels || on == rows.cend() || on->gridType != GridTypes::GtTime || !on->isLine)
        return nullptr;
    const GridPeriods *p = drawnPeriods(*on, cache);
    if (!p)
        return nullptr;
    // This has to precede the test of direct, which it sets. Returning afterwards costs nothing,
    // since line rows set their own pen.
    linePen(*on);
    if (!direct)
        return nullptr;
    std::vector<int> xs;
    lineXs(*p, [&xs](int xx) { xs.push_back(xx); });
    if (xs.size() < kFromLines)
        return nullptr;
    const int top = R.top();
    const int bottom = R.bottom() - 1;
    // Lines the image does not take are the painter's, after the bands: each of their
    // pixels still comes after the background's.
    std::vector<int> painted;
    xs.erase(std::remove_if(xs.begin(), xs.end(),
                            [&](int xx) {
                                if (pixels.dashable(xx, top, bottom, lineStyle))
                                    return false;
                                painted.push_back(xx);
                                return true;
                            }),
             xs.end());
    // A plot of 150 rows starting at 0 is laid down as rows 0 to 63, 64 to 127 and 128 to 149.
    for (int from = R.top(); from <= R.bottom(); from += kBandRows) {
        const int to = qMin(from + kBandRows - 1, R.bottom());
        painter->fillRect(QRect(R.left(), from, R.width(), to - from + 1), background);
        // top and bottom are the ends of the whole line; from and to limit what is written in this
        // band.
        for (const int xx : xs)
            pixels.dashedRows(xx, top, bottom, from, to, lineRgb, lineStyle);
    }
    for (const int xx : painted)
        vline(xx);
    // The address of the element in the caller's list, which drawGrid() compares to skip this row.
    return &*on;
}

void GridPass::timeGrid(const GridItem &g, QList<GridPeriods> &cache) const
{
    const GridPeriods *drawn = drawnPeriods(g, cache);
    if (!drawn)
        return;
    const GridPeriods &p = *drawn;
    auto starts = [&p](int i) { return (p.flags.at(i) & GridPeriods::Starts) != 0; };

    if (g.isLine) {
        linePen(g);
        lineXs(p, [this](int xx) { vline(xx); });
        return;
    }
    const int tf = doc->timeFrame;
    const QBrush brush = bandBrush(g, false);
    auto band = [&](int from, double to) {
        const int x1 = x(from);
        const int x2 = x(to);
        // Other chart types leave out single narrow bands where a time chart would have dropped
        // the whole row.
        if (!tfChart && x2 - x1 < 2 * base)
            return;
        vband(x1, x2, brush);
    };
    // Enter the walk from bar 0 at the period that holds bar first; the first period's
    // band starts at first.
    const auto after = std::upper_bound(p.starts.cbegin(), p.starts.cend(), first);
    // With starts at 0, 40 and 80 and first at 50, after points to 80 and s is 40, so the band
    // begins at its real start left of the view.
    const int s = after == p.starts.cbegin() ? 0 : *(after - 1);
    int bandStart = s == 0 ? first : s;
    bool filled = (p.flags.at(first) & GridPeriods::Filled) != 0;
    // The last bar is excluded, as its band also needs the extended end worked out below.
    for (auto it = after; it != p.starts.cend() && *it < last; ++it) {
        const int i = *it;
        if (filled)
            band(bandStart, i);
        filled = !filled;
        bandStart = i;
    }

    // The band running at the last bar reaches into the rest of its period, up to the
    // session end, when the session end is known.
    const QDateTime &tl = timeOf(last);
    double end = last + 1;
    if (tfChart && tf > 0 && doc->sessionEnd.isValid()) {
        // The begin time of the period's last bar. For an hourly row on 300-second bars the 10:00
        // period gives 10:55; a last bar at 10:20 is 7 bars short, so end becomes last + 8. A
        // session end of 10:40 would limit that to last + 5.
        const QDateTime periodLast =
                TnData::barBeginTime(tl, g.val, doc->instrument).addSecs(qint64(g.val) - tf);
        if (tl < periodLast) {
            const QDateTime until = qMin(periodLast, doc->sessionEnd);
            end += double(qMax<qint64>(0, std::llround(double(tl.secsTo(until)) / tf)));
        }
    }
    if (filled)
        band(bandStart, end);
    else if (starts(last))
        band(last, end);
}
} // namespace

void ChartPlot::drawGrid(QPainter *painter, int firstIndex, int lastIndex,
                         const QColor *background)
{
    ClusterChart *c = chart;
    // The background is owed to the caller even when there is no grid to draw.
    if (!c || c->grid.rows.isEmpty() || !c->instrument || c->isEmpty()) {
        if (background)
            painter->fillRect(plotRect(), *background);
        return;
    }
    const int n = int(c->count());
    // Filled by position, so these values must follow the order of GridPass's members; the mutable
    // ones keep their defaults.
    GridPass pass{painter,
                  c,
                  mKeyTnAxis,
                  mValueTnAxis,
                  plotRect(),
                  int(10 * mZoom),
                  c->chartType == kTimeFrame,
                  qBound(0, firstIndex, n - 1),
                  qMin(lastIndex, n - 1),
                  ChartPaint::ImagePixels(painter)};
    painter->save();
    const GridItem *drawn =
            background ? pass.fillWithLines(c->grid.rows, *background, mGridPeriods) : nullptr;
    // fillWithLines() has laid the background only if it returned a row; filling again would erase
    // its lines.
    if (background && !drawn)
        painter->fillRect(plotRect(), *background);
    // List order is stacking order, later rows over earlier ones. The const view keeps the list
    // from detaching, which would change the addresses compared with drawn.
    for (const GridItem &g : std::as_const(c->grid.rows)) {
        if (!g.state || &g == drawn)
            continue;
        switch (g.gridType) {
        case GridTypes::GtTime:
            pass.timeGrid(g, mGridPeriods);
            break;
        case GridTypes::GtZoneTime:
            pass.zoneGrid(g);
            break;
        case GridTypes::GtPrice:
            pass.priceGrid(g);
            break;
        default:
            break;
        }
    }
    painter->restore();
}
