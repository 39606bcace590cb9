#ifndef TNLIMITTEMPLATE_H
#define TNLIMITTEMPLATE_H

#include "limits/limitlist.h"
#include "limits/limittypes.h"
#include "records/tnbasejson.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// One named template: a copy of one limit list of a window kind (rows and POC settings;
// the list has its own uuid).
struct LimitTemplateItem
{
    LimitTemplateItem(const QString &objType, const QString &name, LimitTypes::DataType dataType)
        : list(dataType), objType(objType), name(name), dataType(dataType)
    {
        // A template keeps its POC settings whatever window it is loaded into.
        list.p_alertNewPOC = true;
    }
    LimitTemplateItem(const LimitTemplateItem &) = delete;
    LimitTemplateItem &operator=(const LimitTemplateItem &) = delete;

    LimitList list;
    QString objType;
    QString name;
    LimitTypes::DataType dataType;
    // The saved object, so keys this version does not know survive a save.
    QJsonObject saved;
};

// The named limit templates; saved as the user parameter "globalLimitTemplate".
class TnLimitTemplate final : public TnBaseJSON
{
public:
    TnLimitTemplate() = default;
    ~TnLimitTemplate();
    TnLimitTemplate(const TnLimitTemplate &) = delete;
    TnLimitTemplate &operator=(const TnLimitTemplate &) = delete;

    // The first item with exactly these keys, or -1.
    int indexOf(const QString &objType, const QString &name, LimitTypes::DataType dataType) const;

    QByteArray toJson() const override;
    // Text that is not a JSON array is logged and leaves the items as they were.
    bool fromJson(const QByteArray &json) override;

    QList<LimitTemplateItem *> items;
};

#endif // TNLIMITTEMPLATE_H
