#ifndef PRICEAXISTICKER_H
#define PRICEAXISTICKER_H

#include "qcustomplot/qcaxisticker.h"

class TnAxis;

// Price ticks at multiples of a rounded number of tick sizes, at least two label heights
// apart, written in the instrument's format and as prices of the second symbol.
class PriceAxisTicker : public QCPAxisTicker
{
public:
    explicit PriceAxisTicker(TnAxis *axis);
    ~PriceAxisTicker() override;

    void resetCache();
    TnAxis *axis() const { return mAxis; }
    int labelHeight() const { return mLabelHeight; }

    // Number of tick sizes between two ticks for a span of n tick sizes.
    static qint64 stepCount(qint64 n);

    double getTickStep(const QCPRange &range) override;
    QVector<double> createTickVector(double tickStep, const QCPRange &range) override;
    QList<QString> createLabelVector(const QVector<double> &ticks, const QLocale &locale,
                                     QChar formatChar, int precision) override;
    virtual QList<QString> createSecondLabelVector(const QVector<double> &ticks,
                                                   const QLocale &locale, QChar formatChar,
                                                   int precision);

private:
    TnAxis *mAxis;
    qint32 mLabelHeight = 0;
    QVector<double> mTicks;
    QList<QString> mLabels;
    QList<QString> mSecondLabels;
};

#endif // PRICEAXISTICKER_H
