/*
 * Turns a drawing into a JSON object and back, and decides on which charts it is shown. toJson and
 * fromJson share their keys and text forms, so a change to one needs its match in the other. With
 * full set they also carry the identity, the home chart and the anchors; otherwise just the type,
 * look and content. fromJson writes into an existing item, where several fields keep their value
 * if their key is absent.
 */
#include "chart/draw/drawitem.h"

#include "app/tnqmltype.h"
#include "app/tnutils.h"
#include "settings/tnbaseprop.h"
#include "tnbaseutils.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {

// Case matters in these formats: MM is the month, mm the minute. readMoment splits at the space
// and spells out the time part itself, so it has to change along with kMomentFormat.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kMomentFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");

// Doubles are stored as JSON strings, the form readNum expects.
QString num(double v)
{
    return TnBaseUtils::doubleToString(12, v);
}

// Reads strings only: for a bare JSON number or an absent key toString is empty, and the result is
// 0.
double readNum(const QJsonValue &v)
{
    return v.toString().toDouble();
}

QString momentText(const QDateTime &t)
{
    // An invalid moment is stored as an empty text, which readMoment turns back into an invalid
    // one. The format stops at seconds, so milliseconds are lost.
    return t.isValid() ? t.toUTC().toString(kMomentFormat) : QString();
}

// The stored text is UTC: read date and time apart so the machine's zone
// (and its daylight-saving gaps) never takes part.
QDateTime readMoment(const QJsonValue &v)
{
    const QStringList parts = v.toString().split(QLatin1Char(' '));
    // Exactly one space is accepted: date and time, nothing more.
    if (parts.size() != 2)
        return QDateTime();
    const QDate d = QDate::fromString(parts.at(0), kDateFormat);
    const QTime t = QTime::fromString(parts.at(1), QStringLiteral("hh:mm:ss"));
    return d.isValid() && t.isValid() ? QDateTime(d, t, Qt::UTC) : QDateTime();
}

} // namespace

QJsonObject DrawItem::toJson(const DrawItem &d, bool full)
{
    const bool isText = d.drawType == TnQmlType::DtText;
    const bool isFibo = d.drawType == TnQmlType::DtFibo;
    QJsonObject o;
    if (full) {
        o.insert(QStringLiteral("uuid"), d.uuid.toString(QUuid::WithBraces));
        o.insert(QStringLiteral("cdate"), d.cdate.toString(kDateFormat));
        o.insert(QStringLiteral("tf"), d.tf);
        o.insert(QStringLiteral("chartTypeStr"), TnQmlType::tfConstToStr(d.chartTypeStr));
        o.insert(QStringLiteral("price1"), num(d.price1));
        o.insert(QStringLiteral("moment1"), momentText(d.moment1));
        o.insert(QStringLiteral("correctX1"), num(d.correctX1));
        // A text has a single anchor.
        if (!isText) {
            o.insert(QStringLiteral("price2"), num(d.price2));
            o.insert(QStringLiteral("moment2"), momentText(d.moment2));
            o.insert(QStringLiteral("correctX2"), num(d.correctX2));
        }
        // NaN means that no scale factor is set. The key is then left out, and fromJson does not
        // touch the field.
        if (!std::isnan(d.scale_factor))
            o.insert(QStringLiteral("scale_factor"), num(d.scale_factor));
    }
    o.insert(QStringLiteral("drawType"), d.drawType);
    o.insert(QStringLiteral("visType"), d.visType);
    o.insert(QStringLiteral("color"), TnUtils::ColorToStr(d.color));
    if (!d.url.isEmpty())
        o.insert(QStringLiteral("url"), d.url);
    if (isText) {
        o.insert(QStringLiteral("text"), d.text);
    } else {
        o.insert(QStringLiteral("penStyle"), d.penStyle);
        o.insert(QStringLiteral("penWidth"), d.penWidth);
        o.insert(QStringLiteral("ray"), d.ray);
        // 0 is not written, and a reader that finds no key keeps the transparency it has.
        if (d.transparency > 0)
            o.insert(QStringLiteral("transparency"), d.transparency);
    }
    if (isText || isFibo)
        o.insert(QStringLiteral("fontSize"), d.fontSize);
    if (d.drawType == TnQmlType::DtRect || isFibo)
        o.insert(QStringLiteral("mid_line"), d.mid_line);
    if (isFibo) {
        QJsonArray levels;
        for (double level : d.fiboList)
            levels.append(num(level));
        o.insert(QStringLiteral("fiboList"), levels);
        o.insert(QStringLiteral("fiboColor"), TnUtils::ColorToStr(d.fiboColor));
    }
    // The settings travel as a JSON document inside a string, not as a nested object, and fromJson
    // unpacks them the same way.
    if (d.drawType == TnQmlType::DtProfile && d.profProp)
        o.insert(QStringLiteral("profProp"), QString::fromUtf8(d.profProp->toJson()));
    return o;
}

void DrawItem::fromJson(DrawItem &d, const QJsonObject &o, bool full)
{
    // The type is read first, since it decides which of the keys below apply.
    d.drawType = o.value(QStringLiteral("drawType")).toInt();
    const bool isText = d.drawType == TnQmlType::DtText;
    const bool isFibo = d.drawType == TnQmlType::DtFibo;
    if (full) {
        d.uuid = QUuid::fromString(o.value(QStringLiteral("uuid")).toString());
        d.cdate = QDate::fromString(o.value(QStringLiteral("cdate")).toString(), kDateFormat);
        d.tf = o.value(QStringLiteral("tf")).toInt();
        d.chartTypeStr =
                TnQmlType::strToTfConst(o.value(QStringLiteral("chartTypeStr")).toString());
        d.price1 = readNum(o.value(QStringLiteral("price1")));
        d.moment1 = readMoment(o.value(QStringLiteral("moment1")));
        d.correctX1 = readNum(o.value(QStringLiteral("correctX1")));
        // The second anchor only as a whole: a part of it would place it nowhere.
        if (!isText && o.contains(QStringLiteral("price2")) && o.contains(QStringLiteral("moment2"))
            && o.contains(QStringLiteral("correctX2"))) {
            d.price2 = readNum(o.value(QStringLiteral("price2")));
            d.moment2 = readMoment(o.value(QStringLiteral("moment2")));
            d.correctX2 = readNum(o.value(QStringLiteral("correctX2")));
        }
        if (o.contains(QStringLiteral("scale_factor")))
            d.scale_factor = readNum(o.value(QStringLiteral("scale_factor")));
    }
    // Read without a check for the key, so an absent visType becomes 0.
    d.visType = o.value(QStringLiteral("visType")).toInt();
    d.color = TnUtils::StrToColor(o.value(QStringLiteral("color")).toString());
    if (o.contains(QStringLiteral("url")))
        d.url = o.value(QStringLiteral("url")).toString();
    if (isText)
        d.text = o.value(QStringLiteral("text")).toString();
    // toJson writes no pen keys for a text, so reading one sets both pen fields to 0.
    d.penStyle = o.value(QStringLiteral("penStyle")).toInt();
    d.penWidth = o.value(QStringLiteral("penWidth")).toInt();
    if (!isText && o.contains(QStringLiteral("ray")))
        d.ray = o.value(QStringLiteral("ray")).toInt();
    if (!isText && o.contains(QStringLiteral("transparency")))
        d.transparency = o.value(QStringLiteral("transparency")).toInt();
    if (isText || isFibo)
        d.fontSize = o.value(QStringLiteral("fontSize")).toInt();
    // Depends on the key alone; toJson writes it for rectangles and fibos.
    if (o.contains(QStringLiteral("mid_line")))
        d.mid_line = o.value(QStringLiteral("mid_line")).toBool();
    if (isFibo && o.contains(QStringLiteral("fiboList"))) {
        // Without the clear, the stored levels would be added behind those the item already has.
        // When the key is absent, the old levels stay.
        d.fiboList.clear();
        const QJsonArray levels = o.value(QStringLiteral("fiboList")).toArray();
        for (const QJsonValue &v : levels)
            d.fiboList.append(readNum(v));
    }
    if (isFibo && o.contains(QStringLiteral("fiboColor")))
        d.fiboColor = TnUtils::StrToColor(o.value(QStringLiteral("fiboColor")).toString());
    if (d.drawType == TnQmlType::DtProfile) {
        // A new object is made on each read, so other items that share the old pointer keep their
        // settings unchanged. createUserProfileProp runs before the stored text is applied and
        // also when there is none, so a profile drawing always ends up with settings.
        auto settings = QSharedPointer<TnBaseProp>::create();
        settings->createUserProfileProp();
        if (o.contains(QStringLiteral("profProp")))
            settings->fromJson(o.value(QStringLiteral("profProp")).toString().toUtf8());
        d.profProp = settings;
    } else {
        // Drops the settings left over when the item was a profile before.
        d.profProp.reset();
    }
}

bool DrawItem::isVisibleOn(int chartKind, int chartTf, bool hideGlobal) const
{
    // On a chart of nonzero kind the kind alone has to match and the time frame is ignored. Kind 0
    // needs the same time frame too: a drawing with tf 300 is at home on a 300 chart, not on a 60
    // one.
    const bool own = chartKind != 0 ? chartTypeStr == chartKind
                                    : chartTypeStr == 0 && tf == chartTf;
    if (own)
        return true;
    // Comes after the own-chart test, so hideGlobal hides only drawings that belong to other
    // charts.
    if (hideGlobal || visType == TnQmlType::VtOwner)
        return false;
    if (visType == TnQmlType::VtAllWin)
        return true;
    // The visibility types left compare time frames, which calls for kind 0 on both sides.
    if (chartKind != 0 || chartTypeStr != 0)
        return false;
    // VtLessTf shows a drawing on its own and smaller time frames: one with tf 3600 appears on a
    // 300 chart but not on an 86400 one. A chartTf below 1 never matches it.
    return visType == TnQmlType::VtAllTf
           || (visType == TnQmlType::VtLessTf && tf >= chartTf && chartTf >= 1);
}
