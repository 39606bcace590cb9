/*
 * Keeps the drawing order of a plot. A layer holds a list of layerables and paints it from first
 * to last, while each layerable points back to its layer. moveToLayer() and the two destructors
 * keep both sides of that link in step, so other code should not change just one of them.
 * Visibility is worked out on demand from the layerable, its parents and their layers.
 */
#include "qcustomplot/qcplayer.h"

#include "qcustomplot/qcustomplot.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

QCPLayer::QCPLayer(QCustomPlot *parentPlot, const QString &layerName)
    : QObject(parentPlot), mParentPlot(parentPlot), mName(layerName)
{
}

QCPLayer::~QCPLayer()
{
    // Children are detached last to first, each told once.
    while (!mChildren.isEmpty()) {
        QCPLayerable *child = mChildren.last();
        if (child->mLayer) {
            // removeChild() shortens the list, which lets the loop advance. The pointer is cleared
            // before the signal, so a slot already finds the child without a layer.
            child->mLayer->removeChild(child);
            child->mLayer = nullptr;
            emit child->layerChanged(nullptr);
        } else {
            // A child without a layer pointer can't be removed through it. Dropping the entry
            // directly keeps the loop from running forever.
            mChildren.removeLast();
        }
    }
    if (mParentPlot && mParentPlot->currentLayer() == this)
        qDebug() << "virtual QCPLayer::~QCPLayer()"
                 << "The parent plot's mCurrentLayer will be a dangling pointer. Should have been "
                    "set to a valid layer or nullptr beforehand.";
    if (mParentPlot)
        mParentPlot->layerDestroyed(this);
}

void QCPLayer::draw(QPainter *painter)
{
    // Iterates over a copy, so a draw() that moves layerables between layers doesn't disturb the
    // loop. The entries are plain pointers, so draw() must not delete a layerable that is still to
    // come.
    const QList<QCPLayerable *> snapshot = mChildren;
    for (QCPLayerable *child : snapshot) {
        if (!child->realVisibility())
            continue;
        // Saving and restoring around each child keeps its clip, pen and hints from reaching the
        // next one.
        painter->save();
        // The clip is moved up one pixel: a rectangle covering rows 10 to 109 lets rows 9 to 108
        // through.
        painter->setClipRect(child->clipRect().translated(0, -1));
        child->applyDefaultAntialiasingHint(painter);
        child->draw(painter);
        painter->restore();
    }
}

void QCPLayer::replot()
{
    // Redraws the whole plot, not this layer alone.
    if (mParentPlot)
        mParentPlot->replot();
}

void QCPLayer::addChild(QCPLayerable *layerable, bool prepend)
{
    // A second entry would draw the layerable twice and leave a stale pointer after one
    // removeChild().
    if (mChildren.contains(layerable)) {
        qDebug() << "void QCPLayer::addChild(QCPLayerable *, bool)"
                 << "layerable is already child of this layer" << quintptr(layerable);
        return;
    }
    // The first child is painted first and so lies beneath the others.
    if (prepend)
        mChildren.prepend(layerable);
    else
        mChildren.append(layerable);
}

void QCPLayer::removeChild(QCPLayerable *layerable)
{
    if (!mChildren.removeOne(layerable))
        qDebug() << "void QCPLayer::removeChild(QCPLayerable *)"
                 << "layerable is not child of this layer" << quintptr(layerable);
}

QCPLayerable::QCPLayerable(QCustomPlot *plot, QString targetLayer, QCPLayerable *parentLayerable)
    : QObject(plot), mParentPlot(plot), mParentLayerable(parentLayerable)
{
    // Without a plot there is no layer to join. initializeParentPlot() can set the plot later but
    // assigns no layer, so that remains a separate step.
    if (!mParentPlot)
        return;
    if (targetLayer.isEmpty()) {
        if (mParentPlot->currentLayer())
            moveToLayer(mParentPlot->currentLayer(), false);
    } else if (!setLayer(targetLayer)) {
        qDebug() << "QCPLayerable::QCPLayerable(QCustomPlot *, QString, QCPLayerable *)"
                 << "setting QCPlayerable initial layer to" << targetLayer << "failed.";
    }
}

QCPLayerable::~QCPLayerable()
{
    // Keeps the layer from holding a pointer to a destroyed object. No layerChanged() is emitted
    // on this path.
    if (mLayer) {
        mLayer->removeChild(this);
        mLayer = nullptr;
    }
}

bool QCPLayerable::setLayer(QCPLayer *layer)
{
    return moveToLayer(layer, false);
}

bool QCPLayerable::setLayer(const QString &layerName)
{
    if (!mParentPlot) {
        qDebug() << "bool QCPLayerable::setLayer(const QString &)" << "no parent QCustomPlot set";
        return false;
    }
    if (QCPLayer *l = mParentPlot->layer(layerName))
        return moveToLayer(l, false);
    qDebug() << "bool QCPLayerable::setLayer(const QString &)" << "there is no layer with name"
             << layerName;
    return false;
}

bool QCPLayerable::realVisibility() const
{
    // Climbs from this layerable through its parents, and one hidden parent or layer is enough to
    // hide it. Having no layer does not count as hidden.
    const QCPLayerable *l = this;
    while (l) {
        if (!l->mVisible)
            return false;
        if (l->mLayer && !l->mLayer->visible())
            return false;
        l = l->mParentLayerable.data();
    }
    return true;
}

void QCPLayerable::initializeParentPlot(QCustomPlot *parentPlot)
{
    // The plot can be set just once, and a later call is logged and changes nothing.
    if (mParentPlot) {
        qDebug() << "void QCPLayerable::initializeParentPlot(QCustomPlot *)"
                 << "called with mParentPlot already initialized";
        return;
    }
    if (!parentPlot)
        qDebug() << "void QCPLayerable::initializeParentPlot(QCustomPlot *)"
                 << "called with parentPlot zero";
    mParentPlot = parentPlot;
    // Called after the pointer is stored, so an override can already use the plot.
    parentPlotInitialized(mParentPlot);
}

// All checks come before the first change, so a false result leaves the layerable where it was.
// Passing nullptr takes it off its layer and succeeds.
bool QCPLayerable::moveToLayer(QCPLayer *layer, bool prepend)
{
    if (layer && !mParentPlot) {
        qDebug() << "bool QCPLayerable::moveToLayer(QCPLayer *, bool)" << "no parent QCustomPlot set";
        return false;
    }
    if (layer && layer->parentPlot() != mParentPlot) {
        qDebug() << "bool QCPLayerable::moveToLayer(QCPLayer *, bool)" << "layer" << layer->name()
                 << "is not in same QCustomPlot as this layerable";
        return false;
    }
    QCPLayer *oldLayer = mLayer;
    // Moving to the same layer still removes and adds it again. This changes its place in the
    // drawing order to the front or back of the list, but emits no signal.
    if (mLayer)
        mLayer->removeChild(this);
    mLayer = layer;
    if (mLayer)
        mLayer->addChild(this, prepend);
    if (mLayer != oldLayer)
        emit layerChanged(mLayer);
    return true;
}

void QCPLayerable::disableAntialiasing(QPainter *painter) const
{
    painter->setRenderHint(QPainter::Antialiasing, false);
}

void QCPLayerable::parentPlotInitialized(QCustomPlot *) {}

QRect QCPLayerable::clipRect() const
{
    return mParentPlot ? mParentPlot->viewport() : QRect();
}

// Qt creates mouse events as accepted, so these defaults decline them explicitly. A subclass that
// wants an event overrides the handler.
void QCPLayerable::mousePressEvent(QMouseEvent *event) { event->ignore(); }
void QCPLayerable::mouseMoveEvent(QMouseEvent *event) { event->ignore(); }
void QCPLayerable::mouseReleaseEvent(QMouseEvent *event) { event->ignore(); }
void QCPLayerable::mouseDoubleClickEvent(QMouseEvent *event) { event->ignore(); }
void QCPLayerable::wheelEvent(QWheelEvent *event) { event->ignore(); }
