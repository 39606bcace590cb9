#ifndef DATEAXISTICKER_H
#define DATEAXISTICKER_H

#include "qcustomplot/qcaxisticker.h"

class TnAxis;

// Bottom-axis ticker over bar indexes: time labels with a date line where the date
// changes, spaced so that neither collides; ticks and labels are cached between paints.
class DateAxisTicker : public QCPAxisTicker
{
public:
    explicit DateAxisTicker(TnAxis *axis);
    ~DateAxisTicker() override;

    void resetCache();

    double getTickStep(const QCPRange &range) override;
    QVector<double> createTickVector(double tickStep, const QCPRange &range) override;
    QList<QString> createLabelVector(const QVector<double> &ticks, const QLocale &locale,
                                     QChar formatChar, int precision) override;

    int barLabelWidth() const { return mBarLabelWidth; }
    int dateStep() const { return mDateStep; }
    QString dateFormat() const { return mDateFormat; }

private:
    bool isDailyTimeFrame() const;

    TnAxis *mAxis;
    qint32 mBarLabelWidth = 0;
    qint32 mBarLabelGap = 0;
    QString mDateFormat;
    qint32 mDateLabelWidth = 0;
    qint32 mDateStep = 0;
    double mCachedLower = -1;
    double mCachedUpper = -1;
    qint32 mCachedCount = 0;
    qint32 mCachedWidth = 0;
    QVector<double> mTicks;
    QList<QString> mLabels;
};

// lower < value < upper, each bound also matching within a relative 1e-12.
bool rangeContainsFuzzy(const QCPRange &range, double value);

#endif // DATEAXISTICKER_H
