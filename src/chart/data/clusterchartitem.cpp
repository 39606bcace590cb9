/*
 * Keeps a bar's price cells sorted by price, finds or adds the cell for a price, and reads value
 * areas, maxima and hidden levels from the result. A price on the tick grid goes through a bitmap
 * index, where the number of set bits below its own bit is its place in the list; other prices,
 * and those the index can't serve, take a binary search. Both ways end in insertCell, which shifts
 * the shorter side of the list into free room tracked at both ends. The index and the record of
 * that room are checked against the list before use and built again when they no longer match.
 */
#include "chart/data/clusterchartitem.h"
#include "chart/data/saturating.h"
#include "chart/data/tickmath.h"
#include "chart/data/valuearea.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {
// Lower bound over a price-sorted list: first entry not below price (fuzzy).
template<typename List>
int lowerBoundPrice(const List &list, double price)
{
    // The answer stays within [first, first + count], so an empty list gives 0 and a price above
    // all entries gives the list's size. Callers must check the index before reading there.
    int first = 0;
    int count = list.size();
    while (count > 0) {
        const int step = count / 2;
        const int mid = first + step;
        const double p = list.at(mid).price;
        // An entry fuzzily equal to price doesn't count as below it, so the search stops on that
        // entry and the caller's priceEqual test can find it.
        if (p < price && !priceEqual(p, price)) {
            first = mid + 1;
            count -= step + 1;
        } else {
            count = step;
        }
    }
    return first;
}

// The pages of a fresh buffer the cells will fill, mapped in one call rather than one
// fault at a time as the cells first touch them (Linux; a hint, nothing on failure).
void prefault(const void *data, size_t bytes)
{
#if defined(MADV_POPULATE_WRITE)
    // A bar of a few hundred cells already pays for the call.
    constexpr size_t kMin = 32 * 1024;
    if (bytes < kMin)
        return;
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // Widened outward to whole pages, as madvise needs an aligned start. With 4096-byte pages,
    // 0x8000 bytes at 0x1010 become 0x1000 to 0xA000. The mask works because a page size is a
    // power of two.
    const uintptr_t begin = uintptr_t(data) & ~(page - 1);
    const uintptr_t end = (uintptr_t(data) + bytes + page - 1) & ~(page - 1);
    madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(data)
    Q_UNUSED(bytes)
#endif
}

} // namespace

double ClusterChartItem::openPrice(double tick) const
{
    // Only NaN differs from itself, so a bar without an open gets the middle of its range instead.
    return open == open ? open : tickRoundedMiddle(high, low, tick);
}

double ClusterChartItem::closePrice(double tick) const
{
    return close == close ? close : tickRoundedMiddle(high, low, tick);
}

int ClusterChartItem::findOrAddCell(double price)
{
    // The search gives both the match and, failing that, the place where an insertion keeps the
    // list sorted.
    const int i = lowerBoundPrice(cells, price);
    if (i < cells.size() && priceEqual(cells.at(i).price, price))
        return i;
    return insertCell(i, price);
}

qsizetype ClusterChartItem::relayCells(qsizetype capacity)
{
    // A new buffer with room at both ends. QList keeps the room that removing from the
    // front leaves, and prepends into it.
    const qsizetype n = cells.size();
    // Capacity must be at least n. Ten cells in a capacity of 17 get 3 free slots in front and 4
    // behind.
    const qsizetype front = (capacity - n) / 2;
    QList<ClusterCell> grown;
    grown.reserve(capacity);
    // Done before the first cell is built, while the pages are still untouched. It takes the
    // list's own capacity, which may exceed the one asked for.
    prefault(grown.constData(), size_t(grown.capacity()) * sizeof(ClusterCell));
    // Placeholder cells push the real ones away from the buffer's start; removing them afterwards
    // leaves their slots as front room.
    grown.resize(front);
    grown.append(std::move(cells));
    grown.remove(0, front);
    cells.swap(grown);
    cellsData = cells.constData();
    cellsSize = cells.size();
    cellsCapacity = cells.capacity();
    cellsFront = front;
    return front;
}

void ClusterChartItem::reserveCells(qsizetype count)
{
    // Does nothing once the list has a cell or enough capacity; from then on insertCell handles
    // growth.
    if (cells.isEmpty() && count > 0 && cells.capacity() < count)
        relayCells(count);
}

int ClusterChartItem::insertCell(int i, double price)
{
    ClusterCell cell;
    cell.price = price;
    const qsizetype n = cells.size();
    // The room this item left at the front of the list, while the list is as it left it.
    const bool known = cells.isDetached() && cells.constData() == cellsData && n == cellsSize
            && cells.capacity() == cellsCapacity;
    // An unknown layout counts as no room at either end, which leads to a new buffer below.
    qsizetype front = known ? cellsFront : 0;
    qsizetype back = known ? cellsCapacity - cellsFront - n : 0;
    // With 10 cells, an insertion at 3 moves the 3 before it; one at 5 goes to the back and moves
    // the 5 after it.
    const bool atFront = 2 * i < n;
    // One end full while the other has room: move the cells within the buffer.
    if (known && n > 0 && atFront && front == 0 && back >= n / 8 + 2) {
        // Takes half the free room, rounded up: 16 cells with 9 slots behind shift by 5, leaving 5
        // in front and 4 behind. The threshold of n / 8 + 2 makes each full move gain room in
        // proportion to the list, so such moves stay rare.
        const qsizetype shift = (back + 1) / 2;
        // The size must cover the target slots before bytes are moved there. The default cells
        // this builds are overwritten without being destroyed, so a default ClusterCell must own
        // nothing.
        cells.resize(n + shift);
        ClusterCell *d = cells.data();
        std::memmove(static_cast<void *>(d + shift), static_cast<void *>(d),
                     size_t(n) * sizeof(ClusterCell));
        // The front slots hold stale bytes of moved cells: plain cells there, not destroyed.
        for (qsizetype k = 0; k < shift; ++k)
            new (d + k) ClusterCell;
        cells.remove(0, shift);
        front = shift;
        back -= shift;
    } else if (known && n > 0 && !atFront && back == 0 && front >= n / 8 + 2) {
        const qsizetype shift = (front + 1) / 2;
        // The mirror case: the list first extends over its front room, the cells slide down to the
        // new start, and the vacated tail is rebuilt as plain cells so that the resize can destroy
        // them properly.
        cells.insert(0, shift, ClusterCell());
        ClusterCell *d = cells.data();
        std::memmove(static_cast<void *>(d), static_cast<void *>(d + shift),
                     size_t(n) * sizeof(ClusterCell));
        for (qsizetype k = n; k < n + shift; ++k)
            new (d + k) ClusterCell;
        cells.resize(n);
        front -= shift;
        back = shift;
    }
    // Still full on the side needed, or layout unknown. Growing by half keeps reallocations few:
    // 100 cells get a capacity of 152 with 26 slots in front.
    if (!known || (atFront ? front == 0 : back == 0)) {
        front = relayCells(n + n / 2 + 2);
        back = cellsCapacity - n - front;
    }
    if (!atFront) {
        // There is room behind by now, so only the cells from i on move and the front room stays
        // as counted.
        cells.insert(i, std::move(cell));
    } else {
        // The new cell goes first, then the cells before i slide down by one. ClusterCell
        // is relocatable, so its bytes move as QList itself moves them.
        cells.prepend(std::move(cell));
        ClusterCell *d = cells.data();
        if (i > 0) {
            // For i = 3, new c0 c1 c2 becomes c0 c1 c2 new. Raw bytes are moved so that no
            // constructor or destructor runs; each cell must end up in exactly one slot, or what
            // it owns would be freed twice.
            alignas(ClusterCell) unsigned char fresh[sizeof(ClusterCell)];
            std::memcpy(fresh, static_cast<void *>(d), sizeof fresh);
            std::memmove(static_cast<void *>(d), static_cast<void *>(d + 1),
                         size_t(i) * sizeof(ClusterCell));
            std::memcpy(static_cast<void *>(d + i), fresh, sizeof fresh);
        }
        --front;
    }
    // Recorded after every insertion; otherwise the next one would take the list as changed and
    // lay out a new buffer.
    cellsData = cells.constData();
    cellsSize = cells.size();
    cellsCapacity = cells.capacity();
    cellsFront = front;
    return i;
}

namespace {
// Widest price range a bar's tick index covers, in 64-tick words.
constexpr qint64 kGridMaxWords = 256;

qint64 floorDiv64(qint64 v)
{
    // Rounds down where plain division rounds toward zero: -1 and -64 give -1, -65 gives -2.
    // Negative tick counts thus land in the right word, with bit offsets of 0 to 63.
    return v >= 0 ? v / 64 : -((-v + 63) / 64);
}
} // namespace

void ClusterChartItem::countGridRanks()
{
    gridRanks.resize(gridBits.size());
    qint32 n = 0;
    for (size_t j = 0; j < gridBits.size(); ++j) {
        // Stored before the word's own bits are added: words with 3, 0 and 2 bits get ranks 0, 3
        // and 3.
        gridRanks[j] = n;
        n += barmath::bitCount(gridBits[j]);
    }
}

bool ClusterChartItem::rebuildGrid(double tick)
{
    gridBits.clear();
    gridTick = tick;
    gridCount = 0;
    // Set to off first, so each early return below leaves the index unused; only a complete build
    // sets it to 1.
    gridState = 2;
    qint64 first = 0;
    qint64 prev = 0;
    for (int i = 0; i < cells.size(); ++i) {
        const double p = cells.at(i).price;
        // Written as a negated comparison so that a NaN price is refused as well.
        if (!(std::fabs(p) < tick * 1e9))
            return false;
        const qint64 k = fuzzyRoundWide(p / tick);
        // The price must equal its tick multiple exactly, since lookups compare with ==, and
        // counts must rise strictly, so that each cell has a bit of its own and ranks match list
        // positions.
        if (double(k) * tick != p || (i > 0 && k <= prev))
            return false;
        if (i == 0)
            first = floorDiv64(k) * 64;
        prev = k;
    }
    if (!cells.isEmpty()) {
        // Cells at ticks 130 and 300 give a base of 128 and (300 - 128) / 64 + 1 = 3 words; tick
        // 300 is then bit 44 of word 2.
        const qint64 words = floorDiv64(prev - first) + 1;
        if (words > kGridMaxWords)
            return false;
        gridBase = first;
        gridBits.assign(size_t(words), 0);
        for (const ClusterCell &c : qAsConst(cells)) {
            const qint64 off = fuzzyRoundWide(c.price / tick) - first;
            gridBits[size_t(off / 64)] |= quint64(1) << (off % 64);
        }
    }
    countGridRanks();
    gridCount = qint32(cells.size());
    gridState = 1;
    return true;
}

int ClusterChartItem::findOrAddGridCell(double price, qint64 ticks, double tick)
{
    // Grid prices far below the tick's resolution would differ where priceEqual sees one.
    if (!(tick > 0) || !(std::fabs(price) < tick * 1e9))
        return findOrAddCell(price);
    // An index switched off stays off while the tick is the same and the list has cells, so an
    // unsuitable bar isn't scanned again for every price.
    if (gridTick != tick || cells.isEmpty() || (gridState == 1 && gridCount != cells.size()))
        gridState = 0;
    if (gridState == 0)
        rebuildGrid(tick);
    if (gridState != 1)
        return findOrAddCell(price);

    if (gridBits.empty()) {
        // The first price gets the middle of five words, with room on both sides: tick 1000 gives
        // a base of 832 and lands in word 2.
        gridBase = (floorDiv64(ticks) - 2) * 64;
        gridBits.assign(5, 0);
        gridRanks.assign(5, 0);
    }
    qint64 w = floorDiv64(ticks - gridBase);
    const qint64 have = qint64(gridBits.size());
    if (w < 0 || w >= have) {
        // Grow at the side the price lies, with room for half as much again.
        const qint64 span = qMax<qint64>(w + 1, have) - qMin<qint64>(w, 0);
        if (span > kGridMaxWords) {
            gridState = 2;
            return findOrAddCell(price);
        }
        const qint64 extra = qMin(span / 2 + 1, kGridMaxWords - span);
        if (w < 0) {
            const qint64 front = -w + extra;
            gridBits.insert(gridBits.begin(), size_t(front), 0);
            // Base and word index shift together, so the price keeps its bit and the existing bits
            // keep their prices.
            gridBase -= front * 64;
            w += front;
        } else {
            gridBits.resize(size_t(w + 1 + extra), 0);
        }
        countGridRanks();
    }
    const qint64 bit = ticks - gridBase - w * 64;
    const quint64 mask = quint64(1) << bit;
    // Cells below the price: those of the words before, then of this word below the bit.
    const quint64 word = gridBits[size_t(w)];
    // The mask less one selects the bits under this one, so rank is the number of cells below the
    // price and thereby its list index.
    const int rank = gridRanks[size_t(w)] + barmath::bitCount(word & (mask - 1));
    if (!(word & mask))
        return addGridCell(size_t(w), mask, rank, price);
    if (rank < cells.size() && cells.at(rank).price == price)
        return rank;
    // The index no longer matches the cells (changed elsewhere): search, rebuild next time.
    gridState = 0;
    return findOrAddCell(price);
}

int ClusterChartItem::addGridCell(size_t w, quint64 mask, int rank, double price)
{
    const int n = int(cells.size());
    // Guards against cells replaced elsewhere without a change in their number. Callers have
    // matched gridCount to the list's size, so rank doesn't exceed n.
    if ((rank == 0 || cells.at(rank - 1).price < price)
        && (rank == n || cells.at(rank).price > price)) {
        gridBits[w] |= mask;
        // The new cell lies below those of the later words, so only their ranks rise; this word's
        // rank counts the words before it and stands.
        for (size_t j = w + 1; j < gridRanks.size(); ++j)
            ++gridRanks[j];
        ++gridCount;
        return insertCell(rank, price);
    }
    gridState = 0;
    return findOrAddCell(price);
}

int ClusterChartItem::cellIndex(double price) const
{
    if (cells.isEmpty())
        return -1;
    // The bar's range refuses outside prices without a search. The fuzzy test keeps a price that
    // misses the edge by rounding alone, and a NaN bound refuses nothing.
    if (price < low && !priceEqual(price, low))
        return -1;
    if (price > high && !priceEqual(price, high))
        return -1;
    const int i = lowerBoundPrice(cells, price);
    return i < cells.size() && priceEqual(cells.at(i).price, price) ? i : -1;
}

int ClusterChartItem::findOrAddHiddenLevel(double price)
{
    // Comparisons with NaN are false, so the first price needs the explicit test to set the bound.
    if (price > hiddenHigh || std::isnan(hiddenHigh))
        hiddenHigh = price;
    if (price < hiddenLow || std::isnan(hiddenLow))
        hiddenLow = price;
    const int i = lowerBoundPrice(hiddenLevels, price);
    if (i < hiddenLevels.size() && priceEqual(hiddenLevels.at(i).price, price))
        return i;
    HiddenLevel level;
    level.price = price;
    if (hiddenLevels.isEmpty())
        CellKeysField::noteWrite();
    hiddenLevels.insert(i, level);
    return i;
}

int ClusterChartItem::hiddenLevelIndex(double price) const
{
    const int i = lowerBoundPrice(hiddenLevels, price);
    return i < hiddenLevels.size() && priceEqual(hiddenLevels.at(i).price, price) ? i : -1;
}

qint64 ClusterChartItem::cellHiddenVolume(double price) const
{
    if (hiddenLevels.isEmpty())
        return 0;
    const int i = hiddenLevelIndex(price);
    // Zero also stands for a level whose cellVolume hasn't been set.
    return i >= 0 ? hiddenLevels.at(i).cellVolume : 0;
}

void ClusterChartItem::calcValueArea(int percent)
{
    // Cleared first, so a bar without a usable maximum or POC doesn't keep an earlier area.
    valueAreaHigh = valueAreaLow = NaN;
    if (percent < 1 || maxCellVolume < 1 || std::isnan(pocPrice))
        return;
    // The area starts as the POC alone and stays so when no cell is found there.
    valueAreaHigh = valueAreaLow = pocPrice;
    // Multiplied before dividing to keep the fraction: 70 percent of 1050 is 73500 / 100 = 735.
    const qint64 target = (qint64(percent) * volume) / 100;
    const int p = cellIndex(pocPrice);
    if (p < 0)
        return;
    int lo = p;
    int hi = p;
    growValueArea<qint64>(cells.size(), p, maxCellVolume, target,
                          [this](int i) { return cells.at(i).volume; }, lo, hi);
    if (lo >= 0 && hi < cells.size()) {
        valueAreaLow = cells.at(lo).price;
        valueAreaHigh = cells.at(hi).price;
    }
}

void ClusterChartItem::calcTpoValueArea(int percent)
{
    tpoValueAreaHigh = tpoValueAreaLow = NaN;
    if (percent < 1 || maxCellTpo < 1)
        return;
    int p = -1;
    qint32 total = 0;
    for (int i = 0; i < cells.size(); ++i) {
        const qint32 c = qint32(cells.at(i).tpo.size());
        total += c;
        // No break here: among cells with equally many letters the highest price becomes the
        // start. If no cell reaches maxCellTpo, the area stays NaN.
        if (c >= maxCellTpo)
            p = i;
    }
    if (p < 0)
        return;
    tpoValueAreaHigh = tpoValueAreaLow = cells.at(p).price;
    const qint32 target = (total * percent) / 100;
    int lo = p;
    int hi = p;
    growValueArea<qint32>(cells.size(), p, maxCellTpo, target,
                          [this](int i) { return qint32(cells.at(i).tpo.size()); }, lo, hi);
    if (lo >= 0 && hi < cells.size()) {
        tpoValueAreaLow = cells.at(lo).price;
        tpoValueAreaHigh = cells.at(hi).price;
    }
}

qint64 ClusterChartItem::maxClusterValue(int clusterType, int deltaType, qint64 &second) const
{
    // Only the delta and delta percent types have a second, negative extreme; the others leave
    // this zero.
    second = 0;
    const bool tickDir = deltaType == 1;
    switch (clusterType) {
    case 0:
        return maxCellVolume;
    case 1:
        second = tickDir ? maxNegDeltaTick : maxNegDeltaAggr;
        return tickDir ? maxPosDeltaTick : maxPosDeltaAggr;
    case 2:
        second = tickDir ? maxNegDeltaPctTick : maxNegDeltaPctAggr;
        return tickDir ? maxPosDeltaPctTick : maxPosDeltaPctAggr;
    case 3:
        return tickDir ? maxSellTick : maxSellAggr;
    case 4:
        return tickDir ? maxBuyTick : maxBuyAggr;
    case 5:
        return maxCellTrades;
    case 6:
        return maxTick;
    case 7:
        return maxCellTicks;
    case 8:
        return maxCellTpo;
    default:
        return 0;
    }
}

qint64 clusterCellValue(const ClusterCell &cell, int clusterType, int deltaType)
{
    // Buy and sell volumes below are derived from this delta, so they follow the chosen side too:
    // volume 10 with delta 4 is 7 bought and 3 sold.
    const qint64 delta = deltaType == 1 ? cell.deltaTick : cell.deltaAggr;
    switch (clusterType) {
    case 0:
        return cell.volume;
    case 1:
        return delta;
    case 2:
        return deltaType == 1 ? cell.deltaPercentTick : cell.deltaPercentAggr;
    case 3:
        return barmath::sellVolumeOf(cell.volume, delta);
    case 4:
        return barmath::buyVolumeOf(cell.volume, delta);
    case 5:
        return cell.trades;
    case 6:
        return cell.maxTick;
    case 7:
        return cell.tickCount;
    default:
        return 0;
    }
}
