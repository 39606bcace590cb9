#include "hub/tndata.h"

#include "chart/lineitem.h"
#include "market/symbolinfoitem.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHubPlot, "tarnex.hub.plot")

namespace {
constexpr qint32 kLtAlert = 1;

// Only an alert line at a price that is bound to a server alert takes part.
bool hasServerAlert(const LineItem &line)
{
    return line.linePos == LineTypes::LpPrice && line.lineType == kLtAlert && line.idAlert > 0;
}
} // namespace

// The server price alerts are kept by their own subsystem; until it keeps rows there is no
// row bound to a line, so nothing is moved or sent.
void TnData::moveServerAlert(const LineItem &line, const SymbolInfoItem *symbol)
{
    if (!hasServerAlert(line) || !symbol)
        return;
    qCDebug(lcHubPlot) << "no server alert row for alert" << line.idAlert << "of" << line.sid;
}

void TnData::updateServerAlert(const LineItem &line)
{
    if (!hasServerAlert(line))
        return;
    qCDebug(lcHubPlot) << "no server alert row for alert" << line.idAlert << "of" << line.sid;
}

void TnData::removeServerAlertRow(int sid, qint64 aid)
{
    const int row = priceAlertModel.indexOf(sid, aid);
    if (row >= 0)
        priceAlertModel.removeRows(row, 1);
}
