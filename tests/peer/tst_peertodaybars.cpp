// Today's minute bars (399 -> 400) from the backend peer as the hub receives them: the bars
// of the live feed's day so far, in step with its trade ids, and a scripted failure.
#include "marketmodel.h"
#include "testtrading.h"
#include "qmlerrorguard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QJsonValue>

#include <map>

namespace {

constexpr int kEs = 100;
constexpr int kEsContract = kEs * 10 + 1;

struct BarsReply
{
    int code = 0;
    QJsonArray bars;
    QDateTime loadDate;
    qint64 tradeId = -1;
};

} // namespace

class tst_PeerTodayBars : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void barsOfTheFeedDay();
    void tradeIdFollowsTheFeed();
    void scriptedFailure();

private:
    bool ask(BarsReply &out);
};

void tst_PeerTodayBars::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_peertodaybars"));
}

void tst_PeerTodayBars::init()
{
    resetStore();
    QVERIFY(startBackend());
    backendToday() = BackendToday();
    installToday(*peer);
    QVERIFY(startStream());
    // The test steps the feed itself.
    stream->stopFeed();
    QVERIFY(startHub(false));
    QVERIFY(logOn());
    QVERIFY(stream->modelFeed(kEsContract));
    stream->subscribe(kEsContract, false);
}

void tst_PeerTodayBars::cleanup()
{
    stopAll();
    backendToday() = BackendToday();
}

bool tst_PeerTodayBars::ask(BarsReply &out)
{
    QSignalSpy spy(hub.get(), &TnData::sig_ChartOCHLNow);
    TnMessage m;
    m.setType(TnMessage::ocaChartOCHLNowReq);
    m.addString(TnMessage::ocfText,
                QStringLiteral("{\"bid\":%1,\"sid\":%2,\"eid\":3}").arg(kEs).arg(kEsContract));
    const int reqId = hub->sendRequest(&m);
    // The reply comes when the peer has built the day, which a sanitizer build on a loaded
    // machine takes far longer for: the wait ends with the reply, its bound is only a stop.
    if (reqId == 0 || (spy.isEmpty() && !spy.wait(60000)))
        return false;
    const QList<QVariant> args = spy.takeFirst();
    if (args.at(0).toInt() != reqId)
        return false;
    out.code = args.at(1).toInt();
    out.bars = QJsonDocument::fromJson(args.at(2).toString().toUtf8()).array();
    out.loadDate = args.at(3).toDateTime();
    out.tradeId = args.at(4).toLongLong();
    return true;
}

// One bar per minute of the feed's records, holding their prices and volume; the moment
// is the feed's clock and the trade id its last.
void tst_PeerTodayBars::barsOfTheFeedDay()
{
    stream->feedLines(2000, QDateTime::currentDateTimeUtc());
    const QList<peermarket::Record> records = stream->feedRecords(kEsContract);
    BarsReply r;
    QVERIFY(ask(r));
    QCOMPARE(r.code, 1);
    QCOMPARE(r.tradeId, stream->feedTradeId(kEsContract));
    const QDateTime feedNow = stream->feedTime(kEsContract, QDateTime::currentDateTimeUtc());
    QVERIFY(qAbs(r.loadDate.secsTo(feedNow)) <= 2);

    const QDate day = peermarket::sessionDayOf(kEsContract, feedNow);
    std::map<qint64, QPair<qint64, qint64>> minutes; // minute -> (volume, last price ticks)
    // The session day's seconds, from its midnight shifted by the session start.
    const qint64 dayStart = QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch()
            + qint64(peercatalog::instrumentInfo(kEsContract).sessStart) * 60;
    for (const peermarket::Record &rec : records) {
        if (rec.second < dayStart || rec.second >= dayStart + 86400)
            continue;
        auto &m = minutes[rec.second - rec.second % 60];
        m.first += rec.volume;
        m.second = rec.priceTicks;
    }
    QCOMPARE(qsizetype(r.bars.size()), qsizetype(minutes.size()));
    if (minutes.empty())
        return; // no session now: nothing traded today
    const double tick = 0.25;
    auto it = minutes.begin();
    for (const QJsonValue &v : std::as_const(r.bars)) {
        const QJsonObject o = v.toObject();
        QCOMPARE(o.value(QLatin1String("m")).toString().toLongLong(), it->first);
        QCOMPARE(o.value(QLatin1String("sv")).toString().toLongLong(), it->second.first);
        const double high = o.value(QLatin1String("ph")).toString().toDouble();
        const double low = o.value(QLatin1String("pl")).toString().toDouble();
        const double close = o.value(QLatin1String("pc")).toString().toDouble();
        QVERIFY(low <= close && close <= high);
        QCOMPARE(std::llround(close / tick), it->second.second);
        for (const char *key : {"po", "dtd", "d"})
            QVERIFY2(o.contains(QLatin1String(key)), key);
        ++it;
    }
    QCOMPARE(r.bars.last().toObject().value(QLatin1String("pc")).toString().toDouble(),
             stream->feedPrice(kEsContract));
}

// A later answer covers the trades the feed sent meanwhile.
void tst_PeerTodayBars::tradeIdFollowsTheFeed()
{
    BarsReply first;
    QVERIFY(ask(first));
    QCOMPARE(first.code, 1);
    const QStringList lines = stream->feedLines(3000, QDateTime::currentDateTimeUtc());
    BarsReply second;
    QVERIFY(ask(second));
    QCOMPARE(second.tradeId, stream->feedTradeId(kEsContract));
    if (!lines.isEmpty())
        QVERIFY(second.tradeId > first.tradeId);
    QVERIFY(second.loadDate >= first.loadDate);
}

void tst_PeerTodayBars::scriptedFailure()
{
    backendToday().barsResult = 4;
    BarsReply r;
    QVERIFY(ask(r));
    QCOMPARE(r.code, 4);
    QVERIFY(r.bars.isEmpty());
    QCOMPARE(r.tradeId, 0);
    // The recorded request names the instrument.
    const BackendToday::Request &req = backendToday().requests.last();
    QCOMPARE(req.type, int(TnMessage::ocaChartOCHLNowReq));
    QCOMPARE(req.json.value(QLatin1String("sid")).toInt(), kEsContract);
}

QTEST_MAIN(tst_PeerTodayBars)
#include "tst_peertodaybars.moc"
