// Chart window settings ("Chart_options") and the table-schema helpers of the chart sets.
#include "settings/tnbaseprop.h"

#include <initializer_list>
#include <iterator>

#define TR(text) QT_TRANSLATE_NOOP("TnBaseProp", text)

namespace {
using Row = TnBaseProp::SchemaRow;
constexpr auto I = TnBaseProp::IntType;
constexpr auto B = TnBaseProp::BoolType;
constexpr auto C = TnBaseProp::ColorType;
constexpr auto E = TnBaseProp::EnumType;
constexpr auto S = TnBaseProp::SeparatorType;

const Row kChartRows[] = {
        {"ShowFlowBuySell", TR("Show Flow Buy-Sell"), B, "true"},
        {"LayoutDaysWindow", TR("Layout: Save days window"), B, "true"},
        {"AxisFontSize", TR("Axis Font Size"), I, "font:16", 4, 96, true},
        {"ValueFontSize", TR("Value Font Size"), I, "font:14", 4, 96, true},
        {"ChartRightMargin", TR("Chart Right Margin, px"), I, "10", 0, 300, true},
        {"MultiChartHist", TR("Multi Chart Historgram"), B, "true"},
        {"MultiChartHistSize", TR("Multi Chart Historgram Size, %"), I, "20", 5, 80, true},
        {"DoMDelta", TR("DoM Delta by"), E, "s", 0, 0, false, "s=Self|l=Mirror Level"},
        {"HHistRayLabelFont", TR("H.Hist Ray Label Font"), I, "font:14", 4, 96, true},
        {"sep", "", S},
        {"PriceAxisTextColor", TR("Price Axis Text"), C, "#C0C0C0"},
        {"DateAxisTextColor", TR("Date Axis Text"), C, "#C0C0C0"},
        {"sep", "", S},
        {"ChartBorderColor", TR("Chart Border Color"), C, "#505050"},
        {"AxisColor", TR("Axis Color"), C, "#000000"},
        {"Background1Color", TR("Background 1"), C, "#000000"},
        {"Background2Color", TR("Background 2"), C, "#000084"},
        {"sep", "", S},
        {"DeltaBuyColor", TR("Delta Buy"), C, "#008000"},
        {"DeltaSellColor", TR("Delta Sell"), C, "#800000"},
        {"BarWidth", TR("Bar/Tick/Line Width"), I, "1", 1, 10, true},
        {"BarSideColor", TR("Bar Side Color"), E, "B", 0, 0, false, "B=Body|O=Off|F=Full"},
        {"BarColor", TR("Bar/Tick/Line Color"), C, "#FFFFFF"},
        {"2ndChartColor", TR("2nd Chart Color"), C, "#00FFFF"},
        {"BarOpenColor", TR("Bar Open Price"), C, "#6D6D6D"},
        {"BarCloseColor", TR("Bar Close Price"), C, "#6D6D6D"},
        {"BarMaxVolColor", TR("Bar Max Volume Price"), C, "#8000FF"},
        {"sep_bar_side", "", S},
        {"BarSideUpColor", TR("Bar Side Up"), C, "green"},
        {"BarSideDownColor", TR("Bar Side Down"), C, "#800000"},
        {"BarSideFlatColor", TR("Bar Side Flat"), C, "blue"},
        {"CandleShadowUpColor", TR("Candle Shadow Up"), C, "green"},
        {"CandleShadowDownColor", TR("Candle Shadow Down"), C, "#800000"},
        {"sep_tick", "", S},
        {"TickVolTextColor", TR("Tick Volume Text"), C, "red"},
        {"TickColorSide", TR("Tick Color by Side"), B, "false"},
        {"HiddenTickColor", TR("Hidden Tick Color"), C, "#8000FF"},
        {"HiddenTickTextColor", TR("Hidden Tick Text"), C, "white"},
        {"LineTickBigLimit", TR("Line Tick Big Limit"), B, "true"},
        {"LineHiddenTickBigLimit", TR("Line Hidden Tick Big Limit"), B, "true"},
        {"ClusterProfileMode", TR("Cluster Profile Mode"), B, "true"},
        {"DoubleClusterSeparator", TR("Double Cluster 'x' separator"), B, "false"},
        {"ProfileScale", TR("Profile Scale"), E, "V", 0, 0, false, "V=Visible Area|G=All Chart"},
        {"ClusterFrame", TR("Cluster Frame"), B, "false"},
        {"ClusterFrameColor", TR("Cluster Frame Color"), C, "gray"},
        {"sep_cluster_prof_color", "", S},
        {"LeftClusterBackColor", TR("Left Cluster Body"), C, "#00003E"},
        {"RightClusterBackColor", TR("Right Cluster Body"), C, "black"},
        {"LeftClusterProfileColor", TR("Left Cluster Profile"), C, "#FF8000"},
        {"RightClusterProfileColor", TR("Right Cluster Profile"), C, "#B75B00"},
        {"sep_cluster_frame", "", S},
        {"ClusterShowText", TR("Show Text"), B, "true"},
        {"LeftClusterTextColor", TR("Left Text"), C, "white"},
        {"RightClusterTextColor", TR("Right Text"), C, "white"},
        {"sep_cluster_op_line", "", S},
        {"ClusterSideLine", TR("Show Side Line"), B, "true"},
        {"ClusterSideWidth", TR("Side Line Width"), I, "0", 0, 10, true},
        {"sep_clustr_bs_leader", "", S},
        {"ClusterBuySellLeader", TR("Buy-Sell Leader"), B, "false"},
        {"ClusterBuyLeaderColor", TR("Buy Leader Color"), C, "#D2FFD2"},
        {"ClusterSellLeaderColor", TR("Sell Leader Color"), C, "#FFA4A4"},
        {"ClusterBuySellLeaderSize", TR("Buy-Sell Leader Size,%"), I, "10", 0, 100, true},
        {"sep_clustr_max_val", "", S},
        {"MaxValueShow", TR("Max Value"), E, "2", 0, 0, false, "2=Always|1=On|0=Off"},
        {"MaxRightValueShow", TR("Right Max Value"), E, "2", 0, 0, false, "2=Always|1=On|0=Off"},
        {"MaxVolumeColor", TR("Max Value Color"), C, "red"},
        {"MaxVolumeTextColor", TR("Max Value Text"), C, "white"},
        {"MaxBuyColor", TR("Max Buy Color"), C, "#00FF00"},
        {"MaxSellColor", TR("Max Sell Color"), C, "red"},
        {"sep_box", "", S},
        {"BoxText", TR("Box Text"), C, "#525252"},
        {"BoxFillBody", TR("Box Fill Body"), B, "false"},
        {"BoxBody", TR("Box Body"), C, "gray"},
        {"BoxGrid", TR("Box Grid"), C, "#1E1E1E"},
        {"Box1ExternalGrid", TR("Box1 External Grid"), C, "#FF6600"},
        {"Box2ExternalGrid", TR("Box2 External Grid"), C, "#003718"},
        {"sep", "", S},
        {"ReverseBuyColor", TR("Buy Reverse"), C, "#00FF00"},
        {"ReverseBuyOutColor", TR("Buy Outside Reverse"), C, "green"},
        {"ReverseSellColor", TR("Sell Reverse"), C, "red"},
        {"ReverseSellOutColor", TR("Sell Outside Reverse"), C, "#800000"},
        {"LastPriceLabel", TR("Last Price Label"), B, "true"},
        {"LastPriceTime", TR("Last Price Time"), B, "true"},
        {"LastPriceLine", TR("Last Price Line"), B, "false"},
        {"LastPriceLabelPos", TR("Last Price Label Position"), E, "C", 0, 0, false, "C=Chart|S=Scale"},
        {"sep_lp_1", "", S},
        {"LastPriceLineColor", TR("Last Price Line Color"), C, "#333333"},
        {"sep_lp_2", "", S},
        {"LastPriceScaleLabel", TR("Last Price Label on Scale"), C, "white"},
        {"LastPriceScaleText", TR("Last Price Text on Scale"), C, "#000000"},
        {"sep_lp_3", "", S},
        {"LastPriceChartLabel", TR("Last Price Label on Chart"), C, "#001BD5"},
        {"LastPriceChartText", TR("Last Price Text on Chart"), C, "white"},
        {"LastPriceChartTime", TR("Last Price Time on Chart"), C, "white"},
        {"sep", "", S},
        {"UserLineText", TR("User Line Text"), C, "black"},
        {"UserLineBack", TR("User Line Back"), C, "#FF6600"},
        {"sep", "", S},
        {"QuickRuler", TR("Quick Ruler"), C, "#FF8040"},
        {"QuickRulerText", TR("Quick Ruler Text"), C, "white"},
        {"sep", "", S},
        {"ContractLines", TR("Contract Lines"), B, "true"},
        {"ContractLinesColor", TR("Contract Lines Color"), C, "red"},
        {"sep", "", S},
        {"CrosshairFontSize", TR("Crosshair Font Size"), I, "font:16", 4, 96, true},
        {"CrosshairColor", TR("Crosshair Color"), C, "#C0C0C0"},
        {"CrosshairInfo", TR("Crosshair Info"), B, "true"},
        {"CrosshairLabelColor", TR("Crosshair Label"), C, "#C0C0C0"},
        {"CrosshairLabel", TR("Crosshair Label"), B, "true"},
};

QSet<QString> keySet(std::initializer_list<const char *> keys)
{
    QSet<QString> out;
    for (const char *k : keys)
        out.insert(QLatin1String(k));
    return out;
}
} // namespace

void TnBaseProp::addRows(const SchemaRow *rows, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        const SchemaRow &r = rows[i];
        const QString key = QLatin1String(r.key);
        if (r.type == SeparatorType) {
            addItem(key, QString(), SeparatorType);
            continue;
        }
        addItem(key, tr(r.caption), r.type, r.url ? QString::fromLatin1(r.url) : QString());
        if (r.min != 0 || r.max != 0)
            setLimits(key, r.min, r.max);
        if (r.spin)
            spinKeys.insert(key);
        if (r.choices) {
            QStringList names;
            QStringList captions;
            for (const QString &choice : QString::fromLatin1(r.choices).split(QLatin1Char('|'))) {
                const qsizetype eq = choice.indexOf(QLatin1Char('='));
                names << choice.left(eq);
                captions << choice.mid(eq + 1);
            }
            setEnum(key, names, captions);
        }
    }
}

void TnBaseProp::writeRowDefaults(const SchemaRow *rows, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        const SchemaRow &r = rows[i];
        const QString key = QLatin1String(r.key);
        const QString value = QString::fromLatin1(r.value ? r.value : "");
        switch (r.type) {
        case BoolType:
            bools.insert(key, value == QLatin1String("true"));
            break;
        case IntType:
        case DoubleType:
            ints.insert(key, value.startsWith(QLatin1String("font:"))
                                     ? scaledFontSize(value.mid(5).toInt())
                                     : value.toInt());
            break;
        case ColorType:
            colors.insert(key, value);
            break;
        case SeparatorType:
            break;
        default:
            strings.insert(key, value);
            break;
        }
    }
}

void TnBaseProp::createChartProp()
{
    clear();
    addRows(kChartRows, std::size(kChartRows));
    defaultsFunc = &TnBaseProp::defaultChartProp;
    restoreDefault();
}

void TnBaseProp::defaultChartProp()
{
    writeRowDefaults(kChartRows, std::size(kChartRows));
}

QSet<QString> chartLastPriceKeys()
{
    return keySet({"LastPriceLabel", "LastPriceTime", "LastPriceLine", "LastPriceLabelPos",
                   "LastPriceLineColor", "LastPriceScaleLabel", "LastPriceScaleText",
                   "LastPriceChartLabel", "LastPriceChartText", "LastPriceChartTime", "sep_lp_1",
                   "sep_lp_2", "sep_lp_3"});
}

QSet<QString> chartClusterKeys()
{
    return keySet({"LeftClusterBackColor",   "RightClusterBackColor",   "ClusterProfileMode",
                   "ProfileScale",           "LeftClusterProfileColor", "RightClusterProfileColor",
                   "sep_cluster_frame",      "ClusterFrame",            "ClusterFrameColor",
                   "ClusterShowText",        "LeftClusterTextColor",    "RightClusterTextColor",
                   "sep_cluster_op_line",    "ClusterSideLine",         "ClusterSideWidth",
                   "DoubleClusterSeparator", "ClusterBuySellLeader",    "ClusterBuyLeaderColor",
                   "ClusterSellLeaderColor", "ClusterBuySellLeaderSize", "sep_clustr_max_val",
                   "MaxValueShow",           "MaxRightValueShow",       "MaxVolumeColor",
                   "MaxVolumeTextColor",     "MaxBuyColor",             "MaxSellColor",
                   "sep_box",                "BoxText",                 "BoxFillBody",
                   "BoxBody",                "BoxGrid",                 "Box1ExternalGrid",
                   "Box2ExternalGrid",       "sep_cluster_prof_color",  "sep_clustr_bs_leader"});
}

QSet<QString> chartBarTickKeys()
{
    return keySet({"BarWidth", "BarSideColor", "BarColor", "2ndChartColor", "BarOpenColor",
                   "BarCloseColor", "BarMaxVolColor", "sep_bar_side", "BarSideUpColor",
                   "BarSideDownColor", "BarSideFlatColor", "CandleShadowUpColor",
                   "CandleShadowDownColor", "sep_tick", "TickVolTextColor", "TickColorSide",
                   "HiddenTickColor", "HiddenTickTextColor", "LineTickBigLimit",
                   "LineHiddenTickBigLimit"});
}
