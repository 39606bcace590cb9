/*
 * Puts the plot into a Qt Quick scene and turns mouse, wheel, key and hover input into axis range
 * changes and signals. Item positions are scaled into plot pixels before hit tests, and the stored
 * positions are plot pixels too. A press records the element, position and ranges; moves measure,
 * drag or scale from that record; the release decides whether it was a click and resets the flags.
 * A range change ends in update(), which leads to updatePaintNode, where the plot is rendered to
 * an image and shown as a texture.
 */
#include "qcustomplot/qllineplotitem.h"

#include "qcustomplot/qcaxis.h"
#include "qcustomplot/qcaxisrect.h"

#include <QCursor>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <cmath>

QlLinePlotItem::QlLinePlotItem(QQuickItem *parent) : QCustomPlot(parent)
{
    // Without this flag the scene graph does not call updatePaintNode.
    setFlag(QQuickItem::ItemHasContents, true);
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptHoverEvents(true);
    setAntialiasing(false);
    connect(this, &QQuickItem::widthChanged, this, &QlLinePlotItem::slot_UpdateCustomPlotSize);
    connect(this, &QQuickItem::heightChanged, this, &QlLinePlotItem::slot_UpdateCustomPlotSize);
}

QlLinePlotItem::~QlLinePlotItem() = default;

void QlLinePlotItem::registerQmlType()
{
    // Registered by name so that the enums can pass through queued signals and QVariants.
    qRegisterMetaType<ChartElementType>("ChartElementType");
    qRegisterMetaType<ChartCtrlType>("ChartCtrlType");
    qmlRegisterType<QlLinePlotItem>("QlLinePlotItem", 1, 0, "QlLinePlotItem");
}

void QlLinePlotItem::setChartLeft(int value)
{
    // Stopping at an unchanged value keeps two-way QML bindings from looping.
    if (mChartLeft == value)
        return;
    mChartLeft = value;
    emit chartLeftChanged();
}

void QlLinePlotItem::setChartBottom(int value)
{
    if (mChartBottom == value)
        return;
    mChartBottom = value;
    emit chartBottomChanged();
}

void QlLinePlotItem::setChartRight(int value)
{
    if (mChartRight == value)
        return;
    mChartRight = value;
    emit chartRightChanged();
}

void QlLinePlotItem::setListRect(const QRectF &rect)
{
    if (mListRect == rect)
        return;
    mListRect = rect;
    emit listRectChanged();
    replot();
}

QRect QlLinePlotItem::listPlotRect() const
{
    return mListRect.isEmpty() ? QRect() : plotRectOf(mListRect);
}

QRect QlLinePlotItem::plotRectOf(const QRectF &itemRect) const
{
    // QRect takes its bottom right corner as inclusive, hence the minus 1. At scale 2 an item rect
    // from 0, 0 to 10, 10 runs from 0 to 19 each way and is 20 pixels wide.
    return QRect(plotPixels(itemRect.topLeft()), plotPixels(itemRect.bottomRight()) - QPoint(1, 1));
}

void QlLinePlotItem::setPanelRects(const QVariantList &rects)
{
    if (mPanelRects == rects)
        return;
    mPanelRects = rects;
    emit panelRectsChanged();
    replot();
}

QList<QRect> QlLinePlotItem::listPlotRects() const
{
    QList<QRect> out;
    if (const QRect list = listPlotRect(); !list.isEmpty())
        out.append(list);
    for (const QVariant &v : mPanelRects) {
        const QRectF r = v.toRectF();
        // A QVariant that cannot be converted to a rect arrives here as an empty one and is
        // skipped.
        if (r.isEmpty())
            continue;
        out.append(plotRectOf(r));
    }
    return out;
}

void QlLinePlotItem::slot_UpdateCustomPlotSize()
{
    // The size is cut to whole item pixels before scaling: width 100.7 at scale 1.5 gives 150, not
    // 151.
    const int w = qRound(int(width()) * mRenderScale);
    const int h = qRound(int(height()) * mRenderScale);
    // While the item has no size the last usable viewport stays in force.
    if (w > 0 && h > 0)
        setViewport(QRect(0, 0, w, h));
}

void QlLinePlotItem::setRenderScale(double scale)
{
    mRenderScale = scale;
    slot_UpdateCustomPlotSize();
}

QPoint QlLinePlotItem::toPlotPos(const QPoint &itemPos) const
{
    return QPoint(int(itemPos.x() * mRenderScale), int(itemPos.y() * mRenderScale));
}

QPoint QlLinePlotItem::plotPixels(const QPointF &itemPos) const
{
    // Rounds to item pixels first, then scales and truncates: 10.6 at scale 1.5 becomes 11 and
    // then 16.
    return toPlotPos(QPoint(qRound(itemPos.x()), qRound(itemPos.y())));
}

QCPAxis *QlLinePlotItem::firstAxis(int type) const
{
    // Counting first avoids the debug message axisRect prints for an invalid index.
    QCPAxisRect *rect = axisRectCount() > 0 ? axisRect(0) : nullptr;
    if (!rect || rect->axisCount(QCPAxis::AxisType(type)) == 0)
        return nullptr;
    return rect->axis(QCPAxis::AxisType(type), 0);
}

ChartElementType QlLinePlotItem::elementAt(const QPoint &p) const
{
    // The order of tests settles the corners: below the rect, the area beside a visible left or
    // right axis belongs to that axis and not to the bottom one. The top is not tested, so points
    // above the rect count as CePlot.
    if (QCPAxis *a = firstAxis(QCPAxis::atLeft); a && a->visible() && p.x() <= a->axisRect()->rect().left())
        return CeLeftAxis;
    if (QCPAxis *a = firstAxis(QCPAxis::atRight); a && a->visible() && p.x() >= a->axisRect()->rect().right())
        return CeRightAxis;
    if (QCPAxis *a = firstAxis(QCPAxis::atBottom); a && p.y() >= a->axisRect()->rect().bottom())
        return CeBottomAxis;
    return p.x() >= 0 && p.y() >= 0 ? CePlot : CeNone;
}

ChartCtrlType QlLinePlotItem::ctrlAt(ChartElementType element, const QPoint &p) const
{
    if (element == CePlot) {
        // If control rects overlap, the first match wins. The global crosshair button counts only
        // while the crosshair is both shown and switched on.
        if (showNormalSize && normalSizeRect.contains(p))
            return CcNormalSize;
        if (showCrosshair && crosshairRect.contains(p))
            return CcCrosshair;
        if (showCrosshair && crosshairOn && globalCrosshairRect.contains(p))
            return CcGlobalCrosshair;
        if (showDrawTools && drawToolsRect.contains(p))
            return CcDrawTools;
        return CcNone;
    }
    if (element == CeRightAxis) {
        if (goToStartRect.contains(p))
            return CcGoToStart;
        if (autoScrollRect.contains(p))
            return CcAutoScroll;
    }
    return CcNone;
}

void QlLinePlotItem::setCursorShape(Qt::CursorShape shape)
{
    // Hover moves come often, so the cursor is set only when its shape changes.
    if (cursor().shape() != shape)
        setCursor(QCursor(shape));
}

void QlLinePlotItem::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = plotPixels(event->position());
    // Comes before the inputEnabled test, so a click takes the focus even while input is disabled.
    forceActiveFocus();
    if (!inputEnabled)
        return;
    // True means that moves of this press must not change a range.
    mPressNotDrag = false;
    pressPos = p;
    mPressedElement = elementAt(p);
    if (event->buttons() & Qt::MiddleButton) {
        // The middle button does not drag; on the plot it starts a measurement.
        mPressNotDrag = true;
        if (mPressedElement == CePlot)
            measuring = true;
    }
    if (event->buttons() & Qt::LeftButton) {
        mLastMovePos = pressPos;
        bool onPlot = mPressedElement == CePlot;
        // A press on a control must not pan the plot. Elsewhere on the plot, Ctrl with the left
        // button measures as the middle button does.
        if (ctrlAt(mPressedElement, pressPos) != CcNone)
            mPressNotDrag = true;
        else if (onPlot && (event->modifiers() & Qt::ControlModifier)) {
            mPressNotDrag = true;
            measuring = true;
        }
        if (onPlot) {
            if (QCPAxis *a = firstAxis(QCPAxis::atBottom)) {
                pressKey = a->pixelToCoord(pressPos.x());
                // The start range is needed only for a drag, whose moves are computed from it; the
                // key under the press is stored in either case.
                if (!mPressNotDrag)
                    mDragStartKeyRange = a->range();
            }
            if (QCPAxis *a = firstAxis(QCPAxis::atRight)) {
                pressValue = a->pixelToCoord(pressPos.y());
                if (!mPressNotDrag)
                    mDragStartValueRange = a->range();
            }
        }
    }
    // Sent last, so that slots find the press fields already updated.
    emit sig_mousePressEvent(event, p, mPressedElement);
}

void QlLinePlotItem::mouseMoveEvent(QMouseEvent *event)
{
    if (!inputEnabled)
        return;
    const QPoint p = plotPixels(event->position());
    const ChartElementType element = elementAt(p);
    if (measuring && (event->buttons() & (Qt::LeftButton | Qt::MiddleButton))) {
        // While measuring, the pressed element follows the pointer.
        mPressedElement = element;
        if (element == CePlot) {
            measureEndPos = p;
            emit sig_CrosshairEvent(p);
            update();
        }
    }
    if (!mPressNotDrag && (event->buttons() & Qt::LeftButton)) {
        // A drag acts only over the element it began on; elsewhere it pauses.
        if (element == mPressedElement) {
            followLastBar = false;
            if (element == CePlot) {
                // With the drawing tools on, a plain drag does not pan, but Alt still allows it.
                if (!drawToolsOn || (event->modifiers() & Qt::AltModifier)) {
                    if (QCPAxis *a = firstAxis(QCPAxis::atBottom)) {
                        // The shift is applied to the range saved at the press, so errors do not
                        // add up over many moves. A press at coordinate 50 with the pointer now at
                        // 60 gives -10: a start range of 0 to 100 becomes -10 to 90 and the
                        // content follows the pointer.
                        const double d = a->pixelToCoord(pressPos.x()) - a->pixelToCoord(p.x());
                        a->setRangeBounds(mDragStartKeyRange.lower + d, mDragStartKeyRange.upper + d);
                        if (p.x() != pressPos.x())
                            mMoved = true;
                    }
                    if (QCPAxis *a = firstAxis(QCPAxis::atRight)) {
                        const double d = a->pixelToCoord(pressPos.y()) - a->pixelToCoord(p.y());
                        a->setRangeBounds(mDragStartValueRange.lower + d, mDragStartValueRange.upper + d);
                        if (p.y() != pressPos.y())
                            mMoved = true;
                    }
                    if (mMoved)
                        update();
                }
            } else {
                const bool horizontal = element == CeBottomAxis;
                // Apart from the bottom axis, every element scales the right axis, so a drag on
                // the left one does too.
                QCPAxis *a = firstAxis(horizontal ? QCPAxis::atBottom : QCPAxis::atRight);
                const int before = horizontal ? mLastMovePos.x() : mLastMovePos.y();
                const int now = horizontal ? p.x() : p.y();
                if (a && before != now) {
                    mMoved = true;
                    // Direction counts and distance does not: a move left or up multiplies by
                    // 0.98, the opposite by 1.02, once per event.
                    a->scaleRange(before > now ? 0.98 : 1.02);
                    emit sig_UpdateUserSize(horizontal ? QLatin1Char('X') : QLatin1Char('Y'));
                    update();
                }
            }
        }
        mLastMovePos = p;
    }
    emit sig_mouseMoveEvent(event, p, element);
}

void QlLinePlotItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (!inputEnabled)
        return;
    const QPoint p = plotPixels(event->position());
    const ChartElementType element = elementAt(p);
    if (event->button() == Qt::RightButton) {
        // A right click counts if nothing was dragged or measured and the pointer is still on the
        // pressed element.
        if (!measuring && !mMoved && element == mPressedElement && element != CeNone)
            emit sig_MouseRightUp(element, event);
    } else if (event->button() == Qt::LeftButton) {
        if (!measuring && !mMoved) {
            const ChartCtrlType ctrl = ctrlAt(element, p);
            // A control takes precedence over the general click signal.
            if (ctrl != CcNone)
                emit sig_ChartCtrl(ctrl);
            else if (element == mPressedElement && element != CeNone)
                emit sig_MouseClick(element, event);
        }
        // Cleared on the left release alone, so a right release in the middle of a drag does not
        // make the later left release look like a click.
        mMoved = false;
    }
    mPressNotDrag = false;
    // Reset after the click tests above, which still need the flag.
    measuring = false;
    emit sig_mouseReleaseEvent(event, p, element);
    update();
}

void QlLinePlotItem::wheelEvent(QWheelEvent *event)
{
    if (!inputEnabled)
        return;
    // A standard wheel notch is 120 units: one notch forward gives 0.96, one back about 1.04, and
    // finer devices get a matching fraction.
    const double factor = std::pow(0.96, event->angleDelta().y() / 120.0);
    const QPoint p = plotPixels(event->position());
    const ChartElementType element = elementAt(p);
    if (element == CePlot) {
        // Over the plot the wheel works only with the left button held, and the scaling itself is
        // left to the receivers of the signal.
        if (event->buttons() == Qt::LeftButton && firstAxis(QCPAxis::atBottom)
            && firstAxis(QCPAxis::atRight)) {
            followLastBar = false;
            // Keeps the held button from also panning on the next move.
            mPressNotDrag = true;
            emit sig_wheelScale(factor);
        }
        return;
    }
    if (event->buttons() != Qt::NoButton)
        return;
    const bool horizontal = element == CeBottomAxis;
    if (QCPAxis *a = firstAxis(horizontal ? QCPAxis::atBottom : QCPAxis::atRight)) {
        followLastBar = false;
        a->scaleRange(factor);
        emit sig_UpdateUserSize(horizontal ? QLatin1Char('X') : QLatin1Char('Y'));
        update();
    }
}

void QlLinePlotItem::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (!inputEnabled
        || (key != Qt::Key_Left && key != Qt::Key_Up && key != Qt::Key_Right && key != Qt::Key_Down))
        return;
    const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
    QCPAxis *a = firstAxis(horizontal ? QCPAxis::atBottom : QCPAxis::atRight);
    if (!a)
        return;
    followLastBar = false;
    if (event->modifiers() & Qt::ControlModifier) {
        // Up and right scale by 0.99, down and left by 1.01.
        a->scaleRange(key == Qt::Key_Up || key == Qt::Key_Right ? 0.99 : 1.01);
        emit sig_UpdateUserSize(horizontal ? QLatin1Char('X') : QLatin1Char('Y'));
    } else {
        const QCPRange r = a->range();
        double step = r.size() * ((event->modifiers() & Qt::ShiftModifier) ? 0.1 : 0.01);
        // Right and up lower the range, which moves the content along with the arrow: 0 to 100
        // becomes -1 to 99, or -10 to 90 with Shift.
        if (key == Qt::Key_Right || key == Qt::Key_Up)
            step = -step;
        a->setRangeBounds(r.lower + step, r.upper + step);
    }
    update();
}

void QlLinePlotItem::focusInEvent(QFocusEvent *)
{
    forceActiveFocus();
}

void QlLinePlotItem::hoverEnterEvent(QHoverEvent *)
{
    emit sig_hoverEnterEvent();
}

void QlLinePlotItem::hoverMoveEvent(QHoverEvent *event)
{
    const QPoint p = plotPixels(event->position());
    const ChartElementType element = elementAt(p);
    // The pointing hand marks a spot where a click would trigger a control.
    setCursorShape(ctrlAt(element, p) != CcNone ? Qt::PointingHandCursor : Qt::ArrowCursor);
    emit sig_hoverMoveEvent(event, p, element);
}

void QlLinePlotItem::hoverLeaveEvent(QHoverEvent *)
{
    emit sig_hoverLeaveEvent();
}

// Qt calls this while the scene graph synchronises and the GUI thread is blocked, which is why
// plot state can be read here without a lock.
QSGNode *QlLinePlotItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    QSGImageNode *node = static_cast<QSGImageNode *>(oldNode);
    // The node returned here comes back as oldNode next time, so it is created once and then
    // reused.
    if (!node) {
        if (!window())
            return nullptr;
        node = window()->createImageNode();
        if (!node)
            return nullptr;
        // Makes the node delete the old texture when a new one is set; otherwise each repaint
        // would leak one.
        node->setOwnsTexture(true);
    }
    const QImage image = toImage();
    // With a null image, a reused node keeps the texture of the previous frame.
    if (!image.isNull())
        node->setTexture(window()->createTextureFromImage(image));
    // The image is stretched to the item's bounds, so the render scale changes the resolution and
    // not the size on screen.
    node->setRect(boundingRect());
    return node;
}
