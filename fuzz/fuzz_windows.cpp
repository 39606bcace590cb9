// Window records of a layout or snapshot applied to their windows: each window kind's
// applyProperties reads its record's texts (its own *Prop record, the settings sets, limit
// sets, user lines and drawings), then the window's own record is saved and applied again.
// One hub and one window of each kind live for the whole run, without their views.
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

TnBaseWin *g_windows[fuzz::kWindowCount] = {};

void settle()
{
    // The loads a record starts (parses, cached days) report back through queued calls.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

void apply(TnBaseWin *win, const TnLayoutData &rec)
{
    win->layoutData = rec;
    win->loadKind = 0;
    win->applyProperties();
    settle();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initApp();
    TnData::appClosing = false;
    // Records come from the input, not from a link: no host probe runs beside them.
    TnData::serverProbeOff = true;
    auto *hub = new TnData(QCoreApplication::instance(), nullptr, false);
    hub->exitHook = [](bool) {};
    for (int i = 0; i < fuzz::kWindowCount; ++i) {
        const QString kind = QLatin1String(fuzz::kWindowKinds[i]);
        const auto cls = hub->winClasses.constFind(kind);
        if (cls == hub->winClasses.constEnd() || !cls->create)
            abort();
        g_windows[i] = cls->create(hub, kind + QStringLiteral("_fz"), true);
        if (!g_windows[i])
            abort();
    }
    settle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int kind = fuzz::pick(data, size, fuzz::kWindowCount);
    TnLayoutData rec;
    if (!rec.fromJson(fuzz::bytes(data, size)))
        return 0;
    TnBaseWin *win = g_windows[kind];
    apply(win, rec);
    // What the window saves of itself, it reads back the same way.
    TnLayoutData saved;
    saved.objName = rec.objName;
    win->saveLayout(&saved);
    apply(win, saved);
    return 0;
}
