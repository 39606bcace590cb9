#ifndef TIMESALESHEADER_H
#define TIMESALESHEADER_H

#include "windows/headermodel.h"

// Column titles of the Time & Sales tape: the 18 data columns and the balance strip.
class TimeSalesHeader : public HeaderModel
{
    Q_OBJECT
public:
    using HeaderModel::HeaderModel;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

#endif // TIMESALESHEADER_H
