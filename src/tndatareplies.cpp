/*
 * The reply handlers of TnData gathered here, for user data, charts and contract specifications,
 * return without reading their message.
 */
#include "tndata.h"
#include "tnmessage.h"

void TnData::MsgUserDataRepProc(const TnMessage &) {}
void TnData::MsgChartDataProc(const TnMessage &) {}
void TnData::MsgCustomProfileProc(const TnMessage &) {}
void TnData::MsgContrSpecProc(const TnMessage &) {}
void TnData::MsgChartOCHLNowProc(const TnMessage &) {}
