// Another trader's deals (401) and results (402) from the backend peer as the hub receives
// them: deals of the market model inside the asked moments on the instrument's tick, a
// result that follows the deals, and the scripted failure and silence.
#include "backendtraders.h"
#include "marketmodel.h"
#include "testtrading.h"
#include "qmlerrorguard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QJsonValue>

#include <cmath>

namespace {

constexpr int kEsContract = 1001;
constexpr int kTrader = 770001;
// The moments travel as text without a zone. The tests build them in UTC and compare the deals'
// epoch seconds with that same UTC reading.
const QString kFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");

// What ask() saw of one request: code and text keep their defaults unless answered is true.
struct Reply
{
    bool answered = false;
    int code = 0;
    QString text;
};

} // namespace

class tst_PeerTraders : public QObject, public TestTrading
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dealsInsideTheMoments();
    void resultsFollowTheDeals();
    void failureAndSilence_data();
    void failureAndSilence();

private:
    Reply ask(int type, const QJsonObject &json, int waitMs = 5000);
    QDate pastDay() const;
};

void tst_PeerTraders::initTestCase()
{
    QmlErrorGuard::install();
    QVERIFY(initApp("tst_peertraders"));
}

// The script and its list of requests are reset before installTraders(), so a test starts with
// nothing recorded; failureAndSilence() counts on this when it expects exactly one request. The
// hub starts after the backend, and the log on comes last.
void tst_PeerTraders::init()
{
    resetStore();
    QVERIFY(startBackend());
    backendTraders() = BackendTraders();
    installTraders(*peer);
    QVERIFY(startHub(false));
    QVERIFY(logOn());
}

// The script is shared state outside this object, so a failure or silence set by one test is
// cleared here as well.
void tst_PeerTraders::cleanup()
{
    stopAll();
    backendTraders() = BackendTraders();
}

// Steps back from a weekend day to Friday, as dayOfWeek() counts Monday as 1 and Sunday as 7. Run
// on a Sunday, it starts at the Sunday before and takes two steps, ending on the Friday nine days
// ago.
QDate tst_PeerTraders::pastDay() const
{
    // A weekday well before today.
    QDate d = QDate::currentDate().addDays(-7);
    while (d.dayOfWeek() > 5)
        d = d.addDays(-1);
    return d;
}

// Sends one request with its JSON as text and runs the event loop until the matching reply or the
// time limit. It makes no check itself: running out of time is a valid outcome, which the caller
// reads from answered.
Reply tst_PeerTraders::ask(int type, const QJsonObject &json, int waitMs)
{
    Reply out;
    TnMessage m;
    m.setType(TnMessage::MessageType(type));
    m.addString(TnMessage::ocfText, QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
    const int reqId = hub->sendRequest(&m);
    // The connection lives as long as this object. It is declared after out and so destroyed
    // before it, which keeps a late reply from writing into a variable that has gone.
    QObject ctx;
    connect(hub.get(), &TnData::sig_UserDataRep, &ctx,
            [&out, reqId](int id, const QString &data, int, int code) {
                // The signal carries the replies to other requests as well; only the id returned
                // by sendRequest() ties one to this call.
                if (id != reqId)
                    return;
                out.answered = true;
                out.code = code;
                out.text = data;
            });
    if (!QTest::qWaitFor([&out] { return out.answered; }, waitMs))
        out.answered = false;
    return out;
}

// Asks for five hours of a past weekday and matches each deal against the model's recorded day. A
// past day lies wholly behind the clock, so the hours asked for have already been traded.
void tst_PeerTraders::dealsInsideTheMoments()
{
    const QDate day = pastDay();
    const QDateTime from(day, QTime(10, 0), Qt::UTC);
    const QDateTime to(day, QTime(15, 0), Qt::UTC);
    const Reply r = ask(TnMessage::ocaAlienTradesReq,
                        {{"sid", kEsContract}, {"aid", kTrader},
                         {"df", from.toString(kFormat)}, {"dt", to.toString(kFormat)}});
    QVERIFY(r.answered);
    QCOMPARE(r.code, 1);
    const QJsonArray deals = QJsonDocument::fromJson(r.text.toUtf8()).array();
    QVERIFY(deals.size() > 3);
    // The same model day, generated here independently of the reply, is the reference for the
    // prices below.
    const QList<peermarket::Record> records = peermarket::recordedDay(kEsContract, day);
    qint64 last = 0;
    for (const QJsonValue &v : deals) {
        const QJsonObject o = v.toObject();
        const qint64 t = o.value(QLatin1String("dd")).toString().toLongLong();
        QVERIFY(t >= from.toSecsSinceEpoch() && t <= to.toSecsSinceEpoch());
        // Deals come in order of time; two in the same second are allowed.
        QVERIFY(t >= last);
        last = t;
        const double price = o.value(QLatin1String("p")).toString().toDouble();
        // Division by 0.25 is exact in binary floating point, so the remainder can be compared
        // with zero: 6000.25 gives 24001 ticks, while 6000.30 would leave a fraction.
        QCOMPARE(std::fmod(price / 0.25, 1.0), 0.0);
        // The price the market model traded in that second.
        bool traded = false;
        // A second can hold several records at different prices, so one match among them is
        // enough.
        for (const peermarket::Record &rec : records)
            traded = traded || (rec.second == t && std::llround(price / 0.25) == rec.priceTicks);
        QVERIFY(traded);
        QVERIFY(qAbs(o.value(QLatin1String("s")).toInt()) == 1);
        QVERIFY(o.value(QLatin1String("l")).toString().toInt() > 0);
        QVERIFY(!o.value(QLatin1String("id")).toString().isEmpty());
    }
    // Another trader deals otherwise.
    const Reply other = ask(TnMessage::ocaAlienTradesReq,
                            {{"sid", kEsContract}, {"aid", kTrader + 1},
                             {"df", from.toString(kFormat)}, {"dt", to.toString(kFormat)}});
    QVERIFY(other.text != r.text);
}

// The position and fees of a period are those of its deals; a day closes flat.
void tst_PeerTraders::resultsFollowTheDeals()
{
    const QDate day = pastDay();
    // The session from its start: it opens flat.
    const QDateTime from = QDateTime(day, QTime(0, 0), Qt::UTC)
            .addSecs(qint64(peercatalog::instrumentInfo(kEsContract).sessStart) * 60);
    const QDateTime noon(day, QTime(12, 0), Qt::UTC);
    const QDateTime end = QDateTime(day, QTime(0, 0), Qt::UTC)
            .addSecs(qint64(peercatalog::instrumentInfo(kEsContract).sessEnd) * 60);
    // Both lambdas share the start and vary only the end, so a result and its deals cover the same
    // period. Without a reply the text is empty, at(0) is undefined and the object comes out
    // empty, which the key checks below report.
    const auto result = [this, &from](const QDateTime &to) {
        const Reply r = ask(TnMessage::ocaAccSymbolTradeResReq,
                            {{"sid", kEsContract}, {"aid", kTrader},
                             {"df", from.toString(kFormat)}, {"dt", to.toString(kFormat)}});
        return QJsonDocument::fromJson(r.text.toUtf8()).array().at(0).toObject();
    };
    const auto deals = [this, &from](const QDateTime &to) {
        const Reply r = ask(TnMessage::ocaAlienTradesReq,
                            {{"sid", kEsContract}, {"aid", kTrader},
                             {"df", from.toString(kFormat)}, {"dt", to.toString(kFormat)}});
        return QJsonDocument::fromJson(r.text.toUtf8()).array();
    };
    const QJsonArray half = deals(noon);
    qint64 lots = 0;
    qint64 traded = 0;
    for (const QJsonValue &v : half) {
        const QJsonObject o = v.toObject();
        const int l = o.value(QLatin1String("l")).toString().toInt();
        // The side s is 1 or -1, so lots is the net position and traded the gross volume. Deals of
        // 3 lots with s 1 and 1 lot with s -1 give lots 2 and traded 4.
        lots += o.value(QLatin1String("s")).toInt() * l;
        traded += l;
    }
    const QJsonObject atNoon = result(noon);
    for (const char *key : {"close_pl", "balance", "fee", "curr_lots", "curr_price"})
        QVERIFY2(atNoon.value(QLatin1String(key)).isString(), key);
    QCOMPARE(atNoon.value(QLatin1String("curr_lots")).toString().toLongLong(), lots);
    // The fee is charged on gross volume at 1.5 a lot, whichever side the deal is on: 4 lots
    // traded cost 6.0 even if the net position is 2.
    QCOMPARE(atNoon.value(QLatin1String("fee")).toString().toDouble(), traded * 1.5);
    const QJsonObject atEnd = result(end);
    // Compared as text, so the flat position must be written as a plain "0".
    QCOMPARE(atEnd.value(QLatin1String("curr_lots")).toString(), QStringLiteral("0"));
}

void tst_PeerTraders::failureAndSilence_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("silent");
    QTest::newRow("deals fail") << int(TnMessage::ocaAlienTradesReq) << false;
    QTest::newRow("deals silent") << int(TnMessage::ocaAlienTradesReq) << true;
    QTest::newRow("results fail") << int(TnMessage::ocaAccSymbolTradeResReq) << false;
    QTest::newRow("results silent") << int(TnMessage::ocaAccSymbolTradeResReq) << true;
}

// Scripts one of the two request types per row. The result code is set in the silent rows too,
// where it must not reach the hub.
void tst_PeerTraders::failureAndSilence()
{
    QFETCH(int, type);
    QFETCH(bool, silent);
    BackendTraders &s = backendTraders();
    const bool deals = type == TnMessage::ocaAlienTradesReq;
    (deals ? s.dealsSilent : s.resultsSilent) = silent;
    (deals ? s.dealsResult : s.resultsResult) = 7;
    const QDate day = pastDay();
    // A silent row has to wait out its whole limit, so it gets a shorter one than a row that
    // expects a reply.
    const Reply r = ask(type, {{"sid", kEsContract}, {"aid", kTrader},
                               {"df", QDateTime(day, QTime(0, 0), Qt::UTC).toString(kFormat)},
                               {"dt", QDateTime(day, QTime(23, 0), Qt::UTC).toString(kFormat)}},
                        silent ? 1500 : 5000);
    QCOMPARE(r.answered, !silent);
    if (!silent)
        QCOMPARE(r.code, 7);
    // The request is recorded in the silent rows as well. This tells a peer that received it and
    // kept quiet from a request that never arrived.
    QTRY_COMPARE(s.requests.size(), qsizetype(1));
    QCOMPARE(s.requests.first().type, type);
}

QTEST_MAIN(tst_PeerTraders)
#include "tst_peertraders.moc"
