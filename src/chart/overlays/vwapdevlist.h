#ifndef VWAPDEVLIST_H
#define VWAPDEVLIST_H

#include "chart/overlays/vwaptypes.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>

// One deviation band of a VWAP line.
struct VwapDevItem
{
    qint32 devSize = 0;   // tenths of a deviation (DtPers) or price steps (DtPips)
    qint32 devType = VwapTypes::DtPers;
    QColor color = Qt::gray;
    qint32 lineWidth = 1;
    qint32 prevY = -1;    // painter's working value
};

// The bands of one VWAP line; also the dialog's editing copy.
class VwapDevList : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit VwapDevList(QObject *parent = nullptr);
    ~VwapDevList() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The bands +1.0 and -1.0 deviation, without model signals.
    void setDefault();
    // Replaces the bands inside one model reset.
    void resetItems(const QList<VwapDevItem> &bands);

    QList<VwapDevItem> items;

signals:
    void onChanged();

public slots:
    void removeRow(int position);
    int addRow();
    void set(int index, const QVariant &value, int role);
    void emitChanged();
};

#endif // VWAPDEVLIST_H
