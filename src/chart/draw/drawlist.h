#ifndef DRAWLIST_H
#define DRAWLIST_H

#include "chart/draw/drawitem.h"
#include "chart/overlays/lineitem.h"
#include "records/tnbasejson.h"

#include <QList>
#include <QObject>

#include <functional>

// The drawings of one instrument, in the order they were added and are painted.
class DrawList : public QObject, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
public:
    explicit DrawList(int idSymbol, QObject *parent = nullptr);

    // Index of the drawing with that uuid; -1 for none.
    int indexOf(const QUuid &uuid) const;

    QByteArray toJson() const override;
    // Drawings without a creation date or older than 730 days are dropped. An unreadable
    // text leaves the list as it was and gives false.
    bool fromJson(const QByteArray &json) override;

    // Days a drawing is kept after its creation date.
    static constexpr int MaxAgeDays = 730;

    int idSymbol = 0;
    QList<DrawItem> list;
    // Current UTC time for the age rule; null: the system clock.
    std::function<QDateTime()> clock;

signals:
    // Emitted by whoever changed the list, after the change.
    void onChanged(const DrawItem &draw, UpdateKind kind);
};

#endif // DRAWLIST_H
