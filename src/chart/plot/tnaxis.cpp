/*
 * Draws an axis in two passes, the engine's ticks and labels first and then a base line and the
 * drawLabels hook, so a subclass paints its labels on top. Font size, outer tick length and label
 * width follow the scale factors, and the crosshair is read from the chart item rather than kept
 * here.
 */
#include "chart/plot/tnaxis.h"

#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qcustomplot.h"
#include "qcustomplot/qllineplotitem.h"
#include "hub/tndata.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <limits>

TnAxis::TnAxis(QCustomPlot *plotItem, AxisType type, ChartDataContainer *chartData, TnData *hub)
    : QCPAxis(plotItem->axisRect(0), type)
    , mPlotItem(plotItem)
    , mChartData(chartData)
    , mHub(hub)
{
    setVisible(true);
    setTickLabelColor(Qt::white);
    setTickLabels(true);
    setTickLength(0, 4);
    setTickLabelPadding(3);
}

TnAxis::~TnAxis() = default;

// Uses the render scale stored by setScaleFactor, so it has to be called again after that scale
// changes; a scale of 0 leaves the size as given.
void TnAxis::setFontSize(int pixelSize)
{
    QFont f = tickLabelFont();
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferNoShaping));
    int n = pixelSize;
    if (mRenderScale != 0) {
        const int p = fuzzyRound(mRenderScale * pixelSize);
        // Below 5 the size becomes 4, not 5.
        n = p < 5 ? 4 : p;
    }
    f.setPixelSize(n);
    setTickLabelFont(f);
}

void TnAxis::setScaleFactor(double scaleFactor, double renderScale)
{
    mRenderScale = renderScale;
    mZoom = scaleFactor * renderScale;
    // The length is cut to whole pixels: a zoom of 1.3 gives 5.2, so 5.
    setTickLengthOut(int(mZoom * 4));
}

int TnAxis::priceLabelWidth(const SymbolInfoItem *instrument, bool addLetter, double price,
                            double tickSize) const
{
    if (!instrument || tickSize == 0)
        return 0;
    // A whole price plus one tick shows the decimals a tick needs: 4100.25 with tick 0.25 is
    // measured as 4100.25 again, while 4100 would hide them in a format that drops zeros.
    const double r = fuzzyRound(price);
    QString text = TnData::priceToStr(instrument, r + tickSize, 0);
    // In many fonts 1 is narrower than 9, so the swap leaves room for wider prices of the same
    // length.
    text.replace(QLatin1Char('1'), QLatin1Char('9'));
    if (addLetter)
        text += QLatin1Char('A');
    const QRect b = QFontMetrics(tickLabelFont()).boundingRect(text);
    return (b.right() - b.left()) + tickLabelPadding() + tickLengthOut() + 3;
}

double TnAxis::crosshairKey() const
{
    const auto *item = qobject_cast<const QlLinePlotItem *>(mPlotItem);
    return item ? item->globalCrosshairIndex : -1;
}

// NaN stands for no crosshair source, since 0 could be a real price.
double TnAxis::crosshairPrice() const
{
    const auto *item = qobject_cast<const QlLinePlotItem *>(mPlotItem);
    return item ? item->globalCrosshairPrice : std::numeric_limits<double>::quiet_NaN();
}

void TnAxis::draw(QPainter *painter)
{
    QCPAxis::draw(painter);
    painter->setPen(basePen());
    const QCPAxisRect *r = axisRect();
    switch (axisType()) {
    case atLeft:
        painter->drawLine(r->left() - 1, r->top(), r->left() - 1, r->bottom());
        break;
    case atRight:
        painter->drawLine(r->right() + 1, r->top(), r->right() + 1, r->bottom());
        break;
    case atBottom:
        // One pixel past the right edge, to meet the line of the right axis.
        painter->drawLine(r->left(), r->bottom(), r->right() + 1, r->bottom());
        break;
    case atTop:
        break;
    }
    drawLabels(painter);
}

void TnAxis::drawLabels(QPainter *)
{
}
