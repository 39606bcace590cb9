#pragma once
// The handlers the hub target picks from by its first byte; the seed writer routes each
// sample reply to the index of its own type.
#include "tnmessage.h"

namespace fuzz {

constexpr int kHubTypes[] = {
    TnMessage::ocaAccConn, TnMessage::ocaAccountList, TnMessage::ocaAllPricesRep,
    TnMessage::ocaAuthCode, TnMessage::ocaChartDataRep, TnMessage::ocaChartOCHLNowRep,
    TnMessage::ocaContrSpecRep, TnMessage::ocaCurrencyList, TnMessage::ocaCustomProfileRep,
    TnMessage::ocaCustomReplay, TnMessage::ocaExchConnList, TnMessage::ocaFullExchList,
    TnMessage::ocaGetUserGroupParamRep, TnMessage::ocaGetUserSelfParamRep,
    TnMessage::ocaGroupParamList, TnMessage::ocaLogonRep, TnMessage::ocaMarketWatchRep,
    TnMessage::ocaMasterSlaveList, TnMessage::ocaSelfParamSeqList, TnMessage::ocaSetNickRep,
    TnMessage::ocaSetupGateRep, TnMessage::ocaSourceList, TnMessage::ocaSubMarketList,
    TnMessage::ocaSymbolFeeList, TnMessage::ocaSysNewsRep, TnMessage::ocaTick1secRep,
    TnMessage::ocaTickerInfoRep, TnMessage::ocaTickerListRep, TnMessage::ocaTimeRep,
    TnMessage::ocaTradesRep, TnMessage::ocaUserInfo, TnMessage::ocaUserInstr,
    TnMessage::ocaUserMarket, TnMessage::ocaUserPrivs, TnMessage::ocaVolJournalRep,
    TnMessage::ocaUserAlert, TnMessage::ocaPriceAlert, TnMessage::ocaPriceAlertUpdate,
    TnMessage::ocaSysAlertTxt,
};
constexpr int kTradeTypes[] = {
    TnMessage::odaAccPos, TnMessage::odaAccState, TnMessage::odaCmdResponse,
    TnMessage::odaOrderInfo, TnMessage::odaTradeInfo,
};
constexpr int kHubCount = int(sizeof(kHubTypes) / sizeof(kHubTypes[0]));
constexpr int kTradeCount = int(sizeof(kTradeTypes) / sizeof(kTradeTypes[0]));

// The first byte that sends a reply of `type` to its handler; -1 for a type not in the lists.
constexpr int hubIndexOf(int type)
{
    for (int i = 0; i < kHubCount; ++i)
        if (kHubTypes[i] == type)
            return i;
    for (int i = 0; i < kTradeCount; ++i)
        if (kTradeTypes[i] == type)
            return kHubCount + i;
    return -1;
}

} // namespace fuzz
