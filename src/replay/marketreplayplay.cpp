// The replay engine's clock and playback: the 100 ms tick, one playback step played in
// slices, the split of a recorded tick into trades and the queries of the windows.
#include "replay/marketreplay.h"

#include "market/symbolinfoitem.h"
#include "hub/tndata.h"

#include <QElapsedTimer>
#include <QLocale>

#include <cmath>

namespace {

// The result goes straight into tickSide and aggressorSide, so a delta of zero yields side 0,
// neither buy nor sell.
qint64 sign(qint64 v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// Cuts one side of a tick by its largest trade: pieces of maxTrade, then the rest.
void cutPart(const TradeInfo &part, qint64 maxTrade, qint64 base, QList<TradeInfo> &out)
{
    // With base 100, maxTrade 4 and a part of volume 10 in 3 trades, the pieces are 4, 4 and 2
    // with running totals 104, 108 and 110. The loop also ends when one trade is left, so the rest
    // may exceed maxTrade: volume 10 in 2 trades with maxTrade 3 gives 3 and 7. A maxTrade of zero
    // must skip the loop, as it would cut pieces without volume.
    TradeInfo rest = part;
    while (maxTrade != 0 && rest.volume > maxTrade && rest.tradeCount >= 2) {
        TradeInfo piece = rest;
        piece.volume = maxTrade;
        piece.tradeCount = 1;
        piece.totalVolume = base + maxTrade;
        out.append(piece);
        rest.volume -= maxTrade;
        rest.tradeCount -= 1;
        base += maxTrade;
    }
    rest.totalVolume = base + rest.volume;
    out.append(rest);
}

} // namespace

// ---- Clock ----

void MarketReplay::onTimer()
{
    // The step in progress holds the clock until its last slice is played.
    if (stepping)
        return;
    const qint64 second = clock.toSecsSinceEpoch();
    // Each tick moves the clock by speed times 100 ms. At speed 5 that is 500 ms, so the whole
    // second changes, and newDate goes out, on every second tick.
    clock = clock.addMSecs(qint64(prop.speed) * 100);
    if (!(clock < endTime)) {
        if (!loading && started) {
            paused = !paused;
            emit isPauseChanged();
            runTimer(!paused);
        }
        // Clamped before beginStep(), so that the last step plays the ticks up to endTime and none
        // beyond it.
        clock = endTime;
    }
    if (clock.toSecsSinceEpoch() != second)
        emit newDate(clock.addSecs(qint64(offsetMin) * 60));
    beginStep();
}

// ---- Playback step ----

void MarketReplay::beginStep()
{
    if (symList.items.isEmpty())
        return;
    stepping = true;
    // The positions before the step are kept because a step may span several slices; playSlice()
    // compares against them at the end to learn which rows moved.
    stepStarts.resize(symList.items.size());
    for (qsizetype i = 0; i < symList.items.size(); ++i)
        stepStarts[i] = symList.items.at(i).position;
    textsChanged = false;
    continueStep();
}

void MarketReplay::continueStep()
{
    inSlice = true;
    const bool done = playSlice();
    inSlice = false;
    // A wanted stop is carried out here, after playSlice() has returned and no longer holds
    // references into the rows.
    if (stopWanted) {
        stop();
        return;
    }
    if (!done) {
        // A long step gives the event loop a turn and goes on where it stopped.
        QTimer::singleShot(0, this, [this, serial = stepSerial] {
            // The serial taken when the call was queued must still match. Otherwise a continuation
            // left over from an abandoned step would play on in a later one.
            if (stepping && serial == stepSerial)
                continueStep();
        });
        return;
    }
    if (pendingForward > 0 && started) {
        const int seconds = int(pendingForward);
        // Zeroed before the call, so that nothing forward() sets in motion finds the same seconds
        // waiting again.
        pendingForward = 0;
        forward(seconds);
    }
}

// Returns true when the step is complete, false when it ran out of time or a stop is wanted. On
// false stepping stays set, which keeps onTimer() from moving the clock, and the closing work
// below the loop is left to the slice that finishes the step.
bool MarketReplay::playSlice()
{
    QElapsedTimer slice;
    slice.start();
    QList<ReplaySymbolItem> &rows = symList.items;
    const qint64 clockMs = clock.toMSecsSinceEpoch();
    // The rows' due ticks are played in time order, so that the order book sees the
    // market as it happened whatever the step length.
    for (;;) {
        qsizetype best = -1;
        qint64 bestMs = 0;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const ReplaySymbolItem &row = rows.at(i);
            if (row.position + 1 >= row.ticks.size())
                continue;
            // Tick times are in the symbol's local time, so the offset in minutes is taken off to
            // compare rows on one time line. An offset of 180 subtracts 10,800,000 ms.
            const qint64 ms = row.ticks.at(row.position + 1).time.toMSecsSinceEpoch()
                              - qint64(row.symbol ? row.symbol->utcOffset : 0) * 60000;
            // The strict comparison lets the row that stands first in the list win when two ticks
            // share the same time.
            if (ms <= clockMs && (best < 0 || ms < bestMs)) {
                best = i;
                bestMs = ms;
            }
        }
        if (best < 0)
            break;
        // Expiry runs before the tick is played, so an order that ended by then is not matched
        // against it.
        expireUpTo(bestMs);
        ReplaySymbolItem &row = rows[best];
        ++row.position;
        playTick(row, row.ticks.at(row.position));
        // Orders sent between the slices are placed at the market's time, not the clock's.
        marketTime = QDateTime::fromMSecsSinceEpoch(bestMs, Qt::UTC);
        if (stopWanted)
            return false;
        // Checked after a tick rather than before it, so every slice plays at least one due tick
        // and a long step always gets ahead.
        if (slice.elapsed() >= sliceMs)
            return false;
    }
    // Covers the stretch between the last played tick and the clock, in which no tick triggered
    // the expiry.
    expireUpTo(clockMs);
    for (qsizetype i = 0; i < rows.size(); ++i)
        finishRow(rows[i], i < stepStarts.size() && rows.at(i).position != stepStarts.at(i));
    markPositions();
    if (textsChanged)
        symList.refreshAll();
    stepping = false;
    marketTime = clock;
    return true;
}

void MarketReplay::playTick(ReplaySymbolItem &row, const Tick1secItem &tick)
{
    // The record may be null. The tick is then still split and sent out, but no volume by price is
    // kept.
    const SymbolInfoItem *sym = row.symbol;
    if (!row.sessionEnd.isValid()) {
        // The first tick only sets the session's end; sig_NewSession is sent when a later tick
        // lies past it. A tick exactly at the end still belongs to the running session.
        row.sessionEnd = TnData::sessionEnd(TnData::sessionDay(tick.time, sym), sym);
    } else if (row.sessionEnd < tick.time) {
        row.sessionEnd = TnData::sessionEnd(TnData::sessionDay(tick.time, sym), sym);
        if (hub)
            emit hub->sig_NewSession(row.symbolId, true);
    }
    const bool stats = tick.hidden == 0 && sym && sym->withDom;
    const QList<TradeInfo> trades = getStepTrades(tick, row.symbolId);
    for (const TradeInfo &trade : trades) {
        // Called before lastPrice moves on, so it is handed the price of the trade before this
        // one, which is not a number at the first.
        if (stats)
            addTradeToStream(trade, row.prices, row.stepPrices, sym->md, row.lastPrice);
        if (tick.hidden == 0)
            row.lastPrice = trade.price;
        emit sig_NewTradeData(trade);
    }
    if (tick.hidden == 0) {
        // Hidden ticks are sent out as trades but leave the last price, bid and ask alone and
        // never reach the orders. The quotes are set before processOrders() so that the row
        // already shows this tick's market.
        row.lastBid = tick.bid;
        row.lastAsk = tick.ask;
        processOrders(row, tick);
    }
}

void MarketReplay::finishRow(ReplaySymbolItem &row, bool played)
{
    if (!played || row.position < 0)
        return;
    const Tick1secItem &last = row.ticks.at(row.position);
    if (row.replayDoM && last.group > 0) {
        const qsizetype before = row.domIndex;
        // Moves on while the next chunk has a group not above the tick's, or a time before it.
        // With the tick at group 50 and chunks 48, 50 and 51, the last no earlier than the tick,
        // it stops at 50.
        while (row.domIndex + 1 < row.domChunks.size()) {
            const ReplayDoMChunk &next = row.domChunks.at(row.domIndex + 1);
            if (next.group > last.group && !(next.time < last.time))
                break;
            ++row.domIndex;
        }
        if (row.domIndex != before) {
            // Passed chunks are skipped, not decoded. The book is only emptied here, and
            // getDoMLevel() decodes the current chunk when somebody asks for it.
            row.book = DoMBook();
            row.stepBooks.clear();
            row.domDecoded = false;
            emit sig_NewDoM(row.symbolId);
        }
    }
    const QString price = TnData::priceToStr(row.symbol, last.price, 0);
    const QString time =
            last.time.toString(QLocale::system().dateFormat(QLocale::ShortFormat)
                               + QStringLiteral(" hh:mm:ss"));
    // Only a changed text sets the flag, so the table is refreshed at most once per step and not
    // at all when nothing visible moved.
    if (price != row.priceText || time != row.timeText) {
        row.priceText = price;
        row.timeText = time;
        textsChanged = true;
    }
}

// ---- Trade split ----

QList<TradeInfo> MarketReplay::getStepTrades(const Tick1secItem &tick, int symbolId)
{
    TradeInfo base;
    base.id = symbolId;
    base.price = tick.price;
    base.bid = tick.bid;
    base.ask = tick.ask;
    base.time = tick.preciseTime.isValid() ? tick.preciseTime : tick.time;
    base.volume = tick.volume;
    base.hidden = tick.hidden;
    base.tickSide = sign(tick.deltaTick);
    base.aggressorSide = sign(tick.deltaAggr);
    base.openInterest = tick.openInterest;
    base.tradeCount = tick.trades;
    base.group = tick.group;
    base.tradeId = -1;

    QList<TradeInfo> out;
    // A hidden tick stays one trade with its recorded total; it is neither split by side nor cut.
    if (tick.hidden != 0) {
        base.totalVolume = tick.totalVolume;
        out.append(base);
        return out;
    }
    // The recorded total already includes this tick, so its own volume is taken off to get the
    // running total the pieces build on. The last piece ends at tick.totalVolume again.
    const qint64 before = tick.totalVolume - tick.volume;
    const qint64 maxTrade = qAbs(tick.maxTrade);
    if (qAbs(tick.deltaAggr) < tick.volume && tick.trades > 1) {
        // Both sides traded: the sell part first, its volume rounded half up.
        const qint64 sellVolume = (tick.volume - tick.deltaAggr + 1) / 2;
        TradeInfo sell = base;
        sell.volume = sellVolume;
        sell.aggressorSide = -1;
        sell.tradeCount = tick.trades / 2;
        TradeInfo buy = base;
        buy.volume = tick.volume - sellVolume;
        buy.aggressorSide = 1;
        buy.tradeCount = tick.trades - tick.trades / 2;
        cutPart(sell, maxTrade, before, out);
        cutPart(buy, maxTrade, before + sellVolume, out);
    } else {
        cutPart(base, maxTrade, before, out);
    }
    return out;
}

// ---- Queries ----

TradeInfo *MarketReplay::getLastTrade(int symbolId) const
{
    if (loading)
        return nullptr;
    const ReplaySymbolItem *row = findRow(symbolId);
    if (!row || row->position < 0)
        return nullptr;
    const Tick1secItem &tick = row->ticks.at(row->position);
    // The caller owns the new object. Only price, quotes and time are filled in; the other fields
    // keep their initial values.
    auto *trade = new TradeInfo;
    trade->price = tick.price;
    trade->bid = tick.bid;
    trade->ask = tick.ask;
    trade->time = tick.time;
    return trade;
}

// Returns the row's whole list, including ticks still to come, so the reader must stop at count:
// position 4 gives 5. While loading, count is left untouched. The pointer refers to the row's own
// list and is of no use once the row is removed.
const QList<Tick1secItem> *MarketReplay::getPlayedTicks(int symbolId, qsizetype *count) const
{
    if (loading)
        return nullptr;
    const ReplaySymbolItem *row = findRow(symbolId);
    if (!row || row->position < 0) {
        if (count)
            *count = 0;
        return nullptr;
    }
    if (count)
        *count = row->position + 1;
    return &row->ticks;
}

void MarketReplay::decodeDoM(ReplaySymbolItem &row)
{
    const ReplayDoMChunk &chunk = row.domChunks.at(row.domIndex);
    const QByteArray packed = QByteArray::fromBase64(chunk.data.toLatin1());
    const QString text = QString::fromLatin1(qUncompress(packed));
    const QStringList parts = text.split(QChar(1), Qt::KeepEmptyParts);
    // Data that does not unpack gives an empty text, which splits into one part, so the book stays
    // empty as finishRow() left it.
    if (parts.size() != 2)
        return;
    updateDoMBook(parts.at(0), parts.at(1), row.symbol ? row.symbol->md : 0, row.book,
                  row.stepBooks, nullptr, chunk.time, chunk.time.toMSecsSinceEpoch());
}

DoMBook *MarketReplay::getDoMLevel(int symbolId, QDateTime *time, double step)
{
    if (loading)
        return nullptr;
    ReplaySymbolItem *row = findRow(symbolId);
    if (!row || row->domIndex < 0 || row->domIndex >= row->domChunks.size()
        || row->domChunks.at(row->domIndex).data.isEmpty())
        return nullptr;
    if (!row->domDecoded) {
        // Set before decoding, so that a chunk that cannot be read is not tried again at every
        // query.
        row->domDecoded = true;
        decodeDoM(*row);
    }
    if (time)
        *time = row->domChunks.at(row->domIndex).time;
    return findDoMLevel(row->book, row->stepBooks, step, row->symbol ? row->symbol->md : 0);
}

PriceStatTable *MarketReplay::getPriceStat(int symbolId, double step)
{
    if (loading)
        return nullptr;
    ReplaySymbolItem *row = findRow(symbolId);
    if (!row || row->position < 0)
        return nullptr;
    // These are the containers playTick() fills through addTradeToStream(), so the table covers
    // the played trades only.
    return findOrAddPriceLevel(row->prices, row->stepPrices, step,
                               row->symbol ? row->symbol->md : 0);
}
