#ifndef POWERNOTIFIER_H
#define POWERNOTIFIER_H

#include <QObject>

// Process-wide report of system sleep and wake. On Linux it listens to logind's
// PrepareForSleep(bool) on the system bus; without a system bus it stays silent.
class PowerNotifier : public QObject
{
    Q_OBJECT
public:
    // The same object on every call; created on first use, deleted when the application ends.
    static PowerNotifier *instance();

signals:
    void SystemSleep();
    void SystemWake();

private slots:
    // logind: true before the system sleeps, false after it woke.
    void prepareForSleep(bool sleeping);

private:
    PowerNotifier();
};

#endif // POWERNOTIFIER_H
