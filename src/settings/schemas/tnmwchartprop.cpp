// The market-watch chart's plot style ("MWChart_options").
#include "settings/tnbaseprop.h"

#include <iterator>

// Describes the chart's plot style in one constant table holding key, caption, type, default text
// and, for integers, the allowed range. The create method loads the table into the emptied schema,
// registers the defaults method and restores. The defaults method reads the table again and then
// fills in three colours that depend on the current style and so cannot be constants. Those style
// members must therefore hold their values before the schema is created.
#define TR(text) QT_TRANSLATE_NOOP("TnBaseProp", text)

namespace {
using Row = TnBaseProp::SchemaRow;
constexpr auto I = TnBaseProp::IntType;
constexpr auto B = TnBaseProp::BoolType;
constexpr auto C = TnBaseProp::ColorType;
constexpr auto S = TnBaseProp::SeparatorType;

// The three style colours are written by the defaults operation from the current style.
const Row kMWChartRows[] = {
        {"BarWidth", TR("Bar Width"), I, "1", 1, 10, true},
        {"AxisFontSize", TR("Axis Font Size"), I, "font:16", 4, 96, true},
        {"ChartRightMargin", TR("Chart Right Margin, px"), I, "0", 0, 300, true},
        {"VHistSize", TR("Vertical Histogram Size,%"), I, "30", 5, 60, true},
        {"DailyGrid", TR("Daily Grid"), B, "true"},
        {"sep", "", S},
        {"PriceAxisTextColor", TR("Price Axis Text"), C, "#C0C0C0"},
        {"DateAxisTextColor", TR("Date Axis Text"), C, "#C0C0C0"},
        {"BarColor", TR("Bar Color"), C, "#FFFFFF"},
        {"BarOpenColor", TR("Bar Open Price Color"), C, "#8000FF"},
        {"BarCloseColor", TR("Bar Close Price Color"), C, "#8000FF"},
        {"sep", "", S},
        {"VHistVolColor", TR("Vertical Histogram Volume"), C, "blue"},
        {"VHistBuyColor", TR("Vertical Histogram Buy"), C, "green"},
        {"VHistSellColor", TR("Vertical Histogram Sell"), C, "red"},
        {"sep", "", S},
        {"ChartBorderColor", TR("Chart Border Color"), C, "#505050"},
        {"DailyGridColor", TR("Daily Grid Color"), C, "#505050"},
        {"AxisColor", TR("Axis Color"), C, nullptr},
        {"Background1Color", TR("Background 1"), C, nullptr},
        {"Background2Color", TR("Background 2"), C, nullptr},
        {"sep", "", S},
        {"LastPriceLine", TR("Last Price Line"), C, "#333333"},
        {"LastPriceScaleLabel", TR("Last Price Label"), C, "white"},
        {"LastPriceScaleText", TR("Last Price Text"), C, "#000000"},
        {"sep", "", S},
        {"UserLineText", TR("User Line Text"), C, "black"},
        {"UserLineBack", TR("User Line Back"), C, "#FF6600"},
        {"QuickRuler", TR("Quick Ruler"), C, "#FF8040"},
        {"QuickRulerText", TR("Quick Ruler Text"), C, "white"},
        {"CrosshairLabel", TR("Crosshair Label"), B, "true"},
};
} // namespace

void TnBaseProp::createMWChartProp()
{
    clear();
    addRows(kMWChartRows, std::size(kMWChartRows));
    defaultsFunc = &TnBaseProp::defaultMWChartProp;
    restoreDefault();
}

// Works in two passes, first the table's defaults and then the style colours. BarWidth, for
// example, comes from its row as 1, within its range of 1 to 10.
void TnBaseProp::defaultMWChartProp()
{
    writeRowDefaults(kMWChartRows, std::size(kMWChartRows));
    // These three rows carry a null default in the table, so their values have to come from here.
    // AxisColor and Background1Color start with the same colour, which makes the axis blend into
    // the first background until one of them is changed.
    colors.insert(QStringLiteral("AxisColor"), styleBackColor);
    colors.insert(QStringLiteral("Background1Color"), styleBackColor);
    colors.insert(QStringLiteral("Background2Color"), styleBack2Color);
}
