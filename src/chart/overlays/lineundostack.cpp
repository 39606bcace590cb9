/*
 * Records line edits and walks back and forth through them with one index; the caller applies the
 * returned entry.
 */
#include "chart/overlays/lineundostack.h"

void LineUndoStack::clear()
{
    entries.clear();
    position = -1;
}

void LineUndoStack::push(const LineItem &line, qint32 action, const LineItem &changedLine)
{
    if (line.uuid.isNull())
        return;
    position = -1;
    entries.append({line, changedLine, action});
    while (entries.size() > MaxEntries)
        entries.removeFirst();
}

LineUndoEntry LineUndoStack::undo(bool &found)
{
    found = false;
    if (entries.isEmpty() || position == 0)
        return LineUndoEntry();
    // With 3 entries and position -1, undo returns entry 2 and leaves position 2; redo returns
    // entry 2 again and leaves 3, where redo stops.
    position = (position == -1 ? qint32(entries.size()) : position) - 1;
    found = true;
    return entries.at(position);
}

LineUndoEntry LineUndoStack::redo(bool &found)
{
    found = false;
    if (entries.isEmpty() || position < 0 || position >= entries.size())
        return LineUndoEntry();
    found = true;
    return entries.at(position++);
}
