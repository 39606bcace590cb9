#ifndef FEESYMBOLMODEL_H
#define FEESYMBOLMODEL_H

#include <QAbstractListModel>
#include <QList>
#include <QString>

class QJsonArray;

// One instrument's fee per side of a trade.
struct SymbolFeeItem
{
    int id = 0;
    // 1 fixed amount, 2 percentage.
    int type = 0;
    double fee = 0;
    // Display name; empty until the trading engine fills it.
    QString name;
};

// The user's instrument fees as the fee dialog lists them (the trading engine's
// p_SymbolFee). The backend's fee list (344) replaces the rows.
class FeeSymbolModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { IdRole = 257, FeeTypeRole, FeeStrRole };

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    QHash<int, QByteArray> roleNames() const override;

    // The backend's form: objects with "id", "type" (numbers) and "fee" (decimal text), in
    // order, names empty; one model reset around the refill.
    void resetFromJson(const QJsonArray &list);
    // Row edits of the trading engine, each with the model's notifications.
    void insertItem(int row, const SymbolFeeItem &item);
    // Announces a changed row (roles empty: every role).
    void rowChanged(int row, const QList<int> &roles = {});

    QList<SymbolFeeItem> rows;
};

#endif // FEESYMBOLMODEL_H
