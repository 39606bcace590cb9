/*
 * Stores limit states in a vector offset by the first key, with a hash for keys that don't fit. A
 * key lives in one of the two at a time, which lookup, removal and the size all rely on.
 */
#include "limits/limithighlighttable.h"

namespace {

// Slots added beyond the used ones before a key far above them goes to the hash instead.
constexpr qint64 kGrowSlack = 4096;

} // namespace

LimitCellState *LimitHighlightTable::slot(qint64 key, bool grow)
{
    if (key <= 0)
        return nullptr;
    if (base == 0) {
        if (!grow)
            return nullptr;
        base = key;
    }
    if (key < base)
        return nullptr;
    const qint64 at = key - base;
    const qint64 have = qint64(states.size());
    if (at >= have) {
        // With 1000 slots, offsets up to 6095 grow the vector and 6096 goes to the hash, so one
        // distant key cannot claim a huge block.
        if (!grow || at >= have * 2 + kGrowSlack)
            return nullptr;
        states.resize(size_t(at + 1));
        used.resize(size_t(at + 1), false);
    }
    return &states[size_t(at)];
}

LimitCellState *LimitHighlightTable::findSpilled(qint64 key)
{
    const auto it = spill.find(key);
    return it != spill.end() ? &*it : nullptr;
}

const LimitCellState *LimitHighlightTable::constFind(qint64 key) const
{
    return const_cast<LimitHighlightTable *>(this)->find(key);
}

LimitCellState *LimitHighlightTable::insert(qint64 key, const LimitCellState &value)
{
    // A key once spilled stays in the hash even when the vector has since grown past it; otherwise
    // it would be stored twice.
    if (!spill.contains(key)) {
        if (LimitCellState *s = slot(key, true)) {
            const size_t at = size_t(key - base);
            if (!used[at]) {
                used[at] = true;
                ++count;
            }
            *s = value;
            return s;
        }
    }
    return &*spill.insert(key, value);
}

LimitCellState &LimitHighlightTable::operator[](qint64 key)
{
    if (LimitCellState *s = find(key))
        return *s;
    return *insert(key, LimitCellState());
}

bool LimitHighlightTable::remove(qint64 key)
{
    if (key > 0 && base != 0 && key >= base && key - base < qint64(states.size())) {
        const size_t at = size_t(key - base);
        if (used[at]) {
            // The slot stays in place, marked unused, so the other keys keep their offsets.
            used[at] = false;
            states[at] = LimitCellState();
            --count;
            return true;
        }
    }
    return spill.remove(key);
}

void LimitHighlightTable::clear()
{
    // With base 0, the next positive key inserted becomes the new start of the vector.
    base = 0;
    states.clear();
    used.clear();
    count = 0;
    spill.clear();
}

void LimitHighlightTable::squeeze()
{
    states.shrink_to_fit();
    used.shrink_to_fit();
    spill.squeeze();
}
