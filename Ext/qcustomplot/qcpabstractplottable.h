/*
 * Declares the base that ties a data set to two axes, with the pen and brush to paint it.
 * Subclasses supply the data ranges, while coordinate conversion, clipping and axis fitting are
 * shared here. Conversion and fitting depend on both axes still existing.
 */
#ifndef QCPABSTRACTPLOTTABLE_H
#define QCPABSTRACTPLOTTABLE_H

#include "qcustomplot/qcp.h"
#include "qcustomplot/qcplayer.h"
#include "qcustomplot/qcprange.h"

#include <QBrush>
#include <QPen>
#include <QPointer>

class QCPAxis;

// Base of everything that paints data between a key axis and a value axis.
class QCPAbstractPlottable : public QCPLayerable
{
    Q_OBJECT
public:
    QCPAbstractPlottable(QCPAxis *keyAxis, QCPAxis *valueAxis);
    ~QCPAbstractPlottable() override;

    QString name() const { return mName; }
    QPen pen() const { return mPen; }
    QBrush brush() const { return mBrush; }
    QCPAxis *keyAxis() const { return mKeyAxis.data(); }
    QCPAxis *valueAxis() const { return mValueAxis.data(); }

    void setName(const QString &name) { mName = name; }
    void setPen(const QPen &pen) { mPen = pen; }
    void setBrush(const QBrush &brush) { mBrush = brush; }
    // Replaces the axis without the checks on plot and orientation that the constructor makes, so
    // the caller has to keep the two axes orthogonal and in one plot.
    void setKeyAxis(QCPAxis *axis) { mKeyAxis = axis; }
    void setValueAxis(QCPAxis *axis) { mValueAxis = axis; }

    QRect clipRect() const override;
    void applyDefaultAntialiasingHint(QPainter *painter) const override;

    // Implementations must set foundRange to true for the result to count, as the rescale methods
    // start it at false and drop the range otherwise. inSignDomain names the sign of the data
    // wanted.
    virtual QCPRange getKeyRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const = 0;
    virtual QCPRange getValueRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                                   const QCPRange &inKeyRange = QCPRange()) const = 0;

    void coordsToPixels(double key, double value, double &x, double &y) const;
    const QPointF coordsToPixels(double key, double value) const;
    void pixelsToCoords(double x, double y, double &key, double &value) const;
    void pixelsToCoords(const QPointF &pixelPos, double &key, double &value) const;

    void rescaleAxes(bool onlyEnlarge = false) const;
    void rescaleKeyAxis(bool onlyEnlarge = false) const;
    void rescaleValueAxis(bool onlyEnlarge = false, bool inKeyRange = false) const;

protected:
    void applyAntialiasingHint(QPainter *painter) const;

    QString mName;
    QPen mPen;
    QBrush mBrush;
    // QPointer turns null when the axis is deleted, which is why keyAxis() can return null.
    QPointer<QCPAxis> mKeyAxis;
    QPointer<QCPAxis> mValueAxis;
};

#endif // QCPABSTRACTPLOTTABLE_H
