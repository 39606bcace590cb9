// The chart's property dialogs: which group each setup-menu command edits, the classic
// letter colours, and what a closed dialog stores and recomputes.
#include "module/chart/chart.h"

#include "hub/tndata.h"

#include <QTime>

namespace {

// The leading part of the name each group is stored under: with the suffix "_stCot" the stored
// name is "Chart_stCot". Changing it would also change the names used for settings saved earlier.
const QString kType = QStringLiteral("Chart");

// One row of the dialog table. The command doubles as the dialog type sent to QML, and
// propDialogRes compares against the same strings, so a renamed command has to change in both
// places.
struct PropDialog
{
    const char *command;
    // QT_TRANSLATE_NOOP only marks the text for the translation tools; the actual lookup is the
    // tr() call made when the dialog opens.
    const char *caption;
    // The caption is shown as it stands.
    bool plain;
};

// The study dialogs whose type is their command, with their captions.
const PropDialog kStudyDialogs[] = {
        {"module_trading_settings", QT_TRANSLATE_NOOP("Chart", "TRADING SETTINGS"), false},
        {"module_tf2_settings", QT_TRANSLATE_NOOP("Chart", "TF2 SETTINGS"), false},
        {"module_stBarComplete", QT_TRANSLATE_NOOP("Chart", "Bar Complete"), false},
        {"module_stTpoVol", QT_TRANSLATE_NOOP("Chart", "TPO Cluster"), false},
        {"module_stCot", QT_TRANSLATE_NOOP("Chart", "COT High/Low"), false},
        {"module_stTDSequential", QT_TRANSLATE_NOOP("Chart", "TD Sequential"), false},
        {"module_stWilliamsFractals", QT_TRANSLATE_NOOP("Chart", "Williams Fractals"), false},
        {"module_stMovingAverage", "Moving Average", true},
        {"module_stSupertrend", "SuperTrend", true},
        {"module_stATR", "ATR", true},
        {"module_stRCI", "RSI", true},
        {"module_stPivotPoints", "Pivot Points", true},
        {"module_stTWap", QT_TRANSLATE_NOOP("Chart", "TWAP"), false},
        {"module_stHeatmap", QT_TRANSLATE_NOOP("Chart", "Heatmap"), false},
        {"module_stUnfinishedAuction", QT_TRANSLATE_NOOP("Chart", "Unfinished Auction"), false},
        {"module_stClassicProfile", QT_TRANSLATE_NOOP("Chart", "Classic Profile"), false},
        {"module_ClassicSymbol", QT_TRANSLATE_NOOP("Chart", "Classic Symbol"), false},
        {"module_stBarSize", QT_TRANSLATE_NOOP("Chart", "Bar Size"), false}};

// The document's study group that a "module_st..." command edits; null for none.
TnBaseProp *studyGroupOf(ClusterChart &doc, const QString &command)
{
    // Drops the seven characters of "module_", so "module_stCot" is looked up as "stCot".
    const QString name = command.mid(7);
    for (const ClusterChart::StudyGroup &group : doc.studyGroups()) {
        const QLatin1String key(group.name);
        // A group's name may carry one leading underscore: both "stCot" and "_stCot" match the
        // command "module_stCot".
        if (key == name || (key.startsWith(QLatin1Char('_')) && key.mid(1) == name))
            return group.group;
    }
    return nullptr;
}

} // namespace

// Gates the recalculations in propDialogRes, which need an applied chart with a symbol as well as
// a plot.
bool Chart::showsData() const
{
    return hasPlot() && applied && symbol;
}

// Returns true once a dialog has been requested. The result is false without a QML window, for a
// command no branch or table row knows, or when the command's group is not available.
bool Chart::propertyDialogShow(const QString &action)
{
    if (!qmlWin)
        return false;
    if (action == QLatin1String("module_hotkey")) {
        hotkeyDialogShow();
        return true;
    }
    // Three commands edit parts of the one p_Settings group and differ only in the keys they show.
    // Null means the command is either the general settings or not a settings command at all,
    // which the next test decides.
    const QSet<QString> *subset = action == QLatin1String("module_settings_last_price")
                                          ? &lastPriceKeys
                                  : action == QLatin1String("module_settings_cluster_box")
                                          ? &clusterKeys
                                  : action == QLatin1String("module_settings_bar_tick")
                                          ? &barTickKeys
                                          : nullptr;
    if (subset || action == QLatin1String("module_settings")) {
        QSet<QString> visible;
        if (subset) {
            visible = *subset;
        } else {
            // Miscellaneous: every key that none of the three sub-dialogs shows.
            const QSet<QString> taken = lastPriceKeys + clusterKeys + barTickKeys;
            // Working by exclusion means a key added to p_Settings but to none of the three sets
            // turns up here without being listed. as_const keeps the loop from detaching a shared
            // Qt container.
            for (const TnBaseProp::PropEntry &entry : std::as_const(p_Settings.items)) {
                if (!taken.contains(entry.key))
                    visible.insert(entry.key);
            }
        }
        // The filter lives on the shared group, so it is set on each opening, before QML gets the
        // group; otherwise the keys of the previous dialog would still apply.
        p_Settings.setVisibleKeys(visible);
        callQml("propertyDialogShow", {QStringLiteral("module_settings"), tr("SETTINGS"),
                                       QVariant::fromValue<QObject *>(&p_Settings), false});
        return true;
    }
    for (const PropDialog &dialog : kStudyDialogs) {
        if (action != QLatin1String(dialog.command))
            continue;
        // Three commands have groups outside the study list and are picked by name; the remaining
        // rows go through studyGroupOf.
        TnBaseProp *group = nullptr;
        if (action == QLatin1String("module_trading_settings"))
            group = &p_TradingSettings;
        else if (action == QLatin1String("module_tf2_settings"))
            group = &doc.tf2Settings;
        else if (action == QLatin1String("module_ClassicSymbol"))
            group = fillClassicSymbolProp() ? &classicSymbolProp : nullptr;
        else
            group = studyGroupOf(doc, action);
        // A known command can still lack a group, for example the classic symbol dialog when there
        // is no classic profile.
        if (!group)
            return false;
        const QString caption = dialog.plain ? QString::fromLatin1(dialog.caption)
                                             : tr(dialog.caption);
        callQml("propertyDialogShow",
                {action, caption, QVariant::fromValue<QObject *>(group), false});
        return true;
    }
    return false;
}

// Rebuilds the colour group from the document's letters, one entry for each period of the day that
// has a letter. When it returns false the earlier entries are left untouched.
bool Chart::fillClassicSymbolProp()
{
    if (!doc.classicProfile || !symbol)
        return false;
    // Without this, each opening would append the letters again after those of the last one.
    classicSymbolProp.clear();
    const int period = doc.classicTf;
    // The period is in seconds: 1800 gives 48 slots. A zero or negative period gives none, which
    // also avoids dividing by zero.
    const int n = period > 0 ? 86400 / period : 0;
    for (int i = 0; i < n; ++i) {
        // A slot without a usable letter index is skipped, so the list can be shorter than n.
        const qint32 at = doc.tpoLetterIndex(i, symbol);
        if (at < 0 || at >= doc.classicSym.letters.size())
            continue;
        const TpoLetter &letter = doc.classicSym.letters.at(at);
        const QString key(letter.symbol);
        // With a period of 1800, slot 19 starts 34200 seconds after midnight and is labelled
        // 09:30.
        const QString start = QTime(0, 0).addSecs(i * period).toString(QStringLiteral("hh:mm"));
        classicSymbolProp.items.append(TnBaseProp::PropEntry{
                key, key + QStringLiteral("  ") + start, TnBaseProp::ColorType, QString()});
        classicSymbolProp.setColor(key, letter.color);
    }
    return true;
}

// Copies the edited colours back by letter, the reverse of fillClassicSymbolProp, then stores the
// whole letter set.
void Chart::saveClassicSymbols()
{
    for (TpoLetter &letter : doc.classicSym.letters) {
        const QString key(letter.symbol);
        // Letters that had no slot in the last fill are not in the group and keep their present
        // colour.
        if (classicSymbolProp.indexOfKey(key) >= 0)
            letter.color = classicSymbolProp.getColor(key);
    }
    doc.classicSym.changed = true;
    if (hub)
        hub->saveUserSelfParam(kType + QStringLiteral("_classicSym"), &doc.classicSym, true);
}

// Handles a finished dialog. Most branches store the group first, then recompute what depends on
// it, and repaint last so the drawing uses the new values.
void Chart::propDialogRes(QString pDialog, TnBaseProp::DialogRes pRes)
{
    // Closing stores and recomputes nothing. The hub test must stay ahead of the store lambda,
    // which uses hub unchecked.
    if (pRes == TnBaseProp::CloseRes || !qmlWin || !hub)
        return;
    if (pDialog == QLatin1String("module_hotkey")) {
        hub->hotkeyChartDialogRes(pRes);
        return;
    }
    if (pDialog == QLatin1String("dt_profile")) {
        if (plot)
            plot->drawTool.applyProfileProps(pRes);
        return;
    }
    const bool restore = pRes == TnBaseProp::RestoreDefaultRes;
    // Restoring defaults passes null in place of the group, under the same name.
    const auto store = [this, restore](const char *suffix, const TnBaseJSON *group) {
        hub->saveUserSelfParam(kType + QLatin1String(suffix), restore ? nullptr : group, true);
    };
    // Storing does not depend on this; without data only the recalculation and repaint are
    // skipped.
    const bool data = showsData();

    // All four dialogs edit p_Settings, so they share one stored name.
    if (pDialog == QLatin1String("module_settings")
        || pDialog == QLatin1String("module_settings_last_price")
        || pDialog == QLatin1String("module_settings_cluster_box")
        || pDialog == QLatin1String("module_settings_bar_tick")) {
        store("_options", &p_Settings);
        applyPlotStyle();
    } else if (pDialog == QLatin1String("module_trading_settings")) {
        store("_optionsTrading", &p_TradingSettings);
        callQml("updateTradingProperty");
        if (plotItem)
            plotItem->update();
        // The key is looked up before it is read, as the group may not contain it. The repaint is
        // only flagged here, not run at once.
        if (p_TradingSettings.indexOfKey(QStringLiteral("PosSideChart")) >= 0
            && p_TradingSettings.getBool(QStringLiteral("PosSideChart")))
            repaintPending = true;
    } else if (pDialog == QLatin1String("module_tf2_settings")) {
        store("_tf2Settings", &doc.tf2Settings);
        // The menu is refreshed even when the chart has no data.
        updateOtherLimitMenu();
        if (data) {
            buildTf2Profiles();
            repaint();
        }
    } else if (pDialog == QLatin1String("module_stTpoVol")) {
        store("_stTpoVol", &doc.stTpoVol);
        if (data) {
            calcBarValueAreas();
            repaint();
        }
    } else if (pDialog == QLatin1String("module_stBarComplete")) {
        store("_stBarComplete", &doc.stBarComplete);
        if (data)
            repaint();
    } else if (pDialog == QLatin1String("module_stBarSize")
               || pDialog == QLatin1String("module_stCot")) {
        // One flag picks both the suffix and the group, so the two cannot be mismatched.
        const bool size = pDialog == QLatin1String("module_stBarSize");
        store(size ? "_stBarSize" : "_stCot", size ? &doc.stBarSize : &doc.stCot);
        updateOtherLimitMenu();
        if (data)
            repaint();
    } else if (pDialog == QLatin1String("module_stTDSequential")) {
        store("_stTDSequential", &doc.stTDSequential);
        if (data) {
            rebuildTdSequential();
            repaint();
        }
    } else if (pDialog == QLatin1String("module_stWilliamsFractals")) {
        store("_stWilliamsFractals", &doc.stWilliamsFractals);
        if (data)
            repaint();
    } else if (pDialog == QLatin1String("module_stTWap")) {
        store("_stTWap", &doc.stTWap);
        if (data) {
            calcTwap(0);
            repaint();
        }
    } else if (pDialog == QLatin1String("module_stHeatmap")) {
        store("_stHeatmap", &doc.stHeatmap);
        if (data) {
            updateHeatmapState();
            repaint();
        }
    } else if (pDialog == QLatin1String("module_stUnfinishedAuction")) {
        store("_stUnfinishedAuction", &doc.stUnfinishedAuction);
        if (data) {
            // The calculation is limited to time-frame charts of 60 or more that are neither box
            // nor line, with "Show" on: a timeFrame of 30 is left out. The repaint follows either
            // way, so switching "Show" off also triggers a redraw.
            if (doc.chartType == TnQmlType::TimeFrame && doc.timeFrame >= 60
                && doc.chartKind != TnQmlType::CkBox && doc.chartKind != TnQmlType::CkLine
                && doc.stUnfinishedAuction.getBool(QStringLiteral("Show")))
                calcUnfinishedAuctions();
            repaint();
        }
    } else if (pDialog == QLatin1String("module_stClassicProfile")) {
        store("_stClassicProfile", &doc.stClassicProfile);
        // Unlike showsData, this does not require a symbol.
        if (hasPlot() && applied)
            repaint();
    } else if (pDialog == QLatin1String("module_stMovingAverage")) {
        // Kept like the other study groups, so the edit outlives the session.
        store("_stMovingAverage", &doc.stMovingAverage);
        if (data) {
            // The flag has to be refreshed first, because the next test reads it to decide whether
            // the averages are computed.
            doc.updateMovingAverageFlag();
            if (doc.movingAverageOn)
                doc.calcMovingAverages();
            repaint();
        }
    } else if (pDialog == QLatin1String("module_stATR")) {
        if (data) {
            doc.calcAtr();
            repaint();
        }
    } else if (pDialog == QLatin1String("module_stRCI")) {
        if (data) {
            doc.calcRci();
            repaint();
        }
    } else if (pDialog == QLatin1String("module_stSupertrend")) {
        if (data) {
            doc.calcSupertrend();
            repaint();
        }
    } else if (pDialog == QLatin1String("module_stPivotPoints")) {
        if (data) {
            // The old levels are cleared before the new ones are computed; the reverse order would
            // discard the fresh result.
            doc.clearPivotLevels();
            doc.calcPivotPoints();
            repaint();
        }
    } else if (pDialog == QLatin1String("module_ClassicSymbol")) {
        // saveClassicSymbols does its own storing, so the store lambda is not used in this branch.
        if (restore)
            doc.classicSym.setDefaults();
        else
            saveClassicSymbols();
        if (hasPlot() && applied)
            repaint();
    }
}
