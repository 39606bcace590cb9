// The settings of one profile drawing (a volume profile drawn over a range of a chart), also
// the user's default for new profiles.
#include "settings/tnbaseprop.h"

#include <iterator>

// Keeps the settings of a profile drawing in one constant table, from which both the rows and
// their defaults are made. The create method gives the table to addRows(), stores the defaults
// method and restores; the defaults method gives the same table to writeRowDefaults(). A new
// setting therefore needs one new row and no second list. TR() leaves its literal unchanged, so
// the table holds untranslated captions.
#define TR(text) QT_TRANSLATE_NOOP("TnBaseProp", text)

namespace {
using Row = TnBaseProp::SchemaRow;
// Row fields go by position: key, caption, type, default as text, lowest and highest value, spin
// flag, choices. "Transparency" starts at 40 within 0 to 99.
constexpr auto I = TnBaseProp::IntType;
constexpr auto B = TnBaseProp::BoolType;
constexpr auto C = TnBaseProp::ColorType;
// An enum row spells out 0, 0, false just to reach its last field, where "VD=Vol-Delta" pairs a
// code with its caption. The default has to be one of those codes.
constexpr auto E = TnBaseProp::EnumType;
constexpr auto S = TnBaseProp::SeparatorType;

// "TPOsize" with a lower-case s, unlike the Classic Profile study's "TPOSize".
const Row kUserProfileRows[] = {
        {"DataType", TR("Type"), E, "V", 0, 0, false, "V=Volume|VD=Vol-Delta|D=Delta|T=Trades"},
        {"ExtendRight", TR("Extend Right"), B, "false"},
        {"Transparency", TR("Transparency,%"), I, "40", 0, 99, true},
        {"ShowRectangle", TR("Show Rectangle"), B, "true"},
        {"RectColor", TR("Rectangle Color"), C, "#FF8040"},
        {"sep", "", S},
        {"ShowProfile", TR("Show Profile"), B, "true"},
        {"VolumeColor", TR("Volume Color"), C, "#000084"},
        {"DeltaBuyColor", TR("Delta Buy Color"), C, "#00FF00"},
        {"DeltaSellColor", TR("Delta Sell Color"), C, "red"},
        {"ShowValue", TR("Show Value"), B, "true"},
        {"ValueColor", TR("Value Color"), C, "white"},
        {"sep", "", S},
        {"ShowSummary", TR("Show Summary"), B, "true"},
        {"SummaryColor", TR("Summary Color"), C, "#C0C0C0"},
        {"SummaryFontSize", TR("Summary Font Size"), I, "font:14", 4, 96, true},
        {"sep", "", S},
        {"ShowMaxVolume", TR("Show Max Volume"), B, "true"},
        {"MaxVolumeColor", TR("Max Volume Color"), C, "red"},
        {"MaxVolumeRay", TR("Max Volume Ray"), B, "false"},
        {"MaxVolumeRayColor", TR("Ray Color"), C, "red"},
        {"sep", "", S},
        {"ShowTPO", TR("Show TPO"), B, "true"},
        {"TPOLineColor", TR("TPO Line Color"), C, "gray"},
        {"OutTPOColor", TR("Out of TPO Color"), C, "#606060"},
        {"TPOsize", TR("TPO Size,%"), I, "70", 0, 99, true},
        {"sep", "", S},
        {"VertHist", TR("Vertical Histogram"), B, "true"},
        {"VertHistType", TR("Histogram Type"), E, "V", 0, 0, false, "V=Cum Volume|D=Cum Delta"},
        {"sep", "", S},
        {"VWAP", TR("VWAP"), B, "true"},
        {"VWAPColor", TR("VWAP Color"), C, "white"},
        {"VWAPWidth", TR("VWAP Width"), I, "1", 1, 10, true},
        {"VWAPDev", TR("VWAP Dev"), I, "1", 0, 100, true},
        {"VWAPDevColor", TR("VWAP Dev Color"), C, "white"},
};
} // namespace

void TnBaseProp::createUserProfileProp()
{
    clear();
    // std::size counts the rows at compile time, so the table can grow without a number to update.
    addRows(kUserProfileRows, std::size(kUserProfileRows));
    defaultsFunc = &TnBaseProp::defaultUserProfileProp;
    restoreDefault();
}

void TnBaseProp::defaultUserProfileProp()
{
    writeRowDefaults(kUserProfileRows, std::size(kUserProfileRows));
}
