/*
 * Turns large JSON arrays into instrument, one-second and minute records with simdjson, and writes
 * escaped JSON strings. Each reader gets its array from parseArray, walks the elements once and
 * matches the keys through a small lookup that yields a number or -1. That number picks the field
 * and also a bit in a mask that reveals repeated keys. Records collect in a local list that
 * reaches the caller's list only after the last element was accepted. The text helpers take plain
 * number forms only, and their refusal usually gives up the whole text; textToDouble is the
 * exception and converts through QString itself.
 */
#include "market/fastjson.h"

#include "chart/data/tick1secitem.h"
#include "market/tnsymbolitem.h"
#include "tnbigbuffer.h"
#include "stream/todaychart.h"

#include <QString>

#include <simdjson.h>


#include <charconv>
#include <climits>
#include <cmath>
#include <memory>
#include <string_view>

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// QJsonValue::toInt: an integer within the int range, or a double with an integral value
// there; anything else 0.
int toInt(element v)
{
    // Out of range gives 0, not the nearest limit: 3000000000 arrives as INT64 and returns 0.
    switch (v.type()) {
    case element_type::INT64: {
        const int64_t n = v.get_int64().value_unsafe();
        return n >= INT_MIN && n <= INT_MAX ? int(n) : 0;
    }
    case element_type::UINT64: {
        const uint64_t n = v.get_uint64().value_unsafe();
        return n <= uint64_t(INT_MAX) ? int(n) : 0;
    }
    case element_type::DOUBLE: {
        const double d = v.get_double().value_unsafe();
        // The range test has to come before the cast, because converting a double outside the int
        // range is undefined. 5.0 gives 5, while 5.5 and 1e10 give 0.
        if (!(d >= double(INT_MIN) && d <= double(INT_MAX)) || std::trunc(d) != d)
            return 0;
        return int(d);
    }
    default:
        return 0;
    }
}

// QJsonValue::toString: the text of a string, else empty.
QString toText(element v)
{
    if (v.type() != element_type::STRING)
        return QString();
    const std::string_view s = v.get_string().value_unsafe();
    // The length is passed along because a JSON string may hold an escaped zero character, at
    // which a plain C string would end.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Each value is a case in readItem and also a bit number in its seen mask, so the values must stay
// below the 32 bits of an unsigned.
enum Field { Id, Name, FullName, SecType, Exch, Step, Lot, Trt, Cid, Sm, FieldCount };

int fieldOf(std::string_view key)
{
    // Sorting by length first leaves at most five short comparisons per key. Unknown keys give -1
    // and are skipped by readItem, so new keys in the payload do no harm.
    switch (key.size()) {
    case 1:
        return key[0] == 'n' ? Name : -1;
    case 2:
        if (key == "id") return Id;
        if (key == "fn") return FullName;
        if (key == "md") return Step;
        if (key == "ls") return Lot;
        if (key == "sm") return Sm;
        return -1;
    case 3:
        if (key == "tid") return SecType;
        if (key == "eid") return Exch;
        if (key == "trt") return Trt;
        if (key == "cid") return Cid;
        return -1;
    default:
        return -1;
    }
}

// QString::toDouble of a string's text, 0 for any other type; plain decimals directly.
double textToDouble(element v);

// One instrument; false for a repeated known key (left to the plain reader).
bool readItem(element e, TnSymbolItem &s)
{
    // What the plain reader sets from an absent key; "sm" keeps the item's default.
    s.id = s.idSecType = s.idExch = s.trt = s.cid = 0;
    // The two texts are not cleared here, so the function expects a newly constructed item, as
    // readSymbolList passes it.
    s.md = s.ls = 0;
    simdjson::dom::object o;
    if (e.get_object().get(o) != simdjson::SUCCESS)
        return true; // not an object: an item of zeros, as QJsonValue::toObject gives
    unsigned seen = 0;
    for (const simdjson::dom::key_value_pair field : o) {
        const int f = fieldOf(field.key);
        if (f < 0)
            continue;
        // simdjson hands out repeated keys one after the other without complaint, so the mask has
        // to find them. For {"id":1,"id":2} the first id sets bit 0 and the second one finds it
        // set.
        if (seen & (1u << f))
            return false;
        seen |= 1u << f;
        const element v = field.value;
        switch (f) {
        case Id: s.id = toInt(v); break;
        case Name: s.symbol = toText(v); break;
        case FullName: s.fullName = toText(v); break;
        case SecType: s.idSecType = toInt(v); break;
        case Exch: s.idExch = toInt(v); break;
        // Steps travel as number texts; any other JSON type reads as 0.
        case Step: s.md = textToDouble(v); break;
        case Lot: s.ls = textToDouble(v); break;
        case Trt: s.trt = toInt(v); break;
        case Cid: s.cid = toInt(v); break;
        case Sm: s.sm = toInt(v); break;
        }
    }
    // Derived after the loop, since "n" may stand anywhere in the object.
    s.symbolUpper = s.symbol.toUpper();
    return true;
}

// The number texts of the one-second records. Plain forms only; anything else (spaces,
// '+', exponents, too many digits) goes to QString's conversion in the plain reader.
enum class Text { Ok, Refused };

// QString::toLongLong of a plain text: "" and "-" read as 0 there too.
Text textInt(std::string_view s, qint64 &out)
{
    out = 0;
    size_t i = s.size() && s[0] == '-' ? 1 : 0;
    const size_t digits = s.size() - i;
    if (digits == 0)
        return s.empty() || s == "-" ? Text::Ok : Text::Refused;
    // Eighteen digits stay below 10^18, so the sum in the loop cannot overflow a qint64. "007" is
    // refused for its leading zero, while "0" alone passes.
    if (digits > 18 || (digits > 1 && s[i] == '0'))
        return Text::Refused;
    qint64 n = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c < '0' || c > '9')
            return Text::Refused;
        n = n * 10 + (c - '0');
    }
    // The sign is applied last: "-120" runs through 1, 12 and 120 and ends as -120.
    out = s[0] == '-' ? -n : n;
    return Text::Ok;
}

// QString::toDouble of a plain decimal text; both round to the nearest double.
Text textDouble(std::string_view s, double &out)
{
    out = 0;
    if (s.empty())
        return Text::Ok;
    size_t i = s[0] == '-' ? 1 : 0;
    size_t before = 0, after = 0;
    bool point = false;
    // Counts the digits on each side of the point, starting behind a '-'. A second point fails the
    // first test, is no digit either, and so refuses the text.
    for (size_t j = i; j < s.size(); ++j) {
        const char c = s[j];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            ++(point ? after : before);
        } else {
            return Text::Refused;
        }
    }
    // A point needs digits on both sides, so ".5" and "5." are refused, as are "-" and "00.5".
    // "0.5" and "-12" pass.
    if (before == 0 || (point && after == 0) || s.size() > 40 || (before > 1 && s[i] == '0'))
        return Text::Refused;
    // from_chars does not depend on the locale and reads a leading '-' itself, so it gets the
    // whole text. It must also consume the whole text for the value to count.
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() ? Text::Ok : Text::Refused;
}

// An unusual step text does not refuse the instrument list: "1e-5" fails in textDouble because of
// the 'e' and is then converted by QString, which gives 0 for text that is no number.
double textToDouble(element v)
{
    if (v.type() != element_type::STRING)
        return 0;
    const std::string_view s = v.get_string().value_unsafe();
    double d = 0;
    if (textDouble(s, d) == Text::Ok)
        return d;
    return QString::fromUtf8(s.data(), qsizetype(s.size())).toDouble();
}

// readInt of the plain reader: a string's number, 0 for any other type.
bool stringInt(element v, qint64 &out)
{
    // A true result with out at 0 is a normal reading. False means only that a string was not in
    // plain form, and the callers then give up the whole text.
    out = 0;
    if (v.type() != element_type::STRING)
        return true;
    return textInt(v.get_string().value_unsafe(), out) == Text::Ok;
}

bool stringInt32(element v, qint32 &out)
{
    qint64 n = 0;
    if (!stringInt(v, n))
        return false;
    // A number beyond 32 bits still counts as read but becomes 0: "3000000000" gives 0, not a
    // wrapped negative value.
    out = n < INT_MIN || n > INT_MAX ? 0 : qint32(n);
    return true;
}

// Gives 0 for an empty or non-string value, unlike the price lambda in readMinuteBars, which
// leaves NaN.
bool stringDouble(element v, double &out)
{
    out = 0;
    if (v.type() != element_type::STRING)
        return true;
    return textDouble(v.get_string().value_unsafe(), out) == Text::Ok;
}

// QJsonValue::toInteger(0) of a JSON number, 0 for any other type.
bool jsonInteger(element v, qint64 &out)
{
    out = 0;
    switch (v.type()) {
    case element_type::INT64:
        out = v.get_int64().value_unsafe();
        return true;
    case element_type::DOUBLE: {
        const double d = v.get_double().value_unsafe();
        // 9.2e18 lies just below 2^63, about 9.223e18, so the cast cannot overflow. 5.0 gives 5,
        // 5.5 passes both tests by and leaves 0, and 1e19 is refused.
        if (d > -9.2e18 && d < 9.2e18 && std::trunc(d) == d)
            out = qint64(d);
        else if (std::fabs(d) >= 9.2e18)
            return false; // the plain reader's boundary cases
        return true;
    }
    case element_type::UINT64:
        // simdjson uses this type only for integers above the int64 range, which out could not
        // hold.
        return false;
    default:
        return true;
    }
}

// Also the bit numbers of the seen mask in readTickFields, which reads some of those bits again
// after its loop.
enum TickKey { KM, KMs, KP, KV, KMt, KT, KG, KB, KA, KDt, KDa, KH, KOi, KTv, TickKeyCount };

int tickKeyOf(std::string_view key)
{
    switch (key.size()) {
    case 1:
        switch (key[0]) {
        case 'm': return KM;
        case 'p': return KP;
        case 'v': return KV;
        case 't': return KT;
        case 'g': return KG;
        case 'b': return KB;
        case 'a': return KA;
        case 'h': return KH;
        default: return -1;
        }
    case 2:
        if (key == "ms") return KMs;
        if (key == "mt") return KMt;
        if (key == "dt") return KDt;
        if (key == "da") return KDa;
        if (key == "oi") return KOi;
        if (key == "tv") return KTv;
        return -1;
    default:
        return -1;
    }
}

// One record's fields; false for a shape left to the plain reader.
bool readTickFields(element e, TodayChart::TickFields &f)
{
    simdjson::dom::object o;
    if (e.get_object().get(o) != simdjson::SUCCESS)
        return false;
    unsigned seen = 0;
    bool ok = true;
    for (const simdjson::dom::key_value_pair field : o) {
        const int k = tickKeyOf(field.key);
        if (k < 0)
            continue;
        if (seen & (1u << k))
            return false;
        seen |= 1u << k;
        const element v = field.value;
        switch (k) {
        case KM: ok = stringInt(v, f.m); break;
        case KMs: ok = jsonInteger(v, f.ms); break;
        case KP: ok = stringDouble(v, f.p); break;
        case KV: ok = stringInt(v, f.v); break;
        case KMt: ok = stringInt32(v, f.mt); break;
        case KT: ok = stringInt32(v, f.t); break;
        case KG: ok = stringInt32(v, f.g); break;
        case KB: ok = stringDouble(v, f.b); break;
        case KA: ok = stringDouble(v, f.a); break;
        case KDt: ok = stringInt(v, f.dt); break;
        case KDa: ok = stringInt(v, f.da); break;
        case KH: ok = jsonInteger(v, f.h); break;
        case KOi: ok = stringInt(v, f.oi); break;
        case KTv: ok = stringInt(v, f.tv); break;
        }
        // Tested after every field, because the next field would overwrite ok and hide the
        // failure.
        if (!ok)
            return false;
    }
    // Bid and ask count only as a pair: with "b" but no "a", both go back to 0. Presence comes
    // from the mask, so a "b" of "0" still counts as given.
    f.hasBidAsk = (seen & (1u << KB)) && (seen & (1u << KA));
    if (!f.hasBidAsk)
        f.b = f.a = 0;
    // These flags keep a sent 0 apart from a missing key.
    f.hasH = seen & (1u << KH);
    f.hasOi = seen & (1u << KOi);
    f.hasTv = seen & (1u << KTv);
    return true;
}

// Parsed elements live in the parser's own buffers, so another parse on the same thread
// invalidates an array that is still being walked. Finish one read before starting the next.
simdjson::dom::parser &parser()
{
    // One per thread: lists are read on the GUI thread and in loading jobs.
    thread_local simdjson::dom::parser p;
    return p;
}

// The parse straight from the text's own buffer where its spare capacity holds the
// parser's padding (QString::toUtf8 leaves plenty), else over the parser's copy.
bool parseArray(const QByteArray &json, simdjson::dom::array &arr)
{
    // The shortest array is "[]", so empty and null texts end here without reaching the parser.
    if (json.size() < 2)
        return false;
    const size_t len = size_t(json.size());
    // simdjson may read up to SIMDJSON_PADDING bytes past the end of the text, so that memory must
    // be allocated. The cast keeps the comparison signed: a QByteArray over foreign raw data has
    // capacity 0, the difference turns negative, and the parser makes its own padded copy.
    const bool padded = json.capacity() - json.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    element doc;
    if (parser().parse(json.constData(), len, !padded).get(doc) != simdjson::SUCCESS)
        return false;
    // Valid JSON with another root, such as an object, fails here.
    return doc.get_array().get(arr) == simdjson::SUCCESS;
}


} // namespace

bool FastJson::readSymbolList(const QByteArray &json, QList<TnSymbolItem *> &out)
{
    simdjson::dom::array arr;
    if (!parseArray(json, arr))
        return false;
    QList<TnSymbolItem *> read;
    read.reserve(qsizetype(arr.size()));
    for (const element e : arr) {
        // The unique_ptr owns the item until it is filled. On a refusal it frees the current item,
        // while qDeleteAll frees the earlier ones already released into the list.
        auto s = std::make_unique<TnSymbolItem>();
        if (!readItem(e, *s)) {
            qDeleteAll(read);
            return false;
        }
        read.append(s.release());
    }
    out.append(read);
    return true;
}

bool FastJson::readTickSeconds(const QByteArray &json, QList<Tick1secItem> &out)
{
    simdjson::dom::array arr;
    if (!parseArray(json, arr))
        return false;
    const qsizetype count = qsizetype(arr.size());
    QList<Tick1secItem> read;
    if (count) {
        // The order matters: reserve fixes the block's address, the advice then covers the block
        // before its items are written, and resize constructs them in place without allocating
        // again.
        read.reserve(count);
        adviseHugePages(read.data(), size_t(count) * sizeof(Tick1secItem));
        read.resize(count);
    }
    // Both values live outside the loop so that one record can carry over to the next. Records
    // must therefore be converted in array order.
    qint64 prevOi = -1;
    qint64 prevTv = -1;
    qsizetype i = 0;
    for (const element e : arr) {
        TodayChart::TickFields f;
        if (!readTickFields(e, f))
            return false;
        TodayChart::freshTickFromFields(f, read[i++], prevOi, prevTv);
    }
    // Moving into an empty list takes over the finished buffer, so the records are not copied.
    if (out.isEmpty())
        out = std::move(read);
    else
        out.append(std::move(read));
    return true;
}

bool FastJson::readMinuteBars(const QByteArray &json, QList<MinuteBarRow> &out)
{
    simdjson::dom::array arr;
    if (!parseArray(json, arr))
        return false;
    QList<MinuteBarRow> read;
    read.reserve(qsizetype(arr.size()));
    enum { M, Po, Pc, Ph, Pl, Sv, Dtd, D };
    const auto keyOf = [](std::string_view k) {
        if (k == "m") return int(M);
        if (k == "po") return int(Po);
        if (k == "pc") return int(Pc);
        if (k == "ph") return int(Ph);
        if (k == "pl") return int(Pl);
        if (k == "sv") return int(Sv);
        if (k == "dtd") return int(Dtd);
        if (k == "d") return int(D);
        return -1;
    };
    // QString::toDouble(&ok) of a string's text: NaN when it is not a number.
    const auto price = [](element v, double &p) {
        if (v.type() != element_type::STRING)
            return true;
        const std::string_view s = v.get_string().value_unsafe();
        // Must return before textDouble, which would write 0 over the NaN that marks a missing
        // price.
        if (s.empty())
            return true;
        return textDouble(s, p) == Text::Ok;
    };
    for (const element e : arr) {
        MinuteBarRow row;
        simdjson::dom::object o;
        // Not an object: a row without its minute, as QJsonValue::toObject gives.
        if (e.get_object().get(o) == simdjson::SUCCESS) {
            unsigned seen = 0;
            for (const simdjson::dom::key_value_pair field : o) {
                const int k = keyOf(field.key);
                if (k < 0)
                    continue;
                if (seen & (1u << k))
                    return false;
                seen |= 1u << k;
                const element v = field.value;
                bool ok = true;
                switch (k) {
                case M:
                    if (v.type() == element_type::STRING) {
                        const std::string_view s = v.get_string().value_unsafe();
                        // "" and "-" are no number for QString::toLongLong(&ok).
                        if (!s.empty() && s != "-") {
                            // Only a text that was read sets hasMinute, so "0" is a real minute 0,
                            // while a missing, empty or non-string "m" leaves the flag false.
                            ok = textInt(s, row.minute) == Text::Ok;
                            row.hasMinute = ok;
                        }
                    }
                    break;
                case Po: ok = price(v, row.open); break;
                case Pc: ok = price(v, row.close); break;
                case Ph: ok = price(v, row.high); break;
                case Pl: ok = price(v, row.low); break;
                case Sv: ok = stringInt(v, row.volume); break;
                case Dtd: ok = stringInt(v, row.deltaTick); break;
                case D: ok = stringInt(v, row.deltaAggr); break;
                }
                if (!ok)
                    return false;
            }
        }
        // Every element adds a row, even one without a minute, so rows and array elements match
        // one to one. Users of the rows have to look at hasMinute.
        read.append(row);
    }
    out.append(std::move(read));
    return true;
}

void FastJson::appendString(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    // Working byte by byte is enough, because all bytes of a multi-byte UTF-8 character are 0x80
    // or above and cannot match a quote, a backslash or a control character.
    for (const char c : utf8) {
        // char may be signed. Without the cast such bytes would be negative, pass the test for
        // control characters and be escaped wrongly.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}
