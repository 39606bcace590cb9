/*
 * Keeps a stream's last trade: price, bid and ask start as NaN, which tells "no trade yet" from a
 * real price of zero, and setLastTrade overwrites them with the trade's values.
 */
#include "symbolstream.h"

#include "tradeinfo.h"

#include <limits>

SymbolStream::SymbolStream(bool withDom, quint16 port, int exchId, double tickSize)
    : port(port),
      exchId(exchId),
      tickSize(tickSize),
      withDom(withDom),
      lastPrice(std::numeric_limits<double>::quiet_NaN()),
      lastBid(std::numeric_limits<double>::quiet_NaN()),
      lastAsk(std::numeric_limits<double>::quiet_NaN())
{
}

void SymbolStream::setLastTrade(const TradeInfo &trade)
{
    lastTime = trade.time;
    lastTradeId = trade.tradeId;
    lastPrice = trade.price;
    lastBid = trade.bid;
    lastAsk = trade.ask;
    lastBidSize = trade.bidSize;
    lastAskSize = trade.askSize;
}
