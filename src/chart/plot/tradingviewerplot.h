#ifndef TRADINGVIEWERPLOT_H
#define TRADINGVIEWERPLOT_H

#include "chart/plot/tnplottable.h"

#include <limits>

class DealModel;
class TnBaseProp;

// Painter of the trading viewer: plain OHLC bars coloured by the trader's position, the
// trader's deals as triangles with their sizes, the position and result texts, session
// lines, the crosshair box and the last-price line.
class TradingViewerPlot : public TnPlottable
{
    Q_OBJECT
public:
    TradingViewerPlot(TnAxis *keyAxis, TnAxis *valueAxis, ChartDataContainer *chartData,
                      QlLinePlotItem *plotItem, TnBaseProp *settings, DealModel *deals,
                      TnData *hub);
    ~TradingViewerPlot() override;

    // The trader's result, written by the window.
    double closedPL = 0;
    double balance = 0;
    double fee = 0;
    qint32 positionLots = 0;
    double positionPrice = std::numeric_limits<double>::quiet_NaN();
    double openPL = 0;
    TnBaseProp *settings = nullptr;
    DealModel *deals = nullptr;

    // Fractional bar position of a deal at t: the bar k that begins at or before t, plus
    // the part of the frame elapsed, below k + 1; negative before the first bar.
    static double dealPosition(ChartDataContainer *data, const QDateTime &t, int timeFrame);
    // Pixels a deal's triangle and its size text take above (a sell) or below (a buy) the
    // deal's price.
    int dealMarkRoom() const;

protected:
    void drawPlot(QPainter *painter) override;

private:
    int px(double key) const;
    int py(double price) const;
    int fontPixels(const QString &key) const;
    void drawCrosshairLines(QPainter *painter);
    void drawCrosshairBox(QPainter *painter);
    void drawSessionLines(QPainter *painter, int first, int last);
    void drawResultTexts(QPainter *painter);
    void drawBars(QPainter *painter, int first, int last);
    void drawDeals(QPainter *painter, int first, int last);
    void drawLastPrice(QPainter *painter);
};

#endif // TRADINGVIEWERPLOT_H
