#ifndef MARKETREPLAYSYMLIST_H
#define MARKETREPLAYSYMLIST_H

#include "replay/replaysymbolitem.h"
#include "records/tnbasejson.h"

#include <QAbstractTableModel>
#include <QList>

// The symbols chosen for a market replay, in the order they were added; saved as
// [{"id","contr_id"}]. Edited only while no replay runs.
class MarketReplaySymList : public QAbstractTableModel, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // Name, price and time texts under the display role (an empty text outside the
    // columns); nothing for other roles.
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Removes up to count rows from row on; true in every case.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    void addSymbol(const ReplaySymbolItem &item);
    void clear();
    void refreshAll();

    QByteArray toJson() const override;
    // Rows carry only the two ids; false (and an empty list) for text that is no array.
    bool fromJson(const QByteArray &json) override;

    QList<ReplaySymbolItem> items;
};

#endif // MARKETREPLAYSYMLIST_H
