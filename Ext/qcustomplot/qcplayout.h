#ifndef QCPLAYOUT_H
#define QCPLAYOUT_H

#include "qcustomplot/qcplayoutelement.h"

#include <QVector>

// A layout element that places child elements in cells.
class QCPLayout : public QCPLayoutElement
{
    Q_OBJECT
public:
    QCPLayout() = default;

    void update(UpdatePhase phase) override;
    QList<QCPLayoutElement *> elements(bool recursive) const override;

    virtual int elementCount() const = 0;
    virtual QCPLayoutElement *elementAt(int index) const = 0;
    virtual QCPLayoutElement *takeAt(int index) = 0;
    virtual bool take(QCPLayoutElement *element) = 0;
    virtual void simplify() {}
    virtual void updateLayout() {}

    bool removeAt(int index);
    bool remove(QCPLayoutElement *element);
    void clear();

    void sizeConstraintsChanged() const;

    QVector<int> getSectionSizes(QVector<int> maxSizes, QVector<int> minSizes,
                                 QVector<double> stretchFactors, int totalSize) const;
    static QSize effectiveMinimumOuterSize(const QCPLayoutElement *element);
    static QSize effectiveMaximumOuterSize(const QCPLayoutElement *element);

protected:
    void adoptElement(QCPLayoutElement *element);
    void releaseElement(QCPLayoutElement *element);
};

#endif // QCPLAYOUT_H
