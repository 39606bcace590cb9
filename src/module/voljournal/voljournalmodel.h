#ifndef VOLJOURNALMODEL_H
#define VOLJOURNALMODEL_H

#include "limits/limitapplyg.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QString>

// One journal entry: its time, price and volume and the price's volume and deltas now.
// Limit states live in the model's cell store under the row's keys (0: never matched).
struct VolJournalRow
{
    QDateTime time;
    QString timeText;
    double price = 0;
    QString priceText;
    qint64 volume = 0;
    QString volumeText;
    quint64 volumeKey = 0;
    qint64 nowVolume = 0;
    QString nowVolumeText;
    quint64 nowVolumeKey = 0;
    qint64 nowDeltaTickDirect = 0;
    QString nowDeltaTickDirectText;
    quint64 nowDeltaTickDirectKey = 0;
    qint64 nowDeltaAggressor = 0;
    QString nowDeltaAggressorText;
    quint64 nowDeltaAggressorKey = 0;
};

// The journal's rows, in the order the window placed them.
class VolJournalModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Roles { DataColorRole = Qt::UserRole + 1 };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Column 0 time, 1 price (equal prices are equivalent), 2 to 5 the four volumes; order 1
    // ascending, any other descending; another column keeps the order. One reset.
    void sortRows(int column, int order);
    static void sortList(QList<VolJournalRow> &list, int column, int order);
    // Inside a reset the caller opened: no notification.
    void appendSilent(const VolJournalRow &row);
    // Row 0 with its insertion notice.
    void insertTop(const VolJournalRow &row);
    void clearRows();
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    // Whether a row holds that time and price.
    bool holds(const QDateTime &time, double price) const;

    QList<VolJournalRow> &rowList() { return rows; }
    const QList<VolJournalRow> &rowList() const { return rows; }

    LimitCellStore cells;

private:
    QList<VolJournalRow> rows;
};

#endif // VOLJOURNALMODEL_H
