// DoM window hotkeys set ("TradingDoM_hotkey").
#include "settings/tnbaseprop.h"

#include <iterator>

// Describes the DoM window's hotkeys in one constant table, from which both the item list and the
// default keys are taken. The create method empties the schema, adds the rows, registers the
// defaults method and then restores, so the registration must stay ahead of the restore. Because
// the defaults method reads the same table, adding or changing a hotkey needs an edit in one
// place.
#define TR(text) QT_TRANSLATE_NOOP("TnBaseProp", text)

namespace {
using Row = TnBaseProp::SchemaRow;
constexpr auto H = TnBaseProp::HotkeyType;
constexpr auto S = TnBaseProp::SeparatorType;

// The eleven non-empty defaults differ from one another; keep it so, or one key press would stand
// for two actions. Separator rows share the key "sep" and leave out the default, so a row's key is
// unique only among the hotkeys.
const Row kHotkeyDomRows[] = {
        {"BuyMarket", TR("Buy Market"), H, "Ctrl+B"},
        {"SellMarket", TR("Sell Market"), H, "Ctrl+S"},
        {"BuyBestBid", TR("Buy Best Bid"), H, "Ctrl+I"},
        // No default: "Ctrl+E" is the global "StopLocalAlerts", which every DoM window binds
        // too, and an order must never go out on a key that also stops alerts.
        {"SellBestAsk", TR("Sell Best Ask"), H, ""},
        {"sep", "", S},
        {"CancelAll", TR("Cancel All"), H, "Alt+C"},
        {"TradeOut", TR("Trade Out"), H, "Alt+T"},
        {"TradeOutAll", TR("Trade Out All"), H, "Alt+A"},
        {"MoveStopBreakeven", TR("S/L Breakeven"), H, ""},
        {"sep", "", S},
        {"ContrSpec", TR("Contract Specification"), H, "Alt+I"},
        {"Center", TR("Center"), H, "Alt+R"},
        {"LockTrade", TR("Lock Trade"), H, "Ctrl+K"},
        {"sep", "", S},
        {"IncSize", TR("Increase Size"), H, "+"},
        {"DecSize", TR("Decrease Size"), H, "-"},
        {"BracketsOn", TR("Brackets On"), H, ""},
        {"BracketsOff", TR("Brackets Off"), H, ""},
        {"sep", "", S},
        {"IncTick2", TR("Increase Tick Size 2x"), H, ""},
        {"DecTick2", TR("Decrease Tick Size 2x"), H, ""},
        {"IncTick10", TR("Increase Tick Size 10x"), H, ""},
        {"DecTick10", TR("Decrease Tick Size 10x"), H, ""},
};
} // namespace

void TnBaseProp::createHotkeyDom()
{
    clear();
    addRows(kHotkeyDomRows, std::size(kHotkeyDomRows));
    defaultsFunc = &TnBaseProp::defaultHotkeyDom;
    restoreDefault();
}

void TnBaseProp::defaultHotkeyDom()
{
    writeRowDefaults(kHotkeyDomRows, std::size(kHotkeyDomRows));
}
