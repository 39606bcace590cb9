#include "tndata.h"
#include "tnmessage.h"

void TnData::MsgExchConnListProc(const TnMessage &) {}
void TnData::MsgAccountListProc(const TnMessage &) {}
void TnData::MsgMasterSlaveListProc(const TnMessage &) {}
void TnData::MsgAccConnProc(const TnMessage &) {}
void TnData::MsgSourceListProc(const TnMessage &) {}
void TnData::MsgSymbolFeeListProc(const TnMessage &) {}
