#ifndef BARBUILDERS_H
#define BARBUILDERS_H

#include "chart/data/tick1secitem.h"

#include <QList>

class ClusterChart;
class SymbolInfoItem;
struct TradeInfo;

// Trade-to-bar builders shared by every chart. They hold no state; callers hold the
// chart document's lock. A zero or NaN tick is refused with a log line.

// mode: 0 a live trade, 1 a complete tick, 2 one price level of a bar period.
void addTradeToChart(ClusterChart *chart, const Tick1secItem &rec, const SymbolInfoItem *sym,
                     int clusterType, int barSize, int mode, double tick, int dataFrame,
                     bool newTick);
void addTickToChart(ClusterChart *chart, const TradeInfo &trade, const SymbolInfoItem *sym,
                    int clusterType, int barSize, double tick);
// mergeBy: TmPrice 0, TmOrder 1; sizeFilter 0 keeps every tick.
void addTradeToTicks(QList<Tick1secItem> &ticks, const Tick1secItem &rec, qint64 sizeFilter,
                     int mergeBy, const SymbolInfoItem *sym, bool largerVolume, double tick);
void setTickAt(QList<Tick1secItem> &ticks, int index, const Tick1secItem &rec);
// Builds the reverse bars of the chart from its tick list; sizes in ticks.
void addTickListToChart(ClusterChart *chart, const SymbolInfoItem *sym, int size, int size2,
                        double tick);
int firstSwingDirection(const QList<Tick1secItem> &ticks, int size, double tick);
// One swing from start; end is exclusive (the extreme tick starts the next swing).
void findSwingEnd(const QList<Tick1secItem> &ticks, int size, int &direction, int start,
                  int &end, double tick);

#endif // BARBUILDERS_H
