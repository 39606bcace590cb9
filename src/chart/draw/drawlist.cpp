/*
 * Finds, stores and reloads the drawings of one instrument as a JSON object with idSymbol and
 * list, leaving outdated drawings behind on reading.
 */
#include "chart/draw/drawlist.h"

#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDraws, "tarnex.chart.draws")

DrawList::DrawList(int idSymbol, QObject *parent)
    : QObject(parent)
    , idSymbol(idSymbol)
{
}

int DrawList::indexOf(const QUuid &uuid) const
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).uuid == uuid)
            return i;
    }
    return -1;
}

QByteArray DrawList::toJson() const
{
    QJsonArray draws;
    for (const DrawItem &d : list)
        draws.append(DrawItem::toJson(d, true));
    QJsonObject root;
    root.insert(QStringLiteral("idSymbol"), idSymbol);
    root.insert(QStringLiteral("list"), draws);
    return TnUtils::ObjectToJson(root);
}

bool DrawList::fromJson(const QByteArray &json)
{
    QJsonObject root;
    if (!TnUtils::JsonToObject(json, &root)) {
        qCWarning(lcDraws) << "Unreadable drawings of symbol" << idSymbol
                           << "; the drawings held are kept";
        return false;
    }
    const QDate today = (clock ? clock() : QDateTime::currentDateTimeUtc()).toUTC().date();
    // A drawing created exactly 730 days ago equals cut and stays; one a day older is dropped.
    const QDate cut = today.addDays(-MaxAgeDays);
    QList<DrawItem> read;
    const QJsonArray draws = root.value(QStringLiteral("list")).toArray();
    for (const QJsonValue &v : draws) {
        DrawItem d;
        DrawItem::fromJson(d, v.toObject(), true);
        if (d.cdate.isValid() && d.cdate >= cut)
            read.append(d);
    }
    // The members change only here, after the text has parsed, and no onChanged is emitted for the
    // replacement. A text without idSymbol sets it to 0.
    idSymbol = root.value(QStringLiteral("idSymbol")).toInt();
    list = read;
    return true;
}
