#ifndef EQUITYPLOT_H
#define EQUITYPLOT_H

#include "chart/plot/tnplottable.h"

#include <QColor>

// The statement's equity curve: segments green up (or level) and red down, the dotted
// drawdown curve of a partner-firm account and a crosshair with the pointed day's values.
class EquityPlot : public TnPlottable
{
    Q_OBJECT
public:
    EquityPlot(TnAxis *keyAxis, TnAxis *valueAxis, ChartDataContainer *chartData,
               QlLinePlotItem *plotItem, TnData *hub);
    ~EquityPlot() override;

    bool showDrawdown = false;
    QColor drawdownColor;

protected:
    void drawPlot(QPainter *painter) override;

private:
    void drawCrosshair(QPainter *painter);
};

#endif // EQUITYPLOT_H
