#include "chart/plot/equityaxisticker.h"

#include "hub/tndata.h"

QString EquityAxisTicker::getTickLabel(double tick, const QLocale &, QChar, int)
{
    return TnData::volumeToShortStrStatic(qint64(tick));
}
