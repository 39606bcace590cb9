#include "tnbasejson.h"

#include "tnbaseutils.h"

QByteArray TnBaseJSON::pack(const TnBaseJSON &obj)
{
    return TnBaseUtils::compress(obj.toJson(), 8).toBase64(QByteArray::OmitTrailingEquals);
}

bool TnBaseJSON::unpack(TnBaseJSON &obj, const QByteArray &packed)
{
    if (packed.isEmpty())
        return false;
    const QByteArray zipped = QByteArray::fromBase64(packed);
    // The stored length is never trusted: a damaged text reads as empty.
    QByteArray json;
    TnBaseUtils::uncompress(zipped, json);
    return obj.fromJson(json);
}
