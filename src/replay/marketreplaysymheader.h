#ifndef MARKETREPLAYSYMHEADER_H
#define MARKETREPLAYSYMHEADER_H

#include "windows/headermodel.h"

// Column titles of the replay symbol table: "Symbol", "Price", "Time".
class MarketReplaySymHeader : public HeaderModel
{
    Q_OBJECT
public:
    using HeaderModel::HeaderModel;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

#endif // MARKETREPLAYSYMHEADER_H
