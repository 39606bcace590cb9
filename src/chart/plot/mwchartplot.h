#ifndef MWCHARTPLOT_H
#define MWCHARTPLOT_H

#include "chart/plot/tnplottable.h"

#include <QString>

class TnBaseProp;

// Painter of the market-watch chart: plain OHLC bars of a TradingDataContainer, a volume
// and delta histogram along the bottom, session lines, the last-price line and the
// crosshair with the pointed bar's values.
class MWChartPlot : public TnPlottable
{
    Q_OBJECT
public:
    // settings: the window's chart settings, not owned.
    MWChartPlot(TnAxis *keyAxis, TnAxis *valueAxis, ChartDataContainer *chartData,
                QlLinePlotItem *plotItem, TnBaseProp *settings, TnData *hub);
    ~MWChartPlot() override;

    // "-" none, "V" volume, "VD" volume and delta, "D" delta.
    QString histMode = QStringLiteral("-");
    TnBaseProp *settings = nullptr;

protected:
    void drawPlot(QPainter *painter) override;

private:
    int px(double key) const;
    int py(double price) const;
    void drawCrosshair(QPainter *painter);
    void drawDailyGrid(QPainter *painter, int first, int last);
    void drawBars(QPainter *painter, int first, int last);
    void drawLastPriceLine(QPainter *painter);
};

#endif // MWCHARTPLOT_H
