/*
 * Draws an equity curve as straight segments between neighbouring points, with a dotted drawdown
 * line if wanted. drawPlot() paints the crosshair and its readout first, so the curve lies over
 * them, and then walks the visible points.
 */
#include "chart/plot/equityplot.h"

#include "chart/data/chartdatacontainer.h"
#include "chart/data/equitydataitem.h"
#include "chart/plot/tnaxis.h"
#include "hub/tndata.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {

// The cast is not checked at run time: the container must hold EquityDataItem objects, and callers
// keep i within its count.
const EquityDataItem *point(ChartDataContainer *data, qint64 i)
{
    return static_cast<const EquityDataItem *>(data->item(i));
}

} // namespace

EquityPlot::EquityPlot(TnAxis *keyAxis, TnAxis *valueAxis, ChartDataContainer *chartData,
                       QlLinePlotItem *plotItem, TnData *hub)
    : TnPlottable(keyAxis, valueAxis, chartData, plotItem, hub)
{
}

EquityPlot::~EquityPlot() = default;

// The vertical line snaps to the nearest point, while the horizontal one follows the crosshair
// price freely. A key that rounds to no point draws nothing.
void EquityPlot::drawCrosshair(QPainter *painter)
{
    ChartDataContainer *data = chartData();
    const int i = fuzzyRound(tnKeyAxis()->crosshairKey());
    if (i < 0 || i >= data->count())
        return;
    const EquityDataItem *p = point(data, i);
    const QColor color = tnKeyAxis()->tickLabelColor();
    const QRect view = plotRect();
    QPen dotted(color, 0, Qt::DotLine);
    painter->setPen(dotted);
    const int x = int(std::lround(tnKeyAxis()->coordToPixel(i)));
    const int y = int(std::lround(tnValueAxis()->coordToPixel(tnKeyAxis()->crosshairPrice())));
    painter->drawLine(x, view.top(), x, view.bottom() - 1);
    painter->drawLine(view.left(), y, view.right() - 1, y);

    painter->setFont(tnKeyAxis()->tickLabelFont());
    painter->setPen(QPen(color));
    const QRect b = QFontMetrics(painter->font()).boundingRect(p->label);
    const int h = b.height();
    const int r = int(std::lround(10 * zoom()));
    const int tx = view.right() - b.width() - r;
    // ty is a text baseline, hence the added height. With the view's top at 0, r 10 and h 12, the
    // rows stand at 22, 34 and 46.
    int ty = view.top() + r + h;
    painter->drawText(tx, ty, p->label);
    ty += h;
    painter->drawText(tx, ty, TnData::intToStr(qint64(p->value)));
    if (showDrawdown && !std::isnan(p->drawdown)) {
        ty += h;
        painter->setPen(QPen(drawdownColor));
        painter->drawText(tx, ty, TnData::intToStr(qint64(p->drawdown)));
    }
}

void EquityPlot::drawPlot(QPainter *painter)
{
    ChartDataContainer *data = chartData();
    if (data->isEmpty())
        return;
    drawCrosshair(painter);
    int first = 0;
    int last = -1;
    visibleIndexRange(first, last);
    // Segment i joins points i - 1 and i, so it cannot start at 0. If points 40 to 50 are visible,
    // the first segment comes in from point 39; a single point draws none.
    const int start = std::max(first, 1);
    if (last < start)
        return;
    last = std::min<int>(last, int(data->count()) - 1);
    QPen curve(Qt::green, 0, Qt::SolidLine);
    QPen dd(drawdownColor, 0, Qt::DotLine);
    const QColor up = QColor::fromString(QStringLiteral("green"));
    const QColor down = QColor::fromString(QStringLiteral("red"));
    const auto yOf = [this](double v) { return int(std::lround(tnValueAxis()->coordToPixel(v))); };
    for (int i = start; i <= last; ++i) {
        const EquityDataItem *a = point(data, i - 1);
        const EquityDataItem *b = point(data, i);
        const int x0 = int(std::lround(tnKeyAxis()->coordToPixel(i - 1)));
        const int x1 = int(std::lround(tnKeyAxis()->coordToPixel(i)));
        // An unchanged value counts as a rise and is drawn green.
        curve.setColor(b->value >= a->value ? up : down);
        painter->setPen(curve);
        painter->drawLine(x0, yOf(a->value), x1, yOf(b->value));
        // NaN marks a point without a drawdown and has no pixel row, so both ends must be known;
        // the line breaks there.
        if (showDrawdown && !std::isnan(a->drawdown) && !std::isnan(b->drawdown)) {
            painter->setPen(dd);
            painter->drawLine(x0, yOf(a->drawdown), x1, yOf(b->drawdown));
        }
    }
}
