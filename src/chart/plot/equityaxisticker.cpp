/*
 * Labels a value axis with whole amounts, taking the base class's ticks and swapping the short
 * texts for full ones when neighbours look alike.
 */
#include "chart/plot/equityaxisticker.h"

#include "hub/tndata.h"

#include <algorithm>
#include <cmath>

double EquityAxisTicker::getTickStep(const QCPRange &range)
{
    // Labels drop the fraction, so a step of 0.5 would show 2 and 2.5 both as 2.
    return std::max(1.0, QCPAxisTicker::getTickStep(range));
}

QString EquityAxisTicker::getTickLabel(double tick, const QLocale &, QChar, int)
{
    return TnData::volumeToShortStrStatic(qint64(tick));
}

QList<QString> EquityAxisTicker::createLabelVector(const QVector<double> &ticks,
                                                   const QLocale &locale, QChar formatChar,
                                                   int precision)
{
    QList<QString> labels = QCPAxisTicker::createLabelVector(ticks, locale, formatChar, precision);
    for (int i = 1; i < labels.size(); ++i) {
        // One equal pair is enough to rewrite the whole axis, so short and full forms never mix.
        if (labels.at(i) != labels.at(i - 1))
            continue;
        for (int k = 0; k < labels.size(); ++k)
            labels[k] = TnData::intToStr(qint64(ticks.at(k)));
        break;
    }
    return labels;
}
