/*
 * Turns the two text sides of a depth-of-market snapshot into a book and derives coarser books
 * from it. updateDoMBook parses both sides, works out imbalance and size changes against the book
 * it is about to replace, then stores the result, drops the folded books and optionally records
 * history. findDoMLevel folds a coarser book again when one is asked for. Levels are searched by
 * bisection and merged with their neighbour, so the text has to list bids from the highest price
 * and asks from the lowest.
 */
#include "stream/dombook.h"

#include "stream/pricestattable.h"
#include "stream/wirenumbers.h"

#include <QStringView>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 ChangeHoldMs = 1500;
constexpr int HistoryMax = 14400;
// Dropping 360 entries at once keeps removal at the front rare: a list of 14401 shrinks to 14041
// and can then grow for a while.
constexpr int HistoryDrop = 360;
constexpr QChar ValueSep(0x0002);

QList<DoMLevel> parseSide(const QString &text, double tickSize)
{
    QList<DoMLevel> levels;
    const QList<QStringView> parts = QStringView(text).split(ValueSep);
    levels.reserve(parts.size() / 2);
    double price = 0;
    qint64 size = 0;
    // A trailing separator leaves an odd last part, which the i + 1 test skips. Empty text splits
    // into one empty part and so gives no level.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        bool okPrice = plainDouble(parts.at(i), price);
        if (!okPrice)
            price = parts.at(i).toDouble(&okPrice);
        bool okSize = plainInt(parts.at(i + 1), size);
        if (!okSize)
            size = parts.at(i + 1).toLongLong(&okSize);
        if (!okPrice || std::isnan(price) || !okSize || size <= 0)
            continue;
        // Prices that snap to one tick are merged: at a tick of 0.25, 100.26 and 100.24 both
        // become 100.25 and their sizes add up.
        const double p = StreamPrice::snap(price, tickSize);
        if (!levels.isEmpty() && StreamPrice::equal(levels.last().price, p))
            levels.last().size += size;
        else
            levels.append({p, size, 0, 0, 0});
    }
    return levels;
}

int indexIn(const QList<DoMLevel> &levels, double price, bool descending)
{
    const auto it = std::lower_bound(levels.cbegin(), levels.cend(), price,
                                     [descending](const DoMLevel &level, double p) {
                                         // For bids the comparison is turned round so that the
                                         // list counts as sorted: a search for 100 in 101, 100, 99
                                         // passes 101 and stops at index 1.
                                         return descending ? StreamPrice::less(p, level.price)
                                                           : StreamPrice::less(level.price, p);
                                     });
    if (it == levels.cend() || !StreamPrice::equal(it->price, price))
        return -1;
    return int(it - levels.cbegin());
}

void takeChanges(QList<DoMLevel> &levels, const DoMBook &old, bool bids, qint64 nowMs)
{
    for (DoMLevel &level : levels) {
        const int i = bids ? old.indexOfBid(level.price) : old.indexOfAsk(level.price);
        if (i < 0)
            continue;
        const DoMLevel &prev = bids ? old.bids.at(i) : old.asks.at(i);
        if (prev.size == level.size) {
            level.change = prev.change;
            level.changeTime = prev.changeTime;
            continue;
        }
        // Measured from the latest size, not from the size last shown. With +50 shown at 1000 ms,
        // a +20 at 2000 ms is held back and +50 stays; at 2500 ms the hold is over and a +20 is
        // shown.
        const qint64 d = level.size - prev.size;
        // A larger change shows at once; a smaller one only after the last has been shown.
        if (qAbs(prev.change) < qAbs(d) || prev.changeTime <= nowMs - ChangeHoldMs) {
            level.change = d;
            level.changeTime = nowMs;
        } else {
            level.change = prev.change;
            level.changeTime = prev.changeTime;
        }
    }
}

QList<QPair<double, qint64>> pairsOf(const QList<DoMLevel> &levels)
{
    QList<QPair<double, qint64>> pairs;
    pairs.reserve(levels.size());
    for (const DoMLevel &level : levels)
        pairs.append({level.price, level.size});
    return pairs;
}

void foldSide(const QList<DoMLevel> &from, QList<DoMLevel> &to, double step)
{
    for (const DoMLevel &level : from) {
        const double p = StreamPrice::snap(level.price, step);
        // Folding bids at step 1 puts 100.75 and 100.5 on 101 and 100.25 on 100. Changes keep
        // their signs, so +5 and -5 cancel out.
        if (!to.isEmpty() && StreamPrice::equal(to.last().price, p)) {
            to.last().size += level.size;
            to.last().change += level.change;
            to.last().imbalance += level.imbalance;
        } else {
            to.append({p, level.size, level.imbalance, level.change, 0});
        }
    }
}

} // namespace

int DoMBook::indexOfBid(double price) const
{
    return indexIn(bids, price, true);
}

int DoMBook::indexOfAsk(double price) const
{
    return indexIn(asks, price, false);
}

void DoMBook::updateStat()
{
    sizeStat.clear();
    maxSize = maxChange = maxImbalance = 0;
    for (const QList<DoMLevel> *side : {&bids, &asks}) {
        for (const DoMLevel &level : *side) {
            sizeStat.addTrade(level.size);
            maxSize = qMax(maxSize, level.size);
            maxChange = qMax(maxChange, qAbs(level.change));
            maxImbalance = qMax(maxImbalance, level.imbalance);
        }
    }
    sizeStat.calcLimit();
}

void updateDoMBook(const QString &bidText, const QString &askText, double tickSize, DoMBook &book,
                   QList<DoMBook> &stepBooks, QList<DoMHistoryEntry> *history,
                   const QDateTime &time, qint64 nowMs)
{
    if (nowMs < 0)
        nowMs = QDateTime::currentMSecsSinceEpoch();
    QList<DoMLevel> bids = parseSide(bidText, tickSize);
    QList<DoMLevel> asks = parseSide(askText, tickSize);

    // A tick size of 0 gives no mirror levels, so no imbalance.
    if (!bids.isEmpty() && !asks.isEmpty() && tickSize > 0) {
        const double b0 = bids.first().price;
        const double a0 = asks.first().price;
        for (DoMLevel &bid : bids) {
            // k counts ticks from the best bid and is zero or negative. With best prices 100 and
            // 100.25 and a tick of 0.25, the bid at 99.5 has k = -2 and is paired with the ask at
            // 100.75; sizes 30 and 12 give that bid an imbalance of 18.
            const double k = StreamPrice::roundSteps((bid.price - b0) / tickSize);
            const int i = indexIn(asks, StreamPrice::snap(a0 - k * tickSize, tickSize), false);
            if (i < 0)
                continue;
            DoMLevel &ask = asks[i];
            if (ask.size < bid.size)
                bid.imbalance = bid.size - ask.size;
            else if (bid.size < ask.size)
                ask.imbalance = ask.size - bid.size;
        }
    }

    // Has to run before the moves below, while book still holds the previous snapshot.
    takeChanges(bids, book, true, nowMs);
    takeChanges(asks, book, false, nowMs);
    book.bids = std::move(bids);
    book.asks = std::move(asks);
    // The folded books came from the old levels. Clearing them makes findDoMLevel fold anew and
    // ends the life of pointers it returned into this list.
    stepBooks.clear();
    book.updateStat();

    if (!history)
        return;
    // Rounds down to a ten-second mark; the added 10 keeps this true for negative seconds, where
    // -3 gives -10 instead of 0.
    const QDateTime period = time.isValid()
            ? QDateTime::fromSecsSinceEpoch(time.toSecsSinceEpoch()
                                                    - ((time.toSecsSinceEpoch() % 10) + 10) % 10,
                                            Qt::UTC)
            : QDateTime();
    if (history->isEmpty() || history->last().time < period) {
        if (history->size() > HistoryMax)
            history->remove(0, HistoryDrop);
        history->append(DoMHistoryEntry());
        history->last().time = period;
    }
    // Overwrites the entry while its period lasts, so it ends up with the last snapshot of the ten
    // seconds.
    history->last().bids = pairsOf(book.bids);
    history->last().asks = pairsOf(book.asks);
}

DoMBook *findDoMLevel(DoMBook &book, QList<DoMBook> &stepBooks, double step, double tickSize)
{
    if (StreamPrice::equal(step, tickSize))
        return &book;
    if (step <= tickSize)
        return nullptr;
    for (DoMBook &stepBook : stepBooks) {
        if (StreamPrice::equal(stepBook.step, step))
            return &stepBook;
    }
    DoMBook folded;
    folded.step = step;
    foldSide(book.bids, folded.bids, step);
    foldSide(book.asks, folded.asks, step);
    folded.updateStat();
    stepBooks.append(std::move(folded));
    return &stepBooks.last();
}
