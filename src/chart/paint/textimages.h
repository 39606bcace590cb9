#ifndef TEXTIMAGES_H
#define TEXTIMAGES_H

// Texts kept as the image the raster engine blends them into: the glyphs' coverage in the
// pen's colour over transparent pixels, premultiplied. Blended in source-over at an integer
// offset, that image leaves the pixels the text itself leaves there while the engine blends
// text without gamma correction; each image is checked against the engine once, over
// several backgrounds, and a text whose image differs keeps being drawn as text.
#include "chart/paint/pixelruns.h"

#include <QHashFunctions>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <unordered_map>

class QPainter;
namespace ChartPaint {
class ImagePixels;
}

class TextImages
{
public:
    // Paints the text with its layout anchored at origin, any integer point.
    using Draw = std::function<void(QPainter *, const QPoint &origin)>;

    struct Entry
    {
        // Whether image leaves the pixels of the text; draw it as text otherwise.
        bool same = false;
        // Cut to its drawn pixels; offset is its corner from the origin. Null for a text
        // that sets no pixel.
        QImage image;
        QPoint offset;
        // image as runs, stamped where the painter's pixels can be written.
        ChartPaint::PixelRuns runs;
    };

    // Whether texts on painter may be drawn as images: an untransformed 32-bit image painted
    // in source-over at full opacity with a pen of one colour.
    static bool usable(QPainter *painter);
    // The entry of the text key names (its characters, layout and font key) in painter's
    // pen and hints; bounds holds draw's pixels, from the origin, give or take a line
    // height. Valid until clear(); made on first use.
    const Entry &entry(QPainter *painter, const QString &key, const QRect &bounds,
                       const Draw &draw);
    // The text of e at origin: its image (written into pixels when given, the painter's
    // image), or draw when the image would differ.
    static void paint(QPainter *painter, const Entry &e, const QPoint &origin, const Draw &draw,
                      const ChartPaint::ImagePixels *pixels = nullptr);
    void clear() { mEntries.clear(); }
    // Off: every text drawn as text (tests compare both).
    static bool &enabled();

private:
    Entry make(QPainter *painter, const QRect &bounds, const Draw &draw) const;
    struct Key
    {
        QString text;
        QRgb rgba;
        int hints;
        int format;
        int dotsX;
        int dotsY;
        bool operator==(const Key &o) const
        {
            return rgba == o.rgba && hints == o.hints && format == o.format && dotsX == o.dotsX
                    && dotsY == o.dotsY && text == o.text;
        }
    };
    struct Hash
    {
        size_t operator()(const Key &k) const { return qHashMulti(0, k.text, k.rgba, k.hints, k.format); }
    };
    std::unordered_map<Key, Entry, Hash> mEntries;
};

#endif // TEXTIMAGES_H
