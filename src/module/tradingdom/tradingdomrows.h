#ifndef TRADINGDOMROWS_H
#define TRADINGDOMROWS_H

#include <QAbstractTableModel>
#include <QPointer>

// The rows of a ladder model as a one-column table without data: the table that lays out
// and scrolls the painted ladder follows every row put in, taken out or reset, and never
// hears of a changed cell.
class TradingDoMRows : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Follows source from now on (null: no rows).
    void setSource(QAbstractItemModel *source);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QPointer<QAbstractItemModel> m_source;
};

#endif // TRADINGDOMROWS_H
