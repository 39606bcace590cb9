// The chart painter's histograms and marks behind the bars: contract-roll lines, the
// vertical histogram rows under the bars, the level-rule zones and the horizontal
// histograms at the left edge of the plot.
#include "chart/paint/chartplot.h"

#include "chart/paint/chartpaintutil.h"
#include "chart/paint/stackedruns.h"
#include "chart/paint/textcontrast.h"

#include "chart/data/clusterchart.h"
#include "chart/plot/tnaxis.h"
#include "hub/tndata.h"
#include "market/symbolinfoitem.h"
#include "models/pricelevellist.h"
#include "settings/tnbaseprop.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// These numbers are compared with fields of the chart: kTickChart with chartType, the kCk values
// with chartKind and kDtTickDirect with deltaType. They must stay equal to the values stored
// there, or the wrong drawing mode is chosen without an error.
constexpr qint32 kTickChart = 7;
constexpr qint32 kCkBar = 0;
constexpr qint32 kCkSingleCluster = 1;
constexpr qint32 kCkDoubleCluster = 2;
constexpr qint32 kCkBox = 3;
constexpr qint32 kCkLine = 4;
constexpr qint32 kDtTickDirect = 1;
// Rows 0 to 5 take their highlight key from vhistKeys, and entry 6 of that same array is the key
// of the hidden part of a column. Rows 6 to 8 continue in extraVhistKeys from its start, so row 7
// reads extraVhistKeys[1]. Raising kVertKeyRows alone would make row 6 read the hidden part's key.
constexpr int kVertKeyRows = 6;
constexpr int kHiddenKey = 6;
constexpr int kExtraKeyRows = 3;

// Pen styles and zone fills share one style index; unknown indexes draw solid.
Qt::PenStyle styleIndexToPen(int style)
{
    // The indexes 1 to 5 are the values of Qt::PenStyle from SolidLine to DashDotDotLine, so 2
    // gives a dashed line. 0 would be NoPen and 6 CustomDashLine; both fall back to a solid line,
    // so a bad index still shows something.
    return style >= 1 && style <= 5 ? Qt::PenStyle(style) : Qt::SolidLine;
}

bool drawnColor(const QColor &c)
{
    // Both tests are needed, because a default-constructed QColor is invalid but still reports an
    // alpha of 255.
    return c.isValid() && c.alpha() != 0;
}

// The back colour of an applied highlight, or an invalid colour.
QColor highlightBack(const LimitHighlightTable &hash, qint64 key)
{
    if (key == 0)
        return QColor();
    const auto it = hash.constFind(key);
    // A highlight that is switched off or has a fully transparent back counts as none. Callers
    // need just isValid() on the result to decide whether the row keeps its own colour.
    if (it == hash.cend() || !it->isApply || !drawnColor(it->back))
        return QColor();
    return it->back;
}

// The key of row n's highlight on an item; 0 for rows without one.
qint64 vertRowKey(const ChartDataItem &item, int n)
{
    if (n < kVertKeyRows)
        return item.vhistKeys[n];
    if (n < kVertKeyRows + kExtraKeyRows)
        return item.extraVhistKeys[n - kVertKeyRows];
    return 0;
}

// A row's scale in a maxima record; open interest also gives its lowest value.
qint64 vertRowMax(const VertHistItem &row, const VertHistMax &m, bool tickDelta,
                  bool hiddenTicks, qint64 &minValue)
{
    // Reset on entry because the open-interest case alone sets it; otherwise a minimum from an
    // earlier call would stay in the row.
    minValue = 0;
    switch (row.hType) {
    case VertHistTypes::VtVol:
        // With hidden ticks the column shows the visible and the hidden volume together, so the
        // divisor has to cover their sum or the column would outgrow its band. A line row plots
        // the visible value alone and keeps the plain maximum.
        return hiddenTicks && !row.isLine ? qMax(m.volume, m.volumeWithHidden) : m.volume;
    case VertHistTypes::VtDelta:
        return tickDelta ? m.deltaTick : m.deltaAggr;
    case VertHistTypes::VtDeltaPers:
        return tickDelta ? m.deltaPercentTick : m.deltaPercentAggr;
    case VertHistTypes::VtTrades:
        return m.trades;
    case VertHistTypes::VtMaxTrade:
        return m.maxTrade;
    case VertHistTypes::VtMaxTick:
        return m.maxTick;
    case VertHistTypes::VtTickNum:
        return m.tickCount;
    case VertHistTypes::VtDayCumDelta:
        return tickDelta ? m.dayCumDeltaTick : m.dayCumDeltaAggr;
    case VertHistTypes::VtAllCumDelta:
        return tickDelta ? m.allCumDeltaTick : m.allCumDeltaAggr;
    case VertHistTypes::TnAvgVol:
        return m.avgLevelVolume;
    case VertHistTypes::TnWeisWave:
        return m.weisVolume;
    case VertHistTypes::TnOIDelta:
        return m.oiChange;
    case VertHistTypes::TnRevInitVol:
        return m.reverseInitVolume;
    case VertHistTypes::TnCash:
        return m.cash;
    case VertHistTypes::TnClusterSize:
        return m.rangeTicks;
    case VertHistTypes::TnChart2Delta:
        return m.chart2Delta;
    case VertHistTypes::TnRelativeVolume:
        return m.relativeVolume;
    case VertHistTypes::VtMaxDelta:
    case VertHistTypes::VtMinDelta:
        // The highest and the lowest delta of a bar share the larger of the two maxima, so the two
        // rows use the same divisor and can be compared with each other.
        return tickDelta ? qMax(m.maxPosDeltaTick, m.maxNegDeltaTick)
                         : qMax(m.maxPosDeltaAggr, m.maxNegDeltaAggr);
    case VertHistTypes::VtOI:
        // Open interest is drawn from its lowest value upwards and not from zero, so the divisor
        // is the spread. With a minimum of 1000 and a maximum of 1400 it is 400, and a bar at 1100
        // fills a quarter of the band. If the values are equal the spread is 0 and the row is not
        // drawn.
        minValue = m.oiMin;
        return m.oiMax - m.oiMin;
    default:
        // A type without a scale gets 0, which drawVertHist reads as "leave this row out"; it is
        // also what keeps the later divisions by scaleMax away from zero.
        return 0;
    }
}

// Within [lower, upper], the bounds equal within the price tolerance.
bool inRange(double p, const QCPRange &r)
{
    return (p >= r.lower || priceEqual(p, r.lower)) && (p <= r.upper || priceEqual(p, r.upper));
}

// The name written beside a row's ray by drawHorzHists. A period that is not listed gives an empty
// name, and the label then shows the volume without one.
QString periodName(const HorzHistItem &row)
{
    switch (row.tf) {
    case HorzHistTypes::VtfAll:
        return QStringLiteral("All");
    case HorzHistTypes::VtfToday:
        return QStringLiteral("Today");
    case HorzHistTypes::VtfLastDay:
        return QStringLiteral("L.Day");
    case HorzHistTypes::VtfWeek:
        return QStringLiteral("Week");
    case HorzHistTypes::VtfLastWeek:
        return QStringLiteral("L.Week");
    case HorzHistTypes::VtfMonth:
        return QStringLiteral("Month");
    case HorzHistTypes::VtfLastMonth:
        return QStringLiteral("L.Month");
    case HorzHistTypes::VtfContract:
        return QStringLiteral("Contract");
    case HorzHistTypes::VtfLastMin:
        return QStringLiteral("Last ") + QString::number(row.tfLastMin) + QStringLiteral(" min");
    case HorzHistTypes::VtfLastLastWeek:
        return QStringLiteral("L.L.Week");
    case HorzHistTypes::VtfLastContract:
        return QStringLiteral("L.Contract");
    default:
        return QString();
    }
}

bool isMvOnlyVolume(const HorzHistItem &row)
{
    // Such a row is reduced to its line at pocPrice: the layout reserves no width for it, and it
    // gets neither columns nor numbers. Both passes over the rows must use this same test to agree
    // on the offsets.
    return row.vType == HorzHistTypes::VtVol && row.mvOnly;
}

// A horizontal piece of one price level. Both ends are filled, so it covers length + 1 pixels:
// length 10 at x 50 fills the pixels 50 to 60.
struct HistSegment
{
    int length;
    int x;
    QColor color;
};

// Whether the painter fills an opaque colour on an untransformed image by writing its
// pixels, so that what a later fill covers needs no drawing before it.
bool overwrites(QPainter *painter)
{
    const QPaintDevice *d = painter->device();
    // With an identity transform the painter's coordinates are the image's pixels, and under
    // SourceOver an opaque colour replaces what was there. If either did not hold, writing the
    // pixels directly would give another picture than the painter.
    return d && d->devType() == QInternal::Image && painter->worldTransform().isIdentity()
            && painter->compositionMode() == QPainter::CompositionMode_SourceOver;
}

// The one-pixel row y of segments drawn in their order, each from x to x + length, filled
// as the pixels the last segment over each of them leaves: the longest segments come first
// and the shorter ones cover their starts, so each pixel is filled once instead of once
// per segment. Only for opaque colours; false (nothing drawn) otherwise.
bool fillFlat(QPainter *painter, const ChartPaint::ImagePixels &pixels,
              const QVarLengthArray<HistSegment, 32> &segments, int y)
{
    // The starts and ends of the segments cut the row into stretches inside which the covering
    // segments do not change. For a red segment of length 10 and then a blue one of length 4, both
    // at x 0, the edges are 0, 5 and 11: pixels 0 to 4 become blue and 5 to 10 red, in two fills
    // without overlap.
    QVarLengthArray<int, 64> edges;
    QVarLengthArray<QRgb, 32> rgbs;
    for (const HistSegment &s : segments) {
        // This check is finished for the whole list before the first fill, so after a false result
        // the caller can draw the row in the ordinary way without anything being painted twice.
        if (!s.color.isValid() || s.color.alpha() != 255)
            return false;
        edges.append(s.x);
        // One past the last pixel, so the edges bound half-open stretches and a segment starting
        // there is its direct neighbour.
        edges.append(s.x + s.length + 1);
        rgbs.append(s.color.rgba());
    }
    std::sort(edges.begin(), edges.end());
    // Segments of one level often start at the same x; without removing the repeats there would be
    // stretches of no width.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    int runStart = 0;
    int runEnd = 0;
    QRgb runRgb = 0;
    bool open = false;
    // Fills the run gathered so far and closes it. runEnd is exclusive while the row writer takes
    // the last pixel itself, hence the minus one. Calling it with no open run does nothing.
    auto flush = [&]() {
        if (open && pixels)
            pixels.row(y, runStart, runEnd - 1, runRgb);
        else if (open)
            painter->fillRect(QRect(runStart, y, runEnd - runStart, 1), QColor::fromRgba(runRgb));
        open = false;
    };
    for (qsizetype k = 0; k + 1 < edges.size(); ++k) {
        const int from = edges.at(k);
        const int to = edges.at(k + 1);
        // The last segment over the stretch is the one left on top.
        qsizetype top = segments.size() - 1;
        for (; top >= 0; --top) {
            const HistSegment &s = segments.at(top);
            // A stretch ends before its upper edge, so its last pixel is to - 1, while a segment
            // still covers x + length. Because the edges come from the segments, a stretch is
            // covered as a whole or not at all.
            if (s.x <= from && s.x + s.length >= to - 1)
                break;
        }
        // A gap between segments: the run is closed, so that an equal colour beyond the gap is not
        // joined across it.
        if (top < 0) {
            flush();
            continue;
        }
        const QRgb rgb = rgbs.at(top);
        // Neighbouring stretches of one colour grow into a single run, which happens when an edge
        // belongs to a segment hidden under another.
        if (open && runEnd == from && runRgb == rgb) {
            runEnd = to;
            continue;
        }
        flush();
        open = true;
        runStart = from;
        runEnd = to;
        runRgb = rgb;
    }
    // The loop closes a run when the next one starts or a gap follows, so the last run is still
    // open here.
    flush();
    return true;
}
} // namespace

void ChartPlot::drawContractLines(QPainter *painter, int first, int last)
{
    ClusterChart *c = chart;
    const SymbolInfoItem *sym = c->instrument;
    // At least two bars are needed, since the expiries are looked up between the dates of the
    // first and the last bar.
    if (first >= last || !settings->getBool("ContractLines") || !sym || sym->contracts.isEmpty())
        return;
    if (first < 0 || last >= c->bars.size())
        return;
    // The walk meets the expiries from the earliest on, so it runs over the list by falling
    // expiry whatever order the instrument's details gave.
    QList<ContractItem> list = sym->contracts;
    // The sort works on a copy, which leaves the instrument's own list as it is. Being stable, it
    // keeps contracts with the same expiry in the order they came in.
    std::stable_sort(list.begin(), list.end(), [](const ContractItem &a, const ContractItem &b) {
        return a.expiration > b.expiration;
    });
    const QDate from = c->bars.at(first).time.date();
    const QDate to = c->bars.at(last).time.date();
    // The indexes of the latest and the earliest expiry within the visible dates. The list falls
    // by expiry, so hi, the larger index, is the earliest one and the walk below goes from hi down
    // to lo.
    int lo = -1;
    int hi = -1;
    for (int k = 0; k < list.size(); ++k) {
        const QDate e = list.at(k).expiration;
        if (e.isValid() && e >= from && e <= to) {
            if (lo < 0)
                lo = k;
            hi = k;
        }
    }
    if (lo < 0)
        return;

    const QRect clip = clipRect();
    pens.set(settings->getColor("ContractLinesColor"), 0, Qt::DashLine);
    painter->setFont(mValueTnAxis->tickLabelFont());
    const int textTop = clip.top() + int(2 * zoom());
    int current = hi;
    // Bars and contracts advance together through time. A line stands on the first bar whose date
    // has reached the expiry, and a bar takes at most one contract: when two expiries fall into a
    // gap between bars, the second line goes to the next bar.
    for (int i = first; i <= last && current >= lo; ++i) {
        const ContractItem &contract = list.at(current);
        if (c->bars.at(i).time.date() < contract.expiration)
            continue;
        const int x = px(i);
        painter->drawLine(x, clip.top(), x, clip.bottom() - 1);
        QRect box = painter->boundingRect(clip, Qt::AlignLeft, contract.name);
        // Rotated a quarter turn clockwise the name reads downwards, its foot one pixel
        // right of the line.
        box.moveLeft(textTop);
        // Under rotate(90) a point (a, b) lands at (-b, a) on the plot. The box's left edge thus
        // becomes the height at which the name starts, and its bottom becomes the x beside the
        // line: for a line at x 200 the bottom is -201, which shows at 201.
        box.moveBottom(-x - 1);
        // The name is just queued here. drawContractNames writes the queue and empties it, so it
        // has to run after this method, and once per paint, or the names of the last paint would
        // be drawn again.
        mContractNames.append({box, contract.name});
        --current;
    }
}

void ChartPlot::drawContractNames(QPainter *painter)
{
    if (mContractNames.isEmpty())
        return;
    painter->setFont(mValueTnAxis->tickLabelFont());
    pens.set(settings->getColor("ContractLinesColor"));
    for (const ContractName &n : std::as_const(mContractNames)) {
        // The name's box on the plot, a quarter turn back; the line beside it stays whole.
        const QRect onPlot(QPoint(-n.box.bottom(), n.box.left()),
                           QPoint(-n.box.top(), n.box.right()));
        fillBackground(painter, onPlot);
        // Ray labels that drawHorzHists places after this keep clear of the name's area.
        mLabelKeepOut.append(onPlot);
        mLabelHoles.append(onPlot);
        // The previous transform is saved and set back, so the rotations do not add up from name
        // to name.
        const QTransform saved = painter->worldTransform();
        painter->rotate(90);
        painter->drawText(n.box, Qt::AlignLeft | Qt::TextDontClip, n.name);
        painter->setWorldTransform(saved);
    }
    mContractNames.clear();
    pens.forget();
}

// Draws one column standing on bottom. For a narrow column x alone gives its place. For a wide one
// rect brings the sides and the bottom, and its top is moved to the column's height; a caller that
// draws a second column must therefore pass a fresh rect. A height of 0, also from a small value
// rounded down, leaves no mark.
void ChartPlot::drawHistColumn(QPainter *painter, int height, const QColor &color, bool narrow,
                               int bottom, int x, QRect &rect)
{
    Q_UNUSED(painter);
    if (height <= 0)
        return;
    if (narrow) {
        pens.set(color);
        pens.vline(x, bottom, bottom - height);
        return;
    }
    rect.setTop(bottom - height);
    pens.fill(rect, color);
}

// The row types for which vertRowTextsFit leaves room for a minus sign in its width test.
bool ChartPlot::signedVertRow(int type)
{
    switch (type) {
    case VertHistTypes::VtDelta:
    case VertHistTypes::VtDeltaPers:
    case VertHistTypes::VtDayCumDelta:
    case VertHistTypes::VtAllCumDelta:
    case VertHistTypes::TnOIDelta:
        return true;
    default:
        return false;
    }
}

// Tests the width of one template for the largest scale instead of the real texts, so the numbers
// appear or vanish for the whole histogram at once and do not flicker from bar to bar. box is
// filled even when the answer is false; drawVertHist takes the text height from it.
bool ChartPlot::vertRowTextsFit(qint64 largest, bool anySigned, QRect &box) const
{
    TnData *data = hub();
    // Without a hub the template is one nine per digit: a largest value of 12345 is measured as
    // 99999.
    const QString widthTemplate = data ? data->volumeWidthTemplate(largest, chart->instrument)
                                       : QString(QString::number(largest).size(), QLatin1Char('9'));
    const QFontMetrics metrics(valueFont);
    box = metrics.boundingRect(anySigned ? QLatin1Char('-') + widthTemplate : widthTemplate);
    const double lower = mKeyTnAxis->range().lower;
    // The distance between two bars is taken at the lower edge of the key axis and stands for the
    // whole plot.
    const int barW = px(lower + 1) - px(lower);
    return numbersKeepApart(box.width(), barW, metrics);
}

int ChartPlot::vertColumnTop(int i) const
{
    // The tops are stored from bar mVertColumnFirst on. A bar outside that range gives INT_MAX,
    // the same value as a bar without a column: since y grows downwards, it lies below any box and
    // loses against any real top in a minimum.
    const int k = i - mVertColumnFirst;
    return k >= 0 && k < mVertColumnTops.size() ? mVertColumnTops.at(k) : INT_MAX;
}

// Paints the background over the parts of the bottom histogram that lie inside box, so that
// numbers written there can be read. It relies on the column tops that drawVertHist left behind in
// the same paint; without them it does nothing.
void ChartPlot::clearVertColumnsUnder(QPainter *painter, const QRect &box)
{
    if (mVertColumnTops.isEmpty() || box.isEmpty())
        return;
    const int firstBar = mVertColumnFirst;
    const int lastBar = mVertColumnFirst + int(mVertColumnTops.size()) - 1;
    // Bar i spans the key coordinates from i up to i + 1, so rounding down gives the bar under a
    // pixel.
    const double from = std::floor(mKeyTnAxis->pixelToCoord(box.left()));
    const double to = std::floor(mKeyTnAxis->pixelToCoord(box.right() + 1));
    // NaN and ranges entirely outside the stored bars are turned away while the values are still
    // doubles, as converting such a value to int is undefined.
    if (std::isnan(from) || std::isnan(to) || to < firstBar || from > lastBar)
        return;
    // Per pixel column of the box, the highest column top of the bars over it.
    QVarLengthArray<int, 128> tops(box.width());
    std::fill(tops.begin(), tops.end(), INT_MAX);
    // Clamped to the stored bars before the conversion to int, for the same reason.
    const int i0 = int(qMax<double>(firstBar, from));
    const int i1 = int(qMin<double>(lastBar, to));
    for (int i = i0; i <= i1; ++i) {
        const int top = vertColumnTop(i);
        // The column starts below the box and does not touch it.
        if (top > box.bottom())
            continue;
        const int x0 = qMax(px(i), box.left());
        // The pixel at px(i + 1) is also the first one of the next bar. Both bars write to it, and
        // the minimum keeps the higher column whichever comes first.
        const int x1 = qMin(px(i + 1), box.right());
        for (int x = x0; x <= x1; ++x)
            tops[x - box.left()] = qMin(tops[x - box.left()], top);
    }
    // Neighbouring pixel columns with the same top are cleared as one rectangle. For the tops 300,
    // 300, 300, 280, 280 that makes two fills instead of five.
    for (int k = 0; k < tops.size();) {
        const int top = tops[k];
        int end = k + 1;
        while (end < tops.size() && tops[end] == top)
            ++end;
        // Cleared from the column's top downwards and not over the whole box, so whatever is drawn
        // above the column inside the box stays.
        if (top != INT_MAX)
            fillBackground(painter, QRect(QPoint(box.left() + k, qMax(top, box.top())),
                                          QPoint(box.left() + end - 1, box.bottom())));
        k = end;
    }
}

bool ChartPlot::numbersKeepApart(int width, int pitch, const QFontMetrics &fm)
{
    return pitch >= numberPitch(width, fm);
}

int ChartPlot::numberPitch(int width, const QFontMetrics &fm)
{
    // A text needs its own width, one space and one more pixel: 30 pixels of text with a space of
    // 4 ask for bars at least 35 pixels apart.
    return width + fm.horizontalAdvance(QLatin1Char(' ')) + 1;
}

// Works in stages: it sizes the bands, finds each active row's scale, decides between narrow and
// wide columns and whether numbers fit, and then walks the bars in one of two loops. On the way it
// records the column tops that clearVertColumnsUnder uses later, so it has to run before
// drawHorzHists.
void ChartPlot::drawVertHist(QPainter *painter, int first, int last)
{
    // A local map hides px() in the loop below.
    const ChartPaint::AxisPixels px(mKeyTnAxis);
    ClusterChart *c = chart;
    // Emptied before the early returns, so that no tops of an earlier paint are left when nothing
    // is drawn now.
    mVertColumnTops.clear();
    if (first >= last)
        return;
    QList<VertHistItem> &rows = c->vhist2.rows;
    const int n = int(c->count());
    const bool tickChart = c->chartType == kTickChart;
    // With the whole history in view the visible maxima would equal the chart's own, so the rows
    // then use vertHistMax and no scan is needed.
    const bool whole = first <= 0 && last >= n - 1;
    const QRect clip = clipRect();
    const int plotHeight = clip.height();
    bool anyActive = false;
    bool newArea = false;
    for (VertHistItem &row : rows) {
        if (!row.active)
            continue;
        anyActive = true;
        // Marks that a line row has no previous point yet; the first bar with a value then just
        // sets the start of the line.
        row.prevHeight = -1;
        // A size in pixels is limited to 80 percent of the plot's height; other sizes are a
        // percentage of it, so 20 on a plot of 500 pixels gives a band of 100.
        row.bandHeight = row.sizeType == VertHistTypes::StPx
                ? qMin(row.hSize, chartPixel(plotHeight * 0.8))
                : plotHeight * row.hSize / 100;
        // scaleFrom and scaleTo remember the bars the visible maxima were gathered for. While the
        // view stays on the same bars, the repaint reuses them and saves the scan.
        if (!whole && row.scaleArea && !tickChart
            && (row.scaleFrom != first || row.scaleTo != last)) {
            row.scaleFrom = first;
            row.scaleTo = last;
            newArea = true;
        }
    }
    if (!anyActive)
        return;
    if (newArea) {
        // One record serves all rows scaled to the view, so it is rebuilt once even if several
        // rows asked for it.
        c->visibleVertHistMax.clear();
        for (int i = qMax(0, first); i <= last && i < c->bars.size(); ++i)
            c->accumulateVertHistMax(c->bars.at(i), c->visibleVertHistMax);
    }

    const bool tickDelta = c->deltaType == kDtTickDirect;
    qint64 largest = 0;
    int columnRows = 0;
    bool anySigned = false;
    for (VertHistItem &row : rows) {
        if (!row.active)
            continue;
        // The same condition as for gathering the visible maxima above. The two must stay alike,
        // or a row would be scaled by maxima of another range.
        const bool visible = !whole && row.scaleArea && !tickChart;
        row.scaleMax = vertRowMax(row, visible ? c->visibleVertHistMax : c->vertHistMax,
                                  tickDelta, c->hiddenTicks, row.scaleMin);
        // Line rows carry no numbers and do not pair up, so they count neither for the text width
        // nor for the overlay.
        if (!row.isLine) {
            largest = qMax(largest, row.scaleMax);
            if (row.scaleMax > 0)
                ++columnRows;
            anySigned = anySigned || signedVertRow(row.hType);
        }
    }

    const SymbolInfoItem *sym = c->instrument;
    TnData *data = hub();
    painter->setFont(valueFont);
    QRect templateBox;
    const bool textFits = vertRowTextsFit(largest, anySigned, templateBox);
    const double lower = mKeyTnAxis->range().lower;
    const int barW = px(lower + 1) - px(lower);
    // Narrow columns are one pixel wide. They are used for bar charts, for bars less than 4 pixels
    // apart and for tick charts.
    const bool narrow = c->chartKind == kCkBar || barW < 4 || tickChart;
    // Where the bar's body is centred in its slot the narrow column stands at i + 0.5, otherwise
    // at the slot's left edge.
    const bool centre = !tickChart
            && (c->chartKind == kCkDoubleCluster || c->chartKind == kCkBox
                || (c->chartKind == kCkSingleCluster && !clusterProfileMode));
    const int bottom = clip.bottom() - 1;
    const int textH = templateBox.height();
    // The last pixel row of the upper number of an overlaid pair, one pixel clear of the lower
    // one. With clip.bottom() at 500 and a text height of 12 the lower number fills 488 to 499 and
    // the upper one 475 to 486.
    const int upperTextBottom = clip.bottom() - 3 - (textH - 1);
    const LimitHighlightTable &limits = c->limitHighlights;
    const int flags = Qt::AlignCenter | Qt::TextDontClip;
    // A number centred on a bar partly out of view would be cut at the plot's edge: it is
    // not written.
    const QFontMetrics rowMetrics(valueFont);
    auto wholeInPlot = [&](const QRect &cell, const QString &text) {
        const int w = rowMetrics.horizontalAdvance(text);
        const int left = cell.left() + (cell.width() - w) / 2;
        return left >= clip.left() && left + w - 1 <= clip.right();
    };

    // The list's first two rows overlay their columns when both give one for the bar.
    const bool overlayRows = columnRows >= 2 && rows.size() >= 2;
    // No bar has this x, so the first bar starts a new pixel column.
    int lastX = INT_MIN;
    QVarLengthArray<bool, 16> known(rows.size());
    // Narrow bars denser than the pixels: per row, the tallest column drawn in the current
    // pixel column. Line rows gather their segments into one polyline per run of a colour.
    QVarLengthArray<int, 16> columnDrawn(rows.size());
    std::fill(columnDrawn.begin(), columnDrawn.end(), -1);
    QList<QPolygon> polylines(rows.size());
    QList<QColor> polylineColors(rows.size());
    // Narrow columns of the rows at one x kept as runs and filled once; anything else drawn
    // flushes them first.
    StackedRuns runs(painter);
    // Narrow columns in a colour the runs accept are collected; any other column first flushes
    // them. That flush keeps the painting order: without it a column collected earlier would come
    // out on top of one drawn later.
    auto histColumn = [&](int height, const QColor &color, int x, QRect &rect) {
        if (narrow && height > 0 && runs.takes(color)) {
            runs.add(x, bottom - height, bottom - 1, color.rgba());
            return;
        }
        runs.flush();
        drawHistColumn(painter, height, color, narrow, bottom, x, rect);
    };
    // Draws the polyline gathered for row r and starts it anew. A single point makes no line and
    // is dropped.
    auto flushLine = [&](int r) {
        QPolygon &poly = polylines[r];
        if (poly.size() >= 2) {
            runs.flush();
            const VertHistItem &row = rows.at(r);
            // A width of 1 is passed as 0, which Qt treats as a cosmetic pen that stays one pixel
            // wide under any transform.
            pens.set(polylineColors.at(r), row.lineWidth == 1 ? 0 : row.lineWidth,
                     styleIndexToPen(row.penStyle));
            painter->drawPolyline(poly);
        }
        poly.clear();
    };

    // Narrow columns alone, without texts: the bars are walked over the drawn rows only, and
    // a bar's colours are found once it adds to its pixel column.
    QVarLengthArray<int, 16> live;
    // live lists the rows that have something to draw; liveLine tells whether one of them is a
    // line.
    bool liveLine = false;
    for (int r = 0; r < rows.size(); ++r) {
        const VertHistItem &row = rows.at(r);
        if (row.active && row.scaleMax != 0) {
            live.append(r);
            liveLine = liveLine || row.isLine;
        }
    }
    // The short loop has no code for numbers, wide columns, tick data or polylines, so each of
    // these must be ruled out before it is chosen. Both loops must otherwise give the same columns
    // and the same tops.
    const bool lean = ChartPaint::leanVertRows() && narrow && !tickChart && !textFits && !liveLine;
    // The short loop sets known for the live rows alone, yet the test for a pair reads entries 0
    // and 1 whether they are live or not.
    if (lean)
        std::fill(known.begin(), known.end(), false);
    // One entry per visible bar that exists, indexed by i - first and starting as "no column".
    if (first <= last && first < n) {
        mVertColumnFirst = first;
        mVertColumnTops.fill(INT_MAX, qMin(last, n - 1) - first + 1);
    }
    for (int i = first; lean && i <= last && i < n; ++i) {
        const ClusterChartItem &bar = c->bars.at(i);
        const int x = centre ? px(i + 0.5) : px(i);
        const bool samePixel = x == lastX;
        if (!samePixel)
            std::fill(columnDrawn.begin(), columnDrawn.end(), -1);
        lastX = x;
        // Just a bar that falls on the same pixel as the one before can be covered by it; a new x
        // always has to be drawn.
        bool covered = samePixel;
        for (const int r : std::as_const(live)) {
            VertHistItem &row = rows[r];
            // The result arrives in the row itself, as value and hiddenValue. When the call
            // returns false the bar has no value for this row, and the row's heights still belong
            // to an earlier bar, so they must not be used.
            known[r] = c->vertHistValue(row, &bar, nullptr, &bar);
            if (!known[r])
                continue;
            // Open interest counts from the lowest value of the range, to match the spread used as
            // its scale. Other types use the size of the value, so negative bars grow upwards too
            // and show their sign by colour.
            const qint64 v = row.hType == VertHistTypes::VtOI ? row.value - row.scaleMin
                                                               : qAbs(row.value);
            // The product is taken before the division, because integers would otherwise round to
            // 0. A value of 50 with a band of 100 and a scale of 400 gives 12 pixels.
            row.height = int(v * row.bandHeight / row.scaleMax);
            row.hiddenHeight = row.hiddenValue > 0
                    ? int(row.bandHeight * (row.hiddenValue + row.value) / row.scaleMax)
                    : 0;
            const int h = qMax(row.height, row.hiddenHeight);
            // Recorded before the test for covered bars, since the tops are looked up per bar and
            // also have to be right for bars that add no pixels.
            if (h > 0)
                mVertColumnTops[i - first] = qMin(mVertColumnTops[i - first], bottom - h);
            // An equal height counts as covered, so in a shared pixel column the bar drawn first
            // keeps its colour.
            if (h > columnDrawn[r])
                covered = false;
        }
        if (covered)
            continue;
        for (const int r : std::as_const(live)) {
            if (!known[r])
                continue;
            VertHistItem &row = rows[r];
            if (!row.twoColour) {
                row.curColour = row.color;
            } else if (row.hType == VertHistTypes::VtOI) {
                row.curColour = i == 0 || c->bars.at(i - 1).oiChange >= 0 ? row.colorBuy
                                                                          : row.colorSell;
            } else {
                row.curColour = row.value < 0 ? row.colorSell : row.colorBuy;
            }
            // A highlight takes precedence over the row's own colour, whether it has one or two.
            const QColor back = highlightBack(limits, vertRowKey(bar, r));
            if (back.isValid())
                row.curColour = back;
        }
        const bool paired = overlayRows && known[0] && known[1];
        for (const int r : std::as_const(live)) {
            if (!known[r])
                continue;
            const VertHistItem &row = rows.at(r);
            columnDrawn[r] = qMax(columnDrawn[r], qMax(row.height, row.hiddenHeight));
            QRect rect;
            // The hidden column has the height of both parts together and is drawn first; the
            // visible one then covers its lower part. With 300 visible, 100 hidden, a scale of 400
            // and a band of 80 the heights are 80 and 60, and 20 pixels of the hidden colour
            // remain at the top.
            if (row.hiddenHeight > 0) {
                QColor hidden = highlightBack(limits, bar.vhistKeys[kHiddenKey]);
                if (!hidden.isValid())
                    hidden = hiddenTickColor;
                histColumn(row.hiddenHeight, hidden, x, rect);
            }
            if (!paired) {
                histColumn(row.height, row.curColour, x, rect);
                continue;
            }
            // A pair is drawn once, when the second row is reached. By then the hidden columns of
            // both rows are down, so they cannot cover either of the visible ones.
            if (r != 1)
                continue;
            const VertHistItem &a = rows.at(0);
            const VertHistItem &b = rows.at(1);
            // The shorter column goes on top, or the taller one would hide it completely. At equal
            // heights row 1 is drawn last.
            const VertHistItem &taller = a.height >= b.height ? a : b;
            const VertHistItem &shorter = a.height >= b.height ? b : a;
            histColumn(taller.height, taller.curColour, x, rect);
            histColumn(shorter.height, shorter.curColour, x, rect);
        }
    }

    // The full walk: line rows, texts, wide columns and tick charts.
    for (int i = first; !lean && i <= last && i < n; ++i) {
        const ChartDataItem *it = c->item(i);
        // On tick charts there is no cluster bar, and vertHistValue gets a null pointer in its
        // place; the line tick is passed just for tick charts with lineTime set.
        const ClusterChartItem *bar = tickChart ? nullptr : &c->bars.at(i);
        const LineTickItem *lineTick = tickChart && c->lineTime ? &c->lineTicks.at(i) : nullptr;
        const int x0 = px(i);
        const int x = centre ? px(i + 0.5) : x0;
        const bool samePixel = x == lastX;
        if (!samePixel)
            std::fill(columnDrawn.begin(), columnDrawn.end(), -1);
        lastX = x;
        // The area of a wide column, one pixel high until a column moves its top. It starts two
        // pixels into the slot: with bars at 100 and 110 it covers x 102 to 110 and the next one
        // begins at 112.
        const QRect column(QPoint(x0 + 2, bottom), QPoint(px(i + 1), bottom));

        for (int r = 0; r < rows.size(); ++r) {
            VertHistItem &row = rows[r];
            // The tests run from left to right, so a row without a scale is out before its height
            // is divided by scaleMax.
            known[r] = row.active && row.scaleMax != 0 && c->vertHistValue(row, it, lineTick, bar);
            if (!known[r])
                continue;
            const qint64 v = row.hType == VertHistTypes::VtOI ? row.value - row.scaleMin
                                                               : qAbs(row.value);
            row.height = int(v * row.bandHeight / row.scaleMax);
            row.hiddenHeight = row.hiddenValue > 0
                    ? int(row.bandHeight * (row.hiddenValue + row.value) / row.scaleMax)
                    : 0;
            if (!row.twoColour) {
                row.curColour = row.color;
            } else if (row.hType == VertHistTypes::VtOI) {
                row.curColour = i == 0 || c->item(i - 1)->oiChange >= 0 ? row.colorBuy
                                                                        : row.colorSell;
            } else {
                row.curColour = row.value < 0 ? row.colorSell : row.colorBuy;
            }
            const QColor back = highlightBack(limits, vertRowKey(*it, r));
            if (back.isValid())
                row.curColour = back;
        }
        // Lines have to be excluded here, as this loop walks all rows and not just the column
        // rows.
        const bool paired = overlayRows && known[0] && known[1] && !rows.at(0).isLine
                && !rows.at(1).isLine;
        for (int r = 0; r < rows.size(); ++r) {
            const VertHistItem &row = rows.at(r);
            const int h = qMax(row.height, row.hiddenHeight);
            if (known[r] && !row.isLine && h > 0)
                mVertColumnTops[i - first] = qMin(mVertColumnTops[i - first], bottom - h);
        }

        // A bar in a pixel column already drawn adds only what reaches above it.
        bool covered = narrow && samePixel;
        for (int r = 0; r < rows.size() && covered; ++r) {
            const VertHistItem &row = rows.at(r);
            if (known[r] && !row.isLine && qMax(row.height, row.hiddenHeight) > columnDrawn[r])
                covered = false;
        }
        for (int r = 0; r < rows.size(); ++r) {
            if (!known[r])
                continue;
            VertHistItem &row = rows[r];
            if (row.isLine) {
                // A bar without a value leaves prevX and prevHeight as they are, so the line runs
                // straight from the last known point to the next one.
                if (row.prevHeight >= 0) {
                    const QPoint from(row.prevX, bottom - row.prevHeight);
                    QPolygon &poly = polylines[r];
                    // A piece of line has the colour of the bar it leads to. When the colour
                    // changes, the polyline so far is drawn and the new one starts at the same
                    // point, which leaves no gap.
                    if (poly.isEmpty() || polylineColors.at(r) != row.curColour
                        || poly.constLast() != from) {
                        flushLine(r);
                        polylineColors[r] = row.curColour;
                        poly << from;
                    }
                    poly << QPoint(x, bottom - row.height);
                }
                row.prevX = x;
                row.prevHeight = row.height;
                continue;
            }

            if (covered)
                continue;
            columnDrawn[r] = qMax(columnDrawn[r], qMax(row.height, row.hiddenHeight));
            if (textFits) {
                // Trades, tick counts and percentages use the short form without the instrument;
                // the default form also takes the instrument into account.
                switch (row.hType) {
                case VertHistTypes::VtDeltaPers:
                case VertHistTypes::VtTrades:
                case VertHistTypes::VtTickNum:
                    row.text = data ? data->volumeToShortStr(row.value)
                                    : TnData::volumeToShortStrStatic(row.value);
                    break;
                case VertHistTypes::TnCash:
                    row.text = TnData::volumeToShortStrStatic(row.value);
                    break;
                default:
                    row.text = data ? data->volumeToStr(row.value, sym)
                                    : TnData::volumeToStrStatic(row.value, sym);
                    break;
                }
            }
            // Taken anew from column before each drawing, because drawHistColumn moves the
            // rectangle's top.
            QRect rect = column;
            if (row.hiddenHeight > 0) {
                QColor hidden = highlightBack(limits, it->vhistKeys[kHiddenKey]);
                if (!hidden.isValid())
                    hidden = hiddenTickColor;
                histColumn(row.hiddenHeight, hidden, x, rect);
                rect = column;
            }
            if (!paired) {
                histColumn(row.height, row.curColour, x, rect);
                const QRect lower(column.left(), bottom - textH + 1, column.width(), textH);
                if (textFits && drawnColor(row.colorText) && wholeInPlot(lower, row.text)) {
                    // Columns still waiting in the runs are drawn first, or they would be painted
                    // over the number later.
                    runs.flush();
                    pens.set(row.colorText);
                    painter->drawText(lower, flags, row.text);
                }
                continue;
            }
            if (r != 1)
                continue;
            const VertHistItem &a = rows.at(0);
            const VertHistItem &b = rows.at(1);
            const VertHistItem &taller = a.height >= b.height ? a : b;
            const VertHistItem &shorter = a.height >= b.height ? b : a;
            rect = column;
            histColumn(taller.height, taller.curColour, x, rect);
            rect = column;
            histColumn(shorter.height, shorter.curColour, x, rect);
            // The pair's numbers stand one above the other at the foot of the slot: that of row 1
            // below, that of row 0 above. They are written after both columns, so neither is
            // covered.
            if (textFits) {
                runs.flush();
                const QRect lower(column.left(), bottom - textH + 1, column.width(), textH);
                const QRect upper(column.left(), upperTextBottom - textH + 1, column.width(),
                                  textH);
                if (drawnColor(b.colorText) && wholeInPlot(lower, b.text)) {
                    pens.set(b.colorText);
                    painter->drawText(lower, flags, b.text);
                }
                if (drawnColor(a.colorText) && wholeInPlot(upper, a.text)) {
                    pens.set(a.colorText);
                    painter->drawText(upper, flags, a.text);
                }
            }
        }
    }
    // What is still gathered comes out now, the columns before the remaining polylines, so that
    // the lines lie over them.
    runs.flush();
    for (int r = 0; r < rows.size(); ++r)
        flushLine(r);
}

// Draws the rectangles of the level rules, each from its first bar to the last pixel of its last
// bar and between its two prices.
void ChartPlot::drawZones(QPainter *painter, int first, int last)
{
    ClusterChart *c = chart;
    if (c->tarnexMarks.isEmpty())
        return;
    const int minSize = int(zoom() * 4);
    for (const TarnexMark &zone : std::as_const(c->tarnexMarks)) {
        if (zone.lastBar < first || zone.firstBar > last)
            continue;
        // A mark refers to its rule by index, so an index outside the rule list is skipped before
        // it is used. A missing price, held as NaN, would give no usable pixel.
        if (zone.row < 0 || zone.row >= c->tarnex.rows.size() || std::isnan(zone.high)
            || std::isnan(zone.low))
            continue;
        const QRect r(QPoint(px(double(zone.firstBar)), py(zone.high)),
                      QPoint(px(double(zone.lastBar + 1)) - 1, py(zone.low)));
        // A zone is dropped when it is small in both directions; a long flat one or a high narrow
        // one is still drawn.
        if (r.width() < minSize && r.height() < minSize)
            continue;
        const TarnexItem &rule = c->tarnex.rows.at(zone.row);
        const Qt::PenStyle style = styleIndexToPen(rule.pen);
        // At three pixels or less there is no room for a border with a fill inside, so the zone
        // becomes one line at its upper edge, in the fill colour or, if that is not visible, in
        // the border's.
        if (r.height() > 3) {
            const QBrush brush(rule.back, drawStyleToBrushStyle(rule.pen));
            if (drawnColor(rule.border)) {
                painter->setPen(QPen(rule.border, 0, style));
                painter->setBrush(brush);
                painter->drawRect(r);
                // The pen was set on the painter directly and not through pens, so what pens
                // remembers no longer holds.
                pens.forget();
            } else {
                painter->fillRect(r, brush);
            }
        } else {
            pens.set(drawnColor(rule.back) ? rule.back : rule.border, 0, style);
            painter->drawLine(r.left(), r.top(), r.right(), r.top());
        }
    }
    // The rectangles leave their fill brush on the painter; shapes drawn later would be filled
    // with it.
    pens.noBrush();
}

// Tells whether there is anything to draw at the left edge, and through multi whether the combined
// charts take part. The layout and the drawing both start with this test, so they agree on whether
// they run.
bool ChartPlot::horzHistsShown(bool &multi) const
{
    const ClusterChart *c = chart;
    multi = c->comboActive && c->maxComboValue >= 1 && settings->getBool("MultiChartHist");
    bool anyDrawable = false;
    for (const HorzHistItem &r : c->hhist.rows)
        anyDrawable = anyDrawable || horzHistDrawable(r);
    return multi || (!c->hhist.levels.isEmpty() && anyDrawable);
}

bool ChartPlot::horzHistDrawable(const HorzHistItem &r)
{
    // A maximum of 0 is excluded because column lengths are divided by it. Code that divides by
    // maxValue has to pass this test first.
    return r.active && r.loaded && r.maxValue != 0;
}

// Gives the rows their widths and offsets and works out the numbers beside the columns, without
// painting. It has to run before drawHorzHists, which uses these results, and before
// underHistNumber can answer for the current paint.
void ChartPlot::layOutHorzHists()
{
    mHistNumbers.clear();
    mHistCover.clear();
    // INT_MIN means that nothing reaches into the plot; underHistNumber then returns false at its
    // first test.
    mHistNumbersRight = INT_MIN;
    bool multi = false;
    if (!horzHistsShown(multi))
        return;
    const ChartPaint::AxisPixels py(mValueTnAxis);
    ClusterChart *c = chart;
    HorzHistList &list = c->hhist;
    QList<HorzHistItem> &rows = list.rows;
    const QList<HorzHistLevel> &levels = list.levels;
    const QRect clip = clipRect();
    const int clipW = clip.right() - clip.left() + 1;
    int offset = 0;
    for (HorzHistItem &r : rows) {
        if (!horzHistDrawable(r))
            continue;
        // A width in pixels is limited to 60 percent of the plot; other sizes are a percentage, so
        // 15 of 1000 pixels gives 150.
        r.barLength = r.sizeType == HorzHistTypes::StPx ? qMin(r.hSize, chartPixel(clipW * 0.6))
                                                        : clipW * r.hSize / 100;
        r.barOffset = offset;
        // Rows with an area of their own stand side by side. The remaining ones share one place
        // and are drawn over each other.
        if (r.selfArea && !isMvOnlyVolume(r))
            offset += r.barLength;
    }
    // The shared place begins after the last own area, which is known just now, so a second pass
    // sets it. Two own rows of 100 and 80 pixels and two shared rows get the offsets 0, 100, 180
    // and 180.
    if (offset > 0) {
        for (HorzHistItem &r : rows) {
            if (horzHistDrawable(r) && (!r.selfArea || isMvOnlyVolume(r)))
                r.barOffset = offset;
        }
    }

    const QCPRange values = mValueTnAxis->range();
    const double tick = c->priceStep;
    // The height of one price step in pixels, measured at the top of the view; prices grow upwards
    // and y downwards, so the lower price gives the larger y.
    const int tickH = py(values.upper - tick) - py(values.upper);
    // drawHorzHists repeats this test, and the two must stay equal: it picks up the numbers laid
    // out here just when it is not in line mode.
    const bool lineMode = tickH < 5
            || ((c->chartKind == kCkBar || c->chartKind == kCkLine) && c->chartType != kTickChart);
    const QFontMetrics fm(valueFont);
    if (lineMode || fm.boundingRect(QStringLiteral("0")).height() > tickH)
        return;
    const int gap = fm.boundingRect(QStringLiteral("0")).width();
    const int textH = fm.height();
    const int rowCount = qMin<int>(rows.size(), HorzHistLevel::Slots);
    const SymbolInfoItem *sym = c->instrument;
    TnData *data = hub();
    auto volumeText = [&](qint64 v) {
        return data ? data->volumeToStr(v, sym) : TnData::volumeToStrStatic(v, sym);
    };
    // Halving needs the levels sorted by rising price, and the loop's stop above the view depends
    // on that order as well.
    auto it = std::lower_bound(levels.cbegin(), levels.cend(), values.lower,
                               [](const HorzHistLevel &l, double p) { return l.price < p; });
    for (; it != levels.cend(); ++it) {
        const HorzHistLevel &level = *it;
        if (level.price > values.upper)
            break;
        const int top = py(level.price + tick / 2);
        const int bot = py(level.price - tick / 2);
        // The level's columns, filled over the bars: a number under them would show cut.
        int reach = INT_MIN;
        for (int n = 0; n < rowCount; ++n) {
            const HorzHistItem &r = rows.at(n);
            if (!horzHistDrawable(r) || r.vType == HorzHistTypes::TnClassic || isMvOnlyVolume(r))
                continue;
            // An option row has two columns from the same start, so the longer one decides how far
            // the level reaches.
            qint64 longest = qAbs(level.values[n]);
            if (r.vType == HorzHistTypes::VtOptOI)
                longest = qMax(longest, qAbs(level.oi));
            // With a value of 250, a row width of 120 and a maximum of 1000 the column is 30
            // pixels long. drawHorzHists uses the same formula, so the area noted here matches
            // what is painted.
            const int len = int(longest * r.barLength / r.maxValue);
            if (len > 0)
                reach = qMax(reach, clip.left() + r.barOffset + len);
        }
        if (reach > INT_MIN) {
            mHistCover.append(QRect(QPoint(clip.left(), top + 2), QPoint(reach, bot)));
            mHistNumbersRight = qMax(mHistNumbersRight, reach);
        }
        // A level on the plot's top or bottom edge would have its numbers cut there: they are
        // not written, its columns are.
        const int textTop = top + (bot - top + 1 - textH) / 2;
        if (textTop < clip.top() || textTop + textH - 1 > clip.bottom())
            continue;
        // Rows in the shared place write their numbers one after the other, each moved by the
        // widths and gaps before it. A row with its own area starts at its own offset and does not
        // move the others.
        int textOffset = 0;
        for (int n = 0; n < rowCount; ++n) {
            const HorzHistItem &r = rows.at(n);
            if (!horzHistDrawable(r) || isMvOnlyVolume(r) || !drawnColor(r.colorText))
                continue;
            const qint64 value = level.values[n];
            const bool oi = r.vType == HorzHistTypes::VtOptOI;
            // Zeros are not written, except in an option row whose second value is set; it then
            // shows a zero before the slash.
            if (value == 0 && !(oi && level.oi != 0))
                continue;
            QString text;
            if (r.vType == HorzHistTypes::VtTrades || r.vType == HorzHistTypes::VtTickNum)
                text = data ? data->volumeToShortStr(value) : TnData::volumeToShortStrStatic(value);
            else if (oi)
                text = volumeText(value) + QLatin1Char('/') + volumeText(level.oi);
            else
                text = volumeText(value);
            int tx = clip.left() + r.barOffset + 1;
            const int w = fm.horizontalAdvance(text);
            if (!r.selfArea) {
                tx += textOffset;
                textOffset += w + gap;
            }
            const QRect box(QPoint(tx, top), QPoint(tx + w, bot));
            // Under the position's texts or a panel's edge: left out, the columns are drawn.
            if (underPosPL(box) || underPanel(box))
                continue;
            // The price is stored with the number so that drawHorzHists can match it to its level
            // again. The box also goes into the covered area, and the right limit grows with it.
            mHistNumbers.append({box, text, r.colorText, level.price});
            mHistCover.append(box);
            mHistNumbersRight = qMax(mHistNumbersRight, box.right());
        }
    }
}

// Tells whether a text about to be written would touch a histogram column or one of its numbers,
// so that a caller can leave it out. r and flags have to be those later used for drawing, as the
// text's real place is worked out from them.
bool ChartPlot::underHistNumber(const QRect &r, int flags, const QString &text,
                                const QFontMetrics &fm) const
{
    // A text reaches past its rectangle by less than the rectangle's width, and keeps a
    // space from the numbers.
    if (r.left() - r.width() - fm.horizontalAdvance(QLatin1Char(' ')) > mHistNumbersRight
        || text.isEmpty())
        return false;
    QRect box = r;
    const int w = fm.horizontalAdvance(text);
    // The text's own box inside r: in a rectangle from 100 to 139 a text of 20 pixels starts at
    // 120 when aligned right, at 110 when centred and at 100 otherwise.
    if (flags & Qt::AlignRight)
        box.setLeft(r.right() - w + 1);
    else if (flags & Qt::AlignHCenter)
        box.setLeft(r.left() + (r.width() - w) / 2);
    box.setWidth(w);
    // Within a space of a number reads as one with it.
    const int space = fm.horizontalAdvance(QLatin1Char(' '));
    box.adjust(-space, 0, space, 0);
    // The exact limit, now that the box is known; it spares most texts to the right of the
    // histograms the walk over the covered areas.
    if (box.left() > mHistNumbersRight)
        return false;
    for (const QRect &cover : mHistCover)
        if (cover.intersects(box))
            return true;
    return false;
}

void ChartPlot::drawHorzHists(QPainter *painter)
{
    // A local map hides py() in the loop below.
    const ChartPaint::AxisPixels py(mValueTnAxis);
    ClusterChart *c = chart;
    HorzHistList &list = c->hhist;
    QList<HorzHistItem> &rows = list.rows;
    const QList<HorzHistLevel> &levels = list.levels;
    bool multi = false;
    if (!horzHistsShown(multi))
        return;
    auto drawable = &ChartPlot::horzHistDrawable;

    const QRect clip = clipRect();
    const int clipW = clip.right() - clip.left() + 1;
    // layOutHorzHists placed the rows and their numbers earlier in this paint.
    int offset = 0;
    // The width taken by the rows with their own area; the columns of the combined charts start
    // behind it.
    for (const HorzHistItem &r : std::as_const(rows))
        if (drawable(r) && r.selfArea && !isMvOnlyVolume(r))
            offset += r.barLength;

    int tpoRow = -1;
    int pitch = 2;
    bool anyBarRow = false;
    const int rowCount = qMin<int>(rows.size(), HorzHistLevel::Slots);
    bool barRow[HorzHistLevel::Slots] = {};
    for (int n = 0; n < rowCount; ++n) {
        const HorzHistItem &r = rows.at(n);
        if (!drawable(r))
            continue;
        // Letter rows are drawn apart from the columns. If there are several, the last one is
        // used.
        if (r.vType == HorzHistTypes::TnClassic) {
            tpoRow = n;
            // The step from one letter box to the next: a width of 120 and a longest level of 15
            // letters give 8, drawn as 7 pixels and a gap of one. The step is at least 2, one
            // pixel and its gap, and crowded levels may then run past the row's width.
            pitch = int(r.barLength / r.maxValue);
            if (pitch < 3)
                pitch = 2;
        } else if (!isMvOnlyVolume(r)) {
            barRow[n] = true;
            anyBarRow = true;
        }
    }

    const QCPRange values = mValueTnAxis->range();
    const double tick = c->priceStep;
    const int tickH = py(values.upper - tick) - py(values.upper);
    const bool lineMode = tickH < 5
            || ((c->chartKind == kCkBar || c->chartKind == kCkLine) && c->chartType != kTickChart);
    painter->setFont(valueFont);
    const SymbolInfoItem *sym = c->instrument;
    TnData *data = hub();
    auto volumeText = [&](qint64 v) {
        return data ? data->volumeToStr(v, sym) : TnData::volumeToStrStatic(v, sym);
    };

    if (anyBarRow || tpoRow >= 0 || multi) {
        const int multiW = multi ? clipW * settings->getInt("MultiChartHistSize") / 100 : 0;
        const int multiX = clip.left() + offset;
        // The first level in view, found by halving; the walk stops above the view.
        auto it = std::lower_bound(levels.cbegin(), levels.cend(), values.lower,
                                   [](const HorzHistLevel &l, double p) { return l.price < p; });
        QVarLengthArray<HistSegment, 32> segments;
        const bool flatRows = overwrites(painter);
        // Where the runs of flat rows are written into the image.
        const ChartPaint::ImagePixels pixels(flatRows ? painter : nullptr);
        int lastY = INT_MIN;
        int longestOnY = 0;
        // The position in mHistNumbers, which moves along with the levels. The numbers were laid
        // out in the same order, so no search is needed.
        int nextNumber = 0;
        for (; it != levels.cend(); ++it) {
            const HorzHistLevel &level = *it;
            if (level.price > values.upper)
                break;
            const double price = level.price;
            const int top = py(price + tick / 2);
            const int bot = py(price - tick / 2);
            const int y = py(price);
            segments.clear();
            for (int n = 0; n < rowCount; ++n) {
                if (!barRow[n])
                    continue;
                const HorzHistItem &r = rows.at(n);
                const qint64 value = level.values[n];
                const int x = clip.left() + r.barOffset;
                const int len = int(qAbs(value) * r.barLength / r.maxValue);
                if (len > 0) {
                    QColor color;
                    bool mvLevel = false;
                    if (r.vType == HorzHistTypes::VtDelta) {
                        color = value >= 1 ? r.colorBuy : r.colorSell;
                    } else if (r.vType == HorzHistTypes::VtOptOI) {
                        color = r.colorBuy;
                    } else {
                        color = r.color;
                        // Outside the range from vaLow to vaHigh a volume level takes the paler
                        // role of colorOutTPO; a price equal to a bound within the tolerance still
                        // belongs inside.
                        if (r.vType == HorzHistTypes::VtVol && r.tpoSize > 0
                            && !std::isnan(r.vaHigh)
                            && ((price > r.vaHigh && !priceEqual(price, r.vaHigh))
                                || (price < r.vaLow && !priceEqual(price, r.vaLow))))
                            color = r.colorOutTPO;
                        // Comes after the range colour on purpose of precedence: the level with
                        // the maximum is shown in colorMV even outside the range.
                        if (value >= r.maxValue) {
                            color = r.colorMV;
                            mvLevel = true;
                        }
                    }
                    const LimitCellState &hl = level.cells[n];
                    // A highlight replaces the colour, except on the maximum level of a volume row
                    // without a ray, where nothing but the colour marks that level.
                    if (hl.isApply && drawnColor(hl.back)
                        && !(mvLevel && r.vType == HorzHistTypes::VtVol && !r.mvRay))
                        color = hl.back;
                    segments.append({len, x, color});
                }
                if (r.vType == HorzHistTypes::VtOptOI) {
                    // The second column of an option row starts at the same x. The sort below puts
                    // the longer of the two behind, so both stay visible.
                    const int len2 = int(qAbs(level.oi) * r.barLength / r.maxValue);
                    if (len2 > 0)
                        segments.append({len2, x, r.colorSell});
                }
            }
            if (multi) {
                for (const ComboBarItem &combo : std::as_const(c->comboList.rows)) {
                    if (!combo.state)
                        continue;
                    const qint64 v = priceLevelValue(combo, price);
                    // The charts are scaled against the one maximum they share, so their lengths
                    // can be compared with each other.
                    if (v > 0)
                        segments.append({int(v * multiW / c->maxComboValue), multiX,
                                         combo.color});
                }
            }
            // Longest first, equal lengths in their order: a stable insertion sort of the few
            // segments of a level, without the buffer std::stable_sort takes each time.
            for (qsizetype k = 1; k < segments.size(); ++k) {
                const HistSegment s = segments.at(k);
                qsizetype j = k;
                // Moves on just past strictly shorter segments, which is what keeps equal lengths
                // in their order; with "<=" the later one would end up behind.
                for (; j > 0 && segments.at(j - 1).length < s.length; --j)
                    segments[j] = segments.at(j - 1);
                segments[j] = s;
            }

            if (lineMode) {
                const int longest = segments.isEmpty() ? 0 : segments.first().length;
                // Several levels may fall on one pixel row. One that reaches no further than what
                // is already there is skipped; a longer one is drawn over it.
                if (y == lastY && longest <= longestOnY)
                    continue;
                if (y != lastY)
                    longestOnY = 0;
                lastY = y;
                longestOnY = qMax(longestOnY, longest);
                // Writing flat runs pays off from two segments on. If the colours are not all
                // opaque, fillFlat has drawn nothing and the segments are painted one over the
                // other.
                if (!(flatRows && segments.size() > 1 && fillFlat(painter, pixels, segments, y))) {
                    for (const HistSegment &s : segments)
                        pens.fill(QRect(QPoint(s.x, y), QPoint(s.x + s.length, y)), s.color);
                }
            } else {
                // The bottom histogram's columns give way under the level's numbers and the
                // gaps between them; the level's own columns are drawn over the cleared box.
                QRect numbers;
                // Collects the boxes of this level's numbers without moving nextNumber, because
                // the loop that queues the texts has to go over them again.
                for (qsizetype k = nextNumber; k < mHistNumbers.size()
                     && priceEqual(mHistNumbers.at(k).price, price);
                     ++k)
                    numbers |= mHistNumbers.at(k).box;
                // A level without numbers passes an empty rectangle, for which nothing is cleared.
                // The clearing has to come before the fills, or it would wipe out the level's own
                // columns.
                clearVertColumnsUnder(painter, numbers);
                for (const HistSegment &s : segments)
                    pens.fill(QRect(QPoint(s.x, top + 2), QPoint(s.x + s.length, bot)), s.color);
                // The numbers are in level order, as laid out.
                for (; nextNumber < mHistNumbers.size()
                     && priceEqual(mHistNumbers.at(nextNumber).price, price);
                     ++nextNumber) {
                    // Written after the study lines, over them; no box, so the columns
                    // under the digits stay whole.
                    const HistNumber &number = mHistNumbers.at(nextNumber);
                    addPendingText(number.box,
                                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                                   number.text, valueFont, number.color, false);
                    if (c->heatmapOn) {
                        // Beyond its column the number lies on the heat map: each part in
                        // the colour that stands out from what lies under it.
                        const HistSegment *own = nullptr;
                        for (const HistSegment &s : std::as_const(segments))
                            if (s.x < number.box.left() && (!own || s.length > own->length))
                                own = &s;
                        // The label just queued by addPendingText, which is why nothing may be
                        // queued between that call and this line.
                        PendingLabel &l = mPendingLabels.last();
                        if (own) {
                            l.splitFill = QRect(QPoint(own->x, top + 2),
                                                QPoint(own->x + own->length, bot));
                            l.splitColor = own->color;
                        }
                        l.color = readableOnHeatmap(number.color, number.box, price,
                                                    l.splitFill);
                        // When the readable colour is the number's own colour both parts would
                        // look alike, so the split is dropped.
                        if (!l.splitFill.isNull() && l.color == number.color)
                            l.splitFill = QRect();
                    }
                    mLabelKeepOut.append(number.box);
                }
            }
            if (tpoRow >= 0) {
                int x = clip.left() + rows.at(tpoRow).barOffset;
                const QList<TpoLetter> &letters = c->classicSym.letters;
                for (qint32 letter : level.tpo) {
                    // A negative entry is passed over without moving x, so it leaves no gap in the
                    // row of letters.
                    if (letter < 0)
                        continue;
                    // The entry is an index into the letters' colours; beyond the list the common
                    // tpoColor is used.
                    const QColor color = letter < letters.size() ? letters.at(letter).color
                                                                 : tpoColor;
                    fillRectOrLine(painter, QRect(QPoint(x, top + 2), QPoint(x + pitch - 2, bot)),
                                   color);
                    x += pitch;
                }
                pens.forget();
            }
        }
    }

    QFont labelFont = mValueTnAxis->tickLabelFont();
    labelFont.setPixelSize(scaledFontSize(settings->getInt("HHistRayLabelFont")));
    painter->setFont(labelFont);
    const QFontMetrics lfm(labelFont);
    const int labelGap = int(10 * zoom());
    // Left edges of the labels drawn at a price in this paint, newest last.
    QList<QPair<double, int>> labelLefts;
    // The plot's buttons in its bottom right corner are drawn over the labels.
    const QList<QRect> buttons = controlBoxes();
    // Where the next label at a price has to end. Labels at equal prices line up leftwards, so the
    // left edge of the newest one counts; the first label at a price starts from the plot's right
    // edge.
    auto anchorAt = [&](double price) {
        for (int k = labelLefts.size() - 1; k >= 0; --k)
            if (priceEqual(labelLefts.at(k).first, price))
                return labelLefts.at(k).second;
        return clip.right();
    };
    auto drawLabel = [&](const HorzHistItem &r, int y, double price, const QString &name,
                         const QString &volume) {
        const QRect nameBox = lfm.boundingRect(name);
        const QRect volumeBox = lfm.boundingRect(volume);
        // The wider of the two boxes serves both texts, so the name and the volume are centred
        // over each other.
        QRect box = nameBox.width() >= volumeBox.width() ? nameBox : volumeBox;
        box.moveRight(anchorAt(price) - labelGap);
        // The name above the ray and the volume under it; near the plot's top edge both go
        // under the ray, near its bottom edge both above, so neither is cut.
        const int height = box.height();
        // For a ray at y 100 with a width of 1 and a text height of 12 the name fills 87 to 98 and
        // the volume 102 to 113. If 87 were above the plot, the name would move to 102 and the
        // volume to 114.
        int nameTop = y - r.mvWidth - height;
        int volumeTop = y + r.mvWidth + 1;
        if (nameTop < clip.top()) {
            nameTop = volumeTop;
            volumeTop = nameTop + height;
        } else if (volumeTop + height - 1 > clip.bottom()) {
            volumeTop = nameTop;
            nameTop = volumeTop - height;
        }
        // Along its ray, left of the trading marks, the live bar's percent and the labels of
        // nearby rays it would cover.
        const int top = qMin(nameTop, qMin(volumeTop, y - r.mvWidth));
        const int bottom = qMax(nameTop, volumeTop) + height - 1;
        // One rectangle around both texts and the ray between them, so that they move sideways
        // together and stay in one column.
        const QRect both(box.left(), top, box.width(), qMax(bottom, y + r.mvWidth) - top + 1);
        box.moveRight(clearRight(both, mLabelKeepOut + buttons, labelGap, clip.left()));
        box.moveTop(nameTop);
        const QRect nameAt = box;
        box.moveTop(volumeTop);
        // On the plot's background, after the studies: digits drawn with the bars and the
        // study lines do not show through.
        addPendingText(nameAt, Qt::AlignCenter | Qt::TextDontClip, name, labelFont, r.colorMV);
        addPendingText(box, Qt::AlignCenter | Qt::TextDontClip, volume, labelFont, r.colorMV);
        // The next labels, and the notes drawn later, keep out of them.
        mLabelKeepOut << nameAt << box;
        // The caller stores this left edge, so the next label at the same price can be set beside
        // this one.
        return box.left();
    };

    for (int n = 0; n < rowCount; ++n) {
        const HorzHistItem &r = rows.at(n);
        if (!drawable(r) || (r.vType != HorzHistTypes::VtVol && r.vType != HorzHistTypes::TnClassic))
            continue;
        const int x0 = clip.left() + r.barOffset;
        const int w = r.barLength;
        // The price may be missing, and one out of view would give a line outside the plot; such a
        // row still gets its range lines below.
        if ((r.mvOnly || r.mvRay) && !c->hidePoc && !std::isnan(r.pocPrice)
            && inRange(r.pocPrice, values)) {
            const int y = py(r.pocPrice);
            const int end = r.mvRay ? clip.right() - 1 : x0 + w;
            // Without mvOnly the row has columns, so the ray starts 5 pixels behind the row's
            // width: at 105 for a row from 0 that is 100 wide.
            const int start = r.mvOnly ? x0 : x0 + w + 5;
            pens.set(r.colorMV, r.mvWidth);
            painter->drawLine(start, y, end, y);
            const QList<HorzHistPocItem> &pocs = list.pocLists[n];
            // Counts the main level as the first, hence the loops from 1. A pocLevel of 3 draws
            // two further rays if the list holds at least three entries, and their labels end in 2
            // and 3.
            const int extra = r.mvRay && r.pocLevel > 1 ? qMin<int>(r.pocLevel, pocs.size()) : 0;
            for (int k = 1; k < extra; ++k) {
                const double p = pocs.at(k).price;
                if (!inRange(p, values))
                    continue;
                const int yk = py(p);
                painter->drawLine(x0, yk, end, yk);
            }
            if (r.mvLabel && r.mvRay) {
                const QString name = periodName(r);
                const int left = drawLabel(r, y, r.pocPrice, name, volumeText(r.maxValue));
                bool replaced = false;
                // An entry for the same price is moved to the new left edge, so the next row with
                // its ray there puts its label to the left of this one.
                for (auto &e : labelLefts) {
                    if (priceEqual(e.first, r.pocPrice)) {
                        e.second = left;
                        replaced = true;
                    }
                }
                if (!replaced)
                    labelLefts.append({r.pocPrice, left});
                for (int k = 1; k < extra; ++k) {
                    const HorzHistPocItem &poc = pocs.at(k);
                    if (!inRange(poc.price, values))
                        continue;
                    const int l = drawLabel(r, py(poc.price), poc.price,
                                            name + QLatin1Char(' ') + QString::number(k + 1),
                                            volumeText(poc.value));
                    labelLefts.append({poc.price, l});
                }
            }
        }
        // NaN in vaHigh stands for a range that was not found. Its two lines reach the plot's
        // right edge with tpoRay set and otherwise end with the row's width.
        if (r.tpoSize > 0 && !std::isnan(r.vaHigh)) {
            const int end = r.tpoRay ? clip.right() - 1 : x0 + w;
            pens.set(r.colorTPO, 0, Qt::DashLine);
            painter->drawLine(x0, py(r.vaHigh), end, py(r.vaHigh));
            painter->drawLine(x0, py(r.vaLow), end, py(r.vaLow));
        }
        // The second range is independent of the first, has its own colour and stays within the
        // row's width.
        if (r.tpo2Size > 0 && !std::isnan(r.va2High)) {
            pens.set(r.colorTPO2, 0, Qt::DashLine);
            painter->drawLine(x0, py(r.va2High), x0 + w, py(r.va2High));
            painter->drawLine(x0, py(r.va2Low), x0 + w, py(r.va2Low));
        }
        // The highest and lowest price of the row's period, dotted to set them apart from the
        // dashed range lines of the same colour.
        if (r.vType == HorzHistTypes::VtVol && r.hlLine && !std::isnan(r.highPrice)) {
            pens.set(r.colorTPO, 0, Qt::DotLine);
            painter->drawLine(x0, py(r.highPrice), clip.right() - 1, py(r.highPrice));
            painter->drawLine(x0, py(r.lowPrice), clip.right() - 1, py(r.lowPrice));
        }
    }
}
