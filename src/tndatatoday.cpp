/*
 * The handler for today's chart returns without reading its message.
 */
#include "tndata.h"
#include "tnmessage.h"

void TnData::MsgTodayChartProc(const TnMessage &) {}
