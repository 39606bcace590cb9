#ifndef LINEBATCH_H
#define LINEBATCH_H

#include "chart/paint/chartplot.h"

#include <QImage>
#include <QLine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstdlib>
#include <limits>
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
            std::fill(c.flat.begin(), c.flat.end(), Fast());
            c.offsets.clear();
            c.points = 0;
        } else if (c.offsets.size() > kMaxPoints) {
            // Images of many strides: the offsets start again.
            for (Fast &f : c.flat)
                f.stride = 0;
            c.offsets.clear();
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
    // A short line's shape, and the shape as byte offsets from the line's start on an image
    // of stride bytes a row: offsets[first .. first + count).
    struct Fast
    {
        const std::vector<QPoint> *shape = nullptr;
        qsizetype stride = 0;
        int first = 0;
        int count = 0;
        // The class before the next line: the line's own for the cosmetic pen, Keep
        // for an empty line and for wider pens.
        int next = Keep;
    };
    struct Cache
    {
        std::unordered_map<quint64, std::vector<QPoint>> shapes;
        // By pen width, class before and dx: the shapes by dy.
        std::vector<std::vector<const std::vector<QPoint> *>> near =
                std::vector<std::vector<const std::vector<QPoint> *>>(
                        size_t((kNearWidth + 1) * 5 * (2 * kNear + 1)));
        // The shortest lines of the thinnest solid pens, by flatIndex(): one load each.
        std::vector<Fast> flat = std::vector<Fast>(size_t(kFlatSize));
        std::vector<qint32> offsets;
        size_t points = 0;
    };
    // Rows of the widest image whose offsets are kept.
    static constexpr qsizetype kMaxFastStride = qsizetype(1) << 20;
    static const Fast &fast(Cache &c, int index, int width, int before, int dx, int dy,
                            qsizetype stride)
    {
        Fast &f = c.flat[size_t(index)];
        if (f.stride == stride)
            return f;
        if (!f.shape) {
            f.shape = pixels(c, width, before, dx, dy);
            f.next = width == 0 ? direction(dx, dy) : Keep;
        }
        f.stride = stride;
        f.first = int(c.offsets.size());
        f.count = int(f.shape->size());
        for (const QPoint &p : *f.shape)
            c.offsets.push_back(qint32(qsizetype(p.y()) * stride + qsizetype(p.x()) * 4));
        return f;
    }
    static constexpr int kFlatDy = 24;
    static constexpr int kFlatSize = (kNearWidth + 1) * 5 * (2 * kNear + 1) * (2 * kFlatDy + 1);
    // Cache::flat by pen width (at most kNearWidth), class before (None for wider pens
    // than the cosmetic one), dx and dy.
    static constexpr int kFlatRow = 2 * kFlatDy + 1;
    static constexpr int kFlatBefore = (2 * kNear + 1) * kFlatRow;
    static bool inFlat(int dx, int dy)
    {
        return unsigned(dx + kNear) <= unsigned(2 * kNear)
                && unsigned(dy + kFlatDy) <= unsigned(2 * kFlatDy);
    }
    static int flatIndex(int width, int before, int dx, int dy)
    {
        return (width * 5 + before) * kFlatBefore + (dx + kNear) * kFlatRow + dy + kFlatDy;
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
        mLeft = qMin(mLeft, qMin(x1, x2));
        mRight = qMax(mRight, qMax(x1, x2));
        mTop = qMin(mTop, qMin(y1, y2));
        mBottom = qMax(mBottom, qMax(y1, y2));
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
        mLeft = mTop = std::numeric_limits<int>::max();
        mRight = mBottom = std::numeric_limits<int>::min();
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
        if (mLeft < area.left() || mRight > area.right() || mTop < area.top()
            || mBottom > area.bottom())
            return false;
        const int margin = 2 + mWidth;
        const bool edges = mLeft < area.left() + margin || mRight > area.right() - margin
                || mTop < area.top() + margin || mBottom > area.bottom() - margin;
        LineShapes::trim();
        LineShapes::Cache &shapes = LineShapes::cache();
        const qsizetype stride = mTarget.stride;
        const bool fast = solid && mWidth <= LineShapes::kNearWidth
                && stride <= LineShapes::kMaxFastStride;
        const QRgb rgb = mColor.rgba();
        int before = LineShapes::None;
        if (!edges && fast && mRight - mLeft <= LineShapes::kMax
            && mBottom - mTop <= LineShapes::kMax) {
            // Every shape is found, so each line is written as soon as its shape is.
            for (int k = 0; k < mCount; ++k) {
                const QLine &l = mLines[k];
                const int dx = l.x2() - l.x1();
                const int dy = l.y2() - l.y1();
                uchar *start = mTarget.bits + qsizetype(l.y1()) * stride + qsizetype(l.x1()) * 4;
                if (LineShapes::inFlat(dx, dy)) {
                    const LineShapes::Fast &f = LineShapes::fast(
                            shapes, LineShapes::flatIndex(mWidth, before, dx, dy), mWidth, before,
                            dx, dy, stride);
                    const qint32 *o = shapes.offsets.data() + f.first;
                    for (int n = 0; n < f.count; ++n)
                        *reinterpret_cast<QRgb *>(start + o[n]) = rgb;
                    if (f.next != LineShapes::Keep)
                        before = f.next;
                    continue;
                }
                for (const QPoint &p : *LineShapes::pixels(shapes, mWidth, before, dx, dy))
                    *reinterpret_cast<QRgb *>(start + qsizetype(p.y()) * stride
                                              + qsizetype(p.x()) * 4) = rgb;
                const int d = LineShapes::direction(dx, dy);
                if (mWidth == 0 && d != LineShapes::Keep)
                    before = d;
            }
            return true;
        }
        for (int k = 0; k < mCount; ++k) {
            const QLine &l = mLines[k];
            const int dx = l.x2() - l.x1();
            const int dy = l.y2() - l.y1();
            Shape &shape = mShapes[k];
            if (fast && LineShapes::inFlat(dx, dy)) {
                const LineShapes::Fast &f = LineShapes::fast(
                        shapes, LineShapes::flatIndex(mWidth, before, dx, dy), mWidth, before, dx,
                        dy, stride);
                shape = {f.shape, f.first, f.count};
                if (f.next != LineShapes::Keep)
                    before = f.next;
                continue;
            }
            shape = {LineShapes::pixels(shapes, mWidth, before, dx, dy, mStyle), 0, -1};
            if (!shape.points)
                return false;
            // Only the cosmetic pen's shapes depend on the line before.
            const int d = LineShapes::direction(dx, dy);
            if (mWidth == 0 && d != LineShapes::Keep)
                before = d;
        }
        if (edges) {
            for (int k = 0; k < mCount; ++k) {
                const QPoint from = mLines[k].p1();
                for (const QPoint &p : *mShapes[k].points) {
                    const QPoint at = from + p;
                    if (at.x() >= area.left() && at.x() <= area.right() && at.y() >= area.top()
                        && at.y() <= area.bottom())
                        *reinterpret_cast<QRgb *>(mTarget.bits + qsizetype(at.y()) * stride
                                                  + qsizetype(at.x()) * 4) = rgb;
                }
            }
            return true;
        }
        const qint32 *offsets = shapes.offsets.data();
        for (int k = 0; k < mCount; ++k) {
            uchar *start = mTarget.bits + qsizetype(mLines[k].y1()) * stride
                    + qsizetype(mLines[k].x1()) * 4;
            const Shape &shape = mShapes[k];
            if (shape.count >= 0) {
                const qint32 *o = offsets + shape.first;
                for (int n = 0; n < shape.count; ++n)
                    *reinterpret_cast<QRgb *>(start + o[n]) = rgb;
                continue;
            }
            for (const QPoint &p : *shape.points)
                *reinterpret_cast<QRgb *>(start + qsizetype(p.y()) * stride + qsizetype(p.x()) * 4) =
                        rgb;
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
    // A line's shape; count -1 where only its points are known.
    struct Shape
    {
        const std::vector<QPoint> *points;
        int first;
        int count;
    };
    Shape mShapes[kSize];
    int mCount = 0;
    // The extent of the lines.
    int mLeft = std::numeric_limits<int>::max();
    int mTop = std::numeric_limits<int>::max();
    int mRight = std::numeric_limits<int>::min();
    int mBottom = std::numeric_limits<int>::min();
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
