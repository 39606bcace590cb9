// Chart window trading settings ("_optionsTrading"): confirmations, trade panel, and the
// marks of positions, own trades and working orders on the chart.
#include "settings/tnbaseprop.h"

#include <iterator>

#define TR(text) QT_TRANSLATE_NOOP("TnBaseProp", text)

namespace {
using Row = TnBaseProp::SchemaRow;
constexpr auto I = TnBaseProp::IntType;
constexpr auto B = TnBaseProp::BoolType;
constexpr auto C = TnBaseProp::ColorType;
constexpr auto S = TnBaseProp::SeparatorType;

const Row kChartTradingRows[] = {
        {"ConfirmSend", TR("Confirm Order Send"), B, "true"},
        {"ConfirmCancel", TR("Confirm Order Cancel"), B, "true"},
        {"ConfirmMove", TR("Confirm Order Move"), B, "false"},
        {"ViewOk", TR("Show Sent Successful"), B, "false"},
        {"AutoCloseFail", TR("Auto Close \"Send Fail\""), B, "false"},
        {"BreakevenSize", TR("S/L Breakeven Size"), I, "0", -100, 100, true},
        {"sep", "", S},
        {"HideBalance", TR("Hide Account Balance"), B, "false"},
        {"HideOpenPL", TR("Hide Open P&L"), B, "false"},
        {"HidePipsPL", TR("Hide Pips P&L"), B, "false"},
        {"HideClosePL", TR("Hide Close P&L"), B, "false"},
        {"HideOrderComment", TR("Hide Order Comment"), B, "false"},
        {"HideTriggerButtons", TR("Hide Trigger Buttons"), B, "false"},
        {"sep", "", S},
        {"PosAvgPriceLine", TR("Position Average Price Line"), B, "true"},
        {"PosSideChart", TR("Position Side on Chart"), B, "true"},
        {"PosFontSize", TR("Position Font Size"), I, "font:20", 4, 96, true},
        {"PositionBuy", TR("Position Buy"), C, "#00FF00"},
        {"PositionSell", TR("Position Sell"), C, "red"},
        {"PositionFlat", TR("Position Flat"), C, "white"},
        {"PositivePL", TR("Positive P/L"), C, "#00FF00"},
        {"NegativePL", TR("Negative P/L"), C, "red"},
        {"sep", "", S},
        {"TradeOnChart", TR("Trade on Chart"), B, "true"},
        {"TradeSize", TR("Trade Size"), B, "true"},
        {"TradeFontSize", TR("Trade Font Size"), I, "font:12", 4, 96, true},
        {"TradeSizeColor", TR("Trade Size Color"), C, "white"},
        {"sep", "", S},
        {"OrderFontSize", TR("Order Font Size"), I, "font:12", 4, 96, true},
        {"OrderPrice", TR("Order Price"), C, "black"},
        {"OrderComment", TR("Order Comment"), C, "white"},
        {"TriggerOrder", TR("Trigger Order"), C, "#C0C0C0"},
        {"OrderBuy", TR("Order Buy"), C, "#00FF00"},
        {"OrderSell", TR("Order Sell"), C, "red"},
        {"MovingOrderBuy", TR("Moving Order Buy"), C, "#008000"},
        {"MovingOrderSell", TR("Moving Order Sell"), C, "#800000"},
        {"TpOrderBuy", TR("T/P Order Buy"), C, "#00A000"},
        {"SlOrderBuy", TR("S/L Order Buy"), C, "#00A000"},
        {"TpOrderSell", TR("T/P Order Sell"), C, "#A00000"},
        {"SlOrderSell", TR("S/L Order Sell"), C, "#A00000"},
};
} // namespace

void TnBaseProp::createChartTradingSettings()
{
    clear();
    addRows(kChartTradingRows, std::size(kChartTradingRows));
    defaultsFunc = &TnBaseProp::defaultChartTradingSettings;
    restoreDefault();
}

void TnBaseProp::defaultChartTradingSettings()
{
    writeRowDefaults(kChartTradingRows, std::size(kChartTradingRows));
}
