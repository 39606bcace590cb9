/*
 * Resets, reads and copies the highlight state of cells. Transparent stands for "no colour"
 * throughout, and key 0 for a cell that has no entry in the hash.
 */
#include "limits/limitapplyg.h"

namespace {

const QColor &transparent()
{
    static const QColor c(Qt::transparent);
    return c;
}

const LimitCellState &blankState()
{
    static const LimitCellState blank = [] {
        LimitCellState s;
        // A default QColor is invalid and does not equal transparent, so the colours are set
        // explicitly for the comparisons in getColors to work.
        s.font = s.back = s.border = transparent();
        return s;
    }();
    return blank;
}

} // namespace

void LimitApplyG::reset(LimitCellState &s)
{
    s = blankState();
}

void LimitApplyG::resetColors(LimitCellState &s)
{
    s.font = s.back = s.border = transparent();
    s.listUuid = QUuid();
    s.maxOnly = false;
}

void LimitApplyG::getColors(QColor &fontOut, QColor &backOut, QColor &borderOut) const
{
    const QColor transparent(Qt::transparent);
    if (font != transparent)
        fontOut = font;
    if (back != transparent)
        backOut = back;
    // Unlike the other two, the border is written in every case: a red back with a transparent
    // border gives a red border.
    borderOut = border != transparent ? border : back;
}

void LimitApplyHash::remove(Hash &hash, qint64 &key)
{
    if (key == 0)
        return;
    hash.remove(key);
    // The caller's key is zeroed too, so it no longer refers to the removed entry.
    key = 0;
}

void LimitApplyHash::get(const Hash &hash, qint64 key, LimitCellState &out)
{
    // Key 0 leaves out as it was, while a key without an entry overwrites it with a default state.
    if (key != 0)
        out = hash.value(key);
}

void LimitApplyHash::resetColors(Hash &hash, qint64 key)
{
    if (key == 0)
        return;
    auto it = hash.find(key);
    if (it != hash.end())
        LimitApplyG::resetColors(*it);
}

// Copies the highlight alone; if out is part of a LimitCellState, its alert and list fields stay.
void copyLimitApply(LimitApplyG &out, const LimitApplyG &in)
{
    out.isApply = in.isApply;
    out.font = in.font;
    out.back = in.back;
    out.border = in.border;
}
