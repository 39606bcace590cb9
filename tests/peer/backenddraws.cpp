// The demo user's drawings: one of each kind on ES over the last trading hours, and a line
// too old for the program to keep.
#include "backendchart.h"

#include "backendcatalog.h"
#include "marketmodel.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

constexpr int kEs = 100;
constexpr int kTf = 300;
// The drawings lie over the last three trading hours: 36 bars of 5 minutes.
constexpr int kSpanBars = 36;
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kMomentFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");

QString compactText(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString priceText(double price)
{
    return QString::number(price, 'f', 2);
}

// The 5-minute bars that traded, oldest first: their start seconds.
QList<qint64> tradedBars(const QList<peermarket::Record> &list)
{
    QList<qint64> bars;
    for (const peermarket::Record &r : list) {
        const qint64 bar = r.second - r.second % kTf;
        if (bars.isEmpty() || bars.constLast() != bar)
            bars.append(bar);
    }
    return bars;
}

// The records up to the wall time now, back to three trading hours ago: a session that opened
// less than three hours ago is joined to the days that traded before it, so the drawings
// spread over three hours of bars at any time of day (a chart leaves the break out).
QList<peermarket::Record> lastTradedRecords(const QDateTime &utcNow, int records)
{
    const QDateTime wall = peermarket::wallTime(kEs, utcNow);
    QList<peermarket::Record> list = peermarket::dayUntil(kEs, wall, records).records;
    QDate day = peermarket::sessionDayOf(kEs, wall);
    for (int back = 0; tradedBars(list).size() < kSpanBars && back < 10; ++back) {
        day = day.addDays(-1);
        list = peermarket::recordedDay(kEs, day, records) + list;
    }
    return list;
}

struct Anchor
{
    QString moment;
    QString price;
};

} // namespace

QByteArray BackendChart::demoDraws(const QDateTime &utcNow, int records)
{
    const QList<peermarket::Record> list = lastTradedRecords(utcNow, records);
    QList<qint64> bars = tradedBars(list);
    if (bars.size() > kSpanBars)
        bars = bars.mid(bars.size() - kSpanBars);
    const double tick = peercatalog::instrumentInfo(kEs).tick;
    // Points at shares of the last three trading hours: a 5-minute bar's time and the price
    // then.
    const auto anchor = [&list, &bars, tick](double share, double ticksAway) {
        if (list.isEmpty())
            return Anchor{};
        const qint64 at = bars.at(std::min<int>(int(share * bars.size()), int(bars.size()) - 1));
        qint64 priceTicks = list.first().priceTicks;
        for (const peermarket::Record &r : list) {
            if (r.second > at)
                break;
            priceTicks = r.priceTicks;
        }
        return Anchor{QDateTime::fromSecsSinceEpoch(at, Qt::UTC).toString(kMomentFormat),
                      priceText((double(priceTicks) + ticksAway) * tick)};
    };
    const QString today = utcNow.toUTC().date().toString(kDateFormat);
    int serial = 0;
    const auto draw = [&](int type, const QString &color, const Anchor &a1, const Anchor &a2,
                          const QString &cdate) {
        QJsonObject o{{QStringLiteral("uuid"),
                       QStringLiteral("{7e2a0b11-4d5c-4e6f-8a9b-%1}")
                               .arg(++serial, 12, 10, QLatin1Char('0'))},
                      {QStringLiteral("cdate"), cdate},
                      {QStringLiteral("tf"), kTf},
                      {QStringLiteral("chartTypeStr"), QStringLiteral("tf")},
                      {QStringLiteral("drawType"), type},
                      {QStringLiteral("visType"), 2},
                      {QStringLiteral("color"), color},
                      {QStringLiteral("price1"), a1.price},
                      {QStringLiteral("moment1"), a1.moment},
                      {QStringLiteral("correctX1"), QStringLiteral("0")}};
        if (type != 4) {
            o.insert(QStringLiteral("price2"), a2.price);
            o.insert(QStringLiteral("moment2"), a2.moment);
            o.insert(QStringLiteral("correctX2"), QStringLiteral("0"));
            o.insert(QStringLiteral("penStyle"), 1);
            o.insert(QStringLiteral("penWidth"), 2);
            o.insert(QStringLiteral("ray"), 0);
        }
        return o;
    };
    QJsonArray draws;
    draws.append(draw(0, QStringLiteral("#1565c0"), anchor(0.05, 0), anchor(0.45, 0), today));
    // A horizontal line keeps one price, a vertical one one moment.
    const Anchor h1 = anchor(0.30, 8);
    Anchor h2 = anchor(0.70, 0);
    h2.price = h1.price;
    draws.append(draw(1, QStringLiteral("#2e7d32"), h1, h2, today));
    const Anchor v1 = anchor(0.60, 6);
    Anchor v2 = anchor(0.60, -6);
    v2.moment = v1.moment;
    draws.append(draw(2, QStringLiteral("#6a1b9a"), v1, v2, today));
    draws.append(draw(3, QStringLiteral("#ef6c00"), anchor(0.85, 2), anchor(0.75, 10), today));
    // The text hangs down from its point: it starts high enough above the span's highest
    // trade that its two lines clear the other drawings (none more than 10 ticks above a
    // trade) on a chart zoomed out to under two pixels a tick.
    Anchor textAt = anchor(0.15, 0);
    if (!list.isEmpty()) {
        qint64 highTicks = list.last().priceTicks;
        for (const peermarket::Record &r : list) {
            if (r.second >= bars.constFirst())
                highTicks = std::max(highTicks, r.priceTicks);
        }
        textAt.price = priceText(double(highTicks + 32) * tick);
    }
    QJsonObject text = draw(4, QStringLiteral("#37474f"), textAt, Anchor{}, today);
    text.insert(QStringLiteral("text"), QStringLiteral("Opening drive\\nwatch the retest"));
    text.insert(QStringLiteral("fontSize"), 14);
    text.insert(QStringLiteral("scale_factor"), QStringLiteral("1"));
    draws.append(text);
    QJsonObject rect = draw(5, QStringLiteral("#00838f"), anchor(0.50, 6), anchor(0.65, -6), today);
    rect.insert(QStringLiteral("transparency"), 70);
    rect.insert(QStringLiteral("mid_line"), true);
    draws.append(rect);
    QJsonObject ellipse =
            draw(6, QStringLiteral("#c62828"), anchor(0.20, 5), anchor(0.35, -5), today);
    ellipse.insert(QStringLiteral("transparency"), 80);
    draws.append(ellipse);
    QJsonObject fibo = draw(7, QStringLiteral("#8d6e63"), anchor(0.10, -4), anchor(0.90, 4), today);
    fibo.insert(QStringLiteral("fontSize"), 12);
    fibo.insert(QStringLiteral("scale_factor"), QStringLiteral("1"));
    fibo.insert(QStringLiteral("mid_line"), false);
    fibo.insert(QStringLiteral("fiboColor"), QStringLiteral("#c0c0c0"));
    fibo.insert(QStringLiteral("fiboList"),
                QJsonArray{QStringLiteral("0"), QStringLiteral("23.6"), QStringLiteral("38.2"),
                           QStringLiteral("50"), QStringLiteral("61.8"), QStringLiteral("100")});
    draws.append(fibo);
    // Made 800 days ago: past the age the program keeps.
    draws.append(draw(0, QStringLiteral("#9e9e9e"), anchor(0.0, 0), anchor(1.0, 0),
                      utcNow.toUTC().date().addDays(-800).toString(kDateFormat)));

    const QJsonObject esList{{QStringLiteral("idSymbol"), kEs}, {QStringLiteral("list"), draws}};
    const QJsonObject store{
            {QStringLiteral("list"),
             QJsonArray{QJsonObject{{QStringLiteral("idSymbol"), kEs},
                                    {QStringLiteral("list"), compactText(esList)}}}},
            {QStringLiteral("fiboListDef"),
             QJsonArray{QStringLiteral("23.6"), QStringLiteral("38.2"), QStringLiteral("50"),
                        QStringLiteral("61.8"), QStringLiteral("76.4"), QStringLiteral("-100")}},
            {QStringLiteral("fiboColorDef"), QStringLiteral("#c0c0c0")},
            {QStringLiteral("fiboFontSizeDef"), 14},
            {QStringLiteral("fiboPenWidthDef"), 1},
            {QStringLiteral("fiboMidLine"), false},
            {QStringLiteral("fiboRay"), 0}};
    return QJsonDocument(store).toJson(QJsonDocument::Compact);
}

void BackendChart::serveDemoDraws()
{
    demoDrawsOn = true;
    refreshDemoDraws();
}

void BackendChart::refreshDemoDraws()
{
    if (!demoDrawsOn || m_savedSelf.contains(QStringLiteral("userDraws")))
        return;
    const QByteArray text = demoDraws(QDateTime::currentDateTimeUtc(), generatedRecords);
    // A sequence of the logon second: drawings cached by an earlier run are not taken.
    selfParams.insert(QStringLiteral("userDraws"),
                      {int(QDateTime::currentSecsSinceEpoch()),
                       QString::fromLatin1(qCompress(text, 8).toBase64(
                               QByteArray::OmitTrailingEquals))});
}
