#ifndef DEALMODEL_H
#define DEALMODEL_H

#include "tradingmodels/dealitem.h"

#include <QAbstractListModel>
#include <QList>

class SymbolInfoItem;

// Deals of one account and instrument, newest first; the list itself stays in
// ascending (date, id) order.
class DealModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int rowCount READ count NOTIFY rowCountChanged)
public:
    enum DataRoles {
        SideRole = 0,
        SideStrRole,
        SizeRole,
        TypeRole,
        PriceRole,
        DateRole,
        PosSideRole
    };
    Q_ENUM(DataRoles)

    explicit DealModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(deals.size()); }

    // List position of the deal with that date and id, or -1.
    static int indexOfDeal(const QList<DealItem> &list, const QDateTime &date, qint64 id);
    // Inserts in (date, id) order or replaces the deal with the same date and id; the
    // list only, the caller announces the change. Returns the list position.
    static int addDeal(QList<DealItem> &list, const DealItem &deal, bool *replaced = nullptr);
    // Reads a deal history array into the list with the split adjustment; true when the
    // list has more deals afterwards. A text that does not parse changes nothing.
    static bool loadDeals(QList<DealItem> &list, const QString &json, const SymbolInfoItem *sym);

    // The model's own list with its notifications: a new deal is announced as an
    // inserted row, a replaced one as a changed row.
    int insertDeal(const DealItem &deal);
    // Merges a deal history into the model, building the texts of each deal.
    bool mergeDeals(const QString &json, const SymbolInfoItem *sym, const QDate &today);

    void clear();
    // The whole list replaced in one reset; kept in (date, id) order.
    void resetDeals(const QList<DealItem> &list);
    // Changed row for a list position (the view shows count - 1 - position).
    void updateRow(int position);
    const QList<DealItem> &list() const { return deals; }
    DealItem &dealAt(int position) { return deals[position]; }
    // Forgets where the chart painter placed the deals (the chart's bars were replaced).
    void clearPlacements();

signals:
    void rowCountChanged();

private:
    QList<DealItem> deals;
};

#endif // DEALMODEL_H
