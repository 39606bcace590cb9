#ifndef CHARTDATACONTAINER_H
#define CHARTDATACONTAINER_H

#include "chart/draw/drawcoords.h"
#include "chart/overlays/lineitem.h"
#include "chart/overlays/lineundostack.h"
// user-line labels of the axes
#include "chart/overlays/userlinelabel.h"
// end of user-line labels of the axes
#include "qcustomplot/qcprange.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <limits>

class ChartDataItem;
class DrawList;
class LineList;
class SymbolInfoItem;

// A text shown for an item or a price level, in its colour.
struct ItemText
{
    QString text;
    QColor color;
};

// Label area of a user line as the chart painter drew it.
struct LineArea
{
    qint32 areaId = 0;
    QRect rect;
};

// Abstract data of one chart view: the painters, axes and chart window reach the items
// only through the virtual operations. No virtual destructor: derived classes are
// destroyed as themselves.
class ChartDataContainer
{
public:
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    virtual qint64 count() const = 0;
    virtual bool isEmpty() const = 0;
    virtual ChartDataItem *item(qint64 i) = 0;
    virtual void reset();
    virtual qint64 firstValidIndex() const = 0;
    virtual qint64 lastValidIndex() const = 0;
    virtual void itemText(qint64 i, QList<ItemText> &out);
    virtual void priceText(double price, QList<ItemText> &out, QList<ItemText> &comboOut);

    void resetVisibleIndexRange();
    QCPRange keyRange(bool &found) const;
    QCPRange visibleValueRange(bool &found, const QCPRange &keys) const;
    void setLastPrice(double price, double textPrice = NaN);
    void setSecondLastPrice(double price, double textPrice);
    double toSecondScale(double x) const;
    double fromSecondScale(double y) const;
    // The bar that holds t: -1 no data (or past every item), -2 before the first item,
    // -3 after the last one; on a time-frame chart with a future end time set, an index
    // beyond the last bar.
    qint64 indexForTime(const QDateTime &t) const;

    // User lines of this chart.
    bool isLineForThisChart(const LineItem &line) const;
    qint64 userLineAt(const QPoint &point, qint32 areaId, bool includeLocked) const;
    bool hasUserLineAtPrice(const LineItem &line, double price) const;
    LineItem nextUserLine(const LineItem &line, int direction, bool &found, double price) const;
    LineItem nearestPriceLine(int direction, bool &found, double price) const;
    void deleteUserLines(const QString &command);

    double lastPrice = NaN;
    QString lastPriceText;
    QDateTime lastPriceTime;
    qint32 todayDataMode = 0;
    // Not owned.
    const SymbolInfoItem *instrument = nullptr;
    double priceStep = 0;
    quint8 marketDataOffline = 0;
    quint8 loading = 0;
    const SymbolInfoItem *instrument2 = nullptr;
    double priceStep2 = 0;
    double lastPrice2 = NaN;
    QString lastPriceText2;
    // Not owned: the shared list of the symbol, or a window's private copy.
    LineList *lineList = nullptr;
    LineUndoStack undoStack;
    LineItem lineBeforeEdit;
    qint32 editAction = UkAdded;
    DrawList *drawList = nullptr;
    qint32 lineType = 0;
    qint32 chartType = 0;
    qint32 timeFrame = 60;
    qint32 deltaType = 2;
    quint8 trading = 0;
    quint8 lineTime = 0;
    quint8 userLines = 1;
    quint8 chart2nd = 0;
    quint8 hideAllLines = 0;
    quint8 hideGlobalLines = 0;
    quint8 miniContrLine = 0;
    quint8 miniContrDraws = 0;
    qint32 chartKind = 0;
    qint32 chartBarType = 0;
    QHash<QUuid, LineArea> lineAreas;
    LineItem editedLine;
    quint8 windowFlag = 0;
    quint8 scrollPending = 0;
    quint8 heatmapOn = 0;
    quint8 miniContrAvailable = 0;
    quint8 chart2Allowed = 0;
    quint8 chart2Active = 0;
    qint32 chart2TimeShift = 0;
    double refPrice = NaN;
    double refPrice2 = NaN;
    qint64 visibleIndexFirst = 0;
    qint32 visibleIndexCount = 0;
    qint32 barCompletePercent = -1;
    QDateTime futureEndTime;
    // End of the instrument's current trading session; null until the chart window sets it.
    QDateTime sessionEnd;
    LineList *miniLineList = nullptr;
    DrawList *miniDrawList = nullptr;
    DrawCoordsCache miniDrawCache;
    qint32 barWidth = 0;
    qint32 chartRightMargin = 0;
    quint8 lastPriceLabel = 1;
    quint8 lastPriceLine = 1;
    quint8 showFlowBuySell = 0;
    quint8 lastPriceLabelSide = 1;
    // Widths of the right-edge flow and DoM columns: grown to the widest value, 0 while
    // the column has nothing to show.
    qint32 flowHistWidth = 0;
    qint32 domHistWidth = 0;
    double userSizeX = 0;
    double userSizeY = 0;
    qint32 viewSizeX = 0;
    qint32 viewSizeY = 0;
    quint64 windowData = 0;
    // user-line labels of the axes: the label record of each line by its uuid.
    QHash<QUuid, UserLineLabel> userLineLabels;
    // end of user-line labels of the axes

protected:
    ChartDataContainer() = default;
    ~ChartDataContainer() = default;
    ChartDataContainer(const ChartDataContainer &) = default;
    ChartDataContainer &operator=(const ChartDataContainer &) = default;

private:
    bool isOwnLine(const LineItem &line) const;
    double tickRounded(double price) const;
};

#endif // CHARTDATACONTAINER_H
