/*
 * Keeps the chart helper alive between init and finish and hands it two message types,
 * ocaTradesRep and ocaTick1secRep; other types, or messages after finish, are dropped.
 */
#include "hub/tndata.h"
#include "tnmessage.h"
#include "stream/todaychart.h"

void TnData::initTodayChart()
{
    todayChart = new TodayChart(this);
}

void TnData::MsgTodayChartProc(const TnMessage &message)
{
    if (!todayChart)
        return;
    if (message.type() == TnMessage::ocaTradesRep)
        todayChart->TradesRep(message);
    else if (message.type() == TnMessage::ocaTick1secRep)
        todayChart->ChartDataRep(message);
}

void TnData::finishTodayChart()
{
    delete todayChart;
    todayChart = nullptr;
}
