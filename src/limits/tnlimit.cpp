/*
 * Holds the rule lists of one limit set and carries them to and from JSON. limitLists and extras
 * are matched by index, so addList and fromJson change both together. Both create lists through
 * newList, which ties each list's signals to the set's own. A load does not announce itself; a
 * caller that wants listeners to read the set again runs announceLists afterwards.
 */
#include "limits/tnlimit.h"

#include "limits/limitlist.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QUuid>

Q_DECLARE_LOGGING_CATEGORY(lcLimits)

namespace {

const QByteArray kEmptyList = QByteArrayLiteral("{\"list\":[]}");

} // namespace

TnLimit::TnLimit(const QString &objType, qint32 idSymbol, qint32 tf, const QString &addParam,
                 QObject *parent)
    : QObject(parent)
    , objType(objType)
    , idSymbol(idSymbol)
    , tf(tf)
    , addParam(addParam)
{
}

TnLimit::~TnLimit()
{
    // newList passes no parent, so the lists are freed here.
    qDeleteAll(limitLists);
}

LimitList *TnLimit::getLimitList(LimitTypes::DataType type, bool create)
{
    for (LimitList *list : std::as_const(limitLists)) {
        if (list->dataType() == type)
            return list;
    }
    return create ? addList(type) : nullptr;
}

LimitList *TnLimit::newList(LimitTypes::DataType type)
{
    auto *list = new LimitList(type);
    // Signal to signal: the data type travels unchanged.
    connect(list, &LimitList::onChanged, this, &TnLimit::onChanged);
    connect(list, &LimitList::onAlertPocChanged, this, &TnLimit::onAlertPocChanged);
    return list;
}

LimitList *TnLimit::addList(LimitTypes::DataType type)
{
    LimitList *list = newList(type);
    limitLists.append(list);
    extras.append(QJsonObject());
    return list;
}

QByteArray TnLimit::toJson() const
{
    QJsonArray arr;
    for (int i = 0; i < limitLists.size(); ++i) {
        const LimitList *list = limitLists.at(i);
        // Starts from the element as it was read; insert replaces a key already there, so the live
        // type, uuid and rows win over the saved ones.
        QJsonObject o = extras.at(i);
        o.insert(QStringLiteral("dataType"), LimitList::DataTypeToStr(list->dataType()));
        o.insert(QStringLiteral("uuid"), list->uuid.toString(QUuid::WithBraces));
        o.insert(QStringLiteral("limit"), QString::fromUtf8(list->toJson()));
        arr.append(o);
    }
    return TnUtils::ArrayToJson(arr);
}

bool TnLimit::fromJson(const QByteArray &json)
{
    QJsonArray arr;
    if (!TnUtils::JsonToArray(json, &arr)) {
        qCWarning(lcLimits) << "Limit set" << objType << idSymbol << tf << addParam
                            << "does not parse; kept as it was";
        return false;
    }
    // Lists are taken over in text order; two elements of one type give two lists.
    QList<LimitList *> old = limitLists;
    QList<LimitList *> read;
    QList<QJsonObject> readExtras;
    for (const QJsonValue &v : std::as_const(arr)) {
        const QJsonObject o = v.toObject();
        const LimitTypes::DataType type =
                LimitList::StrToDataType(o.value(QStringLiteral("dataType")).toString());
        LimitList *list = nullptr;
        for (int i = 0; i < old.size(); ++i) {
            if (old.at(i)->dataType() == type) {
                // Taking the list out of old stops a second element of the same type from claiming
                // it, and leaves in old just the lists the text did not name. With buy, sell held
                // and sell, sell read, the first sell reuses its list, the second gets a new one,
                // and buy ends up emptied at the back.
                list = old.takeAt(i);
                break;
            }
        }
        if (!list)
            list = newList(type);
        const QJsonValue uuid = o.value(QStringLiteral("uuid"));
        if (uuid.isString())
            list->uuid = QUuid::fromString(uuid.toString());
        // A limit that is not a string reads as an empty list.
        const QJsonValue limit = o.value(QStringLiteral("limit"));
        // A damaged list text keeps the rows held (none for a new list).
        list->fromJson(limit.isString() ? limit.toString().toUtf8() : kEmptyList);
        read.append(list);
        readExtras.append(o);
    }
    for (LimitList *list : std::as_const(old)) {
        list->fromJson(kEmptyList);
        read.append(list);
        readExtras.append(QJsonObject());
    }
    limitLists = read;
    extras = readExtras;
    return true;
}

void TnLimit::clearLists()
{
    // extras is left alone, so the next toJson still writes the keys it carries.
    for (LimitList *list : std::as_const(limitLists))
        list->fromJson(kEmptyList);
}

void TnLimit::announceLists()
{
    inAnnouncement = true;
    for (LimitList *list : std::as_const(limitLists))
        emit onChanged(list->dataType());
    // Lowered before onAnnounced, so a directly connected slot sees announcing() true during each
    // onChanged and false at the end.
    inAnnouncement = false;
    emit onAnnounced();
}
