#ifndef TNAXIS_H
#define TNAXIS_H

#include "qcustomplot/qcaxis.h"
#include "qcustomplot/qcprange.h"

class ChartDataContainer;
class QCustomPlot;
class SymbolInfoItem;
class TnData;

// The program's axis: zoom-scaled tick labels, a base line along the plot rectangle and a
// label pass of its own after the engine's ticks and labels.
class TnAxis : public QCPAxis
{
public:
    TnAxis(QCustomPlot *plotItem, AxisType type, ChartDataContainer *chartData, TnData *hub);
    ~TnAxis() override;

    // Range copied when a drag on the plot or the axis starts.
    QCPRange dragStartRange{};

    QCustomPlot *plotItem() const { return mPlotItem; }
    ChartDataContainer *chartData() const { return mChartData; }
    TnData *hub() const { return mHub; }
    double zoom() const { return mZoom; }
    double renderScale() const { return mRenderScale; }

    void setFontSize(int pixelSize);
    void setScaleFactor(double scaleFactor, double renderScale);
    int priceLabelWidth(const SymbolInfoItem *instrument, bool addLetter, double price,
                        double tickSize) const;

    // The chart item's crosshair as the plottable keeps it there; key -1 when hidden or
    // when the plot is not a chart item.
    double crosshairKey() const;
    double crosshairPrice() const;

    void draw(QPainter *painter) override;
    virtual void drawLabels(QPainter *painter);

protected:
    QCustomPlot *mPlotItem;
    ChartDataContainer *mChartData;
    TnData *mHub;
    double mZoom = 1.0;
    double mRenderScale = 1.0;
};

#endif // TNAXIS_H
