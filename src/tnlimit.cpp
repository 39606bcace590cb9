/*
 * Keeps one limit set as JSON text: fromJson() checks and stores it, toJson() hands it out, and
 * neither emits a signal.
 */
#include "tnlimit.h"

#include "tnutils.h"

#include <QJsonArray>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLimits)

TnLimit::TnLimit(const QString &objType, qint32 idSymbol, qint32 tf, const QString &addParam,
                 QObject *parent)
    : QObject(parent)
    , objType(objType)
    , idSymbol(idSymbol)
    , tf(tf)
    , addParam(addParam)
{
}

QByteArray TnLimit::toJson() const
{
    return listsJson;
}

bool TnLimit::fromJson(const QByteArray &json)
{
    QJsonArray lists;
    if (!TnUtils::JsonToArray(json, &lists)) {
        qCWarning(lcLimits) << "Limit set" << objType << idSymbol << tf << addParam
                            << "does not parse; kept as it was";
        return false;
    }
    // Stores the array as written out again, not the incoming bytes, so spacing may differ from
    // the input.
    listsJson = TnUtils::ArrayToJson(lists);
    return true;
}
