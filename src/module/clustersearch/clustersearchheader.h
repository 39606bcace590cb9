#ifndef CLUSTERSEARCHHEADER_H
#define CLUSTERSEARCHHEADER_H

#include "windows/headermodel.h"

// Column titles of the Cluster Search table.
class ClusterSearchHeader : public HeaderModel
{
    Q_OBJECT
public:
    using HeaderModel::HeaderModel;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

#endif // CLUSTERSEARCHHEADER_H
