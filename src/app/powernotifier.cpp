#include "app/powernotifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPower, "tarnex.power")

namespace {
PowerNotifier *g_notifier = nullptr;

void deleteNotifier()
{
    delete g_notifier;
    g_notifier = nullptr;
}
} // namespace

PowerNotifier *PowerNotifier::instance()
{
    if (!g_notifier) {
        g_notifier = new PowerNotifier;
        qAddPostRoutine(deleteNotifier);
    }
    return g_notifier;
}

PowerNotifier::PowerNotifier()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        qCInfo(lcPower) << "No system bus; sleep and wake are not reported";
        return;
    }
    const bool ok = bus.connect(QStringLiteral("org.freedesktop.login1"),
                                QStringLiteral("/org/freedesktop/login1"),
                                QStringLiteral("org.freedesktop.login1.Manager"),
                                QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    if (!ok)
        qCInfo(lcPower) << "logind does not answer; sleep and wake are not reported";
}

void PowerNotifier::prepareForSleep(bool sleeping)
{
    qCInfo(lcPower) << (sleeping ? "System goes to sleep" : "System woke up");
    if (sleeping)
        emit SystemSleep();
    else
        emit SystemWake();
}
