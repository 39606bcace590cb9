#ifndef DOMROW_H
#define DOMROW_H

#include "limits/limitapplyg.h"
#include "trading/tradeorderitem.h"

#include <QColor>
#include <QList>
#include <QString>

// One cell of the DoM ladder: the number behind the text, its histogram and its highlight.
struct DoMCell
{
    qint64 value = 0;
    // Fraction of the cell width, 0 for no bar.
    double histSize = 0;
    QString text;
    LimitCellState limit = freshLimit();

    static LimitCellState freshLimit()
    {
        LimitCellState s;
        LimitApplyG::reset(s);
        return s;
    }
};

// A cell with the time of its last update, cleared by the filling after a set time.
struct DoMTimedCell : DoMCell
{
    // Milliseconds since the epoch.
    qint64 updated = 0;
};

// A cell of the session delta with the delta as a percentage of the row's volume.
struct DoMDeltaCell : DoMCell
{
    qint64 percent = 0;
};

// One ladder row, one price step.
struct DoMRow
{
    // The working orders at this price, as the trading engine holds them.
    QList<TradeOrderItem> orders;
    QString ordersText;
    QColor orderColor1;
    QColor orderColor2;
    double price = 0;
    QString priceText;
    DoMCell bid;
    DoMCell ask;
    DoMCell selfDelta;
    DoMCell todayVol;
    DoMDeltaCell todayDelta;
    DoMCell sellFlow;
    DoMCell buyFlow;
    DoMTimedCell lastSell;
    DoMTimedCell lastBuy;
    DoMTimedCell lastTrade;
    // Value is a count of trades.
    DoMCell todayTrades;
    DoMCell contractVol;
    DoMCell lastDayVol;
    DoMCell weekVol;
    DoMCell lastWeekVol;
    DoMCell monthVol;
    DoMCell lastMonthVol;
    QString totalPLText;
    QString labelText;
    QColor labelBackColor;
    QColor labelTextColor;
};

#endif // DOMROW_H
