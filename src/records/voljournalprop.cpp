/*
 * Keeps the Volume Journal panel as JSON, writing just the keys its period needs, and rebuilds a
 * consistent period from whichever keys are present.
 */
#include "records/voljournalprop.h"

#include "records/recordjson.h"
#include "app/tnutils.h"

using namespace RecordJson;

VolJournalProp::VolJournalProp()
{
    setDefault();
}

void VolJournalProp::setDefault()
{
    idBaseSymbol = 0;
    tf = QStringLiteral("S");
    isToday = true;
    date = QDate();
    idSymbol = 0;
}

QByteArray VolJournalProp::toJson() const
{
    QJsonObject o;
    if (idBaseSymbol > 0) {
        o.insert(QStringLiteral("idBaseSymbol"), idBaseSymbol);
        o.insert(QStringLiteral("tf"), tf);
        o.insert(QStringLiteral("isToday"), isToday);
        // While isToday is set, neither the date nor the contract is written, so both come back as
        // their defaults.
        if (!isToday) {
            putDate(o, "date", date);
            if (tf == QLatin1String("C"))
                o.insert(QStringLiteral("idSymbol"), idSymbol);
        }
    }
    return TnUtils::ObjectToJson(o);
}

bool VolJournalProp::fromJson(const QByteArray &json)
{
    setDefault();
    QJsonObject o;
    if (!TnUtils::JsonToObject(json, &o))
        return false;
    idBaseSymbol = o.value(QLatin1String("idBaseSymbol")).toInt(0);
    tf = o.value(QLatin1String("tf")).toString();
    isToday = o.value(QLatin1String("isToday")).toBool(false);
    // With tf "C", isToday false and idSymbol 42, contract 42 is restored; without the idSymbol
    // key there is no contract to show, so the record goes back to isToday.
    if (tf == QLatin1String("C")) {
        // A contract period ignores a written date.
        if (!isToday && o.contains(QLatin1String("idSymbol")))
            idSymbol = o.value(QLatin1String("idSymbol")).toInt();
        else
            isToday = true;
    } else {
        readToday(o, "isToday", isToday, "date", date);
    }
    return true;
}
