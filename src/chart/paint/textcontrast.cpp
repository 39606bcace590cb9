#include "chart/paint/textcontrast.h"

#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {
// Lightness apart that small numbers on a cell need to be read at a glance: grey on cyan or
// white on pale pink fall short, white on pure red or navy keep well clear.
constexpr double kMinLightnessApart = 40.0;

double linearChannel(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
} // namespace

namespace ChartPaint {

double luminanceOf(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linearChannel(rgb.redF()) + 0.7152 * linearChannel(rgb.greenF())
            + 0.0722 * linearChannel(rgb.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminanceOf(a);
    const double lb = luminanceOf(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double lightnessOf(const QColor &color)
{
    const double y = luminanceOf(color);
    const double f = y > 216.0 / 24389.0 ? std::cbrt(y) : (24389.0 / 27.0 * y + 16.0) / 116.0;
    return 116.0 * f - 16.0;
}

QColor readableOn(const QColor &text, const QColor &fill)
{
    if (!text.isValid() || !fill.isValid() || fill.alpha() != 255)
        return text;
    const double back = lightnessOf(fill);
    if (std::abs(lightnessOf(text) - back) >= kMinLightnessApart)
        return text;
    QColor out = back > 50.0 ? QColor(Qt::black) : QColor(Qt::white);
    out.setAlpha(text.alpha());
    return out;
}

void drawTextOnFill(QPainter *painter, const QRect &rect, int flags, const QString &text,
                    const QColor &color, const QRect &fillRect, const QColor &fill)
{
    const QColor onFill = readableOn(color, fill);
    if (onFill == color || fillRect.isEmpty()) {
        painter->setPen(color);
        painter->drawText(rect, flags, text);
        return;
    }
    const QRect box = painter->boundingRect(rect, flags, text);
    if (fillRect.contains(box)) {
        painter->setPen(onFill);
        painter->drawText(rect, flags, text);
        return;
    }
    if (!fillRect.intersects(box)) {
        painter->setPen(color);
        painter->drawText(rect, flags, text);
        return;
    }
    // A text half on a bar: each part in the colour that stands out from what lies under it.
    painter->save();
    painter->setClipRegion(QRegion(box).subtracted(QRegion(fillRect)), Qt::IntersectClip);
    painter->setPen(color);
    painter->drawText(rect, flags, text);
    painter->restore();
    painter->save();
    painter->setClipRect(fillRect, Qt::IntersectClip);
    painter->setPen(onFill);
    painter->drawText(rect, flags, text);
    painter->restore();
}

} // namespace ChartPaint
