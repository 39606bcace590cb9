#ifndef CLASSICSYMSAVE_H
#define CLASSICSYMSAVE_H

#include <QChar>
#include <QColor>
#include <QList>

// One TPO letter and its colour.
struct TpoLetter
{
    QChar symbol;
    QColor color;
};

// The TPO letters of a chart, in period order. Their JSON form comes with the chart
// settings record.
class ClassicSymSave
{
public:
    // 48 letters: "A".."Q", "a".."z", "R".."V", each "#C0C0C0".
    void setDefaults();

    bool changed = false;
    QList<TpoLetter> letters;
};

#endif // CLASSICSYMSAVE_H
