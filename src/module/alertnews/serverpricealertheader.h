#ifndef SERVERPRICEALERTHEADER_H
#define SERVERPRICEALERTHEADER_H

#include "windows/headermodel.h"

// Column titles of the Server Price Alert table.
class ServerPriceAlertHeader : public HeaderModel
{
    Q_OBJECT
public:
    using HeaderModel::HeaderModel;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

#endif // SERVERPRICEALERTHEADER_H
