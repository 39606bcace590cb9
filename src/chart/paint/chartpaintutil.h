#ifndef CHARTPAINTUTIL_H
#define CHARTPAINTUTIL_H

// Small helpers shared by the chart painter's sources.
#include "chart/data/chartdataitem.h"
#include "chart/data/clusterchartitem.h"
#include "chart/paint/pixelruns.h"
#include "limits/limitapplyg.h"
#include "limits/limithighlighttable.h"
#include "qcustomplot/qcaxis.h"
#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qcprange.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <vector>

int chartPixel(double x);

namespace ChartPaint {

// chartPixel(axis->coordToPixel(v)) with the axis read once: a zoomed-out repaint maps
// millions of prices. Same arithmetic in the same order, so the same pixels; valid while
// the axis keeps its range and rect (one paint).
class AxisPixels
{
public:
    explicit AxisPixels(const QCPAxis *axis)
        : mAxis(axis)
        , mLinear(axis->scaleType() == QCPAxis::stLinear)
        , mHorizontal(axis->orientation() == Qt::Horizontal)
        , mReversed(axis->rangeReversed())
        , mLo(axis->range().lower)
        , mUp(axis->range().upper)
    {
        const QRect r = axis->axisRect()->rect();
        mSize = mHorizontal ? r.width() : r.height();
        mOrigin = mHorizontal ? r.left() : r.bottom();
    }
    int operator()(double v) const
    {
        if (!mLinear)
            return chartPixel(mAxis->coordToPixel(v));
        const double part = !mReversed ? (v - mLo) / (mUp - mLo) : (mUp - v) / (mUp - mLo);
        return pixel(mHorizontal ? part * mSize + mOrigin : mOrigin - part * mSize);
    }
    // chartPixel inline: halves away from zero, clamped to +-1e6, NaN 0. The rounding
    // is branch-free: which way a pixel's fraction falls is a coin toss to the predictor.
    static int pixel(double x)
    {
        if (!(x >= -1e6 && x <= 1e6)) {
            if (std::isnan(x))
                return 0;
            return x > 0 ? 1000000 : -1000000;
        }
        const int t = int(x);
        const double f = x - t;
        return t + int(f >= 0.5) - int(f <= -0.5);
    }

    // out[k] = (*this)(v[k]) for k < n; on a linear axis two values a step, with the same
    // arithmetic in the same order.
    void map(const double *v, int *out, size_t n) const
    {
        size_t k = 0;
#ifdef __SSE2__
        if (mLinear) {
            const __m128d lo = _mm_set1_pd(mLo);
            const __m128d up = _mm_set1_pd(mUp);
            const __m128d span = _mm_set1_pd(mUp - mLo);
            const __m128d size = _mm_set1_pd(mSize);
            const __m128d origin = _mm_set1_pd(mOrigin);
            const __m128d low = _mm_set1_pd(-1e6);
            const __m128d high = _mm_set1_pd(1e6);
            const __m128d half = _mm_set1_pd(0.5);
            const __m128d minusHalf = _mm_set1_pd(-0.5);
            for (; k + 2 <= n; k += 2) {
                const __m128d x0 = _mm_loadu_pd(v + k);
                const __m128d part = _mm_div_pd(
                        mReversed ? _mm_sub_pd(up, x0) : _mm_sub_pd(x0, lo), span);
                const __m128d scaled = _mm_mul_pd(part, size);
                const __m128d x = mHorizontal ? _mm_add_pd(scaled, origin)
                                              : _mm_sub_pd(origin, scaled);
                // Out of range or NaN: the scalar rule for both.
                if (_mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(x, low), _mm_cmple_pd(x, high)))
                    != 3) {
                    double both[2];
                    _mm_storeu_pd(both, x);
                    out[k] = pixel(both[0]);
                    out[k + 1] = pixel(both[1]);
                    continue;
                }
                const __m128i t = _mm_cvttpd_epi32(x);
                const __m128d f = _mm_sub_pd(x, _mm_cvtepi32_pd(t));
                const int ups = _mm_movemask_pd(_mm_cmpge_pd(f, half));
                const int downs = _mm_movemask_pd(_mm_cmple_pd(f, minusHalf));
                out[k] = _mm_cvtsi128_si32(t) + (ups & 1) - (downs & 1);
                out[k + 1] = _mm_cvtsi128_si32(_mm_srli_si128(t, 4)) + (ups >> 1) - (downs >> 1);
            }
        }
#endif
        for (; k < n; ++k)
            out[k] = (*this)(v[k]);
    }

    // Whether o maps every coordinate to the pixel this one does.
    bool sameAs(const AxisPixels &o) const
    {
        return mAxis == o.mAxis && mLinear == o.mLinear && mHorizontal == o.mHorizontal
                && mReversed == o.mReversed && mLo == o.mLo && mUp == o.mUp && mSize == o.mSize
                && mOrigin == o.mOrigin;
    }

private:
    const QCPAxis *mAxis;
    bool mLinear;
    bool mHorizontal;
    bool mReversed;
    double mLo;
    double mUp;
    double mSize = 0;
    double mOrigin = 0;
};

// px(i) of bar indexes asked for in rising order. On a linear axis the pixel is monotone
// in the index, so a column's bars form one run: where runs are long, its end is found
// with a few mappings (the last run's length as the first guess) and the bars within it
// cost none. The same pixels as px(i) for every i; any other axis maps each index.
class BarColumns
{
public:
    // last: the highest index that will be asked for.
    BarColumns(const AxisPixels &px, const QCPAxis *axis, int last)
        : mPx(px), mLinear(axis->scaleType() == QCPAxis::stLinear), mLast(last)
    {
    }
    int operator()(int i)
    {
        if (i >= mBegin && i < mEnd)
            return mX;
        const int x = mPx(i);
        if (!mLinear)
            return x;
        if (mRun < kSearchFrom) {
            // Short runs cost fewer mappings one by one: their length is counted, and a
            // long one turns the search on from the next index.
            mCount = x == mX && i == mEnd ? mCount + 1 : 1;
            mBegin = i;
            mEnd = i + 1;
            mX = x;
            if (mCount >= kSearchFrom)
                mRun = mCount;
            return x;
        }
        mBegin = i;
        mEnd = runEnd(i, x);
        mX = x;
        mRun = mEnd - i;
        mCount = 1;
        return x;
    }
    // Bars in the last run searched; below 4 while runs are short.
    int run() const { return mRun; }
    // The end of the indexes from the last one asked for that are known to share its
    // column; no further than that index itself while runs are short or off a linear axis.
    int columnEnd() const { return mEnd; }

private:
    // The smallest j > i with px(j) != x, or mLast + 1.
    int runEnd(int i, int x) const
    {
        int lo = i; // px(lo) == x
        int step = 1;
        if (mRun > 1 && i + mRun - 1 <= mLast && mPx(i + mRun - 1) == x)
            lo = i + mRun - 1;
        else
            step = qMax(1, mRun);
        int hi;
        for (;;) {
            if (step > mLast - lo) {
                hi = mLast + 1;
                break;
            }
            hi = lo + step;
            if (mPx(hi) != x)
                break;
            lo = hi;
            step *= 2;
        }
        // px(lo) == x; hi is past the last index or maps elsewhere.
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            if (mPx(mid) == x)
                lo = mid;
            else
                hi = mid;
        }
        return hi;
    }

    static constexpr int kSearchFrom = 4;
    const AxisPixels &mPx;
    bool mLinear;
    int mLast;
    int mBegin = 0;
    int mEnd = 0;
    int mX = 0;
    // The last run's length (searched), below kSearchFrom while indexes are mapped one by
    // one; then mCount counts the current run.
    int mRun = 0;
    int mCount = 0;
};

// px(i + shift) of a run of bar indexes, mapped once and read by every study line of a
// paint (and of the next while the axis maps the same): the same pixels as px.
class BarPixelTable
{
public:
    class Row
    {
    public:
        int operator[](int i) const { return mBase[i - mFrom]; }

    private:
        friend class BarPixelTable;
        Row(const int *base, int from) : mBase(base), mFrom(from) {}
        const int *mBase;
        int mFrom;
    };
    // The pixels of from..to (from <= to), valid until the next call.
    Row pixels(const AxisPixels &px, double shift, int from, int to)
    {
        for (Table &t : mTables)
            if (t.map && t.shift == shift && t.from <= from && t.to >= to && t.map->sameAs(px))
                return Row(t.xs.data(), t.from);
        Table &t = mTables[mNext];
        mNext = (mNext + 1) % kTables;
        t.map.reset();
        t.map.emplace(px);
        t.shift = shift;
        t.from = from;
        t.to = to;
        t.xs.resize(size_t(to - from + 1));
        for (int i = from; i <= to; ++i)
            t.xs[size_t(i - from)] = px(i + shift);
        return Row(t.xs.data(), t.from);
    }

private:
    struct Table
    {
        std::optional<AxisPixels> map;
        double shift = 0;
        int from = 0;
        int to = -1;
        std::vector<int> xs;
    };
    // Bar centres and the half-bar shift the cluster kinds use.
    static constexpr int kTables = 2;
    Table mTables[kTables];
    int mNext = 0;
};

// Whether the grid writes its lines straight into the image where it can; off, the painter
// draws them (the tests compare both).
inline bool &directGridLines()
{
    static bool on = true;
    return on;
}

// Whether narrow vertical-row columns take the lean walk over the bars (on) or the full
// one (off); the tests compare both.
inline bool &leanVertRows()
{
    static bool on = true;
    return on;
}

// Whether a study line takes the bars of a pixel column at once where their values are
// known (on) or bar by bar (off); the tests compare both.
inline bool &columnRuns()
{
    static bool on = true;
    return on;
}

// Whether a layer passes over the lines wholly off the pixels its painter can reach (on);
// off, every line goes to the painter (the tests compare both).
inline bool &cullUnreachableLines()
{
    static bool on = true;
    return on;
}

// The device pixels the painter can still change, grown by margin on every side; null when
// it transforms, when culling is off or for a picture (its size is what it holds so far),
// and then every line is to be drawn.
inline QRect reachablePixels(QPainter *painter, int margin)
{
    QPaintDevice *d = painter ? painter->device() : nullptr;
    if (!cullUnreachableLines() || !d || d->devType() == QInternal::Picture
        || !painter->deviceTransform().isIdentity())
        return QRect();
    QRect area(0, 0, d->width(), d->height());
    if (painter->hasClipping())
        area &= painter->clipBoundingRect().toAlignedRect();
    return area.adjusted(-margin, -margin, margin, margin);
}

// The pixels of the image a painter draws on, where an opaque colour set on them leaves
// what fillRect would: an unscaled, untransformed 32-bit image in source-over at full
// opacity without antialiasing, unclipped or clipped to one whole-pixel rectangle (as a
// plot layer clips its children). Empty otherwise. constBits() does not detach: it is the
// buffer the paint engine draws into.
class ImagePixels
{
public:
    ImagePixels() = default;
    explicit ImagePixels(QPainter *painter)
    {
        QPaintDevice *d = painter ? painter->device() : nullptr;
        if (!d || d->devType() != QInternal::Image
            || painter->opacity() != 1.0 || !painter->deviceTransform().isIdentity()
            || painter->compositionMode() != QPainter::CompositionMode_SourceOver
            || painter->testRenderHint(QPainter::Antialiasing))
            return;
        const auto *image = static_cast<const QImage *>(d);
        const QImage::Format f = image->format();
        if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32
            && f != QImage::Format_ARGB32_Premultiplied)
            return;
        QRect area(0, 0, image->width(), image->height());
        if (painter->hasClipping()) {
            const QRegion clip = painter->clipRegion();
            if (clip.rectCount() > 1 || QRectF(clip.boundingRect()) != painter->clipBoundingRect())
                return;
            area &= clip.boundingRect();
        }
        mBits = const_cast<uchar *>(image->constBits());
        mStride = image->bytesPerLine();
        mBlends = f != QImage::Format_ARGB32;
        mLeft = area.left();
        mTop = area.top();
        mRight = area.right();
        mBottom = area.bottom();
    }
    explicit operator bool() const { return mBits != nullptr; }
    // The address of pixel (x, 0), null for a column that is not writable; with stride() and
    // the writable rows, for a loop that writes many short runs of one column.
    uchar *columnStart(int x) const
    {
        return mBits && x >= mLeft && x <= mRight ? mBits + qsizetype(x) * 4 : nullptr;
    }
    qsizetype stride() const { return mStride; }
    int topRow() const { return mTop; }
    int bottomRow() const { return mBottom; }
    // Whether pixel (x, y) may be written.
    bool writable(int x, int y) const
    {
        return x >= mLeft && x <= mRight && y >= mTop && y <= mBottom;
    }
    // The vertical line from (x, top) down to (x, bottom) as a painter draws it with a
    // cosmetic one-pixel pen of style and the opaque rgb (solid, dashes and dots as the
    // raster engine steps them from the line's start). False, with nothing written, for
    // another style or a line not wholly in the writable pixels.
    bool dashedColumn(int x, int top, int bottom, QRgb rgb, Qt::PenStyle style) const
    {
        static constexpr int kDash[] = {4, 2};
        static constexpr int kDot[] = {1, 2};
        static constexpr int kDashDot[] = {4, 2, 1, 2};
        static constexpr int kDashDotDot[] = {4, 2, 1, 2, 1, 2};
        const int *pattern = nullptr;
        int size = 0;
        switch (style) {
        case Qt::SolidLine:
            break;
        case Qt::DashLine:
            pattern = kDash;
            size = 2;
            break;
        case Qt::DotLine:
            pattern = kDot;
            size = 2;
            break;
        case Qt::DashDotLine:
            pattern = kDashDot;
            size = 4;
            break;
        case Qt::DashDotDotLine:
            pattern = kDashDotDot;
            size = 6;
            break;
        default:
            return false;
        }
        if (top > bottom || !writable(x, top) || !writable(x, bottom))
            return false;
        if (!pattern) {
            column(x, top, bottom, rgb);
            return true;
        }
        const qsizetype stride = mStride;
        uchar *p = mBits + qsizetype(top) * stride + qsizetype(x) * 4;
        int n = bottom - top + 1;
        // Whole periods of the pattern first, each written at its dash rows; the rest of
        // the line starts the pattern again.
        switch (style) {
        case Qt::DashLine:
            p = periods<6, 0, 1, 2, 3>(p, stride, n, rgb);
            break;
        case Qt::DotLine:
            p = periods<3, 0>(p, stride, n, rgb);
            break;
        case Qt::DashDotLine:
            p = periods<9, 0, 1, 2, 3, 6>(p, stride, n, rgb);
            break;
        default:
            p = periods<12, 0, 1, 2, 3, 6, 9>(p, stride, n, rgb);
            break;
        }
        // Dashes at even places of the pattern, gaps at odd ones.
        int k = 0;
        int left = pattern[0];
        for (; n > 0; --n, p += stride) {
            if (k % 2 == 0)
                *reinterpret_cast<QRgb *>(p) = rgb;
            if (--left == 0) {
                k = k + 1 == size ? 0 : k + 1;
                left = pattern[k];
            }
        }
        return true;
    }
    // Whether dashedColumn() would write the line from (x, top) down to (x, bottom).
    bool dashable(int x, int top, int bottom, Qt::PenStyle style) const
    {
        return style >= Qt::SolidLine && style <= Qt::DashDotDotLine && top <= bottom
                && writable(x, top) && writable(x, bottom);
    }
    // Rows from..to of that line, the pixels dashedColumn() writes there, for a line laid
    // down a band of rows at a time; for a line dashable() holds for.
    void dashedRows(int x, int top, int bottom, int from, int to, QRgb rgb,
                    Qt::PenStyle style) const
    {
        from = qMax(from, top);
        to = qMin(to, bottom);
        if (from > to)
            return;
        const qsizetype stride = mStride;
        uchar *p = mBits + qsizetype(from) * stride + qsizetype(x) * 4;
        int n = to - from + 1;
        if (style == Qt::SolidLine) {
            for (; n > 0; --n, p += stride)
                *reinterpret_cast<QRgb *>(p) = rgb;
            return;
        }
        // The pattern's period in rows and its dash rows as bits.
        int period = 6;
        unsigned dashes = 0x0f;
        if (style == Qt::DotLine) {
            period = 3;
            dashes = 0x1;
        } else if (style == Qt::DashDotLine) {
            period = 9;
            dashes = 0x4f;
        } else if (style == Qt::DashDotDotLine) {
            period = 12;
            dashes = 0x24f;
        }
        // Row by row up to the start of a period, whole periods as dashedColumn() writes
        // them, then the rest.
        int phase = (from - top) % period;
        for (; phase != 0 && n > 0; --n, p += stride) {
            if ((dashes >> phase) & 1)
                *reinterpret_cast<QRgb *>(p) = rgb;
            phase = phase + 1 == period ? 0 : phase + 1;
        }
        switch (style) {
        case Qt::DashLine:
            p = periods<6, 0, 1, 2, 3>(p, stride, n, rgb);
            break;
        case Qt::DotLine:
            p = periods<3, 0>(p, stride, n, rgb);
            break;
        case Qt::DashDotLine:
            p = periods<9, 0, 1, 2, 3, 6>(p, stride, n, rgb);
            break;
        default:
            p = periods<12, 0, 1, 2, 3, 6, 9>(p, stride, n, rgb);
            break;
        }
        for (phase = 0; n > 0; --n, p += stride, ++phase) {
            if ((dashes >> phase) & 1)
                *reinterpret_cast<QRgb *>(p) = rgb;
        }
    }
    // Rows top..bottom (inclusive) of column x set to the opaque rgb, clipped.
    void column(int x, int top, int bottom, QRgb rgb) const
    {
        if (x < mLeft || x > mRight)
            return;
        top = qMax(top, mTop);
        bottom = qMin(bottom, mBottom);
        // The stride held aside: a pixel's store could change the members for all the
        // compiler knows.
        const qsizetype stride = mStride;
        uchar *p = mBits + qsizetype(top) * stride + qsizetype(x) * 4;
        for (int n = bottom - top + 1; n > 0; --n, p += stride)
            *reinterpret_cast<QRgb *>(p) = rgb;
    }
    // Columns left..right (inclusive) of row y set to the opaque rgb, clipped.
    void row(int y, int left, int right, QRgb rgb) const
    {
        if (y < mTop || y > mBottom)
            return;
        left = qMax(left, mLeft);
        right = qMin(right, mRight);
        if (left <= right)
            fill(reinterpret_cast<QRgb *>(mBits + qsizetype(y) * mStride) + left,
                 right - left + 1, rgb);
    }

    // A premultiplied image with its corner at at, blended in source-over as drawImage
    // blends it, clipped; false (nothing drawn) for an image of another format or onto
    // unpremultiplied pixels.
    bool blend(const QImage &image, const QPoint &at) const
    {
        if (!mBits || !mBlends || image.format() != QImage::Format_ARGB32_Premultiplied)
            return false;
        const int left = qMax(at.x(), mLeft);
        const int right = qMin(at.x() + image.width() - 1, mRight);
        const int top = qMax(at.y(), mTop);
        const int bottom = qMin(at.y() + image.height() - 1, mBottom);
        for (int y = top; y <= bottom; ++y) {
            const auto *src = reinterpret_cast<const QRgb *>(image.constScanLine(y - at.y()))
                    + (left - at.x());
            auto *dst = reinterpret_cast<QRgb *>(mBits + qsizetype(y) * mStride) + left;
            for (int x = 0; x <= right - left; ++x) {
                const QRgb s = src[x];
                if (s >= 0xff000000u)
                    dst[x] = s;
                else if (s != 0)
                    dst[x] = s + byteMul(dst[x], 255 - qAlpha(s));
            }
        }
        return true;
    }
    // The same pixels as blend() of the image the runs were made of.
    bool blend(const PixelRuns &stamp, const QPoint &at) const
    {
        if (!mBits || !mBlends || !stamp.isValid())
            return false;
        const bool inside = at.x() >= mLeft && at.y() >= mTop
                && at.x() + stamp.width() - 1 <= mRight && at.y() + stamp.height() - 1 <= mBottom;
        const QRgb *pixels = stamp.pixels();
        if (inside && at.x() + stamp.reach() - 1 <= mRight) {
            // Every padded run in the writable pixels: whole groups of four, no clipping.
            uchar *origin = mBits + qsizetype(at.y()) * mStride + qsizetype(at.x()) * 4;
            if (PixelRuns::wide()) {
                stamp.blendWide(origin, mStride);
                return true;
            }
            for (const PixelRuns::Run &run : stamp.runs()) {
                auto *dst = reinterpret_cast<QRgb *>(origin + qsizetype(run.y) * mStride) + run.x;
                if (run.opaque)
                    fill(dst, run.length, run.rgb);
                else
                    blendPadded(pixels + run.first, dst, run.length);
            }
            return true;
        }
        for (const PixelRuns::Run &run : stamp.runs()) {
            const int y = at.y() + run.y;
            int x = at.x() + run.x;
            int n = run.length;
            int skip = 0;
            if (!inside) {
                if (y < mTop || y > mBottom)
                    continue;
                skip = qMax(0, mLeft - x);
                n = qMin(x + n - 1, mRight) - (x + skip) + 1;
                if (n <= 0)
                    continue;
                x += skip;
            }
            auto *dst = reinterpret_cast<QRgb *>(mBits + qsizetype(y) * mStride) + x;
            if (run.opaque) {
                fill(dst, n, run.rgb);
                continue;
            }
            const QRgb *src = pixels + run.first + skip;
            int k = 0;
#ifdef __SSE2__
            for (; k + 4 <= n; k += 4)
                blend4(src + k, dst + k);
#endif
            for (; k < n; ++k)
                dst[k] = src[k] + byteMul(dst[k], 255 - qAlpha(src[k]));
        }
        return true;
    }

private:
    // Sets rows On of each whole Period of rows down from p while n holds one; returns the
    // row after them, with n less by them.
    template <int Period, int... On>
    static uchar *periods(uchar *p, qsizetype stride, int &n, QRgb rgb)
    {
        for (; n >= Period; n -= Period, p += Period * stride)
            ((*reinterpret_cast<QRgb *>(p + On * stride) = rgb), ...);
        return p;
    }

    static void fill(QRgb *dst, int n, QRgb rgb)
    {
        int k = 0;
#ifdef __SSE2__
        if (n >= 4) {
            const __m128i v = _mm_set1_epi32(int(rgb));
            for (; k + 4 <= n; k += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + k), v);
            // The last four again, over pixels already set to the same colour.
            if (k < n)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + n - 4), v);
            return;
        }
#endif
        for (; k < n; ++k)
            dst[k] = rgb;
    }
    // n pixels of src blended onto dst, src padded with transparent pixels to a multiple of
    // four and dst writable that far.
    static void blendPadded(const QRgb *src, QRgb *dst, int n)
    {
#ifdef __SSE2__
        for (int k = 0; k < n; k += 4)
            blend4(src + k, dst + k);
#else
        for (int k = 0; k < n; ++k)
            dst[k] = src[k] + byteMul(dst[k], 255 - qAlpha(src[k]));
#endif
    }
#ifdef __SSE2__
    // Four pixels of blend() at once, the same arithmetic in 16-bit lanes.
    static void blend4(const QRgb *src, QRgb *dst)
    {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst));
        const __m128i zero = _mm_setzero_si128();
        const __m128i round = _mm_set1_epi16(0x80);
        __m128i a = _mm_srli_epi32(s, 24);
        a = _mm_sub_epi16(_mm_set1_epi16(255), _mm_or_si128(a, _mm_slli_epi32(a, 16)));
        const auto mul = [&](__m128i x, __m128i f) {
            __m128i t = _mm_mullo_epi16(x, f);
            t = _mm_add_epi16(t, _mm_add_epi16(_mm_srli_epi16(t, 8), round));
            return _mm_srli_epi16(t, 8);
        };
        const __m128i lo = mul(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(a, a));
        const __m128i hi = mul(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(a, a));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst),
                         _mm_add_epi32(s, _mm_packus_epi16(lo, hi)));
    }
#endif
    // Each channel of x times a / 255, rounded as the raster engine rounds.
    static QRgb byteMul(QRgb x, uint a)
    {
        quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffull) * a;
        t = (t + ((t >> 8) & 0x00ff00ff00ff00ffull) + 0x0080008000800080ull) >> 8;
        t &= 0x00ff00ff00ff00ffull;
        return QRgb(uint(t) | uint(t >> 24));
    }
    uchar *mBits = nullptr;
    qsizetype mStride = 0;
    bool mBlends = false;
    // The pixels that may be written, inclusive.
    int mLeft = 0;
    int mTop = 0;
    int mRight = -1;
    int mBottom = -1;
};

// Vertical one-pixel runs of opaque colours in one pixel column, kept until the column
// changes or flush() and then painted as the fewest rectangles that leave the same
// pixels: a later run covers an earlier one, as when drawn one by one. Zoomed out, the
// bars of a column then cost a few fills instead of two each. Only on an untransformed
// image painted in source-over at full opacity; the owner flushes before anything else
// is drawn.
class ColumnRuns
{
public:
    explicit ColumnRuns(QPainter *painter) : mPainter(painter)
    {
        QPaintDevice *d = painter ? painter->device() : nullptr;
        // At part opacity overlapping fills blend twice: merged runs would differ.
        mActive = d && d->devType() == QInternal::Image && painter->worldTransform().isIdentity()
                && painter->compositionMode() == QPainter::CompositionMode_SourceOver
                && painter->opacity() == 1.0;
        mHeight = d ? d->height() : 0;
        if (mActive) {
            mRuns.reserve(256);
            mDone.reserve(16);
            mRows.reserve(size_t(qMax(mHeight, 0)));
            mPixels = ImagePixels(painter);
        }
    }
    ~ColumnRuns() { flush(); }
    ColumnRuns(const ColumnRuns &) = delete;
    ColumnRuns &operator=(const ColumnRuns &) = delete;

    // Whether a run of this colour can be kept: opaque, on an image.
    bool takes(const QColor &c) const { return mActive && c.isValid() && c.alpha() == 255; }
    // Whether runs of column x are kept.
    bool holds(int x) const { return !mRuns.empty() && mX == x; }
    // The pixels the runs are written into, empty where they are painted.
    const ImagePixels &pixels() const { return mPixels; }
    // Rows top..bottom (inclusive) of column x.
    void add(int x, int top, int bottom, QRgb rgb)
    {
        if (x != mX)
            flush();
        mX = x;
        // Built in place: a run built aside and copied is read back before its stores land.
        mRuns.emplace_back(top, bottom, rgb);
    }
    // add(), joined to the last run where it has the same colour and overlaps or touches
    // it: the same pixels, as the two would be written one after the other.
    void extend(int x, int top, int bottom, QRgb rgb)
    {
        if (x == mX && !mRuns.empty()) {
            Run &last = mRuns.back();
            if (last.rgb == rgb && top <= last.bottom + 1 && bottom >= last.top - 1) {
                last.top = qMin(last.top, top);
                last.bottom = qMax(last.bottom, bottom);
                return;
            }
        }
        add(x, top, bottom, rgb);
    }
    // add() and flush() at once: what the runs of column x write, written now, where they
    // are written into the image.
    void put(int x, int top, int bottom, QRgb rgb)
    {
        if (!mPixels) {
            add(x, top, bottom, rgb);
            return;
        }
        if (!mRuns.empty())
            flush();
        mX = x;
        fill(top, bottom, rgb);
    }
    void flush()
    {
        if (mRuns.empty())
            return;
        if (mPixels) {
            // A later run over an earlier one, as when drawn one by one: from the last, each
            // row written by the last run over it alone. The runs of a column overlap, as bar
            // lines do, and a row is a cache line of its own.
            mDone.clear();
            for (auto it = mRuns.crbegin(); it != mRuns.crend(); ++it)
                fillNew(it->top, it->bottom, it->rgb);
            mRuns.clear();
            return;
        }
        if (mRuns.size() == 1) {
            const Run &r = mRuns.front();
            fill(r.top, r.bottom, r.rgb);
            mRuns.clear();
            return;
        }
        int top = mRuns.front().top;
        int bottom = mRuns.front().bottom;
        for (const Run &r : mRuns) {
            top = qMin(top, r.top);
            bottom = qMax(bottom, r.bottom);
        }
        // Rows off the image draw nothing.
        top = qMax(top, 0);
        bottom = qMin(bottom, mHeight - 1);
        if (top <= bottom) {
            mRows.assign(size_t(bottom - top + 1), 0);
            for (const Run &r : mRuns)
                for (int y = qMax(r.top, top); y <= qMin(r.bottom, bottom); ++y)
                    mRows[size_t(y - top)] = r.rgb;
            int start = 0;
            const int n = int(mRows.size());
            for (int k = 1; k <= n; ++k) {
                if (k < n && mRows[size_t(k)] == mRows[size_t(start)])
                    continue;
                // Alpha 0 marks a row no run reached.
                if (qAlpha(mRows[size_t(start)]) != 0)
                    fill(top + start, top + k - 1, mRows[size_t(start)]);
                start = k;
            }
        }
        mRuns.clear();
    }

private:
    struct Run
    {
        Run(int t, int b, QRgb c) : top(t), bottom(b), rgb(c) {}
        int top;
        int bottom;
        QRgb rgb;
    };
    // fill() of the rows not in mDone, which then holds them too. mDone: the rows written,
    // as runs in rising order, apart and not touching.
    void fillNew(int top, int bottom, QRgb rgb)
    {
        const size_t n = mDone.size();
        // Most often the runs of a column overlap one after the other: the rows written are
        // none yet, or one span that this run touches.
        if (n == 0) {
            fill(top, bottom, rgb);
            mDone.push_back(Rows{top, bottom});
            return;
        }
        if (n == 1 && mDone[0].bottom >= top - 1 && mDone[0].top <= bottom + 1) {
            Rows &done = mDone[0];
            if (top < done.top)
                fill(top, done.top - 1, rgb);
            if (bottom > done.bottom)
                fill(done.bottom + 1, bottom, rgb);
            done.top = qMin(done.top, top);
            done.bottom = qMax(done.bottom, bottom);
            return;
        }
        int from = top;
        size_t k = 0;
        for (; k < n && mDone[k].bottom < top - 1; ++k) {
        }
        // Runs from k touch or follow top..bottom.
        size_t end = k;
        for (; end < n && mDone[end].top <= bottom + 1; ++end) {
            if (mDone[end].top > from)
                fill(from, mDone[end].top - 1, rgb);
            from = qMax(from, mDone[end].bottom + 1);
        }
        if (from <= bottom)
            fill(from, bottom, rgb);
        if (k == end) {
            mDone.insert(mDone.begin() + qsizetype(k), Rows{top, bottom});
            return;
        }
        mDone[k].top = qMin(mDone[k].top, top);
        mDone[k].bottom = qMax(mDone[end - 1].bottom, bottom);
        mDone.erase(mDone.begin() + qsizetype(k) + 1, mDone.begin() + qsizetype(end));
    }
    void fill(int top, int bottom, QRgb rgb)
    {
        if (mPixels)
            mPixels.column(mX, top, bottom, rgb);
        else
            mPainter->fillRect(QRect(mX, top, 1, bottom - top + 1), QColor::fromRgba(rgb));
    }
    QPainter *mPainter;
    bool mActive = false;
    int mHeight = 0;
    ImagePixels mPixels;
    int mX = 0;
    std::vector<Run> mRuns;
    std::vector<QRgb> mRows;
    struct Rows
    {
        int top;
        int bottom;
    };
    std::vector<Rows> mDone;
};

// Asks for a field of bar i ahead of its use: a zoomed-out loop over thousands of bars
// otherwise waits on memory for each one. Nothing past the bars.
template<typename T>
inline void fetchAhead(const QList<ClusterChartItem> &bars, qsizetype i, T ClusterChartItem::*field)
{
    if (i >= 0 && i < bars.size())
        __builtin_prefetch(&(bars.constData()[i].*field));
}

// Bars ahead of a loop's own that fetchAhead() asks for.
constexpr int kFetchAhead = 8;

// Rows already covered in one pixel column. No column at first: a pixel is at most 1e6 from
// the origin, and column -1 is the one of a bar cut by the plot's left edge.
struct ColumnMemory
{
    int column = INT_MIN;
    int top = -1;
    int bottom = -1;
    // Branch-free, as the caller's own test is the one to predict.
    bool covers(int x, int y0, int y1) const
    {
        return (x == column) & (y0 >= top) & (y1 <= bottom);
    }
    void add(int x, int y0, int y1)
    {
        if (x == column) {
            top = qMin(top, y0);
            bottom = qMax(bottom, y1);
        } else {
            column = x;
            top = y0;
            bottom = y1;
        }
    }
};

// The prices behind the rows a ColumnMemory holds. On a linear, unreversed price axis the
// rows follow the prices, so a bar within the highest high and the lowest low added to the
// column lies within its rows: covered, without mapping its prices. Added to with the same
// column and prices as the ColumnMemory; anything it does not cover is left to that.
struct PriceColumn
{
    explicit PriceColumn(const QCPAxis *valueAxis)
        : usable(valueAxis->scaleType() == QCPAxis::stLinear && !valueAxis->rangeReversed()
                 && valueAxis->orientation() == Qt::Vertical)
    {
    }
    bool usable;
    bool any = false;
    int column = 0;
    double high = 0;
    double low = 0;
    bool covers(int x, double h, double l) const
    {
        return usable & any & (x == column) & (h <= high) & (l >= low);
    }
    void add(int x, double h, double l)
    {
        if (any && x == column) {
            high = qMax(high, h);
            low = qMin(low, l);
        } else {
            any = true;
            column = x;
            high = h;
            low = l;
        }
    }
};

// Whether a cell of bar holds a limit key, counted once from the cells while unknown:
// zoomed out, a bar without keys then skips the cells its column already covers unread.
inline bool hasCellKeys(ClusterChartItem &bar)
{
    if (bar.cellKeys == ChartDataItem::CellKeysUnknown) {
        bool any = false;
        for (const ClusterCell &cell : std::as_const(bar.cells))
            for (const qint64 key : cell.highlightKeys)
                any = any || key != 0;
        bar.cellKeys.setQuietly(any ? ChartDataItem::CellKeysSome : ChartDataItem::CellKeysNone);
    }
    return bar.cellKeys == ChartDataItem::CellKeysSome;
}

// A colour that draws something.
inline bool isSet(const QColor &c)
{
    return c.isValid() && c.alpha() != 0;
}

// Inclusive edges.
inline QRect edges(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Within the range, a price equal to a bound counting as inside.
inline bool inRange(double price, const QCPRange &r)
{
    return (price >= r.lower || priceEqual(price, r.lower))
            && (price <= r.upper || priceEqual(price, r.upper));
}

// The highlight in force for a key, or null.
inline const LimitCellState *highlightOf(const QHash<qint64, LimitCellState> &limits, qint64 key)
{
    if (key == 0)
        return nullptr;
    const auto it = limits.constFind(key);
    return it != limits.cend() && it->isApply ? &it.value() : nullptr;
}

inline const LimitCellState *highlightOf(const LimitHighlightTable &limits, qint64 key)
{
    const LimitCellState *hl = key != 0 ? limits.constFind(key) : nullptr;
    return hl && hl->isApply ? hl : nullptr;
}

// A stored side byte (1 up, 255 down) as 1 / -1, 0 otherwise.
inline int sideOf(quint8 b)
{
    return b == 1 ? 1 : b == 255 ? -1 : 0;
}

} // namespace ChartPaint

#endif // CHARTPAINTUTIL_H
