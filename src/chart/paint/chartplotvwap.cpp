// Price lines from bar to bar: the VWAP rows with their bands, the TWAP and the lines of
// unfinished auctions. The chart window computes the values into the bars.
#include "chart/paint/chartplot.h"

#include "chart/paint/chartpaintutil.h"
#include "chart/data/clusterchart.h"
#include "chart/paint/linebatch.h"
#include "chart/paint/studyrows.h"
#include "chart/plot/tnaxis.h"
#include "settings/tnbaseprop.h"

#include <QPainter>

#include <cmath>
#include <limits>

using namespace ChartPaint;

namespace {
constexpr qint32 kCkDoubleCluster = 2;
constexpr int kVwapRows = 4;
// VwapItem::drawState: the pixel column drawn last, its lowest and highest y, the
// previous point.
enum { StColumn = 0, StLow = 1, StHigh = 2, StPrevX = 3, StPrevY = 4 };
// No previous point or band y: pixels left of or above the plot are negative, and a line
// still enters from there.
constexpr qint32 kNone = std::numeric_limits<qint32>::min();

int penWidth(int width)
{
    return width == 1 ? 0 : width;
}

} // namespace

void ChartPlot::drawVwap(QPainter *painter, int first, int last)
{
    // Local maps hide px() and py() in the loops below.
    const ChartPaint::AxisPixels px(mKeyTnAxis);
    const ChartPaint::AxisPixels py(mValueTnAxis);
    ClusterChart *c = chart;
    QList<VwapItem *> &rows = c->vwap.rows;
    if (first >= last || c->loading || rows.isEmpty())
        return;
    const int n = qMin(int(rows.size()), kVwapRows);
    bool any = false;
    for (int m = 0; m < n; ++m) {
        VwapItem *row = rows.at(m);
        if (!row->hasData)
            continue;
        any = true;
        for (qint32 &v : row->drawState)
            v = -1;
        row->drawState[StPrevX] = row->drawState[StPrevY] = kNone;
        for (VwapDevItem &d : row->dev.items)
            d.prevY = kNone;
        if (first > 0) {
            const double v = c->bars.at(first - 1).vwapPoints[m].vwapValue;
            if (!std::isnan(v)) {
                row->drawState[StPrevX] = px(first - 1);
                row->drawState[StPrevY] = py(v);
            }
        }
    }
    if (!any)
        return;

    // Row by row, each pen's segments in one batch.
    constexpr int kBatches = 8;
    LineBatch line(painter, pens);
    LineBatch bands[kBatches];
    ColumnChain bandChains[kBatches];
    for (int k = 0; k < kBatches; ++k) {
        bands[k].begin(painter, pens);
        bandChains[k].setBatch(bands[k]);
    }
    const ChartPaint::BarPixelTable::Row columns = mBarPixels->pixels(px, 0.0, first, last);
    const StudyRows &studies = studyRows(first > 0 ? first - 1 : first, last);
    const ClusterChartItem *bars = c->bars.constData();
    const double priceStep = c->priceStep;
    for (int m = 0; m < n; ++m) {
        VwapItem *row = rows.at(m);
        if (!row->hasData)
            continue;
        qint32 *st = row->drawState;
        QList<VwapDevItem> &devList = row->dev.items;
        // Detached once, not at every bar.
        VwapDevItem *devs = devList.data();
        const qsizetype devCount = devList.size();
        line.setPen(row->color, penWidth(row->lineWidth));
        ColumnChain rowChain(line);
        // A chained band keeps its pen through the row.
        for (qsizetype k = 0; k < devCount && k < kBatches - 1; ++k)
            bands[k].setPen(devs[k].color, penWidth(devs[k].lineWidth));
        // The prices of the points kept in the column: one within them is within its rows.
        ChartPaint::PriceColumn prices(mValueTnAxis);
        // The row's state in locals through the loop: the batches' stores would have it
        // read back from the row at every bar.
        qint32 column = st[StColumn];
        qint32 low = st[StLow];
        qint32 high = st[StHigh];
        qint32 prevX = st[StPrevX];
        qint32 prevY = st[StPrevY];
        const StudyRows::Row values = studies.row(StudyRows::VwapValue0 + m);
        const StudyRows::Row deviations
                = studies.row(StudyRows::VwapDeviation0 + m);
        const StudyRows::Pixels ys
                = mStudyRows->pixels(StudyRows::VwapValue0 + m, py);
        const quint8 startBit = quint8(StudyRows::VwapStart0 << m);
        for (int j = first; j <= last; ++j) {
            double value = values[j];
            double deviation = deviations[j];
            bool start = studies.flags(j) & startBit;
            const bool read = !std::isnan(value);
            if (!read) {
                const VwapPoint &pt = bars[j].vwapPoints[m];
                value = pt.vwapValue;
                deviation = pt.deviation;
                start = pt.periodStart;
            }
            if (std::isnan(value))
                continue;
            const int x = columns[j];
            // A period's first bar is never merged away: the next bar would join the line
            // of the period before. A value read has its pixel at hand: its prices would
            // only add a test.
            if (!read && !start && x == column && prices.covers(x, value, value))
                continue;
            const int y = read ? ys[j] : py(value);
            if (!start && x == column && y >= low && y <= high)
                continue;
            prices.add(x, value, value);
            if (x == column) {
                low = qMin(low, y);
                high = qMax(high, y);
            } else {
                column = x;
                low = high = y;
            }
            if (start) {
                for (qsizetype k = 0; k < devCount; ++k)
                    devs[k].prevY = kNone;
            } else if (prevX != kNone) {
                rowChain.segment(prevX, prevY, x, y);
            }
            for (qsizetype k = 0; k < devCount; ++k) {
                VwapDevItem &d = devs[k];
                if (d.devSize == 0)
                    continue;
                double price;
                if (d.devType == VwapTypes::DtPips) {
                    price = value + d.devSize * priceStep;
                } else {
                    if (std::isnan(deviation))
                        continue;
                    price = value + d.devSize * deviation / 10;
                }
                const int yb = py(price);
                if (yb != y && !start && d.prevY != kNone) {
                    // Bands past the last chain share its batch, segment by segment.
                    if (k < kBatches - 1) {
                        bandChains[k].segment(prevX, d.prevY, x, yb);
                    } else {
                        bands[kBatches - 1].setPen(d.color, penWidth(d.lineWidth));
                        bands[kBatches - 1].add(prevX, d.prevY, x, yb);
                    }
                }
                d.prevY = yb;
            }
            prevX = x;
            prevY = y;
        }
        st[StColumn] = column;
        st[StLow] = low;
        st[StHigh] = high;
        st[StPrevX] = prevX;
        st[StPrevY] = prevY;
        rowChain.finish();
        line.flush();
        for (int k = 0; k < kBatches; ++k) {
            bandChains[k].finish();
            bands[k].flush();
        }
    }
}

void ChartPlot::drawTwap(QPainter *painter, int first, int last)
{
    // Local maps hide px() and py() in the loops below.
    const ChartPaint::AxisPixels px(mKeyTnAxis);
    const ChartPaint::AxisPixels py(mValueTnAxis);
    ClusterChart *c = chart;
    TnBaseProp &s = c->stTWap;
    if (first >= last || c->loading || !s.getBool(QStringLiteral("Show")))
        return;
    LineBatch line(painter, pens);
    line.setPen(s.getColor(QStringLiteral("Color")), penWidth(s.getInt(QStringLiteral("LineWidth"))));
    ColumnChain chain(line);
    bool havePrev = false;
    int prevX = 0;
    int prevY = 0;
    if (first > 0) {
        const double v = c->bars.at(first - 1).twap;
        if (!std::isnan(v)) {
            havePrev = true;
            prevX = px(first - 1);
            prevY = py(v);
        }
    }
    ColumnMemory column;
    const ChartPaint::BarPixelTable::Row columns = mBarPixels->pixels(px, 0.0, first, last);
    const StudyRows &studies = studyRows(first > 0 ? first - 1 : first, last);
    const StudyRows::Row twaps = studies.row(StudyRows::Twap);
    ChartPaint::PriceColumn prices(mValueTnAxis);
    const StudyRows::Pixels ys = mStudyRows->pixels(StudyRows::Twap, py);
    for (int j = first; j <= last; ++j) {
        double twap = twaps[j];
        // As on the VWAP, a period's first bar is kept.
        bool start = studies.flags(j) & StudyRows::TwapStart;
        const bool read = !std::isnan(twap);
        if (!read) {
            const ClusterChartItem &bar = c->bars.at(j);
            twap = bar.twap;
            start = bar.twapCount < 2;
        }
        if (std::isnan(twap))
            continue;
        const int x = columns[j];
        if (!read && !start && x == column.column && prices.covers(x, twap, twap))
            continue;
        const int y = read ? ys[j] : py(twap);
        if (!start && column.covers(x, y, y))
            continue;
        column.add(x, y, y);
        prices.add(x, twap, twap);
        if (havePrev && !start)
            chain.segment(prevX, prevY, x, y);
        havePrev = true;
        prevX = x;
        prevY = y;
    }
}

void ChartPlot::drawUnfinishedAuction(QPainter *painter, int first, int last)
{
    // Local maps hide px() and py() in the loops below.
    const ChartPaint::AxisPixels px(mKeyTnAxis);
    const ChartPaint::AxisPixels py(mValueTnAxis);
    ClusterChart *c = chart;
    TnBaseProp &s = c->stUnfinishedAuction;
    if (first >= last || c->loading || !s.getBool(QStringLiteral("Show")))
        return;
    const int width = penWidth(s.getInt(QStringLiteral("LineWidth")));
    const QColor highColor = s.getColor(QStringLiteral("HighColor"));
    const QColor lowColor = s.getColor(QStringLiteral("LowColor"));
    const bool ray = s.getBool(QStringLiteral("RayAlways"));
    const double shift = c->chartKind == kCkDoubleCluster ? 0.5 : 0.0;
    const int edge = clipRect().right() - 1;
    LineBatch highs(painter, pens);
    LineBatch lows(painter, pens);
    highs.setPen(highColor, width);
    lows.setPen(lowColor, width);
    const StudyRows &studies = studyRows(first > 0 ? first - 1 : first, last);
    for (int i = first; i <= last; ++i) {
        if (studies.flags(i) & StudyRows::NoUnfinished)
            continue;
        const ClusterChartItem &bar = c->bars.at(i);
        if ((bar.unfinishedHigh < 0 && bar.unfinishedLow < 0) || bar.cells.isEmpty())
            continue;
        const int x = px(i + shift);
        const auto line = [&](LineBatch &batch, qint32 endBar, double price) {
            const int end = endBar > 0 ? px(endBar + shift) : ray ? edge : px(i + 1 + shift);
            const int y = py(price);
            batch.add(x, y, end, y);
        };
        if (bar.unfinishedHigh >= 0)
            line(highs, bar.unfinishedHigh, bar.cells.constLast().price);
        if (bar.unfinishedLow >= 0)
            line(lows, bar.unfinishedLow, bar.cells.constFirst().price);
    }
}
