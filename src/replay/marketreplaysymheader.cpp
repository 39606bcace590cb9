/*
 * Serves the three fixed titles of the replay symbol table. Orientation and role are ignored, and
 * a section outside 0 to 2 gets an empty text.
 */
#include "replay/marketreplaysymheader.h"

int MarketReplaySymHeader::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant MarketReplaySymHeader::headerData(int section, Qt::Orientation orientation,
                                           int role) const
{
    Q_UNUSED(orientation)
    Q_UNUSED(role)
    switch (section) {
    case 0:
        return tr("Symbol");
    case 1:
        return tr("Price");
    case 2:
        return tr("Time");
    default:
        return QString();
    }
}
