/*
 * Turns one JSON object of a rating reply into a row that holds both the numbers and their display
 * texts. fromJson reads the members through text and toInt, which fall back to an empty string and
 * 0, so a missing or malformed field never stops a row. Later figures rest on earlier ones: the
 * total on the closed and open results, the percentage on the total.
 */
#include "module/tradersratingitem.h"

#include "app/fuzzyround.h"
#include "hub/tndata.h"

#include <QJsonObject>
#include <QJsonValue>

#include <climits>
#include <cmath>

namespace {

QString text(const QJsonObject &o, QLatin1String key)
{
    // Only a JSON string counts: a member sent as the bare number 5 reads as empty text here and
    // so as 0 in toInt.
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : QString();
}

} // namespace

int TradersRatingItem::toInt(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : 0;
}

double TradersRatingItem::roundOneDecimal(double v)
{
    if (std::isnan(v))
        return v;
    return double(fuzzyRoundWide(v / 0.1)) * 0.1;
}

TradersRatingItem TradersRatingItem::fromJson(const QJsonObject &o, bool history)
{
    TradersRatingItem r;
    r.nickname = text(o, QLatin1String("nick"));
    r.accountText = text(o, QLatin1String("name"));
    r.trades = toInt(text(o, QLatin1String("trades")));
    r.tradesText = TnData::intToStr(r.trades);
    r.winTrades = toInt(text(o, QLatin1String("win_trades")));
    r.winTradesText = TnData::intToStr(r.winTrades);
    r.lossTrades = toInt(text(o, QLatin1String("loss_trades")));
    r.lossTradesText = TnData::intToStr(r.lossTrades);
    r.closedPL = toInt(text(o, QLatin1String("hist_pl")));
    r.closedPLText = TnData::intToStr(r.closedPL);

    // 32-bit arithmetic as the backend's figures are: wraps rather than widens.
    r.totalPL = r.closedPL;
    if (!history) {
        r.openPL = toInt(text(o, QLatin1String("open_pl")));
        r.openPLText = TnData::intToStr(r.openPL);
        r.totalPL = int(quint32(r.closedPL) + quint32(r.openPL));
    }
    r.totalPLText = TnData::intToStr(r.totalPL);

    if (o.contains(QLatin1String("zem_days"))) {
        r.days = toInt(text(o, QLatin1String("zem_days")));
        r.daysText = TnData::intToStr(r.days);
        // The completed flag is tested first, so a row that is also locked gets " win" and not "
        // lost".
        if (toInt(text(o, QLatin1String("zem_comleated"))) == 1)
            r.accountText += QLatin1String(" win");
        else if (toInt(text(o, QLatin1String("zem_lock"))) > 0)
            r.accountText += QLatin1String(" lost");
    }

    bool ok = false;
    const qint64 startBal = text(o, QLatin1String("start_bal")).toLongLong(&ok, 10);
    int base = 0;
    // A start balance that is missing, zero or outside int gives way to a derived base: amount
    // 1000, closed result 300 and close_pl 100 make 1200.
    if (ok && startBal != 0 && startBal >= INT_MIN && startBal <= INT_MAX) {
        base = int(startBal);
    } else {
        const int amount = toInt(text(o, QLatin1String("amount")));
        const int closePL = toInt(text(o, QLatin1String("close_pl")));
        base = int(quint32(amount) + quint32(r.closedPL) - quint32(closePL));
    }
    // A total of 150 on a base of 1200 gives 12.5; a base of zero or less leaves the percentage
    // and its text at their defaults.
    if (base > 0) {
        r.plPercent = roundOneDecimal(r.totalPL * 100.0 / base);
        r.plPercentText = TnData::doubleToStr(r.plPercent);
    }

    r.accountId = toInt(text(o, QLatin1String("id")));
    r.symbols = text(o, QLatin1String("symbols"));
    r.email = text(o, QLatin1String("email"));
    r.language = text(o, QLatin1String("lang"));
    r.realNick = text(o, QLatin1String("real_nick"));
    return r;
}
