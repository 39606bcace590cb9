#ifndef TNLIMIT_H
#define TNLIMIT_H

#include "limits/limittypes.h"
#include "records/tnbasejson.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class LimitList;

// The limit set of one window kind on one instrument, time frame and extra key: at most
// one rule list per kind of value. The set owns its lists and re-sends their signals.
class TnLimit : public QObject, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
public:
    TnLimit(const QString &objType, qint32 idSymbol, qint32 tf, const QString &addParam,
            QObject *parent = nullptr);
    ~TnLimit() override;

    // The first list of that type; with create a missing one is appended.
    LimitList *getLimitList(LimitTypes::DataType type, bool create);
    const QList<LimitList *> &lists() const { return limitLists; }

    // The array of {"dataType", "uuid", "limit"} objects, compact.
    QByteArray toJson() const override;
    // Quiet. A list of a type already held keeps its object and is refilled, so models
    // handed out stay valid; lists the text no longer names are emptied. Text that is
    // not a JSON array is logged and leaves the lists as they were.
    bool fromJson(const QByteArray &json) override;
    // Empties every list, keeping the objects.
    void clearLists();
    // onChanged once for each list's data type, then onAnnounced.
    void announceLists();
    // Inside announceLists: an onChanged of a whole set's announcement.
    bool announcing() const { return inAnnouncement; }

    const QString objType;
    const qint32 idSymbol;
    const qint32 tf;
    const QString addParam;

signals:
    void onChanged(LimitTypes::DataType pType);
    void onAlertPocChanged();
    // The end of announceLists, so a window can apply a reloaded set once.
    void onAnnounced();

private:
    LimitList *newList(LimitTypes::DataType type);
    LimitList *addList(LimitTypes::DataType type);

    QList<LimitList *> limitLists;
    // Each list's saved element, so keys this version does not know survive a save.
    QList<QJsonObject> extras;
    bool inAnnouncement = false;
};

#endif // TNLIMIT_H
