#ifndef TNLIMITFACTORY_H
#define TNLIMITFACTORY_H

#include "limits/limittypes.h"
#include "records/tnbasejson.h"

#include <QJsonObject>
#include <QList>
#include <QObject>

class TnLimit;

// All shared limit sets of the application; saved as the user parameter "globalLimit".
// A window takes its set with getLimit(..., true) and connects the set's onChanged (or,
// for every set at once, the factory's onChanged) to its slot_LimitChanged.
class TnLimitFactory : public QObject, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
public:
    explicit TnLimitFactory(QObject *parent = nullptr);
    ~TnLimitFactory() override;

    // The first set with exactly these keys; with create a missing one is appended
    // (creating does not mark the factory changed).
    TnLimit *getLimit(const QString &objType, qint32 idSymbol, qint32 tf,
                      const QString &addParam, bool create);

    QByteArray toJson() const override;
    // Reload in place: a set whose four keys come back keeps its object and is refilled,
    // sets the text no longer names are emptied (never deleted while windows hold them);
    // each kept set announces its lists, then the changed flag is cleared. Text that is
    // not a JSON array is logged and leaves the sets (and the flag) as they were.
    bool fromJson(const QByteArray &json) override;

    const QList<TnLimit *> &limits() const { return sets; }

    // Set by any change of a set; the save tick clears it.
    bool changed = false;

signals:
    // Re-sent for a change in any set, after the changed flag was set.
    void onChanged(LimitTypes::DataType pType);
    void onAlertPocChanged();

public slots:
    void slot_Changed(LimitTypes::DataType pType);
    void slot_AlertPocChanged();

private:
    TnLimit *newSet(const QString &objType, qint32 idSymbol, qint32 tf, const QString &addParam);
    TnLimit *addSet(const QString &objType, qint32 idSymbol, qint32 tf, const QString &addParam);
    void clearSets();

    QList<TnLimit *> sets;
    // Each set's saved object, so keys this version does not know survive a save.
    QList<QJsonObject> extras;
};

#endif // TNLIMITFACTORY_H
