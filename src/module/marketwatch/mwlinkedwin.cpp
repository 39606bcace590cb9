/*
 * Turns the set of linked window ids into JSON text and back; the order of the ids carries no
 * meaning.
 */
#include "module/marketwatch/mwlinkedwin.h"

#include "app/tnutils.h"

#include <QJsonArray>

QByteArray MWLinkedWin::toJson() const
{
    QJsonArray arr;
    for (const QUuid &id : wins)
        arr.append(id.toString(QUuid::WithBraces));
    return TnUtils::ArrayToJson(arr);
}

bool MWLinkedWin::fromJson(const QByteArray &json)
{
    wins.clear();
    QJsonArray arr;
    if (!TnUtils::JsonToArray(json, &arr))
        return false;
    for (const QJsonValue &v : std::as_const(arr)) {
        const QUuid id(v.toString());
        // Text that is no id parses to a null QUuid.
        if (!id.isNull())
            wins.insert(id);
    }
    return true;
}
