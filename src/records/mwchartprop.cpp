/*
 * Writes the chart's period, speed, delta, histogram and line choices as JSON and reads them back
 * over fresh defaults. Each axis scale is a pair of a size and a view size, which putSize and
 * readSize keep together, so a pair is either written whole or left out.
 */
#include "records/mwchartprop.h"

#include "records/recordjson.h"
#include "tnbaseutils.h"
#include "app/tnqmltype.h"
#include "app/tnutils.h"

namespace {

// A NaN or a size of 0 or less is not written.
void putSize(QJsonObject &o, const char *sizeKey, double size, const char *viewKey, int view)
{
    // The comparison is negated on purpose: NaN > 0 is false, so NaN leaves here too, while size
    // <= 0 would let it pass.
    if (!(size > 0))
        return;
    o.insert(QLatin1String(sizeKey), TnBaseUtils::doubleToString(12, size));
    o.insert(QLatin1String(viewKey), view);
}

void readSize(const QJsonObject &o, const char *sizeKey, double &size, const char *viewKey,
              int &view)
{
    // The size key decides for both values; a view size on its own is ignored and the pair stays
    // at 0.
    if (!o.contains(QLatin1String(sizeKey)))
        return;
    // The size is stored as text. A JSON number here would give an empty string and so 0.
    size = o.value(QLatin1String(sizeKey)).toString().toDouble();
    view = o.value(QLatin1String(viewKey)).toInt(0);
}

} // namespace

MWChartProp::MWChartProp()
{
    setDefault();
}

void MWChartProp::setDefault()
{
    period = QStringLiteral("D");
    tf = 60;
    deltaType = TnQmlType::DtAggressor;
    vHist = QStringLiteral("V");
    lineType = TnQmlType::LtLine;
    userSizeX = 0;
    viewSizeX = 0;
    userSizeY = 0;
    viewSizeY = 0;
}

QByteArray MWChartProp::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("period"), period);
    o.insert(QStringLiteral("tf"), tf);
    o.insert(QStringLiteral("deltaType"), deltaType);
    o.insert(QStringLiteral("vHist"), vHist);
    o.insert(QStringLiteral("lineType"), lineType);
    putSize(o, "userSizeX", userSizeX, "viewSizeX", viewSizeX);
    putSize(o, "userSizeY", userSizeY, "viewSizeY", viewSizeY);
    return TnUtils::ObjectToJson(o);
}

bool MWChartProp::fromJson(const QByteArray &json)
{
    setDefault();
    QJsonObject o;
    if (!TnUtils::JsonToObject(json, &o))
        return false;
    // An absent period gives an empty text, as the "D" from the reset is overwritten.
    period = o.value(QLatin1String("period")).toString();
    tf = RecordJson::readPositive(o, "tf", 60, "MWChartProp");
    deltaType = RecordJson::readDeltaType(o, "deltaType", TnQmlType::DtAggressor, "MWChartProp");
    vHist = o.value(QLatin1String("vHist")).toString();
    // Unlike the texts above, a missing line type keeps the value from setDefault.
    RecordJson::readInt(o, "lineType", lineType);
    readSize(o, "userSizeX", userSizeX, "viewSizeX", viewSizeX);
    readSize(o, "userSizeY", userSizeY, "viewSizeY", viewSizeY);
    return true;
}
