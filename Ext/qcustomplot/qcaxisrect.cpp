/*
 * Manages the axes around one rectangular plot area: it creates, looks up and removes them per
 * side, and paints the background behind them. Automatic margins come from stacking the axes of a
 * side outward, each starting where the one before it ends. The first axis rect also fills the
 * plot's shortcut pointers such as bottomAxis, but only where they are still null. The inset
 * layout is updated from here, one phase at a time.
 */
#include "qcustomplot/qcaxisrect.h"

#include "qcustomplot/qcaxisticker.h"
#include "qcustomplot/qcpabstractplottable.h"
#include "qcustomplot/qcplayoutinset.h"
#include "qcustomplot/qcustomplot.h"

#include <QDebug>
#include <QPainter>

QCPAxisRect::QCPAxisRect(QCustomPlot *parentPlot, bool setupDefaultAxes)
    : QCPLayoutElement(parentPlot), mInsetLayout(new QCPLayoutInset)
{
    mInsetLayout->initializeParentPlot(mParentPlot);
    mInsetLayout->setParentLayerable(this);
    mInsetLayout->setParent(this);
    setMinimumSize(50, 50);
    setMinimumMargins(QMargins(15, 15, 15, 15));
    mAxes.insert(QCPAxis::atLeft, {});
    mAxes.insert(QCPAxis::atRight, {});
    mAxes.insert(QCPAxis::atTop, {});
    mAxes.insert(QCPAxis::atBottom, {});
    if (setupDefaultAxes) {
        addAxis(QCPAxis::atBottom);
        addAxis(QCPAxis::atLeft);
        QCPAxis *top = addAxis(QCPAxis::atTop);
        QCPAxis *right = addAxis(QCPAxis::atRight);
        top->setVisible(false);
        right->setVisible(false);
    }
}

QCPAxisRect::~QCPAxisRect()
{
    delete mInsetLayout;
    mInsetLayout = nullptr;
    // removeAxis() changes the lists in mAxes, so the loop runs over a copy.
    const QList<QCPAxis *> all = axes();
    for (QCPAxis *a : all)
        removeAxis(a);
}

void QCPAxisRect::setBackground(const QPixmap &pm)
{
    mBackgroundPixmap = pm;
    // The cached scaled image must go too: paintBackground() compares sizes only and would keep
    // showing the old picture.
    mScaledBackgroundPixmap = QPixmap();
}

void QCPAxisRect::setBackground(const QPixmap &pm, bool scaled, Qt::AspectRatioMode mode)
{
    setBackground(pm);
    mBackgroundScaled = scaled;
    mBackgroundScaledMode = mode;
}

int QCPAxisRect::axisCount(QCPAxis::AxisType type) const
{
    return mAxes.value(type).size();
}

QCPAxis *QCPAxisRect::axis(QCPAxis::AxisType type, int index) const
{
    const QList<QCPAxis *> list = mAxes.value(type);
    if (index >= 0 && index < list.size())
        return list.at(index);
    qDebug() << "QCPAxis *QCPAxisRect::axis(QCPAxis::AxisType, int) const"
             << "Axis index out of bounds:" << index;
    return nullptr;
}

QList<QCPAxis *> QCPAxisRect::axes(QCPAxis::AxisTypes types) const
{
    QList<QCPAxis *> result;
    if (types.testFlag(QCPAxis::atLeft))
        result << mAxes.value(QCPAxis::atLeft);
    if (types.testFlag(QCPAxis::atRight))
        result << mAxes.value(QCPAxis::atRight);
    if (types.testFlag(QCPAxis::atTop))
        result << mAxes.value(QCPAxis::atTop);
    if (types.testFlag(QCPAxis::atBottom))
        result << mAxes.value(QCPAxis::atBottom);
    return result;
}

QList<QCPAxis *> QCPAxisRect::axes() const
{
    QList<QCPAxis *> result;
    for (auto it = mAxes.cbegin(); it != mAxes.cend(); ++it)
        result << it.value();
    return result;
}

// Without an axis given, creates one. A given axis must have the same type, name this rect as its
// parent and not be in a list yet; otherwise nullptr is returned and nothing is changed.
QCPAxis *QCPAxisRect::addAxis(QCPAxis::AxisType type, QCPAxis *axis)
{
    static const char sig[] = "QCPAxis *QCPAxisRect::addAxis(QCPAxis::AxisType, QCPAxis *)";
    QCPAxis *newAxis = axis;
    if (!newAxis) {
        newAxis = new QCPAxis(this, type);
    } else {
        if (newAxis->axisType() != type) {
            qDebug() << sig << "passed axis has different axis type than specified in type parameter";
            return nullptr;
        }
        if (newAxis->axisRect() != this) {
            qDebug() << sig << "passed axis doesn't have this axis rect as parent axis rect";
            return nullptr;
        }
        if (axes().contains(newAxis)) {
            qDebug() << sig << "passed axis is already owned by this axis rect";
            return nullptr;
        }
    }
    mAxes[type].append(newAxis);
    // The shortcuts belong to the first axis rect, and the null checks let the first axis of a
    // side keep its place. A rect that becomes first later catches up in layoutChanged().
    if (mParentPlot && mParentPlot->axisRectCount() > 0 && mParentPlot->axisRect(0) == this) {
        switch (type) {
        case QCPAxis::atBottom:
            if (!mParentPlot->bottomAxis)
                mParentPlot->bottomAxis = newAxis;
            break;
        case QCPAxis::atLeft:
            if (!mParentPlot->leftAxis)
                mParentPlot->leftAxis = newAxis;
            break;
        case QCPAxis::atTop:
            if (!mParentPlot->topAxis)
                mParentPlot->topAxis = newAxis;
            break;
        case QCPAxis::atRight:
            if (!mParentPlot->rightAxis)
                mParentPlot->rightAxis = newAxis;
            break;
        }
    }
    return newAxis;
}

QList<QCPAxis *> QCPAxisRect::addAxes(QCPAxis::AxisTypes types)
{
    QList<QCPAxis *> result;
    static const QCPAxis::AxisType order[] = {QCPAxis::atLeft, QCPAxis::atRight, QCPAxis::atTop,
                                              QCPAxis::atBottom};
    for (QCPAxis::AxisType t : order) {
        if (types.testFlag(t))
            result << addAxis(t);
    }
    return result;
}

bool QCPAxisRect::removeAxis(QCPAxis *axis)
{
    for (auto it = mAxes.begin(); it != mAxes.end(); ++it) {
        QList<QCPAxis *> &list = it.value();
        if (!list.contains(axis))
            continue;
        // updateAxisOffsets() leaves the first axis's offset alone, so the successor must inherit
        // it; otherwise it would stay out at its old stacked position.
        if (list.first() == axis && list.size() > 1)
            list.at(1)->setOffset(axis->offset());
        list.removeOne(axis);
        // The plot is told before the delete, while the pointer is still valid.
        if (QCustomPlot *plot = qobject_cast<QCustomPlot *>(mParentPlot))
            plot->axisRemoved(axis);
        delete axis;
        return true;
    }
    // Printed as a number, since streaming the pointer itself would read from an object that may
    // no longer exist.
    qDebug() << "bool QCPAxisRect::removeAxis(QCPAxis *)" << "Axis isn't in axis rect:"
             << quintptr(axis);
    return false;
}

QList<QCPAbstractPlottable *> QCPAxisRect::plottables() const
{
    QList<QCPAbstractPlottable *> result;
    if (!mParentPlot)
        return result;
    for (int i = 0; i < mParentPlot->plottableCount(); ++i) {
        QCPAbstractPlottable *p = mParentPlot->plottable(i);
        // One matching axis is enough, and the single test lists a plottable once even if both its
        // axes are here.
        if ((p->keyAxis() && p->keyAxis()->axisRect() == this)
            || (p->valueAxis() && p->valueAxis()->axisRect() == this))
            result.append(p);
    }
    return result;
}

void QCPAxisRect::zoom(const QRectF &pixelRect)
{
    zoom(pixelRect, axes());
}

void QCPAxisRect::zoom(const QRectF &pixelRect, const QList<QCPAxis *> &affectedAxes)
{
    for (QCPAxis *a : affectedAxes) {
        if (!a) {
            qDebug() << "void QCPAxisRect::zoom(const QRectF &, const QList<QCPAxis *> &)"
                     << "a passed axis was zero";
            continue;
        }
        double p1, p2;
        if (a->orientation() == Qt::Horizontal) {
            p1 = pixelRect.left();
            p2 = pixelRect.left() + pixelRect.width();
        } else {
            p1 = pixelRect.top();
            p2 = pixelRect.top() + pixelRect.height();
        }
        // Sorting allows for a rect with negative width: left 100 and width -40 give 60 and 100.
        // Both edges are converted before the range changes; setting one bound first would shift
        // the mapping for the other.
        const double lo = qMin(p1, p2), up = qMax(p1, p2);
        a->setRangeBounds(a->pixelToCoord(lo), a->pixelToCoord(up));
    }
}

void QCPAxisRect::setupMirroredAxes(bool connectRanges)
{
    auto take = [this](QCPAxis::AxisType t) { return axisCount(t) > 0 ? axis(t, 0) : addAxis(t); };
    QCPAxis *bottom = take(QCPAxis::atBottom);
    QCPAxis *left = take(QCPAxis::atLeft);
    QCPAxis *top = take(QCPAxis::atTop);
    QCPAxis *right = take(QCPAxis::atRight);
    for (QCPAxis *a : {bottom, left, top, right})
        a->setVisible(true);
    top->setTickLabels(false);
    right->setTickLabels(false);
    // Copies the settings once. Only the range follows later, and only with connectRanges, in one
    // direction: zooming the top axis leaves the bottom one as it was.
    auto mirror = [](QCPAxis *from, QCPAxis *to) {
        to->setRange(from->range());
        to->setRangeReversed(from->rangeReversed());
        to->setScaleType(from->scaleType());
        to->setTicks(from->ticks());
        to->setNumberFormat(from->numberFormat());
        to->setNumberPrecision(from->numberPrecision());
        to->ticker()->setTickCount(from->ticker()->tickCount());
        to->ticker()->setTickOrigin(from->ticker()->tickOrigin());
    };
    mirror(bottom, top);
    mirror(left, right);
    if (connectRanges) {
        connect(bottom, SIGNAL(rangeChanged(QCPRange)), top, SLOT(setRange(QCPRange)));
        connect(left, SIGNAL(rangeChanged(QCPRange)), right, SLOT(setRange(QCPRange)));
    }
}

void QCPAxisRect::update(UpdatePhase phase)
{
    QCPLayoutElement::update(phase);
    // Ticks are computed for hidden axes too. The tick labels decide how wide the margins must be,
    // so they have to be ready before margins are measured.
    if (phase == upPreparation) {
        const QList<QCPAxis *> all = axes();
        for (QCPAxis *a : all)
            a->setupTickVectors();
    } else if (phase == upLayout) {
        // The inset layout needs its new rect before its own update for the same phase below.
        mInsetLayout->setOuterRect(rect());
    }
    mInsetLayout->update(phase);
}

QList<QCPLayoutElement *> QCPAxisRect::elements(bool recursive) const
{
    QList<QCPLayoutElement *> result;
    if (mInsetLayout) {
        result << mInsetLayout;
        if (recursive)
            result << mInsetLayout->elements(recursive);
    }
    return result;
}

void QCPAxisRect::applyDefaultAntialiasingHint(QPainter *painter) const
{
    painter->setRenderHint(QPainter::Antialiasing, false);
}

void QCPAxisRect::draw(QPainter *painter)
{
    paintBackground(painter);
}

void QCPAxisRect::paintBackground(QPainter *painter)
{
    if (mBackgroundBrush != Qt::NoBrush)
        painter->fillRect(mRect, mBackgroundBrush);
    if (mBackgroundPixmap.isNull())
        return;
    if (mBackgroundScaled) {
        // Works out the target size without scaling, so the costly smooth scaling runs only when
        // the size changes. A 200 by 100 image in a 400 by 400 rect becomes 400 by 200 with
        // KeepAspectRatio; with KeepAspectRatioByExpanding it becomes 800 by 400, and the source
        // rect cuts it to 400 by 400.
        const QSize scaledSize = mBackgroundPixmap.size().scaled(mRect.size(), mBackgroundScaledMode);
        if (mScaledBackgroundPixmap.size() != scaledSize)
            mScaledBackgroundPixmap = mBackgroundPixmap.scaled(mRect.size(), mBackgroundScaledMode,
                                                               Qt::SmoothTransformation);
        painter->drawPixmap(mRect.topLeft() + QPoint(0, -1), mScaledBackgroundPixmap,
                            QRect(0, 0, mRect.width(), mRect.height()) & mScaledBackgroundPixmap.rect());
    } else {
        painter->drawPixmap(mRect.topLeft() + QPoint(0, -1), mBackgroundPixmap,
                            QRect(0, 0, mRect.width(), mRect.height()));
    }
}

// Places each axis after the first at the outer end of its predecessor; the first one's offset
// stays as set. With three visible axes, a first offset of 0, margins of 40 and 30 and inner ticks
// of 5, the offsets are 0, 45 and 80.
void QCPAxisRect::updateAxisOffsets(QCPAxis::AxisType type)
{
    const QList<QCPAxis *> list = mAxes.value(type);
    if (list.isEmpty())
        return;
    // True while no visible axis has been met. The first visible one has no drawn axis further in
    // to collide with, so its inner ticks need no extra room.
    bool isFirstVisible = !list.first()->visible();
    for (int i = 1; i < list.size(); ++i) {
        int offset = list.at(i - 1)->offset() + list.at(i - 1)->calculateMargin();
        if (list.at(i)->visible()) {
            if (!isFirstVisible)
                offset += list.at(i)->tickLengthIn();
            isFirstVisible = false;
        }
        list.at(i)->setOffset(offset);
    }
}

int QCPAxisRect::calculateAutoMargin(QCP::MarginSide side)
{
    if (!mAutoMargins.testFlag(side))
        qDebug() << "virtual int QCPAxisRect::calculateAutoMargin(QCP::MarginSide)"
                 << "Called with side that isn't specified as auto margin";
    const QCPAxis::AxisType type = QCPAxis::marginSideToAxisType(side);
    // Must run first, as the sum below relies on the last axis's offset. In the example of
    // updateAxisOffsets(), a third margin of 20 gives 80 + 20 = 100.
    updateAxisOffsets(type);
    const QList<QCPAxis *> list = mAxes.value(type);
    if (list.isEmpty())
        return 0;
    return list.last()->offset() + list.last()->calculateMargin();
}

void QCPAxisRect::layoutChanged()
{
    // Fills in what addAxis() skipped while this rect was not yet the first one; shortcuts already
    // set are kept.
    if (!mParentPlot || mParentPlot->axisRectCount() == 0 || mParentPlot->axisRect(0) != this)
        return;
    if (axisCount(QCPAxis::atBottom) > 0 && !mParentPlot->bottomAxis)
        mParentPlot->bottomAxis = axis(QCPAxis::atBottom);
    if (axisCount(QCPAxis::atLeft) > 0 && !mParentPlot->leftAxis)
        mParentPlot->leftAxis = axis(QCPAxis::atLeft);
    if (axisCount(QCPAxis::atTop) > 0 && !mParentPlot->topAxis)
        mParentPlot->topAxis = axis(QCPAxis::atTop);
    if (axisCount(QCPAxis::atRight) > 0 && !mParentPlot->rightAxis)
        mParentPlot->rightAxis = axis(QCPAxis::atRight);
}
