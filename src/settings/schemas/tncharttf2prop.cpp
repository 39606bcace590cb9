// Second time-frame histogram settings of every chart ("_tf2Settings"): the period profiles
// and the period histogram under them.
#include "settings/tnbaseprop.h"

#include <iterator>

#define TR(text) QT_TRANSLATE_NOOP("TnBaseProp", text)

namespace {
using Row = TnBaseProp::SchemaRow;
constexpr auto I = TnBaseProp::IntType;
constexpr auto B = TnBaseProp::BoolType;
constexpr auto C = TnBaseProp::ColorType;
constexpr auto E = TnBaseProp::EnumType;
constexpr auto S = TnBaseProp::SeparatorType;

const Row kTf2Rows[] = {
        {"DataType", TR("Type"), E, "V", 0, 0, false, "V=Volume|VD=Vol-Delta|D=Delta"},
        {"PriceTickSize", TR("Price Tick Size"), I, "1", 1, 10000, true},
        {"TimeShift", TR("Time Shift, hours"), I, "0", -23, 23, true},
        {"Transparency", TR("Transparency,%"), I, "40", 0, 99, true},
        {"LineWidth", TR("Lines Width"), I, "1", 1, 10, true},
        {"sep", "", S},
        {"ShowSummary", TR("Show Summary"), B, "true"},
        {"SummaryColor", TR("Summary Color"), C, "#C0C0C0"},
        {"SummaryFontSize", TR("Summary Font Size"), I, "font:14", 4, 96, true},
        {"sep", "", S},
        {"ShowProfile", TR("Show Profile"), B, "true"},
        {"VolumeColor", TR("Volume Color"), C, "gray"},
        {"DeltaBuyColor", TR("Delta Buy Color"), C, "#00FF00"},
        {"DeltaSellColor", TR("Delta Sell Color"), C, "red"},
        {"sep", "", S},
        {"ShowMaxVolume", TR("Show Max Volume"), B, "true"},
        {"MaxVolumeColor", TR("Max Volume Color"), C, "red"},
        {"MaxVolumeRay", TR("Max Volume Ray"), B, "false"},
        {"MaxVolRayAlways", TR("Max Vol Ray Always"), B, "false"},
        {"MVRayAlwaysDays", TR("Ray Always, last days"), I, "0", 0, 99, true},
        {"MVRayAlwaysLabel", TR("Max Volume Ray Name"), B, "true"},
        {"MaxVolumeRayColor", TR("Ray Color"), C, "red"},
        {"sep", "", S},
        {"ShowTPO", TR("Show TPO"), B, "true"},
        {"TPOLineColor", TR("TPO Line Color"), C, "red"},
        {"OutTPOColor", TR("Out of TPO Color"), C, "#606060"},
        {"TPOsize", TR("TPO Size,%"), I, "70", 0, 99, true},
        {"sep", "", S},
        {"ShowTPO2", TR("Show TPO2"), B, "true"},
        {"TPO2LineColor", TR("TPO2 Line Color"), C, "yellow"},
        {"TPO2size", TR("TPO2 Size,%"), I, "30", 0, 99, true},
        {"sep", "", S},
        {"ShowHighLow", TR("Show High-Low Lines"), B, "true"},
        {"HighLineColor", TR("High Line Color"), C, "gray"},
        {"LowLineColor", TR("Low Line Color"), C, "gray"},
        {"sep", "", S},
        {"VolHist", TR("Vertical Histogram"), B, "false"},
        {"VertHistType", TR("Histogram Type"), E, "V", 0, 0, false, "V=Volume|D=Delta"},
        {"VolHistSize", TR("Histogram Size,%"), I, "20", 5, 50, true},
};
} // namespace

void TnBaseProp::createTf2Settings()
{
    clear();
    addRows(kTf2Rows, std::size(kTf2Rows));
    defaultsFunc = &TnBaseProp::defaultTf2Settings;
    restoreDefault();
}

void TnBaseProp::defaultTf2Settings()
{
    writeRowDefaults(kTf2Rows, std::size(kTf2Rows));
}
