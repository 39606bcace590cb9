/*
 * Stores named limit lists, found by object type, name and data type together, and turns them to
 * and from JSON. The items are owned through raw pointers; unlike the shared limit sets, a load
 * deletes them all and builds new ones, so item pointers and indexes from indexOf do not outlive a
 * successful fromJson.
 */
#include "limits/tnlimittemplate.h"

#include "limits/limitlist.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLimits)

TnLimitTemplate::~TnLimitTemplate()
{
    qDeleteAll(items);
}

int TnLimitTemplate::indexOf(const QString &objType, const QString &name,
                             LimitTypes::DataType dataType) const
{
    for (int i = 0; i < items.size(); ++i) {
        const LimitTemplateItem *item = items.at(i);
        if (item->dataType == dataType && item->objType == objType && item->name == name)
            return i;
    }
    return -1;
}

QByteArray TnLimitTemplate::toJson() const
{
    QJsonArray arr;
    for (const LimitTemplateItem *item : items) {
        // saved brings back the keys that the inserts below do not name; those they do name get
        // the item's current values.
        QJsonObject o = item->saved;
        o.insert(QStringLiteral("objType"), item->objType);
        o.insert(QStringLiteral("name"), item->name);
        o.insert(QStringLiteral("dataType"), LimitList::DataTypeToStr(item->dataType));
        o.insert(QStringLiteral("data"), QString::fromUtf8(item->list.toJson()));
        arr.append(o);
    }
    return TnUtils::ArrayToJson(arr);
}

bool TnLimitTemplate::fromJson(const QByteArray &json)
{
    QJsonArray arr;
    if (!TnUtils::JsonToArray(json, &arr)) {
        qCWarning(lcLimits) << "Limit templates do not parse; the templates held are kept";
        return false;
    }
    // Reached only once the text has parsed as an array, so a failed load costs no template.
    qDeleteAll(items);
    items.clear();
    for (const QJsonValue &v : std::as_const(arr)) {
        const QJsonObject o = v.toObject();
        auto *item = new LimitTemplateItem(
                o.value(QStringLiteral("objType")).toString(),
                o.value(QStringLiteral("name")).toString(),
                LimitList::StrToDataType(o.value(QStringLiteral("dataType")).toString()));
        const QJsonValue data = o.value(QStringLiteral("data"));
        // Without a string here the item is still added, with its list as constructed.
        if (data.isString())
            item->list.fromJson(data.toString().toUtf8());
        item->saved = o;
        items.append(item);
    }
    return true;
}
