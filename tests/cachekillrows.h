#ifndef CACHEKILLROWS_H
#define CACHEKILLROWS_H

// The rows of the cache hard-kill test, shared by the writing child and the checking test:
// write n is a pure function of n, so either side can say what row n holds.
#include "records/tnbasejson.h"
#include "cache/tncache.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QString>
#include <QTimeZone>

namespace CacheKill {

constexpr quint64 kKey = Q_UINT64_C(0x5a17c0ffee42d00d);
constexpr int kTodayIds = 7;
constexpr int kParams = 5;
const QDate kChartDay(2026, 1, 5);

enum Kind { ChartDay, TodayChart, Param };

// Both processes find the cache in the same test-mode data folder (under HOME).
inline void setUp()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_cachekill"));
}

inline Kind kindOf(qint64 n)
{
    return Kind(n % 3);
}

// Chart-like text of a size between 1 KB and 128 KB, with one non-ASCII letter.
inline QString text(qint64 n, int maxBytes = 131072)
{
    QRandomGenerator rnd(quint32(n * 2654435761u + 17));
    const int bytes = 1024 + int(rnd.bounded(quint32(maxBytes - 1024)));
    QByteArray t = "[{\"n\":\"" + QByteArray::number(n) + "\",\"note\":\"K\xc3\xbchn\"}";
    t.reserve(bytes + 64);
    qint64 m = 1767600000 + n;
    int p = 18000;
    while (t.size() < bytes) {
        m += 1 + rnd.bounded(3);
        p += int(rnd.bounded(5)) - 2;
        t += ",{\"m\":\"" + QByteArray::number(m) + "\",\"p\":\"" + QByteArray::number(p / 4.0, 'f', 2)
             + "\",\"v\":\"" + QByteArray::number(1 + rnd.bounded(400)) + "\",\"dt\":\""
             + QByteArray::number(int(rnd.bounded(200)) - 100) + "\"}";
    }
    t += ']';
    return QString::fromUtf8(t);
}

// Keys of write n; writes of one today's chart or parameter key replace each other.
inline int chartId(qint64 n) { return int(1000 + n); }
inline int todayId(qint64 n) { return int(1 + (n / 3) % kTodayIds); }
inline QString paramName(qint64 n) { return QStringLiteral("param%1").arg((n / 3) % kParams); }
inline QDateTime loadTime(qint64 n)
{
    return QDateTime::fromSecsSinceEpoch(1767600000 + n, QTimeZone::utc());
}

// A user parameter object that keeps its JSON as given.
struct JsonParam : TnBaseJSON
{
    QByteArray json;
    QByteArray toJson() const override { return json; }
    bool fromJson(const QByteArray &data) override
    {
        if (QJsonDocument::fromJson(data).isNull())
            return false;
        json = data;
        return true;
    }
};

inline QByteArray paramJson(qint64 n)
{
    return "{\"n\":" + QByteArray::number(n) + ",\"pad\":\""
           + QByteArray(int(100 + (n * 7919) % 20000), char('a' + n % 26)) + "\"}";
}

// Write n; false when the cache refused it.
inline bool write(TnCache &cache, qint64 n, const QDate &today)
{
    switch (kindOf(n)) {
    case ChartDay:
        cache.SaveChartData(chartId(n), kChartDay, 1, 60, text(n), 0.25, QDate());
        return cache.isOpen();
    case TodayChart:
        cache.SaveTodayChart(todayId(n), today, loadTime(n), text(n));
        return cache.isOpen();
    case Param: {
        JsonParam p;
        p.json = paramJson(n);
        return cache.SaveUserSelfParam(paramName(n), TnBaseJSON::pack(p), int(n));
    }
    }
    return false;
}

} // namespace CacheKill

#endif // CACHEKILLROWS_H
