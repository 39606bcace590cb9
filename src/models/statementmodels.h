#ifndef STATEMENTMODELS_H
#define STATEMENTMODELS_H

#include "trading/orderparam.h"
#include "models/statementtable.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <limits>

struct DealItem;

// A closed position: one matched pair of an opening and a closing fill.
struct StatementPosItem
{
    int contractId = 0;
    int instrId = 0;
    QString symbol;
    int lots = 0;
    QString sizeText;
    int side = 0;
    QString sideText;
    double openPrice = std::numeric_limits<double>::quiet_NaN();
    double closePrice = std::numeric_limits<double>::quiet_NaN();
    QString openPriceText;
    QString closePriceText;
    double pl = 0;
    QString plText;
    double pips = 0;
    QString pipsText;
    double fee = 0;
    QString feeText;
    double drawdown = 0;
    double drawdownPers = 0;
    QString drawdownText;
    QString drawdownPersText;
    QDateTime openTime;
    QDateTime closeTime;
    QString openTimeText;
    QString closeTimeText;
    qint64 openOrderId = 0;
    qint64 closeOrderId = 0;
    QString openOrderText;
    QString closeOrderText;
};

// A trade; the replay's fills also keep what its order book needs of them.
struct AccTradeRecord
{
    int contractId = 0;
    int instrId = 0;
    QString symbol;
    QDateTime time;
    QString timeText;
    int side = 0;
    QString sideText;
    double price = std::numeric_limits<double>::quiet_NaN();
    QString priceText;
    int lots = 0;
    QString sizeText;
    int orderType = 0;
    QString orderTypeText;
    double fee = 0;
    QString feeText;
    QString tradeIdText;
    qint64 orderId = 0;
    QString orderIdText;
    double pl = std::numeric_limits<double>::quiet_NaN();
    QString plText;
    QString comment;
    QString bracketType;
    // Replay only.
    qint64 tradeNumber = 0;
    int closedQty = 0;
    double adverse = 0;
    // 0 armed, above 0 the trailing stop's order, -1 gone.
    qint64 trailingId = 0;
    OrderParam brackets;

    int openQty() const { return lots - closedQty; }
};

// An order of the statement.
struct StatementOrderItem
{
    int contractId = 0;
    int instrId = 0;
    QString symbol;
    int side = 0;
    QString sideText;
    QDateTime sentTime;
    QString sentTimeText;
    int orderType = 0;
    QString orderTypeText;
    QString stateText;
    int lots = 0;
    QString sizeText;
    int filled = 0;
    QString filledText;
    double price = std::numeric_limits<double>::quiet_NaN();
    QString priceText;
    double fillPrice = std::numeric_limits<double>::quiet_NaN();
    QString fillPriceText;
    QDateTime completedTime;
    QString completedTimeText;
    int tif = 0;
    QString tifText;
    QString bracketType;
    QString comment;
    qint64 orderId = 0;
    QString orderIdText;
    QString extId;
};

// One day of the account's equity.
struct StatementEquityItem
{
    QDate date;
    QString dateText;
    double amount = 0;
    QString amountText;
    double drawdown = std::numeric_limits<double>::quiet_NaN();
};

// A deposit, withdrawal or other cash movement of the account.
struct StatementCFlowItem
{
    QDateTime time;
    QString timeText;
    double amount = 0;
    QString amountText;
    QString reason;
};

struct StatementStatItem
{
    QString name;
    QString value;
};

class StatementPosHeader : public StatementHeader
{
    Q_OBJECT
public:
    explicit StatementPosHeader(QObject *parent = nullptr);
};

class StatementTradeHeader : public StatementHeader
{
    Q_OBJECT
public:
    explicit StatementTradeHeader(QObject *parent = nullptr);
};

class StatementOrderHeader : public StatementHeader
{
    Q_OBJECT
public:
    explicit StatementOrderHeader(QObject *parent = nullptr);
};

class StatementEquityHeader : public StatementHeader
{
    Q_OBJECT
public:
    explicit StatementEquityHeader(QObject *parent = nullptr);
};

class StatementCFlowHeader : public StatementHeader
{
    Q_OBJECT
public:
    explicit StatementCFlowHeader(QObject *parent = nullptr);
};

class StatementStatHeader : public StatementHeader
{
    Q_OBJECT
public:
    explicit StatementStatHeader(QObject *parent = nullptr);
};

// One column's cells of a statement list: the record's text and its raw value in a CSV
// file.
template <class Item>
struct StatementCell
{
    QString Item::*text;
    QVariant (*value)(const Item &);
};

// A statement table over a list of records, cell by cell as its table of cells says.
template <class Item>
class StatementList : public StatementTable
{
public:
    StatementList(const StatementColumn *columns, const StatementCell<Item> *cells, int count,
                  QObject *parent)
        : StatementTable(columns, count, parent), cells(cells)
    {
    }

    // Inserts one row before row (clamped to the list).
    void insertRow(int row, const Item &item)
    {
        row = qBound(0, row, int(items.size()));
        beginInsertRows(QModelIndex(), row, row);
        items.insert(row, item);
        endInsertRows();
    }
    void reset(const QList<Item> &list = {})
    {
        beginResetModel();
        items = list;
        endResetModel();
    }

    QList<Item> items;

protected:
    int rows() const override { return int(items.size()); }
    QString cellText(int row, int col) const override
    {
        return col >= 0 && col < count ? items.at(row).*cells[col].text : QString();
    }
    QVariant csvValue(int row, int col) const override
    {
        return col >= 0 && col < count ? cells[col].value(items.at(row)) : QVariant(QString());
    }

private:
    const StatementCell<Item> *cells;
};

// Closed positions, newest first in the replay.
class StatementPos : public StatementList<StatementPosItem>
{
    Q_OBJECT
public:
    explicit StatementPos(QObject *parent = nullptr);
};

// Trades, newest first in the replay.
class StatementTrade : public StatementList<AccTradeRecord>
{
    Q_OBJECT
public:
    explicit StatementTrade(QObject *parent = nullptr);
};

class StatementOrders : public StatementList<StatementOrderItem>
{
    Q_OBJECT
public:
    explicit StatementOrders(QObject *parent = nullptr);
};

// Daily equity, in the order of the reply.
class StatementEquity : public StatementList<StatementEquityItem>
{
    Q_OBJECT
public:
    explicit StatementEquity(QObject *parent = nullptr);
};

class StatementCFlow : public StatementList<StatementCFlowItem>
{
    Q_OBJECT
public:
    explicit StatementCFlow(QObject *parent = nullptr);
};

// Name and value rows of the statistics; never exported.
class StatementStat : public StatementList<StatementStatItem>
{
    Q_OBJECT
public:
    explicit StatementStat(QObject *parent = nullptr);
};

// The deal record the charts show for a trade of the account.
void makeDealItem(DealItem &out, const AccTradeRecord &trade, int accId);

#endif // STATEMENTMODELS_H
