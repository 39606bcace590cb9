// Chart element sets ("_stCot", "_stBarSize", "_stBarComplete", "_stTpoVol", "_stTWap",
// "_stHeatmap") and study sets (Unfinished Auction, Classic Profile, TD Sequential,
// Williams Fractals, ATR, SuperTrend, Moving Average, RSI, Pivot Points).
#include "settings/tnbaseprop.h"

#include <iterator>

#define TR(text) QT_TRANSLATE_NOOP("TnBaseProp", text)

namespace {
using Row = TnBaseProp::SchemaRow;
constexpr auto I = TnBaseProp::IntType;
constexpr auto B = TnBaseProp::BoolType;
constexpr auto C = TnBaseProp::ColorType;
constexpr auto E = TnBaseProp::EnumType;
constexpr auto D = TnBaseProp::DoubleType;
constexpr auto SND = TnBaseProp::SoundType;
constexpr auto S = TnBaseProp::SeparatorType;

// A fixed article of the build's help host; never taken from saved data.
const char *const kHelpCot = "https://" TARNEX_ORG_DOMAIN "/hc/articles/COT-High-Low";

const Row kCotRows[] = {
        {"Show", TR("Show"), B, "false", 0, 0, false, nullptr, kHelpCot},
        {"ColorBuy", TR("Color Buy"), C, "#00FF00"},
        {"ColorSell", TR("Color Sell"), C, "red"},
        {"ColorRect", TR("Color Rectangle"), C, "gray"},
        {"FontSize", TR("Font Size"), I, "font:14", 4, 96, true},
};

const Row kBarSizeRows[] = {
        {"Show", TR("Show"), B, "false"},
        {"Color", TR("Color"), C, "red"},
        {"Position", TR("Position"), E, "B", 0, 0, false, "B=Bottom|T=Top"},
        {"FontSize", TR("Font Size"), I, "font:14", 4, 96, true},
};

const Row kBarCompleteRows[] = {
        {"Show", TR("Show"), B, "false"},
        {"Color", TR("Color"), C, "red"},
        {"FontSize", TR("Font Size"), I, "font:14", 4, 96, true},
};

const Row kTpoVolRows[] = {
        {"Show", TR("Show"), B, "false"},
        {"Color", TR("Color"), C, "gray"},
        {"Size", TR("TPO Size,%"), I, "70", 0, 99, true},
};

const Row kTWapRows[] = {
        {"Show", TR("Show"), B, "false"},
        {"TimeFrame", TR("Time Frame"), E, "86460", 0, 0, false,
         "3600=Hour|86460=Day|604800=Week|2592000=Month|0=All"},
        {"Color", TR("Color"), C, "gray"},
        {"LineWidth", TR("Lines Width"), I, "1", 1, 10, true},
};

const Row kHeatmapRows[] = {
        {"Show", TR("Show"), B, "false"},
        {"LowerCut", TR("Lower Cut Off,%"), I, "20", 0, 80},
        {"UpperCut", TR("Upper Cut Off,%"), I, "90", 60, 100},
        {"Position", TR("Position"), E, "T", 0, 0, false, "T=Top|B=Bottom"},
        {"Palette", TR("Palette"), E, "C", 0, 0, false, "C=Color|G=Gray"},
        {"Brightness", TR("Brightness"), I, "100", 10, 100},
        {"DoMSize", TR("DoM Size"), I, "50", 5, 250},
};

const Row kUnfinishedAuctionRows[] = {
        {"Show", TR("Show"), B, "false"},
        {"HighColor", TR("High Line Color"), C, "#800000"},
        {"LowColor", TR("Low Line Color"), C, "#008000"},
        {"LineWidth", TR("Lines Width"), I, "1", 1, 10, true},
        {"RayAlways", TR("Ray Always"), B, "false"},
};

const Row kClassicProfileRows[] = {
        {"MaxLenColor", TR("Max Length Symbols"), C, "#800000"},
        {"OpenSymColor", TR("Open Symbol @"), C, "white"},
        {"CloseSymColor", TR("Close Symbol #"), C, "white"},
        {"DigColor", TR("Digit"), C, "red"},
        {"sep", "", S},
        {"TPO", TR("TPO"), B, "false"},
        {"TPOColor", TR("TPO Color"), C, "gray"},
        {"TPOSize", TR("TPO Size,%"), I, "70", 0, 99, true},
        {"sep", "", S},
        {"InitialBalance", TR("Initial Balance"), B, "false"},
        {"InitialBalanceColor", TR("Initial Balance Color"), C, "blue"},
        {"InitialBalance50", TR("IB 50% expand"), B, "false"},
        {"InitialBalance50Color", TR("IB 50% Color"), C, "green"},
        {"InitialBalance100", TR("IB 100% expand"), B, "false"},
        {"InitialBalance100Color", TR("IB 100% Color"), C, "yellow"},
};

const Row kTDSequentialRows[] = {
        {"Show", TR("Show"), B, "false"},
        {"ShowValueFrom", TR("Show Value From"), I, "1", 0, 9, true},
        {"UpColor", TR("Up Color"), C, "#008000"},
        {"DownColor", TR("Down Color"), C, "#800000"},
        {"LineWidth", TR("Line Width"), I, "1", 1, 10, true},
        {"FontSize", TR("Font Size"), I, "font:14", 4, 96, true},
        {"sep", "", S},
        {"Alert", TR("Alert 9"), B, "false"},
        {"AlertMessage", TR("Alert Message"), B, "true"},
        {"AlertRepeat", TR("Alert Repeat"), B, "true"},
        {"AlertFocus", TR("Alert Focus"), B, "true"},
        {"AlertSound", TR("Alert Sound"), SND, ""},
};

const Row kWilliamsFractalsRows[] = {
        {"Show", TR("Show"), B, "false"},
        {"Period", TR("Period, bars"), I, "10", 2, 1000, true},
        {"UpColor", TR("Up Color"), C, "#008000"},
        {"DownColor", TR("Down Color"), C, "#800000"},
};

const Row kAtrRows[] = {
        {"Show", TR("Show"), B, "false"},
        {"Period", TR("Period"), I, "14", 2, 1000, true},
        {"VisibleSize", TR("Visible Size, %"), I, "20", 5, 50, true},
        {"LineWidth", TR("Line Width"), I, "1", 1, 10, true},
        {"Color", TR("Color"), C, "blue"},
};

// "Multiplier2" is kept in tenths; its limits bound the shown value. Step arrows are for
// int editors only.
const Row kSupertrendRows[] = {
        {"Show", TR("Show"), B, "false"},
        {"Period", TR("ATR Period"), I, "14", 2, 1000, true},
        {"Multiplier2", TR("Multiplier2"), D, "30", 1, 100},
        {"LineWidth", TR("Line Width"), I, "1", 1, 10, true},
        {"UpColor", TR("Down Trend Color"), C, "#800000"},
        {"DownColor", TR("Up Trend Color"), C, "#008000"},
};

const Row kRciRows[] = {
        {"Show", TR("Show"), B, "false"},
        {"Period", TR("Period"), I, "14", 2, 1000, true},
        {"VisibleSize", TR("Visible Size, %"), I, "20", 5, 50, true},
        {"LineWidth", TR("Line Width"), I, "1", 1, 10, true},
        {"Color", TR("Color"), C, "blue"},
        {"sep", "", S},
        {"LowerLevel", TR("Lower Level"), I, "30", 0, 80, true},
        {"LowerLevelColor", TR("Lower Level Color"), C, "red"},
        {"UpperLevel", TR("Upper Level"), I, "70", 0, 100, true},
        {"UpperLevelColor", TR("Upper Level Color"), C, "#00FF00"},
        {"sep", "", S},
        {"BorderLines", TR("Border Lines"), B, "true"},
        {"BorderColor", TR("Border Color"), C, "gray"},
        {"sep", "", S},
        {"SMAshow", TR("SMA Show"), B, "true"},
        {"SMAperiod", TR("SMA Period"), I, "14", 2, 1000, true},
        {"SMAcolor", TR("SMA Color"), C, "gray"},
        {"SMAlineWidth", TR("SMA Line Width"), I, "1", 1, 10, true},
};

const Row kPivotPointsRows[] = {
        {"Show", TR("Show"), B, "false"},
        {"Period", TR("Period"), E, "86460", 0, 0, false,
         "3600=Hour|86460=Day|604800=Week|2592000=Month"},
        {"Levels", TR("Levels"), I, "3", 0, 3, true},
        {"LineWidth", TR("Lines Width"), I, "1", 1, 10, true},
        {"ViewLabel", TR("View Label"), B, "true"},
        {"FontSize", TR("Font Size"), I, "font:14", 4, 96, true},
        {"PPColor", TR("PP Color"), C, "#008000"},
        {"RColor", TR("R Color"), C, "red"},
        {"SColor", TR("S Color"), C, "blue"},
};

constexpr int kMovingAverages = 5;
} // namespace

#define TN_TABLE_SET(Name, rows)                                                           \
    void TnBaseProp::create##Name()                                                        \
    {                                                                                      \
        clear();                                                                           \
        addRows(rows, std::size(rows));                                                    \
        defaultsFunc = &TnBaseProp::default##Name;                                         \
        restoreDefault();                                                                  \
    }                                                                                      \
    void TnBaseProp::default##Name()                                                       \
    {                                                                                      \
        writeRowDefaults(rows, std::size(rows));                                           \
    }

TN_TABLE_SET(StCot, kCotRows)
TN_TABLE_SET(StBarSize, kBarSizeRows)
TN_TABLE_SET(StBarComplete, kBarCompleteRows)
TN_TABLE_SET(StTpoVol, kTpoVolRows)
TN_TABLE_SET(StTWap, kTWapRows)
TN_TABLE_SET(StHeatmap, kHeatmapRows)
TN_TABLE_SET(StUnfinishedAuction, kUnfinishedAuctionRows)
TN_TABLE_SET(StClassicProfile, kClassicProfileRows)
TN_TABLE_SET(StTDSequential, kTDSequentialRows)
TN_TABLE_SET(StWilliamsFractals, kWilliamsFractalsRows)
TN_TABLE_SET(StATR, kAtrRows)
TN_TABLE_SET(StSupertrend, kSupertrendRows)
TN_TABLE_SET(StRCI, kRciRows)
TN_TABLE_SET(StPivotPoints, kPivotPointsRows)

#undef TN_TABLE_SET

// Five averages of four items each; the captions are not translated.
void TnBaseProp::createStMovingAverage()
{
    clear();
    for (int n = 1; n <= kMovingAverages; ++n) {
        const QString d = QString::number(n);
        const QString ma = QStringLiteral("MA ") + d + QLatin1Char(' ');
        addItem(QStringLiteral("Period") + d, ma + QStringLiteral("Period"), IntType);
        setLimits(QStringLiteral("Period") + d, 0, 1000);
        spinKeys.insert(QStringLiteral("Period") + d);
        addItem(QStringLiteral("Color") + d, ma + QStringLiteral("Color"), ColorType);
        addItem(QStringLiteral("LineWidth") + d, ma + QStringLiteral("Width"), IntType);
        setLimits(QStringLiteral("LineWidth") + d, 1, 10);
        spinKeys.insert(QStringLiteral("LineWidth") + d);
        addItem(QStringLiteral("Type") + d, ma + QStringLiteral("Type"), EnumType);
        setEnum(QStringLiteral("Type") + d, {QStringLiteral("S"), QStringLiteral("E")},
                {QStringLiteral("Simple"), QStringLiteral("Exponential")});
        if (n < kMovingAverages)
            addSeparator();
    }
    defaultsFunc = &TnBaseProp::defaultStMovingAverage;
    restoreDefault();
}

void TnBaseProp::defaultStMovingAverage()
{
    for (int n = 1; n <= kMovingAverages; ++n) {
        const QString d = QString::number(n);
        ints.insert(QStringLiteral("Period") + d, 0);
        colors.insert(QStringLiteral("Color") + d, QStringLiteral("gray"));
        ints.insert(QStringLiteral("LineWidth") + d, 1);
        strings.insert(QStringLiteral("Type") + d, QStringLiteral("E"));
    }
}
