#ifndef TRADERSRATINGHEADER_H
#define TRADERSRATINGHEADER_H

#include "windows/headermodel.h"

// Column titles of the traders rating table.
class TradersRatingHeader : public HeaderModel
{
    Q_OBJECT
public:
    using HeaderModel::HeaderModel;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // The same title for every orientation and role; empty outside 0 to 10.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

#endif // TRADERSRATINGHEADER_H
