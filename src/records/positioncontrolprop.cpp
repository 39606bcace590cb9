/*
 * Stores an account filter, a page name and a flag as JSON. Reading resets the record before
 * parsing, so a failed read returns false with the defaults in place.
 */
#include "records/positioncontrolprop.h"

#include "app/tnutils.h"

#include <QJsonObject>

PositionControlProp::PositionControlProp()
{
    setDefault();
}

void PositionControlProp::setDefault()
{
    idAcc = 0;
    page = QStringLiteral("pos");
    showFlatPos = true;
}

QByteArray PositionControlProp::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("idAcc"), idAcc);
    o.insert(QStringLiteral("page"), page);
    o.insert(QStringLiteral("showFlatPos"), showFlatPos);
    return TnUtils::ObjectToJson(o);
}

bool PositionControlProp::fromJson(const QByteArray &json)
{
    setDefault();
    QJsonObject o;
    if (!TnUtils::JsonToObject(json, &o))
        return false;
    idAcc = o.value(QLatin1String("idAcc")).toInt(0);
    page = o.value(QLatin1String("page")).toString();
    // An absent flag reads as false here, so the true from setDefault survives only a failed
    // parse.
    showFlatPos = o.value(QLatin1String("showFlatPos")).toBool(false);
    return true;
}
