#ifndef TNLINES_H
#define TNLINES_H

#include "chart/overlays/lineitem.h"
#include "records/tnbasejson.h"

#include <QList>
#include <QObject>

class LineList;

// The user's whole set of lines, one list per symbol id; saved as "userLines".
class TnLines : public QObject, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
public:
    explicit TnLines(QObject *parent = nullptr);
    ~TnLines() override;

    // The symbol's list; with create a missing one is made.
    LineList *getLineList(qint32 symbolId, bool create);

    QByteArray toJson() const override;
    // Lists keep their identity across reads: windows may hold them. A list the text no
    // longer has is emptied, not deleted.
    bool fromJson(const QByteArray &json) override;

    bool changed = false;
    QList<LineList *> lists;

public slots:
    void slot_Changed(const LineItem &line, UpdateKind kind);

private:
    LineList *createList(qint32 symbolId);
};

#endif // TNLINES_H
