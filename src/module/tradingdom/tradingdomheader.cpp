/*
 * Supplies the ladder's column titles by taking the model's role numbers as column numbers, so a
 * section is looked up directly in one switch. The Bid and Ask titles come from two strings that
 * setBidAskTitles fills, and headerData falls back to the translated defaults while they are
 * empty.
 */
#include "module/tradingdom/tradingdomheader.h"

#include "module/tradingdom/tradingdommodel.h"
#include "module/tradingdom/tradingdommodeltypes.h"

int TradingDoMHeader::columnCount(const QModelIndex &parent) const
{
    // The columns form a flat list: a valid parent is a cell, which has no columns below it.
    return parent.isValid() ? 0 : TradingDoMModel::ColumnCount;
}

QVariant TradingDoMHeader::headerData(int section, Qt::Orientation orientation, int role) const
{
    Q_UNUSED(orientation)
    Q_UNUSED(role)
    switch (section) {
    case TradingDoMModelTypes::TotalPLRole: return tr("Profit/Loss");
    case TradingDoMModelTypes::OrdersRole: return tr("Orders");
    case TradingDoMModelTypes::TodayVolRole: return tr("Today");
    case TradingDoMModelTypes::LastTradeRole: return tr("L.Trade");
    case TradingDoMModelTypes::PriceRole: return tr("Price");
    // The fallback is chosen at each call, so a cleared title needs no step beyond the change
    // signal.
    case TradingDoMModelTypes::BidRole: return bidTitle.isEmpty() ? tr("Bid") : bidTitle;
    case TradingDoMModelTypes::LastSellRole: return tr("L.Sell");
    case TradingDoMModelTypes::SellFlowRole: return tr("F.Sell");
    case TradingDoMModelTypes::BuyFlowRole: return tr("F.Buy");
    case TradingDoMModelTypes::LastBuyRole: return tr("L.Buy");
    case TradingDoMModelTypes::AskRole: return askTitle.isEmpty() ? tr("Ask") : askTitle;
    case TradingDoMModelTypes::SelfDeltaRole: return tr("DoM Delta");
    case TradingDoMModelTypes::LastDayRole: return tr("L.Day");
    case TradingDoMModelTypes::WeekRole: return tr("Week");
    case TradingDoMModelTypes::LastWeekRole: return tr("L.Week");
    case TradingDoMModelTypes::MonthRole: return tr("Month");
    case TradingDoMModelTypes::LastMonthRole: return tr("L.Month");
    case TradingDoMModelTypes::ContractRole: return tr("Contract");
    case TradingDoMModelTypes::TodayDeltaRole: return tr("Delta");
    case TradingDoMModelTypes::TodayTradesRole: return tr("Trades");
    case TradingDoMModelTypes::LabelRole: return tr("Label");
    default: return QString();
    }
}

void TradingDoMHeader::setBidAskTitles(const QString &bid, const QString &ask)
{
    bidTitle = bid;
    askTitle = ask;
    // Sent after both strings are set, since a view may ask for the titles again at once. The one
    // range from Bid to Ask covers both columns.
    emit headerDataChanged(Qt::Horizontal, TradingDoMModelTypes::BidRole,
                           TradingDoMModelTypes::AskRole);
}
