#ifndef ZEMDELAYORDERMODEL_H
#define ZEMDELAYORDERMODEL_H

#include <QAbstractListModel>
#include <QDate>
#include <QList>

class QJsonArray;

// One partner-firm order whose account starts later.
struct ZemDelayOrderItem
{
    qint64 id = 0;
    QDate orderDate;
    QDate beginDate;
    QString beginDateStr;
    QString name;
};

// The delayed orders of the partner report's dialog; roles as ZemReportModelTypes'
// ColOrderDelayRoles.
class ZemDelayOrderModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The backend's list: "id", "name", "begin_date" and "cdate" (seconds, UTC), every value
    // a JSON string; one model reset.
    void setOrders(const QJsonArray &orders);
    // The first order of that id: removed without a date, moved to the date with one.
    // False when no order has the id.
    bool setBeginDate(qint64 id, const QDate &date);

    QList<ZemDelayOrderItem> items;
};

#endif // ZEMDELAYORDERMODEL_H
