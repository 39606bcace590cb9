/*
 * Declares a layout whose per-element settings are reached by the same index as the element
 * itself.
 */
#ifndef QCPLAYOUTINSET_H
#define QCPLAYOUTINSET_H

#include "qcustomplot/qcplayout.h"

#include <QRectF>

// Places elements inside its rect, at fractions or aligned to the borders.
class QCPLayoutInset : public QCPLayout
{
    Q_OBJECT
public:
    enum InsetPlacement { ipFree = 0, ipBorderAligned = 1 };
    Q_ENUM(InsetPlacement)

    QCPLayoutInset() = default;
    ~QCPLayoutInset() override;

    // With an invalid index the getters log a message and return ipFree, no alignment or an empty
    // rect; the setters log and change nothing.
    InsetPlacement insetPlacement(int index) const;
    Qt::Alignment insetAlignment(int index) const;
    QRectF insetRect(int index) const;
    // The setters just store the value; the element moves at the next updateLayout.
    void setInsetPlacement(int index, InsetPlacement placement);
    void setInsetAlignment(int index, Qt::Alignment alignment);
    void setInsetRect(int index, const QRectF &rect);

    void updateLayout() override;
    int elementCount() const override { return mElements.size(); }
    QCPLayoutElement *elementAt(int index) const override;
    QCPLayoutElement *takeAt(int index) override;
    bool take(QCPLayoutElement *element) override;
    // Nothing to collapse, since takeAt removes the whole entry and leaves no empty cell.
    void simplify() override {}

    void addElement(QCPLayoutElement *element, Qt::Alignment alignment);
    void addElement(QCPLayoutElement *element, const QRectF &rect);

private:
    // Entry i of this list and the three below describes the same element, so their lengths must
    // match.
    QList<QCPLayoutElement *> mElements;
    QList<InsetPlacement> mInsetPlacement;
    QList<Qt::Alignment> mInsetAlignment;
    QList<QRectF> mInsetRect;
};

#endif // QCPLAYOUTINSET_H
