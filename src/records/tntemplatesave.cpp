/*
 * Wraps an object's JSON text, with its name and kind, in an outer JSON object and unwraps it
 * again. The inner text travels as a plain string and is not parsed here.
 */
#include "records/tntemplatesave.h"

#include "app/tnutils.h"

#include <QJsonObject>

QByteArray TnTemplateSave::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("ttype"), ttype);
    o.insert(QStringLiteral("ltype"), ltype);
    o.insert(QStringLiteral("data"), data);
    return TnUtils::ObjectToJson(o);
}

bool TnTemplateSave::fromJson(const QByteArray &json)
{
    QJsonObject o;
    if (!TnUtils::JsonToObject(json, &o))
        return false;
    // Once the object parses, each field is overwritten; an absent key gives an empty text or 0.
    name = o.value(QStringLiteral("name")).toString();
    ttype = o.value(QStringLiteral("ttype")).toString();
    ltype = o.value(QStringLiteral("ltype")).toInt();
    data = o.value(QStringLiteral("data")).toString();
    return true;
}
