/*
 * Keeps the user lines of one symbol and converts them to and from JSON, identifying each line by
 * its uuid. Undo and redo enter through applyUndo, which picks one of three private edits; each of
 * them looks the line up, changes the list and then emits onChanged, or returns false with nothing
 * touched or emitted. Loading fills the list directly and emits nothing, so listeners hear of
 * edits but not of reads. Writing leaves out optional fields that are unset, and reading relies on
 * that by testing for the keys.
 */
#include "chart/overlays/linelist.h"

#include "chart/overlays/lineundostack.h"
#include "tnbaseutils.h"
#include "app/tnqmltype.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTimeZone>

#include <cmath>

// Defined once here; other sources that log to this category, such as the one for TnLines, only
// declare it.
Q_LOGGING_CATEGORY(lcLines, "tarnex.chart.lines")

namespace {

// Writer and reader share these formats. A changed format makes stored creation dates unreadable,
// and fromJson skips every line without a valid one.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kMomentFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");
// Chart type assumed for a stored line that has no chartTypeStr key.
constexpr int kMarketWatch = 9;

// The stored text is UTC: read date and time apart so the machine's zone
// (and its daylight-saving gaps) never takes part.
QDateTime readUtc(const QJsonValue &v)
{
    // A missing or non-string value becomes an empty text, which splits into one part and so gives
    // an invalid QDateTime. "05/03/2024 14:30:00" gives two parts: 5 March and 14:30 UTC.
    const QStringList parts = v.toString().split(QLatin1Char(' '));
    if (parts.size() != 2)
        return QDateTime();
    const QDate d = QDate::fromString(parts.at(0), kDateFormat);
    const QTime t = QTime::fromString(parts.at(1), QStringLiteral("hh:mm:ss"));
    return d.isValid() && t.isValid() ? QDateTime(d, t, Qt::UTC) : QDateTime();
}

} // namespace

LineList::LineList(qint32 idSymbol, QObject *parent)
    : QObject(parent)
    , idSymbol(idSymbol)
{
}

qint64 LineList::indexOf(const LineItem &line) const
{
    return indexOf(line.uuid);
}

// Linear search; the edits below go through it, so a line is found by uuid even when its other
// fields differ.
qint64 LineList::indexOf(const QUuid &uuid) const
{
    for (qint64 i = 0; i < lines.size(); ++i) {
        if (lines.at(i).uuid == uuid)
            return i;
    }
    return -1;
}

QByteArray LineList::toJson() const
{
    QJsonArray list;
    for (const LineItem &l : lines) {
        if (l.alertFired || !l.hasPosition())
            continue;
        QJsonObject o;
        o.insert(QStringLiteral("uuid"), l.uuid.toString(QUuid::WithBraces));
        o.insert(QStringLiteral("cdate"), l.cdate.toString(kDateFormat));
        o.insert(QStringLiteral("lineType"), l.lineType);
        o.insert(QStringLiteral("linePos"), l.linePos);
        o.insert(QStringLiteral("textPos"), l.textPos);
        o.insert(QStringLiteral("penType"), l.penType);
        o.insert(QStringLiteral("visType"), l.visType);
        // NaN stands for "no price" and JSON has no number for it, so the key is omitted.
        if (!std::isnan(l.price))
            o.insert(QStringLiteral("price"), TnBaseUtils::doubleToString(12, l.price));
        // The format stops at seconds, so milliseconds do not survive a save. The conversion to
        // UTC must stay, because readUtc takes the text as UTC.
        if (l.moment.isValid())
            o.insert(QStringLiteral("moment"), l.moment.toUTC().toString(kMomentFormat));
        // The margin goes with the text: a line without text loses its noteMargin on saving and
        // gets the LineItem default when read.
        if (!l.text.isEmpty()) {
            o.insert(QStringLiteral("text"), l.text);
            o.insert(QStringLiteral("noteMargin"), l.noteMargin);
        }
        o.insert(QStringLiteral("labelColor"), TnUtils::ColorToStr(l.labelColor));
        o.insert(QStringLiteral("textColor"), TnUtils::ColorToStr(l.textColor));
        o.insert(QStringLiteral("areaSide"), l.areaSide);
        o.insert(QStringLiteral("areaSize"), l.areaSize);
        o.insert(QStringLiteral("areaTransp"), l.areaTransp);
        if (l.beginDate.isValid())
            o.insert(QStringLiteral("beginDate"), l.beginDate.toUTC().toString(kMomentFormat));
        if (l.endDate.isValid())
            o.insert(QStringLiteral("endDate"), l.endDate.toUTC().toString(kMomentFormat));
        o.insert(QStringLiteral("hide"), l.hide);
        o.insert(QStringLiteral("lock"), l.lock);
        // With alertSide 0 no alert key is written, not even the server ids, so the line comes
        // back with the LineItem alert defaults.
        if (l.alertSide != 0) {
            o.insert(QStringLiteral("alertSide"), l.alertSide);
            o.insert(QStringLiteral("alertMsg"), l.alertMsg);
            o.insert(QStringLiteral("alertSend"), l.alertSend);
            o.insert(QStringLiteral("alertRepeat"), l.alertRepeat);
            o.insert(QStringLiteral("alertFocus"), l.alertFocus);
            if (l.idAlert > 0 && l.sid > 0) {
                // The 64-bit id is stored as text because a JSON number is a double, exact only up
                // to 2^53. fromJson reads it back with toLongLong.
                o.insert(QStringLiteral("id_alert"), QString::number(l.idAlert));
                o.insert(QStringLiteral("sid"), l.sid);
            }
        }
        o.insert(QStringLiteral("tf"), l.tf);
        o.insert(QStringLiteral("chartTypeStr"), TnQmlType::tfConstToStr(l.chartType));
        list.append(o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("idSymbol"), idSymbol);
    root.insert(QStringLiteral("list"), list);
    return TnUtils::ObjectToJson(root);
}

bool LineList::fromJson(const QByteArray &json)
{
    // Cleared before parsing, so the old lines are gone even when the text turns out to be
    // unreadable.
    lines.clear();
    QJsonObject root;
    if (!TnUtils::JsonToObject(json, &root)) {
        qCWarning(lcLines) << "Unreadable user lines of symbol" << idSymbol;
        return false;
    }
    // A missing key gives 0. TnLines sets the id again after its call, so its lookup by symbol
    // keeps working.
    idSymbol = root.value(QStringLiteral("idSymbol")).toInt();
    // One UTC date serves all three cuts, so every line in a read is measured against the same
    // day.
    const QDate today = QDateTime::currentDateTimeUtc().date();
    const QDate cutTime = today.addDays(-370);
    const QDate cutMarketWatchTime = today.addDays(-40);
    const QDate cutPrice = today.addDays(-1100);

    const QJsonArray list = root.value(QStringLiteral("list")).toArray();
    for (const QJsonValue &v : list) {
        const QJsonObject o = v.toObject();
        LineItem l;
        l.uuid = QUuid::fromString(o.value(QStringLiteral("uuid")).toString());
        l.cdate = QDate::fromString(o.value(QStringLiteral("cdate")).toString(), kDateFormat);
        l.lineType = o.value(QStringLiteral("lineType")).toInt();
        l.linePos = o.value(QStringLiteral("linePos")).toInt();
        l.textPos = o.value(QStringLiteral("textPos")).toInt();
        l.penType = o.value(QStringLiteral("penType")).toInt();
        l.visType = o.value(QStringLiteral("visType")).toInt();
        l.tf = o.value(QStringLiteral("tf")).toInt();
        l.chartType = o.contains(QStringLiteral("chartTypeStr"))
                ? TnQmlType::strToTfConst(o.value(QStringLiteral("chartTypeStr")).toString())
                : kMarketWatch;

        // Without a creation date the age cannot be judged, so the line is dropped.
        if (!l.cdate.isValid())
            continue;
        // Price lines live longer than the others. At an age of 400 days a price line stays (limit
        // 1100) and any other line goes (limit 370). The comparison is strict, so a line exactly
        // 370 days old is still kept.
        if (l.isPriceLine() ? l.cdate < cutPrice : l.cdate < cutTime)
            continue;
        // A shorter limit for time lines on the market watch chart type: at 60 days such a line is
        // dropped here, while the same line on another chart type passes. Lines without
        // chartTypeStr fall under this too, so chartType must be read first.
        if (l.linePos == LineTypes::LpTime && l.chartType == kMarketWatch
            && l.cdate < cutMarketWatchTime)
            continue;

        if (o.contains(QStringLiteral("price"))) {
            bool ok = false;
            const double p = o.value(QStringLiteral("price")).toString().toDouble(&ok);
            // A price that does not parse becomes NaN, which the next toJson leaves out, instead
            // of a false price of 0.
            l.price = ok ? p : std::nan("");
        }
        if (o.contains(QStringLiteral("moment")))
            l.moment = readUtc(o.value(QStringLiteral("moment")));
        if (o.contains(QStringLiteral("text"))) {
            l.text = o.value(QStringLiteral("text")).toString();
            l.noteMargin = o.value(QStringLiteral("noteMargin")).toInt();
        }
        l.labelColor = TnUtils::StrToColor(o.value(QStringLiteral("labelColor")).toString());
        l.textColor = TnUtils::StrToColor(o.value(QStringLiteral("textColor")).toString());
        l.areaSide = o.value(QStringLiteral("areaSide")).toInt();
        l.areaSize = o.value(QStringLiteral("areaSize")).toInt();
        l.areaTransp = o.value(QStringLiteral("areaTransp")).toInt();
        if (o.contains(QStringLiteral("beginDate")))
            l.beginDate = readUtc(o.value(QStringLiteral("beginDate")));
        if (o.contains(QStringLiteral("endDate")))
            l.endDate = readUtc(o.value(QStringLiteral("endDate")));
        l.hide = o.value(QStringLiteral("hide")).toBool();
        l.lock = o.value(QStringLiteral("lock")).toBool();
        // The server alert needs both ids. isServerAlert is not stored; it is derived here and
        // stays false for an id of 0 or for text that is no number.
        if (o.contains(QStringLiteral("id_alert")) && o.contains(QStringLiteral("sid"))) {
            l.idAlert = o.value(QStringLiteral("id_alert")).toString().toLongLong();
            l.sid = o.value(QStringLiteral("sid")).toInt();
            l.isServerAlert = l.idAlert > 0;
        }
        if (o.contains(QStringLiteral("alertSide")))
            l.alertSide = o.value(QStringLiteral("alertSide")).toInt();
        if (o.contains(QStringLiteral("alertMsg")))
            l.alertMsg = o.value(QStringLiteral("alertMsg")).toBool();
        if (o.contains(QStringLiteral("alertSend")))
            l.alertSend = o.value(QStringLiteral("alertSend")).toBool();
        if (o.contains(QStringLiteral("alertRepeat")))
            l.alertRepeat = o.value(QStringLiteral("alertRepeat")).toBool();
        if (o.contains(QStringLiteral("alertFocus")))
            l.alertFocus = o.value(QStringLiteral("alertFocus")).toBool();
        lines.append(l);
    }
    return true;
}

bool LineList::addOnce(const LineItem &line)
{
    if (indexOf(line) >= 0)
        return false;
    // A deleted line restored by undo lands at the end of the list, not at its former index.
    lines.append(line);
    emit onChanged(line, UkAdded);
    return true;
}

bool LineList::removeByUuid(const QUuid &uuid)
{
    const qint64 i = indexOf(uuid);
    if (i < 0)
        return false;
    // The line is copied out first, because the signal still has to carry it after it has left the
    // list.
    const LineItem gone = lines.takeAt(i);
    emit onChanged(gone, UkDeleted);
    return true;
}

bool LineList::replaceByUuid(const QUuid &uuid, const LineItem &line)
{
    const qint64 i = indexOf(uuid);
    if (i < 0)
        return false;
    // The index stays the same, so a change does not alter the order of the lines.
    lines[i] = line;
    emit onChanged(line, UkChanged);
    return true;
}

// Undo applies the opposite of the recorded action and redo repeats it. For an UkDeleted entry
// undo adds the line again and redo removes it; for UkChanged undo puts back entry.line and redo
// puts in changedLine. An unknown action changes nothing and returns false.
bool LineList::applyUndo(const LineUndoEntry &entry, bool redo)
{
    switch (entry.action) {
    case UkAdded:
        return redo ? addOnce(entry.line) : removeByUuid(entry.line.uuid);
    case UkDeleted:
        return redo ? removeByUuid(entry.line.uuid) : addOnce(entry.line);
    case UkChanged:
        return replaceByUuid(entry.line.uuid, redo ? entry.changedLine : entry.line);
    default:
        return false;
    }
}
