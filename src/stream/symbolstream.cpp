#include "stream/symbolstream.h"

#include "stream/tradeinfo.h"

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

namespace {

bool movesOn(const TradeInfo &trade, qint64 id, const QDateTime &time)
{
    return trade.tradeId > id || (trade.tradeId == id && !(trade.time < time));
}

} // namespace

void SymbolStream::setLastTrade(const TradeInfo &trade)
{
    // A print of a lower id that arrives late must not move the id back, or a replay
    // would repeat the prints after it.
    if (movesOn(trade, lastTradeId, lastTime)) {
        lastTime = trade.time;
        lastTradeId = trade.tradeId;
    }
    lastPrice = trade.price;
    lastBid = trade.bid;
    lastAsk = trade.ask;
    lastBidSize = trade.bidSize;
    lastAskSize = trade.askSize;
}

void SymbolStream::markSeen(const TradeInfo &trade)
{
    if (movesOn(trade, seenTradeId, seenTime)) {
        seenTime = trade.time;
        seenTradeId = trade.tradeId;
    }
}
