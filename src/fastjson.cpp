#include "fastjson.h"

#include "tnsymbolitem.h"

#include <QString>

#include <simdjson.h>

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
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

enum Field { Id, Name, FullName, SecType, Exch, Step, Lot, Trt, Cid, Sm, FieldCount };

int fieldOf(std::string_view key)
{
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

// One instrument; false for a repeated known key (left to the plain reader).
bool readItem(element e, TnSymbolItem &s)
{
    // What the plain reader sets from an absent key; "sm" keeps the item's default.
    s.id = s.idSecType = s.idExch = s.trt = s.cid = 0;
    s.md = s.ls = 0;
    simdjson::dom::object o;
    if (e.get_object().get(o) != simdjson::SUCCESS)
        return true; // not an object: an item of zeros, as QJsonValue::toObject gives
    unsigned seen = 0;
    for (const simdjson::dom::key_value_pair field : o) {
        const int f = fieldOf(field.key);
        if (f < 0)
            continue;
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
        case Step: s.md = toText(v).toDouble(); break;
        case Lot: s.ls = toText(v).toDouble(); break;
        case Trt: s.trt = toInt(v); break;
        case Cid: s.cid = toInt(v); break;
        case Sm: s.sm = toInt(v); break;
        }
    }
    s.symbolUpper = s.symbol.toUpper();
    return true;
}

simdjson::dom::parser &parser()
{
    // One per thread: lists are read on the GUI thread and in loading jobs.
    thread_local simdjson::dom::parser p;
    return p;
}

} // namespace

bool FastJson::readSymbolList(const QByteArray &json, QList<TnSymbolItem *> &out)
{
    if (json.size() < 2)
        return false;
    element doc;
    if (parser().parse(json.constData(), size_t(json.size())).get(doc) != simdjson::SUCCESS)
        return false;
    simdjson::dom::array arr;
    if (doc.get_array().get(arr) != simdjson::SUCCESS)
        return false;
    QList<TnSymbolItem *> read;
    read.reserve(qsizetype(arr.size()));
    for (const element e : arr) {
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

void FastJson::appendString(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    for (const char c : utf8) {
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
