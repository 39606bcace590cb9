// Right-edge DoM and flow histograms of every chart ("DoMProp").
#include "settings/tnbaseprop.h"

#include <iterator>

// Marks a label for Qt's translation tools under the TnBaseProp context but leaves the text itself
// unchanged, as the table is static data and a translation can only be looked up later.
#define TR(text) QT_TRANSLATE_NOOP("TnBaseProp", text)

namespace {
using Row = TnBaseProp::SchemaRow;
// Short names for the item types, to keep each row of the table on one line.
constexpr auto I = TnBaseProp::IntType;
constexpr auto B = TnBaseProp::BoolType;
constexpr auto C = TnBaseProp::ColorType;
constexpr auto E = TnBaseProp::EnumType;
constexpr auto S = TnBaseProp::SeparatorType;

// A row gives key, label, type and default, then the limits for numbers and the choices for an
// enum. Defaults are written as text whatever the type, such as "10" or "true". Choices are
// value=label pairs parted by a bar, so the default "R" of TotalVolPos selects Right. Separators
// all share the key "sep", so that key identifies no single row.
const Row kDoMRows[] = {
        {"ChartMargin", TR("Chart Margin, px"), I, "10", 0, 100, true},
        {"ShowTotalVol", TR("Show Total Volume"), B, "true"},
        {"TotalVolPos", TR("Total Volume Position"), E, "R", 0, 0, false, "BA=Bid/Ask|R=Right"},
        {"TotalVolumeLevels", TR("Total Volume Levels"), I, "20", 5, 100},
        {"TotalVolBid", TR("Total Volume Bid"), C, "#00FF00"},
        {"TotalVolAsk", TR("Total Volume Ask"), C, "#FF0000"},
        {"sep", "", S},
        {"Bid1", TR("Bid Color 1"), C, "#004000"},
        {"Bid2", TR("Bid Color 2"), C, "#00FF00"},
        {"Ask1", TR("Ask Color 1"), C, "#400000"},
        {"Ask2", TR("Ask Color 2"), C, "#FF0000"},
        {"sep", "", S},
        {"FrameColor", TR("Frame Color"), C, "#333333"},
        {"TimeColor", TR("Time Color"), C, "white"},
        {"LastPriceBid", TR("Last Price Bid"), C, "#40FF40"},
        {"LastPriceAsk", TR("Last Price Ask"), C, "#FF4040"},
        {"sep", "", S},
        {"SelfDeltaUp1", TR("Self Delta Up 1"), C, "#004000"},
        {"SelfDeltaUp2", TR("Self Delta Up 2"), C, "#00FF00"},
        {"SelfDeltaDown1", TR("Self Delta Down 1"), C, "#400000"},
        {"SelfDeltaDown2", TR("Self Delta Down 2"), C, "#FF0000"},
        {"MirrorDelta1", TR("Mirror Delta 1"), C, "#004040"},
        {"MirrorDelta2", TR("Mirror Delta 2"), C, "#00FFFF"},
        {"sep", "", S},
        {"ShowHistAlways", TR("Show Historgram Always"), B, "true"},
        {"BidHistAlwaysText", TR("Bid Historgram Always Text"), C, "white"},
        {"AskHistAlwaysText", TR("Ask Historgram Always Text"), C, "white"},
        {"DeltaHistAlwaysText", TR("Delta Historgram Always Text"), C, "gray"},
        {"sep", "", S},
        {"FlowBuy1", TR("Flow Buy Color 1"), C, "#004000"},
        {"FlowBuy2", TR("Flow Buy Color 2"), C, "#00FF00"},
        {"FlowSell1", TR("Flow Sell Color 1"), C, "#400000"},
        {"FlowSell2", TR("Flow Sell Color 2"), C, "#FF0000"},
};
} // namespace

// Items and defaults come from the same table, so a new setting needs one new row and no second
// list.
void TnBaseProp::createDoMProp()
{
    clear();
    addRows(kDoMRows, std::size(kDoMRows));
    defaultsFunc = &TnBaseProp::defaultDoMProp;
    restoreDefault();
}

void TnBaseProp::defaultDoMProp()
{
    // std::size counts the rows at compile time, so the count follows the table when rows are
    // added or removed.
    writeRowDefaults(kDoMRows, std::size(kDoMRows));
}
