/*
 * Empty handlers: the connection, account and copy-trading lists change nothing here.
 */
#include "tndata.h"
#include "tnmessage.h"

void TnData::MsgExchConnListProc(const TnMessage &) {}
void TnData::MsgAccountListProc(const TnMessage &) {}
void TnData::MsgMasterSlaveListProc(const TnMessage &) {}
