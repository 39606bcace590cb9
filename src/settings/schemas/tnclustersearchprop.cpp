// Cluster Search window settings ("ClusterSearch_options") and columns
// ("ClusterSearch_columnVisible").
#include "settings/tnbaseprop.h"

namespace {
// Fixed articles of the build's help host; never taken from saved data.
const QString kHelpHost = QStringLiteral("https://" TARNEX_ORG_DOMAIN);
const QString kHelpHLSide = QStringLiteral("/hc/articles/4403343421713-High-Low-Bar-Side");
const QString kHelpCot = QStringLiteral("/hc/articles/4403345612945-COT-High-Low");
} // namespace

void TnBaseProp::createClusterSearchProp()
{
    clear();
    addItem(QStringLiteral("LayoutDaysWindow"), tr("Layout: Save days window"), BoolType);
    addItem(QStringLiteral("FontSize"), tr("Font Size"), IntType);
    setLimits(QStringLiteral("FontSize"), 4, 96);
    spinKeys.insert(QStringLiteral("FontSize"));
    addItem(QStringLiteral("TPOsize"), tr("TPO Size,%"), IntType);
    setLimits(QStringLiteral("TPOsize"), 0, 99);
    spinKeys.insert(QStringLiteral("TPOsize"));
    addSeparator();
    addItem(QStringLiteral("TextColor"), tr("Text"), ColorType);
    addItem(QStringLiteral("Background1Color"), tr("Background 1"), ColorType);
    addItem(QStringLiteral("Background2Color"), tr("Background 2"), ColorType);
    addItem(QStringLiteral("SelectionColor"), tr("Selection"), ColorType);
    addItem(QStringLiteral("DeltaBuyColor"), tr("Delta Buy"), ColorType);
    addItem(QStringLiteral("DeltaSellColor"), tr("Delta Sell"), ColorType);
    addItem(QStringLiteral("BarUpColor"), tr("Bar Up"), ColorType);
    addItem(QStringLiteral("BarDownColor"), tr("Bar Down"), ColorType);
    addItem(QStringLiteral("BarFlatColor"), tr("Bar Flat"), ColorType);
    addSeparator();
    addItem(QStringLiteral("HeaderTextColor"), tr("Header Text"), ColorType);
    addItem(QStringLiteral("HeaderBack1Color"), tr("Header Background 1"), ColorType);
    addItem(QStringLiteral("HeaderBack2Color"), tr("Header Background 2"), ColorType);
    addItem(QStringLiteral("RowNum"), tr("Row Number"), ColorType);

    defaultsFunc = &TnBaseProp::defaultClusterSearchProp;
    restoreDefault();
}

void TnBaseProp::defaultClusterSearchProp()
{
    bools.insert(QStringLiteral("LayoutDaysWindow"), true);
    ints.insert(QStringLiteral("FontSize"), scaledFontSize());
    ints.insert(QStringLiteral("TPOsize"), 70);
    colors.insert(QStringLiteral("TextColor"), styleTextColor);
    colors.insert(QStringLiteral("Background1Color"), QStringLiteral("#000000"));
    colors.insert(QStringLiteral("Background2Color"), QStringLiteral("#202020"));
    colors.insert(QStringLiteral("SelectionColor"), QStringLiteral("blue"));
    colors.insert(QStringLiteral("DeltaBuyColor"), QStringLiteral("#00FF00"));
    colors.insert(QStringLiteral("DeltaSellColor"), QStringLiteral("red"));
    colors.insert(QStringLiteral("BarUpColor"), QStringLiteral("#00FF00"));
    colors.insert(QStringLiteral("BarDownColor"), QStringLiteral("red"));
    colors.insert(QStringLiteral("BarFlatColor"), QStringLiteral("gray"));
    colors.insert(QStringLiteral("HeaderTextColor"), QStringLiteral("white"));
    colors.insert(QStringLiteral("HeaderBack1Color"), QStringLiteral("#505050"));
    colors.insert(QStringLiteral("HeaderBack2Color"), QStringLiteral("#202020"));
    colors.insert(QStringLiteral("RowNum"), QStringLiteral("gray"));
}

void TnBaseProp::createClusterSearchColumns()
{
    clear();
    // The dialog's order; the table has Max Trade, Max Tick and Ticks Number later.
    static const struct
    {
        const char *key;
        const char *caption;
        bool hidden;
        const QString *help;
    } rows[] = {
            {"RowNum", QT_TR_NOOP("Row Number"), false, nullptr},
            {"Date", QT_TR_NOOP("Date"), true, nullptr},
            {"Volume", QT_TR_NOOP("Volume"), true, nullptr},
            {"Cash", QT_TR_NOOP("Cash"), false, nullptr},
            {"Trades", QT_TR_NOOP("Trades"), false, nullptr},
            {"BarSize", QT_TR_NOOP("Bar Size"), false, nullptr},
            {"High", QT_TR_NOOP("High"), false, nullptr},
            {"Low", QT_TR_NOOP("Low"), false, nullptr},
            {"Open", QT_TR_NOOP("Open"), false, nullptr},
            {"Close", QT_TR_NOOP("Close"), false, nullptr},
            {"DeltaTickDirect", QT_TR_NOOP("Delta Tick Direct"), false, nullptr},
            {"DeltaAggressor", QT_TR_NOOP("Delta Aggressor"), false, nullptr},
            {"HLSide", QT_TR_NOOP("H/L Side"), false, &kHelpHLSide},
            {"OCSide", QT_TR_NOOP("O/C Side"), false, nullptr},
            {"OCsize", QT_TR_NOOP("O/C Size"), false, nullptr},
            {"MaxTrade", QT_TR_NOOP("Max Trade"), false, nullptr},
            {"MaxTick", QT_TR_NOOP("Max Tick"), false, nullptr},
            {"TicksNumber", QT_TR_NOOP("Ticks Number"), false, nullptr},
            {"MaxVolume", QT_TR_NOOP("Max Volume"), false, nullptr},
            {"MaxVolumePrice", QT_TR_NOOP("M/V Price"), false, nullptr},
            {"MaxVolumeTrades", QT_TR_NOOP("M/V Trades"), false, nullptr},
            {"MVDeltaTD", QT_TR_NOOP("M/V Delta T/D"), false, nullptr},
            {"MVDeltaAggressor", QT_TR_NOOP("M/V Delta Aggressor"), false, nullptr},
            {"OIdelta", QT_TR_NOOP("OI Delta"), false, nullptr},
            {"HideVol", QT_TR_NOOP("Hidden Volume"), false, nullptr},
            {"TPOhigh", QT_TR_NOOP("TPO High"), false, nullptr},
            {"TPOlow", QT_TR_NOOP("TPO Low"), false, nullptr},
            {"COThigh", QT_TR_NOOP("COT High"), false, &kHelpCot},
            {"COTlow", QT_TR_NOOP("COT Low"), false, &kHelpCot},
            {"RevSide", QT_TR_NOOP("Reverse Side"), false, nullptr},
            {"RevInitVol", QT_TR_NOOP("Reverse Init Volume"), false, nullptr},
            {"MaxDeltaTD", QT_TR_NOOP("Max Delta T/D"), false, nullptr},
            {"MaxDeltaAggressor", QT_TR_NOOP("Max Delta Aggressor"), false, nullptr},
    };
    for (const auto &row : rows) {
        const QString key = QString::fromLatin1(row.key);
        addItem(key, tr(row.caption), BoolType, row.help ? kHelpHost + *row.help : QString());
        if (row.hidden)
            hiddenKeys.insert(key);
    }

    defaultsFunc = &TnBaseProp::defaultClusterSearchColumns;
    restoreDefault();
}

// Also run on a scratch set without items.
void TnBaseProp::defaultClusterSearchColumns()
{
    for (const QString &key : clusterSearchColumnKeys())
        bools.insert(key, true);
}

const QStringList &TnBaseProp::clusterSearchColumnKeys()
{
    static const QStringList keys = {
            QStringLiteral("RowNum"),          QStringLiteral("Date"),
            QStringLiteral("Volume"),          QStringLiteral("Cash"),
            QStringLiteral("Trades"),          QStringLiteral("BarSize"),
            QStringLiteral("High"),            QStringLiteral("Low"),
            QStringLiteral("Open"),            QStringLiteral("Close"),
            QStringLiteral("DeltaTickDirect"), QStringLiteral("DeltaAggressor"),
            QStringLiteral("HLSide"),          QStringLiteral("OCSide"),
            QStringLiteral("OCsize"),          QStringLiteral("MaxVolume"),
            QStringLiteral("MaxVolumePrice"),  QStringLiteral("MaxVolumeTrades"),
            QStringLiteral("MVDeltaTD"),       QStringLiteral("MVDeltaAggressor"),
            QStringLiteral("MaxTrade"),        QStringLiteral("MaxTick"),
            QStringLiteral("TicksNumber"),     QStringLiteral("OIdelta"),
            QStringLiteral("HideVol"),         QStringLiteral("TPOhigh"),
            QStringLiteral("TPOlow"),          QStringLiteral("COThigh"),
            QStringLiteral("COTlow"),          QStringLiteral("RevSide"),
            QStringLiteral("RevInitVol"),      QStringLiteral("MaxDeltaTD"),
            QStringLiteral("MaxDeltaAggressor")};
    return keys;
}
