// Window records of a layout or snapshot applied to their windows: each window kind's
// applyProperties reads its record's texts (its own *Prop record, the settings sets, limit
// sets, user lines and drawings), then the window's own record is saved and applied again.
// One hub lives for the whole run; each input gets a new window of its kind, without its
// view, as a window opened from a layout does.
// Input: byte 0 picks the window kind (fuzz::kWindowKinds); the rest is the window's
// layout record (TnLayoutData's JSON text).
#include "fuzzcommon.h"
#include "hub/tndata.h"
#include "layout/tnlayoutdata.h"
#include "windows/tnbasewin.h"
#include "wintypes.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace {

TnData *g_hub = nullptr;

void settle()
{
    // The loads a record starts (parses, cached days) report back through queued calls.
    fuzz::waitPool();
    QCoreApplication::processEvents();
    // What a closed window hands to deleteLater goes too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void apply(TnBaseWin *win, const TnLayoutData &rec)
{
    win->layoutData = rec;
    win->loadKind = 0;
    win->applyProperties();
    settle();
}

TnBaseWin *open(int kind)
{
    const QString name = QLatin1String(fuzz::kWindowKinds[kind]);
    const auto cls = g_hub->winClasses.constFind(name);
    if (cls == g_hub->winClasses.constEnd() || !cls->create)
        abort();
    TnBaseWin *win = cls->create(g_hub, name + QStringLiteral("_fz"), true);
    if (!win)
        abort();
    return win;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initApp();
    TnData::appClosing = false;
    // Records come from the input, not from a link: no host probe runs beside them.
    TnData::serverProbeOff = true;
    g_hub = new TnData(QCoreApplication::instance(), nullptr, false);
    g_hub->exitHook = [](bool) {};
    settle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int kind = fuzz::pick(data, size, fuzz::kWindowCount);
    TnLayoutData rec;
    if (!rec.fromJson(fuzz::bytes(data, size)))
        return 0;
    TnBaseWin *win = open(kind);
    apply(win, rec);
    // What the window saves of itself, a new window reads back the same way.
    TnLayoutData saved;
    saved.objName = rec.objName;
    win->saveLayout(&saved);
    delete win;
    win = open(kind);
    apply(win, saved);
    delete win;
    settle();
    // A window without its view never cancels what it asked the backend for, and the
    // requests and saves of an offline hub wait for a logon that never comes: they go.
    g_hub->pendingRequests.clear();
    g_hub->heldRequests.clear();
    g_hub->unsentMessages.clear();
    return 0;
}
