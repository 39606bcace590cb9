/*
 * Converts the trade-feed settings to JSON and back in one of two modes, chosen by the aggregate
 * flag. Common keys come first, then either the merge and time-window keys or the two extra
 * filters. Since fromJson resets before reading, the fields of the mode that was not saved return
 * to their defaults.
 */
#include "records/timesalesprop.h"

#include "records/recordjson.h"
#include "app/tnutils.h"

using namespace RecordJson;

TimeSalesProp::TimeSalesProp()
{
    setDefault();
}

void TimeSalesProp::setDefault()
{
    idBaseSymbol = 0;
    continuousContr = 1;
    idSymbol = 0;
    tickSize = 1;
    volFilter = 0;
    aggregate = false;
    hiddenTicks = true;
    tickMergeBy = 0;
    isToday = true;
    timeFrom = QTime(0, 0);
    timeTo = QTime(23, 59);
    lessVolFilter = 0;
    spreadFilter = 0;
    priceStep = 0;
}

QByteArray TimeSalesProp::toJson() const
{
    QJsonObject o;
    // The contract id must be set even while the record follows the current contract.
    if (idBaseSymbol > 0 && idSymbol > 0) {
        o.insert(QStringLiteral("idBaseSymbol"), idBaseSymbol);
        o.insert(QStringLiteral("continuousContr"), continuousContr);
        if (continuousContr == 0)
            o.insert(QStringLiteral("idSymbol"), idSymbol);
        o.insert(QStringLiteral("tickSize"), tickSize);
        o.insert(QStringLiteral("volFilter"), volFilter);
        o.insert(QStringLiteral("aggregate"), aggregate);
        o.insert(QStringLiteral("hiddenTicks"), hiddenTicks);
        // The settings of the inactive mode are not written, so they are lost over a save and a
        // load.
        if (aggregate) {
            o.insert(QStringLiteral("tickMergeBy"), tickMergeBy);
            o.insert(QStringLiteral("isToday"), isToday);
            // The date goes out only for a fixed day; if it is invalid, putDate skips it and
            // readToday turns the today flag back on.
            if (!isToday)
                putDate(o, "date", date);
            putTime(o, "timeFrom", timeFrom);
            putTime(o, "timeTo", timeTo);
        } else {
            o.insert(QStringLiteral("lessVolFilter"), lessVolFilter);
            o.insert(QStringLiteral("spreadFilter"), spreadFilter);
        }
    }
    return TnUtils::ObjectToJson(o);
}

bool TimeSalesProp::fromJson(const QByteArray &json)
{
    setDefault();
    QJsonObject o;
    if (!TnUtils::JsonToObject(json, &o))
        return false;
    idBaseSymbol = o.value(QLatin1String("idBaseSymbol")).toInt(0);
    // When the record follows the current contract, idSymbol stays at 0 from the reset. It must be
    // filled in before toJson will write more than an empty object.
    readContract(o, "continuousContr", continuousContr, idSymbol);
    // A step of 0 or less, or a missing one, reads as 1.
    tickSize = readPositive(o, "tickSize", 1, "TimeSalesProp");
    volFilter = o.value(QLatin1String("volFilter")).toInt(0);
    aggregate = o.value(QLatin1String("aggregate")).toBool(false);
    hiddenTicks = o.value(QLatin1String("hiddenTicks")).toBool(true);
    // The keys of the other mode are ignored, as the window shows only this mode's controls.
    if (aggregate) {
        // These helpers touch a field only when its key is present, so a partial text keeps the
        // defaults.
        readInt(o, "tickMergeBy", tickMergeBy);
        readToday(o, "isToday", isToday, "date", date);
        readTime(o, "timeFrom", timeFrom);
        readTime(o, "timeTo", timeTo);
    } else {
        readInt(o, "lessVolFilter", lessVolFilter);
        readInt(o, "spreadFilter", spreadFilter);
    }
    return true;
}
