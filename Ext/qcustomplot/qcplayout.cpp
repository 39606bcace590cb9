#include "qcustomplot/qcplayout.h"

#include "qcustomplot/qcustomplot.h"

#include <QDebug>

#include <cmath>

void QCPLayout::update(UpdatePhase phase)
{
    QCPLayoutElement::update(phase);
    if (phase == upLayout)
        updateLayout();
    const int count = elementCount();
    for (int i = 0; i < count; ++i) {
        if (QCPLayoutElement *el = elementAt(i))
            el->update(phase);
    }
}

QList<QCPLayoutElement *> QCPLayout::elements(bool recursive) const
{
    const int count = elementCount();
    QList<QCPLayoutElement *> result;
    result.reserve(count);
    for (int i = 0; i < count; ++i)
        result.append(elementAt(i));
    if (recursive) {
        for (int i = 0; i < count; ++i) {
            if (result.at(i))
                result << result.at(i)->elements(true);
        }
    }
    return result;
}

bool QCPLayout::removeAt(int index)
{
    if (QCPLayoutElement *el = takeAt(index)) {
        delete el;
        return true;
    }
    return false;
}

bool QCPLayout::remove(QCPLayoutElement *element)
{
    if (take(element)) {
        delete element;
        return true;
    }
    return false;
}

void QCPLayout::clear()
{
    for (int i = elementCount() - 1; i >= 0; --i) {
        if (elementAt(i))
            removeAt(i);
    }
    simplify();
}

void QCPLayout::sizeConstraintsChanged() const
{
    if (QCPLayout *l = qobject_cast<QCPLayout *>(parent()))
        l->sizeConstraintsChanged();
}

void QCPLayout::adoptElement(QCPLayoutElement *element)
{
    if (!element) {
        qDebug() << "void QCPLayout::adoptElement(QCPLayoutElement *)" << "Null element passed";
        return;
    }
    element->mParentLayout = this;
    element->setParentLayerable(this);
    element->setParent(this);
    if (!element->parentPlot())
        element->initializeParentPlot(mParentPlot);
    element->layoutChanged();
}

void QCPLayout::releaseElement(QCPLayoutElement *element)
{
    if (!element) {
        qDebug() << "void QCPLayout::releaseElement(QCPLayoutElement *)" << "Null element passed";
        return;
    }
    element->mParentLayout = nullptr;
    element->setParentLayerable(nullptr);
    element->setParent(mParentPlot);
}

static int roundHalfAway(double v)
{
    return v >= 0 ? int(std::floor(v + 0.5)) : -int(std::floor(-v + 0.5));
}

QVector<int> QCPLayout::getSectionSizes(QVector<int> maxSizes, QVector<int> minSizes,
                                        QVector<double> stretchFactors, int totalSize) const
{
    static const char sig[] =
        "QVector<int> QCPLayout::getSectionSizes(QVector<int>, QVector<int>, QVector<double>, int) const";
    if (maxSizes.size() != minSizes.size() || minSizes.size() != stretchFactors.size()) {
        qDebug() << sig << "Passed vector sizes aren't equal:" << maxSizes << minSizes
                 << stretchFactors;
        return {};
    }
    if (stretchFactors.isEmpty())
        return {};
    const int n = stretchFactors.size();
    QVector<double> sectionSizes(n, 0.0);

    int minSum = 0;
    for (int m : minSizes)
        minSum += m;
    if (totalSize < minSum) {
        // Too small: share the total in proportion to the minimum sizes.
        for (int i = 0; i < n; ++i) {
            stretchFactors[i] = minSizes.at(i);
            minSizes[i] = 0;
        }
    }

    QList<int> minimumLockedSections;
    QList<int> unfinishedSections;
    for (int i = 0; i < n; ++i)
        unfinishedSections.append(i);
    double freeSize = totalSize;

    int outerIterations = 0;
    while (!unfinishedSections.isEmpty() && outerIterations < n * 2) {
        ++outerIterations;
        int innerIterations = 0;
        while (!unfinishedSections.isEmpty() && innerIterations < n * 2) {
            ++innerIterations;
            int nextId = -1;
            double nextMax = 1e12;
            for (int secId : unfinishedSections) {
                const double hitsMaxAt = (maxSizes.at(secId) - sectionSizes.at(secId))
                    / stretchFactors.at(secId);
                if (hitsMaxAt < nextMax) {
                    nextMax = hitsMaxAt;
                    nextId = secId;
                }
            }
            double stretchSum = 0;
            for (int secId : unfinishedSections)
                stretchSum += stretchFactors.at(secId);
            const double evenShare = freeSize / stretchSum;
            if (nextMax < evenShare) {
                for (int secId : unfinishedSections) {
                    sectionSizes[secId] += nextMax * stretchFactors.at(secId);
                    freeSize -= nextMax * stretchFactors.at(secId);
                }
                if (nextId >= 0)
                    unfinishedSections.removeOne(nextId);
            } else {
                for (int secId : unfinishedSections)
                    sectionSizes[secId] += evenShare * stretchFactors.at(secId);
                unfinishedSections.clear();
            }
        }
        if (innerIterations == n * 2)
            qDebug() << sig
                     << "Exceeded maximum expected inner iteration count, layouting aborted. Input was:"
                     << maxSizes << minSizes << stretchFactors << totalSize;

        bool foundMinimumViolation = false;
        for (int i = 0; i < n; ++i) {
            if (minimumLockedSections.contains(i))
                continue;
            if (sectionSizes.at(i) < minSizes.at(i)) {
                sectionSizes[i] = minSizes.at(i);
                minimumLockedSections.append(i);
                foundMinimumViolation = true;
            }
        }
        if (foundMinimumViolation) {
            freeSize = totalSize;
            for (int i = 0; i < n; ++i) {
                if (minimumLockedSections.contains(i))
                    freeSize -= sectionSizes.at(i);
                else
                    unfinishedSections.append(i);
            }
            for (int secId : unfinishedSections)
                sectionSizes[secId] = 0;
        }
    }
    if (outerIterations == n * 2)
        qDebug() << sig
                 << "Exceeded maximum expected outer iteration count, layouting aborted. Input was:"
                 << maxSizes << minSizes << stretchFactors << totalSize;

    QVector<int> result(n);
    for (int i = 0; i < n; ++i)
        result[i] = std::isfinite(sectionSizes.at(i)) ? roundHalfAway(sectionSizes.at(i)) : 0;
    return result;
}

QSize QCPLayout::effectiveMinimumOuterSize(const QCPLayoutElement *element)
{
    QSize minOuterHint = element->minimumOuterSizeHint();
    QSize minOuter = element->minimumSize();
    const bool inner = element->sizeConstraintRect() == scrInnerRect;
    if (minOuter.width() > 0 && inner)
        minOuter.rwidth() += element->margins().left() + element->margins().right();
    if (minOuter.height() > 0 && inner)
        minOuter.rheight() += element->margins().top() + element->margins().bottom();
    return QSize(minOuter.width() > 0 ? minOuter.width() : minOuterHint.width(),
                 minOuter.height() > 0 ? minOuter.height() : minOuterHint.height());
}

QSize QCPLayout::effectiveMaximumOuterSize(const QCPLayoutElement *element)
{
    QSize maxOuterHint = element->maximumOuterSizeHint();
    QSize maxOuter = element->maximumSize();
    const bool inner = element->sizeConstraintRect() == scrInnerRect;
    if (maxOuter.width() < sizeUnset && inner)
        maxOuter.rwidth() += element->margins().left() + element->margins().right();
    if (maxOuter.height() < sizeUnset && inner)
        maxOuter.rheight() += element->margins().top() + element->margins().bottom();
    return QSize(maxOuter.width() < sizeUnset ? maxOuter.width() : maxOuterHint.width(),
                 maxOuter.height() < sizeUnset ? maxOuter.height() : maxOuterHint.height());
}
