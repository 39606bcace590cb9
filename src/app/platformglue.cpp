#include "app/platformglue.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QGuiApplication>
#include <QList>
#include <QLoggingCategory>
#include <QPointer>
#include <QWindow>

Q_LOGGING_CATEGORY(lcPlatform, "tarnex.platform")

namespace {
int inhibitions = 0;
bool hidden = false;
QList<QPointer<QWindow>> hiddenWindows;
} // namespace

bool PlatformGlue::disableDisplaySleep()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(lcPlatform) << "No session bus: the display may still sleep";
        return false;
    }
    QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"),
                         QStringLiteral("/org/freedesktop/ScreenSaver"),
                         QStringLiteral("org.freedesktop.ScreenSaver"), bus);
    if (!saver.isValid()) {
        qCInfo(lcPlatform) << "No screen saver service: the display may still sleep";
        return false;
    }
    const QDBusReply<uint> reply = saver.call(QStringLiteral("Inhibit"),
                                              QStringLiteral("Tarnex"),
                                              QStringLiteral("Tarnex user choose"));
    if (!reply.isValid()) {
        qCInfo(lcPlatform) << "Screen saver inhibit refused:" << reply.error().message();
        return false;
    }
    ++inhibitions;
    return true;
}

int PlatformGlue::displaySleepInhibitions()
{
    return inhibitions;
}

void PlatformGlue::appHide()
{
    if (hidden)
        return;
    hidden = true;
    hiddenWindows.clear();
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        if (w->isVisible()) {
            hiddenWindows.append(w);
            w->hide();
        }
    }
}

void PlatformGlue::appUnhide()
{
    if (!hidden)
        return;
    hidden = false;
    for (const QPointer<QWindow> &w : std::as_const(hiddenWindows)) {
        if (w)
            w->show();
    }
    hiddenWindows.clear();
}

bool PlatformGlue::isAppHidden()
{
    return hidden;
}
