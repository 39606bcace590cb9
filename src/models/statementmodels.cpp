#include "models/statementmodels.h"

#include "tradingmodels/dealitem.h"
#include "models/statementmodeltypes.h"

#include <QMetaType>

namespace {

using SM = StatementModelTypes;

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
constexpr int kPosCount = int(sizeof(kPosColumns) / sizeof(kPosColumns[0]));

// A record's field as it stands, for the CSV file.
template <auto Field, class Item>
QVariant raw(const Item &item)
{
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
static_assert(sizeof(kPosCells) / sizeof(kPosCells[0]) == kPosCount);
static_assert(SM::PosCloseOrderIdRole == kPosCount - 1);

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
static_assert(sizeof(kTradeCells) / sizeof(kTradeCells[0]) == kTradeCount);
static_assert(SM::TradeOrderIdRole == kTradeCount - 1);

} // namespace

StatementPosHeader::StatementPosHeader(QObject *parent)
    : StatementHeader(kPosColumns, kPosCount, parent)
{
}

StatementTradeHeader::StatementTradeHeader(QObject *parent)
    : StatementHeader(kTradeColumns, kTradeCount, parent)
{
}

StatementPos::StatementPos(QObject *parent)
    : StatementList(kPosColumns, kPosCells, kPosCount, parent)
{
}

StatementTrade::StatementTrade(QObject *parent)
    : StatementList(kTradeColumns, kTradeCells, kTradeCount, parent)
{
}

void makeDealItem(DealItem &out, const AccTradeRecord &trade, int accId)
{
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
