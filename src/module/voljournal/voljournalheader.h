#ifndef VOLJOURNALHEADER_H
#define VOLJOURNALHEADER_H

#include "windows/headermodel.h"

// Column titles of the Volume Journal table.
class VolJournalHeader : public HeaderModel
{
    Q_OBJECT
public:
    using HeaderModel::HeaderModel;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

#endif // VOLJOURNALHEADER_H
