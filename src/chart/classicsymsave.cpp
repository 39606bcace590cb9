/*
 * Fills the default TPO letters, whose position matters because tpoLetterIndex picks by index: 17
 * is "a", 43 is "R".
 */
#include "chart/classicsymsave.h"

void ClassicSymSave::setDefaults()
{
    changed = false;
    letters.clear();
    const QColor grey(QStringLiteral("#C0C0C0"));
    auto addRange = [&](char from, char to) {
        for (char c = from; c <= to; ++c)
            letters.append({QChar(c), grey});
    };
    addRange('A', 'Q');
    addRange('a', 'z');
    addRange('R', 'V');
}
