#ifndef QMLERRORGUARD_H
#define QMLERRORGUARD_H

// Fails the running test on a QML runtime error: a binding or handler that threw (TypeError,
// ReferenceError and the other script errors), a binding that gave undefined to a typed
// property, or a binding loop. Such a binding has stopped working, so its message is a
// fault, not noise. A test that provokes one on purpose says so with allow(), which holds
// for the running test function (and data row) only.
#include <QRegularExpression>
#include <QString>

class QQmlEngine;

class QmlErrorGuard
{
public:
    // Goes on top of the message handler in place, which in a test run is QTest's own: call it
    // once the run has started (initTestCase, or a Quick test set-up's qmlEngineAvailable).
    // Before and after the run a QML runtime error aborts the program.
    static void install();

    // For a Quick test set-up's qmlEngineAvailable: the runner starts logging (and puts its
    // handler on top) only when the first test case runs, so the engine's own warnings are
    // watched instead. A test case without `when: windowShown` runs while its document is
    // still being made, and the engine holds binding errors back until then: they come after
    // the run and stop the program.
    static void watch(QQmlEngine *engine);

    // The QML runtime errors whose message matches `pattern` pass in the running test
    // function; they are logged as warnings.
    static void allow(const QRegularExpression &pattern);

    // Whether a message is a QML runtime error.
    static bool isRuntimeError(const QString &message);
};

#endif // QMLERRORGUARD_H
