/*
 * Draws a text once into a transparent image, cuts it to its drawn pixels and keeps it for
 * stamping at later positions. usable() tells whether the painter's state suits this, entry()
 * finds or makes the image, and paint() stamps it or falls back to drawing the text. An image is
 * used only after make() has found it equal to directly drawn text on every test background; a
 * failed entry is cached too, so the test is not repeated.
 */
#include "chart/paint/textimages.h"

#include "chart/paint/chartpaintutil.h"

#include <QPaintDevice>
#include <QPainter>

namespace {
// Entries kept before the cache starts again: prices and sizes change over a session.
constexpr size_t kMaxEntries = 512;

// Backgrounds the image is checked over: dark, light, mid grey and two colours.
constexpr QRgb kBackgrounds[] = {0xff000000u, 0xffffffffu, 0xff808080u, 0xff1e4b8cu, 0xffc86432u};

// A painter opened on a new image starts with default settings; without these the kept glyphs
// would differ from the caller's text.
void copyState(QPainter *from, QPainter &to)
{
    to.setFont(from->font());
    to.setPen(from->pen());
    to.setBrush(from->brush());
    to.setRenderHints(from->renderHints());
    to.setLayoutDirection(from->layoutDirection());
}

QImage scratch(const QSize &size, QImage::Format format, const QImage &like, QRgb fill)
{
    QImage img(size, format);
    // Fonts sized in points take their pixel size from the device's resolution, so the scratch
    // image needs the target's.
    img.setDotsPerMeterX(like.dotsPerMeterX());
    img.setDotsPerMeterY(like.dotsPerMeterY());
    img.fill(fill);
    return img;
}
} // namespace

bool &TextImages::enabled()
{
    static bool on = true;
    return on;
}

bool TextImages::usable(QPainter *painter)
{
    QPaintDevice *d = painter ? painter->device() : nullptr;
    if (!enabled() || !d || d->devType() != QInternal::Image || painter->opacity() != 1.0
        || !painter->deviceTransform().isIdentity()
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver
        || painter->pen().brush().style() != Qt::SolidPattern)
        return false;
    // The cast relies on the devType() test above having returned for other devices.
    const auto *image = static_cast<const QImage *>(d);
    const QImage::Format f = image->format();
    return (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied)
            && image->devicePixelRatio() == 1.0;
}

const TextImages::Entry &TextImages::entry(QPainter *painter, const QString &key,
                                           const QRect &bounds, const Draw &draw)
{
    const auto *image = static_cast<const QImage *>(painter->device());
    // The painter's font is not part of this, so key must tell fonts apart.
    const Key full{key, painter->pen().color().rgba(), int(painter->renderHints()),
                   int(image->format()), image->dotsPerMeterX(), image->dotsPerMeterY()};
    auto found = mEntries.find(full);
    if (found != mEntries.end())
        return found->second;
    // This also ends references handed out earlier: one lasts until a later miss finds the cache
    // full.
    if (mEntries.size() >= kMaxEntries)
        mEntries.clear();
    return mEntries.emplace(full, make(painter, bounds, draw)).first->second;
}

TextImages::Entry TextImages::make(QPainter *painter, const QRect &bounds, const Draw &draw) const
{
    Entry e;
    const auto *target = static_cast<const QImage *>(painter->device());
    // Room for glyphs that overhang bounds. Bounds of 40 by 12 at (0, -10) get a margin of 12: the
    // area is 64 by 36 from (-12, -22), and origin becomes (12, 22).
    const int margin = qMax(8, bounds.height());
    const QRect area = bounds.adjusted(-margin, -margin, margin, margin);
    if (area.width() > 4096 || area.height() > 4096)
        return e;
    const QPoint origin = -area.topLeft();

    QImage glyphs = scratch(area.size(), QImage::Format_ARGB32_Premultiplied, *target, 0);
    {
        QPainter p(&glyphs);
        copyState(painter, p);
        draw(&p, origin);
    }
    // The drawn box; pixels on the edge may have been cut off.
    int left = glyphs.width();
    int right = -1;
    int top = glyphs.height();
    int bottom = -1;
    for (int y = 0; y < glyphs.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(glyphs.constScanLine(y));
        for (int x = 0; x < glyphs.width(); ++x) {
            if (line[x] == 0)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    if (right >= 0) {
        // same is still false here, so a text that may be cut off goes on being drawn as text.
        if (left == 0 || top == 0 || right == glyphs.width() - 1 || bottom == glyphs.height() - 1)
            return e;
        // Relative to the anchor: with origin (12, 22), a box starting at (13, 14) gives (1, -8).
        e.offset = QPoint(left, top) - origin;
        e.image = glyphs.copy(QRect(QPoint(left, top), QPoint(right, bottom)));
        e.runs = ChartPaint::PixelRuns(e.image);
    }

    // The engine's own text over each background against the image blended there.
    for (QRgb bg : kBackgrounds) {
        // In the target's own format, as the blending into that format is what gets compared.
        QImage text = scratch(area.size(), target->format(), *target, bg);
        QImage blended = text.copy();
        {
            QPainter p(&text);
            copyState(painter, p);
            draw(&p, origin);
        }
        if (!e.image.isNull()) {
            // As paint() blends it.
            QPainter p(&blended);
            const ChartPaint::ImagePixels pixels(&p);
            if (!pixels.blend(e.runs, origin + e.offset))
                p.drawImage(origin + e.offset, e.image);
        }
        // One differing pixel is enough; the fresh entry also lets go of the image and runs.
        if (text != blended)
            return Entry();
    }
    e.same = true;
    return e;
}

void TextImages::paint(QPainter *painter, const Entry &e, const QPoint &origin, const Draw &draw,
                       const ChartPaint::ImagePixels *pixels)
{
    // A text that sets no pixel passes with a null image, and then nothing is drawn.
    if (!e.same)
        draw(painter, origin);
    else if (!e.image.isNull() && !(pixels && pixels->blend(e.runs, origin + e.offset)))
        painter->drawImage(origin + e.offset, e.image);
}
