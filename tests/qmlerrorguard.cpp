/*
 * Turns QML runtime errors, caught in Qt's message handler or in an engine's warnings signal, into
 * test failures. A first handler goes in before main() and aborts the program on such an error;
 * install() puts a second one on top that fails the running test function instead. Both pass the
 * message to the handler they replaced before they judge it, so it is logged either way.
 * Allowances belong to one test function and data row and are guarded by a mutex, since a message
 * can come from any thread.
 */
#include "qmlerrorguard.h"

#include <QList>
#include <QMutex>
#include <QQmlEngine>
#include <QQmlError>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler g_before = nullptr; // in place when the program started
QtMessageHandler g_run = nullptr;    // in place when install() ran: QTest's during a run
QMutex g_mutex;
QList<QRegularExpression> g_allowed;
QByteArray g_allowedIn; // the test function and data row the allowances were made in

QByteArray runningTest()
{
    // Null outside a test function, which gives an empty key. In a data row the key is like
    // "layoutDays(AllPrices: both fixed, 5)", so two rows of one function differ.
    const char *function = QTest::currentTestFunction();
    if (!function)
        return {};
    const char *tag = QTest::currentDataTag();
    return QByteArray(function) + '(' + (tag ? tag : "") + ')';
}

bool allowed(const QString &message)
{
    QMutexLocker lock(&g_mutex);
    // Allowances left by an earlier function or row are dropped here, so tests need no clean-up
    // call.
    if (g_allowedIn != runningTest()) {
        g_allowed.clear();
        return false;
    }
    for (const QRegularExpression &pattern : std::as_const(g_allowed)) {
        if (pattern.match(message).hasMatch())
            return true;
    }
    return false;
}

void forward(QtMessageHandler next, QtMsgType type, const QMessageLogContext &context,
             const QString &message)
{
    if (next)
        next(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Outside the test functions no test can be failed: the program stops instead.
[[noreturn]] void stop(const QString &message)
{
    std::fprintf(stderr, "FAIL!  : QML runtime error outside the test functions: %s\n",
                 qPrintable(message));
    std::fflush(stderr);
    std::abort();
}

void outsideRun(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    forward(g_before, type, context, message);
    // Qt ends the program itself after a fatal message.
    if (type != QtFatalMsg && QmlErrorGuard::isRuntimeError(message))
        stop(message);
}

// Fails the running test function on a QML runtime error it did not allow.
void check(const QString &message, const char *file, int line)
{
    if (!QmlErrorGuard::isRuntimeError(message) || allowed(message))
        return;
    if (!QTest::currentTestFunction())
        stop(message);
    // qFail() records the failure and returns: the test function runs on. A message without a
    // source location is reported at this line.
    QTest::qFail(qPrintable(QStringLiteral("QML runtime error: ") + message),
                 file ? file : __FILE__, file ? line : __LINE__);
}

void duringRun(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    forward(g_run, type, context, message);
    if (type != QtFatalMsg)
        check(message, context.file, context.line);
}

void installAtStart()
{
    g_before = qInstallMessageHandler(outsideRun);
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(installAtStart)

void QmlErrorGuard::install()
{
    const QtMessageHandler current = qInstallMessageHandler(duringRun);
    // A second install() gets duringRun back; kept in g_run, it would make forward() call
    // duringRun without end.
    if (current != duringRun)
        g_run = current;
}

void QmlErrorGuard::watch(QQmlEngine *engine)
{
    QObject::connect(engine, &QQmlEngine::warnings, engine, [](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors) {
            const QByteArray file = error.url().toString().toUtf8();
            check(error.toString(), file.constData(), error.line());
        }
    });
}

void QmlErrorGuard::allow(const QRegularExpression &pattern)
{
    QMutexLocker lock(&g_mutex);
    const QByteArray test = runningTest();
    // The first allowance in a new function or row replaces the old ones; later ones add up.
    if (g_allowedIn != test) {
        g_allowed.clear();
        g_allowedIn = test;
    }
    g_allowed.append(pattern);
}

bool QmlErrorGuard::isRuntimeError(const QString &message)
{
    // The engine's form: "<url>[:line[:column]]: <error>".
    static const QRegularExpression scriptError(QStringLiteral(
            "^(?:(?:qrc|file):\\S*|<Unknown File>)(?::-?\\d+){0,2}: "
            "(?:TypeError|ReferenceError|RangeError|SyntaxError|URIError|EvalError|Error): "));
    // A binding that gave undefined to a typed property: it read what was not there.
    static const QRegularExpression undefinedValue(QStringLiteral(
            "^(?:(?:qrc|file):\\S*|<Unknown File>)(?::-?\\d+){0,2}: "
            "Unable to assign \\[undefined\\] to "));
    return message.contains(QLatin1String("Binding loop detected"))
            || scriptError.match(message).hasMatch() || undefinedValue.match(message).hasMatch();
}
