/*
 * Implements a layout whose elements are placed one by one inside its rect, independent of each
 * other. Parallel lists hold the element, its placement mode, its alignment and its fractional
 * rect, and one index addresses them together, so adding and taking must touch every list.
 * addElement first takes the element out of its old layout, and updateLayout later turns the
 * stored settings into pixel rects.
 */
#include "qcustomplot/qcplayoutinset.h"

#include <QDebug>

QCPLayoutInset::~QCPLayoutInset()
{
    // Has to run here: after this body the lists are destroyed, and virtual calls from a base
    // destructor would no longer reach the overrides of this class.
    clear();
}

// Returns from the enclosing function, so it must stand before the list access. The void setters
// pass an empty fallback, which leaves a plain return.
#define QCP_CHECK_INDEX(sig, fallback)                                                             \
    if (!elementAt(index)) {                                                                       \
        qDebug() << sig << "Invalid element index:" << index;                                     \
        return fallback;                                                                           \
    }

QCPLayoutInset::InsetPlacement QCPLayoutInset::insetPlacement(int index) const
{
    QCP_CHECK_INDEX("QCPLayoutInset::InsetPlacement QCPLayoutInset::insetPlacement(int) const", ipFree)
    return mInsetPlacement.at(index);
}

Qt::Alignment QCPLayoutInset::insetAlignment(int index) const
{
    QCP_CHECK_INDEX("Qt::Alignment QCPLayoutInset::insetAlignment(int) const", Qt::Alignment())
    return mInsetAlignment.at(index);
}

QRectF QCPLayoutInset::insetRect(int index) const
{
    QCP_CHECK_INDEX("QRectF QCPLayoutInset::insetRect(int) const", QRectF())
    return mInsetRect.at(index);
}

void QCPLayoutInset::setInsetPlacement(int index, InsetPlacement placement)
{
    QCP_CHECK_INDEX("void QCPLayoutInset::setInsetPlacement(int, QCPLayoutInset::InsetPlacement)", )
    mInsetPlacement[index] = placement;
}

void QCPLayoutInset::setInsetAlignment(int index, Qt::Alignment alignment)
{
    QCP_CHECK_INDEX("void QCPLayoutInset::setInsetAlignment(int, Qt::Alignment)", )
    mInsetAlignment[index] = alignment;
}

void QCPLayoutInset::setInsetRect(int index, const QRectF &rect)
{
    QCP_CHECK_INDEX("void QCPLayoutInset::setInsetRect(int, const QRectF &)", )
    mInsetRect[index] = rect;
}

#undef QCP_CHECK_INDEX

void QCPLayoutInset::updateLayout()
{
    const int x = mRect.x(), y = mRect.y(), w = mRect.width(), h = mRect.height();
    for (int i = 0; i < mElements.size(); ++i) {
        QCPLayoutElement *el = mElements.at(i);
        const QSize minSize = effectiveMinimumOuterSize(el);
        const QSize maxSize = effectiveMaximumOuterSize(el);
        QRect r;
        if (mInsetPlacement.at(i) == ipFree) {
            const QRectF f = mInsetRect.at(i);
            // Fractions are relative to the layout rect: with x 100 and width 400, a fraction rect
            // with x 0.25 and width 0.5 starts at 200 and is 200 wide.
            r = QRect(int(x + w * f.x()), int(y + h * f.y()), int(w * f.width()),
                      int(h * f.height()));
            // The maximum is applied last, so it wins if the limits conflict. The top left corner
            // stays put while the size is clamped.
            r.setWidth(qMin(qMax(r.width(), minSize.width()), maxSize.width()));
            r.setHeight(qMin(qMax(r.height(), minSize.height()), maxSize.height()));
        } else if (mInsetPlacement.at(i) == ipBorderAligned) {
            // Aligned elements get exactly their minimum size; the maximum plays no part.
            r.setSize(minSize);
            const Qt::Alignment al = mInsetAlignment.at(i);
            // Left is tested before right and wins if both flags are set. With neither flag the
            // element is centred: x 0, width 100 and minimum width 30 give 35.
            if (al & Qt::AlignLeft)
                r.moveLeft(x);
            else if (al & Qt::AlignRight)
                r.moveRight(x + w);
            else
                r.moveLeft(int(x + w * 0.5 - minSize.width() * 0.5));
            if (al & Qt::AlignTop)
                r.moveTop(y);
            else if (al & Qt::AlignBottom)
                r.moveBottom(y + h);
            else
                r.moveTop(int(y + h * 0.5 - minSize.height() * 0.5));
        }
        el->setOuterRect(r);
    }
}

QCPLayoutElement *QCPLayoutInset::elementAt(int index) const
{
    return index >= 0 && index < mElements.size() ? mElements.at(index) : nullptr;
}

QCPLayoutElement *QCPLayoutInset::takeAt(int index)
{
    if (QCPLayoutElement *el = elementAt(index)) {
        releaseElement(el);
        // The lists must drop the same index, or later elements would pick up a neighbour's
        // settings.
        mElements.removeAt(index);
        mInsetPlacement.removeAt(index);
        mInsetAlignment.removeAt(index);
        mInsetRect.removeAt(index);
        return el;
    }
    qDebug() << "virtual QCPLayoutElement *QCPLayoutInset::takeAt(int)"
             << "Attempt to take invalid index:" << index;
    return nullptr;
}

bool QCPLayoutInset::take(QCPLayoutElement *element)
{
    static const char sig[] = "virtual bool QCPLayoutInset::take(QCPLayoutElement *)";
    if (!element) {
        qDebug() << sig << "Can't take nullptr element";
        return false;
    }
    // Finds the index by a linear search and leaves the removal to takeAt, so the lists are kept
    // in step in one place.
    for (int i = 0; i < elementCount(); ++i) {
        if (elementAt(i) == element) {
            takeAt(i);
            return true;
        }
    }
    qDebug() << sig << "Element not in this layout, couldn't take";
    return false;
}

void QCPLayoutInset::addElement(QCPLayoutElement *element, Qt::Alignment alignment)
{
    if (!element) {
        qDebug() << "void QCPLayoutInset::addElement(QCPLayoutElement *, Qt::Alignment)"
                 << "Can't add nullptr element";
        return;
    }
    // Keeps the element in one layout at a time. If it already sits in this layout, its old entry
    // and settings go before the new ones are appended.
    if (element->layout())
        element->layout()->take(element);
    mElements.append(element);
    mInsetPlacement.append(ipBorderAligned);
    mInsetAlignment.append(alignment);
    // Not read while the element is aligned, but it keeps the lists equally long and applies if
    // setInsetPlacement switches to ipFree.
    mInsetRect.append(QRectF(0.6, 0.6, 0.4, 0.4));
    adoptElement(element);
}

void QCPLayoutInset::addElement(QCPLayoutElement *element, const QRectF &rect)
{
    if (!element) {
        qDebug() << "void QCPLayoutInset::addElement(QCPLayoutElement *, const QRectF &)"
                 << "Can't add nullptr element";
        return;
    }
    if (element->layout())
        element->layout()->take(element);
    mElements.append(element);
    mInsetPlacement.append(ipFree);
    // Takes effect after a switch to ipBorderAligned.
    mInsetAlignment.append(Qt::AlignRight | Qt::AlignTop);
    mInsetRect.append(rect);
    adoptElement(element);
}
