// Global hotkeys set ("globalHotkey").
#include "settings/tnbaseprop.h"

namespace {
struct HotkeyDefault
{
    const char *key;
    const char *sequence;
};

// Editable keys and their default sequences, in display order.
const HotkeyDefault kGlobalDefaults[] = {
    {"Apply", "Ctrl+Return"},
    {"SymbolLookup", "Ctrl+L"},
    {"MainWin", "Ctrl+W"},
    {"SetupMenu", "Alt+M"},
    {"DrawTool", "Ctrl+D"},
    {"Crosshair", "Alt+H"},
    {"StayOnTop", ""},
    {"VolJournal", "Ctrl+J"},
    {"CloneWindow", "Ctrl+Alt+C"},
    {"UserLineAlert", ""},
    {"LineCopy", "Ctrl+C"},
    {"LinePaste", "Ctrl+V"},
    {"HideControlPanel", "Alt+P"},
    {"HideTradingPanel", ""},
    {"HideGlobalLines", ""},
    {"HideBizEdoru", ""},
    {"DeltaTickDirect", ""},
    {"DeltaAggressor", ""},
    {"DisableAllAlerts", "Ctrl+Alt+D"},
    {"StopAllAlerts", "Ctrl+A"},
    {"StopLocalAlerts", "Ctrl+E"},
    {"Desktop", "Alt+D"},
    {"DesktopSwitchUp", "Ctrl+Alt+Left"},
    {"DesktopSwitchDown", "Ctrl+Alt+Right"},
};
} // namespace

void TnBaseProp::createGlobalHotkey()
{
    clear();
    addItem(QStringLiteral("Apply"), tr("Apply / Reload"), HotkeyType);
    addItem(QStringLiteral("SymbolLookup"), tr("Symbol Lookup"), HotkeyType);
    addItem(QStringLiteral("MainWin"), tr("Main Window"), HotkeyType);
    addItem(QStringLiteral("SetupMenu"), tr("Setup Menu"), HotkeyType);
    addItem(QStringLiteral("DrawTool"), tr("Draw Tool"), HotkeyType);
    addItem(QStringLiteral("Crosshair"), tr("Cross Hair"), HotkeyType);
    addItem(QStringLiteral("StayOnTop"), tr("Stay on Top"), HotkeyType);
    addItem(QStringLiteral("VolJournal"), tr("Volume Journal"), HotkeyType);
    addItem(QStringLiteral("CloneWindow"), tr("Clone Window"), HotkeyType);
    addItem(QStringLiteral("UserLineAlert"), tr("Change User Line/Alert"), HotkeyType);
    addSeparator();
    addItem(QStringLiteral("LineCopy"), tr("Line Copy"), HotkeyType);
    addItem(QStringLiteral("LinePaste"), tr("Line Paste"), HotkeyType);
    addSeparator();
    addItem(QStringLiteral("HideControlPanel"), tr("Hide Control Panel"), HotkeyType);
    addItem(QStringLiteral("HideTradingPanel"), tr("Hide Trading Panel"), HotkeyType);
    addItem(QStringLiteral("HideGlobalLines"), tr("Hide Global Lines"), HotkeyType);
    addItem(QStringLiteral("HideBizEdoru"), tr("Hide Big Trade"), HotkeyType);
    addSeparator();
    addItem(QStringLiteral("DeltaTickDirect"), tr("Delta Type Tick Direct"), HotkeyType);
    addItem(QStringLiteral("DeltaAggressor"), tr("Delta Type Aggressor"), HotkeyType);
    addSeparator();
    addItem(QStringLiteral("DisableAllAlerts"), tr("Disable All Alerts"), HotkeyType);
    addItem(QStringLiteral("StopAllAlerts"), tr("Stop All Alerts"), HotkeyType);
    addItem(QStringLiteral("StopLocalAlerts"), tr("Stop Local Alerts"), HotkeyType);
    addSeparator();
    addItem(QStringLiteral("Desktop"), tr("Desktop"), HotkeyType);
    addItem(QStringLiteral("DesktopSwitchUp"), tr("Desktop Switch Up"), HotkeyType);
    addItem(QStringLiteral("DesktopSwitchDown"), tr("Desktop Switch Down"), HotkeyType);
    addSeparator();

    // Gestures built into the documents: shown only, fixed here so a restore keeps them.
    const auto fixed = [this](const QString &key, const QString &caption, const QString &text) {
        addItem(key, caption, HotkeyType);
        strings.insert(key, text);
        readOnlyKeys.insert(key);
    };
    const QString arrows = QStringLiteral("\u2190 \u2191 \u2192 \u2193");
    fixed(QStringLiteral("QuickRuler"), tr("Quick Ruler"), QStringLiteral("Wheel, Ctrl+L.Press"));
    fixed(QStringLiteral("MoveChart"), tr("Move Chart"), arrows);
    fixed(QStringLiteral("MoveDrawChart"), tr("Draw Mode Move Chart"), QStringLiteral("Alt+Mouse"));
    fixed(QStringLiteral("FastMoveChart"), tr("Fast Move Chart"), QStringLiteral("Shift ") + arrows);
    fixed(QStringLiteral("ZoomChart"), tr("Zoom Chart"), QStringLiteral("Ctrl ") + arrows);
    fixed(QStringLiteral("ZoomChart2"), tr("Zoom Chart"), QStringLiteral("Wheel + L.Press"));
    fixed(QStringLiteral("LineUndo"), tr("User Line Undo"), QStringLiteral("Ctrl+Z"));
    fixed(QStringLiteral("LineRedo"), tr("User Line Redo"), QStringLiteral("Ctrl+Shift+Z"));
    fixed(QStringLiteral("WinMax"), tr("Max/Normal Window"), QStringLiteral("Alt+Click"));

    defaultsFunc = &TnBaseProp::defaultGlobalHotkey;
    restoreDefault();
}

void TnBaseProp::defaultGlobalHotkey()
{
    for (const HotkeyDefault &d : kGlobalDefaults)
        strings.insert(QString::fromLatin1(d.key), QString::fromLatin1(d.sequence));
}
