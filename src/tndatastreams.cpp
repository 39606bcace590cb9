/*
 * The source list and symbol fee handlers return without reading their message.
 */
#include "tndata.h"
#include "tnmessage.h"

void TnData::MsgSourceListProc(const TnMessage &) {}
void TnData::MsgSymbolFeeListProc(const TnMessage &) {}
