#include "chart/draw/pixelpen.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <utility>

namespace {

// The engine's 16.16 slope of a step of d along the major axis per m.
int fixedDiv(int d, int m)
{
    return int(qint64(d) * 65536 / m);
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
    mDevice = image->rect();
    mArea = mDevice;
    if (painter->hasClipping()) {
        const QRegion clip = painter->clipRegion();
        if (clip.rectCount() > 1 || QRectF(clip.boundingRect()) != painter->clipBoundingRect())
            return;
        mArea &= clip.boundingRect();
    }
    mBits = image->bits();
    mStride = image->bytesPerLine();
}

bool PixelPen::takes(const QPen &pen, QRgb &rgb)
{
    if (pen.style() != Qt::SolidLine || pen.capStyle() != Qt::SquareCap || pen.widthF() != 0
        || pen.brush().style() != Qt::SolidPattern)
        return false;
    const QColor c = pen.color();
    if (!c.isValid() || c.alpha() != 255)
        return false;
    rgb = c.rgba();
    return true;
}

void PixelPen::span(int x, int length, int y, QRgb rgb)
{
    if (length <= 0 || y < mArea.top() || y > mArea.bottom())
        return;
    const int from = qMax(x, mArea.left());
    const int to = qMin(x + length - 1, mArea.right());
    auto *row = reinterpret_cast<QRgb *>(mBits + qsizetype(y) * mStride);
    for (int i = from; i <= to; ++i)
        row[i] = rgb;
}

bool PixelPen::line(const QPoint &a, const QPoint &b, QRgb rgb)
{
    if (!mBits || a == b || !mDevice.contains(a) || !mDevice.contains(b))
        return false;
    // In 26.6, along the major axis from the smaller end, both caps half a pixel out.
    int x1 = a.x() * 64, y1 = a.y() * 64, x2 = b.x() * 64, y2 = b.y() * 64;
    if (qAbs(x2 - x1) < qAbs(y2 - y1)) {
        if (y1 > y2) {
            std::swap(y1, y2);
            std::swap(x1, x2);
        }
        const int xinc = fixedDiv(x2 - x1, y2 - y1);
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
        do {
            pixel(x >> 16, y, rgb);
            x += xinc;
        } while (++y < ys);
        return true;
    }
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
    if (yinc == 0) {
        span(x, xs - x, y >> 16, rgb);
        return true;
    }
    do {
        pixel(x, y >> 16, rgb);
        y += yinc;
    } while (++x < xs);
    return true;
}

bool PixelPen::rect(const QRect &r, QRgb rgb)
{
    if (!takesRect(r))
        return false;
    const int left = r.left(), top = r.top();
    const int right = left + r.width(), bottom = top + r.height();
    span(left, right - left + 1, top, rgb);
    span(left, right - left + 1, bottom, rgb);
    for (int y = top + 1; y < bottom; ++y) {
        pixel(left, y, rgb);
        pixel(right, y, rgb);
    }
    return true;
}

// The outline spans of one step of the walk: x, y from the centre, mirrored to the four
// quarters.
void PixelPen::ellipseRows(const QRect &r, int x, int y, int length, QRgb rgb)
{
    if (length == 0)
        return;
    const int midx = r.x() + (r.width() + 1) / 2;
    const int midy = r.y() + (r.height() + 1) / 2;
    x = x + midx;
    y = midy - y;
    const int leftX = midx + (midx - x) - (length - 1) - (r.width() & 0x1);
    const int leftLength = qMin(length, x - leftX);
    const int bottomY = midy + (midy - y) - (r.height() & 0x1);
    span(leftX, leftLength, y, rgb);
    span(x, length, y, rgb);
    if (y < bottomY) {
        span(leftX, leftLength, bottomY, rgb);
        span(x, length, bottomY, rgb);
    }
}

bool PixelPen::ellipse(const QRect &r, QRgb rgb)
{
    if (!takesEllipse(r))
        return false;
    const qreal a = qreal(r.width()) / 2;
    const qreal b = qreal(r.height()) / 2;
    qreal d = b * b - (a * a * b) + 0.25 * a * a;
    int x = 0;
    int y = (r.height() + 1) / 2;
    int startx = x;
    while (a * a * (2 * y - 1) > 2 * b * b * (x + 1)) {
        if (d < 0) {
            d += b * b * (2 * x + 3);
            ++x;
        } else {
            d += b * b * (2 * x + 3) + a * a * (-2 * y + 2);
            ellipseRows(r, startx, y, x - startx + 1, rgb);
            startx = ++x;
            --y;
        }
    }
    ellipseRows(r, startx, y, x - startx + 1, rgb);
    d = b * b * (x + 0.5) * (x + 0.5) + a * a * ((y - 1) * (y - 1) - b * b);
    const int miny = r.height() & 0x1;
    while (y > miny) {
        if (d < 0) {
            d += b * b * (2 * x + 2) + a * a * (-2 * y + 3);
            ++x;
        } else {
            d += a * a * (-2 * y + 3);
        }
        --y;
        ellipseRows(r, x, y, 1, rgb);
    }
    return true;
}
