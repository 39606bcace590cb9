#ifndef LINEUNDOSTACK_H
#define LINEUNDOSTACK_H

#include "chart/overlays/lineitem.h"

#include <QList>

// One user-line edit: the line added or deleted, or the line before a change and after it.
struct LineUndoEntry
{
    LineItem line;
    LineItem changedLine;
    qint32 action = UkAdded;
};

// Undo and redo of the user-line edits on one chart, at most 100 entries.
// A push after undos keeps the undone entries; the next undo starts from the new one.
class LineUndoStack
{
public:
    static constexpr int MaxEntries = 100;

    void clear();
    // Nothing for a line without uuid.
    void push(const LineItem &line, qint32 action, const LineItem &changedLine = LineItem());
    LineUndoEntry undo(bool &found);
    LineUndoEntry redo(bool &found);

    QList<LineUndoEntry> entries;
    // -1: past the last entry.
    qint32 position = -1;
};

#endif // LINEUNDOSTACK_H
