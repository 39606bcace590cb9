#ifndef PRICESERVERALERTMODEL_H
#define PRICESERVERALERTMODEL_H

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QString>

#include <limits>

// One price alert that the backend watches for the user.
struct PriceAlertItem
{
    int sid = 0;
    int bid = 0;
    int tf = 0;
    // -1 lower time frames, 0 this time frame only, 1 all.
    int vtf = 0;
    qint64 aid = 0;
    double price = std::numeric_limits<double>::quiet_NaN();
    // 1 fires above the price, otherwise below.
    int side = 0;
    QDateTime time;
    QString symbolText;
    QString tfText;
    QString vtfText;
    QString sideText;
    QString priceText;
    QString timeText;

    // Side, time, time-frame and visibility texts from the fields; the symbol and price
    // texts are the hub's. A visibility other than -1, 0 or 1 keeps its text.
    void updateText();
};

// The user's server price alerts: six text columns, the side under its own role.
class PriceServerAlertModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Roles { SideRole = Qt::UserRole + 1 };
    static constexpr int kColumns = 6;

    explicit PriceServerAlertModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // Outside the table an empty text, never an invalid value; Qt's view-hint roles none.
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Up to count rows from row on; nothing for a bad row or count. Always true.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    void addRow(const PriceAlertItem &item);
    void updateRow(int row);
    void refresh();
    // First row of that instrument and alert id; -1 for none.
    int indexOf(int sid, qint64 aid) const;

    QList<PriceAlertItem> rows;
};

#endif // PRICESERVERALERTMODEL_H
