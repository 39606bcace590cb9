#ifndef EQUITYAXISTICKER_H
#define EQUITYAXISTICKER_H

#include "qcustomplot/qcaxisticker.h"

// Value axis of the equity curve: whole amounts with a K, M or B suffix.
class EquityAxisTicker : public QCPAxisTicker
{
public:
    QString getTickLabel(double tick, const QLocale &locale, QChar formatChar,
                         int precision) override;
};

#endif // EQUITYAXISTICKER_H
