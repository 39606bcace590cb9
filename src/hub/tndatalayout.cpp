// Layouts: the records of the open windows, their save, restore and autosave.
#include "hub/tndata.h"

#include "windows/tnbasewin.h"
#include "layout/tndesktop.h"
#include "layout/tnlayout.h"
#include "windows/tnwinmodel.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QQmlContext>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcLayouts, "tarnex.layouts")

namespace {

// Views that complete after loadLayout returns take their records within this delay, so the first
// digest can include them.
constexpr int kLayoutHashDelayMs = 30000;
constexpr int kLayoutWaitMs = 120000;

// A visibility a window can be given; anything else (0 from a record without it) is
// windowed, so a placement never hides a window.
int shownVisibility(int visibility)
{
    // Relies on the order of the QWindow enum: Windowed 2, Minimized 3, Maximized 4, FullScreen 5.
    // So 4 passes through, while 0 (Hidden), 1 (AutomaticVisibility) or 7 come back as 2.
    return visibility >= QWindow::Windowed && visibility <= QWindow::FullScreen
            ? visibility
            : int(QWindow::Windowed);
}

QByteArray layoutDigest(const TnLayout &layout)
{
    // The digest covers the whole toJson text, so two layouts count as equal just when those bytes
    // match.
    return QCryptographicHash::hash(layout.toJson(), QCryptographicHash::Sha512);
}

} // namespace

// Must run before the other layout and desktop methods, which use desktopModel without a null
// check. Without a rootContext the model still exists but has no name in QML.
void TnData::initLayouts()
{
    desktopModel = new TnDesktop(this);
    if (rootContext)
        rootContext->setContextProperty(QStringLiteral("desktopModel"), desktopModel);
    layoutWaitTimer.setSingleShot(true);
    connect(&layoutWaitTimer, &QTimer::timeout, this, &TnData::sig_LayoutLoadWait);
}

// Null, or a window whose view does not exist yet, gives a default record. Otherwise the common
// state is read from the view's QML properties and the window's own saveLayout completes it.
TnLayoutData TnData::getWinLayoutData(TnBaseWin *win)
{
    TnLayoutData rec;
    if (!win || !win->qmlWin)
        return rec;
    QQuickWindow *qml = win->qmlWin;
    // The class name is the key for reopening: loadLayout passes it to runComponent.
    rec.objName = win->className;
    rec.winUuid = win->winUuid;
    rec.stayOnTop = qml->property("stayOnTop").toInt() == int(Qt::WindowStaysOnTopHint);
    rec.hideCtrlPanel = qml->property("hideCtrlPanel").toBool();
    rec.independentMode = qml->property("independentMode").toBool();
    rec.simulator = qml->property("simulator").toBool();
    rec.userVisibilityAll = qml->property("userVisibilityAll").toInt();
    rec.userVisibility = qml->property("userVisibility").toInt();
    const QRect normal = win->normalGeometry;
    // A window that is not plainly windowed is stored with its normal place. Maximised with a
    // normal geometry of 800 by 600 at 100,50, it saves those four numbers and not the screen
    // size. An empty normal geometry falls back to the current one.
    const QRect geometry = (rec.userVisibilityAll == QWindow::Windowed || normal.width() <= 0
                            || normal.height() <= 0)
            ? qml->geometry()
            : normal;
    rec.x = geometry.x();
    rec.y = geometry.y();
    rec.width = geometry.width();
    rec.height = geometry.height();
    // Runs last, so the window sees the filled record and can change it through the pointer.
    win->saveLayout(&rec);
    return rec;
}

// Not a pure read: besides filling the layout it prunes the live desktop list, so saving,
// autosaving and taking the digest all have that effect.
void TnData::currentLayout(TnLayout &layout)
{
    layoutLoading = true;
    layoutCollecting = true;
    if (winModel) {
        // The last row of the model is left out: with three rows, 0 and 1 are visited. With no
        // rows the bound is -1 and nothing is read.
        for (int i = 0; i < winModel->rows.size() - 1; ++i) {
            TnBaseWin *win = winModel->rows.at(i).win;
            if (!win || win->notInLayout || !win->qmlWin)
                continue;
            layout.list.append(getWinLayoutData(win));
        }
    }
    layoutLoading = false;
    layoutCollecting = false;

    // Placements of windows that are gone leave the live desktop list for good.
    for (int d = 0; d < desktopModel->items.size(); ++d) {
        // Runs backwards, because removing entry w shifts just the entries after it, which have
        // been checked already.
        for (int w = int(desktopModel->items.at(d).wins.size()) - 1; w >= 0; --w) {
            if (!findWinByUuid(desktopModel->items.at(d).wins.at(w).winUuid))
                desktopModel->removeWin(d, w);
        }
    }
    // Taken after the pruning, so the stored text holds no placement of a closed window.
    layout.desktop = QString::fromUtf8(desktopModel->toJson());
}

// Leaves layoutHash as it is, so the next autosave still compares with the digest taken earlier.
void TnData::saveLayout(const QString &name)
{
    TnLayout layout;
    currentLayout(layout);
    saveUserGroupParam(QStringLiteral("layout"), name, 0, &layout);
}

// Windows are opened first, then ordered, and the desktops are replaced last. An empty list
// returns early and leaves the desktops, the digest and the wait timer untouched.
void TnData::loadLayout(const TnLayout &layout)
{
    QCoreApplication::processEvents();
    auto *mainMw = qobject_cast<TnBaseWin *>(winCtrlByObjName(mainWinObjName));
    if (layout.list.isEmpty()) {
        if (mainMw)
            mainMw->StopBusy();
        return;
    }
    layoutLoading = true;
    for (const TnLayoutData &rec : layout.list) {
        TnBaseWin *win = nullptr;
        if (rec.isMainWin)
            win = mainMw;
        else
            runComponent(rec.objName, &win, true);
        // One window that fails to open costs just its own record; the rest are still loaded.
        if (!win) {
            qCInfo(lcLayouts) << "Layout window not opened:" << rec.objName;
            continue;
        }
        // Applied now when the view exists, else when it completes.
        win->setLayoutData(rec, 0);
    }
    layoutLoading = false;
    applyWindowsOrder();

    // The selection is dropped before the items go, so no current row points into the emptied
    // list. A layout without desktop text leaves the list empty.
    desktopModel->setCurrentRow(-1);
    desktopModel->clear();
    if (!layout.desktop.isEmpty())
        desktopModel->fromJson(layout.desktop.toUtf8());

    // Each load schedules its own digest, so two loads within 30 seconds take it twice; the wait
    // timer instead starts its two minutes afresh.
    QTimer::singleShot(kLayoutHashDelayMs, this, &TnData::slot_LayoutCreateCurrentHash);
    layoutWaitTimer.start(kLayoutWaitMs);
}

// Sets the baseline for autoSaveLayout. Changes made before it runs become part of that baseline
// and do not trigger an autosave by themselves.
void TnData::slot_LayoutCreateCurrentHash()
{
    TnLayout layout;
    currentLayout(layout);
    layoutHash = layoutDigest(layout);
}

// Returns true just when a save was issued. The new digest is stored before the save, whose
// outcome is not looked at, so the same state is not sent twice in a row.
bool TnData::autoSaveLayout()
{
    if (!globalProp.getBool(QStringLiteral("AutoSaveLayout")) || !winModel
        || winModel->rowCount() < 3 || layoutName.isEmpty())
        return false;
    TnLayout layout;
    currentLayout(layout);
    const QByteArray digest = layoutDigest(layout);
    if (digest == layoutHash)
        return false;
    layoutHash = digest;
    // "main" is saved as "main_autosave", and that name is then kept as it is, so the suffix does
    // not pile up.
    const QString name = layoutName.endsWith(QLatin1String("autosave"))
            ? layoutName
            : layoutName + QStringLiteral("_autosave");
    saveUserGroupParam(QStringLiteral("layout"), name, 0, &layout);
    return true;
}

// Overwrites the current desktop in memory; it is stored with the next saved layout. Unlike
// currentLayout, it also takes windows marked notInLayout.
void TnData::saveDesktop()
{
    TnDesktopItem *desktop = desktopModel->currentItem();
    if (!desktop)
        return;
    desktop->wins.clear();
    if (!winModel)
        return;
    for (int i = 0; i < winModel->rows.size() - 1; ++i) {
        TnBaseWin *win = winModel->rows.at(i).win;
        if (!win || !win->qmlWin)
            continue;
        QQuickWindow *qml = win->qmlWin;
        TnDesktopWin place;
        place.winUuid = win->winUuid;
        place.hideCtrlPanel = qml->property("hideCtrlPanel").toBool();
        place.userVisibilityAll = qml->property("userVisibilityAll").toInt();
        place.userVisibility = qml->property("userVisibility").toInt();
        // A window maximised by its own button fills the screen by geometry: its place is
        // the windowed one, to which it returns when restored.
        const QRect normal = win->normalGeometry;
        const QRect geometry = (place.userVisibility == QWindow::Maximized && normal.width() > 0
                                && normal.height() > 0)
                ? normal
                : qml->geometry();
        place.x = geometry.x();
        place.y = geometry.y();
        place.height = geometry.height();
        place.width = geometry.width();
        desktop->wins.append(place);
    }
}

// Moves just windows that are open now. A placement without a window is skipped, and a window
// without a placement stays as it is.
void TnData::loadDesktop()
{
    const TnDesktopItem *desktop = desktopModel->currentItem();
    if (!desktop)
        return;
    for (const TnDesktopWin &place : desktop->wins) {
        TnBaseWin *win = findWinByUuid(place.winUuid);
        if (!win || !win->qmlWin)
            continue;
        QQuickWindow *qml = win->qmlWin;
        const int all = shownVisibility(place.userVisibilityAll);
        // Already minimised and meant to be: setting it again would change nothing.
        if (all == QWindow::Minimized
            && qml->property("userVisibilityAll").toInt() == QWindow::Minimized)
            continue;
        // Maximised the way the window's own button does it, by geometry over a windowed
        // window, so that the button restores it to the place stored here.
        const bool maximised = all == QWindow::Maximized;
        qml->setProperty("userVisibilityAll", maximised ? int(QWindow::Windowed) : all);
        qml->setProperty("userVisibility", maximised ? int(QWindow::Windowed)
                                                     : shownVisibility(place.userVisibility));
        qml->setVisibility(maximised ? QWindow::Windowed : QWindow::Visibility(all));
        // A minimised window keeps its place for when it is shown again.
        if (all == QWindow::Minimized)
            continue;
        if (qml->property("hideCtrlPanel").toBool() != place.hideCtrlPanel) {
            // Through the menu switch where the window has one, so switch and panel agree.
            if (win->setupMenu.indexOfAction(QStringLiteral("hide_ctrl_panel")) >= 0
                && win->hideCtrlPanel != place.hideCtrlPanel)
                win->setupMenuProc(QStringLiteral("hide_ctrl_panel"), QString());
            else
                qml->setProperty("hideCtrlPanel", place.hideCtrlPanel);
        }
        // Mind the argument order: height comes before width.
        win->setWinGeometry(place.x, place.y, place.height, place.width);
        if (maximised) {
            // Keeps the place just given as the window's normal geometry.
            QMetaObject::invokeMethod(qml, "setWinVisibility",
                                      Q_ARG(QVariant, int(QWindow::Maximized)));
            // Set again after the windowed value above, because saveDesktop reads this property to
            // decide whether to store the normal geometry.
            qml->setProperty("userVisibility", int(QWindow::Maximized));
        }
    }
}
