#ifndef EQUITYAXISTICKER_H
#define EQUITYAXISTICKER_H

#include "qcustomplot/qcaxisticker.h"

// Value axis of the equity curve: whole amounts with a K, M or B suffix. Ticks lie on
// whole amounts, and where two short texts would read the same every tick is written out
// in full, so no two labels repeat (a flat or empty curve shows one "0", not five).
class EquityAxisTicker : public QCPAxisTicker
{
public:
    double getTickStep(const QCPRange &range) override;
    QString getTickLabel(double tick, const QLocale &locale, QChar formatChar,
                         int precision) override;
    QList<QString> createLabelVector(const QVector<double> &ticks, const QLocale &locale,
                                     QChar formatChar, int precision) override;
};

#endif // EQUITYAXISTICKER_H
