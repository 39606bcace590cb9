/*
 * Paints an axis from plain fields: rectangles, pens, fonts, tick positions in pixels and their
 * label texts. draw() works outward from the axis line, and a running margin decides where the
 * tick labels and then the axis label go, while size() adds up the room without painting. Both get
 * label dimensions from getTickLabelData(), so a change there affects layout and drawing together.
 * A label is placed by finding an anchor point beside the axis and shifting it by an offset that
 * depends on side and rotation.
 */
#include "qcustomplot/qcaxispainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTransform>
#include <QtMath>

#include <cmath>

QCPAxisPainterPrivate::QCPAxisPainterPrivate(QCustomPlot *parentPlot)
    : basePen(QColor(Qt::black), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin),
      tickPen(QColor(Qt::black), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin),
      mParentPlot(parentPlot)
{
}

void QCPAxisPainterPrivate::draw(QPainter *painter)
{
    QPoint origin;
    // QRect::right() is left + width - 1, so the right axis needs one more pixel to lie outside
    // the rect: left 50 and width 100 give right() 149 and, with offset 0, a line at 150. The top
    // axis moves up by one likewise, so a rect starting at 20 gets its line at 19.
    int xCor = 0, yCor = 0;
    switch (type) {
    case QCPAxis::atLeft: origin = QPoint(axisRect.left() - offset, axisRect.bottom()); break;
    case QCPAxis::atRight:
        origin = QPoint(axisRect.right() + offset, axisRect.bottom());
        xCor = 1;
        break;
    case QCPAxis::atTop:
        origin = QPoint(axisRect.left(), axisRect.top() - offset);
        yCor = -1;
        break;
    case QCPAxis::atBottom: origin = QPoint(axisRect.left(), axisRect.bottom() + offset); break;
    }
    const bool horizontal = type == QCPAxis::atTop || type == QCPAxis::atBottom;
    const int w = axisRect.width();
    const int h = axisRect.height();

    painter->setPen(basePen);
    QLineF baseLine;
    if (horizontal)
        baseLine = QLineF(origin.x() + xCor, origin.y() + yCor, origin.x() + w + xCor, origin.y() + yCor);
    else
        baseLine = QLineF(origin.x() + xCor, origin.y() + yCor, origin.x() + xCor, origin.y() - h + yCor);
    if (reversedEndings)
        baseLine = QLineF(baseLine.p2(), baseLine.p1());
    painter->drawLine(baseLine);

    if (!tickPositions.isEmpty()) {
        painter->setPen(tickPen);
        // The sign makes "in" point towards the plot area on each side. For a bottom axis at y 200
        // with lengths 5 in and 2 out, the tick runs from 202 to 195.
        const int d = (type == QCPAxis::atBottom || type == QCPAxis::atRight) ? -1 : 1;
        for (double p : qAsConst(tickPositions)) {
            if (horizontal)
                painter->drawLine(QLineF(p + xCor, origin.y() - tickLengthOut * d + yCor,
                                         p + xCor, origin.y() + tickLengthIn * d + yCor));
            else
                painter->drawLine(QLineF(origin.x() - tickLengthOut * d + xCor, p + yCor,
                                         origin.x() + tickLengthIn * d + xCor, p + yCor));
        }
    }

    int margin = qMax(0, tickLengthOut);
    QRect oldClipRect;
    if (tickLabelSide == QCPAxis::lsInside) {
        oldClipRect = painter->clipRegion().boundingRect();
        painter->setClipRect(axisRect);
    }
    QSize tickLabelsSize(0, 0);
    if (!tickLabels.isEmpty()) {
        if (tickLabelSide == QCPAxis::lsOutside)
            margin += tickLabelPadding;
        // placeTickLabel() reads the font back from the painter, so it has to be set before the
        // loop.
        painter->setFont(tickLabelFont);
        painter->setPen(QPen(tickLabelColor));
        // The inside distance is negative, which turns the anchor back into the plot area: a tick
        // of 5 plus padding of 3 gives -8, so with offset 0 a left axis label begins 8 pixels
        // right of the edge.
        const int distance = tickLabelSide == QCPAxis::lsOutside ? margin
                                                                 : -(tickLengthIn + tickLabelPadding);
        const int n = qMin(tickPositions.size(), tickLabels.size());
        for (int i = 0; i < n; ++i)
            placeTickLabel(painter, tickPositions.at(i), distance, tickLabels.at(i), &tickLabelsSize);
        if (tickLabelSide == QCPAxis::lsOutside)
            margin += horizontal ? tickLabelsSize.height() : tickLabelsSize.width();
    }
    if (tickLabelSide == QCPAxis::lsInside)
        painter->setClipRect(oldClipRect);

    if (!label.isEmpty()) {
        margin += labelPadding;
        painter->setFont(labelFont);
        painter->setPen(QPen(labelColor));
        const QRect bounds = painter->fontMetrics().boundingRect(0, 0, 0, 0, Qt::TextDontClip, label);
        const int lh = bounds.height();
        if (type == QCPAxis::atLeft) {
            const QTransform oldTransform = painter->transform();
            // After turning by -90 degrees, local x runs up the screen and local y runs right.
            // Starting at the lower end, moved out by the text height, therefore gives a box of
            // length h that ends exactly at the margin.
            painter->translate(origin.x() - margin - lh, origin.y());
            painter->rotate(-90);
            painter->drawText(0, 0, h, lh, Qt::TextDontClip | Qt::AlignCenter, label);
            painter->setTransform(oldTransform);
        } else if (type == QCPAxis::atRight) {
            const QTransform oldTransform = painter->transform();
            painter->translate(origin.x() + margin + lh, origin.y() - h);
            painter->rotate(90);
            painter->drawText(0, 0, h, lh, Qt::TextDontClip | Qt::AlignCenter, label);
            painter->setTransform(oldTransform);
        } else if (type == QCPAxis::atTop) {
            painter->drawText(origin.x(), origin.y() - margin - lh, w, lh,
                              Qt::TextDontClip | Qt::AlignCenter, label);
        } else if (type == QCPAxis::atBottom) {
            painter->drawText(origin.x(), origin.y() + margin, w, lh,
                              Qt::TextDontClip | Qt::AlignCenter, label);
        }
    }
}

// Works from the fields alone and leaves offset out. A vertical axis with ticks 2 outside, labels
// 30 wide, padding 5, an axis label 15 high and label padding 4 needs 2 + 30 + 5 + 15 + 4 = 56
// pixels.
int QCPAxisPainterPrivate::size()
{
    int result = tickPositions.isEmpty() ? 0 : qMax(0, tickLengthOut);
    const bool horizontal = type == QCPAxis::atTop || type == QCPAxis::atBottom;
    if (tickLabelSide == QCPAxis::lsOutside && !tickLabels.isEmpty()) {
        QSize tickLabelsSize(0, 0);
        for (const QString &l : qAsConst(tickLabels))
            getMaxTickLabelSize(tickLabelFont, l, &tickLabelsSize);
        result += (horizontal ? tickLabelsSize.height() : tickLabelsSize.width()) + tickLabelPadding;
    }
    if (!label.isEmpty()) {
        const QFontMetrics fm(labelFont);
        result += fm.boundingRect(0, 0, 0, 0, Qt::TextDontClip | Qt::AlignCenter, label).height()
            + labelPadding;
    }
    return result;
}

void QCPAxisPainterPrivate::placeTickLabel(QPainter *painter, double position, int distanceToAxis,
                                           const QString &text, QSize *tickLabelsSize)
{
    if (text.isEmpty())
        return;
    QPointF anchor;
    switch (type) {
    case QCPAxis::atLeft: anchor = QPointF(axisRect.left() - distanceToAxis - offset, position); break;
    case QCPAxis::atRight: anchor = QPointF(axisRect.right() + distanceToAxis + offset, position); break;
    case QCPAxis::atTop: anchor = QPointF(position, axisRect.top() - distanceToAxis - offset); break;
    case QCPAxis::atBottom: anchor = QPointF(position, axisRect.bottom() + distanceToAxis + offset); break;
    }
    const TickLabelData data = getTickLabelData(painter->font(), text);
    const QPointF final = anchor + getTickLabelDrawOffset(data);
    bool skip = false;
    // An outside label that would cross the viewport edge is left out whole instead of being cut.
    // Only the direction along the axis is tested: final.x() 480 and right() 24 reach 505, too far
    // for a viewport ending at 499.
    if (tickLabelSide == QCPAxis::lsOutside) {
        const QRect &rb = data.rotatedTotalBounds;
        if (type == QCPAxis::atTop || type == QCPAxis::atBottom)
            skip = final.x() + rb.right() + 1 > viewportRect.right()
                || final.x() + rb.left() < viewportRect.left();
        else
            skip = final.y() + rb.bottom() + 1 > viewportRect.bottom()
                || final.y() + rb.top() < viewportRect.top();
    }
    // A dropped label reports -1 by -1, which cannot win the maximum below, so it does not push
    // the axis label outward.
    QSize labelSize(-1, -1);
    if (!skip) {
        drawTickLabel(painter, final.x(), final.y(), data);
        labelSize = data.rotatedTotalBounds.size();
    }
    *tickLabelsSize = QSize(qMax(tickLabelsSize->width(), labelSize.width()),
                            qMax(tickLabelsSize->height(), labelSize.height()));
}

void QCPAxisPainterPrivate::drawTickLabel(QPainter *painter, double x, double y,
                                          const TickLabelData &labelData) const
{
    const QTransform oldTransform = painter->transform();
    const QFont oldFont = painter->font();
    // Moving first and rotating second makes (x, y) the pivot, so the text turns around its top
    // left corner, as getTickLabelDrawOffset() assumes.
    painter->translate(x, y);
    if (std::abs(tickLabelRotation) > 1e-12)
        painter->rotate(tickLabelRotation);
    if (!labelData.expPart.isEmpty()) {
        painter->setFont(labelData.baseFont);
        painter->drawText(0, 0, 0, 0, Qt::TextDontClip, labelData.basePart);
        if (!labelData.suffixPart.isEmpty())
            painter->drawText(labelData.baseBounds.width() + 1 + labelData.expBounds.width(), 0, 0, 0,
                              Qt::TextDontClip, labelData.suffixPart);
        painter->setFont(labelData.expFont);
        // The exponent starts at the same top edge as the base; its smaller font is what makes it
        // look raised.
        painter->drawText(labelData.baseBounds.width() + 1, 0, labelData.expBounds.width(),
                          labelData.expBounds.height(), Qt::TextDontClip, labelData.expPart);
    } else {
        painter->setFont(labelData.baseFont);
        painter->drawText(0, 0, labelData.totalBounds.width(), labelData.totalBounds.height(),
                          Qt::TextDontClip | Qt::AlignHCenter, labelData.basePart);
    }
    // The font must be restored because placeTickLabel() measures the next label with
    // painter->font(); the size increase in getTickLabelData() would otherwise add up from label
    // to label.
    painter->setTransform(oldTransform);
    painter->setFont(oldFont);
}

QCPAxisPainterPrivate::TickLabelData QCPAxisPainterPrivate::getTickLabelData(const QFont &font,
                                                                             const QString &text) const
{
    TickLabelData result;
    bool useBeautifulPowers = false;
    int ePos = -1;
    int eLast = -1;
    if (substituteExponent) {
        // Only the first 'e' is looked at, and it must follow a digit and precede a sign or digit
        // to count as an exponent, so Feb and 5em stay plain text.
        ePos = text.indexOf(QLatin1Char('e'));
        if (ePos > 0 && text.at(ePos - 1).isDigit()) {
            eLast = ePos;
            while (eLast + 1 < text.size()
                   && (text.at(eLast + 1) == QLatin1Char('+') || text.at(eLast + 1) == QLatin1Char('-')
                       || text.at(eLast + 1).isDigit()))
                ++eLast;
            if (eLast > ePos)
                useBeautifulPowers = true;
        }
    }
    result.baseFont = font;
    if (result.baseFont.pointSizeF() > 0)
        result.baseFont.setPointSizeF(result.baseFont.pointSizeF() + 0.05);

    if (useBeautifulPowers) {
        // Traced for 2.5e-03: the base becomes 2.5 with a multiplication sign and 10, the exponent
        // first -03 and then -3. With abbreviateDecimalPowers, 1e+05 turns into just 10 with
        // exponent 5.
        result.basePart = text.left(ePos);
        result.suffixPart = text.mid(eLast + 1);
        if (abbreviateDecimalPowers && result.basePart == QLatin1String("1"))
            result.basePart = QStringLiteral("10");
        else
            result.basePart += (numberMultiplyCross ? QString(QChar(0x00D7)) : QString(QChar(0x00B7)))
                + QStringLiteral("10");
        result.expPart = text.mid(ePos + 1, eLast - ePos);
        // Drops zeros behind the sign at index 0 but keeps the last digit: +00 becomes +0 and then
        // 0.
        while (result.expPart.length() > 2 && result.expPart.at(1) == QLatin1Char('0'))
            result.expPart.remove(1, 1);
        if (!result.expPart.isEmpty() && result.expPart.at(0) == QLatin1Char('+'))
            result.expPart.remove(0, 1);
        result.expFont = font;
        if (result.expFont.pointSize() > 0)
            result.expFont.setPointSize(int(result.expFont.pointSize() * 0.75));
        else
            result.expFont.setPixelSize(int(result.expFont.pixelSize() * 0.75));
        result.baseBounds = QFontMetrics(result.baseFont).boundingRect(0, 0, 0, 0, Qt::TextDontClip,
                                                                       result.basePart);
        result.expBounds = QFontMetrics(result.expFont).boundingRect(0, 0, 0, 0, Qt::TextDontClip,
                                                                     result.expPart);
        if (!result.suffixPart.isEmpty())
            result.suffixBounds = QFontMetrics(result.baseFont)
                                      .boundingRect(0, 0, 0, 0, Qt::TextDontClip, result.suffixPart);
        // The height stays that of the base, as the exponent shares its top edge. The 2 includes
        // the one pixel gap before the exponent: base 30 and exponent 8 give 40. Without a suffix,
        // suffixBounds is a null rect of width 0.
        result.totalBounds = result.baseBounds.adjusted(
            0, 0, result.expBounds.width() + result.suffixBounds.width() + 2, 0);
    } else {
        result.basePart = text;
        result.totalBounds = QFontMetrics(result.baseFont)
                                 .boundingRect(0, 0, 0, 0, Qt::TextDontClip | Qt::AlignHCenter,
                                               result.basePart);
    }
    // Centred measuring can yield a negative left edge, while the drawing and offset code count
    // from (0, 0).
    result.totalBounds.moveTopLeft(QPoint(0, 0));
    result.rotatedTotalBounds = result.totalBounds;
    if (std::abs(tickLabelRotation) > 1e-12) {
        QTransform transform;
        transform.rotate(tickLabelRotation);
        // mapRect() gives the box around the turned text, relative to its top left corner, so left
        // and top can be negative: 40 by 10 at 90 degrees spans x from -10 to 0. totalBounds stays
        // unrotated for the offset formulas.
        result.rotatedTotalBounds = transform.mapRect(result.rotatedTotalBounds);
    }
    return result;
}

QPointF QCPAxisPainterPrivate::getTickLabelDrawOffset(const TickLabelData &labelData) const
{
    const double a = tickLabelRotation;
    const bool doRotation = std::abs(a) > 1e-12;
    // True at 90 degrees either way, within rounding. Text parallel to a vertical axis is then
    // centred on the tick; the general formula would line up one of its ends instead.
    const bool flip = std::abs(std::abs(a) - 90.0) * 1e12 <= qMin(std::abs(a), 90.0);
    const double radians = a / 180.0 * M_PI;
    const double W = labelData.totalBounds.width();
    const double H = labelData.totalBounds.height();
    double x = 0, y = 0;
    // Names the edge of the text that faces the axis line, so inside labels use the opposite edge.
    enum Anchor { Right, Left, Bottom, Top, None } anchor = None;
    const bool outside = tickLabelSide == QCPAxis::lsOutside;
    switch (type) {
    case QCPAxis::atLeft: anchor = outside ? Right : Left; break;
    case QCPAxis::atRight: anchor = outside ? Left : Right; break;
    case QCPAxis::atTop: anchor = outside ? Bottom : Top; break;
    case QCPAxis::atBottom: anchor = outside ? Top : Bottom; break;
    }
    const double r = radians;
    const double s = -radians;
    switch (anchor) {
    // For a positive angle the top right corner is the rightmost point and meets the anchor's x,
    // while the middle of the right edge is level with the tick. For a negative angle the bottom
    // right corner takes over.
    case Right:
        if (!doRotation) {
            x = -W;
            y = -H / 2;
        } else if (a > 0) {
            x = -std::cos(r) * W;
            y = flip ? -W / 2 : -std::sin(r) * W - std::cos(r) * H / 2;
        } else {
            x = -std::cos(s) * W - std::sin(s) * H;
            y = flip ? W / 2 : std::sin(s) * W - std::cos(s) * H / 2;
        }
        break;
    case Left:
        if (!doRotation) {
            x = 0;
            y = -H / 2;
        } else if (a > 0) {
            x = std::sin(r) * H;
            y = flip ? -W / 2 : -std::cos(r) * H / 2;
        } else {
            x = 0;
            y = flip ? W / 2 : -std::cos(s) * H / 2;
        }
        break;
    // A positive angle makes the text end at the tick, a negative one makes it start there; either
    // way its lowest corner rests on the anchor.
    case Bottom:
        if (!doRotation) {
            x = -W / 2;
            y = -H;
        } else if (a > 0) {
            x = -std::cos(r) * W + std::sin(r) * H / 2;
            y = -std::sin(r) * W - std::cos(r) * H;
        } else {
            x = -std::sin(s) * H / 2;
            y = -std::cos(s) * H;
        }
        break;
    // The reverse of Bottom: text starts at the tick for a positive angle and ends there for a
    // negative one, with its highest corner at the anchor.
    case Top:
        if (!doRotation) {
            x = -W / 2;
            y = 0;
        } else if (a > 0) {
            x = std::sin(r) * H / 2;
            y = 0;
        } else {
            x = -std::cos(s) * W - std::sin(s) * H / 2;
            y = std::sin(s) * W;
        }
        break;
    case None: break;
    }
    return QPointF(x, y);
}

// Width and height are maximised separately over the calls, so the caller must start from 0 by 0
// and the result may match no single label.
void QCPAxisPainterPrivate::getMaxTickLabelSize(const QFont &font, const QString &text,
                                                QSize *tickLabelsSize) const
{
    const TickLabelData data = getTickLabelData(font, text);
    const QSize s = data.rotatedTotalBounds.size();
    *tickLabelsSize = QSize(qMax(tickLabelsSize->width(), s.width()),
                            qMax(tickLabelsSize->height(), s.height()));
}
