#ifndef TODAYCHART_H
#define TODAYCHART_H

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTime>

class ClusterChart;
class QJsonArray;
class QJsonValue;
class SymbolInfoItem;
class Tick1secItem;
struct TradeInfo;

// One element of the replay catalogue.
struct ReplayChunk
{
    QDateTime time;
    QString data;
    qint32 group = 0;
};

// Today's chart keeper. This part holds the compact market-data parsers that every
// history load shares; the keeper's registry arrives with the stream side.
class TodayChart : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Split coefficient for data of day; found is cleared (kind untouched) when none applies.
    static double getSplitCoeff(const QDate &day, const SymbolInfoItem *sym, bool &found,
                                int &kind);
    static void applySplitCoeff(Tick1secItem &item, int kind, double coeff);

    // One one-second record; prevOi and prevTv belong to the previous record of the list
    // (-1 before the first) and take this record's values.
    static void parseTradesJson(const QJsonArray &arr, int index, Tick1secItem &rec,
                                qint64 &prevOi, qint64 &prevTv);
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
};

#endif // TODAYCHART_H
