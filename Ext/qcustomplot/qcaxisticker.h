/*
 * Declares a ticker whose stages are virtual, so a subclass can replace one and keep the rest. A
 * caller sets the options and calls generate(), which runs getTickStep(), createTickVector() and,
 * when labels are wanted, createLabelVector() in that order. The helpers below them only compute
 * and hold no state between calls.
 */
#ifndef QCAXISTICKER_H
#define QCAXISTICKER_H

#include "qcustomplot/qcprange.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QVector>

// Evenly spaced ticks with a readable step, labels by QLocale.
class QCPAxisTicker
{
public:
    QCPAxisTicker() = default;
    virtual ~QCPAxisTicker() = default;

    int tickStepStrategy() const { return mTickStepStrategy; }
    int tickCount() const { return mTickCount; }
    double tickOrigin() const { return mTickOrigin; }
    void setTickStepStrategy(int strategy) { mTickStepStrategy = strategy; }
    void setTickCount(int count);
    void setTickOrigin(double origin) { mTickOrigin = origin; }

    // Replaces the contents of ticks, and of tickLabels unless that is null, in which case no
    // labels are made.
    virtual void generate(const QCPRange &range, const QLocale &locale, QChar formatChar,
                          int precision, QVector<double> &ticks, QList<QString> *tickLabels);

    virtual double getTickStep(const QCPRange &range);
    // Called once per tick by createLabelVector(), so overriding it changes the text without
    // touching the positions.
    virtual QString getTickLabel(double tick, const QLocale &locale, QChar formatChar, int precision);
    virtual QVector<double> createTickVector(double tickStep, const QCPRange &range);
    virtual QList<QString> createLabelVector(const QVector<double> &ticks, const QLocale &locale,
                                             QChar formatChar, int precision);

    void trimTicks(const QCPRange &range, QVector<double> &ticks, bool keepOneOutlier) const;
    double pickClosest(double target, const QVector<double> &candidates) const;
    double getMantissa(double input, double *magnitude = nullptr) const;
    double cleanMantissa(double input) const;

protected:
    int mTickStepStrategy = 0;
    int mTickCount = 5;
    // Ticks lie at this value plus whole multiples of the step.
    double mTickOrigin = 0;
};

// Ticks at powers of a base for logarithmic axes.
class QCPAxisTickerLog : public QCPAxisTicker
{
public:
    QCPAxisTickerLog() = default;

    double logBase() const { return mLogBase; }
    void setLogBase(double base);

    QVector<double> createTickVector(double tickStep, const QCPRange &range) override;

protected:
    double mLogBase = 10.0;
    // Equals 1 / ln(mLogBase) and has to match the default base above.
    double mLogBaseLnInv = 0.4342944819032518;
};

#endif // QCAXISTICKER_H
