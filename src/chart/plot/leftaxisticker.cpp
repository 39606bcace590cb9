/*
 * Forwards tick step and tick positions to the wrapped ticker, so both price scales mark the same
 * rows, and decides only which symbol's prices the label texts show.
 */
#include "chart/plot/leftaxisticker.h"

#include "chart/data/chartdatacontainer.h"
#include "chart/plot/priceaxisticker.h"
#include "chart/plot/tnaxis.h"

LeftAxisTicker::LeftAxisTicker(const QSharedPointer<PriceAxisTicker> &ticker)
    : mTicker(ticker)
{
}

LeftAxisTicker::~LeftAxisTicker() = default;

double LeftAxisTicker::getTickStep(const QCPRange &range)
{
    return mTicker->getTickStep(range);
}

QVector<double> LeftAxisTicker::createTickVector(double tickStep, const QCPRange &range)
{
    return mTicker->createTickVector(tickStep, range);
}

QList<QString> LeftAxisTicker::createLabelVector(const QVector<double> &ticks,
                                                 const QLocale &locale, QChar formatChar,
                                                 int precision)
{
    // The container is reached through the wrapped ticker's axis and its flag is read on each
    // call; without a container the first symbol's labels are used.
    const ChartDataContainer *cd = mTicker->axis()->chartData();
    if (cd && cd->chart2Active)
        return mTicker->createSecondLabelVector(ticks, locale, formatChar, precision);
    return mTicker->createLabelVector(ticks, locale, formatChar, precision);
}
