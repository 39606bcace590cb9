// The chart window's history loading: apply checks, day-by-day requests, parse jobs,
// today's merge, progress and cancel.
#include "module/chart/chart.h"

#include "symbolinfoitem.h"
#include "tndata.h"

void Chart::onApplyClick()
{
    clearData();
}

void Chart::readControlPanel() {}
void Chart::requestDayData() {}
void Chart::loadJob(const JobParam &, const QString &) {}
void Chart::finishLoad() {}
void Chart::applySecondToday() {}
void Chart::buildStudies() {}
void Chart::fillOrderModel() {}
void Chart::updateLeftAxis() {}
void Chart::updateDomShown() {}
void Chart::updateChartTitle() {}
void Chart::checkDayChange() {}
int Chart::dataSymbolId(bool) const { return 0; }
int Chart::loadProgress() const { return 0; }
bool Chart::inTimeWindow(const QTime &) const { return true; }
void Chart::slot_NewSession(int, bool) {}
void Chart::slot_LoadJob(int) {}
void Chart::slot_SetNormalSize() {}
void Chart::slot_SystemResume() {}
void Chart::slot_ReloadMarketData(int) {}
void Chart::slot_ChartDataReady(int, QString, int) {}
void Chart::slot_TodayChartReady(int) {}
QString Chart::setTickSize(int) { return {}; }
QString Chart::setTick2Size(int) { return {}; }
void Chart::setDeltaType(int val)
{
    doc.deltaType = val;
    emit deltaTypeChanged();
}

void Chart::BusyCheckStop()
{
    if (loadRunning() || !pendingRequests.isEmpty() || !qmlWin || doc.comboLoadsPending > 0)
        return;
    endBusy();
}

void Chart::endBusy()
{
    if (hasPlot())
        plot->viewPending = false;
    doc.loading = 0;
    StopBusy();
}

void Chart::warn(const QString &) {}
