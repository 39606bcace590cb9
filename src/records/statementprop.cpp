/*
 * Saves the chosen account and page as JSON and restores them over defaults. The reset covers just
 * these two, so the values of the last request outlive a read.
 */
#include "records/statementprop.h"

#include "app/tnutils.h"

#include <QJsonObject>

StatementProp::StatementProp()
{
    setDefault();
}

void StatementProp::setDefault()
{
    idAcc = 0;
    page = QStringLiteral("order");
}

QByteArray StatementProp::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("idAcc"), idAcc);
    o.insert(QStringLiteral("page"), page);
    return TnUtils::ObjectToJson(o);
}

bool StatementProp::fromJson(const QByteArray &json)
{
    setDefault();
    QJsonObject o;
    if (!TnUtils::JsonToObject(json, &o))
        return false;
    idAcc = o.value(QLatin1String("idAcc")).toInt(0);
    page = o.value(QLatin1String("page")).toString();
    return true;
}
