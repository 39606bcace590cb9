#ifndef CLASSICSYMSAVE_H
#define CLASSICSYMSAVE_H

#include "records/tnbasejson.h"

#include <QChar>
#include <QColor>
#include <QList>

// One TPO letter and its colour.
struct TpoLetter
{
    QChar symbol;
    QColor color;
};

// The TPO letters of a chart, in period order, saved as a JSON array of {"s", "c"}.
class ClassicSymSave : public TnBaseJSON
{
public:
    // 48 letters: "A".."Q", "a".."z", "R".."V", each "#C0C0C0"; clears the changed flag.
    void setDefaults();

    QByteArray toJson() const override;
    // Colours the letters that the array names; the list keeps its 48 entries and order.
    // False (nothing changed) when the text is no JSON array.
    bool fromJson(const QByteArray &json) override;

    // Set by a read or a user edit; while clear the chart record leaves the letters out.
    bool changed = false;
    QList<TpoLetter> letters;
};

#endif // CLASSICSYMSAVE_H
