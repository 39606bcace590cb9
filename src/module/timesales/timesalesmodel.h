#ifndef TIMESALESMODEL_H
#define TIMESALESMODEL_H

#include "limits/limitapplyg.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

// One row of the tape: a trade (tick mode) or a bucket of trades (aggregate mode). Every
// value carries its finished text; cell keys index the model's limit states (0: none).
struct TimeSalesRow
{
    double price = 0;
    QString priceText;
    int priceSide = 0;
    int hidden = 0;
    QString venueText;
    qint64 hiddenVolume = 0;
    QString hiddenVolumeText;
    quint64 hiddenVolumeKey = 0;
    QString bidText;
    QString askText;
    QString bidAskSizeText;
    int spread = 0;
    QString spreadText;
    quint64 spreadKey = 0;
    qint64 tickDirect = 0;
    QString tickDirectText;
    qint64 aggressor = 0;
    QString aggressorText;
    quint64 deltaPersKey = 0;
    QDateTime time;
    QString timeText;
    qint64 volume = 0;
    QString volumeText;
    quint64 volumeKey = 0;
    int trades = 0;
    QString tradesText;
    quint64 tradesKey = 0;
    qint64 maxTrade = 0;
    QString maxTradeText;
    quint64 maxTradeKey = 0;
    qint64 oiChange = 0;
    QString oiText;
    quint64 oiKey = 0;
    double average = 0;
    QString averageText;
    quint64 averageKey = 0;
    bool speed = false;
    QColor speedColor;
    bool speedChanged = false;
    bool rowChanged = false;
};

// The Time & Sales tape, row 0 on top. The window changes rows silently; rows it puts at
// the top or the bottom stay out of the views' row count until the next flush or reset
// announces them, so the count the views see only changes inside an insertion or reset.
class TimeSalesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Above Qt's own roles, which tell views how to draw a cell (alignment, font, ...).
    enum Roles {
        SideTdRole = Qt::UserRole + 1,
        SideAggressorRole,
        HideRole,
        PriceSideRole,
        SpeedRole,
        SpeedColorRole,
        DeltaOiRole,
        DataColorRole
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    QHash<int, QByteArray> roleNames() const override;

    // Direction 1 ascending, anything else descending; columns without a key keep the order.
    void sortRows(int column, int direction);
    void clearRows();
    void resetView();
    void flushChanges();
    void dropRowLimits(int row);
    // The row's cells lose their colours and keep their alert memory.
    void resetRowColors(int row);

    // The window's tape, announced or not: row 0 is the newest top row.
    int tapeCount() const { return int(rows.size()); }
    TimeSalesRow &tapeRow(int row) { return rows[row]; }
    const TimeSalesRow &tapeRow(int row) const { return rows.at(row); }
    // A row as the views number it.
    const TimeSalesRow &shownRow(int row) const { return rows.at(row + pendingTop); }
    // Silent changes; the next flush or reset announces them.
    void insertTop(const TimeSalesRow &row);
    void appendBottom(const TimeSalesRow &row);
    // The new top row takes the place of the old one; marks a shown row as changed.
    void replaceTop(const TimeSalesRow &row, bool markChanged);
    // Marks the top row changed (a merge into a shown row).
    void markTopChanged();
    void markSpeedChanged(int row);
    bool topIsPending() const { return pendingTop > 0; }
    // Keeps the newest `keep` rows of the tape; the shown rows cut off the bottom are
    // announced as removed, new rows on top stay unannounced while they fit.
    void cutBottom(int keep);

    // The text a view shows in a column of a row.
    static const QString &cellText(const TimeSalesRow &row, int col);
    // The limit state of a cell; null when the cell has none.
    const LimitCellState *cellLimit(const TimeSalesRow &row, int col) const;

    void setFrozen(bool val) { frozen = val; }
    bool isFrozen() const { return frozen; }

    LimitCellStore cells;

private:
    void spliceAll();
    static void dropKey(LimitCellStore &store, quint64 &key);

    QList<TimeSalesRow> rows;
    int pendingTop = 0;
    int pendingBottom = 0;
    bool speedChangedMark = false;
    bool rowsChangedMark = false;
    bool frozen = false;
};

#endif // TIMESALESMODEL_H
