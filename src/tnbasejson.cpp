#include "tnbasejson.h"

QByteArray TnBaseJSON::pack(const TnBaseJSON &obj)
{
    return qCompress(obj.toJson(), 8).toBase64(QByteArray::OmitTrailingEquals);
}

bool TnBaseJSON::unpack(TnBaseJSON &obj, const QByteArray &packed)
{
    if (packed.isEmpty())
        return false;
    const QByteArray zipped = QByteArray::fromBase64(packed);
    // qUncompress warns on its own and gives an empty result for damaged data.
    const QByteArray json = zipped.size() >= 4 ? qUncompress(zipped) : QByteArray();
    return obj.fromJson(json);
}
