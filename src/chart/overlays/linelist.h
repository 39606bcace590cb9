#ifndef LINELIST_H
#define LINELIST_H

#include "chart/overlays/lineitem.h"
#include "records/tnbasejson.h"

#include <QList>
#include <QObject>

struct LineUndoEntry;

// The user lines of one symbol, shared by every window of that symbol.
class LineList : public QObject, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
public:
    explicit LineList(qint32 idSymbol, QObject *parent = nullptr);

    // First index with the line's uuid; -1 for none.
    qint64 indexOf(const LineItem &line) const;
    qint64 indexOf(const QUuid &uuid) const;

    // Lines without their position and fired alerts are left out.
    QByteArray toJson() const override;
    // Replaces the lines; lines past their age are dropped. False (list empty) for
    // unreadable JSON.
    bool fromJson(const QByteArray &json) override;

    // One undo (redo false) or redo step of an edit, reported through onChanged. A line
    // already in the list is not added again; a line no longer there is not touched.
    bool applyUndo(const LineUndoEntry &entry, bool redo);

    bool changed = false;
    QList<LineItem> lines;
    qint32 idSymbol = 0;

signals:
    void onChanged(const LineItem &pLine, UpdateKind kind);

private:
    bool addOnce(const LineItem &line);
    bool removeByUuid(const QUuid &uuid);
    bool replaceByUuid(const QUuid &uuid, const LineItem &line);
};

#endif // LINELIST_H
