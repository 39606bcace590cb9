/*
 * Describes one plot area as a layout element that groups its axes by side and carries a
 * background and an inset layout. The axes sit in one list per side, so a side can hold several.
 * The background setters with a body here just store their value and request no repaint, so a
 * change shows once the plot is drawn again.
 */
#ifndef QCAXISRECT_H
#define QCAXISRECT_H

#include "qcustomplot/qcaxis.h"
#include "qcustomplot/qcplayoutelement.h"

#include <QBrush>
#include <QMap>
#include <QPixmap>

class QCPLayoutInset;
class QCPAbstractPlottable;

// The plot area with the axes on its four sides.
class QCPAxisRect : public QCPLayoutElement
{
    Q_OBJECT
public:
    explicit QCPAxisRect(QCustomPlot *parentPlot, bool setupDefaultAxes = true);
    ~QCPAxisRect() override;

    QPixmap background() const { return mBackgroundPixmap; }
    QBrush backgroundBrush() const { return mBackgroundBrush; }
    bool backgroundScaled() const { return mBackgroundScaled; }
    Qt::AspectRatioMode backgroundScaledMode() const { return mBackgroundScaledMode; }
    QCPLayoutInset *insetLayout() const { return mInsetLayout; }

    void setBackground(const QPixmap &pm);
    void setBackground(const QPixmap &pm, bool scaled, Qt::AspectRatioMode mode = Qt::KeepAspectRatioByExpanding);
    // Leaves the pixmap as it is, so a brush and a pixmap can be set side by side.
    void setBackground(const QBrush &brush) { mBackgroundBrush = brush; }
    void setBackgroundScaled(bool scaled) { mBackgroundScaled = scaled; }
    void setBackgroundScaledMode(Qt::AspectRatioMode mode) { mBackgroundScaledMode = mode; }

    int axisCount(QCPAxis::AxisType type) const;
    QCPAxis *axis(QCPAxis::AxisType type, int index = 0) const;
    QList<QCPAxis *> axes(QCPAxis::AxisTypes types) const;
    QList<QCPAxis *> axes() const;
    QCPAxis *addAxis(QCPAxis::AxisType type, QCPAxis *axis = nullptr);
    QList<QCPAxis *> addAxes(QCPAxis::AxisTypes types);
    bool removeAxis(QCPAxis *axis);
    QList<QCPAbstractPlottable *> plottables() const;

    void zoom(const QRectF &pixelRect);
    void zoom(const QRectF &pixelRect, const QList<QCPAxis *> &affectedAxes);
    void setupMirroredAxes(bool connectRanges = false);

    // The edges come straight from mRect in whole pixels. QRect counts right and bottom
    // inclusively, so right() equals left() + width() - 1: a left of 10 and a width of 100 give
    // 109.
    int left() const { return mRect.left(); }
    int right() const { return mRect.right(); }
    int top() const { return mRect.top(); }
    int bottom() const { return mRect.bottom(); }
    int width() const { return mRect.width(); }
    int height() const { return mRect.height(); }

    void update(UpdatePhase phase) override;
    QList<QCPLayoutElement *> elements(bool recursive) const override;

    void applyDefaultAntialiasingHint(QPainter *painter) const override;
    void draw(QPainter *painter) override;
    // Unlike the QCPLayerable handlers, which call ignore(), these empty bodies leave the event's
    // accepted flag as it came.
    void mousePressEvent(QMouseEvent *) override {}
    void mouseMoveEvent(QMouseEvent *) override {}
    void mouseReleaseEvent(QMouseEvent *) override {}
    void wheelEvent(QWheelEvent *) override {}
    int calculateAutoMargin(QCP::MarginSide side) override;
    void layoutChanged() override;

protected:
    void paintBackground(QPainter *painter);
    void updateAxisOffsets(QCPAxis::AxisType type);

    QBrush mBackgroundBrush = Qt::NoBrush;
    QPixmap mBackgroundPixmap;
    QPixmap mScaledBackgroundPixmap;
    bool mBackgroundScaled = true;
    Qt::AspectRatioMode mBackgroundScaledMode = Qt::KeepAspectRatioByExpanding;
    // Has no default value here, so the constructor must set it before insetLayout() is read.
    QCPLayoutInset *mInsetLayout;
    QMap<QCPAxis::AxisType, QList<QCPAxis *>> mAxes;
};

#endif // QCAXISRECT_H
