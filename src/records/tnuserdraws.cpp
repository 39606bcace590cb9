#include "records/tnuserdraws.h"

#include "app/tnutils.h"

#include <QJsonArray>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUserDraws, "tarnex.userdraws")

TnUserDraws::TnUserDraws(QObject *parent)
    : QObject(parent)
{
    store.insert(QStringLiteral("list"), QJsonArray());
    store.insert(QStringLiteral("fiboListDef"),
                 QJsonArray{QStringLiteral("23.6"), QStringLiteral("38.2"), QStringLiteral("50"),
                            QStringLiteral("61.8"), QStringLiteral("76.4"),
                            QStringLiteral("-100")});
    store.insert(QStringLiteral("fiboColorDef"), QStringLiteral("#c0c0c0"));
    store.insert(QStringLiteral("fiboFontSizeDef"), 14);
    store.insert(QStringLiteral("fiboPenWidthDef"), 1);
    store.insert(QStringLiteral("fiboMidLine"), false);
    store.insert(QStringLiteral("fiboRay"), 0);
}

QByteArray TnUserDraws::toJson() const
{
    return TnUtils::ObjectToJson(store);
}

bool TnUserDraws::fromJson(const QByteArray &json)
{
    QJsonObject read;
    if (!TnUtils::JsonToObject(json, &read)) {
        qCWarning(lcUserDraws) << "Drawings do not parse; the drawings held are kept";
        return false;
    }
    // The lists are replaced; defaults the text lacks keep their values.
    store.insert(QStringLiteral("list"), QJsonArray());
    for (auto it = read.constBegin(); it != read.constEnd(); ++it)
        store.insert(it.key(), it.value());
    changed = false;
    return true;
}
