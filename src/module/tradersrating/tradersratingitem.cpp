/*
 * Turns rating replies into finished table rows. Two readers, simdjson for a whole reply and
 * QJsonObject for a single element, fill the same intermediate Raw, and build alone derives
 * totals, percentage and display texts from it, so both paths give the same row. A new reply key
 * therefore has to be added to both readers, and any calculation belongs in build. The fast number
 * helpers must likewise agree with TradersRatingItem::toInt, to which they fall back.
 */
#include "module/tradersrating/tradersratingitem.h"

#include "app/fuzzyround.h"
#include "hub/tndata.h"

#include <QJsonObject>
#include <QJsonValue>

#include <simdjson.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>

namespace {

// The reply object's values, texts where the row keeps texts, numbers read.
struct Raw
{
    // The defaults are what a missing key or a value of another type leaves behind, so neither
    // reader has to report such a case.
    QString nick, name, symbols, email, lang, realNick;
    int trades = 0, winTrades = 0, lossTrades = 0, histPL = 0, openPL = 0;
    int zemDays = 0, zemCompleted = 0, zemLock = 0, amount = 0, closePL = 0, id = 0;
    // Records that the key is present, even when its value is not a text; build fills the days and
    // the account suffix only then.
    bool hasZemDays = false;
    qint64 startBal = 0;
    // False for a missing or unreadable start balance, which sends build to its other way of
    // finding the base.
    bool startBalOk = false;
};

// With history set, the open P/L stays 0 with an empty text and the total equals the closed P/L.
// texts may be null; each number is then converted on its own.
TradersRatingItem build(const Raw &raw, bool history, QHash<qint64, QString> *texts)
{
    const auto intText = [texts](int v) {
        return texts ? TnData::intToStrCached(*texts, v) : TnData::intToStr(v);
    };
    TradersRatingItem r;
    r.nickname = raw.nick;
    r.accountText = raw.name;
    r.trades = raw.trades;
    r.tradesText = intText(r.trades);
    r.winTrades = raw.winTrades;
    r.winTradesText = intText(r.winTrades);
    r.lossTrades = raw.lossTrades;
    r.lossTradesText = intText(r.lossTrades);
    r.closedPL = raw.histPL;
    r.closedPLText = intText(r.closedPL);

    // 32-bit arithmetic as the backend's figures are: wraps rather than widens.
    r.totalPL = r.closedPL;
    if (!history) {
        r.openPL = raw.openPL;
        r.openPLText = intText(r.openPL);
        // The sum goes through quint32 because signed overflow is undefined in C++: 2147483647 + 1
        // becomes -2147483648 here.
        r.totalPL = int(quint32(r.closedPL) + quint32(r.openPL));
    }
    r.totalPLText = intText(r.totalPL);

    if (raw.hasZemDays) {
        r.days = raw.zemDays;
        r.daysText = intText(r.days);
        // Completion is tested first, so a row that is both completed and locked gets " win". The
        // suffix becomes part of accountText and thus also affects sorting by account.
        if (raw.zemCompleted == 1)
            r.accountText += QLatin1String(" win");
        else if (raw.zemLock > 0)
            r.accountText += QLatin1String(" lost");
    }

    // The percentage is taken of the start balance if that is readable, not 0 and fits 32 bits;
    // otherwise of amount + closed P/L - close_pl. With 50000, 1200 and 200 the base is 51000, and
    // a total P/L of 1530 gives 3.0 percent. A negative start balance is still taken as the base
    // and leads to no percentage.
    int base = 0;
    if (raw.startBalOk && raw.startBal != 0 && raw.startBal >= INT_MIN && raw.startBal <= INT_MAX)
        base = int(raw.startBal);
    else
        base = int(quint32(raw.amount) + quint32(r.closedPL) - quint32(raw.closePL));
    // A base of 0 or less would divide by zero or flip the sign, so the value stays 0 and its text
    // empty.
    if (base > 0) {
        // Multiplying by 100.0 first makes the whole expression a double, which avoids integer
        // overflow and truncation.
        r.plPercent = TradersRatingItem::roundOneDecimal(r.totalPL * 100.0 / base);
        r.plPercentText = TnData::doubleToStr(r.plPercent);
    }

    r.accountId = raw.id;
    r.symbols = raw.symbols;
    r.email = raw.email;
    r.language = raw.lang;
    r.realNick = raw.realNick;
    return r;
}

QString text(const QJsonObject &o, QLatin1String key)
{
    // A JSON number such as 5 without quotes is not a string and so reads as empty, which number()
    // then turns into 0.
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : QString();
}

int number(const QJsonObject &o, QLatin1String key)
{
    return TradersRatingItem::toInt(text(o, key));
}

// A plain decimal text ("-" and digits) read without a QString; anything else as
// QString::toInt reads it.
int fastInt(std::string_view s)
{
    int v = 0;
    const char *end = s.data() + s.size();
    // from_chars refuses a leading plus and surrounding spaces, while QString::toInt accepts them,
    // so "+5" or " 5" must take the slower path below.
    if (!s.empty() && (s.front() != '+')) {
        const auto res = std::from_chars(s.data(), end, v, 10);
        if (res.ec == std::errc() && res.ptr == end)
            return v;
        // All digits but too large, such as "3000000000": toInt would fail and give 0 as well, so
        // the QString is spared.
        if (res.ec == std::errc::result_out_of_range && res.ptr == end)
            return 0;
    }
    return TradersRatingItem::toInt(QString::fromUtf8(s.data(), qsizetype(s.size())));
}

// Returns whether the text was a number, because the caller must tell an unreadable balance from a
// real one. An overflowing text ends in toLongLong, which reports failure.
bool fastLong(std::string_view s, qint64 *out)
{
    long long v = 0;
    const char *end = s.data() + s.size();
    if (!s.empty() && s.front() != '+') {
        const auto res = std::from_chars(s.data(), end, v, 10);
        if (res.ec == std::errc() && res.ptr == end) {
            *out = v;
            return true;
        }
    }
    bool ok = false;
    *out = QString::fromUtf8(s.data(), qsizetype(s.size())).toLongLong(&ok, 10);
    return ok;
}

// Copies the bytes, so the result stays valid after the parser's buffer is reused.
QString qtext(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// One reply element read by simdjson; false for what it leaves to the QJsonObject reader
// (a repeated key, whose meaning that reader decides).
bool readRaw(simdjson::dom::element e, Raw &raw)
{
    simdjson::dom::object o;
    if (e.get_object().get(o) != simdjson::SUCCESS)
        return true; // not an object: an empty row
    // One bit for each known key, 0 to 17. Unknown keys set no bit and may repeat freely.
    quint32 seen = 0;
    for (const auto field : o) {
        const std::string_view key = field.key;
        std::string_view v;
        const bool isText = field.value.get_string().get(v) == simdjson::SUCCESS;
        int bit = -1;
        // Marks the key as met even if its value is not a text, so a repeat is noticed whatever
        // the types are.
        const auto take = [&](int b) {
            bit = b;
            return isText;
        };
        if (key == "nick") { if (take(0)) raw.nick = qtext(v); }
        else if (key == "name") { if (take(1)) raw.name = qtext(v); }
        else if (key == "trades") { if (take(2)) raw.trades = fastInt(v); }
        else if (key == "win_trades") { if (take(3)) raw.winTrades = fastInt(v); }
        else if (key == "loss_trades") { if (take(4)) raw.lossTrades = fastInt(v); }
        else if (key == "hist_pl") { if (take(5)) raw.histPL = fastInt(v); }
        else if (key == "open_pl") { if (take(6)) raw.openPL = fastInt(v); }
        else if (key == "zem_days") { raw.hasZemDays = true; if (take(7)) raw.zemDays = fastInt(v); }
        else if (key == "zem_comleated") { if (take(8)) raw.zemCompleted = fastInt(v); }
        else if (key == "zem_lock") { if (take(9)) raw.zemLock = fastInt(v); }
        else if (key == "start_bal") { if (take(10)) raw.startBalOk = fastLong(v, &raw.startBal); }
        else if (key == "amount") { if (take(11)) raw.amount = fastInt(v); }
        else if (key == "close_pl") { if (take(12)) raw.closePL = fastInt(v); }
        else if (key == "id") { if (take(13)) raw.id = fastInt(v); }
        else if (key == "symbols") { if (take(14)) raw.symbols = qtext(v); }
        else if (key == "email") { if (take(15)) raw.email = qtext(v); }
        else if (key == "lang") { if (take(16)) raw.lang = qtext(v); }
        else if (key == "real_nick") { if (take(17)) raw.realNick = qtext(v); }
        if (bit >= 0) {
            // The raw values may already be overwritten by now, so the caller must drop them.
            if (seen & (1u << bit))
                return false;
            seen |= 1u << bit;
        }
    }
    return true;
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
    // NaN has no integer to round to, so it is passed through.
    if (std::isnan(v))
        return v;
    // Scales to tenths, rounds to a whole number and scales back: 12.34 becomes 123.4, then 123,
    // then 12.3.
    return double(fuzzyRoundWide(v / 0.1)) * 0.1;
}

TradersRatingItem TradersRatingItem::fromJson(const QJsonObject &o, bool history,
                                              QHash<qint64, QString> *texts)
{
    Raw raw;
    raw.nick = text(o, QLatin1String("nick"));
    raw.name = text(o, QLatin1String("name"));
    raw.trades = number(o, QLatin1String("trades"));
    raw.winTrades = number(o, QLatin1String("win_trades"));
    raw.lossTrades = number(o, QLatin1String("loss_trades"));
    raw.histPL = number(o, QLatin1String("hist_pl"));
    raw.openPL = number(o, QLatin1String("open_pl"));
    // Tests for the key alone, matching what readRaw does with a zem_days of another type.
    raw.hasZemDays = o.contains(QLatin1String("zem_days"));
    raw.zemDays = number(o, QLatin1String("zem_days"));
    raw.zemCompleted = number(o, QLatin1String("zem_comleated"));
    raw.zemLock = number(o, QLatin1String("zem_lock"));
    raw.startBal = text(o, QLatin1String("start_bal")).toLongLong(&raw.startBalOk, 10);
    raw.amount = number(o, QLatin1String("amount"));
    raw.closePL = number(o, QLatin1String("close_pl"));
    raw.id = number(o, QLatin1String("id"));
    raw.symbols = text(o, QLatin1String("symbols"));
    raw.email = text(o, QLatin1String("email"));
    raw.lang = text(o, QLatin1String("lang"));
    raw.realNick = text(o, QLatin1String("real_nick"));
    return build(raw, history, texts);
}

bool TradersRatingItem::readReply(const QByteArray &json, bool history,
                                  QList<TradersRatingItem> &out)
{
    // Kept between calls to reuse its buffers, and one per thread because a parser cannot serve
    // two threads at once. The parsed elements live inside it until the next parse, so rows must
    // hold copies.
    static thread_local simdjson::dom::parser parser;
    // Even the empty array "[]" takes two bytes.
    if (json.size() < 2)
        return false;
    simdjson::dom::element doc;
    // The true asks simdjson to copy the input into a padded buffer, since it reads beyond the end
    // of the text and a QByteArray does not promise that room.
    if (parser.parse(json.constData(), size_t(json.size()), true).get(doc) != simdjson::SUCCESS)
        return false;
    simdjson::dom::array arr;
    if (doc.get_array().get(arr) != simdjson::SUCCESS)
        return false;
    QList<TradersRatingItem> rows;
    rows.reserve(qsizetype(arr.size()));
    QHash<qint64, QString> texts;
    for (const simdjson::dom::element e : arr) {
        Raw raw;
        // One refused element rejects the whole reply, so rows from the two readers are never
        // mixed.
        if (!readRaw(e, raw))
            return false;
        rows.append(build(raw, history, &texts));
    }
    // Handed over only after the last element succeeded, which keeps out untouched on every
    // failure.
    out = std::move(rows);
    return true;
}
