/*
 * Turns the control-panel state of the DoM window into JSON and back, with an instrument id above
 * 0 deciding whether there is anything to write.
 */
#include "records/tradingdomprop.h"

#include "records/recordjson.h"
#include "app/tnqmltype.h"
#include "app/tnutils.h"

TradingDoMProp::TradingDoMProp()
{
    setDefault();
}

void TradingDoMProp::setDefault()
{
    idAcc = 0;
    idBaseSymbol = 0;
    tickSize = 1;
    autoCenter = true;
    lockTrade = false;
    deltaType = TnQmlType::DtAggressor;
}

QByteArray TradingDoMProp::toJson() const
{
    QJsonObject o;
    // The account and the switches are dropped along with the instrument: idAcc 7 with
    // idBaseSymbol 0 is written as an empty object.
    if (idBaseSymbol > 0) {
        o.insert(QStringLiteral("idAcc"), idAcc);
        o.insert(QStringLiteral("idBaseSymbol"), idBaseSymbol);
        o.insert(QStringLiteral("tickSize"), tickSize);
        o.insert(QStringLiteral("autoCenter"), autoCenter);
        o.insert(QStringLiteral("lockTrade"), lockTrade);
        o.insert(QStringLiteral("deltaType"), deltaType);
    }
    return TnUtils::ObjectToJson(o);
}

bool TradingDoMProp::fromJson(const QByteArray &json)
{
    setDefault();
    QJsonObject o;
    if (!TnUtils::JsonToObject(json, &o))
        return false;
    idAcc = o.value(QLatin1String("idAcc")).toInt(0);
    idBaseSymbol = o.value(QLatin1String("idBaseSymbol")).toInt(0);
    tickSize = RecordJson::readPositive(o, "tickSize", 1, "TradingDoMProp");
    // An absent key turns autoCenter off although setDefault turns it on, so reading an empty
    // object gives a different state from a failed read.
    autoCenter = o.value(QLatin1String("autoCenter")).toBool(false);
    lockTrade = o.value(QLatin1String("lockTrade")).toBool(false);
    deltaType = RecordJson::readDeltaType(o, "deltaType", TnQmlType::DtAggressor, "TradingDoMProp");
    return true;
}
