#ifndef CHARTDATACONTAINER_H
#define CHARTDATACONTAINER_H

#include <QString>
#include <QtGlobal>

#include <limits>

class ChartDataItem;
class SymbolInfoItem;

// Abstract data of one chart view: the painters, axes and chart window reach the items
// only through the virtual operations. User lines, the second-scale maps and the time
// lookup arrive with the chart window.
class ChartDataContainer
{
public:
    virtual qint64 count() const = 0;
    virtual bool isEmpty() const = 0;
    virtual ChartDataItem *item(qint64 i) = 0;
    virtual void reset();
    virtual qint64 firstValidIndex() const = 0;
    virtual qint64 lastValidIndex() const = 0;

    double lastPrice = std::numeric_limits<double>::quiet_NaN();
    QString lastPriceText;
    double lastPrice2 = std::numeric_limits<double>::quiet_NaN();
    QString lastPriceText2;
    qint32 lineType = 0;
    qint32 chartType = 0;
    qint32 timeFrame = 60;
    qint32 deltaType = 2;
    quint8 trading = 0;
    quint8 lineTime = 0;
    quint8 userLines = 1;
    quint8 chart2nd = 0;
    qint32 chartKind = 0;
    qint32 chartBarType = 0;
    qint32 todayDataMode = 0;
    // Not owned.
    const SymbolInfoItem *instrument = nullptr;
    double priceStep = 0;
    quint8 marketDataOffline = 0;
    quint8 loading = 0;
    const SymbolInfoItem *instrument2 = nullptr;
    double priceStep2 = 0;
    double refPrice = std::numeric_limits<double>::quiet_NaN();
    double refPrice2 = std::numeric_limits<double>::quiet_NaN();
    quint8 chart2Active = 0;
    qint32 chart2TimeShift = 0;

protected:
    ChartDataContainer() = default;
    ~ChartDataContainer() = default;
};

#endif // CHARTDATACONTAINER_H
