#ifndef PRICEAXIS_H
#define PRICEAXIS_H

#include "chart/data/chartorder.h"
#include "chart/plot/tnaxis.h"
#include "chart/overlays/userlinelabel.h"

#include <QColor>
#include <QList>

class ClusterChart;
class LineList;
class TnBaseProp;

// Value axis of the chart-like windows: arrow labels of user price lines with their alert
// mark, working orders, the last price, the second symbol's last price and the crosshair
// price, and on the right axis the two navigation buttons below it.
class PriceAxis : public TnAxis
{
public:
    // chartSettings and tradingSettings are not owned; tradingSettings is null on the
    // left axis and in windows without chart trading.
    PriceAxis(QCustomPlot *plotItem, AxisType type, TnBaseProp *chartSettings,
              ChartDataContainer *chartData, TnData *hub, TnBaseProp *tradingSettings);
    ~PriceAxis() override;

    void drawLabels(QPainter *painter) override;
    // Labels at other prices than a box in taken are moved just clear of it, away from its
    // price; each drawn label is added to taken with its price. So are the orders' labels.
    void drawUserLineLabels(QPainter *painter, LineList *lines,
                            QList<QPair<double, QRect>> *taken = nullptr);
    void drawOrderLabels(QPainter *painter, QList<QPair<double, QRect>> *taken = nullptr);
    void drawLastPriceLabel(QPainter *painter);
    void drawNavigationButtons(QPainter *painter);
    // Arrow label pointing at price; the text rectangle goes to rectOut when given.
    // shift moves the box up or down by that many pixels; its point stays at the price.
    void drawPriceLabel(QPainter *painter, const QString &text, const QColor &back,
                        QRect *rectOut, double price, const QColor &textColor, int shift = 0);

    // The chart window's working orders, set by the window (not owned): the axis writes
    // the label texts and rectangles back into the entries.
    QList<ChartOrder> *orders = nullptr;
    // The order being moved, or a new one (negative id) being placed; not owned.
    const ChartOrder *orderInEdit = nullptr;
    // The order in edit moves its trigger price rather than its price.
    bool movingTrigger = false;

private:
    bool secondShownOnLeft() const;
    QRect durationBox(const QFontMetrics &fm, const QRect &label) const;
    // The box of a label of text at price, unshifted.
    QRect priceLabelRect(const QFontMetrics &fm, const QString &text, double price) const;
    bool lastPriceLabelShown() const;
    void drawDurationMark(QPainter *painter, const QRect &box, const QString &letter);
    void drawOrder(QPainter *painter, ChartOrder &entry, bool isNew,
                   QList<QPair<double, QRect>> *taken);
    // What the taken labels leave of the tick labels they cover in part, in the plot's
    // background: no tick label shows cut beside a label.
    void clearCutTickLabels(QPainter *painter, const QList<QPair<double, QRect>> &taken);
    // The pixels a label of text at price moves up (negative) or down to be clear of the
    // taken labels at other prices.
    int clearShift(const QFontMetrics &fm, const QString &text, double price,
                   const QList<QPair<double, QRect>> &taken) const;

    ClusterChart *mChart;
    TnBaseProp *mSettings;
    TnBaseProp *mTrading;
};

#endif // PRICEAXIS_H
