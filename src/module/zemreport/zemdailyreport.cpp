/*
 * Turns the day array of a partner account into table rows and the figures of the account panel.
 * build walks the days once: small readers take the JSON values, the static formatters make the
 * texts, and running sums feed the "Average" row, which is put in front at the end. The order of
 * the days matters, because the first element is taken as the newest day. Nothing is kept between
 * calls; the result is a plain value that ZemReport shows.
 */
#include "module/zemreport/zemdailyreport.h"

#include "hub/tndata.h"
#include "module/zemreport/zemaccount.h"
#include "module/zemreport/zemreportmodeltypes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QLocale>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

double numberOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble())
        return std::isfinite(v.toDouble()) ? v.toDouble() : 0;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

qint64 wholeOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble())
        return std::isfinite(v.toDouble()) ? qint64(v.toDouble()) : 0;
    bool ok = false;
    const qint64 i = v.toString().trimmed().toLongLong(&ok);
    return ok ? i : 0;
}

QString shortDate(const QDate &date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

} // namespace

QString ZemDailyReport::money(double value)
{
    return TnData::moneyToStr(0, QStringLiteral("$"), false, value);
}

// Whole days are dropped: 90061 seconds leave 3661, shown as "01:01:01".
QString ZemDailyReport::duration(qint64 secs)
{
    return QTime(0, 0).addSecs(int(secs % 86400)).toString(QStringLiteral("hh:mm:ss"));
}

// Rounds in hundredths: 66.666 becomes 6666.6, then 6667, then 66.67. NaN skips this, since its
// conversion to a whole number is undefined.
QString ZemDailyReport::percent(double value)
{
    if (std::isnan(value))
        return TnData::doubleToStr(value);
    return TnData::doubleToStr(double(ZemRules::roundHalfAway(value * 100)) / 100);
}

// The start day itself counts, and an invalid date gives 0. With a valid later date, 29 big days
// give level 1 and 30 give level 2.
int ZemDailyReport::fundedLevel(const QString &type, const QDate &periodFirst, int bigDays)
{
    if (type != QLatin1String("FUNDED") || !periodFirst.isValid()
        || periodFirst < QDate(2024, 5, 29))
        return 0;
    return bigDays >= 30 ? 2 : 1;
}

ZemDailyReport ZemDailyReport::build(const QJsonArray &days, double bestDay)
{
    using T = ZemReportModelTypes;
    ZemDailyReport r;
    r.best = bestDay;
    double netSum = 0, highSum = 0, lowSum = 0, feeSum = 0, pctSum = 0;
    qint64 lotSum = 0, tradeSum = 0;
    double avgWinSum = 0, avgLossSum = 0;
    qint64 winDurSum = 0, lossDurSum = 0;
    int daysWithWins = 0, daysWithLosses = 0;

    for (int i = 0; i < days.size(); ++i) {
        const QJsonObject o = days.at(i).toObject();
        const QDate date =
                QDateTime::fromSecsSinceEpoch(wholeOf(o, "cdate"), QTimeZone::utc()).date();
        const double net = numberOf(o, "net_pl");
        // The first day sets the starting points. Otherwise worst would start at 0, so days of 100
        // and 300 would report 0 instead of 100, and the unset first date would stay the minimum.
        if (i == 0) {
            r.first = r.last = r.newestDate = date;
            r.newestNet = net;
            r.worst = net;
            r.best = std::max(r.best, net);
        }
        r.first = std::min(r.first, date);
        r.last = std::max(r.last, date);

        ZemReportRow row;
        row.date = date;
        row.tickers = o.value(QLatin1String("tickers")).toString();
        QStringList &t = row.texts;
        // The list needs kColumns entries before the assignments below, which index it by role.
        for (int c = 0; c < ZemReportModel::kColumns; ++c)
            t.append(QString());
        t[T::DateRole] = shortDate(date);
        t[T::ClosePlRole] = money(net);
        if (net > 0) {
            r.winSum += net;
            ++r.winDays;
            if (net >= 200)
                ++r.bigDays;
        } else if (net < 0) {
            r.lossSum += std::fabs(net);
            ++r.lossDays;
        }
        const double high = numberOf(o, "high_pl");
        const double low = numberOf(o, "low_pl");
        const double fee = numberOf(o, "fee");
        const qint64 lots = wholeOf(o, "total_lot");
        const qint64 trades = wholeOf(o, "trades");
        t[T::BestTradeRole] = money(high);
        t[T::WorstTradeRole] = money(low);
        t[T::FeeRole] = money(fee);
        t[T::ContractsRole] = TnData::intToStr(lots);
        t[T::TradesRole] = TnData::intToStr(trades);

        const qint64 winCnt = wholeOf(o, "winn_cnt");
        const qint64 lossCnt = wholeOf(o, "loss_cnt");
        t[T::AvgWinRole] = t[T::WinDuratinonRole] = QStringLiteral("-");
        // The dash set above stays on a day without wins, and the check keeps the count from being
        // a zero divisor.
        if (winCnt > 0) {
            const double avg = numberOf(o, "winn_pl") / double(winCnt);
            const qint64 dur = wholeOf(o, "winn_time") / winCnt;
            t[T::AvgWinRole] = money(avg);
            t[T::WinDuratinonRole] = duration(dur);
            avgWinSum += avg;
            winDurSum += dur;
            ++daysWithWins;
        }
        t[T::AvgLossRole] = t[T::LossDuratinonRole] = QStringLiteral("-");
        if (lossCnt > 0) {
            const double avg = numberOf(o, "loss_pl") / double(lossCnt);
            const qint64 dur = wholeOf(o, "loss_time") / lossCnt;
            // The minus is added as text, so loss_pl is taken as a positive amount: 150 over 3
            // losses shows a minus before the text of 50.
            t[T::AvgLossRole] = QStringLiteral("-") + money(avg);
            t[T::LossDuratinonRole] = duration(dur);
            avgLossSum += avg;
            lossDurSum += dur;
            ++daysWithLosses;
        }
        t[T::WinPersRole] = QStringLiteral("-");
        if (winCnt + lossCnt > 0) {
            const double pct = double(winCnt) * 100 / double(winCnt + lossCnt);
            t[T::WinPersRole] = percent(pct);
            pctSum += pct;
        }
        r.rows.append(row);

        netSum += net;
        highSum += high;
        lowSum += low;
        feeSum += fee;
        lotSum += lots;
        tradeSum += trades;
        r.best = std::max(r.best, net);
        r.worst = std::min(r.worst, net);
    }

    const int n = int(r.rows.size());
    // Without days the rows stay empty, the dates invalid and best equal to bestDay; going on
    // would divide by zero.
    if (n == 0)
        return r;
    ZemReportRow avg;
    QStringList &t = avg.texts;
    for (int c = 0; c < ZemReportModel::kColumns; ++c)
        t.append(QString());
    t[T::DateRole] = QCoreApplication::translate("ZemReport", "Average");
    t[T::ClosePlRole] = money(netSum / n);
    t[T::BestTradeRole] = money(highSum / n);
    t[T::WorstTradeRole] = money(lowSum / n);
    t[T::FeeRole] = money(feeSum / n);
    // Whole-number division drops the rest: 7 lots over 2 days show 3.
    t[T::ContractsRole] = TnData::intToStr(lotSum / n);
    t[T::TradesRole] = TnData::intToStr(tradeSum / n);
    t[T::AvgWinRole] = t[T::WinDuratinonRole] = QStringLiteral("-");
    if (daysWithWins > 0) {
        // A mean of the daily means over days with wins: a day averaging 10 and one averaging 30
        // give 20, however many trades each had.
        t[T::AvgWinRole] = money(avgWinSum / daysWithWins);
        t[T::WinDuratinonRole] = duration(winDurSum / daysWithWins);
    }
    t[T::AvgLossRole] = t[T::LossDuratinonRole] = QStringLiteral("-");
    if (daysWithLosses > 0) {
        t[T::AvgLossRole] = QStringLiteral("-") + money(avgLossSum / daysWithLosses);
        t[T::LossDuratinonRole] = duration(lossDurSum / daysWithLosses);
    }
    t[T::WinPersRole] = percent(pctSum / n);
    // Added last, so that n counts days only. It moves the newest day to index 1, the row that
    // ZemReport::updateRules rewrites.
    r.rows.prepend(avg);
    return r;
}
