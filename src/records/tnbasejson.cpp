#include "records/tnbasejson.h"

#include "tnbaseutils.h"

QByteArray TnBaseJSON::pack(const TnBaseJSON &obj)
{
    // Large lists (the instrument catalogue) take a faster level: the same zlib stream
    // form, a few percent larger, several times quicker to write.
    return packJson(obj.toJson());
}

QByteArray TnBaseJSON::packJson(const QByteArray &json)
{
    return TnBaseUtils::compress(json, json.size() > (1 << 20) ? 5 : 8)
            .toBase64(QByteArray::OmitTrailingEquals);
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
