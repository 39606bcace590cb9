/*
 * Converts the filter of the traders rating window to JSON and back; the working values beside the
 * three saved fields are neither written nor reset here.
 */
#include "records/tradersratingprop.h"

#include "app/tnutils.h"

#include <QJsonObject>

TradersRatingProp::TradersRatingProp()
{
    setDefault();
}

void TradersRatingProp::setDefault()
{
    group = 0;
    exch = -1;
    id_symbol = 0;
}

QByteArray TradersRatingProp::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("group"), group);
    o.insert(QStringLiteral("exch"), exch);
    o.insert(QStringLiteral("id_symbol"), id_symbol);
    return TnUtils::ObjectToJson(o);
}

bool TradersRatingProp::fromJson(const QByteArray &json)
{
    // The reset comes before parsing, so text that fails to parse leaves the defaults and not the
    // earlier selection.
    setDefault();
    QJsonObject o;
    if (!TnUtils::JsonToObject(json, &o))
        return false;
    group = o.value(QLatin1String("group")).toInt(0);
    exch = o.value(QLatin1String("exch")).toInt(0);
    id_symbol = o.value(QLatin1String("id_symbol")).toInt(0);
    return true;
}
