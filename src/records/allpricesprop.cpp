/*
 * Saves an instrument, contract and date-range choice as JSON and restores it. Writing drops the
 * keys that a flag makes meaningless, and reading starts from setDefault, so those gaps end as
 * defaults. The contract and range rules come from RecordJson.
 */
#include "records/allpricesprop.h"

#include "records/recordjson.h"
#include "app/tnutils.h"

using namespace RecordJson;

AllPricesProp::AllPricesProp()
{
    setDefault();
}

void AllPricesProp::setDefault()
{
    idBaseSymbol = 0;
    tickSize = 1;
    isFullContr = false;
    isCurrentContr = true;
    idSymbol = 0;
    isTodayFrom = true;
    isTodayTo = true;
    layoutDays = 0;
    timeFrom = QTime(0, 0);
    timeTo = QTime(23, 59);
    priceStep = 0;
    reqTf = 0;
}

QByteArray AllPricesProp::toJson() const
{
    QJsonObject o;
    // Without an instrument the text is an empty object. Read back, its missing tickSize becomes 1
    // and its missing flags turn on the today and current-contract choices.
    if (idBaseSymbol > 0) {
        o.insert(QStringLiteral("idBaseSymbol"), idBaseSymbol);
        o.insert(QStringLiteral("tickSize"), tickSize);
        o.insert(QStringLiteral("isFullContr"), isFullContr);
        o.insert(QStringLiteral("isCurrentContr"), isCurrentContr);
        if (!isCurrentContr)
            o.insert(QStringLiteral("idSymbol"), idSymbol);
        if (!isFullContr)
            putRange(o, isTodayFrom, dateFrom, isTodayTo, dateTo, layoutDays, timeFrom, timeTo);
    }
    return TnUtils::ObjectToJson(o);
}

bool AllPricesProp::fromJson(const QByteArray &json)
{
    setDefault();
    QJsonObject o;
    if (!TnUtils::JsonToObject(json, &o))
        return false;
    idBaseSymbol = o.value(QLatin1String("idBaseSymbol")).toInt(0);
    tickSize = readPositive(o, "tickSize", 1, "AllPricesProp");
    isFullContr = o.value(QLatin1String("isFullContr")).toBool(false);
    readContract(o, "isCurrentContr", isCurrentContr, idSymbol);
    if (isFullContr)
        return true;
    // The braces bind references in the member order of DateRange, so readRange writes straight
    // into this record.
    readRange(o, {isTodayFrom, dateFrom, isTodayTo, dateTo, layoutDays, timeFrom, timeTo});
    return true;
}
