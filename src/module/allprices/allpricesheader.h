#ifndef ALLPRICESHEADER_H
#define ALLPRICESHEADER_H

#include "windows/headermodel.h"

// Column titles of the All Prices table.
class AllPricesHeader : public HeaderModel
{
    Q_OBJECT
public:
    using HeaderModel::HeaderModel;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

#endif // ALLPRICESHEADER_H
