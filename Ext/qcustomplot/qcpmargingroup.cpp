/*
 * Keeps a list of member elements for each side and works out their shared margin on demand.
 * Elements join and leave through addChild and removeChild, while clear goes through the elements'
 * own setMarginGroup so that both ends of the link are undone. No result is cached: commonMargin
 * asks the members again at each call.
 */
#include "qcustomplot/qcpmargingroup.h"

#include "qcustomplot/qcplayoutelement.h"
#include "qcustomplot/qcustomplot.h"

#include <QDebug>

QCPMarginGroup::QCPMarginGroup(QCustomPlot *parentPlot) : QObject(parentPlot), mParentPlot(parentPlot)
{
    mChildren.insert(QCP::msLeft, {});
    mChildren.insert(QCP::msRight, {});
    mChildren.insert(QCP::msTop, {});
    mChildren.insert(QCP::msBottom, {});
}

QCPMarginGroup::~QCPMarginGroup()
{
    clear();
}

bool QCPMarginGroup::isEmpty() const
{
    for (auto it = mChildren.cbegin(); it != mChildren.cend(); ++it) {
        if (!it.value().isEmpty())
            return false;
    }
    return true;
}

void QCPMarginGroup::clear()
{
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it) {
        // setMarginGroup can lead back to removeChild, which changes the live list, so the loop
        // walks a copy.
        const QList<QCPLayoutElement *> snapshot = it.value();
        for (int i = snapshot.size() - 1; i >= 0; --i)
            snapshot.at(i)->setMarginGroup(it.key(), nullptr);
    }
}

int QCPMarginGroup::commonMargin(QCP::MarginSide side) const
{
    // Also the result for a side with no members, or with none that uses automatic margins there.
    int result = 0;
    const QList<QCPLayoutElement *> members = mChildren.value(side);
    for (QCPLayoutElement *el : members) {
        if (!el->autoMargins().testFlag(side))
            continue;
        // The minimum margin is a floor for each element: automatic 12 with minimum 20 counts as
        // 20, and another member at 15 leaves the result at 20.
        const int m = qMax(el->calculateAutoMargin(side),
                           QCP::getMarginValue(el->minimumMargins(), side));
        result = qMax(result, m);
    }
    return result;
}

void QCPMarginGroup::addChild(QCP::MarginSide side, QCPLayoutElement *element)
{
    QList<QCPLayoutElement *> &list = mChildren[side];
    if (list.contains(element)) {
        qDebug() << "void QCPMarginGroup::addChild(QCP::MarginSide, QCPLayoutElement *)"
                 << "element is already child of this margin group side" << quintptr(element);
        return;
    }
    list.append(element);
}

void QCPMarginGroup::removeChild(QCP::MarginSide side, QCPLayoutElement *element)
{
    if (!mChildren[side].removeOne(element))
        qDebug() << "void QCPMarginGroup::removeChild(QCP::MarginSide, QCPLayoutElement *)"
                 << "element is not child of this margin group side" << quintptr(element);
}
