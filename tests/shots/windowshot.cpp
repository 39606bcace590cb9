// Pictures of a module window in the program as it runs against the local peer: starts
// the program's hub and start documents like the program does (logged on with the saved
// demo login), opens the window by its class after the logon, as the component menu will,
// applies an instrument and saves PNGs of the window with its live data: Time & Sales (with
// its limit rules dialog, time-sales-limit-dialog.png),
// the Trading DoM on the paper account with a label line and a limit-coloured Today column
// (trading_dom.png), its bracket dialog (bracket_dialog.png), its setup menu
// (trading_dom_menu.png), its contract specification (contr_spec_dialog.png), and one with
// its history columns
// (trading_dom_history.png), a chart of ES (chart-window.png) with its Tarnex
// levels dialog (chart-tarnex-dialog.png), its setup menu with the Studies submenu
// (chart-setup-menu.png) and its price-label settings (chart-settings-dialog.png), the chart
// saved as a snapshot with its Load Snapshot submenu (chart-snapshot.png), a user
// line's dialog (user-line-dialog.png), the delta type dialog (delta-type-dialog.png), its
// histogram rows
// (chart_histograms.png), a continuous ES chart over half a year with its contract rolls
// (chart_contract_lines.png), its study dialogs (hhist-dialog.png, vwap-dialog.png,
// grid-dialog.png, vhist-dialog.png), a trading chart of it with the paper account's position
// and order (chart-trading.png) and its trade-out-by-time dialog (tradeout-dialog.png), then a
// playing market replay of ES's two nearest contracts
// and a stock with trades on the replay account (market_replay.png,
// market_replay_trades.png).
// A further chart shows the studies with the crosshair box (chart_studies.png), another the
// hourly second time-frame profiles (chart_tf2_profiles.png); one-minute charts of ES with
// grid rows (chart_grids.png) and the heat map (chart_heatmap.png, chart_heatmap_gray.png);
// double footprint and box charts (chart_double_cluster*.png, chart_box.png); a one-minute
// ES footprint coloured by the demo limit set (chart_limits.png) with its limit rules dialog
// (chart-limit-dialog.png); a bar chart with other
// days overlaid (chart_multi.png) with its row list (chart-combo-list.png) and the list's
// dialog (combo-list-dialog.png); a footprint with drawings (chart-drawings.png), its drawing
// tool panel (chart-drawing.png) and a rectangle's drawing dialog (draw-property.png).
// The Alert Log lists the demo alert line's alert and the tape's big trades of ES
// (alert_log.png). The All Prices window on ES over the last five days (all_prices.png).
// The Volume Journal of ES for today, or this week when today has few entries
// (volume_journal.png).
// The Server Price Alert window with its delete question (server_alert.png,
// server_alert_delete.png), System News (system_news.png) and an ES chart's contract
// details dialog opened by Alt+I (chart_contr_spec.png).
// The Cluster Search window on ES, H1 over the last five days (cluster_search.png).
// Usage: tarnexwinshot OUTPUT_FOLDER (TN_SHOT_CHART_ONLY: the charts alone;
// TN_SHOT_STUDY_ONLY: the chart with its study dialogs; TN_SHOT_REPLAY_ONLY: the replay
// alone; TN_SHOT_LIMITS_ONLY: the limit chart alone;
// TN_SHOT_MULTI_ONLY: the multi chart alone; TN_SHOT_DOM_ONLY: the DoM pictures alone;
// TN_SHOT_ALERT_ONLY: Time & Sales and the Alert Log; TN_SHOT_ALLPRICES_ONLY: All Prices
// alone; TN_SHOT_VOLJOURNAL_ONLY: the Volume Journal alone;
// TN_SHOT_RATING_ONLY: the Traders Rating and its nickname dialog alone;
// TN_SHOT_CHART_MENUS_ONLY: the first chart with its dialogs and menu;
// TN_SHOT_DRAW_ONLY: the chart with its drawings, its drawing tool panel and the drawing
// dialogs, and the drawn profile with its settings, alone;
// TN_SHOT_BRACKET_ONLY: the DoM on the paper account and its bracket dialog, then a market
// order of the DoM with its bracket on (trading_dom_bracket_on.png);
// TN_SHOT_ACCOUNTS_ONLY: Position Control's account size, edit and risk dialogs;
// TN_SHOT_ACCOUNT_TEXTS_ONLY: the account boxes and the Account Size dialog after an alias,
// and a chart switched to Market Replay after a stopped replay;
// TN_SHOT_ZEM_ONLY: the partner report with the funded account's days (zem_report.png), its
// new-account dialog (zem_order_dialog.png) and its delayed orders (delay_order_dialog.png);
// TN_SHOT_VIEWER_ONLY: the trading viewer of another trader, trading_viewer.png;
// TN_SHOT_SLAVE_ONLY: the master's chart with its slave list, switched off by a click, and
// its dialog;
// TN_SHOT_FEES_ONLY: the trading fee and invoice dialogs of the main Market Watch;
// TN_SHOT_TEMPLATE_ONLY: the template export and import dialog (exp_imp_template.png) and
// its export's save dialog (exp_template_save.png);
// TN_SHOT_MWCHART_ONLY: the main Market Watch's chart of ES (mw_chart.png);
// TN_SHOT_SERVERALERT_ONLY: the Server Price Alert window with its delete question, System
// News, and a chart's contract details opened by Alt+I;
// TN_SHOT_LAYERS_ONLY: CL candles over its heat map and MNQ with CL as 2nd Chart, each
// also in the Dark style;
// TN_SHOT_CLUSTERSEARCH_ONLY: the Cluster Search alone; TN_SHOT_TAPE_ONLY: Time & Sales in
// tick mode, its limit rules dialog and aggregate mode alone; TN_SHOT_SMALL_ONLY: the BTC-USD
// Market Watch chart at full screen, a narrow
// DoM, an 800 x 600 trading chart, and a chart, a DoM and the Market Watch in the Dark style)
#include "replay/marketreplay.h"
#include "chart/paint/chartplot.h"
#include "stream/dombook.h"
#include "chart/plot/tnaxis.h"
#include "module/allprices/allprices.h"
#include "module/clustersearch/clustersearch.h"
#include "module/voljournal/voljournal.h"
#include "module/zemreport/zemreport.h"
#include "module/chart/chart.h"
#include "chart/paint/chartplot.h"
#include "chart/plot/dateaxis.h"
#include "chart/draw/drawlist.h"
#include "chart/overlays/linelist.h"
#include "chart/plot/priceaxis.h"
#include "module/alertlog/alertlog.h"
#include "module/marketwatch/marketwatch.h"
#include "module/positioncontrol/posctrlmodeltypes.h"
#include "module/positioncontrol/positioncontrol.h"
#include "module/mwchart/mwchart.h"
#include "chart/plot/mwchartplot.h"
#include "module/alertnews/serverpricealert.h"
#include "module/simulator/simulator.h"
#include "module/alertnews/systemnews.h"
#include "module/statement/statement.h"
#include "module/timesales/timesales.h"
#include "module/tradingdom/tradingdom.h"
#include "module/tradersrating/tradersrating.h"
#include "module/tradingviewer/tradingviewer.h"
#include "limits/limitlist.h"
#include "limits/tnlimit.h"
#include "market/priceserveralertmodel.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"
#include "records/tnuserdraws.h"
#include "app/tnqmltype.h"
#include "settings/tnbaseprop.h"
#include "settings/tnsetupmodel.h"
#include "trading/brackettemplate.h"
#include "trading/tntrading.h"
#include "windows/tnwinmodel.h"

#include <QCursor>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Runs the event loop until done() holds or the time is up.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

void pause(int ms)
{
    waitFor([] { return false; }, ms);
}

// That part of the screen, windows over each other as the user sees them.
bool saveRegion(const QRect &r, const QString &file)
{
    QProcess import;
    import.start(QStringLiteral("import"),
                 {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                  QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()),
                  file});
    import.waitForFinished(20000);
    const bool ok = import.exitStatus() == QProcess::NormalExit && import.exitCode() == 0;
    if (ok)
        std::printf("%s\n", qPrintable(file));
    else
        std::fprintf(stderr, "could not save %s\n", qPrintable(file));
    return ok;
}

// The screen around the window, as the user sees it with its dialogs and menus.
bool saveAround(TnBaseWin *win, const QString &file);

bool save(TnBaseWin *win, const QString &file)
{
    // The X server's picture of the window, as the user sees it.
    QProcess import;
    import.start(QStringLiteral("import"),
                 {QStringLiteral("-window"), QString::number(win->qmlWin->winId()), file});
    while (import.state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (import.exitStatus() == QProcess::NormalExit && import.exitCode() == 0) {
        std::printf("%s\n", qPrintable(file));
        return true;
    }
    const QImage image = win->qmlWin->grabWindow();
    if (image.isNull() || !image.save(file)) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

// The save dialog of a limit template's export, over the documents folder that holds two
// earlier exports (exp_template_save.png).
// A name with a per cent sign, hex digits and a hash typed into the save dialog key by key
// (exp_template_typed.png), then "Save": the file written bears the name as typed.
bool typeTemplateName(QQuickWindow *save, const QString &docs, const QString &out)
{
    const QString typed = QStringLiteral("plan%41 #1");
    QList<QQuickItem *> todo{save->contentItem()};
    QQuickItem *field = nullptr;
    QQuickItem *button = nullptr;
    while (!todo.isEmpty()) {
        QQuickItem *i = todo.takeLast();
        if (i->objectName() == QLatin1String("fileNameTextField"))
            field = i;
        if (i->inherits("QQuickAbstractButton") && i->property("text").toString() == QLatin1String("Save"))
            button = i;
        todo << i->childItems();
    }
    if (!field || !button) {
        std::fprintf(stderr, "no name field or Save button in the save dialog\n");
        return false;
    }
    field->forceActiveFocus();
    for (const QChar c : typed) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QGuiApplication::sendEvent(save, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QGuiApplication::sendEvent(save, &release);
    }
    pause(800);
    const QString file = out + QStringLiteral("/exp_template_typed.png");
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QString::number(save->winId()), file});
    import.waitForFinished(20000);
    if (import.exitStatus() != QProcess::NormalExit || import.exitCode() != 0)
        return false;
    std::printf("%s\n", qPrintable(file));
    if (field->property("text").toString() != typed) {
        std::fprintf(stderr, "the save dialog shows \"%s\" for \"%s\"\n",
                     qPrintable(field->property("text").toString()), qPrintable(typed));
        return false;
    }
    const QPointF at = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, at, at, button->mapToGlobal(at - button->mapToScene(QPointF())),
                      Qt::LeftButton, t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QGuiApplication::sendEvent(save, &e);
    }
    const QString written = docs + QLatin1Char('/') + typed + QStringLiteral(".tnt");
    if (!waitFor([&written] { return QFileInfo::exists(written); }, 5000)) {
        std::fprintf(stderr, "no file %s after Save\n", qPrintable(written));
        return false;
    }
    return true;
}

bool shootTemplateSave(TnData *hub, QQuickWindow *dlg, QQuickItem *type, QQuickItem *list,
                       const QString &out)
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(docs);
    QMetaObject::invokeMethod(type, "setIndex", Q_ARG(QVariant, 0));
    pause(300);
    if (hub->expTemplateModel->items.isEmpty()) {
        std::fprintf(stderr, "no limit template to export\n");
        return false;
    }
    for (const char *name : {"big volume.tnt", "morning levels.tnt"})
        hub->expTemplateProc(QStringLiteral("l"), int(LimitTypes::vol), 0,
                             QUrl::fromLocalFile(docs + QLatin1Char('/') + QLatin1String(name)));
    list->setProperty("currentIndex", 0);
    QMetaObject::invokeMethod(dlg, "exportClick");
    QQuickWindow *save = nullptr;
    waitFor([dlg, &save] {
        save = dlg->findChild<QQuickWindow *>(QStringLiteral("saveFileWindow"));
        return save && save->isExposed();
    }, 10000);
    if (!save) {
        std::fprintf(stderr, "no save dialog\n");
        return false;
    }
    pause(1500);
    const QString file = out + QStringLiteral("/exp_template_save.png");
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QString::number(save->winId()), file});
    import.waitForFinished(20000);
    bool ok = import.exitStatus() == QProcess::NormalExit && import.exitCode() == 0;
    if (ok)
        std::printf("%s\n", qPrintable(file));
    ok = typeTemplateName(save, docs, out) && ok;
    if (save->isVisible())
        QMetaObject::invokeMethod(save, "reject");
    return ok;
}

// The template export and import dialog, opened from the main Market Watch's setup menu,
// on "Snapshot" with the first snapshot selected.
// "Save Layout" of the main Market Watch over the layout "day6": the name comes selected
// and "eod6" typed key by key replaces it (layout_name_typed.png). Then the Exp/Imp
// Template dialog's type list opened, the pointer over a row and out of the list again: no
// row keeps the pointer's highlight (combo_pointer_left.png).
bool shootLayoutNameAndCombo(TnData *hub, const QString &out)
{
    auto *mw = qobject_cast<MarketWatch *>(hub->mainMarketWatch);
    if (!mw || !mw->qmlWin)
        return false;
    const auto findIn = [](QQuickWindow *w, const QString &name) -> QQuickItem * {
        QList<QQuickItem *> todo{w->contentItem()};
        while (!todo.isEmpty()) {
            QQuickItem *i = todo.takeLast();
            if (i->objectName() == name)
                return i;
            todo << i->childItems();
        }
        return nullptr;
    };
    const auto typeText = [](QQuickWindow *w, const QString &text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QGuiApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QGuiApplication::sendEvent(w, &release);
        }
    };
    const auto shoot = [&out](QQuickWindow *w, const QString &name) {
        const QString file = out + QLatin1Char('/') + name;
        QProcess import;
        import.start(QStringLiteral("import"), {QStringLiteral("-window"), QString::number(w->winId()), file});
        import.waitForFinished(20000);
        const bool ok = import.exitStatus() == QProcess::NormalExit && import.exitCode() == 0;
        if (ok)
            std::printf("%s\n", qPrintable(file));
        return ok;
    };
    hub->layoutName = QStringLiteral("day6");
    mw->layoutMenuProc(QStringLiteral("save"), QString());
    QQuickWindow *input = nullptr;
    waitFor([mw, &input] {
        input = mw->qmlWin->findChild<QQuickWindow *>(QStringLiteral("InputDialog"));
        return input && input->isExposed();
    }, 10000);
    QQuickItem *field = input ? findIn(input, QStringLiteral("inputField")) : nullptr;
    if (!field || !waitFor([field] { return field->hasActiveFocus(); }, 5000)) {
        std::fprintf(stderr, "no layout name dialog with its field focused\n");
        return false;
    }
    typeText(input, QStringLiteral("eod6"));
    pause(800);
    bool ok = shoot(input, QStringLiteral("layout_name_typed.png"));
    if (field->property("text").toString() != QLatin1String("eod6")) {
        std::fprintf(stderr, "the layout name reads \"%s\"\n", qPrintable(field->property("text").toString()));
        ok = false;
    }
    QMetaObject::invokeMethod(input, "answer", Q_ARG(QVariant, false), Q_ARG(QVariant, QString()));
    pause(500);

    mw->onSetupMenu(QStringLiteral("exp_imp_template"), QString(), 0);
    QQuickWindow *dlg = nullptr;
    waitFor([mw, &dlg] {
        dlg = mw->qmlWin->findChild<QQuickWindow *>(QStringLiteral("ExpImpTemplateDialog"));
        return dlg && dlg->isExposed();
    }, 10000);
    QQuickItem *type = dlg ? findIn(dlg, QStringLiteral("cbType")) : nullptr;
    if (!type)
        return false;
    QMetaObject::invokeMethod(type, "openList");
    QQuickItem *list = nullptr;
    waitFor([&] { return (list = findIn(dlg, QStringLiteral("comboList"))) && list->isVisible(); }, 5000);
    QQuickItem *row = nullptr;
    if (list)
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 2));
    if (!row) {
        std::fprintf(stderr, "no open type list\n");
        return false;
    }
    const auto moveTo = [dlg](const QPointF &at) {
        QMouseEvent e(QEvent::MouseMove, at, at, dlg->mapToGlobal(at.toPoint()), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QGuiApplication::sendEvent(dlg, &e);
    };
    moveTo(row->mapToScene(QPointF(10, row->height() / 2)));
    pause(300);
    const int hovered = type->property("currentUserRow").toInt();
    moveTo(QPointF(dlg->width() - 10, dlg->height() - 10));
    pause(800);
    ok = shoot(dlg, QStringLiteral("combo_pointer_left.png")) && ok;
    if (hovered != 2 || type->property("currentUserRow").toInt() != type->property("currentIndex").toInt()) {
        std::fprintf(stderr, "the type list highlights row %d after the pointer left (row %d)\n",
                     type->property("currentUserRow").toInt(), hovered);
        ok = false;
    }
    QMetaObject::invokeMethod(type, "closeList");
    dlg->close();
    return ok;
}

bool shootTemplateDialog(TnData *hub, const QString &out)
{
    auto *mw = qobject_cast<MarketWatch *>(hub->mainMarketWatch);
    if (!mw || !mw->qmlWin)
        return false;
    mw->onSetupMenu(QStringLiteral("exp_imp_template"), QString(), 0);
    QQuickWindow *dlg = nullptr;
    waitFor([mw, &dlg] {
        dlg = mw->qmlWin->findChild<QQuickWindow *>(QStringLiteral("ExpImpTemplateDialog"));
        return dlg && dlg->isExposed();
    }, 10000);
    if (!dlg) {
        std::fprintf(stderr, "no template dialog\n");
        return false;
    }
    const std::function<QQuickItem *(QQuickItem *, const QString &)> find =
            [&find](QQuickItem *item, const QString &name) -> QQuickItem * {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    };
    QQuickItem *type = find(dlg->contentItem(), QStringLiteral("cbType"));
    QQuickItem *list = find(dlg->contentItem(), QStringLiteral("templateList"));
    if (!type || !list)
        return false;
    QMetaObject::invokeMethod(type, "setIndex", Q_ARG(QVariant, 1));
    list->setProperty("currentIndex", 0);
    pause(1000);
    const QString file = out + QStringLiteral("/exp_imp_template.png");
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QString::number(dlg->winId()), file});
    import.waitForFinished(20000);
    bool ok = import.exitStatus() == QProcess::NormalExit && import.exitCode() == 0;
    if (ok)
        std::printf("%s\n", qPrintable(file));
    ok = shootTemplateSave(hub, dlg, type, list, out) && ok;
    dlg->close();
    return ok;
}

// The Symbol Lookup dialog of the main Market Watch, opened as Ctrl+L does, after a search
// for "es" with the first exchange of its tree opened.
bool shootSymbolLookup(TnData *hub, const QString &out)
{
    auto *mw = qobject_cast<MarketWatch *>(hub->mainMarketWatch);
    if (!mw || !mw->qmlWin)
        return false;
    mw->setupMenuProc(QStringLiteral("symbol_lookup"), QString(), 0);
    QQuickWindow *dlg = nullptr;
    waitFor([mw, &dlg] {
        dlg = qobject_cast<QQuickWindow *>(mw->qmlWin->property("winSymbolLookup").value<QObject *>());
        return dlg && dlg->isExposed();
    }, 10000);
    if (!dlg) {
        std::fprintf(stderr, "no symbol lookup dialog\n");
        return false;
    }
    QObject *symbol = dlg->findChild<QObject *>(QStringLiteral("txtSymbol"));
    QObject *tree = dlg->findChild<QObject *>(QStringLiteral("trView"));
    if (!symbol || !tree)
        return false;
    symbol->setProperty("text", QStringLiteral("es"));
    QMetaObject::invokeMethod(dlg, "search");
    QMetaObject::invokeMethod(tree, "expand", Q_ARG(int, 0));
    pause(1000);
    const QString file = out + QStringLiteral("/symbol_lookup.png");
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QString::number(dlg->winId()), file});
    import.waitForFinished(20000);
    const bool ok = import.exitStatus() == QProcess::NormalExit && import.exitCode() == 0;
    if (ok)
        std::printf("%s\n", qPrintable(file));
    dlg->close();
    return ok;
}

// A label line made and dropped three ticks above the market, as two clicks on the Label
// column do, and a "Today" limit rule that colours the busiest quarter of the rows.
void markDoM(TradingDoM *dom)
{
    const int row = dom->p_DataModel.rowOfPrice(dom->lastPrice + 3 * dom->priceStep);
    if (row >= 0) {
        dom->onLabelClick(row, 1);
        dom->onLabelClick(row, 1);
    }
    if (!dom->limitSets[0]) {
        std::fprintf(stderr, "the DoM has no limit set\n");
        return;
    }
    QList<qint64> volumes;
    for (const DoMRow &r : std::as_const(dom->p_DataModel.rows)) {
        if (r.todayVol.value > 0)
            volumes << r.todayVol.value;
    }
    std::sort(volumes.begin(), volumes.end());
    const qint64 threshold = volumes.isEmpty() ? 1 : volumes.at(volumes.size() * 3 / 4);
    LimitList *list = dom->limitSets[0]->getLimitList(LimitTypes::vol, true);
    list->addRow();
    list->set(0, int(std::max<qint64>(threshold, 1)), LimitTypes::ValueRole);
    list->set(0, QStringLiteral("#FFEB3B"), LimitTypes::BackRole);
    list->set(0, QStringLiteral("#000000"), LimitTypes::FontRole);
    list->emitChanged();
}

bool shootBracketDialog(TnData *hub, TradingDoM *dom, const QString &out);

// The DoM window on the paper account and ES's current contract, opened as the component
// menu does, chosen in its control panel and applied; the ladder fills from the live feed,
// with a position and a working order of the paper account.
bool shootDoM(TnData *hub, const QString &out, TradingDoM **shown = nullptr)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TradingDoM"), &page, false);
    auto *dom = qobject_cast<TradingDoM *>(page);
    if (!dom || !waitFor([dom] { return dom->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no Trading DoM window\n");
        return false;
    }
    dom->qmlWin->setPosition(1000, 40);
    waitFor([dom] { return dom->pendingRequests.isEmpty(); }, 10000);
    dom->setCtrlVal(QStringLiteral("cbAccount"), 1001);
    if (dom->prop.idAcc != 1001) {
        std::fprintf(stderr, "the paper account was not chosen\n");
        return false;
    }
    dom->setSymbolId(100);
    if (!waitFor([dom] { return dom->symbolId != 0 || dom->p_Contracts.rowCount() > 0; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen\n");
        return false;
    }
    if (dom->symbolId == 0)
        dom->setCtrlVal(QStringLiteral("symContract"),
                        dom->p_Contracts.data(dom->p_Contracts.index(0, 0), TnQmlType::IdRole).toInt());
    waitFor([dom] { return !dom->busy; }, 10000);
    QMetaObject::invokeMethod(dom->qmlWin, "applyClick");
    const bool loaded = waitFor([dom] { return dom->ladderReady && !dom->busy; }, 30000);
    if (!loaded)
        std::fprintf(stderr, "the DoM ladder did not load\n");
    pause(3000);
    // A position of two lots bought at market, and a buy limit four ticks below the market.
    dom->p_TradingSettings.setBool(QStringLiteral("ConfirmSend"), false);
    dom->marketOrder(1, 2);
    if (!waitFor([dom] { return dom->positionSize != 0; }, 10000))
        std::fprintf(stderr, "no position on the paper account\n");
    pause(1000);
    const int row = dom->p_DataModel.rowOfPrice(dom->lastPrice - 4 * dom->priceStep);
    if (row >= 0)
        dom->workingOrder(1, row);
    pause(2000);
    markDoM(dom);
    pause(3000);
    if (shown)
        *shown = dom;
    const bool saved = save(dom, out + QStringLiteral("/trading_dom.png")) && loaded;
    return shootBracketDialog(hub, dom, out) && saved;
}

// The bracket dialog over the DoM, opened as a click on its bracket area opens it, with
// the user's templates listed and a bracket whose risk/reward row shows
// (bracket_dialog.png: the screen around the DoM window).
bool shootBracketDialog(TnData *hub, TradingDoM *dom, const QString &out)
{
    OrderParam scalp;
    scalp.state = 1;
    scalp.take_profit = 8;
    scalp.stop_loss = 4;
    OrderParam swing = scalp;
    swing.take_profit = 24;
    swing.stop_loss = 10;
    swing.take_profit2 = 40;
    swing.take_profit_size2 = 50;
    hub->trading->bracketTemplates.add(QStringLiteral("Scalp 8/4"), scalp);
    hub->trading->bracketTemplates.add(QStringLiteral("Swing 24/10"), swing);
    OrderParam runner = scalp;
    runner.take_profit = 60;
    runner.stop_loss = 20;
    hub->trading->bracketTemplates.add(QStringLiteral("Runner 60/20"), runner);
    dom->p_orderBracket.setParam(scalp);
    dom->setupBrackets();
    QQuickWindow *dlg = nullptr;
    waitFor([dom, &dlg] {
        dlg = dom->qmlWin->findChild<QQuickWindow *>(QStringLiteral("BracketDialog"));
        return dlg && dlg->isExposed();
    }, 10000);
    if (!dlg) {
        std::fprintf(stderr, "no bracket dialog\n");
        return false;
    }
    // The second template chosen in the list and loaded, as a user does.
    if (auto *list = dlg->property("templateList").value<QObject *>()) {
        QMetaObject::invokeMethod(list, "setValStr", Q_ARG(QVariant, QStringLiteral("Swing 24/10")));
        QMetaObject::invokeMethod(dlg, "loadClick");
    } else {
        std::fprintf(stderr, "the bracket dialog has no template list\n");
    }
    pause(1500);
    const QRect area = dom->qmlWin->frameGeometry().united(dlg->frameGeometry()).adjusted(-20, -20, 20, 20);
    const bool ok = saveRegion(QRect(std::max(0, area.x()), std::max(0, area.y()), area.width(),
                                     area.height()),
                               out + QStringLiteral("/bracket_dialog.png"));
    dlg->close();
    return ok;
}

// A market buy of two lots from the DoM with its bracket switched on (take profit 6 ticks,
// stop 5 ticks) as the bracket dialog's Apply leaves it: the paper gateway places both at
// once and the ladder, centred as its Center button does, shows them beside the position
// (trading_dom_bracket_on.png).
bool shootDoMBracketOn(TnData *hub, TradingDoM *dom, const QString &out)
{
    if (!dom || !dom->qmlWin)
        return false;
    OrderParam p;
    p.state = 1;
    p.unit = 1;
    p.take_profit = 6;
    p.stop_loss = 5;
    dom->p_orderBracket.setParam(p);
    dom->onBracketSetup(1);
    pause(500);
    dom->marketOrder(1, 2);
    const auto bracketShown = [hub, dom] {
        bool takeProfit = false, stop = false;
        for (const TradeOrderItem &o : std::as_const(hub->trading->orders)) {
            if (o.accId != dom->prop.idAcc || o.symId != dom->symbolId)
                continue;
            takeProfit = takeProfit || o.comment.startsWith(QLatin1String("T/P="));
            stop = stop || o.comment.startsWith(QLatin1String("S/L="));
        }
        return takeProfit && stop;
    };
    if (!waitFor(bracketShown, 10000)) {
        std::fprintf(stderr, "no take profit and stop on the paper account\n");
        return false;
    }
    QMetaObject::invokeMethod(dom->qmlWin, "centerDoM");
    pause(3000);
    return save(dom, out + QStringLiteral("/trading_dom_bracket_on.png"));
}

// The contract specification of the DoM's contract, asked as its setup menu's "Contract
// Spec" (or Alt+I) asks, with the peer's rows (contr_spec_dialog.png: the dialog over the DoM).
bool shootContrSpec(TradingDoM *dom, const QString &out)
{
    if (!dom || !dom->qmlWin)
        return false;
    dom->setupMenuProc(QStringLiteral("contr_spec"), QString(), 0);
    QQuickWindow *dlg = nullptr;
    waitFor([dom, &dlg] {
        dlg = dom->qmlWin->findChild<QQuickWindow *>(QStringLiteral("ContrSpecDialog"));
        return dlg && dlg->isExposed();
    }, 10000);
    if (!dlg) {
        std::fprintf(stderr, "no contract specification dialog\n");
        return false;
    }
    pause(1500);
    const QRect area = dom->qmlWin->frameGeometry().united(dlg->frameGeometry()).adjusted(-20, -20, 20, 20);
    const bool ok = saveRegion(QRect(std::max(0, area.x()), std::max(0, area.y()), area.width(),
                                     area.height()),
                               out + QStringLiteral("/contr_spec_dialog.png"));
    dlg->close();
    return ok;
}

// The DoM's setup menu, opened by its button as a user does (trading_dom_menu.png).
bool shootDoMMenu(TradingDoM *dom, const QString &out)
{
    if (!dom || !dom->qmlWin)
        return false;
    const QSize before = dom->qmlWin->size();
    dom->qmlWin->resize(before.width(), std::max(before.height(), 820));
    pause(1000);
    QMetaObject::invokeMethod(dom->qmlWin, "openSetupMenuFromButton");
    pause(1500);
    const bool ok = save(dom, out + QStringLiteral("/trading_dom_menu.png"));
    // Escape closes the menu, as it does for the user.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dom->qmlWin, &press);
    QCoreApplication::sendEvent(dom->qmlWin, &release);
    dom->qmlWin->resize(before);
    return ok;
}

// A second DoM window on ES with the history columns shown beside Today and the book:
// L.Day, Week and L.Week filled day by day from the peer's market model, Month, L.Month and
// the contract's whole volume (trading_dom_history.png).
bool shootDoMHistory(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TradingDoM"), &page, false);
    auto *dom = qobject_cast<TradingDoM *>(page);
    if (!dom || !waitFor([dom] { return dom->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no Trading DoM window\n");
        return false;
    }
    dom->qmlWin->setPosition(100, 40);
    dom->qmlWin->resize(1180, 900);
    waitFor([dom] { return dom->pendingRequests.isEmpty(); }, 10000);
    // The column set of a user who chose the history columns.
    for (const char *key : {"Orders", "LTrade", "LSell", "LBuy", "FSell", "FBuy", "SDelta",
                            "Delta", "Trades", "TotalPL"})
        dom->columnVisible.setBool(QLatin1String(key), false);
    for (const char *key : {"Today", "Bid", "Ask", "LDay", "Week", "LWeek", "Month", "LMonth",
                            "Contract"})
        dom->columnVisible.setBool(QLatin1String(key), true);
    dom->readColumnVisibility();
    dom->adjustColSize(QString());
    dom->setCtrlVal(QStringLiteral("cbAccount"), 1001);
    if (dom->prop.idAcc != 1001) {
        std::fprintf(stderr, "the paper account was not chosen\n");
        return false;
    }
    dom->setSymbolId(100);
    if (!waitFor([dom] { return dom->symbolId != 0 || dom->p_Contracts.rowCount() > 0; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen\n");
        return false;
    }
    if (dom->symbolId == 0)
        dom->setCtrlVal(QStringLiteral("symContract"),
                        dom->p_Contracts.data(dom->p_Contracts.index(0, 0), TnQmlType::IdRole).toInt());
    waitFor([dom] { return !dom->busy; }, 10000);
    QMetaObject::invokeMethod(dom->qmlWin, "applyClick");
    const auto done = [dom] {
        if (!dom->ladderReady || dom->busy)
            return false;
        for (int id : dom->historyReqIds) {
            if (id != 0)
                return false;
        }
        return !dom->historyPending[TradingDoM::HistWeek]
               && !dom->historyPending[TradingDoM::HistMonth]
               && !dom->historyPending[TradingDoM::HistContract];
    };
    const bool loaded = waitFor(done, 60000);
    if (!loaded)
        std::fprintf(stderr, "the DoM history columns did not load\n");
    pause(3000);
    QMetaObject::invokeMethod(dom->qmlWin, "centerDoM");
    pause(2000);
    return save(dom, out + QStringLiteral("/trading_dom_history.png")) && loaded;
}

// The Tarnex levels dialog over the live chart, opened as the chart's menu entry opens it
// (runDialog "TarnexDialog"), with five rules, a saved template chosen and the second rule
// shown in the editors (chart-tarnex-dialog.png: the screen around the chart window).
bool shootTarnexDialog(Chart *chart, const QString &out)
{
    chart->doc.tarnex.fromJson(QByteArrayLiteral(
            "{\"list\":["
            "{\"state\":true,\"val\":1500,\"maxVal\":true,\"type\":0,\"tf\":3600,"
            "\"tickSize\":4,\"side\":0,\"back\":\"#1e90ff\",\"border\":\"transparent\","
            "\"pen\":1,\"tFrom\":\"00:00\",\"tTo\":\"23:59\",\"alert\":true,\"a_log\":true}"
            ",{\"state\":true,\"val\":400,\"maxVal\":false,\"type\":1,\"tf\":1800,"
            "\"tickSize\":2,\"side\":1,\"back\":\"#228b22\",\"border\":\"#ffffff\","
            "\"pen\":2,\"tFrom\":\"09:30\",\"tTo\":\"16:00\",\"alert\":true,\"a_log\":true,"
            "\"a_msg\":true}"
            ",{\"state\":true,\"val\":350,\"maxVal\":true,\"type\":1,\"tf\":900,"
            "\"tickSize\":2,\"side\":-1,\"back\":\"#b22222\",\"border\":\"transparent\","
            "\"pen\":1,\"tFrom\":\"09:30\",\"tTo\":\"16:00\",\"alert\":false,\"a_log\":true}"
            ",{\"state\":false,\"val\":120,\"maxVal\":true,\"type\":5,\"tf\":300,"
            "\"tickSize\":1,\"side\":0,\"back\":\"transparent\",\"border\":\"#ffd700\","
            "\"pen\":3,\"tFrom\":\"00:00\",\"tTo\":\"23:59\",\"alert\":false,\"a_log\":true}"
            ",{\"state\":true,\"val\":800,\"maxVal\":false,\"type\":0,\"tf\":300,"
            "\"tickSize\":1,\"side\":0,\"back\":\"#8a2be2\",\"border\":\"transparent\","
            "\"pen\":1,\"tFrom\":\"08:00\",\"tTo\":\"15:15\",\"alert\":true,\"a_log\":true}"
            "]}"));
    chart->saveTarnexTemplate(QStringLiteral("ES session levels"));
    chart->runDialog(QStringLiteral("TarnexDialog"));
    QQuickWindow *dlg = nullptr;
    waitFor([chart, &dlg] {
        dlg = chart->qmlWin->findChild<QQuickWindow *>(QStringLiteral("TarnexDialog"));
        return dlg && dlg->isExposed();
    }, 10000);
    if (!dlg) {
        std::fprintf(stderr, "no Tarnex dialog\n");
        return false;
    }
    const std::function<QObject *(QObject *, const QString &)> find =
            [&find](QObject *obj, const QString &name) -> QObject * {
        if (obj->objectName() == name)
            return obj;
        auto *item = qobject_cast<QQuickItem *>(obj);
        if (!item)
            return nullptr;
        for (QQuickItem *child : item->childItems()) {
            if (QObject *found = find(child, name))
                return found;
        }
        return nullptr;
    };
    QObject *list = find(dlg->contentItem(), QStringLiteral("list"));
    QObject *templates = find(dlg->contentItem(), QStringLiteral("cbTemplate"));
    if (!list || !templates)
        return false;
    QMetaObject::invokeMethod(templates, "setValStr",
                              Q_ARG(QVariant, QStringLiteral("ES session levels")));
    list->setProperty("currentIndex", 1);
    pause(1500);
    const bool ok = saveAround(chart, out + QStringLiteral("/chart-tarnex-dialog.png"));
    dlg->close();
    return ok;
}

// The screen around the window, as the user sees it with its dialogs and menus.
bool saveAround(TnBaseWin *win, const QString &file)
{
    return saveRegion(win->qmlWin->geometry(), file);
}

// The visible items of that object name under the window's root item (popups included).
QList<QQuickItem *> visibleItems(QQuickWindow *win, const QString &name)
{
    QList<QQuickItem *> out;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (item->objectName() == name && item->isVisible())
            out.append(item);
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    QQuickItem *root = win->contentItem();
    while (root && root->parentItem())
        root = root->parentItem();
    if (root)
        walk(root);
    return out;
}

// The chart's setup menu as its button opens it, with the Studies submenu open
// (chart-setup-menu.png), then "Settings > Price Label" (chart-settings-dialog.png).
bool shootChartMenus(Chart *chart, const QString &out)
{
    QMetaObject::invokeMethod(chart->qmlWin, "openSetupMenuFromButton");
    QList<QQuickItem *> lists;
    waitFor([chart, &lists] {
        lists = visibleItems(chart->qmlWin, QStringLiteral("menuList"));
        return !lists.isEmpty();
    }, 5000);
    if (lists.isEmpty()) {
        std::fprintf(stderr, "no chart setup menu\n");
        return false;
    }
    QQuickItem *top = lists.first();
    const int rows = top->property("count").toInt();
    bool opened = false;
    for (int i = 0; i < rows && !opened; ++i) {
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(top, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                                  Q_ARG(int, i));
        if (row && row->property("action_role").toString() == QLatin1String("studies")) {
            // The pointer rests on the entry, as the user's does.
            QCursor::setPos(row->mapToGlobal(QPointF(row->width() / 2, row->height() / 2))
                                    .toPoint());
            pause(300);
            opened = QMetaObject::invokeMethod(row, "openSubMenu");
        }
    }
    if (!opened)
        std::fprintf(stderr, "no Studies entry in the chart setup menu\n");
    waitFor([chart] { return visibleItems(chart->qmlWin, QStringLiteral("menuList")).size() > 1; },
            5000);
    pause(1500);
    bool ok = saveAround(chart, out + QStringLiteral("/chart-setup-menu.png")) && opened;
    // Each menu is the popup that owns the item holding its list.
    for (QQuickItem *list : visibleItems(chart->qmlWin, QStringLiteral("menuList"))) {
        for (QQuickItem *item = list; item; item = item->parentItem()) {
            if (item->parent() && item->parent()->inherits("QQuickPopup")) {
                QMetaObject::invokeMethod(item->parent(), "close");
                break;
            }
        }
    }
    pause(500);

    chart->setupMenuProc(QStringLiteral("module_settings_last_price"),
                         QStringLiteral("settings_menu"));
    QQuickWindow *dlg = nullptr;
    waitFor([chart, &dlg] {
        dlg = chart->qmlWin->findChild<QQuickWindow *>(QStringLiteral("PropertyDialog"));
        return dlg && dlg->isExposed();
    }, 10000);
    if (!dlg) {
        std::fprintf(stderr, "no chart settings dialog\n");
        return false;
    }
    pause(1500);
    ok = saveAround(chart, out + QStringLiteral("/chart-settings-dialog.png")) && ok;
    dlg->close();
    return ok;
}

// The chart saved as the snapshot "Trend" through its name dialog, then its setup menu with
// the Load Snapshot submenu open (chart-snapshot.png); the view names the snapshot.
bool shootChartSnapshot(Chart *chart, const QString &out)
{
    chart->setupMenuProc(QStringLiteral("save_snapshot"), QString());
    QQuickWindow *input = nullptr;
    waitFor([chart, &input] {
        input = chart->qmlWin->findChild<QQuickWindow *>(QStringLiteral("InputDialog"));
        return input && input->isExposed();
    }, 10000);
    if (!input) {
        std::fprintf(stderr, "no snapshot name dialog\n");
        return false;
    }
    pause(500);
    // The user's name and OK.
    input->close();
    chart->inputDialogResultBase(QStringLiteral("save_snapshot"), true, QStringLiteral("Trend"));
    pause(1000);
    QMetaObject::invokeMethod(chart->qmlWin, "openSetupMenuFromButton");
    QList<QQuickItem *> lists;
    waitFor([chart, &lists] {
        lists = visibleItems(chart->qmlWin, QStringLiteral("menuList"));
        return !lists.isEmpty();
    }, 5000);
    if (lists.isEmpty()) {
        std::fprintf(stderr, "no chart setup menu\n");
        return false;
    }
    QQuickItem *top = lists.first();
    const int rows = top->property("count").toInt();
    bool opened = false;
    for (int i = 0; i < rows && !opened; ++i) {
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(top, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                                  Q_ARG(int, i));
        if (row && row->property("action_role").toString() == QLatin1String("load_snapshot")) {
            QCursor::setPos(row->mapToGlobal(QPointF(row->width() / 2, row->height() / 2))
                                    .toPoint());
            pause(300);
            opened = QMetaObject::invokeMethod(row, "openSubMenu");
        }
    }
    if (!opened)
        std::fprintf(stderr, "no Load Snapshot entry in the chart setup menu\n");
    waitFor([chart] { return visibleItems(chart->qmlWin, QStringLiteral("menuList")).size() > 1; },
            5000);
    pause(1500);
    const bool shown = chart->findCtrl(QStringLiteral("txtSnapshot"))
                               ->property("text")
                               .toString()
                       == QLatin1String("S: Trend");
    if (!shown)
        std::fprintf(stderr, "the chart does not name its snapshot\n");
    const bool ok = saveAround(chart, out + QStringLiteral("/chart-snapshot.png")) && opened
                    && shown;
    for (QQuickItem *list : visibleItems(chart->qmlWin, QStringLiteral("menuList"))) {
        for (QQuickItem *item = list; item; item = item->parentItem()) {
            if (item->parent() && item->parent()->inherits("QQuickPopup")) {
                QMetaObject::invokeMethod(item->parent(), "close");
                break;
            }
        }
    }
    pause(500);
    return ok;
}

// A dialog of the chart, once shown, saved with the screen around the chart window.
bool shootChartDialog(Chart *chart, const char *name, const QString &file)
{
    QQuickWindow *dlg = nullptr;
    waitFor([chart, &dlg, name] {
        dlg = chart->qmlWin->findChild<QQuickWindow *>(QLatin1String(name));
        return dlg && dlg->isExposed();
    }, 10000);
    if (!dlg) {
        std::fprintf(stderr, "no %s\n", name);
        return false;
    }
    pause(1500);
    const bool ok = saveAround(chart, file);
    dlg->close();
    pause(500);
    return ok;
}

// Two user lines at one price 8 rows from the market on the live chart, the first with a
// note, opened as a right click on its price label does (user-line-dialog.png). The lines go
// to the side away from the nearest maximum-volume ray, whose label also sits at the right
// edge: above as a resistance, below as a support.
bool shootUserLineDialog(Chart *chart, const QString &out)
{
    if (!chart->doc.lineList || !std::isfinite(chart->doc.lastPrice)) {
        std::fprintf(stderr, "no line list or last price on the chart\n");
        return false;
    }
    const double last = chart->doc.lastPrice;
    double nearestPoc = NAN;
    for (const HorzHistItem &row : std::as_const(chart->doc.hhist.rows)) {
        if (row.active && row.mvRay && std::isfinite(row.pocPrice)
            && (std::isnan(nearestPoc) || qAbs(row.pocPrice - last) < qAbs(nearestPoc - last)))
            nearestPoc = row.pocPrice;
    }
    const bool above = std::isnan(nearestPoc) || nearestPoc <= last;
    const double price = last + (above ? 8 : -8) * chart->doc.priceStep;
    QUuid first;
    for (int i = 0; i < 2; ++i) {
        LineItem line;
        line.uuid = QUuid::createUuid();
        line.cdate = chart->hub->utcDate();
        line.lineType = TnQmlType::LtLine;
        line.linePos = LineTypes::LpPrice;
        line.price = price;
        line.chartType = chart->doc.chartType;
        line.tf = chart->doc.timeFrame;
        line.visType = TnQmlType::VtAllTf;
        line.labelColor = i == 0 ? QColor(QStringLiteral("#ffa500")) : QColor(QStringLiteral("#1e90ff"));
        line.textColor = QColor(QStringLiteral("#ffffff"));
        line.penType = i == 0 ? 2 : 1;
        line.text = i > 0 ? QString() : above ? QStringLiteral("Resistance") : QStringLiteral("Support");
        line.beginDate = QDateTime(chart->symbolDate(), QTime(9, 30), Qt::UTC);
        chart->doc.lineList->lines.append(line);
        emit chart->doc.lineList->onChanged(line, UkAdded);
        if (i == 0)
            first = line.uuid;
    }
    pause(1000);
    chart->slot_SetupLine(first);
    return shootChartDialog(chart, "UserLineDialog", out + QStringLiteral("/user-line-dialog.png"));
}

// A named item of a dialog's content.
QObject *dialogItem(QQuickWindow *dlg, const QString &name)
{
    const std::function<QObject *(QObject *)> find = [&find, &name](QObject *obj) -> QObject * {
        if (obj->objectName() == name)
            return obj;
        auto *item = qobject_cast<QQuickItem *>(obj);
        if (!item)
            return nullptr;
        for (QQuickItem *child : item->childItems()) {
            if (QObject *found = find(child))
                return found;
        }
        return nullptr;
    };
    return find(dlg->contentItem());
}

// The dialog a study command of the chart's setup menu opens, once it shows.
QQuickWindow *openStudyDialog(Chart *chart, const QString &action, const QString &name)
{
    chart->setupMenuProc(action, QStringLiteral("studies"), 0);
    QQuickWindow *dlg = nullptr;
    waitFor([chart, &dlg, &name] {
        dlg = chart->qmlWin->findChild<QQuickWindow *>(name);
        return dlg && dlg->isExposed();
    }, 10000);
    if (!dlg)
        std::fprintf(stderr, "no %s\n", qPrintable(name));
    return dlg;
}

// The screen around the chart window, so a dialog over it is in the picture.
bool saveAroundChart(Chart *chart, const QString &file)
{
    pause(1500);
    return saveAround(chart, file);
}

// Switches a dialog's On/Off box on as a click does.
void switchOn(QQuickWindow *dlg, const QString &name)
{
    QObject *box = dialogItem(dlg, name);
    if (box && !box->property("isEnabled").toBool()) {
        box->setProperty("isEnabled", true);
        QMetaObject::invokeMethod(box, "selected");
    }
}

// The study dialogs over the live chart, each opened by its setup-menu command and edited
// through its editors as a user does: the horizontal histograms (hhist-dialog.png; the
// Volume row over Week switched on, which the chart builds when the dialog closes), the VWAP
// lines (vwap-dialog.png; Day on with a band of +2 deviations), the grid with a time, a zone
// and a price row (grid-dialog.png) and the vertical histograms (vhist-dialog.png).
bool shootStudyDialogs(Chart *chart, const QString &out)
{
    bool ok = true;
    if (QQuickWindow *dlg = openStudyDialog(chart, QStringLiteral("hhist"),
                                            QStringLiteral("HHistDialog"))) {
        int week = -1;
        for (int n = 0; n < chart->doc.hhist.rows.size(); ++n) {
            const HorzHistItem &row = chart->doc.hhist.rows.at(n);
            if (week < 0 && row.vType == HorzHistTypes::VtVol && row.tf == HorzHistTypes::VtfWeek)
                week = n;
        }
        QObject *list = dialogItem(dlg, QStringLiteral("list"));
        if (list && week >= 0) {
            list->setProperty("currentIndex", week);
            switchOn(dlg, QStringLiteral("beState"));
        }
        ok = saveAroundChart(chart, out + QStringLiteral("/hhist-dialog.png")) && ok;
        QMetaObject::invokeMethod(dlg, "bntCloseClick");
        pause(3000);
        if (week < 0 || !chart->doc.hhist.rows.at(week).active) {
            std::fprintf(stderr, "the Week volume histogram was not built\n");
            ok = false;
        }
    } else {
        ok = false;
    }
    if (QQuickWindow *dlg = openStudyDialog(chart, QStringLiteral("module_vwap"),
                                            QStringLiteral("VWapDialog"))) {
        switchOn(dlg, QStringLiteral("beState"));
        if (QObject *size = dialogItem(dlg, QStringLiteral("dfDevVal"))) {
            size->setProperty("text", QStringLiteral("2"));
            QMetaObject::invokeMethod(size, "editingFinished");
        }
        ok = saveAroundChart(chart, out + QStringLiteral("/vwap-dialog.png")) && ok;
        QMetaObject::invokeMethod(dlg, "bntCloseClick");
        pause(2000);
        if (chart->doc.vwap.rows.isEmpty() || !chart->doc.vwap.rows.first()->hasData) {
            std::fprintf(stderr, "the Day VWAP was not computed\n");
            ok = false;
        }
    } else {
        ok = false;
    }
    chart->doc.grid.fromJson(QByteArrayLiteral(
            "[{\"state\":true,\"gridType\":0,\"val\":3600,\"priceStart\":\"0\",\"isLine\":true,"
            "\"penStyle\":2,\"color1\":\"#808080\",\"color2\":\"#000000\",\"tFrom\":\"00:00\","
            "\"tTo\":\"00:00\"},"
            "{\"state\":true,\"gridType\":1,\"val\":0,\"priceStart\":\"0\",\"isLine\":false,"
            "\"penStyle\":1,\"color1\":\"#1e3a5f\",\"color2\":\"#000000\",\"tFrom\":\"09:30\","
            "\"tTo\":\"11:00\"},"
            "{\"state\":true,\"gridType\":2,\"val\":20,\"priceStart\":\"0\",\"isLine\":true,"
            "\"penStyle\":3,\"color1\":\"#b8860b\",\"color2\":\"#000000\",\"tFrom\":\"00:00\","
            "\"tTo\":\"00:00\"}]"));
    if (QQuickWindow *dlg = openStudyDialog(chart, QStringLiteral("grid"),
                                            QStringLiteral("GridDialog"))) {
        if (QObject *list = dialogItem(dlg, QStringLiteral("list")))
            list->setProperty("currentIndex", 1);
        ok = saveAroundChart(chart, out + QStringLiteral("/grid-dialog.png")) && ok;
        QMetaObject::invokeMethod(dlg, "bntCloseClick");
        pause(1000);
    } else {
        ok = false;
    }
    if (QQuickWindow *dlg = openStudyDialog(chart, QStringLiteral("vhist"),
                                            QStringLiteral("VHistDialog"))) {
        ok = saveAroundChart(chart, out + QStringLiteral("/vhist-dialog.png")) && ok;
        QMetaObject::invokeMethod(dlg, "bntCloseClick");
        pause(1000);
    } else {
        ok = false;
    }
    return ok;
}

// The chart window on ES, opened as the component menu does, chosen and applied on today's
// range as a five-minute footprint: today's bars load and the live feed extends them. With
// tf2 the second time frame is chosen too.
bool shootChart(TnData *hub, const QString &out, const QString &file, int tf2 = 0)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *chart = qobject_cast<Chart *>(page);
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no chart window\n");
        return false;
    }
    chart->qmlWin->setPosition(40, 40);
    chart->qmlWin->resize(1280, 800);
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setSymbolId(100);
    if (!waitFor([chart] { return chart->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for the chart\n");
        return false;
    }
    waitFor([chart] { return !chart->busy; }, 10000);
    // A footprint of five-minute bars from the trading day before, chosen in the control
    // panel.
    chart->setCtrlDate(QStringLiteral("deFrom"),
                       TnData::prevTradingDay(chart->symbolDate().addDays(-1), chart->symbol));
    chart->setCtrlVal(QStringLiteral("cbTF"), 300);
    // Two ticks a row, as ES footprints are often read.
    chart->setCtrlTickSize(2, QStringLiteral("tickSize"));
    chart->setCtrlVal(QStringLiteral("cbChartKind"), TnQmlType::CkSingleCluster);
    if (chart->doc.chartKind != TnQmlType::CkSingleCluster)
        chart->doc.chartKind = TnQmlType::CkSingleCluster;
    if (tf2 != 0) {
        chart->setCtrlVal(QStringLiteral("cbTF2"), tf2);
        chart->setTF2(tf2);
    }
    chart->onApplyClick();
    const bool loaded = waitFor([chart] { return chart->applied && !chart->busy
                                                 && chart->doc.count() > 0; }, 30000);
    if (!loaded)
        std::fprintf(stderr, "the chart did not load\n");
    pause(8000);
    if (tf2 != 0 && chart->doc.periodProfiles.isEmpty())
        std::fprintf(stderr, "the chart shows no second time-frame profiles\n");
    bool ok = save(chart, out + QLatin1Char('/') + file) && loaded;
    if (tf2 == 0 && !qEnvironmentVariableIsSet("TN_SHOT_STUDY_ONLY")) {
        ok = shootTarnexDialog(chart, out) && ok;
        ok = shootChartMenus(chart, out) && ok;
        ok = shootUserLineDialog(chart, out) && ok;
        chart->runDialog(QStringLiteral("DeltaTypeDialog"));
        ok = shootChartDialog(chart, "DeltaTypeDialog", out + QStringLiteral("/delta-type-dialog.png"))
             && ok;
    }
    if (tf2 == 0 && !qEnvironmentVariableIsSet("TN_SHOT_CHART_MENUS_ONLY"))
        ok = shootStudyDialogs(chart, out) && ok;
    // Last: saving a snapshot turns the chart to independent mode.
    if (tf2 == 0 && !qEnvironmentVariableIsSet("TN_SHOT_STUDY_ONLY"))
        ok = shootChartSnapshot(chart, out) && ok;
    chart->qmlWin->close();
    return ok;
}

// The item of that object name under an item, depth first; null when none.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// A left click in the middle of an item, as the window system delivers it.
void clickItem(QQuickItem *item)
{
    QQuickWindow *w = item->window();
    const QPointF p = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF g = w->mapToGlobal(p);
    QMouseEvent press(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// The multi chart's row list over the plot (chart-combo-list.png), then its "CHART LIST"
// dialog opened by a click on a row's date (combo-list-dialog.png).
bool shootComboList(Chart *chart, const QString &out)
{
    QQuickItem *list = findItem(chart->qmlWin->contentItem(), QStringLiteral("ChartComboList"));
    if (!list || !list->isVisible()) {
        std::fprintf(stderr, "no combo list over the chart\n");
        return false;
    }
    bool ok = save(chart, out + QStringLiteral("/chart-combo-list.png"));
    QQuickItem *date = findItem(list, QStringLiteral("cellDate"));
    if (!date) {
        std::fprintf(stderr, "no date in the combo list\n");
        return false;
    }
    clickItem(date);
    QQuickWindow *dlg = nullptr;
    waitFor([chart, &dlg] {
        dlg = chart->qmlWin->findChild<QQuickWindow *>(QStringLiteral("ComboListDialog"));
        return dlg && dlg->isExposed();
    }, 10000);
    if (!dlg) {
        std::fprintf(stderr, "no chart list dialog\n");
        return false;
    }
    pause(1500);
    const bool saved = saveAround(chart, out + QStringLiteral("/combo-list-dialog.png"));
    dlg->close();
    return saved && ok;
}

// Keys and pointer moves through the X server, as the user types them: xdotool's words.
void xdo(const QStringList &args)
{
    QProcess::execute(QStringLiteral("xdotool"), args);
}

// The chart's drawing tools as the user works them: Ctrl+D shows the panel, "L", "E" and "R"
// with a drag on the plot draw a line, an ellipse and a rectangle, "O" opens the rectangle's
// "RECTANGLE" dialog, where Transparency goes to
// 30 (draw-property.png); Apply fills it (chart-drawing.png, the panel over the footprint).
bool shootDrawPanel(Chart *chart, const QString &out)
{
    QQuickWindow *w = chart->qmlWin;
    const QString wid = QString::number(w->winId());
    w->requestActivate();
    xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), wid});
    if (!waitFor([w] { return w->isActive(); }, 5000))
        std::fprintf(stderr, "the chart window is not active\n");
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+d")});
    if (!waitFor([chart] { return chart->viewDrawTool(); }, 3000)) {
        std::fprintf(stderr, "Ctrl+D did not show the drawing tools\n");
        return false;
    }
    const QRect area = chart->plot->plotRect();
    const auto at = [&area](double fx, double fy) {
        return QPoint(area.left() + int(area.width() * fx), area.top() + int(area.height() * fy));
    };
    const auto screenAt = [chart](const QPoint &p) {
        return chart->qmlWin->mapToGlobal(chart->plotItem->mapToScene(QPointF(p)).toPoint());
    };
    DrawList *list = chart->doc.drawList;
    // The tool's letter, then a drag from a to b on the plot, as the mouse does it.
    const auto drawWith = [&](const char *key, int type, const QPoint &a, const QPoint &b) {
        xdo({QStringLiteral("key"), QLatin1String(key)});
        if (!waitFor([chart, type] { return chart->drawTypeValue() == type; }, 3000)) {
            std::fprintf(stderr, "%s did not pick its drawing tool\n", key);
            return false;
        }
        const int before = list ? int(list->list.size()) : 0;
        const QPoint sa = screenAt(a);
        const QPoint sb = screenAt(b);
        xdo({QStringLiteral("mousemove"), QString::number(sa.x()), QString::number(sa.y())});
        xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int i = 1; i <= 4; ++i) {
            const QPoint m = sa + (sb - sa) * i / 4;
            xdo({QStringLiteral("mousemove"), QString::number(m.x()), QString::number(m.y())});
            pause(100);
        }
        xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
        if (!waitFor([list, before] { return list && list->list.size() > before; }, 3000)) {
            std::fprintf(stderr, "the drag after %s drew nothing\n", key);
            return false;
        }
        pause(300);
        return true;
    };
    pause(500);
    // A line over the first bars, an ellipse round the late drop, then a rectangle over
    // empty plot on the left, below the middle.
    if (!drawWith("l", TnQmlType::DtLine, at(0.05, 0.25), at(0.40, 0.10))
        || !drawWith("e", TnQmlType::DtEllipse, at(0.80, 0.45), at(0.90, 0.80))
        || !drawWith("r", TnQmlType::DtRect, at(0.125, 0.55), at(0.375, 0.80)))
        return false;
    const QUuid rect = list->list.last().uuid;
    TnDrawTool &tool = chart->plot->drawTool;
    if (tool.selected != rect)
        tool.selected = rect;
    chart->plotItem->replot();
    pause(500);
    xdo({QStringLiteral("key"), QStringLiteral("o")});
    QQuickWindow *dlg = nullptr;
    waitFor([w, &dlg] {
        dlg = w->findChild<QQuickWindow *>(QStringLiteral("DtLineRectProp"));
        return dlg && dlg->isExposed();
    }, 5000);
    if (!dlg) {
        std::fprintf(stderr, "O opened no drawing dialog\n");
        return false;
    }
    if (QObject *transp = dlg->findChild<QObject *>(QStringLiteral("sbTransp")))
        transp->setProperty("value", 30);
    pause(1500);
    bool ok = saveAround(chart, out + QStringLiteral("/draw-property.png"));
    QObject *apply = dlg->findChild<QObject *>(QStringLiteral("bApply"));
    if (!apply || !QMetaObject::invokeMethod(apply, "clicked")) {
        std::fprintf(stderr, "no Apply in the drawing dialog\n");
        return false;
    }
    waitFor([w] { return !w->findChild<QQuickWindow *>(QStringLiteral("DtLineRectProp")); }, 5000);
    const int i = list->indexOf(rect);
    if (i < 0 || list->list.at(i).transparency != 30) {
        std::fprintf(stderr, "Apply did not reach the rectangle\n");
        ok = false;
    }
    // The pointer off the plot, so no hover mark covers the drawings.
    const QPoint off = chart->qmlWin->mapToGlobal(QPoint(chart->qmlWin->width() / 2, 5));
    xdo({QStringLiteral("mousemove"), QString::number(off.x()), QString::number(off.y())});
    chart->plotItem->replot();
    pause(1500);
    return save(chart, out + QStringLiteral("/chart-drawing.png")) && ok;
}

// The drawing dialogs over the chart in drawing mode, as the user opens them: a text
// placed on the plot (text-dialog.png), "Object Property" on a Fibonacci drawing just made
// (fibo-dialog.png) and the panel's "Pen Style" (pen-dialog.png).
bool shootDrawDialogs(Chart *chart, const QString &out,
                      const std::function<void(QEvent::Type, const QPoint &, Qt::MouseButtons)> &mouse)
{
    TnDrawTool &tool = chart->plot->drawTool;
    const QRect plotArea = chart->plot->plotRect();
    const auto findDialog = [chart](const char *name) {
        QQuickWindow *dlg = nullptr;
        waitFor([chart, &dlg, name] {
            dlg = chart->qmlWin->findChild<QQuickWindow *>(QLatin1String(name));
            return dlg && dlg->isExposed();
        }, 10000);
        return dlg;
    };
    bool ok = true;

    chart->setDrawTypeValue(TnQmlType::DtText);
    const QPoint at(plotArea.left() + plotArea.width() / 5, plotArea.top() + plotArea.height() / 6);
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(QEvent::MouseMove, at + QPoint(40, 20), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at + QPoint(40, 20), Qt::NoButton);
    chart->setDrawTypeValue(TnQmlType::DtLine);
    if (QQuickWindow *dlg = findDialog("DtText")) {
        if (QObject *field = dialogItem(dlg, QStringLiteral("txtNote")))
            field->setProperty("text", QStringLiteral("Weekly high"));
        if (QObject *url = dialogItem(dlg, QStringLiteral("txtUrl")))
            url->setProperty("text", QStringLiteral("https://example.org/es-notes"));
        pause(1500);
        ok = saveAround(chart, out + QStringLiteral("/text-dialog.png")) && ok;
        QMetaObject::invokeMethod(dlg, "applyClick");
        pause(500);
    } else {
        std::fprintf(stderr, "no text dialog\n");
        ok = false;
    }

    // A new Fibonacci drawing dragged over the last hours: the tool selects it.
    chart->setDrawTypeValue(TnQmlType::DtFibo);
    // Started off every drawing: a press on one picks it up instead of drawing.
    QPoint low(plotArea.left() + plotArea.width() / 2, plotArea.top() + plotArea.height() * 3 / 4);
    QPoint high(plotArea.left() + plotArea.width() * 5 / 6, plotArea.top() + plotArea.height() / 4);
    for (int k = 0; k < 8 && !tool.drawingAt(low).isNull(); ++k) {
        low += QPoint(plotArea.width() / 40, plotArea.height() / 40);
        high += QPoint(plotArea.width() / 40, 0);
    }
    mouse(QEvent::MouseButtonPress, low, Qt::LeftButton);
    mouse(QEvent::MouseMove, high, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, high, Qt::NoButton);
    chart->setDrawTypeValue(TnQmlType::DtLine);
    DrawList *list = chart->doc.drawList;
    const bool selected = list && !list->list.isEmpty() && !tool.selected.isNull()
                          && list->list.last().uuid == tool.selected
                          && list->list.last().drawType == TnQmlType::DtFibo;
    if (selected) {
        chart->plotItem->replot();
        chart->drawToolSetup(TnQmlType::DtcProperty);
        ok = shootChartDialog(chart, "DtFiboProp", out + QStringLiteral("/fibo-dialog.png")) && ok;
    } else {
        std::fprintf(stderr, "no Fibonacci drawing was made\n");
        ok = false;
    }

    chart->drawToolSetup(TnQmlType::DtcPenStyle);
    return shootChartDialog(chart, "DtPenStyle", out + QStringLiteral("/pen-dialog.png")) && ok;
}

// ES as a five-minute footprint with the demo user's drawings, one of each kind: drawing
// mode on, a new line dragged out with the plot's mouse and the rectangle selected by a
// click on its edge (chart-drawings.png), then its drawing dialogs.
bool shootDrawings(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *chart = qobject_cast<Chart *>(page);
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no chart window\n");
        return false;
    }
    chart->qmlWin->setPosition(40, 40);
    chart->qmlWin->resize(1280, 800);
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setSymbolId(100);
    if (!waitFor([chart] { return chart->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for the chart\n");
        return false;
    }
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setCtrlDate(QStringLiteral("deFrom"),
                       TnData::prevTradingDay(chart->symbolDate().addDays(-1), chart->symbol));
    chart->setCtrlVal(QStringLiteral("cbTF"), 300);
    chart->setCtrlTickSize(2, QStringLiteral("tickSize"));
    chart->setCtrlVal(QStringLiteral("cbChartKind"), TnQmlType::CkSingleCluster);
    if (chart->doc.chartKind != TnQmlType::CkSingleCluster)
        chart->doc.chartKind = TnQmlType::CkSingleCluster;
    chart->onApplyClick();
    const bool loaded = waitFor([chart] { return chart->applied && !chart->busy
                                                 && chart->doc.count() > 0; }, 30000);
    if (!loaded || !chart->hasPlot()) {
        std::fprintf(stderr, "the chart did not load\n");
        chart->qmlWin->close();
        return false;
    }
    pause(3000);
    // The last three hours, where the demo drawings lie, over the whole plot.
    const int n = int(chart->doc.bars.size());
    const int from = qMax(0, n - 40);
    double low = NAN;
    double high = NAN;
    for (int i = from; i < n; ++i) {
        const ClusterChartItem &b = chart->doc.bars.at(i);
        if (!std::isnan(b.low) && !(b.low >= low))
            low = b.low;
        if (!std::isnan(b.high) && !(b.high <= high))
            high = b.high;
    }
    chart->plotItem->followLastBar = false;
    chart->timeAxis->setRange(QCPRange(from - 0.5, n + 4));
    if (!std::isnan(low))
        chart->rightAxis->setRange(QCPRange(low - 4, high + 4));
    chart->setViewDrawTool(true);
    pause(1000);
    TnDrawTool &tool = chart->plot->drawTool;
    QlLinePlotItem *item = chart->plotItem;
    const auto mouse = [item](QEvent::Type type, const QPoint &p, Qt::MouseButtons held) {
        QMouseEvent ev(type, QPointF(p), QPointF(p), held ? Qt::LeftButton : Qt::NoButton,
                       held, Qt::NoModifier);
        if (type == QEvent::MouseButtonPress)
            emit item->sig_mousePressEvent(&ev, p, CePlot);
        else if (type == QEvent::MouseMove)
            emit item->sig_mouseMoveEvent(&ev, p, CePlot);
        else
            emit item->sig_mouseReleaseEvent(&ev, p, CePlot);
    };
    // A new arrow from the lower right towards the last bars.
    const QRect plotArea = chart->plot->plotRect();
    chart->setDrawTypeValue(TnQmlType::DtArrow);
    const QPoint start(plotArea.left() + plotArea.width() * 3 / 4,
                       plotArea.top() + plotArea.height() * 4 / 5);
    mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
    mouse(QEvent::MouseMove, start + QPoint(-90, 70), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, start + QPoint(-90, 70), Qt::NoButton);
    chart->setDrawTypeValue(TnQmlType::DtLine);
    pause(1000);
    // The rectangle selected by a click on one of its edges that no other drawing is near.
    bool selected = false;
    QUuid rect;
    QRect box;
    for (auto it = tool.coordsCache.cbegin(); it != tool.coordsCache.cend(); ++it) {
        if (it->drawType == TnQmlType::DtRect && it->visible) {
            rect = it.key();
            box = it->rect.normalized();
        }
    }
    if (!rect.isNull()) {
        const QPoint mid = box.center();
        for (const QPoint &edge : {QPoint(box.left(), mid.y()), QPoint(box.right(), mid.y()),
                                   QPoint(mid.x(), box.bottom()), QPoint(mid.x(), box.top())}) {
            if (tool.drawingAt(edge) != rect)
                continue;
            mouse(QEvent::MouseButtonPress, edge, Qt::LeftButton);
            mouse(QEvent::MouseButtonRelease, edge, Qt::NoButton);
            selected = tool.selected == rect;
            break;
        }
    }
    if (!selected)
        std::fprintf(stderr, "no drawing was selected\n");
    chart->plotItem->replot();
    pause(1500);
    bool ok = save(chart, out + QStringLiteral("/chart-drawings.png")) && selected;
    ok = shootDrawDialogs(chart, out, mouse) && ok;
    chart->setViewDrawTool(false);
    pause(500);
    ok = shootDrawPanel(chart, out) && ok;
    chart->setViewDrawTool(false);
    chart->qmlWin->close();
    return ok;
}

// ES as a one-minute footprint with a volume profile drawn by the plot's mouse over its
// last hour (chart-profile.png), then the profile's settings opened by a right click on its
// edge (chart-profile-dialog.png).
bool shootProfile(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *chart = qobject_cast<Chart *>(page);
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no chart window\n");
        return false;
    }
    chart->qmlWin->setPosition(40, 40);
    chart->qmlWin->resize(1400, 960);
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setSymbolId(100);
    if (!waitFor([chart] { return chart->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for the chart\n");
        return false;
    }
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setCtrlDate(QStringLiteral("deFrom"),
                       TnData::prevTradingDay(chart->symbolDate().addDays(-1), chart->symbol));
    chart->setCtrlVal(QStringLiteral("cbTF"), 60);
    chart->setCtrlTickSize(8, QStringLiteral("tickSize"));
    chart->setCtrlVal(QStringLiteral("cbChartKind"), TnQmlType::CkSingleCluster);
    if (chart->doc.chartKind != TnQmlType::CkSingleCluster)
        chart->doc.chartKind = TnQmlType::CkSingleCluster;
    chart->setCtrlVal(QStringLiteral("cbClusterType1"), TnQmlType::CctVol);
    chart->onApplyClick();
    const bool loaded = waitFor([chart] { return chart->applied && !chart->busy
                                                 && chart->doc.count() > 60; }, 30000);
    if (!loaded || !chart->hasPlot()) {
        std::fprintf(stderr, "the chart did not load an hour of bars\n");
        chart->qmlWin->close();
        return false;
    }
    pause(3000);
    const int n = int(chart->doc.bars.size());
    const int from = n - 60;
    double low = NAN;
    double high = NAN;
    for (int i = from; i < n; ++i) {
        const ClusterChartItem &b = chart->doc.bars.at(i);
        if (!std::isnan(b.low) && !(b.low >= low))
            low = b.low;
        if (!std::isnan(b.high) && !(b.high <= high))
            high = b.high;
    }
    if (std::isnan(low)) {
        std::fprintf(stderr, "no prices in the last hour\n");
        chart->qmlWin->close();
        return false;
    }
    const double step = chart->doc.priceStep;
    chart->plotItem->followLastBar = false;
    chart->timeAxis->setRange(QCPRange(from - 6, n + 8));
    chart->rightAxis->setRange(QCPRange(low - 8 * step, high + 4 * step));
    chart->setViewDrawTool(true);
    pause(1000);
    TnDrawTool &tool = chart->plot->drawTool;
    QlLinePlotItem *item = chart->plotItem;
    const auto mouse = [item](QEvent::Type type, const QPoint &p, Qt::MouseButton button,
                              Qt::MouseButtons held) {
        QMouseEvent ev(type, QPointF(p), QPointF(p), button, held, Qt::NoModifier);
        if (type == QEvent::MouseButtonPress)
            emit item->sig_mousePressEvent(&ev, p, CePlot);
        else if (type == QEvent::MouseMove)
            emit item->sig_mouseMoveEvent(&ev, p, CePlot);
        else
            emit item->sig_mouseReleaseEvent(&ev, p, CePlot);
    };
    const auto px = [chart](double bar, double price) {
        return QPoint(int(std::lround(chart->timeAxis->coordToPixel(bar))),
                      int(std::lround(chart->rightAxis->coordToPixel(price))));
    };
    // The user's saved profile defaults: rows in a lighter blue than the plot, with the ray.
    if (TnUserDraws *store = hub->userDraws) {
        store->profileDef.setColor(QStringLiteral("VolumeColor"), QColor(QStringLiteral("#4A7BD0")));
        store->profileDef.setBool(QStringLiteral("MaxVolumeRay"), true);
    }
    // The hour's rectangle, from its top left to its bottom right.
    chart->setDrawTypeValue(TnQmlType::DtProfile);
    const QPoint a = px(from - 0.45, high + 0.6 * step);
    const QPoint b = px(n - 1 + 0.45, low - 0.6 * step);
    mouse(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, b, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    const QUuid profile = tool.selected;
    chart->setDrawTypeValue(TnQmlType::DtLine);
    // A click on empty space leaves it unselected for the picture.
    const QPoint away = px(from - 3, low - 6 * step);
    mouse(QEvent::MouseButtonPress, away, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, away, Qt::LeftButton, Qt::NoButton);
    chart->plotItem->replot();
    pause(2000);
    const bool drawn = !profile.isNull() && tool.profileCache.value(profile).totalVolume > 0;
    if (!drawn)
        std::fprintf(stderr, "the drawn profile holds no volume\n");
    bool ok = save(chart, out + QStringLiteral("/chart-profile.png")) && drawn;

    // Selected by a click on its top edge, then a right click there opens its settings.
    const QPoint edge((a.x() + b.x()) / 2, a.y());
    mouse(QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, edge, Qt::LeftButton, Qt::NoButton);
    if (tool.selected != profile)
        std::fprintf(stderr, "the profile was not selected\n");
    mouse(QEvent::MouseButtonPress, edge, Qt::RightButton, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, edge, Qt::RightButton, Qt::NoButton);
    ok = shootChartDialog(chart, "PropertyDialog", out + QStringLiteral("/chart-profile-dialog.png"))
         && ok;
    chart->setViewDrawTool(false);
    chart->qmlWin->close();
    return ok;
}

// ES as a five-minute bar chart of the trading day before with "Multi Chart" on: the three
// trading days before it, dated by Auto Range, overlaid in their colours and moved onto the
// chart's open by "Merge Price", with their volume profiles (chart_multi.png).
bool shootMultiChart(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *chart = qobject_cast<Chart *>(page);
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no chart window\n");
        return false;
    }
    chart->qmlWin->setPosition(40, 40);
    chart->qmlWin->resize(1280, 800);
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setSymbolId(100);
    if (!waitFor([chart] { return chart->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for the multi chart\n");
        return false;
    }
    waitFor([chart] { return !chart->busy; }, 10000);
    const QDate day = TnData::prevTradingDay(chart->symbolDate().addDays(-1), chart->symbol);
    chart->setCtrlDate(QStringLiteral("deFrom"), day);
    chart->setCtrlDate(QStringLiteral("deTo"), day);
    chart->setCtrlVal(QStringLiteral("cbTF"), 300);
    chart->setCtrlVal(QStringLiteral("cbChartKind"), TnQmlType::CkBar);
    if (chart->doc.chartKind != TnQmlType::CkBar)
        chart->setChartKind(TnQmlType::CkBar);
    // The panel's buttons as a click leaves them.
    chart->setCtrlChecked(QStringLiteral("btnCombo"), true);
    chart->setComboChart(true);
    pause(300);
    chart->setCtrlChecked(QStringLiteral("btnComboMergePrice"), true);
    chart->setComboMergePrice(true);
    chart->setCtrlVal(QStringLiteral("cbComboTf"), 86460);
    chart->setComboTf(86460);
    chart->comboAutoRange();
    for (qsizetype i = 3; i < chart->doc.comboList.rows.size(); ++i)
        if (chart->doc.comboList.rows.at(i).state != 0)
            chart->changeComboState(int(i));
    chart->onApplyClick();
    const bool loaded = waitFor([chart] { return chart->applied && !chart->busy
                                                 && chart->doc.count() > 0
                                                 && chart->doc.comboLoadsPending == 0; }, 30000);
    if (!loaded)
        std::fprintf(stderr, "the multi chart did not load\n");
    pause(4000);
    int overlaid = 0;
    for (int r = 0; r < 3; ++r)
        overlaid += chart->doc.comboList.rows.at(r).done ? 1 : 0;
    if (overlaid != 3)
        std::fprintf(stderr, "the multi chart overlays %d rows\n", overlaid);
    // The whole day in view.
    const ClusterChart &doc = chart->doc;
    if (chart->hasPlot() && !std::isnan(doc.chartLow) && !std::isnan(doc.chartHigh)) {
        const double n = double(doc.count());
        chart->plot->tnKeyAxis()->setRange(QCPRange(-2, n + 30));
        double low = doc.chartLow;
        double high = doc.chartHigh;
        for (const QList<ComboBar> &entry : doc.comboBars) {
            for (int r = 0; r < 3 && r < entry.size(); ++r) {
                const double shift = doc.comboList.rows.at(r).value;
                if (std::isnan(entry.at(r).high) || std::isnan(shift))
                    continue;
                low = qMin(low, entry.at(r).low + shift);
                high = qMax(high, entry.at(r).high + shift);
            }
        }
        const double margin = (high - low) * 0.05 + doc.priceStep;
        chart->plot->tnValueAxis()->setRange(QCPRange(low - margin, high + margin));
    }
    chart->repaint();
    pause(2000);
    bool ok = save(chart, out + QStringLiteral("/chart_multi.png")) && loaded
            && overlaid == 3;
    ok = shootComboList(chart, out) && ok;
    chart->qmlWin->close();
    return ok;
}

// A window's limit rules dialog as its "Limit" menu entry opens it, with rules added by the
// editor's New (value and back colour each) and the second rule selected; the screen around
// the window and the dialog.
bool shootLimitDialog(TnBaseWin *win, const QString &action, const QString &baseAction,
                      const QList<QPair<int, QColor>> &rules, const QString &file)
{
    win->onSetupMenu(action, baseAction, 0);
    QQuickWindow *dlg = nullptr;
    waitFor([win, &dlg] {
        dlg = win->qmlWin->findChild<QQuickWindow *>(QStringLiteral("LimitDialog"));
        return dlg && dlg->isExposed();
    }, 10000);
    if (!dlg) {
        std::fprintf(stderr, "no limit dialog\n");
        return false;
    }
    QQuickItem *root = dlg->contentItem();
    QQuickItem *list = findItem(root, QStringLiteral("list"));
    QQuickItem *value = findItem(root, QStringLiteral("sbVal"));
    QQuickItem *back = findItem(root, QStringLiteral("colorBackground"));
    QQuickItem *newRule = findItem(root, QStringLiteral("bNew"));
    if (!list || !value || !back || !newRule)
        return false;
    for (const auto &rule : rules) {
        value->setProperty("value", rule.first);
        back->setProperty("color", rule.second);
        QMetaObject::invokeMethod(newRule, "clicked");
    }
    list->setProperty("currentIndex", 1);
    // Dragged aside, as a user would, where it would hide a narrow window.
    const QRect frame = win->qmlWin->geometry();
    const QRect screen = win->qmlWin->screen()->geometry();
    if (dlg->width() > frame.width() * 3 / 4
        && frame.right() + 8 + dlg->width() <= screen.right())
        dlg->setPosition(frame.right() + 8, frame.top());
    pause(3000);
    const int count = list->property("count").toInt();
    std::fprintf(stderr, "limit dialog: %d rules\n", count);
    const bool ok = saveRegion(win->qmlWin->geometry().united(dlg->geometry()), file)
                    && count >= 2;
    dlg->close();
    return ok;
}

// The last bar of the chart with a cell coloured by the rule of that back colour; -1 none.
int lastBarWithBack(const Chart *chart, const QColor &back)
{
    const ClusterChart &doc = chart->doc;
    for (int i = int(doc.bars.size()) - 1; i >= 0; --i) {
        for (const ClusterCell &cell : doc.bars.at(i).cells) {
            const LimitCellState *state = doc.limitHighlights.constFind(cell.highlightKeys[CellLimitKey]);
            if (cell.highlightKeys[CellLimitKey] != 0 && state && state->isApply
                && state->back == back)
                return i;
        }
    }
    return -1;
}

// A one-minute volume footprint of ES with the demo user's limit set for it (volume 500 red
// with an alert, 100 yellow text) from the trading day before: the cells that pass are
// coloured after Apply, and a live cell that reaches 500 alerts once. Cells pass 500 only in
// the busy minutes of a day session, which today has not had before its open nor on a
// weekend: the view goes back to the last minutes that have one, as a user scrolls there.
bool shootLimitsChart(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *chart = qobject_cast<Chart *>(page);
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no chart window\n");
        return false;
    }
    chart->qmlWin->setPosition(40, 40);
    chart->qmlWin->resize(1280, 800);
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setSymbolId(100);
    if (!waitFor([chart] { return chart->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for the chart\n");
        return false;
    }
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setCtrlDate(QStringLiteral("deFrom"),
                       TnData::prevTradingDay(chart->symbolDate().addDays(-1), chart->symbol));
    chart->setCtrlVal(QStringLiteral("cbTF"), 60);
    // Eight ticks a row: the busier cells pass the set's 500, the others its 100.
    chart->setCtrlTickSize(8, QStringLiteral("tickSize"));
    chart->setCtrlVal(QStringLiteral("cbChartKind"), TnQmlType::CkSingleCluster);
    if (chart->doc.chartKind != TnQmlType::CkSingleCluster)
        chart->doc.chartKind = TnQmlType::CkSingleCluster;
    chart->setCtrlVal(QStringLiteral("cbClusterType1"), TnQmlType::CctVol);
    if (chart->doc.clusterType1 != TnQmlType::CctVol)
        chart->setClusterType1(TnQmlType::CctVol);
    chart->onApplyClick();
    const bool loaded = waitFor([chart] { return chart->applied && !chart->busy
                                                 && chart->doc.count() > 0; }, 30000);
    if (!loaded)
        std::fprintf(stderr, "the chart did not load\n");
    const qsizetype alertsBefore = hub->alertLog.size();
    pause(10000);
    std::fprintf(stderr, "limit chart: %lld highlights, %lld alert log rows while live\n",
                 static_cast<long long>(chart->doc.limitHighlights.size()),
                 static_cast<long long>(hub->alertLog.size() - alertsBefore));
    if (chart->doc.limitHighlights.isEmpty())
        std::fprintf(stderr, "the limit chart colours no cell\n");
    const int red = lastBarWithBack(chart, QColor(QStringLiteral("#c62828")));
    if (red < 0) {
        std::fprintf(stderr, "the limit chart has no red cell\n");
    } else if (chart->hasPlot()) {
        // Thirty minutes up to a few after the red cell, prices of those bars; room on the
        // left for the session profile's texts, which lie over the first bars.
        const int n = int(chart->doc.bars.size());
        const int from = qMax(0, red - 26);
        const int to = qMin(n, red + 5);
        double low = NAN;
        double high = NAN;
        for (int i = from; i < to; ++i) {
            const ClusterChartItem &b = chart->doc.bars.at(i);
            if (!std::isnan(b.low) && !(b.low >= low))
                low = b.low;
            if (!std::isnan(b.high) && !(b.high <= high))
                high = b.high;
        }
        chart->plotItem->followLastBar = false;
        chart->timeAxis->setRange(QCPRange(from - 5, to + 1));
        if (!std::isnan(low)) {
            const double margin = 8 * chart->doc.priceStep;
            chart->rightAxis->setRange(QCPRange(low - margin, high + margin));
        }
        pause(2000);
        std::fprintf(stderr, "limit chart: bars %d to %d of %d shown, a red cell in bar %d\n",
                     from, to - 1, n, red);
    }
    bool ok = save(chart, out + QStringLiteral("/chart_limits.png")) && loaded
              && !chart->doc.limitHighlights.isEmpty() && red >= 0;
    ok = shootLimitDialog(chart, QStringLiteral("vol"), QStringLiteral("limit_cluster"),
                          {{1500, QColor(QStringLiteral("#8a2be2"))}},
                          out + QStringLiteral("/chart-limit-dialog.png"))
         && ok;
    chart->qmlWin->close();
    return ok;
}

// The chart of ES with hourly profiles; the saved second time-frame settings, as the
// settings dialog leaves them, turn the period histogram and the POC rays on.
bool shootTf2Chart(TnData *hub, const QString &out)
{
    TnBaseProp tf2;
    tf2.createTf2Settings();
    tf2.setBool(QStringLiteral("VolHist"), true);
    tf2.setBool(QStringLiteral("MaxVolumeRay"), true);
    tf2.setString(QStringLiteral("DataType"), QStringLiteral("VD"));
    hub->saveUserSelfParam(QStringLiteral("Chart_tf2Settings"), &tf2, true);
    return shootChart(hub, out, QStringLiteral("chart_tf2_profiles.png"), 3600);
}

// Until the chart window fills its histogram rows itself, the picture fills them as the
// window will: the vertical rows that are on become active, and the horizontal rows of the
// default list (chart volume and delta, today's volume) are summed from the loaded bars.
void fillHistograms(Chart *chart)
{
    ClusterChart &doc = chart->doc;
    for (VertHistItem &v : doc.vhist2.rows) {
        if (v.state && !v.active) {
            v.active = true;
            v.twoColour = v.hType != VertHistTypes::VtVol && v.hType != VertHistTypes::VtTrades;
        }
    }
    HorzHistList &hh = doc.hhist;
    for (const HorzHistItem &r : std::as_const(hh.rows))
        if (r.loaded)
            return;
    if (doc.bars.isEmpty() || hh.rows.size() < 3)
        return;
    const QDate today = doc.bars.constLast().time.date();
    QMap<double, std::array<qint64, 3>> sums;
    for (const ClusterChartItem &bar : std::as_const(doc.bars)) {
        for (const ClusterCell &cell : bar.cells) {
            std::array<qint64, 3> &v = sums[cell.price];
            v[0] += cell.volume;
            v[1] += doc.deltaType == 1 ? cell.deltaTick : cell.deltaAggr;
            if (bar.time.date() == today)
                v[2] += cell.volume;
        }
    }
    hh.levels.clear();
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        HorzHistLevel level(it.key());
        for (int n = 0; n < 3; ++n)
            level.values[n] = it.value()[n];
        hh.levels.append(level);
    }
    for (int n = 0; n < 3; ++n) {
        HorzHistItem &r = hh.rows[n];
        if (!r.state)
            continue;
        r.maxValue = 0;
        r.total = 0;
        for (const HorzHistLevel &level : std::as_const(hh.levels)) {
            const qint64 v = std::abs(level.values[n]);
            r.total += v;
            if (v > r.maxValue) {
                r.maxValue = v;
                r.pocPrice = level.price;
            }
        }
        r.highPrice = hh.levels.constLast().price;
        r.lowPrice = hh.levels.constFirst().price;
        r.active = r.loaded = r.maxValue > 0;
        if (r.tpoSize > 0)
            hh.valueArea(r.tpoSize, r.vaHigh, r.vaLow, n);
    }
}

// ES as a five-minute footprint from the trading day before with its histogram rows: the
// vertical rows under the bars and the horizontal ones at the left edge (chart_histograms.png).
bool shootHistograms(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *chart = qobject_cast<Chart *>(page);
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no chart window\n");
        return false;
    }
    chart->qmlWin->setPosition(40, 40);
    chart->qmlWin->resize(1280, 800);
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setSymbolId(100);
    if (!waitFor([chart] { return chart->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for the histogram chart\n");
        return false;
    }
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setCtrlDate(QStringLiteral("deFrom"),
                       TnData::prevTradingDay(chart->symbolDate().addDays(-1), chart->symbol));
    chart->setCtrlVal(QStringLiteral("cbTF"), 300);
    chart->setCtrlTickSize(2, QStringLiteral("tickSize"));
    chart->setCtrlVal(QStringLiteral("cbChartKind"), TnQmlType::CkSingleCluster);
    if (chart->doc.chartKind != TnQmlType::CkSingleCluster)
        chart->doc.chartKind = TnQmlType::CkSingleCluster;
    chart->onApplyClick();
    const bool loaded = waitFor([chart] { return chart->applied && !chart->busy
                                                 && chart->doc.count() > 0; }, 30000);
    if (!loaded)
        std::fprintf(stderr, "the histogram chart did not load\n");
    pause(6000);
    fillHistograms(chart);
    // The last hundred bars over the whole price range of both days: the histograms' shape,
    // today's POC ray and the rows under the bars.
    const ClusterChart &doc = chart->doc;
    if (chart->hasPlot() && !std::isnan(doc.chartLow) && !std::isnan(doc.chartHigh)) {
        const double n = double(doc.count());
        chart->plot->tnKeyAxis()->setRange(QCPRange(qMax(0.0, n - 100), n + 2));
        const double margin = (doc.chartHigh - doc.chartLow) * 0.05 + doc.priceStep;
        chart->plot->tnValueAxis()->setRange(QCPRange(doc.chartLow - margin,
                                                      doc.chartHigh + margin));
    }
    chart->repaint();
    pause(2000);
    const bool ok = save(chart, out + QStringLiteral("/chart_histograms.png")) && loaded;
    chart->qmlWin->close();
    return ok;
}

// A continuous ES chart of one-hour bars over six months: the expiries of the contracts in
// that time stand as dashed lines named downwards (chart_contract_lines.png).
bool shootContractLines(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *chart = qobject_cast<Chart *>(page);
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no chart window\n");
        return false;
    }
    chart->qmlWin->setPosition(40, 40);
    chart->qmlWin->resize(1280, 800);
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setSymbolId(100);
    if (!waitFor([chart] { return chart->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for the continuous chart\n");
        return false;
    }
    waitFor([chart] { return !chart->busy; }, 10000);
    // Half a year back, a few days short of it so that the first bar does not fall on an expiry.
    chart->setCtrlDate(QStringLiteral("deFrom"), chart->symbolDate().addMonths(-6).addDays(3));
    chart->setCtrlVal(QStringLiteral("cbTF"), 3600);
    chart->setCtrlVal(QStringLiteral("cbChartKind"), TnQmlType::CkBar);
    if (chart->doc.chartKind != TnQmlType::CkBar)
        chart->doc.chartKind = TnQmlType::CkBar;
    chart->onApplyClick();
    const bool loaded = waitFor([chart] { return chart->applied && !chart->busy
                                                 && chart->doc.count() > 0; }, 300000);
    if (!loaded)
        std::fprintf(stderr, "the continuous chart did not load\n");
    pause(3000);
    // The whole half year in view.
    if (chart->hasPlot()) {
        chart->plot->tnKeyAxis()->setRange(QCPRange(0, double(chart->doc.count()) + 5));
        chart->repaint();
    }
    pause(2000);
    const bool ok = save(chart, out + QStringLiteral("/chart_contract_lines.png")) && loaded;
    chart->qmlWin->close();
    return ok;
}

// Grid rows as a chart's saved record carries them: one-hour bands, the 09:30-16:00 zone,
// a price grid of 20-tick bands in a gradient, and the default session lines.
const char kSavedGrid[] =
        "[{\"state\":true,\"gridType\":0,\"val\":86460,\"priceStart\":\"0\",\"isLine\":true,"
        "\"penStyle\":2,\"color1\":\"#a0a0a4\",\"color2\":\"#a0a0a4\",\"tFrom\":\"00:00\","
        "\"tTo\":\"00:00\"},"
        "{\"state\":true,\"gridType\":0,\"val\":3600,\"priceStart\":\"0\",\"isLine\":false,"
        "\"penStyle\":1,\"color1\":\"#0c1420\",\"color2\":\"#0c1420\",\"tFrom\":\"00:00\","
        "\"tTo\":\"00:00\"},"
        "{\"state\":true,\"gridType\":1,\"val\":0,\"priceStart\":\"0\",\"isLine\":false,"
        "\"penStyle\":1,\"color1\":\"#1c1a08\",\"color2\":\"#1c1a08\",\"tFrom\":\"09:30\","
        "\"tTo\":\"16:00\"},"
        "{\"state\":true,\"gridType\":2,\"val\":20,\"priceStart\":\"0\",\"isLine\":false,"
        "\"penStyle\":1,\"color1\":\"#101c2c\",\"color2\":\"#06080c\",\"tFrom\":\"00:00\","
        "\"tTo\":\"00:00\"}]";

// Until the chart window builds the heat map from the DoM history with its own part, the
// bars before the live one get the live book of ES moved to their close, its sizes swaying
// from bar to bar; the live bar keeps what the window captured.
void stageHeatmap(Chart *chart, const DoMBook &book)
{
    ClusterChart &doc = chart->doc;
    const int depth = doc.stHeatmap.getInt(QStringLiteral("DoMSize"));
    const double tick = doc.priceStep;
    if (book.bids.isEmpty() || book.asks.isEmpty() || tick <= 0)
        return;
    const double mid = book.bids.first().price;
    for (qsizetype i = 0; i + 1 < doc.bars.size(); ++i) {
        ClusterChartItem &bar = doc.bars[i];
        bar.heatLevelsA.clear();
        bar.heatLevelsB.clear();
        bar.heatMaxSize = 0;
        bar.heatColored = 0;
        const double shift = std::round((bar.close - mid) / tick) * tick;
        auto take = [&](const QList<DoMLevel> &side, QList<HeatmapLevel> &out, int salt) {
            for (int k = 0; k < qMin<qsizetype>(depth, side.size()); ++k) {
                const double sway = 1.0 + 0.6 * std::sin(0.05 * double(i) + 0.7 * k + salt);
                HeatmapLevel h;
                h.price = side.at(k).price + shift;
                h.size = qMax<qint64>(1, qint64(double(side.at(k).size) * sway));
                bar.heatMaxSize = qMax(bar.heatMaxSize, h.size);
                out.append(h);
            }
        };
        take(book.bids, bar.heatLevelsA, 0);
        take(book.asks, bar.heatLevelsB, 3);
    }
}

// ES one-minute candles over three trading days, opened as the component menu does, with
// the saved grid rows (chart_grids.png), or with the heat map of the book under the bars in
// both palettes (chart_heatmap.png: colour; chart_heatmap_gray.png: gray, darker, with a
// lower upper cut-off).
bool shootBehindBars(TnData *hub, const QString &out, bool heatmap)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *chart = qobject_cast<Chart *>(page);
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no chart window\n");
        return false;
    }
    chart->qmlWin->setPosition(50, 50);
    chart->qmlWin->resize(1280, 800);
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setSymbolId(100);
    if (!waitFor([chart] { return chart->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for the chart\n");
        return false;
    }
    waitFor([chart] { return !chart->busy; }, 10000);
    QDate from = chart->symbolDate();
    for (int k = 0; k < 2; ++k)
        from = TnData::prevTradingDay(from.addDays(-1), chart->symbol);
    chart->setCtrlDate(QStringLiteral("deFrom"), from);
    chart->setCtrlVal(QStringLiteral("cbTF"), 60);
    chart->setCtrlVal(QStringLiteral("cbChartKind"), TnQmlType::CkBar);
    if (chart->doc.chartKind != TnQmlType::CkBar)
        chart->doc.chartKind = TnQmlType::CkBar;
    if (heatmap) {
        chart->doc.grid.setDefault();
        chart->doc.stHeatmap.setBool(QStringLiteral("Show"), true);
        chart->doc.stHeatmap.setInt(QStringLiteral("LowerCut"), 10);
        // What the window's heat-map state makes of "Show" on a minute chart.
        chart->doc.heatmapOn = 1;
    } else {
        chart->doc.grid.fromJson(QByteArray(kSavedGrid));
    }
    chart->onApplyClick();
    const bool loaded = waitFor([chart] { return chart->applied && !chart->busy
                                                 && chart->doc.count() > 0; }, 30000);
    if (!loaded)
        std::fprintf(stderr, "the chart did not load\n");
    pause(4000);
    // A trading day and a half, with room right of the last bar.
    const double n = double(chart->doc.count());
    const double shown = heatmap ? 90 : 1500;
    chart->plot->tnKeyAxis()->setRange(QCPRange(n - shown, n + shown * 0.08));
    if (heatmap) {
        // The prices of the bars in view, so that each level is a cell of its own.
        double low = qInf();
        double high = -qInf();
        for (qsizetype i = qMax<qsizetype>(0, chart->doc.bars.size() - qsizetype(shown));
             i < chart->doc.bars.size(); ++i) {
            low = qMin(low, chart->doc.bars.at(i).low);
            high = qMax(high, chart->doc.bars.at(i).high);
        }
        if (low < high)
            chart->plot->tnValueAxis()->setRange(QCPRange(low - 2, high + 2));
    }
    bool ok = loaded;
    if (heatmap) {
        DoMBook *book = hub->getDoMLevel(chart->doc.idSymbol, nullptr, false, chart->doc.priceStep);
        if (!waitFor([&] {
                book = hub->getDoMLevel(chart->doc.idSymbol, nullptr, false,
                                        chart->doc.priceStep);
                return book && !book->bids.isEmpty() && !book->asks.isEmpty();
            }, 15000)) {
            std::fprintf(stderr, "no book of ES for the heat map\n");
            ok = false;
        } else {
            stageHeatmap(chart, *book);
        }
        chart->plotItem->update();
        pause(3000);
        ok = save(chart, out + QStringLiteral("/chart_heatmap.png")) && ok;
        chart->doc.stHeatmap.setString(QStringLiteral("Palette"), QStringLiteral("G"));
        chart->doc.stHeatmap.setInt(QStringLiteral("Brightness"), 70);
        chart->doc.stHeatmap.setInt(QStringLiteral("UpperCut"), 70);
        // The window rebuilds the levels when the settings are applied: colours anew.
        for (ClusterChartItem &bar : chart->doc.bars)
            bar.heatColored = 0;
        chart->plotItem->update();
        pause(3000);
        ok = save(chart, out + QStringLiteral("/chart_heatmap_gray.png")) && ok;
    } else {
        chart->plotItem->update();
        pause(3000);
        ok = save(chart, out + QStringLiteral("/chart_grids.png")) && ok;
    }
    chart->qmlWin->close();
    return ok;
}

// A chart window of `id` opened as the component menu does, on today's bars of time frame
// tf in chart kind `kind`, at 1280 x 800.
Chart *openDayChart(TnData *hub, int id, int tf, int kind, int barType)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *chart = qobject_cast<Chart *>(page);
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no chart window\n");
        return nullptr;
    }
    chart->qmlWin->setPosition(40, 40);
    chart->qmlWin->resize(1280, 800);
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setSymbolId(id);
    if (!waitFor([chart] { return chart->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "instrument %d was not chosen for the chart\n", id);
        return nullptr;
    }
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setCtrlDate(QStringLiteral("deFrom"), chart->symbolDate());
    chart->setCtrlVal(QStringLiteral("cbTF"), tf);
    chart->setCtrlVal(QStringLiteral("cbChartKind"), kind);
    if (chart->doc.chartKind != kind)
        chart->setChartKind(kind);
    chart->setCtrlVal(QStringLiteral("cbBarType"), barType);
    if (chart->doc.chartBarType != barType)
        chart->setBarType(barType);
    return chart;
}

// The chart pictures in the Classic style, then again in the Dark style (name-dark.png).
bool saveBothStyles(TnData *hub, Chart *chart, const QString &out, const QString &name)
{
    bool ok = save(chart, out + QLatin1Char('/') + name + QStringLiteral(".png"));
    const QString style = hub->globalProp.getString(QStringLiteral("Style"));
    hub->globalProp.setString(QStringLiteral("Style"), QStringLiteral("d"));
    hub->applyGlobalProp(false);
    chart->plotItem->update();
    pause(2000);
    ok = save(chart, out + QLatin1Char('/') + name + QStringLiteral("-dark.png")) && ok;
    hub->globalProp.setString(QStringLiteral("Style"), style);
    hub->applyGlobalProp(false);
    return ok;
}

// CL one-minute candles of today with the heat map of its book switched on from the
// window's Studies menu (chart_heatmap_candles.png), the candles over the cells; then MNQ
// five-minute bars with CL as its 2nd Chart (chart_2nd_chart.png); each also in the Dark
// style.
bool shootChartLayers(TnData *hub, const QString &out)
{
    bool ok = true;
    if (Chart *chart = openDayChart(hub, 90, 60, TnQmlType::CkBar, TnQmlType::CbtCandle)) {
        chart->onApplyClick();
        ok = waitFor([chart] { return chart->applied && !chart->busy
                                      && chart->doc.count() > 0; }, 30000);
        if (!ok)
            std::fprintf(stderr, "the CL candle chart did not load\n");
        pause(2000);
        chart->heatmapSwich();
        const auto coloured = [chart] {
            int n = 0;
            for (const ClusterChartItem &bar : std::as_const(chart->doc.bars))
                n += bar.heatMaxSize > 0 ? 1 : 0;
            return n;
        };
        if (!waitFor([&] { return coloured() > 20; }, 30000)) {
            std::fprintf(stderr, "the CL chart's heat map has %d bars\n", coloured());
            ok = false;
        }
        // The last hour and a half, with room right of the last bar.
        const double n = double(chart->doc.count());
        chart->plot->tnKeyAxis()->setRange(QCPRange(n - 90, n + 8));
        chart->plotItem->update();
        pause(3000);
        ok = saveBothStyles(hub, chart, out, QStringLiteral("chart_heatmap_candles")) && ok;
        chart->qmlWin->close();
    } else {
        ok = false;
    }
    if (Chart *chart = openDayChart(hub, 1169, 300, TnQmlType::CkBar, TnQmlType::CbtOHLC)) {
        chart->setCtrlChecked(QStringLiteral("btn2ndChart"), true);
        chart->set2ndChart(true);
        pause(300);
        hub->onSelectSymbol(90, 0, chart->objName, 1);
        waitFor([chart] { return chart->doc.instrument2 != nullptr; }, 10000);
        chart->onApplyClick();
        const bool loaded = waitFor([chart] { return chart->applied && !chart->busy
                                                     && chart->doc.count() > 0
                                                     && !chart->secondTodayPending; }, 30000);
        if (!loaded)
            std::fprintf(stderr, "the MNQ chart with CL did not load\n");
        pause(4000);
        ok = saveBothStyles(hub, chart, out, QStringLiteral("chart_2nd_chart")) && loaded && ok;
        chart->qmlWin->close();
    } else {
        ok = false;
    }
    return ok;
}

// A cluster chart of ES in chart kind `kind`, opened as the component menu does and set up
// in its control panel: time frame tf, cluster types type1 and type2, box frames box1 and
// box2, from `days` trading days back to today; saved as file once loaded and live.
struct ClusterShot
{
    const char *file;
    int tf;
    int tickSize;
    int kind;
    int type1;
    int type2;
    int box1;
    int box2;
    int days;
    bool leader;
};

bool shootClusterChart(TnData *hub, const QString &out, const ClusterShot &shot)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *chart = qobject_cast<Chart *>(page);
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no chart window\n");
        return false;
    }
    chart->qmlWin->setPosition(40, 40);
    chart->qmlWin->resize(1280, 800);
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setSymbolId(100);
    if (!waitFor([chart] { return chart->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for %s\n", shot.file);
        return false;
    }
    waitFor([chart] { return !chart->busy; }, 10000);
    QDate from = chart->symbolDate();
    for (int d = 0; d < shot.days; ++d)
        from = TnData::prevTradingDay(from.addDays(-1), chart->symbol);
    chart->setCtrlDate(QStringLiteral("deFrom"), from);
    chart->setCtrlVal(QStringLiteral("cbTF"), shot.tf);
    chart->setCtrlTickSize(shot.tickSize, QStringLiteral("tickSize"));
    // The panel's controls, as a user picks them; each setter runs once.
    const std::pair<const char *, int> picks[] = {{"cbChartKind", shot.kind},
                                                  {"cbClusterType1", shot.type1},
                                                  {"cbClusterType2", shot.type2},
                                                  {"cbBox1", shot.box1},
                                                  {"cbBox2", shot.box2}};
    for (const auto &pick : picks)
        chart->setCtrlVal(QLatin1String(pick.first), pick.second);
    if (chart->doc.chartKind != shot.kind)
        chart->setChartKind(shot.kind);
    if (chart->doc.clusterType1 != shot.type1)
        chart->setClusterType1(shot.type1);
    if (chart->doc.clusterType2 != shot.type2)
        chart->setClusterType2(shot.type2);
    if (chart->doc.tfBox1 != shot.box1)
        chart->setBox1(shot.box1);
    if (chart->doc.tfBox2 != shot.box2)
        chart->setBox2(shot.box2);
    chart->p_Settings.setBool(QStringLiteral("ClusterProfileMode"), false);
    chart->p_Settings.setBool(QStringLiteral("ClusterFrame"), true);
    chart->p_Settings.setBool(QStringLiteral("ClusterBuySellLeader"), shot.leader);
    if (shot.kind == TnQmlType::CkBox)
        chart->p_Settings.setBool(QStringLiteral("BoxFillBody"), true);
    chart->onApplyClick();
    const bool loaded = waitFor([chart] { return chart->applied && !chart->busy
                                                 && chart->doc.count() > 0; }, 60000);
    if (!loaded)
        std::fprintf(stderr, "the chart for %s did not load\n", shot.file);
    const bool boxed = shot.kind != TnQmlType::CkBox
            || (!chart->doc.boxPeriods1.isEmpty() && !chart->doc.boxPeriods2.isEmpty());
    if (!boxed)
        std::fprintf(stderr, "the box chart has no boxes\n");
    pause(8000);
    const bool ok = save(chart, out + QLatin1Char('/') + QLatin1String(shot.file)) && loaded
            && boxed;
    chart->qmlWin->close();
    return ok;
}

// Double footprints of Volume/Delta, of Sell/Buy with leader colours and of Volume/Classic
// on session bars, and a box chart of 60- and 15-minute boxes over 1-minute bars.
bool shootClusterCharts(TnData *hub, const QString &out)
{
    const ClusterShot shots[] = {
            {"chart_double_cluster.png", 300, 2, TnQmlType::CkDoubleCluster, TnQmlType::CctVol,
             TnQmlType::CctDelta, 60, 0, 1, false},
            {"chart_double_cluster_leader.png", 300, 2, TnQmlType::CkDoubleCluster,
             TnQmlType::CctSell, TnQmlType::CctBuy, 60, 0, 1, true},
            {"chart_double_cluster_classic.png", 86460, 4, TnQmlType::CkDoubleCluster,
             TnQmlType::CctVol, TnQmlType::CctClassic, 60, 0, 4, false},
            {"chart_box.png", 60, 1, TnQmlType::CkBox, TnQmlType::CctVol, TnQmlType::CctDelta,
             3600, 900, 1, false}};
    bool ok = true;
    for (const ClusterShot &shot : shots)
        ok = shootClusterChart(hub, out, shot) && ok;
    return ok;
}

// A box chart of MNQ's one-minute bars in 15-minute boxes with the second time frame at
// M15: its profiles and summaries, the volume histogram under the boxes and the left
// profile, with "BoxFillBody" on and off (chart_box_tf2.png, chart_box_tf2_nofill.png),
// and the TF2 Settings dialog (tf2-settings-dialog.png); with dark, the same in the Dark
// style (*_dark.png).
bool shootBoxTf2Chart(TnData *hub, const QString &out, bool dark)
{
    const QString suffix = dark ? QStringLiteral("_dark") : QString();
    const QString dialogSuffix = dark ? QStringLiteral("-dark") : QString();
    if (dark) {
        hub->globalProp.setString(QStringLiteral("Style"), QStringLiteral("d"));
        hub->applyGlobalProp(false);
    }
    TnBaseProp tf2;
    tf2.createTf2Settings();
    hub->saveUserSelfParam(QStringLiteral("Chart_tf2Settings"), &tf2, true);
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *chart = qobject_cast<Chart *>(page);
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no chart window\n");
        return false;
    }
    chart->qmlWin->setPosition(40, 40);
    chart->qmlWin->resize(1280, 800);
    waitFor([chart] { return !chart->busy; }, 10000);
    // MNQ.
    chart->setSymbolId(1169);
    if (!waitFor([chart] { return chart->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "MNQ was not chosen for the box chart\n");
        return false;
    }
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setCtrlDate(QStringLiteral("deFrom"), chart->symbolDate());
    chart->setCtrlVal(QStringLiteral("cbTF"), 60);
    chart->setCtrlTickSize(1, QStringLiteral("tickSize"));
    const std::pair<const char *, int> picks[] = {{"cbChartKind", TnQmlType::CkBox},
                                                  {"cbClusterType1", TnQmlType::CctVol},
                                                  {"cbBox1", 900},
                                                  {"cbBox2", 0}};
    for (const auto &pick : picks)
        chart->setCtrlVal(QLatin1String(pick.first), pick.second);
    if (chart->doc.chartKind != TnQmlType::CkBox)
        chart->setChartKind(TnQmlType::CkBox);
    if (chart->doc.clusterType1 != TnQmlType::CctVol)
        chart->setClusterType1(TnQmlType::CctVol);
    if (chart->doc.tfBox1 != 900)
        chart->setBox1(900);
    chart->setCtrlVal(QStringLiteral("cbTF2"), 900);
    chart->setTF2(900);
    chart->p_Settings.setBool(QStringLiteral("BoxFillBody"), true);
    chart->onApplyClick();
    const bool loaded = waitFor([chart] { return chart->applied && !chart->busy
                                                 && chart->doc.count() > 0; }, 60000);
    if (!loaded)
        std::fprintf(stderr, "the box chart did not load\n");
    fillHistograms(chart);
    pause(6000);
    const bool profiled = !chart->doc.periodProfiles.isEmpty() && !chart->doc.boxPeriods1.isEmpty();
    if (!profiled)
        std::fprintf(stderr, "the box chart has no boxes or no second time-frame profiles\n");
    bool ok = save(chart, out + QStringLiteral("/chart_box_tf2") + suffix + QStringLiteral(".png"))
            && loaded && profiled;
    chart->p_Settings.setBool(QStringLiteral("BoxFillBody"), false);
    chart->repaint();
    pause(2000);
    ok = save(chart, out + QStringLiteral("/chart_box_tf2_nofill") + suffix
                             + QStringLiteral(".png"))
            && ok;
    if (chart->propertyDialogShow(QStringLiteral("module_tf2_settings")))
        ok = shootChartDialog(chart, "PropertyDialog",
                              out + QStringLiteral("/tf2-settings-dialog") + dialogSuffix
                                      + QStringLiteral(".png"))
                && ok;
    else
        ok = false;
    chart->qmlWin->close();
    pause(500);
    return ok;
}

// A market order of the replay account, sent as a trading window sends it.
void replayOrder(TnData *hub, TnBaseWin *from, SymbolInfoItem *sym, int sid, int side, int size)
{
    OrderTicket t;
    t.account = 1;
    t.instrument = sid;
    t.type = 1;
    t.side = side;
    t.size = size;
    t.tif = 1;
    hub->trading->sendOrder(from, t, sym, QStringLiteral("Replay"), false);
}

// The market replay window, opened as the component menu does: ES with its two nearest
// contracts and a stock, a week back with the DoM, played at 60x; orders of the replay
// account fill against the played trades, so the pages show positions and trades.
bool shootReplay(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Simulator"), &page, false);
    auto *sim = qobject_cast<Simulator *>(page);
    MarketReplay *replay = hub->replay;
    if (!sim || !replay || !waitFor([sim] { return sim->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no market replay window\n");
        return false;
    }
    sim->qmlWin->setPosition(80, 60);
    const QSize defaultSize = sim->qmlWin->size();
    sim->qmlWin->resize(1180, 760);
    waitFor([sim] { return !sim->busy; }, 10000);
    MarketReplaySymList *list = replay->symbolList();
    const auto chosen = [list](int rows) { return list->rowCount() >= rows; };
    sim->setSymbolId(100);
    if (!waitFor([&] { return chosen(1) && sim->p_Contracts.rowCount() > 1; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for the replay\n");
        return false;
    }
    sim->setCtrlVal(QStringLiteral("symContract"),
                    sim->p_Contracts.data(sim->p_Contracts.index(1, 0), TnQmlType::IdRole).toInt());
    sim->setSymbolId(10000);
    if (!waitFor([&] { return chosen(3); }, 10000)) {
        std::fprintf(stderr, "the replay list is incomplete\n");
        return false;
    }
    QDate day = QDate::currentDate().addDays(-7);
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    sim->setCtrlDate(QStringLiteral("dateStart"), day);
    sim->setCtrlChecked(QStringLiteral("btnDoM"), true);
    sim->setCtrlVal(QStringLiteral("cbSpeed"), 60);
    sim->start();
    if (!waitFor([replay, sim] { return replay->isStart() && !replay->isLoading() && !sim->busy; },
                 60000)) {
        std::fprintf(stderr, "the replay did not load\n");
        return false;
    }
    // From the future's evening start to the next morning, when the stock trades too.
    sim->forward(17 * 3600);
    waitFor([replay] { return !replay->isStepping(); }, 30000);
    pause(1500);
    const ReplaySymbolItem es = list->items.at(0);
    const ReplaySymbolItem stock = list->items.at(2);
    const int trades = [replay] { return replay->statementTrade()->rowCount(); }();
    const auto filled = [replay](int n) {
        return [replay, n] { return replay->statementTrade()->rowCount() >= n; };
    };
    replayOrder(hub, sim, es.symbol, es.symbolId, 1, 2);
    waitFor(filled(trades + 1), 10000);
    pause(2500);
    replayOrder(hub, sim, es.symbol, es.symbolId, -1, 1);
    waitFor(filled(trades + 2), 10000);
    replayOrder(hub, sim, stock.symbol, stock.symbolId, -1, 20);
    waitFor(filled(trades + 3), 10000);
    pause(3000);
    replayOrder(hub, sim, stock.symbol, stock.symbolId, 1, 20);
    waitFor(filled(trades + 4), 10000);
    pause(2000);
    replayOrder(hub, sim, es.symbol, es.symbolId, -1, 1);
    waitFor(filled(trades + 5), 10000);
    replayOrder(hub, sim, es.symbol, es.symbolId, 1, 3);
    waitFor(filled(trades + 6), 10000);
    pause(3000);
    const bool traded = replay->statementPos()->rowCount() > 0;
    if (!traded)
        std::fprintf(stderr, "no replay positions\n");
    bool ok = save(sim, out + QStringLiteral("/market_replay.png")) && traded;
    sim->setCtrlValStr(QStringLiteral("cbTradePage"), QStringLiteral("t"));
    pause(1500);
    ok = save(sim, out + QStringLiteral("/market_replay_trades.png")) && ok;
    // The positions at the window's default size (market_replay_default.png).
    sim->qmlWin->resize(defaultSize);
    sim->setCtrlValStr(QStringLiteral("cbTradePage"), QStringLiteral("p"));
    pause(1500);
    ok = save(sim, out + QStringLiteral("/market_replay_default.png")) && ok;
    return ok;
}

// A trading chart of ES's current contract on the paper account: the account's position
// (its average-price line and texts) and its working order on the price axis.
bool shootTradingChart(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *chart = qobject_cast<Chart *>(page);
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no chart window\n");
        return false;
    }
    chart->qmlWin->setPosition(60, 60);
    chart->qmlWin->resize(1280, 800);
    waitFor([chart] { return !chart->busy; }, 10000);
    // Trading on as the view's button does it: the bar, the trade panel and the controller.
    QMetaObject::invokeMethod(chart->qmlWin, "setTrading", Q_ARG(QVariant, true));
    chart->onSelectAccount(1001);
    chart->setSymbolId(100);
    if (!waitFor([chart] { return chart->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for the trading chart\n");
        return false;
    }
    if (chart->doc.idSymbol == 0)
        chart->onSelectContract(chart->symbol->currInstr);
    waitFor([chart] { return !chart->busy; }, 10000);
    // Five-minute bars from the trading day before: its session and today's so far.
    chart->setCtrlDate(QStringLiteral("deFrom"),
                       TnData::prevTradingDay(chart->symbolDate().addDays(-1), chart->symbol));
    chart->setCtrlVal(QStringLiteral("cbTF"), 300);
    chart->onApplyClick();
    const bool loaded = waitFor([chart] { return chart->applied && !chart->busy
                                                 && chart->doc.count() > 0; }, 60000);
    if (!loaded)
        std::fprintf(stderr, "the trading chart did not load\n");
    // The feed may have filled the account's working orders by now: one buy limit below the
    // market then, as the user would place it.
    if (waitFor([chart] { return chart->doc.positionMarks.qty != 0; }, 10000)
        && chart->chartOrders.isEmpty() && std::isfinite(chart->doc.lastPrice)) {
        OrderTicket t;
        t.account = 1001;
        t.instrument = chart->doc.idSymbol;
        t.type = 3;
        t.side = 1;
        t.size = 1;
        t.tif = 1;
        t.price = chart->doc.lastPrice - 40 * chart->doc.priceStep;
        hub->trading->sendOrder(chart, t, chart->symbol, chart->account.displayName, false);
    }
    const bool marks = waitFor([chart] { return chart->doc.positionMarks.qty != 0
                                                && !chart->chartOrders.isEmpty(); }, 10000);
    if (!marks)
        std::fprintf(stderr, "no position or working order on the trading chart\n");
    pause(8000);
    bool ok = save(chart, out + QStringLiteral("/chart-trading.png")) && loaded && marks;
    chart->runDialog(QStringLiteral("TradeOutByTime"));
    ok = shootChartDialog(chart, "TradeOutByTime", out + QStringLiteral("/tradeout-dialog.png")) && ok;
    chart->qmlWin->close();
    return ok;
}

// The trading chart as a trader sets it up: a five-minute footprint at tick size 1 with the
// book and flow columns at its right edge, the left profile, trading on and a position of
// the paper account with its take profit and stop working (chart_trading_edge*.png); at
// `size`, in the Dark style or of another instrument, with the heat map under the bars.
struct TradingEdgeShot
{
    const char *file;
    QSize size;
    int symbolId;
    bool dark;
    bool heatmap;
};

bool shootTradingEdge(TnData *hub, const QString &out, const TradingEdgeShot &shot)
{
    TnBaseProp *global = hub->globalPropObject();
    const QString style = global->getString(QStringLiteral("Style"));
    if (shot.dark) {
        global->setString(QStringLiteral("Style"), QStringLiteral("d"));
        hub->applyGlobalProp(false);
    }
    const auto restoreStyle = [&] {
        if (!shot.dark)
            return;
        global->setString(QStringLiteral("Style"), style);
        hub->applyGlobalProp(false);
    };
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *chart = qobject_cast<Chart *>(page);
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no chart window\n");
        restoreStyle();
        return false;
    }
    chart->qmlWin->setPosition(60, 60);
    chart->qmlWin->resize(shot.size);
    waitFor([chart] { return !chart->busy; }, 10000);
    QMetaObject::invokeMethod(chart->qmlWin, "setTrading", Q_ARG(QVariant, true));
    chart->onSelectAccount(1001);
    chart->setSymbolId(shot.symbolId);
    if (!waitFor([chart] { return chart->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "no instrument for the trading chart\n");
        chart->qmlWin->close();
        restoreStyle();
        return false;
    }
    if (chart->doc.idSymbol == 0)
        chart->onSelectContract(chart->symbol->currInstr);
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setCtrlDate(QStringLiteral("deFrom"),
                       TnData::prevTradingDay(chart->symbolDate().addDays(-1), chart->symbol));
    chart->setCtrlVal(QStringLiteral("cbTF"), 300);
    chart->setCtrlTickSize(1, QStringLiteral("tickSize"));
    chart->setCtrlVal(QStringLiteral("cbChartKind"), TnQmlType::CkSingleCluster);
    if (chart->doc.chartKind != TnQmlType::CkSingleCluster)
        chart->doc.chartKind = TnQmlType::CkSingleCluster;
    chart->p_Settings.setBool(QStringLiteral("ShowFlowBuySell"), true);
    chart->doc.showFlowBuySell = 1;
    chart->setViewDoM(true);
    if (shot.heatmap) {
        chart->doc.stHeatmap.setBool(QStringLiteral("Show"), true);
        chart->doc.stHeatmap.setInt(QStringLiteral("LowerCut"), 10);
        chart->doc.heatmapOn = 1;
    }
    chart->onApplyClick();
    const bool loaded = waitFor([chart] { return chart->applied && !chart->busy
                                                 && chart->doc.count() > 0; }, 60000);
    if (!loaded)
        std::fprintf(stderr, "the trading chart did not load\n");
    // A market buy of two lots with its bracket: take profit 6 ticks, stop 5.
    OrderParam p;
    p.state = 1;
    p.unit = 1;
    p.take_profit = 6;
    p.stop_loss = 5;
    chart->orderBracket.setParam(p);
    chart->onBracketSetup(1);
    pause(500);
    OrderTicket buy;
    buy.account = 1001;
    buy.instrument = chart->doc.idSymbol;
    buy.type = 1;
    buy.side = 1;
    buy.size = 2;
    buy.tif = 1;
    buy.brackets = p;
    hub->trading->sendOrder(chart, buy, chart->symbol, chart->account.displayName, false);
    const auto bracketShown = [chart] {
        bool takeProfit = false, stop = false;
        for (const ChartOrder &o : std::as_const(chart->chartOrders)) {
            takeProfit = takeProfit || o.order.comment.startsWith(QLatin1String("T/P="));
            stop = stop || o.order.comment.startsWith(QLatin1String("S/L="));
        }
        return takeProfit && stop && chart->doc.positionMarks.qty != 0;
    };
    const bool bracket = waitFor(bracketShown, 15000);
    if (!bracket)
        std::fprintf(stderr, "no position with a take profit and stop on the trading chart\n");
    // And a buy limit under the market, its size at the right edge.
    if (std::isfinite(chart->doc.lastPrice)) {
        OrderTicket t;
        t.account = 1001;
        t.instrument = chart->doc.idSymbol;
        t.type = 3;
        t.side = 1;
        t.size = 1;
        t.tif = 1;
        t.price = chart->doc.lastPrice - 3 * chart->doc.priceStep;
        hub->trading->sendOrder(chart, t, chart->symbol, chart->account.displayName, false);
    }
    pause(4000);
    fillHistograms(chart);
    if (shot.heatmap) {
        if (DoMBook *book = hub->getDoMLevel(chart->doc.idSymbol, nullptr, false,
                                             chart->doc.priceStep))
            stageHeatmap(chart, *book);
    }
    chart->repaint();
    pause(4000);
    const bool ok = save(chart, out + QLatin1Char('/') + QLatin1String(shot.file)) && loaded
            && bracket;
    chart->qmlWin->close();
    restoreStyle();
    return ok;
}

bool shootTradingEdges(TnData *hub, const QString &out)
{
    const TradingEdgeShot shots[] = {
        {"chart_trading_edge.png", QSize(1280, 800), 100, false, false},
        {"chart_trading_edge_900.png", QSize(900, 700), 100, false, false},
        {"chart_trading_edge_heatmap.png", QSize(1280, 800), 100, false, true},
        {"chart_trading_edge_dark.png", QSize(1280, 800), 100, true, false},
        {"chart_trading_edge_cl.png", QSize(1280, 800), 90, false, false},
    };
    bool ok = true;
    for (const TradingEdgeShot &shot : shots)
        ok = shootTradingEdge(hub, out, shot) && ok;
    return ok;
}

bool shootSlaveDialog(Chart *chart, const QString &out);

// A click on the state cell of the slave list's first row, as the user gives it: the chart
// sends the new state, the peer answers with its copy list, and the cell reads the state the
// peer keeps. The list is saved then when a file is given.
bool clickSlaveState(TnData *hub, Chart *chart, int state, const QString &file)
{
    // The rows are made anew with every list: the cell is looked up each time.
    const auto stateCell = [chart]() -> QQuickItem * {
        QQuickItem *list = findItem(chart->qmlWin->contentItem(), QStringLiteral("listSlave"));
        return list ? findItem(list, QStringLiteral("cellState")) : nullptr;
    };
    QQuickItem *cell = stateCell();
    if (!cell) {
        std::fprintf(stderr, "no state cell in the slave list\n");
        return false;
    }
    const QString text = state == 1 ? QStringLiteral("On") : QStringLiteral("Off");
    int lists = 0;
    const QMetaObject::Connection counting = QObject::connect(
            hub->trading, &TnTrading::sig_MasterSlave, chart, [&lists] { ++lists; });
    const qsizetype before = hub->trading->copyPairs.size();
    clickItem(cell);
    // The chart's own change, then the peer's list with the pair in that state.
    const bool followed = waitFor([&] {
        return lists >= 2 && chart->slaveList.count() > 0
               && chart->slaveList.items.at(0).state == state
               && hub->trading->copyPairs.size() == before && stateCell()
               && stateCell()->property("text").toString() == text;
    }, 30000);
    QObject::disconnect(counting);
    if (!followed) {
        std::fprintf(stderr, "the slave list did not read \"%s\" after the peer's answer\n",
                     qPrintable(text));
        return false;
    }
    if (file.isEmpty())
        return true;
    pause(500);
    return save(chart, file);
}

// An ES chart trading on MASTER1002 with Trading Panels > Slave Accounts on: the slave list
// over the plot shows SLAVE1005 with its position from the paper gateway
// (chart-slave-list.png).
bool shootSlaveChart(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *chart = qobject_cast<Chart *>(page);
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no chart window\n");
        return false;
    }
    chart->qmlWin->setPosition(60, 60);
    chart->qmlWin->resize(1280, 800);
    waitFor([chart] { return !chart->busy; }, 10000);
    QMetaObject::invokeMethod(chart->qmlWin, "setTrading", Q_ARG(QVariant, true));
    chart->onSelectAccount(1002);
    chart->setSymbolId(100);
    if (!waitFor([chart] { return chart->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for the master's chart\n");
        return false;
    }
    if (chart->doc.idSymbol == 0)
        chart->onSelectContract(chart->symbol->currInstr);
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setCtrlDate(QStringLiteral("deFrom"),
                       TnData::prevTradingDay(chart->symbolDate().addDays(-1), chart->symbol));
    chart->setCtrlVal(QStringLiteral("cbTF"), 300);
    chart->onApplyClick();
    const bool loaded = waitFor([chart] { return chart->applied && !chart->busy
                                                 && chart->doc.count() > 0; }, 60000);
    if (!loaded)
        std::fprintf(stderr, "the master's chart did not load\n");
    // Trading Panels > Slave Accounts, as the user ticks it.
    if (!chart->doc.view_slave_acc)
        chart->setupMenuProc(QStringLiteral("slave_accounts"), QStringLiteral("trading_panels"));
    const bool rows = waitFor([chart] {
        return chart->slaveList.count() > 0 && chart->slaveList.items.at(0).openPos != 0;
    }, 15000);
    if (!rows)
        std::fprintf(stderr, "no slave account with a position on the master's chart\n");
    pause(6000);
    bool ok = save(chart, out + QStringLiteral("/chart-slave-list.png")) && loaded && rows;
    // A click on the row's "On" switches the copying off at the peer, whose list the chart
    // then shows (chart-slave-off.png); a second click switches it on again.
    ok = rows && clickSlaveState(hub, chart, 0, out + QStringLiteral("/chart-slave-off.png")) && ok;
    ok = rows && clickSlaveState(hub, chart, 1, QString()) && ok;
    ok = shootSlaveDialog(chart, out) && ok;
    chart->qmlWin->close();
    return ok;
}

// The dialog window alone, as the X server shows it.
bool saveDialog(QQuickWindow *dlg, const QString &file)
{
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QString::number(dlg->winId()), file});
    import.waitForFinished(20000);
    const bool ok = import.exitStatus() == QProcess::NormalExit && import.exitCode() == 0;
    if (ok)
        std::printf("%s\n", qPrintable(file));
    else
        std::fprintf(stderr, "could not save %s\n", qPrintable(file));
    return ok;
}

QQuickWindow *waitDialog(TnBaseWin *opener, const char *name)
{
    QQuickWindow *dlg = nullptr;
    waitFor([opener, &dlg, name] {
        dlg = opener->qmlWin->findChild<QQuickWindow *>(QLatin1String(name));
        return dlg && dlg->isExposed();
    }, 10000);
    if (!dlg)
        std::fprintf(stderr, "no %s\n", name);
    return dlg;
}

// Setup menu > Slave Accounts on the master's chart: SLAVE1005 given 1.5 with Add/Edit, the
// list reading "1.5x" and "On" with its row selected (slave_accounts_dialog.png).
bool shootSlaveDialog(Chart *chart, const QString &out)
{
    chart->setupMenuProc(QStringLiteral("slave_accounts"), QString());
    QQuickWindow *dlg = waitDialog(chart, "SlaveAccountsDialog");
    if (!dlg)
        return false;
    QQuickItem *account = findItem(dlg->contentItem(), QStringLiteral("cbAccount"));
    QQuickItem *size = findItem(dlg->contentItem(), QStringLiteral("fieldSize"));
    QQuickItem *apply = findItem(dlg->contentItem(), QStringLiteral("btnApply"));
    if (!account || !size || !apply)
        return false;
    QMetaObject::invokeMethod(account, "setVal", Q_ARG(QVariant, 1005));
    size->setProperty("text", QLocale().toString(1.5));
    clickItem(apply);
    const bool listed = waitFor([chart] {
        return chart->slaveList.count() > 0 && chart->slaveList.items.at(0).coeff == 1.5;
    }, 5000);
    if (!listed)
        std::fprintf(stderr, "the slave dialog did not list 1.5x\n");
    pause(1500);
    const bool ok = saveDialog(dlg, out + QStringLiteral("/slave_accounts_dialog.png")) && listed;
    dlg->close();
    pause(500);
    return ok;
}

// The main Market Watch's setup menu: Trading Fee with a fee for CL added at the top and
// current (symbol_fee_dialog.png), and Invoices listing Tarnex's payments of the last months
// after Apply (invoice_dialog.png).
bool shootFeeDialogs(TnData *hub, const QString &out)
{
    auto *mw = qobject_cast<MarketWatch *>(hub->mainMarketWatch);
    if (!mw || !mw->qmlWin)
        return false;
    int reqId = 0;
    SymbolInfoItem *oil = hub->getSymbolInfo(90, &reqId);
    waitFor([oil] { return oil && oil->detailReqId == 0; }, 10000);
    mw->onSetupMenu(QStringLiteral("trading_fee"), QString(), 0);
    QQuickWindow *fee = waitDialog(mw, "SymbolFeeDialog");
    if (!fee)
        return false;
    QQuickItem *sym = findItem(fee->contentItem(), QStringLiteral("symSelect"));
    QQuickItem *text = findItem(fee->contentItem(), QStringLiteral("fieldFee"));
    QQuickItem *apply = findItem(fee->contentItem(), QStringLiteral("btnApply"));
    if (!sym || !text || !apply)
        return false;
    QMetaObject::invokeMethod(sym, "setVal", Q_ARG(QVariant, 90));
    text->setProperty("text", QLocale().toString(2.5));
    clickItem(apply);
    pause(1500);
    bool ok = saveDialog(fee, out + QStringLiteral("/symbol_fee_dialog.png"));
    fee->close();
    pause(500);

    mw->onSetupMenu(QStringLiteral("invoices"), QString(), 0);
    QQuickWindow *inv = waitDialog(mw, "InvoiceDialog");
    if (!inv)
        return false;
    QQuickItem *from = findItem(inv->contentItem(), QStringLiteral("deFrom"));
    QQuickItem *load = findItem(inv->contentItem(), QStringLiteral("btnApply"));
    if (!from || !load)
        return false;
    from->setProperty("selectedDate", hub->utcDate().addDays(-70));
    clickItem(load);
    const bool rows = waitFor([hub] { return hub->invoiceModel.rowCount() > 0; }, 10000);
    if (!rows)
        std::fprintf(stderr, "no invoices listed\n");
    QQuickItem *list = findItem(inv->contentItem(), QStringLiteral("list"));
    if (list)
        list->setProperty("currentIndex", 1);
    pause(1500);
    ok = saveDialog(inv, out + QStringLiteral("/invoice_dialog.png")) && rows && ok;
    inv->close();
    pause(500);
    return ok;
}

// An ES 1-minute footprint with the demo user's saved studies (the peer's --studies) and
// ATR, RSI, SuperTrend and pivots on in the chart record; the pointer rests over a bar in
// crosshair mode, so the information box shows (chart_studies.png).
bool shootStudiesChart(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *chart = qobject_cast<Chart *>(page);
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no chart window\n");
        return false;
    }
    chart->qmlWin->setPosition(20, 20);
    chart->qmlWin->resize(1500, 900);
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setSymbolId(100);
    if (!waitFor([chart] { return chart->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for the studies chart\n");
        return false;
    }
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setCtrlDate(QStringLiteral("deFrom"),
                       TnData::prevTradingDay(chart->symbolDate().addDays(-1), chart->symbol));
    chart->setCtrlVal(QStringLiteral("cbTF"), 60);
    chart->setCtrlVal(QStringLiteral("cbChartKind"), TnQmlType::CkSingleCluster);
    if (chart->doc.chartKind != TnQmlType::CkSingleCluster)
        chart->doc.chartKind = TnQmlType::CkSingleCluster;
    for (TnBaseProp *g : {&chart->doc.stATR, &chart->doc.stRCI, &chart->doc.stSupertrend,
                          &chart->doc.stPivotPoints})
        g->setBool(QStringLiteral("Show"), true);
    chart->doc.stPivotPoints.setInt(QStringLiteral("Levels"), 2);
    chart->onApplyClick();
    const bool loaded = waitFor([chart] { return chart->applied && !chart->busy
                                                 && chart->doc.count() > 0; }, 30000);
    if (!loaded) {
        std::fprintf(stderr, "the studies chart did not load\n");
        chart->qmlWin->close();
        return false;
    }
    pause(3000);
    const int n = int(chart->doc.bars.size());
    // The last hour but the newest bars.
    const int from = qMax(0, n - 50);
    const int to = qMax(from + 1, n - 8);
    double low = NAN;
    double high = NAN;
    for (int i = from; i <= to && i < n; ++i) {
        const ClusterChartItem &b = chart->doc.bars.at(i);
        if (!std::isnan(b.low) && !(b.low >= low))
            low = b.low;
        if (!std::isnan(b.high) && !(b.high <= high))
            high = b.high;
    }
    chart->plotItem->followLastBar = false;
    // Room above and right of the bars for the information box.
    chart->timeAxis->setRange(QCPRange(from - 0.5, to + 16));
    if (!std::isnan(low))
        chart->rightAxis->setRange(QCPRange(low - 1, high + 1 + (high - low) * 0.6));
    // Crosshair mode as its button sets it, then the pointer over a bar some way back.
    chart->plot->slot_ChartCtrl(CcCrosshair);
    const double key = qMax(from, to - 14);
    const ClusterChartItem &bar = chart->doc.bars.at(int(key));
    const double price = std::isnan(bar.pocPrice) ? bar.close : bar.pocPrice;
    const QPoint at(int(chart->timeAxis->coordToPixel(key)),
                    int(chart->rightAxis->coordToPixel(price)));
    const QPointF scene = chart->plotItem->mapToScene(QPointF(at));
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("--window"),
                       QString::number(chart->qmlWin->winId()), QString::number(int(scene.x())),
                       QString::number(int(scene.y()))});
    if (!waitFor([chart] { return chart->plotItem->globalCrosshairIndex >= 0; }, 3000))
        chart->plot->CrosshairEvent(at);
    pause(1500);
    const bool ok = save(chart, out + QStringLiteral("/chart_studies.png"));
    chart->qmlWin->close();
    return ok;
}

// The Alert Log beside the running ES tape, once the peer's volume rule has logged a few
// big trades; the second row selected.
bool shootAlertLog(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("AlertLog"), &page, false);
    auto *log = qobject_cast<AlertLog *>(page);
    if (!log || !waitFor([log] { return log->qmlWin != nullptr && !log->busy; }, 10000)) {
        std::fprintf(stderr, "no Alert Log window\n");
        return false;
    }
    log->qmlWin->setPosition(900, 60);
    if (!waitFor([log] { return log->model.rowCount() >= 4; }, 60000))
        std::fprintf(stderr, "the Alert Log has %d rows\n", log->model.rowCount());
    if (QObject *tv = log->findCtrl(QStringLiteral("tv")))
        tv->setProperty("currentUserRow", 1);
    pause(1500);
    return save(log, out + QStringLiteral("/alert_log.png"));
}

// ---- Server Price Alert, System News and the chart's contract details ----

// The Server Price Alert window, opened as the component menu's "Server Alert" does, with
// the peer's alerts and ES's row selected (server_alert.png), then its "Delete" and the
// question over the window (server_alert_delete.png), answered No.
bool shootServerAlert(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("ServerPriceAlert"), &page, false);
    auto *spa = qobject_cast<ServerPriceAlert *>(page);
    if (!spa || !waitFor([spa] { return spa->qmlWin != nullptr && spa->pendingRequests.isEmpty(); },
                         10000)) {
        std::fprintf(stderr, "no Server Price Alert window\n");
        return false;
    }
    spa->qmlWin->setPosition(80, 80);
    const PriceServerAlertModel &list = hub->priceAlertModel;
    const bool filled = waitFor([&list] {
        return list.rowCount() >= 2
               && std::all_of(list.rows.cbegin(), list.rows.cend(),
                              [](const PriceAlertItem &r) { return !r.symbolText.isEmpty(); });
    }, 20000);
    if (!filled)
        std::fprintf(stderr, "the server alert list has %d named rows\n", list.rowCount());
    int row = 0;
    for (int i = 0; i < list.rows.size(); ++i) {
        if (list.rows.at(i).bid == 100)
            row = i;
    }
    if (QObject *tv = spa->findCtrl(QStringLiteral("tv")))
        tv->setProperty("currentUserRow", row);
    pause(1500);
    bool ok = save(spa, out + QStringLiteral("/server_alert.png")) && filled;
    auto *del = qobject_cast<QQuickItem *>(spa->findCtrl(QStringLiteral("btnDelete")));
    if (!del) {
        std::fprintf(stderr, "no Delete button\n");
        return false;
    }
    clickItem(del);
    QQuickWindow *dlg = nullptr;
    waitFor([spa, &dlg] {
        dlg = spa->qmlWin->findChild<QQuickWindow *>(QStringLiteral("QuestionDialog"));
        return dlg && dlg->isExposed();
    }, 10000);
    if (!dlg) {
        std::fprintf(stderr, "no delete question\n");
        return false;
    }
    pause(1500);
    const QRect area = spa->qmlWin->frameGeometry().united(dlg->frameGeometry()).adjusted(-20, -20, 20, 20);
    ok = saveRegion(QRect(std::max(0, area.x()), std::max(0, area.y()), area.width(),
                          area.height()),
                    out + QStringLiteral("/server_alert_delete.png"))
         && ok;
    QMetaObject::invokeMethod(dlg, "answer", Q_ARG(QVariant, false));
    pause(500);
    spa->qmlWin->close();
    return ok;
}

// The System News window, opened as the component menu's "System News" does, with the
// peer's news (system_news.png).
bool shootSystemNews(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("SystemNews"), &page, false);
    auto *sn = qobject_cast<SystemNews *>(page);
    if (!sn || !waitFor([sn] { return sn->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no System News window\n");
        return false;
    }
    sn->qmlWin->setPosition(120, 100);
    if (!waitFor([sn] { return sn->newsReqId == 0 && sn->news.rowCount() > 0; }, 20000)) {
        std::fprintf(stderr, "no news arrived\n");
        return false;
    }
    pause(1500);
    const bool ok = save(sn, out + QStringLiteral("/system_news.png"));
    sn->qmlWin->close();
    return ok;
}

// A chart of ES with its bars; Alt+I, typed as the user does, opens the contract
// details dialog over it (chart_contr_spec.png).
bool shootChartContrSpec(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *chart = qobject_cast<Chart *>(page);
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no chart window\n");
        return false;
    }
    chart->qmlWin->setPosition(40, 40);
    chart->qmlWin->resize(1100, 700);
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setSymbolId(100);
    if (!waitFor([chart] { return chart->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for the chart\n");
        return false;
    }
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->onApplyClick();
    if (!waitFor([chart] { return chart->applied && !chart->busy && chart->doc.count() > 0; },
                 30000))
        std::fprintf(stderr, "the chart did not load\n");
    pause(3000);
    QQuickWindow *w = chart->qmlWin;
    w->requestActivate();
    xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(w->winId())});
    if (!waitFor([w] { return w->isActive(); }, 5000))
        std::fprintf(stderr, "the chart window is not active\n");
    xdo({QStringLiteral("key"), QStringLiteral("alt+i")});
    QQuickWindow *dlg = nullptr;
    waitFor([w, &dlg] {
        dlg = w->findChild<QQuickWindow *>(QStringLiteral("ContrSpecDialog"));
        return dlg && dlg->isExposed();
    }, 10000);
    if (!dlg) {
        std::fprintf(stderr, "Alt+I opened no contract details dialog\n");
        return false;
    }
    pause(1500);
    const QRect area = w->frameGeometry().united(dlg->frameGeometry()).adjusted(-20, -20, 20, 20);
    const bool ok = saveRegion(QRect(std::max(0, area.x()), std::max(0, area.y()), area.width(),
                                     area.height()),
                               out + QStringLiteral("/chart_contr_spec.png"));
    dlg->close();
    w->close();
    return ok;
}

} // namespace

// The All Prices window, opened as the component menu does, on ES's current contract over
// the last five trading days up to today, applied; the table fills in descending volume.
bool shootAllPrices(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("AllPrices"), &page, false);
    auto *ap = qobject_cast<AllPrices *>(page);
    if (!ap || !waitFor([ap] { return ap->qmlWin != nullptr && !ap->busy; }, 10000)) {
        std::fprintf(stderr, "no All Prices window\n");
        return false;
    }
    ap->qmlWin->setPosition(80, 80);
    ap->setSymbolId(100);
    if (!waitFor([ap] { return ap->symbol != nullptr && ap->rec.idSymbol != 0; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for All Prices\n");
        return false;
    }
    QDate from = ap->symbolDate();
    for (int i = 0; i < 5; ++i)
        from = TnData::prevTradingDay(from.addDays(-1), ap->symbol);
    ap->setCtrlDate(QStringLiteral("deFrom"), from);
    QMetaObject::invokeMethod(ap->qmlWin, "applyClick");
    if (!waitFor([ap] { return ap->applied && !ap->waitsForData() && !ap->busy; }, 60000)) {
        std::fprintf(stderr, "the All Prices load did not end\n");
        return false;
    }
    // A selected row, as after a click.
    ap->setCurrentRow(2);
    if (QObject *tv = ap->findCtrl(QStringLiteral("tv")))
        tv->setProperty("currentUserRow", 2);
    pause(2000);
    const bool ok = save(ap, out + QStringLiteral("/all_prices.png"));
    ap->qmlWin->close();
    return ok;
}

// ---- Cluster Search ----

// The Cluster Search window, opened as the component menu does, on ES's current contract,
// H1 over the last five trading days up to today, applied; the passing bars newest first,
// a volume rule colouring the larger bars and a selected row.
bool shootClusterSearch(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("ClusterSearch"), &page, false);
    auto *cs = qobject_cast<ClusterSearch *>(page);
    if (!cs || !waitFor([cs] { return cs->qmlWin != nullptr && !cs->busy; }, 10000)) {
        std::fprintf(stderr, "no Cluster Search window\n");
        return false;
    }
    cs->qmlWin->setPosition(40, 60);
    // As a user sets it up: a wider window, a smaller font and room for the dates.
    cs->qmlWin->resize(1560, 700);
    cs->prop.setInt(QStringLiteral("FontSize"), 13);
    cs->prop.isDefault = false;
    QMetaObject::invokeMethod(cs->qmlWin, "updateListProperty");
    const QList<QPair<int, int>> widths = {{1, 128}, {4, 52}, {10, 64}, {11, 64}, {12, 44},
                                           {13, 44}, {17, 50}, {18, 64}, {19, 64}};
    for (const auto &w : widths)
        cs->setColSize(w.first, w.second);
    cs->setSymbolId(100);
    if (!waitFor([cs] { return cs->symbol != nullptr && cs->rec.idSymbol != 0; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for Cluster Search\n");
        return false;
    }
    QDate from = cs->symbolDate();
    for (int i = 0; i < 4; ++i)
        from = TnData::prevTradingDay(from.addDays(-1), cs->symbol);
    cs->setCtrlDate(QStringLiteral("deFrom"), from);
    QMetaObject::invokeMethod(cs->qmlWin, "applyClick");
    if (!waitFor([cs] { return cs->applied && !cs->waitsForData() && !cs->busy; }, 90000)) {
        std::fprintf(stderr, "the Cluster Search load did not end\n");
        return false;
    }
    // A volume rule at the median bar volume, as the limit dialog stores it.
    if (cs->limitSets[0] && cs->model.rowCount() > 2) {
        QList<qint64> volumes;
        for (const ClusterSearchRow &r : cs->model.rowList())
            volumes << r.v[2];
        std::sort(volumes.begin(), volumes.end());
        if (LimitList *list = cs->limitSets[0]->getLimitList(LimitTypes::totalVol, true)) {
            const int row = list->addRow();
            list->set(row, int(volumes.at(volumes.size() * 3 / 4)), LimitTypes::ValueRole);
            list->set(row, QStringLiteral("#3050a0"), LimitTypes::BackRole);
            list->emitChanged();
        }
    }
    cs->setCurrentRow(2);
    if (QObject *tv = cs->findCtrl(QStringLiteral("tv")))
        tv->setProperty("currentUserRow", 2);
    pause(2000);
    const bool ok = save(cs, out + QStringLiteral("/cluster_search.png"));
    cs->qmlWin->close();
    return ok;
}
// ---- end of Cluster Search ----

// The statement window, opened as the component menu does, on the demo paper account over
// the last two weeks, applied, on its Trades page.
bool shootStatement(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Statement"), &page, false);
    auto *st = qobject_cast<Statement *>(page);
    if (!st || !waitFor([st] { return st->qmlWin != nullptr && !st->busy; }, 10000)) {
        std::fprintf(stderr, "no Statement window\n");
        return false;
    }
    st->qmlWin->setPosition(80, 80);
    const QSize defaultSize = st->qmlWin->size();
    st->qmlWin->resize(1240, 560);
    st->setCtrlVal(QStringLiteral("cbAccount"), 1001);
    st->setCtrlValStr(QStringLiteral("cbPage"), QStringLiteral("trade"));
    const QDate to = QDate::currentDate();
    st->setCtrlDate(QStringLiteral("deTo"), to);
    st->setCtrlDate(QStringLiteral("deFrom"), to.addDays(-14));
    QMetaObject::invokeMethod(st->qmlWin, "applyClick");
    if (!waitFor([st] { return st->loadedTrade && !st->busy; }, 20000)) {
        std::fprintf(stderr, "the statement trades did not load\n");
        return false;
    }
    if (QObject *tv = st->findCtrl(QStringLiteral("tvTrade")))
        tv->setProperty("currentUserRow", 1);
    pause(1500);
    bool ok = save(st, out + QStringLiteral("/statement_trades.png"));
    // The equity page of the partner-firm account: table, statistics and the curve with
    // its drawdown line.
    st->setCtrlVal(QStringLiteral("cbAccount"), 1006);
    st->setCtrlValStr(QStringLiteral("cbPage"), QStringLiteral("equity"));
    st->setCtrlDate(QStringLiteral("deFrom"), to.addDays(-30));
    QMetaObject::invokeMethod(st->qmlWin, "applyClick");
    if (!waitFor([st] { return st->loadedEquity && st->loadedPos && !st->busy; }, 20000)) {
        std::fprintf(stderr, "the statement equity did not load\n");
        return false;
    }
    pause(1500);
    ok = save(st, out + QStringLiteral("/statement_equity.png")) && ok;
    // The orders page at the window's default size: the column the right edge would cut
    // is covered until scrolled to (statement_orders_default.png).
    st->qmlWin->resize(defaultSize);
    st->setCtrlVal(QStringLiteral("cbAccount"), 1001);
    st->setCtrlValStr(QStringLiteral("cbPage"), QStringLiteral("order"));
    QMetaObject::invokeMethod(st->qmlWin, "applyClick");
    waitFor([st] { return !st->busy; }, 20000);
    pause(1500);
    ok = save(st, out + QStringLiteral("/statement_orders_default.png")) && ok;
    st->qmlWin->close();
    return ok;
}

// The Volume Journal, opened as the component menu does, on ES's current contract: Day,
// today, applied; a thin day shows this week instead.
// ---- Market-watch chart ----
// The main Market Watch's chart button on the ES row: the week of one-minute bars with the
// volume-delta histogram, a price line and an alert line above the market, live trades.
bool shootMWChart(TnData *hub, const QString &out)
{
    auto *mw = qobject_cast<MarketWatch *>(hub->mainMarketWatch);
    if (!mw || !mw->qmlWin)
        return false;
    int row = -1;
    for (int i = 0; i < mw->list.rows.size(); ++i) {
        const MWSymbolRow &r = mw->list.rows.at(i);
        if (!r.isSeparator() && r.info && r.info->id == 100) {
            row = i;
            break;
        }
    }
    // Without an ES row, ES is added as the symbol field does: the instrument, then its
    // front contract.
    if (row < 0) {
        int reqId = 0;
        SymbolInfoItem *es = hub->getSymbolInfo(100, &reqId);
        if (!es || !waitFor([es] { return es->detailReqId == 0; }, 10000) || es->contracts.isEmpty()) {
            std::fprintf(stderr, "no ES details for the Market Watch\n");
            return false;
        }
        int front = es->contracts.first().id;
        for (const ContractItem &c : std::as_const(es->contracts)) {
            if (c.active) {
                front = c.id;
                break;
            }
        }
        mw->selectSymbol(es, 0);
        mw->onSelectContract(front);
        waitFor([mw, &row] {
            for (int i = 0; i < mw->list.rows.size(); ++i) {
                const MWSymbolRow &r = mw->list.rows.at(i);
                if (!r.isSeparator() && r.info && r.info->id == 100)
                    row = i;
            }
            return row >= 0;
        }, 10000);
    }
    if (row < 0) {
        std::fprintf(stderr, "no ES row in the Market Watch\n");
        return false;
    }
    mw->setCurrentRow(row);
    // As the button does: checked, then the controller.
    mw->setCtrlChecked(QStringLiteral("btnChart"), true);
    mw->viewChart(true, false);
    auto *chart = qobject_cast<MWChart *>(hub->winCtrlByObjName(mw->chartName));
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no market-watch chart\n");
        return false;
    }
    chart->qmlWin->setPosition(120, 90);
    chart->qmlWin->resize(760, 520);
    chart->setCtrlValStr(QStringLiteral("cbPeriod"), QStringLiteral("W"));
    chart->setCtrlValStr(QStringLiteral("cbVHist"), QStringLiteral("VD"));
    if (!waitFor([chart] {
            return chart->applied && chart->reqId == 0 && !chart->busy && !chart->data.bars.isEmpty();
        }, 60000)) {
        std::fprintf(stderr, "the market-watch chart did not load\n");
        return false;
    }
    pause(3000);
    if (chart->data.lineList && std::isfinite(chart->data.lastPrice)) {
        for (int i = 0; i < 2; ++i) {
            LineItem line;
            line.uuid = QUuid::createUuid();
            line.cdate = hub->utcDate();
            line.lineType = i == 0 ? TnQmlType::LtLine : TnQmlType::LtAlert;
            line.linePos = LineTypes::LpPrice;
            line.price = chart->data.lastPrice + (i == 0 ? 6 : -6) * chart->data.priceStep;
            line.chartType = chart->data.chartType;
            line.tf = chart->data.timeFrame;
            line.visType = TnQmlType::VtAllTf;
            line.labelColor = i == 0 ? QColor(QStringLiteral("#FF6600")) : QColor(QStringLiteral("#1e90ff"));
            line.textColor = QColor(QStringLiteral("#000000"));
            line.text = i == 0 ? QStringLiteral("Target") : QString();
            chart->data.lineList->lines.append(line);
            emit chart->data.lineList->onChanged(line, UkAdded);
        }
    }
    chart->slot_SetNormalSize();
    pause(5000);
    return save(chart, out + QStringLiteral("/mw_chart.png"));
}
// ---- end of market-watch chart ----

bool shootVolJournal(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("VolJournal"), &page, false);
    auto *vj = qobject_cast<VolJournal *>(page);
    if (!vj || !waitFor([vj] { return vj->qmlWin != nullptr && !vj->busy; }, 10000)) {
        std::fprintf(stderr, "no Volume Journal window\n");
        return false;
    }
    vj->qmlWin->setPosition(100, 100);
    // At its default size, which holds every title.
    vj->setSymbolId(100);
    if (!waitFor([vj] { return vj->symbol != nullptr && vj->rec.idSymbol != 0; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for the Volume Journal\n");
        return false;
    }
    const auto load = [vj] {
        QMetaObject::invokeMethod(vj->qmlWin, "applyClick");
        return waitFor([vj] { return vj->applied && vj->dataReqId == 0 && !vj->busy; }, 60000);
    };
    if (!load()) {
        std::fprintf(stderr, "the Volume Journal load did not end\n");
        return false;
    }
    if (vj->model.rowCount() < 20) {
        vj->setCtrlValStr(QStringLiteral("cbTF"), QStringLiteral("W"));
        if (!load()) {
            std::fprintf(stderr, "the week's Volume Journal did not load\n");
            return false;
        }
    }
    vj->setCurrentRow(2);
    if (QObject *tv = vj->findCtrl(QStringLiteral("tv")))
        tv->setProperty("currentUserRow", 2);
    pause(2000);
    const bool ok = save(vj, out + QStringLiteral("/volume_journal.png"));
    vj->qmlWin->close();
    return ok;
}

// The account dialogs of Position Control's accounts page, opened by its buttons on the demo
// paper account as a user does: Account Size (account_size_dialog.png), Edit Account
// (account_edit_dialog.png) and Risk Management with limits typed in (rms_setup_dialog.png),
// each over the window.
bool shootAccountDialogs(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("PositionControl"), &page, false);
    auto *pc = qobject_cast<PositionControl *>(page);
    if (!pc || !waitFor([pc] { return pc->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no Position Control window\n");
        return false;
    }
    pc->qmlWin->setPosition(80, 80);
    QMetaObject::invokeMethod(pc->findCtrl(QStringLiteral("cbPage")), "setValStr",
                              Q_ARG(QVariant, QStringLiteral("acc")));
    if (!waitFor([pc] { return pc->dataAcc.rowCount() > 0; }, 10000)) {
        std::fprintf(stderr, "no accounts in Position Control\n");
        return false;
    }
    // The accounts page at the window's default size (position_control_accounts_default.png).
    pause(1500);
    const bool atDefault = save(pc, out + QStringLiteral("/position_control_accounts_default.png"));
    pc->qmlWin->resize(1300, 420);
    pause(500);
    int demoRow = 0;
    for (int r = 0; r < pc->dataAcc.rowCount(); ++r) {
        if (pc->dataAcc.data(pc->dataAcc.index(r, 0), PosCtrlModelTypes::RoleAccId).toInt() == 1001)
            demoRow = r;
    }
    const auto shootDialog = [&](const char *button, const QString &title, const QString &file,
                                 const std::function<void(QQuickWindow *)> &fill) {
        if (QObject *tv = pc->findCtrl(QStringLiteral("tvAcc")))
            tv->setProperty("currentUserRow", demoRow);
        QObject *b = pc->findCtrl(QLatin1String(button));
        if (!b || !b->property("visible").toBool()) {
            std::fprintf(stderr, "no %s button\n", button);
            return false;
        }
        QMetaObject::invokeMethod(b, "clicked");
        QQuickWindow *dlg = nullptr;
        waitFor([pc, &dlg, &title] {
            for (QQuickWindow *w : pc->qmlWin->findChildren<QQuickWindow *>()) {
                if (w->title() == title && w->isExposed())
                    dlg = w;
            }
            return dlg != nullptr;
        }, 10000);
        if (!dlg) {
            std::fprintf(stderr, "no %s dialog\n", qPrintable(title));
            return false;
        }
        if (fill)
            fill(dlg);
        pause(1500);
        const QRect area = pc->qmlWin->frameGeometry().united(dlg->frameGeometry()).adjusted(-20, -20, 20, 20);
        const bool ok = saveRegion(QRect(std::max(0, area.x()), std::max(0, area.y()), area.width(),
                                         area.height()),
                                   out + QLatin1Char('/') + file);
        dlg->hide();
        pause(500);
        return ok;
    };
    const auto named = [](QQuickWindow *dlg, const char *name) -> QQuickItem * {
        const QList<QQuickItem *> found = visibleItems(dlg, QLatin1String(name));
        return found.isEmpty() ? nullptr : found.first();
    };
    bool ok = shootDialog("btnAccSize", QStringLiteral("Account Size"),
                          QStringLiteral("account_size_dialog.png"), [&](QQuickWindow *dlg) {
                              if (QQuickItem *sp = named(dlg, "spAmount"))
                                  sp->setProperty("value", 50000);
                          });
    ok = shootDialog("btnAccEdit", QStringLiteral("Edit Account"),
                     QStringLiteral("account_edit_dialog.png"), [&](QQuickWindow *dlg) {
                         if (QQuickItem *alias = named(dlg, "txtAlias"))
                             alias->setProperty("text", QStringLiteral("Day Trader"));
                     })
         && ok;
    ok = shootDialog("btnRms", QStringLiteral("Risk Management"),
                     QStringLiteral("rms_setup_dialog.png"), [&](QQuickWindow *dlg) {
                         const auto set = [&](const char *name, const char *prop, const QVariant &v) {
                             if (QQuickItem *it = named(dlg, name))
                                 it->setProperty(prop, v);
                         };
                         set("rc_day_lmSwitch", "isEnabled", true);
                         set("rc_day_lmField", "value", 1500);
                         set("rc_all_tradeSwitch", "isEnabled", true);
                         set("rc_all_tradeField", "value", 5);
                         set("rc_cash_instrField", "value", 600);
                         set("rc_day_trField", "value", 3);
                         set("rc_unlock_time", "value", 30);
                         set("rc_auto_close", "isEnabled", true);
                     })
         && ok;
    pc->qmlWin->close();
    return ok && atDefault;
}

// ---- Account texts ----

// The text an account box of that window shows.
QString accountBoxText(TnBaseWin *win)
{
    QQuickItem *box = qobject_cast<QQuickItem *>(win->findCtrl(QStringLiteral("cbAccount")));
    QQuickItem *shown = box ? findItem(box, QStringLiteral("comboShown")) : nullptr;
    return shown ? shown->property("text").toString() : QString();
}

QString ctrlText(TnBaseWin *win, const char *name)
{
    QObject *o = win->findCtrl(QLatin1String(name));
    return o ? o->property("text").toString() : QString();
}

// The DoM and a trading chart of ES on the paper account, then its alias set in Position
// Control's Edit Account dialog: the DoM's and the chart's account boxes
// (account_alias_dom.png, account_alias_chart.png) and the Account Size dialog
// (account_alias_size_dialog.png). Then a replay of ES played with fills and stopped, and the
// chart switched to Market Replay with trading on (chart_replay_stopped.png). The alias is
// taken back at the end.
bool shootAccountTexts(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TradingDoM"), &page, false);
    auto *dom = qobject_cast<TradingDoM *>(page);
    page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *chart = qobject_cast<Chart *>(page);
    if (!dom || !chart
        || !waitFor([dom, chart] { return dom->qmlWin && chart->qmlWin; }, 10000)) {
        std::fprintf(stderr, "no DoM or chart window\n");
        return false;
    }
    // The DoM whole on the 1920 px screen, beside the chart it partly covers.
    dom->qmlWin->setPosition(1920 - dom->qmlWin->width() - 10, 40);
    chart->qmlWin->setPosition(40, 40);
    chart->qmlWin->resize(1200, 760);
    waitFor([dom, chart] { return dom->pendingRequests.isEmpty() && !chart->busy; }, 10000);
    dom->setCtrlVal(QStringLiteral("cbAccount"), 1001);
    dom->setSymbolId(100);
    waitFor([dom] { return dom->symbolId != 0 || dom->p_Contracts.rowCount() > 0; }, 10000);
    if (dom->symbolId == 0)
        dom->setCtrlVal(QStringLiteral("symContract"),
                        dom->p_Contracts.data(dom->p_Contracts.index(0, 0), TnQmlType::IdRole).toInt());
    QMetaObject::invokeMethod(dom->qmlWin, "applyClick");
    QMetaObject::invokeMethod(chart->qmlWin, "setTrading", Q_ARG(QVariant, true));
    chart->setCtrlVal(QStringLiteral("cbAccount"), 1001);
    chart->setSymbolId(100);
    waitFor([chart] { return chart->symbol != nullptr; }, 10000);
    if (chart->symbol && chart->doc.idSymbol == 0)
        chart->onSelectContract(chart->symbol->currInstr);
    chart->setCtrlVal(QStringLiteral("cbTF"), 300);
    chart->onApplyClick();
    const bool loaded = waitFor([dom, chart] {
        return dom->ladderReady && chart->applied && !chart->busy && chart->doc.count() > 0;
    }, 60000);
    if (!loaded)
        std::fprintf(stderr, "the DoM or the chart did not load\n");

    hub->runComponent(QStringLiteral("PositionControl"), &page, false);
    auto *pc = qobject_cast<PositionControl *>(page);
    if (!pc || !waitFor([pc] { return pc->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no Position Control window\n");
        return false;
    }
    pc->qmlWin->setPosition(80, 560);
    pc->qmlWin->resize(1300, 420);
    QMetaObject::invokeMethod(pc->findCtrl(QStringLiteral("cbPage")), "setValStr",
                              Q_ARG(QVariant, QStringLiteral("acc")));
    waitFor([pc] { return pc->dataAcc.rowCount() > 0; }, 10000);
    int demoRow = -1;
    for (int r = 0; r < pc->dataAcc.rowCount(); ++r) {
        if (pc->dataAcc.data(pc->dataAcc.index(r, 0), PosCtrlModelTypes::RoleAccId).toInt() == 1001)
            demoRow = r;
    }
    const AccountItem *demo = hub->getAccount(1001);
    if (demoRow < 0 || !demo) {
        std::fprintf(stderr, "no paper account in Position Control\n");
        return false;
    }
    const QString oldAlias = demo->nick;
    const auto openDialog = [pc, demoRow](const char *button, const QString &title) {
        if (QObject *tv = pc->findCtrl(QStringLiteral("tvAcc")))
            tv->setProperty("currentUserRow", demoRow);
        if (QObject *b = pc->findCtrl(QLatin1String(button)))
            QMetaObject::invokeMethod(b, "clicked");
        QQuickWindow *dlg = nullptr;
        waitFor([pc, &dlg, &title] {
            for (QQuickWindow *w : pc->qmlWin->findChildren<QQuickWindow *>()) {
                if (w->title() == title && w->isExposed())
                    dlg = w;
            }
            return dlg != nullptr;
        }, 10000);
        return dlg;
    };
    QQuickWindow *edit = openDialog("btnAccEdit", QStringLiteral("Edit Account"));
    const QList<QQuickItem *> aliasField = edit ? visibleItems(edit, QStringLiteral("txtAlias"))
                                                : QList<QQuickItem *>();
    if (aliasField.isEmpty()) {
        std::fprintf(stderr, "no Edit Account dialog\n");
        return false;
    }
    aliasField.first()->setProperty("text", QStringLiteral("abScalp"));
    QMetaObject::invokeMethod(edit, "applyClick");
    waitFor([pc] { return pc->accountReqs.isEmpty(); }, 10000);
    pause(2000);
    std::fprintf(stderr, "after the alias: DoM box \"%s\", chart box \"%s\"\n",
                 qPrintable(accountBoxText(dom)), qPrintable(accountBoxText(chart)));
    const bool renamed = accountBoxText(dom) == QLatin1String("abScalp PAPER")
                         && accountBoxText(chart) == QLatin1String("abScalp PAPER");
    // Each raised over Position Control first: a covered part grabs black.
    const auto raised = [](TnBaseWin *win) {
        win->qmlWin->raise();
        pause(1000);
        return win;
    };
    bool ok = save(raised(dom), out + QStringLiteral("/account_alias_dom.png")) && loaded && renamed;
    ok = save(raised(chart), out + QStringLiteral("/account_alias_chart.png")) && ok;
    raised(pc);
    if (QQuickWindow *size = openDialog("btnAccSize", QStringLiteral("Account Size"))) {
        pause(1000);
        const QList<QQuickItem *> title = visibleItems(size, QStringLiteral("txtAcc"));
        std::fprintf(stderr, "Account Size dialog: \"%s\"\n",
                     qPrintable(title.isEmpty() ? QString() : title.first()->property("text").toString()));
        const QRect area = pc->qmlWin->frameGeometry().united(size->frameGeometry()).adjusted(-20, -20, 20, 20);
        ok = saveRegion(QRect(std::max(0, area.x()), std::max(0, area.y()), area.width(),
                              area.height()),
                        out + QStringLiteral("/account_alias_size_dialog.png"))
             && ok;
        size->hide();
    } else {
        std::fprintf(stderr, "no Account Size dialog\n");
        ok = false;
    }
    dom->qmlWin->close();

    // A round trip on the paper account: the chart's Fee and Close P/L show its figures.
    for (const int side : {1, -1}) {
        OrderTicket t;
        t.account = 1001;
        t.instrument = chart->doc.idSymbol;
        t.type = 1;
        t.side = side;
        t.size = 1;
        t.tif = 1;
        const int before = chart->doc.deals.list().size();
        hub->trading->sendOrder(chart, t, chart->symbol, chart->account.displayName, false);
        waitFor([chart, before] { return chart->doc.deals.list().size() > before; }, 10000);
        pause(1500);
    }
    pause(2000);
    std::fprintf(stderr, "live chart: fee \"%s\", close P/L \"%s\", balance \"%s\"\n",
                 qPrintable(ctrlText(chart, "txtAccFee")), qPrintable(ctrlText(chart, "txtClosePL")),
                 qPrintable(ctrlText(chart, "txtAccBalance")));

    // A replay of ES with fills, stopped as its window's Stop does after Yes. The window is
    // single: one left open by the replay pictures is taken.
    page = nullptr;
    hub->runComponent(QStringLiteral("Simulator"), &page, false);
    auto *sim = qobject_cast<Simulator *>(page);
    for (int i = 0; !sim && hub->winModel && i < hub->winModel->rows.size(); ++i) {
        const WinListItem &row = hub->winModel->rows.at(i);
        if (row.objectName.startsWith(QLatin1String("Simulator")) && !row.closing)
            sim = qobject_cast<Simulator *>(row.win);
    }
    if (sim && hub->replay && hub->replay->isStart())
        sim->questionDialogResult(QStringLiteral("replay_stop"), true);
    MarketReplay *replay = hub->replay;
    if (!sim || !replay || !waitFor([sim] { return sim->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no market replay window\n");
        return false;
    }
    sim->qmlWin->setPosition(1300, 500);
    waitFor([sim] { return !sim->busy; }, 10000);
    sim->setSymbolId(100);
    waitFor([replay] { return replay->symbolList()->rowCount() >= 1; }, 10000);
    QDate day = QDate::currentDate().addDays(-7);
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    sim->setCtrlDate(QStringLiteral("dateStart"), day);
    sim->setCtrlVal(QStringLiteral("cbSpeed"), 60);
    sim->start();
    if (!waitFor([replay, sim] { return replay->isStart() && !replay->isLoading() && !sim->busy; },
                 60000)) {
        std::fprintf(stderr, "the replay did not load\n");
        return false;
    }
    sim->forward(3 * 3600);
    waitFor([replay] { return !replay->isStepping(); }, 30000);
    const ReplaySymbolItem es = replay->symbolList()->items.at(0);
    replayOrder(hub, sim, es.symbol, es.symbolId, 1, 2);
    waitFor([replay] { return replay->statementTrade()->rowCount() >= 1; }, 10000);
    pause(3000);
    replayOrder(hub, sim, es.symbol, es.symbolId, -1, 2);
    waitFor([replay] { return replay->statementTrade()->rowCount() >= 2; }, 10000);
    pause(2000);
    sim->questionDialogResult(QStringLiteral("replay_stop"), true);
    waitFor([replay] { return !replay->isStart(); }, 10000);
    pause(1000);
    sim->qmlWin->close();
    // The chart: trading off, Market Replay on in its setup menu, trading on again.
    QMetaObject::invokeMethod(chart->qmlWin, "setTrading", Q_ARG(QVariant, false));
    chart->setupMenuProc(QStringLiteral("simulator"), QString(), 0);
    QMetaObject::invokeMethod(chart->qmlWin, "setTrading", Q_ARG(QVariant, true));
    pause(3000);
    std::fprintf(stderr, "replay chart after Stop: fee \"%s\", close P/L \"%s\", balance \"%s\"\n",
                 qPrintable(ctrlText(chart, "txtAccFee")), qPrintable(ctrlText(chart, "txtClosePL")),
                 qPrintable(ctrlText(chart, "txtAccBalance")));
    const AccountItem &replayAcc = replay->account();
    const bool replayShown =
            ctrlText(chart, "txtAccFee")
                    == TnData::moneyToStr(replayAcc.currFrm, replayAcc.currName, false, 0)
            && ctrlText(chart, "txtClosePL").isEmpty();
    ok = save(raised(chart), out + QStringLiteral("/chart_replay_stopped.png")) && replayShown && ok;
    chart->setupMenuProc(QStringLiteral("simulator"), QString(), 0);
    chart->qmlWin->close();
    pc->accountEdit(1001, demo->isPublic, demo->pubTrades, demo->depRights, oldAlias);
    waitFor([pc] { return pc->accountReqs.isEmpty(); }, 10000);
    pc->qmlWin->close();
    return ok;
}

// ---- Partner report ----

// A dialog window of the window whose title is that text, once it shows.
QQuickWindow *childDialog(TnBaseWin *win, const QString &title)
{
    QQuickWindow *found = nullptr;
    waitFor([win, &title, &found] {
        for (QQuickWindow *w : win->qmlWin->findChildren<QQuickWindow *>())
            if (w->title() == title && w->isExposed())
                found = w;
        return found != nullptr;
    }, 10000);
    return found;
}

QObject *dialogChild(QQuickWindow *dlg, const char *name)
{
    for (QObject *o : dlg->findChildren<QObject *>())
        if (o->objectName() == QLatin1String(name))
            return o;
    return nullptr;
}

// The partner report, opened as the component menu does, on the funded account with its
// days (zem_report.png); "Start a New Account" with a package, a province and an address
// typed in (zem_order_dialog.png); the setup menu's "Delayed Orders" with an order chosen
// (delay_order_dialog.png).
bool shootZemReport(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("ZemReport"), &page, false);
    auto *zem = qobject_cast<ZemReport *>(page);
    if (!zem || !waitFor([zem] { return zem->qmlWin && !zem->busy && zem->currentAccId != 0; }, 20000)) {
        std::fprintf(stderr, "no partner report window\n");
        return false;
    }
    zem->qmlWin->setPosition(60, 60);
    zem->setCtrlVal(QStringLiteral("cbAccount"), 3003);
    if (!waitFor([zem] { return zem->currentAccId == 3003 && zem->reportReqId == 0 && !zem->busy
                                && zem->table.rowCount() > 0; }, 20000)) {
        std::fprintf(stderr, "the funded account's report did not load\n");
        return false;
    }
    if (QObject *tv = zem->findCtrl(QStringLiteral("tv")))
        tv->setProperty("currentUserRow", 3);
    pause(1500);
    bool ok = save(zem, out + QStringLiteral("/zem_report.png"));

    if (QObject *button = zem->findCtrl(QStringLiteral("btnNewPractice")))
        QMetaObject::invokeMethod(button, "clicked");
    QQuickWindow *order = childDialog(zem, QStringLiteral("Start New Account"));
    if (!order) {
        std::fprintf(stderr, "no new-account dialog\n");
        return false;
    }
    if (QObject *pack = dialogChild(order, "cbPackage"))
        QMetaObject::invokeMethod(pack, "setIndex", Q_ARG(QVariant, 1));
    if (QObject *state = dialogChild(order, "cbState"))
        QMetaObject::invokeMethod(state, "setIndex", Q_ARG(QVariant, 8));
    const QList<QPair<const char *, const char *>> texts{
            {"txtPromo", "SPRING25"}, {"txtCity", "Toronto"}, {"txtAddr", "1 King St W"},
            {"txtZip", "M5H 1A1"}};
    for (const auto &t : texts)
        if (QObject *field = dialogChild(order, t.first))
            field->setProperty("text", QString::fromLatin1(t.second));
    if (QObject *terms = dialogChild(order, "swTerms"))
        terms->setProperty("checked", true);
    pause(1500);
    ok = saveRegion(order->frameGeometry(), out + QStringLiteral("/zem_order_dialog.png")) && ok;
    // A hidden dialog destroys itself.
    order->hide();
    pause(500);

    zem->setupMenuProc(QStringLiteral("delayed_orders"), QString());
    QQuickWindow *delayed = childDialog(zem, QStringLiteral("Delayed Orders"));
    if (!delayed || !waitFor([zem] { return zem->delayReqId == 0 && zem->delayOrders.rowCount() > 0; }, 10000)) {
        std::fprintf(stderr, "no delayed orders dialog\n");
        return false;
    }
    if (QObject *list = dialogChild(delayed, "list"))
        list->setProperty("currentIndex", 1);
    pause(1500);
    ok = saveRegion(delayed->frameGeometry(), out + QStringLiteral("/delay_order_dialog.png")) && ok;
    delayed->hide();
    zem->qmlWin->close();
    return ok;
}

// The Traders Rating over the current week, ranked by Total P&L, a row chosen
// (traders_rating.png), then its nickname dialog as a user without a nickname opens it by
// "Registration" (traders_rating_nickname.png).
bool shootTradersRating(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TradersRating"), &page, false);
    auto *tr = qobject_cast<TradersRating *>(page);
    if (!tr || !waitFor([tr] { return tr->qmlWin != nullptr && tr->groupReqId == 0 && !tr->busy; },
                        30000)) {
        std::fprintf(stderr, "no Traders Rating window (view %d, groups pending %d, busy %d)\n",
                     tr && tr->qmlWin, tr ? tr->groupReqId : 0, tr && tr->busy);
        return false;
    }
    tr->qmlWin->setPosition(80, 80);
    tr->qmlWin->setHeight(640);
    // Room for the nicknames and the longer titles, as a user drags the columns wider.
    tr->setColSize(1, 125);
    tr->setColSize(4, 105);
    tr->setColSize(5, 105);
    hub->tableForceLayout(tr->qmlWin, QString());
    tr->adjustColSize(QString());
    QMetaObject::invokeMethod(tr->qmlWin, "applyClick");
    if (!waitFor([tr] { return tr->applied && tr->ratingReqId == 0 && !tr->busy
                               && tr->model.rowCount() > 0; }, 20000)) {
        std::fprintf(stderr, "the Traders Rating did not load\n");
        return false;
    }
    if (QObject *header = tr->findCtrl(QStringLiteral("tvHeader")))
        if (QObject *grid = header->property("grid").value<QObject *>())
            grid->setProperty("currentUserRow", 2);
    pause(1500);
    bool ok = save(tr, out + QStringLiteral("/traders_rating.png"));
    tr->setCtrlText(QStringLiteral("lblNick"), QString());
    if (QObject *btn = tr->findCtrl(QStringLiteral("btnRegistration")))
        QMetaObject::invokeMethod(btn, "clicked");
    pause(500);
    const auto inputs = tr->qmlWin->findChildren<QQuickWindow *>(QStringLiteral("InputDialog"));
    if (!inputs.isEmpty())
        if (QObject *field = inputs.last()->findChild<QObject *>(QStringLiteral("inputField")))
            field->setProperty("text", QStringLiteral("Tape_Reader9"));
    pause(1000);
    ok = saveAround(tr, out + QStringLiteral("/traders_rating_nickname.png")) && ok;
    tr->qmlWin->close();
    return ok;
}

// The trading viewer of another trader's ES contract over the last five days, live. Until
// a rating window opens it, the hand-over is the one an opener emits.
bool shootTradingViewer(TnData *hub, const QString &out)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TradingViewer"), &page, false);
    auto *tv = qobject_cast<TradingViewer *>(page);
    if (!tv || !waitFor([tv] { return tv->qmlWin != nullptr && !tv->busy; }, 10000)) {
        std::fprintf(stderr, "no Trading Viewer window\n");
        return false;
    }
    tv->qmlWin->setPosition(60, 60);
    tv->qmlWin->resize(1200, 640);
    const QDate to = QDate::currentDate();
    tv->slot_SetData(tv->objName, to.addDays(-4), to, QStringLiteral("100:1001,101:1011"), 770001,
                     QStringLiteral("Trader 770001"), false, false);
    if (!waitFor([tv] { return tv->applied && !tv->busy && tv->deals.count() > 0; }, 40000)) {
        std::fprintf(stderr, "the trading viewer did not load\n");
        return false;
    }
    // The first results poll brings the trader's position, which colours bars and deals.
    pause(20000);
    const bool ok = save(tv, out + QStringLiteral("/trading_viewer.png"));
    tv->qmlWin->close();
    return ok;
}

// Time & Sales on ES in tick mode with the Bid and Ask columns, after a few seconds of
// live trades; null when the window or the symbol did not come.
TimeSales *shootTimeSalesTick(TnData *hub)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("TimeSales"), &page, false);
    auto *ts = qobject_cast<TimeSales *>(page);
    if (!ts || !waitFor([ts] { return ts->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no Time & Sales window\n");
        return nullptr;
    }
    ts->qmlWin->setPosition(60, 60);
    // ES, picked in the selector as a user does.
    ts->setSymbolId(100);
    if (!waitFor([ts] { return ts->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen\n");
        return nullptr;
    }
    ts->colVisible.setBool(QStringLiteral("Bid"), true);
    ts->colVisible.setBool(QStringLiteral("Ask"), true);
    ts->adjustColSize(QString());
    waitFor([ts] { return !ts->busy; }, 10000);
    QMetaObject::invokeMethod(ts->qmlWin, "applyClick");
    waitFor([ts] { return ts->applied && !ts->waitingToday; }, 20000);
    pause(6000);
    return ts;
}

// The tape in aggregate mode, its limit rules dialog over it (time-sales-limit-dialog.png),
// then the tape coloured by those rules (time_sales_aggregate.png). Tick and aggregate mode
// keep rules of their own, so the rules are set once the tape is in aggregate mode.
bool shootTimeSalesAggregate(TimeSales *ts, const QString &out)
{
    // Aggregate mode on today, merged by price, two ticks a step, volume filter 5.
    ts->setCtrlChecked(QStringLiteral("btnAggregate"), true);
    ts->setAgregate(true);
    ts->setCtrlTickSize(2, QStringLiteral("tickSize"));
    ts->setCtrlValue(QStringLiteral("volFilter"), 5);
    QMetaObject::invokeMethod(ts->qmlWin, "applyClick");
    waitFor([ts] { return ts->applied && !ts->waitingToday; }, 20000);
    pause(3000);

    // Two rules from the Limit menu's Volume entry colour the tape at once.
    const bool ok = shootLimitDialog(ts, QStringLiteral("vol"), QStringLiteral("limit"),
                                     {{25, QColor(QStringLiteral("#228b22"))},
                                      {10, QColor(QStringLiteral("#b22222"))}},
                                     out + QStringLiteral("/time-sales-limit-dialog.png"));
    pause(3000);
    return save(ts, out + QStringLiteral("/time_sales_aggregate.png")) && ok;
}

// The tape pictures alone: tick mode, the limit rules dialog, aggregate mode.
bool shootTimeSales(TnData *hub, const QString &out)
{
    TimeSales *ts = shootTimeSalesTick(hub);
    if (!ts)
        return false;
    const bool ok = save(ts, out + QStringLiteral("/time_sales_tick.png"));
    return shootTimeSalesAggregate(ts, out) && ok;
}

// ---- small windows and the Dark style ----
// The DoM of shootDoM at a trader's narrow width (trading_dom_narrow.png): the window stops
// at the least width that shows every column, the control panel and the footer whole.
bool shootNarrowDoM(TnData *hub, const QString &out, const QString &file, TradingDoM **shown)
{
    TradingDoM *dom = nullptr;
    if (!shootDoM(hub, out, &dom) || !dom)
        return false;
    dom->qmlWin->resize(420, 700);
    pause(3000);
    std::printf("narrow DoM: %dx%d (least %dx%d)\n", dom->qmlWin->width(), dom->qmlWin->height(),
                dom->qmlWin->minimumWidth(), dom->qmlWin->minimumHeight());
    if (shown)
        *shown = dom;
    return save(dom, out + QLatin1Char('/') + file);
}

// A trading chart of ES at SIZE, with the paper account's position and a working order.
Chart *openTradingChart(TnData *hub, const QSize &size)
{
    TnBaseWin *page = nullptr;
    hub->runComponent(QStringLiteral("Chart"), &page, false);
    auto *chart = qobject_cast<Chart *>(page);
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no chart window\n");
        return nullptr;
    }
    chart->qmlWin->setPosition(60, 60);
    waitFor([chart] { return !chart->busy; }, 10000);
    QMetaObject::invokeMethod(chart->qmlWin, "setTrading", Q_ARG(QVariant, true));
    chart->onSelectAccount(1001);
    chart->setSymbolId(100);
    if (!waitFor([chart] { return chart->symbol != nullptr; }, 10000)) {
        std::fprintf(stderr, "ES was not chosen for the trading chart\n");
        return nullptr;
    }
    if (chart->doc.idSymbol == 0)
        chart->onSelectContract(chart->symbol->currInstr);
    waitFor([chart] { return !chart->busy; }, 10000);
    chart->setCtrlVal(QStringLiteral("cbTF"), 300);
    chart->onApplyClick();
    if (!waitFor([chart] { return chart->applied && !chart->busy && chart->doc.count() > 0; }, 60000))
        std::fprintf(stderr, "the trading chart did not load\n");
    chart->qmlWin->resize(size);
    waitFor([chart] { return chart->doc.positionMarks.qty != 0; }, 10000);
    pause(6000);
    std::printf("trading chart: %dx%d (least %dx%d)\n", chart->qmlWin->width(),
                chart->qmlWin->height(), chart->qmlWin->minimumWidth(),
                chart->qmlWin->minimumHeight());
    return chart;
}

// The main Market Watch's chart of BTC-USD at full screen with an alert line just under the
// last price (mw_chart_btc_full.png): its price label whole beside the "A" mark.
bool shootMWChartBtc(TnData *hub, const QString &out)
{
    auto *mw = qobject_cast<MarketWatch *>(hub->mainMarketWatch);
    if (!mw || !mw->qmlWin)
        return false;
    int row = -1;
    // The list fills from the saved layout after the logon.
    waitFor([mw, &row] {
        for (int i = 0; i < mw->list.rows.size(); ++i) {
            const MWSymbolRow &r = mw->list.rows.at(i);
            if (!r.isSeparator() && r.name.startsWith(QLatin1String("BTC")))
                row = i;
        }
        return row >= 0;
    }, 30000);
    if (row < 0) {
        std::fprintf(stderr, "no BTC row in the Market Watch\n");
        return false;
    }
    mw->setCurrentRow(row);
    mw->setCtrlChecked(QStringLiteral("btnChart"), true);
    mw->viewChart(true, false);
    auto *chart = qobject_cast<MWChart *>(hub->winCtrlByObjName(mw->chartName));
    if (!chart || !waitFor([chart] { return chart->qmlWin != nullptr; }, 10000)) {
        std::fprintf(stderr, "no market-watch chart\n");
        return false;
    }
    chart->qmlWin->setGeometry(QRect(0, 0, 1920, 1080));
    if (!waitFor([chart] {
            return chart->applied && chart->reqId == 0 && !chart->busy && !chart->data.bars.isEmpty();
        }, 60000)) {
        std::fprintf(stderr, "the market-watch chart did not load\n");
        return false;
    }
    pause(3000);
    if (chart->data.lineList && std::isfinite(chart->data.lastPrice)) {
        LineItem line;
        line.uuid = QUuid::createUuid();
        line.cdate = hub->utcDate();
        line.lineType = TnQmlType::LtAlert;
        line.linePos = LineTypes::LpPrice;
        // Cents that need the label's last digit.
        line.price = std::floor(chart->data.lastPrice) - 31.77;
        line.chartType = chart->data.chartType;
        line.tf = chart->data.timeFrame;
        line.visType = TnQmlType::VtAllTf;
        line.labelColor = QColor(QStringLiteral("#1e90ff"));
        line.textColor = QColor(QStringLiteral("#000000"));
        chart->data.lineList->lines.append(line);
        emit chart->data.lineList->onChanged(line, UkAdded);
    }
    pause(5000);
    return save(chart, out + QStringLiteral("/mw_chart_btc_full.png"));
}

// The narrow DoM, the trading chart at 800 x 600 (chart_trading_800.png), then both in the
// Dark style (chart_dark.png, trading_dom_dark.png) and the Market Watch in it.
bool shootSmallWindows(TnData *hub, const QString &out)
{
    TradingDoM *dom = nullptr;
    bool ok = shootMWChartBtc(hub, out);
    ok = shootNarrowDoM(hub, out, QStringLiteral("trading_dom_narrow.png"), &dom) && ok;
    Chart *chart = openTradingChart(hub, QSize(800, 600));
    ok = chart && save(chart, out + QStringLiteral("/chart_trading_800.png")) && ok;
    hub->globalProp.setString(QStringLiteral("Style"), QStringLiteral("d"));
    hub->applyGlobalProp(false);
    pause(3000);
    if (chart) {
        chart->qmlWin->resize(1280, 800);
        pause(3000);
        ok = save(chart, out + QStringLiteral("/chart_dark.png")) && ok;
    }
    if (dom) {
        dom->qmlWin->resize(900, 700);
        dom->qmlWin->raise();
        pause(3000);
        ok = save(dom, out + QStringLiteral("/trading_dom_dark.png")) && ok;
    }
    if (auto *mw = qobject_cast<TnBaseWin *>(hub->mainMarketWatch)) {
        mw->qmlWin->raise();
        pause(1000);
        ok = save(mw, out + QStringLiteral("/market_watch_dark.png")) && ok;
    }
    return ok;
}
// ---- end of small windows ----

int main(int argc, char **argv)
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral(TARNEX_ORG_NAME));
    QCoreApplication::setOrganizationDomain(QStringLiteral(TARNEX_ORG_DOMAIN));
    QCoreApplication::setApplicationName(QStringLiteral("Tarnex"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/font/OCRAEXTK.TTF"));
    QGuiApplication::setFont(QFont(QStringLiteral("Roboto"), 12));
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", qPrintable(args.value(0)));
        return 2;
    }
    const QString out = args.at(1);
    QDir().mkpath(out);
    TnQmlType::registerQmlTypes();

    QQmlApplicationEngine engine;
    auto *hub = new TnData(&app, &engine, false);
    engine.rootContext()->setContextProperty(QStringLiteral("tndata"), hub);
    engine.load(QUrl(QStringLiteral("qrc:/qml/SplashScreen.qml")));

    if (!waitFor([hub] { return hub->mainMarketWatch && qobject_cast<TnBaseWin *>(hub->mainMarketWatch)->qmlWin; }, 60000)) {
        std::fprintf(stderr, "no logon\n");
        return 1;
    }
    // The alert pop-ups of the demo's alert line, server alerts and limit rules stay on top
    // of everything: they have pictures of their own, these windows are taken without them.
    auto *popupCloser = new QTimer(&app);
    QObject::connect(popupCloser, &QTimer::timeout, hub, [hub] {
        if (!hub->winModel)
            return;
        for (const WinListItem &row : std::as_const(hub->winModel->rows)) {
            if (row.win && row.win->qmlWin)
                QMetaObject::invokeMethod(row.win->qmlWin, "alertDialogClose");
        }
    });
    popupCloser->start(200);
    // Every picture step that fails is named, so that the script can say which one.
    QStringList failed;
    const auto step = [&failed](const char *name, bool ok) {
        if (!ok) {
            std::fprintf(stderr, "step %s failed\n", name);
            failed.append(QString::fromLatin1(name));
        }
        return ok;
    };
    const auto finish = [&app, hub, &failed](bool ok) {
        if (!failed.isEmpty())
            std::fprintf(stderr, "failed steps: %s\n",
                         qPrintable(failed.join(QStringLiteral(", "))));
        // exit, not quit: quit asks every window to close, and the main one may refuse.
        QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
        app.exec();
        delete hub;
        return ok ? 0 : 1;
    };
    if (qEnvironmentVariableIsSet("TN_SHOT_TAPE_ONLY"))
        return finish(step("TimeSales", shootTimeSales(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_TRADING_EDGE_ONLY"))
        return finish(step("TradingEdge", shootTradingEdges(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_CHART_ONLY"))
        return finish(step("Chart", shootChart(hub, out, QStringLiteral("chart-window.png")))
                      && step("Histograms", shootHistograms(hub, out))
                      && step("ContractLines", shootContractLines(hub, out))
                      && step("TradingChart", shootTradingChart(hub, out))
                      && step("SlaveChart", shootSlaveChart(hub, out))
                      && step("StudiesChart", shootStudiesChart(hub, out))
                      && step("Tf2Chart", shootTf2Chart(hub, out))
                      && step("GridChart", shootBehindBars(hub, out, false))
                      && step("HeatmapChart", shootBehindBars(hub, out, true))
                      && step("ClusterCharts", shootClusterCharts(hub, out))
                      && step("LimitsChart", shootLimitsChart(hub, out))
                      && step("MultiChart", shootMultiChart(hub, out))
                      && step("Drawings", shootDrawings(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_CHART_MENUS_ONLY")
        || qEnvironmentVariableIsSet("TN_SHOT_STUDY_ONLY"))
        return finish(step("Chart", shootChart(hub, out, QStringLiteral("chart-window.png"))));
    if (qEnvironmentVariableIsSet("TN_SHOT_DRAW_ONLY")) {
        const bool drawings = step("Drawings", shootDrawings(hub, out));
        return finish(step("Profile", shootProfile(hub, out)) && drawings);
    }
    if (qEnvironmentVariableIsSet("TN_SHOT_BOXTF2_ONLY"))
        return finish(step("BoxTf2Chart", shootBoxTf2Chart(hub, out, false))
                      && step("BoxTf2ChartDark", shootBoxTf2Chart(hub, out, true)));
    if (qEnvironmentVariableIsSet("TN_SHOT_SLAVE_ONLY"))
        return finish(step("SlaveChart", shootSlaveChart(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_LAYERS_ONLY"))
        return finish(step("ChartLayers", shootChartLayers(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_FEES_ONLY"))
        return finish(step("FeeDialogs", shootFeeDialogs(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_TEMPLATE_ONLY"))
        return finish(step("TemplateDialog", shootTemplateDialog(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_LAYOUTNAME_ONLY"))
        return finish(step("LayoutNameAndCombo", shootLayoutNameAndCombo(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_REPLAY_ONLY"))
        return finish(step("Replay", shootReplay(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_MULTI_ONLY"))
        return finish(step("MultiChart", shootMultiChart(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_LIMITS_ONLY"))
        return finish(step("LimitsChart", shootLimitsChart(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_DOM_ONLY")) {
        TradingDoM *dom = nullptr;
        bool ok = step("DoM", shootDoM(hub, out, &dom));
        ok = step("DoMMenu", shootDoMMenu(dom, out)) && ok;
        ok = step("ContrSpec", shootContrSpec(dom, out)) && ok;
        return finish(step("DoMHistory", shootDoMHistory(hub, out)) && ok);
    }
    if (qEnvironmentVariableIsSet("TN_SHOT_BRACKET_ONLY")) {
        TradingDoM *dom = nullptr;
        const bool ok = step("DoM", shootDoM(hub, out, &dom));
        return finish(step("DoMBracketOn", shootDoMBracketOn(hub, dom, out)) && ok);
    }
    if (qEnvironmentVariableIsSet("TN_SHOT_ALLPRICES_ONLY"))
        return finish(step("AllPrices", shootAllPrices(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_CLUSTERSEARCH_ONLY"))
        return finish(step("ClusterSearch", shootClusterSearch(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_STATEMENT_ONLY"))
        return finish(step("Statement", shootStatement(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_VOLJOURNAL_ONLY"))
        return finish(step("VolJournal", shootVolJournal(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_ACCOUNTS_ONLY"))
        return finish(step("AccountDialogs", shootAccountDialogs(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_ACCOUNT_TEXTS_ONLY"))
        return finish(step("AccountTexts", shootAccountTexts(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_ZEM_ONLY"))
        return finish(step("ZemReport", shootZemReport(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_RATING_ONLY"))
        return finish(step("TradersRating", shootTradersRating(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_VIEWER_ONLY"))
        return finish(step("TradingViewer", shootTradingViewer(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_MWCHART_ONLY"))
        return finish(step("MWChart", shootMWChart(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_SMALL_ONLY"))
        return finish(step("SmallWindows", shootSmallWindows(hub, out)));
    if (qEnvironmentVariableIsSet("TN_SHOT_SERVERALERT_ONLY")) {
        const bool alerts = step("ServerAlert", shootServerAlert(hub, out));
        const bool news = step("SystemNews", shootSystemNews(hub, out));
        return finish(step("ChartContrSpec", shootChartContrSpec(hub, out)) && alerts && news);
    }
    const bool alertOnly = qEnvironmentVariableIsSet("TN_SHOT_ALERT_ONLY");
    bool ok = alertOnly || step("TemplateDialog", shootTemplateDialog(hub, out));
    ok = (alertOnly || step("FeeDialogs", shootFeeDialogs(hub, out))) && ok;
    ok = (alertOnly || step("SymbolLookup", shootSymbolLookup(hub, out))) && ok;
    TimeSales *ts = shootTimeSalesTick(hub);
    if (!step("TimeSalesTick", ts != nullptr))
        return finish(false);
    ok = step("TimeSalesTick", save(ts, out + QStringLiteral("/time_sales_tick.png"))) && ok;
    ok = step("AlertLog", shootAlertLog(hub, out)) && ok;
    if (alertOnly)
        return finish(ok);
    ok = step("TimeSalesAggregate", shootTimeSalesAggregate(ts, out)) && ok;
    TradingDoM *dom = nullptr;
    ok = step("DoM", shootDoM(hub, out, &dom)) && ok;
    ok = step("DoMMenu", shootDoMMenu(dom, out)) && ok;
    ok = step("ContrSpec", shootContrSpec(dom, out)) && ok;
    ok = step("DoMHistory", shootDoMHistory(hub, out)) && ok;
    ok = step("Chart", shootChart(hub, out, QStringLiteral("chart-window.png"))) && ok;
    ok = step("Histograms", shootHistograms(hub, out)) && ok;
    ok = step("ContractLines", shootContractLines(hub, out)) && ok;
    ok = step("TradingChart", shootTradingChart(hub, out)) && ok;
    ok = step("TradingEdge", shootTradingEdges(hub, out)) && ok;
    ok = step("SlaveChart", shootSlaveChart(hub, out)) && ok;
    ok = step("StudiesChart", shootStudiesChart(hub, out)) && ok;
    ok = step("Tf2Chart", shootTf2Chart(hub, out)) && ok;
    ok = step("GridChart", shootBehindBars(hub, out, false)) && ok;
    ok = step("HeatmapChart", shootBehindBars(hub, out, true)) && ok;
    ok = step("ChartLayers", shootChartLayers(hub, out)) && ok;
    ok = step("ClusterCharts", shootClusterCharts(hub, out)) && ok;
    ok = step("LimitsChart", shootLimitsChart(hub, out)) && ok;
    ok = step("MultiChart", shootMultiChart(hub, out)) && ok;
    ok = step("Drawings", shootDrawings(hub, out)) && ok;
    ok = step("Profile", shootProfile(hub, out)) && ok;
    ok = step("Replay", shootReplay(hub, out)) && ok;
    ok = step("AllPrices", shootAllPrices(hub, out)) && ok;
    ok = step("ClusterSearch", shootClusterSearch(hub, out)) && ok;
    ok = step("Statement", shootStatement(hub, out)) && ok;
    ok = step("VolJournal", shootVolJournal(hub, out)) && ok;
    ok = step("AccountDialogs", shootAccountDialogs(hub, out)) && ok;
    ok = step("AccountTexts", shootAccountTexts(hub, out)) && ok;
    ok = step("ZemReport", shootZemReport(hub, out)) && ok;
    ok = step("TradersRating", shootTradersRating(hub, out)) && ok;
    ok = step("TradingViewer", shootTradingViewer(hub, out)) && ok;
    ok = step("ServerAlert", shootServerAlert(hub, out)) && ok;
    ok = step("SystemNews", shootSystemNews(hub, out)) && ok;
    ok = step("ChartContrSpec", shootChartContrSpec(hub, out)) && ok;
    // Last: these switch the style to Dark and back.
    ok = step("LayoutNameAndCombo", shootLayoutNameAndCombo(hub, out)) && ok;
    ok = step("BoxTf2Chart", shootBoxTf2Chart(hub, out, false)) && ok;
    ok = step("BoxTf2ChartDark", shootBoxTf2Chart(hub, out, true)) && ok;
    ok = step("SmallWindows", shootSmallWindows(hub, out)) && ok;
    return finish(ok);
}
