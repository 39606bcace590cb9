// The local run's market: today's one-second day of an instrument is the recorded market's
// session up to the moment its live feed begins, and the feed goes on from that price with
// exchange wall time in its lines.
#include "backendcatalog.h"
#include "backendtoday.h"
#include "localmarket.h"
#include "streampeer.h"
#include "tradestream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

constexpr int kEsContract = 1001;
const QString kWallFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");

QJsonArray dayOf(const QJsonObject &request, QDateTime *now)
{
    return QJsonDocument::fromJson(backendToday().dayMaker(request, now)).array();
}

qint64 secondOf(const QJsonValue &record)
{
    return record.toObject().value(QLatin1String("m")).toString().toLongLong();
}

} // namespace

class tst_LocalMarket : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void exchangeOffsets_data();
    void exchangeOffsets();
    void todayEndsWhereTheFeedBegins();
    void aCachedDayGetsItsTail();
    void feedLinesCarryWallTime();
};

void tst_LocalMarket::cleanup()
{
    backendToday().dayMaker = nullptr;
}

void tst_LocalMarket::exchangeOffsets_data()
{
    QTest::addColumn<int>("sid");
    QTest::addColumn<int>("offset");
    QTest::newRow("future") << 100 << -360;
    QTest::newRow("its contract") << kEsContract << -360;
    QTest::newRow("crypto") << 18301802 << 0;
    QTest::newRow("unknown") << 987654321 << 0;
}

void tst_LocalMarket::exchangeOffsets()
{
    QFETCH(int, sid);
    QFETCH(int, offset);
    QCOMPARE(localmarket::utcOffset(sid), offset);
}

void tst_LocalMarket::todayEndsWhereTheFeedBegins()
{
    StreamPeer stream;
    localmarket::follow(&stream);
    const QDateTime wall = QDateTime::currentDateTimeUtc().addSecs(-360 * 60);
    const double feedStart = stream.feedPrice(kEsContract);

    QDateTime now;
    const QJsonArray day = dayOf(QJsonObject{{QStringLiteral("sid"), kEsContract}}, &now);
    QVERIFY(!day.isEmpty());
    // "now" of the answer is the feed's first moment, in exchange wall time.
    QVERIFY2(qAbs(now.secsTo(wall)) <= 2, qPrintable(now.toString(Qt::ISODate)));
    for (const QJsonValue &v : day)
        QVERIFY(secondOf(v) <= now.toSecsSinceEpoch());
    // The session holds the records, and the feed starts at the last one's price, on the
    // catalogue's tick.
    const QDate session = localmarket::sessionDayAt(kEsContract, now);
    QVERIFY(session.isValid());
    const peercatalog::InstrumentInfo info = peercatalog::instrumentInfo(kEsContract);
    const qint64 open = QDateTime(session, QTime(0, 0), Qt::UTC).toSecsSinceEpoch()
                        + qint64(info.sessStart) * 60;
    QVERIFY(secondOf(day.first()) >= open);
    const double last = day.last().toObject().value(QLatin1String("p")).toString().toDouble();
    QCOMPARE(feedStart, last);
    QCOMPARE(std::fmod(feedStart / info.tick, 1.0), 0.0);
}

void tst_LocalMarket::aCachedDayGetsItsTail()
{
    StreamPeer stream;
    localmarket::follow(&stream);
    QDateTime now;
    const QJsonArray whole = dayOf(QJsonObject{{QStringLiteral("sid"), kEsContract}}, &now);
    QVERIFY(whole.size() > 10);
    const qint64 cut = secondOf(whole.at(whole.size() / 2));
    const QString from = QDateTime::fromSecsSinceEpoch(cut, Qt::UTC).toString(kWallFormat);
    const QJsonArray tail = dayOf(QJsonObject{{QStringLiteral("sid"), kEsContract},
                                              {QStringLiteral("df"), from}},
                                  nullptr);
    QVERIFY(!tail.isEmpty());
    QVERIFY(secondOf(tail.first()) > cut);
    // Exactly the records after the asked second.
    qsizetype after = 0;
    for (const QJsonValue &v : whole)
        after += secondOf(v) > cut ? 1 : 0;
    QCOMPARE(tail.size(), after);
}

void tst_LocalMarket::feedLinesCarryWallTime()
{
    StreamPeer stream;
    localmarket::follow(&stream);
    stream.subscribe(kEsContract, false);
    const QDateTime utc = QDateTime::currentDateTimeUtc();
    const QStringList lines = stream.feedLines(1000, utc);
    QVERIFY(!lines.isEmpty());
    for (const QString &line : lines) {
        const QStringList f = line.split(QChar(0x0001));
        QVERIFY(f.size() >= 3);
        QCOMPARE(f.at(0).toInt(), kEsContract);
        const QDateTime t = TradeStream::parseDateTime(f.at(2));
        QCOMPARE(t.toMSecsSinceEpoch(), utc.addSecs(-360 * 60).toMSecsSinceEpoch());
    }
}

QTEST_GUILESS_MAIN(tst_LocalMarket)
#include "tst_localmarket.moc"
