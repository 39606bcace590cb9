#ifndef ZEMREPORTHEADER_H
#define ZEMREPORTHEADER_H

#include "windows/headermodel.h"

// Column titles of the partner report table.
class ZemReportHeader : public HeaderModel
{
    Q_OBJECT
public:
    using HeaderModel::HeaderModel;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // The same title for every orientation and role; empty outside 0 to 11.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

#endif // ZEMREPORTHEADER_H
