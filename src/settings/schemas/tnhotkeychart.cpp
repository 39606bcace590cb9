// Chart window hotkeys set ("Chart_hotkey"), shared by every chart window.
#include "settings/tnbaseprop.h"

#include <iterator>

#define TR(text) QT_TRANSLATE_NOOP("TnBaseProp", text)

namespace {
using Row = TnBaseProp::SchemaRow;
constexpr auto H = TnBaseProp::HotkeyType;
constexpr auto S = TnBaseProp::SeparatorType;

const Row kHotkeyChartRows[] = {
        {"TradingMode", TR("Trading Mode"), H, "Ctrl+T"},
        {"ContrSpec", TR("Contract Specification"), H, "Alt+I"},
        {"HidePOC", TR("Hide POC"), H, ""},
        {"VWAP", TR("VWAP"), H, ""},
        {"BizEdoru", TR("Big trade"), H, ""},
        {"Heatmap", TR("Heatmap On/Off"), H, ""},
        {"TradingPanelAllSH", TR("Show/Hide All Trading Panels"), H, ""},
        {"sep", "", S},
        {"AutoBuy", TR("Auto Buy"), H, "Alt+B"},
        {"AutoSell", TR("Auto Sell"), H, "Alt+S"},
        {"BuyTrigger", TR("Buy Trigger"), H, ""},
        {"SellTrigger", TR("Sell Trigger"), H, ""},
        {"sep", "", S},
        {"BuyMarket", TR("Buy Market"), H, "Ctrl+B"},
        {"SellMarket", TR("Sell Market"), H, "Ctrl+S"},
        {"BuyBestBid", TR("Buy Best Bid"), H, "Ctrl+I"},
        // No default: "Ctrl+E" is the global "StopLocalAlerts", which every chart window
        // binds too, and an order must never go out on a key that also stops alerts.
        {"SellBestAsk", TR("Sell Best Ask"), H, ""},
        {"sep", "", S},
        {"CancelAll", TR("Cancel All"), H, "Alt+C"},
        {"TradeOut", TR("Trade Out"), H, "Alt+T"},
        {"TradeOutAll", TR("Trade Out All"), H, "Alt+A"},
        {"MoveStopBreakeven", TR("S/L Breakeven"), H, ""},
        {"sep", "", S},
        {"IncSize", TR("Increase Order Size"), H, "+"},
        {"DecSize", TR("Decrease Order Size"), H, "-"},
        {"BracketsOn", TR("Brackets On"), H, ""},
        {"BracketsOff", TR("Brackets Off"), H, ""},
        {"sep", "", S},
        {"IncTick2", TR("Increase Tick Size 2x"), H, ""},
        {"DecTick2", TR("Decrease Tick Size 2x"), H, ""},
        {"IncTick10", TR("Increase Tick Size 10x"), H, ""},
        {"DecTick10", TR("Decrease Tick Size 10x"), H, ""},
};
} // namespace

void TnBaseProp::createHotkeyChart()
{
    clear();
    addRows(kHotkeyChartRows, std::size(kHotkeyChartRows));
    defaultsFunc = &TnBaseProp::defaultHotkeyChart;
    restoreDefault();
}

// Every key is written, the empty ones too: a restore also drops a key the user added.
void TnBaseProp::defaultHotkeyChart()
{
    writeRowDefaults(kHotkeyChartRows, std::size(kHotkeyChartRows));
}
