/*
 * Holds the plot together: it creates the layers, the grid layout and a first axis rect, keeps the
 * plottables and renders everything through a painter. toImage calls draw, which updates the
 * layout and then draws the layers in list order, so a layer's place in mLayers is its stacking
 * order. Layers also carry their own index, which updateLayerIndices must refresh after a change
 * to the list. Layout works on the rect given by setViewport.
 */
#include "qcustomplot/qcustomplot.h"

#include "qcustomplot/qcaxis.h"
#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qcpabstractplottable.h"
#include "qcustomplot/qcplayer.h"
#include "qcustomplot/qcplayoutgrid.h"
#include "qcustomplot/qcplayoutinset.h"

#include <QDebug>
#include <QPainter>

#include <utility>

QCustomPlot::QCustomPlot(QQuickItem *parent) : QQuickItem(parent)
{
    // The layers come first because the layout, axis rect and axes are assigned to them by name
    // below.
    mLayers.append(new QCPLayer(this, QStringLiteral("background")));
    mLayers.append(new QCPLayer(this, QStringLiteral("main")));
    mLayers.append(new QCPLayer(this, QStringLiteral("axes")));
    updateLayerIndices();
    // Plottables that have no layer when they are registered go to this one.
    setCurrentLayer(QStringLiteral("main"));

    mPlotLayout = new QCPLayoutGrid;
    // The grid is created without a plot and must know its plot before setLayer can look up a name
    // there.
    mPlotLayout->initializeParentPlot(this);
    mPlotLayout->setParent(this);
    mPlotLayout->setLayer(QStringLiteral("main"));

    QCPAxisRect *defaultAxisRect = new QCPAxisRect(this, true);
    mPlotLayout->addElement(0, 0, defaultAxisRect);
    // Shortcuts to axes that belong to the axis rect; axisRemoved resets them.
    bottomAxis = defaultAxisRect->axis(QCPAxis::atBottom);
    leftAxis = defaultAxisRect->axis(QCPAxis::atLeft);
    topAxis = defaultAxisRect->axis(QCPAxis::atTop);
    rightAxis = defaultAxisRect->axis(QCPAxis::atRight);
    defaultAxisRect->insetLayout()->setMargins(QMargins(12, 12, 12, 12));

    // The axis rect goes to the bottom and its axes to the top, so plottables on main are drawn
    // between them.
    defaultAxisRect->setLayer(QStringLiteral("background"));
    bottomAxis->setLayer(QStringLiteral("axes"));
    leftAxis->setLayer(QStringLiteral("axes"));
    topAxis->setLayer(QStringLiteral("axes"));
    rightAxis->setLayer(QStringLiteral("axes"));

    setViewport(QRect(0, 0, int(width()), int(height())));
    updateLayout();
}

QCustomPlot::~QCustomPlot()
{
    // Plottables go first, while the axes and layers they refer to still exist; the layers go
    // last.
    clearPlottables();
    delete mPlotLayout;
    mPlotLayout = nullptr;
    mCurrentLayer = nullptr;
    // The list is emptied before the layers are deleted, so a layerDestroyed call during deletion
    // finds nothing to remove and does not write an index into a layer already gone.
    const QList<QCPLayer *> layers = std::exchange(mLayers, {});
    qDeleteAll(layers);
}

void QCustomPlot::layerDestroyed(QCPLayer *layer)
{
    // A layer that has already left the list, as in removeLayer, needs no further work here.
    if (mLayers.removeOne(layer))
        updateLayerIndices();
}

void QCustomPlot::setViewport(const QRect &rect)
{
    mViewport = rect;
    if (mPlotLayout)
        mPlotLayout->setOuterRect(mViewport);
}

QCPLayer *QCustomPlot::layer(const QString &name) const
{
    for (QCPLayer *l : mLayers) {
        if (l->name() == name)
            return l;
    }
    // No message here, since addLayer uses this lookup to check that a name is free.
    return nullptr;
}

QCPLayer *QCustomPlot::layer(int index) const
{
    if (index >= 0 && index < mLayers.size())
        return mLayers.at(index);
    qDebug() << "QCPLayer *QCustomPlot::layer(int) const" << "index out of bounds:" << index;
    return nullptr;
}

bool QCustomPlot::setCurrentLayer(const QString &name)
{
    if (QCPLayer *l = layer(name))
        return setCurrentLayer(l);
    qDebug() << "bool QCustomPlot::setCurrentLayer(const QString &)"
             << "layer with name doesn't exist:" << name;
    return false;
}

bool QCustomPlot::setCurrentLayer(QCPLayer *layer)
{
    // Compares pointers without reading through them, so a foreign pointer is rejected before use.
    if (!mLayers.contains(layer)) {
        qDebug() << "bool QCustomPlot::setCurrentLayer(QCPLayer *)"
                 << "layer not a layer of this QCustomPlot:" << quintptr(layer);
        return false;
    }
    mCurrentLayer = layer;
    return true;
}

bool QCustomPlot::addLayer(const QString &name, QCPLayer *otherLayer, LayerInsertMode insertMode)
{
    static const char sig[] =
        "bool QCustomPlot::addLayer(const QString &, QCPLayer *, QCustomPlot::LayerInsertMode)";
    if (!otherLayer)
        otherLayer = mLayers.isEmpty() ? nullptr : mLayers.last();
    // With no layers otherLayer is still null, and this test rejects it before index() is called.
    if (!mLayers.contains(otherLayer)) {
        qDebug() << sig << "otherLayer not a layer of this QCustomPlot:" << quintptr(otherLayer);
        return false;
    }
    if (layer(name)) {
        qDebug() << sig << "A layer exists already with the name" << name;
        return false;
    }
    QCPLayer *newLayer = new QCPLayer(this, name);
    // Inserting at otherLayer's own index pushes that layer up and puts the new one below it. With
    // otherLayer at 1, limBelow inserts at 1 and limAbove at 2.
    mLayers.insert(otherLayer->index() + (insertMode == limAbove ? 1 : 0), newLayer);
    updateLayerIndices();
    return true;
}

bool QCustomPlot::removeLayer(QCPLayer *layer)
{
    static const char sig[] = "bool QCustomPlot::removeLayer(QCPLayer *)";
    if (!mLayers.contains(layer)) {
        qDebug() << sig << "layer not a layer of this QCustomPlot:" << quintptr(layer);
        return false;
    }
    if (mLayers.size() < 2) {
        qDebug() << sig << "can't remove last layer";
        return false;
    }
    const int removedIndex = layer->index();
    const bool isFirstLayer = removedIndex == 0;
    // Children go to the layer below, or to the one above if the lowest layer is removed.
    QCPLayer *targetLayer = isFirstLayer ? mLayers.at(1) : mLayers.at(removedIndex - 1);
    QList<QCPLayerable *> children = layer->children();
    // Children of the first layer are prepended one by one, which would turn their order round. To
    // get a, b, c from children a, b and a target holding c, b must go in first and then a.
    if (isFirstLayer)
        std::reverse(children.begin(), children.end());
    for (QCPLayerable *child : qAsConst(children))
        child->moveToLayer(targetLayer, isFirstLayer);
    // Without this mCurrentLayer would point to the deleted layer.
    if (layer == mCurrentLayer)
        setCurrentLayer(targetLayer);
    mLayers.removeOne(layer);
    delete layer;
    updateLayerIndices();
    return true;
}

bool QCustomPlot::moveLayer(QCPLayer *layer, QCPLayer *otherLayer, LayerInsertMode insertMode)
{
    static const char sig[] =
        "bool QCustomPlot::moveLayer(QCPLayer *, QCPLayer *, QCustomPlot::LayerInsertMode)";
    if (!mLayers.contains(layer)) {
        qDebug() << sig << "layer not a layer of this QCustomPlot:" << quintptr(layer);
        return false;
    }
    if (!mLayers.contains(otherLayer)) {
        qDebug() << sig << "otherLayer not a layer of this QCustomPlot:" << quintptr(otherLayer);
        return false;
    }
    const int from = layer->index();
    const int other = otherLayer->index();
    // The target index counts after the layer has left its old place. In A, B, C, putting C above
    // A is move(2, 1) and gives A, C, B, while putting A below C is move(0, 1) and gives B, A, C.
    // A layer moved relative to itself stays.
    if (from > other)
        mLayers.move(from, other + (insertMode == limAbove ? 1 : 0));
    else if (from < other)
        mLayers.move(from, other + (insertMode == limAbove ? 0 : -1));
    updateLayerIndices();
    return true;
}

void QCustomPlot::updateLayerIndices() const
{
    // Writes into the layers through the stored pointers, which a const method may do.
    for (int i = 0; i < mLayers.size(); ++i)
        mLayers.at(i)->mIndex = i;
}

bool QCustomPlot::registerPlottable(QCPAbstractPlottable *plottable)
{
    static const char sig[] = "bool QCustomPlot::registerPlottable(QCPAbstractPlottable *)";
    if (mPlottables.contains(plottable)) {
        qDebug() << sig << "plottable already added to this QCustomPlot:" << quintptr(plottable);
        return false;
    }
    if (plottable->parentPlot() != this) {
        qDebug() << sig << "plottable not created with this QCustomPlot as parent:"
                 << quintptr(plottable);
        return false;
    }
    mPlottables.append(plottable);
    // A layer chosen before registration is kept.
    if (!plottable->layer())
        plottable->moveToLayer(mCurrentLayer, false);
    return true;
}

QCPAbstractPlottable *QCustomPlot::plottable(int index)
{
    if (index >= 0 && index < mPlottables.size())
        return mPlottables.at(index);
    qDebug() << "QCPAbstractPlottable *QCustomPlot::plottable(int)" << "index out of bounds:" << index;
    return nullptr;
}

QCPAbstractPlottable *QCustomPlot::plottable()
{
    // Registration appends, so this is the plottable registered last.
    return mPlottables.isEmpty() ? nullptr : mPlottables.last();
}

bool QCustomPlot::removePlottable(QCPAbstractPlottable *plottable)
{
    if (!mPlottables.contains(plottable)) {
        qDebug() << "bool QCustomPlot::removePlottable(QCPAbstractPlottable *)"
                 << "plottable not in list:" << quintptr(plottable);
        return false;
    }
    delete plottable;
    mPlottables.removeOne(plottable);
    return true;
}

bool QCustomPlot::removePlottable(int index)
{
    if (index >= 0 && index < mPlottables.size())
        return removePlottable(mPlottables.at(index));
    qDebug() << "bool QCustomPlot::removePlottable(int)" << "index out of bounds:" << index;
    return false;
}

int QCustomPlot::clearPlottables()
{
    const int c = mPlottables.size();
    // Runs from the back because each removal shortens the list; the lower indices still to come
    // keep their meaning.
    for (int i = c - 1; i >= 0; --i)
        removePlottable(mPlottables.at(i));
    return c;
}

QList<QCPAxisRect *> QCustomPlot::axisRects() const
{
    QList<QCPAxisRect *> result;
    QList<QCPLayoutElement *> stack;
    if (mPlotLayout)
        stack.append(mPlotLayout);
    // Walks the element tree with an explicit stack instead of recursion. An axis rect is added to
    // the result when its parent is expanded, so direct children of the plot layout come first, in
    // their layout order.
    while (!stack.isEmpty()) {
        const QList<QCPLayoutElement *> subElements = stack.takeLast()->elements(false);
        for (QCPLayoutElement *el : subElements) {
            // An empty grid cell comes up as null.
            if (!el)
                continue;
            stack.append(el);
            if (QCPAxisRect *ar = qobject_cast<QCPAxisRect *>(el))
                result.append(ar);
        }
    }
    return result;
}

int QCustomPlot::axisRectCount() const
{
    return axisRects().size();
}

QCPAxisRect *QCustomPlot::axisRect(int index) const
{
    // The index refers to the order built by axisRects, and the tree is walked anew at each call,
    // so keep the list when looping.
    const QList<QCPAxisRect *> rects = axisRects();
    if (index >= 0 && index < rects.size())
        return rects.at(index);
    qDebug() << "QCPAxisRect *QCustomPlot::axisRect(int) const" << "invalid axis rect index" << index;
    return nullptr;
}

void QCustomPlot::axisRemoved(QCPAxis *axis)
{
    // Compares the pointer and does not read the axis.
    if (bottomAxis == axis)
        bottomAxis = nullptr;
    if (leftAxis == axis)
        leftAxis = nullptr;
    if (topAxis == axis)
        topAxis = nullptr;
    if (rightAxis == axis)
        rightAxis = nullptr;
}

void QCustomPlot::rescaleAxes(bool onlyVisiblePlottables)
{
    QList<QCPAxis *> allAxes;
    const QList<QCPAxisRect *> rects = axisRects();
    for (QCPAxisRect *rect : rects)
        allAxes << rect->axes();
    for (QCPAxis *a : qAsConst(allAxes))
        a->rescale(onlyVisiblePlottables);
}

void QCustomPlot::updateLayout()
{
    if (mPlotLayout) {
        // The order is fixed: margins have to be known before the layout pass can place elements
        // inside them.
        mPlotLayout->update(QCPLayoutElement::upPreparation);
        mPlotLayout->update(QCPLayoutElement::upMargins);
        mPlotLayout->update(QCPLayoutElement::upLayout);
    }
    // A directly connected slot must not call replot or updateLayout, since both emit this signal
    // again.
    emit afterLayout();
}

void QCustomPlot::replot()
{
    updateLayout();
    // Schedules a repaint; the pixels are made later, when the scene graph asks for the node.
    update();
}

void QCustomPlot::draw(QPainter *painter)
{
    // Repeated here so that a range change followed by a plain update() is still drawn with a
    // matching layout.
    updateLayout();
    for (QCPLayer *l : qAsConst(mLayers))
        l->draw(painter);
}

QImage QCustomPlot::toImage()
{
    QImage image(mViewport.width(), mViewport.height(), QImage::Format_RGB32);
    // An empty viewport gives a null image, returned unpainted.
    if (image.isNull())
        return image;
    // A solid colour is filled in directly; gradients, patterns and textures are painted by
    // fillRect below.
    image.fill(mBackgroundBrush.style() == Qt::SolidPattern ? mBackgroundBrush.color()
                                                            : QColor(Qt::transparent));
    QPainter painter(&image);
    if (painter.isActive()) {
        if (mBackgroundBrush.style() != Qt::NoBrush && mBackgroundBrush.style() != Qt::SolidPattern)
            painter.fillRect(mViewport, mBackgroundBrush);
        draw(&painter);
        painter.end();
    }
    return image;
}
