/*
 * Converts a whole layout to and from one compact JSON object. Each window record does its own
 * conversion, while the desktops travel as a string value, not as nested JSON, and are not parsed
 * here.
 */
#include "layout/tnlayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLayouts)

QByteArray TnLayout::toJson() const
{
    QJsonArray items;
    for (const TnLayoutData &rec : list)
        items.append(rec.toObject());
    QJsonObject o;
    o.insert(QStringLiteral("list"), items);
    o.insert(QStringLiteral("desktop"), desktop);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool TnLayout::fromJson(const QByteArray &json)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (!doc.isObject()) {
        qCWarning(lcLayouts) << "Layout text not read:" << err.errorString();
        return false;
    }
    // Cleared after the check above, so unreadable text leaves the previous layout untouched.
    list.clear();
    const QJsonObject o = doc.object();
    const QJsonArray items = o.value(QLatin1String("list")).toArray();
    for (const QJsonValue &v : items) {
        if (!v.isObject())
            continue;
        // A fresh record for each entry, so keys missing from one window take defaults and not the
        // previous window's values.
        TnLayoutData rec;
        rec.fromObject(v.toObject());
        list.append(rec);
    }
    desktop = o.value(QLatin1String("desktop")).toString();
    return true;
}
