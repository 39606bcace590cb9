// The drawing tool's user-drawn profiles: the volume, delta or trade profile of the bars and
// prices inside a drawn rectangle, grown by live trades and painted into the rectangle.
#include "chart/draw/tndrawtool.h"

#include "app/tnqmltype.h"
#include "chart/paint/chartplot.h"
#include "chart/data/clusterchart.h"
#include "chart/draw/drawlist.h"
#include "chart/data/linetickitem.h"
#include "chart/data/tick1secitem.h"
#include "chart/plot/tnaxis.h"
#include "hub/tndata.h"
#include "records/tnuserdraws.h"
#include "windows/tnbasewin.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Both ends count as inside, compared through priceEqual so that rounding in a computed bound does
// not push out a price lying on it. With bounds 100.25 and 101.75, a price of 101.75 is in and 102
// is out.
bool inRange(double v, double lower, double upper)
{
    return (v > lower && v < upper) || priceEqual(v, lower) || priceEqual(v, upper);
}

// Brings a tick to the same record form that computeProfile builds from bar cells, so stored ticks
// and live trades go through addToProfile alike.
ProfileInput tickInput(const Tick1secItem &t)
{
    ProfileInput in;
    in.price = t.price;
    in.volume = t.volume;
    in.hiddenVolume = t.hiddenVolume;
    in.deltaTick = t.deltaTick;
    in.deltaAggr = t.deltaAggr;
    in.trades = t.trades;
    in.hidden = t.hidden != 0;
    return in;
}

// The first row whose price is not below price (equal prices count as equal).
int rowPosition(const QList<ProfileRow> &rows, double price)
{
    // The search relies on rows being sorted by ascending price, with no two equal ones. For rows
    // 10, 10.5 and 11, a price of 10.5 gives 1, 10.7 gives 2 (where it would be inserted) and 12
    // gives 3, one past the end.
    const auto it = std::lower_bound(rows.cbegin(), rows.cend(), price,
                                     [](const ProfileRow &r, double p) {
                                         return r.price < p && !priceEqual(r.price, p);
                                     });
    return int(it - rows.cbegin());
}

// Tells whether the position found by rowPosition holds the price itself or is just an insertion
// point. The size check comes first because that position can be one past the last row.
bool rowAt(const QList<ProfileRow> &rows, int pos, double price)
{
    return pos < rows.size() && priceEqual(rows.at(pos).price, price);
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

} // namespace

// The drawing's own settings win, then the user's stored default, then a built-in set. The result
// is a reference into one of these, so it is good only as long as its owner keeps that object.
const TnBaseProp &TnDrawTool::profileSettings(const DrawItem &draw) const
{
    if (draw.profProp)
        return *draw.profProp;
    if (TnData *hub = mPlot->hub(); hub && hub->userDraws)
        return hub->userDraws->profileDef;
    // Created at the first call that finds no stored default and kept for the rest of the run, so
    // the reference returned below does not dangle.
    static TnBaseProp *defaults = [] {
        auto *p = new TnBaseProp;
        p->createUserProfileProp();
        return p;
    }();
    return *defaults;
}

// Rebuilds the profile from the chart's bars or ticks and returns the cache entry itself. The
// reference points into profileCache, and a later insertion or removal there may invalidate it.
UserProfileData &TnDrawTool::computeProfile(const DrawItem &draw, const DrawCoords &coords)
{
    // Cached first: a profile that cannot be filled stays cached empty.
    UserProfileData &data = profileCache[draw.uuid];
    // Starting from an empty record matters because addToProfile only accumulates: anything left
    // from an earlier computation would be counted twice.
    data = UserProfileData();
    ClusterChart *c = chart();
    if (!c)
        return data;
    const TnBaseProp &s = profileSettings(draw);
    const qint64 n = c->count();
    // An anchor without a bar index, or a start past the last bar, leaves the profile empty. This
    // also covers a chart with no bars, since index1 is then at least n.
    if (coords.index1 < 0 || coords.index2 < 0 || coords.index1 >= n)
        return data;
    // The range ends at the right edge of the rectangle, or at the last bar when the profile is
    // extended or the edge lies beyond it. With 100 bars, an index2 of 120 ends at 99 and an
    // index2 of 60 ends at 60 unless extended.
    const qint64 last = s.getBool(QStringLiteral("ExtendRight")) || coords.index2 >= n - 1
                                ? n - 1
                                : coords.index2;
    // The running totals per bar serve only the vertical histogram and the VWAP, so they are
    // skipped when both are off. onNewTrade derives the flag in the same way, which keeps live
    // trades consistent with what was built here.
    const bool perBar = s.getBool(QStringLiteral("VertHist")) || s.getBool(QStringLiteral("VWAP"));
    const bool tickChart = c->chartType == TnQmlType::TickChart;
    for (qint64 i = coords.index1; i <= last; ++i) {
        if (tickChart) {
            // With lineTime one chart index holds a group of ticks, otherwise index i is a single
            // tick. Both ways the index passed on is the chart's own, which the painting later
            // turns into an x position.
            if (c->lineTime) {
                for (const Tick1secItem &t : c->lineTicks.at(i).ticks)
                    addToProfile(data, draw, tickInput(t), i, perBar);
            } else {
                addToProfile(data, draw, tickInput(c->ticks.at(i)), i, perBar);
            }
            continue;
        }
        const ClusterChartItem &bar = c->bars.at(i);
        for (const ClusterCell &cell : bar.cells) {
            ProfileInput in;
            in.price = cell.price;
            in.volume = cell.volume;
            in.deltaTick = cell.deltaTick;
            in.deltaAggr = cell.deltaAggr;
            in.trades = cell.trades;
            addToProfile(data, draw, in, i, perBar);
        }
        // Hidden levels carry their amount in volume and leave hiddenVolume at its default.
        // addToProfile takes the larger of the two, so the same branch serves levels and hidden
        // ticks.
        for (const HiddenLevel &level : bar.hiddenLevels) {
            ProfileInput in;
            in.price = level.price;
            in.volume = level.volume;
            in.hidden = true;
            addToProfile(data, draw, in, i, perBar);
        }
    }
    // The value area needs the finished rows, total and POC, so it is computed after the loop.
    const int tpo = s.getInt(QStringLiteral("TPOsize"));
    if (s.getBool(QStringLiteral("ShowTPO")) && tpo > 0)
        computeValueArea(data, tpo);
    // An extended profile draws its ray to the edge of the plot and needs no end bar, so the
    // search is made only for the others.
    if (!s.getBool(QStringLiteral("ExtendRight")) && s.getBool(QStringLiteral("MaxVolumeRay")))
        findPocTouch(data, coords);
    if (perBar) {
        // addToProfile raised these maxima after each record, including passing values inside a
        // bar. Here they are taken again from the closing total of each bar: a cumulative delta
        // that went to 50 and ended the bar at 20 counts as 20.
        data.maxCumDeltaTick = data.maxCumDeltaAggr = 0;
        for (const ProfileBar &b : std::as_const(data.bars)) {
            data.maxCumDeltaTick = qMax(data.maxCumDeltaTick, qAbs(b.deltaTick));
            data.maxCumDeltaAggr = qMax(data.maxCumDeltaAggr, qAbs(b.deltaAggr));
        }
    }
    // addToProfile has set the flag, but the value area is already current. Clearing it spares
    // updateProfiles from computing it again.
    data.dirty = false;
    return data;
}

// Adds one record to the totals, to the row of its price and, with perBar, to the running entry of
// its bar. Bars have to arrive in ascending order, because a new entry starts from the one before
// it and later entries are not adjusted.
void TnDrawTool::addToProfile(UserProfileData &data, const DrawItem &draw,
                              const ProfileInput &record, qint64 barIndex, bool perBar) const
{
    ClusterChart *c = chart();
    const double t = c ? c->priceStep : 0;
    const double p = record.price;
    // Only a price whose whole tick band lies inside the rectangle counts.
    if (!(p == p) || !inRange(p, draw.price2 + t / 2, draw.price1 - t / 2))
        return;
    // Hidden volume is kept apart: it enters neither the rows nor the total, and it leaves dirty
    // alone because the value area does not depend on it.
    if (record.hidden) {
        data.hiddenVolume += qMax(record.volume, record.hiddenVolume);
        return;
    }
    data.dirty = true;
    data.totalVolume += record.volume;
    data.totalTrades += record.trades;
    data.deltaTick += record.deltaTick;
    data.deltaAggr += record.deltaAggr;
    // NaN stands for no price yet, so the first accepted record sets both the low and the high.
    if (std::isnan(data.low) || p < data.low)
        data.low = p;
    if (std::isnan(data.high) || p > data.high)
        data.high = p;

    // Inserting at the found position keeps the rows sorted, which rowPosition and the value
    // area's walk to neighbouring rows depend on.
    const int pos = rowPosition(data.rows, p);
    if (!rowAt(data.rows, pos, p)) {
        ProfileRow fresh;
        fresh.price = p;
        data.rows.insert(pos, fresh);
    }
    // Taken only after the insertion, since inserting can move the list's storage and leave an
    // earlier reference dangling.
    ProfileRow &row = data.rows[pos];
    row.volume += record.volume;
    row.trades += record.trades;
    row.deltaTick += record.deltaTick;
    row.deltaAggr += record.deltaAggr;
    // Ties included: of rows with equal largest volume the last one to reach it is the POC.
    if (row.volume >= data.maxRowVolume) {
        data.maxRowVolume = row.volume;
        // rayEnd belongs to the price of the POC, so it is reset when the POC moves to another row
        // and kept when the same row merely grows. Zero means that no touching bar is known.
        if (std::isnan(data.poc) || !priceEqual(data.poc, row.price)) {
            data.poc = row.price;
            data.rayEnd = 0;
        }
    }
    data.maxRowTrades = qMax<qint64>(data.maxRowTrades, row.trades);
    // Magnitudes are compared so that buying and selling rows share one scale when painted.
    data.maxRowDeltaTick = qMax(data.maxRowDeltaTick, qAbs(row.deltaTick));
    data.maxRowDeltaAggr = qMax(data.maxRowDeltaAggr, qAbs(row.deltaAggr));
    if (!perBar)
        return;

    bool inserted = false;
    const int e = data.barEntryIndex(barIndex, inserted);
    if (inserted && e > 0) {
        // Every entry is a running total from the profile's first bar.
        data.bars[e] = data.bars.at(e - 1);
        // The copy above also brought over the previous bar's index, so the entry's own is put
        // back. If bar 7 closed with a volume of 300, bar 8 starts at 300 and a record of 20 makes
        // it 320.
        data.bars[e].barIndex = qint32(barIndex);
    }
    ProfileBar &b = data.bars[e];
    b.volume += record.volume;
    b.deltaTick += record.deltaTick;
    b.deltaAggr += record.deltaAggr;
    data.maxCumDeltaTick = qMax(data.maxCumDeltaTick, qAbs(b.deltaTick));
    data.maxCumDeltaAggr = qMax(data.maxCumDeltaAggr, qAbs(b.deltaAggr));
    const SymbolInfoItem *sym = c ? c->instrument : nullptr;
    // The record's volume and the running volume go through the same conversion with the same
    // instrument, so the weights and the divisor below are in one unit.
    const double w = TnData::volumeToDouble(record.volume, sym);
    b.sumPriceVolume += p * w;
    // Guards the divisions: until volume arrives, vwap and sigma keep the values they had.
    if (b.volume > 0) {
        const double v = TnData::volumeToDouble(b.volume, sym);
        b.vwap = b.sumPriceVolume / v;
        // Each record adds its squared distance from the VWAP as it stands after that record, and
        // earlier terms are not restated, so sigma depends on the order. With 10 at 100 and then
        // 10 at 102, the VWAP is 101, sumSquares is 10 and sigma is the root of 10 / 20, about
        // 0.71.
        b.sumSquares += (p - b.vwap) * (p - b.vwap) * w;
        b.sigma = std::sqrt(b.sumSquares / v);
    }
}

// Widens a band from the POC row, taking the larger neighbouring row each time, until it holds
// percent of the total volume. For row volumes 10, 30, 50, 40, 20 and 70 percent the target is
// 105: the sum goes from 50 to 90 with the row above, then to 120 with the row below, so the band
// covers the second to fourth rows.
void TnDrawTool::computeValueArea(UserProfileData &data, int percent) const
{
    // NaN tells the painting that there is no value area, so a failed precondition also removes an
    // earlier result.
    data.valueAreaHigh = data.valueAreaLow = UserProfileData::NaN;
    if (percent <= 0 || data.maxRowVolume <= 0 || std::isnan(data.poc))
        return;
    data.valueAreaHigh = data.valueAreaLow = data.poc;
    // The division rounds down: 70 percent of 151 gives 105.
    const qint64 target = qint64(percent) * data.totalVolume / 100;
    const QList<ProfileRow> &rows = data.rows;
    const int pocRow = rowPosition(rows, data.poc);
    if (!inRange(data.poc, data.low, data.high) || !rowAt(rows, pocRow, data.poc))
        return;
    const int lastRow = int(rows.size()) - 1;
    qint64 sum = data.maxRowVolume;
    int lower = pocRow, upper = pocRow;
    // The walk and its result are kept apart because the walk also steps over empty rows. The
    // band's edges move only when a row with volume is taken, so it does not end on an empty one.
    int lowerResult = pocRow, upperResult = pocRow;
    while (sum < target) {
        qint64 below = 0;
        // At the bottom row only the upper side can still grow. With both ends reached no row is
        // left, and the loop has to stop even if the target was not met.
        if (lower == 0) {
            if (upper == lastRow)
                break;
        } else {
            below = rows.at(lower - 1).volume;
            // An empty row is passed without being taken.
            if (below <= 0) {
                below = 0;
                --lower;
            }
        }
        qint64 above = 0;
        if (upper < lastRow) {
            above = rows.at(upper + 1).volume;
            if (above <= 0) {
                above = 0;
                ++upper;
            }
        }
        // Equal volumes take the row above.
        if (below > above) {
            --lower;
            sum += below;
            lowerResult = lower;
        } else if (above > 0) {
            ++upper;
            sum += above;
            upperResult = upper;
        }
    }
    data.valueAreaLow = rows.at(lowerResult).price;
    data.valueAreaHigh = rows.at(upperResult).price;
}

// Finds the first bar right of the rectangle whose range contains the POC and stores its index as
// the end of the ray. When none does, rayEnd stays as it was.
void TnDrawTool::findPocTouch(UserProfileData &data, const DrawCoords &coords) const
{
    ClusterChart *c = chart();
    if (!c || std::isnan(data.poc))
        return;
    const qint64 n = c->count();
    for (qint64 i = qMax<qint64>(coords.index2 + 1, 0); i < n; ++i) {
        const QCPRange r = c->item(i)->valueRange();
        if (inRange(data.poc, r.lower, r.upper)) {
            data.rayEnd = qint32(i);
            return;
        }
    }
}

// Feeds a live trade into the extended profiles that are already cached. One not cached yet is
// left alone, because its first painting computes it from the chart's data. The value area is not
// refreshed here: addToProfile marks the profile dirty and updateProfiles does it later, once for
// many trades.
void TnDrawTool::onNewTrade(const Tick1secItem &record, qint64 lastBar)
{
    DrawList *list = drawList();
    if (!list || profileCache.isEmpty())
        return;
    const ProfileInput in = tickInput(record);
    for (const DrawItem &d : std::as_const(list->list)) {
        if (d.drawType != TnQmlType::DtProfile || !d.profProp)
            continue;
        // A lookup with find, not the subscript operator, which would insert an empty profile that
        // the painting would then take for a computed one.
        const auto it = profileCache.find(d.uuid);
        if (it == profileCache.end())
            continue;
        const TnBaseProp &s = *d.profProp;
        if (!s.getBool(QStringLiteral("ExtendRight")))
            continue;
        const bool perBar =
                s.getBool(QStringLiteral("VertHist")) || s.getBool(QStringLiteral("VWAP"));
        addToProfile(it.value(), d, in, lastBar, perBar);
    }
}

// Catches up on what onNewTrade leaves out: value areas of profiles that gained volume, and ray
// ends of those still waiting for the price to return to their POC.
void TnDrawTool::updateProfiles()
{
    DrawList *list = drawList();
    ClusterChart *c = chart();
    if (!list || !c || profileCache.isEmpty())
        return;
    for (const DrawItem &d : std::as_const(list->list)) {
        if (d.drawType != TnQmlType::DtProfile || !d.profProp)
            continue;
        const auto it = profileCache.find(d.uuid);
        if (it == profileCache.end())
            continue;
        UserProfileData &data = it.value();
        const TnBaseProp &s = *d.profProp;
        // Live trades reach only extended profiles, and these have no ray end to look for, so a
        // dirty one is finished after its value area.
        if (data.dirty) {
            data.dirty = false;
            const int tpo = s.getInt(QStringLiteral("TPOsize"));
            if (s.getBool(QStringLiteral("ShowTPO")) && tpo > 0)
                computeValueArea(data, tpo);
            continue;
        }
        // Cheap tests before the scan over the bars: it runs only for a profile with a ray but no
        // end yet, and only when the live range covers its POC.
        if (std::isnan(c->liveLow) || std::isnan(c->liveHigh)
            || s.getBool(QStringLiteral("ExtendRight"))
            || !s.getBool(QStringLiteral("MaxVolumeRay")) || data.rayEnd != 0
            || std::isnan(data.poc) || !inRange(data.poc, c->liveLow, c->liveHigh))
            continue;
        // The scan starts from the rectangle's right bar index, which is known only from cached
        // positions. Without them the profile waits for a later refresh.
        const auto e = coordsCache.constFind(d.uuid);
        if (e != coordsCache.cend())
            findPocTouch(data, e.value());
    }
}

void TnDrawTool::applyProfileProps(TnBaseProp::DialogRes res)
{
    DrawList *list = drawList();
    const int index = list && !selected.isNull() ? list->indexOf(selected) : -1;
    if (index < 0)
        return;
    DrawItem &d = list->list[index];
    if (d.drawType != TnQmlType::DtProfile || !d.profProp)
        return;
    // The font size in the settings was chosen at the window's current scale. Recording that scale
    // lets scaledFontSize convert it when the window's scale changes.
    d.scale_factor = windowScale();
    if (res == TnBaseProp::SetAsDefault) {
        if (TnUserDraws *store = mPlot->hub() ? mPlot->hub()->userDraws : nullptr) {
            store->profileDef.fromJson(d.profProp->toJson());
            // A new profile never starts extended to the right.
            store->profileDef.setBool(QStringLiteral("ExtendRight"), false);
            store->changed = true;
        }
    }
    // Dropped before the change is announced and repainted, so that the next painting computes the
    // profile with the new settings.
    dropProfile(d.uuid);
    emit list->onChanged(d, UkChanged);
    repaint();
}

// Paints the outline, the rows with their value area, the POC ray, the summary and the per-bar
// lines, in that order, so later parts lie over earlier ones. A profile missing from the cache is
// computed on the way.
void TnDrawTool::paintProfile(QPainter *painter, const DrawItem &draw, const DrawCoords &coords)
{
    ClusterChart *c = chart();
    if (!c)
        return;
    const TnBaseProp &s = profileSettings(draw);
    const QRect &r = coords.rect;
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    const int w = x2 - x1 + 1;
    const int k = handleSize;
    const bool extendRight = s.getBool(QStringLiteral("ExtendRight"));
    // While the selected drawing is being dragged, or when a side is under four grip half-sizes,
    // only the outline is painted. With handleSize 4 that means under 16 pixels. This also avoids
    // computing a profile for positions that are still changing.
    const bool content = !(draw.uuid == selected && mouseState != 0)
                         && qAbs(y2 - y1 + 1) >= 4 * k && qAbs(w) >= 4 * k;
    const QRect clip = mPlot->plotRect();
    // Pen, brush and font are changed below, so each way out after this point has to restore the
    // painter.
    painter->save();
    painter->setBrush(Qt::NoBrush);
    // Without content the outline is painted even if the setting hides it, as the drawing would
    // otherwise be invisible.
    if (!content || s.getBool(QStringLiteral("ShowRectangle"))) {
        painter->setPen(QPen(s.getColor(QStringLiteral("RectColor")), 0));
        // An extended profile has no fixed end, so its right side is left open.
        if (extendRight) {
            painter->drawLine(x1, y1, x2, y1);
            painter->drawLine(x1, y1, x1, y2);
            painter->drawLine(x1, y2, x2, y2);
        } else {
            const QRect box(QPoint(x1, y1), QPoint(x2, y2));
            painter->drawRects(&box, 1);
        }
    }
    if (!content) {
        painter->restore();
        return;
    }
    auto found = profileCache.find(draw.uuid);
    UserProfileData &data =
            found != profileCache.end() ? found.value() : computeProfile(draw, coords);
    // Also true for a profile that holds nothing but hidden volume, so no summary is painted for
    // it either.
    if (data.totalVolume == 0) {
        painter->restore();
        return;
    }

    TnAxis *valueAxis = mPlot->tnValueAxis();
    TnAxis *keyAxis = mPlot->tnKeyAxis();
    TnData *hub = mPlot->hub();
    const SymbolInfoItem *sym = c->instrument;
    auto px = [valueAxis](double v) { return chartPixel(valueAxis->coordToPixel(v)); };
    auto volumeText = [hub, sym](qint64 v) {
        return hub ? hub->volumeToStr(v, sym) : TnData::volumeToStrStatic(v, sym);
    };
    const double t = c->priceStep;
    const bool byTick = c->deltaType == TnQmlType::DtTickDirect;
    const QCPRange values = valueAxis->range();
    // The height of one price step in pixels, measured at the top of the visible range. Pixels
    // grow downwards, so the lower price gives the larger value.
    const int h = px(values.upper - t) - px(values.upper);

    if (s.getBool(QStringLiteral("ShowProfile"))) {
        const QString type = s.getString(QStringLiteral("DataType"));
        const bool volumeBars = type == QLatin1String("V") || type == QLatin1String("VD");
        const bool deltaBars = type == QLatin1String("D") || type == QLatin1String("VD");
        const bool tradeBars = type == QLatin1String("T");
        const bool valueArea =
                s.getBool(QStringLiteral("ShowTPO")) && s.getInt(QStringLiteral("TPOsize")) > 0;
        QFont font = valueAxis->tickLabelFont();
        painter->setFont(font);
        bool numbers = false;
        if (s.getBool(QStringLiteral("ShowValue"))) {
            // The widest text is estimated once from the largest row, and numbers are shown for
            // all rows or none. Without a hub a run of nines of the same length stands in, so a
            // four-character text is measured as 9999.
            const QString tpl = hub ? hub->volumeWidthTemplate(data.maxRowVolume, sym)
                                    : QString(volumeText(data.maxRowVolume).size(),
                                              QLatin1Char('9'));
            const QRect box = painter->fontMetrics().boundingRect(tpl);
            numbers = box.width() < w && box.height() <= h;
        }
        // Delta alone is scaled to the largest delta, but beside volume it is scaled to the
        // largest row volume so the two bars compare. With a width of 200 and a largest volume of
        // 1000, a row of volume 500 and delta -100 gets bars of 100 and 20 pixels.
        const qint64 deltaMax = type == QLatin1String("D")
                                        ? (byTick ? data.maxRowDeltaTick : data.maxRowDeltaAggr)
                                        : data.maxRowVolume;
        // Turns a transparency percentage into opacity: 0 gives 255, 40 gives 153 and 100 gives 0.
        const int alpha = (100 - s.getInt(QStringLiteral("Transparency"))) * 255 / 100;
        const QColor volumeColor = s.getColor(QStringLiteral("VolumeColor"));
        const QColor outColor = s.getColor(QStringLiteral("OutTPOColor"));
        const QColor maxColor = s.getColor(QStringLiteral("MaxVolumeColor"));
        const QColor buyColor = s.getColor(QStringLiteral("DeltaBuyColor"));
        const QColor sellColor = s.getColor(QStringLiteral("DeltaSellColor"));
        const QColor valueColor = s.getColor(QStringLiteral("ValueColor"));
        const bool showMax = s.getBool(QStringLiteral("ShowMaxVolume"));
        const bool vaKnown = valueArea && !std::isnan(data.valueAreaHigh);
        // A zero scale (no delta, no trades) gives zero-length rows, never a division.
        auto scaled = [w](qint64 v, qint64 max) { return max > 0 ? int(qAbs(v) * w / max) : 0; };
        for (const ProfileRow &row : std::as_const(data.rows)) {
            if (!inRange(row.price, values.lower, values.upper))
                continue;
            QColor first = volumeColor;
            QColor second;
            int len1 = 0, len2 = 0;
            const qint64 delta = byTick ? row.deltaTick : row.deltaAggr;
            if (volumeBars) {
                len1 = scaled(row.volume, data.maxRowVolume);
                const double hi = data.valueAreaHigh, lo = data.valueAreaLow;
                const double p = row.price;
                if (vaKnown && ((p > hi && !priceEqual(p, hi)) || (p < lo && !priceEqual(p, lo))))
                    first = outColor;
                // Tested after the value area so that this colour wins. Rows tied for the largest
                // volume are all highlighted, although data.poc names just one of them.
                if (showMax && row.volume >= data.maxRowVolume)
                    first = maxColor;
            }
            if (deltaBars) {
                len2 = scaled(delta, deltaMax);
                second = delta < 0 ? sellColor : buyColor;
            }
            if (tradeBars)
                len1 = scaled(row.trades, data.maxRowTrades);
            first = withAlpha(first, alpha);
            if (second.isValid())
                second = withAlpha(second, alpha);
            // Rows under four pixels high are painted as single lines at their price, without
            // numbers.
            if (h < 4) {
                const int y = px(row.price);
                if ((volumeBars || tradeBars) && len1 > 0) {
                    painter->setPen(QPen(first, 0));
                    painter->drawLine(x1, y, x1 + len1, y);
                }
                if (deltaBars && len2 > 0) {
                    painter->setPen(QPen(second, 0));
                    painter->drawLine(x1, y, x1 + len2, y);
                }
                continue;
            }
            const int top = px(row.price + t / 2);
            const int bottom = px(row.price - t / 2);
            QRect last;
            if (volumeBars || tradeBars) {
                last = QRect(QPoint(x1, top), QPoint(x1 + len1, bottom));
                painter->fillRect(last, first);
            }
            if (deltaBars) {
                // Painted after the volume bar and from the same left edge, so in VD mode the
                // delta lies over it.
                last = QRect(QPoint(x1, top), QPoint(x1 + len2, bottom));
                painter->fillRect(last, second);
            }
            if (!numbers)
                continue;
            QString text;
            if (type == QLatin1String("V"))
                text = volumeText(row.volume);
            else if (type == QLatin1String("D"))
                text = volumeText(delta);
            else if (type == QLatin1String("VD"))
                text = volumeText(row.volume) + QLatin1Char('/') + volumeText(delta);
            else
                text = hub ? hub->volumeToShortStr(row.trades)
                           : TnData::volumeToShortStrStatic(row.trades);
            // Text may run past the end of a short bar, since clipping is off. Both kinds of bar
            // start at x1, so the numbers line up whichever rectangle came last.
            painter->setPen(QPen(valueColor, 0));
            painter->drawText(last, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                              QLatin1Char(' ') + text);
        }
        if (vaKnown) {
            QPen dashed(s.getColor(QStringLiteral("TPOLineColor")), 0);
            dashed.setStyle(Qt::DashLine);
            painter->setPen(dashed);
            // The lines run along the outer edges of the boundary rows, half a step beyond their
            // prices: for a high of 101 and a step of 0.5 the line is at 101.25.
            const int yHigh = px(data.valueAreaHigh + t / 2);
            const int yLow = px(data.valueAreaLow - t / 2);
            painter->drawLine(x1, yHigh, x2, yHigh);
            painter->drawLine(x1, yLow, x2, yLow);
        }
    }

    if (s.getBool(QStringLiteral("MaxVolumeRay")) && !std::isnan(data.poc)) {
        const int y = px(data.poc);
        painter->setPen(QPen(s.getColor(QStringLiteral("MaxVolumeRayColor")), 0));
        // An extended ray reaches the plot's right edge and any other stops at the bar that
        // touched the POC. Until such a bar is found, no ray is painted.
        if (extendRight)
            painter->drawLine(x1, y, clip.right(), y);
        else if (data.rayEnd >= 1)
            painter->drawLine(x1, y, chartPixel(keyAxis->coordToPixel(data.rayEnd)), y);
    }

    if (s.getBool(QStringLiteral("ShowSummary"))) {
        QString text = QStringLiteral("v=") + volumeText(data.totalVolume);
        if (c->hiddenTicks && data.hiddenVolume > 0)
            text += QStringLiteral(" hide=") + volumeText(data.hiddenVolume);
        text += QStringLiteral(" d=") + volumeText(byTick ? data.deltaTick : data.deltaAggr);
        text += QStringLiteral(" t=") + TnData::volumeToShortStrStatic(data.totalTrades);
        QFont font = valueAxis->tickLabelFont();
        const int size = scaledFontSize(s.getInt(QStringLiteral("SummaryFontSize")),
                                        draw.scale_factor);
        // The size is converted from the drawing's scale first and the plot's second, then held at
        // one or more because a font's pixel size must be positive.
        font.setPixelSize(qMax(1, mPlot->scaledFontSize(size)));
        painter->setFont(font);
        QRect box = painter->fontMetrics().boundingRect(text);
        // Text bounds are relative to the baseline, so the box is moved as a whole to hang just
        // below the rectangle's left corner.
        box.moveTopLeft(QPoint(x1, y2 + 1));
        painter->setPen(QPen(s.getColor(QStringLiteral("SummaryColor")), 0));
        painter->drawText(box, Qt::AlignLeft | Qt::TextDontClip, text);
    }

    const bool vwap = s.getBool(QStringLiteral("VWAP"));
    const bool vertHist = s.getBool(QStringLiteral("VertHist"));
    // Each line segment joins two neighbouring entries, so a single bar has nothing to draw.
    if ((vwap || vertHist) && data.bars.size() >= 2) {
        const int width = s.getInt(QStringLiteral("VWAPWidth"));
        const QPen vwapPen(s.getColor(QStringLiteral("VWAPColor")), width == 1 ? 0 : width);
        QPen bandPen = vwapPen;
        bandPen.setColor(s.getColor(QStringLiteral("VWAPDevColor")));
        const int dev = s.getInt(QStringLiteral("VWAPDev"));
        const int base = clip.bottom() - 1;
        // The histogram line stands at the bottom of the plot, not inside the rectangle, and takes
        // at most about a fifth of its height.
        const int tallest = clip.height() / 5;
        const bool cumVolume = s.getString(QStringLiteral("VertHistType")) == QLatin1String("V");
        // Cumulative volume peaks at its last entry, whereas cumulative delta can turn back and
        // needs the separately kept maximum.
        const qint64 lineMax = cumVolume ? data.bars.constLast().volume
                                         : (byTick ? data.maxCumDeltaTick : data.maxCumDeltaAggr);
        const QPen volumePen(s.getColor(QStringLiteral("VolumeColor")), 0);
        const QPen buyPen(s.getColor(QStringLiteral("DeltaBuyColor")), 0);
        const QPen sellPen(s.getColor(QStringLiteral("DeltaSellColor")), 0);
        auto lineValue = [cumVolume, byTick](const ProfileBar &b) {
            return cumVolume ? b.volume : (byTick ? b.deltaTick : b.deltaAggr);
        };
        // Divides by lineMax, so it may be called only after the test for a positive one below.
        // With tallest 100 and lineMax 400, a delta of -200 lies 50 pixels above the base: the
        // sign shows only in the colour.
        auto lineY = [base, tallest, lineMax](qint64 v) {
            return base - int(qAbs(v) * tallest / lineMax);
        };
        for (qsizetype i = 0; i + 1 < data.bars.size(); ++i) {
            const ProfileBar &a = data.bars.at(i);
            const ProfileBar &b = data.bars.at(i + 1);
            const int xa = chartPixel(keyAxis->coordToPixel(a.barIndex));
            const int xb = chartPixel(keyAxis->coordToPixel(b.barIndex));
            // An entry without volume has no VWAP yet: its segments are left out.
            if (vwap && !std::isnan(a.vwap) && !std::isnan(b.vwap)) {
                painter->setPen(vwapPen);
                painter->drawLine(xa, px(a.vwap), xb, px(b.vwap));
                if (dev > 0 && !std::isnan(a.sigma) && !std::isnan(b.sigma)) {
                    painter->setPen(bandPen);
                    // One pass draws the upper band and the other the lower, each dev sigmas from
                    // the VWAP.
                    for (const int sign : {1, -1})
                        painter->drawLine(xa, px(a.vwap + sign * a.sigma * dev), xb,
                                          px(b.vwap + sign * b.sigma * dev));
                }
            }
            if (vertHist && lineMax > 0) {
                const qint64 vb = lineValue(b);
                // A delta segment takes its colour from the total at its right end, with zero
                // counted as buying.
                painter->setPen(cumVolume ? volumePen : vb < 0 ? sellPen : buyPen);
                painter->drawLine(xa, lineY(lineValue(a)), xb, lineY(vb));
            }
        }
    }
    painter->restore();
}
