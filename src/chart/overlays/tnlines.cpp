/*
 * Owns one LineList per symbol and saves them all as one JSON array. Edits in any list arrive
 * through onChanged and set the changed flag, which a successful read clears.
 */
#include "chart/overlays/tnlines.h"

#include "chart/overlays/linelist.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSet>

TnLines::TnLines(QObject *parent)
    : QObject(parent)
{
}

TnLines::~TnLines()
{
    // The lists have no QObject parent, so they must be deleted here.
    qDeleteAll(lists);
}

LineList *TnLines::createList(qint32 symbolId)
{
    auto *list = new LineList(symbolId);
    connect(list, &LineList::onChanged, this, &TnLines::slot_Changed);
    lists.append(list);
    return list;
}

LineList *TnLines::getLineList(qint32 symbolId, bool create)
{
    for (LineList *list : std::as_const(lists)) {
        if (list->idSymbol == symbolId)
            return list;
    }
    return create ? createList(symbolId) : nullptr;
}

QByteArray TnLines::toJson() const
{
    QJsonArray arr;
    for (const LineList *list : lists) {
        if (list->lines.isEmpty())
            continue;
        QJsonObject o;
        o.insert(QStringLiteral("idSymbol"), list->idSymbol);
        // The inner list is stored as a string holding JSON, not as a nested object, so fromJson
        // parses twice: the array here, then each text in LineList.
        o.insert(QStringLiteral("list"), QString::fromUtf8(list->toJson()));
        arr.append(o);
    }
    return TnUtils::ArrayToJson(arr);
}

Q_DECLARE_LOGGING_CATEGORY(lcLines)

bool TnLines::fromJson(const QByteArray &json)
{
    QJsonArray arr;
    // Parsed before any list is cleared, so a failure leaves everything as it was.
    if (!TnUtils::JsonToArray(json, &arr)) {
        // An unreadable text keeps the lines the charts show.
        qCWarning(lcLines) << "User lines do not parse; the current lines are kept";
        return false;
    }
    // Charts keep pointers to these lists, so they are refilled in place.
    for (LineList *list : std::as_const(lists))
        list->lines.clear();
    QSet<qint32> filled;
    for (const QJsonValue &v : std::as_const(arr)) {
        const QJsonObject o = v.toObject();
        const qint32 id = o.value(QStringLiteral("idSymbol")).toInt();
        LineList *list = getLineList(id, true);
        const QByteArray text = o.value(QStringLiteral("list")).toString().toUtf8();
        if (filled.contains(id)) {
            // A second entry for the same symbol adds its lines.
            LineList extra(id);
            // LineList::fromJson clears its own lines first, so reading into the existing list
            // would lose the first entry's lines; a temporary list avoids that.
            extra.fromJson(text);
            list->lines.append(extra.lines);
        } else {
            list->fromJson(text);
            // The list's own idSymbol key must not move it to another symbol.
            list->idSymbol = id;
            filled.insert(id);
        }
    }
    changed = false;
    return true;
}

void TnLines::slot_Changed(const LineItem &, UpdateKind)
{
    changed = true;
}
