#ifndef LINEBATCH_H
#define LINEBATCH_H

#include "chart/paint/chartplot.h"

#include <QImage>
#include <QLine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

// The pixels the raster engine sets for an aliased line of a solid flat-capped pen, drawn
// in a drawLines call: they follow from the pen's width and the line's extent, and for the
// one-pixel cosmetic pen from the direction class of the non-empty line before it in the
// call (a turn between mostly vertical and mostly horizontal adds a cap); not from where
// the line lies. Each shape is taken from the engine itself once, drawn on a scratch image
// after a line of the class before it. A dashed or dotted cosmetic line drawn alone in its
// call starts its pattern afresh, so its pixels too follow from its extent.
class LineShapes
{
public:
    // Direction classes of a line; Keep for an empty one, which leaves the class as it was.
    enum Direction { None = 0, Down = 1, Up = 2, Right = 3, Left = 4, Keep = -1 };
    static int direction(int dx, int dy)
    {
        if (dx == 0 && dy == 0)
            return Keep;
        if (std::abs(dx) < std::abs(dy))
            return dy > 0 ? Down : Up;
        return dx > 0 ? Right : Left;
    }
    // Widest pen taken.
    static constexpr int kMaxWidth = 15;
    // Offsets from the line's start of the pixels a pen of width (0 the cosmetic one) sets;
    // null for a line longer than kMax. Stays valid until trim().
    static const std::vector<QPoint> *pixels(int width, int before, int dx, int dy,
                                             Qt::PenStyle style = Qt::SolidLine)
    {
        return pixels(cache(), width, before, dx, dy, style);
    }
    // Drops the shapes once they hold many pixels; none may be in use.
    static void trim()
    {
        Cache &c = cache();
        if (c.points > kMaxPoints) {
            c.shapes.clear();
            for (auto &table : c.near)
                table.clear();
            std::fill(c.flat.begin(), c.flat.end(), nullptr);
            c.points = 0;
        }
    }

private:
    friend class LineBatch;
    struct Cache;
    // As above, from the shapes of this thread (a batch looks them up once).
    static const std::vector<QPoint> *pixels(Cache &c, int width, int before, int dx, int dy,
                                             Qt::PenStyle style = Qt::SolidLine)
    {
        const int adx = dx < 0 ? -dx : dx;
        const int ady = dy < 0 ? -dy : dy;
        if (adx > kMax || ady > kMax || width < 0 || width > kMaxWidth)
            return nullptr;
        // Only the cosmetic pen's lines depend on the one before.
        if (width > 0)
            before = None;
        // The short steps of a zoomed-out line, looked up by index.
        const std::vector<QPoint> **slot = nullptr;
        if (adx <= kNear && width <= kNearWidth && style == Qt::SolidLine) {
            std::vector<const std::vector<QPoint> *> &table =
                    c.near[size_t((width * 5 + before) * (2 * kNear + 1) + dx + kNear)];
            if (table.empty())
                table.assign(size_t(2 * kMax + 1), nullptr);
            slot = &table[size_t(dy + kMax)];
            if (*slot)
                return *slot;
        }
        const quint64 key = (quint64(style) << 44) | (quint64(width) << 40) | (quint64(before) << 32)
                | (quint64(quint32(dx + kMax)) << 16) | quint64(quint32(dy + kMax));
        auto found = c.shapes.find(key);
        if (found == c.shapes.end()) {
            found = c.shapes.emplace(key, std::vector<QPoint>()).first;
            take(width, before, dx, dy, style, found->second);
            c.points += found->second.size() + 1;
        }
        if (slot)
            *slot = &found->second;
        return &found->second;
    }
    static constexpr int kMax = 4096;
    static constexpr size_t kMaxPoints = size_t(1) << 22;
    // Room around a line for the pixels its caps and width add.
    static constexpr int kMargin = 4 + kMaxWidth;
    static constexpr int kNear = 4;
    static constexpr int kNearWidth = 3;
    struct Cache
    {
        std::unordered_map<quint64, std::vector<QPoint>> shapes;
        // By pen width, class before and dx: the shapes by dy.
        std::vector<std::vector<const std::vector<QPoint> *>> near =
                std::vector<std::vector<const std::vector<QPoint> *>>(
                        size_t((kNearWidth + 1) * 5 * (2 * kNear + 1)));
        // The shortest lines of the thinnest pens, by flatIndex(): one load each.
        std::vector<const std::vector<QPoint> *> flat =
                std::vector<const std::vector<QPoint> *>(size_t(kFlatSize), nullptr);
        size_t points = 0;
    };
    static constexpr int kFlatDy = 24;
    static constexpr int kFlatSize = (kNearWidth + 1) * 5 * (2 * kNear + 1) * (2 * kFlatDy + 1);
    // Index into Cache::flat, or -1 for a line it does not hold.
    static int flatIndex(int width, int before, int dx, int dy)
    {
        if (unsigned(dx + kNear) > unsigned(2 * kNear) || unsigned(dy + kFlatDy) > unsigned(2 * kFlatDy)
            || unsigned(width) > unsigned(kNearWidth))
            return -1;
        if (width > 0)
            before = None;
        return ((width * 5 + before) * (2 * kNear + 1) + dx + kNear) * (2 * kFlatDy + 1) + dy
                + kFlatDy;
    }
    static Cache &cache()
    {
        static thread_local Cache c;
        return c;
    }
    static void take(int width, int before, int dx, int dy, Qt::PenStyle style,
                     std::vector<QPoint> &out)
    {
        // The line of the class before lies left of the one taken, apart from it.
        constexpr int kLead = 24;
        const int w = std::abs(dx) + 2 * kMargin + kLead + 1;
        const int h = qMax(std::abs(dy) + 2 * kMargin + 1, kLead);
        QImage scratch(w, h, QImage::Format_RGB32);
        scratch.fill(0);
        const QPoint origin(kLead + kMargin + (dx < 0 ? -dx : 0), kMargin + (dy < 0 ? -dy : 0));
        QLine lines[2];
        int n = 0;
        const QPoint lead(kLead / 2, kLead / 2);
        switch (before) {
        case Down:
            lines[n++] = QLine(lead - QPoint(0, 8), lead + QPoint(0, 8));
            break;
        case Up:
            lines[n++] = QLine(lead + QPoint(0, 8), lead - QPoint(0, 8));
            break;
        case Right:
            lines[n++] = QLine(lead - QPoint(8, 0), lead + QPoint(8, 0));
            break;
        case Left:
            lines[n++] = QLine(lead + QPoint(8, 0), lead - QPoint(8, 0));
            break;
        default:
            break;
        }
        lines[n++] = QLine(origin, origin + QPoint(dx, dy));
        {
            QPainter p(&scratch);
            QPen pen(Qt::white, width, style);
            pen.setCosmetic(width == 0);
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.drawLines(lines, n);
        }
        for (int y = 0; y < h; ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(scratch.constScanLine(y));
            for (int x = kLead; x < w; ++x)
                if ((row[x] & 0xffffffu) != 0)
                    out.push_back(QPoint(x - origin.x(), y - origin.y()));
        }
    }
};

// Segments of one pen gathered and drawn in runs: a study line of thousands of bars costs
// a few drawLines calls and one pen change instead of one of each per segment. The owner
// flushes before the painting is read and whenever the drawing order matters.
class LineBatch
{
public:
    LineBatch() = default;
    LineBatch(QPainter *painter, ChartPens &pens) : mPainter(painter), mPens(&pens) {}
    void begin(QPainter *painter, ChartPens &pens)
    {
        flush();
        mPainter = painter;
        mPens = &pens;
        mTargetKnown = false;
    }
    ~LineBatch() { flush(); }
    LineBatch(const LineBatch &) = delete;
    LineBatch &operator=(const LineBatch &) = delete;

    void setPen(const QColor &color, int width, Qt::PenStyle style = Qt::SolidLine)
    {
        if (mCount > 0 && (color != mColor || width != mWidth || style != mStyle))
            flush();
        mColor = color;
        mWidth = width;
        mStyle = style;
    }
    void add(int x1, int y1, int x2, int y2)
    {
        mLines[mCount++] = QLine(x1, y1, x2, y2);
        if (mCount == kSize)
            flush();
    }
    // A line drawn as drawLine draws it, alone in its call: for a pattern, and for a line
    // whose place in the drawing order matters.
    void line(int x1, int y1, int x2, int y2)
    {
        flush();
        add(x1, y1, x2, y2);
        flush();
    }
    void flush()
    {
        if (mCount == 0)
            return;
        if (!writeDirect()) {
            mPens->set(mColor, mWidth, mStyle);
            mPainter->drawLines(mLines, mCount);
        }
        mCount = 0;
    }
    // Whether one-pixel lines on an image may be written as their pixels (on by default;
    // off draws every line with the painter).
    static bool &directWrites()
    {
        static bool on = true;
        return on;
    }

private:
    // The painter's image where opaque pixels set on it leave what the engine would: an
    // untransformed 32-bit image in source-over at full opacity without antialiasing,
    // unclipped or clipped to one rectangle.
    struct Target
    {
        uchar *bits = nullptr;
        qsizetype stride = 0;
        QRect area;
    };
    void findTarget()
    {
        mTargetKnown = true;
        QPaintDevice *d = mPainter ? mPainter->device() : nullptr;
        if (!directWrites() || !d || d->devType() != QInternal::Image || mPainter->opacity() != 1.0
            || !mPainter->deviceTransform().isIdentity()
            || mPainter->compositionMode() != QPainter::CompositionMode_SourceOver
            || mPainter->testRenderHint(QPainter::Antialiasing))
            return;
        auto *image = static_cast<QImage *>(d);
        const QImage::Format f = image->format();
        if ((f != QImage::Format_RGB32 && f != QImage::Format_ARGB32
             && f != QImage::Format_ARGB32_Premultiplied)
            || image->devicePixelRatio() != 1.0 || !image->isDetached())
            return;
        QRect area = image->rect();
        if (mPainter->hasClipping()) {
            const QRegion clip = mPainter->clipRegion();
            if (clip.rectCount() > 1
                || QRectF(clip.boundingRect()) != mPainter->clipBoundingRect())
                return;
            area &= clip.boundingRect();
        }
        mTarget.bits = image->bits();
        mTarget.stride = image->bytesPerLine();
        mTarget.area = area;
    }
    // The batch written as the pixels the engine would set; false (nothing written) when
    // the pen, the device or a line does not allow it.
    bool writeDirect()
    {
        if (mWidth < 0 || mWidth > LineShapes::kMaxWidth || !mColor.isValid()
            || mColor.alpha() != 255)
            return false;
        // A pattern runs on from line to line within a call: only a cosmetic dashed or
        // dotted line alone in its batch is written.
        const bool solid = mStyle == Qt::SolidLine;
        if (!solid
            && (mWidth != 0 || mCount != 1 || (mStyle != Qt::DashLine && mStyle != Qt::DotLine)))
            return false;
        if (!mTargetKnown)
            findTarget();
        if (!mTarget.bits)
            return false;
        // A line with its ends on the area keeps the pixels of its shape that lie on it, as
        // the engine's clipping does; lines reaching past the area are left to the engine.
        const QRect &area = mTarget.area;
        const QRect inner = area.adjusted(2 + mWidth, 2 + mWidth, -2 - mWidth, -2 - mWidth);
        bool edges = false;
        LineShapes::trim();
        LineShapes::Cache &shapes = LineShapes::cache();
        int before = LineShapes::None;
        for (int k = 0; k < mCount; ++k) {
            const QLine &l = mLines[k];
            const int left = qMin(l.x1(), l.x2());
            const int right = qMax(l.x1(), l.x2());
            const int top = qMin(l.y1(), l.y2());
            const int bottom = qMax(l.y1(), l.y2());
            if (left < area.left() || right > area.right() || top < area.top()
                || bottom > area.bottom())
                return false;
            if (left < inner.left() || right > inner.right() || top < inner.top()
                || bottom > inner.bottom())
                edges = true;
            const int dx = l.x2() - l.x1();
            const int dy = l.y2() - l.y1();
            const int flat = solid ? LineShapes::flatIndex(mWidth, before, dx, dy) : -1;
            if (flat >= 0) {
                const std::vector<QPoint> *&slot = shapes.flat[size_t(flat)];
                if (!slot)
                    slot = LineShapes::pixels(shapes, mWidth, before, dx, dy);
                mShapes[k] = slot;
            } else {
                mShapes[k] = LineShapes::pixels(shapes, mWidth, before, dx, dy, mStyle);
                if (!mShapes[k])
                    return false;
            }
            const int d = LineShapes::direction(dx, dy);
            if (d != LineShapes::Keep)
                before = d;
        }
        const QRgb rgb = mColor.rgba();
        if (edges) {
            for (int k = 0; k < mCount; ++k) {
                const QPoint from = mLines[k].p1();
                for (const QPoint &p : *mShapes[k]) {
                    const QPoint at = from + p;
                    if (at.x() >= area.left() && at.x() <= area.right() && at.y() >= area.top()
                        && at.y() <= area.bottom())
                        *reinterpret_cast<QRgb *>(mTarget.bits + qsizetype(at.y()) * mTarget.stride
                                                  + qsizetype(at.x()) * 4) = rgb;
                }
            }
            return true;
        }
        for (int k = 0; k < mCount; ++k) {
            uchar *start = mTarget.bits + qsizetype(mLines[k].y1()) * mTarget.stride
                    + qsizetype(mLines[k].x1()) * 4;
            for (const QPoint &p : *mShapes[k])
                *reinterpret_cast<QRgb *>(start + qsizetype(p.y()) * mTarget.stride
                                          + qsizetype(p.x()) * 4) = rgb;
        }
        return true;
    }

    static constexpr int kSize = 256;
    QPainter *mPainter = nullptr;
    ChartPens *mPens = nullptr;
    QColor mColor;
    int mWidth = 0;
    Qt::PenStyle mStyle = Qt::SolidLine;
    QLine mLines[kSize];
    const std::vector<QPoint> *mShapes[kSize];
    int mCount = 0;
    bool mTargetKnown = false;
    Target mTarget;
};

// A chain of segments drawn one pixel column at a time: the segments that stay within a
// column become one vertical run from its lowest to its highest row, so a line of bars
// narrower than a pixel costs about two segments a column and looks the same.
class ColumnChain
{
public:
    explicit ColumnChain(LineBatch &batch) : mBatch(&batch) {}
    ColumnChain() = default;
    ~ColumnChain() { finish(); }
    ColumnChain(const ColumnChain &) = delete;
    ColumnChain &operator=(const ColumnChain &) = delete;
    void setBatch(LineBatch &batch) { mBatch = &batch; }

    // A point where the chain starts anew, nothing joined to it.
    void point(int x, int y)
    {
        finish();
        start(x, y);
    }
    void segment(int x1, int y1, int x2, int y2)
    {
        if (!mOpen || x1 != mX || y1 != mLast)
            point(x1, y1);
        if (x2 == mX) {
            mLow = qMin(mLow, y2);
            mHigh = qMax(mHigh, y2);
            mLast = y2;
            return;
        }
        closeColumn();
        mBatch->add(mX, mLast, x2, y2);
        start(x2, y2);
    }
    // Draws the open column; the chain then starts anew.
    void finish()
    {
        closeColumn();
        mOpen = false;
    }

private:
    void start(int x, int y)
    {
        mOpen = true;
        mX = x;
        mLow = mHigh = mFirst = mLast = y;
    }
    // The run is left out when the segments into and out of the column already reach
    // every row of it.
    void closeColumn()
    {
        if (mOpen && mHigh > mLow
            && (mLow < qMin(mFirst, mLast) || mHigh > qMax(mFirst, mLast)
                || qAbs(mFirst - mLast) > 1))
            mBatch->add(mX, mLow, mX, mHigh);
        mLow = mHigh = mFirst = mLast;
    }

    LineBatch *mBatch = nullptr;
    bool mOpen = false;
    int mX = 0;
    int mLow = 0;
    int mHigh = 0;
    int mFirst = 0;
    int mLast = 0;
};

#endif // LINEBATCH_H
