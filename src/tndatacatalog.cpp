/*
 * Empty handlers for the ticker, privilege, exchange, market, instrument and currency messages
 * from dispatchMessage: no field is read and no hub state changes.
 */
#include "tndata.h"
#include "tnmessage.h"

void TnData::MsgTickerListProc(const TnMessage &) {}
void TnData::MsgTickerInfoProc(const TnMessage &) {}
void TnData::MsgUserPrivsProc(const TnMessage &) {}
void TnData::MsgFullExchListProc(const TnMessage &) {}
void TnData::MsgUserMarketProc(const TnMessage &) {}
void TnData::MsgUserInstrProc(const TnMessage &) {}
void TnData::MsgSubMarketListProc(const TnMessage &) {}
void TnData::MsgCurrencyListProc(const TnMessage &) {}
