// Application settings set ("globalProp").
#include "settings/tnbaseprop.h"

#include "chart/overlays/lineitemsetup.h"

namespace {
// The help centre lives under the maker's domain of the build.
const char *const kHelpUpdateInterval =
    "https://" TARNEX_ORG_DOMAIN
    "/hc/articles/4403343397265-Tarnex-performance-tuning-Chart-Update-Interval-";

// The names are the visibility numbers as text, because an EnumType value is kept in strings.
QStringList visTypeNames()
{
    return {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
}

QStringList visTypeCaptions()
{
    QStringList c;
    // Uses the same numbers, 0 to 3, as visTypeNames(), so the caption at index 2 belongs to the
    // name "2". A further type has to be added in both functions.
    for (int i = 0; i < 4; ++i)
        c << LineItemSetup::visTypeToStr(i);
    return c;
}
} // namespace

// Rows appear in the dialog in the order they are added here. Limits, enum lists and flags are
// looked up by key, so each key must be spelled the same in all of these calls and in
// defaultGlobalProp().
void TnBaseProp::createGlobalProp()
{
    clear();
    addItem(QStringLiteral("Username"), tr("Username"), StringType);
    // A read-only text is still written by toJson(), but fromJson() skips it, so a loaded record
    // cannot replace the current value.
    readOnlyKeys.insert(QStringLiteral("Username"));
    addItem(QStringLiteral("TarnexVer"), tr("Tarnex Version"), StringType);
    readOnlyKeys.insert(QStringLiteral("TarnexVer"));
    addItem(QStringLiteral("BackendSrv"), tr("Backend Server"), StringType);
    readOnlyKeys.insert(QStringLiteral("BackendSrv"));
    addItem(QStringLiteral("RefTK"), tr("Referral Tarnex"), StringType);
    readOnlyKeys.insert(QStringLiteral("RefTK"));
    addItem(QStringLiteral("RefZem"), tr("Referral Zem"), StringType);
    readOnlyKeys.insert(QStringLiteral("RefZem"));
    addSeparator();
    // The last argument is the row's help link, which data() returns for url_role.
    addItem(QStringLiteral("ChartUpdateInterval"), tr("Chart Update Interval, ms"), IntType,
            QString::fromLatin1(kHelpUpdateInterval));
    // A loaded 5 is raised to 20, and so is 33.5, which jsonInt() first turns into 0.
    setLimits(QStringLiteral("ChartUpdateInterval"), 20, 5000);
    addItem(QStringLiteral("AutoRun"), tr("Auto Run"), BoolType);
    addItem(QStringLiteral("AutoSaveLayout"), tr("Auto Save Current Layout"), BoolType);
    addItem(QStringLiteral("Style"), tr("Style"), EnumType);
    // The short names are what gets saved, while the captions are for display. Renaming a caption
    // is harmless to saved settings, but changing a name leaves older records holding a value that
    // is no longer in the list.
    setEnum(QStringLiteral("Style"), {QStringLiteral("c"), QStringLiteral("d")},
            {QStringLiteral("Classic"), QStringLiteral("Dark")});
    addItem(QStringLiteral("OptimizeTag"), tr("Optimize for"), EnumType);
    setEnum(QStringLiteral("OptimizeTag"), {QStringLiteral("p"), QStringLiteral("m")},
            {QStringLiteral("Performance"), QStringLiteral("Memory")});
    addItem(QStringLiteral("WindowsOrder"), tr("Windows Order by"), EnumType);
    setEnum(QStringLiteral("WindowsOrder"), {QStringLiteral("symbol"), QStringLiteral("name")},
            {QStringLiteral("Sym-Name-TF"), QStringLiteral("Name-Sym-TF")});
    addItem(QStringLiteral("ConfirmWindowClose"), tr("Window Close Confirmation"), BoolType);
    addItem(QStringLiteral("DisableScreenSaver"), tr("Disable Screen Saver"), BoolType);
    addItem(QStringLiteral("CalcOpenPL"), tr("Calc Open P&L by"), EnumType);
    setEnum(QStringLiteral("CalcOpenPL"), {QStringLiteral("ba"), QStringLiteral("lt")},
            {QStringLiteral("Bid/Ask"), QStringLiteral("Last Trade")});
    addSeparator();
    addItem(QStringLiteral("DrawToolVisible"), tr("Draw Tool Visible"), EnumType);
    setEnum(QStringLiteral("DrawToolVisible"), visTypeNames(), visTypeCaptions());
    addItem(QStringLiteral("UserLineVisible"), tr("User Line Visible"), EnumType);
    setEnum(QStringLiteral("UserLineVisible"), visTypeNames(), visTypeCaptions());
    addItem(QStringLiteral("UserLineTextPosition"), tr("User Line Text Position"), EnumType);
    // The names are the list positions as text, so the order of the captions below carries
    // meaning: "3" stands for Left/Top. Reordering the captions alone would give saved values
    // another meaning.
    setEnum(QStringLiteral("UserLineTextPosition"),
            {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
             QStringLiteral("4")},
            {tr("Left/Bottom"), tr("Right/Top"), tr("Center"), tr("Left/Top"), tr("Right/Bottom")});
    addItem(QStringLiteral("UserLineTransparency"), tr("User Line Transparency,%"), IntType);
    // The upper bound is 99, so a loaded 100 is cut back to 99.
    setLimits(QStringLiteral("UserLineTransparency"), 0, 99);
    spinKeys.insert(QStringLiteral("UserLineTransparency"));
    addSeparator();
    addItem(QStringLiteral("MagnetWinDisplay"), tr("Magnetic windows to display"), BoolType);
    addItem(QStringLiteral("MagnetWinSelf"), tr("Magnetic windows to other"), BoolType);
    addSeparator();
    addItem(QStringLiteral("ScaleButtonPanel"), tr("Scale Button Panel"), BoolType);
    addItem(QStringLiteral("ScaleFooterPanel"), tr("Scale Footer Panel"), BoolType);
    addItem(QStringLiteral("ScaleControlPanel"), tr("Scale Control Panel"), BoolType);

    // Chosen before the call below, which runs it to give every row above its first value.
    defaultsFunc = &TnBaseProp::defaultGlobalProp;
    restoreDefault();
}

// Each insert must go to the hash that matches the row's type. The enum choices "0" to "4" are
// therefore texts in strings; placed in ints, they would be missed by data() and by the loading of
// saved strings.
void TnBaseProp::defaultGlobalProp()
{
    // The read-only texts start empty and are emptied again by each restore. Loading does not fill
    // them, so they stay empty until other code sets them.
    strings.insert(QStringLiteral("Username"), QString());
    strings.insert(QStringLiteral("TarnexVer"), QString());
    strings.insert(QStringLiteral("BackendSrv"), QString());
    strings.insert(QStringLiteral("RefTK"), QString());
    strings.insert(QStringLiteral("RefZem"), QString());
    // A default is not passed through the limits, so it has to lie within them by itself: 75 is
    // inside 20 to 5000.
    ints.insert(QStringLiteral("ChartUpdateInterval"), 75);
    bools.insert(QStringLiteral("AutoRun"), true);
    bools.insert(QStringLiteral("AutoSaveLayout"), true);
    // The names must come from the enum list of the row: "c" is Classic here, and "lt" below is
    // Last Trade.
    strings.insert(QStringLiteral("Style"), QStringLiteral("c"));
    strings.insert(QStringLiteral("OptimizeTag"), QStringLiteral("p"));
    strings.insert(QStringLiteral("WindowsOrder"), QStringLiteral("symbol"));
    bools.insert(QStringLiteral("ConfirmWindowClose"), false);
    bools.insert(QStringLiteral("DisableScreenSaver"), false);
    strings.insert(QStringLiteral("CalcOpenPL"), QStringLiteral("lt"));
    strings.insert(QStringLiteral("DrawToolVisible"), QStringLiteral("0"));
    strings.insert(QStringLiteral("UserLineVisible"), QStringLiteral("0"));
    // Position 1 in the caption list, which is Right/Top.
    strings.insert(QStringLiteral("UserLineTextPosition"), QStringLiteral("1"));
    ints.insert(QStringLiteral("UserLineTransparency"), 60);
    bools.insert(QStringLiteral("MagnetWinDisplay"), true);
    bools.insert(QStringLiteral("MagnetWinSelf"), false);
    bools.insert(QStringLiteral("ScaleButtonPanel"), true);
    bools.insert(QStringLiteral("ScaleFooterPanel"), true);
    bools.insert(QStringLiteral("ScaleControlPanel"), true);
}
