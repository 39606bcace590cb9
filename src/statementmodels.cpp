/*
 * Backs two statement tables, one of positions and one of account trades, with their columns, row
 * storage and cell values. One static array feeds both the header class and the table class of a
 * kind, so titles and cells share one order and one count. Rows enter singly through insertRow or
 * wholesale through reset, and both bracket the change with the notifications Qt views rely on.
 * Cells are read through two parallel switches: cellText gives ready-made display text, csvValue
 * mostly the raw typed value. makeDealItem stands apart and turns one trade record into a deal.
 */
#include "statementmodels.h"

#include "dealitem.h"
#include "statementmodeltypes.h"

#include <QMetaType>

namespace {

using SM = StatementModelTypes;

// QT_TRANSLATE_NOOP only marks a title and leaves the source text as it is, so a lookup at run
// time has to use the same context, StatementPosHeader. cellText and csvValue pick a column by the
// Pos role constants, so an entry added or moved here has to be matched there too.
const StatementColumn kPosColumns[] = {
    {QT_TRANSLATE_NOOP("StatementPosHeader", "Symbol"), "Symbol", QMetaType::QString},
    {QT_TRANSLATE_NOOP("StatementPosHeader", "Side"), "Side", QMetaType::QString},
    {QT_TRANSLATE_NOOP("StatementPosHeader", "P&L"), "PL", QMetaType::Double},
    {QT_TRANSLATE_NOOP("StatementPosHeader", "Pips"), "Pips", QMetaType::QString},
    {QT_TRANSLATE_NOOP("StatementPosHeader", "Size"), "Size", QMetaType::Int},
    {QT_TRANSLATE_NOOP("StatementPosHeader", "Fee"), "Fee", QMetaType::Double},
    {QT_TRANSLATE_NOOP("StatementPosHeader", "Open Price"), "OpenPrice", QMetaType::Double},
    {QT_TRANSLATE_NOOP("StatementPosHeader", "Close Price"), "ClosePrice", QMetaType::Double},
    {QT_TRANSLATE_NOOP("StatementPosHeader", "Open Date"), "OpenDate", QMetaType::QDateTime},
    {QT_TRANSLATE_NOOP("StatementPosHeader", "Close Date"), "CloseDate", QMetaType::QDateTime},
    {QT_TRANSLATE_NOOP("StatementPosHeader", "Drawdown"), "Drawdown", QMetaType::Double},
    {QT_TRANSLATE_NOOP("StatementPosHeader", "% Drawdown"), "DrawdownPers", QMetaType::Double},
    {QT_TRANSLATE_NOOP("StatementPosHeader", "Open Order"), "OpenOrder", QMetaType::LongLong},
    {QT_TRANSLATE_NOOP("StatementPosHeader", "Close Order"), "CloseOrder", QMetaType::LongLong},
};
// Derived from the array, so it follows an added entry by itself; the 14 entries above give 14.
// The base classes receive it beside the array, which carries no length once passed as a pointer.
constexpr int kPosCount = int(sizeof(kPosColumns) / sizeof(kPosColumns[0]));

// Has its own translation context, so a word such as Symbol can be translated separately in the
// two tables. Id is declared as text and Order Id as a 64-bit integer, in line with csvValue,
// which returns tradeIdText for one and orderId for the other.
const StatementColumn kTradeColumns[] = {
    {QT_TRANSLATE_NOOP("StatementTradeHeader", "Symbol"), "Symbol", QMetaType::QString},
    {QT_TRANSLATE_NOOP("StatementTradeHeader", "Date"), "Date", QMetaType::QDateTime},
    {QT_TRANSLATE_NOOP("StatementTradeHeader", "Side"), "Side", QMetaType::QString},
    {QT_TRANSLATE_NOOP("StatementTradeHeader", "Price"), "Price", QMetaType::Double},
    {QT_TRANSLATE_NOOP("StatementTradeHeader", "Size"), "Size", QMetaType::Int},
    {QT_TRANSLATE_NOOP("StatementTradeHeader", "P&L"), "PL", QMetaType::Double},
    {QT_TRANSLATE_NOOP("StatementTradeHeader", "Type"), "Type", QMetaType::QString},
    {QT_TRANSLATE_NOOP("StatementTradeHeader", "Fee"), "Fee", QMetaType::Double},
    {QT_TRANSLATE_NOOP("StatementTradeHeader", "Bracket Type"), "BracketType", QMetaType::QString},
    {QT_TRANSLATE_NOOP("StatementTradeHeader", "Comment"), "Comment", QMetaType::QString},
    {QT_TRANSLATE_NOOP("StatementTradeHeader", "Id"), "Id", QMetaType::QString},
    {QT_TRANSLATE_NOOP("StatementTradeHeader", "Order Id"), "OrderId", QMetaType::LongLong},
};
constexpr int kTradeCount = int(sizeof(kTradeColumns) / sizeof(kTradeColumns[0]));

} // namespace

StatementPosHeader::StatementPosHeader(QObject *parent)
    : StatementHeader(kPosColumns, kPosCount, parent)
{
}

StatementTradeHeader::StatementTradeHeader(QObject *parent)
    : StatementHeader(kTradeColumns, kTradeCount, parent)
{
}

// ---- StatementPos ----

StatementPos::StatementPos(QObject *parent) : StatementTable(kPosColumns, kPosCount, parent) {}

void StatementPos::insertRow(int row, const StatementPosItem &item)
{
    // The clamp comes before beginInsertRows because the announced row must be the one the list
    // really uses. With three rows, -1 becomes 0 and 10 becomes 3, which appends.
    row = qBound(0, row, int(items.size()));
    beginInsertRows(QModelIndex(), row, row);
    items.insert(row, item);
    endInsertRows();
}

void StatementPos::reset(const QList<StatementPosItem> &list)
{
    // A reset makes views drop their indexes and selection, so it suits a whole new list rather
    // than one added row.
    beginResetModel();
    items = list;
    endResetModel();
}

QString StatementPos::cellText(int row, int col) const
{
    // The row is not checked here: QList::at needs 0 <= row < items.size(), so the caller must
    // stay inside the row count.
    const StatementPosItem &p = items.at(row);
    switch (col) {
    case SM::PosSymRole:
        return p.symbol;
    case SM::PosSideRole:
        return p.sideText;
    case SM::PosPLRole:
        return p.plText;
    case SM::PosPipsPLRole:
        return p.pipsText;
    case SM::PosSizeRole:
        return p.sizeText;
    case SM::PosFeeRole:
        return p.feeText;
    case SM::PosOpenPriceRole:
        return p.openPriceText;
    case SM::PosClosePriceRole:
        return p.closePriceText;
    case SM::PosOpenDateRole:
        return p.openTimeText;
    case SM::PosCloseDateRole:
        return p.closeTimeText;
    case SM::PosDrawdownRole:
        return p.drawdownText;
    case SM::PosDrawdownPersRole:
        return p.drawdownPersText;
    case SM::PosOpenOrderIdRole:
        return p.openOrderText;
    case SM::PosCloseOrderIdRole:
        return p.closeOrderText;
    default:
        return QString();
    }
}

// Counterpart of cellText for export: numbers and dates leave as values, so the reader is not tied
// to the display format. Symbol, side and pips come out as the same text as in the cell.
QVariant StatementPos::csvValue(int row, int col) const
{
    const StatementPosItem &p = items.at(row);
    switch (col) {
    case SM::PosSymRole:
        return p.symbol;
    case SM::PosSideRole:
        return p.sideText;
    case SM::PosPLRole:
        return p.pl;
    case SM::PosPipsPLRole:
        return p.pipsText;
    case SM::PosSizeRole:
        return p.lots;
    case SM::PosFeeRole:
        return p.fee;
    case SM::PosOpenPriceRole:
        return p.openPrice;
    case SM::PosClosePriceRole:
        return p.closePrice;
    case SM::PosOpenDateRole:
        return p.openTime;
    case SM::PosCloseDateRole:
        return p.closeTime;
    case SM::PosDrawdownRole:
        return p.drawdown;
    case SM::PosDrawdownPersRole:
        return p.drawdownPers;
    case SM::PosOpenOrderIdRole:
        return p.openOrderId;
    case SM::PosCloseOrderIdRole:
        return p.closeOrderId;
    default:
        // An unknown column gives a QVariant holding an empty string, which is still a valid
        // QVariant.
        return QString();
    }
}

// ---- StatementTrade ----

StatementTrade::StatementTrade(QObject *parent)
    : StatementTable(kTradeColumns, kTradeCount, parent)
{
}

void StatementTrade::insertRow(int row, const AccTradeRecord &item)
{
    row = qBound(0, row, int(items.size()));
    // The empty QModelIndex is the root, as the rows of a flat table have no parent row.
    beginInsertRows(QModelIndex(), row, row);
    items.insert(row, item);
    endInsertRows();
}

void StatementTrade::reset(const QList<AccTradeRecord> &list)
{
    beginResetModel();
    items = list;
    endResetModel();
}

QString StatementTrade::cellText(int row, int col) const
{
    const AccTradeRecord &t = items.at(row);
    switch (col) {
    case SM::TradeSymRole:
        return t.symbol;
    case SM::TradeDateRole:
        return t.timeText;
    case SM::TradeSideRole:
        return t.sideText;
    case SM::TradePriceRole:
        return t.priceText;
    case SM::TradeSizeRole:
        return t.sizeText;
    case SM::TradePLRole:
        return t.plText;
    case SM::TradeOrderTypeRole:
        return t.orderTypeText;
    case SM::TradeFeeRole:
        return t.feeText;
    case SM::TradeBracketTypeRole:
        return t.bracketType;
    case SM::TradeCommentRole:
        return t.comment;
    case SM::TradeIdRole:
        return t.tradeIdText;
    case SM::TradeOrderIdRole:
        return t.orderIdText;
    default:
        return QString();
    }
}

// Date, price, size, P&L, fee and order id come from the unformatted fields; the remaining columns
// return the same text as cellText.
QVariant StatementTrade::csvValue(int row, int col) const
{
    const AccTradeRecord &t = items.at(row);
    switch (col) {
    case SM::TradeSymRole:
        return t.symbol;
    case SM::TradeDateRole:
        return t.time;
    case SM::TradeSideRole:
        return t.sideText;
    case SM::TradePriceRole:
        return t.price;
    case SM::TradeSizeRole:
        return t.lots;
    case SM::TradePLRole:
        return t.pl;
    case SM::TradeOrderTypeRole:
        return t.orderTypeText;
    case SM::TradeFeeRole:
        return t.fee;
    case SM::TradeBracketTypeRole:
        return t.bracketType;
    case SM::TradeCommentRole:
        return t.comment;
    case SM::TradeIdRole:
        return t.tradeIdText;
    case SM::TradeOrderIdRole:
        return t.orderId;
    default:
        return QString();
    }
}

void makeDealItem(DealItem &out, const AccTradeRecord &trade, int accId)
{
    // Clearing first matters when a caller reuses one DealItem: fields not set below would
    // otherwise keep values of the previous deal.
    out = DealItem();
    out.id = trade.tradeNumber;
    out.accId = accId;
    out.symId = trade.contractId;
    out.symBaseId = trade.instrId;
    out.side = trade.side;
    out.size = trade.lots;
    out.type = trade.orderType;
    out.count = 1;
    out.date = trade.time;
    out.price = trade.price;
    out.orderId = trade.orderId;
    out.chartX = -1.0;
    out.posSide = 0;
}
