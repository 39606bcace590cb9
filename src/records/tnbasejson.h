#ifndef TNBASEJSON_H
#define TNBASEJSON_H

#include <QByteArray>
#include <QObject>

// Interface of every object saved as JSON. Mixed in as a second base after the
// QObject/model base, or as the only base of a plain record. No virtual destructor:
// objects are never deleted through this interface.
class TnBaseJSON
{
public:
    virtual QByteArray toJson() const = 0;
    virtual bool fromJson(const QByteArray &json) = 0;

    // Packed object: compact JSON, qCompress level 8, base64 without trailing "=".
    static QByteArray pack(const TnBaseJSON &obj);
    // The same packing of a JSON text already made; safe on any thread.
    static QByteArray packJson(const QByteArray &json);
    // False for an empty text (object untouched); otherwise the result of fromJson
    // on the unpacked bytes, which are empty when the text is damaged.
    static bool unpack(TnBaseJSON &obj, const QByteArray &packed);

protected:
    ~TnBaseJSON() = default;
};

#define TnBaseJSON_iid "TnBaseJSON"
Q_DECLARE_INTERFACE(TnBaseJSON, TnBaseJSON_iid)

#endif // TNBASEJSON_H
