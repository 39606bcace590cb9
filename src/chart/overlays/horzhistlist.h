#ifndef HORZHISTLIST_H
#define HORZHISTLIST_H

#include "chart/overlays/horzhisttypes.h"
#include "limits/limitapplyg.h"
#include "limits/limittypes.h"
#include "records/tnbasejson.h"

#include <QAbstractListModel>
#include <QColor>
#include <QDateTime>
#include <QList>

#include <limits>

// One histogram row: its saved settings, then the working figures of the chart window.
struct HorzHistItem
{
    bool state = false;
    qint32 vType = HorzHistTypes::VtVol;
    qint32 tf = HorzHistTypes::VtfAll;
    qint32 tfLastMin = 10;
    qint32 tpoSize = 0;
    bool tpoRay = false;
    qint32 tpo2Size = 0;
    bool mvRay = false;
    bool mvOnly = false;
    QColor colorMV = Qt::red;
    bool mvLabel = true;
    qint32 mvWidth = 1;
    qint32 pocLevel = 1;
    bool hlLine = false;
    bool selfArea = false;
    qint32 hSize = 10;
    qint32 sizeType = HorzHistTypes::StPers;
    QColor color = Qt::blue;
    QColor colorBuy = QColor(0x00, 0x80, 0x00);
    QColor colorSell = QColor(0x80, 0x00, 0x00);
    QColor colorText = Qt::white;
    QColor colorTPO = Qt::gray;
    QColor colorOutTPO = Qt::blue;
    QColor colorTPO2 = Qt::yellow;

    // Working fields, never saved.
    bool active = false;
    bool loaded = false;
    qint32 reqId = 0;
    QDateTime reqTime;
    // -1: nothing built yet, so any setting differs from them.
    qint32 loadedType = -1;
    qint32 loadedTf = -1;
    qint32 loadedLastMin = -1;
    qint64 maxValue = 0;
    qint64 total = 0;
    double pocPrice = std::numeric_limits<double>::quiet_NaN();
    double highPrice = std::numeric_limits<double>::quiet_NaN();
    double lowPrice = std::numeric_limits<double>::quiet_NaN();
    QDateTime periodFrom;
    QDateTime periodTo;
    double lastPrice = std::numeric_limits<double>::quiet_NaN();
    qint32 barLength = 0;
    qint32 barOffset = 0;
    double vaHigh = std::numeric_limits<double>::quiet_NaN();
    double vaLow = std::numeric_limits<double>::quiet_NaN();
    double va2High = std::numeric_limits<double>::quiet_NaN();
    double va2Low = std::numeric_limits<double>::quiet_NaN();
};

// One price level shared by all rows; slot n belongs to row n.
struct HorzHistLevel
{
    static constexpr int Slots = 10;

    HorzHistLevel();
    explicit HorzHistLevel(double p);

    double price = 0;
    qint64 values[Slots] = {};
    LimitCellState cells[Slots];
    qint64 oi = 0;
    QList<qint32> tpo;
};

// One of a row's largest levels.
struct HorzHistPocItem
{
    double price = 0;
    qint64 value = 0;
};

// Settings rows of the horizontal histograms and the figures accumulated for them.
class HorzHistList : public QAbstractListModel, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
public:
    static constexpr int Slots = HorzHistLevel::Slots;

    explicit HorzHistList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QByteArray toJson() const override;
    // Reads at most ten rows and pads to ten; false (rows kept) for a text that is no array.
    bool fromJson(const QByteArray &json) override;

    void setDefault();
    void resetData();
    void clearRowData(int n);
    // Level indexes hold until the next insertion or removal of a level.
    int findOrAddLevel(double price);
    int findLevel(double price) const;
    void valueArea(int percent, double &high, double &low, int row) const;
    static LimitTypes::DataType limitDataType(const HorzHistItem &item);

    QList<HorzHistItem> rows;
    QList<HorzHistLevel> levels;   // ascending by price
    QList<HorzHistPocItem> pocLists[Slots];

signals:
    void onChanged();

public slots:
    void set(int index, const QVariant &value, int role);
    void emitChanged();
    QString typeToStr(HorzHistTypes::HistType val);
    QString tfToStr(HorzHistTypes::HistTf val);

private:
    int lowerBound(double price) const;
    static void clearWorking(HorzHistItem &item);
};

#endif // HORZHISTLIST_H
