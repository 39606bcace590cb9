/*
 * Relates two futures by spelling alone: the base entry's root with an M in front is looked for
 * among the other futures of its exchange, and any doubt ends in 0.
 */
#include "market/minicontract.h"

#include "market/tnsymbolitem.h"
#include "market/tnsymbollist.h"

#include <QString>

namespace {

constexpr int kFuture = 3;

QString rootOf(const TnSymbolItem *s)
{
    return s->symbolUpper.isEmpty() ? s->symbol.toUpper() : s->symbolUpper;
}

} // namespace

int miniContractOf(const TnSymbolList &list, int baseId)
{
    const int at = list.indexOfId(baseId);
    if (at < 0)
        return 0;
    const TnSymbolItem *full = list.items.at(at);
    const QString root = rootOf(full);
    if (full->idSecType != kFuture || root.isEmpty())
        return 0;
    const QString mini = QLatin1Char('M') + root;
    int found = 0;
    for (const TnSymbolItem *s : list.items) {
        // The comparison with full is by pointer, so another entry with the same root still
        // reaches the test below.
        if (s->idSecType != kFuture || s->idExch != full->idExch || s == full)
            continue;
        const QString r = rootOf(s);
        // A root listed twice on the exchange relates nothing.
        if (r == root)
            return 0;
        if (r == mini) {
            // found doubles as the seen flag, which works as long as ids are not 0.
            if (found)
                return 0;
            found = s->id;
        }
    }
    return found;
}
