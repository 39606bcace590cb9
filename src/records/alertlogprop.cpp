/*
 * Turns an alert filter into a two-key JSON object and back; reading resets the record first, so
 * text that does not parse leaves the defaults.
 */
#include "records/alertlogprop.h"

#include "limits/limitlist.h"
#include "app/tnutils.h"

#include <QJsonObject>

AlertLogProp::AlertLogProp()
{
    setDefault();
}

void AlertLogProp::setDefault()
{
    idSymbol = -1;
    dataType = LimitTypes::all;
}

QByteArray AlertLogProp::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("idSymbol"), idSymbol);
    o.insert(QStringLiteral("dataType"), LimitList::DataTypeToStr(dataType));
    return TnUtils::ObjectToJson(o);
}

bool AlertLogProp::fromJson(const QByteArray &json)
{
    setDefault();
    QJsonObject o;
    if (!TnUtils::JsonToObject(json, &o))
        return false;
    // An absent or non-numeric id reads as 0, so -1 has to be in the text to come back.
    idSymbol = o.value(QLatin1String("idSymbol")).toInt(0);
    dataType = LimitList::StrToDataType(o.value(QLatin1String("dataType")).toString());
    return true;
}
