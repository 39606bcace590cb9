/*
 * Keeps the start date, length and speed of a replay as JSON. The date decides whether anything is
 * written, and reading resets first, then replaces day counts and speeds below 1.
 */
#include "records/simulatorprop.h"

#include "records/recordjson.h"
#include "app/tnutils.h"

#include <QDateTime>

SimulatorProp::SimulatorProp()
{
    setDefault();
}

void SimulatorProp::setDefault()
{
    replayDoM = false;
    days = 1;
    speed = 1;
    // Taken from the UTC clock, so the default day does not depend on the local time zone.
    date = QDateTime::currentDateTimeUtc().date().addDays(-1);
}

QByteArray SimulatorProp::toJson() const
{
    QJsonObject o;
    if (date.isValid()) {
        o.insert(QStringLiteral("replayDoM"), replayDoM);
        o.insert(QStringLiteral("days"), days);
        o.insert(QStringLiteral("speed"), speed);
        RecordJson::putDate(o, "date", date);
    }
    return TnUtils::ObjectToJson(o);
}

bool SimulatorProp::fromJson(const QByteArray &json)
{
    setDefault();
    QJsonObject o;
    if (!TnUtils::JsonToObject(json, &o))
        return false;
    replayDoM = o.value(QLatin1String("replayDoM")).toBool(false);
    days = RecordJson::readPositive(o, "days", 1, "SimulatorProp");
    speed = RecordJson::readPositive(o, "speed", 1, "SimulatorProp");
    // This replaces yesterday's date even when the key is absent, so an empty object read back is
    // written as empty again.
    date = RecordJson::readDate(o, "date");
    return true;
}
