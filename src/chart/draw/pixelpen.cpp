/*
 * Writes lines, rectangle outlines, ellipses and solid fills straight into the pixels of the image
 * a painter paints on. The constructor takes the buffer, its stride and the clip once; while mBits
 * is null, every shape method gives false. A caller first gets its colour from takes() or
 * brushColour(), then calls the shape method and lets the painter draw when that gives false. True
 * can also mean that nothing of the shape lay inside the clip. A later change of the painter's
 * clip or state is not noticed, so the object has to be made anew for it.
 */
#include "chart/draw/pixelpen.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The engine's 16.16 slope of a step of d along the major axis per m.
int fixedDiv(int d, int m)
{
    // Callers make sure that m is positive and at least as large as d in size, so the result lies
    // between -65536 and 65536. A d of 64 over an m of 128 gives 32768, half a pixel per step.
    return int(qint64(d) * 65536 / m);
}

// Each channel of x times a / 255, rounded as the raster engine rounds.
QRgb byteMul(QRgb x, uint a)
{
    // Spreads the four channels into 16-bit lanes, so that one multiplication serves them all.
    quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffull) * a;
    // Divides each lane by 255 with rounding: 255 times 128 is 32640, and (32640 + 127 + 128) >> 8
    // gives 128.
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffull) + 0x0080008000800080ull) >> 8;
    t &= 0x00ff00ff00ff00ffull;
    return QRgb(uint(t) | uint(t >> 24));
}

// The premultiplied c over n pixels in source-over: c plus each pixel times c's missing
// alpha, which no channel carries out of.
void blendRow(QRgb *dst, int n, QRgb c)
{
    // With a premultiplied alpha of 128 the rest is 127: a channel of c is at most 128 and the
    // scaled pixel at most 127, so their sum stays within 255. An opaque c has a rest of 0 and
    // simply replaces the pixels.
    const uint rest = 255 - qAlpha(c);
    int k = 0;
#ifdef __SSE2__
    const __m128i colour = _mm_set1_epi32(int(c));
    const __m128i factor = _mm_set1_epi16(short(rest));
    const __m128i low = _mm_set1_epi32(0x00ff00ff);
    const __m128i half = _mm_set1_epi16(0x80);
    for (; k + 4 <= n; k += 4) {
        auto *p = reinterpret_cast<__m128i *>(dst + k);
        // An unaligned load, because a row may start at any pixel of the image.
        const __m128i d = _mm_loadu_si128(p);
        // Alpha and green, red and blue, each byte in a 16-bit lane.
        __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(d, 8), factor);
        __m128i rb = _mm_mullo_epi16(_mm_and_si128(d, low), factor);
        ag = _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half);
        rb = _mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half);
        // The alpha and green results already sit in the high byte of their lanes and are only
        // masked; red and blue move down by a byte.
        const __m128i product = _mm_or_si128(_mm_andnot_si128(low, ag), _mm_srli_epi16(rb, 8));
        _mm_storeu_si128(p, _mm_add_epi32(colour, product));
    }
#endif
    // Takes the last n % 4 pixels, or all of them without SSE2.
    for (; k < n; ++k)
        dst[k] = c + byteMul(dst[k], rest);
}

} // namespace

PixelPen::PixelPen(QPainter *painter)
{
    QPaintDevice *d = painter ? painter->device() : nullptr;
    if (!d || d->devType() != QInternal::Image || painter->opacity() != 1.0
        || !painter->deviceTransform().isIdentity()
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver
        || painter->testRenderHint(QPainter::Antialiasing))
        return;
    auto *image = static_cast<QImage *>(d);
    const QImage::Format f = image->format();
    if ((f != QImage::Format_RGB32 && f != QImage::Format_ARGB32
         && f != QImage::Format_ARGB32_Premultiplied)
        || image->devicePixelRatio() != 1.0 || !image->isDetached())
        return;
    // From here on mBits is still null, so a return on the clip below leaves the object off
    // whatever mBlends says.
    mBlends = f != QImage::Format_ARGB32;
    mDevice = image->rect();
    mArea = mDevice;
    if (painter->hasClipping()) {
        // A clip with fractional edges has a bounding rectangle that differs from its whole-pixel
        // region, so it is refused like a clip of several rectangles.
        const QRegion clip = painter->clipRegion();
        if (clip.rectCount() > 1 || QRectF(clip.boundingRect()) != painter->clipBoundingRect())
            return;
        mArea &= clip.boundingRect();
    }
    // Set last, after all the checks, since isOn() and blends() rest on it. bits() would copy the
    // pixels of a shared image, hence the isDetached() test above.
    mBits = image->bits();
    mStride = image->bytesPerLine();
}

bool PixelPen::takes(const QPen &pen, QRgb &rgb)
{
    // Only width 0 counts as cosmetic here; a pen of width 1 is refused.
    if (pen.style() != Qt::SolidLine || pen.capStyle() != Qt::SquareCap || pen.widthF() != 0
        || pen.brush().style() != Qt::SolidPattern)
        return false;
    const QColor c = pen.color();
    // The outline overwrites pixels and does not blend, so a translucent colour cannot be taken.
    if (!c.isValid() || c.alpha() != 255)
        return false;
    rgb = c.rgba();
    return true;
}

QRgb PixelPen::brushColour(const QBrush &brush)
{
    QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
    one.fill(0);
    QPainter p(&one);
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    const QRect r(0, 0, 1, 1);
    p.drawRects(&r, 1);
    p.end();
    return reinterpret_cast<const QRgb *>(one.constBits())[0];
}

bool PixelPen::fill(const QRect &r, QRgb fill)
{
    if (!blends())
        return false;
    // A box outside the clip gives an empty intersection whose bottom is above its top: the loop
    // does not run and the result is still true.
    const QRect box = r & mArea;
    for (int y = box.top(); y <= box.bottom(); ++y)
        blendRow(reinterpret_cast<QRgb *>(mBits + qsizetype(y) * mStride) + box.left(),
                 box.width(), fill);
    return true;
}

void PixelPen::blendSpan(int x, int length, int y, QRgb fill, const QRect &bounds)
{
    if (length <= 0 || y < bounds.top() || y > bounds.bottom())
        return;
    const int from = qMax(x, bounds.left());
    const int to = qMin(x + length - 1, bounds.right());
    if (from <= to)
        blendRow(reinterpret_cast<QRgb *>(mBits + qsizetype(y) * mStride) + from, to - from + 1,
                 fill);
}

// The bounds must lie within the image, as nothing else here keeps the writes inside the buffer.
void PixelPen::span(int x, int length, int y, QRgb rgb, const QRect &bounds)
{
    if (length <= 0 || y < bounds.top() || y > bounds.bottom())
        return;
    const int from = qMax(x, bounds.left());
    const int to = qMin(x + length - 1, bounds.right());
    auto *row = reinterpret_cast<QRgb *>(mBits + qsizetype(y) * mStride);
    for (int i = from; i <= to; ++i)
        row[i] = rgb;
}

bool PixelPen::line(const QPoint &a, const QPoint &b, QRgb rgb)
{
    if (!mBits || a == b)
        return false;
    // Cut to a pixel past the image as the engine cuts it, in floating point.
    double rx1 = a.x(), ry1 = a.y(), rx2 = b.x(), ry2 = b.y();
    // An image 100 pixels wide has its columns cut at -1 and 101.
    const double xmin = mDevice.left() - 1, xmax = mDevice.right() + 2;
    const double ymin = mDevice.top() - 1, ymax = mDevice.bottom() + 2;
    // When both ends lie past the same edge the line is done with nothing written. Otherwise the
    // ends differ in x, so the division below has no zero divisor.
    if (rx1 < xmin) {
        if (rx2 <= xmin)
            return true;
        ry1 += (ry2 - ry1) / (rx2 - rx1) * (xmin - rx1);
        rx1 = xmin;
    } else if (rx1 > xmax) {
        if (rx2 >= xmax)
            return true;
        ry1 += (ry2 - ry1) / (rx2 - rx1) * (xmax - rx1);
        rx1 = xmax;
    }
    if (rx2 < xmin) {
        ry2 += (ry2 - ry1) / (rx2 - rx1) * (xmin - rx2);
        rx2 = xmin;
    } else if (rx2 > xmax) {
        ry2 += (ry2 - ry1) / (rx2 - rx1) * (xmax - rx2);
        rx2 = xmax;
    }
    if (ry1 < ymin) {
        if (ry2 <= ymin)
            return true;
        rx1 += (rx2 - rx1) / (ry2 - ry1) * (ymin - ry1);
        ry1 = ymin;
    } else if (ry1 > ymax) {
        if (ry2 >= ymax)
            return true;
        rx1 += (rx2 - rx1) / (ry2 - ry1) * (ymax - ry1);
        ry1 = ymax;
    }
    if (ry2 < ymin) {
        rx2 += (rx2 - rx1) / (ry2 - ry1) * (ymin - ry2);
        ry2 = ymin;
    } else if (ry2 > ymax) {
        rx2 += (rx2 - rx1) / (ry2 - ry1) * (ymax - ry2);
        ry2 = ymax;
    }
    // In 26.6, along the major axis from the smaller end, both caps half a pixel out.
    int x1 = int(rx1 * 64.), y1 = int(ry1 * 64.), x2 = int(rx2 * 64.), y2 = int(ry2 * 64.);
    // Steep lines step by rows, all others by columns. From (0, 0) to (2, 4) xinc is 32768, x
    // starts at 16384 in row 0, and the rows 0 to 4 get the columns 0, 0, 1, 1, 2.
    if (qAbs(x2 - x1) < qAbs(y2 - y1)) {
        if (y1 > y2) {
            std::swap(y1, y2);
            std::swap(x1, x2);
        }
        const int xinc = fixedDiv(x2 - x1, y2 - y1);
        // From 26.6 to 16.16: 64 becomes 65536.
        int x = x1 * 1024;
        y1 -= 32;
        x -= xinc >> 1;
        y2 += 32;
        int y = (y1 + 32) >> 6;
        const int ys = (y2 + 32) >> 6;
        const int round = xinc > 0 ? 32 : 0;
        if (y == ys)
            return true;
        x += ((y * 64) + round - y1) * xinc >> 6;
        // The rows on the area only, x stepped over the others.
        const int last = qMin(ys - 1, mArea.bottom());
        if (y < mArea.top()) {
            // Advancing x for the skipped rows keeps the visible pixels where the unclipped walk
            // would set them.
            x += (mArea.top() - y) * xinc;
            y = mArea.top();
        }
        for (; y <= last; ++y, x += xinc)
            pixel(x >> 16, y, rgb);
        return true;
    }
    // Here the line is at least as wide as high, so equal x means it was cut to a single point;
    // leaving now also avoids a division by zero in fixedDiv().
    if (x1 == x2)
        return true;
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int yinc = fixedDiv(y2 - y1, x2 - x1);
    int y = y1 * 1024;
    x1 -= 32;
    y -= yinc >> 1;
    x2 += 32;
    int x = (x1 + 32) >> 6;
    const int xs = (x2 + 32) >> 6;
    const int round = yinc > 0 ? 32 : 0;
    if (x == xs)
        return true;
    y += ((x * 64) + round - x1) * yinc >> 6;
    // A level line has the same row in each step and is written in one go: from (2, 5) to (6, 5),
    // x is 2 and xs 7, which gives the pixels 2 to 6.
    if (yinc == 0) {
        span(x, xs - x, y >> 16, rgb, mArea);
        return true;
    }
    const int last = qMin(xs - 1, mArea.right());
    if (x < mArea.left()) {
        y += (mArea.left() - x) * yinc;
        x = mArea.left();
    }
    for (; x <= last; ++x, y += yinc)
        pixel(x, y >> 16, rgb);
    return true;
}

bool PixelPen::rect(const QRect &r, QRgb rgb)
{
    if (!takesRect(r))
        return false;
    // right and bottom lie one past the rectangle's own last pixel: left 10 and width 5 give the
    // columns 10 and 15.
    const int left = r.left(), top = r.top();
    const int right = left + r.width(), bottom = top + r.height();
    span(left, right - left + 1, top, rgb, mArea);
    span(left, right - left + 1, bottom, rgb, mArea);
    // The corners are already written by the two spans, so the sides run between them.
    const int last = qMin(bottom - 1, mArea.bottom());
    for (int y = qMax(top + 1, mArea.top()); y <= last; ++y) {
        pixel(left, y, rgb);
        pixel(right, y, rgb);
    }
    return true;
}

// The outline spans of one step of the walk: x, y from the centre, mirrored to the four
// quarters; before them the fill between them, from the left span's last pixel on.
void PixelPen::ellipseRows(const QRect &r, int x, int y, int length, QRgb rgb, const QRgb *fill,
                           const QRect &bounds)
{
    if (length == 0)
        return;
    const int midx = r.x() + (r.width() + 1) / 2;
    const int midy = r.y() + (r.height() + 1) / 2;
    x = x + midx;
    y = midy - y;
    // Mirrors the right span about the middle. With a box at 0 of width 10 midx is 5, and a pixel
    // at 8 is matched at 2; an odd width moves the left one a pixel further.
    const int leftX = midx + (midx - x) - (length - 1) - (r.width() & 0x1);
    // Shortened where both spans meet at the middle column, so that the left one ends before x.
    const int leftLength = qMin(length, x - leftX);
    const int bottomY = midy + (midy - y) - (r.height() & 0x1);
    if (fill && leftX + leftLength < x) {
        const int fillX = leftX + leftLength - 1;
        blendSpan(fillX, x - fillX, y, *fill, bounds);
        // Rows that coincide at the middle are blended once; a second pass would darken or thicken
        // a translucent fill.
        if (y < bottomY)
            blendSpan(fillX, x - fillX, bottomY, *fill, bounds);
    }
    span(leftX, leftLength, y, rgb, bounds);
    span(x, length, y, rgb, bounds);
    if (y < bottomY) {
        span(leftX, leftLength, bottomY, rgb, bounds);
        span(x, length, bottomY, rgb, bounds);
    }
}

bool PixelPen::ellipse(const QRect &r, QRgb rgb, const QRgb *fill)
{
    if (!mBits || r.width() < 1 || r.height() < 1 || (fill && !mBlends)
        || !mDevice.adjusted(-kReach, -kReach, kReach, kReach).contains(r))
        return false;
    // The walk of a flat ellipse may step past its box. The engine keeps such a step to the
    // image alone when the box and some pixels around it lie within the clip; else to the
    // clip. Near the clip's edge it is left to the engine.
    constexpr int kNear = 3;
    QRect bounds = mDevice;
    if (mArea != mDevice && !mArea.contains(r.adjusted(-kNear, -kNear, kNear, kNear))) {
        if (mArea.contains(r))
            return false;
        bounds = mArea;
    }
    const qreal a = qreal(r.width()) / 2;
    const qreal b = qreal(r.height()) / 2;
    qreal d = b * b - (a * a * b) + 0.25 * a * a;
    int x = 0;
    int y = (r.height() + 1) / 2;
    int startx = x;
    // The flat part of the arc: x grows with each step, and the run from startx is written only
    // when y is about to change, so each row is blended once.
    while (a * a * (2 * y - 1) > 2 * b * b * (x + 1)) {
        if (d < 0) {
            d += b * b * (2 * x + 3);
            ++x;
        } else {
            d += b * b * (2 * x + 3) + a * a * (-2 * y + 2);
            ellipseRows(r, startx, y, x - startx + 1, rgb, fill, bounds);
            startx = ++x;
            --y;
        }
    }
    // Writes the run still open when the walk turns steep.
    ellipseRows(r, startx, y, x - startx + 1, rgb, fill, bounds);
    d = b * b * (x + 0.5) * (x + 0.5) + a * a * ((y - 1) * (y - 1) - b * b);
    const int miny = r.height() & 0x1;
    // The steep part writes one pixel per side and row. It ends at 0 for an even height, where
    // upper and lower row are the same, and at 1 for an odd one.
    while (y > miny) {
        if (d < 0) {
            d += b * b * (2 * x + 2) + a * a * (-2 * y + 3);
            ++x;
        } else {
            d += a * a * (-2 * y + 3);
        }
        --y;
        ellipseRows(r, x, y, 1, rgb, fill, bounds);
    }
    return true;
}
