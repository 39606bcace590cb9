#ifndef MWLINKEDWIN_H
#define MWLINKEDWIN_H

#include "records/tnbasejson.h"

#include <QSet>
#include <QUuid>

// The windows that follow a Market Watch's row selection, by window id.
struct MWLinkedWin : TnBaseJSON
{
    // A compact array of braced window ids.
    QByteArray toJson() const override;
    // Empties the set first; false (set empty) when the text is not an array.
    bool fromJson(const QByteArray &json) override;

    QSet<QUuid> wins;
};

#endif // MWLINKEDWIN_H
