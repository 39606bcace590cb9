#ifndef LIMITHIGHLIGHTTABLE_H
#define LIMITHIGHLIGHTTABLE_H

#include "limits/limitapplyg.h"

#include <QHash>

#include <vector>

// Limit states by cell key, for keys handed out from a counter: a key from the first one
// stored after a clear upwards sits in a vector, so a pass over the items in
// order reads memory in order; any other key (below it, or far above) goes to a hash.
// Lookups give a pointer, null when the key holds nothing; an insert may move the states.
class LimitHighlightTable
{
public:
    using iterator = LimitCellState *;
    using const_iterator = const LimitCellState *;

    // Inline: the live limit checks look a key up for every cell of a bar.
    LimitCellState *find(qint64 key)
    {
        if (base != 0 && key >= base) {
            const quint64 at = quint64(key - base);
            if (at < states.size() && used[at])
                return &states[at];
        }
        return spill.isEmpty() ? nullptr : findSpilled(key);
    }
    const LimitCellState *find(qint64 key) const { return constFind(key); }
    const LimitCellState *constFind(qint64 key) const;
    LimitCellState *end() { return nullptr; }
    const LimitCellState *end() const { return nullptr; }
    const LimitCellState *cend() const { return nullptr; }
    bool contains(qint64 key) const { return constFind(key) != nullptr; }
    // The state under key, replaced when one was there.
    LimitCellState *insert(qint64 key, const LimitCellState &value);
    // The state under key; a default one is stored first when there is none.
    LimitCellState &operator[](qint64 key);
    bool remove(qint64 key);
    qsizetype size() const { return count + spill.size(); }
    bool isEmpty() const { return size() == 0; }
    void clear();
    void squeeze();

private:
    LimitCellState *slot(qint64 key, bool grow);
    LimitCellState *findSpilled(qint64 key);

    qint64 base = 0;  // key of states[0]; 0 while none is in use
    std::vector<LimitCellState> states;
    std::vector<bool> used;
    qsizetype count = 0;
    QHash<qint64, LimitCellState> spill;
};

#endif // LIMITHIGHLIGHTTABLE_H
