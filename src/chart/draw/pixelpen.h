#ifndef PIXELPEN_H
#define PIXELPEN_H

#include <QRect>
#include <QRgb>

class QBrush;
class QPainter;
class QPen;

// Outlines of an opaque solid one-pixel pen written straight into the painter's image: the
// pixels the raster engine sets for drawLine, drawRect and drawEllipse with that pen, found
// by the engine's own stepping (a line's 26.6 fixed-point walk with its square caps, the
// ellipse's midpoint walk) and kept to the painter's clip. A rectangle or ellipse reaching
// far off the image is left to the painter. Fills of a solid brush are blended as the
// engine's source-over blends them, onto premultiplied or opaque pixels only.
class PixelPen
{
public:
    PixelPen() = default;
    // Off unless the painter paints an untransformed, unshared 32-bit image in source-over
    // at full opacity without antialiasing, unclipped or clipped to one whole-pixel rectangle.
    explicit PixelPen(QPainter *painter);
    bool isOn() const { return mBits != nullptr; }
    // The colour to write for pen, or false when the writes would not stand for it: a solid,
    // square-capped, cosmetic one-pixel pen of an opaque solid colour.
    static bool takes(const QPen &pen, QRgb &rgb);
    // The premultiplied colour the engine blends for a solid brush: what a drawRects of it
    // without a pen leaves on a transparent pixel.
    static QRgb brushColour(const QBrush &brush);
    // Whether fill() and the filled ellipse() blend here.
    bool blends() const { return mBits && mBlends; }

    // Each false, with nothing written, when off or when the shape is left to the painter.
    bool line(const QPoint &a, const QPoint &b, QRgb rgb);
    // drawRects' outline of a normalized rectangle: its edges and the row and column past it.
    bool rect(const QRect &r, QRgb rgb);
    // drawEllipse's outline within a normalized rectangle; with fill, also its fill by
    // the brush of that brushColour(), the engine's rows interleaved as it paints them.
    bool ellipse(const QRect &r, QRgb rgb, const QRgb *fill = nullptr);
    // drawRects' fill of a normalized rectangle without a pen, by the brush of brushColour()
    // fill, kept to the clip.
    bool fill(const QRect &r, QRgb fill);
    // Whether rect() writes r.
    bool takesRect(const QRect &r) const
    {
        const QRect reach = mDevice.adjusted(-kReach, -kReach, kReach, kReach);
        const QPoint corner = r.bottomRight() + QPoint(1, 1);
        // Started more than a pixel left of the image, the engine's outline leaves out its
        // far corner.
        return mBits && r.width() >= 1 && r.height() >= 1 && reach.contains(r.topLeft())
                && reach.contains(corner)
                && (r.left() >= mDevice.left() - 1 || !mDevice.contains(corner));
    }

private:
    // How far off the image a rectangle or ellipse may reach to be written here; the
    // engine steps far larger ones in other ways.
    static constexpr int kReach = 2048;

    void pixel(int x, int y, QRgb rgb)
    {
        if (x >= mArea.left() && x <= mArea.right() && y >= mArea.top() && y <= mArea.bottom())
            reinterpret_cast<QRgb *>(mBits + qsizetype(y) * mStride)[x] = rgb;
    }
    // Pixels x .. x + length - 1 of row y within bounds.
    void span(int x, int length, int y, QRgb rgb, const QRect &bounds);
    // Pixels x .. x + length - 1 of row y within bounds, fill blended over them.
    void blendSpan(int x, int length, int y, QRgb fill, const QRect &bounds);
    void ellipseRows(const QRect &r, int x, int y, int length, QRgb rgb, const QRgb *fill,
                     const QRect &bounds);

    uchar *mBits = nullptr;
    qsizetype mStride = 0;
    // Not onto unpremultiplied pixels, which the engine blends through conversions.
    bool mBlends = false;
    QRect mDevice;
    // The device within the clip.
    QRect mArea;
};

#endif // PIXELPEN_H
