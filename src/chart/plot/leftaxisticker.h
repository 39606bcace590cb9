#ifndef LEFTAXISTICKER_H
#define LEFTAXISTICKER_H

#include "qcustomplot/qcaxisticker.h"

#include <QSharedPointer>

class PriceAxisTicker;

// Left price axis ticker: the right axis's ticks, labelled with the second symbol's
// prices while the chart shows one.
class LeftAxisTicker : public QCPAxisTicker
{
public:
    explicit LeftAxisTicker(const QSharedPointer<PriceAxisTicker> &ticker);
    ~LeftAxisTicker() override;

    double getTickStep(const QCPRange &range) override;
    QVector<double> createTickVector(double tickStep, const QCPRange &range) override;
    QList<QString> createLabelVector(const QVector<double> &ticks, const QLocale &locale,
                                     QChar formatChar, int precision) override;

private:
    QSharedPointer<PriceAxisTicker> mTicker;
};

#endif // LEFTAXISTICKER_H
