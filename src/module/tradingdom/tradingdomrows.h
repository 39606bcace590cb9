#ifndef TRADINGDOMROWS_H
#define TRADINGDOMROWS_H

#include <QAbstractTableModel>
#include <QPointer>

// The rows of a ladder model as a one-column table without data: the table that lays out
// and scrolls the painted ladder follows every row put in or taken out, hears of a reset
// only when it changed the count, and never hears of a changed cell.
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
    void recount();
    void resetIfCounted();

    QPointer<QAbstractItemModel> m_source;
    int m_count = 0;
};

#endif // TRADINGDOMROWS_H
