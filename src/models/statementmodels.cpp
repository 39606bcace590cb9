/*
 * Ties each statement table to constant arrays: a column array with title, key and CSV type, and a
 * cell array that names, for each column, the record's text member and a function returning its
 * raw value. Header classes receive the column array, list classes receive both, and the shared
 * count bounds every lookup in the base classes. Position N must therefore mean the same column in
 * both arrays and in the matching enum of StatementModelTypes. The models keep bare pointers to
 * these arrays, which works because they have static storage. makeDealItem stands apart from the
 * tables and copies a trade into a chart record.
 */
#include "models/statementmodels.h"

#include "tradingmodels/dealitem.h"
#include "models/statementmodeltypes.h"

#include <QMetaType>

namespace {

using SM = StatementModelTypes;

// QT_TRANSLATE_NOOP only marks the title and leaves the plain literal in the array;
// StatementHeader::headerData translates it later, using the class name as context. The first
// macro argument must therefore equal the header class's name, or the lookup finds no translation
// and shows the source text. Pips is declared as a string because its cell exports pipsText, not
// the numeric pips field.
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
// Derived from the array, so a new row raises it by itself: 14 rows give 14.
constexpr int kPosCount = int(sizeof(kPosColumns) / sizeof(kPosColumns[0]));

// A record's field as it stands, for the CSV file.
template <auto Field, class Item>
QVariant raw(const Item &item)
{
    // Field is a template argument, so raw<&Pos::pl> is an ordinary function whose address fits
    // StatementCell::value. The variant keeps the member's own type: lots stays an int and an
    // unset price stays NaN, free of the formatting in the text member.
    return QVariant::fromValue(item.*Field);
}

using Pos = StatementPosItem;
// Column for column as kPosColumns (and the position roles).
const StatementCell<Pos> kPosCells[] = {
    {&Pos::symbol, raw<&Pos::symbol>},
    {&Pos::sideText, raw<&Pos::sideText>},
    {&Pos::plText, raw<&Pos::pl>},
    {&Pos::pipsText, raw<&Pos::pipsText>},
    {&Pos::sizeText, raw<&Pos::lots>},
    {&Pos::feeText, raw<&Pos::fee>},
    {&Pos::openPriceText, raw<&Pos::openPrice>},
    {&Pos::closePriceText, raw<&Pos::closePrice>},
    {&Pos::openTimeText, raw<&Pos::openTime>},
    {&Pos::closeTimeText, raw<&Pos::closeTime>},
    {&Pos::drawdownText, raw<&Pos::drawdown>},
    {&Pos::drawdownPersText, raw<&Pos::drawdownPers>},
    {&Pos::openOrderText, raw<&Pos::openOrderId>},
    {&Pos::closeOrderText, raw<&Pos::closeOrderId>},
};
// Compares lengths only. Two rows swapped in one array still compile but put values under the
// wrong title.
static_assert(sizeof(kPosCells) / sizeof(kPosCells[0]) == kPosCount);
// The last role is 13 and there are 14 columns, so 13 == 14 - 1 holds. A column added without a
// role, or the reverse, stops the build.
static_assert(SM::PosCloseOrderIdRole == kPosCount - 1);

// The Id column is text because it exports tradeIdText, while Order Id exports the 64-bit orderId
// and so is declared LongLong. A column's type here has to be kept in step with the member its
// cell exports.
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
// 12 rows give 12.
constexpr int kTradeCount = int(sizeof(kTradeColumns) / sizeof(kTradeColumns[0]));

using Trade = AccTradeRecord;
// Column for column as kTradeColumns (and the trade roles).
const StatementCell<Trade> kTradeCells[] = {
    {&Trade::symbol, raw<&Trade::symbol>},
    {&Trade::timeText, raw<&Trade::time>},
    {&Trade::sideText, raw<&Trade::sideText>},
    {&Trade::priceText, raw<&Trade::price>},
    {&Trade::sizeText, raw<&Trade::lots>},
    {&Trade::plText, raw<&Trade::pl>},
    {&Trade::orderTypeText, raw<&Trade::orderTypeText>},
    {&Trade::feeText, raw<&Trade::fee>},
    {&Trade::bracketType, raw<&Trade::bracketType>},
    {&Trade::comment, raw<&Trade::comment>},
    {&Trade::tradeIdText, raw<&Trade::tradeIdText>},
    {&Trade::orderIdText, raw<&Trade::orderId>},
};
// Guards the cell lookup as well: StatementList checks a column against the count alone before it
// indexes the cells, so a shorter cell array would be read past its end.
static_assert(sizeof(kTradeCells) / sizeof(kTradeCells[0]) == kTradeCount);
// 11 == 12 - 1: Order Id has to stay the last column and the last role.
static_assert(SM::TradeOrderIdRole == kTradeCount - 1);

// Title and key are independent: "Order Price" has the key "Price". A title can be reworded
// together with its translations, whereas a changed key no longer matches column widths held under
// the old one.
const StatementColumn kOrderColumns[] = {
    {QT_TRANSLATE_NOOP("StatementOrderHeader", "Symbol"), "Symbol", QMetaType::QString},
    {QT_TRANSLATE_NOOP("StatementOrderHeader", "Side"), "Side", QMetaType::QString},
    {QT_TRANSLATE_NOOP("StatementOrderHeader", "Sent"), "Sent", QMetaType::QDateTime},
    {QT_TRANSLATE_NOOP("StatementOrderHeader", "Type"), "Type", QMetaType::QString},
    {QT_TRANSLATE_NOOP("StatementOrderHeader", "State"), "State", QMetaType::QString},
    {QT_TRANSLATE_NOOP("StatementOrderHeader", "Size"), "Size", QMetaType::Int},
    {QT_TRANSLATE_NOOP("StatementOrderHeader", "Filled"), "Filled", QMetaType::Int},
    {QT_TRANSLATE_NOOP("StatementOrderHeader", "Order Price"), "Price", QMetaType::Double},
    {QT_TRANSLATE_NOOP("StatementOrderHeader", "Fill Price"), "FillPrice", QMetaType::Double},
    {QT_TRANSLATE_NOOP("StatementOrderHeader", "Completed"), "Completed", QMetaType::QDateTime},
    {QT_TRANSLATE_NOOP("StatementOrderHeader", "TIF"), "TIF", QMetaType::QString},
    {QT_TRANSLATE_NOOP("StatementOrderHeader", "Bracket Type"), "BracketType", QMetaType::QString},
    {QT_TRANSLATE_NOOP("StatementOrderHeader", "Comment"), "Comment", QMetaType::QString},
    {QT_TRANSLATE_NOOP("StatementOrderHeader", "Id"), "Id", QMetaType::LongLong},
    {QT_TRANSLATE_NOOP("StatementOrderHeader", "External Id"), "ExtId", QMetaType::QString},
};
// 15 rows give 15.
constexpr int kOrderCount = int(sizeof(kOrderColumns) / sizeof(kOrderColumns[0]));

using Order = StatementOrderItem;
// Same order as kOrderColumns. Size shows sizeText but exports the integer lots; side, type, state
// and TIF export their texts, since those columns are declared as strings.
const StatementCell<Order> kOrderCells[] = {
    {&Order::symbol, raw<&Order::symbol>},
    {&Order::sideText, raw<&Order::sideText>},
    {&Order::sentTimeText, raw<&Order::sentTime>},
    {&Order::orderTypeText, raw<&Order::orderTypeText>},
    {&Order::stateText, raw<&Order::stateText>},
    {&Order::sizeText, raw<&Order::lots>},
    {&Order::filledText, raw<&Order::filled>},
    {&Order::priceText, raw<&Order::price>},
    {&Order::fillPriceText, raw<&Order::fillPrice>},
    {&Order::completedTimeText, raw<&Order::completedTime>},
    {&Order::tifText, raw<&Order::tifText>},
    {&Order::bracketType, raw<&Order::bracketType>},
    {&Order::comment, raw<&Order::comment>},
    {&Order::orderIdText, raw<&Order::orderId>},
    {&Order::extId, raw<&Order::extId>},
};
static_assert(sizeof(kOrderCells) / sizeof(kOrderCells[0]) == kOrderCount);
// 14 == 15 - 1, with the external id as the last column.
static_assert(SM::OrderExtIdRole == kOrderCount - 1);

// The record's drawdown has no column, so it is neither shown nor exported by this table.
const StatementColumn kEquityColumns[] = {
    {QT_TRANSLATE_NOOP("StatementEquityHeader", "Date"), "Date", QMetaType::QDate},
    {QT_TRANSLATE_NOOP("StatementEquityHeader", "Amount"), "Amount", QMetaType::Double},
};
// Written by hand: a new column means changing this number together with both arrays and the enum.
constexpr int kEquityCount = 2;

using Equity = StatementEquityItem;
const StatementCell<Equity> kEquityCells[] = {
    {&Equity::dateText, raw<&Equity::date>},
    {&Equity::amountText, raw<&Equity::amount>},
};
// Ties the count to the enum, 1 == 2 - 1, but not to the array lengths.
static_assert(SM::EquityAmountRole == kEquityCount - 1);

const StatementColumn kCFlowColumns[] = {
    {QT_TRANSLATE_NOOP("StatementCFlowHeader", "Date"), "Date", QMetaType::QDateTime},
    {QT_TRANSLATE_NOOP("StatementCFlowHeader", "Amount"), "Amount", QMetaType::Double},
    {QT_TRANSLATE_NOOP("StatementCFlowHeader", "Reason"), "Reason", QMetaType::QString},
};
// Also a literal, to be raised with both arrays.
constexpr int kCFlowCount = 3;

using CFlow = StatementCFlowItem;
// Reason has no separate raw form, so the same string serves as cell text and CSV value.
const StatementCell<CFlow> kCFlowCells[] = {
    {&CFlow::timeText, raw<&CFlow::time>},
    {&CFlow::amountText, raw<&CFlow::amount>},
    {&CFlow::reason, raw<&CFlow::reason>},
};
static_assert(SM::CFlowReasonRole == kCFlowCount - 1);

const StatementColumn kStatColumns[] = {
    {QT_TRANSLATE_NOOP("StatementStatHeader", "Name"), "Name", QMetaType::QString},
    {QT_TRANSLATE_NOOP("StatementStatHeader", "Value"), "Value", QMetaType::QString},
};
constexpr int kStatCount = 2;

using Stat = StatementStatItem;
// Both members are already strings, so text and raw value coincide in both columns.
const StatementCell<Stat> kStatCells[] = {
    {&Stat::name, raw<&Stat::name>},
    {&Stat::value, raw<&Stat::value>},
};
static_assert(SM::StatValueRole == kStatCount - 1);

} // namespace

// This class's name is the translation context of its titles, so renaming the class means changing
// the macros in kOrderColumns and the translation entries too.
StatementOrderHeader::StatementOrderHeader(QObject *parent)
    : StatementHeader(kOrderColumns, kOrderCount, parent)
{
}

StatementEquityHeader::StatementEquityHeader(QObject *parent)
    : StatementHeader(kEquityColumns, kEquityCount, parent)
{
}

StatementCFlowHeader::StatementCFlowHeader(QObject *parent)
    : StatementHeader(kCFlowColumns, kCFlowCount, parent)
{
}

StatementStatHeader::StatementStatHeader(QObject *parent)
    : StatementHeader(kStatColumns, kStatCount, parent)
{
}

// The record type makes the compiler refuse another table's cell array, but a wrong column array
// or count would compile. All three must come from the same table.
StatementOrders::StatementOrders(QObject *parent)
    : StatementList(kOrderColumns, kOrderCells, kOrderCount, parent)
{
}

StatementEquity::StatementEquity(QObject *parent)
    : StatementList(kEquityColumns, kEquityCells, kEquityCount, parent)
{
}

StatementCFlow::StatementCFlow(QObject *parent)
    : StatementList(kCFlowColumns, kCFlowCells, kCFlowCount, parent)
{
}

StatementStat::StatementStat(QObject *parent)
    : StatementList(kStatColumns, kStatCells, kStatCount, parent)
{
}

StatementPosHeader::StatementPosHeader(QObject *parent)
    : StatementHeader(kPosColumns, kPosCount, parent)
{
}

StatementTradeHeader::StatementTradeHeader(QObject *parent)
    : StatementHeader(kTradeColumns, kTradeCount, parent)
{
}

// The list starts without rows; insertRow and reset fill it and send the model signals that direct
// changes to items would not.
StatementPos::StatementPos(QObject *parent)
    : StatementList(kPosColumns, kPosCells, kPosCount, parent)
{
}

StatementTrade::StatementTrade(QObject *parent)
    : StatementList(kTradeColumns, kTradeCells, kTradeCount, parent)
{
}

// Overwrites out completely, so one DealItem can be reused for several trades.
void makeDealItem(DealItem &out, const AccTradeRecord &trade, int accId)
{
    // Comes first so that fields not assigned below hold their defaults and not values of an
    // earlier trade.
    out = DealItem();
    // tradeNumber starts at 0 in the record, so a trade that was never numbered yields id 0.
    out.id = trade.tradeNumber;
    out.accId = accId;
    out.symId = trade.contractId;
    out.symBaseId = trade.instrId;
    out.side = trade.side;
    // The full traded quantity, not openQty(): a trade of 5 lots with 2 closed still gives 5.
    out.size = trade.lots;
    out.type = trade.orderType;
    // The item stands for a single trade.
    out.count = 1;
    out.date = trade.time;
    out.price = trade.price;
    out.orderId = trade.orderId;
    // This and posSide are fixed starting values, not taken from the trade.
    out.chartX = -1.0;
    out.posSide = 0;
}
