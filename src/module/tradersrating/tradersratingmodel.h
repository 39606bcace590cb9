#ifndef TRADERSRATINGMODEL_H
#define TRADERSRATINGMODEL_H

#include "module/tradersrating/tradersratingitem.h"

#include <QAbstractTableModel>
#include <QList>

class QJsonArray;

// The traders rating table: one row per trader in display order, eleven columns of
// ready-made texts, the same text for every role but those of a fixed type.
class TradersRatingModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    static constexpr int kColumns = 11;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Removes every row inside one model reset.
    void clear();
    // Inside one model reset: the rows of a rating reply in its order, one per element (an
    // element that is not an object gives an empty row). Without the administrator right
    // the e-mail, language and real nickname are dropped.
    void fill(const QJsonArray &traders, bool history, bool admin);
    // A rating reply's text: false when it is not a JSON array (the rows stay), else as
    // fill. Read by simdjson; what that reader leaves goes through QJsonDocument.
    bool fillText(const QByteArray &json, bool history, bool admin);
    // Replaces every row inside one model reset.
    void setItems(const QList<TradersRatingItem> &items);
    // Reorders inside one model reset: order 1 ascending, else descending; a column without
    // a sort key (0 and unknown) keeps the order.
    void sortRows(int col, int order);

    const QList<TradersRatingItem> &items() const { return rows; }

private:
    QList<TradersRatingItem> rows;
};

#endif // TRADERSRATINGMODEL_H
