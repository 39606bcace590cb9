#ifndef COMBOBARLISTMODEL_H
#define COMBOBARLISTMODEL_H

#include "models/pricelevellist.h"
#include "records/tnbasejson.h"

#include <QAbstractListModel>
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>

#include <limits>

// One combo-chart row: an overlaid period with its state and colour; the rest is the
// chart window's load bookkeeping, neither shown nor saved.
struct ComboBarItem
{
    QDate date;
    QString dateText;
    QColor color;
    int state = 1;
    QDate lastDay;
    double value = std::numeric_limits<double>::quiet_NaN();
    qint32 offset = 0;
    qint32 barsRequestId = 0;
    qint32 profileRequestId = 0;
    QDate currentDay;
    bool done = false;
    // The row's volume profile.
    PriceLevelList levels;

    // Forgets outstanding requests and the finished flag.
    void clearLoadState();
};

// The chart window's combo-chart rows, saved with the chart settings.
class ComboBarListModel : public QAbstractListModel, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
    Q_PROPERTY(int rowCount READ count NOTIFY rowCountChanged)
public:
    enum Roles {
        StateRole = Qt::UserRole + 1, // 257
        DateRole,
        DateStrRole,
        ColorRole,
    };
    Q_ENUM(Roles)
    // Each bar holds values for this many rows.
    static constexpr int kMaxRows = 11;

    explicit ComboBarListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int count() const { return int(rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QHash<int, QByteArray> roleNames() const override;
    void updateRow(int row);

    QByteArray toJson() const override;
    bool fromJson(const QByteArray &json) override;

    QList<ComboBarItem> rows;

signals:
    void rowCountChanged();
};

// Volume of a combo row at a price, 0 when it has none.
qint64 priceLevelValue(const ComboBarItem &row, double price);

#endif // COMBOBARLISTMODEL_H
