/*
 * Finds, creates, saves and reloads the shared limit sets, each known by four keys. A change in a
 * list travels through its set's signal to the slots here, which raise the changed flag and send
 * it on. sets and extras are matched by index and must grow or be replaced together. A reload
 * refills held sets in place, swaps in the new order, announces the sets that were already held
 * and lowers the flag last.
 */
#include "limits/tnlimitfactory.h"

#include "limits/tnlimit.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLimits)

TnLimitFactory::TnLimitFactory(QObject *parent)
    : QObject(parent)
{
}

TnLimitFactory::~TnLimitFactory()
{
    clearSets();
}

TnLimit *TnLimitFactory::getLimit(const QString &objType, qint32 idSymbol, qint32 tf,
                                  const QString &addParam, bool create)
{
    for (TnLimit *set : std::as_const(sets)) {
        if (set->idSymbol == idSymbol && set->tf == tf && set->objType == objType
            && set->addParam == addParam)
            return set;
    }
    return create ? addSet(objType, idSymbol, tf, addParam) : nullptr;
}

TnLimit *TnLimitFactory::newSet(const QString &objType, qint32 idSymbol, qint32 tf,
                                const QString &addParam)
{
    // The set has no parent and is not yet in sets: the caller must add it there, with an entry in
    // extras, for it to be found, saved and freed.
    auto *set = new TnLimit(objType, idSymbol, tf, addParam);
    connect(set, &TnLimit::onChanged, this, &TnLimitFactory::slot_Changed);
    connect(set, &TnLimit::onAlertPocChanged, this, &TnLimitFactory::slot_AlertPocChanged);
    return set;
}

TnLimit *TnLimitFactory::addSet(const QString &objType, qint32 idSymbol, qint32 tf,
                                const QString &addParam)
{
    TnLimit *set = newSet(objType, idSymbol, tf, addParam);
    sets.append(set);
    extras.append(QJsonObject());
    return set;
}

void TnLimitFactory::clearSets()
{
    qDeleteAll(sets);
    sets.clear();
    extras.clear();
}

QByteArray TnLimitFactory::toJson() const
{
    QJsonArray arr;
    for (int i = 0; i < sets.size(); ++i) {
        const TnLimit *set = sets.at(i);
        QJsonObject o = extras.at(i);
        o.insert(QStringLiteral("objType"), set->objType);
        o.insert(QStringLiteral("idSymbol"), set->idSymbol);
        o.insert(QStringLiteral("tf"), set->tf);
        o.insert(QStringLiteral("addParam"), set->addParam);
        // The set's own JSON goes in as a string, and its lists' rows are strings inside that, so
        // reading unpacks one level at a time.
        o.insert(QStringLiteral("list"), QString::fromUtf8(set->toJson()));
        arr.append(o);
    }
    return TnUtils::ArrayToJson(arr);
}

bool TnLimitFactory::fromJson(const QByteArray &json)
{
    QJsonArray arr;
    if (!TnUtils::JsonToArray(json, &arr)) {
        qCWarning(lcLimits) << "Limit sets do not parse; the sets held are kept";
        return false;
    }
    // Windows and an open limit dialog point into the sets: a set whose keys come back
    // keeps its object and is refilled, one the text no longer names is emptied.
    QList<TnLimit *> old = sets;
    QList<TnLimit *> read;
    QList<QJsonObject> readExtras;
    QList<TnLimit *> held;
    for (const QJsonValue &v : std::as_const(arr)) {
        const QJsonObject o = v.toObject();
        const QString objType = o.value(QStringLiteral("objType")).toString();
        // toInt gives 0 for a value that is absent or not a number, so such an element belongs to
        // the set with key 0.
        const qint32 idSymbol = o.value(QStringLiteral("idSymbol")).toInt();
        const qint32 tf = o.value(QStringLiteral("tf")).toInt();
        const QString addParam = o.value(QStringLiteral("addParam")).toString();
        TnLimit *set = nullptr;
        for (int i = 0; i < old.size(); ++i) {
            TnLimit *s = old.at(i);
            if (s->idSymbol == idSymbol && s->tf == tf && s->objType == objType
                && s->addParam == addParam) {
                set = old.takeAt(i);
                held.append(set);
                break;
            }
        }
        // A new set stays out of held: no window has a pointer to it yet, so it is not announced.
        if (!set)
            set = newSet(objType, idSymbol, tf, addParam);
        const QJsonValue list = o.value(QStringLiteral("list"));
        // Text that does not parse leaves a reused set's lists as they were, while a value that is
        // not a string empties them.
        if (list.isString())
            set->fromJson(list.toString().toUtf8());
        else
            set->clearLists();
        read.append(set);
        readExtras.append(o);
    }
    for (TnLimit *set : std::as_const(old)) {
        set->clearLists();
        held.append(set);
        read.append(set);
        readExtras.append(QJsonObject());
    }
    // Replaced before the announcements, so a slot that calls getLimit meanwhile searches the new
    // sets.
    sets = read;
    extras = readExtras;
    // Windows re-apply each kind of limit; what was just read is not a change to save.
    for (TnLimit *set : std::as_const(held))
        set->announceLists();
    // Each announced list passes through slot_Changed, which raises the flag, so this must come
    // after the loop.
    changed = false;
    return true;
}

void TnLimitFactory::slot_Changed(LimitTypes::DataType pType)
{
    changed = true;
    emit onChanged(pType);
}

void TnLimitFactory::slot_AlertPocChanged()
{
    changed = true;
    emit onAlertPocChanged();
}
