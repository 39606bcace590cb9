#ifndef TODAYCHART_H
#define TODAYCHART_H

#include "chart/data/tick1secitem.h"
#include "stream/tradeinfo.h"
#include "module/chart/chartjobrunner.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTime>

class ClusterChart;
class QJsonArray;
class QJsonValue;
class SymbolInfoItem;
class TnData;
class TnMessage;

// One element of the replay catalogue.
struct ReplayChunk
{
    QDateTime time;
    QString data;
    qint32 group = 0;
};

// Today's session of one instrument in one-second records.
struct TodayChartItem
{
    qint32 id = 0;
    const SymbolInfoItem *symbol = nullptr;
    QSet<QString> users;
    qint32 reqId = 0;
    bool ready = false;
    bool busy = false;
    bool dropped = false;
    // Set by the worker: the last payload it parsed was unreadable.
    bool parseFailed = false;
    QDate sessionDay;
    QDateTime sessionEnd;
    QDateTime keepUntil;
    QDateTime loadTime;
    QDateTime lastTradeTime;
    qint64 lastTradeId = 0;
    // End of the gap fill in flight: its to time and to trade id.
    QDateTime gapTo;
    qint64 gapToTradeId = 0;
    QList<TradeInfo> queue;
    QList<Tick1secItem> data;
};

// A gap-fill request waiting for its due time.
struct GapRequest
{
    QDateTime due;
    qint32 id = 0;
    QDateTime from;
    QDateTime to;
    qint64 fromTradeId = 0;
    qint64 toTradeId = 0;
};

// Live trades of an instrument that has no record yet.
struct PendinzEdorus
{
    qint32 id = 0;
    QList<TradeInfo> trades;
};

// Today's chart keeper: loads each followed instrument's session once (cache, then the
// missing tail from the backend), fills a gap to the live stream and keeps the records
// up to date with every live trade. It also holds the compact market-data parsers that
// every history load shares.
class TodayChart : public QObject
{
    Q_OBJECT
public:
    explicit TodayChart(TnData *hub);
    ~TodayChart() override;

    void RegChart(qint32 id, const QString &name, const SymbolInfoItem *symbol);
    void UnRegChart(qint32 id, const QString &name, bool remove);
    void ChartDataRep(const TnMessage &message);
    void TradesRep(const TnMessage &message);
    void ProcReqQueue();
    void ClearUnused();
    void AddTrade(TodayChartItem *item, const TradeInfo &trade);
    void SaveCache(TodayChartItem *item);

    QHash<qint32, TodayChartItem *> items;
    TnData *hub = nullptr;
    QList<GapRequest> gapRequests;
    QList<PendinzEdorus> pendinzEdorus;
    QDateTime lastPendingClear;

    // Split coefficient for data of day; found is cleared (kind untouched) when none applies.
    static double getSplitCoeff(const QDate &day, const SymbolInfoItem *sym, bool &found,
                                int &kind);
    static void applySplitCoeff(Tick1secItem &item, int kind, double coeff);

    // One one-second record; prevOi and prevTv belong to the previous record of the list
    // (-1 before the first) and take this record's values.
    static void parseTradesJson(const QJsonArray &arr, int index, Tick1secItem &rec,
                                qint64 &prevOi, qint64 &prevTv);
    // The values of one one-second record as read from its JSON object (numbers of string
    // keys already converted, 0 where absent or unreadable), for every reader of the form.
    struct TickFields
    {
        qint64 m = 0, ms = 0, v = 0, dt = 0, da = 0, oi = 0, tv = 0, h = 0;
        qint32 mt = 0, t = 0, g = 0;
        double p = 0, b = 0, a = 0;
        bool hasBidAsk = false, hasH = false, hasOi = false, hasTv = false;
    };
    static void tickFromFields(const TickFields &f, Tick1secItem &rec, qint64 &prevOi,
                               qint64 &prevTv);
    // The same into a record just constructed, which it does not reset.
    static void freshTickFromFields(const TickFields &f, Tick1secItem &rec, qint64 &prevOi,
                                    qint64 &prevTv);
    // One trade-list record of instrument id.
    static void parseTradeListJson(const QJsonObject &obj, int id, TradeInfo &trade);
    static void parseTickChartJson(const QByteArray &payload, int dataFrame, const QDate &dataDay,
                                   int clusterType, int barSize, double tick, ClusterChart *chart,
                                   const SymbolInfoItem *sym, const QTime &sessStart,
                                   const QTime &sessEnd);
    static void parseBarChartJson(const QByteArray &payload, int dataFrame, const QDate &dataDay,
                                  int clusterType, int barSize, double tick, ClusterChart *chart,
                                  const SymbolInfoItem *sym, const QTime &sessStart,
                                  const QTime &sessEnd);
    static void parseClusterJson(const QByteArray &payload, int dataFrame, const QDate &dataDay,
                                 int clusterType, int barSize, double tick, ClusterChart *chart,
                                 const SymbolInfoItem *sym, const QTime &sessStart,
                                 const QTime &sessEnd);
    static void parseReplayChunkJson(const QJsonValue &value, ReplayChunk &chunk);
    // The cache form of a one-second record: one compact JSON object.
    static QByteArray tick1secToJson(const Tick1secItem &rec);

    // Session test of bar and session charts; the end's 59 s grace does not wrap.
    static bool inSession(const QTime &x, const QTime &start, const QTime &end);

signals:
    void sig_DataJob(TodayChartItem *pChart, bool isCache);

public slots:
    void slot_NewTrade(const TradeInfo &trade);
    void slot_DataJob(TodayChartItem *pChart, bool isCache);
    void slot_SystemResume();

private:
    void RequestChart(TodayChartItem *item);
    void parseJob(TodayChartItem *item, const QString &text, bool isCache);
    void startParse(TodayChartItem *item, const QString &text, bool isCache);
    void sendDayRequest(TodayChartItem *item, const QDateTime &from);
    void applyQueue(TodayChartItem *item);
    void dropItem(TodayChartItem *item);
    TodayChartItem *itemByReqId(qint32 reqId) const;
    // The item of an answer, its request done; null for none or, the item dropped, for a
    // refused one ("<what> of <id> refused").
    TodayChartItem *answeredItem(const TnMessage &message, const char *what);
    QJsonObject requestBase(const TodayChartItem *item) const;

    ChartJobRunner m_jobs;
    // Dropped while a task held them; deleted when the task's completion arrives.
    QSet<TodayChartItem *> m_droppedBusy;
};

Q_DECLARE_METATYPE(TodayChartItem *)

#endif // TODAYCHART_H
