#ifndef POSCTRLHEADERS_H
#define POSCTRLHEADERS_H

#include "windows/headermodel.h"

// Column titles of the Position Control accounts table.
class PosCtrlAccHeader : public HeaderModel
{
    Q_OBJECT
public:
    using HeaderModel::HeaderModel;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

// Column titles of the positions table.
class PosCtrlPosHeader : public HeaderModel
{
    Q_OBJECT
public:
    using HeaderModel::HeaderModel;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

// Column titles of the working orders table.
class PosCtrlOrderHeader : public HeaderModel
{
    Q_OBJECT
public:
    using HeaderModel::HeaderModel;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

#endif // POSCTRLHEADERS_H
