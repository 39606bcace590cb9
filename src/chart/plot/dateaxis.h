#ifndef DATEAXIS_H
#define DATEAXIS_H

#include "chart/plot/tnaxis.h"

class LineList;
class TnBaseProp;

// Bottom axis of the chart window and the market-watch chart: after the ticks, the labels
// of vertical user lines, the value row of the line being dragged and the crosshair time.
class DateAxis : public TnAxis
{
public:
    // style: the window's chart settings ("CrosshairLabel", "UserLineText",
    // "UserLineBack", "Background1Color"); not owned.
    DateAxis(QCustomPlot *plotItem, AxisType type, TnBaseProp *style,
             ChartDataContainer *chartData, TnData *hub);
    ~DateAxis() override;

    void drawLabels(QPainter *painter) override;
    void drawTimeLineLabels(QPainter *painter, LineList *lines);

private:
    // Pixel x of bar i: its middle on cluster-like charts, the index itself otherwise.
    int barPixel(qint64 i) const;
    // Label box centred on px just below the axis rect.
    QRect labelBox(const QFontMetrics &fm, const QString &text, int px) const;
    // Hides the tick times that label would touch, as the price axis does for its labels.
    void clearTickLabels(QPainter *painter, const QRect &label);
    void drawCrosshairLabel(QPainter *painter);
    void drawValueRow(QPainter *painter, qint64 index, int px);

    TnBaseProp *mStyle;
};

#endif // DATEAXIS_H
