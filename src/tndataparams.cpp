/*
 * The parameter message handlers of TnData gathered here take their message and return without
 * touching any state.
 */
#include "tndata.h"
#include "tnmessage.h"

void TnData::MsgSelfParamSeqListProc(const TnMessage &) {}
void TnData::MsgUserSelfParamProc(const TnMessage &) {}
void TnData::MsgGroupParamListProc(const TnMessage &) {}
void TnData::MsgUserGroupParamProc(const TnMessage &) {}
