// The demo market as the program receives it: the day's DoM history (404) stays within a
// tick of the day's trades at every snapshot, and a micro future trades with its full-size
// future in history and in the live feed; the demo limit set's red rule finds cells in every
// session day.
#include "backendcatalog.h"
#include "backendchart.h"
#include "backendchartdata.h"
#include "backendpeer.h"
#include "limits/limititem.h"
#include "limits/limitlist.h"
#include "limits/tnlimit.h"
#include "limits/tnlimitfactory.h"
#include "records/tnbasejson.h"
#include "backendsources.h"
#include "chart/draw/drawitem.h"
#include "marketmodel.h"
#include "streampeer.h"
#include "testtrading.h"
#include "qmlerrorguard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QJsonValue>
#include <QScopeGuard>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <map>

namespace {

// The demo's day of about one trade a second.
constexpr int kDayRecords = 90000;

} // namespace

class tst_PeerMarket : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bookFollowsTheTrades_data();
    void bookFollowsTheTrades();
    void microFollowsFullSize_data();
    void microFollowsFullSize();
    void liveMicroFollowsFullSize();
    void positionInstrumentPrintsOutOfSession_data();
    void positionInstrumentPrintsOutOfSession();
    void feedCrossesAlertLine_data();
    void feedCrossesAlertLine();
    void demoRedRuleFindsCells_data();
    void demoRedRuleFindsCells();
    void demoDrawingsLieApart_data();
    void demoDrawingsLieApart();
};

void tst_PeerMarket::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_peermarket"));
}

void tst_PeerMarket::init()
{
    resetStore();
    QVERIFY(startBackend());
    installChartData(*peer);
    QVERIFY(startHub(false));
    QVERIFY(logOn());
}

void tst_PeerMarket::cleanup()
{
    stopAll();
}

void tst_PeerMarket::bookFollowsTheTrades_data()
{
    QTest::addColumn<int>("sid");
    QTest::addColumn<double>("tick");
    QTest::newRow("ES") << 1001 << 0.25;
    QTest::newRow("NQ") << 1011 << 0.25;
}

void tst_PeerMarket::bookFollowsTheTrades()
{
    QFETCH(int, sid);
    QFETCH(double, tick);
    BackendChartData *data = backendChartData(*peer);
    QVERIFY(data);
    data->records = kDayRecords;
    // A Wednesday a minute before the close (15:59 Chicago time): the whole day served.
    const QDateTime now(QDate(2026, 12, 16), QTime(21, 59), Qt::UTC);
    data->clock = [now] { return now; };
    const QDate day = peermarket::sessionDayOf(sid, peermarket::wallTime(sid, now));
    QCOMPARE(day, QDate(2026, 12, 16));
    const QList<peermarket::Record> trades = peermarket::recordedDay(sid, day, kDayRecords);
    QVERIFY(trades.size() > 10000);

    QSignalSpy replies(hub.get(), &TnData::sig_UserDataRep);
    TnMessage m;
    m.setType(TnMessage::ocaTodayDoMReq);
    m.addString(TnMessage::ocfText, QStringLiteral("{\"sid\":%1}").arg(sid));
    const int reqId = hub->sendRequest(&m);
    QVERIFY(reqId != 0);
    QVERIFY(replies.wait(20000));
    const QList<QVariant> args = replies.takeFirst();
    QCOMPARE(args.at(0).toInt(), reqId);
    QCOMPARE(args.at(3).toInt(), 1);
    const QJsonArray snapshots = QJsonDocument::fromJson(args.at(1).toString().toUtf8()).array();
    // One every ten seconds over about 23 hours of trading.
    QVERIFY2(snapshots.size() > 7000, qPrintable(QString::number(snapshots.size())));

    qsizetype next = 0;
    qint64 worst = 0;
    for (const QJsonValue &v : snapshots) {
        const QJsonObject o = v.toObject();
        const qint64 at = o.value(QLatin1String("m")).toString().toLongLong();
        while (next < trades.size() && trades.at(next).second <= at)
            ++next;
        QVERIFY(next > 0);
        const QByteArray text = qUncompress(QByteArray::fromBase64(
                o.value(QLatin1String("d")).toString().toLatin1(), QByteArray::OmitTrailingEquals));
        const QList<QByteArray> sides = text.split('\x01');
        QCOMPARE(sides.size(), 2);
        const double bestBid = sides.at(0).split('\x02').value(0).toDouble();
        const qint64 distance = std::llabs(std::llround(bestBid / tick) - trades.at(next - 1).priceTicks);
        worst = std::max(worst, distance);
    }
    QVERIFY2(worst <= 1, qPrintable(QStringLiteral("best bid %1 ticks from the trades").arg(worst)));
}

void tst_PeerMarket::microFollowsFullSize_data()
{
    QTest::addColumn<int>("micro");
    QTest::addColumn<int>("full");
    QTest::newRow("MES front contract") << 900041 << 1001;
    QTest::newRow("MES later contract") << 900042 << 1002;
    QTest::newRow("MNQ front contract") << 911691 << 1011;
}

// A recorded day of the micro contract prints the prices of its full-size contract.
void tst_PeerMarket::microFollowsFullSize()
{
    QFETCH(int, micro);
    QFETCH(int, full);
    QCOMPARE(peercatalog::fullSizeOf(micro), full);
    const QDate day(2026, 12, 16);
    const QList<peermarket::Record> a = peermarket::recordedDay(micro, day, kDayRecords);
    const QList<peermarket::Record> b = peermarket::recordedDay(full, day, kDayRecords);
    QVERIFY(!a.isEmpty());
    QCOMPARE(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); i += 997) {
        QCOMPARE(a.at(i).second, b.at(i).second);
        QCOMPARE(a.at(i).priceTicks, b.at(i).priceTicks);
    }
    QCOMPARE(a.last().priceTicks, b.last().priceTicks);
}

// Streamed together, each MES print is at the price ES trades at that moment.
void tst_PeerMarket::liveMicroFollowsFullSize()
{
    constexpr int kMes = 900041;
    constexpr int kEs = 1001;
    StreamPeer *feed = startLocalMarketData(*peer);
    QVERIFY(feed);
    feed->stopFeed();
    feed->tradesPerSecond = 20;
    feed->subscribe(kEs, false);
    feed->subscribe(kMes, false);
    QVERIFY(feed->modelFeed(kEs));
    QVERIFY(feed->modelFeed(kMes));
    QDateTime now = QDateTime::currentDateTimeUtc();
    int printed = 0;
    for (int step = 0; step < 120; ++step) {
        now = now.addMSecs(500);
        const QStringList lines = feed->feedLines(500, now);
        for (const QString &line : lines)
            printed += line.startsWith(QString::number(kMes) + QLatin1Char('\x01')) ? 1 : 0;
        QCOMPARE(feed->feedPrice(kMes), feed->feedPrice(kEs));
    }
    QVERIFY(printed > 100);
}

void tst_PeerMarket::positionInstrumentPrintsOutOfSession_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("open position") << true;
    QTest::newRow("no position") << false;
}

// On a Saturday MSFT makes no trades of the model; held in a position it prints now and
// then, so that a subscriber learns its price.
void tst_PeerMarket::positionInstrumentPrintsOutOfSession()
{
    QFETCH(bool, held);
    constexpr int kMsft = 41;
    StreamPeer *feed = startLocalMarketData(*peer);
    QVERIFY(feed);
    feed->stopFeed();
    feed->modelRecords = kDayRecords;
    if (held)
        feed->keepsTrading = [](int id) { return id == kMsft; };
    feed->subscribe(kMsft, false);
    QVERIFY(feed->modelFeed(kMsft));
    const QDateTime saturday(QDate(2026, 12, 19), QTime(18, 0), Qt::UTC);
    int printed = 0;
    for (int step = 0; step < 12; ++step) {
        for (const QString &line : feed->feedLines(5000, saturday.addSecs(5 * step)))
            printed += line.startsWith(QString::number(kMsft) + QLatin1Char('\x01')) ? 1 : 0;
    }
    if (held)
        QCOMPARE(printed, 12);
    else
        QCOMPARE(printed, 0);
}

void tst_PeerMarket::feedCrossesAlertLine_data()
{
    QTest::addColumn<int>("ticks");
    QTest::newRow("line above") << 12;
    QTest::newRow("line below") << -12;
}

// The demo's alert line on BTC-USD: the feed walks to the line's price, and once there its
// prints stay at or beyond it for the hold, whenever a watcher looks.
void tst_PeerMarket::feedCrossesAlertLine()
{
    QFETCH(int, ticks);
    constexpr int kBtc = 18301802;
    constexpr int kHold = 60;
    StreamPeer *feed = startLocalMarketData(*peer);
    QVERIFY(feed);
    feed->stopFeed();
    feed->modelRecords = kDayRecords;
    feed->subscribe(kBtc, false);
    QVERIFY(feed->modelFeed(kBtc));
    const double tick = peercatalog::instrumentInfo(kBtc).tick;
    const QDateTime start(QDate(2026, 12, 16), QTime(15, 0), Qt::UTC);
    feed->feedLines(1000, start);
    const double line = feed->feedPrice(kBtc) + ticks * tick;
    feed->crossPrice(kBtc, line, kHold);
    const int side = ticks > 0 ? 1 : -1;
    const auto beyond = [&](double price) { return (price - line) * side > -tick / 2; };

    // Prints by second of the feed.
    QList<QPair<int, double>> prints;
    for (int second = 1; second <= 3 * kHold; ++second) {
        for (const QString &l : feed->feedLines(1000, start.addSecs(second))) {
            const QStringList fields = l.split(QChar(0x0001));
            if (fields.size() > 2 && fields.at(0) == QString::number(kBtc))
                prints.append({second, fields.at(1).toDouble()});
        }
    }
    qsizetype first = -1;
    for (qsizetype i = 0; i < prints.size() && first < 0; ++i) {
        if (beyond(prints.at(i).second))
            first = i;
    }
    QVERIFY2(first >= 0, "the feed never reached the line");
    // Reached within a few prints: each one a tick or more toward it.
    QVERIFY(first < qAbs(ticks));
    QVERIFY(prints.at(first).first <= kHold / 2);
    int held = 0;
    for (qsizetype i = first; i < prints.size(); ++i) {
        if (prints.at(i).first >= prints.at(first).first + kHold)
            break;
        QVERIFY2(beyond(prints.at(i).second),
                 qPrintable(QStringLiteral("second %1 printed %2, the line is at %3")
                                    .arg(prints.at(i).first)
                                    .arg(prints.at(i).second)
                                    .arg(line)));
        ++held;
    }
    // The feed goes on trading while it holds.
    QVERIFY(held > kHold / 4);
}

void tst_PeerMarket::demoRedRuleFindsCells_data()
{
    QTest::addColumn<QDate>("day");
    QTest::newRow("Monday") << QDate(2026, 12, 14);
    QTest::newRow("Tuesday") << QDate(2026, 12, 15);
    QTest::newRow("Wednesday") << QDate(2026, 12, 16);
    QTest::newRow("Thursday") << QDate(2026, 12, 17);
    QTest::newRow("Friday") << QDate(2026, 12, 18);
}

// The demo user's set for ES one-minute footprints, as the program reads it, and the demo
// market's minute cells of that day merged into rows of eight ticks (the demo picture's rows):
// cells reach the red rule inside its hours (the busy minutes of the day session).
void tst_PeerMarket::demoRedRuleFindsCells()
{
    QFETCH(QDate, day);
    constexpr int kEs = 100;
    constexpr qint64 kRowTicks = 8;
    BackendPeer served;
    BackendChart chart(served);
    chart.serveDemoLimits();
    TnLimitFactory demo;
    QVERIFY(TnBaseJSON::unpack(
            demo, chart.selfParams.value(QStringLiteral("globalLimit")).content.toLatin1()));
    TnLimit *set = demo.getLimit(QStringLiteral("Chart"), kEs, 60, QStringLiteral("cluster"), false);
    QVERIFY(set);
    const LimitList *vol = set->getLimitList(LimitTypes::vol, false);
    QVERIFY(vol);
    LimitItem red;
    for (const LimitItem &item : vol->items()) {
        if (item.back == QColor(QStringLiteral("#c62828")))
            red = item;
    }
    QCOMPARE(red.value, 500);

    const double tick = peercatalog::instrumentInfo(kEs).tick;
    const QJsonArray cells = QJsonDocument::fromJson(
            peermarket::recordedChartJson(kEs, day, 1, 60, 0, kDayRecords)).array();
    QVERIFY(cells.size() > 1000);
    std::map<std::pair<qint64, qint64>, qint64> rows;
    for (const QJsonValue &v : cells) {
        const QJsonObject o = v.toObject();
        const qint64 minute = o.value(QLatin1String("m")).toString().toLongLong();
        const qint64 ticks = std::llround(o.value(QLatin1String("p")).toString().toDouble() / tick);
        const qint64 row = ticks - ((ticks % kRowTicks) + kRowTicks) % kRowTicks;
        rows[{minute, row}] += o.value(QLatin1String("v")).toString().toLongLong();
    }
    int reached = 0;
    for (const auto &entry : rows) {
        if (entry.second < red.value)
            continue;
        // The minute in the exchange's wall time, as the data carry it.
        const QTime at = QDateTime::fromSecsSinceEpoch(entry.first.first, Qt::UTC).time();
        if (at >= red.timeFrom && at <= red.timeTo)
            ++reached;
    }
    QVERIFY2(reached >= 30, qPrintable(QString::number(reached)));
}

void tst_PeerMarket::demoDrawingsLieApart_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("an hour after the evening open")
            << QDateTime(QDate(2026, 12, 17), QTime(0, 12), Qt::UTC) << QByteArray("UTC");
    QTest::newRow("day session")
            << QDateTime(QDate(2026, 12, 16), QTime(17, 0), Qt::UTC) << QByteArray("UTC");
    QTest::newRow("Sunday evening open")
            << QDateTime(QDate(2026, 12, 14), QTime(0, 5), Qt::UTC) << QByteArray("UTC");
    QTest::newRow("Saturday")
            << QDateTime(QDate(2026, 12, 19), QTime(12, 0), Qt::UTC) << QByteArray("UTC");
    // The stored moments are UTC texts: the machine's zone takes no part in reading them.
    QTest::newRow("day session, Berlin after its spring change")
            << QDateTime(QDate(2027, 3, 29), QTime(17, 0), Qt::UTC) << QByteArray("Europe/Berlin");
}

// The demo drawings of ES spread over the bars of the last three trading hours, however long
// ago the session opened, and the text note stands clear above every other drawing.
void tst_PeerMarket::demoDrawingsLieApart()
{
    QFETCH(QDateTime, now);
    QFETCH(QByteArray, zone);
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", zone);
    tzset();
    const auto restoreZone = qScopeGuard([&oldZone] {
        qputenv("TZ", oldZone);
        tzset();
    });
    const QJsonObject store = QJsonDocument::fromJson(BackendChart::demoDraws(now)).object();
    const QJsonObject es = QJsonDocument::fromJson(store.value(QLatin1String("list"))
                                                           .toArray()
                                                           .first()
                                                           .toObject()
                                                           .value(QLatin1String("list"))
                                                           .toString()
                                                           .toUtf8())
                                   .object();
    const QJsonArray draws = es.value(QLatin1String("list")).toArray();
    QVERIFY(draws.size() > 2);
    const QString today = draws.first().toObject().value(QLatin1String("cdate")).toString();
    const double tick = peercatalog::instrumentInfo(100).tick;
    QDateTime first, last;
    double textPrice = NAN;
    double highest = -1e9;
    for (const QJsonValue &v : draws) {
        const QJsonObject d = v.toObject();
        if (d.value(QLatin1String("cdate")).toString() != today)
            continue;
        // Read as the chart reads them.
        DrawItem item;
        DrawItem::fromJson(item, d, true);
        for (const QDateTime &at : {item.moment1, item.moment2}) {
            if (!at.isValid())
                continue;
            // On a bar that traded: none in the daily break from 16:00 to 17:00, which a
            // chart leaves out.
            QVERIFY2(at.time() < QTime(16, 0) || at.time() >= QTime(17, 0),
                     qPrintable(at.toString(Qt::ISODate)));
            first = first.isValid() ? std::min(first, at) : at;
            last = last.isValid() ? std::max(last, at) : at;
        }
        const double p1 = d.value(QLatin1String("price1")).toString().toDouble();
        if (d.value(QLatin1String("drawType")).toInt() == 4) {
            textPrice = p1;
            continue;
        }
        highest = std::max(highest, p1);
        if (d.contains(QLatin1String("price2")))
            highest = std::max(highest, d.value(QLatin1String("price2")).toString().toDouble());
    }
    QVERIFY(first.isValid() && last.isValid());
    QVERIFY2(first.secsTo(last) >= 140 * 60,
             qPrintable(first.toString(Qt::ISODate) + QLatin1Char(' ') + last.toString(Qt::ISODate)));
    QVERIFY(!std::isnan(textPrice));
    QVERIFY2(textPrice >= highest + 20 * tick,
             qPrintable(QStringLiteral("%1 over %2").arg(textPrice).arg(highest)));
}

QTEST_MAIN(tst_PeerMarket)
#include "tst_peermarket.moc"
