/*
 * Runs the real chart painter without a window, so that a test can check either pixels or single
 * drawing calls. PaintRig wires document, axes and painter together; addBar or generate fills the
 * document, and setView or zoomOut then chooses what is visible. render gives an image of the
 * whole plot item. record sends only the painter's pass to a RecordingDevice, whose engine turns
 * each call into an Op with the pen, brush and font then in force. Bars must be added before
 * zoomOut, which takes its ranges from them.
 */
#ifndef CHARTPAINTRIG_H
#define CHARTPAINTRIG_H

// Headless paint rig of the chart painter: a real plot item with a footprint document,
// 20 px per bar and 12 px per row at tick 0.25, Roboto and en_US; a paint device that
// records what the painter draws; generated footprint bars.
#include "chart/paint/chartplot.h"
#include "chart/data/clusterchart.h"
#include "chart/plot/tnaxis.h"
#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qllineplotitem.h"
#include "market/symbolinfoitem.h"
#include "settings/tnbaseprop.h"
#include "hub/tndata.h"

#include <QFontDatabase>
#include <QLocale>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainter>
#include <QTextItem>

#include <cmath>
#include <memory>

namespace rig {

// One call of the paint engine with the state in force.
struct Op
{
    // The kind tells which geometry is filled: line for Line, rect for Rect and Ellipse, polygon
    // for Polygon, text and at for Text. The others stay empty.
    enum Kind { Line, Rect, Polygon, Ellipse, Text };
    Kind kind;
    QRectF rect;            // lines: from top-left to bottom-right as given
    QLineF line;
    QPolygonF polygon;
    QString text;
    // The start of the text's baseline, not the corner of its box.
    QPointF at;
    // Invalid when the painter had no pen. Width and style are still recorded.
    QColor pen;
    qreal penWidth = 0;
    Qt::PenStyle penStyle = Qt::SolidLine;
    QColor brush;           // invalid for no brush
    // QFont gives -1 here when the font was sized in points.
    int fontPixelSize = 0;
    QString fontFamily;
};

// Draws nothing and only keeps a list. Coordinates are stored as handed over, before any painter
// transform, and clipping is not applied, so shapes outside the clip are listed too.
class RecordingEngine : public QPaintEngine
{
public:
    // Claiming every feature makes QPainter pass primitives on directly instead of emulating them
    // as others.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // QPainter flags only what changed since the last call, so the members must carry the earlier
    // pen, brush and font forward.
    void updateState(const QPaintEngineState &s) override
    {
        if (s.state() & DirtyPen)
            mPen = s.pen();
        if (s.state() & DirtyBrush)
            mBrush = s.brush();
        if (s.state() & DirtyFont)
            mFont = s.font();
    }
    // The base class requires this method. Being empty, it leaves no trace of pixmaps in the list.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    // A batch of n lines becomes n entries, so counts do not depend on how the painter groups its
    // calls. The integer overloads store the same floating-point types.
    void drawLines(const QLine *lines, int n) override
    {
        for (int i = 0; i < n; ++i)
            add(Op::Line).line = QLineF(lines[i]);
    }
    void drawLines(const QLineF *lines, int n) override
    {
        for (int i = 0; i < n; ++i)
            add(Op::Line).line = lines[i];
    }
    void drawRects(const QRect *rects, int n) override
    {
        for (int i = 0; i < n; ++i)
            add(Op::Rect).rect = QRectF(rects[i]);
    }
    void drawRects(const QRectF *rects, int n) override
    {
        for (int i = 0; i < n; ++i)
            add(Op::Rect).rect = rects[i];
    }
    void drawEllipse(const QRectF &r) override { add(Op::Ellipse).rect = r; }
    void drawEllipse(const QRect &r) override { add(Op::Ellipse).rect = QRectF(r); }
    // The mode is ignored, so an open polyline and a closed polygon look alike in the list.
    void drawPolygon(const QPointF *points, int n, PolygonDrawMode) override
    {
        QPolygonF p;
        for (int i = 0; i < n; ++i)
            p << points[i];
        add(Op::Polygon).polygon = p;
    }
    void drawPolygon(const QPoint *points, int n, PolygonDrawMode) override
    {
        QPolygonF p;
        for (int i = 0; i < n; ++i)
            p << QPointF(points[i]);
        add(Op::Polygon).polygon = p;
    }
    // Curves are flattened and all subpaths joined into one polygon, so a path is always a single
    // entry.
    void drawPath(const QPainterPath &path) override { add(Op::Polygon).polygon = path.toFillPolygon(); }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        Op &op = add(Op::Text);
        op.text = item.text();
        op.at = p;
        op.fontPixelSize = item.font().pixelSize();
        op.fontFamily = item.font().family();
    }

    // In drawing order and never cleared. Use a new device for each pass that is to be looked at
    // alone.
    QList<Op> ops;

private:
    // The returned reference is good only until the next entry is appended, so callers fill it at
    // once.
    Op &add(Op::Kind kind)
    {
        // The values are matched by position: five empty geometry fields, then pen, brush and
        // font. A field added in the middle of Op has to be added here as well.
        Op op{kind, {}, {}, {}, {}, {}, mPen.color(), mPen.widthF(), mPen.style(),
              mBrush.style() == Qt::NoBrush ? QColor() : mBrush.color(), mFont.pixelSize(),
              mFont.family()};
        // A QPen with no style still has a colour, which would look like a visible outline.
        if (mPen.style() == Qt::NoPen)
            op.pen = QColor();
        ops.append(op);
        return ops.last();
    }
    QPen mPen;
    QBrush mBrush;
    QFont mFont;
};

class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(QSize size) : mSize(size) {}
    QPaintEngine *paintEngine() const override { return &mEngine; }
    const QList<Op> &ops() const { return mEngine.ops; }
    QList<Op> texts() const
    {
        QList<Op> out;
        for (const Op &op : mEngine.ops)
            if (op.kind == Op::Text)
                out << op;
        return out;
    }
    QList<Op> ofKind(Op::Kind kind) const
    {
        QList<Op> out;
        for (const Op &op : mEngine.ops)
            if (op.kind == kind)
                out << op;
        return out;
    }

protected:
    // QPainter and font sizing ask for these. At 96 dpi a pixel is 25.4 / 96 mm, written in
    // integers as 254 / 960, so 1920 px gives 508 mm.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return mSize.width();
        case PdmHeight:
            return mSize.height();
        case PdmWidthMM:
            return mSize.width() * 254 / 960;
        case PdmHeightMM:
            return mSize.height() * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        // The ratio in Qt's fixed-point form. It must say the same as the plain ratio of 1 above.
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize mSize;
    // Mutable because paintEngine is const in the base class but must return a pointer that can be
    // changed.
    mutable RecordingEngine mEngine;
};

// Loads Roboto and the en_US number forms once.
inline void setUpFontsAndLocale()
{
    // Fonts and default locale belong to the process, so later rigs skip the work. The font
    // database needs a running QGuiApplication.
    static bool done = false;
    if (done)
        return;
    done = true;
    QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// A cell of a generated bar.
struct CellSpec
{
    double price;
    qint64 volume;
    // Buy minus sell, so its size must not exceed the volume. Volume 100 with delta 20 means 60
    // bought and 40 sold.
    qint64 delta;
};

// The plot item at size, its plot rectangle from (0, 0) with 60 px of price scale at the
// right and 30 px of time scale below, its own axes hidden.
inline void layOutPlotItem(QlLinePlotItem &item, QSize size)
{
    item.setSize(QSizeF(size));
    item.setViewport(QRect(QPoint(0, 0), size));
    QCPAxisRect *rect = item.axisRect(0);
    // With automatic margins on, the fixed ones set below would be replaced by calculated ones.
    rect->setAutoMargins(QCP::msNone);
    rect->setMinimumMargins(QMargins());
    rect->setMargins(QMargins(0, 0, 60, 30));
    for (QCPAxis *a : rect->axes())
        a->setVisible(false);
    // Applies the layout at once, so the plot rectangle is right before the first replot. An item
    // of 1920 x 1080 gets a plot of 1860 x 1050.
    item.updateLayout();
}

// A footprint chart on a real plot item: plot rectangle from (0, 0), 60 px of price scale
// at the right, 30 px of time scale below.
struct PaintRig
{
    static constexpr double kTick = 0.25;
    static constexpr int kBarPx = 20;
    static constexpr int kRowPx = 12;

    explicit PaintRig(TnData *hub, QSize size = QSize(1920, 1080), bool axesShown = false)
        : doc(hub)
    {
        // Comes first because the axis font set further down asks for Roboto by name.
        setUpFontsAndLocale();
        sym.id = 7;
        sym.md = kTick;
        sym.idSecType = 3;
        settings.createChartProp();
        doc.defineSettingsGroups();
        // The document, axes and painter keep addresses of members, so a rig must stay where it
        // was built.
        doc.instrument = &sym;
        doc.priceStep = kTick;
        doc.chartType = 0;
        doc.timeFrame = 60;
        doc.chartKind = 1;
        doc.clusterType1 = 0;
        doc.deltaType = 2;
        doc.isTodayTo = false;
        layOutPlotItem(item, size);
        keyAxis = std::make_unique<TnAxis>(&item, QCPAxis::atBottom, &doc, hub);
        valueAxis = std::make_unique<TnAxis>(&item, QCPAxis::atRight, &doc, hub);
        keyAxis->setVisible(axesShown);
        valueAxis->setVisible(axesShown);
        valueAxis->setTickLabelFont(QFont(QStringLiteral("Roboto"), 10));
        plot = new ChartPlot(keyAxis.get(), valueAxis.get(), &doc, &item, &settings, hub, nullptr,
                             nullptr);
        plot->setBackgroundColors(QColor(0x10, 0x10, 0x18), QColor(0x10, 0x10, 0x18),
                                  QColor(0x20, 0x20, 0x28));
        plot->setBorderColor(Qt::gray);
        // Sets both axis ranges, so it has to follow their creation.
        setView(0, 100);
    }

    QRect plotRect() const { return plot->plotRect(); }
    // Bar firstBar at the left edge, price bottomPrice at the bottom edge.
    void setView(double firstBar, double bottomPrice)
    {
        // Repeats the 60 and 30 px margins of layOutPlotItem; change both together. At the default
        // size 1860 / 20 shows 93 bars, and 1050 / 12 rows of 0.25 cover 21.875, so bottom price
        // 100 gives 121.875 at the top.
        const QRect r = QRect(0, 0, item.viewport().width() - 60, item.viewport().height() - 30);
        keyAxis->setRange(QCPRange(firstBar, firstBar + double(r.width()) / kBarPx));
        valueAxis->setRange(
                QCPRange(bottomPrice, bottomPrice + double(r.height()) / kRowPx * kTick));
    }
    // Every bar visible, every price of the bars within the view.
    void zoomOut()
    {
        item.rescaleAxes();
        keyAxis->setRange(QCPRange(0, double(doc.bars.size())));
        // One tick of room on each side keeps the outermost rows off the edge.
        valueAxis->setRange(QCPRange(doc.chartLow - kTick, doc.chartHigh + kTick));
    }

    // A bar at index i (appended) with its cells in ascending price; the bar statistics and
    // the chart maxima follow from the cells.
    ClusterChartItem &addBar(const QList<CellSpec> &cells, double open = NAN, double close = NAN)
    {
        ClusterChartItem bar;
        // One bar per minute, matching the document's frame of 60: the third bar starts at 09:32.
        bar.time = bar.preciseTime = QDateTime(QDate(2024, 3, 4), QTime(9, 30), Qt::UTC)
                                             .addSecs(60 * doc.bars.size());
        for (const CellSpec &s : cells) {
            ClusterCell cell;
            cell.price = s.price;
            cell.volume = s.volume;
            cell.deltaAggr = cell.deltaTick = s.delta;
            cell.trades = int(qMax<qint64>(1, s.volume / 3));
            cell.tickCount = cell.trades;
            // Takes the sign of the delta, with a size of at least 1: volume 40 and delta -5 give
            // -10.
            cell.maxTick = s.delta < 0 ? -qMax<qint64>(1, s.volume / 4) : qMax<qint64>(1, s.volume / 4);
            // The check avoids a division by zero. A delta of 30 in a volume of 200 gives 15.
            if (s.volume > 0)
                cell.deltaPercentAggr = cell.deltaPercentTick = int(std::lround(100.0 * s.delta / s.volume));
            bar.cells.append(cell);
        }
        // Must run before the chart maxima and the high and low are taken, since they read its
        // results.
        refresh(bar, open, close);
        doc.bars.append(bar);
        // Points into the document's list, so the next addBar may make the returned reference
        // invalid.
        ClusterChartItem &b = doc.bars.last();
        doc.accumulateClusterMax(b, doc.clusterMax);
        // High and low are NaN until the first bar, and qMax alone would not handle that reliably.
        doc.chartHigh = std::isnan(doc.chartHigh) ? b.high : qMax(doc.chartHigh, b.high);
        doc.chartLow = std::isnan(doc.chartLow) ? b.low : qMin(doc.chartLow, b.low);
        return b;
    }

    // The bar statistics the painter reads, from the cells.
    static void refresh(ClusterChartItem &bar, double open, double close)
    {
        bar.volume = 0;
        bar.maxCellVolume = 0;
        bar.maxPosDeltaAggr = bar.maxNegDeltaAggr = bar.maxPosDeltaTick = bar.maxNegDeltaTick = 0;
        bar.maxPosDeltaPctAggr = bar.maxNegDeltaPctAggr = 0;
        bar.maxPosDeltaPctTick = bar.maxNegDeltaPctTick = 0;
        bar.maxBuyAggr = bar.maxSellAggr = bar.maxBuyTick = bar.maxSellTick = 0;
        bar.maxCellTrades = 0;
        bar.maxCellTicks = 0;
        bar.maxTick = 0;
        bar.maxCellTpo = 0;
        for (const ClusterCell &c : bar.cells) {
            bar.volume += c.volume;
            bar.deltaAggr += c.deltaAggr;
            // Strictly greater, so among equal volumes the lowest price stays the bar's pocPrice.
            if (c.volume > bar.maxCellVolume) {
                bar.maxCellVolume = c.volume;
                bar.pocPrice = c.price;
            }
            bar.maxPosDeltaAggr = bar.maxPosDeltaTick = qMax(bar.maxPosDeltaAggr, c.deltaAggr);
            // Negative extremes are kept as positive sizes: a cell delta of -30 gives 30. The tick
            // values simply follow the Aggr ones because addBar gives both the same delta.
            bar.maxNegDeltaAggr = bar.maxNegDeltaTick = qMax(bar.maxNegDeltaAggr, -c.deltaAggr);
            bar.maxPosDeltaPctAggr = bar.maxPosDeltaPctTick
                    = qMax(bar.maxPosDeltaPctAggr, c.deltaPercentAggr);
            bar.maxNegDeltaPctAggr = bar.maxNegDeltaPctTick
                    = qMax(bar.maxNegDeltaPctAggr, -c.deltaPercentAggr);
            bar.maxBuyAggr = bar.maxBuyTick = qMax(bar.maxBuyAggr, (c.volume + c.deltaAggr) / 2);
            bar.maxSellAggr = bar.maxSellTick = qMax(bar.maxSellAggr, (c.volume - c.deltaAggr) / 2);
            bar.maxCellTrades = qMax(bar.maxCellTrades, c.trades);
            bar.maxCellTicks = qMax<qint64>(bar.maxCellTicks, c.tickCount);
            // Compares sizes but keeps the sign, so -10 beats 8.
            if (qAbs(c.maxTick) > qAbs(bar.maxTick))
                bar.maxTick = c.maxTick;
            bar.maxCellTpo = qMax(bar.maxCellTpo, qint32(c.tpo.size()));
        }
        if (!bar.cells.isEmpty()) {
            // Low and high are simply the first and last cell, which is why cells must come in
            // ascending price.
            bar.low = bar.cells.first().price;
            bar.high = bar.cells.last().price;
            bar.open = std::isnan(open) ? bar.low : open;
            bar.close = std::isnan(close) ? bar.high : close;
            bar.bodyDirection = priceEqual(bar.open, bar.close) ? 0 : bar.close > bar.open ? 1 : -1;
            // Counts rows, not gaps: 100 to 101 at tick 0.25 is 5.
            bar.rangeTicks = int(std::lround((bar.high - bar.low) / kTick)) + 1;
            bar.calcValueArea(70);
        }
    }

    // n generated bars of `cells` price rows each: a slow wave with volume peaking near the
    // middle of each bar and a delta that swings with the bar's direction.
    void generate(int n, int cells, quint32 seed = 7)
    {
        // The same seed always gives the same bars. Adding, removing or reordering a next() call
        // changes every value after it.
        quint32 state = seed;
        auto next = [&state]() {
            state = state * 1664525u + 1013904223u;
            // Drops the low bits, which repeat quickly in a generator of this kind.
            return state >> 8;
        };
        double mid = 4500;
        for (int i = 0; i < n; ++i) {
            mid += (int(next() % 9) - 4) * kTick;
            const double low = mid - (cells / 2) * kTick;
            QList<CellSpec> list;
            const int dir = (next() % 2) ? 1 : -1;
            for (int k = 0; k < cells; ++k) {
                // The distance from the middle, 0 there and 1 at the bottom. With 20 cells, row 10
                // gets a volume of 420 to 479 and row 0 gets 20 to 79.
                const double d = qAbs(k - cells / 2.0) / (cells / 2.0);
                const qint64 vol = qint64(20 + 400 * (1 - d) * (1 - d) + next() % 60);
                // In an up bar the factor runs from -60 to 139, so the delta is about -30 to 70
                // percent of the volume; a down bar mirrors this. It never exceeds the volume.
                const qint64 delta = qint64((int(next() % 200) - 100 + dir * 40) * vol / 200);
                list.append({low + k * kTick, vol, delta});
            }
            // Open and close lie two rows inside the ends. More than five cells are needed for the
            // body to point the way dir says.
            const double open = dir > 0 ? low + 2 * kTick : low + (cells - 3) * kTick;
            const double close = dir > 0 ? low + (cells - 3) * kTick : low + 2 * kTick;
            ClusterChartItem &bar = addBar(list, open, close);
            // Set after addBar because the cells do not determine these values.
            bar.deltaSinceHigh = qint64(next() % 400) - 200;
            bar.deltaSinceLow = qint64(next() % 400) - 200;
            bar.tdSequential = int(next() % 19) - 9;
            mid = (open + close) / 2 + (dir * 3) * kTick;
            // With an even number of cells the middle falls between two ticks, so it is put back
            // on the grid: 4500.625 becomes 4500.75.
            mid = std::round(mid / kTick) * kTick;
        }
    }

    // A fixed format lets tests compare pixels without caring what the item returns.
    QImage render() { return item.toImage().convertToFormat(QImage::Format_ARGB32); }
    // The pass alone, into the recording device.
    void record(RecordingDevice &dev)
    {
        QPainter p(&dev);
        // Calls the painter directly, so the item's own background and other layers are not in the
        // list.
        plot->draw(&p);
    }
    // Depends on the current range, so choose the view before asking for a pixel.
    int xOf(double key) const { return chartPixel(keyAxis->coordToPixel(key)); }
    int yOf(double price) const { return chartPixel(valueAxis->coordToPixel(price)); }

    // Members are destroyed in reverse order, so the symbol and settings outlive the document's
    // pointer and the painter that use them.
    SymbolInfoItem sym;
    ClusterChart doc;
    TnBaseProp settings;
    // The plot item goes after the document and before the axes: it deletes the painter.
    QlLinePlotItem item;
    std::unique_ptr<TnAxis> keyAxis;
    std::unique_ptr<TnAxis> valueAxis;
    ChartPlot *plot = nullptr;
};

} // namespace rig

#endif // CHARTPAINTRIG_H
