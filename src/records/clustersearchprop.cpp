/*
 * Converts the inputs of a cluster search to JSON and back. toJson writes nothing without an
 * instrument, and fromJson resets first, then takes the keys one by one, replacing unusable steps
 * with defaults. The contract choice and the date range go through RecordJson, so their keys
 * depend on their flags.
 */
#include "records/clustersearchprop.h"

#include "records/recordjson.h"
#include "app/tnqmltype.h"
#include "app/tnutils.h"

using namespace RecordJson;

ClusterSearchProp::ClusterSearchProp()
{
    setDefault();
}

void ClusterSearchProp::setDefault()
{
    idBaseSymbol = 0;
    continuousContr = 1;
    idSymbol = 0;
    tickSize = 1;
    barSizeFrom = 0;
    barSizeTo = 0;
    clusterTypeStr = TnQmlType::TimeFrame;
    rangeValue = 0;
    // 3600 seconds is the H1 that tfName gets below; fromJson reads tf alone and leaves tfName at
    // that text.
    tf = 3600;
    reverseVolat = 2;
    isTodayFrom = true;
    isTodayTo = true;
    layoutDays = 0;
    timeFrom = QTime(0, 0);
    timeTo = QTime(23, 59);
    priceStep = 0;
    tfName = QStringLiteral("H1");
    reqTf = 0;
}

QByteArray ClusterSearchProp::toJson() const
{
    QJsonObject o;
    if (idBaseSymbol > 0) {
        o.insert(QStringLiteral("idBaseSymbol"), idBaseSymbol);
        o.insert(QStringLiteral("continuousContr"), continuousContr);
        if (continuousContr == 0)
            o.insert(QStringLiteral("idSymbol"), idSymbol);
        o.insert(QStringLiteral("tickSize"), tickSize);
        o.insert(QStringLiteral("barSizeFrom"), barSizeFrom);
        o.insert(QStringLiteral("barSizeTo"), barSizeTo);
        // Stored as text, so a saved search does not depend on the number behind the type.
        o.insert(QStringLiteral("clusterTypeStr"), TnQmlType::tfConstToStr(clusterTypeStr));
        o.insert(QStringLiteral("rangeValue"), rangeValue);
        o.insert(QStringLiteral("tf"), tf);
        o.insert(QStringLiteral("reverseVolat"), reverseVolat);
        putRange(o, isTodayFrom, dateFrom, isTodayTo, dateTo, layoutDays, timeFrom, timeTo);
    }
    return TnUtils::ObjectToJson(o);
}

bool ClusterSearchProp::fromJson(const QByteArray &json)
{
    setDefault();
    QJsonObject o;
    if (!TnUtils::JsonToObject(json, &o))
        return false;
    idBaseSymbol = o.value(QLatin1String("idBaseSymbol")).toInt(0);
    readContract(o, "continuousContr", continuousContr, idSymbol);
    tickSize = readPositive(o, "tickSize", 1, "ClusterSearchProp");
    barSizeFrom = o.value(QLatin1String("barSizeFrom")).toInt(0);
    barSizeTo = o.value(QLatin1String("barSizeTo")).toInt(0);
    // Without the key the TimeFrame set by setDefault stays, and no empty text reaches
    // strToTfConst.
    if (o.contains(QLatin1String("clusterTypeStr")))
        clusterTypeStr = TnQmlType::strToTfConst(o.value(QLatin1String("clusterTypeStr")).toString());
    rangeValue = o.value(QLatin1String("rangeValue")).toInt(0);
    tf = readPositive(o, "tf", 3600, "ClusterSearchProp");
    // Only an absent or non-integer value gives 2; a stored 0 stays 0.
    reverseVolat = o.value(QLatin1String("reverseVolat")).toInt(2);
    // The order must match the members of DateRange: two swapped flags would still compile but
    // fill each other's fields.
    readRange(o, {isTodayFrom, dateFrom, isTodayTo, dateTo, layoutDays, timeFrom, timeTo});
    return true;
}
