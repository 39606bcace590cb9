// Studies over the bars: the ATR and RSI band along the bottom, TD Sequential setup lines,
// Williams fractals, SuperTrend, pivot levels, moving averages and the newest bar's
// completion percent. Values come from the document's caches and value functions.
#include "chart/paint/chartplot.h"

#include "chart/paint/chartpaintutil.h"
#include "chart/data/clusterchart.h"
#include "chart/paint/linebatch.h"
#include "chart/paint/studyrows.h"
#include "chart/plot/tnaxis.h"
#include "settings/tnbaseprop.h"
#include "hub/tndata.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using namespace ChartPaint;

namespace {
constexpr qint32 kTickChart = 7;
constexpr qint32 kReverseChart = 8;
constexpr qint32 kCkBar = 0;
constexpr qint32 kCkSingleCluster = 1;
constexpr qint32 kCkDoubleCluster = 2;
constexpr qint32 kCkBox = 3;

// A stored width of 1 is the one-pixel cosmetic pen.
int penWidth(int width)
{
    return width == 1 ? 0 : width;
}

// The previous point of a line.
struct LinePoint
{
    bool set = false;
    int x = 0;
    int y = 0;
};

// The ATR and RSI band: height and base line of the bottom band.
struct Band
{
    int height = 0;
    int base = 0;
    int y(double v, double scale) const { return base - int(v * height / scale); }
};

Band bottomBand(const QRect &clip, int visibleSize)
{
    Band b;
    b.height = int(qint64(visibleSize) * clip.height() / 100);
    b.base = clip.bottom() - 1;
    return b;
}

// Line painters whose bars are narrower than a pixel skip a point that lies within the
// rows already drawn in its pixel column (ColumnMemory): the line looks the same, and its
// cost follows the pixels.

// Sliding extreme over windows of n: out[k] is the extreme of values k - n + 1 .. k that
// exist (NaN when the window holds none; NaN values are skipped). better says whether a
// beats b. In blocks of n a window is the tail of one block and the head of the next, so
// each value is looked at three times whatever n is.
template<typename Better>
void slidingExtreme(const std::vector<double> &values, int n, Better better,
                    std::vector<double> &out, std::vector<double> &tails)
{
    const auto best = [&better](double a, double b) {
        if (std::isnan(a))
            return b;
        if (std::isnan(b))
            return a;
        return better(b, a) ? b : a;
    };
    const size_t count = values.size();
    const size_t block = size_t(n);
    // out first holds the heads: the extreme from the block's start to k.
    out.resize(count);
    tails.resize(count);
    for (size_t k = 0; k < count; ++k)
        out[k] = k % block == 0 ? values[k] : best(out[k - 1], values[k]);
    for (size_t k = count; k-- > 0;)
        tails[k] = (k + 1) % block == 0 || k + 1 == count ? values[k]
                                                          : best(tails[k + 1], values[k]);
    for (size_t k = block - 1; k < count; ++k)
        out[k] = best(tails[k + 1 - block], out[k]);
}
} // namespace

const ChartPaint::StudyRows &ChartPlot::studyRows(int from, int to)
{
    ClusterChart *c = chart;
    StudyRows::Fields f;
    f.vwapRows = int(qMin<qsizetype>(c->vwap.rows.size(), 4));
    f.twap = c->stTWap.getBool(QStringLiteral("Show"));
    f.averages = c->movingAverageOn;
    f.rsi = c->stRCI.getBool(QStringLiteral("Show"));
    f.atr = c->stATR.getBool(QStringLiteral("Show"));
    f.supertrend = c->stSupertrend.getBool(QStringLiteral("Show"));
    f.unfinished = c->stUnfinishedAuction.getBool(QStringLiteral("Show"));
    mStudyRows->read(c->bars, from, to, f);
    return *mStudyRows;
}

// ---- Bottom band: ATR and RSI ----

void ChartPlot::drawAtr(QPainter *painter, int first, int last)
{
    // A local map hides px() in the loop below.
    const ChartPaint::AxisPixels px(mKeyTnAxis);
    ClusterChart *c = chart;
    TnBaseProp &s = c->stATR;
    if (!s.getBool(QStringLiteral("Show")))
        return;
    c->atrPeriod = s.getInt(QStringLiteral("Period"));
    if (c->atrPeriod < 2 || c->atrMax == 0 || first >= last || c->loading)
        return;
    const QRect R = clipRect();
    const Band band = bottomBand(R, s.getInt(QStringLiteral("VisibleSize")));
    const double shift = c->chartKind == kCkDoubleCluster || c->chartKind == kCkBox
                    || (c->chartKind == kCkSingleCluster && !clusterProfileMode)
            ? 0.5
            : 0.0;
    LineBatch line(painter, pens);
    line.setPen(s.getColor(QStringLiteral("Color")), penWidth(s.getInt(QStringLiteral("LineWidth"))));
    ColumnChain chain(line);
    LinePoint prev;
    ColumnMemory column;
    const int from = first > 0 ? first - 1 : first;
    const ChartPaint::BarPixelTable::Row columns = mBarPixels->pixels(px, shift, from, last);
    const StudyRows::Row atrs = studyRows(from, last).row(StudyRows::Atr);
    for (int i = from; i <= last; ++i) {
        double v = atrs[i];
        // A value read keeps the maximum as atrValue() would.
        if (std::isnan(v))
            v = c->atrValue(i);
        else if (v > c->atrMax)
            c->atrMax = v;
        if (std::isnan(v))
            continue;
        // The scale is read after the value: computing it may raise the maximum.
        const int x = columns[i];
        const int y = band.y(v, c->atrMax);
        if (column.covers(x, y, y))
            continue;
        column.add(x, y, y);
        if (prev.set && i >= first)
            chain.segment(prev.x, prev.y, x, y);
        prev = {true, x, y};
    }
}

void ChartPlot::drawRsi(QPainter *painter, int first, int last)
{
    // A local map hides px() in the loop below.
    const ChartPaint::AxisPixels px(mKeyTnAxis);
    ClusterChart *c = chart;
    TnBaseProp &s = c->stRCI;
    if (!s.getBool(QStringLiteral("Show")))
        return;
    c->rciPeriod = s.getInt(QStringLiteral("Period"));
    if (c->rciPeriod < 2 || first >= last || c->loading)
        return;
    const QColor color = s.getColor(QStringLiteral("Color"));
    const QColor lowerColor = s.getColor(QStringLiteral("LowerLevelColor"));
    const QColor upperColor = s.getColor(QStringLiteral("UpperLevelColor"));
    const int lower = s.getInt(QStringLiteral("LowerLevel"));
    const int upper = s.getInt(QStringLiteral("UpperLevel"));
    const int width = penWidth(s.getInt(QStringLiteral("LineWidth")));
    const bool sma = s.getBool(QStringLiteral("SMAshow"));
    const int smaPeriod = s.getInt(QStringLiteral("SMAperiod"));
    const QColor smaColor = s.getColor(QStringLiteral("SMAcolor"));
    const int smaWidth = penWidth(s.getInt(QStringLiteral("SMAlineWidth")));
    const QRect R = clipRect();
    const Band band = bottomBand(R, s.getInt(QStringLiteral("VisibleSize")));

    if (s.getBool(QStringLiteral("BorderLines"))) {
        const QColor border = s.getColor(QStringLiteral("BorderColor"));
        LineBatch borders(painter, pens);
        borders.setPen(border, 0, Qt::SolidLine);
        const int top = band.base - band.height;
        borders.line(R.left(), top, R.right(), top);
        borders.setPen(border, 0, Qt::DashLine);
        for (int y : {band.base - band.height / 2, band.base - band.height * lower / 100,
                      band.base - band.height * upper / 100})
            borders.line(R.left(), y, R.right(), y);
    }

    const double shift = c->chartKind == kCkDoubleCluster || c->chartKind == kCkBox
                    || (c->chartKind == kCkSingleCluster && !clusterProfileMode)
            ? 0.5
            : 0.0;
    LinePoint prev;
    LinePoint prevSma;
    ColumnMemory column;
    ColumnMemory smaColumn;
    LineBatch plain(painter, pens);
    LineBatch high(painter, pens);
    LineBatch low(painter, pens);
    LineBatch average(painter, pens);
    plain.setPen(color, width);
    high.setPen(upperColor, width);
    low.setPen(lowerColor, width);
    average.setPen(smaColor, smaWidth);
    ColumnChain averageChain(average);
    const int from = first > 0 ? first - 1 : first;
    const ChartPaint::BarPixelTable::Row columns = mBarPixels->pixels(px, shift, from, last);
    const StudyRows &rows = studyRows(from, last);
    const StudyRows::Row rsis = rows.row(StudyRows::Rsi);
    const StudyRows::Row averages = rows.row(StudyRows::RsiAverage);
    // Detached once, not at every bar.
    ClusterChartItem *bars = c->bars.data();
    for (int i = from; i <= last; ++i) {
        double r = rsis[i];
        if (std::isnan(r))
            r = c->rciValue(i);
        if (std::isnan(r))
            continue;
        const int x = columns[i];
        const int y = band.y(r, 100);
        const bool merged = column.covers(x, y, y);
        column.add(x, y, y);
        if (prev.set && i >= first && !merged) {
            LineBatch &batch = upper > 0 && r >= upper ? high : lower > 0 && r <= lower ? low : plain;
            batch.add(prev.x, prev.y, x, y);
        }
        if (!merged)
            prev = {true, x, y};
        if (!sma)
            continue;
        double average = averages[i];
        if (std::isnan(average)) {
            ClusterChartItem &bar = bars[i];
            if (std::isnan(bar.rciAverage))
                bar.rciAverage = c->averageValue(i, smaPeriod);
            average = bar.rciAverage;
        }
        if (std::isnan(average))
            continue;
        const int ys = band.y(average, 100);
        if (smaColumn.covers(x, ys, ys))
            continue;
        smaColumn.add(x, ys, ys);
        if (prevSma.set && i >= first) {
            averageChain.segment(prevSma.x, prevSma.y, x, ys);
        }
        prevSma = {true, x, ys};
    }
}

// ---- Lines in price coordinates ----

void ChartPlot::drawSupertrend(QPainter *painter, int first, int last)
{
    // Local maps hide px() and py() in the loops below.
    const ChartPaint::AxisPixels px(mKeyTnAxis);
    const ChartPaint::AxisPixels py(mValueTnAxis);
    ClusterChart *c = chart;
    TnBaseProp &s = c->stSupertrend;
    c->supertrendPeriod = s.getInt(QStringLiteral("Period"));
    c->supertrendMultiplier = s.getInt(QStringLiteral("Multiplier2")) / 10.0;
    if (c->supertrendPeriod <= 1 || c->supertrendMultiplier < 1 || first >= last || c->loading)
        return;
    const QColor up = s.getColor(QStringLiteral("UpColor"));
    const QColor down = s.getColor(QStringLiteral("DownColor"));
    const int width = penWidth(s.getInt(QStringLiteral("LineWidth")));
    LineBatch falls(painter, pens);
    LineBatch rises(painter, pens);
    falls.setPen(up, width);
    rises.setPen(down, width);
    bool havePrev = false;
    bool prevDown = false;
    ColumnMemory column;
    int prevX = 0;
    int prevUpper = 0;
    int prevLower = 0;
    const int from = first > 0 ? first - 1 : first;
    const ChartPaint::BarPixelTable::Row columns = mBarPixels->pixels(px, 0.0, from, last);
    const StudyRows &rows = studyRows(from, last);
    const StudyRows::Row uppers = rows.row(StudyRows::SupertrendUpper);
    const StudyRows::Row lowers = rows.row(StudyRows::SupertrendLower);
    const StudyRows::Pixels upperYs
            = mStudyRows->pixels(StudyRows::SupertrendUpper, py);
    const StudyRows::Pixels lowerYs
            = mStudyRows->pixels(StudyRows::SupertrendLower, py);
    for (int i = from; i <= last; ++i) {
        double upper = uppers[i];
        double lower = lowers[i];
        bool falling = rows.flags(i) & StudyRows::SupertrendFalling;
        const bool read = !std::isnan(upper);
        // A bar with a value read has nothing to compute.
        if (!read) {
            c->supertrendValue(i);
            const ClusterChartItem &bar = c->bars.at(i);
            upper = bar.supertrendUpper;
            lower = bar.supertrendLower;
            falling = bar.supertrendDirection == -1;
        }
        if (std::isnan(upper))
            continue;
        const int x = columns[i];
        const int yu = read ? upperYs[i] : py(upper);
        const int yl = read ? lowerYs[i] : py(lower);
        // Within a column already drawn, only a turn of the trend or a new extent draws.
        const int yd = falling ? yu : yl;
        if (havePrev && falling == prevDown && column.covers(x, yd, yd))
            continue;
        column.add(x, yd, yd);
        if (havePrev && i >= first) {
            if (falling)
                falls.add(prevX, prevUpper, x, yu);
            else
                rises.add(prevX, prevLower, x, yl);
        }
        havePrev = true;
        prevDown = falling;
        prevX = x;
        prevUpper = yu;
        prevLower = yl;
    }
}

void ChartPlot::drawMovingAverages(QPainter *painter, int first, int last)
{
    // Local maps hide px() and py() in the loops below.
    const ChartPaint::AxisPixels px(mKeyTnAxis);
    const ChartPaint::AxisPixels py(mValueTnAxis);
    ClusterChart *c = chart;
    if (first >= last || c->loading)
        return;
    TnBaseProp &s = c->stMovingAverage;
    struct Average
    {
        int line;
        int period;
        int type;
        int width;
        QColor color;
        LinePoint prev;
        ColumnMemory column;
        LineBatch batch;
        ColumnChain chain;
    };
    Average lines[5];
    int count = 0;
    for (int n = 1; n <= 5; ++n) {
        const QString digit = QString::number(n);
        const int period = s.getInt(QStringLiteral("Period") + digit);
        if (period < 2)
            continue;
        Average &a = lines[count++];
        a.line = n - 1;
        a.period = period;
        a.type = s.getString(QStringLiteral("Type") + digit) == QLatin1String("S") ? 1 : 2;
        a.width = penWidth(s.getInt(QStringLiteral("LineWidth") + digit));
        a.color = s.getColor(QStringLiteral("Color") + digit);
        a.batch.begin(painter, pens);
        a.batch.setPen(a.color, a.width);
        a.chain.setBatch(a.batch);
    }
    // The prices of each line's points kept in the column: one within them is within its
    // rows.
    const ChartPaint::PriceColumn noPrices(mValueTnAxis);
    ChartPaint::PriceColumn prices[5] = {noPrices, noPrices, noPrices, noPrices, noPrices};
    const int from = first > 0 ? first - 1 : first;
    const ChartPaint::BarPixelTable::Row columns = mBarPixels->pixels(px, 0.0, from, last);
    const StudyRows &rows = studyRows(from, last);
    StudyRows::Row values[5];
    StudyRows::Pixels ys[5];
    for (int k = 0; k < count; ++k) {
        values[k] = rows.row(StudyRows::Average0 + lines[k].line);
        ys[k] = mStudyRows->pixels(StudyRows::Average0 + lines[k].line, py);
    }
    // Detached once, not at every bar.
    ClusterChartItem *bars = c->bars.data();
    const bool runs = ChartPaint::columnRuns();
    // A point kept in line a's column, as the loop over the bars keeps it.
    const auto keep = [first](Average &a, int i, int x, int y) {
        a.column.add(x, y, y);
        if (a.prev.set && i >= first)
            a.chain.segment(a.prev.x, a.prev.y, x, y);
        a.prev = {true, x, y};
    };
    for (int i = from; i <= last;) {
        const int x = columns[i];
        int end = i + 1;
        while (end <= last && columns[end] == x)
            ++end;
        // Bars sharing a column with every value read and the column new to every line:
        // of the points kept bar by bar (the first, then each one past the rows so far)
        // only the first and those reaching the lowest and the highest row shape the
        // line, as a chain joins a column's points into one run. The lines are taken in
        // the order the loop below takes them at the column's first bar, where every
        // segment of theirs is added.
        bool whole = runs && end - i > 1;
        for (int k = 0; k < count && whole; ++k) {
            whole = lines[k].column.column != x;
            for (int j = i; j < end; ++j)
                whole &= !std::isnan(values[k][j]);
        }
        if (whole) {
            for (int k = 0; k < count; ++k) {
                Average &a = lines[k];
                const StudyRows::Pixels &y = ys[k];
                const int y0 = y[i];
                int low = y0;
                int high = y0;
                int lowAt = i;
                int highAt = i;
                for (int j = i + 1; j < end; ++j) {
                    const int yj = y[j];
                    if (yj < low) {
                        low = yj;
                        lowAt = j;
                    }
                    if (yj > high) {
                        high = yj;
                        highAt = j;
                    }
                }
                keep(a, i, x, y0);
                if (lowAt != i && (highAt == i || lowAt < highAt))
                    keep(a, lowAt, x, low);
                if (highAt != i)
                    keep(a, highAt, x, high);
                if (lowAt != i && highAt != i && lowAt > highAt)
                    keep(a, lowAt, x, low);
                // The prices are only a shortcut to the rows.
                prices[k] = noPrices;
            }
            i = end;
            continue;
        }
        for (; i < end; ++i) {
            for (int k = 0; k < count; ++k) {
                Average &a = lines[k];
                double v = values[k][i];
                const bool read = !std::isnan(v);
                if (!read) {
                    double &stored = bars[i].movingAverages[a.line];
                    if (std::isnan(stored))
                        stored = c->movingAverageValue(i, a.line, a.period, a.type);
                    v = stored;
                }
                if (std::isnan(v))
                    continue;
                if (x == a.column.column && prices[k].covers(x, v, v))
                    continue;
                const int y = read ? ys[k][i] : py(v);
                if (a.column.covers(x, y, y))
                    continue;
                prices[k].add(x, v, v);
                keep(a, i, x, y);
            }
        }
    }
}

// ---- Marks ----

void ChartPlot::drawTdSequentialLines(QPainter *painter, int first, int last)
{
    ClusterChart *c = chart;
    if (first >= last)
        return;
    const double offset = c->chartKind == kCkBar ? 0.0 : c->priceStep / 2;
    // Bars that delayed data does not show yet leave no setup line.
    const qint64 n = qMin<qint64>(c->bars.size(), currentBarIndex(first));
    const int right = clipRect().right();
    // A long history holds setups far off the view: their lines leave no pixel.
    const QRect reach = reachablePixels(painter, tdLineWidth + 2);
    LineBatch lines(painter, pens);
    for (int side : {1, -1}) {
        lines.setPen(side > 0 ? tdUpColor : tdDownColor, tdLineWidth);
        int end = right;
        for (qsizetype k = c->tdValues.size() - 1; k >= 0; --k) {
            const qint64 e = c->tdValues.at(k) * side;
            // Entries from before a reload may point past the bars.
            if (e <= 0 || e >= n)
                continue;
            const ClusterChartItem &bar = c->bars.at(e);
            const double price = side > 0 ? bar.high + offset : bar.low - offset;
            if (std::isnan(price))
                continue;
            const int x = px(double(e));
            if (reach.isNull() || (qMax(x, end) >= reach.left() && qMin(x, end) <= reach.right())) {
                const int y = py(price);
                if (reach.isNull() || (y >= reach.top() && y <= reach.bottom()))
                    lines.line(x, y, end, y);
            }
            end = x;
        }
    }
}

void ChartPlot::drawWilliamsFractals(QPainter *painter, int first, int last)
{
    // Local maps hide px() and py() in the loops below.
    const ChartPaint::AxisPixels px(mKeyTnAxis);
    const ChartPaint::AxisPixels py(mValueTnAxis);
    ClusterChart *c = chart;
    if (first >= last)
        return;
    TnBaseProp &s = c->stWilliamsFractals;
    const QColor up = s.getColor(QStringLiteral("UpColor"));
    const QColor down = s.getColor(QStringLiteral("DownColor"));
    const int n = s.getInt(QStringLiteral("Period"));
    // A fractal stands on the n bars after it: bars that delayed data does not show yet
    // confirm none.
    const qint64 count = qMin<qint64>(c->bars.size(), currentBarIndex(first));
    const qint64 from = qMax<qint64>(first, n);
    const qint64 to = qMin<qint64>(last, count - 1 - n);
    if (from > to || n < 1)
        return;
    const double shift = c->chartKind == kCkDoubleCluster ? 0.5 : 0.0;
    const double offset = c->chartKind == kCkBar ? 0.0 : c->priceStep / 2;
    const int half = chartPixel(5 * zoom());
    const int height = chartPixel(half * 1.73205 * 0.5);
    const int gap = int(6 * zoom());

    // The extremes of the n bars before each bar and of the n after it, from the prices
    // read in one pass.
    const QList<ClusterChartItem> &bars = c->bars;
    std::vector<double> barHighs(size_t(to - from + 1 + 2 * n));
    std::vector<double> barLows(barHighs.size());
    for (qint64 k = from - n; k <= to + n; ++k) {
        const ClusterChartItem &bar = bars.at(k);
        barHighs[size_t(k - (from - n))] = bar.high;
        barLows[size_t(k - (from - n))] = bar.low;
    }
    std::vector<double> highs;
    std::vector<double> lows;
    std::vector<double> tails;
    const auto greater = [](double a, double b) { return a > b; };
    const auto less = [](double a, double b) { return a < b; };
    slidingExtreme(barHighs, n, greater, highs, tails);
    slidingExtreme(barLows, n, less, lows, tails);
    const auto windowOf = [&](const std::vector<double> &w, qint64 i, bool high) {
        // Before: the window ending at i - 1; after: the one ending at i + n.
        const double a = w[size_t(i - 1 - (from - n))];
        const double b = w[size_t(i + n - (from - n))];
        if (std::isnan(a))
            return b;
        if (std::isnan(b))
            return a;
        return high ? qMax(a, b) : qMin(a, b);
    };

    QPoint tri[3];
    for (int side : {1, -1}) {
        const QColor &color = side > 0 ? down : up;
        pens.set(color, 1);
        pens.setBrush(color);
        const std::vector<double> &prices = side > 0 ? barHighs : barLows;
        for (qint64 i = from; i <= to; ++i) {
            const double v = prices[size_t(i - (from - n))];
            if (std::isnan(v))
                continue;
            const double other = windowOf(side > 0 ? highs : lows, i, side > 0);
            if (!std::isnan(other) && (side > 0 ? !(v > other) : !(v < other)))
                continue;
            if (!std::isnan(other) && priceEqual(v, other))
                continue;
            const int x = px(i + shift);
            if (side > 0) {
                const int yc = py(v + offset) - gap;
                tri[0] = QPoint(x - half, yc - height);
                tri[1] = QPoint(x + half, yc - height);
                tri[2] = QPoint(x, yc + height);
            } else {
                const int yc = py(v - offset) + gap;
                tri[0] = QPoint(x - half, yc + height);
                tri[1] = QPoint(x + half, yc + height);
                tri[2] = QPoint(x, yc - height);
            }
            painter->drawPolygon(tri, 3, Qt::OddEvenFill);
        }
    }
}

void ChartPlot::drawPivotPoints(QPainter *painter, int first, int last)
{
    ClusterChart *c = chart;
    if (first >= last || c->loading || c->pivotPeriods.isEmpty())
        return;
    TnBaseProp &s = c->stPivotPoints;
    const int levels = s.getInt(QStringLiteral("Levels"));
    const bool labels = s.getBool(QStringLiteral("ViewLabel"));
    const QColor ppColor = s.getColor(QStringLiteral("PPColor"));
    const QColor rColor = s.getColor(QStringLiteral("RColor"));
    const QColor sColor = s.getColor(QStringLiteral("SColor"));
    const int width = penWidth(s.getInt(QStringLiteral("LineWidth")));
    QFont font = mValueTnAxis->tickLabelFont();
    font.setPixelSize(scaledFontSize(s.getInt(QStringLiteral("FontSize"))));
    painter->setFont(font);
    const QRect box = QFontMetrics(font).boundingRect(QStringLiteral("PP"));
    const int bw = box.width();
    const int bh = box.height();
    // A label sits at the same fraction of a pixel from its rect's corner wherever the rect
    // lies: blended from its image, once checked against the text. Each label keeps one
    // pen through the paint, so its entry is looked up once (a copy: a lookup may clear
    // the cache).
    struct Label
    {
        QString key;
        TextImages::Draw draw;
        std::optional<TextImages::Entry> entry;
    };
    const QString labelKey = QStringLiteral("pivot %1 %2 ").arg(bw).arg(bh) + font.key()
            + QChar(0x1f);
    const auto makeLabel = [&](const QString &text) {
        return Label{labelKey + text,
                     [bw, bh, text](QPainter *p, const QPoint &o) {
                         p->drawText(QRect(o, QSize(bw, bh)), Qt::AlignCenter | Qt::TextDontClip,
                                     text);
                     },
                     std::nullopt};
    };
    Label pp = makeLabel(QStringLiteral("PP"));
    Label r[3] = {makeLabel(QStringLiteral("R1")), makeLabel(QStringLiteral("R2")),
                  makeLabel(QStringLiteral("R3"))};
    Label sl[3] = {makeLabel(QStringLiteral("S1")), makeLabel(QStringLiteral("S2")),
                   makeLabel(QStringLiteral("S3"))};

    const ChartPaint::ImagePixels pixels(painter);
    LineBatch lines(painter, pens);
    for (const PivotPeriod &p : std::as_const(c->pivotPeriods)) {
        if (p.firstBar >= last || (p.lastBar <= first && p.lastBar != -1))
            continue;
        const int x1 = px(double(qMax(first, int(p.firstBar))));
        const int x2 = px(double(p.lastBar == -1 ? last : qMin(int(p.lastBar), last)));
        const auto level = [&](double price, const QColor &color, Qt::PenStyle style,
                               Label &label) {
            if (std::isnan(price))
                return;
            const int y = py(price);
            // The label is drawn in the line's pen.
            pens.set(color, width, style);
            lines.setPen(color, width, style);
            lines.line(x1, y, x2, y);
            if (!labels)
                return;
            const QPoint corner(x2 - 2 - bw + 1, y - 2 - bh + 1);
            if (!TextImages::usable(painter)) {
                label.draw(painter, corner);
                return;
            }
            if (!label.entry)
                label.entry = mTextImages.entry(painter, label.key, QRect(0, 0, bw, bh), label.draw);
            TextImages::paint(painter, *label.entry, corner, label.draw, &pixels);
        };
        level(p.pp, ppColor, Qt::SolidLine, pp);
        if (levels >= 1) {
            level(p.r1, rColor, Qt::SolidLine, r[0]);
            level(p.s1, sColor, Qt::SolidLine, sl[0]);
        }
        if (levels >= 2) {
            level(p.r2, rColor, Qt::DashLine, r[1]);
            level(p.s2, sColor, Qt::DashLine, sl[1]);
        }
        if (levels >= 3) {
            level(p.r3, rColor, Qt::DotLine, r[2]);
            level(p.s3, sColor, Qt::DotLine, sl[2]);
        }
    }
}

bool ChartPlot::barComplete(int first, int last, QString &text, QFont &font, QRect &box)
{
    ClusterChart *c = chart;
    const int percent = c->barCompletePercent;
    if (percent < 0 || c->chartType == kTickChart || c->chartType == kReverseChart)
        return false;
    const qint64 i = c->lastValidIndex();
    if (i < first || i > last || i < 0 || i >= c->bars.size())
        return false;
    TnBaseProp &s = c->stBarComplete;
    if (!s.getBool(QStringLiteral("Show")))
        return false;
    const ClusterChartItem &bar = c->bars.at(i);
    if (std::isnan(bar.low))
        return false;
    font = mValueTnAxis->tickLabelFont();
    font.setPixelSize(scaledFontSize(s.getInt(QStringLiteral("FontSize"))));
    text = (mHub ? mHub->intToStrCached(percent) : TnData::intToStr(percent)) + QLatin1Char('%');
    const bool cells = c->chartKind == kCkSingleCluster || c->chartKind == kCkDoubleCluster
            || c->chartKind == kCkBox;
    const double offset = cells ? c->priceStep / 2 : 0.0;
    const QRect b = QFontMetrics(font).boundingRect(text);
    const int top = py(bar.low - offset) + c->labelStackDown + 1;
    box = QRect(px(double(i)), top, b.width(), b.height());
    return true;
}

void ChartPlot::drawBarComplete(QPainter *painter, const QString &text, const QFont &font,
                                const QRect &box)
{
    painter->setFont(font);
    pens.set(chart->stBarComplete.getColor(QStringLiteral("Color")));
    painter->drawText(box, Qt::AlignLeft | Qt::TextDontClip, text);
}
