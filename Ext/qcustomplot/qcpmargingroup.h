/*
 * Declares a plot's margin group, whose joining and leaving methods are private and open to the
 * befriended element class.
 */
#ifndef QCPMARGINGROUP_H
#define QCPMARGINGROUP_H

#include "qcustomplot/qcp.h"

#include <QMap>
#include <QList>
#include <QObject>

class QCustomPlot;
class QCPLayoutElement;

// Makes one side of several elements share the largest automatic margin.
class QCPMarginGroup : public QObject
{
    Q_OBJECT
public:
    explicit QCPMarginGroup(QCustomPlot *parentPlot);
    ~QCPMarginGroup() override;

    // A copy, so it stays valid while members join or leave.
    QList<QCPLayoutElement *> elements(QCP::MarginSide side) const { return mChildren.value(side); }
    bool isEmpty() const;
    void clear();

    virtual int commonMargin(QCP::MarginSide side) const;

private:
    friend class QCPLayoutElement;
    void addChild(QCP::MarginSide side, QCPLayoutElement *element);
    void removeChild(QCP::MarginSide side, QCPLayoutElement *element);

    QCustomPlot *mParentPlot;
    // The elements are not owned; the destructor detaches them and does not delete them.
    QMap<QCP::MarginSide, QList<QCPLayoutElement *>> mChildren;
};

#endif // QCPMARGINGROUP_H
