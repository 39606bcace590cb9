#ifndef MARKETWATCHHEADER_H
#define MARKETWATCHHEADER_H

#include "windows/headermodel.h"

// Column titles of the Market Watch table.
class MarketWatchHeader : public HeaderModel
{
    Q_OBJECT
public:
    using HeaderModel::HeaderModel;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // The same title for every orientation and role; empty outside 0 to 8.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

#endif // MARKETWATCHHEADER_H
