/*
 * Keeps the instrument list in memory and turns it to and from JSON. Reading tries the fast reader
 * first and falls back on the plain Qt reader, both filling the same items list of raw pointers
 * that this class deletes. Lookup by id is a binary search, so it depends on the items standing in
 * ascending id order.
 */
#include "market/tnsymbollist.h"

#include "Share/tnbaseutils.h"
#include "market/fastjson.h"
#include "market/tnsymbolitem.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

TnSymbolList::~TnSymbolList()
{
    clear();
}

// Deletes the instruments themselves, so a pointer taken from items earlier dangles after this
// call, and also after either reader, since both start here.
void TnSymbolList::clear()
{
    qDeleteAll(items);
    items.clear();
}

int TnSymbolList::indexOfId(int id) const
{
    // Finds the first item whose id is not below the wanted one. With ids 2, 5, 9, asking for 5
    // gives index 1, while asking for 6 stops at 9 and returns -1.
    const auto it = std::lower_bound(items.cbegin(), items.cend(), id,
                                     [](const TnSymbolItem *s, int v) { return s->id < v; });
    if (it == items.cend() || (*it)->id != id)
        return -1;
    return int(it - items.cbegin());
}

// Written by hand, byte for byte what QJsonDocument writes for these objects (keys in
// its sorted order), at a fraction of the cost for a list of 100,000.
QByteArray TnSymbolList::toJson() const
{
    QByteArray out;
    out.reserve(items.size() * 112 + 2);
    out += '[';
    bool first = true;
    for (const TnSymbolItem *s : items) {
        if (!first)
            out += ',';
        first = false;
        out += "{\"cid\":";
        out += QByteArray::number(s->cid);
        out += ",\"eid\":";
        out += QByteArray::number(s->idExch);
        out += ",\"fn\":";
        FastJson::appendString(out, s->fullName);
        out += ",\"id\":";
        out += QByteArray::number(s->id);
        out += ",\"ls\":";
        // Written as a quoted text, not a JSON number, because fromJsonPlain reads both steps back
        // through toString().
        FastJson::appendString(out, TnBaseUtils::doubleToString(12, s->ls));
        out += ",\"md\":";
        FastJson::appendString(out, TnBaseUtils::doubleToString(12, s->md));
        out += ",\"n\":";
        FastJson::appendString(out, s->symbol);
        if (s->sm > 0) {
            out += ",\"sm\":";
            out += QByteArray::number(s->sm);
        }
        out += ",\"tid\":";
        out += QByteArray::number(s->idSecType);
        out += ",\"trt\":";
        out += QByteArray::number(s->trt);
        out += '}';
    }
    out += ']';
    return out;
}

bool TnSymbolList::fromJson(const QByteArray &json)
{
    clear();
    if (FastJson::readSymbolList(json, items))
        return true;
    // The plain reader clears the list again, so nothing the fast reader may have appended before
    // refusing is kept twice.
    return fromJsonPlain(json);
}

bool TnSymbolList::fromJsonPlain(const QByteArray &json)
{
    // The old list is gone before the text is parsed: a damaged text returns false and leaves the
    // list empty.
    clear();
    QJsonArray arr;
    const bool ok = TnUtils::JsonToArray(json, &arr);
    if (!ok)
        return false;
    items.reserve(arr.size());
    for (const QJsonValue &v : std::as_const(arr)) {
        const QJsonObject o = v.toObject();
        auto *s = new TnSymbolItem;
        s->id = o.value(QLatin1String("id")).toInt();
        s->idSecType = o.value(QLatin1String("tid")).toInt();
        s->idExch = o.value(QLatin1String("eid")).toInt();
        s->trt = o.value(QLatin1String("trt")).toInt();
        s->cid = o.value(QLatin1String("cid")).toInt();
        s->symbol = o.value(QLatin1String("n")).toString();
        s->fullName = o.value(QLatin1String("fn")).toString();
        s->symbolUpper = s->symbol.toUpper();
        // Steps travel as number texts; any other JSON type reads as 0.
        s->md = o.value(QLatin1String("md")).toString().toDouble();
        s->ls = o.value(QLatin1String("ls")).toString().toDouble();
        if (o.contains(QLatin1String("sm")))
            s->sm = o.value(QLatin1String("sm")).toInt();
        // Items keep the order of the array and are not sorted here, so indexOfId relies on the
        // text being ascending by id.
        items.append(s);
    }
    return ok;
}
