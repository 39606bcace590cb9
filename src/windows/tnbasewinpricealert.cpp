// The window base's price-line alert: one alert line against a trade price, for every
// window that watches alert lines.
#include "windows/tnbasewin.h"

#include "chart/data/chartdataitem.h"
#include "chart/overlays/lineitem.h"
#include "chart/overlays/tnlines.h"
#include "hub/tndata.h"
#include "app/tnutils.h"

#include <limits>

bool TnBaseWin::priceReachesLine(const LineItem &line, double price)
{
    return priceEqual(price, line.price) || (price > line.price && line.alertSide == 1)
           || (price < line.price && line.alertSide == -1);
}

bool TnBaseWin::checkPriceAlertLine(LineItem &line, double price, SymbolInfoItem *sym,
                                    int contrId)
{
    if (!priceReachesLine(line, price))
        return false;
    // The line's own link fields name its server row (a future's row sid is a contract).
    if (line.idAlert > 0)
        hub->removeServerAlertRow(line.sid, line.idAlert);
    line.alertFired = true;
    if (hub->lines)
        hub->lines->changed = true;
    if (hub->alertsDisabled)
        return true;
    // The alert may run the event loop (a dialog); the line's list may change meanwhile.
    const LineItem fired = line;
    const QString text = tr("Price") + QLatin1Char(' ')
                         + (fired.alertSide == 1 ? tr("Above") : tr("Below")) + QLatin1Char(' ')
                         + TnData::priceToStr(sym, fired.price, 0);
    const bool beep = hub->alertProp.getBool(QStringLiteral("PriceAlertBeep"));
    const QUrl sound =
            TnUtils::getSoundUrl(hub->alertProp.getString(QStringLiteral("PriceAlertSound")), QString());
    showLocalAlert(sym, fired.uuid, TnData::priceToStr(sym, price, 0), LimitTypes::price, true,
                   fired.alertSend && fired.idAlert <= 0, text, beep, sound, fired.alertFocus,
                   fired.alertRepeat, fired.alertMsg, text, contrId, 0,
                   std::numeric_limits<double>::quiet_NaN());
    return true;
}
