/*
 * Maps data between plot coordinates and pixels and fits the axes to the data. The orientation of
 * the key axis decides which screen direction the key takes, and the value takes the other. The
 * rescale methods ask the subclass for its data range and hand it to a shared helper that sets the
 * axis. Both axes are held weakly, so the methods that use them check them again on each call.
 */
#include "qcustomplot/qcpabstractplottable.h"

#include "qcustomplot/qcaxis.h"
#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qcustomplot.h"

#include <QDebug>
#include <QPainter>

#include <cmath>

// Both axes must be non-null, as they are read before any check. A mismatch of plot or orientation
// is logged and construction goes on. The axis rect becomes the parent layerable, so hiding it
// hides the plottable too.
QCPAbstractPlottable::QCPAbstractPlottable(QCPAxis *keyAxis, QCPAxis *valueAxis)
    : QCPLayerable(keyAxis->parentPlot(), QString(), keyAxis->axisRect()),
      mPen(QColor(Qt::black), 1, Qt::SolidLine),
      mBrush(Qt::NoBrush),
      mKeyAxis(keyAxis),
      mValueAxis(valueAxis)
{
    static const char sig[] = "QCPAbstractPlottable::QCPAbstractPlottable(QCPAxis *, QCPAxis *)";
    if (keyAxis->parentPlot() != valueAxis->parentPlot())
        qDebug() << sig << "Parent plot of keyAxis is not the same as that of valueAxis.";
    if (keyAxis->orientation() == valueAxis->orientation())
        qDebug() << sig << "keyAxis and valueAxis must be orthogonal to each other.";
    // Runs before any subclass constructor, so registerPlottable() must not call the range
    // methods, which are still pure virtual at this point.
    if (mParentPlot)
        mParentPlot->registerPlottable(this);
}

QCPAbstractPlottable::~QCPAbstractPlottable() = default;

QRect QCPAbstractPlottable::clipRect() const
{
    // With axes from two axis rects, drawing is limited to the area they share. If an axis is
    // gone, the rectangle is empty.
    if (mKeyAxis && mValueAxis)
        return mKeyAxis->axisRect()->rect() & mValueAxis->axisRect()->rect();
    return QRect();
}

void QCPAbstractPlottable::applyDefaultAntialiasingHint(QPainter *painter) const
{
    painter->setRenderHint(QPainter::Antialiasing, false);
}

void QCPAbstractPlottable::applyAntialiasingHint(QPainter *painter) const
{
    painter->setRenderHint(QPainter::Antialiasing, false);
}

void QCPAbstractPlottable::coordsToPixels(double key, double value, double &x, double &y) const
{
    QCPAxis *k = mKeyAxis.data();
    QCPAxis *v = mValueAxis.data();
    // On this path x and y are not written, so the caller must give them values beforehand. The
    // overload that returns a point yields (0, 0) instead.
    if (!k || !v) {
        qDebug() << "void QCPAbstractPlottable::coordsToPixels(double, double, double &, double &) const"
                 << "invalid key or value axis";
        return;
    }
    if (k->orientation() == Qt::Horizontal) {
        // Results are rounded to whole pixels, so converting them back with pixelsToCoords() may
        // give a slightly different coordinate.
        x = qcpRoundPixel(k->coordToPixel(key));
        y = qcpRoundPixel(v->coordToPixel(value));
    } else {
        y = qcpRoundPixel(k->coordToPixel(key));
        x = qcpRoundPixel(v->coordToPixel(value));
    }
}

const QPointF QCPAbstractPlottable::coordsToPixels(double key, double value) const
{
    QCPAxis *k = mKeyAxis.data();
    QCPAxis *v = mValueAxis.data();
    if (!k || !v) {
        qDebug() << "const QPointF QCPAbstractPlottable::coordsToPixels(double, double) const"
                 << "invalid key or value axis";
        return QPointF();
    }
    if (k->orientation() == Qt::Horizontal)
        return QPointF(qcpRoundPixel(k->coordToPixel(key)), qcpRoundPixel(v->coordToPixel(value)));
    return QPointF(qcpRoundPixel(v->coordToPixel(value)), qcpRoundPixel(k->coordToPixel(key)));
}

void QCPAbstractPlottable::pixelsToCoords(double x, double y, double &key, double &value) const
{
    QCPAxis *k = mKeyAxis.data();
    QCPAxis *v = mValueAxis.data();
    if (!k || !v) {
        qDebug() << "void QCPAbstractPlottable::pixelsToCoords(double, double, double &, double &) const"
                 << "invalid key or value axis";
        return;
    }
    // No rounding here: fractional pixel positions pass through to the axes.
    if (k->orientation() == Qt::Horizontal) {
        key = k->pixelToCoord(x);
        value = v->pixelToCoord(y);
    } else {
        key = k->pixelToCoord(y);
        value = v->pixelToCoord(x);
    }
}

void QCPAbstractPlottable::pixelsToCoords(const QPointF &pixelPos, double &key, double &value) const
{
    pixelsToCoords(pixelPos.x(), pixelPos.y(), key, value);
}

void QCPAbstractPlottable::rescaleAxes(bool onlyEnlarge) const
{
    rescaleKeyAxis(onlyEnlarge);
    // Passing false fits the value axis to all data, not just to the part inside the key range set
    // one line above.
    rescaleValueAxis(onlyEnlarge, false);
}

static QCP::SignDomain signDomainOf(const QCPAxis *axis)
{
    // A logarithmic axis can't cross zero, so data of one sign has to be chosen. The sign of the
    // upper bound decides: -100 to -1 asks for negative data, and an upper bound of 0 or more for
    // positive data.
    if (axis->scaleType() == QCPAxis::stLinear)
        return QCP::sdBoth;
    return axis->range().upper < 0 ? QCP::sdNegative : QCP::sdPositive;
}

// Widens by the axis range if asked, and centres the axis width on degenerate data.
static void applyFittedRange(QCPAxis *axis, QCPRange range, bool onlyEnlarge)
{
    const QCPRange current = axis->range();
    if (onlyEnlarge)
        range.expand(current);
    if (!QCPRange::validRange(range)) {
        const double c = range.center();
        if (axis->scaleType() == QCPAxis::stLinear) {
            // Keeps the present axis width around the data: a single point at 5 on an axis showing
            // 0 to 4 gives 3 to 7.
            const double w = current.size();
            range.lower = c - w / 2.0;
            range.upper = c + w / 2.0;
        } else {
            // Keeps the ratio of the bounds instead of their difference. An axis of 1 to 100 gives
            // q = 10, so a point at 5 leads to 0.5 to 50. For -100 to -1, q is 0.1 and a point at
            // -5 leads to -50 to -0.5, still in ascending order.
            const double q = std::sqrt(current.upper / current.lower);
            range.lower = c / q;
            range.upper = c * q;
        }
    }
    axis->setRange(range);
}

void QCPAbstractPlottable::rescaleKeyAxis(bool onlyEnlarge) const
{
    QCPAxis *k = mKeyAxis.data();
    if (!k) {
        qDebug() << "void QCPAbstractPlottable::rescaleKeyAxis(bool) const" << "invalid key axis";
        return;
    }
    bool found = false;
    const QCPRange range = getKeyRange(found, signDomainOf(k));
    // Without matching data the axis keeps its range.
    if (found)
        applyFittedRange(k, range, onlyEnlarge);
}

void QCPAbstractPlottable::rescaleValueAxis(bool onlyEnlarge, bool inKeyRange) const
{
    QCPAxis *k = mKeyAxis.data();
    QCPAxis *v = mValueAxis.data();
    // The key axis is needed too, because its range can limit which data counts.
    if (!k || !v) {
        qDebug() << "void QCPAbstractPlottable::rescaleValueAxis(bool, bool) const"
                 << "invalid key or value axis";
        return;
    }
    bool found = false;
    const QCPRange range = getValueRange(found, signDomainOf(v), inKeyRange ? k->range() : QCPRange());
    if (found)
        applyFittedRange(v, range, onlyEnlarge);
}
