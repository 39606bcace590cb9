// The chart hotkey set's dialog and its result.
#include "chart.h"

#include "hub/tndata.h"

void Chart::hotkeyDialogShow()
{
    if (!hub)
        return;
    callQml("propertyDialogShow", {QStringLiteral("module_hotkey"), tr("HOTKEY"),
                                   QVariant::fromValue<QObject *>(&hub->hotkeyChart), true});
}

void Chart::propDialogRes(QString pDialog, TnBaseProp::DialogRes pRes)
{
    if (hub && pDialog == QLatin1String("module_hotkey"))
        hub->hotkeyChartDialogRes(pRes);
}
