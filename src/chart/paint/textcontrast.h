#ifndef TEXTCONTRAST_H
#define TEXTCONTRAST_H

// A number written on a coloured cell stays readable: a text colour too close in
// lightness to its fill gives way to black or white, whichever stands out from the fill.
#include <QColor>

class QPainter;
class QRect;
class QString;

namespace ChartPaint {

// text unchanged where it stands out from fill, or where fill is not opaque (what shows
// through it is not known here); otherwise black on a light fill, white on a dark one,
// with text's alpha.
QColor readableOn(const QColor &text, const QColor &fill);

// Draws text in rect with flags as QPainter::drawText does, in color where it lies outside
// fillRect and in readableOn(color, fill) where it lies on fillRect's fill. Sets the
// painter's pen (a pen cache must forget it); keeps its clip as it was.
void drawTextOnFill(QPainter *painter, const QRect &rect, int flags, const QString &text,
                    const QColor &color, const QRect &fillRect, const QColor &fill);

// Perceived lightness of an opaque colour, 0 (black) to 100 (white).
double lightnessOf(const QColor &color);

// Relative luminance of an opaque colour, 0 (black) to 1 (white).
double luminanceOf(const QColor &color);

// The luminance contrast of two opaque colours, 1 (the same) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

} // namespace ChartPaint

#endif // TEXTCONTRAST_H
