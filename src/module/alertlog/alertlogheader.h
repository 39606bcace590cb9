#ifndef ALERTLOGHEADER_H
#define ALERTLOGHEADER_H

#include "windows/headermodel.h"

// Column titles of the Alert Log table.
class AlertLogHeader : public HeaderModel
{
    Q_OBJECT
public:
    using HeaderModel::HeaderModel;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

#endif // ALERTLOGHEADER_H
