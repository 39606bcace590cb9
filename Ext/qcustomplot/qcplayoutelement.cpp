#include "qcustomplot/qcplayoutelement.h"

#include "qcustomplot/qcplayout.h"
#include "qcustomplot/qcpmargingroup.h"

QCPLayoutElement::QCPLayoutElement(QCustomPlot *parentPlot) : QCPLayerable(parentPlot) {}

QCPLayoutElement::~QCPLayoutElement()
{
    setMarginGroup(QCP::msAll, nullptr);
    // A layout being torn down is no longer a QCPLayout here, so it is left alone.
    if (qobject_cast<QCPLayout *>(mParentLayout))
        mParentLayout->take(this);
}

void QCPLayoutElement::updateInnerRect()
{
    mRect = mOuterRect.adjusted(mMargins.left(), mMargins.top(), -mMargins.right(),
                                -mMargins.bottom());
}

void QCPLayoutElement::setOuterRect(const QRect &rect)
{
    if (mOuterRect == rect)
        return;
    mOuterRect = rect;
    updateInnerRect();
}

void QCPLayoutElement::setMargins(const QMargins &margins)
{
    if (mMargins == margins)
        return;
    mMargins = margins;
    updateInnerRect();
}

void QCPLayoutElement::setMinimumMargins(const QMargins &margins)
{
    if (mMinimumMargins != margins)
        mMinimumMargins = margins;
}

void QCPLayoutElement::setMinimumSize(const QSize &size)
{
    if (mMinimumSize == size)
        return;
    mMinimumSize = size;
    if (mParentLayout)
        mParentLayout->sizeConstraintsChanged();
}

void QCPLayoutElement::setMaximumSize(const QSize &size)
{
    if (mMaximumSize == size)
        return;
    mMaximumSize = size;
    if (mParentLayout)
        mParentLayout->sizeConstraintsChanged();
}

void QCPLayoutElement::setSizeConstraintRect(SizeConstraintRect constraintRect)
{
    if (mSizeConstraintRect == constraintRect)
        return;
    mSizeConstraintRect = constraintRect;
    if (mParentLayout)
        mParentLayout->sizeConstraintsChanged();
}

void QCPLayoutElement::setMarginGroup(QCP::MarginSides sides, QCPMarginGroup *group)
{
    static const QCP::MarginSide order[] = {QCP::msLeft, QCP::msRight, QCP::msTop, QCP::msBottom};
    for (QCP::MarginSide side : order) {
        if (!sides.testFlag(side) || marginGroup(side) == group)
            continue;
        if (QCPMarginGroup *old = marginGroup(side))
            old->removeChild(side, this);
        if (!group) {
            mMarginGroups.remove(side);
        } else {
            mMarginGroups[side] = group;
            group->addChild(side, this);
        }
    }
}

void QCPLayoutElement::update(UpdatePhase phase)
{
    if (phase != upMargins || mAutoMargins == QCP::msNone)
        return;
    static const QCP::MarginSide order[] = {QCP::msLeft, QCP::msRight, QCP::msTop, QCP::msBottom};
    QMargins newMargins = mMargins;
    for (QCP::MarginSide side : order) {
        if (!mAutoMargins.testFlag(side))
            continue;
        QCPMarginGroup *group = marginGroup(side);
        const int value = group ? group->commonMargin(side) : calculateAutoMargin(side);
        QCP::setMarginValue(newMargins, side,
                            qMax(value, QCP::getMarginValue(mMinimumMargins, side)));
    }
    setMargins(newMargins);
}

QSize QCPLayoutElement::minimumOuterSizeHint() const
{
    return QSize(mMargins.left() + mMargins.right(), mMargins.top() + mMargins.bottom());
}

QSize QCPLayoutElement::maximumOuterSizeHint() const
{
    return QSize(sizeUnset, sizeUnset);
}

QList<QCPLayoutElement *> QCPLayoutElement::elements(bool) const
{
    return {};
}

int QCPLayoutElement::calculateAutoMargin(QCP::MarginSide side)
{
    return qMax(QCP::getMarginValue(mMargins, side), QCP::getMarginValue(mMinimumMargins, side));
}

void QCPLayoutElement::layoutChanged() {}

void QCPLayoutElement::parentPlotInitialized(QCustomPlot *parentPlot)
{
    const QList<QCPLayoutElement *> children = elements(false);
    for (QCPLayoutElement *el : children) {
        if (el && !el->parentPlot())
            el->initializeParentPlot(parentPlot);
    }
}
