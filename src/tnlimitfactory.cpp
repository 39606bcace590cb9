/*
 * Owns the limit sets and saves or loads them together as one JSON array. A set is found by its
 * four identifying values, and new ones, whether requested or loaded, go through addSet(), which
 * wires their signals to the slots here. Those slots raise the changed flag and pass the signal
 * on. Loading replaces every set, so a pointer from getLimit() must not be used after fromJson().
 */
#include "tnlimitfactory.h"

#include "tnlimit.h"
#include "tnutils.h"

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

// Searches linearly and returns the first set that matches on all four values; without create, a
// miss gives null. Creating a set does not raise changed.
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

TnLimit *TnLimitFactory::addSet(const QString &objType, qint32 idSymbol, qint32 tf,
                                const QString &addParam)
{
    // The set gets no parent, so clearSets() is what deletes it.
    auto *set = new TnLimit(objType, idSymbol, tf, addParam);
    connect(set, &TnLimit::onChanged, this, &TnLimitFactory::slot_Changed);
    connect(set, &TnLimit::onAlertPocChanged, this, &TnLimitFactory::slot_AlertPocChanged);
    sets.append(set);
    // extras runs parallel to sets: entry i belongs to set i, so both lists must grow and empty
    // together.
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
        // Starting from the loaded object preserves fields this class does not know. An entry read
        // with an additional "foo": 1 is written back with it, while the five fields below are
        // overwritten with current values.
        QJsonObject o = extras.at(i);
        o.insert(QStringLiteral("objType"), set->objType);
        o.insert(QStringLiteral("idSymbol"), set->idSymbol);
        o.insert(QStringLiteral("tf"), set->tf);
        o.insert(QStringLiteral("addParam"), set->addParam);
        // The list is nested as a string holding JSON text, not as an array, and fromJson()
        // accepts only that form.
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
    // Runs only after the whole text has parsed, so damaged input costs none of the held sets.
    clearSets();
    for (const QJsonValue &v : std::as_const(arr)) {
        const QJsonObject o = v.toObject();
        TnLimit *set = addSet(o.value(QStringLiteral("objType")).toString(),
                              o.value(QStringLiteral("idSymbol")).toInt(),
                              o.value(QStringLiteral("tf")).toInt(),
                              o.value(QStringLiteral("addParam")).toString());
        extras.last() = o;
        const QJsonValue list = o.value(QStringLiteral("list"));
        if (list.isString())
            set->fromJson(list.toString().toUtf8());
    }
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
