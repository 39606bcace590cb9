/*
 * The account connection handler returns without reading its message.
 */
#include "tndata.h"
#include "tnmessage.h"

void TnData::MsgAccConnProc(const TnMessage &) {}
