#ifndef TRADINGDATACONTAINER_H
#define TRADINGDATACONTAINER_H

#include "chart/data/chartdatacontainer.h"
#include "chart/data/tradingdataitem.h"

#include <QByteArray>
#include <QDate>
#include <QList>

class Tick1secItem;
class TnData;
struct TradeInfo;

// Plain OHLC bars of the small charts (market-watch chart, trading viewer), built from
// the backend's minute history, one-second items and live trades.
class TradingDataContainer : public ChartDataContainer
{
public:
    explicit TradingDataContainer(TnData *hub = nullptr);

    qint64 count() const override { return bars.size(); }
    bool isEmpty() const override { return bars.isEmpty(); }
    ChartDataItem *item(qint64 i) override { return &bars[i]; }
    void reset() override;
    qint64 firstValidIndex() const override { return 0; }
    qint64 lastValidIndex() const override { return count() - 1; }
    void itemText(qint64 i, QList<ItemText> &out) override;

    // One day of bar history: a JSON array of minute objects with string values.
    void loadBars(const QByteArray &json, const QDate &day, int timeFrame,
                  const SymbolInfoItem *sym, double tick);
    void addTicks(const QList<Tick1secItem> &ticks, qint64 count, int timeFrame,
                  const SymbolInfoItem *sym, double tick);
    // Index of the bar that took the trade.
    qint64 addTrade(const TradeInfo &trade, int timeFrame, const SymbolInfoItem *sym,
                    double tick);
    qint64 findOrInsertBar(const QDateTime &barTime);
    void updateBarStats(TradingDataItem &bar);

    QList<TradingDataItem> bars;
    qint64 maxVolume = 0;
    qint64 maxDeltaTick = 0;
    qint64 maxDeltaAggressor = 0;
    double highestHigh = NaN;
    double lowestLow = NaN;
    TnData *hub = nullptr;

private:
    // A priced print (tick item or trade) at time t.
    static void addPrint(TradingDataItem &bar, double price, const QDateTime &t);
};

#endif // TRADINGDATACONTAINER_H
