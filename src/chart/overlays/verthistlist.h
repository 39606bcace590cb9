#ifndef VERTHISTLIST_H
#define VERTHISTLIST_H

#include "chart/overlays/verthisttypes.h"
#include "records/tnbasejson.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>

// One per-bar histogram strip: saved settings, then the painter's working fields.
struct VertHistItem
{
    bool state = false;
    qint32 hType = VertHistTypes::VtVol;
    bool isLine = false;   // fixed when the row is made
    qint32 penStyle = 1;
    qint32 lineWidth = 1;
    bool scaleArea = true;
    qint32 hSize = 20;
    qint32 sizeType = VertHistTypes::StPers;
    QColor color = Qt::blue;
    QColor colorBuy = QColor(0x00, 0x80, 0x00);
    QColor colorSell = QColor(0x80, 0x00, 0x00);
    QColor colorText = Qt::white;

    // Working fields, never saved.
    bool active = false;
    bool twoColour = false;
    qint64 scaleMax = 0;
    qint32 scaleFrom = -1;
    qint32 scaleTo = -1;
    qint64 scaleMin = 0;
    qint64 value = 0;
    qint64 hiddenValue = 0;
    qint32 prevHeight = -1;
    qint32 prevX = 0;
    qint32 height = 0;
    qint32 hiddenHeight = 0;
    QColor curColour;
    QString text;
    qint32 bandHeight = 0;
};

// Settings of the chart's vertical histogram strips, a fixed set of rows.
class VertHistList : public QAbstractListModel, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
public:
    explicit VertHistList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QByteArray toJson() const override;
    // False (rows kept) for a text that is no JSON array.
    bool fromJson(const QByteArray &json) override;

    void setDefault();

    QList<VertHistItem> rows;

signals:
    void onChanged();

public slots:
    void set(int index, const QVariant &value, int role);
    void emitChanged();
    QString hTypeToStr(VertHistTypes::VHistType val);
};

#endif // VERTHISTLIST_H
