/*
 * Paints price bars with the crosshair, session lines, the deals as triangles with their sizes,
 * the profit figures and the last price line. drawPlot fixes the order, and later layers cover
 * earlier ones. The key axis counts in bar indexes and the value axis in prices; px and py turn
 * both into pixels. Deals are placed by time through dealPosition, and the position found is kept
 * in the deal's chartX for later paints.
 */
#include "chart/plot/tradingviewerplot.h"

#include "app/fuzzyround.h"
#include "chart/data/chartdatacontainer.h"
#include "chart/paint/chartplot.h"
#include "chart/plot/tnaxis.h"
#include "chart/data/tradingdataitem.h"
#include "hub/tndata.h"
#include "market/symbolinfoitem.h"
#include "settings/tnbaseprop.h"
#include "trading/orderwords.h"
#include "trading/tradetexts.h"
#include "tradingmodels/dealmodel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QStaticText>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSessionFrame = 86460;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Both ends count as inside, with a relative tolerance, so a price that misses a bound only by
// floating-point rounding is still drawn: around 100 the slack is 1e-10. NaN fails each comparison
// and is outside.
bool inRange(const QCPRange &r, double v)
{
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b)); };
    return (v >= r.lower || near(v, r.lower)) && (v <= r.upper || near(v, r.upper));
}

} // namespace

// settings and deals may be null: drawPlot then draws nothing, or leaves out the deals.
TradingViewerPlot::TradingViewerPlot(TnAxis *keyAxis, TnAxis *valueAxis,
                                     ChartDataContainer *chartData, QlLinePlotItem *plotItem,
                                     TnBaseProp *settings, DealModel *deals, TnData *hub)
    : TnPlottable(keyAxis, valueAxis, chartData, plotItem, hub), settings(settings), deals(deals)
{
}

TradingViewerPlot::~TradingViewerPlot() = default;

int TradingViewerPlot::px(double key) const
{
    return chartPixel(mKeyTnAxis->coordToPixel(key));
}

int TradingViewerPlot::py(double price) const
{
    return chartPixel(mValueTnAxis->coordToPixel(price));
}

// A render scale of 0 means the size is used as it is. Scaled results below 5 all become 4, so
// text never shrinks to nothing: size 10 gives 15 at scale 1.5, and at 0.3 it gives 3 and so 4.
int TradingViewerPlot::fontPixels(const QString &key) const
{
    const int size = settings ? settings->getInt(key) : 10;
    if (mRenderScale == 0)
        return size;
    const int px = fuzzyRound(size * mRenderScale);
    return px < 5 ? 4 : px;
}

// Gives a time's place on the key axis as the bar index plus the elapsed part of that bar. The
// result is -1 when there is no place: no bars, no time frame, an invalid time, or one before the
// first bar. The bars must be in ascending time order for the search to work.
double TradingViewerPlot::dealPosition(ChartDataContainer *data, const QDateTime &t, int timeFrame)
{
    const qint64 n = data->count();
    if (n == 0 || timeFrame <= 0 || !t.isValid() || t < data->item(0)->time)
        return -1;
    // Last bar whose begin is not after t.
    qint64 lo = 0, hi = n - 1;
    // Bar lo is never after t, which the check of bar 0 above ensures at the start. The middle is
    // rounded up so that lo = mid makes progress: with lo 4 and hi 5, rounding down would give 4
    // again and the loop would not end.
    while (lo < hi) {
        const qint64 mid = (lo + hi + 1) / 2;
        if (data->item(mid)->time <= t)
            lo = mid;
        else
            hi = mid - 1;
    }
    // A deal 90 seconds into bar 7 of 300 seconds gives 7.3. In a gap after the bar the part would
    // exceed 1; the cap at 0.999 keeps the deal with bar 7 instead of moving it onto bar 8.
    const double part = double(data->item(lo)->time.msecsTo(t)) / (1000.0 * timeFrame);
    return double(lo) + std::min(part, 0.999);
}

// Instrument and settings are checked here once, and the methods called below use them without
// further tests.
void TradingViewerPlot::drawPlot(QPainter *painter)
{
    ChartDataContainer *d = mChartData;
    if (!d->instrument || !settings)
        return;
    drawCrosshairLines(painter);
    // These start values form an empty range, which the drawing methods recognise by last < first.
    int first = 0, last = -1;
    visibleIndexRange(first, last);
    if (settings->getBool(QStringLiteral("DailyGrid")))
        drawSessionLines(painter, first, last);
    // The narrowed range is for bars and deals; the session lines above are drawn with the range
    // as it was before.
    clampToCurrentBar(first, last);
    drawBars(painter, first, last);
    drawDeals(painter, first, last);
    clearListArea(painter);
    // After the bars and deals, on the background: nothing crosses the result.
    drawResultTexts(painter);
    // A stale price is no last price: the line needs live data and a connected feed.
    if (!std::isnan(d->lastPrice) && mKeyTnAxis->range().upper > double(d->count())
        && d->todayDataMode == 0 && d->marketDataOffline == 0)
        drawLastPrice(painter);
    drawCrosshairBox(painter);
}

// The index is rounded, so the vertical line snaps to a whole bar. A negative index means no
// crosshair; one past the last bar still gets its lines, though drawCrosshairBox then shows no
// values.
void TradingViewerPlot::drawCrosshairLines(QPainter *painter)
{
    const QlLinePlotItem *pi = mPlotItem;
    const int k = fuzzyRound(pi->globalCrosshairIndex);
    if (k < 0)
        return;
    const QRect R = clipRect();
    QPen pen(mKeyTnAxis->tickLabelColor(), 0, Qt::DotLine);
    painter->setPen(pen);
    const int x = px(k);
    const int y = py(pi->globalCrosshairPrice);
    painter->drawLine(x, R.top(), x, R.bottom() - 1);
    painter->drawLine(R.left(), y, R.right() - 1, y);
}

void TradingViewerPlot::drawCrosshairBox(QPainter *painter)
{
    const QlLinePlotItem *pi = mPlotItem;
    const int k = fuzzyRound(pi->globalCrosshairIndex);
    if (k < 0 || k >= mChartData->count() || !pi->crosshairOn)
        return;
    const QRect R = clipRect();

    const SymbolInfoItem *sym = mChartData->instrument;
    const auto *bar = static_cast<const TradingDataItem *>(mChartData->item(k));
    // The tick also measures the bar's range with both ends counted: from 10.00 to 10.05 with a
    // tick of 0.01 there are 5 steps, so 6 pips are shown.
    const double tick = sym->md;
    const auto price = [sym, tick](double p) { return TnData::priceToStr(sym, p, tick); };
    QStringList lines;
    lines << QStringLiteral("Price ") + price(pi->globalCrosshairPrice)
          << bar->time.toString(TradeTexts::shortDateFormat() + QStringLiteral(" hh:mm"))
          << QStringLiteral("High ") + price(bar->high) << QStringLiteral("Low ") + price(bar->low)
          << QStringLiteral("Open ") + price(bar->open) << QStringLiteral("Close ") + price(bar->close);
    // No pips line without a tick to count them by.
    if (tick != 0)
        lines << QStringLiteral("Pips ")
                         + TnData::intToStr(fuzzyRoundWide(std::fabs(bar->high - bar->low) / tick) + 1);
    const QString text = lines.join(QLatin1Char('\n'));
    painter->setFont(mValueTnAxis->tickLabelFont());
    // The oversized rectangle only serves to measure the text without wrapping it; the box is then
    // moved to its corner.
    QRect box = painter->boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, text);
    box.moveTopRight(QPoint(R.right() - 10, R.top() + fuzzyRound(mZoom * 40)));
    // Drawn last, on the plot's background: the bars under it do not cross its text.
    const int m = qMax(2, fuzzyRound(mZoom * 4));
    painter->fillRect(box.adjusted(-m, -m, m, m), background1());
    painter->setPen(QPen(mKeyTnAxis->tickLabelColor(), 0, Qt::SolidLine));
    painter->drawText(box, Qt::AlignLeft | Qt::TextDontClip, text);
}

// Draws a line at each bar whose session begins later than the one seen before. If bars 10 and 11
// belong to one session and 12 to 14 to the next, the line is at 12. The first visible bar only
// sets the starting session and gets no line itself.
void TradingViewerPlot::drawSessionLines(QPainter *painter, int first, int last)
{
    if (last < first || first < 0)
        return;
    const QRect R = clipRect();
    painter->setPen(QPen(settings->getColor(QStringLiteral("DailyGridColor")), 0, Qt::DotLine));
    const SymbolInfoItem *sym = mChartData->instrument;
    QDateTime seen = TnData::barBeginTime(mChartData->item(first)->time, kSessionFrame, sym);
    const qint64 n = mChartData->count();
    for (int i = first + 1; i <= last && i < n; ++i) {
        const QDateTime s = TnData::barBeginTime(mChartData->item(i)->time, kSessionFrame, sym);
        if (s > seen) {
            seen = s;
            const int x = px(i);
            painter->drawLine(x, R.bottom() - 1, x, R.top());
        }
    }
}

// The total stands at the top right in any case; position and open result appear at the top left
// only while a position is held. openPL counts only then: with closedPL 120, balance 0, fee 5 and
// openPL -40 the total is 75, but 115 without a position.
void TradingViewerPlot::drawResultTexts(QPainter *painter)
{
    const QRect R = clipRect();
    const SymbolInfoItem *sym = mChartData->instrument;
    QFont font = painter->font();
    font.setPixelSize(fontPixels(QStringLiteral("PLFontSize")));
    painter->setFont(font);
    const int m = fuzzyRound(mZoom * 5);
    // Without a hub, amounts are plain numbers with two decimals.
    const auto money = [this, sym](double v) {
        return mHub ? mHub->cashToStr(sym, false, v) : QString::number(v, 'f', 2);
    };
    const QColor lime(QStringLiteral("#00FF00"));
    const QColor red(QStringLiteral("red"));
    const int flags = Qt::AlignLeft | Qt::TextDontClip;

    double total = closedPL + balance - fee;
    if (positionLots != 0) {
        total += openPL;
        const QString pos = OrderWords::realOrderSizeBySymbol(std::abs(positionLots), sym)
                + QStringLiteral(" Lots ") + OrderWords::posSideToStr(positionLots);
        QRect r = painter->boundingRect(QRect(0, 0, 10000, 10000), flags, pos);
        r.moveTopLeft(QPoint(R.left() + m, R.top() + m));
        // The background is filled before each text, since filling afterwards would cover it.
        fillBackground(painter, r);
        painter->setPen(settings->getColor(positionLots > 0 ? QStringLiteral("BuyColor")
                                                            : QStringLiteral("SellColor")));
        painter->drawText(r, flags, pos);
        const QString open = money(openPL);
        QRect o = painter->boundingRect(QRect(0, 0, 10000, 10000), flags, open);
        // QRect::right() is the last pixel inside, hence the + 1: the gap between the two texts is
        // exactly twice the margin.
        o.moveTopLeft(QPoint(r.right() + 2 * m + 1, R.top() + m));
        fillBackground(painter, o);
        // Zero counts as a gain and is lime, here and for the total.
        painter->setPen(openPL < 0 ? red : lime);
        painter->drawText(o, flags, open);
    }
    const QString sum = money(total);
    QRect t = painter->boundingRect(QRect(0, 0, 10000, 10000), flags, sum);
    t.moveTopRight(QPoint(R.right() - m, R.top() + m));
    fillBackground(painter, t);
    painter->setPen(total < 0 ? red : lime);
    painter->drawText(t, flags, sum);
}

// Each bar is a vertical line with its open tick on the left and its close tick on the right. Bars
// lacking a high or low are skipped, while a missing open or close only drops its tick. Bars less
// than a pixel apart take a separate path that merges them.
void TradingViewerPlot::drawBars(QPainter *painter, int first, int last)
{
    if (first < 0 || last < first)
        return;
    const int w = settings->getInt(QStringLiteral("BarWidth"));
    QPen pen(Qt::SolidLine);
    // In Qt a pen of width 0 is cosmetic: it stays one pixel wide whatever the painter's scale.
    pen.setWidth(w == 1 ? 0 : w);
    painter->setBrush(Qt::NoBrush);
    const QColor barColor = settings->getColor(QStringLiteral("BarColor"));
    const QColor buy = settings->getColor(QStringLiteral("BuyColor"));
    const QColor sell = settings->getColor(QStringLiteral("SellColor"));
    const QColor openColor = settings->getColor(QStringLiteral("BarOpenColor"));
    const QColor closeColor = settings->getColor(QStringLiteral("BarCloseColor"));
    // Ticks reach 0.4 of the bar distance, about 4 pixels when bars are 10 pixels apart.
    const int d = px(first + 0.4) - px(first);
    const qint64 n = mChartData->count();
    // Keeps the loops below from asking for a bar beyond the data.
    last = int(std::min<qint64>(last, n - 1));
    const auto bar = [this](int i) { return static_cast<const TradingDataItem *>(mChartData->item(i)); };
    // The reference return type matters: colColor below keeps the address of the result across
    // iterations, so it must point to one of the colours above and not to a temporary copy.
    const auto sideColor = [&](const TradingDataItem *b) -> const QColor & {
        return b->positionSide == 1 ? buy : b->positionSide != 0 ? sell : barColor;
    };
    // The pen is set only when its colour changes: a pen change costs more than a line.
    bool penSet = false;
    // penSet lets the first call through even when the pen already has the wanted colour, because
    // the painter may still hold another pen.
    const auto usePen = [&](const QColor &c) {
        if (!penSet || pen.color() != c) {
            pen.setColor(c);
            painter->setPen(pen);
            penSet = true;
        }
    };
    // One bar: its high-low line and its open and close ticks.
    const auto drawBar = [&](int x, const QColor &c, double high, double low, double open,
                             double close) {
        usePen(c);
        painter->drawLine(x, py(high), x, py(low));
        if (!std::isnan(open)) {
            usePen(openColor);
            painter->drawLine(x - d, py(open), x, py(open));
        }
        if (!std::isnan(close)) {
            usePen(closeColor);
            painter->drawLine(x + d, py(close), x, py(close));
        }
    };

    // More bars than pixels: the bars of one pixel column and colour are drawn as one, with
    // their extremes, the first open and the last close.
    if (std::fabs(mKeyTnAxis->coordToPixel(first + 1) - mKeyTnAxis->coordToPixel(first)) < 1) {
        int colX = 0;
        // Null means that no column is being collected. With bars at pixels 50, 50, 50 and 51 in
        // one colour, the first three are merged and drawn when the fourth starts a new column.
        const QColor *colColor = nullptr;
        double high = NaN, low = NaN, open = NaN, close = NaN;
        for (int i = first; i <= last; ++i) {
            const TradingDataItem *b = bar(i);
            // Skipped before the column is touched, so no NaN gets into std::max and std::min,
            // whose result would then depend on the argument order.
            if (std::isnan(b->high) || std::isnan(b->low))
                continue;
            const int x = px(i);
            const QColor &c = sideColor(b);
            // Colours are compared by value, so bars of different sides still merge when both
            // sides are set to the same colour.
            if (colColor && (x != colX || c != *colColor)) {
                drawBar(colX, *colColor, high, low, open, close);
                colColor = nullptr;
            }
            if (!colColor) {
                colX = x;
                colColor = &c;
                high = b->high;
                low = b->low;
                open = b->open;
                close = b->close;
                continue;
            }
            high = std::max(high, b->high);
            low = std::min(low, b->low);
            // A missing value never replaces a known one: the column keeps the first open and the
            // last close that exist.
            if (std::isnan(open))
                open = b->open;
            if (!std::isnan(b->close))
                close = b->close;
        }
        // A column is drawn only when the next one begins, so the last is still pending after the
        // loop.
        if (colColor)
            drawBar(colX, *colColor, high, low, open, close);
        return;
    }
    for (int i = first; i <= last; ++i) {
        const TradingDataItem *b = bar(i);
        if (std::isnan(b->high) || std::isnan(b->low))
            continue;
        drawBar(px(i), sideColor(b), b->high, b->low, b->open, b->close);
    }
}

// Height of one deal mark measured from its price: half the triangle, a gap of one pixel and a
// line of size text. With mZoom 1 the half is 4.33, rounded up to 5, so a font 12 pixels high
// gives 18. The formula and font size repeat those of drawDeals and must change together with
// them.
int TradingViewerPlot::dealMarkRoom() const
{
    QFont font;
    font.setPixelSize(fontPixels(QStringLiteral("TradeFontSize")));
    const double h = 1.73205 * mZoom * 5 * 0.5;
    return int(std::ceil(h)) + 1 + QFontMetrics(font).height();
}

// Each visible deal becomes a triangle centred on its time and price, with its size written beyond
// the base. Side 1 is drawn as a buy, any other value as a sell. Deals later in the list are
// painted over earlier ones, and their sizes must make way for those already written.
void TradingViewerPlot::drawDeals(QPainter *painter, int first, int last)
{
    if (!deals || first < 0 || last < first)
        return;
    const SymbolInfoItem *sym = mChartData->instrument;
    QFont font = painter->font();
    font.setPixelSize(fontPixels(QStringLiteral("TradeFontSize")));
    painter->setFont(font);
    const double N = mZoom * 5;
    // N is half the base and h half the height; 1.73205 is the square root of 3, which makes the
    // triangle equilateral.
    const double h = 1.73205 * N * 0.5;
    const QColor buy = settings->getColor(QStringLiteral("BuyColor"));
    const QColor sell = settings->getColor(QStringLiteral("SellColor"));
    const QColor textColor = settings->getColor(QStringLiteral("TradeTextColor"));
    const QCPRange values = mValueTnAxis->range();
    const double coeff = sym->idExch == 12 && sym->ls != 0 && sym->ls != 1 ? sym->ls : 1;
    const int flags = Qt::AlignCenter | Qt::TextDontClip;
    struct Label
    {
        QStaticText text;
        QRect box;
    };
    QHash<QString, Label> labels;
    // The sizes written so far, by 32-pixel column, where a new size looks for them.
    QHash<int, QList<QRect>> placed;
    int widest = 0;
    // Returns a text already written that overlaps r, or null. A text is filed only under the
    // column of its left edge, so the search starts further left by the widest text so far. With
    // widest 40 and r from 100 to 130, columns 1 to 4 are searched. The pointer is good only until
    // placed changes.
    const auto hit = [&placed, &widest](const QRect &r) -> const QRect * {
        for (int b = (r.left() - widest) >> 5; b <= (r.right() >> 5); ++b) {
            const auto found = placed.constFind(b);
            if (found == placed.constEnd())
                continue;
            for (const QRect &p : *found)
                if (p.intersects(r))
                    return &p;
        }
        return nullptr;
    };
    for (int i = 0; i < deals->list().size(); ++i) {
        DealItem &deal = deals->dealAt(i);
        // dealAt gives a reference, so the position stays in the model between paints. It is a bar
        // index and holds only while the indexes do not shift. A deal without a place keeps -1 and
        // is tried again at the next paint.
        if (deal.chartX < 0)
            deal.chartX = dealPosition(mChartData, deal.date, mChartData->timeFrame);
        const double pos = deal.chartX;
        // A bar covers positions from its index up to the next, so with last = 20 a deal at 20.7
        // is drawn and one at 21 is not.
        if (pos < 0 || pos < first || pos >= last + 1 || !inRange(values, deal.price))
            continue;
        const int s = deal.side == 1 ? 1 : -1;
        const QColor c = s > 0 ? buy : sell;
        painter->setPen(c);
        painter->setBrush(c);
        const double X = mKeyTnAxis->coordToPixel(pos);
        const double Y = py(deal.price);
        QPolygon tri;
        // Pixel rows grow downwards: a buy has its base below the price and points up, a sell the
        // reverse.
        tri << QPoint(int(X - N), int(Y + s * h)) << QPoint(int(X + N), int(Y + s * h))
            << QPoint(int(X), int(Y - s * h));
        painter->drawPolygon(tri);
        QString label = OrderWords::realOrderSize(deal.size, coeff);
        if (sym->idSecType == 3)
            label += QLatin1Char('L');
        // Sizes repeat: each text is laid out once per paint.
        auto found = labels.find(label);
        if (found == labels.end()) {
            QStaticText text(label);
            text.setTextFormat(Qt::PlainText);
            text.prepare(QTransform(), painter->font());
            found = labels.insert(label, {text, painter->boundingRect(QRect(0, 0, 10000, 10000),
                                                                      flags, label)});
        }
        QRect r = found->box;
        // The size starts one pixel past the base, below a buy and above a sell, so it does not
        // touch its own triangle.
        if (s > 0)
            r.moveTop(int(Y + h + 1));
        else
            r.moveBottom(int(Y - h - 1));
        r.moveLeft(int(X) - r.width() / 2);
        // Trades close together: a size moves away from its triangle, past the sizes
        // written before it; one that would stray further is left out rather than written
        // over another.
        const QRect *other = hit(r);
        // Each move puts the text just past the one it hit, where it may meet another, so other is
        // looked up again. When the loop ends, a non-null other means the text still overlaps
        // after three moves.
        for (int moves = 0; other && moves < 3; ++moves) {
            if (s > 0)
                r.moveTop(other->bottom() + 1);
            else
                r.moveBottom(other->top() - 1);
            other = hit(r);
        }
        if (other)
            continue;
        // Only texts really drawn are filed, so one left out blocks no later one. widest must grow
        // along with placed, or hit would start its search too far right and miss long texts.
        placed[r.left() >> 5].append(r);
        widest = qMax(widest, r.width());
        painter->setPen(textColor);
        painter->drawStaticText(r.topLeft(), found->text);
    }
    // Drops the deals' fill colour, so shapes painted later are not filled with it.
    painter->setBrush(Qt::NoBrush);
}

// Marks the price only to the right of the bars, where drawPlot has made sure the visible range
// goes beyond them. A price outside the value axis draws nothing.
void TradingViewerPlot::drawLastPrice(QPainter *painter)
{
    const double price = mChartData->lastPrice;
    if (!inRange(mValueTnAxis->range(), price))
        return;
    const QRect R = clipRect();
    painter->setPen(QPen(settings->getColor(QStringLiteral("LastPriceLine")), 0, Qt::SolidLine));
    // Starts at the last bar, or at the left edge of the visible range when that bar lies further
    // left.
    const int from = std::max(px(mKeyTnAxis->range().lower), px(double(mChartData->count() - 1)));
    const int y = py(price);
    painter->drawLine(from, y, R.right(), y);
}
