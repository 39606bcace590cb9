#ifndef GRIDLIST_H
#define GRIDLIST_H

#include "chart/overlays/gridtypes.h"
#include "records/tnbasejson.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QTime>

// One grid row: time steps, a daily time zone or price steps, as lines or bands.
struct GridItem
{
    bool state = true;
    qint32 gridType = GridTypes::GtTime;
    qint32 val = 0;          // time frame code (GtTime) or step in ticks (GtPrice)
    double priceStart = 0;   // GtPrice: where the steps are counted from
    bool isLine = true;
    qint32 penStyle = 2;     // Qt::PenStyle
    QColor color1 = Qt::blue;
    QColor color2 = Qt::blue;
    QTime tFrom = QTime(0, 0);
    QTime tTo = QTime(0, 0);
};

// The chart's grid rows; list order is drawing order once sorted.
class GridList : public QAbstractListModel, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
public:
    explicit GridList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QByteArray toJson() const override;
    // False (rows kept) when the text is no JSON array.
    bool fromJson(const QByteArray &json) override;

    void sortRows();
    void setDefault();

    QList<GridItem> rows;
    bool needSort = false;

signals:
    void onChanged();

public slots:
    int addRow();
    void delRow(int position);
    void set(int index, const QVariant &value, int role);
    void emitChanged();
    QString gridTypeToStr(GridTypes::GridType val);

private:
    QString stepText(const GridItem &item) const;
};

#endif // GRIDLIST_H
