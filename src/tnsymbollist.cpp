/*
 * Owns the symbol items through raw pointers and converts the list to and from a JSON array.
 * Lookups by id use a binary search, which needs items in ascending order of id. fromJson() keeps
 * the order of the array and does not sort, so the saved text has to be in that order already.
 */
#include "tnsymbollist.h"

#include "Share/tnbaseutils.h"
#include "tnsymbolitem.h"
#include "tnutils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

TnSymbolList::~TnSymbolList()
{
    clear();
}

void TnSymbolList::clear()
{
    qDeleteAll(items);
    items.clear();
}

// With ids 3, 7 and 9, looking for 7 gives index 1. Looking for 8 stops at 9, whose id differs,
// and gives -1; looking for 20 reaches the end, which must be tested before the iterator is read.
int TnSymbolList::indexOfId(int id) const
{
    const auto it = std::lower_bound(items.cbegin(), items.cend(), id,
                                     [](const TnSymbolItem *s, int v) { return s->id < v; });
    if (it == items.cend() || (*it)->id != id)
        return -1;
    return int(it - items.cbegin());
}

QByteArray TnSymbolList::toJson() const
{
    QJsonArray arr;
    for (const TnSymbolItem *s : items) {
        QJsonObject o;
        o.insert(QStringLiteral("id"), s->id);
        o.insert(QStringLiteral("n"), s->symbol);
        o.insert(QStringLiteral("fn"), s->fullName);
        o.insert(QStringLiteral("tid"), s->idSecType);
        o.insert(QStringLiteral("eid"), s->idExch);
        o.insert(QStringLiteral("md"), TnBaseUtils::doubleToString(12, s->md));
        o.insert(QStringLiteral("ls"), TnBaseUtils::doubleToString(12, s->ls));
        o.insert(QStringLiteral("trt"), s->trt);
        o.insert(QStringLiteral("cid"), s->cid);
        // Left out unless positive; on loading, a missing "sm" leaves the item's initial value in
        // place.
        if (s->sm > 0)
            o.insert(QStringLiteral("sm"), s->sm);
        arr.append(o);
    }
    return TnUtils::ArrayToJson(arr);
}

bool TnSymbolList::fromJson(const QByteArray &json)
{
    // Deletes the old items before parsing, so text that fails to parse leaves the list empty and
    // earlier item pointers are invalid either way.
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
        // Derived from the symbol and not saved, so it has to be rebuilt on each load.
        s->symbolUpper = s->symbol.toUpper();
        // Steps travel as number texts; any other JSON type reads as 0.
        s->md = o.value(QLatin1String("md")).toString().toDouble();
        s->ls = o.value(QLatin1String("ls")).toString().toDouble();
        if (o.contains(QLatin1String("sm")))
            s->sm = o.value(QLatin1String("sm")).toInt();
        items.append(s);
    }
    return ok;
}
