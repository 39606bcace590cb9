#ifndef VWAPLIST_H
#define VWAPLIST_H

#include "chart/overlays/vwapdevlist.h"
#include "records/tnbasejson.h"

#include <QAbstractListModel>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QTime>

// One VWAP line with its bands; owned by the list through a pointer.
struct VwapItem
{
    VwapItem();

    bool state = false;
    qint32 tf = 0;          // restart period in seconds, 0 the whole chart, -1 a custom day
    QColor color = Qt::gray;
    qint32 lineWidth = 1;
    QTime timeStart = QTime(0, 0);
    VwapDevList dev;
    // Working fields of the chart window and the painter.
    bool hasData = false;
    QDateTime periodStart;
    qint32 drawState[5] = {-1, -1, -1, -1, -1};
};

// The chart's VWAP lines; p_dev is the dialog's copy of the selected line's bands.
class VwapList : public QAbstractListModel, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
    Q_PROPERTY(VwapDevList *p_dev READ devList CONSTANT)
public:
    explicit VwapList(QObject *parent = nullptr);
    ~VwapList() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QByteArray toJson() const override;
    // False (rows kept) for a text that is no array or holds a damaged band list.
    bool fromJson(const QByteArray &json) override;

    void setDefault();
    void clearRows();

    VwapDevList *devList() { return &p_dev; }

    QList<VwapItem *> rows;
    VwapDevList p_dev;

signals:
    void onChanged();

public slots:
    void set(int index, const QVariant &value, int role);
    void setupDev(int index);
    void syncDev(int index);
    void emitChanged();
    QString devTypeToStr(VwapTypes::DevType val);
};

#endif // VWAPLIST_H
